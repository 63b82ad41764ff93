// The asset window: construction, loading in either mode, the mode settings,
// the asset list with its options, filters and filter lists, the position
// handling, the detail kinds, the openers and closing.
#include "assets/frmTSCD.h"

#include "assets/depreciation.h"
#include "lookup/conditions.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/growinglineedit.h"
#include "platform/report/reportrunner.h"
#include "platform/text/vntext.h"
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
QPointer<frmTSCD> g_window;

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

frmTSCD::frmTSCD(const RunContext& run, QWidget* parent) : forms::FormWindow(parent), run_(run)
{
    setObjectName(QStringLiteral("frmTSCD"));
    setWindowTitle(QStringLiteral("Tài sản cố định"));
    setAttribute(Qt::WA_DeleteOnClose);
    g_window = this;
    buildControls();
    setBusyFlag(&G().gDangNhapTaiSan);
    resize(1200, 720);
}

frmTSCD::~frmTSCD() = default;

frmTSCD* frmTSCD::instance() { return g_window; }

bool frmTSCD::inDepreciationMode() const { return G().gCheDoTaiSan == QLatin1String("haomon"); }

bool frmTSCD::inEditMode() const { return mode_ != WindowMode::View; }


void frmTSCD::buildControls()
{
    lbltrangthai = named(new QLabel(this), "lbltrangthai");
    QFont f = lbltrangthai->font();
    f.setBold(true);
    lbltrangthai->setFont(f);
    lbltrangthai->setAutoFillBackground(true);
    Lbltrangthai1 = named(new QLabel(this), "Lbltrangthai1");
    Lbltrangthai1->setAutoFillBackground(true);
    Lbltrangthai1->setFixedWidth(12);

    // List options and filters.
    Frameloaidanhsach = named(new QGroupBox(this), "Frameloaidanhsach");
    Optiondangsudung = named(new QRadioButton(QStringLiteral("TS đang sử dụng"), Frameloaidanhsach), "Optiondangsudung");
    Optiondathanhly = named(new QRadioButton(QStringLiteral("TS đã thanh lý"), Frameloaidanhsach), "Optiondathanhly");
    Optiondangsudung->setChecked(true);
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
    CheckGiatriconlai->hide();
    Txtchongiatriconlai->hide();
    installNumberBox(Txtchonnguyengia);
    installNumberBox(Txtchongiatriconlai);
    DBCombophongban->setRowSource(&Datatenphongbandanhap);
    DBCombophongban->setListField(QStringLiteral("tenphongban"));
    DBCombobophan->setRowSource(&Databophandanhap);
    DBCombobophan->setListField(QStringLiteral("bophan"));
    DBComboloaits->setRowSource(&Dataloaitsdanhap);
    DBComboloaits->setListField(QStringLiteral("taisandanhap"));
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
    DBGrid1->setDataSource(&Data1);
    DBGrid1->setAllowUpdate(false);
    DBGrid1->addColumn(QStringLiteral("TenTS"), QStringLiteral("Tên Tài sản"), 220);
    DBGrid1->addColumn(QStringLiteral("SohieuTS"), QStringLiteral("Số hiệu Tài sản"), 110);
    mrecnum = named(new QLineEdit(this), "mrecnum");
    mrecnum->setAlignment(Qt::AlignCenter);

    // Header boxes, in a panel of their own: a long-text box grows over the
    // boxes below it while it is typed in, without moving them.
    auto* headerPanel = new QWidget(this);
    auto* header = new QGridLayout(headerPanel);
    header->setContentsMargins(0, 0, 0, 0);
    int hr = 0, hc = 0;
    const auto box = [&](const char* name, const char* label, int maxLen, int lines = 1) {
        QLineEdit* b = lines > 1 ? forms::namedGrowingLineEdit(headerPanel, name, maxLen, lines)
                                 : named(new QLineEdit(headerPanel), name);
        b->setMaxLength(maxLen);
        auto* l = new QLabel(QString::fromUtf8(label), headerPanel);
        l->setBuddy(b);
        header->addWidget(l, hr, hc * 2);
        header->addWidget(b, hr, hc * 2 + 1);
        if (++hc == 3) {
            hc = 0;
            ++hr;
        }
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
    for (const auto& [b, fld] : binds)
        Data1.bind(b, QLatin1String(fld));

    // Detail kinds and grids.
    Frameloaichitiet = named(new QGroupBox(this), "Frameloaichitiet");
    OptionchitietNGHM =
        named(new QRadioButton(QStringLiteral("Chi tiết nguyên giá, hao mòn"), Frameloaichitiet), "OptionchitietNGHM");
    Optionsuachua = named(new QRadioButton(QStringLiteral("Sửa chữa, bảo hành"), Frameloaichitiet), "Optionsuachua");
    Optionchuyengiao = named(new QRadioButton(QStringLiteral("Chuyển giao TS"), Frameloaichitiet), "Optionchuyengiao");
    OptionchitietNGHM->setChecked(true);
    {
        auto* h = new QHBoxLayout(Frameloaichitiet);
        h->addWidget(OptionchitietNGHM);
        h->addWidget(Optionsuachua);
        h->addWidget(Optionchuyengiao);
    }
    makeDetailGrids();

    // Depreciation frame.
    Framehaomon = named(new QGroupBox(this), "Framehaomon");
    Labelchonnamhaomon = named(new QLabel(QStringLiteral("Chọn năm tính hao mòn"), Framehaomon), "Labelchonnamhaomon");
    Combonamhaomon = named(new QComboBox(Framehaomon), "Combonamhaomon");
    Combonamhaomon->setEditable(true);
    Combonamhaomon->setInsertPolicy(QComboBox::NoInsert);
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
    DBGridhaomon->addColumn(QStringLiteral("Tents"), QStringLiteral("Tên, đặc điểm TS"), 260);
    DBGridhaomon->addColumn(QStringLiteral("sohieuts"), QStringLiteral("Số hiệu TS"), 110);
    DBGridhaomon->addColumn(QStringLiteral("strnguyengia"), QStringLiteral("Nguyên giá"), 120);
    DBGridhaomon->addColumn(QStringLiteral("Strgiatriconlai"), QStringLiteral("Giá trị còn lại"), 120);
    DBGridhaomon->addColumn(QStringLiteral("strtylehaomon"), QStringLiteral("Tỷ lệ hao mòn"), 100);
    DBGridhaomon->addColumn(QStringLiteral("strsohaomonnam"), QStringLiteral("Số hao mòn"), 120);
    DBGridhaomon->addColumn(QStringLiteral("Ghichu"), QStringLiteral("Ghi chú"), 200);
    DBGridhaomon->addColumn(QStringLiteral("nguyengia"), QString(), 0);
    DBGridhaomon->addColumn(QStringLiteral("giatriconlai"), QString(), 0);
    DBGridhaomon->setColumnVisible(7, false);
    DBGridhaomon->setColumnVisible(8, false);
    for (int c : {0, 1, 2, 3})
        DBGridhaomon->setColumnLocked(c, true);
    DBGridhaomon->setAllowUpdate(false);
    connect(DBGridhaomon, &forms::DataGrid::BeforeColUpdate, this,
            [this](int col, const QVariant&, bool*) { depreciationGridBefore(col); });
    connect(DBGridhaomon, &forms::DataGrid::AfterColUpdate, this, [this](int col) { depreciationGridAfter(col); });
    connect(DBGridhaomon, &forms::DataGrid::RowColChange, this, [](int, int) { G().gDangGoThapPhan = false; });
    {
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

    // Buttons.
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
    Txtmargin->setMaxLength(2);
    Txtmargin->setFixedWidth(40);

    // Layout: status line; the list the whole height on the left, as wide
    // as its two columns; on the right the header, the detail kind and its
    // grid (or the depreciation table); buttons.
    auto* top = new QHBoxLayout;
    top->addWidget(Lbltrangthai1);
    top->addWidget(lbltrangthai, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(Frameloaidanhsach);
    left->addWidget(Cmdtracuu);
    left->addWidget(DBGrid1, 1);
    left->addWidget(mrecnum);
    DBGrid1->setMinimumWidth(220 + 110 + 50);
    auto* right = new QVBoxLayout;
    right->addWidget(headerPanel);
    right->addWidget(Frameloaichitiet);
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

    QWidget::setTabOrder(Txttenphongban, Txtbophan);
    for (auto [a, b] : {std::pair<QWidget*, QWidget*>{Txtbophan, TxtloaiTS}, {TxtloaiTS, Txttents},
                        {Txttents, Txtsohieuts}, {Txtsohieuts, Txtstrsoluong}, {Txtstrsoluong, Txtdonvitinh},
                        {Txtdonvitinh, TxtStrtylehaomon}, {TxtStrtylehaomon, TxtIDchitietctgiam},
                        {TxtIDchitietctgiam, Txtstrnguyengia}, {Txtstrnguyengia, TxtStrsotienhaomondauso},
                        {TxtStrsotienhaomondauso, Txtstrgiatriconlai}, {Txtstrgiatriconlai, Txtquycach},
                        {Txtquycach, Txtphukien}, {Txtphukien, Txtbaohanh}, {Txtbaohanh, Txtxuatxu},
                        {Txtxuatxu, Txtnamsudung}, {Txtnamsudung, DBGridchitietNGHM}})
        QWidget::setTabOrder(a, b);

    // Wiring.
    connect(&Data1, &forms::DataView::Reposition, this, [this] { Data1_Reposition(); });
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(Optiondangsudung), static_cast<QAbstractButton*>(Optiondathanhly),
                               static_cast<QAbstractButton*>(Checkphongban), static_cast<QAbstractButton*>(Checkbophan),
                               static_cast<QAbstractButton*>(Checkloaits), static_cast<QAbstractButton*>(Checknguyengia),
                               static_cast<QAbstractButton*>(CheckGiatriconlai)})
        connect(b, &QAbstractButton::clicked, this, [this] { NapDanhSachTaiSan(); });
    connect(Checkloc, &QCheckBox::clicked, this, [this] { Checkloc_Click(); });
    for (QLineEdit* t : {Txtchonphongban, Txtchonbophan, Txtchonloaits, Txtchonnguyengia, Txtchongiatriconlai}) {
        lastFilters_[t] = QString();
        t->installEventFilter(this);
    }
    const auto comboPick = [this](forms::DataCombo* c, QLineEdit* t, QCheckBox* chk) {
        connect(c, &forms::DataCombo::listClicked, this, [this, c, t, chk] {
            t->setText(c->boundText());
            lastFilters_[t] = t->text();
            if (c == DBCombophongban) {
                Txtchonbophan->clear();
                lastFilters_[Txtchonbophan] = QString();
            }
            if (chk->isChecked())
                NapDanhSachTaiSan();
            else
                chk->click();
        });
    };
    comboPick(DBCombophongban, Txtchonphongban, Checkphongban);
    comboPick(DBCombobophan, Txtchonbophan, Checkbophan);
    comboPick(DBComboloaits, Txtchonloaits, Checkloaits);
    connect(OptionchitietNGHM, &QRadioButton::clicked, this, [this] { chooseDetail(0); });
    connect(Optionsuachua, &QRadioButton::clicked, this, [this] { chooseDetail(1); });
    connect(Optionchuyengiao, &QRadioButton::clicked, this, [this] { chooseDetail(2); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdsua, &QPushButton::clicked, this, [this] { cmdsua_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdtinhlaihaomon, &QPushButton::clicked, this, [this] { cmdtinhlaihaomon_Click(); });
    connect(Combonamhaomon, &QComboBox::activated, this, [this] {
        if (Combonamhaomon->currentText() != loadedYear_)
            NapDanhSachTaiSan();
    });
    connect(Cmdtracuu, &QPushButton::clicked, this, [this] { cmdtracuu_Click(); });
    connect(Cmdindanhmuc, &QPushButton::clicked, this, [this] { Cmdindanhmuc_Click(); });
    connect(Cmdin, &QPushButton::clicked, this, [this] { Cmdin_Click(); });
    connect(cmdclose, &QPushButton::clicked, this, [this] {
        if (QWidget* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    setCancelButton(cmdclose);
    connect(mrecnum, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int n = mrecnum->text().section(u'/', 0, 0).trimmed().toInt(&ok);
        if (ok && n > 0 && n <= Data1.recordCount() && n != Data1.absolutePosition() + 1)
            Data1.setAbsolutePosition(n - 1);
        mrecnum->setText(Data1.positionText());
        Txttents->setFocus();
    });
}

void frmTSCD::Form_Load()
{
    SharedState& g = G();
    mayEdit_ = run_->rights.contains(QLatin1String("ts"), Qt::CaseInsensitive);
    cmdAdd->setEnabled(mayEdit_);
    cmdDelete->setEnabled(mayEdit_);
    cmdsua->setEnabled(mayEdit_);
    shell::setStatusText(QStringLiteral("Đang dùng file dữ liệu : ") + run_->unit.financeFile);
    mode_ = WindowMode::View;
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
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy()) {
                l->buddy()->hide();
                l->hide();
            }
        NapNamHaoMon();
        NapDanhSachTaiSan();
        TinhTongHaoMon(QStringLiteral("haomontscd"));
        db::Session* s = run_->work.session();
        if (s && !s->storedQuery(run_->work.schemaName(), QStringLiteral("qrloaits"))
                      .contains(run_->reference.schemaName(), Qt::CaseInsensitive))
            s->setStoredQuery(run_->work.schemaName(), QStringLiteral("qrloaits"),
                              QStringLiteral("SELECT * FROM ") + run_->reference.qualify(QStringLiteral("loaits")));
        lbltrangthai->setText(QStringLiteral("Xem bảng tính hao mòn TSCĐ"));
        cmdDelete->setEnabled(mayEdit_);
        Cmdindanhmuc->setText(QStringLiteral("In &Bảng hao mòn"));
        DatCheDoTaiSan(WindowMode::View);
        return;
    }
    Framehaomon->hide();
    lbltrangthai->setText(QStringLiteral("Xem danh mục TSCĐ"));
    Cmdin->show();
    Cmdindanhmuc->setText(QStringLiteral("In &Danh mục TS"));
    NapDanhSachTaiSan();
    listQuery = QStringLiteral("select * from tscd where soluong>0 order by sohieuTS");
    chooseDetail(0);
    loadStage_ = 2;
    NapDanhSachTaiSan();
    NapDanhSachLocTaiSan();
    DatCheDoTaiSan(WindowMode::View);
}

void frmTSCD::DatCheDoTaiSan(WindowMode m)
{
    const bool v = m == WindowMode::View;
    for (QLineEdit* b : {Txtstrsoluong, Txtstrnguyengia, TxtStrsotienhaomondauso, Txtstrgiatriconlai})
        b->setProperty("carried", QVariant());
    if (v) {
        cmdAdd->setText(QStringLiteral("&Nhập mới"));
        cmdsua->setText(QStringLiteral("&Sửa"));
        cmdUpdate->setEnabled(false);
        cmdAdd->setEnabled(mayEdit_);
        cmdsua->setEnabled(mayEdit_ && Data1.recordCount() > 0);
        cmdclose->setEnabled(true);
        Cmdin->setEnabled(true);
        Cmdtracuu->setEnabled(true);
        if (inDepreciationMode()) {
            lbltrangthai->setText(QStringLiteral("Xem bảng tính hao mòn TSCĐ"));
            cmdDelete->setEnabled(mayEdit_);
            Cmdindanhmuc->setEnabled(true);
            cmdtinhlaihaomon->hide();
            Combonamhaomon->setEnabled(true);
        } else {
            lbltrangthai->setText(vntext::jetLikeMatch(u"* ch?n", lbltrangthai->text())
                                      ? QStringLiteral("Xem tài sản đã chọn")
                                      : QStringLiteral("Xem danh mục TSCĐ"));
        }
        QPalette p = lbltrangthai->palette();
        p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
        p.setColor(QPalette::Window, QColor(0x00, 0xC0, 0xC0));
        lbltrangthai->setPalette(p);
        Lbltrangthai1->setPalette(p);
        mode_ = WindowMode::View;
    }
    if (inDepreciationMode()) {
        DBGridhaomon->setAllowUpdate(!v);
        return;
    }
    Data1.setEnabled(v);
    mrecnum->setEnabled(v);
    for (QLineEdit* b : {Txtbaohanh, TxtloaiTS, Txtdonvitinh, Txtnamsudung, Txtphukien, Txtquycach, Txtsohieuts,
                         TxtStrsotienhaomondauso, Txtstrnguyengia, TxtIDchitietctgiam, Txtstrgiatriconlai,
                         TxtStrtylehaomon, Txtstrsoluong, Txttenphongban, Txtbophan, Txttents, Txtxuatxu})
        b->setReadOnly(v);
    for (QLineEdit* b : {Txtmaloaits, Txtstrsotienhaomonluyke, TxtStrsoluonggiam, TxtStrGiatrigiam})
        b->setReadOnly(true);
    DBGrid1->setEnabled(v);
    Frameloaichitiet->setEnabled(v);
    Frameloaidanhsach->setEnabled(v);
    for (forms::DataGrid* g : {DBGridchitietNGHM, DBGridsuachua, DBGridchuyengiao}) {
        const bool on = !v && g == currentGrid();
        g->setAllowUpdate(on);
        g->setAllowAddNew(on);
    }
    Txttents->setFocus();
}

void frmTSCD::openAssetList(const QString& sql, const db::Params& p)
{
    listQuery = sql;
    listParams = p;
    Data1.setDatabase(run_->assets);
    Data1.setRecordSource(sql, p);
    Data1.refresh();
    if (Data1.recordCount() > 0)
        Data1.moveLast();
    else
        Data1_Reposition();
}

void frmTSCD::NapDanhSachTaiSan()
{
    if (inEditMode())
        return;
    if (inDepreciationMode()) {
        const QString nam = Combonamhaomon->currentText();
        Data1.setDatabase(run_->assets);
        // Only a year of four digits shows a table.
        Data1.setRecordSource(QStringLiteral("SELECT * FROM %1 WHERE namhaomon = ? ORDER BY maloaits")
                                  .arg(run_->assets.qualify(QStringLiteral("haomontscd"))),
                              {assets::isValidYear(nam) ? nam : QStringLiteral("0000")});
        Data1.refresh();
        TinhTongHaoMon(QStringLiteral("haomontscd"));
        loadedYear_ = nam;
        return;
    }
    const QString tscd = run_->assets.qualify(QStringLiteral("TSCD"));
    lookup::QueryCondition w;
    if (Checkloc->isChecked()) {
        w = lookup::QueryCondition(chosenIds_.isEmpty() ? QStringLiteral("0=1")
                                                        : QStringLiteral("ID in (") + chosenIds_ + u')',
                                   1);
    } else {
        Checkloc->setEnabled(false);
        w = lookup::QueryCondition(Optiondangsudung->isChecked() ? QStringLiteral("soluong>0")
                                                                 : QStringLiteral("(soluong=0 or soluonggiam>0)"),
                                   1);
    }
    const auto on = [](QCheckBox* c, QLineEdit* t) { return c->isChecked() && !t->text().trimmed().isEmpty(); };
    if (on(Checkphongban, Txtchonphongban))
        lookup::DieuKienChuoi(Txtchonphongban->text(), QStringLiteral("[tenphongban]"), QString(), w);
    if (on(Checkbophan, Txtchonbophan))
        lookup::DieuKienChuoi(Txtchonbophan->text(), QStringLiteral("[bophan]"), QString(), w);
    if (on(Checkloaits, Txtchonloaits)) {
        const QString t = Txtchonloaits->text();
        if (t.trimmed().toDouble() > 0 || QStringView(t).trimmed().left(1).toInt() > 0)
            lookup::DieuKienChuoi(t, QStringLiteral("[sohieuts]"), QString(), w);
        else
            lookup::DieuKienChuoi(t, QStringLiteral("[tenloaits]"), QStringLiteral("[tents]"), w);
    }
    if (on(Checknguyengia, Txtchonnguyengia)) {
        const QString t = Txtchonnguyengia->text();
        lookup::QueryCondition probe = w;
        bool digits = false;
        for (QChar c : t)
            digits = digits || c.isDigit();
        if (!digits || lookup::DieuKienSo(t, QStringLiteral("nguyengia"), probe) == QLatin1String("sai"))
            showNotice(QStringLiteral("Điều kiện  '") + t + QStringLiteral("'  không hợp lệ!"), NoticeKind::Ok);
        else
            w = probe;
    }
    const QString order = Checkphongban->isChecked() || Checkbophan->isChecked()
                              ? QStringLiteral(" order by tenphongban, sohieuts")
                              : QStringLiteral(" order by sohieuts");
    const QString sql = QStringLiteral("select * from ") + tscd + QStringLiteral(" where ") + w.sql + order;
    if (sql.compare(listQuery, Qt::CaseInsensitive) != 0 || w.params != listParams)
        openAssetList(sql, w.params);
    NapDanhSachLocTaiSan();
}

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
    Datatenphongbandanhap.setRecordSource(QStringLiteral("select distinct tenphongban from %1 where tenphongban<>''"
                                                         " order by tenphongban")
                                              .arg(q));
    Datatenphongbandanhap.refresh();
    DBCombophongban->refill();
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

void frmTSCD::Data1_Reposition()
{
    if (recomputing_)
        return;
    if (!inEditMode()) {
        mrecnum->setText(Data1.positionText());
        if (Data1.recordCount() == 0)
            cmdsua->setEnabled(false);
        else if (mayEdit_)
            cmdsua->setEnabled(true);
    }
    if (loadStage_ != 2 || inEditMode())
        return;
    if (Data1.recordCount() == 0) {
        loadDetail(0);
        return;
    }
    if (Data1.bof() || Data1.eof() || Data1.absolutePosition() < 0) {
        Data1.moveLast();
        return;
    }
    currentId_ = Data1.text(QStringLiteral("ID"));
    loadDetail(currentId_.toLongLong());
}

void frmTSCD::loadDetail(qint64 id)
{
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

void frmTSCD::chooseDetail(int kind)
{
    detailKind_ = kind;
    (kind == 0 ? OptionchitietNGHM : kind == 1 ? Optionsuachua : Optionchuyengiao)->setChecked(true);
    DBGridchitietNGHM->setVisible(kind == 0 && !inDepreciationMode());
    DBGridsuachua->setVisible(kind == 1 && !inDepreciationMode());
    DBGridchuyengiao->setVisible(kind == 2 && !inDepreciationMode());
}

forms::DataGrid* frmTSCD::currentGrid() const
{
    if (inDepreciationMode())
        return DBGridhaomon;
    return detailKind_ == 0 ? DBGridchitietNGHM : detailKind_ == 1 ? DBGridsuachua : DBGridchuyengiao;
}

forms::DataView* frmTSCD::currentView() const
{
    if (inDepreciationMode())
        return const_cast<forms::DataView*>(&Data1);
    return const_cast<forms::DataView*>(detailKind_ == 0 ? &DatachitietNGHM : detailKind_ == 1 ? &Datasuachua : &DataChuyengiao);
}

QString frmTSCD::currentTable() const
{
    return detailKind_ == 0 ? QStringLiteral("ChitietNGHM") : detailKind_ == 1 ? QStringLiteral("SuachuaTSCD")
                                                                         : QStringLiteral("ChuyengiaoTSCD");
}

void frmTSCD::Checkloc_Click()
{
    if (!vntext::jetLikeMatch(u"* ch?n", lbltrangthai->text()))
        return;
    if (inEditMode()) {
        Checkloc->setChecked(true);
        return;
    }
    NapDanhSachTaiSan();
}

void frmTSCD::assetFilterChanged(QLineEdit* box)
{
    if (lastFilters_.value(box) == box->text())
        return;
    lastFilters_[box] = box->text();
    QCheckBox* c = box == Txtchonphongban ? Checkphongban
                   : box == Txtchonbophan ? Checkbophan
                   : box == Txtchonloaits ? Checkloaits
                   : box == Txtchonnguyengia ? Checknguyengia
                                             : CheckGiatriconlai;
    if (c->isChecked())
        NapDanhSachTaiSan();
    else
        c->click();
}

bool frmTSCD::queryUnload()
{
    if (mode_ == WindowMode::View)
        return true;
    showNotice(QStringLiteral("Phải hoàn thành việc nạp, sửa tài sản trước khi đóng các cửa sổ chương trình!"),
                 NoticeKind::Ok);
    return false;
}

void frmTSCD::formUnload()
{
    SharedState& g = G();
    g.gChoPhepMenu = true;
    g.gDangNhapTaiSan = false;
    shell::setStatusText(shell::statusLineFor(run_->unit.financeFile));
}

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
        w->show();
    }
    return w;
}

void frmTSCD::registerOpeners()
{
    frmmain::setOpener(QStringLiteral("tscd"), [](const RunContext& run) { openWindow(run); });
    frmmain::setOpener(QStringLiteral("mnutinhhaomontscd"), [](const RunContext& run) { openWindow(run); });
}

frmTSCD* frmTSCD::openCheckWindow(const RunContext& run)
{
    SharedState& g = G();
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
