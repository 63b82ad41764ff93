// The line arithmetic of a 400-line B08- report: the whole-report recompute
// (item totals, line 17, the group lines and line 48, texts rewritten)
// beside one bare SQL pass that writes the same totals' numbers, and the
// recompute that follows one edited line.
#include "budget/budgetamounts.h"
#include "budget/budgetlines.h"
#include "baseline.h"
#include "benchyear.h"

#include <benchmark/benchmark.h>

namespace {

const QString kB08 = QStringLiteral("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn");

// Items 01 to 49, each a total line and six sub-items, the first of items 01 to 18 split
// in three; the group lines and line 48 between them: 400 lines, written
// anew whenever the work file is attached again. The id of line 22.01.
qint64 report400()
{
    // The id outlives the call because the lines are written only on a fresh attach. A later
    // caller gets the remembered id and finds the table as the previous benchmark left it. A
    // return of 0 means the year could not be set up.
    static qint64 edited = 0;
    benchyear::Plan plan;
    plan.key = QStringLiteral("budgetlines");
    plan.files = benchyear::Work;
    plan.analyze.clear();
    bool fresh = false;
    if (!benchyear::use(plan, &fresh))
        return 0;
    if (!fresh)
        return edited;
    db::Session& s = db::Session::instance();
    const benchyear::FixtureWrites fixture;
    s.exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
    QStringList cols{QStringLiteral("masomuc"), QStringLiteral("masotieumuc"), QStringLiteral("stt"), QStringLiteral("chitieu")};
    // The order here is the bind order in add below: item, sub-item, stt, label, then the twelve
    // amounts, then their twelve texts. The fixed 12 in that loop has to agree with the length of
    // both column lists, or the values no longer match the placeholders.
    cols << budget::amountColumns() << budget::amountTextColumns();
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert =
        QStringLiteral("INSERT INTO work.chitieuNSCDtemp (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u','));
    int stt = 0;
    // Appends one line. stt goes up by one on each call, so the order of the calls is the order of
    // the report. Without figures, amounts and texts are left empty rather than zero, for the
    // recompute to fill.
    const auto add = [&](const QString& item, const QString& sub, bool figures) {
        db::Params p{item, sub, ++stt, QStringLiteral("Chỉ tiêu %1-%2").arg(item, sub)};
        QVariantList texts;
        for (int c = 0; c < 12; ++c) {
            // Repeatable figures in whole thousands, from 0 to 899,999,000, differing by line and
            // column: stt 1 gives 7919 * 1000 = 7,919,000 in column 0 and (7919 + 104729) * 1000 =
            // 112,648,000 in column 1.
            const double v = figures ? double((stt * 7919 + c * 104729) % 900000) * 1000 : 0;
            p << (figures ? QVariant(v) : QVariant());
            texts << (figures ? QVariant(budget::textOfNumber(v)) : QVariant());
        }
        p << texts;
        s.exec(insert, p);
    };
    db::WriteTransaction tx(s, {db::schema::Work});
    for (int m = 1; m <= 49; ++m) {
        // Two digits with a leading zero, since the SQL below compares item codes as text: 5
        // becomes '05'.
        const QString item = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        if (m == 22) {
            add(QStringLiteral("I"), QStringLiteral("A"), false);
            add(QStringLiteral("I"), QStringLiteral("B"), false);
        }
        if (m == 27) {
            add(QStringLiteral("II"), QStringLiteral("A"), false);
            add(QStringLiteral("II"), QStringLiteral("B"), false);
        }
        add(item, QStringLiteral("00"), false);
        for (int t = 1; t <= 6; ++t) {
            const QString sub = QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
            add(item, sub, t != 1 || m > 18);
            if (t == 1 && m <= 18)
                for (int k = 0; k < 3; ++k)
                    add(item, sub + QString::number(k), true);
        }
    }
    tx.commit();
    edited = s.scalar(QStringLiteral("SELECT id FROM work.chitieuNSCDtemp WHERE masomuc = '22' AND masotieumuc = '01'"))
                 .toLongLong();
    return edited;
}

// The whole-report recompute beside the same totals, line 17, group lines
// and line 48, numbers only, each one UPDATE from an aggregate, in one
// transaction.
void BM_RecomputeWholeReportPairedWithBareTotals(benchmark::State& st)
{
    if (!report400()) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    QStringList sums, sets;
    for (const QString& c : budget::amountColumns()) {
        sums << QStringLiteral("sum(%1) AS %1").arg(c);
        sets << QStringLiteral("%1 = t.%1").arg(c);
    }
    // The inner aggregate always gives exactly one row, so the target line is overwritten even
    // when nothing matches the condition, then with NULLs.
    const QString upd = QStringLiteral("UPDATE work.chitieuNSCDtemp SET %1 FROM (SELECT %2 FROM work.chitieuNSCDtemp WHERE %3) t"
                                       " WHERE chitieuNSCDtemp.masomuc = '%4' AND chitieuNSCDtemp.masotieumuc = '%5'");
    QStringList steps;
    const auto total = [&](const char* m) {
        // The length test keeps the three-character lines such as 010 out of the sum, so that they
        // are not counted on top of their parent 01; the test against '00' keeps the total line
        // from adding itself.
        steps << upd.arg(sets.join(u','), sums.join(u','),
                         QStringLiteral("masomuc = '%1' AND length(masotieumuc) = 2 AND masotieumuc > '00'").arg(QLatin1String(m)),
                         QLatin1String(m), QStringLiteral("00"));
    };
    for (const char* m : {"01", "05", "11", "18", "19"})
        total(m);
    // Has to come after the totals of 18 and 19, because it adds up 00 lines and not sub-items. An
    // empty 00 line is skipped by sum.
    steps << upd.arg(sets.join(u','), sums.join(u','), QStringLiteral("masomuc >= '18' AND masomuc <= '21' AND masotieumuc = '00'"),
                     QStringLiteral("17"), QStringLiteral("00"));
    for (const char* m : {"22", "23", "24", "25", "27", "34", "37"})
        total(m);
    // Group lines are also built from 00 lines, so these steps follow the item totals. An item may
    // count in both groups of a pair, as 22 does in I-A and I-B.
    const auto group = [&](const QString& cond, const char* m, const char* t) {
        steps << upd.arg(sets.join(u','), sums.join(u','), cond, QLatin1String(m), QLatin1String(t));
    };
    group(QStringLiteral("((masomuc >= '22' AND masomuc <= '24') OR masomuc = '45') AND masotieumuc = '00'"), "I", "A");
    group(QStringLiteral("((masomuc >= '44' AND masomuc <= '46') OR (masomuc >= '22' AND masomuc <= '26')) AND masotieumuc = '00'"), "I", "B");
    group(QStringLiteral("((masomuc >= '27' AND masomuc <= '35') OR masomuc = '40') AND masotieumuc = '00'"), "II", "A");
    // instr finds a two-digit code inside the dashed list: '43' is at position 5, so it counts,
    // while '36' gives 0 and stays out.
    group(QStringLiteral("((masomuc >= '27' AND masomuc <= '35') OR instr('-37-43-47-40-41-', masomuc) > 0) AND masotieumuc = '00'"),
          "II", "B");
    QStringList diff;
    for (const QString& c : budget::amountColumns())
        diff << QStringLiteral("%1 = (SELECT %1 FROM work.chitieuNSCDtemp WHERE masomuc = 'I' AND masotieumuc = 'B') - "
                               "(SELECT %1 FROM work.chitieuNSCDtemp WHERE masomuc = 'II' AND masotieumuc = 'B')")
                    .arg(c);
    steps << QStringLiteral("UPDATE work.chitieuNSCDtemp SET %1 WHERE masomuc = '48' AND masotieumuc = '00'").arg(diff.join(u','));
    budget::LineContext c = budget::lineContext(s, kB08, WindowMode::Edit, QStringLiteral("2"), QStringLiteral("30"));
    // Nothing is reset between pairs. The bare steps write only total and group lines and leave
    // the sub-items alone, so repeating them gives the same result.
    benchbase::runPairs(
        st,
        [&] {
            budget::LineTask task = budget::LineTask::RecomputeLines;
            return budget::TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString());
        },
        [&] {
            db::WriteTransaction tx(s, {db::schema::Work});
            // The first failing statement ends this side before the commit, with the database's
            // message logged.
            for (const QString& sql : steps)
                if (!s.exec(sql)) {
                    qWarning("%s", qPrintable(s.lastError()));
                    return false;
                }
            return tx.commit();
        },
        {.pairs = 21});
    // The lines really present: 49 * 7 for the items, 18 * 3 for the split sub-items and 4 group
    // lines make 401.
    st.counters["lines"] = double(s.scalar(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp")).toInt());
}

void BM_RecomputeEditedLine(benchmark::State& st)
{
    const qint64 edited = report400();
    if (!edited) {
        st.SkipWithError("data");
        return;
    }
    // The context is built once, outside the timed loop, so only the recompute is measured.
    budget::LineContext c = budget::lineContext(db::Session::instance(), kB08, WindowMode::Edit, QStringLiteral("2"),
                                                QStringLiteral("30"));
    // The line's figures are not changed between iterations; each one repeats the recompute for
    // 22.01, a line that has figures of its own because its item is above 18.
    for (auto _ : st) {
        budget::LineTask task = budget::LineTask::RecomputeLines;
        budget::TinhLaiCacDong(c, task, QStringLiteral("donghienhanh"), QStringLiteral("22"), QStringLiteral("01"), edited);
    }
}

} // namespace

// One iteration is enough here, as runPairs does its own 21 repetitions within it; the edited-line
// benchmark leaves the count to the library.
BENCHMARK(BM_RecomputeWholeReportPairedWithBareTotals)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RecomputeEditedLine)->Unit(benchmark::kMillisecond);
