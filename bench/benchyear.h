#pragma once
// The files every bench works on, made once per key and kept for the run: a
// year's finance, work, reference and assets files (those asked for) in a
// folder of their own, the generated lines in the finance file, whatever the
// bench adds to them, then attached as the program attaches them and the
// shared state pointed at them. A bench that opens its files its own way asks
// for them left closed.
#include "generator.h"

#include "core/globals.h"
#include "platform/db/barewrites.h"
#include "schema/schema.h"
#include "startup/databases.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace benchyear {

enum File : unsigned { Finance = 1, Work = 2, Reference = 4, Assets = 8 };

// A bench's own rows (the generated year, what a bench adds to it, the
// scratch rows before a measured step) are typed by bare statements, which
// the session refuses outside a declared transaction: held while they are
// written, so that none is dropped and the bench measures the rows it says.
class FixtureWrites : db::BareWriteRefusal {
public:
    FixtureWrites() : BareWriteRefusal(false) {}
};

// Every write refused in a bench is said on the spot: a refused fixture row
// would otherwise leave the bench measuring other rows than it says.
inline void sayRefusedWrites()
{
    db::watchBareWrites([](const QString& file, const QString& object) {
        fprintf(stderr, "bench: a write of %s (%s) outside a transaction was refused\n", qPrintable(object),
                qPrintable(file));
    });
}

struct Year {
    QTemporaryDir dir;
    QString folder; // where the files are: the year's own folder or one below it
    unsigned files = 0;
    bool ok = false;
    QString file(const char* name) const { return QDir(folder).filePath(QLatin1String(name)); }
    QString path(File f) const
    {
        switch (f) {
        case Finance:
            return file("TCCD2015.MDB");
        case Work:
            return file("HT.MDB");
        case Reference:
            return file("HT2015.MDB");
        case Assets:
            return file("VTTS.MDB");
        }
        return {};
    }
};

struct Plan {
    QString key;    // one year per key
    unsigned files = Finance | Work;
    int lines = 0;  // generated voucher lines; 0 leaves the files empty
    int stockPercent = 0;
    QString subfolder;
    // Once, after the lines, with the files attached and the shared state on them.
    std::function<bool(Year&)> finish;
    QString analyze = QStringLiteral("finance"); // the schema ANALYZEd last; empty for none
    bool attached = true;
    // The finance file last written an hour ago, as a file is found at a
    // morning's start (only for files left closed).
    bool writtenAnHourAgo = false;
};

namespace detail {

struct Kind {
    File file;
    schemadef::FileKind kind;
    const QString& schema;
};
inline const Kind kKinds[] = {{Finance, schemadef::FileKind::Finance, db::schema::Finance},
                              {Reference, schemadef::FileKind::Reference, db::schema::Reference},
                              {Work, schemadef::FileKind::Work, db::schema::Work},
                              {Assets, schemadef::FileKind::Assets, db::schema::Assets}};

inline std::map<QString, std::unique_ptr<Year>>& years()
{
    static std::map<QString, std::unique_ptr<Year>> y;
    return y;
}

// Whether the year's first file is the one attached under its name.
inline bool isAttached(const Year& y)
{
    for (const Kind& k : kKinds)
        if (y.files & k.file)
            return db::Session::instance().pathOf(k.schema) == y.path(k.file);
    return true;
}

// DORVANEL_BENCH_YEARS names a folder where each year made is kept by its
// key and size, and from where a later run copies it instead of making it
// again (a profiler's run then measures the book, not the year's making).
inline QString keptYear(const Plan& plan)
{
    const QString folder = qEnvironmentVariable("DORVANEL_BENCH_YEARS");
    if (folder.isEmpty())
        return {};
    QString name = plan.key + QStringLiteral("-%1-%2-%3").arg(plan.lines).arg(plan.stockPercent).arg(plan.files);
    name.replace(u'/', u'_');
    return QDir(folder).filePath(name);
}

// The file's time put an hour back, as a year last written long ago.
inline bool writtenAnHourAgo(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

// Every file under `from` copied to the same place under `to`.
inline bool copyTree(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& f : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(f.fileName());
        if (f.isDir() ? !copyTree(f.filePath(), target) : (QFile::exists(target) && !QFile::remove(target)) ||
                                                              !QFile::copy(f.filePath(), target))
            return false;
    }
    return true;
}

} // namespace detail

// Points the shared state at the attached files, as the program opens them.
inline void point(const Year& y)
{
    db::Session& s = db::Session::instance();
    SharedState& g = G();
    if (y.files & Finance)
        g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    if (y.files & Reference)
        g.gDbThamKhao = db::Database(&s, db::schema::Reference);
    if (y.files & Assets)
        g.gDbVTTS = db::Database(&s, db::schema::Assets);
    if (y.files & Work) {
        g.gDbHTLocal = db::Database(&s, db::schema::Work);
        workFileUnsynced(g.gDbHTLocal);
    }
    g.gNamLamViec = QStringLiteral("2015");
    g.gThuMucChuongTrinh = y.dir.path();
}

// Attaches the year's files again (after another bench attached its own, or
// another file under one of their names), the shared state on them.
inline bool attach(const Year& y)
{
    db::Session& s = db::Session::instance();
    s.detachAll();
    bool ok = true;
    for (const detail::Kind& k : detail::kKinds)
        if (y.files & k.file)
            ok = ok && s.attach(k.schema, y.path(k.file));
    point(y);
    return ok;
}

// The year of `plan.key`, made on first use; attached unless the plan leaves
// it closed. `attachedNow` tells whether this call attached it.
inline Year* use(const Plan& plan, bool* attachedNow = nullptr)
{
    auto& y = detail::years()[plan.key];
    if (attachedNow)
        *attachedNow = false;
    if (!y) {
        const FixtureWrites fixture;
        y = std::make_unique<Year>();
        y->files = plan.files;
        y->folder = plan.subfolder.isEmpty() ? y->dir.path() : y->dir.filePath(plan.subfolder);
        // DORVANEL_BENCH_KEEP keeps the generated files for a look with the
        // engine's own shell.
        if (qEnvironmentVariableIsSet("DORVANEL_BENCH_KEEP")) {
            y->dir.setAutoRemove(false);
            qInfo("%s: %s", qPrintable(plan.key), qPrintable(y->dir.path()));
        }
        db::Session& s = db::Session::instance();
        const QString kept = detail::keptYear(plan);
        if (!kept.isEmpty() && QFileInfo::exists(kept + QStringLiteral("/made"))) {
            y->ok = detail::copyTree(kept + QStringLiteral("/year"), y->dir.path()) && (plan.files == 0 || attach(*y));
            if (plan.files != 0 && !plan.attached)
                s.detachAll();
            if (y->ok && plan.writtenAnHourAgo)
                y->ok = detail::writtenAnHourAgo(y->path(Finance));
            if (attachedNow)
                *attachedNow = plan.attached;
            return y->ok ? y.get() : nullptr;
        }
        y->ok = QDir().mkpath(y->folder);
        for (const detail::Kind& k : detail::kKinds)
            if (plan.files & k.file)
                y->ok = y->ok && schemadef::createFile(k.kind, y->path(k.file));
        y->ok = y->ok && (plan.files == 0 || attach(*y));
        if (y->ok && plan.lines > 0) {
            gendata::Options o;
            o.lines = plan.lines;
            o.stockPercent = plan.stockPercent;
            y->ok = gendata::fillYear(s, db::schema::Finance, o);
        }
        y->ok = y->ok && (!plan.finish || plan.finish(*y));
        if (y->ok && !plan.analyze.isEmpty())
            s.exec(QStringLiteral("ANALYZE ") + plan.analyze);
        if (plan.files != 0 && !plan.attached)
            s.detachAll();
        if (y->ok && plan.writtenAnHourAgo)
            y->ok = detail::writtenAnHourAgo(y->path(Finance));
        if (y->ok && !kept.isEmpty()) {
            // Copied whole with nothing open on the files.
            s.detachAll();
            QDir(kept).removeRecursively();
            if (detail::copyTree(y->dir.path(), kept + QStringLiteral("/year")))
                QFile(kept + QStringLiteral("/made")).open(QIODevice::WriteOnly);
            y->ok = (plan.files == 0 || !plan.attached || attach(*y));
        }
        if (attachedNow)
            *attachedNow = plan.attached;
    } else if (plan.attached && y->ok) {
        if (!detail::isAttached(*y)) {
            y->ok = attach(*y);
            if (attachedNow)
                *attachedNow = true;
        } else {
            point(*y);
        }
    }
    return y->ok ? y.get() : nullptr;
}

} // namespace benchyear
