#include "startup/startup.h"
#include "startup/backupset.h"
#include "startup/programpaths.h"
#include "startup/datafiles.h"
#include "startup/drives.h"
#include "core/dates.h"
#include "core/fileutil.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/notifier.h"
#include "core/paths.h"
#include "startup/sessionfile.h"
#include "startup/sysmem.h"
#include "platform/db/filecopy.h"
#include "platform/db/filelock.h"
#include "platform/db/session.h"
#include "platform/db/writeobstacle.h"
#include "core/writefailure.h"
#include "platform/text/vntext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace startup {

QString missingReportMessage()
{
    return QStringLiteral("Không tìm thấy thư mục Report, việc in ấn sẽ bị lỗi,cần copy toàn bộ thư mục "
                          "'Report' trong đĩa chương trình gốc vào thư mục chứa phần mềm này là :\n") +
           G().gThuMucChuongTrinh;
}

QString missingReferenceTemplateMessage()
{
    return QStringLiteral("Không tìm thấy file gốc ") + templateFilePath(QStringLiteral("HT")) +
           QStringLiteral("\nCần copy file này từ đĩa CD gốc vào thư mục ") + G().gThuMucDataLocal +
           QStringLiteral(" và chạy lại chương trình!");
}

QString folderTooDeepMessage(const QString& folder)
{
    return QStringLiteral("Đường dẫn của thư mục ") + folder + QStringLiteral(" quá dài (") +
           QString::number(QFile::encodeName(folder).size()) + QStringLiteral(" byte) nên chương trình không mở được"
                                                                    " các file dữ liệu trong đó (tối đa ") +
           QString::number(db::longestFolderPath()) + QStringLiteral(" byte).\r\n") +
           QStringLiteral("Các file dữ liệu không bị sửa hay thay thế, cần chuyển thư mục này tới chỗ có đường dẫn"
                          " ngắn hơn rồi chạy lại chương trình!");
}

QString useThisMachinesFilesQuestion()
{
    return QStringLiteral("Không mở được các file dữ liệu trong thư mục ") + G().gThuMucDuLieu +
           QStringLiteral(".\nCó đồng ý dùng các file dữ liệu trong thư mục ") + G().gThuMucDataLocal +
           QStringLiteral(" không ?");
}

QString thisMachinesFilesUnopenedMessage()
{
    return QStringLiteral("Không mở được các file dữ liệu của máy này trong thư mục ") + G().gThuMucDataLocal +
           QStringLiteral(".\nChương trình phải kết thúc, cần kiểm tra lại các file dữ liệu trong thư mục này!");
}

namespace {
// This copy's own files: its session file and its work database.
QStringList& ownFiles()
{
    static QStringList files;
    return files;
}

void removeOwnFiles()
{
    for (const QString& f : ownFiles())
        QFile::remove(f);
    releaseSession();
}

// The session file and the work database go when the program ends (a copy
// that could not remove them leaves them to the next start's sweep).
void removeAtExit(const QStringList& paths)
{
    // The list is made before the handler is registered, so that it is
    // destroyed only after the handler has run.
    static const bool registered = [] {
        ownFiles();
        std::atexit(removeOwnFiles);
        return true;
    }();
    (void)registered;
    for (const QString& p : paths)
        if (!ownFiles().contains(p))
            ownFiles() << p;
}
} // namespace

void endOnStopRequest()
{
    db::Session& s = db::Session::instance();
    // A write still open (a question shown in the middle of it) goes back
    // whole; one that was running has finished before the event loop got here.
    if (s.inTransaction())
        s.exec(QStringLiteral("ROLLBACK"));
    s.detachAll();
    removeOwnFiles();
    std::fflush(nullptr);
    ::_exit(0);
}

void buildPaths()
{
    SharedState& g = G();
    QString p = g.gThuMucChuongTrinh;
    if (p.isEmpty())
        p = QCoreApplication::applicationDirPath();
    g.gNamLamViec = currentYear();
    buildProgramPaths(p, g.gNamLamViec);
    // The session's own file lies beside the data files it commits together
    // (see startup/sessionfile.h): first beside the machine's own, until the
    // data files in use are opened. Each running copy of the program has its
    // own, removed when the copy ends. Those that earlier editions left in
    // the machine's data folder, and the temporary ones of copies that were
    // killed, go now.
    sweepStaleSessionFiles(g.gThuMucDataLocal);
    sweepEndedTempMainFiles();
    placeSession(g.gThuMucDataLocal);
    // So is the work database (its scratch tables are this copy's alone):
    // those of copies that ended without removing theirs go now.
    sweepStaleWorkFiles(g.gThuMucDataLocal);
    removeAtExit({g.gDuongDanHTLocal, g.gDuongDanHTLocal + QStringLiteral("-journal")});
    // A save waits for another machine's save, telling the user after a
    // moment that it does.
    datafiles::installWriteWait(db::Session::instance());
}

int removeLeftoverJournals()
{
    return removeLeftoverSessionJournals(db::Session::instance().mainFile(), G().gThuMucDataLocal);
}

QString readOnlyNotice()
{
    const SharedState& g = G();
    for (const db::Database* d : {&g.gDbTaiChinh, &g.gDbThamKhao, &g.gDbVTTS, &g.gDbHTNamLocal})
        if (d->isOpen() && db::heldReadOnly(*d->session(), d->schemaName()))
            return readOnlyAtStartMessage({db::WriteObstacle::ReadOnlyFile, d->path()});
    return readOnlyAtStartMessage(db::folderWriteProbe(g.gThuMucDuLieu));
}

QString sharedLocksNotice()
{
    const QString folder = G().gThuMucDuLieu;
    const QString type = locksStayLocalAt(folder);
    if (type.isEmpty() && !locksSeenNotReaching(folder))
        return QString();
    // A type not known for it: a copy running on another machine showed it.
    const QString kind = type.isEmpty() ? QStringLiteral(" nằm trên ổ mạng") : QStringLiteral(" nằm trên ổ mạng kiểu ") + type;
    return QStringLiteral("Thư mục dữ liệu ") + folder + kind +
           QStringLiteral(", không giữ được khoá file giữa các máy. Nếu nhiều máy cùng ghi vào các file dữ liệu "
                          "trong thư mục này thì dữ liệu có thể bị hỏng.\r\nCần chép các file dữ liệu vào thư mục "
                          "dùng chung trên máy chủ (chia sẻ kiểu Windows/Samba hoặc NFS có khoá file) rồi chọn lại "
                          "file dữ liệu, hoặc chỉ dùng thư mục này trên một máy.");
}

QString localFolderNotice()
{
    return cannotStartMessage(db::folderWriteProbe(G().gThuMucDataLocal));
}

void checkReportFolder(Notifier& notifier)
{
    if (!QFileInfo(reportFolder()).isDir())
        notifier.tell(missingReportMessage());
}

void readStartupMemory()
{
    if (!readSysmem())
        writeDefaultSysmem();
    updateSysmem2();
}

void useThisMachinesFiles()
{
    writeDefaultSysmem();
    updateSysmem2();
}

namespace {
bool samePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

StartOutcome checkFiles(bool& checkedLocalFiles, Notifier& notifier)
{
    SharedState& g = G();

    // First run: the machine holds neither its assets file nor a reference
    // file of its own of any year (each copy's work database is new at every
    // start, so it tells nothing of earlier runs).
    bool ranBefore = !TonTaiFile(g.gDuongDanVTTSLocal).isEmpty();
    for (const QString& f : QDir(g.gThuMucDataLocal).entryList({QStringLiteral("HT????.MDB")}, QDir::Files))
        ranBefore = ranBefore || vntext::jetLikeMatch(u"HT####.MDB", f);
    g.gLanDau = ranBefore ? QString() : QStringLiteral("landau");

    // A program folder too deep for its files to be opened: none of them is
    // damaged, and nothing is rebuilt on that guess; the program cannot start.
    if (db::folderTooDeep(g.gThuMucDataLocal)) {
        notifier.tell(folderTooDeepMessage(g.gThuMucDataLocal));
        return StartOutcome::End;
    }

    // Each check of a file, and each rebuild from a template, works on a
    // connection whose own file lies in the temp folder: one that takes no
    // file stops them all, and nothing is checked, repaired or rebuilt on
    // what they would then find. The program cannot start.
    if (const db::Session probe; !probe.isOpen()) {
        const QString tmp = QDir::tempPath();
        GhiLog(QStringLiteral("SubMain : Khong tao duoc file trong thu muc tam ") + tmp);
        notifier.tell(cannotStartMessage(
            {db::folderWriteProbe(tmp).kind == db::WriteObstacle::DiskFull ? db::WriteObstacle::TempFolderFull
                                                                            : db::WriteObstacle::TempFolderRefused,
             tmp}));
        return StartOutcome::End;
    }

    // A file that another program or machine holds is neither rebuilt nor
    // replaced: the check has told the user which one, and start-up ends.
    datafiles::resetBusy();
    auto busy = [] { return !datafiles::busyFile().isEmpty(); };

    // This copy's work database: a fresh copy of its template, made once per
    // start (a second pass through the check finds it open and keeps it).
    if (db::Session::instance().schemaOfPath(g.gDuongDanHTLocal).isEmpty()) {
        const QString referenceTemplate = templateFilePath(QStringLiteral("HT"));
        if (TonTaiFile(referenceTemplate).isEmpty()) {
            notifier.tell(missingReferenceTemplateMessage());
            return StartOutcome::End;
        }
        // A file already under this copy's name is an ended copy's (the same
        // process id again); one that another connection holds is not
        // replaced under its feet.
        if (!TonTaiFile(g.gDuongDanHTLocal).isEmpty()) {
            db::FileLock lock;
            if (lock.acquire(g.gDuongDanHTLocal, datafiles::kBusyWaitMs) == db::FileLock::Result::Busy) {
                datafiles::reportBusy(g.gDuongDanHTLocal, QStringLiteral("SubMain, kiem tra HT local"), notifier);
                return StartOutcome::End;
            }
        }
        // Its journal, rolled into the fresh file, would damage it.
        QFile::remove(g.gDuongDanHTLocal + QStringLiteral("-journal"));
        // Copied through the engine's file layer: a full disk or a folder
        // without write permission leaves no file, and the opening that then
        // fails names the cause.
        if (!db::copyDatabase(referenceTemplate, g.gDuongDanHTLocal))
            GhiLog(QStringLiteral("Co loi khi dang copy file tu ") + referenceTemplate + QStringLiteral(" den ") + g.gDuongDanHTLocal +
                   QStringLiteral(" -  Sub Main, copy file goc thanh file hien hanh"));
        BoChiDoc(g.gDuongDanHTLocal, notifier);
    }

    // A restore of a backup set cut short is finished, or undone, before the
    // data files are looked at: they are the set or what it replaced, never
    // part of each. One that cannot go on now (a file busy, a disk failing)
    // keeps the files from use until it can.
    if (const backupset::CutRestore cut = backupset::finishCutRestore(g.gThuMucDuLieu);
        cut.kind != backupset::CutRestore::None) {
        notifier.tell(cut.message);
        if (cut.kind == backupset::CutRestore::Stuck)
            return StartOutcome::End;
    }

    bool finished = false;
    datafiles::setExitHandler([&finished] { finished = true; });
    // A file on a failing disk, or in a folder gone, tells nothing of its
    // state: it is not rebuilt on that guess, and the machine's own files
    // being out of reach, the program cannot start.
    auto restoreFile = [&](const QString& path, const char* kind, const char* context) {
        if (busy())
            return false;
        if (const db::WriteObstacle o = datafiles::unreachableFile(); o.kind != db::WriteObstacle::None) {
            notifier.tell(cannotStartMessage(o));
            return false;
        }
        Khoiphuctudbgoc(path, QLatin1String(kind), g.gLanDau, QLatin1String(context), notifier);
        return !finished && !busy();
    };
    struct Restore {
        ~Restore() { datafiles::setExitHandler(nullptr); }
    } restore;

    if (!KiemtraMDB(g.gDuongDanHTNamLocal, QStringLiteral("HTTK"), QStringLiteral("SubMain, kiem tra HT tham khao local"), notifier))
        if (!restoreFile(g.gDuongDanHTNamLocal, "HTTK", "SubMain,hong HT tham khao local"))
            return StartOutcome::End;

    if (samePath(g.gDuongDanTCCD, g.gDuongDanTCCDLocal) && !checkedLocalFiles) {
        if (!KiemtraMDB(g.gDuongDanTCCDLocal, QStringLiteral("TC"), QStringLiteral("SubMain, kiem tra DB tai chinh local"), notifier))
            if (!restoreFile(g.gDuongDanTCCDLocal, "TC", "Submain,Hong DB tai chinh local"))
                return StartOutcome::End;
        if (!KiemtraMDB(g.gDuongDanVTTSLocal, QStringLiteral("VTTS"), QStringLiteral("SubMain, kiem tra DB VTTS local"), notifier))
            if (!restoreFile(g.gDuongDanVTTSLocal, "VTTS", "SubMain,Hong DB VTTS local"))
                return StartOutcome::End;
        checkedLocalFiles = true;
    }

    if (!samePath(g.gDuongDanTCCD, g.gDuongDanTCCDLocal) && db::folderTooDeep(g.gThuMucDuLieu)) {
        // Its files cannot be opened: none is checked, repaired or rebuilt.
        notifier.tell(folderTooDeepMessage(g.gThuMucDuLieu));
        if (notifier.ask(useThisMachinesFilesQuestion(), NoticeKind::YesNo)
                .compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            return StartOutcome::End;
        return StartOutcome::UseOwnFiles;
    }
    if (!samePath(g.gDuongDanTCCD, g.gDuongDanTCCDLocal)) {
        // All three are checked, in this order, whatever the first ones gave.
        // The first of them whose disk failed or whose folder is gone names
        // that cause before the question.
        datafiles::FileChecks checks;
        const db::WriteObstacle& unreachable = checks.firstUnreachable();
        const bool ht = checks.check(g.gDuongDanHT, QStringLiteral("HTTK"), QStringLiteral("SubMain, kiem tra HT tham khao active"), notifier);
        const bool tc = checks.check(g.gDuongDanTCCD, QStringLiteral("TC"), QStringLiteral("SubMain, kiem tra DB tai chinh active"), notifier);
        const bool ts = checks.check(g.gDuongDanVTTS, QStringLiteral("VTTS"), QStringLiteral("SubMain, kiem tra DB VTTS active"), notifier);
        if (busy())
            return StartOutcome::End;
        if (!(ht && tc && ts)) {
            if (unreachable.kind != db::WriteObstacle::None)
                notifier.tell(unreachableAtStartMessage(unreachable));
            if (notifier.ask(useThisMachinesFilesQuestion(), NoticeKind::YesNo)
                    .compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
                return StartOutcome::End;
            return StartOutcome::UseOwnFiles;
        }
    }
    return StartOutcome::Continue;
}

} // namespace startup
