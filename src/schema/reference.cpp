// Reference file HT<year>.MDB: catalogues, users and the unit's information of
// a year. The machine's own reference file in data/ is of the same kind and
// uses the same tables (`chutat`, `size` and its local print settings).
#include "schema/tables.h"

namespace schemadef {

static db::TableDef unitInformation()
{
    // One row, written by the unit information window; the machine's own
    // file keeps its print orientation and the voucher preparer here.
    return T(QStringLiteral("thongtinchung"))
        .id()
        .txt({"Tentinhnganh", "Tenquanhuyen", "TencaptrenTT", "Tendonvi", "Loaidonvi"}, 100)
        .txt("Khoidonvi", 50)
        .txt("Diachidienthoai", 255)
        .txt({"TenThutruong", "Phutrachketoan", "Nguoilapbaocao", "nguoilapphieu", "Thuquy", "Nguoikythay", "Thukho"}, 50)
        .yesno({"Codungtaikhoan", "LadonviSNCT", "Ladonvichung", "Inphieutonghop", "InphieuUNC", "DungnhieunguonKP"})
        .txt("NguonKPmacdinh", 50)
        .txt("Capdutoan", 50)
        .txt("Chucdanhthutruong", 50)
        .txt("PIN", 50)
        .txt("Diadanh", 100)
        .txt({"Chucdanhphutrachketoan", "DekyBC1", "DekyBC2", "DekyBC3", "TennguoikyBC"}, 50)
        .yesno("InchungtuA5ngang")
        .lng("solanupdate")
        .txt("ngaycapnhatchuan", 8);
}

static db::TableDef fileSizes()
{
    // Byte sizes of the local files after their last compaction, per year.
    return T(QStringLiteral("size"))
        .id()
        .txt("nam", 4)
        .num("sizeTClocal")
        .num("sizeVTTSlocal")
        .num("sizeHTTkhaolocal");
}

static db::TableDef abbreviations()
{
    return T(QStringLiteral("chutat"))
        .id()
        .txt("chutat", 10)
        .txt("matt", 150)
        .txt("chudu", 100)
        .txt("cothesua", 1);
}

static db::TableDef chartOfAccounts()
{
    return T(QStringLiteral("taikhoan"))
        .id()
        .txt("mataikhoan", 10)
        .txt("tentaikhoan", 255)
        .lng("chuyensodu")
        .txt("chutat", 10)
        .txt("lachitiet", 2)
        .txt("cothesua", 1)
        .yesno({"phongban", "doituong", "nganhang", "loaitien", "nguonkinhphi", "MLNSNN"})
        .index({"mataikhoan"});
}

static db::TableDef users()
{
    // The password column holds a salted hash, hence its size.
    return T(QStringLiteral("nguoidung"))
        .id()
        .txt({"hoten", "tentrenmang"}, 50)
        .txt("matkhau", 200)
        .txt("quyenhan", 50)
        .txt("cothesua", 1);
}

QList<db::TableDef> referenceTables()
{
    return {
        unitInformation(),
        fileSizes(),
        abbreviations(),
        chartOfAccounts(),
        users(),
    };
}

} // namespace schemadef
