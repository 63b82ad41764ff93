#pragma once
// Seeded random key sequences driven into a window through real key events,
// the way a user at the keyboard drives it: every key a press and a release
// on the widget that has the focus, the message dialogs that come up answered
// by keys too (Enter, Esc, or one of their buttons' access keys, chosen by the
// seed). A sequence is written as tokens ("a", "đ", "<Tab>", "<S-Tab>",
// "<A-g>", "<C-Del>", ...), so that a failure prints the keys that replay it.
//
// The driver runs from timers chained one after the other, each scheduling the
// next before it acts: a key that opens a modal window (a message, a lookup
// list) leaves the chain running inside that window's loop, where it answers
// the window as it answers any other.
#include "ui/frmtbao.h"
#include "platform/forms/growinglineedit.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <random>

namespace keyfuzz {

struct Key {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text; // a typed character; empty for a key without text
    bool click = false; // "<Click>": a click into the window's working area
    // "<Click:name>" clicks the window's widget of that object name (a
    // button, a box), "<Click:name:row:col>" a cell of its grid of that name
    // (a row past the last clicks the empty space under the rows).
    QString at;
    int row = -1, col = -1;
};

namespace detail {
struct Named {
    const char* name;
    Qt::Key key;
};
inline const Named kNamed[] = {
    {"Tab", Qt::Key_Tab},       {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape},   {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},     {"Left", Qt::Key_Left},    {"Right", Qt::Key_Right},  {"Del", Qt::Key_Delete},
    {"BS", Qt::Key_Backspace},  {"Space", Qt::Key_Space},  {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown},
    {"Home", Qt::Key_Home},     {"End", Qt::Key_End},      {"F2", Qt::Key_F2},        {"F3", Qt::Key_F3},
    {"F4", Qt::Key_F4},         {"F5", Qt::Key_F5},        {"F6", Qt::Key_F6},        {"F7", Qt::Key_F7},
};
} // namespace detail

inline QString token(const Key& k)
{
    if (k.click && k.at.isEmpty())
        return QStringLiteral("<Click>");
    if (k.click)
        return k.row < 0 ? QStringLiteral("<Click:%1>").arg(k.at)
                         : QStringLiteral("<Click:%1:%2:%3>").arg(k.at).arg(k.row).arg(k.col);
    if (k.text == QLatin1String(" "))
        return QStringLiteral("<Space>");
    if (!k.text.isEmpty() && k.mods == Qt::NoModifier)
        return k.text;
    QString prefix;
    if (k.mods & Qt::ControlModifier)
        prefix += QStringLiteral("C-");
    if (k.mods & Qt::ShiftModifier)
        prefix += QStringLiteral("S-");
    if (k.mods & Qt::AltModifier)
        prefix += QStringLiteral("A-");
    for (const auto& n : detail::kNamed)
        if (n.key == k.key)
            return u'<' + prefix + QLatin1String(n.name) + u'>';
    if (k.key >= Qt::Key_A && k.key <= Qt::Key_Z)
        return u'<' + prefix + QChar(u'a' + (k.key - Qt::Key_A)) + u'>';
    return u'<' + prefix + QString::number(int(k.key)) + u'>';
}

inline QString format(const QList<Key>& keys)
{
    QStringList out;
    for (const Key& k : keys)
        out << token(k);
    return out.join(u' ');
}

// The keys of a text written by format(); false on a token it does not know.
inline bool parse(const QString& text, QList<Key>* out)
{
    out->clear();
    for (const QString& t : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!t.startsWith(u'<') || t.size() < 3) {
            for (QChar ch : t)
                out->append(Key{Qt::Key_unknown, Qt::NoModifier, QString(ch)});
            continue;
        }
        QString body = t.mid(1, t.size() - 2);
        Key k;
        if (body == QLatin1String("Click")) {
            k.click = true;
            out->append(k);
            continue;
        }
        if (body.startsWith(QLatin1String("Click:"))) {
            const QStringList parts = body.mid(6).split(u':');
            k.click = true;
            k.at = parts[0];
            if (parts.size() == 3) {
                k.row = parts[1].toInt();
                k.col = parts[2].toInt();
            } else if (parts.size() != 1) {
                return false;
            }
            out->append(k);
            continue;
        }
        for (;;) {
            if (body.startsWith(QLatin1String("C-")))
                k.mods |= Qt::ControlModifier;
            else if (body.startsWith(QLatin1String("S-")))
                k.mods |= Qt::ShiftModifier;
            else if (body.startsWith(QLatin1String("A-")))
                k.mods |= Qt::AltModifier;
            else
                break;
            body = body.mid(2);
        }
        bool found = false;
        for (const auto& n : detail::kNamed)
            if (body == QLatin1String(n.name)) {
                k.key = n.key;
                found = true;
            }
        if (found && k.key == Qt::Key_Space && k.mods == Qt::NoModifier)
            k.text = QStringLiteral(" ");
        if (!found && body.size() == 1 && body[0] >= u'a' && body[0] <= u'z') {
            k.key = Qt::Key(Qt::Key_A + (body[0].unicode() - u'a'));
            found = true;
        }
        if (!found) {
            bool number = false;
            k.key = Qt::Key(body.toInt(&number));
            found = number;
        }
        if (!found)
            return false;
        out->append(k);
    }
    return true;
}

// The access keys of the buttons a window shows ("&Ghi đĩa" gives g).
inline QString accessKeys(QWidget* w)
{
    QString letters;
    if (!w)
        return letters;
    static const QRegularExpression amp(QStringLiteral("&([A-Za-z])"));
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        const QRegularExpressionMatch m = amp.match(b->text());
        if (m.hasMatch()) {
            const QChar c = m.captured(1).at(0).toLower();
            if (!letters.contains(c))
                letters += c;
        }
    }
    return letters;
}

// What a user can click in `w`: its named buttons and boxes ("name"), and
// its named grids with their column count ("name#columns").
inline QStringList clickables(QWidget* w)
{
    QStringList out;
    if (!w)
        return out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || c->objectName().startsWith(u'q'))
            continue; // Qt's own parts (qt_scrollarea_viewport, ...)
        if (auto* view = qobject_cast<QAbstractItemView*>(c)) {
            if (view->model() && view->model()->columnCount() > 0)
                out << c->objectName() + u'#' + QString::number(view->model()->columnCount());
        } else if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)) {
            out << c->objectName();
        }
    }
    out.removeDuplicates();
    std::sort(out.begin(), out.end());
    return out;
}

// A sequence of `length` keys drawn by `seed`: mostly typing (digits, letters,
// Vietnamese letters, the separators of numbers), then moves, the commands of
// the function keys, the window's access keys and deletes.
// `words` are typed whole now and then (the codes and abbreviations of the
// year's lists), so that lines and saves that pass the checks come up too;
// `own`, the keys of a window that lives by its commands, come one in three.
inline QList<Key> sequence(std::uint64_t seed, int length, const QString& altLetters, bool clicks = false,
                           const QStringList& words = {}, const QList<Key>& own = {},
                           const QStringList& targets = {})
{
    std::mt19937_64 rng(seed);
    auto pick = [&](int n) { return int(rng() % std::uint64_t(n)); };
    static const QString latin = QStringLiteral("abcdeghiklmnopqrstuvxyABCDT");
    static const QString viet = QStringLiteral("đĐăâêôơưáàảãạếềểễệốồổỗộớờởỡợứừửữựíìỉĩịúùủũụýỳỷỹỵ");
    static const QString punct = QStringLiteral(".,-/*+' ");
    static const Qt::Key moves[] = {Qt::Key_Tab,  Qt::Key_Tab,  Qt::Key_Return, Qt::Key_Return, Qt::Key_Up,
                                    Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,  Qt::Key_Escape, Qt::Key_Home,
                                    Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace};
    QList<Key> out;
    while (out.size() < length) {
        const int r = pick(100);
        Key k;
        if (clicks && pick(25) == 0) {
            k.click = true;
            out.append(k);
            continue;
        }
        // A click on one of the window's buttons, boxes or grid cells (a
        // button or box drawn is clicked one time in two: the grid is where
        // the work is).
        if (!targets.isEmpty() && pick(8) == 0) {
            const QString t = targets[pick(int(targets.size()))];
            k.click = true;
            const qsizetype hash = t.indexOf(u'#');
            k.at = t.left(hash);
            if (hash > 0) {
                k.row = pick(6);
                k.col = pick(t.mid(hash + 1).toInt());
            } else if (pick(2) == 0) {
                continue;
            }
            out.append(k);
            continue;
        }
        // The window's own keys (a preview's page keys), one key in three.
        if (!own.isEmpty() && pick(3) == 0) {
            out.append(own[pick(int(own.size()))]);
            continue;
        }
        // Now and then a text longer than a box or cell takes (a name pasted
        // whole): its cut and its message come while the cell is committed.
        if (pick(60) == 0) {
            const int n = 101 + pick(30);
            for (int i = 0; i < n; ++i)
                out.append(Key{Qt::Key_unknown, Qt::NoModifier,
                               QString(i % 7 == 6 ? QChar(u' ') : viet[pick(int(viet.size()))])});
            continue;
        }
        if (!words.isEmpty() && pick(12) == 0) {
            for (const QChar ch : words[pick(int(words.size()))])
                out.append(Key{Qt::Key_unknown, Qt::NoModifier, QString(ch)});
            continue;
        }
        if (r < 22) {
            k.text = QString(QChar(u'0' + pick(10)));
        } else if (r < 36) {
            k.text = QString(latin[pick(int(latin.size()))]);
        } else if (r < 44) {
            k.text = QString(viet[pick(int(viet.size()))]);
        } else if (r < 48) {
            k.text = QString(punct[pick(int(punct.size()))]);
        } else if (r < 70) {
            k.key = moves[pick(int(std::size(moves)))];
        } else if (r < 74) {
            k.key = Qt::Key_Tab;
            k.mods = Qt::ShiftModifier;
        } else if (r < 84) {
            k.key = Qt::Key(Qt::Key_F2 + pick(6));
        } else if (r < 93 && !altLetters.isEmpty()) {
            const QChar c = altLetters[pick(int(altLetters.size()))];
            k.key = Qt::Key(Qt::Key_A + (c.unicode() - u'a'));
            k.mods = Qt::AltModifier;
        } else if (r < 97) {
            k.key = Qt::Key_Delete;
            if (pick(2))
                k.mods = Qt::ControlModifier;
        } else {
            // The line commands: Ctrl+Shift+D deletes, Ctrl+L / Ctrl+X move.
            static const Qt::Key lines[] = {Qt::Key_D, Qt::Key_L, Qt::Key_X};
            k.key = lines[pick(3)];
            k.mods = Qt::ControlModifier;
            if (k.key == Qt::Key_D)
                k.mods |= Qt::ShiftModifier;
        }
        out.append(k);
    }
    return out;
}

// Presses and releases `k` on `w`, the modifier keys around it as QTest
// sends them, each event only while `w` lives (an event may have closed its
// window: the user's next event goes elsewhere, not to a deleted widget).
inline void send(QWidget* w, const Key& k)
{
    QPointer<QWidget> target(w);
    auto one = [&target](bool press, int code, Qt::KeyboardModifiers m, const QString& text) {
        if (target)
            QTest::simulateEvent(target.data(), press, code, m, text, false);
    };
    Qt::Key key = k.key;
    Qt::KeyboardModifiers m = k.mods;
    QString text = k.text;
    if (!k.text.isEmpty() && k.mods == Qt::NoModifier) {
        const QChar ch = k.text[0];
        key = Qt::Key_unknown;
        if (ch.isDigit() && ch.unicode() < 128)
            key = Qt::Key(Qt::Key_0 + (ch.unicode() - u'0'));
        else if (ch.unicode() < 128 && ch.isLetter())
            key = Qt::Key(Qt::Key_A + (ch.toUpper().unicode() - u'A'));
        else if (ch == u' ')
            key = Qt::Key_Space;
        else if (ch == u'.')
            key = Qt::Key_Period;
        else if (ch == u',')
            key = Qt::Key_Comma;
        else if (ch == u'-')
            key = Qt::Key_Minus;
        m = ch.isUpper() && ch.unicode() < 128 ? Qt::ShiftModifier : Qt::NoModifier;
    } else {
        const char ascii = QTest::keyToAscii(key);
        text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
    }
    if (m & Qt::ShiftModifier)
        one(true, Qt::Key_Shift, Qt::NoModifier, QString());
    if (m & Qt::ControlModifier)
        one(true, Qt::Key_Control, m & Qt::ShiftModifier, QString());
    if (m & Qt::AltModifier)
        one(true, Qt::Key_Alt, m & (Qt::ShiftModifier | Qt::ControlModifier), QString());
    one(true, key, m, text);
    one(false, key, m, text);
    if (m & Qt::AltModifier)
        one(false, Qt::Key_Alt, m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), QString());
    if (m & Qt::ControlModifier)
        one(false, Qt::Key_Control, m & (Qt::ShiftModifier | Qt::ControlModifier), QString());
    if (m & Qt::ShiftModifier)
        one(false, Qt::Key_Shift, m & Qt::ShiftModifier, QString());
}

// A click on what "<Click:...>" names, as a user clicks it: only what
// shows and takes clicks; a cell is scrolled into view first.
inline void clickAt(QWidget* home, const Key& k)
{
    QWidget* w = nullptr;
    for (QWidget* c : home->findChildren<QWidget*>(k.at))
        if (c->isVisible()) {
            w = c;
            break;
        }
    if (!w || !w->isEnabled())
        return;
    auto* view = qobject_cast<QAbstractItemView*>(w);
    if (!view || k.row < 0) {
        // A box grown over the controls below it (it holds the focus) is
        // clicked on its own line: its grown part hands a click to the
        // control under it.
        QPoint at = w->rect().center();
        if (auto* g = qobject_cast<forms::GrowingLineEdit*>(w); g && g->isGrown())
            at.setY(g->height() / g->lines() / 2);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        return;
    }
    QAbstractItemModel* m = view->model();
    if (!m || k.col >= m->columnCount())
        return;
    const int rows = m->rowCount();
    if (auto* table = qobject_cast<QTableView*>(view); table && table->isColumnHidden(k.col))
        return;
    if (rows == 0 || k.row >= rows) {
        // Under the last row: where a new line is started.
        const QRect last = rows ? view->visualRect(m->index(rows - 1, k.col)) : QRect();
        const QPoint p = rows ? last.center() + QPoint(0, last.height()) : QPoint(view->viewport()->width() / 3, 10);
        if (view->viewport()->rect().contains(p))
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
        return;
    }
    const QModelIndex i = m->index(k.row, k.col);
    view->scrollTo(i);
    const QRect r = view->visualRect(i);
    if (r.isValid() && view->viewport()->rect().contains(r.center()))
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// One run of a sequence in a window. `open` opens the window (it may block in
// a modal window's loop; the driver goes on inside it); `home` names the
// window under test once open, nullptr when it is closed; `afterKey` checks
// what it checks after each key (it records a failure in `failure`).
class Driver : public QObject {
public:
    struct Setup {
        std::uint64_t seed = 1;
        QList<Key> keys;
        std::function<void()> open;
        std::function<QWidget*()> home;
        std::function<void(QString* failure)> afterKey;
        int reopenings = 4;
        // Draws the keys once the window is open (from its access keys), when
        // `keys` is empty.
        std::function<QList<Key>(QWidget* home)> makeKeys;
        // The object name of the widget "<Click>" clicks into.
        QString clickArea;
        // True while `open` is still at work (a window that opens others
        // one after the other, taking no key meanwhile): messages are
        // answered, no key is sent.
        std::function<bool()> busy;
        // A window on the way to the one under test that the target answers
        // itself (the administrator's login before the user list): true when
        // it took the turn.
        std::function<bool(QWidget* modal)> onTheWay;
        // Told the text of each message as it comes up.
        std::function<void(const QString& text)> onMessage;
        // Told the widget a key of the sequence goes to, before it is sent.
        std::function<void(QWidget* target)> beforeKey;
    };
    explicit Driver(Setup s) : s_(std::move(s)), answers_(s_.seed ^ 0x9e3779b97f4a7c15ull) {}

    // Runs the keys, then closes the window; false with `failure` set on a
    // failure or when the run does not end within `limitMs`.
    bool run(int limitMs)
    {
        limitMs_ = limitMs;
        clock_.start();
        QTimer::singleShot(0, this, [this] { tick(); });
        // The keys of the window under test are sent from here, outside any
        // event's handling, as a test's own keys are: what a key's handling
        // hands to deleteLater is then deleted by the first loop of a message
        // it shows, the strictest order Qt allows (the user's keys come
        // nested in the program's loop, where deeper handlers meet it).
        QElapsedTimer wall;
        wall.start();
        while (!done_ && wall.elapsed() < limitMs + 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (topKey_ && !done_ && !stopped_) {
                topKey_ = false;
                inSend_ = true;
                sendNext();
                inSend_ = false;
            }
        }
        const bool ended = done_;
        if (!ended && failure.isEmpty())
            failure = QStringLiteral("the run did not end within %1 s (at key %2 of %3, modal window %4)")
                          .arg(limitMs / 1000)
                          .arg(next_)
                          .arg(s_.keys.size())
                          .arg(QApplication::activeModalWidget()
                                   ? QString::fromLatin1(QApplication::activeModalWidget()->metaObject()->className())
                                   : QStringLiteral("none"));
        stopped_ = true;
        return ended && failure.isEmpty();
    }
    QString failure;
    int sent() const { return next_; }

private:
    void tick()
    {
        if (done_ || stopped_)
            return;
        // The next turn first: what this one does may block in a modal loop.
        QTimer::singleShot(1, this, [this] { tick(); });
        if (clock_.elapsed() > limitMs_) {
            // Stuck in a window's loop: said, and its dialogs closed so that
            // the test can go on.
            if (failure.isEmpty())
                failure = QStringLiteral("the run did not end within %1 s (at key %2 of %3)")
                              .arg(limitMs_ / 1000)
                              .arg(next_)
                              .arg(s_.keys.size());
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
                    d->QDialog::done(QDialog::Rejected);
            done_ = true;
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !modal->isVisible())
            modal = nullptr;
        QWidget* home = s_.home ? s_.home() : nullptr;
        // A modal window that shows is the active one, as the window system
        // makes it: the keys and the access keys are its own, not those of
        // the window it blocks.
        if (modal && !modal->isActiveWindow())
            QApplication::setActiveWindow(modal);
        if (auto* box = qobject_cast<frmtbao*>(modal)) {
            answer(box);
            return;
        }
        if (modal && modal != home && s_.onTheWay && s_.onTheWay(modal))
            return;
        if (modal && modal != home && !(home && modal->isAncestorOf(home))) {
            other(modal);
            return;
        }
        otherKeys_ = 0;
        otherSeen_ = nullptr;
        boxKeys_ = 0;
        if (s_.busy && s_.busy())
            return;
        if ((made_ && next_ >= s_.keys.size()) || !failure.isEmpty()) {
            close(home);
            return;
        }
        if (!home) {
            if (!opened_ || reopened_ < s_.reopenings) {
                reopened_ += opened_ ? 1 : 0;
                opened_ = true;
                if (s_.open)
                    s_.open();
                return;
            }
            made_ = true;
            next_ = int(s_.keys.size());
            return;
        }
        if (!made_) {
            made_ = true;
            if (s_.keys.isEmpty() && s_.makeKeys)
                s_.keys = s_.makeKeys(home);
        }
        if (next_ >= s_.keys.size())
            return;
        // The key is left to the loop of run() unless a window's loop holds
        // it (the window under test is modal, or a key of run() is still
        // being handled); a key it has not taken for a while is sent here.
        if (!inSend_ && !modal) {
            if (!topKey_) {
                topKey_ = true;
                topKeyClock_.start();
                return;
            }
            if (topKeyClock_.elapsed() < 500)
                return;
            topKey_ = false;
        }
        sendNext();
    }

    // The next key of the sequence, where the focus of the window under test
    // is; then the checks after a key.
    void sendNext()
    {
        QWidget* home = s_.home ? s_.home() : nullptr;
        if (!home || next_ >= s_.keys.size())
            return;
        // A closed message leaves the window active again, as the window
        // system does; the key goes where its focus is.
        if (!home->isActiveWindow())
            QApplication::setActiveWindow(home->window());
        QWidget* target = QApplication::focusWidget();
        if (!target || (target != home && !home->isAncestorOf(target)))
            target = home;
        const Key k = s_.keys[next_++];
        if (s_.beforeKey)
            s_.beforeKey(target);
        if (k.click && !k.at.isEmpty()) {
            clickAt(home, k);
        } else if (k.click) {
            // Where the user clicks to work: the window's grid, say.
            QWidget* area = s_.clickArea.isEmpty() ? nullptr : home->findChild<QWidget*>(s_.clickArea);
            if (auto* scroll = qobject_cast<QAbstractScrollArea*>(area))
                area = scroll->viewport();
            if (area && area->isVisible())
                QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() / 3, std::min(area->height() - 1, 30)));
        } else {
            send(target, k);
        }
        if (trace_) {
            QWidget* f = QApplication::focusWidget();
            std::cerr << "keyfuzz trace: " << token(k).toStdString() << " -> "
                      << (f ? (f->objectName().isEmpty() ? f->metaObject()->className() : f->objectName().toStdString())
                            : std::string("(none)"))
                      << std::endl;
        }
        if (s_.afterKey && failure.isEmpty())
            s_.afterKey(&failure);
    }

    // A message: Enter mostly, else Esc or one of its buttons' access keys.
    void answer(frmtbao* box)
    {
        if (trace_ && boxKeys_ == 0)
            std::cerr << "keyfuzz trace: message \"" << box->Label1->text().simplified().toStdString() << "\"" << std::endl;
        if (boxKeys_ == 0 && s_.onMessage)
            s_.onMessage(box->Label1->text().simplified());
        QWidget* f = box->focusWidget() ? box->focusWidget() : static_cast<QWidget*>(box);
        if (++boxKeys_ > 6) {
            // A message that takes no key is closed by its button.
            boxKeys_ = 0;
            (box->cmdno && box->cmdno->isVisible() ? box->cmdno : box->cmdok)->click();
            return;
        }
        const int r = int(answers_() % 10);
        const QString letters = accessKeys(box);
        Key k{Qt::Key_Return};
        if (r >= 6 && r < 8)
            k = Key{Qt::Key_Escape};
        else if (r >= 8 && !letters.isEmpty())
            k = Key{Qt::Key(Qt::Key_A + (letters[int(answers_() % std::uint64_t(letters.size()))].unicode() - u'a')),
                    Qt::AltModifier};
        if (trace_)
            std::cerr << "keyfuzz trace: answered " << token(k).toStdString() << std::endl;
        send(f, k);
    }

    // Another modal window opened from the one under test (a lookup list, a
    // file dialog, a preview): a few keys of the sequence's kind, then Esc,
    // then it is closed.
    void other(QWidget* modal)
    {
        boxKeys_ = 0;
        if (otherSeen_ != modal) {
            otherSeen_ = modal;
            otherKeys_ = 0;
        }
        ++otherKeys_;
        QWidget* f = QApplication::focusWidget();
        if (!f || (f != modal && !modal->isAncestorOf(f)))
            f = modal;
        if (otherKeys_ <= 6) {
            static const Key keys[] = {{Qt::Key_Down}, {Qt::Key_Up}, {Qt::Key_Return}, {Qt::Key_Tab},
                                       {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("a")}};
            send(f, keys[answers_() % std::size(keys)]);
        } else if (otherKeys_ <= 9) {
            send(f, Key{Qt::Key_Escape});
        } else if (auto* d = qobject_cast<QDialog*>(modal)) {
            // Past what the window's own refusals hold back: the test's
            // hand, not the user's.
            d->QDialog::done(QDialog::Rejected);
        } else {
            modal->close();
        }
    }

    // The end: the window closed as a user closes it, its questions answered.
    void close(QWidget* home)
    {
        if (!home) {
            done_ = true;
            return;
        }
        QWidget* top = home;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(home->parentWidget()))
            top = sub;
        ++closings_;
        if (closings_ <= 4) {
            top->close();
        } else if (closings_ <= 8) {
            send(home, Key{Qt::Key_Escape});
        } else if (auto* d = qobject_cast<QDialog*>(home)) {
            // A window that keeps refusing (typing it would have to undo
            // first) leaves its loop all the same.
            d->QDialog::done(QDialog::Rejected);
        } else {
            top->hide();
        }
    }

    Setup s_;
    std::mt19937_64 answers_;
    // KEYFUZZ_TRACE=1: each key with the widget that has the focus after it,
    // and each message as it is answered.
    bool trace_ = qEnvironmentVariableIntValue("KEYFUZZ_TRACE") != 0;
    int next_ = 0;
    bool made_ = false;
    bool opened_ = false;
    int reopened_ = 0;
    int closings_ = 0;
    int boxKeys_ = 0;
    QPointer<QWidget> otherSeen_;
    int otherKeys_ = 0;
    bool done_ = false;
    bool stopped_ = false;
    bool inSend_ = false;  // run() is sending a key
    bool topKey_ = false;  // a key waits for run() to send it
    QElapsedTimer topKeyClock_;
    QElapsedTimer clock_;
    int limitMs_ = 0;
};

} // namespace keyfuzz
