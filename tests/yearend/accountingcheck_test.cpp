/*
 * Runs the accounting data check against a fixture's finance, reference and work files and pins
 * what it repairs, lists and reports. Each test inserts raw rows, calls KiemTraDuLieuKeToan with a
 * run context, then reads back the notices held in rec, the tables, and the two values the results
 * opener leaves in the fixture. The faulty lines go through work.chitietcttemp, and those that are
 * not excused are keyed in finance.temp and shown by Qrtracuu. The tests cover the silent repairs,
 * the excuse for closing vouchers, the start from an empty list, and the return to the former
 * contents when a statement fails.
 */
#include "core/runcontext.h"
#include "support/runcontexts.h"
#include "core/writecontext.h"
#include "yearend/yearend_fixture.h"
#include "core/postingcheck.h"
#include "yearend/accountingcheck.h"
#include "support/statementfault.h"

using namespace yearendtest;

namespace {

// These texts are compared word for word with what the check reports, so rewording a message there
// breaks the tests here.
const QString kNoVoucher = QStringLiteral("Chưa có chứng từ !");
const QString kNoFault = QStringLiteral("Không tìm thấy chứng từ nào có sai sót!");
const QString kClosing = QStringLiteral("Chứng từ kết chuyển");

// Replaces the results window with a recorder: the opener notes that it was called and the number
// of vouchers it was handed, so the tests can tell "opened with nothing to show" from "not
// opened".
class AccountingCheck : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The hook is set on the namespace and outlives a single test, while the lambda holds this
        // fixture's address.
        accountingcheck::setResultsOpener([this](qlonglong n) {
            opened = true;
            vouchers = n;
        });
    }
    void TearDown() override
    {
        // The hook is cleared before the base tears down, otherwise it would keep pointing at a
        // fixture that is about to be destroyed.
        accountingcheck::setResultsOpener({});
        Fixture::TearDown();
    }
    // A line the check finds nothing wrong with. Other tests blank its accounts or place it beside
    // a faulty line to show that only the faulty one is listed.
    QVariantMap sound() const { return {{"Matkno", "1111"}, {"Matkco", "4611"}, {"Loaitien", kDong}, {"Sotienvnd", 1000}}; }
    // A line without its counterparty: one problem.
    QVariantMap noCounterparty() const
    {
        return {{"Matkno", "3311"}, {"Matkco", "1111"}, {"Loaitien", kDong}, {"Tendoituongno", ""}, {"Tenphongbanno", ""}};
    }
    // A union fund expense without its budget item.
    QVariantMap noItem() const
    {
        return {{"Matkno", "4611"}, {"Matkco", "6612"}, {"Loaitien", kDong}, {"Tennguonkinhphico", QStringLiteral("Quỹ CĐ")},
                {"MucNSCD", ""}, {"TieumucNSCD", ""}, {"ChitieuNSCD", ""}};
    }
    bool opened = false;
    // Starts at -1 because 0 is a real result: a list holding only excused lines opens the window
    // with 0 vouchers.
    qlonglong vouchers = -1;
};

TEST_F(AccountingCheck, RepairsOneRowEach)
{
    G().gCoDungTaiKhoan = false; // nothing faulty: the repairs alone
    // The two opening balances differ only in the currency: the empty text is repaired to kDong,
    // while the second row leaves the column unset and must stay null.
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"), {{"matk", "1111"}, {"loaitien", ""}});
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"), {{"matk", "1112"}});
    // Takes QVariant so that a case can pass either an empty text or a null key; the repair treats
    // the two differently.
    const auto head = [&](const QVariant& ngay, const QVariant& khoa, const QVariant& nhap, const QVariant& khoaNhap,
                          const QVariant& loai) {
        return insert(QStringLiteral("finance"), QStringLiteral("chungtu"),
                      {{"ngayct", ngay}, {"ngayctchuan", khoa}, {"ngaynhap", nhap}, {"ngaynhapchuan", khoaNhap},
                       {"IDloaict", loai}, {"sohieuct", "PT"}});
    };
    // Both sort keys are empty beside real dates, so 05/03/2015 gives 20150305 and 06/03/2015
    // gives 20150306. The type id 0 is replaced by the voucher's own id.
    const qint64 a = head("05/03/2015", "", "06/03/2015", "", 0);
    // The null key stays null although the date is there, and the empty entry key stays empty
    // because it has no date to be built from. The type id 1 is replaced just as 0 is.
    const qint64 b = head("05/03/2015", QVariant(), "", "", 1);
    // Nothing to repair: the empty voucher date leaves its key empty, the filled entry key is
    // kept, and type id 5 is left alone.
    const qint64 c = head("", "", "07/03/2015", "20150307", 5);
    // Debits 3441, which lies under account 344. After the check 344 is still in the chart, while
    // 343, which no line here uses, is gone.
    insert(QStringLiteral("finance"), QStringLiteral("chitietct"),
           {{"idct", a}, {"chitietctid", 1}, {"Matkno", "3441"}, {"Matkco", "1111"}, {"Loaitien", ""}});
    account("343");
    account("344");
    account("111");
    // The unit's entry in the reference file. The report row with the same name takes its code,
    // kind, block and matt from here, so "cu" becomes "CDA"; the row for Trường B has no entry to
    // match and keeps "giu".
    insert(QStringLiteral("reference"), QStringLiteral("phongban"),
           {{"tenphongban", QStringLiteral("CĐ Trường A")}, {"maphongban", "CDA"}, {"loaidonvi", QStringLiteral("Trường học")},
            {"khoidonvi", QStringLiteral("Giáo dục")}, {"matt", "0005"}});
    insert(QStringLiteral("finance"), QStringLiteral("baocaoNSCD"),
           {{"Tendonvi", QStringLiteral("CĐ Trường A")}, {"madonvi", "cu"}, {"loaibaocao", "B07"}});
    insert(QStringLiteral("finance"), QStringLiteral("baocaoNSCD"),
           {{"Tendonvi", QStringLiteral("CĐ Trường B")}, {"madonvi", "giu"}, {"loaibaocao", "B07"}});

    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    EXPECT_EQ(rec->texts, QStringList({QStringLiteral("Máy tính đang kiểm tra chứng từ..."), kNoFault}));
    EXPECT_EQ(rec->kinds.first(), NoticeKind::Notice);
    EXPECT_EQ(rows(QStringLiteral("SELECT matk, ifnull(loaitien, '<null>') FROM finance.sodudaunam ORDER BY matk")),
              QStringList({"1111|" + kDong, "1112|<null>"}));
    EXPECT_EQ(text(QStringLiteral("SELECT loaitien FROM finance.chitietct")), kDong);
    // The third column is a comparison, so 1 means the type id now equals the voucher's own id;
    // the last row shows 0 and its untouched 5.
    EXPECT_EQ(rows(QStringLiteral("SELECT ifnull(ngayctchuan, '<null>'), ngaynhapchuan, IDloaict = id, IDloaict"
                                  " FROM finance.chungtu ORDER BY id")),
              QStringList({"20150305|20150306|1|" + QString::number(a), "<null>||1|" + QString::number(b), "|20150307|0|5"}));
    Q_UNUSED(c);
    EXPECT_EQ(rows(QStringLiteral("SELECT mataikhoan FROM reference.taikhoan ORDER BY 1")), QStringList({"111", "344"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Tendonvi, madonvi, Loaidonvi, Khoidonvi, matt FROM finance.baocaoNSCD ORDER BY id")),
              QStringList({QStringLiteral("CĐ Trường A|CDA|Trường học|Giáo dục|0005"), QStringLiteral("CĐ Trường B|giu|||")}));
    EXPECT_FALSE(opened);

    // Before 2007 the old accounts stay.
    exec(QStringLiteral("DELETE FROM reference.taikhoan"));
    account("343");
    account("344");
    G().gNamLamViec = QStringLiteral("2006");
    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    EXPECT_EQ(rows(QStringLiteral("SELECT mataikhoan FROM reference.taikhoan ORDER BY 1")), QStringList({"343", "344"}));
}

TEST_F(AccountingCheck, NoVoucherMeansNoRepair)
{
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"), {{"matk", "1111"}, {"loaitien", ""}});
    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    EXPECT_EQ(rec->texts, QStringList{kNoVoucher});
    // The balance would have been given its currency had there been a voucher; here it must still
    // be empty, so the check leaves before the repairs.
    EXPECT_EQ(text(QStringLiteral("SELECT loaitien FROM finance.sodudaunam")), QString());
}

TEST_F(AccountingCheck, FaultyLinesAreListedForTheResultsWindow)
{
    const qint64 v1 = voucher(QStringLiteral("05/01/2015"), {sound(), noCounterparty()}, {{"sohieuct", "PT1"}});
    const qint64 v2 = voucher(QStringLiteral("06/01/2015"), {noItem(), noCounterparty()}, {{"sohieuct", "PC1"}});
    voucher(QStringLiteral("31/12/2015"), {noItem(), sound()}, {{"sohieuct", "KC1"}, {"Loaict", kClosing}});
    // A closing voucher's line lacking more than its item is excused as well.
    QVariantMap both = noItem();
    both[QStringLiteral("Matkno")] = QStringLiteral("3311");
    both[QStringLiteral("Tendoituongno")] = QString();
    both[QStringLiteral("Tenphongbanno")] = QString();
    // The voucher kind is written in lower case here and the line is still excused, so the match
    // with the closing kind must not depend on case.
    voucher(QStringLiteral("31/12/2015"), {both}, {{"sohieuct", "KC2"}, {"Loaict", QStringLiteral("chứng từ kết chuyển")}});
    // A line whose voucher is gone counts but is not shown.
    QVariantMap orphan = noCounterparty();
    orphan[QStringLiteral("idct")] = 999;
    orphan[QStringLiteral("chitietctid")] = 1;
    insert(QStringLiteral("finance"), QStringLiteral("chitietct"), orphan);
    // Problems beyond 250 characters are cut.
    const QVariantMap longLine{{"Matkno", "1122"}, {"Matkco", "3411"}, {"Loaitien", kDong},
                               {"Tennguonkinhphico", QStringLiteral("Quỹ CĐ")}, {"MucNSCD", ""}, {"TieumucNSCD", ""},
                               {"ChitieuNSCD", ""}, {"Tendoituongco", ""}, {"Tenphongbanco", ""},
                               {"SHtaikhoannganhangno", ""}, {"StrSotienngoaite", ""}};
    const qint64 v3 = voucher(QStringLiteral("07/01/2015"), {longLine}, {{"sohieuct", "PC2"}});

    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    ASSERT_TRUE(opened);
    // The results window marks the search open as it shows, not the check.
    EXPECT_FALSE(G().gDangMoTraCuu);
    EXPECT_EQ(rec->texts, QStringList{QStringLiteral("Máy tính đang kiểm tra chứng từ...")});
    EXPECT_EQ(rec->closes, 1);
    // PT1, PC1 and PC2. Neither the two closing vouchers nor the line with the missing header adds
    // to the number.
    EXPECT_EQ(vouchers, 3);
    // One line from PT1, two from PC1, one each from KC1, KC2 and PC2, and the orphan: 1 + 2 + 1 +
    // 1 + 1 + 1 = 7. The excused lines are still in this list; the excuse takes effect after it.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp")), 7);
    const QString missing = QStringLiteral("Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 3311; ");
    const QString item = QStringLiteral("Thiếu mã số mục, tiểu mục, chỉ tiêu tài chính CĐ; ");
    EXPECT_EQ(rows(QStringLiteral("SELECT sohieuct, Matkno, Diengiai FROM Qrtracuu WHERE sohieuct <> 'PC2'"
                                  " ORDER BY sohieuct, Matkno")),
              QStringList({"PC1|3311|" + missing, "PC1|4611|" + item, "PT1|3311|" + missing}));
    EXPECT_EQ(rows(QStringLiteral("SELECT idct, chitietctID FROM finance.temp ORDER BY idct, chitietctID")),
              QStringList({QStringLiteral("%1|2").arg(v1), QStringLiteral("%1|1").arg(v2), QStringLiteral("%1|2").arg(v2),
                           QStringLiteral("%1|1").arg(v3), QStringLiteral("999|1")}));

    db::Recordset line = s.query(QStringLiteral("SELECT * FROM finance.chitietct WHERE idct = ?"), {v3});
    const QString full = KiemTraDinhKhoan(line, true);
    // Without this guard a shorter message would make the comparison below pass with nothing cut.
    ASSERT_GT(full.size(), 250);
    EXPECT_EQ(text(QStringLiteral("SELECT Diengiai FROM Qrtracuu WHERE sohieuct = 'PC2'")), full.left(250));
}

// The check judges the lines by the bookkeeping of the run it is handed, not
// by the shared state's: a line without its accounts is a fault only where
// the unit types its accounts.
TEST_F(AccountingCheck, TheLinesAreJudgedByTheStyleOfTheRunHanded)
{
    QVariantMap noAccounts = sound();
    noAccounts[QStringLiteral("Matkno")] = QString();
    noAccounts[QStringLiteral("Matkco")] = QString();
    voucher(QStringLiteral("05/01/2015"), {noAccounts}, {{"sohieuct", "PT1"}});
    for (const bool fullStyle : {false, true}) {
        SCOPED_TRACE(fullStyle);
        rec->texts.clear();
        opened = false;
        // The shared flag is set to the opposite of the run's style, so a check that read the
        // shared state would get both passes wrong.
        G().gCoDungTaiKhoan = !fullStyle;
        RunContext run = testsupport::sharedRunContext();
        run.unit.fullStyle = fullStyle;
        KiemTraDuLieuKeToan(run);
        EXPECT_EQ(opened, fullStyle);
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp")), fullStyle ? 1 : 0);
        if (!fullStyle) {
            ASSERT_FALSE(rec->texts.isEmpty());
            EXPECT_EQ(rec->texts.last(), kNoFault);
        }
    }
}

// A check after an earlier one starts from an empty list, with vouchers or
// without: the earlier faults never reach the new list.
TEST_F(AccountingCheck, ALaterCheckStartsFromAnEmptyList)
{
    G().gCoDungTaiKhoan = true;
    const qint64 v = voucher(QStringLiteral("05/01/2015"), {sound(), noCounterparty()}, {{"sohieuct", "PT1"}});
    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    ASSERT_TRUE(opened);
    // Confirms there is a fault left over from this check; otherwise the empty list expected after
    // the next one would prove nothing.
    ASSERT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp")), 1);

    // The fault mended: the next check finds nothing and lists nothing.
    exec(QStringLiteral("UPDATE finance.chitietct SET Matkno = '1111', Matkco = '4611' WHERE idct = ?"), {v});
    opened = false;
    rec->texts.clear();
    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    EXPECT_FALSE(opened);
    EXPECT_EQ(rec->last(), kNoFault);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp")), 0);

    // A faulty line again, then the year loses its vouchers.
    exec(QStringLiteral("UPDATE finance.chitietct SET Matkno = '3311', Matkco = '1111' WHERE idct = ?"), {v});
    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    ASSERT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp")), 1);
    exec(QStringLiteral("DELETE FROM finance.chitietct"));
    exec(QStringLiteral("DELETE FROM finance.chungtu"));
    rec->texts.clear();
    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    EXPECT_EQ(rec->texts, QStringList{kNoVoucher});
    // The list is emptied even on the early exit for a year without vouchers, although that exit
    // makes no repairs.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp")), 0);
}

TEST_F(AccountingCheck, OnlyExcusedLinesOpenAnEmptyList)
{
    voucher(QStringLiteral("31/12/2015"), {noItem()}, {{"sohieuct", "KC1"}, {"Loaict", kClosing}});
    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    // A line was found, so the "no fault" notice does not apply and the window opens, even though
    // the excuse leaves it nothing to show.
    EXPECT_TRUE(opened);
    EXPECT_EQ(vouchers, 0);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM Qrtracuu")), 0);
}

TEST_F(AccountingCheck, AFailedStatementLeavesEveryFileAsBefore)
{
    // The type id 0, the empty currency and account 343 are each something a successful check
    // would repair, so unchanged dumps below show that no repair outlives the failure.
    voucher(QStringLiteral("05/01/2015"), {sound(), noCounterparty()}, {{"IDloaict", 0}});
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"), {{"matk", "1111"}, {"loaitien", ""}});
    account("343");
    // Stands for the list of an earlier check, which must survive as well. It goes in before the
    // failing statement is set up, because that one targets inserts into this same table.
    insert(QStringLiteral("work"), QStringLiteral("chitietcttemp"), {{"idct", 77}});
    const testsupport::FailingStatement hong(QStringLiteral("INSERT"), QStringLiteral("chitietcttemp"), {},
                                             QStringLiteral("hỏng"));
    // Taken after the setup and just before the run, so any difference afterwards comes from the
    // check itself.
    const QStringList fin = dump(QStringLiteral("finance")), ref = dump(QStringLiteral("reference")),
                      work = dump(QStringLiteral("work"));
    KiemTraDuLieuKeToan(testsupport::sharedRunContext());
    EXPECT_EQ(rec->last(), QStringLiteral("Gặp lỗi khi đang kiểm tra dữ liệu kế toán"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(dump(QStringLiteral("finance")), fin);
    EXPECT_EQ(dump(QStringLiteral("reference")), ref);
    EXPECT_EQ(dump(QStringLiteral("work")), work);
    EXPECT_TRUE(log().contains(QStringLiteral("KiemTraDuLieuKeToan")));
}

} // namespace
