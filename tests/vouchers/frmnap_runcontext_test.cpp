// The voucher window works in the run it was opened in, and in the run the
// main window hands it after a command; a change of the shared state that no
// command made does not reach it.
#include "vouchers/voucher_fixture.h"
#include "core/runcontext.h"

using namespace vouchertest;

namespace {

class VoucherRunContext : public Fixture {};

TEST_F(VoucherRunContext, TheWindowKeepsTheRunOfItsOpeningUntilTheMainWindowHandsItAnother)
{
    G().gNgayKhoaSo = QStringLiteral("31/01/2015");
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->run().lockDate, QStringLiteral("31/01/2015"));
    EXPECT_EQ(w->run().year, G().gNamLamViec);
    EXPECT_EQ(w->run().finance.path(), G().gDbTaiChinh.path());

    G().gNgayKhoaSo = QStringLiteral(" ");
    EXPECT_EQ(w->run().lockDate, QStringLiteral("31/01/2015"));

    // Any command of the main window ends with the windows left open taking
    // the run as it stands after it.
    main->tbMenu_ButtonClick(QStringLiteral("hethong"));
    EXPECT_EQ(w->run().lockDate, QStringLiteral(" "));
    EXPECT_EQ(frmnap::instance(), w);
}

} // namespace
