// The register's windowless routines: kinds and layouts, period months, the
// list and line queries, the unit's own information.
#include "budget/budgetregister.h"
#include "catalogs/catalogs_fixture.h"

#include "platform/db/recordset.h"
#include "schema/schema.h"

using namespace budget;

namespace {

// Kinds are recognised by the four-character code at the start of the title, whatever its letter
// case; the text after the code plays no part.
TEST(BudgetKinds, LayoutAndNewReportLists)
{
    // Six codes give "ngang". Everything else gives "doc", including an empty title and one too
    // short to hold a code, so the function has an answer for any title.
    const std::pair<const char*, const char*> layouts[] = {
        {"S83-x", "ngang"}, {"s84-x", "ngang"}, {"B21-x", "ngang"}, {"b19-", "ngang"}, {"B13-x", "ngang"},
        {"B12-x", "ngang"}, {"B20-x", "doc"},   {"B07-x", "doc"},   {"", "doc"},      {"B1", "doc"},
    };
    for (auto [title, want] : layouts)
        EXPECT_EQ(KieuTrangBaoCao(QString::fromUtf8(title)), QLatin1String(want)) << title;
    EXPECT_EQ(reportKinds().size(), 24);
    // The lower-case title must find the B07b entry, not B07-, which shares its first three
    // characters.
    EXPECT_EQ(kindOfTitle(QStringLiteral("b07b-xyz"))->position, 7);
    // Three characters are no full code and match neither "B07-" nor "B07b"; the result is then a
    // null pointer, which callers have to expect.
    EXPECT_EQ(kindOfTitle(QStringLiteral("B07")), nullptr);
    // Reduces the titles to their codes in list order, so the comparisons below fix the sequence
    // of the kinds as well as their presence.
    auto codes = [](const QStringList& titles) {
        QStringList out;
        for (const QString& t : titles)
            out << t.left(4);
        return out.join(u' ');
    };
    // Both flags change the choice. With the first one true the S83 and S84 books lead the list;
    // with the second one true the list is the shorter of its pair, 4 kinds against 16 and 9
    // against 12. B07- and B20- appear in all four lists.
    EXPECT_EQ(codes(kindsForNewReport(false, true)), QStringLiteral("B14- B07- B07b B20-"));
    EXPECT_EQ(codes(kindsForNewReport(false, false)),
              QStringLiteral("B14- B07- B15- B08- B20- B15c B08c B15b B08b B17- B09- B19- B12- B13- B05- B06-"));
    EXPECT_EQ(codes(kindsForNewReport(true, true)), QStringLiteral("S83- S84- B26- B25- B27- B28- B20- B21- B07-"));
    EXPECT_EQ(codes(kindsForNewReport(true, false)),
              QStringLiteral("S83- S84- B15- B08- B20- B21- B19- B12- B13- B15c B08c B07-"));
}

// The first argument selects the start or the end of the period, and the answer is month and day
// as four digits without a year, so the third quarter starts at "0701" and the second ends at
// "0630".
TEST(BudgetPeriods, FirstAndLastMonthDayOfEachPeriod)
{
    // Letter case is ignored in both arguments. A period that is not recognised, such as "Quý V"
    // or an empty text, gives an empty string and no default date.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"mutdau", "Quý III", "0701"},         {"mutcuoi", "6 tháng đầu năm", "0630"},
        {"MUTDAU", "cả năm", "0101"},          {"mutcuoi", "Cả năm", "1231"},
        {"mutcuoi", "9 tháng đầu năm", "0930"}, {"mutdau", "6 tháng cuối năm", "0701"},
        {"mutdau", "Quý I", "0101"},            {"mutcuoi", "Quý II", "0630"},
        {"mutdau", "Quý IV", "1001"},           {"mutcuoi", "Quý IV", "1231"},
        {"mutdau", "Quý V", ""},                {"mutcuoi", "", ""},
    };
    for (auto [which, period, want] : cases)
        EXPECT_EQ(ThangDauCuoiKy(QLatin1String(which), QString::fromUtf8(period)), QString::fromUtf8(want))
            << which << " " << period;
    // A computation, not a pick: the shared period fields stay as they were.
    G().gTuNgay = QStringLiteral("unchanged");
    ThangDauCuoiKy(QStringLiteral("mutdau"), QStringLiteral("Quý II"));
    // The sentinel is no date, so a write by the call above could not be mistaken for the old
    // content.
    EXPECT_EQ(G().gTuNgay, QStringLiteral("unchanged"));
}

// Adds nothing to the shared fixture; it gives the database tests of this file a suite name of
// their own.
class BudgetFiles : public catalogstest::Fixture {};

// Follows one OwnUnitInfo through five reads. What a field holds after a read depends on the row,
// on the file path passed in, and on what the same object held from the read before.
TEST_F(BudgetFiles, UnitInformationKeepsAValueOnlyWithinOneFinanceFile)
{
    const db::Database& ref = G().gDbThamKhao;
    // Must stay the same object for all the reads below, since the carrying over of old values is
    // what is being tested.
    OwnUnitInfo info;
    // An UPDATE creates no row, so this relies on the fixture having filled the table already.
    exec(QStringLiteral("UPDATE reference.thongtinchung SET Tendonvi = 'Đơn vị X', DekyBC2 = 'KT. Chủ tịch', "
                        "Khoidonvi = '3'"));
    DocThongTinDonVi(ref, QStringLiteral("/a/TCCD2015.MDB"), info);
    EXPECT_EQ(info.unitName, QStringLiteral("Đơn vị X"));
    EXPECT_EQ(info.signingLine2, QStringLiteral("KT. Chủ tịch"));
    // The count is expected to be the value just written to the column Khoidonvi.
    EXPECT_EQ(info.staffCount, QStringLiteral("3"));
    exec(QStringLiteral("UPDATE reference.thongtinchung SET DekyBC2 = NULL"));
    // The same path in other letter case counts as the same file; if it did not, the signing line
    // would be emptied here.
    DocThongTinDonVi(ref, QStringLiteral("/A/tccd2015.mdb"), info);
    EXPECT_EQ(info.signingLine2, QStringLiteral("KT. Chủ tịch")); // a Null keeps the value
    // The column is still NULL, so the signing line can be empty now only because the change of
    // path cleared it. The unit name is filled again from the row.
    DocThongTinDonVi(ref, QStringLiteral("/b/TCCD2016.MDB"), info);
    EXPECT_TRUE(info.signingLine2.isEmpty()); // another file: nothing carried over
    EXPECT_EQ(info.unitName, QStringLiteral("Đơn vị X"));
    exec(QStringLiteral("DELETE FROM reference.thongtinchung"));
    // With the path unchanged and no row left to read, the fields keep their values; an empty
    // table does not clear them.
    DocThongTinDonVi(ref, QStringLiteral("/b/TCCD2016.MDB"), info);
    EXPECT_EQ(info.unitName, QStringLiteral("Đơn vị X"));
}

// Three stored reports are searched with one filter setting after another. Text is matched as
// typed, so apostrophes and wildcard characters are placed in the data and in the filters on
// purpose.
TEST_F(BudgetFiles, FilterQueryBindsEveryValue)
{
    const db::Database& fin = G().gDbTaiChinh;
    // Every row gets the unit block "O'Hara", whose apostrophe would end an SQL string early if
    // the value were pasted into the statement.
    auto add = [&](const char* title, const char* unit, int temp, const char* period = "Quý I") {
        insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
               {{"loaibaocao", QString::fromUtf8(title)}, {"Tendonvi", QString::fromUtf8(unit)}, {"IDphongban", temp},
                {"kybaocao", QString::fromUtf8(period)}, {"Khoidonvi", "O'Hara"}});
    };
    add("B07-Báo cáo quyết toán", "Công đoàn Hoà Bình", 0);
    add("B07b-Báo cáo quyết toán", "Công đoàn Hoà Bình", 0);
    // The one row with 1111 in IDphongban. The list shows it with "(T)", and the unsettled filter
    // further down finds this row alone.
    add("B07-Báo cáo quyết toán", "Công đoàn 50%_x", 1111, "Quý II");
    // Runs the built query and collects Tendonvimoi, the display name put together from the kind
    // code, the "(T)" mark where it applies, and the unit name.
    auto names = [&](const ListFilter& l) {
        const Statement q = enteredListQuery(fin, l);
        const db::Recordset rs = s.query(q.sql, q.params);
        EXPECT_TRUE(rs.ok()) << rs.error().toStdString();
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, QStringLiteral("Tendonvimoi")).toString();
        return out;
    };
    ListFilter l;
    // A default filter is switched off and lets all three rows through.
    EXPECT_EQ(names(l).size(), 3);
    l.on = true;
    l.byReportKind = true;
    // Longer than the stored titles and still a match for both B07- rows, while B07b is left out:
    // the code is compared, not the whole title.
    l.reportKind = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
    EXPECT_EQ(names(l), (QStringList{QStringLiteral("B07- Công đoàn Hoà Bình"), QStringLiteral("B07-(T) Công đoàn 50%_x")}));
    l.byReportKind = false;
    l.byUnitName = true;
    // Upper-case "À" must match "à" as well. With the kind filter off again, the B07- and the B07b
    // report of that unit are both found.
    l.unitName = QStringLiteral("HOÀ");
    EXPECT_EQ(names(l).size(), 2);
    l.unitName = QStringLiteral("50%");
    EXPECT_EQ(names(l), QStringList{QStringLiteral("B07-(T) Công đoàn 50%_x")});
    // These characters occur in "50%_x" exactly as typed, so a literal search finds that row.
    l.unitName = QStringLiteral("0%_");
    EXPECT_EQ(names(l).size(), 1);
    // As a LIKE pattern this would match "50%_x": a 5, one character, then anything. As plain text
    // it occurs in no unit name.
    l.unitName = QStringLiteral("5_%");
    EXPECT_TRUE(names(l).isEmpty()); // wildcards are taken literally
    l.byUnitName = false;
    l.byUnitBlock = true;
    l.unitBlock = QStringLiteral("O'Hara");
    EXPECT_EQ(names(l).size(), 3);
    l.byUnitBlock = false;
    // The unit filters are off by now, so this condition alone reduces three rows to one.
    l.unsettledOnly = true;
    EXPECT_EQ(names(l), QStringList{QStringLiteral("B07-(T) Công đoàn 50%_x")});
    // A ticked filter with nothing counting is another query than the unfiltered one.
    EXPECT_NE(enteredListQuery(fin, ListFilter{true}).key(), enteredListQuery(fin, ListFilter{}).key());
    // The braces set the first member, the switch itself, and leave the rest at their defaults.
    ListFilter p{true};
    p.byProvince = true;
    p.province = QStringLiteral("Hà Nội");
    EXPECT_EQ(enteredListQuery(fin, p).key(), enteredListQuery(fin, ListFilter{true}).key()); // the panel is closed
}

// Rows are inserted with a unit id alone, so what the checks read back comes from the column
// defaults of the schema.
TEST_F(BudgetFiles, LandscapeRowsCarryEveryFigureAsAZeroedAmountPair)
{
    for (const char* t : {"chitietTHSNCT", "tonghopchitietTHSNCT", "TonghopchitietTHNSCD"}) {
        const qint64 id = insert(db::schema::Finance, QLatin1String(t), {{"IDdonvi", 1}});
        // A sample across the naming patterns: plain numbers, longer numbers, and the lettered
        // totals.
        for (const char* f : {"f05", "f01011", "f49", "fIA", "fIIB", "f76", "f2201"}) {
            // Table and column names cannot be bound as parameters, so they are placed in the text
            // with arg(), while the row id is bound.
            EXPECT_EQ(s.scalar(QStringLiteral("SELECT %1 FROM finance.%2 WHERE id = ?").arg(QLatin1String(f), QLatin1String(t)),
                               {id})
                          .toDouble(),
                      0.0)
                << t << " " << f;
            // Naming a column that does not exist makes the statement fail, so success is enough
            // to prove that the Str partner is there.
            EXPECT_TRUE(s.exec(QStringLiteral("SELECT Str%1 FROM finance.%2").arg(QLatin1String(f), QLatin1String(t))));
        }
        // typeof reports how the value is stored. A missing default would give "null" and a
        // whole-number column "integer", so "real" confirms the default and the column type
        // together.
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT typeof(ploaibc) FROM finance.%1 WHERE id = ?").arg(QLatin1String(t)), {id})
                      .toString(),
                  QStringLiteral("real"));
    }
    // The scratch copies in the work database have the same layout.
    EXPECT_EQ(s.columns(db::schema::Work, QStringLiteral("chitietTHSNCTtemp")),
              s.columns(db::schema::Finance, QStringLiteral("chitietTHSNCT")));
    // The exchange file kind declares the consolidated book's tables.
    QStringList names;
    for (const db::TableDef& t : schemadef::tables(schemadef::FileKind::Exchange))
        names << t.name;
    // The list is compared in order, so moving a table within the declaration fails here just as
    // adding one does.
    EXPECT_EQ(names, (QStringList{"tonghopbaocaoNSCD", "chitieutonghopNSCD", "tonghopchitietTHSNCT"}));
}

} // namespace
