#include "balances/openingbalances.h"

#include "platform/db/recordset.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writefailure.h"

#include <QtCore/QDate>
#include <cmath>

namespace balances {
namespace {

const char* kTable = "sodudaunam";
const QString kSaveFailed = QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");

QString table(const db::Database& d)
{
    return d.qualify(QLatin1String(kTable));
}

QString backup(const WriteContext& c)
{
    return c.work.qualify(kBackupTable);
}

// The user is told what failed in the system's own words (the busy message
// when another machine kept the file too long); the engine's go to the log.
bool fail(const WriteContext& c, const char* where, QString* error, const QString& otherwise = accessFailedMessage())
{
    const QString shown = writeFailure(c, QStringLiteral("Số dư đầu năm (") + QLatin1String(where) + u')', otherwise);
    if (error)
        *error = shown;
    return false;
}

// A row that is gone: logged, said as a failed access.
bool missing(const char* where, qint64 id, QString* error)
{
    GhiLog(QStringLiteral("Số dư đầu năm (%1) : row %2 not found").arg(QLatin1String(where)).arg(id));
    if (error)
        *error = accessFailedMessage();
    return false;
}

// Counts one more change on the finance file's stamp, inside the caller's
// transaction.
bool stamp(const WriteContext& c)
{
    return c.db().exec(QStringLiteral("UPDATE %1 SET solanupdate = ifnull(solanupdate, 0) + 1, ngaycapnhatchuan = ? "
                                      "WHERE rowid = (SELECT min(rowid) FROM %1)")
                           .arg(c.finance.qualify(QStringLiteral("khoa"))),
                       {QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))});
}

struct Kind {
    const char* caption;
    const char* account;
    const char* prefix;
    bool credit;
    bool name;
    bool bank;
};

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

bool makeBackup(const WriteContext& c, QString* error)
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
    return tx.commit() || fail(c, "makeBackup", error);
}

namespace {
// Opening balances are accounting data: only the "Ks" right changes them,
// whatever the window already checked.
bool refused(const WriteContext& c, QString* error)
{
    return c.refuses(QStringLiteral("k"), error);
}
} // namespace

RestoreResult restoreBackup(const WriteContext& c, QString* error)
{
    // Putting the copy back rewrites the table like any save.
    if (refused(c, error))
        return RestoreResult::Failed;
    db::Session& s = c.db();
    if (!hasBackup(c)) {
        if (error)
            error->clear();
        return RestoreResult::NoBackup;
    }
    // The columns both tables have, so that a column added to the table since
    // the copy was made keeps its default.
    const QStringList kept = s.columns(c.work.schemaName(), kBackupTable);
    QStringList cols;
    for (const QString& col : s.columns(c.finance.schemaName(), QLatin1String(kTable)))
        for (const QString& k : kept)
            if (k.compare(col, Qt::CaseInsensitive) == 0)
                cols << db::quoteIdent(col);
    if (cols.isEmpty()) {
        GhiLog(QStringLiteral("Số dư đầu năm (restoreBackup) : no columns"));
        if (error)
            *error = accessFailedMessage();
        return RestoreResult::Failed;
    }
    db::Transaction tx(s);
    const QString list = cols.join(u',');
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM ") + table(c.finance)) ||
        !s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(table(c.finance), list, backup(c))) ||
        !s.exec(QStringLiteral("DROP TABLE ") + backup(c)) || !tx.commit()) {
        fail(c, "restoreBackup", error);
        return RestoreResult::Failed;
    }
    return RestoreResult::Restored;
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

bool addEmptyRow(const WriteContext& c, qint64* id, QString* error)
{
    if (refused(c, error))
        return false;
    db::Session& s = c.db();
    db::Transaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table(c.finance))))
        return fail(c, "addEmptyRow", error);
    *id = s.lastInsertId();
    return tx.commit() || fail(c, "addEmptyRow", error);
}

bool deleteRow(const WriteContext& c, qint64 id, QString* error)
{
    if (refused(c, error))
        return false;
    db::Session& s = c.db();
    db::Transaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table(c.finance)), {id}))
        return fail(c, "deleteRow", error);
    if (s.changes() != 1)
        return missing("deleteRow", id, error);
    if (!stamp(c))
        return fail(c, "deleteRow", error);
    return tx.commit() || fail(c, "deleteRow", error);
}

bool saveRow(const WriteContext& c, qint64* id, const QVariantMap& fields, QString* error)
{
    if (refused(c, error))
        return false;
    db::Session& s = c.db();
    db::Transaction tx(s);
    if (!tx.ok())
        return fail(c, "saveRow", error, kSaveFailed);
    QStringList cols;
    db::Params values;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        cols << db::quoteIdent(it.key());
        values << it.value();
    }
    if (*id > 0) {
        QStringList sets;
        for (const QString& col : cols)
            sets << col + QStringLiteral(" = ?");
        values << *id;
        if (!s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table(c.finance), sets.join(u',')), values))
            return fail(c, "saveRow", error, kSaveFailed);
        if (s.changes() != 1)
            return missing("saveRow", *id, error);
    } else {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table(c.finance), cols.join(u','), marks.join(u',')),
                    values))
            return fail(c, "saveRow", error, kSaveFailed);
    }
    const qint64 newId = *id > 0 ? *id : s.lastInsertId();
    if (!stamp(c))
        return fail(c, "saveRow", error, kSaveFailed);
    if (hasBackup(c) && !s.exec(QStringLiteral("DROP TABLE ") + backup(c)))
        return fail(c, "saveRow", error, kSaveFailed);
    if (!tx.commit())
        return fail(c, "saveRow", error, kSaveFailed);
    *id = newId;
    return true;
}

QStringList kindCaptions()
{
    QStringList l;
    for (const Kind& k : kKinds)
        l << QString::fromUtf8(k.caption);
    return l;
}

int kindOfCaption(const QString& caption)
{
    const QString t = caption.trimmed();
    for (int i = 0; i < kKindCount; ++i)
        if (t == QString::fromUtf8(kKinds[i].caption))
            return i;
    return -1;
}

int kindOfAccount(const QString& matk)
{
    for (int i = 0; i < kKindCount; ++i)
        if (matk.startsWith(QLatin1String(kKinds[i].prefix)))
            return i;
    return -1;
}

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
    if (kind == 2 || kind == 3)
        return debit > 0;
    if (kind == 4)
        return credit > 0;
    return true;
}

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

double storedAmount(const QString& text)
{
    return std::round(DocSo(text, 1000));
}

std::optional<double> fundOpeningWithoutItem(db::Session& s, const QString& sodudaunam)
{
    if (s.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE trim(mucNSCD) = '26'").arg(sodudaunam)).toLongLong() > 0)
        return std::nullopt;
    const db::Recordset r = s.query(QStringLiteral("SELECT count(*), total(sodudaunamvndco) - total(sodudaunamvndno) FROM %1"
                                                   " WHERE matk LIKE '461%' AND trim(ifnull(mucNSCD, '')) = ''")
                                        .arg(sodudaunam));
    if (!r.ok() || r.recordCount() == 0 || r.valueAt(0, 0).toLongLong() == 0)
        return std::nullopt;
    return r.valueAt(0, 1).toDouble();
}

} // namespace balances
