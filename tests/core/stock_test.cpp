/*
 * Checks the stock summary that LapTongHopVatTu writes to tonghopvattuHH and the running balances
 * that TinhTonVatTu writes into the ledger vattuHH. Tests put opening stock and movements into the
 * finance tables, call one of the two routines, and compare the stored rows as joined text.
 * Quantities and amounts are stored multiplied by 1000, while the Str columns hold the shown text.
 * Messages raised by a routine are looked for in rec.texts, which must stay empty on success and
 * gain one entry on a refusal.
 */
#include "core/stock.h"
#include "support/runcontexts.h"
#include "core/writecontext.h"
#include "computations_fixture.h"
#include "support/seed.h"
#include "support/yearfiles.h"

using computationstest::Fixture;

namespace {

// Adds short helpers for ledger and opening rows to the shared fixture. Code, unit and account are
// the same in the rows they write, so items differ just by store, name and shown price.
class Stock : public Fixture {
protected:
    // A ledger row: item (store, name, shown price), day key, in, out (shown).
    void move(const char* store, const char* name, double price, const char* day, double qtyIn, double valIn,
              double qtyOut, double valOut, const char* text = "Nhập xuất", int voucher = 1, int line = 1)
    {
        // Takes shown figures and multiplies them by 1000 for storage: a price of 50 is stored as
        // 50000 in dongia and as the text 50 in Strdongia. A null day would store no date. Voucher
        // and line matter where several rows fall on one day, since the running balance follows
        // them after the date.
        insert(QStringLiteral("finance"), QStringLiteral("vattuHH"),
               {{QStringLiteral("tenkho"), QString::fromUtf8(store)}, {QStringLiteral("tenvtts"), QString::fromUtf8(name)},
                {QStringLiteral("masovtts"), QStringLiteral("VT")}, {QStringLiteral("dongia"), price * 1000},
                {QStringLiteral("Strdongia"), QString::number(price)}, {QStringLiteral("donvitinh"), QStringLiteral("Cái")},
                {QStringLiteral("matk"), QStringLiteral("152")},
                {QStringLiteral("ngayctchuan"), day ? QVariant(QString::fromUtf8(day)) : QVariant()},
                {QStringLiteral("idct"), voucher}, {QStringLiteral("idchitietct"), line},
                {QStringLiteral("diengiai"), QString::fromUtf8(text)}, {QStringLiteral("soluongnhap"), qtyIn * 1000},
                {QStringLiteral("SotienVNDnhap"), valIn * 1000}, {QStringLiteral("soluongxuat"), qtyOut * 1000},
                {QStringLiteral("SotienVNDxuat"), valOut * 1000}});
    }
    void opening(const char* store, const char* name, double price, double qty, double val, bool alsoInLedger)
    {
        // Opening stock has its own table, vattuHHdaunam.
        insert(QStringLiteral("finance"), QStringLiteral("vattuHHdaunam"),
               {{QStringLiteral("tenkho"), QString::fromUtf8(store)}, {QStringLiteral("tenvtts"), QString::fromUtf8(name)},
                {QStringLiteral("masovtts"), QStringLiteral("VT")}, {QStringLiteral("dongia"), price * 1000},
                {QStringLiteral("Strdongia"), QString::number(price)}, {QStringLiteral("donvitinh"), QStringLiteral("Cái")},
                {QStringLiteral("matk"), QStringLiteral("152")}, {QStringLiteral("soluongton"), qty * 1000},
                {QStringLiteral("sotienvndton"), val * 1000}});
        if (alsoInLedger)
            insert(QStringLiteral("finance"), QStringLiteral("vattuHH"),
                   {{QStringLiteral("tenkho"), QString::fromUtf8(store)}, {QStringLiteral("tenvtts"), QString::fromUtf8(name)},
                    {QStringLiteral("masovtts"), QStringLiteral("VT")}, {QStringLiteral("dongia"), price * 1000},
                    {QStringLiteral("Strdongia"), QString::number(price)}, {QStringLiteral("donvitinh"), QStringLiteral("Cái")},
                    {QStringLiteral("matk"), QStringLiteral("152")}, {QStringLiteral("idct"), 0},
                    {QStringLiteral("idchitietct"), 0}, {QStringLiteral("diengiai"), QStringLiteral("Tồn đầu năm")},
                    {QStringLiteral("soluongton"), qty * 1000}, {QStringLiteral("SotienVNDton"), val * 1000}});
    }
    std::string summary(const QString& cols)
    {
        // Both %1 markers are replaced by the one arg call, so the rows are sorted by the same
        // columns that lead each line. After those come opening quantity, received, issued,
        // closing quantity and closing value; an item with no opening shows an empty field there.
        const db::Recordset rs = s.query(QStringLiteral("SELECT %1, Strsoluongtondauky, sumsoluongnhap/1000,"
                                                        " sumsoluongxuat/1000, Strsoluongton, Strsotienvndton"
                                                        " FROM finance.tonghopvattuHH ORDER BY %1")
                                             .arg(cols));
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList p;
            for (int c = 0; c < rs.fieldCount(); ++c)
                p << rs.valueAt(r, c).toString();
            out << p.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST_F(Stock, SummaryOfAPeriod)
{
    opening("Kho A", "Giấy", 50, 10, 500, true);
    move("Kho A", "Giấy", 50, "20150110", 5, 250, 0, 0);
    move("Kho A", "Giấy", 50, "20150320", 0, 0, 8, 400);
    move("Kho A", "Giấy", 50, "20150325", 0, 0, 0, 0, "Tồn đầu năm"); // an opening mark keeps out of the period
    move("Kho A", "Giấy", 60, "20150321", 2, 120, 0, 0);               // the same paper at another price
    move("Kho B", "Giấy", 50, "20150322", 1, 50, 1, 50);               // in and out: nothing left, dropped
    struct Case {
        const char* from;
        const char* to;
        const char* grouping;
        const char* cols;
        const char* expected;
    };
    // For March, the opening 15 is 10 from the start of the year plus 5 received in January; 8
    // issued leaves 7, worth 500 + 250 - 400 = 350. With "0000" as the end, just the stock
    // standing at the start date is listed, so the paper bought on 21 March is missing. Grouped by
    // name, the prices and stores add up: 10 + 8 - 9 = 9, worth 470, and the in and out of Kho B
    // count in the totals although its own row was dropped.
    const Case cases[] = {
        {"0301", "0331", "", "tenkho, dongia",
         "Kho A|50000|15|0|8|7|350\nKho A|60000||2|0|2|120"},
        {"0301", "0000", "", "tenkho, dongia", "Kho A|50000|15|0|0|15|750"},
        {"0101", "1231", "tenvtts", "tenvtts", "Giấy|10|8|9|9|470"},
    };
    // The summary is built anew by each call, so one set of ledger rows serves all the cases. The
    // bounds are month and day without a year.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + std::string("-") + c.to + " " + c.grouping);
        ASSERT_TRUE(LapTongHopVatTu(testsupport::sharedWriteContext(), QLatin1String(c.from), QLatin1String(c.to), QStringLiteral("true"),
                                    QLatin1String(c.grouping)));
        EXPECT_EQ(summary(QLatin1String(c.cols)), c.expected);
    }
    // Only the items of one stock account.
    ASSERT_TRUE(LapTongHopVatTu(testsupport::sharedWriteContext(), QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral(" matk like '153*' "), {}));
    // The items all belong to account 152, so nothing matches 153. An empty result still counts as
    // success, and the rows of the previous summary are gone.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.tonghopvattuHH")).toInt(), 0);
    EXPECT_TRUE(rec.texts.isEmpty());
}

// Conditions and groupings go into stored queries: anything but the known
// forms is refused with a message, and the last summary stays.
TEST_F(Stock, UnknownConditionOrColumnIsRefused)
{
    // The opening is put in vattuHHdaunam and not in the ledger. It is enough to give one summary
    // row, the one that must survive the refused calls below.
    opening("Kho A", "Giấy", 50, 10, 500, false);
    ASSERT_TRUE(LapTongHopVatTu(testsupport::sharedWriteContext(), QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("True"), {}));
    // std::pair deduces const char* from the literals whatever their length, which gives the three
    // entries one type. The second condition resembles the accepted "matk like" form but has more
    // after the pattern; the third grouping begins with a known column, so a check of the first
    // name alone would not do.
    for (const auto& [cond, grouping] : {std::pair{"1=1; drop table vattuHH", ""},
                                         std::pair{" matk like '15'' or 1=1 or ''*' ", ""},
                                         std::pair{"true", "tenkho, (select 1)"}}) {
        SCOPED_TRACE(cond);
        // Cleared for each round, so that a count of 1 means this call gave exactly one message.
        rec.texts.clear();
        EXPECT_FALSE(LapTongHopVatTu(testsupport::sharedWriteContext(), QStringLiteral("0101"), QStringLiteral("1231"), QLatin1String(cond),
                                     QLatin1String(grouping)));
        EXPECT_EQ(rec.texts.size(), 1);
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.tonghopvattuHH")).toInt(), 1);
    }
}

// The running balance starts from the opening rows and follows date, voucher
// and line; rows of the same shown price form one balance.
TEST_F(Stock, RunningBalanceOfEachItem)
{
    opening("Kho A", "Giấy", 50, 10, 500, true);
    opening("Kho A", "Giấy", 50, 2, 100, true);
    // Stored out of date order on purpose for the result: the January receipt is written after the
    // March issue, yet must be counted before it.
    move("Kho A", "Giấy", 50, "20150320", 0, 0, 8, 400, "Xuất", 2, 1);
    move("Kho A", "Giấy", 50, "20150110", 5, 250, 0, 0, "Nhập", 1, 1);
    move("Kho A", "Giấy", 50, "20150320", 1, 50, 0, 0, "Nhập", 2, 2);
    // The apostrophe in the name has to get through the lookup of the item's rows unharmed.
    move("Kho A", "O'Giấy", 60, "20150321", 2, 120, 0, 0, "Nhập", 3, 1);
    // The routine works through the items named in this record set, each given by store, name,
    // code, shown price and unit.
    db::Recordset items = s.query(QStringLiteral("SELECT DISTINCT tenkho, tenvtts, masovtts, strdongia, donvitinh"
                                                 " FROM finance.vattuHH"));
    ASSERT_TRUE(TinhTonVatTu(testsupport::sharedWriteContext(), items));
    const db::Recordset rs = s.query(QStringLiteral("SELECT diengiai, Strsoluongton, StrsotienVNDton FROM finance.vattuHH"
                                                    " WHERE diengiai <> 'Tồn đầu năm' ORDER BY tenvtts, ngayctchuan, idct,"
                                                    " idchitietct"));
    QStringList got;
    for (int r = 0; r < rs.recordCount(); ++r)
        got << rs.valueAt(r, 0).toString() + u'|' + rs.valueAt(r, 1).toString() + u'|' + rs.valueAt(r, 2).toString();
    // The two openings make 12, worth 600. Then 12 + 5 = 17, 17 - 8 = 9 and 9 + 1 = 10, with
    // values 850, 450 and 500. The item at price 60 has no opening and starts from zero, giving 2
    // and 120.
    EXPECT_EQ(got.join(u'\n').toStdString(), "Nhập|17|850\nXuất|9|450\nNhập|10|500\nNhập|2|120");
}

// A move within one warehouse is one voucher line with two ledger rows: the
// receipt comes before the issue in the running balance, whatever index the
// engine walks the item by (one holds the received quantity, which an issue
// row leaves empty and would so put first).
TEST_F(Stock, AMoveWithinOneWarehouseTakesInBeforeItGivesOut)
{
    opening("Kho A", "Giấy", 50, 10, 500, true);
    move("Kho A", "Giấy", 50, "20150110", 5, 250, 0, 0, "Nhập", 1, 1);
    // The two rows share date, voucher and line, so none of these can tell the receipt from the
    // issue.
    move("Kho A", "Giấy", 50, "20150210", 4, 200, 0, 0, "Chuyển trong kho", 2, 1);
    move("Kho A", "Giấy", 50, "20150210", 0, 0, 4, 200, "Chuyển trong kho", 2, 1);
    move("Kho A", "Giấy", 50, "20150310", 0, 0, 3, 150, "Xuất", 3, 1);
    db::Recordset items = s.query(QStringLiteral("SELECT DISTINCT tenkho, tenvtts, masovtts, strdongia, donvitinh"
                                                 " FROM finance.vattuHH"));
    ASSERT_TRUE(TinhTonVatTu(testsupport::sharedWriteContext(), items));
    // Read in the order of insertion, because sorting by date, voucher and line would leave the
    // order of the two transfer rows open. The second column shows whichever quantity the row
    // moved, received or issued. The balance must rise from 15 to 19 before it returns to 15; with
    // the issue taken first it would dip to 11.
    const QStringList got = testsupport::joinedRows(s.query(QStringLiteral(
        "SELECT diengiai, CAST(coalesce(nullif(soluongnhap, 0), soluongxuat) / 1000 AS INTEGER), Strsoluongton,"
        " StrsotienVNDton FROM finance.vattuHH WHERE diengiai <> 'Tồn đầu năm' ORDER BY rowid")));
    EXPECT_EQ(got.join(u'\n').toStdString(),
              "Nhập|5|15|750\nChuyển trong kho|4|19|950\nChuyển trong kho|4|15|750\nXuất|3|12|600");
}

} // namespace

// A receipt line left without a warehouse stores none; an issue picked from
// the summary stores the empty text. They are one item: one summary row, one
// running stock. The same for a code typed on neither line.
TEST_F(Stock, AnItemStoredWithoutAndWithAnEmptyTextIsOneItem)
{
    // Writes a ledger row whose store and code may be missing, which move cannot do as it turns
    // both into text. The price is fixed at 50.000, so the amounts follow from the quantities.
    const auto line = [&](const QVariant& store, const QVariant& code, const char* day, double qtyIn, double qtyOut,
                          int voucher) {
        insert(QStringLiteral("finance"), QStringLiteral("vattuHH"),
               {{QStringLiteral("tenkho"), store}, {QStringLiteral("tenvtts"), QStringLiteral("Giấy A4")},
                {QStringLiteral("masovtts"), code}, {QStringLiteral("dongia"), 50000 * 1000},
                {QStringLiteral("Strdongia"), QStringLiteral("50.000")}, {QStringLiteral("donvitinh"), QStringLiteral("Ram")},
                {QStringLiteral("matk"), QStringLiteral("152")}, {QStringLiteral("ngayctchuan"), QString::fromLatin1(day)},
                {QStringLiteral("idct"), voucher}, {QStringLiteral("idchitietct"), 1},
                {QStringLiteral("diengiai"), QStringLiteral("Nhập xuất")}, {QStringLiteral("soluongnhap"), qtyIn * 1000},
                {QStringLiteral("SotienVNDnhap"), qtyIn * 50000 * 1000}, {QStringLiteral("soluongxuat"), qtyOut * 1000},
                {QStringLiteral("SotienVNDxuat"), qtyOut * 50000 * 1000}});
    };
    // none holds no value and is stored as NULL; empty holds a string and is stored as empty text.
    // The count check in the loop confirms that the two stay different in the table.
    const QVariant none, empty = QString();
    const QVariant code = QStringLiteral("GA4");
    struct Case {
        const char* what;
        QVariant receiptStore, issueStore, receiptCode, issueCode;
        // Dates and voucher numbers stay the same either way, so the results must not depend on
        // which row was written first.
        bool issueFirstInTable; // the issue's row written before the receipt's
    };
    const Case cases[] = {
        {"warehouse missing on the receipt, empty on the issue", none, empty, code, code, false},
        {"warehouse empty on the receipt, missing on the issue", empty, none, code, code, false},
        {"the issue's row stored first", none, empty, code, code, true},
        {"code missing on one, empty on the other", QStringLiteral("Kho A"), QStringLiteral("Kho A"), none, empty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ledger is emptied for each case. No opening stock is written in this test, so the
        // opening field of the summary stays empty.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM finance.vattuHH")));
        if (c.issueFirstInTable) {
            line(c.issueStore, c.issueCode, "20150210", 0, 4, 2);
            line(c.receiptStore, c.receiptCode, "20150110", 10, 0, 1);
        } else {
            line(c.receiptStore, c.receiptCode, "20150110", 10, 0, 1);
            line(c.issueStore, c.issueCode, "20150210", 0, 4, 2);
        }
        // Exactly one row must have a NULL and one an empty text, otherwise the case would not
        // test the mix. UNION ALL is needed because a plain UNION would merge the two equal counts
        // into one row.
        ASSERT_EQ(rows(QStringLiteral("SELECT count(*) FROM finance.vattuHH WHERE tenkho IS NULL OR masovtts IS NULL"
                                      " UNION ALL SELECT count(*) FROM finance.vattuHH WHERE tenkho = '' OR masovtts = ''")),
                  (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
        ASSERT_TRUE(LapTongHopVatTu(testsupport::sharedWriteContext(), QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), {}));
        // One line shows that both rows fell into one item: 10 received less 4 issued leaves 6,
        // and 6 times 50.000 is 300.000. Kept apart, they would give two lines.
        EXPECT_EQ(summary(QStringLiteral("tenvtts")), "Giấy A4||10|4|6|300.000");
        // Either way of naming the item recomputes the rows of both.
        for (const QVariant& key : {c.receiptStore, c.issueStore}) {
            // Clears the quantities left by the previous round, so those compared below come from
            // this call.
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.vattuHH SET soluongton = NULL, strsoluongton = NULL")));
            db::Recordset item = s.query(QStringLiteral("SELECT ? AS tenkho, 'Giấy A4' AS tenvtts, ? AS masovtts,"
                                                        " '50.000' AS strdongia, 'Ram' AS donvitinh"),
                                         {key, key == c.receiptStore ? c.receiptCode : c.issueCode});
            ASSERT_TRUE(TinhTonVatTu(testsupport::sharedWriteContext(), item));
            // Both rows must be filled in, whichever store named the item: 10 after the receipt,
            // worth 500.000, and 6 after the issue, worth 300.000.
            EXPECT_EQ(rows(QStringLiteral("SELECT ngayctchuan, strsoluongton, strsotienvndton FROM finance.vattuHH"
                                          " ORDER BY ngayctchuan")),
                      (QStringList{QStringLiteral("20150110|10|500.000"), QStringLiteral("20150210|6|300.000")}));
        }
    }
    EXPECT_TRUE(rec.texts.isEmpty());
}
