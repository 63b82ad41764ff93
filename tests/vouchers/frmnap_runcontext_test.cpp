// The voucher window works in the run it was opened in, and in the run the
// main window hands it after a command; a change of the shared state that no
// command made does not reach it.
#include "vouchers/voucher_fixture.h"
#include "core/runcontext.h"
#include "support/voucherprobe_ui.h"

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

// The unit's kind and settings are the context's: a shared state turned to
// the simple style after the opening changes nothing of how the window edits.
TEST_F(VoucherRunContext, TheUnitSettingsAreTheContextsNotTheSharedStates)
{
    for (const char* a : {"111", "511"})
        insert(db::schema::Reference, QStringLiteral("taikhoan"),
               {{"mataikhoan", a}, {"tentaikhoan", QStringLiteral("TK ") + QLatin1String(a)}, {"lachitiet", "CT"}});
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->run().unit.fullStyle);
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3"));
    G().gCoDungTaiKhoan = false;
    G().gDungNhieuNguonKP = !w->run().unit.manyFunds;
    G().gLaCongDoanCoSo = !w->run().unit.grassroots;
    G().gLaDonViSNCT = !w->run().unit.serviceUnit;

    // The full style edits a voucher without its transaction kind, and its
    // delete button stays for the lines.
    QTest::keyClick(here(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->modeText(), QStringLiteral("sua"));
    EXPECT_TRUE(control<QPushButton>(w, "cmdDelete")->isEnabled());
}

} // namespace
