// Alt+I in the voucher window on stored vouchers, slip by slip: amounts in
// dong and in foreign currency, the cut lines, the payment order's layout and
// payee, the deposit slip, who signs, and every slip's PDF read back.
#include "vouchers/frmnap_print_fixture.h"
#include "support/pdftext.h"
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

// A text of `n` letters without blanks, each position telling where it is.
QString chu(int n)
{
    // The letters run from a to z and start again every 26 places, so the character at index i is
    // the letter i % 26: chu(28) ends in "ab". A cut one place off therefore shows as a different
    // letter.
    QString t;
    for (int i = 0; i < n; ++i)
        t += QChar(u'a' + i % 26);
    return t;
}

QVariantMap usd(double foreign, const char* rate)
{
    // The foreign amount is stored a thousandfold, so usd(20.5, "23.100") gives 20500, while the
    // rate goes in as the text that the slip prints.
    return {{"Loaitien", QStringLiteral("USD")}, {"Sotienngoaite", foreign * 1000}, {"StrTygia", QString::fromLatin1(rate)}};
}

QVariantMap material()
{
    // Numbers are stored a thousandfold beside their printed text: 10000.0 with "10" and
    // 70000000.0 with "70.000". Quantity times price is 10 × 70.000 = 700.000, which is why the
    // lines using this material carry 700000.
    return {{"TenVTTS", QStringLiteral("Giấy in A4")}, {"MasoVTTS", QStringLiteral("VT01")}, {"Donvitinh", QStringLiteral("Ram")},
            {"soluong", 10000.0}, {"Strsoluong", QStringLiteral("10")}, {"dongia", 70000000.0},
            {"Strdongia", QStringLiteral("70.000")}};
}

// The keys ending in "co" describe the bank on the credit side. The two banks differ in both name
// and account number, so a slip shows which line its bank came from.
const QVariantMap bankA{{"Tennganhangco", QStringLiteral("Ngân hàng A")}, {"SHtaikhoannganhangco", QStringLiteral("111-A")}};
const QVariantMap bankB{{"Tennganhangco", QStringLiteral("Ngân hàng B")}, {"SHtaikhoannganhangco", QStringLiteral("222-B")}};

using Values = QList<QPair<const char*, QString>>;

// Checks formula values and page lines of one preview.
void kiemTra(const report::ReportPreview* p, const Values& values, const QStringList& lines, const QStringList& absent,
             const std::string& label)
{
    // Formula values are compared exactly, trailing blanks included. An empty QString also matches
    // a formula that was never set, so tests that care about presence ask coCongThuc as well.
    for (const auto& [name, value] : values)
        EXPECT_EQ(ct(p, name), value) << label << " " << name;
    const QStringList page = p->document().pageTexts().join(u'\n').split(u'\n');
    // The page is a list of lines here, so an expected text must equal a whole line, blanks
    // included; a mere fragment of a longer line does not pass.
    for (const QString& l : lines)
        EXPECT_TRUE(page.contains(l)) << label << ": no line \"" << l.toStdString() << "\"\n" << page.join(u'\n').toStdString();
    // Unwanted texts are searched for in the joined page instead, so even a fragment inside a
    // longer line fails the check.
    for (const QString& a : absent)
        EXPECT_FALSE(page.join(u'\n').contains(a)) << label << ": " << a.toStdString();
}

TEST_F(PrintWindow, CashSlipAmountsInDongAndForeignCurrency)
{
    // The first voucher's figures add up by hand: 100 USD at 23.000 is 2.300.000 and 20,50 USD at
    // 23.100 is 473.550, together 120,50 USD and 2.773.550 dong. Both rates are printed, in line
    // order.
    struct Case {
        const char* label;
        // The account decides this, not the currency data on the line: the same 100 USD posted to
        // 1111 instead of 1112 prints as a plain dong slip.
        bool foreign;
        QList<Dong> lines;
        // A zero amount prints no digit and no words, only " đồng" with its leading blank, while a
        // negative one keeps its minus in figures and gets "(Âm)" in front of the words.
        Values values;
        QStringList page, absent;
    } cases[] = {
        {"foreign on 1112", true,
         {{"1112", "4611", 2300000, QStringLiteral("A"), usd(100, "23.000")},
          {"1112", "4611", 473550, QStringLiteral("B"), usd(20.5, "23.100")}},
         {{"tenphieu", QStringLiteral("phiếu thu (ngoại tệ)")},
          {"sotien", QStringLiteral("120,50 USD")},
          {"bangchu1", QStringLiteral("Một trăm hai mươi USD năm mươi xu  ")},
          {"tygia", QStringLiteral("23.000, 23.100")},
          {"sotienquydoivnd", QStringLiteral("2.773.550")},
          {"matkno", QStringLiteral("1112")}},
         {QStringLiteral("PHIẾU THU (NGOẠI TỆ)"), QStringLiteral("Số tiền: 120,50 USD"), QStringLiteral("Tỷ giá: 23.000, 23.100"),
          QStringLiteral("Quy ra đồng Việt Nam: 2.773.550 đồng"),
          QStringLiteral("Viết bằng chữ: Một trăm hai mươi USD năm mươi xu  ")},
         {}},
        {"foreign amount on 1111", false,
         {{"1111", "4611", 2300000, QStringLiteral("A"), usd(100, "23.000")}},
         {{"tenphieu", QStringLiteral("phiếu thu")},
          {"sotien", QStringLiteral("2.300.000 đồng")},
          {"bangchu1", QStringLiteral("Hai triệu, ba trăm nghìn đồng.  ")},
          {"tygia", QString()},
          {"sotienquydoivnd", QString()}},
         {QStringLiteral("PHIẾU THU"), QStringLiteral("Số tiền: 2.300.000 đồng")},
         {QStringLiteral("Tỷ giá"), QStringLiteral("USD"), QStringLiteral("NGOẠI TỆ")}},
        {"zero", false, {{"1111", "4611", 0, QStringLiteral("Không")}},
         {{"sotien", QStringLiteral(" đồng")}, {"bangchu1", QStringLiteral(" đồng.  ")}},
         {QStringLiteral("Số tiền:  đồng"), QStringLiteral("Viết bằng chữ:  đồng.  ")},
         {}},
        {"negative", false, {{"1111", "4611", -5000, QStringLiteral("Âm")}},
         {{"sotien", QStringLiteral("-5.000 đồng")}, {"bangchu1", QStringLiteral("(Âm) Năm nghìn đồng.  ")}},
         {QStringLiteral("Số tiền: -5.000 đồng"), QStringLiteral("Viết bằng chữ: (Âm) Năm nghìn đồng.  ")},
         {}},
    };
    for (const Case& c : cases) {
        phieu(kThu, QStringLiteral("05/01/2015"), c.lines);
        const auto ps = in(kThu);
        // Checked ahead of the previews, so that a message shown instead of a slip appears in the
        // test's output before the assertion on the empty list ends the test.
        EXPECT_TRUE(rec.texts.isEmpty()) << c.label << ": " << rec.last().toStdString();
        ASSERT_FALSE(ps.isEmpty()) << c.label;
        // A receipt of two lines ends with its journal voucher.
        EXPECT_EQ(tieuDe(ps), c.lines.size() == 1 ? QStringList{QStringLiteral("Phieu thu")}
                                                  : (QStringList{QStringLiteral("Phieu thu"), QStringLiteral("Phieu hach toan")}))
            << c.label;
        // The foreign slip and the dong slip share one layout file; the difference lies in the
        // formulas they are given.
        EXPECT_EQ(mau(ps.at(0)), QStringLiteral("brphieuthu3d.rpt")) << c.label;
        kiemTra(ps.at(0), c.values, c.page, c.absent, c.label);
        // The rate lines come only with a foreign slip.
        EXPECT_EQ(coCongThuc(ps.at(0), "tygia"), c.foreign) << c.label;
        // Presence is tested apart from the value, since the dong case expects an empty text and
        // an unset formula reads as empty too.
        EXPECT_EQ(coCongThuc(ps.at(0), "sotienquydoivnd"), c.foreign) << c.label;
        dong();
    }
}

TEST_F(PrintWindow, HeaderTextsAreCutIntoTheirLinesAndKeptAsTyped)
{
    // 59 letters, a blank and 60 letters make 120 characters. The blank is too early to serve as a
    // break, so the first line is cut hard at 95 characters and the other 25 go to the second line
    // with a blank appended.
    const QString blankAt60 = chu(59) + u' ' + chu(60);
    // Here the blank is the 95th character and ends the first line. The remaining 115 letters have
    // no blank, so 110 fill the second line and the last five, "ghijk", fall to the third, each
    // part followed by a blank.
    const QString noBlankRest = chu(94) + u' ' + chu(115);
    const QString stock = QStringLiteral("Phiếu nhập");
    struct Case {
        const char* label;
        // The kind selects the set of limits: a receipt's content breaks after 95 characters and
        // then 110, its address after 85, and a stock slip's content after 100.
        QString kind;
        QVariantMap header;
        // What an unused line holds differs by field and is checked as it is: one blank for the
        // receipt's content, two blanks for its address, nothing for the stock slip. One character
        // over the limit moves just that character, so an address of 86 leaves "h" for the second
        // line.
        Values values;
        QStringList page;
    } cases[] = {
        {"content of 95", kThu, {{"noidunggiaodich", chu(95)}},
         {{"noidunggiaodich", chu(95)}, {"noidunggiaodich1", QStringLiteral(" ")}, {"noidunggiaodich2", QStringLiteral(" ")}},
         {QStringLiteral("Lý do nộp: ") + chu(95)}},
        {"content of 120, its only early blank at 60", kThu, {{"noidunggiaodich", blankAt60}},
         {{"noidunggiaodich", blankAt60.left(95)}, {"noidunggiaodich1", blankAt60.mid(95) + u' '},
          {"noidunggiaodich2", QStringLiteral(" ")}},
         {QStringLiteral("Lý do nộp: ") + blankAt60.left(95), blankAt60.mid(95) + u' '}},
        {"remainder of 115 without blank", kThu, {{"noidunggiaodich", noBlankRest}},
         {{"noidunggiaodich", chu(94) + u' '}, {"noidunggiaodich1", chu(110) + u' '},
          {"noidunggiaodich2", chu(115).mid(110) + u' '}},
         {QStringLiteral("Lý do nộp: ") + chu(94) + u' ', chu(110) + u' ', chu(115).mid(110) + u' '}},
        {"address of 85", kThu, {{"diachidienthoai", chu(85)}},
         {{"diachidienthoai", chu(85)}, {"diachidienthoai1", QStringLiteral("  ")}},
         {QStringLiteral("Địa chỉ: ") + chu(85)}},
        {"address of 86", kThu, {{"diachidienthoai", chu(86)}},
         {{"diachidienthoai", chu(85)}, {"diachidienthoai1", chu(86).right(1)}},
         {QStringLiteral("Địa chỉ: ") + chu(85), chu(86).right(1)}},
        // Quotes reach the slip as typed.
        {"quotes in the payer's name", kThu, {{"nguoigiaodich", QStringLiteral("Hội 'Sao Mai' ''B''")}},
         {{"nguoigiaodich", QStringLiteral("Hội 'Sao Mai' ''B''")}, {"nguoinop", QStringLiteral("Hội 'Sao Mai' ''B''")}},
         {QStringLiteral("Họ và tên người nộp tiền: Hội 'Sao Mai' ''B''")}},
        {"stock content of 100", stock, {{"noidunggiaodich", chu(100)}},
         {{"noidunggiaodich", chu(100)}, {"noidunggiaodich2", QString()}, {"noidunggiaodich3", QString()}},
         {QStringLiteral("Nội dung nhập: ") + chu(100)}},
        {"stock content of 101", stock, {{"noidunggiaodich", chu(101)}},
         {{"noidunggiaodich", chu(100)}, {"noidunggiaodich2", chu(101).right(1)}, {"noidunggiaodich3", QString()}},
         {QStringLiteral("Nội dung nhập: ") + chu(100), chu(101).right(1)}},
    };
    for (const Case& c : cases) {
        const bool kho = c.kind == stock;
        // Only the header text is under test; the line is there to make the wanted slip come out,
        // cash received for a receipt and a material bought for a stock slip.
        phieu(c.kind, QStringLiteral("05/01/2015"),
              {kho ? Dong{"1521", "331", 700000, QStringLiteral("Nhập giấy"), material()}
                   : Dong{"1111", "4611", 1000, QStringLiteral("Thu")}},
              c.header);
        const auto ps = in(c.kind);
        EXPECT_TRUE(rec.texts.isEmpty()) << c.label << ": " << rec.last().toStdString();
        ASSERT_FALSE(ps.isEmpty()) << c.label;
        // Preview titles are written without diacritics, unlike the voucher kinds and the headings
        // on paper.
        EXPECT_EQ(ps.at(0)->windowTitle(), kho ? QStringLiteral("Phieu nhap") : QStringLiteral("Phieu thu")) << c.label;
        EXPECT_EQ(mau(ps.at(0)), kho ? QStringLiteral("brphieunhap1.rpt") : QStringLiteral("brphieuthu3d.rpt")) << c.label;
        kiemTra(ps.at(0), c.values, c.page, {}, c.label);
        dong();
    }
}

TEST_F(PrintWindow, StockSlipsByTheirLines)
{
    // The entries run one after another within one test, and the last one relies on what the entry
    // before it leaves behind, so their order must be kept.
    struct Case {
        const char* label;
        QString kind;
        // The accounts of the lines bring out the slips: 1521 against 1111 gives both a payment
        // and a goods receipt. An issue and a receipt on one voucher share a single receipt slip,
        // with 700.000 + 700.000 = 1.400.000 and both descriptions joined.
        QList<Dong> lines;
        QStringList titles;
        QString stockLayout;
        Values values;
    } cases[] = {
        {"bought for cash", kChi, {{"1521", "1111", 700000, QStringLiteral("Mua giấy"), material()}},
         {QStringLiteral("Phieu chi"), QStringLiteral("Phieu nhap")}, QStringLiteral("brphieunhap1.rpt"),
         {{"bangchu", QStringLiteral("Bảy trăm nghìn đồng.")}, {"matkno", QStringLiteral("1521")}, {"matkco", QStringLiteral("1111")}}},
        {"issue line then receipt line", QStringLiteral("Chứng từ khác"),
         {{"6612", "1521", 700000, QStringLiteral("Xuất"), material()}, {"1521", "331", 700000, QStringLiteral("Nhập"), material()}},
         {QStringLiteral("Phieu nhap"), QStringLiteral("Chung tu khac")}, QStringLiteral("brphieunhap1.rpt"),
         {{"bangchu", QStringLiteral("Một triệu, bốn trăm nghìn đồng.")},
          {"noidunggiaodich", QStringLiteral("Xuất  +  Nhập")}}},
        // After a voucher that left the receipt direction behind.
        {"issue kind without a recognised line", QStringLiteral("Phiếu xuất"),
         {{"6612", "1521", 100000, QStringLiteral("Không tên")}},
         {QStringLiteral("Phieu xuat"), QStringLiteral("Phieu hach toan")}, QStringLiteral("brphieuxuat1.rpt"),
         {{"bangchu", QStringLiteral("Một trăm nghìn đồng.")}, {"noidunggiaodich", QStringLiteral("Thu đoàn phí")}}},
    };
    for (const Case& c : cases) {
        phieu(c.kind, QStringLiteral("10/03/2015"), c.lines);
        const auto ps = in(c.kind);
        EXPECT_TRUE(rec.texts.isEmpty()) << c.label << ": " << rec.last().toStdString();
        // Fatal, because the positions looked up in c.titles below are used as positions in ps,
        // which holds only while the two lists agree.
        ASSERT_EQ(tieuDe(ps), c.titles) << c.label;
        // The goods receipt is preferred and the issue is the fallback. Every entry must therefore
        // name one of the two, or the index would be -1.
        report::ReportPreview* kho = ps.at(c.titles.indexOf(QStringLiteral("Phieu nhap")) >= 0
                                             ? c.titles.indexOf(QStringLiteral("Phieu nhap"))
                                             : c.titles.indexOf(QStringLiteral("Phieu xuat")));
        EXPECT_EQ(mau(kho), c.stockLayout) << c.label;
        // The table entry is const, so a copy takes the signature values that all the stock slips
        // have in common.
        Values values = c.values;
        // The stock slip has no default title for the accountant; the store keeper signs.
        values << qMakePair("chucdanhphutrachketoan", QString()) << qMakePair("thukho", QStringLiteral("Hoàng Văn Kho"))
               << qMakePair("nguoilapphieu", QStringLiteral("Lê Văn Lập"));
        // The names must each stand alone on a line, while the accountant's title must not occur
        // anywhere on the stock slip.
        kiemTra(kho, values, {QStringLiteral("Hoàng Văn Kho"), QStringLiteral("Trần Thị Kế")}, {QStringLiteral("Phụ trách kế toán")},
                c.label);
        // Only the purchase for cash has a payment slip, and tim gives null for the others. That
        // slip does print the accountant's default title, which shows that its absence above
        // belongs to the stock slip and not to the voucher.
        if (report::ReportPreview* chi = tim(ps, QStringLiteral("Phieu chi")))
            kiemTra(chi, {{"chucdanhphutrachketoan", QStringLiteral("Phụ trách kế toán")}, {"sotien", QStringLiteral("700.000 đồng")}},
                    {QStringLiteral("Phụ trách kế toán")}, {}, c.label);
        dong();
    }
}

TEST_F(PrintWindow, PaymentOrderTakesTheAccountsLayout)
{
    // A layout of the account's own: the default one with its heading marked.
    QByteArray kb2 = testsupport::readFile(pf.file(QStringLiteral("report/brunckb.rpt")));
    // The quotes are part of the pattern, so the whole quoted heading is exchanged and the rest of
    // the layout stays the same. The heading on the page then tells which file was used.
    kb2.replace("\"ỦY NHIỆM CHI\"", "\"ỦY NHIỆM CHI KB2\"");
    testsupport::writeFile(pf.file(QStringLiteral("report/brunckb2.rpt")), kb2);
    QByteArray outside = testsupport::readFile(pf.file(QStringLiteral("report/brunckb.rpt")));
    outside.replace("\"ỦY NHIỆM CHI\"", "\"MẪU NGOÀI\"");
    // The file really exists one level above the report folder, where "../x.rpt" points. The
    // default layout in that case is thus the result of refusing the path, not of failing to find
    // a file.
    testsupport::writeFile(pf.file(QStringLiteral("x.rpt")), outside);

    const QString khac = QStringLiteral("Chứng từ khác");
    // One voucher serves all the rounds; between them only the bank's row in the reference list
    // changes.
    phieu(khac, QStringLiteral("10/03/2015"), {{"6612", "1121", 1500000, QStringLiteral("Trả"), bankA}});
    struct Case {
        // Both the short form "kb2" and the full file name "brunckb2.rpt" must lead to the same
        // layout.
        QString mauUNC;
        QString layout;
        const char* heading;
    } cases[] = {
        {QStringLiteral("kb2"), QStringLiteral("brunckb2.rpt"), "ỦY NHIỆM CHI KB2"},
        {QStringLiteral("brunckb2.rpt"), QStringLiteral("brunckb2.rpt"), "ỦY NHIỆM CHI KB2"},
        // A path leaving the report folder keeps the default layout.
        {QStringLiteral("../x.rpt"), QStringLiteral("brunckb.rpt"), "ỦY NHIỆM CHI"},
    };
    for (const Case& c : cases) {
        // Leaves a single bank row in each round. Its name and account number are those of bankA
        // on the voucher line, which is how the order's layout is found.
        exec(QStringLiteral("DELETE FROM reference.nganhang"));
        insert(db::schema::Reference, QStringLiteral("nganhang"),
               {{"tennganhang", QStringLiteral("Ngân hàng A")}, {"Sohieutaikhoannganhang", QStringLiteral("111-A")}, {"MauUNC", c.mauUNC}});
        const auto ps = in(khac);
        EXPECT_TRUE(rec.texts.isEmpty()) << c.mauUNC.toStdString() << ": " << rec.last().toStdString();
        // The order's preview is titled with its layout's name less the four characters of ".rpt",
        // so "brunckb2.rpt" gives "brunckb2".
        const QString base = c.layout.chopped(4);
        ASSERT_EQ(tieuDe(ps), (QStringList{base, QStringLiteral("Chung tu khac")})) << c.mauUNC.toStdString();
        EXPECT_EQ(mau(ps.at(0)), c.layout) << c.mauUNC.toStdString();
        // Split into lines so that contains compares whole lines. In the joined text "ỦY NHIỆM
        // CHI" would also be found inside "ỦY NHIỆM CHI KB2", and the wrong layout would pass as
        // the default one.
        const QStringList page = trang(ps.at(0)).split(u'\n');
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.heading))) << c.mauUNC.toStdString() << "\n" << page.join(u'\n').toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("MẪU NGOÀI")));
        kiemTra(ps.at(0), {{"sotien", QStringLiteral("1.500.000")}, {"sotaikhoanNHco", QStringLiteral("111-A")}},
                {QStringLiteral("Số tiền bằng số: 1.500.000 đồng")}, {}, c.mauUNC.toStdString());
        dong();
    }
}

TEST_F(PrintWindow, PaymentOrderPayeeFromTheAddressOrTheHeader)
{
    const QString khac = QStringLiteral("Chứng từ khác");
    struct Case {
        const char* label;
        // An address with semicolons is taken apart as address; account; bank; code. From "Công ty
        // A; 0123; Ngân hàng B; 999" the account comes out as "0123", but the code keeps its blank
        // as " 999". Without a semicolon the whole text is the address and the rest comes from the
        // header boxes.
        QVariantMap header;
        // The two bank lines add up on one order, 1.000.000 + 250.000 = 1.250.000, and the paying
        // account is that of the later line, 222-B. With an empty header content the line
        // descriptions are joined instead.
        QList<Dong> lines;
        Values values;
        QStringList page, absent;
        // Both headers carry the code KB9, yet it is printed only when the payee comes from the
        // header boxes; an address with its own bank data suppresses it.
        bool treasury; // makhobac set
    } cases[] = {
        {"address with its bank data, two bank lines",
         {{"diachidienthoai", QStringLiteral("Công ty A; 0123; Ngân hàng B; 999")}, {"noidunggiaodich", QString()},
          {"makhobac", QStringLiteral("KB9")}},
         {{"6612", "1121", 1000000, QStringLiteral("Điện"), bankA}, {"6613", "1122", 250000, QStringLiteral("Nước"), bankB}},
         {{"sotien", QStringLiteral("1.250.000")},
          {"bangchu1", QStringLiteral("Một triệu, hai trăm năm mươi nghìn đồng.")},
          {"sotaikhoanNHco", QStringLiteral("222-B")},
          {"tennganhangco", QStringLiteral("Ngân hàng B")},
          {"diachi", QStringLiteral("Công ty A")},
          {"SotaikhoanNHno", QStringLiteral("0123")},
          {"tennganhangno", QStringLiteral("Ngân hàng B")},
          {"MaNSNNdonvinhantien", QStringLiteral(" 999")},
          {"noidunggiaodich", QStringLiteral("Điện + Nước")}},
         {QStringLiteral("Số tiền bằng số: 1.250.000 đồng"), QStringLiteral("Tài khoản: 222-B"), QStringLiteral("Địa chỉ: Công ty A"),
          QStringLiteral("Tài khoản: 0123"), QStringLiteral("Tại ngân hàng, kho bạc: Ngân hàng B"), QStringLiteral("Mã ĐVQHNS:  999"),
          QStringLiteral("Nội dung thanh toán: Điện + Nước")},
         {QStringLiteral("Mã kho bạc"), QStringLiteral("Ngân hàng A")},
         false},
        {"address without ';': the header boxes",
         {{"diachidienthoai", QStringLiteral("Tổ 3")}, {"tennganhang", QStringLiteral("Ngân hàng nhận")},
          {"taikhoan", QStringLiteral("999-N")}, {"masonsnn", QStringLiteral("1234567")}, {"makhobac", QStringLiteral("KB9")}},
         {{"6612", "1121", 1500000, QStringLiteral("Trả"), bankA}},
         {{"sotien", QStringLiteral("1.500.000")},
          {"diachi", QStringLiteral("Tổ 3")},
          {"SotaikhoanNHno", QStringLiteral("999-N")},
          {"tennganhangno", QStringLiteral("Ngân hàng nhận")},
          {"MaNSNNdonvinhantien", QStringLiteral("1234567")},
          {"makhobac", QStringLiteral("KB9")},
          {"noidunggiaodich", QStringLiteral("Thu đoàn phí")}},
         {QStringLiteral("Tài khoản: 999-N"), QStringLiteral("Tại ngân hàng, kho bạc: Ngân hàng nhận"),
          QStringLiteral("Mã ĐVQHNS: 1234567"), QStringLiteral("Mã kho bạc: KB9")},
         {},
         true},
    };
    for (const Case& c : cases) {
        phieu(khac, QStringLiteral("10/03/2015"), c.lines, c.header);
        const auto ps = in(khac);
        EXPECT_TRUE(rec.texts.isEmpty()) << c.label << ": " << rec.last().toStdString();
        // One order for every bank line, then the journal voucher.
        ASSERT_EQ(tieuDe(ps), (QStringList{QStringLiteral("brunckb"), QStringLiteral("Chung tu khac")})) << c.label;
        EXPECT_EQ(mau(ps.at(0)), QStringLiteral("brunckb.rpt"));
        kiemTra(ps.at(0), c.values, c.page, c.absent, c.label);
        EXPECT_EQ(coCongThuc(ps.at(0), "makhobac"), c.treasury) << c.label;
        // The order leaves the preview where it starts; the journal voucher
        // moves on; the voucher window still fills the client area.
        EXPECT_EQ(ps.at(0)->parentWidget()->pos(), QPoint(80, 120)) << c.label;
        // The position belongs to the MDI subwindow around the preview, hence parentWidget. The
        // second one lies 50 to the right of the first and 30 below it.
        EXPECT_EQ(ps.at(1)->parentWidget()->pos(), QPoint(130, 150)) << c.label;
        // By default QMdiArea maximizes the next subwindow activated when the active one is
        // maximized, as the voucher window is here. The previews have to stay at normal size all
        // the same, without costing the voucher window its own state.
        EXPECT_FALSE(ps.at(1)->parentWidget()->isMaximized()) << c.label;
        EXPECT_TRUE(frmnap::instance()->parentWidget()->isMaximized()) << c.label;
        dong();
    }
}

TEST_F(PrintWindow, DepositSlipAfterThePayment)
{
    const QString nop = QStringLiteral("Giấy nộp tiền vào tài khoản");
    // The keys ending in "no" give the bank on the debit side, where the money arrives, in
    // contrast to bankA and bankB above.
    const QVariantMap intoC{{"Tennganhangno", QStringLiteral("Ngân hàng C")}, {"SHtaikhoannganhangno", QStringLiteral("333-C")}};
    const QVariantMap intoD{{"Tennganhangno", QStringLiteral("Ngân hàng D")}, {"SHtaikhoannganhangno", QStringLiteral("444-D")}};
    phieu(nop, QStringLiteral("10/03/2015"),
          {{"1121", "1111", 2000000, QStringLiteral("Nộp lần 1"), intoC}, {"1122", "1111", 1000000, QStringLiteral("Nộp lần 2"), intoD}});
    // The second line is current when the slips are asked for: the bank
    // still comes from the first line paid into a bank.
    const auto ps = in(nop, [](frmnap* w) {
        // This callback works on the voucher window before the slips are asked for, the one place
        // where the current line can still be changed.
        QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_Down);
        // Positions count from 0, so 1 is the second line. Without this check a key press that did
        // not move the line would let the test pass for the wrong reason.
        EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").absolutePosition(), 1);
    });
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    // The deposit slip and the journal voucher bear the same title, so the slips are taken by
    // position from here on; a search by title could not tell them apart.
    ASSERT_EQ(tieuDe(ps), (QStringList{QStringLiteral("Phieu chi"), QStringLiteral("Giay nop tien vao tai khoan"),
                                       QStringLiteral("Giay nop tien vao tai khoan")}));
    // The payment covers both lines, 2.000.000 + 1.000.000, and so does the deposit slip, although
    // the latter names only the first bank.
    kiemTra(ps.at(0), {{"sotien", QStringLiteral("3.000.000 đồng")}}, {QStringLiteral("Số tiền: 3.000.000 đồng")}, {}, "payment");
    EXPECT_EQ(mau(ps.at(1)), QStringLiteral("brnoptien.rpt"));
    kiemTra(ps.at(1),
            {{"sotien", QStringLiteral("3.000.000")},
             {"bangchu1", QStringLiteral("Ba triệu đồng.")},
             {"SotaikhoanNHno", QStringLiteral("333-C")},
             {"tennganhangno", QStringLiteral("Ngân hàng C")},
             {"nguoigiaodich", QStringLiteral("Nguyễn Văn Nộp")},
             {"ngaythang", QStringLiteral("Lập ngày 10 tháng 03 năm 2015")}},
            {QStringLiteral("GIẤY NỘP TIỀN VÀO TÀI KHOẢN"), QStringLiteral("Người nộp tiền: Nguyễn Văn Nộp"),
             QStringLiteral("Nộp vào tài khoản số: 333-C"), QStringLiteral("Tại ngân hàng: Ngân hàng C"),
             QStringLiteral("Số tiền: 3.000.000 đồng"), QStringLiteral("Bằng chữ: Ba triệu đồng.")},
            {QStringLiteral("444-D"), QStringLiteral("Ngân hàng D")}, "deposit");
    // The journal voucher named after the kind.
    EXPECT_EQ(mau(ps.at(2)), QStringLiteral("brctgs3d.rpt"));
    // The formula holds the kind with its diacritics, whereas the preview's title above is written
    // without them.
    EXPECT_EQ(ct(ps.at(2), "tenphieu"), nop);
}

TEST_F(PrintWindow, PreparerOfThisMachineAndTheUnitsBudgetCode)
{
    // The data files lie in a folder of their own: this machine's preparer signs.
    exec(QStringLiteral("DELETE FROM local.thongtinchung"));
    exec(QStringLiteral("INSERT INTO local.thongtinchung (nguoilapphieu) VALUES ('Người máy này')"));
    // The unit's address is split at the semicolon: the part before it is the printed address, the
    // part after it the budget code with its leading blank. Following the label's own blank, that
    // makes two blanks in "Mã ĐVQHNS:  1065432".
    exec(QStringLiteral("UPDATE reference.thongtinchung SET Diachidienthoai = 'Số 1 Đường B; 1065432'"));
    const QString khac = QStringLiteral("Chứng từ khác");
    // Two lines give three slips, so the preparer can be compared on a receipt, a stock slip and a
    // journal voucher of one and the same voucher.
    phieu(khac, QStringLiteral("10/03/2015"),
          {{"1111", "4611", 1000000, QStringLiteral("Thu")}, {"1521", "331", 700000, QStringLiteral("Nhập"), material()}});
    auto ps = in(khac);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    ASSERT_EQ(tieuDe(ps), (QStringList{QStringLiteral("Phieu thu"), QStringLiteral("Phieu nhap"), QStringLiteral("Chung tu khac")}));
    // Besides the new values, the old preparer and the semicolon itself must be gone from the
    // page.
    kiemTra(ps.at(0),
            {{"nguoilapphieu", QStringLiteral("Người máy này")},
             {"MasodonviSDNS", QStringLiteral(" 1065432")},
             {"diachi", QStringLiteral("Số 1 Đường B")}},
            {QStringLiteral("Người máy này"), QStringLiteral("Mã ĐVQHNS:  1065432"), QStringLiteral("Số 1 Đường B")},
            {QStringLiteral("Lê Văn Lập"), QStringLiteral("Đường B;")}, "receipt");
    // The stock slip keeps the active file's preparer.
    kiemTra(ps.at(1), {{"nguoilapphieu", QStringLiteral("Lê Văn Lập")}}, {QStringLiteral("Lê Văn Lập")},
            {QStringLiteral("Người máy này")}, "stock");
    // The journal voucher follows the receipt in taking this machine's preparer, so the stock slip
    // is the exception among the three.
    kiemTra(ps.at(2), {{"nguoilapphieu", QStringLiteral("Người máy này")}}, {QStringLiteral("Người máy này")}, {}, "journal");
    dong();

    // A blank name on this machine leaves the active file's; a unit address
    // without ";" has no budget code.
    exec(QStringLiteral("UPDATE local.thongtinchung SET nguoilapphieu = '  '"));
    exec(QStringLiteral("UPDATE reference.thongtinchung SET Diachidienthoai = 'Số 1 Đường B'"));
    // Prints the voucher already stored a second time. Only the settings have changed, which shows
    // that they are read anew at each printing.
    ps = in(khac);
    ASSERT_EQ(ps.size(), 3);
    kiemTra(ps.at(0), {{"nguoilapphieu", QStringLiteral("Lê Văn Lập")}, {"MasodonviSDNS", QString()}},
            {QStringLiteral("Lê Văn Lập")}, {QStringLiteral("Mã ĐVQHNS")}, "receipt, blank");
    // The empty value checked above would also fit a formula set to nothing. Here it must not be
    // set at all, and the label is gone from the page with it.
    EXPECT_FALSE(coCongThuc(ps.at(0), "MasodonviSDNS"));
    kiemTra(ps.at(2), {{"nguoilapphieu", QStringLiteral("Lê Văn Lập")}}, {}, {}, "journal, blank");
}

TEST_F(PrintWindow, EverySlipReadsBackFromItsPdf)
{
    // Adds the summary voucher to what is printed. It has to be set before the slips are asked
    // for, and the first entry expects that extra slip at the end of its list.
    G().gInPhieuTongHop = true;
    const QVariantMap into{{"Tennganhangno", QStringLiteral("Ngân hàng C")}, {"SHtaikhoannganhangno", QStringLiteral("333-C")}};
    struct Want {
        const char* title;   // preview
        const char* heading; // in the PDF
        // The slips of the first voucher show their own line's amount, while the journal and
        // summary vouchers show the sum: 1.234.000 + 700.000 + 2.500.000 = 4.434.000.
        const char* amount;
    };
    struct Case {
        QString kind;
        QList<Dong> lines;
        QList<Want> wants;
    } cases[] = {
        {QStringLiteral("Chứng từ khác"),
         {{"1111", "4611", 1234000, QStringLiteral("Thu")},
          {"1521", "1111", 700000, QStringLiteral("Mua"), material()},
          {"6612", "1121", 2500000, QStringLiteral("Trả"), bankA}},
         {{"Phieu thu", "PHIẾU THU", "1.234.000"},
          {"Phieu chi", "PHIẾU CHI", "700.000"},
          {"Phieu nhap", "PHIẾU NHẬP KHO", "700.000"},
          {"brunckb", "ỦY NHIỆM CHI", "2.500.000"},
          {"Chung tu khac", "CHỨNG TỪ KHÁC", "4.434.000"},
          {"Phieu hach toan tong hop", "PHIẾU HẠCH TOÁN TỔNG HỢP", "4.434.000"}}},
        {QStringLiteral("Phiếu xuất"), {{"6612", "1521", 700000, QStringLiteral("Xuất giấy"), material()}},
         {{"Phieu xuat", "PHIẾU XUẤT KHO", "700.000"}}},
        {QStringLiteral("Giấy rút tiền mặt"), {{"1111", "1121", 2000000, QStringLiteral("Rút"), bankA}},
         {{"Phieu thu", "PHIẾU THU", "2.000.000"}, {"Giay rut tien mat", "GIẤY RÚT TIỀN MẶT", "2.000.000"}}},
        {QStringLiteral("Giấy nộp tiền vào tài khoản"), {{"1121", "1111", 3000000, QStringLiteral("Nộp"), into}},
         {{"Phieu chi", "PHIẾU CHI", "3.000.000"}, {"Giay nop tien vao tai khoan", "GIẤY NỘP TIỀN VÀO TÀI KHOẢN", "3.000.000"}}},
    };
    // Counts on across all the vouchers, so that every slip is written to a file of its own and
    // none replaces an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        phieu(c.kind, QStringLiteral("10/03/2015"), c.lines);
        // The summary rows the save would have written.
        exec(QStringLiteral("INSERT INTO finance.tonghopchitietct (idct, chitietctid, matkno, matkco, sotienvnd, strsotienvnd, diengiai) "
                            "SELECT id, 1, '6612', '4612', 4434000000, '4.434.000', 'Tổng hợp' FROM finance.chungtu WHERE sohieuct = '")
             + sohieu() + u'\'');
        // Asked for only after the summary row is in place. That row finds its voucher by the
        // number of the one just stored, and holds 4434000000, a thousand times the printed
        // 4.434.000.
        const auto ps = in(c.kind);
        for (const Want& w : c.wants) {
            report::ReportPreview* p = tim(ps, QString::fromUtf8(w.title));
            // The slip is looked up by title, so neither the order of the slips nor an additional
            // one matters here. The failure text lists the titles that did come out.
            ASSERT_NE(p, nullptr) << c.kind.toStdString() << ": " << w.title << " in " << tieuDe(ps).join(u',').toStdString();
            const QString text = pdf(p, pf.file(QStringLiteral("slip%1.pdf").arg(++n)));
            // Text read back from a PDF may be split into lines differently from the preview, so
            // heading and amount are looked for as fragments.
            EXPECT_TRUE(text.contains(QString::fromUtf8(w.heading))) << w.title << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(w.amount))) << w.title << " " << w.amount << "\n" << text.toStdString();
        }
        dong();
    }
}

} // namespace

namespace {

TEST_F(PrintWindow, EscapeClosesThePreviewsFromTheFront)
{
    const QString khac = QStringLiteral("Chứng từ khác");
    // One line receives cash and the other pays it out, which gives a receipt, a payment and the
    // journal voucher: three previews to close, one for each entry of the loop.
    phieu(khac, QStringLiteral("10/03/2015"), {{"1111", "4611", 300000, QStringLiteral("Thu")}, {"6612", "1111", 200000, QStringLiteral("Chi")}});
    const auto ps = in(khac);
    ASSERT_EQ(tieuDe(ps), (QStringList{QStringLiteral("Phieu thu"), QStringLiteral("Phieu chi"), QStringLiteral("Chung tu khac")}));
    QWidget* voucherSub = frmnap::instance()->parentWidget();
    // Each Esc closes the preview in front and hands the keyboard to the one
    // under it; the voucher window keeps filling the client area throughout.
    for (const char* next : std::initializer_list<const char*>{"Phieu chi", "Phieu thu", nullptr}) {
        // The previews close in the reverse of their printing order. "Chung tu khac" is in front
        // first, then "Phieu chi", then "Phieu thu"; the null entry stands for the return to the
        // voucher window.
        QMdiSubWindow* front = main->mdiArea->activeSubWindow();
        ASSERT_NE(front, nullptr);
        ASSERT_TRUE(qobject_cast<report::ReportPreview*>(front->widget())) << front->windowTitle().toStdString();
        EXPECT_FALSE(front->isMaximized()) << front->windowTitle().toStdString();
        // The key goes to whichever widget has the focus rather than straight to the preview, so
        // the round also proves that the keyboard was really handed over.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        flush();
        QMdiSubWindow* now = main->mdiArea->activeSubWindow();
        ASSERT_NE(now, nullptr);
        if (next) {
            EXPECT_EQ(now->windowTitle(), QString::fromLatin1(next));
            // An active window alone is not enough. If the focus stayed outside it, the next Esc
            // would go to some other widget.
            EXPECT_TRUE(now->isAncestorOf(QApplication::focusWidget()));
        } else {
            EXPECT_EQ(now, voucherSub);
            // After the last preview the keyboard is back in the grid of voucher lines, ready for
            // further entry.
            EXPECT_EQ(QApplication::focusWidget(), control<forms::DataGrid>(frmnap::instance(), "DBGridchitietct"));
        }
        EXPECT_TRUE(voucherSub->isMaximized());
    }
    // Only the voucher window is left, so the previews are really removed from the area and not
    // just hidden.
    EXPECT_EQ(main->mdiArea->subWindowList().size(), 1);
}

} // namespace

namespace {

// The centre of `fragment` in `line` counted in characters, -1 when absent.
double centre(const QString& line, const QString& fragment)
{
    const qsizetype at = line.indexOf(fragment);
    // The half is computed as a double, so an odd length keeps its middle: nine characters
    // starting at 20 have their centre at 24.5. A real centre is never negative, which leaves -1
    // free to mean absent.
    return at < 0 ? -1 : double(at) + double(fragment.size()) / 2;
}

// The signature names of the cash slips each stand under their own caption
// on the paper: A5 upright and across, receipt and payment.
TEST_F(PrintWindow, SignatureNamesStandEachUnderTheirOwnCaption)
{
    // The five signatures get names that differ in their first two words, so each can be found by
    // those alone.
    exec(QStringLiteral("UPDATE reference.thongtinchung SET TenThutruong = 'Nguyễn Thị Lan', Phutrachketoan = 'Phạm Văn Bình', "
                        "nguoilapphieu = 'Hoàng Thị Thu Trang', Thuquy = 'Trần Văn Cường', chucdanhphutrachketoan = ''"));
    const QString payer = QStringLiteral("Lê Thị Minh Nguyệt");
    struct Case {
        bool across;
        const char* kind;
        const char* title;
        QList<QPair<QString, QString>> captionAndName; // first words of each caption, the name under it
    };
    // The pairs are listed from left to right as on the paper. The order matters: the first and
    // last captions identify the caption line, and each name is compared with its right-hand
    // neighbour. The payer stands third here but last on a payment.
    const QList<QPair<QString, QString>> receipt{{QStringLiteral("Thủ trưởng"), QStringLiteral("Nguyễn Thị Lan")},
                                                 {QStringLiteral("Phụ trách"), QStringLiteral("Phạm Văn Bình")},
                                                 {QStringLiteral("Người nộp"), payer},
                                                 {QStringLiteral("Người lập"), QStringLiteral("Hoàng Thị Thu Trang")},
                                                 {QStringLiteral("Thủ quỹ"), QStringLiteral("Trần Văn Cường")}};
    const QList<QPair<QString, QString>> payment{{QStringLiteral("Thủ trưởng"), QStringLiteral("Nguyễn Thị Lan")},
                                                 {QStringLiteral("Phụ trách"), QStringLiteral("Phạm Văn Bình")},
                                                 {QStringLiteral("Người lập"), QStringLiteral("Hoàng Thị Thu Trang")},
                                                 {QStringLiteral("Thủ quỹ"), QStringLiteral("Trần Văn Cường")},
                                                 {QStringLiteral("Người nhận"), payer}};
    const Case cases[] = {{false, "Phiếu thu", "Phieu thu", receipt},
                          {true, "Phiếu thu", "Phieu thu", receipt},
                          {false, "Phiếu chi", "Phieu chi", payment},
                          {true, "Phiếu chi", "Phieu chi", payment}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.across ? " across" : " upright"));
        // Chooses the paper's direction, and so must be set before the slips are asked for.
        G().gInChungTuA5Ngang = c.across;
        const bool receiptSlip = QLatin1String(c.title) == QLatin1String("Phieu thu");
        // Account 1111 on the debit side makes a receipt, on the credit side a payment; the person
        // named in the header signs as payer or as receiver.
        phieu(QString::fromUtf8(c.kind), QStringLiteral("10/03/2015"),
              {receiptSlip ? Dong{"1111", "4611", 500000, QStringLiteral("Thu")} : Dong{"6612", "1111", 500000, QStringLiteral("Chi")}},
              {{"nguoigiaodich", payer}});
        const auto ps = in(QString::fromUtf8(c.kind));
        report::ReportPreview* p = tim(ps, QString::fromLatin1(c.title));
        ASSERT_NE(p, nullptr);
        const QString path = pf.file(QStringLiteral("signatures%1.pdf").arg(++n));
        pdf(p, path);
        // The file is read again in layout mode, because the comparison below needs the horizontal
        // place of each text within its line.
        const QStringList lines = testsupport::pdfFileText(path, testsupport::PdfText::Layout).split(u'\n');
        // The captions' line and the names' line of the signature block.
        QString captions, names;
        for (const QString& l : lines) {
            // The caption line is the first one holding both the outermost captions. Only after it
            // is a line with "Nguyễn Thị", the start of the first signatory's name, accepted as
            // the names' line, so the same words higher up on the slip do not count.
            if (captions.isEmpty() && l.contains(c.captionAndName.first().first) && l.contains(c.captionAndName.last().first))
                captions = l;
            else if (!captions.isEmpty() && names.isEmpty() && l.contains(QStringLiteral("Nguyễn Thị")))
                names = l;
        }
        ASSERT_FALSE(captions.isEmpty()) << lines.join(u'\n').toStdString();
        ASSERT_FALSE(names.isEmpty()) << lines.join(u'\n').toStdString();
        for (int i = 0; i < c.captionAndName.size(); ++i) {
            const auto& [caption, name] = c.captionAndName.at(i);
            // The name's first line: its first two words.
            const QString start = name.section(u' ', 0, 1);
            const double at = centre(names, start);
            ASSERT_GE(at, 0) << name.toStdString() << " in\n" << names.toStdString();
            // The nearest caption is its own.
            int nearest = -1;
            // Larger than any distance within a line, so the first caption compared always becomes
            // the nearest to begin with. On a tie the strict comparison keeps the caption further
            // left.
            double best = 1e9;
            for (int k = 0; k < c.captionAndName.size(); ++k) {
                const double d = std::abs(centre(captions, c.captionAndName.at(k).first) - at);
                if (d < best) {
                    best = d;
                    nearest = k;
                }
            }
            // Comparing the nearest caption rather than a fixed distance leaves room for small
            // shifts, yet fails as soon as a name slides under its neighbour's caption.
            EXPECT_EQ(nearest, i) << name.toStdString() << "\n" << captions.toStdString() << "\n" << names.toStdString();
            // Two names never run into one another.
            if (i + 1 < c.captionAndName.size()) {
                // Joins the last word of this name to the first word of the next with a single
                // blank, as in "Lan Phạm". Found in the line, it means that nothing but a word
                // space separates the two names.
                EXPECT_FALSE(names.contains(name.section(u' ', -1) + u' ' + c.captionAndName.at(i + 1).second.section(u' ', 0, 0)))
                    << names.toStdString();
            }
        }
        dong();
    }
}

} // namespace

namespace {

// A name of three words, the common length, prints whole on one line under
// its caption on every cash slip: upright on A5 the five signatures share the
// width of the page.
TEST_F(PrintWindow, SignatureNamesOfThreeWordsKeepToOneLine)
{
    exec(QStringLiteral("UPDATE reference.thongtinchung SET TenThutruong = 'Nguyễn Văn Chủ', Phutrachketoan = 'Phạm Thu Dung', "
                        "nguoilapphieu = 'Trần Văn Cường', Thuquy = 'Nguyễn Thị Lan', chucdanhphutrachketoan = ''"));
    // The first four repeat the names just stored for the signatories; the last one is the payer,
    // who reaches the slip through the voucher's header instead.
    const QStringList names{QStringLiteral("Nguyễn Văn Chủ"), QStringLiteral("Phạm Thu Dung"), QStringLiteral("Trần Văn Cường"),
                            QStringLiteral("Nguyễn Thị Lan"), QStringLiteral("Hoàng Văn Được")};
    const struct {
        bool across;
        const char* kind;
        const char* title;
    } cases[] = {{false, "Phiếu thu", "Phieu thu"}, {false, "Phiếu chi", "Phieu chi"},
                 {true, "Phiếu thu", "Phieu thu"}, {true, "Phiếu chi", "Phieu chi"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.across ? " across" : " upright"));
        // Both directions are tried for both slips, since the width that each signature gets
        // depends on them.
        G().gInChungTuA5Ngang = c.across;
        const bool receipt = QLatin1String(c.title) == QLatin1String("Phieu thu");
        phieu(QString::fromUtf8(c.kind), QStringLiteral("10/03/2015"),
              {receipt ? Dong{"1111", "4611", 500000, QStringLiteral("Thu")} : Dong{"6612", "1111", 500000, QStringLiteral("Chi")}},
              {{"nguoigiaodich", names.last()}});
        // Only the cash slip is taken from the list; whatever else the voucher prints plays no
        // part here.
        report::ReportPreview* p = tim(in(QString::fromUtf8(c.kind)), QString::fromLatin1(c.title));
        ASSERT_NE(p, nullptr);
        const QString path = pf.file(QStringLiteral("names%1.pdf").arg(++n));
        pdf(p, path);
        const QStringList lines = testsupport::pdfFileText(path, testsupport::PdfText::Layout).split(u'\n');
        for (const QString& name : names) {
            bool whole = false;
            // A name counts as whole when a single line contains all of it. A name wrapped after
            // its second word is on no line in full, even though all its words are in the file.
            for (const QString& l : lines)
                whole = whole || l.contains(name);
            // Not fatal, so one run reports every name that is cut on this slip, along with the
            // text of the page.
            EXPECT_TRUE(whole) << name.toStdString() << " is cut in\n" << lines.join(u'\n').toStdString();
        }
        dong();
    }
}

} // namespace
