/*
 * Tests which reports are picked so that no day of a year is counted twice, and how the text of a
 * period becomes its first and last day. The first test leans on the second: report() turns a text
 * such as "Quý I" into two dates, and the candidate carries those dates and the temporary mark,
 * not the text. Candidates are built in memory, so no data file is needed, and the chosen ids are
 * compared in order.
 */
#include "budget/reportcover.h"
#include "core/dates.h"

#include <gtest/gtest.h>

namespace {

using budget::CoverCandidate;

// A text that names no known period yields an invalid first day, and the candidate then drops out
// of the choice, as the "Quý V" case expects.
CoverCandidate report(qint64 id, const char* period, bool temporary = false, int year = 2015)
{
    const auto [begin, end] = dates::periodDays(QString::fromUtf8(period), year);
    return {id, begin, end, temporary};
}

TEST(ReportCover, NoDayIsCountedTwice)
{
    struct Case {
        const char* what;
        QList<CoverCandidate> reports;
        QList<qint64> chosen;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"quarters in a row", {report(2, "Quý II"), report(1, "Quý I")}, {1, 2}},
        {"the half year replaces its quarters",
         {report(1, "Quý I"), report(2, "Quý II"), report(3, "6 tháng đầu năm")}, {3}},
        {"a later quarter after the half year",
         {report(1, "Quý I"), report(3, "6 tháng đầu năm"), report(4, "Quý III")}, {3, 4}},
        {"months after the quarter that covers them are left out",
         {report(1, "Quý II"), report(2, "Tháng 5"), report(3, "Tháng 4")}, {1}},
        {"a gap is skipped, not filled twice",
         {report(1, "Quý I"), report(2, "Quý III"), report(3, "Tháng 8")}, {1, 2}},
        {"same period twice: the lowest id", {report(7, "Quý I"), report(5, "Quý I")}, {5}},
        {"a report overlapping the taken one from inside is left out",
         {report(1, "6 tháng đầu năm"), report(2, "9 tháng đầu năm")}, {2}},
        {"a temporary report only fills uncovered days",
         {report(1, "Quý I"), report(2, "6 tháng đầu năm", true), report(3, "Quý II", true)}, {1, 3}},
        {"an ordinary report wins over a temporary one of the same period",
         {report(9, "Quý II", true), report(4, "Quý II")}, {4}},
        {"unknown periods are left out", {report(1, "Quý V"), report(2, "Quý IV")}, {2}},
        {"the whole year over everything",
         {report(1, "Quý I"), report(2, "Cả năm"), report(3, "6 tháng cuối năm"), report(4, "Tháng 12")}, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(budget::chooseNonOverlappingReports(c.reports), c.chosen) << c.what;
}

TEST(ReportCover, PeriodDaysOfAYear)
{
    struct Case {
        const char* period;
        int year;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"Cả năm", 2015, "2015-01-01", "2015-12-31"},  {"6 tháng đầu năm", 2015, "2015-01-01", "2015-06-30"},
        {"Quý III", 2015, "2015-07-01", "2015-09-30"}, {"tháng 2", 2015, "2015-02-01", "2015-02-28"},
        {"Tháng 2", 2016, "2016-02-01", "2016-02-29"}, {"9 tháng đầu năm", 2014, "2014-01-01", "2014-09-30"},
    };
    for (const Case& c : cases) {
        const auto [first, last] = dates::periodDays(QString::fromUtf8(c.period), c.year);
        EXPECT_EQ(first, QDate::fromString(QLatin1String(c.first), Qt::ISODate)) << c.period;
        EXPECT_EQ(last, QDate::fromString(QLatin1String(c.last), Qt::ISODate)) << c.period;
    }
    // Failure shows as an invalid first day: a fifth quarter and the year 0 both give it.
    EXPECT_FALSE(dates::periodDays(QStringLiteral("Quý V"), 2015).first.isValid());
    EXPECT_FALSE(dates::periodDays(QStringLiteral("Quý I"), 0).first.isValid());
}

} // namespace
