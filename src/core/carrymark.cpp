#include "core/carrymark.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/tabledef.h"
#include "schema/schema.h"

namespace carrymark {

namespace {

const QString kTable = QStringLiteral("khoa");
const QString kBalances = QStringLiteral("namchuyensodu");
const QString kStock = QStringLiteral("namchuyenvattu");

QString column(Carry what)
{
    return what == Carry::Balances ? kBalances : kStock;
}

} // namespace

bool record(const db::Database& finance, Carry what, const QString& nextYear)
{
    if (!finance.isOpen())
        return false;
    db::Session& s = *finance.session();
    const QString real = s.tableName(finance.schemaName(), kTable);
    const db::TableDef* def = schemadef::table(schemadef::FileKind::Finance, kTable);
    if (real.isEmpty() || !def)
        return false;
    // The column added where an older file lacks it and the mark: one write.
    db::WriteTransaction tx(s, {finance.schemaName()});
    if (!tx.ok())
        return false;
    if (!s.columns(finance.schemaName(), real).contains(column(what), Qt::CaseInsensitive) &&
        !db::appendMissingColumns(s, finance.schemaName(), *def))
        return false;
    const QString table = finance.qualify(real);
    const QVariant first = s.scalar(QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    if (!s.lastError().isEmpty())
        return false;
    // A file without its lock row gets one, with the books open.
    const bool written =
        first.isNull()
            ? s.exec(QStringLiteral("INSERT INTO %1 (khoa, %2) VALUES (' ', ?)").arg(table, column(what)), {nextYear})
            : s.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column(what)), {nextYear, first});
    return written && tx.commit();
}

Carried read(const db::Database& finance, const QString& year)
{
    Carried out;
    if (!finance.isOpen())
        return out;
    db::Session& s = *finance.session();
    const QString real = s.tableName(finance.schemaName(), kTable);
    if (real.isEmpty())
        return out;
    // The whole row: a file opened before it could be brought up to date
    // may lack the columns, and then carried nothing.
    const db::Recordset rs =
        s.query(QStringLiteral("SELECT * FROM ") + finance.qualify(real) + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    if (!rs.ok() || rs.recordCount() == 0)
        return out;
    out.into = QString::number(year.trimmed().toInt() + 1);
    const auto carried = [&](const QString& col) {
        return rs.hasField(col) && rs.valueAt(0, col).toString().trimmed() == out.into;
    };
    out.balances = carried(kBalances);
    out.stock = carried(kStock);
    return out;
}

QString staleMessage(const QString& year, const Carried& carried, const QString& change)
{
    if (!carried.any())
        return QString();
    const QString what = carried.balances && carried.stock ? QStringLiteral("số dư và vật tư tồn")
                         : carried.balances                ? QStringLiteral("số dư")
                                                           : QStringLiteral("vật tư tồn");
    return QStringLiteral("Năm ") + year.trimmed() + QStringLiteral(" đã chuyển ") + what + QStringLiteral(" sang năm ") +
           carried.into + QStringLiteral(". ") + change + QStringLiteral(" làm thay đổi ") + what +
           QStringLiteral(" cuối năm: cần chuyển ") + what + QStringLiteral(" sang năm sau lại!");
}

} // namespace carrymark
