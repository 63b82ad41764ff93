// Replacing a used reference value: one transaction over the finance,
// reference and assets files, bound values, catalogue rows merged.
#include "datafiles/replace.h"
#include "datafiles_fixture.h"
#include "core/log.h"
#include "support/seed.h"
#include "support/statementfault.h"

using namespace dftest;
using namespace datafiles;

namespace {

// Each test starts from three freshly seeded files that are attached to the one shared session.
// The tests call replaceValue with a slot number, the old text, the new text and a fourth text
// that is filled only when a value is typed by hand, and then read the rows back through the same
// session. The slots used here are 1 for units, 3 for bank accounts, 4 for budget codes, 6 for
// account codes, 11 for currencies and 13 for asset kinds.
class Replace : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The same unit is written in three ways: plain, in lower case with outer blanks, and in
        // capitals. A replacement must treat them as one value. The credit account 11111 starts
        // with 1111, so a match on part of a code would show. The second voucher line belongs to
        // another unit and serves as the row that a unit replacement must leave alone.
        run(c.financePath,
            {QStringLiteral("INSERT INTO x.chungtu (SOCT, nguoigiaodich, loaict) VALUES (101, 'Phòng Hành chính', 'Phiếu thu')"),
             QStringLiteral("INSERT INTO x.chitietct (idct, tenphongbanno, tenphongbanco, matkno, matkco, loaitien, tennganhangno, "
                            "SHtaikhoannganhangno, mucNSCD, tieumucNSCD, chitieuNSCD, tenVTTS, tenloaiVTTS) VALUES "
                            "(1, 'Phòng Hành chính', ' phòng hành chính ', '1111', '11111', 'USD', 'Ngân hàng ABC', ' 123 ', "
                            "' 31', '00 ', 'Hoạt động', 'Nhà làm việc', 'Nhà làm việc')"),
             QStringLiteral("INSERT INTO x.chitietct (idct, tenphongbanno, matkno, matkco) VALUES (1, 'Phòng Khác', '3311', '1111')"),
             QStringLiteral("INSERT INTO x.sodudaunam (tenphongban, matk, loaitien, tennganhang, SHtaikhoannganhang) "
                            "VALUES ('PHÒNG HÀNH CHÍNH', '1111', 'USD', 'Ngân hàng ABC', '123')"),
             QStringLiteral("INSERT INTO x.baocaonscd (tendonvi, madonvi, khoidonvi) VALUES ('Phòng Hành chính', 'HC', 'Khối cũ')"),
             QStringLiteral("INSERT INTO x.chitieunscd (tendonvi) VALUES ('Phòng Hành chính')")});
        // The kinds are cleared first so that the list holds exactly the two inserted here; the
        // slot 13 list is compared in full. The bank number ' 777' keeps its leading blank on
        // purpose, to tell the stored text from the trimmed text shown in lists.
        run(c.referencePath,
            {QStringLiteral("INSERT INTO x.phongban (tenphongban, maphongban, matt, loaidonvi, khoidonvi) VALUES "
                            "('Phòng Hành chính', 'HC', '01', 'Cơ quan', 'Khối cũ'), "
                            "('Phòng Tổ chức', 'TC', '02', 'Đơn vị', 'Khối A')"),
             QStringLiteral("INSERT INTO x.doituong (tendoituong, tenphongban) VALUES ('Bà B', 'Phòng Hành chính')"),
             QStringLiteral("INSERT INTO x.nganhang (tennganhang, Sohieutaikhoannganhang) VALUES ('Ngân hàng ABC', '123'), "
                            "('Ngân hàng XYZ', ' 777')"),
             QStringLiteral("INSERT INTO x.MLNSCD (muc, tieumuc, chitieu, ketoan) VALUES ('42', '03', 'Văn phòng phẩm', 1)"),
             QStringLiteral("DELETE FROM x.loaits"),
             QStringLiteral("INSERT INTO x.loaits (maloaits, tenloaits, tylehaomon, strtylehaomon) VALUES "
                            "('1010101', 'Nhà làm việc', 4000, '4'), ('1010102', 'Nhà kho', 5000, '5')")});
        // Nhà A is inserted before Nhà B but carries the higher number, 2 against 1. Row order and
        // number order therefore differ, and the tests can tell which of them decides the new
        // numbers.
        run(c.assetsPath,
            {QStringLiteral("DELETE FROM x.tscd"),
             QStringLiteral("INSERT INTO x.tscd (TenTS, tenphongban, bophan, MaloaiTS, TenloaiTS, SoTS, SohieuTS, tylehaomon) VALUES "
                            "('Nhà A', 'Phòng Hành chính', ' Phòng hành chính', '1010101', 'Nhà làm việc', 2, '1010101-0002', 4000), "
                            "('Nhà B', 'Phòng Khác', 'Phòng Khác', '1010101', 'Nhà làm việc', 1, '1010101-0001', 4000), "
                            "('Kho C', 'Phòng Khác', 'Phòng Khác', '1010102', 'Nhà kho', 7, '1010102-0007', 5000)")});
        db::Session& s = db::Session::instance();
        // The session outlives a single test, so files attached by an earlier one must go before
        // the same schema names are attached to new paths. If an attach fails, the fatal assertion
        // ends the set-up and the test body does not run.
        s.detachAll();
        ASSERT_TRUE(s.attach(db::schema::Finance, c.financePath));
        ASSERT_TRUE(s.attach(db::schema::Reference, c.referencePath));
        ASSERT_TRUE(s.attach(db::schema::Assets, c.assetsPath));
        w.session = &s;
        w.finance = db::Database(&s, db::schema::Finance);
        w.reference = db::Database(&s, db::schema::Reference);
        w.assets = db::Database(&s, db::schema::Assets);
        w.year = QStringLiteral("2015");
        w.rights = QStringLiteral("Q"); // the administrator's login the tool asks for
    }
    // A text built with || becomes NULL as soon as one part is NULL. Comparing joined columns in
    // one string therefore also proves that none of them is unset; wrap a column in ifnull where
    // NULL is expected.
    QString one(const QString& sql, const QVariantList& p = {})
    {
        return db::Session::instance().scalar(sql, p).toString();
    }
    // Takes the first column in the order the query returns it, so a query that can give several
    // rows needs an ORDER BY for a stable comparison.
    QStringList column(const QString& sql)
    {
        const db::Recordset rs = db::Session::instance().query(sql);
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out;
    }
    // Every text of the three files, to compare before and after.
    QString dump()
    {
        QString out;
        db::Session& s = db::Session::instance();
        for (const QString& sc : {db::schema::Finance, db::schema::Reference, db::schema::Assets})
            for (const QString& t : s.tables(sc)) {
                // Ordering by rowid keeps two dumps comparable: without it the row order is not
                // guaranteed, and equal contents could give different texts.
                const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM ") + sc + u'.' + db::quoteIdent(t) + QStringLiteral(" ORDER BY rowid"));
                for (int i = 0; i < rs.recordCount(); ++i)
                    for (int j = 0; j < rs.fieldCount(); ++j)
                        out += rs.valueAt(i, j).toString() + u'|';
            }
        return out;
    }
    WriteContext w;
};

TEST_F(Replace, UnitByAListedUnitReachesEveryTableAndMergesTheCatalogueRow)
{
    // The old text has a leading blank and the new one a trailing blank. Both must be trimmed,
    // since the results below hold the name without blanks.
    const WriteResult r = replaceValue(w, 1, QStringLiteral(" Phòng Hành chính"), QStringLiteral("Phòng Tổ chức "), QString());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT nguoigiaodich FROM finance.chungtu WHERE SOCT = 101")), QStringList{"Phòng Tổ chức"});
    // The second line has no credit unit, so ifnull keeps its joined text from turning into NULL.
    // It must stay 'Phòng Khác/', with the missing unit still empty.
    EXPECT_EQ(column(QStringLiteral("SELECT tenphongbanno || '/' || ifnull(tenphongbanco, '') FROM finance.chitietct ORDER BY id")),
              (QStringList{"Phòng Tổ chức/Phòng Tổ chức", "Phòng Khác/"}));
    EXPECT_EQ(one(QStringLiteral("SELECT tenphongban FROM finance.sodudaunam")), QStringLiteral("Phòng Tổ chức"));
    // This row was seeded with code HC and block 'Khối cũ' only. Because the new unit is listed,
    // its code, order number, type and block are all taken from the catalogue row of 'Phòng Tổ
    // chức', not just the name.
    EXPECT_EQ(one(QStringLiteral("SELECT tendonvi || '|' || madonvi || '|' || matt || '|' || loaidonvi || '|' || khoidonvi FROM finance.baocaonscd")),
              QStringLiteral("Phòng Tổ chức|TC|02|Đơn vị|Khối A"));
    EXPECT_EQ(one(QStringLiteral("SELECT tendonvi FROM finance.chitieunscd")), QStringLiteral("Phòng Tổ chức"));
    EXPECT_EQ(column(QStringLiteral("SELECT tenphongban || '/' || bophan FROM assets.tscd ORDER BY ID")),
              (QStringList{"Phòng Tổ chức/Phòng Tổ chức", "Phòng Khác/Phòng Khác", "Phòng Khác/Phòng Khác"}));
    EXPECT_EQ(one(QStringLiteral("SELECT tenphongban FROM reference.doituong WHERE tendoituong = 'Bà B'")), QStringLiteral("Phòng Tổ chức"));
    // The old row goes and the target row keeps its own code. Renaming the old row instead would
    // leave two rows named 'Phòng Tổ chức', one with HC and one with TC.
    EXPECT_EQ(column(QStringLiteral("SELECT tenphongban || '|' || maphongban FROM reference.phongban ORDER BY id")),
              QStringList{"Phòng Tổ chức|TC"});
    // The change stamps move on.
    EXPECT_EQ(one(QStringLiteral("SELECT ngaycapnhatchuan FROM finance.khoa")), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(one(QStringLiteral("SELECT ngaycapnhatchuan FROM assets.khoa")), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
}

TEST_F(Replace, UnitByAnUnlistedNameRenamesOnly)
{
    // 'Phòng Mới' has no catalogue row to merge into or copy details from. The old row is renamed
    // in place and keeps code HC, and the report row keeps its HC and 'Khối cũ'.
    ASSERT_TRUE(replaceValue(w, 1, QStringLiteral("Phòng Hành chính"), QStringLiteral("Phòng Mới"), QString()).ok);
    EXPECT_EQ(one(QStringLiteral("SELECT tendonvi || '|' || madonvi || '|' || khoidonvi FROM finance.baocaonscd")),
              QStringLiteral("Phòng Mới|HC|Khối cũ"));
    EXPECT_EQ(column(QStringLiteral("SELECT tenphongban || '|' || maphongban FROM reference.phongban ORDER BY id")),
              (QStringList{"Phòng Mới|HC", "Phòng Tổ chức|TC"}));
}

TEST_F(Replace, BankFromTheListOrTypedWithTwoDashes)
{
    // A filled fourth argument marks a typed value, which has to be split into bank name and
    // account number at the two dashes. 'Ngân hàng ABC 999' has none, so the call is refused.
    WriteResult r = replaceValue(w, 3, QStringLiteral("Ngân hàng ABC--123"), QStringLiteral("Ngân hàng ABC 999"),
                                     QStringLiteral("Ngân hàng ABC 999"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Phải thêm hai dấu gạch ngang -- giữa tên ngân hàng và số hiệu tài khoản ngân hàng"));
    // A refused call writes nothing: the number still has the blanks it was seeded with.
    EXPECT_EQ(one(QStringLiteral("SELECT SHtaikhoannganhangno FROM finance.chitietct WHERE id = 1")), QStringLiteral(" 123 "));

    // The typed text splits into 'Ngân hàng ABC' and '999', with the blanks around the dashes
    // dropped. The old value 'Ngân hàng ABC--123' must still find the line whose number is stored
    // as ' 123 '.
    r = replaceValue(w, 3, QStringLiteral("Ngân hàng ABC--123"), QStringLiteral("Ngân hàng ABC -- 999"),
                       QStringLiteral(" Ngân hàng ABC -- 999"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(one(QStringLiteral("SELECT tennganhangno || '|' || SHtaikhoannganhangno FROM finance.chitietct WHERE id = 1")),
              QStringLiteral("Ngân hàng ABC|999"));
    EXPECT_EQ(one(QStringLiteral("SELECT tennganhang || '|' || SHtaikhoannganhang FROM finance.sodudaunam")), QStringLiteral("Ngân hàng ABC|999"));
    // The pair ABC and 999 was not listed, so the ABC row takes the new number. The XYZ row keeps
    // its stored blank.
    EXPECT_EQ(column(QStringLiteral("SELECT tennganhang || '|' || Sohieutaikhoannganhang FROM reference.nganhang ORDER BY id")),
              (QStringList{"Ngân hàng ABC|999", "Ngân hàng XYZ| 777"}));
    // Picked from the list: the row's name and number as stored.
    ASSERT_TRUE(replaceValue(w, 3, QStringLiteral("Ngân hàng ABC--999"), QStringLiteral("Ngân hàng XYZ--777"), QString()).ok);
    EXPECT_EQ(one(QStringLiteral("SELECT tennganhangno || '|' || SHtaikhoannganhangno FROM finance.chitietct WHERE id = 1")),
              QStringLiteral("Ngân hàng XYZ| 777"));
    // The target is listed this time, so the ABC row is merged away, as with units.
    EXPECT_EQ(column(QStringLiteral("SELECT tennganhang FROM reference.nganhang ORDER BY id")), QStringList{"Ngân hàng XYZ"});
}

TEST_F(Replace, AccountCodesAreMatchedWholeAndCurrenciesInBalancesToo)
{
    ASSERT_TRUE(replaceValue(w, 6, QStringLiteral("1111"), QStringLiteral("1112"), QString()).ok);
    // 1111 changes on the debit side of the first line and the credit side of the second.
    // Replacing part of a text would have turned 11111 into 11121.
    EXPECT_EQ(column(QStringLiteral("SELECT matkno || '/' || matkco FROM finance.chitietct ORDER BY id")),
              (QStringList{"1112/11111", "3311/1112"}));
    EXPECT_EQ(one(QStringLiteral("SELECT matk FROM finance.sodudaunam")), QStringLiteral("1112"));
    // The reference file did not change: its stamp stays.
    EXPECT_EQ(one(QStringLiteral("SELECT ifnull(ngaycapnhatchuan, '') FROM reference.thongtinchung")), QStringLiteral("20150301"));

    // The lower-case 'usd' must find the stored 'USD', so case is ignored for currencies as well.
    ASSERT_TRUE(replaceValue(w, 11, QStringLiteral("usd"), QStringLiteral("Đô la Mỹ"), QString()).ok);
    EXPECT_EQ(one(QStringLiteral("SELECT loaitien FROM finance.chitietct WHERE id = 1")), QStringLiteral("Đô la Mỹ"));
    EXPECT_EQ(one(QStringLiteral("SELECT loaitien FROM finance.sodudaunam")), QStringLiteral("Đô la Mỹ"));
}

TEST_F(Replace, BudgetCodeMustBeInItsList)
{
    // The value reads as item, sub-item and description joined by single dashes. 99-01 is not in
    // the budget list, and such a target is refused with a message rather than written as free
    // text.
    WriteResult r = replaceValue(w, 4, QStringLiteral("31-00-Hoạt động"), QStringLiteral("99-01-Không có"), QString());
    EXPECT_EQ(r.message, QStringLiteral("Phải chọn mục-tiểu mục từ hộp liệt kê. Nếu chưa có phải nhập mới vào bảng Mụclục thu chi TCCĐ."));
    // The line stores ' 31' and '00 ', so each part has to be compared without its outer blanks.
    // The three parts of the new value then go into their three columns.
    r = replaceValue(w, 4, QStringLiteral("31-00-Hoạt động"), QStringLiteral("42-03-Văn phòng phẩm"), QString());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(one(QStringLiteral("SELECT mucNSCD || '-' || tieumucNSCD || '-' || chitieuNSCD FROM finance.chitietct WHERE id = 1")),
              QStringLiteral("42-03-Văn phòng phẩm"));
}

TEST_F(Replace, AssetKindMovesTheAssetsWithRateAndNewNumbers)
{
    // The old value lacks the kind name. Both sides must have the form code-name, so this is
    // refused although the target is complete.
    WriteResult r = replaceValue(w, 13, QStringLiteral("1010101"), QStringLiteral("1010102-Nhà kho"), QString());
    EXPECT_EQ(r.message, QStringLiteral("Cần chọn loại tài sản dạng mã loại-tên loại!"));
    r = replaceValue(w, 13, QStringLiteral("1010101-Nhà làm việc"), QStringLiteral("1010102-Nhà kho"), QString());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // In their old order (number 1 first), after the kind's highest number 7.
    EXPECT_EQ(column(QStringLiteral("SELECT TenTS || '|' || MaloaiTS || '|' || TenloaiTS || '|' || SoTS || '|' || SohieuTS || '|' || "
                                    "tylehaomon || '|' || strtylehaomon FROM assets.tscd ORDER BY ID")),
              (QStringList{"Nhà A|1010102|Nhà kho|9|1010102-0009|5000.0|5", "Nhà B|1010102|Nhà kho|8|1010102-0008|5000.0|5",
                           "Kho C|1010102|Nhà kho|7|1010102-0007|5000.0|5"}));
}

// The numbers count within the kind code, as the asset window numbers: an
// asset of the code kept under an older kind name holds its number, so the
// moved ones never take a code already given.
TEST_F(Replace, MovedAssetsAreNumberedWithinTheKindCode)
{
    // Kho D shares code 1010102 but has another kind name, and its number is 12. Counting on from
    // it gives 13 and 14; counting by the name 'Nhà kho' would start from 7 and give 8 and 9.
    ASSERT_TRUE(testsupport::seed(db::Session::instance(), 
        QStringLiteral("INSERT INTO assets.tscd (TenTS, tenphongban, bophan, MaloaiTS, TenloaiTS, SoTS, SohieuTS, tylehaomon) "
                       "VALUES ('Kho D', 'Phòng Khác', 'Phòng Khác', '1010102', 'Kho cũ', 12, '1010102-0012', 5000)")));
    const WriteResult r =
        replaceValue(w, 13, QStringLiteral("1010101-Nhà làm việc"), QStringLiteral("1010102-Nhà kho"), QString());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT TenTS || '|' || SohieuTS FROM assets.tscd ORDER BY ID")),
              (QStringList{"Nhà A|1010102-0014", "Nhà B|1010102-0013", "Kho C|1010102-0007", "Kho D|1010102-0012"}));
    // The voucher line held the old kind name in both the item and the kind column, and both must
    // follow.
    EXPECT_EQ(one(QStringLiteral("SELECT tenVTTS || '|' || tenloaiVTTS FROM finance.chitietct WHERE id = 1")), QStringLiteral("Nhà kho|Nhà kho"));
}

TEST_F(Replace, ValuesAreBoundNeverSpliced)
{
    const QString before = dump();
    // Pasted into a statement, the quotes would close the literal and turn the rest into SQL.
    // Bound as a value, the text is just an account code that no row holds. Finding no row counts
    // as success, and the dump must not change at all.
    const WriteResult r = replaceValue(w, 6, QStringLiteral("x', matk='999"), QStringLiteral("y', matk='888"), QString());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(dump(), before);
}

TEST_F(Replace, AFailureInTheAssetsFileLeavesAllThreeFilesAsTheyWere)
{
    // Refuses the UPDATE of tscd that sets bophan, so the failure comes from inside the
    // replacement. The object needs a name: a temporary would be destroyed at the end of this
    // statement, before replaceValue runs.
    const testsupport::FailingStatement refuse(QStringLiteral("UPDATE"), QStringLiteral("tscd"),
                                               {QStringLiteral(R"(\bbophan\s*=)")}, QStringLiteral("refused"));
    const QString before = dump();
    const WriteResult r = replaceValue(w, 1, QStringLiteral("Phòng Hành chính"), QStringLiteral("Phòng Tổ chức"), QString());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Gặp lỗi khi đang thay thế nội dung tham khảo!"));
    // Anything already written to any of the three files in the same call must have been rolled
    // back, not only the refused statement.
    EXPECT_EQ(dump(), before);
    // The message shown to the user is a fixed text without the cause, so the database's own
    // reason has to be found in the log.
    const QString log = QString::fromUtf8(testsupport::readFile(pf.data() + QStringLiteral("/log.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("refused"))) << log.toStdString();
}

TEST_F(Replace, ValueListsOfTheSlots)
{
    db::Session& s = db::Session::instance();
    // Reads by column name, so each list statement must name its result column Itemdadung.
    const auto values = [&](const QString& sql) {
        const db::Recordset rs = s.query(sql);
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, QStringLiteral("Itemdadung")).toString();
        return out;
    };
    // Values are trimmed and repeats are dropped, but spellings that differ in case stay separate
    // entries. The order is by character code, which puts capitals before small letters.
    EXPECT_EQ(values(usedValuesSql(w, 1)), (QStringList{"PHÒNG HÀNH CHÍNH", "Phòng Hành chính", "Phòng Khác", "phòng hành chính"}));
    // ' 123 ' in the voucher line and '123' in the balance give one entry, because the number is
    // trimmed before repeats are dropped.
    EXPECT_EQ(values(usedValuesSql(w, 3)), QStringList{"Ngân hàng ABC--123"});
    EXPECT_EQ(values(referenceValuesSql(w, 3)), (QStringList{"Ngân hàng ABC--123", "Ngân hàng XYZ--777"}));
    EXPECT_EQ(values(usedValuesSql(w, 11)), QStringList{"USD"});
    // Run before the used kinds of slot 13 are read; the lists above are read without it.
    ASSERT_TRUE(updateAssetQuery(w));
    EXPECT_EQ(values(usedValuesSql(w, 13)), (QStringList{"1010101-Nhà làm việc", "1010102-Nhà kho"}));
    EXPECT_EQ(values(referenceValuesSql(w, 13)), (QStringList{"1010101-Nhà làm việc", "1010102-Nhà kho"}));
    // A list title is recognised whatever its case.
    EXPECT_EQ(slotOfList(QStringLiteral("danh mục TÀI KHOẢN")), 6);
}

// The posting summary holds the accounts of the lines: the books printed
// from it follow the replacement.
TEST_F(Replace, AccountCodeReachesThePostingSummary)
{
    db::Session& s = db::Session::instance();
    // The credit account ' 1111 ' is padded, so the summary needs the same trimmed, whole-code
    // match as the lines. The new code is stored without the blanks.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.tonghopchitietct (idct, matkno, matkco) VALUES "
                                      "(1, '1111', '11111'), (1, '3311', ' 1111 ')")));
    ASSERT_TRUE(replaceValue(w, 6, QStringLiteral("1111"), QStringLiteral("1112"), QString()).ok);
    EXPECT_EQ(column(QStringLiteral("SELECT matkno || '/' || matkco FROM finance.tonghopchitietct ORDER BY id")),
              (QStringList{"1112/11111", "3311/1112"}));
}

// Every record that holds a moved asset's kind and number follows it: the
// yearly depreciation rows, and the voucher lines that post the asset (by
// its link or by its ledger rows); a line of another asset or a material
// that happens to hold the code keeps it.
TEST_F(Replace, MovedAssetsAreRenumberedInEveryRecord)
{
    db::Session& s = db::Session::instance();
    for (const QString& sql :
         {QStringLiteral("UPDATE assets.tscd SET IDCTtang = 5001 WHERE SohieuTS = '1010101-0001'"),
          QStringLiteral("INSERT INTO assets.haomontscd (idtscd, maloaits, tenloaits, sohieuts, namhaomon) "
                         "SELECT ID, MaloaiTS, TenloaiTS, SohieuTS, '2014' FROM assets.tscd"),
          QStringLiteral("INSERT INTO assets.ChitietNGHM (IDTSCD, idct, idchitietct) "
                         "SELECT ID, 3, 1 FROM assets.tscd WHERE SohieuTS = '1010101-0002'"),
          QStringLiteral("INSERT INTO finance.chitietct (idct, chitietctid, matkno, matkco, masovtts, LoaibuttoanTS, IDTSCD) VALUES "
                         "(2, 1, '211', '466', '1010101-0001', 'Ghi tăng TS', 5001), "
                         "(3, 1, '211', '466', '1010101-0002', 'Ghi tăng TS', 0), "
                         "(4, 1, '152', '331', '1010101-0001', '', 0)")})
        ASSERT_TRUE(testsupport::seed(s, sql)) << sql.toStdString();
    const WriteResult r =
        replaceValue(w, 13, QStringLiteral("1010101-Nhà làm việc"), QStringLiteral("1010102-Nhà kho"), QString());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Joining on the asset's ID shows that each yearly row got the number of its own asset.
    // Matching by position could swap 0008 and 0009.
    EXPECT_EQ(column(QStringLiteral("SELECT t.TenTS || '|' || h.maloaits || '|' || h.tenloaits || '|' || h.sohieuts "
                                    "FROM assets.haomontscd h JOIN assets.tscd t ON t.ID = h.idtscd ORDER BY t.ID")),
              (QStringList{"Nhà A|1010102|Nhà kho|1010102-0009", "Nhà B|1010102|Nhà kho|1010102-0008",
                           "Kho C|1010102|Nhà kho|1010102-0007"}));
    EXPECT_EQ(column(QStringLiteral("SELECT idct || '|' || masovtts FROM finance.chitietct WHERE idct > 1 ORDER BY idct")),
              (QStringList{"2|1010102-0008", "3|1010102-0009", "4|1010101-0001"}));
}

} // namespace
