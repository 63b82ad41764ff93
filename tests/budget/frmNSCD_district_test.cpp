// A district's quarter walked through the report window from fresh
// installs: two grassroots units of two kinds, each on its own install, type
// their settlement of "Quý I" and their estimate of the year on the chart a
// fresh install ships and send them with "Gửi file BC"; the district takes
// the four files in with "Nhập file BC" and consolidates its settlement
// (B08) and estimate (B15) and the summary books of both (S84, S83). Every
// consolidated line is the inputs' sum by unit kind, worked out by hand
// (consolidate_fixture.h), and the group lines and the closing balance agree
// with the lines. The same again with the units' reports typed on the chart
// earlier versions shipped, their items' total lines and sub-items both.
#include "budget/budgetentry_fixture.h"
#include "budget/budgetexchange.h"
#include "budget/consolidate_fixture.h"
#include "support/earlierchart.h"
#include "support/pdftext.h"

#include "core/numbers.h"

#include <QtCore/QFileInfo>
#include "support/reportkinds.h"
#include "support/budgetprobe_ui.h"

using namespace reportkinds;

using namespace budgettest;
using namespace constest::district;

namespace {

const QString kDistrict = QStringLiteral("Liên đoàn Lao động huyện Đông Anh");
const QString kDistrictKind = QStringLiteral("Cơ quan LĐLĐ quận, huyện");
const QString kProvince = QStringLiteral("Liên đoàn Lao động thành phố Hà Nội");

class DistrictQuarter : public StarterEntryFixture {
protected:
    void SetUp() override
    {
        StarterEntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        BudgetWindowProbe::setToday([] { return QDate(2015, 4, 10); });
    }
    void TearDown() override
    {
        G().gLaCongDoanCoSo = false;
        StarterEntryFixture::TearDown();
    }

    // An install of its own: the unit's information, an empty register, the
    // window opened again.
    void install(const QString& name, const QString& kind, const QString& superior, bool grassroots)
    {
        if (w) {
            BudgetWindowProbe::setWindowMode(w, WindowMode::View);
            delete w;
            w = nullptr;
            flush();
        }
        for (const char* t : {"chitieuNSCD", "baocaoNSCD", "chitieutonghopNSCD", "TonghopbaocaoNSCD",
                              "TonghopchitietTHNSCD", "chitietTHSNCT", "tonghopchitietTHSNCT"})
            exec(QStringLiteral("DELETE FROM finance.") + QLatin1String(t));
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?, TencaptrenTT = ?"),
             {name, kind, superior});
        G().gLaCongDoanCoSo = grassroots;
        ASSERT_TRUE(mo());
    }

    // A new report of the own unit, kind and period picked from the header
    // lists, the unit's name typed and left; then each line's figure typed
    // in the amount column, the report saved and sent. The sent file.
    QString typeAndSend(const QString& title, const QString& period, const QString& unit, bool a, const Shape& shape)
    {
        return typeAndSend(title, period, unit, a ? kKindA : kKindB, linesOf(shape, a));
    }
    QString typeAndSend(const QString& title, const QString& period, const QString& unit, const QString& kind,
                        const QList<std::tuple<QString, QString, double>>& lines)
    {
        activateMain();
        BudgetWindowProbe::controls(w).mrecnum->setFocus();
        alt(Qt::Key_N);
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
        chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, title);
        chon(BudgetWindowProbe::controls(w).Combotenkybaocao, period);
        BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
        type(unit);
        key(Qt::Key_Return);
        // The own unit's header from its information.
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaidonvi->text(), kind);
        EXPECT_EQ(BudgetWindowProbe::controls(w).TxttencaptrenTT->text(), kDistrict);
        g = BudgetWindowProbe::state(w).mLuoiHienHanh;
        const int col = g->columnOf(title.startsWith(QLatin1String("B14")) ? QStringLiteral("StrSodutoan")
                                                                          : QStringLiteral("StrSoquyettoan"));
        for (const auto& [item, sub, v] : lines) {
            // Item 24's total the report adds up itself.
            if (item == QLatin1String("24") && sub == QLatin1String("00"))
                continue;
            bam(item.toLatin1().constData(), sub.toLatin1().constData(), col);
            go(QString::number(qint64(v)));
        }
        // Figures typed without their vouchers: the save offers to check them
        // against the accounts, and the unit saves them as they are.
        rec.texts.clear();
        rec.answers = {QStringLiteral("no")};
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        rec.answers.clear();
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
        click(BudgetWindowProbe::controls(w).Cmdxuatfile);
        const QString name = budget::exchangeFileName(unit, title, period, QStringLiteral("2015"), QDate(2015, 4, 10));
        const QString sent = pf.path() + QStringLiteral("/BCgui/2015/") + name;
        EXPECT_TRUE(QFileInfo::exists(sent)) << rec.texts.join(u'\n').toStdString();
        return sent;
    }

    // Two grassroots installs type and send; the district's install takes
    // the files in and consolidates.
    void quarter(const Shape& shape, bool earlierChart)
    {
        QStringList sent;
        for (const bool a : {true, false}) {
            install(a ? kUnitA : kUnitB, a ? kKindA : kKindB, kDistrict, true);
            if (earlierChart)
                ASSERT_TRUE(testsupport::layEarlierChart(s, QStringLiteral("reference.MLNSCD")));
            else
                useStarterChart();
            sent << typeAndSend(kB07, QStringLiteral("Quý I"), a ? kUnitA : kUnitB, a, shape);
            sent << typeAndSend(kB14, QStringLiteral("Cả năm"), a ? kUnitA : kUnitB, a, shape);
        }
        install(kDistrict, kDistrictKind, kProvince, false);
        useStarterChart();
        for (const QString& f : sent) {
            BudgetWindowProbe::setFileChooser([f](QWidget*) { return f; });
            rec.texts.clear();
            click(BudgetWindowProbe::controls(w).Cmdnhapfile);
            EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!")});
        }
        click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        ASSERT_EQ(BudgetWindowProbe::controls(w).Cmdcapnhatdulieu->text(), QStringLiteral("&T.hợp BC"));
        struct Target {
            QString title, period, total, level;
        };
        const Target portraits[] = {
            {kB08, QStringLiteral("Quý I"), QStringLiteral("StrSoquyettoan"), QStringLiteral("StrSoquyettoancoso")},
            {kB15, QStringLiteral("Cả năm"), QStringLiteral("StrSodutoan"), QStringLiteral("StrSodutoancoso")},
        };
        for (const Target& t : portraits) {
            SCOPED_TRACE(t.title.left(4).toStdString());
            consolidate(t.title, t.period);
            const QStringList shown = consolidatedLinesShown([&](const QString& item, const QString& sub, bool level) {
                return gridCell(item, sub, level ? t.level : t.total);
            });
            EXPECT_EQ(shown, consolidatedLines());
            save();
        }
        for (const auto& [title, period] : {std::pair{kS84, QStringLiteral("Quý I")}, std::pair{kS83, QStringLiteral("Cả năm")}}) {
            SCOPED_TRACE(title.left(4).toStdString());
            consolidate(title, period);
            forms::DataGrid* grid = BudgetWindowProbe::state(w).mLuoiHienHanh;
            const QStringList shown = bookRowsShown(
                grid->rowCount(), [&](int r) { return grid->textAt(r, grid->columnOf(QStringLiteral("tendonvibc"))); },
                [&](int r, const QString& c) {
                    const int at = grid->columnOf(QStringLiteral("Str") + c);
                    EXPECT_GE(at, 0) << c.toStdString();
                    return grid->textAt(r, at);
                });
            EXPECT_EQ(shown, bookRows());
            save();
        }
    }

    // "&Nhập mới" of the consolidated book for a kind and period, then
    // "&T.hợp BC" (Alt+T).
    void consolidate(const QString& title, const QString& period)
    {
        activateMain();
        BudgetWindowProbe::controls(w).mrecnum->setFocus();
        alt(Qt::Key_N);
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
        chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, title);
        chon(BudgetWindowProbe::controls(w).Combotenkybaocao, period);
        rec.texts.clear();
        activateMain();
        BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
        alt(Qt::Key_T);
        // The working notice alone.
        EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Máy tính đang tổng hợp...")});
        g = BudgetWindowProbe::state(w).mLuoiHienHanh;
    }
    void save()
    {
        rec.texts.clear();
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    }
    // A cell of the grid on show, by item, sub-item and bound field.
    QString gridCell(const QString& item, const QString& sub, const QString& field)
    {
        forms::DataGrid* grid = BudgetWindowProbe::state(w).mLuoiHienHanh;
        const int cm = grid->columnOf(QStringLiteral("masomuc")), cs = grid->columnOf(QStringLiteral("masotieumuc"));
        const int cf = grid->columnOf(field);
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->textAt(r, cm) == item && grid->textAt(r, cs) == sub)
                return grid->textAt(r, cf);
        return QStringLiteral("<none>");
    }
};

// A district's year with three grassroots units of three kinds: a state
// agency's, a state enterprise's and a guild. Each types its settlement and
// estimate of the year on a fresh install, with its workers and members and a
// reward inside its movement spending; the guild types a union fee. The
// district's consolidated reports and its summary books give each figure the
// inputs' sum, the two books agree line by line, the consolidated
// settlement prints the unit counts and the summary book's closing voucher
// takes the revenue the consolidated report shows.
TEST_F(DistrictQuarter, AnAgencyAnEnterpriseAndAGuildAgreeInBothBooks)
{
    struct Unit {
        QString name, kind;
        QList<std::tuple<QString, QString, double>> lines;
    };
    const auto L = [](const char* item, const char* sub, double v) {
        return std::tuple<QString, QString, double>{QLatin1String(item), QLatin1String(sub), v};
    };
    const Unit units[] = {
        {QStringLiteral("Công đoàn cơ sở UBND xã Xuân Nộn"), QStringLiteral("Cơ sở HCSN địa phương"),
         {L("05", "00", 40), L("11", "00", 35), L("22", "00", 10000000), L("23", "00", 2000000), L("24", "02", 500000),
          L("29", "00", 400000), L("31", "00", 3000000), L("31", "04", 1000000)}},
        {QStringLiteral("Công đoàn Công ty Điện lực Đông Anh"), QStringLiteral("Doanh nghiệp Nhà nước"),
         {L("05", "00", 120), L("11", "00", 110), L("22", "00", 20000000), L("23", "00", 4000000),
          L("31", "00", 5000000), L("31", "04", 2000000)}},
        {QStringLiteral("Nghiệp đoàn Xe ôm Đông Anh"), QStringLiteral("Nghiệp đoàn"),
         {L("05", "00", 60), L("11", "00", 55), L("22", "00", 8640000), L("23", "00", 1200000), L("31", "00", 700000)}},
    };
    QStringList sent;
    for (const Unit& u : units) {
        install(u.name, u.kind, kDistrict, true);
        useStarterChart();
        sent << typeAndSend(kB07, QStringLiteral("Cả năm"), u.name, u.kind, u.lines);
        sent << typeAndSend(kB14, QStringLiteral("Cả năm"), u.name, u.kind, u.lines);
    }
    install(kDistrict, kDistrictKind, kProvince, false);
    useStarterChart();
    copyReportTemplates();
    for (const QString& f : sent) {
        BudgetWindowProbe::setFileChooser([f](QWidget*) { return f; });
        click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    }
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);

    // The consolidated report's figures: "item.sub" with the units' sum in
    // its total column, or in the grassroots level column ("level"). The
    // counts by the units' kind (the guild's workers are not counted by
    // kind); the union fee and dues of the enterprise and the guild on 02.
    const QStringList consolidated{
        "01.00=3",          "01.01=1",          "01.02=1",          "01.03=1",         "05.00=160",
        "05.01=40",         "05.02=120",        "11.00=200",        "11.01=35",        "11.02=110",
        "11.03=55",         "22.01 level=10.000.000", "22.02 level=28.640.000", "22.00=38.640.000",
        "23.01 level=2.000.000", "23.02 level=5.200.000", "23.00=7.200.000", "24.02 level=500.000",
        "24.00=500.000",    "I.A=46.340.000",   "29.00=400.000",    "31.00=8.700.000", "31.04=3.000.000",
        "II.A=9.100.000"};
    // The summary book's columns summed over the units' rows, each beside the
    // consolidated line that must hold the same figure.
    const std::pair<const char*, const char*> agree[] = {
        {"f01", "01.00"},  {"f01011", "01.01"}, {"f01021", "01.02"}, {"f01012", "01.03"}, {"f05", "05.00"},
        {"f11", "11.00"},  {"f05012", "11.03"}, {"f2201", "22.01"},  {"f22021", "22.02"}, {"f22", "22.00"},
        {"f23", "23.00"},  {"fIA", "I.A"},      {"f29", "29.00"},    {"f31", "31.00"},    {"f36", "31.04"},
        {"fIIA", "II.A"}};
    struct Book {
        QString target, summary, total, level;
    };
    const Book books[] = {
        {kB08, kS84, QStringLiteral("StrSoquyettoan"), QStringLiteral("StrSoquyettoancoso")},
        {kB15, kS83, QStringLiteral("StrSodutoan"), QStringLiteral("StrSodutoancoso")},
    };
    for (const Book& b : books) {
        SCOPED_TRACE(b.target.left(4).toStdString());
        consolidate(b.target, QStringLiteral("Cả năm"));
        QHash<QString, QString> shown;
        QStringList lines;
        for (const QString& e : consolidated) {
            const QString line = e.section(u'=', 0, 0).section(u' ', 0, 0);
            const bool level = e.contains(QLatin1String(" level"));
            const QString v = gridCell(line.section(u'.', 0, 0), line.section(u'.', 1), level ? b.level : b.total);
            shown.insert(line, v);
            lines << e.section(u'=', 0, 0) + u'=' + v;
        }
        EXPECT_EQ(lines, consolidated);
        save();
        if (b.target == kB08) {
            // The printed header counts the units, workers and members.
            activateMain();
            BudgetWindowProbe::controls(w).CrystalReport1.clear();
            BudgetWindowProbe::controls(w).mrecnum->setFocus();
            QTest::keyClick(BudgetWindowProbe::controls(w).mrecnum, Qt::Key_I, Qt::AltModifier);
            flush();
            ASSERT_GE(BudgetWindowProbe::controls(w).CrystalReport1.size(), 1u) << rec.texts.join(u'\n').toStdString();
            const QString page = testsupport::pdfText(*BudgetWindowProbe::controls(w).CrystalReport1.at(0), pf.file(QStringLiteral("b08.pdf")));
            for (const char* c : {"Tổng số CĐCS: 3", "CĐCS khu vực HCSN: 1", "CĐCS khu vực SXKD: 1", "Số nghiệp đoàn: 1",
                                  "Tổng số lao động: 160", "Tổng số đoàn viên: 200", "Số ĐV nghiệp đoàn: 55"})
                EXPECT_TRUE(page.contains(QString::fromUtf8(c))) << c;
        }

        consolidate(b.summary, QStringLiteral("Cả năm"));
        forms::DataGrid* grid = BudgetWindowProbe::state(w).mLuoiHienHanh;
        const int name = grid->columnOf(QStringLiteral("tendonvibc"));
        QStringList named;
        for (int r = 0; r < grid->rowCount(); ++r)
            named << grid->textAt(r, name);
        named.sort();
        QStringList expectedNames;
        for (const Unit& u : units)
            expectedNames << u.name;
        expectedNames.sort();
        EXPECT_EQ(named, expectedNames);
        QStringList sums, expected;
        for (const auto& [column, line] : agree) {
            const int at = grid->columnOf(QStringLiteral("Str") + QLatin1String(column));
            EXPECT_GE(at, 0) << column;
            double sum = 0;
            for (int r = 0; r < grid->rowCount(); ++r)
                sum += DocSo(grid->textAt(r, at), 1);
            sums << QLatin1String(column) + u'=' + ChenDauCham(QString::number(qint64(sum)));
            expected << QLatin1String(column) + u'=' + shown.value(QLatin1String(line));
        }
        EXPECT_EQ(sums, expected);
        save();
    }
    // The year's summary book, saved, closed the units' revenue as the
    // consolidated settlement shows it, each unit named as the unit list
    // names it.
    const db::Recordset closing = s.query(QStringLiteral(
        "SELECT l.Tenphongbanno, l.sotienvnd, l.diengiai FROM finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct"
        " WHERE c.noidunggiaodich LIKE '(k/cS84-CN)%' AND l.matkno = '341' AND l.matkco = '461' ORDER BY l.Tenphongbanno"));
    double revenue = 0;
    QStringList parties;
    for (int i = 0; i < closing.recordCount(); ++i) {
        parties << closing.valueAt(i, 0).toString();
        revenue += closing.valueAt(i, 1).toDouble() / 1000;
        EXPECT_FALSE(closing.valueAt(i, 2).toString().contains(QLatin1String("()"))) << closing.valueAt(i, 2).toString().toStdString();
    }
    parties.sort();
    QStringList names;
    for (const Unit& u : units)
        names << u.name;
    names.sort();
    EXPECT_EQ(parties, names);
    EXPECT_EQ(ChenDauCham(QString::number(qint64(revenue))), QStringLiteral("46.340.000"));
    // The units the vouchers name are on the unit list, once each, so that a
    // later voucher of a unit takes its name.
    for (const QString& n : names)
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM reference.phongban WHERE tenphongban = ?"), {n}), 1)
            << n.toStdString();
    EXPECT_TRUE(G().gRsPhongBan.findFirst([&](const db::RowRef& r) { return r.text(QStringLiteral("tenphongban")) == names[0]; }));
}

// A unit's settlement of a quarter and of the year, taken in by the district:
// the register tells them apart by their period, and taking one in again
// asks about the report of that period.
TEST_F(DistrictQuarter, TheRegisterTellsAUnitsQuarterFromItsYear)
{
    install(kUnitA, kKindA, kDistrict, true);
    useStarterChart();
    const QList<std::tuple<QString, QString, double>> lines{{QStringLiteral("22"), QStringLiteral("00"), 1000000}};
    const QString quarter = typeAndSend(kB07, QStringLiteral("Quý II"), kUnitA, kKindA, lines);
    const QString year = typeAndSend(kB07, QStringLiteral("Cả năm"), kUnitA, kKindA, lines);
    install(kDistrict, kDistrictKind, kProvince, false);
    useStarterChart();
    for (const QString& f : {quarter, year}) {
        BudgetWindowProbe::setFileChooser([f](QWidget*) { return f; });
        click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    }
    forms::DataGrid* list = BudgetWindowProbe::controls(w).DBGrid1;
    const int unit = list->columnOf(QStringLiteral("tendonvimoi")), period = list->columnOf(QStringLiteral("kybaocao"));
    ASSERT_GE(period, 0);
    EXPECT_EQ(list->columnCaption(period), QStringLiteral("Kỳ báo cáo"));
    QStringList shown;
    for (int r = 0; r < list->rowCount(); ++r)
        shown << list->textAt(r, unit) + u'|' + list->textAt(r, period);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("B07- ") + kUnitA + QStringLiteral("|Cả năm"),
                                  QStringLiteral("B07- ") + kUnitA + QStringLiteral("|Quý II")}));
    // The quarter again: the question names it; "Không" keeps the report.
    BudgetWindowProbe::setFileChooser([quarter](QWidget*) { return quarter; });
    rec.texts.clear();
    rec.answers = {QStringLiteral("no")};
    click(BudgetWindowProbe::controls(w).Cmdnhapfile);
    rec.answers.clear();
    ASSERT_FALSE(rec.texts.isEmpty());
    EXPECT_EQ(rec.texts.first(), QStringLiteral("Đã có báo cáo ") + kB07 + QStringLiteral(" kỳ Quý II của đơn vị ") + kUnitA +
                                     QStringLiteral(". Có tiếp tục nhập báo cáo này và xoá báo cáo cũ không ?"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 2);
}

TEST_F(DistrictQuarter, ReportsTypedOnTheFreshChartConsolidateToTheirSumsByUnitKind)
{
    quarter(kTotals, false);
}

TEST_F(DistrictQuarter, ReportsWithTotalsAndSubItemsBothTypedCountEachFigureOnce)
{
    quarter(kTotalsAndSubItems, true);
}

} // namespace
