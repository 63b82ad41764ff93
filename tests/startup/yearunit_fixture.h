#pragma once
// A program folder whose machine's own files of the current year are open,
// with the main window shown, every message recorded, the program's end
// recorded instead of taken, and modal windows driven by queued steps.
#include "support/testsupport.h"
#include "startup/programpaths.h"
#include "mainwindow/frmmain.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "core/dates.h"
#include "startup/drives.h"
#include "startup/frmLogin.h"
#include "startup/frmniendoketoan.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/shell.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <functional>
#include <gtest/gtest.h>
#include "support/qstringprint.h"

namespace yearunit {

inline QString namCach(int years)
{
    return QString::number(QDate::currentDate().year() + years);
}

// Runs steps on the modal windows as they come up, one step per window, in
// order. A step names the window it expects (object name).
class ModalDriver : public QObject {
public:
    using Step = std::function<void(QWidget*)>;
    ModalDriver()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }
    ~ModalDriver() override
    {
        // A window no step closed is closed here and reported, so that a
        // failing test does not hang.
        timer_.stop();
    }
    void then(const char* name, Step step) { steps_.append({QString::fromLatin1(name), std::move(step)}); }
    int left() const { return int(steps_.size()); }
    QStringList unexpected;

private:
    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last_)
            return;
        if (steps_.isEmpty()) {
            unexpected << w->objectName();
            last_ = w;
            w->close();
            return;
        }
        auto [name, step] = steps_.takeFirst();
        last_ = w;
        if (w->objectName() != name) {
            unexpected << w->objectName();
            w->close();
            return;
        }
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w, 300))
            ADD_FAILURE() << "window not active: " << w->objectName().toStdString();
        step(w);
    }
    QTimer timer_;
    QList<QPair<QString, Step>> steps_;
    QPointer<QWidget> last_;
};

// Queues the answer of a login window (the start's, or the administrator's
// check): the name and the password typed, then OK.
inline void answerLogin(ModalDriver& driver, const QString& name, const QString& pass)
{
    driver.then("frmLogin", [name, pass](QWidget* w) {
        auto* l = qobject_cast<frmLogin*>(w);
        l->txtUserName->setFocus();
        l->txtUserName->selectAll();
        QTest::keyClicks(l->txtUserName, name);
        QTest::keyClicks(l->txtPassword, pass);
        QTest::keyClick(l->cmdOK, Qt::Key_Space);
    });
}

inline void copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to)) << qPrintable(from) << " -> " << qPrintable(to);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::Session::instance().detachAll();
        resetSharedState();
        shell::reset();
        frmmain::clearRegistrations();
        SharedState& g = G();
        nam = namCach(0);
        buildProgramPaths(pf.path(), nam);
        useLocalPaths();
        g.gNamLamViec = nam;
        g.gDanhSachBackup = QStringLiteral(" ");
        g.gQuyenHan = QStringLiteral("KsTsNs");
        g.gChoPhepMenu = true;
        copyFile(pf.data() + QStringLiteral("/HTgoc.MDB"), g.gDuongDanHTLocal);
        copyFile(pf.data() + QStringLiteral("/TCCDgoc.MDB"), g.gDuongDanTCCDLocal);
        copyFile(pf.data() + QStringLiteral("/HTTKgoc.MDB"), g.gDuongDanHTNamLocal);
        copyFile(pf.data() + QStringLiteral("/VTTSgoc.mdb"), g.gDuongDanVTTSLocal);
        if (dataElsewhere) {
            // The data files in use lie in a folder of their own.
            const QString folder = pf.file(QStringLiteral("Dulieu"));
            QDir().mkpath(folder);
            copyFile(pf.data() + QStringLiteral("/TCCDgoc.MDB"), folder + u'/' + financeFileName(nam));
            copyFile(pf.data() + QStringLiteral("/HTTKgoc.MDB"), folder + u'/' + referenceFileName(nam));
            copyFile(pf.data() + QStringLiteral("/VTTSgoc.mdb"), folder + u'/' + TenFileVTTS());
            g.gDuongDanTCCD = folder + u'/' + financeFileName(nam);
            deriveDataPaths(g.gDuongDanTCCD);
        }
        main = new frmmain;
        ASSERT_TRUE(MoCacFileDuLieu());
        drives::setSources([] { return QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"); },
                           [](const QString&) { return false; });
        datafiles::setExitHandler([this] { ++exits; });
        main->Label2->setText(nam);
        main->show();
    }
    void TearDown() override
    {
        delete main;
        frmniendoketoan::setDatabaseOpener({});
        drives::setSources({}, {});
        datafiles::setExitHandler({});
        shell::windows().adminLogin = nullptr;
        db::Session::instance().detachAll();
        resetSharedState();
        shell::reset();
    }

    QString data(const QString& name) const { return pf.data() + u'/' + name; }
    db::Session& s() { return db::Session::instance(); }

    testsupport::ProgramFolder pf;
    msg::Recorder rec;
    QString nam;
    frmmain* main = nullptr;
    int exits = 0;
    // Set by a fixture before SetUp: the data files in use are not the
    // machine's own.
    bool dataElsewhere = false;
};

} // namespace yearunit
