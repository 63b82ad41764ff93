// The voucher search form: its controls, opening, the kind list, the date
// boxes, clearing, closing and "&Tra cứu".
#include "search/frmtracuu.h"
#include "search/searchdraft.h"
#include "ui/numberbox_ui.h"
#include "search/frmketquatracuu.h"
#include "search/vouchersearch.h"
#include "search/voucherwindow_ui.h"
#include "lookup/frmthamkhao.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/keys.h"
#include "platform/forms/namedwidgets.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/windowmode.h"
#include "core/writecontext.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Takes voucher conditions from the user, runs the search and hands a result with lines to
// frmketquatracuu. openSearch gets the single form through load and shows it; cmdtracuu_Click
// gathers the boxes with searchCriteria and calls searchVouchers. After a successful search the
// form hides instead of closing, so its conditions are still there when the results window calls
// showWindow. The shared gDangMoTraCuu is raised while a search is open, and gCheDoKetQuaTraCuu
// tells whether it began in the voucher window. The VoucherWindow object that both search windows
// call through is kept here too.
QPointer<frmtracuu>& loadedSearch()
{
    static QPointer<frmtracuu> w;
    return w;
}

// Only describes the signs ; + ! - > >= < <=. The form passes the box texts on without parsing
// them, so this text has to be changed together with the search that interprets them.
QString guideText()
{
    const QString newline = QStringLiteral("\r\n");
    return QStringLiteral("  Hướng dẫn:   F4 : xoá cả ô      F5: Chọn theo danh sách ") +
           QStringLiteral("hoặc gõ các chữ tắt + Enter để nhập từ danh mục.") + newline +
           QStringLiteral("  Ký hiệu dùng cho các ô đặt điều kiện bằng chữ (tài khoản,tên đơn vị, đối tượng v.v..):") +
           QStringLiteral("   Dấu chấm phảy :   a;b  (có a hoặc b) ") + newline +
           QStringLiteral("    Dấu + :   a+b  (phải có cả a và b)   Dấu chấm than :  !a  (khác a, không có a)   ") +
           newline + QStringLiteral("  Ký hiệu dùng cho các ô điều kiện số (số tiền,tỷ giá, số lượng v.v..):  ") +
           QStringLiteral(" Dấu trừ :  10-45  (các số từ 10 đến 45) ") + newline +
           QStringLiteral("    Các dấu >,>=,<,<=   :    >3 (lớn hơn 3)      <=15 (nhỏ hơn hoặc bằng 15)");
}

} // namespace

// SearchFrame is handed this form before any box exists. The widgets come from buildControls,
// which is why the connections have to follow it.
frmtracuu::frmtracuu(const RunContext& run, QWidget* parent)
    : forms::FormWindow(parent), SearchFrame(this, {.forceYear = true,
                                                    .numberKeysWhileDecimal = false,
                                                    .copy = &SaoChepSoChon,
                                                    .paste = &pasteText}),
      mRun(run)
{
    setObjectName(QStringLiteral("frmtracuu"));
    setWindowTitle(QStringLiteral("Tra cứu chứng từ kế toán"));
    buildControls();
    loadedSearch() = this;
    connect(cmdtracuu, &QPushButton::clicked, this, &frmtracuu::cmdtracuu_Click);
    connect(cmdxoa, &QPushButton::clicked, this, &frmtracuu::cmdxoa_Click);
    connect(cmdclose, &QPushButton::clicked, this, &frmtracuu::cmdclose_Click);
    connect(DBComboloaiCT, &forms::DataCombo::listClicked, this, &frmtracuu::DBComboloaiCT_Click);
}

// Clears the pointer only if it still names this form; formUnload may have released it already and
// a newer form may have taken its place.
frmtracuu::~frmtracuu()
{
    if (loadedSearch() == this)
        loadedSearch() = nullptr;
}

frmtracuu* frmtracuu::instance()
{
    return loadedSearch();
}

// For a form already loaded only the run is exchanged, and the typed conditions stay. showWindow
// then reads the voucher kinds from the new run's finance file.
frmtracuu* frmtracuu::load(const RunContext& run)
{
    if (!loadedSearch()) {
        auto* w = new frmtracuu(run);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Form_Load();
    } else {
        loadedSearch()->mRun.set(run);
    }
    return loadedSearch();
}

// The order counts: layOutCriteria places the boxes that buildCriteriaBoxes makes, and
// chainAllTabs comes last because it needs the boxes, the checks and the buttons.
void frmtracuu::buildControls()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 4, 6, 4);
    top->setSpacing(4);
    top->addLayout(titleBand(QStringLiteral("Tra cứu chứng từ kế toán")));
    buildCriteriaBoxes();
    top->addLayout(layOutCriteria());
    top->addLayout(buildChecks());
    buildGuide();
    top->addWidget(Label1);
    chainAllTabs();
}

// The kind list with its box, and the condition boxes in the form's order.
void frmtracuu::buildCriteriaBoxes()
{
    // Stores the new box in the member passed by reference and gives it the member's name. That
    // name is more than a label: searchCriteria sends it as the key of the condition, so renaming
    // a box changes what the search receives.
    auto box = [this](QLineEdit*& member, const char* name) {
        member = forms::namedLineEdit(this, name);
        return member;
    };
    // The kind box lies over the kind list, leaving its drop-down button.
    DBComboloaiCT = new forms::DataCombo(this);
    DBComboloaiCT->setObjectName(QStringLiteral("DBComboloaiCT"));
    DBComboloaiCT->setRowSource(&Dataloaict);
    DBComboloaiCT->setListField(QStringLiteral("loaict"));
    DBComboloaiCT->setBoundColumn(QStringLiteral("loaict"));
    // The text box is a child of the combo and lies on top of it. What is typed here is
    // independent of the combo's own selection; a pick from the list comes over through
    // DBComboloaiCT_Click.
    TxtloaiCT = forms::namedLineEdit(DBComboloaiCT, "TxtloaiCT");
    layOver(DBComboloaiCT, TxtloaiCT);

    box(Txtngaynhap1, "Txtngaynhap1");
    box(Txtngaynhap2, "Txtngaynhap2");
    box(Txtngayct1, "Txtngayct1");
    box(Txtngayct2, "Txtngayct2");
    box(Txtsoct, "Txtsoct");
    box(txtSohieuct, "txtSohieuct");
    box(Txtnguoigiaodich, "Txtnguoigiaodich");
    box(Txtdiachidienthoai, "Txtdiachidienthoai");
    box(Txtndunggiaodich, "Txtndunggiaodich");
    box(Txtsoctgoc, "Txtsoctgoc");
    box(Txtloaidonvi, "Txtloaidonvi");
    box(Txtkhoidonvi, "Txtkhoidonvi");
    box(Txtphongbanno, "Txtphongbanno");
    box(txtphongbanco, "txtphongbanco");
    box(Txtphongbannohoacco, "Txtphongbannohoacco");
    box(Txtloaidoituong, "Txtloaidoituong");
    box(Txttendoituongno, "Txttendoituongno");
    box(Txttendoituongco, "Txttendoituongco");
    box(Txttendoituongnohoacco, "Txttendoituongnohoacco");
    box(Txtmatkno, "Txtmatkno");
    box(Txtmatkco, "Txtmatkco");
    box(Txtmatknohoacco, "Txtmatknohoacco");
    box(TxtTennganhang, "TxtTennganhang");
    box(TxtSHtaikhoannganhang, "TxtSHtaikhoannganhang");
    box(TxtTsoVND, "TxtTsoVND");
    box(Txtloaitien, "Txtloaitien");
    box(Txttygia, "Txttygia");
    box(Txtsotienvnd, "Txtsotienvnd");
    box(Txtsotienngoaite, "Txtsotienngoaite");
    box(Txtdiengiai, "Txtdiengiai");
    box(TxtmucNSCD, "TxtmucNSCD");
    box(TxttieumucNSCD, "TxttieumucNSCD");
    box(TxtchitieuNSCD, "TxtchitieuNSCD");
    box(Txtloai, "Txtloai");
    box(Txtkhoan, "Txtkhoan");
    box(Txtchitieuloaikhoan, "Txtchitieuloaikhoan");
    box(TxtmucNSNN, "TxtmucNSNN");
    box(TxttieumucNSNN, "TxttieumucNSNN");
    box(TxtchitieuNSNN, "TxtchitieuNSNN");
    box(TxtTennguonkinhphi, "TxtTennguonkinhphi");
    box(Txttenloaivattu, "Txttenloaivattu");
    box(Txttenloaitaisan, "Txttenloaitaisan");
    box(Txttentaisan, "Txttentaisan");
    box(TxtmasoVTTS, "TxtmasoVTTS");
    box(Txtsoluong, "Txtsoluong");
    box(Txtdongia, "Txtdongia");
    for (QLineEdit* b : {Txtngaynhap1, Txtngaynhap2, Txtngayct1, Txtngayct2})
        showsDatesWhole(b);
    for (QLineEdit* b : {TxtTsoVND, Txtsotienvnd, Txtsotienngoaite})
        showsAmountsWhole(b);

    // This list decides two things: its order is the Tab order, and searchCriteria reads exactly
    // these boxes. A new condition box that is missing here would be shown but neither searched
    // nor reached by the Tab chain.
    mCriteriaBoxes = {TxtloaiCT,        Txtngaynhap1,        Txtngaynhap2,     Txtngayct1,          Txtngayct2,
                 Txtsoct,          txtSohieuct,         Txtnguoigiaodich, Txtdiachidienthoai,  Txtndunggiaodich,
                 Txtsoctgoc,       Txtloaidonvi,        Txtkhoidonvi,     Txtphongbanno,       txtphongbanco,
                 Txtphongbannohoacco, Txtloaidoituong,  Txttendoituongno, Txttendoituongco,    Txttendoituongnohoacco,
                 Txtmatkno,        Txtmatkco,           Txtmatknohoacco,  TxtTennganhang,      TxtSHtaikhoannganhang,
                 TxtTsoVND,        Txtloaitien,         Txttygia,         Txtsotienvnd,        Txtsotienngoaite,
                 Txtdiengiai,      TxtmucNSCD,          TxttieumucNSCD,   TxtchitieuNSCD,      Txtloai,
                 Txtkhoan,         Txtchitieuloaikhoan, TxtmucNSNN,       TxttieumucNSNN,      TxtchitieuNSNN,
                 TxtTennguonkinhphi, Txttenloaivattu,   Txttenloaitaisan, Txttentaisan,        TxtmasoVTTS,
                 Txtsoluong,       Txtdongia};
    watchDates({Txtngaynhap1, Txtngaynhap2, Txtngayct1, Txtngayct2});
    for (QLineEdit* b : {TxtTsoVND, Txttygia, Txtsotienvnd, Txtsotienngoaite, Txtsoluong, Txtdongia, Txtsoct})
        b->setAlignment(Qt::AlignRight);
}

// The captioned boxes, three to a row.
QGridLayout* frmtracuu::layOutCriteria()
{
    // The grid is made without a parent, so the caller has to add it to a layout, which then owns
    // it.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Rows of the form: caption and box pairs, three to a row.
    struct CaptionedBox {
        const char* caption;
        QWidget* w;
    };
    const QList<QList<CaptionedBox>> rows = {
        {{"Loại CT", DBComboloaiCT}, {"Số CT", Txtsoct}, {"Số hiệu CT", txtSohieuct}},
        {{"Ngày nhập : Từ", Txtngaynhap1}, {"Đến", Txtngaynhap2}, {"CT gốc", Txtsoctgoc}},
        {{"Ngày CT : Từ", Txtngayct1}, {"Đến", Txtngayct2}, {"Tổng số tiền", TxtTsoVND}},
        {{"Người giao dịch", Txtnguoigiaodich}, {"Địa chỉ ĐT", Txtdiachidienthoai}, {"Nội dung giao dịch", Txtndunggiaodich}},
        {{"Loại đơn vị", Txtloaidonvi}, {"Khối ngành", Txtkhoidonvi}, {"Loại đối tượng", Txtloaidoituong}},
        {{"Tên đơn vị :   nợ   ", Txtphongbanno}, {"Có", txtphongbanco}, {"Nợ hoặc có", Txtphongbannohoacco}},
        {{"Tên đối tượng :   nợ", Txttendoituongno}, {"Có", Txttendoituongco}, {"Nợ hoặc có", Txttendoituongnohoacco}},
        {{"Tài khoản   :   Nợ", Txtmatkno}, {"Có", Txtmatkco}, {"Nợ hoặc có", Txtmatknohoacco}},
        {{"Tên Ngân hàng", TxtTennganhang}, {"T.khoản NH", TxtSHtaikhoannganhang}, {"Nguồn kinh phí", TxtTennguonkinhphi}},
        {{"Loại tiền", Txtloaitien}, {"Tỷ giá", Txttygia}, {"Số tiền ngoại tệ", Txtsotienngoaite}},
        {{"Số tiền VNĐ", Txtsotienvnd}, {"Diễn giải", Txtdiengiai}},
        {{"MLNSCĐ : Mục", TxtmucNSCD}, {"Tiểu mục", TxttieumucNSCD}, {"Chỉ tiêu", TxtchitieuNSCD}},
        {{"MLNSNN :  Loại", Txtloai}, {"Khoản", Txtkhoan}, {"Nội dung loại khoản", Txtchitieuloaikhoan}},
        {{"Mục", TxtmucNSNN}, {"Tiểu mục", TxttieumucNSNN}, {"Chỉ tiêu", TxtchitieuNSNN}},
        {{"Loại vật tư", Txttenloaivattu}, {"Loại tài sản", Txttenloaitaisan}, {"Tên VT,TS", Txttentaisan}},
        {{"Mã số VT, TS", TxtmasoVTTS}, {"Số lượng VT, TS", Txtsoluong}, {"Đơn giá VT, TS", Txtdongia}},
    };
    for (int r = 0; r < rows.size(); ++r) {
        const QList<CaptionedBox>& row = rows[r];
        for (int i = 0; i < row.size(); ++i) {
            auto* l = new QLabel(QString::fromUtf8(row[i].caption), this);
            // The kind's label has to lead to the text box lying over the combo, as that is where
            // the condition is typed.
            l->setBuddy(row[i].w == DBComboloaiCT ? static_cast<QWidget*>(TxtloaiCT) : row[i].w);
            // Pair i uses column 2i for its label and 2i + 1 for its box, so three pairs fill
            // columns 0 to 5.
            grid->addWidget(l, r, i * 2);
            // The last pair of a short row takes the rest of the line.
            const int span = (i == row.size() - 1) ? (3 - i) * 2 - 1 : 1;
            // In the row of Txtsotienvnd and Txtdiengiai, which has two pairs, the last one has i
            // = 1 and span (3 - 1) * 2 - 1 = 3, so the box covers columns 3 to 5. In a full row
            // the last pair has i = 2 and span 1.
            grid->addWidget(row[i].w, r, i * 2 + 1, 1, span);
        }
    }
    // Only the odd columns, which hold the boxes, grow with the form; the labels keep the width
    // they need.
    for (int c = 1; c < 6; c += 2)
        grid->setColumnStretch(c, 1);
    return grid;
}

// The four check boxes under the conditions.
QHBoxLayout* frmtracuu::buildChecks()
{
    auto* checks = new QHBoxLayout;
    auto check = [this, checks](QCheckBox*& member, const char* name, const QString& caption) {
        member = new QCheckBox(caption, this);
        member->setObjectName(QLatin1String(name));
        checks->addWidget(member);
    };
    check(Checkchuadinhkhoan, "Checkchuadinhkhoan", QStringLiteral("Chưa định khoản"));
    check(CheckghigiamNSCD, "CheckghigiamNSCD", QStringLiteral("Ghi giảm NSCĐ"));
    check(CheckghigiamNSNN, "CheckghigiamNSNN", QStringLiteral("Ghi giảm NSNN"));
    check(Checkbangtonghop, "Checkbangtonghop", QStringLiteral("Chưa có bảng TH"));
    // The stretch takes the spare width, so the checks stay together at the left.
    checks->addStretch(1);
    return checks;
}

// The guide to the condition language.
void frmtracuu::buildGuide()
{
    // Left without text here; Form_Load fills it from guideText.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameShape(QFrame::Box);
    Label1->setWordWrap(true);
}

void frmtracuu::chainAllTabs()
{
    // Tab goes through the boxes in the form's order, then the checks and buttons.
    QList<QWidget*> chain;
    for (QLineEdit* b : mCriteriaBoxes)
        chain << b;
    chain << Checkchuadinhkhoan << CheckghigiamNSCD << CheckghigiamNSNN << Checkbangtonghop << cmdtracuu << cmdxoa
          << cmdclose;
    chainTabs(chain);
}

void frmtracuu::Form_Load()
{
    // This flag is shared between windows, so a value left by another one has to be reset before
    // typing starts here.
    G().gDangGoThapPhan = false;
    // The fixed size is a minimum: where the controls ask for more, for instance with a larger
    // font, the size hint wins and nothing is cut off.
    resize(qMax(forms::twips(11520), sizeHint().width()), qMax(forms::twips(7185), sizeHint().height()));
    loadVoucherKinds();
    Label1->setText(guideText());
    mShiftPhimCuoi = 0;
}

// Offers only the kinds that occur in the vouchers of the current finance file, each once and
// sorted.
void frmtracuu::loadVoucherKinds()
{
    const db::Database& tc = mRun->finance;
    Dataloaict.setDatabase(tc);
    Dataloaict.setRecordsetType(forms::DataView::Type::Snapshot);
    Dataloaict.setRecordSource(QStringLiteral("SELECT DISTINCT loaict FROM ") + tc.qualify(QStringLiteral("chungtu")) +
                               QStringLiteral(" ORDER BY loaict"));
    Dataloaict.refresh();
    // The combo fills its list from Dataloaict, so it must be refilled after the refresh or it
    // would go on showing the old kinds.
    DBComboloaiCT->refill();
    // No kind is selected after a reload. The condition already typed in TxtloaiCT is not touched.
    DBComboloaiCT->setCurrentIndex(-1);
}

// Returns a reference to one static object, so callbacks put into it by the voucher window are the
// ones both search windows find. Until they are set they are empty; test a member before calling
// it.
search::VoucherWindow& search::voucherWindow()
{
    static VoucherWindow w;
    return w;
}

// Ties the name "tracuu" to openSearch. The main window can open the search by that name only
// after this has run.
void frmtracuu::registerOpeners()
{
    frmmain::setOpener(QStringLiteral("tracuu"), [](const RunContext& run) { openSearch(run); });
}

// Emptying the mode marks a search begun from the toolbar. cmdclose_Click will then free the menu
// rather than return to the voucher window.
void frmtracuu::openSearch(const RunContext& run)
{
    // The main window has made its checks and raised the search flag.
    G().gCheDoKetQuaTraCuu.clear();
    load(run)->showWindow();
}

// Used for the first opening and for each return, from the results window too. The conditions are
// kept; only the list of kinds is read again.
void frmtracuu::showWindow()
{
    // A new year or data file shows its own kinds.
    loadVoucherKinds();
    // Needed at each showing, because cmdclose_Click lowers the flag while the form itself stays
    // loaded.
    G().gDangMoTraCuu = true;
    if (frmmain* m = frmmain::instance()) {
        // After the first showing the form already sits in a frame that was merely hidden, so that
        // frame is shown again instead of a second one being added.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->show();
            show();
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        } else {
            // Fixed single border, no buttons, at the client area's top left.
            QMdiSubWindow* subWindow = m->mdiArea->addSubWindow(this, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            subWindow->setAttribute(Qt::WA_DeleteOnClose);
            show();
            subWindow->move(0, 0);
            subWindow->show();
            m->mdiArea->setActiveSubWindow(subWindow);
        }
    } else {
        show();
    }
    raise();
    activateWindow();
}

void frmtracuu::DBComboloaiCT_Click()
{
    const int i = DBComboloaiCT->currentIndex();
    // The index is -1 when nothing is selected, as after loadVoucherKinds.
    if (i < 0)
        return;
    // The pick has to go into the text box, since searchCriteria reads TxtloaiCT and not the
    // combo. The present text is passed along, so withKind can take it into account.
    TxtloaiCT->setText(search::withKind(TxtloaiCT->text(), DBComboloaiCT->itemText(i)));
    txtSohieuct->setFocus(Qt::OtherFocusReason);
}

// Returning true stops the key before it reaches the box. This applies only while a line edit has
// the focus; buttons, checks and other widgets get their keys as usual.
bool frmtracuu::formKeyDown(QKeyEvent* e)
{
    // Enter, Esc, Ctrl+Enter and Ctrl+D reach no box; they act on release.
    if (!qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        return false;
    const int k = e->key();
    // The modifiers are not looked at, so this covers Ctrl+Enter as well.
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape)
        return true;
    // A plain D must pass, as it is ordinary text; only the combination with Ctrl is held back.
    if (k == Qt::Key_D && (e->modifiers() & Qt::ControlModifier))
        return true;
    return false;
}

void frmtracuu::cmdxoa_Click()
{
    clearBoxes();
    Checkchuadinhkhoan->setChecked(false);
    CheckghigiamNSCD->setChecked(false);
    CheckghigiamNSNN->setChecked(false);
    Txtngaynhap1->setFocus(Qt::OtherFocusReason);
}

// Hides the form without unloading it, so the next opening finds the same conditions.
void frmtracuu::cmdclose_Click()
{
    SharedState& g = G();
    shell::waitCursor(false);
    // Read at the start because the mode is cleared below, before the voucher window is called.
    const bool fromEntryWindow = isWord(g.gCheDoKetQuaTraCuu, ModeWord::SearchFromVoucher);
    g.gDangMoTraCuu = false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
    if (fromEntryWindow) {
        g.gCheDoKetQuaTraCuu.clear();
        const search::VoucherWindow& entryWindow = search::voucherWindow();
        // gDangNhapChungTu is raised here only when showAgain is not set or returns false. In this
        // branch gChoPhepMenu is left alone, since control goes back to the voucher window and not
        // to the toolbar.
        if (!entryWindow.showAgain || !entryWindow.showAgain())
            g.gDangNhapChungTu = true;
    } else {
        g.gChoPhepMenu = true;
    }
}

// Covers a form that is really closed, not just hidden: the search flag falls, and load() will
// build a new form even while this one still waits to be deleted.
void frmtracuu::formUnload()
{
    G().gDangMoTraCuu = false;
    if (loadedSearch() == this)
        loadedSearch() = nullptr;
}

// Passes each text on just as typed, empty ones included, under the object name of its box.
// Reading the conditions is left to searchVouchers.
vouchersearch::Criteria frmtracuu::searchCriteria() const
{
    vouchersearch::Criteria tc;
    for (QLineEdit* b : mCriteriaBoxes)
        tc.set(b->objectName(), b->text());
    tc.unposted = Checkchuadinhkhoan->isChecked();
    tc.unionBudgetDecrease = CheckghigiamNSCD->isChecked();
    tc.stateBudgetDecrease = CheckghigiamNSNN->isChecked();
    tc.withoutSummary = Checkbangtonghop->isChecked();
    return tc;
}

void frmtracuu::cmdtracuu_Click()
{
    SharedState& g = G();
    // Taken once, before the search, and used to the end of the method; the checks on the form may
    // change in between.
    const vouchersearch::Criteria tc = searchCriteria();
    shell::waitCursor(true);
    const vouchersearch::SearchResult result = vouchersearch::searchVouchers(mRun, tc);
    // A search that was not carried out and one that found no lines end the same way: the form
    // stays open with its conditions, the box named by the result gets the focus, and a message is
    // shown if there is one.
    if (!result.done || result.totals.lines == 0) {
        // The wait cursor has to go before the notice, or it would stay on while the user reads
        // it.
        shell::waitCursor(false);
        if (QLineEdit* b = boxNamed(result.focusBox))
            b->setFocus(Qt::OtherFocusReason);
        if (!result.message.isEmpty())
            showNotice(result.message, NoticeKind::Ok);
        return;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
    if (tc.withoutSummary)
        Checkbangtonghop->setChecked(false);
    // The value must come from tc, as Checkbangtonghop has just been unchecked above. It travels
    // through the results window to openForReview as rebuildSummaries.
    frmketquatracuu::showResults(mRun, g.gCheDoKetQuaTraCuu, tc.withoutSummary);
    shell::waitCursor(false);
}

// --- LookupTarget ---

void frmtracuu::setLookupText(const QString& control, const QString& text, int)
{
    // A name that matches no box is ignored. The unnamed number plays no part here, because each
    // box is found by its name alone.
    if (QLineEdit* b = boxNamed(control))
        b->setText(text);
}

QString frmtracuu::lookupText(const QString& control, int) const
{
    // An unknown name gives an empty text, which the caller cannot tell from an empty box.
    QLineEdit* b = boxNamed(control);
    return b ? b->text() : QString();
}
