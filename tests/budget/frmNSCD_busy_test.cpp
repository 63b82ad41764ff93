// Another machine holds a write on the finance file while a new report is
// entered and saved: the report's lines load without waiting, the save waits
// once (as the voucher save does) and says the files are busy, with what was
// typed still on screen and nothing written; once the other machine is done
// the same entry saves.
#include "budget/budgetentry_fixture.h"
#include "startup/datafiles.h"

#include <sqlite3.h>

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
        release();
        datafiles::installWriteWait(db::Session::instance());
        EntryFixture::TearDown();
    }
    void hold()
    {
        const QByteArray path = QFile::encodeName(db::Session::instance().pathOf(db::schema::Finance));
        ASSERT_EQ(sqlite3_open_v2(path.constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; CREATE TABLE anothermachine (x);", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    void release()
    {
        if (!other)
            return;
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
    }
    sqlite3* other = nullptr;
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
    chon(w->Combotenkybaocao, QStringLiteral("Quý II"));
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
