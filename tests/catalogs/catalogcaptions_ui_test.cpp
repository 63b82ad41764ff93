// The account, asset kind, material kind and bank lists at the system font on
// a 1366×768 screen: every caption shows whole, the grid's column headers too
// while the current cell stands in their column (the header draws that
// caption bold). With DORVANEL_SHOTS set, a picture of each list.
#include "catalogs/catalog_fixture.h"
#include "catalogs/frmnganhang.h"
#include "catalogs/frmtaikhoan.h"
#include "support/captions_ui.h"

using catalogtest::Fixture;

namespace {

struct CatalogCaptions : Fixture {
    // Walks the current cell from the first column to the last by keys; the
    // captions cut at any step.
    static QStringList cutWhileWalking(CatalogFrame* w)
    {
        QStringList cut = testsupport::cutCaptions(w);
        forms::DataGrid* g = w->DBGrid1;
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Home);
        for (int c = 0; c < g->columnCount(); ++c) {
            QApplication::processEvents();
            for (const QString& s : testsupport::cutCaptions(w))
                if (!cut.contains(s))
                    cut << s;
            QTest::keyClick(g, Qt::Key_Right);
        }
        return cut;
    }
};

TEST_F(CatalogCaptions, EveryCaptionShowsWholeWhereverTheCurrentCellStands)
{
    exec(QStringLiteral("INSERT INTO reference.nganhang (tennganhang, tentaikhoannganhang, Sohieutaikhoannganhang, chutat, "
                        "matt) VALUES ('Kho bạc Nhà nước Quận 1', 'Tiền gửi dự toán', '9523.1.1234567', 'KB', 'a')"));
    if (scalar(QStringLiteral("SELECT count(*) FROM reference.taikhoan")).toInt() == 0)
        exec(QStringLiteral("INSERT INTO reference.taikhoan (mataikhoan, tentaikhoan, chuyensodu, chutat, lachitiet, cothesua) "
                            "VALUES ('111', 'Tiền mặt', 3, '3', 'K', 'K')"));
    for (const char* key : {"mnutaikhoan", "mnutscd", "mnuvatu", "mnunganhang"}) {
        SCOPED_TRACE(key);
        auto w = open<CatalogFrame>(key);
        ASSERT_TRUE(w);
        ASSERT_GT(w->DBGrid1->rowCount(), 0);
        EXPECT_EQ(cutWhileWalking(w.get()), QStringList());
        testsupport::saveShot(w.get(), QLatin1String(key));
    }
}

} // namespace
