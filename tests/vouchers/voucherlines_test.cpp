// The voucher lines' own rules: budget-item warnings, refusals and cuts of a
// committed cell, the derived amounts, the texts shown, and the writers that
// move, copy and take in scratch lines.
#include "catalogs/catalogs_fixture.h"
#include "support/runcontexts.h"
#include "core/writeresult.h"
#include "core/writecontext.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherlines_fixture.h"
#include "vouchers/voucherwriter.h"

using namespace vouchers::lines;
using voucherlinestest::line;

namespace {

// Settings under which the union fund's rules apply. A line with empty fund cells is judged by the
// default fund given here, so the tests can leave those cells out. They copy these settings and
// change a member to show what it switches.
Settings unionFunds()
{
    Settings s;
    s.loaiCT = QStringLiteral("Phiếu chi");
    s.nguonKPMacDinh = QStringLiteral("Kinh phí CĐ");
    return s;
}

TEST(VoucherLineRules, BudgetItemWarningsFollowTheAccountsAndTheFund)
{
    const QString a5 = QStringLiteral("Chỉ được nhập các mục chi sau : 27,29,31,34,40 ứng với tài khoản nợ 661.");
    const QString a6 = QStringLiteral("Cần áp các mục thu từ 22 đến 24 hoặc mục 45 ứng với tài khoản có 511.");
    const QString a8 = QStringLiteral("Cần áp mục cấp dưới nộp lên 44 ứng với tài khoản có 354.");
    const QString a10 = QStringLiteral("Cần áp mục kinh phí cấp cho cấp dưới 43 ứng với tài khoản có 341, ") +
                        QStringLiteral("đồng thời phải đánh dấu ghi giảm TCCĐ.");
    // A line's cells with the warning expected for it; an empty text means that the line passes.
    // Accounts are matched by their beginning, so 6612 falls under the 661 rule and 5112 under the
    // 511 rule.
    struct Case {
        Cells c;
        QString expected;
    } cases[] = {
        {line({{TkNo, "6612"}, {TkCo, "111"}, {Muc, "28"}}), a5},
        {line({{TkNo, "6612"}, {TkCo, "111"}, {Muc, "27"}}), QString()},
        // The 661 item list is matched as typed: a blank before 27 is no 27.
        {line({{TkNo, "6612"}, {TkCo, "111"}, {Muc, " 27"}}), a5},
        {line({{TkNo, "111"}, {TkCo, "5112"}, {Muc, "2301"}}), QString()}, // "22" <= "2301" <= "24" as texts
        {line({{TkNo, "111"}, {TkCo, "5112"}, {Muc, "25"}}), a6},
        {line({{TkNo, "111"}, {TkCo, "5112"}, {Muc, "45"}}), QString()},
        {line({{TkNo, "1111"}, {TkCo, "3541"}, {Muc, "43"}}), a8},
        {line({{TkNo, "331"}, {TkCo, "3411"}, {Muc, "43"}}), a10}, // not ticked
        // No item, no warning; another fund, no union-fund warning.
        {line({{TkNo, "6612"}, {TkCo, "111"}}), QString()},
        {line({{NguonNo, "Kinh phí khác"}, {NguonCo, "Kinh phí khác"}, {TkNo, "6612"}, {TkCo, "111"}, {Muc, "28"}}),
         QString()},
        {line({{TkNo, "6612"}, {TkCo, "111"}, {Muc, "24"}, {TieuMuc, "00"}}),
         a5}, // the 661 rule comes after the sub-item rule and replaces it
        {line({{TkNo, "111"}, {TkCo, "5112"}, {Muc, "24"}, {TieuMuc, "00"}}),
         QStringLiteral("Cần phải chọn tiểu mục 01, 02 ...; không dùng tiểu mục '00' cho mục 24")},
    };
    for (const Case& k : cases)
        EXPECT_EQ(budgetItemWarning(k.c, unionFunds()), k.expected) << k.c[Muc].toStdString() << " " << k.c[TkNo].toStdString();

    // This line got the 341 warning in the table above. With the decrease ticked it passes, so
    // item 43 was right and the missing tick alone caused the warning.
    Settings ticked = unionFunds();
    ticked.recordsUnionDecrease = true;
    EXPECT_EQ(budgetItemWarning(line({{TkNo, "331"}, {TkCo, "3411"}, {Muc, "43"}}), ticked), QString());
    Settings snct = unionFunds();
    snct.laDonViSNCT = true;
    EXPECT_EQ(budgetItemWarning(line({{TkNo, "6612"}, {TkCo, "111"}, {Muc, "28"}}), snct), QString());

    // With the state fund as default the line leaves the union rules and meets another one: a
    // state budget item is asked for while mucNSNN is empty, and 6000 there satisfies it. The
    // line's own item 28 does not count.
    Settings state = unionFunds();
    state.nguonKPMacDinh = QStringLiteral("Kinh phí Nhà nước");
    EXPECT_EQ(budgetItemWarning(line({{TkNo, "6612"}, {TkCo, "111"}, {Muc, "28"}}), state),
              QStringLiteral("Bút toán này dùng nguồn kinh phí Nhà nước, cần áp mục NSNN."));
    state.mucNSNN = QStringLiteral("6000");
    EXPECT_EQ(budgetItemWarning(line({{TkNo, "6612"}, {TkCo, "111"}, {Muc, "28"}}), state), QString());

    // For this voucher kind the sign of the amount is checked as well. The line has no item, so
    // the negative amount is caught apart from the item rules.
    Settings unc = unionFunds();
    unc.loaiCT = QStringLiteral("Lập phiếu UNC");
    EXPECT_EQ(budgetItemWarning(line({{TkNo, "331"}, {TkCo, "1121"}, {SoTienVND, "-5.000"}}), unc),
              QStringLiteral("Không nhập số tiền âm!"));
}

TEST(VoucherLineRules, AmountsAreDerivedFromTheCommittedColumn)
{
    // Rate 23.500 with a foreign amount of 10 gives 235.000.
    Cells c = line({{TyGia, "23.500"}, {NgoaiTe, "10"}});
    // Numbers holds thousandths, in the order amount, rate, foreign amount: the 10 in the cell is
    // 10000 here. The rate is read from the committed cell, and 23.500 times 10 gives 235.000,
    // kept as 235000000.
    Numbers n{0, 0, 10000, 0, 0};
    deriveAmounts(TyGia, c, n);
    EXPECT_EQ(c[SoTienVND], QStringLiteral("235.000"));
    EXPECT_EQ(n.vnd, 235000000.0);
    EXPECT_EQ(n.tygia, 23500000.0);

    // Rate 0 empties the foreign amount and its number.
    c = line({{TyGia, "0"}, {NgoaiTe, "10"}, {SoTienVND, "235.000"}});
    n = {235000000, 23500000, 10000, 0, 0};
    deriveAmounts(TyGia, c, n);
    EXPECT_EQ(c[NgoaiTe], QString());
    EXPECT_EQ(n.ngoaite, 0.0);
    // A rate of 0 gives nothing to multiply by, so the amount already entered stays instead of
    // becoming 0.
    EXPECT_EQ(c[SoTienVND], QStringLiteral("235.000"));

    // An amount with a rate gives the foreign amount with two decimals.
    c = line({{SoTienVND, "100.000"}});
    // The rate cell is empty in this line, so the rate of 3.000 can come only from the Numbers
    // passed in: 100.000 / 3.000 = 33,333..., shown as 33,33.
    n = {0, 3000000, 0, 0, 0};
    deriveAmounts(SoTienVND, c, n);
    EXPECT_EQ(c[NgoaiTe], QStringLiteral("33,33"));

    // The amount committed again (the line current after another's delete):
    // a foreign amount that makes it at the rate keeps its three decimals;
    // one that does not is worked out again.
    c = line({{TyGia, "23.500"}, {NgoaiTe, "1,234"}, {SoTienVND, "28.999"}});
    // 1,234 times 23.500 is exactly 28.999, so the two amounts agree. Working the foreign amount
    // out again would round it to 1,23 and lose the third decimal.
    n = {28999000, 23500000, 1234, 0, 0};
    deriveAmounts(SoTienVND, c, n);
    EXPECT_EQ(c[NgoaiTe], QStringLiteral("1,234"));
    EXPECT_EQ(n.ngoaite, 1234.0);
    c = line({{TyGia, "23.500"}, {NgoaiTe, "1,234"}, {SoTienVND, "47.000"}});
    // 47.000 / 23.500 = 2, which the old 1,234 does not match, so cell and number are both
    // replaced. A whole result is shown without decimals.
    n = {47000000, 23500000, 1234, 0, 0};
    deriveAmounts(SoTienVND, c, n);
    EXPECT_EQ(c[NgoaiTe], QStringLiteral("2"));
    EXPECT_EQ(n.ngoaite, 2000.0);

    // Quantity times price; 0 empties the amount, a negative quantity leaves it.
    c = line({{SoLuong, "4"}, {DonGia, "2.500,5"}});
    // Numbers starts at zero, so quantity and price are taken from the cells: 4 times 2.500,5 is
    // 10.002.
    n = {};
    deriveAmounts(SoLuong, c, n);
    EXPECT_EQ(c[SoTienVND], QStringLiteral("10.002"));
    c = line({{SoLuong, "0"}, {DonGia, "2.500"}, {SoTienVND, "7.000"}});
    deriveAmounts(DonGia, c, n);
    EXPECT_EQ(c[SoTienVND], QString());
    EXPECT_EQ(n.vnd, 0.0);
    c = line({{SoLuong, "-2"}, {DonGia, "2.500"}, {SoTienVND, "7.000"}});
    // -2 times 2.500 would give -5.000. Cell and number must both keep the earlier 7.000, or text
    // and value would drift apart.
    n = {7000000, 0, 0, 0, 0};
    deriveAmounts(SoLuong, c, n);
    EXPECT_EQ(c[SoTienVND], QStringLiteral("7.000"));
    EXPECT_EQ(n.vnd, 7000000.0);
}

TEST(VoucherLineRules, CellsAreCutCappedAndRefusedByColumn)
{
    // The text is changed in place, and the return value is the message for the user, empty when
    // there is nothing to say. Trimming blanks is not reported; cutting characters off an account
    // is.
    QString t = QStringLiteral(" 1111 ");
    EXPECT_EQ(cutToColumnLength(TkNo, t), QString());
    EXPECT_EQ(t, QStringLiteral("1111"));
    t = QStringLiteral("111122223333");
    EXPECT_EQ(cutToColumnLength(TkCo, t), QStringLiteral("Không nhập vào cột này quá 10 ký tự!"));
    EXPECT_EQ(t, QStringLiteral("1111222233"));
    t = QString(300, u'a');
    EXPECT_EQ(cutToColumnLength(DienGiai, t), QStringLiteral("Không nhập vào cột diễn giải quá 255 ký tự!"));
    EXPECT_EQ(t.size(), 255);
    t = QString(30, u'b');
    EXPECT_EQ(cutToColumnLength(LoaiTien, t), QString());
    EXPECT_EQ(t.size(), 30);

    // The stock cap reads the stock with the number style: "0,5" caps too.
    const Cells issue = line({{TkNo, "6612"}, {TkCo, "152"}});
    // Debit 6612 and credit 152 take goods out of stock, so 12 against a stock of 10 becomes 10.
    // The quantity is overwritten with the stock's text. With debit 152 below goods come in, and
    // the same 12 draws no message.
    QString q = QStringLiteral("12");
    EXPECT_EQ(capToStock(issue, q, QStringLiteral("10")), QStringLiteral("Không được xuất quá số lượng tồn kho!"));
    EXPECT_EQ(q, QStringLiteral("10"));
    q = QStringLiteral("1");
    EXPECT_EQ(capToStock(issue, q, QStringLiteral("0,5")), QStringLiteral("Không được xuất quá số lượng tồn kho!"));
    EXPECT_EQ(q, QStringLiteral("0,5"));
    q = QStringLiteral("12");
    EXPECT_EQ(capToStock(line({{TkNo, "152"}, {TkCo, "111"}}), q, QStringLiteral("10")), QString());

    // The code decides the group: 6001 is refused on a 211 account and 5001 on a 213 account,
    // while 0101 passes on 2112 with its leading zero. Both texts end in a blank that the
    // comparison needs.
    EXPECT_EQ(assetKindRefusal(line({{TkNo, "2112"}, {MaVTTS, "6001"}})),
              QStringLiteral("Phải chọn loại tài sản hữu hình từ nhóm 1 đến nhóm 5 ứng với tài khoản 211. "));
    EXPECT_EQ(assetKindRefusal(line({{TkNo, "2112"}, {MaVTTS, "0101"}})), QString());
    EXPECT_EQ(assetKindRefusal(line({{TkNo, "213"}, {MaVTTS, "5001"}})),
              QStringLiteral("Phải chọn loại tài sản vô hình nhóm 6 ứng với tài khoản 213. "));

    // An asset kind is out of place when neither account is an asset account. Debit 214 is enough
    // to allow it, and a line without a kind has nothing to question.
    EXPECT_TRUE(assetKindWithoutAssetAccount(line({{TkNo, "111"}, {TkCo, "331"}, {LoaiButToanTS, "Ghi tăng TS"}})));
    EXPECT_FALSE(assetKindWithoutAssetAccount(line({{TkNo, "214"}, {TkCo, "331"}, {LoaiButToanTS, "Ghi tăng TS"}})));
    EXPECT_FALSE(assetKindWithoutAssetAccount(line({{TkNo, "111"}, {TkCo, "331"}})));
}

TEST(VoucherLineRules, AmountCellsRefuseNoNumbersAndAmountsOutOfRange)
{
    const QString noNumber = QStringLiteral("Phải nhập một số vào ô này, ví dụ 1.250.000 hoặc 12,5!");
    const QString tooBig = QStringLiteral("Số tiền không được lớn hơn 999.999.999.999!");
    struct Case {
        int col;
        Cells cells;
        Numbers before;
        QString refusal;
    };
    // The limit is inclusive and holds for both signs. It also covers the amount a cell leads to:
    // 100.000.000 at a rate of 23.500 makes 2.350.000.000.000 and is refused, 10.000 makes
    // 235.000.000 and passes. In the price case the product is too big though neither factor is.
    const Case cases[] = {
        {SoTienVND, line({{SoTienVND, "abc"}}), {}, noNumber},
        {SoTienVND, line({{SoTienVND, "1.2.x"}}), {}, noNumber},
        {SoLuong, line({{SoLuong, "3 cái"}}), {}, noNumber},
        {SoTienVND, line({{SoTienVND, ""}}), {}, QString()},
        {SoTienVND, line({{SoTienVND, "999.999.999.999"}}), {}, QString()},
        {SoTienVND, line({{SoTienVND, "1.000.000.000.000"}}), {}, tooBig},
        {SoTienVND, line({{SoTienVND, "-1.000.000.000.000"}}), {}, tooBig},
        {NgoaiTe, line({{NgoaiTe, "1.000.000.000.000"}}), {}, tooBig},
        // Derived: a rate times a foreign amount beyond the range in VND.
        {NgoaiTe, line({{NgoaiTe, "100.000.000"}}), {0, 23500000, 0, 0, 0}, tooBig},
        {NgoaiTe, line({{NgoaiTe, "10.000"}}), {0, 23500000, 0, 0, 0}, QString()},
        {DonGia, line({{SoLuong, "1.000.000"}, {DonGia, "1.000.000.000"}}), {}, tooBig},
        {DienGiai, line({{DienGiai, "abc"}}), {}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amountCellRefusal(c.col, c.cells, c.before), c.refusal) << c.col << " " << c.cells[c.col].toStdString();
}

TEST(VoucherLineRules, EnterGoesToTheNextColumnAUserTypes)
{
    const Cells income = line({{TkNo, "1111"}, {TkCo, "4611"}});
    const Cells payable = line({{TkNo, "331"}, {TkCo, "1111"}});
    // A target of -1 means that there is no next column. The debit party's cells run on to the
    // debit account, the credit party's to the description. After the description the accounts
    // decide: 1111 / 4611 leads on to the item, 331 / 1111 ends there.
    const struct {
        int from;
        const Cells* cells;
        int to;
    } cases[] = {
        {TkNo, &payable, TkCo},       {TkCo, &payable, SoTienVND}, {SoTienVND, &payable, DienGiai},
        {DienGiai, &payable, -1},     {DienGiai, &income, Muc},    {Muc, &income, TieuMuc},
        {TieuMuc, &income, -1},       {PhongBanNo, &payable, DoiTuongNo}, {DoiTuongNo, &payable, TaiKhoanNHNo},
        {TaiKhoanNHNo, &payable, TkNo}, {PhongBanCo, &payable, DoiTuongCo}, {DoiTuongCo, &payable, TaiKhoanNHCo},
        {TaiKhoanNHCo, &payable, DienGiai}, {LoaiTien, &payable, SoTienVND}, {TyGia, &payable, NgoaiTe},
        {SoLuong, &payable, DonGia},  {DonGia, &payable, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextEnterColumn(c.from, *c.cells), c.to) << c.from;
}

TEST(VoucherLineRules, TextsShownAroundTheLines)
{
    EXPECT_EQ(shownTotal(12345678000.0), QStringLiteral("12.345.678"));
    EXPECT_EQ(shownTotal(0), QString());
    EXPECT_EQ(budgetItemAdvice(line({{TkNo, "331"}, {TkCo, "111"}, {Muc, "27"}})),
              QStringLiteral("Không cần áp mã mục cho định khoản 331-111"));
    EXPECT_EQ(budgetItemAdvice(line({{TkNo, "331"}, {TkCo, "6612"}, {Muc, "27"}})), QString());
    EXPECT_EQ(budgetItemAdvice(line({{TkNo, "331"}, {TkCo, "111"}})), QString());
    // The first part is trimmed and the second ends at its semicolon. When the second is empty its
    // dash goes too, leaving A : B.
    EXPECT_EQ(descriptionFromHeader(QStringLiteral("Phòng Tài vụ "), QStringLiteral("12 Lý; Hà Nội"), QStringLiteral("Chi lương")),
              QStringLiteral("Phòng Tài vụ - 12 Lý : Chi lương"));
    EXPECT_EQ(descriptionFromHeader(QStringLiteral("A"), QString(), QStringLiteral("B")), QStringLiteral("A : B"));
    // The description is cut after 20 characters and gets three dots; the blank after 111 is
    // dropped.
    EXPECT_EQ(deleteLineQuestion(QStringLiteral("111 "), QStringLiteral("511"), QStringLiteral("Thu tiền đoàn phí quý một"),
                                 QStringLiteral("1.000"), false),
              QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n(111, 511, Thu tiền đoàn phí qu..., 1.000 đồng)"));
    EXPECT_TRUE(isSavedAssetMovement(QStringLiteral("2112"), QStringLiteral("111"), QStringLiteral("Máy"), QString(),
                                     QStringLiteral("77"), QStringLiteral("Ghi giảm GT còn lại")));
    EXPECT_FALSE(isSavedAssetMovement(QStringLiteral("2112"), QStringLiteral("111"), QStringLiteral("Máy"), QString(),
                                      QStringLiteral("77"), QStringLiteral("Ghi tăng TS")));
    // Here the dot is the decimal sign, unlike in the amount cells, where 1.500 is one thousand
    // five hundred. Reading stops at the first character that cannot belong to the number, so 0,5
    // gives 0.
    EXPECT_DOUBLE_EQ(readPlainNumber(QStringLiteral("1.500")), 1.5);
    EXPECT_DOUBLE_EQ(readPlainNumber(QStringLiteral("0,5")), 0);
    EXPECT_DOUBLE_EQ(readPlainNumber(QStringLiteral("-3abc")), -3);

    std::array<int, 25> w{};
    w.fill(1000);
    // Counted back from column 24, columns 21 to 24 take 4000 and a fifth would need 5000. With 23
    // hidden, the four are 20, 21, 22 and 24.
    EXPECT_EQ(zoneFirstColumn(24, w, 4600), 21); // four columns fit in 4100 twips
    w[23] = 0;                               // a hidden column takes no room
    EXPECT_EQ(zoneFirstColumn(24, w, 4600), 20);
}

// Fixture for the writers that work on the scratch lines. Tests put rows in through scratch and
// read them back through order, where the descriptions serve as the lines' identity while their
// numbers change.
class VoucherLineWriters : public catalogstest::Fixture {
protected:
    qint64 scratch(qint64 so, const char* no, const char* co, const char* desc = "")
    {
        return insert(db::schema::Work, QStringLiteral("chitietcttemp"),
                      {{"chitietctid", so}, {"matkno", no}, {"matkco", co}, {"diengiai", desc}, {"strsotienvnd", ""}});
    }
    QStringList order()
    {
        QStringList r;
        const db::Recordset rs =
            db::Recordset::snapshot(s, QStringLiteral("SELECT diengiai FROM work.chitietcttemp ORDER BY chitietctid"));
        for (int i = 0; i < rs.recordCount(); ++i)
            r << rs.valueAt(i, 0).toString();
        return r;
    }
};

TEST_F(VoucherLineWriters, MovesExchangeNumbersWithTheNeighbour)
{
    const WriteContext ctx = testsupport::sharedWriteContext();
    scratch(1, "111", "511", "a");
    scratch(2, "111", "511", "b");
    scratch(5, "111", "511", "c");
    EXPECT_EQ(moveLine(ctx, 5, true), 2);
    EXPECT_EQ(order(), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(moveLine(ctx, 2, true), 1);
    EXPECT_EQ(order(), (QStringList{"c", "a", "b"}));
    // The first line up and the last line down stay.
    EXPECT_EQ(moveLine(ctx, 1, true), 1);
    EXPECT_EQ(moveLine(ctx, 5, false), 5);
    EXPECT_EQ(moveLine(ctx, 9, false), 0);
    EXPECT_EQ(order(), (QStringList{"c", "a", "b"}));
    // Numbers have gaps, so the next one goes above the highest, 5; the count of lines plus one
    // would be 4.
    EXPECT_EQ(nextLineNumber(ctx), 6);
}

TEST_F(VoucherLineWriters, PreviousVoucherLinesComeWithoutAmountsAfterTheTypedOnes)
{
    const WriteContext ctx = testsupport::sharedWriteContext();
    // The source lines are numbered 1 to 3, which would sort before the typed line's 4, so the
    // copies must be renumbered. Amount, fund and item name are filled to show that they are left
    // behind.
    for (int i = 1; i <= 3; ++i)
        insert(db::schema::Finance, QStringLiteral("chitietct"),
               {{"idct", 7}, {"chitietctid", i}, {"matkno", "111"}, {"matkco", "511"}, {"diengiai", QString::number(i)},
                {"sotienvnd", 5000}, {"strsotienvnd", "5"}, {"tennguonkinhphino", "KP"}, {"tenvtts", "x"}});
    scratch(4, "6612", "111", "typed");
    scratch(9, "", "", "no accounts");
    ASSERT_TRUE(copyPreviousVoucherLines(ctx, 7));
    EXPECT_EQ(order(), (QStringList{"typed", "1", "2", "3"}));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp WHERE sotienvnd IS NOT NULL OR "
                                    "tennguonkinhphino IS NOT NULL OR tenvtts IS NOT NULL")),
              0);
    EXPECT_EQ(number(QStringLiteral("SELECT count(DISTINCT chitietctid) FROM work.chitietcttemp")), 4);
}

TEST_F(VoucherLineWriters, PaymentOrderLinesAreReservedAndFreedByTheirEntryOnly)
{
    const WriteContext ctx = testsupport::sharedWriteContext();
    // Stores one payment order line, with the mark in tenvtts and the state in donvitinh, where 2
    // means reserved. Each row gets line number 1, so the taken lines have to be renumbered.
    auto unc = [&](qint64 idct, const char* mark, const char* state, const char* desc) {
        return insert(db::schema::Finance, QStringLiteral("chitietUNC"),
                      {{"idct", idct}, {"chitietctid", 1}, {"linkCTTS", desc}, {"matkno", "331"}, {"matkco", "1121"},
                       {"diengiai", desc}, {"tenvtts", mark}, {"donvitinh", state}, {"strsotienvnd", "1.000"}});
    };
    const qint64 a = unc(1, "x", "", "u1");
    const qint64 b = unc(2, "x", "", "u2");
    unc(3, "", "", "u3");
    const qint64 other = unc(4, "", "2", "other entry");
    scratch(3, "111", "511", "existing");
    insert(db::schema::Work, QStringLiteral("chitietcttemp"),
           {{"chitietctid", 8}, {"matkno", ""}, {"matkco", ""}, {"diengiai", ""}, {"strsotienvnd", ""}});

    QList<qint64> reserved;
    // u1 and u2 carry the mark and are taken; u3 has none, and the other entry's line is already
    // reserved. The ids come back through the pointer, and the caller needs them to free its own
    // lines.
    ASSERT_TRUE(takePaymentOrderLines(ctx, &reserved));
    EXPECT_EQ(reserved, (QList<qint64>{a, b}));
    EXPECT_EQ(order(), (QStringList{"existing", "u1", "u2"}));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp WHERE tenvtts <> '' OR donvitinh <> ''")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT count(DISTINCT chitietctid) FROM work.chitietcttemp")), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietUNC WHERE donvitinh = '2'")), 3);

    // Freeing goes by the ids handed in, not by the state: clearing each row in state 2 would free
    // the other entry's line too.
    ASSERT_TRUE(vouchers::releasePaymentLines(ctx, reserved).ok);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietUNC WHERE donvitinh = '2'")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT id FROM finance.chitietUNC WHERE donvitinh = '2'")), other);

    // Marking and unmarking reserves nothing.
    reserved.clear();
    // u1 and u2 are free again by now but are not taken a second time, so their old mark no longer
    // counts.
    ASSERT_TRUE(takePaymentOrderLines(ctx, &reserved));
    EXPECT_TRUE(reserved.isEmpty());
    EXPECT_EQ(order().size(), 3);
}

} // namespace
