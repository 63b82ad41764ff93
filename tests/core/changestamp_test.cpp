/*
 * Tests the change counter kept in a stamp table, the list of a table's columns, and the copying
 * of a table's structure between two attached databases. The tests share one session, in which a
 * file becomes visible under a schema name once it is attached, and the routines receive a handle
 * made of that session and the schema. The counter tests build their file through open(), call the
 * routine, then read the stored values back by SQL. The other tests create and attach their own
 * files, and judge a copied table by its declared columns and by which inserts it accepts.
 */
#include "core/changestamp.h"
#include "startup/datafiles_fixture.h"
#include "platform/db/recordset.h"

#include <QtCore/QDate>
#include "support/seed.h"

using namespace datafilestest;

namespace {

// The reading helpers go through the session and not through the handle that open() returns, so
// they see whichever file is attached as finance at that moment. open() therefore has to run
// before counter(), date() or second().
class ChangeStamp : public datafilestest::Fixture {
protected:
    // A stamp table `khoa` in a file of that name, attached as the finance file.
    db::Database open(const QString& fileName, const QVariant& counter, const QString& date = QStringLiteral("20140101"),
                      bool withRow = true, bool withDate = true)
    {
        // Callers loop over the same file names, so the file of the previous round must be
        // detached before one of that name is made again.
        db::Session::instance().detachAll();
        const QString path = pf.file(fileName);
        QStringList sql{QStringLiteral("CREATE TABLE x.khoa(id INTEGER PRIMARY KEY AUTOINCREMENT, khoa TEXT(10), "
                                       "solanupdate INTEGER%1)")
                            .arg(withDate ? QStringLiteral(", ngaycapnhatchuan TEXT(8)") : QString())};
        makeFile(path, sql);
        db::Session& s = db::Session::instance();
        s.detachAll();
        // This has to be an EXPECT: the fatal ASSERT form returns without a value and does not
        // compile in a method that returns a handle.
        EXPECT_TRUE(s.attach(db::schema::Finance, path));
        if (withRow) {
            if (withDate)
                testsupport::seed(s, QStringLiteral("INSERT INTO finance.khoa(khoa, solanupdate, ngaycapnhatchuan) VALUES (' ', ?, ?)"),
                       {counter, date});
            else
                testsupport::seed(s, QStringLiteral("INSERT INTO finance.khoa(khoa, solanupdate) VALUES (' ', ?)"), {counter});
            // A second row is never touched.
            testsupport::seed(s, QStringLiteral("INSERT INTO finance.khoa(khoa, solanupdate) VALUES ('x', 99)"));
        }
        return db::Database(&s, db::schema::Finance);
    }
    // The query yields both rows, and ordering by id puts the row under test first, because open()
    // inserts it before the row holding 99.
    QVariant counter() { return db::Session::instance().scalar(QStringLiteral("SELECT solanupdate FROM finance.khoa ORDER BY id")); }
    QVariant date() { return db::Session::instance().scalar(QStringLiteral("SELECT ngaycapnhatchuan FROM finance.khoa ORDER BY id")); }
    QVariant second() { return db::Session::instance().scalar(QStringLiteral("SELECT solanupdate FROM finance.khoa WHERE khoa = 'x'")); }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
};

// In check mode the stored count decides the flag and the date stays as it was. For TCCD2015.MDB a
// count of 4 clears the flag and stays 4, while 5 sets the flag and restarts the count at 1. The
// limit depends on the file name whatever its case: VTTS.MDB is already due at 1.
TEST_F(ChangeStamp, CheckModeComparesWithTheThresholdOfTheFile)
{
    struct Case {
        QString file;
        QVariant count;
        // Where the count is not null, this starts as the opposite of the expected result, so a
        // call that never writes the flag fails. The two null cases start from both values to show
        // that the flag is left alone.
        bool dueBefore;
        bool dueAfter;
        qlonglong countAfter;
    };
    const QList<Case> cases{
        {QStringLiteral("TCCD2015.MDB"), 4, true, false, 4},
        {QStringLiteral("TCCD2015.MDB"), 5, false, true, 1},
        {QStringLiteral("tccd2015.mdb"), 9, false, true, 1},
        {QStringLiteral("TCCD2015.MDB"), QVariant(), false, false, 1}, // Null keeps the flag
        {QStringLiteral("TCCD2015.MDB"), QVariant(), true, true, 1},
        {QStringLiteral("VTTS.MDB"), 1, false, true, 1},
        {QStringLiteral("VTTS.MDB"), 0, true, false, 0},
        {QStringLiteral("HT2015.MDB"), 3, false, true, 1},
    };
    for (const Case& c : cases) {
        open(c.file, c.count);
        bool due = c.dueBefore;
        // An equal handle is built here from the session and schema, since the one from open() is
        // dropped. The table name is in upper case although the table was created as khoa, so the
        // lookup has to ignore case.
        GhiLanCapNhat(db::Database(&db::Session::instance(), db::schema::Finance), QStringLiteral("KHOA"), due, true);
        EXPECT_EQ(due, c.dueAfter) << qPrintable(c.file) << ' ' << c.count.toInt();
        EXPECT_EQ(counter().toLongLong(), c.countAfter) << qPrintable(c.file) << ' ' << c.count.toInt();
        EXPECT_EQ(date().toString(), QStringLiteral("20140101"));
        EXPECT_EQ(second().toInt(), 99);
    }
}

// In normal mode each call adds one and writes the current day: 7 becomes 8, and a null count is
// treated like 0 and becomes 1. The flag passed in stays false, since this mode makes no
// comparison.
TEST_F(ChangeStamp, NormalModeCountsAndDatesTheChange)
{
    struct Case {
        QVariant count;
        qlonglong after;
    };
    for (const Case& c : QList<Case>{{7, 8}, {QVariant(), 1}, {0, 1}}) {
        const db::Database d = open(QStringLiteral("TCCD2015.MDB"), c.count);
        bool due = false;
        GhiLanCapNhat(d, QStringLiteral("khoa"), due, false);
        EXPECT_EQ(counter().toLongLong(), c.after);
        // The row was seeded with 20140101, so finding today's key proves that the date was
        // written.
        EXPECT_EQ(date().toString(), today());
        EXPECT_FALSE(due);
        EXPECT_EQ(second().toInt(), 99);
    }
    // An older file without the date column still counts.
    const db::Database old = open(QStringLiteral("VTTS.MDB"), 2, QString(), true, false);
    // Only the count is read back for this file, because date() would select a column that its
    // table does not have.
    bool due = false;
    GhiLanCapNhat(old, QStringLiteral("khoa"), due, false);
    EXPECT_EQ(counter().toLongLong(), 3);
}

// A missing row, a missing table and a handle without a session are all quiet no-ops in both
// modes. The flag starts true and must stay true, so a check that finds nothing to compare does
// not report "not due".
TEST_F(ChangeStamp, NothingChangesWithoutRowTableOrDatabase)
{
    const db::Database d = open(QStringLiteral("TCCD2015.MDB"), 5, QString(), false);
    for (bool check : {false, true}) {
        bool due = true;
        GhiLanCapNhat(d, QStringLiteral("khoa"), due, check);
        EXPECT_TRUE(due);
        // The count of zero shows that the routine updates an existing stamp row but does not
        // insert one when the table is empty.
        EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.khoa")).toInt(), 0);
        GhiLanCapNhat(d, QStringLiteral("thongtinchung"), due, check);
        GhiLanCapNhat(db::Database(), QStringLiteral("khoa"), due, check);
        EXPECT_TRUE(due);
    }
}

// The name is compared as a whole and without regard to case: ID and Id are dropped, while idct
// and IDTSCD stay although they begin with the same letters. The others keep their declared order
// and spelling. An empty text can mean that id is the only column, that the table is missing or
// that there is no database, so callers cannot tell these apart.
TEST_F(ChangeStamp, ColumnListLeavesOutOnlyId)
{
    const QString path = pf.file(QStringLiteral("t.MDB"));
    makeFile(path, {QStringLiteral("CREATE TABLE x.ct(id INTEGER PRIMARY KEY, idct INTEGER, matkno TEXT, matkco TEXT)"),
                    QStringLiteral("CREATE TABLE x.onlyid(ID INTEGER)"),
                    QStringLiteral("CREATE TABLE x.ts(IDTSCD INTEGER, Id INTEGER, ten TEXT)")});
    ASSERT_TRUE(db::Session::instance().attach(db::schema::Finance, path));
    const db::Database d(&db::Session::instance(), db::schema::Finance);
    EXPECT_EQ(DanhSachTruong(QStringLiteral("CT"), d), QStringLiteral("idct,matkno,matkco"));
    EXPECT_EQ(DanhSachTruong(QStringLiteral("onlyid"), d), QString());
    EXPECT_EQ(DanhSachTruong(QStringLiteral("ts"), d), QStringLiteral("IDTSCD,ten"));
    EXPECT_EQ(DanhSachTruong(QStringLiteral("missing"), d), QString());
    EXPECT_EQ(DanhSachTruong(QStringLiteral("ct"), db::Database()), QString());
}

// The copy must carry over what a plain list of columns would lose: the automatic key, the
// collation, the CHECK rule and the indexes. The source holds one row, so an empty target shows
// that only the structure was copied.
TEST_F(ChangeStamp, StructureCopyKeepsColumnsKeysAndIndexesWithoutRows)
{
    const QString fin = pf.file(QStringLiteral("TCCD2015.MDB"));
    const QString work = pf.file(QStringLiteral("HT.MDB"));
    makeFile(fin, {QStringLiteral("CREATE TABLE x.\"chung tu\"(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "sochungtu TEXT(20) COLLATE NOCASE NOT NULL DEFAULT '' CHECK (sochungtu <> ''), "
                                  "sotien DOUBLE DEFAULT 0, ngay TEXT(8))"),
                   QStringLiteral("CREATE UNIQUE INDEX x.ix_so ON \"chung tu\"(sochungtu, ngay)"),
                   QStringLiteral("CREATE INDEX x.ix_ngay ON \"chung tu\"(ngay DESC)"),
                   QStringLiteral("INSERT INTO x.\"chung tu\"(sochungtu, ngay) VALUES ('PT01', '20150101')")});
    makeFile(work, {QStringLiteral("CREATE TABLE x.existing(a)"), QStringLiteral("INSERT INTO x.existing VALUES (1)")});
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(s.attach(db::schema::Finance, fin));
    ASSERT_TRUE(s.attach(db::schema::Work, work));
    const db::Database src(&s, db::schema::Finance), dst(&s, db::schema::Work);

    // An existing target is refused even when its name differs in case, and its column and row
    // must survive. A missing source is refused too, without leaving an empty target behind.
    EXPECT_FALSE(TaoBangTheoMau(src, dst, QStringLiteral("chung tu"), QStringLiteral("EXISTING")));
    EXPECT_EQ(s.columns(db::schema::Work, QStringLiteral("existing")), QStringList{QStringLiteral("a")});
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM work.existing")).toInt(), 1);
    EXPECT_FALSE(TaoBangTheoMau(src, dst, QStringLiteral("missing"), QStringLiteral("x")));
    EXPECT_FALSE(s.hasTable(db::schema::Work, QStringLiteral("x")));

    ASSERT_TRUE(TaoBangTheoMau(src, dst, QStringLiteral("CHUNG TU"), QStringLiteral("chungtutemp")));
    auto info = [&](const QString& schemaName, const QString& table) {
        QStringList out;
        const db::Recordset rs = s.query(
            QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?, ?) ORDER BY cid"),
            {table, schemaName});
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList f;
            for (int c = 0; c < 5; ++c)
                f << rs.valueAt(r, c).toString();
            out << f.join(u'|');
        }
        return out;
    };
    EXPECT_EQ(info(db::schema::Work, QStringLiteral("chungtutemp")), info(db::schema::Finance, QStringLiteral("chung tu")));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM work.chungtutemp")).toInt(), 0);
    // The counter, the zero-length rule and the unique index hold in the copy.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO work.chungtutemp(sochungtu, ngay) VALUES ('a', '1')")));
    // The key starts at 1 in the copy, although the source has already used that number for its
    // own row.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT id FROM work.chungtutemp")).toInt(), 1);
    // 'A' collides with 'a' only if both the unique index and the NOCASE collation came across;
    // losing either one would let this row in.
    EXPECT_FALSE(testsupport::seed(s, QStringLiteral("INSERT INTO work.chungtutemp(sochungtu, ngay) VALUES ('A', '1')")));
    EXPECT_FALSE(testsupport::seed(s, QStringLiteral("INSERT INTO work.chungtutemp(sochungtu, ngay) VALUES ('', '2')")));
    // Origin 'c' keeps just the indexes made by CREATE INDEX and leaves out those SQLite adds for
    // constraints. Sorting by name fixes the positions used below: ix_ngay is row 0 and ix_so is
    // row 1.
    const db::Recordset ix = s.query(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?, ?) "
                                                    "WHERE origin = 'c' ORDER BY name"),
                                     {QStringLiteral("chungtutemp"), db::schema::Work});
    ASSERT_EQ(ix.recordCount(), 2);
    EXPECT_EQ(ix.valueAt(0, 0).toString(), QStringLiteral("ix_ngay"));
    EXPECT_EQ(ix.valueAt(1, 0).toString(), QStringLiteral("ix_so"));
    EXPECT_EQ(ix.valueAt(1, 1).toInt(), 1);

    // Names with quotes and blanks are names, not SQL.
    const QString odd = QStringLiteral("x\"y' z; DROP TABLE existing");
    ASSERT_TRUE(TaoBangTheoMau(src, dst, QStringLiteral("chung tu"), odd));
    EXPECT_TRUE(s.hasTable(db::schema::Work, odd));
    EXPECT_TRUE(s.hasTable(db::schema::Work, QStringLiteral("existing")));
    EXPECT_EQ(DanhSachTruong(odd, dst), QStringLiteral("sochungtu,sotien,ngay"));

    // A second copy in the same file gets its indexes under names of its own.
    ASSERT_TRUE(TaoBangTheoMau(src, dst, QStringLiteral("chung tu"), QStringLiteral("chungtutemp2")));
    // SQLite index names are unique within a database, not within a table, so ix_so and ix_ngay
    // are already taken here. The check is on the number of indexes and leaves their new names
    // open.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM pragma_index_list(?, ?) WHERE origin = 'c'"),
                       {QStringLiteral("chungtutemp2"), db::schema::Work})
                  .toInt(),
              2);
}

} // namespace
