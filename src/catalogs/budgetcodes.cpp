/*
 * Saves a row of one of three budget code lists and, on request, carries a changed code pair into
 * the accounting data. The Kind picks the column names throughout: kind-and-item pairs live in
 * `loai` and `khoan`, the two item lists in `muc` and `tieumuc`. save() replaces the caller's
 * uniqueness rules with those of the list, builds the rename with pairCarry() and leaves the
 * writing to the common catalogue writer.
 */
#include "catalogs/budgetcodes.h"
#include "core/writecontext.h"
#include "core/writer.h"

namespace budgetcodes {

using catalogwrite::CarryColumn;
using catalogwrite::CarryTarget;
using catalogwrite::File;

// Describes the rename as data: each target lists the columns to set and the columns to match,
// tied by the keys code1, code2 and name to the values in `now` and `before`.
catalogwrite::Carry pairCarry(Kind kind, const PairRename& r)
{
    catalogwrite::Carry c;
    const QString k1 = QStringLiteral("code1"), k2 = QStringLiteral("code2"), kn = QStringLiteral("name");
    if (kind == Kind::KindPairs) {
        // Kind pairs are renamed in the voucher lines alone, while the item lists below also have
        // the opening balances as a target.
        c.targets = {CarryTarget{File::Finance,
                                 QStringLiteral("chitietct"),
                                 {{QStringLiteral("loai"), k1}, {QStringLiteral("khoan"), k2}, {QStringLiteral("chitieuloaikhoan"), kn}},
                                 {{QStringLiteral("loai"), k1}, {QStringLiteral("khoan"), k2}}}};
    } else {
        // The suffix selects the column set: UnionItems gives mucNSCD, tieumucNSCD and
        // chitieuNSCD, StateItems the same names ending in NSNN.
        const QString sfx = kind == Kind::UnionItems ? QStringLiteral("NSCD") : QStringLiteral("NSNN");
        const QList<CarryColumn> set{{QStringLiteral("muc") + sfx, k1}, {QStringLiteral("tieumuc") + sfx, k2},
                                     {QStringLiteral("chitieu") + sfx, kn}};
        const QList<CarryColumn> match{{QStringLiteral("muc") + sfx, k1}, {QStringLiteral("tieumuc") + sfx, k2}};
        c.targets = {CarryTarget{File::Finance, QStringLiteral("sodudaunam"), set, match},
                     CarryTarget{File::Finance, QStringLiteral("chitietct"), set, match}};
    }
    c.now = {{k1, r.new1}, {k2, r.new2}, {kn, r.newName}};
    // The name has no old value here because it is set but not matched: a line with the old pair
    // takes the new name whatever name it held.
    c.before = {{k1, r.old1}, {k2, r.old2}};
    c.stamps = {File::Finance};
    return c;
}

void keepOnce(catalogwrite::RowSave& row, Kind kind)
{
    const bool kindPairs = kind == Kind::KindPairs;
    // The pair is one rule over two columns, so a first code may repeat as long as the second
    // differs. The abbreviation is a rule of its own.
    row.unique << catalogwrite::Unique{kindPairs ? QStringList{QStringLiteral("loai"), QStringLiteral("khoan")}
                                          : QStringList{QStringLiteral("muc"), QStringLiteral("tieumuc")},
                                       QStringLiteral("chitieu"), [kindPairs](const QVariantList& o) {
                                           return (kindPairs ? QStringLiteral("Không được dùng mã loại và khoản của chỉ tiêu ")
                                                      : QStringLiteral("Không được dùng mã mục và tiểu mục của chỉ tiêu ")) +
                                                  QStringLiteral(" : ") + o.value(0).toString() + u'-' +
                                                  o.value(1).toString() + u'-' + o.value(2).toString();
                                       }};
    row.unique << catalogwrite::Unique{{QStringLiteral("chutat")}, QStringLiteral("chitieu"), [](const QVariantList& o) {
                                           return QStringLiteral("Chữ tắt '") + o.value(0).toString() +
                                                  QStringLiteral("'  đã dùng cho chỉ tiêu '") + o.value(1).toString() +
                                                  QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!");
                                       }};
}

catalogwrite::RowSaved save(const WriteContext& ctx, catalogwrite::RowSave row, Kind kind, const PairRename* carry)
{
    Write<catalogwrite::RowSaved> w(ctx, catalogwrite::kCatalogWriter);
    if (w.refused())
        return w.result;
    // The list's own rules, whatever the caller gave.
    row.unique.clear();
    keepOnce(row, kind);
    // Declared outside the if because row.carry points to it until saveRow() has returned.
    catalogwrite::Carry c;
    if (carry) {
        // The rename writes to the finance file, so it is refused before anything is written when
        // that file is closed. A save without a rename does not need it.
        if (!ctx.finance.isOpen())
            return w.refuse(QStringLiteral("File dữ liệu chưa mở"));
        c = pairCarry(kind, *carry);
        row.carry = &c;
    }
    return catalogwrite::saveRow(ctx, row);
}

} // namespace budgetcodes
