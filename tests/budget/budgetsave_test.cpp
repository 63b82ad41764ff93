// Saving a budget report without its window: the duplicate checks, the
// header checks of a save and the writer of header and lines.
#include "budget/budgetlines_fixture.h"
#include "budget/bookclosing.h"
#include "budget/budgetdelete.h"
#include "budget/budgetsave.h"
#include "budget/budgettemplates.h"
#include "support/lockelsewhere.h"
#include "support/statementfault.h"

#include <optional>
#include "support/reportkinds.h"

using namespace reportkinds;

using namespace budgettest;
using namespace budget;

namespace {

const QString kGrassroots = QStringLiteral("Công đoàn cơ sở Hoà Bình");
const QString kAnPhu = QStringLiteral("Công đoàn cơ sở An Phú");
// SetUp adds rows for the two names above but none for this one. The tests hand it over as ownName
// instead, the name of the unit that keeps the books.
const QString kDistrictOffice = QStringLiteral("Liên đoàn Lao động quận Ba Đình");

// Gives each test two known units, the right to save and a stamp row. The base SetUp has to run
// first, because the inserts and queries here use the database through it.
class BudgetSave : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The save tests depend on the "-Ns" part: FailedSaveWritesNothing cuts this value down to
        // "Ks" and expects saveReport to refuse.
        G().gQuyenHan = QStringLiteral("Ks-Ns");
        for (const QString& u : {kGrassroots, kAnPhu})
            insert(db::schema::Reference, QStringLiteral("phongban"), {{"tenphongban", u}});
        // Read after the inserts so that both names are in the set; it is the unit list that
        // checkReportHeader compares a typed name with.
        units = s.query(QStringLiteral("SELECT * FROM reference.phongban"));
        // The stamp tests compare the counter before and after a save, so there must be a row to
        // count in. An existing row is left alone, which avoids a second one.
        if (number(QStringLiteral("SELECT count(*) FROM finance.khoa")) == 0)
            exec(QStringLiteral("INSERT INTO finance.khoa (solanupdate) VALUES (3)"));
    }
    // Writes a header straight into the table, past saveReport and its checks, which is how the
    // tests can create duplicates. It stores no lines and leaves the stamp to the caller.
    qint64 saved(const QString& title, const QString& period, const QString& unit)
    {
        return insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                      {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", unit}, {"IDphongban", 0}});
    }
    db::Recordset units;
};

// Compared as a whole, so the two spaces before "để" matter. The quoted title, unit and period
// match the row saved from kB07, kGrassroots and "Quý I".
const QString kDupHoaBinh =
    QStringLiteral("Đã có báo cáo 'B07-Báo cáo quyết toán thu, chi tài chính công đoàn' trùng tên đơn vị (Công đoàn cơ sở "
                   "Hoà Bình), kỳ báo cáo (Quý I). Cần kiểm tra, sửa lại các yếu tố tên báo cáo, tên đơn vị, kỳ báo cáo  "
                   "để không bị trùng báo cáo!");

TEST_F(BudgetSave, DuplicateOfTheReportInTheHeader)
{
    const qint64 id = saved(kB07, QStringLiteral("Quý I"), kGrassroots);
    // The next check passes an upper-case title and a lower-case period yet expects this same
    // text, so the message must show the stored spelling, not the one asked for. The title has
    // accented letters, which SQLite's built-in case folding leaves alone; the comparison has to
    // fold those too.
    EXPECT_EQ(KiemTraTrungBaoCao(G().gDbTaiChinh, kB07, QStringLiteral("Quý I"), kGrassroots), kDupHoaBinh);
    // Titles differing only in case are the same; the name's apostrophe is data.
    EXPECT_EQ(KiemTraTrungBaoCao(G().gDbTaiChinh, kB07.toUpper(), QStringLiteral("quý i"), kGrassroots), kDupHoaBinh);
    // Passing the report's own id leaves it out of the search; otherwise saving an edited report
    // would always find itself as the duplicate.
    EXPECT_TRUE(KiemTraTrungBaoCao(G().gDbTaiChinh, kB07, QStringLiteral("Quý I"), kGrassroots, id).isEmpty());
    // One extra letter makes another title: the comparison takes the whole text, not a beginning.
    EXPECT_TRUE(KiemTraTrungBaoCao(G().gDbTaiChinh, kB07 + QStringLiteral("x"), QStringLiteral("Quý I"), kGrassroots).isEmpty());
    EXPECT_TRUE(KiemTraTrungBaoCao(G().gDbTaiChinh, kB07, QStringLiteral("Quý I"), QStringLiteral("O'Neil")).isEmpty());
}

TEST_F(BudgetSave, DuplicateAmongTheInputsOfAConsolidation)
{
    // Three equal headers form one group, reported with its count. The two "Quý II" headers below
    // are also duplicates of each other, but stay out while the period list holds only "Quý I".
    for (int i = 0; i < 3; ++i)
        saved(kB07, QStringLiteral("Quý I"), kAnPhu);
    saved(kB07, QStringLiteral("Quý II"), kGrassroots);
    saved(kB07, QStringLiteral("Quý II"), kGrassroots);
    // The unit is left empty, which puts no limit on it: the group of An Phú is found without
    // being named.
    DuplicateCheckInput in{{kB07}, {QStringLiteral("Quý I")}, QString(), QString()};
    EXPECT_EQ(KiemTraTrungBaoCao(G().gDbTaiChinh, in),
              QStringLiteral("Có 3 báo cáo đầu vào loại 'B07-Báo cáo quyết toán thu, chi tài chính công đoàn' trùng tên "
                             "đơn vị (Công đoàn cơ sở An Phú), kỳ báo cáo (Quý I). Cần kiểm tra loại bỏ báo cáo đầu vào "
                             "đã nhập trùng!"));
    // Hoà Bình has rows only in "Quý II", while the list still holds only "Quý I", so nothing is
    // left to count.
    in.unit = kGrassroots;
    EXPECT_TRUE(KiemTraTrungBaoCao(G().gDbTaiChinh, in).isEmpty());
    // Adding the second period brings in the two Hoà Bình rows. The count is 2 and not 3 because
    // the unit still shuts out An Phú.
    in.periods << QStringLiteral("Quý II");
    EXPECT_TRUE(KiemTraTrungBaoCao(G().gDbTaiChinh, in).startsWith(QStringLiteral("Có 2 báo cáo")));
    // A period text cannot widen the set.
    in.periods = {QStringLiteral("%")};
    // With the unit open again, the An Phú group would be reported if "%" worked as a wildcard. An
    // empty answer shows that it is compared as plain text.
    in.unit.clear();
    EXPECT_TRUE(KiemTraTrungBaoCao(G().gDbTaiChinh, in).isEmpty());
}

TEST_F(BudgetSave, HeaderChecksLeaveTheLastFailingMessage)
{
    // This row is what the last two cases collide with; the others use a different period, title
    // or unit.
    saved(kB07, QStringLiteral("Quý I"), kGrassroots);
    const QString coSo = QStringLiteral("Đây là báo cáo của cơ sở, phải chọn loại đơn vị là cơ sở HCSN hoặc doanh nghiệp ... ");
    const QString hcsn = QStringLiteral("Cơ sở HCSN");
    const QString quan = QStringLiteral("Cơ quan LĐLĐ quận Ba Đình");
    // One row of header input and the message it must give; an empty expected text means the
    // header passes. The stored field is the name the report had before the edit.
    struct Case {
        QString title, period, unit, stored, kind, mode, expected;
    };
    // Rows are best read in pairs. kB14 passes for an enterprise but gets coSo for a district
    // office kind, and the B07b title gets it for an empty kind. S84 passes with no period. The
    // name ending in " (BS)" is not one SetUp inserted, but passes in "sua" mode as it equals the
    // stored name.
    const Case cases[] = {
        {kB07, "", "", "", hcsn, "nap", QStringLiteral("Phải điền kỳ báo cáo!")},
        {kB07, "Quý II", "", "", hcsn, "nap", QStringLiteral("Phải điền tên đơn vị báo cáo!")},
        {kB07, "Quý II", "Công đoàn X", "", hcsn, "nap",
         QStringLiteral("Tên đơn vị không chính xác. Phải dùng F5 để chọn tên đơn vị từ danh sách đơn vị trực thuộc!")},
        {kB08, "Cả năm", kDistrictOffice, "", quan, "nap", ""},
        {kB14, "Cả năm", kAnPhu, "", QStringLiteral("Doanh nghiệp nhà nước"), "nap", ""},
        {kB14, "Cả năm", kDistrictOffice, "", quan, "nap", coSo},
        {QStringLiteral("B07b-Báo cáo quyết toán của CĐ cơ sở có cơ sở thành viên"), "Quý II", kGrassroots, "", "", "nap",
         coSo},
        {QStringLiteral("S84-Sổ tổng hợp"), "", kDistrictOffice, "", "", "nap", ""},
        {kB07, "Quý II", kGrassroots + QStringLiteral(" (BS)"), kGrassroots + QStringLiteral(" (BS)"), hcsn, "sua", ""},
        {kB07, "Quý I", kGrassroots, "", hcsn, "nap", kDupHoaBinh},
        // A duplicate replaces the unit-kind message.
        {kB07, "Quý I", kGrassroots, "", "", "nap", kDupHoaBinh},
    };
    for (const Case& c : cases) {
        // The trace holds only four letters of the title and the unit, so rows that differ just in
        // period or kind, such as the last two, look alike in a failure.
        SCOPED_TRACE(c.title.left(4).toStdString() + " " + c.unit.toStdString());
        // Built anew for each row so that no field of an earlier case carries over.
        HeaderCheckInput h;
        h.book = budget::Book::Entered;
        h.mode = windowModeOf(c.mode);
        h.title = c.title;
        h.period = c.period;
        h.unitName = c.unit;
        h.storedName = c.stored;
        h.unitKind = c.kind;
        h.ownName = kDistrictOffice;
        EXPECT_EQ(checkReportHeader(G().gDbTaiChinh, units, h), c.expected);
    }
    // The consolidated book checks only that a name is there.
    HeaderCheckInput h;
    h.book = budget::Book::Summary;
    h.title = kB08;
    h.period = QStringLiteral("Cả năm");
    // A name SetUp does not insert; in the entered book, "Công đoàn X" was turned away with the F5
    // message for that.
    h.unitName = QStringLiteral("Bất kỳ");
    h.unitKind = QStringLiteral("Cơ quan LĐLĐ tỉnh Hà Nam");
    EXPECT_TRUE(checkReportHeader(G().gDbTaiChinh, units, h).isEmpty());
}

class BudgetWriter : public BudgetSave {
protected:
    // Builds a new entered report for "Quý II"; tests turn it into an edit by setting edit and id.
    // The unit goes both into unitName and into the header map, so a test that changes one must
    // consider the other.
    ReportToSave moi(const QString& title, const QString& unit)
    {
        ReportToSave r;
        r.book = budget::Book::Entered;
        r.title = title;
        r.unitName = unit;
        // The last key names no column of the table. The save has to drop it, since an insert
        // naming an unknown column would fail as a whole.
        r.header = {{"Loaibaocao", title}, {"Kybaocao", "Quý II"}, {"Tendonvi", unit}, {"IDphongban", 2222},
                    {"khong_co_cot_nay", "x"}};
        return r;
    }
};

TEST_F(BudgetWriter, NewReportStoresHeaderLinesNumbersAndStamp)
{
    // Amounts are typed in thousands with dots between digit groups: "5.000" is 5000 thousands,
    // stored as 5e+06 beside the unchanged text.
    line("22", "00", 1, {{"Soquyettoan", "5.000"}});
    line("27", "00", 2);
    // Sets only the text, so the number must come from the save's own conversion: "1.234,5" reads
    // as 1234.5 and is stored as 1234500.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET StrSodutoan = '1.234,5' WHERE masomuc = '27'"));
    // A header another machine stored after ours must not take our lines.
    exec(QStringLiteral("CREATE TRIGGER finance.other AFTER INSERT ON baocaoNSCD WHEN new.Tendonvi <> 'other' BEGIN "
                        "INSERT INTO baocaoNSCD (Tendonvi) VALUES ('other'); END"));
    const qlonglong before = stamp(db::schema::Finance, QStringLiteral("khoa"));
    const BudgetSaveResult r = saveReport(ctx(), moi(kB07, kGrassroots));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.lines, 2);
    // The trigger's row has a higher id than ours. A save that looked for the newest header would
    // return that one, and this query would not find the unit.
    EXPECT_EQ(text(QStringLiteral("SELECT Tendonvi || '|' || Kybaocao || '|' || IDphongban FROM finance.baocaoNSCD "
                                  "WHERE id = ?"),
                   {r.id}),
              kGrassroots + QStringLiteral("|Quý II|2222"));
    // The unit name on each line comes from the report. Columns never filled stay empty, as
    // Sodutoan does for 22 and both Soquyettoan columns do for 27.
    EXPECT_EQ(rows(QStringLiteral("SELECT masomuc, tendonvi, Soquyettoan, StrSoquyettoan, Sodutoan FROM finance.chitieuNSCD "
                                  "WHERE IDdonvi = %1 ORDER BY STT")
                       .arg(r.id)),
              (QStringList{QStringLiteral("22|") + kGrassroots + QStringLiteral("|5e+06|5.000|"),
                           QStringLiteral("27|") + kGrassroots + QStringLiteral("|||1234500")}));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD")), 2);
    // One step for the whole save, however many lines it wrote.
    EXPECT_EQ(stamp(db::schema::Finance, QStringLiteral("khoa")), before + 1);
}

// A header field given twice, in two letter cases, would be stored with one
// value by an insert and the other by an update: the save refuses it whole.
TEST_F(BudgetWriter, HeaderFieldGivenTwiceIsRefused)
{
    line("22", "00", 1);
    const qint64 id = saved(kB07, QStringLiteral("Quý I"), kGrassroots);
    const qlonglong before = stamp(db::schema::Finance, QStringLiteral("khoa"));
    // Runs the insert path first and then the update path, as the two would treat the doubled
    // field differently.
    for (bool edit : {false, true}) {
        ReportToSave r = moi(kB07, kGrassroots);
        // The map tells letter cases apart, so this key stands beside "Kybaocao" from moi, while
        // SQL takes both for the same column.
        r.header.insert(QStringLiteral("kybaocao"), QStringLiteral("Quý I"));
        r.edit = edit;
        r.id = edit ? id : 0;
        EXPECT_FALSE(saveReport(ctx(), r).ok) << edit;
    }
    // Only the header made by saved() may remain, still with its first period: the insert added no
    // row and the edit changed none.
    EXPECT_EQ(rows(QStringLiteral("SELECT id || '|' || kybaocao FROM finance.baocaoNSCD")),
              QStringList{QString::number(id) + QStringLiteral("|Quý I")});
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD")), 0);
    EXPECT_EQ(stamp(db::schema::Finance, QStringLiteral("khoa")), before);
}

TEST_F(BudgetWriter, FailedSaveWritesNothing)
{
    line("22", "00", 1, {{"Soquyettoan", "5.000"}});
    line("27", "00", 2, {{"Soquyettoan", "7"}});
    const qint64 id = saved(kB07, QStringLiteral("Quý I"), kGrassroots);
    // Has to come before the fault below is set, which would refuse this insert as well.
    insert(db::schema::Finance, QStringLiteral("chitieuNSCD"), {{"IDdonvi", id}, {"masomuc", "05"}});
    // Held in an optional so that the fault can be lifted in the middle of the test.
    std::optional<testsupport::FailingStatement> refused;
    refused.emplace(QStringLiteral("INSERT"), QStringLiteral("chitieuNSCD"));
    const qlonglong before = stamp(db::schema::Finance, QStringLiteral("khoa"));
    // The refused insert is one of the lines, so work already done on the header must be undone.
    // For a new report the count must return to 1; for an edit, line "05" and the old unit name
    // must be back, although kAnPhu was sent.
    for (bool edit : {false, true}) {
        ReportToSave r = moi(kB07, kAnPhu);
        r.edit = edit;
        r.id = edit ? id : 0;
        const BudgetSaveResult k = saveReport(ctx(), r);
        EXPECT_FALSE(k.ok) << edit;
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 1);
        EXPECT_EQ(rows(QStringLiteral("SELECT masomuc FROM finance.chitieuNSCD")), QStringList{"05"});
        EXPECT_EQ(text(QStringLiteral("SELECT Tendonvi FROM finance.baocaoNSCD")), kGrassroots);
        EXPECT_EQ(stamp(db::schema::Finance, QStringLiteral("khoa")), before);
    }
    // Without the right to enter reports nothing is tried.
    refused.reset();
    // The fault is lifted first, so that the refusal below can come only from the missing right.
    G().gQuyenHan = QStringLiteral("Ks");
    EXPECT_FALSE(saveReport(ctx(), moi(kB07, kAnPhu)).ok);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")), 1);
}

TEST_F(BudgetWriter, EditReplacesTheLinesAndLandscapeRowsComeWithoutTheirScratchId)
{
    const qint64 id = saved(kB07, QStringLiteral("Quý I"), kGrassroots);
    insert(db::schema::Finance, QStringLiteral("chitieuNSCD"), {{"IDdonvi", id}, {"masomuc", "05"}});
    // A second report with its own line, to show that an edit clears the lines of its own id and
    // no others.
    const qint64 other = saved(kB07, QStringLiteral("Quý II"), kGrassroots);
    insert(db::schema::Finance, QStringLiteral("chitieuNSCD"), {{"IDdonvi", other}, {"masomuc", "09"}});
    line("22", "00", 1, {{"Soquyettoan", "5"}});
    ReportToSave r = moi(kB07, kGrassroots);
    r.edit = true;
    r.id = id;
    // An edit may send part of the header; title and unit are absent here.
    r.header = {{"Kybaocao", "Quý III"}, {"IDphongban", 0}};
    const BudgetSaveResult k = saveReport(ctx(), r);
    ASSERT_TRUE(k.ok) << k.message.toStdString();
    EXPECT_EQ(k.id, id);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDdonvi || masomuc FROM finance.chitieuNSCD ORDER BY IDdonvi")),
              (QStringList{QString::number(id) + QStringLiteral("22"), QString::number(other) + QStringLiteral("09")}));
    EXPECT_EQ(text(QStringLiteral("SELECT Kybaocao FROM finance.baocaoNSCD WHERE id = ?"), {id}), QStringLiteral("Quý III"));

    // Unit rows of a landscape report.
    const LoadedLines l = NapDongBaoCao(ctx(), {kB12, WindowMode::New, Book::Entered});
    ASSERT_TRUE(l.ok);
    exec(QStringLiteral("INSERT INTO finance.chitietTHSNCT (IDdonvi, tendonvibc) VALUES (999, 'cũ')"));
    const qint64 taken = number(QStringLiteral("SELECT max(id) FROM finance.chitietTHSNCT"));
    // The scratch row deliberately takes an id already used in the stored table. Copying it along
    // would break the unique key, so the save must let the table give a new one.
    exec(QStringLiteral("INSERT INTO work.chitietTHSNCTtemp (id, tendonvibc, Strf50) VALUES (?, 'Trường A', '1.500')"),
         {taken});
    ReportToSave n = moi(kB12, kDistrictOffice);
    n.scratchRows = l.scratchTable;
    n.storedRows = l.storedTable;
    const BudgetSaveResult kn = saveReport(ctx(), n);
    ASSERT_TRUE(kn.ok) << kn.message.toStdString();
    // The older row of 999 is untouched, and "1.500" thousands became 1500000 under the new
    // report's id.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDdonvi, tendonvibc, f50 FROM finance.chitietTHSNCT ORDER BY id")),
              (QStringList{QStringLiteral("999|cũ|0"), QString::number(kn.id) + QStringLiteral("|Trường A|1500000")}));
}

// The closing vouchers of a consolidated S84 book are the book's own step:
// when they cannot be written the book is still saved and stamped, and the
// closing's failure comes back apart from the save's success.
TEST_F(BudgetWriter, AFailedS84ClosingKeepsTheBookAndIsToldApart)
{
    // Loading also prepares the scratch table; the names it returns tell the save where to read
    // the rows and where to store them.
    const LoadedLines l = NapDongBaoCao(ctx(), {kS84, WindowMode::New, Book::Summary});
    ASSERT_TRUE(l.ok);
    exec(QStringLiteral("INSERT INTO work.%1 (tendonvibc, tendonvi, tinhnganh, StrfIA) VALUES ('%2', 'DV1', '01', '1.000')")
             .arg(l.scratchTable, kGrassroots));
    ReportToSave r = moi(kS84, kDistrictOffice);
    r.book = Book::Summary;
    r.scratchRows = l.scratchTable;
    r.storedRows = l.storedTable;
    // The period is needed twice, in its own field and in the header map, where moi had put "Quý
    // II".
    r.period = QStringLiteral("Cả năm");
    r.header[QStringLiteral("Kybaocao")] = r.period;
    r.ownName = kDistrictOffice;
    const qlonglong before = stamp(db::schema::Finance, QStringLiteral("khoa"));
    BudgetSaveResult k;
    {
        // The inner block ends the fault right after the save, so it covers that call alone.
        const testsupport::FailingStatement refused(QStringLiteral("INSERT"), QStringLiteral("chungtu"));
        k = saveReport(ctx(), r);
    }
    ASSERT_TRUE(k.ok) << k.message.toStdString();
    // The optional holds the closing's own result; ok above speaks only for the book.
    ASSERT_TRUE(k.bookClosing.has_value());
    EXPECT_FALSE(k.bookClosing->ok);
    // Only the beginning is compared, since the message may go on with the cause.
    EXPECT_EQ(k.bookClosing->message.left(s84ClosingFailedMessage().size()), s84ClosingFailedMessage());
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.TonghopbaocaoNSCD WHERE id = %1").arg(k.id)), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.TonghopchitietTHNSCD WHERE IDdonvi = %1").arg(k.id)), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu")), 0);
    EXPECT_EQ(stamp(db::schema::Finance, QStringLiteral("khoa")), before + 1);
}

} // namespace

namespace {

const QString kNhaVanHoa = QStringLiteral("Nhà văn hoá lao động quận Ba Đình");

// The own unit's year settlement and the closing voucher its save leaves.
class OwnClosing : public BudgetWriter {
protected:
    // Saves a whole-year report in which the reporting unit and ownName are the same. An edited id
    // of 0 means a new report; another value saves over that one.
    BudgetSaveResult save(const QString& title, const QString& own, qint64 edited = 0)
    {
        ReportToSave r = moi(title, own);
        r.header[QStringLiteral("Kybaocao")] = QStringLiteral("Cả năm");
        r.period = QStringLiteral("Cả năm");
        r.ownName = own;
        r.edit = edited != 0;
        r.id = edited;
        return saveReport(ctx(), r);
    }
    // Replaces all scratch lines. Each code splits at its first hyphen, "II-B" into "II" and "B",
    // and the order numbers run 10, 20, 30.
    void scratch(const QList<std::pair<const char*, const char*>>& lines)
    {
        exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
        int stt = 0;
        for (auto [code, shown] : lines) {
            const QString c = QString::fromLatin1(code);
            line(c.section(u'-', 0, 0), c.section(u'-', 1), stt += 10, {{"Soquyettoan", QString::fromUtf8(shown)}});
        }
    }
    // Gives one text per voucher line: voucher total, debit/credit account, line amount. Once the
    // tag is filled in, the pattern matches descriptions that begin with it. Descending credit
    // accounts put 661 before 353.
    QStringList closing(const QString& tag)
    {
        return rows(QStringLiteral("SELECT c.Strtsovnd || ' ' || l.matkno || '/' || l.matkco || ' ' || l.Strsotienvnd FROM "
                                   "finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct WHERE c.noidunggiaodich "
                                   "LIKE '%1%' ORDER BY l.matkco DESC")
                        .arg(tag));
    }
};

// A public-service unit's form has no line II-A: its spending is the whole
// of II less what it sent up (37), which is closed on its own.
TEST_F(OwnClosing, ServiceUnitsYearSettlementClosesItsSpendingAndWhatItSentUp)
{
    // II is 126.000.000 and 37 is 10.000.000, which leaves 116.000.000 for 461/661. That equals 27
    // + 31 + 34 (50 + 30 + 36 million); 34-02 repeats the amount of 34-00 and must not count
    // twice.
    scratch({{"I-B", "790.000.000"}, {"25-00", "700.000.000"}, {"26-00", "90.000.000"}, {"II-B", "126.000.000"},
             {"27-00", "50.000.000"}, {"31-00", "30.000.000"}, {"34-00", "36.000.000"}, {"34-02", "36.000.000"},
             {"37-00", "10.000.000"}, {"48-00", "664.000.000"}});
    const BudgetSaveResult r = save(kB08b, kNhaVanHoa);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_GT(r.closingVoucher, 0);
    EXPECT_EQ(r.closingMessage, closingAlreadyMadeMessage());
    EXPECT_EQ(closing(QStringLiteral("(k/cB08-CN)")),
              (QStringList{QStringLiteral("126.000.000 461/661 116.000.000"),
                           QStringLiteral("126.000.000 461/353 10.000.000")}));
}

// A remittance reduced below nothing in the period: its line is closed as
// it stands, and only the lines above 0 get a summary row, under their texts.
TEST_F(OwnClosing, ARemittanceBelowNothingHasItsLineButNoSummaryRow)
{
    // The total keeps the sign of the remittance: 6.300.000 - 1.206.000 = 5.094.000, the amount of
    // II-B.
    scratch({{"II-A", "6.300.000"}, {"II-B", "5.094.000"}, {"30-00", "6.300.000"}, {"37-00", "-1.206.000"}});
    const BudgetSaveResult r = save(kB07, kGrassroots);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(closing(QStringLiteral("(k/cB07-CN)")),
              (QStringList{QStringLiteral("5.094.000 461/661 6.300.000"), QStringLiteral("5.094.000 461/353 -1.206.000")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT t.matkno || '/' || t.matkco || ' ' || t.Strsotienvnd || ' ' || t.diengiai FROM "
                                  "finance.tonghopchitietct t JOIN finance.chungtu c ON c.id = t.idct WHERE "
                                  "c.noidunggiaodich LIKE '(k/cB07-CN)%'")),
              QStringList{QStringLiteral("461/661 6.300.000 Kết chuyển chi của đơn vị năm ") + ctx().year});
}

// A settlement saved again with no spending leaves the period's closing
// voucher as the earlier save made it; a first save with none makes none.
TEST_F(OwnClosing, NoSpendingKeepsTheEarlierClosingVoucher)
{
    struct Case {
        QString title, tag;
        QList<std::pair<const char*, const char*>> first, again;
        QStringList kept;
    };
    // The repeated lines leave only the remittance. For kB07, II-A is 0; for kB08b, which has no
    // II-A, 6.000.000 - 6.000.000 gives 0. A remittance alone makes no voucher.
    const Case cases[] = {
        {kB07, QStringLiteral("(k/cB07-CN)"),
         {{"II-A", "6.300.000"}, {"II-B", "7.500.000"}, {"30-00", "6.300.000"}, {"37-00", "1.200.000"}},
         {{"II-A", "0"}, {"II-B", "1.200.000"}, {"30-00", "0"}, {"37-00", "1.200.000"}},
         {QStringLiteral("7.500.000 461/661 6.300.000"), QStringLiteral("7.500.000 461/353 1.200.000")}},
        {kB08b, QStringLiteral("(k/cB08-CN)"),
         {{"II-B", "46.000.000"}, {"27-00", "40.000.000"}, {"37-00", "6.000.000"}},
         {{"II-B", "6.000.000"}, {"27-00", "0"}, {"37-00", "6.000.000"}},
         {QStringLiteral("46.000.000 461/661 40.000.000"), QStringLiteral("46.000.000 461/353 6.000.000")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.left(4).toStdString());
        // Both cases share one database, so the second must not find the vouchers or the report of
        // the first.
        exec(QStringLiteral("DELETE FROM finance.chitietct"));
        exec(QStringLiteral("DELETE FROM finance.chungtu"));
        exec(QStringLiteral("DELETE FROM finance.chitieuNSCD"));
        exec(QStringLiteral("DELETE FROM finance.baocaoNSCD"));
        // None made when there is no spending from the start.
        scratch(c.again);
        const BudgetSaveResult none = save(c.title, kGrassroots);
        ASSERT_TRUE(none.ok) << none.message.toStdString();
        EXPECT_EQ(none.closingVoucher, 0);
        EXPECT_TRUE(closing(c.tag).isEmpty());
        // Made with spending, kept when it is gone again.
        scratch(c.first);
        // Edits the report saved without spending, so the voucher is made by an edit and not by a
        // first save.
        ASSERT_TRUE(save(c.title, kGrassroots, none.id).ok);
        ASSERT_EQ(closing(c.tag), c.kept);
        scratch(c.again);
        const BudgetSaveResult r = save(c.title, kGrassroots, none.id);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // Still the earlier amounts, though II-B has dropped since; the voucher is neither
        // rewritten nor removed.
        EXPECT_EQ(closing(c.tag), c.kept);
        EXPECT_TRUE(r.closingMessage.isEmpty());
    }
}

// Another machine locks the books at the year's end while the report window
// is open, whose kept context has them open: the save and the delete read
// the lock date from the file inside their transaction. The report is saved
// again without touching the closing voucher (and says why), and its delete
// keeps that voucher.
TEST_F(OwnClosing, ALockDateSetOnAnotherMachineKeepsTheClosingVoucher)
{
    scratch({{"II-A", "6.300.000"}, {"II-B", "7.500.000"}, {"30-00", "6.300.000"}, {"37-00", "1.200.000"}});
    const BudgetSaveResult made = save(kB07, kHoaBinh);
    ASSERT_TRUE(made.ok) << made.message.toStdString();
    ASSERT_GT(made.closingVoucher, 0);
    const QStringList kept = closing(QStringLiteral("(k/cB07-CN)"));
    ASSERT_EQ(kept.size(), 2);

    testsupport::lockBooksElsewhere(G().gDbTaiChinh.path(), QStringLiteral("31/12/2015"));
    // Guards the premise: if the kept context already knew the lock date, the test would pass
    // without the file being read.
    ASSERT_TRUE(ctx().lockDate.trimmed().isEmpty());
    // Other amounts than before, so a rewritten voucher would show 8.200.000 and 7.000.000 and
    // fail the comparison with kept.
    scratch({{"II-A", "7.000.000"}, {"II-B", "8.200.000"}, {"30-00", "7.000.000"}, {"37-00", "1.200.000"}});
    const BudgetSaveResult again = save(kB07, kHoaBinh, made.id);
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(again.closingMessage, closingLockedMessage());
    EXPECT_EQ(closing(QStringLiteral("(k/cB07-CN)")), kept);

    ReportToDelete d;
    d.id = made.id;
    d.title = kB07;
    d.period = QStringLiteral("Cả năm");
    d.unitName = kHoaBinh;
    d.ownName = kHoaBinh;
    const ReportDeleted gone = deleteReport(ctx(), d);
    ASSERT_TRUE(gone.ok) << gone.message.toStdString();
    // The delete itself succeeds; locked and a voucher count of 0 tell the caller that the closing
    // stayed behind.
    EXPECT_TRUE(gone.locked);
    EXPECT_EQ(gone.vouchers, 0);
    EXPECT_EQ(closing(QStringLiteral("(k/cB07-CN)")), kept);
}

} // namespace
