// Import of an old-edition finance file of 20,000 vouchers and 60,000
// lines (Access 97, written by our own Jet 3 writer). Goals: the
// conversion into a SQLite file within twice the time mdbtools' mdb-export
// takes for the same tables; the merge within three times a bare attach and
// insert-select of the converted vouchers and lines.
#include "baseline.h"
#include "benchyear.h"
#include "core/writecontext.h"
#include "datafiles/importdata.h"
#include "platform/db/session.h"
#include "platform/jet/jet3reader.h"
#include "support/jet3writer.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

// The old-edition file, its conversion, an empty finance file and the merge's
// target, in one folder made once.
struct Legacy {
    // Borrowed, not owned; the four paths are built from it on each call.
    const benchyear::Year* year = nullptr;
    QString source() const { return year->file("TCCD2015.MDB"); }
    QString converted() const { return year->file("converted.db"); }
    QString empty() const { return year->file("empty.MDB"); }
    QString target() const { return year->file("target.MDB"); }
};

// Passed as the plan's finish step. The old-edition file must be written first because the
// conversion reads it; a failure skips the remaining steps and returns false.
bool writeLegacy(const benchyear::Year& year)
{
    const Legacy y{&year};
    using jet3::Type;
    jet3::TableData v, l;
    v.name = QStringLiteral("chungtu");
    v.columns = {{QStringLiteral("ID"), Type::Long},          {QStringLiteral("Loaict"), Type::Text, 50},
                 {QStringLiteral("SOCT"), Type::Long},        {QStringLiteral("sohieuct"), Type::Text, 50},
                 {QStringLiteral("Ngayct"), Type::Text, 10},  {QStringLiteral("Ngayctchuan"), Type::Text, 8},
                 {QStringLiteral("noidunggiaodich"), Type::Text, 255}, {QStringLiteral("tsovnd"), Type::Double},
                 {QStringLiteral("Strtsovnd"), Type::Text, 50}};
    l.name = QStringLiteral("chitietct");
    l.columns = {{QStringLiteral("ID"), Type::Long},          {QStringLiteral("chitietctid"), Type::Long},
                 {QStringLiteral("IDCT"), Type::Long},        {QStringLiteral("Matkno"), Type::Text, 10},
                 {QStringLiteral("Matkco"), Type::Text, 10},  {QStringLiteral("Diengiai"), Type::Text, 255},
                 {QStringLiteral("Sotienvnd"), Type::Double}, {QStringLiteral("StrSotienvnd"), Type::Text, 50},
                 {QStringLiteral("MucNSCD"), Type::Text, 50}, {QStringLiteral("TieumucNSCD"), Type::Text, 50}};
    for (int i = 1; i <= 20000; ++i) {
        // 3000000.0 is the sum of the three lines below at 1000000.0 each; the texts 3.000 and
        // 1.000 show these divided by 1000, with a dot between thousands.
        v.rows.push_back({qint64(i), QStringLiteral("Phiếu chi"), qint64(i), QStringLiteral("PC%1").arg(i),
                          QStringLiteral("15/03/2015"), QStringLiteral("20150315"),
                          QStringLiteral("Chi hỗ trợ công đoàn cơ sở số %1").arg(i), 3000000.0, QStringLiteral("3.000")});
        // Line ids run on without a clash: voucher 1 gets 4 to 6, voucher 2 gets 7 to 9, the last
        // one 60001 to 60003. chitietctid starts again at 1 in each voucher, and IDCT holds the
        // voucher's ID.
        for (int k = 1; k <= 3; ++k)
            l.rows.push_back({qint64(3 * i + k), qint64(k), qint64(i), QStringLiteral("661"), QStringLiteral("1111"),
                              QStringLiteral("Chi hội nghị, thăm hỏi đoàn viên"), 1000000.0, QStringLiteral("1.000"),
                              QStringLiteral("22"), QStringLiteral("00")});
    }
    return jet3::writeFile(y.source(), {v, l}, {QStringLiteral("vorblentiq")}, nullptr) &&
           jet3::convertToSqlite(y.source(), y.converted()) &&
           schemadef::createFile(schemadef::FileKind::Finance, y.empty());
}

// Both benchmarks below call this, so they share one key and one finish step. A null year becomes
// nullopt, which makes them skip.
std::optional<Legacy> legacyYear()
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("import");
    plan.files = 0;
    plan.analyze.clear();
    plan.attached = false;
    plan.finish = writeLegacy;
    const benchyear::Year* y = benchyear::use(plan);
    return y ? std::optional<Legacy>(Legacy{y}) : std::nullopt;
}

// The conversion beside mdb-export of the same two tables, its yardstick.
void BM_ImportConvertLegacyPairedWithMdbExport(benchmark::State& st)
{
    const std::optional<Legacy> y = legacyYear();
    if (!y || QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
        st.SkipWithError("no legacy file or no mdb-export");
        return;
    }
    // Not converted.db: that one is the merge benchmark's source and must stay as writeLegacy left
    // it.
    const QString out = y->year->file("c.db");
    benchbase::runPairs(
        st, [&] { return jet3::convertToSqlite(y->source(), out); },
        [&] {
            // Each table is exported by its own process, so the yardstick includes two process
            // starts. The output goes to the null device, so no time is spent on writing an export
            // file.
            for (const char* t : {"chungtu", "chitietct"}) {
                QProcess p;
                p.setStandardOutputFile(QProcess::nullDevice());
                p.start(QStringLiteral("mdb-export"), {y->source(), QString::fromLatin1(t)});
                // -1 waits without a limit. A program that could not be started also ends here, as
                // waitForFinished then returns false.
                if (!p.waitForFinished(-1) || p.exitCode() != 0)
                    return false;
            }
            return true;
        });
}

bool resetTarget(const Legacy& y)
{
    // QFile::copy does not overwrite, so the target of the run before has to go first. On the
    // first run there may be none, which is why the result is not looked at.
    QFile::remove(y.target());
    return QFile::copy(y.empty(), y.target()) &&
           QFile::setPermissions(y.target(), QFile::ReadOwner | QFile::WriteOwner);
}

// The merge of the converted file beside a bare attach and insert-select of
// the same vouchers and lines, each into a fresh target.
void BM_ImportMergeConvertedPairedWithBareInsertSelect(benchmark::State& st)
{
    const std::optional<Legacy> y = legacyYear();
    if (!y) {
        st.SkipWithError("no legacy file");
        return;
    }
    db::Session& s = db::Session::instance();
    // Clears attached files before the pairs start, which leaves the names src and dst free for
    // the bare side.
    s.detachAll();
    WriteContext importer;
    importer.session = &s;
    importer.rights = QStringLiteral("Q");
    benchbase::PairOptions o;
    // One hook for both sides, so neither merges into rows left by the other.
    o.beforeProgram = o.beforeBare = [&] { return resetTarget(*y); };
    benchbase::runPairs(
        st,
        [&] {
            // The converted file is this program's kind of file: only the merge
            // is measured.
            const auto kq = datafiles::NhapDuLieuKeToan(importer, y->converted(), y->target(), {}, {});
            benchmark::DoNotOptimize(kq.merged);
            return true;
        },
        [&] {
            bool ok = s.attach(QStringLiteral("src"), y->converted()) && s.attach(QStringLiteral("dst"), y->target());
            {
                // The inner block ends the transaction object's life before the VACUUM below,
                // which SQLite refuses inside an open transaction.
                db::WriteTransaction tx(s, {QStringLiteral("dst")});
                // The bare side leaves out ID and copies IDCT unchanged, with no matching of lines
                // to new voucher ids. A failed step skips those after it, the commit included.
                ok = ok &&
                     s.exec(QStringLiteral("INSERT INTO dst.chungtu (Loaict, SOCT, sohieuct, Ngayct, Ngayctchuan,"
                                           " noidunggiaodich, tsovnd, Strtsovnd) SELECT Loaict, SOCT, sohieuct, Ngayct,"
                                           " Ngayctchuan, noidunggiaodich, tsovnd, Strtsovnd FROM src.chungtu")) &&
                     s.exec(QStringLiteral("INSERT INTO dst.chitietct (chitietctid, IDCT, Matkno, Matkco, Diengiai,"
                                           " Sotienvnd, StrSotienvnd, MucNSCD, TieumucNSCD) SELECT chitietctid, IDCT,"
                                           " Matkno, Matkco, Diengiai, Sotienvnd, StrSotienvnd, MucNSCD, TieumucNSCD FROM"
                                           " src.chitietct")) &&
                     tx.commit();
            }
            ok = ok && s.exec(QStringLiteral("VACUUM dst"));
            // Outside the ok chain, so it also runs after a failure and releases the target before
            // the next reset replaces it.
            s.detachAll();
            return ok;
        },
        o);
}

} // namespace

BENCHMARK(BM_ImportConvertLegacyPairedWithMdbExport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportMergeConvertedPairedWithBareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(1);
