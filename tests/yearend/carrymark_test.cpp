#include "core/writecontext.h"
#include "support/runcontexts.h"
#include "yearend/yearend_fixture.h"
#include "core/carrymark.h"
#include "core/numbers.h"
#include "vouchers/voucherwriter.h"
#include "yearend/carryforward.h"
#include "support/killchild.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <cstdio>
#include <functional>

using namespace yearendtest;
using vouchers::Row;

namespace {

const QString kPayment = QStringLiteral("Phiếu chi");
const QString kReceipt = QStringLiteral("Phiếu nhập kho");
const QString kPaymentOrder = QStringLiteral("Lập phiếu UNC");

Row postingLine(const QString& no, const QString& co, const QString& amount, std::initializer_list<std::pair<QString, QVariant>> more = {})
{
    Row r{{QStringLiteral("matkno"), no},         {QStringLiteral("matkco"), co},
          {QStringLiteral("StrSotienVND"), amount}, {QStringLiteral("diengiai"), QStringLiteral("Chi")},
          {QStringLiteral("loaitien"), kDong},    {QStringLiteral("LoaibuttoanTS"), QString()}};
    for (const auto& [k, v] : more)
        r.set(k, v);
    return r;
}

// Five reams of paper into the store.
Row stockLine()
{
    return postingLine(QStringLiteral("1521"), QStringLiteral("1111"), QStringLiteral("500.000"),
                {{QStringLiteral("tenvtts"), QStringLiteral("Giấy A4")},
                 {QStringLiteral("masovtts"), QStringLiteral("VT01")},
                 {QStringLiteral("donvitinh"), QStringLiteral("Ram")},
                 {QStringLiteral("StrSoluong"), QStringLiteral("5")},
                 {QStringLiteral("StrDongia"), QStringLiteral("100.000")},
                 {QStringLiteral("tendoituongno"), QStringLiteral("Kho văn phòng")}});
}

vouchers::Voucher carryVoucher(const QString& kind, int number, const QList<Row>& lines)
{
    vouchers::Voucher v;
    v.header = Row{{QStringLiteral("Loaict"), kind},
                   {QStringLiteral("SOCT"), number},
                   {QStringLiteral("sohieuct"), QStringLiteral("C") + QString::number(number)},
                   {QStringLiteral("Ngayct"), QStringLiteral("20/12/2015")},
                   {QStringLiteral("Ngaynhap"), QStringLiteral("20/12/2015")}};
    int n = 0;
    for (Row l : lines) {
        l.set(QStringLiteral("chitietctid"), ++n);
        v.lines << l;
    }
    return v;
}

const QString kBalancesStale = QStringLiteral("Năm 2015 đã chuyển số dư sang năm 2016. Chứng từ vừa ghi làm thay đổi"
                                              " số dư cuối năm: cần chuyển số dư sang năm sau lại!");

// The child run as the other machine: started by its parent with the shared
// data folder in this variable; skipped when the suite runs on its own.
const char* const kSharedFolder = "DORVANEL_CARRY_SHARED_FOLDER";

} // namespace

class CarryMark : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        for (const char* a : {"1111", "1521", "461", "661"})
            account(QLatin1String(a));
        balance(QStringLiteral("1111"), 44500000, 0);
        balance(QStringLiteral("461"), 0, 44500000);
    }
    vouchers::SaveResult save(const vouchers::Voucher& v)
    {
        vouchers::SaveResult r = vouchers::saveVoucher(testsupport::sharedWriteContext(), v);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r;
    }
    // The mark in this year's file: balances carried into | stock carried into.
    QStringList mark() { return rows(QStringLiteral("SELECT namchuyensodu, namchuyenvattu FROM finance.khoa ORDER BY rowid LIMIT 1")); }
    void carryBalances()
    {
        nextExec(QStringLiteral("DELETE FROM n.sodudaunam"));
        ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext());
        ASSERT_EQ(rec->last(), QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!"));
    }
    void carryStock()
    {
        ChuyenVatTuTon(testsupport::sharedWriteContext());
        ASSERT_EQ(rec->last(), QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2015 sang năm sau!"));
    }
};

TEST_F(CarryMark, EachCarryMarksThisYearWithTheYearItCarriedInto)
{
    EXPECT_EQ(mark(), QStringList{QStringLiteral("|")});
    carryBalances();
    EXPECT_EQ(mark(), QStringList{QStringLiteral("2016|")});
    carryStock();
    EXPECT_EQ(mark(), QStringList{QStringLiteral("2016|2016")});
    // The carry's own mark is no change of the year: no notice from the carry
    // itself, and the change stamp is left alone.
    EXPECT_EQ(rows(QStringLiteral("SELECT solanupdate FROM finance.khoa")), QStringList{QStringLiteral("0")});
}

// A file opened while it could not be brought up to date lacks the mark's
// columns: the carry adds them, and a save reads such a file as never carried.
TEST_F(CarryMark, AFileWithoutTheMarksColumnsIsMarkedByTheCarry)
{
    exec(QStringLiteral("ALTER TABLE finance.khoa DROP COLUMN namchuyensodu"));
    exec(QStringLiteral("ALTER TABLE finance.khoa DROP COLUMN namchuyenvattu"));
    const vouchers::SaveResult before = save(carryVoucher(kPayment, 1, {postingLine("661", "1111", "1.000.000")}));
    EXPECT_FALSE(before.staleCarry.any());
    carryBalances();
    EXPECT_EQ(mark(), QStringList{QStringLiteral("2016|")});
    EXPECT_EQ(save(carryVoucher(kPayment, 2, {postingLine("661", "1111", "1.000.000")})).staleCarry.balances, true);
}

// Which writes after which carry are told, and with what words.
TEST_F(CarryMark, AWriteAfterACarryTellsWhatItMadeOutOfDate)
{
    const QString stockStale = QStringLiteral("Năm 2015 đã chuyển vật tư tồn sang năm 2016. Chứng từ vừa ghi làm thay"
                                              " đổi vật tư tồn cuối năm: cần chuyển vật tư tồn sang năm sau lại!");
    const QString bothStale = QStringLiteral("Năm 2015 đã chuyển số dư và vật tư tồn sang năm 2016. Chứng từ vừa ghi làm"
                                             " thay đổi số dư và vật tư tồn cuối năm: cần chuyển số dư và vật tư tồn sang"
                                             " năm sau lại!");
    const QString deleted = QStringLiteral("Năm 2015 đã chuyển số dư sang năm 2016. Chứng từ vừa xoá làm thay đổi"
                                           " số dư cuối năm: cần chuyển số dư sang năm sau lại!");
    int number = 0;
    // A write: what it made out of date, told with its words.
    using WriteFn = std::function<QString()>;
    const WriteFn payment = [&] {
        const vouchers::SaveResult r = save(carryVoucher(kPayment, ++number, {postingLine("661", "1111", "1.000.000")}));
        return carrymark::staleMessage(QStringLiteral("2015"), r.staleCarry, QStringLiteral("Chứng từ vừa ghi"));
    };
    const WriteFn stockReceipt = [&] {
        const vouchers::SaveResult r = save(carryVoucher(kReceipt, ++number, {stockLine()}));
        return carrymark::staleMessage(QStringLiteral("2015"), r.staleCarry, QStringLiteral("Chứng từ vừa ghi"));
    };
    const WriteFn paymentOrder = [&] {
        const vouchers::SaveResult r = save(carryVoucher(kPaymentOrder, ++number, {postingLine("331", "1121", "1.000.000")}));
        return carrymark::staleMessage(QStringLiteral("2015"), r.staleCarry, QStringLiteral("Chứng từ vừa ghi"));
    };
    // The voucher is written before the carry; the carry takes it in; its
    // delete afterwards changes what was carried.
    const WriteFn deleteAfter = [&] {
        const qint64 id = rows(QStringLiteral("SELECT max(id) FROM finance.chungtu")).value(0).toLongLong();
        const vouchers::DeleteResult r = vouchers::deleteVoucher(testsupport::sharedWriteContext(), id, kPayment);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return carrymark::staleMessage(QStringLiteral("2015"), r.staleCarry, QStringLiteral("Chứng từ vừa xoá"));
    };
    const struct {
        const char* what;
        bool balances, stock;
        const char* otherYearsMark; // a mark left by a file copied from another year
        WriteFn write;
        QString told;
    } cases[] = {
        {"never carried, a payment", false, false, nullptr, payment, QString()},
        {"never carried, a stock receipt", false, false, nullptr, stockReceipt, QString()},
        {"balances carried, a payment", true, false, nullptr, payment, kBalancesStale},
        {"balances carried, a stock receipt", true, false, nullptr, stockReceipt, kBalancesStale},
        {"balances carried, a payment order posts nothing", true, false, nullptr, paymentOrder, QString()},
        {"balances carried, a voucher deleted", true, false, nullptr, deleteAfter, deleted},
        {"stock carried, a payment without stock", false, true, nullptr, payment, QString()},
        {"stock carried, a stock receipt", false, true, nullptr, stockReceipt, stockStale},
        {"both carried, a stock receipt", true, true, nullptr, stockReceipt, bothStale},
        {"both carried, a payment", true, true, nullptr, payment, kBalancesStale},
        {"a mark of 2015 copied with the file of 2014", false, false, "2015", payment, QString()},
        {"a mark of 2017 carried from a later year", false, false, "2017", stockReceipt, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("UPDATE finance.khoa SET namchuyensodu = ?, namchuyenvattu = ?"),
             {c.otherYearsMark ? QVariant(QLatin1String(c.otherYearsMark)) : QVariant(),
              c.otherYearsMark ? QVariant(QLatin1String(c.otherYearsMark)) : QVariant()});
        save(carryVoucher(kPayment, ++number, {postingLine("661", "1111", "200.000")}));
        if (c.balances)
            carryBalances();
        if (c.stock)
            carryStock();
        EXPECT_EQ(c.write(), c.told);
    }
}

// The office of the issue: the other machine carries 2015 to 2016 while this
// one has the year open; a payment saved here afterwards is told that the
// opening balances of 2016 no longer match.
TEST_F(CarryMark, ASaveAfterAnotherMachinesCarryIsTold)
{
    // This machine works in the year before the carry: a save, its own state.
    EXPECT_FALSE(save(carryVoucher(kPayment, 1, {postingLine("661", "1111", "500.000")})).staleCarry.any());
    const QString folder = QFileInfo(G().gDuongDanTCCD).absolutePath();
    QProcess child;
    ASSERT_TRUE(testsupport::startChild(child, QStringLiteral("CarryMark.OtherMachineCarries"),
                                        {{kSharedFolder, folder}}));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    testsupport::readUntil(child, out, {"CARRIED", "FAILED"}, clock, 120000);
    child.waitForFinished(60000);
    ASSERT_TRUE(out.contains("CARRIED")) << out.toStdString();
    const auto row = [](const char* code, const QString& no, const QString& co) {
        return QStringList{QLatin1String(code), kDong, no, co, QString(), QString()}.join(u'|');
    };
    EXPECT_EQ(nextBalances(), (QStringList{row("111", DinhDangSo(44000000, 2), QString()),
                                           row("461", QString(), DinhDangSo(44500000, 2)),
                                           row("661", DinhDangSo(500000, 2), QString())}))
        << "the other machine carried what this one had saved";

    const vouchers::SaveResult r = save(carryVoucher(kPayment, 2, {postingLine("661", "1111", "1.000.000")}));
    EXPECT_TRUE(r.staleCarry.balances);
    EXPECT_EQ(carrymark::staleMessage(QStringLiteral("2015"), r.staleCarry, QStringLiteral("Chứng từ vừa ghi")),
              kBalancesStale);
}

// The other machine: its own program folder and work database, the year's
// files of the shared folder; it carries the balances and says so.
TEST_F(CarryMark, OtherMachineCarries)
{
    const QString shared = qEnvironmentVariable(kSharedFolder);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by ASaveAfterAnotherMachinesCarryIsTold";
    SharedState& g = G();
    ASSERT_TRUE(s.detach(db::schema::Finance));
    ASSERT_TRUE(s.detach(db::schema::Reference));
    g.gDuongDanTCCD = shared + QStringLiteral("/TCCD2015.MDB");
    g.gDuongDanHT = shared + QStringLiteral("/HT2015.MDB");
    attach(db::schema::Finance, g.gDuongDanTCCD, &SharedState::gDbTaiChinh);
    attach(db::schema::Reference, g.gDuongDanHT, &SharedState::gDbThamKhao);
    ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext());
    const bool done = rec->last() == QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!");
    std::printf("%s %s\n", done ? "CARRIED" : "FAILED", rec->last().toUtf8().constData());
    std::fflush(stdout);
}
