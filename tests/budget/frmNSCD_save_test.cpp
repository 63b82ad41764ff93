// Saving a report from the report window: the header checks, the writing of
// a new report, the "Chưa quyết toán" mark of a new and an edited report, a
// failed save, and the kind and period lists of the header.
#include "budget/budgetentry_fixture.h"
#include "support/alteredfile.h"
#include "support/statementfault.h"

#include <optional>
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

// Drives the report window as a user would, through its boxes, lists and buttons, then compares
// the messages in rec, the rows of the finance schema and the mode of the window. SetUp opens the
// window with mo() on the reports EntryFixture has stored, and moiB07 brings a new report to the
// point where only the save is left. A reply is queued in rec.answers before the click that raises
// its question. The window is in mode nap for a new entry, sua for an edited one and xem once a
// save went through. stampNow, read before and after, shows whether a save wrote.
class ReportSave : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so the failure
        // is looked up here; otherwise mo() would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mo());
    }
    // A new B07- of Hoà Bình for `period`, with a figure on line 30.
    void moiB07(const QString& period)
    {
        moi(kB07);
        box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
        box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ sở HCSN"));
        if (!period.isEmpty())
            chon(BudgetWindowProbe::controls(w).Combotenkybaocao, period);
        den(QStringLiteral("30"));
        // The typed 1200 shows in the grid as 1.200 and is stored as 1200000, a thousand times the
        // typed figure.
        o(4, QStringLiteral("1200"));
    }
    // The change counter of the finance schema as it stands now. A save that writes a report
    // raises it by one and a refused save leaves it alone, so tests compare differences and not
    // absolute values.
    qlonglong stampNow() { return stamp(db::schema::Finance, QStringLiteral("khoa")); }
};

TEST_F(ReportSave, HeaderChecksStopTheSaveWithOneMessage)
{
    // The checks run in the order period, unit name, unit in the list, and each click comes after
    // one more box is put right. The first comparison takes the whole list of messages: the unit
    // has not been filled in yet either, and still one message alone may appear.
    moi(kB07);
    BudgetWindowProbe::controls(w).Txtkybaocao->clear();
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Phải điền kỳ báo cáo!")});
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý II"));
    box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ sở HCSN"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    EXPECT_EQ(rec.last(), QStringLiteral("Phải điền tên đơn vị báo cáo!"));
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, QStringLiteral("Công đoàn X"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    EXPECT_EQ(rec.last(), QStringLiteral("Tên đơn vị không chính xác. Phải dùng F5 để chọn tên đơn vị từ danh sách đơn "
                                         "vị trực thuộc!"));
    // The saved B07- of Hoà Bình, Quý I.
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
    // This message comes from the period list itself, without a click on the save button. Unit,
    // kind and period together match a stored report, so the choice is undone and Quý II, the last
    // period accepted, returns. The entry stays open, and the count of 4 is the reports that were
    // there from the start.
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý I"));
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Đã có báo cáo '") + kB07));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Quý II"));
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 4);
}

TEST_F(ReportSave, NewReportIsWrittenAndShownInViewMode)
{
    const qlonglong before = stampNow();
    moiB07(QStringLiteral("Quý II"));
    // Ticking the mark on a new report raises no question, unlike on an edited one (see
    // EditAsksAboutTheUnsettledMark). So no answer is queued, and the message list must be empty
    // after the save.
    click(BudgetWindowProbe::controls(w).CheckDaduyet);
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    // The new row has the highest id, and both the window and the shared gIdBanGhiCu must point to
    // it after the save.
    const qint64 id = number(QStringLiteral("SELECT max(id) FROM finance.baocaoNSCD"));
    EXPECT_EQ(BudgetWindowProbe::currentId(w), id);
    EXPECT_EQ(G().gIdBanGhiCu, id);
    // The columns are joined so that one comparison covers them all; in SQL a single NULL would
    // make the whole text NULL. 2222 is the mark stored with Quý II; the edit tests below find
    // 3333 with Quý III and 6666 with "6 tháng cuối năm".
    EXPECT_EQ(text(QStringLiteral("SELECT loaibaocao || '|' || kybaocao || '|' || Tendonvi || '|' || Loaidonvi || '|' || "
                                  "IDphongban || '|' || Tendonvicap2 FROM finance.baocaoNSCD WHERE id = ?"),
                   {id}),
              kB07 + QStringLiteral("|Quý II|") + kHoaBinh + QStringLiteral("|Cơ sở HCSN|2222|Hà Nội"));
    // One figure was typed, yet 13 lines are stored: the save does not stop at the lines with
    // typed figures. Each of them carries the report's id and the unit's name.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ? AND tendonvi = ?"),
                     {id, kHoaBinh}),
              13);
    EXPECT_EQ(number(QStringLiteral("SELECT Soquyettoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = '30'"),
                     {id}),
              1200000);
    EXPECT_EQ(stampNow(), before + 1);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).CheckDaduyet->isChecked());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kHoaBinh);
    EXPECT_EQ(BudgetWindowProbe::controls(w).cmdAdd->text(), QStringLiteral("&Nhập mới"));
}

TEST_F(ReportSave, FailedSaveKeepsTheEntry)
{
    // Held in an optional so that reset can end the refusal in the middle of the test instead of
    // at the closing brace. The refused table is that of the lines, not of the reports: the count
    // of 4 below then shows that no report row stays behind when its lines cannot be written.
    std::optional<testsupport::FailingStatement> refused;
    refused.emplace(QStringLiteral("INSERT"), QStringLiteral("chitieuNSCD"));
    const qlonglong before = stampNow();
    moiB07(QStringLiteral("Quý II"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.")});
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 4);
    EXPECT_EQ(stampNow(), before);
    // The header boxes and a grid cell are both looked at, because the user must be able to save
    // again without typing anything twice.
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kHoaBinh);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Quý II"));
    EXPECT_EQ(dong(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("1.200"));
    // Once the cause is gone the same entry saves.
    refused.reset();
    // Nothing is typed before this second click. The count going from 4 to 5 shows that one report
    // came out of the two attempts.
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 5);
}

// A trigger another tool put into the finance file refuses the report's
// lines: the save tells the file altered by its name, writes nothing and
// keeps the entry, which saves once the trigger is gone.
TEST_F(ReportSave, AWriteAForeignTriggerRefusesIsToldAsTheFileAlteredWithTheEntryKept)
{
    exec(testsupport::foreignTrigger(QStringLiteral("finance"), QStringLiteral("chitieuNSCD")));
    // Read after the trigger is in place, so that creating it cannot enter the comparison.
    const qlonglong before = stampNow();
    moiB07(QStringLiteral("Quý II"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    // The cause of the refusal decides the message: here it is built from the path of the finance
    // file and stands in place of the general one that FailedSaveKeepsTheEntry expects.
    EXPECT_EQ(rec.texts, QStringList{testsupport::alteredFileMessage(s.pathOf(db::schema::Finance))});
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 4);
    EXPECT_EQ(stampNow(), before);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kHoaBinh);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Quý II"));
    EXPECT_EQ(dong(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("1.200"));
    // chan_ghi is the trigger that foreignTrigger put in, so the name here has to change together
    // with that helper.
    exec(QStringLiteral("DROP TRIGGER finance.chan_ghi"));
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 5);
}

TEST_F(ReportSave, EditAsksAboutTheUnsettledMark)
{
    // IDphongban 0 is the unmarked state. The row is written past the window, so Data1 has to
    // refresh before findFirst can stand on it, and the edit button then works on that record.
    const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                             {{"loaibaocao", kB07}, {"kybaocao", "6 tháng cuối năm"}, {"Tendonvi", kAnPhu},
                              {"Loaidonvi", "Doanh nghiệp nhà nước"}, {"IDphongban", 0}});
    BudgetWindowProbe::controls(w).Data1.refresh();
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Data1.findFirst(QStringLiteral("id"), id));
    struct Step {
        const char* answer;
        qint64 expected;
    };
    // Ticked on an unmarked report: "yes" marks it, "no" leaves it; ticked on
    // a marked one: "yes" takes the mark off.
    for (const Step& s : {Step{"no", 0}, Step{"yes", 6666}, Step{"yes", 0}}) {
        click(BudgetWindowProbe::controls(w).cmdsua);
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
        // A click toggles the box, so it is made only when the box is not ticked; on a box already
        // ticked it would clear it and the question would not fit the case.
        if (!BudgetWindowProbe::controls(w).CheckDaduyet->isChecked())
            click(BudgetWindowProbe::controls(w).CheckDaduyet);
        rec.answers = {QLatin1String(s.answer)};
        click(BudgetWindowProbe::controls(w).cmdUpdate);
        EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();
        EXPECT_EQ(number(QStringLiteral("SELECT IDphongban FROM finance.baocaoNSCD WHERE id = ?"), {id}), s.expected)
            << s.answer;
        EXPECT_EQ(BudgetWindowProbe::currentId(w), id);
    }
    // One question for each of the three saves. The list is not cleared between passes, so index 0
    // belongs to the first pass and index 2 to the third.
    EXPECT_EQ(rec.texts.size(), 3);
    EXPECT_EQ(rec.texts[0], QStringLiteral("Có thực sự muốn đánh dấu 'Chưa quyết toán' cho báo cáo này không ?"));
    EXPECT_EQ(rec.texts[2], QStringLiteral("Có muốn bỏ dấu 'Chưa quyết toán' cho báo cáo này không ?"));
}

// A report edited to another period is stored with it; the unsettled mark
// and an own unit's closing voucher follow the period stored, and the save
// stamps the change counter once, its voucher with it.
TEST_F(ReportSave, EditedPeriodIsStoredWithTheMarkAndClosingThatFollowIt)
{
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Data1.findFirst(QStringLiteral("id"), idHoaBinh));
    click(BudgetWindowProbe::controls(w).cmdsua);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
    // Period and mark change within the same edit. The 3333 found below is the mark of Quý III,
    // the period being stored, and not one of Quý I, under which the report was opened.
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý III"));
    click(BudgetWindowProbe::controls(w).CheckDaduyet);
    rec.answers = {QStringLiteral("yes")};
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT kybaocao || '|' || IDphongban FROM finance.baocaoNSCD WHERE id = ?"),
                   {idHoaBinh}),
              QStringLiteral("Quý III|3333"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Quý III"));

    // The own unit's first quarter made its year.
    const qint64 own = baoCao(kB07, QStringLiteral("Quý I"), kMinh, QString(), 0, {"30"});
    BudgetWindowProbe::controls(w).Data1.requery();
    ASSERT_TRUE(BudgetWindowProbe::controls(w).Data1.findFirst(QStringLiteral("id"), own));
    // Read after baoCao and the requery, so that whatever they do to the counter stays out of the
    // difference of 1 tested at the end.
    const qlonglong before = stampNow();
    click(BudgetWindowProbe::controls(w).cmdsua);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("sua"));
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Cả năm"));
    // Emptied so that a failed ASSERT shows the messages of this save alone, and no answer of the
    // first half can serve a question of the second.
    rec.texts.clear();
    rec.answers.clear();
    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT kybaocao FROM finance.baocaoNSCD WHERE id = ?"), {own}), QStringLiteral("Cả năm"));
    // The whole list is compared, so the save of Hoà Bình's Quý III above must have made no
    // closing voucher: it is neither the own unit's report nor one for the year.
    EXPECT_EQ(rows(QStringLiteral("SELECT noidunggiaodich FROM finance.chungtu WHERE noidunggiaodich LIKE '(k/c%' ORDER BY id")),
              QStringList{QStringLiteral("(k/cB07-CN) Kết chuyển chi và nộp cấp trên của đơn vị năm 2015")});
    EXPECT_EQ(stampNow(), before + 1);
}

TEST_F(ReportSave, KindAndPeriodLists)
{
    // View mode: the first report of the kind.
    chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, kB14);
    EXPECT_EQ(BudgetWindowProbe::currentId(w), idB14);
    // New mode: a yearly kind takes "Cả năm"; a settlement keeps no period.
    moi(kB07);
    // The period is emptied before the kind is chosen, so that "Cả năm" can have come only from
    // the choice of the kind. The grid in use changes with the kind as well.
    BudgetWindowProbe::controls(w).Txtkybaocao->clear();
    chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, kB14);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB14);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Cả năm"));
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGriddutoan);
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh->rowCount(), 10);
    // Emptied again, since the "Cả năm" left by B14- would hide whether B07- fills in a period of
    // its own.
    BudgetWindowProbe::controls(w).Txtkybaocao->clear();
    chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, kB07);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Txtkybaocao->text().isEmpty());
    chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, kB15);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtkybaocao->text(), QStringLiteral("Cả năm"));
    // A kind that would duplicate a saved report is put back.
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
    chon(BudgetWindowProbe::controls(w).Combotenkybaocao, QStringLiteral("Quý I"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    chon(BudgetWindowProbe::controls(w).Combotenloaibaocao, kB07);
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Đã có báo cáo '") + kB07));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB15);
    // Putting the kind back covers the grid too: it must be the one of B15-, not the one of the
    // refused B07-. The focus goes to the unit box.
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridtonghopdutoan);
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Mtxttendonvi);
}

} // namespace

namespace {

TEST_F(ReportSave, CtrlSRecomputesAndSavesEveryPortraitReportOfTheRegister)
{
    // A landscape report of the input book, and a report whose unit the
    // save's checks refuse.
    const qint64 ngang = baoCao(kB13, QStringLiteral("Cả năm"), kHoaBinh, QStringLiteral("01"), 0, {"05"});
    insert(db::schema::Finance, QStringLiteral("chitietTHSNCT"),
           {{"IDdonvi", ngang}, {"STT", 1}, {"tendonvibc", "Doanh nghiệp A"}});
    exec(QStringLiteral("UPDATE finance.baocaoNSCD SET Tendonvi = ? WHERE id = ?"), {QStringLiteral("Công đoàn X"),
                                                                                     idAnPhu});
    exec(QStringLiteral("UPDATE finance.chitieuNSCD SET tendonvi = ? WHERE IDdonvi = ?"), {QStringLiteral("Công đoàn X"),
                                                                                        idAnPhu});
    // The rows above were changed by SQL behind the window, so Data1 must query them again. The
    // register now holds five reports: two that will be saved, two that are refused and the
    // landscape one, which is passed over.
    BudgetWindowProbe::controls(w).Data1.requery();
    BudgetWindowProbe::controls(w).Data1.moveFirst();
    auto lines = [this](qint64 id) {
        return number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {id});
    };
    // Fixes the starting point: with 4 lines now, a count above 4 after the run means that the
    // lines were written anew.
    ASSERT_EQ(lines(idHoaBinh), 4);
    const qlonglong before = stampNow();

    // "no" runs nothing.
    rec.answers = {QStringLiteral("no")};
    QTest::keyClick(BudgetWindowProbe::controls(w).DBGrid1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Có muốn sửa lại các báo cáo vừa nhập từ dữ liệu cũ không ?")});
    EXPECT_EQ(stampNow(), before);

    rec.texts.clear();
    rec.answers = {QStringLiteral("yes")};
    QTest::keyClick(BudgetWindowProbe::controls(w).DBGrid1, Qt::Key_S, Qt::ControlModifier);
    // The own unit's B15- stands under a grassroots kind: refused too.
    ASSERT_EQ(rec.texts.size(), 3) << rec.texts.join(u'\n').toStdString();
    // Index 0 is the question itself. One message for each refused report follows, and the second
    // shows that a refusal does not end the run.
    EXPECT_EQ(rec.texts[1], QStringLiteral("Tên đơn vị không chính xác. Phải dùng F5 để chọn tên đơn vị từ danh sách "
                                           "đơn vị trực thuộc!"));
    EXPECT_TRUE(rec.texts[2].startsWith(QStringLiteral("Đây là báo cáo của cấp trên cơ sở")));
    // The two reports the checks pass were saved with the layout's lines;
    // the refused ones and the landscape one are as they were.
    EXPECT_EQ(stampNow(), before + 2);
    EXPECT_GT(lines(idHoaBinh), 4);
    EXPECT_GT(lines(idB14), 2);
    EXPECT_EQ(lines(idAnPhu), 2);
    EXPECT_EQ(lines(idB15), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietTHSNCT WHERE IDdonvi = ?"), {ngang}), 1);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    // The edit button bears its view caption again, so the run has left no report open for
    // editing.
    EXPECT_EQ(BudgetWindowProbe::controls(w).cmdsua->text(), QStringLiteral("&Sửa"));
}

} // namespace
