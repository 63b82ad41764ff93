// A save that meets a full disk, a data file it may not write or a data
// folder without write permission says so in the system's words, naming the
// file or the folder, never the engine's words nor "check what you typed":
// nothing is written, what was typed stays, and the same save goes through
// once the cause is gone. The disk and the permissions are the test file
// layer's (the suite may run as a user whom no permission stops).
#include "core/writecontext.h"
#include "support/runcontexts.h"
#include "writers_fixture.h"
#include "support/cashvouchers.h"
#include "support/faultvfs.h"
#include "assets/assetwriter.h"
#include "core/assetcalc.h"
#include "core/assetregister.h"
#include "core/stock.h"
#include "core/writecontext.h"
#include "balances/openingbalances.h"
#include "budget/budgetsave.h"
#include "materials/materials.h"
#include "platform/db/recordset.h"
#include "platform/db/writeobstacle.h"
#include "core/writefailure.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include "support/seed.h"
#include "support/alteredfile.h"

namespace {

namespace fault = testsupport::faultvfs;

// A full disk, a file or a folder without write permission, a disk that
// fails its reads and writes, the data folder gone (a disk taken out), a disk
// with 16 KB and with 64 KB free, a full share that refuses to make a file.
enum class Cause { DiskFull, ReadOnlyFile, ReadOnlyFolder, IoError, FolderGone, Room4K, Room16K, Room64K, NoNewFiles };
const Cause kAllCauses[] = {Cause::DiskFull,  Cause::ReadOnlyFile, Cause::ReadOnlyFolder, Cause::IoError,
                            Cause::FolderGone, Cause::Room4K,       Cause::Room16K,        Cause::NoNewFiles};

class WriteObstacles : public writerstest::Fixture {
protected:
    void SetUp() override
    {
        writerstest::Fixture::SetUp();
        ctx.rights = QStringLiteral("Q-Ks-Ts-Ns");
        G().gThuMucChuongTrinh = pf.path();
        G().gDbTaiChinh = ctx.finance;
        G().gDbVTTS = ctx.assets;
        G().gDbHTLocal = ctx.work;
        G().gDbThamKhao = ctx.reference;
    }
    void TearDown() override
    {
        fault::clear();
        G().gDbTaiChinh = G().gDbVTTS = G().gDbHTLocal = G().gDbThamKhao = db::Database();
        writerstest::Fixture::TearDown();
    }
    // Opens the file of `schema` again, so that the file layer's permissions
    // of now apply to it.
    void reopen(const QString& schema)
    {
        const QString path = s.pathOf(schema);
        ASSERT_TRUE(s.detach(schema));
        ASSERT_TRUE(s.attach(schema, path)) << s.lastError().toStdString();
    }
    void arm(Cause c, const QString& schema)
    {
        switch (c) {
        case Cause::DiskFull:
            fault::fillDisk(pf.path());
            break;
        case Cause::ReadOnlyFile:
            fault::denyFileWrites(s.pathOf(schema));
            reopen(schema);
            break;
        case Cause::ReadOnlyFolder:
            fault::denyFolderWrites(pf.path());
            break;
        case Cause::IoError:
            fault::failInputOutput(pf.path());
            break;
        case Cause::FolderGone:
            ASSERT_TRUE(QDir().rename(pf.path(), pf.path() + QStringLiteral("-rutra")));
            break;
        case Cause::Room16K:
            fault::leaveRoom(pf.path(), 16 * 1024);
            break;
        case Cause::Room4K:
            fault::leaveRoom(pf.path(), 4 * 1024);
            break;
        case Cause::Room64K:
            fault::leaveRoom(pf.path(), 64 * 1024);
            break;
        case Cause::NoNewFiles:
            fault::refuseNewFiles(pf.path());
            break;
        }
    }
    void lift(Cause c, const QString& schema)
    {
        fault::clear();
        if (c == Cause::ReadOnlyFile)
            reopen(schema);
        if (c == Cause::FolderGone) {
            ASSERT_TRUE(QDir().rename(pf.path() + QStringLiteral("-rutra"), pf.path()));
        }
    }
    QString expected(Cause c, const QString& schema) const
    {
        switch (c) {
        case Cause::IoError:
            return QStringLiteral("Chưa ghi được vì ổ đĩa chứa các file dữ liệu bị lỗi khi đọc, ghi.\r\nSố liệu vừa nhập"
                                  " vẫn còn nguyên, cần kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi ghi lại!");
        case Cause::FolderGone:
            return QStringLiteral("Chưa ghi được vì không còn thấy thư mục ") + pf.path() +
                   QStringLiteral(" (ổ đĩa đã bị rút ra hoặc mất đường nối mạng).\r\nSố liệu vừa nhập vẫn còn nguyên,"
                                  " cần cắm lại ổ đĩa hoặc nối lại mạng rồi ghi lại!");
        case Cause::Room4K:
        case Cause::Room16K:
        case Cause::Room64K:
        case Cause::NoNewFiles:
        case Cause::DiskFull:
            return QStringLiteral("Chưa ghi được vì ổ đĩa chứa các file dữ liệu đã đầy.\r\nSố liệu vừa nhập vẫn còn "
                                  "nguyên, cần giải phóng bớt chỗ trống trên ổ đĩa rồi ghi lại!");
        case Cause::ReadOnlyFile:
            return QStringLiteral("Chưa ghi được vì không có quyền ghi vào file ") + s.pathOf(schema) +
                   QStringLiteral(".\r\nSố liệu vừa nhập vẫn còn nguyên, cần được cấp quyền ghi vào file này rồi ghi lại!");
        case Cause::ReadOnlyFolder:
            return QStringLiteral("Chưa ghi được vì không có quyền ghi vào thư mục ") + pf.path() +
                   QStringLiteral(".\r\nSố liệu vừa nhập vẫn còn nguyên, cần được cấp quyền ghi vào thư mục này rồi ghi"
                                  " lại!");
        }
        return QString();
    }
    // The shared files as they stand on the disk.
    QByteArray sharedFiles() const
    {
        QByteArray out;
        for (const char* f : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"})
            out += testsupport::readFile(pf.file(QLatin1String(f)));
        return out;
    }
    // A save of each kind the user types, with what it needs typed first.
    struct Writer {
        const char* name;
        QString schema;                // the file it writes
        QString typed;                 // the scratch table holding what was typed ("" none)
        std::function<void()> type;
        std::function<QString()> save; // "" when saved, else the message
    };
    // What tells one run of the saves from another: the budget report's
    // period and unit, and the asset's number.
    struct Round {
        QString period;
        QString unit;
        int asset;
    };
    QList<Writer> savesOf(int& voucherNo, const Round& round)
    {
        const QString assetRow =
            QStringLiteral("INSERT INTO work.TSCDtemp (MaloaiTS, TenloaiTS, TenTS, Donvitinh, SohieuTS, SoTS, Strsoluong,"
                           " StrNguyengia, Ngaycttang) VALUES ('1010101', 'Nhà làm việc', 'Nhà %1', 'Cái', '1010101-%2', %3,"
                           " '1', '3.000.000', '02/03/2015')")
                .arg(QChar(u'A' + round.asset - 1))
                .arg(round.asset, 4, 10, QChar(u'0'))
                .arg(round.asset);
        return {
            {"voucher", db::schema::Finance, QString(), [] {},
             [&voucherNo, this] {
                 ++voucherNo;
                 const vouchers::SaveResult r = vouchers::saveVoucher(
                     ctx, testsupport::cashPayment(QStringLiteral("PC %1").arg(voucherNo), voucherNo, 2));
                 return r.ok ? QString() : r.message;
             }},
            {"opening balance", db::schema::Finance, QStringLiteral("work.sodudaunamtemp"),
             [this] { ASSERT_TRUE(balances::makeBackup(ctx)); },
             [this] {
                 return messageOf(
                     balances::saveRow(ctx, 0, {{"matk", QStringLiteral("461")}, {"Sodudaunamvndco", 12000000.0}}));
             }},
            {"budget report", db::schema::Finance, QStringLiteral("work.chitieuNSCDtemp"),
             [this] {
                 ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.chitieuNSCDtemp")));
                 ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO work.chitieuNSCDtemp (masomuc, masotieumuc,"
                                                                 " chitieu, stt, Strsoquyettoan) VALUES ('22', '00', 'Thu',"
                                                                 " 1, '5')")));
             },
             [this, round] { return saveReport(round.period, round.unit); }},
            {"asset", db::schema::Assets, QStringLiteral("work.TSCDtemp"),
             [this, assetRow] {
                 ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.TSCDtemp")));
                 ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.ChitietNGHMtemp")));
                 ASSERT_TRUE(testsupport::seed(s, assetRow)) << s.lastError().toStdString();
             },
             [this] {
                 const WriteResult r = assets::saveAsset(ctx, true, QStringLiteral("ChitietNGHM"), 0);
                 return r.ok ? QString() : r.message;
             }},
            {"opening stock", db::schema::Finance, QStringLiteral("work.vattuHHdaunamtemp"),
             [this] {
                 ASSERT_TRUE(materials::makeScratch(ctx));
                 ASSERT_TRUE(testsupport::seed(
                     s, QStringLiteral("INSERT INTO work.vattuHHdaunamtemp (tenkho, tenvtts, masovtts, donvitinh, matk,"
                                       " strdongia, strsoluongton, strsotienvndton) VALUES ('Kho', 'Giấy', 'G1', 'ram',"
                                       " '152', '50.000', '2', '100.000')")));
             },
             [this] { return messageOf(materials::saveOpeningStock(ctx)); }},
        };
    }
    // Saves the settlement report of `period` typed in the work file; "" when
    // saved, else the message.
    QString saveReport(const QString& period, const QString& unit)
    {
        budget::ReportToSave r;
        r.book = budget::Book::Entered;
        r.title = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
        r.period = period;
        r.unitName = unit;
        r.header = {{"Loaibaocao", r.title.text}, {"Kybaocao", r.period}, {"Tendonvi", r.unitName}};
        const budget::BudgetSaveResult k = budget::saveReport(ctx, r);
        return k.ok ? QString() : k.message;
    }
    qint64 rows(const QString& table)
    {
        return table.isEmpty() ? 0 : s.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
    }
};

TEST_F(WriteObstacles, EachSaveNamesTheCauseKeepsWhatWasTypedAndGoesThroughOnceItIsGone)
{
    int voucherNo = 0;
    QList<Writer> writers = savesOf(voucherNo, {QStringLiteral("Quý I"), QStringLiteral("Công đoàn A"), 1});
    writers.append({"materials ledger rebuilt", db::schema::Finance, QString(), [] {},
                    [&] { return messageOf(materials::TinhLaiBangVatTu(ctx)); }});
    for (const Writer& w : writers) {
        for (Cause c : kAllCauses) {
            SCOPED_TRACE(std::string(w.name) + ", cause " + std::to_string(int(c)));
            w.type();
            const qint64 typed = rows(w.typed);
            const QByteArray before = sharedFiles();
            arm(c, w.schema);
            EXPECT_EQ(w.save(), expected(c, w.schema));
            EXPECT_FALSE(s.inTransaction());
            lift(c, w.schema);
            EXPECT_EQ(sharedFiles(), before);
            EXPECT_EQ(rows(w.typed), typed);
            EXPECT_EQ(w.save(), QString()) << s.lastError().toStdString();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("finance.chungtu")), qint64(std::size(kAllCauses)));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}

// A failing disk's error number is not kept for a failure that comes later:
// a save refused for want of room right after one that met a failing disk
// is told as the full disk it is.
TEST_F(WriteObstacles, AnOlderFailuresCauseDoesNotNameALaterOne)
{
    int voucherNo = 200;
    const auto save = [&] {
        ++voucherNo;
        const vouchers::SaveResult r =
            vouchers::saveVoucher(ctx, testsupport::cashPayment(QStringLiteral("PC %1").arg(voucherNo), voucherNo, 2));
        return r.ok ? QString() : r.message;
    };
    for (const Cause later : {Cause::NoNewFiles, Cause::DiskFull, Cause::Room4K}) {
        SCOPED_TRACE("later cause " + std::to_string(int(later)));
        // The disk itself fails the save's first write, under the engine's
        // own file layer, which keeps the failure's number.
        fault::failDiskAtCall(pf.path(), 1, fault::DiskFault::Failing);
        EXPECT_EQ(save(), expected(Cause::IoError, db::schema::Finance));
        EXPECT_TRUE(fault::diskFaultReached());
        fault::clear();
        // Nothing between the two: the older failure's number is the last one.
        arm(later, db::schema::Finance);
        EXPECT_EQ(save(), expected(later, db::schema::Finance));
        lift(later, db::schema::Finance);
        EXPECT_EQ(save(), QString()) << s.lastError().toStdString();
    }
}

// The share fails one read of a save, or lets the handles go (their lease
// expired) in the middle of it, as the system answers, at each call in turn:
// the engine calls most such reads damage, and a commit may meet either. The
// save is told the disk's cause, whether or not the file reads again by the
// time the cause is looked for; what was typed stays, and the same save goes
// through once the share answers. After a failed read nothing of the save is
// written (handles lost in the middle of a commit may leave its journal to
// roll back for the next reader). Every call with DORVANEL_FULL_SWEEPS=1; in
// the normal suite the handles are lost at every 16th call only.
TEST_F(WriteObstacles, AFailedReadAndHandlesLostInTheMiddleOfASaveAreToldByTheirCause)
{
    int voucherNo = 300;
    const QList<Writer> writers = savesOf(voucherNo, {QStringLiteral("Quý III"), QStringLiteral("Công đoàn C"), 3});
    const struct {
        const char* name;
        std::function<void(int)> arm;
        bool filesAsTheyWere;
    } faults[] = {
        {"one failed read", [&](int k) { fault::failReadOnce(pf.path(), k); }, true},
        {"handles lost", [&](int k) { fault::expireHandlesAtCall(pf.path(), k); }, false},
    };
    const bool every = qEnvironmentVariableIntValue("DORVANEL_FULL_SWEEPS") != 0;
    QElapsedTimer clock;
    clock.start();
    for (const Writer& w : writers) {
        for (const auto& f : faults) {
            int failures = 0;
            const int step = every || f.filesAsTheyWere ? 1 : 16;
            for (int k = 1; k <= 400; k += step) {
                SCOPED_TRACE(std::string(w.name) + ", " + f.name + " at " + std::to_string(k));
                w.type();
                const qint64 typed = rows(w.typed);
                const QByteArray before = sharedFiles();
                f.arm(k);
                const QString told = w.save();
                const bool reached = fault::shareFaultReached();
                fault::clear();
                if (told.isEmpty()) {
                    if (!reached)
                        break;
                    continue;
                }
                ++failures;
                EXPECT_TRUE(reached) << told.toStdString();
                EXPECT_EQ(told, expected(Cause::IoError, w.schema)) << s.lastError().toStdString();
                EXPECT_FALSE(s.inTransaction());
                if (f.filesAsTheyWere) {
                    EXPECT_EQ(sharedFiles(), before);
                }
                EXPECT_EQ(rows(w.typed), typed);
                EXPECT_EQ(w.save(), QString()) << s.lastError().toStdString();
                if (HasFailure())
                    return;
            }
            EXPECT_GT(failures, 0) << w.name << ", " << f.name;
            std::printf("[ share    ] %s, %s: %d saves failed, %lld ms\n", w.name, f.name, failures,
                        (long long)clock.restart());
        }
    }
}

// A trigger another tool put into the file a save writes, refusing the
// change stamp every save writes last: each save tells the file altered by
// its name, not the generic failure; nothing is written, what was typed
// stays, and the save goes through once the trigger is gone. A trigger the
// connection alone made (no file holds it) is no file altered.
TEST_F(WriteObstacles, ATriggerAnotherToolPutIntoTheFileIsToldAsTheFileAltered)
{
    int voucherNo = 100;
    const QList<Writer> writers = savesOf(voucherNo, {QStringLiteral("Quý II"), QStringLiteral("Công đoàn B"), 2});
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        w.type();
        const qint64 typed = rows(w.typed);
        ASSERT_TRUE(testsupport::seedScript(
            s, QStringLiteral("CREATE TRIGGER %1.khac_u BEFORE UPDATE ON khoa BEGIN SELECT RAISE(ABORT, 'khong'); END;"
                              "CREATE TRIGGER %1.khac_i BEFORE INSERT ON khoa BEGIN SELECT RAISE(ABORT, 'khong'); END;")
                   .arg(w.schema)));
        const QByteArray before = sharedFiles();
        EXPECT_EQ(w.save(), testsupport::alteredFileMessage(s.pathOf(w.schema)));
        EXPECT_FALSE(s.inTransaction());
        EXPECT_EQ(sharedFiles(), before);
        EXPECT_EQ(rows(w.typed), typed);
        ASSERT_TRUE(testsupport::seedScript(
            s, QStringLiteral("DROP TRIGGER %1.khac_u; DROP TRIGGER %1.khac_i;").arg(w.schema)));
        EXPECT_EQ(w.save(), QString()) << s.lastError().toStdString();
    }
    // The same refusal from a trigger of the connection alone is told as a
    // failure without a cause.
    ASSERT_TRUE(testsupport::seed(
        s, QStringLiteral("CREATE TEMP TRIGGER khac BEFORE UPDATE ON finance.khoa BEGIN SELECT RAISE(ABORT, 'khong'); END")));
    const vouchers::SaveResult r = vouchers::saveVoucher(ctx, testsupport::cashPayment(QStringLiteral("PC 1"), 1, 2));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, vouchers::saveFailedMessage());
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DROP TRIGGER temp.khac")));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}

// A budget report of many lines near a full disk: the lines made numbers in
// the work file fill the disk part-way, and the save tells the full disk
// (the recordset's failed update is the cause told, whatever ran after it),
// never the words of a failure without a cause.
TEST_F(WriteObstacles, ABudgetReportOfManyLinesNearAFullDiskTellsTheFullDisk)
{
    int lines = 0;
    const auto type = [&] {
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.chitieuNSCDtemp")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO work.chitieuNSCDtemp (masomuc, masotieumuc, chitieu, stt, Strsoquyettoan, Strsodutoan) "
            "SELECT printf('%02d', 20 + i % 60), printf('%02d', i % 90), printf('Chỉ tiêu số %d của báo cáo', i), i,"
            " printf('%d.%03d.000', i, i % 1000), printf('%d.500.000', i) FROM n").arg(lines)))
            << s.lastError().toStdString();
    };
    const auto save = [&] { return saveReport(QStringLiteral("Quý II"), QStringLiteral("Công đoàn B")); };
    const int n = 600;
    for (Cause c : {Cause::Room16K, Cause::Room64K}) {
        SCOPED_TRACE("cause " + std::to_string(int(c)));
        lines = n;
        type();
        const QByteArray before = sharedFiles();
        arm(c, db::schema::Finance);
        EXPECT_EQ(save(), expected(c, db::schema::Finance));
        EXPECT_FALSE(s.inTransaction());
        lift(c, db::schema::Finance);
        EXPECT_EQ(sharedFiles(), before);
        EXPECT_EQ(rows(QStringLiteral("work.chitieuNSCDtemp")), n);
        EXPECT_EQ(save(), QString()) << s.lastError().toStdString();
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE Kybaocao = 'Quý II'")));
    }
}

// The asset steps that rewrite a file without a save of their own (the
// recompute of an asset's ledger, the year's register in the work file) tell
// the cause the same way, leave the file as it was, and go through once the
// cause is gone.
TEST_F(WriteObstacles, TheAssetStepsNameTheCauseAndChangeNothing)
{
    // An asset whose ledger row has a date but no date key yet: the recompute
    // writes the key and the running values.
    ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
        "INSERT INTO assets.TSCD (ID, TenTS) VALUES (1, 'Máy tính');"
        "INSERT INTO assets.ChitietNGHM (IDTSCD, Ngayct, LoaichitietNGHM, soluongtang, dongiatang, nguyengiatang,"
        " Sohieuct) VALUES (1, '02/03/2015', 'Ghi tăng TS', 1000, 5000000000, 5000000000, 'GT 1');")))
        << s.lastError().toStdString();
    const auto ledgerKey = [&] { return s.scalar(QStringLiteral("SELECT ngayctchuan FROM assets.ChitietNGHM")); };
    const auto registerRows = [&] { return s.scalar(QStringLiteral("SELECT count(*) FROM work.tscdtemp")).toLongLong(); };
    const struct {
        const char* name;
        QString schema; // the file it writes
        std::function<void()> prepare;
        std::function<bool()> run;
        std::function<bool()> done;
    } steps[] = {
        {"asset ledger recomputed", db::schema::Assets,
         [&] { ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE assets.ChitietNGHM SET ngayctchuan = NULL, nam = NULL"))); },
         [&] {
             db::Recordset a =
                 db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = 1"));
             a.moveFirst();
             return TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep"));
         },
         [&] { return ledgerKey().toString() == QLatin1String("20150302"); }},
        {"year's asset register", db::schema::Work,
         [&] {
             // A listed asset gone before the year is dropped from the register.
             ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
                 "DELETE FROM work.tscdtemp; INSERT INTO work.tscdtemp (ID, nam10) VALUES (1, 2);"
                 "UPDATE assets.ChitietNGHM SET ngayctchuan = '20150302', nam = '2015', soluongcuoinam = 0,"
                 " nguyengiacuoinam = 0;")));
         },
         [&] { return LapSoTSCDTheoNam(testsupport::sharedWriteContext(), QStringLiteral("2016")); }, [&] { return registerRows() == 0; }},
    };
    for (const auto& st : steps) {
        // The steps read what they rewrite through the test's own reads, which
        // a failing disk fails too; their writes are small.
        for (Cause c : {Cause::DiskFull, Cause::ReadOnlyFile, Cause::ReadOnlyFolder, Cause::FolderGone, Cause::Room4K}) {
            SCOPED_TRACE(std::string(st.name) + ", cause " + std::to_string(int(c)));
            st.prepare();
            if (HasFatalFailure())
                return;
            rec.texts.clear();
            arm(c, st.schema);
            const QByteArray before = testsupport::readFile(s.pathOf(st.schema));
            EXPECT_FALSE(st.run());
            EXPECT_EQ(rec.texts, QStringList{expected(c, st.schema)});
            EXPECT_EQ(testsupport::readFile(s.pathOf(st.schema)), before);
            EXPECT_FALSE(st.done());
            EXPECT_FALSE(s.inTransaction());
            lift(c, st.schema);
            rec.texts.clear();
            EXPECT_TRUE(st.run()) << s.lastError().toStdString();
            EXPECT_TRUE(st.done());
            EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
        }
    }
}

// An asset ledger that cannot be read (a disk failing its reads) is told by
// its cause, not taken for an asset without movements.
TEST_F(WriteObstacles, AnAssetLedgerThatCannotBeReadIsToldNotSkipped)
{
    ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
        "INSERT INTO assets.TSCD (ID, TenTS) VALUES (1, 'Máy tính');"
        "INSERT INTO assets.ChitietNGHM (IDTSCD, Ngayct, LoaichitietNGHM, soluongtang, dongiatang, nguyengiatang,"
        " Sohieuct) VALUES (1, '02/03/2015', 'Ghi tăng TS', 1000, 5000000000, 5000000000, 'GT 1');")));
    db::Recordset a = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = 1"));
    a.moveFirst();
    ASSERT_FALSE(a.eof());
    rec.texts.clear();
    fault::failInputOutput(pf.path());
    EXPECT_FALSE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
    fault::clear();
    EXPECT_EQ(rec.texts, QStringList{expected(Cause::IoError, db::schema::Assets)});
    EXPECT_TRUE(s.scalar(QStringLiteral("SELECT ngayctchuan FROM assets.ChitietNGHM")).isNull());
    rec.texts.clear();
    a = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = 1"));
    a.moveFirst();
    EXPECT_TRUE(TinhChiTietTSCD(testsupport::sharedWriteContext(), a, 0, QStringLiteral("tructiep")));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT ngayctchuan FROM assets.ChitietNGHM")).toString(),
              QStringLiteral("20150302"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}

// The stock steps (the summary of a period, the running stock of items)
// that fail on a disk failing its reads and writes name that cause; on a
// damaged file they say which step failed, never the engine's words.
TEST_F(WriteObstacles, TheStockStepsTellTheCauseOrTheStepNeverTheEnginesWords)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.vattuHH (tenkho, tenvtts, masovtts, strdongia, donvitinh,"
                                      " ngayctchuan, soluongnhap, sotienvndnhap, diengiai, matk) VALUES ('Kho A',"
                                      " 'Giấy', 'G1', '50.000', 'ram', '20150110', 5000, 250000000, 'Nhập', '1521')")))
        << s.lastError().toStdString();
    db::Recordset items = s.query(QStringLiteral("SELECT DISTINCT tenkho, tenvtts, masovtts, strdongia, donvitinh"
                                                 " FROM finance.vattuHH"));
    ASSERT_EQ(items.recordCount(), 1);
    const struct {
        const char* name;
        QString step;
        std::function<bool()> run;
    } steps[] = {
        {"summary", QStringLiteral("lập bảng tổng hợp vật tư hàng hoá"),
         [] { return LapTongHopVatTu(testsupport::sharedWriteContext(), QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), {}); }},
        {"running stock", QStringLiteral("tính tồn kho vật tư hàng hoá"), [&] { return TinhTonVatTu(testsupport::sharedWriteContext(), items); }},
    };
    const QString finance = s.pathOf(db::schema::Finance);
    const QByteArray sound = testsupport::readFile(finance);
    // The pages of the stock table and of its indexes (which hold what the
    // summary reads) overwritten: the file opens, its stock rows cannot be
    // read.
    const qint64 pageSize = s.scalar(QStringLiteral("PRAGMA finance.page_size")).toLongLong();
    const db::Recordset roots =
        s.query(QStringLiteral("SELECT rootpage FROM finance.sqlite_master WHERE tbl_name = 'vattuHH' AND rootpage > 0"));
    ASSERT_GT(roots.recordCount(), 1);
    QByteArray damaged = sound;
    for (int i = 0; i < roots.recordCount(); ++i)
        damaged.replace((roots.valueAt(i, 0).toLongLong() - 1) * pageSize, pageSize, QByteArray(pageSize, '\xff'));
    for (const auto& st : steps) {
        SCOPED_TRACE(st.name);
        rec.texts.clear();
        fault::failInputOutput(pf.path());
        EXPECT_FALSE(st.run());
        fault::clear();
        EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Gặp lỗi khi đang ") + st.step +
                                         QStringLiteral(" vì ổ đĩa chứa các file dữ liệu bị lỗi khi đọc, ghi.\r\n"
                                                        "Số liệu đã ghi vẫn còn nguyên, cần kiểm tra lại ổ đĩa (hoặc"
                                                        " đường nối mạng tới nó) rồi làm lại!")});
        ASSERT_TRUE(s.detach(db::schema::Finance));
        testsupport::writeFile(finance, damaged);
        ASSERT_TRUE(s.attach(db::schema::Finance, finance)) << s.lastError().toStdString();
        rec.texts.clear();
        EXPECT_FALSE(st.run());
        EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Gặp lỗi khi đang ") + st.step + u'!'});
        ASSERT_TRUE(s.detach(db::schema::Finance));
        testsupport::writeFile(finance, sound);
        ASSERT_TRUE(s.attach(db::schema::Finance, finance));
        rec.texts.clear();
        EXPECT_TRUE(st.run());
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    }
}

// What the engine answers (its code, the system's error number) tells the
// cause; a busy file keeps the words the saves always had.
TEST_F(WriteObstacles, TheCausesAreToldApartFromTheEnginesCode)
{
    const struct {
        int code;
        int sysErrno;
        db::WriteObstacle::Kind kind;
    } cases[] = {
        {SQLITE_BUSY, 0, db::WriteObstacle::Busy},
        {SQLITE_LOCKED, 0, db::WriteObstacle::Busy},
        {SQLITE_FULL, 0, db::WriteObstacle::DiskFull},
        {SQLITE_IOERR_WRITE, ENOSPC, db::WriteObstacle::DiskFull},
        {SQLITE_IOERR_FSYNC, EDQUOT, db::WriteObstacle::DiskFull},
        {SQLITE_READONLY, 0, db::WriteObstacle::ReadOnlyFile},
        {SQLITE_READONLY_DIRECTORY, 0, db::WriteObstacle::ReadOnlyFile},
        {SQLITE_CANTOPEN, EACCES, db::WriteObstacle::ReadOnlyFile},
        {SQLITE_IOERR_WRITE, EROFS, db::WriteObstacle::ReadOnlyFile},
        // The disk or the network under it failing.
        {SQLITE_IOERR_READ, EIO, db::WriteObstacle::IoError},
        {SQLITE_IOERR_FSYNC, EIO, db::WriteObstacle::IoError},
        {SQLITE_IOERR_WRITE, ESTALE, db::WriteObstacle::IoError},
        {SQLITE_CANTOPEN, ENXIO, db::WriteObstacle::IoError},
        // The system's layer answers a read failed with EIO so, the error
        // number of the call gone by the time it is asked.
        {SQLITE_IOERR_CORRUPTFS, 0, db::WriteObstacle::IoError},
        // A file moved away, a damaged page, a constraint: the save's own words.
        {SQLITE_READONLY_DBMOVED, 0, db::WriteObstacle::None},
        {SQLITE_CANTOPEN, ENOENT, db::WriteObstacle::None},
        {SQLITE_CORRUPT, 0, db::WriteObstacle::None},
        {SQLITE_CONSTRAINT_UNIQUE, 0, db::WriteObstacle::None},
    };
    for (const auto& k : cases)
        EXPECT_EQ(db::obstacleKind(k.code, k.sysErrno), k.kind) << k.code << " " << k.sysErrno;
    EXPECT_EQ(obstacleMessage({db::WriteObstacle::Busy, QString()}), datafiles::busySaveMessage());
    EXPECT_EQ(datafiles::busySaveMessage(),
              QStringLiteral("Chưa ghi được vì máy khác đang ghi dữ liệu vào các file này quá lâu.\r\n"
                             "Số liệu vừa nhập vẫn còn nguyên, cần đợi một lát rồi ghi lại!"));
    EXPECT_EQ(obstacleMessage({}), QString());
}

// The look at a folder before the work starts tells a folder that may not
// be written from one whose disk is full, whether the full disk still makes
// files and refuses their bytes or (a full share, a quota) refuses to make
// them at all.
TEST_F(WriteObstacles, TheLookAtAFolderTellsAFullDiskFromAMissingPermission)
{
    const QString folder = pf.path();
    const struct {
        const char* name;
        std::function<void()> arm;
        db::WriteObstacle::Kind kind;
    } cases[] = {
        {"nothing in the way", [] {}, db::WriteObstacle::None},
        {"no write permission", [&] { fault::denyFolderWrites(folder); }, db::WriteObstacle::ReadOnlyFolder},
        {"full, files still made", [&] { fault::fillDisk(folder); }, db::WriteObstacle::DiskFull},
        {"full, no file made", [&] { fault::refuseNewFiles(folder); }, db::WriteObstacle::DiskFull},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        k.arm();
        const db::WriteObstacle o = db::folderWriteProbe(folder);
        fault::clear();
        EXPECT_EQ(o.kind, k.kind);
        EXPECT_EQ(o.path, k.kind == db::WriteObstacle::None ? QString() : folder);
    }
}

} // namespace
