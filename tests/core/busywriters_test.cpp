// Another machine holds a write on the shared files for longer than a save
// waits. Every writer then waits once, as the voucher save does, and answers
// with the busy message (what was typed is kept, nothing is written), never
// with the save-failed message nor the engine's words; the steps that write
// only the machine's work database do not wait at all and go through.
#include "support/seed.h"
#include "writers_fixture.h"
#include "allwriters.h"
#include "support/barewrites.h"
#include "support/sharedfiles.h"
#include "support/cashvouchers.h"
#include "assets/assetscratch.h"
#include "assets/assetwriter.h"
#include "assets/depreciation.h"
#include "materials/materials.h"
#include "budget/budgetsave.h"
#include "budget/budgettemplates.h"
#include "budget/budgetdelete.h"
#include "budget/closingvoucher.h"
#include "budget/budgetregister.h"
#include "budget/budgetexchange.h"
#include "budget/tempreports.h"
#include "balances/openingbalances.h"
#include "catalogs/accounts.h"
#include "catalogs/catalogwrite.h"
#include "catalogs/units.h"
#include "mainwindow/lockbooks.h"
#include "startup/unitinfo.h"
#include "yearend/restorebalances.h"
#include "datafiles/replace.h"
#include "datafiles/importdata.h"
#include "platform/db/session.h"
#include "core/changestamp.h"
#include "startup/datafiles.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "vouchers/voucherscratch.h"
#include "vouchers/voucherwriter.h"
#include "vouchers/vouchersummary.h"
#include "assets/assetprints.h"
#include "core/writeresult.h"
#include "core/writefailure.h"
#include "platform/db/writeobstacle.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>

#include <functional>
#include <sqlite3.h>

namespace {

// Gives each test a second writer on the shared files and a count of waits. A test calls hold on
// one file, runs a writer through ctx and s, looks at its answer and at waits, and then calls
// release before it holds the next file. The waits are real but short here, and some tests set
// them to zero so that a single request for a held file fails at once.
class BusyWriters : public writerstest::Fixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be ready first: the lines below change ctx and use pf and s,
        // none of which this class declares.
        writerstest::Fixture::SetUp();
        ctx.rights = QStringLiteral("Q-Ks-Ts-Ns");
        G().gThuMucChuongTrinh = pf.path();
        // The voucher save's wait, shortened: its notice after a moment.
        s.setWriteWait(kWaitMs, kWaitMs / 4, [this](bool on) { waits += on ? 1 : 0; });
    }
    // The hold is let go before the base fixture is torn down, so it cannot outlive a test that a
    // failed ASSERT left halfway.
    void TearDown() override
    {
        other.release();
        writerstest::Fixture::TearDown();
    }
    // The name is looked up in the test's own folder pf, so callers pass the bare file name, such
    // as "VTTS.MDB". One hold is open at a time: each loop below releases it before it takes the
    // next.
    void hold(const char* file) { ASSERT_TRUE(other.hold(pf.file(QLatin1String(file)))); }
    void release() { other.release(); }
    // The table name is joined into the SQL as it stands, so it must be a literal with its schema,
    // such as "finance.chungtu".
    qint64 rows(const char* table) { return s.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toLongLong(); }

    // Full wait in milliseconds. The notice is asked for after a quarter of it, 400 / 4 = 100 ms,
    // so a writer that really waits passes the notice well before it gives up.
    static constexpr int kWaitMs = 400;
    testsupport::OtherMachineWrite other;
    // Counts the notices that were switched on. Switching one off adds nothing, so one wait gives
    // 1 and two waits in a row give 2. The loops set it back to 0 before each run.
    int waits = 0;
};

// Runs four writers one after the other against a held file they need, and checks the message, the
// number of waits and that no row was touched. The typed rows are counted at the end, since a
// refused save must leave the work tables ready for another try.
TEST_F(BusyWriters, EachSaveWaitsOnceAndSaysTheFilesAreBusy)
{
    // What each writer would write: an asset's computed table, the opening
    // stock typed into its scratch copy, a used unit name, a report's lines.
    ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
        "INSERT INTO work.haomontscdtemp (idtscd, maloaits, sohaomonnam, strsohaomonnam, giatriconlai)"
        " VALUES (1, '1', 1000000, '1.000', 5000000);"
        "INSERT INTO finance.chitietct (idct, tenphongbanno, matkno, matkco) VALUES (1, 'Phòng A', '6612', '1111');"
        "INSERT INTO work.chitieuNSCDtemp (masomuc, masotieumuc, chitieu, stt, Strsoquyettoan) VALUES ('22', '00', 'Thu', 1, '5');")))
        << s.lastError().toStdString();
    // Comes before the insert below, which needs the scratch table to be there. The row is typed
    // in after it, as a user would do.
    ASSERT_TRUE(materials::makeScratch(ctx));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO work.vattuHHdaunamtemp (tenkho, tenvtts, masovtts, donvitinh, matk,"
                                      " strdongia, strsoluongton, strsotienvndton) VALUES"
                                      " ('Kho', 'Giấy', 'G1', 'ram', '152', '50.000', '2', '100.000')")));
    // Taken from the program's own function, so the test compares with the message itself and does
    // not repeat its wording.
    const QString busy = datafiles::busySaveMessage();
    struct Writer {
        const char* name;
        // Must be a file that the writer writes, otherwise the run would go through and the
        // message would not be the busy one. The replace writes several files, and holding just
        // the reference file is enough to refuse it.
        const char* heldFile;
        // Hands back just the message, because the writers return different result types and the
        // message is what is compared here.
        std::function<QString()> run;
    };
    const Writer writers[] = {
        {"budget save", "TCCD2015.MDB",
         [&] { return budget::saveReport(ctx, writerstest::b07Report(QStringLiteral("Công đoàn A"), QStringLiteral("Quý I"))).message; }},
        {"depreciation table", "VTTS.MDB",
         [&] { return assets::saveDepreciation(ctx, QStringLiteral("2014"), false, false).message; }},
        {"opening stock", "TCCD2015.MDB",
         [&] { return materials::saveOpeningStock(ctx).message; }},
        {"replace", "HT2015.MDB",
         [&] {
             // The value to replace was seeded in the finance file while the held file is the
             // reference file, so this also shows that one busy file stops the whole replace,
             // including its part in files that are free.
             return datafiles::replaceValue(ctx, 1, QStringLiteral("Phòng A"), QStringLiteral("Phòng B"), QString()).message;
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        hold(w.heldFile);
        // SQLite's running total of rows changed through this connection. A rollback does not
        // lower it, so an equal total afterwards means that no row was written at all, not merely
        // that the writes were undone.
        const int changes = sqlite3_total_changes(s.handle());
        waits = 0;
        EXPECT_EQ(w.run(), busy);
        // One wait, the voucher save's, not two in a row.
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(sqlite3_total_changes(s.handle()), changes);
        // A transaction left open after a refusal would keep its locks and would swallow the next
        // writer's work, so each run must end outside one.
        EXPECT_FALSE(s.inTransaction());
        release();
    }
    // What was typed is still there to be saved again.
    EXPECT_EQ(rows("work.vattuHHdaunamtemp"), 1);
    EXPECT_EQ(rows("work.chitieuNSCDtemp"), 1);
    EXPECT_EQ(rows("work.haomontscdtemp"), 1);
    // The scratch row is still there, and none of it reached the finance file's own table.
    EXPECT_EQ(rows("finance.vattuHHdaunam"), 0);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

// Checks that a voucher save asks only for the files its content needs. Plain and stock lines need
// the finance file; a line that moves an asset, or an edit that takes such a movement away, needs
// the assets file too. Each case holds one file and states whether the save must go through.
TEST_F(BusyWriters, AVoucherSaveWaitsOnlyForTheFilesItWrites)
{
    // The stock postings read the shared state's files.
    G().gDbTaiChinh = ctx.finance;
    G().gDbVTTS = ctx.assets;
    G().gDbHTLocal = ctx.work;
    // A stored voucher with a stock line and an asset increase.
    const vouchers::SaveResult stored = vouchers::saveVoucher(ctx, testsupport::tenLineVoucher(QStringLiteral("PC 1"), 1));
    // The edit case below depends on this voucher's id and on the asset movement it stored, so
    // there is no point in going on without it.
    ASSERT_TRUE(stored.ok) << stored.message.toStdString() << " " << s.lastError().toStdString();
    // No wait at all: a save that asked for a held file would fail at once.
    s.setWriteWait(0, 0, [this](bool on) { waits += on ? 1 : 0; });

    // Its edit to plain lines takes the asset's movement away.
    vouchers::Voucher plainEdit = testsupport::cashPayment(QStringLiteral("PC 1"), 1, 2);
    // The id together with the edit option makes the save rewrite the stored voucher. The new
    // content has plain lines only, so the need for the assets file comes from what is already
    // stored and not from what is being saved.
    plainEdit.header.set(QStringLiteral("id"), stored.id);
    vouchers::SaveOptions editing;
    editing.edit = true;
    // The materials are the finance file's.
    vouchers::Voucher stock = testsupport::cashPayment(QStringLiteral("PC 3"), 3, 0);
    // Only the first line of the ten-line voucher is taken, added to a payment made with no lines.
    // The asset line is left out, so the assets file is not needed.
    stock.lines << testsupport::tenLineVoucher(QStringLiteral("PC 3"), 3).lines.first();
    const struct {
        const char* what;
        const char* held;
        vouchers::Voucher voucher;
        vouchers::SaveOptions options;
        // Whether the save must succeed while the file is held. False also means that the busy
        // message is expected and that no row may change.
        bool saved;
    } cases[] = {
        {"plain voucher, assets file held", "VTTS.MDB", testsupport::cashPayment(QStringLiteral("PC 2"), 2, 3), {}, true},
        {"plain voucher, reference file held", "HT2015.MDB", testsupport::cashPayment(QStringLiteral("PC 4"), 4, 3), {},
         true},
        {"stock voucher, assets file held", "VTTS.MDB", stock, {}, true},
        {"voucher with an asset line, assets file held", "VTTS.MDB",
         testsupport::tenLineVoucher(QStringLiteral("PC 5"), 5), {}, false},
        {"edit of a voucher that moved an asset, assets file held", "VTTS.MDB", plainEdit, editing, false},
        {"plain voucher, finance file held", "TCCD2015.MDB", testsupport::cashPayment(QStringLiteral("PC 6"), 6, 3), {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hold(c.held);
        // Counted anew for each case, because the saved cases before it have each added a voucher.
        const qint64 vouchersBefore = rows("finance.chungtu");
        const int changes = sqlite3_total_changes(s.handle());
        waits = 0;
        const vouchers::SaveResult r = vouchers::saveVoucher(ctx, c.voucher, c.options);
        EXPECT_EQ(r.ok, c.saved) << r.message.toStdString() << " " << s.lastError().toStdString();
        if (c.saved) {
            // The cases that are saved are all new vouchers, so the count grows by exactly one.
            // The edit, which would add none, is among the refused cases here.
            EXPECT_EQ(rows("finance.chungtu"), vouchersBefore + 1);
        } else {
            EXPECT_EQ(r.message, datafiles::busySaveMessage());
            // The total does not go down on a rollback, so this also rules out a save that wrote
            // its finance rows first and only then found the assets file busy.
            EXPECT_EQ(sqlite3_total_changes(s.handle()), changes);
        }
        // With the wait set to zero no notice is due, even for the refused cases: they fail at the
        // first request.
        EXPECT_EQ(waits, 0);
        EXPECT_FALSE(s.inTransaction());
        release();
    }
    // The edit refused above goes through once the assets file is free, and
    // takes the movement away.
    const qint64 movements = rows("assets.ChitietNGHM");
    // The movement comes from the first voucher, as the refused voucher with an asset line added
    // none. Without a movement here, the comparison after the edit could show nothing.
    ASSERT_GT(movements, 0);
    // The same voucher and options as in the refused case, which shows that the refusal came from
    // the held file and not from the content.
    const vouchers::SaveResult edited = vouchers::saveVoucher(ctx, plainEdit, editing);
    EXPECT_TRUE(edited.ok) << edited.message.toStdString();
    EXPECT_LT(rows("assets.ChitietNGHM"), movements);
    // The shared state is not part of the fixture, so the files put into it are taken out again
    // before the fixture closes them.
    G().gDbTaiChinh = G().gDbVTTS = G().gDbHTLocal = db::Database();
}

// Crosses every row of the writers table with four shared files. A row's letters say which files
// it writes: holding one of those must give a single wait and a refusal, and holding another must
// not delay or stop it. With "FA", for example, the finance and assets files refuse the run, while
// the reference file and next year's file let it through.
TEST_F(BusyWriters, EachWriterWaitsOnlyForTheFilesItWrites)
{
    // What the writers write: a typed asset, a year's computed table and a
    // report's line in the work twins, opening balances in both slots, a used
    // unit name, the unit's row of the reference file.
    ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
        "INSERT INTO work.TSCDtemp (tents, maloaits, tenloaits, Strnguyengia, nguyengia, soluong, Strsoluong)"
        " VALUES ('Máy in', '1', 'Máy móc', '10.000.000', 10000000000, 1000, '1');"
        "INSERT INTO work.haomontscdtemp (idtscd, maloaits, sohaomonnam, strsohaomonnam, giatriconlai)"
        " VALUES (1, '1', 1000000, '1.000', 5000000);"
        "INSERT INTO finance.chitietct (idct, tenphongbanno, matkno, matkco) VALUES (1, 'Phòng A', '6612', '1111');"
        "INSERT INTO finance.sodudaunam (matk, Sodudaunamvndno) VALUES ('1111', 5000000);"
        "INSERT INTO finance.sodudaunamluu (matk, Sodudaunamvndno) VALUES ('1121', 7000000);"
        "INSERT INTO work.chitieuNSCDtemp (masomuc, masotieumuc, chitieu, stt, Strsoquyettoan) VALUES ('22', '00', 'Thu', 1, '5');")))
        << s.lastError().toStdString();
    // Makes sure the reference file has its row, since the id read just below is the one the unit
    // information is saved under.
    ASSERT_TRUE(unitinfo::ensureRow(ctx).ok);
    unitinfo::Values unit;
    unit.rowId = s.scalar(QStringLiteral("SELECT min(id) FROM reference.thongtinchung")).toLongLong();
    unit.fields.insert(QStringLiteral("Tendonvi"), QStringLiteral("Công đoàn Trường A"));
    // Looks up the newest id when it is called, not when the table of writers is built. The delete
    // rows rely on this: prepare adds a row and run then removes that very row.
    const auto last = [&](const char* table) {
        return s.scalar(QStringLiteral("SELECT max(id) FROM ") + QLatin1String(table)).toLongLong();
    };
    // Shared by all the lambdas through reference capture and never set back. Some rows raise it
    // in prepare and read it in run, others raise it in run, so names and numbers do not clash
    // between the four runs of a row or between rows.
    int n = 0; // a fresh name or number for each run
    // A unit's report sent to this office, for the report import.
    const QString sentTitle = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.baocaoNSCD (tendonvi, loaibaocao, kybaocao) VALUES (?, ?, ?)"),
                       {QStringLiteral("CĐ Hoà Bình"), sentTitle, QStringLiteral("Quý IV")}));
    // Read straight after the insert, while the report just sent is still the newest one. Its line
    // below is tied to it through this id.
    const qint64 sentId = last("finance.baocaoNSCD");
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, STT, masomuc) VALUES (?, 1, '22')"), {sentId}));
    // Writes the exchange file that the report import row reads later. The file is made once, and
    // each of that row's runs imports it again.
    const budget::SentReport sent = budget::sendReport(ctx, pf.path(), budget::Book::Entered, sentId, QStringLiteral("CĐ Hoà Bình"),
                                                       sentTitle, QStringLiteral("Quý IV"), QDate(2015, 10, 5));
    ASSERT_TRUE(sent.ok) << sent.message.toStdString();
    // Another computer's files for the imports, each with something new.
    QString source;
    // Builds a fresh source file and leaves its path in source, which the import's run reads
    // afterwards. Each %1 in the script becomes the same number: with n at 12, 'Máy %1' and 'TS%1'
    // become 'Máy 12' and 'TS12'. A failed ASSERT leaves only this lambda, so the loop checks for
    // it after prepare.
    const auto otherComputer = [&](const char* tpl, const char* name, const QString& script) {
        ++n;
        source = writerstest::otherComputerFile(pf, tpl, name, script.arg(n));
        ASSERT_FALSE(source.isEmpty());
    };
    // Adds a report, with one more column if asked. The text ", IDphongban" with 2222 adds that
    // column and a placeholder for its value; an empty text with a null value gives the three
    // fixed columns and no parameters. The two must go together, or columns and values would not
    // match in number.
    const auto report = [&](const char* extra, const QVariant& value) {
        return testsupport::seed(s, QStringLiteral("INSERT INTO finance.baocaoNSCD (tendonvi, loaibaocao, kybaocao%1)"
                                     " VALUES ('CĐ A', 'B07-Báo cáo', 'Quý I'%2)")
                          .arg(QLatin1String(extra), value.isNull() ? QString() : QStringLiteral(", ?")),
                      value.isNull() ? db::Params{} : db::Params{value});
    };
    // Table and columns stay the same for all runs; prepare fills in the values before each one,
    // so that a new name is saved every time.
    catalogwrite::RowSave currency;
    currency.table = QStringLiteral("loaitien");
    currency.columns = QStringList{QStringLiteral("loaitien")};
    catalogwrite::RowSave account;
    account.table = QStringLiteral("taikhoan");
    account.columns = QStringList{QStringLiteral("tentaikhoan"), QStringLiteral("mataikhoan")};
    // Goes through the same saveRow as the currency, but a row of this table writes the finance
    // file as well as the reference file and answers under a declaration of its own.
    catalogwrite::RowSave user;
    user.table = QStringLiteral("nguoidung");
    user.columns = QStringList{QStringLiteral("hoten"), QStringLiteral("quyenhan")};
    // The stock summary the carry rebuilds and the asset check's
    // recomputation read the shared state's files.
    G().gDbTaiChinh = ctx.finance;
    G().gDbVTTS = ctx.assets;
    G().gDbHTLocal = ctx.work;
    // The next year's finance file, attached as the carry finds it.
    const QString nextYear = QStringLiteral("nextyear");
    const QString nextFile = pf.file(QStringLiteral("TCCD2016.MDB"));
    ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), nextFile));
    // QFile::copy gives the copy the template's permissions, so a read-only template would give a
    // file that the carry could not write.
    QFile::setPermissions(nextFile, QFile::ReadOwner | QFile::WriteOwner);
    // Attached under the schema name that is handed to both carries. The file can then be held by
    // its own name, like this year's files.
    ASSERT_TRUE(s.attach(nextYear, nextFile)) << s.lastError().toStdString();

    // F: the finance file, R: the reference file, A: the assets file, N: the
    // next year's finance file.
    struct Writer {
        const char* name;
        // The writer's own declaration. It supplies the words of the expected busy message, and it
        // is what the coverage check matches against the list of writers. Several rows may share
        // one.
        const WriterDecl& decl;
        // One letter for each file the run must be able to write, in no fixed order. A missing
        // letter makes the test expect success while that file is held, and a letter too many
        // makes it expect a refusal.
        const char* writes;
        // Runs before the file is held and outside the check for bare writes, so it may write to
        // any file directly.
        std::function<void()> prepare; // something for the run to write
        // Returns the common WriteResult; writers with a result type of their own are converted,
        // so that the loop can treat all rows alike.
        std::function<WriteResult()> run;
    };
    const auto nothing = [] {};
    // The order of the rows matters. The summary rebuild, for one, takes the newest voucher, which
    // the voucher rows above it have left in the finance file. Everything is captured by
    // reference, so each run sees the values that the latest prepare set.
    const Writer writers[] = {
        {"voucher", vouchers::kVoucherWriter, "F", nothing,
         [&] {
             ++n;
             return WriteResult(vouchers::saveVoucher(ctx, testsupport::cashPayment(QStringLiteral("PC %1").arg(n), n, 2)));
         }},
        {"voucher deleted", vouchers::kVoucherWriter, "F",
         [&] {
             ++n;
             ASSERT_TRUE(vouchers::saveVoucher(ctx, testsupport::cashPayment(QStringLiteral("PC %1").arg(n), n, 1)).ok);
         },
         [&] { return vouchers::deleteVoucher(ctx, last("finance.chungtu"), QStringLiteral("Phiếu chi")); }},
        {"voucher summary rebuilt", vouchers::kVoucherWriter, "F", nothing, [&] { return vouchers::rebuildSummary(ctx, last("finance.chungtu")); }},
        {"opening balance", balances::kBalanceSave, "F", [&] { ASSERT_TRUE(balances::makeBackup(ctx)); },
         [&] {
             // The amount moves with n, for example 1000005 and then 1000006, so each run saves a
             // value that differs from the one before.
             return balances::saveRow(ctx, 0, {{QStringLiteral("matk"), QStringLiteral("1112")},
                                               {QStringLiteral("Sodudaunamvndno"), 1000000.0 + ++n}});
         }},
        {"opening balance row added", balances::kBalanceWriter, "F", nothing, [&] { return balances::addEmptyRow(ctx); }},
        {"opening balances' copy put back", balances::kBalanceWriter, "F", [&] { ASSERT_TRUE(balances::makeBackup(ctx)); },
         [&] { return WriteResult(balances::restoreBackup(ctx)); }},
        {"previous opening balances", restorebalances::kSwapWriter, "F", nothing, [&] { return restorebalances::swap(ctx); }},
        {"asset", assets::kAssetWriter, "A", nothing, [&] { return assets::saveAsset(ctx, true, QStringLiteral("ChitietNGHM"), 0); }},
        {"asset deleted", assets::kAssetWriter, "A",
         [&] {
             // A new asset for each run. After a refusal the row stays behind, and the next run
             // deletes the newer one added after it.
             ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO assets.TSCD (tents, maloaits, tenloaits, soluong)"
                                               " VALUES ('Bàn', '2010101', 'Máy móc', 1000)")));
         },
         [&] { return assets::deleteAsset(ctx, last("assets.TSCD")); }},
        {"depreciation table", assets::kAssetWriter, "A", nothing,
         [&] { return WriteResult(assets::saveDepreciation(ctx, QStringLiteral("2014"), true, false)); }},
        {"depreciation table with its voucher", assets::kAssetWriter, "FA", nothing,
         [&] { return WriteResult(assets::saveDepreciation(ctx, QStringLiteral("2015"), true, true)); }},
        {"depreciation table deleted", assets::kAssetWriter, "A", nothing,
         [&] { return WriteResult(assets::deleteDepreciation(ctx, QStringLiteral("2015"), false)); }},
        {"lock date", lockbooks::kLockDateWriter, "F", nothing, [&] { return lockbooks::writeLockDate(ctx, QStringLiteral("31/03/2015")); }},
        {"unit information", unitinfo::kUnitInfoWriter, "R", nothing, [&] { return unitinfo::save(ctx, unit); }},
        {"replace", datafiles::kReplaceWriter, "FRA", nothing,
         [&] { return datafiles::replaceValue(ctx, 1, QStringLiteral("Phòng A"), QStringLiteral("Phòng B"), QString()); }},
        {"temporary reports deleted", budget::kTempReportsWriter, "F", [&] { ASSERT_TRUE(report(", IDphongban", 2222)); },
         [&] { return WriteResult(budget::deleteTemporaryReports(ctx, 2222)); }},
        {"budget report deleted", budget::kBudgetDeleteWriter, "F", [&] { ASSERT_TRUE(report("", QVariant())); },
         [&] {
             return WriteResult(budget::deleteReport(
                 ctx, budget::ReportToDelete{budget::Book::Entered, last("finance.baocaoNSCD"),
                                           QStringLiteral("B07-Báo cáo"), QStringLiteral("Quý I"), QStringLiteral("CĐ A"),
                                           QStringLiteral("CĐ X")}));
         }},
        {"catalogue row", catalogwrite::kCatalogWriter, "R", [&] { currency.values = QVariantList{QStringLiteral("Tiền %1").arg(++n)}; },
         [&] { return catalogwrite::saveRow(ctx, currency); }},
        {"catalogue relink", catalogwrite::kCatalogWriter, "F", nothing,
         [&] { return catalogwrite::runOnFinance(ctx, QStringLiteral("UPDATE finance.chitietct SET iddoituongno = 0")); }},
        {"unit", catalogwrite::kCatalogWriter, "R", [&] { ++n; },
         [&] { return units::save(ctx, 0, units::Row{QStringLiteral("Phòng %1").arg(n), QStringLiteral("P%1").arg(n)}); }},
        {"account", catalogwrite::kCatalogWriter, "R",
         [&] {
             ++n;
             account.values = QVariantList{QStringLiteral("Tiền %1").arg(n), QStringLiteral("1119%1").arg(n)};
         },
         [&] { return accounts::save(ctx, account, nullptr); }},
        {"wear rates", catalogwrite::kCatalogWriter, "A", nothing, [&] { return accounts::applyWearRates(ctx); }},
        {"opening stock", materials::kOpeningStockWriter, "F",
         [&] {
             // Made anew before each run, and the typed row is put in after it, so a run has its
             // own stock line to save whatever the run before did.
             ASSERT_TRUE(materials::makeScratch(ctx));
             ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO work.vattuHHdaunamtemp (tenkho, tenvtts, masovtts, donvitinh,"
                                               " matk, strdongia, strsoluongton, strsotienvndton) VALUES"
                                               " ('Kho', 'Giấy', 'G1', 'ram', '152', '50.000', '2', '100.000')")));
         },
         [&] { return materials::saveOpeningStock(ctx); }},
        {"materials ledger rebuilt", materials::kLedgerWriter, "F", nothing, [&] { return WriteResult(materials::TinhLaiBangVatTu(ctx)); }},
        {"closing vouchers", budget::kClosingWriter, "F", nothing,
         [&] { return WriteResult(budget::replaceClosingVoucher(ctx, writerstest::yearClosing())); }},
        {"budget save", budget::kBudgetSaveWriter, "F", nothing,
         [&] {
             ++n;
             return WriteResult(
                 budget::saveReport(ctx, writerstest::b07Report(QStringLiteral("Công đoàn %1").arg(n), QStringLiteral("Quý I"))));
         }},
        {"report exchange file imported", budget::kReportImportWriter, "F", nothing,
         [&] {
             // The callback says yes to whatever it is asked, so the import is never stopped by an
             // answer and only the held file decides the result.
             return WriteResult(
                 budget::importReport(ctx, sent.folder + u'/' + sent.fileName, [](const QString&) { return true; }));
         }},
        {"reference lists imported", datafiles::kReferenceImportWriter, "R",
         [&] {
             otherComputer("HTTKgoc.MDB", "HT2015.MDB",
                           QStringLiteral("INSERT INTO doituong (Tendoituong) VALUES ('Ông %1');"));
         },
         [&] { return WriteResult(datafiles::NhapBangThamKhao(ctx, source, pf.file(QStringLiteral("HT2015.MDB")), {}, {})); }},
        {"assets imported", datafiles::kAssetsImportWriter, "A",
         [&] {
             otherComputer("VTTSgoc.mdb", "VTTS.MDB",
                           QStringLiteral("INSERT INTO TSCD (TenTS, SohieuTS, maloaits, soluong) VALUES ('Máy %1', 'TS%1', '1', 1000);"));
         },
         [&] { return WriteResult(datafiles::NhapDuLieuTaiSan(ctx, source, pf.file(QStringLiteral("VTTS.MDB")), {}, {})); }},
        // The vouchers alone: the budget reports are a write of their own.
        {"accounting data imported", datafiles::kAccountingImportWriter, "F",
         [&] {
             otherComputer("TCCDgoc.MDB", "TCCD2015.MDB",
                           QStringLiteral("INSERT INTO chungtu (ID, SOCT, Loaict, sohieuct, Ngayct, Strtsovnd) VALUES"
                                          " (1, %1, 'Phiếu chi', 'PC %1', '10/04/2015', '1.000');"
                                          "INSERT INTO chitietct (IDCT, Matkno, Matkco) VALUES (1, '6612', '1111');"));
         },
         [&] { return WriteResult(datafiles::NhapDuLieuKeToan(ctx, source, pf.file(QStringLiteral("TCCD2015.MDB")), {}, {})); }},
        {"budget reports imported", datafiles::kReportsImportWriter, "F",
         [&] {
             // Dropping the voucher table from the source leaves only the report to bring in. The
             // call is the same as in the row above, so it is the content of the source that
             // brings this other declaration into play.
             otherComputer("TCCDgoc.MDB", "TCCD2015.MDB",
                           QStringLiteral("DROP TABLE chungtu;"
                                          "INSERT INTO baocaoNSCD (tendonvi, loaidonvi, kybaocao, loaibaocao) VALUES"
                                          " ('CĐ nhập %1', 'Cơ sở', 'Quý I', 'B07-Báo cáo');"));
         },
         [&] { return WriteResult(datafiles::NhapDuLieuKeToan(ctx, source, pf.file(QStringLiteral("TCCD2015.MDB")), {}, {})); }},
        {"user", catalogwrite::kUserListWriter, "FR",
         [&] { user.values = QVariantList{QStringLiteral("Người %1").arg(++n), QStringLiteral("Kx")}; },
         [&] { return catalogwrite::saveRow(ctx, user); }},
        {"S84 book closing", budget::kS84ClosingWriter, "F", nothing,
         [&] {
             return WriteResult(budget::makeS84ClosingVouchers(
                 ctx, budget::S84ClosingInput{0, QStringLiteral("S84-Sổ tổng hợp quyết toán"), QStringLiteral("Cả năm"),
                                              QStringLiteral("CĐ X"), false}));
         }},
        // The carry writes the next year's file and marks this year's; the
        // stock's also rebuilds this year's stock summary.
        {"balances carried to the next year", carryforward::kBalanceCarryWriter, "FN", nothing,
         [&] { return carryforward::carryBalances(ctx, nextYear, {}); }},
        {"stock carried to the next year", carryforward::kStockCarryWriter, "FN", nothing,
         [&] { return carryforward::carryStock(ctx, nextYear); }},
        // The check of the vouchers repairs the finance file and the chart.
        {"accounting data check", accountingcheck::kAccountingCheckWriter, "FR", nothing,
         [&] { return WriteResult(accountingcheck::run(ctx, G().gCoDungTaiKhoan)); }},
        {"asset data check", assetcheck::kAssetCheckWriter, "A", nothing,
         [&] { return WriteResult(assetcheck::run(ctx)); }},
    };
    // Every writer of the list has its rows here, and only those.
    const writerlist::Coverage listed = writerlist::coverage(
        writers, [](const Writer& w) -> const WriterDecl& { return w.decl; }, [](const Writer& w) { return w.name; });
    // Both checks let the test go on: a writer added to the list without a row is named here, and
    // the rows that do exist are still run.
    EXPECT_TRUE(listed.missing.isEmpty()) << "no row: " << listed.missing.join(u' ').toStdString();
    EXPECT_TRUE(listed.unlisted.isEmpty()) << "not listed: " << listed.unlisted.join(u' ').toStdString();
    // The order counts for the replace, whose value is seeded only once. Its first three runs, on
    // F, R and A, are refused and leave the value in place, so the last one, on N, still finds
    // something to replace.
    const std::pair<char, const char*> files[] = {
        {'F', "TCCD2015.MDB"}, {'R', "HT2015.MDB"}, {'A', "VTTS.MDB"}, {'N', "TCCD2016.MDB"}};
    for (const Writer& w : writers) {
        for (const auto& [letter, file] : files) {
            const bool written = QLatin1String(w.writes).contains(QLatin1Char(letter));
            SCOPED_TRACE(std::string(w.name) + (written ? " waits for " : " does not wait for ") + file);
            // Must come before the hold: most of the preparations write to the shared files, often
            // to the very one about to be held, and would be refused themselves.
            w.prepare();
            // An ASSERT inside prepare returns only from its lambda. Without this check the run
            // would go on with nothing to write and fail for a misleading reason.
            if (HasFatalFailure())
                return;
            hold(file);
            const int changes = sqlite3_total_changes(s.handle());
            waits = 0;
            // Every write of the writer inside its transaction: one outside
            // it is refused.
            const WriteResult r = [&] {
                // Lives only inside this lambda, so the ban covers the writer's run and nothing
                // else. It ends when the result is returned, before the checks and the next
                // prepare.
                testsupport::RefuseBareWrites refused;
                return w.run();
            }();
            if (written) {
                EXPECT_FALSE(r.ok);
                // Its busy message speaks of the write as its declaration does.
                EXPECT_EQ(r.message, obstacleMessage({db::WriteObstacle::Busy, QString()},
                                                     w.decl.words ? w.decl.words() : FailureWords{}));
                // One wait even for a writer of several files, such as "FRA": it must not wait
                // once for each file.
                EXPECT_EQ(waits, 1);
                EXPECT_EQ(sqlite3_total_changes(s.handle()), changes);
            } else {
                // Success together with the zero count below shows that the held file was not
                // asked for. A writer that did ask would have waited and then been refused.
                EXPECT_TRUE(r.ok) << r.message.toStdString() << " " << s.lastError().toStdString();
                EXPECT_EQ(waits, 0);
            }
            EXPECT_FALSE(s.inTransaction());
            release();
        }
    }
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    G().gDbTaiChinh = G().gDbVTTS = G().gDbHTLocal = db::Database();
}

// Runs the steps that fill the work tables while the finance file is held, and then again while
// the assets file is. Many of them read the shared files, so this also shows that reading goes on
// during another machine's write.
TEST_F(BusyWriters, WorkFileStepsDoNotWaitForAnotherMachine)
{
    // No wait at all: a step that asked for the shared files' write lock
    // would fail at once.
    s.setWriteWait(0, 0, [this](bool on) { waits += on ? 1 : 0; });
    // Seeded before any file is held, since it writes to the assets file. It gives the
    // depreciation steps an asset to work on.
    ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
        "INSERT INTO assets.TSCD (tents, maloaits, tenloaits, soluong) VALUES ('Máy in', '2010101', 'Máy móc', 1000);")))
        << s.lastError().toStdString();
    for (const char* file : {"TCCD2015.MDB", "VTTS.MDB"}) {
        SCOPED_TRACE(file);
        hold(file);
        // Each step returns true when it went through. All of them run under one hold, in this
        // order, and are run again for the second file.
        const std::pair<const char*, std::function<bool()>> steps[] = {
            {"new voucher's scratch rows", [&] { return vouchers::prepareVoucherScratch(ctx, nullptr); }},
            {"opening stock's scratch rows", [&] { return materials::makeScratch(ctx); }},
            {"new report's lines", [&] {
                 budget::LineLoad load;
                 load.title = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
                 load.mode = WindowMode::New;
                 load.book = budget::Book::Entered;
                 return budget::NapDongBaoCao(ctx, load).ok;
             }},
            {"new landscape report's lines", [&] {
                 budget::LineLoad load;
                 load.title = QStringLiteral("B12-Tổng hợp báo cáo quyết toán thu, chi đơn vị sự nghiệp");
                 load.mode = WindowMode::New;
                 load.book = budget::Book::Summary;
                 return budget::NapDongBaoCao(ctx, load).ok;
             }},
            {"a year's depreciation", [&] { return assets::TinhHaoMonNam(ctx, QStringLiteral("2015")); }},
            {"the depreciation amounts typed", [&] { return assets::updateScratchDepreciation(ctx); }},
            {"a new asset's scratch row", [&] {
                 return assets::prepareNewEntry(ctx, vouchers::Row{{QStringLiteral("tents"), QStringLiteral("Bàn")}});
             }},
            {"a voucher's summary for the window", [&] { return vouchers::LapBangTongHopCT(ctx, QString(), 1); }},
            {"the depreciation table for its print", [&] { return assetprints::buildDepreciationPrintTable(ctx, QStringLiteral("2015")); }},
        };
        for (const auto& [name, step] : steps) {
            SCOPED_TRACE(name);
            waits = 0;
            // This is the check that counts. With a wait of zero the notice count could stay at 0
            // even for a step that was refused, so only the returned true shows that no held file
            // was needed.
            EXPECT_TRUE(step()) << s.lastError().toStdString();
            EXPECT_EQ(waits, 0);
            EXPECT_FALSE(s.inTransaction());
        }
        release();
    }
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

} // namespace
