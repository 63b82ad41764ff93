// A process killed while it saves the own unit's year settlement never
// leaves the report and its closing voucher apart: a child saves the report
// again and again, its expenditure switching between two figures, each save
// replacing the closing voucher; the test kills it at random moments and
// checks that one voucher of the tag stands, carrying the report's figure.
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
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const char* kChildDir = "DORVANEL_BUDGET_CLOSING_CRASH_DIR";
const QString kTitle = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
const QString kUnit = QStringLiteral("Công đoàn cơ sở Hoà Bình");

bool attachYear(db::Session& s, const QString& data)
{
    s.detachAll();
    if (!s.attach(db::schema::Finance, data + QStringLiteral("/TCCD2015.MDB")) ||
        !s.attach(db::schema::Work, data + QStringLiteral("/HT.MDB")) ||
        !s.attach(db::schema::Assets, data + QStringLiteral("/VTTS.MDB")))
        return false;
    SharedState& g = G();
    g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    g.gDbHTLocal = db::Database(&s, db::schema::Work);
    g.gDbVTTS = db::Database(&s, db::schema::Assets);
    g.gNamLamViec = QStringLiteral("2015");
    g.gNgayKhoaSo = QStringLiteral(" ");
    g.gQuyenHan = QStringLiteral("Ts-Ns");
    return true;
}

// The scratch lines of the report: II-A `chi` thousands, 37-00 1.200.
void scratch(db::Session& s, int chi)
{
    s.exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
    s.exec(QStringLiteral("INSERT INTO work.chitieuNSCDtemp (ploaibc, STT, masomuc, masotieumuc, StrSoquyettoan) VALUES "
                          "('1', 1, 'II', 'A', ?), ('1', 2, '37', '00', '1.200')"),
           {QString::number(chi)});
}

budget::KetQuaLuu save(qint64 id)
{
    budget::BaoCaoCanLuu r;
    r.book = budget::kSoNhap;
    r.edit = id > 0;
    r.id = id;
    r.title = kTitle;
    r.unitName = kUnit;
    r.period = QStringLiteral("Cả năm");
    r.ownName = kUnit;
    r.header = {{QStringLiteral("Loaibaocao"), kTitle}, {QStringLiteral("Kybaocao"), QStringLiteral("Cả năm")},
                {QStringLiteral("Tendonvi"), kUnit}};
    return budget::LuuBaoCao(fromSharedState(), r);
}

} // namespace

TEST(BudgetClosingCrashChild, SaveLoop)
{
    const QByteArray dir = qgetenv(kChildDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by BudgetClosingCrash only";
    msg::setHandler([](const QString&, const QString&) { return QStringLiteral("ok"); }, [] {});
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(attachYear(s, QString::fromLocal8Bit(dir)));
    const qint64 id = s.scalar(QStringLiteral("SELECT id FROM finance.baocaoNSCD")).toLongLong();
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 1;; ++n) {
        scratch(s, n % 2 ? 6000 : 6300);
        const budget::KetQuaLuu k = save(id);
        ASSERT_TRUE(k.ok) << k.error.toStdString();
        ASSERT_GT(k.closingVoucher, 0);
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}

TEST(BudgetClosingCrash, KilledSaveKeepsReportAndVoucherTogether)
{
    if (db::Session::instance().scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"))
            .toString()
            .isEmpty())
        GTEST_SKIP() << "the session's main schema is in memory";
    testsupport::ProgramFolder pf;
    for (auto [from, to] : {std::pair{"TCCDgoc.MDB", "TCCD2015.MDB"}, std::pair{"HTgoc.MDB", "HT.MDB"},
                            std::pair{"VTTSgoc.mdb", "VTTS.MDB"}}) {
        const QString target = pf.data() + u'/' + QLatin1String(to);
        ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(from), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(attachYear(s, pf.data()));
    msg::setHandler([](const QString&, const QString&) { return QStringLiteral("ok"); }, [] {});
    // The report saved once, with its voucher.
    scratch(s, 6000);
    const budget::KetQuaLuu first = save(0);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    ASSERT_GT(first.closingVoucher, 0);
    const qint64 id = first.id;

    QRandomGenerator rnd(20151231);
    qint64 fullRun = 0;
    int kills = 0;
    for (int trial = 0; trial < 40; ++trial) {
        s.detachAll();
        QProcess child;
        ASSERT_TRUE(testsupport::startChild(child, QStringLiteral("BudgetClosingCrashChild.SaveLoop"),
                                            {{kChildDir, pf.data()}}));
        QByteArray out;
        QElapsedTimer t;
        t.start();
        testsupport::readUntil(child, out, {"ready"}, t, 60000);
        ASSERT_TRUE(out.contains("ready")) << out.constData() << child.readAllStandardError().constData();
        if (trial == 0) {
            QElapsedTimer one;
            one.start();
            testsupport::readUntil(child, out, {"saved 3"}, t, 60000);
            fullRun = qMax<qint64>(one.elapsed(), 20);
        } else {
            QThread::msleep(rnd.bounded(int(fullRun)));
        }
        if (child.state() == QProcess::Running) {
            child.kill();
            ++kills;
        }
        ASSERT_TRUE(child.waitForFinished(30000));
        out += child.readAllStandardOutput();
        ASSERT_FALSE(out.contains("Failure")) << out.constData();

        ASSERT_TRUE(attachYear(s, pf.data()));
        SCOPED_TRACE(QStringLiteral("trial %1").arg(trial).toStdString());
        const auto n = [&](const QString& sql, const db::Params& p = {}) { return s.scalar(sql, p).toLongLong(); };
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {id}), 2);
        const qint64 chi =
            n(QStringLiteral("SELECT Soquyettoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = 'II'"), {id});
        EXPECT_TRUE(chi == 6000000 || chi == 6300000) << chi;
        // Never two of a tag; the one there carries the report's figure.
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE noidunggiaodich LIKE '(k/cB07-CN)%'")), 1);
        EXPECT_EQ(n(QStringLiteral("SELECT l.sotienvnd FROM finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct "
                                   "WHERE c.noidunggiaodich LIKE '(k/cB07-CN)%' AND l.matkco = '661'")),
                  chi);
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM "
                                   "finance.chungtu)")),
                  0);
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.tonghopchitietct WHERE idct NOT IN (SELECT id FROM "
                                   "finance.chungtu)")),
                  0);
        EXPECT_EQ(s.scalar(QStringLiteral("PRAGMA finance.integrity_check")).toString(), QStringLiteral("ok"));
        if (::testing::Test::HasFailure())
            break;
    }
    s.detachAll();
    EXPECT_GT(kills, 0);
    std::printf("[ crash    ] 40 trials, %d killed while saving\n", kills);
}
