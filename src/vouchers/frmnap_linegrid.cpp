/*
 * Turns the column table into a data grid and gives access to the current line by column. build()
 * adds one grid column per table row in table order, so a column's enum value is also its number
 * in the grid. The cell, move and visibility methods pass that value straight to the grid. They
 * use the grid handed to the constructor; an object made without one holds a null pointer and must
 * not be asked for cells.
 */
#include "vouchers/frmnap_linegrid.h"
#include "vouchers/linetable.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/forms/keys.h"

using namespace vouchers::lines;

const std::array<VoucherLineGrid::Column, kColumnCount>& VoucherLineGrid::columns()
{
    // Hidden columns keep their place here, since leaving one out would shift the number of each
    // column after it. TkNo, for example, is 5 only because five rows stand before it, NguonNo and
    // NganHangNo included.
    static const std::array<Column, kColumnCount> table = {{
        {NguonNo, "KP (nợ)", 900, false},
        {PhongBanNo, "Đơn vị (nợ)", 1244, true},
        {DoiTuongNo, "Đối tượng (nợ)", 1535, true},
        {NganHangNo, "NH (nợ)", 1032, false},
        {TaiKhoanNHNo, "T.khoản NH (nợ)", 1296, true},
        {TkNo, "TK nợ", 1032, true},
        {TkCo, "TK có", 1032, true},
        {NguonCo, "KP (có)", 794, false},
        {PhongBanCo, "Đơn vị (có)", 1349, true},
        {DoiTuongCo, "Đối tượng (có)", 1561, true},
        {NganHangCo, "NH (có)", 1032, false},
        {TaiKhoanNHCo, "T.khoản NH (có)", 1296, true},
        {DienGiai, "Diễn giải", 4551, true},
        {LoaiTien, "Loại tiền", 820, true},
        {SoTienVND, "Số tiền VND", 2381, true},
        {Muc, "Mục CĐ", 767, true},
        {TieuMuc, "TM CĐ", 767, true},
        {TyGia, "Tỷ giá", 1561, true},
        {NgoaiTe, "Số tiền ngoại tệ", 1931, true},
        {LoaiButToanTS, "Loại bút toán TS", 1482, true},
        {TenVTTS, "Tên vật tư, tài sản", 2355, true},
        {MaVTTS, "Mã số vật tư tài sản", 1429, true},
        {DonViTinh, "Đơn vị tính", 1164, true},
        {SoLuong, "Số lượng", 1535, true},
        {DonGia, "Đơn giá (VNĐ)", 2223, true},
    }};
    return table;
}

forms::DataGrid* VoucherLineGrid::build(QWidget* parent, forms::DataView* lines)
{
    auto* grid = new forms::DataGrid(parent);
    grid->setObjectName(QStringLiteral("DBGridchitietct"));
    grid->setDataSource(lines);
    for (const Column& c : columns()) {
        // The table is in the grid's order: a column's index is its enum.
        const int col = grid->addColumn(QLatin1String(vouchers::lineFieldName(c.col)), QString::fromUtf8(c.caption), forms::twips(c.width));
        // The assertion is active in debug builds only, so a reordering of the table has to be
        // tried in one.
        Q_ASSERT(col == c.col);
        grid->setColumnVisible(col, c.shown);
    }
    return grid;
}

QString VoucherLineGrid::cell(Col c) const { return grid_->columnText(c); }

void VoucherLineGrid::setCell(Col c, const QString& text) { grid_->setColumnText(c, text); }

int VoucherLineGrid::column() const { return grid_->col(); }

void VoucherLineGrid::goTo(Col c) { grid_->setCol(c); }

void VoucherLineGrid::setShown(Col c, bool shown) { grid_->setColumnVisible(c, shown); }

Cells VoucherLineGrid::cells() const
{
    Cells c;
    for (int i = 0; i < kColumnCount; ++i)
        c[i] = grid_->columnText(i);
    return c;
}
