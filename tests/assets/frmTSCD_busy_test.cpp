// Another machine holds a write on the assets file while a new depreciation
// table is entered and saved from the window: the table is computed without
// waiting, the save waits once (as the voucher save does) and says the files
// are busy, with the typed amount still on screen and nothing written; once
// the other machine is done the same table saves.
#include "frmTSCD_fixture.h"

#include "platform/db/session.h"
#include "startup/datafiles.h"
#include "support/sharedfiles.h"

#include <QtCore/QElapsedTimer>

using namespace assetstest;

namespace {

constexpr int kWaitMs = 400;

class DepreciationBusy : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        s.setWriteWait(kWaitMs, kWaitMs / 4, [this](bool on) { waits += on ? 1 : 0; });
    }
    void TearDown() override
    {
        other.release();
        datafiles::installWriteWait(s);
        WindowFixture::TearDown();
    }

    testsupport::OtherMachineWrite other;
    int waits = 0;
};

TEST_F(DepreciationBusy, SaveWaitsOnceSaysTheFilesAreBusyAndKeepsTheTable)
{
    fixture2015();
    open("haomon");
    const qint64 saved = number("SELECT count(*) FROM assets.haomontscd");
    ASSERT_TRUE(other.hold(s.pathOf(db::schema::Assets)));
    rec->texts.clear();
    click(w->cmdAdd);
    ASSERT_EQ(w->Txtchedorieng, QStringLiteral("nap")) << rec->texts.join(u'\n').toStdString();
    EXPECT_EQ(waits, 0);
    w->DBGridhaomon->setFocus();
    w->DBGridhaomon->setRow(rowOf(QStringLiteral("1010101-0001")));
    cell(w->DBGridhaomon, 4, QStringLiteral("10"));
    ASSERT_EQ(at(QStringLiteral("1010101-0001"), 5), QStringLiteral("1.000.000"));

    rec->texts.clear();
    rec->answers = {QStringLiteral("yes")};
    QElapsedTimer clock;
    clock.start();
    click(w->cmdUpdate);
    // One wait, the voucher save's; the busy message alone, said once.
    EXPECT_EQ(waits, 1);
    EXPECT_LT(clock.elapsed(), 2 * kWaitMs + 4000);
    EXPECT_EQ(rec->texts, (QStringList{QStringLiteral("Có muốn lập chứng từ tính hao mòn cho năm 2015 không?"),
                                       datafiles::busySaveMessage()}));
    EXPECT_EQ(w->Txtchedorieng, QStringLiteral("nap"));
    EXPECT_EQ(at(QStringLiteral("1010101-0001"), 4), QStringLiteral("10"));
    EXPECT_EQ(at(QStringLiteral("1010101-0001"), 5), QStringLiteral("1.000.000"));
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd"), saved);
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 0);
    EXPECT_FALSE(s.inTransaction());

    other.release();
    rec->texts.clear();
    rec->answers = {QStringLiteral("yes")};
    click(w->cmdUpdate);
    EXPECT_EQ(w->Txtchedorieng, QStringLiteral("xem")) << rec->texts.join(u'\n').toStdString();
    EXPECT_TRUE(rec->texts.contains(QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!")));
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 3);
    EXPECT_EQ(number("SELECT sohaomonnam FROM assets.haomontscd WHERE namhaomon = '2015' AND idtscd = ?", {A}), 1000000000);
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 1);
}

} // namespace
