#pragma once
// The voucher window as a new user meets it: the main window on a 1366×768
// screen, a new voucher started, lines posting to the accounts a test names,
// and no cash fund or bank moved by the fixture's own vouchers.
#include "vouchers/voucher_fixture.h"
#include "ui/frmtbao.h"

#include <utility>
#include <vector>

namespace vouchertest {

class OnScreenFixture : public Fixture {
protected:
    explicit OnScreenFixture(std::vector<const char*> accounts) : accounts_(std::move(accounts)) {}
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        lineReferences(accounts_);
        exec(QStringLiteral("UPDATE finance.chitietct SET matkno = '211'"));
    }
    void TearDown() override
    {
        dismissNotice();
        frmtbao::setOwnerWindow(nullptr);
        Fixture::TearDown();
    }
    frmnap* onScreen()
    {
        moChuongTrinh();
        main->setGeometry(0, 0, 1366, 768 - 40);
        QApplication::processEvents();
        frmnap* w = moi();
        QApplication::processEvents();
        return w;
    }
    // The widget the keyboard reaches now; a failure when none.
    static QWidget* keys()
    {
        QWidget* f = QApplication::focusWidget();
        EXPECT_NE(f, nullptr) << "no widget takes the keys";
        return f;
    }

private:
    std::vector<const char*> accounts_;
};

} // namespace vouchertest
