#pragma once
// Rows a test types by hand go in as the program's do: a declared write of
// the files the statement names (the session refuses a write outside one).
// Inside a transaction the test holds open, a statement of that one.
#include "platform/db/session.h"

#include <QtCore/QRegularExpression>

namespace testsupport {

// The attached files a statement names ("finance.chungtu", "\"work\".x"),
// or every file of the session when it names none (a table of the main file,
// or one the engine finds by its bare name).
inline QStringList filesNamedIn(const db::Session& s, const QString& sql)
{
    QStringList named, all{db::schema::Main};
    for (const QString& schema : s.attachedSchemas()) {
        all << schema;
        const QRegularExpression re(QStringLiteral("(^|[^\\w.\"])\"?%1\"?\\s*\\.").arg(QRegularExpression::escape(schema)),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(sql).hasMatch())
            named << schema;
    }
    return named.isEmpty() ? all : named;
}

inline bool seed(db::Session& s, const QString& sql, const db::Params& params = {})
{
    if (s.inTransaction())
        return s.exec(sql, params); // the enclosing transaction declares it
    db::WriteTransaction tx(s, filesNamedIn(s, sql));
    return tx.ok() && s.exec(sql, params) && tx.commit();
}

inline bool seedScript(db::Session& s, const QString& sql)
{
    if (s.inTransaction())
        return s.execScript(sql);
    db::WriteTransaction tx(s, filesNamedIn(s, sql));
    return tx.ok() && s.execScript(sql) && tx.commit();
}

} // namespace testsupport
