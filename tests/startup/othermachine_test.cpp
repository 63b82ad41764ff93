// An office: the data files on a share, two machines each with a program
// folder the other cannot see. A save over several files is killed on one
// machine at each of its file calls in turn; that machine's folder is then
// taken away and the other machine opens the data files first, as the
// start-up opens them: every file passes its integrity check and the save is
// there whole or not at all. The same with a start on the killed machine
// without the share (its data folder missing) before the share comes back.
#include "support/cashvouchers.h"
#include "support/runcontexts.h"
#include "support/writeresults.h"
#include "catalogs/counterparties.h"
#include "yearend/carryforward.h"
#include "budget/budgetregister.h"
#include "budget/bookclosing.h"
#include "budget/budgetsave.h"
#include "support/faultvfs.h"
#include "support/killchild.h"
#include "support/officemachines.h"
#include "support/testsupport.h"
#include "platform/db/session.h"
#include "platform/db/superjournal.h"
#include "platform/db/writeobstacle.h"
#include "startup/datafiles.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"
#include "startup/databases.h"
#include "startup/sessionfile.h"
#include "startup/startup.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QDateTime>
#include <QtCore/QDirIterator>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include "support/seed.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* kOtherMachineDir = "DORVANEL_OTHER_MACHINE_DIR";
const char* kStepVar = "DORVANEL_OTHER_MACHINE_STEP";
// The folder by which the killed machine reaches the share, when not the
// other machine's path to it.
const char* kOtherMachinePath = "DORVANEL_OTHER_MACHINE_PATH";

using namespace testsupport::office;

struct Step {
    // What the step writes, run in the child with the kill armed.
    std::function<bool()> run;
    // What the window does before it (scratch rows of the work file).
    std::function<void()> before = {};
};

QHash<QString, Step>& steps()
{
    static QHash<QString, Step> h;
    return h;
}

bool saveTheVoucher()
{
    const vouchers::SaveResult r =
        vouchers::saveVoucher(testsupport::sharedWriteContext(), testsupport::tenLineVoucher(QStringLiteral("PC 1"), 1));
    return r.ok;
}

const bool voucherStep = (steps().insert(QStringLiteral("voucher"), Step{saveTheVoucher}), true);

QString counterpartyName(int k)
{
    return QStringLiteral("Công ty số %1").arg(k);
}

// The counterparty renamed, the new name carried into the finance file's
// voucher lines and opening balances.
bool renameTheCounterparty()
{
    db::Session& s = db::Session::instance();
    const qint64 id = s.scalar(QStringLiteral("SELECT id FROM reference.doituong")).toLongLong();
    counterparties::Row v;
    v.tendoituong = counterpartyName(1);
    v.tenphongban = QStringLiteral("Phòng A");
    v.loaidoituong = QStringLiteral("Khách hàng");
    const counterparties::Rename carry{counterpartyName(0), QStringLiteral("Phòng A")};
    return testsupport::written(counterparties::save(testsupport::sharedWriteContext(), id, v, &carry)) == id;
}

const bool renameStep = (steps().insert(QStringLiteral("rename"), Step{renameTheCounterparty}), true);

const QString kNextYear = QStringLiteral("TCCD2016.MDB");

// The stock carried into the next year's finance file on the share, this
// year's stock summary rebuilt with it.
bool carryTheStock()
{
    db::Session& s = db::Session::instance();
    const QString next = QStringLiteral("nam2016");
    if (!s.attach(next, QFileInfo(G().gDuongDanTCCD).absolutePath() + u'/' + kNextYear))
        return false;
    const bool ok = carryforward::carryStock(testsupport::sharedWriteContext(), next).ok;
    s.detach(next);
    return ok;
}

const bool carryStep = (steps().insert(QStringLiteral("carry"), Step{carryTheStock}), true);

// The year's closing balances carried into the next year's opening balances
// on the share; its earlier ones kept aside there. The carry's account
// summaries go to the machine's own work file in the same commit.
bool carryTheBalances()
{
    db::Session& s = db::Session::instance();
    const QString next = QStringLiteral("nam2016");
    if (!s.attach(next, QFileInfo(G().gDuongDanTCCD).absolutePath() + u'/' + kNextYear))
        return false;
    const WriteContext ctx = testsupport::sharedWriteContext();
    const bool ok =
        carryforward::carryBalances(ctx, next, carryforward::plan(carryforward::accounts(ctx, carryforward::codesInUse(ctx))))
            .ok;
    s.detach(next);
    return ok;
}

const bool balanceStep = (steps().insert(QStringLiteral("balances"), Step{carryTheBalances}), true);

const QString kSettlement = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
const QString kOwnUnit = QStringLiteral("Công đoàn cơ sở Hoà Bình");

// The own unit's year settlement as its window leaves it in the work file:
// II-A 6.000, 37-00 1.200.
void settlementLines()
{
    db::Session& s = db::Session::instance();
    WorkTransaction tx(s);
    testsupport::seed(s, QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
    testsupport::seed(s, QStringLiteral("INSERT INTO work.chitieuNSCDtemp (ploaibc, STT, masomuc, masotieumuc, StrSoquyettoan) VALUES "
                          "('1', 1, 'II', 'A', '6000'), ('1', 2, '37', '00', '1.200')"));
    tx.commit();
}

// The settlement saved as a new report, with its closing voucher.
bool saveTheSettlement()
{
    budget::ReportToSave r;
    r.book = budget::Book::Entered;
    r.title = kSettlement;
    r.unitName = kOwnUnit;
    r.period = QStringLiteral("Cả năm");
    r.ownName = kOwnUnit;
    r.header = {{QStringLiteral("Loaibaocao"), kSettlement}, {QStringLiteral("Kybaocao"), QStringLiteral("Cả năm")},
                {QStringLiteral("Tendonvi"), kOwnUnit}};
    const budget::BudgetSaveResult k = budget::saveReport(testsupport::sharedWriteContext(), r);
    return k.ok && k.closingVoucher > 0;
}

const bool budgetStep = (steps().insert(QStringLiteral("budget"), Step{saveTheSettlement, settlementLines}), true);

const QString kS84Book = QStringLiteral("S84-Sổ tổng hợp quyết toán thu, chi tài chính công đoàn");
constexpr int kS84Units = 4;

// A consolidated settlement book of units the unit list does not hold yet.
void s84Book()
{
    db::Session& s = db::Session::instance();
    db::WriteTransaction tx(s, {db::schema::Finance});
    ASSERT_TRUE(tx.ok()) << s.lastError().toStdString();
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.TonghopbaocaoNSCD (loaibaocao, kybaocao, Tendonvi) VALUES (?,"
                                      " 'Cả năm', 'x')"),
                       {kS84Book}));
    const qint64 book = s.lastInsertId();
    for (int i = 1; i <= kS84Units; ++i)
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.TonghopchitietTHNSCD (id, IDdonvi, TendonviBC, tendonvi,"
                                          " tinhnganh, fIA, fIIA, f3702) VALUES (?1, ?2, 'Đơn vị ' || ?1, 'DV' || ?1,"
                                          " printf('%02d', ?1), ?1 * 1000000, ?1 * 500000, ?1 * 100000)"),
                           {i, book}))
            << s.lastError().toStdString();
    ASSERT_TRUE(tx.commit()) << s.lastError().toStdString();
}

// The book's closing vouchers; the units they name join the unit list of the
// reference file in the same commit.
bool closeTheS84Book()
{
    db::Session& s = db::Session::instance();
    const qint64 book = s.scalar(QStringLiteral("SELECT id FROM finance.TonghopbaocaoNSCD")).toLongLong();
    return budget::makeS84ClosingVouchers(testsupport::sharedWriteContext(), {book, kS84Book, QStringLiteral("Cả năm"), kOwnUnit, false})
        .ok;
}

const bool s84Step = (steps().insert(QStringLiteral("s84"), Step{closeTheS84Book}), true);

qint64 count(const char* sql)
{
    return db::Session::instance().scalar(QString::fromUtf8(sql)).toLongLong();
}

// Every file of the run sound, each as the engine checks it: the shared ones
// and the machine's own.
void expectSound()
{
    db::Session& s = db::Session::instance();
    for (const QString& sc : {db::schema::Finance, db::schema::Reference, db::schema::Assets, db::schema::Work,
                              db::schema::Local}) {
        QString report;
        EXPECT_TRUE(s.integrityCheck(sc, &report)) << sc.toStdString() << ": " << report.toStdString();
    }
}

// The voucher of saveTheVoucher, whole (true) or absent (false); a failure
// when only part of it is there.
bool voucherWholeOrAbsent()
{
    const qint64 headers = count("SELECT count(*) FROM finance.chungtu");
    EXPECT_LE(headers, 1);
    const qint64 n = headers > 0 ? 1 : 0;
    // Pairs 1521/1111, 2113/4661 and 6612/1111; one stock row, one asset
    // with its first movement.
    EXPECT_EQ(count("SELECT count(*) FROM finance.chitietct"), 10 * n);
    EXPECT_EQ(count("SELECT count(*) FROM finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct"), 10 * n);
    EXPECT_EQ(count("SELECT count(*) FROM finance.tonghopchitietct"), 3 * n);
    EXPECT_EQ(count("SELECT count(*) FROM finance.vattuHH"), n);
    EXPECT_EQ(count("SELECT count(*) FROM assets.TSCD"), n);
    EXPECT_EQ(count("SELECT count(*) FROM assets.TSCD a JOIN finance.chitietct l ON l.IDTSCD = a.IDCTtang"), n);
    EXPECT_EQ(count("SELECT count(*) FROM assets.ChitietNGHM"), n);
    EXPECT_EQ(count("SELECT count(*) FROM assets.ChitietNGHM m JOIN finance.chitietct l ON l.linkCTTS = m.linkCTTS"), n);
    EXPECT_EQ(count("SELECT ifnull(max(solanupdate), 0) FROM finance.khoa"), n);
    return n > 0;
}

void openToAllUsers(const QString& root);

class OtherMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(share);
        makeProgramFolder(pcB);
        for (const QString& f : sharedFiles())
            copyTemplate(f, share + u'/' + f);
    }
    // Another file of the share the step writes, made from its template.
    void alsoShared(const QString& name)
    {
        shared << name;
        copyTemplate(name, share + u'/' + name);
    }
    // The files as a start leaves them (anything it mends, mended) with the
    // rows `seed` writes, so that a kill finds nothing else under way.
    void prepare(const std::function<void()>& seed = {})
    {
        ASSERT_TRUE(startMachine(pcB, share));
        if (seed)
            seed();
        stopMachine();
        for (const QString& f : shared)
            pristine.insert(f, testsupport::readFile(share + u'/' + f));
    }
    void TearDown() override
    {
        stopMachine();
        testsupport::faultvfs::clear();
    }
    // The share and the killed machine's folder as before the first kill;
    // the killed machine reaches the share by `pathA`.
    void restore()
    {
        stopMachine();
        QDir(share).removeRecursively();
        QDir(pathA).removeRecursively();
        QDir(away).removeRecursively();
        QDir().mkpath(pathA);
        for (auto it = pristine.cbegin(); it != pristine.cend(); ++it)
            testsupport::writeFile(pathA + u'/' + it.key(), it.value());
        makeProgramFolder(pcA);
    }
    // After a kill: the share as the other machine reaches it, by its own
    // path when the killed machine had another.
    void reachedByTheOtherPath()
    {
        if (pathA != share) {
            ASSERT_TRUE(QDir().rename(pathA, share));
        }
    }
    // The other machine opens the files first; true when the save is there
    // (`wholeOrAbsent` checks it is there whole or not at all).
    bool otherMachineOpens(const std::function<bool()>& wholeOrAbsent = voucherWholeOrAbsent)
    {
        EXPECT_TRUE(startMachine(pcB, share)) << db::Session::instance().lastError().toStdString();
        expectSound();
        const bool whole = wholeOrAbsent();
        stopMachine();
        return whole;
    }
    int sweep(const QString& step, const std::function<void(int)>& afterKill)
    {
        testsupport::KillSweep t;
        t.child = QStringLiteral("OtherMachineChild.Step");
        t.env = {{kOtherMachineDir, root.path()}, {kStepVar, step}, {kOtherMachinePath, pathA}};
        return testsupport::runKillSweep(
            t,
            [&](int) {
                restore();
                if (setUpShare)
                    setUpShare();
            },
            afterKill);
    }

    QTemporaryDir root;
    const QString share = root.filePath(QStringLiteral("share"));
    const QString pcA = root.filePath(QStringLiteral("pcA"));
    const QString away = root.filePath(QStringLiteral("pcA-away"));
    const QString pcB = root.filePath(QStringLiteral("pcB"));
    QString pathA = share;
    // What the share holds besides the files when the killed machine starts.
    std::function<void()> setUpShare;
    QStringList shared = sharedFiles();
    QHash<QString, QByteArray> pristine;

    // The server's folder `real` (under "server") as before the first kill,
    // and the machines' program folders made anew, all open to every user.
    void serverAsBefore(const QString& real, const QStringList& programs)
    {
        stopMachine();
        QDir(root.filePath(QStringLiteral("server"))).removeRecursively();
        QDir().mkpath(real);
        for (auto it = pristine.cbegin(); it != pristine.cend(); ++it)
            testsupport::writeFile(real + u'/' + it.key(), it.value());
        openToAllUsers(root.filePath(QStringLiteral("server")));
        for (const QString& p : programs) {
            makeProgramFolder(p);
            openToAllUsers(p);
        }
    }
};

} // namespace

// The killed machine: started on the share, then the step with the kill
// armed where the sweep says.
TEST(OtherMachineChild, Step)
{
    const QString root = qEnvironmentVariable(kOtherMachineDir);
    if (root.isEmpty())
        GTEST_SKIP() << "started by OtherMachine only";
    (void)voucherStep;
    (void)renameStep;
    (void)carryStep;
    (void)balanceStep;
    (void)s84Step;
    (void)budgetStep;
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const Step step = steps().value(qEnvironmentVariable(kStepVar));
    ASSERT_TRUE(step.run);
    const QString path = qEnvironmentVariable(kOtherMachinePath, root + QStringLiteral("/share"));
    ASSERT_TRUE(startMachine(root + QStringLiteral("/pcA"), path));
    if (step.before)
        step.before();
    testsupport::faultvfs::armKillFromEnvironment();
    const bool ok = step.run();
    testsupport::faultvfs::clear();
    std::printf(ok ? "done\n" : "failed\n");
    std::fflush(stdout);
}

TEST_F(OtherMachine, AVoucherSaveKilledThenAStartWithoutTheShareLeavesItWholeOrAbsent)
{
    prepare();
    int whole = 0, absent = 0;
    const QString shareAway = root.filePath(QStringLiteral("share-away"));
    const int kills = sweep(QStringLiteral("voucher"), [&](int) {
        // The killed machine starts again without the share, on its own files.
        ASSERT_TRUE(QDir().rename(share, shareAway));
        EXPECT_TRUE(startMachine(pcA, pcA + QStringLiteral("/data")));
        stopMachine();
        ASSERT_TRUE(QDir().rename(shareAway, share));
        (otherMachineOpens() ? whole : absent) += 1;
    });
    EXPECT_GT(kills, 20);
    EXPECT_GT(whole, 0);
    EXPECT_GT(absent, 0);
    std::printf("[ crash    ] voucher save killed, a start without the share, %d kills: %d whole, %d absent\n", kills,
                whole, absent);
}

namespace {

// What a sweep keeps between the other machine's openings: the rows as the
// save left them before it ran and once it ran, the count of what it made.
struct SweepState {
    QString share;
    QStringList before, after;
    qint64 made = 0;
};

// The rows of a table, each row's columns joined, in a fixed order.
QStringList rowsOf(db::Session& s, const QString& table)
{
    QStringList out;
    const db::Recordset r = s.query(QStringLiteral("SELECT * FROM ") + table);
    for (int i = 0; i < r.recordCount(); ++i) {
        QStringList cols;
        for (int c = 1; c < r.fieldCount(); ++c)
            cols << r.valueAt(i, c).toString();
        out << cols.join(u'|');
    }
    out.sort();
    return out;
}

// A save over several files killed at each of its file calls on one machine,
// the other machine opening the share first: `saved` checks the save is
// there whole or not at all and tells which.
struct Sweep {
    const char* what;
    const char* step;
    bool nextYear;                              // the next year's finance file is shared too
    std::function<void(SweepState&)> seed;      // the rows the save finds
    std::function<bool(SweepState&)> saved;
    bool bothSeen;                              // some kills leave it whole, some absent
};

// The next year's file attached for `use` under "nam2016".
template <class F>
auto inNextYear(SweepState& st, F use)
{
    db::Session& s = db::Session::instance();
    EXPECT_TRUE(s.attach(QStringLiteral("nam2016"), st.share + u'/' + kNextYear));
    QString report;
    EXPECT_TRUE(s.integrityCheck(QStringLiteral("nam2016"), &report)) << report.toStdString();
    const auto r = use(s);
    s.detach(QStringLiteral("nam2016"));
    return r;
}

// The same rows every time the save is there.
void sameOnceSaved(SweepState& st, const QStringList& rows)
{
    if (st.after.isEmpty())
        st.after = rows;
    EXPECT_EQ(rows, st.after);
}

const Sweep kSweeps[] = {
    {"voucher save", "voucher", false, {}, [](SweepState&) { return voucherWholeOrAbsent(); }, true},
    {"counterparty rename", "rename", false,
     [](SweepState&) {
         db::Session& s = db::Session::instance();
         db::WriteTransaction tx(s, {db::schema::Finance, db::schema::Reference});
         ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO reference.doituong (tendoituong, tenphongban, loaidoituong,"
                                           " idphongban, idloaidoituong) VALUES (?, 'Phòng A', 'Khách hàng', 0, 0)"),
                            {counterpartyName(0)}))
             << s.lastError().toStdString();
         for (int i = 0; i < 30; ++i) {
             ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.chitietct (tendoituongno, tenphongbanno,"
                                               " tendoituongco, tenphongbanco) VALUES (?, 'Phòng A', ?, 'Phòng A')"),
                                {counterpartyName(0), i % 2 ? counterpartyName(0) : QStringLiteral("Khác")}));
             if (i % 3 == 0) {
                 ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.sodudaunam (tendoituong, tenphongban)"
                                                   " VALUES (?, 'Phòng A')"),
                                    {counterpartyName(0)}));
             }
         }
         ASSERT_TRUE(tx.commit()) << s.lastError().toStdString();
     },
     // The catalogue's name is the one every line and balance carries.
     [](SweepState&) {
         db::Session& s = db::Session::instance();
         const QString name = s.scalar(QStringLiteral("SELECT tendoituong FROM reference.doituong")).toString();
         EXPECT_TRUE(name == counterpartyName(0) || name == counterpartyName(1)) << name.toStdString();
         const auto lines = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql), {name}).toInt(); };
         EXPECT_EQ(lines("SELECT count(*) FROM finance.chitietct WHERE tendoituongno = ?"), 30);
         EXPECT_EQ(lines("SELECT count(*) FROM finance.chitietct WHERE tendoituongco = ?"), 15);
         EXPECT_EQ(lines("SELECT count(*) FROM finance.sodudaunam WHERE tendoituong = ?"), 10);
         return name == counterpartyName(1);
     },
     true},
    // The next year's opening stock and this year's summary, both the
    // carry's or both as before it.
    {"stock carry", "carry", true,
     [](SweepState& st) {
         ASSERT_TRUE(saveTheVoucher());
         // A summary of an earlier period, which the carry's summary replaces.
         db::Session& s = db::Session::instance();
         db::WriteTransaction tx(s, {db::schema::Finance});
         ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.tonghopvattuHH SET soluongton = 0, strsoluongton = ''")));
         ASSERT_TRUE(tx.commit()) << s.lastError().toStdString();
         st.before = rowsOf(s, QStringLiteral("finance.tonghopvattuHH"));
     },
     [](SweepState& st) {
         const qint64 carried = inNextYear(st, [](db::Session& s) {
             return s.scalar(QStringLiteral("SELECT count(*) FROM nam2016.vattuHHdaunam")).toLongLong();
         });
         const QStringList summary = rowsOf(db::Session::instance(), QStringLiteral("finance.tonghopvattuHH"));
         EXPECT_LE(carried, 1);
         if (carried == 0) {
             EXPECT_EQ(summary, st.before);
         } else {
             sameOnceSaved(st, summary);
         }
         return carried == 1;
     },
     false},
    // The next year's opening balances all carried with the earlier ones
    // kept aside, or all as before.
    {"balance carry", "balances", true,
     [](SweepState& st) {
         ASSERT_TRUE(saveTheVoucher());
         // An opening balance the next year had, which the carry keeps aside.
         db::Session& s = db::Session::instance();
         ASSERT_TRUE(s.attach(QStringLiteral("nam2016"), st.share + u'/' + kNextYear));
         {
             db::WriteTransaction tx(s, {QStringLiteral("nam2016")});
             ASSERT_TRUE(
                 testsupport::seed(s, QStringLiteral("INSERT INTO nam2016.sodudaunam (matk, sodudaunamvndno) VALUES ('999', 1000)")))
                 << s.lastError().toStdString();
             ASSERT_TRUE(tx.commit()) << s.lastError().toStdString();
         }
         st.before = rowsOf(s, QStringLiteral("nam2016.sodudaunam"));
         s.detach(QStringLiteral("nam2016"));
     },
     [](SweepState& st) {
         const auto [opening, keptAside] = inNextYear(st, [](db::Session& s) {
             const qint64 aside =
                 s.hasTable(QStringLiteral("nam2016"), QStringLiteral("sodudaunamluu"))
                     ? s.scalar(QStringLiteral("SELECT count(*) FROM nam2016.sodudaunamluu")).toLongLong()
                     : 0;
             return std::pair{rowsOf(s, QStringLiteral("nam2016.sodudaunam")), aside};
         });
         const bool carried = opening != st.before;
         EXPECT_EQ(keptAside, carried ? 1 : 0);
         if (carried) {
             EXPECT_GT(opening.size(), 1);
             sameOnceSaved(st, opening);
         }
         return carried;
     },
     false},
    // The report with its two lines and its one closing voucher, or none of them.
    {"settlement save", "budget", false, {},
     [](SweepState&) {
         db::Session& s = db::Session::instance();
         const auto n = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql)).toLongLong(); };
         const qint64 reports = n("SELECT count(*) FROM finance.baocaoNSCD");
         EXPECT_LE(reports, 1);
         EXPECT_EQ(n("SELECT count(*) FROM finance.chitieuNSCD"), 2 * reports);
         EXPECT_EQ(
             n("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi NOT IN (SELECT id FROM finance.baocaoNSCD)"), 0);
         EXPECT_EQ(n("SELECT count(*) FROM finance.chungtu WHERE noidunggiaodich LIKE '(k/cB07-CN)%'"), reports);
         EXPECT_EQ(
             n("SELECT ifnull(sum(l.sotienvnd), 0) FROM finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct"
               " WHERE c.noidunggiaodich LIKE '(k/cB07-CN)%' AND l.matkco = '661'"),
             6000000 * reports);
         EXPECT_EQ(n("SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"), 0);
         EXPECT_EQ(
             n("SELECT count(*) FROM finance.tonghopchitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"), 0);
         return reports == 1;
     },
     false},
    // The vouchers of the closing with their lines and the units they name
    // on the unit list, or none of them.
    {"S84 book closing", "s84", false, [](SweepState&) { s84Book(); },
     [](SweepState& st) {
         const qint64 vouchers =
             count("SELECT count(*) FROM finance.chungtu WHERE noidunggiaodich LIKE '(k/cS84-CN)%'");
         const qint64 units = count("SELECT count(*) FROM reference.phongban WHERE tenphongban LIKE 'Đơn vị %'");
         EXPECT_EQ(count("SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"),
                   0);
         EXPECT_EQ(count("SELECT count(*) FROM finance.chungtu c WHERE NOT EXISTS (SELECT 1 FROM finance.chitietct l"
                         " WHERE l.idct = c.id)"),
                   0);
         const bool closed = vouchers > 0;
         EXPECT_EQ(units, closed ? kS84Units : 0);
         if (closed) {
             if (st.made == 0)
                 st.made = vouchers;
             EXPECT_EQ(vouchers, st.made);
         }
         return closed;
     },
     false},
};

void PrintTo(const Sweep& s, std::ostream* os)
{
    *os << s.what;
}

} // namespace

class OtherMachineSweep : public OtherMachine, public ::testing::WithParamInterface<Sweep> {};

TEST_P(OtherMachineSweep, ASaveKilledAtEveryFileCallIsWholeOrAbsentOnTheOtherMachine)
{
    const Sweep& c = GetParam();
    SweepState st;
    st.share = share;
    if (c.nextYear)
        alsoShared(kNextYear);
    prepare(c.seed ? std::function<void()>([&] { c.seed(st); }) : std::function<void()>());
    const std::function<bool()> saved = [&] { return c.saved(st); };
    int whole = 0, absent = 0;
    const int kills = sweep(QLatin1String(c.step), [&](int) {
        // The killed machine's folder is out of the other machine's sight.
        ASSERT_TRUE(QDir().rename(pcA, away));
        (otherMachineOpens(saved) ? whole : absent) += 1;
    });
    EXPECT_TRUE(otherMachineOpens(saved));
    EXPECT_GT(kills, 20);
    if (c.bothSeen) {
        EXPECT_GT(whole, 0);
    }
    EXPECT_GT(absent, 0);
    std::printf("[ crash    ] %s killed before each of its %d file calls: %d whole, %d absent\n", c.what, kills, whole,
                absent);
}

INSTANTIATE_TEST_SUITE_P(Saves, OtherMachineSweep, ::testing::ValuesIn(kSweeps),
                         [](const ::testing::TestParamInfo<Sweep>& i) { return std::string(i.param.step); });

// The killed machine reached the share by a path the other machine does not
// have (the server's own path, a disk mounted elsewhere): the records of its
// saves name that path, and the other machine finds them all the same.
TEST_F(OtherMachine, AVoucherSaveKilledOnAMachineWithAnotherPathToTheShareIsWholeOrAbsent)
{
    pathA = root.filePath(QStringLiteral("mayA/ketoan"));
    prepare();
    int whole = 0, absent = 0;
    const int kills = sweep(QStringLiteral("voucher"), [&](int) {
        ASSERT_TRUE(QDir().rename(pcA, away));
        reachedByTheOtherPath();
        (otherMachineOpens() ? whole : absent) += 1;
    });
    EXPECT_GT(kills, 20);
    EXPECT_GT(whole, 0);
    EXPECT_GT(absent, 0);
    std::printf("[ crash    ] voucher save killed on a machine with another path, %d kills: %d whole, %d absent\n",
                kills, whole, absent);
}

// The same with the records out of the other machine's sight (the session
// folder gone from the share): a file whose journal names one is not opened,
// its cause is told, and nothing of it changes; with the records back, the
// save is whole or absent.
TEST_F(OtherMachine, AFileWhoseSaveRecordIsOutOfSightIsNotOpenedUntilTheRecordIsBack)
{
    pathA = root.filePath(QStringLiteral("mayA/ketoan"));
    prepare();
    const QString records = share + QStringLiteral("/phien");
    const QString recordsAway = root.filePath(QStringLiteral("phien-away"));
    int refused = 0, whole = 0, absent = 0;
    const int kills = sweep(QStringLiteral("voucher"), [&](int n) {
        ASSERT_TRUE(QDir().rename(pcA, away));
        reachedByTheOtherPath();
        ASSERT_TRUE(QDir().rename(records, recordsAway));
        QHash<QString, QByteArray> before;
        for (const QString& f : shared)
            before.insert(f, testsupport::readFile(share + u'/' + f));
        db::forgetLostSuperJournal();
        if (!startMachine(pcB, share)) {
            const std::optional<db::LostSuperJournal> lost = db::lostSuperJournal();
            ASSERT_TRUE(lost.has_value()) << "call " << n << ": " << db::Session::instance().lastError().toStdString();
            const QString file = QFileInfo(lost->journal).fileName().chopped(8);
            EXPECT_EQ(testsupport::readFile(share + u'/' + file), before.value(file)) << file.toStdString();
            EXPECT_TRUE(QFileInfo::exists(lost->journal));
            EXPECT_EQ(QFileInfo(lost->superJournal).absolutePath(), pathA + QStringLiteral("/phien"));
            // The check of the start names the cause, and nothing is repaired.
            EXPECT_FALSE(KiemtraMDB(share + u'/' + file, file.startsWith(QLatin1String("VTTS")) ? QStringLiteral("VTTS")
                                                                                                : QStringLiteral("TC"),
                                    QStringLiteral("test")));
            EXPECT_EQ(datafiles::unreachableFile().kind, db::WriteObstacle::SaveRecordAway);
            EXPECT_EQ(testsupport::readFile(share + u'/' + file), before.value(file)) << file.toStdString();
            ++refused;
        } else {
            expectSound();
            voucherWholeOrAbsent();
        }
        stopMachine();
        ASSERT_TRUE(QDir(records).removeRecursively());
        ASSERT_TRUE(QDir().rename(recordsAway, records));
        (otherMachineOpens() ? whole : absent) += 1;
    });
    EXPECT_GT(kills, 20);
    EXPECT_GT(refused, 0);
    EXPECT_GT(whole, 0);
    EXPECT_GT(absent, 0);
    std::printf("[ crash    ] voucher save killed, its records out of sight, %d kills: %d not opened, then %d whole,"
                " %d absent\n",
                kills, refused, whole, absent);
}

// The session folder's name taken by a file (copied there by mistake): the
// killed machine keeps the file aside and makes the folder, so that the
// records of its saves lie where the other machine finds them.
TEST_F(OtherMachine, AVoucherSaveKilledWhereAFileTookTheSessionFolderNameIsWholeOrAbsent)
{
    prepare();
    setUpShare = [&] { testsupport::writeFile(pathA + QStringLiteral("/phien"), "not a folder"); };
    int whole = 0, absent = 0;
    const int kills = sweep(QStringLiteral("voucher"), [&](int) {
        ASSERT_TRUE(QDir().rename(pcA, away));
        EXPECT_TRUE(QFileInfo(share + QStringLiteral("/phien")).isDir());
        EXPECT_EQ(testsupport::readFile(share + QStringLiteral("/phien.1.cu")), QByteArray("not a folder"));
        (otherMachineOpens() ? whole : absent) += 1;
    });
    EXPECT_GT(kills, 20);
    EXPECT_GT(whole, 0);
    EXPECT_GT(absent, 0);
    std::printf("[ crash    ] voucher save killed, a file in the session folder's place, %d kills: %d whole, %d absent\n",
                kills, whole, absent);
}

namespace {

// The program folder of the opening machine, under the root.
const char* kProgramVar = "DORVANEL_OTHER_MACHINE_PROGRAM";

// Every folder under `root` searchable and writable by all, every file
// readable and writable by all: a share and program folders another user
// of the office may use.
void openToAllUsers(const QString& root)
{
    ::chmod(QFile::encodeName(root).constData(), 0777);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!QFileInfo(p).isSymLink())
            ::chmod(QFile::encodeName(p).constData(), QFileInfo(p).isDir() ? 0777 : 0666);
    }
}

// The marks of the copies that used the session folder of `data` made ten
// minutes old: those copies are gone for a while, and the next start sweeps
// their sessions where it may.
void ageMarks(const QString& data)
{
    const QDir sessions(data + QStringLiteral("/phien"));
    for (const QString& m : sessions.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        QFile f(sessions.filePath(m));
        EXPECT_TRUE(f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
}

} // namespace

// The opening machine: started on the share by its own path, as the start
// opens the files; says "whole", "absent" or "refused" with the text the
// user is shown.
TEST(OtherMachineChild, Opens)
{
    const QString root = qEnvironmentVariable(kOtherMachineDir);
    if (root.isEmpty() || qEnvironmentVariable(kProgramVar).isEmpty())
        GTEST_SKIP() << "started by OtherMachine only";
    QString told;
    msg::setHandler(
        [&](const QString& text, NoticeKind) {
            told += text;
            return QStringLiteral("ok");
        },
        [] {});
    db::forgetLostSuperJournal();
    // Killed at a file call of its own start when the sweep says so.
    testsupport::faultvfs::armKillFromEnvironment();
    if (!startMachine(root + u'/' + qEnvironmentVariable(kProgramVar), qEnvironmentVariable(kOtherMachinePath))) {
        std::printf("refused %s|%s\n", told.toUtf8().constData(),
                    db::lostSuperJournal() ? "record out of sight" : "");
    } else {
        expectSound();
        std::printf(voucherWholeOrAbsent() ? "whole\n" : "absent\n");
    }
    stopMachine();
    std::printf("done\n");
    std::fflush(stdout);
}

namespace {

struct Apart {
    const char* what;
    QString userA, userB;                          // "" the administrator
    std::function<void(const QString& share)> setUp; // what the share holds before the killed machine starts
};

const Apart kApart[] = {
    {"each its own name and path", {}, {}, {}},
    {"the opening machine another user, a file in the session folder's place", {}, QStringLiteral("65534"),
     [](const QString& share) { testsupport::writeFile(share + QStringLiteral("/phien"), "not a folder"); }},
    {"the killing machine another user, the session folder open to all", QStringLiteral("65534"), {},
     [](const QString& share) {
         QDir().mkdir(share + QStringLiteral("/phien"));
         ::chmod(QFile::encodeName(share + QStringLiteral("/phien")).constData(), 0777);
     }},
    // Made by a colleague's copy of an earlier edition with the usual mode:
    // the administrator's copy puts it right for every user of the files.
    {"the opening machine another user, the session folder made narrow by a third", {}, QStringLiteral("65534"),
     [](const QString& share) {
         const QByteArray folder = QFile::encodeName(share + QStringLiteral("/phien"));
         QDir().mkdir(QFile::decodeName(folder));
         EXPECT_EQ(::chown(folder.constData(), 65533, 65533), 0);
         ::chmod(folder.constData(), 0755);
     }},
};

void PrintTo(const Apart& a, std::ostream* os)
{
    *os << a.what;
}

} // namespace

class OtherMachineApart : public OtherMachine, public ::testing::WithParamInterface<Apart> {};

// Two machines each a process of its own, with its own host name, program
// folder and path to the share (each blind to the other's mount), possibly
// different users: a voucher save killed on one at each of its file calls is
// whole or absent when the other opens the files first, or the other opens
// nothing and says why.
TEST_P(OtherMachineApart, AVoucherSaveKilledIsWholeOrAbsentForTheOtherMachine)
{
    if (!machinesApart())
        GTEST_SKIP() << "needs the administrator and mount namespaces";
    const Apart& c = GetParam();
    prepare();
    const QString real = root.filePath(QStringLiteral("server/ketoan"));
    const QString atA = root.filePath(QStringLiteral("mayA/ketoan"));
    const QString atB = root.filePath(QStringLiteral("mayB/Du lieu"));
    ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    int whole = 0, absent = 0;
    testsupport::KillSweep t;
    t.child = QStringLiteral("OtherMachineChild.Step");
    t.env = {{kOtherMachineDir, root.path()}, {kStepVar, QStringLiteral("voucher")}, {kOtherMachinePath, atA}};
    t.wrap = asMachine(QStringLiteral("MÁY-KẾ-TOÁN"), real, atA, root.filePath(QStringLiteral("tmpA")), c.userA);
    const auto opens = [&](const QString& user) {
        QProcess b;
        EXPECT_TRUE(testsupport::startChild(b, QStringLiteral("OtherMachineChild.Opens"),
                                            {{kOtherMachineDir, root.path()}, {kProgramVar, QStringLiteral("pcB")},
                                             {kOtherMachinePath, atB}},
                                            asMachine(QStringLiteral("MAY-KE-TOAN"), real, atB,
                                                      root.filePath(QStringLiteral("tmpB")), user)));
        EXPECT_TRUE(b.waitForFinished(120000));
        const QByteArray out = b.readAllStandardOutput();
        EXPECT_FALSE(out.contains("Failure")) << out.constData() << b.readAllStandardError().constData();
        EXPECT_TRUE(out.contains("done")) << out.constData() << b.readAllStandardError().constData();
        return out;
    };
    const int kills = testsupport::runKillSweep(
        t,
        [&](int) {
            serverAsBefore(real, {pcA, pcB});
            ::chmod(QFile::encodeName(real).constData(), 02777);
            if (c.setUp)
                c.setUp(real);
        },
        [&](int n) {
            SCOPED_TRACE(n);
            ageMarks(real);
            const QByteArray out = opens(c.userB);
            EXPECT_FALSE(out.contains("refused")) << out.constData();
            (out.contains("whole") ? whole : absent) += 1;
        });
    EXPECT_GT(kills, 20);
    EXPECT_GT(whole, 0);
    EXPECT_GT(absent, 0);
    std::printf("[ crash    ] %s, %d kills: %d whole, %d absent\n", c.what, kills, whole, absent);
}

INSTANTIATE_TEST_SUITE_P(Machines, OtherMachineApart, ::testing::ValuesIn(kApart),
                         [](const ::testing::TestParamInfo<Apart>& i) { return std::to_string(i.index); });

namespace {

// Copies the folder `from` whole to `to` (anything at `to` removed first).
void copyTree(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString there = to + p.mid(from.size());
        if (QFileInfo(p).isDir())
            QDir().mkpath(there);
        else
            testsupport::writeFile(there, testsupport::readFile(p));
    }
}

} // namespace

// Three machines, each a process of its own with its own name and path: the
// first is killed in the middle of a voucher save's commit (journals of
// several files left, each naming the save's record); the second, rolling
// the save back as its start opens the files, is killed at each file call
// of that start in turn; the third then opens the files first: every file
// sound, and the voucher absent every time, never half of it and never
// taken as saved.
TEST_F(OtherMachine, ASecondMachineKilledWhileItsStartRollsBackTheSaveLeavesItAbsentForTheThird)
{
    if (!machinesApart())
        GTEST_SKIP() << "needs the administrator and mount namespaces";
    prepare();
    const QString real = root.filePath(QStringLiteral("server/ketoan"));
    const QString cut = root.filePath(QStringLiteral("server-cut"));
    const QString atA = root.filePath(QStringLiteral("mayA/ketoan"));
    ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    const auto fresh = [&] { serverAsBefore(real, {pcA, pcB, root.filePath(QStringLiteral("pcC"))}); };
    // The first kill that leaves journals of two shared files or more, each
    // naming a record in the session folder.
    const auto journals = [&] {
        int n = 0;
        for (const QString& f : shared)
            n += QFileInfo(real + u'/' + f + QStringLiteral("-journal")).size() > 0 ? 1 : 0;
        return n;
    };
    const auto records = [&] {
        return QDir(real + QStringLiteral("/phien")).entryList({QStringLiteral("*-mj*")}, QDir::Files).size();
    };
    int killedAt = 0;
    for (int n = 1; n < 400 && killedAt == 0; ++n) {
        fresh();
        QProcess a;
        ASSERT_TRUE(testsupport::startChild(
            a, QStringLiteral("OtherMachineChild.Step"),
            {{kOtherMachineDir, root.path()}, {kStepVar, QStringLiteral("voucher")}, {kOtherMachinePath, atA},
             {testsupport::kKillAtCall, QString::number(n)}},
            asMachine(QStringLiteral("MAY-1"), real, atA, root.filePath(QStringLiteral("tmpA")))));
        ASSERT_TRUE(a.waitForFinished(120000));
        ASSERT_EQ(a.exitStatus(), QProcess::CrashExit) << "the save ended before its commit was seen";
        if (journals() >= 2 && records() > 0)
            killedAt = n;
    }
    ASSERT_GT(killedAt, 0);
    copyTree(root.filePath(QStringLiteral("server")), cut);

    const auto opens = [&](const QString& program, const QString& host, const QString& path, int killAt) {
        QProcess b;
        QList<std::pair<const char*, QString>> env{{kOtherMachineDir, root.path()}, {kProgramVar, program}, {kOtherMachinePath, path}};
        if (killAt > 0)
            env.append({testsupport::kKillAtCall, QString::number(killAt)});
        EXPECT_TRUE(testsupport::startChild(b, QStringLiteral("OtherMachineChild.Opens"), env,
                                            asMachine(host, real, path, root.filePath(QStringLiteral("tmp-") + program))));
        EXPECT_TRUE(b.waitForFinished(120000));
        const QByteArray out = b.readAllStandardOutput();
        EXPECT_FALSE(out.contains("Failure")) << out.constData() << b.readAllStandardError().constData();
        return std::pair{b.exitStatus() == QProcess::CrashExit, out};
    };
    int kills = 0;
    for (int m = 1; m < 2000; ++m) {
        SCOPED_TRACE(m);
        copyTree(cut, root.filePath(QStringLiteral("server")));
        ageMarks(real);
        const auto [killed, out] = opens(QStringLiteral("pcB"), QStringLiteral("MAY-2"),
                                         root.filePath(QStringLiteral("mayB/Du lieu")), m);
        if (!killed) {
            EXPECT_TRUE(out.contains("absent")) << out.constData();
            break;
        }
        ++kills;
        ageMarks(real);
        const auto [third, seen] =
            opens(QStringLiteral("pcC"), QStringLiteral("MAY-3"), root.filePath(QStringLiteral("mayC/kt")), 0);
        EXPECT_FALSE(third);
        EXPECT_TRUE(seen.contains("absent")) << seen.constData();
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(kills, 3);
    std::printf("[ crash    ] the first machine killed at its save's file call %d, the second killed at each of the"
                " %d file calls of its start: the voucher absent for the third every time\n",
                killedAt, kills);
}
