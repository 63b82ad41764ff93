/*
 * Exercises the checks an entry window makes on typed codes: whether an account may be posted to,
 * how budget codes are completed, how abbreviations expand and whether a value is still used in
 * the data. The fixture attaches three temporary database files to the shared session and creates
 * empty tables; each test then seeds the rows it needs. Lists are read into recordset snapshots,
 * so seeding has to come before the snapshot. The usage search reads the tables directly, and its
 * failures are tested apart from its plain answers.
 */
#include "lookup/codechecks.h"
#include "support/runcontexts.h"
#include "platform/db/recordset.h"
#include "core/globals.h"
#include "core/messages.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include "support/seed.h"

using namespace lookup;

namespace {

// Stands in for a text box without any window. A negative cursor means the end of the text, and
// setText leaves the cursor as it was.
struct Box : CodeBox {
    QString name, value;
    int cursor = -1;
    Box(QString n, QString v) : name(std::move(n)), value(std::move(v)) {}
    QString objectName() const override { return name; }
    QString text() const override { return value; }
    void setText(const QString& t) override { value = t; }
    int cursorPosition() const override { return cursor < 0 ? int(value.size()) : cursor; }
    void setCursorPosition(int p) override { cursor = p; }
};

// The session is shared by the whole process, so whatever an earlier test left attached is
// detached before the same schema names are attached to this test's own folder.
struct Checks : ::testing::Test {
    QTemporaryDir dir;
    db::Session& s = db::Session::instance();
    void SetUp() override
    {
        resetSharedState();
        s.detachAll();
        ASSERT_TRUE(s.attach(db::schema::Finance, dir.filePath("TCCD2015.MDB"), true));
        ASSERT_TRUE(s.attach(db::schema::Reference, dir.filePath("HT2015.MDB"), true));
        ASSERT_TRUE(s.attach(db::schema::Assets, dir.filePath("VTTS.MDB"), true));
        G().gDbTaiChinh = db::Database(&s, db::schema::Finance);
        G().gDbThamKhao = db::Database(&s, db::schema::Reference);
        G().gDbVTTS = db::Database(&s, db::schema::Assets);
        // Only the columns the checks read are created. Names and account numbers compare without
        // regard to case, while the budget codes keep SQLite's exact comparison.
        const char* ddl[] = {
            "create table finance.chitietct(id integer primary key, tendoituongno text collate nocase,"
            " tendoituongco text collate nocase, tenphongbanno text collate nocase, tenphongbanco text collate nocase,"
            " tennganhangno text collate nocase, SHtaikhoannganhangno text collate nocase,"
            " tennganhangco text collate nocase, SHtaikhoannganhangco text collate nocase,"
            " mucNSCD text, tieumucNSCD text, loai text, khoan text)",
            "create table finance.sodudaunam(id integer primary key, tendoituong text collate nocase,"
            " tenphongban text collate nocase, tennganhang text collate nocase,"
            " SHtaikhoannganhang text collate nocase, mucNSCD text, tieumucNSCD text, loai text, khoan text)",
            "create table finance.baocaonscd(id integer primary key, Tendonvi text collate nocase)",
            "create table assets.tscd(id integer primary key, tenphongban text collate nocase)",
            "create table reference.taikhoan(id integer primary key, mataikhoan text collate nocase,"
            " tentaikhoan text, lachitiet text, chutat text)",
            "create table reference.MLNSCD(id integer primary key, muc text, tieumuc text, chitieu text, chutat text)",
            "create table reference.loaikhoan(id integer primary key, loai text, khoan text, chitieu text, chutat text)",
        };
        for (const char* q : ddl)
            ASSERT_TRUE(testsupport::seed(s, q)) << qPrintable(s.lastError());
    }
    void TearDown() override
    {
        resetSharedState();
        s.detachAll();
    }
};

} // namespace

// The result is 0 for a detail account, 1 for a code not in the chart and 2 for a group account.
// The mark in lachitiet counts in either case, and an empty or null mark makes a group.
TEST_F(Checks, AccountMustBeALeafOfTheChart)
{
    ASSERT_TRUE(testsupport::seed(s, "insert into reference.taikhoan(mataikhoan, lachitiet) values"
                       " ('111',''),('1111','CT'),('1112','ct'),('112',NULL)"));
    G().gRsTaiKhoan = db::Recordset::snapshot(s, "select * from reference.taikhoan order by mataikhoan");
    // "11" gives 1 although longer codes begin with it, so the whole code must match. The quote in
    // "1111'" is ordinary text that matches no row.
    const std::pair<const char*, int> cases[] = {{"1111", 0}, {"1112", 0}, {"111", 2}, {"112", 2}, {"999", 1},
                                                 {"", 1}, {"11", 1}, {"1111'", 1}};
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(KiemTraTaiKhoan(code, G().gRsTaiKhoan), expected) << code;
    // The loop ended on a code that is not found, so a good code is looked up again before the row
    // position is checked.
    KiemTraTaiKhoan("1111", G().gRsTaiKhoan);
    EXPECT_EQ(G().gRsTaiKhoan.text("mataikhoan"), "1111"); // left on the row found
}

// Completion works in two directions: item and sub-item find the indicator, or an abbreviation in
// the indicator box finds both codes. An empty sub-item gets its default first, and that default
// stays even when no row is found.
TEST_F(Checks, BudgetCodeCompletion)
{
    ASSERT_TRUE(testsupport::seed(s, "insert into reference.MLNSCD(muc, tieumuc, chitieu, chutat) values"
                       " ('22','00','Thu kinh phí công đoàn','kp'),('22','01','Thu KPCĐ cơ quan','kpcq'),"
                       " ('31','02','Chi lương','cl')"));
    ASSERT_TRUE(testsupport::seed(s, "insert into reference.loaikhoan(loai, khoan, chitieu, chutat) values"
                       " ('460','463','Hoạt động công đoàn','hd')"));
    db::Recordset ml = db::Recordset::snapshot(s, "select * from reference.MLNSCD order by muc, tieumuc");
    db::Recordset lk = db::Recordset::snapshot(s, "select * from reference.loaikhoan order by loai, khoan");

    // The fields ending in 2 are the box contents expected after the call. The expected result
    // tells whether a row was found, not whether a box was altered: "22" with an empty sub-item in
    // TxtmucNSNN gains "0000" and still gives false.
    struct C {
        const char* itemName;
        const char* item;
        const char* sub;
        const char* ind;
        bool classes;
        const char* item2;
        const char* sub2;
        const char* ind2;
        bool changed;
    };
    const C cases[] = {
        // item with an empty sub-item in a union budget box: "00", then the indicator
        {"TxtmucNSCD", "22", "", "", false, "22", "00", "Thu kinh phí công đoàn", true},
        {"MtxtmucNSCD", "31", "02", "", false, "31", "02", "Chi lương", true},
        // state budget boxes default the sub-item to "0000"; no such row
        {"TxtmucNSNN", "22", "", "", false, "22", "0000", "", false},
        // not numeric: only the default sub-item
        {"TxtmucNSCD", "2a", "", "", false, "2a", "00", "", false},
        // an abbreviation in the indicator box
        {"TxtmucNSCD", "", "", "kpcq", false, "22", "01", "Thu KPCĐ cơ quan", true},
        {"TxtmucNSCD", "", "", "xyz", false, "", "", "xyz", false},
        // the classes list pairs loai with khoan
        {"Txtloai", "460", "463", "", true, "460", "463", "Hoạt động công đoàn", true},
        {"Txtloai", "", "", "hd", true, "460", "463", "Hoạt động công đoàn", true},
        {"Txtloai", "460", "", "", true, "460", "0000", "", false},
    };
    for (const C& c : cases) {
        Box item(c.itemName, QString::fromUtf8(c.item)), sub("sub", QString::fromUtf8(c.sub)),
            ind("ind", QString::fromUtf8(c.ind));
        // The flag starts as the opposite of the expected result, so a routine that copied its
        // result into the flag would be caught by the last check of the loop.
        G().gDaThayDoi = !c.changed;
        const bool changed = KiemTraMucLuc(item, sub, ind, c.classes ? lk : ml);
        const std::string label = std::string(c.itemName) + " " + c.item + "/" + c.sub + "/" + c.ind;
        EXPECT_EQ(item.value, QString::fromUtf8(c.item2)) << label;
        EXPECT_EQ(sub.value, QString::fromUtf8(c.sub2)) << label;
        EXPECT_EQ(ind.value, QString::fromUtf8(c.ind2)) << label;
        EXPECT_EQ(changed, c.changed) << label;
        EXPECT_EQ(G().gDaThayDoi, !c.changed) << label; // the windows' flag is theirs to set
    }
}

// Unlike the completion of a whole box, this replaces one word inside a longer text and leaves the
// rest alone.
TEST_F(Checks, ForcedAbbreviationReplacesTheWordBeforeTheCursor)
{
    ASSERT_TRUE(testsupport::seed(s, "insert into reference.MLNSCD(muc, tieumuc, chitieu, chutat) values ('31','02','Chi lương ','cl')"));
    db::Recordset ml = db::Recordset::snapshot(s, "select * from reference.MLNSCD");
    // "cl" takes positions 4 and 5. The stored indicator ends in a blank that must be dropped, or
    // the text would read "Chi lương , tháng 3".
    Box b("x", "trả cl, tháng 3");
    b.cursor = 6; // after "cl"
    EXPECT_TRUE(replaceShortcutRequired(b, ml, "chitieu"));
    EXPECT_EQ(b.value, QString::fromUtf8("trả Chi lương, tháng 3"));
    // Four characters stand before the word and nine replace it, so 13 is its end; the cursor goes
    // one further, to 14, past the comma.
    EXPECT_EQ(b.cursor, 4 + 9 + 1);
    // No cursor is set, so the box reports 3, the end of the text, which lies just after the
    // blank.
    Box none("x", "cl ");
    EXPECT_FALSE(replaceShortcutRequired(none, ml, "chitieu")); // the cursor stands after a blank: no word
    EXPECT_EQ(none.value, "cl ");
}

// A stem is searched as the debit and credit columns of the voucher lines, with "no" and "co"
// added, and under other names elsewhere. "Dasudung" means used and an empty text means unused.
TEST_F(Checks, ValueInUseAnywhereInTheData)
{
    // The two banks sit on opposite sides of one line and the credit side has no account number,
    // so a search that mixed the sides would wrongly find Agribank with 0011.
    ASSERT_TRUE(testsupport::seed(s, "insert into finance.chitietct(tendoituongno, tendoituongco, tennganhangno, SHtaikhoannganhangno,"
                       " tennganhangco, SHtaikhoannganhangco, loai, khoan, mucNSCD, tieumucNSCD) values"
                       " ('', 'Công ty Hoà Bình', 'Vietcombank', '0011', 'Agribank', '', '460', '463', '22', '01')"));
    ASSERT_TRUE(testsupport::seed(s, "insert into finance.sodudaunam(tendoituong, tennganhang, SHtaikhoannganhang, loai, khoan) values"
                       " ('Ông Nam', 'BIDV', '777', '470', '471')"));
    ASSERT_TRUE(testsupport::seed(s, "insert into finance.baocaonscd(Tendonvi) values ('Công đoàn trường A')"));
    ASSERT_TRUE(testsupport::seed(s, "insert into assets.tscd(tenphongban) values ('Phòng kế toán')"));
    struct C {
        const char* stem;
        const char* value;
        const char* stem2;
        const char* value2;
        const char* expected;
    };
    // The upper-case company name holds accented letters. SQLite's own nocase folds plain ASCII
    // letters only, so this match needs the wider folding of the program. The pair 470 and 471 is
    // in the opening balances, yet it counts as unused because budget classes are not searched
    // there.
    const C cases[] = {
        {"tendoituong", "Công ty Hoà Bình", "", "", "Dasudung"}, // credit side only
        {"tendoituong", "CÔNG TY HOÀ BÌNH", "", "", "Dasudung"},
        {"tendoituong", "Ông Nam", "", "", "Dasudung"},          // opening balances
        {"tendoituong", "Bà Lan", "", "", ""},
        {"tennganhang", "Vietcombank", "SHtaikhoannganhang", "0011", "Dasudung"},
        {"tennganhang", "Agribank", "SHtaikhoannganhang", "0011", ""}, // name and number on different sides
        {"tennganhang", "BIDV", "SHtaikhoannganhang", "777", "Dasudung"},
        {"loai", "460", "khoan", "463", "Dasudung"},
        {"loai", "470", "khoan", "471", ""}, // never the opening balances
        {"mucNSCD", "22", "tieumucNSCD", "01", "Dasudung"},
        {"tenphongban", "Công đoàn trường A", "", "", "Dasudung"}, // budget reports only
        {"tenphongban", "Phòng kế toán", "", "", "Dasudung"},      // assets only
        {"tenphongban", "Phòng hành chính", "", "", ""},
        {"tendoituong", "x' or '1'='1", "", "", ""},
    };
    // Collects the messages the checks would show. Plain answers, used or not, must show none, and
    // the value holding quotes must not cause a failed query.
    msg::Recorder rec;
    for (const C& c : cases)
        EXPECT_EQ(KiemTraDaDung(testsupport::sharedWriteContext(), c.stem, QString::fromUtf8(c.value), c.stem2, QString::fromUtf8(c.value2)),
                  QString::fromLatin1(c.expected))
            << c.stem << " " << c.value;
    EXPECT_TRUE(rec.texts.isEmpty());
}

// Two layers are tested: findUsage reports a failure as such, while KiemTraDaDung has only two
// words to answer with and so turns a failure into "Dasudung". A caller asking before a deletion
// is thus held back when the answer is unknown.
TEST_F(Checks, AFailedSearchIsNeverTakenForUnused)
{
    // The assets file is gone: a unit may be in use there.
    ASSERT_TRUE(s.detach(db::schema::Assets));
    msg::Recorder rec;
    QString error;
    // The finance tables are empty here, so the missing assets file alone decides between a
    // failure and an answer of unused.
    EXPECT_EQ(findUsage(testsupport::sharedWriteContext(), "tenphongban", "Phòng hành chính", "", "", &error), UsageResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(KiemTraDaDung(testsupport::sharedWriteContext(), "tenphongban", "Phòng hành chính"), "Dasudung");
    // The message comes from KiemTraDaDung; findUsage hands its error back through the pointer and
    // shows nothing itself.
    EXPECT_EQ(rec.texts.size(), 1);
    // A table without the searched column.
    EXPECT_EQ(findUsage(testsupport::sharedWriteContext(), "tenkho", "Kho 1", "", "", nullptr), UsageResult::Failed);
    // Counterparties are not searched in the assets file: still answered.
    EXPECT_EQ(findUsage(testsupport::sharedWriteContext(), "tendoituong", "Bà Lan", "", "", nullptr), UsageResult::NotUsed);
    // A stem that is not a plain name never reaches SQL.
    EXPECT_EQ(findUsage(testsupport::sharedWriteContext(), "x = x or 1", "a", "", "", nullptr), UsageResult::Failed);
}
