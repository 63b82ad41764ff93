#pragma once
// What every book family shares with the builder's frame: the open files, the
// failure and empty-book messages, the template check, the unit header and the
// signatory formulas of a preview.
#include "books/bookbuilder.h"

#include <QtCore/QSet>

namespace db {
class Session;
class Transaction;
}

namespace books {

// The session holding the finance and work files, or nullptr when either is closed.
db::Session* session(const BookContext& ctx);
// A table of the work database / the finance file, qualified for SQL.
QString workTable(const BookContext& ctx, const QString& t);
QString financeTable(const BookContext& ctx, const QString& t);
// The voucher table of the finance file, qualified.
QString voucherTable(const BookContext& ctx);

// A failing statement ends the build: the log keeps what failed, the user is
// told the book could not be made.
BuildResult failed(const QString& what, Notifier& notifier = messageBox());
// A statement inside `tx` failed: its work is undone, then the build ends as
// `failed` with the session's error.
BuildResult failedIn(db::Session& s, db::Transaction& tx, Notifier& notifier = messageBox());
// "Không tìm thấy chứng từ nào như điều kiện đặt ra!" with the normal pointer.
BuildResult emptyBook(Notifier& notifier = messageBox());

struct UnitHeader {
    QString tendonvi, tencaptrenTT, nguoilapbaocao, phutrachketoan, jobTitle, thutruong;
};
UnitHeader readUnitHeader(const BookContext& ctx);
// ... of the reference file of a writer's context (the prints of other windows).
UnitHeader readUnitHeader(const WriteContext& files);

// The layout file of a template name (no extension).
QString templatePath(const BookContext& ctx, const QString& name);
// The template check: a missing layout is told with its full path.
bool templateThere(const QString& path, Notifier& notifier = messageBox());

// Every name the layouts mention (fields, formulas, texts), in lower case: a
// book reads only the columns its previews can show.
QSet<QString> layoutNames(const QStringList& paths);

// A preview with the margins and the unit formulas of the frame.
PrintJob baseJob(const BookRequest& r, const UnitHeader& h);
// The signatory formulas (11 to 14).
void signatories(PrintJob& j, const UnitHeader& h);

} // namespace books
