/*
 * Drives catalogue windows the way a user does, by clicks and Alt keys, and checks the outcome in
 * the window's own state, in the recorded messages and in the reference tables. Each test opens
 * its windows by menu key, so one window class can serve several lists. Rows and rights are put in
 * place before the window opens.
 */
#include "catalogs/catalog_fixture.h"
#include "platform/forms/datagrid.h"
#include "catalogs/frmMLNSNN.h"
#include "catalogs/frmtaikhoan.h"
#include "catalogs/preview_check.h"
#include "mainwindow/frmkhoidonvi.h"
#include "mainwindow/frmloaidoituong.h"

using catalogtest::Fixture;

namespace {

struct CatalogEditors : Fixture {};

TEST_F(CatalogEditors, PreviewComesUpOverTheAccountAndBudgetCodeEditors)
{
    exec(QStringLiteral("INSERT INTO reference.taikhoan (mataikhoan, tentaikhoan, chuyensodu, chutat, lachitiet, cothesua) "
                        "VALUES ('111', 'Tiền mặt', 3, '3', 'K', 'K')"));
    {
        auto w = open<frmtaikhoan>("mnutaikhoan");
        ASSERT_TRUE(w);
        previewcheck::previewOverModalWindow(w.get(), w->Cmdin, QStringLiteral("Danh mục tài khoản"));
    }
    {
        auto w = open<frmMLNSNN>("mnunsnn");
        ASSERT_TRUE(w);
        previewcheck::previewOverModalWindow(w.get(), w->Cmdin, QStringLiteral("mục lục ngân sách nhà nước"));
    }
}

// Alt+G clicks "&Ghi đĩa" with the focus still in the box: the box is left
// first, so the name is stored cleaned as after a click.
TEST_F(CatalogEditors, SaveByItsKeyRunsTheRulesOfTheFocusedBox)
{
    auto w = open<frmkhoidonvi>("mnukhoidonvi");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Xem danh mục khối đơn vị"));
    click(w->cmdAdd);
    ASSERT_EQ(QApplication::focusWidget(), w->Mkhoidonvi);
    // The typed text has a doubled space, two double quotes and an apostrophe. The stored name
    // must be 'Khối Giáo dc': one space, no quotes of either kind.
    keys(w->Mkhoidonvi, QStringLiteral("Khối  \"Giáo\" d'c"));
    QTest::keyClick(w->Mkhoidonvi, Qt::Key_G, Qt::AltModifier);
    // Polls instead of testing once, since the entry may end only after later events have run. The
    // database is read after that.
    QTRY_VERIFY(w->mode().isEmpty());
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.khoidonvi WHERE khoidonvi = 'Khối Giáo dc'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM reference.khoidonvi WHERE khoidonvi LIKE '%\"%'")).toInt(), 0);
}

TEST_F(CatalogEditors, EachAlphabeticalListHeadsItsNameColumnByWhatItHolds)
{
    const struct {
        const char* key;
        const char* caption;
        const char* title;
    } cases[] = {{"mnuloaidoituong", "Loại đối tượng", "Xem danh sách loại đối tượng"},
                 {"mnukinhphi", "Nguồn kinh phí", "Xem danh sách nguồn kinh phí"},
                 {"mnuchutat", "Chữ đủ", "Xem danh sách chữ tắt"}};
    for (const auto& c : cases) {
        // The three keys open the same class, so caption and title can differ only through the
        // key.
        auto w = open<frmloaidoituong>(c.key);
        ASSERT_TRUE(w) << c.key;
        EXPECT_EQ(w->DBGrid1->columnCaption(0), QString::fromUtf8(c.caption)) << c.key;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title)) << c.key;
    }
}

TEST_F(CatalogEditors, WithoutAnEditRightEveryEditorIsViewOnly)
{
    G().gQuyenHan = QStringLiteral("-Kx");
    auto w = open<frmkhoidonvi>("mnukhoidonvi");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->viewOnly());
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    // The key is tried as well as the button, because a disabled button alone would not prove that
    // no entry opens.
    QTest::keyClick(w->DBGrid1, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(w->mode().isEmpty());
}

} // namespace
