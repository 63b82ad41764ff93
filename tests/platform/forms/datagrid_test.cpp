/*
 * Drives a data grid with real key presses and mouse clicks and compares the grid, the view behind
 * it and the stored table. The fixture seeds three rows, gives the session to the view and the
 * view to the grid, then waits for the grid's window to be active, since typed keys go to the
 * focus widget. An edit passes from the cell editor through the grid's column signals into the
 * view, and reaches the table when the row is left or updateRecord runs. Tests therefore read cell
 * text, view position and SQL result separately. The last test runs a grid that has no view.
 */
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <functional>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {

// Types text as key presses into whatever has the focus (the grid, then the
// cell editor it opens), letters outside ASCII included.
void typeKeys(QWidget* start, const QString& text)
{
    // The focus is looked up again for each character because the first one may open an editor: of
    // "3341" the grid gets the first 3 and the editor gets 341.
    for (QChar ch : text) {
        QWidget* w = QApplication::focusWidget();
        // The key code comes from the upper-case letter, so 'a' is sent as Key_A, while the
        // event's text keeps the character as given. Digits and signs have no upper case and pass
        // unchanged.
        QTest::sendKeyEvent(QTest::Click, w ? w : start, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
    }
}

// Voucher lines in the session's own memory schema, in a grid of three
// columns (description, account, amount) over a data view.
class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TABLE dong(id INTEGER PRIMARY KEY, diengiai TEXT, matk TEXT, sotien TEXT)")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO dong VALUES (1,'Thu quỹ','111','100'),(2,'Chi lương','334','200'),"
                                          "(3,'Mua sắm','211','300')")));
        v.setSession(&s);
        v.setRecordSource(QStringLiteral("select * from dong order by id"));
        g.setDataSource(&v);
        g.addColumn(QStringLiteral("diengiai"), QStringLiteral("Diễn giải"), 150);
        g.addColumn(QStringLiteral("matk"), QStringLiteral("TK"), 60);
        g.addColumn(QStringLiteral("sotien"), QStringLiteral("Số tiền"), 80);
        // The columns exist before the rows are read. After this the view and the grid both stand
        // on record 0, which the tests take as their starting point.
        ASSERT_TRUE(v.refresh());
        g.resize(400, 200);
        g.show();
        g.activateWindow();
        // Without an active window there is no focus widget and the keys would miss the editor. A
        // failed assertion here also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
        g.setFocus();
    }
    // Reads the table past the view and the grid, so a test can tell an edit still pending from
    // one already written. The column name is pasted in because a placeholder can stand only for a
    // value.
    QString stored(int id, const char* field)
    {
        return s.scalar(QStringLiteral("SELECT %1 FROM dong WHERE id=?").arg(QLatin1String(field)), {id}).toString();
    }
    // Types into the current cell and commits with Enter.
    void type(const QString& text)
    {
        typeKeys(&g, text);
        // On a locked column no editor opens, the focus stays on the grid and Enter goes there.
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor ? editor : &g, Qt::Key_Return);
    }
    // Members are destroyed in reverse order: the grid goes before the view it shows, and the view
    // before the session it reads.
    db::Session s;
    forms::DataView v;
    forms::DataGrid g;
};

TEST_F(DataGridTest, CaptionsAndCurrentRowFollowTheView)
{
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Diễn giải"));
    // Columns are found by field name without regard to letter case: added as "matk", found as
    // "MATK" at index 1.
    EXPECT_EQ(g.columnOf(QStringLiteral("MATK")), 1);
    EXPECT_EQ(g.currentRecord(), 0);
    QList<std::pair<int, int>> changes;
    // The signal carries the cell that is left, not the one reached. Going (0,0) to (2,0) to (1,0)
    // to (1,1) therefore reports (0,0), (2,0) and (1,0).
    QObject::connect(&g, &forms::DataGrid::RowColChange, [&](int r, int c) { changes.append({r, c}); });
    v.moveLast();
    EXPECT_EQ(g.currentRecord(), 2);
    EXPECT_EQ(g.columnText(0), QStringLiteral("Mua sắm"));
    QTest::keyClick(&g, Qt::Key_Up); // the user's move moves the view
    EXPECT_EQ(v.absolutePosition(), 1);
    EXPECT_EQ(v.text(QStringLiteral("diengiai")), QStringLiteral("Chi lương"));
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(g.col(), 1);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0], std::make_pair(0, 0));
    EXPECT_EQ(changes[1], std::make_pair(2, 0));
    EXPECT_EQ(changes[2], std::make_pair(1, 0));
}

TEST_F(DataGridTest, CellEventsSeeTheTypedTextAndTheRowIsWrittenOnLeaving)
{
    QStringList log;
    QObject::connect(&g, &forms::DataGrid::BeforeColUpdate, [&](int col, const QVariant& old, bool* cancel) {
        // Inside the handler columnText already gives the typed text, while the old value comes as
        // an argument: 111 and 3341 here. The two-argument arg fills both markers in one pass, so
        // a percent sign in the data is not taken for a marker.
        log << QStringLiteral("before %1 %2 -> %3").arg(col).arg(old.toString(), g.columnText(col));
        if (g.columnText(col) == QLatin1String("3341"))
            g.setColumnText(col, QStringLiteral("334")); // completes the cell
    });
    QObject::connect(&g, &forms::DataGrid::AfterColUpdate, [&](int col) { log << QStringLiteral("after %1").arg(col); });
    QObject::connect(&g, &forms::DataGrid::AfterUpdate, [&] { log << QStringLiteral("row written"); });
    g.setCol(1);
    type(QStringLiteral("3341"));
    // Two entries show that the setColumnText call inside the handler raised no second round of
    // column signals.
    EXPECT_EQ(log, (QStringList{"before 1 111 -> 3341", "after 1"}));
    EXPECT_EQ(g.columnText(1), QStringLiteral("334"));
    EXPECT_EQ(stored(1, "matk"), QStringLiteral("111")) << "not written before the row is left";
    // Leaving the row is what writes it; until then the 334 is in the grid but not in the table.
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(stored(1, "matk"), QStringLiteral("334"));
    EXPECT_EQ(log.last(), QStringLiteral("row written"));
    EXPECT_EQ(v.absolutePosition(), 1);
}

TEST_F(DataGridTest, RefusedCellKeepsTheOldValueAndNoAfterUpdate)
{
    int after = 0;
    QObject::connect(&g, &forms::DataGrid::BeforeColUpdate, [&](int, const QVariant&, bool* cancel) { *cancel = true; });
    QObject::connect(&g, &forms::DataGrid::AfterColUpdate, [&](int) { ++after; });
    g.setCol(2);
    typeKeys(&g, QStringLiteral("-5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // commit by moving on
    EXPECT_EQ(after, 0);
    EXPECT_EQ(g.col(), 2) << "the refused cell stays current";
    EXPECT_EQ(g.columnText(2), QStringLiteral("100"));
    // The row is left although its cell was refused, so a value wrongly kept as pending would be
    // written now and show up in the table.
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(stored(1, "sotien"), QStringLiteral("100"));
}

TEST_F(DataGridTest, RefusedCellKeepsTheFocusWhenAButtonIsClicked)
{
    QObject::connect(&g, &forms::DataGrid::BeforeColUpdate, [&](int, const QVariant&, bool* cancel) { *cancel = true; });
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* button = new QPushButton(QStringLiteral("Ghi"), &host);
    // Starts true so that the false expected below also proves that the click reached the button;
    // a handler that did not run would leave it true.
    bool focusedAtClick = true;
    QObject::connect(button, &QPushButton::clicked, [&] { focusedAtClick = button->hasFocus(); });
    // Changing the parent hides the grid and moves it into another window, so the activation and
    // focus from SetUp have to be repeated for the host.
    g.setParent(&host);
    layout->addWidget(&g);
    layout->addWidget(button);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    g.setFocus();
    g.setCol(2);
    typeKeys(&g, QStringLiteral("-5"));
    ASSERT_NE(QApplication::focusWidget(), &g) << "an editor is open";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(focusedAtClick) << "the click's handler sees the grid holding the focus";
    EXPECT_TRUE(g.hasFocus());
    EXPECT_EQ(g.columnText(2), QStringLiteral("100"));
    EXPECT_TRUE(g.takeRefusedLeave());
    EXPECT_FALSE(g.takeRefusedLeave()) << "told once";
    // A cell that is not refused lets the focus go.
    QObject::disconnect(&g, &forms::DataGrid::BeforeColUpdate, nullptr, nullptr);
    // Typing on the cell starts a fresh text instead of adding to the old one: the result is 7,
    // not 1007.
    typeKeys(&g, QStringLiteral("7"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(focusedAtClick);
    EXPECT_EQ(g.columnText(2), QStringLiteral("7"));
    // The grid is a member of the fixture, not a heap object. It must leave the host before the
    // host is destroyed, or the host would delete it as a child.
    g.setParent(nullptr);
}

// Hands an event on to the next object: each hop is one more event handler
// on the stack, as a focus change inside a key's handling is.
class Hop : public QObject {
public:
    explicit Hop(std::function<void()> last, Hop* next = nullptr) : last_(std::move(last)), next_(next) {}
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (next_) {
            // sendEvent runs the receiver at once and does not take the event over, so an event on
            // the stack will do. The call returns after the last hop's function has finished, with
            // the handlers in between still on the stack.
            QEvent again(QEvent::User);
            QCoreApplication::sendEvent(next_, &again);
        } else {
            last_();
        }
        return true;
    }

private:
    // Called in the hop that has no next one; the hops before it are given an empty function.
    std::function<void()> last_;
    Hop* next_;
};

// The cell's check reads the rows again from inside nested handlers (the
// view lets its editor go) and then shows a message: the message's loop
// must not delete the editor whose commit and close are still running, or
// the close that follows touches a deleted editor (a crash of the voucher
// window, cancelling after refused cells).
TEST_F(DataGridTest, AnEditorLetGoDuringItsOwnCommitLivesUntilTheCommitAndTheCloseReturn)
{
    // The refused flag is what the handler puts into *cancel, so the editor is closed both after
    // an accepted and after a refused commit. Shift+Tab is sent as Key_Backtab with Shift held,
    // which is how Qt delivers it.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool refused;
    } cases[] = {
        {"tab", Qt::Key_Tab, Qt::NoModifier, false},
        {"shift-tab", Qt::Key_Backtab, Qt::ShiftModifier, false},
        {"enter", Qt::Key_Return, Qt::NoModifier, false},
        {"tab-refused", Qt::Key_Tab, Qt::NoModifier, true},
        {"enter-refused", Qt::Key_Return, Qt::NoModifier, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Becomes null when the widget is destroyed, so its life can be checked without touching a
        // deleted object.
        QPointer<QWidget> editor;
        bool aliveAfterMessage = false;
        bool checked = false;
        // The chain is built from its end, as a hop keeps a bare pointer to the next one. The
        // refresh then runs three handlers deeper than the check that starts it.
        Hop third([this] { v.refresh(); });
        Hop second({}, &third);
        Hop first({}, &second);
        // The connection is kept so that it can be cut before the pass ends: the lambda refers to
        // locals of this pass, which are gone in the next.
        const QMetaObject::Connection check = QObject::connect(
            &g, &forms::DataGrid::BeforeColUpdate, [&](int, const QVariant&, bool* cancel) {
                checked = true;
                QEvent e(QEvent::User);
                QCoreApplication::sendEvent(&first, &e);
                QDialog message;
                // Closes the message as soon as its own loop runs; without the timer exec would
                // wait for a user.
                QTimer::singleShot(0, &message, &QDialog::accept);
                message.exec();
                aliveAfterMessage = !editor.isNull();
                *cancel = c.refused;
            });
        // The key of the pass before may have moved the current cell, so each pass goes back to
        // the same one.
        g.setFocus();
        g.setRow(1);
        g.setCol(1);
        typeKeys(&g, QStringLiteral("5"));
        editor = g.cellEditor();
        ASSERT_TRUE(editor) << "an editor is open";
        QTest::keyClick(editor, c.key, c.mods);
        QObject::disconnect(check);
        EXPECT_TRUE(checked);
        EXPECT_TRUE(aliveAfterMessage) << "the editor was deleted under its own commit";
        // Once they have returned it goes.
        QApplication::processEvents();
        // Deferred deletes wait for an event loop to return to, and a test body has none, so
        // processEvents alone would leave the editor alive. They are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull());
        if (QWidget* next = g.cellEditor())
            QTest::keyClick(next, Qt::Key_Escape);
    }
}

TEST_F(DataGridTest, LockedColumnsAndReadOnlyGridsTakeNoTyping)
{
    g.setColumnLocked(0, true);
    g.setCol(0);
    type(QStringLiteral("abc"));
    g.setAllowUpdate(false);
    g.setCol(1);
    type(QStringLiteral("999"));
    // An accepted edit would reach the table on leaving the row, so without this move the checks
    // below would pass even if the typing had been taken.
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(stored(1, "diengiai"), QStringLiteral("Thu quỹ"));
    EXPECT_EQ(stored(1, "matk"), QStringLiteral("111"));
    g.setColumnVisible(2, false);
    EXPECT_FALSE(g.isColumnVisible(2));
    EXPECT_EQ(g.columnField(2), QStringLiteral("sotien")) << "a hidden column keeps its index";
}

TEST_F(DataGridTest, NewLineAddsARecord)
{
    g.setAllowAddNew(true);
    // Three records and the empty new line make four rows. The new line holds no record, which is
    // why row and the view's position both read -1 on it.
    EXPECT_EQ(g.model()->rowCount(), 4);
    v.moveLast();
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_TRUE(g.isOnNewLine());
    EXPECT_EQ(g.row(), -1);
    EXPECT_EQ(v.absolutePosition(), -1);
    g.setCol(0);
    type(QStringLiteral("Tạm ứng"));
    EXPECT_TRUE(v.isAdding());
    g.setCol(1);
    type(QStringLiteral("141"));
    ASSERT_TRUE(v.updateRecord());
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT matk FROM dong WHERE diengiai='Tạm ứng'")).toString(), QStringLiteral("141"));
    EXPECT_EQ(v.recordCount(), 4);
    // The four records are followed by a fresh new line, hence five rows.
    EXPECT_EQ(g.model()->rowCount(), 5);
    // The added row got id 4 from the table's primary key and sorts last by id, so the bookmark
    // leads to record 3.
    ASSERT_TRUE(v.setBookmark(v.lastModified()));
    EXPECT_EQ(g.currentRecord(), 3);
    EXPECT_EQ(g.columnText(0), QStringLiteral("Tạm ứng"));
}


// Taking the new line away (or all editing) removes only that last row: the
// current row, wherever it stands, keeps its record.
TEST_F(DataGridTest, WithdrawingTheNewLineKeepsTheCurrentRow)
{
    const struct {
        int position;
        bool viaUpdate; // withdrawn by forbidding edits rather than additions
    } cases[] = {{0, false}, {1, false}, {2, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // The pass before switched one of the two flags off, so both are set again and the grid is
        // back to four rows.
        g.setAllowUpdate(true);
        g.setAllowAddNew(true);
        ASSERT_EQ(g.model()->rowCount(), 4);
        v.setAbsolutePosition(c.position);
        g.setCol(1);
        ASSERT_EQ(g.currentRecord(), c.position);
        if (c.viaUpdate)
            g.setAllowUpdate(false);
        else
            g.setAllowAddNew(false);
        EXPECT_EQ(g.model()->rowCount(), 3);
        EXPECT_EQ(g.currentRecord(), c.position);
        EXPECT_EQ(v.absolutePosition(), c.position);
        EXPECT_EQ(g.col(), 1);
        EXPECT_EQ(g.textAt(0, 0), QStringLiteral("Thu quỹ"));
        EXPECT_EQ(g.textAt(2, 0), QStringLiteral("Mua sắm"));
    }
}
TEST_F(DataGridTest, DeleteRemovesTheLine)
{
    v.setAbsolutePosition(1);
    ASSERT_TRUE(v.deleteCurrent());
    EXPECT_EQ(g.model()->rowCount(), 2);
    // "Mua sắm" was row 2 and moves up to row 1 when the record before it goes.
    EXPECT_EQ(g.textAt(1, 0), QStringLiteral("Mua sắm"));
}

TEST(UnboundGrid, CellsTypedAndSetByCode)
{
    forms::DataGrid g;
    // Two field names make two columns whose cells live in the grid itself, with no session or
    // view involved.
    g.setUnbound({QStringLiteral("muc"), QStringLiteral("sotien")});
    g.setColumnCaption(0, QStringLiteral("Mục"));
    g.setRowCount(2);
    g.setCellText(0, 0, QStringLiteral("6000"));
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    g.setFocus();
    g.setCurrentIndex(g.model()->index(1, 1));
    int after = -1;
    QObject::connect(&g, &forms::DataGrid::AfterColUpdate, [&](int c) { after = c; });
    typeKeys(&g, QStringLiteral("1.500"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("1.500"));
    EXPECT_EQ(g.cellText(0, 0), QStringLiteral("6000"));
    // Returns the index of the added row, 2 after rows 0 and 1. One value for two columns is
    // accepted.
    EXPECT_EQ(g.appendRow({QStringLiteral("6050")}), 2);
    EXPECT_EQ(g.rowCount(), 3);
    g.removeRow(0);
    // With row 0 removed the typed text moves from row 1 to row 0, still exactly as typed.
    EXPECT_EQ(g.cellText(0, 1), QStringLiteral("1.500"));
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Mục"));
}

} // namespace
