// The rules of a committed cell of the voucher lines without a window: names,
// codes and assets from their lists, an amount's arithmetic and range, the
// line's defaults, which running balances a cell checks.
#include "vouchers/voucherlines.h"
#include "vouchers/voucherlines_fixture.h"

#include "core/numbers.h"

#include <QtCore/QSet>
#include <gtest/gtest.h>

using namespace vouchers::lines;
using voucherlinestest::line;

namespace {

// Lists of a small office: one unit, one counterparty, one bank account, two
// assets in use (the second depreciated this year), paper in stock, paper
// and pens registered.
CellLookups office()
{
    // The lookups capture nothing, so the returned copy stays valid after this function ends, and
    // each call gives an independent set.
    CellLookups l;
    l.unitListed = [](const QString& t) { return t == QStringLiteral("Phòng Tài vụ"); };
    // The match is exact. The case with blanks around "Kho chính" therefore passes only if the
    // rule trims the cell before it asks.
    l.partyListed = [](const QString& t) { return t == QStringLiteral("Kho chính"); };
    l.bankAccountListed = [](const QString& t) { return t == QStringLiteral("0011-VCB"); };
    // The answer carries the asset's id, not just a yes, because the depreciation lookup below is
    // asked by id. No value means the code is not in use.
    l.assetInUse = [](const QString& code) -> std::optional<QVariant> {
        if (code == QLatin1String("TS01"))
            return QVariant(1);
        if (code == QLatin1String("TS02"))
            return QVariant(2);
        return std::nullopt;
    };
    // Id 2 is what the lookup above gives for TS02, so TS02 is in use and depreciated while TS01
    // is merely in use.
    l.depreciatedThisYear = [](const QVariant& id) { return id.toInt() == 2; };
    l.inStock = [](const QString& code, const QString& name) {
        return code == QLatin1String("VL01") && name == QStringLiteral("Giấy A4");
    };
    // VL02 is registered but not in stock. That difference shows which of the two lists a rule
    // consulted: issuing it is refused, receiving it is accepted. Code and name must belong
    // together in both.
    l.registeredMaterial = [](const QString& code, const QString& name) {
        return (code == QLatin1String("VL01") && name == QStringLiteral("Giấy A4")) ||
               (code == QLatin1String("VL02") && name == QStringLiteral("Bút"));
    };
    return l;
}

// The messages are spelled out here rather than taken from the rules, so a change of wording there
// shows up as a failing case.
const QString kUnit = QStringLiteral("Phải dùng F5 để nhập đúng tên đơn vị, phòng ban trong danh sách đơn vị, phòng ban!");
const QString kParty = QStringLiteral("Phải dùng F5 để nhập đúng tên đối tượng trong danh sách đối tượng!");
const QString kBank = QStringLiteral("Phải dùng F5 để nhập đúng số hiệu tài khoản ngân hàng từ bảng tham khảo!");
const QString kAsset = QStringLiteral("Phải dùng F5 để chọn một tài sản đang sử dụng.");
const QString kStock = QStringLiteral("Phải dùng F5 để chọn một vật liệu, dụng cụ hay hàng hoá đang có trong kho.");
const QString kMaterial =
    QStringLiteral("Phải dùng F5 để chọn đúng loại vật liệu, dụng cụ hay hàng hoá đã đăng ký trong bảng vật tư.");

} // namespace

// The committed column picks the kind of list, and for a code or name the accounts decide further:
// a credit to 2112 asks for an asset in use, a credit to 152 for stock, a debit to 152 for a
// registered material. Blank names pass, and so does a unit or counterparty that repeats the other
// one on its own side.
TEST(VoucherCellRules, NamesCodesAndAssetsMustComeFromTheirLists)
{
    const struct {
        const char* name;
        int col;
        Cells cells;
        QString refusal;
        // A depreciated asset is reported apart from the refusal, which stays empty in that case.
        // A caller that looks at the refusal alone would let the write-off through. The flag needs
        // the write-off posting; the same TS02 with another posting leaves it false.
        bool depreciated;
    } cases[] = {
        {"a listed unit", PhongBanNo, line({{PhongBanNo, "Phòng Tài vụ"}}), {}, false},
        {"an unlisted unit", PhongBanNo, line({{PhongBanNo, "Phòng Kế hoạch"}}), kUnit, false},
        {"a unit repeating the counterparty beside it", PhongBanCo,
         line({{PhongBanCo, "Nhà sách"}, {DoiTuongCo, "Nhà sách"}}), {}, false},
        {"no unit", PhongBanNo, line({}), {}, false},
        {"an unlisted counterparty", DoiTuongCo, line({{DoiTuongCo, "Ai đó"}}), kParty, false},
        {"a blank counterparty", DoiTuongCo, line({{DoiTuongCo, "   "}}), {}, false},
        {"a counterparty repeating the unit", DoiTuongNo, line({{PhongBanNo, "Ai đó"}, {DoiTuongNo, "Ai đó"}}), {}, false},
        {"a listed counterparty, blanks around", DoiTuongNo, line({{DoiTuongNo, " Kho chính "}}), {}, false},
        {"a listed bank account", TaiKhoanNHNo, line({{TaiKhoanNHNo, "0011-VCB"}}), {}, false},
        {"an unlisted bank account", TaiKhoanNHCo, line({{TaiKhoanNHCo, "9999"}}), kBank, false},
        {"an asset written off that is not in use", MaVTTS, line({{TkCo, "2112"}, {MaVTTS, "TS09"}}), kAsset, false},
        {"an asset in use", MaVTTS, line({{TkCo, "2112"}, {MaVTTS, "TS01"}, {LoaiButToanTS, "Ghi giảm GT còn lại"}}), {},
         false},
        {"an asset depreciated this year written off", TenVTTS,
         line({{TkCo, "2112"}, {TenVTTS, "Bàn họp"}, {MaVTTS, "TS02"}, {LoaiButToanTS, "Ghi giảm GT còn lại"}}), {}, true},
        {"an asset depreciated this year, other posting", MaVTTS,
         line({{TkCo, "213"}, {MaVTTS, "TS02"}, {LoaiButToanTS, "Ghi tăng hao mòn"}}), {}, false},
        {"a material issued that is in stock", TenVTTS, line({{TkCo, "152"}, {TenVTTS, "Giấy A4"}, {MaVTTS, "VL01"}}), {},
         false},
        {"a material issued that is not in stock", TenVTTS, line({{TkCo, "152"}, {TenVTTS, "Bút"}, {MaVTTS, "VL02"}}),
         kStock, false},
        {"a registered material received", MaVTTS, line({{TkNo, "152"}, {TenVTTS, "Bút"}, {MaVTTS, "VL02"}}), {}, false},
        {"an unregistered material received", MaVTTS, line({{TkNo, "152"}, {TenVTTS, "Mực"}, {MaVTTS, "VL09"}}), kMaterial,
         false},
        {"an intangible kind on a tangible account", DonGia, line({{TkNo, "2112"}, {MaVTTS, "6001"}}),
         QStringLiteral("Phải chọn loại tài sản hữu hình từ nhóm 1 đến nhóm 5 ứng với tài khoản 211. "), false},
        {"a description", DienGiai, line({{DienGiai, "Phòng Kế hoạch"}}), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the name and the code column of an asset lead to the same check, and the code cell
        // is the one looked up: the case committed on the name "Bàn họp" is found through TS02.
        const ListVerdict v = listedCellVerdict(c.col, c.cells, office());
        EXPECT_EQ(v.refusal, c.refusal);
        EXPECT_EQ(v.depreciated, c.depreciated);
    }
    // The year is handed in as text and appears twice, once as the reason and once in the hint on
    // what to delete first.
    EXPECT_EQ(depreciatedAssetMessage(QStringLiteral("Bàn họp"), QStringLiteral("TS02"), QStringLiteral("2015")),
              QStringLiteral("Bàn họp TS02 đã tính hao mòn năm 2015 nên không được phép ghi giảm.\r\n"
                             "Nếu muốn ghi giảm tài sản này, cần phải xoá bảng tính hao mòn năm 2015 trước đã."));
}

// A commit can end in three ways: a refusal, a corrected text with a message, or a corrected text
// alone. A quantity over the cap and an account that is too long are changed and explained, not
// refused.
TEST(VoucherCellRules, ACommittedCellIsWorkedOutGroupedCappedOrCut)
{
    const QString number = QStringLiteral("Phải nhập một số vào ô này, ví dụ 1.250.000 hoặc 12,5!");
    // The shared message is held as UTF-16 text, so it is converted before it can be compared with
    // the QString of the result.
    const QString beyond = QString::fromUtf16(kMaxAmountMessage);
    const QString capped = QStringLiteral("Không được xuất quá số lượng tồn kho!");
    Numbers rate;
    rate.tygia = 23500000; // 23.500 a dollar
    const struct {
        const char* name;
        int col;
        Cells cells;
        Numbers numbers;
        // The cap is the quantity in stock of the item picked, as text. An empty one means nothing
        // was picked, and then 12 stays 12; with "10" it is cut to 10.
        const char* cap;
        QString refusal, text, message;
    } cases[] = {
        {"an amount grouped", SoTienVND, line({{SoTienVND, "1250000"}}), {}, "", {}, "1.250.000", {}},
        {"arithmetic worked out", SoTienVND, line({{SoTienVND, "1.000*3+500"}}), {}, "", {}, "3.500", {}},
        {"decimals kept", SoTienVND, line({{SoTienVND, "12,5"}}), {}, "", {}, "12,5", {}},
        {"no number", SoTienVND, line({{SoTienVND, "12a"}}), {}, "", number, "12a", {}},
        {"the largest amount", SoTienVND, line({{SoTienVND, "999.999.999.999"}}), {}, "", {}, "999.999.999.999", {}},
        {"beyond the largest amount", SoTienVND, line({{SoTienVND, "999.999.999.999,5"}}), {}, "", beyond,
         "999.999.999.999,5", {}},
        {"beyond it by arithmetic", SoTienVND, line({{SoTienVND, "999.999.999.999+1"}}), {}, "", beyond, "1000000000000", {}},
        {"a foreign amount whose đồng are beyond it", NgoaiTe, line({{NgoaiTe, "50.000.000"}}), rate, "", beyond,
         "50.000.000", {}},
        {"a foreign amount with cents", NgoaiTe, line({{NgoaiTe, "1.234,56"}}), rate, "", {}, "1.234,56", {}},
        // The digits are grouped where the caret stands, after the cents.
        {"cents typed after whole digits", NgoaiTe, line({{NgoaiTe, "1234,56"}}), rate, "", {}, "1234,56", {}},
        {"a quantity issued beyond the stock picked", SoLuong, line({{TkCo, "152"}, {SoLuong, "12"}}), {}, "10", {}, "10",
         capped},
        {"a quantity issued within it", SoLuong, line({{TkCo, "152"}, {SoLuong, "8"}}), {}, "10", {}, "8", {}},
        {"a quantity without a pick", SoLuong, line({{TkCo, "152"}, {SoLuong, "12"}}), {}, "", {}, "12", {}},
        {"an account trimmed and cut", TkNo, line({{TkNo, " 11112222333344 "}}), {}, "", {}, "1111222233",
         QStringLiteral("Không nhập vào cột này quá 10 ký tự!")},
        {"a short description", DienGiai, line({{DienGiai, "Thu đoàn phí"}}), {}, "", {}, "Thu đoàn phí", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CellFix f = fixCommittedCell(c.col, c.cells, c.numbers, QString::fromUtf8(c.cap));
        EXPECT_EQ(f.refusal, c.refusal);
        // A refused cell is judged by its refusal and message, so its text is compared just for
        // the accepted cases.
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(f.text, c.text);
        }
        EXPECT_EQ(f.message, c.message);
    }
    // A description is cut at 255 characters.
    Cells d;
    // 300 characters are well over the limit, so the result must be exactly the first 255, and the
    // cut is reported in a message of its own for this column.
    d[DienGiai] = QString(300, u'x');
    const CellFix f = fixCommittedCell(DienGiai, d, {}, {});
    EXPECT_EQ(f.text.size(), 255);
    EXPECT_EQ(f.message, QStringLiteral("Không nhập vào cột diễn giải quá 255 ký tự!"));
}

// An empty currency is filled whichever column was committed, but a fund source is copied only
// when a fund column was committed, several funds are in use and the other side is empty. A value
// already there is never overwritten, as the case with A and B shows.
TEST(VoucherCellRules, TheLineTakesTheDongAndTheOtherSidesFundSource)
{
    const struct {
        const char* name;
        int col;
        Cells cells;
        bool severalFunds;
        // The columns filled in are returned so that a caller can refresh just those cells. They
        // are compared as an ordered list, the currency before the fund.
        QList<int> changed;
        const char* currency;
        const char* debitFund;
        const char* creditFund;
    } cases[] = {
        {"no currency", SoTienVND, line({}), false, {LoaiTien}, "Đồng Việt Nam", "", ""},
        {"a currency named", SoTienVND, line({{LoaiTien, "Đô la Mỹ"}}), false, {}, "Đô la Mỹ", "", ""},
        {"the debit fund copied", NguonNo, line({{LoaiTien, "Đô la Mỹ"}, {NguonNo, "Kinh phí CĐ"}}), true, {NguonCo},
         "Đô la Mỹ", "Kinh phí CĐ", "Kinh phí CĐ"},
        {"the credit fund copied, currency too", NguonCo, line({{NguonCo, "Kinh phí NN"}}), true, {LoaiTien, NguonNo},
         "Đồng Việt Nam", "Kinh phí NN", "Kinh phí NN"},
        {"one fund source only", NguonNo, line({{LoaiTien, "x"}, {NguonNo, "Kinh phí CĐ"}}), false, {}, "x", "Kinh phí CĐ", ""},
        {"the other side kept", NguonNo, line({{LoaiTien, "x"}, {NguonNo, "A"}, {NguonCo, "B"}}), true, {}, "x", "A", "B"},
        {"another column", DienGiai, line({{LoaiTien, "x"}, {NguonNo, "A"}}), true, {}, "x", "A", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults are written into the cells passed in, so each case works on a copy of its
        // constant row.
        Cells l = c.cells;
        EXPECT_EQ(fillLineDefaults(c.col, l, c.severalFunds), c.changed);
        EXPECT_EQ(l[LoaiTien], QString::fromUtf8(c.currency));
        EXPECT_EQ(l[NguonNo], QString::fromUtf8(c.debitFund));
        EXPECT_EQ(l[NguonCo], QString::fromUtf8(c.creditFund));
    }
}

// An account of the 111 kind counts as cash by itself, while 1121 gets a check on commit only once
// its bank account is filled in. When both sides qualify, the committed column settles which is
// checked; a column without a side of its own, such as the currency, goes with the debit side.
TEST(VoucherCellRules, EachCellChecksTheBalancesOfItsSide)
{
    using S = Side;
    const struct {
        const char* name;
        int col;
        Cells cells;
        // This depends on the committed column as well as the line, so a description gives no
        // check even on a line that debits cash.
        QList<Side> onCommit;
        // These two look at the line alone, and the debit side wins when both fit. Cash accepts
        // 1121 without a bank account, but the bank side needs one: 1111 against 1121 with a
        // credit account gives Debit for cash and Credit for the bank.
        std::optional<Side> cash, bank;
    } cases[] = {
        {"cash debited", TkNo, line({{TkNo, "1111"}}), {S::Debit}, S::Debit, std::nullopt},
        {"cash credited, currency changed", LoaiTien, line({{TkCo, "1111"}}), {S::Credit}, S::Credit, std::nullopt},
        {"a description", DienGiai, line({{TkNo, "1111"}}), {}, S::Debit, std::nullopt},
        {"a bank debited with its account", TkNo, line({{TkNo, "1121"}, {TaiKhoanNHNo, "0011"}}), {S::Debit}, S::Debit,
         S::Debit},
        {"a bank debited without an account", TkNo, line({{TkNo, "1121"}}), {}, S::Debit, std::nullopt},
        {"a bank credited, its account typed", TaiKhoanNHCo, line({{TkCo, "1121"}, {TaiKhoanNHCo, "0011"}}), {S::Credit},
         S::Credit, S::Credit},
        {"cash to bank, the currency", LoaiTien, line({{TkNo, "1111"}, {TkCo, "1121"}, {TaiKhoanNHCo, "0011"}}), {S::Debit},
         S::Debit, S::Credit},
        {"bank to cash, the credit account", TkCo, line({{TkNo, "1121"}, {TaiKhoanNHNo, "0011"}, {TkCo, "1111"}}),
         {S::Credit}, S::Debit, S::Debit},
        {"cash on both sides, the debit account", TkNo,
         line({{TkNo, "1121"}, {TaiKhoanNHNo, "0011"}, {TkCo, "1121"}, {TaiKhoanNHCo, "0022"}}), {S::Debit}, S::Debit,
         S::Debit},
        {"no cash", TkNo, line({{TkNo, "6612"}, {TkCo, "461"}}), {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(balanceChecksOnCommit(c.col, c.cells), c.onCommit);
        EXPECT_EQ(cashSideOfAmount(c.cells), c.cash);
        EXPECT_EQ(bankSide(c.cells), c.bank);
    }
    // The mapping from a side to its columns is pinned here, since mixing up the two sides would
    // check the wrong account's balance.
    EXPECT_EQ(accountColumn(S::Credit), TkCo);
    EXPECT_EQ(bankAccountColumn(S::Debit), TaiKhoanNHNo);
}

// Each pair is an account column and the column naming its party, the debit side first. Accounts
// 331 and 312 go with the counterparty, 341 and 354 with the unit, and detail accounts such as
// 3311 follow their parent.
TEST(VoucherCellRules, PartyBalancesShownAfterAnAmountAndOnALine)
{
    using P = QList<std::pair<int, int>>;
    const struct {
        const char* name;
        Cells cells;
        // The two lists differ for 4624, whose balance is shown for the line but not after an
        // amount. A name made of blanks counts as missing and gives no pair in either.
        P afterAmount, onLine;
    } cases[] = {
        {"a supplier paid", line({{TkNo, "3311"}, {DoiTuongNo, "Nhà sách"}, {TkCo, "1111"}}), P{{TkNo, DoiTuongNo}},
         P{{TkNo, DoiTuongNo}}},
        {"a supplier without a name", line({{TkNo, "331"}, {DoiTuongNo, "  "}}), P{}, P{}},
        {"an advance of 312 to a counterparty", line({{TkCo, "312"}, {DoiTuongCo, "An"}}), P{{TkCo, DoiTuongCo}},
         P{{TkCo, DoiTuongCo}}},
        {"a 4624 counterparty, only on the line", line({{TkNo, "4624"}, {DoiTuongNo, "An"}}), P{}, P{{TkNo, DoiTuongNo}}},
        {"units of 341 and 354", line({{TkNo, "3411"}, {PhongBanNo, "CĐ A"}, {TkCo, "354"}, {PhongBanCo, "CĐ B"}}),
         P{{TkNo, PhongBanNo}, {TkCo, PhongBanCo}}, P{{TkNo, PhongBanNo}, {TkCo, PhongBanCo}}},
        {"a unit on an account without balances", line({{TkNo, "6612"}, {PhongBanNo, "CĐ A"}}), P{}, P{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(partyBalancesAfterAmount(c.cells), c.afterAmount);
        EXPECT_EQ(partyBalancesOnLine(c.cells), c.onLine);
    }
    // The number is the outcome of an account check: 1 for an account that does not exist, 2 for
    // one that has detail accounts and so cannot be used itself, 0 for one that needs no message.
    EXPECT_EQ(accountMessage(QStringLiteral("999"), 1),
              QStringLiteral("Không có tài khoản 999 trong hệ thống tài khoản đang dùng!"));
    EXPECT_EQ(accountMessage(QStringLiteral("111"), 2),
              QStringLiteral("Không dùng tài khoản 111 được vì tài khoản này có chi tiết, phải chọn tài khoản chi tiết!"));
    EXPECT_EQ(accountMessage(QStringLiteral("1111"), 0), QString());
}

// The committed column decides what is worked out. A foreign amount or a rate gives the đồng, a
// đồng amount gives the foreign amount by division, and a price gives the đồng from the quantity:
// 2,5 by 12.345 is 30.862,5, which goes to the even 30.862.
TEST(VoucherCellRules, DerivedAmountsFollowTheCellCommittedToTheThousandth)
{
    const struct {
        const char* name;
        int col;
        Cells cells;
        // The twins as they stood before the commit, in thousandths: 23500000 is a rate of 23.500,
        // and 100000 the foreign amount 100. The committed cell's own twin is still 0 here, so its
        // new value has to be read from the text.
        Numbers before;
        const char* vnd;
        const char* foreign;
        double vndTwin, foreignTwin;
    } cases[] = {
        {"a foreign amount at a rate", NgoaiTe, line({{NgoaiTe, "12.345,67"}}), {0, 23500000, 0, 0, 0}, "290.123.245", "12.345,67",
         290123245000.0, 12345670.0},
        {"the largest foreign amount at a rate of one", NgoaiTe, line({{NgoaiTe, "999.999.999.999"}}), {0, 1000, 0, 0, 0},
         "999.999.999.999", "999.999.999.999", 999999999999000.0, 999999999999000.0},
        {"a half đồng to even", NgoaiTe, line({{NgoaiTe, "0,5"}}), {0, 5000, 0, 0, 0}, "2", "0,5", 2000.0, 500.0},
        {"đồng over a rate, to the cent", SoTienVND, line({{SoTienVND, "1.000.000"}}), {0, 23500000, 0, 0, 0}, "1.000.000",
         "42,55", 1000000000.0, 42550.0},
        {"a rate typed over a foreign amount", TyGia, line({{TyGia, "24.000"}, {NgoaiTe, "100"}}), {0, 0, 100000, 0, 0},
         "2.400.000", "100", 2400000000.0, 100000.0},
        {"a price by a quantity", DonGia, line({{SoLuong, "2,5"}, {DonGia, "12.345"}}), {}, "30.862", "", 30862000.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts and twins are both changed in place, so each case starts from fresh copies of the
        // two.
        Cells d = c.cells;
        Numbers n = c.before;
        deriveAmounts(c.col, d, n);
        EXPECT_EQ(d[SoTienVND], QString::fromUtf8(c.vnd));
        EXPECT_EQ(d[NgoaiTe], QString::fromUtf8(c.foreign));
        // Comparing doubles for equality is sound here, as the twins are whole counts of
        // thousandths below 2^53, which a double holds exactly. Checking them beside the texts
        // catches a cell updated in one form and not the other.
        EXPECT_EQ(n.vnd, c.vndTwin);
        EXPECT_EQ(n.ngoaite, c.foreignTwin);
    }
}
