// The run's context as a value: what it takes from the run when it is built,
// what a kept copy does when the run changes, and windowless commands working
// from the context they are handed rather than from the shared state.
#include "yearend/yearend_fixture.h"
#include "support/runcontexts.h"
#include "core/runcontext.h"
#include "yearend/assetcheck.h"
#include "yearend/restorebalances.h"

using namespace yearendtest;

namespace {

class RunContextTest : public Fixture {
protected:
    void unitRow(const QVariantMap& fields)
    {
        exec(QStringLiteral("DELETE FROM reference.thongtinchung"));
        insert(QStringLiteral("reference"), QStringLiteral("thongtinchung"), fields);
    }
    QStringList slot(const char* table)
    {
        return rows(QStringLiteral("SELECT matk, sodudaunamvndno/1000 FROM finance.%1 ORDER BY id").arg(QLatin1String(table)));
    }
    void saved(const QString& code, double no)
    {
        insert(db::schema::Finance, QStringLiteral("sodudaunamluu"),
               {{"matk", code}, {"loaitien", kDong}, {"sodudaunamvndno", no * 1000}});
    }
    const QString kLocked = QStringLiteral("Sổ kế toán năm 2015 hiện đã bị khoá !");
    const QString kDone = QStringLiteral("Đã khôi phục xong các số dư đầu năm bị xoá trước đây!");
};

TEST_F(RunContextTest, TakesTheRunOfItsMomentAndTheUnitsNamesFromTheReferenceFile)
{
    SharedState& g = G();
    g.gNgayKhoaSo = QStringLiteral("15/01/2015");
    g.gQuyenHan = QStringLiteral("Ks-Tx");
    g.gTenNguoiDung = QStringLiteral("Kế toán");
    g.gNguonKPMacDinh = QStringLiteral("Kinh phí khác");
    g.gLaCongDoanCoSo = true;
    g.gDungNhieuNguonKP = true;
    unitRow({{"Tendonvi", QStringLiteral("Công đoàn cơ sở Trường A")},
             {"Diadanh", QStringLiteral("Hà Nội")},
             {"TenThutruong", QStringLiteral("Nguyễn Văn B")}});

    const RunContext c = testsupport::sharedRunContext();
    EXPECT_EQ(c.year, QStringLiteral("2015"));
    EXPECT_EQ(c.lockDate, QStringLiteral("15/01/2015"));
    EXPECT_EQ(c.lockKey(), QStringLiteral("20150115"));
    EXPECT_TRUE(c.has(QStringLiteral("Ks")));
    EXPECT_FALSE(c.has(QStringLiteral("Ts")));
    EXPECT_EQ(c.userName, QStringLiteral("Kế toán"));
    EXPECT_EQ(c.fund(), QStringLiteral("Kinh phí khác"));
    EXPECT_EQ(c.finance.path(), g.gDbTaiChinh.path());
    EXPECT_EQ(c.programFolder, g.gThuMucChuongTrinh);
    EXPECT_TRUE(c.unit.fullStyle);
    EXPECT_TRUE(c.unit.grassroots);
    EXPECT_TRUE(c.unit.manyFunds);
    EXPECT_FALSE(c.unit.serviceUnit);
    EXPECT_EQ(c.unit.unitName, QStringLiteral("Công đoàn cơ sở Trường A"));
    EXPECT_EQ(c.unit.place, QStringLiteral("Hà Nội"));
    EXPECT_EQ(c.unit.headOfUnit, QStringLiteral("Nguyễn Văn B"));
    EXPECT_TRUE(c.unit.signatory.isEmpty());

    // The run moves on; the value built stays what it was.
    g.gNgayKhoaSo = QStringLiteral(" ");
    g.gQuyenHan = QStringLiteral("Ts");
    exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = 'Khác'"));
    EXPECT_EQ(c.lockDate, QStringLiteral("15/01/2015"));
    EXPECT_TRUE(c.has(QStringLiteral("Ks")));
    EXPECT_EQ(c.unit.unitName, QStringLiteral("Công đoàn cơ sở Trường A"));
    // The names are kept until they may have changed (the unit's settings
    // read again: start-up, the unit-information window saved, other files).
    EXPECT_EQ(testsupport::sharedRunContext().unit.unitName, QStringLiteral("Công đoàn cơ sở Trường A"));
    RunContext::reloadUnitInfo();
    EXPECT_EQ(testsupport::sharedRunContext().unit.unitName, QStringLiteral("Khác"));
}

TEST_F(RunContextTest, UnitNamesKeepWhatANullLeavesUntilTheFinanceFileChanges)
{
    UnitInfo u;
    u.grassroots = true;
    unitRow({{"Tendonvi", QStringLiteral("Đơn vị A")}, {"Diadanh", QStringLiteral("Huế")}});
    readUnitNames(G().gDbThamKhao, QStringLiteral("/d/TCCD2015.MDB"), u);
    EXPECT_EQ(u.unitName, QStringLiteral("Đơn vị A"));
    EXPECT_EQ(u.financeFile, QStringLiteral("/d/TCCD2015.MDB"));

    // A Null keeps the value read from the same finance file (letter case
    // of the path aside); a value replaces it.
    unitRow({{"Tendonvi", QStringLiteral("Đơn vị B")}});
    readUnitNames(G().gDbThamKhao, QStringLiteral("/D/tccd2015.mdb"), u);
    EXPECT_EQ(u.unitName, QStringLiteral("Đơn vị B"));
    EXPECT_EQ(u.place, QStringLiteral("Huế"));

    // Another finance file: the names start empty; the settings stay.
    readUnitNames(G().gDbThamKhao, QStringLiteral("/d/TCCD2016.MDB"), u);
    EXPECT_EQ(u.unitName, QStringLiteral("Đơn vị B"));
    EXPECT_TRUE(u.place.isEmpty());
    EXPECT_TRUE(u.grassroots);

    // No reference file: nothing read, nothing thrown away.
    readUnitNames(db::Database(), QStringLiteral("/d/TCCD2016.MDB"), u);
    EXPECT_EQ(u.unitName, QStringLiteral("Đơn vị B"));
}

TEST_F(RunContextTest, OnlyTheKeptContextsStillAliveAreRefreshed)
{
    G().gNgayKhoaSo = QStringLiteral(" ");
    const RunContext before = testsupport::sharedRunContext();
    const int already = KeptRunContext::alive();
    KeptRunContext a(before);
    {
        KeptRunContext b(before);
        EXPECT_EQ(KeptRunContext::alive(), already + 2);
        G().gNgayKhoaSo = QStringLiteral("31/03/2015");
        // Kept copies do not follow the shared state by themselves...
        EXPECT_EQ(a->lockDate, QStringLiteral(" "));
        // ...but take the context they are handed.
        EXPECT_EQ(KeptRunContext::refreshAll(testsupport::sharedRunContext()), already + 2);
        EXPECT_EQ(a->lockDate, QStringLiteral("31/03/2015"));
        EXPECT_EQ(b->lockDate, QStringLiteral("31/03/2015"));
    }
    EXPECT_EQ(KeptRunContext::alive(), already + 1);
    G().gNgayKhoaSo = QStringLiteral(" ");
    EXPECT_EQ(KeptRunContext::refreshAll(testsupport::sharedRunContext()), already + 1);
    EXPECT_EQ(a.get().lockDate, QStringLiteral(" "));
}

// The restore of the old opening balances refuses by the lock date and the
// rights of the context it is given, whatever the shared state says by then.
TEST_F(RunContextTest, RestoreOfOldBalancesWorksFromTheContextItIsGiven)
{
    struct Case {
        const char* contextLock;
        const char* sharedLock;
        const char* contextRights;
        const char* sharedRights;
        bool restored;
    };
    const Case cases[] = {
        {"15/01/2015", " ", "Ks", "Ks", false},  // the context is locked, the run no longer
        {" ", "15/01/2015", "Ks", "Ks", true},   // the run locked after the context was built
        {" ", " ", "Kx", "Ks", false},           // the context's rights view only
        {" ", " ", "Ks", "Kx", true},            // the run's user changed after
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM finance.sodudaunam"));
        exec(QStringLiteral("DELETE FROM finance.sodudaunamluu"));
        saved(QStringLiteral("1121"), 7);
        G().gNgayKhoaSo = QLatin1String(c.contextLock);
        G().gQuyenHan = QLatin1String(c.contextRights);
        const RunContext ctx = testsupport::sharedRunContext();
        G().gNgayKhoaSo = QLatin1String(c.sharedLock);
        G().gQuyenHan = QLatin1String(c.sharedRights);
        const QStringList savedBefore = slot("sodudaunamluu");
        rec->texts.clear();
        KhoiPhucSoDuCu(ctx);
        ASSERT_FALSE(rec->texts.isEmpty()) << c.contextLock << c.contextRights;
        if (c.restored) {
            EXPECT_EQ(rec->texts.last(), kDone) << c.contextLock << c.contextRights;
            EXPECT_NE(slot("sodudaunamluu"), savedBefore);
        } else {
            EXPECT_NE(rec->texts.last(), kDone) << c.contextLock << c.contextRights;
            EXPECT_EQ(slot("sodudaunamluu"), savedBefore);
        }
    }
}

TEST_F(RunContextTest, AssetCheckRefusesByTheRightsOfItsContext)
{
    int opened = 0;
    assetcheck::setWindowOpener([&opened] { ++opened; });
    G().gQuyenHan = QStringLiteral("Kx");
    const RunContext viewOnly = testsupport::sharedRunContext();
    G().gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    KiemTraDuLieuTaiSan(viewOnly);
    ASSERT_EQ(rec->texts.size(), 1);
    EXPECT_EQ(rec->texts.first(), viewOnly.refusal(QStringLiteral("t")));
    EXPECT_FALSE(rec->texts.first().isEmpty());
    EXPECT_EQ(opened, 0);
    assetcheck::setWindowOpener({});
}

} // namespace
