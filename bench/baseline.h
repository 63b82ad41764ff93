#pragma once
// The floor every summary is measured against: one grouped sum over the
// year's lines, straight from the engine.
#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <benchmark/benchmark.h>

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

} // namespace benchbase
