/*
 * Exercises the file helpers on real files in the fixture's folders and on the shared database
 * session. The copy and delete tests compare three things after a call: the returned flag, the
 * bytes left on disk and the messages in log.txt. A file attached to the session counts as in use,
 * so attaching and detaching decide whether it may be replaced. The lookups for tables and stored
 * queries go through a db::Database handle, which must name a schema with a file attached to find
 * anything.
 */
#include "core/fileutil.h"
#include "startup/datafiles_fixture.h"
#include "platform/files/files.h"

#include <QtCore/QDir>

using namespace datafilestest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class FileUtil : public Fixture {};

TEST_F(FileUtil, TonTaiFileNamesWhatExists)
{
    const QString dir = pf.file(QStringLiteral("KT"));
    writeFile(dir + QStringLiteral("/TCCD2015.MDB"), "x");
    writeFile(dir + QStringLiteral("/a.mdb"), "x");
    writeFile(dir + QStringLiteral("/notes.txt"), "x");
    struct Case {
        QString path;
        QString found;
    };
    // Each name found is followed by a semicolon, and a folder counts as a match under its own
    // name. The pattern *.mdb also finds TCCD2015.MDB, and a.mdb comes first because the order
    // ignores letter case; by character code the capital T would lead.
    const QList<Case> cases{
        {QString(), QString()},
        {dir + QStringLiteral("/TCCD2015.MDB"), QStringLiteral("TCCD2015.MDB;")},
        {dir, QStringLiteral("KT;")},
        {dir + QStringLiteral("/*.mdb"), QStringLiteral("a.mdb;TCCD2015.MDB;")},
        {dir + QStringLiteral("/missing.MDB"), QString()},
        {pf.file(QStringLiteral("nothere/TCCD2015.MDB")), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TonTaiFile(c.path), c.found) << qPrintable(c.path);
}

TEST_F(FileUtil, CopyXoaFileCopiesDeletesAndLogsFailures)
{
    const QString a = pf.file(QStringLiteral("a b's \"q\" 50%.MDB"));
    const QString b = pf.file(QStringLiteral("b.MDB"));
    const QString ro = pf.file(QStringLiteral("ro.MDB"));
    const QString missing = pf.file(QStringLiteral("missing.MDB"));
    // Runs before each case because a copy or delete changes the files. The read-only attribute
    // has to come off first, or the rewrite of ro on the next round would fail. Removing the log
    // leaves only the current case's messages to compare.
    auto reset = [&] {
        files::setAttributes(ro, 0);
        writeFile(a, "A");
        writeFile(b, "B");
        writeFile(ro, "R");
        files::setAttributes(ro, files::ReadOnly);
        QFile::remove(data(QStringLiteral("log.txt")));
    };
    struct Case {
        QString source, target, op;
        bool ok;
        QByteArray targetAfter; // content of the target afterwards ("" = gone)
    };
    // A delete ignores the target, so b keeps "B" in the xoa rows. A read-only file is neither
    // overwritten nor deleted. An operation other than copy or xoa does nothing and still reports
    // success.
    const QList<Case> cases{
        {a, b, QStringLiteral("copy"), true, "A"},
        {a, b, QStringLiteral("COPY"), true, "A"},
        {a, ro, QStringLiteral("copy"), false, "R"},
        {missing, b, QStringLiteral("copy"), false, "B"},
        {missing, b, QStringLiteral("xoa"), false, "B"},
        {ro, b, QStringLiteral("xoa"), false, "B"},
        {a, b, QStringLiteral("other"), true, "B"},
    };
    for (const Case& c : cases) {
        reset();
        const bool ok = copyAndDeleteFile(&db::Session::instance(), c.source, c.target, c.op, QStringLiteral("Sub thu, buoc 1"));
        EXPECT_EQ(ok, c.ok) << qPrintable(c.op + u' ' + c.source);
        EXPECT_EQ(readFile(c.target), c.targetAfter) << qPrintable(c.op + u' ' + c.source);
        // A failed delete is logged with the same copy wording as a failed copy, followed by the
        // caller's context text.
        const QStringList expected =
            c.ok ? QStringList{}
                 : QStringList{QStringLiteral("Co loi khi dang copy file tu ") + c.source + QStringLiteral(" den ") +
                               c.target + QStringLiteral(" -  Sub thu, buoc 1")};
        EXPECT_EQ(logMessages(), expected) << qPrintable(c.op + u' ' + c.source);
    }
    reset();
    // The operation name is matched without regard to letter case, and a target that does not
    // exist does not hinder a delete.
    CopyXoaFile(&db::Session::instance(), a, missing, QStringLiteral("Xoa"), QStringLiteral("ctx"));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(logMessages().isEmpty());
}

TEST_F(FileUtil, FileOpenInTheRunIsNeitherOverwrittenNorDeleted)
{
    const QString f = pf.file(QStringLiteral("open.MDB"));
    makeFile(f, {QStringLiteral("CREATE TABLE x.t(a)")});
    // Taken before the file is attached, so the later comparison shows that the refused calls left
    // every byte alone.
    const QByteArray before = readFile(f);
    writeFile(pf.file(QStringLiteral("other.MDB")), "junk");
    ASSERT_TRUE(db::Session::instance().attach(db::schema::Finance, f));
    EXPECT_FALSE(copyAndDeleteFile(&db::Session::instance(), pf.file(QStringLiteral("other.MDB")), f, QStringLiteral("copy"), QStringLiteral("c")));
    EXPECT_FALSE(copyAndDeleteFile(&db::Session::instance(), f, QString(), QStringLiteral("xoa"), QStringLiteral("c")));
    EXPECT_EQ(readFile(f), before);
    EXPECT_EQ(logMessages().size(), 2);
    // Once the session lets go of the file, the same copy that was refused above goes through.
    db::Session::instance().detachAll();
    EXPECT_TRUE(copyAndDeleteFile(&db::Session::instance(), pf.file(QStringLiteral("other.MDB")), f, QStringLiteral("copy"), QStringLiteral("c")));
}

TEST_F(FileUtil, CoBangAndCoTruyVanIgnoreLetterCase)
{
    const QString f = pf.file(QStringLiteral("t.MDB"));
    makeFile(f, {QStringLiteral("CREATE TABLE x.chungtu(a)")});
    db::Session& s = db::Session::instance();
    // Names a schema while no file is attached to it; the lookup answers false, as it does for a
    // default-constructed handle.
    const db::Database closed(&s, db::schema::Finance);
    EXPECT_FALSE(CoBang(QStringLiteral("chungtu"), closed));
    EXPECT_FALSE(CoBang(QStringLiteral("chungtu"), db::Database()));
    EXPECT_FALSE(CoTruyVan(QStringLiteral("q"), db::Database()));
    ASSERT_TRUE(s.attach(db::schema::Finance, f));
    ASSERT_TRUE(s.setStoredQuery(db::schema::Finance, QStringLiteral("qrDoiTuong"),
                                 QStringLiteral("SELECT a FROM finance.chungtu")));
    const db::Database fin(&s, db::schema::Finance);
    EXPECT_TRUE(CoBang(QStringLiteral("CHUNGTU"), fin));
    EXPECT_FALSE(CoBang(QStringLiteral("chungtu2"), fin));
    // Tables and stored queries are kept apart: qrDoiTuong is not found as a table, nor chungtu as
    // a query.
    EXPECT_FALSE(CoBang(QStringLiteral("qrdoituong"), fin));
    EXPECT_TRUE(CoTruyVan(QStringLiteral("QRDOITUONG"), fin));
    EXPECT_FALSE(CoTruyVan(QStringLiteral("chungtu"), fin));
}

} // namespace
