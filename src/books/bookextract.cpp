#include "books/bookextract.h"

#include "platform/db/session.h"
#include "startup/globals.h"

namespace books {

QString containsPattern(const QString& text)
{
    QString e;
    for (QChar ch : text) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            e += u'\\';
        e += ch;
    }
    return u'%' + e + u'%';
}

FrameFilters frameFilters(const BookRequest& r)
{
    FrameFilters f;
    const auto side = [](bool ticked, const QString& typed, const char* column, QString* loc, Condition* no,
                         Condition* co, bool* group) {
        if (!ticked)
            return;
        *group = true;
        if (typed.trimmed().isEmpty()) {
            *loc = QStringLiteral(" "); // grouped, not filtered
            return;
        }
        *loc = typed.trimmed();
        // The text as typed, matched literally and without regard to case.
        const QString p = containsPattern(typed);
        *no = {QStringLiteral(" AND L.%1no LIKE ?").arg(QLatin1String(column)), {p}};
        *co = {QStringLiteral(" AND L.%1co LIKE ?").arg(QLatin1String(column)), {p}};
    };
    side(r.counterpartyTicked, r.counterparty, "tendoituong", &f.tenDoiTuongLoc, &f.locDoiTuongNo, &f.locDoiTuongCo,
         &f.groupDoiTuong);
    side(r.unitTicked, r.unit, "tenphongban", &f.tenPhongBanLoc, &f.locPhongBanNo, &f.locPhongBanCo, &f.groupPhongBan);
    if (f.groupDoiTuong)
        f.cotNhom += QStringLiteral(",tendoituong");
    if (f.groupPhongBan)
        f.cotNhom += QStringLiteral(",tenphongban");
    return f;
}

bool commonExtract(const BookRequest& r, const ExtractSlots& kind, const FrameFilters& frame)
{
    SharedState& g = G();
    db::Session* s = g.gDbTaiChinh.session();
    if (!s || !g.gDbHTLocal.isOpen())
        return false;
    const QString so = g.gDbHTLocal.qualify(QStringLiteral("soquytienmat"));
    if (!s->exec(QStringLiteral("DELETE FROM ") + so))
        return false;
    const QString lines = g.gDbTaiChinh.qualify(g.gBangChiTietCT.isEmpty() ? QStringLiteral("chitietct") : g.gBangChiTietCT);
    const QString head = g.gDbTaiChinh.qualify(g.gBangChungTu.isEmpty() ? QStringLiteral("chungtu") : g.gBangChungTu);
    // Closing vouchers are left out only where the dialog offers the choice.
    const QString closing = r.closingFrameShown && r.dropClosing ? QStringLiteral(" AND L.IDnganhangno IS NOT 9999")
                                                                 : QString();
    for (const bool debit : {true, false}) {
        const QString side = debit ? QStringLiteral("no") : QStringLiteral("co");
        QString cols = QStringLiteral("ngaynhap, sodudauky, NGAYCT, NGAYCTchuan, DIENGIAI, chitietctid, sotienvnd%1,"
                                      " strsotienvnd%1, tkgoc")
                           .arg(side);
        QString sel = QStringLiteral("H.ngaynhap, H.idloaict, H.NGAYCT, H.NGAYCTchuan, L.DIENGIAI, L.chitietctid,"
                                     " L.sotienvnd, L.strsotienvnd, substr(L.matk%1,1,3)")
                          .arg(side);
        // Kind columns name their target with AS; split them into both lists.
        for (const QString& frag : {debit ? kind.cotSoHieuNo : kind.cotSoHieuCo, debit ? kind.cotThemNo : kind.cotThemCo}) {
            for (QString part : frag.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
                part = part.trimmed();
                if (part.endsWith(u','))
                    part.chop(1);
                const qsizetype as = part.lastIndexOf(QLatin1String(" AS "), -1, Qt::CaseInsensitive);
                if (as < 0)
                    continue;
                cols += u',' + part.mid(as + 4).trimmed();
                sel += u',' + part.left(as);
            }
        }
        if (frame.groupPhongBan) {
            cols += QStringLiteral(",tenphongban");
            sel += QStringLiteral(",L.tenphongban") + side;
        }
        if (frame.groupDoiTuong) {
            cols += QStringLiteral(",tendoituong");
            sel += QStringLiteral(",L.tendoituong") + side;
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 L JOIN %5 H ON H.id = L.idct"
                                     " WHERE H.ngayctchuan BETWEEN ? AND ?")
                          .arg(so, cols, sel, lines, head);
        db::Params p{r.startKey, r.endKey};
        for (const Condition* c : {debit ? &kind.locTaiKhoanNo : &kind.locTaiKhoanCo,
                                   debit ? &kind.locNganHangNo : &kind.locNganHangCo,
                                   debit ? &frame.locDoiTuongNo : &frame.locDoiTuongCo,
                                   debit ? &frame.locPhongBanNo : &frame.locPhongBanCo, &kind.locNguonKinhPhi}) {
            sql += c->sql;
            p += c->params;
        }
        sql += closing;
        if (!s->exec(sql, p))
            return false;
    }
    return true;
}

} // namespace books
