#pragma once
// The machines of an office whose data files are on a share: each its own
// program folder (the templates in data/ and its own files of 2015, for a
// start without the share) and start as the start-up makes it once its
// files passed their check.
#include "core/globals.h"
#include "startup/programpaths.h"
#include "support/runcontexts.h"
#include "core/paths.h"
#include "platform/db/session.h"
#include "startup/databases.h"
#include "startup/sessionfile.h"
#include "startup/startup.h"
#include "support/cashvouchers.h"
#include "support/testsupport.h"
#include "core/writecontext.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <initializer_list>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport::office {

// The year's files the machines share.
inline const QStringList& sharedFiles()
{
    static const QStringList files{QStringLiteral("TCCD2015.MDB"), QStringLiteral("HT2015.MDB"),
                                   QStringLiteral("VTTS.MDB")};
    return files;
}

inline QString templateFor(const QString& name)
{
    if (name.startsWith(QLatin1String("TCCD")))
        return QStringLiteral("TCCDgoc.MDB");
    if (name.startsWith(QLatin1String("VTTS")))
        return QStringLiteral("VTTSgoc.mdb");
    return name == QLatin1String("HT2015.MDB") ? QStringLiteral("HTTKgoc.MDB") : QStringLiteral("HTgoc.MDB");
}

inline void copyTemplate(const QString& name, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    QFile::copy(templateDir() + u'/' + templateFor(name), to);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

inline void makeProgramFolder(const QString& program)
{
    QDir(program).removeRecursively();
    for (const char* t : {"TCCDgoc.MDB", "HTgoc.MDB", "HTTKgoc.MDB", "VTTSgoc.mdb"}) {
        const QString to = program + QStringLiteral("/data/") + QLatin1String(t);
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::copy(templateDir() + u'/' + QLatin1String(t), to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    for (const QString& f : sharedFiles())
        copyTemplate(f, program + QStringLiteral("/data/") + f);
}

// Starts the machine of this process: its paths and session, the data files
// of `dataFolder` opened, the leftovers of cut saves removed; its own work
// file is made from its template.
inline bool startMachine(const QString& program, const QString& dataFolder)
{
    SharedState& g = G();
    db::Session::instance().detachAll();
    resetSharedState();
    g.gThuMucChuongTrinh = program;
    startup::buildPaths();
    g.gNamLamViec = QStringLiteral("2015");
    buildProgramPaths(program, g.gNamLamViec);
    copyTemplate(QStringLiteral("HT.MDB"), g.gDuongDanHTLocal);
    g.gDuongDanTCCD = dataFolder + QStringLiteral("/TCCD2015.MDB");
    deriveDataPaths(g.gDuongDanTCCD);
    g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    if (!MoCacFileDuLieu())
        return false;
    startup::removeLeftoverJournals();
    g.gNgayKhoaSo = QStringLiteral(" ");
    return true;
}

// Ends the machine of this process as the program does at its end (its work
// file goes with it unless kept for a look after).
inline void stopMachine(bool keepWorkFile = false)
{
    db::Session::instance().detachAll();
    releaseSession();
    if (!keepWorkFile)
        QFile::remove(G().gDuongDanHTLocal);
}

// Another machine of the office as a process of its own: its own host name,
// the share mounted at its own path (no other process sees that mount), run
// as `user` when given. The command line that starts a child so.
// Its temporary files go to `temp`, open to all.
inline QStringList asMachine(const QString& host, const QString& share, const QString& path, const QString& temp,
                      const QString& user = {})
{
    QDir().mkpath(temp);
    ::chmod(QFile::encodeName(temp).constData(), 01777);
    QString script = QStringLiteral("printf %s \"$1\" > /proc/sys/kernel/hostname && mkdir -p \"$3\" && mount --bind \"$2\" \"$3\" || exit 97; "
                                    "export TMPDIR=\"$4\"; shift 4; ");
    script += user.isEmpty() ? QStringLiteral("exec \"$@\"")
                             : QStringLiteral("exec setpriv --reuid=%1 --regid=%1 --clear-groups \"$@\"").arg(user);
    return {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--uts"),
            QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("--"),
            QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), host, share, path, temp};
}

// Whether this process may start others as machines of their own.
inline bool machinesApart()
{
    if (::geteuid() != 0)
        return false;
    QProcess p;
    p.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--uts"), QStringLiteral("true")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The marks of the copies that used the session folder of `data` made ten
// minutes old: those copies look gone for a while to the next start.
inline void ageSessionMarks(const QString& data)
{
    const QDir sessions(data + QStringLiteral("/phien"));
    for (const QString& m : sessions.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        QFile f(sessions.filePath(m));
        EXPECT_TRUE(f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
}

// Reads `child`'s lines into `out` until one starts with one of `words`; that
// line, or nothing when the child ended or a minute passed first.
inline QByteArray readLine(QProcess& child, QByteArray& out, std::initializer_list<const char*> words)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        for (const QByteArray& line : out.split('\n'))
            for (const char* w : words)
                if (line.startsWith(w))
                    return line;
        if (child.state() != QProcess::Running || clock.elapsed() > 60000)
            return QByteArray();
        child.waitForReadyRead(1000);
        out += child.readAllStandardOutput();
    }
}

// The voucher numbered `n` of the machines' saves.
inline QString voucherCode(int n)
{
    return QStringLiteral("PC %1").arg(n);
}

// A voucher with a stock and an asset line saved by the machine of this
// process: "" when saved, else the message.
inline QString saveVoucher(int n)
{
    const vouchers::SaveResult r =
        vouchers::saveVoucher(testsupport::sharedWriteContext(), testsupport::tenLineVoucher(voucherCode(n), n));
    return r.ok ? QString() : r.message;
}

inline qint64 countRows(const QString& sql, const db::Params& p = {})
{
    return db::Session::instance().scalar(sql, p).toLongLong();
}

// The machine of this process has the files open: each passes its check;
// every voucher of `told` is there whole, those of `wholeOrAbsent` whole or
// not at all, and no other.
inline void expectVouchers(const QList<int>& told, const QList<int>& wholeOrAbsent = {})
{
    db::Session& s = db::Session::instance();
    for (const QString& sc : {db::schema::Finance, db::schema::Reference, db::schema::Assets}) {
        QString report;
        EXPECT_TRUE(s.integrityCheck(sc, &report)) << sc.toStdString() << ": " << report.toStdString();
    }
    int present = 0;
    for (const int n : told + wholeOrAbsent) {
        const qint64 headers =
            countRows(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE sohieuct = ?"), {voucherCode(n)});
        const qint64 lines = countRows(QStringLiteral("SELECT count(*) FROM finance.chitietct l JOIN finance.chungtu c ON"
                                                  " c.id = l.idct WHERE c.sohieuct = ?"),
                                   {voucherCode(n)});
        if (told.contains(n)) {
            EXPECT_EQ(headers, 1) << voucherCode(n).toStdString() << " was told saved";
        } else {
            EXPECT_LE(headers, 1) << voucherCode(n).toStdString();
        }
        EXPECT_EQ(lines, 10 * headers) << voucherCode(n).toStdString();
        present += int(headers);
    }
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM finance.chungtu")), present);
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM finance.chitietct")), 10 * present);
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM finance.vattuHH")), present);
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM assets.TSCD")), present);
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM assets.ChitietNGHM")), present);
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM assets.TSCD a JOIN finance.chitietct l ON l.IDTSCD ="
                                   " a.IDCTtang")),
              present);
}

} // namespace testsupport::office
