#include "core/dates.h"
#include "core/globals.h"

#include "platform/text/vntext.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>

namespace {

int gClockYearOverride = 0;

int clockYear()
{
    return gClockYearOverride > 0 ? gClockYearOverride : QDate::currentDate().year();
}

bool isAsciiDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

struct DateParts {
    QString day, month, year;
};

// Read from the right: after the last separator the year, before the first
// the day, between the first and the second the month; anything between
// later separators is dropped (1/2/3/2015 is 1 February 2015).
DateParts splitDate(const QString& t)
{
    QList<qsizetype> seps;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (isSeparator(t.at(i)))
            seps << i;
    DateParts p;
    if (seps.isEmpty()) {
        p.day = t;
    } else if (seps.size() == 1) {
        p.day = t.left(seps[0]);
        p.year = t.mid(seps[0] + 1);
    } else {
        p.day = t.left(seps[0]);
        p.month = t.mid(seps[0] + 1, seps[1] - seps[0] - 1);
        p.year = t.mid(seps.last() + 1);
    }
    return p;
}

// Two-digit years take the century of the clock, moved back when that puts
// them more than 20 years ahead and forward when more than 80 years behind.
QString completeYear(const QString& y)
{
    if (y.size() != 2)
        return y;
    const int now = clockYear();
    const QString full = QString::number(now).left(2) + y;
    if (!isAsciiDigits(full))
        return full;
    int v = full.toInt();
    if (v > now && v - now > 20)
        v -= 100;
    else if (v <= now && now - v > 80)
        v += 100;
    return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
}

QString padTwo(const QString& s)
{
    return s.size() == 1 ? u'0' + s : s;
}

bool isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int lastDayOfMonth(int month, int year)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

const QStringList& monthAbbreviations()
{
    static const QStringList names = dates::monthAbbreviationsFor(QLocale::system());
    return names;
}

int monthInTable(const QString& abbrev)
{
    const QStringList& names = monthNames();
    for (int m = 1; m <= 12; ++m)
        if (!names.at(m - 1).isEmpty() && vntext::equalNoCase(names.at(m - 1), abbrev))
            return m;
    return 0;
}

QString dateMessage()
{
    return QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!");
}

} // namespace

const QStringList& monthNames()
{
    return monthAbbreviations();
}

QString ChuanHoaNgay(QString& text)
{
    text = text.trimmed();
    if (text.size() < 4)
        return QString();
    DateParts p = splitDate(text);
    p.day = p.day.trimmed();
    p.month = p.month.trimmed();
    p.year = completeYear(p.year.trimmed());
    p.day = padTwo(p.day);
    p.month = padTwo(p.month);
    // Only a text whose key is a full "yyyymmdd" is a date: a day of two
    // digits from 01, a month 01..12 and a year of four digits.
    if (!isAsciiDigits(p.day) || p.day.size() != 2 || !isAsciiDigits(p.month) || p.month.size() != 2
        || !isAsciiDigits(p.year) || p.year.size() != 4)
        return QString();
    const int month = p.month.toInt();
    const int day = p.day.toInt();
    if (month < 1 || month > 12 || day < 1 || day > lastDayOfMonth(month, p.year.toInt()))
        return QString();
    return p.day + u'/' + p.month + u'/' + p.year;
}

QString ChuanHoaNgay(const QString& text)
{
    QString copy = text;
    return ChuanHoaNgay(copy);
}

QString NgayChuan(const QString& text)
{
    if (text.size() < 4)
        return QString();
    DateParts p = splitDate(text);
    return completeYear(p.year) + padTwo(p.month) + padTwo(p.day);
}

QString NgayThangChu(const QString& text)
{
    const QString month = text.mid(3, 2);
    if (!isAsciiDigits(month) || month.size() != 2)
        return QString();
    const int m = month.toInt();
    if (m < 1 || m > 12)
        return QString();
    return text.mid(0, 2) + u'/' + monthNames().at(m - 1) + u'/' + text.mid(6, 4);
}

QString NgayThangSo(const QDate& date)
{
    if (!date.isValid())
        return QString();
    const int m = monthInTable(monthAbbreviations().at(date.month() - 1));
    if (m == 0)
        return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QDate parseDateWithMonthName(const QString& text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3 || !isAsciiDigits(parts[0]) || !isAsciiDigits(parts[2]))
        return QDate();
    const int m = monthInTable(parts[1]);
    if (m == 0)
        return QDate();
    return QDate(parts[2].toInt(), m, parts[0].toInt());
}

QDate parseDate(const QString& text)
{
    const QString t = ChuanHoaNgay(text);
    if (t.isEmpty())
        return QDate();
    return QDate(t.mid(6, 4).toInt(), t.mid(3, 2).toInt(), t.left(2).toInt());
}

QString KiemTraNgay(QString& text, const QString& year, bool forceYear, Notifier& notifier)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        text.clear();
        return QString();
    }
    // Short form: "15/6" is a day of the working year.
    if (trimmed.size() <= 5) {
        const QString completed = ChuanHoaNgay(trimmed + u'/' + year);
        if (!completed.isEmpty()) {
            text = completed;
            return completed;
        }
    }
    QString current = trimmed;
    // Moving into the working year happens once; the re-check then either
    // accepts the date or refuses it (29/02 moved into a common year).
    for (int pass = 0; pass < 3; ++pass) {
        const QString accepted = ChuanHoaNgay(current);
        if (accepted.isEmpty())
            break;
        if (forceYear && !accepted.endsWith(year)) {
            current = accepted.left(6) + year;
            continue;
        }
        text = accepted;
        return accepted;
    }
    notifier.tell(dateMessage());
    text.clear();
    return QString();
}

QString KiemTraNgay(const QString& text, const QString& year, bool forceYear, Notifier& notifier)
{
    QString copy = text;
    return KiemTraNgay(copy, year, forceYear, notifier);
}

namespace {

struct PeriodText {
    QString first; // "dd/mm"
    QString last;
};

// The first and last day of a report period; false for an unknown name.
bool periodText(const QString& period, const QString& year, PeriodText& out)
{
    struct Period {
        const char16_t* name;
        const char16_t* first;
        const char16_t* last;
    };
    static const Period periods[] = {
        {u"Cả năm", u"01/01", u"31/12"},
        {u"9 tháng đầu năm", u"01/01", u"30/09"},
        {u"6 tháng đầu năm", u"01/01", u"30/06"},
        {u"6 tháng cuối năm", u"01/07", u"31/12"},
        {u"Quý I", u"01/01", u"31/03"},
        {u"Quý II", u"01/04", u"30/06"},
        {u"Quý III", u"01/07", u"30/09"},
        {u"Quý IV", u"01/10", u"31/12"},
        {u"Tháng 1", u"01/01", u"31/01"},
        {u"Tháng 2", u"01/02", u"29/02"},
        {u"Tháng 3", u"01/03", u"31/03"},
        {u"Tháng 4", u"01/04", u"30/04"},
        {u"Tháng 5", u"01/05", u"31/05"},
        {u"Tháng 6", u"01/06", u"30/06"},
        {u"Tháng 7", u"01/07", u"31/07"},
        {u"Tháng 8", u"01/08", u"31/08"},
        {u"Tháng 9", u"01/09", u"30/09"},
        {u"Tháng 10", u"01/10", u"31/10"},
        {u"Tháng 11", u"01/11", u"30/11"},
        {u"Tháng 12", u"01/12", u"31/12"},
    };
    const QString name = vntext::nfc(period);
    for (const Period& p : periods) {
        if (!vntext::equalNoCase(name, QString::fromUtf16(p.name)))
            continue;
        out.first = QString::fromUtf16(p.first);
        out.last = QString::fromUtf16(p.last);
        // February has its 29th when the year is a leap year or not given.
        if (out.last == u"29/02" && !year.isEmpty() && ChuanHoaNgay(out.last + u'/' + year).isEmpty())
            out.last = QStringLiteral("28/02");
        return true;
    }
    return false;
}

} // namespace

ReportPeriod KhoangThoiGian(const QString& period, const QString& year)
{
    ReportPeriod out;
    PeriodText p;
    if (!periodText(period, year, p))
        return out;
    auto key = [](const QString& dm) { return dm.mid(3, 2) + dm.left(2); };
    out.fromDateKey = year + key(p.first);
    out.toDateKey = year + key(p.last);
    out.fromDate = year.isEmpty() ? p.first : p.first + u'/' + year;
    out.toDate = year.isEmpty() ? p.last : p.last + u'/' + year;
    return out;
}

void sharePeriod(SharedState& g, const ReportPeriod& p)
{
    g.gTuNgayChuan = p.fromDateKey;
    g.gDenNgayChuan = p.toDateKey;
    if (!p.known())
        return;
    g.gTuNgay = p.fromDate;
    g.gDenNgay = p.toDate;
}

namespace dates {

std::pair<QDate, QDate> periodDays(const QString& period, int year)
{
    PeriodText p;
    const QString y = QString::number(year);
    if (year < 1 || !periodText(period, y, p))
        return {};
    return {parseDate(p.first + u'/' + y), parseDate(p.last + u'/' + y)};
}
// Regional settings whose abbreviations share their first three characters
// (the Vietnamese "thg 1", "thg 2" ...) would make every month look alike, so
// the table then takes the English abbreviations, which are always distinct.
QStringList monthAbbreviationsFor(const QLocale& locale)
{
    QStringList names;
    QStringList folded;
    bool usable = true;
    for (int m = 1; m <= 12; ++m) {
        const QString s = locale.monthName(m, QLocale::ShortFormat).left(3);
        usable = usable && !s.trimmed().isEmpty() && !s.contains(u'/');
        names << s;
        folded << vntext::fold(s);
    }
    folded.removeDuplicates();
    if (usable && folded.size() == 12)
        return names;
    names.clear();
    for (int m = 1; m <= 12; ++m)
        names << QLocale::c().monthName(m, QLocale::ShortFormat).left(3);
    return names;
}

void setClockYearForTesting(int year)
{
    gClockYearOverride = year;
}
} // namespace dates
