// The results window of the voucher search and of the voucher data check.
#include "search/frmketquatracuu.h"
#include "ui/numberbox_ui.h"
#include "search/frmtracuu.h"
#include "search/vouchersearch.h"
#include "search/voucherwindow_ui.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuplists.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/keys.h"
#include "platform/forms/namedwidgets.h"
#include "platform/report/reportrunner.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/windowmode.h"
#include "core/shell.h"
#include "core/writecontext.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace {

// Shows the rows of Qrtracuu in a read-only grid, with detail boxes for the current row, totals,
// and buttons to print, to open the vouchers and to leave. showResults is the way in: it stores
// the mode in the shared gCheDoKetQuaTraCuu, gets the single window through load and refreshes
// Data1, which the grid and the bound boxes follow. Cmdsua_Click and cmdclose_Click branch on the
// same shared mode, so they must test it before they clear it. The static QPointer kept here knows
// the loaded window and turns null when that window is destroyed.
QPointer<frmketquatracuu>& loaded()
{
    static QPointer<frmketquatracuu> w;
    return w;
}

// Reads the shared mode at the moment of the call; the window keeps no copy, so the answer changes
// as soon as gCheDoKetQuaTraCuu is written.
bool isMode(ModeWord word)
{
    return isWord(G().gCheDoKetQuaTraCuu, word);
}

// The caption holds UTF-8 text and has to go through fromUtf8, while the field name is plain ASCII
// and goes through QLatin1String.
struct ColumnSpec {
    const char* field;
    const char* caption;
    int width; // twips
};

// The order here is the order of the grid's columns. The size is fixed: with fewer than 20 entries
// the rest would be zeroed, and buildControls would still add them as columns with a null field
// name.
const ColumnSpec kColumns[20] = {
    {"Ngayct", "Ngày CT", 1100},
    {"loaict", "Loại CT", 1500},
    {"Sohieuct", "Số hiệu CT", 1100},
    {"strtsovnd", "Tổng số tiền VNĐ", 1700},
    {"SoCTgoc", "Số CT gốc", 900},
    {"Nguoigiaodich", "Người giao dịch", 2000},
    {"Diachidienthoai", "Địa chỉ điện thoại", 2000},
    {"Tenphongbanno", "Phòng, ban (nợ)", 1600},
    {"Tendoituongno", "Đối tượng (nợ)", 1600},
    {"Matkno", "TK nợ", 800},
    {"Matkco", "TK có", 800},
    {"Tenphongbanco", "Phòng, ban (có)", 1600},
    {"Tendoituongco", "Đối tượng (có)", 1600},
    {"Diengiai", "Diễn giải", 3000},
    {"StrSotienVND", "Số tiền VNĐ", 1600},
    {"Loaitien", "Loại tiền", 1200},
    {"StrTygia", "Tỷ giá", 1000},
    {"StrSotienngoaite", "Số tiền ngoại tệ", 1500},
    {"Tennganhangno", "Ngân hàng (nợ)", 1600},
    {"SHtaikhoannganhangno", "TK NH (nợ)", 1300},
};

// Read-only rather than disabled, so the user can still put the cursor in the box and select and
// copy its text.
QLineEdit* keyBox(QWidget* parent, const char* name)
{
    QLineEdit* e = forms::namedLineEdit(parent, name);
    e->setReadOnly(true);
    return e;
}

} // namespace

// buildControls has to run first, because the connections and event filters below use the widgets
// it creates. The window registers itself in loaded(), so instance() finds it however it was made.
frmketquatracuu::frmketquatracuu(const RunContext& run, QWidget* parent) : forms::FormWindow(parent), mRun(run)
{
    setObjectName(QStringLiteral("frmketquatracuu"));
    setWindowTitle(QStringLiteral("Kết quả tra cứu chứng từ"));
    buildControls();
    loaded() = this;
    Data1.setRecordsetType(forms::DataView::Type::Snapshot);
    connect(&Data1, &forms::DataView::Reposition, this, &frmketquatracuu::Data1_Reposition);
    connect(Cmdin, &QPushButton::clicked, this, &frmketquatracuu::Cmdin_Click);
    connect(Cmdsua, &QPushButton::clicked, this, &frmketquatracuu::Cmdsua_Click);
    connect(cmdclose, &QPushButton::clicked, this, &frmketquatracuu::cmdclose_Click);
    // A double click hands the text of the grid's current column to MoMayTinh; the two amount
    // boxes get the same through eventFilter.
    connect(DBGridchitietct, &forms::DataGrid::DblClick, this,
            [this] { MoMayTinh(DBGridchitietct->columnText(DBGridchitietct->col())); });
    mrecnum->installEventFilter(this);
    TxtTsoVND->installEventFilter(this);
    Txttsongoaite->installEventFilter(this);
}

// Defined here because destroying the unique_ptr needs the complete ReportRunner type, which the
// header only declares. The comparison keeps an old window from wiping the pointer to a newer one,
// as formUnload may have let go of this one earlier.
frmketquatracuu::~frmketquatracuu()
{
    if (loaded() == this)
        loaded() = nullptr;
}

frmketquatracuu* frmketquatracuu::instance()
{
    return loaded();
}

// A window that is already loaded only takes over the new run; its list stays as it was until
// showResults refreshes it. WA_DeleteOnClose makes the window free itself on closing, so callers
// should not keep the returned pointer.
frmketquatracuu* frmketquatracuu::load(const RunContext& run)
{
    if (!loaded()) {
        auto* w = new frmketquatracuu(run);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Form_Load();
    } else {
        loaded()->mRun.set(run);
    }
    return loaded();
}

void frmketquatracuu::buildControls()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(4);

    auto* band = new QHBoxLayout;
    lbltrangthai = new QLabel(QStringLiteral("Xem kết quả tra cứu"), this);
    lbltrangthai->setObjectName(QStringLiteral("lbltrangthai"));
    // A label does not paint its palette's Window colour by itself; without this the colour set
    // below would not show.
    lbltrangthai->setAutoFillBackground(true);
    {
        QPalette p = lbltrangthai->palette();
        p.setColor(QPalette::Window, QColor(0, 192, 192));
        lbltrangthai->setPalette(p);
        QFont f = lbltrangthai->font();
        f.setBold(true);
        lbltrangthai->setFont(f);
    }
    band->addWidget(lbltrangthai, 1);
    mrecnum = forms::namedLineEdit(this, "mrecnum");
    mrecnum->setFixedWidth(forms::twips(1300));
    mrecnum->setAlignment(Qt::AlignCenter);
    band->addWidget(mrecnum);
    Cmdin = forms::namedButton(this, "Cmdin", QStringLiteral("&In"));
    Cmdsua = forms::namedButton(this, "Cmdsua", QStringLiteral("&Sửa"));
    cmdclose = forms::namedButton(this, "cmdclose", QStringLiteral("&Kết thúc"));
    for (QPushButton* b : {Cmdin, Cmdsua, cmdclose})
        band->addWidget(b);
    top->addLayout(band);

    DBGridchitietct = new forms::DataGrid(this);
    DBGridchitietct->setObjectName(QStringLiteral("DBGridchitietct"));
    DBGridchitietct->setDataSource(&Data1);
    // Both prefix tests below ignore case, since the table writes "Ngayct" and the test asks for
    // "ngay". Of the 20 fields, Ngayct passes the first test and SHtaikhoannganhangno the second.
    for (const ColumnSpec& c : kColumns) {
        const int col =
            DBGridchitietct->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), forms::twips(c.width));
        // Dates show whole at the system font.
        if (QLatin1String(c.field).startsWith(QLatin1String("ngay"), Qt::CaseInsensitive))
            DBGridchitietct->setColumnShows(col, QStringLiteral("28/12/2015"));
        // So do bank account numbers.
        if (QLatin1String(c.field).startsWith(QLatin1String("SHtaikhoannganhang"), Qt::CaseInsensitive))
            DBGridchitietct->setColumnShows(col, lookup::bankAccountNumbers(G().gRsNganHang));
    }
    // The grid only shows the result; changes are made in the voucher window that Cmdsua_Click
    // opens.
    DBGridchitietct->setAllowUpdate(false);
    DBGridchitietct->setAllowAddNew(false);
    top->addWidget(DBGridchitietct, 1);

    auto* details = new QGridLayout;
    details->setHorizontalSpacing(6);
    details->setVerticalSpacing(2);
    // Puts the label in column col and its box in col + 1, so pairs at 0, 2 and 4 fill the six
    // columns of a row. Txtdiengiai, at column 0 with a span of 5, covers columns 1 to 5.
    auto add = [&](int row, int col, const QString& label, QLineEdit* box, int span = 1) {
        auto* l = new QLabel(label, this);
        l->setBuddy(box);
        details->addWidget(l, row, col);
        details->addWidget(box, row, col + 1, 1, span);
    };
    TxtTennguonkinhphino = keyBox(this, "TxtTennguonkinhphino");
    TxtTennguonkinhphico = keyBox(this, "TxtTennguonkinhphico");
    TxtTennganhangno = keyBox(this, "TxtTennganhangno");
    TxtTennganhangco = keyBox(this, "TxtTennganhangco");
    TxtSHtaikhoannganhangno = keyBox(this, "TxtSHtaikhoannganhangno");
    TxtSHtaikhoannganhangco = keyBox(this, "TxtSHtaikhoannganhangco");
    TxtmucNSNN = keyBox(this, "TxtmucNSNN");
    TxttieumucNSNN = keyBox(this, "TxttieumucNSNN");
    TxtchitieuNSNN = keyBox(this, "TxtchitieuNSNN");
    TxtmucNSCD = keyBox(this, "TxtmucNSCD");
    TxttieumucNSCD = keyBox(this, "TxttieumucNSCD");
    TxtchitieuNSCD = keyBox(this, "TxtchitieuNSCD");
    Txtdiengiai = keyBox(this, "Txtdiengiai");
    Txttsochungtu = keyBox(this, "Txttsochungtu");
    TxtTsoVND = keyBox(this, "TxtTsoVND");
    Txttsongoaite = keyBox(this, "Txttsongoaite");
    for (QLineEdit* b : {Txttsochungtu, TxtTsoVND, Txttsongoaite})
        b->setAlignment(Qt::AlignRight);
    showsAmountsWhole(TxtTsoVND);
    showsAmountsWhole(Txttsongoaite);

    add(0, 0, QStringLiteral("Nguồn KP 1 (Nợ)"), TxtTennguonkinhphino);
    add(0, 2, QStringLiteral("Ngân hàng 1 (Nợ)"), TxtTennganhangno);
    add(0, 4, QStringLiteral("Số TK NH 1"), TxtSHtaikhoannganhangno);
    add(1, 0, QStringLiteral("Nguồn KP 2 (Có)"), TxtTennguonkinhphico);
    add(1, 2, QStringLiteral("Ngân hàng 2 (Có)"), TxtTennganhangco);
    add(1, 4, QStringLiteral("Số TK NH 2"), TxtSHtaikhoannganhangco);
    add(2, 0, QStringLiteral("NSNN   :   Mục"), TxtmucNSNN);
    add(2, 2, QStringLiteral("Tiểu mục"), TxttieumucNSNN);
    add(2, 4, QStringLiteral("Chỉ tiêu"), TxtchitieuNSNN);
    add(3, 0, QStringLiteral("NSCĐ   :   Mục"), TxtmucNSCD);
    add(3, 2, QStringLiteral("Tiểu mục"), TxttieumucNSCD);
    add(3, 4, QStringLiteral("Chỉ tiêu"), TxtchitieuNSCD);
    add(4, 0, QStringLiteral("Diễn giải"), Txtdiengiai, 5);
    add(5, 0, QStringLiteral("Tổng số chứng từ đã tìm được"), Txttsochungtu);
    add(5, 2, QStringLiteral("Tổng số tiền VNĐ"), TxtTsoVND);
    add(5, 4, QStringLiteral("Tổng số tiền ngoại tệ"), Txttsongoaite);
    top->addLayout(details);

    // These boxes follow the current row of Data1. The voucher count and the two sums are left out
    // on purpose of their meaning: they belong to the whole result and must not change when the
    // user moves through the rows.
    const QList<QPair<QLineEdit*, const char*>> bound = {
        {TxtTennguonkinhphino, "Tennguonkinhphino"}, {TxtTennguonkinhphico, "Tennguonkinhphico"},
        {TxtTennganhangno, "Tennganhangno"},         {TxtTennganhangco, "Tennganhangco"},
        {TxtSHtaikhoannganhangno, "SHtaikhoannganhangno"}, {TxtSHtaikhoannganhangco, "SHtaikhoannganhangco"},
        {TxtmucNSNN, "MucNSNN"},                     {TxttieumucNSNN, "TieumucNSNN"},
        {TxtchitieuNSNN, "ChitieuNSNN"},             {TxtmucNSCD, "MucNSCD"},
        {TxttieumucNSCD, "TieumucNSCD"},             {TxtchitieuNSCD, "ChitieuNSCD"},
        {Txtdiengiai, "Diengiai"},
    };
    for (const auto& [box, field] : bound)
        Data1.bind(box, QLatin1String(field));
}

void frmketquatracuu::Form_Load()
{
    lbltrangthai->setText(QStringLiteral("Xem kết quả tra cứu"));
}

// Serves both the first opening and a repeated one. On a reused window the run, the summaries
// flag, the source and the caption are all set again, so nothing of these is carried over from the
// previous result.
frmketquatracuu* frmketquatracuu::showResults(const RunContext& run, const QString& chosenMode, bool rebuildSummaries)
{
    SharedState& g = G();
    // Has to precede isMode, which reads the shared value. The search form passes this very
    // variable as chosenMode, so clearing the shared text in this method would empty chosenMode
    // too.
    g.gCheDoKetQuaTraCuu = chosenMode;
    const bool checkMode = isMode(ModeWord::CheckReview);
    frmketquatracuu* w = load(run);
    w->rebuildSummaries_ = rebuildSummaries;
    w->Data1.setDatabase(run.finance);
    w->Data1.setRecordsetType(forms::DataView::Type::Snapshot);
    // The text is the same for every result because the conditions live in the stored query; it is
    // the refresh that brings in the new rows.
    w->Data1.setRecordSource(QStringLiteral("SELECT * FROM Qrtracuu"));
    w->Data1.refresh();
    if (db::Session* s = run.finance.session())
        w->setTotals(vouchersearch::totalsOfResult(*s), checkMode);
    w->lbltrangthai->setText(checkMode ? QStringLiteral("Xem kết quả kiểm tra CT") : QStringLiteral("Xem kết quả tra cứu"));
    g.gDangMoTraCuu = true;
    if (frmmain* m = frmmain::instance()) {
        // addSubWindow makes the frame the window's parent. A parent that is already a
        // QMdiSubWindow therefore means the window was shown before, and wrapping it again would
        // be wrong.
        if (!qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            // Over the whole client area, as a tool window without buttons.
            QMdiSubWindow* sub = m->mdiArea->addSubWindow(w, Qt::FramelessWindowHint);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setGeometry(m->mdiArea->viewport()->rect());
            w->show();
            sub->show();
            m->mdiArea->setActiveSubWindow(sub);
        } else {
            w->parentWidget()->show();
            w->show();
        }
    } else {
        w->show();
    }
    w->raise();
    w->activateWindow();
    // The search form switches the wait cursor on before it searches; it goes off here, once the
    // list stands.
    shell::waitCursor(false);
    w->DBGridchitietct->setFocus(Qt::OtherFocusReason);
    return w;
}

void frmketquatracuu::setTotals(const vouchersearch::Totals& t, bool checkMode)
{
    Txttsochungtu->setText(DinhDangSo(t.vouchers, 0));
    // The check counts vouchers only: the sums of its faulty lines mean
    // nothing, and the boxes keep what they held.
    if (checkMode)
        return;
    TxtTsoVND->setText(DinhDangSo(t.amountVnd, 0));
    Txttsongoaite->setText(DinhDangSo(t.amountForeign, 0));
}

// Runs when Data1 moves to another row. The position text replaces whatever was typed in mrecnum
// but not yet confirmed with Enter.
void frmketquatracuu::Data1_Reposition()
{
    shell::waitCursor(false);
    mrecnum->setText(Data1.positionText());
}

// Jumps to the row whose number was typed; 13 is the key code of Enter.
void frmketquatracuu::mrecnum_KeyUp(int keyCode)
{
    if (keyCode != 13)
        return;
    // A text that does not begin with a number reads as 0.
    static const QRegularExpression lead(QStringLiteral("^\\s*([0-9]+)"));
    // Takes the leading digits: " 12abc" gives 12, while "abc" and "-3" give 0. Only the first
    // nine digits count, so the number is at most 999999999 and the cast to int below cannot
    // overflow.
    const QRegularExpressionMatch m = lead.match(mrecnum->text());
    const qint64 n = m.hasMatch() ? m.captured(1).left(9).toLongLong() : 0;
    const int count = Data1.recordCount();
    // The user counts rows from 1 and Data1 from 0: typing 3 in a list of 10 moves to position 2.
    // Numbers outside 1 to count, and the row already current, cause no move.
    if (n > 0 && n <= count && n != Data1.absolutePosition() + 1)
        Data1.setAbsolutePosition(int(n - 1));
    // Also needed when nothing moved, since no Reposition then comes to replace a refused entry.
    mrecnum->setText(Data1.positionText());
    DBGridchitietct->setFocus(Qt::OtherFocusReason);
}

// Returning true tells that the key was dealt with here. The focused widget is read once at the
// start, because the F8 branch moves the focus afterwards.
bool frmketquatracuu::formKeyUp(QKeyEvent* e)
{
    const int key = forms::keyCodeOf(e);
    QWidget* f = QApplication::focusWidget();
    if (f == mrecnum && key == 13) {
        mrecnum_KeyUp(key);
        return true;
    }
    if (key == 119) { // F8
        SaoChepSoChon(f);
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

bool frmketquatracuu::eventFilter(QObject* watched, QEvent* event)
{
    // The selection is queued because a mouse click gives the focus first and then sets the
    // cursor, which would undo a selection made at once.
    if (watched == mrecnum && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(mrecnum, &QLineEdit::selectAll, Qt::QueuedConnection);
    if ((watched == TxtTsoVND || watched == Txttsongoaite) && event->type() == QEvent::MouseButtonDblClick)
        MoMayTinh(static_cast<QLineEdit*>(watched)->text());
    // Neither case above swallows the event, so the boxes still do their own focus and mouse
    // handling.
    return forms::FormWindow::eventFilter(watched, event);
}

// Opens the two volumes one after the other with a single runner, created on the first print and
// reset before each volume.
void frmketquatracuu::Cmdin_Click()
{
    if (!runner_)
        runner_ = std::make_unique<report::ReportRunner>();
    // The list holds QPointers, which own nothing: clearing it forgets the earlier previews but
    // closes none of them.
    mPrintouts.clear();
    QMdiArea* area = frmmain::instance() ? frmmain::instance()->mdiArea : nullptr;
    const QString folder = mRun->programFolder + QStringLiteral("/report/");
    struct Tap {
        int left, top;
        const char* title;
        const char* file;
    };
    // The second volume opens 50 further right and 40 further down, so it does not lie exactly on
    // the first.
    const Tap taps[] = {{70, 150, "Ket qua tra cuu chung tu (Tap 1)", "brketquatracuu.rpt"},
                        {120, 190, "Ket qua tra cuu chung tu (Tap 2)", "brketquatracuu2.rpt"}};
    for (const Tap& t : taps) {
        runner_->reset();
        runner_->setWindowLeft(t.left);
        runner_->setWindowTop(t.top);
        runner_->setWindowTitle(QLatin1String(t.title));
        runner_->setReportFileName(folder + QLatin1String(t.file));
        // A missing layout or a failure is told by the print control; the
        // second volume is not tried after it.
        QWidget* preview = runner_->Run(area);
        if (!preview)
            return;
        mPrintouts << preview;
    }
}

void frmketquatracuu::Cmdsua_Click()
{
    SharedState& g = G();
    const RunContext ctx = mRun;
    if (isMode(ModeWord::SearchFromVoucher)) {
        g.gCheDoKetQuaTraCuu.clear();
        // The kind and id are read before closeWindow, because Data1 belongs to the window being
        // closed.
        const QString loai = Data1.text(QStringLiteral("loaict"));
        const qint64 id = Data1.value(QStringLiteral("id")).toLongLong();
        g.gDangMoTraCuu = false;
        closeWindow();
        const search::VoucherWindow& entryWindow = search::voucherWindow();
        if (entryWindow.goTo && entryWindow.goTo(loai, id))
            entryWindow.showAgain();
        return;
    }
    // Kept in a local, as the shared mode is still needed for the call below but is cleared before
    // the method ends.
    const bool checkMode = isMode(ModeWord::CheckReview);
    vouchersearch::markReviewedVouchers(ctx, checkMode);
    // With no current row the id is passed on as an empty text.
    const QString id = (Data1.bof() || Data1.eof() || Data1.recordCount() == 0)
                           ? QString()
                           : Data1.text(QStringLiteral("id")).trimmed();
    const search::VoucherWindow& entryWindow = search::voucherWindow();
    if (entryWindow.openForReview)
        entryWindow.openForReview(ctx, wordOf(checkMode ? ModeWord::CheckReview : ModeWord::SearchReview), id,
                                  rebuildSummaries_);
    // The review was opened while this window still stood. Now the flag falls, the window closes,
    // the mode is emptied, and showAgain comes last so that the voucher window ends up in front.
    g.gDangMoTraCuu = false;
    closeWindow();
    g.gCheDoKetQuaTraCuu.clear();
    if (entryWindow.showAgain)
        entryWindow.showAgain();
}

void frmketquatracuu::cmdclose_Click()
{
    SharedState& g = G();
    // The data check did not start from the search form, so there is none to go back to; the menu
    // is freed instead.
    if (isMode(ModeWord::CheckReview)) {
        g.gCheDoKetQuaTraCuu.clear();
        g.gChoPhepMenu = true;
        g.gDangMoTraCuu = false;
        closeWindow();
        return;
    }
    // Back to the search form with its criteria; it stays open, so the
    // search flag stays raised.
    closeWindow();
    g.gDangMoTraCuu = true;
    // The mode is deliberately left as it is: the search form hands it to the next showResults,
    // and its own cmdclose_Click uses it to tell where the search began.
    if (frmtracuu* f = frmtracuu::instance())
        f->showWindow();
}

// Inside the main window the frame has to be closed, which takes this window with it; closing only
// the content is for a window shown on its own.
void frmketquatracuu::closeWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// WA_DeleteOnClose deletes the window later, from the event loop. Letting go of loaded() now makes
// load() build a new window instead of giving out the one that is closing.
void frmketquatracuu::formUnload()
{
    shell::waitCursor(false);
    shell::setStatusText(shell::statusLineFor(mRun->unit.financeFile));
    if (loaded() == this)
        loaded() = nullptr;
}
