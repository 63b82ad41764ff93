// Another machine holds a write on the finance file while a new report is
// entered and saved: the report's lines load without waiting, the save waits
// once (as the voucher save does) and says the files are busy, with what was
// typed still on screen and nothing written; once the other machine is done
// the same entry saves.
#include "budget/budgetentry_fixture.h"
#include "startup/datafiles.h"
#include "support/busysave.h"
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

class ReportBusy : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mo());
    }
};

TEST_F(ReportBusy, SaveWaitsOnceSaysTheFilesAreBusyAndKeepsTheEntry)
{
    db::Session& s = db::Session::instance();
    testsupport::BusySave steps;
    steps.enter = [&] {
        moi(kB07);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
        box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
        box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ sở HCSN"));
        // The period picked carries the earlier figures into the scratch lines:
        // the shared files are only read, so it does not wait either.
        chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý II"));
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
        den(QStringLiteral("30"));
        o(4, QStringLiteral("1200"));
    };
    steps.save = [&] {
        rec.texts.clear();
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        return rec.texts;
    };
    steps.busyTexts = {datafiles::busySaveMessage()};
    steps.kept = [&] {
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
        EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kHoaBinh);
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Quý II"));
        EXPECT_EQ(dong(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("1.200"));
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 4);
    };
    steps.saved = [&] {
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 5);
    };
    testsupport::runBusySave(s, s.pathOf(db::schema::Finance), steps);
}

} // namespace
