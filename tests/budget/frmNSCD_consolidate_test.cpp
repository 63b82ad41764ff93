// "&T.hợp BC" of the budget report window, driven by keys: the consolidated
// book, a new report ("&Nhập mới" by Alt+N, kind and period picked from the
// header lists), Alt+T, the message dialog answered by keys; the lines and
// rows read back from the kind's grid.
#include "budget/budgetentry_fixture.h"
#include "budget/consolidate_fixture.h"
#include "budget/starterchart_fixture.h"
#include "support/msgkeys_ui.h"
#include "support/statementfault.h"

#include <QtWidgets/QAbstractItemView>
#include "support/budgetprobe_ui.h"

using namespace constest;
using testsupport::KeyAnswers;

namespace {

// Runs whole consolidations: input reports are stored straight in the database, a new report is
// started in the consolidated book, and the lines or rows that come out are compared with sums
// worked out by hand. The set-up empties the input book, names the own unit, opens the window and
// switches books, so a test has only its own inputs. The tests call moiBaoCao, then tongHop, since
// Alt+T fills the report being entered; inputs may be stored before or between the two. The grid
// readers follow whichever grid is on show.
class ConsolidateWindow : public constest::Data<budgettest::EntryFixture> {
protected:
    void SetUp() override
    {
        budgettest::EntryFixture::SetUp();
        // A failed ASSERT in the base set-up only returns from that function; without this check
        // the steps below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        chart();
        // Only the reports of each case in the input book.
        exec(QStringLiteral("DELETE FROM finance.chitieuNSCD"));
        exec(QStringLiteral("DELETE FROM finance.baocaoNSCD"));
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?"), {kOwn, kOwnKind});
        ASSERT_TRUE(mo());
        frmtbao::setOwnerWindow(main);
        setUpMessageDialog();
        click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        // The caption shows that the switch reached the consolidated book, and its &T is what lets
        // Alt+T press the button in tongHop.
        ASSERT_EQ(BudgetWindowProbe::controls(w).Cmdcapnhatdulieu->text(), QStringLiteral("&T.hợp BC"));
    }
    void TearDown() override
    {
        dismissNotice();
        frmtbao::setOwnerWindow(nullptr);
        budgettest::EntryFixture::TearDown();
    }
    // "&Nhập mới", then the kind and the period from the header lists.
    void moiBaoCao(const QString& title, const QString& period)
    {
        BudgetWindowProbe::controls(w).cmdAdd->setFocus();
        alt(Qt::Key_N);
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
        chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, title);
        chon(BudgetWindowProbe::controls(w).Combotenkybaocao, period);
        BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
    }
    // Alt+T with the dialogs answered by keys; the texts they showed.
    QStringList tongHop(const QStringList& answers = {})
    {
        KeyAnswers k(answers);
        alt(Qt::Key_T);
        QApplication::processEvents();
        // Checked from both sides: an answer left over means an expected dialog did not come, an
        // unexpected one that a dialog came unannounced. Without answers, the call therefore also
        // proves a run free of questions.
        EXPECT_EQ(k.left(), 0);
        EXPECT_TRUE(k.unexpected.isEmpty()) << k.unexpected.join(u'\n').toStdString();
        // The notice is gone and the pointer is back.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<frmtbao*>(t)) {
                EXPECT_FALSE(m->isVisible()) << m->text().toStdString();
            }
        }
        return k.texts;
    }
    // A cell of the grid on show, by item, sub-item and bound field.
    QString luoi(const QString& item, const QString& sub, const QString& field)
    {
        forms::DataGrid* g = BudgetWindowProbe::state(w).mLuoiHienHanh;
        const int cm = g->columnOf(QStringLiteral("masomuc")), cs = g->columnOf(QStringLiteral("masotieumuc"));
        const int cf = g->columnOf(field);
        EXPECT_GE(cf, 0) << field.toStdString();
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->textAt(r, cm) == item && g->textAt(r, cs) == sub)
                return g->textAt(r, cf);
        // A word of its own for a missing row, since an empty text is a proper cell value: a
        // stored 0 shows so in Strf55.
        return QStringLiteral("<none>");
    }
    QStringList cotLuoi(const QString& field)
    {
        forms::DataGrid* g = BudgetWindowProbe::state(w).mLuoiHienHanh;
        const int c = g->columnOf(field);
        EXPECT_GE(c, 0) << field.toStdString();
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->textAt(r, c);
        return out;
    }
    // Two units of different kinds and blocks: together 120 + 300 = 420 on 05 and 10000000 +
    // 6000000 = 16000000 on 22, while 26 comes from kA alone. The last argument is the block.
    void estimates()
    {
        report(kB14, QStringLiteral("Cả năm"), kA, kAKind,
               {{"05", "00", "sodutoan", 120}, {"22", "00", "sodutoan", 10000000}, {"26", "00", "sodutoan", 4000000}},
               QStringLiteral("Khối Giáo dục"));
        report(kB14, QStringLiteral("Cả năm"), kB, kBKind, {{"05", "00", "sodutoan", 300}, {"22", "00", "sodutoan", 6000000}},
               QStringLiteral("Khối Công nghiệp"));
    }
};

TEST_F(ConsolidateWindow, EstimateOfTheSubordinateUnitsInItsGrid)
{
    estimates();
    // This report carries its 2000000 twice, in sub-item 01 and in the total 00, but must count
    // once: 22.00 comes to 10000000 + 6000000 + 2000000 = 18000000.
    report(kB15b, QStringLiteral("Cả năm"), kC, kCKind, {{"22", "01", "sodutoan", 2000000}, {"22", "00", "sodutoan", 2000000}});
    moiBaoCao(kB15, QStringLiteral("Cả năm"));
    EXPECT_EQ(tongHop(), QStringList());
    // Still in entry mode: consolidating fills the report on show, and saving it is a separate
    // step.
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txttendonvi->text(), kOwn);
    EXPECT_EQ(BudgetWindowProbe::state(w).mDuLieuHienHanh, &BudgetWindowProbe::controls(w).DataChitieuNSCD);
    // Item 05 is split by the unit's kind, 120 into 01 and 300 into 02. On 22.01 the two sources
    // stand side by side: 10000000 of kA in Strsodutoancoso, 2000000 of kC in Strsoduyetdutoan.
    const std::tuple<const char*, const char*, const char*, const char*> expected[] = {
        {"01", "00", "Strsodutoan", "2"},           {"05", "01", "Strsodutoan", "120"},
        {"05", "02", "Strsodutoan", "300"},         {"05", "00", "Strsodutoan", "420"},
        {"22", "01", "Strsodutoancoso", "10.000.000"}, {"22", "01", "Strsoduyetdutoan", "2.000.000"},
        {"22", "00", "Strsodutoan", "18.000.000"},  {"26", "00", "Strsodutoan", "4.000.000"},
    };
    for (const auto& [item, sub, field, shown] : expected)
        EXPECT_EQ(luoi(QLatin1String(item), QLatin1String(sub), QLatin1String(field)), QString::fromUtf8(shown))
            << item << "." << sub << " " << field;
    // The lines are the report's: saved with Alt+G, they are stored under it.
    alt(Qt::Key_G);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(text("SELECT c.Strsodutoan FROM finance.chitieutonghopNSCD c JOIN finance.TonghopbaocaoNSCD h ON "
                   "c.IDdonvi = h.id WHERE h.loaibaocao = ? AND c.masomuc = '22' AND c.masotieumuc = '00'",
                   {QVariant(kB15)}),
              QStringLiteral("18.000.000"));
}

// Two grassroots units' settlements on the chart a fresh install ships,
// consolidated: every line of theirs counts once, in its own line (moved to
// the sub-item of the unit's kind where the consolidated form splits it) and
// in the group lines and the closing balance.
TEST_F(ConsolidateWindow, StarterChartSettlementsCountEveryLineOnce)
{
    budgettest::copyStarterChart(s);
    // A settlement as its unit saved it, lines, totals and group lines.
    auto settlement = [this](const QString& unit, const QString& kind, double k) {
        // Totals and parts are both stored, so counting a total along with its parts would show.
        // 24.00 is 300 + 50 = 350, I.A is 1000 + 200 + 350 + 400 = 1950, II.A is 500 + 150 + 100 +
        // 30 = 780 with 31.04 already inside 31.00, and 48.00 is 6700 - 980 = 5720.
        const std::tuple<const char*, const char*, double> lines[] = {
            {"22", "00", 1000}, {"23", "00", 200},  {"24", "01", 300},  {"24", "02", 50},   {"24", "00", 350},
            {"45", "00", 400},  {"I", "A", 1950},   {"25", "00", 600},  {"26", "00", 4000}, {"44", "00", 70},
            {"46", "00", 80},   {"I", "B", 6700},   {"27", "00", 500},  {"29", "00", 150},  {"31", "00", 100},
            {"31", "04", 10},   {"40", "00", 30},   {"II", "A", 780},   {"37", "00", 120},  {"43", "00", 60},
            {"47", "00", 20},   {"II", "B", 980},   {"48", "00", 5720}, {"49", "00", 460},
        };
        const qint64 id = report(kB07, QStringLiteral("Cả năm"), unit, kind, {});
        // Amounts are stored at a thousand times the figure listed and the grid shows thousands:
        // 22.00 of the first unit is 1000 * 1 * 1000 = 1000000 and reads 1.000.
        for (const auto& [item, sub, value] : lines)
            insert(db::schema::Finance, QStringLiteral("chitieuNSCD"),
                   {{"IDdonvi", id}, {"tendonvi", unit}, {"masomuc", item}, {"masotieumuc", sub}, {"ploaibc", "1"},
                    {"soquyettoan", value * k * 1000}});
    };
    settlement(kA, kAKind, 1);
    settlement(kB, kBKind, 2);
    moiBaoCao(kB08, QStringLiteral("Cả năm"));
    EXPECT_EQ(tongHop(), QStringList());
    // Hand sums of the two units (the second's figures are twice the first's).
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"22", "01", "1.000"},  {"22", "02", "2.000"},  {"22", "00", "3.000"},  {"23", "00", "600"},
        {"24", "01", "900"},    {"24", "02", "150"},    {"24", "00", "1.050"},  {"45", "00", "1.200"},
        {"I", "A", "5.850"},    {"25", "00", "1.800"},  {"26", "00", "12.000"}, {"44", "00", "210"},
        {"46", "00", "240"},    {"I", "B", "20.100"},   {"27", "03", "1.500"},  {"27", "00", "1.500"},
        {"29", "00", "450"},    {"31", "00", "300"},    {"31", "04", "30"},     {"40", "00", "90"},
        {"II", "A", "2.340"},   {"37", "00", "360"},    {"43", "00", "180"},    {"47", "00", "60"},
        {"II", "B", "2.940"},   {"48", "00", "17.160"},
    };
    // The 22.00 of each unit moves to the sub-item of its kind, 1.000 to 01 and 2.000 to 02, while
    // 27.00 of both lands in 27.03 as 500 + 1000 = 1.500. The closing 48.00 follows from the group
    // lines, 20.100 - 2.940 = 17.160.
    for (const auto& [item, sub, shown] : expected)
        EXPECT_EQ(luoi(QLatin1String(item), QLatin1String(sub), QStringLiteral("StrSoquyettoan")), QString::fromUtf8(shown))
            << item << "." << sub;
}

// Three refusals in a row on one report being entered: no inputs, duplicate inputs, a failing
// statement. The lines are read once at the start and compared after each, so a partial write
// would show.
TEST_F(ConsolidateWindow, RefusalsLeaveTheLines)
{
    moiBaoCao(kB15, QStringLiteral("Cả năm"));
    const QStringList lines = allLines();
    EXPECT_EQ(tongHop({QStringLiteral("ok")}),
              QStringList{QStringLiteral("Chưa có báo cáo đầu vào nào đủ điều kiện để tổng hợp báo cáo này!")});
    EXPECT_EQ(allLines(), lines);
    // The two reports differ in their figure and still count as duplicates: unit name and period
    // decide, not the contents.
    report(kB14, QStringLiteral("Cả năm"), kA, kAKind, {{"22", "00", "sodutoan", 1}});
    report(kB14, QStringLiteral("Cả năm"), kA, kAKind, {{"22", "00", "sodutoan", 2}});
    EXPECT_EQ(tongHop({QStringLiteral("ok")}),
              QStringList{QStringLiteral("Có 2 báo cáo đầu vào loại 'B14-Báo cáo dự toán thu, chi tài chính công đoàn' "
                                         "trùng tên đơn vị (Công đoàn cơ sở Điện lực), kỳ báo cáo (Cả năm). Cần kiểm "
                                         "tra loại bỏ báo cáo đầu vào đã nhập trùng!")});
    EXPECT_EQ(allLines(), lines);
    // A statement that fails: the lines as before, the message.
    exec("DELETE FROM finance.baocaoNSCD WHERE id = (SELECT max(id) FROM finance.baocaoNSCD)");
    // With one of the twins deleted, the run gets past both earlier refusals and reaches its
    // updates, where the one setting sodutoan in chitieuNSCDtemp is made to fail. The user sees a
    // general message, not the error text.
    const testsupport::FailingStatement refused(QStringLiteral("UPDATE"), QStringLiteral("chitieuNSCDtemp"),
                                                {QStringLiteral(" sodutoan =")}, QStringLiteral("hỏng"));
    EXPECT_EQ(tongHop({QStringLiteral("ok")}), QStringList{QStringLiteral("Gặp lỗi khi đang tổng hợp báo cáo!")});
    EXPECT_EQ(allLines(), lines);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
}

// A block in the header narrows the inputs to that block, so 05.00 is 120 and not 420, and is
// added to the unit's name. A second run must neither add the block again nor double the lines.
TEST_F(ConsolidateWindow, OwnReportOfABlockAgainAndAgain)
{
    estimates();
    moiBaoCao(kB15, QStringLiteral("Cả năm"));
    box(BudgetWindowProbe::controls(w).Txtkhoidonvi, QStringLiteral("Khối Giáo dục"));
    EXPECT_EQ(tongHop(), QStringList());
    const QString named = kOwn + QStringLiteral("(Khối Giáo dục)");
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txttendonvi->text(), named);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), named);
    EXPECT_EQ(luoi("05", "00", "Strsodutoan"), QStringLiteral("120"));
    EXPECT_EQ(luoi("22", "00", "Strsodutoan"), QStringLiteral("10.000.000"));
    const QStringList lines = allLines();
    EXPECT_EQ(tongHop(), QStringList());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txttendonvi->text(), named);
    EXPECT_EQ(allLines(), lines);
}

TEST_F(ConsolidateWindow, LandscapeBookOfStoredRows)
{
    const qint64 id = report(kB13, QStringLiteral("Quý I"), kB, kBKind, {});
    // Xí nghiệp 2 is stored first but expected second, so rows passed on in the order they were
    // stored would fail.
    insert(db::schema::Finance, QStringLiteral("chitietTHSNCT"),
           {{"IDdonvi", id}, {"tendonvibc", "Xí nghiệp 2"}, {"ploaibc", 2}, {"f55", 1234567500.0}});
    insert(db::schema::Finance, QStringLiteral("chitietTHSNCT"),
           {{"IDdonvi", id}, {"tendonvibc", "Xí nghiệp 1"}, {"ploaibc", 1}, {"f55", 0.0}});
    moiBaoCao(kB13, QStringLiteral("Cả năm"));
    EXPECT_EQ(tongHop(), QStringList());
    EXPECT_EQ(BudgetWindowProbe::state(w).mDuLieuHienHanh, &BudgetWindowProbe::controls(w).DatachitietTHSNCT);
    EXPECT_EQ(cotLuoi(QStringLiteral("STT")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(cotLuoi(QStringLiteral("tendonvibc")), (QStringList{QStringLiteral("Xí nghiệp 1"), QStringLiteral("Xí nghiệp 2")}));
    // 1234567500 in thousands is 1234567.5, shown rounded up as 1.234.568; a zero shows as an
    // empty cell.
    EXPECT_EQ(cotLuoi(QStringLiteral("Strf55")), (QStringList{QString(), QStringLiteral("1.234.568")}));
    // Saved, the rows are the consolidated report's.
    alt(Qt::Key_G);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(number("SELECT count(*) FROM finance.TonghopchitietTHSNCT t JOIN finance.TonghopbaocaoNSCD h ON "
                     "t.IDdonvi = h.id WHERE h.loaibaocao = ?",
                     {QVariant(kB13)}),
              2);

    // Inputs without rows: the message and an empty grid.
    report(kB13, QStringLiteral("Cả năm"), kA, kAKind, {});
    moiBaoCao(kB13, QStringLiteral("Cả năm"));
    // Deleting the one report with rows leaves kA's, which has none. An input exists, so the
    // message differs from the one RefusalsLeaveTheLines gets for no input at all.
    exec("DELETE FROM finance.baocaoNSCD WHERE id = ?", {id});
    EXPECT_EQ(tongHop({QStringLiteral("ok")}),
              QStringList{QStringLiteral("Các báo cáo đầu vào chưa có số liệu để tổng hợp!")});
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh->rowCount(), 0);
}

} // namespace
