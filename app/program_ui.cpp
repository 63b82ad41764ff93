// The start-up sequence: the windowless steps (startup/startup.cpp) with the
// windows it shows (login, main window) and the ones it prepares (every
// window's opener, hidden list windows, calculator).
#include "app/program_ui.h"
#include "lookup/frmthamkhao.h"
#include "mainwindow/frmmain.h"
#include "startup/appearance_ui.h"
#include "startup/backuplist.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/frmLogin.h"
#include "ui/frmtbao.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "startup/startup.h"
#include "platform/db/session.h"
#include "platform/db/barewrites.h"
#include "core/log.h"
#include "platform/files/stoprequest.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cstdio>

namespace {

// "Unloads" the main window at start-up: no exit work.
void loadAndCloseMainWindow(frmmain* w, bool shown)
{
    if (shown)
        w->show();
    G().gBoQuaKetThuc = true;
    w->Unload();
}

// A write the session refused for being outside a transaction (or inside a
// read that no nested write named its file for) is lost even where its
// caller drops the failure: it goes to the log and the console.
void logRefusedWrite(const QString& file, const QString& object)
{
    const QString text =
        QStringLiteral("a write of %1 (%2) outside a transaction, or in a read, was refused").arg(file, object);
    GhiLog(text);
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A read whose commit failed at its end lost what its nested writes did:
// the log and the console say so.
void logFailedReadCommit(const QString& error)
{
    const QString text = QStringLiteral("a read's commit failed at its end: ") + error;
    GhiLog(text);
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

void prepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Dorvanel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("dorvanel"));
    installAppearance();
    setUpMessageDialog();
    // The failure log lies under the run's program folder.
    setLogFolder([] { return G().gThuMucChuongTrinh; });
    files::onStopRequest(startup::endOnStopRequest);
    db::watchBareWrites(&logRefusedWrite);
    db::watchFailedReadCommits(&logFailedReadCommit);
}

frmmain* Main()
{
    using namespace startup;
    SharedState& g = G();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor()
        {
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        }
    } cursor;

    buildPaths();
    checkReportFolder();
    readStartupMemory();
    setUpWindows();

    frmmain* w = frmmain::instance();
    if (!w)
        w = new frmmain;
    frmtbao::setOwnerWindow(w);
    auto finishStartup = [&]() -> frmmain* {
        db::Session::instance().detachAll();
        delete w;
        return nullptr;
    };
    loadAndCloseMainWindow(w, false);

    // Two ways lead back to the machine's own files: refused remembered files
    // and a failed opening. Start-up goes back once; when the machine's own
    // files fail to open as well, it gives up.
    bool checkedLocalFiles = false;
    bool usedThisMachinesFiles = false;
    for (;;) {
        const StartOutcome outcome = checkFiles(checkedLocalFiles);
        if (outcome == StartOutcome::End)
            return finishStartup();
        if (outcome == StartOutcome::UseOwnFiles) {
            usedThisMachinesFiles = true;
            useThisMachinesFiles();
            loadAndCloseMainWindow(w, false);
            continue;
        }
        loadAndCloseMainWindow(w, true);
        datafiles::resetBusy();
        if (MoCacFileDuLieu())
            break;
        // A file in use elsewhere, or a session folder beside the files
        // that this user cannot use: its message is shown; start-up ends.
        if (!datafiles::busyFile().isEmpty() || !openRefusal().isEmpty())
            return finishStartup();
        // A full disk or a folder without write permission where this copy
        // keeps its work files: no other data file would open either.
        if (const QString why = localFolderNotice(); !why.isEmpty()) {
            QApplication::restoreOverrideCursor();
            showNotice(why, NoticeKind::Ok);
            return finishStartup();
        }
        if (usedThisMachinesFiles) {
            QApplication::restoreOverrideCursor();
            showNotice(thisMachinesFilesUnopenedMessage(), NoticeKind::Ok);
            return finishStartup();
        }
        usedThisMachinesFiles = true;
        useThisMachinesFiles();
        loadAndCloseMainWindow(w, false);
    }

    removeLeftoverJournals();
    LapDanhSachFileLuu();
    // Files that open but cannot be written: said now, not at the first save.
    if (const QString notice = readOnlyNotice(); !notice.isEmpty()) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        showNotice(notice, NoticeKind::Ok);
    }
    // A folder whose locks stay on each machine: said once, at start.
    if (const QString notice = sharedLocksNotice(); !notice.isEmpty()) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        showNotice(notice, NoticeKind::Ok);
    }

    // Login.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    g.gTenNguoiDung.clear();
    g.gQuyenHan.clear();
    if (frmLogin::logIn().kind == LoginOutcome::GaveUp || g.gQuyenHan.isEmpty())
        return finishStartup();

    shell::setYearText(g.gNamLamViec);
    shell::setStatusText(shell::statusLineFor(g.gDuongDanTCCD));
    // Maximised; the screen's free area first, so that a desktop without a
    // window manager (one that ignores the maximise request) shows it whole too.
    if (const QScreen* screen = w->screen())
        w->setGeometry(screen->availableGeometry());
    w->showMaximized();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    g.gBangChungTu = QStringLiteral("chungtu");
    g.gBangChiTietCT = QStringLiteral("chitietct");
    readSettingsAndLists();

    g.gChoPhepMenu = true;
    g.gDangNhapChungTu = false;
    g.gDangNhapBaoCao = false;
    g.gDangNhapTaiSan = false;
    g.gDangNhapSoDu = false;
    g.gDangNhapVatTu = false;
    g.gDangMoTraCuu = false;

    // The calculator is made now and stays hidden until it is asked for.
    calculator(w);
    return w;
}
