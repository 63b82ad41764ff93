// The main window hands each window it opens the run's context of that
// moment, and hands the windows still open a fresh one after each of its
// commands.
#include "mainwindow/mainwindow_fixture.h"
#include "core/messages.h"
#include "core/runcontext.h"

#include <memory>

namespace {

class RunContextHandOver : public mainwindowtest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        G().gNgayKhoaSo = QStringLiteral(" ");
    }
    void TearDown() override
    {
        kept.clear();
        Fixture::TearDown();
    }

    msg::Recorder rec;
    // What the windows opened by the test openers keep, one per opening.
    std::vector<std::unique_ptr<KeptRunContext>> kept;
};

TEST_F(RunContextHandOver, EachOpeningGetsTheContextOfItsMoment)
{
    frmmain::setOpener(QStringLiteral("nap"),
                       [this](const RunContext& run) { kept.push_back(std::make_unique<KeptRunContext>(run)); });
    frmmain::setOpener(QStringLiteral("tscd"),
                       [this](const RunContext& run) { kept.push_back(std::make_unique<KeptRunContext>(run)); });

    G().gNgayKhoaSo = QStringLiteral("31/01/2015");
    click("nap");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->get().lockDate, QStringLiteral("31/01/2015"));
    EXPECT_EQ(kept[0]->get().year, QStringLiteral("2015"));
    EXPECT_TRUE(kept[0]->get().has(QStringLiteral("Ks")));

    G().gDangNhapChungTu = false; // the test's window holds no entry

    // The run changes between two openings: the second window opens in the
    // changed run; the first is handed it after the command too.
    G().gNgayKhoaSo = QStringLiteral("28/02/2015");
    G().gQuyenHan = QStringLiteral("Kx-Ts");
    click("tscd");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1]->get().lockDate, QStringLiteral("28/02/2015"));
    EXPECT_FALSE(kept[1]->get().has(QStringLiteral("Ks")));
    EXPECT_EQ(kept[0]->get().lockDate, QStringLiteral("28/02/2015"));

    // The opener as the main window lists it builds the context when run.
    G().gNgayKhoaSo = QStringLiteral("31/03/2015");
    frmmain::opener(QStringLiteral("NAP"))();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[2]->get().lockDate, QStringLiteral("31/03/2015"));
}

TEST_F(RunContextHandOver, AMenuCommandThatChangesTheRunReachesTheWindowsLeftOpen)
{
    frmmain::setOpener(QStringLiteral("nap"),
                       [this](const RunContext& run) { kept.push_back(std::make_unique<KeptRunContext>(run)); });
    click("nap");
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[0]->get().lockDate, QStringLiteral(" "));

    // A command provided elsewhere that changes the run (as the lock, the
    // change of year or of data file do) is handed the context of before it;
    // the window left open works on from the run of after it.
    QString handedLock;
    frmmain::setCommand(QStringLiteral("mnukhoiphucsodu"), [&handedLock](const RunContext& run) {
        handedLock = run.lockDate;
        G().gNgayKhoaSo = QStringLiteral("30/06/2015");
        G().gNamLamViec = QStringLiteral("2016");
    });
    w->tbMenu_ButtonClick(QStringLiteral("mnukhoiphucsodu"));
    EXPECT_EQ(handedLock, QStringLiteral(" "));
    EXPECT_EQ(kept[0]->get().lockDate, QStringLiteral("30/06/2015"));
    EXPECT_EQ(kept[0]->get().year, QStringLiteral("2016"));

    // A change the main window made no command for stays out of the window
    // until the next command.
    G().gNgayKhoaSo = QStringLiteral(" ");
    EXPECT_EQ(kept[0]->get().lockDate, QStringLiteral("30/06/2015"));
    w->tbMenu_ButtonClick(QStringLiteral("hethong")); // a menu title: does nothing else
    EXPECT_EQ(kept[0]->get().lockDate, QStringLiteral(" "));
}

} // namespace
