/*
 * Checks the window behaviour that forms share: a window sees keys before its controls, Enter
 * walks a given order, Esc presses the cancel button, and closing can be refused. A small dialog
 * with recording overrides and a task window stand in for real forms. Further tests cover access
 * keys against the main menu, content larger than the screen, Tab through a wide grid, box widths
 * and key codes. Tests show and activate a window before sending keys, because the checks follow
 * the focus widget.
 */
#include "platform/forms/formbase.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/forms/keys.h"

#include <QtTest/QTest>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtCore/QSet>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A dialog whose overrides record what reaches them and answer from plain fields. A test changes a
// field such as swallow or allowClose and sends a key or a close to see how the base class reacts
// to that answer.
class Probe : public forms::FormDialog {
public:
    Probe()
    {
        a = new QLineEdit(this);
        b = new QLineEdit(this);
        c = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("&Ghi đĩa"), this);
        cancel = new QPushButton(QStringLiteral("&Kết thúc"), this);
        connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
        connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    }
    QLineEdit *a, *b, *c;
    QPushButton *ok, *cancel;
    QList<int> ups, downs;
    int okClicks = 0;
    int swallow = 0;       // key code that formKeyDown swallows
    int keepEnter = false; // formKeyUp handles Enter itself
    bool allowClose = true;
    int unloads = 0;

protected:
    bool formKeyDown(QKeyEvent* e) override
    {
        // Noted before the answer is given, so a swallowed key is in the list too.
        downs << forms::keyCodeOf(e);
        return forms::keyCodeOf(e) == swallow;
    }
    bool formKeyUp(QKeyEvent* e) override
    {
        ups << forms::keyCodeOf(e);
        // Returning true tells the base class that the window has dealt with the key, and Enter
        // then does not move the focus.
        return keepEnter && forms::keyCodeOf(e) == 13;
    }
    bool queryUnload() override { return allowClose; }
    void formUnload() override { ++unloads; }
};

// Returns void because the assertion macro leaves a function with a plain return.
void showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST(FormBase, KeyPreviewSeesEachKeyOnceBeforeTheControl)
{
    Probe w;
    showActive(&w);
    w.a->setFocus();
    w.swallow = 66; // 'B'
    QTest::keyClicks(w.a, QStringLiteral("ab"));
    QTest::keyClick(w.a, Qt::Key_F5);
    // 'b' was swallowed before the box saw it; F5, ignored by the box and
    // passed up to the window, still counts once.
    EXPECT_EQ(w.a->text(), QStringLiteral("a"));
    // The codes are 65 for A, 66 for B and 116 for F5. The release of the swallowed B is still
    // reported, so both lists are equal.
    EXPECT_EQ(w.downs, (QList<int>{65, 66, 116}));
    EXPECT_EQ(w.ups, (QList<int>{65, 66, 116}));
    // A key sent to the window itself while a box has the focus.
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(w.ups.last(), 114);
    // Three releases from before and one for F3: a key sent straight to the window is also counted
    // once.
    EXPECT_EQ(w.ups.size(), 4);
}

TEST(FormBase, EnterMovesInTheGivenOrderSkippingDisabledAndKeepsButtons)
{
    Probe w;
    // The order differs from that in which the boxes were created, so the steps below cannot come
    // from the default tab order.
    w.setEnterOrder({w.c, w.a, w.b, w.ok});
    showActive(&w);
    w.c->setFocus();
    w.a->setEnabled(false);
    QTest::keyClick(w.c, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.b); // a disabled: skipped
    // Enter on the number pad has its own Qt key but the same code 13, and moves the focus in the
    // same way.
    QTest::keyClick(w.b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.ok);
    QTest::keyClick(w.ok, Qt::Key_Return); // a button in the order is pressed
    EXPECT_EQ(w.okClicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), w.ok);
    w.a->setEnabled(true);
    w.b->setFocus();
    w.keepEnter = true; // the window keeps Enter for itself
    QTest::keyClick(w.b, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.b);
    w.keepEnter = false;
    QTest::keyClick(w.b, Qt::Key_Return);
    QTest::keyClick(w.ok, Qt::Key_Tab); // leave the button, then wrap from c
    w.c->setFocus();
    // With the first box enabled again it is next after c. The click count stays at 1 through
    // these steps.
    QTest::keyClick(w.c, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.a);
    EXPECT_EQ(w.okClicks, 1) << "Enter in a box presses no default button";
}

TEST(FormBase, EscPressesOnlyTheCancelButton)
{
    Probe w;
    showActive(&w);
    w.a->setFocus();
    QTest::keyClick(w.a, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible()) << "no cancel button: Esc does nothing";
    w.setCancelButton(w.cancel);
    w.cancel->setEnabled(false);
    QTest::keyClick(w.a, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible()) << "a disabled cancel button is not pressed";
    w.cancel->setEnabled(true);
    QTest::keyClick(w.a, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // The button ends the dialog through done rather than close, and formUnload still runs,
    // exactly once.
    EXPECT_EQ(w.unloads, 1);
}

TEST(FormBase, BusyFlagFollowsTheWindowAndARefusedCloseKeepsIt)
{
    // Lives outside the inner block because the window keeps a pointer to it and still lowers it
    // while being destroyed.
    bool busy = false;
    {
        Probe w;
        w.setBusyFlag(&busy);
        EXPECT_FALSE(busy);
        w.show();
        EXPECT_TRUE(busy);
        w.allowClose = false;
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(busy);
        // A refused close stops before formUnload, so the cleanup hook runs just for the close
        // that succeeds.
        EXPECT_EQ(w.unloads, 0);
        w.allowClose = true;
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(busy);
        EXPECT_EQ(w.unloads, 1);
        w.show();
        EXPECT_TRUE(busy);
    }
    EXPECT_FALSE(busy) << "destroying a shown window lowers its flag";
}

// A task window that may close while allowClose is set and Txtchedorieng reads "xem"; with another
// text, such as "nap", queryUnload refuses.
class Task : public forms::FormWindow {
public:
    bool allowClose = true;
    QString Txtchedorieng = QStringLiteral("xem");

protected:
    bool queryUnload() override { return allowClose && Txtchedorieng == QLatin1String("xem"); }
};

TEST(FormBase, TaskWindowRefusesToCloseOutsideViewMode)
{
    bool busy = false;
    Task w;
    w.setBusyFlag(&busy);
    w.show();
    EXPECT_TRUE(busy);
    w.Txtchedorieng = QStringLiteral("nap");
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(busy);
    w.Txtchedorieng = QStringLiteral("xem");
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(busy);
}

TEST(FormBase, AccessKeyOfTheTaskWindowWinsOverTheMainMenus)
{
    QMainWindow main;
    int menuOpened = 0;
    QMenu* file = main.menuBar()->addMenu(QStringLiteral("&Tệp"));
    QObject::connect(file, &QMenu::aboutToShow, [&] { ++menuOpened; });
    file->addAction(QStringLiteral("Mở"));
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    // Created on the heap since the MDI area takes it over and deletes it together with the main
    // window.
    auto* w = new Task;
    auto* edit = new QLineEdit(w);
    // The menu, this button and the hidden one all claim Alt+T. The key has to reach the visible
    // button of the window, not open the menu and not press the hidden one.
    auto* find = new QPushButton(QStringLiteral("&Tìm"), w);
    auto* hidden = new QPushButton(QStringLiteral("&Tắt"), w);
    hidden->hide();
    int finds = 0, hiddenClicks = 0;
    QObject::connect(find, &QPushButton::clicked, [&] { ++finds; });
    QObject::connect(hidden, &QPushButton::clicked, [&] { ++hiddenClicks; });
    area->addSubWindow(w)->show();
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(hiddenClicks, 0);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(menuOpened, 0);
    // Without a button of that key the menu keeps it.
    find->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(hiddenClicks, 0);
    // The second Alt+T may have opened the menu; it is closed before the main window is destroyed.
    file->hide();
    w->Txtchedorieng = QStringLiteral("xem");
}

// A window whose content needs more than the screen holds it in a scroll
// area: the window lies on the screen, its controls keep their order, their
// hidden ones stay hidden, its keys still reach it, and a control given the
// focus comes into view. A window that fits is left as it is.
TEST(FormBase, AWindowTooBigForTheScreenScrollsAndKeepsItsOrder)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Three rows of 50 fit on an ordinary screen, while three rows of half its height need one and
    // a half screens. The same checks thus run without and with a scroll area.
    for (const int rowHeight : {50, screen.height() / 2}) {
        SCOPED_TRACE(rowHeight);
        Probe w;
        auto* layout = new QVBoxLayout(&w);
        for (QWidget* c : {static_cast<QWidget*>(w.a), static_cast<QWidget*>(w.b), static_cast<QWidget*>(w.c)}) {
            c->setMinimumHeight(rowHeight);
            layout->addWidget(c);
        }
        layout->addWidget(w.ok);
        layout->addWidget(w.cancel);
        auto* hidden = new QLineEdit(&w);
        hidden->setObjectName(QStringLiteral("hidden"));
        hidden->hide();
        // The tab order a, c, b differs from the layout order a, b, c, so an order rebuilt from
        // the layout when the content moves into the scroll area would be noticed.
        QWidget::setTabOrder(w.a, w.c);
        QWidget::setTabOrder(w.c, w.b);
        w.setCancelButton(w.cancel);
        showActive(&w);
        const bool tooBig = 3 * rowHeight > screen.height();
        // Null for a window that fits, as its content is then not moved.
        QScrollArea* area = forms::contentScrollArea(&w);
        EXPECT_EQ(area != nullptr, tooBig);
        EXPECT_TRUE(screen.contains(w.geometry())) << "on the screen";
        EXPECT_TRUE(w.isAncestorOf(w.c));
        EXPECT_TRUE(hidden->isHidden());
        w.a->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.a, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.c) << "the tab order stays";
        QTest::keyClick(w.c, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.b);
        if (area) {
            w.b->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            // Both rectangles are taken in screen coordinates, since the box and the viewport have
            // different parents.
            const QRect view(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
            EXPECT_TRUE(view.contains(QRect(w.b->mapToGlobal(QPoint(0, 0)), w.b->size()))) << "the focus brings it into view";
        }
        w.downs.clear();
        QTest::keyClick(w.b, Qt::Key_F5);
        EXPECT_EQ(w.downs, QList<int>{116}) << "the window still sees its keys first";
        QTest::keyClick(w.b, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible()) << "Esc still presses the cancel button";
    }
}

// A grid wider than the screen in a window that scrolls: the window opens at
// its top left corner; Tab walks the cells, each current cell coming into
// the window's view, and goes on to the button from the last one (of the
// grid, or of its part where Tab stays in a part) rather than coming round;
// Ctrl+Tab leaves from any cell. A list left out of Tab goes on at once.
TEST(FormBase, TabThroughAWideGridKeepsTheCurrentCellInViewAndLeavesForTheButtons)
{
    struct Case {
        const char* name;
        // Number of leading columns set as fixed; 0 leaves the grid in one part.
        int fixed;
        bool stayInPart;
        bool tabInCells;
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : {Case{"one part", 0, false, true}, Case{"two parts", 2, false, true},
                          Case{"Tab kept in its part", 2, true, true}, Case{"a list", 0, false, false}}) {
        SCOPED_TRACE(c.name);
        Probe w;
        auto* layout = new QVBoxLayout(&w);
        layout->addWidget(w.a);
        auto* grid = new forms::DataGrid(&w);
        grid->setObjectName(QStringLiteral("grid"));
        QStringList fields;
        for (int i = 0; i < 10; ++i)
            fields << QStringLiteral("c%1").arg(i);
        grid->setUnbound(fields);
        grid->setRowCount(3);
        // Ten columns of a quarter screen make two and a half screens. The grid is at least two
        // screens wide, so both the window and the grid have to scroll to show a cell at the far
        // right.
        for (int i = 0; i < 10; ++i)
            grid->setColumnWidth(i, screen.width() / 4);
        grid->setFixedColumns(c.fixed);
        grid->setTabStaysInPart(c.stayInPart);
        grid->setTabKeyNavigation(c.tabInCells);
        grid->setMinimumWidth(screen.width() * 2);
        grid->setMinimumHeight(screen.height());
        layout->addWidget(grid);
        layout->addWidget(w.ok, 0, Qt::AlignLeft);
        QWidget::setTabOrder(w.a, grid);
        QWidget::setTabOrder(grid, w.ok);
        // With these hidden, Tab has just the box, the grid and the button to go through.
        w.b->hide();
        w.c->hide();
        w.cancel->hide();
        w.a->setFocus(Qt::OtherFocusReason);
        showActive(&w);
        QScrollArea* area = forms::contentScrollArea(&w);
        ASSERT_NE(area, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(area->horizontalScrollBar()->value(), 0) << "opens at its left";
        EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "opens at its top";
        // Taken once: scrolling moves the content under the viewport, not the viewport itself.
        const QRect view(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());

        QTest::keyClick(w.a, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), grid);
        if (!c.tabInCells) {
            QTest::keyClick(grid, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), w.ok) << "a list takes no Tab";
            continue;
        }
        // When Tab stays in its part the walk begins at the first scrolling column, index 2;
        // otherwise at column 0.
        grid->setCurrentIndex(grid->model()->index(0, c.stayInPart ? c.fixed : 0));
        QSet<QPair<int, int>> cells;
        int presses = 0;
        // The limit ends the walk if Tab should keep coming round: 30 cells need 30 presses, and
        // 40 leaves room to notice extra ones.
        while (QApplication::focusWidget() == grid && presses++ < 40) {
            QApplication::processEvents();
            const QModelIndex at = grid->currentIndex();
            ASSERT_TRUE(at.isValid());
            cells.insert({at.row(), at.column()});
            // visualRect is relative to the grid's own viewport and is turned into screen
            // coordinates to be compared with the window's view.
            const QRect cell(grid->viewport()->mapToGlobal(grid->visualRect(at).topLeft()), grid->visualRect(at).size());
            EXPECT_TRUE(view.contains(cell)) << "cell " << at.row() << "," << at.column() << " out of view";
            QTest::keyClick(grid, Qt::Key_Tab);
        }
        // Kept in its part, Tab visits 10 - 2 = 8 cells of one row; otherwise 3 rows of 10 columns
        // give 30.
        EXPECT_EQ(int(cells.size()), c.stayInPart ? 10 - c.fixed : 30)
            << (c.stayInPart ? "the scrolling part of the first row" : "every cell once, no coming round");
        EXPECT_EQ(QApplication::focusWidget(), w.ok) << "on to the button";
        QApplication::processEvents();
        EXPECT_TRUE(view.contains(QRect(w.ok->mapToGlobal(QPoint(0, 0)), w.ok->size()))) << "the button in view";
        QTest::keyClick(w.ok, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), grid) << "Shift+Tab comes back";
        // A cell in the middle, from which plain Tab would go to the next cell instead of leaving.
        grid->setCurrentIndex(grid->model()->index(1, 5));
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.ok) << "Ctrl+Tab leaves from any cell";
    }
}

// A date box is as wide as its widest date in its font, also after the font
// grows.
TEST(FormBase, ABoxShowsItsWidestValueInItsFont)
{
    QLineEdit box;
    // Called once, before the fonts change. The minimum width has to follow each new font by
    // itself.
    forms::setShowsWhole(&box, QStringLiteral("00/00/0000"));
    for (const int points : {9, 14, 20}) {
        SCOPED_TRACE(points);
        QFont f = box.font();
        f.setPointSize(points);
        box.setFont(f);
        const QString widest = forms::widestTextOf(&box);
        ASSERT_EQ(widest.size(), 10);
        EXPECT_GT(box.minimumWidth(), box.fontMetrics().horizontalAdvance(widest));
        // The box gets exactly its minimum width, the tightest case, so a width a little too small
        // would scroll the text.
        box.resize(box.minimumWidth(), box.sizeHint().height());
        box.setText(widest);
        // The caret after the last digit does not scroll the first out.
        box.setCursorPosition(widest.size());
        // A point near the left edge falls on character 0 when nothing is scrolled out; otherwise
        // a higher position comes back.
        EXPECT_EQ(box.cursorPositionAt(QPoint(4, box.height() / 2)), 0) << "the first digit shows";
    }
}

TEST(FormBase, OldKeyCodesAndShiftMask)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int code;
    };
    // Key_7 shows why the modifiers matter: 55 from the main keys, 103 from the number pad. Return
    // and the number pad's Enter share 13.
    const Case cases[] = {{Qt::Key_F5, {}, 116},       {Qt::Key_F8, {}, 119},    {Qt::Key_Return, {}, 13},
                          {Qt::Key_Enter, Qt::KeypadModifier, 13}, {Qt::Key_Escape, {}, 27}, {Qt::Key_PageDown, {}, 34},
                          {Qt::Key_D, {}, 68},        {Qt::Key_7, {}, 55},      {Qt::Key_7, Qt::KeypadModifier, 103},
                          {Qt::Key_Down, {}, 40},     {Qt::Key_Delete, {}, 46}};
    for (const Case& c : cases)
        EXPECT_EQ(forms::keyCodeOf(c.key, c.mods), c.code) << c.key;
    // Shift and Ctrl together give 3 and Alt alone gives 4, so the mask is a sum of separate bits.
    EXPECT_EQ(forms::shiftMaskOf(Qt::ControlModifier | Qt::ShiftModifier), 3);
    EXPECT_EQ(forms::shiftMaskOf(Qt::AltModifier), 4);
    // Fifteen twips make one pixel at 96 dots per inch: 6105 / 15 = 407.
    EXPECT_EQ(forms::twips(6105), 407);
}

} // namespace
