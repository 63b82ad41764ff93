#pragma once
// A save stopped at a chosen statement, for tests: the statement fails as
// the engine fails one for a cause the program cannot name, before it
// changes anything. (A trigger put into a data file would be told as a file
// another tool altered.) In force while the guard lives.
#include "platform/db/statementfault.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <atomic>
#include <memory>

namespace testsupport {

class FailingStatement {
public:
    // Fails every run of a statement that `verb`s ("INSERT", "UPDATE",
    // "DELETE"; "" any) the table `table` (of any file; letter case
    // ignored) and whose text with its values bound matches each of the
    // patterns `holding` (regular expressions, letter case ignored), once
    // `skip` such runs went through. `message`:
    // the engine's words of the failure.
    FailingStatement(const QString& verb, const QString& table, const QStringList& holding = {},
                     const QString& message = {}, int skip = 0)
        : seen_(std::make_shared<std::atomic<int>>(0))
    {
        db::setStatementFault(
            [verb, table, holding, skip, seen = seen_](const QString& sql) {
                static const QRegularExpression target(
                    QStringLiteral(R"(^\s*(INSERT|REPLACE|UPDATE|DELETE)\b(?:\s+OR\s+\w+)?(?:\s+INTO|\s+FROM)?)"
                                   R"(\s+(?:[\w"\[\]`]+\.)?[\s"\[`]*(\w+))"),
                    QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch m = target.match(sql);
                if (!m.hasMatch())
                    return false;
                QString v = m.captured(1).toUpper();
                if (v == QLatin1String("REPLACE"))
                    v = QStringLiteral("INSERT");
                if ((!verb.isEmpty() && v != verb.toUpper()) || m.captured(2).compare(table, Qt::CaseInsensitive) != 0)
                    return false;
                for (const QString& h : holding)
                    if (!sql.contains(QRegularExpression(h, QRegularExpression::CaseInsensitiveOption)))
                        return false;
                return seen->fetch_add(1) >= skip;
            },
            message);
    }
    ~FailingStatement() { db::setStatementFault({}); }
    FailingStatement(const FailingStatement&) = delete;
    FailingStatement& operator=(const FailingStatement&) = delete;
    // Statements that matched so far (went through or failed).
    int matched() const { return seen_->load(); }

private:
    std::shared_ptr<std::atomic<int>> seen_;
};

} // namespace testsupport
