// The carry command (of the balances, of the stock) killed at its file calls
// in turn (each one of its commit, every second or third before), the files
// in a data folder with the session beside them as the start places it: the next year's file passes the carry's own
// check, every file passes integrity_check, and the carry is not done at
// all or done whole (next year's opening rows, the rows kept aside, this
// year's mark and stock summary together); the command run again then
// completes it.
#include "core/globals.h"
#include "support/runcontexts.h"
#include "core/messages.h"
#include "core/notifier.h"
#include "core/writecontext.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/datafiles.h"
#include "support/faultvfs.h"
#include "support/killchild.h"
#include "support/officemachines.h"
#include "support/seed.h"
#include "support/testsupport.h"
#include "support/yearfiles.h"
#include "yearend/carryforward.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace testsupport::office;

const char* kCarryKillDir = "DORVANEL_CARRY_KILL_DIR";
const char* kWhatVar = "DORVANEL_CARRY_KILL_WHAT";

QString doneMessage(bool balances)
{
    return (balances ? QStringLiteral("Đã chuyển xong số dư năm ")
                     : QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm ")) +
           QStringLiteral("2015 sang năm sau!");
}

// The carry command as the menu runs it, every question answered yes; the
// last message it gave.
QString runCarry(bool balances)
{
    static QString last;
    last.clear();
    msg::setHandler(
        [](const QString& text, NoticeKind) {
            last = text;
            return QStringLiteral("yes");
        },
        [] {});
    G().gCoDungTaiKhoan = true;
    if (balances)
        ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext());
    else
        ChuyenVatTuTon(testsupport::sharedWriteContext());
    return last;
}

// Every row of the tables a carry writes, or why they cannot be read: the
// next year's opening balances, those kept aside and its opening stock
// (read through a connection of its own, as the carry's next run would
// find them); this year's mark and stock summary.
QStringList carriedState(const QString& next)
{
    QStringList out;
    {
        db::Session other;
        if (!other.attach(QStringLiteral("n"), next))
            return {QStringLiteral("<cannot open the next year>")};
        QString report;
        if (!other.integrityCheck(QStringLiteral("n"), &report))
            out << QStringLiteral("<next year damaged: ") + report + u'>';
        for (const char* sql : {"SELECT 'sodudaunam', matk, loaitien, strsodudaunamvndno, strsodudaunamvndco FROM "
                                "n.sodudaunam ORDER BY matk, loaitien",
                                "SELECT 'sodudaunamluu', matk, loaitien, strsodudaunamvndno, strsodudaunamvndco FROM "
                                "n.sodudaunamluu ORDER BY matk, loaitien",
                                "SELECT 'vattuHHdaunam', tenkho, masovtts, soluongton, sotienvndton FROM "
                                "n.vattuHHdaunam ORDER BY tenkho, masovtts"}) {
            const db::Recordset r = other.query(QString::fromLatin1(sql));
            if (!r.ok())
                out << QStringLiteral("<error ") + r.error() + u'>';
            out << testsupport::joinedRows(r);
        }
        other.detachAll();
    }
    for (const char* sql : {"SELECT 'khoa', namchuyensodu, namchuyenvattu FROM finance.khoa ORDER BY rowid LIMIT 1",
                            "SELECT 'tonghopvattuHH', tenkho, masovtts, soluongton, sotienvndton FROM "
                            "finance.tonghopvattuHH ORDER BY tenkho, masovtts"}) {
        const db::Recordset r = db::Session::instance().query(QString::fromLatin1(sql));
        if (!r.ok())
            out << QStringLiteral("<error ") + r.error() + u'>';
        out << testsupport::joinedRows(r);
    }
    return out;
}

void expectSound(const QString& next)
{
    db::Session& s = db::Session::instance();
    for (const QString& sc : {db::schema::Finance, db::schema::Reference, db::schema::Assets, db::schema::Work}) {
        QString report;
        EXPECT_TRUE(s.integrityCheck(sc, &report)) << sc.toStdString() << ": " << report.toStdString();
    }
    db::Session other;
    ASSERT_TRUE(other.attach(QStringLiteral("n"), next));
    QString report;
    EXPECT_TRUE(other.integrityCheck(QStringLiteral("n"), &report)) << "next year: " << report.toStdString();
    other.detachAll();
}

class CarryKill : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }
    void TearDown() override { stopMachine(true); }

    // The year of 2015 with a chart, opening balances, opening stock and a
    // voucher with a stock and an asset line; the next year's file with an
    // opening balance typed already. Kept aside as the sweep's start.
    void makeYear()
    {
        makeProgramFolder(program);
        for (const QString& f : sharedFiles())
            copyTemplate(f, data + u'/' + f);
        copyTemplate(QStringLiteral("TCCD2016.MDB"), next);
        ASSERT_TRUE(startMachine(program, data)) << db::Session::instance().lastError().toStdString();
        db::Session& s = db::Session::instance();
        for (const char* sql :
             {"DELETE FROM reference.taikhoan",
              "INSERT INTO reference.taikhoan (mataikhoan, tentaikhoan) VALUES ('111', 'Tiền mặt'), ('1111', 'Tiền "
              "Việt Nam'), ('112', 'Tiền gửi'), ('1121', 'Tiền gửi VN'), ('152', 'Vật liệu'), ('1521', 'Vật liệu'), "
              "('211', 'TSCĐ'), ('466', 'Nguồn'), ('461', 'Nguồn kinh phí'), ('4611', 'Nguồn kinh phí')",
              "INSERT INTO finance.sodudaunam (matk, loaitien, sodudaunamvndno, sodudaunamvndco) VALUES "
              "('1111', 'Đồng Việt Nam', 5000000, 0), ('1121', 'Đồng Việt Nam', 2500000, 0), "
              "('4611', 'Đồng Việt Nam', 0, 7500000)",
              "INSERT INTO finance.vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, dongia, strdongia, "
              "soluongton, strsoluongton, sotienvndton, strsotienvndton) VALUES ('Kho', 'Giấy', 'G1', 'ram', '152', "
              "50000, '50.000', 3, '3', 150000, '150.000'), ('Kho', 'Bút', 'B1', 'cái', '152', 5000, '5.000', 10, "
              "'10', 50000, '50.000')"})
            ASSERT_TRUE(testsupport::seed(s, QString::fromUtf8(sql))) << sql;
        ASSERT_EQ(saveVoucher(1), QString());
        stopMachine(true);
        {
            db::Session other;
            ASSERT_TRUE(other.attach(QStringLiteral("n"), next));
            ASSERT_TRUE(testsupport::seed(
                other, QStringLiteral("INSERT INTO n.sodudaunam (matk, loaitien, sodudaunamvndno, strsodudaunamvndno) "
                                      "VALUES ('1121', 'Đồng Việt Nam', 900000, '900.000')")));
            other.detachAll();
        }
        QDir().mkpath(pristine);
        for (const QString& f : QDir(data).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(data + u'/' + f, pristine + u'/' + f)) << f.toStdString();
    }
    void restore()
    {
        stopMachine(true);
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        for (const QString& f : QDir(pristine).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(pristine + u'/' + f, data + u'/' + f)) << f.toStdString();
    }
    // Starts on the files as a kill left them: the carry's own check of the
    // next year's file first (as the command makes it), then the start's.
    void startAfterKill()
    {
        ageSessionMarks(data);
        G().gThuMucChuongTrinh = program;
        ScriptedNotifier told;
        EXPECT_TRUE(KiemtraMDB(next, QStringLiteral("TC"), QStringLiteral("the carry's check after a kill"), told))
            << told.texts.join(u'\n').toStdString();
        ASSERT_TRUE(startMachine(program, data)) << db::Session::instance().lastError().toStdString();
    }

    void sweep(bool balances);
    // What a kill left in the data folder: 0 no journal, 1 journals of the
    // files, 2 the commit's super-journal too.
    int written() const
    {
        int stage = 0;
        QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.contains(QLatin1String("-mj")))
                stage = 2;
            else if (f.endsWith(QLatin1String("-journal")))
                stage = std::max(stage, 1);
        }
        return stage;
    }

    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("pc"));
    const QString data = root.filePath(QStringLiteral("ketoan"));
    const QString pristine = root.filePath(QStringLiteral("goc"));
    const QString next = data + QStringLiteral("/TCCD2016.MDB");
};

void CarryKill::sweep(bool balances)
{
    makeYear();
    if (HasFatalFailure())
        return;
    // Not carried, carried once, carried twice (a second run keeps the first
    // one's balances aside).
    QStringList states[3];
    ASSERT_TRUE(startMachine(program, data));
    states[0] = carriedState(next);
    for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(runCarry(balances), doneMessage(balances));
        states[i] = carriedState(next);
    }
    ASSERT_NE(states[0], states[1]);
    int none = 0, whole = 0, kills = 0, calls = 0;
    // The child killed before its n-th file call; false when it ran through.
    // What the kill left is looked at, then the command run again.
    const auto killAt = [&](int n, int& left) {
        SCOPED_TRACE("killed before file call " + std::to_string(n));
        restore();
        if (HasFatalFailure())
            return false;
        QProcess child;
        if (!testsupport::startChild(
                child, QStringLiteral("CarryKillChild.Carry"),
                {{kCarryKillDir, root.path()},
                 {kWhatVar, balances ? QStringLiteral("balances") : QStringLiteral("stock")},
                 {testsupport::kKillAtCall, QString::number(n)},
                 {"TMPDIR", root.filePath(QStringLiteral("tmp"))}})) {
            ADD_FAILURE() << "the child does not start";
            return false;
        }
        EXPECT_TRUE(child.waitForFinished(60000));
        const QByteArray out = child.readAllStandardOutput();
        EXPECT_FALSE(out.contains("Failure")) << out.constData() << child.readAllStandardError().constData();
        if (child.exitStatus() == QProcess::NormalExit) {
            EXPECT_TRUE(out.contains("done")) << out.constData() << child.readAllStandardError().constData();
            calls = n - 1;
            return false;
        }
        ++kills;
        left = written();
        startAfterKill();
        if (HasFatalFailure())
            return false;
        expectSound(next);
        const QStringList now = carriedState(next);
        const bool done = now == states[1];
        EXPECT_TRUE(now == states[0] || done) << now.join(u'\n').toStdString();
        (done ? whole : none) += 1;
        // Run again, it completes the carry.
        EXPECT_EQ(runCarry(balances), doneMessage(balances));
        EXPECT_EQ(carriedState(next), states[done ? 2 : 1]);
        expectSound(next);
        stopMachine(true);
        return !HasFailure();
    };
    // Every third call while a kill leaves no journal (the command's checks
    // and reads), every second while the files' journals are written, every
    // one from the commit's super-journal on; the calls passed over before
    // a stage is first seen are taken then.
    QDir().mkpath(root.filePath(QStringLiteral("tmp")));
    int stage = 0;
    for (int n = 1;; n += stage == 0 ? 3 : stage == 1 ? 2 : 1) {
        int left = 0;
        if (!killAt(n, left))
            break;
        if (left > stage) {
            for (int m = n - (stage == 0 ? 2 : 1); m < n; ++m) {
                int l = 0;
                if (m > 0 && !killAt(m, l))
                    break;
            }
            stage = left;
        }
        if (n > 3000) {
            ADD_FAILURE() << "the carry did not end within 3000 calls";
            break;
        }
    }
    EXPECT_GT(kills, 20);
    EXPECT_GT(none, 0);
    EXPECT_GT(whole, 0);
    EXPECT_GT(calls, 0);
    std::printf("[ kill     ] carry of %s killed at %d of its %d file calls: %d not done, %d done whole\n",
                balances ? "balances" : "stock", kills, calls, none, whole);
}

} // namespace

// The child's side: the year started as the program starts it, the carry
// command killed where the sweep says.
TEST(CarryKillChild, Carry)
{
    const QString root = qEnvironmentVariable(kCarryKillDir);
    if (root.isEmpty())
        GTEST_SKIP() << "started by CarryKill only";
    const bool balances = qEnvironmentVariable(kWhatVar) == QLatin1String("balances");
    ASSERT_TRUE(startMachine(root + QStringLiteral("/pc"), root + QStringLiteral("/ketoan")));
    ASSERT_TRUE(testsupport::faultvfs::armKillFromEnvironment());
    const QString told = runCarry(balances);
    testsupport::faultvfs::killBeforeCall(0);
    ASSERT_EQ(told, doneMessage(balances));
    stopMachine(true);
    std::printf("done\n");
    std::fflush(stdout);
}

TEST_F(CarryKill, TheBalancesCarryKilledAtAnyFileCallIsNotDoneOrDoneWholeAndARunAgainCompletesIt)
{
    sweep(true);
}

TEST_F(CarryKill, TheStockCarryKilledAtAnyFileCallIsNotDoneOrDoneWholeAndARunAgainCompletesIt)
{
    sweep(false);
}
