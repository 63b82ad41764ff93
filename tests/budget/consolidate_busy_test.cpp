// The consolidation writes the work file alone: while another machine holds
// a save of a shared file it only reads, it neither waits nor fails, and its
// figures are those of the reports it reads.
#include "budget/consolidate_core_fixture.h"

#include "support/sharedfiles.h"

using namespace constest;

namespace {

class ConsolidateBusy : public CoreFixture {};

TEST_F(ConsolidateBusy, CompletesWhileAnotherMachineSavesTheFilesItReads)
{
    report(kB14, QStringLiteral("Cả năm"), kA, kAKind, {{"22", "00", "sodutoan", 10000000}});
    report(kB14, QStringLiteral("Cả năm"), kB, kBKind, {{"22", "00", "sodutoan", 6000000}});
    const qint64 service = report(kB12, QStringLiteral("Cả năm"), kC, kCKind, {});
    insert(db::schema::Finance, QStringLiteral("chitietTHSNCT"),
           {{"IDdonvi", service}, {"tendonvi", "Trường A"}, {"chiKDDV", 1234500.0}, {"f05", 7000.0}});
    // A save it wrongly waited for would hold it up and fail it.
    testsupport::ShortWriteWait wait(s);
    for (const QString& held : {db::schema::Finance, db::schema::Reference, db::schema::Assets}) {
        SCOPED_TRACE(held.toStdString());
        testsupport::OtherMachineWrite other;
        ASSERT_TRUE(other.hold(s.pathOf(held)));

        load(kB15);
        const budget::ConsolidationInput portrait = input(kB15);
        const budget::InputChoice chosen = budget::chooseInputReports(ctx(), portrait);
        ASSERT_EQ(chosen.chosen.size(), 2) << chosen.message.toStdString();
        const budget::ConsolidationResult p = budget::consolidatePortrait(ctx(), portrait, chosen);
        EXPECT_TRUE(p.ok) << p.message.toStdString();
        // A's 10.000.000 on 22.01 by its kind, B's 6.000.000 on 22.02.
        EXPECT_EQ(cell("22", "01", "sodutoan"), QStringLiteral("10.000.000"));
        EXPECT_EQ(cell("22", "02", "sodutoan"), QStringLiteral("6.000.000"));
        EXPECT_EQ(cell("22", "00", "sodutoan"), QStringLiteral("16.000.000"));

        load(kB12);
        const budget::ConsolidationInput landscape = input(kB12);
        const budget::ConsolidationResult l =
            budget::consolidateLandscape(ctx(), landscape, budget::chooseInputReports(ctx(), landscape));
        EXPECT_TRUE(l.ok) << l.message.toStdString();
        EXPECT_EQ(l.rows, 1);
        EXPECT_EQ(rows("SELECT tendonvi, StrchiKDDV, Strf05 FROM work.chitietTHSNCTtemp"),
                  QStringList{QStringLiteral("Trường A|1.234,50|7")});

        EXPECT_EQ(wait.waits, 0);
        EXPECT_FALSE(s.inTransaction());
    }
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

} // namespace
