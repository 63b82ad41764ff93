/*
 * Runs the window in which the user picks an accounting book, a period and filters, and prints the
 * book. Form_Load fills the book list; choosing a book goes through List1_Click to ChonLoaiSo,
 * which shows the controls that kind needs and has loadLists read the choice lists the first time.
 * KiemTraDuDieuKienIn decides whether printing is possible, and cmdin_Click turns the controls
 * into a request for books::LapVaInSo. FrmInsoPrinter shows the previews, whose runners stay in
 * runners_, while later_ makes a large book's other previews afterwards. draft_ keeps the choice
 * made so far and the statements the lists were last read with.
 */
#include "books/frminso.h"

#include "books/bookcatalog.h"
#include "books/printjob_ui.h"
#include "lookup/lookuprequest_ui.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/keys.h"
#include "platform/report/reportrunner.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/likepattern.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/shell.h"
#include "core/sortcode.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <algorithm>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

using forms::twips;

// Compares with Jet wildcards, where * is any run of characters and ? exactly one. The patterns
// use ? in place of accented letters, so "t?i kho?n" finds "tài khoản".
bool like(const char* pattern, const QString& text)
{
    return vntext::jetLikeMatch(QString::fromUtf8(pattern), text);
}

// The right-hand column is wider than the design's twips: its longest
// captions ("Xếp phòng ban theo đối tượng trong sổ tổng hợp TK") were cut at
// the system's Unicode font.
constexpr int kWider = 900;
// The left column is wider still: the book list shows its longest name whole
// beside a scroll bar, and the period options their captions.
constexpr int kLeftWider = 1600;

// Makes a named child control at a place given in twips. The parent owns it, so the members
// holding these pointers never delete them. The place counts from the parent's corner, which for a
// control in a frame is the frame's.
template <class W>
W* make(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return w;
}

} // namespace

// The book printer of the window; a journal-ledger volume sent to its
// preview clears its box.
class FrmInsoPrinter : public books::PreviewPrinter {
public:
    // The printer works on the window's own Data1 and runners_ through pointers, so it must not
    // outlive the window.
    explicit FrmInsoPrinter(frminso* w) : PreviewPrinter(w, w->Data1, w->runners_), w_(w) {}
    // The preview's first page is drawn before the book goes on to its next
    // job (the next volume): each preview shows as soon as it is ready, not
    // all of them at the end. The user's keys wait. One made later, behind
    // the user's window, is drawn when the loop comes back.
    void previewOpened(QWidget* preview) override
    {
        // Kept as guarded pointers, because the user may close a preview before the list is handed
        // on; its entry is then null.
        previews_ << preview;
        // The runner just kept is this preview's.
        const report::ReportRunner* runner = w_->runners_.empty() ? nullptr : w_->runners_.back().get();
        // The print's number is taken by value, so a preview closed after a newer print can be
        // told apart. The runner is only compared by address and never used. With the window as
        // context, the call is dropped once the window is gone.
        QObject::connect(preview, &QObject::destroyed, w_,
                         [w = w_, print = w_->prints_, runner] { w->previewClosed(print, runner); });
        // A preview made by the later prints is watched by them too, like those that were open
        // when they began.
        if (w_->later_)
            w_->later_->watch(preview);
        // User input stays out of this loop, so no click on print or close can start while a book
        // is still being made.
        if (!keepsKeyboard())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void volumeDone(int volume) override
    {
        // Volumes are numbered from 1 like the array, and any other number is ignored. A printed
        // volume loses its tick, so the next print does not repeat it.
        if (volume >= 1 && volume <= 8)
            w_->Check[volume]->setChecked(false);
    }
    // A large book's other previews are made after the window gave the
    // keys back, between them: the user reads the first meanwhile. A small
    // book's come at once, as they take no time.
    void printLater(int rows, std::unique_ptr<books::BookRest> rest) override
    {
        if (rows <= books::laterRows()) {
            PreviewPrinter::printLater(rows, std::move(rest));
            return;
        }
        // The rest now belongs to the window, because this printer ends with the click that made
        // it.
        w_->printLater(std::move(rest), previews_);
    }

private:
    frminso* w_;
    QList<QPointer<QWidget>> previews_;
};

// Takes over a large book's remaining previews. An earlier rest is stopped first, so only one is
// at work at a time. The printer has to exist before the LaterPrints object, which is given a
// reference to it.
void frminso::printLater(std::unique_ptr<books::BookRest> rest, const QList<QPointer<QWidget>>& previews)
{
    stopLaterPrints();
    auto printer = std::make_unique<FrmInsoPrinter>(this);
    // Marks the printer as working behind the user: previewOpened then skips its event loop.
    printer->keepKeyboard(true);
    laterPrinter_ = std::move(printer);
    later_ = std::make_unique<books::LaterPrints>(std::move(rest), *laterPrinter_);
    // These previews opened before later_ existed, so previewOpened could not register them.
    for (const QPointer<QWidget>& p : previews)
        later_->watch(p);
    // Finished volumes have lost their ticks by now, so the print button is judged afresh.
    connect(later_.get(), &books::LaterPrints::finished, this, [this] { KiemTraDuDieuKienIn(); });
}

void frminso::stopLaterPrints()
{
    // later_ goes first because it refers to the printer. The other way round it would hold a dead
    // reference for a moment.
    later_.reset();
    laterPrinter_.reset();
}

// Lets go of the runner of a closed preview, and of the shared rows with the last one. A newer
// print has already cleared the older runners, and a new runner could even have the same address;
// the print's number guards against taking it for the old one.
void frminso::previewClosed(int print, const report::ReportRunner* runner)
{
    // A print since has let it go with the others.
    if (print != prints_ || !runner)
        return;
    const auto it = std::find_if(runners_.begin(), runners_.end(), [runner](const auto& r) { return r.get() == runner; });
    if (it == runners_.end())
        return;
    runners_.erase(it);
    // While another preview is open its report may still need the rows in Data1, so they stay.
    if (!runners_.empty())
        return;
    Data1.setRecordset(db::Recordset());
    books::previewsClosed(mRun->session);
}

frminso::frminso(const RunContext& run, QWidget* parent) : forms::FormWindow(parent), mRun(run)
{
    setObjectName(QStringLiteral("frminso"));
    setWindowTitle(QStringLiteral("In sổ sách kế toán"));
    // The title bar offers no close button; queryUnload refuses the other ways of closing as well.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    setFixedSize(twips(9075 + kWider + kLeftWider), twips(6765));
    setBusyFlag(&G().gDangMoTraCuu);
    buildControls();
}

frminso::~frminso() = default;

// The frames come first and the wiring last: chainTabs and connectControls use the pointers the
// earlier steps have set.
void frminso::buildControls()
{
    buildTitle();
    buildBookList();
    buildPeriodPanel();
    buildFilterPanel();
    buildVolumePanel();
    buildListCombos();
    buildPrintOptions();
    buildButtons();
    chainTabs();
    connectControls();
}

void frminso::buildTitle()
{
    // Made before Label2, so the coloured band lies beneath the title text.
    Label3 = make<QLabel>(this, "Label3", 0, 0, 9075 + kWider + kLeftWider, 450);
    Label3->setAutoFillBackground(true);
    Label2 = make<QLabel>(this, "Label2", 120, 60, 8800 + kWider + kLeftWider, 360);
    Label2->setText(QStringLiteral("In sổ sách kế toán"));
    QFont big = Label2->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    Label2->setFont(big);
    Label2->setAlignment(Qt::AlignCenter);
}

void frminso::buildBookList()
{
    lblLabels14 = make<QLabel>(this, "lblLabels(14)", 120, 560, 900, 300);
    lblLabels14->setText(QStringLiteral("Chọn sổ "));
    Txttenso = make<QLineEdit>(this, "Txttenso", 1000, 520, 3400 + kLeftWider, 330);
    // Read only, yet more than a display: ChonLoaiSo, the print check and the request all take the
    // book's name from this box.
    Txttenso->setReadOnly(true);
    List1 = make<QListWidget>(this, "List1", 120, 900, 4280 + kLeftWider, 3150);
    // A row is no taller than its check box: a pixel around each keeps the
    // boxes of neighbouring rows apart.
    List1->setSpacing(1);
}

void frminso::buildPeriodPanel()
{
    Framethoigian = make<QGroupBox>(this, "Framethoigian", 120, 4100, 4280 + kLeftWider, 2050);
    Framethoigian->setTitle(QStringLiteral("Chọn thời gian "));
    Optionthang = make<QRadioButton>(Framethoigian, "Optionthang", 120, 300, 2100, 300);
    Optionthang->setText(QStringLiteral("Tháng, quý, năm"));
    // Without automatic exclusion the two period options can both be off at the start. The click
    // handlers keep them apart instead.
    Optionthang->setAutoExclusive(false);
    Combothang = make<QComboBox>(Framethoigian, "Combothang", 2300, 270, 2150, 330);
    Combothang->addItems(books::periodNames());
    Combothang->setCurrentIndex(-1);
    // The edit box covers the combo's text and is 350 twips narrower, so the combo's arrow stays
    // free. A pick is copied into it, and the period is read from this box alone.
    Txtthang = make<QLineEdit>(Framethoigian, "Txtthang", 2300, 270, 1800, 330);
    Txtthang->raise();
    Optiontuychon = make<QRadioButton>(Framethoigian, "Optiontuychon", 120, 700, 2100, 300);
    Optiontuychon->setText(QStringLiteral("Tùy chọn"));
    Optiontuychon->setAutoExclusive(false);
    lblTu = make<QLabel>(Framethoigian, "lblTu", 300, 1100, 400, 300);
    lblTu->setText(QStringLiteral("Từ"));
    Txtngay1 = make<QLineEdit>(Framethoigian, "Txtngay1", 700, 1060, 1400, 330);
    lblDen = make<QLabel>(Framethoigian, "lblDen", 2250, 1100, 500, 300);
    lblDen->setText(QStringLiteral("Đến"));
    Txtngay2 = make<QLineEdit>(Framethoigian, "Txtngay2", 2750, 1060, 1400, 330);
    showsDatesWhole(Txtngay1);
    showsDatesWhole(Txtngay2);
    lblHint = make<QLabel>(Framethoigian, "lblGoiY", 120, 1420, 4050 + kLeftWider, 600);
    lblHint->setWordWrap(true);
    lblHint->setText(QStringLiteral("(Có thể gõ chữ tắt t1,... t12, q1, ... q4, 6d, 6c, cn  rồi gõ Enter để chọn các "
                                    "tháng, các quý, 6 tháng, cả năm !)"));
    QFont small = lblHint->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblHint->setFont(small);
}

// The two filters follow one pattern: a tick box, a combo with the names and an edit box over it
// that leaves the arrow free. The name that counts is the edit box's, which may be typed freely or
// copied from a pick.
void frminso::buildFilterPanel()
{
    Framedkdoituongphongban = make<QGroupBox>(this, "Framedkdoituongphongban", 4500 + kLeftWider, 520, 4450 + kWider, 1950);
    Framedkdoituongphongban->setTitle(QStringLiteral("Chọn, sắp xếp theo đối tượng, phòng ban đơn vị"));
    Checkdoituong = make<QCheckBox>(Framedkdoituongphongban, "Checkdoituong", 120, 280, 1300, 300);
    Checkdoituong->setText(QStringLiteral("Đối tượng"));
    DBCombodoituong = make<forms::DataCombo>(Framedkdoituongphongban, "DBCombodoituong", 1400, 250, 2950 + kWider, 330);
    DBCombodoituong->setRowSource(&Datadoituong);
    DBCombodoituong->setListField(QStringLiteral("tendoituong"));
    DBCombodoituong->setBoundColumn(QStringLiteral("tendoituong"));
    Txtdoituong = make<QLineEdit>(Framedkdoituongphongban, "Txtdoituong", 1400, 250, 2650 + kWider, 330);
    Txtdoituong->raise();
    Checkphongban = make<QCheckBox>(Framedkdoituongphongban, "Checkphongban", 120, 680, 1300, 300);
    Checkphongban->setText(QStringLiteral("Đơn vị"));
    DBCombophongban = make<forms::DataCombo>(Framedkdoituongphongban, "DBCombophongban", 1400, 650, 2950 + kWider, 330);
    DBCombophongban->setRowSource(&Dataphongban);
    DBCombophongban->setListField(QStringLiteral("tenphongban"));
    DBCombophongban->setBoundColumn(QStringLiteral("tenphongban"));
    Txtphongban = make<QLineEdit>(Framedkdoituongphongban, "Txtphongban", 1400, 650, 2650 + kWider, 330);
    Txtphongban->raise();
    CheckLoaidonvi = make<QCheckBox>(Framedkdoituongphongban, "CheckLoaidonvi", 120, 1060, 1200, 300);
    CheckLoaidonvi->setText(QStringLiteral("Loại ĐV"));
    Checkkhoinganh = make<QCheckBox>(Framedkdoituongphongban, "Checkkhoinganh", 1350, 1060, 1200, 300);
    Checkkhoinganh->setText(QStringLiteral("Khối ĐV"));
    Checkmadonvi = make<QCheckBox>(Framedkdoituongphongban, "Checkmadonvi", 2550, 1060, 1850 + kWider, 300);
    Checkmadonvi->setText(QStringLiteral("Sắp xếp theo mã đơn vị"));
    Checkkhongngattrang = make<QCheckBox>(Framedkdoituongphongban, "Checkkhongngattrang", 120, 1320, 4200 + kWider, 300);
    Checkkhongngattrang->setText(QStringLiteral("In các đối tượng trên cùng một trang"));
    Checkpbantrongdoituong = make<QCheckBox>(Framedkdoituongphongban, "Checkpbantrongdoituong", 120, 1600, 4200 + kWider, 300);
    Checkpbantrongdoituong->setText(QStringLiteral("Xếp phòng ban theo đối tượng trong sổ tổng hợp TK"));
}

void frminso::buildVolumePanel()
{
    // One volume a line: a caption names up to four heads.
    Framenhatkysocai = make<QGroupBox>(this, "Framenhatkysocai", 4500 + kLeftWider, 1980, 4450 + kWider, 2900);
    Framenhatkysocai->setTitle(QStringLiteral("Chọn các tập cần in của nhật ký sổ cái"));
    // Eight lines of 280 twips from 250 on end at 2490, just above the options at 2520. The boxes
    // stay hidden until GanTaiKhoanChoTap has a caption for them.
    for (int i = 1; i <= 8; ++i) {
        const QByteArray n = "Check" + QByteArray::number(i);
        Check[i] = make<QCheckBox>(Framenhatkysocai, n.constData(), 120, 250 + (i - 1) * 280, 4200 + kWider, 280);
        Check[i]->setText(QStringLiteral("Tập %1").arg(i));
        Check[i]->hide();
    }
    Optionindu = make<QRadioButton>(Framenhatkysocai, "Optionindu", 120, 2520, 1500, 300);
    Optionindu->setText(QStringLiteral("In đủ dòng"));
    Optioninrutgon = make<QRadioButton>(Framenhatkysocai, "Optioninrutgon", 1650, 2520, 2700, 300);
    Optioninrutgon->setText(QStringLiteral("In rút gọn (bỏ dòng trắng)"));
    // Matches draft_.compact, which Form_Load also sets to true. The request reads the draft and
    // not this button, so the two must agree.
    Optioninrutgon->setChecked(true);
}

void frminso::buildListCombos()
{
    // The three combos stand right of their labels, as wide as the frames
    // above them reach.
    lbltaikhoan = make<QLabel>(this, "lbltaikhoan", 4500 + kLeftWider, 2560, 2250, 300);
    lbltaikhoan->setText(QStringLiteral("Chọn số hiệu tài khoản"));
    DBCombotaikhoan = make<forms::DataCombo>(this, "DBCombotaikhoan", 6800 + kLeftWider, 2520, 2100 + kWider, 330);
    DBCombotaikhoan->setEditable(true);
    DBCombotaikhoan->setRowSource(&Datataikhoan);
    DBCombotaikhoan->setListField(QStringLiteral("matk4so"));
    // A typed account is taken when the combo is left, not when the typing
    // happens to complete an item of the list.
    DBCombotaikhoan->setCompleter(nullptr);
    Lblloaitien = make<QLabel>(this, "Lblloaitien", 4500 + kLeftWider, 2960, 2250, 300);
    Lblloaitien->setText(QStringLiteral("Chọn loại ngoại tệ"));
    DBComboloaitien = make<forms::DataCombo>(this, "DBComboloaitien", 6800 + kLeftWider, 2920, 2100 + kWider, 330);
    DBComboloaitien->setEditable(true);
    DBComboloaitien->setRowSource(&Dataloaitien);
    DBComboloaitien->setListField(QStringLiteral("loaitien"));
    Lblnganhang = make<QLabel>(this, "Lblnganhang", 4500 + kLeftWider, 3360, 2250, 300);
    Lblnganhang->setText(QStringLiteral("Chọn TK ngân hàng"));
    DBCombonganhang = make<forms::DataCombo>(this, "DBCombonganhang", 6800 + kLeftWider, 3320, 2100 + kWider, 330);
    DBCombonganhang->setEditable(true);
    DBCombonganhang->setRowSource(&Datanganhang);
    // The list shows number and bank together, while the bound value is the number alone. The
    // request takes the bound value, the print check the shown text.
    DBCombonganhang->setListField(QStringLiteral("tenghep"));
    DBCombonganhang->setBoundColumn(QStringLiteral("shtaikhoannganhang"));
}

void frminso::buildPrintOptions()
{
    // This frame lies over the lower part of the volume frame, so ChonLoaiSo hides both before it
    // shows what a book needs. Each pair of options has a frame of its own, which keeps one pair's
    // choice from clearing the other's.
    Frameketchuyen = make<QGroupBox>(this, "Frameketchuyen", 4500 + kLeftWider, 4250, 4450 + kWider, 650);
    Frameketchuyen->setTitle(QString());
    OptionLayCTketchuyen = make<QRadioButton>(Frameketchuyen, "OptionLayCTketchuyen", 120, 220, 2300, 300);
    OptionLayCTketchuyen->setText(QStringLiteral("Lấy CT kết chuyển"));
    OptionLayCTketchuyen->setChecked(true);
    OptionBoCTketchuyen = make<QRadioButton>(Frameketchuyen, "OptionBoCTketchuyen", 2550, 220, 2300, 300);
    OptionBoCTketchuyen->setText(QStringLiteral("Bỏ CT kết chuyển"));
    Framebuttoantonghop = make<QGroupBox>(this, "Framebuttoantonghop", 4500 + kLeftWider, 4950, 4450 + kWider, 650);
    Optioninsotonghop = make<QRadioButton>(Framebuttoantonghop, "Optioninsotonghop", 120, 220, 2400, 300);
    Optioninsotonghop->setText(QStringLiteral("In bút toán tổng hợp"));
    Optioninsochitiet = make<QRadioButton>(Framebuttoantonghop, "Optioninsochitiet", 2650, 220, 2300, 300);
    Optioninsochitiet->setText(QStringLiteral("In chi tiết chứng từ"));
    Optioninsochitiet->setChecked(true);
}

void frminso::buildButtons()
{
    Label1 = make<QLabel>(this, "Label1", 120, 6280, 2800, 300);
    Label1->setText(QStringLiteral("Thay đổi lề trên, lề dưới (mm)"));
    TxtLetren = make<QLineEdit>(this, "TxtLetren", 2950, 6240, 700, 330);
    cmdin = make<QPushButton>(this, "cmdin", 5700 + kWider + kLeftWider, 6150, 1500, 480);
    cmdin->setText(QStringLiteral("&In"));
    cmdclose = make<QPushButton>(this, "cmdclose", 7350 + kWider + kLeftWider, 6150, 1550, 480);
    cmdclose->setText(QStringLiteral("&Kết thúc"));
}

void frminso::chainTabs()
{
    // Each call places the second control after the first, so the chain has to be built from front
    // to back.
    setTabOrder(List1, Txtthang);
    setTabOrder(Txtthang, Txtngay1);
    setTabOrder(Txtngay1, Txtngay2);
    setTabOrder(Txtngay2, Txtdoituong);
    setTabOrder(Txtdoituong, Txtphongban);
    setTabOrder(Txtphongban, DBCombotaikhoan);
    setTabOrder(DBCombotaikhoan, DBComboloaitien);
    setTabOrder(DBComboloaitien, DBCombonganhang);
    setTabOrder(DBCombonganhang, TxtLetren);
    setTabOrder(TxtLetren, cmdin);
    setTabOrder(cmdin, cmdclose);
}

void frminso::connectControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Txtthang, Txtngay1, Txtngay2, TxtLetren, DBCombotaikhoan,
                                                      DBComboloaitien, DBCombonganhang, DBCombodoituong, DBCombophongban})
        w->installEventFilter(this);
    // Opening a list before any book is chosen still fills it. The bank combo is not among these,
    // because loadBankAccounts reads its list when a book shows it.
    for (forms::DataCombo* c : {DBCombodoituong, DBCombophongban, DBCombotaikhoan, DBComboloaitien})
        connect(c, &forms::DataCombo::aboutToShowPopup, this, &frminso::loadLists);
    for (forms::DataCombo* c : {DBCombotaikhoan, DBComboloaitien, DBCombonganhang})
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);

    // A click on the text or on the check box chooses the book.
    connect(List1, &QListWidget::itemClicked, this, &frminso::List1_Click);
    // List1_Click takes the tick off again, which raises this signal once more. The test for a
    // tick, together with choosing_, stops that from going round.
    connect(List1, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (it->checkState() != Qt::Unchecked)
            List1_Click(it);
    });
    // The focus test keeps a current row set by the program, such as while the list is filled,
    // from choosing a book.
    connect(List1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* it, QListWidgetItem*) {
        // Moving through the list with the keys chooses as a click would.
        if (it && List1->hasFocus())
            List1_Click(it);
    });
    connect(Combothang, &QComboBox::activated, this, [this](int) {
        Txtthang->setText(Combothang->currentText());
        Optionthang->setChecked(true);
        Optiontuychon->setChecked(false);
        KiemTraDuDieuKienIn();
    });
    // A click on an option that is already set would turn it off, as automatic exclusion is off.
    // Setting it again here keeps the clicked one on and the other off.
    connect(Optionthang, &QRadioButton::clicked, this, [this] {
        Optionthang->setChecked(true);
        Optiontuychon->setChecked(false);
        KiemTraDuDieuKienIn();
    });
    connect(Optiontuychon, &QRadioButton::clicked, this, [this] {
        Optiontuychon->setChecked(true);
        Optionthang->setChecked(false);
        KiemTraDuDieuKienIn();
    });
    for (int i = 1; i <= 8; ++i)
        connect(Check[i], &QCheckBox::clicked, this, &frminso::KiemTraDuDieuKienIn);
    connect(Optionindu, &QRadioButton::clicked, this, [this] { draft_.compact = false; });
    connect(Optioninrutgon, &QRadioButton::clicked, this, [this] { draft_.compact = true; });
    connectFilters();
    connectListCombos();
    connect(cmdin, &QPushButton::clicked, this, &frminso::cmdin_Click);
    connect(cmdclose, &QPushButton::clicked, this, &frminso::cmdclose_Click);
}

// The counterparty and unit filters: a pick ticks its filter, a unit option its unit.
void frminso::connectFilters()
{
    connect(DBCombodoituong, &forms::DataCombo::listClicked, this, [this] {
        Txtdoituong->setText(DBCombodoituong->text());
        Checkdoituong->setChecked(true);
    });
    connect(DBCombophongban, &forms::DataCombo::listClicked, this, [this] {
        Txtphongban->setText(DBCombophongban->text());
        Checkphongban->setChecked(true);
    });
    // Kind, block and code order only make sense with the unit filter on, so ticking one brings it
    // along. Unticking one leaves the filter as it is.
    for (QCheckBox* b : {CheckLoaidonvi, Checkkhoinganh, Checkmadonvi})
        connect(b, &QCheckBox::clicked, this, [this](bool on) {
            if (on)
                Checkphongban->setChecked(true);
        });
    // Only a user's click comes here. Ticks set by ChonLoaiSo do not, because setChecked does not
    // raise clicked.
    connect(Checkphongban, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            Checkmadonvi->setChecked(false);
    });
}

// The account, currency and bank account combos: a pick made while the combo is in use.
void frminso::connectListCombos()
{
    connect(DBCombotaikhoan, &QComboBox::editTextChanged, this, [this](const QString& t) {
        shell::waitCursor(false);
        // Any change of the text closes the print button first, and only an account that passes
        // the test below opens it again. A half-typed number can therefore not be printed.
        cmdin->setEnabled(false);
        // The text is remembered apart from the box, so formKeyUp can put it back after Enter.
        // With an empty account list nothing is remembered.
        if (Datataikhoan.recordCount() > 0)
            draft_.typedAccount = t;
        // An account in use, typed whole, is as good as picked: "In" follows
        // at once (the box's own check still comes when it is left).
        const QString v = t.trimmed();
        if (accountInUse(v) && !notStockAccount(v)) {
            draft_.conditions.setAccount(v);
            KiemTraDuDieuKienIn();
        }
    });
    // An editable combo also reports its text as picked when it is left; only
    // a pick made while the combo is being used counts as a click.
    const auto onPick = [this](forms::DataCombo* c, void (frminso::*handler)()) {
        // leftCombos_ is looked up at the moment of the signal, so the same combo counts again
        // once it is no longer in the set.
        connect(c, &forms::DataCombo::listClicked, this, [this, c, handler] {
            if (!leftCombos_.contains(c))
                (this->*handler)();
        });
    };
    onPick(DBCombotaikhoan, &frminso::accountChosen);
    onPick(DBComboloaitien, &frminso::currencyChosen);
    onPick(DBCombonganhang, &frminso::bankAccountChosen);
}

void frminso::registerOpeners()
{
    frmmain::setOpener(QStringLiteral("inso"), [](const RunContext& run) { showWindow(run); });
}

frminso* frminso::showWindow(const RunContext& run)
{
    auto* w = new frminso(run);
    // The form is loaded before it is shown, so it first appears with the right controls for the
    // unit.
    w->Form_Load();
    if (frmmain* m = frmmain::instance()) {
        m->showChild(w);
        // Inside the main window the parent is the frame around this one, so the frame is moved.
        // Without a main window the form stands alone and deletes itself when closed.
        if (QWidget* sub = w->parentWidget())
            sub->move(0, 0);
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    return w;
}

void frminso::setDataView(forms::DataView& view, const QString& sql, const db::Params& params)
{
    view.setDatabase(mRun->finance);
    view.setRecordsetType(forms::DataView::Type::Snapshot);
    view.setRecordSource(sql, params);
    // The refresh comes last, because it reads with the database, type and statement set above.
    view.refresh();
}

void frminso::Form_Load()
{
    SharedState& g = G();
    // The flag stays off while this window is open. cmdclose_Click and formUnload both turn it on
    // again.
    g.gChoPhepMenu = false;
    db::Session* s = mRun->work.session();
    // The stored queries the books and their layouts read, following the
    // files in use (attached under fixed names: no path in the SQL).
    if (s && mRun->work.isOpen()) {
        const QString work = mRun->work.schemaName();
        // A file that is not open gets no stored query from here, and any earlier one of that name
        // is left as it was. The detail and summary books read unit and item names through these
        // queries.
        const auto keep = [&](const char* name, const db::Database& file, const char* table) {
            if (file.isOpen())
                s->setStoredQuery(work, QLatin1String(name),
                                  QStringLiteral("SELECT * FROM ") + file.qualify(QLatin1String(table)));
        };
        keep("qrhaomonTSCD", mRun->assets, "haomonTSCD");
        keep("qrchitietNGHM", mRun->assets, "chitietNGHM");
        keep("qrMLNSCD", mRun->reference, "MLNSCD");
        keep("qrMLNSNN", mRun->reference, "MLNSNN");
        keep("qrloaikhoan", mRun->reference, "loaikhoan");
        keep("qrphongban", mRun->reference, "phongban");
    }
    shell::setStatusText(QStringLiteral("Đang dùng file dữ liệu : ") + mRun->unit.financeFile);

    Check[1]->setChecked(true);
    draft_.chosen = 0;
    choosing_ = false;
    draft_.compact = true;
    TxtLetren->setText(QStringLiteral("10"));

    // These units do not see kind, block, code order and units within counterparty. The line for
    // one page moves up from 1320 to 1100 and the frame shrinks to 1500, so no gap is left.
    const bool simpleGrassroots = !mRun->unit.fullStyle && mRun->unit.grassroots;
    for (QWidget* w : std::initializer_list<QWidget*>{CheckLoaidonvi, Checkkhoinganh, Checkmadonvi, Checkpbantrongdoituong})
        w->setVisible(!simpleGrassroots);
    if (!simpleGrassroots) {
        Checkphongban->show();
        DBCombophongban->show();
        Txtphongban->show();
    }
    Checkkhongngattrang->move(Checkkhongngattrang->x(), twips(simpleGrassroots ? 1100 : 1320));
    Framedkdoituongphongban->resize(Framedkdoituongphongban->width(), twips(simpleGrassroots ? 1500 : 1950));

    List1->clear();
    const QList<books::CatalogEntry> list = books::booksOf(books::listFor(mRun->unit.fullStyle, mRun->unit.grassroots));
    // Every book of the list keeps its kind, however long the list.
    draft_.kinds = {0};
    for (const books::CatalogEntry& e : list) {
        // The item is appended to the list and owned by it. Its tick signals are harmless here, as
        // an unticked state is ignored.
        auto* it = new QListWidgetItem(e.name, List1);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        draft_.kinds << e.kind;
    }

    // The lists of what the year uses (accounts, currencies, names) read
    // every line of the year: they are read when the first book is chosen or
    // a list is first opened, not before.
    draft_.listsLoaded = false;
    draft_.counterpartyList.clear();
    draft_.unitList.clear();
    draft_.bankList.clear();

    Framenhatkysocai->hide();
    Framebuttoantonghop->hide();
    Frameketchuyen->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{lbltaikhoan, DBCombotaikhoan, Lblloaitien, DBComboloaitien,
                                                      Lblnganhang, DBCombonganhang})
        w->hide();
    cmdin->setEnabled(false);
}

// Reads the account heads, accounts, currencies and names once for each loading of the form. The
// flag is set before the reading, so a call that comes in meanwhile returns at once.
void frminso::loadLists()
{
    if (draft_.listsLoaded)
        return;
    draft_.listsLoaded = true;
    // The lists of one state of the files, under one lock of each.
    std::optional<db::ReadTransaction> together;
    // A transaction is begun only when none is running, since SQLite does not nest them. It ends
    // by itself when the function returns.
    if (db::Session* s = mRun->finance.session(); s && mRun->finance.isOpen() && !s->inTransaction())
        together.emplace(*s);
    draft_.accountHeads = books::accountHeadsInUse(books::bookContext(mRun, G()));
    for (int v = 1; v <= 8; ++v)
        GanTaiKhoanChoTap(draft_.accountHeads, Check[v], v);

    if (mRun->work.session() && mRun->finance.isOpen()) {
        setDataView(Datataikhoan, books::accountsInUseSql(books::bookContext(mRun, G())), {});
        // The currencies come from two places, the year's lines with a foreign amount and its
        // opening balances, so one that has only a balance is offered too. The first part's NOCASE
        // also governs the UNION, so "USD" and "usd" appear as one.
        const QString ct = mRun->finance.qualify(QStringLiteral("chitietct"));
        const QString sd = mRun->finance.qualify(QStringLiteral("sodudaunam"));
        // The dong is never offered: the foreign-amount test is bracketed.
        // The lines' currencies are walked in the index of their foreign
        // lines, one seek each.
        setDataView(Dataloaitien,
                    QStringLiteral("WITH RECURSIVE ") +
                        books::distinctValuesWalk(QStringLiteral("fc"), ct, QStringLiteral("Loaitien"),
                                                  QStringLiteral("Sotienngoaite<>0")) +
                        QStringLiteral(" SELECT v COLLATE NOCASE AS loaitien FROM fc WHERE v IS NOT NULL AND v NOT LIKE"
                                       " '%t nam%' UNION SELECT DISTINCT loaitien FROM %1 WHERE (Sodudaunamngoaiteno<>0 OR"
                                       " Sodudaunamngoaiteco<>0) AND loaitien NOT LIKE '%t nam%'")
                            .arg(sd),
                    {});
    }
    // The names as the window had them before any book: no book's lists,
    // no condition, whatever the combos show.
    fillObjectLists(nullptr);
}

// A volume without account heads has an empty caption and loses its box. A hidden box may keep its
// tick, but the request does not take it.
void frminso::GanTaiKhoanChoTap(const QStringList& heads, QCheckBox* box, int volume)
{
    const QString caption = books::volumeCaption(heads, volume);
    if (caption.isEmpty()) {
        box->hide();
        return;
    }
    box->setText(caption);
    box->show();
}

// Makes a row the chosen book. Selecting the row and clearing its tick both raise signals that
// lead back here, and choosing_ turns those calls away. The first row gives 1, which matches its
// place in draft_.kinds.
void frminso::List1_Click(QListWidgetItem* item)
{
    if (choosing_ || !item)
        return;
    choosing_ = true;
    List1->setCurrentItem(item);
    draft_.chosen = List1->row(item) + 1;
    if (item->checkState() != Qt::Unchecked)
        item->setCheckState(Qt::Unchecked);
    choosing_ = false;
    ChonLoaiSo();
}

// Sets the window up for the chosen book. All that depends on the kind is first reset and hidden,
// and then only what this kind needs is shown, so nothing is left over from the book before. The
// print button is judged at the end, when the controls are settled.
void frminso::ChonLoaiSo()
{
    QListWidgetItem* cur = List1->currentItem();
    Txttenso->setText(cur ? cur->text() : QString());
    draft_.conditions = {};
    // Has to come before the tests below, one of which asks whether the account list has rows.
    loadLists();
    lbltaikhoan->hide();
    DBCombotaikhoan->hide();
    {
        // With signals on, clearing the box would count as typing and overwrite the remembered
        // account with an empty text.
        const QSignalBlocker b(DBCombotaikhoan);
        DBCombotaikhoan->setText(QString());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Lblloaitien, DBComboloaitien, Lblnganhang, DBCombonganhang,
                                                      Framenhatkysocai, Framebuttoantonghop, Frameketchuyen})
        w->hide();
    Framedkdoituongphongban->show();
    Checkphongban->setChecked(false);
    Checkdoituong->setChecked(false);

    const books::BookKind* kind = books::bookKind(chosenKind());
    // A null kind is passed on to the check as well, so the button follows the same rule on this
    // path.
    if (!kind) { // a kind no list offers: the print button stays disabled
        KiemTraDuDieuKienIn();
        return;
    }
    const auto showAccount = [this] {
        lbltaikhoan->show();
        DBCombotaikhoan->show();
    };
    const auto showClosing = [this] {
        Frameketchuyen->show();
        OptionLayCTketchuyen->setChecked(true);
    };
    // The bank account still standing in the combo goes into the conditions, and these in turn
    // shape the name lists read further down.
    draft_.conditions = books::conditionsOfKind(kind, DBCombonganhang->boundText().trimmed());
    // Without accounts in the list there are no volumes to offer. The filter frame is hidden
    // because the volume frame covers its lower edge.
    if (kind->has(books::ShowsLedgerFrames) && Datataikhoan.recordCount() > 0) {
        Framenhatkysocai->show();
        Framebuttoantonghop->show();
        Optioninsotonghop->setChecked(true);
        Framedkdoituongphongban->hide();
    }
    if (kind->has(books::ShowsAccount))
        showAccount();
    if (kind->has(books::ShowsCurrency)) {
        Lblloaitien->show();
        DBComboloaitien->show();
    }
    if (kind->has(books::ShowsBank)) {
        Lblnganhang->show();
        DBCombonganhang->show();
    }
    if (kind->has(books::ShowsClosingFrame))
        showClosing();
    if (kind->has(books::HidesFilters))
        Framedkdoituongphongban->hide();
    if (kind->has(books::TicksCounterparty))
        Checkdoituong->setChecked(true);
    if (kind->has(books::NamePresets)) {
        const QString name = Txttenso->text();
        if (mRun->unit.fullStyle) {
            // In this style a book shows the account box when its name speaks of an account, since
            // one kind can serve books with and without one.
            if (like("*t?i kho?n*", name))
                showAccount();
            if (kind->has(books::ClosingFrameWithAccounts))
                showClosing();
            if (kind->has(books::LinesFrameWithAccounts)) {
                Framebuttoantonghop->show();
                Optioninsochitiet->setChecked(true);
            }
        }
        // A union office that keeps accounts picks the account itself; the
        // others' tracking books come with their family's account.
        const books::BookFamily family = books::familyOf(name, kind->has(books::SummaryNames));
        // A unit with the full style that is not at grassroots level is left out here and picks
        // its own account.
        if ((!mRun->unit.fullStyle || mRun->unit.grassroots) && family != books::BookFamily::None) {
            const books::FamilyBooks& f = books::familyBooks(family);
            {
                const QSignalBlocker b(DBCombotaikhoan);
                // The signals are blocked, so the remembered account is set by hand on the next
                // line. Otherwise Enter in the box would bring back an older one.
                DBCombotaikhoan->setText(f.account);
                draft_.typedAccount = f.account;
            }
            // There is no default branch: a family with another setting leaves the filters as the
            // kind has set them.
            switch (f.filters) {
            case books::FamilyBooks::TickCounterparty:
                Checkdoituong->setChecked(true);
                Frameketchuyen->hide();
                break;
            case books::FamilyBooks::HideFilters:
                Framedkdoituongphongban->hide();
                break;
            case books::FamilyBooks::TickUnit:
                Checkphongban->setChecked(true);
                break;
            }
        }
    }
    // Kinds that keep their lists skip this reading. The bank list is read only if the steps above
    // have shown its combo.
    if (!kind->has(books::KeepsLists)) {
        if (!Txttenso->text().trimmed().isEmpty())
            NapDanhSachDoiTuongDonVi();
        if (DBCombonganhang->isVisibleTo(this))
            loadBankAccounts();
    }
    KiemTraDuDieuKienIn();
}

// Gathers the bank accounts from the debit side, the credit side and the year's opening balances,
// each number with its bank. In SQL a null joined to a text makes the whole null, so coalesce
// keeps an entry such as "0123 - " for an account without a bank's name.
void frminso::loadBankAccounts()
{
    const QString ct = mRun->finance.qualify(QStringLiteral("chitietct"));
    const QString sd = mRun->finance.qualify(QStringLiteral("sodudaunam"));
    // An account number kept without its bank's name (typed while the bank
    // list was empty) is offered by its number alone.
    const QString sql =
        QStringLiteral("SELECT DISTINCT shtaikhoannganhangno || ' - ' || coalesce(tennganhangno, '') AS tenghep,"
                       " tennganhangno AS tennganhang, shtaikhoannganhangno AS shtaikhoannganhang FROM %1 WHERE"
                       " trim(shtaikhoannganhangno)<>'' UNION SELECT DISTINCT shtaikhoannganhangco || ' - ' ||"
                       " coalesce(tennganhangco, ''), tennganhangco, shtaikhoannganhangco FROM %1 WHERE"
                       " trim(shtaikhoannganhangco)<>'' UNION SELECT DISTINCT shtaikhoannganhang || ' - ' ||"
                       " coalesce(tennganhang, ''), tennganhang, shtaikhoannganhang FROM %2 WHERE"
                       " trim(shtaikhoannganhang)<>'' ORDER BY tenghep")
            .arg(ct, sd);
    // The statement itself is the key: it names the tables it reads, so the same text means the
    // same source and the list is not read again.
    if (draft_.bankList.isEmpty() || draft_.bankList != sql) {
        draft_.bankList = sql;
        setDataView(Datanganhang, sql, {});
    }
}

books::PeriodFields frminso::periodFields() const
{
    return {Optionthang->isChecked(), Txtthang->text(), Optiontuychon->isChecked(), Txtngay1->text(), Txtngay2->text()};
}

// Collects what the controls hold and leaves the rule to books::mayPrint. It has no effect but the
// button's state, so it can be called after any change. A kind that is not known is passed as
// null.
void frminso::KiemTraDuDieuKienIn()
{
    books::PrintFields f;
    f.bookName = Txttenso->text();
    f.period = periodFields();
    for (int i = 1; i <= 8; ++i)
        f.anyVolume = f.anyVolume || Check[i]->isChecked();
    f.account = DBCombotaikhoan->text();
    f.currency = DBComboloaitien->text();
    f.bankAccount = DBCombonganhang->text();
    cmdin->setEnabled(books::mayPrint(books::bookKind(chosenKind()), f));
}

void frminso::NapDanhSachDoiTuongDonVi()
{
    // A shown window whose book hides the unit filter needs no names. Before the window is shown
    // the lists are read in any case.
    if (!DBCombophongban->isVisibleTo(this) && isVisible())
        return;
    fillObjectLists(books::bookKind(chosenKind()));
}

// Fills the counterparty and unit lists for a kind, or for no book when it is null. Books of asset
// units take the units from the asset file and leave the counterparties alone.
void frminso::fillObjectLists(const books::BookKind* kind)
{
    if (!mRun->finance.isOpen())
        return;
    if (kind && kind->has(books::AssetUnits)) {
        if (mRun->assets.isOpen()) {
            // The statement is stored in the same place as the ordinary unit list's key, so the
            // next book with ordinary units sees a difference and reads its list again.
            draft_.unitList = QStringLiteral("SELECT DISTINCT tenphongban FROM ") + mRun->assets.qualify(QStringLiteral("TSCD"));
            Dataphongban.setDatabase(mRun->assets);
            Dataphongban.setRecordSource(draft_.unitList);
            Dataphongban.refresh();
        }
        return;
    }
    const QString ct = mRun->finance.qualify(QStringLiteral("chitietct"));
    const QString sd = mRun->finance.qualify(QStringLiteral("sodudaunam"));
    // A list is read again only when its key has changed, so going through the books does not
    // repeat the same query. The key is stored before the reading.
    const auto read = [&](const char* column, forms::DataView& view, QString& kept) {
        const books::ListStatement l = books::nameListStatement(draft_.conditions, QLatin1String(column), ct, sd);
        if (kept.isEmpty() || kept != l.key()) {
            kept = l.key();
            setDataView(view, l.sql, l.params);
        }
    };
    read("tendoituong", Datadoituong, draft_.counterpartyList);
    read("tenphongban", Dataphongban, draft_.unitList);
}

bool frminso::formKeyDown(QKeyEvent* e)
{
    const int code = forms::keyCodeOf(e);
    // Enter and Esc never reach the controls; nor do the stray line feed and
    // Ctrl+D that the old keyboard handling produced.
    if (code == 13 || code == 27)
        return true;
    return false;
}

// The keys act when they are released. Returning true marks the key as handled: that holds for F4,
// F5, Enter, space and comma, even when the focus is on a control with nothing to do.
bool frminso::formKeyUp(QKeyEvent* e)
{
    const int code = forms::keyCodeOf(e);
    QWidget* f = QApplication::focusWidget();
    if (code == 116) { // F5
        if (f == Txtdoituong || f == Txtphongban) {
            const bool dt = f == Txtdoituong;
            auto* box = static_cast<QLineEdit*>(f);
            const QString cleaned = LamSachChuoi(box->text());
            // An empty box opens the whole table. Otherwise the cleaned text is searched anywhere
            // in the name: "Kho" typed for a unit gives tenphongban like '*Kho*'.
            const QString cond = box->text().isEmpty()
                                     ? QString()
                                     : (dt ? QStringLiteral("tendoituong") : QStringLiteral("tenphongban")) +
                                           QStringLiteral(" like '*") + cleaned + QStringLiteral("*'");
            const auto p = MoBangTraCuu(mRun, dt ? QStringLiteral("Bangdoituong") : QStringLiteral("Bangphongban"),
                                        QStringLiteral("dadung"), cond, QString(), QString(), this, box);
            // Nothing changes when the search gives no result. The pair holds the counterparty
            // first and the unit second, and the pick also ticks its filter.
            if (p) {
                box->setText(dt ? p->first : p->second);
                (dt ? Checkdoituong : Checkphongban)->setChecked(true);
            }
            repaint();
        }
        return true;
    }
    if (code == 115) { // F4
        // A read-only box is passed over, so the chosen book's name cannot be cleared.
        if (auto* edit = qobject_cast<QLineEdit*>(f); edit && !edit->isReadOnly())
            edit->clear();
        return true;
    }
    // Enter, space and comma all end an entry. The period and date boxes are then handled as when
    // they are left, and a name box expands its abbreviation.
    if (code == 13 || code == 32 || code == 188) {
        if (f == Txtthang)
            periodLeave();
        else if (f == Txtngay1 || f == Txtngay2)
            dateLeave(static_cast<QLineEdit*>(f));
        else if (f == Txtdoituong)
            expandAbbreviationIn(Txtdoituong, code, G().gRsDoiTuong, QStringLiteral("tendoituong"));
        else if (f == Txtphongban)
            expandAbbreviationIn(Txtphongban, code, G().gRsPhongBan, QStringLiteral("tenphongban"),
                                 QStringLiteral("Maphongban"));
        else if (code == 13 && (f == DBCombotaikhoan || f == DBCombotaikhoan->lineEdit())) {
            // Enter may have let the combo put another item in place of the typed text. The
            // remembered text goes back without signals, so it does not count as new typing.
            const QSignalBlocker b(DBCombotaikhoan);
            DBCombotaikhoan->setText(draft_.typedAccount);
        }
        return true;
    }
    return false;
}

// Copies the controls into one request. The period is not read from the boxes but from
// draft_.period, so cmdin_Click has to store it before this call. The raw dates go along as well.
books::BookRequest frminso::request() const
{
    books::BookRequest r;
    r.bookName = Txttenso->text();
    r.startKey = draft_.period.startKey;
    r.endKey = draft_.period.endKey;
    r.periodTitle = draft_.period.title;
    r.account = DBCombotaikhoan->text();
    r.currency = DBComboloaitien->text();
    r.bankAccount = DBCombonganhang->boundText();
    r.counterpartyTicked = Checkdoituong->isChecked();
    r.counterparty = Txtdoituong->text();
    r.unitTicked = Checkphongban->isChecked();
    r.unit = Txtphongban->text();
    // Asks whether the frame is meant to be shown in this window, not whether it is on screen. The
    // books ignore the closing choice when this is false.
    r.closingFrameShown = Frameketchuyen->isVisibleTo(this);
    r.dropClosing = OptionBoCTketchuyen->isChecked();
    r.summaryLines = Optioninsotonghop->isChecked();
    // The volumes go in ascending order. A ticked box counts only if it is also shown, which
    // leaves out volumes without a caption.
    for (int v = 1; v <= 8; ++v)
        if (Check[v]->isChecked() && !Check[v]->isHidden())
            r.volumes << v;
    r.compact = draft_.compact;
    r.accountHeads = draft_.accountHeads;
    r.margin = TxtLetren->text();
    r.customDates = Optiontuychon->isChecked();
    r.date1 = Txtngay1->text();
    r.date2 = Txtngay2->text();
    r.onePage = Checkkhongngattrang->isChecked();
    r.byUnitCode = Checkmadonvi->isChecked();
    r.unitKind = CheckLoaidonvi->isChecked();
    r.unitBlock = Checkkhoinganh->isChecked();
    r.unitsInCounterparty = Checkpbantrongdoituong->isChecked();
    return r;
}

void frminso::cmdin_Click()
{
    SharedState& g = G();
    const int k = chosenKind();
    // The runners of the last print are let go and the count moves on, so previews of that print
    // that close later no longer touch the new runners. The pending previews are stopped before a
    // new book starts.
    runners_.clear();
    ++prints_;
    stopLaterPrints();
    FrmInsoPrinter printer(this);
    const books::BookKind* kind = books::bookKind(k);
    // These books go without a period, so an empty or wrong one does not hold them up.
    if (kind && kind->needs == books::PrintNeeds::NoPeriod) {
        books::LapVaInSo(books::bookContext(mRun, G()), k, request(), printer);
        KiemTraDuDieuKienIn();
        return;
    }
    const books::BookPeriod period = books::bookPeriod(periodFields(), mRun->year);
    // The period is judged before anything is stored, so a refused one leaves the shared dates and
    // the last good period unchanged.
    if (!period.ok()) {
        shell::waitCursor(false);
        showNotice(period.refusal, NoticeKind::Ok);
        return;
    }
    // A named period is shared as a whole. For free dates the texts go out as they were typed.
    if (period.kind == books::BookPeriod::Named) {
        sharePeriod(G(), period.named);
    } else {
        g.gTuNgay = Txtngay1->text();
        g.gDenNgay = Txtngay2->text();
    }
    draft_.period = period;
    // The account box is checked as when it is left, should the print come
    // without leaving it (a key on the button, the print key).
    if (DBCombotaikhoan->isVisible() && accountEntered_) {
        // The mark is cleared first, so the same entry is not checked a second time when the box
        // is left after all. A refused account ends the print.
        accountEntered_ = false;
        if (!accountLeft())
            return;
    }
    books::LapVaInSo(books::bookContext(mRun, G()), k, request(), printer);
    // Printed volumes have lost their ticks, so the button may have to go off.
    KiemTraDuDieuKienIn();
}

void frminso::cmdclose_Click()
{
    SharedState& g = G();
    // Pending previews are stopped before the book tables are emptied, since they would otherwise
    // go on working from them.
    stopLaterPrints();
    shell::waitCursor(true);
    books::emptyBookTables(books::bookContext(mRun, G()));
    g.gChoPhepMenu = true;
    shell::setStatusText(shell::statusLineFor(mRun->unit.financeFile));
    g.gCheDoKetQuaTraCuu.clear();
    shell::waitCursor(false);
    // Set before the close below, because queryUnload answers with this flag and would refuse it.
    closing_ = true;
    // In the main window the surrounding frame is closed, so no empty frame stays behind.
    if (QWidget* sub = parentWidget(); sub && sub->inherits("QMdiSubWindow"))
        sub->close();
    else
        close();
}

bool frminso::queryUnload()
{
    // "&Kết thúc" is the only way out.
    return closing_;
}

void frminso::formUnload()
{
    // Set here too, so that the flag comes back on whichever way the window is unloaded.
    G().gChoPhepMenu = true;
}
