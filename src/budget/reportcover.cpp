/*
 * Picks, from candidates with dated periods, a set in which no two share a day. Ordinary and
 * temporary candidates are sorted apart by one rule; a single pass takes the ordinary ones, and a
 * second fits temporary ones into the days left. A last sort by the same rule puts the ids in date
 * order.
 */
#include "budget/reportcover.h"

#include <algorithm>

namespace budget {

namespace {

// Earliest first, then the longest, then the lowest id.
bool before(const CoverCandidate& a, const CoverCandidate& b)
{
    if (a.begin != b.begin)
        return a.begin < b.begin;
    if (a.end != b.end)
        return a.end > b.end;
    return a.id < b.id;
}

bool overlaps(const CoverCandidate& a, const CoverCandidate& b)
{
    // Both ends count as covered days, so a period ending on the day another begins overlaps it.
    return a.begin <= b.end && b.begin <= a.end;
}

} // namespace

QList<qint64> chooseNonOverlappingReports(const QList<CoverCandidate>& candidates)
{
    QList<CoverCandidate> ordinary, temporary;
    for (const CoverCandidate& c : candidates) {
        if (!c.begin.isValid() || !c.end.isValid() || c.end < c.begin)
            continue;
        (c.temporary ? temporary : ordinary).append(c);
    }
    std::sort(ordinary.begin(), ordinary.end(), before);
    std::sort(temporary.begin(), temporary.end(), before);

    QList<CoverCandidate> chosen;
    QDate uncovered; // first day not yet covered; none before the first pick
    for (const CoverCandidate& c : ordinary) {
        if (uncovered.isValid() && c.begin < uncovered)
            continue; // overlaps what is taken already
        chosen.append(c);
        // With January to June taken, this is 1 July, so January to March and April to June are
        // both passed over.
        uncovered = c.end.addDays(1);
    }
    for (const CoverCandidate& t : temporary) {
        // The check includes temporary reports taken earlier in this loop.
        const bool free = std::none_of(chosen.cbegin(), chosen.cend(),
                                       [&](const CoverCandidate& c) { return overlaps(c, t); });
        if (free)
            chosen.append(t);
    }
    std::sort(chosen.begin(), chosen.end(), before);
    QList<qint64> ids;
    ids.reserve(chosen.size());
    for (const CoverCandidate& c : chosen)
        ids.append(c.id);
    return ids;
}

} // namespace budget
