#pragma once
// The floors the program is measured against, straight from the engine: the
// grouped sums of a period's lines, and a bare step through an ordered join.
// Each runs on the same connection as the program's own work, so both sides
// of a pair find the same warm page cache.
#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QtCore/QFile>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace benchbase {

// The floor of an account summary over the attached finance file: the lines
// of the vouchers dated up to `to` summed per account pair, split into the
// sums before `from` and within the period; when `from` is the year's first
// day, only the lines of the period (as the program reads them). This is the
// fastest bare form found for the same work: the lines walked in the account
// pairs' order, each voucher's date looked up by its id (the planner's own
// join of the vouchers' date range, or a test of the ids of the period's
// vouchers, sort every line and take two to three times as long).
inline QString periodAggregateSql(const QString& from, const QString& to, bool before)
{
    const QString b = QStringLiteral("h.ngayctchuan < '%1'").arg(from);
    const QString sums = before ? QStringLiteral("total(CASE WHEN %1 THEN c.Sotienvnd END), total(CASE WHEN %1 THEN"
                                                 " c.Sotienngoaite END), total(CASE WHEN %1 THEN NULL ELSE c.Sotienvnd"
                                                 " END), total(CASE WHEN %1 THEN NULL ELSE c.Sotienngoaite END)")
                                      .arg(b)
                                : QStringLiteral("total(c.Sotienvnd), total(c.Sotienngoaite)");
    const QString period = before ? QStringLiteral("h.ngayctchuan <= '%1'").arg(to)
                                  : QStringLiteral("h.ngayctchuan >= '%1' AND h.ngayctchuan <= '%2'").arg(from, to);
    return QStringLiteral("SELECT c.Matkno, c.Matkco, ") + sums +
           QStringLiteral(" FROM finance.chitietct c CROSS JOIN finance.chungtu h ON h.id = c.idct WHERE ") + period +
           QStringLiteral(" GROUP BY c.Matkno, c.Matkco");
}

// Steps a query to its end with the bare engine, touching every column of
// every row as a reader would (text as text, numbers as numbers); the rows.
inline qint64 bareStep(db::Session& s, const QString& sql)
{
    const QByteArray utf = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s.handle(), utf.constData(), int(utf.size()), &st, nullptr) != SQLITE_OK)
        return -1;
    qint64 rows = 0, bytes = 0;
    double sum = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                bytes += sqlite3_column_bytes(st, c);
            } else {
                sum += sqlite3_column_double(st, c);
            }
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// The rows of a query read into a result set, as the program reads any
// result; whether there were any.
inline bool bareRead(db::Session& s, const QString& sql)
{
    return s.query(sql).recordCount() > 0;
}

// The process's resident high-water mark is set back to what it holds now,
// so that the next reading is the peak of what follows.
inline void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Peak resident memory in MB since the last reset (VmHWM).
inline double peakResidentMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// What a pair run may need besides the two sides: how many pairs, and the
// untimed step before each side (a fresh copy, the scratch lines), run
// before the warm-ups as well.
struct PairOptions {
    int pairs = 9;
    std::function<bool()> beforeProgram;
    std::function<bool()> beforeBare;
};

// The machine's load over the last minute (/proc/loadavg), 0 when unknown.
inline double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

// The program and its bare twin side by side, alternating, on a machine whose
// load changes from second to second: `pairs` pairs after one warm-up of
// each, the medians of the times and of the pairs' ratios (counters
// program_ms, bare_ms, ratio), the peak resident memory of the run and the
// machine's load when the pairs began and ended (load_start, load_end).
// DORVANEL_BENCH_PAIRS sets the pairs of every run, for a quick look or for
// the largest years.
template <class Program, class Bare>
void runPairs(benchmark::State& st, Program program, Bare bare, PairOptions o = {})
{
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const auto ready = [](const std::function<bool()>& step) { return !step || step(); };
    if (qEnvironmentVariableIntValue("DORVANEL_BENCH_PAIRS") > 0)
        o.pairs = qEnvironmentVariableIntValue("DORVANEL_BENCH_PAIRS");
    if (!ready(o.beforeProgram) || !program()) {
        st.SkipWithError("the program's first run failed");
        return;
    }
    if (!ready(o.beforeBare) || !bare()) {
        st.SkipWithError("the bare twin's first run failed");
        return;
    }
    resetPeakResident();
    const double loadStart = loadAverage();
    std::vector<double> ps, bs, ratios;
    for (auto _ : st) {
        for (int i = 0; i < o.pairs; ++i) {
            if (!ready(o.beforeProgram)) {
                st.SkipWithError("the step before the program failed");
                return;
            }
            const auto t0 = Clock::now();
            const bool a = program();
            const auto t1 = Clock::now();
            if (!ready(o.beforeBare)) {
                st.SkipWithError("the step before the bare twin failed");
                return;
            }
            const auto t2 = Clock::now();
            const bool b = bare();
            const auto t3 = Clock::now();
            if (!a || !b) {
                st.SkipWithError("run failed");
                return;
            }
            ps.push_back(ms(t1 - t0));
            bs.push_back(ms(t3 - t2));
            ratios.push_back(ps.back() / bs.back());
        }
    }
    st.counters["program_ms"] = median(ps);
    st.counters["bare_ms"] = median(bs);
    st.counters["ratio"] = median(ratios);
    st.counters["peakMB"] = peakResidentMB();
    st.counters["load_start"] = loadStart;
    st.counters["load_end"] = loadAverage();
}

} // namespace benchbase
