#pragma once
// The floors the program is measured against, straight from the engine: one
// grouped sum over the year's lines, and a bare step through an ordered join.
// Each runs on the same connection as the program's own work, so both sides
// of a pair find the same warm page cache.
#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QtCore/QFile>

namespace benchbase {

// Runs the grouped sum over the attached finance file for every iteration.
inline void bareAggregate(benchmark::State& st)
{
    db::Session& s = db::Session::instance();
    for (auto _ : st) {
        const db::Recordset rs = s.query(QStringLiteral(
            "SELECT Matkno, Matkco, sum(Sotienvnd) FROM finance.chitietct GROUP BY Matkno, Matkco"));
        benchmark::DoNotOptimize(rs.recordCount());
    }
    st.counters["lines"] = double(st.range(0));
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

} // namespace benchbase
