// The share of the data files comes back after it let go of this machine's
// handles (its lease expired while the network was away: the files open
// then answer every call with an input/output error, while a fresh open
// reads), or after it was read-only when the files were opened: the next
// save goes on without a restart, the files opened again before it (never
// inside a transaction). A file that cannot be opened again in the run is
// told plainly, with the restart it needs.
#include "startup/databases.h"
#include "startup/programpaths.h"
#include "support/runcontexts.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/shell.h"
#include "core/writecontext.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/sessionfile.h"
#include "support/cashvouchers.h"
#include "support/faultvfs.h"
#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include "support/writeresults.h"

namespace {

namespace fault = testsupport::faultvfs;

using testsupport::kShareAway;

// A program folder whose year 2015 lies in the folder `share`, opened as the
// start opens it (the session placed in its `phien` when it can be).
class ShareReturns : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        shell::reset();
        db::Session::instance().detachAll();
        buildProgramPaths(pf.path(), QStringLiteral("2015"));
        useLocalPaths();
        SharedState& g = G();
        ASSERT_TRUE(QDir().mkpath(share));
        // The machine's own files, then the year's shared ones on the share.
        QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), g.gDuongDanTCCD);
        QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), g.gDuongDanHT);
        QFile::copy(pf.data() + QStringLiteral("/VTTSgoc.mdb"), g.gDuongDanVTTS);
        QFile::copy(pf.data() + QStringLiteral("/HTgoc.MDB"), g.gDuongDanHTLocal);
        for (QString* f : {&g.gDuongDanTCCD, &g.gDuongDanHT, &g.gDuongDanVTTS}) {
            const QString copied = share + u'/' + QFileInfo(*f).fileName();
            ASSERT_TRUE(QFile::copy(*f, copied));
            *f = copied;
        }
        for (const QString& f : {g.gDuongDanTCCD, g.gDuongDanHT, g.gDuongDanVTTS, g.gDuongDanHTLocal})
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
        deriveDataPaths(g.gDuongDanTCCD);
        ASSERT_EQ(g.gThuMucDuLieu, share);
        ASSERT_TRUE(placeSession(g.gThuMucDataLocal));
    }
    void TearDown() override
    {
        fault::clear();
        db::Session::instance().detachAll();
        releaseSession();
        resetSharedState();
        shell::reset();
    }
    db::Session& s() { return db::Session::instance(); }
    // Opens the files as the start does; the write context of a user with
    // every right.
    void open()
    {
        SharedState& g = G();
        ASSERT_TRUE(MoCacFileDuLieu());
        g.gNamLamViec = QStringLiteral("2015");
        g.gNgayKhoaSo = QStringLiteral(" ");
        g.gQuyenHan = QStringLiteral("Q-Ks-Ts-Ns");
        ctx = testsupport::sharedWriteContext();
    }
    // A voucher with a stock and an asset line: "" when saved, else what
    // the user is told.
    QString save()
    {
        ++n;
        const vouchers::SaveResult r =
            vouchers::saveVoucher(ctx, testsupport::tenLineVoucher(QStringLiteral("PC %1").arg(n), n));
        if (r.ok)
            saved << QStringLiteral("PC %1").arg(n);
        return r.ok ? QString() : r.message;
    }
    // The vouchers the files hold, each with its ten lines, and every file
    // whole, read on a connection of its own.
    void expectSavedAndWhole()
    {
        db::Session other;
        QStringList stored;
        for (const auto& [sc, name] : {std::pair{"f", "TCCD2015.MDB"}, {"h", "HT2015.MDB"}, {"v", "VTTS.MDB"}}) {
            ASSERT_TRUE(other.attach(QLatin1String(sc), share + u'/' + QLatin1String(name))) << name;
            QString report;
            EXPECT_TRUE(other.integrityCheck(QLatin1String(sc), &report)) << name << ": " << report.toStdString();
        }
        const db::Recordset rs = other.query(QStringLiteral("SELECT sohieuct, (SELECT count(*) FROM f.chitietct l"
                                                            " WHERE l.idct = c.id) FROM f.chungtu c ORDER BY id"));
        for (int i = 0; i < rs.recordCount(); ++i) {
            stored << rs.valueAt(i, 0).toString();
            EXPECT_EQ(rs.valueAt(i, 1).toInt(), 10) << rs.valueAt(i, 0).toString().toStdString();
        }
        EXPECT_EQ(stored, saved);
        // One asset and one stock row per voucher.
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM v.TSCD")).toInt(), saved.size());
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM f.vattuHH")).toInt(), saved.size());
        other.detachAll();
    }

    void readOnlyUntilWritable(const std::function<void()>& readOnly, const QString& cause, bool placedAtStart);

    testsupport::ProgramFolder pf;
    const QString share = pf.file(QStringLiteral("share"));
    WriteContext ctx;
    QStringList saved;
    int n = 0;
};

// The share stops answering at a file call of a save and, once back, no
// longer answers the handles it had (each answers an input/output error):
// the save cut short is told by its cause; the next one opens the files
// again and goes through, and so do those after it. Also with the lease let
// go of between two saves, nothing failing before.
TEST_F(ShareReturns, HandlesTheShareNoLongerAnswersAreOpenedAgainAtTheNextSave)
{
    open();
    ASSERT_EQ(QFileInfo(s().mainFile()).absolutePath(), share + QStringLiteral("/phien"));
    msg::Recorder rec;
    ASSERT_EQ(save(), QString());
    fault::resetCount();
    ASSERT_EQ(save(), QString());
    const int calls = fault::countedCalls();
    ASSERT_GT(calls, 20);
    // Every third call of the save, and its first and last.
    for (int at = 1; at <= calls + 1; at += (at == 1 || at + 3 > calls) ? 1 : 3) {
        SCOPED_TRACE("the share stops at call " + std::to_string(at));
        fault::failInputOutputFromCall(share, at);
        const QString first = save();
        // A failure at the commit's last calls is told without its cause
        // (the engine keeps none there), never as success.
        if (!first.isEmpty()) {
            EXPECT_TRUE(first == kShareAway || first == vouchers::saveFailedMessage()) << first.toStdString();
        }
        EXPECT_FALSE(s().inTransaction());
        fault::expireOpenHandles(share);
        fault::clear();
        ASSERT_EQ(save(), QString()) << "the share back: " << s().lastError().toStdString();
        ASSERT_EQ(save(), QString());
        if (HasFailure())
            break;
    }
    SCOPED_TRACE("the lease let go of between two saves");
    fault::expireOpenHandles(share);
    EXPECT_EQ(save(), QString()) << s().lastError().toStdString();
    expectSavedAndWhole();
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}

// The files were opened while they, or the whole share, took no write: each
// save is refused and told why; once they take writes the next save opens
// them again for writing and goes through (the session placed beside them
// first when the share was read-only).
void ShareReturns::readOnlyUntilWritable(const std::function<void()>& readOnly, const QString& cause, bool placedAtStart)
{
    readOnly();
    msg::Recorder rec;
    open();
    ASSERT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(QFileInfo(s().mainFile()).absolutePath() == share + QStringLiteral("/phien"), placedAtStart);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const QString told = save();
        EXPECT_TRUE(told.contains(cause)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Số liệu vừa nhập vẫn còn nguyên"))) << told.toStdString();
    }
    fault::clear();
    EXPECT_EQ(save(), QString()) << s().lastError().toStdString();
    EXPECT_EQ(save(), QString());
    EXPECT_EQ(QFileInfo(s().mainFile()).absolutePath(), share + QStringLiteral("/phien"));
    expectSavedAndWhole();
}

TEST_F(ShareReturns, FilesOpenedReadOnlyAreOpenedForWritingOnceTheyTakeWrites)
{
    readOnlyUntilWritable([&] { fault::denyFileWrites(share); }, QStringLiteral("không có quyền ghi vào file "), true);
}

TEST_F(ShareReturns, FilesOfAShareMountedReadOnlyAreOpenedForWritingOnceItTakesWrites)
{
    readOnlyUntilWritable([&] { fault::mountReadOnly(share); }, QStringLiteral("không có quyền ghi vào "), false);
}

// Where the handle was let go of and the file at its name no longer opens
// as a database (something else put there meanwhile), the program cannot go
// on with it: each save says so, and that a restart is needed, which checks
// the file. The file back, the next save attaches it again.
TEST_F(ShareReturns, AFileThatDoesNotOpenAgainIsToldWithTheRestartItNeeds)
{
    open();
    msg::Recorder rec;
    ASSERT_EQ(save(), QString());
    const QString finance = G().gDuongDanTCCD;
    const QByteArray kept = testsupport::readFile(finance);
    fault::failInputOutput(share);
    EXPECT_EQ(save(), kShareAway);
    fault::expireOpenHandles(share);
    fault::clear();
    {
        QFile f(finance);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_GT(f.write(QByteArray(8192, 'x')), 0);
    }
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const QString told = save();
        EXPECT_TRUE(told.contains(QStringLiteral("không mở lại được file này"))) << told.toStdString();
        EXPECT_TRUE(told.contains(finance)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("thoát chương trình, chạy lại"))) << told.toStdString();
    }
    EXPECT_EQ(s().fileNotReopened(), finance);
    {
        QFile f(finance);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(kept), kept.size());
    }
    EXPECT_EQ(save(), QString()) << s().lastError().toStdString();
    EXPECT_TRUE(s().fileNotReopened().isEmpty());
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    expectSavedAndWhole();
}

} // namespace
