// The catalogue writers through their context on the files of 2015, with no
// window: rows, renumbering, deletes, the carried renames of banks and budget
// codes, the chart of accounts' group update, leaf marks and wear rates.
#include "catalogs/accounts.h"
#include "catalogs/banks.h"
#include "catalogs/budgetcodes.h"
#include "catalogs/catalogwrite.h"
#include "catalogs/counterparties.h"
#include "catalogs/units.h"
#include "catalogs_fixture.h"

#include <functional>
#include "support/writeresults.h"
#include "support/seed.h"

using testsupport::written;
using testsupport::done;

using namespace catalogstest;
using catalogwrite::File;
using catalogwrite::RowSave;

namespace {

// Helpers for tests that call the writers directly. They build list rows and read a list back as
// one short string, so that a whole renumbering can be checked in a single comparison.
class CatalogWriters : public Fixture {
protected:
    // Works only for lists whose name column is called like the table, as khoidonvi and loaitien
    // are: the table name is used as the column name too. matt is the row's place in the list.
    qint64 place(const QString& table, const QString& name, int matt)
    {
        return insert(db::schema::Reference, table, {{table, name}, {"matt", matt}, {"cothesua", "C"}});
    }
    // Gives the list as name and place, such as "A1 F2 B3". The inner query sorts by place, with
    // id deciding between equal places, so that the rows reach group_concat in list order. Every
    // %1 is replaced by the table name, which again doubles as the name column.
    QString order(const QString& table)
    {
        return text(QStringLiteral("SELECT group_concat(%1 || matt, ' ') FROM (SELECT * FROM reference.%1 ORDER BY matt, id)")
                        .arg(table));
    }
    // Builds the save of one list row. An id of 0 adds a row and another id edits that row. The
    // place goes in twice: as a number in matt and as typed text in place, which the renumbering
    // works from. The cothesua mark travels in addColumns, apart from the columns an edit writes.
    RowSave positionRow(qint64 id, const QString& name, const QString& where)
    {
        RowSave r;
        r.table = QStringLiteral("khoidonvi");
        r.id = id;
        r.columns = QStringList{QStringLiteral("khoidonvi"), QStringLiteral("matt")};
        r.values = QVariantList{name, where.toLongLong()};
        r.addColumns = QStringList{QStringLiteral("cothesua")};
        r.addValues = QVariantList{QStringLiteral("C")};
        r.place = where;
        return r;
    }
};

TEST_F(CatalogWriters, PositionListSavesRenumberTheList)
{
    // The list is emptied first, since order() reads the whole table and rows from the templates
    // would show up in the expected string.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.khoidonvi")));
    for (int i = 1; i <= 5; ++i)
        place(QStringLiteral("khoidonvi"), QString(QChar(u'A' + i - 1)), i);
    // Read before the save, so that the change stamp can be compared with its earlier value.
    const qlonglong tk = stamp(db::schema::Reference, QStringLiteral("thongtinchung"));
    QString error;
    // A new row typed at place 2 of five.
    const qint64 f = written(catalogwrite::saveRow(ctx(), positionRow(0, QStringLiteral("F"), QStringLiteral("2"))), &error);
    ASSERT_GT(f, 0) << error.toStdString();
    // F takes place 2 and the four rows from B on each move down one, so the places stay 1 to 6
    // without a gap or a repeat.
    EXPECT_EQ(order(QStringLiteral("khoidonvi")), QStringLiteral("A1 F2 B3 C4 D5 E6"));
    EXPECT_EQ(text("SELECT cothesua FROM reference.khoidonvi WHERE id = ?", {f}), QStringLiteral("C"));
    // The stamp rises by one for the whole save, not once for each of the rows that moved.
    EXPECT_EQ(stamp(db::schema::Reference, QStringLiteral("thongtinchung")), tk + 1);
    // An edit that types a place beyond the end goes last.
    ASSERT_EQ(written(catalogwrite::saveRow(ctx(), positionRow(f, QStringLiteral("F"), QStringLiteral("9"))), &error), f);
    // Place 9 does not exist in a list of six. F leaves place 2, B to E each move up one, and F
    // ends at 6 and not at 9.
    EXPECT_EQ(order(QStringLiteral("khoidonvi")), QStringLiteral("A1 B2 C3 D4 E5 F6"));
}

TEST_F(CatalogWriters, EditOfAMissingRowIsRefusedAndWritesNothing)
{
    // Taken once and compared after both refusals, as neither of them may move the stamp.
    const qlonglong tk = stamp(db::schema::Reference, QStringLiteral("thongtinchung"));
    RowSave r;
    r.table = QStringLiteral("loaidoituong");
    // An id that no row is expected to have. The writer must notice that there is nothing to
    // update and must not report success or add a row.
    r.id = 987654;
    r.columns = QStringList{QStringLiteral("loaidoituong")};
    r.values = QVariantList{QStringLiteral("Khách")};
    QString error;
    // 0 stands for a refused save here; a successful one gives the row's id. The reason comes back
    // through error.
    EXPECT_EQ(written(catalogwrite::saveRow(ctx(), r), &error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(stamp(db::schema::Reference, QStringLiteral("thongtinchung")), tk);
    // A table the file does not hold is refused before anything is written.
    r.table = QStringLiteral("khongco");
    // With id 0 the save asks for a new row, so this refusal comes from the unknown table and not
    // from a missing id.
    r.id = 0;
    EXPECT_EQ(written(catalogwrite::saveRow(ctx(), r), &error), 0);
    EXPECT_EQ(stamp(db::schema::Reference, QStringLiteral("thongtinchung")), tk);
}

TEST_F(CatalogWriters, DeleteInTheMachinesOwnFileStampsTheReferenceFile)
{
    // The row lives in the local file, but the stamp compared below is kept in the reference
    // file's thongtinchung.
    const qint64 id = insert(db::schema::Local, QStringLiteral("chutat"), {{"chutat", "ct"}, {"chudu", "Công ty"}, {"matt", "x"}});
    const qlonglong tk = stamp(db::schema::Reference, QStringLiteral("thongtinchung"));
    QString error;
    ASSERT_TRUE(done(catalogwrite::deleteRow(ctx(), File::Local, QStringLiteral("chutat"), id), &error)) << error.toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM %1.chutat WHERE id = ?").arg(db::schema::Local), {id}), 0);
    EXPECT_EQ(stamp(db::schema::Reference, QStringLiteral("thongtinchung")), tk + 1);
}

TEST_F(CatalogWriters, CurrencyDeleteClosesTheGapThroughTheFollowingRow)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.loaitien")));
    // Keeps the ids in list order: ids[0] is A at place 1 and ids[3] is D at place 4.
    QList<qint64> ids;
    for (int i = 1; i <= 4; ++i)
        ids << place(QStringLiteral("loaitien"), QString(QChar(u'A' + i - 1)), i);
    QString error;
    // Removes B. The renumbering that follows is a separate call, which names a row that is still
    // there.
    ASSERT_TRUE(done(catalogwrite::deleteRow(ctx(), File::Reference, QStringLiteral("loaitien"), ids[1]), &error));
    // Passes C, the row after the deleted one, with the place 3 it had before. C must come out at
    // 2 and D at 3, so the old place leads to a closed list and C is not pushed behind D.
    ASSERT_TRUE(catalogwrite::renumber(ctx(), QStringLiteral("loaitien"), ids[2], QStringLiteral("3")));
    EXPECT_EQ(order(QStringLiteral("loaitien")), QStringLiteral("A1 C2 D3"));
}

TEST_F(CatalogWriters, BankRenameCarriesThePairOnEverySide)
{
    // Bank name and account number together identify what a rename has to follow, so the rows
    // below repeat this pair or differ from it in one part.
    const qint64 id = insert(db::schema::Reference, QStringLiteral("nganhang"),
                             {{"tennganhang", "NH Nông nghiệp"}, {"Sohieutaikhoannganhang", "111"}, {"tentaikhoannganhang", "TGKH"}});
    insert(db::schema::Finance, QStringLiteral("sodudaunam"), {{"tennganhang", "NH Nông nghiệp"}, {"SHtaikhoannganhang", "111"}});
    // Same bank with another account number. It must keep its old name, which shows that the match
    // is on the pair and not on the name alone.
    insert(db::schema::Finance, QStringLiteral("sodudaunam"), {{"tennganhang", "NH Nông nghiệp"}, {"SHtaikhoannganhang", "222"}});
    // The voucher line carries the pair on both of its sides, and one save has to change the two
    // of them.
    insert(db::schema::Finance, QStringLiteral("chitietct"),
           {{"idct", 1}, {"Tennganhangno", "NH Nông nghiệp"}, {"SHtaikhoannganhangno", "111"},
            {"Tennganhangco", "NH Nông nghiệp"}, {"SHtaikhoannganhangco", "111"}});
    // The fields are given by position: bank name, account name, account number, then two left
    // empty. The last one is the abbreviation, as the duplicate test further down uses it.
    const banks::Row v{QStringLiteral("NH Công thương"), QStringLiteral("TGKH"), QStringLiteral("999"), QString(), QString()};
    // The pair as it stood before the edit. It has to be handed over, because the save replaces it
    // in the list and the other tables can only be searched by the old values.
    const banks::Rename old{QStringLiteral("NH Nông nghiệp"), QStringLiteral("111")};
    QString error;
    ASSERT_EQ(written(banks::save(ctx(), id, v, &old), &error), id) << error.toStdString();
    // The first balance changes in name and number, 111 to 999, while the one with account 222
    // stays as it was.
    EXPECT_EQ(text("SELECT group_concat(tennganhang || '/' || SHtaikhoannganhang, ';') FROM (SELECT * FROM finance.sodudaunam ORDER BY id)"),
              QStringLiteral("NH Công thương/999;NH Nông nghiệp/222"));
    EXPECT_EQ(text("SELECT Tennganhangno || SHtaikhoannganhangno || Tennganhangco || SHtaikhoannganhangco FROM finance.chitietct"),
              QStringLiteral("NH Công thương999NH Công thương999"));
    // Without the carry only the list changes.
    const banks::Row w{QStringLiteral("NH Đầu tư"), QStringLiteral("TGKH"), QStringLiteral("999"), QString(), QString()};
    // A null rename means that nothing is carried: the voucher line keeps 'NH Công thương' while
    // the list row already says 'NH Đầu tư'.
    ASSERT_EQ(written(banks::save(ctx(), id, w, nullptr), &error), id);
    EXPECT_EQ(text("SELECT Tennganhangno FROM finance.chitietct"), QStringLiteral("NH Công thương"));
    EXPECT_EQ(text("SELECT tennganhang FROM reference.nganhang WHERE id = ?", {id}), QStringLiteral("NH Đầu tư"));
}

TEST_F(CatalogWriters, BudgetPairRenamesGoToTheirOwnColumns)
{
    // The NSCD and NSNN columns hold the same pair 31/01 on purpose of the check: a rename that
    // reached the wrong columns would show in the result string.
    insert(db::schema::Finance, QStringLiteral("chitietct"),
           {{"idct", 1}, {"Loai", "460"}, {"Khoan", "461"}, {"MucNSCD", "31"}, {"TieumucNSCD", "01"}, {"MucNSNN", "31"},
            {"TieumucNSNN", "01"}});
    insert(db::schema::Finance, QStringLiteral("sodudaunam"), {{"MucNSCD", "31"}, {"TieumucNSCD", "01"}});
    // One rename with its expected outcome. rename holds the old pair, the new pair and the new
    // item text, in that order. lines is the voucher line as loai/khoan/text, then the NSCD pair,
    // then the NSNN pair, split by bars; balances is the NSCD pair of the opening balance.
    struct Case {
        budgetcodes::Kind kind;
        const char* table;
        QStringList cols;
        QVariantList values;
        budgetcodes::PairRename rename;
        const char* lines;
        const char* balances;
    } cases[] = {
        {budgetcodes::Kind::KindPairs, "loaikhoan", {"loai", "khoan", "chitieu"}, {"460", "462", "Mới"},
         {"460", "461", "460", "462", "Mới"}, "460/462/Mới|31/01|31/01", "31/01"},
        {budgetcodes::Kind::UnionItems, "MLNSCD", {"muc", "tieumuc", "chitieu"}, {"32", "01", "Thu"},
         {"31", "01", "32", "01", "Thu"}, "460/462/Mới|32/01|31/01", "32/01"},
    };
    // The cases build on each other, since both change the same voucher line. The second one
    // expects the 460/462/Mới left by the first, so their order cannot be swapped.
    for (const Case& c : cases) {
        // Adds the list row under the old pair, so that the save below is an edit of an existing
        // row. The first two entries of cols are the code columns.
        const qint64 id = insert(db::schema::Reference, QLatin1String(c.table), {{c.cols[0], c.rename.old1}, {c.cols[1], c.rename.old2}});
        RowSave r;
        r.table = QLatin1String(c.table);
        r.id = id;
        r.columns = c.cols;
        r.values = c.values;
        QString error;
        ASSERT_EQ(written(budgetcodes::save(ctx(), r, c.kind, &c.rename), &error), id) << c.table << error.toStdString();
        // coalesce is needed for the item text: in SQL a NULL joined with || makes the whole
        // result NULL, and the voucher line was written without that text.
        EXPECT_EQ(text("SELECT Loai || '/' || Khoan || '/' || coalesce(chitieuloaikhoan, '') || '|' || MucNSCD || '/' || "
                       "TieumucNSCD || '|' || MucNSNN || '/' || TieumucNSNN FROM finance.chitietct"),
                  QString::fromUtf8(c.lines))
            << c.table;
        // The opening balance has no loai or khoan set here, so the first case must leave it at
        // 31/01 and only the second turns it into 32/01.
        EXPECT_EQ(text("SELECT MucNSCD || '/' || TieumucNSCD FROM finance.sodudaunam"), QLatin1String(c.balances)) << c.table;
    }
    // A new union item is numbered after the last of its group.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE reference.MLNSCD SET ketoan = 7")));
    RowSave r;
    r.table = QStringLiteral("MLNSCD");
    r.columns = QStringList{QStringLiteral("muc"), QStringLiteral("tieumuc")};
    r.values = QVariantList{QStringLiteral("33"), QStringLiteral("02")};
    // Names the column that the writer fills by itself. It is not among the columns given, and
    // with every present row at 7 the new row must get 8.
    r.nextNumberColumn = QStringLiteral("ketoan");
    const qint64 added = written(budgetcodes::save(ctx(), r, budgetcodes::Kind::UnionItems, nullptr));
    ASSERT_GT(added, 0);
    EXPECT_EQ(number("SELECT ketoan FROM reference.MLNSCD WHERE id = ?", {added}), 8);
}

TEST_F(CatalogWriters, AccountEditSharesItsGroupAndLeafMarksFollowTheCodes)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.taikhoan")));
    // 111 is the row being edited, 1111 lies below it by its code, and 112 shares only the first
    // two digits, so it must stay outside the group.
    const qint64 a = insert(db::schema::Reference, QStringLiteral("taikhoan"), {{"mataikhoan", "111"}, {"tentaikhoan", "Tiền mặt"}});
    insert(db::schema::Reference, QStringLiteral("taikhoan"), {{"mataikhoan", "1111"}, {"tentaikhoan", "Tiền Việt"}});
    insert(db::schema::Reference, QStringLiteral("taikhoan"), {{"mataikhoan", "112"}, {"tentaikhoan", "Tiền gửi"}});
    RowSave r;
    r.table = QStringLiteral("taikhoan");
    r.id = a;
    r.columns = QStringList{QStringLiteral("tentaikhoan"), QStringLiteral("mataikhoan")};
    r.values = QVariantList{QStringLiteral("Tiền mặt tại quỹ"), QStringLiteral("111")};
    // Values to share with every account whose code starts with 111. As the result shows, 2 goes
    // to chuyensodu, "4" to chutat, and the flags that are set reach phongban and loaitien as 1.
    const accounts::Group g{2, QStringLiteral("4"), {true, false, false, true, false, false}, QStringLiteral("111")};
    QString error;
    ASSERT_EQ(written(accounts::save(ctx(), r, &g), &error), a) << error.toStdString();
    // 112 is missing from the expected text because its group columns were not filled: joining a
    // NULL gives NULL, and group_concat skips NULL values. So its absence shows that the group
    // update left it alone.
    EXPECT_EQ(text("SELECT group_concat(mataikhoan || ':' || chuyensodu || chutat || phongban || loaitien, ' ') FROM "
                   "(SELECT * FROM reference.taikhoan ORDER BY mataikhoan)"),
              QStringLiteral("111:2411 1111:2411"));
    // The marks are worked out from the codes alone. 111 is the beginning of 1111 and gets K; no
    // other code begins with 1111 or 112, so both get CT.
    ASSERT_TRUE(DanhDauMaChiTiet(ctx().reference, QStringLiteral("taikhoan"), QStringLiteral("mataikhoan")));
    EXPECT_EQ(text("SELECT group_concat(mataikhoan || lachitiet, ' ') FROM (SELECT * FROM reference.taikhoan ORDER BY mataikhoan)"),
              QStringLiteral("111K 1111CT 112CT"));
    // The name column is not accepted as a code column, and the call reports that by returning
    // false.
    EXPECT_FALSE(DanhDauMaChiTiet(ctx().reference, QStringLiteral("taikhoan"), QStringLiteral("tentaikhoan")));
}

TEST_F(CatalogWriters, WearRatesOfBuiltInKindsReachTheRegister)
{
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.loaits")));
    // The rate is stored twice, as the number 4000 and as the text "4"; the register is checked
    // for the text.
    insert(db::schema::Reference, QStringLiteral("loaits"),
           {{"maloaits", "201"}, {"tenloaits", "Nhà"}, {"tylehaomon", 4000}, {"strtylehaomon", "4"}, {"cothesua", "K"}});
    // The asset is tied to its kind by code. 201 is in the list of kinds, while the 209 of the
    // next row is not.
    insert(db::schema::Assets, QStringLiteral("TSCD"), {{"MaloaiTS", "201"}, {"TenloaiTS", "Nhà"}, {"TenTS", "Trụ sở"}});
    insert(db::schema::Assets, QStringLiteral("TSCD"), {{"MaloaiTS", "209"}, {"TenloaiTS", "Khác"}, {"TenTS", "Kho"}});
    QString error;
    ASSERT_TRUE(done(accounts::applyWearRates(ctx()), &error)) << error.toStdString();
    // 'Trụ sở' receives the rate "4" and has nam9 at 0, whereas 'Kho' has no rate and nam9 at
    // 9999. coalesce keeps an asset without a rate in the joined text, and CAST drops a decimal
    // part that would otherwise be printed.
    EXPECT_EQ(text("SELECT group_concat(TenTS || ':' || coalesce(StrTylehaomon, '') || '/' || CAST(nam9 AS INTEGER), ' ') FROM "
                   "(SELECT * FROM assets.TSCD ORDER BY id)"),
              QStringLiteral("Trụ sở:4/0 Kho:/9999"));
}

// Each writer refuses the value its window refuses as taken, with the
// window's message, and writes nothing; an edit that keeps its value, a new
// value and an empty one pass.
TEST_F(CatalogWriters, WritersRefuseTheDuplicatesTheirWindowsRefuse)
{
    // Only the chart of accounts is emptied. The other lists keep what the templates gave them, so
    // the codes and abbreviations seeded below must not occur there already.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.taikhoan")));
    const qint64 tk = insert(db::schema::Reference, QStringLiteral("taikhoan"), {{"mataikhoan", "111"}, {"tentaikhoan", "Tiền mặt"}});
    const qint64 ts = insert(db::schema::Reference, QStringLiteral("loaits"),
                             {{"maloaits", "9010101"}, {"tenloaits", "Nhà thử"}, {"chutat", "nt"}});
    insert(db::schema::Reference, QStringLiteral("phongban"), {{"tenphongban", "Phòng Một"}, {"maphongban", "P1"}});
    insert(db::schema::Reference, QStringLiteral("doituong"), {{"tendoituong", "Ông Một"}, {"chutat", "om"}});
    insert(db::schema::Reference, QStringLiteral("nganhang"), {{"tennganhang", "NH Một"}, {"chutat", "nh1"}});
    insert(db::schema::Reference, QStringLiteral("MLNSCD"), {{"muc", "91"}, {"tieumuc", "09"}, {"chitieu", "Thu thử"}});
    // Builds a RowSave for the writers that take one. cols and values are matched by position, so
    // they must have the same length and order.
    const auto row = [](const char* table, qint64 id, QStringList cols, QVariantList values) {
        RowSave r;
        r.table = QLatin1String(table);
        r.id = id;
        r.columns = cols;
        r.values = values;
        return r;
    };
    // save runs one writer, returns the row id or 0, and puts the reason into the string it is
    // given.
    struct Case {
        const char* what;
        std::function<qint64(QString*)> save;
        const char* refusal; // "" : saved
    };
    // The order matters, because a save that passes changes what later cases meet. The refusals
    // that quote 'Tiền mặt' and 'Nhà thử' come before the edits that rename those rows. Some
    // values differ from the stored ones only in form: " 111 " is refused as 111, "NT" clashes
    // with nt, and "p1" with P1.
    const Case cases[] = {
        {"account code",
         [&](QString* e) { return written(accounts::save(ctx(), row("taikhoan", 0, {"tentaikhoan", "mataikhoan"}, {"Tiền khác", " 111 "}), nullptr), e); },
         "Mã tài khoản  '111'  đã dùng cho   'Tiền mặt' .\r\nCần phải dùng Mã tài khoản khác!"},
        {"account edit keeping its code",
         [&](QString* e) { return written(accounts::save(ctx(), row("taikhoan", tk, {"tentaikhoan", "mataikhoan"}, {"Tiền mặt VN", "111"}), nullptr), e); },
         ""},
        {"asset kind code in another case",
         [&](QString* e) { return written(accounts::save(ctx(), row("loaits", 0, {"tenloaits", "maloaits", "chutat"}, {"Khác", "9010101", ""}), nullptr), e); },
         "Mã TSCĐ  '9010101'  đã dùng cho   'Nhà thử' .\r\nCần phải dùng Mã TSCĐ khác!"},
        {"asset kind abbreviation",
         [&](QString* e) { return written(accounts::save(ctx(), row("loaits", 0, {"tenloaits", "maloaits", "chutat"}, {"Khác", "9010102", "NT"}), nullptr), e); },
         "Chữ tắt 'nt'  đã dùng cho 'Nhà thử' .\r\nCần phải dùng chữ tắt khác!"},
        {"asset kind edit keeping its abbreviation",
         [&](QString* e) { return written(accounts::save(ctx(), row("loaits", ts, {"tenloaits", "maloaits", "chutat"}, {"Nhà thử 2", "9010101", "nt"}), nullptr), e); },
         ""},
        {"unit code",
         [&](QString* e) { return written(units::save(ctx(), 0, units::Row{QStringLiteral("Phòng Hai"), QStringLiteral("p1")}, QString()), e); },
         "Mã đơn vị 'p1'  đã dùng cho đơn vị  'Phòng Một' .\r\nCần phải dùng mã số khác!"},
        {"counterparty abbreviation",
         [&](QString* e) {
             // The second field is the name and the fourth the abbreviation. Only the abbreviation
             // repeats a seeded row, so the refusal must come from it.
             return written(counterparties::save(ctx(), 0, counterparties::Row{QString(), QStringLiteral("Ông Hai"), QString(), QStringLiteral("om"), {}, {}},
                                         nullptr), e);
         },
         "Chữ tắt 'om'  đã dùng cho đối tượng  'Ông Một' .\r\nCần phải dùng chữ tắt khác!"},
        {"bank abbreviation",
         [&](QString* e) {
             // Name and account number are new; the fifth field repeats the abbreviation of 'NH
             // Một'.
             return written(banks::save(ctx(), 0, banks::Row{QStringLiteral("NH Hai"), QString(), QStringLiteral("2"), QString(), QStringLiteral("nh1")},
                                nullptr), e);
         },
         "Chữ tắt  'nh1'  đã dùng cho  'NH Một' .\r\nCần phải dùng chữ tắt khác!"},
        {"union budget item pair",
         [&](QString* e) {
             // The pair 91 and 09 counts as taken even with a different item text, and the message
             // quotes the text of the row that holds it, 'Thu thử'.
             return written(budgetcodes::save(ctx(), row("MLNSCD", 0, {"muc", "tieumuc", "chitieu"}, {"91", "09", "Thu khác"}),
                                      budgetcodes::Kind::UnionItems, nullptr), e);
         },
         "Không được dùng mã mục và tiểu mục của chỉ tiêu  : 91-09-Thu thử"},
        {"a new account code",
         [&](QString* e) { return written(accounts::save(ctx(), row("taikhoan", 0, {"tentaikhoan", "mataikhoan"}, {"Tiền gửi", "112"}), nullptr), e); },
         ""},
    };
    for (const Case& c : cases) {
        // Row counts of the six lists in one string, taken anew for each case, as earlier cases
        // may have added rows. The query after a refusal must be kept the same as this one, or the
        // two strings cannot match.
        const QString before = text("SELECT (SELECT count(*) FROM reference.taikhoan) || '/' || (SELECT count(*) FROM reference.loaits)"
                                    " || '/' || (SELECT count(*) FROM reference.phongban) || '/' || (SELECT count(*) FROM reference.doituong)"
                                    " || '/' || (SELECT count(*) FROM reference.nganhang) || '/' || (SELECT count(*) FROM reference.MLNSCD)");
        // Declared inside the loop, so a message left by one case cannot pass for the next one's.
        QString error;
        const qint64 id = c.save(&error);
        // Looks at the first character: an empty refusal text starts with the terminating zero and
        // selects the branch that expects a save.
        if (*c.refusal) {
            EXPECT_EQ(id, 0) << c.what;
            EXPECT_EQ(error, QString::fromUtf8(c.refusal)) << c.what;
            EXPECT_EQ(text("SELECT (SELECT count(*) FROM reference.taikhoan) || '/' || (SELECT count(*) FROM reference.loaits)"
                           " || '/' || (SELECT count(*) FROM reference.phongban) || '/' || (SELECT count(*) FROM reference.doituong)"
                           " || '/' || (SELECT count(*) FROM reference.nganhang) || '/' || (SELECT count(*) FROM reference.MLNSCD)"),
                      before)
                << c.what;
        } else {
            EXPECT_GT(id, 0) << c.what << ": " << error.toStdString();
        }
    }
}

} // namespace
