/*
 * Shows the stock of materials in one of three modes: the opening stock of the year, the year's
 * summary with its ledger, or a modal picker that returns one stock row. Both grids read the same
 * view, Data1, and loadData fills it with a statement made from the mode, the chosen view and the
 * two filters. Edits run through the summary grid's events: the text is tidied before it is
 * stored, the value computed after, and abbreviations expanded when the cell is left. While the
 * window is up, gDangNhapVatTu marks the program as busy; formUnload lowers it and gives the menu
 * back.
 */
#include "materials/frmvattu.h"

#include "materials/materials.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "mainwindow/frmmain.h"
#include "platform/db/recordset.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/keys.h"
#include "platform/report/reportrunner.h"
#include "platform/text/vntext.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/sortcode.h"
#include "core/writecontext.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The one window of this kind in use. The QPointer turns null by itself when the window is
// deleted, so an opener does not raise a window that is gone.
QPointer<frmvattu>& shown()
{
    static QPointer<frmvattu> w;
    return w;
}

// The constructor compares the mode texts without regard to case; this one is also kept in
// Txtkieuform, where isOpeningStock reads it later.
const QString kOpeningStockMode = QStringLiteral("vattuHHdaunam");
const QString kPickMode = QStringLiteral("vattudanhap");

bool is(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// The order matters: the mode marks must be set before chooseView, because the first loadData
// picks its source by them. The flags ask for a title bar without the usual buttons. A mode text
// that is neither of the two views gets the picker's size and place.
frmvattu::frmvattu(const RunContext& run, const QString& mode, QWidget* parent)
    : forms::FormDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      CrystalReport1(std::make_unique<report::ReportRunner>()), mRun(run)
{
    SharedState& g = G();
    setObjectName(QStringLiteral("frmvattu"));
    setWindowTitle(QStringLiteral("Vật tư, hàng hoá"));
    g.gDangNhapVatTu = true;
    setBusyFlag(&g.gDangNhapVatTu);
    // Set before anything loads, since loadData and loadFilterLists read the finance file's
    // summary for the picker and the window's own summary otherwise.
    mStockPicker = is(mode, "vattudanhap");
    buildControls();

    // Placement: the two views of the main window fill it; the picker keeps
    // its own size in the middle of the screen.
    frmmain* m = frmmain::instance();
    if (!is(mode, "xemvattu") && !is(mode, "vattuHHdaunam")) {
        resize(forms::twips(9030), forms::twips(4725));
        if (QScreen* sc = QGuiApplication::primaryScreen())
            move(sc->availableGeometry().center() - rect().center());
        // Disabling the group disables both radio buttons in it, so the picker stays with the
        // summary.
        Frame1->setEnabled(false);
    } else {
        // Over the main window's client area, below its menu and toolbar, so
        // that its buttons stand above the main window's bottom edge and on
        // the screen (the designed place, 1240 twips down with the main
        // window's whole height, put them below a 768-line screen).
        QRect area(QPoint(0, 0), QSize(forms::twips(12000), forms::twips(7000)));
        if (m && m->mdiArea)
            area = QRect(m->mdiArea->mapToGlobal(QPoint(0, 0)), m->mdiArea->size());
        else if (m)
            area = QRect(m->mapToGlobal(QPoint(0, 0)), m->contentsRect().size());
        if (QScreen* sc = m && m->screen() ? m->screen() : QGuiApplication::primaryScreen()) {
            // The frame the window manager puts round a window, as round the
            // main window (none without one).
            const int frameH = m ? m->frameGeometry().height() - m->height() : 0;
            const int frameW = m ? m->frameGeometry().width() - m->width() : 0;
            // The main window's frame is joined to the screen's free area, so that a main window
            // reaching beyond that area does not get this window cut short.
            area = area.intersected(m ? sc->availableGeometry().united(m->frameGeometry()) : sc->availableGeometry());
            // resize counts without the frame, move with it. If the main window is 800 high with
            // its frame and 770 without, frameH is 30, and an area 600 high is asked for as 570 so
            // that the framed window fills the 600.
            area.setSize(area.size() - QSize(frameW, frameH));
        }
        move(area.topLeft());
        resize(area.size());
    }
    // Needed before the first load: for the opening stock loadData reads the saved rows in View
    // and the scratch copy in the other states.
    mMode = WindowMode::View;
    if (is(mode, "vattuHHdaunam")) {
        // From here on isOpeningStock answers true. Set later than chooseView, the first load
        // would take the summary instead of the opening stock.
        Txtkieuform = kOpeningStockMode;
        Frame1->setEnabled(false);
        Optiontonghop->setEnabled(false);
        Optionchitiet->setEnabled(false);
        DBGridtonghoptvthh->setAllowUpdate(false);
        lbltrangthai->setText(QStringLiteral("Danh mục vật tư tồn đầu năm"));
        for (QPushButton* b : {cmdAdd, cmdsua, cmdUpdate, cmdDelete})
            b->setVisible(true);
    } else {
        // Also reached by the picker, where the button stays disabled: chooseView enables it for
        // the ledger alone, and the picker cannot choose the ledger.
        cmdtinhlaibangvattu->setVisible(true);
    }
    if (isStockPicker()) {
        Optiontonghop->setEnabled(false);
        Optionchitiet->setEnabled(false);
    }
    // setChecked does not send clicked, the signal connected here, so the view has to be chosen by
    // the explicit call that follows.
    Optiontonghop->setChecked(true);
    chooseView(false);
    loadFilterLists();
    if (isOpeningStock())
        setState(WindowMode::View);
}

frmvattu::~frmvattu()
{
    // The comparison matters, since the pointer may name another window by the time this one is
    // destroyed.
    if (shown() == this)
        shown() = nullptr;
}

void frmvattu::buildControls()
{
    auto* top = new QVBoxLayout(this);
    top->addWidget(buildTitles());
    top->addLayout(buildFilterBar());
    // The summary grid (also the opening stock's) and the ledger grid.
    top->addWidget(buildSummaryGrid(), 1);
    // Both grids get the same stretch in the same column; as chooseView shows one at a time, the
    // shown one takes the whole space.
    top->addWidget(buildLedgerGrid(), 1);
    top->addLayout(buildCommandRow());

    // Never shown: handleLeftCell puts a cell's text in it, because the abbreviation expansion
    // works on a text box.
    Txt1 = new QLineEdit(this);
    Txt1->setObjectName(QStringLiteral("Txt1"));
    Txt1->setVisible(false);

    setTabOrder(DBGridtonghoptvthh, DBGridchitietvattuHH);
    // Comes last because the connections take the pointers that the builders above have just set.
    connectControls();
}

// The two status lines over the window.
QFrame* frmvattu::buildTitles()
{
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* titles = new QVBoxLayout(Frame2);
    titles->setContentsMargins(2, 2, 2, 2);
    lbltrangthai = new QLabel(QStringLiteral("Xem danh mục vật tư, hàng hoá"), Frame2);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    lbltrangthai->setAlignment(Qt::AlignCenter);
    QFont f = lbltrangthai->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbltrangthai->setFont(f);
    Lbltrangthai1 = new QLabel(Frame2);
    Lbltrangthai1->setObjectName(QStringLiteral("Lbltrangthai1"));
    for (QLabel* l : {lbltrangthai, Lbltrangthai1})
        l->setAutoFillBackground(true);
    titles->addWidget(lbltrangthai);
    titles->addWidget(Lbltrangthai1);
    return Frame2;
}

// The store and item filters and the choice of view.
QHBoxLayout* frmvattu::buildFilterBar()
{
    auto* filters = new QHBoxLayout;
    Checktenkhodanhap = new QCheckBox(QStringLiteral("Chọn kho"), this);
    Checktenkhodanhap->setObjectName(QStringLiteral("Checktenkhodanhap"));
    DBCombotenkhodanhap = new forms::DataCombo(this);
    DBCombotenkhodanhap->setObjectName(QStringLiteral("DBCombotenkhodanhap"));
    DBCombotenkhodanhap->setRowSource(&Datatenkhodanhap);
    DBCombotenkhodanhap->setListField(QStringLiteral("tenkho"));
    // List field and bound field are the same, so what loadData passes on as the filter is the
    // store's name and not an id.
    DBCombotenkhodanhap->setBoundColumn(QStringLiteral("tenkho"));
    DBCombotenkhodanhap->setMinimumWidth(forms::twips(2500));
    Checktenvattudanhap = new QCheckBox(QStringLiteral("Chọn vật tư"), this);
    Checktenvattudanhap->setObjectName(QStringLiteral("Checktenvattudanhap"));
    DBCombotenvattudanhap = new forms::DataCombo(this);
    DBCombotenvattudanhap->setObjectName(QStringLiteral("DBCombotenvattudanhap"));
    DBCombotenvattudanhap->setRowSource(&Datatenvattudanhap);
    DBCombotenvattudanhap->setListField(QStringLiteral("vattudanhap"));
    DBCombotenvattudanhap->setBoundColumn(QStringLiteral("vattudanhap"));
    DBCombotenvattudanhap->setMinimumWidth(forms::twips(3500));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // As children of one group box the two radio buttons exclude each other without further code.
    auto* opts = new QHBoxLayout(Frame1);
    opts->setContentsMargins(4, 2, 4, 2);
    Optiontonghop = new QRadioButton(QStringLiteral("Xem tổng hợp"), Frame1);
    Optiontonghop->setObjectName(QStringLiteral("Optiontonghop"));
    Optionchitiet = new QRadioButton(QStringLiteral("Xem chi tiết"), Frame1);
    Optionchitiet->setObjectName(QStringLiteral("Optionchitiet"));
    opts->addWidget(Optiontonghop);
    opts->addWidget(Optionchitiet);
    filters->addWidget(Checktenkhodanhap);
    filters->addWidget(DBCombotenkhodanhap, 2);
    filters->addWidget(Checktenvattudanhap);
    filters->addWidget(DBCombotenvattudanhap, 3);
    filters->addWidget(Frame1);
    return filters;

}

// The summary grid: one row per item and store, the opening stock typed here.
forms::DataGrid* frmvattu::buildSummaryGrid()
{
    DBGridtonghoptvthh = new forms::DataGrid(this);
    DBGridtonghoptvthh->setObjectName(QStringLiteral("DBGridtonghoptvthh"));
    DBGridtonghoptvthh->setDataSource(&Data1);
    const struct {
        const char* field;
        const char* caption;
        int width;
    } tong[] = {{"tenkho", "Tên kho", 1800},           {"tenvtts", "Tên vật tư hàng hoá", 2800},
                {"masovtts", "Mã số vật tư hàng hoá", 2000}, {"donvitinh", "Đơn vị tính", 1200},
                {"matk", "Mã TK", 700},                {"strdongia", "Đơn giá", 1800},
                {"strsoluongton", "Số lượng tồn kho", 1700}, {"strsotienvndton", "Tổng giá trị (VNĐ)", 1800}};
    // The order of the table gives the columns their numbers, so it must stay in step with the
    // constants Kho, Ten, MaSo, DonVi, MaTK, DonGia, SoLuong and GiaTri by which the cell code
    // finds them.
    for (const auto& c : tong)
        DBGridtonghoptvthh->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), forms::twips(c.width));
    for (int c : {DonGia, SoLuong, GiaTri})
        DBGridtonghoptvthh->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    DBGridtonghoptvthh->setAllowUpdate(false);
    DBGridtonghoptvthh->setAllowAddNew(false);
    return DBGridtonghoptvthh;
}

// The ledger grid: every voucher line of an item, hidden until chosen.
forms::DataGrid* frmvattu::buildLedgerGrid()
{
    DBGridchitietvattuHH = new forms::DataGrid(this);
    DBGridchitietvattuHH->setObjectName(QStringLiteral("DBGridchitietvattuHH"));
    DBGridchitietvattuHH->setDataSource(&Data1);
    const struct {
        const char* field;
        const char* caption;
        int width;
    } detailColumns[] = {{"loaict", "Loại phiếu", 1000},        {"sohieuct", "Số hiệu CT", 900},
                   {"ngayct", "Ngày CT", 1300},           {"tenkho", "Tên kho", 1100},
                   {"diengiai", "Nội dung CT", 1700},     {"tenvtts", "Tên VTHH", 1400},
                   {"masovtts", "Mã số VTHH", 1100},      {"donvitinh", "ĐV tính", 700},
                   {"matk", "Mã TK", 600},                {"strdongia", "Đơn giá", 1500},
                   {"strsoluongnhap", "SL nhập", 1050},   {"strsotienvndnhap", "Giá trị nhập", 1800},
                   {"strsoluongxuat", "SL xuất", 1050},   {"strsotienvndxuat", "Giá trị xuất", 1800},
                   {"strsoluongton", "SL tồn", 1050},     {"strsotienvndton", "Giá trị tồn", 1800}};
    for (const auto& c : detailColumns)
        DBGridchitietvattuHH->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), forms::twips(c.width));
    // Relies on the number columns being an unbroken run at the end of the table, from strdongia
    // at 9 to strsotienvndton at 15, counted from 0. A text column put among them would be
    // right-aligned too.
    for (int c = LedgerUnitPrice; c <= LedgerValueLeft; ++c)
        DBGridchitietvattuHH->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    DBGridchitietvattuHH->setAllowUpdate(false);
    DBGridchitietvattuHH->setAllowAddNew(false);
    DBGridchitietvattuHH->setVisible(false);
    return DBGridchitietvattuHH;
}

// The position box and the commands.
QHBoxLayout* frmvattu::buildCommandRow()
{
    auto* buttons = new QHBoxLayout;
    mrecnum = new QLineEdit(this);
    mrecnum->setObjectName(QStringLiteral("mrecnum"));
    mrecnum->setMaximumWidth(forms::twips(1400));
    // Lets eventFilter see the focus come in and select the number for overtyping.
    mrecnum->installEventFilter(this);
    buttons->addWidget(mrecnum);
    buttons->addStretch(1);
    // The pointer is taken by reference, so one call both fills the member and places the button;
    // the order of the calls is the order in the row.
    auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // In a dialog an auto-default button would answer the Enter key, which here moves through
        // the cells, picks a row or goes to a record.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(cmdAdd, "cmdAdd", "&Nhập mới");
    button(cmdsua, "cmdsua", "&Sửa");
    button(cmdDelete, "cmdDelete", "&Xoá");
    button(cmdUpdate, "cmdUpdate", "&Ghi đĩa");
    button(cmdtinhlaibangvattu, "cmdtinhlaibangvattu", "&Tính lại");
    button(Cmdin, "Cmdin", "&In");
    button(cmdclose, "cmdclose", "&Kết thúc");
    // The constructor shows again those that the mode needs; Cmdin and cmdclose stay visible in
    // each mode.
    for (QPushButton* b : {cmdAdd, cmdsua, cmdDelete, cmdUpdate, cmdtinhlaibangvattu})
        b->setVisible(false);
    cmdtinhlaibangvattu->setEnabled(false);
    return buttons;
}

// The commands, the filters, the views and the grids' events.
void frmvattu::connectControls()
{
    connect(cmdAdd, &QPushButton::clicked, this, &frmvattu::cmdAdd_Click);
    connect(cmdsua, &QPushButton::clicked, this, &frmvattu::cmdsua_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmvattu::cmdDelete_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmvattu::cmdUpdate_Click);
    connect(cmdtinhlaibangvattu, &QPushButton::clicked, this, &frmvattu::cmdtinhlaibangvattu_Click);
    connect(Cmdin, &QPushButton::clicked, this, &frmvattu::Cmdin_Click);
    connect(cmdclose, &QPushButton::clicked, this, &frmvattu::cmdclose_Click);
    connect(Optiontonghop, &QRadioButton::clicked, this, [this] { chooseView(false); });
    connect(Optionchitiet, &QRadioButton::clicked, this, [this] { chooseView(true); });
    // The tick alone changes nothing while the combo is empty, so no load is asked for.
    connect(Checktenkhodanhap, &QCheckBox::clicked, this, [this] {
        if (!DBCombotenkhodanhap->text().isEmpty())
            loadData();
    });
    connect(Checktenvattudanhap, &QCheckBox::clicked, this, [this] {
        if (!DBCombotenvattudanhap->text().isEmpty())
            loadData();
    });
    // A choice in the list switches its filter on. setChecked sends no clicked, so the tick's own
    // handler stays quiet and the rows are loaded once.
    auto picked = [this](QCheckBox* check) {
        if (!check->isChecked())
            check->setChecked(true);
        loadData();
    };
    connect(DBCombotenkhodanhap, &forms::DataCombo::listClicked, this, [this, picked] { picked(Checktenkhodanhap); });
    connect(DBCombotenvattudanhap, &forms::DataCombo::listClicked, this, [this, picked] { picked(Checktenvattudanhap); });
    connect(&Data1, &forms::DataView::Reposition, this, &frmvattu::Data1_Reposition);
    // A new record set may come without a move, so the position box is refreshed on this signal as
    // well.
    connect(&Data1, &forms::DataView::recordsetReset, this, &frmvattu::Data1_Reposition);
    connect(DBGridtonghoptvthh, &forms::DataGrid::DblClick, this, &frmvattu::DBGridtonghoptvthh_DblClick);
    connect(DBGridchitietvattuHH, &forms::DataGrid::DblClick, this, [this] {
        MoMayTinh(DBGridchitietvattuHH->columnText(DBGridchitietvattuHH->col()));
    });
    connect(DBGridtonghoptvthh, &forms::DataGrid::BeforeColUpdate, this, &frmvattu::grid_BeforeColUpdate);
    connect(DBGridtonghoptvthh, &forms::DataGrid::AfterColUpdate, this, &frmvattu::grid_AfterColUpdate);
    connect(DBGridtonghoptvthh, &forms::DataGrid::RowColChange, this, &frmvattu::grid_RowColChange);
    // The grid receives the focus from another control (not back from its
    // own cell editor): the entry text is the current cell's.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inGrid = [this](QWidget* w) {
            return w && (w == DBGridtonghoptvthh || DBGridtonghoptvthh->isAncestorOf(w));
        };
        // Without the test on old, the return from the cell editor would record the text just
        // typed as the entry text, and grid_RowColChange would then see no change to act on.
        if (inGrid(now) && !inGrid(old))
            mGiaTriKhiVao =
                DBGridtonghoptvthh->objectName() + DBGridtonghoptvthh->columnText(DBGridtonghoptvthh->col());
    });
}

bool frmvattu::isOpeningStock() const
{
    // Asks the text set by the constructor, not the mode argument, so it answers false until that
    // line has run.
    return is(Txtkieuform, "vattuHHdaunam");
}

bool frmvattu::isStockPicker() const
{
    return mStockPicker;
}

// --- openers ---

void frmvattu::registerOpeners()
{
    // Both keys must be spelled as the main window's commands ask for them; it raises
    // gDangNhapVatTu only when hasOpener finds the key. The main window is looked up when the
    // opener runs, not when it is registered.
    frmmain::setOpener(QStringLiteral("mnuvattuHHdaunam"),
                       [](const RunContext& run) { openOpeningStockEntry(run, frmmain::instance()); });
    frmmain::setOpener(QStringLiteral("vattu"), [](const RunContext& run) { openMaterialsView(run, frmmain::instance()); });
}

// Loads past loadData and leaves mLastSource alone. A later loadData with unchanged choices
// therefore finds the statement the constructor recorded, skips, and these rows stay. The finance
// file must be open, since its session is dereferenced at once.
void frmvattu::openAtStart(const QString& sql, bool updatable)
{
    // The opener's own rows, in its order, until the first change of view or
    // filter.
    db::Session& s = *mRun->finance.session();
    Data1.setSession(&s);
    Data1.setRecordsetType(updatable ? forms::DataView::Type::Dynaset : forms::DataView::Type::Snapshot);
    Data1.setRecordSource(sql);
    Data1.refresh();
    if (Data1.recordCount() > 0) {
        Data1.moveLast();
        Data1.moveFirst();
    }
}

frmvattu* frmvattu::openOpeningStockEntry(const RunContext& run, QWidget* owner)
{
    // One window at a time: if one is up it is raised and returned in whatever mode it is, and
    // neither a second one is made nor its rows read again.
    if (frmvattu* w = shown()) {
        w->raise();
        w->activateWindow();
        return w;
    }
    SharedState& g = G();
    auto* w = new frmvattu(run, kOpeningStockMode, owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    shown() = w;
    // A carry of the stock that another machine made while this one had the
    // year open is told as the opening stock opens.
    carrymark::readTellingNewCarry(run, false, true, [&] {
        w->openAtStart(QStringLiteral("SELECT * FROM %1 ORDER BY tenkho, masovtts")
                             .arg(run.finance.qualify(QStringLiteral("vattuHHdaunam"))),
                         false);
    });
    g.gDangNhapVatTu = true;
    w->show();
    return w;
}

// The summary is built before the window is made, because the constructor already reads it through
// loadData. The result is nullptr only when that build fails; the caller then has no window to
// care for.
frmvattu* frmvattu::openMaterialsView(const RunContext& run, QWidget* owner)
{
    if (frmvattu* w = shown()) {
        w->raise();
        w->activateWindow();
        return w;
    }
    SharedState& g = G();
    // The summary of the whole year, as the voucher lines stand now, built
    // where only this copy reads it: looking takes no write lock and leaves
    // the finance file as it was (its own summary, which the saves keep, is
    // the voucher window's picker's).
    shell::waitCursor(true);
    QString why;
    const bool built = materials::buildOwnSummary(run, &why);
    shell::waitCursor(false);
    if (!built) {
        // Not opened: the main window's busy mark, raised for it, comes down.
        g.gDangNhapVatTu = false;
        showNotice(why, NoticeKind::Ok);
        return nullptr;
    }
    auto* w = new frmvattu(run, QStringLiteral("xemvattu"), owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    shown() = w;
    // The id closes the order, so that several rows of the same store and item keep a fixed
    // sequence.
    w->openAtStart(QStringLiteral("SELECT * FROM %1 ORDER BY tenkho, masovtts, id")
                         .arg(run.work.qualify(QStringLiteral("TonghopVattuHH"))),
                     false);
    g.gDangNhapVatTu = true;
    w->show();
    return w;
}

frmvattu* frmvattu::openInstance()
{
    return shown();
}

std::optional<lookup::Pick> frmvattu::pickStockRow(const RunContext& run, const db::Recordset& rows, QWidget* owner)
{
    SharedState& g = G();
    // Lives on the stack and blocks in exec: a double click or Enter on a row accepts with pick_
    // filled, cmdclose_Click rejects and leaves it empty. The result is copied out before the
    // window goes.
    frmvattu w(run, kPickMode, owner);
    // The caller's rows replace those that the constructor loaded.
    w.Data1.setRecordset(rows);
    if (w.Data1.recordCount() > 0) {
        w.Data1.moveLast();
        w.Data1.moveFirst();
    }
    g.gDangNhapVatTu = true;
    shown() = &w;
    w.DBGridtonghoptvthh->setFocus();
    w.exec();
    shown() = nullptr;
    return w.pick_;
}

// --- views and filters ---

void frmvattu::chooseView(bool detailColumns)
{
    // Set before loadData, which takes the ledger or the summary by it. Both grids hang on Data1,
    // so the hidden one is fed the same rows and hiding is what keeps the two apart.
    mViewDetail = detailColumns;
    cmdtinhlaibangvattu->setEnabled(detailColumns);
    DBGridchitietvattuHH->setVisible(detailColumns);
    DBGridtonghoptvthh->setVisible(!detailColumns);
    // Lays the window out at once, so that the grid just shown has its size before the rows
    // arrive.
    if (layout())
        layout()->activate();
    loadData();
}

forms::DataGrid* frmvattu::shownGrid() const
{
    return mViewDetail ? DBGridchitietvattuHH : DBGridtonghoptvthh;
}

// Returns false when the request equals the last one and nothing was read. With force the same
// statement is run again, for rows that changed underneath it.
bool frmvattu::loadData(bool force)
{
    const WriteContext ctx = mRun.get();
    // The picker reads the summary that the saves keep, the year's view the one built for this
    // window. For the opening stock the state decides and the ledger choice is not asked at all.
    materials::View v = isStockPicker() ? materials::View::Summary : materials::View::OwnSummary;
    if (isOpeningStock())
        v = mMode == WindowMode::View ? materials::View::Opening : materials::View::Scratch;
    else if (mViewDetail)
        v = materials::View::Ledger;
    materials::Filter f;
    f.warehouseOn = Checktenkhodanhap->isChecked();
    f.warehouse = DBCombotenkhodanhap->boundText();
    f.materialOn = Checktenvattudanhap->isChecked();
    f.material = DBCombotenvattudanhap->boundText();
    db::Params p;
    const QString sql = materials::viewStatement(ctx, v, f, &p);
    // The bound values belong to the key, as the same SQL with another value gives other rows. The
    // separator keeps them apart: joined bare, the values ab and c would read the same as a and
    // bc.
    QStringList key{sql};
    for (const QVariant& x : p)
        key << x.toString();
    const QString text = key.join(QChar(0x1f));
    if (!force && text == mLastSource)
        return false;
    mLastSource = text;
    ++mOpenCount;
    Data1.setSession(&ctx.db());
    // The scratch copy is the one source opened for writing; the other views are snapshots.
    Data1.setRecordsetType(v == materials::View::Scratch ? forms::DataView::Type::Dynaset
                                                         : forms::DataView::Type::Snapshot);
    Data1.setRecordSource(sql, p);
    Data1.refresh();
    if (Data1.recordCount() > 0) {
        Data1.moveLast();
        Data1.moveFirst();
    }
    return true;
}

void frmvattu::loadFilterLists()
{
    const WriteContext ctx = mRun.get();
    // The lists offer the stores and items of the source being shown. For the opening stock that
    // is the saved table even while rows are being entered.
    const materials::View source = isOpeningStock() ? materials::View::Opening
                                   : isStockPicker() ? materials::View::Summary
                                                   : materials::View::OwnSummary;
    for (forms::DataView* v : {&Datatenkhodanhap, &Datatenvattudanhap}) {
        v->setSession(&ctx.db());
        v->setRecordsetType(forms::DataView::Type::Snapshot);
    }
    // Kept over the refill and put back afterwards, so that a choice already made survives new
    // lists.
    const QString store = DBCombotenkhodanhap->text(), vt = DBCombotenvattudanhap->text();
    Datatenkhodanhap.setRecordSource(materials::warehouseListStatement(ctx, source));
    Datatenkhodanhap.refresh();
    Datatenvattudanhap.setRecordSource(materials::materialListStatement(ctx, source));
    Datatenvattudanhap.refresh();
    DBCombotenkhodanhap->setText(store);
    DBCombotenvattudanhap->setText(vt);
}

void frmvattu::Data1_Reposition()
{
    mrecnum->setText(Data1.positionText());
}

void frmvattu::mrecnum_Enter()
{
    // The number at the start of the box ("5/12" reads 5).
    const QString t = mrecnum->text().trimmed();
    int n = 0, i = 0;
    while (i < t.size() && t.at(i).isDigit())
        n = n * 10 + t.at(i++).digitValue();
    // The box counts from 1 and Data1 from 0, so 5 goes to position 4. An empty box, 0, a number
    // beyond the count or the current row moves nothing, and the next statement puts the true
    // position back.
    if (n > 0 && n <= Data1.recordCount() && n != Data1.absolutePosition() + 1)
        Data1.setAbsolutePosition(n - 1);
    mrecnum->setText(Data1.positionText());
    shownGrid()->setFocus();
}

void frmvattu::cmdtinhlaibangvattu_Click()
{
    shell::waitCursor(true);
    const materials::RebuildResult rebuilt = materials::TinhLaiBangVatTu(mRun.get());
    const bool ok = rebuilt.ok;
    // The view's own summary follows the rebuilt ledger.
    QString viewWhy;
    // The short circuit builds the summary only after a successful rebuild. After a failed one
    // viewBuilt comes out true, but the function returns before it is read.
    const bool viewBuilt = !ok || materials::buildOwnSummary(mRun.get(), &viewWhy);
    shell::waitCursor(false);
    if (!ok) {
        showNotice(rebuilt.message, NoticeKind::Ok);
        return;
    }
    showNotice(viewBuilt ? QStringLiteral("Đã tính lại xong số liệu xuất nhập vật tư, hàng hoá.") : viewWhy,
                 NoticeKind::Ok);
    // The statement is the same as before although the rows behind it are new; without clearing
    // the recorded text loadData would skip the reload.
    mLastSource.clear();
    loadData();
}

void frmvattu::cmdclose_Click()
{
    // Does nothing while rows are being added or edited, in line with queryUnload.
    if (mMode != WindowMode::View)
        return;
    G().gChoPhepMenu = true;
    // The picker runs in exec, which reject ends without a pick; the other modes close and are
    // deleted by their WA_DeleteOnClose.
    if (isStockPicker())
        reject();
    else
        close();
}

// Rows being added or edited live only in the scratch copy: nothing closes
// the window over them (its own close button is disabled meanwhile; this
// covers the main window's close).
bool frmvattu::queryUnload()
{
    return mMode == WindowMode::View;
}

void frmvattu::formUnload()
{
    SharedState& g = G();
    g.gChoPhepMenu = true;
    g.gDangNhapVatTu = false;
    // Qt stacks override cursors, so each one has to be taken off before the normal cursor
    // returns.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    shell::setStatusText(shell::statusLineFor(mRun->unit.financeFile));
    // Deletion on close happens later, from the event loop. Until then the QPointer would still
    // name this window and an opener would raise it instead of making a new one.
    if (shown() == this)
        shown() = nullptr;
}

// In the picker this chooses the row and ends exec; in the other modes it hands the cell's text to
// MoMayTinh. formKeyUp calls it for Enter in the picker.
void frmvattu::DBGridtonghoptvthh_DblClick()
{
    if (!isStockPicker()) {
        MoMayTinh(DBGridtonghoptvthh->columnText(DBGridtonghoptvthh->col()));
        return;
    }
    const int record = DBGridtonghoptvthh->currentRecord();
    if (record < 0)
        return;
    // The id is read from Data1's current row, so the view must first stand on the grid's record.
    Data1.setAbsolutePosition(record);
    // The row read again by its id: what stands in the file now.
    lookup::Pick p;
    p.first = QStringLiteral("tonghopvattuHH");
    p.row = db::Recordset::snapshot(
        *mRun->finance.session(),
        QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(mRun->finance.qualify(QStringLiteral("tonghopvattuHH"))),
        {Data1.value(QStringLiteral("id"))});
    // The pick goes two ways: pick_ is what pickStockRow returns, and sharePick puts it in the
    // shared state.
    pick_ = p;
    lookup::sharePick(G(), p);
    G().gChoPhepMenu = true;
    accept();
}

// --- cells ---

void frmvattu::grid_BeforeColUpdate(int col, const QVariant&, bool*)
{
    // Typed text is put right here, not refused: the cancel argument is left unused. An account
    // code is trimmed and cut to three characters, so 15211 becomes 152.
    forms::DataGrid* grid = DBGridtonghoptvthh;
    QString t = grid->columnText(col);
    if (col == MaTK) {
        grid->setColumnText(col, t.trimmed().left(3));
    } else if (col == DonGia || col == SoLuong || col == GiaTri) {
        // A sign makes the text an expression, so a plain -5 goes through TinhOBieuThuc as well.
        // With or without it, the number text passes through ChenDauCham on its way back into the
        // cell.
        if (t.contains(u'+') || t.contains(u'-') || t.contains(u'*') || t.contains(u'/'))
            if (TinhOBieuThuc(t))
                G().gDangGoThapPhan = false;
        grid->setColumnText(col, ChenDauCham(t));
    }
}

void frmvattu::grid_AfterColUpdate(int col)
{
    // setColumnText and updateRecord below may raise the same event again; the flag makes such a
    // nested call return at once.
    if (mComputingColumn)
        return;
    forms::DataGrid* grid = DBGridtonghoptvthh;
    mComputingColumn = true;
    // Price times quantity gives the value: a price of 2000 and a quantity of 15 go in as 2000 *
    // 15. A value typed straight into GiaTri is kept until the price or the quantity is changed
    // again.
    if (col == DonGia || col == SoLuong) {
        const QString v = TinhBieuThuc(grid->columnText(DonGia) + QStringLiteral(" * ") + grid->columnText(SoLuong), 0);
        // A price or quantity that is no number leaves the value as it was.
        if (v != QLatin1String("S"))
            grid->setColumnText(GiaTri, v);
    }
    // An empty account code does not stay empty: clearing the cell with F4 also comes through here
    // and brings 152 back.
    if (grid->columnText(MaTK).trimmed().isEmpty())
        grid->setColumnText(MaTK, QStringLiteral("152"));
    // Comes after the computed cells, so that the row is stored with its value and account code in
    // one go.
    Data1.updateRecord();
    mComputingColumn = false;
}

bool frmvattu::activeGrid() const
{
    // While a cell is being edited the focus is on an editor inside the grid, hence the test for
    // descendants.
    QWidget* f = QApplication::focusWidget();
    return f && (f == DBGridtonghoptvthh || DBGridtonghoptvthh->isAncestorOf(f));
}

void frmvattu::grid_RowColChange(int lastRow, int lastCol)
{
    // Moves made by setCell or by the step back below raise this event too; mMovingItself keeps
    // them from being taken for the user's.
    if (mMode == WindowMode::View || mMovingItself)
        return;
    forms::DataGrid* grid = DBGridtonghoptvthh;
    const int now = grid->currentRecord();
    // A new row must be saved before another is entered: the user is told and led back to mNewRow
    // and the column left. The guard is up before the notice, so events during the message do not
    // start a second one. After a deletion the move is allowed.
    if (mMode == WindowMode::New && now != mNewRow && !mDeleted) {
        mMovingItself = true;
        showNotice(QStringLiteral("Phải nhập xong dòng hiện này và ghi đĩa mới chuyển sang dòng khác!"),
                     NoticeKind::Ok);
        if (mNewRow >= 0 && mNewRow < Data1.recordCount())
            Data1.setAbsolutePosition(mNewRow);
        if (lastCol >= 0)
            grid->setCol(lastCol);
        mMovingItself = false;
        grid->setFocus();
        return;
    }
    G().gDangGoThapPhan = false;
    // Negative numbers mean that no cell was left, as when the grid had no current cell yet. A
    // report with row and column unchanged is no move either.
    const bool moved = lastRow >= 0 && lastCol >= 0 && (lastRow != now || lastCol != grid->col());
    if (!moved || !activeGrid())
        return;
    const QString left = grid->textAt(lastRow, lastCol);
    // The text equals the recorded entry text, so there is nothing to expand.
    if (grid->objectName() + left == mGiaTriKhiVao)
        return;
    handleLeftCell(lastRow, lastCol);
    mGiaTriKhiVao = grid->objectName() + grid->columnText(grid->col());
}

void frmvattu::handleLeftCell(int lastRow, int lastCol)
{
    SharedState& g = G();
    forms::DataGrid* grid = DBGridtonghoptvthh;
    const QString left = grid->textAt(lastRow, lastCol);
    Txt1->setText(left);
    // The cursor goes to the end, because the word to expand is the last one of the cell.
    Txt1->setCursorPosition(int(left.size()));
    // Cleared first, so that after the call it tells whether this expansion changed the box.
    g.gDaThayDoi = false;
    if (lastCol == Kho) {
        expandAbbreviationIn(Txt1, keys::Forced, g.gRsDoiTuong, QStringLiteral("tendoituong"));
        if (g.gDaThayDoi)
            setCell(lastRow, Kho, Txt1->text());
    } else if (lastCol == Ten) {
        // The word the expansion took: the kind it names decides the rest.
        int start = int(left.size());
        // Walks back over characters from code 45 up, which takes in the hyphen, digits and
        // letters; a space (32) or a comma (44) ends the word. From "thep xm-40" start stops at 5
        // and the word is xm-40.
        while (start > 0 && left.at(start - 1).unicode() >= 45)
            --start;
        const QString word = left.mid(start);
        expandAbbreviationIn(Txt1, keys::Forced, g.gRsLoaiVatTu, QStringLiteral("tenvt"));
        if (!g.gDaThayDoi)
            return;
        int row = -1;
        // Takes the first kind whose chutat equals the word, ignoring case. If none does, row
        // stays -1, field gives empty texts and the test for CT below turns the entry down.
        for (int r = 0; r < g.gRsLoaiVatTu.recordCount() && row < 0; ++r)
            if (vntext::equalNoCase(g.gRsLoaiVatTu.valueAt(r, QStringLiteral("chutat")).toString(), word))
                row = r;
        const auto field = [&](const char* f) {
            return row < 0 ? QString() : g.gRsLoaiVatTu.valueAt(row, QLatin1String(f)).toString().trimmed();
        };
        // Only a kind marked CT may stand in a stock row. For another the notice is shown and the
        // cell keeps the text as typed, since nothing has been written yet.
        if (!is(field("lachitiet"), "CT")) {
            showNotice(QStringLiteral("Phải chọn mã chi tiết vật tư hàng hoá !"), NoticeKind::Ok);
            return;
        }
        setCell(lastRow, Ten, Txt1->text());
        // Blank fields of the kind are skipped, so that they do not wipe out a code or unit
        // already in the row.
        if (!field("mavt").isEmpty())
            setCell(lastRow, MaSo, field("mavt"));
        if (!field("donvitinh").isEmpty())
            setCell(lastRow, DonVi, field("donvitinh"));
    }
}

void frmvattu::setCell(int record, int col, const QString& text)
{
    // A cell of the row left behind is written through the view on that row.
    forms::DataGrid* grid = DBGridtonghoptvthh;
    const QString field = grid->columnField(col);
    const int now = Data1.absolutePosition();
    const int curCol = grid->col();
    // Raised around the trip to the other row, which would otherwise reach grid_RowColChange as a
    // move by the user and, with a new row open, bring up its notice.
    mMovingItself = true;
    if (record != now && record >= 0 && record < Data1.recordCount())
        Data1.setAbsolutePosition(record);
    Data1.setValue(field, text);
    Data1.updateRecord();
    // Goes back to the row the user is on, if it still exists, and restores the column as well.
    if (record != now && now >= 0 && now < Data1.recordCount()) {
        Data1.setAbsolutePosition(now);
        grid->setCol(curCol);
    }
    mMovingItself = false;
    grid->viewport()->update();
}

// --- keys ---

bool frmvattu::eventFilter(QObject* o, QEvent* e)
{
    // Queued, because a mouse click sets its cursor after the focus arrives and would undo a
    // selection made at once.
    if (o == mrecnum && e->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(mrecnum, [this] { mrecnum->selectAll(); }, Qt::QueuedConnection);
    return forms::FormDialog::eventFilter(o, e);
}

void frmvattu::keyF5()
{
    mDeleted = false;
    forms::DataGrid* grid = DBGridtonghoptvthh;
    if (!activeGrid())
        return;
    // The text still in the cell editor has to reach the cell first, as the patterns below are
    // made from the cell's text.
    grid->commitEdit();
    const bool entering = isEntering(mMode);
    const int col = grid->col();
    // The typed text narrows the list; it is bound by the lookup as a pattern
    // without its quotes.
    const auto like = [](const QString& field, const QString& text, bool front) {
        // With front the text may stand anywhere: xi gives tenvt like '*xi*'. Without it the field
        // must begin with the text: 15 gives mavt like '15*'.
        return field + QStringLiteral(" like '") + (front ? QStringLiteral("*") : QString()) + LamSachChuoi(text) +
               QStringLiteral("*'");
    };
    if (col == Kho) {
        const QString t = grid->columnText(Kho).trimmed();
        const auto p = MoBangTraCuu(mRun, QStringLiteral("Bangdoituong"), QStringLiteral("bangthamkhao"),
                                    t.isEmpty() ? QString() : like(QStringLiteral("tendoituong"), t, true), QString(),
                                    QString(), this, grid);
        if (p && entering)
            setCell(grid->currentRecord(), Kho, p->first);
    } else if (col == Ten || col == MaSo) {
        const QString ten = grid->columnText(Ten).trimmed(), codeValue = grid->columnText(MaSo).trimmed();
        QString c1, c2;
        // The name goes before the code: with both filled in, the code does not narrow the list.
        if (!ten.isEmpty())
            c1 = like(QStringLiteral("tenvt"), ten, true);
        else if (!codeValue.isEmpty())
            c2 = like(QStringLiteral("mavt"), codeValue, false);
        const auto p = MoBangTraCuu(mRun, QStringLiteral("BangloaiVT"), QStringLiteral("bangthamkhao"), c1, c2, QString(), this,
                                    grid);
        // Outside entry the list may still be opened to look things up, but the choice is not
        // written into the row.
        if (p && entering) {
            const int r = grid->currentRecord();
            setCell(r, Ten, p->first);
            setCell(r, MaSo, p->second);
            setCell(r, DonVi, p->third);
        }
    }
    // The text filled in becomes the new entry text; otherwise leaving the cell would treat it as
    // typed and try to expand it.
    mGiaTriKhiVao = grid->objectName() + grid->columnText(grid->col());
    update();
}

// Returns true for a key that is dealt with here. Number entry comes first, so that the number
// cells can claim a key before the function keys are looked at.
bool frmvattu::formKeyUp(QKeyEvent* e)
{
    SharedState& g = G();
    const int key = forms::keyCodeOf(e);
    forms::DataGrid* grid = DBGridtonghoptvthh;
    const bool entering = isEntering(mMode);
    QWidget* active = QApplication::focusWidget();
    const bool gridActive = activeGrid();
    if (entering && gridActive && (grid->col() == DonGia || grid->col() == SoLuong || grid->col() == GiaTri)) {
        // The open cell editor receives the key if there is one, otherwise the grid; gPhimSoDaXuLy
        // then tells whether the key was used up.
        XuLyPhimSo(grid->cellEditor() ? grid->cellEditor() : grid, e, g.gDangGoThapPhan);
        if (g.gPhimSoDaXuLy)
            return true;
    }
    if (key == 119) { // F8
        if (active && (qobject_cast<QLineEdit*>(active) || active == grid || grid->isAncestorOf(active) ||
                       active == DBGridchitietvattuHH || DBGridchitietvattuHH->isAncestorOf(active))) {
            // A text box inside a grid is its cell editor, and there the column's text is taken; a
            // free-standing box gives its own text.
            if (auto* box = qobject_cast<QLineEdit*>(active); box && !grid->isAncestorOf(box) &&
                                                                   !DBGridchitietvattuHH->isAncestorOf(box))
                MoMayTinh(box->text());
            else {
                forms::DataGrid* gr = (active == grid || grid->isAncestorOf(active)) ? grid : DBGridchitietvattuHH;
                MoMayTinh(gr->columnText(gr->col()));
            }
        }
        return true;
    }
    // Escape counts as handled without any action, so it does not discard rows in entry from here.
    if (key == 27)
        return true;
    if (key == 115) { // F4
        if (entering && gridActive) {
            grid->commitEdit();
            const int col = grid->col();
            grid->setColumnText(col, QString());
            // Called by hand so that the cleared cell goes through the same recomputing and saving
            // as a typed one.
            grid_AfterColUpdate(col);
            mGiaTriKhiVao = grid->objectName() + grid->columnText(col);
        }
        return true;
    }
    if (key == 116) { // F5
        keyF5();
        return true;
    }
    if (key == 13) {
        if (active == mrecnum) {
            mrecnum_Enter();
            return true;
        }
        if (gridActive) {
            if (isStockPicker()) {
                // In the picker Enter chooses the row, just as a double click does.
                DBGridtonghoptvthh_DblClick();
            } else if (grid->col() < GiaTri && grid->col() >= 0) {
                grid->commitEdit();
                // Enter steps one column to the right, after the edit is committed, and stops at
                // GiaTri; there the key is still taken but moves nothing.
                grid->setCol(grid->col() + 1);
            }
            return true;
        }
    }
    return false;
}

// --- printing ---

void frmvattu::Cmdin_Click()
{
    const RunContext& run = mRun;
    // These stay empty when the reference file is closed or has no row, and the list is then
    // printed without the names.
    QString tendonvi, parentName, headName;
    if (run.reference.isOpen()) {
        const db::Recordset info = run.reference.session()->query(
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(run.reference.qualify(QStringLiteral("thongtinchung"))));
        if (info.ok() && info.recordCount() > 0) {
            tendonvi = info.text(QStringLiteral("tendonvi"));
            parentName = info.text(QStringLiteral("TencaptrenTT"));
            headName = info.text(QStringLiteral("TenThutruong"));
        }
    }
    QString layoutName, printTitle;
    if (isOpeningStock()) {
        // The opening stock and the summary share this layout and differ by the title formula. The
        // ledger layouts take their title under another formula name, lbltenso.
        layoutName = QStringLiteral("brsochitietvattuhhtondaunam.rpt");
        printTitle = QStringLiteral("tieudebang = 'Bảng kê vật tư hàng hoá tồn đầu năm ") + run.year + u'\'';
    } else if (mViewDetail) {
        const QString tl = showNotice(QStringLiteral("Có muốn in riêng từng loại vật tư hàng hoá không ?"),
                                        NoticeKind::YesNo);
        // Only the answer no picks the joint list; any other answer prints each item apart.
        layoutName = is(tl, "no") ? QStringLiteral("brsochitietvattuhh.rpt") : QStringLiteral("brsochitietvattuhhtach.rpt");
        printTitle = QStringLiteral("lbltenso = 'Bảng kê chi tiết vật tư hàng hoá' ");
    } else {
        layoutName = QStringLiteral("brsochitietvattuhhtondaunam.rpt");
        printTitle = QStringLiteral("tieudebang = 'Bảng tổng hợp vật tư hàng hoá' ");
    }
    const QString path = run.programFolder + QStringLiteral("/report/") + layoutName;
    // Checked before the report is touched, so that a missing layout ends in a notice naming the
    // path.
    if (!QFileInfo::exists(path)) {
        showNotice(report::ReportRunner::missingTemplateMessage(path), NoticeKind::Ok);
        return;
    }
    // The runner lives as long as the window, so what an earlier print set is cleared first.
    CrystalReport1->reset();
    CrystalReport1->setReportFileName(path);
    CrystalReport1->setFormula(0, printTitle);
    CrystalReport1->setFormula(1, QStringLiteral("tendonvi = '") + tendonvi + QStringLiteral("' "));
    CrystalReport1->setFormula(2, QStringLiteral("tencaptrenTT = '") + parentName + u'\'');
    // The head of the unit signs under the list, named as in the books.
    CrystalReport1->setFormula(13, QStringLiteral("Thutruong = '") + headName + u'\'');
    // The rows now in the view are printed, so the filters on screen hold for the paper too.
    CrystalReport1->setDataSource(Data1.recordset());
    frmmain* m = frmmain::instance();
    // The window stands beside the main window: the preview opens over it.
    CrystalReport1->Run(m ? m->mdiArea : nullptr, this);
}
