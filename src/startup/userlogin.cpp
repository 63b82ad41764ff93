/*
 * Stores a typed password under a fresh hash and keeps the mark that tells a lost user list from
 * one that was never filled. markFiles picks the open files that have the mark's table and pairs
 * each with a key; syncMark writes or removes the rows and markStands looks for one, so both work
 * on the same files. Only the machine's own file needs a key, the data folder made by folderKey,
 * since it can hold marks for several folders.
 */
#include "startup/userlogin.h"

#include "core/log.h"
#include "startup/password.h"
#include "core/writecontext.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>

namespace users {

bool rehashPassword(const db::Database& reference, qint64 id, const QString& stored, const QString& typed)
{
    db::Session* s = reference.session();
    if (!s || !reference.isOpen())
        return false;
    db::WriteTransaction t(*s, {reference.schemaName()});
    // IS also matches when both the column and `stored` are null, where = would match nothing. A
    // failed exec skips the commit, and the result rests on these steps alone, not on a count of
    // changed rows.
    const bool ok = t.ok() &&
                    s->exec(QStringLiteral("UPDATE ") + reference.qualify(QStringLiteral("nguoidung")) +
                                QStringLiteral(" SET matkhau = ? WHERE id = ? AND matkhau IS ?"),
                            {password::hash(typed), id, stored}) &&
                    t.commit();
    if (!ok)
        GhiLog(QStringLiteral("Khong luu duoc mat khau moi cua nguoi dung %1: %2").arg(id).arg(s->lastError()));
    return ok;
}

QString folderKey(const WriteContext& ctx)
{
    const QString p = ctx.finance.isOpen() ? ctx.finance.path() : QString();
    if (p.isEmpty())
        return QString();
    const QFileInfo fi(p);
    // canonicalPath is empty for a file that does not exist, so the absolute folder stands in.
    // Lower case then gives one key for differing spellings: D:/Data/a.db and d:/data/a.db both
    // give "d:/data".
    const QString dir = fi.canonicalPath().isEmpty() ? fi.absolutePath() : fi.canonicalPath();
    return dir.toLower();
}

namespace {

struct MarkFile {
    const db::Database* file;
    QString key; // "" in the data files, the folder in the machine's own file
};

// The files of the context that keep a mark, each once (the machine's own
// reference file may be the active one).
QList<MarkFile> markFiles(const WriteContext& ctx)
{
    QList<MarkFile> out;
    QStringList seen;
    const QString key = folderKey(ctx);
    for (const MarkFile& m : {MarkFile{&ctx.reference, QString()}, MarkFile{&ctx.finance, QString()},
                              MarkFile{&ctx.local, key}}) {
        if (!m.file->isOpen() || !m.file->hasTable(kMarkTable))
            continue;
        // A row with a folder key is separate from the "" row, so the machine's file is listed
        // even when it is also the active reference file. With an empty key, a schema already seen
        // would mean the same row twice and is left out.
        if (!m.key.isEmpty() || !seen.contains(m.file->schemaName(), Qt::CaseInsensitive))
            out << m;
        seen << m.file->schemaName();
    }
    return out;
}

} // namespace

bool syncMark(const WriteContext& ctx)
{
    if (!ctx.session || !ctx.reference.isOpen() || !ctx.reference.hasTable(QStringLiteral("nguoidung")))
        return false;
    db::Session& s = ctx.db();
    const bool hasUsers =
        s.scalar(QStringLiteral("SELECT count(*) FROM ") + ctx.reference.qualify(QStringLiteral("nguoidung"))).toLongLong() > 0;
    for (const MarkFile& m : markFiles(ctx)) {
        const QString t = m.file->qualify(kMarkTable);
        if (!hasUsers) {
            // ifnull lets a row whose thumuc is null count as the "" row of a data file.
            if (!s.exec(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE ifnull(thumuc, '') = ?"), {m.key}))
                return false;
            continue;
        }
        // A mark already there is left alone, so repeated calls keep its first date and add no
        // second row.
        if (s.scalar(QStringLiteral("SELECT count(*) FROM ") + t + QStringLiteral(" WHERE ifnull(thumuc, '') = ?"), {m.key})
                .toLongLong() > 0)
            continue;
        if (!s.exec(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (thumuc, ngaydat) VALUES (?, ?)"),
                    {m.key, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))}))
            return false;
    }
    return true;
}

bool markStands(const WriteContext& ctx)
{
    if (!ctx.session)
        return false;
    db::Session& s = ctx.db();
    // The files' marks read under one lock of each file.
    std::optional<db::ReadTransaction> read;
    // A caller's open transaction already covers the reads; otherwise this one lasts until the
    // function returns.
    if (!s.inTransaction())
        read.emplace(s);
    for (const MarkFile& m : markFiles(ctx)) {
        const QString t = m.file->qualify(kMarkTable);
        // In a data file any row counts, whatever its thumuc; with a folder key only that folder's
        // row does.
        const QVariant n = m.key.isEmpty()
                               ? s.scalar(QStringLiteral("SELECT count(*) FROM ") + t)
                               : s.scalar(QStringLiteral("SELECT count(*) FROM ") + t + QStringLiteral(" WHERE thumuc = ?"),
                                          {m.key});
        if (n.toLongLong() > 0)
            return true;
    }
    return false;
}

QString lostListMessage(const QString& referenceFile)
{
    return QStringLiteral("Danh sách người dùng trong file ") + referenceFile +
           QStringLiteral(" đã bị mất hoặc bị hỏng nên không ai đăng nhập được.\r\n"
                          "Cần khôi phục lại danh sách người dùng từ bản sao lưu (chức năng 'Khôi phục file ...' "
                          "trong thực đơn 'Quản lý các file dữ liệu tài chính')!");
}

} // namespace users
