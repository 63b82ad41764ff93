#pragma once
// What the kill tests share on both sides: the year's files copied from the
// templates into a program folder, attached to the run's session with the
// shared state pointed at them (by the test after each kill and by the child
// before its loop), and the child's start: the path its parent names in a
// variable, every message answered "ok", its words told to the parent at
// once.
#include "support/testsupport.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace testsupport {

// The kill tests need the session's main schema in a file: commits across
// files are atomic only then.
inline bool mainInMemory()
{
    return db::Session::instance()
        .scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"))
        .toString()
        .isEmpty();
}

// Copies templates of the program folder's data folder to the year's files
// ("TCCDgoc.MDB" -> "TCCD2015.MDB"), writable.
inline bool copyYearFiles(const ProgramFolder& pf, std::initializer_list<std::pair<const char*, const char*>> files)
{
    for (auto [from, to] : files) {
        const QString target = pf.data() + u'/' + QLatin1String(to);
        if (!QFile::copy(pf.data() + u'/' + QLatin1String(from), target))
            return false;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

// Which of the year's files a kill test attaches beside the finance file
// (the work database HT.MDB, the assets file VTTS.MDB), and the rights of
// the run.
struct KillYear {
    bool work = true;
    bool assets = false;
    QString rights = QStringLiteral("Ks-Ts-Ns");
};

// Attaches the year's files of `data` (2015, no lock date) and points the
// shared state at them.
inline bool attachKillYear(db::Session& s, const QString& data, const KillYear& y = {})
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

// The child's side of a kill test: started by its parent with a path (its
// data folder, or the file it works on) in `variable`, or skipped when the
// suite runs it on its own. A started child answers every message "ok".
class KillChild {
public:
    explicit KillChild(const char* variable) : path_(QString::fromLocal8Bit(qgetenv(variable)))
    {
        if (started())
            msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    }
    bool started() const { return !path_.isEmpty(); }
    QString path() const { return path_; }

    // Attaches the year's files of the folder (a program folder's data/) and
    // names the program folder above it.
    bool attach(const KillYear& y = {}) const
    {
        if (!attachKillYear(db::Session::instance(), path_, y))
            return false;
        G().gThuMucChuongTrinh = QFileInfo(path_).path();
        return true;
    }

    // A line the parent reads ("ready", "done 3"), written at once.
    static void tell(const char* word)
    {
        std::printf("%s\n", word);
        std::fflush(stdout);
    }
    static void tell(const char* word, int n)
    {
        std::printf("%s %d\n", word, n);
        std::fflush(stdout);
    }

private:
    QString path_;
};

} // namespace testsupport
