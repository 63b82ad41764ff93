// A stop the system asks for (SIGTERM: a logout, a shutdown) ends the program
// at once and cleanly: no question, a write still open rolled back, the data
// files closed as a clean exit leaves them, and the copy's own work database
// and session file gone; the exit's copies wait for the next normal exit.
// The copies here are this test binary started again on the real start-up.
#include "app/program_ui.h"
#include "mainwindow/frmmain.h"
#include "startup/frmLogin.h"
#include "support/killchild.h"
#include "support/testsupport.h"
#include "core/globals.h"
#include "core/messages.h"
#include "platform/db/session.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <iostream>

namespace {

void say(const char* word, const QString& text)
{
    std::cout << word << ' ' << text.toStdString() << std::endl;
}

// One copy: the program's own preparation and start-up in the program folder
// (the login answered with Enter), then, by `mode`, it waits in the event
// loop ("idle"), or holds a voucher written but not committed while a
// question would be on show ("writing").
// args: program folder, mode.
int stopCopy(const QStringList& a)
{
    if (a.size() < 2)
        return 2;
    G().gThuMucChuongTrinh = a[0];
    prepareApplication();
    msg::setHandler(
        [](const QString& text, const QString& kind) {
            say("msg", QString(text).replace(u'\n', u' '));
            return kind == QLatin1String("yesno") ? QStringLiteral("no") : QStringLiteral("ok");
        },
        [] {});
    frmLogin::setSystemUserSource([] { return QString(); });
    QTimer login;
    login.setInterval(5);
    QObject::connect(&login, &QTimer::timeout, [&login] {
        if (auto* l = qobject_cast<frmLogin*>(QApplication::activeModalWidget())) {
            login.stop();
            QTest::keyClick(l->txtPassword, Qt::Key_Return);
        }
    });
    login.start();
    if (!Main())
        return 3;
    db::Session& s = db::Session::instance();
    say("work", G().gDuongDanHTLocal);
    say("session", s.mainFile());
    say("finance", G().gDuongDanTCCD);
    if (a[1] == QLatin1String("writing")) {
        db::Transaction tx(s);
        if (!tx.ok() || !s.exec(QStringLiteral("INSERT INTO finance.chungtu (SOCT, Loaict) VALUES (77, 'Phiếu thu')")))
            return 4;
        say("writing", QString());
        QEventLoop().exec();
        return 5;
    }
    say("ready", QString());
    QApplication::exec();
    return 6;
}
const bool copyRegistered = testsupport::registerChild("stop-copy", stopCopy);

struct Copy {
    QProcess p;
    QByteArray out;
    bool start(const QString& folder, const char* mode)
    {
        (void)copyRegistered;
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child=stop-copy"), folder, QString::fromLatin1(mode)});
        return p.waitForStarted(30000);
    }
    QString waitFor(const char* word)
    {
        QElapsedTimer clock;
        clock.start();
        const QByteArray key = QByteArray(word) + ' ';
        testsupport::readUntil(p, out, {key.constData()}, clock, 120000);
        const qsizetype at = out.indexOf(key);
        if (at < 0)
            return QStringLiteral("(none) ") + QString::fromUtf8(out + p.readAllStandardError());
        const qsizetype end = out.indexOf('\n', at);
        const QByteArray text = out.mid(at + key.size(), end < 0 ? -1 : end - at - key.size());
        out.remove(0, end < 0 ? out.size() : end + 1);
        return QString::fromUtf8(text);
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
