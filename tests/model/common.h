#pragma once
// What the model-based tests of the windows share: the model's own
// arithmetic of amounts as a user types and the windows show them, the
// generators of amounts, texts and dates, the keys that type them.
#include "vouchers/quickwindow_fixture.h"
#include "app/program_ui.h"
#include "support/modelcheck_ui.h"
#include "platform/db/session.h"
#include "core/carrymark.h"
#include "core/globals.h"
#include "support/seed.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

namespace modeltest {

// Runs a replayed sequence; what its model reported fails the test.
inline void expectReplayed(const std::function<void()>& run)
{
    std::string failure;
    try {
        run();
    } catch (const rc::detail::CaseResult& r) {
        failure = r.description;
    }
    EXPECT_EQ(failure, "");
}

// --- the model's own arithmetic of amounts ---

// Digits grouped by threes with dots ("1234567" -> "1.234.567").
inline QString grouped(const QString& digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

// An amount as typed: whole digits and decimals ("1234567" and "5"), kept
// as thousandths (amounts have at most three decimals).
struct Typed {
    QString whole, decimals;
    QString keys() const { return decimals.isEmpty() ? whole : whole + u',' + decimals; }
    QString shown() const { return decimals.isEmpty() ? grouped(whole) : grouped(whole) + u',' + decimals; }
    qint64 thousandths() const
    {
        QString d = decimals.left(3);
        while (d.size() < 3)
            d += u'0';
        return whole.toLongLong() * 1000 + d.toLongLong();
    }
};

// `n` in units of 1/`unit` rounded to whole units as the program writes every
// figure: half-way to the even neighbour (1,5 to 2, 2,5 to 2).
inline qint64 halfEven(qint64 n, qint64 unit)
{
    qint64 whole = n / unit;
    const qint64 rest = n % unit;
    if (2 * rest > unit || (2 * rest == unit && whole % 2 == 1))
        ++whole;
    return whole;
}

// An amount in thousandths shown with its decimals ("1.500,25"), or in
// whole đồng, rounded half up, as the window shows a total.
inline QString shownThousandths(qint64 t, bool wholeOnly)
{
    if (wholeOnly)
        return grouped(QString::number((t + 500) / 1000));
    const QString w = grouped(QString::number(t / 1000));
    if (t % 1000 == 0)
        return w;
    QString d = QStringLiteral("%1").arg(t % 1000, 3, 10, QChar(u'0'));
    while (d.endsWith(u'0'))
        d.chop(1);
    return w + u',' + d;
}

inline QString typedKeys(const QString& text)
{
    QStringList keys;
    for (const QChar c : text)
        keys << (c == u' ' ? QStringLiteral("<Space>") : QString(c));
    return keys.join(u' ');
}
// The keys of a cell of a grid clicked, typed and committed with Enter (a
// commit by the click on the next cell lets the cell's own completion move
// the cursor under that click).
inline QString cellKeys(const char* grid, int row, int col, const QString& text)
{
    return QStringLiteral("<Click:%1:%2:%3> %4 <Enter>").arg(QLatin1String(grid)).arg(row).arg(col).arg(typedKeys(text));
}
// The keys of a box clicked, its text selected and typed over.
inline QString boxKeys(const char* box, const QString& text)
{
    return QStringLiteral("<Click:%1> <Home> <S-End> %2").arg(QLatin1String(box), typedKeys(text));
}

// The same, a box emptied (its text selected and deleted) when `text` is.
inline QString boxKeysOrClear(const char* box, const QString& text)
{
    return text.isEmpty() ? QStringLiteral("<Click:%1> <Home> <S-End> <Del>").arg(QLatin1String(box)) : boxKeys(box, text);
}

// One of `n` places (rows, lines, vouchers), any alike whatever the size:
// inRange scales with it and would mostly keep to the first.
inline rc::Gen<int> genIndex(int n) { return rc::gen::resize(100, rc::gen::inRange(0, n)); }

// An amount of one to `figures` figures (twelve: nothing above the largest
// a line takes) with up to `places` decimals, the last not 0 (as the cell
// shows it again); each end of both ranges met by every run. With thirteen
// figures a run meets amounts beyond the largest too (beyondLargest).
inline rc::Gen<Typed> genAmount(int places = 2, int figures = 12)
{
    return rc::gen::exec([places, figures] {
        const int digits = *modelcheck::ranged(figures == 12 ? std::string("amount figures")
                                                              : "amount figures (to " + std::to_string(figures) + ")",
                                               1, figures);
        QString whole = QString::number(*rc::gen::inRange(1, 10));
        for (int i = 1; i < digits; ++i)
            whole += QString::number(*rc::gen::inRange(0, 10));
        QString decimals;
        const int n = *modelcheck::ranged("amount decimals (to " + std::to_string(places) + ")", 0, places);
        for (int i = 0; i < n; ++i)
            decimals += QString::number(*rc::gen::inRange(i + 1 < n ? 0 : 1, 10));
        // Nothing above the largest amount a line takes.
        if (figures <= 12 && whole == QStringLiteral("999999999999"))
            decimals.clear();
        return Typed{whole, decimals};
    });
}

// The largest amount a cell of a voucher takes, in thousandths, and what a
// cell typed beyond it tells (the cell keeps what it held).
constexpr qint64 kLargestThousandths = 999999999999LL * 1000;
inline QString largestMessage() { return QStringLiteral("Số tiền không được lớn hơn 999.999.999.999!"); }
inline bool beyondLargest(qint64 thousandths) { return thousandths > kLargestThousandths; }
inline bool beyondLargest(const Typed& t) { return beyondLargest(t.thousandths()); }
// An amount beyond the largest as the user types it again, its last figure
// left out (and then its decimals, were it still beyond).
inline Typed withinLargest(Typed t)
{
    while (beyondLargest(t) && t.whole.size() > 12)
        t.whole.chop(1);
    if (beyondLargest(t))
        t.decimals.clear();
    return t;
}
inline rc::Gen<QString> genText()
{
    static const QStringList words{QStringLiteral("Thu"),   QStringLiteral("quỹ"),   QStringLiteral("đoàn"),
                                   QStringLiteral("phí"),   QStringLiteral("tháng"), QStringLiteral("Sáu"),
                                   QStringLiteral("kinh"),  QStringLiteral("Lê"),    QStringLiteral("Văn"),
                                   QStringLiteral("Ánh")};
    return rc::gen::exec([] {
        const int n = *rc::gen::inRange(1, 4);
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << words[*rc::gen::inRange(0, int(words.size()))];
        return out.join(u' ');
    });
}

// A day of `year` as "dd/mm/yyyy", every day of every month: a day of the
// whole year (01/01 and 31/12 weighed up), a month and a day of it (each
// month's first and last day, 28 to 31, weighed up) or, in a leap year, its
// 29/02. Each date counts as a day of the year (the ends 01/01 and 31/12),
// as a day of its month (the ends a first and a last day of a month) and,
// in a leap year, as its 29/02 or another day: each end met by every run.
inline rc::Gen<QString> genDate(int year = 2015)
{
    return rc::gen::exec([year] {
        const QDate first(year, 1, 1);
        const bool leap = QDate::isLeapYear(year);
        const int days = first.daysInYear();
        QDate d;
        switch (*rc::gen::weightedElement<int>({{4, 0}, {2, 1}, {leap ? 3 : 0, 2}})) {
        case 0:
            d = first.addDays(*rc::gen::weightedOneOf<int>({{1, rc::gen::just(1)}, {1, rc::gen::just(days)},
                                                            {1, rc::gen::inRange(1, days + 1)}}) -
                              1);
            break;
        case 1: {
            const int month = *rc::gen::inRange(1, 13);
            const int last = QDate(year, month, 1).daysInMonth();
            d = QDate(year, month, *rc::gen::weightedOneOf<int>({{1, rc::gen::just(1)}, {1, rc::gen::just(last)},
                                                                 {2, rc::gen::inRange(1, last + 1)}}));
            break;
        }
        default:
            d = QDate(year, 2, 29);
        }
        modelcheck::ends().count("day of the year", d.dayOfYear(), 1, days);
        modelcheck::ends().count("day of the month", d.day(), 1, d.daysInMonth());
        if (leap)
            modelcheck::ends().count("29/02 among the days of a leap year", d.month() == 2 && d.day() == 29, 0, 1);
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    });
}

// The working years a model test's sequences are in, one drawn for each: a
// common year and a leap one, both met by every run.
constexpr int kCommonYear = 2015;
constexpr int kLeapYear = 2016;
inline rc::Gen<int> genWorkingYear() { return modelcheck::ranged("working year", kCommonYear, kLeapYear); }
// A date's year ("29/02/2016" is 2016).
inline int yearOf(const QString& date) { return date.right(4).toInt(); }

// The commands of a sequence drawn at their full ranges: RapidCheck hands a
// command's generator its size, which the frame sets to the most commands of
// a sequence, and scales ranges and containers by it; here every command is
// drawn at the full size whatever the length.
template <class Model, class GenCommand>
auto fullRangeCommands(const Model& start, GenCommand genCommand)
{
    return rc::state::gen::commands(start, [genCommand](const Model& m) { return rc::gen::resize(100, genCommand(m)); });
}

inline std::string show(const Typed& t) { return "Typed{" + modelcheck::lit(t.whole) + ", " + modelcheck::lit(t.decimals) + "}"; }
inline db::Session& S() { return db::Session::instance(); }

inline qlonglong financeStamp()
{
    return S().scalar(QStringLiteral("SELECT solanupdate FROM finance.khoa ORDER BY rowid LIMIT 1")).toLongLong();
}

// The year's mark of a carry of its balances to the next year (`year` 2015
// to 2016), as the carry leaves it, seen by this machine already (no window
// tells it as it opens).
inline void markBalancesCarried(int year = 2015)
{
    const QString y = QString::number(year), next = QString::number(year + 1);
    testsupport::seed(S(), QStringLiteral("UPDATE finance.khoa SET namchuyensodu = '%1'").arg(next));
    G().carrySeen.mark = carrymark::Carried{true, false, y, next};
}
// What a write that changes the balances of that year must tell.
inline QString carryMessage(const QString& change, int year = 2015)
{
    return QStringLiteral("Năm %1 đã chuyển số dư sang năm %2. ").arg(year).arg(year + 1) + change +
           QStringLiteral(" làm thay đổi số dư cuối năm: cần chuyển số dư sang năm sau lại!");
}
// Whether `messages` hold `expected` exactly once, as a failure's words.
inline QString toldOnce(const QStringList& messages, const QString& expected)
{
    const auto n = messages.count(expected);
    if (n == 1)
        return {};
    return QStringLiteral("\"%1\" told %2 times (messages: %3)").arg(expected).arg(n).arg(messages.join(QStringLiteral(" / ")));
}

// What differs after a command, as the failure says it (the first dozen).
inline QString afterCommand(const QString& after, const QStringList& differ)
{
    if (differ.isEmpty())
        return {};
    return QStringLiteral("after %1: %2").arg(after, differ.mid(0, 12).join(QStringLiteral("; ")));
}
// With the files as predicted (`differ` empty): a write in a year carried
// already tells `carry` once; a command that writes nothing tells no carry.
inline QString withCarry(const QString& differ, const QStringList& messages, const QString& carry, bool wrote)
{
    if (!differ.isEmpty())
        return differ;
    if (wrote)
        return toldOnce(messages, carry);
    if (messages.join(u' ').contains(QStringLiteral(" đã chuyển ")))
        return QStringLiteral("a carry told by a command that wrote nothing (messages: %1)")
            .arg(messages.join(QStringLiteral(" / ")));
    return {};
}

// A command's end: the window in `mode` ("xem", "nap", "sua") and the
// stored files as the model predicts (`differ` empty), else the sequence
// fails with what differs and the messages the command met.
inline void expectMode(const QString& now, const char* mode, const std::string& what, const QStringList& messages)
{
    if (now != QLatin1String(mode))
        modelcheck::fail(what + ": the window is in \"" + now.toStdString() + "\", not \"" + mode + "\" (messages: " +
                         messages.join(QStringLiteral(" / ")).toStdString() + ")");
}
inline void expectNoDifference(const QString& differ, const QStringList& messages)
{
    if (!differ.isEmpty())
        modelcheck::fail(differ.toStdString() + " (messages: " + messages.join(QStringLiteral(" / ")).toStdString() + ")");
}
// The same, the messages the command met being `expected` (each in its
// turn) once the files are as predicted.
inline void expectNoDifference(QString differ, const QStringList& messages, const QStringList& expected,
                               const std::string& what)
{
    if (differ.isEmpty() && messages != expected)
        differ = QStringLiteral("after %1: messages [%2], predicted [%3]")
                     .arg(QString::fromStdString(what), messages.join(QStringLiteral(" / ")),
                          expected.join(QStringLiteral(" / ")));
    expectNoDifference(differ, messages);
}

// The fixture of a window's model test: a fresh year for each sequence of
// commands (the voucher window's year), the program's main window over it,
// the window opened from it and the hand on that window.
template <class Model, class Sut>
class WindowModel : public quicktest::QuickWindow {
protected:
    using Command = rc::state::Command<Model, Sut>;
    using Commands = std::vector<std::shared_ptr<const Command>>;

    // The year as the window's commands need it, before the main window.
    virtual void prepareYear() = 0;
    // Opens the window from the main window.
    virtual void openWindow() = 0;
    // The window under test, nullptr while none is open.
    virtual QWidget* window() const = 0;
    // The model of the fresh year, read from its files, and the window's side.
    virtual Model initial() = 0;
    virtual Sut sut() = 0;

    void TearDown() override
    {
        hand_.reset();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
                d->reject();
        closeWindows();
        flush();
        frmtbao::setOwnerWindow(nullptr);
        quicktest::QuickWindow::TearDown();
    }
    // What the window leaves open, closed without its questions.
    virtual void closeWindows() {}

    // A fresh year with the window open on it; false when it does not open.
    bool fresh()
    {
        if (!first_) {
            TearDown();
            SetUp();
        }
        first_ = false;
        if (HasFatalFailure())
            return false;
        G().gCoDungTaiKhoan = true;
        G().gQuyenHan = QStringLiteral("QKs-Ts-Ns");
        prepareYear();
        moChuongTrinh();
        if (!main)
            return false;
        main->setGeometry(0, 0, 1366, 728);
        frmtbao::setOwnerWindow(main);
        setUpMessageDialog();
        registerWindows();
        openWindow();
        if (!window())
            return false;
        hand_ = std::make_unique<modelcheck::Hand>([this] { return window(); });
        return true;
    }

    // What a sequence asks of its year before it is made (its working year),
    // read from its commands.
    virtual void beforeSequence(const Commands&) {}

    // One sequence of commands in a fresh year.
    void runSequence(const Commands& commands)
    {
        beforeSequence(commands);
        if (!fresh())
            modelcheck::fail("the window does not open");
        Sut s = sut();
        rc::state::runAll(commands, initial(), s);
    }

    // Replays a sequence (a shortest one a run printed).
    void replay(const Commands& commands)
    {
        expectReplayed([&] { runSequence(commands); });
    }

    std::unique_ptr<modelcheck::Hand> hand_;
    bool first_ = true;
};

} // namespace modeltest
