/*
 * Tests the routines that turn typed dates into dd/MM/yyyy text, build yyyymmdd keys from them,
 * convert month numbers to short names and back, and work out the first and last day of a named
 * period. Most tests run a table of inputs with expected outputs, where an empty output stands for
 * a refused date. The fixture pins the clock year and the working year to 2015, so results do not
 * depend on the day of the run. Month names come from the regional settings, so expected texts are
 * built from the month table and not written out.
 */
#include "core/dates.h"
#include "core/globals.h"
#include "core/messages.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <gtest/gtest.h>

namespace {
// The shared state is reset first and the working year set afterwards, so the reset cannot wipe
// it. TearDown resets both again so that the pinned year does not reach later tests in the same
// process.
struct RoutineDates : ::testing::Test {
    void SetUp() override
    {
        resetSharedState();
        dates::setClockYearForTesting(2015);
        G().gNamLamViec = QStringLiteral("2015");
    }
    void TearDown() override
    {
        dates::setClockYearForTesting(0);
        resetSharedState();
    }
};

// Both texts are UTF-8 and are decoded with fromUtf8 before use.
struct Case {
    const char* in;
    const char* out;
};
} // namespace

// The day and month are the first two parts and the year is the last, so "1/2/3/2015" gives
// 01/02/2015, while "1/2/2015/" fails on its empty last part. A year needs two or four digits.
// Two-digit years split between 35 and 36: 35 becomes 2035 and 36 becomes 1936. The day must exist
// in that year, so 29 February passes for 2000 but not for 1900.
TEST_F(RoutineDates, ChuanHoaNgayNormalisesOrRefuses)
{
    const Case cases[] = {
        {"1/2/2015", "01/02/2015"},
        {"  15-6-2015 ", "15/06/2015"},
        {"15.06.2015", "15/06/2015"},
        {"15 / 6 / 2015", "15/06/2015"},
        {"1/1/99", "01/01/1999"},
        {"1/1/35", "01/01/2035"},
        {"1/1/36", "01/01/1936"},
        {"1/1/00", "01/01/2000"},
        {"31/04/2015", ""},
        {"29/02/2016", "29/02/2016"},
        {"29/02/2015", ""},
        {"29/02/2000", "29/02/2000"},
        {"29/02/1900", ""},
        {"31/12/2015", "31/12/2015"},
        {"15/06", ""},
        {"15062015", ""},
        {"1/2", ""},
        {"", ""},
        {"15/13/2015", ""},
        {"15/00/2015", ""},
        {"1/2/3/2015", "01/02/2015"},
        // Texts whose key would not be a full yyyymmdd are no dates.
        {"00/01/2015", ""},
        {"123/01/2015", ""},
        {"1a/01/2015", ""},
        {"01/01/20a5", ""},
        {"1/2/201", ""},
        {"1/2/2015/", ""},
        {"1/2/5", ""},
        {"1/2/12345", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChuanHoaNgay(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The argument is changed as a side effect, but only its outer blanks go: the caller keeps
// "7/8/15" while the padded date with the full year is just returned.
TEST_F(RoutineDates, ChuanHoaNgayTrimsTheCallersText)
{
    QString typed = QStringLiteral("  7/8/15 ");
    EXPECT_EQ(ChuanHoaNgay(typed), "07/08/2015");
    EXPECT_EQ(typed, "7/8/15");
}

// The parts are put in reverse order, padded to two digits and joined, with a short year
// completed. A missing part is no error: "6/2015" gives the six-digit 201506. A caller that needs
// a full key has to validate the date first, for example with ChuanHoaNgay.
TEST_F(RoutineDates, NgayChuanBuildsTheKeyWithoutChecking)
{
    const Case cases[] = {
        {"15/06/2015", "20150615"},
        {"1/6/2015", "20150601"},
        {"6/2015", "201506"},
        {"20150615", "20150615"},
        {"1/1/99", "19990101"},
        {"15-6-2015", "20150615"},
        {"abc", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NgayChuan(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Names must differ even when case is ignored, because reading a month name back ignores case. Two
// equal names would make the later month unreadable.
TEST_F(RoutineDates, MonthTableHoldsTwelveDistinctAbbreviations)
{
    ASSERT_EQ(monthNames().size(), 12);
    QStringList seen;
    for (int m = 1; m <= 12; ++m) {
        const QString e = monthNames().at(m - 1);
        EXPECT_EQ(e.size(), 3) << m;
        EXPECT_FALSE(seen.contains(e, Qt::CaseInsensitive)) << qPrintable(e);
        seen << e;
    }
}

TEST_F(RoutineDates, MonthTableUnderOtherRegionalSettings)
{
    // Longer abbreviations keep their first three characters.
    EXPECT_EQ(dates::monthAbbreviationsFor(QLocale(QLocale::German, QLocale::Germany)).at(2), QStringLiteral("Mär"));
    EXPECT_EQ(dates::monthAbbreviationsFor(QLocale(QLocale::English, QLocale::UnitedStates)).at(11), "Dec");
    // Settings whose first three characters repeat ("thg 1", "thg 2"; "juin",
    // "juil.") still give twelve months that can be told apart.
    for (const QLocale& loc : {QLocale(QLocale::Vietnamese, QLocale::Vietnam), QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::German, QLocale::Germany)}) {
        // Checked per locale through the function that takes one, so the result does not depend on
        // the settings of the machine running the test.
        const QStringList names = dates::monthAbbreviationsFor(loc);
        ASSERT_EQ(names.size(), 12);
        QStringList unique = names;
        // The list only shrinks if a name occurs twice, so a size of 12 afterwards means that all
        // are distinct.
        unique.removeDuplicates();
        EXPECT_EQ(unique.size(), 12) << qPrintable(loc.name() + ": " + names.join(u','));
        for (const QString& n : names)
            EXPECT_EQ(n.size(), 3) << qPrintable(loc.name());
    }
}

// Months 13 and 0 would fall outside the twelve entries, at index 12 and -1, and must give an
// empty text. The loop uses day 28 because it exists in every month, then goes from number to name
// and back to the same date.
TEST_F(RoutineDates, MonthTableConvertsBothWays)
{
    EXPECT_EQ(NgayThangChu("15/06/2015"), "15/" + monthNames().at(5) + "/2015");
    EXPECT_EQ(NgayThangChu("15/13/2015"), "");
    EXPECT_EQ(NgayThangChu("15/00/2015"), "");
    for (int m = 1; m <= 12; ++m) {
        const QDate d(2015, m, 28);
        const QString text = NgayThangSo(d);
        EXPECT_EQ(text, d.toString("dd/MM/yyyy"));
        EXPECT_EQ(parseDateWithMonthName(NgayThangChu(text)), d) << qPrintable(text);
    }
    EXPECT_EQ(NgayThangSo(QDate()), "");
    // This also fixes the order of the parts: 1/3/2016 is 1 March, and the day before it is 29
    // February in a leap year. Read month first, it would give 2 January.
    EXPECT_EQ(parseDate("1/3/2016").addDays(-1), QDate(2016, 2, 29));
    EXPECT_FALSE(parseDate("31/02/2016").isValid());
}

// A word that is not in the table gives an invalid date, not a default month.
TEST_F(RoutineDates, MonthNamesAreReadBackWhateverTheirCaseAndNoOtherWord)
{
    const QString june = monthNames().at(5);
    EXPECT_EQ(parseDateWithMonthName("01/" + june.toUpper() + "/2015"), QDate(2015, 6, 1));
    EXPECT_EQ(parseDateWithMonthName("01/" + june.toLower() + "/2015"), QDate(2015, 6, 1));
    EXPECT_FALSE(parseDateWithMonthName(QStringLiteral("01/xyz/2015")).isValid());
    EXPECT_EQ(NgayThangSo(QDate(2015, 6, 1)), "01/06/2015");
}

// The result is returned and also written back into the caller's field. A missing year is filled
// from the second argument, and forceYear replaces a typed one: 15/06/2014 becomes 15/06/2015. The
// replacement comes before the check, so 29/02/2016 is refused when forced into 2015. Blank input
// is accepted silently and emptied, so an empty result alone does not mean an error.
TEST_F(RoutineDates, KiemTraNgayCompletesChecksAndTells)
{
    struct K {
        const char* in;
        bool forceYear;
        const char* out;
        bool told;
    };
    const K cases[] = {
        {"", false, "", false},
        {"   ", true, "", false},
        {"15/6", false, "15/06/2015", false},
        {"1-2", false, "01/02/2015", false},
        {"31/02", false, "", true},
        {"abc", false, "", true},
        {"15/06/2014", false, "15/06/2014", false},
        {"15/06/2014", true, "15/06/2015", false},
        {"15/6/14", true, "15/06/2015", false},
        {"29/02/2016", true, "", true},
        {"29/02/2016", false, "29/02/2016", false},
        {"31/04/2015", true, "", true},
    };
    for (const K& c : cases) {
        // A new recorder for each case keeps messages of earlier cases out of the count.
        msg::Recorder rec;
        QString field = QString::fromUtf8(c.in);
        EXPECT_EQ(KiemTraNgay(field, QStringLiteral("2015"), c.forceYear), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(field, QString::fromUtf8(c.out)) << c.in;
        if (c.told) {
            ASSERT_EQ(rec.texts.size(), 1) << c.in;
            EXPECT_EQ(rec.texts[0], QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!"));
            EXPECT_EQ(rec.kinds[0], NoticeKind::Ok);
        } else {
            EXPECT_TRUE(rec.texts.isEmpty()) << c.in;
        }
    }
}

// Each period gives its two days as text and as keys. The second quarter of 2015 runs from
// 01/04/2015 to 30/06/2015, with the keys 20150401 and 20150630. The end of February follows the
// leap year rule, and names match in any case, accented letters included. Without a year the texts
// and keys hold only day and month, and February then ends on the 29th.
TEST_F(RoutineDates, KhoangThoiGianGivesEveryPeriod)
{
    struct P {
        const char* name;
        const char* year;
        const char* from;
        const char* to;
        const char* fromKey;
        const char* toKey;
    };
    const P cases[] = {
        {"Cả năm", "2015", "01/01/2015", "31/12/2015", "20150101", "20151231"},
        {"9 tháng đầu năm", "2015", "01/01/2015", "30/09/2015", "20150101", "20150930"},
        {"6 tháng đầu năm", "2015", "01/01/2015", "30/06/2015", "20150101", "20150630"},
        {"6 tháng cuối năm", "2015", "01/07/2015", "31/12/2015", "20150701", "20151231"},
        {"Quý I", "2015", "01/01/2015", "31/03/2015", "20150101", "20150331"},
        {"Quý II", "2015", "01/04/2015", "30/06/2015", "20150401", "20150630"},
        {"Quý III", "2015", "01/07/2015", "30/09/2015", "20150701", "20150930"},
        {"Quý IV", "2015", "01/10/2015", "31/12/2015", "20151001", "20151231"},
        {"Tháng 1", "2015", "01/01/2015", "31/01/2015", "20150101", "20150131"},
        {"Tháng 2", "2015", "01/02/2015", "28/02/2015", "20150201", "20150228"},
        {"Tháng 2", "2016", "01/02/2016", "29/02/2016", "20160201", "20160229"},
        {"Tháng 2", "1900", "01/02/1900", "28/02/1900", "19000201", "19000228"},
        {"Tháng 2", "2000", "01/02/2000", "29/02/2000", "20000201", "20000229"},
        {"Tháng 3", "2015", "01/03/2015", "31/03/2015", "20150301", "20150331"},
        {"Tháng 4", "2015", "01/04/2015", "30/04/2015", "20150401", "20150430"},
        {"Tháng 5", "2015", "01/05/2015", "31/05/2015", "20150501", "20150531"},
        {"Tháng 6", "2015", "01/06/2015", "30/06/2015", "20150601", "20150630"},
        {"Tháng 7", "2015", "01/07/2015", "31/07/2015", "20150701", "20150731"},
        {"Tháng 8", "2015", "01/08/2015", "31/08/2015", "20150801", "20150831"},
        {"Tháng 9", "2015", "01/09/2015", "30/09/2015", "20150901", "20150930"},
        {"Tháng 10", "2015", "01/10/2015", "31/10/2015", "20151001", "20151031"},
        {"Tháng 11", "2015", "01/11/2015", "30/11/2015", "20151101", "20151130"},
        {"Tháng 12", "2015", "01/12/2015", "31/12/2015", "20151201", "20151231"},
        {"Cả năm", "", "01/01", "31/12", "0101", "1231"},
        {"Tháng 2", "", "01/02", "29/02", "0201", "0229"},
        {"quý ii", "2015", "01/04/2015", "30/06/2015", "20150401", "20150630"},
        {"CẢ NĂM", "2015", "01/01/2015", "31/12/2015", "20150101", "20151231"},
    };
    for (const P& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.year);
        // A marker that no period can produce shows whether the shared fields were written by the
        // computation or only by sharePeriod.
        G().gTuNgay = G().gDenNgay = G().gTuNgayChuan = G().gDenNgayChuan = QStringLiteral("unchanged");
        const ReportPeriod p = KhoangThoiGian(QString::fromUtf8(c.name), QString::fromUtf8(c.year));
        EXPECT_EQ(p.fromDate, QString::fromUtf8(c.from));
        EXPECT_EQ(p.toDate, QString::fromUtf8(c.to));
        EXPECT_EQ(p.fromDateKey, QString::fromUtf8(c.fromKey));
        EXPECT_EQ(p.toDateKey, QString::fromUtf8(c.toKey));
        // Computing a period leaves the shared fields alone.
        EXPECT_EQ(G().gTuNgayChuan, QStringLiteral("unchanged"));
        sharePeriod(G(), p);
        EXPECT_EQ(G().gTuNgay, QString::fromUtf8(c.from));
        EXPECT_EQ(G().gDenNgay, QString::fromUtf8(c.to));
        EXPECT_EQ(G().gTuNgayChuan, QString::fromUtf8(c.fromKey));
        EXPECT_EQ(G().gDenNgayChuan, QString::fromUtf8(c.toKey));
    }
}

// An unknown name gives empty texts and keys, but sharing it clears only the two shared keys. The
// shared days still show the second quarter chosen before, so code that reads the shared state has
// to recognise an unknown period by its empty keys.
TEST_F(RoutineDates, KhoangThoiGianEmptiesTheKeysOfAnUnknownPeriod)
{
    // A known period is shared first so that the keys have something to lose and the days have
    // something to keep.
    sharePeriod(G(), KhoangThoiGian(QStringLiteral("Quý II"), QStringLiteral("2015")));
    const ReportPeriod unknown = KhoangThoiGian(QStringLiteral("Tháng 13"), QStringLiteral("2015"));
    EXPECT_FALSE(unknown.known());
    EXPECT_EQ(unknown.fromDate, "");
    sharePeriod(G(), unknown);
    EXPECT_EQ(G().gTuNgayChuan, "");
    EXPECT_EQ(G().gDenNgayChuan, "");
    EXPECT_EQ(G().gTuNgay, "01/04/2015"); // the days stay as they were
}
