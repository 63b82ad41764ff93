#pragma once
// The frame of the model-based tests (tests/model/): a window's commands are
// RapidCheck state-machine commands, each typed through the real window by
// the key fuzzer's keys and clicks (keyfuzz::send, keyfuzz::clickAt) as a
// user types it, its messages answered by keys too; after each command the
// files are read and compared field by field with what the test's own model
// predicts. A failure is shrunk to a shortest sequence of commands and
// printed as a test ready to paste (the commands' show() writes them as the
// C++ that builds them).
//
//   MODEL_SEED=n        the first seed (each test has its own fixed one)
//   MODEL_SECONDS=n     the long mode: seeds one after the other for n seconds
//   MODEL_RUNS=n        sequences per seed (the test's own number)
//   MODEL_LENGTH=n      the most commands in a sequence (the test's own)
//   MODEL_SHRINK=n      seconds given to shrinking a failure (60; in the long
//                       mode no later than its end)
//   MODEL_TRACE=1       prints each command and each message as it comes
//
// scripts/modelcheck.sh runs the long mode.
#include "support/keyfuzz_ui.h"
#include "platform/forms/datagrid.h"
#include "ui/frmtbao.h"

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace modelcheck {

inline bool tracing() { return qEnvironmentVariableIntValue("MODEL_TRACE") != 0; }

// A text written as a C++ string literal (UTF-8, quotes and backslashes
// escaped), for the commands' show().
inline std::string lit(const QString& s)
{
    std::string out = "\"";
    for (const char c : s.toStdString()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Fails the running sequence with `why` (RC_FAIL without the source text).
[[noreturn]] inline void fail(const std::string& why)
{
    throw rc::detail::CaseResult(rc::detail::CaseResult::Type::Failure, why);
}

// How often each command ran, printed at the end of a run.
class Tally {
public:
    void count(const std::string& name) { ++counts_[name]; }
    void print(const std::string& what) const
    {
        std::cerr << "modelcheck: " << what << ":";
        for (const auto& [name, n] : counts_)
            std::cerr << " " << name << "=" << n;
        std::cerr << std::endl;
    }
    int total() const
    {
        int n = 0;
        for (const auto& c : counts_)
            n += c.second;
        return n;
    }

private:
    std::map<std::string, int> counts_;
};

// The ends of the generators' ranges: each range drawn with `ranged` counts
// how often its lowest and its highest value came. A run prints them and
// fails when a range it drew never came to one of its ends: the edges the
// full ranges are drawn for are met by every run.
class Ends {
public:
    void reset() { counts_.clear(); }
    void count(const std::string& range, int value, int lo, int hi)
    {
        auto& c = counts_[range];
        c.first += value == lo ? 1 : 0;
        c.second += value == hi ? 1 : 0;
    }
    // The ranges with an end never drawn, as a failure says them.
    std::string unreached() const
    {
        std::string out;
        for (const auto& [name, c] : counts_)
            if (c.first == 0 || c.second == 0)
                out += (out.empty() ? "" : ", ") + name + (c.first == 0 ? " (lowest)" : " (highest)");
        return out;
    }
    void print(const std::string& what) const
    {
        if (counts_.empty())
            return;
        std::cerr << "modelcheck: " << what << ":";
        for (const auto& [name, c] : counts_)
            std::cerr << " " << name << "=" << c.first << "/" << c.second;
        std::cerr << std::endl;
    }

private:
    std::map<std::string, std::pair<int, int>> counts_;
};
inline Ends& ends()
{
    static Ends e;
    return e;
}

// `lo` to `hi`, both included, whatever RapidCheck's size (which the frame
// sets to the length of a sequence), each end weighed up and counted in
// ends() under `range`.
inline rc::Gen<int> ranged(const std::string& range, int lo, int hi)
{
    return rc::gen::map(rc::gen::resize(100, rc::gen::weightedOneOf<int>({{1, rc::gen::just(lo)},
                                                                           {1, rc::gen::just(hi)},
                                                                           {2, rc::gen::inRange(lo, hi + 1)}})),
                        [range, lo, hi](int v) {
                            ends().count(range, v, lo, hi);
                            return v;
                        });
}

// The user's hand on a window: key tokens as the key fuzzer writes them
// ("a", "<Tab>", "<A-g>", "<Click:name>", "<Click:grid:row:col>"), each sent
// where the focus is, and the messages that come up answered by keys (a
// question by the answer the command gives, a message by Enter).
class Hand : public QObject {
public:
    explicit Hand(std::function<QWidget*()> home) : home_(std::move(home))
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }
    // The answer to the questions of the next keys: "yes" or "no".
    QString answerQuestions = QStringLiteral("no");
    // The messages seen since the last clear().
    QStringList messages;
    // Windows other than messages that came up (closed by Esc, then by force).
    QStringList others;
    // A list the next keys open to pick from: while set, each modal window
    // other than a message is first offered to it; true when it took the
    // window (its pick made, or the window left to settle a turn).
    std::function<bool(QWidget*)> pickIn;

    void clear()
    {
        messages.clear();
        others.clear();
    }

    // Sends the keys of `tokens`; false when they do not read.
    bool type(const QString& tokens)
    {
        QList<keyfuzz::Key> keys;
        if (!keyfuzz::parse(tokens, &keys))
            return false;
        for (const keyfuzz::Key& k : keys)
            press(k);
        return true;
    }
    void press(const keyfuzz::Key& k)
    {
        QWidget* home = home_();
        if (!home)
            return;
        if (!home->isActiveWindow())
            QApplication::setActiveWindow(home->window());
        QWidget* target = QApplication::focusWidget();
        if (!target || (target != home && !home->isAncestorOf(target)))
            target = home;
        if (tracing())
            std::cerr << "modelcheck trace: " << keyfuzz::token(k).toStdString() << " on "
                      << (target->objectName().isEmpty() ? target->metaObject()->className()
                                                          : target->objectName().toStdString())
                      << std::endl;
        watchEditor(target);
        if (k.click)
            keyfuzz::clickAt(home, k);
        else
            keyfuzz::send(target, k);
        settle();
        if (!editorFault_.isEmpty())
            fail(std::exchange(editorFault_, QString()).toStdString() + " (the key " + keyfuzz::token(k).toStdString() + ")");
    }
    static void settle()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == home_())
            return;
        if (!modal->isActiveWindow())
            QApplication::setActiveWindow(modal);
        if (auto* box = qobject_cast<frmtbao*>(modal)) {
            if (box != answered_) {
                answered_ = box;
                tries_ = 0;
                const QString text = box->Label1->text().simplified();
                messages << text;
                if (tracing())
                    std::cerr << "modelcheck trace: message \"" << text.toStdString() << "\"" << std::endl;
            }
            // One key a turn; a message that takes none is closed by its button.
            QWidget* f = box->focusWidget() ? box->focusWidget() : static_cast<QWidget*>(box);
            const bool question = box->cmdno && box->cmdno->isVisible();
            if (++tries_ > 6) {
                (question ? box->cmdno : box->cmdok)->click();
            } else if (question) {
                keyfuzz::send(f, keyfuzz::Key{answerQuestions == QLatin1String("yes") ? Qt::Key_C : Qt::Key_K,
                                              Qt::AltModifier});
            } else {
                keyfuzz::send(f, keyfuzz::Key{Qt::Key_Return});
            }
            QTimer::singleShot(0, this, [this, box = QPointer<frmtbao>(box)] {
                if (!box || !box->isVisible())
                    answered_ = nullptr;
            });
            return;
        }
        if (pickIn && pickIn(modal))
            return;
        // Another window (a lookup list): Esc, then closed.
        if (modal != other_) {
            other_ = modal;
            otherTries_ = 0;
            others << QString::fromLatin1(modal->metaObject()->className());
        }
        if (++otherTries_ <= 3) {
            QWidget* f = QApplication::focusWidget();
            keyfuzz::send(f && modal->isAncestorOf(f) ? f : modal, keyfuzz::Key{Qt::Key_Escape});
        } else if (auto* d = qobject_cast<QDialog*>(modal)) {
            d->QDialog::done(QDialog::Rejected);
        } else {
            modal->close();
        }
    }

    // A grid's cell editor that a key goes to must outlive the commit and the
    // close that key starts: their code still speaks of it once a message
    // they show has closed (the key is sent outside any event's handling, so
    // an editor handed to deleteLater under them goes in that message's loop).
    void watchEditor(QWidget* target)
    {
        QWidget* p = target ? target->parentWidget() : nullptr;
        auto* grid = p ? qobject_cast<forms::DataGrid*>(p->parentWidget()) : nullptr;
        if (!grid || grid->cellEditor() != target || watched_.contains(target))
            return;
        watched_.insert(target);
        QPointer<forms::DataGrid> g(grid);
        connect(target, &QObject::destroyed, this, [this, g, target, name = grid->objectName()] {
            watched_.remove(target);
            if (g && g->isCommitting() && editorFault_.isEmpty())
                editorFault_ = QStringLiteral("a cell editor of %1 was deleted while the grid still committed it").arg(name);
        });
    }

    std::function<QWidget*()> home_;
    QSet<QWidget*> watched_;
    QString editorFault_;
    QTimer timer_;
    QPointer<frmtbao> answered_;
    int tries_ = 0;
    QPointer<QWidget> other_;
    int otherTries_ = 0;
};

// What a run takes from the environment, over the test's own numbers.
struct Settings {
    std::uint64_t seed = 1;
    int runs = 5;       // sequences per seed
    int length = 12;    // the most commands in a sequence (RapidCheck's size)
    int seconds = 0;    // the long mode when > 0
    int shrinkSeconds = 60;
    static Settings from(Settings s)
    {
        if (!qEnvironmentVariable("MODEL_SEED").isEmpty())
            s.seed = qEnvironmentVariable("MODEL_SEED").toULongLong();
        if (qEnvironmentVariableIntValue("MODEL_RUNS") > 0)
            s.runs = qEnvironmentVariableIntValue("MODEL_RUNS");
        if (qEnvironmentVariableIntValue("MODEL_LENGTH") > 0)
            s.length = qEnvironmentVariableIntValue("MODEL_LENGTH");
        s.seconds = qEnvironmentVariableIntValue("MODEL_SECONDS");
        if (qEnvironmentVariableIntValue("MODEL_SHRINK") > 0)
            s.shrinkSeconds = qEnvironmentVariableIntValue("MODEL_SHRINK");
        return s;
    }
};

// Runs `property` (a RapidCheck property of no arguments that draws one
// sequence of commands and hands back what runs it in a fresh year) with the
// seeds of `settings`: once
// in the normal suite, seed after seed in the long mode. A failure fails the
// running test with the shrunk sequence written as a test named
// `fixture`.Found<seed>, its body calling `replay` with the commands.
// Shrinking gets `shrinkSeconds`; past them every further try is drawn but
// not run and passes, so that the smallest failing sequence found so far is
// the one printed.
inline void run(const char* fixture, const char* replay, Settings defaults,
                const std::function<std::function<void()>()>& property, Tally& tally)
{
    const Settings s = Settings::from(defaults);
    ends().reset();
    QElapsedTimer clock;
    clock.start();
    int sequences = 0;
    for (std::uint64_t seed = s.seed;; ++seed) {
        QElapsedTimer sinceFailure;
        bool failed = false;
        // Where the failure was found: the sequences run up to it, this
        // seed's included.
        int foundAt = 0;
        // The words of the last sequence that failed: the shortest found
        // (the shrinking keeps a smaller one only when it fails too).
        std::string lastFailure;
        const auto wrapped = [&] {
            const std::function<void()> sequence = property();
            // Past the shrinking's time, or the long mode's: taken as passing.
            if (failed && (sinceFailure.elapsed() > qint64(s.shrinkSeconds) * 1000 ||
                           (s.seconds > 0 && clock.elapsed() > qint64(s.seconds) * 1000)))
                return;
            ++sequences;
            try {
                sequence();
            } catch (const rc::detail::CaseResult& r) {
                if (r.type == rc::detail::CaseResult::Type::Failure)
                    lastFailure = r.description;
                if (!failed && r.type == rc::detail::CaseResult::Type::Failure) {
                    failed = true;
                    foundAt = sequences;
                    sinceFailure.start();
                    std::cerr << "modelcheck: " << fixture << " seed " << seed << " failed after "
                              << clock.elapsed() / 1000 << " s; shrinking" << std::endl;
                }
                throw;
            } catch (...) {
                if (!failed) {
                    failed = true;
                    foundAt = sequences;
                    sinceFailure.start();
                    std::cerr << "modelcheck: " << fixture << " seed " << seed << " failed after "
                              << clock.elapsed() / 1000 << " s; shrinking" << std::endl;
                }
                throw;
            }
        };
        rc::detail::TestParams params;
        params.seed = seed;
        params.maxSuccess = s.runs;
        params.maxSize = s.length;
        params.maxDiscardRatio = 20;
        rc::detail::TestMetadata meta;
        meta.id = std::string(fixture) + "/" + std::to_string(seed);
        meta.description = meta.id;
        const rc::detail::TestResult result = rc::detail::checkTestable(wrapped, meta, params);
        rc::detail::FailureResult failure;
        if (result.match(failure)) {
            std::ostringstream text;
            text << "modelcheck: " << fixture << " MODEL_SEED=" << seed << " failed after "
                 << clock.elapsed() / 1000 << " s (found in sequence " << foundAt << ", shrunk in "
                 << sinceFailure.elapsed() / 1000 << " s): "
                 << (lastFailure.empty() ? failure.description : lastFailure) << "\n// The shortest sequence found, as a test:\nTEST_F(" << fixture
                 << ", Found" << seed << ")\n{\n    " << replay << "({\n";
            for (const auto& [type, value] : failure.counterExample) {
                std::istringstream lines(value);
                std::string line;
                while (std::getline(lines, line))
                    if (!line.empty())
                        text << "        " << line << "\n";
            }
            text << "    });\n}\n";
            std::cerr << text.str() << std::endl;
            tally.print(std::string(fixture) + " commands run");
            ends().print(std::string(fixture) + " range ends drawn (lowest/highest)");
            FAIL() << text.str();
            return;
        }
        rc::detail::GaveUpResult gaveUp;
        if (result.match(gaveUp)) {
            FAIL() << "modelcheck: " << fixture << " seed " << seed << " gave up: " << gaveUp.description;
            return;
        }
        rc::detail::Error error;
        if (result.match(error)) {
            FAIL() << "modelcheck: " << fixture << " seed " << seed << ": " << error.description;
            return;
        }
        if (s.seconds <= 0 || clock.elapsed() > qint64(s.seconds) * 1000) {
            std::cerr << "modelcheck: " << fixture << ": " << sequences << " sequences, seeds " << s.seed << ".."
                      << seed << ", no failure (next seed " << seed + 1 << ")" << std::endl;
            tally.print(std::string(fixture) + " commands run");
            ends().print(std::string(fixture) + " range ends drawn (lowest/highest)");
            if (const std::string never = ends().unreached(); !never.empty())
                FAIL() << "modelcheck: " << fixture << ": ends of the generators' ranges never drawn: " << never;
            return;
        }
    }
}

} // namespace modelcheck
