// The start with the temp folder (TMPDIR) taking no file, or full: the
// program's own connection keeps its first file there until the data files
// are found. The start must not crash; what stops it is told by the temp
// folder's name and what to do, and the files are left as they were.
#include "app/program_ui.h"
#include "core/writefailure.h"
#include "platform/db/session.h"
#include "platform/db/writeobstacle.h"
#include "support/faultvfs.h"
#include "support/programcopy_ui.h"
#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

namespace fault = testsupport::faultvfs;

// One run of the program in the folder given, its temp folder (TMPDIR, set
// by the parent) failing as the second argument says from its first call
// ("none": sound). Says "started yes" or "started no" once the start ends.
int tempFolderStart(const QStringList& a)
{
    if (a.size() < 2)
        return 2;
    if (a[1] == QLatin1String("unwritable"))
        fault::breakTempFolder(QDir::tempPath(), fault::TempFault::Unwritable);
    else if (a[1] == QLatin1String("full"))
        fault::breakTempFolder(QDir::tempPath(), fault::TempFault::Full);
    frmmain* m = testsupport::startProgramCopy(a[0]);
    testsupport::say("started", m ? QStringLiteral("yes") : QStringLiteral("no"));
    delete m;
    db::Session::instance().detachAll();
    return 0;
}
const bool tempFolderStartRegistered = testsupport::registerChild("tempfolder-start", tempFolderStart);

struct TempFolderRun {
    bool normalEnd = false;
    QString started;
    QStringList told;
};

TempFolderRun startWithTempFolder(const QString& folder, const QString& tmp, const char* kind)
{
    (void)tempFolderStartRegistered;
    testsupport::ProgramCopy c;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    c.p.setProcessEnvironment(env);
    TempFolderRun r;
    if (!c.start("tempfolder-start", {folder, QLatin1String(kind)}))
        return r;
    c.p.closeWriteChannel();
    r.normalEnd = c.p.waitForFinished(120000) && c.p.exitStatus() == QProcess::NormalExit && c.p.exitCode() == 0;
    c.out += c.p.readAllStandardOutput();
    for (const QByteArray& line : c.out.split('\n')) {
        if (line.startsWith("msg "))
            r.told << QString::fromUtf8(line.mid(4));
        else if (line.startsWith("started "))
            r.started = QString::fromUtf8(line.mid(8));
    }
    return r;
}

// Every data file of the folder with its bytes.
QStringList dataFileHashes(const QString& folder)
{
    QStringList out;
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.MDB"), QStringLiteral("*.mdb")}, QDir::Files))
        out << f + u'=' + QString::number(qHash(testsupport::readFile(folder + u'/' + f)));
    return out;
}

} // namespace

TEST(TempFolderStart, ATempFolderThatTakesNoFileOrIsFullDoesNotCrashTheStartAndIsToldByName)
{
    for (const bool ranBefore : {false, true}) {
        for (const char* kind : {"unwritable", "full"}) {
            SCOPED_TRACE(std::string(ranBefore ? "a machine that ran before, " : "the first start, ") + kind);
            testsupport::ProgramFolder pf;
            const QString tmp = pf.file(QStringLiteral("tam"));
            ASSERT_TRUE(QDir().mkpath(tmp));
            if (ranBefore) {
                const TempFolderRun sound = startWithTempFolder(pf.path(), tmp, "none");
                ASSERT_TRUE(sound.normalEnd);
                ASSERT_EQ(sound.started, QStringLiteral("yes")) << sound.told.join(u'|').toStdString();
            }
            const QStringList before = dataFileHashes(pf.data());
            const TempFolderRun r = startWithTempFolder(pf.path(), tmp, kind);
            EXPECT_TRUE(r.normalEnd) << "the start crashed";
            if (qstrcmp(kind, "unwritable") == 0) {
                // Nothing is checked, repaired or rebuilt: the start names the
                // temp folder and ends.
                EXPECT_EQ(r.started, QStringLiteral("no"));
                EXPECT_EQ(r.told, QStringList{QString(cannotStartMessage({db::WriteObstacle::TempFolderRefused, tmp}))
                                                  .replace(u'\n', u' ')});
            } else {
                // The start writes nothing there: it goes on.
                EXPECT_EQ(r.started, QStringLiteral("yes")) << r.told.join(u'|').toStdString();
                EXPECT_TRUE(r.told.isEmpty()) << r.told.join(u'|').toStdString();
            }
            if (ranBefore) {
                EXPECT_EQ(dataFileHashes(pf.data()), before);
            }
        }
    }
}
