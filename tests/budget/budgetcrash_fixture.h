#pragma once
// What the budget kill tests share: the year's files copied from the
// templates into a program folder and attached to the run's session with the
// shared state pointed at them, and the trial loop: a child test started on
// those files, let run, killed at a random moment, the files attached again
// and checked by the caller.
#include "support/killchild.h"
#include "support/killyear.h"
#include "support/testsupport.h"
#include "platform/db/session.h"
#include "core/globals.h"

#include <QtCore/QList>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace budgettest::crash {

using testsupport::copyYearFiles;
using testsupport::mainInMemory;
using Year = testsupport::KillYear;

// Attaches the year's files of `data` (2015, no lock date) and points the
// shared state at them.
inline bool attachYear(db::Session& s, const QString& data, const Year& y = {})
{
    return testsupport::attachKillYear(s, data, y);
}

// The trials of one kill test.
struct Trials {
    QString child;                                    // "Suite.Test" of the child's loop
    QList<std::pair<const char*, QString>> env;       // the child's variables
    int count = 40;
    // The first trial reads the child's output to this word; with `measure`
    // the time it took from "ready" is the window of the later kills, else
    // they fall within `windowMs` of "ready".
    const char* first = "done";
    bool measure = false;
    int windowMs = 150;
    quint32 seed = 20151231;
};

// Runs the trials: before each the session lets go of the files; after each
// `reattach` takes them again and `check(trial)` looks at them. Stops at the
// first failure. The number of children killed while they ran.
inline int runTrials(const Trials& t, const std::function<bool()>& reattach, const std::function<void(int)>& check)
{
    db::Session& s = db::Session::instance();
    testsupport::KillTrials k;
    k.child = t.child;
    k.env = t.env;
    k.trials = t.count;
    k.first = t.first;
    k.firstMustFinish = true;
    k.measure = t.measure;
    k.windowMs = t.windowMs;
    k.seed = t.seed;
    const int kills = testsupport::runKillTrials(k, [&](int) { s.detachAll(); }, [&](int trial) {
        if (!reattach()) {
            ADD_FAILURE() << "the files do not open again";
            return;
        }
        check(trial);
    });
    s.detachAll();
    return kills;
}

} // namespace budgettest::crash
