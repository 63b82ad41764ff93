// A power cut at any moment of a voucher save leaves every file sound and the
// voucher whole or absent; a cut right after the save said it was saved
// leaves the voucher there. A plain payment writes the finance file alone;
// ten lines with a stock receipt and an asset increase write the finance and
// the assets files in one commit.
#include "support/cashvouchers.h"
#include "support/runcontexts.h"
#include "startup/databases.h"
#include "support/powercut.h"
#include "support/testsupport.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const char* kVoucherPowerDir = "DORVANEL_VOUCHER_POWER_DIR";
const char* kChildKind = "DORVANEL_VOUCHER_POWER_KIND";

const char* kFiles[][2] = {{"TCCDgoc.MDB", "TCCD2015.MDB"},
                           {"VTTSgoc.mdb", "VTTS.MDB"},
                           {"HTgoc.MDB", "HT.MDB"},
                           {"HTTKgoc.MDB", "HT2015.MDB"}};

bool attachYear(db::Session& s, const QString& data)
{
    s.detachAll();
    return s.attach(db::schema::Finance, data + QStringLiteral("/TCCD2015.MDB")) &&
           s.attach(db::schema::Assets, data + QStringLiteral("/VTTS.MDB")) &&
           s.attach(db::schema::Work, data + QStringLiteral("/HT.MDB")) &&
           s.attach(db::schema::Reference, data + QStringLiteral("/HT2015.MDB"));
}

vouchers::Voucher voucherOf(const QString& kind)
{
    return kind == QLatin1String("assets") ? testsupport::tenLineVoucher(QStringLiteral("PC 1"), 1)
                                           : testsupport::cashPayment(QStringLiteral("PC 1"), 1, 3);
}

} // namespace

// The child's side: one save, cut where the sweep says.
TEST(VoucherPowerCutChild, Save)
{
    const QByteArray dir = qgetenv(kVoucherPowerDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by VoucherPowerCut only";
    const QString data = QString::fromLocal8Bit(dir);
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    db::Session& s = db::Session::instance();
    // The session's own file, where a commit over two files keeps its note,
    // is cut with the data files.
    ASSERT_TRUE(s.useMainFile(data + QStringLiteral("/phien.sqlite")));
    ASSERT_TRUE(attachYear(s, data)) << s.lastError().toStdString();
    SharedState& g = G();
    g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    g.gDbVTTS = db::Database(&s, db::schema::Assets);
    g.gDbHTLocal = db::Database(&s, db::schema::Work);
    g.gDbThamKhao = db::Database(&s, db::schema::Reference);
    g.gNamLamViec = QStringLiteral("2015");
    g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    g.gThuMucChuongTrinh = QFileInfo(data).path();
    // The work file is kept unsynced, as the start opens it.
    workFileUnsynced(g.gDbHTLocal);
    const WriteContext ctx = testsupport::sharedWriteContext();
    const vouchers::Voucher v = voucherOf(qEnvironmentVariable(kChildKind));
    ASSERT_TRUE(testsupport::faultvfs::armPowerCutFromEnvironment());
    const vouchers::SaveResult r = vouchers::saveVoucher(ctx, v);
    ASSERT_TRUE(r.ok) << r.message.toStdString() << " " << s.lastError().toStdString();
    std::printf("done\n");
    std::fflush(stdout);
    testsupport::faultvfs::powerCutNow();
}

TEST(VoucherPowerCut, ASaveIsWholeOrAbsentAfterACutAndThereOnceItSaidSaved)
{
    testsupport::ProgramFolder pf;
    const QString data = pf.file(QStringLiteral("ketoan"));
    const QString pristine = pf.file(QStringLiteral("goc"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(pristine));
    for (const auto& f : kFiles) {
        const QString to = pristine + u'/' + QLatin1String(f[1]);
        ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(f[0]), to));
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    const struct {
        const char* kind;
        int lines;  // voucher lines written
        int assets; // asset rows and ledger rows written
        int stock;  // stock rows written
    } cases[] = {{"plain", 3, 0, 0}, {"assets", 10, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        int whole = 0, absent = 0;
        testsupport::PowerCutSweep t;
        t.child = QStringLiteral("VoucherPowerCutChild.Save");
        t.env = {{kVoucherPowerDir, data}, {kChildKind, QString::fromLatin1(c.kind)}};
        t.folders = {data};
        const int cuts = testsupport::runPowerCutSweep(
            t, [&](int) { ASSERT_TRUE(testsupport::restoreFolder(data, pristine)); },
            [&](int, const QString&, bool acknowledged) {
                db::Session s;
                ASSERT_TRUE(attachYear(s, data)) << s.lastError().toStdString();
                for (const QString& sc : {db::schema::Finance, db::schema::Assets}) {
                    QString report;
                    EXPECT_TRUE(s.integrityCheck(sc, &report)) << sc.toStdString() << ": " << report.toStdString();
                }
                const auto n = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql)).toLongLong(); };
                const qint64 saved = n("SELECT count(*) FROM finance.chungtu");
                EXPECT_TRUE(saved == 0 || saved == 1) << saved;
                if (acknowledged) {
                    EXPECT_EQ(saved, 1) << "the save said it was saved";
                }
                EXPECT_EQ(n("SELECT count(*) FROM finance.chitietct"), saved * c.lines);
                EXPECT_EQ(n("SELECT count(*) FROM finance.vattuHH"), saved * c.stock);
                EXPECT_EQ(n("SELECT count(*) FROM assets.TSCD"), saved * c.assets);
                EXPECT_EQ(n("SELECT count(*) FROM assets.ChitietNGHM"), saved * c.assets);
                EXPECT_EQ(n("SELECT solanupdate FROM finance.khoa"), saved);
                (saved ? whole : absent) += 1;
                s.detachAll();
            });
        EXPECT_GT(cuts, 10);
        EXPECT_GT(whole, 0);
        EXPECT_GT(absent, 0);
        std::printf("[ power    ] %s voucher cut before each of its %d file calls and after: %d whole, %d absent\n",
                    c.kind, cuts, whole, absent);
    }
}
