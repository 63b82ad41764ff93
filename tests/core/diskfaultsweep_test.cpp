// The disk fills up or starts failing at any one of a save's writes, syncs or
// truncations, or one of its syncs fails with the writes it was to make safe
// dropped, under the engine's own file layer: the save says it failed, by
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
    qint64 count(const QString& sql) { return reader->scalar(sql).toLongLong(); }
    // What the writer's files hold, read by a connection of their own: not
    // what the connection that met the fault keeps of them.
    std::vector<qint64> heldOnDisk(const Writer& w)
    {
        db::Session fresh;
        for (const db::Database* d : {&ctx.finance, &ctx.reference, &ctx.assets, &ctx.work}) {
            EXPECT_TRUE(fresh.attach(d->schemaName(), d->path())) << fresh.lastError().toStdString();
        }
        if (s.isAttached(kNext)) {
            EXPECT_TRUE(fresh.attach(kNext, data + QStringLiteral("/TCCD2016.MDB"))) << fresh.lastError().toStdString();
        }
        reader = &fresh;
        const std::vector<qint64> held = w.held();
        reader = &s;
        fresh.detachAll();
        return held;
    }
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

    // Once a refused save has returned (the disk still full): no journal
    // that a reader must play back is left beside the files (one whose
    // header was never made whole is no journal to any reader), and a
    // connection that may not write (another program's, one opened
    // read-only) reads each of them.
    void expectReadableReadOnly()
    {
        for (const QString& j : QDir(data).entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden)) {
            const QByteArray bytes = testsupport::readFile(data + u'/' + j);
            EXPECT_TRUE(bytes.isEmpty() || bytes.at(0) == 0) << "a hot journal left: " << j.toStdString();
        }
        QStringList files;
        for (const db::Database* d : {&ctx.finance, &ctx.reference, &ctx.assets, &ctx.work})
            files << d->path();
        if (s.isAttached(kNext))
            files << data + QStringLiteral("/TCCD2016.MDB");
        for (const QString& f : std::as_const(files)) {
            sqlite3* h = nullptr;
            int rc = sqlite3_open_v2(QFile::encodeName(f).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            EXPECT_EQ(rc, SQLITE_OK) << f.toStdString() << ": " << sqlite3_errmsg(h);
            sqlite3_close(h);
        }
    }
    // After a save told saved: all saves so far there, the files sound, no
    // journal left.
    void expectSaved(const Writer& w, int& saved)
    {
        ++saved;
        EXPECT_EQ(w.held(), w.expected(saved));
        expectSound();
        expectNoJournals();
    }
    // After a save told `told` (`cause` expected) that the fault `reached`:
    // the files sound with nothing of it (each part whole or absent for a
    // writer of parts) and all of those before, what was typed there for
    // the next try; then, the fault gone, the same save goes through on the
    // same connection.
    void expectRefusedThenSaved(const Writer& w, int& saved, const std::vector<qint64>& before, const QString& told,
                                const QString& cause, bool reached, bool readAfresh = false,
                                bool readOnlyReads = false)
    {
        EXPECT_TRUE(reached) << told.toStdString();
        if (readOnlyReads)
            expectReadableReadOnly();
        EXPECT_EQ(told, cause) << s.lastError().toStdString();
        expectSound();
        const std::vector<qint64> after = w.held();
        if (w.mayLeave) {
            const std::vector<std::vector<qint64>> left = w.mayLeave(saved);
            EXPECT_NE(std::find(left.begin(), left.end(), after), left.end())
                << ::testing::PrintToString(after) << " after " << ::testing::PrintToString(before);
        } else {
            EXPECT_EQ(after, before);
        }
        if (readAfresh) {
            EXPECT_EQ(heldOnDisk(w), after) << "the files read afresh";
        }
        const QString again = w.save(saved + 1);
        EXPECT_EQ(again, QString()) << s.lastError().toStdString();
        if (again.isEmpty())
            ++saved;
        EXPECT_EQ(w.held(), w.expected(saved));
        if (readAfresh) {
            EXPECT_EQ(heldOnDisk(w), w.expected(saved)) << "the files read afresh";
        }
        expectSound();
        expectNoJournals();
        EXPECT_FALSE(s.inTransaction());
    }

    // Sweeps the writer `which` of the table below.
    void sweep(int which);
    // The writer's saves with the temp folder full, tiny or taking no file;
    // the saves each of the three refused.
    std::vector<int> sweepTempFolder(const Writer& w, int& saved);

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
    // The connection `count` reads through.
    db::Session* reader = &s;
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
        // The saves of one transaction (the imports' parts and compactions
        // aside) also meet a sync that fails once with the writes it was to
        // make safe lost (syncs alone are counted, each one taken), and leave
        // no journal once refused on a full disk.
        const bool oneTransaction = which != 3 && which != 4 && which != 5;
        for (fault::DiskFault kind : {fault::DiskFault::Full, fault::DiskFault::Failing, fault::DiskFault::SyncLost}) {
            if (kind == fault::DiskFault::SyncLost && !oneTransaction)
                continue;
            const bool lost = kind == fault::DiskFault::SyncLost;
            const char* kindName = kind == fault::DiskFault::Full      ? "full disk"
                                   : kind == fault::DiskFault::Failing ? "failing disk"
                                                                       : "sync losing its writes";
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
                    expectSaved(w, saved);
                    if (!reached || HasFailure())
                        break;
                    if (!lost && ++quiet >= 8)
                        step = std::min(step * 2, 32);
                    continue;
                }
                quiet = 0;
                step = 1;
                ++failedCalls;
                // Nothing of the failed save; the disk back, it goes through.
                expectRefusedThenSaved(w, saved, before, told, causeTold, reached, lost,
                                       oneTransaction && kind != fault::DiskFault::Failing);
                if (HasFailure())
                    return;
            }
            EXPECT_GT(failedCalls, lost ? 1 : 3);
            std::printf("[ disk     ] %s, %s: %d calls failed, %d saves in all, %lld ms\n", w.name, kindName,
                        failedCalls, saved, (long long)clock.elapsed());
        }
        (void)sweepTempFolder(w, saved);
    }
}

// The temp folder (where the engine keeps its sorts, a statement's journal,
// temporary tables and a compaction's copy) full, tiny or taking no file,
// from the K-th call on one of its files (tiny: with K-1 pages of room, four
// pages a step in the normal suite): a
// save that meets it is told the temp folder's cause by its name, leaves
// the files sound with nothing of it, and goes through once the folder is
// back. Every K with DORVANEL_FULL_SWEEPS=1; in the normal suite, as in
// the sweep of the data disk, the calls past a run of saves the fault left
// whole are taken ever more sparsely.
std::vector<int> DiskFaultSweep::sweepTempFolder(const Writer& w, int& saved)
{
    std::vector<int> refused;
    const bool every = qEnvironmentVariableIntValue("DORVANEL_FULL_SWEEPS") != 0;
    const fault::TempFolder tmp;
    for (const fault::TempFault kind : {fault::TempFault::Full, fault::TempFault::Tiny, fault::TempFault::Unwritable}) {
        const char* kindName = kind == fault::TempFault::Full   ? "full temp folder"
                               : kind == fault::TempFault::Tiny ? "tiny temp folder"
                                                                : "temp folder taking no file";
        const QString causeTold = obstacleMessage(
            {kind == fault::TempFault::Unwritable ? db::WriteObstacle::TempFolderRefused : db::WriteObstacle::TempFolderFull,
             tmp.path()},
            w.words);
        QElapsedTimer clock;
        clock.start();
        int failedCalls = 0, reachedCalls = 0, step = 1, quiet = 0;
        for (int k = 1; k <= 4000; k += step) {
            SCOPED_TRACE(std::string(w.name) + ", " + kindName + " at " + std::to_string(k));
            w.type(saved + 1);
            if (HasFatalFailure())
                return refused;
            const std::vector<qint64> before = w.held();
            if (kind == fault::TempFault::Tiny)
                fault::breakTempFolder(tmp.path(), kind, 1, qint64(k - 1) * (every ? 4096 : 16384));
            else
                fault::breakTempFolder(tmp.path(), kind, k);
            const QString told = w.save(saved + 1);
            const bool reached = fault::tempFaultReached();
            fault::clear();
            reachedCalls += reached ? 1 : 0;
            if (told.isEmpty()) {
                expectSaved(w, saved);
                if (!reached || HasFailure())
                    break;
                if (!every && ++quiet >= 4)
                    step = std::min(step * 2, 64);
                continue;
            }
            quiet = 0;
            step = 1;
            ++failedCalls;
            expectRefusedThenSaved(w, saved, before, told, causeTold, reached);
            if (HasFailure())
                return refused;
        }
        refused.push_back(failedCalls);
        std::printf("[ temp     ] %s, %s: %d saves met it, %d failed, %d saves in all, %lld ms\n", w.name, kindName,
                    reachedCalls, failedCalls, saved, (long long)clock.elapsed());
    }
    return refused;
}

// A year of many vouchers: a budget report of the own unit saved again
// replaces its closing voucher inside the save, and the journal of that
// inner step outgrows memory into the temp folder. With the temp folder full,
// tiny or taking no file from each of its calls in turn the save is told the
// temp folder's cause by its name (the data disk has room), nothing of it is
// written, and it goes through once the folder is back.
TEST_F(DiskFaultSweep, ABudgetReportOfALargeYearMeetsTheTempFolderAndIsToldSo)
{
    const auto rows = [&](const QString& table) { return count(QStringLiteral("SELECT count(*) FROM ") + table); };
    ASSERT_TRUE(testsupport::seed(
        s, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                          "INSERT INTO finance.chungtu (SOCT, sohieuct, Loaict, Ngayct, ngayctchuan, Nguoigiaodich) "
                          "SELECT i, 'PC ' || i, 'Phiếu chi', '05/01/2015', '20150105', printf('%050d', i) FROM n")));
    ASSERT_TRUE(testsupport::seed(
        s, QStringLiteral("INSERT INTO finance.chitietct (idct, diengiai, matkno, matkco, sotienvnd) "
                          "SELECT c.id, printf('%080d', c.id * 10 + k.k), '6612', '1111', 1000 * k.k FROM "
                          "finance.chungtu c, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k")));
    const qint64 lines = rows(QStringLiteral("finance.chitietct"));
    const QString unit = QStringLiteral("Công đoàn cơ sở Hoà Bình");
    const QString closings = QStringLiteral("finance.chungtu WHERE noidunggiaodich LIKE '(k/cB07-CN)%'");
    const Writer w{
        "budget report of a large year",
        [&](int) {
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.chitieuNSCDtemp")));
            int stt = 0;
            for (const auto& [item, sub, shown] : {std::tuple{"II", "A", "6.300.000"}, std::tuple{"II", "B", "7.500.000"},
                                                   std::tuple{"30", "00", "6.300.000"}, std::tuple{"37", "00", "1.200.000"}})
                ASSERT_TRUE(testsupport::seed(
                    s, QStringLiteral("INSERT INTO work.chitieuNSCDtemp (masomuc, masotieumuc, chitieu, stt, "
                                      "Strsoquyettoan) VALUES (?, ?, 'x', ?, ?)"),
                    {QLatin1String(item), QLatin1String(sub), stt += 10, QLatin1String(shown)}));
        },
        [&](int) {
            budget::ReportToSave r = writerstest::b07Report(unit, QStringLiteral("Cả năm"));
            r.ownName = unit;
            const budget::BudgetSaveResult k = budget::saveReport(ctx, r);
            return k.ok ? QString() : k.message;
        },
        [&] {
            return std::vector<qint64>{rows(QStringLiteral("finance.baocaoNSCD")), rows(QStringLiteral("finance.chitieuNSCD")),
                                       rows(closings), rows(QStringLiteral("finance.chitietct"))};
        },
        [&](int saved) {
            return std::vector<qint64>{saved, saved * 4, saved > 0 ? 1 : 0, lines + (saved > 0 ? 2 : 0)};
        }};
    // The first save makes the closing voucher; each after it replaces it.
    w.type(1);
    ASSERT_EQ(w.save(1), QString());
    int saved = 1;
    ASSERT_EQ(w.held(), w.expected(saved));
    const std::vector<int> refused = sweepTempFolder(w, saved);
    ASSERT_EQ(refused.size(), 3u);
    for (const int n : refused)
        EXPECT_GT(n, 0);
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

// A voucher with a stock and an asset line: the first sync of the finance
// file's journal, or of the assets file's, fails once and the share drops
// what it was given since (a network client dropping the refused pages).
// The user is told the disk's cause; nothing of the voucher is in any file
// nor on the connection; the same voucher saved again is there once, whole.
TEST_F(DiskFaultSweep, AVoucherWhoseJournalSyncFailsWithItsWritesLostLeavesNothingAndIsSavedWholeAgain)
{
    const auto rows = [&] {
        return std::vector<qint64>{count(QStringLiteral("SELECT count(*) FROM finance.chungtu")),
                                   count(QStringLiteral("SELECT count(*) FROM finance.chitietct")),
                                   count(QStringLiteral("SELECT count(*) FROM finance.vattuHH")),
                                   count(QStringLiteral("SELECT count(*) FROM assets.TSCD")),
                                   count(QStringLiteral("SELECT count(*) FROM assets.ChitietNGHM"))};
    };
    const Writer w{"voucher", [](int) {},
                   [&](int n) {
                       const vouchers::SaveResult r =
                           vouchers::saveVoucher(ctx, testsupport::tenLineVoucher(QStringLiteral("PC %1").arg(n), n));
                       return r.ok ? QString() : r.message;
                   },
                   rows, [](int saved) { return std::vector<qint64>{saved, saved * 10, saved, saved, saved}; }};
    db::WriteObstacle o;
    o.kind = db::WriteObstacle::IoError;
    const QString cause = obstacleMessage(o, w.words);
    int saved = 0;
    for (const db::Database* file : {&ctx.finance, &ctx.assets}) {
        SCOPED_TRACE(file->schemaName().toStdString());
        const std::vector<qint64> before = w.held();
        fault::failDiskAtCall(file->path() + QStringLiteral("-journal"), 1, fault::DiskFault::SyncLost);
        const QString told = w.save(saved + 1);
        const bool reached = fault::diskFaultReached();
        fault::clear();
        expectRefusedThenSaved(w, saved, before, told, cause, reached, true);
    }
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(heldOnDisk(w), w.expected(2));
}

} // namespace

// An import of accounting data on a disk with little room, a little more
// at each try, on its own and on a share that also refuses to make a file:
// each import the room does not take is told the full disk, whichever of its
// parts met it (a failed statement of a part is followed by looks at its
// tables, which must not take the failure's cause away), and leaves each
// part whole or absent.
TEST_F(DiskFaultSweep, AnImportOnADiskWithLittleRoomIsToldTheFullDisk)
{
    source = writerstest::otherComputerFile(pf, "TCCDgoc.MDB", "TCCD2015.MDB", kAccountingSource);
    ASSERT_FALSE(source.isEmpty());
    db::WriteObstacle full;
    full.kind = db::WriteObstacle::DiskFull;
    const QString cause = obstacleMessage(full, datafiles::importFailureWords());
    int n = 0;
    for (const bool noNewFiles : {false, true}) {
        int failed = 0;
        // A share that makes no file makes no journal either, whatever the room.
        for (qint64 room = 0; room <= (noNewFiles ? 0 : 1024 * 1024); room += 4096) {
            SCOPED_TRACE((noNewFiles ? "a share that makes no file, " : "") + std::to_string(room) + " bytes free");
            ASSERT_TRUE(onSource(QStringLiteral("UPDATE chungtu SET sohieuct = 'NK%1-' || id; "
                                                "UPDATE baocaoNSCD SET Tendonvi = 'CĐ %1'")
                                     .arg(++n)));
            fault::leaveRoom(data, room);
            if (noNewFiles)
                fault::refuseNewFiles(data);
            const datafiles::ImportResult r =
                datafiles::NhapDuLieuKeToan(ctx, source, ctx.finance.path(), yes, {});
            fault::clear();
            expectSound();
            if (r.ok)
                break;
            ++failed;
            EXPECT_EQ(r.message, cause) << s.lastError().toStdString();
            if (HasFailure())
                return;
        }
        EXPECT_GT(failed, noNewFiles ? 0 : 3);
    }
    expectNoJournals();
}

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
