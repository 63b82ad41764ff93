// Layouts shared by the finance file and the work database: voucher headers
// and lines, and the lock/change-stamp table.
#include "schema/tables.h"

namespace schemadef {

// Defines the layouts of voucher headers, voucher lines and the one-row khoa table. The first two
// take the table name as a parameter, so one column list serves several tables: the work database
// calls voucherHeader for chungtutemp and voucherLine for chitietcttemp, tonghopchitietcttemp and
// tempchitietct. A column added here therefore appears in those copies as well. Each function only
// builds and returns a definition.
db::TableDef voucherHeader(const QString& name)
{
    return T(name)
        .id()
        .lng("IDloaict")
        .txt("Loaict", 50)
        .lng("SOCT")
        .txt("sohieuct", 50)
        .date("Ngayct")
        .date("Ngaynhap")
        .txt("SoCTgoc", 150)
        .txt("Nguoigiaodich", 150)
        .txt("Diachidienthoai", 255)
        .txt("noidunggiaodich", 255)
        .txt("tennganhang", 255)
        .txt("taikhoan", 50)
        .txt({"masonsnn", "makhobac", "manv"}, 50)
        .txt("tennv", 50)
        .amt("tsovnd")
        .lng("idcu")
        .index({"ngayctchuan"})
        .index({"Loaict", "SOCT"})
        .index({"sohieuct"});
}

// Both sides of a posting stand in one row, Matkno and Matkco, and share one Sotienvnd. Finding
// the rows of an account means looking in both columns, and each has its own index.
db::TableDef voucherLine(const QString& name)
{
    return T(name)
        .id()
        .lng({"chitietctid", "idct"})
        .txt({"tennguonkinhphino", "Tennguonkinhphico"}, 50)
        .txt({"Tenphongbanno", "Tenphongbanco"}, 100)
        .txt({"Tendoituongno", "Tendoituongco"}, 100)
        .txt({"Tennganhangno", "Tennganhangco"}, 50)
        .txt({"SHtaikhoannganhangno", "SHtaikhoannganhangco"}, 50)
        .txt({"Matkno", "Matkco"}, 10)
        .txt("Diengiai", 255)
        .txt("Loaitien", 50)
        .amt("Sotienvnd")
        .txt({"MucNSCD", "TieumucNSCD"}, 50)
        .txt("ChitieuNSCD", 255)
        .amt("Tygia")
        .amt("Sotienngoaite")
        .txt("LoaibuttoanTS", 50)
        .txt("TenVTTS", 150)
        .txt("MasoVTTS", 20)
        .txt("Donvitinh", 20)
        .amt("soluong")
        .amt("dongia")
        .txt({"MucNSNN", "TieumucNSNN"}, 50)
        .txt("ChitieuNSNN", 255)
        .txt({"Loai", "Khoan"}, 50)
        .txt("Chitieuloaikhoan", 255)
        .lng({"idNSCD", "idNSNN", "IDloaitien", "IDTSCD"})
        .txt("linkCTTS", 50)
        .txt("tenloaiVTTS", 150)
        .num("tylehaomon")
        .lng("IDnganhangno")
        // Catalogue links of the names (0 = typed, not picked) and the
        // import's pairing mark.
        .lng({"idphongbanno", "idphongbanco", "iddoituongno", "iddoituongco", "IDnguonkinhphino"})
        .index({"idct"})
        .index({"Matkno"})
        .index({"Matkco"});
}

// rowsOf() names the columns and row() gives their values by position: a space to khoa, 0 to
// solanupdate and a null text to ngaycapnhatchuan. Change the two lists together.
db::TableDef lockTable()
{
    // One row: the lock date (" " = books open) and the change stamp.
    return T(QStringLiteral("khoa"))
        .txt("khoa", 10)
        .lng("solanupdate")
        .txt("ngaycapnhatchuan", 8)
        .rowsOf({QStringLiteral("khoa"), QStringLiteral("solanupdate"), QStringLiteral("ngaycapnhatchuan")})
        .row({QStringLiteral(" "), 0, QString()});
}

} // namespace schemadef
