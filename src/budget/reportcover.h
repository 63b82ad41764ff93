#pragma once
// Reports that cover a stretch of the year without counting a day twice, and
// the days of a stored period.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <utility>

namespace budget {

struct CoverCandidate {
    qint64 id = 0;
    QDate begin;
    QDate end;
    bool temporary = false;
};

// Chooses reports so that no day is counted twice: again and again the ordinary report that starts
// earliest on or after the first uncovered day (the longest, then the lowest id, at a tie); then
// temporary reports, in the same order, each only where all its days are still uncovered.
// Candidates with an invalid or reversed period are left out. Returns the chosen ids ordered by begin.
QList<qint64> chooseNonOverlappingReports(const QList<CoverCandidate>& candidates);

// The first and last day of a stored period ("Quý I", "6 tháng đầu năm", "Tháng 5", "Cả năm" ...)
// of a year, through the register's own `ThangDauCuoiKy`; invalid dates for an unknown period.
std::pair<QDate, QDate> periodDays(const QString& period, int year);

} // namespace budget
