#include "vouchers/frmnap_linegrid.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/forms/keys.h"

using namespace vouchers::lines;

const std::array<VoucherLineGrid::Column, VoucherLineGrid::kColumns>& VoucherLineGrid::columns()
{
    static const std::array<Column, kColumns> table = {{
        {NguonNo, "tennguonkinhphino", "KP (nợ)", 900, false},
        {PhongBanNo, "Tenphongbanno", "Đơn vị (nợ)", 1244, true},
        {DoiTuongNo, "Tendoituongno", "Đối tượng (nợ)", 1535, true},
        {NganHangNo, "Tennganhangno", "NH (nợ)", 1032, false},
        {TaiKhoanNHNo, "SHtaikhoannganhangno", "T.khoản NH (nợ)", 1296, true},
        {TkNo, "Matkno", "TK nợ", 1032, true},
        {TkCo, "Matkco", "TK có", 1032, true},
        {NguonCo, "Tennguonkinhphico", "KP (có)", 794, false},
        {PhongBanCo, "Tenphongbanco", "Đơn vị (có)", 1349, true},
        {DoiTuongCo, "Tendoituongco", "Đối tượng (có)", 1561, true},
        {NganHangCo, "Tennganhangco", "NH (có)", 1032, false},
        {TaiKhoanNHCo, "SHtaikhoannganhangco", "T.khoản NH (có)", 1296, true},
        {DienGiai, "Diengiai", "Diễn giải", 4551, true},
        {LoaiTien, "Loaitien", "Loại tiền", 820, true},
        {SoTienVND, "Strsotienvnd", "Số tiền VND", 2381, true},
        {Muc, "Mucnscd", "Mục CĐ", 767, true},
        {TieuMuc, "Tieumucnscd", "TM CĐ", 767, true},
        {TyGia, "strtygia", "Tỷ giá", 1561, true},
        {NgoaiTe, "Strsotienngoaite", "Số tiền ngoại tệ", 1931, true},
        {LoaiButToanTS, "LoaibuttoanTS", "Loại bút toán TS", 1482, true},
        {TenVTTS, "TenVTTS", "Tên vật tư, tài sản", 2355, true},
        {MaVTTS, "MasoVTTS", "Mã số vật tư tài sản", 1429, true},
        {DonViTinh, "Donvitinh", "Đơn vị tính", 1164, true},
        {SoLuong, "StrSoluong", "Số lượng", 1535, true},
        {DonGia, "StrDongia", "Đơn giá (VNĐ)", 2223, true},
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
        const int col = grid->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), forms::twips(c.width));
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
    for (int i = 0; i < kColumns; ++i)
        c[i] = grid_->columnText(i);
    return c;
}
