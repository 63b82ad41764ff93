#pragma once
// Date texts: the display text "dd/mm/yyyy" beside its key "yyyymmdd", the
// month table, the check every date field runs, and the report periods.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "core/notifier.h"

#include <utility>

class QDate;
class QLocale;
struct SharedState;

// The names of the months (January first) as dates show them: the first
// three characters of each month's abbreviated name in the machine's regional
// settings, the same for the whole run.
const QStringList& monthNames();

// Normalises a typed date ("1-2-15", " 15.6.2015 ") to "dd/mm/yyyy"; an
// empty text when it is not a date. The first form trims the caller's text.
QString ChuanHoaNgay(QString& text);
QString ChuanHoaNgay(const QString& text);

// Key "yyyymmdd" of a date text, without any check; empty below 4 characters.
QString NgayChuan(const QString& text);

// "dd/mm/yyyy" -> day, month name (monthNames), year.
QString NgayThangChu(const QString& text);
// A date -> "dd/mm/yyyy"; empty when the month is not among the month names.
QString NgayThangSo(const QDate& date);
// Reads back the text NgayThangChu writes (an invalid date when it cannot).
QDate parseDateWithMonthName(const QString& text);
// Reads "dd/mm/yyyy" as a date (an invalid date when it is not one).
QDate parseDate(const QString& text);

// The check of a date field when its entry is finished: completes "15/6" with
// the working year `year`, normalises, and with forceYear moves the date into
// the working year. Tells the user (through `notifier`) and gives "" when the text
// is not a date; an empty field gives "" without a message. The first form
// writes the accepted text back into the caller's variable.
QString KiemTraNgay(QString& text, const QString& year, bool forceYear, Notifier& notifier = messageBox());
QString KiemTraNgay(const QString& text, const QString& year, bool forceYear, Notifier& notifier = messageBox());

// A report period: its first and last day ("dd/mm/yyyy", or "dd/mm" with no
// year) and their keys ("yyyymmdd", or "mmdd").
struct ReportPeriod {
    QString fromDate, toDate, fromDateKey, toDateKey;
    bool known() const { return !fromDateKey.isEmpty(); }
};

// The period of a report period name ("Cả năm", "Quý II", "Tháng 2" ...) in
// a year ("" for day and month only). An unknown name gives an empty period.
ReportPeriod KhoangThoiGian(const QString& period, const QString& year);
// Puts a period in the shared state handed in (the windows hand the
// process's), where the windows that print it read it (gTuNgay, gDenNgay,
// gTuNgayChuan, gDenNgayChuan). An unknown one empties the two keys and
// leaves the days as they were.
void sharePeriod(SharedState& g, const ReportPeriod& p);

namespace dates {
// The first and last day of a report period of a year; invalid dates for an
// unknown period name.
std::pair<QDate, QDate> periodDays(const QString& period, int year);
// The month table's entries under given regional settings.
QStringList monthAbbreviationsFor(const QLocale& locale);
// Pins the year of the machine clock that two-digit years are completed
// against (0 = the real clock). For tests.
void setClockYearForTesting(int year);
} // namespace dates
