#pragma once
// A copy of the whole program in a second process: this test binary started
// again on a registered child (testsupport::registerChild), which runs the
// real start-up in a program folder, says what it is asked on its standard
// output ("<word> <text>" lines) and takes orders on its standard input.
#include "app/program_ui.h"
#include "startup/frmLogin.h"
#include "support/killchild.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/shell.h"
#include "mainwindow/frmmain.h"
#include "platform/db/session.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <iostream>

namespace testsupport {

// A line "<word> <text>" on the child's standard output.
inline void say(const char* word, const QString& text)
{
    std::cout << word << ' ' << text.toStdString() << std::endl;
}

// The child's side: the real start-up in `folder`, every message said as
// "msg <text>" and answered ("no" to a question), the login answered with
// Enter. The main window, or nullptr when the start-up ended.
inline frmmain* startProgramCopy(const QString& folder)
{
    G().gThuMucChuongTrinh = folder;
    msg::setHandler(
        [](const QString& text, NoticeKind kind) {
            say("msg", QString(text).replace(u'\n', u' '));
            return kind == NoticeKind::YesNo ? QStringLiteral("no") : QStringLiteral("ok");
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
    frmmain* m = Main();
    login.stop();
    return m;
}

// Ends a run of the program in this process: the main window gone, and the
// shared state, the main window's keys, the login's user source and the
// shell's links as before the run.
inline void endProgramRun()
{
    delete frmmain::instance();
    frmmain::clearRegistrations();
    frmLogin::setSystemUserSource(nullptr);
    db::Session::instance().detachAll();
    resetSharedState();
    shell::reset();
}

// The parent's side of one copy.
struct ProgramCopy {
    QProcess p;
    QByteArray out;
    // Starts the child `name` with its arguments.
    bool start(const char* name, const QStringList& args)
    {
        p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child=") + QLatin1String(name)} + args);
        return p.waitForStarted(30000);
    }
    // The text after `word` once the copy has said it ("(none) ..." when it
    // has not within two minutes).
    QString waitFor(const char* word)
    {
        QElapsedTimer clock;
        clock.start();
        const QByteArray key = QByteArray(word) + ' ';
        readUntil(p, out, {key.constData()}, clock, 120000);
        const qsizetype at = out.indexOf(key);
        if (at < 0)
            return QStringLiteral("(none) ") + QString::fromUtf8(out + p.readAllStandardError());
        const qsizetype end = out.indexOf('\n', at);
        const QByteArray text = out.mid(at + key.size(), end < 0 ? -1 : end - at - key.size());
        out.remove(0, end < 0 ? out.size() : end + 1);
        return QString::fromUtf8(text);
    }
    void order(const char* line) { p.write(QByteArray(line) + '\n'); }
};

} // namespace testsupport
