// The voucher window: its controls, loading, closing, the characters it
// swallows, the two mode routines and its place in the run.
#include "vouchers/frmnap.h"
#include "vouchers/frmnap_linegrid.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/namedwidgets.h"
#include "mainwindow/frmmain.h"
#include "core/dates.h"
#include "core/carrymark.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/referencelists.h"
#include "core/rights.h"
#include "core/shell.h"
#include "ui/numberbox_ui.h"
#include "core/voucherdata.h"
#include "lookup/lookuplists.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/growinglineedit.h"
#include "platform/forms/keys.h"
#include "platform/text/vntext.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// A function-local static made on first use. It is returned by reference so that the constructor
// and formUnload can assign it, and as a QPointer it turns null by itself when the window object
// is deleted, so a caller finds either a live window or null.
QPointer<frmnap>& loaded()
{
    static QPointer<frmnap> w;
    return w;
}

QLabel* label(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    return l;
}

} // namespace

// Makes the controls and connects them, but loads nothing: load() calls Form_Load once the object
// is complete. The connections below need the widget pointers, so the two build calls have to come
// first.
frmnap::frmnap(const RunContext& run, QWidget* parent) : forms::FormWindow(parent), mRun(run)
{
    setObjectName(QStringLiteral("frmnap"));
    setWindowTitle(QStringLiteral("Nhập chứng từ"));
    // The grid's rows are the draft's lines.
    Datachitietct.setRowStore(&mLineStore);
    // Creates the widgets that the connect calls below take as senders. Moving a connect above
    // this line would hand it a pointer that is not yet set.
    buildControls();
    buildQuickFrames();
    // The same shared flag is set by openVoucherEntry once the window is loaded and cleared by
    // formUnload.
    setBusyFlag(&G().gDangNhapChungTu);
    // Registered here rather than in load(), so instance() already finds this window while
    // Form_Load runs.
    loaded() = this;

    connect(&Data1, &forms::DataView::Reposition, this, &frmnap::Data1_Reposition);
    connect(&Data1, &forms::DataView::Error, this, &frmnap::Data1_Error);
    connect(&Datachitietct, &forms::DataView::Error, this, &frmnap::Data1_Error);
    connect(cmdAdd, &QPushButton::clicked, this, &frmnap::cmdAdd_Click);
    connect(cmdclose, &QPushButton::clicked, this, &frmnap::cmdclose_Click);
    connect(cmdtracuu, &QPushButton::clicked, this, &frmnap::cmdtracuu_Click);
    connect(Cmdin, &QPushButton::clicked, this, &frmnap::Cmdin_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmnap::cmdUpdate_Click);
    connect(cmdsua, &QPushButton::clicked, this, &frmnap::cmdsua_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmnap::cmdDelete_Click);
    connectLineGrid();
    connect(Cmdsuabangtonghop, &QPushButton::clicked, this, &frmnap::Cmdsuabangtonghop_Click);
    connectSaveParts();
    connect(DBComboloaiCT, &forms::DataCombo::listClicked, this, &frmnap::DBComboloaiCT_Click);
    // textChanged also fires when the program sets the text, so setText on this box marks the kind
    // as edited just as typing does. Form_Load clears the mark after the controls are built.
    connect(TxtloaiCT, &QLineEdit::textChanged, this, [this] { mKindEdited = true; });
    // The navigation bar moves the list only while it is enabled (view mode).
    auto nav = [this](QToolButton* b, bool (forms::DataView::*move)()) {
        // The move is captured by value as a member pointer, so one handler serves the four arrows
        // and differs just in the DataView method it calls.
        connect(b, &QToolButton::clicked, this, [this, move] {
            if (!Data1Bar->isEnabled())
                return;
            // Nothing typed in view mode is written by the move.
            Data1.updateControls();
            (Data1.*move)();
        });
    };
    nav(Data1First, &forms::DataView::moveFirst);
    nav(Data1Previous, &forms::DataView::movePrevious);
    nav(Data1Next, &forms::DataView::moveNext);
    nav(Data1Last, &forms::DataView::moveLast);
}

// This body runs while mLineStore still exists. The members are destroyed after it, and the child
// widgets, the grid among them, later still in QWidget's destructor, so the link to the store has
// to be cut here.
frmnap::~frmnap()
{
    // The grid outlives the members; it reads the rows from the view alone.
    Datachitietct.setRowStore(nullptr);
}

frmnap* frmnap::instance()
{
    return loaded();
}

// Gives the one voucher window. A first call builds it and runs Form_Load; a later call while it
// is open just replaces the run it works with and leaves its mode, draft and typed text as they
// are.
frmnap* frmnap::load(const RunContext& run)
{
    if (!loaded()) {
        // Made without a parent, so nothing else deletes it at first. WA_DeleteOnClose makes
        // closing the window free it, and loaded() is then null for the next call.
        auto* w = new frmnap(run);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Form_Load();
    } else {
        loaded()->mRun.set(run);
    }
    return loaded();
}

// Makes a box that is never laid out or seen but can be bound like any other. It carries a field's
// value for code that reads the box, and being a child of the window it is deleted with it.
QLineEdit* frmnap::hidden(const char* name)
{
    QLineEdit* e = forms::namedLineEdit(this, name);
    e->hide();
    return e;
}

// Each builder adds its part to the bottom of the root layout, so the calls also fix the order on
// screen. The hidden boxes and the pick lists join no layout.
void frmnap::buildControls()
{
    // The parts top to bottom; the order they are made in is the focus chain's.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    buildTopRow(root);
    buildHeader(root);
    buildHiddenBoxes();
    buildGrid();
    root->addWidget(DBGridchitietct, 1);
    buildLineDetails(root);
    buildMessageRow(root);
    buildPickLists();
    // Has to come last: its tables copy the pointers of header, hidden and line boxes, and its Tab
    // chain ends in the grid, so all of them must exist by now.
    bindControls();
}

// The top row: status, buttons, navigation.
void frmnap::buildTopRow(QVBoxLayout* root)
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* top = new QHBoxLayout(Frame1);
    top->setContentsMargins(0, 0, 0, 0);
    auto* status = new QWidget(Frame1);
    auto* statusLayout = new QGridLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    // Both status labels go into cell 0,0 of the small grid layout and so cover each other. The
    // one made later, lbltrangthai, lies on top and carries the text; DatCheDoForm gives both the
    // same background.
    Lbltrangthai1 = new QLabel(status);
    Lbltrangthai1->setObjectName(QStringLiteral("Lbltrangthai1"));
    Lbltrangthai1->setAutoFillBackground(true);
    lbltrangthai = new QLabel(QStringLiteral("Xem chứng từ"), status);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    lbltrangthai->setAutoFillBackground(true);
    lbltrangthai->setMinimumWidth(forms::twips(2200));
    lbltrangthai->setAlignment(Qt::AlignCenter);
    statusLayout->addWidget(Lbltrangthai1, 0, 0);
    statusLayout->addWidget(lbltrangthai, 0, 0);
    top->addWidget(status);

    Cmdin = forms::namedButton(Frame1, "Cmdin", QStringLiteral("&In"));
    cmdDelete = forms::namedButton(Frame1, "cmdDelete", QStringLiteral("&Xoá"));
    cmdtracuu = forms::namedButton(Frame1, "cmdtracuu", QStringLiteral("&Tìm đến..."));
    cmdAdd = forms::namedButton(Frame1, "cmdAdd", QStringLiteral("&Nhập mới"));
    cmdsua = forms::namedButton(Frame1, "cmdsua", QStringLiteral("&Sửa"));
    cmdUpdate = forms::namedButton(Frame1, "cmdUpdate", QStringLiteral("&Ghi đĩa"));
    // There is nothing to save until a voucher is being entered or edited. DatCheDoForm disables
    // the button again on each return to view mode.
    cmdUpdate->setEnabled(false);
    cmdclose = forms::namedButton(Frame1, "cmdclose", QStringLiteral("&Kết thúc"));
    for (QPushButton* b : {Cmdin, cmdDelete, cmdtracuu, cmdAdd, cmdsua, cmdUpdate, cmdclose})
        top->addWidget(b);

    Data1Bar = new QFrame(Frame1);
    Data1Bar->setObjectName(QStringLiteral("Data1"));
    auto* bar = new QHBoxLayout(Data1Bar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    auto navButton = [this, bar](const char* name, Qt::ArrowType arrow) {
        auto* b = new QToolButton(Data1Bar);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        // Without a focus policy a click on an arrow leaves the keyboard where it was, so moving
        // through the vouchers does not pull the user out of the grid or a box.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    Data1First = navButton("Data1First", Qt::UpArrow);
    Data1Previous = navButton("Data1Previous", Qt::LeftArrow);
    mrecnum = forms::namedLineEdit(Data1Bar, "mrecnum");
    mrecnum->setAlignment(Qt::AlignCenter);
    mrecnum->setFixedWidth(forms::twips(1300));
    // The filter is what turns the box's FocusIn into a call of mrecnum_GotFocus. Its keys come
    // another way, through formKeyUp.
    mrecnum->installEventFilter(this);
    bar->addWidget(mrecnum);
    Data1Next = navButton("Data1Next", Qt::RightArrow);
    Data1Last = navButton("Data1Last", Qt::DownArrow);
    top->addWidget(Data1Bar);
    top->addStretch(1);
    root->addWidget(Frame1);
}

// The voucher's header boxes.
void frmnap::buildHeader(QVBoxLayout* root)
{
    auto* header = new QWidget(this);
    auto* h = new QGridLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    h->setHorizontalSpacing(4);
    h->setVerticalSpacing(2);

    DBComboloaiCT = new forms::DataCombo(header);
    DBComboloaiCT->setObjectName(QStringLiteral("DBComboloaiCT"));
    // The combo itself takes neither typing nor focus, because the user types in TxtloaiCT, which
    // is laid over it. The combo adds the drop-down: it lists nguonmoi and gives loaict as the
    // value chosen.
    DBComboloaiCT->setEditable(false);
    DBComboloaiCT->setFocusPolicy(Qt::NoFocus);
    DBComboloaiCT->setListField(QStringLiteral("nguonmoi"));
    DBComboloaiCT->setBoundColumn(QStringLiteral("loaict"));
    DBComboloaiCT->setMinimumWidth(forms::twips(2600));
    // Lets eventFilter see the combo's own Resize events and fit the kind box to the new size,
    // even when the window itself has not been resized.
    DBComboloaiCT->installEventFilter(this);
    // The kind box lies over the combo, leaving its drop-down button visible.
    TxtloaiCT = forms::namedLineEdit(DBComboloaiCT, "TxtloaiCT", 50);

    Txtsoct = forms::namedLineEdit(header, "Txtsoct", 20);
    txtSohieuct = forms::namedLineEdit(header, "txtSohieuct", 50);
    Txtngayct = forms::namedLineEdit(header, "Txtngayct", 10);
    Txtngaynhap = forms::namedLineEdit(header, "Txtngaynhap", 10);
    TxtSTT = forms::namedLineEdit(header, "TxtSTT");
    Txtnguoigiaodich = forms::namedGrowingLineEdit(header, "Txtnguoigiaodich", 150);
    Txtdiachidienthoai = forms::namedGrowingLineEdit(header, "Txtdiachidienthoai", 255);
    Txttennganhang = forms::namedGrowingLineEdit(header, "Txttennganhang", 255);
    Txttaikhoan = forms::namedGrowingLineEdit(header, "Txttaikhoan", 50);
    Txtmasonsnn = forms::namedGrowingLineEdit(header, "Txtmasonsnn", 50);
    Txtmakhobac = forms::namedGrowingLineEdit(header, "Txtmakhobac", 50);
    Txtnoidunggiaodich = forms::namedGrowingLineEdit(header, "Txtnoidunggiaodich", 255);
    Txtsoctgoc = forms::namedGrowingLineEdit(header, "Txtsoctgoc", 150);
    TxtTsoVND = forms::namedLineEdit(header, "TxtTsoVND");
    // DatCheDoForm sets this again in every mode, so the total cannot be typed over even while the
    // rest of the header is open for editing.
    TxtTsoVND->setReadOnly(true);
    TxtTsoVND->setAlignment(Qt::AlignRight);
    showsDatesWhole(Txtngayct);
    showsDatesWhole(Txtngaynhap);
    showsAmountsWhole(TxtTsoVND);
    Cmdsuabangtonghop = forms::namedButton(header, "Cmdsuabangtonghop", QStringLiteral("Sửa bảng tổng hợp"));

    int r = 0;
    // Puts a label at `col` and its box at `col + 1`, so a pair takes 1 + span columns. In the
    // second row the party's label is at 0 and its box fills 1 to 3 (span 3), which makes 4 the
    // next free column for the address label.
    auto put = [h](QWidget* l, QWidget* w, int row, int col, int span = 1) {
        h->addWidget(l, row, col);
        h->addWidget(w, row, col + 1, 1, span);
    };
    put(label(header, QStringLiteral("Loại CT")), DBComboloaiCT, r, 0);
    put(label(header, QStringLiteral("Số CT")), Txtsoct, r, 2);
    put(label(header, QStringLiteral("Số hiệu CT")), txtSohieuct, r, 4);
    put(label(header, QStringLiteral("Ngày CT")), Txtngayct, r, 6);
    put(label(header, QStringLiteral("Ngày nhập")), Txtngaynhap, r, 8);
    put(label(header, QStringLiteral("STT CT")), TxtSTT, r, 10);
    ++r;
    put(label(header, QStringLiteral("Đ.vị,Người giao dịch")), Txtnguoigiaodich, r, 0, 3);
    put(label(header, QStringLiteral("Địa chỉ")), Txtdiachidienthoai, r, 4, 3);
    h->addWidget(Cmdsuabangtonghop, r, 8, 1, 2);
    ++r;
    put(label(header, QStringLiteral("Tên NH")), Txttennganhang, r, 0, 3);
    put(label(header, QStringLiteral("TK NH")), Txttaikhoan, r, 4);
    put(label(header, QStringLiteral("Mã NS")), Txtmasonsnn, r, 6);
    put(label(header, QStringLiteral("Mã KB")), Txtmakhobac, r, 8);
    ++r;
    // This row fills the same eleven columns as the first: the content box covers 1 to 5, the
    // source document's label and box take 6 and 7, and the total's label is at 8 with its box
    // over 9 and 10.
    put(label(header, QStringLiteral("Nội dung giao dịch")), Txtnoidunggiaodich, r, 0, 5);
    put(label(header, QStringLiteral("CT gốc")), Txtsoctgoc, r, 6);
    Label1 = new QLabel(header);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("T.số VNĐ"));
    Label1->setAutoFillBackground(true);
    {
        // Changing a copy and setting it back keeps the label's other colours. The yellow shows
        // because the label fills its own background; without setAutoFillBackground a child label
        // would let its parent show through.
        QPalette p = Label1->palette();
        p.setColor(QPalette::Window, Qt::yellow);
        Label1->setPalette(p);
    }
    put(Label1, TxtTsoVND, r, 8, 2);
    lblbangchu = new QLabel(header);
    lblbangchu->setObjectName(QStringLiteral("lblbangchu"));
    lblbangchu->hide();
    root->addWidget(header);
}

// The hidden boxes bound to the header's and the line's other fields.
void frmnap::buildHiddenBoxes()
{
    Mloaict = hidden("Mloaict");
    Txtngayctchuan = hidden("Txtngayctchuan");
    Txtngaynhapchuan = hidden("Txtngaynhapchuan");
    // TxtSoTsovnd and TxttongsoVND are both bound to tsovnd in bindControls, while the visible
    // total TxtTsoVND is bound to Strtsovnd. A change to how the total is kept concerns all three.
    TxtSoTsovnd = hidden("TxtSoTsovnd");
    TxttongsoVND = hidden("TxttongsoVND");
    Txtmanv = hidden("Txtmanv");
    Txttennv = hidden("Txttennv");
    Txt1 = hidden("Txt1");
    txttenphongbanno = hidden("txttenphongbanno");
    txttenphongbanco = hidden("txttenphongbanco");
    Txttendoituongno = hidden("Txttendoituongno");
    Txttendoituongco = hidden("Txttendoituongco");
    TxtStrsotienvnd = hidden("TxtStrsotienvnd");
    Txtsotienvnd = hidden("Txtsotienvnd");
    Txttygia = hidden("Txttygia");
    Txtsotienngoaite = hidden("Txtsotienngoaite");
    Txtsoluong = hidden("Txtsoluong");
    Txtdongia = hidden("Txtdongia");
    TxtIDTSCD = hidden("TxtIDTSCD");
    TxttenloaiVTTS = hidden("TxttenloaiVTTS");
    Txttylehaomon = hidden("Txttylehaomon");
    txtidNSCD = hidden("txtidNSCD");
    TxtidNSNN = hidden("TxtidNSNN");
    TxtIDloaitien = hidden("TxtIDloaitien");
}

// The current line's bank and budget details under the grid.
void frmnap::buildLineDetails(QVBoxLayout* root)
{
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QGridLayout(Frame2);
    f2->setContentsMargins(0, 0, 0, 0);
    f2->setHorizontalSpacing(4);
    lbldongchitietct = new QLabel(QStringLiteral("Dòng :"), Frame2);
    lbldongchitietct->setObjectName(QStringLiteral("lbldongchitietct"));
    TxtTennganhangno = forms::namedLineEdit(Frame2, "TxtTennganhangno", 50);
    TxtSHtaikhoannganhangno = forms::namedLineEdit(Frame2, "TxtSHtaikhoannganhangno", 50);
    TxtTennganhangco = forms::namedLineEdit(Frame2, "TxtTennganhangco", 50);
    TxtSHtaikhoannganhangco = forms::namedLineEdit(Frame2, "TxtSHtaikhoannganhangco", 50);
    TxtmucNSCD = forms::namedLineEdit(Frame2, "TxtmucNSCD", 50);
    TxttieumucNSCD = forms::namedLineEdit(Frame2, "TxttieumucNSCD", 50);
    TxtchitieuNSCD = forms::namedLineEdit(Frame2, "TxtchitieuNSCD", 255);
    TxtmucNSNN = forms::namedLineEdit(Frame2, "TxtmucNSNN", 50);
    TxttieumucNSNN = forms::namedLineEdit(Frame2, "TxttieumucNSNN", 50);
    TxtchitieuNSNN = forms::namedLineEdit(Frame2, "TxtchitieuNSNN", 255);
    Txtloai = forms::namedLineEdit(Frame2, "Txtloai", 50);
    Txtkhoan = forms::namedLineEdit(Frame2, "Txtkhoan", 50);
    Txtchitieuloaikhoan = forms::namedLineEdit(Frame2, "Txtchitieuloaikhoan", 255);
    // Starts disabled because the window opens in view mode. A check box has no read-only state as
    // the text boxes have, so DatCheDoForm switches this one and the next by enabling them.
    CheckghigiamNSCD = new QCheckBox(QStringLiteral("Ghi giảm TCCĐ"), Frame2);
    CheckghigiamNSCD->setObjectName(QStringLiteral("CheckghigiamNSCD"));
    CheckghigiamNSCD->setEnabled(false);
    CheckghigiamNSNN = new QCheckBox(QStringLiteral("Ghi giảm NSNN"), Frame2);
    CheckghigiamNSNN->setObjectName(QStringLiteral("CheckghigiamNSNN"));
    CheckghigiamNSNN->setEnabled(false);
    f2->addWidget(lbldongchitietct, 0, 0);
    f2->addWidget(label(Frame2, QStringLiteral("NH nợ")), 0, 1);
    f2->addWidget(TxtTennganhangno, 0, 2);
    f2->addWidget(TxtSHtaikhoannganhangno, 0, 3);
    f2->addWidget(label(Frame2, QStringLiteral("NH có")), 0, 4);
    f2->addWidget(TxtTennganhangco, 0, 5);
    f2->addWidget(TxtSHtaikhoannganhangco, 0, 6);
    f2->addWidget(CheckghigiamNSCD, 0, 7);
    f2->addWidget(label(Frame2, QStringLiteral("TCCĐ :")), 1, 0);
    f2->addWidget(TxtmucNSCD, 1, 1);
    f2->addWidget(TxttieumucNSCD, 1, 2);
    f2->addWidget(TxtchitieuNSCD, 1, 3, 1, 4);
    f2->addWidget(CheckghigiamNSNN, 1, 7);
    f2->addWidget(label(Frame2, QStringLiteral("NSNN :")), 2, 0);
    f2->addWidget(TxtmucNSNN, 2, 1);
    f2->addWidget(TxttieumucNSNN, 2, 2);
    f2->addWidget(TxtchitieuNSNN, 2, 3);
    f2->addWidget(Txtloai, 2, 4);
    f2->addWidget(Txtkhoan, 2, 5);
    f2->addWidget(Txtchitieuloaikhoan, 2, 6, 1, 2);
    root->addWidget(Frame2);
}

// The message line and the running balances beside it.
void frmnap::buildMessageRow(QVBoxLayout* root)
{
    Lblthongbao = new QLabel(this);
    Lblthongbao->setObjectName(QStringLiteral("Lblthongbao"));
    Lblthongbao->setAutoFillBackground(true);
    {
        QPalette p = Lblthongbao->palette();
        p.setColor(QPalette::Window, Qt::yellow);
        Lblthongbao->setPalette(p);
    }
    // The running balances stand beside the message line, over no other
    // control: the key help keeps the room its text needs (its minimum width
    // is set with the text) and the balances take the rest of the row.
    auto* balanceRow = new QWidget(this);
    auto* br = new QHBoxLayout(balanceRow);
    br->setContentsMargins(0, 0, 0, 0);
    br->setSpacing(4);
    // The label was made on the window and moves to the row's widget here, so that the row places
    // it together with the balances.
    Lblthongbao->setParent(balanceRow);
    br->addWidget(Lblthongbao);
    Txtsotientonquy = forms::namedLineEdit(balanceRow, "Txtsotientonquy");
    Txtsotientonquy->setReadOnly(true);
    Txtsotientonquy->setFocusPolicy(Qt::NoFocus);
    Txtsotientonquy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Txtsotientonquy->setMinimumWidth(40);
    Txtsotientonquy->hide();
    // The balances get the stretch and the message label none, so spare width goes to the
    // balances. On a narrow window the box may shrink to 40 pixels, while the label keeps the
    // minimum width that Form_Load sets with its text.
    br->addWidget(Txtsotientonquy, 1);
    // Makes the row as tall as the balances box even while that box is hidden, so showing or
    // hiding it does not shift the grid above.
    Lblthongbao->setMinimumHeight(Txtsotientonquy->sizeHint().height());
    // The box is also the connection's context object, so the connection ends with it. The pointer
    // is copied into the lambda because a member cannot be captured by its own name without
    // `this`.
    connect(Txtsotientonquy, &QLineEdit::textChanged, Txtsotientonquy, [box = Txtsotientonquy](const QString& t) {
        // A text longer than the room left reads whole in its tip.
        box->setToolTip(t);
        // Setting a text leaves the cursor at its end, and a line edit scrolls to its cursor.
        // Going back to 0 shows the beginning of a balance text that is too long for the box.
        box->setCursorPosition(0);
    });
    root->addWidget(balanceRow);
}

// The asset posting types' list and the transactions' list, hidden until asked for.
void frmnap::buildPickLists()
{
    // A child of the window outside every layout, so it floats over the other controls and takes
    // no room while hidden. Form_Load raises it above its siblings and fills it in the full style.
    ListloaibuttoanTS = new QListWidget(this);
    ListloaibuttoanTS->setObjectName(QStringLiteral("ListloaibuttoanTS"));
    ListloaibuttoanTS->hide();

    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QHBoxLayout(Frame3);
    List1 = new QListWidget(Frame3);
    List1->setObjectName(QStringLiteral("List1"));
    DBGridnghiepvu = new forms::DataGrid(Frame3);
    DBGridnghiepvu->setObjectName(QStringLiteral("DBGridnghiepvu"));
    // The grid is tied to its data source now, but the rows come later, when bindData gives
    // Datanghiepvu a recordset.
    DBGridnghiepvu->setDataSource(&Datanghiepvu);
    DBGridnghiepvu->addColumn(QStringLiteral("TenNV"), QStringLiteral("Ten nghiep vu"), forms::twips(4000));
    f3->addWidget(List1);
    f3->addWidget(DBGridnghiepvu);
    Frame3->hide();
}

// The header and line boxes bound to their fields, the header's field rule
// and its Tab order.
void frmnap::bindControls()
{
    // Header boxes and the fields of Data1 they show. Some fields have a visible box and a hidden
    // partner, such as Ngayct with ngayctchuan. TxtloaiCT is deliberately absent from this list:
    // the voucher's own Loaict goes to the hidden Mloaict, while the kind box chooses which
    // vouchers are listed.
    const std::pair<QLineEdit*, const char*> bound[] = {
        {Mloaict, "Loaict"},
        {Txtsoct, "SOCT"},
        {txtSohieuct, "sohieuct"},
        {Txtngayct, "Ngayct"},
        {Txtngayctchuan, "ngayctchuan"},
        {Txtngaynhap, "Ngaynhap"},
        {Txtngaynhapchuan, "ngaynhapchuan"},
        {TxtSTT, "IDloaict"},
        {Txtnguoigiaodich, "Nguoigiaodich"},
        {Txtdiachidienthoai, "Diachidienthoai"},
        {Txttennganhang, "tennganhang"},
        {Txttaikhoan, "taikhoan"},
        {Txtmasonsnn, "masonsnn"},
        {Txtmakhobac, "makhobac"},
        {Txtnoidunggiaodich, "noidunggiaodich"},
        {Txtsoctgoc, "SoCTgoc"},
        {TxtTsoVND, "Strtsovnd"},
        {TxtSoTsovnd, "tsovnd"},
        {TxttongsoVND, "tsovnd"},
        {Txtmanv, "manv"},
        {Txttennv, "tennv"},
    };
    for (const auto& [b, f] : bound)
        Data1.bind(b, QLatin1String(f));
    // The same for the current line, bound to Datachitietct, which is also the grid's source. The
    // boxes under the grid and the hidden line boxes therefore work on the same records as the
    // cells.
    const std::pair<QLineEdit*, const char*> lineBound[] = {
        {txttenphongbanno, "tenphongbanno"},
        {txttenphongbanco, "tenphongbanco"},
        {Txttendoituongno, "Tendoituongno"},
        {Txttendoituongco, "Tendoituongco"},
        {TxtStrsotienvnd, "Strsotienvnd"},
        {Txtsotienvnd, "sotienvnd"},
        {Txttygia, "tygia"},
        {Txtsotienngoaite, "sotienngoaite"},
        {Txtsoluong, "soluong"},
        {Txtdongia, "dongia"},
        {TxtIDTSCD, "IDTSCD"},
        {TxttenloaiVTTS, "tenloaiVTTS"},
        {Txttylehaomon, "tylehaomon"},
        {txtidNSCD, "idNSCD"},
        {TxtidNSNN, "idNSNN"},
        {TxtIDloaitien, "IDloaitien"},
        {TxtTennganhangno, "Tennganhangno"},
        {TxtSHtaikhoannganhangno, "SHtaikhoannganhangno"},
        {TxtTennganhangco, "Tennganhangco"},
        {TxtSHtaikhoannganhangco, "SHtaikhoannganhangco"},
        {TxtmucNSCD, "MucNSCD"},
        {TxttieumucNSCD, "TieumucNSCD"},
        {TxtchitieuNSCD, "ChitieuNSCD"},
        {TxtmucNSNN, "MucNSNN"},
        {TxttieumucNSNN, "TieumucNSNN"},
        {TxtchitieuNSNN, "ChitieuNSNN"},
        {Txtloai, "Loai"},
        {Txtkhoan, "Khoan"},
        {Txtchitieuloaikhoan, "Chitieuloaikhoan"},
    };
    for (const auto& [b, f] : lineBound)
        Datachitietct.bind(b, QLatin1String(f));

    // The header boxes that take part in the field rule.
    mHeaderBoxes = {TxtloaiCT,        Txtsoct,           Txtngayct,          Txtngaynhap,
                    Txtnguoigiaodich, Txtdiachidienthoai, Txtnoidunggiaodich, Txtsoctgoc};
    // This makes eventFilter call boxGotFocus and boxLostFocus. It checks membership in the same
    // list, so a box outside it, such as txtSohieuct or Txttennganhang, gets neither call.
    // std::as_const keeps the loop from detaching the list.
    for (QLineEdit* b : std::as_const(mHeaderBoxes))
        b->installEventFilter(this);

    // Each call places its second widget right after its first, so the chain has to be built in
    // sequence, with the end of one call as the start of the next. A box added to the header needs
    // its two neighbouring calls changed together.
    setTabOrder(TxtloaiCT, Txtsoct);
    setTabOrder(Txtsoct, txtSohieuct);
    setTabOrder(txtSohieuct, Txtngayct);
    setTabOrder(Txtngayct, Txtngaynhap);
    setTabOrder(Txtngaynhap, TxtSTT);
    setTabOrder(TxtSTT, Txtnguoigiaodich);
    setTabOrder(Txtnguoigiaodich, Txtdiachidienthoai);
    setTabOrder(Txtdiachidienthoai, Txttennganhang);
    setTabOrder(Txttennganhang, Txttaikhoan);
    setTabOrder(Txttaikhoan, Txtmasonsnn);
    setTabOrder(Txtmasonsnn, Txtmakhobac);
    setTabOrder(Txtmakhobac, Txtnoidunggiaodich);
    setTabOrder(Txtnoidunggiaodich, Txtsoctgoc);
    setTabOrder(Txtsoctgoc, DBGridchitietct);
}

// Creates the line grid over Datachitietct and keeps it in two forms: the plain widget for focus
// and columns, and mLineGrid, the wrapper used to go to a cell and to show or hide columns.
void frmnap::buildGrid()
{
    DBGridchitietct = VoucherLineGrid::build(this, &Datachitietct);
    mLineGrid = VoucherLineGrid(DBGridchitietct);
    // Nearly every line is in dong: the currency cell shows it whole.
    DBGridchitietct->setColumnShows(DBGridchitietct->columnOf(QStringLiteral("Loaitien")), QStringLiteral("Đồng Việt Nam"));
    // Closed for typing from the start; DatCheDoForm opens it in the modes other than view.
    DBGridchitietct->setAllowUpdate(false);
    // A voucher is read and typed line by line: several lines stay on show
    // on a small screen too.
    DBGridchitietct->setMinimumLines(5);
}

// Fits the kind box over the combo. It is called from the window's resizeEvent and from
// eventFilter when the combo changes size, since no layout looks after a box that lies on another
// control.
void frmnap::placeKindBox()
{
    // Leaves the combo's drop-down button uncovered.
    const int button = qMax(18, DBComboloaiCT->height());
    // The button is taken as square. A combo 200 wide and 24 high leaves a box of 200 - 24 = 176;
    // one just 20 wide would give -4, and the lower limit keeps the box at 10.
    TxtloaiCT->setGeometry(0, 0, qMax(10, DBComboloaiCT->width() - button), DBComboloaiCT->height());
}

// The base class handles the event first. The kind box and the frames are then placed by hand,
// because they belong to no layout that would move them.
void frmnap::resizeEvent(QResizeEvent* e)
{
    forms::FormWindow::resizeEvent(e);
    placeKindBox();
    placeFrames();
}

// --- loading ---

void frmnap::Form_Load()
{
    SharedState& g = G();
    // -1 is no column's index, so these start out pointing at no column of the grid.
    mRememberedGridColumn = -1;
    mCotTraiNhom1 = mCotTraiNhom2 = mCotTraiNhom3 = mCotTraiNhom4 = -1;
    // The design width cuts a long account number at the font in use.
    const QString accounts = lookup::bankAccountNumbers(G().gRsNganHang);
    for (const char* field : {"SHtaikhoannganhangno", "SHtaikhoannganhangco"})
        DBGridchitietct->setColumnShows(DBGridchitietct->columnOf(QLatin1String(field)), accounts);
    // Records each column's width in twips, with 0 for a column that is not marked as shown. It
    // comes after the account columns were fitted above, so the widths kept are the fitted ones.
    for (const VoucherLineGrid::Column& c : VoucherLineGrid::columns())
        mDoRongCot[c.col] = c.shown ? forms::toTwips(DBGridchitietct->columnWidth(c.col)) : 0;
    mDaLayDongUNC = false;
    mKeptOrderLines.clear();

    // Editing first needs the right "Ks". The lock check below can take the permission away but
    // cannot give it.
    mChoPhepSua = rights::holds(mRun->rights, QStringLiteral("Ks"));
    const QString nam = mRun->year;
    // Looks just for a whole year that is locked. In year 2024 the notice appears when the lock
    // date in standard form is "20241231"; a lock on an earlier day leaves mChoPhepSua as the
    // right set it.
    if (NgayChuan(mRun->lockDate) == nam + QStringLiteral("1231")) {
        showNotice(QStringLiteral("Sổ kế toán năm ") + nam + QStringLiteral(" đã bị khoá, không cho phép nhập sửa!"),
                     NoticeKind::Ok);
        mChoPhepSua = false;
    }
    shell::setStatusText(QStringLiteral("Đang dùng file dữ liệu : ") + g.gDuongDanTCCD);

    // Several funding sources show the two funding columns.
    mLineGrid.setShown(vouchers::lines::NguonNo, mRun->unit.manyFunds);
    mLineGrid.setShown(vouchers::lines::NguonCo, mRun->unit.manyFunds);
    int total = 0;
    for (int c = 0; c < vouchers::lines::kColumnCount; ++c)
        if (DBGridchitietct->isColumnVisible(c))
            total += forms::toTwips(DBGridchitietct->columnWidth(c));
    // The viewport may still have its small size from before the window is shown, so 98 % of the
    // window's width is used when that is larger.
    const int gridWidth = forms::toTwips(qMax(DBGridchitietct->viewport()->width(), width() * 98 / 100));
    if (gridWidth - total > 2000) {
        // Gives spare width to the description column, in twips, keeping 1000 free and stopping at
        // 4500. With a grid of 15000, visible columns of 12500 and a description of 2500, the
        // result is 2500 + 2500 - 1000 = 4000. With columns of 11000 it would be 5500 and is cut
        // to 4500.
        const int w = qMin(4500, forms::toTwips(DBGridchitietct->columnWidth(vouchers::lines::DienGiai)) + gridWidth - total - 1000);
        DBGridchitietct->setColumnWidth(vouchers::lines::DienGiai, forms::twips(w));
    }

    mDraft.mode = vouchers::DraftMode::View;
    mDaDoiLoaiCT = false;
    mGiaTriBanDau.clear();
    // This flag lives in the shared state and outlasts a window. If it were still true, formKeyUp
    // would skip regrouping the thousands in the amount cells.
    g.gDangGoThapPhan = false;
    mODaEnter.clear();
    mDaCanhBaoNam = false;
    mKindEdited = false;

    // The two styles of the window part here. The full style gets the key help, the copy buffer
    // and the asset posting list; the other gets the transaction groups and its quick-entry
    // frames.
    if (mRun->unit.fullStyle) {
        for (QString* v : {&mDraft.previous.address, &mDraft.previous.bankName, &mDraft.previous.bankAccount, &mDraft.previous.stateBudgetCode, &mDraft.previous.treasuryCode, &mDraft.previous.date,
                           &mDraft.previous.entryDate, &mDraft.previous.party, &mDraft.previous.content, &mDraft.previous.number, &mDraft.previous.originalNumber})
            v->clear();
        // One more entry than kCopyMark, so that kCopyMark itself is a valid index, the last one.
        // All entries start empty.
        mDongDem = QStringList(kCopyMark + 1, QString());
        Lblthongbao->setText(
            QStringLiteral(" F4: Xoá cả ô;  F5: Bảng tham khảo; F3: Tìm tiếp; F6,Ctrl+F6: Copy dữ liệu.") +
            QStringLiteral("\r\n") + QStringLiteral("  F7: Chọn phiếu UNC; F8: Copy; F9: Dán; ") +
            QStringLiteral("Ctrl+L,Ctrl+X : chuyển dòng lên (L), xuống (X)"));
        // Both lines whole, accents and descenders too, however little
        // height the window has to give.
        Lblthongbao->setMinimumSize(Lblthongbao->sizeHint().expandedTo(Lblthongbao->minimumSize()));
        ListloaibuttoanTS->raise();
        ListloaibuttoanTS->clear();
        // These are the texts that assetpostings.h names for a line's stored LoaibuttoanTS.
        // Rewording one here would part it from the text the asset postings are told by, and from
        // lines already stored.
        ListloaibuttoanTS->addItems({QStringLiteral("Ghi tăng TS"), QStringLiteral("Ghi giảm GT còn lại"),
                                     QStringLiteral("ĐC tăng số lượng"), QStringLiteral("ĐC giảm số lượng"),
                                     QStringLiteral("ĐC tăng nguyên giá"), QStringLiteral("ĐC giảm nguyên giá"),
                                     QStringLiteral("Ghi tăng hao mòn"), QStringLiteral("Ghi giảm hao mòn")});
    } else {
        // Runs in parallel with mMaNhomNghiepVu: the name at an index belongs to the codes at the
        // same index, and List1 shows the names in this order. A group added or moved in one list
        // has to be added or moved in the other.
        mTenNhomNghiepVu = {QStringLiteral("--- Tất cả nghiệp vụ ---"), QStringLiteral("Thu tiền mặt"),
                            QStringLiteral("Chi tiền mặt"), QStringLiteral("Thu tiền gửi ngân hàng, kho bạc"),
                            QStringLiteral("Chi tiền gửi ngân hàng, kho bạc"),
                            QStringLiteral("Nhận tích luỹ - Bàn giao tích luỹ")};
        // Every code stands between dashes, so a search for a code with its dashes finds whole
        // codes: "-gt-" is in the cash payments group but does not match "-gttm-" beside it. The
        // first entry, "*", goes with the group of all transactions.
        mMaNhomNghiepVu = {QStringLiteral("*"),
                           QStringLiteral("-tkptm-nkptm-tcdtm-GCTM-tqxhtm-rt-tdttctm-ttgtm-ttutm-"),
                           QStringLiteral("-ckptm-nopnstm-ccdtm-gt-cqxhtm-gttm-cdttctm-ctgtm-tutm-"),
                           QStringLiteral("-tkptg-nkptg-tcdtg-GCTG-tqxhtg-tdttctg-ttgtg-ttutg-"),
                           QStringLiteral("-ckptg-nopnstg-ccdtg-cqxhtg-gttg-cdttctg-ctgtg-ctg-tutg-"),
                           QStringLiteral("-ntl-bgtl-")};
        List1->clear();
        List1->addItems(mTenNhomNghiepVu);
        framesOnLoad();
    }
    // The last step, as it sets the buttons and puts the cursor in the grid, which relies on the
    // columns, the permission and the draft state settled above.
    DatCheDoForm(vouchers::DraftMode::View);
}

// --- binding ---

void frmnap::bindData(const VoucherBinding& d)
{
    // The transaction kinds are replaced when the binding says it carries them; otherwise the grid
    // of transactions keeps the recordset it has.
    if (d.kindsBound)
        Datanghiepvu.setRecordset(d.transactionKinds);
    if (d.kindBoxSet)
        TxtloaiCT->setText(d.loaiCT);
    Data1.setDatabase(mRun->finance);
    Data1.setRecordSource(d.voucherSql, d.voucherParams);
    Datachitietct.setDatabase(mRun->finance);
    {
        // Holds back every signal of Data1 while the list is read and moved to its end. Without it
        // each step would run Data1_Reposition and load a voucher's lines for nothing. The braces
        // end the block before the direct call further down.
        const QSignalBlocker block(&Data1);
        // A carry of the year that another machine made while this one had
        // it open is told as the vouchers open.
        carrymark::readTellingNewCarry(mRun.get(), true, true, [this] { Data1.refresh(); });
        if (Data1.recordCount() > 0)
            Data1.moveLast();
    }
    // With no voucher in the list the amount in words and the lines are emptied by hand, so
    // nothing of an earlier list stays on show, and there is nothing to print or search.
    if (Data1.recordCount() == 0) {
        lblbangchu->clear();
        loadLines(QString(), 0);
        Cmdin->setEnabled(false);
        cmdtracuu->setEnabled(false);
    }
    // The list is shown once, on its last voucher.
    Data1_Reposition();
    // Comes after the vouchers are bound and leaves the combo with no entry chosen, so filling the
    // kind list does not change which vouchers were just listed.
    bindVoucherKinds();
}

// Also called through referencelists when the list of kinds changes while the window is open, so
// it has to give the same result however often it runs.
void frmnap::bindVoucherKinds()
{
    Dataloaict.setRecordset(G().gRsLoaiCT);
    DBComboloaiCT->setRowSource(&Dataloaict);
    // "(Tất cả CT)" stands for every kind; offer it when the list lacks it.
    if (DBComboloaiCT->findListText(QStringLiteral("- (Tất cả CT)")) < 0) {
        // The search above compares the text shown; this one compares the value behind each entry,
        // ignoring case. The entry is added when both fail, so a list that has it under another
        // caption does not get it twice.
        bool has = false;
        for (int i = 0; i < DBComboloaiCT->count(); ++i)
            has = has || vntext::equalNoCase(DBComboloaiCT->itemData(i).toString(), QStringLiteral("(Tất cả CT)"));
        if (!has)
            DBComboloaiCT->addItem(QStringLiteral("- (Tất cả CT)"), QStringLiteral("(Tất cả CT)"));
    }
    // No entry stays selected: the kind in force is the text in TxtloaiCT over the combo.
    DBComboloaiCT->setCurrentIndex(-1);
}

// --- closing ---

bool frmnap::queryUnload()
{
    // Any mode but view means a voucher is still being entered or edited, so the window refuses to
    // close and tells the user to finish first. False stands for the refusal.
    if (windowMode() != WindowMode::View) {
        showNotice(QStringLiteral("Phải hoàn thành việc nạp, sửa chứng từ trước khi đóng các cửa sổ chương trình!"),
                     NoticeKind::Ok);
        return false;
    }
    return true;
}

// Leaves the shared state as it is without a voucher window. loaded() is emptied at once because a
// window with WA_DeleteOnClose is deleted a little later, and until then instance() would still
// return it. The comparison with `this` protects a newer window's entry.
void frmnap::formUnload()
{
    SharedState& g = G();
    g.gDangNhapChungTu = false;
    mDraft.review = vouchers::ReviewList::None;
    // The next opening loads a new window.
    if (loaded() == this)
        loaded() = nullptr;
    shell::waitCursor(false);
    shell::setStatusText(shell::statusLineFor(g.gDuongDanTCCD));
}

void frmnap::cmdclose_Click()
{
    // Set before the close is tried, so the menu stays allowed even when the window remains open.
    G().gChoPhepMenu = true;
    // The sub-window of the main window closes with the window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// --- keys ---

bool frmnap::Form_KeyPress(QKeyEvent* e)
{
    // The modifiers passed on are those that formKeyUp recorded, not the ones of this event.
    return forms::swallowsEntryCharacter(e, mKeyModifiers);
}

// True takes the key press away from the focused control. Few presses are stopped here; the
// window's own actions run in formKeyUp, after the control has already received the character.
bool frmnap::formKeyDown(QKeyEvent* e)
{
    // Only text editors would take the character; the line boxes never type
    // a line break, and the grid and the buttons keep their Enter and Esc.
    QWidget* f = QApplication::focusWidget();
    if (qobject_cast<QPlainTextEdit*>(f) && Form_KeyPress(e))
        return true;
    // Ctrl+Enter types a line break in no box.
    if (qobject_cast<QLineEdit*>(f) && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & Qt::ControlModifier))
        return true;
    // F4 in the kind box empties it on release; the combo around the box
    // would open its list on the press and keep the release from the window.
    if (f == TxtloaiCT && e->key() == Qt::Key_F4)
        return true;
    return false;
}

bool frmnap::formKeyUp(QKeyEvent* e)
{
    // The numbers compared below are virtual-key codes: 13 Enter, 16 to 18 Shift, Ctrl and Alt, 27
    // Esc, 32 space, 116 F5, 117 F6 and 188 the comma.
    const int key = forms::keyCodeOf(e);
    // Leaving this early matters for the state kept between keys: releasing Shift between two
    // Enters in a header box would otherwise clear mODaEnter, and the second Enter would count as
    // a first.
    if (key == 16 || key == 17 || key == 18)
        return false; // a modifier alone changes nothing recorded
    SharedState& g = G();
    mMaPhimCuoi = key;
    mKeyModifiers = forms::shiftMaskOf(e->modifiers());
    mToldAccount.clear();
    // The mark of a lookup closed without a pick serves the F5 and the Esc
    // that closed it; any other key ends it, so later cell checks speak again.
    if (key != 116 && key != 27 && g.gKetQuaTraCuu == QLatin1String("frmthamkhaodat"))
        g.gKetQuaTraCuu.clear();
    QWidget* f = focusedBox();
    // F6 in a box of the quick-entry frame, Ctrl+F6 over the whole frame.
    if (key == 117 && !mRun->unit.fullStyle && frameF6(f, windowMode() == WindowMode::New && mKeyModifiers == 2))
        return true;
    // Keys released in the record number box end here in every mode, so none of the rules below
    // touch it. Enter is reported as used, the others are not.
    if (f == mrecnum) {
        mrecnum_KeyUp(key, mKeyModifiers);
        return key == 13;
    }
    if (key == 13 && f == ListloaibuttoanTS) {
        ListloaibuttoanTS_DblClick();
        return true;
    }
    // Enter in a header box: a second Enter in the same box goes to the lines.
    static const char* const header[] = {"TxtloaiCT",   "Txtsoct",          "txtSohieuct",        "Txtngayct",
                                         "Txtngaynhap", "Txtsoctgoc",       "Txtnguoigiaodich",   "Txtnoidunggiaodich",
                                         "Txtdiachidienthoai", "Txttennganhang", "Txttaikhoan", "Txtmasonsnn",
                                         "Txtmakhobac"};
    // Traced for Txtsoct: the first Enter stores its name in mODaEnter and goes on to the handling
    // below; a second Enter finds the same name and moves to the debit account of the lines.
    // Another key in between normally clears the name. isAncestorOf keeps out boxes of other
    // windows.
    if (key == 13 && f && isAncestorOf(f)) {
        for (const char* name : header)
            if (f->objectName() == QLatin1String(name)) {
                if (f == Txtsoctgoc && isEnteringOrEditing()) {
                    // The last header box: Enter goes on into the lines.
                    mODaEnter = f->objectName();
                    DBGridchitietct->setFocus(Qt::OtherFocusReason);
                    mLineGrid.goTo(vouchers::lines::TkNo);
                    return true;
                } else if (mODaEnter == f->objectName()) {
                    // Without lines there is no cell to go to, so the second Enter falls through
                    // and is treated like an ordinary one.
                    if (Datachitietct.recordCount() > 0) {
                        mLineGrid.goTo(vouchers::lines::TkNo);
                        DBGridchitietct->setFocus(Qt::OtherFocusReason);
                        return true; // this Enter only enters the lines
                    }
                } else {
                    mODaEnter = f->objectName();
                }
                break;
            }
    }
    // Number keys of the amount cells regroup the thousands as they are typed.
    // The frames' amount boxes group as the grid's amount cells do.
    const bool frameAmount = f && f->objectName() == QLatin1String("MtxtStrsotienvnd");
    if (key != 13 && !g.gDangGoThapPhan && isEnteringOrEditing() && (f == DBGridchitietct || frameAmount)) {
        // Cleared before each key, as the test after XuLyPhimSo would otherwise take a true left
        // by an earlier key for this one and end the handling too soon.
        g.gPhimSoDaXuLy = false;
        const int c = DBGridchitietct->col();
        if (frameAmount) {
            XuLyPhimSo(f, mKeyModifiers, key, g.gDangGoThapPhan);
        } else if (c == vouchers::lines::SoTienVND || c == vouchers::lines::TyGia || c == vouchers::lines::NgoaiTe ||
                   c == vouchers::lines::SoLuong || c == vouchers::lines::DonGia) {
            // While a cell is being typed in, the digits are in its editor; with no cell open
            // there is no editor and the grid itself is passed.
            QWidget* editor = DBGridchitietct->cellEditor();
            XuLyPhimSo(editor ? editor : DBGridchitietct, mKeyModifiers, key, g.gDangGoThapPhan);
        }
        if (g.gPhimSoDaXuLy)
            return false;
    }
    // Reached by keys that the number handling did not claim. It ends the wait for a second Enter
    // in the same header box.
    if (key != 13)
        mODaEnter.clear();
    // Function keys get their turn before Enter, space and the comma; a key handled there goes no
    // further.
    if (functionKey(key, mKeyModifiers))
        return true;
    // These three keys end a word, so they are the ones that expand an abbreviation. Across this
    // block Enter is reported as used, while space and the comma are not.
    if (key == 13 || key == 32 || key == 188) {
        // Read again because functionKey may have moved the focus since the box was first looked
        // up.
        f = focusedBox();
        if (f == TxtloaiCT && (windowMode() == WindowMode::New || windowMode() == WindowMode::View)) {
            expandAbbreviationIn(TxtloaiCT, key, g.gRsLoaiCT, QStringLiteral("loaict"));
            if (g.gDaThayDoi) {
                // The key has typed its character by the time it is released, so the space or
                // comma that asked for the expansion is still in the box: "abc," becomes "abc"
                // before the list of vouchers is opened with it.
                TxtloaiCT->setText(TxtloaiCT->text().trimmed().remove(u','));
                MoDanhSachChungTu();
            }
            return key == 13;
        }
        // Stands before the mode check, so it holds in view mode too. It moves on when the number
        // differs from the record's; an unchanged number goes to the rules below.
        if (f == Txtsoct && Data1.dataChanged(Txtsoct)) {
            txtSohieuct->setFocus(Qt::OtherFocusReason);
            return key == 13;
        }
        // In view mode nothing below may run, since it fills in or changes voucher data.
        if (!isEnteringOrEditing())
            return key == 13;
        if (f == DBGridchitietct) {
            gridKeyEnter(key);
            return key == 13;
        }
        if (f == Txtnguoigiaodich) {
            DienThongTinDoiTuong();
        } else if (f == Txtdiachidienthoai || f == Txtnoidunggiaodich) {
            // The cast needs no check, as the condition has just matched f with one of two line
            // edits.
            expandAbbreviationIn(static_cast<QLineEdit*>(f), key, g.gRsChuTat, QStringLiteral("chudu"));
        } else if (f == Txtngayct && Data1.dataChanged(Txtngayct)) {
            Txtngaynhap->setFocus(Qt::OtherFocusReason);
        } else if (f == Txtngaynhap && Data1.dataChanged(Txtngaynhap)) {
            Txtnguoigiaodich->setFocus(Qt::OtherFocusReason);
        } else if (key == 13) {
            // Enter with the focus elsewhere acts like Enter in the grid. Space and the comma do
            // nothing there.
            gridKeyEnter(key);
        }
        return key == 13;
    }
    return false;
}

// Watches events without taking them: each path returns false or the base class's answer, so the
// boxes still handle their own focus and size.
bool frmnap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBComboloaiCT && event->type() == QEvent::Resize) {
        placeKindBox();
        return false;
    }
    if (watched == mrecnum && event->type() == QEvent::FocusIn) {
        mrecnum_GotFocus();
        return false;
    }
    if (auto* b = qobject_cast<QLineEdit*>(watched); b && mHeaderBoxes.contains(b)) {
        if (event->type() == QEvent::FocusIn) {
            boxGotFocus(b);
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Another window taking the keyboard, or a popup, is no leaving.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // True just while boxLostFocus runs, which can thus tell leaving by Tab from
                // leaving by a click. Shift+Tab has its own focus reason and does not count as Tab
                // here.
                mLeftByTab = reason == Qt::TabFocusReason;
                boxLostFocus(b);
                mLeftByTab = false;
            }
        }
    }
    return forms::FormWindow::eventFilter(watched, event);
}

// --- modes ---

void frmnap::DatCheDoForm(vouchers::DraftMode chosenMode)
{
    // For the other modes this routine just unlocks the boxes and the grid and returns halfway.
    // The mode in the draft, the captions, the status text and the cursor are then the caller's
    // task. View mode is set completely here.
    const bool v = chosenMode == vouchers::DraftMode::View;
    Cmdsuabangtonghop->setEnabled(v);
    Data1Bar->setEnabled(v);
    Data1.setEnabled(v);
    mrecnum->setEnabled(v);
    CheckghigiamNSCD->setEnabled(!v);
    CheckghigiamNSNN->setEnabled(!v);
    for (QLineEdit* b : {Txtdiachidienthoai, Txttennganhang, Txttaikhoan, Txtmasonsnn, Txtmakhobac, txtSohieuct,
                         Txtngaynhap, Txtngayct, Txtnguoigiaodich, Txtnoidunggiaodich, TxtSTT, Txtsoctgoc,
                         TxtTennganhangco, TxtTennganhangno, TxtSHtaikhoannganhangco, TxtSHtaikhoannganhangno,
                         TxtmucNSCD, TxtmucNSNN, Txtloai, Txtkhoan, TxttieumucNSCD, TxttieumucNSNN, TxtchitieuNSCD,
                         TxtchitieuNSNN, Txtchitieuloaikhoan})
        b->setReadOnly(v);
    // Repeated outside the loop because the total must stay closed in the editing modes too.
    TxtTsoVND->setReadOnly(true);
    DBGridchitietct->setAllowUpdate(!v);
    framesOnMode(v);
    // In SummaryEdit the existing lines can be changed but no line can be added; the other editing
    // modes allow both.
    DBGridchitietct->setAllowAddNew(!v && chosenMode != vouchers::DraftMode::SummaryEdit);
    if (!v)
        return;

    TxtloaiCT->setReadOnly(false);
    DBComboloaiCT->setEnabled(true);
    cmdAdd->setText(QStringLiteral("&Nhập mới"));
    cmdsua->setText(QStringLiteral("&Sửa"));
    cmdUpdate->setEnabled(false);
    Cmdin->setEnabled(true);
    cmdtracuu->setEnabled(true);
    cmdAdd->setEnabled(true);
    // Has to follow the general enabling above, which it partly takes back: while a review list is
    // shown, no voucher is added and none is searched for.
    if (isReviewing()) {
        cmdAdd->setEnabled(false);
        cmdtracuu->setEnabled(false);
    }
    cmdsua->setEnabled(true);
    cmdclose->setEnabled(true);
    lbltrangthai->setText(vouchers::statusText(vouchers::DraftMode::View, mDraft.review));
    {
        // Both labels in the shared cell get the same colour, so no strip of another colour shows
        // at the edge of the upper one.
        const QColor teal(0, 192, 192);
        QPalette p = lbltrangthai->palette();
        p.setColor(QPalette::Window, teal);
        p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
        lbltrangthai->setPalette(p);
        QPalette p1 = Lbltrangthai1->palette();
        p1.setColor(QPalette::Window, teal);
        Lbltrangthai1->setPalette(p1);
    }
    // Set before the cursor is placed, since DatConTroSauCheDo asks whether a voucher is being
    // entered or edited to decide where it goes.
    mDraft.mode = vouchers::DraftMode::View;
    Txtsotientonquy->hide();
    // The buttons that depend on the voucher shown (rights, lock date, an
    // empty list) are set as the list's move sets them.
    setButtonsForVoucher();
    DatConTroSauCheDo();
}

void frmnap::DatConTroSauCheDo()
{
    // While entering or editing, the cursor starts in the voucher date if gCoNhapNgayCT is false.
    // In all other cases, view mode included, it goes to the debit account in the grid.
    if (isEnteringOrEditing() && !G().gCoNhapNgayCT) {
        Txtngayct->setFocus(Qt::OtherFocusReason);
        return;
    }
    DBGridchitietct->setFocus(Qt::OtherFocusReason);
    mLineGrid.goTo(vouchers::lines::TkNo);
}

// --- the window in the run ---

void frmnap::openVoucherEntry(const RunContext& run)
{
    shell::waitCursor(true);
    // An open window is bound by the binder; a new one once it is loaded.
    const bool wasLoaded = instance() != nullptr;
    const VoucherBinding binding = NapDuLieuNhapCT(run, QString(), run.unit.fullStyle, G().gBangChiTietCT);
    G().gRsChungTuNhap = binding.entered;
    // load() makes instance() non-null, so wasLoaded had to be read before it. A new window gets
    // the binding below; a window already open received it through the binder while the data was
    // read, and binding it twice would load everything again.
    frmnap* w = load(run);
    if (!wasLoaded)
        w->bindData(binding);
    G().gDangNhapChungTu = true;
    if (frmmain* m = frmmain::instance()) {
        // A window shown before already sits in a sub-window and just has to be shown; one shown
        // for the first time has to be placed in the main window.
        if (!qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            // The parent is looked up again after this call because it is showChild that may give
            // the window its sub-window.
            m->showChild(w);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
                // Fills the client area; no control box, not moved or resized.
                sub->setWindowFlags(Qt::FramelessWindowHint);
                // Changing window flags hides a widget, so the sub-window has to be shown after
                // them, not before.
                sub->showMaximized();
            }
        } else {
            w->show();
        }
    } else {
        w->show();
    }
    shell::waitCursor(false);
    // The cursor was first placed during Form_Load, before a new window was visible. It is placed
    // again now that the window is shown, and a window that was already open goes back to the
    // first cell as well.
    w->DBGridchitietct->setFocus(Qt::OtherFocusReason);
    w->mLineGrid.goTo(vouchers::lines::TkNo);
}

void frmnap::registerOpeners()
{
    // The callbacks capture no window but ask instance() at each call. They can thus be registered
    // once, before a window exists, and do nothing while none is open.
    voucherdata::setBinder([](const VoucherBinding& d) {
        if (frmnap* w = instance())
            w->bindData(d);
    });
    referencelists::windows().rebindVoucherKinds = [] {
        if (frmnap* w = instance())
            w->bindVoucherKinds();
    };
    // Ties the name "nap" to openVoucherEntry, so the main window can open voucher entry by that
    // name without calling this class directly.
    frmmain::setOpener(QStringLiteral("nap"), [](const RunContext& run) { openVoucherEntry(run); });
    linkSearch();
}
