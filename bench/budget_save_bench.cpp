// Saving an edited budget report in a large input book: 5,000 reports of 150
// lines each, and one report of 400 lines opened for editing.
//  - The budget writer saving the edit (texts made numbers, header updated,
//    old lines out, the scratch lines in with their count checked, change
//    stamp; one transaction), beside a bare transaction of the same delete,
//    header update, insert-select and stamp. Goal: at most 3 times the bare
//    transaction.
// The two taken in turn, the ratio the median of the pairs'; run with
// --benchmark_filter=BudgetSave.
#include "budget/budgetamounts.h"
#include "core/runcontext.h"
#include "budget/budgetsave.h"
#include "baseline.h"
#include "benchyear.h"
#include "platform/db/session.h"
#include "schema/schema.h"
#include "core/globals.h"
#include "core/writecontext.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSavedReports = 5000;
constexpr int kSavedLines = 150;
constexpr int kEditedLines = 400;
const QString kTitle = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
const QString kUnit = QStringLiteral("Đơn vị sửa");

// The columns a line is written with, the first two taken from the report.
QStringList lineFields()
{
    QStringList c{QStringLiteral("Ploaibc"), QStringLiteral("STT"), QStringLiteral("masomuc"),
                  QStringLiteral("masotieumuc")};
    c << budget::amountColumns() << budget::amountTextColumns();
    return c;
}

// The scratch lines of the edit: the edited report's 400 lines, every
// figure typed anew (text only, as the grid leaves them).
bool fillScratch(db::Session& s, qint64 id)
{
    const QStringList f = lineFields();
    const benchyear::FixtureWrites fixture;
    if (!s.exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp")))
        return false;
    if (!s.exec(QStringLiteral("INSERT INTO work.chitieuNSCDtemp (%1) SELECT %1 FROM finance.chitieuNSCD WHERE "
                               "IDdonvi = ? ORDER BY STT")
                    .arg(f.join(u',')),
                {id}))
        return false;
    QStringList sets;
    for (const QString& t : budget::amountTextColumns())
        sets << QStringLiteral("%1 = CASE WHEN %1 IS NULL THEN NULL ELSE (STT * 37 % 9000) || '.000' END").arg(t);
    return s.exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET ") + sets.join(u','));
}

// The book; the id of the edited report.
qint64 savedBook()
{
    static qint64 edited = 0;
    benchyear::Plan plan;
    plan.key = QStringLiteral("budgetsave");
    plan.files = benchyear::Finance | benchyear::Reference | benchyear::Work;
    plan.finish = [](benchyear::Year&) {
        db::Session& s = db::Session::instance();
        db::WriteTransaction tx(s, {db::schema::Finance});
        const auto report = [&](const QString& unit, int lines) {
            s.exec(QStringLiteral("INSERT INTO finance.baocaoNSCD (loaibaocao, kybaocao, Tendonvi, Loaidonvi, IDphongban) "
                                  "VALUES (?, 'Quý I', ?, 'Cơ sở HCSN', 0)"),
                   {kTitle, unit});
            const qint64 id = s.lastInsertId();
            for (int i = 1; i <= lines; ++i)
                s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, tendonvi, Ploaibc, STT, masomuc, "
                                      "masotieumuc, Sodutoan, StrSodutoan, Soquyettoan, StrSoquyettoan) VALUES (?, ?, '1', "
                                      "?, ?, ?, ?, ?, ?, ?)"),
                       {id, unit, i, QString::number(i / 8 + 1), QStringLiteral("%1").arg(i % 8, 2, 10, QLatin1Char('0')),
                        i * 1000.0, QString::number(i), i * 2000.0, QString::number(2 * i)});
            return id;
        };
        for (int r = 1; r <= kSavedReports / 2; ++r)
            report(QStringLiteral("Đơn vị %1").arg(r), kSavedLines);
        edited = report(kUnit, kEditedLines);
        for (int r = kSavedReports / 2 + 1; r < kSavedReports; ++r)
            report(QStringLiteral("Đơn vị %1").arg(r), kSavedLines);
        if (s.scalar(QStringLiteral("SELECT count(*) FROM finance.khoa")).toInt() == 0)
            s.exec(QStringLiteral("INSERT INTO finance.khoa (solanupdate) VALUES (1)"));
        return tx.commit();
    };
    return benchyear::use(plan) ? edited : 0;
}

// The writer saving the edit beside the floor: the same delete, header
// update, insert-select and stamp in one bare transaction (the numbers as
// they stand, no texts read); the scratch lines typed anew before each side.
void BM_BudgetSaveEditedReportPairedWithBareTransaction(benchmark::State& st)
{
    const qint64 edited = savedBook();
    if (!edited) {
        st.SkipWithError("book");
        return;
    }
    db::Session& s = db::Session::instance();
    G().gQuyenHan = QStringLiteral("Ks-Ts-Ns"); // the right to enter budget reports
    const WriteContext ctx = writeContextOf(G(), &db::Session::instance());
    budget::ReportToSave r;
    r.book = budget::Book::Entered;
    r.edit = true;
    r.id = edited;
    r.title = kTitle;
    r.unitName = kUnit;
    r.header = {{QStringLiteral("loaibaocao"), kTitle}, {QStringLiteral("kybaocao"), QStringLiteral("Quý I")},
                {QStringLiteral("Tendonvi"), kUnit},    {QStringLiteral("Loaidonvi"), QStringLiteral("Cơ sở HCSN")},
                {QStringLiteral("Nhanxet"), QStringLiteral("Đã sửa")}};
    const QString cols = lineFields().join(u',');
    benchbase::PairOptions o;
    o.pairs = 21;
    o.beforeProgram = o.beforeBare = [&] { return fillScratch(s, edited); };
    benchbase::runPairs(
        st,
        [&] {
            const budget::BudgetSaveResult k = budget::saveReport(ctx, r);
            return k.ok && k.lines == kEditedLines;
        },
        [&] {
            db::WriteTransaction tx(s, {db::schema::Finance});
            return s.exec(QStringLiteral("UPDATE finance.baocaoNSCD SET loaibaocao = ?, kybaocao = ?, Tendonvi = ?, "
                                         "Loaidonvi = ?, Nhanxet = ? WHERE id = ?"),
                          {kTitle, QStringLiteral("Quý I"), kUnit, QStringLiteral("Cơ sở HCSN"), QStringLiteral("Đã sửa"),
                           edited}) &&
                   s.exec(QStringLiteral("DELETE FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {edited}) &&
                   s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, tendonvi, %1) SELECT ?, ?, %1 FROM "
                                         "work.chitieuNSCDtemp ORDER BY id")
                              .arg(cols),
                          {edited, kUnit}) &&
                   s.exec(QStringLiteral("UPDATE finance.khoa SET solanupdate = solanupdate + 1")) && tx.commit();
        },
        o);
    st.counters["lines"] = kEditedLines;
}
BENCHMARK(BM_BudgetSaveEditedReportPairedWithBareTransaction)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
