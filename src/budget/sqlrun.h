#pragma once
// A sequence of SQL statements that stops at the first failure and keeps
// what failed, for the budget writers and builders that run many statements
// in one transaction and report one error.
#include "platform/db/preparedwrite.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace budget {

class StatementRun {
public:
    explicit StatementRun(db::Session& s) : s_(s) {}
    // Runs the statement unless an earlier one failed; false when it did not run or failed.
    bool operator()(const QString& sql, const db::Params& params = {})
    {
        if (!ok_)
            return false;
        if (!s_.exec(sql, params)) {
            ok_ = false;
            error_ = s_.lastError() + QStringLiteral(" [") + sql.simplified() + u']';
        }
        return ok_;
    }
    // Marks the run failed (the first failure is the one kept).
    void fail(const QString& why)
    {
        if (ok_) {
            ok_ = false;
            error_ = why;
        }
    }
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }

private:
    db::Session& s_;
    bool ok_ = true;
    QString error_;
};

// Rewrites the display twin ("Str" + column) of each listed number column
// of every row of `table` from its value, empty for Null, in one pass read
// first; `text` formats a value of column `col` (index into `cols`).
inline void writeDisplayTwins(StatementRun& run, db::Session& s, const QString& table, const QStringList& cols,
                              const std::function<QString(int col, double value)>& text)
{
    if (!run.ok())
        return;
    const db::Recordset rs =
        db::Recordset::snapshot(s, QStringLiteral("SELECT id, %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table));
    if (!rs.ok()) {
        run.fail(rs.error());
        return;
    }
    QStringList sets;
    for (const QString& c : cols)
        sets << QStringLiteral("Str%1 = ?").arg(c);
    // Prepared once: a wide row's statement costs more to compile than to run.
    db::PreparedWrite update(s, QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(QStringLiteral(", "))),
                             int(cols.size()) + 1);
    if (!update.ok()) {
        run.fail(s.lastError());
        return;
    }
    db::Params p;
    p.reserve(cols.size() + 1);
    // Most cells hold 0: its text is made once per column.
    std::vector<std::optional<QString>> zero(cols.size());
    // Each row's cells read in one walk of it.
    QList<int> at;
    for (int c = 0; c <= cols.size(); ++c)
        at << c;
    std::vector<QVariant> row(at.size());
    for (int r = 0; r < rs.recordCount(); ++r) {
        p.clear();
        rs.valuesAt(r, at, row.data());
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant& v = row[size_t(c) + 1];
            if (v.isNull()) {
                p << QString();
                continue;
            }
            const double d = v.toDouble();
            if (d != 0 || std::signbit(d)) {
                p << text(c, d);
                continue;
            }
            if (!zero[c])
                zero[c] = text(c, d);
            p << *zero[c];
        }
        p << row[0];
        if (!update.run(p)) {
            run.fail(s.lastError());
            return;
        }
    }
}

} // namespace budget
