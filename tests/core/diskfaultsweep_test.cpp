// The disk fills up or starts failing at any one of a save's writes, syncs or
// truncations, under the engine's own file layer: the save says it failed, by
// its cause, every file stays sound with what was saved before all there, what
// was typed stays, and the next save once the disk is back goes through on the
// same connection. A voucher with a stock and an asset line commits the
// finance and assets files together through a super-journal beside them;
// so does the carry to the next year (the next year's file, this year's mark
// and the work file's summaries). The import from another machine's files
// writes each of its parts in a transaction of its own and compacts its
// target after: a part is there whole or not at all, and the same import
// goes through once the disk is back.
#include "core/writers_fixture.h"
#include "support/cashvouchers.h"
#include "support/faultvfs.h"
#include "support/importsources.h"
#include "support/seed.h"
#include "support/testsupport.h"
#include "budget/budgetsave.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "datafiles/importdata.h"
#include "platform/db/writeobstacle.h"
#include "yearend/carryforward.h"
#include "materials/materials.h"
#include "platform/db/session.h"
#include "platform/db/superjournal.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <sqlite3.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace {

namespace fault = testsupport::faultvfs;
using testsupport::accountingImport;
using testsupport::kAccountingSource;
using testsupport::kAssetsSource;

// One writer under the sweep: what is typed before each save, the save ("" when
// saved, else its message), and what the files hold of the saves so far.
struct Writer {
    const char* name;
    std::function<void(int)> type;
    std::function<QString(int)> save;
    std::function<std::vector<qint64>()> held;
    // What `held` gives after `saved` saves.
    std::function<std::vector<qint64>(int)> expected;
    // How a failure is told when its cause is named.
    FailureWords words;
    // What a failed save may leave, `saved` saves made before: a writer of
    // parts, each its own transaction, leaves each part whole or not at all.
    // Null: only what the saves before left.
    std::function<std::vector<std::vector<qint64>>(int)> mayLeave = nullptr;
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

    // The next year's file beside this year's, attached as the carry's
    // command attaches it.
    void attachNextYear()
    {
        if (s.isAttached(kNext))
            return;
        const QString path = data + QStringLiteral("/TCCD2016.MDB");
        ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(s.attach(kNext, path)) << s.lastError().toStdString();
    }
    // The other machine's file changed between imports (by a connection of
    // its own, outside the data folder).
    bool onSource(const QString& sql)
    {
        sqlite3* db = nullptr;
        const bool ok = sqlite3_open(QFile::encodeName(source).constData(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }
    static bool yes(const QString&) { return true; }
    inline static const QString kNext = QStringLiteral("nextyear");
    QString source;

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
             r.book = budget::Book::Entered;
             r.title = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
             r.period = QStringLiteral("Quý I");
             r.unitName = QStringLiteral("Công đoàn %1").arg(n);
             r.header = {{"Loaibaocao", r.title.text}, {"Kybaocao", r.period}, {"Tendonvi", r.unitName}};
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
        // Another machine's year: each import finds a first voucher and a
        // first report it has not seen (renamed before it), so that each
        // brings its rows again. The accounting part and the report part
        // are written apart.
        {"import of accounting data",
         [&](int n) {
             if (source.isEmpty())
                 source = writerstest::otherComputerFile(pf, "TCCDgoc.MDB", "TCCD2015.MDB", kAccountingSource);
             ASSERT_FALSE(source.isEmpty());
             ASSERT_TRUE(onSource(QStringLiteral("UPDATE chungtu SET sohieuct = 'NK%1-' || id; "
                                                 "UPDATE baocaoNSCD SET Tendonvi = 'CĐ %1'")
                                      .arg(n)));
         },
         [&](int) {
             const datafiles::ImportResult r =
                 datafiles::NhapDuLieuKeToan(ctx, source, ctx.finance.path(), yes, {});
             return r.ok ? QString() : r.message;
         },
         [&] {
             return std::vector<qint64>{rows("finance.chungtu"),      rows("finance.chitietct"),
                                        rows("finance.sodudaunam"),   rows("finance.vattuHH"),
                                        rows("finance.vattuHHdaunam"), rows("finance.tonghopvattuHH"),
                                        rows("finance.baocaoNSCD"),   rows("finance.chitieuNSCD")};
         },
         [](int saved) { return accountingImport(saved, saved); },
         datafiles::importFailureWords(),
         [](int saved) {
             return std::vector<std::vector<qint64>>{accountingImport(saved, saved), accountingImport(saved + 1, saved),
                                                     accountingImport(saved, saved + 1)};
         }},
        {"import of assets",
         [&](int n) {
             if (source.isEmpty())
                 source = writerstest::otherComputerFile(pf, "VTTSgoc.mdb", "VTTS.MDB", kAssetsSource);
             ASSERT_FALSE(source.isEmpty());
             ASSERT_TRUE(onSource(QStringLiteral("UPDATE TSCD SET TenTS = 'Máy %1-' || ID").arg(n)));
         },
         [&](int) {
             const datafiles::ImportResult r = datafiles::NhapDuLieuTaiSan(ctx, source, ctx.assets.path(), yes, {});
             return r.ok ? QString() : r.message;
         },
         [&] { return std::vector<qint64>{rows("assets.TSCD"), rows("assets.ChitietNGHM")}; },
         [](int saved) { return std::vector<qint64>{2 * saved, 2 * saved}; }, datafiles::importFailureWords()},
        {"import of reference lists",
         [&](int n) {
             if (source.isEmpty())
                 source = writerstest::otherComputerFile(
                     pf, "HTTKgoc.MDB", "HT2015.MDB",
                     QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, chutat, cothesua, ketoan, ketoansnct, "
                                    "dutoan, quyettoan, THdutoan, THquyettoan, dutoanSNCT, BCketquaSNCT) VALUES "
                                    "('98', '01', 'Thu khác', 'TK', 'C', 1, 0, 0, 0, 0, 0, 0, 0), "
                                    "('98', '02', 'Thu báo cáo', 'TB', 'C', 1, 0, 1, 0, 0, 0, 0, 0)"));
             ASSERT_FALSE(source.isEmpty());
             ASSERT_TRUE(onSource(
                 QStringLiteral("INSERT INTO phongban (tenphongban, chutat) VALUES ('Phòng %1', 'P%1')").arg(n)));
         },
         [&](int) {
             const datafiles::ImportResult r =
                 datafiles::NhapBangThamKhao(ctx, source, ctx.reference.path(), yes, {});
             return r.ok ? QString() : r.message;
         },
         // The source's item of the union budget chart in no report comes
         // with the first import, the one a report places never.
         [&] {
             return std::vector<qint64>{rows("reference.phongban"),
                                        count(QStringLiteral("SELECT count(*) FROM reference.MLNSCD WHERE muc = '98'")),
                                        count(QStringLiteral("SELECT count(*) FROM reference.MLNSCD WHERE muc = '98' "
                                                             "AND tieumuc = '01'"))};
         },
         [](int saved) { return std::vector<qint64>{saved, saved > 0 ? 1 : 0, saved > 0 ? 1 : 0}; },
         datafiles::importFailureWords()},
        // This year's opening balance of 1111 is the carry's number times
        // 1.000: the next year holds the last carry's, the one before kept
        // aside.
        {"carry of balances",
         [&](int n) {
             attachNextYear();
             if (HasFatalFailure())
                 return;
             ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM finance.sodudaunam")));
             ASSERT_TRUE(testsupport::seed(
                 s, QStringLiteral("INSERT INTO finance.sodudaunam (matk, loaitien, sodudaunamvndno, "
                                   "sodudaunamvndco) VALUES ('1111', 'Đồng Việt Nam', ?, 0)"),
                 {n * 1000.0}));
         },
         [&](int) {
             using namespace carryforward;
             const CarryResult r = carryBalances(ctx, kNext, plan(carryforward::accounts(ctx, codesInUse(ctx))));
             return r.ok ? QString() : r.message;
         },
         [&] {
             return std::vector<qint64>{
                 rows("nextyear.sodudaunam"), count(QStringLiteral("SELECT total(sodudaunamvndno) FROM nextyear.sodudaunam")),
                 rows("nextyear.sodudaunamluu"),
                 count(QStringLiteral("SELECT total(sodudaunamvndno) FROM nextyear.sodudaunamluu")),
                 count(QStringLiteral("SELECT count(*) FROM finance.khoa WHERE namchuyensodu = '2016'"))};
         },
         [](int saved) {
             return std::vector<qint64>{saved > 0 ? 1 : 0, saved * 1000, saved > 1 ? 1 : 0,
                                        saved > 1 ? (saved - 1) * 1000 : 0, saved > 0 ? 1 : 0};
         },
         carryforward::failureWords()},
        // This year's opening stock is the carry's number of reams.
        {"carry of stock",
         [&](int n) {
             attachNextYear();
             if (HasFatalFailure())
                 return;
             ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM finance.vattuHHdaunam")));
             ASSERT_TRUE(testsupport::seed(
                 s, QStringLiteral("INSERT INTO finance.vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, "
                                   "dongia, strdongia, soluongton, strsoluongton, sotienvndton, strsotienvndton) "
                                   "VALUES ('Kho', 'Giấy', 'G1', 'ram', '152', 50000, '50.000', ?, '', ?, '')"),
                 {n, n * 50000.0}));
         },
         [&](int) {
             const carryforward::CarryResult r = carryforward::carryStock(ctx, kNext);
             return r.ok ? QString() : r.message;
         },
         [&] {
             return std::vector<qint64>{
                 rows("nextyear.vattuHHdaunam"), count(QStringLiteral("SELECT total(soluongton) FROM nextyear.vattuHHdaunam")),
                 count(QStringLiteral("SELECT count(*) FROM finance.khoa WHERE namchuyenvattu = '2016'"))};
         },
         [](int saved) { return std::vector<qint64>{saved > 0 ? 1 : 0, saved, saved > 0 ? 1 : 0}; },
         carryforward::failureWords()},
    };
    {
        const Writer& w = writers[which];
        int saved = 0;
        for (fault::DiskFault kind : {fault::DiskFault::Full, fault::DiskFault::Failing}) {
            const char* kindName = kind == fault::DiskFault::Full ? "full disk" : "failing disk";
            int failedCalls = 0;
            db::WriteObstacle o;
            o.kind = kind == fault::DiskFault::Full ? db::WriteObstacle::DiskFull : db::WriteObstacle::IoError;
            // Every failure is told by its cause, at a commit too, and never
            // by an earlier failure's.
            const QString causeTold = obstacleMessage(o, w.words);
            QElapsedTimer clock;
            clock.start();
            // Calls the engine passes over with the save whole (past a
            // save's commit: an import's compaction, whose failure loses
            // nothing) are taken ever more sparsely, till the next failure.
            int step = 1, quiet = 0;
            for (int k = 1; k <= 4000; k += step) {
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
                    if (!reached || HasFailure())
                        break;
                    if (++quiet >= 8)
                        step = std::min(step * 2, 32);
                    continue;
                }
                quiet = 0;
                step = 1;
                ++failedCalls;
                EXPECT_TRUE(reached) << told.toStdString();
                EXPECT_EQ(told, causeTold) << s.lastError().toStdString();
                expectSound();
                // Nothing of the failed save, all of those before; what was
                // typed stays for the next try.
                const std::vector<qint64> after = w.held();
                if (w.mayLeave) {
                    const std::vector<std::vector<qint64>> left = w.mayLeave(saved);
                    EXPECT_NE(std::find(left.begin(), left.end(), after), left.end())
                        << ::testing::PrintToString(after) << " after " << ::testing::PrintToString(before);
                } else {
                    EXPECT_EQ(after, before);
                }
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

TEST_F(DiskFaultSweep, AnImportOfAccountingDataLeavesEachPartWholeOrAbsentAndGoesThroughAgain)
{
    sweep(3);
}

TEST_F(DiskFaultSweep, AnImportOfAssetsFailsWholeAtAnyCallAndGoesThroughAgain)
{
    sweep(4);
}

TEST_F(DiskFaultSweep, AnImportOfReferenceListsFailsWholeAtAnyCallAndGoesThroughAgain)
{
    sweep(5);
}

TEST_F(DiskFaultSweep, ACarryOfBalancesFailsWholeAtAnyCallAndGoesThroughAgain)
{
    sweep(6);
}

TEST_F(DiskFaultSweep, ACarryOfStockFailsWholeAtAnyCallAndGoesThroughAgain)
{
    sweep(7);
}

} // namespace

// The disk fails in an import's compaction (after its part was written: the
// import is told done) where the journal stays, and again as the next import
// opens the files, whose first read rolls back that journal: that import
// is told the disk's cause, not a file it could not open, and goes through
// once the disk is back.
TEST_F(DiskFaultSweep, AnImportWhoseFilesFailAsTheyAreOpenedIsToldByItsCause)
{
    source = writerstest::otherComputerFile(pf, "VTTSgoc.mdb", "VTTS.MDB", kAssetsSource);
    ASSERT_FALSE(source.isEmpty());
    const auto import = [&](int n) {
        EXPECT_TRUE(onSource(QStringLiteral("UPDATE TSCD SET TenTS = 'Máy %1-' || ID").arg(n)));
        const datafiles::ImportResult r = datafiles::NhapDuLieuTaiSan(ctx, source, ctx.assets.path(), yes, {});
        return r.ok ? QString() : r.message;
    };
    db::WriteObstacle o;
    o.kind = db::WriteObstacle::IoError;
    const QString cause = obstacleMessage(o, datafiles::importFailureWords());
    int n = 0, compactionFailed = 0;
    for (int k = 1; k <= 400 && compactionFailed == 0; ++k) {
        fault::failDiskAtCall(data, k, fault::DiskFault::Failing);
        const QString told = import(++n);
        const bool reached = fault::diskFaultReached();
        fault::clear();
        // A failure the rollback could not undo on the failing disk leaves
        // the journal.
        if (told.isEmpty() && reached && QFileInfo::exists(ctx.assets.path() + QStringLiteral("-journal"))) {
            compactionFailed = n;
        } else if (!told.isEmpty()) {
            ASSERT_EQ(import(n), QString());
        }
    }
    ASSERT_GT(compactionFailed, 0) << "no fault in the compaction left its journal";
    fault::failDiskAtCall(data, 1, fault::DiskFault::Failing);
    const QString told = import(++n);
    const bool reached = fault::diskFaultReached();
    fault::clear();
    ASSERT_TRUE(reached);
    EXPECT_EQ(told, cause) << s.lastError().toStdString();
    expectSound();
    EXPECT_EQ(import(n), QString()) << s.lastError().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM assets.TSCD")), 2 * n);
    expectSound();
    expectNoJournals();
}
