// A carry under way on one copy of the program, as another copy working in
// the same data folder sees it at the beats of its session mark: the copy
// that carries is played here by a second mark in the session folder.
#include "support/runcontexts.h"
#include "yearend/yearend_fixture.h"
#include "core/carrymark.h"
#include "core/globals.h"
#include "core/writecontext.h"
#include "platform/files/ownermark.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSysInfo>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace yearendtest;

namespace {

class RunningCarry : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        folder = pf.path() + QStringLiteral("/dulieu/phien");
        QDir().mkpath(folder);
        ASSERT_TRUE(own.hold(folder + QStringLiteral("/session-pc2.lock")));
        ASSERT_TRUE(carrier.hold(folder + QStringLiteral("/session-pc1.lock")));
    }
    QStringList look(const WriteContext& run = testsupport::sharedWriteContext())
    {
        rec->texts.clear();
        carrymark::lookForRunningCarry(run, own.path());
        return rec->texts;
    }
    QString file(const QString& year = QStringLiteral("2015")) const { return carrymark::runningCarryFile(folder, year); }
    // The mark's time `seconds` back.
    static void age(const QString& mark, int seconds)
    {
        struct timespec t[2];
        ::clock_gettime(CLOCK_REALTIME, &t[0]);
        t[0].tv_sec -= seconds;
        t[1] = t[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(mark).constData(), t, 0), 0);
    }

    QString folder;
    files::OwnerMark own;     // this copy's session mark
    files::OwnerMark carrier; // the carrying copy's
};

carrymark::Carried carried(bool balances, bool stock, const char* year = "2015")
{
    const QString y = QLatin1String(year);
    return {balances, stock, y, QString::number(y.toInt() + 1)};
}

QString told(const QString& what)
{
    return QStringLiteral("Máy %1 đang chuyển %2 năm 2015 sang năm 2016. Số liệu ghi, sửa, xoá năm 2015 từ nay làm thay"
                          " đổi %2 cuối năm: cần chuyển %2 sang năm sau lại!")
        .arg(QSysInfo::machineHostName(), what);
}

// Who carries what, and what this copy, working in 2015, is told of it.
TEST_F(RunningCarry, AnotherCopysCarryOfTheYearIsToldOnceAndNothingElseIs)
{
    enum class Carrier { Other, Self, Killed, KilledWhereLocksDoNotReach };
    const struct {
        const char* what;
        Carrier who;
        carrymark::Carried carry;
        QString message; // "" nothing told
        bool fileStays;
    } cases[] = {
        {"another copy carries the balances", Carrier::Other, carried(true, false), told(QStringLiteral("số dư")), true},
        {"another copy carries the stock", Carrier::Other, carried(false, true), told(QStringLiteral("vật tư tồn")), true},
        {"this copy's own carry", Carrier::Self, carried(true, false), QString(), true},
        {"another copy carries the year before", Carrier::Other, carried(true, false, "2014"), QString(), true},
        {"another copy carries the next year", Carrier::Other, carried(true, false, "2016"), QString(), true},
        {"the carrying copy was killed and its session swept", Carrier::Killed, carried(true, false), QString(), false},
        {"the carrying copy was killed where the locks do not reach", Carrier::KilledWhereLocksDoNotReach,
         carried(true, false), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        G().carrySeen = {};
        ASSERT_TRUE(carrier.held() || carrier.hold(folder + QStringLiteral("/session-pc1.lock")));
        const QString path = file(c.carry.year);
        {
            carrymark::RunningCarry running(c.who == Carrier::Self ? own.path() : carrier.path(), c.carry);
            ASSERT_TRUE(QFile::exists(path));
            if (c.who == Carrier::Killed)
                carrier.release();
            if (c.who == Carrier::KilledWhereLocksDoNotReach)
                age(carrier.path(), 120);
            const QStringList first = look();
            EXPECT_EQ(first, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
            if (!c.message.isEmpty()) {
                EXPECT_EQ(rec->kinds.value(rec->kinds.size() - 1), NoticeKind::Ok);
            }
            EXPECT_TRUE(look().isEmpty()) << "told once";
            EXPECT_EQ(QFile::exists(path), c.fileStays);
        }
        // The carry's end takes its file away.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(look().isEmpty());
    }
}

// A copy inside a write is told at its first beat after it: a dialog would
// hold the write open on the share.
TEST_F(RunningCarry, ACopyInsideAWriteIsToldAtTheBeatAfterIt)
{
    carrymark::RunningCarry running(carrier.path(), carried(true, false));
    {
        db::WriteTransaction tx(s, {db::schema::Finance});
        ASSERT_TRUE(tx.ok());
        EXPECT_TRUE(look().isEmpty());
        EXPECT_TRUE(look().isEmpty());
    }
    EXPECT_EQ(look(), QStringList{told(QStringLiteral("số dư"))});
    EXPECT_TRUE(look().isEmpty());
}

// Told while it ran, the carry is not told again as a window that writes the
// year opens after it; a second carry of the year is told again.
TEST_F(RunningCarry, ACarryToldWhileItRanIsNotToldAgainAtTheNextWindow)
{
    const auto windowOpens = [&] {
        rec->texts.clear();
        carrymark::readTellingNewCarry(testsupport::sharedWriteContext(), true, true, [] {});
        return rec->texts;
    };
    EXPECT_TRUE(windowOpens().isEmpty()); // this copy's first look: nothing carried
    {
        carrymark::RunningCarry running(carrier.path(), carried(true, false));
        EXPECT_EQ(look(), QStringList{told(QStringLiteral("số dư"))});
        exec(QStringLiteral("UPDATE finance.khoa SET namchuyensodu = '2016'"));
    }
    EXPECT_TRUE(windowOpens().isEmpty());
    // The stock carried afterwards while this copy did not look.
    {
        carrymark::RunningCarry running(carrier.path(), carried(false, true));
        exec(QStringLiteral("UPDATE finance.khoa SET namchuyenvattu = '2016'"));
    }
    EXPECT_EQ(windowOpens(), QStringList{QStringLiteral("Năm 2015 đã chuyển vật tư tồn sang năm 2016 trên máy khác. Số"
                                                        " liệu ghi, sửa, xoá từ nay làm thay đổi vật tư tồn cuối năm: cần"
                                                        " chuyển vật tư tồn sang năm sau lại!")});
    {
        carrymark::RunningCarry again(carrier.path(), carried(true, false));
        EXPECT_EQ(look(), QStringList{told(QStringLiteral("số dư"))});
    }
}

// Each memory looks for itself: a carry under way that one context's memory
// was told of is told once to another's as well, and taken as seen by each
// for its own windows; a context without a memory does not look.
TEST_F(RunningCarry, EachMemoryIsToldOnceOfACarryUnderWay)
{
    carrymark::Memory mineSeen;
    carrymark::Memory otherSeen;
    WriteContext mine = testsupport::sharedWriteContext();
    mine.carrySeen = &mineSeen;
    WriteContext other = mine;
    other.carrySeen = &otherSeen;
    WriteContext none = mine;
    none.carrySeen = nullptr;
    {
        carrymark::RunningCarry running(carrier.path(), carried(true, false));
        EXPECT_TRUE(look(none).isEmpty());
        EXPECT_EQ(look(mine), QStringList{told(QStringLiteral("số dư"))});
        EXPECT_TRUE(look(mine).isEmpty());
        EXPECT_EQ(look(other), QStringList{told(QStringLiteral("số dư"))});
        EXPECT_TRUE(look(other).isEmpty());
        EXPECT_TRUE(QFile::exists(file()));
        exec(QStringLiteral("UPDATE finance.khoa SET namchuyensodu = '2016'"));
    }
    for (const WriteContext* run : {&mine, &other}) {
        rec->texts.clear();
        carrymark::readTellingNewCarry(*run, true, true, [] {});
        EXPECT_TRUE(rec->texts.isEmpty());
    }
    // The process's own memory looked at nothing.
    EXPECT_EQ(G().carrySeen.running, carrymark::RunningLook{});
    EXPECT_TRUE(G().carrySeen.mark.year.isEmpty());
}

// The end of a carry removes only its own file: another copy's carry of the
// year that took the name since stays; without a session folder nothing is
// written.
TEST_F(RunningCarry, ACarryEndsWithItsOwnFileOnly)
{
    {
        std::optional<carrymark::RunningCarry> first;
        first.emplace(carrier.path(), carried(true, false));
        carrymark::RunningCarry second(own.path(), carried(false, true));
        first.reset();
        EXPECT_TRUE(QFile::exists(file())) << "the second carry's file";
        EXPECT_EQ(look(), QStringList{}) << "this copy's own";
    }
    EXPECT_FALSE(QFile::exists(file()));
    carrymark::RunningCarry none(QString(), carried(true, false));
    EXPECT_FALSE(QFile::exists(file()));
}

} // namespace
