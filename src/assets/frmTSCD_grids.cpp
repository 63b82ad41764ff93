// The asset window's grids: the ledger with its cell rules and the
// recomputation after every edit, the transfers and repairs, the yearly
// depreciation table with its rate and amount rule, and the row deletion.
#include "assets/frmTSCD.h"

#include "assets/assetcolumns.h"
#include "assets/assetscratch.h"
#include "assets/depreciation.h"
#include "platform/db/recordset.h"
#include "platform/forms/datagrid.h"
#include "core/dates.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/numbers.h"
#include "core/sortcode.h"
#include "core/writecontext.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

namespace ledger = assets::ledger;
namespace repairs = assets::repairs;
namespace transfers = assets::transfers;
namespace wear = assets::wear;

// A general abbreviation before the end of a cell's text.
QString expandAbbreviation(const QString& text, const db::Recordset& list, const QString& field, const QString& alt = {})
{
    // ThayChuTat works on a local copy with the caret at the end of the text and keys::Forced
    // where a typed key code would go. The copy goes back to the caller as the new cell text, and
    // gDaThayDoi keeps what the call returned.
    QString t = text;
    int caret = int(t.length());
    G().gDaThayDoi = ThayChuTat(t, caret, keys::Forced, list, field, alt);
    return t;
}

} // namespace

// Builds the three detail grids column by column and locks them until editing is switched on. The
// column enumerators double as grid indexes everywhere else in this class, so the order in which
// columns are added here is part of the contract.
void frmTSCD::makeDetailGrids()
{
    DBGridchitietNGHM = new forms::DataGrid(this);
    DBGridchitietNGHM->setObjectName(QStringLiteral("DBGridchitietNGHM"));
    DBGridchitietNGHM->setDataSource(&DatachitietNGHM);
    for (int c = 0; c < ledger::Count; ++c) {
        const ledger::Column& layout = ledger::column(ledger::Col(c));
        // A column whose layout names a twin, the numeric field that increaseGridAfter fills
        // beside the typed text, is 95 wide; one with an empty twin is 110.
        DBGridchitietNGHM->addColumn(QLatin1String(layout.field), QString::fromUtf8(layout.caption), layout.twin[0] ? 95 : 110);
    }
    // The running columns are rewritten by every recomputation.
    for (int c = 0; c < ledger::Count; ++c)
        if (ledger::isRunning(ledger::Col(c)))
            DBGridchitietNGHM->setColumnLocked(c, true);
    // The columns from QuantityUp to the end are all treated as figures. formKeyUp draws the same
    // line when it decides which ledger cells get number typing.
    for (int c = ledger::QuantityUp; c < ledger::Count; ++c)
        DBGridchitietNGHM->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

    DBGridchuyengiao = new forms::DataGrid(this);
    DBGridchuyengiao->setObjectName(QStringLiteral("DBGridchuyengiao"));
    DBGridchuyengiao->setDataSource(&DataChuyengiao);
    // addColumn appends, so these entries must stand in the order of transfers::Col. The assertion
    // in the loop catches a mismatch in debug builds; in a release build a swapped pair would
    // silently shift the meaning of col().
    const std::pair<transfers::Col, std::tuple<const char*, const char*, int>> transferColumns[] = {
        {transfers::Date, {"ngaygiao", "Ngày bàn giao", 100}},
        {transfers::FromUnit, {"Tenphongbangiao", "Đơn vị giao", 250}},
        {transfers::ToUnit, {"Tenphongbannhan", "Đơn vị nhận", 250}},
        {transfers::Note, {"Ghichu", "Ghi chú", 300}}};
    for (const auto& [c, layout] : transferColumns) {
        const auto& [field, caption, width] = layout;
        Q_ASSERT(DBGridchuyengiao->columnCount() == c);
        DBGridchuyengiao->addColumn(QLatin1String(field), QString::fromUtf8(caption), width);
    }

    DBGridsuachua = new forms::DataGrid(this);
    DBGridsuachua->setObjectName(QStringLiteral("DBGridsuachua"));
    DBGridsuachua->setDataSource(&Datasuachua);
    const std::pair<repairs::Col, std::tuple<const char*, const char*, int>> repairColumns[] = {
        {repairs::DocNumber, {"Sohieuctsua", "S.hiệu CT sửa chữa", 100}},
        {repairs::Place, {"Noisua", "Tên cty, địa chỉ, ĐT nơi sửa chữa", 200}},
        {repairs::Content, {"Noidungsua", "Nội dung sửa chữa, bảo hành", 200}},
        {repairs::Date, {"Ngaysua", "Ngày sửa", 90}},
        {repairs::AcceptanceDate, {"Ngaynghiemthu", "Ngày nghiệm thu", 90}},
        {repairs::AcceptanceContent, {"Noidungnhiemthu", "Nội dung nghiệm thu", 150}},
        {repairs::AcceptedBy, {"Tennguoinghiemthu", "Tên người nghiệm thu", 130}},
        {repairs::Amount, {"StrSotiensua", "Số tiền sửa chữa", 110}},
        {repairs::Note, {"Ghichu", "Ghi chú (linh kiện hỏng nộp kho...)", 200}}};
    // The same rule holds as for the transfers: an entry's place in the array must equal its
    // repairs::Col value, because the edit handlers compare col() with those enumerators.
    for (const auto& [c, layout] : repairColumns) {
        const auto& [field, caption, width] = layout;
        Q_ASSERT(DBGridsuachua->columnCount() == c);
        DBGridsuachua->addColumn(QLatin1String(field), QString::fromUtf8(caption), width);
    }
    DBGridsuachua->setColumnAlignment(repairs::Amount, Qt::AlignRight | Qt::AlignVCenter);

    for (forms::DataGrid* g : {DBGridchitietNGHM, DBGridchuyengiao, DBGridsuachua}) {
        // The grids start read-only, with no new rows. F5 and F4 in formKeyUp ask allowUpdate()
        // before they write into a cell, so this setting governs those keys as well as typing.
        g->setAllowUpdate(false);
        g->setAllowAddNew(false);
    }
    connectDetailGrids();
}

// Wires each grid in two stages. The Before handlers tidy the text just typed (dates,
// abbreviations), and the After handlers derive keys, numbers and totals from the tidied text, so
// a rule that reads the final text belongs in the second stage.
void frmTSCD::connectDetailGrids()
{
    connect(DBGridchitietNGHM, &forms::DataGrid::BeforeColUpdate, this,
            [this](int col, const QVariant&, bool* cancel) { increaseGridBefore(col, cancel); });
    connect(DBGridchitietNGHM, &forms::DataGrid::AfterColUpdate, this, [this](int col) { increaseGridAfter(col); });
    // Only warns: the cancel flag is not touched, so the row is still stored. The notice needs the
    // focus in the grid, the cursor beyond the date column, a new quantity present and the date
    // blank, which spares a user who has not yet got past the date.
    connect(DBGridchitietNGHM, &forms::DataGrid::BeforeUpdate, this, [this](bool*) {
        if (DBGridchitietNGHM->hasFocus() && DBGridchitietNGHM->col() > ledger::DocDate &&
            !DBGridchitietNGHM->columnText(ledger::QuantityNew).trimmed().isEmpty() &&
            DBGridchitietNGHM->columnText(ledger::DocDate).trimmed().isEmpty()) {
            showNotice(QStringLiteral("Phải nhập ngày chứng từ để xếp thứ tự các dòng chi tiết tăng giảm nguyên giá, hao mòn"),
                         NoticeKind::Ok);
            DBGridchitietNGHM->setFocus();
        }
    });
    connect(DBGridchitietNGHM, &forms::DataGrid::RowColChange, this, [this](int, int) { CuonLuoiTaiSan(); });
    connect(DBGridchuyengiao, &forms::DataGrid::BeforeColUpdate, this,
            [this](int col, const QVariant&, bool*) { transferGridBefore(col); });
    connect(DBGridchuyengiao, &forms::DataGrid::AfterColUpdate, this, [this](int col) { transferGridAfter(col); });
    connect(DBGridsuachua, &forms::DataGrid::BeforeColUpdate, this,
            [this](int col, const QVariant&, bool*) { repairGridBefore(col); });
    connect(DBGridsuachua, &forms::DataGrid::AfterColUpdate, this, [this](int col) {
        // The repair's date key follows the repair date alone.
        if (col == repairs::Date && !DBGridsuachua->columnText(repairs::Date).trimmed().isEmpty())
            Datasuachua.setValue(QStringLiteral("ngaysuachuan"), NgayChuan(DBGridsuachua->columnText(repairs::Date)));
        else if (col == repairs::Amount)
            Datasuachua.setValue(QStringLiteral("sotiensua"), DocSo(DBGridsuachua->columnText(repairs::Amount), 1000));
    });
    // While gDangGoThapPhan is set, formKeyUp skips XuLyPhimSo. Clearing it on each move to
    // another cell lets number typing start afresh there.
    connect(DBGridsuachua, &forms::DataGrid::RowColChange, this, [](int, int) { G().gDangGoThapPhan = false; });
}

void frmTSCD::CuonLuoiTaiSan()
{
    // Once the cursor is past UnitPriceNew the grid is scrolled so that QuantityNew is the
    // leftmost column; at or before it, the view returns to column 0.
    DBGridchitietNGHM->setLeftCol(DBGridchitietNGHM->col() > ledger::UnitPriceNew ? ledger::QuantityNew : 0);
}

// Tidies a ledger cell before it is taken over. A rejected decrease is handled by emptying the
// cell, and the cancel parameter is left unnamed and unused.
void frmTSCD::increaseGridBefore(int col, bool*)
{
    forms::DataGrid* g = DBGridchitietNGHM;
    SharedState& gs = G();
    if (col == ledger::DocDate) {
        const QString d = KiemTraNgay(g->columnText(ledger::DocDate), ctx().year, false);
        g->setColumnText(ledger::DocDate, d);
    } else if (col == ledger::Content) {
        g->setColumnText(ledger::Content,
                         expandAbbreviation(g->columnText(ledger::Content), gs.gRsChuTat, QStringLiteral("chudu")));
    } else if (col == ledger::QuantityDown && DocSo(g->columnText(ledger::QuantityDown), 1) > 0) {
        const qint64 id = Data1.value(QStringLiteral("ID")).toLongLong();
        // Asks the asset database, not the work ledger, whether this asset already has a row of a
        // haomonnam type in the run's year. One such row is enough to refuse the decrease. The
        // query runs only for a quantity above zero, so clearing the cell costs nothing.
        const QVariant n = run_->assets.session()->scalar(
            QStringLiteral("SELECT count(*) FROM %1 WHERE IDTSCD = ? AND nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'")
                .arg(run_->assets.qualify(QStringLiteral("ChitietNGHM"))),
            {id, run_->year});
        if (n.toLongLong() > 0) {
            showNotice(QStringLiteral("Tài sản này đã tính hao mòn năm ") + run_->year +
                             QStringLiteral(" nên không được phép ghi giảm.\r\nNếu muốn ghi giảm, cần phải xoá bảng tính ") +
                             QStringLiteral("hao mòn năm ") + run_->year + QStringLiteral(" trước đã."),
                         NoticeKind::Ok);
            g->setColumnText(ledger::QuantityDown, QString());
        }
    }
}

// Turns the typed text into the fields the recomputation needs, then starts it. keyF5 also calls
// this directly after putting today's date into the cell.
void frmTSCD::increaseGridAfter(int col)
{
    forms::DataView& d = DatachitietNGHM;
    if (col == ledger::DocDate && !DBGridchitietNGHM->columnText(ledger::DocDate).trimmed().isEmpty()) {
        // The sort key begins with the four digits of the year, so nam is cut from it and the two
        // cannot disagree: a key starting with 2024 gives nam 2024.
        const QString key = NgayChuan(d.text(QStringLiteral("Ngayct")));
        d.setValue(QStringLiteral("ngayctchuan"), key);
        d.setValue(QStringLiteral("nam"), key.left(4));
    } else if (ledger::isTypedAmount(col)) {
        const ledger::Column& c = ledger::column(ledger::Col(col));
        const double v = DocSo(d.text(QLatin1String(c.field)), 1000);
        // The text field keeps what the user typed, while the twin field holds its numeric value
        // for calculation.
        d.setValue(QLatin1String(c.twin), v);
        // Unit price and cost are derived from each other through this quantity and a factor of
        // 1000. With quantity 4, a unit price of 500 gives a cost of 4 * 500 / 1000 = 2, and a
        // cost of 2 gives back 2 / 4 * 1000 = 500. The division is skipped at quantity zero.
        const double newQuantity = d.value(QStringLiteral("soluongcuoinam")).toDouble();
        if (col == ledger::UnitPriceUp)
            d.setValue(QStringLiteral("nguyengiatang"), newQuantity * v / 1000);
        else if (col == ledger::CostUp && newQuantity > 0)
            d.setValue(QStringLiteral("dongiatang"), v / newQuantity * 1000);
        else if (col == ledger::UnitPriceDown)
            d.setValue(QStringLiteral("nguyengiagiam"), newQuantity * v / 1000);
        else if (col == ledger::CostDown && newQuantity > 0)
            d.setValue(QStringLiteral("dongiagiam"), v / newQuantity * 1000);
    } else {
        // An edit that is neither a filled-in document date nor a typed amount ends here, without
        // storing the row or recomputing the ledger.
        return;
    }
    recomputeDetail();
}

void frmTSCD::recomputeDetail()
{
    // Stores the row being typed, recomputes the whole work ledger and the
    // header's totals, and stands again on the same row.
    forms::DataView& d = DatachitietNGHM;
    // Must be read before updateRecord(), because storing the row ends the adding state that
    // decides below how its id is found.
    const bool isNew = d.isAdding();
    if (!d.updateRecord())
        return;
    // The id, not the position, is remembered, since the recomputation and the refresh may leave
    // the row at a different place in the list.
    qint64 id = isNew ? d.recordset().lastModified() : d.value(QStringLiteral("ID")).toLongLong();
    if (isNew) {
        // The new row's id is the highest of the work ledger.
        id = run_->work.session()
                 ->scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(run_->work.qualify(QStringLiteral("ChitietNGHMtemp"))))
                 .toLongLong();
    }
    const int col = DBGridchitietNGHM->col();
    // The header's pending edits are stored before the recomputation, so that it works on current
    // values and the requery below does not discard them.
    Data1.updateRecord();
    assets::recomputeScratch(ctx());
    // Covers the stretch in which refresh, findFirst and requery move the records without the user
    // having done so. It must be cleared again before the method ends, as is done after the last
    // requery.
    recomputing_ = true;
    d.refresh();
    // If the id is no longer found, the cursor goes to the last row; the count test avoids a move
    // in an empty ledger.
    if (!d.findFirst(QStringLiteral("ID"), id) && d.recordCount() > 0)
        d.moveLast();
    Data1.requery();
    recomputing_ = false;
    // The column was saved before the refresh and is restored only now, when the row is right, so
    // typing can go on from the same cell.
    DBGridchitietNGHM->setCol(col);
    DBGridchitietNGHM->setFocus();
}

void frmTSCD::transferGridBefore(int col)
{
    forms::DataGrid* g = DBGridchuyengiao;
    if (col == transfers::Date) {
        const QString d = KiemTraNgay(g->columnText(transfers::Date), ctx().year, false);
        g->setColumnText(transfers::Date, d);
        if (!d.isEmpty())
            DataChuyengiao.setValue(QStringLiteral("ngaygiaochuan"), NgayChuan(d));
    } else if (col == transfers::FromUnit || col == transfers::ToUnit) {
        // The text is looked up among the departments by name, with Maphongban as the alternative
        // field. Both unit columns share the branch, hence col rather than a fixed enumerator.
        g->setColumnText(col, expandAbbreviation(g->columnText(col), G().gRsPhongBan, QStringLiteral("tenphongban"),
                                     QStringLiteral("Maphongban")));
    } else if (col == transfers::Note) {
        g->setColumnText(transfers::Note,
                         expandAbbreviation(g->columnText(transfers::Note), G().gRsChuTat, QStringLiteral("chudu")));
    }
}

void frmTSCD::transferGridAfter(int col)
{
    // The date key follows the stored date; the asset's unit follows the
    // receiving unit.
    if (col == transfers::Date && !DBGridchuyengiao->columnText(transfers::Date).trimmed().isEmpty())
        DataChuyengiao.setValue(QStringLiteral("ngaygiaochuan"), NgayChuan(DBGridchuyengiao->columnText(transfers::Date)));
    if (col == transfers::ToUnit && !DBGridchuyengiao->columnText(transfers::ToUnit).trimmed().isEmpty()) {
        // The header box is filled from code, so Data1 has to be told that it carries a change.
        // Only the receiving unit does this; editing the giving unit leaves the header alone.
        Txttenphongban->setText(DBGridchuyengiao->columnText(transfers::ToUnit).trimmed());
        Data1.setDataChanged(Txttenphongban, true);
    }
}

void frmTSCD::repairGridBefore(int col)
{
    forms::DataGrid* g = DBGridsuachua;
    if (col == repairs::Date || col == repairs::AcceptanceDate) {
        const QString d = KiemTraNgay(g->columnText(col), ctx().year, false);
        g->setColumnText(col, d);
        // The repair's date key follows the repair date alone.
        if (col == repairs::Date && !d.isEmpty())
            Datasuachua.setValue(QStringLiteral("ngaysuachuan"), NgayChuan(d));
    } else if (col == repairs::Amount) {
        // The displayed amount is text; its number goes into sotiensua, read with the same scale
        // of 1000 as in the AfterColUpdate handler, so both stages store the same value.
        Datasuachua.setValue(QStringLiteral("sotiensua"), DocSo(g->columnText(repairs::Amount), 1000));
    } else {
        // Every column other than the two dates and the amount ends up here, the document number
        // included.
        g->setColumnText(col, expandAbbreviation(g->columnText(col), G().gRsChuTat, QStringLiteral("chudu")));
    }
}

// Deletes the selected row of whichever grid is current. It does not recompute totals: in
// depreciation mode the Ctrl+Shift+D branch of formKeyUp refreshes the total itself afterwards.
void frmTSCD::XoaDongChiTietTaiSan()
{
    forms::DataGrid* g = currentGrid();
    forms::DataView* d = currentView();
    g->setFocus();
    // A row still being edited is stored first, so that the count, the position and the deletion
    // below all refer to a settled record.
    d->updateRecord();
    if (d->recordCount() == 0)
        return;
    // Both the data position and the grid's own row must be valid; otherwise the question would
    // quote, or the deletion hit, a row the user has not chosen.
    if (d->absolutePosition() < 0 || g->currentRecord() < 0) {
        showNotice(QStringLiteral("Phải chọn dòng định xoá trước."), NoticeKind::Ok);
        return;
    }
    QStringList cells;
    // Up to five cells are quoted so the user can recognise the row. The transfers grid has only
    // four columns, so there the limit is four.
    for (int c = 0; c < qMin(5, g->columnCount()); ++c)
        cells << g->columnText(c).trimmed();
    if (showNotice(QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n( ") + cells.join(QStringLiteral(", ")) +
                         QStringLiteral(" )"),
                     NoticeKind::YesNo) != QLatin1String("yes"))
        return;
    d->deleteCurrent();
    d->requery();
}

// --- depreciation table ---

void frmTSCD::TinhHaoMonNam(const QString& nam)
{
    // The notice comes before the wait cursor is set, so the user answers it with the normal
    // pointer and the calculation starts only afterwards.
    if (assets::usesOldRates(nam))
        showNotice(assets::oldRatesNotice(), NoticeKind::Ok);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WriteContext c = ctx();
    assets::TinhHaoMonNam(c, nam);
    Txttonggiatrihaomon->clear();
    TinhTongHaoMon(QStringLiteral("haomontscdtemp"));
    // The list is pointed at the work table only after the calculation has filled it. From here on
    // Data1 and its grid edit haomontscdtemp in the work database, ordered by maloaits.
    Data1.setDatabase(run_->work);
    Data1.setRecordSource(
        QStringLiteral("SELECT * FROM %1 ORDER BY maloaits").arg(run_->work.qualify(QStringLiteral("haomontscdtemp"))));
    Data1.refresh();
    // Override cursors stack in Qt, so each one set must be restored once; a new early return
    // above would leave the wait cursor on the whole application.
    QApplication::restoreOverrideCursor();
}

void frmTSCD::TinhTongHaoMon(const QString& table)
{
    // The year comes from the box, not from a parameter, so the box must already show the year
    // whose table is being totalled.
    Txttonggiatrihaomon->setText(assets::TinhTongHaoMon(ctx(), table, Combonamhaomon->currentText()));
}

void frmTSCD::NapNamHaoMon()
{
    const QStringList years = assets::depreciationYears(ctx());
    Combonamhaomon->clear();
    // Without any depreciation year the box stays cleared and no index is selected.
    if (years.isEmpty())
        return;
    Combonamhaomon->addItems(years);
    Combonamhaomon->setCurrentIndex(0);
}

void frmTSCD::depreciationYearChanged()
{
    // The snapshot is the box's name followed by the chosen year, taken before the list is
    // reloaded for that year.
    draft_.snapshot = Combonamhaomon->objectName() + Combonamhaomon->currentText();
    NapDanhSachTaiSan();
}

// In New mode the table is calculated at once. In Edit mode figures already exist and may change,
// so the user is asked first and reminded afterwards to check them. In other modes the button does
// nothing.
void frmTSCD::cmdtinhlaihaomon_Click()
{
    const QString nam = Combonamhaomon->currentText();
    if (windowMode() == WindowMode::New) {
        TinhHaoMonNam(nam);
    } else if (windowMode() == WindowMode::Edit) {
        if (showNotice(QStringLiteral("Việc tính lại hao mòn có thể sẽ thay đổi danh sách tài sản và số tiền hao mòn đã có"
                                        " trong bảng hao mòn này. \r\nCó thực sự muốn tính lại bảng hao mòn năm ") +
                             nam + QStringLiteral(" không ?"),
                         NoticeKind::YesNo) != QLatin1String("yes"))
            return;
        TinhHaoMonNam(nam);
        showNotice(QStringLiteral("Đã tính lại hao mòn năm ") + nam +
                         QStringLiteral("\r\n\r\nCần kiểm tra lại số hao mòn của các tài sản trước khi ghi đĩa!"),
                     NoticeKind::Ok);
    }
}

void frmTSCD::depreciationGridBefore(int col)
{
    forms::DataGrid* g = DBGridhaomon;
    if (col == wear::Rate) {
        QString t = g->columnText(wear::Rate);
        // An expression typed as the rate is replaced by its result before the amount is derived,
        // so the steps below read a plain figure.
        if (TinhOBieuThuc(t)) {
            G().gDangGoThapPhan = false;
            g->setColumnText(wear::Rate, t);
        }
    }
    if (DocSo(g->columnText(wear::Residual), 1) > 0) {
        // A figure of 100 or more typed as the rate is the amount itself.
        const QString rate = g->columnText(wear::Rate);
        // The limit is inclusive: 99 is still a rate applied to the cost, while 100 is already
        // taken as the amount.
        const QString amount = DocSo(rate, 1) >= 100 ? rate : assets::depreciationAtRate(rate, g->columnText(wear::Cost));
        // The text S is the mark of a calculation that gave no result; the amount cell then keeps
        // its old content.
        if (amount != QLatin1String("S")) {
            // The amount is checked against the numeric residual value of the record, not the
            // cell's text. An amount equal to the residual passes; a larger one returns before the
            // amount cell is written.
            if (DocSo(amount, 1000) > Data1.value(QStringLiteral("giatriconlai")).toDouble()) {
                showNotice(QStringLiteral("Mức hao mòn lớn hơn giá trị còn lại của tài sản. Cần Sửa lại!"),
                             NoticeKind::Ok);
                return;
            }
            g->setColumnText(wear::Amount, amount);
        }
    }
    G().gDangGoThapPhan = false;
}

void frmTSCD::depreciationGridAfter(int)
{
    writeDepreciationFigures();
}

void frmTSCD::writeDepreciationFigures()
{
    // Position and column are saved because the requery loses them. The row must be stored before
    // updateScratchDepreciation works on the table, and the requery must follow it to show the new
    // figures.
    const int pos = Data1.absolutePosition();
    const int col = DBGridhaomon->col();
    Data1.updateRecord();
    assets::updateScratchDepreciation(ctx());
    Data1.requery();
    // A position below zero means there was no current row, so there is nothing to return to.
    if (pos >= 0)
        Data1.setAbsolutePosition(pos);
    DBGridhaomon->setCol(col);
    // The total comes last, when the work table already holds the updated figures.
    TinhTongHaoMon(QStringLiteral("haomontscdtemp"));
}
