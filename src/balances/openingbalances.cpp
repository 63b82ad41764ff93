/*
 * Reads, totals, changes and backs up the table of opening balances. A copy of the table can be
 * put into the work database; restoreBackup writes it back, while saveRow drops it together with a
 * successful save. The functions that change balances run through a Write object that may refuse
 * at once, then begin, execute and commit, and saving, deleting and restoring also report whether
 * balances carried to the next year have become stale. The kind functions look up one fixed table
 * by position, and the last ones turn typed text into amounts and work out a fund's opening
 * balance.
 */
#include "balances/openingbalances.h"

#include "platform/db/recordset.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writer.h"

#include <cmath>

namespace balances {
namespace {

const char* kTable = "sodudaunam";

QString table(const db::Database& d)
{
    return d.qualify(QLatin1String(kTable));
}

QString backup(const WriteContext& c)
{
    return c.work.qualify(kBackupTable);
}

// The scratch copy's failures: the engine's words go to the log, the user is
// told the cause when it is one to act on.
bool fail(const WriteContext& c, const char* where, QString* error)
{
    const QString shown = writeFailure(c, QStringLiteral("Số dư đầu năm (") + QLatin1String(where) + u')', accessFailedMessage());
    if (error)
        *error = shown;
    // The result is false in every case, so callers can return this call directly or chain it
    // after a commit with ||.
    return false;
}

// A row that is gone: logged, said as a failed access.
template <class W>
auto missing(W& w, const char* where, qint64 id)
{
    GhiLog(QStringLiteral("Số dư đầu năm (%1) : row %2 not found").arg(QLatin1String(where)).arg(id));
    return w.refuse(accessFailedMessage());
}

// account is the full number kindAccount hands out, while prefix is what existing rows are matched
// by: the first kind gives 1111 but accepts 1112 as well.
struct Kind {
    const char* caption;
    const char* account;
    const char* prefix;
    bool credit;
    bool name;
    bool bank;
};

// The position in this array is the kind number used by the functions below, and kindMatchesRow
// names positions 2, 3 and 4 outright, so a row inserted before them shifts their meaning. No
// prefix here begins another, so at most one kind fits an account.
const Kind kKinds[] = {
    {"Số dư tiền mặt", "1111", "111", false, false, false},
    {"Số dư tiền gửi", "1121", "112", false, false, true},
    {"Số dư tiền tạm ứng", "312", "312", false, true, false},
    {"Số dư tiền cho vay, đầu tư TC", "3118", "311", false, true, false},
    {"Số dư tiền phải trả", "331", "331", true, true, false},
    {"Số dư nguồn kinh phí", "461", "461", true, false, false},
    {"Số dư quỹ xã hội", "4624", "4624", true, true, false},
    {"Số dư của CĐ cơ sở cấp dưới", "341", "341", false, true, false},
};
constexpr int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));

bool validKind(int k)
{
    return k >= 0 && k < kKindCount;
}

} // namespace

QString saveFailedMessage()
{
    return QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");
}

// Returns the condition without the word "where", or an empty string when no filter is set. Values
// are appended to params in the order of their question marks: unit "A" with account "111" gives
// two parts joined by "and", and the values A, 111.
QString filterCondition(const Filter& f, db::Params* params)
{
    QStringList parts;
    if (!f.unit.isEmpty()) {
        parts << QStringLiteral(" (instr(tenphongban, ?) > 0) ");
        params->append(f.unit);
    }
    if (!f.counterparty.isEmpty()) {
        parts << QStringLiteral(" (instr(tendoituong, ?) > 0) ");
        params->append(f.counterparty);
    }
    if (!f.account.isEmpty()) {
        // Position 1 means the account begins with the text: 111 finds 1111 but not 3111. The two
        // filters above accept a match at any position.
        parts << QStringLiteral(" (instr(matk, ?) = 1) ");
        params->append(f.account);
    }
    return parts.join(QStringLiteral(" and "));
}

QString rowsStatement(const db::Database& finance, const Filter& f, db::Params* params)
{
    const QString where = filterCondition(f, params);
    QString sql = QStringLiteral("select * from ") + table(finance);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return sql + QStringLiteral(" order by matk");
}

// A sum over no rows is still one row holding nulls, so an empty selection returns true with null
// values. On false neither output is touched; both pointers must be valid.
bool totals(const db::Database& finance, const Filter& f, QVariant* debit, QVariant* credit)
{
    db::Params p;
    const QString where = filterCondition(f, &p);
    QString sql = QStringLiteral("select sum(Sodudaunamvndno) as soduvndno, sum(Sodudaunamvndco) as soduvndco from ") +
                  table(finance);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    const db::Recordset rs = finance.session()->query(sql, p);
    if (!rs.ok() || rs.recordCount() == 0)
        return false;
    *debit = rs.valueAt(0, 0);
    *credit = rs.valueAt(0, 1);
    return true;
}

bool hasBackup(const WriteContext& c)
{
    return c.work.isOpen() && c.work.hasTable(kBackupTable);
}

// Replaces an earlier copy, dropping and creating within one transaction. CREATE TABLE AS SELECT
// takes over columns and values but not the primary key or the defaults, so the copy can't stand
// in for the table itself. carried is filled before the commit and counts only when the result is
// true.
bool makeBackup(const WriteContext& c, QString* error, carrymark::Carried* carried)
{
    // The copy is the machine's own: no wait on another machine's save.
    db::Session& s = c.db();
    WorkTransaction tx(s);
    if (!tx.ok())
        return fail(c, "makeBackup", error);
    if (hasBackup(c) && !s.exec(QStringLiteral("DROP TABLE ") + backup(c)))
        return fail(c, "makeBackup", error);
    if (!s.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(backup(c), table(c.finance))))
        return fail(c, "makeBackup", error);
    // Under the lock of the finance file the copy took.
    if (carried)
        *carried = carrymark::balancesOnly(carrymark::read(c.finance, c.year));
    return tx.commit() || fail(c, "makeBackup", error);
}

// Whether the table and its copy differ in a row that holds an amount (an
// empty row added and dropped again changes no balance). `list`: the columns
// both have.
static bool amountsDiffer(const WriteContext& c, const QStringList& cols)
{
    // The names in cols are already quoted, so each amount name is quoted before it is compared. A
    // null amount counts as zero.
    QStringList held;
    for (const char* a : {"sodudaunamvndno", "sodudaunamvndco", "sodudaunamngoaiteno", "sodudaunamngoaiteco"})
        for (const QString& col : cols)
            if (col.compare(db::quoteIdent(QLatin1String(a)), Qt::CaseInsensitive) == 0)
                held << QStringLiteral("coalesce(%1, 0) <> 0").arg(col);
    if (held.isEmpty())
        return false;
    const QString list = cols.join(u',');
    const QString where = QStringLiteral(" WHERE ") + held.join(QStringLiteral(" OR "));
    const auto rows = [&](const QString& from) { return QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + from + where; };
    // EXCEPT is needed in both directions: a deleted row shows up only as copy minus table, an
    // added one only as table minus copy. Whole rows are compared, so a changed name on a row with
    // an amount counts too.
    return c.db()
               .scalar(QStringLiteral("SELECT EXISTS (%1 EXCEPT %2) OR EXISTS (%2 EXCEPT %1)")
                           .arg(rows(table(c.finance)), rows(backup(c))))
               .toBool();
}

RestoreResult restoreBackup(const WriteContext& c, const carrymark::Carried& carriedAtBackup)
{
    // Putting the copy back rewrites the table like any save.
    Write<RestoreResult> w(c, kBalanceWriter);
    if (w.refused())
        return w.result;
    db::Session& s = c.db();
    // Having no copy is a success with nothing to do; restored is set only further down, where the
    // table has been rewritten.
    if (!hasBackup(c)) {
        w.result.ok = true;
        return w.result;
    }
    // The columns both tables have, so that a column added to the table since
    // the copy was made keeps its default.
    const QStringList kept = s.columns(c.work.schemaName(), kBackupTable);
    QStringList cols;
    // A column that only the copy has is left out as well, since the INSERT below names the same
    // list for both tables.
    for (const QString& col : s.columns(c.finance.schemaName(), QLatin1String(kTable)))
        for (const QString& k : kept)
            if (k.compare(col, Qt::CaseInsensitive) == 0)
                cols << db::quoteIdent(col);
    if (cols.isEmpty()) {
        GhiLog(QStringLiteral("Số dư đầu năm (restoreBackup) : no columns"));
        return w.refuse(accessFailedMessage());
    }
    const QString list = cols.join(u',');
    if (!w.begin({c.finance, c.work}))
        return w.fail(QStringLiteral("restoreBackup"));
    carrymark::Carried stale = carrymark::balancesOnly(carrymark::read(c.finance, c.year));
    // Must run before the DELETE, while the edited rows can still be compared with the copy. The
    // mark is reported only if the balances were carried after the copy was made and the amounts
    // differ; if they were already carried at that time, it is cleared.
    stale.balances = stale.balances && !carriedAtBackup.balances && amountsDiffer(c, cols);
    // The copy is dropped last because the INSERT reads from it.
    if (!s.exec(QStringLiteral("DELETE FROM ") + table(c.finance)) ||
        !s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(table(c.finance), list, backup(c))) ||
        !s.exec(QStringLiteral("DROP TABLE ") + backup(c)))
        return w.fail(QStringLiteral("restoreBackup"));
    w.result.restored = true;
    w.result.staleCarry = stale;
    return w.commit();
}

bool dropBackup(const WriteContext& c, QString* error)
{
    if (!hasBackup(c))
        return true;
    db::Session& s = c.db();
    WorkTransaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DROP TABLE ") + backup(c)))
        return fail(c, "dropBackup", error);
    return tx.commit() || fail(c, "dropBackup", error);
}

// Hands back the new row's id. Unlike saveRow it keeps the backup copy and reports no stale carry.
WriteResult addEmptyRow(const WriteContext& c)
{
    Write<> w(c, kBalanceWriter);
    if (w.refused())
        return w.result;
    db::Session& s = c.db();
    if (!w.begin({c.finance}) || !s.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table(c.finance))))
        return w.fail(QStringLiteral("addEmptyRow"));
    w.result.id = s.lastInsertId();
    return w.commit();
}

// The balances of the year carried to the next one, which a changed opening
// balance makes out of date; read inside the write's transaction.
static carrymark::Carried staleCarry(const WriteContext& c)
{
    return carrymark::balancesOnly(carrymark::read(c.finance, c.year));
}

// The backup copy is left in place, so restoreBackup can still bring the row back.
RowResult deleteRow(const WriteContext& c, qint64 id)
{
    Write<RowResult> w(c, kBalanceWriter);
    if (w.refused())
        return w.result;
    db::Session& s = c.db();
    if (!w.begin({c.finance}) || !s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table(c.finance)), {id}))
        return w.fail(QStringLiteral("deleteRow"));
    // A DELETE that matches no row is no error in SQL, so the count of changed rows is what
    // reveals a missing id.
    if (s.changes() != 1)
        return missing(w, "deleteRow", id);
    w.result.staleCarry = staleCarry(c);
    return w.commit({c.finance});
}

// Updates the row when id is above 0, otherwise inserts one. Only the columns named in fields are
// written. The checks on amounts come before the transaction begins.
RowResult saveRow(const WriteContext& c, qint64 id, const QVariantMap& fields)
{
    Write<RowResult> w(c, kBalanceSave);
    if (w.refused())
        return w.result;
    // An amount the window refuses is refused here too: past the largest
    // the vouchers take it would be stored rounded, or as no number at all.
    for (const char* f : {"Sodudaunamvndno", "Sodudaunamvndco", "Sodudaunamngoaiteno", "Sodudaunamngoaiteco"}) {
        // The keys are walked rather than looked up because their letter case may differ from the
        // names above. Nulls pass unchecked.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.key().compare(QLatin1String(f), Qt::CaseInsensitive) != 0 || it.value().isNull())
                continue;
            const double v = it.value().toDouble();
            // NaN compares false with any limit, so it needs the separate finite test.
            if (!std::isfinite(v) || std::abs(v) > kMaxStoredAmount)
                return w.refuse(QString::fromUtf16(kMaxAmountMessage));
        }
    }
    db::Session& s = c.db();
    if (!w.begin({c.finance, c.work}))
        return w.fail(QStringLiteral("saveRow"));
    QStringList cols;
    db::Params values;
    // Names and values are gathered in one pass to keep them aligned with the question marks. For
    // an update the id is added last: fields a=1, b=2 with id 7 bind 1, 2, 7.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        cols << db::quoteIdent(it.key());
        values << it.value();
    }
    if (id > 0) {
        QStringList sets;
        for (const QString& col : cols)
            sets << col + QStringLiteral(" = ?");
        values << id;
        if (!s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table(c.finance), sets.join(u',')), values))
            return w.fail(QStringLiteral("saveRow"));
        if (s.changes() != 1)
            return missing(w, "saveRow", id);
    } else {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table(c.finance), cols.join(u','), marks.join(u',')),
                    values))
            return w.fail(QStringLiteral("saveRow"));
    }
    w.result.id = id > 0 ? id : s.lastInsertId();
    // Dropped in the same transaction as the save: from then on restoreBackup finds no copy, and
    // the saved row can't be undone by it.
    if (hasBackup(c) && !s.exec(QStringLiteral("DROP TABLE ") + backup(c)))
        return w.fail(QStringLiteral("saveRow"));
    w.result.staleCarry = staleCarry(c);
    return w.commit({c.finance});
}

QStringList kindCaptions()
{
    QStringList l;
    for (const Kind& k : kKinds)
        l << QString::fromUtf8(k.caption);
    return l;
}

// Trims the caption, then needs an exact match, letter case included. Returns -1 when none fits.
int kindOfCaption(const QString& caption)
{
    const QString t = caption.trimmed();
    for (int i = 0; i < kKindCount; ++i)
        if (t == QString::fromUtf8(kKinds[i].caption))
            return i;
    return -1;
}

// Goes by prefix: 1112 gives 0, while 4621 and an empty account give -1.
int kindOfAccount(const QString& matk)
{
    for (int i = 0; i < kKindCount; ++i)
        if (matk.startsWith(QLatin1String(kKinds[i].prefix)))
            return i;
    return -1;
}

// A number outside the table, such as the -1 of an unknown caption, gives an empty string here and
// false in the three functions below.
QString kindAccount(int kind)
{
    return validKind(kind) ? QLatin1String(kKinds[kind].account) : QString();
}

bool kindIsCredit(int kind)
{
    return validKind(kind) && kKinds[kind].credit;
}

bool kindHasName(int kind)
{
    return validKind(kind) && kKinds[kind].name;
}

bool kindHasBank(int kind)
{
    return validKind(kind) && kKinds[kind].bank;
}

bool kindMatchesRow(int kind, const QString& matk, double debit, double credit)
{
    if (!validKind(kind) || !matk.startsWith(QLatin1String(kKinds[kind].prefix)))
        return false;
    // These kinds also need an amount on the proper side: account 312 with debit 0 and credit 50
    // does not match kind 2. The remaining kinds go by account alone.
    if (kind == 2 || kind == 3)
        return debit > 0;
    if (kind == 4)
        return credit > 0;
    return true;
}

// Reads a sign, digits and one point, and stops at the first other character: "12.5abc" gives
// 12.5, "1.2.3" gives 1.2, "1,5" gives 1. Text without a leading number gives 0.
double leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    QString num;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        num += t[i++];
    bool dot = false, digits = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit()) {
            num += t[i];
            digits = true;
        } else if (t[i] == u'.' && !dot) {
            num += t[i];
            dot = true;
        } else {
            break;
        }
    }
    return digits ? num.toDouble() : 0.0;
}

// Rounds to a whole number, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double storedAmount(const QString& text)
{
    return std::round(DocSo(text, 1000));
}

// The size counts regardless of sign, and exactly kMaxAmount is still accepted.
bool amountTooLarge(const QString& text)
{
    const double v = DocSo(text, 1);
    return !std::isfinite(v) || std::abs(v) > kMaxAmount;
}

// Gives credit minus debit over the 461 accounts whose item is blank: credit 500 and debit 120
// give 380. There is no value if some row has item 26 or no such 461 row exists. The table name is
// placed into the SQL as it is, so it must arrive ready for use there.
std::optional<double> fundOpeningWithoutItem(db::Session& s, const QString& sodudaunam)
{
    if (s.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE trim(mucNSCD) = '26'").arg(sodudaunam)).toLongLong() > 0)
        return std::nullopt;
    const db::Recordset r = s.query(QStringLiteral("SELECT count(*), total(sodudaunamvndco) - total(sodudaunamvndno) FROM %1"
                                                   " WHERE matk LIKE '461%' AND trim(ifnull(mucNSCD, '')) = ''")
                                        .arg(sodudaunam));
    // total() yields 0 even over no rows, so the count is what separates a missing balance from
    // one of zero.
    if (!r.ok() || r.recordCount() == 0 || r.valueAt(0, 0).toLongLong() == 0)
        return std::nullopt;
    return r.valueAt(0, 1).toDouble();
}

} // namespace balances
