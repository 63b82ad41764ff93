// Assets file VTTS.MDB: the fixed-asset register and its ledgers, for all years.
#include "schema/tables.h"

namespace schemadef {

// Each name given to amt() makes a number column and a text twin, as dongia with Strdongia, and
// each date() makes a date text and a key, as Ngaycttang with Ngaycttangchuan. Soluongconlai goes
// through num() and gets no twin.
db::TableDef assetRegister(const QString& name)
{
    T t(name);
    t.counter(QStringLiteral("ID"))
        .lng("SoTS")
        .txt("SohieuTS", 50)
        .txt("TenTS", 150)
        .txt("MaloaiTS", 20)
        .txt("TenloaiTS", 100)
        .txt("Donvitinh", 20)
        .txt({"Tenphongban", "Bophan"}, 100)
        .txt({"Quycach", "Phukien", "Baohanh"}, 255)
        .txt("Xuatxu", 100)
        .txt("Namsudung", 10)
        .lng("IDchitietctgiam")
        .amt({"soluong", "dongia", "Nguyengia", "Tylehaomon", "Sotienhaomondauso", "Sotienhaomonluyke",
              "Giatriconlai", "soluonggiam", "giatrigiam"})
        .txt("Sohieucttang", 50)
        .date("Ngaycttang")
        .txt("sohieuctgiam", 50)
        .date("ngayctgiam")
        .txt("lydogiam", 255)
        .lng("IDCTtang")
        .num("Soluongconlai")
        // Written by the voucher save for an asset a voucher line brings in.
        .lng("IDchitietcttang")
        .date("Ngaynhap")
        .lng("idcu");
    // Adds the number columns nam1 to nam10, without text twins. The table sits in a named T so
    // that this loop can run between two parts of the chain.
    for (int i = 1; i <= 10; ++i)
        t.num(QStringLiteral("nam%1").arg(i));
    // Two calls make two single-column indexes. Both names in one call would make one index led by
    // MaloaiTS, a poor fit for a lookup by IDCTtang alone.
    return t.index({"MaloaiTS"}).index({"IDCTtang"});
}

// The first index leads with the asset's id and then the date key, so one asset's entries can be
// read in key order. That key is the column date() makes as Ngayctchuan; the index spells it
// ngayctchuan, so names must match regardless of case.
db::TableDef assetLedger(const QString& name)
{
    return T(name)
        .counter(QStringLiteral("ID"))
        .lng("IDTSCD")
        .txt("Sohieuct", 50)
        .date("Ngayct")
        .txt("nam", 4)
        .txt("lydotanggiam", 255)
        .txt("LoaichitietNGHM", 50)
        .amt({"soluongtang", "soluonggiam", "soluongcuoinam", "dongiatang", "dongiagiam", "dongiacuoinam",
              "nguyengiatang", "nguyengiagiam", "nguyengiacuoinam", "sohaomontang", "sohaomongiam",
              "sohaomonluyke", "giatriconlai"})
        .txt("donvitinh", 20)
        .lng({"dongcuoi", "idct", "idchitietct"})
        .txt("linkCTTS", 50)
        .index({"IDTSCD", "ngayctchuan"})
        .index({"linkCTTS"});
}

// Only Ngaysua has a key column; Ngaynghiemthu is plain text. The twin's name is passed because
// the default would be Strsotiensua.
db::TableDef assetRepairs(const QString& name)
{
    return T(name)
        .counter(QStringLiteral("ID"))
        .lng("IDTSCD")
        .txt("Sohieuctsua", 50)
        .txt({"Noisua", "Noidungsua"}, 255)
        .date("Ngaysua")
        .txt("Ngaynghiemthu", 10)
        .txt("Noidungnhiemthu", 255)
        .txt("Tennguoinghiemthu", 50)
        .amt("sotiensua", QStringLiteral("StrSotiensua"))
        .txt("Ghichu", 255)
        .index({"IDTSCD"});
}

db::TableDef assetTransfers(const QString& name)
{
    return T(name)
        .counter(QStringLiteral("ID"))
        .lng("IDTSCD")
        .date("ngaygiao")
        .txt({"Tenphongbangiao", "Tenphongbannhan"}, 100)
        .txt("Ghichu", 255)
        .index({"IDTSCD"});
}

// The index serves reading by year; a lookup by idtscd alone has none here.
db::TableDef assetDepreciation(const QString& name)
{
    return T(name)
        .id()
        .lng("idtscd")
        .txt("maloaits", 20)
        .txt("tenloaits", 100)
        .txt("tents", 150)
        .txt("sohieuts", 50)
        .amt({"nguyengia", "giatriconlai", "tylehaomon", "sohaomonnam"})
        .txt("namhaomon", 4)
        .txt("Ghichu", 255)
        .index({"namhaomon"});
}

// The lock table is taken as it stands, without the two carry columns the finance file adds to its
// own.
QList<db::TableDef> assetsTables()
{
    return {
        assetRegister(QStringLiteral("TSCD")),
        assetLedger(QStringLiteral("ChitietNGHM")),
        assetRepairs(QStringLiteral("SuachuaTSCD")),
        assetTransfers(QStringLiteral("ChuyengiaoTSCD")),
        assetDepreciation(QStringLiteral("haomontscd")),
        lockTable(),
    };
}

} // namespace schemadef
