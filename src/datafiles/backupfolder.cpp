// Backup folder: copies of the three files in use into the recorded folder
// and back.
#include "datafiles/backupfolder.h"
#include "datafiles/exitwork.h"
#include "startup/backuplist.h"
#include "startup/datafiles.h"
#include "platform/db/writeobstacle.h"
#include "startup/sysmem.h"

#include <QtCore/QFileInfo>

namespace datafiles {

QString storedBackupFolder(const DataContext& c)
{
    const QString backup = findBackupCopy(c.backupMap, c.financePath);
    if (backup.isEmpty())
        return QString();
    const qsizetype slash = backup.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : backup.left(slash);
}

FailureWords backupFailureWords()
{
    return {QStringLiteral("Chưa lưu được các file dữ liệu đang dùng vào thư mục backup"),
            QStringLiteral("Các file dữ liệu đang dùng vẫn giữ nguyên"), QStringLiteral("lưu lại")};
}

QString backUpToFolder(const DataContext& c, const QString& folder, bool record, QString* refusal, bool* failed,
                        db::WriteObstacle* why)
{
    bool copyFailed = false;
    *refusal = SaoLuuVaoBackup(c, folder, false, &copyFailed, why);
    if (failed)
        *failed = copyFailed;
    // A folder the copies did not reach is no backup.
    if (!refusal->isEmpty() || copyFailed || !record)
        return c.backupMap;
    const QString name = QFileInfo(c.financePath).fileName();
    return recordBackupCopy(c.backupMap, c.financePath, folder + u'/' + name);
}

FailureWords restoreFailureWords()
{
    return {QStringLiteral("Chưa khôi phục được dữ liệu từ thư mục backup"),
            QStringLiteral("Các file dữ liệu chưa khôi phục vẫn giữ nguyên như trước"), QStringLiteral("khôi phục lại")};
}

bool restoreFromFolder(const DataContext& c, const QString& folder, const std::function<bool(const QString&)>& ask,
                      db::WriteObstacle* why, Notifier& notifier)
{
    // The folder gone (a disk taken out, a share away): nothing in it can be
    // looked at, which is not "no backup file there".
    if (!QFileInfo(folder).isDir()) {
        if (why)
            *why = {db::WriteObstacle::FolderGone, folder};
        return false;
    }
    struct One {
        QString inUse, backup, kind, checkContext, question, keepContext, copyContext;
    };
    const QString financeName = QFileInfo(c.financePath).fileName();
    const QString referenceName = QString(financeName).replace(QStringLiteral("TCCD"), QStringLiteral("HT"), Qt::CaseInsensitive);
    const One files[] = {
        {c.financePath, findFileInFolder(folder, financeName), QStringLiteral("TC"),
         QStringLiteral("Sub Mnukhoiphucdulieu, kiem tra file TC backup"),
         QStringLiteral("Đã tìm thấy các file dữ liệu backup trong thư mục ") + folder +
             QStringLiteral(". Có muốn khôi phục dữ liệu về kế toán, vật tư và báo cáo TCCĐ không ?"),
         QStringLiteral("sub Mnukhoiphucdulieu,copy luu DB Tai chinh active"),
         QStringLiteral("sub Mnukhoiphucdulieu,copy khoi phuc DB Tai chinh tu file luu")},
        {c.assetsPath, findFileInFolder(folder, QStringLiteral("VTTS.MDB")), QStringLiteral("VTTS"),
         QStringLiteral("Sub Mnukhoiphucdulieu, kiem tra file VTTS backup"),
         QStringLiteral("Có muốn khôi phục dữ liệu về tài sản không ?"),
         QStringLiteral("sub Mnukhoiphucdulieu,copy luu DB VTTS active"),
         QStringLiteral("sub Mnukhoiphucdulieu,copy khoi phuc DB VTTS từ file luu")},
        {c.referencePath, findFileInFolder(folder, referenceName), QStringLiteral("HTTK"),
         QStringLiteral("Sub Mnukhoiphucdulieu, kiem tra file HT tham khao backup"),
         QStringLiteral("Có muốn khôi phục dữ liệu thông tin hệ thống và các bảng tham khảo không ?"),
         QStringLiteral("sub Mnukhoiphucdulieu,copy luu DB HT tham khao active"),
         QStringLiteral("sub Mnukhoiphucdulieu,copy khoi phuc file HT tham khao tu file luu")},
    };
    bool allOk = true;
    for (const One& f : files) {
        if (!QFileInfo(f.backup).isFile())
            continue;
        // A file of the old edition is never repaired or copied over a file in use.
        if (isJetFile(f.backup)) {
            notifier.tell(QString::fromUtf8(kJetFileMessage));
            continue;
        }
        if (!KiemtraMDB(f.backup, f.kind, f.checkContext, notifier)) {
            // A failing disk tells nothing of the copy; the others lie on it.
            if (const db::WriteObstacle o = unreachableFile(); o.kind != db::WriteObstacle::None) {
                if (why)
                    *why = o;
                return false;
            }
            continue;
        }
        if (!ask(f.question))
            continue;
        // The file in use is replaced only once it is kept.
        db::WriteObstacle cause;
        if (!copyDatabaseFile(c.session, f.inUse, f.inUse + QStringLiteral("cu"), f.keepContext, &cause) ||
            !replaceFileInUse(f.backup, f.inUse, f.copyContext, &cause, notifier)) {
            allOk = false;
            // A cause that holds for the next file too: nothing more is tried.
            if (cause.kind != db::WriteObstacle::None) {
                if (why)
                    *why = cause;
                return false;
            }
        }
    }
    return allOk;
}

} // namespace datafiles
