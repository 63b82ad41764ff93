// The report window works in the run's context it was handed: the unit's
// class and bookkeeping and the data files come from that context, not from
// the shared state, until the main window hands it a fresh one. Its last
// message is its own: the checks it runs leave the shared mailbox alone.
#include "budget/budgetentry_fixture.h"
#include "support/runcontexts.h"
#include "budget/budgetregister.h"
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

class ReportContext : public EntryFixture {
protected:
    void TearDown() override
    {
        G().gLaCongDoanCoSo = false;
        G().gCoDungTaiKhoan = true;
        EntryFixture::TearDown();
    }
    // Opens the window as the main window does, with the context given.
    void openWith(const RunContext& run)
    {
        if (!main)
            moChuongTrinh();
        w = frmNSCD::openWindow(run);
        testsupport::activateMainWindow(main);
    }
    void closeWindow()
    {
        BudgetWindowProbe::setWindowMode(w, WindowMode::View);
        delete w;
        w = nullptr;
        flush();
    }
    // The kinds the kind list offers for a new report.
    QStringList offeredKinds()
    {
        BudgetWindowProbe::setWindowMode(w, WindowMode::New);
        BudgetWindowProbe::NapDanhMucLoaiBaoCao(w);
        QStringList out;
        for (int i = 0; i < BudgetWindowProbe::controls(w).Combotenloaibaocao->count(); ++i)
            out << BudgetWindowProbe::controls(w).Combotenloaibaocao->itemText(i);
        BudgetWindowProbe::setWindowMode(w, WindowMode::View);
        return out;
    }
};

TEST_F(ReportContext, UnitClassAndBookkeepingComeFromTheContext)
{
    struct Case {
        const char* name;
        bool grassroots, fullStyle;             // the context's
        bool sharedGrassroots, sharedFullStyle; // the shared state's, the other way
        bool grassrootsLayout;                  // the filter hidden, the pick closed
    };
    const Case cases[] = {
        {"grassroots union", true, true, false, true, true},
        {"books without accounts", false, false, false, true, true},
        {"upper office with accounts", false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G().gLaCongDoanCoSo = c.sharedGrassroots;
        G().gCoDungTaiKhoan = c.sharedFullStyle;
        RunContext run = testsupport::sharedRunContext();
        run.unit.grassroots = c.grassroots;
        run.unit.fullStyle = c.fullStyle;
        openWith(run);
        ASSERT_NE(w, nullptr);
        auto rule = [&](const char* where) {
            EXPECT_EQ(BudgetWindowProbe::controls(w).cmdchon->isEnabled(), !c.grassrootsLayout) << where;
            EXPECT_EQ(BudgetWindowProbe::controls(w).Checkloc->isVisibleTo(w), !c.grassrootsLayout) << where;
        };
        rule("load");
        click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        rule("books switched and back");
        BudgetWindowProbe::DatCheDoNhap(w, WindowMode::View);
        rule("mode");
        EXPECT_EQ(offeredKinds(), budget::kindsForNewReport(false, c.grassroots));
        closeWindow();
    }
}

TEST_F(ReportContext, DataFilesComeFromTheContextUntilAFreshOneIsHanded)
{
    G().gLaCongDoanCoSo = false;
    G().gCoDungTaiKhoan = true;
    openWith(testsupport::sharedRunContext());
    ASSERT_NE(w, nullptr);
    // The shared state loses its finance file: the window still lists the
    // consolidated book from the file its context names.
    const db::Database finance = G().gDbTaiChinh;
    G().gDbTaiChinh = db::Database();
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Data1.recordCount(), 2); // B12- and S84-
    G().gDbTaiChinh = finance;
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Data1.recordCount(), 4);
    // The run becomes a grassroots union's: the window follows once the
    // main window hands it the fresh context, not before.
    G().gLaCongDoanCoSo = true;
    BudgetWindowProbe::DatCheDoNhap(w, WindowMode::View);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).cmdchon->isEnabled());
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    BudgetWindowProbe::DatCheDoNhap(w, WindowMode::View);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).cmdchon->isEnabled());
    EXPECT_EQ(offeredKinds(), budget::kindsForNewReport(false, true));
}

TEST_F(ReportContext, TheWindowKeepsItsOwnLastMessage)
{
    ASSERT_TRUE(mo());
    const QString hint = QStringLiteral("Cần bấm phím F5 để tự động nhập đúng số liệu mục 25 đã có trong phần kế toán!");
    const QString elsewhere = QStringLiteral("Mục 25 của một cửa sổ khác");
    auto type25 = [&](const char* figure) {
        const int before = int(rec.texts.size());
        den(QStringLiteral("25"), QStringLiteral("00"));
        o(4, QLatin1String(figure));
        return rec.texts.size() > before ? rec.texts.last() : QString();
    };
    moi(kB07);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridquyettoan);
    // A message naming item 25 told by another window is not the window's:
    // the hint is given once, by the window's own last message.
    showNotice(elsewhere, NoticeKind::Ok);
    EXPECT_EQ(type25("300"), hint);
    EXPECT_EQ(type25("400"), QString());
    // The period's duplicate check and prefill say nothing and empty the
    // window's last message (the hint comes again).
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
    box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ sở HCSN"));
    showNotice(elsewhere, NoticeKind::Ok);
    rec.texts.clear();
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý II"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(type25("500"), hint);
    EXPECT_EQ(type25("600"), QString());
    EXPECT_EQ(cot(4), QStringLiteral("600"));
}

} // namespace
