// Finance file TCCD<year>.MDB: the vouchers, payment orders, opening balances,
// lock date, materials and budget reports of one year.
#include "schema/tables.h"

namespace schemadef {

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
        // The summary's row of an item at a price sums the item's movements
        // at that price, and the running balance walks the item at one price
        // text: each index holds what its reader reads, so that a save reads
        // the few index pages of the item, not a page of the ledger for each
        // of its movements.
        .index({"tenkho", "tenvtts", "masovtts", "dongia", "strdongia", "donvitinh", "matk", "ngayctchuan",
                "diengiai", "soluongnhap", "SotienVNDnhap", "soluongxuat", "SotienVNDxuat"})
        .index({"tenkho", "tenvtts", "masovtts", "strdongia", "dongia", "donvitinh", "ngayctchuan", "idct",
                "idchitietct", "diengiai", "soluongnhap", "soluongxuat", "SotienVNDnhap", "SotienVNDxuat", "soluongton",
                "SotienVNDton"})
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
        .amt({"soluongton", "sotienvndton"})
        // A save builds again the rows of the items it moves.
        .index({"tenkho", "tenvtts", "masovtts", "dongia"});
    return t;
}

static db::TableDef transactionKinds()
{
    // Quick-entry kinds of the simple mode; read only by the program.
    T t(QStringLiteral("nghiepvu"));
    t
        .id()
        .txt("manv", 50)
        .txt("TenNV", 255)
        .txt({"tkno", "tkco"}, 10)
        .txt("loaict", 50)
        .lng("stt")
        .txt({"mucNSCD", "tieumucNSCD"}, 50)
        .rowsOf({QStringLiteral("manv"), QStringLiteral("TenNV"), QStringLiteral("tkno"), QStringLiteral("tkco"),
                 QStringLiteral("loaict"), QStringLiteral("stt"), QStringLiteral("mucNSCD"), QStringLiteral("tieumucNSCD")});
    // Codes ending in M move cash (1111), in G the bank (1121). Names carry
    // the words the windows test: "tiền gửi" for bank kinds, "rút tiền",
    // "xã hội", "cho vay", "phải trả", "tích luỹ". Only RT and GT move cash
    // between the till and the bank and print its slips; a payment out of
    // the bank to a payee is a payment order, money into it a credit advice.
    struct Kind {
        const char* code;
        const char* name;
        const char* debit;
        const char* credit;
        const char* type;
    };
    const char* const receipt = "Phiếu thu";
    const char* const payment = "Phiếu chi";
    const char* const paidIn = "Giấy nộp tiền vào tài khoản";
    const char* const drawn = "Giấy rút tiền mặt";
    const char* const bankOut = "Uỷ nhiệm chi";
    const char* const bankIn = "Giấy báo Có";
    const Kind kinds[] = {
        {"TKPTM", "Thu kinh phí, đoàn phí bằng tiền mặt", "1111", "461", receipt},
        {"NKPTM", "Nhận kinh phí cấp trên cấp bằng tiền mặt", "1111", "461", receipt},
        {"TCDTM", "Thu kinh phí đơn vị cấp dưới nộp bằng tiền mặt", "1111", "354", receipt},
        {"GCTM", "Thu giảm chi bằng tiền mặt", "1111", "661", receipt},
        {"TQXHTM", "Thu quỹ xã hội bằng tiền mặt", "1111", "4624", receipt},
        {"RT", "Rút tiền gửi ngân hàng, kho bạc nhập quỹ tiền mặt", "1111", "1121", drawn},
        {"TDTTCTM", "Thu hồi cho vay, đầu tư tài chính bằng tiền mặt", "1111", "3118", receipt},
        {"TTGTM", "Thu tiền tạm giữ phải trả bằng tiền mặt", "1111", "331", receipt},
        {"TTUTM", "Thu hồi tạm ứng bằng tiền mặt", "1111", "312", receipt},
        {"CKPTM", "Chi kinh phí bằng tiền mặt", "661", "1111", payment},
        {"NOPNSTM", "Nộp kinh phí cấp trên bằng tiền mặt", "342", "1111", payment},
        {"CCDTM", "Cấp kinh phí cho đơn vị cấp dưới bằng tiền mặt", "341", "1111", payment},
        {"GT", "Nộp tiền mặt vào tài khoản ngân hàng, kho bạc", "1121", "1111", paidIn},
        {"CQXHTM", "Chi quỹ xã hội bằng tiền mặt", "4624", "1111", payment},
        {"GTTM", "Chi giảm thu bằng tiền mặt", "461", "1111", payment},
        {"CDTTCTM", "Chi cho vay, đầu tư tài chính bằng tiền mặt", "3118", "1111", payment},
        {"CTGTM", "Chi trả tiền tạm giữ phải trả bằng tiền mặt", "331", "1111", payment},
        {"TUTM", "Chi tạm ứng bằng tiền mặt", "312", "1111", payment},
        {"TKPTG", "Thu kinh phí, đoàn phí bằng tiền gửi", "1121", "461", bankIn},
        {"NKPTG", "Nhận kinh phí cấp trên cấp bằng tiền gửi", "1121", "461", bankIn},
        {"TCDTG", "Thu kinh phí đơn vị cấp dưới nộp bằng tiền gửi", "1121", "354", bankIn},
        {"GCTG", "Thu giảm chi bằng tiền gửi", "1121", "661", bankIn},
        {"TQXHTG", "Thu quỹ xã hội bằng tiền gửi", "1121", "4624", bankIn},
        {"TDTTCTG", "Thu hồi cho vay, đầu tư tài chính bằng tiền gửi", "1121", "3118", bankIn},
        {"TTGTG", "Thu tiền tạm giữ phải trả bằng tiền gửi", "1121", "331", bankIn},
        {"TTUTG", "Thu hồi tạm ứng bằng tiền gửi", "1121", "312", bankIn},
        {"CKPTG", "Chi kinh phí bằng tiền gửi", "661", "1121", bankOut},
        {"NOPNSTG", "Nộp kinh phí cấp trên bằng tiền gửi", "342", "1121", bankOut},
        {"CCDTG", "Cấp kinh phí cho đơn vị cấp dưới bằng tiền gửi", "341", "1121", bankOut},
        {"CQXHTG", "Chi quỹ xã hội bằng tiền gửi", "4624", "1121", bankOut},
        {"GTTG", "Chi giảm thu bằng tiền gửi", "461", "1121", bankOut},
        {"CDTTCTG", "Chi cho vay, đầu tư tài chính bằng tiền gửi", "3118", "1121", bankOut},
        {"CTGTG", "Chi trả tiền tạm giữ phải trả bằng tiền gửi", "331", "1121", bankOut},
        {"CTG", "Chuyển khoản giữa các tài khoản tiền gửi", "1121", "1121", bankOut},
        {"TUTG", "Chi tạm ứng bằng tiền gửi", "312", "1121", bankOut},
        {"NTL", "Nhận tích luỹ của đơn vị bàn giao", "341", "461", receipt},
        {"BGTL", "Bàn giao tích luỹ cho đơn vị khác", "461", "354", payment},
    };
    int place = 0;
    for (const Kind& k : kinds)
        t.row({QString::fromUtf8(k.code), QString::fromUtf8(k.name), QString::fromUtf8(k.debit), QString::fromUtf8(k.credit),
               QString::fromUtf8(k.type), ++place, QString(), QString()});
    return t;
}

// The posted lines also answer which catalogue names are used, typed or
// picked (the shared lists ask at every start): one narrow index per side.
static db::TableDef postedLines()
{
    db::TableDef t = voucherLine(QStringLiteral("chitietct"));
    // The summaries walk the lines by account pair with the amounts, the
    // voucher and the closing mark at hand: an index that covers the walk
    // (and serves every lookup by debit account, in place of its own).
    t.indexes.removeIf([](const db::IndexDef& ix) { return ix.columns == QStringList{QStringLiteral("Matkno")}; });
    t.indexes << db::IndexDef{QString(), {QStringLiteral("Matkno"), QStringLiteral("Matkco"), QStringLiteral("idct"),
                                          QStringLiteral("Sotienvnd"), QStringLiteral("Sotienngoaite"),
                                          QStringLiteral("IDnganhangno")}};
    for (const char* side : {"no", "co"}) {
        const QString s = QLatin1String(side);
        t.indexes << db::IndexDef{QString(), {QStringLiteral("iddoituong") + s, QStringLiteral("Tendoituong") + s,
                                              QStringLiteral("Tenphongban") + s}}
                  << db::IndexDef{QString(), {QStringLiteral("idphongban") + s, QStringLiteral("Tenphongban") + s}};
        // The books window lists the names the year uses, linked or typed:
        // one seek per name. Lines without a name stay out of these.
        for (const char* col : {"Tendoituong", "Tenphongban"}) {
            const QString c = QLatin1String(col) + s;
            t.indexes << db::IndexDef{QStringLiteral("chitietct_%1_named").arg(c), {c}, false,
                                      c + QStringLiteral(" IS NOT NULL")};
        }
    }
    // The currencies the year's foreign amounts are in: only those lines.
    t.indexes << db::IndexDef{QStringLiteral("chitietct_Loaitien_foreign"), {QStringLiteral("Loaitien"), QStringLiteral("Sotienngoaite")}, false,
                              QStringLiteral("Sotienngoaite<>0")};
    // The union items' books head their columns with the year's items and
    // sub-items in use: one seek each, only the lines with a sub-item.
    t.indexes << db::IndexDef{QStringLiteral("chitietct_MucNSCD_subitem"),
                              {QStringLiteral("MucNSCD"), QStringLiteral("TieumucNSCD"), QStringLiteral("ChitieuNSCD")}, false,
                              QStringLiteral("trim(TieumucNSCD)<>''")};
    return t;
}

// A payment order's lines: the name, unit and kind name of a line's asset or
// material as typed on the order, kept apart from `tenvtts` and `donvitinh`
// (the marks of the taking) and `tenloaiVTTS` (the order's code), so that
// the voucher that takes the line gets them back.
static db::TableDef paymentOrderLines()
{
    db::TableDef t = voucherLine(QStringLiteral("chitietUNC"));
    const QVariant empty{QString(QLatin1String(""))};
    t.columns << db::text(QStringLiteral("itemName"), 150, empty) << db::text(QStringLiteral("itemUnit"), 20, empty)
              << db::text(QStringLiteral("itemKindName"), 150, empty);
    return t;
}

// The lock row of the finance file also keeps the year its closing balances
// and the year its closing stock were last carried into, so that a later save
// in the year, which writes this row's change stamp anyway, can tell that the
// carry is out of date.
static db::TableDef financeLock()
{
    db::TableDef t = lockTable();
    t.columns << db::text(QStringLiteral("namchuyensodu"), 4) << db::text(QStringLiteral("namchuyenvattu"), 4);
    return t;
}

static QList<db::TableDef> voucherTables()
{
    return {
        voucherHeader(QStringLiteral("chungtu")),
        voucherHeader(QStringLiteral("UNC")),
        postedLines(),
        paymentOrderLines(),
        voucherLine(QStringLiteral("tonghopchitietct")),
    };
}

QList<db::TableDef> financeTables()
{
    QList<db::TableDef> t;
    t << financeLock();
    t << usersMark();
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
