/*
 * Checks two small writes against a throwaway SQLite file: a user's old clear password replaced by
 * its hash, and the slip orientation kept in the unit's row. The fixture attaches the file to its
 * own session as "ref" and fills in two users. Each test then wraps that session and name in a
 * db::Database, calls the function under test and reads the table back with plain SQL, so a row
 * changed by mistake shows as well.
 */
#include "startup/password.h"
#include "startup/unitinfo.h"
#include "startup/userlogin.h"
#include "core/writecontext.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {

struct UserWrites : ::testing::Test {
    QTemporaryDir dir;
    // Declared after dir so that it is destroyed first: the session lets go of the file before the
    // folder is removed.
    db::Session s;
    void SetUp() override
    {
        // Few rounds keep the hashing quick. The setting is shared by the whole test program, so
        // TearDown has to put the default back.
        password::setIterations(1000);
        ASSERT_TRUE(s.attach(QStringLiteral("ref"), dir.filePath(QStringLiteral("ht.sqlite")), true));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TABLE ref.nguoidung (id INTEGER PRIMARY KEY, hoten TEXT, matkhau TEXT)")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO ref.nguoidung VALUES (1, 'An', 'cu'), (2, 'Binh', 'cu')")));
    }
    void TearDown() override { password::setIterations(password::kDefaultIterations); }
    QString stored(int id)
    {
        return s.scalar(QStringLiteral("SELECT matkhau FROM ref.nguoidung WHERE id = ?"), {id}).toString();
    }
};

TEST_F(UserWrites, RehashTouchesOnlyTheUserAndOnlyWhileThePasswordIsAsRead)
{
    const db::Database ref(&s, QStringLiteral("ref"));
    // Two users share an old clear password: only the one who logged in changes.
    ASSERT_TRUE(users::rehashPassword(ref, 1, QStringLiteral("cu"), QStringLiteral("cu")));
    EXPECT_TRUE(password::isHashed(stored(1)));
    EXPECT_TRUE(password::verify(QStringLiteral("cu"), stored(1)));
    EXPECT_EQ(stored(2), QStringLiteral("cu"));

    // Changed elsewhere since the list was read: the new password stays.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE ref.nguoidung SET matkhau = 'moi' WHERE id = 2")));
    // The caller still holds "cu" while the row now has "moi", so the update must match no row.
    // The result is not checked, only that the row is unchanged.
    users::rehashPassword(ref, 2, QStringLiteral("cu"), QStringLiteral("cu"));
    EXPECT_EQ(stored(2), QStringLiteral("moi"));

    // A file without the list is a failure, not a crash.
    EXPECT_FALSE(users::rehashPassword(db::Database(&s, QStringLiteral("none")), 1, QStringLiteral("x"), QStringLiteral("x")));
}

TEST_F(UserWrites, SlipOrientationIsKeptInTheMachinesFirstRow)
{
    WriteContext ctx;
    ctx.session = &s;
    // The table made below in "ref" stands in for the machine's own file, which is where the
    // setting is written.
    ctx.local = db::Database(&s, QStringLiteral("ref"));
    // Without the column there is nothing to keep.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TABLE ref.thongtinchung (tendonvi TEXT)")));
    EXPECT_FALSE(unitinfo::setSlipLandscape(ctx, true));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("ALTER TABLE ref.thongtinchung ADD COLUMN InchungtuA5ngang INTEGER")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO ref.thongtinchung VALUES ('A', 0), ('B', 0)")));
    ASSERT_TRUE(unitinfo::setSlipLandscape(ctx, true));
    // Both rows began at 0, so "1,0" shows that A's row was changed and B's was not.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(InchungtuA5ngang) FROM ref.thongtinchung")).toString(),
              QStringLiteral("1,0"));
    ASSERT_TRUE(unitinfo::setSlipLandscape(ctx, false));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT sum(InchungtuA5ngang) FROM ref.thongtinchung")).toInt(), 0);
}

} // namespace
