#pragma once
// For tests: a statement that writes fails as the engine fails one
// for a cause the program cannot name, so that a test can stop a save at a
// chosen statement and see it undone whole and told. Inert unless a test
// sets it (one relaxed load per statement run).
#include <QtCore/QString>

#include <functional>

struct sqlite3_stmt;

namespace db {

class Session;

// From now on, each run of a statement that writes (by the session's exec,
// scalar or a prepared write) whose text with its values bound `fails`
// answers true for fails before it changes anything: the session's error is
// `message` and the statement's text, its code SQLITE_ERROR. An empty
// function ends it.
void setStatementFault(std::function<bool(const QString& sql)> fails, const QString& message = QString());

// Whether the fault fails this run of `st`; when it does, the session's
// error is set. For the session's own runs of a statement.
bool statementFaults(const Session& s, sqlite3_stmt* st);

} // namespace db
