// Backup folder: copies of the three files in use into the recorded folder
// and back.
#include "datafiles/backupfolder.h"
#include "datafiles/exitwork.h"
#include "startup/backuplist.h"
#include "startup/datafiles.h"
#include "platform/db/writeobstacle.h"
#include "startup/sysmem.h"
#include "startup/backupset.h"
#include "platform/db/session.h"
#include "core/linebreak.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>

namespace datafiles {

// The folder is not stored by itself: it is cut from the recorded path of the finance file's copy.
// "" means that no copy is recorded.
QString storedBackupFolder(const DataContext& c)
{
    const QString backup = findBackupCopy(c.backupMap, c.financePath);
    if (backup.isEmpty())
        return QString();
    const qsizetype slash = backup.lastIndexOf(u'/');
    // "D:/backup/a" gives "D:/backup". A slash at position 0, as in "/a", would leave an empty
    // text, so the root is returned; a path with no slash (-1) ends there too.
    return slash <= 0 ? QStringLiteral("/") : backup.left(slash);
}

// The three texts fill FailureWords by position: what did not happen, what stays, the word for
// doing it again. Reordering the fields of that struct would mix up the sentences here and in
// restoreFailureWords().
FailureWords backupFailureWords()
{
    return {QStringLiteral("Chưa lưu được các file dữ liệu đang dùng vào thư mục backup"),
            QStringLiteral("Các file dữ liệu đang dùng vẫn giữ nguyên"), QStringLiteral("lưu lại")};
}

// Returns the backup map the caller should hold from now on: the old one unchanged after a
// refusal, a failed copy or when `record` is false, else the one with the new copy entered.
// `refusal` must point to a string, while `failed` may be null.
QString backUpToFolder(const DataContext& c, const QString& folder, bool record, QString* refusal, bool* failed,
                        db::WriteObstacle* why)
{
    // A local flag, because the test below needs the answer even when the caller passed no
    // `failed`.
    bool copyFailed = false;
    *refusal = SaoLuuVaoBackup(c, folder, false, &copyFailed, why);
    if (failed)
        *failed = copyFailed;
    // A folder the copies did not reach is no backup.
    if (!refusal->isEmpty() || copyFailed || !record)
        return c.backupMap;
    // Only the finance file's copy is entered; storedBackupFolder() finds the folder again from
    // this one path.
    const QString name = QFileInfo(c.financePath).fileName();
    return recordBackupCopy(c.backupMap, c.financePath, folder + u'/' + name);
}

FailureWords restoreFailureWords()
{
    return {QStringLiteral("Chưa khôi phục được dữ liệu từ thư mục backup"),
            QStringLiteral("Các file dữ liệu chưa khôi phục vẫn giữ nguyên như trước"), QStringLiteral("khôi phục lại")};
}

// The time of the copy is told twice on purpose: once as the age of the data that comes back, once
// as the start of the period whose entries will be replaced.
QString restoreQuestion(const QString& folder, const QDateTime& taken)
{
    const QString when = backupset::whenText(taken);
    return QStringLiteral("Đã tìm thấy bản sao lưu các file dữ liệu trong thư mục ") + folder + QStringLiteral(", lưu ") + when +
           QStringLiteral(". Có muốn khôi phục dữ liệu về kế toán, vật tư, báo cáo TCCĐ, tài sản, thông tin hệ thống và các "
                          "bảng tham khảo từ bản sao lưu này không ?") +
           kCrLf +
           QStringLiteral("Chú ý : mọi số liệu đã ghi vào các file dữ liệu đang dùng từ ") + when +
           QStringLiteral(" đến nay sẽ bị thay bằng bản sao lưu này (các file đang dùng được giữ lại, có thể lấy lại bằng "
                          "mục '") +
           QString::fromUtf8(kUndoLastRestore) + QStringLiteral("' trong danh sách khôi phục file).");
}

// Turns the verdict on a backup set into the message to show, "" for a whole set. `check.file`
// matters only to the verdicts about a single file, and `check.why` only to Unreadable.
QString setRefusal(const QString& folder, const backupset::SetCheck& check)
{
    const QString kept = QStringLiteral("Các file dữ liệu đang dùng vẫn giữ nguyên.");
    const QString name = QFileInfo(check.file).fileName();
    switch (check.verdict) {
    case backupset::SetVerdict::Whole:
        return QString();
    case backupset::SetVerdict::CutShort:
        // The time is added only when the record holds a valid one; otherwise the sentence closes
        // up without it.
        return QStringLiteral("Lần sao lưu vào thư mục backup ") + folder +
               (check.record.taken.isValid() ? QStringLiteral(" ") + backupset::whenText(check.record.taken) : QString()) +
               QStringLiteral(" đã bị ngắt giữa chừng, các file trong đó không cùng một lần lưu nên không khôi phục từ thư "
                              "mục này.") +
               kCrLf + kept + QStringLiteral(" Cần sao lưu lại vào thư mục backup.");
    case backupset::SetVerdict::NoRecord:
        return QStringLiteral("Thư mục backup ") + folder +
               QStringLiteral(" không có bản ghi của bộ file sao lưu (các file được lưu từ trước khi chương trình ghi "
                              "nhận bộ file sao lưu, hoặc được chép vào bằng tay), nên không biết chúng có cùng một lần lưu "
                              "hay không và không khôi phục từ thư mục này.") +
               kCrLf + kept +
               QStringLiteral(" Cần sao lưu lại vào thư mục backup; muốn lấy lại một file của bản lưu cũ thì dùng chức "
                              "năng 'Khôi phục dữ liệu ...' với nút 'Chọn File khác'.");
    case backupset::SetVerdict::Missing:
        return QStringLiteral("Không khôi phục từ thư mục backup ") + folder + QStringLiteral(" vì thiếu file ") + name +
               QStringLiteral(" của bản sao lưu.") + kCrLf + kept;
    case backupset::SetVerdict::Changed:
        return QStringLiteral("Không khôi phục từ thư mục backup ") + folder + QStringLiteral(" vì file ") + name +
               QStringLiteral(" không còn như lúc sao lưu (đã bị hỏng, hoặc bị thay bằng file của một lần lưu khác).") +
               kCrLf + kept;
    case backupset::SetVerdict::Unreadable:
        // A cause the user can act on is told first. Without one the full path is shown rather
        // than the bare name, so that the file can be found.
        if (check.why.kind != db::WriteObstacle::None)
            return obstacleMessage(check.why, restoreFailureWords());
        return QStringLiteral("Không đọc được file ") + check.file + QStringLiteral(" của bản sao lưu.") + kCrLf + kept;
    }
    return QString();
}

namespace {

// Puts the set whose record is `record` (its files `names`, in the order of
// the files in use) over the files in use, asked first with `question`.
FolderRestore restoreSetOf(const DataContext& c, const QString& record, const QStringList& names, const QString& shownFolder,
                           const std::function<bool(const QString&)>& ask,
                           const std::function<QString(const QDateTime&)>& question)
{
    // The order matters: folder, set, question, release of the files, replacement. Every return
    // before the release leaves the session attached and `released` as FolderRestore sets it by
    // default.
    FolderRestore out;
    // The folder gone (a disk taken out, a share away): nothing in it can be
    // looked at, which is not "no backup file there".
    const QString folder = QFileInfo(record).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        out.outcome = FolderRestore::Refused;
        // The folder tested is the one holding the record, but the one named is `shownFolder`, as
        // the caller wants it told.
        out.message = obstacleMessage({db::WriteObstacle::FolderGone, shownFolder}, restoreFailureWords());
        return out;
    }
    // Every byte of the set checked before the question: a set cut short,
    // mixed or damaged is refused by name.
    const backupset::SetCheck check = backupset::checkSet(record, names, true);
    if (check.verdict != backupset::SetVerdict::Whole) {
        out.outcome = FolderRestore::Refused;
        backupset::SetCheck told = check;
        // These two kinds concern the whole place rather than one file, so their path becomes the
        // folder shown to the user. Other kinds keep the path the check found.
        if (told.why.kind == db::WriteObstacle::FolderGone || told.why.kind == db::WriteObstacle::IoError)
            told.why.path = shownFolder;
        out.message = setRefusal(shownFolder, told);
        return out;
    }
    // The question carries the time from the record just checked. A "no" ends here with the files
    // in use still attached.
    if (!ask(question(check.record.taken))) {
        out.outcome = FolderRestore::Declined;
        return out;
    }
    // The files are released by the run before they are replaced.
    if (c.session)
        c.session->detachAll();
    // Set even when there is no session, and before the outcome is known: a restore that fails or
    // gets stuck also returns with the files detached, and the caller has to be able to tell.
    out.released = true;
    backupset::RestoreRequest r;
    r.setRecord = record;
    r.setNames = names;
    // The targets pair with `names` by position, finance, reference, assets. Changing the order
    // here alone would put one file's copy over another.
    r.targets = {c.financePath, c.referencePath, c.assetsPath};
    r.dataFolder = c.dataFolder;
    r.year = c.year;
    r.now = QDateTime::currentDateTime();
    const backupset::RestoreResult done = backupset::restoreSet(r);
    switch (done.outcome) {
    case backupset::RestoreOutcome::Restored:
        out.outcome = FolderRestore::Restored;
        return out;
    case backupset::RestoreOutcome::Stuck:
        out.outcome = FolderRestore::Stuck;
        out.message = QStringLiteral("Gặp lỗi khi đang khôi phục dữ liệu từ thư mục backup ") + shownFolder + kCrLf +
                      QStringLiteral("Các file dữ liệu chưa trả lại như trước được; lần chạy sau chương trình sẽ khôi phục "
                                     "nốt hoặc trả lại. Cần chạy lại chương trình.");
        return out;
    // Nothing was replaced, so what remains is to choose the message that explains why.
    case backupset::RestoreOutcome::NothingChanged:
        break;
    }
    out.outcome = FolderRestore::Failed;
    // restoreSet gives a verdict of its own, which can differ from the check above since the set
    // may change while the question is open. Unreadable is left to the next branch, which has the
    // cause in `done.why`.
    if (done.verdict != backupset::SetVerdict::Whole && done.verdict != backupset::SetVerdict::Unreadable) {
        // Only the verdict and the file are carried over, so a set cut short is told here without
        // its time.
        backupset::SetCheck c2;
        c2.verdict = done.verdict;
        c2.file = done.file;
        out.message = setRefusal(shownFolder, c2);
    } else if (done.why.kind != db::WriteObstacle::None) {
        out.message = obstacleMessage(done.why, restoreFailureWords());
    } else {
        out.message = QStringLiteral("Gặp lỗi khi đang khôi phục dữ liệu từ thư mục backup ") + shownFolder + kCrLf +
                      QStringLiteral("Các file dữ liệu đang dùng vẫn giữ nguyên như trước khi khôi phục.");
    }
    return out;
}

} // namespace

FolderRestore restoreFromFolder(const DataContext& c, const QString& folder, const std::function<bool(const QString&)>& ask)
{
    // The question is asked before restoreSetOf returns, so the lambda can hold `folder` by
    // reference.
    return restoreSetOf(c, backupSetRecord(folder, c), backupSetNames(c), folder, ask,
                        [&](const QDateTime& taken) { return restoreQuestion(folder, taken); });
}

// Returns the record of the files kept by the last restore, or "" when there is no whole set to go
// back to.
QString lastRestoreKept(const DataContext& c)
{
    const QString record = backupset::keptSetRecord(c.dataFolder, c.year);
    const QStringList names = backupset::keptNames({c.financePath, c.referencePath, c.assetsPath});
    // Passing false leaves out the check of every byte, which restoreSetOf makes with true. A set
    // reported here can therefore still be refused by undoLastRestore().
    return backupset::checkSet(record, names, false).verdict == backupset::SetVerdict::Whole ? record : QString();
}

// Undoing is a restore like the other, with the kept files as its set and the data folder as the
// place named in messages. It goes through the same checks, question and release.
FolderRestore undoLastRestore(const DataContext& c, const std::function<bool(const QString&)>& ask)
{
    const QString record = backupset::keptSetRecord(c.dataFolder, c.year);
    // The same three paths in the same order as in lastRestoreKept(), so that both look at the
    // same set.
    const QStringList names = backupset::keptNames({c.financePath, c.referencePath, c.assetsPath});
    return restoreSetOf(c, record, names, c.dataFolder, ask, [&](const QDateTime& taken) {
        return QStringLiteral("Có muốn hoàn lại lần khôi phục trước, đưa các file dữ liệu về như ") +
               backupset::whenText(taken) +
               QStringLiteral(" (trước khi khôi phục) không ?") + kCrLf +
               QStringLiteral("Chú ý : mọi số liệu đã ghi từ lần khôi phục đó đến nay sẽ bị thay thế (các file đang dùng "
                              "được giữ lại, có thể hoàn lại lần này).");
    });
}

} // namespace datafiles
