// Reference file HT<year>.MDB: catalogues, users and the unit's information of
// a year. The machine's own reference file in data/ is of the same kind and
// uses the same tables (`chutat`, `size` and its local print settings).
#include "schema/tables.h"

namespace schemadef {

// ngaycapnhatchuan is declared as bare text of the key's width, because date() would add a
// 10-character date column beside it. A list given to txt() shares one size, so a name that needs
// another width has to leave its list.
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

// The table and its first text column share the name chutat. That column is 10 wide, as are the
// chutat columns of the catalogues below.
static db::TableDef abbreviations()
{
    return T(QStringLiteral("chutat"))
        .id()
        .txt("chutat", 10)
        .txt("matt", 150)
        .txt("chudu", 100)
        .txt("cothesua", 1);
}

// The account code is 10 wide, like tkno and tkco of the quick-entry kinds and matk of the
// balances and stock tables in the finance file. A wider code here needs those columns widened
// too.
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

// Small code lists. Position lists keep `matt` as the place 1..n; the
// alphabetical ones keep the Vietnamese sort key of the name in it.
static db::TableDef positionList(const QString& name, int nameSize)
{
    // The list's name serves twice, as the table and as its name column: khoidonvi becomes a table
    // khoidonvi with a text column khoidonvi of nameSize characters.
    return T(name).id().txt(name, nameSize).txt("chutat", 10).lng("matt").txt("cothesua", 1);
}

// Here matt is text, while positionList() makes it a number, so code that handles both sorts of
// list cannot treat matt as one type.
static db::TableDef alphabeticalList(const QString& name)
{
    return T(name).id().txt(name, 100).txt("chutat", 10).txt("matt", 150).txt("cothesua", 1);
}

// Six of these names also stand as the voucher type of the quick-entry kinds in the finance file,
// such as "Phiếu thu" and "Uỷ nhiệm chi". Reword a name in both places, or the two texts no longer
// match.
static db::TableDef voucherKinds()
{
    // `chutat` is the prefix of the voucher code ("KC 7", "HM 1").
    T t(QStringLiteral("loaict"));
    // rowsOf() names the columns that the rows below fill, in the order of their values. The id is
    // left out, so a new seeded column needs its name here and its value in each row.
    t.id().txt("loaict", 50).txt("chutat", 10).lng("matt").txt("cothesua", 1)
        .rowsOf({QStringLiteral("loaict"), QStringLiteral("chutat"), QStringLiteral("matt"), QStringLiteral("cothesua")});
    // The name is read as UTF-8 and the prefix as Latin-1, so a prefix has to stay plain ASCII to
    // come through unchanged.
    const char* const kinds[][2] = {
        {"Phiếu thu", "PT"},
        {"Phiếu chi", "PC"},
        {"Phiếu nhập", "PN"},
        {"Phiếu xuất", "PX"},
        {"Lập phiếu UNC", "UNC"},
        {"Giấy rút tiền mặt", "RT"},
        {"Giấy nộp tiền vào tài khoản", "NT"},
        {"Chứng từ kết chuyển", "KC"},
        {"Chứng từ tính hao mòn TSCĐ", "HM"},
        // A payment out of the bank to a payee, and money into the bank.
        {"Uỷ nhiệm chi", "UC"},
        {"Giấy báo Có", "BC"},
    };
    // The counter is raised before use, so "Phiếu thu" gets place 1 and "Giấy báo Có" place 11. A
    // kind inserted in the middle shifts the place of those after it; one added at the end shifts
    // none.
    int place = 0;
    for (const auto& k : kinds)
        t.row({QString::fromUtf8(k[0]), QString::fromLatin1(k[1]), ++place, QStringLiteral("K")});
    return t;
}

// The name column is 150 wide, the same as loaidonvi in the units table and in the report headers,
// which hold a kind as text.
static db::TableDef unitKinds()
{
    // The kinds by which the budget reports and the unit settings tell
    // grassroots units from agencies.
    T t(QStringLiteral("loaidonvi"));
    // chutat is a column but is not named in rowsOf(), so the seeded kinds supply no short code.
    t.id().txt("loaidonvi", 150).txt("chutat", 10).lng("matt").txt("cothesua", 1)
        .rowsOf({QStringLiteral("loaidonvi"), QStringLiteral("matt"), QStringLiteral("cothesua")});
    const char* const kinds[] = {
        "Cơ sở HCSN TW",
        "Cơ sở HCSN địa phương",
        "Doanh nghiệp Nhà nước",
        "Doanh nghiệp khác",
        "Nghiệp đoàn",
        "Đơn vị trực thuộc",
        "Cơ quan LĐLĐ quận, huyện",
        "Cơ quan LĐLĐ tỉnh, thành phố",
    };
    // Places follow the array order, from 1 for "Cơ sở HCSN TW" to 8 for the last entry, so
    // reordering the array renumbers the kinds.
    int place = 0;
    for (const char* k : kinds)
        t.row({QString::fromUtf8(k), ++place, QStringLiteral("K")});
    return t;
}

// The text twin is named Stygia explicitly, since amt() would otherwise make StrTygia and the name
// listed in rowsOf() would have no column. The five values of the row follow the five names there.
static db::TableDef currencies()
{
    return T(QStringLiteral("loaitien"))
        .id()
        .txt("loaitien", 50)
        .txt("chutat", 10)
        .lng("matt")
        .amt("Tygia", QStringLiteral("Stygia"))
        .txt("cothesua", 1)
        .rowsOf({QStringLiteral("loaitien"), QStringLiteral("matt"), QStringLiteral("Tygia"), QStringLiteral("Stygia"),
                 QStringLiteral("cothesua")})
        .row({QStringLiteral("Đồng Việt Nam"), 1, 1000.0, QStringLiteral("1"), QStringLiteral("K")});
}

static db::TableDef banks()
{
    return T(QStringLiteral("nganhang"))
        .id()
        .txt("tennganhang", 100)
        .txt("tentaikhoannganhang", 255)
        .txt("Sohieutaikhoannganhang", 50)
        .txt("chutat", 10)
        .txt("MauUNC", 50)
        .txt("matt", 150);
}

// These are only the chart's own columns; referenceTables() passes the result through
// withReportLayout(), which appends twelve order columns, one per report layout. The index leads
// with muc, so it serves a lookup by item alone as well as by item and sub-item.
static db::TableDef unionBudgetChart()
{
    return T(QStringLiteral("MLNSCD"))
        .id()
        .txt({"muc", "tieumuc"}, 50)
        .txt("chitieu", 250)
        .txt("chutat", 10)
        .txt("cothesua", 1)
        .lng({"ketoan", "ketoansnct"})
        .txt({"nhom", "tieunhom", "ploaibc"}, 50)
        .index({"muc", "tieumuc"});
}

static db::TableDef stateBudgetChart()
{
    return T(QStringLiteral("MLNSNN"))
        .id()
        .txt({"nhom", "tieunhom", "muc", "tieumuc"}, 50)
        .txt("chitieu", 250)
        .txt("chutat", 10)
        .txt("cothesua", 1);
}

static db::TableDef stateBudgetChapters()
{
    return T(QStringLiteral("loaikhoan"))
        .id()
        .txt({"loai", "khoan", "chitieu"}, 100)
        .txt("chutat", 10)
        .txt("cothesua", 1);
}

// maloaits and tenloaits have the widths of the same columns in the asset register and the
// depreciation table, 20 and 100. The TSCD order column is appended later by withAssetLayout().
static db::TableDef assetKinds()
{
    return T(QStringLiteral("loaits"))
        .id()
        .txt("maloaits", 20)
        .txt("tenloaits", 100)
        .amt("tylehaomon", QStringLiteral("strtylehaomon"))
        .txt({"chutat", "donvitinh"}, 10)
        .txt("lachitiet", 2)
        .txt("cothesua", 1)
        .index({"maloaits"});
}

// mavt and tenvt are as wide as masovtts and tenvtts of the finance file's stock tables, 20 and
// 150.
static db::TableDef materialKinds()
{
    return T(QStringLiteral("loaivattu"))
        .id()
        .txt("mavt", 20)
        .txt("tenvt", 150)
        .txt({"chutat", "donvitinh"}, 10)
        .txt("lachitiet", 2)
        .txt("cothesua", 1)
        .index({"mavt"});
}

static db::TableDef units()
{
    return T(QStringLiteral("phongban"))
        .id()
        .txt("tenphongban", 100)
        .txt("maphongban", 50)
        .txt("loaidonvi", 150)
        .txt("khoidonvi", 100)
        .txt({"diachi", "tennganhang"}, 255)
        .txt({"taikhoan", "masonsnn", "makhobac"}, 50)
        .txt("chutat", 10)
        .txt("matt", 150)
        .txt("cothesua", 1)
        .index({"tenphongban"});
}

// A row holds its unit and its kind both as text and as an id, so code that changes one has to
// keep the other in step.
static db::TableDef counterparties()
{
    return T(QStringLiteral("doituong"))
        .id()
        .txt({"tendoituong", "tenphongban", "loaidoituong"}, 100)
        .txt("chutat", 10)
        .txt("matt", 150)
        .txt("cothesua", 1)
        .lng({"idphongban", "idloaidoituong"})
        .index({"tendoituong"});
}

// There is no parent id: both levels stand in one row, so a level 2 name and code repeat for each
// of its districts.
static db::TableDef budgetUnitsByArea()
{
    // Provinces and sectors (level 2) with their districts (level 3).
    return T(QStringLiteral("donvidutoancap2"))
        .id()
        .txt("tendonvicap2", 100)
        .txt("madonvicap2", 50)
        .txt("tendonvicap3", 100)
        .txt("madonvicap3", 50);
}

QList<db::TableDef> referenceTables()
{
    QList<db::TableDef> tables{
        unitInformation(),
        fileSizes(),
        abbreviations(),
        chartOfAccounts(),
        users(),
        usersMark(),
        units(),
        counterparties(),
        alphabeticalList(QStringLiteral("loaidoituong")),
        alphabeticalList(QStringLiteral("nguonkp")),
        voucherKinds(),
        unitKinds(),
        positionList(QStringLiteral("khoidonvi"), 150),
        currencies(),
        banks(),
        withReportLayout(unionBudgetChart()),
        stateBudgetChart(),
        stateBudgetChapters(),
        withAssetLayout(assetKinds()),
        materialKinds(),
        budgetUnitsByArea(),
    };
    // Runs on the finished list, after the layout wrappers have added their columns to MLNSCD and
    // loaits, so the starter rows meet the full tables.
    addStarterRows(tables);
    return tables;
}

} // namespace schemadef
