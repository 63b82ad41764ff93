/*
 * Runs the restore of saved opening balances against a scratch finance file and compares the
 * tables and the messages told before and after. The command exchanges two tables, sodudaunam with
 * the year's current opening balances and sodudaunamluu with the saved ones, so running it twice
 * brings the first state back. Each test fills one or both tables, calls the command with a
 * context built at that moment, then reads the recorded messages and both tables again. Refusals
 * and failures must leave the rows as they were.
 */
#include "core/writecontext.h"
#include "support/runcontexts.h"
#include "yearend/yearend_fixture.h"
#include "yearend/restorebalances.h"
#include "support/lockelsewhere.h"

using namespace yearendtest;

namespace {

class RestoreBalances : public Fixture {
protected:
    // Takes the amount in thousands and stores it in full: 7 is written as 7000, which slot()
    // shows as 7 again.
    void saved(const QString& code, double no)
    {
        insert(db::schema::Finance, QStringLiteral("sodudaunamluu"),
               {{"matk", code}, {"loaitien", kDong}, {"sodudaunamvndno", no * 1000}});
    }
    // Rows come in id order as account and debit in thousands, such as "1121|7". Credits are not
    // read, so an account with only a credit is seen here by its code and its place.
    QStringList slot(const char* table)
    {
        return rows(QStringLiteral("SELECT matk, sodudaunamvndno/1000 FROM finance.%1 ORDER BY id").arg(QLatin1String(table)));
    }
    const QString kAsk = QStringLiteral("Số dư đầu năm hiện hành sẽ bị xoá và thay bằng số dư đầu năm cũ. "
                                        "Có chắc chắn muốn thay số dư không?");
    const QString kDone = QStringLiteral("Đã khôi phục xong các số dư đầu năm bị xoá trước đây!");
    const QString kNone = QStringLiteral("Không có số dư cũ!");
};

TEST_F(RestoreBalances, FilledSlotsSwapAndASecondRunSwapsBack)
{
    balance("1111", 100, 0);
    balance("4611", 0, 100);
    saved(QStringLiteral("1121"), 7);
    // A check's list awaiting correction survives the swap.
    exec(QStringLiteral("CREATE TABLE finance.temp (chitietctID INTEGER, idct INTEGER, diengiai TEXT)"));
    exec(QStringLiteral("INSERT INTO finance.temp VALUES (1, 2, 'x')"));
    // The two tables differ in row count as well as in accounts, two rows against one, so an
    // exchange that did not happen cannot pass for one that did.
    const QStringList current = slot("sodudaunam"), old = slot("sodudaunamluu");

    KhoiPhucSoDuCu(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->texts, QStringList({kAsk, kDone}));
    EXPECT_EQ(slot("sodudaunam"), old);
    EXPECT_EQ(slot("sodudaunamluu"), current);
    // Both tables are filled again after the first swap, so this run exchanges them back.
    KhoiPhucSoDuCu(testsupport::sharedWriteContext());
    EXPECT_EQ(slot("sodudaunam"), current);
    EXPECT_EQ(slot("sodudaunamluu"), old);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.temp")), QStringList{"1|2|x"});

    // "No" changes nothing.
    rec->texts.clear();
    rec->answers = {QStringLiteral("no")};
    KhoiPhucSoDuCu(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->texts, QStringList{kAsk});
    EXPECT_EQ(slot("sodudaunam"), current);
}

TEST_F(RestoreBalances, EmptyCurrentNeedsNoQuestionAndLeavesNothingToRestore)
{
    saved(QStringLiteral("1121"), 7);
    KhoiPhucSoDuCu(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->texts, QStringList{kDone});
    EXPECT_EQ(slot("sodudaunam"), QStringList{"1121|7"});
    EXPECT_TRUE(slot("sodudaunamluu").isEmpty());
    // The first run moved the empty table into the saved place, so there is nothing left to bring
    // back.
    KhoiPhucSoDuCu(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->last(), kNone);

    // A missing table is answered like an empty one. The current table holds 1121 by now, yet the
    // exact list shows that no question comes before the verdict.
    exec(QStringLiteral("DROP TABLE finance.sodudaunamluu"));
    rec->texts.clear();
    KhoiPhucSoDuCu(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->texts, QStringList{kNone});
}

// Locked on another machine after this one read the lock date: the swap
// reads it from the file inside its transaction and refuses as the command
// does; both slots stay as they were.
TEST_F(RestoreBalances, ALockDateSetOnAnotherMachineRefuses)
{
    balance("1111", 100, 0);
    saved(QStringLiteral("1121"), 7);
    const QStringList current = slot("sodudaunam"), old = slot("sodudaunamluu");
    testsupport::lockBooksElsewhere(G().gDbTaiChinh.path(), QStringLiteral("15/01/2015"));
    // Were the lock already in the context, the command could refuse before asking, and the check
    // inside the transaction would not be reached.
    ASSERT_TRUE(testsupport::sharedWriteContext().lockDate.trimmed().isEmpty());
    KhoiPhucSoDuCu(testsupport::sharedWriteContext());
    // The question standing first shows that the refusal came only after the user had agreed.
    EXPECT_EQ(rec->texts, QStringList({kAsk, QStringLiteral("Sổ kế toán năm 2015 hiện đã bị khoá !")}));
    EXPECT_EQ(slot("sodudaunam"), current);
    EXPECT_EQ(slot("sodudaunamluu"), old);
}

// The current table stays empty, so no question is due and each refusal is the only message. The
// last case is both locked and without the right: the rights message wins, so rights are tested
// before the lock.
TEST_F(RestoreBalances, LockOrRightRefuses)
{
    saved(QStringLiteral("1121"), 7);
    struct Case {
        const char* lock;
        const char* rights;
        QString message;
    };
    const QList<Case> cases = {
        {"15/01/2015", "Ks", QStringLiteral("Sổ kế toán năm 2015 hiện đã bị khoá !")},
        {"31/12/2015", "Ks", QStringLiteral("Sổ kế toán năm 2015 hiện đã bị khoá !")},
        {" ", "Kx", QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!")},
        {"15/01/2015", "Kx", QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!")},
    };
    for (const Case& c : cases) {
        // Lock and rights must be set before the context is built, because the command judges by
        // the context it is handed.
        G().gNgayKhoaSo = QString::fromLatin1(c.lock);
        G().gQuyenHan = QString::fromLatin1(c.rights);
        rec->texts.clear();
        KhoiPhucSoDuCu(testsupport::sharedWriteContext());
        EXPECT_EQ(rec->texts, QStringList{c.message}) << c.lock << c.rights;
        EXPECT_EQ(slot("sodudaunamluu"), QStringList{"1121|7"});
    }
}

TEST_F(RestoreBalances, ASlotMissingAColumnFailsWithBothAsBefore)
{
    balance("1111", 100, 0);
    exec(QStringLiteral("DROP TABLE finance.sodudaunamluu"));
    // The table has a row to restore but lacks columns such as loaitien, so the command gets past
    // the "nothing saved" answer and fails during the exchange.
    exec(QStringLiteral("CREATE TABLE finance.sodudaunamluu (id INTEGER PRIMARY KEY, matk TEXT, sodudaunamvndno REAL)"));
    exec(QStringLiteral("INSERT INTO finance.sodudaunamluu (matk, sodudaunamvndno) VALUES ('1121', 7000)"));
    const QStringList before = dump(QStringLiteral("finance"));
    KhoiPhucSoDuCu(testsupport::sharedWriteContext());
    EXPECT_EQ(rec->last(), QStringLiteral("Gặp lỗi khi đang khôi phục số dư cũ"));
    // The dump covers the whole finance schema, so a half-made swap would show.
    EXPECT_EQ(dump(QStringLiteral("finance")), before);
    EXPECT_TRUE(log().contains(QStringLiteral("KhoiPhucSoDuCu")));
}

} // namespace
