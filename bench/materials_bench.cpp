// The stock ledger rebuild over a generated year (200,000 lines, a tenth of
// them stock receipts and issues over 500 materials) beside the bare SQLite
// work of the same rows, alternating in the same run: the two insert-selects of the
// movements and the opening rows, and the running stock as one window-function
// update. The rebuild should stay within three times the bare work.
#include "baseline.h"
#include "core/globals.h"
#include "core/runcontext.h"
#include "benchyear.h"

#include "materials/materials.h"
#include "core/writecontext.h"

#include <benchmark/benchmark.h>

namespace {

// A tenth of the lines stock receipts and issues over 500 materials.
bool useStockYear(int lines)
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("materials/%1").arg(lines);
    plan.lines = lines;
    plan.stockPercent = 10;
    return benchyear::use(plan) != nullptr;
}

// The rebuild beside the same rows by bare SQL in one transaction: the
// opening rows, receipts and issues by insert-select, the running stock by a
// window function.
void BM_StockLedgerPairedWithBareSql(benchmark::State& st)
{
    if (!useStockYear(int(st.range(0)))) {
        st.SkipWithError("year not made");
        return;
    }
    db::Session& s = db::Session::instance();
    WriteContext ctx = writeContextOf(G(), &db::Session::instance());
    ctx.rights = QStringLiteral("Ks"); // the rebuild asks the materials right
    const QString side =
        QStringLiteral("INSERT INTO finance.vattuHH (idct, idchitietct, loaict, sohieuct, ngayct, ngayctchuan, tenkho,"
                       " diengiai, tenvtts, masovtts, donvitinh, dongia, strdongia, matk, %1)"
                       " SELECT l.idct, l.chitietctid, c.loaict, c.sohieuct, c.ngayct, c.ngayctchuan, %2, l.diengiai,"
                       " l.tenvtts, l.masovtts, l.donvitinh, l.dongia, l.strdongia, substr(%3,1,3), l.soluong,"
                       " l.strsoluong, l.sotienvnd, l.strsotienvnd"
                       " FROM finance.chungtu c JOIN finance.chitietct l ON c.id = l.idct"
                       " WHERE substr(%3,1,2) = '15' AND l.soluong > 0 AND l.dongia > 0"
                       " ORDER BY c.ngayctchuan, l.idct, l.chitietctid");
    QString why;
    benchbase::runPairs(
        st,
        [&] {
            const materials::RebuildResult r = materials::TinhLaiBangVatTu(ctx);
            if (!r.ok)
                why = r.reason;
            return r.ok;
        },
        [&] {
            db::WriteTransaction tx(s, {db::schema::Finance});
            const bool ok =
                s.exec(QStringLiteral("DELETE FROM finance.vattuHH")) &&
                s.exec(QStringLiteral("INSERT INTO finance.vattuHH (matk, tenkho, tenvtts, masovtts, donvitinh,"
                                      " strdongia, idct, idchitietct, diengiai, soluongton, strsoluongton,"
                                      " sotienvndton, strsotienvndton) SELECT matk, tenkho, tenvtts, masovtts,"
                                      " donvitinh, strdongia, 0, 0, 'Tồn đầu năm', soluongton, strsoluongton,"
                                      " sotienvndton, strsotienvndton FROM finance.vattuHHdaunam")) &&
                s.exec(side.arg(QStringLiteral("soluongnhap, strsoluongnhap, sotienvndnhap, strsotienvndnhap"),
                                QStringLiteral("l.tendoituongno"), QStringLiteral("l.matkno"))) &&
                s.exec(side.arg(QStringLiteral("soluongxuat, strsoluongxuat, sotienvndxuat, strsotienvndxuat"),
                                QStringLiteral("l.tendoituongco"), QStringLiteral("l.matkco"))) &&
                s.exec(QStringLiteral(
                    "UPDATE finance.vattuHH AS v SET soluongton = r.q, sotienvndton = r.t FROM ("
                    " SELECT rowid AS rid, sum(ifnull(soluongnhap,0) - ifnull(soluongxuat,0) +"
                    "  CASE WHEN diengiai = 'Tồn đầu năm' THEN ifnull(soluongton,0) ELSE 0 END)"
                    "  OVER w AS q,"
                    " sum(ifnull(sotienvndnhap,0) - ifnull(sotienvndxuat,0) +"
                    "  CASE WHEN diengiai = 'Tồn đầu năm' THEN ifnull(sotienvndton,0) ELSE 0 END) OVER w AS t"
                    " FROM finance.vattuHH WINDOW w AS (PARTITION BY tenkho, tenvtts, masovtts, strdongia, donvitinh"
                    "  ORDER BY dongia, ngayctchuan, idct, idchitietct ROWS UNBOUNDED PRECEDING)) AS r"
                    " WHERE v.rowid = r.rid AND v.diengiai IS NOT 'Tồn đầu năm'")) &&
                tx.commit();
            if (!ok)
                why = s.lastError();
            return ok;
        });
    if (!why.isEmpty())
        qWarning("%s", qPrintable(why));
    // What the program's rebuild leaves, read after its last run of the pairs.
    materials::TinhLaiBangVatTu(ctx);
    st.counters["ledger rows"] = s.scalar(QStringLiteral("SELECT count(*) FROM finance.vattuHH")).toDouble();
    st.counters["stock lines"] =
        s.scalar(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT tenkho, tenvtts, masovtts, strdongia, donvitinh"
                                " FROM finance.vattuHH)"))
            .toDouble();
}

} // namespace

BENCHMARK(BM_StockLedgerPairedWithBareSql)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
