/*
 * Tests frmtaikhoan, one window class that serves several catalogues: the menu name given to open
 * decides whether it edits accounts, asset kinds or material kinds. Accounts seeds a small chart
 * for the account tests, while Kinds leaves each test to insert the rows it needs. The tests type
 * into the boxes, press the buttons, then read the tables back as '|' joined rows and the messages
 * from rec. Some effects come later than the save: the group marks in lachitiet are rewritten when
 * a changed window closes, so those tests close it before they look. The rule for asset kind codes
 * is also checked directly on the writer in accounts.
 */
#include "catalogs/catalog_fixture.h"
#include "support/runcontexts.h"
#include "catalogs/frmtaikhoan.h"
#include "catalogs/accounts.h"
#include "core/writecontext.h"
#include "platform/report/reportrunner.h"
#include "support/pdftext.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include "support/writeresults.h"

using testsupport::written;


namespace {

// Seven accounts in three groups, told apart by the first three characters of the code: 111, 112
// and 331. In lachitiet, K marks an account with others below it and CT one without. In cothesua,
// K marks a built-in account and C one that may be edited freely. The flags of 1121 differ from
// those of its neighbours, so a write to the whole group shows.
struct Accounts : catalogtest::Fixture {
    void SetUp() override
    {
        catalogtest::Fixture::SetUp();
        exec(QStringLiteral(
            "INSERT INTO reference.taikhoan (mataikhoan, tentaikhoan, chuyensodu, chutat, lachitiet, cothesua, phongban, "
            "doituong, nganhang, loaitien, nguonkinhphi, MLNSNN) VALUES "
            "('111', 'Tiền mặt', 3, '3', 'K', 'K', 0, 0, 0, 0, 0, 0),"
            "('1111', 'Tiền Việt Nam', 3, '3', 'CT', 'K', 0, 0, 0, 0, 0, 0),"
            "('1112', 'Ngoại tệ', 3, '3', 'CT', 'C', 0, 0, 0, 1, 0, 0),"
            "('112', 'Tiền gửi ngân hàng, kho bạc', 3, '3', 'K', 'K', 0, 0, 0, 0, 0, 0),"
            "('1121', 'Tiền Việt Nam', 3, '3', 'CT', 'C', 1, 1, 0, 0, 1, 1),"
            "('1122', 'Ngoại tệ', 3, '3', 'CT', 'C', 0, 0, 0, 0, 0, 0),"
            "('331', 'Các khoản phải trả', 3, '3', 'CT', 'C', 0, 1, 0, 0, 0, 0)"));
    }
    // Gives one account as a single '|' joined string, which the tests cut by position: 0 is
    // chuyensodu, 1 chutat, 2 to 7 the six flags and 8 lachitiet. A code that is not in the table
    // gives an empty string, because value(0) on an empty list does not fail.
    QString account(const char* code)
    {
        return rows(QStringLiteral("SELECT chuyensodu, chutat, phongban, doituong, nganhang, loaitien, nguonkinhphi, MLNSNN, "
                                   "lachitiet FROM reference.taikhoan WHERE mataikhoan = '%1'")
                        .arg(QLatin1String(code)))
            .value(0);
    }
    // Stands on an account by the code search.
    static void find(frmtaikhoan* w, const QString& code)
    {
        // The same box is both the code field and the search field. Enter searches while the
        // window is in viewing mode, so call this outside an add or an edit.
        w->Mmataikhoan->setFocus();
        w->Mmataikhoan->setText(code);
        QTest::keyClick(w->Mmataikhoan, Qt::Key_Return);
    }
};

// Saving 1121 also writes its level, its chuyensodu and its flags to 112 and 1122, which share the
// characters "112". Accounts 1111 and 331 lie outside that group and must come through untouched.
TEST_F(Accounts, EditingOneAccountRewritesItsThreeCharacterGroup)
{
    auto w = open<frmtaikhoan>("mnutaikhoan");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem danh mục tài khoản"));
    find(w.get(), QStringLiteral("1121"));
    ASSERT_EQ(w->Mtentaikhoan->text(), QStringLiteral("Tiền Việt Nam"));
    EXPECT_TRUE(w->Checkphongban->isChecked());
    click(w->Cmdsua);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Sửa danh mục tài khoản"));
    type(w->Msonhom, QStringLiteral("4"));
    type(w->Mchutat, QStringLiteral("4"));
    // A check box reacts to clicks on its mark and label, not on the empty space of a wide widget,
    // so the click goes 4 pixels from the left edge at half height. The four boxes here start
    // ticked and are cleared. Checknganhang starts clear and is ticked, which gives the flags
    // 0|0|1|0|0|0.
    for (QCheckBox* c : {w->Checkphongban, w->Checkdoituong, w->Checknguonkinhphi, w->Checkmlnsnn})
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, c->height() / 2));
    QTest::mouseClick(w->Checknganhang, Qt::LeftButton, {}, QPoint(4, w->Checknganhang->height() / 2));
    click(w->cmdUpdate);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    for (const char* code : {"112", "1121", "1122"})
        EXPECT_EQ(account(code).section(u'|', 0, 7), QStringLiteral("4|4|0|0|1|0|0|0")) << code;
    EXPECT_EQ(account("1111").section(u'|', 0, 7), QStringLiteral("3|3|0|0|0|0|0|0"));
    EXPECT_EQ(account("331").section(u'|', 0, 7), QStringLiteral("3|3|0|1|0|0|0|0"));
    EXPECT_TRUE(w->mode().isEmpty());
    EXPECT_EQ(w->Mmataikhoan->text(), QStringLiteral("1121"));
}

TEST_F(Accounts, TheGroupLevelIsFourToSevenOrElseThree)
{
    struct Case {
        const char* typed;
        const char* self;
        const char* group;
    };
    // The rounds share one database, so each starts from the level the last one left. After 5,
    // typing 9 must bring the group back to 3, and the empty entry must clear it before 7 fills it
    // again.
    const Case cases[] = {{"5", "5", "5"}, {"9", "9", "3"}, {"2", "2", "3"}, {"", "", ""}, {"7", "7", "7"}};
    for (const Case& c : cases) {
        auto w = open<frmtaikhoan>("mnutaikhoan");
        ASSERT_TRUE(w);
        find(w.get(), QStringLiteral("1111"));
        click(w->Cmdsua);
        type(w->Mchutat, QLatin1String(c.typed));
        click(w->cmdUpdate);
        // The level is read on 111 and 1112, not on the edited 1111, to show what the rest of the
        // group receives. For a typed 9 that is 3. Account 112 starts with "11" too, but belongs
        // to another group and stays at 3.
        EXPECT_EQ(account("111").section(u'|', 1, 1), QLatin1String(c.group)) << c.typed;
        EXPECT_EQ(account("1112").section(u'|', 1, 1), QLatin1String(c.group)) << c.typed;
        EXPECT_EQ(account("112").section(u'|', 1, 1), QStringLiteral("3")) << c.typed;
        Q_UNUSED(c.self);
        w->close();
    }
}

// Follows the mark of 331 through both directions: CT while it stands alone, K once 3311 exists
// below it, and CT again when 3311 is deleted. Each step closes its window, since that is when the
// marks are worked out anew.
TEST_F(Accounts, AddingAChildMakesItsParentAGroupOnClosing)
{
    exec(QStringLiteral("UPDATE reference.taikhoan SET lachitiet = 'CT' WHERE mataikhoan = '331'"));
    {
        auto w = open<frmtaikhoan>("mnutaikhoan");
        ASSERT_TRUE(w);
        find(w.get(), QStringLiteral("331"));
        click(w->cmdAdd);
        EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Nạp danh mục tài khoản"));
        EXPECT_TRUE(w->Mtentaikhoan->text().isEmpty());
        EXPECT_EQ(w->Mmataikhoan->text(), QStringLiteral("331")); // the code is kept as a start
        keys(w->Mtentaikhoan, QStringLiteral("Phải trả người bán"));
        // The box still holds 331 at this point, and the code saved is 3311, so type replaces the
        // old text and does not add to it.
        type(w->Mmataikhoan, QStringLiteral("3311"));
        type(w->Mchutat, QStringLiteral("9"));
        click(w->cmdUpdate);
        EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
        // No group statement on an add: the new level stays as typed.
        EXPECT_EQ(account("3311").section(u'|', 1, 1), QStringLiteral("9"));
        // The child is already saved but the window is still open, so the parent keeps its old
        // mark. It turns to K after cmdclose.
        EXPECT_EQ(account("331").section(u'|', 8, 8), QStringLiteral("CT"));
        click(w->cmdclose);
    }
    EXPECT_EQ(account("331").section(u'|', 8, 8), QStringLiteral("K"));
    EXPECT_EQ(account("3311").section(u'|', 8, 8), QStringLiteral("CT"));
    // An account added in the window is marked C, not built-in, which leaves it open to the
    // deletion below.
    EXPECT_EQ(scalar(QStringLiteral("SELECT cothesua FROM reference.taikhoan WHERE mataikhoan = '3311'")).toString(),
              QStringLiteral("C"));
    {
        auto w = open<frmtaikhoan>("mnutaikhoan");
        ASSERT_TRUE(w);
        find(w.get(), QStringLiteral("3311"));
        ASSERT_EQ(w->Mmataikhoan->text(), QStringLiteral("3311"));
        click(w->cmdDelete);
        click(w->cmdclose);
    }
    EXPECT_EQ(account("331").section(u'|', 8, 8), QStringLiteral("CT"));
}

TEST_F(Accounts, ClosingWithoutAChangeLeavesTheMarks)
{
    // X is neither of the marks the window writes. If closing worked the marks out without a
    // change having been made, some of the seven rows would turn to K or CT and the count would
    // drop.
    exec(QStringLiteral("UPDATE reference.taikhoan SET lachitiet = 'X'"));
    auto w = open<frmtaikhoan>("mnutaikhoan");
    ASSERT_TRUE(w);
    click(w->cmdclose);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.taikhoan WHERE lachitiet = 'X'")).toInt(), 7);
}

TEST_F(Accounts, RefusedSavesNameTheirReason)
{
    auto w = open<frmtaikhoan>("mnutaikhoan");
    ASSERT_TRUE(w);
    click(w->cmdAdd);
    click(w->cmdUpdate);
    // Both required boxes are named in one message, so the user does not meet them one refusal at
    // a time.
    EXPECT_EQ(rec->last(),
              QStringLiteral("Phải điền nội dung ở các ô Tên tài khoản,Mã tài khoản, không được để ô trắng !"));
    keys(w->Mtentaikhoan, QStringLiteral("Trùng"));
    type(w->Mmataikhoan, QStringLiteral("1111"));
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), QStringLiteral("Mã tài khoản  '1111'  đã dùng cho   'Tiền Việt Nam' .\r\nCần phải dùng Mã tài khoản khác!"));
    EXPECT_EQ(w->mode(), QStringLiteral("nap"));
    // The refused code is left selected, so the next key typed replaces it. The window also stays
    // in adding mode with the name kept.
    EXPECT_EQ(w->Mmataikhoan->selectedText(), QStringLiteral("1111"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.taikhoan")).toInt(), 7);
    // A built-in account keeps its code and name but takes a new level.
    click(w->cmdAdd);
    // Pressing cmdAdd a second time, just above, gave up the add. The search needs that, because
    // the window must be viewing again for Enter to look up 111.
    find(w.get(), QStringLiteral("111"));
    ASSERT_EQ(w->Mmataikhoan->text(), QStringLiteral("111"));
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    click(w->Cmdsua);
    EXPECT_TRUE(w->Mmataikhoan->isReadOnly());
    EXPECT_TRUE(w->Mtentaikhoan->isReadOnly());
    EXPECT_FALSE(w->Mchutat->isReadOnly());
}

TEST_F(Accounts, EnterSearchesByCodeOrNameAndF3FindsTheNext)
{
    auto w = open<frmtaikhoan>("mnutaikhoan");
    ASSERT_TRUE(w);
    // Both 111 and 112 begin with "11", and the search stops at the first in code order. It also
    // moves the focus to the grid, where F3 is pressed to go on.
    find(w.get(), QStringLiteral("11"));
    EXPECT_EQ(w->Mmataikhoan->text(), QStringLiteral("111"));
    EXPECT_TRUE(w->DBGrid1->hasFocus());
    w->Mtentaikhoan->setFocus();
    // Typed in small letters, this finds 'Ngoại tệ', so the name search ignores case. Two accounts
    // bear that name, 1112 and 1122, which gives F3 one further match and then none.
    w->Mtentaikhoan->setText(QStringLiteral("ngoại"));
    QTest::keyClick(w->Mtentaikhoan, Qt::Key_Return);
    EXPECT_EQ(w->Mmataikhoan->text(), QStringLiteral("1112"));
    QTest::keyClick(w->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(w->Mmataikhoan->text(), QStringLiteral("1122"));
    QTest::keyClick(w->DBGrid1, Qt::Key_F3); // no further match: stays
    EXPECT_EQ(w->Mmataikhoan->text(), QStringLiteral("1122"));
}

TEST_F(Accounts, PrintedChartHoldsTitleUnitAndEveryRow)
{
    auto w = open<frmtaikhoan>("mnutaikhoan");
    ASSERT_TRUE(w);
    // Fills the report without a press of the print button. It has to run before CrystalReport1 is
    // read below.
    w->prepareToPrint();
    const QString text = w->CrystalReport1()->renderText().join(u'\n');
    ASSERT_FALSE(text.isEmpty()) << w->CrystalReport1()->lastError().toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DANH MỤC TÀI KHOẢN"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Công đoàn Trường THCS Nguyễn Du"), Qt::CaseInsensitive));
    for (const char* code : {"111", "1111", "1112", "112", "1121", "1122", "331"})
        EXPECT_TRUE(text.contains(QLatin1String(code))) << code;
    EXPECT_TRUE(text.contains(QStringLiteral("Các khoản phải trả")));

    // The same pages exported to PDF read back with the title, unit and rows.
    QTemporaryDir dir;
    // The file lives in a temporary directory that is deleted with dir at the end of the test, so
    // the PDF has to be read before then.
    const QString pdf = dir.filePath(QStringLiteral("brtaikhoan.pdf"));
    // Text taken out of a PDF may hold a Vietnamese letter as a base letter followed by separate
    // accents. Form C joins them again. Without it contains() would miss words that look the same,
    // since it compares character codes.
    const QString read = testsupport::pdfText(*w->CrystalReport1(), pdf, testsupport::PdfText::Flowing)
                             .normalized(QString::NormalizationForm_C);
    ASSERT_FALSE(read.isEmpty());
    EXPECT_TRUE(read.contains(QStringLiteral("DANH MỤC TÀI KHOẢN"), Qt::CaseInsensitive)) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("Công đoàn Trường THCS Nguyễn Du"), Qt::CaseInsensitive));
    for (const char* code : {"111", "1111", "1112", "112", "1121", "1122", "331"})
        EXPECT_TRUE(read.contains(QLatin1String(code))) << code;
    EXPECT_TRUE(read.contains(QStringLiteral("Các khoản phải trả")));
}

struct Kinds : catalogtest::Fixture {};

TEST_F(Kinds, AssetKindsCheckAbbreviationsAndKeepTheRatePair)
{
    // A rate is stored twice: as the text the user typed and as a whole number a thousand times as
    // large, so '4' goes with 4000. The test checks that a save keeps the two in step.
    exec(QStringLiteral("INSERT INTO reference.loaits (maloaits, tenloaits, strtylehaomon, tylehaomon, chutat, cothesua) "
                        "VALUES ('1', 'Nhà cửa', '', 0, 'NC', 'K'), ('11', 'Nhà làm việc', '4', 4000, 'NLV', 'K')"));
    auto w = open<frmtaikhoan>("mnutscd");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem danh mục TSCĐ và dụng cụ lâu bền"));
    EXPECT_TRUE(w->cmdtylehaomon->isVisible());
    click(w->cmdAdd);
    keys(w->Mtentaikhoan, QStringLiteral("Nhà kho"));
    type(w->Mmataikhoan, QStringLiteral("12"));
    // In this catalogue Msonhom takes the rate, where for accounts it fills chuyensodu. The comma
    // is the decimal sign: "12,5" is stored as that text and as 12500.
    type(w->Msonhom, QStringLiteral("12,5"));
    // Typed small but reported as 'NLV', so the abbreviation is put in capitals before it is
    // compared with the one that kind 11 holds.
    type(w->Mchutat, QStringLiteral("nlv"));
    type(w->Mdonvitinh, QStringLiteral("cái"));
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), QStringLiteral("Chữ tắt 'NLV'  đã dùng cho 'Nhà làm việc' .\r\nCần phải dùng chữ tắt khác!"));
    type(w->Mchutat, QStringLiteral("NK"));
    click(w->cmdUpdate);
    EXPECT_EQ(rows(QStringLiteral("SELECT tenloaits, strtylehaomon, tylehaomon, chutat, donvitinh, cothesua "
                                  "FROM reference.loaits WHERE maloaits = '12'")),
              QStringList{QStringLiteral("Nhà kho|12,5|12500|NK|cái|C")});
    EXPECT_EQ(w->Msonhom->text(), QStringLiteral("12,5"));
    // A cancelled add shows the rate with two decimals.
    click(w->cmdAdd);
    click(w->cmdAdd);
    EXPECT_EQ(w->Msonhom->text(), QStringLiteral("12,50"));
    // A built-in kind keeps its code, name and rate; its abbreviation may change.
    w->DBGrid1->setFocus();
    // The grid runs in code order, so one step up from the new kind 12 lands on 11. That kind is
    // marked K, and its boxes lock when the edit starts.
    QTest::keyClick(w->DBGrid1, Qt::Key_Up);
    ASSERT_EQ(w->Mmataikhoan->text(), QStringLiteral("11"));
    click(w->Cmdsua);
    EXPECT_TRUE(w->Msonhom->isReadOnly());
    EXPECT_TRUE(w->Mmataikhoan->isReadOnly());
    EXPECT_FALSE(w->Mchutat->isReadOnly());
}

// An asset takes the rate of a kind when code and name both match and the kind is built-in. The
// four assets try one case each: a full match, a code with another name, a full match with a kind
// marked C, and a code with no kind here.
TEST_F(Kinds, BuiltInRatesReachTheAssetsOfTheSameKind)
{
    exec(QStringLiteral("INSERT INTO reference.loaits (maloaits, tenloaits, strtylehaomon, tylehaomon, cothesua) VALUES "
                        "('11', 'Nhà làm việc', '4', 4000, 'K'), ('12', 'Nhà kho', '10', 10000, 'C')"));
    exec(QStringLiteral("INSERT INTO assets.tscd (MaloaiTS, TenloaiTS, StrTylehaomon, Tylehaomon) VALUES "
                        "('11', 'Nhà làm việc', '5', 5000), ('11', 'Nhà khác', '5', 5000), "
                        "('12', 'Nhà kho', '5', 5000), ('71', 'Bàn ghế', '5', 5000)"));
    auto w = open<frmtaikhoan>("mnutscd");
    ASSERT_TRUE(w);
    click(w->cmdtylehaomon);
    EXPECT_TRUE(rec->last().startsWith(QStringLiteral("Đã cập nhật xong tỷ lệ hao mòn")));
    // Sorting by id keeps the order of the insert, so the lines can be compared one by one. The
    // first asset goes from 5000 to 4000. The two that share a code with a kind but get no rate
    // have nam9 set to 9999, and the one coded 71 keeps 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT MaloaiTS, TenloaiTS, StrTylehaomon, Tylehaomon, nam9 FROM assets.tscd ORDER BY id")),
              (QStringList{QStringLiteral("11|Nhà làm việc|4|4000|0"), QStringLiteral("11|Nhà khác|5|5000|9999"),
                           QStringLiteral("12|Nhà kho|5|5000|9999"), QStringLiteral("71|Bàn ghế|5|5000|0")}));
}

// A fresh install ships the asset kinds by the digits the depreciation reads
// (groups 1 to 6 with their kinds and rates) and the material kinds; a new
// asset kind whose code those rules cannot place is refused, by the window and
// by the writer alike.
TEST_F(Kinds, AssetKindCodesFollowTheDepreciationRules)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT maloaits FROM reference.loaits WHERE length(maloaits) = 1 ORDER BY maloaits")),
              (QStringList{"1", "2", "3", "4", "5", "6"}));
    // Counts the shipped kinds below the six groups that are ready for use: marked as detail,
    // built-in and with a rate above zero.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM reference.loaits WHERE length(maloaits) > 1 AND lachitiet = 'CT' "
                                  "AND tylehaomon > 0 AND cothesua = 'K' AND TSCD > 0")),
              QStringList{QStringLiteral("18")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM reference.loaits WHERE substr(maloaits, 1, 1) NOT BETWEEN '1' AND '6'")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM reference.loaivattu WHERE lachitiet = 'CT'")),
              QStringList{QStringLiteral("6")});

    auto w = open<frmtaikhoan>("mnutscd");
    ASSERT_TRUE(w);
    const QString refused = QStringLiteral("Mã loại tài sản phải bắt đầu bằng một chữ số từ 1 đến 9: từ 1 đến 6 là loại tài "
                                           "sản tính hao mòn, từ 7 đến 9 là loại tài sản không tính hao mòn.\r\nCần phải dùng "
                                           "mã loại tài sản khác!");
    click(w->cmdAdd);
    keys(w->Mtentaikhoan, QStringLiteral("Máy in màu"));
    type(w->Mmataikhoan, QStringLiteral("M01"));
    type(w->Msonhom, QStringLiteral("20"));
    click(w->cmdUpdate);
    EXPECT_EQ(rec->last(), refused);
    // The message alone would not prove that nothing was written, so the table is checked too.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM reference.loaits WHERE maloaits = 'M01'")), QStringList{"0"});
    // Still adding, with what was typed: another code saves it.
    type(w->Mmataikhoan, QStringLiteral("406"));
    click(w->cmdUpdate);
    EXPECT_EQ(rows(QStringLiteral("SELECT tenloaits, strtylehaomon FROM reference.loaits WHERE maloaits = '406'")),
              QStringList{QStringLiteral("Máy in màu|20")});

    // The writer refuses the same code, and lets an old row keep its own.
    catalogwrite::RowSave row;
    // Columns and values are paired by position, so the two lists must keep the same order and
    // length. With no id set, the save adds a new row.
    row.table = QStringLiteral("loaits");
    row.columns = QStringList{QStringLiteral("tenloaits"), QStringLiteral("maloaits")};
    // The code starts with a blank and then a letter, so no digit from 1 to 9 stands in front. The
    // writer answers 0 and gives its reason in error, and the window shows the same wording.
    row.values = QVariantList{QStringLiteral("Bàn ghế"), QStringLiteral(" A1")};
    QString error;
    EXPECT_EQ(written(accounts::save(testsupport::sharedWriteContext(), row, nullptr), &error), 0);
    EXPECT_EQ(error, accounts::assetKindCodeMessage());
    // Inserted straight into the table, past the writer, to stand for a row whose code the rule
    // would refuse today.
    exec(QStringLiteral("INSERT INTO reference.loaits (maloaits, tenloaits) VALUES ('A1', 'Cũ')"));
    // With an id the save changes that row and returns its id. 'A1' passes here because the row
    // already has it. Without this exception an old kind could not even be renamed.
    row.id = number(QStringLiteral("SELECT id FROM reference.loaits WHERE maloaits = 'A1'"));
    row.values = QVariantList{QStringLiteral("Bàn ghế cũ"), QStringLiteral("A1")};
    EXPECT_EQ(written(accounts::save(testsupport::sharedWriteContext(), row, nullptr), &error), row.id) << error.toStdString();
    // The first character decides and the length is free, so 905 is accepted because of its 9.
    // Below, the empty code has no first character, 0 lies outside 1 to 9, and -1 begins with a
    // sign.
    for (const char* code : {"1", "6", "7", "905"})
        EXPECT_TRUE(accounts::assetKindCodeAllowed(QLatin1String(code))) << code;
    for (const char* code : {"", "M01", "0", "-1", "a"})
        EXPECT_FALSE(accounts::assetKindCodeAllowed(QLatin1String(code))) << code;
}

TEST_F(Kinds, MaterialKindsPrintWithTheirUnits)
{
    exec(QStringLiteral("INSERT INTO reference.loaivattu (mavt, tenvt, donvitinh, chutat) VALUES "
                        "('1', 'Văn phòng phẩm', '', 'VPP'), ('11', 'Giấy A4', 'gram', 'A4')"));
    auto w = open<frmtaikhoan>("mnuvatu");
    ASSERT_TRUE(w);
    // The box that takes the rate of an asset kind has no use for materials, so the window hides
    // it under this menu name.
    EXPECT_FALSE(w->Msonhom->isVisible());
    w->prepareToPrint();
    const QString text = w->CrystalReport1()->renderText().join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("DANH MỤC VẬT TƯ, HÀNG HOÁ"), Qt::CaseInsensitive)) << text.toStdString();
    // These words hold Vietnamese letters and must be decoded as UTF-8. QLatin1String, used for
    // the account codes, suits plain ASCII and would garble them.
    for (const char* t : {"Văn phòng phẩm", "Giấy A4", "gram", "Công đoàn Trường THCS Nguyễn Du"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t), Qt::CaseInsensitive)) << t;
}

} // namespace
