/*
 * Builds real SQLite data files for the exit and copy tests and reads them back to check what
 * those tests left. The helpers each attach one file as x on a short-lived session and detach it
 * before returning, apart from the fixture's process-wide session. Before a test, Fixture copies
 * the templates, seeds them through run, and derives the context c from the resulting folder.
 * Tests then alter stamps or voucher counts, run the code under test and compare copies by
 * content, stamp or inode.
 */
#pragma once
// A program folder with a data folder of its own (finance, reference and
// assets file of 2015 made from the templates), the machine's own reference
// file, the shared state pointed at them and every message recorded.
#include "support/seed.h"
#include "startup/programpaths.h"
#include "support/testsupport.h"
#include "datafiles/datacopy.h"
#include "datafiles/exitwork.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "support/qstringprint.h"

namespace dftest {

// Runs statements on one file through a connection of its own.
inline bool run(const QString& path, const QStringList& statements, const QVariantList& params = {})
{
    db::Session s;
    if (!s.attach(QStringLiteral("x"), path))
        return false;
    bool ok = true;
    for (const QString& sql : statements) {
        // Each statement gets the same params, so a list that binds values must suit them
        // throughout. A failed statement is reported and the loop goes on.
        if (!testsupport::seed(s, sql, params)) {
            ADD_FAILURE() << qPrintable(sql) << ": " << qPrintable(s.lastError());
            ok = false;
        }
    }
    s.detachAll();
    return ok;
}

inline QVariant scalar(const QString& path, const QString& sql, const QVariantList& params = {})
{
    db::Session s;
    if (!s.attach(QStringLiteral("x"), path))
        return QVariant();
    // An attach failure yields an invalid QVariant, which toInt turns into 0 and toString into an
    // empty string, so a caller can't tell it from an empty result.
    const QVariant v = s.scalar(sql, params);
    s.detachAll();
    return v;
}

// The stamp of a data file or copy ("" when none can be read).
inline QString stampOf(const QString& path)
{
    // The reference file keeps its stamp in thongtinchung, the finance and assets files in khoa.
    const QString table = datafiles::isReferenceFile(path) ? QStringLiteral("thongtinchung") : QStringLiteral("khoa");
    return scalar(path, QStringLiteral("SELECT ngaycapnhatchuan FROM x.") + table + QStringLiteral(" ORDER BY rowid LIMIT 1"))
        .toString();
}

inline void setStamp(const QString& path, const QString& stamp)
{
    const QString table = datafiles::isReferenceFile(path) ? QStringLiteral("thongtinchung") : QStringLiteral("khoa");
    // With no WHERE, every row gets the stamp, so stampOf finds it whichever row comes first.
    run(path, {QStringLiteral("UPDATE x.") + table + QStringLiteral(" SET ngaycapnhatchuan = ?")}, {stamp});
}

// Sets the finance file's voucher count to n.
inline void setVouchers(const QString& path, int n)
{
    // The old rows go first, so the count is not added to. For n = 3 the recursion yields 1, 2, 3
    // and stops because 3 < 3 is false.
    run(path, {QStringLiteral("DELETE FROM x.chungtu"),
               QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                              "INSERT INTO x.chungtu (SOCT, Loaict) SELECT i, 'Phiếu chi' FROM c")
                   .arg(n)});
}

// Writing in place keeps the inode, while renaming another file over the path changes it. A file
// that can't be read by stat gives -1, so a missing file has a comparable value too.
inline qint64 inodeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_ino);
}

// The context of a child's run over the program folder `program` and its
// data folder `ketoan` (the files of 2015), dated `today`, with no backup
// recorded.
inline datafiles::DataContext programContext(const QString& program, const QDate& today)
{
    // Only paths are composed here; session is left for the caller to set.
    datafiles::DataContext x;
    x.programFolder = program;
    x.dataFolder = program + QStringLiteral("/ketoan");
    x.year = QStringLiteral("2015");
    x.financePath = x.dataFolder + QStringLiteral("/TCCD2015.MDB");
    x.referencePath = x.dataFolder + QStringLiteral("/HT2015.MDB");
    x.assetsPath = x.dataFolder + QStringLiteral("/VTTS.MDB");
    x.backupMap = QStringLiteral(" ");
    x.localFinance = program + QStringLiteral("/data/TCCD2015.MDB");
    x.localAssets = program + QStringLiteral("/data/VTTS.MDB");
    x.localOwnRef = program + QStringLiteral("/data/HT2015.MDB");
    x.today = today;
    return x;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session outlives a single test, so files attached by an earlier one must be let go
        // first.
        db::Session::instance().detachAll();
        resetSharedState();
        buildProgramPaths(pf.path(), QStringLiteral("2015"));
        folder = pf.path() + QStringLiteral("/ketoan");
        QDir().mkpath(folder);
        makeYear(folder);
        ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), pf.data() + QStringLiteral("/HT2015.MDB")));
        // QFile::copy carries the template's permissions over, so a read-only template would
        // otherwise give a file that can't be written.
        QFile::setPermissions(pf.data() + QStringLiteral("/HT2015.MDB"), QFile::ReadOwner | QFile::WriteOwner);
        // c holds paths taken from folder at this moment; a test that changes folder must build c
        // again.
        c = context(folder);
    }
    void TearDown() override
    {
        db::Session::instance().detachAll();
        resetSharedState();
    }
    // The three files of 2015 in a folder, stamped 20150301, with 10 vouchers,
    // one counterparty and one asset.
    void makeYear(const QString& dir, const QString& year = QStringLiteral("2015"))
    {
        const QString tc = dir + QStringLiteral("/TCCD") + year + QStringLiteral(".MDB");
        const QString ht = dir + QStringLiteral("/HT") + year + QStringLiteral(".MDB");
        const QString vt = dir + QStringLiteral("/VTTS.MDB");
        for (auto [from, to] : {std::pair{QStringLiteral("TCCDgoc.MDB"), tc}, std::pair{QStringLiteral("HTTKgoc.MDB"), ht},
                                std::pair{QStringLiteral("VTTSgoc.mdb"), vt}}) {
            // QFile::copy refuses to overwrite, so removing the target lets a folder be made anew.
            QFile::remove(to);
            ASSERT_TRUE(QFile::copy(pf.data() + u'/' + from, to));
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        }
        run(ht, {QStringLiteral("INSERT INTO x.thongtinchung (tendonvi, solanupdate, ngaycapnhatchuan) "
                                "VALUES ('Công đoàn A', 1, '20150301')"),
                 QStringLiteral("INSERT INTO x.doituong (tendoituong) VALUES ('Ông A')")});
        run(vt, {QStringLiteral("UPDATE x.khoa SET ngaycapnhatchuan = '20150301', solanupdate = 1"),
                 QStringLiteral("INSERT INTO x.tscd (TenTS) VALUES ('Máy tính')")});
        // The counter starts at 1, the value the exit resets it to, so an exit has no reason to
        // rewrite it.
        run(tc, {QStringLiteral("UPDATE x.khoa SET ngaycapnhatchuan = '20150301', solanupdate = 1")});
        setVouchers(tc, 10);
    }
    datafiles::DataContext context(const QString& dir) const
    {
        datafiles::DataContext x;
        x.programFolder = pf.path();
        x.dataFolder = dir;
        x.year = QStringLiteral("2015");
        x.financePath = dir + QStringLiteral("/TCCD2015.MDB");
        x.referencePath = dir + QStringLiteral("/HT2015.MDB");
        x.assetsPath = dir + QStringLiteral("/VTTS.MDB");
        x.backupMap = QStringLiteral(" ");
        x.localFinance = pf.data() + QStringLiteral("/TCCD2015.MDB");
        x.localAssets = pf.data() + QStringLiteral("/VTTS.MDB");
        x.localOwnRef = pf.data() + QStringLiteral("/HT2015.MDB");
        // A fixed day keeps dated names predictable, such as log17092015.txt.
        x.today = QDate(2015, 9, 17);
        x.session = &db::Session::instance();
        return x;
    }
    QString copies() const { return datafiles::backupFolderOf(c); }
    // Slot 5 of TCCD2015.MDB ends in TCCD2015.MDB05; the 0 is literal, so n must be a single
    // digit.
    QString slot(const QString& name, int n) const { return copies() + u'/' + name + QStringLiteral("0%1").arg(n); }

    testsupport::ProgramFolder pf;
    msg::Recorder rec;
    QString folder;
    datafiles::DataContext c;
};

} // namespace dftest
