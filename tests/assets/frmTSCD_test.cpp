// The asset window in register mode, driven with keys: a new asset by the
// kind's abbreviation with its amounts carried into the opening row, the
// checks, the year of entry, arithmetic on Enter, ledger cells, transfers,
// cancelling an edit and closing during an entry.
#include "frmTSCD_fixture.h"
#include "support/alteredfile.h"
#include "support/qtwarnings.h"

using namespace assetstest;

namespace {

// Each test works the window through its widgets, then compares what the widgets show, the
// messages recorded and the rows in the attached databases. The text of modeText() follows the
// state: "xem" while viewing, "nap" during a new entry, "sua" during an edit. cmdAdd and cmdsua
// start an entry or an edit and, pressed again, cancel it; cmdUpdate saves and returns to "xem".
// Ledger rows under edit are held in work.ChitietNGHMtemp, so the assets database changes only
// with a save. Lookups and carried amounts take effect when a box is left, which is why typing is
// followed by Tab, Enter or a change of focus.
class AssetWindow : public WindowFixture {};

TEST_F(AssetWindow, ListsAssetsInUseAndShowsTheCurrentAssetsLedger)
{
    fixture2015();
    open();
    // In use: A, B, C, F, G (D and E are disposed), ordered by code; the last is current.
    EXPECT_EQ(w->controls().Data1.recordCount(), 5);
    // The box reads position/total and also takes input: a number typed there and confirmed with
    // Enter makes that record current, as the jump from 5/5 to 1/5 below shows.
    EXPECT_EQ(w->controls().mrecnum->text(), QStringLiteral("5/5"));
    EXPECT_EQ(w->controls().lbltrangthai->text(), QStringLiteral("Xem danh mục TSCĐ"));
    EXPECT_FALSE(w->controls().Framehaomon->isVisible());
    EXPECT_EQ(w->controls().Txtsohieuts->text(), QStringLiteral("7010101-0001"));
    EXPECT_EQ(w->controls().DatachitietNGHM.recordCount(), 1);
    box(w->controls().mrecnum, QStringLiteral("1"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->controls().Txtsohieuts->text(), QStringLiteral("1010101-0001"));
    EXPECT_EQ(w->controls().DatachitietNGHM.recordCount(), 3) << "opening row and the rows of 2013 and 2014";
    EXPECT_EQ(w->controls().mrecnum->text(), QStringLiteral("1/5"));
    // PgDn steps in view mode.
    key(Qt::Key_PageDown);
    EXPECT_EQ(w->controls().mrecnum->text(), QStringLiteral("2/5"));

    // Disposed assets; a cost filter; a filter without a number is left out.
    click(w->controls().Optiondathanhly);
    EXPECT_EQ(w->controls().Data1.recordCount(), 2);
    click(w->controls().Optiondangsudung);
    box(w->controls().Txtchonnguyengia, QStringLiteral(">3000000"));
    // Moving the focus to the grid is what applies the typed filter. No button is pressed, and the
    // filter's check box ticks itself.
    w->controls().DBGrid1->setFocus();
    EXPECT_TRUE(w->controls().Checknguyengia->isChecked());
    EXPECT_EQ(w->controls().Data1.recordCount(), 4);
    box(w->controls().Txtchonnguyengia, QStringLiteral("abc"));
    w->controls().DBGrid1->setFocus();
    EXPECT_EQ(rec->last(), QStringLiteral("Điều kiện  'abc'  không hợp lệ!"));
    // The refused text also ends the earlier ">3000000" filter: the list goes back from 4 assets
    // to all 5 in use.
    EXPECT_EQ(w->controls().Data1.recordCount(), 5);
}

TEST_F(AssetWindow, NewAssetByTheKindsAbbreviation)
{
    fixture2015();
    open();
    box(w->controls().mrecnum, QStringLiteral("1"));
    key(Qt::Key_Return);
    // Read before the entry so that the save can be shown to raise the stamp by exactly one,
    // however many rows it writes.
    const qlonglong st = stamp(QStringLiteral("assets"), QStringLiteral("khoa"));
    click(w->controls().cmdAdd);
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(w->controls().cmdAdd->text(), QStringLiteral("&Huỷ nhập"));
    EXPECT_EQ(QApplication::focusWidget(), w->controls().TxtloaiTS);
    box(w->controls().TxtloaiTS, QStringLiteral("nlv"));
    // With the name box emptied first, the name expected below can only have come from the kind
    // that was looked up.
    w->controls().Txttents->clear();
    key(Qt::Key_Tab);
    EXPECT_EQ(w->controls().TxtloaiTS->text(), QStringLiteral("Nhà làm việc"));
    EXPECT_EQ(w->controls().Txtmaloaits->text(), QStringLiteral("1010101"));
    EXPECT_EQ(w->controls().Txtdonvitinh->text(), QStringLiteral("Cái"));
    EXPECT_EQ(w->controls().TxtStrtylehaomon->text(), QStringLiteral("4"));
    EXPECT_EQ(w->controls().Txttents->text(), QStringLiteral("Nhà làm việc"));
    // The code is the kind's code and a running number within that kind. 1010101-0001 is taken, so
    // the new asset gets 0002, and its SoTS is saved as 2.
    EXPECT_EQ(w->controls().Txtsohieuts->text(), QStringLiteral("1010101-0002"));

    box(w->controls().Txtstrsoluong, QStringLiteral("3"));
    box(w->controls().Txtstrnguyengia, QStringLiteral("3000000"));
    EXPECT_EQ(w->controls().Txtstrnguyengia->text(), QStringLiteral("3.000.000")) << "digits grouped as typed";
    key(Qt::Key_Tab);
    ASSERT_EQ(w->controls().DatachitietNGHM.recordCount(), 1);
    // The opening row holds the price of one unit, not the total: 3.000.000 / 3 = 1.000.000.
    EXPECT_EQ(w->controls().DatachitietNGHM.text(QStringLiteral("Strdongiatang")), QStringLiteral("1.000.000"));
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec->texts.join(u'\n').toStdString();
    const qint64 id = number("SELECT max(ID) FROM assets.TSCD");
    EXPECT_EQ(rows(QStringLiteral("SELECT SohieuTS, SoTS, Strsoluong, Strdongia, StrNguyengia, Strtylehaomon FROM"
                                  " assets.TSCD WHERE ID = %1")
                       .arg(id)),
              QStringList{QStringLiteral("1010101-0002|2|3|1.000.000|3.000.000|4")});
    // The opening row reaches the assets file in the same save as the asset, tied to it by IDTSCD.
    EXPECT_EQ(rows(QStringLiteral("SELECT LoaichitietNGHM, Strsoluongtang, Strdongiatang FROM assets.ChitietNGHM"
                                  " WHERE IDTSCD = %1")
                       .arg(id)),
              QStringList{QStringLiteral("Ghi tăng TS|3|1.000.000")});
    EXPECT_EQ(stamp(QStringLiteral("assets"), QStringLiteral("khoa")), st + 1);
    // After the save the list stands on the new asset, not on the first one that was current
    // before the entry.
    EXPECT_EQ(w->controls().Data1.value(QStringLiteral("ID")).toLongLong(), id);
}

// A trigger another tool put into the assets file refuses the new asset:
// the save tells the file altered by its name, writes nothing and keeps
// what was typed, which saves once the trigger is gone.
TEST_F(AssetWindow, AWriteAForeignTriggerRefusesIsToldAsTheFileAlteredWithWhatWasTypedKept)
{
    fixture2015();
    open();
    const qlonglong st = stamp(QStringLiteral("assets"), QStringLiteral("khoa"));
    // Row count and stamp are both taken before the refused save. Together they show that neither
    // the asset nor the change mark got through.
    const qint64 assets = number("SELECT count(*) FROM assets.TSCD");
    exec(testsupport::foreignTrigger(QStringLiteral("assets"), QStringLiteral("TSCD")));
    click(w->controls().cmdAdd);
    box(w->controls().TxtloaiTS, QStringLiteral("nlv"));
    key(Qt::Key_Tab);
    box(w->controls().Txtstrsoluong, QStringLiteral("3"));
    box(w->controls().Txtstrnguyengia, QStringLiteral("3000000"));
    key(Qt::Key_Tab);
    // Messages from the typing are dropped here, so comparing the whole list below proves that the
    // save gives this one message and no other.
    rec->texts.clear();
    click(w->controls().cmdUpdate);
    EXPECT_EQ(rec->texts, QStringList{testsupport::alteredFileMessage(s.pathOf(db::schema::Assets))});
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(w->controls().TxtloaiTS->text(), QStringLiteral("Nhà làm việc"));
    EXPECT_EQ(w->controls().Txtstrnguyengia->text(), QStringLiteral("3.000.000"));
    EXPECT_EQ(w->controls().DatachitietNGHM.recordCount(), 1);
    EXPECT_EQ(number("SELECT count(*) FROM assets.TSCD"), assets);
    EXPECT_EQ(stamp(QStringLiteral("assets"), QStringLiteral("khoa")), st);

    // The name has to match the trigger that foreignTrigger() creates; with another name this
    // statement would fail and the second save would be refused again.
    exec(QStringLiteral("DROP TRIGGER assets.chan_ghi"));
    rec->texts.clear();
    // Nothing is typed again before this click, so the entry kept from the refused save must be
    // complete enough to store. Count and stamp then rise by one, not two: the first attempt left
    // no trace.
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec->texts.join(u'\n').toStdString();
    EXPECT_EQ(number("SELECT count(*) FROM assets.TSCD"), assets + 1);
    EXPECT_EQ(stamp(QStringLiteral("assets"), QStringLiteral("khoa")), st + 1);
}

TEST_F(AssetWindow, EmptyQuantityIsSavedAsOne)
{
    open();
    click(w->controls().cmdAdd);
    box(w->controls().TxtloaiTS, QStringLiteral("mm"));
    key(Qt::Key_Tab);
    box(w->controls().Txtstrsoluong, QString());
    key(Qt::Key_Tab);
    box(w->controls().Txtstrnguyengia, QStringLiteral("2000000"));
    key(Qt::Key_Tab);
    click(w->controls().cmdUpdate);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec->texts.join(u'\n').toStdString();
    // The query needs no WHERE because fixture2015() is not called here and the new asset is the
    // only row. With the quantity taken as 1, the unit price equals the whole cost.
    EXPECT_EQ(rows(QStringLiteral("SELECT Strsoluong, StrNguyengia, Strdongia FROM assets.TSCD")),
              QStringList{QStringLiteral("1|2.000.000|2.000.000")});
}

TEST_F(AssetWindow, ArithmeticOnEnterAndTheYearOfEntry)
{
    open();
    click(w->controls().cmdAdd);
    // The dot groups thousands and is not a decimal point: 1.000*3 is 1000 times 3, shown as
    // 3.000.
    box(w->controls().Txtstrnguyengia, QStringLiteral("1.000*3"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->controls().Txtstrnguyengia->text(), QStringLiteral("3.000"));
    // Despite its name, TxtIDchitietctgiam holds the year of entry. The values are a blank, one
    // below the range, one just above it and one with a letter inside; each is told when the box
    // is left and replaced by 0.
    for (const char* t : {"", "-1", "3001", "20a0"}) {
        rec->texts.clear();
        box(w->controls().TxtIDchitietctgiam, QLatin1String(t));
        w->controls().Txtnamsudung->setFocus();
        EXPECT_EQ(rec->last(),
                  QStringLiteral("Cần nhập đúng năm tài sản này được nhập sổ (ví dụ 2000,2010...) hoặc để số 0!"))
            << t;
        EXPECT_EQ(w->controls().TxtIDchitietctgiam->text(), QStringLiteral("0")) << t;
    }
    // Both ends of the accepted range are included: 0, which the message offers as a valid answer,
    // and 3000, the highest year taken.
    for (const char* t : {"0", "2010", "3000"}) {
        rec->texts.clear();
        box(w->controls().TxtIDchitietctgiam, QLatin1String(t));
        w->controls().Txtnamsudung->setFocus();
        EXPECT_TRUE(rec->texts.isEmpty()) << t;
    }
}

TEST_F(AssetWindow, ChecksBeforeSaving)
{
    open();
    click(w->controls().cmdAdd);
    box(w->controls().Txttents, QString());
    click(w->controls().cmdUpdate);
    // The checks do not stop at the first failure. One click gathers every missing item into a
    // single message, in a fixed order.
    EXPECT_EQ(rec->last(), QStringLiteral("(căn trái)\r\n - Phải dùng F5 để nhập đủ tên loại TS và mã loại TS;\r\n"
                                          " - Phải nhập tên TS;\r\n - Phải nhập nguyên giá của tài sản;\r\n"
                                          " - Phải nhập đơn vị tính tài sản;"));
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    box(w->controls().TxtloaiTS, QStringLiteral("mm"));
    key(Qt::Key_Tab);
    box(w->controls().TxtStrtylehaomon, QStringLiteral("150"));
    box(w->controls().Txtstrnguyengia, QStringLiteral("1000"));
    key(Qt::Key_Tab);
    click(w->controls().cmdUpdate);
    // The kind has filled in its own name, code and unit, and the cost is typed, so the rate of
    // 150 is the only complaint left.
    EXPECT_EQ(rec->last(), QStringLiteral("(căn trái)\r\n - Phải nhập tỷ lệ hao mòn là một số từ 1 đến 100"));
    EXPECT_EQ(number("SELECT count(*) FROM assets.TSCD"), 0);
    // A kind beginning with 6 takes a yearly amount as its rate.
    box(w->controls().TxtloaiTS, QStringLiteral("pm"));
    key(Qt::Key_Tab);
    // The rate is typed after the kind because choosing a kind fills this box. The same 150 that
    // was refused above is now saved.
    box(w->controls().TxtStrtylehaomon, QStringLiteral("150"));
    click(w->controls().cmdUpdate);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec->last().toStdString();
    EXPECT_EQ(number("SELECT count(*) FROM assets.TSCD"), 1);
}

TEST_F(AssetWindow, LedgerCellsOfAnEditedAsset)
{
    fixture2015();
    saveYear(QStringLiteral("2015"));
    // Q is added after saveYear(), while A was there when it ran. The refused decrease on A below
    // depends on that order, since it needs a 2015 already calculated.
    const qint64 q = asset(QStringLiteral("2010101"), 9, QStringLiteral("Máy Q"), 8000000, QStringLiteral("10"),
                           QStringLiteral("10/01/2015"), 0, 0, 4);
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), q));
    click(w->controls().cmdsua);
    ASSERT_EQ(w->modeText(), QStringLiteral("sua"));
    forms::DataGrid* g = w->controls().DBGridchitietNGHM;
    g->setFocus();
    // Rows count from 0, so the record count is the index of the blank row after the last record,
    // where a new movement is typed.
    g->setRow(w->controls().DatachitietNGHM.recordCount());
    // A date without a year takes the working year, 2015. The same edit also fills the sortable
    // form 20150201 and the year column.
    cell(g, 1, QStringLiteral("01/02"));
    EXPECT_EQ(text("SELECT Ngayct || '|' || ngayctchuan || '|' || nam FROM work.ChitietNGHMtemp ORDER BY ID DESC LIMIT 1"),
              QStringLiteral("01/02/2015|20150201|2015"));
    // The amount is per unit: 1.000.000 on the 4 units held adds 4.000.000, which takes the cost
    // from 8.000.000 to 12.000.000.
    cell(g, 6, QStringLiteral("1000000"));
    EXPECT_EQ(text("SELECT Strnguyengiatang || '|' || Strsoluongcuoinam FROM work.ChitietNGHMtemp ORDER BY ID DESC LIMIT 1"),
              QStringLiteral("4.000.000|4"));
    EXPECT_EQ(w->controls().Txtstrnguyengia->text(), QStringLiteral("12.000.000")) << "the header follows the ledger";
    click(w->controls().cmdUpdate);
    EXPECT_EQ(field(q, QStringLiteral("StrNguyengia")), QStringLiteral("12.000.000"));

    // A decrease after the year's depreciation is refused.
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().cmdsua);
    g->setFocus();
    g->setRow(w->controls().DatachitietNGHM.recordCount());
    cell(g, 4, QStringLiteral("2"));
    EXPECT_EQ(rec->last(), QStringLiteral("Tài sản này đã tính hao mòn năm 2015 nên không được phép ghi giảm.\r\n"
                                          "Nếu muốn ghi giảm, cần phải xoá bảng tính hao mòn năm 2015 trước đã."));
    // The refused quantity must not stay in the work row; coalesce lets a null and an empty text
    // both count as not entered.
    EXPECT_EQ(text("SELECT coalesce(Strsoluonggiam, '') FROM work.ChitietNGHMtemp ORDER BY ID DESC LIMIT 1"), QString());
    click(w->controls().cmdsua);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
}

TEST_F(AssetWindow, TransferToAUnitByItsAbbreviation)
{
    fixture2015();
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().Optionchuyengiao);
    EXPECT_TRUE(w->controls().DBGridchuyengiao->isVisible());
    click(w->controls().cmdsua);
    forms::DataGrid* g = w->controls().DBGridchuyengiao;
    g->setFocus();
    // The asset has no transfers yet, so row 0 is already the blank row for a new one.
    g->setRow(0);
    cell(g, 0, QStringLiteral("05/05"));
    cell(g, 2, QStringLiteral("ptv"));
    EXPECT_EQ(g->columnText(2), QStringLiteral("Phòng Tài vụ"));
    // The header takes over the receiving unit as soon as the cell is stored, before the save.
    EXPECT_EQ(w->controls().Txttenphongban->text(), QStringLiteral("Phòng Tài vụ"));
    click(w->controls().cmdUpdate);
    EXPECT_EQ(rows(QStringLiteral("SELECT ngaygiao, ngaygiaochuan, Tenphongbannhan FROM assets.ChuyengiaoTSCD WHERE IDTSCD = %1")
                       .arg(A)),
              QStringList{QStringLiteral("05/05/2015|20150505|Phòng Tài vụ")});
    EXPECT_EQ(field(A, QStringLiteral("Tenphongban")), QStringLiteral("Phòng Tài vụ"));
    // A transfer changes the unit only: the ledger keeps its opening row and the rows of 2013 and
    // 2014.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM assets.ChitietNGHM WHERE IDTSCD = %1").arg(A)), 3);
}

TEST_F(AssetWindow, CancellingAnEditLeavesTheAssetsFileAsItWas)
{
    fixture2015();
    // Gives D's increase rows a type and a reason unlike the "Ghi tăng TS" that the window writes,
    // so that rewriting them during the edits would show in the comparison.
    exec(QStringLiteral("UPDATE assets.ChitietNGHM SET lydotanggiam = 'Nhập TS cũ', LoaichitietNGHM = 'tang'"
                        " WHERE IDTSCD = ? AND soluongtang > 0"),
         {D});
    open();
    // Taken after open(), so the comparison covers the edits and their cancelling, not the
    // opening. ORDER BY keeps the two lists comparable row by row.
    const QStringList before = rows(QStringLiteral("SELECT * FROM assets.TSCD ORDER BY ID")) +
                               rows(QStringLiteral("SELECT * FROM assets.ChitietNGHM ORDER BY ID"));
    click(w->controls().Optiondathanhly);
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), E));
    click(w->controls().cmdsua);
    box(w->controls().Txtstrnguyengia, QStringLiteral("9000000"));
    key(Qt::Key_Tab);
    EXPECT_EQ(rec->last(), QString()) << "E is disposed (quantity 0): nothing carried";
    click(w->controls().cmdsua);
    click(w->controls().Optiondangsudung);
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().cmdsua);
    box(w->controls().Txtstrnguyengia, QStringLiteral("9000000"));
    key(Qt::Key_Tab);
    EXPECT_EQ(rec->last(), QStringLiteral("Không nhập sửa ô này đối với các tài sản do phần kế toán tạo ra ! "));
    // The refused cost is replaced by the stored one at once, before the edit is cancelled.
    EXPECT_EQ(w->controls().Txtstrnguyengia->text(), QStringLiteral("10.000.000"));
    click(w->controls().cmdsua);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM assets.TSCD ORDER BY ID")) +
                  rows(QStringLiteral("SELECT * FROM assets.ChitietNGHM ORDER BY ID")),
              before);
}

TEST_F(AssetWindow, ClosingDuringAnEntryIsRefused)
{
    open();
    click(w->controls().cmdAdd);
    // A QPointer turns null when its object is destroyed, which tells a refused close from one
    // that went through.
    QPointer<frmTSCD> alive = w.data();
    w->close();
    EXPECT_EQ(rec->last(), QStringLiteral("Phải hoàn thành việc nạp, sửa tài sản trước khi đóng các cửa sổ chương trình!"));
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    click(w->controls().cmdAdd);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    w->close();
    // The window is not expected to be gone when close() returns; qWaitFor keeps the event loop
    // running until it has been deleted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    EXPECT_FALSE(G().gDangNhapTaiSan);
}

// Tab from a date typed in the ledger moves on to "Nội dung", as it does in
// the repair grid, though the ledger is recomputed and read again as the date
// is stored; the description typed next lands in its own cell, and the view
// is handed no editor it has let go.
TEST_F(AssetWindow, TabFromATypedDateMovesOnInTheLedgerAndTheRepairGrid)
{
    fixture2015();
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    struct Case {
        const char* what;
        QRadioButton* detail;
        forms::DataGrid* grid;
        int dateCol;
        int textCol; // where the text typed after the date belongs
    };
    // In the ledger the text column follows the date directly (1, then 2). In the repair grid
    // column 4 lies between them, so the text belongs in 5.
    const Case cases[] = {
        {"ledger", w->controls().OptionchitietNGHM, w->controls().DBGridchitietNGHM, 1, 2},
        {"repairs", w->controls().Optionsuachua, w->controls().DBGridsuachua, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(c.detail);
        click(w->controls().cmdsua);
        ASSERT_EQ(w->modeText(), QStringLiteral("sua"));
        forms::DataGrid* g = c.grid;
        // Created anew for each grid, so a Qt warning is charged to the grid that caused it.
        testsupport::QtWarnings warnings;
        g->setFocus();
        g->setRow(g == w->controls().DBGridchitietNGHM ? w->controls().DatachitietNGHM.recordCount() : w->controls().Datasuachua.recordCount());
        g->setCol(c.dateCol);
        type(QStringLiteral("01/02"));
        key(Qt::Key_Tab);
        EXPECT_EQ(g->col(), c.dateCol + 1);
        // The repair grid's next cell is its acceptance date: the text goes
        // one further.
        if (g == w->controls().DBGridsuachua)
            key(Qt::Key_Tab);
        // Typed at whatever cell is current, without choosing one. Had the cursor stayed on the
        // date, this text would be taken as a date, and the check for "ngày tháng" messages would
        // catch it.
        type(QStringLiteral("Thay mái"));
        key(Qt::Key_Tab);
        EXPECT_EQ(g->columnText(c.dateCol) + u'|' + g->columnText(c.textCol), QStringLiteral("01/02/2015|Thay mái"));
        EXPECT_TRUE(rec->texts.filter(QStringLiteral("ngày tháng")).isEmpty()) << qPrintable(rec->texts.join(u'|'));
        EXPECT_TRUE(warnings.texts().isEmpty()) << qPrintable(warnings.texts().join(u'\n'));
        // Cancels the edit, so nothing typed is saved and the next grid starts from view mode.
        click(w->controls().cmdsua);
        ASSERT_EQ(w->modeText(), QStringLiteral("xem"));
    }
}

// The repair amount is grouped as it is typed and kept as shown.
TEST_F(AssetWindow, ARepairAmountIsGroupedAsTyped)
{
    fixture2015();
    open();
    ASSERT_TRUE(w->controls().Data1.findFirst(QStringLiteral("ID"), A));
    click(w->controls().Optionsuachua);
    click(w->controls().cmdsua);
    forms::DataGrid* g = w->controls().DBGridsuachua;
    g->setFocus();
    g->setRow(w->controls().Datasuachua.recordCount());
    cell(g, 3, QStringLiteral("05/05"));
    g->setFocus();
    g->setCol(7);
    type(QStringLiteral("1200000"));
    // The grouping is checked in the open editor, before Enter stores the cell; the assertion
    // stops the test if no line edit is open, as the next line uses it.
    auto* editor = qobject_cast<QLineEdit*>(g->cellEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("1.200.000"));
    key(Qt::Key_Return);
    EXPECT_EQ(g->columnText(7), QStringLiteral("1.200.000"));
    click(w->controls().cmdUpdate);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec->last().toStdString();
    // The amount is stored twice: as the text shown, and as a number a thousand times larger, so
    // 1.200.000 becomes 1200000000.
    EXPECT_EQ(rows(QStringLiteral("SELECT StrSotiensua, CAST(sotiensua AS INTEGER) FROM assets.SuachuaTSCD WHERE IDTSCD = %1")
                       .arg(A)),
              QStringList{QStringLiteral("1.200.000|1200000000")});
}

} // namespace
