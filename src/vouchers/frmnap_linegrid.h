#pragma once
#include "platform/windowlayer.h"
// The voucher window's line grid driven by column: the grid over the view of
// the lines, its columns built from one table keyed by the column enum, and
// the reads and writes of the current line's cells. The window's cell rules
// go through this instead of the grid's column numbers.
#include "vouchers/voucherlines.h"

#include <QtCore/QString>
#include <array>

class QWidget;

namespace forms {
class DataGrid;
class DataView;
} // namespace forms

class VoucherLineGrid {
public:
    using Col = vouchers::lines::Col;

    // One column of the grid: its caption, its design width in twips and
    // whether it is on show at load (the field it shows is the line
    // table's, vouchers::lineFieldName).
    struct Column {
        Col col;
        const char* caption;
        int width;
        bool shown;
    };
    static const std::array<Column, vouchers::lines::kColumnCount>& columns();

    // Builds the grid DBGridchitietct over `lines`.
    static forms::DataGrid* build(QWidget* parent, forms::DataView* lines);

    VoucherLineGrid() = default;
    explicit VoucherLineGrid(forms::DataGrid* grid) : grid_(grid) {}

    forms::DataGrid* grid() const { return grid_; }
    // The text of column `c` on the current line (being committed, during a
    // cell's check).
    QString cell(Col c) const;
    void setCell(Col c, const QString& text);
    // The current column, and a move to another on the same line.
    int column() const;
    void goTo(Col c);
    void setShown(Col c, bool shown);
    // The current line's cells by column.
    vouchers::lines::Cells cells() const;

private:
    forms::DataGrid* grid_ = nullptr;
};
