/*
 * Gives tests disposable program folders and database files, second processes that hold locks, and
 * listeners that act around each test. A folder is filled from the build's templates, and the
 * session's main file moves to a per-process file after each test so that folder can go. For a
 * lock, the test binary starts itself again: runChild() looks the child up by name, and parent and
 * child talk in single words over standard input and output. Refused writes are tallied in two
 * process-wide counters, which decide whether a refusal fails the running test.
 */
#include "support/testsupport.h"
#include "support/sharedfiles.h"
#include "support/barewrites.h"
#include "platform/db/session.h"
#include "startup/datafiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QTextStream>
#include <sqlite3.h>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace testsupport {

QString templateDir() { return QStringLiteral(DORVANEL_TEMPLATE_DIR); }
QString clockBehindLibrary() { return QStringLiteral(DORVANEL_CLOCK_BEHIND); }
QString sourceDir() { return QStringLiteral(DORVANEL_SOURCE_DIR); }

QString layoutDir()
{
    const QString over = qEnvironmentVariable("DORVANEL_TEST_LAYOUTS");
    // A variable that is set but empty counts as unset, so the source tree's layouts are used.
    return over.isEmpty() ? sourceDir() + QStringLiteral("/report") : over;
}

namespace {
class LayoutTrace : public ::testing::EmptyTestEventListener {
public:
    explicit LayoutTrace(QString path) : path_(std::move(path)) {}
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        // Opened and closed for each test in append mode, so lines from other processes writing to
        // the same file are kept.
        QFile f(path_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write("T " + QByteArray::number(QCoreApplication::applicationPid()) + ' ' + info.test_suite_name()
                    + '.' + info.name() + '\n');
    }

private:
    QString path_;
};
} // namespace

void installLayoutTrace()
{
    const QString path = qEnvironmentVariable("REPORT_LAYOUT_TRACE");
    // The listener list takes ownership of the appended object, so nothing here deletes it.
    if (!path.isEmpty())
        ::testing::UnitTest::GetInstance()->listeners().Append(new LayoutTrace(path));
}

static void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        const QString target = to + u'/' + fi.fileName();
        if (fi.isDir())
            copyTree(fi.filePath(), target);
        else {
            QFile::copy(fi.filePath(), target);
            // QFile::copy carries the source's permissions over; without this a read-only source
            // would give a copy the tests cannot write.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
}

// The reference template's starter rows (accounts, budget items,
// counterparty kinds, funding sources) leave the test copy: most tests write
// the catalogue rows they read. A test of a fresh install takes them back
// from the build's template.
static void dropStarterRows(const QString& path)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a copy that is not there makes the open fail instead of leaving
    // a new empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "DELETE FROM taikhoan; DELETE FROM MLNSCD; DELETE FROM loaidoituong; DELETE FROM nguonkp;",
                     nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

ProgramFolder::ProgramFolder(bool withTemplates, bool withReports)
{
    QDir().mkpath(data());
    QDir().mkpath(file(QStringLiteral("report")));
    if (withTemplates)
        for (const char* n : {"TCCDgoc.MDB", "HTgoc.MDB", "HTTKgoc.MDB", "VTTSgoc.mdb"}) {
            const QString target = data() + u'/' + QLatin1String(n);
            QFile::copy(templateDir() + u'/' + QLatin1String(n), target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            if (qstrcmp(n, "HTTKgoc.MDB") == 0)
                dropStarterRows(target);
        }
    if (withReports)
        copyTree(layoutDir(), file(QStringLiteral("report")));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

bool makeDatabase(const QString& path, const QByteArray& sql)
{
    sqlite3* h = nullptr;
    // Opening creates a file that does not exist yet; one that exists keeps its content, and the
    // statements run on top of it.
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &h) == SQLITE_OK &&
                    sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void SessionReset::OnTestEnd(const ::testing::TestInfo&)
{
    db::Session& s = db::Session::instance();
    s.detachAll();
    // The process id keeps test processes running side by side on separate main files.
    static const QString own = QDir::tempPath() + QStringLiteral("/dorvanel-tests-%1.sqlite").arg(QCoreApplication::applicationPid());
    // The file goes when the test process ends.
    static const struct RemoveAtExit {
        // Statics are destroyed in reverse order of construction, so `own` is still alive when
        // this destructor reads it.
        ~RemoveAtExit() { QFile::remove(own); }
    } removeAtExit;
    if (s.mainFile() != own)
        s.useMainFile(own);
}

static QHash<QByteArray, ChildMain>& children()
{
    // Built on first use, because registerChild() runs from static initialisers, whose order
    // across source files is not fixed.
    static QHash<QByteArray, ChildMain> h;
    return h;
}

bool registerChild(const char* name, ChildMain main)
{
    children().insert(QByteArray(name), main);
    // The constant result lets a registration be written as the initialiser of a static, as
    // holdLockRegistered does.
    return true;
}

int runChild(int argc, char** argv)
{
    if (argc < 2 || !QByteArray(argv[1]).startsWith("--child="))
        return -1;
    // 8 is the length of "--child=", so "--child=holdlock" leaves "holdlock".
    const QByteArray name = QByteArray(argv[1]).mid(8);
    const ChildMain m = children().value(name);
    // An unknown name yields a null pointer and exit code 2, distinct from -1, which means the
    // command line asks for no child.
    if (!m)
        return 2;
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return m(args);
}

// The holder: a plain connection on the file, BEGIN EXCLUSIVE, one row, then
// it waits for its order on the standard input.
static int holdLockChild(const QStringList& a)
{
    if (a.size() < 4)
        return 2;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(a[0]).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 3;
    sqlite3_busy_timeout(h, 10000);
    const QByteArray insert = QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES ('%3')").arg(a[1], a[2], a[3]).toUtf8();
    // value(4) is an empty string when the argument is missing, so the exclusive lock is the
    // default.
    const char* begin = a.value(4) == QLatin1String("immediate") ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE";
    if (sqlite3_exec(h, begin, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(h, insert.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::cout << "error " << sqlite3_errmsg(h) << std::endl;
        return 4;
    }
    // std::endl flushes; otherwise the word could stay in the buffer while the parent waits for
    // it.
    std::cout << "locked" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    // Any other line, or the end of input when the parent is gone, rolls back, so the lock does
    // not outlive the parent.
    const bool commit = line == "commit";
    const int rc = sqlite3_exec(h, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    std::cout << (commit && rc == SQLITE_OK ? "committed" : "done") << std::endl;
    sqlite3_close(h);
    return 0;
}
static const bool holdLockRegistered = registerChild("holdlock", holdLockChild);

struct LockHolder::Impl {
    QProcess p;
    QByteArray out;
    bool waitFor(const QByteArray& word)
    {
        // Up to 600 waits of 100 ms, about a minute. Output accumulates in `out`, so a word split
        // over two reads is still found, and the loop ends early once the process has stopped with
        // nothing left to read.
        for (int i = 0; i < 600 && !out.contains(word); ++i) {
            if (p.state() == QProcess::NotRunning && !p.bytesAvailable())
                break;
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
        }
        return out.contains(word);
    }
};

LockHolder::LockHolder() : d(new Impl) {}

LockHolder::~LockHolder()
{
    if (d->p.state() != QProcess::NotRunning) {
        d->p.write("rollback\n");
        d->p.closeWriteChannel();
        // The child gets ten seconds to roll back by itself before it is killed; the second wait
        // lets the process end before QProcess is deleted.
        if (!d->p.waitForFinished(10000))
            d->p.kill();
        d->p.waitForFinished(10000);
    }
    delete d;
}

bool LockHolder::start(const QString& dbPath, const QString& table, const QString& column, const QString& value,
                       bool immediate)
{
    (void)holdLockRegistered;
    // The arguments after --child reach holdLockChild as a[0] to a[4], so their order must match
    // there.
    d->p.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--child=holdlock"), dbPath, table, column, value,
                immediate ? QStringLiteral("immediate") : QStringLiteral("exclusive")});
    if (!d->p.waitForStarted(30000))
        return false;
    // A child that fails to get the lock exits without printing "locked", which ends the wait with
    // false.
    return d->waitFor("locked");
}

bool LockHolder::commit()
{
    d->p.write("commit\n");
    d->p.closeWriteChannel();
    const bool ok = d->waitFor("committed");
    // Waits for the exit too, so the child's connection is closed before the test goes on.
    d->p.waitForFinished(30000);
    return ok;
}

QList<QByteArray> sharedFileBytes()
{
    db::Session& s = db::Session::instance();
    QList<QByteArray> out;
    for (const QString& sc : {db::schema::Finance, db::schema::Reference, db::schema::Assets}) {
        const QString path = s.pathOf(sc);
        // Three entries per file: path, content and whether a rollback journal exists, so nine in
        // all. Comparing two such lists shows a change in any of them.
        out << path.toUtf8() << readFile(path) << QByteArray(QFileInfo::exists(path + QStringLiteral("-journal")) ? "journal" : "");
    }
    return out;
}

bool OtherMachineWrite::hold(const QString& path)
{
    // Drops an earlier hold first, so the object can be used again without leaking its connection.
    release();
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    // The new table makes the transaction a real pending write; release() rolls it back, so it
    // never stays in the file.
    return sqlite3_exec(db_, "BEGIN IMMEDIATE; CREATE TABLE anothermachine (x);", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void OtherMachineWrite::release()
{
    if (!db_)
        return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

ShortWriteWait::ShortWriteWait(db::Session& s, int ms) : s_(s)
{
    // Counts only the calls with `on` true, so a wait's end adds nothing. The callback captures
    // `this`, so the session must not call it after this object is destroyed.
    s_.setWriteWait(ms, ms / 4, [this](bool on) { waits += on ? 1 : 0; });
}

ShortWriteWait::~ShortWriteWait()
{
    datafiles::installWriteWait(s_);
}

namespace {
std::atomic<int> gExpectedRefusals{0};
std::atomic<int> gRefusals{0};

void onRefusedWrite(const QString& file, const QString& object)
{
    // Counted before the check, so expected refusals also show up in refused().
    gRefusals.fetch_add(1);
    if (gExpectedRefusals.load() > 0)
        return;
    ADD_FAILURE() << "a write of " << file.toStdString() << " (" << object.toStdString()
                  << ") outside a transaction, or in a read, was refused: it is lost wherever the program runs it";
}

void onFailedReadCommit(const QString& error)
{
    ADD_FAILURE() << "a read's commit failed at its end, losing what its nested writes did: " << error.toStdString();
}
} // namespace

ExpectRefusedWrites::ExpectRefusedWrites() : before_(gRefusals.load())
{
    // A count rather than a flag, so guards can nest: refusals fail the test again only when the
    // last one is gone.
    gExpectedRefusals.fetch_add(1);
}

ExpectRefusedWrites::~ExpectRefusedWrites()
{
    gExpectedRefusals.fetch_sub(1);
}

int ExpectRefusedWrites::refused() const
{
    // The counter is never reset; with 3 refusals at construction and 5 now, this gives 2.
    return gRefusals.load() - before_;
}

void failOnRefusedWrites()
{
    db::watchBareWrites(&onRefusedWrite);
    db::watchFailedReadCommits(&onFailedReadCommit);
}

} // namespace testsupport
