#pragma once
// The power-cut sweeps: a child runs one step with the test file layer's
// power model on (faultvfs.h) and is cut just before each of its file calls
// in turn, then once more right after the step said it was done. After each
// cut the watched folders are put back as the disk would hold them, in each
// of the model's ways, and the test looks at the files.
#include "support/faultvfs.h"
#include "support/killchild.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

struct PowerCutSweep {
    QString child;                              // "Suite.Test" of the child's side
    QList<std::pair<const char*, QString>> env; // the child's variables
    QStringList folders;                        // the folders a cut leaves as a disk would
    int limit = 3000;                           // runs at the most
    int runLimitMs = 60000;
};

// Puts `folder` back as the image `image` holds it: every file of the folder
// goes, the image's files come in.
inline bool restoreFolder(const QString& folder, const QString& image)
{
    QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!dir.remove(f))
            return false;
    const QDir from(image);
    for (const QString& f : from.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!QFile::copy(from.filePath(f), dir.filePath(f)))
            return false;
    return true;
}

// The child's side reads the cut's call from DORVANEL_KILL_AT_CALL and the
// folders from DORVANEL_POWER_WATCH (faultvfs::armPowerCutFromEnvironment,
// right before the step), prints "done" when the step has ended and said it
// was done, then calls faultvfs::powerCutNow(). `before(n)` readies the
// files for the n-th run; `after(n, variant, acknowledged)` looks at them as
// the variant of the cut left them, `acknowledged` when the cut fell after
// the step's "done". The number of cuts inside the step; -1 when the step
// never ended before its cut.
inline int runPowerCutSweep(const PowerCutSweep& t, const std::function<void(int)>& before,
                            const std::function<void(int, const QString&, bool)>& after)
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        ADD_FAILURE() << "no scratch folder";
        return -1;
    }
    const QString images = scratch.filePath(QStringLiteral("images"));
    const QString childTemp = scratch.filePath(QStringLiteral("tmp"));
    QDir().mkpath(childTemp);
    QStringList folders;
    for (const QString& f : t.folders)
        folders << QFileInfo(f).absoluteFilePath();
    int cuts = 0;
    for (int n = 1; n <= t.limit; ++n) {
        before(n);
        if (::testing::Test::HasFailure())
            return cuts;
        QDir(images).removeRecursively();
        QList<std::pair<const char*, QString>> env = t.env;
        env.append({kKillAtCall, QString::number(n)});
        env.append({"DORVANEL_POWER_WATCH", folders.join(QDir::listSeparator())});
        env.append({"DORVANEL_POWER_IMAGES", images});
        env.append({"TMPDIR", childTemp});
        QProcess child;
        if (!startChild(child, t.child, env)) {
            ADD_FAILURE() << "the child does not start";
            return cuts;
        }
        const bool ended = child.waitForFinished(t.runLimitMs);
        const QByteArray out = child.readAllStandardOutput();
        EXPECT_TRUE(ended) << "call " << n << ": " << out.constData();
        EXPECT_FALSE(out.contains("Failure")) << out.constData() << child.readAllStandardError().constData();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "call " << n << ": the child was not cut: " << out.constData()
            << child.readAllStandardError().constData();
        if (::testing::Test::HasFailure())
            return cuts;
        const bool acknowledged = out.contains("done");
        for (const QString& variant : faultvfs::powerCutVariants()) {
            for (int i = 0; i < folders.size(); ++i)
                EXPECT_TRUE(restoreFolder(folders[i], images + u'/' + variant + u'/' + QString::number(i)))
                    << folders[i].toStdString();
            SCOPED_TRACE(QStringLiteral("cut %1 file call %2, %3").arg(acknowledged ? "after" : "before").arg(n).arg(variant).toStdString());
            after(n, variant, acknowledged);
            if (::testing::Test::HasFailure())
                return cuts;
        }
        if (acknowledged)
            return cuts;
        ++cuts;
    }
    ADD_FAILURE() << "the step did not end within " << t.limit << " calls";
    return -1;
}

} // namespace testsupport
