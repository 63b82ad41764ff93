#pragma once
// A data file into which another tool put a trigger that refuses writes:
// what a save over it tells (the file named, nothing saved, what was typed
// kept).
#include <QtCore/QString>

namespace testsupport {

inline QString alteredFileMessage(const QString& path)
{
    return QStringLiteral("Chưa ghi được vì file dữ liệu đang dùng ") + path +
           QStringLiteral(" đã bị lỗi: một chương trình khác đã sửa file này, thêm vào đó lệnh chặn việc ghi số liệu"
                          " (trigger).\r\nSố liệu vừa nhập vẫn còn nguyên, cần nhờ người đã sửa file (hoặc người hỗ"
                          " trợ) bỏ lệnh đó ra khỏi file rồi ghi lại!");
}

// The statement that puts such a trigger on `table` of the file attached as
// `schema`, refusing every `verb` ("INSERT", "UPDATE", "DELETE") there.
inline QString foreignTrigger(const QString& schema, const QString& table, const QString& verb = QStringLiteral("INSERT"))
{
    return QStringLiteral("CREATE TRIGGER %1.chan_ghi BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'khong duoc ghi'); END")
        .arg(schema, verb, table);
}

} // namespace testsupport
