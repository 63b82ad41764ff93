#pragma once
// A voucher as a plain value: its header row and its lines, each a set of
// fields by name (any letter case), laid out as the voucher tables are. The
// voucher window fills it from its scratch tables; the budget settlement, the
// closing vouchers and the carry-forward build it themselves.
#include "platform/db/session.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace db {
class Recordset;
}

namespace vouchers {

class Row {
public:
    Row() = default;
    Row(std::initializer_list<std::pair<QString, QVariant>> fields);

    QVariant value(const QString& field) const { return fields_.value(field.toLower()); }
    // Null and missing read as "".
    QString text(const QString& field) const;
    // Null, missing and non-numbers read as 0.
    double number(const QString& field) const { return fields_.value(field.toLower()).toDouble(); }
    bool has(const QString& field) const { return fields_.contains(field.toLower()); }
    void set(const QString& field, const QVariant& v) { fields_.insert(field.toLower(), v); }
    void remove(const QString& field) { fields_.remove(field.toLower()); }
    // Lower-case field names and their values.
    const QVariantMap& fields() const { return fields_; }

    // The row `row` of a recordset, every field.
    static Row fromRecord(const db::Recordset& rs, int row);

private:
    QVariantMap fields_;
};

struct Voucher {
    Row header;        // chungtu layout; `id` of the stored voucher when editing
    QList<Row> lines;  // chitietct layout, in the order they are shown
};

// Every row a query returns.
QList<Row> readRows(db::Session& s, const QString& sql, const db::Params& params = {});

// Inserts a row into `table` (qualified) with the fields it has among
// `columns`, leaving out `id`; false with the session's error on failure.
bool insertRow(db::Session& s, const QString& table, const QStringList& columns, const Row& row);

// Writes `row` back by its key field `key` when it has one, else inserts it
// and sets the key from the new row. Only fields among `columns` are written.
bool writeRow(db::Session& s, const QString& table, const QStringList& columns, Row& row, const QString& key);

// Voucher kinds that change how a voucher is written.
bool isPaymentOrder(const QString& kind);   // "Lập phiếu UNC"
bool isClosingKind(const QString& kind);    // both closing patterns: lines get 9999
bool isCarryOverKind(const QString& kind);  // "Chứng từ kết chuyển": summary rows get 9999 too

// Text helpers of the checks: the first n characters, a trimmed-empty test,
// membership in a delimited list (",22,24," or "-661-341-"), and the old
// engine's patterns ignoring case.
inline QString leftN(const QString& s, int n) { return s.left(n); }
inline bool blank(const QString& s) { return s.trimmed().isEmpty(); }
bool inList(const QString& value, const QString& list);
bool like(const QString& text, const QString& pattern);

// Stock line: a 15 account on either side, a material named or coded, price
// and quantity above 0 (numbers read as stored).
bool isStockLine(const Row& line);

} // namespace vouchers
