/*
 * Writes three code lists (accounts, asset kinds, material kinds) and brings dependent columns
 * into line with them. save() sets the list's own uniqueness rules, refuses an asset kind code
 * that cannot be placed, and then either hands the row to the common catalogue writer or, for an
 * account with a group, writes row and group in a transaction of its own. The leaf marks and the
 * wear rates are separate passes over a whole table, each in its own transaction, and save() does
 * not start them.
 */
#include "catalogs/accounts.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/shell.h"
#include "core/writecontext.h"
#include "core/writer.h"

// Counts for each code how many codes begin with it, itself included, and marks the row "K" from
// two on, otherwise "CT". With 111, 1111 and 112 the count for 111 is 2, so it gets "K", while
// 1111 and 112 count 1 and get "CT". Two rows with the same code count each other and both get
// "K".
bool DanhDauMaChiTiet(const db::Database& database, const QString& table, const QString& codeColumn)
{
    if (!database.isOpen())
        return false;
    // Table and column names cannot be bound as parameters and go into the SQL text, so just these
    // three pairs, in this spelling, are let through.
    const bool known = (table == QLatin1String("taikhoan") && codeColumn == QLatin1String("mataikhoan")) ||
                       (table == QLatin1String("loaits") && codeColumn == QLatin1String("maloaits")) ||
                       (table == QLatin1String("loaivattu") && codeColumn == QLatin1String("mavt"));
    if (!known)
        return false;
    db::Session& s = *database.session();
    const QString t = database.qualify(table);
    const db::Recordset rows = s.query(QStringLiteral("SELECT id, %1 FROM %2").arg(codeColumn, t));
    if (!rows.ok())
        return false;
    // An empty list has nothing to mark and counts as done, without opening a transaction.
    if (rows.recordCount() == 0)
        return true;
    // The codes are folded once here, so that the nested loop below can compare them with a plain
    // startsWith().
    QList<QPair<qint64, QString>> codes;
    for (int r = 0; r < rows.recordCount(); ++r)
        codes.append({rows.valueAt(r, 0).toLongLong(), vntext::fold(rows.valueAt(r, 1).toString())});
    shell::waitCursor(true);
    db::WriteTransaction tx(s, {database.schemaName()});
    bool ok = tx.ok();
    for (const auto& row : codes) {
        // The first failed update, or a transaction that did not open, ends the loop; ok then also
        // skips the commit.
        if (!ok)
            break;
        const QString code = row.second.trimmed();
        int matches = 0;
        for (const auto& other : codes)
            if (other.second.startsWith(code))
                ++matches;
        // The row itself is the first match; a second one is a child code.
        ok = s.exec(QStringLiteral("UPDATE %1 SET lachitiet = ? WHERE id = ?").arg(t),
                    {matches >= 2 ? QStringLiteral("K") : QStringLiteral("CT"), row.first});
    }
    ok = ok && tx.commit();
    // Reached on success and failure alike, so the wait cursor set above does not stay on.
    shell::waitCursor(false);
    return ok;
}

namespace accounts {

// Looks at the first character after trimming: "7A" passes, "012" and "A1" do not. The test for an
// empty code must come first, because at(0) needs at least one character.
bool assetKindCodeAllowed(const QString& code)
{
    const QString c = code.trimmed();
    return !c.isEmpty() && c.at(0) >= u'1' && c.at(0) <= u'9';
}

QString assetKindCodeMessage()
{
    return QStringLiteral("Mã loại tài sản phải bắt đầu bằng một chữ số từ 1 đến 9: từ 1 đến 6 là loại tài sản "
                          "tính hao mòn, từ 7 đến 9 là loại tài sản không tính hao mòn.\r\nCần phải dùng mã loại "
                          "tài sản khác!");
}

namespace {

// What the editor of each of the three lists refuses: a code the list holds,
// and in the two kind lists an abbreviation it holds.
QList<catalogwrite::Unique> uniqueOf(const QString& table)
{
    struct List {
        const char* table;
        const char* code;
        const char* name;
        const char* label;
    };
    static const List lists[] = {{"taikhoan", "mataikhoan", "tentaikhoan", "Mã tài khoản"},
                                 {"loaits", "maloaits", "tenloaits", "Mã TSCĐ"},
                                 {"loaivattu", "mavt", "tenvt", "Mã vật tư, HH"}};
    QList<catalogwrite::Unique> out;
    for (const List& l : lists) {
        // A table outside the three falls through and gets no rules.
        if (table.compare(QLatin1String(l.table), Qt::CaseInsensitive) != 0)
            continue;
        const QString label = QString::fromUtf8(l.label);
        // The second member names the column whose value the message shows as the present holder:
        // o holds the clashing code first and that name after it. label is captured by value
        // because the rule outlives this loop.
        out << catalogwrite::Unique{{QLatin1String(l.code)}, QLatin1String(l.name), [label](const QVariantList& o) {
                                        return label + QStringLiteral("  '") + o.value(0).toString() +
                                               QStringLiteral("'  đã dùng cho   '") + o.value(1).toString() +
                                               QStringLiteral("' .\r\nCần phải dùng ") + label + QStringLiteral(" khác!");
                                    }};
        // Accounts get no rule on `chutat`: save() stores the group's level in that column for a
        // whole group of accounts, so equal values are normal there.
        if (qstrcmp(l.table, "taikhoan") != 0)
            out << catalogwrite::Unique{{QStringLiteral("chutat")}, QLatin1String(l.name), [](const QVariantList& o) {
                                            return QStringLiteral("Chữ tắt '") + o.value(0).toString() +
                                                   QStringLiteral("'  đã dùng cho '") + o.value(1).toString() +
                                                   QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!");
                                        }};
    }
    return out;
}

// A new asset kind, or one whose code changes, must have a code the
// depreciation rules can place; an old row keeps the code it has.
QString assetKindCodeRefusal(const WriteContext& ctx, const catalogwrite::RowSave& row)
{
    if (row.table.compare(QLatin1String("loaits"), Qt::CaseInsensitive) != 0)
        return QString();
    // A save that does not write `maloaits` leaves the code as it is, so there is nothing to
    // judge.
    const int at = row.columns.indexOf(QStringLiteral("maloaits"), 0);
    if (at < 0)
        return QString();
    const QString code = row.values.value(at).toString();
    if (assetKindCodeAllowed(code))
        return QString();
    // An existing row is compared with its stored code, so that other columns of an old kind can
    // still be edited although its code would be refused today.
    if (row.id > 0) {
        const QString table = catalogwrite::qualified(ctx, row.file, row.table);
        const QVariant was = table.isEmpty() ? QVariant()
                                             : ctx.db().scalar(QStringLiteral("SELECT maloaits FROM %1 WHERE id = ?")
                                                                   .arg(table),
                                                               {row.id});
        if (was.toString().trimmed() == code.trimmed())
            return QString();
    }
    return assetKindCodeMessage();
}

} // namespace

// Adds to the rules already in the row and does not replace them, which is why save() clears the
// list before calling it.
void keepOnce(catalogwrite::RowSave& row)
{
    row.unique << uniqueOf(row.table);
}

WriteResult save(const WriteContext& ctx, catalogwrite::RowSave row, const Group* group)
{
    Write<> w(ctx, catalogwrite::kCatalogWriter);
    if (w.refused())
        return w.result;
    // The list's own rules, whatever the caller gave.
    row.unique.clear();
    keepOnce(row);
    // The code check may read the stored row through ctx.db(), so it is made just when there is a
    // session.
    if (ctx.session) {
        if (const QString why = assetKindCodeRefusal(ctx, row); !why.isEmpty())
            return w.refuse(why);
    }
    if (!group)
        return catalogwrite::saveRow(ctx, row);
    if (!ctx.session || !ctx.reference.isOpen())
        return w.refuse(QStringLiteral("File dữ liệu chưa mở"));
    db::Session& s = ctx.db();
    qint64 id = row.id;
    QString refusal;
    if (!w.begin(catalogwrite::filesOf(ctx, row)))
        return w.fail(QString());
    // The row is written before the group, so the group update below also reaches it when its code
    // has the same prefix.
    if (!catalogwrite::writeRow(ctx, row, id, &refusal))
        return w.stop(refusal);
    // The group of the first three characters shares the carry count, the
    // level and the flags.
    const QString levels = QStringLiteral("4,5,6,7");
    // A level found in the list is kept, so "5" stays "5", while "2" or "9" becomes "3".
    const QString level = group->level.trimmed();
    const QString groupLevel = levels.contains(level, Qt::CaseInsensitive) ? level : QStringLiteral("3");
    // The parameters follow the placeholders of the UPDATE below: carry, level, the flags in the
    // order given in Group, then prefix length and prefix. group->flags must therefore hold
    // exactly six values.
    db::Params p{group->carry, groupLevel};
    for (bool f : group->flags)
        p << f;
    // Code "1121" gives prefix "112" and updates the accounts whose first three characters are
    // 112. A shorter code such as "11" is compared over its own two characters and so reaches
    // every account beginning with 11.
    const QString prefix = group->code.trimmed().left(3);
    p << prefix.size() << prefix;
    const QString table = catalogwrite::qualified(ctx, row.file, row.table);
    if (!s.exec(QStringLiteral("UPDATE %1 SET chuyensodu = ?, chutat = ?, phongban = ?, doituong = ?, "
                               "nganhang = ?, loaitien = ?, nguonkinhphi = ?, MLNSNN = ? "
                               "WHERE substr(mataikhoan, 1, ?) = ? COLLATE NOCASE")
                    .arg(table),
                p))
        return w.fail(QString());
    w.result.id = id;
    return w.commit({ctx.reference});
}

// Works through `nam9` in three steps whose order matters: clear it, set 9999 where the kind code
// starts at or below '6', then copy the rate and clear the mark again where a built-in kind fits.
// What still holds 9999 afterwards has such a code but no matching kind.
WriteResult applyWearRates(const WriteContext& ctx)
{
    Write<> w(ctx, catalogwrite::kCatalogWriter);
    if (w.refused())
        return w.result;
    const db::Database& vt = ctx.assets;
    if (!vt.isOpen() || !vt.hasTable(QStringLiteral("tscd")))
        return w.refuse(QStringLiteral(" không mở được dữ liệu tài sản."));
    db::Session& s = *vt.session();
    const QString tscd = vt.qualify(QStringLiteral("tscd"));
    // The kinds are read from the reference schema over the assets file's session, so both must be
    // reachable on that one connection.
    const QString kinds = QStringLiteral("(SELECT * FROM ") + db::quoteIdent(db::schema::Reference) +
                          QStringLiteral(".loaits WHERE tylehaomon > 0 AND cothesua = 'K')");
    // An asset takes the rate of the built-in kind whose code (of the same
    // length) and name it carries.
    const QString same = QStringLiteral("k.maloaits = %1.MaloaiTS AND length(k.maloaits) = length(%1.MaloaiTS) "
                                        "AND k.tenloaits = %1.TenloaiTS")
                             .arg(tscd);
    // The && chain stops at the first step that fails, so the later updates do not run on a
    // half-prepared `nam9`.
    const bool ok = w.begin({vt}) && s.exec(QStringLiteral("UPDATE %1 SET nam9 = 0").arg(tscd)) &&
                    s.exec(QStringLiteral("UPDATE %1 SET nam9 = 9999 WHERE substr(MaloaiTS, 1, 1) <= '6'").arg(tscd)) &&
                    s.exec(QStringLiteral("UPDATE %1 SET StrTylehaomon = (SELECT k.strtylehaomon FROM %2 AS k WHERE %3 LIMIT 1), "
                                          "Tylehaomon = (SELECT k.tylehaomon FROM %2 AS k WHERE %3 LIMIT 1), "
                                          "TenloaiTS = (SELECT k.tenloaits FROM %2 AS k WHERE %3 LIMIT 1), nam9 = 0 "
                                          "WHERE EXISTS (SELECT 1 FROM %2 AS k WHERE %3)")
                               .arg(tscd, kinds, same));
    if (!ok)
        return w.fail(QString());
    return w.commit();
}

} // namespace accounts
