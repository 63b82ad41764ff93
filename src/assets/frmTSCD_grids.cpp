// The asset window's grids: the ledger with its cell rules and the
// recomputation after every edit, the transfers and repairs, the yearly
// depreciation table with its rate and amount rule, and the row deletion.
#include "assets/frmTSCD.h"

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

// The ledger grid's columns: caption, shown field, numeric twin.
struct ColumnSpec {
    const char* caption;
    const char* field;
    const char* twin;
};
const ColumnSpec kNGHM[] = {{"Số hiệu CT", "Sohieuct", ""},
                     {"Ngày CT", "Ngayct", ""},
                     {"Nội dung", "lydotanggiam", ""},
                     {"SL tăng", "strsoluongtang", "soluongtang"},
                     {"SL giảm", "Strsoluonggiam", "soluonggiam"},
                     {"SL mới", "Strsoluongcuoinam", "soluongcuoinam"},
                     {"Đơn giá tăng", "Strdongiatang", "dongiatang"},
                     {"Đơn giá giảm", "Strdongiagiam", "dongiagiam"},
                     {"Đơn giá mới", "Strdongiacuoinam", "dongiacuoinam"},
                     {"Tăng nguyên giá", "Strnguyengiatang", "nguyengiatang"},
                     {"Giảm nguyên giá", "Strnguyengiagiam", "nguyengiagiam"},
                     {"Nguyên giá mới", "Strnguyengiacuoinam", "nguyengiacuoinam"},
                     {"Tăng hao mòn", "Strsohaomontang", "sohaomontang"},
                     {"Giảm hao mòn", "Strsohaomongiam", "sohaomongiam"},
                     {"Số tiền hao mòn luỹ kế", "Strsohaomonluyke", "sohaomonluyke"},
                     {"Giá trị còn lại", "strgiatriconlai", ""}};

// A general abbreviation before the end of a cell's text.
QString expandAbbreviation(const QString& text, const db::Recordset& list, const QString& field, const QString& alt = {})
{
    QString t = text;
    int caret = int(t.length());
    G().gDaThayDoi = ThayChuTat(t, caret, keys::Forced, list, field, alt);
    return t;
}

} // namespace

void frmTSCD::makeDetailGrids()
{
    DBGridchitietNGHM = new forms::DataGrid(this);
    DBGridchitietNGHM->setObjectName(QStringLiteral("DBGridchitietNGHM"));
    DBGridchitietNGHM->setDataSource(&DatachitietNGHM);
    for (const ColumnSpec& c : kNGHM)
        DBGridchitietNGHM->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), c.twin[0] ? 95 : 110);
    // The running columns are rewritten by every recomputation.
    for (int c : {5, 8, 11, 14, 15})
        DBGridchitietNGHM->setColumnLocked(c, true);
    for (int c = 3; c < 16; ++c)
        DBGridchitietNGHM->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

    DBGridchuyengiao = new forms::DataGrid(this);
    DBGridchuyengiao->setObjectName(QStringLiteral("DBGridchuyengiao"));
    DBGridchuyengiao->setDataSource(&DataChuyengiao);
    DBGridchuyengiao->addColumn(QStringLiteral("ngaygiao"), QStringLiteral("Ngày bàn giao"), 100);
    DBGridchuyengiao->addColumn(QStringLiteral("Tenphongbangiao"), QStringLiteral("Đơn vị giao"), 250);
    DBGridchuyengiao->addColumn(QStringLiteral("Tenphongbannhan"), QStringLiteral("Đơn vị nhận"), 250);
    DBGridchuyengiao->addColumn(QStringLiteral("Ghichu"), QStringLiteral("Ghi chú"), 300);

    DBGridsuachua = new forms::DataGrid(this);
    DBGridsuachua->setObjectName(QStringLiteral("DBGridsuachua"));
    DBGridsuachua->setDataSource(&Datasuachua);
    DBGridsuachua->addColumn(QStringLiteral("Sohieuctsua"), QStringLiteral("S.hiệu CT sửa chữa"), 100);
    DBGridsuachua->addColumn(QStringLiteral("Noisua"), QStringLiteral("Tên cty, địa chỉ, ĐT nơi sửa chữa"), 200);
    DBGridsuachua->addColumn(QStringLiteral("Noidungsua"), QStringLiteral("Nội dung sửa chữa, bảo hành"), 200);
    DBGridsuachua->addColumn(QStringLiteral("Ngaysua"), QStringLiteral("Ngày sửa"), 90);
    DBGridsuachua->addColumn(QStringLiteral("Ngaynghiemthu"), QStringLiteral("Ngày nghiệm thu"), 90);
    DBGridsuachua->addColumn(QStringLiteral("Noidungnhiemthu"), QStringLiteral("Nội dung nghiệm thu"), 150);
    DBGridsuachua->addColumn(QStringLiteral("Tennguoinghiemthu"), QStringLiteral("Tên người nghiệm thu"), 130);
    DBGridsuachua->addColumn(QStringLiteral("StrSotiensua"), QStringLiteral("Số tiền sửa chữa"), 110);
    DBGridsuachua->addColumn(QStringLiteral("Ghichu"), QStringLiteral("Ghi chú (linh kiện hỏng nộp kho...)"), 200);
    DBGridsuachua->setColumnAlignment(7, Qt::AlignRight | Qt::AlignVCenter);

    for (forms::DataGrid* g : {DBGridchitietNGHM, DBGridchuyengiao, DBGridsuachua}) {
        g->setAllowUpdate(false);
        g->setAllowAddNew(false);
    }

    connect(DBGridchitietNGHM, &forms::DataGrid::BeforeColUpdate, this,
            [this](int col, const QVariant&, bool* cancel) { increaseGridBefore(col, cancel); });
    connect(DBGridchitietNGHM, &forms::DataGrid::AfterColUpdate, this, [this](int col) { increaseGridAfter(col); });
    connect(DBGridchitietNGHM, &forms::DataGrid::BeforeUpdate, this, [this](bool*) {
        if (DBGridchitietNGHM->hasFocus() && DBGridchitietNGHM->col() > 1 &&
            !DBGridchitietNGHM->columnText(5).trimmed().isEmpty() && DBGridchitietNGHM->columnText(1).trimmed().isEmpty()) {
            showNotice(QStringLiteral("Phải nhập ngày chứng từ để xếp thứ tự các dòng chi tiết tăng giảm nguyên giá, hao mòn"),
                         QStringLiteral("ok"));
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
        if (col == 3 && !DBGridsuachua->columnText(3).trimmed().isEmpty())
            Datasuachua.setValue(QStringLiteral("ngaysuachuan"), NgayChuan(DBGridsuachua->columnText(3)));
        else if (col == 7)
            Datasuachua.setValue(QStringLiteral("sotiensua"), DocSo(DBGridsuachua->columnText(7), 1000));
    });
    connect(DBGridsuachua, &forms::DataGrid::RowColChange, this, [](int, int) { G().gDangGoThapPhan = false; });
}

void frmTSCD::CuonLuoiTaiSan()
{
    DBGridchitietNGHM->setLeftCol(DBGridchitietNGHM->col() > 8 ? 5 : 0);
}

void frmTSCD::increaseGridBefore(int col, bool*)
{
    forms::DataGrid* g = DBGridchitietNGHM;
    rememberedColumn_ = col;
    SharedState& gs = G();
    if (col == 1) {
        const QString d = KiemTraNgay(g->columnText(1), ctx().year, false);
        g->setColumnText(1, d);
    } else if (col == 2) {
        g->setColumnText(2, expandAbbreviation(g->columnText(2), gs.gRsChuTat, QStringLiteral("chudu")));
    } else if (col == 4 && DocSo(g->columnText(4), 1) > 0) {
        const qint64 id = Data1.value(QStringLiteral("ID")).toLongLong();
        const QVariant n = run_->assets.session()->scalar(
            QStringLiteral("SELECT count(*) FROM %1 WHERE IDTSCD = ? AND nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'")
                .arg(run_->assets.qualify(QStringLiteral("ChitietNGHM"))),
            {id, run_->year});
        if (n.toLongLong() > 0) {
            showNotice(QStringLiteral("Tài sản này đã tính hao mòn năm ") + run_->year +
                             QStringLiteral(" nên không được phép ghi giảm.\r\nNếu muốn ghi giảm, cần phải xoá bảng tính ") +
                             QStringLiteral("hao mòn năm ") + run_->year + QStringLiteral(" trước đã."),
                         QStringLiteral("ok"));
            g->setColumnText(4, QString());
        }
    }
}

void frmTSCD::increaseGridAfter(int col)
{
    forms::DataView& d = DatachitietNGHM;
    if (col == 1 && !DBGridchitietNGHM->columnText(1).trimmed().isEmpty()) {
        const QString key = NgayChuan(d.text(QStringLiteral("Ngayct")));
        d.setValue(QStringLiteral("ngayctchuan"), key);
        d.setValue(QStringLiteral("nam"), key.left(4));
    } else if (col >= 3 && col <= 14) {
        const ColumnSpec& c = kNGHM[col];
        const double v = DocSo(d.text(QLatin1String(c.field)), 1000);
        d.setValue(QLatin1String(c.twin), v);
        const double newQuantity = d.value(QStringLiteral("soluongcuoinam")).toDouble();
        if (col == 6)
            d.setValue(QStringLiteral("nguyengiatang"), newQuantity * v / 1000);
        else if (col == 9 && newQuantity > 0)
            d.setValue(QStringLiteral("dongiatang"), v / newQuantity * 1000);
        else if (col == 7)
            d.setValue(QStringLiteral("nguyengiagiam"), newQuantity * v / 1000);
        else if (col == 10 && newQuantity > 0)
            d.setValue(QStringLiteral("dongiagiam"), v / newQuantity * 1000);
    } else {
        return;
    }
    recomputeDetail();
}

void frmTSCD::recomputeDetail()
{
    // Stores the row being typed, recomputes the whole work ledger and the
    // header's totals, and stands again on the same row.
    forms::DataView& d = DatachitietNGHM;
    const bool isNew = d.isAdding();
    if (!d.updateRecord())
        return;
    qint64 id = isNew ? d.recordset().lastModified() : d.value(QStringLiteral("ID")).toLongLong();
    if (isNew) {
        // The new row's id is the highest of the work ledger.
        id = run_->work.session()
                 ->scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(run_->work.qualify(QStringLiteral("ChitietNGHMtemp"))))
                 .toLongLong();
    }
    const int col = DBGridchitietNGHM->col();
    Data1.updateRecord();
    assets::recomputeScratch(ctx());
    recomputing_ = true;
    d.refresh();
    if (!d.findFirst(QStringLiteral("ID"), id) && d.recordCount() > 0)
        d.moveLast();
    Data1.requery();
    recomputing_ = false;
    DBGridchitietNGHM->setCol(col);
    DBGridchitietNGHM->setFocus();
}

void frmTSCD::transferGridBefore(int col)
{
    forms::DataGrid* g = DBGridchuyengiao;
    rememberedColumn_ = col;
    if (col == 0) {
        const QString d = KiemTraNgay(g->columnText(0), ctx().year, false);
        g->setColumnText(0, d);
        if (!d.isEmpty())
            DataChuyengiao.setValue(QStringLiteral("ngaygiaochuan"), NgayChuan(d));
    } else if (col == 1 || col == 2) {
        g->setColumnText(col, expandAbbreviation(g->columnText(col), G().gRsPhongBan, QStringLiteral("tenphongban"),
                                     QStringLiteral("Maphongban")));
    } else if (col == 3) {
        g->setColumnText(3, expandAbbreviation(g->columnText(3), G().gRsChuTat, QStringLiteral("chudu")));
    }
}

void frmTSCD::transferGridAfter(int col)
{
    // The date key follows the stored date; the asset's unit follows the
    // receiving unit.
    if (col == 0 && !DBGridchuyengiao->columnText(0).trimmed().isEmpty())
        DataChuyengiao.setValue(QStringLiteral("ngaygiaochuan"), NgayChuan(DBGridchuyengiao->columnText(0)));
    if (col == 2 && !DBGridchuyengiao->columnText(2).trimmed().isEmpty()) {
        Txttenphongban->setText(DBGridchuyengiao->columnText(2).trimmed());
        Data1.setDataChanged(Txttenphongban, true);
    }
}

void frmTSCD::repairGridBefore(int col)
{
    forms::DataGrid* g = DBGridsuachua;
    rememberedColumn_ = col;
    if (col == 3 || col == 4) {
        const QString d = KiemTraNgay(g->columnText(col), ctx().year, false);
        g->setColumnText(col, d);
        // The repair's date key follows the repair date alone.
        if (col == 3 && !d.isEmpty())
            Datasuachua.setValue(QStringLiteral("ngaysuachuan"), NgayChuan(d));
    } else if (col == 7) {
        Datasuachua.setValue(QStringLiteral("sotiensua"), DocSo(g->columnText(7), 1000));
    } else {
        g->setColumnText(col, expandAbbreviation(g->columnText(col), G().gRsChuTat, QStringLiteral("chudu")));
    }
}

void frmTSCD::XoaDongChiTietTaiSan()
{
    forms::DataGrid* g = currentGrid();
    forms::DataView* d = currentView();
    g->setFocus();
    d->updateRecord();
    if (d->recordCount() == 0)
        return;
    if (d->absolutePosition() < 0 || g->currentRecord() < 0) {
        showNotice(QStringLiteral("Phải chọn dòng định xoá trước."), QStringLiteral("ok"));
        return;
    }
    QStringList cells;
    for (int c = 0; c < qMin(5, g->columnCount()); ++c)
        cells << g->columnText(c).trimmed();
    if (showNotice(QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n( ") + cells.join(QStringLiteral(", ")) +
                         QStringLiteral(" )"),
                     QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    d->deleteCurrent();
    d->requery();
}

// --- depreciation table ---

void frmTSCD::TinhHaoMonNam(const QString& nam)
{
    if (assets::usesOldRates(nam))
        showNotice(assets::oldRatesNotice(), QStringLiteral("ok"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WriteContext c = ctx();
    assets::TinhHaoMonNam(c, nam);
    Txttonggiatrihaomon->clear();
    TinhTongHaoMon(QStringLiteral("haomontscdtemp"));
    Data1.setDatabase(run_->work);
    Data1.setRecordSource(
        QStringLiteral("SELECT * FROM %1 ORDER BY maloaits").arg(run_->work.qualify(QStringLiteral("haomontscdtemp"))));
    Data1.refresh();
    QApplication::restoreOverrideCursor();
}

void frmTSCD::TinhTongHaoMon(const QString& table)
{
    Txttonggiatrihaomon->setText(assets::TinhTongHaoMon(ctx(), table, Combonamhaomon->currentText()));
}

void frmTSCD::NapNamHaoMon()
{
    const QStringList years = assets::depreciationYears(ctx());
    Combonamhaomon->clear();
    if (years.isEmpty())
        return;
    Combonamhaomon->addItems(years);
    Combonamhaomon->setCurrentIndex(0);
}

void frmTSCD::depreciationYearChanged()
{
    snapshot_ = Combonamhaomon->objectName() + Combonamhaomon->currentText();
    NapDanhSachTaiSan();
}

void frmTSCD::cmdtinhlaihaomon_Click()
{
    const QString nam = Combonamhaomon->currentText();
    if (windowMode() == WindowMode::New) {
        TinhHaoMonNam(nam);
    } else if (windowMode() == WindowMode::Edit) {
        if (showNotice(QStringLiteral("Việc tính lại hao mòn có thể sẽ thay đổi danh sách tài sản và số tiền hao mòn đã có"
                                        " trong bảng hao mòn này. \r\nCó thực sự muốn tính lại bảng hao mòn năm ") +
                             nam + QStringLiteral(" không ?"),
                         QStringLiteral("yesno")) != QLatin1String("yes"))
            return;
        TinhHaoMonNam(nam);
        showNotice(QStringLiteral("Đã tính lại hao mòn năm ") + nam +
                         QStringLiteral("\r\n\r\nCần kiểm tra lại số hao mòn của các tài sản trước khi ghi đĩa!"),
                     QStringLiteral("ok"));
    }
}

void frmTSCD::depreciationGridBefore(int col)
{
    forms::DataGrid* g = DBGridhaomon;
    if (col == 4) {
        QString t = g->columnText(4);
        if (TinhOBieuThuc(t)) {
            G().gDangGoThapPhan = false;
            g->setColumnText(4, t);
        }
    }
    if (DocSo(g->columnText(3), 1) > 0) {
        const QString rate = g->columnText(4);
        const QString amount = DocSo(rate, 1) >= 100 ? rate : assets::depreciationAtRate(rate, g->columnText(2));
        if (amount != QLatin1String("S")) {
            if (DocSo(amount, 1000) > Data1.value(QStringLiteral("giatriconlai")).toDouble()) {
                showNotice(QStringLiteral("Mức hao mòn lớn hơn giá trị còn lại của tài sản. Cần Sửa lại!"),
                             QStringLiteral("ok"));
                return;
            }
            g->setColumnText(5, amount);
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
    const int pos = Data1.absolutePosition();
    const int col = DBGridhaomon->col();
    Data1.updateRecord();
    assets::updateScratchDepreciation(ctx());
    Data1.requery();
    if (pos >= 0)
        Data1.setAbsolutePosition(pos);
    DBGridhaomon->setCol(col);
    TinhTongHaoMon(QStringLiteral("haomontscdtemp"));
}
