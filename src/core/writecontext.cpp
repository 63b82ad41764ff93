/*
 * Answers a writer's questions about lock date, rights and fund from the values in its
 * WriteContext, and fills such a context from the shared state. storedLockDate differs: it asks
 * the finance file itself, so its answer can be newer than lockDate.
 */
#include "core/writecontext.h"

#include "core/dates.h"
#include "core/globals.h"
#include "core/rights.h"

QString WriteContext::lockKey() const
{
    const QString t = lockDate.trimmed();
    // A full "dd/mm/yyyy" has ten characters, so "" and " " both give no key.
    if (t.size() < 10)
        return QString();
    return NgayChuan(t);
}

bool WriteContext::has(const QString& right) const
{
    return rights::holds(rights, right);
}

QString WriteContext::refusal(const QString& area) const
{
    return rights::writeRefusal(rights, area);
}

bool WriteContext::refuses(const QString& area, QString* error) const
{
    const QString why = refusal(area);
    if (why.isEmpty())
        return false;
    if (error)
        *error = why;
    return true;
}

QString WriteContext::fund() const
{
    const QString f = defaultFund.trimmed();
    return f.isEmpty() ? QStringLiteral("Kinh phí CĐ") : f;
}

std::optional<QString> storedLockDate(const db::Database& finance)
{
    if (!finance.isOpen() || !finance.session())
        return std::nullopt;
    const QVariant stored = finance.session()->scalar(QStringLiteral("SELECT khoa FROM ") +
                                                      finance.qualify(QStringLiteral("khoa")) +
                                                      QStringLiteral(" ORDER BY rowid LIMIT 1"));
    // An empty result alone can't tell open books from a failed read; the session's error does,
    // and gives nothing instead of " ".
    if (!finance.session()->lastError().isEmpty())
        return std::nullopt;
    const QString text = stored.toString();
    if (text.trimmed().isEmpty() || ChuanHoaNgay(text).isEmpty())
        return QStringLiteral(" ");
    return text;
}

WriteContext writeContextOf(SharedState& g, db::Session* fallback)
{
    WriteContext c;
    // The finance file's own session wins, so the fallback counts only when that database has
    // none.
    c.session = g.gDbTaiChinh.session() ? g.gDbTaiChinh.session() : fallback;
    c.finance = g.gDbTaiChinh;
    c.reference = g.gDbThamKhao;
    c.assets = g.gDbVTTS;
    c.work = g.gDbHTLocal;
    c.local = g.gDbHTNamLocal;
    c.year = g.gNamLamViec;
    c.lockDate = g.gNgayKhoaSo;
    c.rights = g.gQuyenHan;
    c.userName = g.gTenNguoiDung;
    c.defaultFund = g.gNguonKPMacDinh;
    c.carrySeen = &g.carrySeen;
    return c;
}
