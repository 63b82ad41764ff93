/*
 * Checks the shared lists of reference data (departments, partners, voucher kinds, budget items)
 * from the loading of the files to the queries and windows built on them. The fixture copies
 * template databases into a program folder and attaches them to the one shared session. Tests seed
 * rows through the reference and finance schemas, call the loading functions, and read the outcome
 * from the shared state G() or by querying. Session, shared state and window hooks all outlive a
 * single test, so they are reset both before and after each one.
 */
#include "startup/databases.h"
#include "startup/programpaths.h"
#include "support/runcontexts.h"
#include "core/globals.h"
#include "core/paths.h"
#include "startup/referencelists.h"
#include "core/shell.h"
#include "core/voucherdata.h"
#include "core/writecontext.h"
#include "platform/db/session.h"
#include "support/testsupport.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {

// Gives each test freshly copied databases, an attached session and no window hooks. Tests may
// therefore drop tables or empty lists without touching what the next one sees.
class SharedReferenceLists : public ::testing::Test {
protected:
    // The order matters: old attachments go first, then the paths are worked out, then the files
    // are copied to those paths, and only then are they opened.
    void SetUp() override
    {
        resetSharedState();
        shell::reset();
        db::Session::instance().detachAll();
        buildProgramPaths(pf.path(), QStringLiteral("2015"));
        useLocalPaths();
        SharedState& g = G();
        // The active reference file apart from the machine's own one.
        g.gDuongDanHT = pf.path() + QStringLiteral("/HT2015.MDB");
        // The list takes the path texts as they are at this point, so the active reference path
        // has to be changed above it. HTTKgoc.MDB is copied twice, once as the active reference
        // file and once for gDuongDanHTNamLocal, which makes them two separate files.
        const QList<QPair<const char*, QString>> copies = {{"/TCCDgoc.MDB", g.gDuongDanTCCD},
                                                           {"/HTTKgoc.MDB", g.gDuongDanHT},
                                                           {"/HTTKgoc.MDB", g.gDuongDanHTNamLocal},
                                                           {"/VTTSgoc.mdb", g.gDuongDanVTTS},
                                                           {"/HTgoc.MDB", g.gDuongDanHTLocal}};
        for (const auto& c : copies) {
            QFile::copy(pf.data() + QLatin1String(c.first), c.second);
            // QFile::copy carries the permissions of the source over, so a copy of a read-only
            // template could not be written by the seeding.
            QFile::setPermissions(c.second, QFile::ReadOwner | QFile::WriteOwner);
        }
        // A fatal failure in SetUp keeps the test body from running, so no test works on files
        // that did not open.
        ASSERT_TRUE(MoCacFileDuLieu());
        referencelists::windows() = {};
    }
    void TearDown() override
    {
        // Hooks and the binder set by tests capture local variables of the test body by reference.
        // They are dropped before anything else is taken down, so nothing here can call into
        // variables that are gone.
        referencelists::windows() = {};
        voucherdata::setBinder(nullptr);
        db::Session::instance().detachAll();
        resetSharedState();
        shell::reset();
    }
    db::Session& s() { return db::Session::instance(); }
    // ASSERT_TRUE returns from this helper only: after a failed seed the test is marked as failed
    // but its body goes on.
    void exec(const QString& sql, const db::Params& p = {}) { ASSERT_TRUE(testsupport::seed(s(), sql, p)) << s().lastError().toStdString(); }
    // Reads one field of every row, in the order of the query; a NULL comes out as an empty text.
    QStringList column(const QString& sql, const char* field)
    {
        db::Recordset rs = s().query(sql);
        EXPECT_TRUE(rs.ok()) << rs.error().toStdString();
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, QLatin1String(field)).toString();
        return out;
    }

    // As a member it is destroyed after TearDown, when the session has already let go of the files
    // in the folder.
    testsupport::ProgramFolder pf;
};

TEST_F(SharedReferenceLists, EveryListOpensWithItsDisplayColumn)
{
    // Three forms of abbreviation: a text, NULL and a single blank. The order of insertion and the
    // order of matt agree, so rows 0, 1 and 2 below are these three.
    exec(QStringLiteral("INSERT INTO reference.nguonkp (nguonkp, chutat, matt) VALUES ('Kinh phí cấp trên', 'KP', 'a')"));
    exec(QStringLiteral("INSERT INTO reference.nguonkp (nguonkp, chutat, matt) VALUES ('Không chữ tắt', NULL, 'b')"));
    exec(QStringLiteral("INSERT INTO reference.nguonkp (nguonkp, chutat, matt) VALUES ('Chữ tắt trắng', ' ', 'c')"));
    ASSERT_TRUE(NapDanhMucThamKhao());
    const SharedState& g = G();
    for (const db::Recordset* rs : {&g.gRsChuTat, &g.gRsPhongBan, &g.gRsLoaiDoiTuong, &g.gRsDoiTuong, &g.gRsNguonKP,
                                    &g.gRsLoaiCT, &g.gRsLoaiTien, &g.gRsNganHang, &g.gRsTaiKhoan, &g.gRsMLNSNN,
                                    &g.gRsLoaiKhoan, &g.gRsMLNSCD, &g.gRsLoaiDonVi, &g.gRsKhoiDonVi, &g.gRsLoaiVatTu,
                                    &g.gRsLoaiTS})
        EXPECT_TRUE(rs->ok()) << rs->sourceSql().toStdString();
    db::Recordset kp = g.gRsNguonKP;
    ASSERT_EQ(kp.recordCount(), 3);
    EXPECT_EQ(kp.valueAt(0, QStringLiteral("nguonmoi")).toString(), QStringLiteral("KP - Kinh phí cấp trên"));
    // No abbreviation: the name alone, never an empty or " - " entry.
    EXPECT_EQ(kp.valueAt(1, QStringLiteral("nguonmoi")).toString(), QStringLiteral("Không chữ tắt"));
    EXPECT_EQ(kp.valueAt(1, QStringLiteral("nguonkp")).toString(), QStringLiteral("Không chữ tắt"));
    EXPECT_EQ(kp.valueAt(2, QStringLiteral("nguonmoi")).toString(), QStringLiteral("Chữ tắt trắng"));
    ASSERT_GT(g.gRsLoaiCT.recordCount(), 0);
    // The voucher kinds get their display text in another way: "- " and then the kind itself.
    EXPECT_EQ(g.gRsLoaiCT.valueAt(0, QStringLiteral("nguonmoi")).toString(),
              QStringLiteral("- ") + g.gRsLoaiCT.valueAt(0, QStringLiteral("loaict")).toString());
    // The load ends by building the used-name lists, and the marker names the one for partners.
    EXPECT_EQ(g.gTruyVanDanhSach, QStringLiteral("qrdoituongtrongchitietct"));
}

// The lists are read again only when another connection saved into the
// reference file since they were read: this machine's own writes and a file
// nobody touched cost one look at the file's change counter.
TEST_F(SharedReferenceLists, ListsAreReadAgainOnlyAfterAnotherConnectionsSave)
{
    EXPECT_FALSE(referencelists::refreshIfChanged()); // never read yet: nothing to bring up to date
    ASSERT_TRUE(NapDanhMucThamKhao());
    const int banks = G().gRsNganHang.recordCount();
    EXPECT_FALSE(referencelists::refreshIfChanged());
    // Written through the shared session, so the change counter seen by that session stays as it
    // was and the list in memory goes on without this row.
    exec(QStringLiteral("INSERT INTO reference.nganhang (tennganhang, Sohieutaikhoannganhang, matt) VALUES ('Riêng', '1', '1')"));
    EXPECT_FALSE(referencelists::refreshIfChanged());
    EXPECT_EQ(G().gRsNganHang.recordCount(), banks);

    // A second session has a connection of its own, which makes its save look like that of another
    // machine.
    db::Session other;
    ASSERT_TRUE(other.attach(QStringLiteral("ref"), G().gDuongDanHT));
    {
        // The inner block ends the transaction before the refresh is asked for; the other session
        // has nothing pending by then.
        db::WriteTransaction t(other, {QStringLiteral("ref")});
        ASSERT_TRUE(testsupport::seed(other, 
            QStringLiteral("INSERT INTO ref.nganhang (tennganhang, Sohieutaikhoannganhang, matt) VALUES ('Agribank', '9988', '2')")));
        ASSERT_TRUE(t.commit()) << other.lastError().toStdString();
    }
    EXPECT_TRUE(referencelists::refreshIfChanged());
    // Two more than at first: 'Agribank' from the other connection and 'Riêng', the session's own
    // row, which no refresh had picked up until now.
    EXPECT_EQ(G().gRsNganHang.recordCount(), banks + 2);
    EXPECT_TRUE(G().gRsNganHang.findFirst(
        [](const db::RowRef& r) { return r.text(QStringLiteral("tennganhang")) == QStringLiteral("Agribank"); }));
    // The refresh also takes note of the new counter, otherwise every later call would read all
    // the lists again.
    EXPECT_FALSE(referencelists::refreshIfChanged());
}

// The lists load in a fixed order, and this test relies on part of it: nguonkp, then loaict, then
// the list in gRsLoaiTien. Dropping the table of the middle one shows one list renewed, one
// failing and one not reached.
TEST_F(SharedReferenceLists, AListThatCannotOpenStopsTheRestAndKeepsTheirSlots)
{
    ASSERT_TRUE(NapDanhMucThamKhao());
    const db::Recordset oldTien = G().gRsLoaiTien;
    exec(QStringLiteral("INSERT INTO reference.nguonkp (nguonkp, chutat, matt) VALUES ('Mới', 'M', 'a')"));
    exec(QStringLiteral("DROP TABLE reference.loaict"));
    // The first load has set the marker, so it is emptied here; if it is still empty afterwards,
    // the second load did not get as far as the used-name lists.
    G().gTruyVanDanhSach.clear();
    EXPECT_FALSE(NapDanhMucThamKhao());
    EXPECT_EQ(G().gRsNguonKP.recordCount(), 1);              // opened before the failure
    EXPECT_EQ(G().gRsLoaiTien.sourceSql(), oldTien.sourceSql()); // kept
    EXPECT_TRUE(G().gTruyVanDanhSach.isEmpty());             // used-name lists not rebuilt
}

TEST_F(SharedReferenceLists, UnionBudgetItemsFollowTheUnitSettings)
{
    // The rows that come with the template would mix with the seeded ones and spoil the exact
    // lists expected below.
    exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
    // The two numbers are the flags ketoan and ketoansnct. Item 51.00 has only the second, and
    // 46.00 has neither, so it shows up under none of the settings. 24.021 goes in before 24.01 to
    // show that the query sorts.
    const QList<QVariantList> rows = {
        {"22", "00", 1, 0}, {"22", "01", 1, 0}, {"24", "021", 1, 0}, {"24", "01", 1, 0}, {"29", "01", 1, 0},
        {"29", "02", 1, 0}, {"31", "04", 1, 0}, {"47", "00", 1, 0},  {"50", "00", 1, 0}, {"51", "00", 0, 1},
        {"46", "00", 0, 0},
    };
    for (const QVariantList& r : rows)
        exec(QStringLiteral("INSERT INTO reference.MLNSCD (muc, tieumuc, ketoan, ketoansnct) VALUES (?, ?, ?, ?)"), r);
    struct Case {
        bool chung, snct, coso;
        QStringList items;
    };
    // The settings are ranked: chung wins over snct, and snct over coso. The first case gives
    // every item with either flag, the second only 51.00. The last two split the ketoan items:
    // with coso on, 22.00 is offered and 22.01 is not, with it off the reverse, while 24.01, 29.02
    // and 47.00 are in both.
    const Case cases[] = {
        {true, true, true, {"22.00", "22.01", "24.01", "24.021", "29.01", "29.02", "31.04", "47.00", "50.00", "51.00"}},
        {false, true, true, {"51.00"}},
        {false, false, true, {"22.00", "24.01", "29.02", "47.00"}},
        {false, false, false, {"22.01", "24.01", "24.021", "29.01", "29.02", "31.04", "47.00", "50.00"}},
    };
    for (const Case& c : cases) {
        G().gLaDonViChung = c.chung;
        G().gLaDonViSNCT = c.snct;
        G().gLaCongDoanCoSo = c.coso;
        // unionItemsSql takes no arguments and builds its text from the flags in G(), so it has to
        // be called anew after each change of them.
        db::Recordset rs = s().query(referencelists::unionItemsSql());
        QStringList got;
        for (int i = 0; i < rs.recordCount(); ++i)
            got << rs.valueAt(i, QStringLiteral("muc")).toString() + u'.' + rs.valueAt(i, QStringLiteral("tieumuc")).toString();
        EXPECT_EQ(got, c.items) << c.chung << c.snct << c.coso;
    }
}

TEST_F(SharedReferenceLists, UsedNamesJoinTypedNamesAndLinkedCatalogueRows)
{
    // Only the first department is used by a line. 'Phòng chưa dùng' is there to show that a
    // catalogue row without lines stays out of the list.
    exec(QStringLiteral("INSERT INTO reference.phongban (tenphongban, loaidonvi, chutat, matt) VALUES "
                        "('Phòng kế toán', 'Phòng', 'KT', 'b'), ('Phòng chưa dùng', 'Phòng', 'CD', 'c')"));
    exec(QStringLiteral("INSERT INTO finance.chitietct (tenphongbanno, idphongbanno, tenphongbanco, idphongbanco) VALUES "
                        "('Phòng kế toán', 1, 'Tổ gõ tay', 0), ('', 0, 'Tổ gõ tay', 0)"));
    // The kind is recognised in any letter case; other tests write it phongbanKT.
    TaoTruyVanDaDung(QStringLiteral("PHONGBANKT"));
    EXPECT_EQ(G().gTruyVanDanhSach, QStringLiteral("qrphongbantrongchitietct"));
    const QString sql = QStringLiteral("SELECT * FROM qrphongbanKT ORDER BY matt");
    // 'Tổ gõ tay' stands on two lines and is listed once. It has id 0, so no catalogue row
    // supplies an abbreviation and chutat is empty, whereas 'Phòng kế toán' brings its 'KT' along.
    EXPECT_EQ(column(sql, "Tenphongban"), (QStringList{"Phòng kế toán", "Tổ gõ tay"}));
    EXPECT_EQ(column(sql, "chutat"), (QStringList{"KT", ""}));
}

// The used-name lists seek from name to name through the lines' indexes; a
// plain DISTINCT over every line must give the same rows over the awkward
// cases: NULL and empty names and departments, one name in several letter
// cases with different departments, a name on both sides, names under
// several catalogue ids. Of a name typed in several letter cases either list
// may show any one, but only a text some line carries.
TEST_F(SharedReferenceLists, UsedNameListsGiveWhatAWalkOverEveryLineGives)
{
    // An example for the first list: Trần Thị Lan, with id 0 throughout, appears with 'Tổ gõ tay'
    // in two letter cases, with NULL, with an empty department and, on the other side, with 'Ban
    // nữ công'. That makes four rows for her, since NULL and empty stay apart while letter case
    // does not count.
    const QList<QVariantList> lines = {
        // tendoituongno, iddoituongno, tenphongbanno, idphongbanno, tendoituongco, iddoituongco, tenphongbanco, idphongbanco
        {"Trần Thị Lan", 0, "Tổ gõ tay", 0, "Lê Văn Hùng", 0, QVariant(), 0},
        {"trần thị lan", 0, "Tổ Gõ Tay", 0, "", 0, "", 0},
        {"TRẦN THỊ LAN", 0, QVariant(), 0, "Trần Thị Lan", 0, "Ban nữ công", 0},
        {"Trần thị Lan", 0, "", 0, QVariant(), 0, "Văn phòng", 3},
        {"Lê Văn Hùng", 0, QVariant(), 0, "Lê Văn Hùng", 7, "VĂN PHÒNG", 3},
        {"", 0, "Phòng A", 5, "Công ty Minh Anh", 2, "Văn phòng", 9},
        {QVariant(), 0, "phòng a", 5, "công ty minh anh", 4, "Phòng A", 0},
        {"Kho bạc", 2, "Ban nữ công", 0, "Kho Bạc", 0, "ban nữ công", 0},
        {"Công ty Minh Anh", 2, QVariant(), 0, "Kho bạc", 0, "Ban nữ công", 0},
        {"Ngân hàng", 11, "", 12, QVariant(), 0, QVariant(), 0},
        {"Ngân hàng", 1, "Tổ gõ tay", 12, "Ngân Hàng", 11, QVariant(), 0},
    };
    for (const QVariantList& r : lines)
        exec(QStringLiteral("INSERT INTO finance.chitietct (tendoituongno, iddoituongno, tenphongbanno, idphongbanno,"
                            " tendoituongco, iddoituongco, tenphongbanco, idphongbanco) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             r);
    const QString ct = QStringLiteral("finance.chitietct");
    struct Case {
        const char* name;
        QString walk;
    };
    // Id 0 marks a name that was only typed, an id above 0 one linked to the catalogue. The test
    // <> '' drops NULL names as well, because a comparison with NULL is not true. One call of arg
    // fills every %1, so both halves of a UNION read the same table.
    const Case cases[] = {
        {"qrdoituongchuacotrongchitietct",
         QStringLiteral("SELECT DISTINCT tendoituongno AS Tendoituong, tenphongbanno AS Tenphongban FROM %1"
                        " WHERE iddoituongno = 0 AND tendoituongno <> '' UNION SELECT DISTINCT tendoituongco,"
                        " tenphongbanco FROM %1 WHERE iddoituongco = 0 AND tendoituongco <> ''")
             .arg(ct)},
        {"qrtendoituongdadungtrongchitietct",
         QStringLiteral("SELECT DISTINCT tendoituongno AS Tendoituong FROM %1 WHERE iddoituongno > 0 AND tendoituongno <> ''"
                        " UNION SELECT DISTINCT tendoituongco FROM %1 WHERE iddoituongco > 0 AND tendoituongco <> ''")
             .arg(ct)},
        {"qrphongbanchuadungtrongchitietct",
         QStringLiteral("SELECT DISTINCT tenphongbanno AS Tenphongban, '' AS Loaidonvi, '' AS Khoidonvi, tenphongbanno AS matt,"
                        " '' AS chutat FROM %1 WHERE idphongbanno = 0 AND tenphongbanno <> '' UNION SELECT DISTINCT"
                        " tenphongbanco, '', '', tenphongbanco, '' FROM %1 WHERE idphongbanco = 0 AND tenphongbanco <> ''"
                        " ORDER BY matt")
             .arg(ct)},
        {"qrtenphongbandadungtrongchitietct",
         QStringLiteral("SELECT DISTINCT tenphongbanno AS Tenphongban FROM %1 WHERE idphongbanno > 0 AND tenphongbanno <> ''"
                        " UNION SELECT DISTINCT tenphongbanco FROM %1 WHERE idphongbanco > 0 AND tenphongbanco <> ''")
             .arg(ct)},
    };
    // Holds the seeded texts in their exact letter case. The NULL cells add an empty text, which
    // also covers the constant '' columns of the department list.
    QSet<QString> typed;
    for (const QVariantList& r : lines)
        for (const QVariant& v : r)
            typed << v.toString();
    // Brings a result into a form that can be compared: each cell carries its column name, NULL is
    // kept apart from an empty text, and the rows are sorted, so order is not tested. The exact
    // spelling is checked against the seeded texts first, because lowering the letters afterwards
    // hides it.
    const auto rows = [&](const QString& sql) {
        db::Recordset rs = s().query(sql);
        EXPECT_TRUE(rs.ok()) << rs.error().toStdString();
        QStringList out;
        const QStringList fields = rs.fieldNames();
        for (int i = 0; i < rs.recordCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant v = rs.valueAt(i, c);
                EXPECT_TRUE(v.isNull() || typed.contains(v.toString()))
                    << v.toString().toStdString();
                cells << fields[c] + u'=' + (v.isNull() ? QStringLiteral("NULL") : v.toString().toLower());
            }
            out << cells.join(u'|');
        }
        out.sort();
        return out;
    };
    for (const Case& c : cases) {
        const QStringList walked = rows(c.walk);
        // Two empty results would also be equal, so the plain walk has to find something.
        EXPECT_FALSE(walked.isEmpty()) << c.name;
        EXPECT_EQ(rows(referencelists::querySql(QLatin1String(c.name))), walked) << c.name;
    }
    // And through the lists the windows read.
    TaoTruyVanDaDung(QStringLiteral("doituongKT"));
    TaoTruyVanDaDung(QStringLiteral("phongbanKT"));
    // The columns are named one by one to match those of the walk, since the column names are part
    // of what is compared.
    EXPECT_EQ(rows(QStringLiteral("SELECT Tendoituong, Tenphongban FROM qrdoituongChuacotrongchitietct")),
              rows(cases[0].walk));
    EXPECT_EQ(rows(QStringLiteral("SELECT Tenphongban FROM qrtenphongbandadungtrongchitietct")), rows(cases[3].walk));
}

TEST_F(SharedReferenceLists, StoredQueriesFollowTheFinanceFileInUse)
{
    // Kept in the machine's work database, never in the shared reference file.
    const QString sc = db::schema::Work;
    TaoTruyVanDaDung(QStringLiteral("phongbanKT"));
    TaoTruyVanDaDung(QStringLiteral("doituongKT"));
    TaoTruyVanDaDung(QStringLiteral("phongbanNSCD"));
    // The text of the first build serves as the expected value after the stored one is overwritten
    // below.
    const QString built = s().storedQuery(sc, QStringLiteral("qrtenphongbandadungtrongchitietct"));
    ASSERT_FALSE(built.isEmpty());
    EXPECT_FALSE(s().storedQuery(sc, QStringLiteral("qrphongbanNSCD")).isEmpty());
    EXPECT_TRUE(s().storedQueries(db::schema::Reference).isEmpty()) << s().storedQueries(db::schema::Reference).join(u' ').toStdString();

    // A text that differs (an older year, another folder) is rewritten; the
    // one this run builds, in any letter case, stays.
    s().setStoredQuery(sc, QStringLiteral("qrtenphongbandadungtrongchitietct"), QStringLiteral("SELECT 1 AS Tenphongban"));
    // The upper-case copy differs from the built text in letter case only. Finding it unchanged at
    // the end proves that the comparison ignores case and that nothing was written.
    const QString upper = s().storedQuery(sc, QStringLiteral("qrphongbanChuadungtrongchitietct")).toUpper();
    s().setStoredQuery(sc, QStringLiteral("qrphongbanChuadungtrongchitietct"), upper);
    // Neither of the two kinds requested next rebuilds qrdoituong1, so a text placed under that
    // name has to come through untouched.
    s().setStoredQuery(sc, QStringLiteral("qrdoituong1"), QStringLiteral("SELECT 'giữ nguyên' AS Tendoituong"));
    TaoTruyVanDaDung(QStringLiteral("phongbanKT"));
    TaoTruyVanDaDung(QStringLiteral("doituongKT"));
    EXPECT_EQ(s().storedQuery(sc, QStringLiteral("qrtenphongbandadungtrongchitietct")), built);
    EXPECT_EQ(s().storedQuery(sc, QStringLiteral("qrdoituong1")), QStringLiteral("SELECT 'giữ nguyên' AS Tendoituong"));
    EXPECT_EQ(s().storedQuery(sc, QStringLiteral("qrphongbanChuadungtrongchitietct")), upper);
}

TEST_F(SharedReferenceLists, HiddenWindowsAreMadeForEachRequest)
{
    int made = 0;
    // The test owns the windows, while the shared state only points at them.
    std::vector<std::unique_ptr<QObject>> windows;
    QList<QObject*> disposed;
    auto& w = referencelists::windows();
    w.create = [&](referencelists::ListWindow) {
        ++made;
        windows.push_back(std::make_unique<QObject>());
        return windows.back().get();
    };
    // Only notes the window and does not delete it. The first window therefore stays alive, and
    // the second cannot be given the same address, which the comparison below depends on.
    w.dispose = [&](QObject* old) { disposed << old; };
    G().gSqlDsPhongBanKT = QStringLiteral("old");
    TaoTruyVanDaDung(QStringLiteral("phongbanKT"));
    QObject* first = G().gDsPhongBanKT;
    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(G().gSqlDsPhongBanKT.isEmpty()); // the new window reads its list on its first pass
    TaoTruyVanDaDung(QStringLiteral("phongbanKT"));
    EXPECT_NE(G().gDsPhongBanKT, first);
    EXPECT_EQ(disposed, QList<QObject*>{first});
    // A window that goes of itself leaves its slot empty, not dangling.
    QObject* second = G().gDsPhongBanKT;
    // Destroys the window from outside, without going through dispose; the slot has to notice this
    // by itself. From here on second is a mere address and must not be dereferenced.
    windows.back().reset();
    EXPECT_EQ(G().gDsPhongBanKT, nullptr);
    EXPECT_NE(second, nullptr);

    // Any other kind changes nothing, not even the marker.
    G().gTruyVanDanhSach = QStringLiteral("giữ");
    TaoTruyVanDaDung(QStringLiteral("phongban"));
    EXPECT_EQ(G().gTruyVanDanhSach, QStringLiteral("giữ"));
    // One window for each of the two phongbanKT requests, none for phongban.
    EXPECT_EQ(made, 2);
    // This kind is recognised, unlike the one before, and it empties the marker instead of naming
    // a list.
    TaoTruyVanDaDung(QStringLiteral("bangdoituong"));
    EXPECT_TRUE(G().gTruyVanDanhSach.isEmpty());
    // The hooks refer to local variables that end with this body, before TearDown runs, so they
    // are removed here.
    w = {};
}

TEST_F(SharedReferenceLists, VoucherKindsAreBoundAgainOnlyForTheVoucherKindList)
{
    int rebinds = 0;
    referencelists::windows().rebindVoucherKinds = [&] { ++rebinds; };
    struct Case {
        bool voucherWindowOpen;
        const char* key;
        int rebinds;
    };
    // Both conditions have to hold: the voucher window is open and the key is that of the voucher
    // kinds, in any letter case. The second case fails on the key, the third on the window.
    const Case cases[] = {{true, "BANGLOAICT", 1}, {true, "Bangphongban", 0}, {false, "Bangloaict", 0}};
    for (const Case& c : cases) {
        rebinds = 0;
        G().gDangNhapChungTu = c.voucherWindowOpen;
        CapNhatBangLoaiCT(QLatin1String(c.key));
        EXPECT_EQ(rebinds, c.rebinds) << c.key;
    }
}

TEST_F(SharedReferenceLists, VoucherWindowOpensOnTheKindOfTheLatestVoucher)
{
    G().gBangChiTietCT = QStringLiteral("chitietct");
    // The setting passed in counts, whatever the shared state holds.
    G().gCoDungTaiKhoan = false;
    // No voucher exists yet. The kind box is set all the same, but to an empty kind, and the
    // argument true leaves the kinds unbound although the shared setting says false.
    VoucherBinding d = NapDuLieuNhapCT(testsupport::sharedWriteContext(), QString(), true, G().gBangChiTietCT);
    EXPECT_TRUE(d.kindBoxSet);
    EXPECT_TRUE(d.loaiCT.isEmpty());
    EXPECT_FALSE(d.kindsBound);
    EXPECT_FALSE(d.emptyLinesSql.isEmpty()); // no voucher: an empty line view
    EXPECT_EQ(s().query(d.emptyLinesSql).recordCount(), 0);

    // Two vouchers share the later date, so the date alone cannot decide which is the latest.
    // 'Phiếu chi' is inserted last and has the higher id.
    exec(QStringLiteral("INSERT INTO finance.chungtu (loaict, soct, ngayctchuan) VALUES "
                        "('Phiếu chi', 2, '20150301'), ('Phiếu thu', 1, '20150302'), ('Phiếu chi', 1, '20150302')"));
    // Now the other way round: the shared setting is true and the argument false, and the kinds
    // are bound.
    G().gCoDungTaiKhoan = true;
    int bound = 0;
    voucherdata::setBinder([&](const VoucherBinding&) { ++bound; });
    d = NapDuLieuNhapCT(testsupport::sharedWriteContext(), QString(), false, G().gBangChiTietCT);
    EXPECT_EQ(bound, 1);
    EXPECT_TRUE(d.kindsBound);
    EXPECT_EQ(d.loaiCT, QStringLiteral("Phiếu chi")); // latest by date key, then id
    EXPECT_TRUE(d.emptyLinesSql.isEmpty());
    EXPECT_EQ(d.entered.recordCount(), 3);
    // The query covers only the kind that was chosen, two of the three vouchers. Sorted by soct,
    // number 1 of 20150302 comes first and number 2 of 20150301 second, so row 1 has the earlier
    // date.
    db::Recordset rs = s().query(d.voucherSql, d.voucherParams);
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.valueAt(1, QStringLiteral("ngayctchuan")).toString(), QStringLiteral("20150301")); // by number

    // A query from the search results: used as given, the kind box untouched.
    d = NapDuLieuNhapCT(testsupport::sharedWriteContext(),
                        QStringLiteral("SELECT * FROM finance.chungtu WHERE soct = 1 ORDER BY ngayctchuan, id"), false,
                        G().gBangChiTietCT);
    EXPECT_FALSE(d.kindBoxSet);
    // Number 1 exists once as 'Phiếu thu' and once as 'Phiếu chi'; both are found, so the given
    // query is not narrowed to one kind.
    EXPECT_EQ(s().query(d.voucherSql).recordCount(), 2);
}

} // namespace

// Loading the lists a second time writes nothing to the reference file: the
// stored queries already hold this run's texts. So a pending write of another
// process on that file (which lets readers in) neither stalls the load nor
// takes a list away.
TEST_F(SharedReferenceLists, ReloadNeedsNoWriteLockOnTheReferenceFile)
{
    ASSERT_TRUE(NapDanhMucThamKhao());
    // Taken after the first load, so that whatever that load may write is already in the file.
    const QByteArray before = testsupport::readFile(G().gDuongDanHT);
    // Holds an uncommitted write on the reference file while the lists are loaded again. The short
    // busy timeout set below makes a stray write fail after a tenth of a second instead of holding
    // up the test.
    testsupport::LockHolder holder;
    ASSERT_TRUE(holder.start(G().gDuongDanHT, QStringLiteral("doituong"), QStringLiteral("tendoituong"),
                             QStringLiteral("Công ty đang ghi"), true));
    // Any write would wait for the other process and then fail.
    s().setBusyTimeout(100);
    ASSERT_TRUE(NapDanhMucThamKhao()) << s().lastError().toStdString();
    // The stored queries have to be readable too while the write is pending, not just the lists
    // that the load opened.
    for (const char* q : {"qrphongbanKT", "qrdoituong1", "qrtenphongbandadungtrongchitietct"})
        EXPECT_TRUE(s().query(QStringLiteral("SELECT * FROM ") + QLatin1String(q)).ok()) << q;
    // Has to be compared before the holder commits, because its commit changes the file.
    EXPECT_EQ(testsupport::readFile(G().gDuongDanHT), before);
    // The session is shared with the tests that follow, so the short timeout must not stay in
    // force.
    s().setBusyTimeout(5000);
    ASSERT_TRUE(holder.commit());
}
