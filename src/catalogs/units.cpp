/*
 * Writes the unit list phongban and keeps the copies of a unit's name in other tables in step with
 * it. save builds the row through rowOf and hands it to catalogwrite::saveRow, attaching a carry
 * when the caller gives the old name. The two relink functions start from the catalogue instead:
 * they look units up by name through the stored query qrphongbanTK, which each of them ensures
 * first. codeError stands apart and save does not call it, so a caller that wants the code rules
 * must run it before saving.
 */
#include "catalogs/units.h"
#include "core/linebreak.h"
#include "catalogs/catalogwrite.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "core/writer.h"

namespace units {

using catalogwrite::CarryTarget;
using catalogwrite::File;

namespace {

// The relink functions return this result whole, while save takes only its message for its own
// refusal.
WriteResult notOpen()
{
    WriteResult r;
    r.message = QStringLiteral("File dữ liệu chưa mở");
    return r;
}

// Where a unit's name is copied: balances, both sides of the voucher lines,
// the budget reports (which take the kind, sector and code too) and the
// asset register.
QList<CarryTarget> renameTargets()
{
    const QString name = QStringLiteral("name");
    // The first list of a target holds the columns to write, the second the columns matched
    // against the old values. For a name alone both are the same column.
    auto nameOnly = [&](File f, const char* table, const char* column) {
        return CarryTarget{f, QLatin1String(table), {{QLatin1String(column), name}}, {{QLatin1String(column), name}}};
    };
    // chitietct is listed once per side, so a line that names the old unit only on its debit side
    // keeps its credit side untouched.
    return {nameOnly(File::Finance, "sodudaunam", "tenphongban"),
            nameOnly(File::Finance, "chitietct", "tenphongbanno"),
            nameOnly(File::Finance, "chitietct", "tenphongbanco"),
            CarryTarget{File::Finance,
                        QStringLiteral("baocaoNSCD"),
                        {{QStringLiteral("loaidonvi"), QStringLiteral("kind")},
                         {QStringLiteral("khoidonvi"), QStringLiteral("sector")},
                         {QStringLiteral("madonvi"), QStringLiteral("code")},
                         {QStringLiteral("tendonvi"), name}},
                        {{QStringLiteral("tendonvi"), name}}},
            nameOnly(File::Assets, "TSCD", "tenphongban")};
}
} // namespace

QString codeError(const QString& maphongban, const QString& tenphongban)
{
    QString m;
    if (maphongban.contains(u' '))
        m = QStringLiteral("- Mã đơn vị phải là một từ liền, không được có dấu cách ở giữa.");
    // The blank test above reads the code untrimmed; the name test below needs it trimmed, because
    // it adds its own spaces around it.
    const QString codeValue = maphongban.trimmed();
    if (!codeValue.isEmpty()) {
        const QString ten = vntext::fold(tenphongban);
        const QString f = vntext::fold(codeValue);
        const QString sp = QStringLiteral(" ");
        // The added spaces make this a whole-word test: code "KT" is refused for the name "Phong
        // KT 1" but passes for "Phong KTX 1".
        if (ten.startsWith(f + sp) || ten.endsWith(sp + f) || ten.contains(sp + f + sp))
            m += kCrLf + QStringLiteral("- Không được dùng mã đơn vị là '") + codeValue +
                 QStringLiteral("' vì đã trùng với một đoạn trong tên đơn vị. Phải chọn mã khác!");
    }
    return m;
}

const char* fieldName(Col c)
{
    switch (c) {
    case Name:
        return "tenphongban";
    case Code:
        return "maphongban";
    case Address:
        return "diachi";
    case Bank:
        return "tennganhang";
    case Account:
        return "taikhoan";
    case Budget:
        return "masonsnn";
    case Treasury:
        return "makhobac";
    case Kind:
        return "loaidonvi";
    case Sector:
        return "khoidonvi";
    // Not a column; it ends at the empty string below.
    case ColumnCount:
        break;
    }
    return "";
}

namespace {
// Every value cleaned as its box leaves it (the address cut to 253).
Row cleaned(Row v)
{
    // The address is cut before it is cleaned, so the limit counts typed characters.
    for (int c = 0; c < ColumnCount; ++c)
        v.values[size_t(c)] = LamSachChuoi(c == Address ? v.values[size_t(c)].left(253) : v.values[size_t(c)]);
    return v;
}
} // namespace

catalogwrite::RowSave rowOf(qint64 id, const Row& typed)
{
    const Row v = cleaned(typed);
    // The message lambda below takes its own copy, as it is called after this function has
    // returned.
    const QString code = v[Code];
    catalogwrite::RowSave row;
    row.table = QStringLiteral("phongban");
    row.id = id;
    catalogrow::put(row, v, fieldName);
    // columns and values pair up by position, so the two appends must stay together. The sort key
    // comes from the name and therefore changes with a rename.
    row.columns << QStringLiteral("matt");
    row.values << MaSapXep(v[Name], 0).left(150);
    row.addColumns = QStringList{QStringLiteral("chutat")};
    row.addValues = QVariantList{QString()};
    // The message names the code as typed.
    row.unique << catalogwrite::Unique{{QStringLiteral("maphongban")}, QStringLiteral("tenphongban"), [code](const QVariantList& o) {
        return QStringLiteral("Mã đơn vị '") + code.trimmed() + QStringLiteral("'  đã dùng cho đơn vị  '") +
               o.value(1).toString() + QStringLiteral("' .\r\nCần phải dùng mã số khác!");
    }};
    return row;
}

catalogwrite::RowSaved save(const WriteContext& ctx, qint64 id, const Row& v, const QString& oldName)
{
    Write<catalogwrite::RowSaved> w(ctx, catalogwrite::kCatalogWriter);
    if (w.refused())
        return w.result;
    // A blank old name means no carry: a changed code, kind or sector then stays out of the budget
    // reports too.
    const bool carry = !oldName.trimmed().isEmpty();
    // The finance and assets files need to be open only when there is a rename to carry.
    if (!ctx.reference.isOpen() || (carry && (!ctx.finance.isOpen() || !ctx.assets.isOpen())))
        return w.refuse(notOpen().message);
    catalogwrite::RowSave row = rowOf(id, v);
    // Cleaned the same way as in rowOf, so the copies carry the same text as the phongban row.
    const QString name = LamSachChuoi(v[Name]);
    const QString code = LamSachChuoi(v[Code]);
    const QString kind = LamSachChuoi(v[Kind]);
    const QString sector = LamSachChuoi(v[Sector]);
    catalogwrite::Carry rename;
    if (carry) {
        rename.targets = renameTargets();
        // These keys are the ones renameTargets refers to; a new key must be added in both places.
        rename.now = {{QStringLiteral("name"), name},
                      {QStringLiteral("kind"), kind},
                      {QStringLiteral("sector"), sector},
                      {QStringLiteral("code"), code}};
        rename.before = {{QStringLiteral("name"), oldName.trimmed()}};
        rename.stamps = {File::Finance, File::Assets};
        // The row keeps only a pointer, so rename is declared outside this block to live until
        // saveRow returns.
        row.carry = &rename;
    }
    return catalogwrite::saveRow(ctx, row);
}

WriteResult remove(const WriteContext& ctx, qint64 id)
{
    // No carry targets are passed here, unlike in save.
    return catalogwrite::deleteRow(ctx, File::Reference, QStringLiteral("phongban"), id);
}

QString yearQuerySql()
{
    return QStringLiteral("SELECT * FROM ") + db::quoteIdent(db::schema::Reference) + QStringLiteral(".\"phongban\"");
}

void ensureYearQuery(const WriteContext& ctx)
{
    catalogwrite::ensureStoredQuery(ctx, QStringLiteral("qrphongbanTK"), yearQuerySql());
}

WriteResult relinkVoucherLines(const WriteContext& ctx)
{
    if (!ctx.finance.isOpen())
        return notOpen();
    // The update below reads qrphongbanTK by name, so the query has to exist first. With units 4
    // and 9 sharing a name, min gives 4; a name with no match gives null, which coalesce turns
    // into 0.
    ensureYearQuery(ctx);
    // Two units of one name: the older one is taken.
    return catalogwrite::runOnFinance(
        ctx,
        QStringLiteral("UPDATE ") + ctx.finance.qualify(QStringLiteral("chitietct")) +
            QStringLiteral(" SET idphongbanno = coalesce((SELECT min(k.id) FROM qrphongbanTK k WHERE k.tenphongban = tenphongbanno), 0),"
                           " idphongbanco = coalesce((SELECT min(k.id) FROM qrphongbanTK k WHERE k.tenphongban = tenphongbanco), 0)"));
}

WriteResult relinkReportCodes(const WriteContext& ctx)
{
    if (!ctx.finance.isOpen())
        return notOpen();
    ensureYearQuery(ctx);
    const QString bc = ctx.finance.qualify(QStringLiteral("baocaoNSCD"));
    // The EXISTS test keeps the present code of a report whose unit is not in the catalogue;
    // without it the subquery would set madonvi to null. Ordering by id picks the lowest id among
    // units of one name, as relinkVoucherLines does.
    const QString sql =
        QStringLiteral("UPDATE ") + bc +
        QStringLiteral(" SET madonvi = (SELECT k.maphongban FROM qrphongbanTK k WHERE k.tenphongban = ") + bc +
        QStringLiteral(".tendonvi ORDER BY k.id LIMIT 1) WHERE EXISTS (SELECT 1 FROM qrphongbanTK k WHERE k.tenphongban = ") + bc +
        QStringLiteral(".tendonvi)");
    return catalogwrite::runOnFinance(ctx, sql);
}

} // namespace units
