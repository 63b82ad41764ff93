// The prefill of a report from earlier figures and the checks of a save
// against the accounts, without the window: postings of 2015 written by the
// voucher writer, stored reports of this year and of last year's file, the
// report's scratch lines written here; figures worked out by hand beside
// each case.
#include "budget/budgetamounts.h"
#include "budget/budgetprefill.h"
#include "budget/budgetsave.h"
#include "catalogs/catalogs_fixture.h"
#include "core/log.h"
#include "vouchers/voucherwriter_fixture.h"
#include "support/reportkinds.h"

using namespace reportkinds;

using namespace budget;

namespace {

// The unit that most cases report on. It differs from kMinh, which run() passes as the own name,
// so a run for this unit takes the path of a unit other than the own one.
const QString kHoaBinh = QStringLiteral("Công đoàn cơ sở Hoà Bình");
// The own unit's name in run() and in the posting checks. Passing it as the unit as well makes the
// report the own unit's, which opens the way to the opening balances.
const QString kMinh = QStringLiteral("Công đoàn Điện lực");

// Sets up the three sources a prefill draws on (postings, stored reports, opening balances) and
// the scratch lines it fills. A test writes its sources and lines first, then calls run(), then
// reads the lines back with shown() or stored(). Numeric columns hold 1000 times the displayed
// figure: 40000 given to line() is stored as 40000000 and shown as "40.000".
class Prefill : public catalogstest::Fixture {
protected:
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure())
            return;
        G().gQuyenHan = QStringLiteral("Ks-Ns");
    }
    // A voucher of one line on item `item` naming the unit on its credit side.
    void post(const QString& date, const QString& item, const QString& amount, bool reduce = false,
              const QString& unit = kHoaBinh, const QString& side = QStringLiteral("Tenphongbanco"))
    {
        // Gives the vouchers of one test distinct numbers: PT 1, PT 2 and so on.
        ++n_;
        // `side` is the name of the line's field that receives the unit, so one helper can name it
        // on the credit or the debit side. IDNSCD 1 marks a posting that reduces its item.
        const vouchers::SaveResult r = vouchers::saveVoucher(
            ctx(), vouchertest::makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT %1").arg(n_), date,
                                            {vouchertest::line(QStringLiteral("1111"), QStringLiteral("4612"), amount,
                                                               QStringLiteral("Nhận"),
                                                               {{QStringLiteral("MucNSCD"), item},
                                                                {side, unit},
                                                                {QStringLiteral("IDNSCD"), reduce ? 1 : 0}})}));
        // Returns from this helper only; the calling test is marked as failed but runs on.
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    // The postings of the worked year: item 43 10.000.000 on 05/02, 1.000.000
    // reducing on 15/03, 500.000 on 01/04; item 44 2.000.000 on 20/03.
    void postings()
    {
        post(QStringLiteral("05/02/2015"), QStringLiteral("43"), QStringLiteral("10.000.000"));
        post(QStringLiteral("15/03/2015"), QStringLiteral("43"), QStringLiteral("1.000.000"), true);
        post(QStringLiteral("01/04/2015"), QStringLiteral("43"), QStringLiteral("500.000"));
        post(QStringLiteral("20/03/2015"), QStringLiteral("44"), QStringLiteral("2.000.000"));
    }
    // A scratch line with figures by column (shown values).
    void line(int stt, const char* item, const char* sub, std::initializer_list<std::pair<const char*, double>> figures = {})
    {
        // Only the columns named in `figures` enter the insert, so a line without figures has
        // cells that were never filled, which is different from cells holding 0.
        QVariantMap row{{"stt", stt}, {"masomuc", item}, {"masotieumuc", sub}};
        for (const auto& [col, v] : figures) {
            row.insert(QLatin1String(col), v * 1000);
            // The number and its display text in the Str column are written together and must
            // agree, since some code under test reads the text and not the number.
            row.insert(QStringLiteral("Str") + QLatin1String(col), textOfNumber(v * 1000));
        }
        insert(db::schema::Work, QStringLiteral("chitieuNSCDtemp"), row);
    }
    // A stored report of `schema` with lines (item, sub-item, settlement, estimate); its id.
    qint64 report(const QString& title, const QString& period, std::initializer_list<std::tuple<const char*, const char*, double, double>> lines,
                  const QString& schema = db::schema::Finance, const QString& unit = kHoaBinh, int temp = 0)
    {
        // The lines below point to this id through IDdonvi, so the report row has to be inserted
        // first.
        const qint64 id = insert(schema, QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", unit}, {"IDphongban", temp}});
        for (const auto& [item, sub, settled, estimate] : lines)
            insert(schema, QStringLiteral("chitieuNSCD"),
                   {{"IDdonvi", id}, {"masomuc", item}, {"masotieumuc", sub}, {"Soquyettoan", settled * 1000},
                    {"StrSoquyettoan", textOfNumber(settled * 1000)}, {"Sodutoan", estimate * 1000},
                    {"StrSodutoan", textOfNumber(estimate * 1000)}});
        return id;
    }
    // Last year's finance file beside this year's, from the template.
    QString lastYear()
    {
        const QString path = QFileInfo(G().gDuongDanTCCD).absolutePath() + QStringLiteral("/TCCD2014.MDB");
        copyTemplate("TCCDgoc.MDB", path);
        // The alias "ly" lets report() write into this file by schema name. The check is an EXPECT
        // because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(s.attach(QStringLiteral("ly"), path));
        return path;
    }
    // Runs one prefill with the fixture's current headerKind, ownKind and grassroots, so a test
    // changes those fields before the call. `replace` stands for the answer to the question
    // whether the cumulative column may be replaced; false keeps it.
    PrefillResult run(PrefillTasks tasks, const QString& title, const QString& period, bool replace = true,
                      const QString& unit = kHoaBinh)
    {
        PrefillInput in;
        in.tasks = tasks;
        in.title = title;
        in.period = period;
        in.unitName = unit;
        in.storedName = unit;
        in.headerKind = headerKind;
        in.mode = WindowMode::New;
        in.ownName = kMinh;
        in.ownKind = ownKind;
        in.ownGrassroots = grassroots;
        in.replaceAccumulated = replace;
        const PreviousReportSource src(ctx(), period);
        return TrichSoLieuKyTruoc(ctx(), in, src);
    }
    // A scratch line's shown figure.
    QString shown(const char* item, const char* sub, const char* col)
    {
        // A column name cannot be bound as a parameter, so it is put into the SQL text, while item
        // and sub-item are bound. Column names ignore letter case in SQLite, hence both
        // "soquyettoan" and "Soquyettoan" among the callers. With several matching lines the
        // lowest stt counts, then the lowest id.
        return text(QStringLiteral("SELECT Str%1 FROM work.chitieuNSCDtemp WHERE masomuc = ? AND masotieumuc = ? ORDER BY "
                                   "stt, id LIMIT 1")
                        .arg(QLatin1String(col)),
                    {QLatin1String(item), QLatin1String(sub)});
    }
    // The raw number behind shown(), 1000 times the displayed figure.
    qlonglong stored(const char* item, const char* sub, const char* col)
    {
        return number(QStringLiteral("SELECT %1 FROM work.chitieuNSCDtemp WHERE masomuc = ? AND masotieumuc = ? ORDER BY "
                                     "stt, id LIMIT 1")
                          .arg(QLatin1String(col)),
                      {QLatin1String(item), QLatin1String(sub)});
    }
    // GoogleTest builds a new fixture object for each test, so a kind changed in one test is back
    // at this default in the next.
    QString headerKind = QStringLiteral("Cơ sở HCSN");
    QString ownKind = QStringLiteral("Cơ sở HCSN");
    bool grassroots = true;
    int n_ = 0;
};

TEST_F(Prefill, PostingsOnItems43And44ByPeriodAndUnit)
{
    postings();
    // Same day and same item as the first posting but another unit: a sum that ignored the unit
    // would give 16.000.000 for kHoaBinh instead of 9.000.000.
    post(QStringLiteral("05/02/2015"), QStringLiteral("43"), QStringLiteral("7.000.000"), false,
         QStringLiteral("Công đoàn khác"));
    // The unit named on the debit side.
    post(QStringLiteral("10/05/2015"), QStringLiteral("44"), QStringLiteral("300.000"), false,
         QStringLiteral("Công đoàn khác"), QStringLiteral("Tenphongbanno"));
    // Both bounds are yyyymmdd and belong to the period. The expected sums are in stored scale, so
    // 9.000.000 is written 9000000000. The upper-case row also needs accented letters folded,
    // which SQLite's built-in case folding, limited to ASCII, does not do.
    struct Case {
        const char *from, *to;
        QString unit;
        double m43, m44;
    } cases[] = {
        {"20150101", "20150331", kHoaBinh, 9000000000., 2000000000.},  // the reduction counts negative
        {"20150101", "20150331", kHoaBinh.toUpper(), 9000000000., 2000000000.}, // letter case of the name
        {"20150401", "20150630", kHoaBinh, 500000000., 0},           // the first day of the period counts
        {"20150101", "20150331", QStringLiteral("Công đoàn cơ sở"), 0, 0}, // a part of a name is not the name
        {"20150101", "20151231", QStringLiteral("Công đoàn khác"), 7000000000., 300000000.},
        {"20150101", "20150204", kHoaBinh, 0, 0},                    // a day before the first posting
    };
    for (const Case& c : cases) {
        // The "Công đoàn khác" row over the whole year finds its 7.000.000 on the credit side and
        // its 300.000 on the debit side, so a unit counts on whichever side it is named.
        const Items4344 m = TinhThuChiMuc4344(ctx(), c.unit, QLatin1String(c.from), QLatin1String(c.to));
        EXPECT_EQ(m.item43, c.m43) << c.from << " " << c.unit.toStdString();
        EXPECT_EQ(m.item44, c.m44) << c.from << " " << c.unit.toStdString();
    }
}

// The sum of item 43 goes to the lines of item 25 and that of item 44 to item 37. The report's
// title and the header kind decide which column and sub-items are checked.
TEST_F(Prefill, Items43And44GoIntoTheKindsLines)
{
    postings();
    line(1, "25", "00");
    line(2, "25", "01");
    line(3, "37", "00");
    line(4, "37", "01");
    line(5, "27", "00", {{"Soquyettoan", 5}});
    PrefillResult r = run(PrefillTasks(PrefillTask::Items4344), kB07, QStringLiteral("Quý I"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sums.item43, 9000000000.);
    for (const char* sub : {"00", "01"}) {
        EXPECT_EQ(shown("25", sub, "soquyettoan"), QStringLiteral("9.000.000")) << sub;
        EXPECT_EQ(shown("37", sub, "soquyettoan"), QStringLiteral("2.000.000")) << sub;
    }
    // B08- of a district agency: its level column, sub-item 01 only.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET soquyettoan = NULL, Strsoquyettoan = NULL"));
    // Read by the next run(): together with the B08- title it moves the target from soquyettoan to
    // soquyettoancqqh.
    headerKind = QStringLiteral("Cơ quan LĐLĐ quận huyện");
    r = run(kPrefillFigures, kB08, QStringLiteral("Quý I"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(shown("25", "01", "soquyettoancqqh"), QStringLiteral("9.000.000"));
    EXPECT_EQ(shown("37", "01", "soquyettoancqqh"), QStringLiteral("2.000.000"));
    // Both sums 0 (no posting in Quý IV): nothing written.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET soquyettoan = 3000, Strsoquyettoan = '3'"));
    r = run(PrefillTasks(PrefillTask::Items4344), kB07, QStringLiteral("Quý IV"));
    ASSERT_TRUE(r.ok);
    // The 3 set just before survives; writing the zero sums would have replaced it.
    EXPECT_EQ(shown("25", "00", "soquyettoan"), QStringLiteral("3"));
    EXPECT_TRUE(budget::lineTaskWord(r.task).isEmpty());
}

TEST_F(Prefill, EstimateColumnOfASettlementFromTheUnitsEstimate)
{
    // A whole-year estimate serves the settlement of a single quarter: the run below is for Quý
    // III and still takes 40.000 from it.
    report(kB14, QStringLiteral("Cả năm"), {{"27", "00", 0, 40000}, {"31", "00", 0, 12000}});
    // The same title, period and item for another unit. Choosing the report without regard to the
    // unit could show "1" in place of "40.000".
    report(kB14, QStringLiteral("Cả năm"), {{"27", "00", 0, 1}}, db::schema::Finance, QStringLiteral("Công đoàn khác"));
    line(1, "27", "00");
    // The estimate has no item 30, so the 7 already there must stay and not be cleared.
    line(2, "30", "00", {{"Sodutoan", 7}});
    // The estimate does hold 12.000 for item 31, so the empty result below comes from stt 0 and
    // not from a missing figure.
    line(0, "31", "00"); // not a line of the layout
    const PrefillResult r = run(PrefillTasks(PrefillTask::Estimate), kB07, QStringLiteral("Quý III"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(shown("27", "00", "Sodutoan"), QStringLiteral("40.000"));
    EXPECT_EQ(stored("27", "00", "Sodutoan"), 40000000);
    EXPECT_EQ(shown("30", "00", "Sodutoan"), QStringLiteral("7"));
    EXPECT_EQ(shown("31", "00", "Sodutoan"), QString());
}

TEST_F(Prefill, LastYearsSettlementIntoAnEstimate)
{
    lastYear();
    // Only the Cả năm report holds 88.000 and the others hold 1. It is stored between them, so
    // taking simply the first or the last report of the file would show "1".
    for (const char* period : {"Quý I", "Cả năm", "Quý IV"})
        report(kB07, QString::fromUtf8(period), {{"27", "00", std::string(period) == "Cả năm" ? 88000. : 1., 0}},
               QStringLiteral("ly"));
    // The path is read while the file is still attached under this alias.
    const QString path = s.pathOf(QStringLiteral("ly"));
    // With the alias gone, run() has to reach last year's file by itself, and the test can later
    // delete and replace it.
    s.detach(QStringLiteral("ly"));
    line(1, "27", "00");
    const QDateTime touched = QFileInfo(path).lastModified();
    // No task is asked for, yet the column is filled: last year's figures for an estimate do not
    // depend on a task flag.
    PrefillResult r = run(0, kB14, QStringLiteral("Cả năm"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(shown("27", "00", "SouocTHnamtruoc"), QStringLiteral("88.000"));
    // Last year's file is only read.
    EXPECT_EQ(QFileInfo(path).lastModified(), touched);

    // Without last year's file: nothing changes, nothing logged.
    QFile::remove(path);
    // Clears earlier entries, so that anything found in the log afterwards comes from the next
    // run.
    QFile::remove(logPath());
    // A known figure in place of 88.000 shows whether a run without a source leaves the column
    // alone or empties it.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET SouocTHnamtruoc = 5000, StrSouocTHnamtruoc = '5'"));
    r = run(0, kB14, QStringLiteral("Cả năm"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(shown("27", "00", "SouocTHnamtruoc"), QStringLiteral("5"));
    // A missing log and an empty one both count as nothing logged.
    EXPECT_FALSE(QFile::exists(logPath()) && QFileInfo(logPath()).size() > 0);

    // A file that is not a finance file: no figures, one log entry.
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all, just some text that is long enough to be read");
    junk.close();
    r = run(0, kB14, QStringLiteral("Cả năm"));
    // An unreadable file of last year does not fail the prefill; it is reported in the log only.
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(shown("27", "00", "SouocTHnamtruoc"), QStringLiteral("5"));
    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Sub Trich so lieu ky truoc, DB tai chinh nam truoc")));
}

TEST_F(Prefill, CumulativeColumnCountsNoDayTwice)
{
    report(kB07, QStringLiteral("Quý I"), {{"27", "00", 1000000, 0}, {"26", "00", 30000000, 0}, {"31", "01", 10, 0}});
    report(kB07, QStringLiteral("Quý II"), {{"27", "00", 1500000, 0}, {"31", "01", 20, 0}});
    report(kB07, QStringLiteral("6 tháng đầu năm"), {{"27", "00", 2500000, 0}, {"26", "00", 30000000, 0}, {"31", "01", 30, 0}});
    // The report being entered, stored already, is no earlier report.
    report(kB07, QStringLiteral("Quý III"), {{"27", "00", 99, 0}});
    line(1, "26", "00");
    // The expected cumulative is 2.500.000 before the period plus the own 800.000 = 3.300.000. The
    // old 123 is replaced, not added to.
    line(2, "27", "00", {{"Soquyettoan", 800000}, {"Soluyke", 123}});
    line(3, "31", "01", {{"Soquyettoan", 5}});
    line(4, "30", "00", {{"Soquyettoan", 4}, {"Soluyke", 70}}); // no earlier figure: from 0
    // The second pass starts from the cumulative the first one wrote. Equal results show that the
    // column is worked out afresh from the earlier reports and the own figure and does not grow
    // with each run.
    for (int pass = 0; pass < 2; ++pass) {
        const PrefillResult r = run(PrefillTasks(PrefillTask::Accumulated), kB07, QStringLiteral("Quý III"));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(shown("27", "00", "Soluyke"), QStringLiteral("3.300.000")) << pass;
        // The grid's hidden column: the cumulative before the period.
        EXPECT_EQ(shown("27", "00", "soquyettoancqtn"), QStringLiteral("2.500.000")) << pass;
        // 30 from the half-year report plus the own 5.
        EXPECT_EQ(shown("31", "01", "Soluyke"), QStringLiteral("35")) << pass;
        EXPECT_EQ(shown("30", "00", "Soluyke"), QStringLiteral("4")) << pass;
        // The year's opening line from the earliest report.
        EXPECT_EQ(shown("26", "00", "Soluyke"), QStringLiteral("30.000.000")) << pass;
    }
    // "No" to the question keeps the column.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET Soquyettoan = 1000, StrSoquyettoan = '1' WHERE masomuc = '27'"));
    // The own figure is now 1, so a replaced column would show 2.500.001; the old 3.300.000 shows
    // that it was kept.
    ASSERT_TRUE(run(PrefillTasks(PrefillTask::Accumulated), kB07, QStringLiteral("Quý III"), false).ok);
    EXPECT_EQ(shown("27", "00", "Soluyke"), QStringLiteral("3.300.000"));
    // A period from 1 January: the own figure alone.
    ASSERT_TRUE(run(PrefillTasks(PrefillTask::Accumulated), kB07, QStringLiteral("Quý I")).ok);
    EXPECT_EQ(shown("27", "00", "Soluyke"), QStringLiteral("1"));
}

TEST_F(Prefill, OpeningLineFromTheLatestEarlierReportOrTheBalances)
{
    // The closing item 48 of the earlier report becomes the opening item 26 of the next: its
    // 41.000 is expected in Soquyettoan for Quý II, while the cumulative 9 stays.
    report(kB07, QStringLiteral("Quý I"), {{"48", "00", 41000, 0}});
    line(1, "26", "00", {{"Soluyke", 9}});
    ASSERT_TRUE(run(PrefillTasks(PrefillTask::Balance), kB07, QStringLiteral("Quý II")).ok);
    EXPECT_EQ(shown("26", "00", "Soquyettoan"), QStringLiteral("41.000"));
    EXPECT_EQ(shown("26", "00", "Soluyke"), QStringLiteral("9"));

    // The own unit without earlier reports: the balances.
    auto balance = [&](const char* tk, const char* muc, double no, double co) {
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", tk}, {"MucNSCD", muc}, {"Sodudaunamvndno", no * 1000}, {"Sodudaunamvndco", co * 1000}});
    };
    // Opening of the own unit: credit 50.000.000 on item 26, less the debits 5.000.000 on 3411 and
    // 3.000.000 on 3412, gives 42.000.000.
    balance("4612", "26", 0, 50000000);
    balance("3411", "", 5000000, 0);
    balance("3412", "", 3000000, 0);
    struct Case {
        bool grassroots;
        QString kind;
        const char* column;
        const char* cumulative;
    } cases[] = {
        {true, QStringLiteral("Cơ sở HCSN"), "Soquyettoan", "42.000.000"},
        {false, QStringLiteral("Cơ quan LĐLĐ quận Ba Đình"), "Soquyettoancqqh", ""},
        {false, QStringLiteral("Cơ quan LĐLĐ tỉnh"), "Soquyettoancqtn", ""},
    };
    // The same 42.000.000 lands in a different column by kind of unit. Only the grassroots unit
    // also gets it as its cumulative; for the two agency kinds that cell stays empty.
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
        line(1, "26", "00");
        grassroots = c.grassroots;
        ownKind = c.kind;
        ASSERT_TRUE(run(PrefillTasks(PrefillTask::Balance), kB07, QStringLiteral("Quý I"), true, kMinh).ok);
        EXPECT_EQ(shown("26", "00", c.column), QStringLiteral("42.000.000")) << c.column;
        EXPECT_EQ(shown("26", "00", "Soluyke"), QLatin1String(c.cumulative)) << c.column;
    }

    // The fund's opening typed on account 461 without an item (a debit row
    // of it nets off) is the opening of item 26.
    exec(QStringLiteral("UPDATE finance.sodudaunam SET matk = '4611', MucNSCD = NULL WHERE MucNSCD = '26'"));
    // Together with the row just moved to 4611: 50.000.000 + 12.000.000 - 500.000 = 61.500.000,
    // less 8.000.000 on the 341 accounts = 53.500.000.
    balance("4612", "", 0, 12000000);
    balance("4611", "", 500000, 0);
    exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
    line(1, "26", "00");
    grassroots = true;
    ownKind = QStringLiteral("Cơ sở HCSN");
    ASSERT_TRUE(run(PrefillTasks(PrefillTask::Balance), kB07, QStringLiteral("Quý I"), true, kMinh).ok);
    EXPECT_EQ(shown("26", "00", "Soquyettoan"), QStringLiteral("53.500.000"));
    // A row of item 26 is the opening whatever the 461 rows hold.
    balance("4612", "26", 0, 20000000);
    exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
    line(1, "26", "00");
    ASSERT_TRUE(run(PrefillTasks(PrefillTask::Balance), kB07, QStringLiteral("Quý I"), true, kMinh).ok);
    // 20.000.000 - 8.000.000. Had the 461 rows without an item been added to the item 26 row, the
    // result would be 73.500.000.
    EXPECT_EQ(shown("26", "00", "Soquyettoan"), QStringLiteral("12.000.000"));
}

TEST_F(Prefill, ChecksOfASettlementAgainstThePostings)
{
    postings();
    // Returns the notes joined into one text, empty when there is nothing to report. It reads the
    // scratch lines as they stand at each call, so the cases change the lines between calls.
    auto notes = [&](const QString& title, const QString& unit = kHoaBinh) {
        PostingCheckInput k;
        k.book = budget::Book::Entered;
        k.title = title;
        k.period = QStringLiteral("Quý I");
        k.unitName = unit;
        k.storedName = unit;
        k.ownName = kMinh;
        return checkAccountingFigures(ctx(), k);
    };
    const QString n25 = QStringLiteral("\r\n- Chưa nhập đúng số kinh phí cấp trên cấp trong phần kế toán.");
    const QString n37 = QStringLiteral("\r\n- Chưa nhập đúng số kinh phí đã nộp cấp trên trong phần kế toán.");
    line(1, "25", "00", {{"Soquyettoan", 9000000}});
    line(2, "37", "00", {{"Soquyettoan", 2000000}});
    EXPECT_EQ(notes(kB07), QString());
    // Only the display text changes and the number stays at 9.000.000; the note that follows shows
    // that the check compares the text.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET Strsoquyettoan = '10.000.000' WHERE masomuc = '25'"));
    EXPECT_EQ(notes(kB07), n25);
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET Strsoquyettoan = '1' WHERE masomuc = '37'"));
    EXPECT_EQ(notes(kB07), n25 + n37);
    EXPECT_EQ(postingCheckQuestion(notes(kB07)),
              QStringLiteral("(căn trái)\r\n") + n25 + n37 + QStringLiteral("\r\n\r\n        Có muốn kiểm tra sửa lại không ?"));
    // A unit named on no posting: no comparison.
    EXPECT_EQ(notes(kB07, QStringLiteral("Công đoàn khác")), QString());
    // A sub-item of the item showing the sum satisfies the check, whatever
    // the item's total line holds.
    line(3, "25", "01", {{"Soquyettoan", 9000000}});
    EXPECT_EQ(notes(kB07), n37);

    // Another unit's B08-: the report against itself.
    exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
    // Item 43 is compared with 25.02 and item 44 with 37.02: 300 equals 300, while 90 against 100
    // gives the one note. The postings of 9.000.000 play no part here.
    line(1, "25", "02", {{"Soquyettoan", 300}});
    line(2, "37", "02", {{"Soquyettoan", 100}});
    line(3, "43", "00", {{"Soquyettoan", 300}});
    line(4, "44", "00", {{"Soquyettoan", 90}});
    EXPECT_EQ(notes(kB08), QStringLiteral("\r\n- Mục 44 không khớp với mục 37.02 !"));
    EXPECT_EQ(notes(kB08, kMinh), QString()); // the own unit's
    exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp WHERE masomuc IN ('43', '44')"));
    // A missing line of item 43 or 44 counts as a mismatch, not as nothing to compare.
    EXPECT_EQ(notes(kB08), QStringLiteral("\r\n- Mục 43 không khớp với mục 25.02 !\r\n- Mục 44 không khớp với mục 37.02 !"));
}

// Item 49, the funds due to the direct superior: an emptied text is
// reported, a cell never typed is not; B08- looks at the district and
// province columns together, B08c and the estimates not at all.
TEST_F(Prefill, EmptiedItem49IsReportedByKind)
{
    const QString n49 = QStringLiteral("\r\n- Chưa nhập số KP phải nộp cấp trên trực tiếp (mục 49)");
    const QString kB07b = QStringLiteral("B07b-Báo cáo quyết toán của CĐ cơ sở có cơ sở thành viên");
    const QString kB08c = QStringLiteral("B08c-Báo cáo tổng hợp quyết toán của đơn vị sự nghiệp");
    struct Case {
        // A default QVariant stores NULL, a cell never typed; the empty string stores an emptied
        // text. The expected results rest on this difference.
        QString title;
        QVariant settled, district, province; // the line's display texts
        bool reported;
    };
    const QString empty = QStringLiteral("");
    // For B08- the settled column is not looked at, and both level columns must be emptied: a
    // figure in one of them, or a NULL beside an emptied one, gives no note.
    const Case cases[] = {
        {kB07, empty, QVariant(), QVariant(), true},
        {kB07, QVariant(), QVariant(), QVariant(), false},
        {kB07, QStringLiteral("1.500"), empty, empty, false},
        {kB07b, empty, QVariant(), QVariant(), true},
        {kB08, QStringLiteral("1.500"), empty, empty, true},
        {kB08, empty, empty, QStringLiteral("1.500"), false},
        {kB08, empty, QVariant(), empty, false},
        {kB08c, empty, empty, empty, false},
        {kB14, empty, empty, empty, false},
    };
    for (const Case& c : cases) {
        // Four characters of the title are enough to tell B07b and B08c from the plain kinds. NULL
        // and emptied texts look the same in this trace.
        SCOPED_TRACE(c.title.left(4).toStdString() + " " + c.settled.toString().toStdString() + "/" +
                     c.district.toString().toStdString() + "/" + c.province.toString().toStdString());
        exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
        // Inserted directly because line() makes each text from a number and so cannot store an
        // emptied one.
        insert(db::schema::Work, QStringLiteral("chitieuNSCDtemp"),
               {{"stt", 1}, {"masomuc", "49"}, {"masotieumuc", "00"}, {"Strsoquyettoan", c.settled},
                {"Strsoquyettoancqqh", c.district}, {"Strsoquyettoancqtn", c.province}});
        PostingCheckInput k;
        k.book = budget::Book::Entered;
        k.title = c.title;
        k.period = QStringLiteral("Quý I");
        // No posting names this unit, so the comparison with the accounts adds nothing and the
        // result can be compared with the item 49 note alone.
        k.unitName = kMinh;
        k.storedName = kMinh;
        k.ownName = kMinh;
        EXPECT_EQ(checkAccountingFigures(ctx(), k), c.reported ? n49 : QString());
    }
}

} // namespace
