#include "startup/userlogin.h"

#include "startup/log.h"
#include "startup/password.h"

namespace users {

bool rehashPassword(const db::Database& reference, qint64 id, const QString& stored, const QString& typed)
{
    db::Session* s = reference.session();
    if (!s || !reference.isOpen())
        return false;
    db::Transaction t(*s);
    const bool ok = t.ok() &&
                    s->exec(QStringLiteral("UPDATE ") + reference.qualify(QStringLiteral("nguoidung")) +
                                QStringLiteral(" SET matkhau = ? WHERE id = ? AND matkhau IS ?"),
                            {password::hash(typed), id, stored}) &&
                    t.commit();
    if (!ok)
        GhiLog(QStringLiteral("Khong luu duoc mat khau moi cua nguoi dung %1: %2").arg(id).arg(s->lastError()));
    return ok;
}

} // namespace users
