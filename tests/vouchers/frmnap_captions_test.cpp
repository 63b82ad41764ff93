// The voucher window at the size of a 1366×768 screen, as a user finds it:
// every label, button and column header of the grid shows whole at the
// system font, and the currency cell shows "Đồng Việt Nam" whole.
#include "vouchers/voucher_fixture.h"
#include "support/captions_ui.h"

#include <QtWidgets/QMdiArea>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

class VoucherCaptions : public Fixture {};

TEST_F(VoucherCaptions, EveryCaptionAndGridHeaderShowsWhole)
{
    moChuongTrinh();
    main->setGeometry(0, 0, 1366, 768 - 40);
    QApplication::processEvents();
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    QApplication::processEvents();
    EXPECT_EQ(testsupport::cutCaptions(w), QStringList());
    // The dong, the currency of most lines, shows whole in its cell.
    EXPECT_TRUE(testsupport::cellShowsWhole(control<forms::DataGrid>(w, "DBGridchitietct"), control<forms::DataGrid>(w, "DBGridchitietct")->columnOf(QStringLiteral("Loaitien")),
                                            QStringLiteral("Đồng Việt Nam")));
    testsupport::saveShot(w, QStringLiteral("voucher-window"));
    click(control<QPushButton>(w, "cmdAdd"));
}

} // namespace
