#pragma once
// The voucher's lines as a table: its rows are the draft's lines, in the
// order the line grid shows them, and its columns the grid's, by the column
// enum (each column shows one stored field of the chitietct layout). The
// voucher window reads the lines it shows through this, and edits go
// through it so that whoever watches hears of each change.
//
//     vouchers::VoucherDraft draft;
//     vouchers::LineTable lines(draft.lines);
//     const int r = lines.appendRow();
//     lines.setValue(r, vouchers::lines::TkNo, QStringLiteral("1111"));
//     lines.text(r, vouchers::lines::TkNo);   // "1111", and draft.lines[r] holds it
#include "vouchers/voucheramount.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherrow.h"

#include <QtCore/QObject>

namespace vouchers {

// The stored field a grid column shows, as the grid binds it.
const char* lineFieldName(lines::Col c);
// The column that shows `field` (any letter case); -1 for a field no
// column shows (ids, the stored twins of the amounts, links).
int lineColumnOf(const QString& field);
// A stored value as a cell shows it: "" for null, a whole double without
// its decimal part.
QString lineCellText(const QVariant& v);

class LineTable : public QObject {
    Q_OBJECT
public:
    // A table over `lines`, which stays the store: the table keeps no copy.
    explicit LineTable(QList<Row>& lines, QObject* parent = nullptr);

    int rowCount() const { return int(lines_.size()); }
    const QList<Row>& rows() const { return lines_; }
    const Row& row(int r) const { return lines_.at(r); }

    // Values of a line, by column or by any stored field; an invalid
    // QVariant off the rows.
    QVariant value(int r, lines::Col c) const;
    QVariant value(int r, const QString& field) const;
    // The text a cell shows ("" off the rows).
    QString text(int r, lines::Col c) const;
    QString text(int r, const QString& field) const;
    // Every column of a line as shown, for the cell rules.
    lines::Cells cells(int r) const;

    // Writes one field of a line; false off the rows.
    bool setValue(int r, lines::Col c, const QVariant& v);
    bool setValue(int r, const QString& field, const QVariant& v);
    // Replaces line `r` whole; false off the rows.
    bool setRow(int r, const Row& row);
    // Inserts a line before row `at` (appended past the end); its row.
    int insertRow(int at, const Row& row = Row());
    int appendRow(const Row& row = Row()) { return insertRow(rowCount(), row); }
    // Removes a line; false off the rows.
    bool removeRow(int r);
    // Moves line `from` to row `to`, the others keeping their order.
    bool moveRow(int from, int to);
    // Replaces every line (a voucher loaded, the shown lines read again).
    void reset(const QList<Row>& rows);

    // The lines' stored VND amounts (`sotienvnd`, × 1000) summed exactly;
    // empty when no line has one.
    AmountSum vndTotal() const;

signals:
    // Any change of the lines: a field written, a line added, removed or
    // moved, or all of them replaced.
    void changed();

private:
    QList<Row>& lines_;
};

} // namespace vouchers
