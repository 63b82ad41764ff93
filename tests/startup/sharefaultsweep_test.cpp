// The share fills up or starts failing at any one of a machine's writes,
// syncs or truncations of a save (a voucher with a stock and an asset line,
// a budget report, the opening stock, a carry of balances or of stock, an
// import), on two machines of an office, each a process of its own with its
// own program folder and path to the share: the machine whose save met the
// fault is told so by its cause and saves again on the same connection once
// the share is back; the other, opening the files after each failure, finds
// every file sound, every save either machine was told of there whole and
// nothing of the failed one (of an import's two parts, each whole or
// absent), and saves meanwhile. Once both are done no journal is left.
#include "budget/budgetsave.h"
#include "support/runcontexts.h"
#include "materials/materials.h"
#include "yearend/carryforward.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "datafiles/importdata.h"
#include "platform/db/session.h"
#include "platform/db/superjournal.h"
#include "platform/db/writeobstacle.h"
#include "support/faultvfs.h"
#include "support/importsources.h"
#include "support/killchild.h"
#include "support/officemachines.h"
#include "support/seed.h"
#include "support/testsupport.h"
#include "support/yearfiles.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sqlite3.h>
#include <string>

namespace {

namespace fault = testsupport::faultvfs;
using namespace testsupport::office;

const char* kShareSweepDir = "DORVANEL_SHARE_SWEEP_DIR";
const char* kShareSweepPath = "DORVANEL_SHARE_SWEEP_PATH";
const char* kWriterVar = "DORVANEL_SHARE_SWEEP_WRITER";
const char* kKindVar = "DORVANEL_SHARE_SWEEP_KIND";

// The first machine's saves are numbered from here, the other's from 5001.
constexpr int kFirstOfA = 1000;
constexpr int kFirstOfB = 5000;

// A budget report of twenty lines, its unit named after the save's number.
const QString kReportTitle = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
QString unitOf(int n)
{
    return QStringLiteral("Công đoàn %1").arg(n);
}

// The next year's file on the share, for the carries, attached under this
// schema by the first machine as the carry's command attaches it.
const QString kNext = QStringLiteral("nextyear");
const QString kNextFile = QStringLiteral("TCCD2016.MDB");

// The first machine's side of one writer: what is typed before the save
// (in its own work file, or what the carry carries), the save ("" when
// saved, else its message), a look at what was typed after a failed one,
// and how a failure is told when its cause is named.
struct Saver {
    std::function<void(int)> type;
    std::function<QString(int)> save;
    std::function<void()> typedStays = [] {};
    FailureWords words = {};
    // After a save told saved whose fault the engine passed over (a failed
    // compaction), the files are read before the next one: a journal the
    // failure left is rolled back then, not by the next save's first calls.
    bool settle = false;
};

void seedRows(const QString& sql, const db::Params& p = {})
{
    ASSERT_TRUE(testsupport::seed(db::Session::instance(), sql, p)) << db::Session::instance().lastError().toStdString();
}

// A budget report of twenty lines typed in the work file of the machine of
// this process, its unit named after `n`, and its save.
void typeReport(int n)
{
    seedRows(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
    seedRows(QStringLiteral("WITH RECURSIVE i(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM i WHERE k < 20) "
                            "INSERT INTO work.chitieuNSCDtemp (masomuc, masotieumuc, chitieu, stt, "
                            "Strsoquyettoan) SELECT 20 + k, '00', 'Thu', k, ? FROM i"),
             {QString::number(n)});
}
QString saveReport(int n)
{
    budget::ReportToSave r;
    r.book = budget::Book::Entered;
    r.title = kReportTitle;
    r.period = QStringLiteral("Quý I");
    r.unitName = unitOf(n);
    r.header = {{"Loaibaocao", r.title.text}, {"Kybaocao", r.period}, {"Tendonvi", r.unitName}};
    const budget::BudgetSaveResult k = budget::saveReport(testsupport::sharedWriteContext(), r);
    return k.ok ? QString() : k.message;
}

// Another machine's file `name` to import from, on the disk of the machine
// of this process.
QString sourceOf(const char* name)
{
    return G().gThuMucChuongTrinh + QStringLiteral("/maykhac/") + QLatin1String(name);
}
// Makes it from the template `tpl` and `script` the first time, then runs
// `sql` on it (through a connection of its own).
void onSource(const char* tpl, const char* name, const QString& script, const QString& sql)
{
    const QString path = sourceOf(name);
    const bool made = QFileInfo::exists(path);
    if (!made) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(QFile::copy(G().gThuMucChuongTrinh + QStringLiteral("/data/") + QLatin1String(tpl), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                    (made || sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK) &&
                    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    ASSERT_TRUE(ok) << error.toStdString();
}

Saver saverOf(const QString& writer, const QString& path)
{
    if (writer == QLatin1String("voucher"))
        return {[](int) {}, [](int n) { return saveVoucher(n); }};
    if (writer == QLatin1String("budget"))
        return {typeReport, saveReport, [] {
                    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp")), 20);
                }};
    if (writer == QLatin1String("openingstock")) {
        const auto typed = [] {
            return countRows(QStringLiteral("SELECT count(*) FROM work.sqlite_master WHERE name = 'vattuHHdaunamtemp'")) > 0;
        };
        // One row typed over what was saved before; the rows typed stay
        // until they are saved.
        return {[typed](int n) {
                    if (typed())
                        return;
                    ASSERT_TRUE(materials::makeScratch(testsupport::sharedWriteContext()));
                    seedRows(QStringLiteral("DELETE FROM work.vattuHHdaunamtemp"));
                    seedRows(QStringLiteral("INSERT INTO work.vattuHHdaunamtemp (tenkho, tenvtts, masovtts, donvitinh,"
                                            " matk, strdongia, strsoluongton, strsotienvndton) VALUES ('Kho', 'Giấy',"
                                            " ?, 'ram', '152', '50.000', '2', '100.000')"),
                             {QStringLiteral("G%1").arg(n)});
                },
                [](int) {
                    const materials::OpeningStockResult r = materials::saveOpeningStock(testsupport::sharedWriteContext());
                    return r.ok ? QString() : r.message;
                },
                [typed] {
                    EXPECT_TRUE(typed());
                    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM work.vattuHHdaunamtemp")), 1);
                }};
    }
    // The imports: another machine's file on this machine's own disk, each
    // import finding a first voucher, report, asset or department it has not
    // seen (renamed or added before it), so that each brings its rows again.
    if (writer.startsWith(QLatin1String("import"))) {
        const auto yes = [](const QString&) { return true; };
        if (writer == QLatin1String("importaccounting"))
            return {[](int n) {
                        onSource("TCCDgoc.MDB", "TCCD2015.MDB", testsupport::kAccountingSource,
                                 QStringLiteral("UPDATE chungtu SET sohieuct = 'NK%1-' || id; "
                                                "UPDATE baocaoNSCD SET Tendonvi = 'CĐ %1'")
                                     .arg(n));
                    },
                    [yes](int) {
                        const WriteContext ctx = testsupport::sharedWriteContext();
                        const datafiles::ImportResult r = datafiles::NhapDuLieuKeToan(
                            ctx, sourceOf("TCCD2015.MDB"), ctx.finance.path(), yes, {});
                        return r.ok ? QString() : r.message;
                    },
                    [] {}, datafiles::importFailureWords(),
                    // Its compaction's journal is long: the assets and reference
                    // imports sweep the calls of rolling one back.
                    true};
        if (writer == QLatin1String("importassets"))
            return {[](int n) {
                        onSource("VTTSgoc.mdb", "VTTS.MDB", testsupport::kAssetsSource,
                                 QStringLiteral("UPDATE TSCD SET TenTS = 'Máy %1-' || ID").arg(n));
                    },
                    [yes](int) {
                        const WriteContext ctx = testsupport::sharedWriteContext();
                        const datafiles::ImportResult r =
                            datafiles::NhapDuLieuTaiSan(ctx, sourceOf("VTTS.MDB"), ctx.assets.path(), yes, {});
                        return r.ok ? QString() : r.message;
                    },
                    [] {}, datafiles::importFailureWords()};
        return {[](int n) {
                    onSource("HTTKgoc.MDB", "HT2015.MDB", QString(),
                             QStringLiteral("INSERT INTO phongban (tenphongban, chutat) VALUES ('Phòng %1', 'P%1')").arg(n));
                },
                [yes](int) {
                    const WriteContext ctx = testsupport::sharedWriteContext();
                    const datafiles::ImportResult r =
                        datafiles::NhapBangThamKhao(ctx, sourceOf("HT2015.MDB"), ctx.reference.path(), yes, {});
                    return r.ok ? QString() : r.message;
                },
                [] {}, datafiles::importFailureWords()};
    }
    // The carries: this year's opening balance of 1111 is the carry's
    // number in thousands, its opening stock the number of reams.
    const auto attachNext = [path] {
        db::Session& s = db::Session::instance();
        if (!s.isAttached(kNext)) {
            ASSERT_TRUE(s.attach(kNext, path + u'/' + kNextFile)) << s.lastError().toStdString();
        }
    };
    if (writer == QLatin1String("carrybalances"))
        return {[attachNext](int n) {
                    attachNext();
                    seedRows(QStringLiteral("DELETE FROM finance.sodudaunam"));
                    seedRows(QStringLiteral("INSERT INTO finance.sodudaunam (matk, loaitien, sodudaunamvndno, "
                                            "sodudaunamvndco) VALUES ('1111', 'Đồng Việt Nam', ?, 0)"),
                             {n * 1000.0});
                },
                [](int) {
                    using namespace carryforward;
                    const WriteContext ctx = testsupport::sharedWriteContext();
                    const CarryResult r = carryBalances(ctx, kNext, plan(accounts(ctx, codesInUse(ctx))));
                    return r.ok ? QString() : r.message;
                },
                [] {}, carryforward::failureWords()};
    return {[attachNext](int n) {
                attachNext();
                seedRows(QStringLiteral("DELETE FROM finance.vattuHHdaunam"));
                seedRows(QStringLiteral("INSERT INTO finance.vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, "
                                        "dongia, strdongia, soluongton, strsoluongton, sotienvndton, strsotienvndton) "
                                        "VALUES ('Kho', 'Giấy', 'G1', 'ram', '152', 50000, '50.000', ?, '', ?, '')"),
                         {n, n * 50000.0});
            },
            [](int) {
                const carryforward::CarryResult r = carryforward::carryStock(testsupport::sharedWriteContext(), kNext);
                return r.ok ? QString() : r.message;
            },
            [] {}, carryforward::failureWords()};
}

bool carries(const QString& writer)
{
    return writer.startsWith(QLatin1String("carry"));
}
// Whether the other machine saves budget reports meanwhile: beside the
// opening stock and the carries, whose rows and amounts a voucher with a
// stock line would change.
bool otherSavesReports(const QString& writer)
{
    return writer != QLatin1String("voucher") && writer != QLatin1String("budget");
}

// The other machine's own save meanwhile: a voucher or a budget report.
QString saveOfOther(const QString& writer, int n)
{
    if (!otherSavesReports(writer))
        return saveVoucher(n);
    typeReport(n);
    return saveReport(n);
}

// The budget reports of `told` there, each with its twenty lines, and no
// other of the machines' (an import brings others).
void expectReports(const QList<int>& told)
{
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE Tendonvi LIKE 'Công đoàn %'")),
              told.size());
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD l JOIN finance.baocaoNSCD r ON"
                                       " r.id = l.IDdonvi WHERE r.Tendonvi LIKE 'Công đoàn %'")),
              20 * told.size());
    for (const int n : told)
        EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD l JOIN finance.baocaoNSCD r ON"
                                           " r.id = l.IDdonvi WHERE r.Tendonvi = ?"),
                            {unitOf(n)}),
                  20)
            << unitOf(n).toStdString() << " was told saved";
}

// What the finance file holds of the accounting imports: its rows of the
// other machine's year, the reports counted apart.
std::vector<qint64> accountingImported()
{
    std::vector<qint64> held;
    for (const char* t : {"chungtu", "chitietct", "sodudaunam", "vattuHH", "vattuHHdaunam", "tonghopvattuHH"})
        held.push_back(countRows(QStringLiteral("SELECT count(*) FROM finance.") + QLatin1String(t)));
    held.push_back(countRows(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE Tendonvi LIKE 'CĐ %'")));
    held.push_back(countRows(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD l JOIN finance.baocaoNSCD r ON"
                                            " r.id = l.IDdonvi WHERE r.Tendonvi LIKE 'CĐ %'")));
    return held;
}

// The other machine's look at what either was told saved; `pending`: the
// first machine's last save failed, and is to be made again.
void expectSavedOf(const QString& writer, const QString& share, const QList<int>& toldA, const QList<int>& toldB,
                   bool pending)
{
    if (writer == QLatin1String("voucher")) {
        expectVouchers(toldA + toldB);
        return;
    }
    if (writer == QLatin1String("budget")) {
        expectVouchers(toldB);
        expectReports(toldA);
        return;
    }
    for (const QString& sc : {db::schema::Finance, db::schema::Reference, db::schema::Assets}) {
        QString report;
        EXPECT_TRUE(db::Session::instance().integrityCheck(sc, &report)) << sc.toStdString() << ": " << report.toStdString();
    }
    expectReports(toldB);
    const int k = int(toldA.size());
    if (writer == QLatin1String("importaccounting")) {
        // Its accounting part and its report part are written apart: a
        // failed import leaves each whole or absent.
        const std::vector<qint64> held = accountingImported();
        std::vector<std::vector<qint64>> may{testsupport::accountingImport(k, k)};
        if (pending) {
            may.push_back(testsupport::accountingImport(k + 1, k));
            may.push_back(testsupport::accountingImport(k, k + 1));
        }
        EXPECT_NE(std::find(may.begin(), may.end(), held), may.end()) << ::testing::PrintToString(held);
        return;
    }
    if (writer == QLatin1String("importassets")) {
        EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM assets.TSCD")), 2 * k);
        EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM assets.ChitietNGHM")), 2 * k);
        return;
    }
    if (writer == QLatin1String("importreference")) {
        EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM reference.phongban WHERE tenphongban LIKE 'Phòng %'")), k);
        return;
    }
    if (!carries(writer)) {
        const QStringList stock = testsupport::joinedRows(
            db::Session::instance().query(QStringLiteral("SELECT masovtts FROM finance.vattuHHdaunam")));
        EXPECT_EQ(stock, toldA.isEmpty() ? QStringList() : QStringList{QStringLiteral("G%1").arg(toldA.last())});
        return;
    }
    db::Session next;
    ASSERT_TRUE(next.attach(QStringLiteral("n"), share + u'/' + kNextFile));
    QString report;
    EXPECT_TRUE(next.integrityCheck(QStringLiteral("n"), &report)) << "next year: " << report.toStdString();
    const auto value = [&](const char* sql) { return next.scalar(QString::fromLatin1(sql)).toLongLong(); };
    const qint64 last = toldA.isEmpty() ? 0 : toldA.last();
    const qint64 before = toldA.size() > 1 ? toldA[toldA.size() - 2] : 0;
    if (writer == QLatin1String("carrybalances")) {
        EXPECT_EQ(value("SELECT count(*) FROM n.sodudaunam"), last > 0 ? 1 : 0);
        EXPECT_EQ(value("SELECT total(sodudaunamvndno) FROM n.sodudaunam"), last * 1000);
        EXPECT_EQ(value("SELECT total(sodudaunamvndno) FROM n.sodudaunamluu"), before * 1000);
        EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM finance.khoa WHERE namchuyensodu = '2016'")),
                  last > 0 ? 1 : 0);
    } else {
        EXPECT_EQ(value("SELECT count(*) FROM n.vattuHHdaunam"), last > 0 ? 1 : 0);
        EXPECT_EQ(value("SELECT total(soluongton) FROM n.vattuHHdaunam"), last);
        EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM finance.khoa WHERE namchuyenvattu = '2016'")),
                  last > 0 ? 1 : 0);
    }
    next.detachAll();
}

// No journal beside the files on the share is hot once the other machine
// has opened them: a journal the first machine's failed save left either
// was rolled back so or was never made valid (its header unwritten, as the
// engine leaves it after a failure before the journal's first sync; the
// next write of its file reuses it).
void expectNoHotJournals(const QString& share)
{
    for (const QString& j : QDir(share).entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden)) {
        QFile f(share + u'/' + j);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << j.toStdString();
        const QByteArray first = f.read(1);
        EXPECT_TRUE(first.isEmpty() || first[0] == 0) << j.toStdString() << " is hot";
    }
}

// Once both machines are done: no journal on the share, and a super-journal
// only where no journal needs it.
void expectNoJournals(const QString& share)
{
    QDirIterator it(share, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        EXPECT_FALSE(f.endsWith(QLatin1String("-journal"))) << f.toStdString();
        if (it.fileName().contains(QLatin1String("-mj"))) {
            EXPECT_TRUE(db::superJournalStale(f)) << f.toStdString();
        }
    }
}

// The next line of the child's output (without its end), reading on into
// `buffer`; nothing when the child ended or a minute passed first.
QByteArray nextLine(QProcess& child, QByteArray& buffer, QByteArray& all)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qsizetype end = buffer.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = buffer.left(end);
            buffer.remove(0, end + 1);
            return line;
        }
        if (child.state() != QProcess::Running && child.bytesAvailable() == 0)
            return QByteArray();
        if (clock.elapsed() > 60000)
            return QByteArray();
        child.waitForReadyRead(1000);
        const QByteArray more = child.readAllStandardOutput();
        buffer += more;
        all += more;
    }
}

class ShareFaultSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!machinesApart())
            GTEST_SKIP() << "needs the administrator and mount namespaces";
        ASSERT_TRUE(root.isValid());
    }
    void TearDown() override
    {
        stopMachine(true);
        fault::clear();
    }
    // A fresh share (with the next year's file for a carry) with one save
    // of the other machine, told saved; the first machine's program folder
    // made anew.
    void freshOffice(const QString& writer)
    {
        stopMachine(true);
        QDir(share).removeRecursively();
        makeProgramFolder(pcA);
        makeProgramFolder(pcB);
        for (const QString& f : sharedFiles())
            copyTemplate(f, share + u'/' + f);
        if (carries(writer))
            copyTemplate(kNextFile, share + u'/' + kNextFile);
        ASSERT_TRUE(startMachine(pcB, share));
        ASSERT_EQ(saveOfOther(writer, kFirstOfB), QString());
        stopMachine(true);
    }
    void sweep(const char* writer);

    QTemporaryDir root;
    const QString share = root.filePath(QStringLiteral("server/ketoan"));
    const QString pathA = root.filePath(QStringLiteral("mayA/ketoan"));
    const QString pcA = root.filePath(QStringLiteral("pcA"));
    const QString pcB = root.filePath(QStringLiteral("pcB"));
};

// The parent is the other machine: after each failure the first machine
// tells of, it opens the files afresh, looks at them, saves a voucher of its
// own and lets the first one go on.
void ShareFaultSweep::sweep(const char* writer)
{
    const QString name = QString::fromLatin1(writer);
    // The share full or failing; then the first machine's temp folder full,
    // tiny or taking no file, the share sound; then (for the saves of one
    // transaction) a sync of the share that fails once, the writes it was to
    // make safe dropped.
    for (const char* kind : {"full", "failing", "tempfull", "temptiny", "tempnofile", "synclost"}) {
        const bool onTemp = QByteArray(kind).startsWith("temp");
        if (QByteArray(kind) == "synclost" && name.startsWith(QLatin1String("import")))
            continue;
        SCOPED_TRACE(std::string(writer) + ", share " + kind);
        freshOffice(name);
        if (HasFatalFailure())
            return;
        QElapsedTimer clock;
        clock.start();
        QList<int> toldA, toldB{kFirstOfB};
        QProcess child;
        ASSERT_TRUE(testsupport::startChild(
            child, QStringLiteral("ShareFaultSweepChild.Run"),
            {{kShareSweepDir, root.path()}, {kShareSweepPath, pathA}, {kWriterVar, name}, {kKindVar, QString::fromLatin1(kind)}},
            asMachine(QStringLiteral("MAY-A"), share, pathA, root.filePath(QStringLiteral("tmpA")))));
        QByteArray buffer, all;
        int failures = 0;
        bool done = false;
        for (;;) {
            const QByteArray line = nextLine(child, buffer, all);
            if (line.isNull())
                break;
            if (line.startsWith("saved ")) {
                toldA << line.mid(6).toInt();
            } else if (line.startsWith("failed ")) {
                ++failures;
                const int n = line.mid(7).toInt();
                SCOPED_TRACE("after the first machine's save " + std::to_string(n) + " failed");
                // A journal the failing share kept is rolled back as the other
                // opens the file.
                ASSERT_TRUE(startMachine(pcB, share)) << db::Session::instance().lastError().toStdString();
                expectSavedOf(name, share, toldA, toldB, true);
                expectNoHotJournals(share);
                const int b = kFirstOfB + failures;
                EXPECT_EQ(saveOfOther(name, b), QString());
                toldB << b;
                stopMachine(true);
                if (HasFailure())
                    break;
                child.write("go\n");
            } else if (line.startsWith("done")) {
                done = true;
                break;
            }
        }
        child.closeWriteChannel();
        EXPECT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        all += child.readAllStandardOutput();
        ASSERT_TRUE(done) << all.constData() << child.readAllStandardError().constData();
        ASSERT_FALSE(all.contains("Failure")) << all.constData();
        // Everything either machine was told saved, once both are done.
        ASSERT_TRUE(startMachine(pcB, share));
        expectSavedOf(name, share, toldA, toldB, false);
        stopMachine(true);
        expectNoJournals(share);
        if (!onTemp) {
            EXPECT_GT(failures, QByteArray(kind) == "synclost" ? 1 : 3);
        }
        std::printf("[ share    ] %s, share %s: %d saves failed, %lld saves of the first machine and %lld of the "
                    "other told saved, %lld ms\n",
                    writer, kind, failures, (long long)toldA.size(), (long long)toldB.size(),
                    (long long)clock.elapsed());
        if (HasFailure())
            return;
    }
}

} // namespace

// The first machine: for each K, its writer's save with the K-th write, sync
// or truncation on the share failing (the share full, or failing, from then
// on), or its K-th sync failing once with the writes not synced dropped;
// each save told saved is named ("saved n"); after a failure, which must be
// told by its cause, it names it ("failed n"), waits for the other machine's
// look, and saves the same again once the share is back. Calls past the
// save's commit are taken ever more sparsely, as the local sweep takes them
// (syncs alone, every one).
TEST(ShareFaultSweepChild, Run)
{
    const QString root = qEnvironmentVariable(kShareSweepDir);
    if (root.isEmpty())
        GTEST_SKIP() << "started by ShareFaultSweep only";
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const QString path = qEnvironmentVariable(kShareSweepPath);
    const QString kindName = qEnvironmentVariable(kKindVar);
    const fault::DiskFault kind = kindName == QLatin1String("full")       ? fault::DiskFault::Full
                                  : kindName == QLatin1String("synclost") ? fault::DiskFault::SyncLost
                                                                           : fault::DiskFault::Failing;
    // Syncs alone are counted then, each one taken.
    const bool syncLost = kind == fault::DiskFault::SyncLost;
    // The machine's own temp folder instead (its TMPDIR), the share sound.
    const bool onTemp = kindName.startsWith(QLatin1String("temp"));
    const fault::TempFault tempKind = kindName == QLatin1String("tempnofile") ? fault::TempFault::Unwritable
                                      : kindName == QLatin1String("temptiny") ? fault::TempFault::Tiny
                                                                               : fault::TempFault::Full;
    const bool every = qEnvironmentVariableIntValue("DORVANEL_FULL_SWEEPS") != 0;
    const Saver w = saverOf(qEnvironmentVariable(kWriterVar), path);
    ASSERT_TRUE(startMachine(root + QStringLiteral("/pcA"), path));
    // An import asks for the administrator's right.
    G().gQuyenHan = QStringLiteral("Q-Ks-Ts-Ns");
    // The share's files are scratch copies: what a sync makes safe is the
    // power model's to test.
    fault::skipDiskSyncs(path);
    db::WriteObstacle o;
    o.kind = kind == fault::DiskFault::Full ? db::WriteObstacle::DiskFull : db::WriteObstacle::IoError;
    if (onTemp)
        o = {tempKind == fault::TempFault::Unwritable ? db::WriteObstacle::TempFolderRefused
                                                      : db::WriteObstacle::TempFolderFull,
             db::engineTempFolder()};
    const QString cause = obstacleMessage(o, w.words);
    const auto tell = [](const char* word, int n) {
        std::printf("%s %d\n", word, n);
        std::fflush(stdout);
    };
    int n = kFirstOfA, step = 1, quiet = 0;
    for (int k = 1; k <= 4000; k += step) {
        SCOPED_TRACE("file call " + std::to_string(k));
        w.type(++n);
        if (::testing::Test::HasFatalFailure())
            break;
        if (!onTemp)
            fault::failDiskAtCall(path, k, kind);
        else if (tempKind == fault::TempFault::Tiny)
            fault::breakTempFolder(QDir::tempPath(), tempKind, 1, qint64(k - 1) * 4096);
        else
            fault::breakTempFolder(QDir::tempPath(), tempKind, k);
        const QString told = w.save(n);
        const bool reached = onTemp ? fault::tempFaultReached() : fault::diskFaultReached();
        fault::clear();
        if (told.isEmpty()) {
            tell("saved", n);
            if (!reached)
                break;
            if (w.settle) {
                for (const QString& sc : {db::schema::Finance, db::schema::Reference, db::schema::Assets})
                    EXPECT_GE(countRows(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(sc)), 1);
            }
            if (!(onTemp && every) && !syncLost && ++quiet >= (onTemp ? 4 : 8))
                step = std::min(step * 2, onTemp ? 64 : 32);
            continue;
        }
        quiet = 0;
        step = 1;
        EXPECT_TRUE(reached) << told.toStdString();
        EXPECT_EQ(told, cause) << db::Session::instance().lastError().toStdString();
        w.typedStays();
        if (::testing::Test::HasFailure())
            break;
        tell("failed", n);
        std::string go;
        if (!std::getline(std::cin, go) || go != "go")
            break;
        // The share back: the same save on the same connection.
        const QString again = w.save(n);
        EXPECT_EQ(again, QString()) << db::Session::instance().lastError().toStdString();
        EXPECT_FALSE(db::Session::instance().inTransaction());
        if (!again.isEmpty())
            break;
        tell("saved", n);
    }
    stopMachine(true);
    if (!::testing::Test::HasFailure()) {
        std::printf("done\n");
        std::fflush(stdout);
    }
}

TEST_F(ShareFaultSweep, AVoucherWithStockAndAssetLinesFailsWholeAtAnyCallOnTheShareAndBothMachinesGoOn)
{
    sweep("voucher");
}

TEST_F(ShareFaultSweep, ABudgetReportFailsWholeAtAnyCallOnTheShareAndBothMachinesGoOn)
{
    sweep("budget");
}

TEST_F(ShareFaultSweep, TheOpeningStockFailsWholeAtAnyCallOnTheShareAndBothMachinesGoOn)
{
    sweep("openingstock");
}

TEST_F(ShareFaultSweep, ACarryOfBalancesFailsWholeAtAnyCallOnTheShareAndBothMachinesGoOn)
{
    sweep("carrybalances");
}

TEST_F(ShareFaultSweep, ACarryOfStockFailsWholeAtAnyCallOnTheShareAndBothMachinesGoOn)
{
    sweep("carrystock");
}

TEST_F(ShareFaultSweep, AnImportOfAccountingDataLeavesEachPartWholeOrAbsentOnTheShareAndBothMachinesGoOn)
{
    sweep("importaccounting");
}

TEST_F(ShareFaultSweep, AnImportOfAssetsFailsWholeAtAnyCallOnTheShareAndBothMachinesGoOn)
{
    sweep("importassets");
}

TEST_F(ShareFaultSweep, AnImportOfReferenceListsFailsWholeAtAnyCallOnTheShareAndBothMachinesGoOn)
{
    sweep("importreference");
}

// A machine stops in the middle of a save for a fraction of a second to
// two seconds (0.2 to 1.9 s) while the share lets go of its locks, at each
// file call of a voucher or a budget save (a sample of the calls and lengths
// in the normal suite, every call with DORVANEL_FULL_SWEEPS=1); the other
// machine, running already, saves a voucher meanwhile. Every save either
// machine was told of is there whole and the files pass their check after
// each one; a save of the stopped machine that would undo the other's is
// refused with the words of a session taken for gone, what was typed stays,
// and the same save goes through right after.
namespace {

const char* kPauseSweepVar = "DORVANEL_PAUSE_SWEEP";

// The stopped machine's refusal as the sweep compares it: one line.
QByteArray oneLine(const QString& told)
{
    return QString(told).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toUtf8();
}

class SharePauseSweep : public ShareFaultSweep {
protected:
    void pauseSweep(const char* writer);
};

void SharePauseSweep::pauseSweep(const char* writer)
{
    const QString name = QString::fromLatin1(writer);
    const bool every = qEnvironmentVariableIntValue("DORVANEL_FULL_SWEEPS") != 0;
    const QByteArray taken =
        oneLine(obstacleMessage(db::WriteObstacle{db::WriteObstacle::SessionTaken, QString()}, saverOf(name, pathA).words));
    freshOffice(name);
    if (HasFatalFailure())
        return;
    QElapsedTimer clock;
    clock.start();
    // The other machine runs all along.
    ASSERT_TRUE(startMachine(pcB, share)) << db::Session::instance().lastError().toStdString();
    QProcess child;
    ASSERT_TRUE(testsupport::startChild(child, QStringLiteral("SharePauseSweepChild.Run"),
                                        {{kShareSweepDir, root.path()}, {kShareSweepPath, pathA}, {kWriterVar, name},
                                         {kPauseSweepVar, QStringLiteral("1")}},
                                        asMachine(QStringLiteral("MAY-A"), share, pathA, root.filePath(QStringLiteral("tmpA")))));
    QByteArray buffer, all;
    QList<int> toldA, toldB{kFirstOfB};
    const auto lineOf = [&](const char* word) {
        for (;;) {
            const QByteArray line = nextLine(child, buffer, all);
            if (line.isNull() || line.startsWith(word))
                return line;
            if (line.startsWith("saved "))
                toldA << line.mid(6).toInt();
        }
    };
    const QByteArray first = lineOf("calls ");
    ASSERT_FALSE(first.isEmpty()) << all.constData() << child.readAllStandardError().constData();
    const int calls = first.mid(6).toInt();
    ASSERT_GT(calls, 20);
    // Where and how long: before the first call, at a third and two thirds,
    // and at every third of its last twenty-one (its commit); every call with
    // the full sweeps. The lengths go round 0.2 to 1.9 s.
    QList<int> points;
    if (every) {
        for (int k = 1; k <= calls + 1; ++k)
            points << k;
    } else {
        points = {1, calls / 3, calls * 2 / 3};
        for (int k = calls - 20; k <= calls + 1; k += 3)
            points << k;
    }
    int asleep = 0, refused = 0, i = 0;
    for (const int at : std::as_const(points)) {
        const int ms = every ? 200 + (at * 100) % 1800 : QList<int>{200, 600, 1100, 1900}[i++ % 4];
        SCOPED_TRACE(std::string(writer) + ", a pause of " + std::to_string(ms) + " ms before file call " +
                     std::to_string(at) + " of " + std::to_string(calls));
        child.write(QByteArray::number(at) + ' ' + QByteArray::number(ms) + '\n');
        for (;;) {
            const QByteArray line = nextLine(child, buffer, all);
            ASSERT_FALSE(line.isNull()) << all.constData() << child.readAllStandardError().constData();
            if (line.startsWith("asleep")) {
                ++asleep;
                const int b = kFirstOfB + asleep;
                const QString other = saveVoucher(b);
                EXPECT_EQ(other, QString());
                if (other.isEmpty())
                    toldB << b;
                ::kill(pid_t(child.processId()), SIGCONT);
            } else if (line.startsWith("saved ")) {
                toldA << line.mid(6).toInt();
            } else if (line.startsWith("refused ")) {
                ++refused;
                EXPECT_EQ(line.mid(line.indexOf(' ', 8) + 1), taken);
            } else if (line.startsWith("failed ")) {
                ADD_FAILURE() << line.constData();
            } else if (line.startsWith("ready")) {
                break;
            }
        }
        expectSavedOf(name, share, toldA, toldB, false);
        if (HasFailure())
            break;
    }
    child.write("end\n");
    child.closeWriteChannel();
    lineOf("done");
    EXPECT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
    all += child.readAllStandardOutput();
    ASSERT_FALSE(all.contains("Failure")) << all.constData() << child.readAllStandardError().constData();
    stopMachine(true);
    ASSERT_TRUE(startMachine(pcB, share));
    expectSavedOf(name, share, toldA, toldB, false);
    stopMachine(true);
    expectNoJournals(share);
    // The other's save came between a read and a write of the stopped one.
    EXPECT_GT(refused, 0);
    std::printf("[ pause    ] %s: %lld pauses, %d of them reached, %d saves refused, %lld ms\n", writer,
                (long long)points.size(), asleep, refused, (long long)clock.elapsed());
}

} // namespace

// The stopped machine: one save, then the number of its file calls; then for
// each "<call> <ms>" its parent sends, its next save with a pause of that
// length before that call, told ("saved n", or "refused n <words>" and the
// same save again), and "ready".
TEST(SharePauseSweepChild, Run)
{
    const QString root = qEnvironmentVariable(kShareSweepDir);
    if (root.isEmpty() || qEnvironmentVariable(kPauseSweepVar).isEmpty())
        GTEST_SKIP() << "started by SharePauseSweep only";
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const QString path = qEnvironmentVariable(kShareSweepPath);
    const Saver w = saverOf(qEnvironmentVariable(kWriterVar), path);
    ASSERT_TRUE(startMachine(root + QStringLiteral("/pcA"), path));
    fault::skipDiskSyncs(path);
    const auto tell = [](const QByteArray& line) {
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    };
    int n = kFirstOfA;
    w.type(++n);
    fault::resetCount();
    ASSERT_EQ(w.save(n), QString());
    const int calls = fault::countedCalls();
    tell("saved " + QByteArray::number(n));
    tell("calls " + QByteArray::number(calls));
    std::string order;
    while (std::getline(std::cin, order) && order != "end") {
        const QList<QByteArray> at = QByteArray::fromStdString(order).split(' ');
        ASSERT_EQ(at.size(), 2) << order;
        w.type(++n);
        fault::pauseBeforeCall(at[0].toInt(), path, at[1].toInt());
        const QString told = w.save(n);
        fault::clear();
        if (told.isEmpty()) {
            tell("saved " + QByteArray::number(n));
        } else {
            tell("refused " + QByteArray::number(n) + ' ' + oneLine(told));
            w.typedStays();
            const QString again = w.save(n);
            tell(again.isEmpty() ? "saved " + QByteArray::number(n)
                                 : "failed again " + QByteArray::number(n) + ' ' + oneLine(again));
        }
        tell("ready");
    }
    stopMachine(true);
    tell("done");
}

TEST_F(SharePauseSweep, AVoucherSaveStoppedAtAnyCallWhileTheShareDropsItsLocksUndoesNoSaveOfTheOther)
{
    pauseSweep("voucher");
}

TEST_F(SharePauseSweep, ABudgetSaveStoppedAtAnyCallWhileTheShareDropsItsLocksUndoesNoSaveOfTheOther)
{
    pauseSweep("budget");
}
