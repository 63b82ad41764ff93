// The asset window's keys, pressed as the user presses them: F5 on the kind,
// unit and department boxes and in the date cells, F6 from the previous
// asset, F8 and F9 through the clipboard, Ctrl+Shift+D on the ledger and on
// the depreciation table, the long-text boxes and the older-rates notice.
#include "frmTSCD_fixture.h"

#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/growinglineedit.h"
#include "core/dates.h"
#include "support/modal_ui.h"
#include "support/unitlists_ui.h"

#include <QtCore/QDate>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableView>

using namespace assetstest;

namespace {

class AssetKeys : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The unit list as the start-up registers it.
        frmdoituong::registerOpeners();
    }
    void TearDown() override
    {
        testsupport::deleteUnitListWindows();
        lookup::setHiddenListBuilder({});
        WindowFixture::TearDown();
    }

public:
    // F5 released in `on`; the window is made active again afterwards, as
    // the closing list leaves it.
    void f5(QWidget* on)
    {
        QApplication::setActiveWindow(w);
        on->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QApplication::setActiveWindow(w);
    }
    // The kind list: Enter on the row of each name in turn; whether the list
    // was still open, showing its refusal, after each but the last.
    static void pickKinds(const QStringList& names, QString* shownFirst, QList<bool>* stayed)
    {
        testsupport::whenModal<frmthamkhao>([=](frmthamkhao* l) {
            [&] {
                *shownFirst = l->Data1.text(QStringLiteral("tenloaits"));
                QTableView* t = l->luoi(l->shownGrid());
                ASSERT_NE(t, nullptr);
                for (const QString& n : names) {
                    int row = -1;
                    for (int r = 0; r < l->Data1.recordCount() && row < 0; ++r)
                        if (l->Data1.valueAt(r, QStringLiteral("tenloaits")).toString() == n)
                            row = r;
                    ASSERT_GE(row, 0) << n.toStdString();
                    l->Data1.setAbsolutePosition(row);
                    t->setFocus();
                    t->setCurrentIndex(t->model()->index(row, 0));
                    QTest::keyClick(t, Qt::Key_Return);
                    if (n != names.last()) {
                        *stayed << (l->isVisible() && l->Txtthongbao->isVisible());
                        // As the refusal says: Esc, then choose again.
                        QTest::keyClick(t, Qt::Key_Escape);
                    }
                }
            }();
            closeLeftOpen(l);
        });
    }
    // A list still open after its handler would hold the test in its modal
    // loop: fail and close it.
    static void closeLeftOpen(QDialog* d)
    {
        if (!d->isVisible())
            return;
        ADD_FAILURE() << "the list stayed open after its last pick";
        if (auto* l = qobject_cast<frmthamkhao*>(d)) {
            // The kind list closes only by its own cancel, its notice hidden.
            l->Txtthongbao->hide();
            l->cmdCancel_Click();
        } else {
            d->reject();
        }
    }
    // The unit list: Enter on the unit named, or closed without a pick.
    static void pickUnit(const QString& name, QString* shown = nullptr)
    {
        testsupport::whenModal<frmphongban>([=](frmphongban* list) {
            if (shown)
                *shown = list->Data1->text(QStringLiteral("tenphongban"));
            if (name.isEmpty()) {
                list->reject();
                return;
            }
            [&] {
                ASSERT_TRUE(list->Data1->findFirst(QStringLiteral("tenphongban"), name));
                QTest::keyClick(list->DBGrid1, Qt::Key_Return);
            }();
            closeLeftOpen(list);
        });
    }
};

// F5 in the kind box opens the kind list on what was typed; a group kind is
// refused while entering, a leaf kind fills kind, code, unit, rate, name and
// number, and the box's next leave does not look the text up again. F5 in
// any other box leaves the kind box's check alone: an abbreviation typed
// afterwards is expanded on the first leave.
TEST_F(AssetKeys, F5OnTheKindAndTheKindBoxsLeaveCheck)
{
    open();
    click(w->controls().cmdAdd);
    box(w->controls().Txttents, QString());
    box(w->controls().TxtloaiTS, QStringLiteral("Nhà"));
    QString first;
    QList<bool> stayed;
    pickKinds({QStringLiteral("Nhà cửa"), QStringLiteral("Nhà làm việc")}, &first, &stayed);
    f5(w->controls().TxtloaiTS);
    EXPECT_EQ(first, QStringLiteral("Nhà cửa")) << "the first kind holding the text";
    EXPECT_EQ(stayed, QList<bool>{true}) << "a group kind is not taken while entering";
    EXPECT_EQ(w->controls().TxtloaiTS->text(), QStringLiteral("Nhà làm việc"));
    EXPECT_EQ(w->controls().Txtmaloaits->text(), QStringLiteral("1010101"));
    EXPECT_EQ(w->controls().Txtdonvitinh->text(), QStringLiteral("Cái"));
    EXPECT_EQ(w->controls().TxtStrtylehaomon->text(), QStringLiteral("4"));
    EXPECT_EQ(w->controls().Txttents->text(), QStringLiteral("Nhà làm việc"));
    EXPECT_EQ(w->controls().Txtsohieuts->text(), QStringLiteral("1010101-0001"));
    EXPECT_EQ(w->draft().lookupMarker, QStringLiteral("F5"));
    w->controls().TxtloaiTS->setFocus();
    key(Qt::Key_Tab);
    EXPECT_TRUE(w->draft().lookupMarker.isEmpty());
    EXPECT_EQ(w->controls().TxtloaiTS->text(), QStringLiteral("Nhà làm việc"));

    // F5 on the name box opens nothing and marks nothing.
    f5(w->controls().Txttents);
    EXPECT_TRUE(w->draft().lookupMarker.isEmpty());
    box(w->controls().TxtloaiTS, QStringLiteral("nk"));
    key(Qt::Key_Tab);
    EXPECT_EQ(w->controls().TxtloaiTS->text(), QStringLiteral("Nhà kho"));
    EXPECT_EQ(w->controls().Txtmaloaits->text(), QStringLiteral("1010102"));
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();

    // A list left with Esc changes nothing.
    testsupport::whenModal<frmthamkhao>([](frmthamkhao* l) {
        QTest::keyClick(l->luoi(l->shownGrid()), Qt::Key_Escape);
        closeLeftOpen(l);
    });
    f5(w->controls().Txtmaloaits);
    EXPECT_EQ(w->controls().TxtloaiTS->text(), QStringLiteral("Nhà kho"));
    EXPECT_EQ(w->controls().Txtmaloaits->text(), QStringLiteral("1010102"));
}

// The kind and the unit picked reach the asset from the lists' answers:
// what the shared fields hold once a list has closed changes nothing.
TEST_F(AssetKeys, PicksReachTheAssetWhateverTheSharedFieldsHold)
{
    const auto scramble = [] {
        SharedState& g = G();
        g.gKetQuaTraCuu = g.gKetQuaTraCuu2 = g.gTuNgay = g.gDenNgay = QStringLiteral("left by another window");
    };
    open();
    click(w->controls().cmdAdd);
    box(w->controls().Txttents, QString());
    box(w->controls().TxtloaiTS, QStringLiteral("Nhà làm"));
    testsupport::whenModal<frmthamkhao>([&](frmthamkhao* l) {
        QTableView* t = l->luoi(l->shownGrid());
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(l->Data1.text(QStringLiteral("tenloaits")), QStringLiteral("Nhà làm việc"));
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Return);
        scramble();
        closeLeftOpen(l);
    });
    f5(w->controls().TxtloaiTS);
    const QStringList kind = {w->controls().TxtloaiTS->text(), w->controls().Txtmaloaits->text(), w->controls().Txtdonvitinh->text(),
                              w->controls().TxtStrtylehaomon->text(), w->controls().Txttents->text()};
    EXPECT_EQ(kind, (QStringList{QStringLiteral("Nhà làm việc"), QStringLiteral("1010101"), QStringLiteral("Cái"),
                                 QStringLiteral("4"), QStringLiteral("Nhà làm việc")}));
    testsupport::whenModal<frmphongban>([&](frmphongban* list) {
        [&] {
            ASSERT_TRUE(list->Data1->findFirst(QStringLiteral("tenphongban"), QStringLiteral("Phòng Tài vụ")));
            QTest::keyClick(list->DBGrid1, Qt::Key_Return);
        }();
        scramble();
        closeLeftOpen(list);
    });
    f5(w->controls().Txttenphongban);
    EXPECT_EQ(w->controls().Txttenphongban->text(), QStringLiteral("Phòng Tài vụ"));
}

// F5 in the unit and department boxes opens the unit list on the typed part
// of the name; the pick fills the box while entering or editing, never in
// view mode, and a list closed without a pick leaves the box as typed.
TEST_F(AssetKeys, F5OnTheUnitAndDepartmentBoxes)
{
    fixture2015();
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().cmdsua);
    ASSERT_EQ(w->modeText(), QStringLiteral("sua"));
    box(w->controls().Txttenphongban, QStringLiteral("Tài"));
    QString shown;
    pickUnit(QStringLiteral("Phòng Tài vụ"), &shown);
    f5(w->controls().Txttenphongban);
    EXPECT_EQ(shown, QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(w->controls().Txttenphongban->text(), QStringLiteral("Phòng Tài vụ"));
    box(w->controls().Txtbophan, QStringLiteral("vp"));
    pickUnit(QString());
    f5(w->controls().Txtbophan);
    EXPECT_EQ(w->controls().Txtbophan->text(), QStringLiteral("vp"));
    pickUnit(QStringLiteral("Văn phòng"));
    f5(w->controls().Txtbophan);
    EXPECT_EQ(w->controls().Txtbophan->text(), QStringLiteral("Văn phòng"));
    click(w->controls().cmdUpdate);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec->last().toStdString();
    EXPECT_EQ(field(A, QStringLiteral("Tenphongban")), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(field(A, QStringLiteral("Bophan")), QStringLiteral("Văn phòng"));

    // View mode: the list opens, nothing is written back.
    pickUnit(QStringLiteral("Văn phòng"));
    f5(w->controls().Txttenphongban);
    EXPECT_EQ(w->controls().Txttenphongban->text(), QStringLiteral("Phòng Tài vụ"));
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();

    // Esc in a list (its button clicked) goes back to the box of the last
    // lookup; the window stays.
    w->controls().DBComboloaits->setFocus(Qt::MouseFocusReason);
    key(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->controls().Txttenphongban);
}

// F5 in the date cells puts today's date (the ledger then moves on to its
// text column); F5 in a transfer's unit cell picks from the unit list and
// the header's unit follows the receiving unit.
TEST_F(AssetKeys, F5InTheGrids)
{
    fixture2015();
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    const QString today = NgayThangSo(QDate::currentDate());
    click(w->controls().cmdsua);
    forms::DataGrid* g = w->controls().DBGridchitietNGHM;
    g->setFocus();
    g->setRow(w->controls().DatachitietNGHM.recordCount());
    g->setCol(1);
    f5(g);
    EXPECT_EQ(g->columnText(1), today);
    EXPECT_EQ(g->col(), 2);
    g->setCol(2);
    f5(g);
    EXPECT_TRUE(w->draft().lookupMarker.isEmpty()) << "no kind lookup";
    click(w->controls().cmdsua);

    click(w->controls().Optionsuachua);
    click(w->controls().cmdsua);
    g = w->controls().DBGridsuachua;
    g->setFocus();
    g->setRow(0);
    g->setCol(3);
    f5(g);
    EXPECT_EQ(g->columnText(3), today);
    g->setCol(1);
    f5(g);
    EXPECT_TRUE(g->columnText(1).isEmpty());
    click(w->controls().cmdsua);

    click(w->controls().Optionchuyengiao);
    click(w->controls().cmdsua);
    g = w->controls().DBGridchuyengiao;
    g->setFocus();
    g->setRow(0);
    g->setCol(0);
    f5(g);
    EXPECT_EQ(g->columnText(0), today);
    g->setCol(2);
    pickUnit(QStringLiteral("Phòng Tài vụ"));
    f5(g);
    EXPECT_EQ(g->columnText(2), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(w->controls().Txttenphongban->text(), QStringLiteral("Phòng Tài vụ")) << "the header's unit follows the pick";
    click(w->controls().cmdUpdate);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec->last().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT ngaygiao, Tenphongbannhan FROM assets.ChuyengiaoTSCD WHERE IDTSCD = %1").arg(A)),
              QStringList{today + QStringLiteral("|Phòng Tài vụ")});
}

// F6 copies the previous asset's field into the box (a box without a pair
// is emptied), only while entering; F8 puts the box's selection or text on
// the clipboard in any mode; F9 types the clipboard's text into the box
// while entering, never in view mode.
TEST_F(AssetKeys, F6FromThePreviousAssetF8AndF9ThroughTheClipboard)
{
    fixture2015();
    open();
    // The previous asset: the one current when the entry begins.
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    exec(QStringLiteral("UPDATE assets.TSCD SET Xuatxu = 'Việt Nam 2012', Strsoluong = '1' WHERE ID = ?"), {A});
    QGuiApplication::clipboard()->setText(QStringLiteral("Máy in"));
    w->controls().Txtxuatxu->setFocus();
    key(Qt::Key_F9);
    EXPECT_EQ(w->controls().Txtxuatxu->text(), QString()) << "view mode types nothing";
    w->controls().Txttents->setFocus();
    w->controls().Txttents->setSelection(0, 3);
    key(Qt::Key_F8);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Nhà"));

    click(w->controls().cmdAdd);
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    for (auto [b, expected] : {std::pair<QLineEdit*, const char*>{w->controls().Txtxuatxu, "Việt Nam 2012"},
                               {w->controls().Txttents, "Nhà A"},
                               {w->controls().Txtstrsoluong, "1"},
                               {w->controls().TxtStrtylehaomon, "12"},
                               {w->controls().Txtbophan, ""}}) {
        box(b, QStringLiteral("x"));
        key(Qt::Key_F6);
        EXPECT_EQ(b->text(), QString::fromUtf8(expected)) << b->objectName().toStdString();
    }
    w->controls().Txtmaloaits->setFocus();
    const QString code = w->controls().Txtmaloaits->text();
    key(Qt::Key_F6);
    EXPECT_EQ(w->controls().Txtmaloaits->text(), code) << "the locked code box keeps its kind's code";

    box(w->controls().Txtquycach, QStringLiteral("Loại "));
    key(Qt::Key_F9);
    EXPECT_EQ(w->controls().Txtquycach->text(), QStringLiteral("Loại Nhà"));
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
}

// Ctrl+Shift+D deletes the ledger's current row after its question while
// editing and the header follows; Ctrl+D, or any of it in view mode, does
// nothing.
TEST_F(AssetKeys, CtrlShiftDDeletesTheCurrentLedgerRow)
{
    fixture2015();
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    forms::DataGrid* g = w->controls().DBGridchitietNGHM;
    g->setFocus();
    g->setRow(2);
    key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->controls().DatachitietNGHM.recordCount(), 3);
    EXPECT_TRUE(rec->texts.isEmpty());

    click(w->controls().cmdsua);
    ASSERT_EQ(w->controls().Txtstrgiatriconlai->text(), QStringLiteral("7.600.000"));
    g->setFocus();
    g->setRow(2);
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(w->controls().DatachitietNGHM.recordCount(), 3);
    EXPECT_TRUE(rec->texts.isEmpty());
    rec->answers = {QStringLiteral("no")};
    key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(rec->last().startsWith(QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n( ")));
    EXPECT_EQ(w->controls().DatachitietNGHM.recordCount(), 3);
    rec->answers = {QStringLiteral("yes")};
    g->setRow(2);
    key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->controls().DatachitietNGHM.recordCount(), 2);
    EXPECT_EQ(w->controls().Txtstrgiatriconlai->text(), QStringLiteral("8.800.000")) << "the 2014 depreciation went away";
    click(w->controls().cmdUpdate);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec->last().toStdString();
    EXPECT_EQ(field(A, QStringLiteral("StrGiatriconlai")), QStringLiteral("8.800.000"));
}

// In the depreciation table Ctrl+Shift+D takes the current row out of the
// table being entered and the total follows at once; the saved voucher
// carries the total shown.
TEST_F(AssetKeys, CtrlShiftDOnTheDepreciationTableRefreshesTheTotal)
{
    fixture2015();
    open("haomon");
    click(w->controls().cmdAdd);
    ASSERT_EQ(w->controls().Txttonggiatrihaomon->text(), QStringLiteral("1.900.000"));
    forms::DataGrid* g = w->controls().DBGridhaomon;
    int row = -1;
    for (int r = 0; r < w->controls().Data1.recordCount(); ++r)
        if (g->textAt(r, 1) == QStringLiteral("2010101-0002"))
            row = r;
    ASSERT_GE(row, 0);
    g->setFocus();
    g->setRow(row);
    rec->answers = {QStringLiteral("yes")};
    key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->controls().Data1.recordCount(), 2);
    EXPECT_EQ(w->controls().Txttonggiatrihaomon->text(), QStringLiteral("1.500.000"));
    rec->answers = {QStringLiteral("yes")};
    click(w->controls().cmdUpdate);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec->texts.join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT Strtsovnd FROM finance.chungtu")), QStringList{QStringLiteral("1.500.000")});
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'")), 2);
}

// The long-text boxes grow while they are typed in ("Quy cách" 3 lines,
// "Phụ kiện" 5, warranty and origin 4) over the boxes below, which stay where
// they are, and shrink when left; "Quy cách", "Phụ kiện" and warranty keep
// 253 characters, cleaned.
TEST_F(AssetKeys, LongTextBoxesGrowWhileTypedAndAreCutWhenLeft)
{
    open();
    click(w->controls().cmdAdd);
    for (auto [b, lines] : {std::pair<QLineEdit*, int>{w->controls().Txtquycach, 3},
                            {w->controls().Txtphukien, 5},
                            {w->controls().Txtbaohanh, 4},
                            {w->controls().Txtxuatxu, 4}}) {
        SCOPED_TRACE(b->objectName().toStdString());
        auto* g = qobject_cast<forms::GrowingLineEdit*>(b);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->lines(), lines);
        const QRect normal = b->geometry();
        const QRect other = w->controls().Txtnamsudung->geometry();
        b->setFocus();
        EXPECT_TRUE(g->isGrown());
        EXPECT_EQ(b->height(), normal.height() + (lines - 1) * b->fontMetrics().lineSpacing());
        EXPECT_EQ(w->controls().Txtnamsudung->geometry(), other);
        w->controls().Txttents->setFocus();
        EXPECT_FALSE(g->isGrown());
        EXPECT_TRUE(QTest::qWaitFor([&] { return b->geometry() == normal; })) << "shrinks back";
    }
    box(w->controls().Txtquycach, QString(260, u'a'));
    EXPECT_EQ(w->controls().Txtquycach->text().size(), 255) << "the box takes 255 while typed";
    w->controls().Txttents->setFocus();
    EXPECT_EQ(w->controls().Txtquycach->text().size(), 253);
    for (QLineEdit* b : {w->controls().Txtphukien, w->controls().Txtxuatxu}) {
        box(b, QStringLiteral("Bộ 'sạc'"));
        w->controls().Txttents->setFocus();
        EXPECT_EQ(b->text(), QStringLiteral("Bộ sạc")) << b->objectName().toStdString();
    }
}

// A table before 2010 tells of the older rates before it is computed and
// takes the rate of the latest older table of the kind; from 2010 on the
// asset's own rate, without the notice.
TEST_F(AssetKeys, OlderRatesNoticeBeforeATableOf2009)
{
    const qint64 k = asset(QStringLiteral("1010102"), 1, QStringLiteral("Kho K"), 10000000, QStringLiteral("12"),
                           QStringLiteral("01/01/2005"));
    dispose(k, QStringLiteral("31/12/2011"));
    // An asset in use, bought later: a new table needs one.
    asset(QStringLiteral("2010101"), 1, QStringLiteral("Máy M"), 1000000, QStringLiteral("10"), QStringLiteral("01/01/2012"));
    for (auto [year, rate] : {std::pair{"2007", "8"}, {"2008", "10"}}) {
        saveYear(QLatin1String(year));
        exec(QStringLiteral("UPDATE assets.haomontscd SET strtylehaomon = ?, tylehaomon = ? WHERE namhaomon = ?"),
             {QLatin1String(rate), DocSo(QLatin1String(rate), 1000), QLatin1String(year)});
    }
    struct Case {
        const char* year;
        bool notice;
        const char* rate;
        const char* amount;
    };
    for (const Case& c : {Case{"2009", true, "10", "1.000.000"}, Case{"2010", false, "12", "1.200.000"}}) {
        SCOPED_TRACE(c.year);
        G().gNamLamViec = QLatin1String(c.year);
        rec->texts.clear();
        open("haomon");
        click(w->controls().cmdAdd);
        ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
        EXPECT_EQ(rec->texts.contains(assets::oldRatesNotice()), c.notice);
        ASSERT_EQ(w->controls().Data1.recordCount(), 1);
        EXPECT_EQ(w->controls().DBGridhaomon->textAt(0, 4), QLatin1String(c.rate));
        EXPECT_EQ(w->controls().DBGridhaomon->textAt(0, 5), QLatin1String(c.amount));
        click(w->controls().cmdAdd);
        w->setWindowMode(WindowMode::View);
        w->close();
        delete w.data();
    }
}

} // namespace
