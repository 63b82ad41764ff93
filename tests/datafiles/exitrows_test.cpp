// The exit's copy rules read the finance file's vouchers without counting
// them where the keys the newest copy lacks settle the rules; every decision
// must stay the one the exact count gives.
#include "datafiles/exitwork.h"
#include "datafiles_fixture.h"
#include "platform/db/session.h"
#include "startup/sysmem.h"

#include <utility>
#include <vector>

using namespace dftest;

namespace {

using Keys = std::vector<std::pair<int, int>>; // runs of voucher keys, both ends in

// Makes the vouchers of a finance file exactly the keys of `keys`.
void setKeys(const QString& path, const Keys& keys)
{
    QStringList sql{QStringLiteral("DELETE FROM x.chungtu")};
    for (const auto& [from, to] : keys)
        sql << QStringLiteral("WITH RECURSIVE c(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM c WHERE i < %2) "
                              "INSERT INTO x.chungtu (id, SOCT, Loaict) SELECT i, i, 'Phiếu thu' FROM c")
                   .arg(from)
                   .arg(to);
    run(path, sql);
}

qint64 vouchers(const QString& path)
{
    return scalar(path, QStringLiteral("SELECT count(*) FROM x.chungtu")).toLongLong();
}

class ExitRows : public Fixture {
protected:
    QString tc() const { return folder + QStringLiteral("/TCCD2015.MDB"); }
    QString newest() const { return slot(QStringLiteral("TCCD2015.MDB"), 5); }
    // Every rotating slot of the finance file a copy of it with `keys`, stamped `stamp`.
    void fillSlots(const Keys& keys, const QString& stamp)
    {
        QDir().mkpath(copies());
        for (int n = 1; n <= 5; ++n) {
            const QString s = slot(QStringLiteral("TCCD2015.MDB"), n);
            QFile::remove(s);
            ASSERT_TRUE(QFile::copy(tc(), s));
            setKeys(s, keys);
            setStamp(s, stamp);
        }
    }
};

struct BoundCase {
    const char* what;
    Keys copy, source;
    bool withoutCount; // settled by the keys alone
};

// The answer is never below the exact count, exact when it says so, 0 only
// for a source without vouchers, and given as a bound only when that leaves the
// source within 2 of the copy, as the count does.
TEST_F(ExitRows, BoundNeverDecidesOtherwiseThanTheCount)
{
    const std::vector<BoundCase> cases = {
        {"copy just taken", {{1, 100}}, {{1, 100}}, true},
        {"two added since the copy", {{1, 100}}, {{1, 102}}, true},
        {"three added since the copy", {{1, 100}}, {{1, 103}}, false},
        {"some deleted since the copy", {{1, 100}}, {{1, 50}, {61, 100}}, true},
        {"deleted then five added, two more", {{1, 100}}, {{4, 105}}, false},
        {"deleted then three added, none more", {{1, 100}}, {{1, 97}, {101, 103}}, false},
        {"copy newer, with more", {{1, 120}}, {{1, 100}}, true},
        {"copy with a gap the source fills", {{1, 10}, {20, 100}}, {{1, 100}}, false},
        {"copy with a gap the source fills by two", {{1, 10}, {13, 100}}, {{1, 100}}, true},
        {"source with keys before the copy's", {{50, 100}}, {{1, 100}}, false},
        {"copy of another file, same keys", {{1, 100}}, {{1, 100}}, true},
        {"copy of another file, other keys", {{1000, 1099}}, {{1, 100}}, false},
        {"copy of another file, every second key", {{2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}, {12, 12}, {14, 14},
                                                     {16, 16}, {18, 18}, {20, 20}, {22, 22}},
         {{1, 22}}, false},
        {"source without vouchers", {{1, 100}}, {}, false},
        {"copy without vouchers, two in the source", {}, {{7, 8}}, true},
        {"copy without vouchers, three in the source", {}, {{7, 9}}, false},
        {"neither with vouchers", {}, {}, false},
        {"a fifth lost", {{1, 1000}}, {{1, 799}}, true},
    };
    const QString copy = pf.path() + QStringLiteral("/copy.MDB05");
    for (const BoundCase& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(tc(), copy));
        setKeys(copy, k.copy);
        setKeys(tc(), k.source);
        const qint64 exact = vouchers(tc()), copied = vouchers(copy);

        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), tc()));
        datafiles::RowsAnswer a;
        {
            db::ReadTransaction reading{s};
            a = datafiles::rowsForNewestSlot(s, QStringLiteral("f"), QStringLiteral("chungtu"), copy);
        }
        s.detachAll();

        EXPECT_GE(a.rows, exact);
        EXPECT_EQ(a.rows == 0, exact == 0);
        if (a.exact)
            EXPECT_EQ(a.rows, exact);
        else
            EXPECT_LE(a.rows - copied, 2);
        EXPECT_EQ(a.rows - copied > 2, exact - copied > 2);
        EXPECT_EQ(!a.exact, k.withoutCount);
    }
}

struct ExitCase {
    const char* what;
    Keys slotKeys;
    const char* slotStamp;
    Keys source;
    const char* sourceStamp;
};

// The exit on a table of cases, each slot left as the rules with the exact
// count (the guarded copy given nothing known) leave a twin of the slots.
TEST_F(ExitRows, ExitCopiesAsTheExactCountWould)
{
    const std::vector<ExitCase> cases = {
        {"same day, two more", {{1, 100}}, "20150301", {{1, 102}}, "20150301"},
        {"same day, three more", {{1, 100}}, "20150301", {{1, 103}}, "20150301"},
        {"same day, gaps of the copy filled", {{1, 10}, {20, 100}}, "20150301", {{1, 100}}, "20150301"},
        {"same day, deleted then five added", {{1, 100}}, "20150301", {{4, 105}}, "20150301"},
        {"same day, copies of another file", {{500, 599}}, "20150301", {{1, 104}}, "20150301"},
        {"due, nothing added", {{1, 100}}, "20150101", {{1, 100}}, "20150301"},
        {"due, source without vouchers", {{1, 100}}, "20150101", {}, "20150301"},
        {"due, a fifth lost", {{1, 1000}}, "20150101", {{1, 799}}, "20150301"},
        {"due, a fifth kept", {{1, 1000}}, "20150101", {{1, 800}}, "20150301"},
        {"due, a fifth lost in gaps", {{1, 1000}}, "20150101", {{1, 400}, {601, 1000}}, "20150301"},
        {"only slot 05 due, one more", {{1, 100}}, "20150300", {{1, 101}}, "20150301"},
    };
    const QString twin = pf.path() + QStringLiteral("/twin");
    for (const ExitCase& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(pf.data() + QStringLiteral("/ketthuc.lst"));
        fillSlots(k.slotKeys, QString::fromLatin1(k.slotStamp));
        setKeys(tc(), k.source);
        setStamp(tc(), QString::fromLatin1(k.sourceStamp));
        QDir(twin).removeRecursively();
        QDir().mkpath(twin);
        for (int n = 1; n <= 5; ++n)
            ASSERT_TRUE(QFile::copy(newest().chopped(1) + QString::number(n), twin + QStringLiteral("/TCCD2015.MDB0%1").arg(n)));
        datafiles::SaoLuuTuDong(c, QStringLiteral("TCCD"), twin);

        datafiles::runExitWork(c);
        for (int n = 1; n <= 5; ++n) {
            const QString mine = slot(QStringLiteral("TCCD2015.MDB"), n);
            const QString theirs = twin + QStringLiteral("/TCCD2015.MDB0%1").arg(n);
            EXPECT_EQ(vouchers(mine), vouchers(theirs)) << "slot " << n;
            EXPECT_EQ(stampOf(mine), stampOf(theirs)) << "slot " << n;
        }
    }
}

// An exit that only bounded the vouchers keeps the bound for the next exit
// with nothing written since; a rule the bound does not settle then counts.
TEST_F(ExitRows, BoundKeptForTheNextExitIsCountedWhereARuleNeedsIt)
{
    fillSlots({{1, 1000}}, QStringLiteral("20150301"));
    setKeys(tc(), {{1, 799}});
    datafiles::runExitWork(c);
    // One record a file: its path, signature, stamp and rows.
    const QStringList fields = readFields(pf.data() + QStringLiteral("/ketthuc.lst"));
    QString kept;
    for (qsizetype i = 0; i + 3 < fields.size(); i += 4)
        if (fields[i].endsWith(QLatin1String("tccd2015.mdb")))
            kept = fields[i + 3];
    EXPECT_EQ(kept, QStringLiteral("<=1000"));
    EXPECT_EQ(vouchers(slot(QStringLiteral("TCCD2015.MDB"), 1)), 1000);

    // Slot 01 comes due with no commit to the file in use: 799 of 1000 is
    // more than a fifth lost, then 800 is not.
    for (int n = 1; n <= 4; ++n)
        setStamp(slot(QStringLiteral("TCCD2015.MDB"), n), QStringLiteral("20150101"));
    datafiles::runExitWork(c);
    EXPECT_EQ(vouchers(slot(QStringLiteral("TCCD2015.MDB"), 1)), 1000);
    EXPECT_EQ(stampOf(slot(QStringLiteral("TCCD2015.MDB"), 1)), QStringLiteral("20150101"));

    setKeys(tc(), {{1, 800}});
    datafiles::runExitWork(c);
    EXPECT_EQ(vouchers(slot(QStringLiteral("TCCD2015.MDB"), 1)), 800);
}

} // namespace
