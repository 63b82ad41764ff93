// The voucher window's line grid as a user drives it by keys alone: F5 after
// Tab picks from the list and closes it, Tab past the last column makes no
// line, the Enter that closes the overdraw notice stays with the notice, a
// foreign-currency fund's balance names only the currency it holds, and the
// key-help bar keeps its full height beside the balance box.
#include "vouchers/onscreen_fixture.h"
#include "lookup/frmthamkhao.h"
#include "ui/frmtbao.h"
#include "support/captions_ui.h"
#include "support/modal_ui.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

class KeyFlow : public OnScreenFixture {
protected:
    KeyFlow() : OnScreenFixture({"1111", "1112", "152", "4611", "6612"}) {}
    void SetUp() override
    {
        OnScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        insert(db::schema::Reference, QStringLiteral("loaitien"),
               {{"loaitien", "Đô la Mỹ"}, {"chutat", "usd"}, {"Tygia", 23500000}, {"Stygia", "23.500"}, {"matt", "2"}});
    }
    // Opens the editor of a cell of the current line with F2 and leaves it
    // open: the next Tab goes on with an editor in the next cell, as a user
    // typing along the line has it.
    static void openCell(frmnap* w, int col)
    {
        forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
        g->setFocus(Qt::OtherFocusReason);
        g->setCol(col);
        QTest::keyClick(g, Qt::Key_F2);
        ASSERT_NE(g->cellEditor(), nullptr) << "no editor on column " << col;
    }
    // A cash receipt line on the blank line after the rows: 1111 / 4611 and
    // its amount.
    static void cashLine(frmnap* w, const QString& amount)
    {
        dongMoi(w);
        o(w, 5, QStringLiteral("1111"));
        o(w, 6, QStringLiteral("4611"));
        o(w, 14, amount);
    }
    static bool listOpen()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<frmthamkhao*>(top) && top->isVisible())
                return true;
        return false;
    }
};

// F5 on a column reached by Tab (an editor open in it) picks with Enter,
// closes the list and fills the line, for each column of the line grid whose
// list writes into it.
TEST_F(KeyFlow, F5AfterTabPicksClosesTheListAndFillsTheLine)
{
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    dongMoi(w);
    o(w, 5, QStringLiteral("152"));
    o(w, 6, QStringLiteral("1111"));
    const struct {
        int from; // the column left by Tab
        int col;  // the column F5 is pressed in
        const char* grid;
        int row;
        int filled;
        const char* text;
    } cases[] = {
        {19, 20, "DBGridLoaiVT", 0, 20, "Giấy A4"},
        {4, 5, "DBGridtaikhoan", -1, 5, "1111"},
        {12, 13, "DBGridloaitien", -1, 17, "23.500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        openCell(w, c.from);
        QTest::keyClick(keys(), Qt::Key_Tab);
        ASSERT_EQ(g->col(), c.col);
        ASSERT_NE(g->cellEditor(), nullptr) << "Tab from an open cell opens the next one";
        bool picked = false;
        testsupport::whenModal<frmthamkhao>([&](frmthamkhao* l) {
            QTableView* t = l->luoi(QString::fromLatin1(c.grid));
            ASSERT_NE(t, nullptr);
            int at = c.row;
            // -1: the row that shows the text looked for
            for (int r = 0; r < t->model()->rowCount() && at < 0; ++r)
                for (int k = 0; k < t->model()->columnCount(); ++k)
                    if (t->model()->index(r, k).data().toString() == QString::fromUtf8(c.text) ||
                        (c.col == 13 && t->model()->index(r, k).data().toString() == QStringLiteral("Đô la Mỹ")))
                        at = r;
            ASSERT_GE(at, 0);
            t->setCurrentIndex(t->model()->index(at, 0));
            QTest::keyClick(l->focusWidget() ? l->focusWidget() : t, Qt::Key_Return);
            picked = true;
        });
        QTest::keyClick(keys(), Qt::Key_F5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return picked; }));
        QApplication::processEvents();
        EXPECT_FALSE(listOpen()) << "the list stays open after its pick";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(cell(w, c.filled), QString::fromUtf8(c.text));
        // The line holds the pick when the row is written.
        ASSERT_TRUE(VoucherWindowProbe::view(w, "Datachitietct").updateRecord());
        EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->textAt(0, c.filled), QString::fromUtf8(c.text));
        // The keys are the grid's again.
        EXPECT_TRUE(g == keys() || g->isAncestorOf(keys()));
    }
    EXPECT_EQ(cell(w, 21), QStringLiteral("VL01"));
    EXPECT_EQ(cell(w, 13), QStringLiteral("Đô la Mỹ"));
    click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
}

// Tab out of the last column goes on to the empty line; leaving it so, by a
// save or by more Tabs, makes no line there: the save passes and stores the
// one line typed.
TEST_F(KeyFlow, TabPastTheLastColumnMakesNoLine)
{
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    const struct {
        const char* how;
        int tabs;      // Tabs after the one that leaves the last column
        bool editing;  // the last column left with its editor open
    } cases[] = {
        {"editor open, then save", 0, true},
        {"editor open, Tab on along the empty line", 3, true},
        {"no editor, Tab on along the empty line", 3, false},
    };
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (w->modeText() != QLatin1String("nap"))
            click(control<QPushButton>(w, "cmdAdd"));
        ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
        go(control<QLineEdit>(w, "Txtnguoigiaodich"), QStringLiteral("Ai do"));
        dongMoi(w);
        o(w, 5, QStringLiteral("1111"));
        o(w, 6, QStringLiteral("4611"));
        o(w, 12, QStringLiteral("Thu quỹ"));
        // The amount as quantity and unit price, the line typed to its end.
        o(w, 23, QStringLiteral("2"));
        o(w, 24, QStringLiteral("50.000"));
        ASSERT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 1);
        ASSERT_EQ(g->textAt(0, 14), QStringLiteral("100.000"));
        if (c.editing) {
            openCell(w, 24);
        } else {
            g->setFocus(Qt::OtherFocusReason);
            g->setRow(0);
            g->setCol(24);
        }
        QTest::keyClick(keys(), Qt::Key_Tab);
        EXPECT_TRUE(g->isOnNewLine());
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(keys(), Qt::Key_Tab);
        EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 1) << "a Tab made a line";
        rec.texts.clear();
        QTest::keyClick(keys(), Qt::Key_G, Qt::AltModifier); // "&Ghi đĩa"
        EXPECT_EQ(rec.texts, QStringList());
        EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
        ++saved;
        const qint64 id = number(QStringLiteral("SELECT max(id) FROM finance.chungtu"));
        EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, diengiai FROM finance.chitietct WHERE idct = %1").arg(id)),
                  QStringList{QStringLiteral("1111|4611|Thu quỹ")});
    }
    EXPECT_EQ(saved, 3);
}

// Tabbing along a plain cash line through its empty quantity and unit price
// leaves the amount typed: nothing was typed there to work it out from.
TEST_F(KeyFlow, TabThroughAnEmptyQuantityAndPriceKeepsTheAmount)
{
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "editors open along the line" : "no editor");
        const int line = VoucherWindowProbe::view(w, "Datachitietct").recordCount();
        cashLine(w, QStringLiteral("1.000"));
        o(w, 12, QStringLiteral("Thu quỹ"));
        ASSERT_EQ(g->textAt(line, 14), QStringLiteral("1.000"));
        if (editing) {
            openCell(w, 20);
        } else {
            g->setFocus(Qt::OtherFocusReason);
            g->setCol(20);
        }
        for (int col = 21; col <= 24; ++col) {
            QTest::keyClick(keys(), Qt::Key_Tab);
            ASSERT_EQ(g->col(), col);
        }
        QTest::keyClick(keys(), Qt::Key_Tab); // out of the unit price
        EXPECT_EQ(g->textAt(line, 14), QStringLiteral("1.000"));
        EXPECT_EQ(g->textAt(line, 23), QString());
        EXPECT_EQ(g->textAt(line, 24), QString());
    }
    click(control<QPushButton>(w, "cmdAdd"));
}

// The Enter that closes "Quỹ âm" belongs to the notice: the cell stays where
// it was, and what is typed next goes into that cell.
TEST_F(KeyFlow, TheEnterThatClosesTheOverdrawNoticeLeavesTheCellWhereItWas)
{
    frmtbao::setOwnerWindow(nullptr);
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    frmtbao::setOwnerWindow(main);
    setUpMessageDialog();
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    dongMoi(w);
    o(w, 5, QStringLiteral("6612"));
    o(w, 6, QStringLiteral("1111"));
    // The amount, committed by Enter: the notice comes up.
    bool answered = false;
    int colUnder = -1;
    QString shown;
    testsupport::whenModal<frmtbao>([&](frmtbao* d) {
        shown = d->text();
        colUnder = g->col();
        QWidget* at = d->focusWidget() ? d->focusWidget() : d;
        // Pressed in the notice, released a moment later wherever the
        // keyboard is once the notice has closed, as a real key is.
        QTest::keyPress(at, Qt::Key_Return);
        QTimer::singleShot(50, w, [&answered, w] {
            QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
            answered = true;
        });
    });
    openCell(w, 14);
    testsupport::typeKeys(keys(), QStringLiteral("5000000"));
    QTest::keyClick(keys(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(shown, QStringLiteral("Quỹ âm :  -5.000.000 VNĐ;  "));
    QApplication::processEvents();
    ASSERT_TRUE(g == keys() || g->isAncestorOf(keys()));
    EXPECT_EQ(colUnder, 12) << "Enter on the amount goes on to the description";
    EXPECT_EQ(g->col(), colUnder) << "the notice's Enter moved the cell";
    // The description typed next lands in the description, and Enter goes on
    // to the item of this expense line.
    for (const QChar ch : QStringLiteral("Chi luong"))
        QTest::keyClick(keys(), char(ch.unicode()));
    QTest::keyClick(keys(), Qt::Key_Return);
    EXPECT_EQ(g->textAt(0, 12), QStringLiteral("Chi luong"));
    EXPECT_EQ(g->textAt(0, 15), QString());
    EXPECT_EQ(g->col(), 15);
    click(control<QPushButton>(w, "cmdAdd"));
}

// A cash fund in a foreign currency: its balance names the currency it holds
// and no "0 VNĐ" beside it, whether or not it held anything before.
TEST_F(KeyFlow, AForeignCurrencyFundShowsOnlyTheCurrencyItHolds)
{
    const struct {
        double before; // foreign amount held before the voucher, 0 for none
        const char* shown;
    } cases[] = {
        {0, "Quỹ :  200 Đô la Mỹ;"},
        {50, "Quỹ :  250 Đô la Mỹ;"},
    };
    frmnap* w = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.before > 0)
            insert(db::schema::Finance, QStringLiteral("sodudaunam"),
                   {{"matk", "1112"}, {"loaitien", "Đô la Mỹ"}, {"sodudaunamvndno", c.before * 23500 * 1000},
                    {"sodudaunamngoaiteno", c.before * 1000}});
        if (!w)
            w = onScreen();
        else
            click(control<QPushButton>(w, "cmdAdd")); // a new voucher reads the balances anew
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
        dongMoi(w);
        o(w, 5, QStringLiteral("1112"));
        o(w, 6, QStringLiteral("4611"));
        o(w, 13, QStringLiteral("Đô la Mỹ"));
        o(w, 18, QStringLiteral("200"));
        ASSERT_EQ(cell(w, 13), QStringLiteral("Đô la Mỹ"));
        EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(), QString::fromUtf8(c.shown));
        click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
    }
}

// The key-help bar beside the balance box: each of its lines whole, the
// accents above and the descenders below inside the bar.
TEST_F(KeyFlow, TheKeyHelpBarKeepsItsHeightBesideTheBalanceBox)
{
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    QLabel* help = control<QLabel>(w, "Lblthongbao");
    const auto clipped = [help] {
        const QRect room = help->contentsRect();
        const QRect text = help->fontMetrics().boundingRect(room, int(help->alignment()), help->text());
        return text.height() > room.height() || text.top() < room.top() || text.bottom() > room.bottom();
    };
    ASSERT_TRUE(help->isVisible());
    EXPECT_FALSE(clipped()) << help->height();
    cashLine(w, QStringLiteral("10.350.000"));
    QApplication::processEvents();
    ASSERT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->isVisible());
    const int lines = int(help->text().split(QRegularExpression(QStringLiteral("\\r?\\n"))).size());
    ASSERT_EQ(lines, 2);
    EXPECT_FALSE(clipped()) << "bar " << help->contentsRect().height() << " px, its text "
                            << help->fontMetrics().boundingRect(help->contentsRect(), int(help->alignment()), help->text()).height();
    EXPECT_GE(help->contentsRect().height(), help->fontMetrics().lineSpacing() + help->fontMetrics().height());
    testsupport::saveShot(w, QStringLiteral("voucher-key-help-beside-balances"));
    click(control<QPushButton>(w, "cmdAdd"));
}


// A click on a cell of a column zone other than the one shown scrolls the
// grid to that zone; the cell clicked stays the one highlighted, and what is
// typed next goes where the highlight is.
TEST_F(KeyFlow, AClickThatScrollsTheGridLeavesTheHighlightOnTheCellClicked)
{
    frmnap* w = onScreen();
    ASSERT_NE(w, nullptr);
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    cashLine(w, QStringLiteral("25"));
    // The description typed and left by Tab: the grid shows the amounts' zone.
    openCell(w, 12);
    for (const QChar ch : QStringLiteral("Thu"))
        QTest::keyClick(keys(), char(ch.unicode()));
    QTest::keyClick(keys(), Qt::Key_Tab);
    QTest::keyClick(keys(), Qt::Key_Escape);
    const int scrolled = g->horizontalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    // "TK có" of the new line, where it shows now.
    const QModelIndex clicked = g->model()->index(1, 6);
    ASSERT_TRUE(g->viewport()->rect().contains(g->visualRect(clicked).center()));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(clicked).center());
    QApplication::processEvents();
    EXPECT_LT(g->horizontalScrollBar()->value(), scrolled) << "the grid shows the accounts' zone";
    EXPECT_EQ(g->currentIndex(), clicked);
    EXPECT_EQ(g->selectionModel()->selectedIndexes(), QModelIndexList{clicked}) << "the highlight is elsewhere";
    for (const QChar ch : QStringLiteral("4611"))
        QTest::keyClick(keys(), char(ch.unicode()));
    QTest::keyClick(keys(), Qt::Key_Tab);
    EXPECT_EQ(g->textAt(1, 6), QStringLiteral("4611"));
    click(control<QPushButton>(w, "cmdAdd"));
}

} // namespace
