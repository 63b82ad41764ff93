/*
 * GUI tests that drive the voucher search through a real main window, a search form and a results
 * window, using simulated keys and clicks against a seeded database. The usual path is toolbar
 * button, criteria form, results list, then either a return to the form or a review in the voucher
 * window. The windows are reached through static instance() pointers and share global flags
 * telling which activity is open, so the tests check both after a step. Messages the program shows
 * are collected in rec and compared as text. Focus and key checks need the main window active, so
 * activation is repeated after windows open or close.
 */
#include "support/keys_ui.h"
#include "support/runcontexts.h"
#include "support/mainwindow_ui.h"
#include "search/search_fixture.h"
#include "support/captions_ui.h"
#include "search/frmketquatracuu.h"
#include "search/frmtracuu.h"
#include "search/searchdraft.h"
#include "search/vouchersearch.h"
#include "support/modal_ui.h"
#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportrunner.h"
#include "support/printedtable.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "core/voucherdata.h"
#include "vouchers/frmnap.h"
#include "support/voucherprobe_ui.h"
#include "support/unitlists_ui.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableView>
#include "support/seed.h"

using namespace searchtest;

namespace {

// The refusal expected when the toolbar is asked for the voucher window while a search is still
// under way.
const QString kDangLam = QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!");

// Accepts null, so an instance() result can be passed straight in. A window inside an MDI frame
// counts as shown only if the frame is visible too; a widget with any other parent, or none, is
// judged by itself.
bool shown(QWidget* w)
{
    if (!w || !w->isVisible())
        return false;
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    return !sub || sub->isVisible();
}

// Adds the main window and its cleanup to the data fixture. The helpers return values, so they use
// EXPECT, because ASSERT works only in functions returning void; each caller that uses the pointer
// should check it with ASSERT_TRUE first.
class SearchWindows : public Fixture {
protected:
    SearchWindows() : Fixture(true) {}
    void SetUp() override
    {
        Fixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before more data is built on top.
        if (HasFatalFailure())
            return;
        fillYear();
        // The abbreviation that KeyboardCommands expands: "hn" followed by a space becomes "Hà Nội
        // ".
        insert(db::schema::Local, QStringLiteral("chutat"), {{"chutat", "hn"}, {"chudu", "Hà Nội"}, {"matt", "hn"}});
        // Gives the lines of pt1 a funding source and the budget item 43/01 "Chi hoạt động".
        // F5PicksIntoTheBoxes relies on these exact values when it picks from the reference lists.
        exec(QStringLiteral("UPDATE finance.chitietct SET tennguonkinhphino = 'Kinh phí công đoàn', mucNSCD = '43',"
                            " tieumucNSCD = '01', chitieuNSCD = 'Chi hoạt động' WHERE idct = ?"),
             {pt1});
        // The openers are registered inside the callback, so that the toolbar keys "nap" and
        // "tracuu" used by the tests lead to their windows.
        main = testsupport::openMainWindow([] {
            frmnap::registerOpeners();
            frmtracuu::registerOpeners();
        });
        ASSERT_TRUE(main);
        G().gChoPhepMenu = true;
    }
    // Runs even when SetUp or the test body failed, so it must cope with windows that were not
    // created. Deleting a null instance() does nothing, and the voucher window is touched only if
    // it exists. The application windows go before the main window, and the database fixture goes
    // last.
    void TearDown() override
    {
        delete frmketquatracuu::instance();
        delete frmtracuu::instance();
        if (frmnap* f = frmnap::instance()) {
            // Back to viewing mode before deletion, so the window is not destroyed in the middle
            // of an edit.
            VoucherWindowProbe::setMode(f, vouchers::DraftMode::View);
            delete f;
        }
        // Previews are top-level windows with no instance() to reach them by, so they are found by
        // class name. topLevelWidgets() returns a copy of the list, which the deletions do not
        // alter.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("report::ReportPreview"))
                delete w;
        testsupport::deleteUnitListWindows();
        testsupport::closeMainWindow(main);
        // These two hooks outlive a single test; emptying them keeps one test's callbacks from
        // being called during the next.
        lookup::setHiddenListBuilder({});
        voucherdata::setBinder({});
        Fixture::TearDown();
    }

    // Opens the form the way a user does, through the toolbar. The form survives being closed, so
    // a second call may return the same object with its old criteria.
    frmtracuu* openSearch()
    {
        main->tbStandard_ButtonClick(QStringLiteral("tracuu"));
        frmtracuu* w = frmtracuu::instance();
        EXPECT_TRUE(w && shown(w));
        activate();
        return w;
    }
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // focus checks and key handling depend on this wait. It is needed again after a modal list or
    // the results window has taken the activation.
    void activate()
    {
        QApplication::setActiveWindow(main);
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    }
    static void keys(QWidget* w, const QString& text) { testsupport::typeKeys(w, text); }
    // Replaces the content by key events, so the box's own key handling runs, which setText would
    // bypass. The focus stays in the box, and an empty text just clears it.
    void type(QLineEdit* box, const QString& text)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        keys(box, text);
    }
    // Tab makes the box lose the focus, which is when a date is completed or refused.
    void enter(QLineEdit* box, const QString& text)
    {
        type(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    static void click(QAbstractButton* b)
    {
        // A check box reacts only on its mark and label, not on its whole rectangle. The centre of
        // a wide one can miss both, so the click lands 8 pixels from the left edge, on the mark.
        const bool mark = qobject_cast<QCheckBox*>(b) != nullptr;
        QTest::mouseClick(b, Qt::LeftButton, {}, mark ? QPoint(8, b->height() / 2) : b->rect().center());
    }
    // Searches with the criteria typed and shows the results window.
    frmketquatracuu* search(frmtracuu* w)
    {
        click(w->searchButton());
        frmketquatracuu* r = frmketquatracuu::instance();
        // On failure the recorded messages are printed, since a refused search explains itself
        // there.
        EXPECT_TRUE(r && shown(r)) << qPrintable(rec.texts.join(u'|'));
        return r;
    }
    // Puts all n lines into one voucher, PC9, with amounts 1000, 2000 and so on. Their sum is 1000
    // * n * (n + 1) / 2, so 23 lines add 276,000 to the totals and one to the voucher count.
    void addLines(int n)
    {
        QList<Line> lines;
        for (int i = 0; i < n; ++i)
            lines << Line{QStringLiteral("6612"), QStringLiteral("1111"), 1000.0 * (i + 1), QStringLiteral("Chi vặt %1").arg(i + 1), {}};
        voucher(QStringLiteral("Phiếu chi"), QStringLiteral("30/06/2015"), QStringLiteral("PC9"), lines);
    }

    // Starts null because TearDown hands it to closeMainWindow even if SetUp stopped before the
    // window was opened.
    frmmain* main = nullptr;
};

// With no voucher to search, the toolbar button must answer with a message before any form is
// created, and the flag for an open search must stay off.
TEST_F(SearchWindows, NoVoucherOfTheYear)
{
    exec(QStringLiteral("DELETE FROM finance.chungtu"));
    main->tbStandard_ButtonClick(QStringLiteral("tracuu"));
    EXPECT_EQ(rec.last(), QStringLiteral("Chưa có chứng từ nào của năm 2015"));
    EXPECT_EQ(frmtracuu::instance(), nullptr);
    EXPECT_FALSE(G().gDangMoTraCuu);
}

TEST_F(SearchWindows, FormKeepsItsCriteriaClearsAndPicksKinds)
{
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    // Pins the number of condition boxes, so adding or removing one on the form has to be matched
    // here.
    EXPECT_EQ(w->criteriaBoxes().size(), 47);
    EXPECT_TRUE(G().gDangMoTraCuu);
    EXPECT_TRUE(w->controls().Label1->text().startsWith(QStringLiteral("  Hướng dẫn:   F4 : xoá cả ô")));

    // Enter and Esc type nothing and leave the focus where it is.
    type(w->controls().Txtdiengiai, QStringLiteral("chi"));
    QTest::keyClick(w->controls().Txtdiengiai, Qt::Key_Return);
    QTest::keyClick(w->controls().Txtdiengiai, Qt::Key_Escape);
    EXPECT_EQ(w->controls().Txtdiengiai->text(), QStringLiteral("chi"));
    EXPECT_EQ(QApplication::focusWidget(), w->controls().Txtdiengiai);

    // A kind picked from the list is added to what the box holds.
    type(w->controls().TxtloaiCT, QStringLiteral("Phiếu thu"));
    const int i = w->controls().DBComboloaiCT->findText(QStringLiteral("Phiếu chi"));
    ASSERT_GE(i, 0);
    // The choice is made in the opened popup with Return, as a user would do it; setting the
    // combo's index from code would not exercise the same path. The box gets "; " between the old
    // kind and the new, and the focus moves on to the voucher number.
    w->controls().DBComboloaiCT->showPopup();
    QAbstractItemView* list = w->controls().DBComboloaiCT->view();
    list->setCurrentIndex(list->model()->index(i, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(w->controls().TxtloaiCT->text(), QStringLiteral("Phiếu thu; Phiếu chi"));
    EXPECT_EQ(QApplication::focusWidget(), w->controls().txtSohieuct);

    // Closed from the toolbar's search: the toolbar is free; reopened, the
    // criteria are there.
    click(w->controls().Checkbangtonghop);
    click(w->controls().Checkchuadinhkhoan);
    // Set to false first, so that the true seen after closing can only come from the close itself.
    G().gChoPhepMenu = false;
    click(w->closeButton());
    EXPECT_FALSE(shown(w));
    EXPECT_TRUE(G().gChoPhepMenu);
    EXPECT_FALSE(G().gDangMoTraCuu);
    // The same pointer shows that closing hides the form instead of destroying it, which is how
    // the criteria survive.
    EXPECT_EQ(openSearch(), w);
    EXPECT_EQ(w->controls().TxtloaiCT->text(), QStringLiteral("Phiếu thu; Phiếu chi"));
    EXPECT_EQ(w->controls().Txtdiengiai->text(), QStringLiteral("chi"));

    // "&Xoá ĐKiện": every box and three checks; the summary check stays.
    for (QLineEdit* b : w->criteriaBoxes())
        b->setText(QStringLiteral("x"));
    click(w->controls().CheckghigiamNSCD);
    click(w->controls().CheckghigiamNSNN);
    click(w->clearButton());
    for (QLineEdit* b : w->criteriaBoxes())
        EXPECT_TRUE(b->text().isEmpty()) << qPrintable(b->objectName());
    EXPECT_FALSE(w->controls().Checkchuadinhkhoan->isChecked());
    EXPECT_FALSE(w->controls().CheckghigiamNSCD->isChecked());
    EXPECT_FALSE(w->controls().CheckghigiamNSNN->isChecked());
    EXPECT_TRUE(w->controls().Checkbangtonghop->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->controls().Txtngaynhap1);
}

// Dates are forced into the working year, 2015. "5/3" is padded to 05/03/2015, and the 2014 in
// "12/08/2014" is replaced without a message. "29/02/2016" exists in 2016 but not in 2015, so it
// is refused, the box is emptied and the focus returns to it.
TEST_F(SearchWindows, DateBoxes)
{
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    enter(w->controls().Txtngayct1, QStringLiteral("5/3"));
    EXPECT_EQ(w->controls().Txtngayct1->text(), QStringLiteral("05/03/2015"));
    enter(w->controls().Txtngayct2, QStringLiteral("12/08/2014"));
    EXPECT_EQ(w->controls().Txtngayct2->text(), QStringLiteral("12/08/2015"));
    EXPECT_TRUE(rec.texts.isEmpty());
    enter(w->controls().Txtngaynhap1, QStringLiteral("29/02/2016"));
    EXPECT_EQ(rec.last(), QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!"));
    EXPECT_TRUE(w->controls().Txtngaynhap1->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->controls().Txtngaynhap1);
}

// A refused search must leave the form open, create no results window and put the focus on the box
// at fault. The first case is an operator with no number after it, the second a date range whose
// start, 1 March, lies after its end, 1 February.
TEST_F(SearchWindows, SearchRefusalsKeepTheForm)
{
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    type(w->controls().Txtsotienvnd, QStringLiteral("="));
    click(w->searchButton());
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Điều kiện  '='  không hợp lệ!\r\n")));
    EXPECT_EQ(QApplication::focusWidget(), w->controls().Txtsotienvnd);
    w->controls().Txtsotienvnd->clear();
    // setText skips the handling done on leaving a box, so the range reaches the search button
    // exactly as written.
    w->controls().Txtngayct1->setText(QStringLiteral("01/03/2015"));
    w->controls().Txtngayct2->setText(QStringLiteral("01/02/2015"));
    click(w->searchButton());
    EXPECT_TRUE(rec.last().contains(QStringLiteral("ngày chứng từ")));
    EXPECT_EQ(QApplication::focusWidget(), w->controls().Txtngayct1);
    EXPECT_TRUE(shown(w));
    EXPECT_EQ(frmketquatracuu::instance(), nullptr);
}

TEST_F(SearchWindows, KeyboardCommands)
{
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    // F4 empties the box alone.
    w->controls().TxtmucNSCD->setText(QStringLiteral("43"));
    w->controls().TxttieumucNSCD->setText(QStringLiteral("01"));
    w->controls().TxtmucNSCD->setFocus();
    QTest::keyClick(w->controls().TxtmucNSCD, Qt::Key_F4);
    EXPECT_TRUE(w->controls().TxtmucNSCD->text().isEmpty());
    EXPECT_EQ(w->controls().TxttieumucNSCD->text(), QStringLiteral("01"));
    // F5 in a date box: today's day and month in the working year.
    w->controls().Txtngayct1->setFocus();
    QTest::keyClick(w->controls().Txtngayct1, Qt::Key_F5);
    EXPECT_EQ(w->controls().Txtngayct1->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/")) + QStringLiteral("2015"));
    // Arithmetic in a number box on Enter; digits grouped while typed.
    type(w->controls().Txtsotienvnd, QStringLiteral("1000+250"));
    EXPECT_EQ(w->controls().Txtsotienvnd->text(), QStringLiteral("1.000+250"));
    QTest::keyClick(w->controls().Txtsotienvnd, Qt::Key_Return);
    EXPECT_EQ(w->controls().Txtsotienvnd->text(), QStringLiteral("1.250"));
    // An abbreviation and a space.
    type(w->controls().Txtdiengiai, QStringLiteral("hn "));
    EXPECT_EQ(w->controls().Txtdiengiai->text(), QStringLiteral("Hà Nội "));
    // F9 types the clipboard as text.
    QGuiApplication::clipboard()->setText(QStringLiteral("{F4}+%7~"));
    type(w->controls().Txtsoctgoc, QString());
    QTest::keyClick(w->controls().Txtsoctgoc, Qt::Key_F9);
    EXPECT_EQ(w->controls().Txtsoctgoc->text(), QStringLiteral("{F4}+%7~"));
}

// Every box F5's table is for and every box it places a list by is a
// condition box of the form, found by its name.
TEST_F(SearchWindows, EveryBoxTheLookupsNameIsABoxOfTheForm)
{
    frmtracuu* w = openSearch();
    int withLookup = 0;
    for (QLineEdit* b : w->criteriaBoxes()) {
        // The lookup table is keyed by object name, so a renamed box quietly loses its lookup. The
        // count after the loop is what reveals that.
        const search::BoxLookup* l = search::boxLookup(b->objectName());
        if (!l)
            continue;
        ++withLookup;
        // A condition may have a null or empty box name; only those that name a box to take a
        // value from are checked against the form.
        for (const search::LookupCondition& c : l->conditions)
            if (c.box && *c.box) {
                QLineEdit* placing = w->boxNamed(QLatin1String(c.box));
                ASSERT_TRUE(placing) << c.box;
                EXPECT_EQ(placing->objectName(), QLatin1String(c.box));
            }
    }
    EXPECT_EQ(withLookup, 28);
}

TEST_F(SearchWindows, F5PicksIntoTheBoxes)
{
    frmdoituong::registerOpeners();
    // The reference lists are loaded after the fixture's data is in place and before F5 needs
    // them.
    ASSERT_TRUE(NapDanhMucThamKhao());
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    // A department: the box's text, ";" and the pick.
    for (const QString& before : {QStringLiteral("Phòng A"), QString()}) {
        activate();
        w->controls().Txtphongbanno->setText(before);
        w->controls().Txtphongbanno->setFocus();
        // The handler has to be in place before F5 is pressed, because the key click does not
        // return until the modal list is closed. An ASSERT inside it leaves only the handler, not
        // the test.
        testsupport::whenModal<frmphongban>([](frmphongban* list) {
            ASSERT_TRUE(list->Data1->findFirst(QStringLiteral("tenphongban"), QStringLiteral("Phòng B")));
            QTest::keyClick(list->DBGrid1, Qt::Key_Return);
        });
        QTest::keyClick(w->controls().Txtphongbanno, Qt::Key_F5);
        EXPECT_EQ(w->controls().Txtphongbanno->text(), before + QStringLiteral(";Phòng B"));
    }
    // A funding source: "; " between the old text and the pick; the
    // description box of a budget list takes the description.
    const QString nguon = QStringLiteral("Kinh phí CĐ");
    for (QLineEdit* box : {w->controls().TxtTennguonkinhphi, w->controls().TxtchitieuNSCD}) {
        activate();
        box->setText(nguon);
        box->setFocus();
        // No row is searched for here: Return takes the row the shown grid stands on, which is
        // expected to hold the values SetUp gave to pt1.
        testsupport::whenModal<frmthamkhao>([](frmthamkhao* list) {
            QTableView* v = list->luoi(list->shownGrid());
            ASSERT_TRUE(v);
            v->setFocus();
            QTest::keyClick(v, Qt::Key_Return);
        });
        QTest::keyClick(box, Qt::Key_F5);
    }
    EXPECT_EQ(w->controls().TxtTennguonkinhphi->text(), QStringLiteral("Kinh phí CĐ; Kinh phí công đoàn"));
    EXPECT_EQ(w->controls().TxtchitieuNSCD->text(), QStringLiteral("Kinh phí CĐ; Chi hoạt động"));
    // Picking a budget description also fills the two code boxes beside it, 43 and 01, although F5
    // was pressed in neither.
    EXPECT_EQ(w->controls().TxtmucNSCD->text(), QStringLiteral("43"));
    EXPECT_EQ(w->controls().TxttieumucNSCD->text(), QStringLiteral("01"));
}

// Follows one search from the toolbar to the results, printing, the return to the form and the
// review, so each step depends on the state left by the one before.
TEST_F(SearchWindows, ToolbarSearchResultsAndReview)
{
    addLines(23); // 30 lines in all
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    frmketquatracuu* r = search(w);
    ASSERT_TRUE(r);
    EXPECT_FALSE(shown(w));
    EXPECT_EQ(r->mrecnum->text(), QStringLiteral("1/30"));
    // The fixture's 7 lines lie in 6 vouchers and PC9 makes the seventh. Their amounts come to
    // 24,000,000, and the 23 added lines bring 276,000, hence 24.276.000.
    EXPECT_EQ(r->Txttsochungtu->text(), QStringLiteral("7"));
    EXPECT_EQ(r->TxtTsoVND->text(), QStringLiteral("24.276.000"));
    EXPECT_EQ(r->lbltrangthai->text(), QStringLiteral("Xem kết quả tra cứu"));
    EXPECT_EQ(r->DBGridchitietct->columnCount(), 20);

    // Jump by number: only a row of the list that is not the current one.
    for (const auto& [typed, expected] : {std::pair{"12", "12/30"}, std::pair{"0", "12/30"}, std::pair{"-3", "12/30"},
                                          std::pair{"31", "12/30"}, std::pair{"abc", "12/30"}, std::pair{"1", "1/30"}}) {
        type(r->mrecnum, QString::fromLatin1(typed));
        QTest::keyClick(r->mrecnum, Qt::Key_Return);
        EXPECT_EQ(r->mrecnum->text(), QString::fromLatin1(expected)) << typed;
    }
    EXPECT_EQ(r->Txtdiengiai->text(), QStringLiteral("Thu kinh phí"));

    // Two volumes, each previewed.
    click(r->Cmdin);
    ASSERT_EQ(r->mPrintouts.size(), 2) << qPrintable(rec.texts.join(u'|'));
    EXPECT_EQ(r->mPrintouts[0]->windowTitle(), QStringLiteral("Ket qua tra cuu chung tu (Tap 1)"));
    EXPECT_EQ(r->mPrintouts[1]->windowTitle(), QStringLiteral("Ket qua tra cuu chung tu (Tap 2)"));
    // A missing layout is named; the first volume is still previewed.
    ASSERT_TRUE(QFile::remove(pf.file(QStringLiteral("report/brketquatracuu2.rpt"))));
    // Cleared so that the message checked next belongs to this print. The printout list starts
    // afresh on each print too, which is why one entry is expected and not three.
    rec.texts.clear();
    click(r->Cmdin);
    EXPECT_EQ(r->mPrintouts.size(), 1);
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Không tìm thấy file "))) << qPrintable(rec.last());
    EXPECT_TRUE(rec.last().contains(QStringLiteral("brketquatracuu2.rpt")));

    // Back to the form with its criteria; the toolbar still refuses.
    click(r->cmdclose);
    // Closing destroys the results window, so r is dangling from here until the next search
    // assigns it again.
    EXPECT_EQ(frmketquatracuu::instance(), nullptr);
    EXPECT_TRUE(shown(w));
    EXPECT_TRUE(G().gDangMoTraCuu);
    activate();
    main->tbStandard_ButtonClick(QStringLiteral("nap"));
    EXPECT_EQ(rec.last(), kDangLam);

    // "&Sửa" opens the vouchers found, on the current line's voucher.
    type(w->controls().Txtmatkco, QStringLiteral("1111"));
    r = search(w);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Txttsochungtu->text(), QStringLiteral("3"));
    type(r->mrecnum, QStringLiteral("2"));
    QTest::keyClick(r->mrecnum, Qt::Key_Return);
    EXPECT_EQ(r->Data1.text(QStringLiteral("sohieuct")), QStringLiteral("PC2"));
    EXPECT_FALSE(shown(w)) << "DEBUG before";
    click(r->Cmdsua);
    EXPECT_EQ(frmketquatracuu::instance(), nullptr);
    frmnap* nap = frmnap::instance();
    ASSERT_TRUE(nap && shown(nap));
    EXPECT_EQ(control<QLabel>(nap, "lbltrangthai")->text(), QStringLiteral("Xem chứng từ đã chọn"));
    EXPECT_FALSE(control<QPushButton>(nap, "cmdAdd")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(nap, "cmdtracuu")->isEnabled());
    EXPECT_EQ(VoucherWindowProbe::view(nap, "Data1").text(QStringLiteral("sohieuct")), QStringLiteral("PC2"));
    // The review holds one record per voucher, 3, and not one per line found, 26.
    EXPECT_EQ(VoucherWindowProbe::view(nap, "Data1").recordCount(), 3);
    // The two activity flags change places: the voucher window is now the open activity and the
    // search no longer is.
    EXPECT_TRUE(G().gDangNhapChungTu);
    EXPECT_FALSE(G().gDangMoTraCuu);
    EXPECT_FALSE(shown(w));
}

// The search for vouchers without a posting summary hands that choice to
// the voucher window its review opens (the summary button then rebuilds
// them all, once); a later review of an ordinary search does not inherit it.
TEST_F(SearchWindows, TheNoSummaryChoiceReachesOnlyTheReviewItOpens)
{
    // Removes the summary rows of pt1, so the search for vouchers without one has something to
    // find.
    exec(QStringLiteral("DELETE FROM finance.tonghopchitietct WHERE idct = ?"), {pt1});
    const struct {
        bool withoutSummary;
        bool rebuild;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        frmtracuu* w = openSearch();
        ASSERT_TRUE(w);
        // The form outlives a pass and may still hold its check, so the box is clicked only when
        // its state differs from the one wanted.
        if (w->controls().Checkbangtonghop->isChecked() != c.withoutSummary)
            click(w->controls().Checkbangtonghop);
        frmketquatracuu* r = search(w);
        ASSERT_TRUE(r);
        click(r->Cmdsua);
        frmnap* nap = frmnap::instance();
        ASSERT_TRUE(nap && shown(nap)) << c.withoutSummary;
        EXPECT_EQ(control<QLabel>(nap, "lbltrangthai")->text(), QStringLiteral("Xem chứng từ đã chọn"));
        EXPECT_EQ(VoucherWindowProbe::rebuildsSummariesOnce(nap), c.rebuild) << c.withoutSummary;
        VoucherWindowProbe::setMode(nap, vouchers::DraftMode::View);
        // The second pass therefore opens a new voucher window, which has to take its choice
        // afresh; a choice left over from the first pass would be picked up there.
        delete nap;
        activate();
    }
}

// The two volumes of the results, read by column: each voucher's accounts
// under the side they are posted to, its amounts under their captions.
// The results' boxes are read, not typed: a budget item longer than its box
// shows its start, as the user reads it, on every voucher the list moves to.
TEST_F(SearchWindows, LongResultFieldsShowTheirStart)
{
    const QString item = QStringLiteral("Chi hỗ trợ hoạt động của công đoàn cơ sở thành viên theo quy chế chi tiêu nội bộ năm 2015");
    testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET chitieuNSCD = ?, chitieuNSNN = ?"), {item, item});
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    frmketquatracuu* r = search(w);
    ASSERT_TRUE(r);
    // Two rows are needed because each move writes the boxes again, and QLineEdit::setText leaves
    // the cursor at the end, which would scroll a long text to its tail.
    for (const char* row : {"1", "2"}) {
        type(r->mrecnum, QString::fromLatin1(row));
        QTest::keyClick(r->mrecnum, Qt::Key_Return);
        QApplication::processEvents();
        for (QLineEdit* box : {r->TxtchitieuNSCD, r->TxtchitieuNSNN}) {
            SCOPED_TRACE(box->objectName().toStdString() + " row " + row);
            ASSERT_EQ(box->text(), item);
            // Checks the premise: in a box wide enough for the whole item the cursor position
            // would prove nothing.
            ASSERT_LT(box->width(), box->fontMetrics().horizontalAdvance(item)) << "the box is narrower than the item";
            EXPECT_EQ(box->cursorPosition(), 0) << "shown from its start";
        }
    }
}

// A bank account number of fifteen digits, or as long as the bank list keeps
// one, shows whole in the results' account column.
TEST_F(SearchWindows, BankAccountNumbersShowWholeInTheResults)
{
    const QString fifteen = QStringLiteral("370512345678901");
    const QString longest = QStringLiteral("9704-0000-1111-2222-3333-4444-5555-6666-7777-88889");
    // The 50-character number goes into the bank list before the lists are reloaded, so the loaded
    // list contains it when the results window opens.
    insert(db::schema::Reference, QStringLiteral("nganhang"),
           {{"tennganhang", "Ngân hàng Hợp tác"}, {"Sohieutaikhoannganhang", longest}, {"chutat", "nhht"}, {"matt", "9"}});
    ASSERT_TRUE(NapDanhMucThamKhao());
    // The lines of pt1 get the short number and all others the long one, so one unfiltered search
    // returns both.
    testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET SHtaikhoannganhangno = ? WHERE idct = ?"), {fifteen, pt1});
    testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET SHtaikhoannganhangno = ? WHERE idct <> ?"), {longest, pt1});
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    frmketquatracuu* r = search(w);
    ASSERT_TRUE(r);
    forms::DataGrid* g = r->DBGridchitietct;
    const int col = g->columnOf(QStringLiteral("SHtaikhoannganhangno"));
    ASSERT_GE(col, 0);
    // Qt's item drawing keeps the focus frame margin plus one pixel free on each side of the text,
    // so twice this is taken off the column width.
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    QStringList seen;
    for (int row = 0; row < g->rowCount(); ++row) {
        const QString t = g->textAt(row, col);
        seen << t;
        // elidedText returns its input unchanged only when it fits, so equality means that nothing
        // is cut off.
        EXPECT_EQ(g->fontMetrics().elidedText(t, Qt::ElideRight, g->columnWidth(col) - 2 * margin), t) << row;
    }
    // Without this the loop would also pass on empty cells or on one length alone.
    EXPECT_TRUE(seen.contains(fifteen) && seen.contains(longest)) << seen.join(u'|').toStdString();
}

// Compares both printed volumes cell by cell, so a figure printed in a neighbouring column fails
// even if it is correct. The two volumes list the same rows, each repeating the number, date and
// voucher number by which they are read together.
TEST_F(SearchWindows, PrintedResultsHoldEachFigureInItsColumn)
{
    // A foreign-currency payment into a bank account, with its payee, its
    // source vouchers and a budget item, beside the fixture's payments.
    const qint64 pc5 = voucher(QStringLiteral("Phiếu chi"), QStringLiteral("25/03/2015"), QStringLiteral("PC5"),
                               {{"1122", "1111", 2300000, QStringLiteral("Mua ngoại tệ"),
                                 {{"Tennganhangno", QStringLiteral("Ngân hàng Hà Nội")},
                                  {"SHtaikhoannganhangno", "0011000123"},
                                  {"Tendoituongco", QStringLiteral("Nguyễn Văn An")},
                                  {"MucNSCD", "43"},
                                  {"TieumucNSCD", "01"}}}});
    exec(QStringLiteral("UPDATE finance.chungtu SET Nguoigiaodich = 'Nguyễn Văn An', SoCTgoc = '2' WHERE id = ?"), {pc5});
    // The stored foreign amount 100500 is expected in print as "100,5", which is the stored figure
    // divided by 1000. The rate is kept as text and printed as it stands.
    exec(QStringLiteral("UPDATE finance.chitietct SET Loaitien = 'USD', StrTygia = '23.000', Sotienngoaite = 100500"
                        " WHERE idct = ?"),
         {pc5});
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    // Only lines credited to 1111 are printed: three from PC1 and PC2, and PC5. Their sum is
    // 2,000,000 + 1,500,000 + 500,000 + 2,300,000 = 6,300,000.
    type(w->controls().Txtmatkco, QStringLiteral("1111"));
    frmketquatracuu* r = search(w);
    ASSERT_TRUE(r);
    click(r->Cmdin);
    ASSERT_EQ(r->mPrintouts.size(), 2);
    QList<testsupport::PrintedTable> volumes;
    for (QWidget* v : r->mPrintouts) {
        // The entry in the list may be the preview itself or a window containing it.
        auto* preview = qobject_cast<report::ReportPreview*>(v);
        if (!preview)
            preview = v->findChild<report::ReportPreview*>();
        ASSERT_TRUE(preview);
        volumes << testsupport::printedTable(preview->document());
    }
    testsupport::expectTable(
        volumes.at(0),
        {"STT", "Ngày CT", "Số hiệu CT", "Loại CT", "Người giao dịch", "TK nợ", "TK có", "Diễn giải", "Số tiền VNĐ",
         "CT gốc"},
        {{"1", "10/01/2015", "PC1", "Phiếu chi", "", "6612", "1111", "Chi hội nghị 50% phí", "2.000.000", ""},
         {"2", "20/03/2015", "PC2", "Phiếu chi", "", "6612", "1111", "Chi thăm hỏi 50 phí", "1.500.000", ""},
         {"3", "20/03/2015", "PC2", "Phiếu chi", "", "6612", "1111", "Chi nước uống mã axb", "500.000", ""},
         {"4", "25/03/2015", "PC5", "Phiếu chi", "Nguyễn Văn An", "1122", "1111", "Mua ngoại tệ", "2.300.000", "2"},
         {"Tổng cộng", "", "", "", "", "", "", "", "6.300.000", ""}});
    testsupport::expectTable(
        volumes.at(1),
        {"STT", "Ngày CT", "Số hiệu CT", "Phòng, ban (nợ)", "Đối tượng (nợ)", "Phòng, ban (có)", "Đối tượng (có)",
         "Loại tiền", "Tỷ giá", "Số tiền ngoại tệ", "Ngân hàng (nợ)", "TK NH (nợ)", "Mục CĐ", "TM CĐ"},
        {{"1", "10/01/2015", "PC1", "Tổ Mai", "", "", "", "Đồng Việt Nam", "", "", "", "", "", ""},
         {"2", "20/03/2015", "PC2", "Phòng A", "", "Phòng B", "", "Đồng Việt Nam", "", "", "", "", "", ""},
         {"3", "20/03/2015", "PC2", "Tổ Cúc", "Công ty Sao", "", "", "Đồng Việt Nam", "", "", "", "", "", ""},
         {"4", "25/03/2015", "PC5", "", "", "", "Nguyễn Văn An", "USD", "23.000", "100,5", "Ngân hàng Hà Nội",
          "0011000123", "43", "01"},
         {"Tổng cộng", "", "", "", "", "", "", "", "", "100,5", "", "", "", ""}});
}

// A search started from the voucher window hides that window and returns to it, both on closing
// and on review. The same nap pointer is therefore valid throughout, unlike in the toolbar search,
// where the review opens the window.
TEST_F(SearchWindows, SearchFromTheVoucherWindow)
{
    main->tbStandard_ButtonClick(QStringLiteral("nap"));
    frmnap* nap = frmnap::instance();
    ASSERT_TRUE(nap && shown(nap));
    const QString before = VoucherWindowProbe::view(nap, "Data1").text(QStringLiteral("sohieuct"));
    click(control<QPushButton>(nap, "cmdtracuu"));
    EXPECT_FALSE(shown(nap));
    EXPECT_FALSE(G().gDangNhapChungTu);
    EXPECT_TRUE(G().gDangMoTraCuu);
    frmtracuu* w = frmtracuu::instance();
    ASSERT_TRUE(w && shown(w));
    EXPECT_EQ(G().gCheDoKetQuaTraCuu, QStringLiteral("timkiem-nap"));

    // Closing the search brings the voucher window back on its voucher.
    G().gChoPhepMenu = false;
    click(w->closeButton());
    EXPECT_TRUE(shown(nap));
    EXPECT_EQ(VoucherWindowProbe::view(nap, "Data1").text(QStringLiteral("sohieuct")), before);
    EXPECT_TRUE(G().gDangNhapChungTu);
    EXPECT_FALSE(G().gDangMoTraCuu);
    EXPECT_FALSE(G().gChoPhepMenu); // the toolbar state is left alone
    EXPECT_TRUE(G().gCheDoKetQuaTraCuu.isEmpty());

    // A found voucher of another kind: the window takes that kind's list.
    click(control<QPushButton>(nap, "cmdtracuu"));
    type(w->controls().Txtdiengiai, QStringLiteral("thăm hỏi"));
    frmketquatracuu* r = search(w);
    ASSERT_TRUE(r);
    click(r->Cmdsua);
    EXPECT_EQ(frmketquatracuu::instance(), nullptr);
    EXPECT_TRUE(shown(nap));
    EXPECT_FALSE(shown(w));
    EXPECT_EQ(control<QLineEdit>(nap, "TxtloaiCT")->text(), QStringLiteral("Phiếu chi"));
    EXPECT_EQ(VoucherWindowProbe::view(nap, "Data1").text(QStringLiteral("sohieuct")), QStringLiteral("PC2"));
    // The search finds PC2 alone, but the window loads the whole list of its kind, PC1 and PC2,
    // and stands on the one found.
    EXPECT_EQ(VoucherWindowProbe::view(nap, "Data1").recordCount(), 2);
    EXPECT_TRUE(G().gDangNhapChungTu);
    EXPECT_FALSE(G().gDangMoTraCuu);
    EXPECT_TRUE(G().gCheDoKetQuaTraCuu.isEmpty());
}

TEST_F(SearchWindows, CheckModeReviewAndClose)
{
    // Builds the table a voucher check leaves behind: one row per faulty line, its text being the
    // fault and not the line's own description. The table must exist before the check query over
    // it is written.
    auto makeTemp = [this] {
        exec(QStringLiteral("CREATE TABLE finance.temp (chitietctID INTEGER, idct INTEGER, diengiai TEXT)"));
        exec(QStringLiteral("INSERT INTO finance.temp VALUES (1, ?, 'Thiếu mục, tiểu mục')"), {pc1});
        exec(QStringLiteral("INSERT INTO finance.temp VALUES (2, ?, 'Sai tài khoản')"), {pc2});
        ASSERT_TRUE(vouchersearch::writeCheckQuery(ctx()));
    };
    makeTemp();
    // The check writes its voucher count and leaves the two totals as they
    // were (the sums of faulty lines mean nothing).
    frmketquatracuu* before = frmketquatracuu::load(testsupport::sharedRunContext());
    // Marks the three totals in the loaded window before it is shown. The 9 must turn into the
    // real count, 2, while 7 and 8 must come through untouched.
    before->Txttsochungtu->setText(QStringLiteral("9"));
    before->TxtTsoVND->setText(QStringLiteral("7"));
    before->Txttsongoaite->setText(QStringLiteral("8"));
    frmketquatracuu* r = frmketquatracuu::showResults(testsupport::sharedRunContext(), QStringLiteral("kiemtra"));
    ASSERT_TRUE(r && shown(r));
    EXPECT_EQ(r->lbltrangthai->text(), QStringLiteral("Xem kết quả kiểm tra CT"));
    EXPECT_EQ(r->Txttsochungtu->text(), QStringLiteral("2"));
    EXPECT_EQ(r->TxtTsoVND->text(), QStringLiteral("7"));
    EXPECT_EQ(r->Txttsongoaite->text(), QStringLiteral("8"));
    // Captions, headers and the voucher dates show whole.
    EXPECT_EQ(testsupport::cutCaptions(r), QStringList());
    const QString date = r->DBGridchitietct->cellText(0, 0);
    // Ten characters is a full date such as 10/01/2015.
    EXPECT_EQ(date.size(), 10) << date.toStdString();
    EXPECT_LE(r->DBGridchitietct->fontMetrics().horizontalAdvance(date) + 4, r->DBGridchitietct->columnWidth(0));
    EXPECT_EQ(r->Txtdiengiai->text(), QStringLiteral("Thiếu mục, tiểu mục"));
    EXPECT_TRUE(G().gDangMoTraCuu);

    // "&Kết thúc": the toolbar is free, `temp` stays.
    G().gChoPhepMenu = false;
    click(r->cmdclose);
    EXPECT_EQ(frmketquatracuu::instance(), nullptr);
    EXPECT_TRUE(G().gChoPhepMenu);
    EXPECT_FALSE(G().gDangMoTraCuu);
    EXPECT_TRUE(G().gCheDoKetQuaTraCuu.isEmpty());
    EXPECT_TRUE(G().gDbTaiChinh.hasTable(QStringLiteral("temp")));
    // Results opened by the check have no search form behind them, so closing must not bring one
    // up.
    EXPECT_EQ(frmtracuu::instance(), nullptr);

    // "&Sửa": the faulty vouchers in review, `temp` dropped.
    r = frmketquatracuu::showResults(testsupport::sharedRunContext(), QStringLiteral("kiemtra"));
    ASSERT_TRUE(r);
    click(r->Cmdsua);
    frmnap* nap = frmnap::instance();
    ASSERT_TRUE(nap && shown(nap));
    EXPECT_EQ(control<QLabel>(nap, "lbltrangthai")->text(), QStringLiteral("Xem chứng từ có lỗi"));
    EXPECT_EQ(VoucherWindowProbe::view(nap, "Data1").recordCount(), 2);
    EXPECT_EQ(VoucherWindowProbe::view(nap, "Data1").text(QStringLiteral("sohieuct")), QStringLiteral("PC1"));
    EXPECT_FALSE(control<QPushButton>(nap, "cmdAdd")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(nap, "cmdtracuu")->isEnabled());
    EXPECT_FALSE(G().gDbTaiChinh.hasTable(QStringLiteral("temp")));
    EXPECT_FALSE(G().gDangMoTraCuu);
    EXPECT_TRUE(G().gCheDoKetQuaTraCuu.isEmpty());
}

} // namespace

// A line's description keeps the quotes typed into it; the search text loses
// its quotes in cleaning and the description is compared without them, so
// the same words find it with or without the quotes.
TEST_F(SearchWindows, QuotesInADescriptionAreFound)
{
    voucher(QStringLiteral("Phiếu chi"), QStringLiteral("30/06/2015"), QStringLiteral("PC9"),
            {Line{QStringLiteral("6612"), QStringLiteral("1111"), 1000.0, QStringLiteral("Trả O'Brien tiền sách"), {}},
             Line{QStringLiteral("6612"), QStringLiteral("1111"), 2000.0, QStringLiteral("Sao lưu C:\\dir\\a'b"), {}},
             Line{QStringLiteral("6612"), QStringLiteral("1111"), 3000.0, QStringLiteral("Quà \"Tết\" cho OBrien"), {}}});
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    struct Case {
        QString typed;
        QString found; // the descriptions of the rows found, in order
    };
    const Case cases[] = {
        {QStringLiteral("O'Brien"), QStringLiteral("Trả O'Brien tiền sách|Quà \"Tết\" cho OBrien")},
        {QStringLiteral("a'b"), QStringLiteral("Sao lưu C:\\dir\\a'b")},
        {QStringLiteral("C:\\dir\\a'b"), QStringLiteral("Sao lưu C:\\dir\\a'b")},
        {QStringLiteral("\"Tết\""), QStringLiteral("Quà \"Tết\" cho OBrien")},
        {QStringLiteral("OBrien"), QStringLiteral("Trả O'Brien tiền sách|Quà \"Tết\" cho OBrien")},
    };
    for (const Case& c : cases) {
        type(w->controls().Txtdiengiai, c.typed);
        frmketquatracuu* r = search(w);
        ASSERT_TRUE(r) << qPrintable(c.typed);
        QStringList found;
        // Reads the whole result set by index, so the order of the rows is checked along with
        // their content.
        for (int i = 0; i < r->Data1.recordCount(); ++i)
            found << r->Data1.recordset().valueAt(i, QStringLiteral("diengiai")).toString();
        EXPECT_EQ(found.join(u'|'), c.found) << qPrintable(c.typed);
        // Closing the results brings the form back, and the next pass types into the same box.
        click(r->cmdclose);
        activate();
    }
}

// The voucher window stores its header texts cleaned of quotes ("O'Neil"
// typed is kept as ONeil); the search cleans what is typed the same way, so
// the name typed as it was typed at entry finds the voucher.
TEST_F(SearchWindows, HeaderTextTypedWithQuotesIsFound)
{
    const qint64 id = voucher(QStringLiteral("Phiếu chi"), QStringLiteral("30/06/2015"), QStringLiteral("PC9"),
                              {Line{QStringLiteral("6612"), QStringLiteral("1111"), 1000.0, QStringLiteral("Chi sách"), {}}});
    // Written straight to the table in the form the voucher window would have stored it, with the
    // quotes already gone.
    testsupport::seed(s, QStringLiteral("UPDATE finance.chungtu SET noidunggiaodich = ?, nguoigiaodich = ? WHERE id = ?"),
                      {QStringLiteral("Trả ONeil tiền sách Tết"), QStringLiteral("Bà ONeil"), id});
    frmtracuu* w = openSearch();
    ASSERT_TRUE(w);
    struct Case {
        QLineEdit* box;
        QString typed;
    };
    const Case cases[] = {
        {w->controls().Txtndunggiaodich, QStringLiteral("O'Neil")},
        {w->controls().Txtndunggiaodich, QStringLiteral("\"o'neil\" tiền")},
        {w->controls().Txtndunggiaodich, QStringLiteral("ONeil+\"Tết\"")},
        {w->controls().Txtnguoigiaodich, QStringLiteral("Bà O'Neil")},
    };
    for (const Case& c : cases) {
        // The cases use different boxes; without clearing, an earlier criterion would stay in
        // force and narrow the next search.
        click(w->clearButton());
        type(c.box, c.typed);
        frmketquatracuu* r = search(w);
        ASSERT_TRUE(r) << qPrintable(c.typed);
        ASSERT_EQ(r->Data1.recordCount(), 1) << qPrintable(c.typed);
        EXPECT_EQ(r->Data1.recordset().valueAt(0, QStringLiteral("sohieuct")).toString(), QStringLiteral("PC9"));
        click(r->cmdclose);
        activate();
    }
}
