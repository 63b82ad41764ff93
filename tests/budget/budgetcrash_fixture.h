#pragma once
// What the budget kill tests share: the year's files copied from the
// templates into a program folder and attached to the run's session with the
// shared state pointed at them, and the trial loop: a child test started on
// those files, let run, killed at a random moment, the files attached again
// and checked by the caller.
#include "support/killchild.h"
#include "support/testsupport.h"
#include "platform/db/session.h"
#include "core/globals.h"

#include <QtCore/QFile>
#include <QtCore/QList>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace budgettest::crash {

// The kill tests need the session's main schema in a file.
inline bool mainInMemory()
{
    return db::Session::instance()
        .scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"))
        .toString()
        .isEmpty();
}

// Copies templates of the program folder's data folder to the year's files
// ("TCCDgoc.MDB" -> "TCCD2015.MDB"), writable.
inline bool copyYearFiles(const testsupport::ProgramFolder& pf,
                          std::initializer_list<std::pair<const char*, const char*>> files)
{
    for (auto [from, to] : files) {
        const QString target = pf.data() + u'/' + QLatin1String(to);
        if (!QFile::copy(pf.data() + u'/' + QLatin1String(from), target))
            return false;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

// Which of the year's files a test attaches, and the rights of the run.
struct Year {
    bool work = true;
    bool assets = false;
    QString rights = QStringLiteral("Ks-Ts-Ns");
};

// Attaches the year's files of `data` (2015, no lock date) and points the
// shared state at them.
inline bool attachYear(db::Session& s, const QString& data, const Year& y = {})
{
    s.detachAll();
    if (!s.attach(db::schema::Finance, data + QStringLiteral("/TCCD2015.MDB")) ||
        (y.work && !s.attach(db::schema::Work, data + QStringLiteral("/HT.MDB"))) ||
        (y.assets && !s.attach(db::schema::Assets, data + QStringLiteral("/VTTS.MDB"))))
        return false;
    SharedState& g = G();
    g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    if (y.work)
        g.gDbHTLocal = db::Database(&s, db::schema::Work);
    if (y.assets)
        g.gDbVTTS = db::Database(&s, db::schema::Assets);
    g.gNamLamViec = QStringLiteral("2015");
    g.gNgayKhoaSo = QStringLiteral(" ");
    g.gQuyenHan = y.rights;
    return true;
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
