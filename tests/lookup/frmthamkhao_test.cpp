/*
 * Drives the lookup window through real key presses and clicks, both as a modal list opened from
 * an entry window and as the calculator it also serves as. Caller plays the entry window: F5 in a
 * box opens a list at the row matching the typed text, and the pick is written back through the
 * LookupTarget methods. Because the list runs its own event loop, whileOpen queues the test's
 * steps before opening it. The lists come from snapshots held in the shared state, so a test that
 * adds rows must take the snapshot again. The calculator does not block, so its tests work on the
 * window directly and delete it at the end.
 */
#include "lookup/codebox_ui.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "lookup/frmthamkhao.h"
#include "lookup/findcondition.h"
#include "lookup/lookuprequest_ui.h"
#include "lookup/lookuptarget.h"
#include "platform/db/session.h"
#include "support/captions_ui.h"
#include "core/globals.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include "support/seed.h"

using namespace lookup;

namespace {

// An entry window as the lookup sees it: named boxes, a line grid's cells
// and its mode; F5 in a box asks for the box's list with what was typed.
class Caller : public QWidget, public LookupTarget {
public:
    // With "nap" the caller is entering data and picks are written back; one test switches to
    // "xem", where the caller only views.
    QString mode = QStringLiteral("nap");
    QMap<QString, QLineEdit*> boxes;
    QMap<int, QString> cells; // by the cell a pick fills (its column here)
    QMap<QString, QPair<QString, QString>> f5; // box -> list key, find field

    // The box names matter: the lookup addresses the boxes it fills by object name. The boxes are
    // children of the widget and are freed with it.
    explicit Caller(const QString& name)
    {
        setObjectName(name);
        auto* lay = new QVBoxLayout(this);
        for (const char* n : {"TxtmucNSCD", "TxttieumucNSCD", "TxtchitieuNSCD", "TxttenloaiVTTS", "Txttylehaomon",
                              "Txtmatk"}) {
            auto* b = new QLineEdit(this);
            b->setObjectName(QLatin1String(n));
            lay->addWidget(b);
            // Lets the caller see the keys typed in its boxes, which is how F5 reaches eventFilter
            // below.
            b->installEventFilter(this);
            boxes.insert(QLatin1String(n), b);
        }
    }
    QString lookupMode() const override { return mode; }
    // Names without a box here are passed over, so a lookup may offer more fields than this caller
    // has.
    void setLookupText(const QString& c, const QString& t, int) override
    {
        if (boxes.contains(c))
            boxes[c]->setText(t);
    }
    QString lookupText(const QString& c, int) const override { return boxes.contains(c) ? boxes[c]->text() : QString(); }
    // A negative column stands for a cell the grid does not have, and nothing is recorded for it.
    void setLineCell(int col, const QString& t) override
    {
        if (col >= 0)
            cells[col] = t;
    }
    // Each cell kind is its own column number here, so a test can read a written cell back with
    // the same enum value.
    int lineCellColumn(LineCell cell) const override { return int(cell); }
    int lineColumn() const override { return -1; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The list opens when the key is released, so the press has already been handled. The
        // filter is installed on line edits only, which makes the cast below valid.
        if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) {
            auto* box = static_cast<QLineEdit*>(o);
            const auto req = f5.value(box->objectName());
            const QString typed = box->text().trimmed();
            // A typed 31 becomes the pattern 31*, which finds codes starting with it. An empty box
            // gives no condition at all. The call returns after the list has closed.
            MoBangTraCuu(testsupport::sharedRunContext(), req.first, QStringLiteral("bangthamkhao"),
                         typed.isEmpty() ? QString() : FindCondition::like(req.second, typed + u'*'), QString(),
                         QString(), this, box);
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
};

// Gives null when no lookup is open, which the tests also use to see that the window is gone.
frmthamkhao* openLookup()
{
    return qobject_cast<frmthamkhao*>(G().gCuaSoTraCuu);
}

// Runs `inside` while the modal lookup opened by `open` is shown.
void whileOpen(const std::function<void()>& open, const std::function<void(frmthamkhao*)>& inside)
{
    bool ran = false;
    // Queued before the list opens and run by the list's own event loop. The captured locals are
    // still alive then, because open() has not returned.
    QTimer::singleShot(0, [&] {
        frmthamkhao* w = openLookup();
        // A fatal check leaves this lambda only, so the flag stays false and the check after
        // open() fails as well.
        ASSERT_NE(w, nullptr);
        ran = true;
        inside(w);
        // Whatever the test did, never leave a modal loop behind.
        if (openLookup() && openLookup()->isVisible()) {
            // An ordinary close is refused by a lookup, so the mode is first set to the one that
            // lets it close, and a visible notice is put away.
            openLookup()->Txtchedothamkhao = QStringLiteral("dong");
            openLookup()->Txtthongbao->hide();
            openLookup()->close();
        }
    });
    open();
    // Fails when open() came back without running the steps, for example because no list was
    // shown.
    EXPECT_TRUE(ran);
}

// Gives each test fresh tables and fresh snapshots. The sorted budget list has rows 0 to 3 with
// the codes 22/00, 31/01, 31/02 and 37/00, and the tests rely on these positions.
struct Lookup : ::testing::Test {
    QTemporaryDir dir;
    db::Session& s = db::Session::instance();
    void SetUp() override
    {
        resetSharedState();
        s.detachAll();
        ASSERT_TRUE(s.attach(db::schema::Reference, dir.filePath("HT2015.MDB"), true));
        G().gDbThamKhao = db::Database(&s, db::schema::Reference);
        ASSERT_TRUE(testsupport::seed(s, "create table reference.MLNSCD(id integer primary key, muc text, tieumuc text,"
                           " chitieu text, chutat text)"));
        ASSERT_TRUE(testsupport::seed(s, "insert into reference.MLNSCD(muc, tieumuc, chitieu) values ('22','00','Thu KPCĐ'),"
                           "('31','01','Chi lương'),('31','02','Chi phụ cấp'),('37','00','Chi khác')"));
        ASSERT_TRUE(testsupport::seed(s, "create table reference.loaits(id integer primary key, tenloaits text, maloaits text,"
                           " donvitinh text, strtylehaomon text, lachitiet text, chutat text)"));
        // The first kind is a group without a unit; the second carries the CT mark and is a detail
        // kind that may be entered.
        ASSERT_TRUE(testsupport::seed(s, "insert into reference.loaits(tenloaits, maloaits, donvitinh, strtylehaomon, lachitiet)"
                           " values ('Nhà cửa','1',NULL,'',''),('Nhà làm việc','11','cái','12,5','CT')"));
        // The lookup shows the snapshots in the shared state, not the tables, and the sorting
        // chosen here sets the row numbers.
        G().gRsMLNSCD = db::Recordset::snapshot(s, "select * from reference.MLNSCD order by muc, tieumuc");
        G().gRsLoaiTS = db::Recordset::snapshot(s, "select * from reference.loaits order by maloaits");
    }
    void TearDown() override
    {
        resetSharedState();
        s.detachAll();
    }
};

} // namespace

// Follows one whole round: the typed 31 lands on 31/01 in row 1, Down moves to 31/02, and Enter
// fills the three boxes and the line's cells.
TEST_F(Lookup, F5OpensTheListOnTheTypedCodeAndEnterWritesTheChoiceBack)
{
    Caller c("frmnap");
    c.f5["TxtmucNSCD"] = {"BangMLNSCD", "muc"};
    c.show();
    c.boxes["TxtmucNSCD"]->setText("31");
    whileOpen([&] { QTest::keyClick(c.boxes["TxtmucNSCD"], Qt::Key_F5); },
              [&](frmthamkhao* w) {
                  EXPECT_EQ(w->windowTitle(), "Muc luc ngan sach cong doan");
                  QTableView* g = w->luoi("DBGridMLNSCD");
                  ASSERT_TRUE(g && g->isVisible());
                  EXPECT_EQ(w->Data1.text("tieumuc"), "01");
                  EXPECT_EQ(g->currentIndex().row(), 1);
                  // The condition stays in the shared state because F3 searches on with it.
                  EXPECT_EQ(G().gDieuKienTim, "muc like '31*'");
                  QTest::keyClick(g, Qt::Key_Down);
                  QTest::keyClick(g, Qt::Key_Return);
              });
    EXPECT_EQ(c.boxes["TxtmucNSCD"]->text(), "31");
    EXPECT_EQ(c.boxes["TxttieumucNSCD"]->text(), "02");
    EXPECT_EQ(c.boxes["TxtchitieuNSCD"]->text(), QString::fromUtf8("Chi phụ cấp"));
    EXPECT_EQ(c.cells.value(int(LineCell::Item)), "31"); // the line's item and sub-item
    EXPECT_EQ(c.cells.value(int(LineCell::Subitem)), "02");
    EXPECT_EQ(openLookup(), nullptr); // closed and gone
}

TEST_F(Lookup, TheFoundRowIsTheFirstVisibleRow)
{
    // Enough rows that the found one lies below the first screen.
    {
        // One transaction for the sixty inserts, committed before the list is read again.
        db::WriteTransaction tx(s, {db::schema::Reference});
        for (int i = 40; i < 100; ++i)
            ASSERT_TRUE(testsupport::seed(s, "insert into reference.MLNSCD(muc, tieumuc, chitieu) values (?, '00', ?)",
                               {QString::number(i), QStringLiteral("Mục %1").arg(i)}));
        ASSERT_TRUE(tx.commit());
    }
    // The fixture's snapshot was taken before these rows existed.
    G().gRsMLNSCD = db::Recordset::snapshot(s, "select * from reference.MLNSCD order by muc, tieumuc");
    Caller c("frmnap");
    c.f5["TxtmucNSCD"] = {"BangMLNSCD", "muc"};
    c.show();
    c.boxes["TxtmucNSCD"]->setText("71");
    whileOpen([&] { QTest::keyClick(c.boxes["TxtmucNSCD"], Qt::Key_F5); },
              [&](frmthamkhao* w) {
                  QTableView* g = w->luoi("DBGridMLNSCD");
                  ASSERT_TRUE(g && g->isVisible());
                  EXPECT_EQ(w->Data1.text("muc"), "71");
                  const int row = g->currentIndex().row();
                  // Four rows come before code 40, so 71 is row 35. The bound makes sure the list
                  // had to scroll for the check to mean something.
                  ASSERT_GT(row, 20);
                  // Retried for a while, since the view may settle its scrolling only after
                  // further events.
                  QTRY_COMPARE(g->rowAt(0), row);
                  // F3 to the next match keeps it at the top as well.
                  G().gDieuKienTim = QStringLiteral("muc like '8*'");
                  QTest::keyClick(g, Qt::Key_F3);
                  EXPECT_EQ(w->Data1.text("muc"), "80");
                  EXPECT_EQ(g->rowAt(0), g->currentIndex().row());
                  QTest::keyClick(g, Qt::Key_Escape);
              });
}

// Leaving with Esc must not touch the caller's boxes, but the window's place is remembered.
TEST_F(Lookup, EscClosesWithoutWritingAndTheNextLookupOpensWhereItWasLeft)
{
    Caller c("frmnap");
    c.f5["TxtmucNSCD"] = {"BangMLNSCD", "muc"};
    c.boxes["TxtmucNSCD"]->setText("99"); // matches nothing: first row, no find condition
    whileOpen([&] { QTest::keyClick(c.boxes["TxtmucNSCD"], Qt::Key_F5); },
              [&](frmthamkhao* w) {
                  EXPECT_EQ(w->Data1.absolutePosition(), 0);
                  EXPECT_TRUE(G().gDieuKienTim.isEmpty());
                  w->move(30, 40);
                  QTest::keyClick(w->luoi("DBGridMLNSCD"), Qt::Key_Escape);
              });
    // This word in the first result field means that nothing was picked.
    EXPECT_EQ(G().gKetQuaTraCuu, "frmthamkhaodat");
    EXPECT_TRUE(G().gKetQuaTraCuu2.isEmpty());
    EXPECT_EQ(c.boxes["TxtmucNSCD"]->text(), "99");
    EXPECT_TRUE(c.boxes["TxttieumucNSCD"]->text().isEmpty());
    // The top edge is stored first and the left edge second, each multiplied by 15. The move to
    // 30, 40 thus gives 600 and 450.
    EXPECT_EQ(G().gViTriCuaSoThamKhao[0], 40 * 15);
    EXPECT_EQ(G().gViTriCuaSoThamKhao[1], 30 * 15);
}

// The typed text begins with a star, so the pattern becomes *chi* and matches inside the name.
// Rows 1 to 3 match and row 0 does not, which gives F3 two further steps.
TEST_F(Lookup, F3FindsTheNextMatchAndStaysOnTheLastOne)
{
    Caller c("frmnap");
    c.f5["TxtmucNSCD"] = {"BangMLNSCD", "chitieu"};
    c.boxes["TxtmucNSCD"]->setText("*chi");
    whileOpen([&] { QTest::keyClick(c.boxes["TxtmucNSCD"], Qt::Key_F5); },
              [&](frmthamkhao* w) {
                  QTableView* g = w->luoi("DBGridMLNSCD");
                  EXPECT_EQ(w->Data1.text("muc") + w->Data1.text("tieumuc"), "3101");
                  QTest::keyClick(g, Qt::Key_F3);
                  EXPECT_EQ(w->Data1.text("muc") + w->Data1.text("tieumuc"), "3102");
                  QTest::keyClick(g, Qt::Key_F3);
                  EXPECT_EQ(w->Data1.text("muc") + w->Data1.text("tieumuc"), "3700");
                  QTest::keyClick(g, Qt::Key_F3); // no further match: stays
                  EXPECT_EQ(w->Data1.text("muc") + w->Data1.text("tieumuc"), "3700");
                  EXPECT_EQ(g->currentIndex().row(), 3);
                  QTest::keyClick(g, Qt::Key_F4); // F4 in a lookup does nothing
                  EXPECT_TRUE(w->isVisible());
                  QTest::keyClick(g, Qt::Key_Escape);
              });
    // Closing after several finds without Enter still counts as no pick.
    EXPECT_EQ(G().gKetQuaTraCuu, "frmthamkhaodat");
}

// A group kind cannot be entered on a line, so Enter on it shows a notice and keeps the list open.
// The same row is accepted when the caller only views.
TEST_F(Lookup, GroupAssetKindsAreRefusedWhileTheCallerEnters)
{
    Caller c("frmnap");
    c.f5["TxttenloaiVTTS"] = {"BangloaiTS", "maloaits"};
    // The pattern 1* matches both kinds, and the group comes first in the sorting.
    c.boxes["TxttenloaiVTTS"]->setText("1");
    whileOpen([&] { QTest::keyClick(c.boxes["TxttenloaiVTTS"], Qt::Key_F5); },
              [&](frmthamkhao* w) {
                  QTableView* g = w->luoi("DBGridloaits");
                  EXPECT_EQ(w->Data1.text("maloaits"), "1");
                  QTest::keyClick(g, Qt::Key_Return);
                  EXPECT_TRUE(w->Txtthongbao->isVisible());
                  EXPECT_TRUE(w->Txtthongbao->toPlainText().contains(QString::fromUtf8("Phải chọn mã chi tiết tài sản !")));
                  // The refused row must not have reached the result field.
                  EXPECT_EQ(G().gKetQuaTraCuu, "frmthamkhaodat");
                  QTest::keyClick(g, Qt::Key_Escape); // hides the notice only
                  EXPECT_FALSE(w->Txtthongbao->isVisible());
                  EXPECT_TRUE(w->isVisible());
                  QTest::keyClick(g, Qt::Key_Down);
                  QTest::keyClick(g, Qt::Key_Return); // a leaf is taken
              });
    EXPECT_EQ(c.boxes["TxttenloaiVTTS"]->text(), QString::fromUtf8("Nhà làm việc"));
    EXPECT_EQ(c.cells.value(int(LineCell::KindCode)), "11");
    EXPECT_EQ(c.cells.value(int(LineCell::Unit)), QString::fromUtf8("cái"));
    // A picked kind also fills the quantity with 1.
    EXPECT_EQ(c.cells.value(int(LineCell::Quantity)), "1");
    // The stored rate "12,5" arrives in the box multiplied by 1000.
    EXPECT_EQ(c.boxes["Txttylehaomon"]->text(), "12500");

    // The same group row while the caller only views: taken, nothing written.
    Caller v("frmnap");
    // In this mode the pick is left in the shared result fields, and neither boxes nor cells are
    // filled.
    v.mode = "xem";
    v.f5["TxttenloaiVTTS"] = {"BangloaiTS", "maloaits"};
    v.boxes["TxttenloaiVTTS"]->setText("1");
    whileOpen([&] { QTest::keyClick(v.boxes["TxttenloaiVTTS"], Qt::Key_F5); },
              [&](frmthamkhao* w) {
                  QTest::keyClick(w->luoi("DBGridloaits"), Qt::Key_Return);
              });
    EXPECT_EQ(G().gKetQuaTraCuu, QString::fromUtf8("Nhà cửa"));
    EXPECT_EQ(G().gKetQuaTraCuu2, "1");
    EXPECT_TRUE(G().gTuNgay.isEmpty()); // an empty unit leaves its column empty
    EXPECT_EQ(v.boxes["TxttenloaiVTTS"]->text(), "1");
    EXPECT_TRUE(v.cells.isEmpty());
}

// The window's own close request is ignored, so that a lookup ends by Enter or Esc and its caller
// gets a definite answer.
TEST_F(Lookup, CloseBoxDoesNotCloseALookup)
{
    Caller c("frmnap");
    c.f5["TxtmucNSCD"] = {"BangMLNSCD", "muc"};
    // Nothing was typed, so the list opens without a condition on its first row, 22/00.
    whileOpen([&] { QTest::keyClick(c.boxes["TxtmucNSCD"], Qt::Key_F5); },
              [&](frmthamkhao* w) {
                  w->close();
                  EXPECT_TRUE(w->isVisible());
                  QTest::keyClick(w->luoi("DBGridMLNSCD"), Qt::Key_Return); // a plain list: pick and close
              });
    EXPECT_EQ(c.boxes["TxtmucNSCD"]->text(), "22");
}

// One long session, because each step builds on the expression and the stored results that the
// steps before it left.
TEST(Calculator, EvaluatesStoresAndKeepsItsResults)
{
    resetSharedState();
    // An empty amount opens the calculator without adding to the expression.
    MoMayTinh(QString());
    frmthamkhao* w = calculator();
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(G().gMayTinhDangMo);
    EXPECT_EQ(w->windowTitle(), "Bang tinh");
    // Evaluated as 8 / (2*2) = 2 and not as (8/2)*2 = 8.
    QTest::keyClicks(w->Txttinhtoan, "8/2*2");
    QTest::keyClick(w->Txttinhtoan, Qt::Key_Return);
    EXPECT_EQ(w->Txtketqua->text(), "2"); // every product before any quotient
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "8/2*2");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2");
    // OK stores the expression with its result under the next number and clears the result box,
    // but keeps the expression.
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_EQ(w->List1->item(0)->text(), "M1: 8/2*2 = 2");
    EXPECT_TRUE(w->Txtketqua->text().isEmpty());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton); // an empty result: no " = "
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_EQ(w->List1->item(1)->text(), "M2: 8/2*2");
    // The newest entry is the checked one, and the delete button below works on it.
    EXPECT_EQ(w->List1->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(w->List1->item(1)->checkState(), Qt::Unchecked);
    QTest::mouseClick(w->cmdxoa, Qt::LeftButton); // deletes M3
    EXPECT_TRUE(w->Txtluuketqua->toPlainText().isEmpty());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    // M3 was deleted and its place in the list is taken again, but the numbering goes on.
    EXPECT_TRUE(w->List1->item(2)->text().startsWith("M4: ")); // numbers are not reused
    // Esc hides it; the expression and the results stay for the next showing.
    QTest::keyClick(w->Txttinhtoan, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(G().gMayTinhDangMo);
    w->close(); // its close box never closes it for good
    // An amount handed to the hidden calculator shows it again and is appended with " + ".
    MoMayTinh("5");
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "8/2*2 + 5");
    // M1, M2 and M4 are left.
    EXPECT_EQ(w->List1->count(), 3);
    MoMayTinh("0"); // a zero amount does not open it nor change it
    MoMayTinh("-3");
    // The minus of a negative amount serves as the operator, so no " + " goes before it.
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "8/2*2 + 5-3");
    QTest::keyClick(w->Txttinhtoan, Qt::Key_F4);
    EXPECT_TRUE(w->Txttinhtoan->toPlainText().isEmpty());
    QTest::keyClicks(w->Txttinhtoan, "1*/2");
    QTest::keyClick(w->Txttinhtoan, Qt::Key_Return);
    // An expression that cannot be evaluated shows this letter instead of a number.
    EXPECT_EQ(w->Txtketqua->text(), "S");
    // Closing merely hides the window, so the test deletes it to give the next one a new
    // calculator.
    delete w;
}

// What the buttons and F9 insert has to go in as plain text, also when it looks like key names or
// operators.
TEST(Calculator, OperatorButtonsAndF9PasteAsText)
{
    resetSharedState();
    MoMayTinh(QString());
    frmthamkhao* w = calculator();
    w->Txttinhtoan->setPlainText("12");
    QTextCursor c = w->Txttinhtoan->textCursor();
    c.setPosition(0);
    // textCursor() returns a copy, so a changed position has no effect until it is set back.
    w->Txttinhtoan->setTextCursor(c);
    QTest::mouseClick(w->Cmdcong, Qt::LeftButton); // the caret at the start: nothing typed
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "12");
    // Selects the "2", which the button then replaces by " * ".
    c.setPosition(1);
    c.setPosition(2, QTextCursor::KeepAnchor);
    w->Txttinhtoan->setTextCursor(c);
    QTest::mouseClick(w->cmdnhan, Qt::LeftButton); // replaces the selection
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "1 * ");
    // The clipboard's text goes in as it stands, key names and all.
    QGuiApplication::clipboard()->setText("{F4}+%7~");
    QTest::keyClick(w->Txttinhtoan, Qt::Key_F9);
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "1 * {F4}+%7~");
    // Pasting sets the shared decimal flag, which turns off the grouping of thousands for later
    // typing.
    EXPECT_TRUE(G().gDangGoThapPhan);
    // F8 on a box copies a non-zero number into the open calculator.
    QLineEdit amount;
    amount.setText("1.250");
    SaoChepSoChon(&amount);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1.250");
    EXPECT_TRUE(w->Txttinhtoan->toPlainText().endsWith(" + 1.250"));
    amount.setText("0,5"); // reads as 0: copied only
    SaoChepSoChon(&amount);
    EXPECT_FALSE(w->Txttinhtoan->toPlainText().endsWith("0,5"));
    delete w;
}

// After each key the number at the caret is grouped again with points, and the caret has to keep
// its place among them.
TEST(Calculator, TypingGroupsThousandsUntilADecimalMark)
{
    resetSharedState();
    MoMayTinh(QString());
    frmthamkhao* w = calculator();
    w->Txttinhtoan->clear();
    w->Txttinhtoan->setFocus();
    QTest::keyClicks(w->Txttinhtoan, "1234567");
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "1.234.567");
    // Seven digits and two points put the caret at 9, the end of the text.
    EXPECT_EQ(w->Txttinhtoan->textCursor().position(), 9);
    // Only the number at the caret is regrouped.
    QTest::keyClicks(w->Txttinhtoan, " + 98765");
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "1.234.567 + 98.765");
    // Backspace that leaves the caret after a point steps over it.
    QTest::keyClick(w->Txttinhtoan, Qt::Key_Backspace);
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "1.234.567 + 9.876");
    QTest::keyClick(w->Txttinhtoan, Qt::Key_Return);
    // The points are left out when calculating: 1234567 + 9876 = 1244443.
    EXPECT_EQ(w->Txtketqua->text(), "1.244.443");
    // A decimal comma stops the grouping, also of what follows.
    QTest::keyClick(w->Txttinhtoan, Qt::Key_F4);
    QTest::keyClicks(w->Txttinhtoan, "12,5 + 4567");
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "12,5 + 4567");
    EXPECT_TRUE(G().gDangGoThapPhan);
    // ...until a number box of another window clears the shared flag.
    G().gDangGoThapPhan = false;
    QTest::keyClick(w->Txttinhtoan, Qt::Key_8);
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "12,5 + 45.678");
    // F9 pastes as typing and stops the grouping too.
    QTest::keyClick(w->Txttinhtoan, Qt::Key_F4);
    QGuiApplication::clipboard()->setText("1000");
    QTest::keyClick(w->Txttinhtoan, Qt::Key_F9);
    QTest::keyClick(w->Txttinhtoan, Qt::Key_0);
    EXPECT_EQ(w->Txttinhtoan->toPlainText(), "10000");
    delete w;
}

// The mouse does here what Enter and typing do elsewhere: evaluate, and carry a stored result into
// a new expression.
TEST(Calculator, DoubleClicksEvaluateAndTakeAStoredValue)
{
    resetSharedState();
    MoMayTinh(QString());
    frmthamkhao* w = calculator();
    w->Txttinhtoan->clear();
    QTest::keyClicks(w->Txttinhtoan, "2 + 3");
    // A double click on the result box evaluates.
    QTest::mouseDClick(w->Txtketqua, Qt::LeftButton);
    EXPECT_EQ(w->Txtketqua->text(), "5");
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(w->Txtluuketqua->toPlainText(), "M1: 2 + 3 = 5");
    // A double click on a word of the stored result hands it to the
    // expression after " + ".
    QTest::keyClick(w->Txttinhtoan, Qt::Key_F4);
    QTest::keyClicks(w->Txttinhtoan, "7");
    QTextCursor c = w->Txtluuketqua->textCursor();
    // The stored text has 13 characters, so position 12 is just before the final 5.
    c.setPosition(w->Txtluuketqua->toPlainText().size() - 1);
    const QRect at = w->Txtluuketqua->cursorRect(c);
    // Mouse events for the text go to the viewport. The caret's rectangle is at the left edge of
    // the digit, so two pixels to the right lies on it.
    QTest::mouseDClick(w->Txtluuketqua->viewport(), Qt::LeftButton, {}, at.center() + QPoint(2, 0));
    // Retried for a while, since the value may be handed over after the click itself has been
    // handled.
    QTRY_COMPARE(w->Txttinhtoan->toPlainText(), QStringLiteral("7 + 5"));
    delete w;
}

// Runs the same code check through LineEditBox, the wrapper that lets it work on real line edits.
TEST_F(Lookup, BudgetCodeCheckOnLineEdits)
{
    QLineEdit item, sub, ind;
    // The check goes by the box name to choose the default sub-item, so the item box needs its
    // real name even without a window.
    item.setObjectName("TxtmucNSCD");
    item.setText("31");
    sub.setText("2");
    LineEditBox a(&item), b(&sub), c(&ind);
    EXPECT_FALSE(KiemTraMucLuc(a, b, c, G().gRsMLNSCD));
    EXPECT_EQ(ind.text(), ""); // "2" is not the stored sub-item "02": nothing found
    sub.setText("02");
    EXPECT_TRUE(KiemTraMucLuc(a, b, c, G().gRsMLNSCD));
    EXPECT_EQ(ind.text(), QString::fromUtf8("Chi phụ cấp"));
}

// A list of long names opens wide enough for them (no name cut, no sideways
// scrolling) and beside the box being looked up, not over it.
TEST_F(Lookup, OpensSizedToItsColumnsAndBesideTheBox)
{
    // The new row must be in the table before the snapshot is taken again, so that its long name
    // counts when the columns are sized.
    ASSERT_TRUE(testsupport::seed(s, "insert into reference.MLNSCD(muc, tieumuc, chitieu) values ('38','00',"
                       " 'Chi hỗ trợ đoàn viên và người lao động gặp khó khăn do thiên tai, dịch bệnh, tai nạn lao động')"));
    G().gRsMLNSCD = db::Recordset::snapshot(s, "select * from reference.MLNSCD order by muc, tieumuc");
    Caller c("frmnap");
    c.f5["TxtmucNSCD"] = {"BangMLNSCD", "muc"};
    c.setGeometry(40, 60, 300, 220);
    c.show();
    // The box needs a real place on the screen before its global position can be compared with the
    // list's.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    QLineEdit* box = c.boxes["TxtmucNSCD"];
    box->setText("38");
    // With nothing to avoid, the list would open at the corner where it was last left; the box
    // looked up has to win over that.
    G().gViTriCuaSoThamKhao = {0, 0}; // where the list was last left: over the box
    whileOpen([&] { QTest::keyClick(box, Qt::Key_F5); },
              [&](frmthamkhao* w) {
                  QTableView* g = w->luoi("DBGridMLNSCD");
                  ASSERT_TRUE(g && g->isVisible());
                  // Every text of every column whole.
                  for (int col = 0; col < g->model()->columnCount(); ++col) {
                      if (g->isColumnHidden(col))
                          continue;
                      for (int row = 0; row < g->model()->rowCount(); ++row) {
                          const QString t = g->model()->index(row, col).data().toString();
                          // Compares the drawn width of each text with its column, so a name that
                          // would be cut is reported by its own text.
                          EXPECT_LE(g->fontMetrics().horizontalAdvance(t), g->columnWidth(col)) << t.toStdString();
                      }
                  }
                  EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
                  // Both rectangles must be in screen coordinates; the list's includes its window
                  // frame.
                  const QRect b(box->mapToGlobal(QPoint(0, 0)), box->size());
                  EXPECT_FALSE(w->frameGeometry().intersects(b))
                      << w->frameGeometry().x() << "," << w->frameGeometry().y() << " box " << b.x() << "," << b.y();
                  testsupport::saveShot(w, QStringLiteral("lookup"));
                  QTest::keyClick(g, Qt::Key_Escape);
              });
}

// The lookup answers its pick to the window that asked, and writes it back
// from that answer: what the shared fields hold once the list has closed
// (here: anything else) changes neither.
TEST_F(Lookup, ThePickIsTheAnswerWhateverTheSharedFieldsHoldAfterIt)
{
    // The cases cover a pick from two different lists and a list left with Esc, where no answer
    // and no write-back are expected.
    const struct {
        const char* key;
        const char* findField;
        const char* typed;
        Qt::Key press;
        bool picked;
        QStringList values; // first to fourth
        QMap<QString, QString> boxes; // what the write-back put in the caller's boxes
    } cases[] = {
        {"BangMLNSCD", "muc", "31", Qt::Key_Return, true, {"31", "01", "Chi lương", ""},
         {{"TxtmucNSCD", "31"}, {"TxttieumucNSCD", "01"}, {"TxtchitieuNSCD", "Chi lương"}}},
        {"BangloaiTS", "maloaits", "11", Qt::Key_Return, true, {"Nhà làm việc", "11", "cái", "12,5"},
         {{"TxttenloaiVTTS", "Nhà làm việc"}, {"Txttylehaomon", "12500"}}},
        {"BangMLNSCD", "muc", "31", Qt::Key_Escape, false, {}, {}},
    };
    for (const auto& c : cases) {
        const QString label = QString::fromUtf8(c.key) + u' ' + QString::fromUtf8(c.typed);
        Caller caller("frmnap");
        // The first box the chosen list fills. It stays empty here because the condition is passed
        // directly and not typed.
        QLineEdit* box = caller.boxes[c.key == QByteArray("BangloaiTS") ? "TxttenloaiVTTS" : "TxtmucNSCD"];
        std::optional<Pick> answer;
        whileOpen(
            [&] {
                // Called directly rather than through F5, because the key handler in Caller drops
                // the returned pick.
                answer = MoBangTraCuu(testsupport::sharedRunContext(), QLatin1String(c.key), QStringLiteral("bangthamkhao"),
                                      FindCondition::like(QLatin1String(c.findField), QLatin1String(c.typed) + u'*'),
                                      QString(), QString(), &caller, box);
            },
            [&](frmthamkhao* w) {
                // The list differs from case to case, so the grid is found through the one the
                // window shows.
                QTest::keyClick(w->luoi(w->shownGrid()), c.press);
                EXPECT_FALSE(w->isVisible()) << label.toStdString();
                SharedState& g = G();
                // At this point the list is closed but the call that opened it has not returned.
                // If the answer or the write-back were read from these fields afterwards, this
                // text would turn up in the checks below.
                g.gKetQuaTraCuu = g.gKetQuaTraCuu2 = g.gTuNgay = g.gDenNgay = QStringLiteral("left by another window");
            });
        ASSERT_EQ(answer.has_value(), c.picked) << label.toStdString();
        if (answer) {
            // The answer carries the rate as stored, "12,5", while the caller's box receives the
            // converted 12500.
            EXPECT_EQ((QStringList{answer->first, answer->second, answer->third, answer->fourth}),
                      QStringList(c.values)) << label.toStdString();
        }
        for (auto b = c.boxes.cbegin(); b != c.boxes.cend(); ++b)
            EXPECT_EQ(caller.boxes[b.key()]->text(), b.value()) << label.toStdString() << ' ' << b.key().toStdString();
        if (!c.picked) {
            // After Esc the box keeps its empty text, so nothing from the shared fields was
            // written into it.
            EXPECT_EQ(box->text(), QString()) << label.toStdString();
        }
    }
}
