// A process killed while it saves an edited report never leaves half of it:
// a child saves the same 300-line report again and again, its figures
// switching between two versions; the test kills it at random moments and
// checks that the report stands with one version's 300 lines under its
// header, in a sound file.
#include "budget/budgetsave.h"
#include "budget/budgetregister.h"
#include "support/killchild.h"
#include "support/testsupport.h"
#include "platform/db/session.h"
#include "startup/globals.h"
#include "startup/messages.h"
#include "startup/writecontext.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const char* kChildDir = "DORVANEL_BUDGET_SAVE_CRASH_DIR";
const QString kTitle = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
const QString kUnit = QStringLiteral("Công đoàn cơ sở Hoà Bình");
constexpr int kLines = 300;

bool attachYear(db::Session& s, const QString& data)
{
    s.detachAll();
    if (!s.attach(db::schema::Finance, data + QStringLiteral("/TCCD2015.MDB")) ||
        !s.attach(db::schema::Work, data + QStringLiteral("/HT.MDB")))
        return false;
    SharedState& g = G();
    g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    g.gDbHTLocal = db::Database(&s, db::schema::Work);
    g.gNamLamViec = QStringLiteral("2015");
    g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    return true;
}

} // namespace

TEST(BudgetSaveCrashChild, SaveLoop)
{
    const QByteArray dir = qgetenv(kChildDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by BudgetSaveCrash only";
    msg::setHandler([](const QString&, const QString&) { return QStringLiteral("ok"); }, [] {});
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(attachYear(s, QString::fromLocal8Bit(dir)));
    const qint64 id = s.scalar(QStringLiteral("SELECT id FROM finance.baocaoNSCD")).toLongLong();
    const WriteContext ctx = fromSharedState();
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 1;; ++n) {
        // The edit's scratch lines: every figure 1 or 2 (thousands).
        ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp")));
        {
            db::Transaction tx(s);
            for (int i = 1; i <= kLines; ++i)
                s.exec(QStringLiteral("INSERT INTO work.chitieuNSCDtemp (ploaibc, STT, masomuc, masotieumuc, "
                                      "StrSoquyettoan) VALUES ('1', ?, ?, '00', ?)"),
                       {i, QString::number(i), QString::number(1 + n % 2)});
            ASSERT_TRUE(tx.commit());
        }
        budget::BaoCaoCanLuu r;
        r.book = budget::kSoNhap;
        r.edit = true;
        r.id = id;
        r.title = kTitle;
        r.unitName = kUnit;
        r.header = {{QStringLiteral("Loaibaocao"), kTitle},
                    {QStringLiteral("Kybaocao"), QStringLiteral("Quý I")},
                    {QStringLiteral("Tendonvi"), kUnit},
                    {QStringLiteral("Nhanxet"), QStringLiteral("lần %1").arg(n)}};
        const budget::KetQuaLuu k = budget::LuuBaoCao(ctx, r);
        ASSERT_TRUE(k.ok) << k.error.toStdString();
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}

TEST(BudgetSaveCrash, KilledEditKeepsTheOldOrTheNewReportWhole)
{
    if (db::Session::instance().scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"))
            .toString()
            .isEmpty())
        GTEST_SKIP() << "the session's main schema is in memory";
    testsupport::ProgramFolder pf;
    for (auto [from, to] : {std::pair{"TCCDgoc.MDB", "TCCD2015.MDB"}, std::pair{"HTgoc.MDB", "HT.MDB"}}) {
        const QString target = pf.data() + u'/' + QLatin1String(to);
        ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(from), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(attachYear(s, pf.data()));
    // The saved report: 300 lines of 1.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.baocaoNSCD (loaibaocao, kybaocao, Tendonvi) VALUES (?, ?, ?)"),
                       {kTitle, QStringLiteral("Quý I"), kUnit}));
    const qint64 id = s.lastInsertId();
    {
        db::Transaction tx(s);
        for (int i = 1; i <= kLines; ++i)
            s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, tendonvi, STT, masomuc, masotieumuc, "
                                  "Soquyettoan, StrSoquyettoan) VALUES (?, ?, ?, ?, '00', 1000, '1')"),
                   {id, kUnit, i, QString::number(i)});
        ASSERT_TRUE(tx.commit());
    }
    QRandomGenerator rnd(20151231);
    int kills = 0;
    for (int trial = 0; trial < 40; ++trial) {
        s.detachAll();
        QProcess child;
        ASSERT_TRUE(testsupport::startChild(child, QStringLiteral("BudgetSaveCrashChild.SaveLoop"),
                                            {{kChildDir, pf.data()}}));
        QByteArray out;
        const char* want = trial == 0 ? "saved" : "ready";
        QElapsedTimer t;
        t.start();
        testsupport::readUntil(child, out, {want}, t, 60000);
        ASSERT_TRUE(out.contains(want)) << out.constData() << child.readAllStandardError().constData();
        QThread::msleep(rnd.bounded(150));
        if (child.state() == QProcess::Running) {
            child.kill();
            ++kills;
        }
        ASSERT_TRUE(child.waitForFinished(30000));
        out += child.readAllStandardOutput();
        ASSERT_FALSE(out.contains("Failure")) << out.constData();

        ASSERT_TRUE(attachYear(s, pf.data()));
        const auto n = [&](const QString& sql) { return s.scalar(sql, {id}).toLongLong(); };
        SCOPED_TRACE(QStringLiteral("trial %1").arg(trial).toStdString());
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE id = ?")), 1);
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?")), kLines);
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi <> ?")), 0);
        // One version whole: every line 1 or every line 2.
        EXPECT_EQ(n(QStringLiteral("SELECT count(DISTINCT Soquyettoan) FROM finance.chitieuNSCD WHERE IDdonvi = ?")), 1);
        const qint64 v = n(QStringLiteral("SELECT min(Soquyettoan) FROM finance.chitieuNSCD WHERE IDdonvi = ?"));
        EXPECT_TRUE(v == 1000 || v == 2000) << v;
        EXPECT_EQ(s.scalar(QStringLiteral("PRAGMA finance.integrity_check")).toString(), QStringLiteral("ok"));
        if (::testing::Test::HasFailure())
            break;
    }
    s.detachAll();
    EXPECT_GT(kills, 0);
    std::printf("[ crash    ] 40 trials, %d killed while saving\n", kills);
}
