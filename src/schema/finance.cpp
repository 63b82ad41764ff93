// Finance file TCCD<year>.MDB: the vouchers, payment orders, opening balances,
// lock date, materials and budget reports of one year.
#include "schema/tables.h"

namespace schemadef {

// Budget reports: a header per report, portrait lines (one per budget item)
// and landscape rows (one per unit), each tied to its header by `IDdonvi`.
db::TableDef reportHeader(const QString& name)
{
    return T(name)
        .id()
        .txt("loaibaocao", 150)
        .txt("kybaocao", 50)
        .txt("Tendonvi", 100)
        .txt("Loaidonvi", 150)
        .txt("Khoidonvi", 100)
        .txt("madonvi", 50)
        .txt("matt", 150)
        .txt("Tendonvicap2", 100)
        .txt("Madonvicap2", 50)
        .txt({"Tendonvicap3", "TencaptrenTT"}, 100)
        .lng("IDphongban")
        .memo("Nhanxet")
        .memo("Thuyetminh")
        .txt("loaits", 50);
}

db::TableDef reportPortraitLines(const QString& name)
{
    return T(name)
        .id()
        .lng("IDdonvi")
        .txt("tendonvi", 100)
        .txt("Ploaibc", 50)
        .lng("STT")
        .txt({"masomuc", "masotieumuc"}, 50)
        .amt({"Sodutoan", "Sodutoancoso", "Sodutoancqqh", "Sodutoancqtn", "Soquyettoan", "Soquyettoancoso",
              "Soquyettoancqqh", "Soquyettoancqtn", "Soluyke", "Soduyetdutoan", "Soduyetquyettoan", "SouocTHnamtruoc"})
        .index({"IDdonvi"});
}

// The figure columns named "f" + item and sub-item belong to the report
// kinds and are added with them; the named figures are common to all.
db::TableDef reportLandscapeRows(const QString& name)
{
    return T(name)
        .id()
        .lng("IDdonvi")
        .lng("STT")
        .txt("tendonvibc", 255)
        .txt({"tendonvi", "quanhuyen"}, 50)
        .txt("tinhnganh", 150)
        .txt("ploaibc", 50)
        .amt({"trichlapquy", "chiKDDV", "tongthuhdtx", "tongchihdtx", "sopptrongky"})
        .txt("ghichu", 255)
        .index({"IDdonvi"});
}

db::TableDef openingBalances(const QString& name)
{
    return T(name)
        .id()
        .txt("matk", 10)
        .txt({"Tenphongban", "Tendoituong"}, 100)
        .txt("Loaitien", 50)
        .amt({"Sodudaunamvndno", "Sodudaunamvndco", "Sodudaunamngoaiteno", "Sodudaunamngoaiteco"})
        .txt("tennganhang", 50)
        .txt("SHtaikhoannganhang", 50)
        .txt("tennguonkinhphi", 50)
        .txt({"MucNSCD", "TieumucNSCD"}, 50)
        .txt("ChitieuNSCD", 255)
        .txt({"MucNSNN", "TieumucNSNN"}, 50)
        .txt("ChitieuNSNN", 255)
        .index({"matk"});
}

// A stock item: warehouse, material name and code, unit price, unit, account.
static T& stockItem(T& t)
{
    return t.txt("tenkho", 100).txt("tenvtts", 150).txt("masovtts", 20).amt("dongia").txt("donvitinh", 20).txt("matk", 10);
}

db::TableDef materialsLedger(const QString& name)
{
    T t(name);
    t.id();
    stockItem(t)
        .txt("loaict", 50)
        .txt("sohieuct", 50)
        .date("ngayct")
        .date("ngaynhap")
        .lng({"idct", "idchitietct"})
        .txt("diengiai", 255)
        .amt({"soluongnhap", "SotienVNDnhap", "soluongxuat", "SotienVNDxuat", "soluongton", "SotienVNDton"})
        .index({"tenkho", "tenvtts", "masovtts", "dongia"})
        .index({"idct"});
    return t;
}

db::TableDef openingStock(const QString& name)
{
    T t(name);
    t.id();
    stockItem(t).amt({"soluongton", "sotienvndton"});
    return t;
}

db::TableDef stockSummary(const QString& name)
{
    T t(name);
    t.id();
    stockItem(t)
        .amt({"soluongtondauky", "sotienvndtondauky"})
        .col(db::dbl(QStringLiteral("sumsoluongnhap"), 0))
        .col(db::dbl(QStringLiteral("sumsotienvndnhap"), 0))
        .col(db::dbl(QStringLiteral("sumsoluongxuat"), 0))
        .col(db::dbl(QStringLiteral("sumsotienvndxuat"), 0))
        .amt({"soluongton", "sotienvndton"});
    return t;
}

static db::TableDef transactionKinds()
{
    // Quick-entry kinds of the simple mode; read only by the program.
    return T(QStringLiteral("nghiepvu"))
        .id()
        .txt("manv", 50)
        .txt("TenNV", 255)
        .txt({"tkno", "tkco"}, 10)
        .txt("loaict", 50)
        .lng("stt")
        .txt({"mucNSCD", "tieumucNSCD"}, 50);
}

static QList<db::TableDef> voucherTables()
{
    return {
        voucherHeader(QStringLiteral("chungtu")),
        voucherHeader(QStringLiteral("UNC")),
        voucherLine(QStringLiteral("chitietct")),
        voucherLine(QStringLiteral("chitietUNC")),
        voucherLine(QStringLiteral("tonghopchitietct")),
    };
}

QList<db::TableDef> financeTables()
{
    QList<db::TableDef> t;
    t << lockTable();
    t << voucherTables();
    t << openingBalances(QStringLiteral("sodudaunam"));
    t << openingBalances(QStringLiteral("sodudaunamluu"));
    t << materialsLedger(QStringLiteral("vattuHH"));
    t << openingStock(QStringLiteral("vattuHHdaunam"));
    t << stockSummary(QStringLiteral("tonghopvattuHH"));
    t << transactionKinds();
    t << reportHeader(QStringLiteral("baocaoNSCD"));
    t << reportHeader(QStringLiteral("TonghopbaocaoNSCD"));
    t << reportPortraitLines(QStringLiteral("chitieuNSCD"));
    t << reportPortraitLines(QStringLiteral("chitieutonghopNSCD"));
    t << reportLandscapeRows(QStringLiteral("chitietTHSNCT"));
    t << reportLandscapeRows(QStringLiteral("tonghopchitietTHSNCT"));
    t << reportLandscapeRows(QStringLiteral("TonghopchitietTHNSCD"));
    return t;
}

} // namespace schemadef
