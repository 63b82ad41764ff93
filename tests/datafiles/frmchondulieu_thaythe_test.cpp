// The replacement panel of the data-file window driven by keys.
#include "datafiles/datafiles_ui.h"
#include "datafiles/frmchondulieu.h"
#include "datafiles_fixture.h"
#include "mainwindow/frmmain.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "core/shell.h"
#include "support/keys_ui.h"
#include "support/mainwindow_ui.h"
#include "support/sharedfiles.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <sqlite3.h>

using namespace dftest;

namespace {

// Drives the replacement window through key presses and checks what it shows, says and writes.
// SetUp seeds a finance and a reference file, opens the main window on them and reaches the panel
// through its menu button. A test then picks a list, which binds the old-value and new-value
// boxes, fills both values and presses the replace button. Results are read from the boxes, from
// the messages collected in rec and from the shared session. The seed rows must be written before
// the main window opens the folder.
class ReplacePanel : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // "Phòng Khác" stands only in a voucher line, not in the catalogue, so the two boxes bind
        // to visibly different lists. Account 1111 occurs on the debit side of one line and the
        // credit side of the other, and is also the beginning of 11111.
        run(c.financePath, {QStringLiteral("INSERT INTO x.chitietct (idct, tenphongbanno, matkno, matkco) VALUES "
                                           "(1, 'Phòng Hành chính', '6612', '1111'), (2, 'Phòng Khác', '1111', '11111')")});
        run(c.referencePath, {QStringLiteral("INSERT INTO x.phongban (tenphongban, maphongban, chutat) VALUES "
                                             "('Phòng Hành chính', 'HC', 'hc'), ('Phòng Tổ chức', 'TC', 'tc')"),
                             QStringLiteral("INSERT INTO x.taikhoan (Mataikhoan) VALUES ('1121')")});
        SharedState& g = G();
        g.gQuyenHan = QStringLiteral("QKs");
        main = testsupport::openMainWindowOnFolder(pf.data(), folder, false);
        // A fatal assertion inside a helper returns only from that helper, so its failure is
        // checked here before the window is used.
        ASSERT_FALSE(HasFailure());
        // The query reads the reference schema through the shared session, so it comes after the
        // main window has opened the folder.
        g.gRsPhongBan = db::Recordset::snapshot(db::Session::instance(), QStringLiteral("SELECT * FROM reference.phongban"));
        datafiles::registerOpeners();
        // Stands in for the administrator's login: it grants the right at once, so that no dialog
        // waits for input.
        shell::windows().adminLogin = [] {
            G().gQuyenQuanTri = QStringLiteral("Q");
            return true;
        };
        main->tbMenu_ButtonClick(QStringLiteral("mnuthayndungtkhao"));
        w = frmchondulieu::instance();
        ASSERT_TRUE(w);
        QCoreApplication::processEvents(); // what the opening posted has run
    }
    void TearDown() override
    {
        testsupport::closeMainWindow(main);
        Fixture::TearDown();
    }
    // A failed assertion leaves only this method; the calling test goes on.
    void chooseList(const char* text)
    {
        w->Combotenbangthamkhao->setFocus();
        const int at = w->Combotenbangthamkhao->findText(QString::fromUtf8(text));
        ASSERT_GE(at, 0);
        // Keys move the choice one item at a time.
        QTest::keyClick(w->Combotenbangthamkhao, Qt::Key_Home);
        // Home selects item 0, so the item at index 3 takes three Down presses.
        for (int i = 0; i < at; ++i)
            QTest::keyClick(w->Combotenbangthamkhao, Qt::Key_Down);
        ASSERT_EQ(w->Combotenbangthamkhao->currentIndex(), at);
    }
    QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Focus moves to the button before Space is sent, as it would for a user working by keyboard.
    static void press(QPushButton* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    frmmain* main = nullptr;
    frmchondulieu* w = nullptr;
};

TEST_F(ReplacePanel, OpensWithTheWarningAndTheElevenLists)
{
    EXPECT_EQ(w->lbltieude->text(), QStringLiteral("Thay thế nội dung tham khảo đã dùng"));
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_TRUE(w->Lblthaythe->text().startsWith(QStringLiteral("Chú ý : Không thực hiện chức năng này nếu chưa đọc kỹ")));
    EXPECT_EQ(w->Combotenbangthamkhao->count(), 11);
    EXPECT_EQ(w->Combotenbangthamkhao->itemText(6), QStringLiteral("Danh sách loại tiền"));
    EXPECT_TRUE(w->Combotenbangthamkhao->currentText().isEmpty());
    // The old-value box before a list is chosen.
    QTest::mouseClick(w->DBCombo1, Qt::LeftButton);
    EXPECT_EQ(rec.last(), QStringLiteral("Phải chọn tên bảng tham khảo định dùng trước!"));
    // The refusal also sends the user back to the box that has to be filled first.
    EXPECT_EQ(w->focusWidget(), w->Combotenbangthamkhao);
    press(w->cmdthaythe);
    EXPECT_EQ(rec.last(), QStringLiteral("Phải nhập nội dung mới sẽ dùng để thay nội dung cũ!"));
    press(w->cmdketthuc);
    // Closing must leave no instance behind and must free the menu again through the two shared
    // flags below.
    EXPECT_FALSE(frmchondulieu::instance());
    EXPECT_FALSE(G().gDangMoTraCuu);
    EXPECT_TRUE(G().gChoPhepMenu);
}

TEST_F(ReplacePanel, ChoosingAListBindsItsValuesAndTheReplacementRuns)
{
    chooseList("Danh sách đơn vị, phòng ban");
    // The old values come from the voucher lines, the new ones from the catalogue; "Phòng Tổ chức"
    // is in the catalogue but not yet used.
    EXPECT_EQ(items(w->DBCombo1), (QStringList{"Phòng Hành chính", "Phòng Khác"}));
    EXPECT_EQ(items(w->DBCombo2), (QStringList{"Phòng Hành chính", "Phòng Tổ chức"}));
    // Focus in an editable combo box may be reported on the box or on its inner line edit, so both
    // are accepted.
    EXPECT_TRUE(w->focusWidget() == w->DBCombo1 || w->focusWidget() == w->DBCombo1->lineEdit());
    testsupport::typeKeys(w->DBCombo1->lineEdit(), QStringLiteral("Phòng Hành chính"));
    // Old value given, new value missing.
    press(w->cmdthaythe);
    EXPECT_EQ(rec.last(), QStringLiteral("Phải nhập nội dung mới sẽ dùng để thay nội dung cũ!"));
    // An abbreviation and Enter give the unit's name; F4 empties the box.
    w->Txtthaythe->setFocus();
    testsupport::typeKeys(w->Txtthaythe, QStringLiteral("xyz"));
    QTest::keyClick(w->Txtthaythe, Qt::Key_F4);
    EXPECT_TRUE(w->Txtthaythe->text().isEmpty());
    testsupport::typeKeys(w->Txtthaythe, QStringLiteral("tc"));
    QTest::keyClick(w->Txtthaythe, Qt::Key_Return);
    // "tc" is the chutat value seeded for this unit, which is how Enter finds the name.
    EXPECT_EQ(w->Txtthaythe->text().trimmed(), QStringLiteral("Phòng Tổ chức"));
    // Emptied so that the next comparison proves exactly one message was given.
    rec.texts.clear();
    press(w->cmdthaythe);
    EXPECT_EQ(rec.texts, QStringList{"Đã thay xong!"});
    EXPECT_TRUE(w->DBCombo1->currentText().isEmpty());
    EXPECT_TRUE(w->Txtthaythe->text().isEmpty());
    // The lists are bound again: the old name is no longer used.
    EXPECT_EQ(items(w->DBCombo1), (QStringList{"Phòng Khác", "Phòng Tổ chức"}));
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT tenphongbanno FROM finance.chitietct WHERE idct = 1")).toString(),
              QStringLiteral("Phòng Tổ chức"));
}

TEST_F(ReplacePanel, PickingACatalogueValueFillsTheNewValue)
{
    chooseList("Danh mục tài khoản");
    // The debit and credit accounts of both lines are merged: 6612, 1111, 1111 and 11111 give
    // three distinct values, sorted as text.
    EXPECT_EQ(items(w->DBCombo1), (QStringList{"1111", "11111", "6612"}));
    w->DBCombo2->setFocus();
    const int at = w->DBCombo2->findText(QStringLiteral("1121"));
    ASSERT_GE(at, 0);
    w->DBCombo2->setCurrentIndex(at);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand.
    emit w->DBCombo2->activated(at);
    EXPECT_EQ(w->Txtthaythe->text(), QStringLiteral("1121"));
    w->DBCombo1->setFocus();
    testsupport::typeKeys(w->DBCombo1->lineEdit(), QStringLiteral("1111"));
    press(w->cmdthaythe);
    EXPECT_EQ(rec.last(), QStringLiteral("Đã thay xong!"));
    // Only whole values are replaced: both uses of 1111 became 1121, while 11111 did not change.
    EXPECT_EQ(items(w->DBCombo1), (QStringList{"11111", "1121", "6612"}));
    // Choosing a list again empties both values.
    w->Txtthaythe->setText(QStringLiteral("x"));
    chooseList("Danh mục tài khoản");
    // The successful replacement had already emptied this box, so the "x" put in above is what
    // gives this check something to see.
    EXPECT_TRUE(w->Txtthaythe->text().isEmpty());
}

// Another machine holds a write on the finance file: "&Thay" waits once, as
// the voucher save does, and says the files are busy; the chosen values stay
// in their boxes and nothing is replaced. Once the other machine is done the
// same values are replaced.
TEST_F(ReplacePanel, BusyFileGivesTheBusyMessageOnceAndKeepsTheValues)
{
    constexpr int kWaitMs = 400;
    db::Session& s = db::Session::instance();
    testsupport::ShortWriteWait wait(s, kWaitMs);
    // A reference, because the counter is read after the press and a copy would still hold its
    // starting value.
    const int& waits = wait.waits;
    chooseList("Danh sách đơn vị, phòng ban");
    testsupport::typeKeys(w->DBCombo1->lineEdit(), QStringLiteral("Phòng Hành chính"));
    w->Txtthaythe->setFocus();
    testsupport::typeKeys(w->Txtthaythe, QStringLiteral("Phòng Tổ chức"));
    testsupport::OtherMachineWrite other;
    // The write is held only after the list is bound and the values are typed, so the replacement
    // is what meets it.
    ASSERT_TRUE(other.hold(s.pathOf(db::schema::Finance)));
    // SQLite does not lower this counter on rollback, so an equal value later shows that no row
    // was changed even for a moment.
    const int changes = sqlite3_total_changes(s.handle());
    rec.texts.clear();
    press(w->cmdthaythe);
    EXPECT_EQ(rec.texts, QStringList{datafiles::busySaveMessage()});
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(sqlite3_total_changes(s.handle()), changes);
    // A transaction left open after the refusal would get in the way of the second attempt.
    EXPECT_FALSE(s.inTransaction());
    EXPECT_EQ(w->DBCombo1->currentText(), QStringLiteral("Phòng Hành chính"));
    EXPECT_EQ(w->Txtthaythe->text(), QStringLiteral("Phòng Tổ chức"));

    other.release();
    rec.texts.clear();
    // Nothing is typed again: the second press works from the values the boxes kept.
    press(w->cmdthaythe);
    EXPECT_EQ(rec.texts, QStringList{"Đã thay xong!"});
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT tenphongbanno FROM finance.chitietct WHERE idct = 1")).toString(),
              QStringLiteral("Phòng Tổ chức"));
}

} // namespace
