// The asset window opened for depreciation: a new table of the working year,
// its rate and amount rules, saving with its voucher, a second new table
// refused, editing and recomputing a saved year, deleting an earlier year.
#include "frmTSCD_fixture.h"
#include "support/runcontexts.h"
#include "core/carrymark.h"
#include "core/writecontext.h"

using namespace assetstest;

namespace {

// Drives the window through its own controls and then checks what it shows, what it said and which
// rows it left in the database. Each test sets up the 2015 data and opens the "haomon" view, and
// those that need a new table press Add. Answers are queued in rec before the click that raises
// the question, and texts said by the window are read back from rec afterwards. The typing helper
// finds its row by asset code, so tests do not depend on the grid's sort order.
class DepreciationWindow : public WindowFixture {
public:
    void typeAt(const QString& code, int col, const QString& t)
    {
        w->controls().DBGridhaomon->setFocus();
        w->controls().DBGridhaomon->setRow(rowOf(code));
        cell(w->controls().DBGridhaomon, col, t);
    }
};

// The stages build on each other and cannot be reordered: the refusal needs the saved 2015 table,
// and the recompute needs the amounts that the save has already taken off the assets.
TEST_F(DepreciationWindow, NewTableSavedWithItsVoucher)
{
    fixture2015();
    open("haomon");
    EXPECT_TRUE(w->controls().Framehaomon->isVisible());
    EXPECT_EQ(w->controls().lbltrangthai->text(), QStringLiteral("Xem bảng tính hao mòn TSCĐ"));
    // The working year is 2015 but has no table yet, so the window opens on 2014. Add then moves
    // the box to 2015 and locks it.
    EXPECT_EQ(w->controls().Combonamhaomon->currentText(), QStringLiteral("2014"));
    EXPECT_EQ(w->controls().Txttonggiatrihaomon->text(), QStringLiteral("1.200.000"));
    click(w->controls().cmdAdd);
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(w->controls().Combonamhaomon->currentText(), QStringLiteral("2015"));
    EXPECT_FALSE(w->controls().Combonamhaomon->isEnabled());
    EXPECT_TRUE(w->controls().cmdtinhlaihaomon->isVisible());
    ASSERT_EQ(w->controls().Data1.recordCount(), 3);
    EXPECT_EQ(at(QStringLiteral("1010101-0001"), 5), QStringLiteral("1.200.000"));
    // For this asset the rate column holds an amount, not a percentage: 300.000 is taken as it
    // stands and uses up the whole remaining value.
    EXPECT_EQ(at(QStringLiteral("6010101-0001"), 4), QStringLiteral("300.000"));
    EXPECT_EQ(at(QStringLiteral("6010101-0001"), 5), QStringLiteral("300.000"));
    EXPECT_EQ(at(QStringLiteral("2010101-0002"), 5), QStringLiteral("400.000"));
    // 1.200.000 + 300.000 + 400.000 = 1.900.000, the same total the voucher must carry.
    EXPECT_EQ(w->controls().Txttonggiatrihaomon->text(), QStringLiteral("1.900.000"));

    rec->answers = {QStringLiteral("yes")};
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec->texts.join(u'\n').toStdString();
    EXPECT_TRUE(rec->texts.contains(QStringLiteral("Có muốn lập chứng từ tính hao mòn cho năm 2015 không?")));
    EXPECT_TRUE(rec->texts.contains(QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!")));
    // 2.400.000 from before plus 1.200.000 for 2015 gives 3.600.000, which leaves 6.400.000 of the
    // 10.000.000 cost.
    EXPECT_EQ(field(A, QStringLiteral("StrSotienhaomonluyke")), QStringLiteral("3.600.000"));
    EXPECT_EQ(field(A, QStringLiteral("StrGiatriconlai")), QStringLiteral("6.400.000"));
    EXPECT_EQ(field(B, QStringLiteral("Giatriconlai")).toDouble(), 0.0);
    EXPECT_EQ(rows(QStringLiteral("SELECT Sohieuct, ngayct, noidunggiaodich, Strtsovnd FROM finance.chungtu")),
              QStringList{QStringLiteral("HM 1|31/12/2015|Tính hao mòn TSCĐ năm 2015|1.900.000")});
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco FROM finance.chitietct")), QStringList{QStringLiteral("466|2141")});
    // The detail row keeps account 2141, while the summary row carries the shorter 214.
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco FROM finance.tonghopchitietct")), QStringList{QStringLiteral("466|214")});
    EXPECT_EQ(w->controls().Combonamhaomon->currentText(), QStringLiteral("2015"));
    EXPECT_EQ(w->controls().Combonamhaomon->count(), 3);

    // A second new table of the year is refused.
    rec->texts.clear();
    click(w->controls().cmdAdd);
    EXPECT_EQ(rec->last(), QStringLiteral("Số hao mòn của năm 2015 đã được tính, không nhập mới được!\r\n"
                                          "Chỉ có thể sửa số hao mòn đã nhập (thay đổi tỷ lệ hao mòn), "
                                          "hoặc tính lại hao mòn (bấm nút sửa rồi bấm tiếp 'Tính lại hao mòn'). "));
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));

    // Edit, recompute: the values before the year's depreciation.
    click(w->controls().cmdsua);
    ASSERT_EQ(w->modeText(), QStringLiteral("sua"));
    rec->answers = {QStringLiteral("yes")};
    click(w->controls().cmdtinhlaihaomon);
    // The recompute must start from 7.600.000, not from the 6.400.000 already stored, or the year
    // would be taken off twice and leave 5.200.000.
    EXPECT_EQ(at(QStringLiteral("1010101-0001"), 3), QStringLiteral("7.600.000"));
    EXPECT_EQ(at(QStringLiteral("6010101-0001"), 3), QStringLiteral("300.000"));
    EXPECT_EQ(w->controls().Txttonggiatrihaomon->text(), QStringLiteral("1.900.000"));
    rec->answers = {QStringLiteral("yes")};
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    // Saving the edited table again must leave one voucher for the year, not add a second, and the
    // asset's remaining value must stay the same.
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 1);
    EXPECT_EQ(field(A, QStringLiteral("StrGiatriconlai")), QStringLiteral("6.400.000"));

    // An earlier year's table cannot be deleted.
    w->controls().Combonamhaomon->setFocus();
    w->controls().Combonamhaomon->setCurrentIndex(w->controls().Combonamhaomon->findText(QStringLiteral("2014")));
    // Moving the focus to the grid leaves the year box, and the total is read only after that.
    w->controls().DBGridhaomon->setFocus();
    EXPECT_EQ(w->controls().Txttonggiatrihaomon->text(), QStringLiteral("1.200.000"));
    click(w->controls().cmdDelete);
    EXPECT_EQ(rec->last(), QStringLiteral("Phải chuyển niên độ KT về năm 2014 mới xoá được bảng hao mòn này."));
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2014'"), 1);
}

TEST_F(DepreciationWindow, RateAndAmountRulesOfTheGrid)
{
    fixture2015();
    open("haomon");
    click(w->controls().cmdAdd);
    // The cell accepts a sum: 10+2 becomes 12, and 12% of 10.000.000 is 1.200.000.
    typeAt(QStringLiteral("1010101-0001"), 4, QStringLiteral("10+2"));
    EXPECT_EQ(at(QStringLiteral("1010101-0001"), 4), QStringLiteral("12"));
    EXPECT_EQ(at(QStringLiteral("1010101-0001"), 5), QStringLiteral("1.200.000"));
    typeAt(QStringLiteral("1010101-0001"), 4, QStringLiteral("10"));
    EXPECT_EQ(at(QStringLiteral("1010101-0001"), 5), QStringLiteral("1.000.000"));
    // Dropping the rate from 12 to 10 lowers this asset by 200.000, so the total goes from
    // 1.900.000 to 1.700.000 without a save.
    EXPECT_EQ(w->controls().Txttonggiatrihaomon->text(), QStringLiteral("1.700.000"));
    // 400.000 exceeds the 300.000 this asset has left, so the typed amount is refused and the
    // year's amount stays as it was.
    typeAt(QStringLiteral("6010101-0001"), 4, QStringLiteral("400.000"));
    EXPECT_EQ(rec->last(), QStringLiteral("Mức hao mòn lớn hơn giá trị còn lại của tài sản. Cần Sửa lại!"));
    EXPECT_EQ(at(QStringLiteral("6010101-0001"), 5), QStringLiteral("300.000"));

    // A wrong amount in the work table: emptied, nothing written, still entering.
    exec(QStringLiteral("UPDATE work.haomontscdtemp SET sohaomonnam = 500000000, strsohaomonnam = '500.000'"
                        " WHERE idtscd = ?"),
         {B});
    // The row was changed by SQL, past the grid's own check, so the data must be read again before
    // Update. This way the check made on saving is the one exercised.
    w->controls().Data1.requery();
    click(w->controls().cmdUpdate);
    EXPECT_TRUE(rec->last().startsWith(QStringLiteral("Một số tài sản đã tính số hao mòn vượt quá")));
    EXPECT_EQ(at(QStringLiteral("6010101-0001"), 5), QString());
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    // The refusal must come before the first write: neither table rows nor a voucher may exist for
    // 2015.
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 0);
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 0);
}

TEST_F(DepreciationWindow, OnlyAFourDigitYearShowsATable)
{
    fixture2015();
    open("haomon");
    w->controls().Combonamhaomon->setFocus();
    w->controls().Combonamhaomon->lineEdit()->selectAll();
    type(QStringLiteral("9' or '1'='1"));
    // Only the focus goes to the close button; it is not clicked, so the year box is left while
    // the window stays open.
    w->controls().cmdclose->setFocus();
    EXPECT_EQ(w->controls().Data1.recordCount(), 0);
    EXPECT_EQ(w->controls().Txttonggiatrihaomon->text(), QString());
    click(w->controls().cmdDelete);
    // With no table shown, Delete has no year to act on, and both stored rows must survive.
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd"), 2);
}

// In a year already carried to the next, the year's depreciation voucher
// written with the table, and later deleted with it, each say after the
// write that the carry has to be made again.
TEST_F(DepreciationWindow, InACarriedYearTheVoucherSavedOrDeletedSaysTheCarryMustBeMadeAgain)
{
    fixture2015();
    // The mark is recorded under the receiving year, 2016, although the table and voucher belong
    // to 2015. It has to exist before the save for the notice to appear.
    ASSERT_TRUE(carrymark::record(testsupport::sharedWriteContext(), carrymark::Carry::Balances, QStringLiteral("2016")));
    open("haomon");
    click(w->controls().cmdAdd);
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    rec->texts.clear();
    rec->answers = {QStringLiteral("yes")};
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    // The whole list is compared, so the order counts too: the carry notice comes last, after the
    // message that the assets were updated.
    EXPECT_EQ(rec->texts, (QStringList{QStringLiteral("Có muốn lập chứng từ tính hao mòn cho năm 2015 không?"),
                                       QStringLiteral("Đang cập nhật hao mòn vào dữ liệu tài sản...\r\n\r\nTài sản 1"),
                                       QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!"),
                                       QStringLiteral("Năm 2015 đã chuyển số dư sang năm 2016. Chứng từ tính hao mòn"
                                                      " vừa ghi làm thay đổi số dư cuối năm: cần chuyển số dư sang năm"
                                                      " sau lại!")}));
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu WHERE sohieuct = 'HM 1'"), 1);

    rec->texts.clear();
    // Two answers are queued here, where the save took one.
    rec->answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    click(w->controls().cmdDelete);
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu WHERE sohieuct = 'HM 1'"), 0);
    // value() gives an empty string for an index out of range, so an empty list fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(rec->texts.value(rec->texts.size() - 1),
              QStringLiteral("Năm 2015 đã chuyển số dư sang năm 2016. Chứng từ tính hao mòn vừa xoá làm thay đổi số"
                             " dư cuối năm: cần chuyển số dư sang năm sau lại!"))
        << rec->texts.join(u'\n').toStdString();
}

} // namespace
