// The keyboard commands of the report window, pressed as keys: Ctrl+S, the
// total-line guard of each kind, the number step of landscape text columns,
// F3, F5 and the prefill key, F6, F9, PgUp/PgDn and Enter in a memo box.
#include "budget/budgetentry_fixture.h"

#include <QtGui/QClipboard>
#include "support/reportkinds.h"
#include "support/budgetprobe_ui.h"

using namespace reportkinds;

using namespace budgettest;

namespace {

// The refusal shown when a digit or Backspace is pressed on a total line. Tests compare it with
// the recorded texts word for word, so a change of wording in the window must be made here too.
const QString kRefused =
    QStringLiteral("Không nhập số liệu vào dòng này. Phải nhập số liệu vào các dòng có chi tiết tiểu mục ở dưới.");

// Opens the window on a reference table that holds both total lines and their sub-items, so that
// one line can be open to typing in one kind of report and closed in another.
class ReportKeys : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Total lines and their sub-items in the settlement (q), consolidated
        // settlement (thq) and service-unit estimate (b15b) layouts.
        for (auto [muc, sub, q, thq, b15b] : {std::tuple{"17", "00", 20, 20, 1}, std::tuple{"17", "01", 21, 21, 2},
                                              std::tuple{"18", "00", 22, 22, 3}, std::tuple{"24", "01", 23, 23, 4}})
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{"muc", muc}, {"tieumuc", sub}, {"ploaibc", "1"}, {"chitieu", QStringLiteral("Dòng %1-%2").arg(muc, sub)},
                    {"quyettoan", q}, {"THquyettoan", thq}, {"B15b", b15b}});
        // An UPDATE, not an insert: the 24-00 line must already be in the table. Its number 5
        // follows the 1 to 4 given to the lines above, so no two of these share a place in the
        // B15b layout.
        exec(QStringLiteral("UPDATE reference.MLNSCD SET B15b = 5 WHERE muc = '24' AND tieumuc = '00'"));
        // The window is opened last, once the lines above are in the table.
        ASSERT_TRUE(mo());
    }
    // Types a digit on the line: the cell's text afterwards.
    QString digit(const char* item, const char* sub)
    {
        den(QLatin1String(item), QLatin1String(sub));
        g->setFocus();
        g->setCol(4);
        // Cleared after the move to the cell, so that what is recorded afterwards comes from the
        // keys alone.
        rec.texts.clear();
        key(Qt::Key_7);
        // Return commits the digit where the line accepts it. On a refused line the cell should
        // still hold its old text.
        key(Qt::Key_Return);
        return cot(4);
    }
};

TEST_F(ReportKeys, CtrlSAsksBeforeRecomputingEveryReport)
{
    BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
    // The queued answer declines the question, so the test checks the asking without starting the
    // recompute.
    rec.answers = {QStringLiteral("no")};
    QTest::keyClick(BudgetWindowProbe::controls(w).Mtxttendonvi, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Có muốn sửa lại các báo cáo vừa nhập từ dữ liệu cũ không ?")});
    // In new mode it does nothing.
    moi(kB07);
    BudgetWindowProbe::controls(w).Txtnhanxet->setFocus();
    QTest::keyClick(BudgetWindowProbe::controls(w).Txtnhanxet, Qt::Key_S, Qt::ControlModifier);
    // The list was not cleared after the first question, so a size still at 1 shows that the
    // second Ctrl+S asked nothing.
    EXPECT_EQ(rec.texts.size(), 1);
}

TEST_F(ReportKeys, CtrlSNeedsTheRightToEnterReports)
{
    delete w;
    G().gQuyenHan = QStringLiteral("Ks-Nx");
    // The rights are changed between closing and reopening, so the new window lives entirely under
    // them. Messages from the opening are cleared below, before the key is pressed.
    ASSERT_TRUE(mo());
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    rec.texts.clear();
    BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
    QTest::keyClick(BudgetWindowProbe::controls(w).Mtxttendonvi, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}

TEST_F(ReportKeys, TotalLinesRefuseTypingByKind)
{
    // The same line changes sides with the kind of report: 17-00 is refused in B08 but takes a
    // digit in B07 and B15b, while 18-00 is refused in B15b.
    struct Case {
        QString title;
        const char *item, *sub;
        bool refused;
    } cases[] = {
        {kB08, "17", "00", true},  {kB08, "17", "01", false}, {kB07, "17", "00", false},
        {kB07, "24", "00", true},  {kB15b, "17", "00", false}, {kB15b, "18", "00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.title.left(4) + u' ' + QLatin1String(c.item) + u'-' + QLatin1String(c.sub)).toStdString());
        if (modeWord(w->windowMode()) != QLatin1String("xem"))
            click(BudgetWindowProbe::controls(w).cmdAdd); // abandons the report before
        moi(c.title);
        // Read before the key, from the data field rather than the grid. A refused digit must
        // leave column 4 showing this same value.
        const QString before = dong(QLatin1String(c.item), QLatin1String(c.sub), QStringLiteral("Soquyettoan"));
        const QString after = digit(c.item, c.sub);
        if (c.refused) {
            EXPECT_EQ(rec.texts, QStringList{kRefused});
            EXPECT_EQ(after, before);
        } else {
            EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
            EXPECT_EQ(after, QStringLiteral("7"));
        }
    }
    // Moving onto a refused line, and Tab and Shift there, pass.
    click(BudgetWindowProbe::controls(w).cmdAdd);
    moi(kB08);
    den(QStringLiteral("17"), QStringLiteral("01"));
    g->setFocus();
    rec.texts.clear();
    key(Qt::Key_Up);
    key(Qt::Key_Shift);
    key(Qt::Key_Right);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    // A recompute that is due stays due.
    BudgetWindowProbe::setLineTask(w, budget::LineTask::RecomputeLines);
    den(QStringLiteral("17"));
    g->setFocus();
    key(Qt::Key_Backspace);
    EXPECT_EQ(rec.texts, QStringList{kRefused});
    EXPECT_EQ(budget::lineTaskWord(w->draft().task), QStringLiteral("tinhlaidong40"));
}

TEST_F(ReportKeys, LandscapeTextColumnsTurnTheNumberStepOff)
{
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    moi(kS84);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD);
    for (auto [col, off] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
        // Reset in each round, otherwise the true left by column 1 or 2 would make column 3 fail.
        G().gDangGoThapPhan = false;
        g->setFocus();
        g->setCol(col);
        key(Qt::Key_A);
        EXPECT_EQ(G().gDangGoThapPhan, off) << col;
        // Drops the letter just typed, so the next column starts without an open editor.
        key(Qt::Key_Escape);
    }
}

TEST_F(ReportKeys, F9PastesTheClipboardAsTyped)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("1234567"));
    // View mode: nothing.
    BudgetWindowProbe::state(w).mLuoiHienHanh->setFocus();
    key(Qt::Key_F9);
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh->cellEditor(), nullptr);
    moi(kB07);
    den(QStringLiteral("30"));
    g->setFocus();
    g->setCol(3);
    key(Qt::Key_F9);
    // Column 3 does not take the paste in this report, but column 4 does.
    EXPECT_EQ(g->cellEditor(), nullptr);
    g->setCol(4);
    key(Qt::Key_F9);
    ASSERT_NE(g->cellEditor(), nullptr);
    // The editor holds the raw digits, without thousands separators, and the flag checked below is
    // on while it is open.
    EXPECT_EQ(qobject_cast<QLineEdit*>(g->cellEditor())->text(), QStringLiteral("1234567"));
    EXPECT_TRUE(G().gDangGoThapPhan);
}

TEST_F(ReportKeys, F6CopiesTheCellOnTheLeft)
{
    moi(kB07);
    den(QStringLiteral("30"));
    o(3, QStringLiteral("4500"));
    g->setCol(4);
    key(Qt::Key_F6);
    key(Qt::Key_Return);
    // The copied 4500 is grouped once Return commits it, hence the dot.
    EXPECT_EQ(cot(4), QStringLiteral("4.500"));
}

TEST_F(ReportKeys, PageKeysStepTheRegisterWithinItsEnds)
{
    BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
    BudgetWindowProbe::controls(w).Data1.moveFirst();
    const qint64 first = BudgetWindowProbe::currentId(w);
    key(Qt::Key_PageUp);
    EXPECT_EQ(BudgetWindowProbe::currentId(w), first);
    key(Qt::Key_PageDown);
    EXPECT_NE(BudgetWindowProbe::currentId(w), first);
    // Positions count from zero, so one step down from the first record gives 1.
    EXPECT_EQ(BudgetWindowProbe::controls(w).Data1.absolutePosition(), 1);
    BudgetWindowProbe::controls(w).Data1.moveLast();
    const int last = BudgetWindowProbe::controls(w).Data1.absolutePosition();
    key(Qt::Key_PageDown);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Data1.absolutePosition(), last);
}

TEST_F(ReportKeys, F3PastTheLastMatchNamesTheWords)
{
    // Each name now contains the words, so each record is a match. The capital letters differ from
    // the typed words, so the search must ignore case.
    exec(QStringLiteral("UPDATE finance.baocaoNSCD SET Tendonvi = 'Công đoàn Công hoà ' || id"));
    BudgetWindowProbe::controls(w).Data1.refresh();
    BudgetWindowProbe::controls(w).Mtxttendonvi->setFocus();
    BudgetWindowProbe::controls(w).Mtxttendonvi->selectAll();
    type(QStringLiteral("công hoà"));
    key(Qt::Key_Return);
    const int n = BudgetWindowProbe::controls(w).Data1.recordCount();
    rec.texts.clear();
    // Among n records at most n-1 matches lie ahead of the current one, so n presses must run past
    // the last. With three records, two presses can reach the end and the third has nothing left
    // to find.
    for (int i = 0; i < n; ++i)
        key(Qt::Key_F3);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Không còn đơn vị nào có tên chứa chữ 'công hoà' nữa !")});
    // Running out of matches also forgets the search words.
    EXPECT_TRUE(BudgetWindowProbe::state(w).mChuoiGhiNho.isEmpty());
}

TEST_F(ReportKeys, EnterBreaksAMemoLineAtTheCaret)
{
    moi(kB07);
    BudgetWindowProbe::controls(w).Txtthuyetminh->setFocus();
    BudgetWindowProbe::controls(w).Txtthuyetminh->setText(QStringLiteral("ghi chú"));
    BudgetWindowProbe::controls(w).Txtthuyetminh->setCursorPosition(0);
    key(Qt::Key_Return);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtthuyetminh->text(), QStringLiteral("\r\nghi chú"));
    // The break is two characters, CR and LF, so a caret at 0 ends at 2, just before the old text.
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtthuyetminh->cursorPosition(), 2);
}

} // namespace
