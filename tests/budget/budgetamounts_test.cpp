// Display texts and stored numbers of report lines and rows.
#include "budgetlines_fixture.h"
#include "support/seed.h"
#include "core/worktransaction.h"

using namespace budget;

namespace {

class BudgetAmounts : public budgettest::Fixture {};

TEST(BudgetAmountTexts, TextToNumberAndBack)
{
    struct {
        const char* text;
        double number;
    } reads[] = {{"1.234,5", 1234500}, {"-12", -12000}, {"+ 7", 7000}, {"", 0}, {"abc", 0}, {"12,3456", 12346}};
    for (const auto& r : reads)
        EXPECT_EQ(numberOfText(QString::fromUtf8(r.text)), r.number) << r.text;
    struct {
        double number;
        const char* text;
    } writes[] = {{1234500, "1.234"}, {1235500, "1.236"}, {-1234567, "-1.235"}, {400, ""}, {0, ""}, {999999999000, "999.999.999"}};
    for (const auto& w : writes)
        EXPECT_EQ(textOfNumber(w.number), QString::fromUtf8(w.text)) << w.number;
}

TEST_F(BudgetAmounts, CurrentLineBothWays)
{
    const qint64 id = insert(db::schema::Work, QStringLiteral("chitieuNSCDtemp"),
                             {{QStringLiteral("StrSodutoan"), QStringLiteral("1.234,5")},
                              {QStringLiteral("Sodutoan"), 1.0},
                              {QStringLiteral("StrSoluyke"), QStringLiteral("ghi chú")},
                              {QStringLiteral("Soquyettoan"), 77.0}, // its text is Null: kept
                              {QStringLiteral("SouocTHnamtruoc"), 1235500.0},
                              {QStringLiteral("StrSouocTHnamtruoc"), QStringLiteral("old")}});
    db::Recordset rs = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM work.chitieuNSCDtemp WHERE id = ?"), {id});
    WorkTransaction save(s); // the report's save holds the conversion
    ASSERT_TRUE(rs.edit());
    ChuyenChuSangSo(rs);
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(rs.value(QStringLiteral("Sodutoan")).toDouble(), 1234500.0);
    EXPECT_EQ(rs.value(QStringLiteral("Soluyke")).toDouble(), 0.0);
    EXPECT_EQ(rs.value(QStringLiteral("Soquyettoan")).toDouble(), 77.0);
    EXPECT_EQ(rs.value(QStringLiteral("SouocTHnamtruoc")).toDouble(), 0.0); // "old" reads 0

    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET SouocTHnamtruoc = 1235500, Soduyetdutoan = 5000, "
                        "StrSoduyetdutoan = 'note' WHERE id = ?"),
         {id});
    rs.requery();
    ASSERT_TRUE(rs.edit());
    ChuyenSoSangChu(rs, kindCodeOf(QStringLiteral("B14-Báo cáo dự toán")));
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(rs.text(QStringLiteral("StrSodutoan")), QStringLiteral("1.234")); // decimals lost, as shown
    EXPECT_EQ(rs.text(QStringLiteral("StrSouocTHnamtruoc")), QStringLiteral("1.236"));
    EXPECT_EQ(rs.text(QStringLiteral("StrSoquyettoan")), QString()); // 77 thousandths round to nothing
    EXPECT_EQ(rs.text(QStringLiteral("StrSoduyetdutoan")), QStringLiteral("note")); // the estimate's note stays
    EXPECT_TRUE(rs.value(QStringLiteral("StrSoduyetquyettoan")).isNull());     // Null number: text untouched
}

TEST_F(BudgetAmounts, LandscapeColumnsByKind)
{
    QStringList cols{QStringLiteral("id"), QStringLiteral("STT")};
    for (const char* f : {"f05", "chiKDDV", "f50", "f52", "f55", "f62", "f63", "f64", "f65", "f66", "f70", "f74", "f75",
                          "f76", "fIA", "F01011", "trichlapquy"}) {
        cols << QString::fromLatin1(f) << QStringLiteral("Str") + QString::fromLatin1(f);
    }
    cols << QStringLiteral("fNoText");
    EXPECT_EQ(landscapeColumns(kindCodeOf(QStringLiteral("B13-Tổng hợp")), cols).join(u','),
              QStringLiteral("f55,f62,f65,f66,f70,f74,f75,f76"));
    EXPECT_EQ(landscapeColumns(kindCodeOf(QStringLiteral("b21-Tổng hợp")), cols).join(u','),
              QStringLiteral("f66,f70,f74"));
    // The summary books' grid edits two figures stored outside the "f" columns.
    EXPECT_EQ(landscapeColumns(kindCodeOf(QStringLiteral("S84-Sổ")), cols).join(u','),
              QStringLiteral("f05,f50,f52,f55,f62,f63,f64,f65,f66,f70,f74,f75,f76,fIA,F01011,trichlapquy,chiKDDV"));
    EXPECT_EQ(landscapeColumns(kindCodeOf(QStringLiteral("s83-Sổ")), cols),
              landscapeColumns(kindCodeOf(QStringLiteral("S84-Sổ")), cols));
    EXPECT_EQ(landscapeColumns(kindCodeOf(QStringLiteral("B12-Tổng hợp")), cols).join(u','),
              QStringLiteral("f05,chiKDDV,f50,f52,f55,f62,f65,f66,f70,f74,f75,f76"));
}

TEST_F(BudgetAmounts, WholeReportAtSave)
{
    // Portrait: every line, every pair.
    for (const char* t : {"1.000", "2,5", ""})
        insert(db::schema::Work, QStringLiteral("chitieuNSCDtemp"), {{QStringLiteral("StrSoquyettoan"), QString::fromUtf8(t)}});
    db::Recordset rs = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM work.chitieuNSCDtemp ORDER BY id"));
    WorkTransaction save(s); // the report's save holds the conversion
    ASSERT_TRUE(QuyDoiCotChuSangSo(rs, kindCodeOf(QStringLiteral("B07-Báo cáo"))));
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rows(QStringLiteral("SELECT cast(Soquyettoan AS INTEGER) FROM work.chitieuNSCDtemp ORDER BY id")),
              QStringList({QStringLiteral("1000000"), QStringLiteral("2500"), QStringLiteral("0")}));

    // Landscape: a B21- row converts f66 to f74 only; a Null text keeps its
    // number, and f75 (outside the kind) keeps its stored 0.
    insert(db::schema::Work, QStringLiteral("chitietTHSNCTtemp"),
           {{QStringLiteral("Strf66"), QStringLiteral("3.000")}, {QStringLiteral("Strf75"), QStringLiteral("9")},
            {QStringLiteral("f67"), 42.0}});
    db::Recordset land = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM work.chitietTHSNCTtemp"));
    ASSERT_TRUE(
        QuyDoiCotChuSangSo(land, kindCodeOf(QStringLiteral("B21-Tổng hợp báo cáo tình hình tăng, giảm TSCĐ"))));
    EXPECT_EQ(rows(QStringLiteral("SELECT ifnull(f66, 'n') || '|' || ifnull(f75, 'n') || '|' || f67 FROM work.chitietTHSNCTtemp")),
              QStringList({QStringLiteral("3000000.0|0.0|42.0")}));

    db::Recordset none = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM work.chitieuNSCDtemp WHERE 0"));
    EXPECT_TRUE(QuyDoiCotChuSangSo(none, kindCodeOf(QStringLiteral("B07-"))));
}

// What the save stores for a typed figure, to the last digit and with its
// storage class: whole amounts of one to thirteen digits, with and without
// the dots, spaces and signs, decimals rounded to the thousandth (half to
// even), an empty text and a word. A 13-digit amount with three decimals is
// still exact (below 2^53 thousandths).
TEST_F(BudgetAmounts, EachTypedFigureIsStoredExactlyAsItsThousandths)
{
    struct Case {
        const char* text;
        qint64 stored;
    };
    const Case cases[] = {
        {"1", 1000},
        {"12", 12000},
        {"123", 123000},
        {"1.234", 1234000},
        {"12.345", 12345000},
        {"123.456", 123456000},
        {"1.234.567", 1234567000},
        {"12.345.678", 12345678000},
        {"123.456.789", 123456789000},
        {"1.234.567.890", 1234567890000},
        {"12.345.678.901", 12345678901000},
        {"123.456.789.012", 123456789012000},
        {"1.234.567.890.123", 1234567890123000},
        {"9.999.999.999.999", 9999999999999000},
        {"999.999.999.999", 999999999999000},
        {"1234567", 1234567000},
        {" 1 234 ", 1234000},
        {"+ 7", 7000},
        {"-12", -12000},
        {"-1.234.567.890.123", -1234567890123000},
        {"1,5", 1500},
        {",5", 500},
        {"0,001", 1},
        {"0,0005", 0},
        {"0,0015", 2},
        {"12,3456", 12346},
        {"999.999.999.999,999", 999999999999999},
        {"1.234.567.890.123,456", 1234567890123456},
        {"-0,25", -250},
        {"12abc", 12000},
        {"abc", 0},
        {"-", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        insert(db::schema::Work, QStringLiteral("chitieuNSCDtemp"),
               {{QStringLiteral("StrSoquyettoan"), QString::fromUtf8(c.text)}});
    db::Recordset rs = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM work.chitieuNSCDtemp ORDER BY id"));
    WorkTransaction save(s); // the report's save holds the conversion
    ASSERT_TRUE(QuyDoiCotChuSangSo(rs, kindCodeOf(QStringLiteral("B07-Báo cáo"))));
    const QStringList stored = rows(QStringLiteral(
        "SELECT typeof(Soquyettoan) || '|' || cast(Soquyettoan AS INTEGER) FROM work.chitieuNSCDtemp ORDER BY id"));
    ASSERT_EQ(stored.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(stored[qsizetype(i)], QStringLiteral("real|") + QString::number(cases[i].stored)) << cases[i].text;
}

// A line that cannot be written ends the pass: no later line is made a
// number, and what the engine said of that line is the session's last
// failure, the cause the save then tells (a later line written would hide it).
TEST_F(BudgetAmounts, TheFirstLineThatCannotBeWrittenEndsThePassWithItsCause)
{
    for (const char* t : {"1.000", "2.000", "3.000"})
        insert(db::schema::Work, QStringLiteral("chitieuNSCDtemp"), {{QStringLiteral("StrSoquyettoan"), QString::fromUtf8(t)}});
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TEMP TRIGGER stop BEFORE UPDATE ON chitieuNSCDtemp WHEN old.StrSoquyettoan"
                                      " = '1.000' BEGIN SELECT RAISE(ABORT, 'line one refused'); END")))
        << s.lastError().toStdString();
    db::Recordset rs = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM work.chitieuNSCDtemp ORDER BY id"));
    WorkTransaction save(s); // the report's save holds the conversion
    EXPECT_FALSE(QuyDoiCotChuSangSo(rs, kindCodeOf(QStringLiteral("B07-Báo cáo"))));
    EXPECT_TRUE(s.lastError().contains(QLatin1String("line one refused"))) << s.lastError().toStdString();
    EXPECT_EQ(rs.errorCode() & 0xff, 19); // the constraint the trigger raised
    EXPECT_EQ(rows(QStringLiteral("SELECT count(Soquyettoan) FROM work.chitieuNSCDtemp")), QStringList{QStringLiteral("0")});
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DROP TRIGGER temp.stop")));
}

} // namespace
