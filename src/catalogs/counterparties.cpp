/*
 * Shapes a typed counterparty into a RowSave and leaves the writing to catalogwrite. save builds
 * the row with rowOf, attaches the rename targets when a Rename is given and passes both to
 * saveRow; remove goes to deleteRow. relinkVoucherLines first brings the stored query over the
 * catalogue up to date, then rebuilds the ids in the voucher lines with one UPDATE that reads it.
 * abbreviationError only examines text, and save does not call it.
 */
#include "catalogs/counterparties.h"
#include "core/linebreak.h"
#include "catalogs/catalogwrite.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "core/writer.h"

namespace counterparties {

using catalogwrite::CarryTarget;
using catalogwrite::File;

namespace {

// An id is written as a number, not as NULL: a null or invalid value becomes 0, and so does a text
// that is no number.
QVariant idOf(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QVariant(qlonglong(0)) : QVariant(v.toLongLong());
}

// Where a counterparty's name (and unit) is copied in the finance file. A
// side or balance that named the counterparty with its old unit takes the new
// unit too; one that named another unit keeps its unit.
QList<CarryTarget> renameTargets()
{
    QList<CarryTarget> t;
    auto withUnit = [](const char* table, const char* name, const char* unit) {
        return CarryTarget{File::Finance,
                           QLatin1String(table),
                           {{QLatin1String(name), QStringLiteral("name")}, {QLatin1String(unit), QStringLiteral("unit")}},
                           {{QLatin1String(name), QStringLiteral("name")}, {QLatin1String(unit), QStringLiteral("unit"), true}}};
    };
    auto nameOnly = [](const char* table, const char* name) {
        return CarryTarget{File::Finance,
                           QLatin1String(table),
                           {{QLatin1String(name), QStringLiteral("name")}},
                           {{QLatin1String(name), QStringLiteral("name")}}};
    };
    // On the same columns withUnit must run before nameOnly. When A of unit X becomes B of unit Y,
    // lines with A and X turn into B and Y, then the remaining A of unit Z becomes B and keeps Z.
    // The other way round every A would already be B, and the unit step would find nothing.
    t << withUnit("sodudaunam", "tendoituong", "tenphongban") << nameOnly("sodudaunam", "tendoituong")
      << withUnit("chitietct", "tendoituongno", "tenphongbanno") << withUnit("chitietct", "tendoituongco", "tenphongbanco")
      << nameOnly("chitietct", "tendoituongno") << nameOnly("chitietct", "tendoituongco");
    return t;
}
} // namespace

QString abbreviationError(const QString& chutat, const QString& tendoituong)
{
    QString m;
    // An empty abbreviation passes both tests. The second needs its own guard, because every text
    // ends with the empty string.
    if (chutat.contains(u' '))
        m = QStringLiteral("- Chữ tắt chỉ là một từ liền, không được có dấu cách ở giữa");
    // The name may not end with the abbreviation (the whole name included):
    // expanding it would then repeat the name's end.
    if (!chutat.isEmpty() && vntext::fold(LamSachChuoi(tendoituong)).endsWith(vntext::fold(chutat)))
        m += kCrLf + QStringLiteral("- Không dùng chữ tắt là tên đối tượng");
    return m;
}

catalogwrite::RowSave rowOf(qint64 id, const Row& v)
{
    const QString unit = LamSachChuoi(v.tenphongban);
    const QString name = LamSachChuoi(v.tendoituong);
    catalogwrite::RowSave row;
    row.table = QStringLiteral("doituong");
    row.id = id;
    // Columns and values pair by position, so a column added here needs its value at the same
    // place in the list below.
    row.columns = QStringList{QStringLiteral("tenphongban"), QStringLiteral("idphongban"), QStringLiteral("tendoituong"),
                              QStringLiteral("loaidoituong"), QStringLiteral("idloaidoituong"), QStringLiteral("chutat"),
                              QStringLiteral("matt")};
    row.values = QVariantList{unit,
                              unit.isEmpty() ? QVariant(qlonglong(0)) : idOf(v.idphongban),
                              name,
                              LamSachChuoi(v.loaidoituong),
                              idOf(v.idloaidoituong),
                              LamSachChuoi(v.chutat),
                              MaSapXep(name, 0).left(150)};
    // The message names the abbreviation as typed.
    const QString chutat = LamSachChuoi(v.chutat);
    // The abbreviation is captured by value, since the message is built long after rowOf has
    // returned.
    row.unique << catalogwrite::Unique{{QStringLiteral("chutat")}, QStringLiteral("tendoituong"), [chutat](const QVariantList& o) {
        return QStringLiteral("Chữ tắt '") + chutat.trimmed() + QStringLiteral("'  đã dùng cho đối tượng  '") +
               o.value(1).toString() + QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!");
    }};
    return row;
}

catalogwrite::RowSaved save(const WriteContext& ctx, qint64 id, const Row& v, const Rename* carry)
{
    // This Write serves the early refusals only and is never begun; saveRow opens its own, which
    // holds the transaction.
    Write<catalogwrite::RowSaved> w(ctx, catalogwrite::kCatalogWriter);
    if (w.refused())
        return w.result;
    // The finance file is needed only for a rename; a plain save goes through with it closed.
    if (!ctx.reference.isOpen() || (carry && !ctx.finance.isOpen()))
        return w.refuse(QStringLiteral("File dữ liệu chưa mở"));
    catalogwrite::RowSave row = rowOf(id, v);
    const QString name = LamSachChuoi(v.tendoituong);
    const QString unit = LamSachChuoi(v.tenphongban);
    // Declared outside the `if` because row.carry merely points to it: it has to live until
    // saveRow returns.
    catalogwrite::Carry rename;
    if (carry) {
        rename.targets = renameTargets();
        rename.now = {{QStringLiteral("name"), name}, {QStringLiteral("unit"), unit}};
        // The old values are only trimmed, as they have to equal what the finance rows hold; the
        // new ones are the cleaned texts that also go into the catalogue.
        rename.before = {{QStringLiteral("name"), carry->oldName.trimmed()}, {QStringLiteral("unit"), carry->oldUnit.trimmed()}};
        rename.stamps = {File::Finance};
        row.carry = &rename;
    }
    return catalogwrite::saveRow(ctx, row);
}

WriteResult remove(const WriteContext& ctx, qint64 id)
{
    return catalogwrite::deleteRow(ctx, File::Reference, QStringLiteral("doituong"), id);
}

QString yearQuerySql()
{
    // The aliases let the subselects of relinkVoucherLines name the query's columns beside those
    // of the voucher line without a prefix.
    return QStringLiteral("SELECT ID AS iddt, Tendoituong AS tendoituongdt, Tenphongban AS tenphongbandt,"
                          " Loaidoituong AS loaidoituongdt FROM ") +
           db::quoteIdent(db::schema::Reference) + QStringLiteral(".\"doituong\"");
}

void ensureYearQuery(const WriteContext& ctx)
{
    catalogwrite::ensureStoredQuery(ctx, QStringLiteral("qrdoituongTK"), yearQuerySql());
}

WriteResult relinkVoucherLines(const WriteContext& ctx)
{
    // With the finance file closed the result keeps its default values, and neither the query nor
    // the UPDATE is touched.
    if (!ctx.finance.isOpen())
        return WriteResult{};
    // Has to come before the UPDATE, which reads qrdoituongTK.
    ensureYearQuery(ctx);
    // Two catalogue rows of one name: the older one is taken.
    return catalogwrite::runOnFinance(
        ctx,
        QStringLiteral("UPDATE ") + ctx.finance.qualify(QStringLiteral("chitietct")) +
            QStringLiteral(" SET iddoituongno = coalesce((SELECT min(iddt) FROM qrdoituongTK WHERE tendoituongdt = tendoituongno), 0),"
                           " iddoituongco = coalesce((SELECT min(iddt) FROM qrdoituongTK WHERE tendoituongdt = tendoituongco), 0)"));
}

} // namespace counterparties
