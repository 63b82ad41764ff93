#include "mainwindow/lockbooks.h"
#include "startup/databases.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/writecontext.h"
#include "platform/db/session.h"
#include "platform/db/tabledef.h"
#include "schema/schema.h"

namespace lockbooks {

bool GhiNgayKhoaSo(const WriteContext& ctx, const QString& value, QString* error)
{
    const db::Database& tc = ctx.finance;
    auto fail = [&](db::Session* s) {
        if (error)
            *error = s ? s->lastError() : QStringLiteral("File dữ liệu chưa mở");
        return false;
    };
    // Only an administrator locks or reopens the books, whatever the window
    // already checked.
    if (ctx.refuses(QStringLiteral("q"), error))
        return false;
    if (!tc.isOpen())
        return fail(nullptr);
    db::Session& s = *tc.session();
    const QString khoa = QStringLiteral("khoa");
    if (!tc.hasTable(khoa)) {
        const db::TableDef* def = schemadef::table(schemadef::FileKind::Finance, khoa);
        if (!def || !db::createTable(s, tc.schemaName(), *def))
            return fail(&s);
    }
    const QString table = tc.qualify(khoa);
    db::Transaction tx(s);
    if (!tx.ok())
        return fail(&s);
    const QVariant first = s.scalar(QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    if (!s.lastError().isEmpty())
        return fail(&s);
    const bool ok = first.isNull()
                        ? s.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (khoa) VALUES (?)"), {value})
                        : s.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET khoa = ? WHERE rowid = ?"), {value, first});
    if (!ok || !tx.commit())
        return fail(&s);
    return true;
}

} // namespace lockbooks

void KhoaMoSoKeToan(const std::function<void()>& hopThoaiKhoaSo)
{
    SharedState& g = G();
    if (KiemTraDangLam())
        return;
    if (KiemTraQuyen(QStringLiteral("q")).isEmpty())
        return;

    const QString truoc = g.gNgayKhoaSo;
    QString moi;
    QString thongBao;
    if (!truoc.trimmed().isEmpty()) {
        // Locked: reopen without a question.
        moi = QStringLiteral(" ");
        thongBao = QStringLiteral("Đã mở lại sổ kế toán năm ") + g.gNamLamViec;
    } else {
        const QString cheDo = QString::fromUtf16(lockbooks::kCheDoKhoaSo);
        g.gNgayKhoaSo = cheDo;
        if (hopThoaiKhoaSo)
            hopThoaiKhoaSo();
        const QString chon = g.gNgayKhoaSo;
        // Until the date is written the books stay as they were.
        g.gNgayKhoaSo = truoc;
        if (chon.trimmed().isEmpty() || chon == cheDo) {
            g.gNgayKhoaSo = QStringLiteral(" ");
            return;
        }
        moi = chon;
        thongBao = QStringLiteral("Đã khoá sổ kế toán đến ngày ") + moi;
    }

    // Written with the rights of the administrator who gave the login.
    WriteContext ctx = fromSharedState();
    ctx.rights = g.gQuyenQuanTri;
    QString loi;
    if (!lockbooks::GhiNgayKhoaSo(ctx, moi, &loi)) {
        GhiLog(QStringLiteral("Sub KhoaMoSoKeToan, ghi ngay khoa so vao file ") + g.gDuongDanTCCD + QStringLiteral(" : ") + loi);
        HienThongBao(QStringLiteral("Gặp lỗi khi ghi ngày khoá sổ vào file dữ liệu ") + g.gDuongDanTCCD +
                         QStringLiteral(". Sổ kế toán vẫn giữ nguyên như trước!"),
                     QStringLiteral("ok"));
        return;
    }
    g.gNgayKhoaSo = moi;
    DocNgayKhoaSo(QStringLiteral("Taocaption"));
    HienThongBao(thongBao, QStringLiteral("ok"));
}
