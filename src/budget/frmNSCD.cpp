// The budget report window: its controls, the load, the two books, the modes,
// the record number box, the key filter and closing. The detail grids and
// kinds are in frmNSCD_grids.cpp, the list and its lines in frmNSCD_list.cpp.
#include "budget/frmNSCD.h"
#include "platform/forms/entrykeys.h"

#include "mainwindow/frmmain.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/keys.h"
#include "platform/forms/namedwidgets.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/rights.h"
#include "core/shell.h"
#include "core/sortcode.h"

#include <cmath>

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

namespace {

// Holds the one window that instance() hands out. The constructor writes it and the destructor
// clears it through the returned reference. As a QPointer it turns null by itself once the window
// is deleted, so a caller of instance() gets null after closing and must check for it.
QPointer<frmNSCD>& loaded()
{
    static QPointer<frmNSCD> w;
    return w;
}

// These two colours tell the user which book is on show. setShownBook paints both status labels
// with the same one, so a change here shows in both.
const QColor kEnteredBookColor(128, 128, 255);
const QColor kSummaryBookColor(255, 255, 128);

// A box with its pick list right beside it.
QHBoxLayout* boxWithPick(QWidget* box, QWidget* pick)
{
    // The layout is made without a parent. The panel builders pass it to addLayout of their grid,
    // which takes ownership. The box has stretch 1 and the pick none, so extra width goes to the
    // text and the pick stays a narrow arrow touching it.
    auto* h = new QHBoxLayout;
    h->setSpacing(0);
    h->addWidget(box, 1);
    h->addWidget(pick);
    return h;
}

// Changes the label's own palette only. The Window colour shows because buildCommandBar turned on
// autoFillBackground for both status labels; a label without that setting would keep its parent's
// background. The text colour is taken from the application palette.
void setBack(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ButtonText));
    l->setPalette(p);
}

} // namespace

// buildControls comes first because the connect calls after it dereference the control pointers it
// fills. With WA_DeleteOnClose the window frees itself on closing, so code that outlives one user
// action should ask instance() again and not keep the pointer. The flag handed to setBusyFlag is
// the one openWindow sets and formUnload clears.
frmNSCD::frmNSCD(const RunContext& run, QWidget* parent) : forms::FormWindow(parent), mRun(run)
{
    setObjectName(QStringLiteral("frmNSCD"));
    setWindowTitle(QStringLiteral("Tổng hợp báo cáo ngân sách công đoàn"));
    setAttribute(Qt::WA_DeleteOnClose);
    setBusyFlag(&G().gDangNhapBaoCao);
    buildControls();
    // The kind follows the title once, whatever sets it.
    connect(Txtloaibaocao, &QLineEdit::textChanged, this, [this](const QString& t) { mDraft.setTitle(t); });
    connectEntryCommands();
    connectFetchCommands();
    connectHeader();
    loaded() = this;
}

frmNSCD::~frmNSCD()
{
    // The unit box's leave handler must not run on a window being torn down.
    if (Mtxttendonvi)
        Mtxttendonvi->removeEventFilter(this);
    // Clears the pointer only when it still names this window. Had a second window been
    // constructed meanwhile, loaded() would name that one, and the end of the older window must
    // not take it away.
    if (loaded() == this)
        loaded() = nullptr;
}

frmNSCD* frmNSCD::instance()
{
    return loaded();
}

// Finds a detail grid by its object name without regard to case. Returns null when no grid bears
// the name, so the caller has to test the result.
forms::DataGrid* frmNSCD::gridByName(const QString& name) const
{
    for (forms::DataGrid* g : mGrids)
        if (vntext::equalNoCase(g->objectName(), name))
            return g;
    return nullptr;
}

// Builds the controls from top to bottom and wires them last. bindHeaderBoxes and
// connectListAndFilter use pointers set by several of the build methods, so they must stay behind
// all of them. The same holds for setTabOrder, which needs both the list and the record box.
void frmNSCD::buildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addLayout(buildCommandBar());

    auto* split = new QSplitter(Qt::Horizontal, this);
    root->addWidget(split, 1);
    // The returned widget can be ignored: a widget created with a QSplitter as its parent joins
    // the splitter at once, in order of creation. The list therefore has to be built before the
    // right side to stand on the left and have index 0.
    buildReportList(split);

    // The right side: filter panel, header, options and the detail grid.
    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(3);
    rv->addWidget(buildFilterPanel(right));
    rv->addWidget(buildHeaderPanel(right));
    rv->addLayout(buildJumpBar(right));

    // The grid area: one detail grid on show; the province pick grid and the
    // long-text editor lie over it when asked for.
    auto* area = new QWidget(right);
    area->setObjectName(QStringLiteral("vungLuoi"));
    buildGrids(area);
    rv->addWidget(area, 1);
    // Index 1 is the right side. Only it has a stretch factor, so widening the window enlarges the
    // report and leaves the list near its starting width of 260.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 900});

    bindHeaderBoxes();
    connectListAndFilter();
    setTabOrder(DBGrid1, mrecnum);
}

// The status label and the window's commands, in one row.
QHBoxLayout* frmNSCD::buildCommandBar()
{
    auto* top = new QHBoxLayout;
    auto* status = new QFrame(this);
    status->setFrameShape(QFrame::Panel);
    auto* st = new QHBoxLayout(status);
    st->setContentsMargins(0, 0, 0, 0);
    Lbltrangthai1 = new QLabel(status);
    Lbltrangthai1->setObjectName(QStringLiteral("Lbltrangthai1"));
    Lbltrangthai1->setAutoFillBackground(true);
    Lbltrangthai1->setFixedWidth(8);
    lbltrangthai = new QLabel(status);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    lbltrangthai->setAutoFillBackground(true);
    lbltrangthai->setAlignment(Qt::AlignCenter);
    lbltrangthai->setMinimumWidth(190);
    QFont bf = lbltrangthai->font();
    bf.setBold(true);
    lbltrangthai->setFont(bf);
    st->addWidget(Lbltrangthai1);
    st->addWidget(lbltrangthai);
    top->addWidget(status);
    cmdAdd = forms::namedButton(this, "cmdAdd", QStringLiteral("&Nhập mới"));
    cmdsua = forms::namedButton(this, "cmdsua", QStringLiteral("&Sửa"));
    cmdUpdate = forms::namedButton(this, "cmdUpdate", QStringLiteral("&Ghi đĩa"));
    cmdDelete = forms::namedButton(this, "cmdDelete", QStringLiteral("&Xoá"));
    Cmdin = forms::namedButton(this, "Cmdin", QStringLiteral("&In"));
    Cmdcapnhatdulieu = forms::namedButton(this, "Cmdcapnhatdulieu", QStringLiteral("&Dữ liệu KT"));
    CmdlapBCchuaQT = forms::namedButton(this, "CmdlapBCchuaQT", QStringLiteral("BC ĐV chưa QT"));
    Cmdchuyenchedo = forms::namedButton(this, "Cmdchuyenchedo", QStringLiteral("Chyển chế độ"));
    Cmdnhapfile = forms::namedButton(this, "Cmdnhapfile", QStringLiteral("Nhập file BC"));
    Cmdxuatfile = forms::namedButton(this, "Cmdxuatfile", QStringLiteral("Gửi file BC"));
    cmdclose = forms::namedButton(this, "cmdclose", QStringLiteral("&Kết thúc"));
    // The window starts in view mode, where there is nothing to write yet. DatCheDoNhap switches
    // these two off again whenever it returns to view mode.
    cmdUpdate->setEnabled(false);
    Cmdcapnhatdulieu->setEnabled(false);
    for (QPushButton* b : {cmdAdd, cmdsua, cmdUpdate, cmdDelete, Cmdin, Cmdcapnhatdulieu, CmdlapBCchuaQT, Cmdchuyenchedo,
                           Cmdnhapfile, Cmdxuatfile, cmdclose})
        top->addWidget(b);
    top->addStretch();
    return top;
}

// The register of reports on the left, its two views and the record box.
QWidget* frmNSCD::buildReportList(QWidget* parent)
{
    auto* left = new QWidget(parent);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* lt = new QHBoxLayout;
    Checkloc = new QCheckBox(QStringLiteral("Chọn BC"), left);
    Checkloc->setObjectName(QStringLiteral("Checkloc"));
    cmdchon = forms::namedButton(left, "cmdchon", QStringLiteral("Chọn báo cáo"));
    lt->addWidget(Checkloc);
    lt->addWidget(cmdchon);
    lv->addLayout(lt);
    // Both list grids show the same view, Data1. Switching books changes Data1's record source and
    // shows the other grid, so only one of them fits the rows at any time and the two must not be
    // visible together.
    DBGrid1 = new forms::DataGrid(left);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&Data1);
    DBGrid1->addColumn(QStringLiteral("tendonvimoi"), QStringLiteral("Loại BC + Tên đơn vị"), 260);
    // A unit's reports of one kind differ by their period alone.
    DBGrid1->addColumn(QStringLiteral("kybaocao"), QStringLiteral("Kỳ báo cáo"), 110);
    DBGrid2 = new forms::DataGrid(left);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(&Data1);
    DBGrid2->addColumn(QStringLiteral("loaibaocao"), QStringLiteral("Tên báo cáo"), 260);
    DBGrid2->addColumn(QStringLiteral("kybaocao"), QStringLiteral("Kỳ báo cáo"), 110);
    for (forms::DataGrid* g : {DBGrid1, DBGrid2}) {
        g->setAllowUpdate(false);
        g->horizontalHeader()->setStretchLastSection(true);
        lv->addWidget(g, 1);
    }
    DBGrid2->hide();
    mrecnum = forms::namedLineEdit(left, "mrecnum");
    mrecnum->setAlignment(Qt::AlignCenter);
    lv->addWidget(mrecnum);
    left->setMinimumWidth(230);
    return left;
}

// The register's filter: a tick and a box for each criterion.
QFrame* frmNSCD::buildFilterPanel(QWidget* parent)
{
    Framedieukiendonvidutoan = new QFrame(parent);
    Framedieukiendonvidutoan->setObjectName(QStringLiteral("Framedieukiendonvidutoan"));
    Framedieukiendonvidutoan->setFrameShape(QFrame::StyledPanel);
    auto* fg = new QGridLayout(Framedieukiendonvidutoan);
    fg->setContentsMargins(4, 2, 4, 2);
    // The helper lambdas read the member Framedieukiendonvidutoan when they are called, so the
    // frame has to be assigned before the first call. Each control also gets its field name as
    // object name, by which it can be found later.
    auto check = [this](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, Framedieukiendonvidutoan);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(Framedieukiendonvidutoan);
        c->setObjectName(QLatin1String(name));
        // Editable, so that a criterion can be typed as well as picked. NoInsert keeps the typed
        // text from becoming a list entry when Enter is pressed.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(200);
        return c;
    };
    // The pick is only an arrow 22 pixels wide beside a text box. It takes no keyboard focus, so
    // Tab passes from box to box, and it is not editable because the text belongs in the box. The
    // view is handed over by address, hence the reference parameter.
    auto dataCombo = [this](const char* name, forms::DataView& view, const char* field) {
        auto* c = new forms::DataCombo(Framedieukiendonvidutoan);
        c->setObjectName(QLatin1String(name));
        c->setRowSource(&view);
        c->setListField(QLatin1String(field));
        c->setEditable(false);
        c->setFixedWidth(22);
        c->setFocusPolicy(Qt::NoFocus);
        return c;
    };
    Checkloaibaocao = check("Checkloaibaocao", QStringLiteral("Loại báo cáo"));
    Comboloaibaocaodanhap = combo("Comboloaibaocaodanhap");
    CheckKybaocao = check("CheckKybaocao", QStringLiteral("Kỳ báo cáo"));
    Combokybaocaodanhap = combo("Combokybaocaodanhap");
    Checktendonvi = check("Checktendonvi", QStringLiteral("Tên đơn vị"));
    Mtendonvidanhap = forms::namedLineEdit(Framedieukiendonvidutoan, "Mtendonvidanhap", 150);
    Checkloaidonvi = check("Checkloaidonvi", QStringLiteral("Loại đơn vị"));
    Comboloaidonvidanhap = combo("Comboloaidonvidanhap");
    CheckDVchuaQT = check("CheckDVchuaQT", QStringLiteral("BC ĐV chưa Q.toán"));
    Checkkhoidonvi = check("Checkkhoidonvi", QStringLiteral("Khối đơn vị"));
    Combokhoidonvidanhap = combo("Combokhoidonvidanhap");
    Checkcap2 = check("Checkcap2", QStringLiteral("Tỉnh ngành"));
    Mtentinhnganhdanhap = forms::namedLineEdit(Framedieukiendonvidutoan, "Mtentinhnganhdanhap", 100);
    DBCombotinhnganhdanhap = dataCombo("DBCombotinhnganhdanhap", Datatinhnganhdanhap, "tendonvicap2");
    Checkcap3 = check("Checkcap3", QStringLiteral("Quận, huyện"));
    Mtenquanhuyendanhap = forms::namedLineEdit(Framedieukiendonvidutoan, "Mtenquanhuyendanhap", 100);
    DBComboquanhuyendanhap = dataCombo("DBComboquanhuyendanhap", Dataquanhuyendanhap, "tendonvicap3");
    fg->addWidget(Checkloaibaocao, 0, 0);
    fg->addWidget(Comboloaibaocaodanhap, 0, 1);
    fg->addWidget(CheckKybaocao, 0, 2);
    fg->addWidget(Combokybaocaodanhap, 0, 3);
    fg->addWidget(Checktendonvi, 1, 0);
    fg->addWidget(Mtendonvidanhap, 1, 1);
    fg->addWidget(Checkloaidonvi, 1, 2);
    fg->addWidget(Comboloaidonvidanhap, 1, 3);
    fg->addWidget(CheckDVchuaQT, 2, 0);
    fg->addWidget(Checkkhoidonvi, 2, 2);
    fg->addWidget(Combokhoidonvidanhap, 2, 3);
    fg->addWidget(Checkcap2, 3, 0);
    fg->addLayout(boxWithPick(Mtentinhnganhdanhap, DBCombotinhnganhdanhap), 3, 1);
    fg->addWidget(Checkcap3, 3, 2);
    fg->addLayout(boxWithPick(Mtenquanhuyendanhap, DBComboquanhuyendanhap), 3, 3);
    return Framedieukiendonvidutoan;
}

// The report's header: kind, period, unit and its levels, remarks.
QFrame* frmNSCD::buildHeaderPanel(QWidget* parent)
{
    Framedonvi = new QFrame(parent);
    Framedonvi->setObjectName(QStringLiteral("Framedonvi"));
    Framedonvi->setFrameShape(QFrame::StyledPanel);
    auto* hg = new QGridLayout(Framedonvi);
    hg->setContentsMargins(4, 2, 4, 2);
    auto box = [this](const char* name, int maxLength = 0) { return forms::namedLineEdit(Framedonvi, name, maxLength); };
    auto label = [this](const QString& t) { return new QLabel(t, Framedonvi); };
    Mloaibaocao = box("Mloaibaocao", 150);
    Txttendonvi = box("Txttendonvi", 100);
    Txtmadonvi = box("Txtmadonvi", 50);
    Txtmatt = box("Txtmatt", 150);
    Txtidphongban = box("Txtidphongban");
    TxtloaiTS = box("TxtloaiTS", 50);
    // These boxes belong to the panel but are put in no layout, so if shown they would lie over
    // one another in its top left corner. They carry fields of the current report that
    // bindHeaderBoxes ties to Data1, which lets the code read them as text.
    for (QLineEdit* hidden : {Mloaibaocao, Txttendonvi, Txtmadonvi, Txtmatt, Txtidphongban, TxtloaiTS})
        hidden->hide();
    Txtloaibaocao = box("Txtloaibaocao", 150);
    Combotenloaibaocao = new QComboBox(Framedonvi);
    Combotenloaibaocao->setObjectName(QStringLiteral("Combotenloaibaocao"));
    Combotenloaibaocao->setFixedWidth(22);
    Combotenloaibaocao->setFocusPolicy(Qt::NoFocus);
    Txtkybaocao = box("Txtkybaocao", 50);
    Combotenkybaocao = new QComboBox(Framedonvi);
    Combotenkybaocao->setObjectName(QStringLiteral("Combotenkybaocao"));
    Combotenkybaocao->setFixedWidth(22);
    Combotenkybaocao->setFocusPolicy(Qt::NoFocus);
    Mtxttendonvi = box("Mtxttendonvi", 100);
    MtxtMadonvi = box("MtxtMadonvi", 50);
    Txtloaidonvi = box("Txtloaidonvi", 150);
    DBCombotenloaidonvi = new forms::DataCombo(Framedonvi);
    DBCombotenloaidonvi->setObjectName(QStringLiteral("DBCombotenloaidonvi"));
    DBCombotenloaidonvi->setRowSource(&DataLoaidonvi);
    DBCombotenloaidonvi->setListField(QStringLiteral("loaidonvi"));
    Txtkhoidonvi = box("Txtkhoidonvi", 100);
    DBCombotenkhoidonvi = new forms::DataCombo(Framedonvi);
    DBCombotenkhoidonvi->setObjectName(QStringLiteral("DBCombotenkhoidonvi"));
    DBCombotenkhoidonvi->setRowSource(&Datakhoidonvi);
    // This pick lists one field, nguonmoi, but is bound to another, khoidonvi. The other two picks
    // of the header set a list field only, so do not treat the shown text of this one as its
    // value.
    DBCombotenkhoidonvi->setListField(QStringLiteral("nguonmoi"));
    DBCombotenkhoidonvi->setBoundColumn(QStringLiteral("khoidonvi"));
    TxttencaptrenTT = box("TxttencaptrenTT", 100);
    TxtTendonvicap2 = box("TxtTendonvicap2", 100);
    TxtTendonvicap3 = box("TxtTendonvicap3", 100);
    DBCombotenquanhuyen = new forms::DataCombo(Framedonvi);
    DBCombotenquanhuyen->setObjectName(QStringLiteral("DBCombotenquanhuyen"));
    DBCombotenquanhuyen->setRowSource(&Dataquanhuyen);
    DBCombotenquanhuyen->setListField(QStringLiteral("tendonvicap3"));
    for (forms::DataCombo* c : {DBCombotenloaidonvi, DBCombotenkhoidonvi, DBCombotenquanhuyen}) {
        c->setEditable(false);
        c->setFixedWidth(22);
        c->setFocusPolicy(Qt::NoFocus);
    }
    Txtnhanxet = box("Txtnhanxet");
    Txtthuyetminh = box("Txtthuyetminh");
    // Go by the caption, not by the field's name: a tick stands for "Chưa quyết toán", a report
    // not yet settled.
    CheckDaduyet = new QCheckBox(QStringLiteral("Chưa quyết toán"), Framedonvi);
    CheckDaduyet->setObjectName(QStringLiteral("CheckDaduyet"));
    hg->addWidget(label(QStringLiteral("Loại báo cáo")), 0, 0);
    hg->addLayout(boxWithPick(Txtloaibaocao, Combotenloaibaocao), 0, 1, 1, 3);
    hg->addWidget(label(QStringLiteral("Kỳ báo cáo")), 0, 4);
    hg->addLayout(boxWithPick(Txtkybaocao, Combotenkybaocao), 0, 5);
    hg->addWidget(label(QStringLiteral("Tên đơn vị")), 1, 0);
    hg->addWidget(Mtxttendonvi, 1, 1, 1, 3);
    hg->addWidget(label(QStringLiteral("Mã ĐV")), 1, 4);
    hg->addWidget(MtxtMadonvi, 1, 5);
    hg->addWidget(label(QStringLiteral("Loại đơn vị")), 2, 0);
    hg->addLayout(boxWithPick(Txtloaidonvi, DBCombotenloaidonvi), 2, 1);
    hg->addWidget(label(QStringLiteral("Khối đơn vị")), 2, 2);
    hg->addLayout(boxWithPick(Txtkhoidonvi, DBCombotenkhoidonvi), 2, 3);
    hg->addWidget(CheckDaduyet, 2, 5);
    hg->addWidget(label(QStringLiteral("Cấp trên TT")), 3, 0);
    hg->addWidget(TxttencaptrenTT, 3, 1);
    hg->addWidget(label(QStringLiteral("Tỉnh ngành")), 3, 2);
    hg->addWidget(TxtTendonvicap2, 3, 3);
    hg->addWidget(label(QStringLiteral("Quận, huyện")), 3, 4);
    hg->addLayout(boxWithPick(TxtTendonvicap3, DBCombotenquanhuyen), 3, 5);
    hg->addWidget(label(QStringLiteral("Nhận xét")), 4, 0);
    hg->addWidget(Txtnhanxet, 4, 1, 1, 2);
    hg->addWidget(label(QStringLiteral("Thuyết minh")), 4, 3);
    hg->addWidget(Txtthuyetminh, 4, 4, 1, 2);
    return Framedonvi;
}

// The jumps to the parts of the report, the sort of the units and the print
// margin.
QHBoxLayout* frmNSCD::buildJumpBar(QWidget* parent)
{
    auto* opts = new QHBoxLayout;
    CmdSLcoban = forms::namedButton(parent, "CmdSLcoban", QStringLiteral("Số liệu cơ bản"));
    Cmdthu = forms::namedButton(parent, "Cmdthu", QStringLiteral("Phần thu"));
    Cmdchi = forms::namedButton(parent, "Cmdchi", QStringLiteral("Phần chi"));
    Frame2 = new QFrame(parent);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QHBoxLayout(Frame2);
    f2->setContentsMargins(0, 0, 0, 0);
    // Both radio buttons have Frame2 as parent. Qt makes radio buttons under one parent exclude
    // each other, so the frame does the work of a button group; moving one of them to another
    // parent would let both be checked.
    Optionmadonvi = new QRadioButton(QStringLiteral("Xếp theo mã ĐV"), Frame2);
    Optionmadonvi->setObjectName(QStringLiteral("Optionmadonvi"));
    Optiontendonvi = new QRadioButton(QStringLiteral("Xếp theo tên ĐV"), Frame2);
    Optiontendonvi->setObjectName(QStringLiteral("Optiontendonvi"));
    Optiontendonvi->setChecked(true);
    f2->addWidget(Optionmadonvi);
    f2->addWidget(Optiontendonvi);
    // The casts give every element of the braced list one type. Without them the list would mix
    // QPushButton and QFrame pointers and its type could not be deduced.
    for (QWidget* w : {static_cast<QWidget*>(CmdSLcoban), static_cast<QWidget*>(Cmdthu), static_cast<QWidget*>(Cmdchi),
                       static_cast<QWidget*>(Frame2)})
        opts->addWidget(w);
    makePrintBoxes(opts);
    opts->addStretch();
    return opts;
}

// The header boxes bound to the register's current report, read only.
void frmNSCD::bindHeaderBoxes()
{
    // Txtloaibaocao, Mtxttendonvi and MtxtMadonvi are missing from this table on purpose of the
    // binding: their hidden counterparts Mloaibaocao, Txttendonvi and Txtmadonvi follow the
    // record, while the visible boxes can hold text that is not the current record's, such as a
    // search for a unit.
    const std::pair<QLineEdit*, const char*> bound[] = {
        {Mloaibaocao, "Loaibaocao"},   {Txttendonvi, "Tendonvi"},         {Txtmadonvi, "madonvi"},
        {Txtmatt, "matt"},             {Txtidphongban, "IDphongban"},     {TxtloaiTS, "loaits"},
        {Txtkybaocao, "Kybaocao"},     {Txtloaidonvi, "Loaidonvi"},       {Txtkhoidonvi, "Khoidonvi"},
        {TxttencaptrenTT, "TencaptrenTT"}, {TxtTendonvicap2, "Tendonvicap2"}, {TxtTendonvicap3, "Tendonvicap3"},
        {Txtnhanxet, "Nhanxet"},       {Txtthuyetminh, "Thuyetminh"},
    };
    for (auto [box, field] : bound) {
        Data1.bind(box, QLatin1String(field));
        // Read only is the starting state. DatCheDoNhap later opens some of these boxes for entry
        // and keeps the period, the unit kind and loaits closed in every mode.
        box->setReadOnly(true);
    }
}

// The register's view, the commands of the list and the filter's boxes.
void frmNSCD::connectListAndFilter()
{
    connect(&Data1, &forms::DataView::Reposition, this, &frmNSCD::Data1_Reposition);
    connect(&Data1, &forms::DataView::Error, this, &frmNSCD::Data1_Error);
    connect(cmdclose, &QPushButton::clicked, this, &frmNSCD::cmdclose_Click);
    connect(Cmdchuyenchedo, &QPushButton::clicked, this, &frmNSCD::Cmdchuyenchedo_Click);
    connect(cmdchon, &QPushButton::clicked, this, &frmNSCD::cmdchon_Click);
    connect(CmdSLcoban, &QPushButton::clicked, this, &frmNSCD::CmdSLcoban_Click);
    connect(Cmdthu, &QPushButton::clicked, this, &frmNSCD::Cmdthu_Click);
    connect(Cmdchi, &QPushButton::clicked, this, &frmNSCD::Cmdchi_Click);
    connect(Optionmadonvi, &QRadioButton::clicked, this, &frmNSCD::Optionmadonvi_Click);
    connect(Optiontendonvi, &QRadioButton::clicked, this, &frmNSCD::Optiontendonvi_Click);
    connect(Cmdxuatfile, &QPushButton::clicked, this, &frmNSCD::Cmdxuatfile_Click);
    connect(Cmdnhapfile, &QPushButton::clicked, this, &frmNSCD::Cmdnhapfile_Click);
    connect(CmdlapBCchuaQT, &QPushButton::clicked, this, &frmNSCD::CmdlapBCchuaQT_Click);
    connect(Checkloc, &QCheckBox::clicked, this, [this] { LocDanhSachBaoCao(); });
    // Uses clicked, which Qt emits for the user's action but not for setChecked. That is why the
    // handlers which tick a box by code, below and in eventFilter, call CapNhatHopLoc themselves
    // right afterwards.
    for (QCheckBox* c : {Checkcap2, Checkcap3, CheckDVchuaQT, Checkkhoidonvi, CheckKybaocao, Checkloaibaocao,
                         Checkloaidonvi, Checktendonvi})
        connect(c, &QCheckBox::clicked, this, [this] { CapNhatHopLoc(); });
    const std::pair<QComboBox*, QCheckBox*> combos[] = {{Combokhoidonvidanhap, Checkkhoidonvi},
                                                        {Comboloaidonvidanhap, Checkloaidonvi},
                                                        {Comboloaibaocaodanhap, Checkloaibaocao},
                                                        {Combokybaocaodanhap, CheckKybaocao}};
    // Picking an entry marks the combo as changed before ChonTieuChiLoc runs, so that the pick
    // counts even when the text stays the same. The captures are written c = c and k = k because
    // structured bindings cannot be captured directly before C++20. The filter goes on the combo
    // and on its line edit, since eventFilter accepts the focus event from either.
    for (auto [c, k] : combos) {
        connect(c, &QComboBox::textActivated, this, [this, c = c, k = k] {
            setChanged(c, true);
            ChonTieuChiLoc(c, k);
        });
        connect(c, &QComboBox::editTextChanged, this, [this, c = c] { setChanged(c, true); });
        c->installEventFilter(this);
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
    // The picked name is copied into the box and the changed mark is taken off, so that leaving
    // the box later does not filter a second time for the same text. With the box already ticked
    // the list is filtered at once; otherwise the tick is set and CapNhatHopLoc called.
    // NapQuanHuyenLoc comes last, when the box already holds the new choice.
    connect(DBCombotinhnganhdanhap, &forms::DataCombo::listClicked, this, [this] {
        Mtentinhnganhdanhap->setText(DBCombotinhnganhdanhap->boundText());
        setChanged(Mtentinhnganhdanhap, false);
        Checkcap2->isChecked() ? LocDanhSachBaoCao() : (Checkcap2->setChecked(true), CapNhatHopLoc());
        NapQuanHuyenLoc();
    });
    // Works like the province pick above, with its own tick, but has no further list to reload
    // after it.
    connect(DBComboquanhuyendanhap, &forms::DataCombo::listClicked, this, [this] {
        Mtenquanhuyendanhap->setText(DBComboquanhuyendanhap->boundText());
        setChanged(Mtenquanhuyendanhap, false);
        Checkcap3->isChecked() ? LocDanhSachBaoCao() : (Checkcap3->setChecked(true), CapNhatHopLoc());
    });
    for (QLineEdit* b : {Mtendonvidanhap, Mtentinhnganhdanhap, Mtenquanhuyendanhap}) {
        // textEdited fires for the user's typing only. The setText calls of the picks and of
        // eventFilter therefore do not mark a box as changed.
        connect(b, &QLineEdit::textEdited, this, [this, b] { setChanged(b, true); });
        b->installEventFilter(this);
    }
    mrecnum->installEventFilter(this);
    Mtxttendonvi->installEventFilter(this);
}

// --- opening ---

frmNSCD* frmNSCD::openWindow(const RunContext& run)
{
    // Form_Load has to run before openEnteredBook, since it sets the own unit, the rights and the
    // views that the book uses. The busy flag is raised only when the list is open. The returned
    // pointer is valid until the window closes, because closing deletes it.
    shell::waitCursor(true);
    auto* w = new frmNSCD(run);
    w->Form_Load();
    w->mDraft.book = budget::Book::Entered;
    w->openEnteredBook();
    G().gDangNhapBaoCao = true;
    if (frmmain* m = frmmain::instance()) {
        m->showChild(w);
        // After showChild the window's parent is the sub-window when the main window has wrapped
        // it in one. If the cast gives null, the window is left as showChild showed it.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            // Fills the client area; no control box, not moved or resized.
            sub->setWindowFlags(Qt::FramelessWindowHint);
            sub->showMaximized();
        }
    } else {
        // Without a main window the form opens as an ordinary top-level window.
        w->show();
    }
    shell::waitCursor(false);
    return w;
}

void frmNSCD::registerOpeners()
{
    // The main window reaches this form through the key "nscd" and need not know its type. The
    // lambda drops the pointer openWindow returns, to fit an opener that yields nothing.
    frmmain::setOpener(QStringLiteral("nscd"), [](const RunContext& run) { openWindow(run); });
    registerS84Closing();
}

void frmNSCD::openEnteredBook()
{
    // The statement is kept in mEnteredList because Cmdchuyenchedo_Click reopens the entered book
    // from it after a visit to the summary book.
    mEnteredList = budget::enteredListQuery(mRun->finance);
    Data1.setDatabase(mRun->finance);
    Data1.setRecordSource(mEnteredList.sql, mEnteredList.params);
    Data1.refresh();
    // Goes to the last record and back, so the window starts on the first one. An empty list skips
    // both moves and has no current record, which currentId reports as 0.
    if (Data1.recordCount() > 0) {
        Data1.moveLast();
        Data1.moveFirst();
    }
}

// Brings the window to its starting state. The order matters in several places: the rights come
// before the buttons, the databases before the record sources, and the kind table and filter lists
// before the report list. openWindow calls it once, before the window is shown.
void frmNSCD::Form_Load()
{
    SharedState& g = G();
    // 1. Rights.
    mCoQuyenSua = mRun->has(QStringLiteral("Ns"));
    // Only switches buttons off. The right is kept in mCoQuyenSua because DatCheDoNhap and
    // applyGrassroots enable buttons again later and have to ask for it each time.
    if (!mCoQuyenSua)
        for (QPushButton* b : {cmdAdd, cmdDelete, cmdsua, Cmdnhapfile, Cmdxuatfile})
            b->setEnabled(false);
    // 2. The status line names the file in use.
    shell::setStatusText(QStringLiteral("Đang dùng file dữ liệu : ") + g.gDuongDanTCCD);
    // 3. The list and detail grid of the input book.
    DBGrid1->show();
    DBGrid2->hide();
    mLuoiDanhSach = DBGrid1;
    mLuoiHienHanh = DBGridquyettoan;
    mTenLuoiHienHanh = DBGridquyettoan->objectName();
    DBGridquyettoan->show();
    mDuLieuHienHanh = &DataChitieuNSCD;
    // 4. The sum lists of the line arithmetic.
    mDsCotTong = QStringLiteral(" sum(sodutoan) as sumsodutoan,sum(soquyettoan) as sumsoquyettoan,") +
                 QStringLiteral("sum(sodutoancoso) as sumsodutoancoso,sum(soquyettoancoso) as sumsoquyettoancoso,") +
                 QStringLiteral("sum(sodutoancqqh) as sumsodutoancqqh,sum(soquyettoancqqh) as sumsoquyettoancqqh,") +
                 QStringLiteral("sum(sodutoancqtn) as sumsodutoancqtn,sum(soquyettoancqtn) as sumsoquyettoancqtn, ") +
                 QStringLiteral("sum(Soluyke) as sumSoluyke,sum(Soduyetdutoan) as sumSoduyetdutoan, ") +
                 QStringLiteral("sum(Soduyetquyettoan) as sumSoduyetquyettoan,sum(SouocTHnamtruoc) as sumSouocTHnamtruoc ");
    mDsTongLai = QStringLiteral(" sum(sumsodutoan) as sodutoan, sum(sumsoquyettoan) as soquyettoan,") +
                 QStringLiteral("sum(sumsodutoancoso) as sodutoancoso, sum(sumsoquyettoancoso) as soquyettoancoso,") +
                 QStringLiteral("sum(sumsodutoancqqh) as sodutoancqqh, sum(sumsoquyettoancqqh) as soquyettoancqqh,") +
                 QStringLiteral("sum(sumsodutoancqtn) as sodutoancqtn, sum(sumsoquyettoancqtn) as soquyettoancqtn, ") +
                 QStringLiteral("sum(SumSoluyke) as Soluyke, sum(sumSoduyetdutoan) as Soduyetdutoan, ") +
                 QStringLiteral("sum(sumSoduyetquyettoan) as Soduyetquyettoan, sum(sumSouocTHnamtruoc) as SouocTHnamtruoc ");
    // 5. View mode.
    mDraft.mode = WindowMode::View;
    mDraft.task = budget::LineTask::None;
    mSoLanDinhVi = 0;
    g.gDangGoThapPhan = false;
    mKhungLocMo = false;
    mOGoiTraCuu = mLuoiHienHanh;
    mTruyVanSoNhap.clear();
    // 6. The unit's own information.
    DocThongTinDonVi();
    // 7 and 12. The stored queries the window reads.
    const RunContext& run = mRun;
    // Runs before the data sources are set and the report list is opened, so that a view opened
    // later finds the stored queries up to date.
    budget::updateStoredQueries(run.finance, run.reference, run.work);
    // 8. Data sources.
    DataChitieuNSCD.setDatabase(run.finance);
    DatachitietTHSNCT.setDatabase(run.finance);
    // The blocks of units come from the recordset shared by the whole program, not from a query of
    // this window. When that one is not open, Datakhoidonvi stays without a source.
    if (g.gRsKhoiDonVi.isOpen())
        Datakhoidonvi.setRecordset(g.gRsKhoiDonVi);
    DataLoaidonvi.setDatabase(run.reference);
    DataLoaidonvi.setRecordsetType(forms::DataView::Type::Snapshot);
    DataLoaidonvi.setRecordSource(QStringLiteral("SELECT * FROM ") + run.reference.qualify(QStringLiteral("loaidonvi")) +
                                  QStringLiteral(" WHERE cothesua='K' ORDER BY matt"));
    DataLoaidonvi.refresh();
    // Only the database is set here; the record source is left for later. The view stays unopened
    // by this method itself until then, unlike Datatinhnganh, which is filled at once.
    Dataquanhuyen.setDatabase(run.reference);
    Datatinhnganh.setDatabase(run.reference);
    Datatinhnganh.setRecordsetType(forms::DataView::Type::Snapshot);
    Datatinhnganh.setRecordSource(QStringLiteral("SELECT DISTINCT tendonvicap2, madonvicap2 FROM ") +
                                  run.reference.qualify(QStringLiteral("donvidutoancap2")) +
                                  QStringLiteral(" ORDER BY madonvicap2"));
    Datatinhnganh.refresh();
    // The filter's two views read the finance file, where the header's Datatinhnganh and
    // Dataquanhuyen read the reference file. The filter thus offers names from the file that holds
    // the reports.
    Dataquanhuyendanhap.setDatabase(run.finance);
    Datatinhnganhdanhap.setDatabase(run.finance);
    // Supplies zero totals under the same sumX names as mDsCotTong, so both kinds of result can be
    // read alike. The constants are selected from chitieuNSCDtemp, which gives one row of zeros
    // per line of that table and no row when it is empty. Skipped when the work database is not
    // open.
    if (run.work.isOpen())
        mTongKhong = db::Recordset::snapshot(
            *run.work.session(),
            QStringLiteral("SELECT 0 AS sumsodutoan,0 AS sumsoquyettoan,0 AS sumsodutoancoso,0 AS sumsoquyettoancoso,"
                           "0 AS sumsodutoancqqh,0 AS sumsoquyettoancqqh,0 AS sumsodutoancqtn,0 AS sumsoquyettoancqtn, "
                           "0 AS sumsoduyetdutoan,0 AS sumsoduyetquyettoan, 0 AS sumsoluyke, 0 AS sumSouocTHnamtruoc FROM ") +
                run.work.qualify(QStringLiteral("chitieuNSCDtemp")));
    // 9. Periods.
    Combotenkybaocao->clear();
    // The period box is read only in every mode, so this list is where the user gets a period
    // from. The texts are written to the box as they stand and have to agree with the wording
    // stored in Kybaocao.
    Combotenkybaocao->addItems({QStringLiteral("Cả năm"), QStringLiteral("6 tháng đầu năm"),
                                QStringLiteral("6 tháng cuối năm"), QStringLiteral("Quý I"), QStringLiteral("Quý II"),
                                QStringLiteral("Quý III"), QStringLiteral("Quý IV")});
    // Stays off in view mode; DatCheDoNhap switches it on for entry.
    Combotenkybaocao->setEnabled(false);
    // 10. The kind table and the landscape split columns.
    mTenLoaiBaoCao.clear();
    mMaLoaiBaoCao.clear();
    // Builds two lists with the same index: the title and its first four characters as the code.
    // Four are needed, because codes such as "B15-" and "B15b" differ only in the fourth. Changing
    // the start of a title therefore changes its code.
    for (int i = 0; i < budget::kKindPositions; ++i) {
        mTenLoaiBaoCao << budget::kindTitle(i);
        mMaLoaiBaoCao << mTenLoaiBaoCao.last().left(4);
    }
    // This list and the next begin with an empty entry, so their real values count from position
    // 1. They differ in length, with last positions 6 and 7, so the bound of one must not be used
    // for the other.
    mMaMucNgang = {QString(), QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("11"),
                   QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("37")};
    mDuoiCotNgang = {QString(), QStringLiteral("011"), QStringLiteral("012"), QStringLiteral("021"),
                     QStringLiteral("022"), QStringLiteral("023"), QStringLiteral("01"), QStringLiteral("02")};
    // 11. The kind list and the filter's lists.
    NapDanhMucLoaiBaoCao();
    NapHopDieuKienLoc();
    NapTinhNganhLoc();
    // 13. The filter panel closed.
    HienKhungChonBaoCao(false);
    // 14. The hidden list of the units named in budget reports.
    TaoTruyVanDaDung(QStringLiteral("phongbanNSCD"));
    // 15. The input book's list.
    LocDanhSachBaoCao();
    // 16. The grassroots layout.
    applyGrassroots(grassrootsLayout());
    setShownBook(false);
}

// Drops what the window remembers of a run. The two report ids belong to one finance file and
// could name another report in the next. Set to 0, they make findReport leave the list where it
// is.
void frmNSCD::forgetRun()
{
    sOwnUnit = {};
    mIdBaoCaoSoNhap = 0;
    mIdBaoCaoSoTongHop = 0;
    mTrangThaiShift = 0;
}

void frmNSCD::DocThongTinDonVi()
{
    // The budget:: prefix is needed: inside this method the plain name would find the member
    // itself. The free function fills sOwnUnit, and the draft receives a copy, so a later change
    // of sOwnUnit reaches the draft only through another call.
    budget::DocThongTinDonVi(mRun->reference, mRun->unit.financeFile, sOwnUnit);
    mDraft.unit = sOwnUnit;
}

// --- the window's messages ---

QString frmNSCD::notify(const QString& text, NoticeKind kind)
{
    // The text is stored before the notice appears, so mLastMessage already holds it while the
    // notice waits for an answer. The answer goes back to the caller.
    mLastMessage = text;
    return showNotice(text, kind);
}

QString frmNSCD::KeptNotices::ask(const QString& text, NoticeKind kind)
{
    // Kept before the question is put, as in notify, so the last message is known while the box is
    // still open. dismiss leaves it untouched.
    mLast = text;
    return messageBox().ask(text, kind);
}

void frmNSCD::KeptNotices::dismiss()
{
    messageBox().dismiss();
}

void frmNSCD::KeptNotices::tellOnce(const QString& text)
{
    // Told now or already since the user's last action: either way the
    // last word the user had.
    mLast = text;
    messageBox().tellOnce(text);
}

// --- books and modes ---

// Label, colours and captions of the book on show.
void frmNSCD::setShownBook(bool summaryBook)
{
    lbltrangthai->setText(summaryBook ? QStringLiteral("Tổng hợp BC gửi cấp trên") : QStringLiteral("Nhập BC của cấp dưới"));
    setBack(lbltrangthai, summaryBook ? kSummaryBookColor : kEnteredBookColor);
    setBack(Lbltrangthai1, summaryBook ? kSummaryBookColor : kEnteredBookColor);
    // These two buttons serve a different command in each book, and the caption is what tells the
    // user which. This method changes only the look; mDraft.book has to be set by the caller.
    Cmdcapnhatdulieu->setText(summaryBook ? QStringLiteral("&T.hợp BC") : QStringLiteral("&Dữ liệu KT"));
    CmdlapBCchuaQT->setText(summaryBook ? QStringLiteral("CT kết chuyển") : QStringLiteral("BC ĐV chưa QT"));
}

// Derives the buttons from mode, book, right and layout together, so it has to run again after any
// of them changes. Example: viewing the summary book with the right to enter and without the
// grassroots layout, cmdchon and import are off while export is on. In the grassroots layout
// import would be on as well.
void frmNSCD::applyGrassroots(bool grassroots)
{
    const bool viewing = windowMode() == WindowMode::View;
    const bool entered = mDraft.enteredBook();
    cmdchon->setEnabled(viewing && entered && !grassroots);
    Checkloc->setVisible(!grassroots);
    // Import takes reports into the input book only; without the right to
    // enter reports neither exchange button works, in any book or mode.
    Cmdnhapfile->setEnabled(mCoQuyenSua && viewing && (entered || grassroots));
    Cmdxuatfile->setEnabled(mCoQuyenSua && viewing);
}

// Returns 0 when the list is closed or has no current record. Positions count from 0, so a
// negative one means none. findReport takes 0 as nothing to look for, which lets the two be used
// as a pair around a change of list.
qint64 frmNSCD::currentId() const
{
    if (!Data1.isOpen() || Data1.absolutePosition() < 0)
        return 0;
    return Data1.value(QStringLiteral("id")).toLongLong();
}

void frmNSCD::findReport(qint64 id)
{
    if (Data1.recordCount() == 0 || id <= 0)
        return;
    // A report that is no longer in the list, for example because it was deleted, leaves the last
    // record current. An empty list or an id of 0 or less returns earlier and moves nothing.
    if (!Data1.findFirst(QStringLiteral("id"), id))
        Data1.moveLast();
}

// Swaps the rows under both list grids and keeps no position. A caller who wants the former report
// back must take currentId before the call and use findReport after it.
void frmNSCD::reopenList(const budget::Statement& l)
{
    Data1.setDatabase(mRun->finance);
    Data1.setRecordSource(l.sql, l.params);
    Data1.refresh();
}

void frmNSCD::Cmdchuyenchedo_Click()
{
    if (mDraft.enteredBook()) {
        if (Framedieukiendonvidutoan->isVisible()) {
            mKhungLocMo = true;
            HienKhungChonBaoCao(false);
        } else {
            mKhungLocMo = false;
        }
        // The id has to be read before reopenList, which replaces the rows it comes from. Each
        // book has its own remembered id, so going back and forth returns to the report last seen
        // in each. On the first visit to a book the id is 0 and findReport moves nothing.
        mIdBaoCaoSoNhap = currentId();
        mDraft.book = budget::Book::Summary;
        setShownBook(true);
        mLuoiDanhSach = DBGrid2;
        DBGrid1->hide();
        DBGrid2->show();
        // The unit name box is not bound to Data1, so text left from the other book would stay in
        // it.
        Mtxttendonvi->clear();
        reopenList(budget::summaryListQuery(mRun->finance));
        findReport(mIdBaoCaoSoTongHop);
    } else {
        mIdBaoCaoSoTongHop = currentId();
        mDraft.book = budget::Book::Entered;
        setShownBook(false);
        mLuoiDanhSach = DBGrid1;
        DBGrid2->hide();
        DBGrid1->show();
        reopenList(mEnteredList);
        findReport(mIdBaoCaoSoNhap);
        // The panel returns only if it was open on leaving the entered book, and only after the
        // book, the grid and the list are back in place.
        if (mKhungLocMo)
            HienKhungChonBaoCao(true);
    }
    // The kind list and the buttons depend on the book, so both are refreshed after either branch
    // has switched it.
    NapDanhMucLoaiBaoCao();
    applyGrassroots(grassrootsLayout());
    Txtloaibaocao->setFocus(Qt::OtherFocusReason);
}

void frmNSCD::DatCheDoNhap(WindowMode mode)
{
    const bool viewing = mode == WindowMode::View;
    if (viewing || isEntering(mode))
        mDraft.mode = mode;
    NapDanhMucLoaiBaoCao();
    // During entry the list and the record box are locked, so the current record cannot move away
    // under the report being entered.
    Data1.setEnabled(viewing);
    mrecnum->setEnabled(viewing);
    Checkloc->setEnabled(viewing);
    if (mLuoiDanhSach)
        mLuoiDanhSach->setEnabled(viewing);
    // The unit name box stays open: in view mode it searches the register.
    for (QLineEdit* b : {Txtkhoidonvi, TxttencaptrenTT, TxtTendonvicap2, TxtTendonvicap3, Txtnhanxet, Txtthuyetminh})
        b->setReadOnly(viewing);
    Mtxttendonvi->setReadOnly(false);
    // The kind, period, unit kind and unit code change through their lists
    // and the unit choice only: typed over, they would name a kind or period
    // whose lines were never loaded.
    for (QLineEdit* b : {Txtloaibaocao, Txtkybaocao, Txtloaidonvi, MtxtMadonvi, TxtloaiTS})
        b->setReadOnly(true);
    // In view mode no grid takes a change, also one shown earlier in new
    // mode and brought back by a kind of the register.
    if (viewing)
        for (forms::DataGrid* lg : mGrids) {
            lg->setAllowUpdate(false);
            lg->setAllowDelete(false);
        }
    if (mLuoiHienHanh) {
        // Follows the loop that closed all grids, so that in entry only the current grid is
        // opened. Rows can be deleted in landscape books only; the lines of a portrait report can
        // be changed but not removed.
        mLuoiHienHanh->setAllowUpdate(!viewing);
        mLuoiHienHanh->setAllowDelete(!viewing && mDraft.landscape());
    }
    const bool entered = mDraft.enteredBook();
    if (!viewing) {
        for (QPushButton* b : {Cmdchuyenchedo, Cmdxuatfile, Cmdnhapfile, cmdchon, CmdlapBCchuaQT})
            b->setEnabled(false);
        Combotenkybaocao->setEnabled(true);
        // The state of the panel is read before the panel is closed, and the view branch below
        // reopens it from this flag.
        mKhungLocMo = Framedieukiendonvidutoan->isVisible();
        HienKhungChonBaoCao(false);
    } else {
        Cmdchuyenchedo->setEnabled(true);
        CmdlapBCchuaQT->setEnabled(true);
        Combotenkybaocao->setEnabled(false);
        if (mKhungLocMo)
            HienKhungChonBaoCao(true);
        cmdAdd->setText(QStringLiteral("&Nhập mới"));
        cmdsua->setText(QStringLiteral("&Sửa"));
        cmdUpdate->setEnabled(false);
        Cmdcapnhatdulieu->setEnabled(false);
        cmdAdd->setEnabled(mCoQuyenSua);
        // Editing needs a report to edit, so an empty list keeps the button off even for a user
        // with the right.
        cmdsua->setEnabled(mCoQuyenSua && Data1.recordCount() > 0);
        cmdclose->setEnabled(true);
        Cmdin->setEnabled(true);
        Combotenloaibaocao->setEnabled(true);
        setShownBook(!entered);
        // Comes near the end because moving the focus can run Mtxttendonvi_GotFocus through
        // eventFilter, which should find the mode already changed.
        Mtxttendonvi->setFocus(Qt::OtherFocusReason);
    }
    // Has to come last. The entry branch switched off cmdchon and the two file buttons, and the
    // view branch does not switch them on again; this call decides on them from the new mode.
    applyGrassroots(grassrootsLayout());
}

// Closing the sub-window makes Qt close this window inside it first. When queryUnload refuses,
// both stay open. Closing only the form would leave the frame to be dealt with separately.
void frmNSCD::cmdclose_Click()
{
    // The sub-window of the main window closes with the window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool frmNSCD::queryUnload()
{
    // Returning false keeps the window open. A report under entry has to be finished or given up
    // first, so that closing cannot drop it halfway.
    if (windowMode() != WindowMode::View) {
        notify(QStringLiteral("Phải hoàn thành việc nạp, sửa báo cáo trước khi đóng các cửa sổ chương trình!"),
                 NoticeKind::Ok);
        return false;
    }
    return true;
}

void frmNSCD::formUnload()
{
    SharedState& g = G();
    g.gDangNhapBaoCao = false;
    g.gChoPhepMenu = true;
    // Qt keeps override cursors on a stack and each restore removes one. The loop empties it, so
    // no wait cursor set during the window's work remains in the program.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    shell::setStatusText(shell::statusLineFor(g.gDuongDanTCCD));
}

// --- record number box and keys ---

void frmNSCD::mrecnum_KeyUp()
{
    static const QRegularExpression lead(QStringLiteral("^\\s*([-+]?\\d+(?:[.,]\\d+)?)"));
    const QRegularExpressionMatch m = lead.match(mrecnum->text());
    double v = 0;
    if (m.hasMatch()) {
        QString t = m.captured(1);
        t.replace(u',', u'.');
        v = t.toDouble();
    }
    const long long n = std::llrint(v); // halves to even under the default rounding mode
    const int count = Data1.recordCount();
    // The user counts from 1 and Data1 from 0, so 12 goes to position 11. Numbers out of range and
    // the number of the current record are ignored.
    if (n > 0 && n <= count && n != Data1.absolutePosition() + 1)
        Data1.setAbsolutePosition(int(n - 1));
    // Written back in every case, so a wrong entry is replaced by the true position.
    mrecnum->setText(Data1.positionText());
    Mtxttendonvi->setFocus(Qt::OtherFocusReason);
}

bool frmNSCD::Form_KeyPress(QKeyEvent* e)
{
    return forms::swallowsEntryCharacter(e, mTrangThaiShift);
}

// Returning true swallows the key press. The block on the total row is asked first, whatever has
// the focus. Ctrl+Enter is kept from line edits here, and the command itself is left to formKeyUp.
bool frmNSCD::formKeyDown(QKeyEvent* e)
{
    if (blockTotalRow(e))
        return true;
    // Only text editors would take the character; the grids and the buttons
    // keep their Enter and Esc, and the window acts on release.
    QWidget* f = QApplication::focusWidget();
    if (qobject_cast<QPlainTextEdit*>(f) && Form_KeyPress(e))
        return true;
    if (qobject_cast<QLineEdit*>(f) && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & Qt::ControlModifier))
        return true;
    // F4 empties a filter combo on release; the combo would open its list.
    if (e->key() == Qt::Key_F4)
        for (QComboBox* c : {Comboloaibaocaodanhap, Combokybaocaodanhap, Comboloaidonvidanhap, Combokhoidonvidanhap})
            if (f == c || (f && c->isAncestorOf(f)))
                return true;
    return false;
}

bool frmNSCD::formKeyUp(QKeyEvent* e)
{
    return Form_KeyUp(e);
}

bool frmNSCD::eventFilter(QObject* o, QEvent* e)
{
    // Watches the focus of the unit, record and filter boxes and passes each event on to the base
    // class. Popup reasons are left out, since opening a menu over the unit box is not leaving it.
    if (o == Mtxttendonvi && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        e->type() == QEvent::FocusIn ? Mtxttendonvi_GotFocus() : Mtxttendonvi_LostFocus();
        return forms::FormWindow::eventFilter(o, e);
    }
    if (e->type() == QEvent::FocusIn) {
        // The selection is queued because a mouse click delivers its press after the focus event
        // and would clear a selection made right here. Queued, it runs after the click has placed
        // the cursor.
        if (o == mrecnum)
            QMetaObject::invokeMethod(mrecnum, &QLineEdit::selectAll, Qt::QueuedConnection);
        else if (o == Mtendonvidanhap)
            mTextOnEntry = Mtendonvidanhap->objectName() + Mtendonvidanhap->text();
    } else if (e->type() == QEvent::FocusOut) {
        if (o == Mtendonvidanhap) {
            // Compares the box with what it held on entry and does nothing when the user only
            // passed through. This box is judged by its text, not by the changed mark used for the
            // province and district boxes.
            if (Mtendonvidanhap->objectName() + Mtendonvidanhap->text() != mTextOnEntry) {
                // A unit's abbreviation or code becomes its full name.
                const SharedState& g = G();
                QString t = Mtendonvidanhap->text();
                int caret = Mtendonvidanhap->cursorPosition();
                // ThayChuTat takes the text and the caret by variable and may replace the text, so
                // t is compared with the box afterwards and written back only when it differs.
                G().gDaThayDoi = ThayChuTat(t, caret, keys::Forced, g.gRsPhongBan, QStringLiteral("tenphongban"),
                           QStringLiteral("Maphongban"));
                if (t != Mtendonvidanhap->text())
                    Mtendonvidanhap->setText(t);
                // Taken anew after the replacement, so that leaving again without a change does
                // not filter once more.
                mTextOnEntry = Mtendonvidanhap->objectName() + Mtendonvidanhap->text();
                Checktendonvi->isChecked() ? LocDanhSachBaoCao() : (Checktendonvi->setChecked(true), CapNhatHopLoc());
            }
        } else if (o == Mtentinhnganhdanhap || o == Mtenquanhuyendanhap) {
            auto* b = static_cast<QLineEdit*>(o);
            if (boxChanged(b)) {
                // The mark is cleared before filtering, so one edit filters the list once. The
                // tick then follows the same pattern as the picks: filter at once if set,
                // otherwise set it and call CapNhatHopLoc.
                setChanged(b, false);
                QCheckBox* c = b == Mtentinhnganhdanhap ? Checkcap2 : Checkcap3;
                c->isChecked() ? LocDanhSachBaoCao() : (c->setChecked(true), CapNhatHopLoc());
            }
        } else {
            // Each filter combo is paired with its tick box, the same pairs as in
            // connectListAndFilter; a new filter combo has to be added in both places.
            for (auto [c, k] : {std::pair{Combokhoidonvidanhap, Checkkhoidonvi}, std::pair{Comboloaidonvidanhap, Checkloaidonvi},
                                std::pair{Comboloaibaocaodanhap, Checkloaibaocao}, std::pair{Combokybaocaodanhap, CheckKybaocao}})
                if (o == c || o == c->lineEdit()) {
                    auto* fe = static_cast<QFocusEvent*>(e);
                    // Leaving for the combo's own list is not leaving the combo.
                    if (fe->reason() != Qt::PopupFocusReason)
                        ChonTieuChiLoc(c, k);
                }
        }
    }
    return forms::FormWindow::eventFilter(o, e);
}
