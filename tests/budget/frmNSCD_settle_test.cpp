// The save of a settlement in the report window against the accounts: the
// cross-checks with the postings and their question, and the closing voucher
// of the own unit's year or half-year settlement, written with the report.
// Year 2015, unit "Công đoàn cơ sở Hoà Bình": item 43 10.000.000 on 05/02,
// 1.000.000 reducing on 15/03, 500.000 on 01/04; item 44 2.000.000 on 20/03.
#include "budget/budgetentry_fixture.h"
#include "support/runcontexts.h"

#include "budget/budgetsave.h"
#include "vouchers/voucherwriter.h"
#include "vouchers/voucherwriter_fixture.h"
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

// Posts known transfers, opens the report window on them and checks how a save weighs a settlement
// against those postings. Taking the unit in a new report fills items 25 and 37 from the postings;
// a test then overtypes a figure to make the two disagree. The question lands in rec, where yes
// returns to the entry and no saves it as it stands. Closing builds on this class: it makes Hoà
// Bình the own unit, empties the vouchers and follows the closing voucher a saved settlement
// produces. Figures are stored at a thousand times the typed value.
class Settle : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only; without this test the
        // rows below would be written on top of a failed set-up.
        if (HasFatalFailure())
            return;
        // Lines the checks and the closing voucher read.
        for (auto [muc, sub, text, q, thq] :
             {std::tuple{"37", "00", "Kinh phí nộp cấp trên", 14, 19}, std::tuple{"25", "02", "Cấp cho đơn vị khác", 0, 15},
              std::tuple{"37", "02", "Nộp cấp trên - đơn vị khác", 0, 20}, std::tuple{"43", "00", "Cấp dưới", 0, 21},
              std::tuple{"44", "00", "Nộp lên", 0, 22}})
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", muc}, {"tieumuc", sub}, {"ploaibc", "1"}, {"chitieu", QString::fromUtf8(text)},
                    {"quyettoan", q}, {"THquyettoan", thq}});
        // The fixture's B07- of Hoà Bình for Quý I is not there: this one is made.
        exec(QStringLiteral("DELETE FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {idHoaBinh});
        exec(QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE id = ?"), {idHoaBinh});
        // In the first quarter item 43 nets 10.000.000 - 1.000.000 = 9.000.000 and item 44 gives
        // 2.000.000. 01/04 is the first day of Quý II, so a period taken one day too long would
        // show 9.500.000.
        post(QStringLiteral("05/02/2015"), QStringLiteral("43"), QStringLiteral("10.000.000"));
        post(QStringLiteral("15/03/2015"), QStringLiteral("43"), QStringLiteral("1.000.000"), true);
        post(QStringLiteral("01/04/2015"), QStringLiteral("43"), QStringLiteral("500.000"));
        post(QStringLiteral("20/03/2015"), QStringLiteral("44"), QStringLiteral("2.000.000"));
        // The window opens last, when the items and the postings are both in place.
        ASSERT_TRUE(mo());
    }
    // Saves a receipt for Hoà Bình through the program's own voucher writer instead of inserting
    // rows by hand. With reduce, IDNSCD is 1 and the amount counts against the item instead of for
    // it.
    void post(const QString& date, const QString& item, const QString& amount, bool reduce = false)
    {
        // Raised before use, so the vouchers are numbered PT 1, PT 2 and so on, no two alike.
        ++n_;
        const vouchers::SaveResult r = vouchers::saveVoucher(
            ctx(), vouchertest::makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT %1").arg(n_), date,
                                            {vouchertest::line(QStringLiteral("1111"), QStringLiteral("4612"), amount,
                                                               QStringLiteral("Nhận"),
                                                               {{QStringLiteral("MucNSCD"), item},
                                                                {QStringLiteral("Tenphongbanco"), kHoaBinh},
                                                                {QStringLiteral("IDNSCD"), reduce ? 1 : 0}})}));
        // In a helper this ASSERT ends post alone: the calls that follow in SetUp still run, and
        // googletest then leaves out the test body because SetUp has failed.
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    // A new report of Hoà Bình: kind, period, then the unit (the prefill runs).
    void moiBaoCao(const QString& title, const QString& period, const QString& kind = QStringLiteral("Cơ sở HCSN"),
                   const QString& abbreviation = QStringLiteral("HB"))
    {
        // The order matters: the prefill runs when the unit is taken and works for the kind and
        // period already in the header. HB becomes the unit's full name once the focus moves on.
        // The unit's kind is written last, so that the value asked for stands whatever taking the
        // unit has put there.
        moi(title);
        chon(BudgetWindowProbe::controls(w).Combotenkybaocao, period);
        box(BudgetWindowProbe::controls(w).Mtxttendonvi, abbreviation);
        BudgetWindowProbe::controls(w).TxttencaptrenTT->setFocus(); // leaving the box takes the unit
        box(BudgetWindowProbe::controls(w).Txtloaidonvi, kind);
    }
    // Counts the reports of the input book only; those of the consolidated book are in
    // TonghopbaocaoNSCD, which the test that needs them adds by itself.
    qlonglong reports() { return number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")); }
    int n_ = 0;
};

// A message is put together as "(căn trái)", the notes and this question. Each note opens with its
// own line break, so notes can simply be added one after another, and an empty line sets off the
// first.
const QString kQuestion = QStringLiteral("\r\n\r\n        Có muốn kiểm tra sửa lại không ?");
const QString kNote25 = QStringLiteral("\r\n- Chưa nhập đúng số kinh phí cấp trên cấp trong phần kế toán.");
const QString kNote37 = QStringLiteral("\r\n- Chưa nhập đúng số kinh phí đã nộp cấp trên trong phần kế toán.");

TEST_F(Settle, SettlementShowingThePostingsIsSavedWithoutQuestion)
{
    moiBaoCao(kB07, QStringLiteral("Quý I"));
    // The unit's choice filled items 25 and 37 from the postings.
    EXPECT_EQ(dong(QStringLiteral("25"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("9.000.000"));
    EXPECT_EQ(dong(QStringLiteral("37"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("2.000.000"));
    const qlonglong before = reports();
    // No answer is queued, because agreement must be silent: both items hold exactly what the
    // postings of the quarter add up to.
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(reports(), before + 1);
}

TEST_F(Settle, WrongTransfersAskAndYesGoesBack)
{
    moiBaoCao(kB07, QStringLiteral("Quý I"));
    den(QStringLiteral("25"));
    // 10.000.000 is the grant of 05/02 without the reduction of 15/03. It must be found wrong, so
    // the check has to compare with the net 9.000.000.
    o(4, QStringLiteral("10000000"));
    const qlonglong before = reports();
    rec.texts.clear(); // the cell's reminder to take the figure by F5
    // rec.kinds runs beside rec.texts, so both are emptied to make index 0 the question in each.
    rec.kinds.clear();
    rec.answers = {QStringLiteral("yes")};
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_EQ(rec.texts[0], QStringLiteral("(căn trái)\r\n") + kNote25 + kQuestion);
    EXPECT_EQ(rec.kinds[0], NoticeKind::YesNo);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
    EXPECT_EQ(reports(), before);
    // Going back keeps the typed figure; the posted one is not put in its place.
    EXPECT_EQ(dong(QStringLiteral("25"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("10.000.000"));

    // Both wrong: two notes, item 25 first; "no" saves the report as it is.
    den(QStringLiteral("37"));
    o(4, QStringLiteral("1"));
    // The list is cut back to the first question, which drops what typing into item 37 may have
    // added. Index 1 is then the question of the second save.
    rec.texts = QStringList{rec.texts.first()};
    rec.answers = {QStringLiteral("no")};
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(rec.texts.size(), 2) << rec.texts.join(u'|').toStdString();
    EXPECT_EQ(rec.texts[1], QStringLiteral("(căn trái)\r\n") + kNote25 + kNote37 + kQuestion);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(reports(), before + 1);
    // With "no" the typed figure is what gets stored: 10000000 times a thousand is 10000000000,
    // not the posted nine million. That is past the 32-bit range, so it has to be read as a 64-bit
    // number.
    EXPECT_EQ(number(QStringLiteral("SELECT Soquyettoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = '25'"),
                     {BudgetWindowProbe::currentId(w)}),
              10000000000LL);
}

TEST_F(Settle, ChecksAreSkippedWhileTheBuilderDrivesTheSave)
{
    moiBaoCao(kB07, QStringLiteral("Quý I"));
    den(QStringLiteral("25"));
    // 1 against 9.000.000 posted would raise the question of the test above, so the silence below
    // can be put down to the flag alone.
    o(4, QStringLiteral("1"));
    rec.texts.clear();
    // The flag is -1 for this one click and goes back to 0 right after it, before anything is
    // checked.
    BudgetWindowProbe::setNoQuestions(w, -1);
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    BudgetWindowProbe::setNoQuestions(w, 0);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
}

TEST_F(Settle, AnotherUnitsConsolidatedSettlementAgreesWithItself)
{
    moiBaoCao(kB08, QStringLiteral("Quý I"), QStringLiteral("Cơ quan LĐLĐ quận Ba Đình"));
    // Items 43 and 25.02 agree at 300 and raise nothing; 44 and 37.02 differ, 90 against 100, and
    // give the single note. The figures are far from the posted 9.000.000 and 2.000.000, yet no
    // note says so: the report is held against itself and not against the accounts.
    for (auto [item, sub, figure] : {std::tuple{"43", "00", "300"}, std::tuple{"25", "02", "300"},
                                     std::tuple{"44", "00", "90"}, std::tuple{"37", "02", "100"}}) {
        den(QLatin1String(item), QLatin1String(sub));
        o(4, QLatin1String(figure));
    }
    rec.answers = {QStringLiteral("yes")};
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_EQ(rec.texts[0], QStringLiteral("(căn trái)\r\n\r\n- Mục 44 không khớp với mục 37.02 !") + kQuestion);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
}

// An S84 summary book of the consolidated book: the own unit's row must hold
// item 49; other units' rows and a cell never typed raise nothing.
TEST_F(Settle, SummaryBookAsksForItem49OfTheOwnUnitsRow)
{
    // The note names the unit as kMinh writes it. The same text is expected where the row has the
    // name in capitals, so the name in the message is not copied from the row.
    const QString note =
        QStringLiteral("(căn trái)\r\nChưa nhập số KP phải nộp cấp trên trực tiếp của ") + kMinh + u'.' + kQuestion;
    struct Case {
        const char* what;
        QString unit;  // the row that may be the own unit's
        QVariant f49;  // its item 49 text
        bool asks;
    };
    // An empty string and QVariant() are two different cases: the first stands for a cell that was
    // emptied and asks, the second is bound as NULL, a cell without any entry, and stays quiet.
    // The row in capitals shows that the own unit is found without regard to case.
    const Case cases[] = {
        {"own row, item 49 emptied", kMinh, QStringLiteral(""), true},
        {"own row in capitals", kMinh.toUpper(), QStringLiteral(""), true},
        {"own row, item 49 given", kMinh, QStringLiteral("1.500"), false},
        {"own row, item 49 never typed", kMinh, QVariant(), false},
        {"no own row", kAnPhu, QStringLiteral(""), false},
    };
    // The book is switched once, ahead of the loop, and all the cases then work in the
    // consolidated book.
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that asks ends in mode nap, because its answer is yes. That entry has to be given
        // up before the next case can start a new one.
        if (modeWord(w->windowMode()) != QLatin1String("xem"))
            click(BudgetWindowProbe::controls(w).cmdAdd); // gives the report up
        moi(kS84);
        ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD);
        box(BudgetWindowProbe::controls(w).Mtxttendonvi, kMinh);
        // The rows of this grid are in a work table whose name the window holds, so the name is
        // read after moi has set the window up for this kind.
        const QString rows = QStringLiteral("work.") + BudgetWindowProbe::state(w).mBangNgangTam;
        exec(QStringLiteral("DELETE FROM %1").arg(rows));
        // A subordinate's row with item 49 empty comes first.
        exec(QStringLiteral("INSERT INTO %1 (stt, tendonvi, tendonviBC, strf49) VALUES (1, '01', ?, '')").arg(rows),
             {kHoaBinh});
        // This second row is all that varies. The subordinate's row before it has item 49 empty in
        // each case, so a check that looked at the first row, or at all rows, would ask in the
        // quiet cases too.
        exec(QStringLiteral("INSERT INTO %1 (stt, tendonvi, tendonviBC, strf49) VALUES (2, '02', ?, ?)").arg(rows),
             {c.unit, c.f49});
        // The rows were replaced by SQL, so the data behind the grid has to be read again before
        // the save judges them.
        BudgetWindowProbe::state(w).mDuLieuHienHanh->reread();
        rec.texts.clear();
        // "yes" is queued in the quiet cases too: were the question raised there, the window would
        // go back to the entry and the check for xem would fail.
        rec.answers = {QStringLiteral("yes")};
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        if (c.asks) {
            EXPECT_EQ(rec.texts, QStringList{note});
            EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
        } else {
            EXPECT_FALSE(rec.texts.contains(note)) << rec.texts.join(u'|').toStdString();
            EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'|').toStdString();
        }
    }
}

// The prefill of the window: the header it needs, and the key that keeps the
// kind and period lists from running it again for the unit, kind and period
// of the last run, while F5 runs it whatever the last run was.
TEST_F(Settle, PrefillRunsOnceForAHeaderByTheListsAndAgainByF5)
{
    // F5 works on the current cell, so the helper first goes to the figure column of item 25 and
    // gives the grid the focus. Earlier messages are dropped, which leaves only those F5 itself
    // raises.
    auto f5 = [&] {
        den(QStringLiteral("25"));
        g->setFocus();
        g->setCol(4);
        rec.texts.clear();
        key(Qt::Key_F5);
    };
    auto muc25 = [&] { return dong(QStringLiteral("25"), QStringLiteral("00"), QStringLiteral("Soquyettoan")); };
    // Hoà Bình's second quarter, stored: its grant of 01/04.
    moiBaoCao(kB07, QStringLiteral("Quý II"));
    ASSERT_EQ(muc25(), QStringLiteral("500.000"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'|').toStdString();

    // A new first quarter: without a unit F5 names what is missing.
    moi(kB07);
    // Entered step by step and not by moiBaoCao, which would take a unit: the first F5 has to meet
    // a header without one.
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý I"));
    f5();
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Cần nhập tên đơn vị.")});
    EXPECT_EQ(muc25(), QString());
    // The unit taken, it runs.
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("HB"));
    BudgetWindowProbe::controls(w).TxttencaptrenTT->setFocus();
    EXPECT_EQ(muc25(), QStringLiteral("9.000.000"));

    // Given up; the stored second quarter edited and moved to the first by
    // the period list: the same unit, kind and period as the last run, so
    // the list does not run it.
    click(BudgetWindowProbe::controls(w).cmdAdd);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    ASSERT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Quý II"));
    click(BudgetWindowProbe::controls(w).cmdsua);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý I"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Quý I"));
    EXPECT_EQ(muc25(), QStringLiteral("500.000"));
    // F5 does.
    f5();
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    EXPECT_EQ(muc25(), QStringLiteral("9.000.000"));
    EXPECT_EQ(dong(QStringLiteral("37"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("2.000.000"));
}

// The own grassroots unit's year settlement and its closing voucher.
class Closing : public Settle {
protected:
    void SetUp() override
    {
        Settle::SetUp();
        if (HasFatalFailure())
            return;
        // Makes Hoà Bình the own unit, the one whose settlement gets a closing voucher, under the
        // same kind of unit that moiBaoCao writes into the header by default.
        exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = ?, Loaidonvi = ?"),
             {kHoaBinh, QStringLiteral("Cơ sở HCSN")});
        // No transfers of its own to check against.
        for (const char* t : {"chitietct", "tonghopchitietct", "chungtu"})
            exec(QStringLiteral("DELETE FROM finance.%1").arg(QLatin1String(t)));
        // KC 1 to KC 3 make KC 4 the next number for the voucher under test. Their text lacks the
        // "(k/c" mark, so tagged does not list them. Both date columns hold the same day, as
        // 31/01/2015 and as 20150131.
        for (int n = 1; n <= 3; ++n)
            insert(db::schema::Finance, QStringLiteral("chungtu"),
                   {{"loaict", QStringLiteral("Chứng từ kết chuyển")}, {"soct", n}, {"sohieuct", QStringLiteral("KC %1").arg(n)},
                    {"ngayct", "31/01/2015"}, {"ngayctchuan", "20150131"}, {"noidunggiaodich", "Kết chuyển tháng"}});
    }
    // The report's expenditure (line 30, hence II-A) and due amount (37-00).
    void soLieu(const QString& chi, const QString& nop)
    {
        // ghi follows each figure, so that the first is entered before den moves on to the other
        // line.
        den(QStringLiteral("30"));
        o(4, chi);
        ghi();
        den(QStringLiteral("37"));
        o(4, nop);
        ghi();
    }
    // Lists the vouchers whose text begins with tag. In '%1%' the first per cent sign belongs to
    // the placeholder of arg, so "(k/cB07-CN)" gives the pattern '(k/cB07-CN)%'. Without a match
    // the list is empty.
    QStringList tagged(const QString& tag)
    {
        return rows(QStringLiteral("SELECT sohieuct || '|' || ngayct || '|' || ngayctchuan || '|' || noidunggiaodich || '|' "
                                   "|| Strtsovnd FROM finance.chungtu WHERE noidunggiaodich LIKE '%1%' ORDER BY id")
                        .arg(tag));
    }
    // Lists the lines of the vouchers whose text begins with tag, from either chitietct or its
    // summary tonghopchitietct, as both link to the voucher by idct. Descending matkco puts the
    // expenditure line, 661, ahead of the due amount, 353.
    QStringList lines(const QString& table, const QString& tag)
    {
        return rows(QStringLiteral("SELECT l.matkno || '/' || l.matkco || ' ' || l.sotienvnd || ' ' || l.IDnganhangno FROM "
                                   "finance.%1 l JOIN finance.chungtu c ON c.id = l.idct WHERE c.noidunggiaodich LIKE '%2%' "
                                   "ORDER BY l.matkco DESC")
                        .arg(table, tag));
    }
};

// Kept as a constant because it is used both ways: expected after a save that makes a voucher, and
// required to be absent after one that makes none.
const QString kDaLap = QStringLiteral("Phần mềm đã tự động lập chứng từ kết chuyển số chi và nộp cấp trên cho báo cáo này.");

TEST_F(Closing, YearSettlementPostsItsClosingVoucherReplacedAtEachSave)
{
    moiBaoCao(kB07, QStringLiteral("Cả năm"));
    soLieu(QStringLiteral("6300000"), QStringLiteral("1200000"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();
    EXPECT_EQ(rec.last(), kDaLap);
    const QString tag = QStringLiteral("(k/cB07-CN)");
    // The total 7.500.000 is 6.300.000 of expenditure and 1.200.000 due. The number follows KC 3,
    // and the date is the last day of the settled year.
    EXPECT_EQ(tagged(tag), QStringList{QStringLiteral("KC 4|31/12/2015|20151231|(k/cB07-CN) Kết chuyển chi và nộp cấp "
                                                      "trên của đơn vị năm 2015|7.500.000")});
    const QStringList both{QStringLiteral("461/661 6300000000.0 9999"), QStringLiteral("461/353 1200000000.0 9999")};
    // Each part has its own line, 461/661 for the expenditure and 461/353 for the due amount,
    // stored at a thousand times the typed figure. The summary table must hold the same two rows.
    EXPECT_EQ(lines(QStringLiteral("chitietct"), tag), both);
    EXPECT_EQ(lines(QStringLiteral("tonghopchitietct"), tag), both);
    EXPECT_EQ(rows(QStringLiteral("SELECT diengiai FROM finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct "
                                  "WHERE c.sohieuct = 'KC 4' ORDER BY l.chitietctid")),
              (QStringList{QStringLiteral("Kết chuyển chi của đơn vị năm 2015"),
                           QStringLiteral("Kết chuyển số nộp cấp trên của đơn vị năm 2015")}));

    // The steps edit one and the same report and build on each other. 6.000.000 + 1.200.000 gives
    // 7.200.000 in two lines; with nothing due, 6.000.000 in one. The last step has no expenditure
    // and writes no voucher, so it expects the total and the single line of the step before it,
    // although 1.200.000 is due.
    struct Step {
        const char *chi, *nop;
        QStringList vouchers;
        int lines;
    } steps[] = {
        // Saved again: the one voucher replaced, its number again.
        {"6000000", "1200000", {QStringLiteral("KC 4|31/12/2015|20151231|(k/cB07-CN) Kết chuyển chi và nộp cấp trên của "
                                               "đơn vị năm 2015|7.200.000")}, 2},
        // Nothing due: the expenditure line and its summary row alone.
        {"6000000", "0", {QStringLiteral("KC 4|31/12/2015|20151231|(k/cB07-CN) Kết chuyển chi và nộp cấp trên của "
                                         "đơn vị năm 2015|6.000.000")}, 1},
        // No expenditure: the voucher of the last save stays as it was.
        {"0", "1200000", {QStringLiteral("KC 4|31/12/2015|20151231|(k/cB07-CN) Kết chuyển chi và nộp cấp trên của "
                                         "đơn vị năm 2015|6.000.000")}, 1},
    };
    for (const Step& st : steps) {
        click(BudgetWindowProbe::controls(w).cmdsua);
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
        soLieu(QLatin1String(st.chi), QLatin1String(st.nop));
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();
        EXPECT_EQ(tagged(tag), st.vouchers) << st.chi << " " << st.nop;
        // The lines are counted as well as the vouchers: lines left over from a replaced voucher
        // would otherwise go unseen under a single correct heading.
        EXPECT_EQ(lines(QStringLiteral("chitietct"), tag).size(), st.lines) << st.chi << " " << st.nop;
        EXPECT_EQ(lines(QStringLiteral("tonghopchitietct"), tag).size(), st.lines) << st.chi << " " << st.nop;
    }
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu")), 4); // KC 1-3 and the year's
}

TEST_F(Closing, OnlyTheOwnYearOrHalfYearSettlementOfTheInputBookAfter2011MakesOne)
{
    struct Case {
        const char* what;
        QString year, period, unit; // unit: its abbreviation; empty for the consolidated book
    };
    const Case cases[] = {
        {"2011", QStringLiteral("2011"), QStringLiteral("Cả năm"), QStringLiteral("HB")},
        {"a quarter", QStringLiteral("2015"), QStringLiteral("Quý I"), QStringLiteral("HB")},
        {"the last quarter", QStringLiteral("2015"), QStringLiteral("Quý IV"), QStringLiteral("HB")},
        {"another unit", QStringLiteral("2015"), QStringLiteral("Cả năm"), QStringLiteral("AP")},
        {"the consolidated book", QStringLiteral("2015"), QStringLiteral("Cả năm"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G().gNamLamViec = c.year;
        testsupport::refreshKeptFromShared(); // as the command that changes the run
        rec.texts.clear();
        if (modeWord(w->windowMode()) != QLatin1String("xem"))
            click(BudgetWindowProbe::controls(w).cmdAdd); // gives up what a failed case left
        if (c.unit.isEmpty()) {
            // Nothing in the loop switches back to the input book, so this case has to remain the
            // last one in the table.
            click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
            moi(kB08);
            chon(BudgetWindowProbe::controls(w).Combotenkybaocao, c.period);
            box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
            box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ quan LĐLĐ quận, huyện"));
            // The class name is needed: the two-figure soLieu of Closing hides the base function
            // of the same name, which writes a figure to a given item, sub-item and column.
            EntryFixture::soLieu(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("Soquyettoan"),
                                 QStringLiteral("6.300.000"));
            EntryFixture::soLieu(QStringLiteral("37"), QStringLiteral("00"), QStringLiteral("Soquyettoan"),
                                 QStringLiteral("1.200.000"));
        } else {
            moiBaoCao(kB07, c.period, QStringLiteral("Cơ sở HCSN"), c.unit);
            soLieu(QStringLiteral("6300000"), QStringLiteral("1200000"));
        }
        // The reports of both books are added up, so the same check of one more report serves
        // every case, whichever table the save writes to.
        const qlonglong before = reports() + number(QStringLiteral("SELECT count(*) FROM finance.TonghopbaocaoNSCD"));
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        // The case's year has to hold from the new entry through the save. It is set back at once,
        // before the checks.
        G().gNamLamViec = QStringLiteral("2015");
        testsupport::refreshKeptFromShared(); // as the command that changes the run
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'|').toStdString();
        EXPECT_EQ(reports() + number(QStringLiteral("SELECT count(*) FROM finance.TonghopbaocaoNSCD")), before + 1);
        if (!c.unit.isEmpty()) { // a report that would have made one
            // Rules out the wrong reason: without expenditure in II-A no voucher would be made
            // anyway. With 6.300.000 there, stored as 6300000000, it must be the year, the period
            // or the unit that prevents it.
            EXPECT_EQ(number(QStringLiteral("SELECT soquyettoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = "
                                            "'II' AND masotieumuc = 'A'"),
                             {BudgetWindowProbe::currentId(w)}),
                      6300000000LL);
        }
        EXPECT_FALSE(rec.texts.contains(kDaLap));
        EXPECT_TRUE(tagged(QStringLiteral("(k/c")).isEmpty());
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu")), 3); // KC 1-3
    }
}

TEST_F(Closing, HalfYearOverTheYearsVoucherIsRefusedAndTheReportSaved)
{
    moiBaoCao(kB07, QStringLiteral("Cả năm"));
    soLieu(QStringLiteral("6300000"), QStringLiteral("1200000"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    // The year's voucher must exist, or the half-year settlement would have nothing to clash with;
    // so the test stops here if it was not made.
    ASSERT_EQ(rec.last(), kDaLap);
    moiBaoCao(kB07, QStringLiteral("6 tháng đầu năm"));
    soLieu(QStringLiteral("3000000"), QStringLiteral("500000"));
    // Read after the year's report is stored, so that the one more counted below is the half-year
    // report. The refusal concerns its voucher and not the report itself.
    const qlonglong before = reports();
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    EXPECT_EQ(rec.last(), QStringLiteral("Đã có chứng từ kết chuyển chi và nộp cấp trên cho kỳ báo cáo cả năm.\r\n\r\n"
                                         "Phần mềm sẽ không tự động tạo chứng từ kết chuyển chi và nộp cấp trên cho báo cáo "
                                         "này. \r\nNếu muốn phần mềm tự động tạo chứng từ kết chuyển cho báo cáo này cần "
                                         "phải xoá các chứng từ kết chuyển đã có."));
    EXPECT_EQ(reports(), before + 1);
    // The tag is left open after the 6. As tagged matches the beginning of the text, a half-year
    // voucher is caught whatever follows.
    EXPECT_TRUE(tagged(QStringLiteral("(k/cB07-6")).isEmpty());
    EXPECT_EQ(tagged(QStringLiteral("(k/cB07-CN)")).size(), 1);
}

TEST_F(Closing, LockedPeriodSavesTheReportAndMakesNoVoucher)
{
    // The lock date is the very day the year's closing voucher would bear, so a lock has to cover
    // its own date as well. It is set before the entry is begun.
    G().gNgayKhoaSo = QStringLiteral("31/12/2015");
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    moiBaoCao(kB07, QStringLiteral("Cả năm"));
    soLieu(QStringLiteral("6300000"), QStringLiteral("1200000"));
    const qlonglong before = reports();
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    EXPECT_EQ(rec.last(), QStringLiteral("Sổ kế toán đã khoá, không tạo chứng từ kết chuyển cho báo cáo này!"));
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    // The lock holds back the voucher alone: the report is stored and shown in view mode like one
    // saved in an open period.
    EXPECT_EQ(reports(), before + 1);
    EXPECT_TRUE(tagged(QStringLiteral("(k/c")).isEmpty());
}

} // namespace
