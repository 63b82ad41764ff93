// Slips of saved vouchers run through the print control: page text, PDF read
// back, previews in order, the A4 question and the messages that end a run.
#include "vouchers/voucherprint_fixture.h"
#include "support/runcontexts.h"

#include "platform/report/reportrunner.h"
#include "vouchers/voucherprint_ui.h"
#include "support/pdftext.h"
#include "support/printedtable.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include "support/seed.h"

using namespace vprinttest;

namespace {

// Prepares the slip in a fresh runner and renders it, with one string per page. An empty result is
// recorded as a failure together with the runner's last error, but the list is still returned,
// because an ASSERT cannot be used in a function that returns a value. A caller that indexes page
// 0 relies on at least one page.
QStringList pageText(const Slip& sl, const QString& kieuIn = {})
{
    report::ReportRunner r;
    voucherprint::prepareSlip(sl, r, kieuIn);
    const QStringList pages = r.renderText();
    EXPECT_FALSE(pages.isEmpty()) << r.lastError().toStdString();
    return pages;
}

// Takes the same road as pageText, but writes a PDF to the given path and reads its text back, so
// the check covers what ends up in the file. kieuIn is empty, which leaves the slip on its own
// layout.
QString pdfText(const Slip& sl, const QString& path)
{
    report::ReportRunner r;
    voucherprint::prepareSlip(sl, r, QString());
    return testsupport::pdfText(r, path, testsupport::PdfText::Flowing);
}

// subWindowList() without an argument lists windows in the order they were created, not by
// stacking or activation, so the titles show the order in which the previews were opened.
QStringList titles(QMdiArea& area)
{
    QStringList t;
    for (QMdiSubWindow* w : area.subWindowList())
        t << w->windowTitle();
    return t;
}

} // namespace

TEST_F(VoucherPrint, ReceiptPageText)
{
    // A single line that debits 1111 and credits 4611 must give the receipt alone, with no journal
    // slip beside it.
    const auto p = plan(voucher(QStringLiteral("Phiếu thu"), {{"1111", "4611", 5000000, QStringLiteral("Thu đoàn phí")}}));
    ASSERT_EQ(p.slips.size(), 1);
    const QStringList pages = pageText(p.slips.at(0));
    ASSERT_EQ(pages.size(), 1);
    // The order is that of the text on the page from top to bottom and, within a band, from left
    // to right. The voucher number therefore stands between the unit's name and its address, and
    // the five signature captions come before the five hints and the five names.
    const QStringList expected{
        QStringLiteral("CÔNG ĐOÀN CƠ SỞ TRƯỜNG TIỂU HỌC A"),
        QStringLiteral("Số: PT 12"),
        QStringLiteral("Số 1 Đường B, Quận C"),
        QStringLiteral("Nợ: 1111"),
        QStringLiteral("Có: 4611"),
        QStringLiteral("PHIẾU THU"),
        QStringLiteral("Ngày 05 tháng 01 năm 2015"),
        QStringLiteral("Họ và tên người nộp tiền: Nguyễn Văn Nộp"),
        QStringLiteral("Địa chỉ: Tổ 3, phường D"),
        QStringLiteral("Lý do nộp: Thu đoàn phí quý I"),
        QStringLiteral("Số tiền: 5.000.000 đồng"),
        QStringLiteral("Viết bằng chữ: Năm triệu đồng.  "),
        QStringLiteral("Kèm theo: 2 chứng từ gốc."),
        QStringLiteral("Thủ trưởng đơn vị"),
        QStringLiteral("Phụ trách kế toán"),
        QStringLiteral("Người nộp tiền"),
        QStringLiteral("Người lập phiếu"),
        QStringLiteral("Thủ quỹ"),
        QStringLiteral("(Ký, họ tên, đóng dấu)"),
        QStringLiteral("(Ký, họ tên)"),
        QStringLiteral("(Ký, họ tên)"),
        QStringLiteral("(Ký, họ tên)"),
        QStringLiteral("(Ký, họ tên)"),
        QStringLiteral("Nguyễn Văn Chủ"),
        QStringLiteral("Trần Thị Kế"),
        QStringLiteral("Nguyễn Văn Nộp"),
        QStringLiteral("Lê Văn Lập"),
        QStringLiteral("Phạm Thị Quỹ"),
    };
    // Blank lines are dropped before comparing, and only the first 28 lines, the length of the
    // expected list, are compared. Text further down the page is tolerated, while a page with
    // fewer lines still fails, since mid() then returns a shorter list.
    const QStringList got = pages.at(0).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(got.mid(0, expected.size()), expected) << pages.at(0).toStdString();
}

TEST_F(VoucherPrint, ForeignPaymentAndJournalPageText)
{
    // The stored 50000.0 prints as 50 USD, a factor of 1000, while the rate is handed over as
    // ready text with a dot for thousands. 50 USD at 23.000 make 1.150.000 dong, which is the dong
    // amount of the line below.
    const QVariantMap usd{{"Loaitien", QStringLiteral("USD")}, {"Sotienngoaite", 50000.0}, {"StrTygia", QStringLiteral("23.000")}};
    // The first line credits cash account 1112 and the second touches no cash account. The payment
    // slip thus covers 1.150.000, while the journal slip lists both lines and totals 1.150.000 +
    // 250.000 = 1.400.000.
    const auto p = plan(voucher(QStringLiteral("Phiếu chi"), {{"6612", "1112", 1150000, QStringLiteral("Mua sách"), usd},
                                                             {"6612", "4612", 250000, QStringLiteral("Kết chuyển")}},
                                {{"nguoigiaodich", QStringLiteral("Bà Nhận")}}));
    // The order is part of the check: the code below takes slip 0 as the payment and slip 1 as the
    // journal voucher, so a wrong list has to stop the test here.
    ASSERT_EQ(kinds(p), (QList<SlipKind>{SlipKind::Payment, SlipKind::Journal}));
    const QString pay = pageText(p.slips.at(0)).join(u'\n');
    // These are fragments looked up anywhere in the page text, so their order is not checked. The
    // amount in words names the currency and ends in two spaces that belong to the expected text.
    for (const char* line : {"PHIẾU CHI (NGOẠI TỆ)", "Họ và tên người nhận tiền: Bà Nhận", "Số tiền: 50 USD",
                             "Tỷ giá: 23.000", "Quy ra đồng Việt Nam: 1.150.000 đồng", "Viết bằng chữ: Năm mươi USD  "})
        EXPECT_TRUE(pay.contains(QString::fromUtf8(line))) << line << "\n" << pay.toStdString();
    // A slip in dong has no rate lines.
    const auto vnd = plan(voucher(QStringLiteral("Phiếu chi"), {{"6612", "1111", 1000, QString()}}));
    EXPECT_FALSE(pageText(vnd.slips.at(0)).join(u'\n').contains(QStringLiteral("Tỷ giá")));

    const QStringList journal = pageText(p.slips.at(1)).at(0).split(u'\n', Qt::SkipEmptyParts);
    // The caption over the two account columns is read before its sub-captions for debit and
    // credit, and the table's cells then follow row by row up to the total.
    const QStringList expected{
        QStringLiteral("CÔNG ĐOÀN CƠ SỞ TRƯỜNG TIỂU HỌC A"),
        QStringLiteral("Số: PT 12"),
        QStringLiteral("PHIẾU HẠCH TOÁN"),
        QStringLiteral("Ngày 05 tháng 01 năm 2015"),
        QStringLiteral("Nội dung: Thu đoàn phí quý I"),
        QStringLiteral("STT"),
        QStringLiteral("Diễn giải"),
        QStringLiteral("Tài khoản"),
        QStringLiteral("Nợ"),
        QStringLiteral("Có"),
        QStringLiteral("Số tiền"),
        QStringLiteral("1"),
        QStringLiteral("Mua sách"),
        QStringLiteral("6612"),
        QStringLiteral("1112"),
        QStringLiteral("1.150.000"),
        QStringLiteral("2"),
        QStringLiteral("Kết chuyển"),
        QStringLiteral("6612"),
        QStringLiteral("4612"),
        QStringLiteral("250.000"),
        QStringLiteral("Cộng"),
        QStringLiteral("1.400.000"),
    };
    EXPECT_EQ(journal.mid(0, expected.size()), expected) << journal.join(u'\n').toStdString();
}

// The journal voucher in each of its three layouts (A5 upright, A5 lying,
// A4) and the stock slips, read column by column: each account under the
// side it is posted to and each amount under its caption.
TEST_F(VoucherPrint, SlipTablesHoldEachFigureInItsColumn)
{
    // Returns the bare layout name and the printed table of one slip. The name is read after
    // prepareSlip, since that call gives the runner its report file, and section() keeps what
    // follows the last slash.
    const auto table = [](const Slip& sl, const QString& kieuIn) {
        report::ReportRunner r;
        voucherprint::prepareSlip(sl, r, kieuIn);
        return std::make_pair(r.reportFileName().section(u'/', -1), testsupport::printedTable(r));
    };
    // A caption with a slash is a column under a shared heading: the upper caption, then the lower
    // one. Debit and credit thus stay apart even though both stand under the same account heading.
    const QStringList journal{"STT", "Diễn giải", "Tài khoản/Nợ", "Tài khoản/Có", "Số tiền"};
    // The total row has its caption in the first column and its sum in the last. The blanks
    // between are part of the expectation, so a figure printed under a wrong caption fails.
    const QList<QStringList> lines{{"1", "Mua sách", "6612", "1112", "1.150.000"},
                                   {"2", "Kết chuyển", "6612", "4612", "250.000"},
                                   {"Cộng", "", "", "", "1.400.000"}};
    struct Case {
        bool a5Landscape;
        const char* kieuIn;
        const char* layout;
    };
    // With kieuIn empty the orientation setting picks between the two A5 layouts. With InA4 both
    // orientations must lead to the same A4 layout, so kieuIn outranks the setting.
    for (const Case& c : {Case{false, "", "brctgs3d.rpt"}, Case{true, "", "brctgs3n.rpt"},
                          Case{false, "InA4", "brctgs4.rpt"}, Case{true, "InA4", "brctgs4.rpt"}}) {
        SCOPED_TRACE(c.layout);
        // Set before the plan is made: prepareSlip gets just the slip and kieuIn, so the
        // orientation has to come along with the planned slip.
        st.a5Landscape = c.a5Landscape;
        const auto p = plan(voucher(QStringLiteral("Chứng từ khác"), {{"6612", "1112", 1150000, QStringLiteral("Mua sách")},
                                                                      {"6612", "4612", 250000, QStringLiteral("Kết chuyển")}}));
        // The line crediting 1112 may bring a cash slip of its own ahead of the journal voucher,
        // so the journal is taken from the end of the plan, not from its start.
        ASSERT_EQ(kinds(p).last(), SlipKind::Journal);
        const auto [layout, t] = table(p.slips.last(), QString::fromLatin1(c.kieuIn));
        EXPECT_EQ(layout, QString::fromLatin1(c.layout));
        testsupport::expectTable(t, journal, lines);
    }

    // Stock slips: quantity, price and amount under their captions and
    // numbers, the total under the amount.
    st.a5Landscape = false;
    const QStringList stock{"STT", "Tên, nhãn hiệu, quy cách vật tư, hàng hóa", "Mã số", "Đơn vị tính", "Số lượng",
                            "Đơn giá", "Thành tiền"};
    for (const char* kind : {"Phiếu nhập", "Phiếu xuất"}) {
        SCOPED_TRACE(kind);
        const bool in = QString::fromUtf8(kind) == QStringLiteral("Phiếu nhập");
        // Goods received debit stock account 1521 and goods issued credit it. Both lines carry the
        // same material, so the two slips must print the same figures: 10 reams at 70.000 make
        // 700.000.
        const Line line = in ? Line{"1521", "331", 700000, QStringLiteral("Mua giấy"), material()}
                             : Line{"6612", "1521", 700000, QStringLiteral("Xuất giấy"), material()};
        const auto p = plan(voucher(QString::fromUtf8(kind), {line}));
        ASSERT_FALSE(p.slips.isEmpty());
        // The stock slip is expected first in the plan. A voucher may have further slips behind
        // it, which are not looked at here.
        const auto [layout, t] = table(p.slips.at(0), QString());
        EXPECT_EQ(layout, in ? QStringLiteral("brphieunhap1.rpt") : QStringLiteral("brphieuxuat1.rpt"));
        // The total row sums the amount column alone; the cells under quantity and price must be
        // blank.
        testsupport::expectTable(t, stock,
                                 {{"1", "Giấy in A4", "VT01", "Ram", "10", "70.000", "700.000"},
                                  {"Cộng", "", "", "", "", "", "700.000"}});
    }
}

// Receipts and payments in both A5 layouts: the slip of the setting, its
// amount and the amount in words printed.
TEST_F(VoucherPrint, CashSlipsInBothA5Layouts)
{
    struct Case {
        bool a5Landscape;
        const char* kind;
        const char* layout;
    };
    // Crosses both cash slips with both orientations. The layout name ends in d for upright and n
    // for lying, so a mix-up of the setting shows in the file name even if the text is the same.
    for (const Case& c : {Case{false, "Phiếu thu", "brphieuthu3d.rpt"}, Case{true, "Phiếu thu", "brphieuthu3n.rpt"},
                          Case{false, "Phiếu chi", "brphieuchi2d.rpt"}, Case{true, "Phiếu chi", "brphieuchi2n.rpt"}}) {
        SCOPED_TRACE(c.layout);
        st.a5Landscape = c.a5Landscape;
        const bool in = QString::fromUtf8(c.kind) == QStringLiteral("Phiếu thu");
        const auto p = plan(voucher(QString::fromUtf8(c.kind),
                                    {in ? Line{"1111", "4611", 5000000, QStringLiteral("Thu đoàn phí")}
                                        : Line{"6612", "1111", 5000000, QStringLiteral("Mua sách")}}));
        ASSERT_FALSE(p.slips.isEmpty());
        EXPECT_EQ(file(p.slips.at(0)), QString::fromLatin1(c.layout));
        // The joined pages are split into lines again so that contains() compares whole lines, not
        // fragments. An amount with anything before or after it on its line would not match, and
        // the two spaces after the words count as well.
        const QStringList text = pageText(p.slips.at(0)).join(u'\n').split(u'\n');
        EXPECT_TRUE(text.contains(QStringLiteral("Số tiền: 5.000.000 đồng"))) << text.join(u'\n').toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Viết bằng chữ: Năm triệu đồng.  "))) << text.join(u'\n').toStdString();
        // The account looked for is the one opposite cash: credit 4611 on a receipt, debit 6612 on
        // a payment.
        EXPECT_TRUE(text.contains(in ? QStringLiteral("Có: 4611") : QStringLiteral("Nợ: 6612")));
    }
}

// A unit's name of the usual length stands on one line at the head of each
// cash slip, beside the slip's number.
TEST_F(VoucherPrint, TheUnitsNameFitsTheHeadOfEveryCashSlip)
{
    const QString name = QStringLiteral("Công đoàn cơ sở Trường THCS Hoà Bình");
    unit({{"Tendonvi", name}});
    // The settings are read again after unit() has changed the name. This replaces the whole of
    // st, so the orientation is set afterwards, inside the loop.
    st = voucherprint::Settings::from(testsupport::sharedRunContext(), voucherprint::printChoices());
    for (const bool landscape : {false, true})
        for (const char* kind : {"Phiếu thu", "Phiếu chi"}) {
            SCOPED_TRACE(std::string(kind) + (landscape ? " A5 ngang" : " A5 dọc"));
            st.a5Landscape = landscape;
            const bool in = QString::fromUtf8(kind) == QStringLiteral("Phiếu thu");
            const auto p = plan(voucher(QString::fromUtf8(kind),
                                        {in ? Line{"1111", "4611", 5000000, QStringLiteral("Thu đoàn phí")}
                                            : Line{"6612", "1111", 5000000, QStringLiteral("Mua sách")}}));
            ASSERT_FALSE(p.slips.isEmpty());
            report::ReportRunner r;
            voucherprint::prepareSlip(p.slips.at(0), r, QString());
            // Renders to drawing items instead of text, because the check needs the font and the
            // rectangle of the name, which plain page text does not carry.
            const auto doc = r.render();
            ASSERT_TRUE(doc) << r.lastError().toStdString();
            ASSERT_FALSE(doc->pages.isEmpty());
            int found = 0;
            for (const report::DrawItem& it : doc->pages.at(0).items) {
                // The name is printed in capitals and must be one item holding the full text. A
                // name broken over two items would match neither of them and leave the count at 0.
                if (it.kind != report::DrawItem::Text || it.text != name.toUpper())
                    continue;
                ++found;
                // One line: the text as wide as its place, at most.
                EXPECT_LE(QFontMetricsF(it.font).horizontalAdvance(it.text), it.rect.width()) << it.rect.width();
            }
            // A count of 0 would mean that the width check above never ran, and 2 that the name is
            // printed twice on the page.
            EXPECT_EQ(found, 1);
        }
}

TEST_F(VoucherPrint, EverySlipReadsBackFromPdf)
{
    // Bank details of the credit side, for money that leaves account 1121; the map below fills the
    // debit side, for money paid into it. The keys differ just in their ending, co or no.
    const QVariantMap bank{{"Tennganhangco", QStringLiteral("Ngân hàng A")}, {"SHtaikhoannganhangco", QStringLiteral("111-A")}};
    const QVariantMap into{{"Tennganhangno", QStringLiteral("Ngân hàng C")}, {"SHtaikhoannganhangno", QStringLiteral("333-C")}};
    st.summary = true;
    QList<Slip> slips;
    // One voucher meant to give several slips: cash in, goods bought for cash, which yields both a
    // stock receipt and a payment, and a bank transfer. Its journal slip must total 1.234.000 +
    // 700.000 + 2.500.000 = 4.434.000.
    slips << plan(voucher(QStringLiteral("Chứng từ khác"), {{"1111", "4611", 1234000, QStringLiteral("Thu")},
                                                           {"1521", "1111", 700000, QStringLiteral("Mua"), material()},
                                                           {"6612", "1121", 2500000, QStringLiteral("Trả"), bank}}))
                 .slips;
    slips << plan(voucher(QStringLiteral("Phiếu xuất"), {{"6612", "1521", 700000, QStringLiteral("Xuất giấy"), material()}})).slips;
    slips << plan(voucher(QStringLiteral("Giấy rút tiền mặt"), {{"1111", "1121", 2000000, QStringLiteral("Rút"), bank}})).slips;
    slips << plan(voucher(QStringLiteral("Giấy nộp tiền vào tài khoản"), {{"1121", "1111", 3000000, QStringLiteral("Nộp"), into}})).slips;
    struct Want {
        SlipKind kind;
        const char* title;
        const char* amount;
    } wants[] = {
        {SlipKind::Receipt, "PHIẾU THU", "1.234.000"},
        {SlipKind::Payment, "PHIẾU CHI", "700.000"},
        {SlipKind::StockReceipt, "PHIẾU NHẬP KHO", "700.000"},
        {SlipKind::PaymentOrder, "ỦY NHIỆM CHI", "2.500.000"},
        {SlipKind::Journal, "CHỨNG TỪ KHÁC", "4.434.000"},
        {SlipKind::Summary, "PHIẾU HẠCH TOÁN TỔNG HỢP", ""},
        {SlipKind::StockIssue, "PHIẾU XUẤT KHO", "700.000"},
        {SlipKind::Withdrawal, "GIẤY RÚT TIỀN MẶT", "2.000.000"},
        {SlipKind::Deposit, "GIẤY NỘP TIỀN VÀO TÀI KHOẢN", "3.000.000"},
    };
    for (const Want& w : wants) {
        // Takes the first slip of the kind. The mixed voucher was planned first, so where a later
        // voucher gives the same kind again, the slip of the mixed one is the one read and its
        // amounts are those expected.
        const auto it = std::find_if(slips.begin(), slips.end(), [&](const Slip& s) { return s.kind == w.kind; });
        ASSERT_NE(it, slips.end()) << w.title;
        // With the environment variable set, each PDF is kept in that folder under the number of
        // its kind, for looking at by eye. Without it all slips share one file name in the test's
        // folder, and each round writes over the last.
        const QString keep = qEnvironmentVariable("VOUCHERPRINT_PDF_DIR");
        const QString pdf = keep.isEmpty() ? pf.file(QStringLiteral("slip.pdf")) : keep + u'/' + QString::number(int(w.kind)) + QStringLiteral(".pdf");
        const QString text = pdfText(*it, pdf);
        EXPECT_TRUE(text.contains(QString::fromUtf8(w.title))) << w.title << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(w.amount))) << w.title << " " << w.amount;
    }
}

TEST_F(VoucherPrint, PreviewsInOrderUntilALayoutIsMissing)
{
    QMdiArea area;
    report::ReportRunner runner;
    QString kieuIn;
    // One line takes cash in and one pays it out, so the plan holds a receipt, a payment and the
    // journal voucher, in that order.
    const QList<Line> both{{"1111", "4611", 300000, QStringLiteral("Thu")}, {"6612", "1111", 200000, QStringLiteral("Chi")}};
    const auto h = voucher(QStringLiteral("Chứng từ khác"), both);
    auto shown = voucherprint::printSlips(plan(h), runner, &area, kieuIn);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(titles(area), (QStringList{QStringLiteral("Phieu thu"), QStringLiteral("Phieu chi"), QStringLiteral("Chung tu khac")}));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(area.subWindowList().at(1)->pos(), QPoint(180, 180));
    // The loop runs over a copy of the list, so deleting windows does not disturb it. The area has
    // to be emptied here, or the titles of the second run would include those of the first.
    for (QMdiSubWindow* w : area.subWindowList())
        delete w;

    // Takes away the layout of the middle slip. The receipt before it can still be shown, and the
    // journal voucher after it, whose own layout is present, must not be.
    ASSERT_TRUE(QFile::remove(pf.file(QStringLiteral("report/brphieuchi2d.rpt"))));
    shown = voucherprint::printSlips(plan(h), runner, &area, kieuIn);
    EXPECT_EQ(titles(area), QStringList{QStringLiteral("Phieu thu")}) << "nothing after the missing layout";
    ASSERT_EQ(rec.texts.size(), 1);
    // The message gives the full path of the missing layout and, on a second line, the folder it
    // has to be copied into, so the text is built from the test's own folder.
    EXPECT_EQ(rec.last(), QStringLiteral("Không tìm thấy file ") + pf.file(QStringLiteral("report/brphieuchi2d.rpt"))
                              + QStringLiteral("\r\nCần chép lại file này trong thư mục REPORT trên đĩa gốc chương trình vào thư mục ")
                              + pf.path() + QStringLiteral("/report"));
}

TEST_F(VoucherPrint, AskedOnceForA4)
{
    // Five lines with descriptions of 46 characters are enough for the A4 question to be raised.
    // Neither slip of this plan is a cash slip, as the lines touch no cash account.
    QList<Line> lines;
    for (int i = 0; i < 5; ++i)
        lines << Line{"6612", "4612", 1000, QString(46, u'a')};
    st.summary = true;
    const auto p = plan(voucher(QStringLiteral("Chứng từ kết chuyển"), lines));
    ASSERT_EQ(p.slips.size(), 2);
    // The same plan is printed twice with opposite answers, each time with a new runner and an
    // empty kieuIn, so the second round asks again.
    for (const char* answer : {"no", "yes"}) {
        QMdiArea area;
        report::ReportRunner runner;
        QString kieuIn;
        // Cleared for each round so that the count below is that of this run alone; the answer
        // must be queued before printSlips raises the question.
        rec.texts.clear();
        rec.answers = QStringList{QString::fromLatin1(answer)};
        const auto shown = voucherprint::printSlips(p, runner, &area, kieuIn);
        EXPECT_EQ(shown.size(), 2);
        ASSERT_EQ(rec.texts.size(), 1) << "one question for both journal vouchers";
        EXPECT_EQ(rec.kinds.last(), NoticeKind::YesNo);
        EXPECT_TRUE(rec.texts.last().startsWith(QStringLiteral("Chứng từ ghi sổ này có nhiều dòng")));
        // The runner still holds the slip prepared last, the summary. Its layout therefore shows
        // that the answer given for the first slip was carried over to the second.
        EXPECT_EQ(runner.reportFileName().section(u'/', -1),
                  QLatin1String(answer) == QLatin1String("yes") ? QStringLiteral("brctgs4.rpt") : QStringLiteral("brctgs3d.rpt"));
        EXPECT_EQ(runner.windowTitle(), QStringLiteral("Phieu hach toan tong hop"));
        EXPECT_TRUE(kieuIn.isEmpty()) << "the answer lives for one click";
    }
}

TEST_F(VoucherPrint, FailureNamesTheStep)
{
    QMdiArea area;
    report::ReportRunner runner;
    QString kieuIn;
    // A plan with nothing but a failed step stands for a build that broke off. printSlips must put
    // the step's name into its message, and it has no slip to show.
    voucherprint::Plan p;
    p.failedStep = QStringLiteral("xử lý dữ liệu in");
    voucherprint::printSlips(p, runner, &area, kieuIn);
    EXPECT_EQ(rec.last(), QStringLiteral("Gặp lỗi khi đang xử lý dữ liệu in"));

    // The lines cannot be read: the data step fails.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("ALTER TABLE finance.chitietct RENAME TO chitietct_cu"))) << s.lastError().toStdString();
    // Built after the table was renamed, so the voucher is given no lines. The failure then comes
    // from buildPrintPlan reading the lines, not from setting up the test.
    const auto h = voucher(QStringLiteral("Phiếu thu"), {});
    const auto bad = voucherprint::buildPrintPlan(h, {}, st);
    EXPECT_EQ(bad.failedStep, QStringLiteral("lập dữ liệu in"));
    EXPECT_TRUE(bad.slips.isEmpty());
}
