/*
 * Shows the program's questions and notices in one kind of window and hands back the answer as
 * text. setUpMessageDialog routes messages here: questions run modally through askModal, notices
 * stay on show through showNoticeFor until closeNotice. Both build a fresh window, and loadWindow
 * sets its buttons, size and focus before it is shown. Every button ends in giveAnswer, which sets
 * closing_; without that flag the window refuses to close. The notice on show, the owner, the last
 * answer and the last failure are shared by all windows of this class.
 */
#include "ui/frmtbao.h"
#include "platform/db/session.h"
#include "platform/forms/keys.h"
#include "platform/text/vntext.h"
#include "core/messages.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using forms::twips;

namespace {

// Guarded pointers turn null by themselves when the widget is destroyed elsewhere, so a notice
// deleted along with its owner is not deleted twice.
QPointer<frmtbao> g_notice;
QPointer<QWidget> g_owner;
// The answer of the last question; a notice hands it back as it was.
QString g_lastAnswer;
// While this is false, toggleFailureText takes the error from the database session instead of the
// two values below.
bool g_failureSet = false;
int g_failureNumber = 0;
QString g_failureText;

const QString kLeftPrefix = QStringLiteral("(căn trái)");

// A window of its own that the main window owns (the materials window).
bool ownedWindow(QWidget* w, QWidget* owner)
{
    if (!w || w == owner || !w->isWindow() || w->isModal() || !w->isVisible())
        return false;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == owner)
            return true;
    return false;
}

QWidget* ownerOrActive()
{
    // The parent is a visible, non-modal window below the owner if one is active, else the owner;
    // the active window counts only when no owner is set.
    QWidget* w = QApplication::activeWindow();
    if (g_owner) {
        // The message of a window of its own stands over that window, so
        // that the window stays in front of the main window when it closes.
        if (w != g_notice.data() && ownedWindow(w, g_owner))
            return w;
        return g_owner;
    }
    if (w && w != g_notice.data())
        return w;
    return nullptr;
}

void normalPointer()
{
    // Override cursors are stacked, so one restore would uncover the next busy pointer; the loop
    // empties the stack.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

double screenHeightTw()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return (s ? s->geometry().height() : 768) * double(forms::kTwipsPerPixel);
}

} // namespace

frmtbao::frmtbao(QWidget* parent) : forms::FormDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmtbao"));
    setWindowTitle(QStringLiteral("Thông báo"));
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont lf = Label1->font();
    lf.setPointSizeF(9.75);
    Label1->setFont(lf);

    Combokybaocaodanhap = new QComboBox(this);
    Combokybaocaodanhap->setObjectName(QStringLiteral("Combokybaocaodanhap"));
    Combokybaocaodanhap->setEditable(true);
    // A typed period is taken as it is: it is neither added to the list nor completed from it.
    Combokybaocaodanhap->setInsertPolicy(QComboBox::NoInsert);
    Combokybaocaodanhap->setCompleter(nullptr);
    Combokybaocaodanhap->setStyleSheet(QStringLiteral("QComboBox { background: white; }"));
    QFont cf = Combokybaocaodanhap->font();
    cf.setPointSizeF(8.25);
    cf.setBold(true);
    Combokybaocaodanhap->setFont(cf);
    Combokybaocaodanhap->hide();

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // No default button: Enter presses the button that has the focus.
        b->setAutoDefault(false);
        b->setDefault(false);
        QFont bf = b->font();
        bf.setPointSizeF(9);
        bf.setBold(true);
        b->setFont(bf);
        b->hide();
        return b;
    };
    cmdyes = makeButton("cmdyes", QStringLiteral("&Có"));
    cmdok = makeButton("cmdok", QStringLiteral("&OK"));
    cmdno = makeButton("cmdno", QStringLiteral("&Không"));
    setTabOrder(Combokybaocaodanhap, cmdyes);
    setTabOrder(cmdyes, cmdok);
    setTabOrder(cmdok, cmdno);

    // isPeriodChoice_ is read at the click, so one connection serves every kind. In a period
    // choice "Quý I" gives "lap Quý I", and an empty box counts as "no".
    connect(cmdyes, &QPushButton::clicked, this, [this] {
        if (isPeriodChoice_) {
            const QString period = Combokybaocaodanhap->currentText();
            giveAnswer(period.isEmpty() ? QStringLiteral("no") : QStringLiteral("lap ") + period);
        } else {
            giveAnswer(QStringLiteral("yes"));
        }
    });
    // The same button deletes in a period choice: "Quý I" gives "xoa Quý I".
    connect(cmdok, &QPushButton::clicked, this, [this] {
        if (isPeriodChoice_) {
            const QString period = Combokybaocaodanhap->currentText();
            giveAnswer(period.isEmpty() ? QStringLiteral("no") : QStringLiteral("xoa ") + period);
        } else {
            giveAnswer(QStringLiteral("ok"));
        }
    });
    connect(cmdno, &QPushButton::clicked, this, [this] { giveAnswer(QStringLiteral("no")); });

    applyGeometry();
}

// Starts from the designed sizes each time, since the growth below overwrites them. The order
// matters: buttons first, then the sizing, then the prefix and the final geometry, and last the
// focus, which depends on the buttons shown.
void frmtbao::loadWindow(const QString& text, NoticeKind kind)
{
    isPeriodChoice_ = kind == NoticeKind::PeriodChoice;
    isOk_ = kind == NoticeKind::Ok;

    // Designed captions, places and sizes.
    winW_ = 6105;
    winH_ = 2670;
    labelLeft_ = 232;
    labelTop_ = 765;
    labelW_ = 5640;
    btnTop_ = 2250;
    yesLeft_ = 1890;
    okLeft_ = 2565;
    noLeft_ = 3240;
    cmdyes->setText(QStringLiteral("&Có"));
    cmdok->setText(QStringLiteral("&OK"));
    cmdno->setText(QStringLiteral("&Không"));
    cmdyes->hide();
    cmdok->hide();
    cmdno->hide();
    Combokybaocaodanhap->clear();
    Combokybaocaodanhap->hide();
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    if (isPeriodChoice_) {
        Combokybaocaodanhap->addItems({QStringLiteral("Cả năm"), QStringLiteral("9 tháng đầu năm"),
                                       QStringLiteral("6 tháng đầu năm"), QStringLiteral("6 tháng cuối năm"),
                                       QStringLiteral("Quý I"), QStringLiteral("Quý II"), QStringLiteral("Quý III"),
                                       QStringLiteral("Quý IV")});
        // Filling an empty combo box selects its first entry; the box is emptied again so that the
        // user has to choose a period.
        Combokybaocaodanhap->setCurrentIndex(-1);
        Combokybaocaodanhap->setEditText(QString());
        Combokybaocaodanhap->show();
        cmdyes->setText(QStringLiteral("Lập BC"));
        cmdno->setText(QStringLiteral("Thôi"));
        cmdok->setText(QStringLiteral("Xoá BC"));
        // Spreads three buttons, each 1005 wide with 330 between them, around the middle one at
        // 2565: the left one lands at 1230, the right one at 3900.
        yesLeft_ = okLeft_ - 1005 - 330;
        noLeft_ = okLeft_ + 1005 + 330;
        cmdyes->show();
        cmdok->show();
        cmdno->show();
    } else if (kind == NoticeKind::YesNo) {
        cmdyes->show();
        cmdno->show();
    } else if (isOk_) {
        cmdok->show();
    }

    // Sizing: the label takes its height from the text; while the text does
    // not fit above the buttons the window grows in steps, up to 60% of the
    // screen's height.
    steps_ = 0;
    const double limit = 0.6 * screenHeightTw();
    // The text must be lower than the button line less 200. At first that is 2050, so a label 450
    // high fits and is centred at (2050 - 450) / 2 = 800.
    for (;;) {
        Label1->setText(text);
        const int h = labelHeightTw();
        if (btnTop_ - 200 > h) {
            labelTop_ = (btnTop_ - 200 - h) / 2;
            break;
        }
        // Height grows by 1 + steps/10 and width by one tenth less. The first step has steps 2, so
        // a = 1.2 and b = 1.1: the window becomes 3312 high, the button line moves to 2700 and the
        // label is 5346 wide, narrower than the designed 5640 because the growth starts from
        // smaller bases.
        steps_ += 2;
        const double a = 1 + steps_ / 10.0;
        const double b = 1 + (steps_ - 1) / 10.0;
        winH_ = qRound(2760 * a);
        winW_ = qRound(5355 * b);
        labelW_ = qRound(4860 * b);
        noLeft_ = qRound(2790 * b);
        yesLeft_ = qRound(1440 * b);
        okLeft_ = qRound(2115 * b);
        btnTop_ = qRound(2250 * a);
        // The limit is tested after growing, so the last step may pass it. The label then keeps
        // its designed top.
        if (!(limit > winH_))
            break;
    }

    text_ = text;
    // The prefix is matched without regard to case and cut off only here, after the measuring,
    // which still included it.
    if (vntext::equalNoCase(QStringView(text_).left(kLeftPrefix.size()), kLeftPrefix)) {
        Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text_ = text_.mid(kLeftPrefix.size());
    }
    Label1->setText(text_);
    applyGeometry();
    normalPointer();
    savedText_.clear();

    // isVisibleTo asks whether a button would show with the window; isVisible would be false for
    // all of them, as the window is not shown yet. A notice has no button and sets no focus.
    QWidget* first = isPeriodChoice_ ? static_cast<QWidget*>(Combokybaocaodanhap)
                     : cmdyes->isVisibleTo(this) ? static_cast<QWidget*>(cmdyes)
                     : cmdok->isVisibleTo(this)  ? static_cast<QWidget*>(cmdok)
                                                 : nullptr;
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

int frmtbao::labelHeightTw() const
{
    // The label measures in pixels, the layout counts in twips: the width is converted going in,
    // the height coming out. The size hint stands in when no height for the width is given.
    const int h = Label1->heightForWidth(twips(labelW_));
    return (h > 0 ? h : Label1->sizeHint().height()) * forms::kTwipsPerPixel;
}

bool frmtbao::isLeftAligned() const
{
    return (Label1->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
}

void frmtbao::applyGeometry()
{
    setFixedSize(twips(winW_), twips(winH_));
    const int lw = twips(labelW_);
    // The larger of the two heights is taken, so that wrapped text is not cut off at the bottom.
    const int lh = std::max(Label1->heightForWidth(lw), Label1->sizeHint().height());
    Label1->setGeometry(twips(labelLeft_), twips(labelTop_), lw, lh);
    cmdyes->setGeometry(twips(yesLeft_), twips(btnTop_), twips(1005), twips(330));
    cmdok->setGeometry(twips(okLeft_), twips(btnTop_), twips(1005), twips(330));
    cmdno->setGeometry(twips(noLeft_), twips(btnTop_), twips(1005), twips(330));
    Combokybaocaodanhap->setGeometry(twips(1515), twips(1470), twips(3075), twips(345));
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - QPoint(width() / 2, height() / 2));
}

void frmtbao::giveAnswer(const QString& answer)
{
    // closing_ is set before done, because queryUnload and closeEvent go by it. The answer travels
    // in answer_, not in the dialog's result code.
    answer_ = answer;
    closing_ = true;
    done(0);
}

bool frmtbao::queryUnload()
{
    // Questions close only through their buttons, notices only by their caller.
    return closing_;
}

void frmtbao::formUnload()
{
    cmdyes->hide();
    cmdok->hide();
    cmdno->hide();
    normalPointer();
}

void frmtbao::closeEvent(QCloseEvent* e)
{
    // Without an answer or closeNotice the close request is dropped, so the window stays open.
    if (!closing_) {
        e->ignore();
        return;
    }
    forms::FormDialog::closeEvent(e);
}

void frmtbao::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag is masked out so that the Enter of the number pad works like the main one.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
        e->accept(); // Enter elsewhere (the period list) presses nothing
        return;
    }
    forms::FormDialog::keyPressEvent(e);
}

bool frmtbao::formKeyUp(QKeyEvent* e)
{
    // Only an "ok" message reacts to Ctrl+End; the same keys pressed again bring its text back.
    if (isOk_ && e->key() == Qt::Key_End && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        toggleFailureText();
        return true;
    }
    return false;
}

void frmtbao::toggleFailureText()
{
    // An empty savedText_ means the message itself is on show; otherwise the failure is, and the
    // message waits there.
    if (savedText_.isEmpty()) {
        savedText_ = text_;
        int number = g_failureNumber;
        QString text = g_failureText;
        if (!g_failureSet) {
            number = db::Session::instance().lastErrorCode();
            text = number ? db::Session::instance().lastError() : QString();
        }
        // A number that is not negative gets a blank where the minus sign would stand, so 5 is
        // shown after two blanks and -5 after one.
        const QString n = number >= 0 ? QStringLiteral(" ") + QString::number(number) : QString::number(number);
        text_ = QStringLiteral("Lỗi ") + n + QStringLiteral(" (") + text + QStringLiteral(").");
    } else {
        text_ = savedText_;
        savedText_.clear();
    }
    const auto len = text_.trimmed().size();
    // The window keeps its size, so a longer text starts higher: 100 characters put the label at
    // 700, 240 or more at 200.
    labelTop_ = len < 60 ? 850 : len < 120 ? 700 : len < 180 ? 550 : len < 240 ? 400 : 200;
    Label1->setText(text_);
    const int lw = twips(labelW_);
    Label1->setGeometry(twips(labelLeft_), twips(labelTop_), lw,
                        std::max(Label1->heightForWidth(lw), Label1->sizeHint().height()));
    normalPointer();
    repaint();
}

QString frmtbao::askModal(const QString& text, NoticeKind kind)
{
    // One message window: a question takes the place of a notice on show.
    closeNotice();
    frmtbao w(ownerOrActive());
    w.answer_ = g_lastAnswer; // a dialog closed by no button leaves the last answer
    w.loadWindow(text, kind);
    w.exec();
    // Kept beyond this window, since the message handler returns it again for every notice that
    // follows.
    g_lastAnswer = w.answer_;
    return g_lastAnswer;
}

void frmtbao::showNoticeFor(const QString& text)
{
    closeNotice();
    // Lives on the heap because the caller goes on working; closeNotice deletes it.
    auto* w = new frmtbao(ownerOrActive());
    w->setModal(false);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->loadWindow(text, NoticeKind::Notice);
    g_notice = w;
    w->show();
    w->raise();
    // Painted at once, as long work may not return to the event loop for a while.
    w->repaint();
}

void frmtbao::closeNotice()
{
    if (!g_notice)
        return;
    frmtbao* w = g_notice;
    // The shared pointer is cleared before the window closes, so anything run by the closing finds
    // no notice on show.
    g_notice = nullptr;
    w->closing_ = true;
    w->done(0);
    delete w;
}

frmtbao* frmtbao::shownNotice() { return g_notice; }

void frmtbao::setOwnerWindow(QWidget* owner) { g_owner = owner; }
QWidget* frmtbao::ownerWindow() { return g_owner; }

void frmtbao::setLastFailure(int number, const QString& description)
{
    // Nothing resets this flag, so from the first call on the stored failure is shown rather than
    // the session's.
    g_failureSet = true;
    g_failureNumber = number;
    g_failureText = description;
}

void setUpMessageDialog()
{
    msg::setHandler(
        [](const QString& text, NoticeKind kind) {
            if (isQuestion(kind))
                return frmtbao::askModal(text, kind);
            frmtbao::showNoticeFor(text);
            return g_lastAnswer; // a notice leaves the last answer as it was
        },
        [] { frmtbao::closeNotice(); });
}

void updateShownNotice(const QString& text)
{
    // Only the label's text changes; the window keeps the size loadWindow gave it for the first
    // text. Without a notice on show nothing happens.
    if (frmtbao* w = g_notice) {
        w->Label1->setText(text);
        w->repaint();
    }
}
