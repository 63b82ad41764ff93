// The budget report grid on a 1366×768 screen with a fresh install's chart:
// the item names take the room the figures leave, so that they read whole.
#include "budget/budgetentry_fixture.h"

#include "support/captions_ui.h"
#include "support/testsupport.h"

#include <QtWidgets/QHeaderView>
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

class NameColumn : public StarterEntryFixture {
protected:
    void SetUp() override
    {
        StarterEntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mo());
        main->setGeometry(0, 0, 1366, 768 - 40);
        QApplication::processEvents();
    }
};

TEST_F(NameColumn, ItemNamesTakeTheRoomTheFiguresLeave)
{
    for (const QString& kind : {kB07, kB14}) {
        SCOPED_TRACE(kind.toStdString());
        moi(kind);
        ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("nap"));
        QApplication::processEvents();
        ASSERT_NE(g, nullptr);
        const int name = g->columnOf(QStringLiteral("chitieu"));
        ASSERT_GE(name, 0);
        int all = 0;
        for (int c = 0; c < g->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                all += g->columnWidth(c);
        // The widest name of the report's lines.
        int widest = 0;
        for (int r = 0; r < g->dataSource()->recordCount(); ++r)
            widest = std::max(widest, g->fontMetrics().horizontalAdvance(g->textAt(r, name)));
        ASSERT_GT(widest, 0);
        // Either every name shows whole, or the figures leave no room.
        if (g->columnWidth(name) < widest + 8) {
            EXPECT_GE(all, g->viewport()->width()) << "free room beside a name column of " << g->columnWidth(name)
                                                   << " for names of " << widest;
        }
        testsupport::saveShot(w, QStringLiteral("budget-names-") + kind.left(3));
        click(BudgetWindowProbe::controls(w).cmdAdd); // "Huỷ nhập"
    }
}

} // namespace
