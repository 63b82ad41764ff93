#include "core/carrymark.h"
#include "core/globals.h"
#include "core/messages.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/tabledef.h"
#include "schema/schema.h"

namespace carrymark {

namespace {

const QString kTable = QStringLiteral("khoa");
const QString kBalances = QStringLiteral("namchuyensodu");
const QString kStock = QStringLiteral("namchuyenvattu");

// "số dư", "vật tư tồn" or both, as the messages name what was carried.
QString whatCarried(const Carried& c)
{
    return c.balances && c.stock ? QStringLiteral("số dư và vật tư tồn")
           : c.balances          ? QStringLiteral("số dư")
                                 : QStringLiteral("vật tư tồn");
}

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
    if (!written || !tx.commit())
        return false;
    // This machine's own carry is no news to it.
    Carried mine;
    mine.into = nextYear.trimmed();
    mine.year = QString::number(mine.into.toInt() - 1);
    (what == Carry::Balances ? mine.balances : mine.stock) = true;
    noteSeen(mine);
    return true;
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
    return fromRow(rs, 0, year);
}

Carried fromRow(const db::Recordset& rows, int row, const QString& year)
{
    Carried out;
    if (!rows.ok() || row < 0 || row >= rows.recordCount())
        return out;
    out.year = year.trimmed();
    out.into = QString::number(out.year.toInt() + 1);
    const auto carried = [&](const QString& col) {
        return rows.hasField(col) && rows.valueAt(row, col).toString().trimmed() == out.into;
    };
    out.balances = carried(kBalances);
    out.stock = carried(kStock);
    return out;
}

bool carriesBalancesBy(const QString& column)
{
    static const QStringList kColumns{QStringLiteral("matk"),        QStringLiteral("tenphongban"),
                                      QStringLiteral("tendoituong"), QStringLiteral("tennganhang"),
                                      QStringLiteral("SHtaikhoannganhang"), QStringLiteral("loaitien"),
                                      QStringLiteral("tennguonkinhphi"),    QStringLiteral("mucNSNN"),
                                      QStringLiteral("tieumucNSNN")};
    return kColumns.contains(column.trimmed(), Qt::CaseInsensitive);
}

Carried& Carried::operator|=(const Carried& other)
{
    if (other.any()) {
        year = other.year;
        into = other.into;
    }
    balances = balances || other.balances;
    stock = stock || other.stock;
    return *this;
}

Carried balancesOnly(Carried c)
{
    c.stock = false;
    return c;
}

Carried stockOnly(Carried c)
{
    c.balances = false;
    return c;
}

QString staleMessage(const QString& year, const Carried& carried, const QString& change)
{
    if (!carried.any())
        return QString();
    const QString what = whatCarried(carried);
    return QStringLiteral("Năm ") + year.trimmed() + QStringLiteral(" đã chuyển ") + what + QStringLiteral(" sang năm ") +
           carried.into + QStringLiteral(". ") + change + QStringLiteral(" làm thay đổi ") + what +
           QStringLiteral(" cuối năm: cần chuyển ") + what + QStringLiteral(" sang năm sau lại!");
}

void tell(const Carried& carried, const QString& change)
{
    noteSeen(carried);
    if (const QString m = staleMessage(carried.year, carried, change); !m.isEmpty())
        HienThongBao(m, QStringLiteral("ok"));
}

void noteSeen(const Carried& carried)
{
    // Only the year in use is looked at as a window opens; a carry of
    // another year (an import into its file, the year after carried on) is
    // no look at this one.
    if (!carried.any() || carried.year != G().gNamLamViec.trimmed())
        return;
    Carried& seen = G().carrySeen;
    if (seen.year != carried.year || seen.into != carried.into)
        seen = Carried{false, false, carried.year, carried.into};
    seen |= carried;
}

QString carriedElsewhereMessage(const Carried& carried)
{
    if (!carried.any())
        return QString();
    const QString what = whatCarried(carried);
    return QStringLiteral("Năm ") + carried.year + QStringLiteral(" đã chuyển ") + what + QStringLiteral(" sang năm ") +
           carried.into + QStringLiteral(" trên máy khác. Số liệu ghi, sửa, xoá từ nay làm thay đổi ") + what +
           QStringLiteral(" cuối năm: cần chuyển ") + what + QStringLiteral(" sang năm sau lại!");
}

void readTellingNewCarry(const db::Database& finance, const QString& year, bool balances, bool stock,
                         const std::function<void()>& firstRead)
{
    if (!finance.isOpen()) {
        firstRead();
        return;
    }
    Carried now;
    {
        db::ReadTransaction together(*finance.session());
        firstRead();
        now = read(finance, year);
    }
    Carried& seen = G().carrySeen;
    // A machine that has not looked at this year yet takes what it reads as
    // its first look.
    if (seen.year.isEmpty() || seen.year != now.year) {
        seen = now;
        return;
    }
    Carried fresh = now;
    fresh.balances = balances && now.balances && !seen.balances;
    fresh.stock = stock && now.stock && !seen.stock;
    // What this window tells is seen; a carry of what it does not write is
    // left for the windows that write it (a mark gone is forgotten).
    seen.balances = balances ? now.balances : seen.balances && now.balances;
    seen.stock = stock ? now.stock : seen.stock && now.stock;
    if (fresh.any())
        HienThongBao(carriedElsewhereMessage(fresh), QStringLiteral("ok"));
}

} // namespace carrymark
