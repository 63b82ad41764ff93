/*
 * Exercises a database session over real files made in temporary folders: attaching, transactions
 * across files, comparison of Vietnamese text, editable results, stored queries, lock and path
 * questions. Tests on the shared fixture start from two attached files with one empty table each;
 * the others open their own sessions, often because they need the file closed, damaged or held by
 * a second connection first. A change goes in through the session, and its effect is read back by
 * a separate query, a fresh session or a bare engine handle. Transactions are scoped objects:
 * leaving the scope without a commit undoes the work, and many tests end a block for just that.
 */
#include "support/barewrites.h"
#include "platform/db/recordset.h"
#include "platform/db/tabledef.h"
#include "platform/text/vntext.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <sqlite3.h>
#include <gtest/gtest.h>

using namespace db;

namespace {
// Each test gets a new folder and new files, so row counts start from zero and generated ids from
// the beginning. A failed assertion in SetUp keeps the test body from running on half-made files.
struct TwoFiles : ::testing::Test {
    testsupport::AllowBareWrites autocommit; // the session's own statements
    QTemporaryDir dir;
    // Declared after the folder, so it is destroyed first: the files are closed before the folder
    // that holds them is removed.
    Session s;
    void SetUp() override
    {
        // The last argument allows the file to be created. Without it, attaching a path that does
        // not exist fails, as the garbage-file test below checks.
        ASSERT_TRUE(s.attach(schema::Finance, dir.filePath("TCCD2015.MDB"), true)) << qPrintable(s.lastError());
        ASSERT_TRUE(s.attach(schema::Assets, dir.filePath("VTTS.MDB"), true));
        // The sizes and the order of these columns matter to later tests:
        // ColumnsAppendAndStructureCopy extends this very definition and compares the whole column
        // list.
        TableDef t{"chungtu", {counter("id"), text("soct", 20), text("diengiai", 255), dbl("sotien")}};
        ASSERT_TRUE(createTable(s, schema::Finance, t)) << qPrintable(s.lastError());
        TableDef a{"TSCD", {counter("id"), text("tentaisan", 100)}};
        ASSERT_TRUE(createTable(s, schema::Assets, a)) << qPrintable(s.lastError());
    }
};
} // namespace

// The first block is left without a commit and the second with one, so the same two inserts are
// seen both undone and kept.
TEST_F(TwoFiles, TransactionSpanningTwoFilesRollsBackInBoth)
{
    {
        // Both schemas are named at the start because the block writes to both files; the
        // transaction covers exactly the files a save will touch.
        WriteTransaction tx(s, {schema::Finance, schema::Assets});
        ASSERT_TRUE(tx.ok());
        EXPECT_TRUE(s.exec("INSERT INTO finance.chungtu(soct) VALUES (?)", {"PT01"}));
        EXPECT_TRUE(s.exec("INSERT INTO assets.TSCD(tentaisan) VALUES (?)", {"Máy tính"}));
        // A failing statement: the caller abandons the transaction.
        EXPECT_FALSE(s.exec("INSERT INTO assets.nosuchtable VALUES (1)"));
    }
    // Zero in both files shows that the rows inserted before the failing statement went too, and
    // not just the statement that failed.
    EXPECT_EQ(s.scalar("SELECT count(*) FROM finance.chungtu").toInt(), 0);
    EXPECT_EQ(s.scalar("SELECT count(*) FROM assets.TSCD").toInt(), 0);
    {
        WriteTransaction tx(s, {schema::Finance, schema::Assets});
        EXPECT_TRUE(s.exec("INSERT INTO finance.chungtu(soct) VALUES (?)", {"PT01"}));
        EXPECT_TRUE(s.exec("INSERT INTO assets.TSCD(tentaisan) VALUES (?)", {"Máy tính"}));
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(s.scalar("SELECT count(*) FROM finance.chungtu").toInt(), 1);
    EXPECT_EQ(s.scalar("SELECT count(*) FROM assets.TSCD").toInt(), 1);
}

// The inner block ends without a commit, which takes back 'B' alone; the outer transaction stays
// usable and commits 'A'. Had the inner part leaked, the joined text would hold both letters.
TEST_F(TwoFiles, NestedTransactionRollsBackOnlyItsPart)
{
    WriteTransaction outer(s, {schema::Finance});
    EXPECT_TRUE(s.exec("INSERT INTO finance.chungtu(soct) VALUES ('A')"));
    {
        WriteTransaction inner(s, {schema::Finance});
        EXPECT_TRUE(s.exec("INSERT INTO finance.chungtu(soct) VALUES ('B')"));
    }
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(s.scalar("SELECT group_concat(soct) FROM finance.chungtu").toString(), "A");
}

// Values travel as bound parameters, so quotes, wildcards and question marks inside them are plain
// data. The last one is full of question marks, which would count as placeholders if the text were
// pasted into the statement.
TEST_F(TwoFiles, AwkwardTextRoundTripsUnchanged)
{
    const QStringList values = {"O'Brien", "50% \"giảm\"", "a_b", "*?#", "..\\..\\x", "'; DROP TABLE chungtu; --",
                                "Ch?ng t? k?t chuy?n"};
    for (const QString& v : values) {
        ASSERT_TRUE(s.exec("INSERT INTO finance.chungtu(diengiai) VALUES (?)", {v}));
        // The row is found by the id of the insert just made on this same session; any other
        // insert in between would make this read a different row.
        EXPECT_EQ(s.scalar("SELECT diengiai FROM finance.chungtu WHERE id = ?", {s.lastInsertId()}).toString(), v);
        // The count is 1 because each value in the list is different and equality takes % and *
        // literally, unlike LIKE.
        EXPECT_EQ(s.scalar("SELECT count(*) FROM finance.chungtu WHERE diengiai = ?", {v}).toInt(), 1) << qPrintable(v);
    }
    // Through a dynaset too.
    Recordset rs = Recordset::dynaset(s, "select * from finance.chungtu where diengiai = ?", {values[1]});
    ASSERT_EQ(rs.recordCount(), 1);
    // A change to an existing row runs edit, setValue, update. The value written here is the text
    // holding a DROP TABLE, and the last check of the test finds the table still there, asked for
    // in capitals.
    ASSERT_TRUE(rs.edit());
    rs.setValue("soct", values[5]);
    ASSERT_TRUE(rs.update()) << qPrintable(rs.error());
    EXPECT_EQ(s.scalar("SELECT soct FROM finance.chungtu WHERE diengiai = ?", {values[1]}).toString(), values[5]);
    EXPECT_TRUE(s.hasTable(schema::Finance, "CHUNGTU"));
}

// The engine's built-in NOCASE folds only the 26 ASCII letters. These checks pass only if the
// session replaces it with one that folds accented letters too, for equality, LIKE and the jetlike
// function alike.
TEST(Session, VietnameseCaseInsensitiveEqualsLikeAndOrder)
{
    testsupport::AllowBareWrites autocommit; // the session's own statements
    Session s;
    ASSERT_TRUE(s.execScript("CREATE TABLE t (x TEXT COLLATE NOCASE)"));
    for (const char* v : {"Đồng Việt Nam", "Đô la Mỹ", "Phiếu thu", "Phiếu chi", "Chứng từ kết chuyển"})
        s.exec("INSERT INTO t VALUES (?)", {QString::fromUtf8(v)});
    EXPECT_EQ(s.scalar("SELECT count(*) FROM t WHERE x = ?", {QString::fromUtf8("ĐỒNG VIỆT NAM")}).toInt(), 1);
    const QString dong = QString::fromUtf8("ĐỒNG VIỆT NAM");
    // The same equality without any column: the collation is given in the expression, so the
    // result does not depend on how the table was declared.
    EXPECT_EQ(s.scalar("SELECT ? = 'Đồng Việt Nam' COLLATE NOCASE", {dong}).toInt(), 1);
    // In these patterns * stands for any run of letters and ? for exactly one. "phi?u*" finds both
    // "Phiếu thu" and "Phiếu chi", whereas "Phi?u thu" finds one; "Đ*" finds "Đồng Việt Nam" and
    // "Đô la Mỹ".
    struct Case { const char* jet; int matches; } cases[] = {
        {"*t nam*", 1}, {"Phi?u thu", 1}, {"phi?u*", 2}, {"Ch?ng t? k?t chuy?n", 1}, {"*", 5}, {"Đ*", 2}, {"x*", 0},
    };
    for (const Case& c : cases) {
        // Each pattern is tried two ways, rewritten for LIKE and handed as it stands to jetlike,
        // and both must give the same count. A change to one of them has to be matched in the
        // other.
        const QString pat = vntext::jetPatternToLike(QString::fromUtf8(c.jet));
        EXPECT_EQ(s.scalar("SELECT count(*) FROM t WHERE x LIKE ?", {pat}).toInt(), c.matches) << c.jet;
        EXPECT_EQ(s.scalar("SELECT count(*) FROM t WHERE jetlike(x, ?)", {QString::fromUtf8(c.jet)}).toInt(), c.matches) << c.jet;
    }
    // Literal wildcards in the pattern match only themselves.
    s.exec("INSERT INTO t VALUES ('50%_off')");
    // The % and _ of the pattern must be escaped in the rewriting. Left bare they would be LIKE
    // wildcards and could match more than the text they spell.
    EXPECT_EQ(s.scalar("SELECT count(*) FROM t WHERE x LIKE ?", {vntext::jetPatternToLike(u"50%_*")}).toInt(), 1);
    // Here # takes the place of the 0 in "50%_off", the % is literal and * covers the rest. The
    // next pattern asks for an x in second place, which no stored text has.
    EXPECT_EQ(s.scalar("SELECT count(*) FROM t WHERE x LIKE ?", {vntext::jetPatternToLike(u"5#%*")}).toInt(), 1);
    EXPECT_EQ(s.scalar("SELECT count(*) FROM t WHERE x LIKE ?", {vntext::jetPatternToLike(u"#x*")}).toInt(), 0);
}

// The order of texts under NOCASE: letter by letter, each folded; texts that
// share their first bytes, and letters that part only in a later byte of
// their UTF-8 ("Ạ" and "ạ" differ in the third), compare as whole letters.
TEST(Session, CaseInsensitiveOrderComparesWholeLettersAfterACommonStart)
{
    Session s;
    // Returns 0, -1 or 1 as the engine itself orders the two texts. The numbered placeholders let
    // two bound values serve four places, and a collation written after the right operand governs
    // the whole comparison.
    const auto cmp = [&](const QString& a, const QString& b) {
        return s.scalar("SELECT CASE WHEN ?1 = ?2 COLLATE NOCASE THEN 0 WHEN ?1 < ?2 COLLATE NOCASE THEN -1 ELSE 1 END",
                        {a, b})
            .toInt();
    };
    // The order column is the sign for a against b. "Tiền ả" follows "Tiền ạ" because ả is U+1EA3
    // and ạ is U+1EA1; "Ạb" follows "ạ" because the first letters fold alike and the longer text
    // then comes later.
    struct Case {
        const char *a, *b;
        int order;
    } cases[] = {
        {"Nguyễn Văn Ạ", "nguyễn văn ạ", 0}, {"Ạ", "ạ", 0},        {"Đà Nẵng", "đà nẵng", 0}, {"Tiền ả", "Tiền ạ", 1},
        {"Kinh phí CĐ", "Kinh phí Cđ", 0},   {"ab", "abc", -1},    {"Ạb", "ạ", 1},            {"", "", 0},
        {"Kinh phí Nhà nước", "Kinh phí Nhà nước", 0},              {"Ở", "ở", 0},             {"Ửa", "ựa", -1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(cmp(a, b), c.order) << c.a << " / " << c.b;
        // Swapping the operands must flip the sign and leave 0 as it is. A sort or an index relies
        // on this, so a comparison right in one direction only would still corrupt an order.
        EXPECT_EQ(cmp(b, a), -c.order) << c.b << " / " << c.a;
    }
    // Against letter-by-letter folding, over texts made of letters whose
    // UTF-8 forms share their first bytes.
    const QString letters = QString::fromUtf8("aAạẠảẢấẤậẬđĐởỞợỢưƯ z");
    // The reference works on whole code points, not bytes or UTF-16 units, and folds each one by
    // itself, so a text keeps its number of letters.
    const auto fold = [](const QString& t) {
        QList<uint> out;
        for (char32_t c : t.toUcs4())
            out << uint(QChar::toCaseFolded(c));
        return out;
    };
    // A fixed start makes the same 400 pairs come up on every run, so a failing pair can be
    // reproduced.
    quint32 seed = 7;
    const auto pick = [&](int n) {
        // Unsigned arithmetic wraps on overflow, which the generator counts on. The result comes
        // from the upper bits and lies between 0 and n - 1, so n must be above zero.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    for (int round = 0; round < 400; ++round) {
        QString a, b;
        // The first text has one to five letters and is never empty; the second may be, when its
        // prefix length is 0 and nothing is added.
        const int len = 1 + pick(5);
        for (int i = 0; i < len; ++i)
            a += letters.at(pick(letters.size()));
        // The second text begins as a prefix of the first, 0 to len letters long, then gains 0 to
        // 2 more. This yields equal texts, one text contained in the start of the other, and texts
        // that part after a common start, where a byte-wise shortcut could go wrong.
        b = a.left(pick(len + 1));
        for (int i = pick(3); i > 0; --i)
            b += letters.at(pick(letters.size()));
        const QList<uint> fa = fold(a), fb = fold(b);
        // Equality is tested first because lexicographical_compare answers false both for equal
        // and for greater texts. A text that is the start of the other counts as less.
        const int expected = fa == fb ? 0 : std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end()) ? -1 : 1;
        ASSERT_EQ(cmp(a, b), expected) << a.toStdString() << " / " << b.toStdString();
    }
}

TEST(Session, JetFunctions)
{
    Session s;
    // Positions and lengths count letters, not bytes: len('Việt') is 4 though it takes 6 bytes,
    // and instr finds 'VIỆT' at 6, counted from 1 and without letter case. val skips blanks and
    // stops at the first letter, so ' 12 3abc' gives 123; clng rounds halves to the even number,
    // 2.5 to 2 and 3.5 to 4. "left" and "right" are quoted because they are join keywords.
    struct Case { const char* sql; QVariant expected; } cases[] = {
        {"SELECT iif(1>0,'a','b')", "a"}, {"SELECT nz(NULL, 5)", 5}, {"SELECT \"left\"('Hà Nội', 2)", QString::fromUtf8("Hà")},
        {"SELECT \"right\"('TCCD2015.MDB', 8)", "2015.MDB"}, {"SELECT mid('abcdef', 2, 3)", "bcd"}, {"SELECT len('Việt')", 4},
        {"SELECT val(' 12 3abc')", 123}, {"SELECT val('abc')", 0}, {"SELECT instr('Đồng Việt Nam', 'VIỆT')", 6},
        {"SELECT ucase('việt')", QString::fromUtf8("VIỆT")}, {"SELECT clng(2.5)", 2}, {"SELECT clng(3.5)", 4},
        {"SELECT cstr(12)", "12"},
    };
    for (const Case& c : cases) {
        const QVariant v = s.scalar(c.sql);
        // Both sides are compared as text, so a number and its written form count as equal; the
        // type of the result is not checked here.
        EXPECT_EQ(v.toString(), c.expected.toString()) << c.sql << " " << qPrintable(s.lastError());
    }
}

// Walks one editable result through its life. The steps build on each other: three rows are added,
// the second is found and deleted, and the later positions and counts follow from that.
TEST_F(TwoFiles, DynasetAddEditDeleteFindAndBookmarks)
{
    Recordset rs = Recordset::dynaset(s, "select * from finance.chungtu order by id");
    ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
    // An empty result stands before its first row and after its last at once, so code that loops
    // until eof does nothing.
    EXPECT_TRUE(rs.eof() && rs.bof());
    for (const char* so : {"PT01", "PC01", "PT02"}) {
        // A new row is built up between addNew and update, and is written by update. The field is
        // named in capitals here although the column is in small letters.
        ASSERT_TRUE(rs.addNew());
        rs.setValue("SOCT", so);
        rs.setValue("sotien", 1000.0);
        ASSERT_TRUE(rs.update());
    }
    EXPECT_EQ(rs.recordCount(), 3);
    // After an add, the position is set from lastModified rather than assumed to be on the new
    // row.
    ASSERT_TRUE(rs.setBookmark(rs.lastModified()));
    EXPECT_EQ(rs.text("soct"), "PT02");
    EXPECT_GT(rs.value("id").toLongLong(), 0); // the counter shows as stored
    // The search ignores letter case. PC01 was added second, so its position, counted from 0, is
    // 1.
    EXPECT_TRUE(rs.findFirst("soct", "pc01"));
    EXPECT_EQ(rs.absolutePosition(), 1);
    // Only one row matches, so a search onward from it fails. A failed search sets noMatch and
    // leaves the current row where it was.
    EXPECT_FALSE(rs.findNext("soct", "pc01"));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs.absolutePosition(), 1);
    const qint64 bm = rs.bookmark();
    // After a delete, moveNext leads to the row that followed the deleted one, PT02, without
    // skipping it. The bookmark taken before the delete is refused from then on.
    ASSERT_TRUE(rs.deleteCurrent());
    rs.moveNext();
    EXPECT_EQ(rs.text("soct"), "PT02");
    EXPECT_FALSE(rs.setBookmark(bm));
    EXPECT_EQ(s.scalar("SELECT count(*) FROM finance.chungtu").toInt(), 2);
    // Copies share the position, as object references did.
    Recordset other = rs;
    // Moving the copy moves the original as well, because both work on the same state. Code that
    // needs a position of its own must open a second result.
    other.moveFirst();
    EXPECT_EQ(rs.absolutePosition(), 0);
    // Snapshots refuse writes.
    Recordset snap = s.query("select * from finance.chungtu");
    EXPECT_FALSE(snap.addNew());
    EXPECT_EQ(snap.recordCount(), 2);
    // Asking for an unknown column gives a null value rather than an error, so a misspelt name
    // passes quietly.
    EXPECT_TRUE(snap.value("nosuchfield").isNull());
}

// A stored query is kept in the file and reachable by its bare name, without a schema and in any
// letter case. Storing one under a name already in use replaces it, so the count goes from 1 (PT01
// only) to 2.
TEST_F(TwoFiles, StoredQueriesAreViewsAndFollowRewrites)
{
    ASSERT_TRUE(s.setStoredQuery(schema::Finance, "qrPhieu", "SELECT soct FROM finance.chungtu WHERE soct LIKE 'PT%'"));
    s.exec("INSERT INTO finance.chungtu(soct) VALUES ('PT01'),('PC01')");
    EXPECT_EQ(s.scalar("SELECT count(*) FROM qrphieu").toInt(), 1);
    EXPECT_TRUE(s.hasStoredQuery(schema::Finance, "QRPHIEU"));
    ASSERT_TRUE(s.setStoredQuery(schema::Finance, "qrPhieu", "SELECT soct FROM finance.chungtu"));
    EXPECT_EQ(s.scalar("SELECT count(*) FROM qrPhieu").toInt(), 2);
    // A reattached file exposes its stored queries again.
    const QString path = s.pathOf(schema::Finance);
    s.detach(schema::Finance);
    // No permission to create is given: the file must exist already, and its queries come back
    // from what it holds.
    ASSERT_TRUE(s.attach(schema::Finance, path));
    EXPECT_EQ(s.scalar("SELECT count(*) FROM qrPhieu").toInt(), 2);
}

// Two files keep a query named qrChung, and the one from finance is stored last. Once finance is
// detached, the name must go back to the version from assets rather than vanish.
TEST_F(TwoFiles, DetachedFileTakesItsQueriesAlong)
{
    ASSERT_TRUE(s.setStoredQuery(schema::Finance, "qrPhieu", "SELECT soct FROM finance.chungtu"));
    ASSERT_TRUE(s.setStoredQuery(schema::Assets, "qrTaiSan", "SELECT tentaisan FROM assets.TSCD"));
    ASSERT_TRUE(s.setStoredQuery(schema::Assets, "qrChung", "SELECT 'assets' AS tu"));
    ASSERT_TRUE(s.setStoredQuery(schema::Finance, "qrChung", "SELECT 'finance' AS tu"));
    ASSERT_TRUE(s.detach(schema::Finance));
    // Another year's file without the query: no view of the old one is left,
    // and its tables can be renamed.
    ASSERT_TRUE(s.attach(schema::Finance, dir.filePath("TCCD2016.MDB"), true));
    ASSERT_TRUE(s.exec("CREATE TABLE finance.chitietct (id INTEGER)"));
    // scalar gives an invalid value when its statement fails, which tells a missing view apart
    // from one that counts no rows.
    EXPECT_FALSE(s.scalar("SELECT count(*) FROM qrPhieu").isValid());
    // Renaming a table makes the engine go through the views it knows. A view left over
    // finance.chungtu, which the new file does not have, would make the rename fail.
    EXPECT_TRUE(s.exec("ALTER TABLE finance.chitietct RENAME TO chitietct_cu")) << qPrintable(s.lastError());
    // A query of the same name kept by a file still attached stands again.
    EXPECT_EQ(s.scalar("SELECT tu FROM qrChung").toString(), "assets");
    EXPECT_EQ(s.scalar("SELECT count(*) FROM qrTaiSan").toInt(), 0);
}

TEST_F(TwoFiles, ColumnsAppendAndStructureCopy)
{
    // The fixture's table again with two more columns at the end. Only the names not yet in the
    // table are added, in the order of the definition, and those names are reported back.
    TableDef t{"chungtu", {counter("id"), text("soct", 20), text("diengiai", 255), dbl("sotien"),
                           text("ngayctchuan", 8, ""), longCol("solan", 0)}};
    QStringList added;
    ASSERT_TRUE(appendMissingColumns(s, schema::Finance, t, &added)) << qPrintable(s.lastError());
    EXPECT_EQ(added, QStringList({"ngayctchuan", "solan"}));
    EXPECT_EQ(s.columns(schema::Finance, "CHUNGTU"),
              QStringList({"id", "soct", "diengiai", "sotien", "ngayctchuan", "solan"}));
    ASSERT_TRUE(s.attach(schema::Work, dir.filePath("HT.MDB"), true));
    // The copy goes to another file under another table name, and takes its columns from the table
    // as it now stands, the two appended ones included.
    ASSERT_TRUE(copyStructure(s, schema::Finance, "chungtu", schema::Work, "chungtutemp"));
    EXPECT_EQ(s.columns(schema::Work, "chungtutemp"), s.columns(schema::Finance, "chungtu"));
    EXPECT_TRUE(s.exec("INSERT INTO work.chungtutemp(soct) VALUES ('X')"));
    EXPECT_EQ(s.scalar("SELECT solan FROM work.chungtutemp").toInt(), 0);
}

TEST(Session, GarbageFileFailsToAttachAndIntegrityAndVacuumWork)
{
    testsupport::AllowBareWrites autocommit; // the session's own statements
    QTemporaryDir dir;
    {
        // The file object lives in its own block so that its content is flushed and closed before
        // the session looks at the file.
        QFile f(dir.filePath("bad.MDB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    Session s;
    EXPECT_FALSE(s.attach("x", dir.filePath("bad.MDB")));
    EXPECT_FALSE(s.attach("x", dir.filePath("missing.MDB")));
    ASSERT_TRUE(s.attach("y", dir.filePath("good.MDB"), true));
    s.exec("CREATE TABLE y.t(a)");
    QString report;
    EXPECT_TRUE(s.integrityCheck("y", &report)) << qPrintable(report);
    EXPECT_TRUE(s.vacuumInto("y", dir.filePath("copy.MDB")));
    // ScopedAttach picks the name of the attachment itself, so later calls must ask alias() for
    // it.
    ScopedAttach other(s, dir.filePath("copy.MDB"));
    ASSERT_TRUE(other.ok());
    EXPECT_TRUE(s.hasTable(other.alias(), "T"));
    // Attaching inside a transaction is refused.
    WriteTransaction tx(s, {"y"});
    EXPECT_FALSE(s.attach("z", dir.filePath("z.MDB"), true));
}

// The attachment for a reader of tables only skips the read of the stored
// queries, not the checks: whatever a full attachment refuses it refuses too,
// and a stored query named by a statement is still found.
TEST(Session, TablesOnlyAttachmentRefusesWhatAFullOneRefusesAndStillFindsStoredQueries)
{
    testsupport::AllowBareWrites autocommit; // the session's own statements
    QTemporaryDir dir;
    const QString good = dir.filePath("good.MDB");
    {
        // The writing session ends with this block, so the bytes read afterwards are those of a
        // closed, complete file.
        Session w;
        ASSERT_TRUE(w.attach("g", good, true));
        ASSERT_TRUE(w.exec("CREATE TABLE g.t(a)"));
        ASSERT_TRUE(w.exec("INSERT INTO g.t VALUES (7)"));
        ASSERT_TRUE(w.setStoredQuery("g", "qrT", "SELECT a * 2 AS b FROM g.t"));
    }
    QFile gf(good);
    ASSERT_TRUE(gf.open(QIODevice::ReadOnly));
    const QByteArray bytes = gf.readAll();
    gf.close();
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    };
    // A real header over pages of nothing: the schema cannot be read.
    QByteArray headerOnly = bytes.left(100);
    // The first 100 bytes are the database header. Filling up to the original length keeps the
    // file as long as the header says, so the failure comes from the unreadable schema and not
    // from a wrong size.
    headerOnly.append(QByteArray(bytes.size() - 100, 'x'));
    const struct {
        const char* what;
        QString path;
        bool attaches;
    } cases[] = {
        {"garbage", write("bad.MDB", QByteArray(4096, 'x')), false},
        {"header over garbage", write("torn.MDB", headerOnly), false},
        {"missing", dir.filePath("missing.MDB"), false},
        {"good", good, true},
    };
    for (const auto& c : cases) {
        // Two new sessions for each case, so a refusal in one case cannot affect the next or leave
        // its name taken.
        Session full;
        Session bare;
        EXPECT_EQ(full.attach("x", c.path), c.attaches) << c.what;
        EXPECT_EQ(bare.attachTablesOnly("x", c.path), c.attaches) << c.what;
        EXPECT_EQ(bare.isAttached("x"), c.attaches) << c.what;
        if (!c.attaches) {
            EXPECT_FALSE(bare.lastError().isEmpty()) << c.what;
        }
    }
    Session bare;
    ASSERT_TRUE(bare.attachTablesOnly("g", good));
    // The views live in the temporary schema. Finding none shows the queries were not read on
    // attaching; two lines on, naming qrT is enough to find it, and 7 * 2 gives 14.
    EXPECT_EQ(bare.scalar("SELECT count(*) FROM sqlite_temp_master WHERE type='view'").toInt(), 0);
    EXPECT_EQ(bare.scalar("SELECT a FROM g.t").toInt(), 7);
    EXPECT_EQ(bare.scalar("SELECT b FROM qrT").toInt(), 14);
    EXPECT_EQ(bare.pathOf("G"), good);
}

// The schema is taken from the statement as written: quotes, brackets, letter case and a table
// alias do not disturb it. Where the text names no schema the answer is empty, so a caller cannot
// assume there is one to open a transaction on.
TEST_F(TwoFiles, AnEditableResultNamesTheFileItsEditsWrite)
{
    // The file a transaction over the edits must name, however the text
    // spells the table.
    const struct {
        const char* sql;
        const char* schema;
    } cases[] = {
        {"select * from finance.chungtu where id = 0", "finance"},
        {"SELECT id FROM \"assets\".TSCD t WHERE t.id > 0", "assets"},
        {"select * from [finance].[chungtu] order by id", "finance"},
        {"select * from \"chungtu\"", ""},
        {"select * from chungtu", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const Recordset rs = Recordset::dynaset(s, QString::fromUtf8(c.sql));
        ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
        EXPECT_EQ(rs.schemaName(), QString::fromUtf8(c.schema));
    }
    // A read writes no file.
    EXPECT_EQ(Recordset::snapshot(s, "select * from finance.chungtu").schemaName(), QString());
}

TEST_F(TwoFiles, DynasetWithRenamedAndComputedColumnsWritesBackToTheBaseColumn)
{
    s.exec("INSERT INTO finance.chungtu(soct, diengiai) VALUES ('PT01', 'Thu tiền')");
    // One column under another name, one computed. Writes to khoidonvi must reach soct, while hoa
    // has no column of its own to be written to.
    Recordset rs = Recordset::dynaset(s, "select id, soct as khoidonvi, upper(soct) as hoa from finance.chungtu c where c.soct = ?",
                                      {"PT01"});
    ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("khoidonvi"), "PT01");
    ASSERT_TRUE(rs.edit());
    rs.setValue("khoidonvi", "PT09");
    ASSERT_TRUE(rs.update()) << qPrintable(rs.error());
    // The row no longer meets the condition soct = 'PT01', yet it stays in the result and shows
    // its new values until a requery.
    EXPECT_EQ(rs.text("hoa"), "PT09"); // the row is re-read through the same list
    EXPECT_EQ(s.scalar("SELECT soct FROM finance.chungtu").toString(), "PT09");
    ASSERT_TRUE(rs.edit());
    rs.setValue("hoa", "X");
    // The refusal comes at update, not at setValue. The edit is still pending after it, so it is
    // cancelled before a new row is begun.
    EXPECT_FALSE(rs.update()); // computed columns are read-only
    rs.cancelUpdate();
    ASSERT_TRUE(rs.addNew());
    rs.setValue("khoidonvi", "PC01");
    ASSERT_TRUE(rs.update()) << qPrintable(rs.error());
    EXPECT_EQ(s.scalar("SELECT count(*) FROM finance.chungtu WHERE soct = 'PC01'").toInt(), 1);
}

// The text and the number of values are checked before anything runs: even a valid first statement
// must leave no row when something follows it or a value is left over.
TEST_F(TwoFiles, ExecRefusesASecondStatementAndSurplusValuesAndChangesNothing)
{
    struct Case {
        const char* sql;
        QVariantList values;
    };
    const Case refused[] = {
        {"INSERT INTO finance.chungtu(soct) VALUES ('A'); DELETE FROM assets.TSCD", {}},
        {"INSERT INTO finance.chungtu(soct) VALUES (?);INSERT INTO finance.chungtu(soct) VALUES ('B')", {"A"}},
        {"INSERT INTO finance.chungtu(soct) VALUES (?)", {"A", "B"}},
        {"INSERT INTO finance.chungtu(soct) VALUES ('A')", {"B"}},
        {"INSERT INTO finance.chungtu(soct) VALUES ('A'); garbage", {}},
    };
    // This row is there for the DELETE in the first case to hit; an empty table could not show
    // whether it ran.
    ASSERT_TRUE(s.exec("INSERT INTO assets.TSCD(tentaisan) VALUES ('x')"));
    for (const Case& c : refused) {
        EXPECT_FALSE(s.exec(QString::fromUtf8(c.sql), c.values)) << c.sql;
        EXPECT_FALSE(s.lastError().isEmpty()) << c.sql;
    }
    EXPECT_EQ(s.scalar("SELECT count(*) FROM finance.chungtu").toInt(), 0);
    EXPECT_EQ(s.scalar("SELECT count(*) FROM assets.TSCD").toInt(), 1);
    // One statement with a closing semicolon, blanks or a comment still runs.
    EXPECT_TRUE(s.exec("INSERT INTO finance.chungtu(soct) VALUES (?);  -- the only one\n", {"C"})) << qPrintable(s.lastError());
    EXPECT_EQ(s.scalar("SELECT count(*) FROM finance.chungtu").toInt(), 1);
}

TEST_F(TwoFiles, PrepareHandsBackTheRestOfTheText)
{
    // The rest starts right after the semicolon, with its blank. The accented letter takes several
    // bytes, so a rest cut or decoded wrongly would show in the comparison.
    QString tail;
    sqlite3_stmt* st = s.prepare(QStringLiteral("SELECT 1; SELECT 'ấ'"), {}, &tail);
    ASSERT_NE(st, nullptr);
    // The prepared statement belongs to the caller, who has to finalize it; one left open would
    // keep the connection from closing.
    sqlite3_finalize(st);
    EXPECT_EQ(tail, QStringLiteral(" SELECT 'ấ'"));
}

// A commit over several attached files is atomic in the engine only if the main database is a real
// file and the journals are not write-ahead logs. The path and the two "delete" journal modes
// checked here are those two conditions.
TEST(SessionMainFile, MainSchemaIsARealFileWithARollbackJournalOnEveryFile)
{
    testsupport::AllowBareWrites autocommit; // the session's own statements
    QTemporaryDir dir;
    Session s;
    const QString mainPath = dir.filePath("session.sqlite");
    ASSERT_TRUE(s.useMainFile(mainPath));
    EXPECT_EQ(s.mainFile(), mainPath);
    EXPECT_TRUE(QFileInfo::exists(mainPath));
    EXPECT_EQ(s.scalar("SELECT file FROM pragma_database_list WHERE name = 'main'").toString(),
              QFileInfo(mainPath).absoluteFilePath());
    ASSERT_TRUE(s.attach(schema::Finance, dir.filePath("TCCD2015.MDB"), true));
    for (const char* sc : {"main", "finance"})
        EXPECT_EQ(s.scalar(QStringLiteral("PRAGMA %1.journal_mode").arg(QLatin1String(sc))).toString(),
                  QStringLiteral("delete"));
    // The main file moves only while nothing is attached.
    EXPECT_FALSE(s.useMainFile(dir.filePath("other.sqlite")));
    EXPECT_EQ(s.mainFile(), mainPath);
    // With the files detached, main can be replaced. The table made next is there to show that a
    // session starting on the same path does not inherit it.
    s.detachAll();
    // Recreated at the next start: what was in it is gone.
    ASSERT_TRUE(s.exec("CREATE TABLE main.t(x)"));
    Session again(mainPath);
    EXPECT_FALSE(again.hasTable("main", "t"));
}

// Moving the main file with files attached: they stay attached under their
// names, their stored queries read again, a save across them commits through
// the new place, and inside a transaction nothing moves.
TEST(SessionMainFile, MovingTheMainFileKeepsTheFilesAttached)
{
    testsupport::AllowBareWrites autocommit; // the session's own statements
    QTemporaryDir dir;
    Session s;
    ASSERT_TRUE(s.useMainFile(dir.filePath("here.sqlite")));
    ASSERT_TRUE(s.attach(schema::Finance, dir.filePath("TCCD2015.MDB"), true));
    ASSERT_TRUE(s.attach(schema::Assets, dir.filePath("VTTS.MDB"), true));
    ASSERT_TRUE(s.exec("CREATE TABLE finance.t(x)"));
    ASSERT_TRUE(s.exec("CREATE TABLE assets.t(x)"));
    ASSERT_TRUE(s.setStoredQuery(schema::Finance, "qrt", "SELECT x FROM finance.t"));
    // The engine creates a database file but not the folders above it, so the target folder is
    // made first.
    QDir(dir.path()).mkpath("share/phien");
    const QString there = dir.filePath("share/phien/there.sqlite");
    {
        WriteTransaction tx(s, {schema::Finance});
        ASSERT_TRUE(tx.ok());
        // The refusal must leave all as it was, so the old path is checked as well. This
        // transaction is dropped at the end of the block, which clears the way for the move below.
        EXPECT_FALSE(s.moveMainFile(there));
        EXPECT_EQ(s.mainFile(), dir.filePath("here.sqlite"));
    }
    ASSERT_TRUE(s.moveMainFile(there));
    EXPECT_EQ(s.mainFile(), there);
    EXPECT_EQ(s.scalar("SELECT file FROM pragma_database_list WHERE name = 'main'").toString(),
              QFileInfo(there).absoluteFilePath());
    EXPECT_EQ(s.pathOf(schema::Finance), dir.filePath("TCCD2015.MDB"));
    EXPECT_EQ(s.pathOf(schema::Assets), dir.filePath("VTTS.MDB"));
    {
        WriteTransaction tx(s, {schema::Finance, schema::Assets});
        ASSERT_TRUE(s.exec("INSERT INTO finance.t VALUES (1)"));
        ASSERT_TRUE(s.exec("INSERT INTO assets.t VALUES (1)"));
        ASSERT_TRUE(tx.commit()) << s.lastError().toStdString();
    }
    // Reading through the query shows two things at once: the view was made again after the move,
    // and it sees the row just committed.
    EXPECT_EQ(s.scalar("SELECT count(*) FROM qrt").toInt(), 1);
    EXPECT_EQ(s.scalar("SELECT count(*) FROM assets.t").toInt(), 1);
    s.detachAll();
}

// Whether another connection holds the file's write lock, asked of the lock:
// its pending write (taken, nothing written yet) and its write with a journal
// are seen; a read, a commit and an ended write are not; a schema that is not
// attached cannot be asked.
TEST_F(TwoFiles, WriteLockHeldElsewhereSeesAnotherConnectionsWriteOnly)
{
    // A second connection to the same file under a name of its own; the lock belongs to the file,
    // so the names need not match.
    Session other;
    ASSERT_TRUE(other.attach("f", dir.filePath("TCCD2015.MDB")));
    EXPECT_EQ(s.writeLockHeldElsewhere(schema::Finance), std::optional<bool>(false));
    // A plain BEGIN takes no lock by itself. The count after it takes the shared one, and that
    // must not be reported as a write.
    ASSERT_TRUE(other.exec("BEGIN"));
    ASSERT_TRUE(other.scalar("SELECT count(*) FROM f.chungtu").isValid());
    EXPECT_EQ(s.writeLockHeldElsewhere(schema::Finance), std::optional<bool>(false)) << "a read";
    ASSERT_TRUE(other.exec("COMMIT"));
    // BEGIN IMMEDIATE reserves the write at once, before any page changes, so there is no journal
    // yet that could give it away.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    EXPECT_EQ(s.writeLockHeldElsewhere(schema::Finance), std::optional<bool>(true)) << "pending";
    EXPECT_EQ(s.writeLockHeldElsewhere(schema::Assets), std::optional<bool>(false)) << "a file the other does not hold";
    ASSERT_TRUE(other.exec("INSERT INTO f.chungtu (soct) VALUES ('PT01')"));
    EXPECT_EQ(s.writeLockHeldElsewhere(schema::Finance), std::optional<bool>(true)) << "written";
    ASSERT_TRUE(other.exec("COMMIT"));
    EXPECT_EQ(s.writeLockHeldElsewhere(schema::Finance), std::optional<bool>(false)) << "committed";
    // Three answers are possible: held, not held, and not known. A caller must not read the last
    // as "not held".
    EXPECT_EQ(s.writeLockHeldElsewhere("nothere"), std::nullopt);
}

// A file attached with its stored queries read later: a statement naming one
// finds it before; exposing makes every pending file's views within the open
// transaction (a rollback takes them, and they are made again on asking);
// a file detached meanwhile is not read.
TEST(Session, StoredQueriesReadLaterAreExposedWithTheTransaction)
{
    testsupport::AllowBareWrites autocommit; // the session's own statements
    QTemporaryDir dir;
    const QString a = dir.filePath("a.MDB");
    const QString b = dir.filePath("b.MDB");
    {
        Session w;
        ASSERT_TRUE(w.attach("a", a, true));
        ASSERT_TRUE(w.attach("b", b, true));
        ASSERT_TRUE(w.exec("CREATE TABLE a.t(x)"));
        ASSERT_TRUE(w.exec("INSERT INTO a.t VALUES (4)"));
        ASSERT_TRUE(w.setStoredQuery("a", "qrA", "SELECT x * 10 AS y FROM a.t"));
        ASSERT_TRUE(w.setStoredQuery("b", "qrB", "SELECT 5 AS z"));
    }
    // Lists the views in the temporary schema, sorted by name so the expected text is fixed; no
    // views at all gives an empty text.
    const auto views = [](Session& s) {
        return s.query("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_temp_master WHERE type = 'view'"
                       " ORDER BY name)")
            .valueAt(0, 0)
            .toString();
    };
    {
        Session s;
        ASSERT_TRUE(s.attachQueriesLater("a", a));
        EXPECT_EQ(views(s), QString());
        // The stored 4 times 10. This runs in a session of its own, because finding the query on
        // demand would disturb the counts of views below.
        EXPECT_EQ(s.scalar("SELECT y FROM qrA").toInt(), 40) << "found on demand";
    }
    Session s;
    ASSERT_TRUE(s.attachQueriesLater("a", a));
    ASSERT_TRUE(s.attachQueriesLater("b", b));
    // The views are made inside this transaction, so they share its fate: the rollback below
    // removes them from the temporary schema.
    ASSERT_TRUE(s.exec("BEGIN"));
    EXPECT_TRUE(s.exposePendingQueries());
    EXPECT_EQ(views(s), QStringLiteral("qrA,qrB"));
    ASSERT_TRUE(s.exec("ROLLBACK"));
    EXPECT_EQ(views(s), QString()) << "gone with the rollback";
    // After the rollback the files no longer count as pending, so a plain call succeeds and makes
    // nothing. Passing true makes the views again regardless, in a transaction that the call opens
    // and ends itself.
    EXPECT_TRUE(s.exposePendingQueries()) << "nothing pending";
    EXPECT_EQ(views(s), QString());
    EXPECT_TRUE(s.exposePendingQueries(true));
    EXPECT_EQ(views(s), QStringLiteral("qrA,qrB"));
    EXPECT_FALSE(s.inTransaction()) << "its own transaction ended";

    Session d;
    ASSERT_TRUE(d.attachQueriesLater("a", a));
    ASSERT_TRUE(d.attachQueriesLater("b", b));
    // Detached before its queries were read: the later call must pass over this file without
    // failing and still expose the other one.
    ASSERT_TRUE(d.detach("b"));
    EXPECT_TRUE(d.exposePendingQueries());
    EXPECT_EQ(views(d), QStringLiteral("qrA"));
}

// The attachment a path names: the same file by another path (a link to its
// folder, a dotted path) is found; another file, or none, is not; a file put
// in place of the attached one under its name is still that attachment's.
TEST_F(TwoFiles, SchemaOfPathKnowsTheFileByAnyOfItsPaths)
{
    const QString finance = dir.filePath("TCCD2015.MDB");
    // The link stands inside the folder and points back to it, so link/TCCD2015.MDB is the same
    // file by a second path.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("link")));
    // Same content but a different file: the answer must rest on which file it is, not on what it
    // holds.
    QFile::copy(finance, dir.filePath("other.MDB"));
    const struct {
        QString path;
        QString schema;
    } cases[] = {
        {finance, schema::Finance},
        {dir.filePath("link/TCCD2015.MDB"), schema::Finance},
        {dir.path() + QStringLiteral("/./VTTS.MDB"), schema::Assets},
        {dir.filePath("other.MDB"), QString()},
        {dir.filePath("none.MDB"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.schemaOfPath(c.path), c.schema.toLower()) << qPrintable(c.path);
    ASSERT_TRUE(QFile::copy(finance, dir.filePath("copy.MDB")));
    // The system's rename replaces an existing file, which Qt's own refuses to do. The session
    // still has the old file open, so the path now leads to a file other than the one attached.
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("copy.MDB")).constData(), QFile::encodeName(finance).constData()), 0);
    EXPECT_EQ(s.schemaOfPath(finance), schema::Finance.toLower()) << "put in place under its name";
    // The attached path matches by name and keeps its answer. A path through the link can match
    // only as the same file, which it no longer is.
    EXPECT_EQ(s.schemaOfPath(dir.filePath("link/TCCD2015.MDB")), QString()) << "another file now, by another path";
}

// The journal's writes reach the system in runs: whatever the size of a save
// (a run longer than one write of the engine's can carry, pages spilled to
// the file before the commit with a small page cache), it commits whole in
// both files, another connection sees it, and one abandoned is undone whole.
TEST_F(TwoFiles, SavesOfEverySizeCommitWholeAndRollBackWhole)
{
    const struct {
        int rows;
        // The cache size is set on the connection and stays: cases with 0 run on the default only
        // because they come first, so a case with 0 added after the small caches would not get it.
        int cachePages; // 0: the engine's own
    } cases[] = {{3, 0}, {60, 0}, {400, 0}, {400, 5}, {3000, 5}};
    QString text(1500, u'x');
    // Rows stay from case to case, so the total runs 3, 63, 463, 863, 3863, and each update covers
    // all rows so far.
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, cache " << c.cachePages);
        if (c.cachePages) {
            ASSERT_TRUE(s.exec(QStringLiteral("PRAGMA finance.cache_size = %1").arg(c.cachePages)));
            ASSERT_TRUE(s.exec(QStringLiteral("PRAGMA assets.cache_size = %1").arg(c.cachePages)));
        }
        {
            WriteTransaction tx(s, {schema::Finance, schema::Assets});
            ASSERT_TRUE(tx.ok());
            for (int i = 0; i < c.rows; ++i) {
                ASSERT_TRUE(s.exec("INSERT INTO finance.chungtu(soct, diengiai) VALUES (?, ?)", {i, text}));
                ASSERT_TRUE(s.exec("INSERT INTO assets.TSCD(tentaisan) VALUES (?)", {text.left(90)}));
            }
            ASSERT_TRUE(tx.commit()) << qPrintable(s.lastError());
        }
        total += c.rows;
        // Every page of the files changed: the journal holds them all.
        text[total % text.size()] = u'z';
        {
            WriteTransaction tx(s, {schema::Finance, schema::Assets});
            ASSERT_TRUE(tx.ok());
            ASSERT_TRUE(s.exec("UPDATE finance.chungtu SET diengiai = ?", {text}));
            ASSERT_TRUE(s.exec("UPDATE assets.TSCD SET tentaisan = ?", {text.left(90)}));
            ASSERT_TRUE(tx.commit()) << qPrintable(s.lastError());
        }
        // The same on a bare connection of the engine's, row by row as a
        // save's statements are (no statement journal between them).
        text[(total + 1) % text.size()] = u'w';
        {
            // This connection is opened past the session, so the write lock must be free: the
            // transaction above has ended with its block.
            sqlite3* h = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dir.filePath("TCCD2015.MDB")).constData(), &h,
                                      SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            const QByteArray attach = "ATTACH '" + QFile::encodeName(dir.filePath("VTTS.MDB")) + "' AS a";
            ASSERT_EQ(sqlite3_exec(h, attach.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            const QByteArray t = text.toUtf8();
            // The ids run from 1 to total without gaps, since every insert so far was committed
            // and every abandoned delete undone. A lasting delete added to this test would break
            // that.
            for (int id = 1; id <= total; ++id) {
                const QByteArray sql = "UPDATE chungtu SET diengiai = '" + t + "' WHERE id = " + QByteArray::number(id) +
                                       "; UPDATE a.TSCD SET tentaisan = '" + t.left(90) +
                                       "' WHERE id = " + QByteArray::number(id);
                ASSERT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            }
            EXPECT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
            // Closed before the checks, so the new session below reads what is in the files and
            // not a state this handle still holds.
            sqlite3_close(h);
        }
        Session other;
        ASSERT_TRUE(other.attach("f", dir.filePath("TCCD2015.MDB")));
        ASSERT_TRUE(other.attach("a", dir.filePath("VTTS.MDB")));
        EXPECT_EQ(other.scalar("SELECT count(*) FROM f.chungtu WHERE diengiai = ?", {text}).toInt(), total);
        EXPECT_EQ(other.scalar("SELECT count(*) FROM a.TSCD WHERE tentaisan = ?", {text.left(90)}).toInt(), total);
        other.detachAll();

        // Every row changed, then the save abandoned.
        {
            // No commit follows. The updates and the delete of every second row reach both files'
            // pages, some of them possibly written out early with the small cache, and must all be
            // taken back from the journals.
            WriteTransaction tx(s, {schema::Finance, schema::Assets});
            ASSERT_TRUE(tx.ok());
            ASSERT_TRUE(s.exec("UPDATE finance.chungtu SET diengiai = 'y'"));
            ASSERT_TRUE(s.exec("UPDATE assets.TSCD SET tentaisan = 'y'"));
            ASSERT_TRUE(s.exec("DELETE FROM finance.chungtu WHERE id % 2 = 0"));
        }
        // Counting by the full text covers both losses: a row left at 'y' and a row left deleted
        // would each bring the number below total.
        EXPECT_EQ(s.scalar("SELECT count(*) FROM finance.chungtu WHERE diengiai = ?", {text}).toInt(), total);
        EXPECT_EQ(s.scalar("SELECT count(*) FROM assets.TSCD WHERE tentaisan = ?", {text.left(90)}).toInt(), total);
        QString report;
        EXPECT_TRUE(s.integrityCheck(schema::Finance, &report)) << qPrintable(report);
        EXPECT_TRUE(s.integrityCheck(schema::Assets, &report)) << qPrintable(report);
    }
}

// A file another tool put in write-ahead mode, its last change still in the
// log beside it (the tool still has it open): the session reads that change.
TEST(Session, AFileInWriteAheadModeIsReadWithTheChangesInItsLog)
{
    testsupport::AllowBareWrites autocommit; // the other tool's statements
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TCCD2015.MDB"));
    Session s; // the program's file layer in place before the tool opens the file
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              SQLITE_OK);
    // Turning the automatic checkpoint off keeps the changes in the log. The file proper does not
    // get the 8, so a reader that ignored the log could not return it.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA wal_autocheckpoint=0", "CREATE TABLE khoa (solanupdate INTEGER)",
                            "INSERT INTO khoa VALUES (7)", "UPDATE khoa SET solanupdate = 8"})
        ASSERT_EQ(sqlite3_exec(tool, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));

    ASSERT_TRUE(s.attach(schema::Finance, path)) << qPrintable(s.lastError());
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT solanupdate FROM finance.khoa")).toInt(), 8);
    // Changed while the session is attached: the log has to be looked at again for each read, not
    // once on attaching.
    ASSERT_EQ(sqlite3_exec(tool, "UPDATE khoa SET solanupdate = 9", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT solanupdate FROM finance.khoa")).toInt(), 9);
    // The session lets go first, so the tool is the last to close and can fold the log back into
    // the file.
    s.detachAll();
    sqlite3_close(tool);
}
