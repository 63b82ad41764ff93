// Saving a 10-line voucher through the voucher writer on a generated year,
// beside a bare SQLite transaction inserting the same header, lines, summary
// rows and change stamp, alternating in the same run.
#include "baseline.h"
#include "benchyear.h"

#include "core/writecontext.h"
#include "vouchers/voucherwriter.h"

#include <benchmark/benchmark.h>

namespace {

// Makes a 20,000-line year the current data and returns false when it can't be had. It has to
// succeed before context() is called or the statements are prepared, since both work on the
// databases it sets up.
bool year20k()
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("vouchersave");
    plan.files = benchyear::Finance | benchyear::Work | benchyear::Assets;
    plan.lines = 20000;
    return benchyear::use(plan) != nullptr;
}

// The save context is built once, before the pairs start, and reused for every save. Its year has
// to agree with the 15/06/2015 dates that tenLines() puts in each voucher.
WriteContext context()
{
    WriteContext c;
    c.session = &db::Session::instance();
    c.finance = G().gDbTaiChinh;
    c.work = G().gDbHTLocal;
    c.assets = G().gDbVTTS;
    c.year = QStringLiteral("2015");
    c.lockDate = QStringLiteral(" ");
    c.rights = QStringLiteral("QKs");
    return c;
}

// Amounts are text with dots between thousands, as in "1.200.000", and tenLines() hands them to
// the writer in that form.
struct LineShape {
    const char *no, *co, *amount, *desc;
};
// Five lines credit 1111 (4.200.000 together) and five credit 1121 (5.260.000), which gives the
// 9.460.000 bound as header text in the bare run. The two debit and credit pairs are also why that
// run inserts two summary rows. Change the accounts or amounts here and those fixed values must
// follow.
const LineShape kLines[10] = {
    {"6612", "1111", "1.200.000", "Chi hội nghị"},   {"6612", "1111", "350.000", "Chi nước uống"},
    {"6612", "1111", "2.000.000", "Chi khen thưởng"}, {"6612", "1111", "150.000", "Chi văn phòng phẩm"},
    {"6612", "1111", "500.000", "Chi hội nghị"},     {"6612", "1121", "3.000.000", "Chi thăm hỏi"},
    {"6612", "1121", "750.000", "Chi phong trào"},   {"6612", "1121", "420.000", "Chi thăm hỏi"},
    {"6612", "1121", "90.000", "Phí ngân hàng"},     {"6612", "1121", "1.000.000", "Chi tuyên truyền"},
};

// Only the number and the reference depend on n: 7 gives SOCT 100007 and "BM 7". Everything else
// is the same in each voucher, so saves differ only in identity.
vouchers::Voucher tenLines(int n)
{
    vouchers::Voucher v;
    v.header = vouchers::Row{{QStringLiteral("Loaict"), QStringLiteral("Phiếu chi")},
                             {QStringLiteral("SOCT"), 100000 + n},
                             {QStringLiteral("sohieuct"), QStringLiteral("BM %1").arg(n)},
                             {QStringLiteral("Ngayct"), QStringLiteral("15/06/2015")},
                             {QStringLiteral("Ngaynhap"), QStringLiteral("15/06/2015")},
                             {QStringLiteral("Nguoigiaodich"), QStringLiteral("Nguyễn Văn Hùng")}};
    for (int i = 0; i < 10; ++i)
        v.lines << vouchers::Row{{QStringLiteral("chitietctid"), i + 1},
                                 {QStringLiteral("matkno"), QLatin1String(kLines[i].no)},
                                 {QStringLiteral("matkco"), QLatin1String(kLines[i].co)},
                                 {QStringLiteral("StrSotienVND"), QString::fromUtf8(kLines[i].amount)},
                                 {QStringLiteral("diengiai"), QString::fromUtf8(kLines[i].desc)},
                                 {QStringLiteral("loaitien"), QStringLiteral("Đồng Việt Nam")},
                                 {QStringLiteral("tennguonkinhphino"), QStringLiteral("Kinh phí CĐ")},
                                 {QStringLiteral("tennguonkinhphico"), QStringLiteral("Kinh phí CĐ")},
                                 {QStringLiteral("tenphongbanno"), QStringLiteral("Văn phòng")},
                                 {QStringLiteral("MucNSCD"), QStringLiteral("31")},
                                 {QStringLiteral("tieumucNSCD"), QStringLiteral("00")}};
    return v;
}

// One counter serves both sides and is raised before each use, so the writer and the bare insert
// never share a voucher number within the process.
int& serial()
{
    static int n = 0;
    return n;
}

// The writer saving a voucher beside the same rows by hand: prepared
// inserts, no checks, no reading back.
void BM_VoucherSavePairedWithBareInsert(benchmark::State& st)
{
    if (!year20k()) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    sqlite3* h = s.handle();
    const auto prep = [&](const char* sql) {
        // The session's guard judges a statement as it is prepared (and
        // prepared again); the bare inserts are the bench's own.
        const benchyear::FixtureWrites fixture;
        sqlite3_stmt* p = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &p, nullptr);
        return p;
    };
    sqlite3_stmt* head = prep("INSERT INTO finance.chungtu (Loaict, SOCT, sohieuct, Ngayct, ngayctchuan, Ngaynhap,"
                              " ngaynhapchuan, Nguoigiaodich, tsovnd, Strtsovnd) VALUES (?,?,?,?,?,?,?,?,?,?)");
    // The id exists only once the header is inserted, so copying it into IDloaict takes a second
    // statement.
    sqlite3_stmt* loai = prep("UPDATE finance.chungtu SET IDloaict = id WHERE id = ?");
    sqlite3_stmt* line = prep("INSERT INTO finance.chitietct (idct, chitietctid, matkno, matkco, Strsotienvnd, sotienvnd,"
                              " diengiai, loaitien, tennguonkinhphino, tennguonkinhphico, tenphongbanno, MucNSCD, TieumucNSCD)"
                              " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt* sum = prep("INSERT INTO finance.tonghopchitietct (idct, chitietctid, matkno, matkco, sotienvnd,"
                             " Strsotienvnd, tylehaomon, diengiai) VALUES (?,?,?,?,?,?,?,?)");
    sqlite3_stmt* stamp = prep("UPDATE finance.khoa SET solanupdate = solanupdate + 1, ngaycapnhatchuan = '20150615'");
    // None of these statements returns rows, so SQLITE_DONE is the one good result. The reset lets
    // the statement be bound and run again, and clearing the bindings keeps values from leaking
    // into the next row.
    const auto run = [](sqlite3_stmt* p) {
        const int rc = sqlite3_step(p);
        sqlite3_reset(p);
        sqlite3_clear_bindings(p);
        return rc == SQLITE_DONE;
    };
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because t is often a temporary
    // that is gone before the statement is stepped.
    const auto text = [](sqlite3_stmt* p, int i, const QByteArray& t) {
        sqlite3_bind_text(p, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    };
    const WriteContext ctx = context();
    const auto bare = [&] {
        const benchyear::FixtureWrites fixture;
        const int n = ++serial();
        // The write lock is taken at the start. Once ok is false no later statement is stepped, so
        // a failed BEGIN can't lead to inserts that commit one by one.
        bool ok = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        text(head, 1, "Phiếu chi");
        sqlite3_bind_int(head, 2, 100000 + n);
        text(head, 3, QStringLiteral("BM %1").arg(n).toUtf8());
        text(head, 4, "15/06/2015");
        text(head, 5, "20150615");
        text(head, 6, "15/06/2015");
        text(head, 7, "20150615");
        text(head, 8, "Nguyễn Văn Hùng");
        sqlite3_bind_double(head, 9, 9460000000.0);
        text(head, 10, "9.460.000");
        ok = ok && run(head);
        // Must be read before the line inserts, which would replace it with their own row ids.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(h);
        sqlite3_bind_int64(loai, 1, id);
        ok = ok && run(loai);
        for (int i = 0; i < 10; ++i) {
            sqlite3_bind_int64(line, 1, id);
            sqlite3_bind_int(line, 2, i + 1);
            text(line, 3, kLines[i].no);
            text(line, 4, kLines[i].co);
            text(line, 5, kLines[i].amount);
            sqlite3_bind_double(line, 6, 1000.0);
            text(line, 7, kLines[i].desc);
            text(line, 8, "Đồng Việt Nam");
            text(line, 9, "Kinh phí CĐ");
            text(line, 10, "Kinh phí CĐ");
            text(line, 11, "Văn phòng");
            text(line, 12, "31");
            text(line, 13, "00");
            ok = ok && run(line);
        }
        // The first pass writes the 6612/1111 row and the second the 6612/1121 row, with fixed
        // amounts, so no adding up is timed here.
        for (int p = 0; p < 2; ++p) {
            sqlite3_bind_int64(sum, 1, id);
            sqlite3_bind_int(sum, 2, p + 1);
            text(sum, 3, "6612");
            text(sum, 4, p ? "1121" : "1111");
            sqlite3_bind_double(sum, 5, 4000000000.0);
            text(sum, 6, "4.000.000");
            sqlite3_bind_double(sum, 7, 4000000000.0);
            text(sum, 8, "Chi hội nghị + Chi nước uống");
            ok = ok && run(sum);
        }
        ok = ok && run(stamp);
        ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        // Also covers a COMMIT that failed and left the transaction open, which would make the
        // next BEGIN fail.
        if (!ok)
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return ok;
    };
    vouchers::Voucher next;
    benchbase::PairOptions o;
    o.pairs = 25;
    // The voucher is built here, outside the timed save, and passed on through next, which both
    // lambdas capture by reference.
    o.beforeProgram = [&] {
        next = tenLines(++serial());
        return true;
    };
    benchbase::runPairs(
        st,
        [&] {
            const vouchers::SaveResult r = vouchers::saveVoucher(ctx, next);
            if (!r.ok)
                qWarning("%s", qPrintable(r.message));
            return r.ok;
        },
        bare, o);
    // The connection belongs to the session and outlives this function, so statements left open
    // would hold on to it.
    for (sqlite3_stmt* p : {head, loai, line, sum, stamp})
        sqlite3_finalize(p);
}

// One iteration is enough, as the repeats are the 25 pairs made inside runPairs().
BENCHMARK(BM_VoucherSavePairedWithBareInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
