// Another machine holds a write on the shared files for longer than a save
// waits. Every writer then waits once, as the voucher save does, and answers
// with the busy message (what was typed is kept, nothing is written), never
// with the save-failed message nor the engine's words; the steps that write
// only the machine's work database do not wait at all and go through.
#include "writers_fixture.h"
#include "support/sharedfiles.h"
#include "support/cashvouchers.h"
#include "assets/assetscratch.h"
#include "assets/assetwriter.h"
#include "assets/depreciation.h"
#include "materials/materials.h"
#include "budget/budgetsave.h"
#include "budget/budgettemplates.h"
#include "datafiles/replace.h"
#include "platform/db/session.h"
#include "core/changestamp.h"
#include "startup/datafiles.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "vouchers/voucherscratch.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <gtest/gtest.h>

#include <functional>
#include <sqlite3.h>

namespace {

class BusyWriters : public writerstest::Fixture {
protected:
    void SetUp() override
    {
        writerstest::Fixture::SetUp();
        ctx.rights = QStringLiteral("Q-Ks-Ts-Ns");
        G().gThuMucChuongTrinh = pf.path();
        // The voucher save's wait, shortened: its notice after a moment.
        s.setWriteWait(kWaitMs, kWaitMs / 4, [this](bool on) { waits += on ? 1 : 0; });
    }
    void TearDown() override
    {
        other.release();
        writerstest::Fixture::TearDown();
    }
    void hold(const char* file) { ASSERT_TRUE(other.hold(pf.file(QLatin1String(file)))); }
    void release() { other.release(); }
    qint64 rows(const char* table) { return s.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toLongLong(); }

    static constexpr int kWaitMs = 400;
    testsupport::OtherMachineWrite other;
    int waits = 0;
};

TEST_F(BusyWriters, EachSaveWaitsOnceAndSaysTheFilesAreBusy)
{
    // What each writer would write: an asset's computed table, the opening
    // stock typed into its scratch copy, a used unit name, a report's lines.
    ASSERT_TRUE(s.execScript(QStringLiteral(
        "INSERT INTO work.haomontscdtemp (idtscd, maloaits, sohaomonnam, strsohaomonnam, giatriconlai)"
        " VALUES (1, '1', 1000000, '1.000', 5000000);"
        "INSERT INTO finance.chitietct (idct, tenphongbanno, matkno, matkco) VALUES (1, 'Phòng A', '6612', '1111');"
        "INSERT INTO work.chitieuNSCDtemp (masomuc, masotieumuc, chitieu, stt, Strsoquyettoan) VALUES ('22', '00', 'Thu', 1, '5');")))
        << s.lastError().toStdString();
    ASSERT_TRUE(materials::makeScratch(ctx));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO work.vattuHHdaunamtemp (tenkho, tenvtts, masovtts, donvitinh, matk,"
                                      " strdongia, strsoluongton, strsotienvndton) VALUES"
                                      " ('Kho', 'Giấy', 'G1', 'ram', '152', '50.000', '2', '100.000')")));
    const QString busy = datafiles::busySaveMessage();
    struct Writer {
        const char* name;
        const char* heldFile;
        std::function<QString()> run;
    };
    const Writer writers[] = {
        {"budget save", "TCCD2015.MDB",
         [&] {
             budget::BaoCaoCanLuu r;
             r.book = QStringLiteral("baocaoNSCD");
             r.title = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
             r.period = QStringLiteral("Quý I");
             r.unitName = QStringLiteral("Công đoàn A");
             r.header.insert(QStringLiteral("loaibaocao"), r.title);
             return budget::LuuBaoCao(ctx, r).message;
         }},
        {"depreciation table", "VTTS.MDB",
         [&] { return assets::GhiBangHaoMon(ctx, QStringLiteral("2014"), false, false).message; }},
        {"opening stock", "TCCD2015.MDB",
         [&] {
             QString message;
             return materials::saveOpeningStock(ctx, &message) ? QString() : message;
         }},
        {"replace", "HT2015.MDB",
         [&] {
             return datafiles::thayTheNoiDung(ctx, 1, QStringLiteral("Phòng A"), QStringLiteral("Phòng B"), QString()).message;
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        hold(w.heldFile);
        const int changes = sqlite3_total_changes(s.handle());
        waits = 0;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(w.run(), busy);
        // One wait, the voucher save's, not two in a row.
        EXPECT_EQ(waits, 1);
        EXPECT_LT(clock.elapsed(), 2 * kWaitMs + 4000);
        EXPECT_EQ(sqlite3_total_changes(s.handle()), changes);
        EXPECT_FALSE(s.inTransaction());
        release();
    }
    // What was typed is still there to be saved again.
    EXPECT_EQ(rows("work.vattuHHdaunamtemp"), 1);
    EXPECT_EQ(rows("work.chitieuNSCDtemp"), 1);
    EXPECT_EQ(rows("work.haomontscdtemp"), 1);
    EXPECT_EQ(rows("finance.vattuHHdaunam"), 0);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(BusyWriters, AVoucherSaveWaitsOnlyForTheFilesItWrites)
{
    // The stock postings read the shared state's files.
    G().gDbTaiChinh = ctx.finance;
    G().gDbVTTS = ctx.assets;
    G().gDbHTLocal = ctx.work;
    // A stored voucher with a stock line and an asset increase.
    const vouchers::SaveResult stored = vouchers::saveVoucher(ctx, testsupport::tenLineVoucher(QStringLiteral("PC 1"), 1));
    ASSERT_TRUE(stored.ok) << stored.message.toStdString() << " " << s.lastError().toStdString();
    // No wait at all: a save that asked for a held file would fail at once.
    s.setWriteWait(0, 0, [this](bool on) { waits += on ? 1 : 0; });

    // Its edit to plain lines takes the asset's movement away.
    vouchers::Voucher plainEdit = testsupport::cashPayment(QStringLiteral("PC 1"), 1, 2);
    plainEdit.header.set(QStringLiteral("id"), stored.id);
    vouchers::SaveOptions editing;
    editing.edit = true;
    // The materials are the finance file's.
    vouchers::Voucher stock = testsupport::cashPayment(QStringLiteral("PC 3"), 3, 0);
    stock.lines << testsupport::tenLineVoucher(QStringLiteral("PC 3"), 3).lines.first();
    const struct {
        const char* what;
        const char* held;
        vouchers::Voucher voucher;
        vouchers::SaveOptions options;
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
        const qint64 vouchersBefore = rows("finance.chungtu");
        const int changes = sqlite3_total_changes(s.handle());
        waits = 0;
        const vouchers::SaveResult r = vouchers::saveVoucher(ctx, c.voucher, c.options);
        EXPECT_EQ(r.ok, c.saved) << r.message.toStdString() << " " << s.lastError().toStdString();
        if (c.saved) {
            EXPECT_EQ(rows("finance.chungtu"), vouchersBefore + 1);
        } else {
            EXPECT_EQ(r.message, datafiles::busySaveMessage());
            EXPECT_EQ(sqlite3_total_changes(s.handle()), changes);
        }
        EXPECT_EQ(waits, 0);
        EXPECT_FALSE(s.inTransaction());
        release();
    }
    // The edit refused above goes through once the assets file is free, and
    // takes the movement away.
    const qint64 movements = rows("assets.ChitietNGHM");
    ASSERT_GT(movements, 0);
    const vouchers::SaveResult edited = vouchers::saveVoucher(ctx, plainEdit, editing);
    EXPECT_TRUE(edited.ok) << edited.message.toStdString();
    EXPECT_LT(rows("assets.ChitietNGHM"), movements);
    G().gDbTaiChinh = G().gDbVTTS = G().gDbHTLocal = db::Database();
}

TEST_F(BusyWriters, WorkFileStepsDoNotWaitForAnotherMachine)
{
    // No wait at all: a step that asked for the shared files' write lock
    // would fail at once.
    s.setWriteWait(0, 0, [this](bool on) { waits += on ? 1 : 0; });
    ASSERT_TRUE(s.execScript(QStringLiteral(
        "INSERT INTO assets.TSCD (tents, maloaits, tenloaits, soluong) VALUES ('Máy in', '2010101', 'Máy móc', 1000);")))
        << s.lastError().toStdString();
    for (const char* file : {"TCCD2015.MDB", "VTTS.MDB"}) {
        SCOPED_TRACE(file);
        hold(file);
        const std::pair<const char*, std::function<bool()>> steps[] = {
            {"new voucher's scratch rows", [&] { return vouchers::prepareVoucherScratch(ctx, nullptr); }},
            {"opening stock's scratch rows", [&] { return materials::makeScratch(ctx); }},
            {"new report's lines", [&] {
                 budget::LineLoad load;
                 load.title = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
                 load.mode = QStringLiteral("nap");
                 load.book = QStringLiteral("baocaoNSCD");
                 return budget::NapDongBaoCao(ctx, load).ok;
             }},
            {"new landscape report's lines", [&] {
                 budget::LineLoad load;
                 load.title = QStringLiteral("B12-Tổng hợp báo cáo quyết toán thu, chi đơn vị sự nghiệp");
                 load.mode = QStringLiteral("nap");
                 load.book = QStringLiteral("TonghopbaocaoNSCD");
                 return budget::NapDongBaoCao(ctx, load).ok;
             }},
            {"a year's depreciation", [&] { return assets::TinhHaoMonNam(ctx, QStringLiteral("2015")); }},
            {"the depreciation amounts typed", [&] { return assets::CapNhatSoHaoMonTam(ctx); }},
            {"a new asset's scratch row", [&] {
                 return assets::ChuanBiNhapMoi(ctx, vouchers::Row{{QStringLiteral("tents"), QStringLiteral("Bàn")}});
             }},
        };
        for (const auto& [name, step] : steps) {
            SCOPED_TRACE(name);
            waits = 0;
            EXPECT_TRUE(step()) << s.lastError().toStdString();
            EXPECT_EQ(waits, 0);
            EXPECT_FALSE(s.inTransaction());
        }
        release();
    }
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

} // namespace
