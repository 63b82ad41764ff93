// The budget prints of "&In" read back by column: every report kind of each
// entry grid, saved through the report's writer as the window saves it
// (the shown texts typed into the scratch lines), is printed from the window
// and each figure is checked under its caption, as is the approval notice
// that follows it; the landscape books print every unit row's figures in
// each volume, and their sums are the hand sums of the rows. Every figure
// column holds a different figure on each line, so two columns of a layout
// exchanged fail here.
#include "budget_fixture.h"
#include "support/runcontexts.h"

#include "budget/budgetamounts.h"
#include "budget/budgetsave.h"
#include "budget/reportdraft.h"
#include "budget/starterchart_fixture.h"
#include "core/globals.h"
#include "core/writecontext.h"
#include "platform/report/reportrunner.h"
#include "support/printedtable.h"
#include "support/testsupport.h"

#include <QtCore/QFileInfo>
#include "support/budgetprobe_ui.h"

using namespace budgettest;
using testsupport::expectTable;
using testsupport::printedTable;

namespace {

const QString kMinhIn = QStringLiteral("Công đoàn ngành Giáo dục tỉnh Hoà Bình");

// A whole shown amount as the books print it: thousands parted by dots.
QString shownText(qint64 v)
{
    QString digits = QString::number(std::abs(v));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    return v < 0 ? u'-' + digits : digits;
}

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
        r.book = consolidated ? budget::Book::Summary : budget::Book::Entered;
        r.title = title;
        r.unitName = unit;
        r.header = {{"Loaibaocao", title}, {"Kybaocao", "Cả năm"},      {"Tendonvi", unit},
                    {"madonvi", "05"},     {"Loaidonvi", "Cơ sở HCSN"}, {"IDphongban", 0},
                    {"TencaptrenTT", kMinhIn}, {"matt", unit}};
        const budget::BudgetSaveResult k = budget::saveReport(testsupport::sharedWriteContext(), r);
        EXPECT_TRUE(k.ok) << k.message.toStdString();
        return k.id;
    }

    // A landscape book of the consolidated book saved by the report's writer
    // from its scratch rows, each figure typed as its shown text.
    qint64 saveTypedRows(const QString& title, const QList<std::pair<QVariantMap, QMap<QString, qint64>>>& rows)
    {
        const bool summary = budget::isUnitBook(budget::kindCodeOf(title));
        const QString scratch = summary ? QStringLiteral("TonghopchitietTHNSCDtemp") : QStringLiteral("chitietTHSNCTtemp");
        exec(QStringLiteral("DELETE FROM work.") + scratch);
        for (const auto& [unit, shown] : rows) {
            QVariantMap row = unit;
            for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                row.insert(QStringLiteral("Str") + it.key(), shownText(it.value()));
            insert(db::schema::Work, scratch, row);
        }
        budget::ReportToSave r;
        r.book = budget::Book::Summary;
        r.title = title;
        r.unitName = kMinh;
        r.header = {{"Loaibaocao", title}, {"Kybaocao", "Cả năm"}, {"Tendonvi", kMinh}, {"IDphongban", 0}};
        r.scratchRows = scratch;
        r.storedRows = summary ? QStringLiteral("TonghopchitietTHNSCD") : QStringLiteral("TonghopchitietTHSNCT");
        const budget::BudgetSaveResult k = budget::saveReport(testsupport::sharedWriteContext(), r);
        EXPECT_TRUE(k.ok) << k.message.toStdString();
        return k.id;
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
        if (consolidated != !w->draft().enteredBook())
            click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        if (QApplication::activeWindow() != main) {
            QApplication::setActiveWindow(main);
            (void)QTest::qWaitForWindowActive(main);
        }
        const db::Recordset rs = BudgetWindowProbe::controls(w).Data1.recordset();
        bool found = false;
        for (int i = 0; i < rs.recordCount() && !found; ++i)
            if (rs.valueAt(i, QStringLiteral("id")).toLongLong() == id) {
                trang(w, QString::number(i + 1));
                found = BudgetWindowProbe::controls(w).Data1.value(QStringLiteral("id")).toLongLong() == id;
            }
        EXPECT_TRUE(found) << "report " << id << " not listed";
        if (!found)
            return {};
        rec.texts.clear();
        BudgetWindowProbe::controls(w).mrecnum->setFocus();
        QTest::keyClick(BudgetWindowProbe::controls(w).mrecnum, Qt::Key_I, Qt::AltModifier);
        flush();
        return BudgetWindowProbe::controls(w).CrystalReport1;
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
    // The estimate grid's last column is a note of words, up to the 20
    // characters the grid takes.
    QList<QStringList> estimate = three;
    const char* notes[] = {"Cả năm", "Tăng 5%", "Theo Nghị quyết số 2", "Giảm 2%", ""};
    for (int i = 0; i < 5; ++i)
        estimate[i].last() = QString::fromUtf8(notes[i]);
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
         itemLines(estimate),
         banded(estimate)},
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
        testsupport::refreshKeptFromShared(); // as the command that changes the run
        const auto previews = print(ids.at(i), k.consolidated);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'\n').toStdString();
        ASSERT_EQ(previews.size(), *k.notice ? 2u : 1u);
        EXPECT_EQ(file(*previews.at(0)), QLatin1String(k.layout));
        QList<QStringList> rows = g.rows;
        // The public-service unit's settlement and estimate head their closing balance.
        if (qstrcmp(k.layout, "brbcquyettoansnct") == 0 || qstrcmp(k.layout, "brbcdutoansnct") == 0)
            rows.insert(rows.size() - 1, QStringList{QStringLiteral("III. TÍCH LUỸ CUỐI KỲ")} +
                                             QStringList(g.captions.size() - 1, QString()));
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
    testsupport::refreshKeptFromShared(); // as the command that changes the run
}

namespace {

// A unit row of a landscape book: what identifies it, as stored and as
// printed under the unit columns, and its figures in the book's order.
struct UnitRow {
    QVariantMap stored;
    QStringList cells;
    QList<qint64> figures;
};

struct Book {
    QString title;
    const char* answer;   // to the question asked before the print ("" = none)
    QStringList layouts;  // the volumes in order
    QList<int> perVolume; // figure columns of each volume
    QStringList unitCaptions;
    QList<std::pair<const char*, const char*>> figures; // stored column, caption in the print
    QList<UnitRow> units;
    QStringList headings; // band rows above the units
    QStringList footers;  // sum rows below them, before the grand total
    QStringList averages; // figures of a unit alone (a mean), which no sum row adds up
};

} // namespace

// The landscape books in every volume: each unit row's figures under their
// captions, each band and the whole book summed column by column (the sums
// worked here from the rows) but for a unit's mean income, which no sum of
// units gives; the volumes split the figures in order.
TEST_F(ColumnsFixture, LandscapeBooksPrintEachFigureUnderItsCaptionInEveryVolume)
{
    // Service units: the receipts total is the opening difference plus the
    // period's receipts; the period's difference receipts less spending; the
    // closing one the opening plus the period's less tax, dues, funds and
    // supplements.
    const QList<std::pair<const char*, const char*>> service{
        {"f05", "Số lao động"},       {"chiKDDV", "C.lệch thu chi đầu kỳ"}, {"f50", "Thu trong kỳ"},
        {"f52", "Cộng phần thu"},     {"f55", "Chi trong kỳ"},          {"f62", "C.lệch thu chi trong kỳ"},
        {"f65", "Thuế phải nộp"},     {"f66", "Phải nộp cấp trên"},     {"f67", "Trích lập các quỹ"},
        {"f68", "Bổ sung KP hoạt động"}, {"f69", "C.lệch thu chi cuối kỳ"}, {"f70", "Thu nhập BQ người/tháng"}};
    const QList<UnitRow> schools{
        {{{"STT", 1}, {"tendonvibc", "Trường A"}}, {"1", "Trường A"},
         {25, 120, 900, 1020, 700, 200, 15, 35, 60, 40, 170, 6500}},
        {{{"STT", 2}, {"tendonvibc", "Trường B"}}, {"2", "Trường B"},
         {18, 80, 650, 730, 520, 130, 10, 25, 45, 30, 100, 5900}}};
    // Enterprises: equity is assets less debts, profit revenue less costs.
    const QList<std::pair<const char*, const char*>> enterprise{
        {"f66", "Tài sản ngắn hạn"}, {"f67", "Tài sản dài hạn"}, {"f68", "Nợ phải trả"}, {"f69", "Vốn chủ sở hữu"},
        {"f70", "Tổng doanh thu"},   {"f55", "Tổng chi phí"},    {"f62", "Quỹ tiền lương"}, {"f65", "Khấu hao TSCĐ"},
        {"f71", "Lợi nhuận trước thuế"}, {"f73", "Thuế, khoản nộp NSNN"}, {"f74", "Nộp cấp trên"},
        {"f75", "Tổng số lao động"}, {"f76", "Thu nhập BQLĐ/tháng"}};
    const QList<UnitRow> firms{
        {{{"STT", 1}, {"tendonvibc", "Công ty In"}}, {"1", "Công ty In"},
         {3200, 5800, 2600, 6400, 12500, 11300, 2100, 450, 1200, 240, 36, 85, 7400}},
        {{{"STT", 2}, {"tendonvibc", "Công ty Sách"}}, {"2", "Công ty Sách"},
         {1500, 2700, 900, 3300, 6800, 6250, 1100, 210, 550, 110, 17, 42, 6100}}};
    // Assets of one kind: the year's end is its start plus the increase less
    // the decrease, in number and in value.
    const QList<std::pair<const char*, const char*>> asset{
        {"f67", "SL đầu năm"}, {"f68", "GT đầu năm"}, {"f69", "SL tăng"},     {"f70", "GT tăng"},
        {"f71", "SL giảm"},    {"f72", "GT giảm"},    {"f73", "SL cuối năm"}, {"f74", "GT cuối năm"}};
    const QList<UnitRow> assetRows{
        {{{"tendonvibc", "Trường A"}, {"strtongthuhdtx", "101"}, {"strtongchihdtx", "cái"}},
         {"Trường A", "Nhà làm việc", "cái"},
         {3, 4500, 2, 1800, 1, 700, 4, 5600}},
        {{{"tendonvibc", "Trường B"}, {"strtongthuhdtx", "101"}, {"strtongchihdtx", "cái"}},
         {"Trường B", "Nhà làm việc", "cái"},
         {12, 2400, 5, 900, 9, 1300, 8, 2000}}};
    // The summary books: the economic revenue is stored as the fund
    // allocation and prints in its own column, the row's receipts total from
    // the stored revenue column.
    const QList<std::pair<const char*, const char*>> summary{
        {"f01011", "Số CĐCS HCSN"}, {"f01021", "Số CĐCS SXKD"}, {"f01012", "Số nghiệp đoàn"}, {"f01", "Tổng số CĐCS"},
        {"f01022", "Số ĐV chưa TL CĐCS"}, {"f05011", "Số LĐ HCSN"}, {"f05021", "Số LĐ SXKD"},
        {"f01023", "LĐ ĐV chưa TL CĐ"}, {"f05", "Tổng số lao động"}, {"f11011", "Số ĐV HCSN"},
        {"f11021", "Số ĐV SXKD"}, {"f05012", "Số ĐV nghiệp đoàn"}, {"f11", "Tổng số đoàn viên"},
        {"f18", "CB biên chế tỉnh, TP"}, {"f05022", "LĐ khác tỉnh, TP"}, {"f19", "CB biên chế TCS"},
        {"f05023", "LĐ khác TCS"}, {"f20", "CB CĐCS, NĐ"}, {"f21", "CB ĐV SN"}, {"f17", "Tổng số CB CĐ"},
        {"f11012", "Đoàn phí HCSN"}, {"f11022", "Đoàn phí SXKD"}, {"f23", "Cộng thu đoàn phí"},
        {"f2201", "Kinh phí CĐ HCSN"}, {"f22021", "Kinh phí CĐ SXKD"}, {"f11023", "KP ĐV chưa TL CĐCS"},
        {"f22", "Cộng thu KP CĐ"}, {"f45", "NSNN cấp hỗ trợ"}, {"f2401", "C.môn cấp hỗ trợ"},
        {"f2402", "Thu khác tại đơn vị"}, {"trichlapquy", "Thu từ h.động kinh tế"}, {"fIA", "Cộng thu TCCĐ"},
        {"f2501", "KP cấp trên cấp - ĐV TT BC"}, {"f2502", "KP cấp trên cấp - ĐV không TT BC"},
        {"f44", "KP cấp dưới nộp lên"}, {"f26", "TCCĐ tích luỹ đầu kỳ"}, {"f46", "Nhận bàn giao tài chính"},
        {"fIB", "Tổng cộng phần thu"}, {"f22022", "Lương, phụ cấp CB biên chế"}, {"f22023", "Lương, phụ cấp LĐ khác"},
        {"f28", "Phụ cấp CB CĐ"}, {"f27", "Cộng lương, phụ cấp"}, {"f29", "Chi quản lý hành chính"},
        {"chiKDDV", "trong đó: khoán chi"}, {"f31", "Chi hoạt động phong trào"}, {"f35", "Chi đào tạo cán bộ"},
        {"f36", "Chi khen thưởng"}, {"tongthuhdtx", "Chi trợ cấp"}, {"tongchihdtx", "Chi hỗ trợ du lịch"},
        {"f34", "Đầu tư XDCB, TSCĐ"}, {"f30", "XDCB"}, {"f32", "Mua sắm, sửa chữa lớn TSCĐ"},
        {"f33", "Chi cho ĐV chưa TL CĐCS"}, {"fIIA", "Cộng chi TCCĐ"}, {"f3701", "KP đã nộp cấp trên - ĐV TT BC"},
        {"f3702", "KP đã nộp cấp trên - ĐV không TT BC"}, {"f43", "KP cấp cho cấp dưới"},
        {"f47", "Bàn giao tài chính"}, {"sopptrongky", "Cấp trả KP khi thành lập CĐCS"},
        {"fIIB", "Tổng cộng phần chi"}, {"f48", "TCCĐ tích luỹ cuối kỳ"}, {"f49", "KP phải nộp cấp qlý TT"}};
    // Two member unions: the k-th figure (from 1) is 10k + 1 for the first,
    // 5k + 2 for the second, so their sum is 15k + 3.
    QList<UnitRow> unions{
        {{{"tendonvi", "MA01"}, {"tendonvibc", "Công đoàn A"}, {"quanhuyen", "Huyện X"}, {"ploaibc", 11}},
         {"MA01", "Công đoàn A"},
         {}},
        {{{"tendonvi", "MA02"}, {"tendonvibc", "Công đoàn B"}, {"quanhuyen", "Huyện Y"}, {"ploaibc", 12}},
         {"MA02", "Công đoàn B"},
         {}}};
    for (int k = 1; k <= int(summary.size()); ++k) {
        unions[0].figures << 10 * k + 1;
        unions[1].figures << 5 * k + 2;
    }
    const QStringList summaryVolumes{"brsothopqtoanthuchinscdn",   "brsothopqtoanthuchinscdn2",
                                     "brsothopqtoanthuchinscdn3",  "brsothopqtoanthuchinscdn3b",
                                     "brsothopqtoanthuchinscdn4",  "brsothopqtoanthuchinscdn5",
                                     "brsothopqtoanthuchinscdn5b", "brsothopqtoanthuchinscdn6"};
    const QList<int> summarySplit{8, 8, 8, 8, 8, 8, 7, 7};
    const QStringList serviceVolumes{"brthopketquasnct", "brthopketquasnct2"};
    const QString subordinate = QStringLiteral("A. CÁC ĐƠN VỊ CẤP DƯỚI");
    const auto T = [](const char* t) { return QString::fromUtf8(t); };
    const Book books[] = {
        {T("B12-Tổng hợp báo cáo quyết toán thu, chi đơn vị sự nghiệp"), "", serviceVolumes,
         {6, 6}, {"TT", "Tên đơn vị"}, service, schools, {}, {}, {"f70"}},
        {T("B19-Tổng hợp báo cáo dự toán thu, chi đơn vị sự nghiệp"), "", serviceVolumes,
         {6, 6}, {"TT", "Tên đơn vị"}, service, schools, {}, {}, {"f70"}},
        {T("B13-Tổng hợp báo cáo tài chính doanh nghiệp công đoàn"), "",
         {"brthopbcdoanhnghiep", "brthopbcdoanhnghiep2"}, {7, 6}, {"TT", "Tên đơn vị"}, enterprise, firms, {}, {},
         {"f76"}},
        {T("B21-Tổng hợp báo cáo tình hình tăng, giảm TSCĐ"), "no", {"brthopbctanggiamtscd2"},
         {8}, {"Tên đơn vị", "Loại tài sản", "ĐV tính"}, asset, assetRows, {}, {}},
        {T("B21-Tổng hợp báo cáo tình hình tăng, giảm TSCĐ"), "yes",
         {"brthopbctanggiamtscd2b"}, {8}, {"Tên đơn vị", "Loại tài sản", "ĐV tính"}, asset, assetRows,
         {"Nhà làm việc"}, {"Cộng loại"}},
        {kS84, "no", summaryVolumes, summarySplit, {"Mã ĐV", "Tên đơn vị"}, summary, unions,
         {subordinate}, {"Cộng"}},
        {T("S83-Sổ tổng hợp dự toán thu, chi tài chính công đoàn"), "no", summaryVolumes,
         summarySplit, {"Mã ĐV", "Tên đơn vị"}, summary, unions, {subordinate}, {"Cộng"}},
    };

    QList<qint64> ids;
    for (const Book& b : books) {
        QList<std::pair<QVariantMap, QMap<QString, qint64>>> rows;
        for (const UnitRow& u : b.units) {
            QMap<QString, qint64> shown;
            for (int i = 0; i < int(b.figures.size()); ++i)
                shown.insert(QLatin1String(b.figures.at(i).first), u.figures.at(i));
            rows.append({u.stored, shown});
        }
        ids << saveTypedRows(b.title, rows);
    }
    for (int i = 0; i < int(std::size(books)); ++i) {
        const Book& b = books[i];
        SCOPED_TRACE(b.title.left(4).toStdString() + " " + b.answer);
        rec.answers.clear();
        if (*b.answer)
            rec.answers << QLatin1String(b.answer);
        const auto previews = print(ids.at(i), true);
        EXPECT_EQ(rec.answers.size(), 0);
        ASSERT_EQ(int(previews.size()), int(b.layouts.size()));
        int from = 0;
        for (int v = 0; v < int(b.layouts.size()); ++v) {
            SCOPED_TRACE(b.layouts.at(v).toStdString());
            EXPECT_EQ(file(*previews.at(v)), b.layouts.at(v));
            const int to = from + b.perVolume.at(v);
            QStringList columns = b.unitCaptions;
            QStringList sums;
            for (int f = from; f < to; ++f) {
                columns << QString::fromUtf8(b.figures.at(f).second);
                qint64 sum = 0;
                for (const UnitRow& u : b.units)
                    sum += u.figures.at(f);
                sums << (b.averages.contains(QLatin1String(b.figures.at(f).first)) ? QString() : shownText(sum));
            }
            const QStringList blank(b.unitCaptions.size() + b.perVolume.at(v) - 1, QString());
            const QStringList unitBlank(b.unitCaptions.size() - 1, QString());
            QList<QStringList> rows;
            for (const QString& h : b.headings)
                rows << QStringList{h} + blank;
            for (const UnitRow& u : b.units) {
                QStringList r = u.cells;
                for (int f = from; f < to; ++f)
                    r << shownText(u.figures.at(f));
                rows << r;
            }
            for (const QString& label : b.footers)
                rows << QStringList{label} + unitBlank + sums;
            rows << QStringList{QStringLiteral("Tổng cộng")} + unitBlank + sums;
            expectTable(printedTable(*previews.at(v)), columns, rows);
            from = to;
        }
        EXPECT_EQ(from, int(b.figures.size()));
    }
}

namespace {

// The lines of free text above a report's table on its first page, each as
// its texts from left to right.
QList<QStringList> freeLines(const report::Document& doc)
{
    QMap<double, QList<const report::DrawItem*>> byTop;
    if (!doc.pages.isEmpty())
        for (const report::DrawItem& it : doc.pages.first().items)
            if (it.kind == report::DrawItem::Text && it.part == report::DrawItem::Free && !it.text.isEmpty())
                byTop[it.rect.top()] << &it;
    QList<QStringList> out;
    for (QList<const report::DrawItem*> items : byTop) {
        std::sort(items.begin(), items.end(),
                  [](const report::DrawItem* a, const report::DrawItem* b) { return a->rect.left() < b->rect.left(); });
        QStringList texts;
        for (const report::DrawItem* it : items)
            texts << it->text;
        out << texts;
    }
    return out;
}

} // namespace

// A service unit's notice has no table: each figure stands on the line of
// its label. Its own figures come from its report, the union finance ones
// from its union-finance report of the same period (the settlement's or the
// estimate's column), their totals summed by the notice.
TEST_F(ColumnsFixture, ServiceUnitNoticesPrintEachFigureBesideItsLabel)
{
    // The period's difference is receipts less spending; the closing one the
    // opening plus the period's less what was paid and set aside.
    const QList<Typed> own{{"05", "00", {"30"}},        {"01", "01", {"140.000"}}, {"01", "02", {"1.260.000"}},
                           {"02", "00", {"985.000"}},   {"02", "02", {"410.000"}}, {"02", "03", {"55.000"}},
                           {"03", "00", {"275.000"}},   {"72", "00", {"33.000"}},  {"73", "00", {"21.000"}},
                           {"75", "00", {"17.000"}},    {"76", "00", {"64.000"}},  {"04", "00", {"280.000"}}};
    // The closing balance is the receipts (25, 26) less the spending (27 to 37).
    const QList<Typed> finance{{"25", "00", {"96.000"}}, {"26", "00", {"48.000"}}, {"27", "00", {"31.000"}},
                               {"29", "00", {"12.500"}}, {"30", "00", {"4.600"}},  {"31", "00", {"22.400"}},
                               {"32", "00", {"7.300"}},  {"33", "00", {"3.900"}},  {"34", "00", {"15.800"}},
                               {"35", "00", {"2.700"}},  {"37", "00", {"9.200"}},  {"48", "00", {"34.600"}}};
    const QList<std::pair<const char*, const char*>> lines{
        {"Chênh lệch thu, chi đầu kỳ", "140.000"}, {"Thu trong kỳ", "1.260.000"}, {"Chi trong kỳ", "985.000"},
        {"  trong đó: quỹ lương", "410.000"},      {"  khấu hao TSCĐ", "55.000"},
        {"Chênh lệch thu, chi trong kỳ", "275.000"}, {"Nộp ngân sách nhà nước", "33.000"},
        {"Nộp cấp trên kỳ này", "21.000"},         {"Bổ sung kinh phí", "17.000"},   {"Trích lập các quỹ", "64.000"},
        {"Chênh lệch thu, chi cuối kỳ", "280.000"}, {"Tài chính công đoàn: kinh phí cấp", "96.000"},
        {"Dư đầu kỳ", "48.000"},                   {"Cộng thu", "144.000"},         {"Chi lương, phụ cấp", "31.000"},
        {"Chi quản lý hành chính", "12.500"},      {"Chi đào tạo", "4.600"},        {"Chi phong trào", "22.400"},
        {"Chi khen thưởng", "7.300"},              {"Chi thăm hỏi", "3.900"},       {"Chi mua sắm TSCĐ", "15.800"},
        {"Chi khác", "2.700"},                     {"Nộp cấp trên", "9.200"},       {"Cộng chi", "109.400"},
        {"Dư cuối kỳ", "34.600"}};
    const struct {
        QString report, financeReport;
        const char* financeField;
        const char* notice;
    } cases[] = {
        {QStringLiteral("B09-Báo cáo quyết toán thu, chi đơn vị sự nghiệp"),
         QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN"), "Soquyettoan",
         "brthongbaoduyetqtdvsn2"},
        {QStringLiteral("B17-Báo cáo dự toán thu, chi đơn vị sự nghiệp"),
         QStringLiteral("B15b-Báo cáo dự toán thu, chi tài chính của đơn vị SN"), "Sodutoan",
         "brthongbaoduyetdutoandvsn2"},
    };
    QList<qint64> ids;
    for (const auto& c : cases) {
        ids << saveTyped(c.report, false, kHoaBinh, {QStringLiteral("Soquyettoan")}, own);
        // The other figure column of the union-finance report holds what the
        // notice must not take.
        QList<Typed> both;
        for (const Typed& t : finance)
            both << Typed{t.muc, t.tieuMuc, {t.shown.first(), QStringLiteral("1")}};
        const QString other = qstrcmp(c.financeField, "Sodutoan") == 0 ? QStringLiteral("Soquyettoan")
                                                                       : QStringLiteral("Sodutoan");
        saveTyped(c.financeReport, false, kHoaBinh, {QLatin1String(c.financeField), other}, both);
    }
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].notice);
        const auto previews = print(ids.at(i), false);
        ASSERT_EQ(previews.size(), 2u);
        EXPECT_EQ(file(*previews.at(1)), QLatin1String(cases[i].notice));
        const auto doc = previews.at(1)->render();
        ASSERT_TRUE(doc) << previews.at(1)->lastError().toStdString();
        const QList<QStringList> printed = freeLines(*doc);
        for (const auto& [label, figure] : lines) {
            const QString l = QString::fromUtf8(label);
            QStringList found;
            for (const QStringList& p : printed)
                if (p.first() == l)
                    found = p;
            EXPECT_EQ(found, (QStringList{l, QString::fromUtf8(figure)})) << label;
        }
    }
}

namespace {

// A public-service unit's settlement on the shipped chart, printed: its
// receipts under the receipts heading with no sub-heading (it has only the
// funds from above and its opening), its spending in its two sections, and
// the closing balance under a heading of its own, not in the section above.
TEST_F(ColumnsFixture, ServiceUnitsSettlementPrintsEachPartUnderItsOwnHeading)
{
    copyStarterChart(s);
    ASSERT_FALSE(HasFatalFailure());
    const QList<Typed> lines{{"I", "B", {"", "790.000", ""}},   {"25", "00", {"", "700.000", ""}},
                             {"26", "00", {"", "90.000", ""}},  {"II", "B", {"", "126.000", ""}},
                             {"27", "00", {"", "50.000", ""}},  {"31", "00", {"", "30.000", ""}},
                             {"34", "00", {"", "36.000", ""}},  {"34", "02", {"", "36.000", ""}},
                             {"37", "00", {"", "10.000", ""}},  {"48", "00", {"", "664.000", ""}}};
    const qint64 id = saveTyped(QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN"), false,
                                kMinhIn, {"Sodutoan", "Soquyettoan", "Soluyke"}, lines);
    const auto previews = print(id, false);
    ASSERT_GE(previews.size(), 1u);
    EXPECT_EQ(file(*previews.at(0)), QStringLiteral("brbcquyettoansnct"));
    const auto heading = [](const char* t) { return QStringList{QString::fromUtf8(t), "", "", "", "", ""}; };
    const auto row = [](const char* t, const char* m, const char* tm, const char* q) {
        return QStringList{QString::fromUtf8(t), m, tm, "", q, ""};
    };
    expectTable(printedTable(*previews.at(0)), {"Chỉ tiêu", "Mục", "T.mục", "Số dự toán", "Số quyết toán", "Số luỹ kế"},
                {heading("I. PHẦN THU"),
                 row("Tổng cộng thu", "I", "B", "790.000"),
                 row("Kinh phí cấp trên cấp", "25", "00", "700.000"),
                 row("Tài chính công đoàn tích luỹ đầu kỳ", "26", "00", "90.000"),
                 heading("II. PHẦN CHI"),
                 row("Tổng cộng chi", "II", "B", "126.000"),
                 heading("1. Chi tài chính công đoàn"),
                 row("Lương, phụ cấp", "27", "00", "50.000"),
                 row("Chi hoạt động phong trào", "31", "00", "30.000"),
                 row("Đầu tư XDCB, mua sắm, sửa chữa TSCĐ", "34", "00", "36.000"),
                 row("Mua sắm, sửa chữa lớn TSCĐ", "34", "02", "36.000"),
                 heading("2. Nộp cấp trên"),
                 row("Kinh phí đã nộp cấp trên", "37", "00", "10.000"),
                 heading("III. TÍCH LUỸ CUỐI KỲ"),
                 row("Tài chính công đoàn tích luỹ cuối kỳ", "48", "00", "664.000")});
}

// Its estimate is of the same lines and prints under the same headings; a
// year planned to spend more than it receives shows its closing balance
// negative.
TEST_F(ColumnsFixture, ServiceUnitsEstimatePrintsEachPartUnderItsOwnHeading)
{
    copyStarterChart(s);
    ASSERT_FALSE(HasFatalFailure());
    const QList<Typed> lines{{"I", "B", {"640.000", "700.000", ""}},    {"25", "00", {"600.000", "650.000", "Tăng 8%"}},
                             {"26", "00", {"40.000", "50.000", ""}},   {"II", "B", {"630.000", "760.000", ""}},
                             {"27", "00", {"300.000", "320.000", ""}}, {"31", "00", {"200.000", "240.000", ""}},
                             {"34", "00", {"100.000", "160.000", ""}}, {"34", "01", {"", "120.000", ""}},
                             {"34", "02", {"100.000", "40.000", ""}},  {"37", "00", {"30.000", "40.000", ""}},
                             {"48", "00", {"10.000", "-60.000", ""}}};
    const qint64 id = saveTyped(QStringLiteral("B15b-Báo cáo dự toán thu, chi tài chính của đơn vị SN"), false, kMinhIn,
                                {"SouocTHnamtruoc", "Sodutoan", "Soduyetdutoan"}, lines);
    const auto previews = print(id, false);
    ASSERT_GE(previews.size(), 1u);
    EXPECT_EQ(file(*previews.at(0)), QStringLiteral("brbcdutoansnct"));
    const auto heading = [](const char* t) { return QStringList{QString::fromUtf8(t), "", "", "", "", ""}; };
    const auto row = [](const char* t, const char* m, const char* tm, const char* last, const char* now,
                        const char* note = "") {
        return QStringList{QString::fromUtf8(t), m, tm, last, now, QString::fromUtf8(note)};
    };
    expectTable(printedTable(*previews.at(0)),
                {"Chỉ tiêu", "Mục", "T.mục", "Số ước thực hiện năm trước", "Dự toán năm nay", "Ghi chú"},
                {heading("I. PHẦN THU"),
                 row("Tổng cộng thu", "I", "B", "640.000", "700.000"),
                 row("Kinh phí cấp trên cấp", "25", "00", "600.000", "650.000", "Tăng 8%"),
                 row("Tài chính công đoàn tích luỹ đầu kỳ", "26", "00", "40.000", "50.000"),
                 heading("II. PHẦN CHI"),
                 row("Tổng cộng chi", "II", "B", "630.000", "760.000"),
                 heading("1. Chi tài chính công đoàn"),
                 row("Lương, phụ cấp", "27", "00", "300.000", "320.000"),
                 row("Chi hoạt động phong trào", "31", "00", "200.000", "240.000"),
                 row("Đầu tư XDCB, mua sắm, sửa chữa TSCĐ", "34", "00", "100.000", "160.000"),
                 row("Chi xây dựng cơ bản", "34", "01", "", "120.000"),
                 row("Mua sắm, sửa chữa lớn TSCĐ", "34", "02", "100.000", "40.000"),
                 heading("2. Nộp cấp trên"),
                 row("Kinh phí đã nộp cấp trên", "37", "00", "30.000", "40.000"),
                 heading("III. TÍCH LUỸ CUỐI KỲ"),
                 row("Tài chính công đoàn tích luỹ cuối kỳ", "48", "00", "10.000", "-60.000")});
}

} // namespace
