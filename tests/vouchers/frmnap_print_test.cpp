// The voucher window's "&In" pressed with Alt+I on stored vouchers: which
// previews come up, in which order, with which titles and page text.
#include "vouchers/frmnap_print_fixture.h"

using namespace vouchertest;

namespace {

// One stored line, 5.000.000 from 4611 to 1111, is printed twice. The first pass checks the page
// text and then the single fields behind it; the second changes only the paper setting, so the
// layout goes from brphieuthu3d.rpt to brphieuthu3n.rpt while the title stays the same.
TEST_F(PrintWindow, ReceiptShowsOneSlipWithItsDateAmountAndWords)
{
    phieu(kThu, QStringLiteral("05/01/2015"), {{"1111", "4611", 5000000, QStringLiteral("Thu đoàn phí")}});
    const auto ps = in(kThu);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    // An ASSERT, because the checks below index the first preview and must not run on an empty
    // list.
    ASSERT_EQ(tieuDe(ps), QStringList{QStringLiteral("Phieu thu")});
    const QString t = trang(ps.at(0));
    for (const char* want : {"PHIẾU THU", "Ngày 05 tháng 01 năm 2015", "Nợ: 1111", "Có: 4611",
                             "Số tiền: 5.000.000 đồng", "Viết bằng chữ: Năm triệu đồng.", "Phụ trách kế toán",
                             "Họ và tên người nộp tiền: Nguyễn Văn Nộp"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want << "\n" << t.toStdString();
    EXPECT_EQ(ps.at(0)->document().orientation, QPageLayout::Portrait);
    EXPECT_EQ(mau(ps.at(0)), QStringLiteral("brphieuthu3d.rpt"));
    EXPECT_EQ(ct(ps.at(0), "ngaythang"), QStringLiteral("Ngày 05 tháng 01 năm 2015"));
    EXPECT_EQ(ct(ps.at(0), "sotien"), QStringLiteral("5.000.000 đồng"));
    // Compared whole, so the two spaces after the full stop count; the page text check above stops
    // at the full stop.
    EXPECT_EQ(ct(ps.at(0), "bangchu1"), QStringLiteral("Năm triệu đồng.  "));
    EXPECT_EQ(ct(ps.at(0), "matkno"), QStringLiteral("1111"));
    EXPECT_EQ(ct(ps.at(0), "matkco"), QStringLiteral("4611"));

    // The A5 landscape setting prints the same slip across the page.
    dong();
    // No new voucher is stored here: the one above is printed again, so any difference comes from
    // this flag alone.
    G().gInChungTuA5Ngang = true;
    const auto ngang = in(kThu);
    ASSERT_EQ(tieuDe(ngang), QStringList{QStringLiteral("Phieu thu")});
    EXPECT_EQ(ngang.at(0)->document().orientation, QPageLayout::Landscape);
    EXPECT_EQ(mau(ngang.at(0)), QStringLiteral("brphieuthu3n.rpt"));
}

TEST_F(PrintWindow, SlipsComeInTheOrderTheKindAsks)
{
    // 1111 on the debit side makes the 300.000 line a receipt, and on the credit side it makes the
    // 200.000 line a payment. A slip that totalled the whole voucher would show 500.000 instead.
    const QList<Dong> both{{"1111", "4611", 300000, QStringLiteral("Thu")}, {"6612", "1111", 200000, QStringLiteral("Chi")}};
    struct Case {
        QString kind;
        QStringList titles;
    } cases[] = {
        // Two lines: the journal voucher follows the cash slips.
        {kThu, {QStringLiteral("Phieu chi"), QStringLiteral("Phieu thu"), QStringLiteral("Phieu hach toan")}},
        {kChi, {QStringLiteral("Phieu thu"), QStringLiteral("Phieu chi"), QStringLiteral("Phieu hach toan")}},
        {QStringLiteral("Chứng từ khác"), {QStringLiteral("Phieu thu"), QStringLiteral("Phieu chi"), QStringLiteral("Chung tu khac")}},
        {kUNC, {}},
    };
    for (const Case& c : cases) {
        phieu(c.kind, QStringLiteral("10/03/2015"), both);
        const auto ps = in(c.kind);
        // EXPECT lets the remaining kinds run after a mismatch. For kUNC both lists are empty: no
        // preview comes up, and the next check wants no message either.
        EXPECT_EQ(tieuDe(ps), c.titles) << c.kind.toStdString();
        EXPECT_TRUE(rec.texts.isEmpty()) << c.kind.toStdString() << ": " << rec.last().toStdString();
        // Each cash slip counts its own lines.
        for (const report::ReportPreview* p : ps) {
            // The closing journal voucher, titled "Phieu hach toan" or "Chung tu khac", matches
            // neither branch, so its amounts are not checked here.
            if (p->windowTitle() == QLatin1String("Phieu thu")) {
                EXPECT_TRUE(trang(p).contains(QStringLiteral("300.000 đồng"))) << c.kind.toStdString();
            } else if (p->windowTitle() == QLatin1String("Phieu chi")) {
                EXPECT_TRUE(trang(p).contains(QStringLiteral("200.000 đồng"))) << c.kind.toStdString();
            }
        }
        dong();
    }
}

TEST_F(PrintWindow, StockBankWithdrawalSlips)
{
    // The numeric fields hold a thousand times the printed figure: 10 is stored as 10000 and
    // 70.000 as 70000000. Quantity times price, 10 x 70.000, gives the line's 700.000.
    const QVariantMap material{{"TenVTTS", QStringLiteral("Giấy in A4")}, {"MasoVTTS", QStringLiteral("VT01")},
                               {"Donvitinh", QStringLiteral("Ram")}, {"soluong", 10000.0}, {"Strsoluong", QStringLiteral("10")},
                               {"dongia", 70000000.0}, {"Strdongia", QStringLiteral("70.000")}};
    // The bank goes in the credit-side fields because both lines that use it credit 1121.
    const QVariantMap bank{{"Tennganhangco", QStringLiteral("Ngân hàng A")}, {"SHtaikhoannganhangco", QStringLiteral("111-A")}};
    struct Case {
        QString kind;
        QList<Dong> lines;
        QStringList titles;
        const char* text; // a line of the second slip
    } cases[] = {
        {QStringLiteral("Phiếu nhập"), {{"1521", "331", 700000, QStringLiteral("Nhập giấy"), material}},
         {QStringLiteral("Phieu nhap"), QStringLiteral("Phieu hach toan")}, "PHIẾU HẠCH TOÁN"},
        {QStringLiteral("Chứng từ khác"), {{"6612", "1121", 2500000, QStringLiteral("Trả"), bank}},
         {QStringLiteral("brunckb"), QStringLiteral("Chung tu khac")}, "2.500.000"},
        {QStringLiteral("Giấy rút tiền mặt"), {{"1111", "1121", 2000000, QStringLiteral("Rút"), bank}},
         // The slip, then the journal voucher named after the kind.
         {QStringLiteral("Phieu thu"), QStringLiteral("Giay rut tien mat"), QStringLiteral("Giay rut tien mat")},
         "Ngày  ....   tháng   ....   năm 2015"},
    };
    for (const Case& c : cases) {
        phieu(c.kind, QStringLiteral("10/03/2015"), c.lines);
        const auto ps = in(c.kind);
        EXPECT_TRUE(rec.texts.isEmpty()) << c.kind.toStdString() << ": " << rec.last().toStdString();
        // The titles must match before the second preview is read; a mismatch ends the test, and
        // the kinds after it are not tried.
        ASSERT_EQ(tieuDe(ps), c.titles) << c.kind.toStdString();
        EXPECT_TRUE(trang(ps.at(1)).contains(QString::fromUtf8(c.text))) << c.text << "\n" << trang(ps.at(1)).toStdString();
        dong();
    }
}

// With every layout present this pair of lines gives a receipt, a payment and "Chung tu khac".
// Without the payment layout the receipt stays up, one message names the file, and the third
// preview never comes.
TEST_F(PrintWindow, MissingLayoutStopsAfterTheSlipsShown)
{
    ASSERT_TRUE(QFile::remove(pf.file(QStringLiteral("report/brphieuchi2d.rpt"))));
    phieu(QStringLiteral("Chứng từ khác"), QStringLiteral("10/03/2015"),
          {{"1111", "4611", 300000, QStringLiteral("Thu")}, {"6612", "1111", 200000, QStringLiteral("Chi")}});
    const auto ps = in(QStringLiteral("Chứng từ khác"));
    EXPECT_EQ(tieuDe(ps), QStringList{QStringLiteral("Phieu thu")});
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Không tìm thấy file ") + pf.file(QStringLiteral("report/brphieuchi2d.rpt")) +
                                      QStringLiteral("\r\nCần chép lại file này trong thư mục REPORT")))
        << rec.last().toStdString();
}

TEST_F(PrintWindow, LongJournalAsksOnceForA4)
{
    G().gInPhieuTongHop = true;
    QList<Dong> lines;
    // Five lines of 1.000 add up to 5.000, which the summary row below holds as 5000000, on the
    // same thousandfold scale as the stock figures above.
    for (int i = 0; i < 5; ++i)
        lines << Dong{"6612", "4612", 1000, QString(46, u'a')};
    // Stored before the summary row, whose INSERT looks up this voucher's id by its number.
    phieu(QStringLiteral("Chứng từ kết chuyển"), QStringLiteral("31/12/2015"), lines);
    // The summary the save would have written.
    exec(QStringLiteral("INSERT INTO finance.tonghopchitietct (idct, chitietctid, matkno, matkco, sotienvnd, diengiai) "
                        "SELECT id, 1, '6612', '4612', 5000000, 'aaa' FROM finance.chungtu WHERE sohieuct = '")
         + sohieu() + u'\'');
    // Queued ahead of the print call, since the question comes up while it runs.
    rec.answers << QStringLiteral("no");
    const auto ps = in(QStringLiteral("Chứng từ kết chuyển"));
    // The whole list is compared: two documents follow, yet there is a single question and no
    // other notice.
    ASSERT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::YesNo});
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Chứng từ ghi sổ này có nhiều dòng")));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    ASSERT_EQ(tieuDe(ps), (QStringList{QStringLiteral("Chung tu ket chuyen"), QStringLiteral("Phieu hach toan tong hop")}));
    // The "no" holds for both documents, the journal and its summary: each stays on A5.
    for (const report::ReportPreview* p : ps)
        EXPECT_EQ(p->document().pageSizeId, QPageSize::A5) << p->windowTitle().toStdString();
}

} // namespace
