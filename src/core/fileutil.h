#pragma once
// Small file and database utilities the whole program shares.
#include <QtCore/QString>

namespace db {
class Database;
class Session;
struct WriteObstacle;
}

// Names found at a path (file or folder; the last part may hold '*' and '?'),
// each followed by ";": "TCCD2015.MDB;" for an existing file, "a;b;" for two
// matches. Empty when nothing exists there. Callers only compare it with "".
QString TonTaiFile(const QString& path);

// Operation "copy" copies the source over the target; "xoa" deletes the
// source (the target then only names it in the log). Letter case of the
// operation is ignored. A failure raises nothing: it is written to the log as
// "Co loi khi dang copy file tu <source> den <target> -  <context>".
// A file that the run's database session (`session`; none: no file is held)
// holds open is refused, as the platform refuses to overwrite or delete a file
// in use.
void CopyXoaFile(const db::Session* session, const QString& source, const QString& target, const QString& operation,
                 const QString& context);
// The same, telling whether the operation went through; `why` receives the
// cause of a copy that failed for its disk or a permission (None otherwise).
bool copyAndDeleteFile(const db::Session* session, const QString& source, const QString& target,
                       const QString& operation, const QString& context, db::WriteObstacle* why = nullptr);

// Does the open database hold a table of that name (letter case ignored)?
// No open database gives false.
bool CoBang(const QString& name, const db::Database& database);
// Does the open database hold a stored query of that name (letter case ignored)?
bool CoTruyVan(const QString& name, const db::Database& database);
