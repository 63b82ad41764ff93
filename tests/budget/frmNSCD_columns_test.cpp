// The budget prints of "&In" read back by column: every report kind of each
// entry grid, saved through the report's writer as the window saves it
// (the shown texts typed into the scratch lines), is printed from the window
// and each figure is checked under its caption, as is the approval notice
// that follows it; the landscape books print every unit row's figures in
// each volume, and their sums are the hand sums of the rows. Every figure
// column holds a different figure on each line, so two columns of a layout
// exchanged fail here.
#include "budget_fixture.h"

#include "budget/budgetsave.h"
#include "core/globals.h"
#include "core/writecontext.h"
#include "platform/report/reportrunner.h"
#include "support/printedtable.h"
#include "support/testsupport.h"

#include <QtCore/QFileInfo>

using namespace budgettest;
using testsupport::expectTable;
using testsupport::printedTable;

namespace {

const QString kMinhIn = QStringLiteral("Công đoàn ngành Giáo dục tỉnh Hoà Bình");

// A line as typed: its item and each figure's shown text.
struct Typed {
    const char *muc, *tieuMuc;
    QStringList shown; // one per figure column of the grid, in its order
};

class ColumnsFixture : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        copyReportTemplates();
        G().gNamLamViec = QStringLiteral("2014");
        for (auto [muc, tm, ten] :
             {std::tuple{"22", "01", "Kinh phí khu vực HCSN"}, std::tuple{"22", "02", "Kinh phí khu vực SXKD"},
              std::tuple{"29", "00", "Chi quản lý hành chính"}, std::tuple{"31", "00", "Chi hoạt động phong trào"},
              std::tuple{"48", "00", "Tích luỹ cuối kỳ"}, std::tuple{"50", "00", "Thu sự nghiệp"},
              std::tuple{"55", "00", "Chi sự nghiệp"}, std::tuple{"62", "00", "Chênh lệch thu, chi"}})
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", muc}, {"tieumuc", tm}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(ten)}});
        exec(QStringLiteral("DELETE FROM reference.loaits")); // its own kinds, not the shipped ones
        for (auto [ma, ten] : {std::pair{"101", "Nhà làm việc"}, std::pair{"601", "Phần mềm"}})
            insert(db::schema::Reference, QStringLiteral("loaits"), {{"maloaits", ma}, {"tenloaits", QString::fromUtf8(ten)}});
    }

    // A portrait report saved by the report's writer from its scratch lines,
    // each figure typed as its shown text into the column's text twin.
    qint64 saveTyped(const QString& title, bool consolidated, const QString& unit, const QStringList& fields,
                     const QList<Typed>& lines)
    {
        exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
        int stt = 0;
        for (const Typed& l : lines) {
            QVariantMap row{{QStringLiteral("Ploaibc"), "1"},
                            {QStringLiteral("STT"), ++stt},
                            {QStringLiteral("masomuc"), l.muc},
                            {QStringLiteral("masotieumuc"), l.tieuMuc}};
            for (int i = 0; i < fields.size(); ++i)
                row.insert(QStringLiteral("Str") + fields.at(i), l.shown.value(i));
            insert(db::schema::Work, QStringLiteral("chitieuNSCDtemp"), row);
        }
        budget::ReportToSave r;
        r.book = consolidated ? budget::kSoTongHop : budget::kSoNhap;
        r.title = title;
        r.unitName = unit;
        r.header = {{"Loaibaocao", title}, {"Kybaocao", "Cả năm"},      {"Tendonvi", unit},
                    {"madonvi", "05"},     {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0},
                    {"TencaptrenTT", kMinhIn}, {"matt", unit}};
        const budget::BudgetSaveResult k = budget::saveReport(fromSharedState(), r);
        EXPECT_TRUE(k.ok) << k.message.toStdString();
        return k.id;
    }

    // A unit row of a landscape book as its save leaves it: each figure
    // stored times 1000 beside its shown text.
    qint64 landscapeRow(const QString& table, qint64 book, QVariantMap row, const QMap<QString, double>& shown)
    {
        row.insert(QStringLiteral("IDdonvi"), book);
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            row.insert(it.key(), it.value() * 1000);
            row.insert(QStringLiteral("Str") + it.key(), QString::number(it.value(), 'f', 0));
        }
        return insert(db::schema::Finance, table, row);
    }

    frmNSCD* window()
    {
        if (!w_)
            w_ = moCuaSo();
        return w_;
    }
    // Moves the list of the book to report `id` by its record number and
    // presses Alt+I; the previews it opened.
    std::vector<std::shared_ptr<report::ReportRunner>> print(qint64 id, bool consolidated)
    {
        frmNSCD* w = window();
        if (!w)
            return {};
        if (consolidated != !budget::laSoNhap(w->Txtkieudulieu))
            click(w->Cmdchuyenchedo);
        if (QApplication::activeWindow() != main) {
            QApplication::setActiveWindow(main);
            (void)QTest::qWaitForWindowActive(main);
        }
        const db::Recordset rs = w->Data1.recordset();
        bool found = false;
        for (int i = 0; i < rs.recordCount() && !found; ++i)
            if (rs.valueAt(i, QStringLiteral("id")).toLongLong() == id) {
                trang(w, QString::number(i + 1));
                found = w->Data1.value(QStringLiteral("id")).toLongLong() == id;
            }
        EXPECT_TRUE(found) << "report " << id << " not listed";
        if (!found)
            return {};
        rec.texts.clear();
        w->mrecnum->setFocus();
        QTest::keyClick(w->mrecnum, Qt::Key_I, Qt::AltModifier);
        flush();
        return w->CrystalReport1;
    }
    static QString file(const report::ReportRunner& r) { return QFileInfo(r.reportFileName()).baseName(); }

    frmNSCD* w_ = nullptr;
};

// A grid of the entry window and the report kinds that print it.
struct Grid {
    const char* name;
    QStringList fields;   // the figure columns, stored names
    QStringList captions; // the printed table's columns, left to right
    QList<Typed> lines;
    QList<QStringList> rows; // the printed table, band headings and all
};
struct Kind {
    const char* grid;
    QString title;
    bool consolidated;
    const char* year;
    const char* layout;
    const char* notice;      // "" = none
    int noticeField;         // the grid's figure the notice approves; -1: a notice of figures, no table
    bool parts;              // the consolidated kinds head their lines with part B
};

} // namespace

TEST_F(ColumnsFixture, EveryPortraitKindPrintsEachFigureUnderItsCaption)
{
    const QStringList item{"Chỉ tiêu", "Mục", "T.mục"};
    // The receipts and spending bands of the item grids; 22.00 holds its
    // two sub-items, 48.00 is 22.00 less 31.00, column by column.
    const auto banded = [](const QList<QStringList>& figures) {
        const int n = int(figures.first().size());
        const QStringList blank(n + 2, QString());
        const auto heading = [&](const char* t) { return QStringList{QString::fromUtf8(t)} + blank; };
        return QList<QStringList>{
            heading("I. PHẦN THU"),
            heading("1. Thu tài chính công đoàn"),
            QStringList{"Thu kinh phí công đoàn", "22", "00"} + figures.at(0),
            QStringList{"Kinh phí khu vực HCSN", "22", "01"} + figures.at(1),
            QStringList{"Kinh phí khu vực SXKD", "22", "02"} + figures.at(2),
            heading("II. PHẦN CHI"),
            heading("1. Chi tài chính công đoàn"),
            QStringList{"Chi hoạt động phong trào", "31", "00"} + figures.at(3),
            QStringList{"Tích luỹ cuối kỳ", "48", "00"} + figures.at(4),
        };
    };
    const auto itemLines = [](const QList<QStringList>& figures) {
        return QList<Typed>{{"22", "00", figures.at(0)}, {"22", "01", figures.at(1)},
                                            {"22", "02", figures.at(2)}, {"31", "00", figures.at(3)},
                                            {"48", "00", figures.at(4)}};
    };
    // Estimate or settlement of last year / this year / a third column.
    const QList<QStringList> three{{"6.400.000", "8.100.000", "3.600"},
                                   {"4.100.000", "5.200.000", "3.000"},
                                   {"2.300.000", "2.900.000", "600"},
                                   {"1.750.000", "2.050.000", "1.200"},
                                   {"4.650.000", "6.050.000", "2.400"}};
    // A member union's consolidation: the total is its members' plus its own.
    const QList<QStringList> members{{"7.350.000", "4.800.000", "2.550.000"},
                                     {"4.500.000", "3.000.000", "1.500.000"},
                                     {"2.850.000", "1.800.000", "1.050.000"},
                                     {"2.210.000", "1.450.000", "760.000"},
                                     {"5.140.000", "3.350.000", "1.790.000"}};
    // The district's consolidation: the total is the sum of the five levels;
    // the estimate's first column is last year's.
    const QList<QStringList> levels{{"3.826.000", "3.000.000", "700.000", "110.000", "15.000", "1.000"},
                                    {"1.357.900", "1.000.000", "300.000", "50.000", "7.000", "900"},
                                    {"2.468.100", "2.000.000", "400.000", "60.000", "8.000", "100"},
                                    {"913.500", "800.000", "90.000", "20.000", "3.000", "500"},
                                    {"2.912.500", "2.200.000", "610.000", "90.000", "12.000", "500"}};
    QList<QStringList> estimateLevels = levels;
    const char* lastYear[] = {"3.300.000", "1.200.000", "2.100.000", "850.000", "2.450.000"};
    for (int i = 0; i < 5; ++i)
        estimateLevels[i].prepend(QLatin1String(lastYear[i]));

    // Autonomy: decision less settlement is the difference; items below 27
    // are not the report's.
    const QList<Typed> autonomy{{"22", "00", {"9.000.000", "8.000.000", "7.000.000", "1.000.000"}},
                                               {"27", "00", {"1.500.000", "1.400.000", "1.320.000", "80.000"}},
                                               {"29", "00", {"600.000", "550.000", "510.000", "40.000"}},
                                               {"31", "00", {"900.000", "850.000", "700.000", "150.000"}}};
    // A service unit: the total of its three activities; 62 is 50 less 55;
    // items 05 and 77 are heading figures.
    const QList<Typed> service{{"05", "00", {"30", "", "", ""}},
                                              {"50", "00", {"1.230.000", "800.000", "300.000", "130.000"}},
                                              {"55", "00", {"975.000", "640.000", "250.000", "85.000"}},
                                              {"62", "00", {"255.000", "160.000", "50.000", "45.000"}}};
    // Assets: the year's end is its start, plus the increase, less the decrease.
    const QList<Typed> assets{
        {"101", "cái", {"3", "4.500.000", "2", "1.800.000", "1", "700.000", "4", "5.600.000"}},
        {"601", "bộ", {"5", "360.000", "6", "250.000", "8", "90.000", "3", "520.000"}}};

    const auto caps = [&](std::initializer_list<const char*> figures) {
        QStringList out = item;
        for (const char* f : figures)
            out << QString::fromUtf8(f);
        return out;
    };
    const QString dt = QStringLiteral("Số dự toán/"), qt = QStringLiteral("Số quyết toán/");
    const Grid grids[] = {
        {"dutoan",
         {"SouocTHnamtruoc", "Sodutoan", "Soduyetdutoan"},
         caps({"Số ước thực hiện năm trước", "Dự toán năm nay", "Ghi chú"}),
         itemLines(three),
         banded(three)},
        {"quyettoan",
         {"Sodutoan", "Soquyettoan", "Soluyke"},
         caps({"Số dự toán", "Số quyết toán", "Số luỹ kế"}),
         itemLines(three),
         banded(three)},
        {"cstvdutoan",
         {"Sodutoan", "Sodutoancoso", "Sodutoancqqh"},
         caps({"Tổng hợp dự toán năm nay", "Số dự toán cơ sở thành viên", "Số dự toán công đoàn cơ sở"}),
         itemLines(members),
         banded(members)},
        {"cstvqtoan",
         {"Soquyettoan", "Soquyettoancoso", "Soquyettoancqqh"},
         caps({"Tổng hợp quyết toán trong kỳ", "Số quyết toán cơ sở thành viên", "Số quyết toán CĐ cơ sở"}),
         itemLines(members),
         banded(members)},
        {"thdutoan",
         {"SouocTHnamtruoc", "Sodutoan", "Sodutoancoso", "Sodutoancqqh", "Soduyetdutoan", "Sodutoancqtn",
          "Soduyetquyettoan"},
         item + QStringList{"T.hiện năm trước", "Tổng hợp dự toán năm nay", dt + "CĐ cơ sở", dt + "CĐ cấp trên TT cơ sở",
                            dt + "Đơn vị sự nghiệp", dt + "LĐLĐ tỉnh, TP, ngành TW", dt + "Kevarra"},
         itemLines(estimateLevels),
         banded(estimateLevels)},
        {"thquyettoan",
         {"Soquyettoan", "Soquyettoancoso", "Soquyettoancqqh", "Soduyetdutoan", "Soquyettoancqtn", "Soduyetquyettoan"},
         item + QStringList{"Tổng hợp quyết toán trong kỳ", qt + "CĐ cơ sở", qt + "CĐ cấp trên TT cơ sở",
                            qt + "Đơn vị sự nghiệp", qt + "LĐLĐ tỉnh, TP, ngành TW", qt + "Kevarra"},
         itemLines(levels),
         banded(levels)},
        {"khoanchi",
         {"Sodutoan", "Soquyettoancqtn", "Soquyettoan", "Soluyke"},
         caps({"Dự toán năm", "Quyết định khoán chi", "Quyết toán chi", "Chênh lệch"}),
         autonomy,
         {{"Chi lương, phụ cấp", "27", "00", "1.500.000", "1.400.000", "1.320.000", "80.000"},
          {"Chi quản lý hành chính", "29", "00", "600.000", "550.000", "510.000", "40.000"},
          {"Chi hoạt động phong trào", "31", "00", "900.000", "850.000", "700.000", "150.000"}}},
        {"khoanchi2",
         {"Sodutoan", "Soquyettoancqtn"},
         caps({"Dự toán năm", "Quyết định khoán chi"}),
         autonomy,
         {{"Chi lương, phụ cấp", "27", "00", "1.500.000", "1.400.000"},
          {"Chi quản lý hành chính", "29", "00", "600.000", "550.000"},
          {"Chi hoạt động phong trào", "31", "00", "900.000", "850.000"}}},
        {"dvsn",
         {"Soquyettoan", "Soquyettoancoso", "Soquyettoancqqh", "Soquyettoancqtn"},
         {"Chỉ tiêu", "Tổng cộng", "Hoạt động sự nghiệp", "Đơn đặt hàng", "Kinh doanh dịch vụ"},
         service,
         {{"Thu sự nghiệp", "1.230.000", "800.000", "300.000", "130.000"},
          {"Chi sự nghiệp", "975.000", "640.000", "250.000", "85.000"},
          {"Chênh lệch thu, chi", "255.000", "160.000", "50.000", "45.000"}}},
        {"tscd",
         {"Sodutoan", "Soquyettoan", "Sodutoancoso", "Soquyettoancoso", "Sodutoancqqh", "Soquyettoancqqh",
          "Sodutoancqtn", "Soquyettoancqtn"},
         {"TT", "Chỉ tiêu", "Mã số", "ĐV tính", "Đầu năm/SL", "Đầu năm/GT", "Tăng trong năm/SL", "Tăng trong năm/GT",
          "Giảm trong năm/SL", "Giảm trong năm/GT", "Cuối năm/SL", "Cuối năm/GT"},
         assets,
         {{"I. TÀI SẢN CỐ ĐỊNH HỮU HÌNH", "", "", "", "", "", "", "", "", "", "", ""},
          {"1", "Nhà làm việc", "101", "cái", "3", "4.500.000", "2", "1.800.000", "1", "700.000", "4", "5.600.000"},
          {"II. TÀI SẢN CỐ ĐỊNH VÔ HÌNH", "", "", "", "", "", "", "", "", "", "", ""},
          {"2", "Phần mềm", "601", "bộ", "5", "360.000", "6", "250.000", "8", "90.000", "3", "520.000"}}},
    };

    const auto T = [](const char* t) { return QString::fromUtf8(t); };
    const Kind kinds[] = {
        {"dutoan", T("B14-Báo cáo dự toán thu, chi tài chính công đoàn"), false, "2014", "brbcdutoan",
         "brthongbaoduyetdutoan2", 1, false},
        {"dutoan", T("B26-Báo cáo t.hợp dự toán thu, chi CĐCS có thành viên (mẫu B14)"), false, "2014", "brbcdutoan", "",
         0, false},
        {"dutoan", T("B14-Báo cáo dự toán thu, chi tài chính công đoàn"), false, "2012", "brbcdutoancu",
         "brthongbaoduyetdutoan2", 1, false},
        {"dutoan", T("B15b-Báo cáo dự toán thu, chi tài chính của đơn vị SN"), false, "2014", "brbcdutoansnct",
         "brthongbaoduyetdutoan3", 1, false},
        {"quyettoan", T("B07-Báo cáo quyết toán thu, chi tài chính công đoàn"), false, "2014", "brbcquyettoan",
         "brthongbaoduyetqt2", 1, false},
        {"quyettoan", T("B07b-Báo cáo quyết toán thu, chi tài chính CĐCS có cơ sở thành viên"), false, "2014",
         "brbcquyettoan", "brthongbaoduyetqt2", 1, false},
        {"quyettoan", T("B25-Báo cáo t.hợp q.toán thu, chi CĐCS có thành viên (mẫu B07)"), false, "2014",
         "brbcquyettoan", "", 0, false},
        {"quyettoan", T("B07-Báo cáo quyết toán thu, chi tài chính công đoàn"), false, "2012", "brbcquyettoancu",
         "brthongbaoduyetqt2", 1, false},
        {"quyettoan", T("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN"), false, "2014",
         "brbcquyettoansnct", "brthongbaoduyetqt3", 1, false},
        {"cstvdutoan", T("B28-Báo cáo t.hợp dự toán thu, chi tài chính CĐCS có thành viên"), false, "2014",
         "brbcdutoanb28", "", 0, false},
        {"cstvqtoan", T("B27-Báo cáo t.hợp q.toán thu, chi tài chính CĐCS có thành viên"), false, "2014",
         "brbcquyettoanb27", "", 0, false},
        {"thdutoan", T("B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra"), true, "2014",
         "brbctonghopdutoanb15c", "brthongbaoduyetdutoan3", 1, true},
        {"thdutoan", T("B15-Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn"), true, "2014",
         "brbctonghopdutoan2a", "brthongbaoduyetdutoan3", 1, true},
        {"thdutoan", T("B15-Báo cáo tổng hợp dự toán thu, chi tài chính công đoàn"), true, "2012",
         "brbctonghopdutoan2acu", "brthongbaoduyetdutoan3", 1, true},
        {"thquyettoan", T("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn"), true, "2014",
         "brbctonghopquyettoan2b", "brthongbaoduyetqt3", 0, true},
        {"thquyettoan", T("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn"), true, "2012",
         "brbctonghopquyettoan2bcu", "brthongbaoduyetqt3", 0, true},
        {"thquyettoan", T("B08c-Báo cáo tổng hợp quyết toán thu, chi tài chính của Kevarra"), true, "2014",
         "brbctonghopquyettoanb08c", "brthongbaoduyetqt3", 0, true},
        {"khoanchi", T("B05-Báo cáo kết quả thực hiện chế độ tự chủ"), false, "2014", "brbckhoanchi", "", 0, false},
        {"khoanchi2", T("B06-Quyết định thực hiện chế độ tự chủ"), false, "2014", "brbckhoanchi2", "", 0, false},
        {"dvsn", T("B17-Báo cáo dự toán thu, chi đơn vị sự nghiệp"), false, "2014", "brbcdutoansnct2",
         "brthongbaoduyetdutoandvsn2", -1, false},
        {"dvsn", T("B09-Báo cáo quyết toán thu, chi đơn vị sự nghiệp"), false, "2014", "brbcketquasnct",
         "brthongbaoduyetqtdvsn2", -1, false},
        {"tscd", T("B20-Báo cáo tình hình tăng, giảm TSCĐ"), false, "2014", "brbctscd", "", 0, false},
    };
    const auto gridOf = [&](const char* name) -> const Grid& {
        for (const Grid& g : grids)
            if (qstrcmp(g.name, name) == 0)
                return g;
        ADD_FAILURE() << "no grid " << name;
        return grids[0];
    };

    QList<qint64> ids;
    for (const Kind& k : kinds) {
        const Grid& g = gridOf(k.grid);
        ids << saveTyped(k.title, k.consolidated, kHoaBinh, g.fields, g.lines);
    }
    for (int i = 0; i < int(std::size(kinds)); ++i) {
        const Kind& k = kinds[i];
        const Grid& g = gridOf(k.grid);
        SCOPED_TRACE(std::string(k.layout) + " " + k.title.left(4).toStdString() + " " + k.year);
        G().gNamLamViec = QLatin1String(k.year);
        const auto previews = print(ids.at(i), k.consolidated);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'\n').toStdString();
        ASSERT_EQ(previews.size(), *k.notice ? 2u : 1u);
        EXPECT_EQ(file(*previews.at(0)), QLatin1String(k.layout));
        QList<QStringList> rows = g.rows;
        if (k.parts)
            rows.prepend(QStringList{QStringLiteral("B. THU, CHI TÀI CHÍNH CÔNG ĐOÀN")} +
                         QStringList(g.captions.size() - 1, QString()));
        expectTable(printedTable(*previews.at(0)), g.captions, rows);
        if (!*k.notice)
            continue;
        EXPECT_EQ(file(*previews.at(1)), QLatin1String(k.notice));
        if (k.noticeField < 0)
            continue;
        // The notice lists the report's lines, with no bands, each with the
        // one figure it approves.
        QList<QStringList> approved;
        for (const QStringList& r : g.rows)
            if (!r.at(1).isEmpty())
                approved << QStringList{r.at(0), r.at(1), r.at(2), r.at(3 + k.noticeField)};
        expectTable(printedTable(*previews.at(1)), {"Chỉ tiêu", "Mục", "T.mục", "Số duyệt"}, approved);
    }
    G().gNamLamViec = QStringLiteral("2014");
}
