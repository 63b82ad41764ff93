/*
 * Gathers the session, files, year, lock date and rights of the shared state into one context,
 * which then answers questions on rights and turns failed saves into messages.
 */
#include "startup/writecontext.h"

#include "startup/datafiles.h"
#include "startup/dates.h"
#include "startup/globals.h"
#include "startup/log.h"
#include "startup/rights.h"

QString WriteContext::lockKey() const
{
    // A date shorter than ten characters gives an empty key: "1/1/2024" has eight, "01/01/2024"
    // passes on to NgayChuan.
    const QString t = lockDate.trimmed();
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

QString WriteContext::failure(const QString& where, const QString& otherwise) const
{
    if (!session)
        return otherwise;
    GhiLog(where + QStringLiteral(" : ") + session->lastError());
    // A busy file outranks the caller's own text; the engine's error goes only to the log.
    return session->lastErrorBusy() ? datafiles::busySaveMessage() : otherwise;
}

QString accessFailedMessage()
{
    return QStringLiteral("Gặp lỗi khi truy cập dữ liệu!");
}

WriteContext fromSharedState()
{
    const SharedState& g = G();
    WriteContext c;
    // The finance file's session comes first; the program-wide one serves when that file has none.
    c.session = g.gDbTaiChinh.session() ? g.gDbTaiChinh.session() : &db::Session::instance();
    c.finance = g.gDbTaiChinh;
    c.reference = g.gDbThamKhao;
    c.assets = g.gDbVTTS;
    c.work = g.gDbHTLocal;
    c.local = g.gDbHTNamLocal;
    c.year = g.gNamLamViec;
    c.lockDate = g.gNgayKhoaSo;
    c.rights = g.gQuyenHan;
    c.userName = g.gTenNguoiDung;
    return c;
}
