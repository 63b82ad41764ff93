/*
 * Drives the message dialog with synthetic key presses and clicks and checks the answer strings,
 * visible controls, texts and twip geometry that result. A question blocks inside showNotice until
 * it is closed, so the fixture's ask queues the test's steps on a timer first and they run inside
 * the dialog's own event loop. Values read from the dialog are copied into locals there and mostly
 * compared after ask returns. A notice returns at once, so those tests work on
 * frmtbao::shownNotice() directly and end with dismissNotice. The shown notice, the owner window
 * and the last failure are static state of frmtbao, which tests set up or clear themselves.
 */
#include "platform/forms/keys.h"
#include "ui/frmtbao.h"
#include "core/messages.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include "support/qstringprint.h"
#include "support/keys_ui.h"

namespace {

// Types text as key presses, letters outside ASCII included.
using testsupport::typeText;

class MessageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUpMessageDialog();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave its notice on screen; closing it here
        // keeps it out of the next test.
        dismissNotice();
        msg::setHandler(nullptr, nullptr);
    }

    // Shows a question through the protocol and drives the open dialog with
    // `drive`; a dialog left open afterwards is closed and reported.
    QString ask(const QString& text, NoticeKind kind, const std::function<void(frmtbao*)>& drive)
    {
        bool leftOpen = false;
        // Must be queued before showNotice, which does not return while the question is open.
        // Capturing by reference works because the callback runs inside that call, while the
        // locals of ask are still alive.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<frmtbao*>(QApplication::activeModalWidget());
            // The cast gives null both when nothing is modal and when the modal widget is of
            // another type.
            if (!w) {
                ADD_FAILURE() << "no modal message dialog";
                return;
            }
            // QApplication::focusWidget() is null until a window of the application is active, so
            // keys sent earlier would miss the focused control.
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            drive(w);
            // Compares pointers only, so w is not dereferenced if drive has already closed the
            // dialog.
            if (QApplication::activeModalWidget() == w) {
                leftOpen = true;
                // Without this click showNotice would not return and the run would hang. One of
                // the two buttons is visible in each kind of question: cmdno for YesNo and
                // PeriodChoice, cmdok for Ok. Stopping after the first click avoids touching a
                // dialog that has just closed.
                for (QPushButton* b : {w->cmdno, w->cmdok})
                    if (b->isVisible()) {
                        b->click();
                        break;
                    }
            }
        });
        const QString answer = showNotice(text, kind);
        EXPECT_FALSE(leftOpen) << "the keys did not close the dialog";
        return answer;
    }
};

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, key, mods);
}

// Looked up afresh for each press, so a key sent after Tab reaches the control that Tab moved to.
// The dialog itself takes the key when nothing has focus.
QWidget* focused(frmtbao* w)
{
    QWidget* f = QApplication::focusWidget();
    return f ? f : w;
}

TEST_F(MessageDialog, KeysGiveTheAnswersOfEachKind)
{
    struct Case {
        const char* keysTyped;
        NoticeKind kind;
        std::function<void(frmtbao*)> keys;
        QString answer;
    };
    // The Enter cases rely on the initial focus: cmdok for Ok, cmdyes for YesNo, with cmdno one
    // Tab further. The Alt cases go by the captions' mnemonics, wherever the focus is.
    const QList<Case> cases = {
        {"Enter on OK", NoticeKind::Ok, [](frmtbao* w) { press(focused(w), Qt::Key_Return); }, "ok"},
        {"keypad Enter on OK", NoticeKind::Ok, [](frmtbao* w) { press(focused(w), Qt::Key_Enter, Qt::KeypadModifier); }, "ok"},
        {"Enter on Có", NoticeKind::YesNo, [](frmtbao* w) { press(focused(w), Qt::Key_Return); }, "yes"},
        {"Tab, Enter on Không", NoticeKind::YesNo,
         [](frmtbao* w) {
             press(focused(w), Qt::Key_Tab);
             press(focused(w), Qt::Key_Return);
         },
         "no"},
        {"Alt+K", NoticeKind::YesNo, [](frmtbao* w) { press(focused(w), Qt::Key_K, Qt::AltModifier); }, "no"},
        {"Alt+C", NoticeKind::YesNo, [](frmtbao* w) { press(focused(w), Qt::Key_C, Qt::AltModifier); }, "yes"},
        {"Alt+O", NoticeKind::Ok, [](frmtbao* w) { press(focused(w), Qt::Key_O, Qt::AltModifier); }, "ok"},
    };
    for (const Case& c : cases) {
        const QString a = ask(QStringLiteral("Có ghi không?"), c.kind, c.keys);
        EXPECT_EQ(a, c.answer) << c.keysTyped;
    }
}

TEST_F(MessageDialog, EscapeDoesNotCloseAQuestion)
{
    bool openAfterEsc = false;
    const QString a = ask(QStringLiteral("Xoá chứng từ này?"), NoticeKind::YesNo, [&](frmtbao* w) {
        press(focused(w), Qt::Key_Escape);
        // Sampled before the next keys close the dialog. The answer alone would prove nothing,
        // since an Escape that closed the question might also give "no".
        openAfterEsc = w->isVisible();
        press(focused(w), Qt::Key_Tab);
        press(focused(w), Qt::Key_Return);
    });
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(a, QStringLiteral("no"));
}

TEST_F(MessageDialog, ButtonsShownForEachKind)
{
    struct Case {
        const char* kind;
        NoticeKind shown;
        bool yes, ok, no, list;
    };
    const Case cases[] = {{"Ok", NoticeKind::Ok, false, true, false, false},
                          {"YesNo", NoticeKind::YesNo, true, false, true, false},
                          {"PeriodChoice", NoticeKind::PeriodChoice, true, true, true, true}};
    for (const Case& c : cases) {
        bool yes = false, ok = false, no = false, list = false;
        // Visibility has to be read while the dialog is open, because children of a hidden window
        // report false. The closing click goes to cmdno where it is shown, otherwise to cmdok.
        ask(QStringLiteral("x"), c.shown, [&](frmtbao* w) {
            yes = w->cmdyes->isVisible();
            ok = w->cmdok->isVisible();
            no = w->cmdno->isVisible();
            list = w->Combokybaocaodanhap->isVisible();
            (no ? w->cmdno : w->cmdok)->click();
        });
        EXPECT_EQ(yes, c.yes) << c.kind;
        EXPECT_EQ(ok, c.ok) << c.kind;
        EXPECT_EQ(no, c.no) << c.kind;
        EXPECT_EQ(list, c.list) << c.kind;
    }
}

// The answer joins a verb and the period text: "lap " from cmdyes, "xoa " from cmdok. An empty
// period turns either into "no", and cmdno gives "no" whatever is chosen. Tab runs from the list
// to cmdyes, cmdok and cmdno.
TEST_F(MessageDialog, PeriodChoiceListCaptionsAndAnswers)
{
    QStringList items;
    QStringList captions;
    QString a = ask(QStringLiteral("Chọn kỳ báo cáo"), NoticeKind::PeriodChoice, [&](frmtbao* w) {
        for (int i = 0; i < w->Combokybaocaodanhap->count(); ++i)
            items << w->Combokybaocaodanhap->itemText(i);
        captions << w->cmdyes->text() << w->cmdok->text() << w->cmdno->text();
        EXPECT_EQ(w->Combokybaocaodanhap->currentText(), QString());
        // Enter in the list presses nothing; then Tab to "Lập BC" with no period.
        press(focused(w), Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        press(focused(w), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w->cmdyes);
        press(focused(w), Qt::Key_Return);
    });
    EXPECT_EQ(items, (QStringList{"Cả năm", "9 tháng đầu năm", "6 tháng đầu năm", "6 tháng cuối năm", "Quý I", "Quý II",
                                  "Quý III", "Quý IV"}));
    EXPECT_EQ(captions, (QStringList{"Lập BC", "Xoá BC", "Thôi"}));
    EXPECT_EQ(a, QStringLiteral("no"));

    // "Quý II" chosen with the arrow keys, then "Xoá BC".
    a = ask(QStringLiteral("Chọn kỳ báo cáo"), NoticeKind::PeriodChoice, [&](frmtbao* w) {
        // Nothing is selected at first, so the first Down lands on index 0 and the sixth on index
        // 5, "Quý II".
        for (int i = 0; i < 6; ++i)
            press(focused(w), Qt::Key_Down);
        press(focused(w), Qt::Key_Tab);
        press(focused(w), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w->cmdok);
        press(focused(w), Qt::Key_Return);
    });
    EXPECT_EQ(a, QStringLiteral("xoa Quý II"));

    // A typed period outside the list goes on unchanged.
    a = ask(QStringLiteral("Chọn kỳ báo cáo"), NoticeKind::PeriodChoice, [&](frmtbao* w) {
        typeText(focused(w), QStringLiteral("Tháng 7"));
        press(focused(w), Qt::Key_Tab);
        press(focused(w), Qt::Key_Return);
    });
    EXPECT_EQ(a, QStringLiteral("lap Tháng 7"));

    // "Xoá BC" with nothing chosen, and "Thôi" with a period chosen.
    a = ask(QStringLiteral("k"), NoticeKind::PeriodChoice, [&](frmtbao* w) { w->cmdok->click(); });
    EXPECT_EQ(a, QStringLiteral("no"));
    a = ask(QStringLiteral("k"), NoticeKind::PeriodChoice, [&](frmtbao* w) {
        // One Down picks "Cả năm", so the "no" below comes from the button and not from an empty
        // period.
        press(focused(w), Qt::Key_Down);
        press(focused(w), Qt::Key_Tab);
        press(focused(w), Qt::Key_Tab);
        press(focused(w), Qt::Key_Tab);
        press(focused(w), Qt::Key_Return);
    });
    EXPECT_EQ(a, QStringLiteral("no"));
}

TEST_F(MessageDialog, LeftAlignmentPrefixIsStrippedOnlyAtTheStart)
{
    struct Case {
        QString text;
        bool left;
        QString shown;
    };
    // The prefix matches in either letter case and is removed from both the label and text(). In
    // the middle of a text, or cut short, it stays as ordinary text.
    const QList<Case> cases = {
        {QStringLiteral("(Căn Trái)Số dư âm"), true, QStringLiteral("Số dư âm")},
        {QStringLiteral("(căn trái)Dòng 1\nDòng 2"), true, QStringLiteral("Dòng 1\nDòng 2")},
        {QStringLiteral("Ghi chú (căn trái) ở giữa"), false, QStringLiteral("Ghi chú (căn trái) ở giữa")},
        {QStringLiteral("(căn trá"), false, QStringLiteral("(căn trá")},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the callback does
        // not run.
        bool left = !c.left;
        QString label, state;
        ask(c.text, NoticeKind::Ok, [&](frmtbao* w) {
            left = w->isLeftAligned();
            label = w->Label1->text();
            state = w->text();
            w->cmdok->click();
        });
        EXPECT_EQ(left, c.left) << c.text.toStdString();
        EXPECT_EQ(label, c.shown) << c.text.toStdString();
        EXPECT_EQ(state, c.shown) << c.text.toStdString();
    }
}

// Lines of text that make the label just taller than `twipsHigh`.
QString linesTallerThan(int twipsHigh)
{
    // A dialog that is not shown, used for its label, so that the measured font and wrapping are
    // those of the real one.
    frmtbao probe;
    const int line = QFontMetrics(probe.Label1->font()).lineSpacing() * forms::kTwipsPerPixel;
    QStringList lines;
    // Overshoots on purpose. With a 300 twip line and a limit of 2050, i runs from 0 to 7 and
    // gives 8 lines, 2400 twips.
    for (int i = 0; i * line <= twipsHigh + line; ++i)
        lines << QStringLiteral("Dòng %1").arg(i + 1);
    // Trim to the fewest lines whose height exceeds the limit.
    while (lines.size() > 1) {
        // Measures the text with one line fewer. If that already fits, the current list is the
        // shortest that does not. In the 300 twip example 7 lines (2100) are still too tall, so
        // the eighth is dropped; 6 lines (1800) fit, so 7 remain.
        probe.Label1->setText(lines.mid(0, lines.size() - 1).join(u'\n'));
        if (probe.Label1->heightForWidth(forms::twips(5640)) * forms::kTwipsPerPixel <= twipsHigh)
            break;
        lines.removeLast();
    }
    return lines.join(u'\n');
}

TEST_F(MessageDialog, ShortTextKeepsTheDesignedSizeAndCentresTheLine)
{
    // A step count of -1 cannot pass for the expected 0 if the callback does not run.
    int w = 0, h = 0, steps = -1, top = 0, labelH = 0;
    ask(QStringLiteral("Đã ghi xong."), NoticeKind::Ok, [&](frmtbao* d) {
        w = d->windowWidthTw();
        h = d->windowHeightTw();
        steps = d->growthSteps();
        top = d->labelTopTw();
        labelH = d->Label1->height() * forms::kTwipsPerPixel;
        EXPECT_EQ(d->height(), forms::twips(2670));
        EXPECT_FALSE(d->isLeftAligned());
        d->cmdok->click();
    });
    EXPECT_EQ(w, 6105);
    EXPECT_EQ(h, 2670);
    EXPECT_EQ(steps, 0);
    // The label is centred in 2050 twips: a height of 250 gives a top of 900. One pixel of
    // tolerance covers the rounding between pixels and twips.
    EXPECT_NEAR(top, (2250 - 200 - labelH) / 2, forms::kTwipsPerPixel);
}

TEST_F(MessageDialog, LongTextGrowsTheWindowOneStep)
{
    // Taller than the 2050 twips above the buttons: one step of growth.
    const QString text = linesTallerThan(2050);
    int h = 0, w = 0, steps = 0, px = 0;
    ask(text, NoticeKind::YesNo, [&](frmtbao* d) {
        h = d->windowHeightTw();
        w = d->windowWidthTw();
        steps = d->growthSteps();
        px = d->height();
        d->cmdno->click();
    });
    // growthSteps counts tenths and one growth adds two of them: 2760 * 1.2 = 3312. The grown
    // window is also narrower than the 6105 twips of the ungrown one.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(h, 3312);
    // The int variable cannot hold the half twip, hence the tolerance.
    EXPECT_NEAR(w, 5890.5, 1);
    EXPECT_EQ(px, forms::twips(3312));
}

TEST_F(MessageDialog, VeryLongTextStopsGrowingAtSixtyPercentOfTheScreen)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("Dòng thứ %1 của thông báo").arg(i);
    const double limit = 0.6 * QGuiApplication::primaryScreen()->geometry().height() * forms::kTwipsPerPixel;
    int h = 0, steps = 0, top = 0;
    ask(lines.join(u'\n'), NoticeKind::Ok, [&](frmtbao* d) {
        h = d->windowHeightTw();
        steps = d->growthSteps();
        top = d->labelTopTw();
        d->cmdok->click();
    });
    // The formula for the step before does not hold at zero steps, where the height is 2670 and
    // not 2760, so at least two growths are needed here.
    ASSERT_GT(steps, 2);
    EXPECT_GE(h, limit);
    // Growth stops at the first height that reaches the limit. With a limit of 9720, 24 steps give
    // 9384, still below, and 26 give 9936, where it ends.
    EXPECT_LT(qRound(2760 * (1 + (steps - 2) / 10.0)), limit); // the step before was still below
    EXPECT_EQ(top, 765); // not centred again
}

TEST_F(MessageDialog, NoticeShowsWithoutWaitingAndIsClosedByItsCaller)
{
    // Running with both answers shows that the notice returns the previous one and not a fixed
    // string.
    for (const QString& before : {QStringLiteral("yes"), QStringLiteral("no")}) {
        ask(QStringLiteral("Lập sổ?"), NoticeKind::YesNo, [&](frmtbao* w) { (before == "yes" ? w->cmdyes : w->cmdno)->click(); });
        const QString a = showNotice(QStringLiteral("Đang lập sổ..."), NoticeKind::Notice);
        frmtbao* n = frmtbao::shownNotice();
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->isVisible());
        EXPECT_FALSE(n->isModal());
        EXPECT_FALSE(n->cmdyes->isVisible() || n->cmdok->isVisible() || n->cmdno->isVisible());
        EXPECT_EQ(a, before) << "a notice keeps the last answer";
        // The user cannot close it.
        press(n, Qt::Key_Escape);
        // The notice refuses close(), so n stays valid for the text update that follows.
        n->close();
        EXPECT_TRUE(n->isVisible());
        updateShownNotice(QStringLiteral("Đã xử lý 10 dòng"));
        EXPECT_EQ(n->Label1->text(), QStringLiteral("Đã xử lý 10 dòng"));
        // n is not used after this call; the static pointer is checked instead.
        dismissNotice();
        EXPECT_EQ(frmtbao::shownNotice(), nullptr);
    }
}

TEST_F(MessageDialog, QuestionTakesThePlaceOfANotice)
{
    showNotice(QStringLiteral("Đang nhận báo cáo..."), NoticeKind::Notice);
    ASSERT_NE(frmtbao::shownNotice(), nullptr);
    // ask looks for the modal widget, so it finds the question even though a notice was open just
    // before.
    const QString a = ask(QStringLiteral("Tiếp tục?"), NoticeKind::YesNo, [](frmtbao* w) { w->cmdyes->click(); });
    EXPECT_EQ(a, QStringLiteral("yes"));
    EXPECT_EQ(frmtbao::shownNotice(), nullptr);
    dismissNotice(); // the caller's close is harmless
}

TEST_F(MessageDialog, NoticeOwnedByTheGivenWindow)
{
    QWidget main;
    main.show();
    frmtbao::setOwnerWindow(&main);
    showNotice(QStringLiteral("Đang sao lưu..."), NoticeKind::Notice);
    ASSERT_NE(frmtbao::shownNotice(), nullptr);
    EXPECT_EQ(frmtbao::shownNotice()->parentWidget(), &main);
    // The notice is a child of main, which Qt would delete along with it. Close it and clear the
    // static owner before main leaves scope, or later dialogs would be given a dead parent.
    dismissNotice();
    frmtbao::setOwnerWindow(nullptr);
}

TEST_F(MessageDialog, CtrlEndTogglesTheFailureTextInOkOnly)
{
    struct Case {
        int number;
        QString description;
        QString shown;
    };
    // A number that is not negative has a blank in the place of the sign, hence two spaces before
    // 3021 and 0 but one before -5.
    const QList<Case> cases = {
        {3021, QStringLiteral("Không có bản ghi hiện hành"), QStringLiteral("Lỗi  3021 (Không có bản ghi hiện hành).")},
        {-5, QStringLiteral("x"), QStringLiteral("Lỗi -5 (x).")},
        {0, QString(), QStringLiteral("Lỗi  0 ().")},
    };
    for (const Case& c : cases) {
        frmtbao::setLastFailure(c.number, c.description);
        QString first, second;
        int top = 0;
        ask(QStringLiteral("Không ghi được."), NoticeKind::Ok, [&](frmtbao* w) {
            press(focused(w), Qt::Key_End, Qt::ControlModifier);
            first = w->Label1->text();
            top = w->labelTopTw();
            EXPECT_EQ(w->text(), first);
            press(focused(w), Qt::Key_End, Qt::ControlModifier);
            second = w->Label1->text();
            // The original text is showing at this point, so a wrongly accepted key would bring
            // the failure text back and be noticed.
            press(focused(w), Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier); // not only Ctrl
            EXPECT_EQ(w->Label1->text(), second);
            w->cmdok->click();
        });
        EXPECT_EQ(first, c.shown);
        EXPECT_EQ(top, 850);
        EXPECT_EQ(second, QStringLiteral("Không ghi được."));
    }
    QString after;
    // The failure set by the last case is still stored, so a toggle here would visibly change the
    // question.
    ask(QStringLiteral("Ghi không?"), NoticeKind::YesNo, [&](frmtbao* w) {
        press(focused(w), Qt::Key_End, Qt::ControlModifier);
        after = w->Label1->text();
        w->cmdno->click();
    });
    EXPECT_EQ(after, QStringLiteral("Ghi không?"));
}

TEST_F(MessageDialog, WindowHasNoTitleBarAndItsNames)
{
    ask(QStringLiteral("x"), NoticeKind::Ok, [](frmtbao* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("frmtbao"));
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        // The object names must match the members, since lookup by name has to find the same
        // widgets.
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label1")), w->Label1);
        EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("cmdok")), w->cmdok);
        // The ampersand makes O the mnemonic that the Alt+O case relies on.
        EXPECT_EQ(w->cmdok->text(), QStringLiteral("&OK"));
        // A default button would also take Enter pressed in other controls; here Enter should act
        // on the focused one.
        EXPECT_FALSE(w->cmdok->isDefault());
        w->cmdok->click();
    });
}

} // namespace
