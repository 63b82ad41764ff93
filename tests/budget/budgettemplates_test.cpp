// Loading the lines of a report: the kind's layout in new mode, the saved
// lines merged with today's layout in edit mode, landscape rows by unit.
#include "budget/budgettemplates.h"
#include "budget/reportdraft.h"
#include "budgetlines_fixture.h"
#include "support/reportkinds.h"

using namespace reportkinds;

using namespace budget;

namespace {

// The tests share one small chart of layout rows. Each one loads a report through load() or
// NapDongBaoCao, then reads the scratch table back through lines() or rows(), so what is checked
// is what stands in the work schema and not only the returned LoadedLines.
class BudgetTemplates : public budgettest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // A small chart: (item, sub-item, text, order in B07-, order in B15-).
        struct Row {
            const char* item;
            const char* sub;
            const char* text;
            // Only an order above 0 gives a row a place in that layout. Both 0 and -1 leave it
            // out: item 24 with -1 is as absent from a B07- report as item 99 with 0.
            int b07;
            int b15;
        } chart[] = {
            {"22", "00", "Thu kinh phí công đoàn", 2, 5}, {"05", "00", "Số lao động", 1, 1},
            {"13", "00", "Số công đoàn cơ sở", 0, 2},     {"13", "01", "Trong đó", 0, 3},
            {"23", "00", "Thu đoàn phí", 3, 6},           {"99", "00", "Không dùng", 0, 0},
            {"24", "00", "Thu khác", -1, 0},
        };
        // The rows go in out of layout order (22 before 05), so a load that kept the insertion
        // order would fail the checks. The B07- order is stored in quyettoan and the B15- order in
        // THdutoan.
        for (const Row& r : chart)
            insert(db::schema::Reference, QStringLiteral("MLNSCD"),
                   {{QStringLiteral("muc"), QString::fromLatin1(r.item)},
                    {QStringLiteral("tieumuc"), QString::fromLatin1(r.sub)},
                    {QStringLiteral("chitieu"), QString::fromUtf8(r.text)},
                    {QStringLiteral("ploaibc"), QStringLiteral("A")},
                    {QStringLiteral("quyettoan"), r.b07},
                    {QStringLiteral("THdutoan"), r.b15}});
    }
    // The mode and the book are given as text and turned into their enums here. The last flag of
    // LineLoad stays true; LandscapeRowsByUnit shows what it changes.
    LoadedLines load(const QString& title, const QString& mode, qint64 report = 0,
                     const QString& book = QStringLiteral("baocaoNSCD"))
    {
        return NapDongBaoCao(ctx(), LineLoad{title, windowModeOf(mode), bookOf(book), report, true});
    }
    // One text per scratch line: item-sub-item|text|order|figure. A missing text prints as NULL,
    // apart from an empty one, while a missing order or figure prints as nothing. Lines of equal
    // order come by id.
    QStringList lines()
    {
        return rows(QStringLiteral("SELECT masomuc || '-' || masotieumuc || '|' || ifnull(chitieu, 'NULL') || '|' || "
                                   "ifnull(stt, '') || '|' || ifnull(StrSodutoan, '') FROM work.chitieuNSCDtemp ORDER BY stt, id"));
    }
    // Stores one line of a saved report, whose id goes into IDdonvi. The figure is given as shown
    // and its number derived from it, so the two columns agree. The sub-item is read as UTF-8
    // because an asset line keeps its unit of measure there, such as "cái".
    qint64 savedLine(qint64 report, const char* item, const char* sub, int stt, const char* figure,
                     const QString& table = QStringLiteral("chitieuNSCD"))
    {
        return insert(db::schema::Finance, table,
                      {{QStringLiteral("IDdonvi"), report},
                       {QStringLiteral("masomuc"), QString::fromLatin1(item)},
                       {QStringLiteral("masotieumuc"), QString::fromUtf8(sub)},
                       {QStringLiteral("STT"), stt},
                       {QStringLiteral("StrSodutoan"), QString::fromUtf8(figure)},
                       {QStringLiteral("Sodutoan"), numberOfText(QString::fromUtf8(figure))}});
    }
};

TEST_F(BudgetTemplates, NewReportTakesTheKindsLayout)
{
    line("77", "00", 1); // an abandoned report's line
    LoadedLines r = load(kB07, QStringLiteral("nap"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.landscape);
    EXPECT_EQ(lines(), QStringList({QStringLiteral("05-00|Số lao động|1|"), QStringLiteral("22-00|Thu kinh phí công đoàn|2|"),
                                    QStringLiteral("23-00|Thu đoàn phí|3|")}));
    EXPECT_EQ(r.currentLine, 0);
    // A figure not typed yet is NULL, not 0; lines() reads only the text column and would not show
    // the difference.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Sodutoan FROM work.chitieuNSCDtemp LIMIT 1")).isNull());

    // A title without a layout is no failure: an empty title, an unknown kind and B09- each load
    // with ok set and no lines.
    for (const QString& none : {QString(), QStringLiteral("X99-Không có"), QStringLiteral("B09-Báo cáo quyết toán")}) {
        r = load(none, QStringLiteral("nap"));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.lineCount, 0) << none.toStdString();
    }
    // The lower-case b05 finds the same column as a capital would, and B05 and B06 share one
    // layout column.
    EXPECT_EQ(layoutColumn(kindCodeOf(QStringLiteral("b05-x"))), QStringLiteral("khoanchi"));
    EXPECT_EQ(layoutColumn(kindCodeOf(QStringLiteral("B06-x"))), QStringLiteral("khoanchi"));
    EXPECT_EQ(layoutColumn(kindCodeOf(QStringLiteral("B28-x"))), QStringLiteral("THDutoancstv"));
    EXPECT_EQ(layoutColumn(kindCodeOf(kB20)), QStringLiteral("TSCD"));
}

TEST_F(BudgetTemplates, EditMergesSavedLinesWithTodaysLayout)
{
    const qint64 report = 7;
    savedLine(report, "13", "00", 2, "40");   // item 13 is taken from the layout again
    savedLine(report, "13", "01", 3, "30");
    savedLine(report, "22", "00", 9, "5.000"); // its order in the layout moved to 5
    savedLine(report, "88", "00", 4, "12");   // no layout row any more: kept, no text
    savedLine(report + 1, "23", "00", 6, "1"); // another report's line
    LoadedLines r = load(kB15, QStringLiteral("sua"), report);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // 13-00 and 13-01 come back without their 40 and 30, and 22 keeps 5.000 but moves from order 9
    // to 5. 23 is empty because its figure 1 belongs to report 8, and 05, never saved, is added
    // from the layout.
    EXPECT_EQ(lines(), QStringList({QStringLiteral("05-00|Số lao động|1|"),
                                    QStringLiteral("13-00|Số công đoàn cơ sở|2|"),
                                    QStringLiteral("13-01|Trong đó|3|"),
                                    QStringLiteral("88-00|NULL|4|12"),
                                    QStringLiteral("22-00|Thu kinh phí công đoàn|5|5.000"),
                                    QStringLiteral("23-00|Thu đoàn phí|6|")}));
    // A B15- edit stands on item 22, although 23 is the last line.
    EXPECT_EQ(r.currentLine, number(QStringLiteral("SELECT id FROM work.chitieuNSCDtemp WHERE masomuc = '22'")));

    // A B07- edit keeps its item 13 figures (not in its layout: no text) and
    // stands on the last line.
    exec(QStringLiteral("DELETE FROM finance.chitieuNSCD"));
    savedLine(report, "13", "00", 2, "40");
    savedLine(report, "05", "00", 1, "3");
    r = load(kB07, QStringLiteral("sua"), report);
    // Saved 13-00 and layout row 22 both have order 2. The saved line comes first because lines()
    // breaks the tie by id, so the saved lines must enter the scratch table before the rows added
    // from the layout.
    EXPECT_EQ(lines(), QStringList({QStringLiteral("05-00|Số lao động|1|3"), QStringLiteral("13-00|NULL|2|40"),
                                    QStringLiteral("22-00|Thu kinh phí công đoàn|2|"),
                                    QStringLiteral("23-00|Thu đoàn phí|3|")}));
    EXPECT_EQ(r.currentLine, number(QStringLiteral("SELECT id FROM work.chitieuNSCDtemp WHERE masomuc = '23'")));

    // The consolidated book reads its own line table; a layout row named by
    // the empty text is a row without a name, whose line and figure stay.
    exec(QStringLiteral("UPDATE reference.MLNSCD SET chitieu = '' WHERE muc = '23'"));
    savedLine(report, "05", "00", 1, "8", QStringLiteral("chitieutonghopNSCD"));
    savedLine(report, "23", "00", 3, "9", QStringLiteral("chitieutonghopNSCD"));
    r = load(kB07, QStringLiteral("sua"), report, QStringLiteral("TonghopbaocaoNSCD"));
    EXPECT_EQ(lines(), QStringList({QStringLiteral("05-00|Số lao động|1|8"), QStringLiteral("22-00|Thu kinh phí công đoàn|2|"),
                                    QStringLiteral("23-00|NULL|3|9")}));
}

TEST_F(BudgetTemplates, AssetReportByAssetKinds)
{
    // A kind list of its own, not the one the template ships.
    exec(QStringLiteral("DELETE FROM reference.loaits"));
    // For an asset report the kind's code serves as the item, its unit of measure as the sub-item
    // and its name as the text. Kind 2 has order 0, so a new report leaves it out.
    for (auto [code, name, unit, order] : {std::tuple{"1", "Nhà cửa", "", 1}, std::tuple{"101", "Nhà làm việc", "m2", 2},
                                           std::tuple{"2", "Máy móc", "cái", 0}})
        insert(db::schema::Reference, QStringLiteral("loaits"),
               {{QStringLiteral("maloaits"), QString::fromLatin1(code)},
                {QStringLiteral("tenloaits"), QString::fromUtf8(name)},
                {QStringLiteral("donvitinh"), QString::fromUtf8(unit)},
                {QStringLiteral("TSCD"), order}});
    LoadedLines r = load(kB20, QStringLiteral("nap"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(lines(), QStringList({QStringLiteral("1-|Nhà cửa|1|"), QStringLiteral("101-m2|Nhà làm việc|2|")}));

    // Saved with an outdated unit, "cũ". The line is matched by its code alone, so it keeps its
    // figure 100 and takes today's unit, m2.
    savedLine(3, "101", "cũ", 2, "100");
    savedLine(3, "2", "cái", 3, "7");
    savedLine(3, "999", "cái", 4, "5"); // its asset kind was deleted
    r = load(kB20, QStringLiteral("sua"), 3);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Kind 2 has no place in the layout but still exists, so its saved line stays, with its saved
    // order 3. Kind 999 exists no more and its line is dropped, unlike item 88 of the chart
    // reports, which is kept without a text.
    EXPECT_EQ(lines(), QStringList({QStringLiteral("1-|Nhà cửa|1|"), QStringLiteral("101-m2|Nhà làm việc|2|100"),
                                    QStringLiteral("2-cái|Máy móc|3|7")}));
}

TEST_F(BudgetTemplates, LandscapeRowsByUnit)
{
    // The consolidated S84- book: its own scratch table, made when missing.
    exec(QStringLiteral("DROP TABLE work.TonghopchitietTHNSCDtemp"));
    // Codes and areas are paired so that the two sort orders differ: by code 01, 02, 03, by area
    // 02 (A), 03 (B), 01 (C). Row 04 belongs to report 6 and must not appear.
    for (auto [id, code, area] : {std::tuple{5, "03", "B"}, std::tuple{5, "01", "C"}, std::tuple{5, "02", "A"},
                                  std::tuple{6, "04", "D"}})
        insert(db::schema::Finance, QStringLiteral("TonghopchitietTHNSCD"),
               {{QStringLiteral("IDdonvi"), id}, {QStringLiteral("tendonvi"), QString::fromLatin1(code)},
                {QStringLiteral("tinhnganh"), QString::fromLatin1(area)}});
    const QString s84 = QStringLiteral("S84-Sổ tổng hợp quyết toán thu, chi tài chính công đoàn");
    LoadedLines r = NapDongBaoCao(ctx(), LineLoad{s84, WindowMode::Edit, budget::Book::Summary, 5, true});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.landscape);
    EXPECT_EQ(r.scratchTable, QStringLiteral("TonghopchitietTHNSCDtemp"));
    EXPECT_EQ(r.storedTable, QStringLiteral("TonghopchitietTHNSCD"));
    // The rows are read by id, so this checks the order in which the load inserted them. With the
    // last flag true they go in by tendonvi.
    EXPECT_EQ(rows(QStringLiteral("SELECT tendonvi FROM work.TonghopchitietTHNSCDtemp ORDER BY id")),
              QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    // With the flag false the same rows go in by tinhnganh. Three rows and not six show that the
    // second load replaced the first.
    r = NapDongBaoCao(ctx(), LineLoad{s84, WindowMode::Edit, budget::Book::Summary, 5, false});
    EXPECT_EQ(rows(QStringLiteral("SELECT tendonvi FROM work.TonghopchitietTHNSCDtemp ORDER BY id")),
              QStringList({QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("01")}));

    // A new S84- book starts with no rows; an input-book B13- uses chitietTHSNCT.
    r = NapDongBaoCao(ctx(), LineLoad{s84, WindowMode::New, budget::Book::Summary, 0, true});
    EXPECT_EQ(r.lineCount, 0);
    r = NapDongBaoCao(ctx(),
                      LineLoad{QStringLiteral("B13-Tổng hợp"), WindowMode::New, budget::Book::Entered, 0, true});
    // The kind and the book together choose the table pair, so both names are checked: the scratch
    // table the lines are edited in and the stored one they belong to.
    EXPECT_EQ(r.scratchTable, QStringLiteral("chitietTHSNCTtemp"));
    EXPECT_EQ(r.storedTable, QStringLiteral("ChitietTHSNCT"));
}

TEST_F(BudgetTemplates, ScratchHeaderOfANewReport)
{
    insert(db::schema::Work, QStringLiteral("baocaoNSCDtemp"), {{QStringLiteral("loaibaocao"), QStringLiteral("B07-")}});
    // The call returns the book's scratch table name and empties that table, so a header left by
    // an earlier report does not reach the new one.
    EXPECT_EQ(prepareScratchHeader(ctx(), Book::Entered), QStringLiteral("baocaoNSCDtemp"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.baocaoNSCDtemp")), 0);
    exec(QStringLiteral("DROP TABLE work.TonghopbaocaoNSCDtemp"));
    EXPECT_EQ(prepareScratchHeader(ctx(), Book::Summary), QStringLiteral("TonghopbaocaoNSCDtemp"));
    // The dropped table is made again with the columns of its stored counterpart, so the two can
    // be compared column by column.
    EXPECT_EQ(s.columns(db::schema::Work, QStringLiteral("TonghopbaocaoNSCDtemp")),
              s.columns(db::schema::Finance, QStringLiteral("TonghopbaocaoNSCD")));
}

TEST_F(BudgetTemplates, FailureLeavesTheLinesAsTheyWere)
{
    line("77", "00", 1);
    // A B07- load reads its orders from quyettoan, so without that column it must fail. The line
    // put in beforehand has to survive, which a load that cleared the scratch table and kept that
    // change on failure would break.
    exec(QStringLiteral("ALTER TABLE reference.MLNSCD RENAME COLUMN quyettoan TO quyettoan_old"));
    LoadedLines r = load(kB07, QStringLiteral("nap"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(lines(), QStringList({QStringLiteral("77-00|x|1|")}));
}

} // namespace
