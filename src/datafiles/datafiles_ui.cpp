// The data-file commands of the main window: each asks its questions, then
// calls the windowless work, then tells the outcome.
#include "datafiles/datafiles_ui.h"
#include "core/linebreak.h"
#include "datafiles/backupfolder.h"
#include "datafiles/exitwork.h"
#include "datafiles/export.h"
#include "datafiles/frmchondulieu.h"
#include "datafiles/nhapdulieu_ui.h"
#include "mainwindow/frmmain.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "ui/rightscheck_ui.h"
#include "ui/runcontext_ui.h"
#include "core/shell.h"
#include "startup/sysmem.h"
#include "platform/db/session.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

namespace datafiles {

// Runs the data-file commands of the main window: backup into a folder, restore from it and
// export. Each command takes a fresh DataContext from the shared state, asks what it must, hands
// the work to functions that know no windows, and turns their result into a notice.
// registerOpeners ties the commands and the exit work to the main window. Restores end in
// finishRestore, which must reopen files the restore released before the program goes on. The
// folder and file choosers are kept in replaceable functions, so the same commands can run without
// the platform's dialogs.
DataContext dataContext()
{
    return contextOf(G(), &db::Session::instance());
}

namespace {


// The static is built at the first call, so a chooser can be set at any time. While it is empty,
// chooseFolder falls back to the platform's dialog.
FolderChooser& folderChooser()
{
    static FolderChooser f;
    return f;
}

FileChooser& fileChooser()
{
    static FileChooser f;
    return f;
}


// Only the finance path is compared, standing for all three files, which share one folder. Letter
// case is ignored, but links are not resolved: a linked path to the same file counts as not local.
bool dataFilesAreLocal(const DataContext& c)
{
    return QFileInfo(c.financePath).absoluteFilePath().compare(QFileInfo(c.localFinance).absoluteFilePath(),
                                                                  Qt::CaseInsensitive) == 0;
}

} // namespace

// Any answer other than "yes", in whatever case, counts as no, so a question left without a choice
// starts nothing.
bool askYes(const QString& question)
{
    return showNotice(question, NoticeKind::YesNo).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

void setFolderChooser(FolderChooser f)
{
    folderChooser() = std::move(f);
}

void setFileChooser(FileChooser f)
{
    fileChooser() = std::move(f);
}

QString chooseFolder(const QString& title)
{
    if (folderChooser())
        return folderChooser()(title);
    return QFileDialog::getExistingDirectory(frmmain::instance(), title, QDir::homePath());
}

QString chooseFile(const QString& title, const QString& filter)
{
    if (fileChooser())
        return fileChooser()(title, filter);
    return QFileDialog::getOpenFileName(frmmain::instance(), title, QDir::homePath(), filter);
}

// With a recorded folder the user may keep it or, on no, agree to choose a new one; a second no
// ends the command. Without one the chooser opens at once. Only a newly chosen folder is recorded.
void LuuDuLieuVaoThuMucBackup()
{
    if (KiemTraDangLam())
        return;
    if (KiemTraQuyen(QStringLiteral("q")).isEmpty())
        return;
    const DataContext c = dataContext();
    const QString recorded = storedBackupFolder(c);
    bool newFolder = recorded.isEmpty();
    QString folder = recorded;
    if (!newFolder &&
        !askYes(QStringLiteral("Có muốn tiếp tục lưu các file dữ liệu đang dùng vào thư mục backup đã có là '") + recorded +
             QStringLiteral("' không ?"))) {
        if (!askYes(QStringLiteral("Có muốn lưu tạo thư mục backup mới cho dữ liệu đang dùng không?"))) {
            shell::waitCursor(false);
            return;
        }
        newFolder = true;
    }
    if (newFolder) {
        folder = chooseFolder(QStringLiteral("Chon thu muc de luu cac file du lieu tai chinh"));
        if (folder.isEmpty()) {
            shell::waitCursor(false);
            return;
        }
        // The backup map is later cut at its last "/", so the folder must use that separator and
        // have no trailing one: on Windows "D:\Luu\" becomes "D:/Luu".
        folder = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    }
    shell::waitCursor(true);
    QString refusal;
    bool failed = false;
    db::WriteObstacle why;
    const QString map = backUpToFolder(c, folder, newFolder, &refusal, &failed, &why);
    // backUpToFolder has already shown the refusal; a second notice here would repeat it.
    if (!refusal.isEmpty())
        return;
    if (failed) {
        shell::waitCursor(false);
        // A full disk or a refused folder is told as it is.
        const QString told = obstacleMessage(why, backupFailureWords());
        showNotice(told.isEmpty()
                         ? QStringLiteral("Gặp lỗi khi đang lưu các file dữ liệu đang dùng vào thư mục : ") + kCrLf + folder
                         : told,
                     NoticeKind::Ok);
        return;
    }
    // Starts true because keeping the recorded folder writes nothing to the start-up memory that
    // could fail.
    bool remembered = true;
    if (newFolder) {
        // Set before the memory is written and only after the copies succeeded. Should the write
        // fail, this run still knows the folder, and its exit work refreshes the backup there.
        G().gDanhSachBackup = map;
        remembered = writeSysmem();
    }
    shell::waitCursor(false);
    // The copies are made; a folder the memory could not keep is said too.
    showNotice(QStringLiteral("Đã lưu các file dữ liệu đang dùng vào thư mục : ") + kCrLf + folder +
                     (remembered ? QString() : kCrLf + kCrLf + sysmemNotSavedMessage()),
                 NoticeKind::Ok);
}

// Finds the recorded folder, warns when the files in use are not the program's own, then leaves
// the set's checks and the question to restoreFromFolder and the reopening to finishRestore.
void Mnukhoiphucdulieu()
{
    if (KiemTraDangLam())
        return;
    if (KiemTraQuyen(QStringLiteral("q")).isEmpty())
        return;
    const DataContext c = dataContext();
    const QString folder = storedBackupFolder(c);
    if (folder.isEmpty()) {
        // A backup recorded in a folder gone (its disk taken out) is not "no
        // backup": that cause is told.
        const QString recorded = copyInEntry(c.backupMap, c.financePath);
        // For "D:/Luu/TCCD2015.MDB" the slash is at 6 and the folder tested is "D:/Luu". An empty
        // entry gives -1 and falls through to the notice that there is no backup.
        if (const qsizetype slash = recorded.lastIndexOf(u'/'); slash > 0 && !QFileInfo(recorded.left(slash)).isDir()) {
            showNotice(obstacleMessage({db::WriteObstacle::FolderGone, recorded.left(slash)}, restoreFailureWords()),
                         NoticeKind::Ok);
            return;
        }
        showNotice(QStringLiteral("Chưa có file backup cho dữ liệu đang dùng!"), NoticeKind::Ok);
        return;
    }
    // A warning only: the restore goes on, and the user can still decline at its question.
    if (!dataFilesAreLocal(c))
        showNotice(QStringLiteral("Chú ý : Các file dữ liệu đang dùng không nằm trong thư mục ") + c.programFolder +
                         QStringLiteral("/data của chương trình, việc khôi phục sẽ không thực hiện được ") +
                         QStringLiteral("nếu còn có một máy tính khác cũng đang dùng các file dữ liệu này!"),
                     NoticeKind::Ok);
    const FolderRestore r = restoreFromFolder(c, folder, askYes);
    finishRestore(r, QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup ") + folder,
                  QStringLiteral("Gặp lỗi khi đang khôi phục dữ liệu từ thư mục backup ") + folder + kCrLf +
                      QStringLiteral("Cần chạy lại chương trình thực hiện lại việc khôi phục dữ liệu."));
}

bool finishRestore(const FolderRestore& r, const QString& done, const QString& notReopened)
{
    // Released files are opened again whatever the outcome, since a failed restore has let them go
    // just as a successful one has.
    if (r.released) {
        const bool opened = MoCacFileDuLieu();
        shell::waitCursor(false);
        // A stuck restore ends the program even when the files open, because their contents are
        // mixed and the next start has to settle them. Its message also takes precedence over
        // `notReopened`.
        if (!opened || r.outcome == FolderRestore::Stuck) {
            showNotice(r.outcome == FolderRestore::Stuck ? r.message : notReopened, NoticeKind::Ok);
            exitProgram();
            return false;
        }
        // What the program keeps in memory was read from the files before the restore, so it is
        // loaded again before the outcome is told and work resumes.
        NapDanhMucThamKhao();
        DocThongTinChung();
        refreshKeptContexts();
    }
    shell::waitCursor(false);
    switch (r.outcome) {
    case FolderRestore::Restored:
        showNotice(done, NoticeKind::Ok);
        return true;
    case FolderRestore::Declined:
        return false;
    case FolderRestore::Refused:
    case FolderRestore::Failed:
    // Reached only when nothing was released; a stuck restore with released files has already
    // ended the program above.
    case FolderRestore::Stuck:
        showNotice(r.message, NoticeKind::Ok);
        return false;
    }
    return false;
}

void XuatDuLieuMayKhac()
{
    shell::waitCursor(true);
    const ExportResult r = exportData(dataContext());
    // Put back before the notices, so that none of them opens under the wait cursor.
    shell::waitCursor(false);
    switch (r.outcome) {
    case ExportOutcome::NoUnitName:
        showNotice(QStringLiteral("Cần phải nhập tên đơn vị vào bảng thông tin chung trước mới có thể xuất dữ liệu được!"),
                     NoticeKind::Ok);
        return;
    case ExportOutcome::CopyFailed:
        showNotice(QStringLiteral("Gặp lỗi khi đang xuất dữ liệu!"), NoticeKind::Ok);
        return;
    case ExportOutcome::Exported:
        showNotice(QStringLiteral("Đã chuyển xong các file dữ liệu vào thư mục ") + kCrLf + r.folder, NoticeKind::Ok);
        return;
    }
}

void registerOpeners()
{
    // The context is built when the exit work runs, not here at registration, so it carries the
    // files, backup map and date in force at that moment.
    frmmain::setExitWork([] { runExitWork(dataContext()); });
    // These two are set as commands and make the busy and right checks themselves, at their start.
    frmmain::setCommand(QStringLiteral("mnubackup"), [] { LuuDuLieuVaoThuMucBackup(); });
    frmmain::setCommand(QStringLiteral("mnukhoiphucdulieu"), [] { Mnukhoiphucdulieu(); });
    // The main window makes the busy check (and the right check of the
    // restores) before these.
    frmmain::setOpener(QStringLiteral("mnuxuatdata"), [] { XuatDuLieuMayKhac(); });
    frmmain::setOpener(QStringLiteral("mnunhapdata"), frmmain::Opener([](const RunContext& run) { NhapDuLieuMayKhac(run); }));
    frmchondulieu::registerOpeners();
}

} // namespace datafiles
