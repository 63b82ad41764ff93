// "&Dữ liệu KT" of the budget report window, driven by keys: a new report
// of the input book ("&Nhập mới" by Alt+N, kind and period picked from the
// header lists), Alt+D, the message dialog answered by keys; the lines read
// back from the kind's grid.
#include "core/runcontext.h"
#include "support/runcontexts.h"
#include "budget/budgetentry_fixture.h"
#include "budget/budgetfill_fixture.h"
#include "budget/starterchart_fixture.h"
#include "budget/budgetamounts.h"
#include "startup/referencelists.h"
#include "support/msgkeys_ui.h"

#include <QtWidgets/QAbstractItemView>
#include "support/budgetprobe_ui.h"

using namespace budgettest;
using filltest::kB06;
using testsupport::KeyAnswers;

namespace {

const QString kDienLuc = QStringLiteral("Công đoàn Điện lực");
const QString kCoSo = QStringLiteral("Cơ sở HCSN TW");

// Each test starts with the chart and the own unit in place and works in three steps: moiBaoCao
// starts a report, layDuLieu presses the fill button and returns the message texts, and luoi reads
// the figures from the grid on show. The report kind has to be picked before the fill, because it
// decides which grid is read.
class FillWindow : public filltest::Data<EntryFixture> {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        chart();
        own(kDienLuc, kCoSo);
        ASSERT_TRUE(mo());
        // The message dialog keeps the owner window beyond this object, so TearDown resets it to
        // null before the base fixture is torn down. Otherwise the next test could start with a
        // pointer to this test's window.
        frmtbao::setOwnerWindow(main);
        setUpMessageDialog();
    }
    void TearDown() override
    {
        dismissNotice();
        frmtbao::setOwnerWindow(nullptr);
        EntryFixture::TearDown();
    }
    // Rewrites the own unit's identity. There is no WHERE, so the update reaches whatever rows the
    // table holds. The values bind by position, and the higher union, province and district are
    // fixed, which is why AnotherUnitsReport can expect them in the header.
    void own(const QString& name, const QString& kind)
    {
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?, TencaptrenTT = ?, "
                             "tentinhnganh = ?, tenquanhuyen = ?"),
             {name, kind, QStringLiteral("LĐLĐ Hà Nội"), QStringLiteral("Hà Nội"), QStringLiteral("Ba Đình")});
    }
    // Picks an entry of a header list by keys.
    void chon(QComboBox* c, const QString& entry)
    {
        // findText gives -1 for a missing entry, and its default match is exact and
        // case-sensitive. The assertion that follows ends only this helper, so the calling test
        // carries on with the old choice after the failure is recorded.
        const int i = c->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        c->showPopup();
        QAbstractItemView* v = c->view();
        // Setting the view's index only moves the highlight in the open popup. The Return key is
        // what commits it and makes the combo box report a user's choice, which a plain
        // setCurrentIndex on the combo would not do in the same way.
        v->setCurrentIndex(v->model()->index(i, 0));
        QTest::keyClick(v, Qt::Key_Return);
    }
    // "&Nhập mới", then the kind and the period.
    void moiBaoCao(const QString& title, const QString& period)
    {
        BudgetWindowProbe::controls(w).cmdAdd->setFocus();
        alt(Qt::Key_N);
        // Checks that the shortcut really opened a new entry; picking a kind in another mode would
        // make later failures hard to read.
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
        chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, title);
        // An empty period leaves the list untouched, which lets the refusal cases test a report
        // without a period or with one that the list does not offer.
        if (!period.isEmpty())
            chon(BudgetWindowProbe::controls(w).Combotenkybaocao, period);
        // Picking the kind can bring up another grid, as kB05 and kB20 do in
        // AutonomyAndAssetReports, so the pointer is taken only after the choice.
        g = BudgetWindowProbe::state(w).mLuoiHienHanh;
        // The focus is left in the unit box on purpose: moving it to the fill button later counts
        // as leaving that box, which fills in the own unit's header.
        BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
    }
    // Alt+D with the dialogs answered by keys; the texts they showed.
    QStringList layDuLieu(const QStringList& answers = {})
    {
        // The answers must be in place before the key is pressed, because the dialog comes up
        // while the press is still being handled and the call would otherwise wait for input.
        KeyAnswers k(answers);
        BudgetWindowProbe::controls(w).Cmdcapnhatdulieu->setFocus();
        // The button's caption, and with it the Alt shortcut, differs between the two books. In
        // the consolidated book the button is pressed with Space instead, which does not depend on
        // the caption's letter.
        if (w->draft().enteredBook()) {
            alt(Qt::Key_D);
        } else {
            // "&T.hợp BC": the button pressed from the keyboard.
            QApplication::setActiveWindow(main);
            BudgetWindowProbe::controls(w).Cmdcapnhatdulieu->setFocus();
            QTest::keyClick(BudgetWindowProbe::controls(w).Cmdcapnhatdulieu, Qt::Key_Space);
        }
        QApplication::processEvents();
        // Both directions are checked: a prepared answer left over means an expected dialog did
        // not come, and an unexpected text means one came that the test did not foresee. A call
        // without answers therefore also tests that the fill ran silently.
        EXPECT_EQ(k.left(), 0);
        EXPECT_TRUE(k.unexpected.isEmpty()) << k.unexpected.join(u'\n').toStdString();
        return k.texts;
    }
    // The order is part of the contract, as AnotherUnitsReport compares the list with literal
    // values: the two unit name boxes, the three higher levels, the unit kind, the period, the
    // report kind.
    QStringList header() const
    {
        QStringList out;
        for (const QLineEdit* e : {BudgetWindowProbe::controls(w).Txttendonvi, BudgetWindowProbe::controls(w).Mtxttendonvi, BudgetWindowProbe::controls(w).TxttencaptrenTT, BudgetWindowProbe::controls(w).TxtTendonvicap2,
                                   BudgetWindowProbe::controls(w).TxtTendonvicap3, BudgetWindowProbe::controls(w).Txtloaidonvi, BudgetWindowProbe::controls(w).Txtkybaocao, BudgetWindowProbe::controls(w).Txtloaibaocao})
            out << e->text();
        return out;
    }
    // A cell of the grid on show, by item, sub-item and bound field.
    QString luoi(const QString& item, const QString& sub, const QString& field)
    {
        // Taken afresh on each call, so a read after a change of report kind does not use the
        // previous grid. It also leaves g on the current grid for the code that types into it
        // afterwards.
        g = BudgetWindowProbe::state(w).mLuoiHienHanh;
        const int cm = g->columnOf(QStringLiteral("masomuc")), cs = g->columnOf(QStringLiteral("masotieumuc"));
        const int cf = g->columnOf(field);
        // A non-fatal check, since the ASSERT macros can only be used in functions returning void.
        EXPECT_GE(cf, 0) << field.toStdString();
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->textAt(r, cm) == item && g->textAt(r, cs) == sub)
                return g->textAt(r, cf);
        // A missing line gives a text of its own, so a test that expects an empty cell cannot pass
        // merely because the line is not there.
        return QStringLiteral("<none>");
    }
};

// Runs a table of refusals through one window. Each case sets the own unit, starts a report,
// presses the fill and expects exactly one message, with header and lines as they were before the
// press.
TEST_F(FillWindow, RefusalsShowOneMessageAndChangeNothing)
{
    const QString tinh = QStringLiteral("Cơ quan LĐLĐ tỉnh, thành phố");
    const QString b07Msg = QStringLiteral("Đây là mẫu biểu quyết toán dùng cho các CĐ cơ sở.\r\nCần mở thực đơn 'Nạp sửa "
                                          "thông tin chung', đặt lại ô 'Loại đơn vị' là cơ sở HCSN hoặc là doanh nghiệp "
                                          "mới dùng mẫu báo cáo này được!");
    const QString b08Msg = QStringLiteral("Đây là mẫu biểu tổng hợp quyết toán dùng cho các CĐ cấp trên cơ sở.\r\nCần mở "
                                          "thực đơn 'Nạp sửa thông tin chung', đặt lại ô 'Loại đơn vị' là cơ quan CĐ "
                                          "tỉnh ngành hoặc quận huyện mới dùng mẫu báo cáo này được!");
    const QString khongTrich = QStringLiteral("Không trích dữ liệu kế toán cho loại báo cáo này!");
    // An empty title means that kB07 is picked and its box then emptied; an empty period means
    // that the period box ends up empty. The own unit's name and kind are part of the case because
    // several refusals depend on them.
    struct Case {
        QString ownName, ownKind, title, period;
        QString message;
    };
    const QList<Case> cases = {
        {kDienLuc, kCoSo, QString(), QString(), QStringLiteral("Cần chọn loại báo cáo trước.")},
        {kDienLuc, kCoSo, kB07, QString(), QStringLiteral("Cần chọn kỳ báo cáo trước.")},
        {QStringLiteral("  "), kCoSo, kB07, QStringLiteral("Quý I"),
         QStringLiteral("Phải điền tên đơn vị dùng phần mềm trong thực đơn 'Nạp sửa thông tin chung về đơn vị' trước !")},
        {kDienLuc, tinh, QStringLiteral("B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra"),
         QStringLiteral("Cả năm"),
         QStringLiteral("Phải chọn loại đơn vị trong thông tin hệ thống là 'Kevarra' mới được dùng loại báo cáo này!")},
        {kDienLuc, kCoSo, kB06, QStringLiteral("Cả năm"), khongTrich},
        {kDienLuc, kCoSo, kB12, QStringLiteral("Cả năm"), khongTrich},
        {kDienLuc, kCoSo, kB13, QStringLiteral("Cả năm"), khongTrich},
        {kDienLuc, kCoSo, QStringLiteral("B15b-Báo cáo dự toán thu, chi tài chính của đơn vị SN"), QStringLiteral("Cả năm"),
         khongTrich},
        {kDienLuc, kCoSo, QStringLiteral("B17-Báo cáo dự toán thu, chi đơn vị sự nghiệp"), QStringLiteral("Cả năm"),
         khongTrich},
        {kDienLuc, kCoSo, QStringLiteral("B19-Tổng hợp báo cáo dự toán thu, chi đơn vị sự nghiệp"),
         QStringLiteral("Cả năm"), khongTrich},
        {kDienLuc, QStringLiteral("Cơ quan LĐLĐ quận, huyện"), kB07, QStringLiteral("Quý I"), b07Msg},
        {kDienLuc, kCoSo, kB08, QStringLiteral("Cả năm"), b08Msg},
        {kDienLuc, kCoSo, kB07, QStringLiteral("Quý V"), QStringLiteral("Cần chọn kỳ báo cáo hợp lệ!")},
    };
    // Gives a fill that wrongly went ahead something to bring in wherever the period covers April.
    // With no postings at all, unchanged lines would prove little.
    post(QStringLiteral("10/04/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("300.000"));
    for (const Case& c : cases) {
        // Names the failing case by the first four characters of the title, the period and the
        // expected message, since the assertions in the loop are shared by the whole table.
        SCOPED_TRACE((c.title.left(4) + u' ' + c.period + u' ' + c.message).toStdString());
        own(c.ownName, c.ownKind);
        // Only a period found in the list can be picked by keys. "Quý V" is not found, so it is
        // put straight into the text box below, which is how an invalid period reaches the fill.
        const bool listed = !c.period.isEmpty() && BudgetWindowProbe::controls(w).Combotenkybaocao->findText(c.period) >= 0;
        moiBaoCao(c.title.isEmpty() ? kB07 : c.title, listed ? c.period : QString());
        if (c.title.isEmpty())
            box(BudgetWindowProbe::controls(w).Txtloaibaocao, QString());
        if (!listed)
            box(BudgetWindowProbe::controls(w).Txtkybaocao, c.period);
        // Leaving the unit box fills the own unit's header by itself.
        BudgetWindowProbe::controls(w).Cmdcapnhatdulieu->setFocus();
        // The snapshot has to come after the focus has moved. Taken earlier, it would miss the
        // header filled on leaving the unit box, and the comparison would blame the refusal for
        // that change.
        const QStringList before = header();
        const QStringList lines = allLines();
        EXPECT_EQ(layDuLieu({QStringLiteral("ok")}), QStringList{c.message});
        EXPECT_EQ(header(), before);
        EXPECT_EQ(allLines(), lines);
        // Ends the entry, so that the next case's Alt+N starts a new report instead of meeting one
        // still open.
        click(BudgetWindowProbe::controls(w).cmdAdd); // "&Huỷ nhập"
    }
}

TEST_F(FillWindow, TopLevelKindsAreRefusedInTheConsolidatedBookToo)
{
    own(kDienLuc, QStringLiteral("Cơ quan LĐLĐ tỉnh, thành phố"));
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    // The new caption proves that the window changed books; layDuLieu relies on the same change
    // when it chooses between Alt+D and Space.
    ASSERT_EQ(BudgetWindowProbe::controls(w).Cmdcapnhatdulieu->text(), QStringLiteral("&T.hợp BC"));
    moiBaoCao(QStringLiteral("B08c-Báo cáo tổng hợp quyết toán thu, chi tài chính của Kevarra"), QStringLiteral("Cả năm"));
    const QStringList before = header();
    EXPECT_EQ(layDuLieu({QStringLiteral("ok")}),
              QStringList{QStringLiteral("Phải chọn loại đơn vị trong thông tin hệ thống là 'Kevarra' mới được dùng loại "
                                         "báo cáo này!")});
    EXPECT_EQ(header(), before);
    // A consolidated B07- must name its unit.
    click(BudgetWindowProbe::controls(w).cmdAdd);
    moiBaoCao(kB07, QStringLiteral("Quý I"));
    // Emptied after the kind and period are set, so the missing unit name is the only thing left
    // to refuse.
    box(BudgetWindowProbe::controls(w).Txttendonvi, QString());
    EXPECT_EQ(layDuLieu({QStringLiteral("ok")}),
              QStringList{QStringLiteral("Phải điền tên đơn vị cần tổng hợp báo cáo quyết toán !")});
}

// Covers both ways of treating a report of a unit other than the own one: a new report asks first
// and turns into the own unit's on "yes", while an existing report opened for editing is refused
// with a hint.
TEST_F(FillWindow, AnotherUnitsReport)
{
    post(QStringLiteral("10/04/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("300.000"));
    const QString question = QStringLiteral("Nút 'Dữ liệu KT' chỉ dùng để lập báo cáo cho đơn vị đang dùng phần mềm này là '") +
                             kDienLuc + QStringLiteral("'\r\nCó muốn tiếp tục lập báo cáo cho ") + kDienLuc +
                             QStringLiteral(" không?");
    moiBaoCao(kB07, QStringLiteral("Quý II"));
    // Puts another unit's name over the own one; this is what makes the fill ask its question.
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
    const QStringList before = header();
    const QStringList lines = allLines();
    EXPECT_EQ(layDuLieu({QStringLiteral("no")}), QStringList{question});
    EXPECT_EQ(header(), before);
    EXPECT_EQ(allLines(), lines);
    // The same report is asked about again after "no", so refusing has not changed the condition.
    // On "yes" the header no longer holds kHoaBinh but the own unit's data as written by own().
    EXPECT_EQ(layDuLieu({QStringLiteral("yes")}), QStringList{question});
    EXPECT_EQ(header(), (QStringList{kDienLuc, kDienLuc, QStringLiteral("LĐLĐ Hà Nội"), QStringLiteral("Hà Nội"),
                                     QStringLiteral("Ba Đình"), kCoSo, QStringLiteral("Quý II"), kB07}));
    EXPECT_EQ(luoi(QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("StrSoquyettoan")),
              QStringLiteral("300.000"));
    click(BudgetWindowProbe::controls(w).cmdAdd);

    // Edit mode: the F5 message, the grid takes the focus, nothing filled.
    trang(w, QStringLiteral("1"));
    // The edit part depends on this page holding a report of kHoaBinh; with the own unit's report
    // another message would be due.
    ASSERT_EQ(BudgetWindowProbe::controls(w).Data1.text(QStringLiteral("tendonvi")), kHoaBinh);
    click(BudgetWindowProbe::controls(w).cmdsua);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
    // The focus starts outside the grid, so that finding it in the grid afterwards shows that the
    // refusal moved it there.
    BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
    const QStringList editLines = allLines();
    const QStringList editHeader = header();
    EXPECT_EQ(layDuLieu({QStringLiteral("ok")}),
              QStringList{QStringLiteral("Nút 'Dữ liệu KT' chỉ dùng để lập báo cáo cho đơn vị đang dùng phần mềm này là '") +
                          kDienLuc +
                          QStringLiteral("'\r\nĐối với các báo cáo của đơn vị cấp dưới cần đưa con trỏ vào cột quyết "
                                         "toán và gõ phím F5 để cập nhật số liệu kế toán!")});
    // focusWidget gives the child that last received the focus within the window, so the check
    // holds even when the window is not the active one.
    EXPECT_EQ(w->focusWidget(), BudgetWindowProbe::state(w).mLuoiHienHanh);
    EXPECT_EQ(allLines(), editLines);
    EXPECT_EQ(header(), editHeader);
}

// For kB14 the fill sets the unit's names and kind without any message. The posting on item 22
// falls within the year, yet the lines must stay equal to the snapshot taken before the fill.
TEST_F(FillWindow, EstimateKindsTakeOnlyTheIdentity)
{
    post(QStringLiteral("10/04/2015"), QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("300.000"));
    moiBaoCao(kB14, QStringLiteral("Cả năm"));
    const QStringList lines = allLines();
    EXPECT_TRUE(layDuLieu().isEmpty());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txttendonvi->text(), kDienLuc);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kDienLuc);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaidonvi->text(), kCoSo);
    EXPECT_EQ(allLines(), lines);
}

// Follows a settlement from postings to grid, then fills it again over existing figures to test
// the replace question.
TEST_F(FillWindow, SettlementFilledFromThePeriodsPostings)
{
    post(QStringLiteral("10/04/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("300.000"));
    post(QStringLiteral("12/05/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("100.000"), true);
    // Dated in the first quarter, so it must stay out of the second quarter's figure; counted in,
    // it would turn 200.000 into 270.000.
    post(QStringLiteral("15/03/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("70.000"));
    post(QStringLiteral("20/06/2015"), QStringLiteral("24"), QStringLiteral("01"), QStringLiteral("50.000"));
    moiBaoCao(kB07, QStringLiteral("Quý II"));
    EXPECT_TRUE(layDuLieu().isEmpty());
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
    const QString q = QStringLiteral("StrSoquyettoan");
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"31", "02", "200.000"}, {"31", "00", "200.000"}, {"24", "01", "50.000"}, {"24", "00", "50.000"},
        {"II", "A", "200.000"},  {"I", "A", "50.000"},    {"48", "00", "-150.000"}, {"31", "01", ""},
    };
    for (const auto& [item, sub, shown] : expected)
        EXPECT_EQ(luoi(QLatin1String(item), QLatin1String(sub), q), QString::fromUtf8(shown)) << item << "." << sub;
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh->rowCount(), 14);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txttendonvi->text(), kDienLuc);
    // Nothing reaches the finance file before "&Ghi đĩa".
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE masomuc = '31'")), 0);

    // Edit of a report with lines: the replace question; "Không" keeps them.
    const QString replace = QStringLiteral("Các số liệu hiện có của báo cáo này sẽ bị xoá và máy tính sẽ nhập lại các "
                                           "số liệu lấy từ phần kế toán. Có tiếp tục không ?");
    // Sets the mode directly, so the report just filled is treated as one being edited without
    // first being saved and reopened.
    BudgetWindowProbe::setWindowMode(w, WindowMode::Edit);
    // Plants a figure in a line that has no postings. If the second fill only wrote over the lines
    // it has amounts for, this one would survive; the empty 22-00 after "yes" shows that old
    // figures are cleared first.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET soquyettoan = 1000, Strsoquyettoan = '1' WHERE masomuc = '22'"));
    const QStringList lines = allLines();
    EXPECT_EQ(layDuLieu({QStringLiteral("no")}), QStringList{replace});
    EXPECT_EQ(allLines(), lines);
    EXPECT_EQ(layDuLieu({QStringLiteral("yes")}), QStringList{replace});
    EXPECT_EQ(luoi(QStringLiteral("22"), QStringLiteral("00"), q), QString());
    // Still 200.000 and not 400.000: the second fill replaces the first and does not add to it.
    EXPECT_EQ(luoi(QStringLiteral("31"), QStringLiteral("02"), q), QStringLiteral("200.000"));
}

// A grassroots unit's settlement filled on the chart a fresh install ships:
// every line the chart offers for postings counts once, in its own line and
// in the group lines, and the opening line takes the fund's opening (account
// 461, item 26) less what the subordinate units hold (341).
TEST_F(FillWindow, StarterChartSettlementCountsEveryPostedLineOnce)
{
    copyStarterChart(s);
    // Set before the refresh below, which passes the changed run on to the copies kept from it.
    G().gLaCongDoanCoSo = true;
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    G().gTyLeNopKP = QStringLiteral("40");
    G().gTyLeNopDP = QStringLiteral("30");
    auto balance = [this](const char* account, const char* item, const char* debit, const char* credit) {
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", account}, {"MucNSCD", item}, {"Sodudaunamvndno", QString::fromLatin1(debit).toDouble() * 1000},
                {"Sodudaunamvndco", QString::fromLatin1(credit).toDouble() * 1000}});
    };
    // The three opening balances agree with each other: debits of 4.000.000 and 1.000.000 against
    // a credit of 5.000.000.
    balance("1111", "", "4000000", "0");
    balance("461", "26", "0", "5000000");
    balance("341", "", "1000000", "0");
    // Shown amounts, in the period (and one after it, which no line takes).
    const std::tuple<const char*, const char*, const char*> posted[] = {
        {"22", "00", "1.000.000"}, {"23", "00", "200.000"}, {"24", "01", "300.000"}, {"24", "02", "50.000"},
        {"45", "00", "400.000"},   {"25", "00", "600.000"}, {"44", "00", "70.000"},  {"46", "00", "80.000"},
        {"27", "00", "500.000"},   {"29", "00", "150.000"}, {"31", "00", "90.000"},  {"31", "04", "10.000"},
        {"37", "00", "120.000"},   {"40", "00", "30.000"},  {"43", "00", "60.000"},  {"47", "00", "20.000"},
    };
    for (const auto& [item, sub, amount] : posted)
        post(QStringLiteral("15/02/2015"), QLatin1String(item), QLatin1String(sub), QLatin1String(amount));
    post(QStringLiteral("15/04/2015"), QStringLiteral("27"), QStringLiteral("00"), QStringLiteral("9.000"));
    moiBaoCao(kB07, QStringLiteral("Quý I"));
    EXPECT_TRUE(layDuLieu().isEmpty());
    // Hand sums: I-A 22+23+24+45; I-B I-A+25+26+44+46 (26 = 5.000.000 -
    // 1.000.000); II-A 27+29+31+40; II-B II-A+37+43+47; 48 I-B - II-B;
    // 49 = 40% of 22 + 30% of 23.
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"22", "00", "1.000.000"}, {"23", "00", "200.000"},   {"24", "01", "300.000"}, {"24", "02", "50.000"},
        {"24", "00", "350.000"},   {"45", "00", "400.000"},   {"I", "A", "1.950.000"}, {"25", "00", "600.000"},
        {"26", "00", "4.000.000"}, {"44", "00", "70.000"},    {"46", "00", "80.000"},  {"I", "B", "6.700.000"},
        {"27", "00", "500.000"},   {"29", "00", "150.000"},   {"31", "00", "100.000"}, {"31", "04", "10.000"},
        {"40", "00", "30.000"},    {"II", "A", "780.000"},    {"37", "00", "120.000"}, {"43", "00", "60.000"},
        {"47", "00", "20.000"},    {"II", "B", "980.000"},    {"48", "00", "5.720.000"}, {"49", "00", "460.000"},
    };
    for (const auto& [item, sub, shown] : expected)
        EXPECT_EQ(luoi(QLatin1String(item), QLatin1String(sub), QStringLiteral("StrSoquyettoan")), QString::fromUtf8(shown))
            << item << "." << sub;
}

// Every line a unit is offered for its vouchers on the shipped chart, each
// posted once (amounts a power of two apart, so that a sum names its lines),
// in the settlement the unit fills from its accounts: the item's line shows
// what was posted on the item, the receipts add up in I - B and the payments
// in II - B, each once, and the closing line is their difference.
struct OfferedLinesCase {
    // Used as the last part of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    QString title, unitKind;
    // Copied into the run's global flags by the test. They must agree with unitKind, which goes
    // into the database separately.
    bool grassroots, serviceUnit;
};

// GoogleTest finds this overload through the type's namespace; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const OfferedLinesCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because FillWindow already derives from the
// GoogleTest base class; TestWithParam would bring in that base a second time.
class OfferedLinesCount : public FillWindow, public ::testing::WithParamInterface<OfferedLinesCase> {};

TEST_P(OfferedLinesCount, EachOnceInTheSettlement)
{
    const OfferedLinesCase& c = GetParam();
    copyStarterChart(s);
    own(kDienLuc, c.unitKind);
    G().gLaCongDoanCoSo = c.grassroots;
    G().gLaDonViSNCT = c.serviceUnit;
    // The unit changed under the open window: it is handed the run anew.
    RunContext::reloadUnitInfo();
    // Comes after the flags and the unit have been set, and the list of offered lines is queried
    // only after that, so the whole test works on the same run.
    testsupport::refreshKeptFromShared();
    const db::Recordset offered = s.query(referencelists::unionItemsSql());
    // With an empty list the loops below would have nothing to post and nothing to compare.
    ASSERT_GT(offered.recordCount(), 0);
    // Decides on which side a posted line is expected: these items add up in I-B, and whatever is
    // not listed counts as a payment in II-B. An item added to the chart as a receipt has to be
    // added here too.
    const QStringList receipts{"22", "23", "24", "45", "25", "26", "44", "46"};
    QMap<QString, qint64> item;
    qint64 in = 0, out = 0, amount = 1;
    // The amount doubles in the loop header, so a skipped line uses up its power of two as well:
    // with the third line skipped, the first four give 1, 2 and 8. The doubling must stay within
    // 64 bits, which limits the list to 62 lines.
    for (int r = 0; r < offered.recordCount(); ++r, amount *= 2) {
        const QString m = offered.valueAt(r, QStringLiteral("muc")).toString();
        const QString t = offered.valueAt(r, QStringLiteral("tieumuc")).toString();
        // A public-service unit's own income is no union finance: its
        // service report counts it (ServiceUnitsIncomeReportCountsEachOfferedLineOnce).
        if (c.serviceUnit && m == QLatin1String("51"))
            continue;
        post(QStringLiteral("15/02/2015"), m, t, budget::textOfNumber(amount * 1e6));
        (receipts.contains(m) ? in : out) += amount;
        // Gathers the sub-items under their item, since line "00" is expected to show their sum:
        // sub-items posted with 4 and 8 make 12 for the item.
        item[m] += amount;
    }
    moiBaoCao(c.title, QStringLiteral("Quý I"));
    EXPECT_TRUE(layDuLieu().isEmpty());
    // Uses the same scale and formatting as the postings, so expected and shown figures can be
    // compared as text.
    auto shown = [](qint64 v) { return budget::textOfNumber(v * 1e6); };
    for (auto it = item.cbegin(); it != item.cend(); ++it)
        EXPECT_EQ(luoi(it.key(), QStringLiteral("00"), QStringLiteral("StrSoquyettoan")), shown(it.value()))
            << it.key().toStdString();
    EXPECT_EQ(luoi("I", "B", QStringLiteral("StrSoquyettoan")), shown(in));
    EXPECT_EQ(luoi("II", "B", QStringLiteral("StrSoquyettoan")), shown(out));
    EXPECT_EQ(luoi("48", "00", QStringLiteral("StrSoquyettoan")), shown(in - out));
}

// Pairs each unit kind with the report it settles in: the grassroots cases use the B07 forms and
// the others the B08 forms. The two booleans are grassroots and serviceUnit, in that order, and
// the last argument turns the case name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    StarterChart, OfferedLinesCount,
    ::testing::Values(OfferedLinesCase{"Grassroots", kB07, kCoSo, true, false},
                      OfferedLinesCase{"GrassrootsWithMemberBases",
                                       QStringLiteral("B07b-Báo cáo quyết toán của CĐ cơ sở có cơ sở thành viên"), kCoSo,
                                       true, false},
                      OfferedLinesCase{"District", kB08, QStringLiteral("Cơ quan LĐLĐ quận, huyện"), false, false},
                      OfferedLinesCase{"Province", kB08, QStringLiteral("Cơ quan LĐLĐ tỉnh, thành phố"), false, false},
                      OfferedLinesCase{"ServiceUnit", QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN"),
                                       QStringLiteral("Đơn vị trực thuộc"), false, true}),
    [](const ::testing::TestParamInfo<OfferedLinesCase>& i) { return std::string(i.param.name); });

// A public-service unit's income and spending report filled on the shipped
// chart: each line the unit is offered lands once, the opening (26) and the
// period's receipts (the funds from above, 25, and its own income, 51) in the
// two receipt lines, the spending (27 to 37) in the spending line, and the
// difference follows them.
TEST_F(FillWindow, ServiceUnitsIncomeReportCountsEachOfferedLineOnce)
{
    copyStarterChart(s);
    own(kDienLuc, QStringLiteral("Đơn vị trực thuộc"));
    G().gLaDonViSNCT = true;
    const db::Recordset offered = s.query(referencelists::unionItemsSql());
    ASSERT_GT(offered.recordCount(), 0);
    // The three totals share no power of two, so a line counted in the wrong group or counted
    // twice gives a sum that cannot pass for the right one.
    qint64 opening = 0, fromAbove = 0, spent = 0, amount = 1;
    for (int r = 0; r < offered.recordCount(); ++r, amount *= 2) {
        // Item 26 goes to the opening, 25 and 51 to the period's receipts, and whatever else is
        // offered to the spending.
        const QString m = offered.valueAt(r, QStringLiteral("muc")).toString();
        post(QStringLiteral("15/02/2015"), m, offered.valueAt(r, QStringLiteral("tieumuc")).toString(),
             budget::textOfNumber(amount * 1e6));
        (m == QLatin1String("26")                               ? opening
         : m == QLatin1String("25") || m == QLatin1String("51") ? fromAbove
                                                                : spent) += amount;
    }
    // The product is zero as soon as one group is empty, so this one check makes sure that the
    // opening, the receipts and the spending were each really posted.
    ASSERT_GT(opening * fromAbove * spent, 0);
    moiBaoCao(kB09, QStringLiteral("Quý I"));
    EXPECT_TRUE(layDuLieu().isEmpty());
    auto shown = [](qint64 v) { return budget::textOfNumber(v * 1e6); };
    const std::pair<const char*, qint64> lines[] = {
        {"01-01", opening}, {"01-02", fromAbove}, {"01-00", opening + fromAbove}, {"02-00", spent},
        {"03-00", opening + fromAbove - spent}};
    for (const auto& [code, v] : lines) {
        const QStringList c = QString::fromLatin1(code).split(u'-');
        EXPECT_EQ(luoi(c[0], c[1], QStringLiteral("StrSoquyettoan")), shown(v)) << code;
    }
}

// After the fill the settlement grid's hidden column 7 holds the cumulative
// before the period: a filled line typed again counts its period's figure
// once, as the fill did, and the group lines follow it.
TEST_F(FillWindow, FilledLineTypedAgainCountsItsPeriodOnce)
{
    // Item 27 has no sub-item line in the layout: its line takes typing.
    post(QStringLiteral("10/02/2015"), QStringLiteral("27"), QStringLiteral("01"), QStringLiteral("600.000"));
    moiBaoCao(kB07, QStringLiteral("Quý I"));
    EXPECT_TRUE(layDuLieu().isEmpty());
    EXPECT_EQ(luoi(QStringLiteral("27"), QStringLiteral("00"), QStringLiteral("StrSoluyke")), QStringLiteral("600.000"));
    // Nothing was posted before the quarter, so the earlier cumulative is empty. Retyping the line
    // then gives 0 + 800.000; had the fill left its own 600.000 here, the cumulative would become
    // 1.400.000.
    EXPECT_EQ(luoi(QStringLiteral("27"), QStringLiteral("00"), QStringLiteral("strsoquyettoancqtn")), QString());
    {
        // Holds no answers, so a dialog raised while typing or storing the figure shows up in
        // texts and fails the test.
        KeyAnswers k;
        den(QStringLiteral("27"));
        o(4, QStringLiteral("800000"));
        EXPECT_EQ(cot(5), QStringLiteral("800.000"));
        ghi();
        EXPECT_TRUE(k.texts.isEmpty()) << k.texts.join(u'\n').toStdString();
    }
    // Item 27 is the only one with a posting, so II-A and II-B must show the same 800.000; a group
    // line not recalculated would still show 600.000.
    for (const char* item : {"27-00", "II-A", "II-B"}) {
        const QStringList c = QString::fromLatin1(item).split(u'-');
        EXPECT_EQ(dong(c[0], c[1], QStringLiteral("Soluyke")), QStringLiteral("800.000")) << item;
    }
}

TEST_F(FillWindow, AutonomyAndAssetReports)
{
    post(QStringLiteral("10/02/2015"), QStringLiteral("29"), QStringLiteral("011"), QStringLiteral("300.000"));
    b06(kDienLuc, QStringLiteral("Cả năm"), {{"29", "00", 600000, 500000}});
    moiBaoCao(kB05, QStringLiteral("Cả năm"));
    EXPECT_TRUE(layDuLieu().isEmpty());
    ASSERT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridkhoanchi);
    EXPECT_EQ((QStringList{luoi("29", "00", QStringLiteral("StrSodutoan")), luoi("29", "00", QStringLiteral("StrSoquyettoancqtn")),
                           luoi("29", "00", QStringLiteral("StrSoquyettoan")), luoi("29", "00", QStringLiteral("StrSoluyke"))}),
              (QStringList{"600.000", "500.000", "300.000", "200.000"}));
    click(BudgetWindowProbe::controls(w).cmdAdd);

    asset(QStringLiteral("106"), {{"2015", 1, 30000000, 0, 0}});
    moiBaoCao(filltest::kB20, QStringLiteral("Cả năm"));
    // Overwrites the picked period with a quarter, to show that the fill puts the asset report
    // back to the whole year.
    box(BudgetWindowProbe::controls(w).Txtkybaocao, QStringLiteral("Quý I"));
    BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
    EXPECT_TRUE(layDuLieu().isEmpty());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Cả năm"));
    ASSERT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridTSCDdoc);
    EXPECT_EQ(luoi("104", QStringLiteral("cái"), QStringLiteral("strsoquyettoancoso")), QStringLiteral("30.000.000"));
    EXPECT_EQ(luoi("104", QStringLiteral("cái"), QStringLiteral("StrSoquyettoancqtn")), QStringLiteral("30.000.000"));
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh->textAt(0, BudgetWindowProbe::state(w).mLuoiHienHanh->columnOf(QStringLiteral("masomuc"))), QStringLiteral("1"));
}

// The autonomy report on the chart a fresh install ships: line 29 is the
// lump-sum part (29-01) and the rest (29-02). Postings on 29 and on 29-01
// fill the three lines, each against its decision; a part typed afterwards
// adds up into line 29 with the other, which keeps its figure.
TEST_F(FillWindow, AutonomyReportOnTheStarterChartFillsBothPartsOfItsAdministrationSpending)
{
    budgettest::copyStarterChart(s);
    post(QStringLiteral("10/02/2015"), QStringLiteral("29"), QStringLiteral("00"), QStringLiteral("3.000.000"));
    post(QStringLiteral("11/03/2015"), QStringLiteral("29"), QStringLiteral("01"), QStringLiteral("5.150.000"));
    b06(kDienLuc, QStringLiteral("Cả năm"),
        {{"29", "00", 30000000, 25000000}, {"29", "01", 20000000, 20000000}, {"29", "02", 10000000, 5000000}});
    moiBaoCao(kB05, QStringLiteral("Cả năm"));
    EXPECT_TRUE(layDuLieu().isEmpty());
    ASSERT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridkhoanchi);
    // estimate / decision / settled / difference
    auto line = [&](const char* item, const char* sub) {
        QStringList c;
        for (const char* f : {"StrSodutoan", "StrSoquyettoancqtn", "StrSoquyettoan", "StrSoluyke"})
            c << luoi(QLatin1String(item), QLatin1String(sub), QLatin1String(f));
        return c.join(u'/');
    };
    // The difference is decision less settled in each of the three lines: 25.000.000 - 8.150.000 =
    // 16.850.000, 20.000.000 - 5.150.000 = 14.850.000 and 5.000.000 - 3.000.000 = 2.000.000.
    const struct {
        const char *item, *sub, *shown;
    } filled[] = {
        {"29", "00", "30.000.000/25.000.000/8.150.000/16.850.000"},
        {"29", "01", "20.000.000/20.000.000/5.150.000/14.850.000"},
        {"29", "02", "10.000.000/5.000.000/3.000.000/2.000.000"},
    };
    for (const auto& f : filled)
        EXPECT_EQ(line(f.item, f.sub), QLatin1String(f.shown)) << f.item << "-" << f.sub;
    // The rest typed again: line 29 is the two parts.
    den(QStringLiteral("29"), QStringLiteral("02"));
    // The column is looked up by field name in g, which the luoi calls above have left on the grid
    // on show.
    o(g->columnOf(QStringLiteral("StrSoquyettoan")), QStringLiteral("4000000"));
    ghi();
    EXPECT_EQ(dong(QStringLiteral("29"), QStringLiteral("02"), QStringLiteral("Soquyettoan")), QStringLiteral("4.000.000"));
    // The new rest and the untouched lump-sum part: 4.000.000 + 5.150.000 = 9.150.000.
    EXPECT_EQ(dong(QStringLiteral("29"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("9.150.000"));
    EXPECT_EQ(dong(QStringLiteral("29"), QStringLiteral("01"), QStringLiteral("Soquyettoan")), QStringLiteral("5.150.000"));
    // Line 29 typed itself keeps what was typed, beside its parts.
    den(QStringLiteral("29"), QStringLiteral("00"));
    // Deliberately different from the 9.150.000 its parts add up to, so a recalculation from the
    // parts would show at once.
    o(g->columnOf(QStringLiteral("StrSoquyettoan")), QStringLiteral("12000000"));
    ghi();
    EXPECT_EQ(dong(QStringLiteral("29"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("12.000.000"));
    EXPECT_EQ(dong(QStringLiteral("29"), QStringLiteral("01"), QStringLiteral("Soquyettoan")), QStringLiteral("5.150.000"));
    click(BudgetWindowProbe::controls(w).cmdAdd);
}

// Breaks the fill on the database side and checks that it ends with its own error message and
// leaves the lines as they were.
TEST_F(FillWindow, FailedSummaryLeavesTheLinesAndSaysSo)
{
    post(QStringLiteral("10/04/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("300.000"));
    moiBaoCao(kB07, QStringLiteral("Quý II"));
    // Dropped only after the report has been started, so that the failure falls within the fill.
    // The summary table no longer has a column for the period's amounts.
    exec(QStringLiteral("ALTER TABLE work.tonghoptaikhoan DROP COLUMN sophatsinhvndno"));
    const QStringList lines = allLines();
    // Two answers, because two dialogs are expected and layDuLieu fails on an unused one. Only the
    // last text is compared below; the first is left unchecked.
    const QStringList shown = layDuLieu({QStringLiteral("ok"), QStringLiteral("ok")});
    // Must be fatal: last() may not be called on an empty list.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("Gặp lỗi khi đang lấy số liệu kế toán vào báo cáo!"));
    EXPECT_EQ(allLines(), lines);
    EXPECT_EQ(luoi(QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("StrSoquyettoan")), QString());
}

} // namespace
