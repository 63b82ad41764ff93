/*
 * Turns a failed read or write into a message that tells the user the cause and what to do.
 * writeFailure and accessFailure log the engine's text, then writeObstacleMessage asks the
 * session's last obstacle and obstacleMessage words it; an empty result means no known cause, and
 * the caller's own text is used. The start-up functions word an obstacle they are given, each for
 * its own situation, and return empty text for kinds they don't cover. The small helpers hold
 * phrases shared by several messages, so their spacing and endings must fit every place that joins
 * them.
 */
#include "core/writefailure.h"
#include "core/linebreak.h"

#include "core/log.h"
#include "core/writecontext.h"
#include "platform/db/writeobstacle.h"

namespace {


// The files of the context, the shared ones first: a permission that one of
// them lacks is the likelier cause. "main" is the session's own file, where a
// save over several files keeps the note of its commit.
QStringList contextSchemas(const WriteContext& ctx)
{
    QStringList out;
    // Closed databases are skipped, and a schema shared by two of them is listed once.
    for (const db::Database* d : {&ctx.finance, &ctx.assets, &ctx.reference, &ctx.work, &ctx.local})
        if (d->isOpen() && !out.contains(d->schemaName()))
            out << d->schemaName();
    out << QStringLiteral("main");
    return out;
}

} // namespace

namespace {
// What to do for a save cut short whose record this machine cannot see.
QString savedRecordTodo()
{
    // Starts with "cần" and stops before "rồi": obstacleMessage adds " rồi " and
    // savedRecordAwayMessage adds its own ending, so a trailing word here would be doubled.
    return QStringLiteral("cần mở lại chương trình trên máy đã ghi dở (máy đó khôi phục lần ghi), hoặc chép file bản"
                          " ghi đó vào thư mục phien bên cạnh các file dữ liệu");
}
// What to do when the data file was put back or replaced under this copy:
// nothing more is written to it until a new start opens what is there now.
QString replacedFileTodo()
{
    // Unlike savedRecordTodo, this already ends in "rồi " and is placed directly before the
    // caller's closing words.
    return QStringLiteral("cần ghi chép lại số liệu, hỏi người đã chép file để xem lại file dữ liệu này, thoát chương"
                          " trình, chạy lại rồi ");
}
// What the temp folder is to the user, who may never have heard of it.
QString tempFolderUse()
{
    // The leading space belongs to the phrase, because callers append it straight after the
    // folder's path.
    return QStringLiteral(" (nơi chương trình ghi tạm khi sắp xếp, tính toán số liệu)");
}
// The start's words of a temp folder that is full or takes no file, and
// what to do.
QString tempFolderAtStart(const db::WriteObstacle& o)
{
    // Any kind but TempFolderFull gets the permission wording, so call this only for the two temp
    // folder kinds, as both start-up functions do.
    return o.kind == db::WriteObstacle::TempFolderFull
               ? QStringLiteral("Ổ đĩa chứa thư mục tạm ") + o.path + tempFolderUse() + QStringLiteral(" đã đầy")
               : QStringLiteral("Không có quyền ghi vào thư mục tạm ") + o.path + tempFolderUse();
}
QString tempFolderTodo(const db::WriteObstacle& o)
{
    // Carries neither "cần" nor "rồi"; the callers put "cần " before it and " rồi" after it. The
    // same two kinds as in tempFolderAtStart are expected.
    return o.kind == db::WriteObstacle::TempFolderFull
               ? QStringLiteral("giải phóng bớt chỗ trống trên ổ đĩa chứa thư mục tạm đó")
               : QStringLiteral("được cấp quyền ghi vào thư mục tạm đó");
}
// A data file marked for a write of another copy's that may have landed
// late: which, whose write and when.
QString mayBeOverwritten(const db::WriteObstacle& o)
{
    // Begins in lower case because it follows " vì " in the middle of a sentence. o.detail is
    // printed in brackets as it stands.
    return QStringLiteral("file dữ liệu ") + o.path + QStringLiteral(" có thể đã bị ghi đè (") + o.detail + u')';
}
} // namespace

QString obstacleMessage(const db::WriteObstacle& o, const FailureWords& w)
{
    QString cause, todo;
    switch (o.kind) {
    case db::WriteObstacle::None:
        // Empty text is the sign for "no obstacle" that accessFailure tests before it falls back
        // to the caller's message.
        return QString();
    case db::WriteObstacle::Busy:
        cause = QStringLiteral("máy khác đang ghi dữ liệu vào các file này quá lâu");
        todo = QStringLiteral("cần đợi một lát rồi ");
        break;
    case db::WriteObstacle::DiskFull:
        // The path may be empty here, and a sentence naming a folder would then have a gap, so the
        // general wording takes over. IoError does the same.
        cause = o.path.isEmpty() ? QStringLiteral("ổ đĩa chứa các file dữ liệu đã đầy")
                                 : QStringLiteral("ổ đĩa chứa thư mục ") + o.path + QStringLiteral(" đã đầy");
        todo = QStringLiteral("cần giải phóng bớt chỗ trống trên ổ đĩa rồi ");
        break;
    case db::WriteObstacle::ReadOnlyFile:
        cause = QStringLiteral("không có quyền ghi vào file ") + o.path;
        todo = QStringLiteral("cần được cấp quyền ghi vào file này rồi ");
        break;
    case db::WriteObstacle::ReadOnlyFolder:
        cause = QStringLiteral("không có quyền ghi vào thư mục ") + o.path;
        todo = QStringLiteral("cần được cấp quyền ghi vào thư mục này rồi ");
        break;
    case db::WriteObstacle::IoError:
        cause = o.path.isEmpty() ? QStringLiteral("ổ đĩa chứa các file dữ liệu bị lỗi khi đọc, ghi")
                                 : QStringLiteral("ổ đĩa chứa thư mục ") + o.path +
                                       QStringLiteral(" bị lỗi khi đọc, ghi");
        todo = QStringLiteral("cần kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi ");
        break;
    case db::WriteObstacle::FolderGone:
        cause = QStringLiteral("không còn thấy thư mục ") + o.path +
                QStringLiteral(" (ổ đĩa đã bị rút ra hoặc mất đường nối mạng)");
        todo = QStringLiteral("cần cắm lại ổ đĩa hoặc nối lại mạng rồi ");
        break;
    case db::WriteObstacle::SaveRecordAway:
        // o.path is only quoted in brackets; what the user must do is on the other machine, or is
        // to bring its record over here.
        cause = QStringLiteral("các file dữ liệu còn dở một lần ghi bị ngắt giữa chừng trên máy khác, mà máy này không"
                               " thấy bản ghi để khôi phục lần ghi đó (") +
                o.path + u')';
        todo = savedRecordTodo() + QStringLiteral(" rồi ");
        break;
    case db::WriteObstacle::RecordFolderFull:
        // The same folder could not be made as in RecordFolderRefused, but the remedy differs:
        // here space must be freed, there permission is needed on the folder that holds the data
        // files.
        cause = QStringLiteral("ổ đĩa chứa các file dữ liệu đã đầy nên chưa tạo được thư mục ") + o.path +
                QStringLiteral(" (thư mục ghi dở các lần lưu của mọi máy dùng chung các file dữ liệu)");
        todo = QStringLiteral("cần giải phóng bớt chỗ trống trên ổ đĩa rồi ");
        break;
    case db::WriteObstacle::RecordFolderRefused:
        cause = QStringLiteral("chưa tạo được thư mục ") + o.path +
                QStringLiteral(" (thư mục ghi dở các lần lưu của mọi máy dùng chung các file dữ liệu)");
        todo = QStringLiteral("cần được cấp quyền ghi vào thư mục chứa các file dữ liệu rồi ");
        break;
    case db::WriteObstacle::SessionTaken:
        // Names no file, so neither o.path nor o.detail is used. The user is asked to look over
        // the figures before trying again, since another machine may have written meanwhile.
        cause = QStringLiteral("trong lúc máy này tạm dừng (ngủ) hoặc mất đường nối mạng, máy khác đã coi như máy này"
                               " thôi dùng các file dữ liệu và có thể đã ghi vào đó");
        todo = QStringLiteral("cần xem lại số liệu rồi ");
        break;
    case db::WriteObstacle::AlteredFile:
        cause = QStringLiteral("file dữ liệu đang dùng ") + o.path +
                QStringLiteral(" đã bị lỗi: một chương trình khác đã sửa file này, thêm vào đó lệnh chặn việc ghi số"
                               " liệu (trigger)");
        todo = QStringLiteral("cần nhờ người đã sửa file (hoặc người hỗ trợ) bỏ lệnh đó ra khỏi file rồi ");
        break;
    case db::WriteObstacle::TempFolderFull:
        cause = QStringLiteral("ổ đĩa chứa thư mục tạm ") + o.path + tempFolderUse() + QStringLiteral(" đã đầy");
        todo = QStringLiteral("cần giải phóng bớt chỗ trống trên ổ đĩa chứa thư mục tạm đó rồi ");
        break;
    case db::WriteObstacle::TempFolderRefused:
        cause = QStringLiteral("không có quyền ghi vào thư mục tạm ") + o.path + tempFolderUse();
        todo = QStringLiteral("cần được cấp quyền ghi vào thư mục tạm đó rồi ");
        break;
    case db::WriteObstacle::FileOlder:
        // Kept apart from FileReplaced because the user learns something different: figures saved
        // after the older copy was made are no longer in the file. The remedy is the same, so both
        // share replacedFileTodo.
        cause = QStringLiteral("trong lúc máy này đang dùng, file dữ liệu ") + o.path +
                QStringLiteral(" đã bị chép đè bằng một bản cũ hơn của chính nó (chẳng hạn một bản sao lưu được chép"
                               " trả lại): các số liệu đã ghi vào file sau thời điểm của bản đó không còn trong file");
        todo = replacedFileTodo();
        break;
    case db::WriteObstacle::FileReplaced:
        cause = QStringLiteral("trong lúc máy này đang dùng, file dữ liệu ") + o.path +
                QStringLiteral(" đã bị thay bằng một file khác (file đang dùng bị xoá, đổi tên hoặc bị chép đè)");
        todo = replacedFileTodo();
        break;
    case db::WriteObstacle::LateWrite:
        // Here o.detail must be a number of seconds, because " giây" follows it. In
        // LateWriteWhole, LateWriteDamaged and LateWriteUnchecked it is a text shown in brackets.
        cause = QStringLiteral("trong lúc máy này ghi vào file dữ liệu ") + o.path +
                QStringLiteral(", máy bị dừng ") + o.detail +
                QStringLiteral(" giây giữa chừng: phần đã ghi có thể đã ghi đè lên số liệu máy khác vừa lưu vào file."
                               " Chương trình đã đánh dấu file để mọi máy kiểm tra file trước khi lưu tiếp");
        todo = QStringLiteral("cần báo cho những người dùng chung file, xem lại số liệu rồi ");
        break;
    case db::WriteObstacle::LateWriteWhole:
        // The three late-write results differ in what the check found: the file is whole but saves
        // may be lost, it is damaged and takes no save until repaired, or it could not be checked
        // yet. Only the last asks the user just to wait.
        cause = mayBeOverwritten(o) + QStringLiteral(". Chương trình đã kiểm tra file: file không bị hỏng, nhưng số"
                                                     " liệu các lần lưu đó có thể đã mất");
        todo = QStringLiteral("cần xem lại số liệu các lần lưu đó (nhập lại phần đã mất) rồi ");
        break;
    case db::WriteObstacle::LateWriteDamaged:
        // Doesn't use mayBeOverwritten, whose "có thể" says the overwrite is only possible; here
        // it is stated as having happened.
        cause = QStringLiteral("file dữ liệu ") + o.path + QStringLiteral(" đã bị ghi đè (") + o.detail +
                QStringLiteral(") và đã bị hỏng: không máy nào được lưu vào file cho tới khi file được sửa");
        todo = QStringLiteral("cần thoát chương trình trên mọi máy, chạy lại (khi chạy, chương trình kiểm tra và sửa"
                              " file này), xem lại số liệu các lần lưu đó rồi ");
        break;
    case db::WriteObstacle::LateWriteUnchecked:
        cause = mayBeOverwritten(o) +
                QStringLiteral(" mà chương trình chưa kiểm tra được file (máy khác đang dùng file hoặc ổ đĩa bị lỗi)");
        todo = QStringLiteral("cần đợi một lát rồi ");
        break;
    case db::WriteObstacle::NotReopened:
        cause = QStringLiteral("sau khi ổ đĩa chứa file dữ liệu ") + o.path +
                QStringLiteral(" (hoặc đường nối mạng tới nó) bị ngắt rồi trả lời lại, chương trình không mở lại được"
                               " file này nữa");
        todo = QStringLiteral("cần ghi chép lại số liệu, thoát chương trình, chạy lại (khi chạy, chương trình kiểm tra"
                              " lại file này) rồi ");
        break;
    }
    return w.notDone + QStringLiteral(" vì ") + cause + u'.' + kCrLf + w.kept + QStringLiteral(", ") + todo + w.again +
           u'!';
}

QString writeObstacleMessage(const WriteContext& ctx, const QStringList& schemas, const FailureWords& words)
{
    // Without a session there is no obstacle to ask for, and db::lastWriteObstacle is given a
    // reference, so the pointer must be tested before it is followed.
    if (!ctx.session)
        return QString();
    // An empty schema list means all open files of the context plus "main"; a caller that touched
    // fewer files can pass just those.
    return obstacleMessage(db::lastWriteObstacle(*ctx.session, schemas.isEmpty() ? contextSchemas(ctx) : schemas),
                           words);
}

QString writeFailure(const WriteContext& ctx, const QString& where, const QString& otherwise, const QStringList& schemas,
                     const FailureWords& words)
{
    // Nothing is logged on this path, as there is no engine text to log.
    if (!ctx.session)
        return otherwise;
    // The session's error text is taken here, before accessFailure logs or looks for the obstacle.
    return accessFailure(ctx, where, ctx.session->lastError(), otherwise, schemas, words);
}

QString accessFailedMessage()
{
    return QStringLiteral("Gặp lỗi khi truy cập dữ liệu!");
}

QString accessFailure(const WriteContext& ctx, const QString& where, const QString& engineText,
                      const QString& otherwise, const QStringList& schemas, const FailureWords& words)
{
    // Logged in every case, because the user's message may name only the obstacle or the general
    // text. A `where` of "X" and an engine text of "Y" give the line "X : Y".
    GhiLog(where + QStringLiteral(" : ") + engineText);
    const QString told = writeObstacleMessage(ctx, schemas, words);
    return told.isEmpty() ? otherwise : told;
}

// For files that can still be read but not written: all three messages say the figures can be
// viewed, and until when nothing can be saved.
QString readOnlyAtStartMessage(const db::WriteObstacle& o)
{
    switch (o.kind) {
    case db::WriteObstacle::ReadOnlyFile:
        return QStringLiteral("File dữ liệu ") + o.path + QStringLiteral(" chỉ được phép đọc (read-only).") + kCrLf +
               QStringLiteral("Vẫn xem được số liệu, nhưng không ghi được số liệu nào vào file này ") +
               QStringLiteral("cho tới khi file được cấp quyền ghi!");
    case db::WriteObstacle::ReadOnlyFolder:
        return QStringLiteral("Không có quyền ghi vào thư mục dữ liệu ") + o.path + u'.' + kCrLf +
               QStringLiteral("Vẫn xem được số liệu, nhưng không ghi được số liệu nào vào các file dữ liệu ") +
               QStringLiteral("cho tới khi thư mục được cấp quyền ghi!");
    case db::WriteObstacle::DiskFull:
        return QStringLiteral("Ổ đĩa chứa thư mục dữ liệu ") + o.path + QStringLiteral(" đã đầy.") + kCrLf +
               QStringLiteral("Vẫn xem được số liệu, nhưng không ghi được số liệu nào vào các file dữ liệu ") +
               QStringLiteral("cho tới khi giải phóng bớt chỗ trống trên ổ đĩa!");
    // Other kinds have no read-only wording; the empty result leaves the caller to notice that
    // nothing was said.
    default:
        return QString();
    }
}

// For a start that could not open the data files. Apart from SaveRecordAway, whose text is shared
// with unreachableAtStartMessage, each message ends by asking the user to run the program again.
QString cannotStartMessage(const db::WriteObstacle& o)
{
    switch (o.kind) {
    case db::WriteObstacle::SaveRecordAway:
        return savedRecordAwayMessage(o);
    case db::WriteObstacle::ReadOnlyFolder:
        return QStringLiteral("Không có quyền ghi vào thư mục ") + o.path +
               QStringLiteral(" nên chương trình không mở được các file dữ liệu.") + kCrLf +
               QStringLiteral("Cần được cấp quyền ghi vào thư mục này rồi chạy lại chương trình!");
    case db::WriteObstacle::DiskFull:
        return QStringLiteral("Ổ đĩa chứa thư mục ") + o.path +
               QStringLiteral(" đã đầy nên chương trình không mở được các file dữ liệu.") + kCrLf +
               QStringLiteral("Cần giải phóng bớt chỗ trống trên ổ đĩa rồi chạy lại chương trình!");
    case db::WriteObstacle::IoError:
        return QStringLiteral("Ổ đĩa chứa thư mục ") + o.path +
               QStringLiteral(" bị lỗi khi đọc, ghi nên chương trình không mở được các file dữ liệu.") + kCrLf +
               QStringLiteral("Các file dữ liệu không bị sửa hay thay thế, cần kiểm tra lại ổ đĩa rồi chạy lại"
                              " chương trình!");
    case db::WriteObstacle::FolderGone:
        return QStringLiteral("Không còn thấy thư mục ") + o.path +
               QStringLiteral(" nên chương trình không mở được các file dữ liệu.") + kCrLf +
               QStringLiteral("Cần cắm lại ổ đĩa chứa thư mục này rồi chạy lại chương trình!");
    // Both kinds share one sentence frame; the two helpers choose between the full disk and the
    // missing permission. Both must get the same obstacle, or cause and remedy would not match.
    case db::WriteObstacle::TempFolderFull:
    case db::WriteObstacle::TempFolderRefused:
        return tempFolderAtStart(o) + QStringLiteral(" nên chương trình không mở được các file dữ liệu.") + kCrLf +
               QStringLiteral("Các file dữ liệu không bị sửa hay thay thế, cần ") + tempFolderTodo(o) +
               QStringLiteral(" rồi chạy lại chương trình!");
    default:
        return QString();
    }
}

QString savedRecordAwayMessage(const db::WriteObstacle& o)
{
    // The text closes by asking to open the files again, not to restart, so it fits both callers.
    // Its remedy comes from savedRecordTodo, as in obstacleMessage.
    return QStringLiteral("Các file dữ liệu còn dở một lần ghi bị ngắt giữa chừng (tắt máy, mất điện) trên máy khác, mà"
                          " máy này không thấy bản ghi để khôi phục lần ghi đó (") +
           o.path + QStringLiteral(") nên chưa mở được các file dữ liệu.") + kCrLf +
           QStringLiteral("Các file này không bị sửa hay thay thế, ") + savedRecordTodo() +
           QStringLiteral(" rồi mở lại các file này!");
}

// Close to cannotStartMessage, but the advice here is to open the files again instead of running
// the program again. ReadOnlyFolder is not covered and gives empty text.
QString unreachableAtStartMessage(const db::WriteObstacle& o)
{
    switch (o.kind) {
    case db::WriteObstacle::IoError:
        return QStringLiteral("Ổ đĩa chứa thư mục dữ liệu ") + o.path +
               QStringLiteral(" bị lỗi khi đọc, ghi nên chưa đọc được các file dữ liệu trong đó.") + kCrLf +
               QStringLiteral("Các file này không bị sửa hay thay thế, cần kiểm tra lại ổ đĩa (hoặc đường nối mạng"
                              " tới nó) rồi mở lại các file này!");
    case db::WriteObstacle::FolderGone:
        return QStringLiteral("Không còn thấy thư mục dữ liệu ") + o.path +
               QStringLiteral(" (ổ đĩa đã bị rút ra hoặc mất đường nối mạng) nên chưa mở được các file dữ liệu"
                              " trong đó.") +
               kCrLf +
               QStringLiteral("Các file này không bị sửa hay thay thế, cần cắm lại ổ đĩa hoặc nối lại mạng rồi mở"
                              " lại các file này!");
    case db::WriteObstacle::SaveRecordAway:
        return savedRecordAwayMessage(o);
    case db::WriteObstacle::DiskFull:
        // Speaks of the disk holding the data files without using o.path, unlike the DiskFull
        // texts of the other start-up messages.
        return QStringLiteral("Ổ đĩa chứa các file dữ liệu đã đầy nên chưa mở được các file dữ liệu.") + kCrLf +
               QStringLiteral("Các file này không bị sửa hay thay thế, cần giải phóng bớt chỗ trống trên ổ đĩa rồi mở"
                              " lại các file này!");
    case db::WriteObstacle::TempFolderFull:
    case db::WriteObstacle::TempFolderRefused:
        return tempFolderAtStart(o) + QStringLiteral(" nên chưa mở được các file dữ liệu.") + kCrLf +
               QStringLiteral("Các file này không bị sửa hay thay thế, cần ") + tempFolderTodo(o) +
               QStringLiteral(" rồi mở lại các file này!");
    default:
        return QString();
    }
}

QString datafiles::busySaveMessage()
{
    // The obstacle is made by hand instead of being asked of a session, so this works without a
    // WriteContext. The Busy case reads no path, so the empty one leaves no gap, and the
    // surrounding words are the defaults of FailureWords.
    return obstacleMessage({db::WriteObstacle::Busy, QString()});
}
