// The report exchange file: its name, the writer and the reader.
#include "budget/budgetexchange.h"
#include "budget/budgetregister.h"
#include "budget/reportdraft.h"
#include "catalogs/catalogs_fixture.h"

#include "platform/db/recordset.h"
#include "platform/jet/jet3reader.h"
#include "platform/files/files.h"
#include "support/faultvfs.h"
#include "support/jet3writer.h"
#include "support/statementfault.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include "support/reportkinds.h"

#include <functional>
#include <unistd.h>

using namespace reportkinds;

using namespace budget;

namespace {

// The sender's name has spaces and Vietnamese marks on purpose: a file name drops both, so it must
// come out as CongdoancosoHoaBinh wherever a name is checked.
const QString kHB = QStringLiteral("Công đoàn cơ sở Hoà Bình");

// The expected names have one shape: the unit, a dash, the first four characters of the title, a
// dash and a period code where the period has one, then .mdb and the date. Four characters of a
// B07- title include its own dash, hence the double dash in B07--QII, while B07b gives B07b-QII.
TEST(ExchangeFileName, UnitKindPeriodAndDay)
{
    const QDate jul5(2015, 7, 5);
    // Day and month carry no leading zero, so 5 July 2015 ends in 572015, and both 1 December and
    // 11 February 2015 end in 1122015. Nine months has no code and leaves the name at B07-. with
    // nothing after it. A slash and leading dots become underscores, though dots further inside
    // stay, and a unit of 60 letters is cut to 50.
    const std::tuple<QString, QString, QString, QDate, QString> cases[] = {
        {kHB, kB07, QStringLiteral("Quý II"), jul5, QStringLiteral("CongdoancosoHoaBinh-B07--QII.mdb572015")},
        {kHB, kB07, QStringLiteral("Cả năm"), jul5, QStringLiteral("CongdoancosoHoaBinh-B07--2015.mdb572015")},
        {kHB, kB07, QStringLiteral("9 tháng đầu năm"), jul5, QStringLiteral("CongdoancosoHoaBinh-B07-.mdb572015")},
        {kHB, QStringLiteral("B07b-Báo cáo"), QStringLiteral("Quý II"), jul5,
         QStringLiteral("CongdoancosoHoaBinh-B07b-QII.mdb572015")},
        {kHB, kB07, QStringLiteral("quý iv"), QDate(2015, 12, 1), QStringLiteral("CongdoancosoHoaBinh-B07--QIV.mdb1122015")},
        {kHB, kB07, QStringLiteral("6 tháng đầu năm"), QDate(2015, 2, 11),
         QStringLiteral("CongdoancosoHoaBinh-B07--6D.mdb1122015")},
        {kHB, kB07, QStringLiteral("6 tháng cuối năm"), jul5, QStringLiteral("CongdoancosoHoaBinh-B07--6C.mdb572015")},
        {QStringLiteral("A/../x"), kB07, QStringLiteral("Quý I"), jul5, QStringLiteral("A_.._x-B07--QI.mdb572015")},
        {QStringLiteral("..hidden"), kB07, QStringLiteral("Quý I"), jul5, QStringLiteral("__hidden-B07--QI.mdb572015")},
        {QString(60, u'ư'), kB07, QStringLiteral("Quý I"), jul5, QString(50, u'u') + QStringLiteral("-B07--QI.mdb572015")},
    };
    // The year goes in as a text of its own, apart from the date: it is what stands for the period
    // of a yearly report, while the date only fills the ending.
    for (const auto& [unit, title, period, date, want] : cases)
        EXPECT_EQ(exchangeFileName(unit, title, period, QStringLiteral("2015"), date), want) << want.toStdString();
}

// Shared ground for the tests that need a database: report() stores a report in one of the two
// books, gui() sends it to a file, and tablesOf() looks into the file made. The tests then feed
// such files, whole or altered, to the reader.
class Exchange : public catalogstest::Fixture {
protected:
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a fixture that was never finished.
        if (HasFatalFailure())
            return;
        // The working year of these tests. The sent files are expected under BCgui/2015, and the
        // periods and years of received files are judged against it.
        G().gNamLamViec = QStringLiteral("2015");
        exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
    }
    // Stores one header row in the given book and its numbered lines in the line table that goes
    // with that book and the title's layout, then returns the header's id. The lines point to the
    // header through IDdonvi, so that id is what the tests count lines by.
    qint64 report(const QString& book, const QString& title, const QString& period, const QString& unit, int lines)
    {
        // Two values here are followed through a whole round trip: the note with apostrophes has
        // to arrive unchanged, while department 1111 has to arrive as 0.
        const qint64 id = insert(db::schema::Finance, book,
                                 {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", unit}, {"madonvi", "01"},
                                  {"Loaidonvi", "Cơ sở HCSN"}, {"Khoidonvi", "Khối A"}, {"TencaptrenTT", "Cấp trên"},
                                  {"IDphongban", 1111}, {"Tendonvicap2", "Hà Nội"}, {"Thuyetminh", "Ghi chú 'dài'"}});
        const bool landscape = isLandscape(title);
        // Two choices give four tables: the book decides between the entered and the consolidated
        // names, the title between the portrait and the landscape lines. A mismatch would leave
        // the sent report without its lines.
        const QString lt = book == kEnteredBook ? (landscape ? QStringLiteral("chitietTHSNCT") : QStringLiteral("chitieuNSCD"))
                                           : (landscape ? QStringLiteral("tonghopchitietTHSNCT")
                                                        : QStringLiteral("chitieutonghopNSCD"));
        // The lines in one transaction: a long report is written quickly.
        db::WriteTransaction tx(s, {db::schema::Finance});
        // Line i carries 1000 times i, so a sum shows whether the right lines arrived: four lines
        // give 1000 + 2000 + 3000 + 4000 = 10000.
        for (int i = 1; i <= lines; ++i)
            if (landscape)
                insert(db::schema::Finance, lt, {{"IDdonvi", id}, {"STT", i}, {"tendonvibc", "Đơn vị"}, {"f05", 1000 * i}});
            else
                insert(db::schema::Finance, lt,
                       {{"IDdonvi", id}, {"STT", i}, {"masomuc", QString::number(i)}, {"masotieumuc", "00"},
                        {"Ploaibc", "1"}, {"Sodutoan", 1000 * i}, {"StrSodutoan", QString::number(i)}});
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(tx.commit());
        return id;
    }
    // Sends with the day fixed at 5 July 2015, so file names end in 572015 whatever day the tests
    // run, and a second sending of the same report aims at the same file.
    SentReport gui(const QString& book, qint64 id, const QString& unit, const QString& title, const QString& period)
    {
        return sendReport(ctx(), pf.path(), bookOf(book), id, unit, title, period, QDate(2015, 7, 5));
    }
    // Lists the tables of a finished file in an order that ignores letter case, leaving out the
    // table of stored queries, so that a test can compare against the exact list and notice a
    // table too many as well as one missing.
    QStringList tablesOf(const QString& path)
    {
        db::ScopedAttach a(s, path);
        EXPECT_TRUE(a.ok());
        QStringList t = s.tables(a.alias());
        t.removeAll(db::kStoredQueryTable);
        t.sort(Qt::CaseInsensitive);
        return t;
    }
};

// A report kept in the entered book leaves under the consolidated table names: its lines are
// stored in chitieuNSCD here and must be found in chitieutonghopNSCD there. The reader can then
// expect one set of names whichever book the sender used.
TEST_F(Exchange, WriterCopiesTheReportUnderTheConsolidatedNames)
{
    const qint64 id = report(kEnteredBook, kB07, QStringLiteral("Quý II"), kHB, 3);
    report(kEnteredBook, kB07, QStringLiteral("Quý I"), kHB, 2); // another report's lines stay home
    const SentReport r = gui(kEnteredBook, id, kHB, kB07, QStringLiteral("Quý II"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.fileName, QStringLiteral("CongdoancosoHoaBinh-B07--QII.mdb572015"));
    const QString path = pf.path() + QStringLiteral("/BCgui/2015/") + r.fileName;
    EXPECT_EQ(r.message, QStringLiteral("Đã chuyển xong báo cáo đang xem vào file có tên là \r\n") + r.fileName +
                             QStringLiteral("\r\n ở thư mục ") + pf.path() + QStringLiteral("/BCgui/2015") +
                             QStringLiteral("\r\nCần copy file này gửi cấp trên!"));
    ASSERT_TRUE(QFileInfo::exists(path));
    // Tmp is the start of a file name here, not a folder: the path is BCgui/Tmp followed by the
    // report's name. No such working file may be left once the sending has succeeded.
    EXPECT_FALSE(QFileInfo::exists(pf.path() + QStringLiteral("/BCgui/Tmp") + r.fileName));
    EXPECT_EQ(tablesOf(path), (QStringList{"chitieutonghopNSCD", "tonghopbaocaoNSCD"}));
    db::ScopedAttach a(s, path);
    ASSERT_TRUE(a.ok());
    const QString x = a.alias();
    EXPECT_EQ(number(QStringLiteral("SELECT id FROM %1.tonghopbaocaoNSCD").arg(x)), id); // the sender's id
    EXPECT_EQ(text(QStringLiteral("SELECT TencaptrenTT FROM %1.tonghopbaocaoNSCD").arg(x)), QStringLiteral("Cấp trên"));
    // Counted by the header's id and then without it. The second count would be 5 if the two lines
    // of the other report had come along, which the first alone would not show.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM %1.chitieutonghopNSCD WHERE IDdonvi = ?").arg(x), {id}), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM %1.chitieutonghopNSCD").arg(x)), 3);
}

// A landscape report takes tonghopchitietTHSNCT as its line table. The exact list also rules out
// an empty chitieutonghopNSCD beside it.
TEST_F(Exchange, LandscapeReportsCarryTheirRowsOnly)
{
    const qint64 id = report(kSummaryBook, QStringLiteral("B12-Tổng hợp"), QStringLiteral("Cả năm"), kHB, 2);
    const SentReport r = gui(kSummaryBook, id, kHB, QStringLiteral("B12-Tổng hợp"), QStringLiteral("Cả năm"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.fileName, QStringLiteral("CongdoancosoHoaBinh-B12--2015.mdb572015"));
    EXPECT_EQ(tablesOf(r.folder + u'/' + r.fileName), (QStringList{"tonghopbaocaoNSCD", "tonghopchitietTHSNCT"}));
}

TEST_F(Exchange, NamesStayInTheYearsFolderAndFailuresKeepAnEarlierFile)
{
    // Used unchanged, this unit name would add path steps of its own to the file's place. As
    // A_.._x it is a plain name inside the year's folder.
    const qint64 id = report(kEnteredBook, kB07, QStringLiteral("Quý I"), QStringLiteral("A/../x"), 1);
    SentReport r = gui(kEnteredBook, id, QStringLiteral("A/../x"), kB07, QStringLiteral("Quý I"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(QFileInfo::exists(pf.path() + QStringLiteral("/BCgui/2015/A_.._x-B07--QI.mdb572015")));
    // The folder above the year must hold no file at all, which catches both a name that climbed
    // out of BCgui/2015 and a working file left behind.
    EXPECT_EQ(QDir(pf.path() + QStringLiteral("/BCgui")).entryList(QDir::Files), QStringList());

    // A second sending the same day replaces the file; a failing one keeps it.
    const QString path = r.folder + u'/' + r.fileName;
    const QByteArray before = testsupport::readFile(path);
    // With the line table gone the next sending cannot gather its lines, so it fails at a moment
    // when a good file of the same name already exists.
    exec(QStringLiteral("DROP TABLE finance.chitieuNSCD"));
    // The same unit, title, period and fixed day give the same target path, otherwise comparing
    // the bytes afterwards would prove nothing about replacing.
    r = gui(kEnteredBook, id, QStringLiteral("A/../x"), kB07, QStringLiteral("Quý I"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Chưa tạo được file báo cáo tài chính! "));
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_EQ(QDir(pf.path() + QStringLiteral("/BCgui")).entryList(QDir::Files), QStringList());
}

// The year comes from the file's name as the writer makes it: the year of a
// yearly report, else the day written, a period that begins after that
// month being the year before's; the folders do not count.
TEST(ExchangeYear, TheFileNameGivesTheReportsYear)
{
    // One file path and one year asked about it, with the answer wanted. Several names appear
    // twice with different years, so that a yes to anything would fail too.
    struct Case {
        const char *path, *year;
        bool ok;
    };
    const Case cases[] = {
        {"/tmp/Nhan/DonviA-B07--QIV.mdb1022016", "2015", true},   // sent on 10/2/2016
        {"/tmp/Nhan/DonviA-B07--QIV.mdb1022016", "2016", false},
        {"/tmp/2016/DonviA-B07--QIV.mdb1612016", "2016", false},  // last year's, in this year's folder
        {"/tmp/BC2015/DonviA-B07--QIV.mdb2012016", "2015", true},
        {"/tmp/Nhan/DonviA-B07--2015.mdb1022016", "2015", true},
        {"/tmp/2016/DonviA-B07--2015.mdb1022016", "2016", false},
        {"/tmp/Nhan/DonviA-B14--2016.mdb15122015", "2016", true}, // next year's estimate
        {"/tmp/Nhan/DonviA-B07--QI.mdb1542016", "2016", true},
        {"/tmp/Nhan/DonviA-B07--6C.mdb3012017", "2016", true},
        {"/tmp/Nhan/DonviA-B07--6C.mdb3012017", "2017", false},
        {"/tmp/Nhan/DonviA-B07b-6D.mdb572015", "2015", true},
        // A name of another form: its own digits, never the folders'.
        {"/tmp/2015/baocao15.mdb", "2015", true},
        {"/tmp/2015/baocao.mdb", "2015", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathHasYear(QString::fromLatin1(c.path), QString::fromLatin1(c.year)), c.ok)
            << c.path << " " << c.year;
    EXPECT_EQ(badYearMessage(QStringLiteral("2015")),
              QStringLiteral("File báo cáo này không trùng với niên độ kế toán hiện hành. Phải đổi niên độ kế toán "
                             "hoặc chọn file báo cáo tài chính của năm 2015"));
}

// The whole way of a report between two units: sent from the summary book, copied into the
// receiving folder, then imported into the input book. The same copy is imported three times, to
// show a first import, a refused replacement and an accepted one.
TEST_F(Exchange, ReaderTakesAWritersFileIntoTheInputBook)
{
    // Sent from the summary book, whose tables are not those the import fills, so the counts in
    // baocaoNSCD and chitieuNSCD below come from the import alone.
    const qint64 id = report(kSummaryBook, kB07, QStringLiteral("Quý II"), kHB, 4);
    const SentReport sent = gui(kSummaryBook, id, kHB, kB07, QStringLiteral("Quý II"));
    ASSERT_TRUE(sent.ok);
    const QString copy = copyReceivedFile(pf.path(), QStringLiteral("2015"), sent.folder + u'/' + sent.fileName);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(copy, pf.path() + QStringLiteral("/BCnhan/2015/") + sent.fileName);
    QStringList asked;
    // Builds the answerer handed to the import: it notes the question's text in asked and gives
    // the fixed answer. The list is held by reference, so it keeps growing over the three imports
    // and must outlive them.
    auto ask = [&](bool answer) {
        return [&asked, answer](const QString& q) {
            asked << q;
            return answer;
        };
    };
    ReportImport r = importReport(ctx(), copy, ask(true));
    ASSERT_EQ(r.outcome, ReportImport::Outcome::Done) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!"));
    // With no earlier report of this unit, kind and period there is nothing to replace, so the
    // import may not ask anything.
    EXPECT_TRUE(asked.isEmpty());
    // The id reported back is that of the new row in the input book, not the sender's id that
    // travelled in the file. Lines have to be looked up by this one.
    EXPECT_EQ(number(QStringLiteral("SELECT max(id) FROM finance.baocaoNSCD")), r.id);
    // Reads the header back field by field. The sender's department 1111 must come in as 0, and
    // coalesce turns a missing superior unit into a dash, so a lost value would show up in the
    // comparison.
    EXPECT_EQ(rows(QStringLiteral("SELECT tendonvi, madonvi, tendonvicap2, loaidonvi, khoidonvi, loaibaocao, kybaocao, "
                                  "thuyetminh, coalesce(TencaptrenTT, '-'), IDphongban FROM finance.baocaoNSCD")),
              QStringList{kHB + QStringLiteral("|01|Hà Nội|Cơ sở HCSN|Khối A|") + kB07 +
                          QStringLiteral("|Quý II|Ghi chú 'dài'|Cấp trên|0")});
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {r.id}), 4);
    EXPECT_EQ(number(QStringLiteral("SELECT sum(Sodutoan) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {r.id}), 10000);

    // Again: the question; "no" changes nothing, "yes" replaces the report.
    r = importReport(ctx(), copy, ask(false));
    EXPECT_EQ(r.outcome, ReportImport::Outcome::Cancelled);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Đã có báo cáo ") + kB07 + QStringLiteral(" kỳ Quý II của đơn vị ") + kHB +
                            QStringLiteral(". Có tiếp tục nhập báo cáo này và xoá báo cáo cũ không ?"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 1);
    // Kept to tell a replaced report from one updated in place, since the row count is 1 in both
    // cases.
    const qint64 first = number(QStringLiteral("SELECT id FROM finance.baocaoNSCD"));
    r = importReport(ctx(), copy, ask(true));
    ASSERT_EQ(r.outcome, ReportImport::Outcome::Done);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 1);
    // A replacement is a new row with a new id, so an id remembered from before a repeated import
    // no longer leads to the report.
    EXPECT_NE(number(QStringLiteral("SELECT id FROM finance.baocaoNSCD")), first);
    // Four and not eight: the lines of the old report leave together with its header.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD")), 4);
}

// Two exceptions to matching an incoming report with those already stored: an estimate is matched
// without regard to its period, and a B25 title is changed to the B07 title before it is stored
// and matched.
TEST_F(Exchange, AnEstimateMatchesAnyPeriodAndB25IsKeptAsB07)
{
    const QString est = QStringLiteral("B14-Báo cáo dự toán thu, chi tài chính công đoàn");
    // An estimate already in the input book for quarter I, a header without lines. The file sent
    // below is for the whole year, and the question must come all the same.
    insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
           {{"loaibaocao", est}, {"kybaocao", "Quý I"}, {"Tendonvi", kHB}});
    const qint64 id = report(kSummaryBook, est, QStringLiteral("Cả năm"), kHB, 1);
    const SentReport sent = gui(kSummaryBook, id, kHB, est, QStringLiteral("Cả năm"));
    ASSERT_TRUE(sent.ok);
    int questions = 0;
    ReportImport r = importReport(ctx(), sent.folder + u'/' + sent.fileName, [&](const QString&) {
        ++questions;
        return false;
    });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(r.outcome, ReportImport::Outcome::Cancelled);

    // A B25 title is matched as stored: a second import asks.
    const QString b25 = QStringLiteral("B25-Báo cáo t.hợp q.toán thu, chi CĐCS có thành viên (mẫu B07)");
    const qint64 id25 = report(kSummaryBook, b25, QStringLiteral("Quý I"), kHB, 2);
    const SentReport s25 = gui(kSummaryBook, id25, kHB, b25, QStringLiteral("Quý I"));
    ASSERT_TRUE(s25.ok);
    // The comma expression counts the question and then answers yes, so this import would go
    // through either way. Whether it asked is visible only in the counter.
    r = importReport(ctx(), s25.folder + u'/' + s25.fileName, [&](const QString&) { return ++questions, true; });
    ASSERT_EQ(r.outcome, ReportImport::Outcome::Done);
    EXPECT_EQ(text(QStringLiteral("SELECT loaibaocao FROM finance.baocaoNSCD WHERE id = ?"), {r.id}),
              QStringLiteral("B07-Báo cáo quyết toán thu - chi tài chính công đoàn"));
    EXPECT_EQ(questions, 1);
    r = importReport(ctx(), s25.folder + u'/' + s25.fileName, [&](const QString&) { return ++questions, true; });
    ASSERT_EQ(r.outcome, ReportImport::Outcome::Done);
    // The second import of the same file looks for the B07 title it was stored under. Looking for
    // the B25 title of the file would find nothing and leave two copies.
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE loaibaocao LIKE 'B07-%'")), 1);
}

// A line table without the unit id column: every line goes to the new
// report, none is left without its header.
TEST_F(Exchange, LinesWithoutTheUnitIdColumnGoToTheNewReport)
{
    const qint64 id = report(kSummaryBook, kB07, QStringLiteral("Quý III"), kHB, 2);
    const SentReport sent = gui(kSummaryBook, id, kHB, kB07, QStringLiteral("Quý III"));
    ASSERT_TRUE(sent.ok);
    // A name outside the writer's form, so it states no period that the header could contradict.
    const QString file = pf.path() + QStringLiteral("/noid15.mdb");
    ASSERT_TRUE(QFile::copy(sent.folder + u'/' + sent.fileName, file));
    {
        // The block ends the life of the attachment before the import opens the same file.
        db::ScopedAttach a(s, file);
        ASSERT_TRUE(a.ok());
        // Takes the column away by rebuilding the table: the old one is renamed, the wanted
        // columns are selected into a new one under the proper name, and the old one is dropped so
        // the file holds no table besides its usual ones.
        exec(QStringLiteral("ALTER TABLE %1.chitieutonghopNSCD RENAME TO cu").arg(a.alias()));
        exec(QStringLiteral("CREATE TABLE %1.chitieutonghopNSCD AS SELECT id, STT, masomuc, masotieumuc, Ploaibc, "
                            "Sodutoan, StrSodutoan FROM %1.cu")
                 .arg(a.alias()));
        exec(QStringLiteral("DROP TABLE %1.cu").arg(a.alias()));
    }
    // Taken before the import, so that the total afterwards can be checked as this number plus the
    // two new lines.
    const qint64 lines = number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD"));
    // No answerer is given: nothing was imported for this unit and period before, so no question
    // is due.
    const ReportImport r = importReport(ctx(), file, {});
    ASSERT_EQ(r.outcome, ReportImport::Outcome::Done) << r.message.toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {r.id}), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD")), lines + 2);
    // Looks for lines that belong to no header, whether their IDdonvi is null or names a report
    // that does not exist.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi IS NULL OR IDdonvi NOT IN "
                                    "(SELECT id FROM finance.baocaoNSCD)")),
              0);
}

// Four ways for an import to stop without storing anything: a file that is no database, a file
// with two headers, a file with none, and a database error halfway. The first three are told apart
// by outcome, and the empty one stays silent.
TEST_F(Exchange, ReaderRefusesFilesWithoutItsTablesAndFailsWhole)
{
    const QString bad = pf.path() + QStringLiteral("/x15.mdb");
    // The text has zero bytes inside, so the length is passed along when the bytes are taken over;
    // measured as a plain C string it would end after the first words. The 1 taken off is the
    // closing zero the compiler adds.
    static const char notADatabase[] = "Standard Jet DB\0\0\0 not a database here";
    testsupport::writeFile(bad, QByteArray(notADatabase, sizeof notADatabase - 1));
    ReportImport r = importReport(ctx(), bad, {});
    EXPECT_EQ(r.outcome, ReportImport::Outcome::NotAReport);
    EXPECT_EQ(r.message, QStringLiteral("File x15.mdb không phải là file báo cáo tài chính (không đọc được như một file "
                                        "dữ liệu), không dùng được!"));

    // Two header rows: not one report.
    const qint64 id = report(kEnteredBook, kB07, QStringLiteral("Quý I"), kHB, 2);
    const SentReport sent = gui(kEnteredBook, id, kHB, kB07, QStringLiteral("Quý I"));
    ASSERT_TRUE(sent.ok);
    const QString two = pf.path() + QStringLiteral("/two15.mdb");
    QFile::copy(sent.folder + u'/' + sent.fileName, two);
    {
        db::ScopedAttach a(s, two);
        ASSERT_TRUE(a.ok());
        // The file now holds two headers. Choosing either would be a guess at which report is
        // meant, so the whole file is refused.
        exec(QStringLiteral("INSERT INTO %1.tonghopbaocaoNSCD (loaibaocao, Tendonvi) VALUES ('B07-x', 'Khác')").arg(a.alias()));
    }
    r = importReport(ctx(), two, {});
    EXPECT_EQ(r.outcome, ReportImport::Outcome::NotAReport);

    // An empty header table: nothing and no message.
    const QString none = pf.path() + QStringLiteral("/none15.mdb");
    QFile::copy(sent.folder + u'/' + sent.fileName, none);
    {
        db::ScopedAttach a(s, none);
        exec(QStringLiteral("DELETE FROM %1.tonghopbaocaoNSCD").arg(a.alias()));
    }
    r = importReport(ctx(), none, {});
    EXPECT_EQ(r.outcome, ReportImport::Outcome::Empty);
    EXPECT_TRUE(r.message.isEmpty());

    // A failure while the lines go in leaves the old report where it was.
    const qint64 before = number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD"));
    // From here to the end of the test, inserting into chitieuNSCD is made to fail. It has to
    // stand after report(), which fills that same table for the entered book.
    const testsupport::FailingStatement refused(QStringLiteral("INSERT"), QStringLiteral("chitieuNSCD"), {},
                                                QStringLiteral("x"));
    r = importReport(ctx(), sent.folder + u'/' + sent.fileName, [](const QString&) { return true; });
    EXPECT_EQ(r.outcome, ReportImport::Outcome::Failed);
    EXPECT_EQ(r.message, QStringLiteral("Chưa nhập được dữ liệu trong file báo cáo được chọn!"));
    // Equal counts of headers, and the old report's two lines still under its own id, mean that
    // whatever had been removed or added was undone as one piece.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), before);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {id}), 2);
}

// A copy damaged on its way in: a page of its lines gone bad, or its end cut
// off. The file is read whole before anything is asked: it is named as
// damaged, nothing is asked, and the good copy taken in before stays as it
// was, with its lines.
TEST_F(Exchange, ADamagedFileIsNamedBeforeAnyQuestionAndTheEarlierCopyStays)
{
    // Four hundred lines make the file long enough to have pages near its end that hold lines and
    // not the header. The size check further down guards this.
    const qint64 id = report(kSummaryBook, kB07, QStringLiteral("Quý II"), kHB, 400);
    const SentReport sent = gui(kSummaryBook, id, kHB, kB07, QStringLiteral("Quý II"));
    ASSERT_TRUE(sent.ok);
    const QString good = sent.folder + u'/' + sent.fileName;
    int questions = 0;
    const auto ask = [&](const QString&) { return ++questions, true; };
    const ReportImport first = importReport(ctx(), good, ask);
    ASSERT_EQ(first.outcome, ReportImport::Outcome::Done) << first.message.toStdString();
    // Whole rows of both tables in id order, so that a change in any column is noticed later, not
    // just a change in the number of rows.
    const QStringList before = rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id"));
    const QStringList linesBefore = rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD ORDER BY id"));
    ASSERT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {first.id}), 400);

    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    ASSERT_GT(whole.size(), 8 * 4096);
    QByteArray badPage = whole;
    // Rounds down to whole pages of 4096 bytes and goes back two. A file of 40960 bytes has ten
    // pages, which gives (10 - 2) * 4096 = 32768, the start of the last page but one.
    const qsizetype page = (whole.size() / 4096 - 2) * 4096; // a page of the lines, near the end
    // The first 8 bytes stay as they were. In SQLite they are the header of a leaf page, so the
    // page still looks like one while the cell positions and the rows behind them are ruined.
    for (qsizetype i = page + 8; i < page + 4096; ++i)
        badPage[i] = char(0xA5);
    // The earlier copy is named when the damaged file's header still reads.
    const QString kept = QStringLiteral("Báo cáo ") + kB07 + QStringLiteral(" kỳ Quý II của đơn vị ") + kHB +
                         QStringLiteral(" đã nhập trước đây vẫn giữ nguyên.");
    // The two kinds of damage differ in what can still be told. With one bad page of lines the
    // header is readable, so the message names the report that stays; with half of the file gone
    // it can only say that the imported reports are unchanged.
    const std::tuple<const char*, QByteArray, QString> damaged[] = {
        {"badpage15.mdb", badPage, kept},
        {"cutoff15.mdb", whole.left(whole.size() / 2), QStringLiteral("Các báo cáo đã nhập không thay đổi.")},
    };
    for (const auto& [name, bytes, said] : damaged) {
        SCOPED_TRACE(name);
        const QString path = pf.path() + u'/' + QLatin1String(name);
        testsupport::writeFile(path, bytes);
        // The answerer is shared by all the imports of this test, so its counter starts again for
        // each damaged file.
        questions = 0;
        const ReportImport r = importReport(ctx(), path, ask);
        EXPECT_EQ(r.outcome, ReportImport::Outcome::Damaged);
        EXPECT_FALSE(r.ok);
        // The answerer would say yes, so a question asked too early could cost the good copy. None
        // may be asked before the file has been read to its end.
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(r.message, QStringLiteral("File báo cáo ") + QLatin1String(name) +
                                 QStringLiteral(" đã bị hỏng, không đọc được hết dữ liệu trong file nên chưa nhập được "
                                                "báo cáo này.\r\n") +
                                 said + QStringLiteral("\r\nCần lấy lại file báo cáo từ đơn vị gửi."));
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id")), before);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD ORDER BY id")), linesBefore);
    }

    // Damaged where nothing of it was taken in before: said so too.
    exec(QStringLiteral("DELETE FROM finance.chitieuNSCD"));
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD"));
    // Uses the shortened file the loop wrote. With the input book now empty the message must not
    // speak of an earlier copy.
    const ReportImport r = importReport(ctx(), pf.path() + QStringLiteral("/cutoff15.mdb"), ask);
    EXPECT_EQ(r.outcome, ReportImport::Outcome::Damaged);
    EXPECT_EQ(r.message, QStringLiteral("File báo cáo cutoff15.mdb đã bị hỏng, không đọc được hết dữ liệu trong file nên "
                                        "chưa nhập được báo cáo này.\r\nCác báo cáo đã nhập không thay đổi.\r\nCần lấy lại "
                                        "file báo cáo từ đơn vị gửi."));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 0);
}

// The received file chosen through another path to its own copy in
// BCnhan/<year> (a link to the folder, to the program folder or to the file,
// a second name of the file, another letter case where the disk ignores it):
// it is that copy, used as it stands, never removed to be copied over
// itself; the report goes in whole.
TEST_F(Exchange, AFileChosenThroughAnotherPathToItsCopySurvivesItsImport)
{
    const qint64 id = report(kSummaryBook, kB07, QStringLiteral("Quý II"), kHB, 3);
    const SentReport sent = gui(kSummaryBook, id, kHB, kB07, QStringLiteral("Quý II"));
    ASSERT_TRUE(sent.ok);
    // The good contents are held in memory, since each round puts them back into the copy and then
    // compares both names against them.
    const QByteArray bytes = testsupport::readFile(sent.folder + u'/' + sent.fileName);
    const QString folder = pf.path() + QStringLiteral("/BCnhan/2015");
    const QString copy = folder + u'/' + sent.fileName;
    ASSERT_TRUE(QDir().mkpath(folder));
    // One way of reaching the copy by another path. choose() sets it up inside the folder it is
    // given and returns the path to pick. An empty result means that the way does not exist on
    // this disk, and a question mark that a link could not be made.
    struct Way {
        const char* what;
        std::function<QString(const QString& elsewhere)> choose; // "" when this disk has no such way
    };
    const Way ways[] = {
        {"a link to the folder",
         [&](const QString& e) {
             return QFile::link(folder, e + QStringLiteral("/nhan")) ? e + QStringLiteral("/nhan/") + sent.fileName
                                                                    : QStringLiteral("?");
         }},
        {"a link to the program folder",
         [&](const QString& e) {
             return QFile::link(pf.path(), e + QStringLiteral("/ct")) ? e + QStringLiteral("/ct/BCnhan/2015/") + sent.fileName
                                                                     : QStringLiteral("?");
         }},
        {"a link to the file",
         [&](const QString& e) {
             return QFile::link(copy, e + u'/' + sent.fileName) ? e + u'/' + sent.fileName : QStringLiteral("?");
         }},
        {"a second name of the file",
         [&](const QString& e) {
             const QString other = e + u'/' + sent.fileName;
             // A hard link, made through the system call because QFile::link makes a symbolic one
             // here. Both names then lead to the same data and neither is a link to the other, so
             // following links would not reveal that they are one file.
             return ::link(QFile::encodeName(copy).constData(), QFile::encodeName(other).constData()) == 0
                        ? other
                        : QStringLiteral("?");
         }},
        {"another letter case",
         [&](const QString&) {
             const QString upper = pf.path() + QStringLiteral("/BCNHAN/2015/") + sent.fileName;
             // The folder was created as BCnhan, so finding it as BCNHAN shows that this disk
             // ignores letter case. Otherwise the empty result skips the round.
             return QFileInfo::exists(upper) ? upper : QString();
         }},
    };
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        testsupport::writeFile(copy, bytes);
        // A fresh folder for each way, cach1, cach2 and so on, because two of the ways put a link
        // under the very same file name.
        const QString elsewhere = pf.path() + QStringLiteral("/cach%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        const QString chosen = way.choose(elsewhere);
        if (chosen.isEmpty())
            continue; // a disk that tells letter cases apart
        // A link that could not be made fails the test here, where it might otherwise be taken for
        // a skipped way.
        ASSERT_NE(chosen, QStringLiteral("?"));
        // Makes sure the round tests what it claims to: the two paths differ in spelling but lead
        // to one file.
        ASSERT_TRUE(files::sameFile(chosen, copy));
        QString why;
        // The result is the path of the copy in BCnhan/2015 and not the path chosen, so the import
        // that follows works on the same name as for a file copied in the usual way.
        EXPECT_EQ(copyReceivedFile(pf.path(), QStringLiteral("2015"), chosen, &why), copy);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        EXPECT_EQ(testsupport::readFile(copy), bytes);
        // Reading through the chosen path as well shows that it still leads somewhere. A copy
        // removed first would have left a link pointing at nothing.
        EXPECT_EQ(testsupport::readFile(chosen), bytes);
        // Answers yes because from the second round on the same report is already in the input
        // book.
        const ReportImport r = importReport(ctx(), copy, [](const QString&) { return true; });
        ASSERT_EQ(r.outcome, ReportImport::Outcome::Done) << r.message.toStdString();
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {r.id}), 3);
    }
    // Not the same file: a file of that name elsewhere replaces the copy.
    const QString elsewhere = pf.path() + QStringLiteral("/khac/") + sent.fileName;
    QDir().mkpath(QFileInfo(elsewhere).path());
    // The contents differ from those of the file elsewhere, so the comparison below can tell a
    // copy really made from one wrongly left as it stood.
    testsupport::writeFile(copy, "cu");
    testsupport::writeFile(elsewhere, bytes);
    EXPECT_FALSE(files::sameFile(elsewhere, copy));
    EXPECT_EQ(copyReceivedFile(pf.path(), QStringLiteral("2015"), elsewhere), copy);
    EXPECT_EQ(testsupport::readFile(copy), bytes);
    EXPECT_EQ(testsupport::readFile(elsewhere), bytes);
}

// A copy that cannot be made is told by its cause, and neither the chosen
// file nor an earlier copy of that name is lost: a full disk (or a share that
// makes no new folder for want of room) as full, a chosen file that cannot
// be read as such.
TEST_F(Exchange, AReceivedFileThatCannotBeCopiedIsToldByItsCauseAndLosesNothing)
{
    namespace fault = testsupport::faultvfs;
    // Lifts the simulated faults when the test ends, also when an ASSERT leaves it early. A fault
    // left in force would reach the tests that run after this one.
    struct Lift {
        ~Lift() { fault::clear(); }
    } lift;
    const QString name = QStringLiteral("DonviA-B07--QII.mdb572015");
    const QString chosen = pf.path() + QStringLiteral("/nhan/") + name;
    QDir().mkpath(QFileInfo(chosen).path());
    // Mere filler and no report at all: this test is about copying, and nothing here is imported.
    testsupport::writeFile(chosen, QByteArray(64 * 1024, 'n'));
    const QString folder = pf.path() + QStringLiteral("/BCnhan/2015");
    const QString kept = QStringLiteral("Các báo cáo đã nhập không thay đổi, cần giải phóng bớt chỗ trống trên ổ đĩa rồi "
                                        "nhập lại!");

    // No BCnhan yet, and the share makes no folder for want of room.
    fault::refuseNewFolders(pf.path() + QStringLiteral("/BCnhan"));
    QString why;
    EXPECT_TRUE(copyReceivedFile(pf.path(), QStringLiteral("2015"), chosen, &why).isEmpty());
    // The folder named is the program folder, since BCnhan could not be created and so does not
    // exist yet.
    EXPECT_EQ(why, QStringLiteral("Chưa nhập được báo cáo vì ổ đĩa chứa thư mục ") + pf.path() +
                       QStringLiteral(" đã đầy.\r\n") + kept);
    fault::clear();

    // An earlier copy of that name stays whole when the disk is full.
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::writeFile(folder + u'/' + name, "ban truoc");
    fault::fillDisk(pf.path() + QStringLiteral("/BCnhan"));
    // Emptied before each attempt, so that the text checked is surely the one this call gave and
    // not one left from the attempt before.
    why.clear();
    EXPECT_TRUE(copyReceivedFile(pf.path(), QStringLiteral("2015"), chosen, &why).isEmpty());
    // The beginning and the end are checked apart, so the folder named between them is left open
    // here.
    EXPECT_TRUE(why.startsWith(QStringLiteral("Chưa nhập được báo cáo vì ổ đĩa chứa thư mục "))) << why.toStdString();
    EXPECT_TRUE(why.endsWith(QStringLiteral(" đã đầy.\r\n") + kept)) << why.toStdString();
    EXPECT_EQ(testsupport::readFile(folder + u'/' + name), QByteArray("ban truoc"));
    EXPECT_EQ(testsupport::readFile(chosen), QByteArray(64 * 1024, 'n'));
    // The earlier copy must be the one file in the folder: a half-written new one may not be left
    // beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name});
    fault::clear();

    // A chosen file on a disk that fails its reads.
    fault::failInputOutput(QFileInfo(chosen).path());
    why.clear();
    EXPECT_TRUE(copyReceivedFile(pf.path(), QStringLiteral("2015"), chosen, &why).isEmpty());
    // The folder named is the one of the chosen file, not the receiving folder, because reading is
    // what failed and that is the disk to look at.
    EXPECT_TRUE(why.startsWith(QStringLiteral("Chưa nhập được báo cáo vì ổ đĩa chứa thư mục ") + QFileInfo(chosen).path() +
                               QStringLiteral(" bị lỗi khi đọc, ghi.")))
        << why.toStdString();
    EXPECT_EQ(testsupport::readFile(folder + u'/' + name), QByteArray("ban truoc"));
    fault::clear();

    // A chosen file no longer there.
    why.clear();
    EXPECT_TRUE(copyReceivedFile(pf.path(), QStringLiteral("2015"), chosen + QStringLiteral("x"), &why).isEmpty());
    EXPECT_EQ(why, QStringLiteral("Không đọc được file ") + chosen +
                       QStringLiteral("x (file không còn ở đó hoặc không được quyền đọc) nên chưa nhập được báo cáo này!"));

    // Room again: the copy is made.
    EXPECT_EQ(copyReceivedFile(pf.path(), QStringLiteral("2015"), chosen), folder + u'/' + name);
    // The same call now succeeds and replaces the earlier contents, which shows that the failed
    // attempts left nothing that stands in the way.
    EXPECT_EQ(testsupport::readFile(folder + u'/' + name), QByteArray(64 * 1024, 'n'));
}

// A received file holding a value its report cannot hold (a text or a blob
// where a number goes, a number beyond the figures a cell takes or not
// exact, one that is not finite, a blob where a text goes) is refused, the
// line and column named, before any question: nothing of it goes in, and
// the copy taken in earlier stays as it was.
TEST_F(Exchange, AFileWithAValueItsReportCannotHoldIsRefusedByLineAndColumn)
{
    const qint64 id = report(kSummaryBook, kB07, QStringLiteral("Quý II"), kHB, 3);
    const SentReport sent = gui(kSummaryBook, id, kHB, kB07, QStringLiteral("Quý II"));
    ASSERT_TRUE(sent.ok);
    const QString good = sent.folder + u'/' + sent.fileName;
    // Taken in once before any file is spoiled. Each bad file then has an earlier copy it would
    // replace, so a missing question means the refusal came first and not that there was nothing
    // to ask.
    ASSERT_EQ(importReport(ctx(), good, {}).outcome, ReportImport::Outcome::Done);
    // A landscape report as well, because its figures lie in another table with columns of its
    // own.
    const qint64 b12 = report(kSummaryBook, QStringLiteral("B12-Tổng hợp"), QStringLiteral("Quý II"), kHB, 2);
    const SentReport sent12 = gui(kSummaryBook, b12, kHB, QStringLiteral("B12-Tổng hợp"), QStringLiteral("Quý II"));
    ASSERT_TRUE(sent12.ok);
    const QStringList before = rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id"));
    const QStringList linesBefore = rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD ORDER BY id"));
    const QStringList rowsBefore = rows(QStringLiteral("SELECT * FROM finance.chitietTHSNCT ORDER BY id"));

    const QString tail = QStringLiteral(", nên chưa nhập được báo cáo này.\r\nCác báo cáo đã nhập không thay đổi.\r\nCần "
                                        "lấy lại file báo cáo từ đơn vị gửi.");
    const QString notANumber = QStringLiteral("dữ liệu ở đây không phải là số");
    // The limit is told in whole units while the cells hold thousandths: 999,999,999,999 is stored
    // as 999999999999000. A stored 999999999999001 is therefore one thousandth too much.
    const QString tooLarge = QStringLiteral("số tiền lớn hơn 999.999.999.999");
    // One spoiled value: the statement that plants it in a copy of a good file, and the place and
    // the reason that the message must give.
    struct Case {
        const char* what;
        bool landscape;
        const char* change; // %1: the file's schema
        QString where, why;
    };
    const Case cases[] = {
        {"a text amount", false, "UPDATE %1.chitieutonghopNSCD SET Sodutoan = '12abc' WHERE STT = 2",
         QStringLiteral("dòng thứ 2, cột Sodutoan"), QStringLiteral("\"12abc\" không phải là số")},
        {"a blob amount", false, "UPDATE %1.chitieutonghopNSCD SET Soquyettoan = x'00ff' WHERE STT = 3",
         QStringLiteral("dòng thứ 3, cột Soquyettoan"), notANumber},
        {"1e300", false, "UPDATE %1.chitieutonghopNSCD SET SouocTHnamtruoc = 1e300 WHERE STT = 1",
         QStringLiteral("dòng thứ 1, cột SouocTHnamtruoc"), tooLarge},
        {"1e16 + 1, not exact", false, "UPDATE %1.chitieutonghopNSCD SET Soluyke = 10000000000000001 WHERE STT = 2",
         QStringLiteral("dòng thứ 2, cột Soluyke"), tooLarge},
        {"one thousandth beyond the largest", false,
         "UPDATE %1.chitieutonghopNSCD SET Sodutoan = -999999999999001 WHERE STT = 2",
         QStringLiteral("dòng thứ 2, cột Sodutoan"), tooLarge},
        {"not finite", false, "UPDATE %1.chitieutonghopNSCD SET Sodutoancoso = -9e999 WHERE STT = 1",
         QStringLiteral("dòng thứ 1, cột Sodutoancoso"), QStringLiteral("số không xác định (vô hạn)")},
        {"a text line number", false, "UPDATE %1.chitieutonghopNSCD SET STT = 'hai' WHERE STT = 2",
         QStringLiteral("dòng thứ 2, cột STT"), QStringLiteral("\"hai\" không phải là số")},
        {"a blob unit name", false, "UPDATE %1.tonghopbaocaoNSCD SET Madonvi = x'3031'",
         QStringLiteral("phần thông tin chung của báo cáo, cột Madonvi"),
         QStringLiteral("dữ liệu ở đây không phải là chữ")},
        {"a landscape figure", true, "UPDATE %1.tonghopchitietTHSNCT SET f05 = '5.000đ' WHERE STT = 2",
         QStringLiteral("dòng thứ 2, cột f05"), QStringLiteral("\"5.000đ\" không phải là số")},
        {"a landscape sum", true, "UPDATE %1.tonghopchitietTHSNCT SET chiKDDV = 2e15 WHERE STT = 1",
         QStringLiteral("dòng thứ 1, cột chiKDDV"), tooLarge},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a folder of its own, so the file can keep the name the writer gave it. The
        // name has to go on agreeing with the period in the header, or the file would be refused
        // for that instead.
        const QString file = pf.path() + QStringLiteral("/hong%1/").arg(++n) +
                             (c.landscape ? sent12.fileName : sent.fileName);
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(QFile::copy(c.landscape ? sent12.folder + u'/' + sent12.fileName : good, file));
        {
            db::ScopedAttach a(s, file);
            ASSERT_TRUE(a.ok());
            // The statement is read as UTF-8 because one of the planted values contains a
            // Vietnamese letter.
            exec(QString::fromUtf8(c.change).arg(a.alias()));
        }
        int questions = 0;
        // Would answer yes, so a refusal that came only after the question would show up in the
        // counter.
        const ReportImport r = importReport(ctx(), file, [&](const QString&) { return ++questions, true; });
        EXPECT_EQ(r.outcome, ReportImport::Outcome::Invalid);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(r.message, QStringLiteral("File báo cáo ") + QFileInfo(file).fileName() +
                                 QStringLiteral(" có số liệu không dùng được ở ") + c.where + QStringLiteral(": ") + c.why +
                                 tail);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id")), before);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.chitieuNSCD ORDER BY id")), linesBefore);
        // The landscape lines are compared too, since two of the cases would have put their rows
        // there.
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM finance.chitietTHSNCT ORDER BY id")), rowsBefore);
    }

    // The largest amounts either way, and a figure typed as a number's text
    // the file's number column took as the number, go in.
    const QString edge = pf.path() + QStringLiteral("/bien/") + sent.fileName;
    QDir().mkpath(QFileInfo(edge).path());
    ASSERT_TRUE(QFile::copy(good, edge));
    {
        db::ScopedAttach a(s, edge);
        // Exactly the limit on both sides, one step inside the refused -999999999999001. The
        // quoted 12500 is turned into a number by the column itself, so the reader never meets a
        // text there.
        exec(QStringLiteral("UPDATE %1.chitieutonghopNSCD SET Sodutoan = 999999999999000, Soquyettoan = "
                            "-999999999999000, Soluyke = '12500' WHERE STT = 1")
                 .arg(a.alias()));
    }
    const ReportImport r = importReport(ctx(), edge, [](const QString&) { return true; });
    ASSERT_EQ(r.outcome, ReportImport::Outcome::Done) << r.message.toStdString();
    // The casts print the amounts as plain digits, and typeof shows that Soluyke arrived as a
    // number and not as the text it was typed as.
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(Sodutoan AS INTEGER), CAST(Soquyettoan AS INTEGER), typeof(Soluyke), "
                                  "CAST(Soluyke AS INTEGER) FROM finance.chitieuNSCD WHERE IDdonvi = %1 AND STT = 1")
                       .arg(r.id)),
              QStringList{QStringLiteral("999999999999000|-999999999999000|real|12500")});
}

// The period the header gives is the one the writer named the file by, in
// the working year: a header changed to another period, or a yearly report
// of another year, is refused before any question.
TEST_F(Exchange, AFileWhoseHeaderTellsAnotherPeriodOrYearThanItsNameIsRefused)
{
    const qint64 id = report(kSummaryBook, kB07, QStringLiteral("Quý II"), kHB, 2);
    const SentReport sent = gui(kSummaryBook, id, kHB, kB07, QStringLiteral("Quý II"));
    ASSERT_TRUE(sent.ok);
    const qint64 lines = number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD"));
    const QString tail = QStringLiteral("\", không khớp với kỳ báo cáo và năm trong tên file, nên chưa nhập được báo cáo "
                                        "này.\r\nCác báo cáo đã nhập không thay đổi.\r\nCần lấy lại file báo cáo từ đơn "
                                        "vị gửi.");
    // A yearly report carries its own year, so 2014 is refused in the working year 2015, while
    // 2015 written on 10/1/2016 goes in. A name without a period code stands for nine months:
    // quarter IV would have had QIV, so that header contradicts it. Letter case does not matter,
    // as quý ii shows.
    const std::tuple<const char*, const char*, bool> cases[] = {
        // name, header period, taken in
        {"DonviA-B07--QII.mdb572015", "Quý I", false},
        {"DonviA-B07--QII.mdb572015", "Cả năm", false},
        {"DonviA-B07--2014.mdb1012015", "Cả năm", false},
        {"DonviA-B07-.mdb1012015", "Quý IV", false},
        {"DonviA-B07--QII.mdb572015", "quý ii", true},
        {"DonviA-B07--2015.mdb1012016", "Cả năm", true},
        {"DonviA-B07-.mdb1012015", "9 tháng đầu năm", true},
        {"baocao15.mdb", "Quý I", true}, // a name of another form says nothing
    };
    int n = 0, takenIn = 0;
    for (const auto& [name, period, taken] : cases) {
        SCOPED_TRACE(name + std::string(" ") + period);
        // Each case gets its own folder, because several share one file name and QFile::copy does
        // not overwrite an existing file.
        const QString file = pf.path() + QStringLiteral("/ky%1/").arg(++n) + QLatin1String(name);
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(QFile::copy(sent.folder + u'/' + sent.fileName, file));
        {
            db::ScopedAttach a(s, file);
            exec(QStringLiteral("UPDATE %1.tonghopbaocaoNSCD SET kybaocao = ?").arg(a.alias()), {QString::fromUtf8(period)});
        }
        int questions = 0;
        const ReportImport r = importReport(ctx(), file, [&](const QString&) { return ++questions, true; });
        // An accepted file is only counted here. What it brought in is checked once, by the total
        // after the loop.
        if (taken) {
            EXPECT_EQ(r.outcome, ReportImport::Outcome::Done) << r.message.toStdString();
            ++takenIn;
            continue;
        }
        EXPECT_EQ(r.outcome, ReportImport::Outcome::Invalid);
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(r.message, QStringLiteral("File báo cáo ") + QLatin1String(name) + QStringLiteral(" ghi kỳ báo cáo \"") +
                                 QString::fromUtf8(period) + tail);
    }
    // The four accepted files are for four different periods, so none replaces another and each
    // adds its two lines, 8 in all. The refused files must add nothing.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD")), lines + 2 * takenIn);
}

} // namespace

// An older edition sent its report as an Access 97 file, its texts in TCVN3:
// the reader takes it through a converted copy, as one of its own.
TEST_F(Exchange, ReaderTakesAnOlderEditionsAccessFile)
{
    using jet3::Type;
    // This title has a comma where the B07 title stored for a B25 report has a dash. It is
    // expected back exactly as the file gives it.
    const QString title = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
    // The table name starts with a capital and the header has fewer columns than the writer's own
    // files, lacking the unit's type and its superior among others. The reader has to cope with
    // both.
    jet3::TableData header{QStringLiteral("TonghopbaocaoNSCD"),
                           {{QStringLiteral("id"), Type::Long},
                            {QStringLiteral("loaibaocao"), Type::Text, 250},
                            {QStringLiteral("kybaocao"), Type::Text, 50},
                            {QStringLiteral("Tendonvi"), Type::Text, 250},
                            {QStringLiteral("Madonvi"), Type::Text, 20},
                            {QStringLiteral("Thuyetminh"), Type::Memo}},
                           {{qint64(7), title, QStringLiteral("Quý III"), kHB, QStringLiteral("07"),
                             QStringLiteral("Đã đối chiếu với kho bạc")}}};
    // The lines refer to header 7 through IDdonvi, and after the import they must be found under
    // the new id. The column cotcu, filled in one row and null in the other, must not keep the
    // lines from going in.
    jet3::TableData lines{QStringLiteral("ChitieutonghopNSCD"),
                          {{QStringLiteral("id"), Type::Long},
                           {QStringLiteral("IDdonvi"), Type::Long},
                           {QStringLiteral("STT"), Type::Long},
                           {QStringLiteral("masomuc"), Type::Text, 10},
                           {QStringLiteral("masotieumuc"), Type::Text, 10},
                           {QStringLiteral("Soquyettoan"), Type::Double},
                           {QStringLiteral("StrSoquyettoan"), Type::Text, 50},
                           {QStringLiteral("cotcu"), Type::Text, 10}},
                          {{qint64(1), qint64(7), qint64(1), QStringLiteral("22"), QStringLiteral("00"), 1500000.0,
                            QStringLiteral("1.500"), QStringLiteral("x")},
                           {qint64(2), qint64(7), qint64(2), QStringLiteral("31"), QStringLiteral("00"), 400000.0,
                            QStringLiteral("400"), QVariant()}}};
    // The name agrees with the header: QIII for Quý III, and 1092015 is 10/9/2015, after the
    // quarter's start in July, so the year is 2015.
    const QString file = pf.path() + QStringLiteral("/HoaBinh-B07--QIII.mdb1092015");
    QString why;
    ASSERT_TRUE(jet3::writeFile(file, {header, lines}, {}, &why)) << why.toStdString();
    // Confirms that the file really is of the old kind, so that the import below has to take the
    // converting way. The same check after the import shows that the received file itself was not
    // converted.
    ASSERT_EQ(jet3::fileKind(file), jet3::FileKind::Jet3);

    const ReportImport r = importReport(ctx(), file, {});
    ASSERT_EQ(r.outcome, ReportImport::Outcome::Done) << r.message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT tendonvi, madonvi, loaibaocao, kybaocao, thuyetminh FROM finance.baocaoNSCD")),
              QStringList{kHB + QStringLiteral("|07|") + title + QStringLiteral("|Quý III|Đã đối chiếu với kho bạc")});
    // The amounts are doubles in the old file and are cast so they compare as plain digits. The
    // formatted texts beside them, such as 1.500, have to arrive as they were and not be worked
    // out anew.
    EXPECT_EQ(rows(QStringLiteral("SELECT masomuc, masotieumuc, CAST(Soquyettoan AS INTEGER), StrSoquyettoan FROM finance.chitieuNSCD "
                                  "WHERE IDdonvi = %1 ORDER BY STT")
                       .arg(r.id)),
              (QStringList{QStringLiteral("22|00|1500000|1.500"), QStringLiteral("31|00|400000|400")}));
    // The converted copy is gone; the received file is left as it came.
    EXPECT_EQ(jet3::fileKind(file), jet3::FileKind::Jet3);
}
