// With the data files in the program's own folder, the active reference file
// and the machine's own reference file are one file: saves must still work.
#include "startup/databases.h"
#include "startup/programpaths.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "support/testsupport.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>
#include "support/seed.h"

// Local paths are set up so that the reference path and the year's local path are equal, then the
// data files are opened and both handles must carry one schema name. A row written through one
// handle in a two-file transaction is read back through the other. The reference path is then
// moved and the files opened again, after which the schema names must differ.
TEST(SameReferenceFile, OneAttachmentServesBothHandlesAndWritesCommit)
{
    testsupport::ProgramFolder pf;
    // The session and the shared state outlive a single test, so both are cleared here and again
    // at the end.
    resetSharedState();
    db::Session& s = db::Session::instance();
    s.detachAll();
    buildProgramPaths(pf.path(), QStringLiteral("2015"));
    useLocalPaths();
    SharedState& g = G();
    ASSERT_EQ(g.gDuongDanHT, g.gDuongDanHTNamLocal);
    QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), g.gDuongDanTCCD);
    QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), g.gDuongDanHT);
    QFile::copy(pf.data() + QStringLiteral("/VTTSgoc.mdb"), g.gDuongDanVTTS);
    QFile::copy(pf.data() + QStringLiteral("/HTgoc.MDB"), g.gDuongDanHTLocal);
    // QFile::copy carries permissions over, so a copy of a read-only template could not be written
    // without this.
    for (const QString& f : {g.gDuongDanTCCD, g.gDuongDanHT, g.gDuongDanVTTS, g.gDuongDanHTLocal})
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    msg::Recorder rec;
    ASSERT_TRUE(MoCacFileDuLieu());
    EXPECT_EQ(g.gDbHTNamLocal.schemaName(), g.gDbThamKhao.schemaName());
    {
        db::WriteTransaction tx(s, {g.gDbThamKhao.schemaName(), g.gDbTaiChinh.schemaName()});
        ASSERT_TRUE(tx.ok()) << qPrintable(s.lastError());
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO ") + g.gDbThamKhao.qualify(QStringLiteral("chutat")) +
                               QStringLiteral(" (chutat, chudu) VALUES (?, ?)"),
                           {QStringLiteral("cđ"), QStringLiteral("công đoàn")}))
            << qPrintable(s.lastError());
        // Touches the second file, so the commit spans finance and reference together.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE ") + g.gDbTaiChinh.qualify(QStringLiteral("khoa")) +
                           QStringLiteral(" SET khoa = ' '")));
        ASSERT_TRUE(tx.commit()) << qPrintable(s.lastError());
    }
    // The row went in as "công đoàn" and is sought in capitals, so the match must also fold
    // non-ASCII letters.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM ") + g.gDbHTNamLocal.qualify(QStringLiteral("chutat")) +
                       QStringLiteral(" WHERE chudu = ?"),
                       {QStringLiteral("CÔNG ĐOÀN")})
                  .toInt(),
              1);
    // Separate files again: each handle gets its own attachment.
    g.gDuongDanHT = pf.path() + QStringLiteral("/HT2015.MDB");
    // Only this path moves; the local one still names the file copied earlier, so both exist for
    // the next open.
    QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), g.gDuongDanHT);
    QFile::setPermissions(g.gDuongDanHT, QFile::ReadOwner | QFile::WriteOwner);
    // Nothing is detached first, so this second open must itself replace the shared attachment.
    ASSERT_TRUE(MoCacFileDuLieu());
    EXPECT_NE(g.gDbHTNamLocal.schemaName(), g.gDbThamKhao.schemaName());
    EXPECT_EQ(g.gDbHTNamLocal.path(), g.gDuongDanHTNamLocal);
    s.detachAll();
    resetSharedState();
}
