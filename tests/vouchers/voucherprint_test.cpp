// Print data of saved vouchers: which slips, in which order, and what each
// slip's layout is given.
#include "core/runcontext.h"
#include "support/runcontexts.h"
#include "vouchers/voucherprint_fixture.h"
#include "support/seed.h"
#include "platform/text/vntext.h"
#include "vouchers/quickentry.h"

using namespace vprinttest;

namespace {

// Returns the earliest slip of the kind, or null when the plan has none. The pointer leads into
// p.slips, so the plan must be kept in a variable for as long as the result is used.
const Slip* first(const voucherprint::Plan& p, SlipKind k)
{
    for (const Slip& sl : p.slips)
        if (sl.kind == k)
            return &sl;
    return nullptr;
}

// Builds text of an exact length, by default out of the letter x. With no blank in it, a cut can
// only come from the width limit, so the tests below place blanks themselves where a break is
// wanted.
QString chars(int n, QChar c = u'x') { return QString(n, c); }

} // namespace

TEST_F(VoucherPrint, ReceiptOfOneCashLine)
{
    // The line's own description is "Thu đoàn phí", while the slip is expected to print "Thu đoàn
    // phí quý I" further down. The voucher's content therefore wins over the line's description as
    // long as it is filled.
    const auto h = voucher(QStringLiteral("Phiếu thu"), {{"1111", "4611", 5000000, QStringLiteral("Thu đoàn phí")}});
    // All four combinations of the two settings run against one saved voucher. Turning the summary
    // on must not add a slip for a single cash line, and the orientation may change the layout
    // file but none of the printed values.
    for (bool summary : {false, true}) {
        st.summary = summary;
        for (bool landscape : {false, true}) {
            st.a5Landscape = landscape;
            const auto p = plan(h);
            ASSERT_EQ(kinds(p), QList<SlipKind>{SlipKind::Receipt}) << "no journal voucher for one cash line";
            const Slip& sl = p.slips.at(0);
            EXPECT_EQ(file(sl), landscape ? QStringLiteral("brphieuthu3n.rpt") : QStringLiteral("brphieuthu3d.rpt"));
            EXPECT_EQ(sl.title, QStringLiteral("Phieu thu"));
            EXPECT_EQ(sl.value("ngaythang"), QStringLiteral("Ngày 05 tháng 01 năm 2015"));
            EXPECT_EQ(sl.value("sotien"), QStringLiteral("5.000.000 đồng"));
            // An amount that fits on one row stays whole in bangchu1 with two blanks after it, and
            // bangchu2 then holds two blanks instead of being empty. The comparison is exact, so a
            // change in this padding shows up here.
            EXPECT_EQ(sl.value("bangchu1"), QStringLiteral("Năm triệu đồng.  "));
            EXPECT_EQ(sl.value("bangchu2"), QStringLiteral("  "));
            EXPECT_EQ(sl.value("matkno"), QStringLiteral("1111"));
            EXPECT_EQ(sl.value("matkco"), QStringLiteral("4611"));
            EXPECT_EQ(sl.value("tenphieu"), QStringLiteral("phiếu thu"));
            EXPECT_EQ(sl.value("noidunggiaodich"), QStringLiteral("Thu đoàn phí quý I"));
            EXPECT_EQ(sl.value("noidunggiaodich1"), QStringLiteral(" "));
            EXPECT_EQ(sl.value("chucdanhphutrachketoan"), QStringLiteral("Phụ trách kế toán"));
            EXPECT_EQ(sl.value("thutruong"), QStringLiteral("Nguyễn Văn Chủ"));
            EXPECT_EQ(sl.value("nguoinop"), QStringLiteral("Nguyễn Văn Nộp"));
            // formula() gives the raw entry at a position, in the form name = 'value', while
            // value() looks an entry up by its name and returns the text without the quotes. Both
            // the position and the quoting are checked here.
            EXPECT_EQ(sl.formula(0), QStringLiteral("matkno = '1111'")) << "entry 0 carries the first formula";
            EXPECT_TRUE(sl.value("MasodonviSDNS").isEmpty());
            EXPECT_EQ(sl.windowLeft, 130);
            // One cash slip moves the preview one step of 50 to the right and 30 down from its
            // start at 80 and 120, which gives 130 and 150.
            EXPECT_EQ(sl.windowTop, 150);
        }
    }
}

TEST_F(VoucherPrint, CashSlipOrderByKind)
{
    // The first line debits 1111 and the second credits it, so one voucher calls for both a
    // receipt and a payment. The amounts differ, which shows a slip that sums the wrong side.
    const QList<Line> both{{"1111", "4611", 300000, QStringLiteral("Thu A")}, {"6612", "1111", 200000, QStringLiteral("Chi B")}};
    // The slip that the voucher kind names comes second: a "Phiếu thu" prints the payment first
    // and its receipt after it. A kind that names neither starts with the receipt.
    struct Case {
        const char* kind;
        QList<SlipKind> slips;
    } cases[] = {
        {"Phiếu thu", {SlipKind::Payment, SlipKind::Receipt}},
        {"Phiếu chi", {SlipKind::Receipt, SlipKind::Payment}},
        {"Chứng từ khác", {SlipKind::Receipt, SlipKind::Payment}},
    };
    for (const Case& c : cases) {
        const auto p = plan(voucher(QString::fromUtf8(c.kind), both));
        // Only the cash slips are compared. Whatever the plan adds after them is left to other
        // tests.
        const QList<SlipKind> got = kinds(p).mid(0, 2);
        EXPECT_EQ(got, c.slips) << c.kind;
        const Slip* r = first(p, SlipKind::Receipt);
        const Slip* pay = first(p, SlipKind::Payment);
        ASSERT_TRUE(r && pay) << c.kind;
        // Each slip sums just the lines of its own side: 300.000 from the line that debits 1111
        // and 200.000 from the line that credits it, never the 500.000 of both. The account lists,
        // in contrast, take in both lines.
        EXPECT_EQ(r->value("sotien"), QStringLiteral("300.000 đồng")) << c.kind;
        EXPECT_EQ(r->value("noidunggiaodich"), QStringLiteral("Thu đoàn phí quý I"));
        EXPECT_EQ(pay->value("sotien"), QStringLiteral("200.000 đồng")) << c.kind;
        EXPECT_EQ(pay->title, QStringLiteral("Phieu chi"));
        EXPECT_EQ(file(*pay), QStringLiteral("brphieuchi2d.rpt"));
        // Both slips list every line's accounts.
        EXPECT_EQ(pay->value("matkno"), QStringLiteral("1111, 6612"));
        // The second slip's preview sits further down.
        EXPECT_EQ(p.slips.at(1).windowLeft, 180);
        // Two cash slips mean two steps: 120 + 2 * 30 gives a top of 180, and 80 + 2 * 50 gives a
        // left of 180 as well. That the two are equal is a coincidence of the step sizes.
        EXPECT_EQ(p.slips.at(1).windowTop, 180);
    }
    // Without content the cash descriptions of the slip's own side print.
    const auto p = plan(voucher(QStringLiteral("Chứng từ khác"), both, {{"noidunggiaodich", QString()}}));
    EXPECT_EQ(first(p, SlipKind::Receipt)->value("noidunggiaodich"), QStringLiteral("Thu A"));
    EXPECT_EQ(first(p, SlipKind::Payment)->value("noidunggiaodich"), QStringLiteral("Chi B"));
    // A payment order prints no cash slip, nor anything else without a bank line.
    EXPECT_TRUE(plan(voucher(QStringLiteral("Lập phiếu UNC"), both)).slips.isEmpty());
}

TEST_F(VoucherPrint, ForeignCurrencyReceipt)
{
    // Builds the currency fields of a line. Sotienngoaite holds the foreign amount times 1000, so
    // 20.5 USD is stored as 20500, and the rate travels as already formatted text.
    const auto usd = [](double foreign, const char* rate) {
        return QVariantMap{{"Loaitien", QStringLiteral("USD")}, {"Sotienngoaite", foreign * 1000},
                           {"StrTygia", QString::fromLatin1(rate)}};
    };
    // The dong amounts agree with the rates: 100 * 23.000 is 2.300.000 and 20,5 * 23.100 is
    // 473.550. Together they make the 2.773.550 expected as the converted amount.
    const auto h = voucher(QStringLiteral("Phiếu thu"), {{"1112", "4611", 2300000, QStringLiteral("A"), usd(100, "23.000")},
                                                        {"1112", "4611", 473550, QStringLiteral("B"), usd(20.5, "23.100")}});
    const auto p = plan(h);
    const Slip& sl = p.slips.at(0);
    EXPECT_EQ(sl.value("tenphieu"), QStringLiteral("phiếu thu (ngoại tệ)"));
    // The foreign amounts are added before they are formatted: 100 + 20,5 prints as 120,50, and
    // the half dollar is spelled as fifty cents in the words.
    EXPECT_EQ(sl.value("sotien"), QStringLiteral("120,50 USD"));
    EXPECT_EQ(sl.value("bangchu1"), QStringLiteral("Một trăm hai mươi USD năm mươi xu  "));
    // Two different rates are both listed, in line order. The debit account, the same on both
    // lines, is listed once.
    EXPECT_EQ(sl.value("tygia"), QStringLiteral("23.000, 23.100"));
    EXPECT_EQ(sl.value("sotienquydoivnd"), QStringLiteral("2.773.550"));
    EXPECT_EQ(sl.value("matkno"), QStringLiteral("1112"));

    // A whole foreign amount has no cents; on 1111 the slip stays in dong.
    const auto whole = plan(voucher(QStringLiteral("Phiếu thu"), {{"1112", "4611", 2300000, QString(), usd(100, "23.000")}}));
    EXPECT_EQ(whole.slips.at(0).value("bangchu1"), QStringLiteral("Một trăm USD  "));
    // The currency fields are the same as in the voucher before; only the debit account differs.
    // It is thus the account, not the presence of a currency, that turns the slip into a foreign
    // one, and the rate stays off the slip.
    const auto vnd = plan(voucher(QStringLiteral("Phiếu thu"), {{"1111", "4611", 2300000, QString(), usd(100, "23.000")}}));
    EXPECT_EQ(vnd.slips.at(0).value("tenphieu"), QStringLiteral("phiếu thu"));
    EXPECT_EQ(vnd.slips.at(0).value("sotien"), QStringLiteral("2.300.000 đồng"));
    EXPECT_TRUE(vnd.slips.at(0).value("tygia").isEmpty());
}

TEST_F(VoucherPrint, ZeroAndNegativeTotals)
{
    // A zero amount produces no digits and no words. Only the unit remains, with the blank that
    // would have separated it from the number.
    const auto zero = plan(voucher(QStringLiteral("Phiếu thu"), {{"1111", "4611", 0, QString()}}));
    EXPECT_EQ(zero.slips.at(0).value("sotien"), QStringLiteral(" đồng"));
    EXPECT_EQ(zero.slips.at(0).value("bangchu1"), QStringLiteral(" đồng.  "));
    // A negative total keeps its minus sign in the figures, while the words spell the absolute
    // amount after an "(Âm)" prefix. Only the start of the words is compared, so the padding
    // behind them is not fixed here.
    const auto neg = plan(voucher(QStringLiteral("Phiếu thu"), {{"1111", "4611", -5000, QString()}}));
    EXPECT_EQ(neg.slips.at(0).value("sotien"), QStringLiteral("-5.000 đồng"));
    EXPECT_TRUE(neg.slips.at(0).value("bangchu1").startsWith(QStringLiteral("(Âm) Năm nghìn đồng."))) << neg.slips.at(0).value("bangchu1").toStdString();
}

TEST(VoucherPrintCuts, ContentAddressAndWords)
{
    // Content of the cash slips: 95 then 110.
    const QString blankAt60 = chars(59) + u' ' + chars(60);
    const QString early = chars(94) + u' ' + chars(115); // remainder of 115 without blank
    // The fields are the width of the first part, the least length a break at a blank may leave
    // there, the width of the second part and the three expected parts. In blankAt60 the blank is
    // the 60th character, short of 70, so the text is cut hard at 95. After chars(80) the blank is
    // the 81st, so the break falls there and the blank stays with the first part.
    struct Case {
        QString text;
        int w1, min, w2;
        QString p1, p2, p3;
    } cases[] = {
        {chars(95), 95, 70, 110, chars(95), "", ""},
        {blankAt60, 95, 70, 110, blankAt60.left(95), blankAt60.mid(95), ""},
        {chars(80) + u' ' + chars(30), 95, 70, 110, chars(80) + u' ', chars(30), ""},
        {early, 95, 70, 110, early.left(95), chars(110), chars(5)},
        {chars(100), 100, 85, 115, chars(100), "", ""},
        {chars(101), 100, 85, 115, chars(100), "x", ""},
        {chars(90) + u' ' + chars(100) + u' ' + chars(30), 100, 85, 115, chars(90) + u' ', chars(100) + u' ', chars(30)},
    };
    // In each case the three parts joined give the text back, so a split loses no character. The
    // last case shows both breaks: 90 letters and a blank go first, the remaining 131 characters
    // exceed 115, so 100 letters and a blank follow, and 30 letters are left over.
    for (const Case& c : cases) {
        const auto r = voucherprint::splitContent(c.text, c.w1, c.min, c.w2);
        EXPECT_EQ(r.p1, c.p1) << c.text.size();
        EXPECT_EQ(r.p2, c.p2) << c.text.size();
        EXPECT_EQ(r.p3, c.p3) << c.text.size();
    }
    // An address of up to 85 characters stays whole, and its second half is then two blanks rather
    // than nothing.
    EXPECT_EQ(voucherprint::splitAddress(chars(85)), qMakePair(chars(85), QStringLiteral("  ")));
    // One character more is enough to overflow: the 86th goes to the second half, which now gets
    // no padding.
    EXPECT_EQ(voucherprint::splitAddress(chars(86)), qMakePair(chars(85), QStringLiteral("x")));
    // These 91 characters have to be split, and the blank at position 71 is preferred to a hard
    // cut at 85. The blank stays at the end of the first half.
    EXPECT_EQ(voucherprint::splitAddress(chars(70) + u' ' + chars(20)), qMakePair(chars(70) + u' ', chars(20)));
    const QString words = QStringLiteral("Một tỷ, hai trăm ba mươi bốn triệu, năm trăm sáu mươi bảy nghìn tám trăm chín mươi đồng.");
    const auto w = voucherprint::splitAmountInWords(words);
    EXPECT_LE(w.first.size(), 65);
    EXPECT_TRUE(w.first.endsWith(u' '));
    EXPECT_EQ(w.first + w.second, words + QStringLiteral("  "));
}

TEST(VoucherPrintLists, WholeEntriesAndQuotes)
{
    // Entries are compared whole. "111" is added although the list already contains "1111", where
    // a plain substring search would have dropped it; the repeated "1111" and the empty text are
    // skipped.
    QString l;
    for (const char* a : {"1111", "111", "1111", "", "3311"})
        voucherprint::appendDistinct(l, QString::fromLatin1(a), QStringLiteral(", "));
    EXPECT_EQ(l, QStringLiteral("1111, 111, 3311"));
    // An apostrophe inside the value is doubled, since single quotes enclose the value. The final
    // three quotes are the doubled one from the text and the closing one.
    EXPECT_EQ(voucherprint::formulaEntry(QStringLiteral("tendonvi"), QStringLiteral("Hội 'A'")),
              QStringLiteral("tendonvi = 'Hội ''A'''"));
    // Reading must undo the doubling exactly once. The text already contains doubled quotes around
    // B, which are stored as four; undoing it twice would return single ones, and not undoing it
    // would return four.
    Slip sl;
    sl.formulas.insert(0, voucherprint::formulaEntry(QStringLiteral("tendonvi"), QStringLiteral("Hội 'A' ''B''")));
    EXPECT_EQ(sl.value("tendonvi"), QStringLiteral("Hội 'A' ''B''"));
}

TEST_F(VoucherPrint, CashSlipCutsThroughThePlan)
{
    // The content is 120 characters with its blank in 60th place, too early for a break, so the
    // cash slip cuts it at 95. The address has exactly the 85 characters that still fit.
    const QString content = chars(59) + u' ' + chars(60);
    const QString address = chars(85);
    const auto p = plan(voucher(QStringLiteral("Phiếu thu"), {{"1111", "4611", 1000, QString()}},
                                {{"noidunggiaodich", content}, {"diachidienthoai", address}}));
    const Slip& sl = p.slips.at(0);
    EXPECT_EQ(sl.value("noidunggiaodich"), content.left(95));
    // The remaining 25 characters are followed by one blank, and the unused third row holds one
    // blank too. The empty second address row has two, as splitAddress returns it.
    EXPECT_EQ(sl.value("noidunggiaodich1"), content.mid(95) + u' ');
    EXPECT_EQ(sl.value("noidunggiaodich2"), QStringLiteral(" "));
    EXPECT_EQ(sl.value("diachidienthoai"), address);
    EXPECT_EQ(sl.value("diachidienthoai1"), QStringLiteral("  "));
}

TEST_F(VoucherPrint, StockSlips)
{
    // Receipt of a named material bought on credit: the stock slip, then the journal voucher.
    auto p = plan(voucher(QStringLiteral("Phiếu nhập"), {{"1521", "331", 700000, QStringLiteral("Mua giấy"), material()}},
                          {{"noidunggiaodich", QStringLiteral("Nhập giấy in")}}));
    // No line touches a cash account, so no cash slip precedes the stock slip. The order of the
    // list matters as well: the journal voucher comes last.
    ASSERT_EQ(kinds(p), (QList<SlipKind>{SlipKind::StockReceipt, SlipKind::Journal}));
    const Slip& in = p.slips.at(0);
    EXPECT_EQ(file(in), QStringLiteral("brphieunhap1.rpt"));
    EXPECT_EQ(in.title, QStringLiteral("Phieu nhap"));
    EXPECT_EQ(in.value("matkno"), QStringLiteral("1521"));
    EXPECT_EQ(in.value("matkco"), QStringLiteral("331"));
    EXPECT_EQ(in.value("bangchu"), QStringLiteral("Bảy trăm nghìn đồng."));
    EXPECT_EQ(in.value("noidunggiaodich"), QStringLiteral("Nhập giấy in"));
    EXPECT_EQ(in.value("chucdanhphutrachketoan"), QString()) << "no default title on the stock slip";
    EXPECT_EQ(in.value("thukho"), QStringLiteral("Hoàng Văn Kho"));
    EXPECT_EQ(in.value("diachidienthoai"), QStringLiteral("Số 1 Đường B, Quận C"));
    EXPECT_EQ(p.slips.at(1).title, QStringLiteral("Phieu hach toan"));
    EXPECT_EQ(p.slips.at(1).value("tenphieu"), QStringLiteral("phiếu hạch toán"));
    // The plan also hands back the posting flags as they stand after this voucher. A recognised
    // receipt line sets the one for stock receipts.
    EXPECT_TRUE(p.flags.LaPhieuNhapVatTu);

    // Bought for cash: the payment, then the stock receipt.
    p = plan(voucher(QStringLiteral("Phiếu chi"), {{"1521", "1111", 700000, QStringLiteral("Mua giấy"), material()}}));
    // The size is asserted first because reading a position beyond the end of the list is not
    // allowed. Further slips may follow; only the first two are compared.
    ASSERT_GE(p.slips.size(), 2);
    EXPECT_EQ(kinds(p).mid(0, 2), (QList<SlipKind>{SlipKind::Payment, SlipKind::StockReceipt}));
    EXPECT_EQ(p.slips.at(0).value("chucdanhphutrachketoan"), QStringLiteral("Phụ trách kế toán"));

    // The last recognised stock line decides the direction.
    p = plan(voucher(QStringLiteral("Chứng từ khác"), {{"6612", "1521", 700000, QStringLiteral("Xuất"), material()},
                                                      {"1521", "331", 700000, QStringLiteral("Nhập"), material()}}));
    // One line issues from 1521 and the next receives into it. The receipt comes last and wins, so
    // the whole slip becomes a receipt.
    EXPECT_EQ(kinds(p).first(), SlipKind::StockReceipt);
    EXPECT_EQ(p.slips.first().value("noidunggiaodich"), QStringLiteral("Xuất  +  Nhập")) << "descriptions of another kind";
    // The direction picks the slip but does not filter the sum: both lines of 700.000 are counted,
    // which makes 1.400.000.
    EXPECT_EQ(p.slips.first().value("bangchu"), QStringLiteral("Một triệu, bốn trăm nghìn đồng."));
    // The same two lines in reverse order give an issue slip, which shows that position decides
    // and not a preference for receipts.
    p = plan(voucher(QStringLiteral("Chứng từ khác"), {{"1521", "331", 700000, QStringLiteral("Nhập"), material()},
                                                      {"6612", "1521", 700000, QStringLiteral("Xuất"), material()}}));
    EXPECT_EQ(kinds(p).first(), SlipKind::StockIssue);

    // A stock kind without a recognised line prints the slip its kind names,
    // whatever the last voucher left; its content starts from the voucher's.
    voucherprint::PostingFlags wasReceipt;
    // The second argument of plan() carries flags over from an earlier voucher. These lines have
    // no material, so none of them is recognised as a stock line, and the carried receipt flag
    // must not outweigh the voucher's own kind.
    wasReceipt.LaPhieuNhapVatTu = true;
    p = plan(voucher(QStringLiteral("Phiếu xuất"), {{"6612", "1521", 100000, QStringLiteral("D1")}, {"6612", "1522", 50000, QStringLiteral("D2")}},
                     {{"noidunggiaodich", QStringLiteral("C")}}),
             wasReceipt);
    ASSERT_EQ(kinds(p).first(), SlipKind::StockIssue);
    EXPECT_EQ(file(p.slips.first()), QStringLiteral("brphieuxuat1.rpt"));
    // The voucher's content takes the place of the first line's description: "C" is followed by
    // D2, and D1 does not appear. The separator has two blanks on either side of the plus sign.
    EXPECT_EQ(p.slips.first().value("noidunggiaodich"), QStringLiteral("C  +  D2"));
    EXPECT_EQ(p.slips.first().value("matkco"), QStringLiteral("1521, 1522"));
    EXPECT_TRUE(p.flags.LaPhieuNhapVatTu) << "the carried direction is left alone";

    // Stock content of 101 characters is cut, 100 stays whole.
    p = plan(voucher(QStringLiteral("Phiếu nhập"), {{"1521", "331", 1000, QString(), material()}}, {{"noidunggiaodich", chars(101)}}));
    // Without a blank to break at, the first row takes 100 characters and the single one left goes
    // to noidunggiaodich2.
    EXPECT_EQ(p.slips.first().value("noidunggiaodich"), chars(100));
    EXPECT_EQ(p.slips.first().value("noidunggiaodich2"), QStringLiteral("x"));
    p = plan(voucher(QStringLiteral("Phiếu nhập"), {{"1521", "331", 1000, QString(), material()}}, {{"noidunggiaodich", chars(100)}}));
    EXPECT_EQ(p.slips.first().value("noidunggiaodich"), chars(100));
    // The unused second row is empty here, whereas the cash slip fills its unused rows with a
    // blank. Qt treats a null and an empty string as equal, so the check does not tell an absent
    // entry from an empty one.
    EXPECT_EQ(p.slips.first().value("noidunggiaodich2"), QString());
}

TEST_F(VoucherPrint, CashStockAndJournalOnOneVoucher)
{
    // Receipt, payment and stock: the stock words spell the stock lines' sum once.
    const auto p = plan(voucher(QStringLiteral("Chứng từ khác"),
                                {{"1111", "4611", 100000, QStringLiteral("Thu")},
                                 {"1521", "1111", 700000, QStringLiteral("Mua"), material()}}));
    // The second line is both a cash payment and a stock receipt, so it yields two slips. Cash
    // slips come first, then stock, and the journal voucher closes the list.
    EXPECT_EQ(kinds(p), (QList<SlipKind>{SlipKind::Receipt, SlipKind::Payment, SlipKind::StockReceipt, SlipKind::Journal}));
    // Only the line with a material counts, and once: 700.000, not the 800.000 of the whole
    // voucher nor a doubled 1.400.000.
    EXPECT_EQ(p.slips.at(2).value("bangchu"), QStringLiteral("Bảy trăm nghìn đồng."));
    // For this kind the journal voucher prints the voucher kind as its name, and the preview title
    // is the same text without diacritics.
    EXPECT_EQ(p.slips.at(3).value("tenphieu"), QStringLiteral("Chứng từ khác"));
    EXPECT_EQ(p.slips.at(3).title, QStringLiteral("Chung tu khac"));
    // Cascading previews: three slips moved, the journal voucher a fourth time.
    EXPECT_EQ(p.slips.at(3).windowLeft, 80 + 4 * 50);
    EXPECT_EQ(p.slips.at(3).windowTop, 120 + 4 * 30);
}

TEST_F(VoucherPrint, PaymentOrders)
{
    // The fields ending in "co" describe the bank on the credit side, the account the money
    // leaves. Each line carries its own bank, so two lines can name different ones.
    const QVariantMap bankA{{"Tennganhangco", QStringLiteral("Ngân hàng A")}, {"SHtaikhoannganhangco", QStringLiteral("111-A")}};
    const QVariantMap bankB{{"Tennganhangco", QStringLiteral("Ngân hàng B")}, {"SHtaikhoannganhangco", QStringLiteral("222-B")}};
    auto p = plan(voucher(QStringLiteral("Chứng từ khác"), {{"6612", "1121", 1500000, QStringLiteral("Trả tiền điện"), bankA}},
                          {{"tennganhang", QStringLiteral("Ngân hàng nhận")}, {"taikhoan", QStringLiteral("999-N")},
                           {"masonsnn", QStringLiteral("1234567")}, {"makhobac", QStringLiteral("0011")}}));
    ASSERT_EQ(kinds(p), (QList<SlipKind>{SlipKind::PaymentOrder, SlipKind::Journal}));
    const Slip& o = p.slips.at(0);
    EXPECT_EQ(file(o), QStringLiteral("brunckb.rpt"));
    EXPECT_TRUE(o.reset);
    EXPECT_TRUE(o.title.isEmpty());
    EXPECT_EQ(o.windowLeft, 80) << "bank slips do not move the preview";
    // The order prints the bare figure without "đồng", and its words have no padding, unlike those
    // of a cash slip.
    EXPECT_EQ(o.value("sotien"), QStringLiteral("1.500.000"));
    EXPECT_EQ(o.value("bangchu1"), QStringLiteral("Một triệu, năm trăm nghìn đồng."));
    EXPECT_EQ(o.value("sotaikhoanNHco"), QStringLiteral("111-A"));
    EXPECT_EQ(o.value("tennganhangco"), QStringLiteral("Ngân hàng A"));
    EXPECT_EQ(o.value("ngaythang"), QStringLiteral("Lập ngày 05 tháng 01 năm 2015"));
    EXPECT_EQ(o.value("tendonvinhan"), QStringLiteral("Nguyễn Văn Nộp"));
    EXPECT_EQ(o.value("diachi"), QStringLiteral("Tổ 3, phường D"));
    // The payee's account, bank and codes were given in voucher fields of their own and are
    // printed as they stand. The voucher further down leaves those fields out and has the payee
    // read from the address text instead.
    EXPECT_EQ(o.value("SotaikhoanNHno"), QStringLiteral("999-N"));
    EXPECT_EQ(o.value("tennganhangno"), QStringLiteral("Ngân hàng nhận"));
    EXPECT_EQ(o.value("MaNSNNdonvinhantien"), QStringLiteral("1234567"));
    EXPECT_EQ(o.value("makhobac"), QStringLiteral("0011"));
    EXPECT_EQ(o.value("noidunggiaodich"), QStringLiteral("Thu đoàn phí quý I"));
    EXPECT_EQ(o.value("tendonvi"), QStringLiteral("Công đoàn cơ sở Trường Tiểu học A"));
    EXPECT_EQ(o.value("diachidonvitratien"), QStringLiteral("Số 1 Đường B, Quận C"));
    // The raw entry is read here, so an entry written with an empty value would fail as well:
    // nothing at all may stand at this position.
    EXPECT_EQ(o.formula(21), QString()) << "no budget-user code without ';'";

    // Two bank-credit lines: one order, the sum, the later line's bank; the
    // content falls back to their descriptions.
    p = plan(voucher(QStringLiteral("Chứng từ khác"), {{"6612", "1121", 1000000, QStringLiteral("Điện"), bankA},
                                                      {"6613", "1122", 250000, QStringLiteral("Nước"), bankB}},
                     {{"noidunggiaodich", QString()},
                      {"diachidienthoai", QStringLiteral("Công ty A; 0123; Ngân hàng B; 999")}}));
    ASSERT_EQ(kinds(p).first(), SlipKind::PaymentOrder);
    const Slip& two = p.slips.at(0);
    // 1.000.000 and 250.000 are summed although the lines credit two different accounts. The
    // paying bank cannot be summed, so the later line supplies it.
    EXPECT_EQ(two.value("sotien"), QStringLiteral("1.250.000"));
    EXPECT_EQ(two.value("sotaikhoanNHco"), QStringLiteral("222-B"));
    EXPECT_EQ(two.value("tennganhangco"), QStringLiteral("Ngân hàng B"));
    // The descriptions are joined with one blank on either side of the plus sign; a stock slip
    // uses two.
    EXPECT_EQ(two.value("noidunggiaodich"), QStringLiteral("Điện + Nước"));
    // The address text is split at its semicolons into address, account, bank and code, in that
    // order. The middle pieces lose the blank that follows the semicolon, while the last one keeps
    // it, hence " 999".
    EXPECT_EQ(two.value("diachi"), QStringLiteral("Công ty A"));
    EXPECT_EQ(two.value("SotaikhoanNHno"), QStringLiteral("0123"));
    EXPECT_EQ(two.value("tennganhangno"), QStringLiteral("Ngân hàng B"));
    EXPECT_EQ(two.value("MaNSNNdonvinhantien"), QStringLiteral(" 999"));
    EXPECT_EQ(two.formula(24), QString()) << "no treasury code from an address tail";

    // A payment-order voucher prints its order and nothing else.
    p = plan(voucher(QStringLiteral("Lập phiếu UNC"), {{"3311", "1121", 500000, QStringLiteral("Trả nợ"), bankA}}));
    EXPECT_EQ(kinds(p), QList<SlipKind>{SlipKind::PaymentOrder});
    EXPECT_EQ(p.slips.at(0).value("sotien"), QStringLiteral("500.000"));

    // The unit's budget-user code after its last ";".
    unit({{"Diachidienthoai", QStringLiteral("Số 1; phố X; 1065432")}});
    p = plan(voucher(QStringLiteral("Chứng từ khác"), {{"6612", "1121", 1000, QString(), bankA}}));
    EXPECT_EQ(p.slips.at(0).value("MasodonviSDNS"), QStringLiteral(" 1065432"));
    // Only the part behind the last semicolon is taken off as the code. The earlier semicolon
    // belongs to the address and stays in it.
    EXPECT_EQ(p.slips.at(0).value("diachidonvitratien"), QStringLiteral("Số 1; phố X"));
}

TEST_F(VoucherPrint, PaymentOrderLayoutOfTheAccount)
{
    // The copy gives the second layout a real file, so a fallback to brunckb.rpt cannot be blamed
    // on its absence. x.rpt also exists but lies outside the report folder, which leaves its
    // location as the reason to turn it down.
    testsupport::writeFile(pf.file(QStringLiteral("report/brunckb2.rpt")), testsupport::readFile(pf.file(QStringLiteral("report/brunckb.rpt"))));
    testsupport::writeFile(pf.file(QStringLiteral("x.rpt")), "{}");
    const QVariantMap bank{{"Tennganhangco", QStringLiteral("Ngân hàng A")}, {"SHtaikhoannganhangco", QStringLiteral("111-A")}};
    // A short name such as "kb2" is completed to brunckb2.rpt, and a full file name is accepted
    // with blanks around it. A path that leaves the folder, an absolute path, an unknown name and
    // an empty one all fall back to brunckb.rpt.
    struct Case {
        QString mau;
        QString file;
    } cases[] = {
        {QStringLiteral("kb2"), QStringLiteral("brunckb2.rpt")},
        {QStringLiteral(" brunckb2.rpt "), QStringLiteral("brunckb2.rpt")},
        {QStringLiteral("../x.rpt"), QStringLiteral("brunckb.rpt")},
        {pf.file(QStringLiteral("x.rpt")), QStringLiteral("brunckb.rpt")},
        {QStringLiteral("khong-co"), QStringLiteral("brunckb.rpt")},
        {QString(), QStringLiteral("brunckb.rpt")},
    };
    // The voucher is saved once and only the bank row changes between rounds, so a new result
    // shows that the layout is looked up each time a plan is made.
    const auto h = voucher(QStringLiteral("Chứng từ khác"), {{"6612", "1121", 1000, QString(), bank}});
    for (const Case& c : cases) {
        // The old row is removed first, so that the account has a single layout in each round.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.nganhang")));
        // The account is stored as "111-a" while the voucher has "111-A": the row must be found
        // regardless of case, or the first two cases would fall back to the default layout.
        insert(QStringLiteral("reference"), QStringLiteral("nganhang"),
               {{"tennganhang", QStringLiteral("Ngân hàng A")}, {"Sohieutaikhoannganhang", QStringLiteral("111-a")}, {"MauUNC", c.mau}});
        const auto p = plan(h);
        EXPECT_EQ(file(p.slips.at(0)), c.file) << c.mau.toStdString();
        EXPECT_TRUE(p.slips.at(0).templatePath.startsWith(pf.path() + QStringLiteral("/report/")));
    }
}

TEST_F(VoucherPrint, WithdrawalAndDepositSlips)
{
    const QVariantMap bank{{"Tennganhangco", QStringLiteral("Ngân hàng A")}, {"SHtaikhoannganhangco", QStringLiteral("111-A")}};
    auto p = plan(voucher(QStringLiteral("Giấy rút tiền mặt"), {{"1111", "1121", 2000000, QStringLiteral("Rút tiền"), bank}}));
    ASSERT_GE(p.slips.size(), 2);
    // Cash taken from the bank debits 1111 and credits 1121, so the till's receipt comes first and
    // the bank's slip follows it.
    EXPECT_EQ(kinds(p).mid(0, 2), (QList<SlipKind>{SlipKind::Receipt, SlipKind::Withdrawal}));
    const Slip& rut = p.slips.at(1);
    EXPECT_EQ(file(rut), QStringLiteral("brruttienmat.rpt"));
    EXPECT_EQ(rut.title, QStringLiteral("Giay rut tien mat"));
    // Day and month are printed as dots, and only the year is taken from the voucher's date.
    EXPECT_EQ(rut.value("ngaythang"), QStringLiteral("Ngày  ....   tháng   ....   năm 2015"));
    EXPECT_EQ(rut.value("nguoigiaodich"), QStringLiteral("Nguyễn Văn Nộp"));
    EXPECT_EQ(rut.value("sotien"), QStringLiteral("2.000.000"));
    EXPECT_EQ(rut.value("bangchu1"), QStringLiteral("Hai triệu đồng."));
    EXPECT_EQ(rut.value("sotaikhoanNHco"), QStringLiteral("111-A"));
    // Without a bank named on the line there is no withdrawal slip.
    p = plan(voucher(QStringLiteral("Giấy rút tiền mặt"), {{"1111", "1121", 2000000, QStringLiteral("Rút tiền")}}));
    EXPECT_EQ(first(p, SlipKind::Withdrawal), nullptr);

    // In a deposit the bank stands on the debit side, so its name and account come from the fields
    // ending in "no" instead of "co".
    const QVariantMap into{{"Tennganhangno", QStringLiteral("Ngân hàng C")}, {"SHtaikhoannganhangno", QStringLiteral("333-C")}};
    p = plan(voucher(QStringLiteral("Giấy nộp tiền vào tài khoản"), {{"1121", "1111", 3000000, QStringLiteral("Nộp tiền"), into}}));
    ASSERT_GE(p.slips.size(), 2);
    EXPECT_EQ(kinds(p).mid(0, 2), (QList<SlipKind>{SlipKind::Payment, SlipKind::Deposit}));
    const Slip& nop = p.slips.at(1);
    EXPECT_EQ(file(nop), QStringLiteral("brnoptien.rpt"));
    EXPECT_EQ(nop.title, QStringLiteral("Giay nop tien vao tai khoan"));
    EXPECT_EQ(nop.value("sotien"), QStringLiteral("3.000.000"));
    EXPECT_EQ(nop.value("bangchu1"), QStringLiteral("Ba triệu đồng."));
    EXPECT_EQ(nop.value("SotaikhoanNHno"), QStringLiteral("333-C"));
    EXPECT_EQ(nop.value("tennganhangno"), QStringLiteral("Ngân hàng C"));
    // Without a cash slip the amount comes from the lines paid into the bank.
    p = plan(voucher(QStringLiteral("Giấy nộp tiền vào tài khoản"), {{"1121", "3388", 400000, QStringLiteral("Nộp"), into}}));
    // 3388 is no cash account, so no cash slip exists whose total could be reused. The deposit
    // slip must still print, with the 400.000 of the line that debits 1121.
    const Slip* alone = first(p, SlipKind::Deposit);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->value("sotien"), QStringLiteral("400.000"));
    EXPECT_EQ(alone->value("bangchu1"), QStringLiteral("Bốn trăm nghìn đồng."));
}

TEST_F(VoucherPrint, JournalVouchers)
{
    // Long descriptions take up more rows on the printed page. The lengths are chosen to reach the
    // limit of ten rows exactly, so that lengthening a single description goes over it.
    const QString d46 = chars(46, u'a');
    QList<Line> lines;
    for (int i = 0; i < 4; ++i)
        lines << Line{"6612", "4612", 1000, d46};
    lines << Line{"6612", "4612", 1000, chars(10, u'b')};
    st.summary = true;
    auto p = plan(voucher(QStringLiteral("Chứng từ kết chuyển"), lines));
    ASSERT_EQ(kinds(p), (QList<SlipKind>{SlipKind::Journal, SlipKind::Summary}));
    EXPECT_EQ(p.slips.at(0).value("tenphieu"), QStringLiteral("Chứng từ kết chuyển"));
    EXPECT_EQ(p.slips.at(0).title, QStringLiteral("Chung tu ket chuyen"));
    EXPECT_EQ(p.slips.at(1).value("tenphieu"), QStringLiteral("phiếu hạch toán tổng hợp"));
    EXPECT_EQ(p.slips.at(1).title, QStringLiteral("Phieu hach toan tong hop"));
    EXPECT_TRUE(p.slips.at(1).sql.contains(QStringLiteral("tonghopchitietct")));
    EXPECT_FALSE(p.slips.at(0).askA4) << "46, 46, 46, 46, 10 make exactly ten rows";
    EXPECT_EQ(file(p.slips.at(0)), QStringLiteral("brctgs3d.rpt"));
    // The A4 layout is part of the plan even while askA4 is false. The flag only tells whether the
    // larger sheet should be offered.
    EXPECT_EQ(p.slips.at(0).a4TemplatePath.section(u'/', -1), QStringLiteral("brctgs4.rpt"));
    EXPECT_EQ(p.slips.at(0).value("ngaythang"), QStringLiteral("Ngày 05 tháng 01 năm 2015"));
    EXPECT_EQ(p.slips.at(0).value("nguoilapphieu"), QStringLiteral("Lê Văn Lập"));
    EXPECT_EQ(p.slips.at(0).formula(1), QString());

    // Only the last description grows, from 10 to 46 characters. That exceeds the ten rows, and
    // the summary has to offer A4 along with the journal voucher.
    lines.last().diengiai = d46;
    p = plan(voucher(QStringLiteral("Chứng từ kết chuyển"), lines));
    EXPECT_TRUE(p.slips.at(0).askA4);
    EXPECT_TRUE(p.slips.at(1).askA4);

    // One line: the summary of another kind is left out; a receipt kind gets none.
    p = plan(voucher(QStringLiteral("Chứng từ kết chuyển"), {{"6612", "4612", 1000, QString()}}));
    // The summary setting is still on from above, so it is the single line that keeps the summary
    // away.
    EXPECT_EQ(kinds(p), QList<SlipKind>{SlipKind::Journal});
    st.summary = false;
    p = plan(voucher(QStringLiteral("Chứng từ kết chuyển"), lines));
    // The reverse of the case before: five lines would be enough for a summary, but the setting is
    // now off.
    EXPECT_EQ(kinds(p), QList<SlipKind>{SlipKind::Journal});
    // No line on 111, 112 or stock: only the journal voucher, as for a plain kind.
    p = plan(voucher(QStringLiteral("Phiếu thu"), {{"6612", "4612", 1000, QString()}}));
    EXPECT_EQ(kinds(p), QList<SlipKind>{SlipKind::Journal});
    // The journal voucher of a receipt kind uses its general name and not "Phiếu thu", since the
    // sheet is no receipt.
    EXPECT_EQ(p.slips.at(0).value("tenphieu"), QStringLiteral("phiếu hạch toán"));
}

TEST_F(VoucherPrint, PreparerFromTheMachinesOwnFile)
{
    // The name is written to the local data only, while the active file keeps "Lê Văn Lập". The
    // name on the slips thus tells which of the two was read.
    insert(QStringLiteral("local"), QStringLiteral("thongtinchung"), {{"nguoilapphieu", QStringLiteral("Người máy này")}});
    // One cash line and one without cash give two slips, so the preparer is checked on the receipt
    // and on the journal voucher.
    const auto h = voucher(QStringLiteral("Chứng từ khác"), {{"1111", "4611", 1000, QString()}, {"6612", "4612", 1000, QString()}});
    auto p = plan(h);
    EXPECT_EQ(p.slips.at(0).value("nguoilapphieu"), QStringLiteral("Người máy này"));
    EXPECT_EQ(p.slips.at(1).value("nguoilapphieu"), QStringLiteral("Người máy này"));
    // The data files are the machine's own: the active file's name.
    st.local = st.reference;
    // The row inserted into the local data still exists; with both settings pointing to the same
    // place it must no longer be used.
    p = plan(h);
    EXPECT_EQ(p.slips.at(0).value("nguoilapphieu"), QStringLiteral("Lê Văn Lập"));
    // A blank name there leaves the active file's.
    st = voucherprint::Settings::from(testsupport::sharedRunContext(), sharedChoices());
    // The settings were just rebuilt, so the local data counts again. Two blanks instead of an
    // empty text show that the name is trimmed before it is judged to be missing.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE local.thongtinchung SET nguoilapphieu = '  '")));
    EXPECT_EQ(plan(h).slips.at(0).value("nguoilapphieu"), QStringLiteral("Lê Văn Lập"));
    // The head's deputy signs in his place; the unit's code follows its last
    // ";" and prints apart from the address.
    unit({{"Nguoikythay", QStringLiteral("Phó Văn Thay")}, {"Diachidienthoai", QStringLiteral("Số 1; 1065432")},
          {"Chucdanhphutrachketoan", QStringLiteral("Kế toán trưởng")}});
    p = plan(h);
    EXPECT_EQ(p.slips.at(0).value("thutruong"), QStringLiteral("Phó Văn Thay"));
    EXPECT_EQ(p.slips.at(0).value("MasodonviSDNS"), QStringLiteral(" 1065432"));
    // The semicolon is dropped and the address ends in front of it, while the code keeps the blank
    // that followed the semicolon.
    EXPECT_EQ(p.slips.at(0).value("diachi"), QStringLiteral("Số 1"));
    EXPECT_EQ(p.slips.at(0).value("chucdanhphutrachketoan"), QStringLiteral("Kế toán trưởng"));
}

// Every kind of the starter quick-entry list that moves the bank account
// prints the document of its own movement: a payment to a payee its payment
// order with the payee's account and bank, money into the account its credit
// advice, and only the two kinds that carry cash between the till and the
// bank the withdrawal or deposit slip beside the cash slip.
TEST_F(VoucherPrint, EveryBankKindOfTheStarterListPrintsItsOwnDocument)
{
    QStringList voucherKinds;
    const db::Recordset lk = s.query(QStringLiteral("SELECT loaict FROM reference.loaict"));
    for (int r = 0; r < lk.recordCount(); ++r)
        voucherKinds << lk.valueAt(r, 0).toString();
    const db::Recordset rs =
        s.query(QStringLiteral("SELECT manv, TenNV, tkno, tkco, loaict FROM finance.nghiepvu "
                               "WHERE tkno LIKE '112%' OR tkco LIKE '112%' ORDER BY stt"));
    ASSERT_TRUE(rs.ok());
    // The values double as indexes into counts, which has one place for each of them. A further
    // value needs a larger array and a check at the end.
    enum Expect { Order, Advice, Withdrawal, Deposit };
    int counts[4] = {};
    for (int r = 0; r < rs.recordCount(); ++r) {
        const vouchers::QuickKind kind{rs.valueAt(r, 0).toString(), rs.valueAt(r, 1).toString(), rs.valueAt(r, 2).toString(),
                                       rs.valueAt(r, 3).toString()};
        const QString loaict = rs.valueAt(r, 4).toString();
        const std::string what = kind.code.toStdString() + " " + loaict.toStdString();
        const bool cashIn = kind.debit.startsWith(QLatin1String("111")), cashOut = kind.credit.startsWith(QLatin1String("111"));
        // Cash is tested first because a withdrawal also credits 112 and would otherwise be taken
        // for a payment order. What remains after the credit test must debit 112, since the query
        // returns only kinds with 112 on one side.
        const Expect expect = cashIn ? Withdrawal : cashOut ? Deposit : kind.credit.startsWith(QLatin1String("112")) ? Order : Advice;
        ++counts[expect];
        EXPECT_TRUE(voucherKinds.contains(loaict)) << what << ": saved under a kind the voucher kinds list has";

        // The frame as the accountant fills it; the voucher as the quick entry writes it.
        vouchers::QuickFrame f;
        f.party.text = QStringLiteral("Công ty Điện lực Ba Đình");
        f.content.text = QStringLiteral("Trả tiền điện tháng 3");
        f.amount.text = QStringLiteral("105.000");
        f.bankAccount.text = QStringLiteral("1200345678");
        f.bankName.text = QStringLiteral("Ngân hàng Nông nghiệp");
        f.ownAccount.text = QStringLiteral("111-A");
        f.ownBank.text = QStringLiteral("Ngân hàng A");
        f.name.text = QStringLiteral("Tổ 2");
        const vouchers::Row line = vouchers::quickEntryLine(f, kind);
        // voucher() receives the accounts, the amount and the description through the line itself.
        // These columns are therefore left out, and only the other fields of the quick entry are
        // passed on. The comparison is case-sensitive, so the names must match the lower-case
        // keys.
        QVariantMap more;
        for (auto it = line.fields().begin(); it != line.fields().end(); ++it)
            if (!QStringList{"chitietctid", "matkno", "matkco", "diengiai", "sotienvnd", "strsotienvnd"}.contains(it.key()))
                more.insert(it.key(), it.value());
        QVariantMap header;
        // The map is kept in a variable because begin and end must belong to the same container.
        const QVariantMap hf = vouchers::quickEntryHeader(f).fields();
        for (auto it = hf.begin(); it != hf.end(); ++it)
            header.insert(it.key(), it.value());
        // Removes the lines saved for the kinds before this one.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM finance.chitietct")));
        // Turning payment orders off must not suppress the order of these kinds, so the same
        // expectations hold for both values.
        for (bool ordersSetting : {true, false}) {
            st.paymentOrders = ordersSetting;
            const auto p = plan(voucher(loaict, {{kind.debit, kind.credit, 105000, line.text(QStringLiteral("Diengiai")), more}}, header));
            const QList<SlipKind> k = kinds(p);
            const std::string at = what + (ordersSetting ? "" : " (other kinds print no order)");
            switch (expect) {
            case Order: {
                const Slip* o = first(p, SlipKind::PaymentOrder);
                ASSERT_TRUE(o) << at;
                EXPECT_EQ(file(*o), QStringLiteral("brunckb.rpt")) << at;
                EXPECT_EQ(o->value("tendonvinhan"), QStringLiteral("Công ty Điện lực Ba Đình")) << at;
                EXPECT_EQ(o->value("SotaikhoanNHno"), QStringLiteral("1200345678")) << at;
                EXPECT_EQ(o->value("tennganhangno"), QStringLiteral("Ngân hàng Nông nghiệp")) << at;
                EXPECT_EQ(o->value("sotaikhoanNHco"), QStringLiteral("111-A")) << at;
                EXPECT_EQ(o->value("sotien"), QStringLiteral("105.000")) << at;
                EXPECT_FALSE(k.contains(SlipKind::Withdrawal) || k.contains(SlipKind::Deposit)) << at;
                // No account of a payment order starts with 111, so a cash slip beside it would
                // mean that a bank line was taken for cash.
                EXPECT_FALSE(k.contains(SlipKind::Receipt) || k.contains(SlipKind::Payment)) << at;
                break;
            }
            case Advice:
                ASSERT_EQ(k, QList<SlipKind>{SlipKind::Journal}) << at;
                // The advice has no layout kind of its own: it is the journal voucher, printed
                // under the name of the voucher kind.
                EXPECT_EQ(p.slips.at(0).value("tenphieu"), loaict) << at;
                // The question mark stands for any one character, so the patterns catch the
                // accented spellings of deposit and withdrawal names. A credit advice saved under
                // such a name would pass for the wrong document.
                EXPECT_FALSE(vntext::jetLikeMatch(QStringLiteral("Gi?y n?p*"), loaict) || vntext::jetLikeMatch(QStringLiteral("Gi?y r?t*"), loaict)) << at;
                break;
            case Withdrawal:
                EXPECT_EQ(k.mid(0, 2), (QList<SlipKind>{SlipKind::Receipt, SlipKind::Withdrawal})) << at;
                break;
            case Deposit:
                EXPECT_EQ(k.mid(0, 2), (QList<SlipKind>{SlipKind::Payment, SlipKind::Deposit})) << at;
                break;
            }
        }
    }
    // The totals also prevent the loop from passing with too few rows. Together they fix 19 bank
    // kinds in the starter list, so adding or removing one means adjusting the number of its
    // group.
    EXPECT_EQ(counts[Order], 9);
    EXPECT_EQ(counts[Advice], 8);
    EXPECT_EQ(counts[Withdrawal], 1);
    EXPECT_EQ(counts[Deposit], 1);
}
