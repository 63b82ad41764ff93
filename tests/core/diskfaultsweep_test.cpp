// The disk fills up or starts failing at any one of a save's writes, syncs or
// truncations, under the engine's own file layer: the save says it failed,
// every file stays sound with what was saved before all there, what was
// typed stays, and the next save once the disk is back goes through on the
// same connection. A voucher with a stock and an asset line commits the
// finance and assets files together through a super-journal beside them.
#include "core/writers_fixture.h"
#include "support/cashvouchers.h"
#include "support/faultvfs.h"
#include "support/seed.h"
#include "support/testsupport.h"
#include "budget/budgetsave.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "materials/materials.h"
#include "platform/db/session.h"
#include "platform/db/superjournal.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace {

namespace fault = testsupport::faultvfs;

// One writer under the sweep: what is typed before each save, the save ("" when
// saved, else its message), and what the files hold of the saves so far.
struct Writer {
    const char* name;
    std::function<void(int)> type;
    std::function<QString(int)> save;
    std::function<std::vector<qint64>()> held;
    // What `held` gives after `saved` saves.
    std::function<std::vector<qint64>(int)> expected;
};

class DiskFaultSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = pf.file(QStringLiteral("ketoan"));
        ASSERT_TRUE(QDir().mkpath(data));
        // The session's main file beside the data files, as the program keeps
        // it: the super-journal of a commit over two files lies there too.
        ASSERT_TRUE(s.useMainFile(data + QStringLiteral("/phien.sqlite")));
        writerstest::attachYearFiles(pf, data, s, ctx);
        if (HasFatalFailure())
            return;
        ctx.rights = QStringLiteral("Q-Ks-Ts-Ns");
        G().gNamLamViec = ctx.year;
        G().gThuMucChuongTrinh = pf.path();
        G().gDbTaiChinh = ctx.finance;
        G().gDbVTTS = ctx.assets;
        G().gDbHTLocal = ctx.work;
        G().gDbThamKhao = ctx.reference;
        fault::skipDiskSyncs(data);
    }
    void TearDown() override
    {
        fault::clear();
        fault::skipDiskSyncs(QString());
        G().gDbTaiChinh = G().gDbVTTS = G().gDbHTLocal = G().gDbThamKhao = db::Database();
        s.detachAll();
    }
    qint64 count(const QString& sql) { return s.scalar(sql).toLongLong(); }
    // Every file of the year sound, on the connection that met the fault.
    void expectSound()
    {
        for (const QString& sc :
             {db::schema::Finance, db::schema::Assets, db::schema::Work, db::schema::Reference}) {
            QString report;
            EXPECT_TRUE(s.integrityCheck(sc, &report)) << sc.toStdString() << ": " << report.toStdString();
        }
    }
    // No journal left in the data folder; a super-journal only where no
    // journal needs it (the engine leaves one when a commit over two files
    // fails after it was made, and the start removes it).
    void expectNoJournals()
    {
        const QStringList left = QDir(data).entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
        for (const QString& super : QDir(data).entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden))
            EXPECT_TRUE(db::superJournalStale(data + u'/' + super)) << super.toStdString();
    }

    // Sweeps the writer `which` of the table below.
    void sweep(int which);

    testsupport::ProgramFolder pf;
    QString data;
    db::Session s;
    WriteContext ctx;
    msg::Recorder rec;
};

void DiskFaultSweep::sweep(int which)
{
    const auto rows = [&](const char* table) { return count(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)); };
    const Writer writers[] = {
        {"voucher with a stock and an asset line", [](int) {},
         [&](int n) {
             const vouchers::SaveResult r =
                 vouchers::saveVoucher(ctx, testsupport::tenLineVoucher(QStringLiteral("PC %1").arg(n), n));
             return r.ok ? QString() : r.message;
         },
         [&] {
             return std::vector<qint64>{rows("finance.chungtu"), rows("finance.chitietct"), rows("finance.vattuHH"),
                                        rows("assets.TSCD"), rows("assets.ChitietNGHM")};
         },
         [](int saved) { return std::vector<qint64>{saved, saved * 10, saved, saved, saved}; }},
        {"budget report",
         [&](int n) {
             ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.chitieuNSCDtemp")));
             ASSERT_TRUE(testsupport::seed(
                 s, QStringLiteral("WITH RECURSIVE i(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM i WHERE k < 20) "
                                   "INSERT INTO work.chitieuNSCDtemp (masomuc, masotieumuc, chitieu, stt, "
                                   "Strsoquyettoan) SELECT 20 + k, '00', 'Thu', k, ? FROM i"),
                 {QString::number(n)}));
         },
         [&](int n) {
             budget::ReportToSave r;
             r.book = QStringLiteral("baocaoNSCD");
             r.title = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
             r.period = QStringLiteral("Quý I");
             r.unitName = QStringLiteral("Công đoàn %1").arg(n);
             r.header = {{"Loaibaocao", r.title}, {"Kybaocao", r.period}, {"Tendonvi", r.unitName}};
             const budget::BudgetSaveResult k = budget::saveReport(ctx, r);
             return k.ok ? QString() : k.message;
         },
         [&] {
             return std::vector<qint64>{rows("finance.baocaoNSCD"), rows("finance.chitieuNSCD"),
                                        rows("work.chitieuNSCDtemp")};
         },
         [](int saved) { return std::vector<qint64>{saved, saved * 20, 20}; }},
        {"opening stock",
         [&](int n) {
             if (count(QStringLiteral("SELECT count(*) FROM work.sqlite_master WHERE name = 'vattuHHdaunamtemp'")) == 0) {
                 // One row typed over what was saved before.
                 ASSERT_TRUE(materials::makeScratch(ctx));
                 ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.vattuHHdaunamtemp")));
                 ASSERT_TRUE(testsupport::seed(
                     s, QStringLiteral("INSERT INTO work.vattuHHdaunamtemp (tenkho, tenvtts, masovtts, donvitinh, matk,"
                                       " strdongia, strsoluongton, strsotienvndton) VALUES ('Kho', 'Giấy', ?, 'ram',"
                                       " '152', '50.000', '2', '100.000')"),
                     {QStringLiteral("G%1").arg(n)}));
             }
         },
         [&](int) {
             const materials::OpeningStockResult r = materials::saveOpeningStock(ctx);
             return r.ok ? QString() : r.message;
         },
         [&] {
             const bool typed =
                 count(QStringLiteral("SELECT count(*) FROM work.sqlite_master WHERE name = 'vattuHHdaunamtemp'")) > 0;
             return std::vector<qint64>{rows("finance.vattuHHdaunam"), typed ? rows("work.vattuHHdaunamtemp") : -1};
         },
         // The rows typed stay until they are saved; the saved scratch goes.
         [](int saved) { return std::vector<qint64>{saved > 0 ? 1 : 0, -1}; }},
    };
    {
        const Writer& w = writers[which];
        int saved = 0;
        for (fault::DiskFault kind : {fault::DiskFault::Full, fault::DiskFault::Failing}) {
            const char* kindName = kind == fault::DiskFault::Full ? "full disk" : "failing disk";
            int failedCalls = 0;
            QElapsedTimer clock;
            clock.start();
            for (int k = 1; k <= 400; ++k) {
                SCOPED_TRACE(std::string(w.name) + ", " + kindName + " at call " + std::to_string(k));
                w.type(saved + 1);
                if (HasFatalFailure())
                    return;
                const std::vector<qint64> before = w.held();
                fault::failDiskAtCall(data, k, kind);
                const QString told = w.save(saved + 1);
                const bool reached = fault::diskFaultReached();
                fault::clear();
                if (told.isEmpty()) {
                    // A fault the engine may pass over (none at all past the
                    // save's last call): the save is whole.
                    ++saved;
                    EXPECT_EQ(w.held(), w.expected(saved));
                    expectSound();
                    expectNoJournals();
                    if (!reached)
                        break;
                    continue;
                }
                ++failedCalls;
                EXPECT_TRUE(reached) << told.toStdString();
                expectSound();
                // Nothing of the failed save, all of those before; what was
                // typed stays for the next try.
                const std::vector<qint64> after = w.held();
                EXPECT_EQ(after, before);
                // The disk back: the same save goes through, on the same
                // connection.
                const QString again = w.save(saved + 1);
                EXPECT_EQ(again, QString()) << s.lastError().toStdString();
                if (again.isEmpty())
                    ++saved;
                EXPECT_EQ(w.held(), w.expected(saved));
                expectSound();
                expectNoJournals();
                EXPECT_FALSE(s.inTransaction());
                if (HasFailure())
                    return;
            }
            EXPECT_GT(failedCalls, 3);
            std::printf("[ disk     ] %s, %s: %d calls failed, %d saves in all, %lld ms\n", w.name, kindName,
                        failedCalls, saved, (long long)clock.elapsed());
        }
    }
}

TEST_F(DiskFaultSweep, AVoucherWithStockAndAssetLinesFailsWholeAtAnyCallAndTheNextSaveGoesThrough)
{
    sweep(0);
}

TEST_F(DiskFaultSweep, ABudgetReportFailsWholeAtAnyCallAndTheNextSaveGoesThrough)
{
    sweep(1);
}

TEST_F(DiskFaultSweep, TheOpeningStockFailsWholeAtAnyCallAndTheNextSaveGoesThrough)
{
    sweep(2);
}

} // namespace
