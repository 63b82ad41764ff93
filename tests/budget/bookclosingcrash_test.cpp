// A process killed while it runs the closing of a consolidated settlement
// book again never leaves half of the period's vouchers: a child reruns the
// closing of a 30-unit book whose figures switch between two versions; the
// test kills it at random moments and checks that the tag's three vouchers
// stand whole, all of one version. DORVANEL_KILLS raises the number of
// trials (100 by default).
#include "budget/bookclosing.h"
#include "support/runcontexts.h"
#include "budget/budgetcrash_fixture.h"
#include "support/yearfiles.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <cstdio>
#include "support/seed.h"
#include "support/reportkinds.h"

using namespace reportkinds;

using namespace Qt::Literals::StringLiterals;

namespace {

const char* kBookClosingCrashDir = "DORVANEL_BOOK_CLOSING_CRASH_DIR";
constexpr int kUnits = 30;
const budgettest::crash::Year kYear{true, true, u"Ks-Ns"_s};

// Figures of version `v` (1 or 2) in the book's rows: unit i has fIA
// i x 1.000, fIIA i x 500 and f3702 i x 100 (shown), times v.
void figures(db::Session& s, int v)
{
    testsupport::seed(s, u"UPDATE finance.TonghopchitietTHNSCD SET fIA = id * 1000000 * ?1, fIIA = id * 500000 * ?1, "
           "f3702 = id * 100000 * ?1"_s,
           {v});
}

budget::S84ClosingResult rerun(db::Session& s)
{
    const qint64 book = s.scalar(u"SELECT id FROM finance.TonghopbaocaoNSCD"_s).toLongLong();
    return budget::makeS84ClosingVouchers(testsupport::sharedWriteContext(),
                                          {book, kS84, u"Cả năm"_s, u"Liên đoàn Lao động thành phố Hà Nội"_s, false});
}

} // namespace

TEST(BookClosingCrashChild, RerunLoop)
{
    const testsupport::KillChild child(kBookClosingCrashDir);
    if (!child.started())
        GTEST_SKIP() << "started by BookClosingCrash only";
    ASSERT_TRUE(child.attach(kYear));
    db::Session& s = db::Session::instance();
    testsupport::KillChild::tell("ready");
    for (int n = 1;; ++n) {
        figures(s, 1 + n % 2);
        const budget::S84ClosingResult k = rerun(s);
        ASSERT_TRUE(k.ok) << k.message.toStdString();
        ASSERT_EQ(k.vouchers.size(), 3);
        testsupport::KillChild::tell("closed", n);
    }
}

TEST(BookClosingCrash, KilledRerunLeavesTheOldOrTheNewVouchersWhole)
{
    using namespace budgettest::crash;
    if (mainInMemory())
        GTEST_SKIP() << "the session's main schema is in memory";
    testsupport::ProgramFolder pf;
    ASSERT_TRUE(copyYearFiles(pf, {{"TCCDgoc.MDB", "TCCD2015.MDB"}, {"HTgoc.MDB", "HT.MDB"}, {"VTTSgoc.mdb", "VTTS.MDB"}}));
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(attachYear(s, pf.data(), kYear));
    msg::setHandler([](const QString&, NoticeKind) { return u"ok"_s; }, [] {});
    ASSERT_TRUE(testsupport::seed(s, u"INSERT INTO finance.TonghopbaocaoNSCD (loaibaocao, kybaocao, Tendonvi) VALUES (?, 'Cả năm', 'x')"_s,
                       {kS84}));
    const qint64 book = s.lastInsertId();
    for (int i = 1; i <= kUnits; ++i)
        ASSERT_TRUE(testsupport::seed(s, u"INSERT INTO finance.TonghopchitietTHNSCD (id, IDdonvi, TendonviBC, tendonvi, tinhnganh) "
                           "VALUES (?1, ?2, 'Đơn vị ' || ?1, 'DV' || ?1, printf('%02d', ?1))"_s,
                           {i, book}));
    figures(s, 1);
    ASSERT_TRUE(rerun(s).ok);

    // Sums of version 1 (stored scale) for the kinds 1, 11 and 5.
    const qint64 units = qint64(kUnits) * (kUnits + 1) / 2;
    const qint64 base1 = units * 1000000, base11 = units * 100000, base5 = units * 500000;
    const int count = qMax(100, qEnvironmentVariableIntValue("DORVANEL_KILLS"));
    const int kills = runTrials(
        {u"BookClosingCrashChild.RerunLoop"_s, {{kBookClosingCrashDir, pf.data()}}, count, "closed 3", true},
        [&] { return attachYear(s, pf.data(), kYear); },
        [&](int) {
            const auto n = [&](const QString& sql) { return s.scalar(sql).toLongLong(); };
            // The tag's three vouchers, numbered one after the other.
            const QStringList heads = testsupport::joinedRows(s.query(
                u"SELECT SOCT, CAST(tsovnd AS INTEGER), (SELECT count(*) FROM finance.chitietct l WHERE l.idct = c.id), "
                   "(SELECT CAST(sum(sotienvnd) AS INTEGER) FROM finance.chitietct l WHERE l.idct = c.id), (SELECT CAST(sum(sotienvnd) AS INTEGER) FROM "
                   "finance.tonghopchitietct t WHERE t.idct = c.id) FROM finance.chungtu c WHERE noidunggiaodich LIKE "
                   "'(k/cS84-CN)%' ORDER BY SOCT"_s));
            ASSERT_EQ(heads.size(), 3) << heads.join(u'\n').toStdString();
            // All of one version: each total that version's, its lines and summary adding up to it.
            const qint64 total1 = heads[0].section(u'|', 1, 1).toLongLong();
            ASSERT_TRUE(total1 == base1 || total1 == 2 * base1) << total1;
            const qint64 v = total1 / base1;
            const qint64 first = heads[0].section(u'|', 0, 0).toLongLong();
            const qint64 want[] = {base1 * v, base11 * v, base5 * v};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(heads[i], u"%1|%2|%3|%2|%2"_s.arg(first + i).arg(want[i]).arg(kUnits));
            EXPECT_EQ(n(u"SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM finance.chungtu)"_s), 0);
            EXPECT_EQ(n(u"SELECT count(*) FROM finance.tonghopchitietct WHERE idct NOT IN (SELECT id FROM "
                        "finance.chungtu)"_s),
                      0);
            EXPECT_EQ(s.scalar(u"PRAGMA finance.integrity_check"_s).toString(), u"ok"_s);
        });
    EXPECT_GT(kills, 0);
    std::printf("[ crash    ] %d trials, %d killed while closing\n", count, kills);
}
