/*
 * Carries a write from its rights check to its commit around one optional transaction. begin()
 * keeps the schema names it opens that transaction over, and failure() later uses them to choose
 * where a missing permission is looked for. current() caches a copy of the context with the later
 * lock date, which the next begin() drops. stampAndCommit() does not itself roll back when it
 * returns false, so its caller has to go on to failure() or rollback().
 */
#include "core/writer.h"
#include "platform/db/recordset.h"

#include "core/changestamp.h"
#include "core/dates.h"
#include "core/writefailure.h"

QString rightArea(WriteRight right)
{
    switch (right) {
    case WriteRight::Accounting:
        return QStringLiteral("k");
    case WriteRight::Assets:
        return QStringLiteral("t");
    case WriteRight::Budget:
        return QStringLiteral("n");
    case WriteRight::Admin:
        return QStringLiteral("q");
    case WriteRight::AnyEdit:
        break;
    }
    return QString();
}

QString WriteSteps::rightsRefusal() const
{
    return ctx_.refusal(rightArea(decl_.right));
}

QString WriteSteps::otherwise() const
{
    if (otherwise_)
        return *otherwise_;
    return decl_.otherwise ? decl_.otherwise() : accessFailedMessage();
}

bool WriteSteps::begin(const QList<db::Database>& files)
{
    files_.clear();
    // A lock date read in an earlier transaction must not answer for this one.
    current_.reset();
    for (const db::Database& d : files)
        if (!d.schemaName().isEmpty() && !files_.contains(d.schemaName()))
            files_ << d.schemaName();
    tx_.emplace(ctx_.db(), files_);
    return tx_->ok();
}

const WriteContext& WriteSteps::current()
{
    if (!begun())
        return ctx_;
    // Read once per transaction. With the context locked to 31/01 and the file to 28/02 of the
    // same year, the copy takes 28/02; with the two swapped it keeps the context's date.
    if (!current_) {
        current_.emplace(ctx_);
        // The later of the two: the window refuses what its own date locks.
        if (const std::optional<QString> stored = storedLockDate(ctx_.finance))
            if (NgayChuan(stored->trimmed()) > ctx_.lockKey())
                current_->lockDate = *stored;
    }
    return *current_;
}

QString WriteSteps::failure(const QString& step)
{
    const QString where =
        step.isEmpty() ? QString::fromUtf8(decl_.name) : QString::fromUtf8(decl_.name) + QStringLiteral(" (") + step + u')';
    // A missing permission is looked for among the files written, in the
    // order the context gives them.
    QStringList schemas;
    if (!files_.isEmpty()) {
        for (const db::Database* d : {&ctx_.finance, &ctx_.assets, &ctx_.reference, &ctx_.work, &ctx_.local})
            if (files_.contains(d->schemaName()) && !schemas.contains(d->schemaName()))
                schemas << d->schemaName();
        for (const QString& f : files_)
            if (!schemas.contains(f))
                schemas << f;
        schemas << QStringLiteral("main");
    }
    // Done before the rollback, since writeFailure reads the session's last error and rolling back
    // could replace it.
    const QString shown =
        writeFailure(ctx_, where, otherwise(), schemas, decl_.words ? decl_.words() : FailureWords{});
    rollback();
    return shown;
}

QString WriteSteps::failure(const QString& step, const db::Recordset& failed)
{
    // With code 0 the recordset has no error to hand over, and the session's own last error
    // stands.
    if (failed.errorCode() != 0)
        db().setError(failed.error(), failed.errorCode());
    return failure(step);
}

bool WriteSteps::stampAndCommit(const QList<db::Database>& stamps)
{
    if (!begun())
        return false;
    for (const db::Database& d : stamps) {
        bool due = false;
        const QString table = d.schemaName() == ctx_.reference.schemaName() ? QStringLiteral("thongtinchung")
                                                                           : QStringLiteral("khoa");
        if (!GhiLanCapNhat(d, table, due, false))
            return false;
    }
    return tx_->commit();
}

void WriteSteps::rollback()
{
    if (tx_)
        tx_->rollback();
}
