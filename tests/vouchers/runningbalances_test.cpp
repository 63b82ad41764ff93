// Cash, bank, department and counterparty balances while a voucher is typed.
#include "core/computations_fixture.h"
#include "support/runcontexts.h"
#include "vouchers/runningbalances.h"

using vouchers::BalanceInput;
using vouchers::RunningBalances;

namespace {

const QString kDong = QStringLiteral("Đồng Việt Nam");

// Each test gets a fresh object from GoogleTest, so `rb` starts with nothing loaded. Within one
// test it keeps what earlier calls loaded, which makes the order of the checks part of what is
// tested.
class Balances : public computationstest::Fixture {
protected:
    void SetUp() override
    {
        computationstest::Fixture::SetUp();
        // The starting input is a new voucher with no style chosen here; tests of the quick-entry
        // style set fullStyle to false themselves.
        in.mode = WindowMode::New;
        in.year = QStringLiteral("2015");
        in.work = G().gDbHTLocal;
        in.finance = G().gDbTaiChinh;
        in.files = testsupport::sharedWriteContext();
    }
    // An opening balance (shown units; negative = credit).
    void opening(const QString& account, double amount, QVariantMap more = {})
    {
        more[QStringLiteral("matk")] = account;
        // Unlike the account, a currency given by the caller is kept.
        if (!more.contains(QStringLiteral("loaitien")))
            more[QStringLiteral("loaitien")] = kDong;
        more[amount >= 0 ? QStringLiteral("sodudaunamvndno") : QStringLiteral("sodudaunamvndco")] = std::abs(amount) * 1000;
        insert(db::schema::Finance, QStringLiteral("sodudaunam"), more);
    }
    // The amount goes in twice: 2500000 is stored as 2500000000 in sotienvnd and as the text
    // "2500000", unscaled and cut to a whole number, in strsotienvnd.
    static QVariantMap line(const QString& no, const QString& co, double amount, QVariantMap more = {})
    {
        more[QStringLiteral("matkno")] = no;
        more[QStringLiteral("matkco")] = co;
        more[QStringLiteral("sotienvnd")] = amount * 1000;
        more[QStringLiteral("strsotienvnd")] = QString::number(qint64(amount));
        if (!more.contains(QStringLiteral("loaitien")))
            more[QStringLiteral("loaitien")] = kDong;
        return more;
    }
    // A scratch line of the voucher being typed.
    void scratch(const QVariantMap& l) { insert(db::schema::Work, QStringLiteral("chitietcttemp"), l); }

    // Takes its texts by value because KiemTraTonQuy writes into the ones it is given, as with the
    // currency and the warn flag. Tests that look at what was written back call it directly with
    // variables of their own.
    RunningBalances::FundCheck check(QString account, QString bank = {}, QString warn = QStringLiteral("co"),
                                     QString currency = {})
    {
        return rb.KiemTraTonQuy(in, account, currency, bank, warn, box);
    }

    BalanceInput in;
    RunningBalances rb;
    QString box;
};

TEST_F(Balances, CashFundPaidBeyondItsBalanceWarnsInTheProgramsWords)
{
    // 3,000,000 in the fund less the 5,000,000 typed leaves -2,000,000.
    opening(QStringLiteral("1111"), 3000000);
    scratch(line(QStringLiteral("661"), QStringLiteral("1111"), 5000000));
    QString account = QStringLiteral("1111"), currency, bank, warn = QStringLiteral("co");
    const auto r = rb.KiemTraTonQuy(in, account, currency, bank, warn, box);
    EXPECT_EQ(currency, kDong); // the caller's blank currency is filled in
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(r.box, QStringLiteral("Quỹ :  -2.000.000 VNĐ;"));
    EXPECT_EQ(r.warning, QStringLiteral("Quỹ âm :  -2.000.000 VNĐ;  "));
    EXPECT_TRUE(r.warn);

    // Quick-entry style: the frame's amount on the kind's credit side.
    in.fullStyle = false;
    // The scratch line of 5,000,000 is still in the table but no longer counts: 3,000,000 less the
    // frame's 1,000,000 gives 2,000,000.
    in.kindDebit = QStringLiteral("661");
    in.kindCredit = QStringLiteral("1111");
    in.frameAmount = QStringLiteral("1.000.000");
    EXPECT_EQ(check(QStringLiteral("1111")).box, QStringLiteral("Quỹ :  2.000.000 VNĐ;"));
}

TEST_F(Balances, FirstCheckAfterAResetWarnsEvenWhenAskedNotTo)
{
    // No opening balance is inserted, so the fund starts at 0 and the line of 100 takes it to
    // -100.
    scratch(line(QStringLiteral("661"), QStringLiteral("1111"), 100));
    QString account = QStringLiteral("1111"), currency, bank, warn = QStringLiteral("khong");
    auto r = rb.KiemTraTonQuy(in, account, currency, bank, warn, box);
    EXPECT_EQ(warn, QStringLiteral("co"));
    // A fund with nothing before the voucher is held at 0, so paying from it warns.
    EXPECT_EQ(r.box, QStringLiteral("Quỹ :  -100 VNĐ;"));
    EXPECT_TRUE(r.warn);
    // The second call keeps "khong".
    warn = QStringLiteral("khong");
    r = rb.KiemTraTonQuy(in, account, currency, bank, warn, r.box);
    EXPECT_EQ(warn, QStringLiteral("khong"));
    EXPECT_FALSE(r.warn);
    // The warning text is filled in even when no warning is asked for; only the warn flag tells
    // the two cases apart.
    EXPECT_EQ(r.warning, QStringLiteral("Quỹ âm :  -100 VNĐ;  "));
}

TEST_F(Balances, OnlyANegativeBankAccountGivesAWarningStartingWithCRLF)
{
    // The cash fund has money but does not appear in the result, since only the bank account is
    // asked for.
    opening(QStringLiteral("1111"), 500000);
    opening(QStringLiteral("1121"), 1000000, {{"SHtaikhoannganhang", "001"}});
    in.fullStyle = false;
    in.kindDebit = QStringLiteral("661");
    in.kindCredit = QStringLiteral("1121");
    // 1,000,000 in the account less 2,000,000 gives -1,000,000. With no cash warning in front, the
    // text still begins with the line break.
    in.frameAmount = QStringLiteral("2.000.000");
    const auto r = check(QStringLiteral("1121"), QStringLiteral("001"));
    EXPECT_EQ(r.box, QStringLiteral("TK 001 : -1.000.000 VNĐ;"));
    EXPECT_EQ(r.warning, QStringLiteral("\r\nTài khoản tiền gửi âm : TK 001 : -1.000.000 VNĐ;  "));
}

TEST_F(Balances, BankRowsAreFoundByNumberAndForeignOnesByNumberAndCurrency)
{
    opening(QStringLiteral("1121"), 5000000, {{"SHtaikhoannganhang", "001"}});
    // Written directly because opening() fills only the đồng columns. Foreign amounts are stored
    // times 1000 as well, so 100000 stands for 100,00.
    insert(db::schema::Finance, QStringLiteral("sodudaunam"),
           {{"matk", "1122"}, {"loaitien", "Đô la Mỹ"}, {"SHtaikhoannganhang", "002"}, {"sodudaunamvndno", 2300000000.0},
            {"sodudaunamngoaiteno", 100000}});
    scratch(line(QStringLiteral("661"), QStringLiteral("1121"), 1000000, {{"shtaikhoannganhangco", "001"}}));
    // 100 less 30,50 leaves the 69,50 expected below; the line's đồng amount has no part in that
    // figure.
    scratch(line(QStringLiteral("661"), QStringLiteral("1122"), 690000,
                 {{"shtaikhoannganhangco", "002"}, {"loaitien", "Đô la Mỹ"}, {"sotienngoaite", 30500}}));
    EXPECT_EQ(check(QStringLiteral("1121"), QStringLiteral("001")).box, QStringLiteral("TK 001 : 4.000.000 VNĐ;"));
    // The box gathers the accounts checked so far, so TK 001 stays in front of the one asked for
    // now.
    EXPECT_EQ(check(QStringLiteral("1122"), QStringLiteral("002"), QStringLiteral("co"), QStringLiteral("Đô la Mỹ")).box,
              QStringLiteral("TK 001 : 4.000.000 VNĐ;  TK 002 : 69,50 Đô la Mỹ;"));
    // A number the year has never seen is held at 0.
    EXPECT_EQ(check(QStringLiteral("1121"), QStringLiteral("009")).box,
              QStringLiteral("TK 001 : 4.000.000 VNĐ;  TK 002 : 69,50 Đô la Mỹ;  TK 009 : 0 VNĐ;"));
    // Accounts are matched on their first four characters; 1113 is no fund held here.
    rb.resetForNewVoucher();
    // Inserted after the reset, so the next check has to read the year again to find it. The three
    // bank accounts are gone from the box for the same reason.
    opening(QStringLiteral("11111"), 700000);
    EXPECT_EQ(check(QStringLiteral("11111")).box, QStringLiteral("Quỹ :  700.000 VNĐ;"));
    EXPECT_FALSE(check(QStringLiteral("1113")).box.contains(QStringLiteral("1113")));
}

// One line moves 2,500,000 from cash to bank: the fund goes from 3,000,000 to 500,000 and the
// account from 1,000,000 to 3,500,000.
TEST_F(Balances, ALineFromCashToBankUpdatesBothOnceBothPartsAreLoaded)
{
    opening(QStringLiteral("1111"), 3000000);
    opening(QStringLiteral("1121"), 1000000, {{"SHtaikhoannganhang", "001"}});
    scratch(line(QStringLiteral("1121"), QStringLiteral("1111"), 2500000, {{"shtaikhoannganhangno", "001"}}));
    in.lineDebit = QStringLiteral("1121");
    in.lineCredit = QStringLiteral("1111");
    in.lineDebitBank = QStringLiteral("001");
    // Only the cash part is loaded at this point, so the bank side of the line is not shown until
    // the next check asks for it.
    EXPECT_EQ(check(QStringLiteral("1111")).box, QStringLiteral("Quỹ :  500.000 VNĐ;"));
    EXPECT_EQ(check(QStringLiteral("1121"), QStringLiteral("001")).box, QStringLiteral("Quỹ :  500.000 VNĐ;  TK 001 : 3.500.000 VNĐ;"));
}

TEST_F(Balances, AnEditedVoucherIsMeasuredAtItsDateWithoutItsOwnLinesInEachPart)
{
    opening(QStringLiteral("1111"), 3000000);
    opening(QStringLiteral("1121"), 2000000, {{"SHtaikhoannganhang", "001"}});
    // The id is kept because the edit below has to name this voucher; the one from June serves
    // only as a later movement.
    const qint64 march = voucher(QStringLiteral("20150310"),
                                 {line(QStringLiteral("661"), QStringLiteral("1111"), 1000000),
                                  line(QStringLiteral("661"), QStringLiteral("1121"), 400000, {{"shtaikhoannganhangco", "001"}})});
    voucher(QStringLiteral("20150601"), {line(QStringLiteral("661"), QStringLiteral("1111"), 500000)});
    // The edit's scratch lines: the voucher as saved, its cash line raised.
    scratch(line(QStringLiteral("661"), QStringLiteral("1111"), 1200000));
    scratch(line(QStringLiteral("661"), QStringLiteral("1121"), 400000, {{"shtaikhoannganhangco", "001"}}));

    // A new voucher is measured against the whole year.
    EXPECT_EQ(check(QStringLiteral("1111")).box, QStringLiteral("Quỹ :  300.000 VNĐ;"));

    // The check above loaded the cash part for a new voucher. Without this reset, that balance
    // would carry over into the edit.
    rb.resetForEdit(false);
    in.mode = WindowMode::Edit;
    in.voucherId = march;
    in.voucherDateKey = QStringLiteral("20150310");
    // June lies after the voucher's date and its own saved 1,000,000 is left out, so 3,000,000
    // less the raised 1,200,000 gives 1,800,000. The bank below works the same way: 2,000,000 less
    // 400,000 is 1,600,000.
    EXPECT_EQ(check(QStringLiteral("1111")).box, QStringLiteral("Quỹ :  1.800.000 VNĐ;"));
    // The bank part, first needed after the cash part, leaves the voucher out too.
    EXPECT_EQ(check(QStringLiteral("1121"), QStringLiteral("001")).box,
              QStringLiteral("Quỹ :  1.800.000 VNĐ;  TK 001 : 1.600.000 VNĐ;"));
    EXPECT_TRUE(rb.mSoDuDaNap.contains(QStringLiteral("sua")));
    EXPECT_EQ(rb.cash.size(), 1);
    // `before` is in shown units and holds the balance without the edited voucher, neither its
    // saved line nor its scratch line.
    EXPECT_EQ(rb.cash[0].before, 3000000);
}

TEST_F(Balances, TheCounterpartyPartAfterTheSeparatorIsKept)
{
    opening(QStringLiteral("1111"), 3000000);
    // The text left of the separator is an old cash figure that must be replaced, while the right
    // part must survive. The spare spaces around the right part are dropped in the result.
    box = QStringLiteral("Quỹ :  1 VNĐ; --  Số dư TK 331 của Công ty B: 0 VNĐ; ");
    scratch(line(QStringLiteral("661"), QStringLiteral("1111"), 1000000));
    EXPECT_EQ(check(QStringLiteral("1111")).box, QStringLiteral("Quỹ :  2.000.000 VNĐ; -- Số dư TK 331 của Công ty B: 0 VNĐ;"));
    // Nothing to show leaves the box as it was.
    RunningBalances fresh;
    // 331 is neither cash nor bank, and a fresh object has no fund loaded from before, so there is
    // nothing to put in the box.
    QString account = QStringLiteral("331"), currency, bank, warn;
    const auto r = fresh.KiemTraTonQuy(in, account, currency, bank, warn, box);
    EXPECT_FALSE(r.shown);
    EXPECT_EQ(r.box, box);
}

// --- departments and counterparties ---

TEST_F(Balances, PartyMessagesByTheSignOfTheBalance)
{
    struct Case {
        double after;
        const char* text;
    } cases[] = {
        {1250000, "Số dư nợ TK 331 của Công ty B: 1.250.000 VNĐ; "},
        {0, "Số dư TK 331 của Công ty B: 0 VNĐ; "},
        {-300000, "Số dư có TK 331 của Công ty B: 300.000 VNĐ; "},
    };
    // The sign chooses the wording and is not printed: -300000 becomes "có" with 300.000, and 0
    // names no side at all.
    for (const Case& c : cases)
        EXPECT_EQ(RunningBalances::partyMessage(QStringLiteral("331"), QStringLiteral("Công ty B"), c.after), QString::fromUtf8(c.text));
}

TEST_F(Balances, ACounterpartyShowsItsOwnBalanceNotThatOfALongerName)
{
    // The longer name goes in first, so a search by the beginning of the name would meet its
    // 7,000,000 before the right row.
    opening(QStringLiteral("331"), 7000000, {{"tendoituong", "Công ty BC"}});
    opening(QStringLiteral("331"), 1250000, {{"tendoituong", "Công ty B"}});
    opening(QStringLiteral("331"), -300000, {{"tendoituong", "Công ty C"}});
    EXPECT_EQ(rb.HienSoDuTaiKhoan(in, QStringLiteral("331"), QStringLiteral("Công ty B"), QStringLiteral("xem"), box),
              QStringLiteral(" -- Số dư nợ TK 331 của Công ty B: 1.250.000 VNĐ; "));
    // Text already in the box stays in front of the separator; with an empty box the message
    // starts with the separator itself.
    EXPECT_EQ(rb.HienSoDuTaiKhoan(in, QStringLiteral("331"), QStringLiteral("Công ty C"), QStringLiteral("xem"), QStringLiteral("Quỹ :  1 VNĐ;")),
              QStringLiteral("Quỹ :  1 VNĐ; -- Số dư có TK 331 của Công ty C: 300.000 VNĐ; "));
    // A pair without rows is held at 0.
    EXPECT_EQ(rb.HienSoDuTaiKhoan(in, QStringLiteral("331"), QStringLiteral("Công ty D"), QStringLiteral("xem"), box),
              QStringLiteral(" -- Số dư TK 331 của Công ty D: 0 VNĐ; "));
    // One entry for each pair asked so far: B, C and D.
    EXPECT_EQ(rb.mBangSoDuDoiTuong.size(), 3);
    // The same pair again only re-adds the voucher being typed ("capnhat").
    scratch(line(QStringLiteral("331"), QStringLiteral("1111"), 250000, {{"tendoituongno", "Công ty B"}}));
    // "xem" repeats the figure held for the pair, so the new scratch line does not show yet.
    // "capnhat" then adds its 250,000 on the debit side, from 1,250,000 to 1,500,000.
    EXPECT_EQ(rb.HienSoDuTaiKhoan(in, QStringLiteral("331"), QStringLiteral("Công ty B"), QStringLiteral("xem"), box),
              QStringLiteral(" -- Số dư nợ TK 331 của Công ty B: 1.250.000 VNĐ; "));
    EXPECT_EQ(rb.HienSoDuTaiKhoan(in, QStringLiteral("331"), QStringLiteral("Công ty B"), QStringLiteral("capnhat"), box),
              QStringLiteral(" -- Số dư nợ TK 331 của Công ty B: 1.500.000 VNĐ; "));
    EXPECT_EQ(rb.mBangSoDuDoiTuong.size(), 3);
}

// Each balance is the opening plus the scratch line alone: 2,000,000 + 500,000 for the department
// and -1,000,000 - 300,000 for the counterparty. Counting the saved voucher too would double its
// lines, and the payment of June is later than the voucher's date.
TEST_F(Balances, EditingTakesTheVouchersOwnLinesOutOncePerPair)
{
    opening(QStringLiteral("341"), 2000000, {{"tenphongban", "Tổ 1"}});
    opening(QStringLiteral("331"), -1000000, {{"tendoituong", "Công ty B"}});
    const qint64 id = voucher(QStringLiteral("20150310"),
                              {line(QStringLiteral("341"), QStringLiteral("1111"), 500000, {{"tenphongbanno", "Tổ 1"}}),
                               line(QStringLiteral("1111"), QStringLiteral("331"), 300000, {{"tendoituongco", "Công ty B"}})});
    voucher(QStringLiteral("20150601"), {line(QStringLiteral("341"), QStringLiteral("1111"), 900000, {{"tenphongbanno", "Tổ 1"}})});
    // The edit's scratch lines as copied from the saved voucher.
    scratch(line(QStringLiteral("341"), QStringLiteral("1111"), 500000, {{"tenphongbanno", "Tổ 1"}}));
    scratch(line(QStringLiteral("1111"), QStringLiteral("331"), 300000, {{"tendoituongco", "Công ty B"}}));
    in.mode = WindowMode::Edit;
    in.voucherId = id;
    in.voucherDateKey = QStringLiteral("20150310");
    EXPECT_TRUE(rb.HienSoDuTaiKhoan(in, QStringLiteral("341"), QStringLiteral("Tổ 1"), QStringLiteral("capnhat"), box)
                    .endsWith(QStringLiteral("Số dư nợ TK 341 của Tổ 1: 2.500.000 VNĐ; ")));
    EXPECT_TRUE(rb.HienSoDuTaiKhoan(in, QStringLiteral("331"), QStringLiteral("Công ty B"), QStringLiteral("capnhat"), box)
                    .endsWith(QStringLiteral("Số dư có TK 331 của Công ty B: 1.300.000 VNĐ; ")));
    // Each pair taken out is noted as account and name between dashes; the list shows that both
    // were handled, and each once.
    EXPECT_EQ(rb.mDsSoDuDaTru, QStringLiteral("-341Tổ 1--331Công ty B-"));
    EXPECT_EQ(rb.mBangSoDuDoiTuong[0].before, 2000000);
}

TEST_F(Balances, QuickEntryKindsAddOrSubtractTheFrameAmountBySide)
{
    // Both results start from this 1,000,000: plus 400,000 gives 1,400,000, then less 400,000
    // gives 600,000. The second call does not build on the first, and the kind's code alone sets
    // the side, as no debit or credit account is given.
    opening(QStringLiteral("312"), 1000000, {{"tendoituong", "Nguyễn An"}});
    in.fullStyle = false;
    in.frameAmount = QStringLiteral("400.000");
    in.kindCode = QStringLiteral("TUTM"); // an advance: the party's account is the debit one
    EXPECT_TRUE(rb.HienSoDuTaiKhoan(in, QStringLiteral("312"), QStringLiteral("Nguyễn An"), QStringLiteral("capnhat"), box)
                    .endsWith(QStringLiteral("1.400.000 VNĐ; ")));
    in.kindCode = QStringLiteral("TTUTM"); // settled: the credit one
    EXPECT_TRUE(rb.HienSoDuTaiKhoan(in, QStringLiteral("312"), QStringLiteral("Nguyễn An"), QStringLiteral("capnhat"), box)
                    .endsWith(QStringLiteral("600.000 VNĐ; ")));
}

TEST_F(Balances, SumsOfAPartyOverVoucherLines)
{
    // The first two lines add up to 1,000,000 although one spells the department in lower case.
    // The third names the same text as a counterparty and is left out, or the sum would be
    // 1.100.000.
    const qint64 id = voucher(QStringLiteral("20150310"),
                              {line(QStringLiteral("1111"), QStringLiteral("354"), 700000, {{"tenphongbanco", "Tổ 2"}}),
                               line(QStringLiteral("1111"), QStringLiteral("354"), 300000, {{"tenphongbanco", "tổ 2"}}),
                               line(QStringLiteral("1111"), QStringLiteral("354"), 100000, {{"tendoituongco", "Tổ 2"}})});
    const db::Database fin = G().gDbTaiChinh;
    EXPECT_EQ(vouchers::TongTienTheoDoiTuong(fin, QStringLiteral("chitietct"), QString::number(id), QStringLiteral("co"),
                                             QStringLiteral("354"), QStringLiteral("Tổ 2")),
              QStringLiteral("1.000.000"));
    // A voucher id without lines gives the text "0", not an empty one.
    EXPECT_EQ(vouchers::TongTienTheoDoiTuong(fin, QStringLiteral("chitietct"), QStringLiteral("0"), QStringLiteral("no"),
                                             QStringLiteral("354"), QStringLiteral("Tổ 2")),
              QStringLiteral("0"));
}

} // namespace
