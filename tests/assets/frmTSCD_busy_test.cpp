// Another machine holds a write on the assets file while a new depreciation
// table is entered and saved from the window: the table is computed without
// waiting, the save waits once (as the voucher save does) and says the files
// are busy, with the typed amount still on screen and nothing written; once
// the other machine is done the same table saves.
#include "frmTSCD_fixture.h"

#include "platform/db/session.h"
#include "startup/datafiles.h"
#include "support/busysave.h"

using namespace assetstest;

namespace {

using DepreciationBusy = WindowFixture;

TEST_F(DepreciationBusy, SaveWaitsOnceSaysTheFilesAreBusyAndKeepsTheTable)
{
    fixture2015();
    open("haomon");
    const qint64 saved = number("SELECT count(*) FROM assets.haomontscd");
    testsupport::BusySave steps;
    steps.enter = [&] {
        rec->texts.clear();
        click(w->controls().cmdAdd);
        ASSERT_EQ(w->modeText(), QStringLiteral("nap")) << rec->texts.join(u'\n').toStdString();
        w->controls().DBGridhaomon->setFocus();
        w->controls().DBGridhaomon->setRow(rowOf(QStringLiteral("1010101-0001")));
        cell(w->controls().DBGridhaomon, 4, QStringLiteral("10"));
        ASSERT_EQ(at(QStringLiteral("1010101-0001"), 5), QStringLiteral("1.000.000"));
    };
    steps.save = [&] {
        rec->texts.clear();
        rec->answers = {QStringLiteral("yes")};
        click(w->controls().cmdUpdate);
        return rec->texts;
    };
    steps.busyTexts = {QStringLiteral("Có muốn lập chứng từ tính hao mòn cho năm 2015 không?"),
                       datafiles::busySaveMessage()};
    steps.kept = [&] {
        EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
        EXPECT_EQ(at(QStringLiteral("1010101-0001"), 4), QStringLiteral("10"));
        EXPECT_EQ(at(QStringLiteral("1010101-0001"), 5), QStringLiteral("1.000.000"));
        EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd"), saved);
        EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 0);
    };
    steps.saved = [&] {
        EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec->texts.join(u'\n').toStdString();
        EXPECT_TRUE(rec->texts.contains(QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!")));
        EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 3);
        EXPECT_EQ(number("SELECT sohaomonnam FROM assets.haomontscd WHERE namhaomon = '2015' AND idtscd = ?", {A}),
                  1000000000);
        EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 1);
    };
    testsupport::runBusySave(s, s.pathOf(db::schema::Assets), steps);
}

} // namespace
