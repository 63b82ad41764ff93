// The yearly depreciation table over 5,000 and 10,000 assets with 8 ledger rows each:
// TinhHaoMonNam beside one bare query of the same year-end values, and
// saving the table (table rows, ledger rows, recomputation of every asset and
// the voucher) in one transaction. Goals: TinhHaoMonNam within 3x of the bare
// query, the save within 3 s.
// Note (shared 8-core machine under load, RelWithDebInfo): TinhHaoMonNam
// 1,120 ms against 84 ms for the bare query (13x) and the save 13.4 s while
// the year-end values came from a window over every ledger row and each asset
// was recomputed through its own recordset; with each asset's year-end row
// reached through the ledger index, prepared row updates and the assets
// recomputed together: 102 ms against 86 ms (1.2x), the save 1.3 s.
// In one statement (Release, 10,000 assets with varied costs and rates, load
// 3-5): 68-78 ms against 16-20 ms for the year-end lookup alone (4.0-4.2x)
// and 31-34 ms for the same rows by plain SQL (2.2x). Beyond the lookup: the
// given-back sum reads the year's depreciation rows, and each amount is
// worked from its texts as the evaluator works it (about 2 us an asset).
// The asset search over the same assets, each with one repair: a condition on
// a movement and one on a repair, beside one bare EXISTS query of the same
// ids. Goal: the search's query within 2x of the bare one (measured: see the
// note above BM_AssetSearchFindPairedWithBareExists).
#include "assets/assetsearch.h"
#include "assets/assetwriter.h"
#include "assets/depreciation.h"
#include "baseline.h"
#include "benchyear.h"
#include "core/writecontext.h"

#include <benchmark/benchmark.h>

namespace {

// Each asset's cost (a thousandth of a đồng) and its text, its rate and the
// rate's text, varied as a register's are, so that no two neighbours share
// an amount.
const QString kCost = QStringLiteral("((100000 + i % 997) * 1000000)");
const QString kCostText = QStringLiteral("replace(printf('%,d', (100000 + i % 997) * 1000), ',', '.')");
const QString kRate = QStringLiteral("(CASE i % 5 WHEN 0 THEN 5000 WHEN 1 THEN 10000 WHEN 2 THEN 12500 WHEN 3 THEN 20000"
                                     " ELSE 33330 END)");
const QString kRateText = QStringLiteral("(CASE i % 5 WHEN 0 THEN '5' WHEN 1 THEN '10' WHEN 2 THEN '12,5' WHEN 3 THEN '20'"
                                         " ELSE '33,33' END)");

// `n` assets: an opening row in 2008 and a depreciation row for each year
// 2008..2014, the running values as a recomputation leaves them.
bool assetsYear(int n = 5000)
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("assets/%1").arg(n);
    plan.files = benchyear::Finance | benchyear::Work | benchyear::Assets;
    plan.analyze = QStringLiteral("assets");
    plan.finish = [n](benchyear::Year&) {
        db::Session& s = db::Session::instance();
        db::WriteTransaction tx(s, {db::schema::Assets});
        return s.exec(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                   " INSERT INTO assets.TSCD (ID, MaloaiTS, TenloaiTS, TenTS, SoTS, SohieuTS, Donvitinh, soluong, Strsoluong,"
                   " Nguyengia, StrNguyengia, Tylehaomon, Strtylehaomon, Sotienhaomonluyke, Giatriconlai, StrGiatriconlai,"
                   " ngaycttangchuan, IDchitietctgiam)"
                   " SELECT i, '2010' || (i % 9 + 1), 'Máy', 'Máy ' || i, i, '2010-' || i, 'Cái', 1000, '1', %2, %3, %4,"
                   " %5, 35000000000, 65000000000, '65.000.000', '20080101', 2008 FROM n")
                          .arg(n)
                          .arg(kCost, kCostText, kRate, kRateText)) &&
               s.exec(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1),"
                   " k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 7)"
                   " INSERT INTO assets.ChitietNGHM (IDTSCD, Ngayct, ngayctchuan, nam, LoaichitietNGHM, soluongtang,"
                   " soluongcuoinam, dongiatang, nguyengiacuoinam, Strnguyengiacuoinam, sohaomontang, sohaomonluyke,"
                   " giatriconlai, strgiatriconlai, dongcuoi)"
                   " SELECT i, CASE j WHEN 0 THEN '01/01/2008' ELSE '31/12/' || (2007 + j) END,"
                   " CASE j WHEN 0 THEN '20080101' ELSE (2007 + j) || '1231' END,"
                   " CASE j WHEN 0 THEN '2008' ELSE CAST(2007 + j AS TEXT) END,"
                   " CASE j WHEN 0 THEN 'Ghi tăng TS' ELSE 'haomonnam' END,"
                   " CASE j WHEN 0 THEN 1000 ELSE 0 END, 1000, CASE j WHEN 0 THEN %2 ELSE 0 END,"
                   " %2, %3, CASE j WHEN 0 THEN 0 ELSE 5000000000 END, j * 5000000000,"
                   " %2 - j * 5000000000, '', CASE j WHEN 7 THEN 1 ELSE 0 END FROM n, k")
                          .arg(n)
                          .arg(kCost, kCostText)) &&
               tx.commit();
    };
    return benchyear::use(plan) != nullptr;
}

WriteContext context()
{
    WriteContext c;
    c.session = &db::Session::instance();
    c.finance = G().gDbTaiChinh;
    c.work = G().gDbHTLocal;
    c.assets = G().gDbVTTS;
    c.year = QStringLiteral("2015");
    c.lockDate = QStringLiteral(" ");
    c.rights = QStringLiteral("Ks-Ts");
    return c;
}

// The depreciation table beside the same year-end values read by one bare
// query: each asset of the year with the cost and residual value of its last
// ledger row up to the year, that row reached through the ledger's (asset,
// date) index.
void BM_TinhHaoMonNamPairedWithBareQuery(benchmark::State& st)
{
    if (!assetsYear(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = context();
    db::Session& s = db::Session::instance();
    benchbase::runPairs(
        st, [&] { return assets::TinhHaoMonNam(ctx, QStringLiteral("2015")); },
        [&] {
            return benchbase::bareRead(
                s, QStringLiteral("SELECT t.ID, t.MaloaiTS, t.TenTS, t.Strtylehaomon, c.nguyengiacuoinam, c.giatriconlai"
                                  " FROM assets.TSCD t JOIN assets.ChitietNGHM c ON c.ID = (SELECT l.ID FROM"
                                  " assets.ChitietNGHM l WHERE l.IDTSCD = t.ID AND l.nam <= '2015' AND l.soluongcuoinam > 0"
                                  " ORDER BY l.ngayctchuan DESC, l.ID DESC LIMIT 1) WHERE substr(t.MaloaiTS, 1, 1) < '7'"
                                  " AND t.soluong > 0"));
        });
    st.counters["assets"] = double(ctx.db().scalar(QStringLiteral("SELECT count(*) FROM work.haomontscdtemp")).toLongLong());
}

// The same table by plain SQL, read rather than written: the year's
// selection, each asset's year-end row through the index, the year's
// depreciation rows (read once) before it given back, and the amount as plain arithmetic
// (rate x cost / 100 to whole units, capped at the residual value).
void BM_TinhHaoMonNamPairedWithSameRows(benchmark::State& st)
{
    if (!assetsYear(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = context();
    db::Session& s = db::Session::instance();
    const QString sameRows = QStringLiteral(
        "WITH yd AS MATERIALIZED (SELECT IDTSCD AS a, ngayctchuan AS d, ID AS i, sohaomontang AS s FROM assets.ChitietNGHM"
        " WHERE nam = '2015' AND LoaichitietNGHM LIKE 'haomonnam%')"
        " SELECT ID, MaloaiTS, TenloaiTS, TenTS, SohieuTS, costText, cost, residual, rateText, rate, CASE WHEN rate > 0 AND"
        " residual > 0 THEN min(CASE WHEN rate < 100000 THEN round(rate * cost / 100000000.0) * 1000 ELSE rate END, residual)"
        " END FROM (SELECT t.ID, t.MaloaiTS, t.TenloaiTS, t.TenTS, t.SohieuTS, t.Strtylehaomon AS rateText, t.Tylehaomon AS"
        " rate, ifnull(c.Strnguyengiacuoinam, t.StrNguyengia) AS costText, ifnull(c.nguyengiacuoinam, t.Nguyengia) AS cost,"
        " ifnull(c.giatriconlai, t.Giatriconlai) + ifnull((SELECT sum(h.s) FROM yd h WHERE h.a = t.ID AND (h.d, h.i) <"
        " (c.ngayctchuan, c.ID)), 0) AS residual FROM assets.TSCD t LEFT JOIN assets.ChitietNGHM c ON c.ID = (SELECT l.ID"
        " FROM assets.ChitietNGHM l WHERE l.IDTSCD = t.ID AND l.nam <= '2015' AND l.soluongcuoinam > 0 AND NOT (l.nam ="
        " '2015' AND l.LoaichitietNGHM LIKE 'haomonnam%') ORDER BY l.ngayctchuan DESC, l.ID DESC LIMIT 1) WHERE"
        " substr(t.MaloaiTS, 1, 1) < '7' AND (t.soluong > 0 OR (t.soluong = 0 AND t.ngayctgiamchuan > '20151231')) AND"
        " coalesce(t.ngaycttangchuan, '') <= '20151231' AND coalesce(t.IDchitietctgiam, 0) <= 2015 ORDER BY t.ID LIMIT -1"
        " OFFSET 0)");
    qint64 bareRows = 0;
    benchbase::runPairs(
        st, [&] { return assets::TinhHaoMonNam(ctx, QStringLiteral("2015")); },
        [&] { return (bareRows = benchbase::bareStep(s, sameRows)) > 0; });
    st.counters["assets"] = double(ctx.db().scalar(QStringLiteral("SELECT count(*) FROM work.haomontscdtemp")).toLongLong());
    st.counters["bare_rows"] = double(bareRows);
}

void BM_SaveDepreciationTable(benchmark::State& st)
{
    if (!assetsYear()) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = context();
    bool saved = false;
    for (auto _ : st) {
        st.PauseTiming();
        assets::TinhHaoMonNam(ctx, QStringLiteral("2015"));
        st.ResumeTiming();
        const assets::DepreciationResult r = assets::saveDepreciation(ctx, QStringLiteral("2015"), saved, true);
        if (!r.ok) {
            st.SkipWithError(r.message.toStdString().c_str());
            return;
        }
        saved = true;
    }
}

// One repair per asset, ten repair places.
bool withRepairs()
{
    db::Session& s = db::Session::instance();
    if (s.scalar(QStringLiteral("SELECT count(*) FROM assets.SuachuaTSCD")).toLongLong() > 0)
        return true;
    return s.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
        " INSERT INTO assets.SuachuaTSCD (IDTSCD, Sohieuctsua, Noisua, Ngaysua, Ngaysuachuan, sotiensua)"
        " SELECT i, 'SC' || i, 'Công ty Sửa chữa ' || (i % 10), '01/06/2014', '20140601', 1000000000 FROM n"));
}

assetsearch::Criteria searchConditions()
{
    assetsearch::Criteria tc;
    tc.set(QStringLiteral("Txtdongiatang"), QStringLiteral(">50.000.000"));
    tc.set(QStringLiteral("Txtnoisua"), QStringLiteral("chữa 7"));
    return tc;
}

// A movement condition ("Đơn giá tăng" above 50.000.000: the opening rows) and
// a repair condition ("Nơi sửa TS" "chữa 7": a tenth of the assets): the
// query the search builds, run to its ids.
// Note (shared 8-core machine under load, 3 repetitions, 500 found): 14.9 ms
// against 14.6 ms for the bare query, 1.0x; the whole search with its marks
// and stored query (BM_AssetSearchMark) 80 ms.
void BM_AssetSearchFindPairedWithBareExists(benchmark::State& st)
{
    if (!assetsYear() || !withRepairs()) {
        st.SkipWithError("data");
        return;
    }
    const assetsearch::Criteria tc = searchConditions();
    db::Session& s = db::Session::instance();
    int n = 0;
    benchbase::runPairs(
        st,
        [&] {
            const assetsearch::Query c = assetsearch::buildQuery(tc, G().gDbVTTS);
            const db::Recordset r = s.query(c.sql, c.params);
            n = r.recordCount();
            return n > 0;
        },
        [&] {
            return benchbase::bareRead(
                s, QStringLiteral("SELECT t.ID FROM assets.TSCD t WHERE t.soluong > 0 AND EXISTS (SELECT 1 FROM"
                                  " assets.ChitietNGHM c WHERE c.IDTSCD = t.ID AND c.dongiatang / 1000 > 50000000) AND"
                                  " EXISTS (SELECT 1 FROM assets.SuachuaTSCD r WHERE r.IDTSCD = t.ID AND r.Noisua LIKE"
                                  " '%chữa 7%') ORDER BY t.SohieuTS"));
        },
        {.pairs = 21});
    st.counters["found"] = n;
}

// The whole search: the ids found, the marks and the stored query written.
void BM_AssetSearchMark(benchmark::State& st)
{
    if (!assetsYear() || !withRepairs()) {
        st.SkipWithError("data");
        return;
    }
    const assetsearch::Criteria tc = searchConditions();
    const WriteContext ctx = context();
    for (auto _ : st)
        if (!assetsearch::searchAssets(ctx, tc).done) {
            st.SkipWithError("search");
            return;
        }
}

} // namespace

BENCHMARK(BM_AssetSearchFindPairedWithBareExists)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AssetSearchMark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinhHaoMonNamPairedWithBareQuery)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TinhHaoMonNamPairedWithSameRows)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveDepreciationTable)->Unit(benchmark::kMillisecond)->Iterations(3);
