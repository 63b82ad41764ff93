// Another machine holds a write on the finance file while a new report is
// entered and saved: the report's lines load without waiting, the save waits
// once (as the voucher save does) and says the files are busy, with what was
// typed still on screen and nothing written; once the other machine is done
// the same entry saves.
#include "budget/budgetentry_fixture.h"
#include "startup/datafiles.h"
#include "support/sharedfiles.h"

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
        db::Session::instance().setWriteWait(400, 100, [this](bool on) { waits += on ? 1 : 0; });
    }
    void TearDown() override
    {
        other.release();
        datafiles::installWriteWait(db::Session::instance());
        EntryFixture::TearDown();
    }
    void hold() { ASSERT_TRUE(other.hold(db::Session::instance().pathOf(db::schema::Finance))); }
    void release() { other.release(); }
    testsupport::OtherMachineWrite other;
    int waits = 0;
};

TEST_F(ReportBusy, SaveWaitsOnceSaysTheFilesAreBusyAndKeepsTheEntry)
{
    hold();
    moi(kB07);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(waits, 0);
    box(w->Mtxttendonvi, kHoaBinh);
    box(w->Txtloaidonvi, QStringLiteral("Cơ sở HCSN"));
    // The period picked carries the earlier figures into the scratch lines:
    // the shared files are only read, so it does not wait either.
    chon(w->Combotenkybaocao, QStringLiteral("Quý II"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(waits, 0);
    den(QStringLiteral("30"));
    o(4, QStringLiteral("1200"));
    rec.texts.clear();
    click(w->cmdUpdate);
    EXPECT_EQ(rec.texts, QStringList{datafiles::busySaveMessage()});
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(w->Txtchedorieng, QStringLiteral("nap"));
    EXPECT_EQ(w->Mtxttendonvi->text(), kHoaBinh);
    EXPECT_EQ(w->Txtkybaocao->text(), QStringLiteral("Quý II"));
    EXPECT_EQ(dong(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("1.200"));

    release();
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 4);
    rec.texts.clear();
    click(w->cmdUpdate);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->Txtchedorieng, QStringLiteral("xem"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 5);
}

} // namespace
