// Cells the voucher window refuses or cuts, their messages answered by keys as
// a user answers them, then the save refused and the new voucher cancelled:
// the window lives on in view mode, its grid takes keys, and nothing of the
// cancelled voucher is written.
#include "vouchers/onscreen_fixture.h"
#include "ui/frmtbao.h"
#include "support/msgkeys_ui.h"
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

class RefusedCells : public OnScreenFixture {
protected:
    RefusedCells() : OnScreenFixture({"1111", "4611", "6612"}) {}
    void SetUp() override
    {
        OnScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A fresh folder: no unit to pick, so a long unit name is only cut.
        exec(QStringLiteral("DELETE FROM reference.phongban"));
    }
    // Types `text` where the keyboard is, as a user types it (the window
    // active again once a message has closed).
    static void type(const QString& text)
    {
        for (const QChar ch : text)
            testsupport::typeKeys(here(), QString(ch));
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(here(), k, m); }
    static void settle()
    {
        (void)QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000);
        QApplication::processEvents();
    }
};

// The sequence of a cancelled voucher that once took the program down: the
// cell editor deleted under the grid while a refusal's message was up.
TEST_F(RefusedCells, CancellingAfterRefusedCellsAndARefusedSaveKeepsTheWindow)
{
    const QString longName = QString(120, QChar(u'đ'));
    const struct {
        const char* name;
        bool tabOffTheLongCell; // the long unit name left by Tab, else the save takes it
        bool enterBeforeCancel; // Enter in the grid before Alt+H
    } cases[] = {
        {"save-with-the-long-cell-open", false, true},
        {"long-cell-left-by-tab", true, true},
        {"cancel-at-once", false, false},
        {"tab-then-cancel-at-once", true, false},
    };
    frmtbao::setOwnerWindow(nullptr);
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    frmtbao::setOwnerWindow(main);
    setUpMessageDialog();
    const qlonglong vouchers = number(QStringLiteral("SELECT count(*) FROM finance.chungtu"));
    const qlonglong lines = number(QStringLiteral("SELECT count(*) FROM finance.chitietct"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (w->modeText() != QLatin1String("nap"))
            click(control<QPushButton>(w, "cmdAdd"));
        ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
        // Every message answered by Enter, as it comes.
        testsupport::KeyAnswers answers(QStringList(20, QStringLiteral("ok")));
        forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
        dongMoi(w);
        g->setFocus(Qt::OtherFocusReason);
        g->setCol(5);
        type(QStringLiteral("abcdefghijklmn")); // "Không nhập vào cột này quá 10 ký tự!"
        key(Qt::Key_Tab);
        settle();
        ASSERT_EQ(g->col(), 6);
        type(QStringLiteral("9999"));
        key(Qt::Key_Tab); // "Không có tài khoản 9999 ..."
        settle();
        ASSERT_EQ(g->col(), 8);
        type(longName); // "Không nhập vào cột này quá 100 ký tự!"
        if (c.tabOffTheLongCell) {
            key(Qt::Key_Tab);
            settle();
        }
        key(Qt::Key_G, Qt::AltModifier); // "&Ghi đĩa": refused
        settle();
        if (c.enterBeforeCancel) {
            key(Qt::Key_Return);
            settle();
        }
        key(Qt::Key_H, Qt::AltModifier); // "&Huỷ nhập"
        settle();
        flush();
        ASSERT_EQ(frmnap::instance(), w);
        EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(u'|').toStdString();
        // The messages were the cells' and the save's, each once.
        EXPECT_TRUE(answers.texts.contains(QStringLiteral("Không nhập vào cột này quá 10 ký tự!")))
            << answers.texts.join(u'|').toStdString();
        EXPECT_TRUE(answers.texts.contains(QStringLiteral("Không nhập vào cột này quá 100 ký tự!")))
            << answers.texts.join(u'|').toStdString();
        EXPECT_EQ(g->cellEditor(), nullptr);
    }
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu")), vouchers);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietct")), lines);
}

} // namespace
