/*
 * Opens the account editor and then the budget code editor, and hands each window, its Cmdin
 * control and a title text to the shared check of a preview over a modal window.
 */
#include "catalogs/catalog_fixture.h"
#include "catalogs/frmMLNSNN.h"
#include "catalogs/frmtaikhoan.h"
#include "catalogs/preview_check.h"

using catalogtest::Fixture;

namespace {

struct PreviewOverEditors : Fixture {};

TEST_F(PreviewOverEditors, AccountAndBudgetCodeEditors)
{
    exec(QStringLiteral("INSERT INTO reference.taikhoan (mataikhoan, tentaikhoan, chuyensodu, chutat, lachitiet, cothesua) "
                        "VALUES ('111', 'Tiền mặt', 3, '3', 'K', 'K')"));
    {
        // Each editor has its own block, so the first is released before the second opens.
        auto w = open<frmtaikhoan>("mnutaikhoan");
        ASSERT_TRUE(w);
        previewcheck::previewOverModalWindow(w.get(), w->Cmdin, QStringLiteral("Danh mục tài khoản"));
    }
    {
        auto w = open<frmMLNSNN>("mnunsnn");
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->Cmdin->isVisible());
        previewcheck::previewOverModalWindow(w.get(), w->Cmdin, QStringLiteral("mục lục ngân sách nhà nước"));
    }
}

} // namespace
