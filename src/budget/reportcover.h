#pragma once
// Which stored reports a sum over a span of days may take so that no day is
// counted twice: a unit may have sent Quý I, Quý II and "6 tháng đầu năm" for
// the same half year. The cumulative column and the consolidation both choose
// through here.
#include <QtCore/QDate>
#include <QtCore/QList>

namespace budget {

struct CoverCandidate {
    qint64 id = 0;
    QDate begin;
    QDate end;
    bool temporary = false; // a report made for a unit that sent none
};

// Again and again the ordinary report that starts earliest on or after the
// first day not yet covered (the longest, then the lowest id, at a tie); then
// the temporary reports in the same order, each only where all its days are
// still uncovered. Candidates without a valid period are left out. The chosen
// ids come ordered by their first day.
QList<qint64> chooseNonOverlappingReports(const QList<CoverCandidate>& candidates);

} // namespace budget
