/*
 * Checks which rows, grid and title a lookup window gets for a table key, a mode and, for hidden
 * lists, the name of the calling window. The Lists tests work on small Finance and Reference
 * databases in a temporary folder: a test seeds rows, passes a RunContext and the shared reference
 * lists to chooseList, and compares what comes back. The session and G() are shared by the whole
 * process, so the fixture resets both before and after a test. The hidden-list choice takes
 * strings alone and runs without the fixture.
 */
#include "lookup/lookuplists.h"
#include "core/globals.h"
#include "core/runcontext.h"
#include "startup/referencelists.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include "support/seed.h"

using namespace lookup;

namespace {

// Copies of a Recordset can share one cursor, as the test of the shared account list shows, so
// passing by value may still move the caller's position. Rewinding first makes the result
// independent of where the cursor stood.
QStringList column(db::Recordset rs, const QString& field)
{
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.text(field);
    return out;
}

struct Lists : ::testing::Test {
    // Members are destroyed after TearDown, so the databases are detached before their folder is
    // removed.
    QTemporaryDir dir;
    db::Session& s = db::Session::instance();
    void SetUp() override
    {
        resetSharedState();
        s.detachAll();
        // A fatal failure in SetUp makes gtest skip the test body, while TearDown still runs and
        // detaches whatever was attached.
        ASSERT_TRUE(s.attach(db::schema::Finance, dir.filePath("TCCD2015.MDB"), true));
        ASSERT_TRUE(s.attach(db::schema::Reference, dir.filePath("HT2015.MDB"), true));
        G().gDbTaiChinh = db::Database(&s, db::schema::Finance);
        G().gDbThamKhao = db::Database(&s, db::schema::Reference);
        ASSERT_TRUE(testsupport::seed(s, "create table finance.chitietct(id integer primary key, matkno text, matkco text,"
                           " tennganhangno text, SHtaikhoannganhangno text, tennganhangco text,"
                           " SHtaikhoannganhangco text, Tennguonkinhphino text, Tennguonkinhphico text, loaitien text,"
                           " tenvtts text, masovtts text, donvitinh text, mucNSCD text, tieumucNSCD text,"
                           " chitieuNSCD text, mucNSNN text, tieumucNSNN text, chitieuNSNN text, loai text, khoan text,"
                           " chitieuloaikhoan text)"));
        ASSERT_TRUE(testsupport::seed(s, "create table finance.chitietUNC(id integer primary key, IDCT integer, linkCTTS integer,"
                           " tenvtts text, donvitinh text, TenloaiVTTS text)"));
        ASSERT_TRUE(testsupport::seed(s, "create table reference.MLNSCD(id integer primary key, muc text, tieumuc text,"
                           " chitieu text, chutat text, ketoan integer)"));
    }
    void TearDown() override
    {
        resetSharedState();
        s.detachAll();
    }
    // The run of the window that asks.
    RunContext run(bool grassroots = false) const
    {
        // The method can be const and still hand out a writable session, because s is a reference
        // and const does not reach through it.
        RunContext c;
        c.session = &s;
        c.finance = db::Database(&s, db::schema::Finance);
        c.reference = db::Database(&s, db::schema::Reference);
        c.unit.grassroots = grassroots;
        return c;
    }
};

} // namespace

TEST_F(Lists, UsedValuesOfTheYearsLines)
{
    EXPECT_EQ(chooseList(run(), sharedReferenceLists(), "Bangtaikhoan", "dadung", "").rows.recordCount(), 0);
    // The values cover repeats, blanks, empty texts and a NULL. Accounts are gathered from both
    // sides of the lines: 111 stands once in matkno and twice in matkco yet comes out once, and
    // the ' ' of the last line is dropped.
    ASSERT_TRUE(testsupport::seed(s, "insert into finance.chitietct(matkno, matkco, tennganhangno, SHtaikhoannganhangno,"
                       " tennganhangco, SHtaikhoannganhangco, loaitien) values"
                       " ('111','511','Vietcombank','0011','BIDV',' ','USD'),"
                       " ('511','111','BIDV','0022','',NULL,''),"
                       " ('112','111','Vietcombank','0011','','','USD'),"
                       " (' ','331','','','','','EUR')"));
    const LookupList accounts = chooseList(run(), sharedReferenceLists(), "bangtaikhoan", "dadung", "");
    EXPECT_EQ(accounts.grid, "DBGridtaikhoan");
    EXPECT_EQ(column(accounts.rows, "mataikhoan"), QStringList({"111", "112", "331", "511"}));
    const LookupList banks = chooseList(run(), sharedReferenceLists(), "Bangnganhang", "dadung", "");
    // The credit side of the first line has a blank account: its bank stays out.
    EXPECT_EQ(column(banks.rows, "Tennganhang"), QStringList({"BIDV", "Vietcombank"}));
    // Names and numbers belong together by row: BIDV with 0022, Vietcombank with 0011. The second
    // pair occurs in two lines and is listed once.
    EXPECT_EQ(column(banks.rows, "Sohieutaikhoannganhang"), QStringList({"0022", "0011"}));
    EXPECT_TRUE(s.hasStoredQuery(db::schema::Finance, "Qrnganhang"));
    EXPECT_EQ(column(chooseList(run(), sharedReferenceLists(), "Bangloaitien", "dadung", "").rows, "loaitien"), QStringList({"EUR", "USD"}));
    // Lists that need the stored queries of names in use open empty without them.
    EXPECT_FALSE(chooseList(run(), sharedReferenceLists(), "Bangloaidonvi", "dadung", "").rows.ok());
}

TEST_F(Lists, KeysGridsTitlesAndSharedLists)
{
    // The seeded Reference database has no account table, so the one row expected below can come
    // from the shared list alone.
    G().gRsTaiKhoan = db::Recordset::snapshot(s, "select '111' as mataikhoan");
    LookupList l = chooseList(run(), sharedReferenceLists(), "BANGTAIKHOAN", "bangthamkhao", "");
    EXPECT_EQ(l.title, "Danh muc tai khoan");
    EXPECT_EQ(l.rows.recordCount(), 1);
    l.rows.moveFirst();
    EXPECT_EQ(G().gRsTaiKhoan.absolutePosition(), 0); // the shared list itself, not a copy of its rows
    const LookupList assets = chooseList(run(), sharedReferenceLists(), "bangLoaits", "dadung", "");
    EXPECT_TRUE(assets.assetsInUse);
    EXPECT_EQ(assets.grid, "DBGrid1");
    EXPECT_EQ(assets.title, "Danh muc tai san dang su dung");
    // The same key under an empty mode takes another grid than under dadung, and the letter case
    // of the key does not matter.
    EXPECT_EQ(chooseList(run(), sharedReferenceLists(), "BangloaiTS", "", "").grid, "DBGridloaits");
    EXPECT_TRUE(chooseList(run(), sharedReferenceLists(), "Bangkhongco", "", "").grid.isEmpty());
    for (const QString& g : gridNames())
        EXPECT_FALSE(gridColumns(g).isEmpty()) << qPrintable(g);
}

TEST_F(Lists, QuickEntryUnionBudgetItems)
{
    // The row 46/00 has ketoan 0 and is expected in none of the cases, while 47/00 belongs to chi
    // for both kinds of unit. Under muc 22 and 27 a grassroots unit gets tieumuc 00 and other
    // units get the other row.
    ASSERT_TRUE(testsupport::seed(s, "insert into reference.MLNSCD(muc, tieumuc, ketoan) values ('22','00',1),('22','01',1),"
                       "('24','021',1),('24','01',1),('27','00',1),('27','02',1),('31','04',1),('31','01',1),"
                       "('46','00',0),('47','00',1)"));
    struct C {
        bool grassroots;
        const char* word;
        QStringList items;
    };
    const C cases[] = {
        {true, "thu", {"22/00", "24/01"}},
        {true, "chi", {"27/00", "31/01", "47/00"}},
        {false, "thu", {"22/01", "24/021", "24/01"}},
        {false, "chi", {"27/02", "31/04", "31/01", "47/00"}},
    };
    for (const C& c : cases) {
        // The asking window's unit kind counts, not the shared one.
        G().gLaCongDoanCoSo = !c.grassroots;
        // The QByteArray makes this a comparison of text; a plain == between two char pointers
        // would compare addresses. The last argument is thus true for thu and false for chi.
        db::Recordset rs = chooseList(run(c.grassroots), sharedReferenceLists(), "BangMLNSCD", "bangthamkhao", "MtxtmucNSCD", QByteArray(c.word) == "thu").rows;
        QStringList got;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            got << rs.text("muc") + "/" + rs.text("tieumuc");
        // Both sides are sorted, so the test fixes which items come back but not their order.
        got.sort();
        QStringList want = c.items;
        want.sort();
        EXPECT_EQ(got, want) << c.grassroots << c.word;
    }
}

TEST_F(Lists, PaymentOrderLinesComeBackUnmarked)
{
    // IDCT 2 is stored first to show that the list is ordered by IDCT. IDCT 1 has two rows but is
    // expected once; the rows differ in linkCTTS, in the mark 'x' and in the 'đã lấy' of
    // donvitinh.
    ASSERT_TRUE(testsupport::seed(s, "insert into finance.chitietUNC(IDCT, linkCTTS, tenvtts, donvitinh) values"
                       " (2,1,'x',''),(1,1,'x',''),(1,2,'','đã lấy')"));
    const LookupList l = chooseList(run(), sharedReferenceLists(), "unc", "", "");
    EXPECT_TRUE(l.rows.isUpdatable());
    EXPECT_EQ(column(l.rows, "IDCT"), QStringList({"1", "2"}));
    // Counted in the table itself, so the marks must be gone from the stored rows and not just
    // from the list.
    EXPECT_EQ(s.scalar("select count(*) from finance.chitietUNC where tenvtts='x'").toInt(), 0);
}

TEST(HiddenLists, ChoiceByKeyModeAndCaller)
{
    struct C {
        const char* key;
        const char* mode;
        const char* caller;
        // A pointer to member names the list without needing a SharedState object; nullptr stands
        // for no list chosen.
        WindowSlot SharedState::*slot;
        const char* query;
    };
    const C cases[] = {
        {"Bangdoituong", "dadung", "frmtracuu", &SharedState::gDsDoiTuongKT, "qrdoituongtrongchitietct"},
        {"bangdoituong", "", "frmnap", &SharedState::gDsDoiTuong, ""},
        {"Bangphongban", "dadung", "frmNSCD", &SharedState::gDsPhongBanNSCD, "qrphongbantrongbaocaonscd"},
        {"Bangphongban", "dadung", "frminso", &SharedState::gDsPhongBanKT, "qrphongbantrongchitietct"},
        {"Bangphongban", "bangthamkhao", "frmnap", &SharedState::gDsPhongBan, ""},
        {"Bangphongban", "", "frmnap", nullptr, ""},
    };
    for (const C& c : cases) {
        // The caller decides between lists when key and mode are equal: Bangphongban with dadung
        // gives gDsPhongBanNSCD for frmNSCD but gDsPhongBanKT for frminso.
        const HiddenListChoice h = chooseHiddenList(c.key, c.mode, c.caller);
        EXPECT_EQ(h.slot, c.slot) << c.key << " " << c.mode << " " << c.caller;
        EXPECT_EQ(h.query, QString::fromLatin1(c.query)) << c.key << " " << c.mode;
        // An empty query still counts as one to set when a slot was found, so setQuery cannot be
        // derived from the query text.
        EXPECT_EQ(h.setQuery, c.slot != nullptr);
    }
}
