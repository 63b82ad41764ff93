// A stop the system asks for (SIGTERM: a logout, a shutdown) ends the program
// at once and cleanly: no question, a write still open rolled back, the data
// files closed as a clean exit leaves them, and the copy's own work database
// and session file gone; the exit's copies wait for the next normal exit.
// The copies here are this test binary started again on the real start-up.
#include "app/program_ui.h"
#include "support/programcopy_ui.h"
#include "support/testsupport.h"
#include "core/globals.h"
#include "platform/db/session.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include "support/seed.h"

namespace {

using testsupport::say;

// One copy: the program's own preparation and start-up in the program folder
// (the login answered with Enter), then, by `mode`, it waits in the event
// loop ("idle"), or holds a voucher written but not committed while a
// question would be on show ("writing").
// args: program folder, mode.
int stopCopy(const QStringList& a)
{
    if (a.size() < 2)
        return 2;
    prepareApplication();
    if (!testsupport::startProgramCopy(a[0]))
        return 3;
    db::Session& s = db::Session::instance();
    say("work", G().gDuongDanHTLocal);
    say("session", s.mainFile());
    say("finance", G().gDuongDanTCCD);
    if (a[1] == QLatin1String("writing")) {
        db::WriteTransaction tx(s, {db::schema::Finance});
        if (!tx.ok() || !testsupport::seed(s, QStringLiteral("INSERT INTO finance.chungtu (SOCT, Loaict) VALUES (77, 'Phiếu thu')")))
            return 4;
        say("writing", QString());
        QEventLoop().exec();
        return 5;
    }
    say("ready", QString());
    QApplication::exec();
    return 6;
}
const bool stopCopyRegistered = testsupport::registerChild("stop-copy", stopCopy);

struct Copy : testsupport::ProgramCopy {
    bool start(const QString& folder, const char* mode)
    {
        (void)stopCopyRegistered;
        return ProgramCopy::start("stop-copy", {folder, QString::fromLatin1(mode)});
    }
};

} // namespace

TEST(StopRequest, ASystemStopEndsTheProgramCleanlyAndAnOpenWriteRollsBack)
{
    for (const char* mode : {"idle", "writing"}) {
        SCOPED_TRACE(mode);
        testsupport::ProgramFolder pf(true, true);
        Copy copy;
        ASSERT_TRUE(copy.start(pf.path(), mode));
        const QString work = copy.waitFor("work");
        const QString session = copy.waitFor("session");
        const QString finance = copy.waitFor("finance");
        ASSERT_TRUE(QFile::exists(work)) << work.toStdString();
        ASSERT_TRUE(QFile::exists(session)) << session.toStdString();
        ASSERT_FALSE(copy.waitFor(mode == QLatin1String("idle") ? "ready" : "writing").startsWith(QLatin1String("(none)")));
        copy.out.clear();
        copy.p.terminate(); // SIGTERM
        ASSERT_TRUE(copy.p.waitForFinished(10000));
        copy.out += copy.p.readAllStandardOutput();
        EXPECT_EQ(copy.p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.p.exitCode(), 0);
        EXPECT_FALSE(copy.out.contains("msg ")) << "no question, no message: " << copy.out.constData();
        for (const QString& f : {work, work + QStringLiteral("-journal"), session, finance + QStringLiteral("-journal")})
            EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
        db::Session check;
        ASSERT_TRUE(check.attach(QStringLiteral("f"), finance));
        EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM f.chungtu WHERE SOCT = 77")).toInt(), 0);
        EXPECT_EQ(check.scalar(QStringLiteral("PRAGMA f.integrity_check")).toString(), QStringLiteral("ok"));
        check.detachAll();
        // No automatic copy was made at this stop.
        EXPECT_FALSE(QFileInfo::exists(pf.file(QStringLiteral("Luudulieu"))));
    }
}
