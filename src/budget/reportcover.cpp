#include "budget/reportcover.h"

#include "budget/budgetregister.h"

#include <algorithm>

namespace budget {

QList<qint64> chooseNonOverlappingReports(const QList<CoverCandidate>& candidates)
{
    QList<CoverCandidate> ordinary, temporary;
    for (const CoverCandidate& c : candidates) {
        if (!c.begin.isValid() || !c.end.isValid() || c.end < c.begin)
            continue;
        (c.temporary ? temporary : ordinary) << c;
    }
    auto order = [](const CoverCandidate& a, const CoverCandidate& b) {
        if (a.begin != b.begin)
            return a.begin < b.begin;
        if (a.end != b.end)
            return a.end > b.end;
        return a.id < b.id;
    };
    std::sort(ordinary.begin(), ordinary.end(), order);
    std::sort(temporary.begin(), temporary.end(), order);
    QList<CoverCandidate> chosen;
    QDate uncovered;
    for (const CoverCandidate& c : ordinary) {
        if (uncovered.isValid() && c.begin < uncovered)
            continue;
        chosen << c;
        uncovered = c.end.addDays(1);
    }
    for (const CoverCandidate& t : temporary) {
        bool free = true;
        for (const CoverCandidate& c : chosen)
            free = free && (t.end < c.begin || t.begin > c.end);
        if (free)
            chosen << t;
    }
    std::sort(chosen.begin(), chosen.end(), order);
    QList<qint64> ids;
    for (const CoverCandidate& c : chosen)
        ids << c.id;
    return ids;
}

std::pair<QDate, QDate> periodDays(const QString& period, int year)
{
    const QString first = ThangDauCuoiKy(QStringLiteral("mutdau"), period);
    const QString last = ThangDauCuoiKy(QStringLiteral("mutcuoi"), period);
    if (first.size() != 4 || last.size() != 4)
        return {};
    QDate a(year, first.left(2).toInt(), first.mid(2).toInt());
    QDate b(year, last.left(2).toInt(), last.mid(2).toInt());
    if (!b.isValid() && last == QLatin1String("0229"))
        b = QDate(year, 2, 28);
    return {a, b};
}

} // namespace budget
