// The asset window: construction, loading in either mode, the mode settings,
// the asset list with its options, filters and filter lists, the position
// handling, the detail kinds, the openers and closing.
#include "assets/frmTSCD.h"

#include "assets/assetcolumns.h"
#include "assets/depreciation.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/growinglineedit.h"
#include "platform/report/reportrunner.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// A guarded pointer: it turns null by itself when the window is destroyed, which WA_DeleteOnClose
// does on closing, so instance() then reports that no window exists instead of returning a
// dangling pointer.
QPointer<frmTSCD> g_window;

// Hands back the pointer it was given, with its own type, so a control can be created, named and
// stored in its member in one expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

// Builds and connects the controls but reads no data. Form_Load must follow, as both openers do
// right after construction; until then the data views have no database and the draft has no window
// kind.
frmTSCD::frmTSCD(const RunContext& run, QWidget* parent) : forms::FormWindow(parent), run_(run)
{
    setObjectName(QStringLiteral("frmTSCD"));
    setWindowTitle(QStringLiteral("Tài sản cố định"));
    setAttribute(Qt::WA_DeleteOnClose);
    g_window = this;
    buildControls();
    // The address of the shared flag is passed, not its value; formUnload lowers the same flag
    // again.
    setBusyFlag(&G().gDangNhapTaiSan);
    resize(1200, 720);
}

frmTSCD::~frmTSCD() = default;

// Null before the first opening and after the window has been destroyed. The openers test this to
// decide between building a window and reusing the one that stands.
frmTSCD* frmTSCD::instance() { return g_window; }


// The order is also one of dependence: layOutParts places the widgets the earlier steps made, and
// connectControls comes last because it connects to them. The header panel is handed on as a local
// since it has no member of its own.
void frmTSCD::buildControls()
{
    // The parts are made in the order of the window's Tab walk.
    buildStatusLine();
    buildListPanel();
    QWidget* headerPanel = buildHeaderPanel();
    buildDetailPanel();
    buildDepreciationPanel();
    buildButtons();
    layOutParts(headerPanel);
    connectControls();
}

void frmTSCD::buildStatusLine()
{
    lbltrangthai = named(new QLabel(this), "lbltrangthai");
    QFont f = lbltrangthai->font();
    f.setBold(true);
    lbltrangthai->setFont(f);
    // A label normally lets its parent show through. Filling the background makes the Window
    // colour that showStatus puts in the palette visible.
    lbltrangthai->setAutoFillBackground(true);
    Lbltrangthai1 = named(new QLabel(this), "Lbltrangthai1");
    Lbltrangthai1->setAutoFillBackground(true);
    Lbltrangthai1->setFixedWidth(12);
}

void frmTSCD::buildListPanel()
{
    // List options and filters.
    Frameloaidanhsach = named(new QGroupBox(this), "Frameloaidanhsach");
    Optiondangsudung = named(new QRadioButton(QStringLiteral("TS đang sử dụng"), Frameloaidanhsach), "Optiondangsudung");
    Optiondathanhly = named(new QRadioButton(QStringLiteral("TS đã thanh lý"), Frameloaidanhsach), "Optiondathanhly");
    Optiondangsudung->setChecked(true);
    // Makes one filter row's check box and text box, and a list when `d` is given. With a list,
    // the text box becomes the combo's own editor, so both members refer to the same visible
    // field. The two money filters pass nullptr and stay plain boxes.
    const auto filter = [this](const char* check, const char* caption, const char* box, const char* combo,
                               QCheckBox*& c, QLineEdit*& t, forms::DataCombo** d) {
        c = named(new QCheckBox(QString::fromUtf8(caption), Frameloaidanhsach), check);
        t = named(new QLineEdit(Frameloaidanhsach), box);
        if (d) {
            *d = named(new forms::DataCombo(Frameloaidanhsach), combo);
            (*d)->setEditable(true);
            (*d)->setLineEdit(t);
            // The box takes the focus itself, by Tab or a click in it, so
            // that its own keys and its leaving apply; the list is the
            // combo's button, which takes the focus only when clicked.
            t->setFocusProxy(nullptr);
            (*d)->setFocusPolicy(Qt::ClickFocus);
        }
    };
    filter("Checkphongban", "Đơn vị", "Txtchonphongban", "DBCombophongban", Checkphongban, Txtchonphongban,
           &DBCombophongban);
    filter("Checkbophan", "Phòng", "Txtchonbophan", "DBCombobophan", Checkbophan, Txtchonbophan, &DBCombobophan);
    filter("Checkloaits", "SH, tên, loại TS", "Txtchonloaits", "DBComboloaits", Checkloaits, Txtchonloaits,
           &DBComboloaits);
    filter("Checknguyengia", "Nguyên giá", "Txtchonnguyengia", "", Checknguyengia, Txtchonnguyengia, nullptr);
    filter("CheckGiatriconlai", "G.trị còn lại", "Txtchongiatriconlai", "", CheckGiatriconlai, Txtchongiatriconlai,
           nullptr);
    // The residual value filter is hidden rather than left out: readListFilter, filterBox and
    // filterCheck run over every filter index and need both of its widgets to exist.
    CheckGiatriconlai->hide();
    Txtchongiatriconlai->hide();
    installNumberBox(Txtchonnguyengia);
    installNumberBox(Txtchongiatriconlai);
    // The three row sources stay empty here; NapDanhSachLocTaiSan gives them their queries and
    // refills the combos each time the list is loaded.
    DBCombophongban->setRowSource(&Datatenphongbandanhap);
    DBCombophongban->setListField(QStringLiteral("tenphongban"));
    DBCombobophan->setRowSource(&Databophandanhap);
    DBCombobophan->setListField(QStringLiteral("bophan"));
    DBComboloaits->setRowSource(&Dataloaitsdanhap);
    DBComboloaits->setListField(QStringLiteral("taisandanhap"));
    // The list shows the code and name together (taisandanhap), but a pick yields the bound
    // column. comboPick therefore writes the kind's name alone into the filter box.
    DBComboloaits->setBoundColumn(QStringLiteral("tenloaits"));
    Checkloc = named(new QCheckBox(QStringLiteral("Chọn"), Frameloaidanhsach), "Checkloc");
    Checkloc->setEnabled(false);
    Cmdtracuu = named(new QPushButton(QStringLiteral("Tra cứu TS"), this), "Cmdtracuu");
    {
        auto* g = new QGridLayout(Frameloaidanhsach);
        g->addWidget(Optiondangsudung, 0, 0);
        g->addWidget(Optiondathanhly, 0, 1);
        g->addWidget(Checkloc, 0, 2);
        int r = 1;
        // For the first three rows the combo goes into the layout, because it contains the text
        // box as its editor; the money rows have no combo and place the box itself. Rows start at
        // 1, below the option buttons.
        for (auto [c, w] : {std::pair<QCheckBox*, QWidget*>{Checkphongban, DBCombophongban},
                            {Checkbophan, DBCombobophan},
                            {Checkloaits, DBComboloaits},
                            {Checknguyengia, Txtchonnguyengia},
                            {CheckGiatriconlai, Txtchongiatriconlai}}) {
            g->addWidget(c, r, 0);
            g->addWidget(w, r, 1, 1, 2);
            ++r;
        }
    }

    // Tab goes down the filters: each check box, then its box.
    for (auto [a, b] : {std::pair<QWidget*, QWidget*>{Checkphongban, Txtchonphongban}, {Txtchonphongban, Checkbophan},
                        {Checkbophan, Txtchonbophan}, {Txtchonbophan, Checkloaits}, {Checkloaits, Txtchonloaits},
                        {Txtchonloaits, Checknguyengia}, {Checknguyengia, Txtchonnguyengia}})
        QWidget::setTabOrder(a, b);

    DBGrid1 = named(new forms::DataGrid(this), "DBGrid1");
    // The grid and the header boxes bound in buildHeaderPanel share Data1, so choosing a row here
    // also changes the record shown in the header.
    DBGrid1->setDataSource(&Data1);
    DBGrid1->setAllowUpdate(false);
    DBGrid1->addColumn(QStringLiteral("TenTS"), QStringLiteral("Tên Tài sản"), 220);
    DBGrid1->addColumn(QStringLiteral("SohieuTS"), QStringLiteral("Số hiệu Tài sản"), 110);
    mrecnum = named(new QLineEdit(this), "mrecnum");
    mrecnum->setAlignment(Qt::AlignCenter);
}

// Makes the header boxes and binds each to a field of Data1. The panel is returned without being
// placed; layOutParts puts it above the detail grids.
QWidget* frmTSCD::buildHeaderPanel()
{
    // Header boxes, in a panel of their own: a long-text box grows over the
    // boxes below it while it is typed in, without moving them.
    auto* headerPanel = new QWidget(this);
    auto* header = new QGridLayout(headerPanel);
    header->setContentsMargins(0, 0, 0, 0);
    int hr = 0, hc = 0;
    // Places label and box pairs three to a row, in the order of the calls. hc counts pairs, so
    // pair hc takes grid columns 2*hc and 2*hc+1: the third box lands in columns 4 and 5 of row 0,
    // and the fourth starts row 1 at column 0.
    const auto box = [&](const char* name, const char* label, int maxLen, int lines = 1) {
        QLineEdit* b = lines > 1 ? forms::namedGrowingLineEdit(headerPanel, name, maxLen, lines)
                                 : named(new QLineEdit(headerPanel), name);
        b->setMaxLength(maxLen);
        auto* l = new QLabel(QString::fromUtf8(label), headerPanel);
        // The buddy link has a second use: in depreciation mode Form_Load finds the header boxes
        // through it and hides label and box together. A header label without a buddy would stay
        // visible there.
        l->setBuddy(b);
        header->addWidget(l, hr, hc * 2);
        header->addWidget(b, hr, hc * 2 + 1);
        if (++hc == 3) {
            hc = 0;
            ++hr;
        }
        // The window itself watches the events of every header box made here.
        b->installEventFilter(this);
        return b;
    };
    Txttenphongban = box("Txttenphongban", "Đơn vị", 100);
    Txtbophan = box("Txtbophan", "Phòng", 100);
    TxtloaiTS = box("TxtloaiTS", "Loại TS", 100);
    Txtmaloaits = box("Txtmaloaits", "Mã loại", 20);
    Txttents = box("Txttents", "Tên TS", 150);
    Txtsohieuts = box("Txtsohieuts", "Số hiệu TS", 50);
    Txtstrsoluong = box("Txtstrsoluong", "Số lượng", 50);
    Txtdonvitinh = box("Txtdonvitinh", "ĐV tính", 20);
    TxtStrtylehaomon = box("TxtStrtylehaomon", "Mức HM", 50);
    TxtIDchitietctgiam = box("TxtIDchitietctgiam", "Năm nhập tài sản", 50);
    Txtstrnguyengia = box("Txtstrnguyengia", "Nguyên giá", 50);
    TxtStrsotienhaomondauso = box("TxtStrsotienhaomondauso", "Hao mòn đầu sổ", 50);
    Txtstrsotienhaomonluyke = box("Txtstrsotienhaomonluyke", "Hao mòn luỹ kế", 50);
    Txtstrgiatriconlai = box("Txtstrgiatriconlai", "Giá trị còn lại", 50);
    TxtStrsoluonggiam = box("TxtStrsoluonggiam", "SL giảm", 50);
    TxtStrGiatrigiam = box("TxtStrGiatrigiam", "Giá trị giảm", 50);
    Txtquycach = box("Txtquycach", "Quy cách", 255, 3);
    Txtphukien = box("Txtphukien", "Phụ kiện", 255, 5);
    Txtbaohanh = box("Txtbaohanh", "Bảo hành", 255, 4);
    Txtxuatxu = box("Txtxuatxu", "Nơi SX, năm SX", 100, 4);
    Txtnamsudung = box("Txtnamsudung", "Năm sử dụng", 10);
    // Not part of the visible header, but bound like the others, so the SoTS value of the current
    // record follows each move of Data1.
    Txtsots = named(new QLineEdit(this), "Txtsots");
    Txtsots->hide();
    for (QLineEdit* b : {TxtStrsotienhaomondauso, Txtstrnguyengia, Txtstrgiatriconlai, TxtStrtylehaomon})
        b->setAlignment(Qt::AlignRight);
    const QList<std::pair<QLineEdit*, const char*>> binds{
        {Txttenphongban, "Tenphongban"},
        {Txtbophan, "Bophan"},
        {TxtloaiTS, "TenloaiTS"},
        {Txtmaloaits, "MaloaiTS"},
        {Txttents, "TenTS"},
        {Txtsohieuts, "SohieuTS"},
        {Txtstrsoluong, "Strsoluong"},
        {Txtdonvitinh, "Donvitinh"},
        {TxtStrtylehaomon, "Strtylehaomon"},
        {TxtIDchitietctgiam, "IDchitietctgiam"},
        {Txtstrnguyengia, "StrNguyengia"},
        {TxtStrsotienhaomondauso, "Strsotienhaomondauso"},
        {Txtstrsotienhaomonluyke, "Strsotienhaomonluyke"},
        {Txtstrgiatriconlai, "StrGiatriconlai"},
        {TxtStrsoluonggiam, "Strsoluonggiam"},
        {TxtStrGiatrigiam, "StrGiatrigiam"},
        {Txtquycach, "Quycach"},
        {Txtphukien, "Phukien"},
        {Txtbaohanh, "Baohanh"},
        {Txtxuatxu, "Xuatxu"},
        {Txtnamsudung, "Namsudung"},
        {Txtsots, "SoTS"},
    };
    // The field names are plain ASCII, so the Latin-1 conversion loses nothing. A box added to the
    // header shows no data until it has an entry in this list.
    for (const auto& [b, fld] : binds)
        Data1.bind(b, QLatin1String(fld));
    return headerPanel;
}

void frmTSCD::buildDetailPanel()
{
    // Detail kinds and grids.
    Frameloaichitiet = named(new QGroupBox(this), "Frameloaichitiet");
    OptionchitietNGHM =
        named(new QRadioButton(QStringLiteral("Chi tiết nguyên giá, hao mòn"), Frameloaichitiet), "OptionchitietNGHM");
    Optionsuachua = named(new QRadioButton(QStringLiteral("Sửa chữa, bảo hành"), Frameloaichitiet), "Optionsuachua");
    Optionchuyengiao = named(new QRadioButton(QStringLiteral("Chuyển giao TS"), Frameloaichitiet), "Optionchuyengiao");
    // setChecked does not emit clicked, so this default runs no handler. The matching draft state
    // and the grid's visibility are set when Form_Load calls chooseDetail.
    OptionchitietNGHM->setChecked(true);
    {
        auto* h = new QHBoxLayout(Frameloaichitiet);
        h->addWidget(OptionchitietNGHM);
        h->addWidget(Optionsuachua);
        h->addWidget(Optionchuyengiao);
    }
    makeDetailGrids();
}

// The panel for the yearly table. It uses the same Data1 as the asset list: in depreciation mode
// NapDanhSachTaiSan points Data1 at the saved table instead of the assets, so one window never
// shows both.
void frmTSCD::buildDepreciationPanel()
{
    Framehaomon = named(new QGroupBox(this), "Framehaomon");
    Labelchonnamhaomon = named(new QLabel(QStringLiteral("Chọn năm tính hao mòn"), Framehaomon), "Labelchonnamhaomon");
    Combonamhaomon = named(new QComboBox(Framehaomon), "Combonamhaomon");
    Combonamhaomon->setEditable(true);
    // A year typed into the box is not added to its list, which keeps only what was filled in by
    // code.
    Combonamhaomon->setInsertPolicy(QComboBox::NoInsert);
    // Both objects are watched because an editable combo box receives typed keys through its inner
    // line edit, not through itself.
    Combonamhaomon->installEventFilter(this);
    Combonamhaomon->lineEdit()->installEventFilter(this);
    Label1 = named(new QLabel(QStringLiteral("Tổng giá trị hao mòn :"), Framehaomon), "Label1");
    Txttonggiatrihaomon = named(new QLineEdit(Framehaomon), "Txttonggiatrihaomon");
    Txttonggiatrihaomon->setReadOnly(true);
    Txttonggiatrihaomon->setAlignment(Qt::AlignRight);
    cmdtinhlaihaomon = named(new QPushButton(QStringLiteral("Tính lại hao mòn"), Framehaomon), "cmdtinhlaihaomon");
    cmdtinhlaihaomon->setAutoDefault(false);
    cmdtinhlaihaomon->hide();
    DBGridhaomon = named(new forms::DataGrid(Framehaomon), "DBGridhaomon");
    DBGridhaomon->setDataSource(&Data1);
    using namespace assets::wear;
    // The enumerator in each pair is for the reader; the loop below ignores it and adds the
    // columns in array order. The order here must therefore match the values of Col, since later
    // calls use Col as the column index. Swapping two entries would hide or lock the wrong column.
    const std::pair<Col, std::tuple<const char*, const char*, int>> columns[] = {
        {Name, {"Tents", "Tên, đặc điểm TS", 260}},
        {Number, {"sohieuts", "Số hiệu TS", 110}},
        {Cost, {"strnguyengia", "Nguyên giá", 120}},
        {Residual, {"Strgiatriconlai", "Giá trị còn lại", 120}},
        {Rate, {"strtylehaomon", "Tỷ lệ hao mòn", 100}},
        {Amount, {"strsohaomonnam", "Số hao mòn", 120}},
        {Note, {"Ghichu", "Ghi chú", 200}},
        {CostValue, {"nguyengia", "", 0}},
        {ResidualValue, {"giatriconlai", "", 0}}};
    for (const auto& [c, layout] : columns) {
        const auto& [field, caption, width] = layout;
        DBGridhaomon->addColumn(QLatin1String(field), QString::fromUtf8(caption), width);
    }
    // nguyengia and giatriconlai stay in the grid so that code can reach them by column index,
    // next to the text fields strnguyengia and Strgiatriconlai that the user sees.
    DBGridhaomon->setColumnVisible(CostValue, false);
    DBGridhaomon->setColumnVisible(ResidualValue, false);
    // The asset's own figures are not typed over.
    for (Col c : {Name, Number, Cost, Residual})
        DBGridhaomon->setColumnLocked(c, true);
    // The whole grid starts closed to typing. DatCheDoTaiSan opens it when the window leaves View,
    // and the column locks above still hold then.
    DBGridhaomon->setAllowUpdate(false);
    // Only the column number is passed on. The new value and the cancel flag are dropped here, so
    // depreciationGridBefore cannot refuse an entry through the signal.
    connect(DBGridhaomon, &forms::DataGrid::BeforeColUpdate, this,
            [this](int col, const QVariant&, bool*) { depreciationGridBefore(col); });
    connect(DBGridhaomon, &forms::DataGrid::AfterColUpdate, this, [this](int col) { depreciationGridAfter(col); });
    // Moving to another cell ends any decimal entry state kept in this shared flag; Form_Load
    // clears it too.
    connect(DBGridhaomon, &forms::DataGrid::RowColChange, this, [](int, int) { G().gDangGoThapPhan = false; });
    auto* v = new QVBoxLayout(Framehaomon);
    auto* h = new QHBoxLayout;
    h->addWidget(Labelchonnamhaomon);
    h->addWidget(Combonamhaomon);
    h->addStretch(1);
    h->addWidget(cmdtinhlaihaomon);
    h->addWidget(Label1);
    h->addWidget(Txttonggiatrihaomon);
    v->addLayout(h);
    v->addWidget(DBGridhaomon, 1);
}

void frmTSCD::buildButtons()
{
    const auto button = [this](const char* name, const char* caption) {
        auto* b = named(new QPushButton(QString::fromUtf8(caption), this), name);
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("cmdAdd", "&Nhập mới");
    cmdsua = button("cmdsua", "&Sửa");
    cmdUpdate = button("cmdUpdate", "&Ghi đĩa");
    cmdUpdate->setEnabled(false);
    cmdDelete = button("cmdDelete", "&Xoá");
    cmdclose = button("cmdclose", "&Kết thúc");
    Cmdin = button("Cmdin", "In &Thẻ TS");
    Cmdindanhmuc = button("Cmdindanhmuc", "In &Danh mục TS");
    Txtmargin = named(new QLineEdit(QStringLiteral("10"), this), "Txtmargin");
    // Two characters at most, so no margin above 99 can be typed; the box starts at 10 and its
    // label gives the unit as mm.
    Txtmargin->setMaxLength(2);
    Txtmargin->setFixedWidth(40);
}

// Puts the finished parts into layouts and sets the Tab walk of the header. It must run after all
// the build steps, since it dereferences the widgets they made.
void frmTSCD::layOutParts(QWidget* headerPanel)
{
    // Status line; the list the whole height on the left, as wide as its two
    // columns; on the right the header, the detail kind and its grid (or the
    // depreciation table); buttons.
    auto* top = new QHBoxLayout;
    top->addWidget(Lbltrangthai1);
    top->addWidget(lbltrangthai, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(Frameloaidanhsach);
    left->addWidget(Cmdtracuu);
    left->addWidget(DBGrid1, 1);
    left->addWidget(mrecnum);
    // The two column widths set in buildListPanel, 220 and 110, plus 50 for the rest of the grid,
    // 380 in all. Change it together with those widths.
    DBGrid1->setMinimumWidth(220 + 110 + 50);
    auto* right = new QVBoxLayout;
    right->addWidget(headerPanel);
    right->addWidget(Frameloaichitiet);
    // The three detail grids and the depreciation frame are stacked with equal stretch. Hidden
    // widgets take no room in a layout, so the one left visible by chooseDetail or Form_Load fills
    // the whole space.
    right->addWidget(DBGridchitietNGHM, 1);
    right->addWidget(DBGridsuachua, 1);
    right->addWidget(DBGridchuyengiao, 1);
    right->addWidget(Framehaomon, 1);
    auto* mid = new QHBoxLayout;
    mid->addLayout(left, 0);
    mid->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdsua, cmdUpdate, cmdDelete, Cmdin, Cmdindanhmuc})
        buttons->addWidget(b);
    buttons->addWidget(new QLabel(QStringLiteral("Đặt lề (mm)"), this));
    buttons->addWidget(Txtmargin);
    buttons->addStretch(1);
    buttons->addWidget(cmdclose);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(mid, 1);
    v->addLayout(buttons);

    // Each call puts the second widget right after the first, so the pairs must run in order, each
    // starting where the last ended. The boxes that DatCheDoTaiSan keeps read-only in both modes
    // are left out of the chain.
    QWidget::setTabOrder(Txttenphongban, Txtbophan);
    for (auto [a, b] : {std::pair<QWidget*, QWidget*>{Txtbophan, TxtloaiTS}, {TxtloaiTS, Txttents},
                        {Txttents, Txtsohieuts}, {Txtsohieuts, Txtstrsoluong}, {Txtstrsoluong, Txtdonvitinh},
                        {Txtdonvitinh, TxtStrtylehaomon}, {TxtStrtylehaomon, TxtIDchitietctgiam},
                        {TxtIDchitietctgiam, Txtstrnguyengia}, {Txtstrnguyengia, TxtStrsotienhaomondauso},
                        {TxtStrsotienhaomondauso, Txtstrgiatriconlai}, {Txtstrgiatriconlai, Txtquycach},
                        {Txtquycach, Txtphukien}, {Txtphukien, Txtbaohanh}, {Txtbaohanh, Txtxuatxu},
                        {Txtxuatxu, Txtnamsudung}, {Txtnamsudung, DBGridchitietNGHM}})
        QWidget::setTabOrder(a, b);
}

// Connects the filters so that each user change reloads the list once. It listens to clicked, not
// toggled: setChecked from code stays silent, while click() from code acts like the user. The
// handlers here and assetFilterChanged depend on that difference.
void frmTSCD::connectListFilters()
{
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(Optiondangsudung), static_cast<QAbstractButton*>(Optiondathanhly),
                               static_cast<QAbstractButton*>(Checkphongban), static_cast<QAbstractButton*>(Checkbophan),
                               static_cast<QAbstractButton*>(Checkloaits), static_cast<QAbstractButton*>(Checknguyengia),
                               static_cast<QAbstractButton*>(CheckGiatriconlai)})
        connect(b, &QAbstractButton::clicked, this, [this] { NapDanhSachTaiSan(); });
    connect(Checkloc, &QCheckBox::clicked, this, [this] { Checkloc_Click(); });
    for (int i = 0; i < assets::kFilterBoxes; ++i) {
        // lastFilters holds the text last applied for each box. Starting it empty matches the
        // empty boxes, so leaving an untouched box counts as no change.
        draft_.lastFilters[i].clear();
        filterBox(assets::FilterBox(i))->installEventFilter(this);
    }
    const auto comboPick = [this](forms::DataCombo* c, assets::FilterBox f) {
        connect(c, &forms::DataCombo::listClicked, this, [this, c, f] {
            QLineEdit* t = filterBox(f);
            t->setText(c->boundText());
            // Recorded at once so that assetFilterChanged, when it later compares the box, finds
            // the picked text already applied and does not load the list again.
            draft_.lastFilters[int(f)] = t->text();
            // A section belongs to the choice of department, so the old one is dropped when
            // another department is picked. Its remembered text is cleared with it, or the emptied
            // box would look like a change made by the user.
            if (f == assets::FilterBox::Department) {
                Txtchonbophan->clear();
                draft_.lastFilters[int(assets::FilterBox::Section)].clear();
            }
            // With the check box already ticked the list is loaded directly. Otherwise click()
            // ticks it and its clicked handler does the loading; doing both would load twice.
            QCheckBox* chk = filterCheck(f);
            if (chk->isChecked())
                NapDanhSachTaiSan();
            else
                chk->click();
        });
    };
    comboPick(DBCombophongban, assets::FilterBox::Department);
    comboPick(DBCombobophan, assets::FilterBox::Section);
    comboPick(DBComboloaits, assets::FilterBox::Kind);
}

// Connects everything outside the filter panel. It runs once, from the constructor, so no
// connection is doubled when openWindow shows an existing window again.
void frmTSCD::connectControls()
{
    connect(&Data1, &forms::DataView::Reposition, this, [this] { Data1_Reposition(); });
    connectListFilters();
    connect(OptionchitietNGHM, &QRadioButton::clicked, this, [this] { chooseDetail(assets::DetailKind::Ledger); });
    connect(Optionsuachua, &QRadioButton::clicked, this, [this] { chooseDetail(assets::DetailKind::Repairs); });
    connect(Optionchuyengiao, &QRadioButton::clicked, this, [this] { chooseDetail(assets::DetailKind::Transfers); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdsua, &QPushButton::clicked, this, [this] { cmdsua_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdtinhlaihaomon, &QPushButton::clicked, this, [this] { cmdtinhlaihaomon_Click(); });
    // activated comes from the user's choice, not from filling the list by code. Choosing the year
    // that is already loaded does nothing.
    connect(Combonamhaomon, &QComboBox::activated, this, [this] {
        if (Combonamhaomon->currentText() != draft_.loadedYear)
            NapDanhSachTaiSan();
    });
    connect(Cmdtracuu, &QPushButton::clicked, this, [this] { cmdtracuu_Click(); });
    connect(Cmdindanhmuc, &QPushButton::clicked, this, [this] { Cmdindanhmuc_Click(); });
    connect(Cmdin, &QPushButton::clicked, this, [this] { Cmdin_Click(); });
    // Inside the main window the form sits in an MDI subwindow, and that frame is what has to be
    // closed; as a window of its own it closes itself.
    connect(cmdclose, &QPushButton::clicked, this, [this] {
        if (QWidget* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    setCancelButton(cmdclose);
    // Reads the number before a slash, so "3/25" goes to the third record, position 2 counted from
    // 0. Zero, text, a number past the last record or the current record moves nothing. The box is
    // then rewritten from the real position, which also wipes a rejected entry.
    connect(mrecnum, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int n = mrecnum->text().section(u'/', 0, 0).trimmed().toInt(&ok);
        if (ok && n > 0 && n <= Data1.recordCount() && n != Data1.absolutePosition() + 1)
            Data1.setAbsolutePosition(n - 1);
        mrecnum->setText(Data1.positionText());
        Txttents->setFocus();
    });
}

// First load, in one of two forms: the yearly depreciation table or the asset list with its
// details. The shared gCheDoTaiSan is read here and fixes the window kind, so it must be set
// before the call.
void frmTSCD::Form_Load()
{
    SharedState& g = G();
    draft_.kind = assets::windowKindOf(g.gCheDoTaiSan);
    // The right to edit is the text "ts" in the user's rights, in either letter case. Without it
    // the add, edit and delete buttons stay off, and DatCheDoTaiSan applies the same flag on each
    // return to View.
    draft_.mayEdit = run_->rights.contains(QLatin1String("ts"), Qt::CaseInsensitive);
    draft_.chosen = false;
    cmdAdd->setEnabled(draft_.mayEdit);
    cmdDelete->setEnabled(draft_.mayEdit);
    cmdsua->setEnabled(draft_.mayEdit);
    shell::setStatusText(QStringLiteral("Đang dùng file dữ liệu : ") + run_->unit.financeFile);
    draft_.mode = WindowMode::View;
    // Below stage 2, Data1_Reposition updates the position text and the edit button but loads no
    // detail rows, so the record moves during the first load cost no detail queries.
    loadStage_ = 0;
    g.gDangGoThapPhan = false;
    Data1.setDatabase(run_->assets);
    for (forms::DataView* d : {&DatachitietNGHM, &Datasuachua, &DataChuyengiao})
        d->setDatabase(run_->assets);
    if (inDepreciationMode()) {
        Framehaomon->show();
        for (QWidget* w : std::initializer_list<QWidget*>{Frameloaidanhsach, Cmdtracuu, DBGrid1, mrecnum,
                                                          Frameloaichitiet, DBGridchitietNGHM, DBGridsuachua,
                                                          DBGridchuyengiao, Cmdin})
            w->hide();
        // Hides the asset header by way of its label and buddy pairs. The status line, the margin
        // label and the labels of the depreciation frame have no buddy and therefore stay.
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy()) {
                l->buddy()->hide();
                l->hide();
            }
        // The years come first because NapDanhSachTaiSan takes the year to load from the combo's
        // current text.
        NapNamHaoMon();
        NapDanhSachTaiSan();
        TinhTongHaoMon(QStringLiteral("haomontscd"));
        db::Session* s = run_->work.session();
        // The stored query names the reference schema in its text. It is rewritten only when that
        // name is not in it, for example when the query does not exist yet or points at another
        // schema.
        if (s && !s->storedQuery(run_->work.schemaName(), QStringLiteral("qrloaits"))
                      .contains(run_->reference.schemaName(), Qt::CaseInsensitive))
            s->setStoredQuery(run_->work.schemaName(), QStringLiteral("qrloaits"),
                              QStringLiteral("SELECT * FROM ") + run_->reference.qualify(QStringLiteral("loaits")));
        lbltrangthai->setText(assets::statusText(draft_));
        cmdDelete->setEnabled(draft_.mayEdit);
        Cmdindanhmuc->setText(QStringLiteral("In &Bảng hao mòn"));
        DatCheDoTaiSan(WindowMode::View);
        return;
    }
    Framehaomon->hide();
    lbltrangthai->setText(assets::statusText(draft_));
    Cmdin->show();
    Cmdindanhmuc->setText(QStringLiteral("In &Danh mục TS"));
    NapDanhSachTaiSan();
    // NapDanhSachTaiSan compares its new statement with this text, ignoring letter case, and
    // reopens the list only when they differ. listParams keeps what the load above left in it.
    draft_.listQuery = QStringLiteral("select * from tscd where soluong>0 order by sohieuTS");
    chooseDetail(assets::DetailKind::Ledger);
    // From here on a change of record loads the asset's detail rows. It is set before the next
    // load so that the move to the last record, if the list is reopened, fills the grids.
    loadStage_ = 2;
    NapDanhSachTaiSan();
    NapDanhSachLocTaiSan();
    DatCheDoTaiSan(WindowMode::View);
}

// Opens or closes the controls for a mode. For View it also sets draft_.mode, the buttons and the
// status line; for any other mode it leaves those three alone and changes only what can be typed
// in.
void frmTSCD::DatCheDoTaiSan(WindowMode m)
{
    const bool v = m == WindowMode::View;
    // Cleared on every change of mode, so nothing carried over from one entry reaches the next.
    draft_.carried.clear();
    if (v) {
        cmdAdd->setText(QStringLiteral("&Nhập mới"));
        cmdsua->setText(QStringLiteral("&Sửa"));
        cmdUpdate->setEnabled(false);
        cmdAdd->setEnabled(draft_.mayEdit);
        // Editing needs both the right and a record to edit; with an empty list the button stays
        // off. Data1_Reposition keeps the same rule as the list changes.
        cmdsua->setEnabled(draft_.mayEdit && Data1.recordCount() > 0);
        cmdclose->setEnabled(true);
        Cmdin->setEnabled(true);
        Cmdtracuu->setEnabled(true);
        if (inDepreciationMode()) {
            cmdDelete->setEnabled(draft_.mayEdit);
            Cmdindanhmuc->setEnabled(true);
            cmdtinhlaihaomon->hide();
            Combonamhaomon->setEnabled(true);
        }
        draft_.mode = WindowMode::View;
        showStatus();
    }
    // The depreciation table has a single grid to open or close. The steps below work on asset
    // controls that Form_Load has hidden in this mode, including the final focus.
    if (inDepreciationMode()) {
        DBGridhaomon->setAllowUpdate(!v);
        return;
    }
    // While an asset is being typed, the data view, the position box, the list and the filters are
    // all closed, so the current record cannot be changed under the entry.
    Data1.setEnabled(v);
    mrecnum->setEnabled(v);
    for (QLineEdit* b : {Txtbaohanh, TxtloaiTS, Txtdonvitinh, Txtnamsudung, Txtphukien, Txtquycach, Txtsohieuts,
                         TxtStrsotienhaomondauso, Txtstrnguyengia, TxtIDchitietctgiam, Txtstrgiatriconlai,
                         TxtStrtylehaomon, Txtstrsoluong, Txttenphongban, Txtbophan, Txttents, Txtxuatxu})
        b->setReadOnly(v);
    // These four boxes are read-only in both modes, so they are never filled by typing.
    for (QLineEdit* b : {Txtmaloaits, Txtstrsotienhaomonluyke, TxtStrsoluonggiam, TxtStrGiatrigiam})
        b->setReadOnly(true);
    DBGrid1->setEnabled(v);
    Frameloaichitiet->setEnabled(v);
    Frameloaidanhsach->setEnabled(v);
    for (forms::DataGrid* g : {DBGridchitietNGHM, DBGridsuachua, DBGridchuyengiao}) {
        // Only the grid of the chosen detail kind opens. The frame with the detail kinds is
        // disabled at the same time, so the open grid stays the visible one until View returns.
        const bool on = !v && g == currentGrid();
        g->setAllowUpdate(on);
        g->setAllowAddNew(on);
    }
    Txttents->setFocus();
}

// Shows the draft's state as text and colour: yellow on red while typing, otherwise the window's
// normal button text colour on blue-green. The narrow label takes the same palette so that the two
// read as one bar.
void frmTSCD::showStatus()
{
    lbltrangthai->setText(assets::statusText(draft_));
    QPalette p = lbltrangthai->palette();
    if (draft_.typing()) {
        p.setColor(QPalette::WindowText, Qt::yellow);
        p.setColor(QPalette::Window, Qt::red);
    } else {
        p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
        p.setColor(QPalette::Window, QColor(0x00, 0xC0, 0xC0));
    }
    lbltrangthai->setPalette(p);
    Lbltrangthai1->setPalette(p);
}

// Opens a list in Data1 and lands on its last record. The statement and its parameters are stored
// first because NapDanhSachTaiSan compares against them to avoid reopening the same list.
void frmTSCD::openAssetList(const QString& sql, const db::Params& p)
{
    draft_.listQuery = sql;
    draft_.listParams = p;
    Data1.setDatabase(run_->assets);
    Data1.setRecordSource(sql, p);
    Data1.refresh();
    // An empty list has no record to move to, so the handler is called by hand. It refreshes the
    // position text, switches off the edit button and, from stage 2, replaces the previous asset's
    // detail rows.
    if (Data1.recordCount() > 0)
        Data1.moveLast();
    else
        Data1_Reposition();
}

// Reloads whatever the window kind shows, from the current year or filters. It does nothing during
// an edit, since reopening Data1 would take the record away from the boxes being typed in.
void frmTSCD::NapDanhSachTaiSan()
{
    if (inEditMode())
        return;
    if (inDepreciationMode()) {
        // A text that is not four digits, such as "209", is replaced by "0000" in the query, so
        // the grid shows the rows of that year instead of the last valid one.
        const QString nam = Combonamhaomon->currentText();
        Data1.setDatabase(run_->assets);
        // Only a year of four digits shows a table.
        Data1.setRecordSource(QStringLiteral("SELECT * FROM %1 WHERE namhaomon = ? ORDER BY maloaits")
                                  .arg(run_->assets.qualify(QStringLiteral("haomontscd"))),
                              {assets::isValidYear(nam) ? nam : QStringLiteral("0000")});
        Data1.refresh();
        TinhTongHaoMon(QStringLiteral("haomontscd"));
        // The text is stored as typed, even when it is not a valid year; the year box compares
        // with it to skip a needless reload.
        draft_.loadedYear = nam;
        return;
    }
    // Once unticked, the option for the chosen assets is also disabled, so the user cannot tick it
    // again from here.
    if (!Checkloc->isChecked())
        Checkloc->setEnabled(false);
    readListFilter();
    const assets::ListStatement l = assets::assetListStatement(draft_.filter, run_->assets.qualify(QStringLiteral("TSCD")));
    // A refusal is only reported. The statement that came with it is still used below, so the list
    // stays in step with what was accepted.
    if (!l.refusal.isEmpty())
        showNotice(l.refusal, NoticeKind::Ok);
    // Both parts are compared: two filters of the same kind can give the same text with another
    // value behind the placeholder, for example a department changed from one name to another.
    if (l.sql.compare(draft_.listQuery, Qt::CaseInsensitive) != 0 || l.params != draft_.listParams)
        openAssetList(l.sql, l.params);
    NapDanhSachLocTaiSan();
}

// Rebuilds the three filter lists from the assets now listed, so each offers only values that
// occur there. The list statement is saved as Qrdata1 first, because all three queries select from
// it; the section list depends on the department text, the kind list on both.
void frmTSCD::NapDanhSachLocTaiSan()
{
    db::Session* s = run_->assets.session();
    if (!s || inDepreciationMode())
        return;
    // The list as shown, for the filter lists (its values substituted, as a
    // stored query holds no parameters).
    QString sql = Data1.recordSource().isEmpty()
                      ? QStringLiteral("SELECT * FROM %1 WHERE soluong>0 ORDER BY sohieuts")
                            .arg(run_->assets.qualify(QStringLiteral("TSCD")))
                      : Data1.recordSource();
    const db::Params params = Data1.recordSource().isEmpty() ? db::Params{} : Data1.recordSourceParams();
    QString text;
    int k = 0;
    // Replaces each placeholder with the next parameter, in order. Text is quoted with inner
    // quotes doubled, so the value A'B becomes 'A''B'; other types are written as their plain
    // text. If the parameters run out, a remaining question mark is copied unchanged.
    for (QChar c : sql) {
        if (c == u'?' && k < params.size()) {
            const QVariant& v = params[k++];
            text += v.typeId() == QMetaType::QString ? u'\'' + v.toString().replace(u'\'', QLatin1String("''")) + u'\''
                                                      : v.toString();
        } else {
            text += c;
        }
    }
    // Kept in the work database: filling the lists writes nothing to the
    // shared assets file.
    s->setStoredQuery(run_->work.schemaName(), QStringLiteral("Qrdata1"), text);
    const QString q = QStringLiteral("Qrdata1");
    Datatenphongbandanhap.setRecordsetType(forms::DataView::Type::Snapshot);
    // The condition drops rows with no department as well as empty ones, since comparing a null
    // with '' is not true in SQL.
    Datatenphongbandanhap.setRecordSource(QStringLiteral("select distinct tenphongban from %1 where tenphongban<>''"
                                                         " order by tenphongban")
                                              .arg(q));
    Datatenphongbandanhap.refresh();
    DBCombophongban->refill();
    // The department typed or picked narrows the sections even when its check box is off; the kind
    // list below uses it only when ticked. An empty text gives the pattern "%%", which matches any
    // text.
    const QString pb = DBCombophongban->text().trimmed();
    Databophandanhap.setRecordsetType(forms::DataView::Type::Snapshot);
    Databophandanhap.setRecordSource(
        QStringLiteral("select distinct bophan from %1 where tenphongban like ? and bophan<>'' order by bophan").arg(q),
        {u'%' + pb + u'%'});
    Databophandanhap.refresh();
    DBCombobophan->refill();
    Dataloaitsdanhap.setRecordsetType(forms::DataView::Type::Snapshot);
    Dataloaitsdanhap.setRecordSource(
        QStringLiteral("select distinct maloaits || '  ' || tenloaits as taisandanhap, maloaits, tenloaits from %1"
                       " where coalesce(tenphongban,'') like ? and coalesce(bophan,'') like ? order by maloaits")
            .arg(q),
        {u'%' + (Checkphongban->isChecked() ? pb : QString()) + u'%',
         u'%' + (Checkbophan->isChecked() ? DBCombobophan->text().trimmed() : QString()) + u'%'});
    Dataloaitsdanhap.refresh();
    DBComboloaits->refill();
}

// Runs on each change of record in Data1 and keeps the position box, the edit button and the
// detail grids in step with it.
void frmTSCD::Data1_Reposition()
{
    // During a recomputation the records are walked by code, so nothing on screen should follow
    // them.
    if (recomputing_)
        return;
    if (!inEditMode()) {
        mrecnum->setText(Data1.positionText());
        if (Data1.recordCount() == 0)
            cmdsua->setEnabled(false);
        else if (draft_.mayEdit)
            cmdsua->setEnabled(true);
    }
    if (loadStage_ != 2 || inEditMode())
        return;
    // Asking for the details of ID 0 takes the rows of the previously shown asset out of the grids
    // when the list is empty.
    if (Data1.recordCount() == 0) {
        loadDetail(0);
        return;
    }
    // Off either end there is no asset to read an ID from, so it goes to the last record and
    // leaves; the detail is loaded by the repositioning that this move causes.
    if (Data1.bof() || Data1.eof() || Data1.absolutePosition() < 0) {
        Data1.moveLast();
        return;
    }
    loadDetail(Data1.text(QStringLiteral("ID")).toLongLong());
}

// Loads the repairs, transfers and ledger rows of one asset. All three views are filled whichever
// is visible, so chooseDetail can switch between them without a query.
void frmTSCD::loadDetail(qint64 id)
{
    // The table names come from this fixed list, which is why they can be put into the statement
    // text; the asset's ID goes in as a parameter. Ledger rows are ordered by ngayctchuan, with ID
    // deciding between rows of the same date.
    const QList<std::tuple<forms::DataView*, const char*, const char*>> views{
        {&Datasuachua, "SuachuaTSCD", " ORDER BY ID"},
        {&DataChuyengiao, "ChuyengiaoTSCD", " ORDER BY ID"},
        {&DatachitietNGHM, "ChitietNGHM", " ORDER BY ngayctchuan, ID"}};
    for (const auto& [d, t, o] : views) {
        d->setDatabase(run_->assets);
        d->setRecordSource(QStringLiteral("SELECT * FROM %1 WHERE IDTSCD = ?").arg(run_->assets.qualify(QLatin1String(t))) +
                               QLatin1String(o),
                           {id});
        d->refresh();
    }
}

// Stores the detail kind and shows its grid alone; in depreciation mode all three grids stay
// hidden. The radio button is set as well because Form_Load calls this without a click, and
// setChecked raises no clicked signal that could call back here.
void frmTSCD::chooseDetail(assets::DetailKind kind)
{
    using assets::DetailKind;
    draft_.detail = kind;
    (kind == DetailKind::Ledger    ? OptionchitietNGHM
     : kind == DetailKind::Repairs ? Optionsuachua
                                   : Optionchuyengiao)
        ->setChecked(true);
    DBGridchitietNGHM->setVisible(kind == DetailKind::Ledger && !inDepreciationMode());
    DBGridsuachua->setVisible(kind == DetailKind::Repairs && !inDepreciationMode());
    DBGridchuyengiao->setVisible(kind == DetailKind::Transfers && !inDepreciationMode());
}

// The grid that the user may type in now. DatCheDoTaiSan uses it to decide which detail grid to
// open, and it must agree with currentView, which gives the data behind the same grid.
forms::DataGrid* frmTSCD::currentGrid() const
{
    if (inDepreciationMode())
        return DBGridhaomon;
    switch (draft_.detail) {
    case assets::DetailKind::Ledger:
        return DBGridchitietNGHM;
    case assets::DetailKind::Repairs:
        return DBGridsuachua;
    case assets::DetailKind::Transfers:
        // The last kind leaves the switch so that the final return also covers it and every path
        // returns a grid.
        break;
    }
    return DBGridchuyengiao;
}

forms::DataView* frmTSCD::currentView() const
{
    // The views are members held by value, so a const method would see them as const. The cast
    // gives callers a view they can change; currentGrid needs none because it returns stored
    // pointers.
    auto* self = const_cast<frmTSCD*>(this);
    if (inDepreciationMode())
        return &self->Data1;
    switch (draft_.detail) {
    case assets::DetailKind::Ledger:
        return &self->DatachitietNGHM;
    case assets::DetailKind::Repairs:
        return &self->Datasuachua;
    case assets::DetailKind::Transfers:
        break;
    }
    return &self->DataChuyengiao;
}

// Copies the options and all filter rows into the draft, from which the list statement is built.
// The arrays are indexed by the FilterBox value, so filterBox, filterCheck and this loop must
// agree on the same numbering.
void frmTSCD::readListFilter()
{
    assets::ListFilter& f = draft_.filter;
    f.inUse = Optiondangsudung->isChecked();
    f.chosenOnly = Checkloc->isChecked();
    for (int i = 0; i < assets::kFilterBoxes; ++i) {
        f.on[i] = filterCheck(assets::FilterBox(i))->isChecked();
        f.text[i] = filterBox(assets::FilterBox(i))->text();
    }
}

// Maps a filter index to its text box; filterCheck does the same for the check box. A new filter
// needs a case in both, or it would fall through to the residual value controls.
QLineEdit* frmTSCD::filterBox(assets::FilterBox b) const
{
    switch (b) {
    case assets::FilterBox::Department:
        return Txtchonphongban;
    case assets::FilterBox::Section:
        return Txtchonbophan;
    case assets::FilterBox::Kind:
        return Txtchonloaits;
    case assets::FilterBox::Cost:
        return Txtchonnguyengia;
    case assets::FilterBox::Residual:
        break;
    }
    return Txtchongiatriconlai;
}

QCheckBox* frmTSCD::filterCheck(assets::FilterBox b) const
{
    switch (b) {
    case assets::FilterBox::Department:
        return Checkphongban;
    case assets::FilterBox::Section:
        return Checkbophan;
    case assets::FilterBox::Kind:
        return Checkloaits;
    case assets::FilterBox::Cost:
        return Checknguyengia;
    case assets::FilterBox::Residual:
        break;
    }
    return CheckGiatriconlai;
}

// The reverse of filterBox, by comparing pointers. It returns -1 for a widget that is not a filter
// box.
int frmTSCD::filterIndexOf(const QWidget* box) const
{
    for (int i = 0; i < assets::kFilterBoxes; ++i)
        if (filterBox(assets::FilterBox(i)) == box)
            return i;
    return -1;
}

// Reached only by a user click, which has already flipped the box. When the draft is not showing
// chosen assets there is nothing to leave, and the click has no effect on the list.
void frmTSCD::Checkloc_Click()
{
    if (!assets::showsChosen(draft_))
        return;
    // An edit in progress must keep its list, so the tick that the click removed is put back.
    // setChecked does not emit clicked, so this does not call the handler again.
    if (inEditMode()) {
        Checkloc->setChecked(true);
        return;
    }
    NapDanhSachTaiSan();
}

// Applies a filter text once it differs from the one last applied. The box must be one of the
// filter boxes: the index found for it is used on lastFilters without a test for -1.
void frmTSCD::assetFilterChanged(QLineEdit* box)
{
    const int i = filterIndexOf(box);
    if (draft_.lastFilters[i] == box->text())
        return;
    draft_.lastFilters[i] = box->text();
    QCheckBox* c = filterCheck(assets::FilterBox(i));
    if (c->isChecked())
        NapDanhSachTaiSan();
    else
        c->click();
}

// Refuses to close while an entry or edit is open, whichever way the closing was asked for through
// this check; the user must finish it and return to View first.
bool frmTSCD::queryUnload()
{
    if (draft_.mode == WindowMode::View)
        return true;
    showNotice(QStringLiteral("Phải hoàn thành việc nạp, sửa tài sản trước khi đóng các cửa sổ chương trình!"),
                 NoticeKind::Ok);
    return false;
}

// Gives the shared state back to the program: the menu is allowed again, the busy flag is lowered
// and the status bar returns to the line for the finance file.
void frmTSCD::formUnload()
{
    SharedState& g = G();
    g.gChoPhepMenu = true;
    g.gDangNhapTaiSan = false;
    shell::setStatusText(shell::statusLineFor(run_->unit.financeFile));
}

// Shows the one asset window, building and loading it if there is none. An existing window only
// receives the new run context: Form_Load is not repeated, so it keeps its window kind, list and
// any edit in progress.
frmTSCD* frmTSCD::openWindow(const RunContext& run)
{
    frmTSCD* w = instance();
    if (!w) {
        w = new frmTSCD(run);
        w->Form_Load();
    } else {
        w->run_.set(run);
    }
    if (frmmain* m = frmmain::instance()) {
        // The first time, the form is handed to the main window and looks up its new subwindow to
        // set it up. Later the subwindow already exists and only has to be shown again.
        if (!qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            m->showChild(w);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
                // Fills the main window's client area; no control box, not
                // moved or resized.
                sub->setWindowFlags(Qt::FramelessWindowHint);
                sub->showMaximized();
            }
        } else {
            w->parentWidget()->show();
        }
    } else {
        // With no main window the form appears as a window of its own, which is the case the close
        // button's second branch handles.
        w->show();
    }
    return w;
}

// Both menu entries open the same window. Which form a new one takes depends on gCheDoTaiSan when
// Form_Load reads it, not on the entry's name.
void frmTSCD::registerOpeners()
{
    frmmain::setOpener(QStringLiteral("tscd"), [](const RunContext& run) { openWindow(run); });
    frmmain::setOpener(QStringLiteral("mnutinhhaomontscd"), [](const RunContext& run) { openWindow(run); });
}

// Opens the window on the chosen asset for the data check. The asset is shown before openWindow is
// called; that call then finds the window already built, hands it the run context and brings it on
// screen.
frmTSCD* frmTSCD::openCheckWindow(const RunContext& run)
{
    SharedState& g = G();
    // Must come before Form_Load, which turns this text into the window kind. A window that is
    // already open does not read it again here.
    g.gCheDoTaiSan = QStringLiteral("tscd");
    // Every opener raises the busy flag, the data check too.
    g.gDangNhapTaiSan = true;
    frmTSCD* w = instance();
    if (!w) {
        w = new frmTSCD(run);
        w->Form_Load();
    }
    w->showChosenAsset();
    return openWindow(run);
}
