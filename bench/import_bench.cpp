// Import of an old-edition finance file of 20,000 vouchers and 60,000
// lines (Access 97, written by our own Jet 3 writer). Goals: the
// conversion into a SQLite file within twice the time mdbtools' mdb-export
// takes for the same tables; the merge within three times a bare attach and
// insert-select of the converted vouchers and lines.
#include "datafiles/importdata.h"
#include "platform/db/session.h"
#include "platform/jet/jet3reader.h"
#include "platform/jet/jet3writer.h"
#include "schema/schema.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Legacy {
    QTemporaryDir dir;
    bool ok = false;
    QString source() const { return dir.path() + QStringLiteral("/TCCD2015.MDB"); }
    QString converted() const { return dir.path() + QStringLiteral("/converted.db"); }
    QString empty() const { return dir.path() + QStringLiteral("/empty.MDB"); }
    QString target() const { return dir.path() + QStringLiteral("/target.MDB"); }
};

Legacy* legacyYear()
{
    static std::unique_ptr<Legacy> y;
    if (y)
        return y->ok ? y.get() : nullptr;
    y = std::make_unique<Legacy>();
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
        v.rows.push_back({qint64(i), QStringLiteral("Phiếu chi"), qint64(i), QStringLiteral("PC%1").arg(i),
                          QStringLiteral("15/03/2015"), QStringLiteral("20150315"),
                          QStringLiteral("Chi hỗ trợ công đoàn cơ sở số %1").arg(i), 3000000.0, QStringLiteral("3.000")});
        for (int k = 1; k <= 3; ++k)
            l.rows.push_back({qint64(3 * i + k), qint64(k), qint64(i), QStringLiteral("661"), QStringLiteral("1111"),
                              QStringLiteral("Chi hội nghị, thăm hỏi đoàn viên"), 1000000.0, QStringLiteral("1.000"),
                              QStringLiteral("22"), QStringLiteral("00")});
    }
    y->ok = jet3::writeFile(y->source(), {v, l}, {QStringLiteral("vorblentiq")}, nullptr) &&
            jet3::convertToSqlite(y->source(), y->converted()) &&
            schemadef::createFile(schemadef::FileKind::Finance, y->empty());
    return y->ok ? y.get() : nullptr;
}

void BM_ImportConvertLegacy(benchmark::State& st)
{
    Legacy* y = legacyYear();
    if (!y) {
        st.SkipWithError("no legacy file");
        return;
    }
    for (auto _ : st)
        benchmark::DoNotOptimize(jet3::convertToSqlite(y->source(), y->dir.path() + QStringLiteral("/c.db")));
}

// mdb-export of the same two tables, the yardstick of the conversion.
void BM_ImportMdbExportYardstick(benchmark::State& st)
{
    Legacy* y = legacyYear();
    if (!y || QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
        st.SkipWithError("no legacy file or no mdb-export");
        return;
    }
    for (auto _ : st) {
        for (const char* t : {"chungtu", "chitietct"}) {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(QStringLiteral("mdb-export"), {y->source(), QString::fromLatin1(t)});
            p.waitForFinished(-1);
        }
    }
}

void resetTarget(Legacy* y)
{
    QFile::remove(y->target());
    QFile::copy(y->empty(), y->target());
    QFile::setPermissions(y->target(), QFile::ReadOwner | QFile::WriteOwner);
}

void BM_ImportMergeConverted(benchmark::State& st)
{
    Legacy* y = legacyYear();
    if (!y) {
        st.SkipWithError("no legacy file");
        return;
    }
    db::Session& s = db::Session::instance();
    s.detachAll();
    for (auto _ : st) {
        st.PauseTiming();
        resetTarget(y);
        st.ResumeTiming();
        // The converted file is this program's kind of file: only the merge
        // is measured.
        const auto kq = datafiles::NhapDuLieuKeToan(s, y->converted(), y->target(), {}, {});
        benchmark::DoNotOptimize(kq.daNhap);
    }
}

// A bare attach and insert-select of the same vouchers and lines.
void BM_ImportBareInsertSelect(benchmark::State& st)
{
    Legacy* y = legacyYear();
    if (!y) {
        st.SkipWithError("no legacy file");
        return;
    }
    db::Session& s = db::Session::instance();
    s.detachAll();
    for (auto _ : st) {
        st.PauseTiming();
        resetTarget(y);
        st.ResumeTiming();
        s.attach(QStringLiteral("src"), y->converted());
        s.attach(QStringLiteral("dst"), y->target());
        {
            db::Transaction tx(s);
            s.exec(QStringLiteral("INSERT INTO dst.chungtu (Loaict, SOCT, sohieuct, Ngayct, Ngayctchuan, noidunggiaodich, "
                                  "tsovnd, Strtsovnd) SELECT Loaict, SOCT, sohieuct, Ngayct, Ngayctchuan, noidunggiaodich, "
                                  "tsovnd, Strtsovnd FROM src.chungtu"));
            s.exec(QStringLiteral("INSERT INTO dst.chitietct (chitietctid, IDCT, Matkno, Matkco, Diengiai, Sotienvnd, "
                                  "StrSotienvnd, MucNSCD, TieumucNSCD) SELECT chitietctid, IDCT, Matkno, Matkco, Diengiai, "
                                  "Sotienvnd, StrSotienvnd, MucNSCD, TieumucNSCD FROM src.chitietct"));
            tx.commit();
        }
        s.exec(QStringLiteral("VACUUM dst"));
        s.detachAll();
    }
}

} // namespace

BENCHMARK(BM_ImportConvertLegacy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportMdbExportYardstick)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportMergeConverted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportBareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
