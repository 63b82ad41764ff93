/*
 * Sends key events to a line edit that has the number box behaviour installed, and checks the
 * regrouped text, the caret and two flags held in the shared state G(). The fixture builds a new
 * focused box for each test, and start() puts a text and caret in place before a key is sent. The
 * later tests call expression evaluation and abbreviation expansion directly, on the box, on a
 * table view's current cell and on a plain line edit.
 */
#include "ui/numberbox_ui.h"

#include "platform/db/recordset.h"
#include "core/globals.h"
#include "core/sortcode.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>
#include <gtest/gtest.h>

#include <memory>
#include "support/seed.h"

namespace {
struct RoutineNumberBox : ::testing::Test {
    std::unique_ptr<QLineEdit> box;
    void SetUp() override
    {
        // The flags live in G(), not in the box, so a decimal mode left on by one test would reach
        // the next without this reset.
        resetSharedState();
        box = std::make_unique<QLineEdit>();
        box->setObjectName(QStringLiteral("Txtsotien"));
        installNumberBox(box.get());
        box->show();
        box->setFocus();
    }
    void TearDown() override
    {
        box.reset();
        resetSharedState();
    }
    void start(const QString& text, int caret)
    {
        box->setText(text);
        // setText() moves the caret to the end, so the caret has to be set after it.
        box->setCursorPosition(caret);
    }
};
} // namespace

TEST_F(RoutineNumberBox, TypingDigitsRegroupsThousands)
{
    // Each digit lands on the text left by the step before. At the fourth, 1234 becomes 1.234 and
    // the caret goes from 3 to 5 to stay at the end.
    const struct {
        char digit;
        const char* shown;
    } steps[] = {{'1', "1"}, {'2', "12"}, {'3', "123"}, {'4', "1.234"}, {'5', "12.345"}, {'6', "123.456"}, {'7', "1.234.567"}};
    for (const auto& s : steps) {
        QTest::keyClick(box.get(), s.digit);
        EXPECT_EQ(box->text(), QString::fromLatin1(s.shown));
        EXPECT_EQ(box->cursorPosition(), box->text().size());
        EXPECT_TRUE(G().gPhimSoDaXuLy);
    }
}

TEST_F(RoutineNumberBox, KeysThatRegroupAndKeysThatDoNot)
{
    struct C {
        const char* what;
        const char* text;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool decimalsBefore;
        const char* after;
        int caretAfter;
        bool handled;
        bool decimalsAfter;
    };
    // Caret positions count the points too: 9 typed after the 12 of 1234 gives 12934, shown as
    // 12.934 with the caret at 4, behind the 9. In the Delete row the 5 goes, 1234678 regroups as
    // 1.234.678 and the caret ends at 6, still in front of the digit 6. Backspace behind a point
    // changes no digit and just steps over the point.
    const C cases[] = {
        {"digit in the middle", "1234", 2, Qt::Key_9, Qt::NoModifier, false, "12.934", 4, true, false},
        {"keypad digit", "1234", 4, Qt::Key_5, Qt::KeypadModifier, false, "12.345", 6, true, false},
        {"leading zero", "0123", 4, Qt::Key_4, Qt::NoModifier, false, "01234", 5, true, false},
        {"zero and decimals", "0,12", 4, Qt::Key_5, Qt::NoModifier, false, "0,125", 5, true, false},
        {"only the number at the caret", "1234+567", 8, Qt::Key_8, Qt::NoModifier, false, "1234+5.678", 10, true, false},
        {"after a blank", "abc 1234", 8, Qt::Key_5, Qt::NoModifier, false, "abc 12.345", 10, true, false},
        {"while decimals are typed", "1.234,56", 8, Qt::Key_7, Qt::NoModifier, true, "1.234,567", 9, true, true},
        {"comma starts decimals", "1.234", 5, Qt::Key_Comma, Qt::NoModifier, false, "1.234,", 6, true, true},
        {"point starts decimals", "1.234", 5, Qt::Key_Period, Qt::NoModifier, false, "1.234.", 6, true, true},
        {"three characters", "12", 2, Qt::Key_3, Qt::NoModifier, false, "123", 3, true, false},
        {"digit with Shift", "1234", 4, Qt::Key_5, Qt::ShiftModifier, true, "12345", 5, false, false},
        {"keypad minus", "1234", 4, Qt::Key_Minus, Qt::KeypadModifier, true, "1234-", 5, false, false},
        {"keypad point", "1234", 4, Qt::Key_Period, Qt::KeypadModifier, false, "1234.", 5, false, false},
        {"letter ends decimals", "1.234,5", 7, Qt::Key_X, Qt::NoModifier, true, "1.234,5x", 8, false, false},
        {"backspace over a point", "1.234", 2, Qt::Key_Backspace, Qt::NoModifier, false, "1.234", 1, true, false},
        {"backspace a digit", "12.345", 6, Qt::Key_Backspace, Qt::NoModifier, false, "1.234", 5, true, false},
        {"delete before a point", "12.345.678", 5, Qt::Key_Delete, Qt::NoModifier, false, "1.234.678", 6, true, false},
        {"delete a digit", "12.345", 0, Qt::Key_Delete, Qt::NoModifier, false, "2.345", 0, true, false},
    };
    for (const C& c : cases) {
        start(QString::fromLatin1(c.text), c.caret);
        G().gDangGoThapPhan = c.decimalsBefore;
        // Starts as the opposite of the expected value, so the check below passes only if the key
        // press itself sets or clears the flag.
        G().gPhimSoDaXuLy = !c.handled;
        QTest::keyClick(box.get(), c.key, c.modifiers);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after)) << c.what;
        EXPECT_EQ(box->cursorPosition(), c.caretAfter) << c.what;
        EXPECT_EQ(G().gPhimSoDaXuLy, c.handled) << c.what;
        EXPECT_EQ(G().gDangGoThapPhan, c.decimalsAfter) << c.what;
    }
}

TEST_F(RoutineNumberBox, DecimalsStayUngroupedUntilAnotherKey)
{
    // The comma switches decimal mode on, so the four digits after it get no point, while 1234
    // before it was already grouped. Home types nothing but still ends the mode.
    QTest::keyClicks(box.get(), QStringLiteral("1234,5678"));
    EXPECT_EQ(box->text(), QStringLiteral("1.234,5678"));
    EXPECT_TRUE(G().gDangGoThapPhan);
    QTest::keyClick(box.get(), Qt::Key_Home);
    EXPECT_FALSE(G().gDangGoThapPhan);
}

TEST_F(RoutineNumberBox, InPlaceEvaluationOfABoxAndOfAGridCell)
{
    // Points are read as grouping, not decimals: 1000 * 3 gives 3000, written back as 3.000 with
    // the caret at its end, 5.
    start(QStringLiteral("1.000*3"), 2);
    G().gDangGoThapPhan = true;
    TinhOBieuThuc(box.get());
    EXPECT_EQ(box->text(), QStringLiteral("3.000"));
    EXPECT_EQ(box->cursorPosition(), 5);
    EXPECT_FALSE(box->hasSelectedText());
    EXPECT_FALSE(G().gDangGoThapPhan);

    // A plain number has nothing to work out and a division by zero has no result; both leave text
    // and caret alone.
    for (const char* unchanged : {"1.200", "2/0"}) {
        start(QString::fromLatin1(unchanged), 1);
        TinhOBieuThuc(box.get());
        EXPECT_EQ(box->text(), QString::fromLatin1(unchanged));
        EXPECT_EQ(box->cursorPosition(), 1);
    }

    // The view does not own its model, so the model is declared first and outlives it.
    QStandardItemModel model(2, 2);
    model.setData(model.index(1, 1), QStringLiteral("10/4"));
    QTableView grid;
    grid.setModel(&model);
    grid.setCurrentIndex(model.index(1, 1));
    TinhOBieuThuc(&grid);
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("2,5"));
}

TEST_F(RoutineNumberBox, AbbreviationExpandsAfterTheTypedSpace)
{
    db::Session s;
    ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral("CREATE TABLE chutat (chutat TEXT COLLATE NOCASE, matt TEXT, chudu TEXT);"
                                            "INSERT INTO chutat VALUES ('ct', '', 'Công ty');")));
    const db::Recordset list = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM chutat"));
    QLineEdit field;
    field.show();
    QTest::keyClicks(&field, QStringLiteral("Mua ct xyz"));
    // The caret stands right behind "ct", so the space makes "Mua ct  xyz" with the caret at 7.
    // Replacing 2 characters by the 7 of "Công ty" moves it on by 5 to 12, between the typed blank
    // and the old one.
    field.setCursorPosition(6);
    QTest::keyClick(&field, Qt::Key_Space);
    expandAbbreviationIn(&field, keys::Space, list, QStringLiteral("chudu"));
    EXPECT_EQ(field.text(), QStringLiteral("Mua Công ty  xyz"));
    EXPECT_EQ(field.cursorPosition(), 12);
    EXPECT_TRUE(G().gDaThayDoi);
}
