#pragma once
// The materials window's tests: the voucher window's fixture with the
// reference lists and the materials year (materials_fixture.h) filled, the
// stock table built, the program open with every right, and the window
// opened from the main window's menu.
#include "materials/frmvattu.h"
#include "support/runcontexts.h"
#include "materials/materials.h"
#include "materials/materials_fixture.h"
#include "vouchers/voucher_fixture.h"

namespace materialstest {

class WindowFixture : public vouchertest::Fixture {
protected:
    WindowFixture() : vouchertest::Fixture(true) {}
    void SetUp() override
    {
        vouchertest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        fillReference(s);
        if (HasFatalFailure())
            return;
        fillMaterials(s);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(materials::TinhLaiBangVatTu(testsupport::sharedWriteContext()).ok);
        G().gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        moChuongTrinh();
        frmvattu::registerOpeners();
    }
    void TearDown() override
    {
        if (frmvattu* w = frmvattu::openInstance()) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        vouchertest::Fixture::TearDown();
    }
    // The window of the menu item `key`, shown and active.
    frmvattu* open(const char* key)
    {
        main->tbMenu_ButtonClick(QLatin1String(key));
        frmvattu* w = frmvattu::openInstance();
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
            QApplication::setActiveWindow(w);
            QApplication::processEvents();
        }
        return w;
    }
};

} // namespace materialstest
