// Bank and advance lines typed with real keys and saved with Alt+G: a line on
// 1121 without its bank account and a line on 312 without its party are
// warned of, whether the cell was never typed into or typed and emptied, and
// the question's answers either go back to the lines or save as typed.
#include "vouchers/voucher_fixture.h"
#include "support/seed.h"
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

const QString kCheckAgain = QStringLiteral("Có muốn kiểm tra lại trước khi ghi đĩa không ?");

class BankPartyLines : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        lineReferences({"1111", "1121", "3121", "4611", "6612"});
        // No fund source by default: only the posting check speaks.
        G().gNguonKPMacDinh.clear();
    }
    // A line typed on the empty line after the last one.
    static void typeLine(frmnap* w, const QString& no, const QString& co, const QString& amount, const QString& text)
    {
        dongMoi(w);
        o(w, 5, no);
        o(w, 6, co);
        o(w, 14, amount);
        o(w, 12, text);
    }
    static void alt(Qt::Key k) { QTest::keyClick(here(), k, Qt::AltModifier); }
    int vouchers() { return int(number(QStringLiteral("SELECT count(*) FROM finance.chungtu"))); }
};

TEST_F(BankPartyLines, MissingBankAccountOrPartyAsksAndYesGoesBackToTheLines)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // Line 1: the debit bank account never typed into.
    typeLine(w, QStringLiteral("1121"), QStringLiteral("4611"), QStringLiteral("45.000.000"), QStringLiteral("Nhận kinh phí"));
    // Line 2: an advance paid from the bank, its bank account picked and
    // emptied again, its party never typed.
    dongMoi(w);
    o(w, 5, QStringLiteral("3121"));
    o(w, 6, QStringLiteral("1121"));
    o(w, 11, QStringLiteral("vcb"));
    ASSERT_EQ(cell(w, 11), QStringLiteral("0011-VCB"));
    o(w, 11, QString());
    ASSERT_EQ(cell(w, 11), QString());
    o(w, 14, QStringLiteral("7.345.000"));
    o(w, 12, QStringLiteral("Tạm ứng công tác"));
    ASSERT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    ASSERT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    const int before = vouchers();

    rec.answers << QStringLiteral("yes");
    alt(Qt::Key_G);
    ASSERT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::YesNo}) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(rec.last(), QStringLiteral("(căn trái)\r\n- Dòng 1: Thiếu tên, số hiệu TK ngân hàng Nợ ứng với TK nợ 1121; "
                                         "\r\n- Dòng 2: Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 3121; Thiếu tên, số "
                                         "hiệu TK ngân hàng Có ứng với TK có 1121; \r\n\r\n") +
                              kCheckAgain);
    // "Có": nothing written, the voucher as typed, the focus in its lines.
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(vouchers(), before);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    EXPECT_TRUE(control<forms::DataGrid>(w, "DBGridchitietct")->hasFocus());

    // The cells filled, the save asks nothing of the lines; the receipt
    // without a cash line asks its own question, and "Không" saves.
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(0);
    o(w, 4, QStringLiteral("vcb"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(1);
    o(w, 2, QStringLiteral("Công ty Sao Mai"));
    o(w, 11, QStringLiteral("vcb"));
    rec.texts.clear();
    rec.kinds.clear();
    rec.answers << QStringLiteral("no");
    alt(Qt::Key_G);
    ASSERT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::YesNo}) << rec.texts.join(u'\n').toStdString();
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Đang dùng phiếu thu"))) << rec.last().toStdString();
    ASSERT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(vouchers(), before + 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, SHtaikhoannganhangno, SHtaikhoannganhangco, Tendoituongno FROM "
                                  "finance.chitietct WHERE idct = (SELECT max(id) FROM finance.chungtu) ORDER BY chitietctid")),
              (QStringList{QStringLiteral("1121|4611|0011-VCB||"), QStringLiteral("3121|1121||0011-VCB|Công ty Sao Mai")}));
}

TEST_F(BankPartyLines, NoToTheQuestionSavesTheLineAsTyped)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    typeLine(w, QStringLiteral("6612"), QStringLiteral("1121"), QStringLiteral("7.345.000"), QStringLiteral("Chi qua ngân hàng"));
    const int before = vouchers();
    rec.answers << QStringLiteral("no") << QStringLiteral("no");
    alt(Qt::Key_G);
    ASSERT_EQ(rec.kinds, (QList<NoticeKind>{NoticeKind::YesNo, NoticeKind::YesNo})) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(rec.texts.first(), QStringLiteral("(căn trái)\r\n- Dòng 1: Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có 1121; "
                                                "\r\n\r\n") +
                                     kCheckAgain);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(vouchers(), before + 1);
}

} // namespace
