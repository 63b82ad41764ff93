// Asset and stock postings of voucher lines, through the save, an edit and a
// delete.
#include "vouchers/voucherwriter_fixture.h"
#include "core/stock.h"
#include "core/writeresult.h"

#include <sqlite3.h>
#include <functional>
#include "support/seed.h"

using namespace vouchers;
using vouchertest::line;
using vouchertest::makeVoucher;

namespace {

// An increase line whose asset kind was just picked.
Row increase(const QString& kind, const QString& qty, const QString& amount)
{
    // masovtts holds just the kind here; the save replaces it with a full code such as 1-0001.
    // IDloaitien goes in as 6666 and comes back as 0 on the stored line, as the first test checks.
    // tylehaomon is in thousandths, so 10000 shows as 10, while amount and quantity are texts in
    // the user's number style.
    return line("2113", "4661", amount, QStringLiteral("Mua máy tính"),
                {{"LoaibuttoanTS", "Ghi tăng TS"}, {"masovtts", kind}, {"tenvtts", "Máy tính"}, {"IDloaitien", 6666},
                 {"StrSoluong", qty}, {"tenloaivtts", "Máy móc"}, {"donvitinh", "Cái"}, {"tenphongbanno", "Văn phòng"},
                 {"tylehaomon", 10000}});
}

// The debit side's counterparty names the store received into, the credit
// side's the store issued from.
Row stockLine(const char* no, const char* co, const char* qty, const char* price, const char* amount,
              const char* intoStore = "Kho văn phòng")
{
    // Both stores are filled in whatever the accounts are; the side that has the stock account
    // decides which of them counts. The credit store is fixed, so a transfer between stores passes
    // another intoStore.
    return line(QLatin1String(no), QLatin1String(co), QLatin1String(amount), QStringLiteral("Vật tư"),
                {{"tenvtts", "Giấy A4"}, {"masovtts", "VT01"}, {"donvitinh", "Ram"}, {"StrSoluong", qty}, {"StrDongia", price},
                 {"tendoituongno", QString::fromUtf8(intoStore)}, {"tendoituongco", "Kho văn phòng"}});
}

} // namespace

// Fixture for saving vouchers at a fixed time and with a prepared answer. The time matters because
// link numbers are built from its minutes and seconds. questions collects what a save asked, and
// answer is the reply it gets.
class VoucherPostingsTest : public vouchertest::Fixture {
protected:
    SaveOptions at(int h, int m, int sec)
    {
        SaveOptions o;
        o.clock = [=] { return QTime(h, m, sec); };
        o.ask = [this](const QString& q) {
            questions << q;
            return answer;
        };
        return o;
    }
    // Puts an asset in place without a voucher. Kind 1 and number 5 give the code 1-0005 and
    // IDCTtang 900005, the two values the lines below quote to name it. The return value is the
    // row's own ID, a different number, which the movements refer to.
    qint64 assetWith(const QString& kind, int sots)
    {
        return insert(db::schema::Assets, QStringLiteral("TSCD"),
                      {{QStringLiteral("MaloaiTS"), kind}, {QStringLiteral("SoTS"), sots},
                       {QStringLiteral("SohieuTS"), kind + QStringLiteral("-%1").arg(sots, 4, 10, QChar(u'0'))},
                       {QStringLiteral("IDCTtang"), 900000 + sots}});
    }
    QStringList questions;
    bool answer = true;
};

TEST_F(VoucherPostingsTest, IncreaseLineMakesTheAssetAndItsMovement)
{
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 7"), QStringLiteral("05/03/2015"),
                                      {line("6612", "1111", "100", "Chi"), increase("1", "3", "30.000.000")}),
                              at(10, 42, 17));
    ASSERT_TRUE(r.ok);
    const QString id = QString::number(r.id);
    const qint64 link = (id.right(3) + QStringLiteral("2") + QStringLiteral("4217")).toLongLong();
    const db::Recordset a = s.query("SELECT SohieuTS, SoTS, IDCTtang, MaloaiTS, TenTS, Sohieucttang, ngaycttangchuan,"
                                    " ngaynhapchuan, IDchitietcttang, Tenphongban, StrTylehaomon, ID FROM assets.TSCD");
    ASSERT_EQ(a.recordCount(), 1);
    EXPECT_EQ(a.valueAt(0, 0).toString(), QStringLiteral("1-0001"));
    EXPECT_EQ(a.valueAt(0, 1).toInt(), 1);
    EXPECT_EQ(a.valueAt(0, 2).toLongLong(), link);
    EXPECT_EQ(a.valueAt(0, 5).toString(), QStringLiteral("PC 7"));
    EXPECT_EQ(a.valueAt(0, 6).toString(), QStringLiteral("20150305"));
    EXPECT_EQ(a.valueAt(0, 8).toInt(), 2);
    EXPECT_EQ(a.valueAt(0, 9).toString(), QStringLiteral("Văn phòng"));
    EXPECT_EQ(a.valueAt(0, 10).toString(), QStringLiteral("10"));
    const db::Recordset l = s.query("SELECT masovtts, IDTSCD, linkCTTS, IDloaitien, soluong FROM finance.chitietct"
                                    " WHERE chitietctid = 2");
    // The stored line now has the asset's full code instead of the kind, and its IDTSCD is the
    // link number. linkCTTS keeps the voucher id whole, with line number and time after the dash.
    EXPECT_EQ(l.valueAt(0, 0).toString(), QStringLiteral("1-0001"));
    EXPECT_EQ(l.valueAt(0, 1).toLongLong(), link);
    EXPECT_EQ(l.valueAt(0, 2).toString(), id + QStringLiteral("-24217"));
    EXPECT_EQ(l.valueAt(0, 3).toInt(), 0);
    EXPECT_EQ(l.valueAt(0, 4).toDouble(), 3000.0);
    const db::Recordset m = s.query("SELECT IDTSCD, idct, soluongtang, strsoluongtang, dongiatang, strdongiatang, linkCTTS,"
                                    " LoaichitietNGHM, nam, sohieuct FROM assets.ChitietNGHM");
    ASSERT_EQ(m.recordCount(), 1);
    // IDTSCD means two things: in the movement it is the asset row's ID, in the voucher line the
    // link number that TSCD keeps in IDCTtang. The movement has that link number in idct.
    EXPECT_EQ(m.valueAt(0, 0).toLongLong(), a.valueAt(0, 11).toLongLong());
    EXPECT_EQ(m.valueAt(0, 1).toLongLong(), link);
    EXPECT_EQ(m.valueAt(0, 2).toDouble(), 3000.0);
    EXPECT_EQ(m.valueAt(0, 3).toString(), QStringLiteral("3"));
    // The unit price is worked out from the amount: 30.000.000 / 3 = 10.000.000, in thousandths
    // 10000000000.
    EXPECT_EQ(m.valueAt(0, 4).toDouble(), 10000000000.0);
    EXPECT_EQ(m.valueAt(0, 5).toString(), QStringLiteral("10.000.000"));
    EXPECT_EQ(m.valueAt(0, 6).toString(), id + QStringLiteral("-24217"));
    EXPECT_EQ(m.valueAt(0, 7).toString(), QStringLiteral("Ghi tăng TS"));
    EXPECT_EQ(m.valueAt(0, 8).toString(), QStringLiteral("2015"));
    // The recomputation gave the asset its cost.
    EXPECT_EQ(one("SELECT Nguyengia FROM assets.TSCD").toDouble(), 30000000000.0);
    EXPECT_TRUE(questions.isEmpty());

    // Saved again unchanged: the same asset and movement row, rewritten.
    Voucher v = makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 7"), QStringLiteral("05/03/2015"), r.lines);
    v.header.set("id", r.id);
    SaveOptions o = at(11, 0, 0);
    o.edit = true;
    save(v, o);
    EXPECT_EQ(count("assets.TSCD"), 1);
    EXPECT_EQ(count("assets.ChitietNGHM"), 1);
    EXPECT_EQ(one("SELECT soluongtang FROM assets.ChitietNGHM").toDouble(), 3000.0);
}

TEST_F(VoucherPostingsTest, AssetCodesFollowTheKindsHighestNumber)
{
    // The highest number is found by value, and four digits are a minimum width: 9999 is followed
    // by 10000. The two lines of kind 4 show that the second takes account of the asset the first
    // has just made in the same save.
    assetWith(QStringLiteral("2"), 12);
    assetWith(QStringLiteral("3"), 9999);
    // Two increases of one new kind in one voucher: 0001 then 0002.
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 1"), QStringLiteral("05/03/2015"),
                                      {increase("2", "1", "1.000"), increase("3", "1", "1.000"), increase("4", "1", "1.000"),
                                       increase("4", "", "2.000")}),
                              at(10, 42, 17));
    QStringList codes;
    for (const Row& l : r.lines)
        codes << l.text("masovtts");
    EXPECT_EQ(codes, QStringList({"2-0013", "3-10000", "4-0001", "4-0002"}));
    EXPECT_EQ(one("SELECT SoTS FROM assets.TSCD WHERE SohieuTS = '3-10000'").toInt(), 10000);
    // No quantity: one unit.
    EXPECT_EQ(r.lines[3].number("soluong"), 1000.0);
    EXPECT_EQ(r.lines[3].text("strsoluong"), QStringLiteral("1"));
    // Link numbers made in one second stay apart.
    QSet<qint64> links;
    for (const Row& l : r.lines)
        links.insert(qint64(l.number("IDTSCD")));
    // The four lines share voucher id and time, so it is the line number inside the link that
    // keeps them apart.
    EXPECT_EQ(links.size(), 4);
}

TEST_F(VoucherPostingsTest, LinkNumberTakenByAnotherAssetGoesToTheNextFree)
{
    const SaveResult first = save(makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 1"), QStringLiteral("05/03/2015"),
                                          {increase("1", "1", "1.000")}),
                                  at(10, 42, 17));
    const qint64 taken = qint64(first.lines[0].number("IDTSCD"));
    // The next voucher ends in the same three digits, its line has the same
    // number, and it is saved in the same second.
    insert(db::schema::Finance, QStringLiteral("chungtu"), {{QStringLiteral("id"), first.id + 999}});
    const SaveResult second = save(makeVoucher(QStringLiteral("Phiếu chi"), QStringLiteral("PC 2"), QStringLiteral("05/03/2015"),
                                           {increase("1", "1", "1.000")}),
                                   at(10, 42, 17));
    ASSERT_EQ(second.id % 1000, first.id % 1000);
    EXPECT_EQ(qint64(second.lines[0].number("IDTSCD")), taken + 1);
    EXPECT_EQ(count("assets.TSCD"), 2);
}

TEST_F(VoucherPostingsTest, CostAndWearOnOneRowSumInEitherOrder)
{
    // Both lines name one asset and must end up in one movement row. Each order starts from empty
    // asset tables, the movements being cleared before the assets they point to.
    for (bool costFirst : {true, false}) {
        testsupport::seed(s, "DELETE FROM assets.ChitietNGHM");
        testsupport::seed(s, "DELETE FROM assets.TSCD");
        const qint64 asset = assetWith(QStringLiteral("1"), 5);
        const Row cost = line("4661", "2113", "40.000.000", QStringLiteral("Giảm nguyên giá"),
                              {{"LoaibuttoanTS", "ĐC giảm nguyên giá"}, {"masovtts", "1-0005"}, {"tenvtts", "Xe"},
                               {"IDTSCD", 900005}});
        const Row wear = line("214", "2113", "60.000.000", QStringLiteral("Giảm hao mòn"),
                              {{"LoaibuttoanTS", "Ghi giảm hao mòn"}, {"masovtts", "1-0005"}, {"tenvtts", "Xe"},
                               {"IDTSCD", 900005}});
        const QString code = costFirst ? QStringLiteral("PK 1") : QStringLiteral("PK 2");
        const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu kế toán"), code, QStringLiteral("05/03/2015"),
                                          costFirst ? QList<Row>{cost, wear} : QList<Row>{wear, cost}),
                                  at(9, 0, 0));
        const db::Recordset m = s.query("SELECT nguyengiagiam, sohaomongiam, LoaichitietNGHM, lydotanggiam, IDTSCD"
                                        " FROM assets.ChitietNGHM");
        ASSERT_EQ(m.recordCount(), 1) << costFirst;
        // The wear line counts in both sums: 40.000.000 + 60.000.000 = 100.000.000 off the cost,
        // and 60.000.000 off the wear.
        EXPECT_EQ(m.valueAt(0, 0).toDouble(), 100000000000.0) << costFirst;
        EXPECT_EQ(m.valueAt(0, 1).toDouble(), 60000000000.0) << costFirst;
        // The row takes its kind from the cost line in either order. The reasons are joined in the
        // order of the lines, so that text is compared just for the round with the cost first.
        EXPECT_EQ(m.valueAt(0, 2).toString(), QStringLiteral("ĐC giảm nguyên giá"));
        EXPECT_EQ(m.valueAt(0, 4).toLongLong(), asset);
        EXPECT_EQ(r.lines[0].text("linkCTTS"), r.lines[1].text("linkCTTS"));
        if (costFirst) {
            EXPECT_EQ(m.valueAt(0, 3).toString(), QStringLiteral("Giảm nguyên giá + Giảm hao mòn"));
        }
        // Saved again: the row's cost change is not counted twice.
        Voucher v = makeVoucher(QStringLiteral("Phiếu kế toán"), code, QStringLiteral("05/03/2015"), r.lines);
        v.header.set("id", r.id);
        SaveOptions o = at(9, 5, 0);
        o.edit = true;
        save(v, o);
        EXPECT_EQ(one("SELECT nguyengiagiam FROM assets.ChitietNGHM").toDouble(), 100000000000.0) << costFirst;
        testsupport::seed(s, "DELETE FROM finance.chitietct");
        testsupport::seed(s, "DELETE FROM finance.chungtu");
    }
}

TEST_F(VoucherPostingsTest, AssetNotFoundAsksAndNoSkipsTheMovement)
{
    // Neither the code 1-0099 nor the number 42 belongs to an asset here, so the save has to ask.
    // With the answer no, the voucher line is still stored and the movement alone is left out.
    answer = false;
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 1"), QStringLiteral("05/03/2015"),
                                      {line("214", "2113", "1.000", QStringLiteral("Giảm"),
                                            {{"LoaibuttoanTS", "ĐC giảm nguyên giá"}, {"masovtts", "1-0099"}, {"IDTSCD", 42}})}),
                              at(9, 0, 0));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Không tìm thấy tài sản liên quan tới bút toán này! Có muốn tự chọn")));
    EXPECT_EQ(count("assets.ChitietNGHM"), 0);
    EXPECT_EQ(count("finance.chitietct", "idct = ?", {r.id}), 1);
}

TEST_F(VoucherPostingsTest, EditRemovingAnAssetLineDropsItsMovementAndRecomputes)
{
    const qint64 asset = assetWith(QStringLiteral("1"), 5);
    const Row dec = line("4661", "2113", "40.000.000", QStringLiteral("Giảm"),
                         {{"LoaibuttoanTS", "ĐC giảm nguyên giá"}, {"masovtts", "1-0005"}, {"tenvtts", "Xe"}, {"IDTSCD", 900005}});
    const Row inc = line("2113", "4661", "100.000.000", QStringLiteral("Tăng"),
                         {{"LoaibuttoanTS", "ĐC tăng nguyên giá"}, {"masovtts", "1-0005"}, {"tenvtts", "Xe"}, {"IDTSCD", 900005}});
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 1"), QStringLiteral("05/03/2015"), {inc}),
                              at(9, 0, 0));
    const SaveResult r2 = save(makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 2"), QStringLiteral("06/03/2015"), {dec}),
                               at(9, 0, 1));
    EXPECT_EQ(one("SELECT Nguyengia FROM assets.TSCD WHERE ID = ?", {asset}).toDouble(), 60000000000.0);
    // The same voucher with its asset line swapped for an ordinary one. The new lines no longer
    // name the asset, so the edit must learn from the stored ones which asset to recompute. The
    // movement of PK 1 stays, and the cost goes from 60.000.000 back to 100.000.000.
    Voucher v = makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 2"), QStringLiteral("06/03/2015"),
                        {line("6612", "1111", "5", "Khác")});
    v.header.set("id", r2.id);
    SaveOptions o = at(9, 1, 0);
    o.edit = true;
    save(v, o);
    EXPECT_EQ(count("assets.ChitietNGHM", "IDTSCD = ?", {asset}), 1);
    EXPECT_EQ(one("SELECT Nguyengia FROM assets.TSCD WHERE ID = ?", {asset}).toDouble(), 100000000000.0);
    (void)r;
}

TEST_F(VoucherPostingsTest, StockRowsFromStockLines)
{
    // Three lines give three rows, but not one each: the first makes a receipt, the second a
    // receipt and an issue, and the third none, as it has no price.
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu nhập kho"), QStringLiteral("PN 1"), QStringLiteral("05/03/2015"),
                                      {stockLine("1521", "1111", "5", "20.000", "100.000"),
                                       stockLine("1531", "1521", "2", "20.000", "40.000", "Kho hội trường"),
                                       stockLine("1521", "1111", "5", "", "100.000")}));
    const db::Recordset v = s.query("SELECT matk, soluongnhap, soluongxuat, tenkho, IDchitietct, loaict, sohieuct, ngaynhapchuan"
                                    " FROM finance.vattuHH WHERE idct = ? ORDER BY id", {r.id});
    ASSERT_EQ(v.recordCount(), 3);
    // Stock rows keep the first three digits of the account, so 1521 and 1531 post as 152 and 153.
    EXPECT_EQ(v.valueAt(0, 0).toString(), QStringLiteral("152"));
    EXPECT_EQ(v.valueAt(0, 1).toDouble(), 5000.0);
    EXPECT_EQ(v.valueAt(0, 3).toString(), QStringLiteral("Kho văn phòng"));
    EXPECT_EQ(v.valueAt(0, 5).toString(), QStringLiteral("Phiếu nhập kho"));
    EXPECT_EQ(v.valueAt(0, 7).toString(), QStringLiteral("20150305"));
    // 153/152: a receipt into the debit store and an issue out of the credit store.
    EXPECT_EQ(v.valueAt(1, 0).toString(), QStringLiteral("153"));
    EXPECT_EQ(v.valueAt(2, 0).toString(), QStringLiteral("152"));
    EXPECT_EQ(v.valueAt(2, 2).toDouble(), 2000.0);
    EXPECT_EQ(v.valueAt(1, 3).toString(), QStringLiteral("Kho hội trường"));
    EXPECT_EQ(v.valueAt(2, 3).toString(), QStringLiteral("Kho văn phòng"));
    EXPECT_EQ(v.valueAt(1, 4).toInt(), 2);
    EXPECT_EQ(v.valueAt(2, 4).toInt(), 2);
    // Running stock and the year's summary know the receipt less the issue.
    EXPECT_EQ(one("SELECT soluongton FROM finance.vattuHH WHERE idct = ? AND soluongxuat > 0", {r.id}).toDouble(), 3000.0);
    EXPECT_EQ(one("SELECT soluongton FROM finance.tonghopvattuHH WHERE matk = '152'").toDouble(), 3000.0);

    // An edit that drops the receipt: the running stock is recomputed.
    Voucher e = makeVoucher(QStringLiteral("Phiếu nhập kho"), QStringLiteral("PN 1"), QStringLiteral("05/03/2015"),
                        {stockLine("1531", "1521", "2", "20.000", "40.000", "Kho hội trường")});
    e.header.set("id", r.id);
    SaveOptions o;
    o.edit = true;
    save(e, o);
    EXPECT_EQ(count("finance.vattuHH", "idct = ?", {r.id}), 2);
    // With the receipt gone the issue of 2 stands alone and the running stock falls to -2: a
    // negative stock is recorded and does not stop the save.
    EXPECT_EQ(one("SELECT soluongton FROM finance.vattuHH WHERE soluongxuat > 0").toDouble(), -2000.0);
    // An edit that drops every stock line leaves no rows.
    e.lines = {line("6612", "1111", "5", "Khác")};
    save(e, o);
    EXPECT_EQ(count("finance.vattuHH"), 0);
    EXPECT_EQ(count("finance.tonghopvattuHH"), 0);
}

TEST_F(VoucherPostingsTest, DeleteTakesWhatTheVoucherPosted)
{
    // Another receipt of the same material before and one after.
    const SaveResult before = save(makeVoucher(QStringLiteral("Phiếu nhập kho"), QStringLiteral("PN 1"), QStringLiteral("01/03/2015"),
                                           {stockLine("1521", "1111", "1", "20.000", "20.000")}));
    // The middle voucher posts to both stock and assets, so deleting it has to undo both. Its
    // increase makes the asset that the rows in SuachuaTSCD and ChuyengiaoTSCD below refer to.
    const SaveResult mid = save(makeVoucher(QStringLiteral("Phiếu nhập kho"), QStringLiteral("PN 2"), QStringLiteral("05/03/2015"),
                                        {stockLine("1521", "1111", "5", "20.000", "100.000"), increase("1", "2", "10.000.000")}),
                                at(10, 0, 0));
    const SaveResult after = save(makeVoucher(QStringLiteral("Phiếu nhập kho"), QStringLiteral("PN 3"), QStringLiteral("09/03/2015"),
                                          {stockLine("1521", "1111", "2", "20.000", "40.000")}));
    const qint64 asset = one("SELECT ID FROM assets.TSCD").toLongLong();
    insert(db::schema::Assets, QStringLiteral("SuachuaTSCD"), {{QStringLiteral("IDTSCD"), asset}});
    insert(db::schema::Assets, QStringLiteral("ChuyengiaoTSCD"), {{QStringLiteral("IDTSCD"), asset}});
    // 1 + 5 + 2 = 8 before the delete. Without the middle voucher's 5 it must be 3, so rows dated
    // after the deleted voucher have to be recomputed too.
    EXPECT_EQ(one("SELECT soluongton FROM finance.vattuHH WHERE idct = ?", {after.id}).toDouble(), 8000.0);
    EXPECT_EQ(deleteQuestion(KtrabuttoanVTTS(s, ctx.finance, QStringLiteral("Phiếu nhập kho"), mid.id)),
              QStringLiteral("Chứng từ này có bút toán liên quan tới tăng giảm TSCĐ và xuất nhập vật tư hàng hoá.\r\n"
                             "Có chắc chắn muốn xoá chứng từ này không ?"));

    const int stamp0 = stampCount();
    EXPECT_EQ(messageOf(deleteVoucher(ctx, mid.id, QStringLiteral("Phiếu nhập kho"))), QString());
    EXPECT_EQ(count("finance.vattuHH", "idct = ?", {mid.id}), 0);
    EXPECT_EQ(one("SELECT soluongton FROM finance.vattuHH WHERE idct = ?", {after.id}).toDouble(), 3000.0);
    EXPECT_EQ(one("SELECT soluongton FROM finance.tonghopvattuHH").toDouble(), 3000.0);
    // Counts cannot be negative, so a sum of 0 means that the four tables are each empty: the
    // asset goes with the voucher that made it and takes its dependent rows along.
    EXPECT_EQ(count("assets.TSCD") + count("assets.ChitietNGHM") + count("assets.SuachuaTSCD") + count("assets.ChuyengiaoTSCD"), 0);
    EXPECT_EQ(count("finance.chungtu"), 2);
    // The whole delete makes one stamp, however many tables it touches.
    EXPECT_EQ(stampCount(), stamp0 + 1);
    (void)before;
}

TEST_F(VoucherPostingsTest, DeletingADecreaseDropsItsMovementAndRecomputes)
{
    // Here the asset was not made by the deleted voucher, so it must stay. The decrease's movement
    // goes, that of PK 1 remains, and the cost rises from 60.000.000 to 100.000.000.
    const qint64 asset = assetWith(QStringLiteral("1"), 5);
    save(makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 1"), QStringLiteral("05/03/2015"),
                 {line("2113", "4661", "100.000.000", QStringLiteral("Tăng"),
                       {{"LoaibuttoanTS", "ĐC tăng nguyên giá"}, {"masovtts", "1-0005"}, {"tenvtts", "Xe"}, {"IDTSCD", 900005}})}),
         at(9, 0, 0));
    const SaveResult dec = save(makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 2"), QStringLiteral("06/03/2015"),
                                        {line("4661", "2113", "40.000.000", QStringLiteral("Giảm"),
                                              {{"LoaibuttoanTS", "ĐC giảm nguyên giá"}, {"masovtts", "1-0005"}, {"tenvtts", "Xe"},
                                               {"IDTSCD", 900005}})}),
                                at(9, 0, 1));
    EXPECT_EQ(one("SELECT Nguyengia FROM assets.TSCD").toDouble(), 60000000000.0);
    EXPECT_EQ(messageOf(deleteVoucher(ctx, dec.id, QStringLiteral("Phiếu kế toán"))), QString());
    EXPECT_EQ(count("assets.ChitietNGHM", "IDTSCD = ?", {asset}), 1);
    EXPECT_EQ(one("SELECT Nguyengia FROM assets.TSCD").toDouble(), 100000000000.0);
}

// The questions of the asset postings are asked before the save locks the
// files: while one is on screen another connection writes the finance file
// at once, and the save that follows still writes everything.
TEST_F(VoucherPostingsTest, AssetQuestionsWaitWithTheFilesUnlocked)
{
    // The path comes from SQLite itself. A database in memory has an empty one, and a second
    // connection could not reach it, hence the check before going on.
    const QString file =
        s.scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = ?"), {ctx.finance.schemaName()}).toString();
    ASSERT_FALSE(file.isEmpty());
    QList<int> otherWrites;
    SaveOptions o = at(9, 0, 0);
    // Takes the place of the answer set up by at. It runs in the middle of the save and captures
    // the test's locals by reference, so it must not be called after the test has returned.
    o.ask = [&](const QString& q) {
        questions << q;
        sqlite3* other = nullptr;
        // Opened for writing but not for creating, so a wrong path fails instead of making a new
        // empty file. The handle is closed below even after a failed open, because SQLite can hand
        // one out in that case too.
        int rc = sqlite3_open_v2(file.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(other, 0); // a lock held by the save would refuse at once
            rc = sqlite3_exec(other, "UPDATE khoa SET solanupdate = coalesce(solanupdate, 0) + 100", nullptr, nullptr, nullptr);
        }
        otherWrites << rc;
        sqlite3_close(other);
        return false;
    };
    const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 1"), QStringLiteral("05/03/2015"),
                                          {line("214", "2113", "1.000", QStringLiteral("Giảm"),
                                                {{"LoaibuttoanTS", "ĐC giảm nguyên giá"}, {"masovtts", "1-0099"}, {"IDTSCD", 42}}),
                                           line("1111", "4611", "2.000", QStringLiteral("Thu"))}),
                              o);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(questions.size(), 1);
    // One question, one write, and it went through at once. Had the save held a write lock, the
    // list would contain SQLITE_BUSY.
    EXPECT_EQ(otherWrites, QList<int>{SQLITE_OK});
    EXPECT_EQ(count("finance.chitietct", "idct = ?", {r.id}), 2);
    EXPECT_EQ(count("assets.ChitietNGHM"), 0);
    // The other write stands beside the save's own stamp.
    EXPECT_GE(s.scalar(QStringLiteral("SELECT solanupdate FROM finance.khoa")).toLongLong(), 100);
}

namespace {

// A stock line of any item: receipt when the debit is a stock account (into
// the debit store), issue when the credit is (out of the credit store).
Row itemLine(const char* no, const char* co, const char* name, const char* code, const char* unit, const char* qty,
             const char* price, const char* amount, const char* store)
{
    // The same store goes into both sides, so the side with the stock account finds it whichever
    // it is.
    return line(QLatin1String(no), QLatin1String(co), QLatin1String(amount), QStringLiteral("Vật tư"),
                {{"tenvtts", QString::fromUtf8(name)}, {"masovtts", QString::fromUtf8(code)},
                 {"donvitinh", QString::fromUtf8(unit)}, {"StrSoluong", QLatin1String(qty)}, {"StrDongia", QLatin1String(price)},
                 {"tendoituongno", QString::fromUtf8(store)}, {"tendoituongco", QString::fromUtf8(store)}});
}

} // namespace

// A save, an edit or a delete builds again only the summary rows of the items
// it moves (now and before), and the summary is then the whole year's, row for
// row; a summary last built for a period is built whole.
TEST_F(VoucherPostingsTest, TheSummaryFollowsTheItemsASaveMoves)
{
    // Turns a table into sorted texts, one for each row, so two tables compare without regard to
    // row order. id is left out because each table numbers its rows by itself. A row present twice
    // still counts twice, since the list keeps duplicates.
    const auto summaryRows = [this](const QString& table) {
        const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList rows;
        for (int i = 0; i < rs.recordCount(); ++i) {
            QStringList v;
            const QStringList names = rs.fieldNames();
            for (int c = 0; c < names.size(); ++c)
                if (names.at(c).compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                    v << names.at(c).toLower() + u'=' + rs.valueAt(i, c).toString();
            rows << v.join(u'|');
        }
        rows.sort();
        return rows;
    };
    // The whole year's summary, built apart in the work file.
    const auto wholeYear = [&] {
        // The yardstick for the steps below, built from scratch in work so that the summary in
        // finance is left alone. EXPECT is used because a gtest ASSERT cannot stand in a lambda
        // that returns a value.
        QString why;
        EXPECT_TRUE(stock::buildOwnSummary(ctx.finance, ctx.work, ctx.year, QStringLiteral("0101"), QStringLiteral("1231"),
                                           QStringLiteral("true"), QString(), &why))
            << why.toStdString();
        return summaryRows(QStringLiteral("work.tonghopvattuHH"));
    };
    // Looks up a summary row by item name and price. Its id tells whether the row was left in
    // place, which comparing the values could not show; an invalid result means that there is no
    // such row.
    const auto idOf = [this](const char* name, const char* price) {
        return one(QStringLiteral("SELECT id FROM finance.tonghopvattuHH WHERE tenvtts = ? AND strdongia = ?"),
                   {QString::fromUtf8(name), QLatin1String(price)});
    };
    const QString receipt = QStringLiteral("Phiếu nhập kho");
    // An item seen in every step but the one it is saved in keeps its row.
    save(makeVoucher(receipt, QStringLiteral("PN 9"), QStringLiteral("02/01/2015"),
                     {itemLine("1521", "1111", "Bút bi", "VT03", "Hộp", "7", "3.000", "21.000", "Kho hội trường")}));
    const QVariant untouched = idOf("Bút bi", "3.000");
    ASSERT_TRUE(untouched.isValid());

    // A label for failure messages and the action to run. The steps build on each other: the first
    // two store voucher ids in a and b, which the later delete and edit use, so the order matters.
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    qint64 a = 0, b = 0;
    const QList<Step> steps = {
        {"a receipt", [&] {
             a = save(makeVoucher(receipt, QStringLiteral("PN 1"), QStringLiteral("01/03/2015"),
                                  {itemLine("1521", "1111", "Giấy A4", "VT01", "Ram", "5", "20.000", "100.000", "Kho văn phòng")}))
                     .id;
         }},
        {"two items, one without a unit", [&] {
             b = save(makeVoucher(receipt, QStringLiteral("PN 2"), QStringLiteral("05/03/2015"),
                                  {itemLine("1521", "1111", "Giấy A4", "VT01", "Ram", "2", "25.000", "50.000", "Kho văn phòng"),
                                   itemLine("1531", "1111", "Mực in", "VT02", "", "3", "10.000", "30.000", "Kho văn phòng")}))
                     .id;
         }},
        {"an issue", [&] {
             save(makeVoucher(receipt, QStringLiteral("PX 1"), QStringLiteral("09/03/2015"),
                              {itemLine("6612", "1521", "Giấy A4", "VT01", "Ram", "1", "20.000", "20.000", "Kho văn phòng")}));
         }},
        {"an edit that moves an item to another price and store", [&] {
             // PN 2 held paper at 25.000 and ink without a unit. Neither is in the new lines, so
             // their summary rows can go only if the save also looks at what the voucher held
             // before.
             Voucher e = makeVoucher(receipt, QStringLiteral("PN 2"), QStringLiteral("05/03/2015"),
                                     {itemLine("1521", "1111", "Giấy A4", "VT01", "Ram", "2", "30.000", "60.000", "Kho hội trường")});
             e.header.set("id", b);
             SaveOptions o;
             o.edit = true;
             save(e, o);
         }},
        {"a delete", [&] { EXPECT_EQ(messageOf(deleteVoucher(ctx, a, receipt)), QString()); }},
        {"an item without a code", [&] {
             save(makeVoucher(receipt, QStringLiteral("PN 3"), QStringLiteral("12/03/2015"),
                              {itemLine("1521", "1111", "Băng rôn", "", "Cái", "4", "5.000", "20.000", "Kho văn phòng")}));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(summaryRows(QStringLiteral("finance.tonghopvattuHH")), wholeYear());
        EXPECT_EQ(idOf("Bút bi", "3.000"), untouched);
    }
    EXPECT_FALSE(idOf("Giấy A4", "25.000").isValid());
    EXPECT_FALSE(idOf("Mực in", "10.000").isValid());

    // The summary of a period in the table: the next save builds the year's.
    ASSERT_TRUE(stock::buildSummary(ctx.finance, ctx.year, QStringLiteral("0101"), QStringLiteral("0301"),
                                    QStringLiteral("true"), QString()));
    // Makes sure that the period's summary really differs, as the vouchers after 1 March are not
    // in it. If the two were equal, the check after the next save would prove nothing.
    ASSERT_NE(summaryRows(QStringLiteral("finance.tonghopvattuHH")), wholeYear());
    save(makeVoucher(receipt, QStringLiteral("PN 4"), QStringLiteral("20/03/2015"),
                     {itemLine("1521", "1111", "Cặp hồ sơ", "VT04", "Cái", "1", "8.000", "8.000", "Kho văn phòng")}));
    EXPECT_EQ(summaryRows(QStringLiteral("finance.tonghopvattuHH")), wholeYear());

    // Items that do not name the summary's whole grouping (no price, no
    // account) cannot say which rows they touch: the summary is built whole.
    testsupport::seed(s, QStringLiteral("DELETE FROM finance.tonghopvattuHH"));
    // Names store, item, code, price text and unit but leaves out matk, so the grouping is
    // incomplete.
    const db::Recordset some = db::Recordset::snapshot(
        s, QStringLiteral("SELECT DISTINCT tenkho, tenvtts, masovtts, strdongia, donvitinh FROM finance.vattuHH"
                          " WHERE tenvtts = 'Bút bi'"));
    ASSERT_EQ(some.recordCount(), 1);
    ASSERT_TRUE(stock::refreshSummary(ctx.finance, ctx.year, {&some}));
    // The table was emptied and a single item handed in, so getting the whole year back shows that
    // the refresh did not stop at that item.
    EXPECT_EQ(summaryRows(QStringLiteral("finance.tonghopvattuHH")), wholeYear());
}
