#pragma once
// The one path of every windowless write, in its order:
//   Write<> w(ctx, kDecl);
//   if (w.refused()) return w.result;          // the declared right, first
//   ... the writer's own refusals: return w.refuse(message);
//   if (!w.begin({ctx.finance})) return w.fail(QStringLiteral("bắt đầu"));
//   ... each statement: if (!ok) return w.fail(QStringLiteral("step"));
//   return w.commit({ctx.finance});            // the change stamps and the commit
// The transaction names the files the write writes and locks only those, so
// the write never waits for another machine's write of a file it does not
// touch (a write to a file left out of the list fails the commit). Every
// failure goes through writeFailure: the engine's words to the log, the user
// told a busy file, a full disk or a missing write permission by its name,
// else the writer's own words. Inside a transaction of the caller (a writer
// that calls another) the write is a savepoint of it.
#include "core/writecontext.h"
#include "core/writeresult.h"

#include <QtCore/QList>

#include <optional>

namespace db {
class Recordset;
}

class WriteSteps {
public:
    WriteSteps(const WriteContext& ctx, const WriterDecl& decl) : ctx_(ctx), decl_(decl) {}
    WriteSteps(const WriteSteps&) = delete;
    WriteSteps& operator=(const WriteSteps&) = delete;

    const WriteContext& ctx() const { return ctx_; }
    // The context with the lock date the finance file holds now, read inside
    // the write's transaction (after begin(); the context's own before it):
    // another machine may have locked the books since the window took its
    // context. The later of the file's and the context's: what the window
    // refuses, the writer refuses too. Every check of the lock date inside a
    // write reads it here.
    const WriteContext& current();
    db::Session& db() const { return ctx_.db(); }
    // The refusal of the declared right for the context's rights, "" when it
    // is allowed.
    QString rightsRefusal() const;
    // Opens the write's transaction over `files`, the files it writes (the
    // work database too when it writes scratch there).
    bool begin(const QList<db::Database>& files);
    bool begun() const { return tx_.has_value() && tx_->ok(); }
    // What the user is told of a failure with no cause to name: the
    // declaration's words, or words of this write (naming its file).
    QString otherwise() const;
    void setOtherwise(const QString& words) { otherwise_ = words; }
    // A failed step: logged under the writer's name and `step` with the
    // engine's words; the message to show. Rolls the write back.
    QString failure(const QString& step);
    // The same for a step that failed in a recordset: its failure is the one
    // told, whatever statements ran after it.
    QString failure(const QString& step, const db::Recordset& failed);
    // Counts the change on the stamp of each of `stamps` (`thongtinchung` of
    // the reference file, `khoa` of the others) and commits, as one step.
    bool stampAndCommit(const QList<db::Database>& stamps);
    void rollback();

private:
    const WriteContext& ctx_;
    const WriterDecl& decl_;
    std::optional<QString> otherwise_;
    QStringList files_;
    std::optional<db::WriteTransaction> tx_;
    std::optional<WriteContext> current_;
};

template <class R = WriteResult>
class Write : public WriteSteps {
public:
    using WriteSteps::WriteSteps;

    // The answer being built: the writer fills what only it hands back.
    R result;

    // True, with the rights message in `result`, when the context's rights
    // do not allow the declared right.
    bool refused()
    {
        result.message = rightsRefusal();
        return !result.message.isEmpty();
    }
    // What the writer refuses itself (as its window does): nothing written.
    R refuse(const QString& why)
    {
        rollback();
        result.ok = false;
        result.id = 0;
        result.message = why;
        return result;
    }
    R fail(const QString& step)
    {
        result.ok = false;
        result.id = 0;
        result.message = failure(step);
        return result;
    }
    R fail(const QString& step, const db::Recordset& failed)
    {
        result.ok = false;
        result.id = 0;
        result.message = failure(step, failed);
        return result;
    }
    // A step of the writer that answers a refusal of its own ("" when it
    // failed as a statement): refused with it, or failed.
    R stop(const QString& refusal, const QString& step = QString())
    {
        return refusal.isEmpty() ? fail(step) : refuse(refusal);
    }
    R commit(const QList<db::Database>& stamps = {})
    {
        if (!stampAndCommit(stamps))
            return fail(QStringLiteral("kết thúc"));
        result.ok = true;
        result.message.clear();
        return result;
    }
};
