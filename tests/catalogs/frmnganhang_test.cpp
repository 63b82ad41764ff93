/*
 * Checks the bank account list against accounting rows that hold their own copies of an account's
 * name and number. The set-up lists one account and uses it in two postings and one opening
 * balance, so renaming or deleting it raises questions. The tests queue the answers, press the
 * button and then compare the list, the finance rows, the form's mode or the recorded messages.
 * Tests that loop over renames must put the old name back in both places between rounds.
 */
#include "catalogs/catalog_fixture.h"
#include "catalogs/banks.h"
#include "catalogs/frmnganhang.h"

#include <QtWidgets/QComboBox>

using catalogtest::Fixture;

namespace {

struct Banks : Fixture {
    void SetUp() override
    {
        Fixture::SetUp();
        // Only this name begins with "brunc"; khac.rpt is there to be filtered out of the layout
        // choice.
        testsupport::writeFile(folder.file(QStringLiteral("report/BRUNC01.rpt")), "{}");
        testsupport::writeFile(folder.file(QStringLiteral("report/khac.rpt")), "{}");
        exec(QStringLiteral("INSERT INTO reference.nganhang (tennganhang, tentaikhoannganhang, Sohieutaikhoannganhang, chutat, "
                            "matt) VALUES ('Kho bạc Nhà nước Quận 1', 'Tiền gửi dự toán', '9523.1.1234567', 'KB', 'a')"));
        // One posting holds the account in the columns ending in no, the other in those ending in
        // co. The unused side is an empty string, not NULL, because in SQL joining text to NULL
        // with || gives NULL and would spoil the result of finance.
        exec(QStringLiteral("INSERT INTO finance.chitietct (Tennganhangno, SHtaikhoannganhangno, Tennganhangco, "
                            "SHtaikhoannganhangco) VALUES ('Kho bạc Nhà nước Quận 1', '9523.1.1234567', '', ''), "
                            "('', '', 'Kho bạc Nhà nước Quận 1', '9523.1.1234567')"));
        exec(QStringLiteral("INSERT INTO finance.sodudaunam (tennganhang, SHtaikhoannganhang) VALUES "
                            "('Kho bạc Nhà nước Quận 1', '9523.1.1234567')"));
    }
    // Each posting fills one side only, so joining both sides yields the one in use. The result is
    // three "name|number" strings: the postings by id, then the opening balance.
    QStringList finance()
    {
        return rows(QStringLiteral("SELECT Tennganhangno || Tennganhangco, SHtaikhoannganhangno || SHtaikhoannganhangco "
                                   "FROM finance.chitietct ORDER BY id")) +
               rows(QStringLiteral("SELECT tennganhang, SHtaikhoannganhang FROM finance.sodudaunam"));
    }
};

TEST_F(Banks, RenamingAUsedAccountCarriesThePairOnTwoYeses)
{
    const QString old = QStringLiteral("Kho bạc Nhà nước Quận 1|9523.1.1234567");
    const QString neu = QStringLiteral("Kho bạc Nhà nước Quận Một|9523.1.1234567");
    // saved tells whether the list itself takes the new name, carried whether the postings and the
    // opening balance take it too.
    struct Case {
        QStringList answers;
        bool saved;
        bool carried;
    };
    // The first question decides about saving, the second about the accounting data. A single "no"
    // stops everything, "yes" then "no" renames the list alone, and two "yes" rename all three
    // finance rows as well.
    const Case cases[] = {{{QStringLiteral("no")}, false, false},
                          {{QStringLiteral("yes"), QStringLiteral("no")}, true, false},
                          {{QStringLiteral("yes"), QStringLiteral("yes")}, true, true}};
    for (const Case& c : cases) {
        exec(QStringLiteral("UPDATE reference.nganhang SET tennganhang = 'Kho bạc Nhà nước Quận 1'"));
        auto w = open<frmnganhang>("mnunganhang");
        ASSERT_TRUE(w);
        click(w->Cmdsua);
        type(w->box(banks::Name), QStringLiteral("Kho bạc Nhà nước Quận Một"));
        // The questions come up while the save click is being handled, so the answers must be
        // queued before it.
        rec->answers = c.answers;
        click(w->cmdUpdate);
        EXPECT_EQ(scalar(QStringLiteral("SELECT tennganhang FROM reference.nganhang")).toString(),
                  c.saved ? QStringLiteral("Kho bạc Nhà nước Quận Một") : QStringLiteral("Kho bạc Nhà nước Quận 1"));
        EXPECT_EQ(finance(), QStringList(3, c.carried ? neu : old));
        // A refused rename leaves the form in edit mode; a saved one returns it to view, where the
        // mode is empty.
        EXPECT_EQ(w->mode().isEmpty(), c.saved);
        if (c.carried) {
            EXPECT_EQ(rec->last(), QStringLiteral("Đã cập nhật xong!"));
        }
        // After the "no" case the form is still editing, and a second click on the edit button
        // leaves that mode.
        if (!w->mode().isEmpty())
            click(w->Cmdsua);
        // The condition keeps the empty side empty. Without it both sides would hold the name, and
        // finance would return it doubled.
        exec(QStringLiteral("UPDATE finance.chitietct SET Tennganhangno = 'Kho bạc Nhà nước Quận 1' WHERE Tennganhangno <> ''"));
        exec(QStringLiteral("UPDATE finance.chitietct SET Tennganhangco = 'Kho bạc Nhà nước Quận 1' WHERE Tennganhangco <> ''"));
        exec(QStringLiteral("UPDATE finance.sodudaunam SET tennganhang = 'Kho bạc Nhà nước Quận 1'"));
    }
}

// In a year carried to the next, a rename carried into the postings says,
// after its own message, that the carry must be made again; one kept in the
// list alone says nothing of it.
TEST_F(Banks, ARenameIntoTheDataOfACarriedYearSaysTheCarryMustBeMadeAgain)
{
    G().gNamLamViec = QStringLiteral("2015");
    const QString done = QStringLiteral("Đã cập nhật xong!");
    const QString stale = QStringLiteral("Năm 2015 đã chuyển số dư sang năm 2016. Nội dung vừa cập nhật trong dữ liệu kế"
                                         " toán làm thay đổi số dư cuối năm: cần chuyển số dư sang năm sau lại!");
    const struct {
        const char* what;
        // An empty QVariant is bound as NULL, which stands for a year that has not been carried.
        QVariant mark; // the year carried into
        QStringList answers;
        QStringList told; // after the questions
    } cases[] = {
        {"never carried", QVariant(), {QStringLiteral("yes"), QStringLiteral("yes")}, {done}},
        {"carried, the data renamed", QStringLiteral("2016"), {QStringLiteral("yes"), QStringLiteral("yes")}, {done, stale}},
        {"carried, the list alone", QStringLiteral("2016"), {QStringLiteral("yes"), QStringLiteral("no")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("UPDATE reference.nganhang SET tennganhang = 'Kho bạc Nhà nước Quận 1'"));
        exec(QStringLiteral("UPDATE finance.chitietct SET Tennganhangno = 'Kho bạc Nhà nước Quận 1' WHERE Tennganhangno <> ''"));
        exec(QStringLiteral("UPDATE finance.chitietct SET Tennganhangco = 'Kho bạc Nhà nước Quận 1' WHERE Tennganhangco <> ''"));
        exec(QStringLiteral("UPDATE finance.sodudaunam SET tennganhang = 'Kho bạc Nhà nước Quận 1'"));
        exec(QStringLiteral("UPDATE finance.khoa SET namchuyensodu = ?"), {c.mark});
        auto w = open<frmnganhang>("mnunganhang");
        ASSERT_TRUE(w);
        click(w->Cmdsua);
        type(w->box(banks::Name), QStringLiteral("Kho bạc Nhà nước Quận Một"));
        rec->texts.clear();
        rec->answers = c.answers;
        click(w->cmdUpdate);
        EXPECT_TRUE(w->mode().isEmpty());
        // The recorder holds the questions first, one for each answer given, so skipping that many
        // leaves only the notices. In the second case four texts are recorded and the last two
        // must be done and stale, in that order.
        EXPECT_EQ(rec->texts.mid(int(c.answers.size())), c.told);
    }
}

TEST_F(Banks, AddingKeepsTheBankNameAndChecksFieldsLayoutAndAbbreviation)
{
    auto w = open<frmnganhang>("mnunganhang");
    ASSERT_TRUE(w);
    // The layouts of the report folder whose names begin "brunc": the default
    // payment order and the fixture's own.
    QStringList layouts;
    for (int i = 0; i < w->Combo1->count(); ++i)
        layouts << w->Combo1->itemText(i);
    // Sorting makes the comparison independent of the order in which the folder was read. With
    // case ignored, "BRUNC01.rpt" comes before "brunckb.rpt" because '0' sorts before 'k'.
    layouts.sort(Qt::CaseInsensitive);
    EXPECT_EQ(layouts, (QStringList{QStringLiteral("BRUNC01.rpt"), QStringLiteral("brunckb.rpt")}));
    click(w->cmdAdd);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Nạp tên ngân hàng, kho bạc mới"));
    // The new entry takes over the bank name of the row shown before, which helps when one bank
    // has several accounts.
    EXPECT_EQ(w->box(banks::Name)->text(), QStringLiteral("Kho bạc Nhà nước Quận 1"));
    type(w->box(banks::Name), QString());
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), QStringLiteral("Phải điền nội dung ô số hiệu tài khoản ngân hàng, không được để ô trắng !"));
    type(w->box(banks::Name), QStringLiteral("Kho bạc Nhà nước Quận 1"));
    type(w->box(banks::Account), QStringLiteral("Tiền gửi khác"));
    type(w->box(banks::Number), QStringLiteral("9523.1.7654321"));
    // A path leading out of the report folder and a name with no file behind it are both refused,
    // and the entry stays open for correction.
    for (const char* layout : {"../secret.rpt", "khongco.rpt"}) {
        type(w->box(banks::Layout), QLatin1String(layout));
        click(w->cmdUpdate);
        EXPECT_TRUE(rec->last().startsWith(QStringLiteral("Mẫu UNC '"))) << layout;
        EXPECT_EQ(w->mode(), QStringLiteral("nap"));
    }
    type(w->box(banks::Layout), QString());
    w->Combo1->setCurrentIndex(0);
    // setCurrentIndex does not emit textActivated, which Qt reserves for a choice made by the
    // user, so the test emits it. The layout box was emptied beforehand, so its new text can only
    // come from this signal.
    emit w->Combo1->textActivated(w->Combo1->itemText(0));
    EXPECT_EQ(w->box(banks::Layout)->text(), QStringLiteral("BRUNC01.rpt"));
    // Differs from the stored KB only in letter case and must still count as taken.
    type(w->box(banks::Abbreviation), QStringLiteral("kb"));
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(),
              QStringLiteral("Chữ tắt  'KB'  đã dùng cho  'Kho bạc Nhà nước Quận 1' .\r\nCần phải dùng chữ tắt khác!"));
    type(w->box(banks::Abbreviation), QStringLiteral("KB2"));
    click(w->cmdUpdate);
    EXPECT_TRUE(w->mode().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.nganhang")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MauUNC FROM reference.nganhang WHERE chutat = 'KB2'")).toString(),
              QStringLiteral("BRUNC01.rpt"));
}

TEST_F(Banks, DeletingAUsedAccountAsksAndTouchesNoVoucher)
{
    auto w = open<frmnganhang>("mnunganhang");
    ASSERT_TRUE(w);
    rec->answers = {QStringLiteral("no")};
    click(w->cmdDelete);
    EXPECT_EQ(rec->last(), QStringLiteral("Tài khoản ngân hàng này đã được sử dụng trong phần kế toán.\r\n\r\n"
                                          "Có thực sự muốn xoá tài khoản ngân hàng này không ?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.nganhang")).toInt(), 1);
    rec->answers = {QStringLiteral("yes")};
    click(w->cmdDelete);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.nganhang")).toInt(), 0);
    // Only the number of finance rows is checked: the two postings and the opening balance outlive
    // the account they name.
    EXPECT_EQ(finance().size(), 3);
}

} // namespace
