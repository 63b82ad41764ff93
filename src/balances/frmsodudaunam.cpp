/*
 * Drives the window in which a year's opening balances are viewed, filtered, entered, deleted and
 * printed. openWindow() builds it, Form_Load() fills the filter lists and enters the view mode,
 * and openData() then reads the rows into Data1, which the grid and the bound boxes share.
 * Depending on the unit's style, entry goes on in the grid cells or in the boxes of a panel
 * ordered by balance kind. Where rows are changed straight in the table, a backup is made first
 * and cancelling restores it. The handlers share draft_, which holds the mode, the filter and the
 * remembered rows, and raise mRestoring while code, not the user, moves between rows.
 */
#include "balances/frmsodudaunam.h"
#include "platform/forms/namedwidgets.h"

#include "lookup/codebox_ui.h"
#include "lookup/codechecks.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/report/reportrunner.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/sortcode.h"
#include "core/writefailure.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace {

namespace opening = balances::opening;

// The window's bold: its font, bold.
QFont boldFont(const QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// "name = 'text'" with a quote inside doubled.
QString formula(const QString& name, const QString& value)
{
    // An undoubled quote would end the report's text literal early. With the name tendonvi and the
    // value a'b the result is tendonvi = 'a''b'.
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    return name + QStringLiteral(" = '") + v + u'\'';
}

} // namespace

frmsodudaunam::frmsodudaunam(const RunContext& run, QWidget* parent)
    : forms::FormWindow(parent), mRun(run)
{
    CrystalReport1 = std::make_unique<report::ReportRunner>();
    setObjectName(QStringLiteral("frmsodudaunam"));
    setWindowTitle(QStringLiteral("Nhập sửa số dư đầu năm"));
    // openWindow() creates the window with new and nothing there deletes it: closing does. A
    // pointer kept by a caller is dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The base form gets the address of the shared flag itself, not its value. formUnload() puts
    // that flag back to false.
    setBusyFlag(&G().gDangNhapSoDu);
    buildControls();
}

frmsodudaunam::~frmsodudaunam() = default;

// The window's parts, top to bottom, built in the order their keys are
// walked.
void frmsodudaunam::buildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addLayout(buildCommandBar());
    root->addWidget(buildFilterBar());
    root->addWidget(buildGrassrootsPanel());
    root->addWidget(buildGrid(), 1);
    root->addWidget(buildFooter());
    // The order of these last steps matters. bindRowFields() needs the budget boxes made by
    // buildFooter() and the hidden amounts made here, and connectControls() needs the grid, the
    // panel and the buttons; run earlier, they would use pointers that are not set yet.
    buildHiddenFields();
    bindRowFields();
    connectControls();
}

// The status box and the command buttons.
QHBoxLayout* frmsodudaunam::buildCommandBar()
{
    auto* top = new QHBoxLayout;
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Panel);
    auto* f1 = new QHBoxLayout(Frame1);
    f1->setContentsMargins(0, 0, 0, 0);
    Lbltrangthai1 = new QLabel(Frame1);
    Lbltrangthai1->setObjectName(QStringLiteral("Lbltrangthai1"));
    Lbltrangthai1->setAutoFillBackground(true);
    Lbltrangthai1->setFixedWidth(8);
    lbltrangthai = new QLabel(balances::statusText(WindowMode::View), Frame1);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    lbltrangthai->setAutoFillBackground(true);
    lbltrangthai->setMinimumWidth(180);
    lbltrangthai->setAlignment(Qt::AlignCenter);
    lbltrangthai->setFont(boldFont(this));
    f1->addWidget(Lbltrangthai1);
    f1->addWidget(lbltrangthai);
    top->addWidget(Frame1);
    Cmdin = forms::namedButton(this, "Cmdin", QStringLiteral("&In"));
    cmdDelete = forms::namedButton(this, "cmdDelete", QStringLiteral("&Xoá"));
    cmdAdd = forms::namedButton(this, "cmdAdd", QStringLiteral("&Nhập mới"));
    cmdsua = forms::namedButton(this, "cmdsua", QStringLiteral("&Sửa"));
    cmdUpdate = forms::namedButton(this, "cmdUpdate", QStringLiteral("&Ghi đĩa"));
    // Writing is possible only during entry: beginEntry() enables this button and CheDoXemSoDu()
    // disables it again.
    cmdUpdate->setEnabled(false);
    cmdclose = forms::namedButton(this, "cmdclose", QStringLiteral("&Kết thúc"));
    for (QPushButton* b : {Cmdin, cmdDelete, cmdAdd, cmdsua, cmdUpdate, cmdclose})
        top->addWidget(b);
    top->addStretch();
    return top;
}

// The filter bar: a box, its tick and its list per filter.
QFrame* frmsodudaunam::buildFilterBar()
{
    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QHBoxLayout(Frame3);
    f3->setContentsMargins(0, 0, 0, 0);
    // The pointers come in by reference, so one call both creates a filter's three widgets and
    // stores them in the window's members. The list gets the address of its view here, while the
    // rows themselves are read later by Form_Load().
    auto filterBox = [&](QCheckBox*& check, const char* checkName, const QString& caption, QLineEdit*& box,
                         const char* boxName, int maxLength, forms::DataCombo*& combo, const char* comboName,
                         forms::DataView& view, const char* field, int width) {
        check = new QCheckBox(caption, Frame3);
        check->setObjectName(QLatin1String(checkName));
        box = forms::namedLineEdit(Frame3, boxName, maxLength);
        box->setMinimumWidth(width);
        combo = new forms::DataCombo(Frame3);
        combo->setObjectName(QLatin1String(comboName));
        combo->setRowSource(&view);
        combo->setListField(QLatin1String(field));
        combo->setEditable(false);
        combo->setFixedWidth(22);
        combo->setFocusPolicy(Qt::NoFocus);
        f3->addWidget(check);
        f3->addWidget(box);
        f3->addWidget(combo);
        // clicked comes from the user's click and not from setChecked(), so ticking a box from
        // code does not filter the rows by itself.
        connect(check, &QCheckBox::clicked, this, [this] { Check_Click(); });
        // combo is a reference parameter, but capturing it by value copies the pointer it refers
        // to, so the handler does not depend on the parameter after this call has ended.
        connect(combo, &forms::DataCombo::listClicked, this, [this, combo] { comboPicked(combo); });
    };
    filterBox(Checktaikhoan, "Checktaikhoan", QStringLiteral("Chọn tài khoản"), Mtaikhoandanhap, "Mtaikhoandanhap", 10,
              DBCombotaikhoandanhap, "DBCombotaikhoandanhap", Datataikhoandanhap, "matk3so", 60);
    filterBox(Checkphongban, "Checkphongban", QStringLiteral("Chọn đơn vị"), Mphongbandanhap, "Mphongbandanhap", 150,
              DBCombophongbandanhap, "DBCombophongbandanhap", Dataphongbandanhap, "tenphongban", 160);
    filterBox(Checkloaidoituong, "Checkloaidoituong", QStringLiteral("Chọn đối tượng"), Mdoituongdanhap,
              "Mdoituongdanhap", 150, DBComboloaidoituongdanhap, "DBComboloaidoituongdanhap", Dataloaidoituongdanhap,
              "tendoituong", 160);
    f3->addStretch();
    return Frame3;
}

// The grassroots layout: the balance kinds, and the boxes of one balance.
QFrame* frmsodudaunam::buildGrassrootsPanel()
{
    Frame4 = new QFrame(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setFrameShape(QFrame::StyledPanel);
    auto* f4 = new QHBoxLayout(Frame4);
    List1 = new QListWidget(Frame4);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setMaximumWidth(260);
    f4->addWidget(List1);
    auto* right = new QVBoxLayout;
    lblff = new QLabel(Frame4);
    lblff->setObjectName(QStringLiteral("lblff"));
    lblff->setAlignment(Qt::AlignCenter);
    lblff->setFont(boldFont(this));
    right->addWidget(lblff);
    // Lays one captioned line of boxes into the right-hand column. The fixed minimum width of the
    // caption keeps the boxes of the lines starting at the same place.
    auto row = [&](const QString& caption, QList<QWidget*> widgets) {
        auto* h = new QHBoxLayout;
        auto* l = new QLabel(caption, Frame4);
        l->setMinimumWidth(110);
        h->addWidget(l);
        for (QWidget* w : widgets)
            h->addWidget(w);
        right->addLayout(h);
    };
    Mtxtnguoigiaodich = forms::namedLineEdit(Frame4, "Mtxtnguoigiaodich", 150);
    MtxtSHtaikhoannganhangnoco = forms::namedLineEdit(Frame4, "MtxtSHtaikhoannganhangnoco", 255);
    Mtxttennganhangnoco = forms::namedLineEdit(Frame4, "Mtxttennganhangnoco", 255);
    MtxtStrsotienvnd = forms::namedLineEdit(Frame4, "MtxtStrsotienvnd", 150);
    MtxtStrsotienvnd->setAlignment(Qt::AlignRight);
    MtxtStrsotienvnd->setFont(boldFont(this));
    row(QStringLiteral("Tên đối tượng :"), {Mtxtnguoigiaodich});
    row(QStringLiteral("Tài khoản NH :"), {MtxtSHtaikhoannganhangnoco, Mtxttennganhangnoco});
    row(QStringLiteral("Số dư : "), {MtxtStrsotienvnd});
    right->addStretch();
    f4->addLayout(right, 1);
    // itemClicked comes from a mouse click on an item, so the setCurrentRow() calls in
    // HienThiTheoLoaiSoDu() do not lead back into List1_Click().
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    return Frame4;
}

// The grid of the rows, with its cell events.
forms::DataGrid* frmsodudaunam::buildGrid()
{
    DBGridchitietct = new forms::DataGrid(this);
    DBGridchitietct->setObjectName(QStringLiteral("DBGridchitietct"));
    DBGridchitietct->setDataSource(&Data1);
    // The columns are added in the order of opening::Col, so a grid column number is also the enum
    // value. setCol(opening::Account), lineCellColumn() and the range check in setLineCell() rely
    // on this; adding a column out of order would send picked texts to the wrong cells.
    for (int c = 0; c < opening::Count; ++c) {
        const opening::Column& layout = opening::column(opening::Col(c));
        DBGridchitietct->addColumn(QLatin1String(layout.field), QString::fromUtf8(layout.caption), layout.width);
        if (opening::isAmount(c))
            DBGridchitietct->setColumnAlignment(c, Qt::AlignRight);
    }
    DBGridchitietct->setColumnShows(opening::Currency, QStringLiteral("Đồng Việt Nam"));
    // The cells start closed. cmdAdd_Click() and cmdsua_Click() open them in the accounts layout,
    // and CheDoXemSoDu() closes them again.
    DBGridchitietct->setAllowUpdate(false);
    connect(DBGridchitietct, &forms::DataGrid::BeforeColUpdate, this, &frmsodudaunam::grid_BeforeColUpdate);
    connect(DBGridchitietct, &forms::DataGrid::AfterColUpdate, this, &frmsodudaunam::grid_AfterColUpdate);
    connect(DBGridchitietct, &forms::DataGrid::BeforeUpdate, this, &frmsodudaunam::grid_BeforeUpdate);
    connect(DBGridchitietct, &forms::DataGrid::AfterUpdate, this, &frmsodudaunam::grid_AfterUpdate);
    connect(DBGridchitietct, &forms::DataGrid::RowColChange, this, &frmsodudaunam::grid_RowColChange);
    connect(DBGridchitietct, &forms::DataGrid::DblClick, this,
            [this] { MoMayTinh(DBGridchitietct->columnText(DBGridchitietct->col())); });
    return DBGridchitietct;
}

// Budget codes, the navigation bar and the totals.
QFrame* frmsodudaunam::buildFooter()
{
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QVBoxLayout(Frame2);
    f2->setContentsMargins(0, 0, 0, 0);
    // Builds one line of three budget boxes and stores them in the members passed by reference.
    // They are bound to the row's fields later, in bindRowFields().
    auto budgetRow = [&](const QString& caption, QLineEdit*& muc, const char* itemName, QLineEdit*& tieumuc,
                         const char* tieumucName, QLineEdit*& chitieu, const char* chitieuName) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(caption, Frame2));
        muc = forms::namedLineEdit(Frame2, itemName, 50);
        muc->setMaximumWidth(70);
        h->addWidget(muc);
        h->addWidget(new QLabel(QStringLiteral("Tiểu mục"), Frame2));
        tieumuc = forms::namedLineEdit(Frame2, tieumucName, 50);
        tieumuc->setMaximumWidth(70);
        h->addWidget(tieumuc);
        h->addWidget(new QLabel(QStringLiteral("Chỉ tiêu"), Frame2));
        chitieu = forms::namedLineEdit(Frame2, chitieuName, 255);
        h->addWidget(chitieu, 1);
        f2->addLayout(h);
    };
    budgetRow(QStringLiteral("NSCĐ   :   Mục"), TxtmucNSCD, "TxtmucNSCD", TxttieumucNSCD, "TxttieumucNSCD", TxtchitieuNSCD,
              "TxtchitieuNSCD");
    budgetRow(QStringLiteral("NSNN   :   Mục"), TxtmucNSNN, "TxtmucNSNN", TxttieumucNSNN, "TxttieumucNSNN", TxtchitieuNSNN,
              "TxtchitieuNSNN");
    auto* h = new QHBoxLayout;
    navData1 = new QWidget(Frame2);
    navData1->setObjectName(QStringLiteral("navData1"));
    auto* nav = new QHBoxLayout(navData1);
    nav->setContentsMargins(0, 0, 0, 0);
    auto navButton = [&](const QString& t, std::function<void()> f) {
        auto* b = new QToolButton(navData1);
        b->setText(t);
        // Without focus of its own, a navigation button leaves the keyboard where it was, so the
        // user can go on in the grid after a click.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, f);
        nav->addWidget(b);
    };
    navButton(QStringLiteral("|<"), [this] { Data1.moveFirst(); });
    navButton(QStringLiteral("<"), [this] {
        // Positions count from 0, so the first row is at 0 and a step back from it is not made.
        if (Data1.absolutePosition() > 0)
            Data1.movePrevious();
    });
    mrecnum = new QLabel(navData1);
    mrecnum->setObjectName(QStringLiteral("mrecnum"));
    mrecnum->setMinimumWidth(60);
    mrecnum->setAlignment(Qt::AlignCenter);
    nav->addWidget(mrecnum);
    navButton(QStringLiteral(">"), [this] {
        // The last row is at recordCount() - 1: with 5 rows, position 4 gives 4 + 1 < 5, which is
        // false, and the view stays there instead of running past the end.
        if (Data1.absolutePosition() + 1 < Data1.recordCount())
            Data1.moveNext();
    });
    navButton(QStringLiteral(">|"), [this] { Data1.moveLast(); });
    h->addWidget(navData1);
    h->addStretch();
    h->addWidget(new QLabel(QStringLiteral("Tổng cộng : "), Frame2));
    h->addWidget(new QLabel(QStringLiteral("Dư nợ VNĐ"), Frame2));
    Txtdunovnd = forms::namedLineEdit(Frame2, "Txtdunovnd", 0);
    h->addWidget(Txtdunovnd);
    h->addWidget(new QLabel(QStringLiteral("Dư có VNĐ"), Frame2));
    Txtducovnd = forms::namedLineEdit(Frame2, "Txtducovnd", 0);
    h->addWidget(Txtducovnd);
    // Tinhsoduvnd() fills these two boxes and cmdclose_Click() compares their texts to see whether
    // the year balances, so the user must not be able to type in them.
    for (QLineEdit* t : {Txtdunovnd, Txtducovnd}) {
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
        t->setFocusPolicy(Qt::NoFocus);
    }
    f2->addLayout(h);
    return Frame2;
}

// The numeric amounts and the scratch box of the cell rules.
void frmsodudaunam::buildHiddenFields()
{
    TxtSodudaunamvndno = forms::namedLineEdit(this, "TxtSodudaunamvndno", 0);
    TxtSodudaunamvndco = forms::namedLineEdit(this, "TxtSodudaunamvndco", 0);
    TxtSodudaunamngoaiteno = forms::namedLineEdit(this, "TxtSodudaunamngoaiteno", 0);
    TxtSodudaunamngoaiteco = forms::namedLineEdit(this, "TxtSodudaunamngoaiteco", 0);
    Txt1 = forms::namedLineEdit(this, "Txt1", 0);
    for (QLineEdit* t : {TxtSodudaunamvndno, TxtSodudaunamvndco, TxtSodudaunamngoaiteno, TxtSodudaunamngoaiteco, Txt1})
        t->hide();
}

// The boxes bound to the row's fields, and the rows' own events.
void frmsodudaunam::bindRowFields()
{
    Data1.bind(TxtmucNSCD, QStringLiteral("MucNSCD"));
    Data1.bind(TxttieumucNSCD, QStringLiteral("TieumucNSCD"));
    Data1.bind(TxtchitieuNSCD, QStringLiteral("ChitieuNSCD"));
    Data1.bind(TxtmucNSNN, QStringLiteral("MucNSNN"));
    Data1.bind(TxttieumucNSNN, QStringLiteral("TieumucNSNN"));
    Data1.bind(TxtchitieuNSNN, QStringLiteral("ChitieuNSNN"));
    // An amount column has a text field, which is shown, and a numeric twin. The hidden boxes are
    // bound to the twins, so the numbers follow the current row together with the texts.
    Data1.bind(TxtSodudaunamvndno, QLatin1String(opening::column(opening::VndDebit).twin));
    Data1.bind(TxtSodudaunamvndco, QLatin1String(opening::column(opening::VndCredit).twin));
    Data1.bind(TxtSodudaunamngoaiteno, QLatin1String(opening::column(opening::ForeignDebit).twin));
    Data1.bind(TxtSodudaunamngoaiteco, QLatin1String(opening::column(opening::ForeignCredit).twin));
    connect(&Data1, &forms::DataView::Reposition, this, &frmsodudaunam::Data1_Reposition);
    // The failure is told to the user here, and handled is set to report back to the view that
    // this has been done.
    connect(&Data1, &forms::DataView::Error, this, [this](int, const QString& message, bool* handled) {
        showNotice(accessFailure(mRun.get(), QStringLiteral("frmsodudaunam.Data1"), message), NoticeKind::Ok);
        *handled = true;
    });
}

// The command buttons, the focus rules' watch and the keyboard order.
void frmsodudaunam::connectControls()
{
    connect(Cmdin, &QPushButton::clicked, this, [this] { Cmdin_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdsua, &QPushButton::clicked, this, [this] { cmdsua_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdclose, &QPushButton::clicked, this, [this] { cmdclose_Click(); });

    // The list's type is written out because its elements are of different classes, boxes and a
    // grid; the compiler could not deduce one common type from the bare braces.
    for (QWidget* w : std::initializer_list<QWidget*>{Mtxtnguoigiaodich, MtxtSHtaikhoannganhangnoco, Mtxttennganhangnoco,
                                                      MtxtStrsotienvnd, TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD,
                                                      TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN, DBGridchitietct,
                                                      Mphongbandanhap, Mdoituongdanhap})
        w->installEventFilter(this);
    installNumberBox(MtxtStrsotienvnd);

    // Each call places its second widget after its first, so the pairs must be chained in this
    // order: the grid, the three NSCD boxes, then the three NSNN boxes. Swapping calls or leaving
    // one out breaks the chain.
    setTabOrder(DBGridchitietct, TxtmucNSCD);
    setTabOrder(TxtmucNSCD, TxttieumucNSCD);
    setTabOrder(TxttieumucNSCD, TxtchitieuNSCD);
    setTabOrder(TxtchitieuNSCD, TxtmucNSNN);
    setTabOrder(TxtmucNSNN, TxttieumucNSNN);
    setTabOrder(TxttieumucNSNN, TxtchitieuNSNN);
}

// --- opening -------------------------------------------------------------

frmsodudaunam* frmsodudaunam::openWindow(const RunContext& run)
{
    auto* w = new frmsodudaunam(run);
    // Runs before the window is shown, so that the layout, the locks and the filter lists are
    // settled when it appears. The rows are read only after showing, by openData().
    w->Form_Load();
    if (frmmain* m = frmmain::instance()) {
        m->showChild(w);
        // Once the main window has taken it as a child, the parent is the MDI frame, and that
        // frame is what has to be maximized. With any other parent the cast gives null and the
        // step is skipped.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->showMaximized();
    } else {
        w->show();
    }
    w->openData();
    return w;
}

void frmsodudaunam::registerOpeners()
{
    frmmain::setOpener(QStringLiteral("mnunapsuasodudaunam"), [](const RunContext& run) { openWindow(run); });
}

void frmsodudaunam::openData()
{
    db::Params p;
    Data1.setDatabase(mRun->finance);
    Data1.setRecordSource(balances::rowsStatement(mRun->finance, {}, &p), p);
    // A carry of the balances that another machine made while this one had
    // the year open is told as the balances open.
    carrymark::readTellingNewCarry(mRun.get(), true, false, [this] { Data1.refresh(); });
    // Leaves the first row current once the set has been walked to its end; an empty set is left
    // alone.
    if (Data1.recordCount() > 0) {
        Data1.moveLast();
        Data1.moveFirst();
    }
    DBGridchitietct->setFocus();
}

void frmsodudaunam::Form_Load()
{
    // This flag picks the layout for the window's life. True means entry in the grid cells with
    // the panel hidden; false means the panel of balance kinds, with the grid used for looking and
    // choosing a row.
    draft_.accounts = mRun->unit.fullStyle;
    // A lock date of blanks counts as none. The answer is kept in draft_ because CheDoXemSoDu()
    // needs it again each time entry ends.
    draft_.locked = !mRun->lockDate.trimmed().isEmpty();
    if (draft_.locked) {
        cmdAdd->setEnabled(false);
        cmdsua->setEnabled(false);
    }
    // The account list offers the first three characters of the codes, each once: 1111, 1121 and
    // 1122 give 111 and 112. The two name lists leave out blank names, which would be empty lines
    // to pick.
    const QString sd = mRun->finance.qualify(QStringLiteral("sodudaunam"));
    struct {
        forms::DataView* view;
        QString sql;
    } lists[] = {
        {&Datataikhoandanhap, QStringLiteral("select distinct substr(matk,1,3) as matk3so from %1 order by 1").arg(sd)},
        {&Dataphongbandanhap,
         QStringLiteral("select distinct tenphongban from %1 where trim(tenphongban)<>'' order by 1").arg(sd)},
        {&Dataloaidoituongdanhap,
         QStringLiteral("select distinct tendoituong from %1 where trim(tendoituong)<>'' order by 1").arg(sd)},
    };
    for (auto& l : lists) {
        l.view->setDatabase(mRun->finance);
        // The lists are snapshots: rows written later do not show up in them until requeryLists()
        // refreshes the three views.
        l.view->setRecordsetType(forms::DataView::Type::Snapshot);
        l.view->setRecordSource(l.sql);
        l.view->refresh();
    }
    if (draft_.accounts) {
        Frame4->hide();
    } else {
        Frame4->show();
        // Cleared first, so that a second load does not double the lines. The captions must stay
        // in the order of the kind numbers: List1_Click() takes the current row as the kind, and
        // HienThiTheoLoaiSoDu() takes the kind as the row.
        List1->clear();
        List1->addItems(balances::kindCaptions());
    }
    draft_.mode = WindowMode::View;
    draft_.moves = 0;
    mDieuKhienTraCuu = DBGridchitietct;
    // Must follow the lines above, since it reads draft_.locked to decide on the New and Edit
    // buttons and draft_.accounts to decide on the panel.
    CheDoXemSoDu();
    Tinhsoduvnd();
}

// --- procedures ----------------------------------------------------------

balances::Filter frmsodudaunam::currentFilter() const
{
    // Each filter passes its tick and its text separately, so a text left in an unticked box
    // reaches filterOf() marked as switched off.
    balances::FilterBar bar;
    bar.unitOn = Checkphongban->isChecked();
    bar.unit = Mphongbandanhap->text();
    bar.partyOn = Checkloaidoituong->isChecked();
    bar.party = Mdoituongdanhap->text();
    bar.accountOn = Checktaikhoan->isChecked();
    bar.account = Mtaikhoandanhap->text();
    return balances::filterOf(bar);
}

void frmsodudaunam::Tinhsoduvnd()
{
    QVariant no, co;
    // When the totals cannot be read the boxes keep their former texts.
    if (!balances::totals(mRun->finance, draft_.filter, &no, &co))
        return;
    // A null sum is shown as 0; otherwise the sum is divided by 1000 before formatting, so 1500000
    // is formatted from 1500. Both sides must be formatted in the same way, because
    // cmdclose_Click() compares the two texts and not the numbers.
    Txtdunovnd->setText(no.isNull() ? QStringLiteral("0") : DinhDangSo(no.toDouble() / 1000, 2));
    Txtducovnd->setText(co.isNull() ? QStringLiteral("0") : DinhDangSo(co.toDouble() / 1000, 2));
}

void frmsodudaunam::LocSoDuDauNam()
{
    const balances::Filter f = currentFilter();
    db::Params p;
    const QString sql = balances::rowsStatement(mRun->finance, f, &p);
    // draft_ is given the new filter before anything is read, since Tinhsoduvnd() below takes its
    // filter from there and the totals have to match the rows. On false the rows, the current row
    // and the totals all stay as they are.
    if (!draft_.takeFilter(f, sql, p))
        return;
    Data1.setDatabase(mRun->finance);
    Data1.setRecordSource(sql, p);
    Data1.refresh();
    if (Data1.recordCount() > 0) {
        Data1.moveLast();
        Data1.moveFirst();
    }
    Tinhsoduvnd();
}

void frmsodudaunam::setBudgetLocked(bool locked)
{
    // Read-only instead of disabled: the texts can still be selected and copied, and Tab still
    // reaches the boxes.
    for (QLineEdit* t : {TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD, TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN})
        t->setReadOnly(locked);
}

void frmsodudaunam::setEntryLocked(bool locked)
{
    // This is kept apart from the enabled state, which HienThiTheoLoaiSoDu() sets by balance kind.
    // A box may be unlocked here and still be disabled there.
    for (QLineEdit* t : {Mtxtnguoigiaodich, MtxtSHtaikhoannganhangnoco, Mtxttennganhangnoco, MtxtStrsotienvnd})
        t->setReadOnly(locked);
}

void frmsodudaunam::setViewControls(bool on)
{
    // Only the navigation bar: the grid still moves between rows, as an edit
    // may touch any row and a new row is held by its own rule.
    navData1->setEnabled(on);
    mrecnum->setEnabled(on);
    // The filter bar is closed along with it, because a tick during entry would read a different
    // set of rows through LocSoDuDauNam() under the row being entered.
    Frame3->setEnabled(on);
}

void frmsodudaunam::CheDoXemSoDu()
{
    // Undoes what beginEntry() set: the red status, the cancel caption, and the buttons it
    // switched off. It does not touch the data, so a cancel has to restore the table and the
    // current row itself before calling this.
    lbltrangthai->setText(balances::statusText(WindowMode::View));
    QPalette p = lbltrangthai->palette();
    p.setColor(QPalette::Window, QColor(0x00, 0xC0, 0xC0));
    p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
    lbltrangthai->setPalette(p);
    Lbltrangthai1->setPalette(p);
    draft_.mode = WindowMode::View;
    setBudgetLocked(true);
    DBGridchitietct->setAllowUpdate(false);
    setViewControls(true);
    // beginEntry() turned one of these captions into a cancel caption. Both are set back, so this
    // need not know which kind of entry has ended.
    cmdAdd->setText(QStringLiteral("&Nhập mới"));
    cmdsua->setText(QStringLiteral("&Sửa"));
    cmdUpdate->setEnabled(false);
    // The lock date keeps new rows and edits closed for the window's life.
    cmdAdd->setEnabled(!draft_.locked);
    cmdsua->setEnabled(!draft_.locked);
    cmdclose->setEnabled(true);
    Cmdin->setEnabled(true);
    DBGridchitietct->setFocus();
    // In the panel layout an edit disables the list and the grid, and a new balance disables the
    // grid, so both are opened again here and the boxes are locked.
    if (!draft_.accounts) {
        List1->setEnabled(true);
        DBGridchitietct->setEnabled(true);
        setEntryLocked(true);
    }
}

void frmsodudaunam::HienThiTheoLoaiSoDu()
{
    // Every call starts from enabled boxes in the normal colours; the end of the method then greys
    // those the kind does not use. Without this reset, boxes greyed for one kind would stay grey
    // for the next.
    for (QLineEdit* t : {Mtxtnguoigiaodich, MtxtSHtaikhoannganhangnoco, Mtxttennganhangnoco}) {
        t->setEnabled(true);
        t->setPalette(QPalette());
    }
    // During entry the boxes hold what the user has typed, so they are only unlocked. Filling them
    // from the current row is for viewing.
    if (isEditMode()) {
        setEntryLocked(false);
    } else {
        for (QLineEdit* t : {Mtxtnguoigiaodich, MtxtSHtaikhoannganhangnoco, Mtxttennganhangnoco, MtxtStrsotienvnd})
            t->clear();
        if (Data1.recordCount() > 0 && Data1.absolutePosition() >= 0) {
            // A negative kind means that the account belongs to none of the listed kinds: the
            // heading is emptied and no line of the list stays selected, while the boxes are still
            // filled from the row.
            const int kind = balances::kindOfAccount(Data1.text(QStringLiteral("matk")));
            if (kind >= 0) {
                lblff->setText(List1->item(kind)->text());
                List1->setCurrentRow(kind);
            } else {
                lblff->clear();
                List1->setCurrentRow(-1);
                List1->clearSelection();
            }
            // Kind 7 takes its name from the unit field; the other kinds take it from the party
            // field.
            Mtxtnguoigiaodich->setText(Data1.text(kind == 7 ? QStringLiteral("Tenphongban") : QStringLiteral("Tendoituong")));
            MtxtSHtaikhoannganhangnoco->setText(Data1.text(QStringLiteral("SHtaikhoannganhang")));
            Mtxttennganhangnoco->setText(Data1.text(QStringLiteral("tennganhang")));
            const opening::Column &debit = opening::column(opening::VndDebit),
                                  &credit = opening::column(opening::VndCredit);
            // The numeric twin chooses the side and the text field is what is shown. With a debit
            // of 500000 the debit text appears; with a debit of 0 the credit text does, also when
            // both are 0.
            MtxtStrsotienvnd->setText(Data1.value(QLatin1String(debit.twin)).toDouble() > 0
                                          ? Data1.text(QLatin1String(debit.field))
                                          : Data1.text(QLatin1String(credit.field)));
        }
    }
    // The kind is worked out again from the heading and not from the row, because for a new
    // balance the heading comes from the user's click in List1 and there is no row behind it yet.
    const int kind = balances::kindOfCaption(lblff->text());
    QPalette grey;
    grey.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
    if (!balances::kindHasName(kind)) {
        Mtxtnguoigiaodich->setEnabled(false);
        Mtxtnguoigiaodich->setPalette(grey);
    }
    if (!balances::kindHasBank(kind))
        for (QLineEdit* t : {MtxtSHtaikhoannganhangnoco, Mtxttennganhangnoco}) {
            t->setEnabled(false);
            t->setPalette(grey);
        }
}

void frmsodudaunam::List1_Click()
{
    // Without focus on the list or a current line the click chooses nothing, but the boxes are
    // still brought up to date at the end.
    if (QApplication::focusWidget() == List1 && List1->currentItem()) {
        const int kind = List1->currentRow();
        // For a new balance the click sets the heading, from which the kind is read later. When
        // viewing, it looks for the first row of that kind instead, judged by the account and both
        // numeric VND amounts.
        if (windowMode() == WindowMode::New) {
            lblff->setText(List1->currentItem()->text());
        } else if (windowMode() == WindowMode::View && Data1.recordCount() > 0) {
            const bool found = Data1.findFirst([kind](const db::RowRef& r) {
                return balances::kindMatchesRow(kind, r.text(QStringLiteral("matk")),
                                                r.value(QLatin1String(opening::column(opening::VndDebit).twin)).toDouble(),
                                                r.value(QLatin1String(opening::column(opening::VndCredit).twin)).toDouble());
            });
            // With no row of that kind the view goes to the first row, and the call below then
            // selects that row's own kind in the list.
            if (!found)
                Data1.moveFirst();
        }
    }
    HienThiTheoLoaiSoDu();
}

void frmsodudaunam::Check_Click()
{
    LocSoDuDauNam();
}

qint64 frmsodudaunam::currentRowId() const
{
    // 0 stands for no saved row: the view is closed, a row is still being added, or no row is
    // current. findRow() takes 0 as "go to the first row".
    if (!Data1.isOpen() || Data1.isAdding() || Data1.absolutePosition() < 0)
        return 0;
    return Data1.value(QStringLiteral("id")).toLongLong();
}

void frmsodudaunam::findRow(qint64 id)
{
    // The former value is put back instead of a plain false, because a caller may already hold the
    // flag. cmdAdd_Click() raises it, calls this and then still sets the grid column under it.
    const bool was = mRestoring;
    mRestoring = true;
    // An id of 0 or less, or one that is no longer among the rows, falls back to the first row; an
    // empty set makes no move.
    if (id <= 0 || !Data1.findFirst(QStringLiteral("id"), id)) {
        if (Data1.recordCount() > 0)
            Data1.moveFirst();
    }
    mRestoring = was;
}

void frmsodudaunam::Trolaivitricu()
{
    findRow(draft_.keptId);
}

void frmsodudaunam::requeryLists()
{
    // The lists hold values drawn from the balance rows, so a deleted row may take its account or
    // name out of them.
    for (forms::DataView* v : {&Datataikhoandanhap, &Dataphongbandanhap, &Dataloaidoituongdanhap})
        v->refresh();
}

void frmsodudaunam::Undodata1()
{
    Data1.updateRecord();
    // Three outcomes: restored, which is silent; no copy left, which is told and leaves the
    // balances as they are; or failed, which shows the reason. In each case the rows and totals
    // are read again below, so the window shows what the table now holds.
    const balances::RestoreResult r = balances::restoreBackup(mRun.get(), draft_.carriedAtBackup);
    if (r.ok && !r.restored)
        showNotice(QStringLiteral("Không còn bản lưu số dư đầu năm để khôi phục: số dư đầu năm được giữ nguyên như hiện có."),
                     NoticeKind::Ok);
    else if (!r.ok)
        showNotice(r.message, NoticeKind::Ok);
    // Raised because reading the rows again moves the current row without the user having done so.
    mRestoring = true;
    Data1.requery();
    mRestoring = false;
    Tinhsoduvnd();
    DBGridchitietct->setFocus();
    // Told last, when the grid and the totals already show the restored balances, and only after a
    // restore that did not fail.
    if (r.ok)
        carrymark::tell(mRun.get(), r.staleCarry, QStringLiteral("Việc huỷ nhập, sửa số dư đầu năm"));
}

// --- commands --------------------------------------------------------------

void frmsodudaunam::beginEntry(WindowMode mode, QPushButton* own, const QString& cancelCaption, QPushButton* other)
{
    // The button that started the entry becomes its cancel button and the other one is switched
    // off. For a new row, own is cmdAdd with the caption "&Huỷ nhập" and other is cmdsua. The next
    // click on own finds draft_.mode already set and takes the cancel branch at the top of its
    // handler.
    lbltrangthai->setText(balances::statusText(mode));
    QPalette p = lbltrangthai->palette();
    p.setColor(QPalette::Window, Qt::red);
    p.setColor(QPalette::WindowText, Qt::yellow);
    lbltrangthai->setPalette(p);
    Lbltrangthai1->setPalette(p);
    draft_.mode = mode;
    setViewControls(false);
    own->setText(cancelCaption);
    cmdUpdate->setEnabled(true);
    other->setEnabled(false);
    // Closing and printing wait until the entry is written or cancelled; CheDoXemSoDu() opens both
    // again.
    cmdclose->setEnabled(false);
    Cmdin->setEnabled(false);
}

void frmsodudaunam::cmdAdd_Click()
{
    // The same button cancels while a new balance is being entered.
    if (draft_.mode == WindowMode::New) {
        // Has to come before CheDoXemSoDu(), which puts the focus on the grid: a disabled widget
        // cannot take it.
        DBGridchitietct->setEnabled(true);
        // In the accounts layout the new row is already in the table, so the whole table goes back
        // to its backup. In the panel layout starting an entry wrote nothing, and only the bound
        // controls are refreshed.
        if (draft_.accounts)
            Undodata1();
        else
            Data1.updateControls();
        draft_.mode = WindowMode::View;
        Trolaivitricu();
        CheDoXemSoDu();
        if (!draft_.accounts)
            HienThiTheoLoaiSoDu();
        return;
    }
    if (draft_.accounts) {
        // Without a copy of the table a cancel could not undo the new row.
        draft_.keptId = currentRowId();
        QString error;
        // A failed backup ends the command before beginEntry(), so the window stays in the view
        // mode and no row is added.
        if (!balances::makeBackup(mRun.get(), &error, &draft_.carriedAtBackup)) {
            showNotice(error, NoticeKind::Ok);
            return;
        }
    }
    beginEntry(WindowMode::New, cmdAdd, QStringLiteral("&Huỷ nhập"), cmdsua);
    if (draft_.accounts) {
        setBudgetLocked(false);
        DBGridchitietct->setAllowUpdate(true);
        const WriteResult added = balances::addEmptyRow(mRun.get());
        if (!added.ok)
            showNotice(added.message, NoticeKind::Ok);
        const qint64 id = added.id;
        // The new row is found by its id, since reading the rows again gives no promise about
        // where it stands. The flag covers these moves, as they are not the user's.
        mRestoring = true;
        Data1.requery();
        findRow(id);
        DBGridchitietct->setCol(opening::Account);
        mRestoring = false;
        // This is a position in the grid and not an id, so it has to be taken again whenever rows
        // above it go; cmdDelete_Click() does that.
        draft_.enteringRow = DBGridchitietct->currentRecord();
        DBGridchitietct->setFocus();
    } else {
        for (QLineEdit* t : {Mtxtnguoigiaodich, MtxtSHtaikhoannganhangnoco, Mtxttennganhangnoco, MtxtStrsotienvnd})
            t->clear();
        // In this layout the balance is typed in the panel. The boxes start empty, the grid is
        // closed, and the user picks the kind in List1, which puts its caption in lblff.
        DBGridchitietct->setEnabled(false);
        HienThiTheoLoaiSoDu();
        List1->setCurrentRow(-1);
        List1->clearSelection();
        lblff->clear();
        HienThiTheoLoaiSoDu();
    }
}

void frmsodudaunam::cmdsua_Click()
{
    if (draft_.mode == WindowMode::Edit) {
        DBGridchitietct->setEnabled(true);
        if (draft_.accounts) {
            // Restoring the table reads the rows again and loses the place, so the row's id and
            // the column are noted first and looked up afterwards. The user ends on the cell where
            // the edit was cancelled.
            const qint64 id = currentRowId();
            const int col = DBGridchitietct->col();
            Undodata1();
            findRow(id);
            if (col >= 0)
                DBGridchitietct->setCol(col);
            DBGridchitietct->setFocus();
        }
        Data1.updateControls();
        CheDoXemSoDu();
        if (!draft_.accounts)
            HienThiTheoLoaiSoDu();
        return;
    }
    // With no rows there is nothing to edit, and no backup is made.
    if (Data1.recordCount() <= 0)
        return;
    QString error;
    if (!balances::makeBackup(mRun.get(), &error, &draft_.carriedAtBackup)) {
        showNotice(error, NoticeKind::Ok);
        return;
    }
    beginEntry(WindowMode::Edit, cmdsua, QStringLiteral("&Huỷ sửa"), cmdAdd);
    setBudgetLocked(false);
    // In the panel layout the amounts are edited in the boxes, so the grid cells stay closed
    // there.
    DBGridchitietct->setAllowUpdate(draft_.accounts);
    draft_.editedId = currentRowId();
    DBGridchitietct->setFocus();
    if (!draft_.accounts) {
        // The list and the grid are closed so that neither the kind nor the current row can change
        // under the boxes while one balance is being edited.
        List1->setEnabled(false);
        DBGridchitietct->setEnabled(false);
        setEntryLocked(false);
        HienThiTheoLoaiSoDu();
    }
}

void frmsodudaunam::cmdDelete_Click()
{
    // The tests for a current row come first, so the question is asked only when there is a row to
    // delete.
    if (Data1.isOpen() && Data1.recordCount() > 0 && Data1.absolutePosition() >= 0 &&
        showNotice(QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"), NoticeKind::YesNo) ==
            QLatin1String("yes")) {
        // Position and id are both taken before the delete: the id names the row to remove, the
        // position is where the cursor should land afterwards.
        const int pos = Data1.absolutePosition();
        const qint64 id = currentRowId();
        if (const balances::RowResult r = balances::deleteRow(mRun.get(), id); !r.ok) {
            showNotice(r.message, NoticeKind::Ok);
        } else {
            // Kept in draft_ and told at the very end, once the grid, the lists and the totals are
            // up to date.
            draft_.staleCarry = r.staleCarry;
            mRestoring = true;
            Data1.updateControls();
            Data1.requery();
            // The cursor stays at the same position, held within the rows left. Deleting position
            // 4 of 5 leaves 4 rows, and min(4, 3) gives 3, the new last row; deleting position 1
            // leaves the following row current.
            if (Data1.recordCount() > 0)
                Data1.setAbsolutePosition(std::min(pos, Data1.recordCount() - 1));
            // The row being entered may have moved up by one.
            if (windowMode() == WindowMode::New)
                draft_.enteringRow = DBGridchitietct->currentRecord();
            mRestoring = false;
        }
    }
    // These steps also run after the answer no and after a failed delete, when they simply read
    // the present state again.
    requeryLists();
    Tinhsoduvnd();
    DBGridchitietct->setFocus();
    tellStaleCarry();
}

// After a write that changed the balances of a year already carried to the
// next: the carry has to be made again.
void frmsodudaunam::tellStaleCarry()
{
    // The exchange leaves an empty mark in draft_ before the message is shown, so the next call
    // does not pass on the same carry a second time.
    carrymark::tell(mRun.get(), std::exchange(draft_.staleCarry, {}), QStringLiteral("Số dư đầu năm vừa ghi"));
}

void frmsodudaunam::cmdclose_Click()
{
    // The displayed texts are compared, and two empty boxes raise no question. With 1500 against
    // 1500 the window closes at once; with 1500 against 1400 the user is asked, and yes keeps the
    // window open for checking.
    const QString no = Txtdunovnd->text(), co = Txtducovnd->text();
    if ((!no.isEmpty() || !co.isEmpty()) && no != co &&
        showNotice(QStringLiteral("Cần kiểm tra, nhập đủ và đúng các số dư đầu năm để đảm bảo Tổng dư nợ bằng Tổng dư có.") +
                         QStringLiteral("\r\n\r\n") + QStringLiteral("Có muốn kiểm tra, xem lại phần này không ?"),
                     NoticeKind::YesNo) == QLatin1String("yes"))
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool frmsodudaunam::queryUnload()
{
    // Returning false keeps the window open. In the accounts layout an unfinished new row is
    // already in the table, and only the cancel branch restores the backup, so entry has to be
    // ended first.
    if (isEditMode()) {
        showNotice(QStringLiteral("Phải hoàn thành việc nạp, sửa số dư đầu năm trước khi đóng các cửa sổ chương trình!"),
                     NoticeKind::Ok);
        return false;
    }
    return true;
}

void frmsodudaunam::formUnload()
{
    SharedState& g = G();
    g.gDangNhapSoDu = false;
    g.gChoPhepMenu = true;
    // Override cursors form a stack and each restore takes off one, so two that were set need two
    // passes before the normal cursor is back.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    shell::setStatusText(shell::statusLineFor(mRun->unit.financeFile));
}

void frmsodudaunam::Cmdin_Click()
{
    QString tendonvi, parentName;
    const db::Recordset info = mRun->reference.session()->query(QStringLiteral("select * from ") +
                                                            mRun->reference.qualify(QStringLiteral("thongtinchung")) +
                                                            QStringLiteral(" order by rowid limit 1"));
    // When the query fails or gives no row the two names stay empty, and the report is still
    // printed without them.
    if (info.ok() && info.recordCount() > 0) {
        tendonvi = info.text(QStringLiteral("tendonvi"));
        parentName = info.text(QStringLiteral("TencaptrenTT"));
    }
    CrystalReport1->reset();
    CrystalReport1->setReportFileName(mRun->programFolder + QStringLiteral("/report/brsodudaunam.rpt"));
    CrystalReport1->setFormula(0, formula(QStringLiteral("tieudebang"), QStringLiteral("Số dư đầu năm ") + mRun->year));
    CrystalReport1->setFormula(1, formula(QStringLiteral("tencaptrenTT"), parentName));
    CrystalReport1->setFormula(2, formula(QStringLiteral("tendonvi"), tendonvi));
    // The report prints the rows the window holds now, so a filter in force narrows the printout
    // as well.
    CrystalReport1->setDataSource(Data1.recordset());
    frmmain* m = frmmain::instance();
    CrystalReport1->Run(m ? m->mdiArea : nullptr);
}

// --- LookupTarget ------------------------------------------------------------

void frmsodudaunam::setLookupText(const QString& control, const QString& text, int)
{
    // Boxes are found by object name, so the names set in the build methods are part of this
    // contract: after a rename the picked text would be dropped without a message.
    if (auto* e = findChild<QLineEdit*>(control))
        e->setText(text);
}

QString frmsodudaunam::lookupText(const QString& control, int) const
{
    if (auto* e = findChild<QLineEdit*>(control))
        return e->text();
    return {};
}

void frmsodudaunam::setLineCell(int column, const QString& text)
{
    // A column outside the grid's range or a grid without a current row drops the text. This also
    // covers the -1 that lineCellColumn() gives for a cell this window does not have.
    if (column >= 0 && column < opening::Count && DBGridchitietct->currentRecord() >= 0)
        DBGridchitietct->setColumnText(column, text);
}

int frmsodudaunam::lineCellColumn(lookup::LineCell cell) const
{
    switch (cell) {
    case lookup::LineCell::BankName: return opening::BankName;
    case lookup::LineCell::BankAccount: return opening::BankAccount;
    case lookup::LineCell::Item: return opening::UnionItem;
    case lookup::LineCell::Subitem: return opening::UnionSubitem;
    default: return -1; // the opening balances take no other cell from a pick
    }
}

int frmsodudaunam::lineColumn() const
{
    return DBGridchitietct->col();
}

void frmsodudaunam::focusLookupControl(const QString& control, int)
{
    // Searches for any widget and not only a box, so the grid can be given the focus by its name
    // too.
    if (QWidget* w = findChild<QWidget*>(control))
        w->setFocus();
}
