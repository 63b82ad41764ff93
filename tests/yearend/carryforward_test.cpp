/*
 * Exercises the year-end carry from 2015 to 2016 at two levels. The planning functions are called
 * on plain lists, with no database. The CarryForward tests store balances, vouchers or stock lines
 * through the fixture, run a carry over the shared write context, then compare the next year's
 * rows and the messages recorded in rec. Queued answers in rec decide how a run's questions are
 * answered, and with the queue empty the carry goes on as if told yes. Refusal and failure tests
 * take dumps or raw bytes beforehand, so that an unchanged file is proved by comparison.
 */
#include "core/writecontext.h"
#include "support/runcontexts.h"
#include "yearend/yearend_fixture.h"
#include "core/numbers.h"
#include "yearend/carryforward.h"
#include "support/faultvfs.h"
#include "support/statementfault.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <functional>

using namespace yearendtest;

namespace {

// A zero or negative amount becomes an empty string, not "0.00", so an expected row shows an
// unused side as an empty field.
QString shown(double v)
{
    return v > 0 ? DinhDangSo(v, 2) : QString();
}
// The expected 2016 row: account|currency|debit|credit|foreign debit|foreign credit.
QString row(const QString& code, const QString& currency, double no, double co, double ntNo = 0, double ntCo = 0)
{
    // There are always six fields, empty ones included: a debit of 700 gives the code, the
    // currency, the amount and then three empty fields. A figure landing on the wrong side
    // therefore fails the comparison.
    return QStringList{code, currency, shown(no), shown(co), shown(ntNo), shown(ntCo)}.join(u'|');
}

const QString kEur = QStringLiteral("Euro");

// The plan depends on the order of the accounts: each one is shortened to its number of digits,
// then checked against the filters already taken. It adds no filter when an earlier one covers it,
// and keeps its whole code when the shortened one would take in an account already carried.
TEST(CarryPlan, EachAccountIsCarriedOnceUnderItsFilter)
{
    using carryforward::Account;
    // Only the code and the number of digits vary between cases; the flag stays on and the last
    // member stays empty.
    const auto acc = [](const char* code, int digits) { return Account{QString::fromLatin1(code), true, digits, {}}; };
    struct Case {
        const char* what;
        QList<Account> accounts;
        QStringList filters;
    };
    // Two cases show the rule best. With 1111 and 1112 both at 3 digits, each shortens to 111, so
    // the second adds nothing. With 1111 at 4 digits first, shortening 1112 to 111 would count
    // 1111 twice, so the filter stays 1112. A code shorter than its digits, such as 11 at 3, gets
    // a star and then covers 111 and 1121.
    const QList<Case> cases = {
        {"1111 at 3", {acc("1111", 3)}, {"111"}},
        {"1112 after 1111 goes with it", {acc("1111", 3), acc("1112", 3)}, {"111"}},
        {"3311 at 4", {acc("3311", 4)}, {"3311"}},
        {"a short code is padded", {acc("11", 3)}, {"11*"}},
        {"children of a padded filter go with it", {acc("11", 3), acc("111", 3), acc("1121", 3)}, {"11*"}},
        {"11121 after 1111 at 4 keeps its whole code", {acc("1111", 4), acc("11121", 3)}, {"1111", "11121"}},
        {"1112 after 1111 at 4 keeps its whole code", {acc("1111", 4), acc("1112", 3)}, {"1111", "1112"}},
        {"3318 after 3311 at 4", {acc("3311", 4), acc("3318", 3), acc("33181", 3)}, {"3311", "3318"}},
        {"other heads stand apart", {acc("1111", 3), acc("1121", 3), acc("4611", 3)}, {"111", "112", "461"}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const carryforward::Carry& k : carryforward::plan(c.accounts))
            got << k.filter;
        // The lists are compared in order, so a plan with the right filters in another sequence
        // also fails.
        EXPECT_EQ(got, c.filters) << c.what;
    }
}

TEST(CarryPlan, NextYearFileKeepsTheFolderAndExtension)
{
    // The year also stands in the folder name here. Only the one in the file name may move on to
    // 2016, since both years' files share the folder.
    EXPECT_EQ(carryforward::nextYearFile(QStringLiteral("/d/2015/TCCD2015.MDB"), QStringLiteral("2015")),
              QStringLiteral("/d/2015/TCCD2016.MDB"));
    // The lower-case name and extension must come back in the same case, which matters where file
    // names are case sensitive.
    EXPECT_EQ(carryforward::nextYearFile(QStringLiteral("/d/tccd2015.mdb"), QStringLiteral("2015")),
              QStringLiteral("/d/tccd2016.mdb"));
    // Only 111 with 1111 is reported as a parent used next to its child. 511 with 5111 has the
    // same shape but is left out, and 6612 has no parent in the list. The text starts with a line
    // break because it is placed straight into the question checked further down.
    EXPECT_EQ(carryforward::mixedCodes({"111", "1111", "511", "5111", "6612"}), QStringLiteral("\r\n- 111, 1111"));
}

class CarryForward : public Fixture {
protected:
    void run() { ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext()); }
};

// Runs the whole carry for each small set of accounts and balances and compares the complete list
// of next year's rows, so an extra row fails a case just as a missing one does.
TEST_F(CarryForward, CodesInUseAreCarriedUnderTheirFilters)
{
    struct Case {
        const char* what;
        // Fills this year's tables for one case; it is given the fixture because the table is
        // built before any case runs.
        std::function<void(CarryForward&)> year;
        QStringList rows;
    };
    const QList<Case> cases = {
        {"1111 empty -> 111; 1112 after it has no row",
         [](CarryForward& f) {
             f.account("1111");
             f.account("1112");
             // Both balances fall under filter 111: 100000.25 + 20000 = 120000.25 in a single row.
             // The fraction shows that the sum keeps its decimals.
             f.balance("1111", 100000.25, 0);
             f.balance("1112", 20000, 0);
         },
         {row("111", kDong, 120000.25, 0)}},
        {"3311 at 4 -> 3311; 3318 after it keeps its code",
         [](CarryForward& f) {
             f.account("331");
             f.account("3311", 4);
             f.balance("3311", 0, 30000);
             // 3318 has a balance but no row in the chart of accounts. It must still be carried,
             // and under its own code, because 331 would take in 3311 a second time.
             f.balance("3318", 0, 5000);
         },
         {row("3311", kDong, 0, 30000), row("3318", kDong, 0, 5000)}},
        {"46121 without a chart row -> 461",
         [](CarryForward& f) {
             f.account("461");
             f.balance("4611", 0, 10000);
             // Neither 4611 nor 46121 is in the chart, yet both are gathered under 461: 10000 +
             // 70000 = 80000 on the credit side.
             f.balance("46121", 0, 70000);
         },
         {row("461", kDong, 0, 80000)}},
        {"11 -> one row per head",
         [](CarryForward& f) {
             // The two-digit account works as a filter, not as a code to write: what it covers is
             // split by three-digit head, giving 111 and 112 and no row for 11.
             f.account("11");
             f.balance("11", 0, 0);
             f.balance("1111", 10000, 0);
             f.balance("1121", 20000, 0);
         },
         {row("111", kDong, 10000, 0), row("112", kDong, 20000, 0)}},
        {"1111 at 4 then 11121 -> both",
         [](CarryForward& f) {
             f.account("111");
             f.account("1111", 4);
             f.balance("1111", 10000, 0);
             f.balance("11121", 5000, 0);
         },
         {row("1111", kDong, 10000, 0), row("11121", kDong, 5000, 0)}},
        {"1122 with a foreign balance and VND 0 is carried",
         [](CarryForward& f) {
             f.account("1122", 0, QStringLiteral("loaitien"));
             // The dong amount is zero but 100 of the foreign currency remains, so testing the
             // dong amount alone would lose this balance.
             f.balance("1122", 0, 0, kUsd, 100, 0);
         },
         {row("112", kUsd, 0, 0, 100, 0)}},
        {"661 left with a foreign amount and VND 0 is not carried",
         [](CarryForward& f) {
             f.account("661");
             // Unlike 1122 above, 661 is set up without the loaitien flag, so its foreign 50 is
             // not kept and nothing but zero dong is left. The 1111 balance proves that the carry
             // itself did run.
             f.balance("661", 0, 0, kUsd, 50, 0);
             f.balance("1111", 700, 0);
         },
         {row("111", kDong, 700, 0)}},
        {"loaitien flag -> a row per currency",
         [](CarryForward& f) {
             f.account("1112", 0, QStringLiteral("loaitien"));
             // Both currencies belong to account 111 but must not be added together: each keeps
             // its own dong value and foreign amount.
             f.balance("1112", 23000, 0, kUsd, 1, 0);
             f.balance("1112", 25000, 0, kEur, 1, 0);
         },
         {row("111", kEur, 25000, 0, 1, 0), row("111", kUsd, 23000, 0, 1, 0)}},
        {"no flag -> one row in the national currency, without the foreign amounts",
         [](CarryForward& f) {
             f.account("1112");
             // The same balances as the case above, without the flag: 23000 + 25000 = 48000 in one
             // dong row, and the two foreign units are dropped because they are of different
             // currencies.
             f.balance("1112", 23000, 0, kUsd, 1, 0);
             f.balance("1112", 25000, 0, kEur, 1, 0);
         },
         {row("111", kDong, 48000, 0)}},
        {"loaitien flag: the dong row keeps no foreign amount",
         [](CarryForward& f) {
             f.account("461", 0, QStringLiteral("loaitien"));
             // A foreign amount of 200 is stored on a dong balance. The dong row carries 67875
             // without it, while the dollar row keeps its 3.
             f.balance("4611", 0, 67875, kDong, 0, 200);
             f.balance("4612", 0, 1000, kUsd, 0, 3);
         },
         {row("461", kUsd, 0, 1000, 0, 3), row("461", kDong, 0, 67875)}},
        {"movements of the year net with the opening balance",
         [](CarryForward& f) {
             f.account("1111");
             f.account("4611");
             f.balance("1111", 1000, 0);
             // Detail amounts are stored in thousandths, hence the factor 1000. The 2015 voucher
             // brings 1111 to 1000 + 2500 = 3500 and leaves 461 with 2500 on the credit side.
             f.voucher(QStringLiteral("05/03/2015"),
                       {{{"Matkno", "1111"}, {"Matkco", "4611"}, {"Sotienvnd", 2500 * 1000}, {"Loaitien", kDong}}});
             // Dated in the following year, so its 9999 must not reach the closing balance.
             f.voucher(QStringLiteral("05/03/2016"),
                       {{{"Matkno", "1111"}, {"Matkco", "4611"}, {"Sotienvnd", 9999 * 1000}, {"Loaitien", kDong}}});
         },
         {row("111", kDong, 3500, 0), row("461", kDong, 0, 2500)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only this year's tables and the chart are emptied. Next year's rows from the previous
        // case stay, so every later case also checks that a carry replaces what it finds there.
        exec(QStringLiteral("DELETE FROM reference.taikhoan"));
        exec(QStringLiteral("DELETE FROM finance.sodudaunam"));
        exec(QStringLiteral("DELETE FROM finance.chitietct"));
        exec(QStringLiteral("DELETE FROM finance.chungtu"));
        c.year(*this);
        rec->texts.clear();
        run();
        EXPECT_EQ(nextBalances(), c.rows);
        EXPECT_EQ(rec->last(), kDone);
    }
}

// Sets up a year that raises all three questions, stops at each in turn, and then lets the carry
// through twice to check where the replaced rows go.
TEST_F(CarryForward, AnswersNoChangeNeitherFile)
{
    // 111 and 1111 both hold balances, which raises the question about mixed codes. The explicit 3
    // on 3311 raises the one about shortened codes, and the row already in next year raises the
    // first one.
    account("111");
    account("1111");
    account("3311", 3);
    balance("111", 500, 0);
    balance("1111", 1000, 0);
    balance("3311", 0, 1500);
    nextBalance(QStringLiteral("999"), QStringLiteral("7"));
    const QStringList before = nextDump(), thisYear = dump(QStringLiteral("finance"));
    // The balances question, the parent and child codes, the shortened codes.
    for (int no = 0; no < 3; ++no) {
        SCOPED_TRACE(no);
        rec->texts.clear();
        rec->answers.clear();
        // Round number no answers yes that many times and then no, so the carry must stop at
        // question no + 1 and ask nothing further.
        for (int i = 0; i < no; ++i)
            rec->answers << QStringLiteral("yes");
        rec->answers << QStringLiteral("no");
        run();
        ASSERT_EQ(rec->texts.size(), no + 1);
        EXPECT_EQ(rec->kinds.last(), NoticeKind::YesNo);
        EXPECT_EQ(nextDump(), before);
        EXPECT_EQ(dump(QStringLiteral("finance")), thisYear);
    }
    // The texts of the last round are still held here: it was answered yes, yes, no and so reached
    // all three questions.
    EXPECT_EQ(rec->texts[0], QStringLiteral("Năm 2016 đã có số dư đầu năm!\r\nThủ tục chuyển số dư sẽ xoá các số dư này!"
                                            "\r\n Có tiếp tục chuyển số dư không ?"));
    EXPECT_EQ(rec->texts[1], QStringLiteral("(căn trái)Có một số tài khoản sử dụng không thống nhất, sẽ gây lỗi khi chuyển số dư : "
                                            "\r\n- 111, 1111\r\n\r\nCần kiểm tra bảng số dư đầu năm và các chứng từ để sửa lại, "
                                            "đảm bảo sử dụng thống nhất các tài khoản có chi tiết TK.\r\n\r\n"
                                            "Có muốn tiếp tục chuyển số dư cho năm sau không? "));
    EXPECT_EQ(rec->texts[2], QStringLiteral("(căn trái)Chú ý : Cột 'chuyển số dư' trong bảng tài khoản đã xác lập : "
                                            "\r\n- Chuyển số dư 3 chữ số cho TK 3311\r\n\r\n"
                                            "Có muốn tiếp tục chuyển số dư cho năm sau theo xác lập trên không?"));

    // Yes to all: the replaced rows are kept in the second slot.
    rec->texts.clear();
    // With no answers queued the questions are taken as agreed to, giving three questions and the
    // closing message, four texts in all.
    rec->answers.clear();
    run();
    EXPECT_EQ(rec->texts.size(), 4);
    EXPECT_EQ(rec->last(), kDone);
    // 111 gets 500 + 1000 = 1500 from the parent and its child, and 3311 is shortened to 331.
    EXPECT_EQ(nextBalances(), QStringList({row("111", kDong, 1500, 0), row("331", kDong, 0, 1500)}));
    EXPECT_EQ(nextRows(QStringLiteral("SELECT matk, strsodudaunamvndno FROM n.sodudaunamluu")), QStringList{"999|7"});
    // A second carry keeps the first carry's rows there.
    run();
    EXPECT_EQ(nextBalances(QStringLiteral("sodudaunamluu")), QStringList({row("111", kDong, 1500, 0), row("331", kDong, 0, 1500)}));
}

// Goes through the refusals one after another, each set up on top of the one before.
TEST_F(CarryForward, AMissingOrBadNextYearOrNoRightStopsBeforeWriting)
{
    balance("1111", 1000, 0);
    const QString thisYear = dump(QStringLiteral("finance")).join(u'\n');

    G().gQuyenHan = QStringLiteral("Kx-Ts");
    // The file is removed while the right is also lacking. The single message about the right
    // shows that it is checked before the file is looked for.
    QFile::remove(next);
    run();
    EXPECT_EQ(rec->texts, QStringList{"Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!"});
    EXPECT_FALSE(QFile::exists(next));

    G().gQuyenHan = QStringLiteral("Ks");
    rec->texts.clear();
    run();
    EXPECT_EQ(rec->texts, QStringList{"Cần tạo niên độ kế toán cho năm 2016 trước, sau đó mới chuyển số dư !"});
    EXPECT_FALSE(QFile::exists(next)) << "the next year's file is never made here";

    QFile f(next);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file now exists but its content is no database, so it must be reported as damaged rather
    // than missing.
    f.write(QByteArray(4096, 'x'));
    f.close();
    rec->texts.clear();
    run();
    EXPECT_EQ(rec->last(), QStringLiteral("File dữ liệu tài chính của năm 2016 bị lỗi, cần chuyển niên độ kế toán về năm 2016"
                                          " để phần mềm kiểm tra xử lý lỗi, sau đó chuyển về năm 2015 để thực hiện việc"
                                          " chuyển số dư !"));
    EXPECT_EQ(dump(QStringLiteral("finance")).join(u'\n'), thisYear);
}

// A balance kept by currency whose currency is absent carries over absent:
// only an empty currency is the home currency.
TEST_F(CarryForward, AnAbsentCurrencyStaysAbsent)
{
    account("1122", 0, QStringLiteral("loaitien"));
    // Three balances of one account: in dollars, with an empty currency and, inserted directly,
    // with a NULL one. That last amount is given in thousandths, so it reads 5000 once carried.
    balance("1122", 23000, 0, kUsd, 1, 0);
    balance("1122", 1000, 0, QStringLiteral(""));
    insert(db::schema::Finance, QStringLiteral("sodudaunam"),
           {{"matk", "1122"}, {"sodudaunamvndno", 5000 * 1000.0}, {"loaitien", QVariant()}});
    run();
    EXPECT_EQ(rec->last(), kDone);
    EXPECT_EQ(nextRows(QStringLiteral("SELECT matk, coalesce(loaitien, '<none>'), strsodudaunamvndno FROM n.sodudaunam"
                                      " ORDER BY matk, loaitien")),
              QStringList({QStringLiteral("112|<none>|") + shown(5000), QStringLiteral("112|Đô la Mỹ|") + shown(23000),
                           QStringLiteral("112|Đồng Việt Nam|") + shown(1000)}));
}

// A next year's file another machine holds open is one the check cannot
// use: the one message that says so, and neither file changes.
TEST_F(CarryForward, ANextYearHeldElsewhereIsReportedAndLeftAlone)
{
    account("1111");
    balance("1111", 1000, 0);
    const QStringList thisYear = dump(QStringLiteral("finance"));
    testsupport::LockHolder holder;
    ASSERT_TRUE(holder.start(next, QStringLiteral("sodudaunam"), QStringLiteral("matk"), QStringLiteral("999")));
    // Read after the holder has started, so the comparison covers only what the carry does. Raw
    // bytes are used because this needs no database access to the held file.
    const QByteArray before = testsupport::readFile(next);
    run();
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral("File dữ liệu tài chính của năm 2016 bị lỗi, cần chuyển niên độ kế"
                                                     " toán về năm 2016 để phần mềm kiểm tra xử lý lỗi, sau đó chuyển"
                                                     " về năm 2015 để thực hiện việc chuyển số dư !")});
    EXPECT_EQ(testsupport::readFile(next), before);
    EXPECT_EQ(dump(QStringLiteral("finance")), thisYear);
    // The other holder must still be able to finish its own write after the refused carry.
    EXPECT_TRUE(holder.commit());
}

// Another machine's pending write of one of this year's files: a carry that
// does not write that file goes through without waiting for it; neither
// carry goes through while this year's finance file is being written, where
// each marks the year carried (and the stock carry rebuilds its summary).
TEST_F(CarryForward, ACarryWaitsOnlyForTheFilesItWrites)
{
    account("1111");
    balance("1111", 1000, 0);
    const SharedState& g = G();
    const QString stockDone = QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2015 sang năm sau!");
    // One row per pairing of a carry with a held file; carried tells whether that carry must
    // finish while the write is pending.
    const struct {
        const char* what;
        std::function<void()> carry;
        QString heldFile;
        const char* heldTable;
        const char* heldColumn;
        bool carried;
    } cases[] = {
        {"balances, this year's finance file held", [] { ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext()); }, g.gDuongDanTCCD, "chungtu", "sohieuct", false},
        {"balances, reference file held", [] { ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext()); }, g.gDuongDanHT, "taikhoan", "mataikhoan", true},
        {"balances, assets file held", [] { ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext()); }, g.gDuongDanVTTS, "TSCD", "tents", true},
        {"stock, reference file held", [] { ChuyenVatTuTon(testsupport::sharedWriteContext()); }, g.gDuongDanHT, "taikhoan", "mataikhoan", true},
        {"stock, assets file held", [] { ChuyenVatTuTon(testsupport::sharedWriteContext()); }, g.gDuongDanVTTS, "TSCD", "tents", true},
        {"stock, this year's finance file held", [] { ChuyenVatTuTon(testsupport::sharedWriteContext()); }, g.gDuongDanTCCD, "chungtu", "sohieuct", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have carried balances into next year. Emptying them gives each case
        // the same start, before the snapshot is taken.
        nextExec(QStringLiteral("DELETE FROM n.sodudaunam"));
        const QStringList before = nextDump();
        rec->texts.clear();
        testsupport::LockHolder holder;
        ASSERT_TRUE(holder.start(c.heldFile, QLatin1String(c.heldTable), QLatin1String(c.heldColumn),
                                 QStringLiteral("999"), true));
        c.carry();
        EXPECT_TRUE(holder.commit());
        // Either closing message counts, since the table mixes the balance carry with the stock
        // carry.
        const bool done = rec->last() == kDone || rec->last() == stockDone;
        EXPECT_EQ(done, c.carried) << rec->last().toStdString();
        if (!c.carried) {
            EXPECT_EQ(nextDump(), before);
        }
    }
}

TEST_F(CarryForward, AFailureAtTheLastAccountLeavesBothFilesAsBefore)
{
    account("1111");
    account("4611");
    balance("1111", 1000, 0);
    balance("4611", 0, 1000);
    // Stored before the fault below is armed, since that fault hits inserts into sodudaunam. The
    // row must still be there after the failed carry, so the old balances may not be lost when the
    // new ones cannot be written.
    nextBalance(QStringLiteral("999"), QStringLiteral("7"));
    // The balances go in as one statement: it fails whole.
    const testsupport::FailingStatement hong(QStringLiteral("INSERT"), QStringLiteral("sodudaunam"), {},
                                             QStringLiteral("không ghi được"));
    const QStringList before = nextDump(), thisYear = dump(QStringLiteral("finance"));
    run();
    EXPECT_EQ(rec->last(), QStringLiteral("Gặp lỗi khi đang chuyển số dư sang năm sau"));
    EXPECT_EQ(nextDump(), before);
    EXPECT_EQ(dump(QStringLiteral("finance")), thisYear);
    EXPECT_TRUE(log().contains(QStringLiteral("ChuyenSoDuSangNamSau"))) << log().toStdString();
    // A failed carry must also detach the next year's file, or it would stay attached to this
    // connection for whatever runs next.
    EXPECT_TRUE(s.attachedSchemas().size() == 4) << "the next year's file is let go";
}

// A next year's file on a full disk, one that may not be written, or a disk
// failing its reads and writes: the cause is told, neither year changes, and
// the carry goes through once the cause is gone.
TEST_F(CarryForward, AFullOrFailingDiskOrANextYearThatMayNotBeWrittenIsToldAsItIs)
{
    namespace fault = testsupport::faultvfs;
    account("1111");
    balance("1111", 1000, 0);
    const QStringList before = nextDump(), thisYear = dump(QStringLiteral("finance"));
    // Kept as a value before any case runs, because the last case renames this folder and has to
    // find its way back to the original name.
    const QString folder = QFileInfo(next).absolutePath();
    const struct {
        const char* cause;
        std::function<void()> arm;
        QString message;
        // Defaults to doing nothing: the injected faults are ended by fault::clear(), and only the
        // renamed folder has to be put back by its own case.
        std::function<void()> lift = [] {};
    } cases[] = {
        {"full disk", [&] { fault::fillDisk(QFileInfo(next).absolutePath()); },
         QStringLiteral("Chưa chuyển được số dư sang năm sau vì ổ đĩa chứa các file dữ liệu đã đầy.\r\nSố liệu của năm"
                        " nay và năm sau vẫn giữ nguyên như trước, cần giải phóng bớt chỗ trống trên ổ đĩa rồi chuyển lại!")},
        {"read-only file", [&] { fault::denyFileWrites(next); },
         QStringLiteral("Chưa chuyển được số dư sang năm sau vì không có quyền ghi vào file ") + next +
             QStringLiteral(".\r\nSố liệu của năm nay và năm sau vẫn giữ nguyên như trước, cần được cấp quyền ghi vào"
                            " file này rồi chuyển lại!")},
        // The disk of the data files failing: told by its cause, not taken
        // for a damaged next year's file, and nothing repaired on the guess.
        {"failing disk", [&] { fault::failInputOutput(QFileInfo(next).absolutePath()); },
         QStringLiteral("Chưa chuyển được số dư sang năm sau vì ổ đĩa chứa thư mục ") + folder +
             QStringLiteral(" bị lỗi khi đọc, ghi.\r\nSố liệu của năm nay và năm sau vẫn giữ nguyên như trước, cần"
                            " kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi chuyển lại!")},
        // The disk taken out (the folder of the data files gone), its files
        // still open: neither a missing next year nor a damaged one.
        {"folder gone", [&] { ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-rutra"))); },
         QStringLiteral("Chưa chuyển được số dư sang năm sau vì không còn thấy thư mục ") + folder +
             QStringLiteral(" (ổ đĩa đã bị rút ra hoặc mất đường nối mạng).\r\nSố liệu của năm nay và năm sau vẫn giữ"
                            " nguyên như trước, cần cắm lại ổ đĩa hoặc nối lại mạng rồi chuyển lại!"),
         [&] { ASSERT_TRUE(QDir().rename(folder + QStringLiteral("-rutra"), folder)); }},
    };
    // The check of next year's file may record it good (kiemtra.lst): a
    // record of the check, neither a copy nor a repair.
    const auto dataFiles = [&] {
        // Comparing names is enough to notice a backup or repaired copy left beside the data
        // files.
        QStringList names = QDir(QFileInfo(next).absolutePath()).entryList(QDir::Files);
        names.removeAll(QStringLiteral("kiemtra.lst"));
        return names;
    };
    const QStringList keptBefore = dataFiles();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        k.arm();
        rec->texts.clear();
        run();
        // The fault and the rename are both undone before the checks, which have to read the same
        // files themselves.
        fault::clear();
        k.lift();
        // The whole list is compared, so the cause must be told once, with no second message about
        // a missing or damaged year.
        EXPECT_EQ(rec->texts, QStringList{k.message});
        EXPECT_TRUE(G().gDbTaiChinh.isOpen());
        EXPECT_EQ(dataFiles(), keptBefore) << "no copy, no repair";
        EXPECT_EQ(nextDump(), before);
        EXPECT_EQ(dump(QStringLiteral("finance")), thisYear);
    }
    // The same carry with no fault left: the failed attempts must not have left anything behind
    // that blocks it.
    run();
    EXPECT_EQ(rec->last(), kDone);
    EXPECT_EQ(nextBalances(), QStringList{row(QStringLiteral("111"), kDong, 1000, 0)});
}

TEST_F(CarryForward, StockCarriesTheYearsClosingStockWithoutAQuestion)
{
    // Stores one stock line, with quantities and amounts in thousandths. Every line has the same
    // code, price and warehouse, so only the name tells the two items apart.
    const auto move = [&](const char* name, const char* day, double qIn, double vIn, double qOut, double vOut) {
        insert(QStringLiteral("finance"), QStringLiteral("vattuHH"),
               {{"tenkho", QStringLiteral("Kho chính")}, {"tenvtts", QString::fromUtf8(name)}, {"masovtts", "VT01"},
                {"dongia", 50000 * 1000}, {"Strdongia", "50.000"}, {"donvitinh", "Ram"}, {"matk", "152"},
                {"ngayctchuan", QString::fromLatin1(day)}, {"idct", 1}, {"idchitietct", 1}, {"diengiai", "Nhập xuất"},
                {"soluongnhap", qIn * 1000}, {"SotienVNDnhap", vIn * 1000}, {"soluongxuat", qOut * 1000},
                {"SotienVNDxuat", vOut * 1000}});
    };
    // 20 - 5 = 15 reams remain, worth 1000000 - 250000 = 750000, which agrees with 15 at 50000
    // each.
    move("Giấy A4", "20150110", 20, 1000000, 0, 0);
    move("Giấy A4", "20150610", 0, 0, 5, 250000);
    // 2 in and 2 out leave nothing, so this item must get no row in the next year.
    move("Mực in", "20150110", 2, 100000, 0, 0);
    move("Mực in", "20150210", 0, 0, 2, 100000);
    // A period summary left behind by the materials view.
    insert(QStringLiteral("finance"), QStringLiteral("tonghopvattuHH"),
           {{"tenkho", QStringLiteral("Kho chính")}, {"tenvtts", QStringLiteral("Giấy A4")}, {"masovtts", "VT01"},
            {"soluongton", 20 * 1000}, {"sotienvndton", 1000000 * 1000}});
    // An old opening row in next year: the stock carry replaces it without asking, unlike the
    // balance carry.
    nextExec(QStringLiteral("INSERT INTO n.vattuHHdaunam (tenvtts, soluongton) VALUES ('Cũ', 1)"));
    // The second round must give the same single row, not a doubled one. The leftover summary
    // still says 20, so a result of 15 shows that the carry works from the stock lines. The texts
    // are not cleared, hence one more message per round.
    for (int i = 0; i < 2; ++i) {
        ChuyenVatTuTon(testsupport::sharedWriteContext());
        EXPECT_EQ(rec->texts.size(), i + 1) << "no question";
        EXPECT_EQ(rec->last(), QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2015 sang năm sau!"));
        EXPECT_EQ(nextRows(QStringLiteral("SELECT tenkho, tenvtts, masovtts, donvitinh, matk, strdongia, soluongton/1000,"
                                          " strsoluongton, sotienvndton/1000, strsotienvndton FROM n.vattuHHdaunam")),
                  QStringList{QStringLiteral("Kho chính|Giấy A4|VT01|Ram|152|50.000|15|15|750000|750.000")});
    }
}

// The lines of one item, its warehouse stored missing on one and empty on
// the other: the next year opens with what is left of the one item.
TEST_F(CarryForward, StockOfOneItemStoredWithAndWithoutItsWarehouseCarriesOnce)
{
    // The warehouse is passed as a QVariant so that a line can be stored with NULL as well as with
    // an empty text.
    const auto move = [&](const QVariant& store, const char* day, double qIn, double qOut) {
        insert(QStringLiteral("finance"), QStringLiteral("vattuHH"),
               {{"tenkho", store}, {"tenvtts", QStringLiteral("Giấy A4")}, {"masovtts", "VT01"}, {"dongia", 50000 * 1000},
                {"Strdongia", "50.000"}, {"donvitinh", "Ram"}, {"matk", "152"}, {"ngayctchuan", QString::fromLatin1(day)},
                {"idct", 1}, {"idchitietct", 1}, {"diengiai", "Nhập xuất"}, {"soluongnhap", qIn * 1000},
                {"SotienVNDnhap", qIn * 50000 * 1000}, {"soluongxuat", qOut * 1000},
                {"SotienVNDxuat", qOut * 50000 * 1000}});
    };
    // 10 came in under the NULL warehouse and 4 went out under the empty one. Kept apart they
    // would give 10 and -4; as one item they leave 6, worth 6 x 50000 = 300000.
    move(QVariant(), "20150110", 10, 0);
    move(QStringLiteral(""), "20150210", 0, 4);
    ChuyenVatTuTon(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->last(), QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2015 sang năm sau!"));
    // quote() writes an empty text as '' and a missing value as NULL, so the result also shows
    // that the joined row is stored with an empty warehouse.
    EXPECT_EQ(nextRows(QStringLiteral("SELECT quote(tenkho), tenvtts, strdongia, CAST(soluongton/1000 AS INTEGER),"
                                      " strsoluongton, CAST(sotienvndton/1000 AS INTEGER), strsotienvndton"
                                      " FROM n.vattuHHdaunam")),
              QStringList{QStringLiteral("''|Giấy A4|50.000|6|6|300000|300.000")});
}

} // namespace
