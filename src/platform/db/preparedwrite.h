#pragma once
// One writing statement prepared once and run for each of many rows, binding
// each row's values; a failure sets the session's error, with `label` (the
// statement's text unless given) after the engine's words.
#include "platform/db/session.h"

namespace db {

class PreparedWrite {
public:
    PreparedWrite(Session& s, const QString& sql, int values, QString label = {});
    ~PreparedWrite();
    PreparedWrite(const PreparedWrite&) = delete;
    PreparedWrite& operator=(const PreparedWrite&) = delete;
    bool ok() const { return st_ != nullptr; }
    bool run(const Params& values);

private:
    Session& s_;
    QString label_;
    sqlite3_stmt* st_ = nullptr;
};

} // namespace db
