// The files the program keeps (the copy of a damaged data file, a copy over
// another file) and those it writes under a new name (the start-up memory)
// reach the disk with their names before the step ends: the file is synced
// and so is its folder, so that a power cut right after leaves them there.
// The system's sync calls of this process are watched: the ones below stand
// in front of the C library's and pass every call on.
#include "startup/datafiles_fixture.h"
#include "support/runcontexts.h"
#include "budget/budgetexchange.h"
#include "budget/budgetregister.h"
#include "catalogs/catalogs_fixture.h"
#include "startup/datafiles.h"
#include "startup/sysmem.h"
#include "platform/files/files.h"

#include <QtCore/QDir>
#include <QtCore/QMutex>
#include <algorithm>
#include <atomic>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<bool> gWatching{false};

QMutex& syncedMutex()
{
    static QMutex m;
    return m;
}

QStringList& synced()
{
    static QStringList s;
    return s;
}

void noteSync(int fd)
{
    if (!gWatching.load())
        return;
    char target[4096];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), target,
                                 sizeof target - 1);
    if (n <= 0)
        return;
    QMutexLocker l(&syncedMutex());
    synced() << QFileInfo(QFile::decodeName(QByteArray(target, int(n)))).absoluteFilePath();
}

} // namespace

extern "C" int fsync(int fd)
{
    noteSync(fd);
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return next ? next(fd) : 0;
}

extern "C" int fdatasync(int fd)
{
    noteSync(fd);
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    return next ? next(fd) : 0;
}

namespace {

// The syncs of this process while `step` runs: the files' and folders' paths.
QStringList watch(const std::function<void()>& step)
{
    {
        QMutexLocker l(&syncedMutex());
        synced().clear();
    }
    gWatching = true;
    step();
    gWatching = false;
    QMutexLocker l(&syncedMutex());
    return synced();
}

// Whether `syncs` synced `file` (or the temporary name its content was
// written under before it took the file's name) and, after it, its folder.
::testing::AssertionResult syncedWithItsFolder(const QStringList& syncs, const QString& file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    const qsizetype fileSynced =
        std::max(syncs.lastIndexOf(path), syncs.lastIndexOf(path + QStringLiteral(".tmpcopy")));
    const qsizetype folderSynced = syncs.lastIndexOf(QFileInfo(file).absolutePath());
    if (fileSynced >= 0 && folderSynced > fileSynced)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << file.toStdString() << " not synced with its folder: "
                                         << syncs.join(u' ').toStdString();
}

class DurableFiles : public datafilestest::Fixture {
protected:
    void TearDown() override
    {
        gWatching = false;
        datafilestest::Fixture::TearDown();
    }
};

class DurableExchangeFile : public catalogstest::Fixture {
protected:
    void TearDown() override
    {
        gWatching = false;
        catalogstest::Fixture::TearDown();
    }
};

TEST_F(DurableFiles, AKeptOrRenamedFileIsSyncedWithItsFolder)
{
    const QString folder = pf.file(QStringLiteral("ketoan"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString damaged = folder + QStringLiteral("/TCCD2015.MDB");
    const QString memory = folder + QStringLiteral("/sysmem");
    const QString copied = folder + QStringLiteral("/VTTS.MDBcu");
    const struct {
        const char* name;
        std::function<void()> step;
        std::function<QString()> written; // the file the step keeps or renames
    } steps[] = {
        {"the copy kept of a damaged file",
         [&] {
             testsupport::writeFile(damaged, "a damaged file");
             Khoiphuctudbgoc(damaged, QStringLiteral("TC"), QStringLiteral("landau"), QStringLiteral("ctx"));
         },
         [&] {
             const QStringList kept = QDir(folder).entryList({QStringLiteral("TCCD2015.MDB?*")}, QDir::Files);
             return kept.size() == 1 ? folder + u'/' + kept.first() : QString();
         }},
        {"the start-up memory",
         [&] { ASSERT_TRUE(writeRecords(memory, {{QStringLiteral("C:\\KT\\TCCD2015.MDB"), QStringLiteral(" ")}})); },
         [&] { return memory; }},
        {"a copy over a file",
         [&] {
             testsupport::writeFile(copied, "old");
             ASSERT_TRUE(files::copy(data(QStringLiteral("VTTSgoc.mdb")), copied));
         },
         [&] { return copied; }},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.name);
        const QStringList syncs = watch(st.step);
        const QString file = st.written();
        ASSERT_FALSE(file.isEmpty());
        EXPECT_TRUE(syncedWithItsFolder(syncs, file));
    }
}

// The report exchange file, made under a temporary name and renamed.
TEST_F(DurableExchangeFile, TheExchangeFileIsSyncedWithItsFolder)
{
    const QString title = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
    const QString unit = QStringLiteral("Công đoàn cơ sở Hoà Bình");
    G().gNamLamViec = QStringLiteral("2015");
    const qint64 id = insert(db::schema::Finance, budget::kEnteredBook,
                             {{"loaibaocao", title}, {"kybaocao", QStringLiteral("Quý II")}, {"Tendonvi", unit}});
    insert(db::schema::Finance, QStringLiteral("chitieuNSCD"),
           {{"IDdonvi", id}, {"STT", 1}, {"masomuc", "22"}, {"masotieumuc", "00"}, {"Ploaibc", "1"},
            {"Sodutoan", 1000}, {"StrSodutoan", "1"}});
    budget::SentReport r;
    const QStringList syncs = watch([&] {
        r = budget::sendReport(testsupport::sharedWriteContext(), pf.path(), budget::Book::Entered, id, unit, title,
                               QStringLiteral("Quý II"), QDate(2015, 7, 5));
    });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The file is synced under its temporary name, then renamed into the
    // year's folder, which is synced after it.
    qsizetype fileSynced = -1;
    for (qsizetype i = 0; i < syncs.size(); ++i)
        if (syncs[i].endsWith(r.fileName))
            fileSynced = i;
    const qsizetype folderSynced = syncs.lastIndexOf(QFileInfo(r.folder).absoluteFilePath());
    EXPECT_GE(fileSynced, 0) << syncs.join(u' ').toStdString();
    EXPECT_GT(folderSynced, fileSynced) << syncs.join(u' ').toStdString();
}

} // namespace
