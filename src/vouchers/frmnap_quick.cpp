// The voucher window's quick-entry style: the transaction kinds with their
// groups and frames, the boxes of the frames, the step of the save that turns
// a frame into one line; the cash, bank, department and counterparty balances
// shown while a voucher is typed; the bank and budget code boxes of the header
// and of the strip under the lines.
#include "vouchers/frmnap.h"
#include "vouchers/voucherrow.h"
#include "vouchers/frmnap_linegrid.h"
#include "vouchers/frmnap_quickframe.h"
#include "lookup/codebox_ui.h"
#include "lookup/codechecks.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/keys.h"
#include "platform/forms/namedwidgets.h"
#include "platform/text/vntext.h"
#include "startup/databases.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/numbers.h"
#include "core/shell.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "vouchers/quickentry.h"

#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

using vouchers::like;
bool same(const QString& a, const char* b) { return vntext::equalNoCase(a, QString::fromUtf8(b)); }
// Whether `code` is one of a dash-framed list ("-TUTM-TTUTM-").
bool inSet(const QString& code, const char* set)
{
    // The code is framed with dashes and the list is searched for it, so TUTM is looked for as
    // "*-TUTM-*" and doesn't match inside "-TTUTM-". An empty code is refused first; it would
    // otherwise search for two dashes in a row.
    return !code.isEmpty() && vntext::jetLikeMatch(QStringLiteral("*-") + code + QStringLiteral("-*"), QString::fromUtf8(set));
}

void vis(QWidget* w, bool on)
{
    // A null widget is skipped, as in the setText and text helpers below, so a caller can pass a
    // frame's control without first asking whether that frame has it.
    if (w)
        w->setVisible(on);
}
void setText(QLabel* l, const QString& t)
{
    if (l)
        l->setText(t);
}
void setText(QLineEdit* e, const QString& t)
{
    if (e)
        e->setText(t);
}
QString text(const QLineEdit* e) { return e ? e->text() : QString(); }

// How a kind's frame is captioned (see kKinds).
enum class QuickVoucherKind { None, Receipt, Payment, BankReceipt, Custom };

// One row per transaction kind. frame is an index into ff, captions picks a shared set of label
// texts, and itemRow tells whether the budget item, sub-item and item name are shown.
struct KindFrame {
    const char* code;
    int frame;
    QuickVoucherKind captions;
    bool itemRow;
    const char* nameCaption; // name row shown with this caption; nullptr: not shown
};

// The codes are unique, so the row order carries no meaning. Frames are shared: TCDTM opens frame
// 0 with the receipt captions and a name row, while NKPTM opens the same frame without one. Custom
// and None rows get their labels from the branches in HienKhungNghiepVu or keep those the frame
// has.
const KindFrame kKinds[] = {
    {"TKPTM", 0, QuickVoucherKind::Receipt, true, nullptr},
    {"NKPTM", 0, QuickVoucherKind::Receipt, false, nullptr},
    {"TCDTM", 0, QuickVoucherKind::Receipt, false, "Tên đơn vị nộp tiền:"},
    {"GCTM", 0, QuickVoucherKind::Receipt, true, nullptr},
    {"TQXHTM", 4, QuickVoucherKind::Custom, false, "Nhập số tiền này vào quỹ :"},
    {"RT", 2, QuickVoucherKind::Custom, false, nullptr},
    {"TDTTCTM", 0, QuickVoucherKind::Receipt, false, "Tên khoản cho vay, đầu tư :"},
    {"TTGTM", 0, QuickVoucherKind::Receipt, false, "Tên khoản tạm giữ (phải trả):"},
    {"TTUTM", 0, QuickVoucherKind::Receipt, false, nullptr},
    {"CKPTM", 0, QuickVoucherKind::Payment, true, nullptr},
    {"NOPNSTM", 0, QuickVoucherKind::Payment, false, nullptr},
    {"CCDTM", 0, QuickVoucherKind::Payment, false, "Tên đơn vị nhận tiền:"},
    {"GT", 2, QuickVoucherKind::Custom, false, nullptr},
    {"CQXHTM", 4, QuickVoucherKind::Custom, false, "Chi số tiền này từ quỹ :"},
    {"GTTM", 0, QuickVoucherKind::Payment, true, nullptr},
    {"CDTTCTM", 0, QuickVoucherKind::Payment, false, "Tên khoản cho vay, đầu tư :"},
    {"CTGTM", 0, QuickVoucherKind::Payment, false, "Tên khoản tạm giữ (phải trả):"},
    {"TUTM", 0, QuickVoucherKind::Payment, false, nullptr},
    {"TKPTG", 2, QuickVoucherKind::BankReceipt, true, nullptr},
    {"NKPTG", 2, QuickVoucherKind::BankReceipt, false, nullptr},
    {"TCDTG", 2, QuickVoucherKind::BankReceipt, false, nullptr},
    {"GCTG", 2, QuickVoucherKind::BankReceipt, true, nullptr},
    {"TQXHTG", 5, QuickVoucherKind::Custom, false, "Nhập số tiền này vào quỹ :"},
    {"TDTTCTG", 2, QuickVoucherKind::BankReceipt, false, "Tên khoản cho vay, đầu tư :"},
    {"TTGTG", 2, QuickVoucherKind::BankReceipt, false, "Tên khoản tạm giữ (phải trả):"},
    {"TTUTG", 2, QuickVoucherKind::BankReceipt, false, "Tên người thanh toán tạm ứng :"},
    {"CKPTG", 3, QuickVoucherKind::Custom, true, nullptr},
    {"NOPNSTG", 3, QuickVoucherKind::Custom, false, nullptr},
    {"CCDTG", 3, QuickVoucherKind::Custom, false, nullptr},
    {"CQXHTG", 6, QuickVoucherKind::None, false, nullptr},
    {"GTTG", 3, QuickVoucherKind::Custom, true, nullptr},
    {"CDTTCTG", 3, QuickVoucherKind::Custom, false, "Tên khoản cho vay, đầu tư :"},
    {"CTGTG", 3, QuickVoucherKind::Custom, false, "Tên khoản tạm giữ (phải trả):"},
    {"CTG", 3, QuickVoucherKind::Custom, false, nullptr},
    {"TUTG", 3, QuickVoucherKind::Custom, false, "Tên người nhận tạm ứng:"},
    {"NTL", 8, QuickVoucherKind::None, false, "Tên đơn vị có tích luỹ bàn giao :"},
    {"BGTL", 8, QuickVoucherKind::None, false, "Tên đơn vị có tích luỹ bàn giao :"},
};

// Compares whole codes without regard to case. The result is null for a code outside the table,
// and that includes "trang", which HienKhungNghiepVu handles before it asks here.
const KindFrame* kindFrame(const QString& code)
{
    for (const KindFrame& k : kKinds)
        if (same(code, k.code))
            return &k;
    return nullptr;
}

// Which balance each kind refreshes on leaving a box: the kind's debit or
// credit account, with the party ('P') or the name ('N') box as the name, or
// none ('-'); 'B' also when the name is blank.
struct Refresh {
    // kinds is a dash-framed list for inSet. The three letters stand for the box being left: the
    // party box, the name box and the amount box, each saying whose balance is then refreshed.
    const char* kinds;
    bool debit;
    char party, name, amount;
};
// A code stands in one row at most, so the first match is the answer. For TUTM, leaving the party
// box refreshes the debit account under the party's name, leaving the name box uses the name box,
// and leaving the amount box uses the party again.
const Refresh kRefresh[] = {
    {"-TUTM-", true, 'P', 'N', 'P'},
    {"-TTUTM-", false, 'P', 'N', 'P'},
    {"-CDTTCTM-CDTTCTG-CTGTM-CTGTG-", true, 'P', 'N', 'N'},
    {"-TDTTCTM-TDTTCTG-TTGTM-TTGTG-", false, 'P', 'N', 'N'},
    {"-TUTG-", true, '-', 'N', 'N'},
    {"-TTUTG-", false, '-', 'N', 'N'},
    {"-CCDTG-", true, '-', 'N', 'P'},
    {"-TCDTG-", false, '-', 'N', 'P'},
    {"-CCDTM-NTL-", true, '-', 'N', 'N'},
    {"-TCDTM-BGTL-", false, '-', 'N', 'N'},
    {"-CQXHTM-CQXHTG-", true, '-', 'N', 'B'},
    {"-TQXHTM-TQXHTG-", false, '-', 'N', 'B'},
};

// Null means that the kind refreshes no balance by name, as with RT; frameBoxLostFocus tests for
// it before each use.
const Refresh* refreshOf(const QString& code)
{
    for (const Refresh& r : kRefresh)
        if (inSet(code, r.kinds))
            return &r;
    return nullptr;
}

// The focus events of the frames' boxes and of the code boxes, handed to the
// window's handlers.
class FocusRelay : public QObject {
public:
    using Handler = std::function<void(QLineEdit*)>;
    // The parent owns the relay, so it lives as long as the window whose members the handlers
    // call.
    FocusRelay(QObject* parent, Handler gotFocus, Handler lostFocus)
        : QObject(parent), in_(std::move(gotFocus)), out_(std::move(lostFocus))
    {
    }
    // Runs before the box handles the event itself, so the handlers see the text as the user left
    // it.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box)
            return false;
        if (e->type() == QEvent::FocusIn) {
            in_(box);
        } else if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            // Another window taking the keyboard, or a popup, is no leaving.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                out_(box);
        }
        // The event goes on to the box in each case. Swallowing it would keep the box from doing
        // its own focus work, such as showing or hiding the caret.
        return false;
    }

private:
    Handler in_, out_;
};

const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

void colour(QLabel* l, const QColor& fore, const QColor& back)
{
    if (!l)
        return;
    // The label's own palette is copied and two roles are changed, so its other colours stay as
    // they are.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, fore);
    p.setColor(QPalette::Window, back);
    l->setPalette(p);
}

} // namespace

QuickEntryFrame& frmnap::currentFrame()
{
    // The index lives in the shared state and is set by HienKhungNghiepVu. A value outside 0 to 8
    // falls back to frame 0, so the result is a real frame once buildQuickFrames has run.
    const int i = G().gChiSoKhungNghiepVu;
    return *ff[size_t(i >= 0 && i < 9 ? i : 0)];
}

// --- building ---

void frmnap::buildQuickFrames()
{
    // One relay serves all nine frames. The handlers tell the boxes apart by object name and work
    // on the current frame.
    auto* relay = new FocusRelay(
        this, [this](QLineEdit* b) { frameBoxGotFocus(b); }, [this](QLineEdit* b) { frameBoxLostFocus(b); });
    for (int i = 0; i < 9; ++i)
        ff[size_t(i)] = new QuickEntryFrame(i, this, relay);
    // This amount box belongs to the window and not to a frame. It starts hidden, and
    // saveTransactionFrame reads it as the extra amount whether it is shown or not.
    MtxtStrsotienvndthuathieu = forms::namedLineEdit(this, "MtxtStrsotienvndthuathieu", 150);
    MtxtStrsotienvndthuathieu->hide();

    // Frame3's headings.
    if (auto* f3 = qobject_cast<QHBoxLayout*>(Frame3->layout())) {
        // The two lists leave the row layout and come back inside two columns, each under its
        // heading. They stay children of Frame3, and the columns share the width 2 to 3.
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        f3->removeWidget(List1);
        f3->removeWidget(DBGridnghiepvu);
        left->addWidget(new QLabel(QStringLiteral("Chọn loại nghiệp vụ"), Frame3));
        left->addWidget(List1);
        right->addWidget(new QLabel(QStringLiteral("Chọn nghiệp vụ"), Frame3));
        right->addWidget(DBGridnghiepvu);
        f3->addLayout(left, 2);
        f3->addLayout(right, 3);
    }
    Frame3->setFrameShape(QFrame::StyledPanel);
    Frame3->setAutoFillBackground(true);
    DBGridnghiepvu->setAllowUpdate(false);
    // Moving to another kind in the grid is what switches the frame: Reposition leads to
    // Datanghiepvu_Reposition and from there to HienKhungNghiepVu.
    connect(&Datanghiepvu, &forms::DataView::Reposition, this, &frmnap::Datanghiepvu_Reposition);
    // A click on the row that is already current changes no row, so the click is connected as well
    // as the row change. The focus test below keeps row changes made by code, while the list lacks
    // the keyboard, from running the query again.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::currentRowChanged, this, [this](int) {
        // The keys move the list as a click does.
        if (List1->hasFocus())
            List1_Click();
    });

    // Header bank boxes and the line strip's code boxes.
    auto* codes = new FocusRelay(
        this, [this](QLineEdit* b) { codeBoxGotFocus(b); }, [this](QLineEdit* b) { codeBoxLostFocus(b); });
    // These boxes get a relay of their own because their handlers differ from those of the frames'
    // boxes.
    for (QLineEdit* e : {Txttennganhang, Txttaikhoan, Txtmasonsnn, Txtmakhobac, TxtTennganhangno, TxtSHtaikhoannganhangno,
                         TxtTennganhangco, TxtSHtaikhoannganhangco, TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD, TxtmucNSNN,
                         TxttieumucNSNN, TxtchitieuNSNN, Txtloai, Txtkhoan, Txtchitieuloaikhoan})
        e->installEventFilter(codes);
    // The length limits here and below also cut text that is set from code, not just what is
    // typed.
    Txttennganhang->setMaxLength(255);
    for (QLineEdit* e : {TxtTennganhangno, TxtSHtaikhoannganhangno, TxtTennganhangco, TxtSHtaikhoannganhangco})
        e->setMaxLength(255);
    for (QLineEdit* e : {TxtmucNSCD, TxttieumucNSCD, TxtmucNSNN, TxttieumucNSNN, Txtloai, Txtkhoan})
        e->setMaxLength(10);
    for (QLineEdit* e : {TxtchitieuNSCD, TxtchitieuNSNN, Txtchitieuloaikhoan})
        e->setMaxLength(150);
}

// Frame3 and the frames stand under the first header row, over the rest
// of the window; the frames 3800 twips lower while a voucher is entered.
void frmnap::placeFrames()
{
    // Nothing can be placed until the frames and the header box that gives the top edge exist.
    if (!ff[0] || !Txtnguoigiaodich)
        return;
    // The box's position is mapped to the window because Frame3 and the frames are placed in the
    // window's coordinates, whatever the box's own parent is.
    const int top = Txtnguoigiaodich->mapTo(this, QPoint(0, 0)).y() - 2;
    const QRect a(forms::twips(30), top, width() - forms::twips(60), height() - top);
    // The shift equals the height given to Frame3 below, so lowered frames start exactly where the
    // kind picker ends.
    const int down = mFramesLowered ? forms::twips(3800) : 0;
    Frame3->setGeometry(a.x(), a.y(), a.width(), forms::twips(3800));
    for (QuickEntryFrame* k : ff) {
        // The lowest height is 3000 twips. Without it a short window could give a lowered frame a
        // tiny or negative height.
        k->setGeometry(a.x(), a.y() + down, a.width(), qMax(forms::twips(3000), a.height() - down));
        k->raise();
    }
    // Raised after the frames, so that the picker stays on top where they overlap.
    Frame3->raise();
}

// --- loading and modes ---

void frmnap::framesOnLoad()
{
    // A separate snapshot of all kinds. HienKhungNghiepVu looks codes up here, because
    // Datanghiepvu may be narrowed to one group by List1_Click.
    mRsNghiepVu = db::Recordset::snapshot(*mRun->finance.session(),
                                          QStringLiteral("SELECT * FROM ") + mRun->finance.qualify(QStringLiteral("nghiepvu")));
    mBalances = vouchers::RunningBalances();
    placeFrames();
}

// Locks or unlocks the current frame for the mode. On a return to viewing it also undoes what
// entry changed: the group filter, the lowered frames, the visible picker and the title colours.
void frmnap::framesOnMode(bool view)
{
    SharedState& g = G();
    if (!mRun->unit.fullStyle) {
        // The current frame's fields follow the mode; frame 6's name stays locked.
        QuickEntryFrame& k = currentFrame();
        const int i = g.gChiSoKhungNghiepVu;
        // The name box is left out of the loop and handled on its own below, where frames 1, 6 and
        // 7 keep whatever lock it has.
        for (QLineEdit* e : k.boxes())
            if (e != k.Mtxttendoituongnoco())
                e->setReadOnly(view);
        if (k.Mtxttendoituongnoco() && i != 1 && i != 6 && i != 7)
            k.Mtxttendoituongnoco()->setReadOnly(view);
        MtxtStrsotienvndthuathieu->setReadOnly(view);
    }
    if (!view)
        return;
    // Every kind again, in table order.
    Datanghiepvu.setDatabase(mRun->finance);
    Datanghiepvu.setRecordSource(QStringLiteral("SELECT * FROM ") + mRun->finance.qualify(QStringLiteral("nghiepvu")) +
                                 QStringLiteral(" ORDER BY stt"));
    // The refresh can move the current kind. With this flag set, Datanghiepvu_Reposition returns
    // at once, so reloading the list doesn't set up a frame or clear its boxes.
    mSkipKindChange = true;
    Datanghiepvu.refresh();
    mSkipKindChange = false;
    if (!mRun->unit.fullStyle) {
        mFramesLowered = false;
        placeFrames();
    }
    Frame3->hide();
    // Takes back the yellow on red that Datanghiepvu_Reposition gives the title during entry.
    colour(currentFrame().lblff(), palette().color(QPalette::Highlight), palette().color(QPalette::Button));
}

// Shows the frame that fits the voucher now displayed. It does nothing in the full style or while
// mDangXoa is set.
void frmnap::framesForKindChange()
{
    if (mRun->unit.fullStyle || mDangXoa)
        return;
    if (Datachitietct.recordCount() == 0) {
        // A voucher without lines has nothing to fill a frame with, so the blank frame 7 is shown.
        HienKhungNghiepVu(QStringLiteral("trang"));
        return;
    }
    // The first line is made current before the frame is set up, because the viewing branch there
    // copies from the boxes of the line strip.
    Datachitietct.moveFirst();
    HienKhungNghiepVu(Txtmanv->text());
}

void frmnap::framesForNew()
{
    // Comes before the style test, so the balances are reset for a new voucher in the full style
    // too.
    mBalances.resetForNewVoucher();
    if (mRun->unit.fullStyle)
        return;
    mFramesLowered = true;
    placeFrames();
    Frame3->show();
    Frame3->raise();
    // The voucher type follows from the chosen kind (HienKhungNghiepVu copies it from loaict), so
    // it can't be typed or picked here.
    TxtloaiCT->setReadOnly(true);
    DBComboloaiCT->setEnabled(false);
    // On the kind of the voucher that was shown, or the first kind; the move
    // sets up that kind's frame.
    bool found = false;
    if (!mDraft.previous.kindCode.isEmpty()) {
        const QString code = mDraft.previous.kindCode;
        const int before = Datanghiepvu.absolutePosition();
        found = Datanghiepvu.findFirst([code](const db::RowRef& r) { return vntext::equalNoCase(r.text(QStringLiteral("manv")), code); });
        // A search that finds nothing may have moved the row, so the earlier position is put back.
        if (!found && before >= 0)
            Datanghiepvu.setAbsolutePosition(before);
    } else {
        Datanghiepvu.moveFirst();
    }
    if (!found && mDraft.previous.kindCode.isEmpty())
        return;
}

// Prepares a voucher for editing; false means that the quick style can't edit it and the user has
// been told. The full style needs no kind row and gets true right after the balance reset.
bool frmnap::framesForEdit()
{
    mBalances.resetForEdit(false);
    Txtsotientonquy->clear();
    if (mRun->unit.fullStyle)
        return true;
    const QString code = Data1.text(QStringLiteral("manv"));
    // The search matters for more than the test. It leaves Datanghiepvu on the voucher's kind, and
    // saveTransactionFrame and balanceInput read the debit and credit accounts from that row.
    const bool found = !code.isEmpty() && Datanghiepvu.findFirst([code](const db::RowRef& r) {
        return vntext::equalNoCase(r.text(QStringLiteral("manv")), code);
    });
    if (!found) {
        showNotice(QStringLiteral("Không tìm thấy mã nghiệp vụ của chứng từ đang sửa. Cần sửa chứng từ này ở chế độ đầy đủ."),
                     NoticeKind::Ok);
        return false;
    }
    return true;
}

// Several of the tests can hold for one line. Each call passes on the text the balance box has at
// that moment, so a later call starts from what the earlier one showed.
void frmnap::balancesWhileEditing()
{
    // The first line's department and counterparty balances.
    if (mLines.rowCount() == 0)
        return;
    namespace L = vouchers::lines;
    const int row = 0;
    const QString no = mLines.text(row, L::TkNo);
    const QString co = mLines.text(row, L::TkCo);
    // These patterns match by beginning: 3311 fits "33*". The tests for 341 and 354 carry no
    // wildcard and match just those exact accounts.
    const auto like3 = [](const QString& a) {
        return like(a, "31*") || like(a, "33*") || like(a, "4624*");
    };
    // Accounts 341 and 354 are looked up by the line's department; the accounts of like3 use its
    // counterparty.
    if (like(no, "341"))
        HienSoDuTaiKhoan(no, mLines.text(row, L::PhongBanNo), true);
    if (like(co, "354"))
        HienSoDuTaiKhoan(co, mLines.text(row, L::PhongBanCo), true);
    if (like3(no))
        HienSoDuTaiKhoan(no, mLines.text(row, L::DoiTuongNo), true);
    if (like3(co))
        HienSoDuTaiKhoan(co, mLines.text(row, L::DoiTuongCo), true);
}

// --- kinds and frames ---

void frmnap::HienKhungNghiepVu(const QString& code)
{
    // Switches the window to the frame of one kind. It clears the outgoing frame's rows, picks the
    // new frame from kKinds, sets captions, rows and locks, and then fills or empties the boxes by
    // mode. The order counts, because later steps override captions set by earlier ones.
    SharedState& g = G();
    // Remembered for the focus handlers, the balance input and F6, which all decide by this code.
    mMaNghiepVu = code;
    // A code that the snapshot lacks leaves both remembered accounts as they were.
    if (mRsNghiepVu.isOpen() &&
        mRsNghiepVu.findFirst([&code](const db::RowRef& r) { return vntext::equalNoCase(r.text(QStringLiteral("manv")), code); })) {
        mTkNoNghiepVu = mRsNghiepVu.text(QStringLiteral("tkno"));
        mTkCoNghiepVu = mRsNghiepVu.text(QStringLiteral("tkco"));
    }
    for (QuickEntryFrame* k : ff)
        vis(k, false);
    {
        // The shared index still points to the outgoing frame here. Its item row and balance label
        // are hidden, so they don't reappear when a kind without them opens that frame again.
        QuickEntryFrame& k = currentFrame();
        for (QWidget* w : std::initializer_list<QWidget*>{k.lblmuc(), k.lbltieumuc(), k.lblchitieu(), k.MtxtmucNSCD(),
                                                          k.MtxttieumucNSCD(), k.MtxtchitieuNSCD()})
            vis(w, false);
        // These three frames serve kinds with and without a name row, so the row is hidden in all
        // of them and shown again below for kinds with a name caption.
        for (int n : {0, 2, 3}) {
            vis(ff[size_t(n)]->lbldoituongnoco(), false);
            vis(ff[size_t(n)]->Mtxttendoituongnoco(), false);
        }
        vis(k.lbltonquy(), false);
        setText(k.lbltonquy(), QString());
    }
    // The blank frame gets no captions, locks or contents. Its index is stored before leaving, so
    // that currentFrame follows.
    if (same(code, "trang")) {
        vis(ff[7], true);
        g.gChiSoKhungNghiepVu = 7;
        return;
    }
    // For an unknown code all frames stay hidden and the shared index keeps its old value.
    const KindFrame* kf = kindFrame(code);
    if (!kf)
        return;
    // Stored before the rest, because KiemTraTonQuy at the end writes its label through
    // currentFrame.
    g.gChiSoKhungNghiepVu = qint16(kf->frame);
    QuickEntryFrame& k = *ff[size_t(kf->frame)];
    vis(&k, true);
    const int i = kf->frame;

    switch (kf->captions) {
    case QuickVoucherKind::Receipt:
        setText(k.lblnguoigiaodich(), QStringLiteral("Người nộp tiền :"));
        setText(k.lblnoidunggiaodich(), QStringLiteral("Nội dung thu :"));
        setText(k.lblmuc(), QStringLiteral("Mục thu TCCĐ :"));
        break;
    case QuickVoucherKind::Payment:
        setText(k.lblnguoigiaodich(), QStringLiteral("Người nhận tiền :"));
        setText(k.lblnoidunggiaodich(), QStringLiteral("Nội dung chi :"));
        setText(k.lblmuc(), QStringLiteral("Mục chi TCCĐ :"));
        break;
    case QuickVoucherKind::BankReceipt:
        setText(k.lblnguoigiaodich(), QStringLiteral("Đơn vị chuyển tiền :"));
        setText(k.lbltaikhoanNHnoco(), QStringLiteral("Tài khoản nhận tiền :"));
        setText(k.lblnoidunggiaodich(), QStringLiteral("Nội dung nhận tiền :"));
        setText(k.lblmuc(), QStringLiteral("Mục thu TCCĐ :"));
        break;
    default: break;
    }
    // GTTG changes this label in the shared frame 3, so it is set anew for each kind there. The
    // branches below come later and can still replace it.
    if (i == 3)
        setText(k.lblmuc(), QStringLiteral("Mục chi TCCĐ :"));
    // Kinds that need other words than their group. GCTM first receives the receipt caption "Mục
    // thu TCCĐ :" above and ends with "Ghi giảm mục chi :".
    if (same(code, "GCTM"))
        setText(k.lblmuc(), QStringLiteral("Ghi giảm mục chi :"));
    else if (same(code, "GTTM"))
        setText(k.lblmuc(), QStringLiteral("Ghi giảm mục thu :"));
    else if (same(code, "GCTG"))
        setText(k.lblmuc(), QStringLiteral("Ghi giảm mục chi:"));
    else if (same(code, "GTTG"))
        setText(k.lblmuc(), QStringLiteral("Ghi giảm mục thu:"));
    else if (same(code, "TQXHTM") || same(code, "TQXHTG")) {
        setText(k.lblnguoigiaodich(), QStringLiteral("Đơn vị, cá nhân nộp tiền :"));
        setText(k.lblnoidunggiaodich(), QStringLiteral("Nội dung nộp tiền :"));
        if (same(code, "TQXHTG"))
            setText(k.lbltaikhoanNHnoco(), QStringLiteral("Tài khoản nhận tiền :"));
    } else if (same(code, "CQXHTM")) {
        setText(k.lblnguoigiaodich(), QStringLiteral("Đơn vị, cá nhân nhận tiền :"));
        setText(k.lblnoidunggiaodich(), QStringLiteral("Nội dung chi :"));
    } else if (same(code, "RT") || same(code, "GT")) {
        setText(k.lblnguoigiaodich(), QStringLiteral("Người thực hiện :"));
        setText(k.lbltaikhoanNHnoco(), same(code, "RT") ? QStringLiteral("Rút tiền từ tài khoản :")
                                                      : QStringLiteral("Nộp tiền vào tài khoản :"));
        setText(k.lblnoidunggiaodich(), same(code, "RT") ? QStringLiteral("Nội dung rút tiền :")
                                                       : QStringLiteral("Nội dung nộp tiền :"));
    }
    // The rows were hidden for the outgoing frame, so a kind has to ask for them: TKPTM shows the
    // item row and NKPTM, in the same frame, doesn't.
    if (kf->itemRow)
        for (QWidget* w : std::initializer_list<QWidget*>{k.lblmuc(), k.lbltieumuc(), k.lblchitieu(), k.MtxtmucNSCD(),
                                                          k.MtxttieumucNSCD(), k.MtxtchitieuNSCD()})
            vis(w, true);
    if (kf->nameCaption) {
        if (i != 6)
            setText(k.lbldoituongnoco(), QString::fromUtf8(kf->nameCaption));
        vis(k.lbldoituongnoco(), true);
        vis(k.Mtxttendoituongnoco(), true);
    }

    // Lock by mode.
    const bool view = windowMode() == WindowMode::View;
    for (QLineEdit* e : k.boxes())
        if (e != k.Mtxttendoituongnoco())
            e->setReadOnly(view);
    if (k.Mtxttendoituongnoco() && i != 6)
        k.Mtxttendoituongnoco()->setReadOnly(view);
    // While a voucher is entered or edited the delete button is off; this method doesn't switch it
    // on again.
    if (!view)
        cmdDelete->setEnabled(false);

    // A new voucher starts with empty boxes, and a viewed one is copied in from the header and
    // line strip. In edit mode neither branch runs, so the boxes keep what they held.
    if (windowMode() == WindowMode::New) {
        TxtloaiCT->setText(Datanghiepvu.text(QStringLiteral("loaict")));
        // A new number is taken when the voucher type changes, not on each change of kind. Moving
        // between two kinds with the same loaict keeps the number.
        if (!vntext::equalNoCase(Mloaict->text(), TxtloaiCT->text())) {
            Mloaict->setText(TxtloaiCT->text());
            txtSohieuct->setText(LaySoChungTuMoi(-1));
            mDaDoiLoaiCT = true;
        }
        setText(k.lblff(), Datanghiepvu.text(QStringLiteral("TenNV")));
        for (QLineEdit* e : k.boxes())
            e->clear();
    } else if (view) {
        setText(k.Mtxtdiachidienthoai(), Txtdiachidienthoai->text());
        setText(k.Mtxtnguoigiaodich(), Txtnguoigiaodich->text());
        setText(k.Mtxtnoidunggiaodich(), Txtnoidunggiaodich->text());
        setText(k.Mtxttennganhang(), Txttennganhang->text());
        setText(k.MtxttaikhoanNH(), Txttaikhoan->text());
        setText(k.Mtxtmasonsnn(), Txtmasonsnn->text());
        setText(k.lblff(), Txttennv->text());
        setText(k.MtxtStrsotienvnd(), TxtStrsotienvnd->text());
        setText(k.MtxtmucNSCD(), TxtmucNSCD->text());
        setText(k.MtxttieumucNSCD(), TxttieumucNSCD->text());
        setText(k.MtxtchitieuNSCD(), TxtchitieuNSCD->text());
        // The frame has one bank pair for both sides of the line. The credit side is used when it
        // has an account number, otherwise the debit side.
        if (!TxtSHtaikhoannganhangco->text().trimmed().isEmpty()) {
            setText(k.Mtxttennganhangnoco(), TxtTennganhangco->text());
            setText(k.MtxtSHtaikhoannganhangnoco(), TxtSHtaikhoannganhangco->text());
        } else {
            setText(k.Mtxttennganhangnoco(), TxtTennganhangno->text());
            setText(k.MtxtSHtaikhoannganhangnoco(), TxtSHtaikhoannganhangno->text());
        }
        // TCDTM and CCDTM fit "?CDTM", and NTL and BGTL fit "*TL". Their name is a department's,
        // taken from the credit side first; the other kinds show a counterparty in the same order.
        if (like(code, "?CDTM") || like(code, "*TL")) {
            setText(k.Mtxttendoituongnoco(), !txttenphongbanco->text().trimmed().isEmpty() ? txttenphongbanco->text()
                                                                                           : txttenphongbanno->text());
        } else if (i != 6) {
            setText(k.Mtxttendoituongnoco(), !Txttendoituongco->text().trimmed().isEmpty() ? Txttendoituongco->text()
                                                                                           : Txttendoituongno->text());
        }
    }
    colour(k.lblff(), palette().color(QPalette::Highlight), palette().color(QPalette::Button));
    if (view)
        return;
    // In the pattern "?" stands for one character, which covers the accented letters. The cash
    // balance (1111) is shown unless the title speaks of "tiền gửi"; a title that also has "rút
    // tiền" still gets it.
    const QString title = k.lblff() ? k.lblff()->text() : QString();
    if (!like(title, "*ti?n g?i*") || like(title, "*r?t ti?n*"))
        KiemTraTonQuy(QStringLiteral("1111"), QString(), QString(), QString());
}

// Reacts while a new voucher is entered in the quick style. When viewing or editing, the frame
// follows the voucher and not the kind list.
void frmnap::Datanghiepvu_Reposition()
{
    if (mRun->unit.fullStyle || windowMode() != WindowMode::New || mSkipKindChange)
        return;
    // A group without kinds has no row to set a frame up with.
    if (Datanghiepvu.recordCount() == 0 || Datanghiepvu.absolutePosition() < 0)
        return;
    HienKhungNghiepVu(Datanghiepvu.text(QStringLiteral("manv")));
    QuickEntryFrame& k = currentFrame();
    // Written after HienKhungNghiepVu, which sets the plain title and normal colours. The words go
    // in front, so the end of the title, which frameBoxLostFocus tests for "tiền gửi", is
    // unchanged.
    setText(k.lblff(), QStringLiteral("Đang nhập nghiệp vụ : ") + Datanghiepvu.text(QStringLiteral("TenNV")));
    colour(k.lblff(), kYellow, kRed);
    mBalances.clearMarks();
}

// Narrows the kind list to the group clicked. Rows of List1 and entries of mMaNhomNghiepVu run in
// parallel, and a row without an entry is ignored.
void frmnap::List1_Click()
{
    const int p = List1->currentRow();
    if (p < 0 || p >= mMaNhomNghiepVu.size())
        return;
    const db::Database& tc = mRun->finance;
    Datanghiepvu.setDatabase(tc);
    // Row 0 lists all kinds. For another row the group's dash-framed code list is the value
    // searched and each manv forms the pattern: "-TUTM-TTUTM-" contains "-TUTM-", so TUTM is
    // listed.
    if (p == 0)
        Datanghiepvu.setRecordSource(QStringLiteral("SELECT * FROM ") + tc.qualify(QStringLiteral("nghiepvu")) +
                                     QStringLiteral(" ORDER BY stt"));
    else
        Datanghiepvu.setRecordSource(QStringLiteral("SELECT * FROM ") + tc.qualify(QStringLiteral("nghiepvu")) +
                                         QStringLiteral(" WHERE ? LIKE '%-' || manv || '-%' ORDER BY stt"),
                                     {mMaNhomNghiepVu.at(p)});
    Datanghiepvu.refresh();
    mBalances.clearMarks();
}

// Puts the kind's default budget item on the voucher's last line. It needs entry or edit mode and
// at least one line, and writes nothing when applyDefaultItem finds no item to set.
void frmnap::DatMucNSCDTheoNghiepVu(const QString& code)
{
    if (!isEnteringOrEditing())
        return;
    SharedState& g = G();
    Datachitietct.refresh();
    if (Datachitietct.recordCount() == 0)
        return;
    vouchers::Row line;
    if (!vouchers::applyDefaultItem(mRun->finance, code, Datanghiepvu.text(QStringLiteral("mucNSCD")), g.gRsMLNSCD, line))
        return;
    // The lines are read again after a successful write, and the last one, which was just changed,
    // becomes current.
    if (vouchers::writeLastLineBudgetItem(run(), line)) {
        Datachitietct.refresh();
        Datachitietct.moveLast();
    }
}

void frmnap::ListloaibuttoanTS_LostFocus()
{
    ListloaibuttoanTS->hide();
}

// --- running balances ---

vouchers::BalanceInput frmnap::balanceInput() const
{
    // Collects in one value what the balance rules need, so that mBalances doesn't read the window
    // itself.
    const SharedState& g = G();
    vouchers::BalanceInput in;
    in.mode = windowMode();
    in.year = mRun->year;
    in.fullStyle = mRun->unit.fullStyle;
    in.work = mRun->work;
    in.finance = mRun->finance;
    in.files = mRun;
    // The id and date of a stored voucher are filled in for editing alone; in other modes both
    // keep their defaults.
    if (windowMode() == WindowMode::Edit) {
        in.voucherId = Data1.value(QStringLiteral("id")).toLongLong();
        in.voucherDateKey = Data1.text(QStringLiteral("ngayctchuan"));
    }
    in.lineDebit = mLineGrid.cell(vouchers::lines::TkNo);
    in.lineCredit = mLineGrid.cell(vouchers::lines::TkCo);
    in.lineDebitBank = mLineGrid.cell(vouchers::lines::TaiKhoanNHNo);
    in.lineCreditBank = mLineGrid.cell(vouchers::lines::TaiKhoanNHCo);
    in.kindCode = mMaNghiepVu;
    // With no current kind row, as after picking a group without kinds, the accounts remembered by
    // HienKhungNghiepVu stand in.
    const bool row = Datanghiepvu.recordCount() > 0 && Datanghiepvu.absolutePosition() >= 0;
    in.kindDebit = row ? Datanghiepvu.text(QStringLiteral("tkno")) : mTkNoNghiepVu;
    in.kindCredit = row ? Datanghiepvu.text(QStringLiteral("tkco")) : mTkCoNghiepVu;
    const int i = g.gChiSoKhungNghiepVu;
    // The same fallback to frame 0 as in currentFrame, which this const method can't call because
    // it isn't const.
    in.frameAmount = text(ff[size_t(i >= 0 && i < 9 ? i : 0)]->MtxtStrsotienvnd());
    return in;
}

void frmnap::KiemTraTonQuy(const QString& accountText, const QString& currencyText, const QString& accountNumber,
                           const QString& warningText, bool afterBox)
{
    // Working copies, so the caller's texts stay as passed whatever the calculation does with its
    // arguments.
    QString account = accountText, currency = currencyText, bankAccountNo = accountNumber, warn = warningText;
    const auto r = mBalances.KiemTraTonQuy(balanceInput(), account, currency, bankAccountNo, warn, Txtsotientonquy->text());
    // The same text goes to the window's balance box and to the label of the current frame, if it
    // has one.
    if (r.shown) {
        Txtsotientonquy->setText(r.box);
        Txtsotientonquy->show();
        if (QLabel* l = currentFrame().lbltonquy()) {
            l->setText(r.box);
            l->show();
        }
    }
    // afterBox marks a check made from inside the grid's update; its warning is postponed. Other
    // callers get the notice at once in the branch below.
    if (r.warn && afterBox) {
        // A modal notice inside the grid's update would close the cell's
        // editor under it and leave the grid without the keyboard: it comes
        // once the update is over, and the cell has the keys again after it.
        const bool first = mPendingWarning.isEmpty();
        // A second warning before the timer runs replaces the text and starts no second timer, so
        // one notice appears with the latest warning.
        mPendingWarning = r.warning;
        if (first)
            QTimer::singleShot(0, this, [this] {
                // The text is taken out before the modal notice opens. A warning that arrives
                // while the notice is up then finds the field empty and starts its own timer.
                const QString text = std::exchange(mPendingWarning, QString());
                if (text.isEmpty())
                    return;
                showNotice(text, NoticeKind::Ok);
                mLastMessage = text;
                // The entry may have ended by the time the notice closes, so the grid gets the
                // keyboard back just when it is still in use.
                if (isEnteringOrEditing() && DBGridchitietct->isVisible()) {
                    if (QWidget* top = window(); top && !top->isActiveWindow())
                        top->activateWindow();
                    DBGridchitietct->setFocus(Qt::OtherFocusReason);
                }
            });
    } else if (r.warn) {
        showNotice(r.warning, NoticeKind::Ok);
    }
    // Set on each check, not just when a notice was shown. The postponed notice sets it again,
    // since another message may have come in between.
    mLastMessage = r.warning;
}

// Shows the balance of an account for one party or department. With refresh the figure is asked
// for as Recompute, otherwise as Show.
void frmnap::HienSoDuTaiKhoan(const QString& account, const QString& name, bool refresh)
{
    using Refresh = vouchers::RunningBalances::PartyRefresh;
    const QString box = mBalances.HienSoDuTaiKhoan(balanceInput(), account, name, refresh ? Refresh::Recompute : Refresh::Show,
                                                   Txtsotientonquy->text());
    // The text is set even when it is empty, so an old balance disappears from the box; the box
    // and the label are made visible for a real text alone.
    Txtsotientonquy->setText(box);
    if (box.isEmpty())
        return;
    Txtsotientonquy->show();
    if (QLabel* l = currentFrame().lbltonquy()) {
        l->setText(box);
        l->show();
    }
}

// --- the save's quick-entry step ---

bool frmnap::saveTransactionFrame()
{
    // Turns the frame into header fields and one line: read the boxes, check them, copy the
    // header, set the totals, build the line and write it. False stops the save, and the user has
    // been told why by then.
    SharedState& g = G();
    QuickEntryFrame& k = currentFrame();
    vouchers::QuickKind kind;
    // A new voucher takes its kind from the current row of the kind list and notes it in the
    // header boxes. When editing, those boxes already hold the kind.
    if (windowMode() == WindowMode::New) {
        kind.code = Datanghiepvu.text(QStringLiteral("manv"));
        kind.name = Datanghiepvu.text(QStringLiteral("TenNV"));
        Txtmanv->setText(kind.code);
        Txttennv->setText(kind.name);
    } else {
        kind.code = Txtmanv->text();
        kind.name = Txttennv->text();
    }
    // Both modes read the accounts from the kind list, so its current row has to be the voucher's
    // kind; framesForEdit sees to that for editing.
    kind.debit = Datanghiepvu.text(QStringLiteral("tkno"));
    kind.credit = Datanghiepvu.text(QStringLiteral("tkco"));

    // Each box is passed with its text and whether its row is in use. isHidden is asked rather
    // than isVisible because it doesn't depend on the parent being on screen. A missing box counts
    // as empty and not shown.
    const auto qb = [](const QLineEdit* e) { return vouchers::QuickBox{text(e), e && !e->isHidden()}; };
    vouchers::QuickFrame f;
    f.party = qb(k.Mtxtnguoigiaodich());
    f.address = qb(k.Mtxtdiachidienthoai());
    f.content = qb(k.Mtxtnoidunggiaodich());
    f.amount = qb(k.MtxtStrsotienvnd());
    f.bankAccount = qb(k.MtxttaikhoanNH());
    f.bankName = qb(k.Mtxttennganhang());
    f.budgetCode = qb(k.Mtxtmasonsnn());
    f.ownAccount = qb(k.MtxtSHtaikhoannganhangnoco());
    f.ownBank = qb(k.Mtxttennganhangnoco());
    f.item = qb(k.MtxtmucNSCD());
    f.subItem = qb(k.MtxttieumucNSCD());
    f.itemName = qb(k.MtxtchitieuNSCD());
    f.name = qb(k.Mtxttendoituongnoco());
    // The captions change with the kind, for example "Người nộp tiền :" or "Người nhận tiền :", so
    // the ones now on the frame go along with the values.
    f.partyCaption = k.lblnguoigiaodich() ? k.lblnguoigiaodich()->text() : QString();
    f.bankAccountCaption = k.lbltaikhoanNH() ? k.lbltaikhoanNH()->text() : QString();
    f.ownAccountCaption = k.lbltaikhoanNHnoco() ? k.lbltaikhoanNHnoco()->text() : QString();
    f.itemCaption = k.lblmuc() ? k.lblmuc()->text() : QString();
    f.extraAmount = MtxtStrsotienvndthuathieu->text();

    // Checked before any amount or line is written; a failed check leaves the voucher's existing
    // line and totals untouched.
    const QString message = vouchers::checkQuickEntry(f, kind, mMaNghiepVu, mRun->unit.grassroots, mRun->reference);
    if (!message.isEmpty()) {
        shell::waitCursor(false);
        showNotice(message, NoticeKind::Ok);
        return false;
    }
    const vouchers::Row header = vouchers::quickEntryHeader(f);
    Txtnguoigiaodich->setText(header.text(QStringLiteral("Nguoigiaodich")));
    Txtnoidunggiaodich->setText(header.text(QStringLiteral("Noidunggiaodich")));
    Txtdiachidienthoai->setText(header.text(QStringLiteral("Diachidienthoai")));
    Txttaikhoan->setText(header.text(QStringLiteral("taikhoan")));
    Txttennganhang->setText(header.text(QStringLiteral("tennganhang")));
    Txtmasonsnn->setText(header.text(QStringLiteral("masonsnn")));
    // The total from the frame's amounts, not read back from the box.
    const vouchers::AmountSum total = vouchers::quickEntrySum(f);
    TxtTsoVND->setText(total.shownWhole());
    TxttongsoVND->setText(total.thousandthsText());

    vouchers::Row line = vouchers::quickEntryLine(f, kind);
    // Applied after the line is built, because it fills the default item into that same line
    // before it is written.
    if (vouchers::needsDefaultItem(kind.code) && isEnteringOrEditing())
        vouchers::applyDefaultItem(mRun->finance, kind.code, Datanghiepvu.text(QStringLiteral("mucNSCD")), g.gRsMLNSCD, line);
    // The grid is closed to typing before the line is written beneath it.
    DBGridchitietct->setAllowUpdate(false);
    QString error;
    const WriteContext c = run();
    // On failure the notice gets the place and the error text, and the lines aren't read again.
    if (!vouchers::writeQuickEntryLine(c, line, &error)) {
        shell::waitCursor(false);
        showNotice(accessFailure(c, QStringLiteral("frmnap, dòng nhập nhanh"), error), NoticeKind::Ok);
        return false;
    }
    Datachitietct.refresh();
    return true;
}

// --- the frames' boxes ---

void frmnap::frameBoxGotFocus(QLineEdit* box)
{
    // The amount box is left out: its text isn't selected, and no starting value is noted for it.
    if (box->objectName() == QLatin1String("MtxtStrsotienvnd"))
        return;
    // The box's name is stored in front of its text, so equal texts in two different boxes don't
    // pass for the same value.
    mGiaTriBanDau = box->objectName() + box->text();
    box->selectAll();
}

void frmnap::frameBoxLostFocus(QLineEdit* box)
{
    // Completes what was typed in a box and then refreshes the balance that depends on it. The
    // order matters, since the balance is looked up by the completed name and not by the
    // abbreviation.
    if (!isEnteringOrEditing())
        return;
    SharedState& g = G();
    QuickEntryFrame& k = currentFrame();
    const QString name = box->objectName();
    const Refresh* rf = refreshOf(mMaNghiepVu);
    // The accounts are those HienKhungNghiepVu remembered for the kind, debit or credit as the
    // table row says.
    const QString account = rf ? (rf->debit ? mTkNoNghiepVu : mTkCoNghiepVu) : QString();
    const auto refresh = [&](char which) {
        if (!rf || which == '-')
            return;
        // The text is read at the moment of the call, after any expansion. A blank name ends the
        // refresh except for 'B', so leaving the amount box of CQXHTM asks for a balance even
        // without a name.
        const QString n = text(which == 'P' ? k.Mtxtnguoigiaodich() : k.Mtxttendoituongnoco());
        if (n.trimmed().isEmpty() && which != 'B')
            return;
        HienSoDuTaiKhoan(account, n, true);
    };

    if (name == QLatin1String("MtxtmucNSCD") || name == QLatin1String("MtxttieumucNSCD")) {
        // Unchanged boxes are skipped only when a sub-item is present; with an empty sub-item the
        // check runs on each leaving.
        if (!boxChanged(box) && !text(k.MtxttieumucNSCD()).isEmpty())
            return;
        if (!k.MtxtmucNSCD() || !k.MtxttieumucNSCD() || !k.MtxtchitieuNSCD())
            return;
        // The item name follows from the two codes, so the old one is removed before KiemTraMucLuc
        // checks the new pair.
        k.MtxtchitieuNSCD()->clear();
        lookup::LineEditBox item(k.MtxtmucNSCD()), sub(k.MtxttieumucNSCD()), ind(k.MtxtchitieuNSCD());
        G().gDaThayDoi = lookup::KiemTraMucLuc(item, sub, ind, g.gRsMLNSCD);
        return;
    }
    if (name == QLatin1String("MtxtSHtaikhoannganhangnoco")) {
        if (!boxChanged(box))
            return;
        expandAbbreviationIn(box, keys::Forced, g.gRsNganHang, QStringLiteral("tennganhang"));
        // Without a match the recordset's current row has nothing to do with the typed text, so
        // neither the bank name nor the number is taken from it.
        if (!g.gDaThayDoi)
            return;
        setText(k.Mtxttennganhangnoco(), g.gRsNganHang.text(QStringLiteral("tennganhang")));
        box->setText(g.gRsNganHang.text(QStringLiteral("sohieutaikhoannganhang")));
        // The number is set before the focus returns, so frameBoxGotFocus notes the full number as
        // the starting value and the next leaving finds it unchanged.
        box->setFocus(Qt::OtherFocusReason);
        KiemTraTonQuy(QStringLiteral("1121"), QString(), box->text(), QString());
        return;
    }
    if (name == QLatin1String("Mtxtnguoigiaodich")) {
        if (boxChanged(box) && !box->text().trimmed().isEmpty()) {
            // For these kinds, and for bank vouchers, the party brings its address and bank
            // details with it. DienThongTinDoiTuong works on the header's boxes, so the name and
            // cursor are lent to the header and the results copied back.
            if (like(mMaNghiepVu, "?CDT?") || like(TxtloaiCT->text(), "*ng?n h?ng*")) {
                Txtnguoigiaodich->setText(box->text());
                Txtnguoigiaodich->setCursorPosition(box->cursorPosition());
                DienThongTinDoiTuong();
                if (g.gDaThayDoi) {
                    box->setText(Txtnguoigiaodich->text());
                    box->setCursorPosition(Txtnguoigiaodich->cursorPosition());
                    setText(k.Mtxtdiachidienthoai(), Txtdiachidienthoai->text());
                    setText(k.MtxttaikhoanNH(), Txttaikhoan->text());
                    setText(k.Mtxttennganhang(), Txttennganhang->text());
                    setText(k.Mtxtmasonsnn(), Txtmasonsnn->text());
                }
            } else {
                // Other kinds complete the name alone; address and bank boxes keep what was typed.
                expandAbbreviationIn(box, keys::Enter, g.gRsDoiTuong, QStringLiteral("tendoituong"));
            }
        }
        if (rf)
            refresh(rf->party);
        return;
    }
    if (name == QLatin1String("Mtxttendoituongnoco")) {
        if (boxChanged(box) && !box->text().trimmed().isEmpty()) {
            // Bank vouchers and the kinds of a lower unit look the name up among departments, the
            // rest among counterparties.
            if (like(TxtloaiCT->text(), "*ng?n h?ng*") || like(mMaNghiepVu, "*TL") || like(mMaNghiepVu, "?CDT?"))
                expandAbbreviationIn(box, keys::Enter, g.gRsPhongBan, QStringLiteral("tenphongban"));
            else
                expandAbbreviationIn(box, keys::Enter, g.gRsDoiTuong, QStringLiteral("tendoituong"));
        }
        if (rf)
            refresh(rf->name);
        return;
    }
    if (name == QLatin1String("MtxtStrsotienvnd")) {
        // An entry worth zero, such as "0", is emptied, and no balance is checked for it.
        if (!box->text().trimmed().isEmpty() && leadingValue(box->text()) == 0) {
            box->clear();
            return;
        }
        // CTG is checked against the account in the frame's bank account box. RT and titles ending
        // in "tiền gửi" use the frame's own account box, and the rest go to cash, 1111.
        if (same(mMaNghiepVu, "CTG"))
            KiemTraTonQuy(QStringLiteral("1121"), QString(), text(k.MtxttaikhoanNH()), QStringLiteral("co"));
        else if (same(mMaNghiepVu, "RT") || (k.lblff() && like(k.lblff()->text(), "*ti?n g?i")))
            KiemTraTonQuy(QStringLiteral("1121"), QString(), text(k.MtxtSHtaikhoannganhangnoco()), QStringLiteral("co"));
        else
            KiemTraTonQuy(QStringLiteral("1111"), QString(), QString(), QStringLiteral("co"));
        if (rf)
            refresh(rf->amount);
    }
}

// --- F6 and Ctrl+F6 ---

bool frmnap::frameF6(QWidget* focus, bool wholeVoucher)
{
    // Repeats values of earlier entries, either into one box or into the whole frame. True tells
    // the caller that the key was used.
    if (mRun->unit.fullStyle || !isEnteringOrEditing())
        return false;
    QuickEntryFrame& k = currentFrame();
    // A remembered line that is missing or short gives empty texts instead of an index out of
    // range.
    const auto slot = [this](int n) { return n < mDongDem.size() ? mDongDem.at(n) : QString(); };
    // The bank pair of the remembered line: its credit side when it has one.
    const auto bankPair = [&] {
        // One test decides for both values, so a bank name is never paired with the account number
        // of the other side.
        const bool co = !slot(11).isEmpty();
        setText(k.Mtxttennganhangnoco(), slot(co ? 10 : 3));
        setText(k.MtxtSHtaikhoannganhangnoco(), slot(co ? 11 : 4));
    };
    // The unit (kinds of a lower unit) or counterparty of the remembered line.
    const auto nameOfLine = [&] {
        if (like(mMaNghiepVu, "?CDTM"))
            return !slot(1).trimmed().isEmpty() ? slot(1) : slot(8);
        return !slot(2).trimmed().isEmpty() ? slot(2) : slot(9);
    };
    const auto budget = [&] {
        setText(k.MtxtmucNSCD(), slot(15));
        setText(k.MtxttieumucNSCD(), slot(16));
        // The name isn't copied from the remembered line. It is cleared, and KiemTraMucLuc works
        // it out again from the two codes just set.
        if (k.MtxtmucNSCD() && k.MtxttieumucNSCD() && k.MtxtchitieuNSCD()) {
            k.MtxtchitieuNSCD()->clear();
            lookup::LineEditBox a(k.MtxtmucNSCD()), b(k.MtxttieumucNSCD()), c(k.MtxtchitieuNSCD());
            G().gDaThayDoi = lookup::KiemTraMucLuc(a, b, c, G().gRsMLNSCD);
        }
    };
    const auto shown = [](const QLineEdit* e) { return e && !e->isHidden(); };
    // Fills just the boxes whose rows the kind shows. The amount isn't among them and has to be
    // typed or fetched with the key in its own box.
    if (wholeVoucher) {
        if (shown(k.Mtxtnguoigiaodich()))
            k.Mtxtnguoigiaodich()->setText(mDraft.previous.party);
        if (shown(k.Mtxtnoidunggiaodich()))
            k.Mtxtnoidunggiaodich()->setText(mDraft.previous.content);
        if (shown(k.Mtxttennganhang())) {
            k.Mtxttennganhang()->setText(mDraft.previous.bankName);
            setText(k.MtxttaikhoanNH(), mDraft.previous.bankAccount);
            setText(k.Mtxtmasonsnn(), mDraft.previous.stateBudgetCode);
        }
        if (shown(k.Mtxttennganhangnoco()))
            bankPair();
        if (shown(k.Mtxttendoituongnoco()))
            k.Mtxttendoituongnoco()->setText(nameOfLine());
        if (shown(k.MtxtmucNSCD()))
            budget();
        return true;
    }
    auto* box = qobject_cast<QLineEdit*>(focus);
    // Focus outside the current frame's line edits leaves the key to the caller.
    if (!box || !k.boxes().contains(box))
        return false;
    // Boxes that belong together are filled together: from any one of the three bank boxes the
    // name, account and budget code all come back. The box isn't null here, so it can't equal a
    // control the frame lacks.
    if (box == k.Mtxtnguoigiaodich()) {
        box->setText(mDraft.previous.party);
    } else if (box == k.Mtxtnoidunggiaodich()) {
        box->setText(mDraft.previous.content);
    } else if (box == k.Mtxttennganhang() || box == k.MtxttaikhoanNH() || box == k.Mtxtmasonsnn()) {
        setText(k.Mtxttennganhang(), mDraft.previous.bankName);
        setText(k.MtxttaikhoanNH(), mDraft.previous.bankAccount);
        setText(k.Mtxtmasonsnn(), mDraft.previous.stateBudgetCode);
    } else if (box == k.Mtxttennganhangnoco() || box == k.MtxtSHtaikhoannganhangnoco()) {
        bankPair();
    } else if (box == k.Mtxttendoituongnoco()) {
        box->setText(nameOfLine());
    } else if (box == k.MtxtmucNSCD() || box == k.MtxttieumucNSCD() || box == k.MtxtchitieuNSCD()) {
        budget();
    } else if (box == k.MtxtStrsotienvnd()) {
        box->setText(slot(14));
    } else {
        return false;
    }
    return true;
}
