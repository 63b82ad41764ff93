/*
 * Runs SapXepThuTu on small database files and checks the numbers it leaves in the matt column. A
 * test fills LoaiTien, writes the wanted place into the row to be moved, then calls the routine
 * with that id, the place as text, the table name and the file path. The routine therefore starts
 * from a list in which the moved row may share its place with another. order() reads the list back
 * as text, so one comparison covers both the sequence and the new numbers.
 */
#include "core/renumber.h"

#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {
// path names the file in use and changes with each createFile. The helpers open a Session of their
// own that ends when they return, so none of theirs is alive while SapXepThuTu works on the file.
struct RoutineRenumber : ::testing::Test {
    QTemporaryDir dir;
    QString path;
    void SetUp() override { createFile(QStringLiteral("HT2015.MDB")); }
    // Passes true to attach because the file does not exist yet; the other helpers attach it again
    // without that argument. The table "other" has no matt column, which the refusal test relies
    // on.
    void createFile(const QString& name)
    {
        path = dir.filePath(name);
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path, true));
        ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
            "CREATE TABLE f.LoaiTien (id INTEGER PRIMARY KEY, tenloaitien TEXT, matt INTEGER);"
            "CREATE TABLE f.other (id INTEGER PRIMARY KEY, ten TEXT);")));
    }
    // Rows (id, matt) in this order.
    void fill(const QList<QPair<qint64, QVariant>>& rows)
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
        // The place is a QVariant so that a row can be stored with none. Rows are added to those
        // already there, so ids must not repeat within one file.
        for (const auto& r : rows)
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO f.LoaiTien(id, tenloaitien, matt) VALUES (?, ?, ?)"),
                               {r.first, QStringLiteral("Loại %1").arg(r.first), r.second}));
    }
    void setPosition(qint64 id, int matt)
    {
        // Changes this row alone. Moving 2 to 4 in a list of five leaves two rows at 4 and a hole
        // at 2, which is the state the routine has to straighten out.
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE f.LoaiTien SET matt = ? WHERE id = ?"), {matt, id}));
    }
    // "id:matt" in matt order.
    QStringList order()
    {
        // gtest's ASSERT_ macros need a void function, so they cannot be used in this one.
        db::Session s;
        s.attach(QStringLiteral("f"), path);
        // The id as second key gives rows that share a place a fixed reading order.
        const db::Recordset rs = s.query(QStringLiteral("SELECT id, matt FROM f.LoaiTien ORDER BY matt, id"));
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r)
            out << rs.valueAt(r, 0).toString() + u':' + rs.valueAt(r, 1).toString();
        return out;
    }
};

QList<QPair<qint64, QVariant>> fiveRows(qint64 firstId = 1)
{
    QList<QPair<qint64, QVariant>> rows;
    for (int i = 0; i < 5; ++i)
        rows << qMakePair(firstId + i, QVariant(i + 1));
    return rows;
}
} // namespace

TEST_F(RoutineRenumber, MovesTheRowAndNumbersTheListAgain)
{
    struct C {
        const char* what;
        qint64 id;
        int newPosition;
        QStringList expected;
    };
    // A tie is settled by the direction of the move. With 2 put at 4, old row 4 comes first and
    // becomes 3; with 4 put at 2, the moved row comes first and old row 2 becomes 3. A place past
    // the end, 10 of 5, becomes the last place.
    const C cases[] = {
        {"2 to 4", 2, 4, {"1:1", "3:2", "4:3", "2:4", "5:5"}},
        {"4 to 2", 4, 2, {"1:1", "4:2", "2:3", "3:4", "5:5"}},
        {"5 to 1", 5, 1, {"5:1", "1:2", "2:3", "3:4", "4:5"}},
        {"2 beyond the end", 2, 10, {"1:1", "3:2", "4:3", "5:4", "2:5"}},
        {"3 stays", 3, 3, {"1:1", "2:2", "3:3", "4:4", "5:5"}},
    };
    int n = 0;
    for (const C& c : cases) {
        // A new file for each case, since fill inserts the ids 1 to 5 again and id is the primary
        // key.
        createFile(QStringLiteral("case%1.MDB").arg(++n));
        fill(fiveRows());
        setPosition(c.id, c.newPosition);
        EXPECT_TRUE(SapXepThuTu(c.id, QString::number(c.newPosition), QStringLiteral("LoaiTien"), path)) << c.what;
        EXPECT_EQ(order(), c.expected) << c.what;
    }
}

TEST_F(RoutineRenumber, NewRowAtTheEndLeavesTheOthersInPlace)
{
    fill(fiveRows());
    fill({{6, 6}});
    EXPECT_TRUE(SapXepThuTu(6, QStringLiteral("6"), QStringLiteral("loaitien"), path));
    EXPECT_EQ(order(), QStringList({"1:1", "2:2", "3:3", "4:4", "5:5", "6:6"}));
}

TEST_F(RoutineRenumber, GapsAndTiesAreClosedAndIdsBeyondSixteenBitsWork)
{
    // The row without a place sorts first and takes 1, so the row asked to stand at 2 ends at 3.
    // The two rows at 3 stay in order as 4 and 5, and 7 closes up to 6.
    fill({{40001, 1}, {40002, 3}, {40003, 3}, {40004, 7}, {40005, QVariant()}, {70000, 9}});
    setPosition(70000, 2);
    EXPECT_TRUE(SapXepThuTu(70000, QStringLiteral(" 2 "), QStringLiteral("LoaiTien"), path));
    EXPECT_EQ(order(), QStringList({"40005:1", "40001:2", "70000:3", "40002:4", "40003:5", "40004:6"}));
}

TEST_F(RoutineRenumber, RefusesWhatItCannotUseAndChangesNothing)
{
    fill(fiveRows());
    // Leaves a tie at 4 and a hole at 2, so a refused call that renumbered after all would show as
    // a difference from before.
    setPosition(2, 4);
    const QStringList before = order();
    struct C {
        const char* position;
        const char* table;
        QString file;
    };
    const C cases[] = {
        {"abc", "LoaiTien", path},
        {"4 or 1=1", "LoaiTien", path},
        {"", "LoaiTien", path},
        {"4", "LoaiTien; DROP TABLE other", path},
        {"4", "nosuchtable", path},
        {"4", "other", path}, // no matt column
        {"4", "LoaiTien", dir.filePath(QStringLiteral("missing.MDB"))},
    };
    for (const C& c : cases) {
        EXPECT_FALSE(SapXepThuTu(2, QString::fromUtf8(c.position), QString::fromUtf8(c.table), c.file)) << c.table;
        EXPECT_EQ(order(), before) << c.position << " " << c.table;
    }
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
    EXPECT_TRUE(s.hasTable(QStringLiteral("f"), QStringLiteral("other")));
    // Refusing a path with no file behind it must not create that file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.MDB"))));
}

// Lists whose ids are not in the order of their places (rows added and moved
// before): rows that land on one place keep the order they had.
TEST_F(RoutineRenumber, RowsThatMeetOnOnePlaceKeepTheirFormerOrder)
{
    struct C {
        const char* what;
        QList<QPair<qint64, QVariant>> rows; // id, place
        qint64 id;
        int newPosition;
        QStringList expected;                // id:place
    };
    // In the first case 20 and 10 meet at 3, and ordering them by id would put 10 first; the
    // expected list keeps 20 ahead. In the gap case the row given 3 ends at 2, because the numbers
    // are closed up after sorting.
    const C cases[] = {
        // A=10, B=30, C=20, D=40; A given 3: B C A D, never C before B.
        {"A to 3 over ids out of order", {{10, 1}, {30, 2}, {20, 3}, {40, 4}}, 10, 3, {"30:1", "20:2", "10:3", "40:4"}},
        // A, B, C at 1, 2, 5; A given 3: B A C.
        {"A to 3 across a gap", {{1, 1}, {2, 2}, {3, 5}}, 1, 3, {"2:1", "1:2", "3:3"}},
        // Two worked moves on five rows whose ids run backwards.
        {"place 2 to 4", {{50, 1}, {40, 2}, {30, 3}, {20, 4}, {10, 5}}, 40, 4, {"50:1", "30:2", "20:3", "40:4", "10:5"}},
        {"place 4 to 2", {{50, 1}, {40, 2}, {30, 3}, {20, 4}, {10, 5}}, 20, 2, {"50:1", "20:2", "40:3", "30:4", "10:5"}},
        {"last to 1", {{50, 1}, {40, 2}, {30, 3}, {20, 4}, {10, 5}}, 10, 1, {"10:1", "50:2", "40:3", "30:4", "20:5"}},
    };
    int n = 0;
    for (const C& c : cases) {
        createFile(QStringLiteral("tie%1.MDB").arg(++n));
        fill(c.rows);
        setPosition(c.id, c.newPosition);
        EXPECT_TRUE(SapXepThuTu(c.id, QString::number(c.newPosition), QStringLiteral("LoaiTien"), path)) << c.what;
        EXPECT_EQ(order(), c.expected) << c.what;
    }
}
