/*
 * Builds the data for the stock, asset, budget-item and grassroots books on top of the money
 * fixture, then prints a book and reads back what came out. A test calls the builders it needs,
 * chooses its book and period in the window, and prints with run(); files() and formula() then
 * look at the runners that print left behind. Rows inserted directly hold quantities and amounts
 * multiplied by 1000, while voucher() and asset() are given shown units. The grassroots year does
 * not include the money year, whereas items() enters it itself.
 */
#pragma once
// The money year with what the budget-item, asset, materials and grassroots
// books read besides: the union items' names, one material in one warehouse,
// four assets of 2014-2016, and a grassroots year of its own.
#include "books/books2_fixture.h"
#include "support/runcontexts.h"
#include "core/stock.h"
#include "core/writecontext.h"

namespace bookstest {

// A text as the source writes it (UTF-8).
inline QString S(const char* t) { return QString::fromUtf8(t); }

// SetUp is not overridden, so a test starts with just what MoneyFixture's SetUp leaves; vouchers,
// stock and assets come only from the builders it calls.
class StockFixture : public MoneyFixture {
protected:
    // The money year with the budget items on the 6612 lines, and the
    // union items' own lines in the list.
    void items()
    {
        // Enters the whole money year, so a test calls items() in place of fillMoney(); calling
        // both would enter every voucher twice.
        fillMoney();
        // The list lines carry sub-item 00, while the spending lines carry 31/01, 31/02 and 37/01:
        // they meet on the item alone, not on the sub-item.
        insert(db::schema::Reference, QStringLiteral("MLNSCD"),
               {{"muc", "31"}, {"tieumuc", "00"}, {"chitieu", QStringLiteral("Chi hội nghị, thăm hỏi")}, {"ketoan", 1}});
        insert(db::schema::Reference, QStringLiteral("MLNSCD"),
               {{"muc", "37"}, {"tieumuc", "00"}, {"chitieu", QStringLiteral("Chi khác")}, {"ketoan", 1}});
    }

    // Giấy A4 in Kho văn phòng on 1521: 10 at 50.000 brought in, 15/03 in
    // 20, 20/04 out 25, 10/07 in 10.
    void materials()
    {
        // Must agree with the stock opening below: 10 x 50.000 = 500.000. A change of the opening
        // quantity or price has to be made in both places.
        opening(QStringLiteral("1521"), 500000, 0);
        const QVariantMap item{{"tenkho", QStringLiteral("Kho văn phòng")}, {"tenvtts", QStringLiteral("Giấy A4")},
                               {"masovtts", "GA4"}, {"dongia", 50000 * 1000.0}, {"Strdongia", "50.000"},
                               {"donvitinh", QStringLiteral("Gram")}, {"matk", "152"}};
        // A copy, so the opening balance added here stays out of item, which the movement rows
        // start from.
        QVariantMap open = item;
        open.insert({{"soluongton", 10 * 1000.0}, {"sotienvndton", 500000 * 1000.0}});
        insert(db::schema::Finance, QStringLiteral("vattuHHdaunam"), open);
        // The opening goes into the movement table as well, under voucher id 0; the movements take
        // ids 101 to 103, so it cannot be confused with them.
        QVariantMap first = open;
        first.insert({{"diengiai", QStringLiteral("Tồn đầu năm")}, {"idct", 0}, {"idchitietct", 0}});
        insert(db::schema::Finance, QStringLiteral("vattuHH"), first);
        int n = 0;
        // With the opening of 10, the quantity on hand runs 30, 5, 15, so the year ends with 15 x
        // 50.000 = 750.000. An issue larger than what is on hand at its date would turn the
        // balance negative.
        for (auto [date, number, in, out] : {std::tuple{"15/03/2015", "PN1", 20, 0}, std::tuple{"20/04/2015", "PX1", 0, 25},
                                             std::tuple{"10/07/2015", "PN2", 10, 0}}) {
            QVariantMap row = item;
            ++n;
            // PN1 stores a quantity of 20 x 1000 = 20000 and an amount of 20 x 50000 x 1000 =
            // 1000000000. The first product is taken in int and only then becomes a double. The
            // rows carry no balance on hand; only the opening has one.
            row.insert({{"ngayct", QString::fromUtf8(date)}, {"ngayctchuan", NgayChuan(QString::fromUtf8(date))},
                        {"sohieuct", QString::fromUtf8(number)}, {"idct", 100 + n}, {"idchitietct", 1},
                        {"diengiai", in ? QStringLiteral("Nhập giấy") : QStringLiteral("Xuất giấy")},
                        {"soluongnhap", in * 1000.0}, {"SotienVNDnhap", in * 50000 * 1000.0},
                        {"soluongxuat", out * 1000.0}, {"SotienVNDxuat", out * 50000 * 1000.0}});
            insert(db::schema::Finance, QStringLiteral("vattuHH"), row);
        }
        // Read after the inserts so that the movements are in it. The opening and the three
        // movements agree in all five columns, so DISTINCT leaves one row, the single material; a
        // different price text on one movement would make a second.
        db::Recordset rs = db::Recordset::snapshot(
            s, QStringLiteral("SELECT DISTINCT tenkho,tenvtts,masovtts,strdongia,donvitinh FROM finance.vattuHH"));
        // A failed ASSERT leaves materials() only and the calling test runs on, so a test that
        // depends on the stock has to check HasFatalFailure() itself.
        ASSERT_TRUE(TinhTonVatTu(testsupport::sharedWriteContext(), rs));
        ASSERT_TRUE(LapTongHopVatTu(testsupport::sharedWriteContext(), QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), QString()));
    }

    // One asset with its ledger rows (values in shown units).
    struct LedgerRow {
        const char* date;
        const char* year;
        const char* kind; // "" or "haomonnam"
        // Filled by position, so the order matters. The first five are what the row itself moves;
        // the last three are the state after it. For A1's row of 2015, wear is 2.400.000 and
        // wearTotal 4.800.000.
        double qtyIn, qtyOut, costIn, costOut, wear, qtyEnd, costEnd, wearTotal;
        const char* number;
        const char* reason;
    };
    // Writes the asset's card, then its ledger rows tied to the card by the id returned. The
    // card's totals and the rows' closing figures are both given by the caller and are not checked
    // against each other, so they must be kept in step by hand.
    qint64 asset(const char* code, const char* name, const char* kind, const char* kindName, const char* in,
                 const char* out, double qty, double cost, double wearTotal, const char* section,
                 const QList<LedgerRow>& rows)
    {
        const auto k = [](double v) { return v * 1000; };
        // The remaining value is worked out here: for A1, 12.000.000 - 4.800.000 = 7.200.000,
        // stored times 1000. The quantity's text form is written unscaled, and the date brought in
        // serves as both voucher date and entry date.
        QVariantMap a{{"SohieuTS", QString::fromUtf8(code)}, {"TenTS", QString::fromUtf8(name)},
                      {"MaloaiTS", QString::fromUtf8(kind)}, {"TenloaiTS", QString::fromUtf8(kindName)},
                      {"Tenphongban", QStringLiteral("Văn phòng")}, {"Bophan", QString::fromUtf8(section)},
                      {"Donvitinh", QStringLiteral("Cái")}, {"soluong", k(qty)}, {"Strsoluong", QString::number(qty)},
                      {"Nguyengia", k(cost)}, {"Sotienhaomonluyke", k(wearTotal)}, {"Giatriconlai", k(cost - wearTotal)},
                      {"Sohieucttang", QStringLiteral("T-") + QString::fromUtf8(code)}, {"Ngaycttang", QString::fromUtf8(in)},
                      {"Ngaycttangchuan", NgayChuan(QString::fromUtf8(in))}, {"Ngaynhap", QString::fromUtf8(in)},
                      {"Ngaynhapchuan", NgayChuan(QString::fromUtf8(in))}};
        // An empty text means the asset is still held, and its disposal columns are left out of
        // the insert. The pointer is read at once, so pass "" and not null.
        if (*out)
            a.insert({{"sohieuctgiam", QStringLiteral("G-") + QString::fromUtf8(code)}, {"ngayctgiam", QString::fromUtf8(out)},
                      {"ngayctgiamchuan", NgayChuan(QString::fromUtf8(out))}, {"lydogiam", QStringLiteral("Thanh lý")}});
        const qint64 id = insert(db::schema::Assets, QStringLiteral("TSCD"), a);
        // Each row's remaining value is its closing cost less its accumulated wear, so a purchase
        // row with no wear yet shows the full cost.
        for (const LedgerRow& r : rows)
            insert(db::schema::Assets, QStringLiteral("chitietNGHM"),
                   {{"IDTSCD", id}, {"Ngayct", QString::fromUtf8(r.date)}, {"ngayctchuan", NgayChuan(QString::fromUtf8(r.date))},
                    {"nam", QString::fromUtf8(r.year)}, {"LoaichitietNGHM", QString::fromUtf8(r.kind)},
                    {"Sohieuct", QString::fromUtf8(r.number)}, {"lydotanggiam", QString::fromUtf8(r.reason)},
                    {"soluongtang", k(r.qtyIn)}, {"soluonggiam", k(r.qtyOut)}, {"nguyengiatang", k(r.costIn)},
                    {"nguyengiagiam", k(r.costOut)}, {"sohaomontang", k(r.wear)}, {"soluongcuoinam", k(r.qtyEnd)},
                    {"strsoluongcuoinam", QString::number(r.qtyEnd)}, {"nguyengiacuoinam", k(r.costEnd)},
                    {"sohaomonluyke", k(r.wearTotal)}, {"giatriconlai", k(r.costEnd - r.wearTotal)}});
        return id;
    }

    // A1 (211, section set, in 15/03/2014, 12.000.000, 2.400.000 wear in 2014
    // and 2015), A2 (211, in 10/01/2015, out 20/03/2015), A3 (tool, 2014),
    // A4 (211, in 05/01/2016).
    void assets()
    {
        // The card's wear of 4.800.000 is the sum of the two yearly rows and equals the
        // accumulated figure of the last one.
        asset("A1", "Máy tính", "211", "Máy móc thiết bị", "15/03/2014", "", 1, 12000000, 4800000, "Tổ máy",
              {{"15/03/2014", "2014", "", 1, 0, 12000000, 0, 0, 1, 12000000, 0, "T-A1", "Mua mới"},
               {"31/12/2014", "2014", "haomonnam", 0, 0, 0, 0, 2400000, 1, 12000000, 2400000, "HM14", ""},
               {"31/12/2015", "2015", "haomonnam", 0, 0, 0, 0, 2400000, 1, 12000000, 4800000, "HM15", ""}});
        // Comes and goes within 2015, with no yearly wear row. The disposal row closes at quantity
        // 0 and cost 0, while the card has quantity 0 but keeps the cost of 6.000.000.
        asset("A2", "Máy in", "211", "Máy móc thiết bị", "10/01/2015", "20/03/2015", 0, 6000000, 0, "",
              {{"10/01/2015", "2015", "", 1, 0, 6000000, 0, 0, 1, 6000000, 0, "T-A2", "Mua mới"},
               {"20/03/2015", "2015", "", 0, 1, 0, 6000000, 0, 0, 0, 0, "G-A2", "Thanh lý"}});
        // The cost is stored as given, not multiplied by the quantity: 3.000.000 stands for the
        // two pieces together.
        asset("A3", "Bàn làm việc", "711", "Dụng cụ lâu bền", "20/05/2014", "", 2, 3000000, 0, "",
              {{"20/05/2014", "2014", "", 2, 0, 3000000, 0, 0, 2, 3000000, 0, "T-A3", "Mua mới"}});
        asset("A4", "Điều hoà", "211", "Máy móc thiết bị", "05/01/2016", "", 1, 9000000, 0, "",
              {{"05/01/2016", "2016", "", 1, 0, 9000000, 0, 0, 1, 9000000, 0, "T-A4", "Mua mới"}});
    }

    // A grassroots year: item 26 brought in, income 23 (one reduction), 44,
    // expenditure 31 and 30.
    void grassrootsYear()
    {
        // Both flags sit in the shared G() state, so they hold from here on, for the vouchers
        // below and for a window opened afterwards.
        G().gCoDungTaiKhoan = false;
        G().gLaCongDoanCoSo = true;
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "4611"}, {"Sodudaunamvndco", 4000000 * 1000.0}, {"Loaitien", kDong}, {"MucNSCD", "26"},
                {"TieumucNSCD", "00"}});
        // The reduction mark goes into idNSCD and is 0 unless given; PC2 is the one line that sets
        // it. The sub-item is fixed at 01, unlike the opening's 00.
        const auto line = [](const char* no, const char* co, double amount, const char* text, const char* item,
                             int reduction = 0) {
            return Line{QString::fromUtf8(no), QString::fromUtf8(co), amount, QString::fromUtf8(text),
                        {{"MucNSCD", QString::fromUtf8(item)}, {"TieumucNSCD", "01"}, {"idNSCD", reduction}}};
        };
        voucher(QStringLiteral("10/01/2015"), QStringLiteral("PT1"), {line("1111", "4611", 1000000, "Thu đoàn phí", "23")});
        voucher(QStringLiteral("15/03/2015"), QStringLiteral("PC1"), {line("6612", "1111", 600000, "Chi thăm hỏi", "31")});
        // Takes back part of PT1's income: the accounts are reversed and the item is the same 23,
        // which nets to 1.000.000 - 200.000 = 800.000. With 300.000 on item 44 and 750.000 spent,
        // the year adds 350.000. PT1 and PC1 fall in the first quarter, the other three in the
        // second.
        voucher(QStringLiteral("10/04/2015"), QStringLiteral("PC2"),
                {line("4611", "1111", 200000, "Giảm thu đoàn phí", "23", 1)});
        voucher(QStringLiteral("20/04/2015"), QStringLiteral("PT2"), {line("1111", "4611", 300000, "Thu khác", "44")});
        voucher(QStringLiteral("25/04/2015"), QStringLiteral("PC3"), {line("6612", "1111", 150000, "Chi phụ cấp", "30")});
    }

    // Prints the chosen book and gives each preview's page lines.
    QList<QStringList> run()
    {
        // The book and the period must already be set in the window, since only the print button
        // is pressed here. Unlike printFor(), which keeps the pages apart, this joins each
        // runner's pages into one list of lines.
        activate();
        click(win->controls().cmdin);
        QList<QStringList> out;
        for (const auto& r : win->lastRunners())
            out << lines(r->renderText());
        return out;
    }
    // Gives the layouts used by the last print, without folder or extension, in the same order as
    // the lists from run().
    QStringList files() const
    {
        QStringList out;
        for (const auto& r : win->lastRunners())
            out << QFileInfo(r->reportFileName()).completeBaseName();
        return out;
    }
    // The runner is counted from 0 in that same order and must be one the last print made, so
    // print before asking.
    QString formula(int runner, const char* name) const
    {
        return win->lastRunners().at(runner)->formulaValue(QString::fromUtf8(name));
    }
};

} // namespace bookstest
