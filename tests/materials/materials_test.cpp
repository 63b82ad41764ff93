// The stock ledger rebuilt from the opening stock and the vouchers, and the
// opening stock's scratch copy, checks and save.
#include "materials/materials_fixture.h"
#include "support/runcontexts.h"
#include "materials/materials.h"
#include "support/writeresults.h"
#include "catalogs/catalogs_fixture.h"
#include "support/statementfault.h"

using namespace materialstest;

namespace {

class MaterialsLedger : public catalogstest::Fixture {
protected:
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        fillReference(s);
        fillMaterials(s);
    }
    WriteContext c() const { return testsupport::sharedWriteContext(); }
    // One stock line's ledger: description, in, out, running quantity and value.
    QStringList line(const char* store, const char* name)
    {
        return testsupport::joinedRows(
            s.query(QStringLiteral("SELECT diengiai, strsoluongnhap, strsoluongxuat, strsoluongton, strsotienvndton"
                                   " FROM finance.vattuHH WHERE tenkho = ? AND tenvtts = ?"
                                   " ORDER BY ngayctchuan, idct, idchitietct"),
                    {QString::fromUtf8(store), QString::fromUtf8(name)}));
    }
};

} // namespace

TEST_F(MaterialsLedger, RebuildGivesTheLedgerAndSummaryTheVoucherSavesWrote)
{
    // The voucher saves kept the ledger of their movements; the opening rows
    // come with a rebuild only. Add them by hand as the rebuild writes them,
    // then compare.
    const QStringList saved = ledgerRows(s);
    ASSERT_FALSE(saved.isEmpty());
    QString why;
    ASSERT_TRUE(testsupport::done(materials::TinhLaiBangVatTu(c()), &why)) << why.toStdString();
    EXPECT_EQ(line("Kho A", "Giấy A4"),
              (QStringList{"Tồn đầu năm|||20|1.000.000", "Mua giấy|10||30|1.500.000", "Xuất giấy||15|15|750.000"}));
    EXPECT_EQ(line("Kho A", "Bút bi"), (QStringList{"Tồn đầu năm|||10|20.000", "Chuyển bút||5|5|10.000"}));
    EXPECT_EQ(line("Kho B", "Bút bi"), (QStringList{"Chuyển bút|5||5|10.000"}));
    // No price-0 row.
    EXPECT_EQ(number("SELECT count(*) FROM finance.vattuHH WHERE diengiai = 'Giấy tặng'"), 0);
    EXPECT_EQ(summaryRows(s),
              (QStringList{"Kho A|Bút bi|2.000|10|20.000|0|0|5|10000|5|10.000",
                           "Kho A|Giấy A4|50.000|20|1.000.000|10|500000|15|750000|15|750.000",
                           "Kho B|Bút bi|2.000|||5|10000|0|0|5|10.000"}));

    // The movement rows are those the voucher saves posted, row for row.
    QStringList rebuilt = ledgerRows(s);
    rebuilt.removeIf([](const QString& r) { return r.contains(QStringLiteral("|Tồn đầu năm|")); });
    QStringList savedMoves = saved;
    // The saves' running stock started from nothing; the rebuild's from the
    // opening rows. Compare without the four running columns.
    const auto cut = [](QStringList l) {
        for (QString& r : l)
            r = r.section(u'|', 0, 21);
        return l;
    };
    EXPECT_EQ(cut(rebuilt), cut(savedMoves));

    // Twice gives the same.
    const QStringList once = ledgerRows(s), sum = summaryRows(s);
    ASSERT_TRUE(materials::TinhLaiBangVatTu(c()).ok);
    EXPECT_EQ(ledgerRows(s), once);
    EXPECT_EQ(summaryRows(s), sum);
}

// A receipt left without a warehouse and an issue whose warehouse was picked
// empty from the summary move one stock line: the voucher saves post it as
// one, and so does the rebuild of a file whose lines were stored either way.
TEST_F(MaterialsLedger, AWarehouseNobodyTypedIsOneWarehouse)
{
    for (const char* t : {"chitietct", "tonghopchitietct", "chungtu", "vattuHH", "vattuHHdaunam", "tonghopvattuHH"})
        exec(QStringLiteral("DELETE FROM finance.%1").arg(QLatin1String(t)));
    const QString ga = QStringLiteral("Giấy A4");
    vouchers::Row receipt = stockLine("1521", "1111", QString(), QString(), ga, "GA4", "Ram", "10", "50.000", "500.000",
                                      "Mua giấy");
    receipt.remove(QStringLiteral("tendoituongno")); // stored missing
    vouchers::Row issue = stockLine("6612", "1521", QString(), QStringLiteral(""), ga, "GA4", "Ram", "4", "50.000",
                                    "200.000", "Xuất giấy");
    for (const vouchers::Voucher& v : {stockVoucher(QStringLiteral("Phiếu nhập"), 1, QStringLiteral("05/01/2015"), receipt),
                                       stockVoucher(QStringLiteral("Phiếu xuất"), 1, QStringLiteral("10/02/2015"), issue)}) {
        const vouchers::SaveResult r = vouchers::saveVoucher(c(), v);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    ASSERT_EQ(rows("SELECT quote(tendoituongno), quote(tendoituongco) FROM finance.chitietct ORDER BY idct"),
              (QStringList{QStringLiteral("NULL|''"), QStringLiteral("''|''")}));
    const QStringList oneLine{QStringLiteral("''|Mua giấy|10||10|500.000"), QStringLiteral("''|Xuất giấy||4|6|300.000")};
    const QStringList oneRow{QStringLiteral("|Giấy A4|50.000|||10|500000|4|200000|6|300.000")};
    const auto ledger = [&] {
        return rows("SELECT quote(tenkho), diengiai, strsoluongnhap, strsoluongxuat, strsoluongton, strsotienvndton"
                    " FROM finance.vattuHH ORDER BY ngayctchuan");
    };
    EXPECT_EQ(ledger(), oneLine);
    EXPECT_EQ(summaryRows(s), oneRow);
    // A ledger an earlier save wrote with the warehouse missing on one row.
    exec(QStringLiteral("UPDATE finance.vattuHH SET tenkho = NULL WHERE soluongnhap > 0"));
    QString why;
    ASSERT_TRUE(testsupport::done(materials::TinhLaiBangVatTu(c()), &why)) << why.toStdString();
    EXPECT_EQ(ledger(), oneLine);
    EXPECT_EQ(summaryRows(s), oneRow);
}

TEST_F(MaterialsLedger, VoucherSavesAfterARebuildKeepTheSameLedger)
{
    // A ledger rebuilt, then a voucher saved, equals a rebuild after it.
    QString why;
    ASSERT_TRUE(testsupport::done(materials::TinhLaiBangVatTu(c()), &why)) << why.toStdString();
    const vouchers::SaveResult r = vouchers::saveVoucher(
        c(), stockVoucher(QStringLiteral("Phiếu xuất"), 9, QStringLiteral("20/03/2015"),
                          stockLine("6612", "1521", QString(), QStringLiteral("Kho A"), QStringLiteral("Giấy A4"), "GA4",
                                    "Ram", "5", "50.000", "250.000", "Xuất tiếp")));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QStringList bySave = ledgerRows(s), sumBySave = summaryRows(s);
    ASSERT_TRUE(materials::TinhLaiBangVatTu(c()).ok);
    EXPECT_EQ(ledgerRows(s), bySave);
    EXPECT_EQ(summaryRows(s), sumBySave);
    EXPECT_EQ(line("Kho A", "Giấy A4").last(), QStringLiteral("Xuất tiếp||5|10|500.000"));
}

TEST_F(MaterialsLedger, AFailureChangesNothingAndEmptySourcesLeaveEmptyTables)
{
    // A summary that cannot be written: the rebuild fails as a whole.
    ASSERT_TRUE(materials::TinhLaiBangVatTu(c()).ok);
    const QStringList before = ledgerRows(s), sum = summaryRows(s);
    {
        const testsupport::FailingStatement refused(QStringLiteral("INSERT"), QStringLiteral("tonghopvattuHH"), {},
                                                    QStringLiteral("disk full"));
        const materials::RebuildResult failed = materials::TinhLaiBangVatTu(c());
        EXPECT_FALSE(failed.ok);
        EXPECT_TRUE(failed.reason.contains(QStringLiteral("disk full"))) << failed.reason.toStdString();
        EXPECT_EQ(ledgerRows(s), before);
        EXPECT_EQ(summaryRows(s), sum);
    }

    exec(QStringLiteral("DELETE FROM finance.vattuHHdaunam"));
    exec(QStringLiteral("DELETE FROM finance.chitietct"));
    ASSERT_TRUE(materials::TinhLaiBangVatTu(c()).ok);
    EXPECT_EQ(number("SELECT count(*) FROM finance.vattuHH"), 0);
    EXPECT_EQ(number("SELECT count(*) FROM finance.tonghopvattuHH"), 0);
}

TEST_F(MaterialsLedger, OpeningStockIsTypedInTheScratchCopyAndSavedWhole)
{
    const WriteContext ctx = c();
    const qlonglong stamp0 = stamp(db::schema::Finance, QStringLiteral("khoa"));
    ASSERT_TRUE(materials::makeScratch(ctx));
    EXPECT_TRUE(materials::hasScratch(ctx));
    EXPECT_EQ(number("SELECT count(*) FROM work.vattuHHdaunamtemp"), 2);
    // A third row without warehouse and account is reported; nothing stored.
    qint64 id = 0;
    ASSERT_TRUE(materials::addScratchRow(ctx, &id));
    exec(QStringLiteral("UPDATE work.vattuHHdaunamtemp SET tenvtts = 'Giấy A4', masovtts = 'GA4', donvitinh = 'Ram',"
                        " strdongia = '1.500', strsoluongton = '20', strsotienvndton = '30.000' WHERE id = ?"),
         {id});
    EXPECT_EQ(materials::missingItems(ctx),
              QStringLiteral("\r\n- Dòng 3 cần nhập :  Tên kho;  mã tài khoản vật tư HH (152,155);"));
    // Every piece of a row with nothing, in its fixed order.
    qint64 empty = 0;
    ASSERT_TRUE(materials::addScratchRow(ctx, &empty));
    EXPECT_TRUE(materials::missingItems(ctx).endsWith(
        QStringLiteral("\r\n- Dòng 4 cần nhập :  Tên kho;  Tên, mã số, đơn vị tính; mã tài khoản vật tư HH (152,155);"
                       " đơn giá, số lượng và tổng giá trị tồn")));
    ASSERT_TRUE(materials::deleteScratchRow(ctx, empty));
    EXPECT_EQ(number("SELECT count(*) FROM finance.vattuHHdaunam"), 2);

    exec(QStringLiteral("UPDATE work.vattuHHdaunamtemp SET tenkho = 'Kho O''Brien', matk = '152' WHERE id = ?"), {id});
    EXPECT_EQ(materials::missingItems(ctx), QString());
    const WriteResult saved = materials::saveOpeningStock(ctx);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_FALSE(materials::hasScratch(ctx));
    EXPECT_EQ(stamp(db::schema::Finance, QStringLiteral("khoa")), stamp0 + 1);
    // Numbers from the texts, rows in the order typed.
    EXPECT_EQ(rows("SELECT tenkho, CAST(dongia AS INTEGER), CAST(soluongton AS INTEGER), CAST(sotienvndton AS INTEGER)"
                   " FROM finance.vattuHHdaunam ORDER BY id"),
              (QStringList{"Kho A|50000000|20000|1000000000", "Kho A|2000000|10000|20000000",
                           "Kho O'Brien|1500000|20000|30000000"}));
    // The ledger and the summary were rebuilt with the new row.
    EXPECT_EQ(line("Kho O'Brien", "Giấy A4"), QStringList{"Tồn đầu năm|||20|30.000"});
    EXPECT_EQ(number("SELECT count(*) FROM finance.tonghopvattuHH WHERE tenkho = 'Kho O''Brien'"), 1);
}

// The opening stock saved in a year whose stock was carried to the next one
// hands back that carry as out of date; a carry of the balances alone is
// not changed by it.
TEST_F(MaterialsLedger, OpeningStockSavedAfterTheStockWasCarriedSaysSo)
{
    const WriteContext ctx = c();
    ASSERT_EQ(ctx.year.trimmed(), QStringLiteral("2015"));
    const struct {
        const char* what;
        QVariant balancesInto, stockInto;
        bool stale;
    } cases[] = {
        {"never carried", QVariant(), QVariant(), false},
        {"stock carried into 2016", QVariant(), QStringLiteral("2016"), true},
        {"balances only carried into 2016", QStringLiteral("2016"), QVariant(), false},
        {"a mark copied with the file of 2014", QVariant(), QStringLiteral("2015"), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        exec(QStringLiteral("UPDATE finance.khoa SET namchuyensodu = ?, namchuyenvattu = ?"), {k.balancesInto, k.stockInto});
        ASSERT_TRUE(materials::makeScratch(ctx));
        const materials::OpeningStockResult saved = materials::saveOpeningStock(ctx);
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        EXPECT_EQ(saved.staleCarry.stock, k.stale);
        EXPECT_FALSE(saved.staleCarry.balances);
    }
}

TEST_F(MaterialsLedger, AFailedSaveWritesNothingAndKeepsTheScratchCopy)
{
    const WriteContext ctx = c();
    const qlonglong stamp0 = stamp(db::schema::Finance, QStringLiteral("khoa"));
    ASSERT_TRUE(materials::makeScratch(ctx));
    exec(QStringLiteral("UPDATE work.vattuHHdaunamtemp SET strsoluongton = '99'"));
    const QStringList opening = rows("SELECT * FROM finance.vattuHHdaunam ORDER BY id");
    const QStringList ledger = ledgerRows(s);
    const testsupport::FailingStatement refused(QStringLiteral("INSERT"), QStringLiteral("tonghopvattuHH"), {},
                                                QStringLiteral("disk full"));
    EXPECT_FALSE(materials::saveOpeningStock(ctx).ok);
    EXPECT_EQ(rows("SELECT * FROM finance.vattuHHdaunam ORDER BY id"), opening);
    EXPECT_EQ(ledgerRows(s), ledger);
    EXPECT_EQ(stamp(db::schema::Finance, QStringLiteral("khoa")), stamp0);
    EXPECT_TRUE(materials::hasScratch(ctx));
    EXPECT_EQ(number("SELECT count(*) FROM work.vattuHHdaunamtemp WHERE strsoluongton = '99'"), 2);
}

TEST_F(MaterialsLedger, ViewStatementsBindTheFilterValues)
{
    const WriteContext ctx = c();
    ASSERT_TRUE(materials::TinhLaiBangVatTu(ctx).ok);
    materials::Filter f;
    f.warehouseOn = true;
    f.warehouse = QStringLiteral("Kho A");
    db::Params p;
    QString sql = materials::viewStatement(ctx, materials::View::Summary, f, &p);
    EXPECT_EQ(testsupport::joinedRows(s.query(QStringLiteral("SELECT tenvtts FROM (%1)").arg(sql), p)),
              (QStringList{"Bút bi", "Giấy A4"}));
    // An unticked box or an empty text counts for nothing.
    f.warehouseOn = false;
    f.materialOn = true;
    f.material = QStringLiteral("GA4 - Giấy A4 (50.000)");
    sql = materials::viewStatement(ctx, materials::View::Ledger, f, &p);
    EXPECT_EQ(s.query(sql, p).recordCount(), 3);
    // A warehouse with an apostrophe is matched as it stands.
    exec(QStringLiteral("UPDATE finance.vattuHHdaunam SET tenkho = 'Kho O''Brien' WHERE masovtts = 'BB'"));
    f = {};
    f.warehouseOn = true;
    f.warehouse = QStringLiteral("Kho O'Brien");
    sql = materials::viewStatement(ctx, materials::View::Opening, f, &p);
    EXPECT_EQ(s.query(sql, p).recordCount(), 1);
    EXPECT_EQ(testsupport::joinedRows(s.query(materials::materialListStatement(ctx, materials::View::Opening))),
              (QStringList{"Bút bi|BB|2.000|BB - Bút bi (2.000)", "Giấy A4|GA4|50.000|GA4 - Giấy A4 (50.000)"}));
    EXPECT_EQ(testsupport::joinedRows(s.query(materials::warehouseListStatement(ctx, materials::View::Opening))),
              (QStringList{"Kho A", "Kho O'Brien"}));
}
