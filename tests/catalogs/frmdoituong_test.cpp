/*
 * Drives the counterparty window in its three uses: the editor, the list of names already used in
 * voucher lines, and the hidden list that a form opens with F5 to pick a name. The fixture seeds
 * one unit and two counterparties, opens the editor with moEditor, and records the message texts
 * and prepared answers in rec. Windows and forms meet in the shared state reached through G(),
 * which holds the open lists, their query texts and the picked result. Most tests act on the
 * controls, then compare the messages, the window's mode and the stored rows.
 */
#include "support/printedtable.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "catalogs/frmdoituong.h"
#include "support/modal_ui.h"
#include "catalogwindow_fixture.h"
#include "mainwindow/frmmain.h"
#include "lookup/lookuptarget.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dataview.h"
#include "platform/report/reportrunner.h"
#include "startup/datafiles.h"
#include "startup/referencelists.h"
#include "support/sharedfiles.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include "support/seed.h"
#include "support/alteredfile.h"
#include "support/statementfault.h"

using namespace catalogstest;

namespace {

class CounterpartyWindow : public WindowFixture<frmdoituong, &SharedState::gSqlDsDoiTuong> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The unit's code "MX" and abbreviation "PX" differ on purpose, so a test that types "PX"
        // can only succeed through the abbreviation.
        pbX = phongBan(QStringLiteral("Phòng X"), QStringLiteral("MX"), QStringLiteral("PX"));
        a = doiTuong(QStringLiteral("Công ty A"), QStringLiteral("Phòng X"), QStringLiteral("Khách hàng"), QStringLiteral("CTA"));
        // The last argument marks this row as built in, which is what keeps its delete button
        // disabled.
        k = doiTuong(QStringLiteral("Kho chính"), {}, QStringLiteral("Kho"), {}, QStringLiteral("k"));
        dangKyDanhMuc();
    }
    // Makes the named row current. A failed ASSERT leaves only this helper, not the calling test,
    // so the test runs on after the failure is recorded.
    void chonDong(const QString& ten)
    {
        ASSERT_TRUE(w->Data1->findFirst(QStringLiteral("tendoituong"), ten));
    }
    qint64 pbX = 0, a = 0, k = 0;
};

TEST_F(CounterpartyWindow, AddTakesTheUnitFromItsAbbreviationAndWritesTheRow)
{
    moEditor();
    // The current row matters here, because adding takes its prefill from it.
    chonDong(QStringLiteral("Công ty A"));
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->mode(), QStringLiteral("nap"));
    // The add button turns into the cancel button while a row is being added, so a second click on
    // it drops the row.
    EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("&Huỷ nạp"));
    EXPECT_FALSE(w->cmdclose->isEnabled());
    // The unit and kind of the current row are the prefill.
    EXPECT_EQ(w->Mloaidoituong->text(), QStringLiteral("Khách hàng"));
    go(w->Mphongban, QStringLiteral("PX"));
    QTest::keyClick(w->Mphongban, Qt::Key_Return); // leaves the box: the abbreviation expands
    EXPECT_EQ(w->Mphongban->text(), QStringLiteral("Phòng X"));
    // The apostrophes are dropped on saving, which is why the row is read back as "Công ty Mới".
    go(w->Mtendoituong, QStringLiteral("Công ty 'Mới'"));
    go(w->Mchutat, QStringLiteral("ctm"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w->mode().isEmpty()) << qPrintable(rec.texts.join(u'|'));
    // The stored unit id has to be that of the expanded unit name, although only the abbreviation
    // was typed.
    EXPECT_EQ(text("SELECT tenphongban || '|' || idphongban || '|' || loaidoituong || '|' || chutat FROM reference.doituong"
                   " WHERE tendoituong = 'Công ty Mới'"),
              QStringLiteral("Phòng X|%1|Khách hàng|ctm").arg(pbX));
    EXPECT_EQ(w->Data1->text(QStringLiteral("tendoituong")), QStringLiteral("Công ty Mới"));
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem danh sách đối tượng quản lý"));
}

TEST_F(CounterpartyWindow, SaveRefusals)
{
    // The first case lacks the kind and the second has a name of blanks only, which counts as
    // empty. The third differs from the stored "CTA" in letter case alone.
    struct Case {
        const char* ten;
        const char* loai;
        const char* chutat;
        const char* message; // start of the message
    } cases[] = {
        {"Công ty B", "", "", "Phải điền nội dung ở các ô tên đối tượng"},
        {"  ", "Khách hàng", "", "Phải điền nội dung ở các ô tên đối tượng"},
        {"Công ty B", "Khách hàng", "cta", "Chữ tắt 'cta'  đã dùng cho đối tượng  'Công ty A' ."},
    };
    moEditor();
    // The clash is found also when the list shown holds no rows.
    w->Txtchontendoituong->setText(QStringLiteral("không có"));
    // Ticking the box applies the filter, so the text has to be in place before it.
    w->Checktendoituong->setChecked(true);
    ASSERT_EQ(w->Data1->recordCount(), 0);
    for (const Case& c : cases) {
        rec.texts.clear();
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        go(w->Mloaidoituong, QString::fromUtf8(c.loai));
        go(w->Mtendoituong, QString::fromUtf8(c.ten));
        w->Mchutat->setText(QString::fromUtf8(c.chutat));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_FALSE(rec.texts.isEmpty()) << c.ten;
        EXPECT_TRUE(rec.texts.last().startsWith(QString::fromUtf8(c.message))) << qPrintable(rec.texts.last());
        EXPECT_EQ(w->mode(), QStringLiteral("nap"));
        // Cancels the refused row. Without this the next round's click on the same button would
        // cancel instead of starting a new row.
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton); // "&Huỷ nạp"
    }
    EXPECT_EQ(number("SELECT count(*) FROM reference.doituong"), 2);
}

// A save the files refuse says so in the system's own words, never the
// engine's: the busy message after one wait when another machine holds the
// file, else the failed-access message; the typed row stays on screen.
TEST_F(CounterpartyWindow, AFailedSaveShowsTheSystemsOwnMessage)
{
    testsupport::ShortWriteWait wait(s);
    // A reference, not a copy, so that the count read after the save includes the waits made
    // during it.
    const int& waits = wait.waits;
    moEditor();
    chonDong(QStringLiteral("Công ty A"));
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    go(w->Mtendoituong, QStringLiteral("Công ty Mới"));
    const qlonglong before = number("SELECT count(*) FROM reference.doituong");
    {
        // The other machine's hold on the file ends with this block, so the second attempt meets
        // only the failure injected there.
        testsupport::OtherMachineWrite other;
        ASSERT_TRUE(other.hold(s.pathOf(db::schema::Reference)));
        rec.texts.clear();
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(rec.texts, QStringList{datafiles::busySaveMessage()});
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(w->mode(), QStringLiteral("nap"));
        EXPECT_EQ(w->Mtendoituong->toPlainText(), QStringLiteral("Công ty Mới"));
    }
    {
        // "no insert" is the engine's own text. Comparing the full list of messages below proves
        // that it is not shown, neither alone nor next to the expected one.
        const testsupport::FailingStatement refused(QStringLiteral("INSERT"), QStringLiteral("doituong"), {},
                                                    QStringLiteral("no insert"));
        rec.texts.clear();
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Gặp lỗi khi truy cập dữ liệu!")});
        EXPECT_EQ(w->mode(), QStringLiteral("nap"));
        EXPECT_EQ(number("SELECT count(*) FROM reference.doituong"), before);
    }
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton); // "&Huỷ nạp"
}

// A trigger another tool put into the reference file (HT) refuses the new
// counterparty: the save tells the file altered by its name, writes nothing
// and keeps the typed row.
TEST_F(CounterpartyWindow, AWriteAForeignTriggerRefusesIsToldAsTheFileAltered)
{
    moEditor();
    chonDong(QStringLiteral("Công ty A"));
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    go(w->Mtendoituong, QStringLiteral("Công ty Mới"));
    // Starting a new row writes nothing yet, so this count is still the one from before the save.
    const qlonglong before = number("SELECT count(*) FROM reference.doituong");
    ASSERT_TRUE(testsupport::seed(s, testsupport::foreignTrigger(QStringLiteral("reference"), QStringLiteral("doituong"))));
    rec.texts.clear();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(rec.texts, QStringList{testsupport::alteredFileMessage(s.pathOf(db::schema::Reference))});
    EXPECT_EQ(w->mode(), QStringLiteral("nap"));
    EXPECT_EQ(w->Mtendoituong->toPlainText(), QStringLiteral("Công ty Mới"));
    EXPECT_EQ(number("SELECT count(*) FROM reference.doituong"), before);
    // With the trigger gone, the next click saves the same row without retyping: the refusal must
    // have left the window fully able to try again.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DROP TRIGGER reference.chan_ghi")));
    rec.texts.clear();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    EXPECT_EQ(number("SELECT count(*) FROM reference.doituong"), before + 1);
}

TEST_F(CounterpartyWindow, AbbreviationRulesEmptyTheBoxOnLeaving)
{
    moEditor();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // The name comes first because the rule compares the abbreviation with the name in the box.
    go(w->Mtendoituong, QStringLiteral("Công ty Hoà Bình"));
    go(w->Mchutat, QStringLiteral("bình"));
    // The check runs on leaving the box, not on saving. "bình" matches the end of the name despite
    // its small letter, so the message appears and the box is emptied.
    QTest::keyClick(w->Mchutat, Qt::Key_Tab);
    ASSERT_FALSE(rec.texts.isEmpty());
    EXPECT_EQ(rec.texts.last(), QStringLiteral("(căn trái)\r\n- Không dùng chữ tắt là tên đối tượng"));
    EXPECT_TRUE(w->Mchutat->text().isEmpty());
}

TEST_F(CounterpartyWindow, RenameOfAUsedNameAsksTwiceAndCarriesOnlyOnYes)
{
    // The first question is whether to change a used name, the second whether to carry it into the
    // voucher lines. A "no" to the first keeps everything and stays in edit mode; a "no" to the
    // second renames the catalogue row alone.
    struct Case {
        QStringList answers;
        const char* catalogue;
        const char* lines;
        const char* mode;
    } cases[] = {
        {{"no"}, "Công ty A", "Công ty A", "sua"},
        {{"yes", "no"}, "Công ty B", "Công ty A", ""},
        {{"yes", "yes"}, "Công ty B", "Công ty B", ""},
    };
    // A voucher line with this name is what makes it count as used and raises the questions.
    dong(QStringLiteral("Phòng X"), QStringLiteral("Công ty A"));
    for (const Case& c : cases) {
        // Both tables are reset in each round, since an earlier case may have renamed either of
        // them.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE reference.doituong SET tendoituong = 'Công ty A' WHERE id = ?"), {a}));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET tendoituongno = 'Công ty A'")));
        moEditor();
        chonDong(QStringLiteral("Công ty A"));
        QTest::mouseClick(w->Cmdsua, Qt::LeftButton);
        go(w->Mtendoituong, QStringLiteral("Công ty B"));
        rec.texts.clear();
        rec.answers = c.answers;
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        // As many questions as prepared answers: after "no" the second one must not be asked.
        EXPECT_EQ(rec.texts.size(), c.answers.size());
        EXPECT_EQ(text("SELECT tendoituong FROM reference.doituong WHERE id = ?", {a}), QString::fromUtf8(c.catalogue));
        EXPECT_EQ(text("SELECT tendoituongno FROM finance.chitietct"), QString::fromUtf8(c.lines));
        EXPECT_EQ(w->mode(), QString::fromUtf8(c.mode));
        // Each round works with a fresh window, because the first case leaves its window in edit
        // mode. Clearing the pointer keeps later code from using the deleted one.
        delete w;
        w = nullptr;
    }
}

TEST_F(CounterpartyWindow, CaseOnlyChangeWritesNothing)
{
    moEditor();
    chonDong(QStringLiteral("Công ty A"));
    // Taken before the edit, to prove that the update did not touch the reference data at all.
    const qlonglong tk = stamp(db::schema::Reference, QStringLiteral("thongtinchung"));
    QTest::mouseClick(w->Cmdsua, Qt::LeftButton);
    // A name that differs in letter case alone counts as unchanged: the window returns to viewing
    // as after a save, but the stored spelling stays.
    go(w->Mtendoituong, QStringLiteral("CÔNG TY A"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w->mode().isEmpty());
    EXPECT_EQ(text("SELECT tendoituong FROM reference.doituong WHERE id = ?", {a}), QStringLiteral("Công ty A"));
    EXPECT_EQ(stamp(db::schema::Reference, QStringLiteral("thongtinchung")), tk);
}

TEST_F(CounterpartyWindow, DeleteAsksOnlyForUsedNamesAndNeverOnBuiltInRows)
{
    const qint64 b = doiTuong(QStringLiteral("Công ty B"), {}, QStringLiteral("Khách hàng"));
    // Puts "Công ty A" into use; "Công ty B" stays unused and so can be deleted without a
    // question.
    dong({}, QStringLiteral("Công ty A"));
    moEditor();
    chonDong(QStringLiteral("Kho chính"));
    EXPECT_FALSE(w->cmdDelete->isEnabled()); // built-in ("k")
    chonDong(QStringLiteral("Công ty A"));
    rec.answers = {QStringLiteral("no")};
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(rec.texts.size(), 1);
    EXPECT_EQ(number("SELECT count(*) FROM reference.doituong WHERE id = ?", {a}), 1);
    chonDong(QStringLiteral("Công ty B"));
    // Drops the question about the row before, so that an empty list below means this delete asked
    // nothing.
    rec.texts.clear();
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_TRUE(rec.texts.isEmpty());
    EXPECT_EQ(number("SELECT count(*) FROM reference.doituong WHERE id = ?", {b}), 0);
    EXPECT_EQ(w->Data1Caption->text(), QStringLiteral("2/2")); // the last row was deleted: the new last row
}

TEST_F(CounterpartyWindow, UsedNamesListReopensOnlyWhenItsQueryChanges)
{
    dong({}, QStringLiteral("Người nộp"));
    // Prepares the query of used names and the list window that shows it, which is then fetched
    // from the shared state.
    TaoTruyVanDaDung(QStringLiteral("doituongKT"));
    auto* list = qobject_cast<frmdoituong*>(G().gDsDoiTuongKT);
    ASSERT_TRUE(list);
    list->Form_Load();
    // isVisibleTo tells whether the button would show together with its window, so the check holds
    // even while the list itself is not on screen.
    EXPECT_FALSE(list->cmdAdd->isVisibleTo(list));
    EXPECT_TRUE(list->CmdCapnhatdanhsach->isVisibleTo(list));
    EXPECT_EQ(list->Data1->recordCount(), 1);
    dong({}, QStringLiteral("Người nhận"));
    // Filtering again compares the query text with the one the list was opened with. They are
    // equal, so the new line is not seen until the shared text is cleared below.
    list->LocDanhSachDoiTuong();
    EXPECT_EQ(list->Data1->recordCount(), 1); // same query: kept
    G().gSqlDsDoiTuongKT.clear();             // as a voucher save does
    list->LocDanhSachDoiTuong();
    EXPECT_EQ(list->Data1->recordCount(), 2);
    // The relink gives the lines the catalogue's ids: "Công ty A" comes in
    // from the catalogue once a line names it.
    dong({}, QStringLiteral("Công ty A"));
    // The click both relinks the lines and refreshes the list: the count goes from 2 to 3 without
    // the shared text being cleared by hand.
    QTest::mouseClick(list->CmdCapnhatdanhsach, Qt::LeftButton);
    EXPECT_EQ(number("SELECT iddoituongno FROM finance.chitietct WHERE tendoituongno = 'Công ty A'"), a);
    EXPECT_EQ(list->Data1->recordCount(), 3);
}

// A minimal form that can ask for a lookup. Its setters do nothing, because the test reads the
// picked value from the shared state and not from the box.
class PickTarget : public QWidget, public lookup::LookupTarget {
public:
    PickTarget()
    {
        setObjectName(QStringLiteral("frmthu"));
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Txtdoituong"));
    }
    QString lookupMode() const override { return QStringLiteral("nap"); }
    void setLookupText(const QString&, const QString&, int) override {}
    QString lookupText(const QString&, int) const override { return {}; }
    void setLineCell(int, const QString&) override {}
    int lineColumn() const override { return -1; }
    QLineEdit* box;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // The line edit has no use for F5, so Qt passes the key on to this parent widget. With
        // "kho" in the box the condition becomes tendoituong like 'kho*', which finds "Kho chính".
        if (e->key() == Qt::Key_F5)
            MoBangTraCuu(testsupport::sharedRunContext(), QStringLiteral("Bangdoituong"), QString(),
                         QStringLiteral("tendoituong like '") + box->text() + QStringLiteral("*'"), {}, {}, this, box);
    }
};

TEST_F(CounterpartyWindow, F5PicksThroughTheHiddenList)
{
    PickTarget t;
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.box->setText(QStringLiteral("kho"));
    t.box->setFocus();
    // Must be arranged before F5 is pressed: the key click does not return until the modal list
    // has closed, so the picking has to happen from inside it.
    testsupport::whenModal<frmdoituong>([](frmdoituong* list) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(list));
        EXPECT_EQ(list->Data1->text(QStringLiteral("tendoituong")), QStringLiteral("Kho chính"));
        // Return in the grid picks the current row and closes the list, which lets the F5 call
        // below come back.
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    });
    QTest::keyClick(t.box, Qt::Key_F5);
    EXPECT_EQ(G().gKetQuaTraCuu, QStringLiteral("Kho chính"));
    EXPECT_TRUE(G().gKetQuaTraCuu2.isEmpty()); // the row's unit
    auto* list = qobject_cast<frmdoituong*>(G().gDsDoiTuong);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isVisible()); // hidden, kept for the next lookup
}

TEST_F(CounterpartyWindow, PrintLaysOutTheWholeCatalogue)
{
    moEditor();
    // The list is narrowed to "Kho" first, yet the report must also contain "Công ty A": printing
    // does not follow the filter. In the table below the kinds stand as headings in the first
    // column, and the row numbers run on across them, 1 under "Kho" and 2 under "Khách hàng".
    w->Txtchontendoituong->setText(QStringLiteral("Kho"));
    w->Checktendoituong->setChecked(true);
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    ASSERT_TRUE(w->CrystalReport1());
    const QString pages = w->CrystalReport1()->renderText().join(u'\n');
    EXPECT_TRUE(pages.contains(QStringLiteral("Công ty A"))) << qPrintable(pages);
    EXPECT_TRUE(pages.contains(QStringLiteral("Kho chính")));
    // Each field under its caption, the kinds as headings.
    testsupport::expectTable(testsupport::printedTable(*w->CrystalReport1()),
                             {"STT", "Tên đối tượng", "Đơn vị, phòng ban", "Chữ tắt"},
                             {{"Kho", "", "", ""},
                              {"1", "Kho chính", "", ""},
                              {"Khách hàng", "", "", ""},
                              {"2", "Công ty A", "Phòng X", "CTA"}});
    EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join(u'|'));
}

TEST_F(CounterpartyWindow, CloseUnloadsTheEditorAndHidesALookupList)
{
    moEditor();
    // Escape in the grid must work as closing the window does, and must also leave the shared menu
    // description empty.
    QTest::keyClick(w->DBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(G().gMoTuMenuChinh.isEmpty());
}

} // namespace
