// An enterprise grassroots union's year on the starter files, replayed through
// the writers: four assets bought on four dates (one taken from a payment
// order, one whose kind was typed, at the kinds' rates of 10 and 12,5 %), one
// of them disposed of in June, paper received into and issued from two
// warehouses, dollars received and paid, the year's depreciation, the
// settlement of the second quarter and of the year filled from the accounts,
// then the balances and the stock carried into the next year. Every figure is
// worked by hand first, in the tables below.
#include "core/writecontext.h"
#include "support/runcontexts.h"
#include "catalogs/catalogs_fixture.h"
#include "vouchers/voucherwriter_fixture.h"

#include "assets/assetwriter.h"
#include "books/bookbuilder.h"
#include "assets/depreciation.h"
#include "budget/budgetfill.h"
#include "budget/budgetprefill.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "budget/budgettemplates.h"
#include "core/accountsummary.h"
#include "core/numbers.h"
#include "core/stock.h"
#include "core/writecontext.h"
#include "vouchers/voucherlines.h"
#include "yearend/carryforward.h"
#include "support/seed.h"
#include "support/reportkinds.h"

using namespace reportkinds;

using vouchers::Row;
using vouchertest::line;
using vouchertest::makeVoucher;

namespace {

const QString kDollar = QStringLiteral("Đô la Mỹ");

// The year, voucher by voucher (amounts in dong, as shown):
//
//  opening    1111 Dr 50.000.000, 1121 Dr 300.000.000, 1122 Dr 23.000.000 (USD 1.000), 461 Cr 373.000.000
//  15/01 PT 1   1111/511   40.000.000  dues, item 23
//  10/02 UNC 1  (payment order) copier 402 60.000.000 on 211/1121 and its fund 661/466 item 29
//  15/02 PK 1   the order's two lines taken in (F7): asset A 402-0001, rate 12,5
//  10/03 PN 1   152/1111    7.000.000  paper 100 ream x 70.000 into Kho A
//  12/03 PN 2   152/1121    3.500.000  paper  50 ream x 70.000 into Kho B
//  20/03 PK 2   211/1121   40.000.000  yard, kind 202 typed (rate 10): asset B 202-0001; 661/466 item 29
//  05/04 PK 3   211/1121   30.000.000  car, kind 301 picked (rate 10): asset C 301-0001; 661/466 item 29
//  12/04 PT 2   1122/511   11.500.000  USD 500 x 23.000, item 24-02
//  15/04 PX 1   661/152     2.100.000  paper 30 ream out of Kho A, item 29
//  30/04 PC 1   661/1111   12.000.000  allowances, item 27
//  10/05 PK 4   211/1111   18.000.000  air conditioner, kind 403 picked (rate 12,5): asset D 403-0001; 661/466 item 29
//  20/05 PX 2   661/152       700.000  paper 10 ream out of Kho B, item 29
//  25/05 PC 2   661/1122    4.600.000  USD 200 x 23.000, item 31
//  15/06 PC 3   661/1111    8.000.000  movement spending, item 31
//  20/06 PK 5   466/211    30.000.000  asset C disposed of (residual value written off, quantity 1)
//  31/12 HM 1   466/2141   13.750.000  depreciation: A 60.000.000 x 12,5 % = 7.500.000,
//                                      B 40.000.000 x 10 % = 4.000.000, D 18.000.000 x 12,5 % = 2.250.000
//
// Closing balances, by account head (debit +, credit -):
//  111  50.000.000 + 40.000.000 - 7.000.000 - 12.000.000 - 18.000.000 - 8.000.000      =   45.000.000
//  112  300.000.000 - 60.000.000 - 3.500.000 - 40.000.000 - 30.000.000                  =  166.500.000 (1121)
//       + 23.000.000 + 11.500.000 - 4.600.000                                           =   29.900.000 (1122, USD 1.300)
//  152  7.000.000 + 3.500.000 - 2.100.000 - 700.000                                     =    7.700.000
//  211  60 + 40 + 30 + 18 - 30 (millions)                                               =  118.000.000
//  214  depreciation                                                                    =  -13.750.000
//  461  opening                                                                         = -373.000.000
//  466  -(60 + 40 + 30 + 18) + 30 + 13,75 (millions)                                    = -104.250.000
//  511  -(40.000.000 + 11.500.000)                                                      =  -51.500.000
//  661  60 + 40 + 30 + 2,1 + 12 + 18 + 0,7 + 4,6 + 8 (millions)                         =  175.400.000
//  debits 542.500.000 = credits 542.500.000.
//
// Assets at the end of the year (cost | depreciation | residual): A 60.000.000 | 7.500.000 |
// 52.500.000; B 40.000.000 | 4.000.000 | 36.000.000; D 18.000.000 | 2.250.000 | 15.750.000; C gone.
// Their sums are the closing balances of 211, 214 and 466.
// Stock at the end of the year: Kho A 70 ream 4.900.000, Kho B 40 ream 2.800.000 (152's 7.700.000).

// Keeps every preview a book prints.
struct KeptBooks : books::BookPrinter {
    QList<books::PrintJob> jobs;
    void print(const books::PrintJob& j) override { jobs << j; }
};

class AssetYear : public catalogstest::Fixture {
protected:
    AssetYear() : catalogstest::Fixture(true) {}
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        SharedState& g = G();
        // The chart of accounts, the budget chart, the asset kinds and the
        // fund sources of a fresh install.
        ASSERT_TRUE(s.attach(QStringLiteral("starter"), testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB")));
        for (const char* t : {"taikhoan", "MLNSCD", "loaits", "nguonkp"}) {
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.%1").arg(QLatin1String(t))));
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO reference.%1 SELECT * FROM starter.%1").arg(QLatin1String(t))));
        }
        ASSERT_TRUE(s.detach(QStringLiteral("starter")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE reference.thongtinchung SET loaidonvi = ?, Tendonvi = ?"),
                           {QStringLiteral("Doanh nghiệp nhà nước"), QStringLiteral("Công đoàn Công ty Điện lực")}));
        g.gLaCongDoanCoSo = true;
        g.gCoDungTaiKhoan = true;
        g.gNguonKPMacDinh = QStringLiteral("Kinh phí CĐ");
        g.gNgayKhoaSo = QStringLiteral(" ");
        if (s.scalar(QStringLiteral("SELECT count(*) FROM reference.loaitien WHERE loaitien = ?"), {kDollar}).toInt() == 0)
            insert(db::schema::Reference, QStringLiteral("loaitien"),
                   {{"loaitien", kDollar}, {"chutat", "usd"}, {"matt", 2}, {"Stygia", "23.000"}, {"Tygia", 23000.0 * 1000}});
        for (const auto& [code, no, co, usd] : {std::tuple{"1111", 50000000.0, 0.0, 0.0},
                                                std::tuple{"1121", 300000000.0, 0.0, 0.0},
                                                std::tuple{"1122", 23000000.0, 0.0, 1000.0},
                                                std::tuple{"461", 0.0, 373000000.0, 0.0}})
            insert(db::schema::Finance, QStringLiteral("sodudaunam"),
                   {{"matk", code}, {"loaitien", usd > 0 ? kDollar : QStringLiteral("Đồng Việt Nam")},
                    {"sodudaunamvndno", no * 1000}, {"sodudaunamvndco", co * 1000}, {"sodudaunamngoaiteno", usd * 1000},
                    {"strsodudaunamvndno", no > 0 ? DinhDangSo(no, 0) : QString()},
                    {"strsodudaunamvndco", co > 0 ? DinhDangSo(co, 0) : QString()},
                    {"strsodudaunamngoaiteno", usd > 0 ? DinhDangSo(usd, 0) : QString()}});
        // The next year's finance file, as the change of year makes it.
        next = carryforward::nextYearFile(g.gDuongDanTCCD, QStringLiteral("2015"));
        QFile::remove(next);
        ASSERT_TRUE(QFile::copy(testsupport::templateDir() + QStringLiteral("/TCCDgoc.MDB"), next));
        QFile::setPermissions(next, QFile::ReadOwner | QFile::WriteOwner);
    }

    vouchers::SaveResult save(const vouchers::Voucher& v, int second, const QList<qint64>& reserved = {})
    {
        vouchers::SaveOptions o;
        o.clock = [second] { return QTime(9, 0, second); };
        o.ask = [this](const QString& q) {
            questions << q;
            return false;
        };
        o.reservedPaymentLines = reserved;
        const vouchers::SaveResult r = vouchers::saveVoucher(ctx(), v, o);
        EXPECT_TRUE(r.ok) << v.header.text("sohieuct").toStdString() << ": " << r.message.toStdString();
        return r;
    }
    QStringList rows(const QString& sql, const db::Params& p = {})
    {
        const db::Recordset r = s.query(sql, p);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return testsupport::joinedRows(r);
    }
    QStringList nextRows(const QString& sql) { return testsupport::rowsOfFileApart(next, sql); }
    // A B07 of the period filled from the accounts: "item.sub|amount" of every
    // line that holds one, in the report's order.
    QStringList b07(const QString& period)
    {
        budget::LineLoad l;
        l.title = kB07;
        l.mode = WindowMode::New;
        l.book = budget::Book::Entered;
        const budget::LoadedLines loaded = budget::NapDongBaoCao(ctx(), l);
        EXPECT_TRUE(loaded.ok) << loaded.error.toStdString();
        budget::FillInput in;
        in.title = kB07;
        in.period = period;
        in.headerKind = in.ownKind = QStringLiteral("Doanh nghiệp nhà nước");
        in.unitName = QStringLiteral("Công đoàn Công ty Điện lực");
        in.book = budget::Book::Entered;
        in.mode = WindowMode::New;
        in.rateKP = in.rateDP = QStringLiteral("0");
        // The earlier-figures fill of the window: estimates, cumulative
        // figures and the opening line, replacing without a question.
        const budget::PreviousReportSource source(ctx(), period);
        budget::PrefillInput pre;
        pre.tasks = budget::PrefillTask::Estimate | budget::PrefillTask::Accumulated |
            budget::PrefillTasks(budget::PrefillTask::Balance);
        pre.title = kB07;
        pre.period = period;
        pre.unitName = pre.storedName = pre.ownName = in.unitName;
        pre.headerKind = pre.ownKind = in.ownKind;
        pre.mode = in.mode;
        pre.ownGrassroots = true;
        pre.rateKP = pre.rateDP = in.rateKP;
        const budget::FillResult r = budget::LaySoLieuKeToan(ctx(), in, [&] {
            const budget::PrefillResult p = budget::TrichSoLieuKyTruoc(ctx(), pre, source);
            EXPECT_TRUE(p.ok) << p.error.toStdString();
            return p.ok;
        });
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return rows(QStringLiteral("SELECT trim(masomuc) || '.' || trim(masotieumuc) || '|' || coalesce(Strsoquyettoan, '')"
                                   " || '|' || coalesce(Strsoluyke, '') FROM work.chitieuNSCDtemp"
                                   " WHERE coalesce(Strsoquyettoan, '') <> '' OR coalesce(Strsoluyke, '') <> ''"
                                   " ORDER BY stt, id"));
    }
    // Stores the report on show as the unit's report of the period.
    void keep(const QString& period)
    {
        budget::ReportToSave r;
        r.book = budget::Book::Entered;
        r.title = kB07;
        r.unitName = QStringLiteral("Công đoàn Công ty Điện lực");
        r.header = {{"Loaibaocao", kB07}, {"Kybaocao", period}, {"Tendonvi", r.unitName},
                    {"Loaidonvi", QStringLiteral("Doanh nghiệp nhà nước")}, {"IDphongban", 0}};
        const budget::BudgetSaveResult saved = budget::saveReport(ctx(), r);
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    }

    // The rows of a book of the year built from its kind, the columns asked
    // for, joined by "|", numbers whole; rows before `from` left out.
    QStringList book(int kind, const QString& account, std::initializer_list<const char*> columns, int from = 0)
    {
        books::BookRequest r;
        r.startKey = QStringLiteral("20150101");
        r.endKey = QStringLiteral("20151231");
        r.accountHeads = books::accountHeadsInUse(testsupport::sharedBookContext());
        r.account = account;
        KeptBooks printed;
        EXPECT_EQ(books::LapVaInSo(testsupport::sharedBookContext(), kind, r, printed), books::BuildResult::Printed) << kind;
        if (printed.jobs.isEmpty())
            return {};
        const db::Recordset& rows = printed.jobs.first().rows;
        QStringList out;
        for (int i = from; i < rows.recordCount(); ++i) {
            QStringList cells;
            for (const char* c : columns) {
                const QVariant v = rows.valueAt(i, QLatin1String(c));
                const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                                    v.typeId() == QMetaType::Int;
                cells << (number ? QString::number(v.toDouble(), 'f', 0) : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }

    QString next;
    QStringList questions;
};

// An asset bought: the line of its cost, its kind picked from the list (the
// mark 6666 and the kind's rate) unless `typed`.
Row asset(const char* name, const char* kind, double rate, const char* amount, const char* credit, bool typed = false)
{
    Row r = line("211", QLatin1String(credit), QLatin1String(amount), QStringLiteral("Mua ") + QString::fromUtf8(name),
                 {{"LoaibuttoanTS", "Ghi tăng TS"}, {"masovtts", kind}, {"tenvtts", QString::fromUtf8(name)},
                  {"StrSoluong", "1"}, {"tenphongbanno", "Văn phòng"}});
    if (!typed) {
        r.set("IDloaitien", 6666);
        r.set("tylehaomon", rate);
        r.set("donvitinh", QStringLiteral("cái"));
        r.set("tenloaivtts", QStringLiteral("Loại ") + QLatin1String(kind));
    }
    return r;
}
// A line of the union fund: spending on `item` or the fund's receipts.
Row fund(const char* no, const char* co, const char* amount, const char* item, const char* sub = "00")
{
    return line(QLatin1String(no), QLatin1String(co), QLatin1String(amount), QStringLiteral("Chi"),
                {{"MucNSCD", item}, {"tieumucNSCD", sub}, {"tennguonkinhphino", "Kinh phí CĐ"},
                 {"tennguonkinhphico", "Kinh phí CĐ"}});
}
// Paper into (debit 152) or out of (credit 152) a warehouse.
Row paper(const char* no, const char* co, const char* qty, const char* amount, const char* store, const char* item = "")
{
    Row r = line(QLatin1String(no), QLatin1String(co), QLatin1String(amount), QStringLiteral("Giấy A4"),
                 {{"tenvtts", "Giấy A4"}, {"masovtts", "GA4"}, {"donvitinh", "Ram"}, {"StrSoluong", qty},
                  {"StrDongia", "70.000"}, {"MucNSCD", item}, {"tieumucNSCD", *item ? "00" : ""}});
    r.set(QLatin1String(no).startsWith(QLatin1String("15")) ? "tendoituongno" : "tendoituongco", QString::fromUtf8(store));
    return r;
}
// A line in dollars at 23.000.
Row dollars(const char* no, const char* co, const char* usd, const char* amount, const char* item, const char* sub)
{
    Row r = fund(no, co, amount, item, sub);
    r.set("loaitien", kDollar);
    r.set("StrSotienngoaite", QLatin1String(usd));
    r.set("StrTygia", QStringLiteral("23.000"));
    return r;
}

} // namespace

TEST_F(AssetYear, BooksSettlementAssetsStockAndTheNextYearAgreeWithTheHandSums)
{
    using vouchers::Voucher;
    int sec = 0;
    const auto put = [&](const char* kind, const char* code, const char* date, QList<Row> lines) {
        return save(makeVoucher(QString::fromUtf8(kind), QLatin1String(code), QLatin1String(date), lines), ++sec);
    };
    put("Phiếu thu", "PT 1", "15/01/2015", {fund("1111", "511", "40.000.000", "23")});

    // The payment order, its two lines taken into the bank voucher (F7).
    put("Lập phiếu UNC", "UNC 1", "10/02/2015",
        {asset("Máy photocopy", "402", 12500, "60.000.000", "1121"), fund("661", "466", "60.000.000", "29")});
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietUNC SET tenvtts = ''")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietUNC SET tenvtts = 'x'")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.chitietcttemp")));
    QList<qint64> reserved;
    ASSERT_TRUE(vouchers::lines::takePaymentOrderLines(ctx(), &reserved));
    save(makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 1"), QStringLiteral("15/02/2015"),
                     vouchers::readRows(s, QStringLiteral("SELECT * FROM work.chitietcttemp ORDER BY chitietctid"))),
         ++sec, reserved);

    put("Phiếu nhập", "PN 1", "10/03/2015", {paper("152", "1111", "100", "7.000.000", "Kho A")});
    put("Phiếu nhập", "PN 2", "12/03/2015", {paper("152", "1121", "50", "3.500.000", "Kho B")});
    put("Phiếu kế toán", "PK 2", "20/03/2015",
        {asset("Sân bê tông", "202", 0, "40.000.000", "1121", true), fund("661", "466", "40.000.000", "29")});
    put("Phiếu kế toán", "PK 3", "05/04/2015",
        {asset("Xe ô tô", "301", 10000, "30.000.000", "1121"), fund("661", "466", "30.000.000", "29")});
    put("Phiếu thu", "PT 2", "12/04/2015", {dollars("1122", "511", "500", "11.500.000", "24", "02")});
    put("Phiếu xuất", "PX 1", "15/04/2015", {paper("661", "152", "30", "2.100.000", "Kho A", "29")});
    put("Phiếu chi", "PC 1", "30/04/2015", {fund("661", "1111", "12.000.000", "27")});
    put("Phiếu kế toán", "PK 4", "10/05/2015",
        {asset("Máy điều hoà", "403", 12500, "18.000.000", "1111"), fund("661", "466", "18.000.000", "29")});
    put("Phiếu xuất", "PX 2", "20/05/2015", {paper("661", "152", "10", "700.000", "Kho B", "29")});
    put("Phiếu chi", "PC 2", "25/05/2015", {dollars("661", "1122", "200", "4.600.000", "31", "00")});
    put("Phiếu chi", "PC 3", "15/06/2015", {fund("661", "1111", "8.000.000", "31")});
    // The car disposed of: its residual value written off with its quantity.
    const qint64 car = s.scalar(QStringLiteral("SELECT IDCTtang FROM assets.TSCD WHERE SohieuTS = '301-0001'")).toLongLong();
    ASSERT_GT(car, 0);
    put("Phiếu kế toán", "PK 5", "20/06/2015",
        {line("466", "211", "30.000.000", QStringLiteral("Thanh lý xe ô tô"),
              {{"LoaibuttoanTS", "Ghi giảm GT còn lại"}, {"masovtts", "301-0001"}, {"tenvtts", "Xe ô tô"},
               {"StrSoluong", "1"}, {"IDTSCD", car}})});
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();

    // The year's depreciation and its voucher.
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    EXPECT_EQ(rows(QStringLiteral("SELECT sohieuts, strtylehaomon, strsohaomonnam FROM work.haomontscdtemp ORDER BY sohieuts")),
              (QStringList{"202-0001|10|4.000.000", "402-0001|12,5|7.500.000", "403-0001|12,5|2.250.000"}));
    const auto d = assets::saveDepreciation(ctx(), QStringLiteral("2015"), false, true);
    ASSERT_TRUE(d.ok) << d.message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT c.sohieuct, c.ngayct, l.matkno, l.matkco, l.Strsotienvnd FROM finance.chungtu c"
                                  " JOIN finance.chitietct l ON l.idct = c.id WHERE c.sohieuct LIKE 'HM%'")),
              QStringList{"HM 1|31/12/2015|466|2141|13.750.000"});

    // Assets: code | name | quantity | cost | depreciation | residual.
    EXPECT_EQ(rows(QStringLiteral("SELECT SohieuTS, TenTS, Strsoluong, StrNguyengia, coalesce(StrSotienhaomonluyke, ''),"
                                  " coalesce(StrGiatriconlai, '') FROM assets.TSCD ORDER BY SohieuTS")),
              (QStringList{"202-0001|Sân bê tông|1|40.000.000|4.000.000|36.000.000",
                           "301-0001|Xe ô tô||||", // no quantity, cost or value left
                           "402-0001|Máy photocopy|1|60.000.000|7.500.000|52.500.000",
                           "403-0001|Máy điều hoà|1|18.000.000|2.250.000|15.750.000"}));

    // The trial balance by account head: closing debit | closing credit.
    ASSERT_TRUE(LapTongHopTaiKhoan(ctx(), QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("not empty"),
                                   {}, {}, {}, {}, {}, {}, QStringLiteral("matk"), false));
    EXPECT_EQ(rows(QStringLiteral("SELECT matk, CAST(round(soducuoikyvndno / 1000) AS INTEGER),"
                                  " CAST(round(soducuoikyvndco / 1000) AS INTEGER) FROM work.tonghoptaikhoan"
                                  " WHERE soducuoikyvndno <> 0 OR soducuoikyvndco <> 0 ORDER BY matk")),
              (QStringList{"111|45000000|0", "112|196400000|0", "152|7700000|0", "211|118000000|0", "214|0|13750000",
                           "461|0|373000000", "466|0|104250000", "511|0|51500000", "661|175400000|0"}));
    // The dollar account: 1.300 dollars, 29.900.000 dong.
    ASSERT_TRUE(LapTongHopTaiKhoan(ctx(), QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("1122"),
                                   {}, {}, {}, {}, {}, {}, QStringLiteral("matk,loaitien"), false));
    EXPECT_EQ(rows(QStringLiteral("SELECT loaitien, CAST(round(soducuoikyvndno / 1000) AS INTEGER),"
                                  " CAST(round(soducuoikyngoaiteno / 1000) AS INTEGER) FROM work.tonghoptaikhoan")),
              QStringList{kDollar + QStringLiteral("|29900000|1300")});

    // Stock by warehouse: received | issued | held (quantity / amount).
    ASSERT_TRUE(LapTongHopVatTu(testsupport::sharedWriteContext(), QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), QString()));
    EXPECT_EQ(rows(QStringLiteral("SELECT tenkho, tenvtts, CAST(sumsoluongnhap / 1000 AS INTEGER),"
                                  " CAST(sumsotienvndnhap / 1000 AS INTEGER), CAST(sumsoluongxuat / 1000 AS INTEGER),"
                                  " CAST(sumsotienvndxuat / 1000 AS INTEGER), CAST(soluongton / 1000 AS INTEGER),"
                                  " CAST(sotienvndton / 1000 AS INTEGER)"
                                  " FROM finance.tonghopvattuHH ORDER BY tenkho")),
              (QStringList{"Kho A|Giấy A4|100|7000000|30|2100000|70|4900000",
                           "Kho B|Giấy A4|50|3500000|10|700000|40|2800000"}));

    // The settlements, each line "item.sub|settled|cumulative". The first
    // quarter, stored: 23 dues 40.000.000; 26 the fund brought forward
    // (461's 373.000.000); 29 the copier 60.000.000 and the yard 40.000.000;
    // 48 = 413.000.000 - 100.000.000.
    EXPECT_EQ(b07(QStringLiteral("Quý I")),
              (QStringList{"I.B|413.000.000|413.000.000", "I.A|40.000.000|40.000.000", "23.00|40.000.000|40.000.000",
                           "26.00|373.000.000|373.000.000", "II.B|100.000.000|100.000.000", "II.A|100.000.000|100.000.000",
                           "29.00|100.000.000|100.000.000", "48.00|313.000.000|313.000.000"}));
    keep(QStringLiteral("Quý I"));
    // The second quarter: 24.02 USD 500 received; 26 the first quarter's 48;
    // 27 allowances; 29 the car 30.000.000, the conditioner 18.000.000 and
    // paper 2.100.000 + 700.000; 31 4.600.000 + 8.000.000; 48 = 324.500.000 -
    // 75.400.000. Cumulative: the first quarter's figures added, 26 the
    // year's opening; II-A 175.400.000 (661's), 48 249.100.000 (the fund
    // 461 + 511 - 661 at the end).
    EXPECT_EQ(b07(QStringLiteral("Quý II")),
              (QStringList{"I.B|324.500.000|424.500.000", "I.A|11.500.000|51.500.000", "23.00||40.000.000",
                           "24.00|11.500.000|11.500.000", "24.02|11.500.000|11.500.000", "26.00|313.000.000|373.000.000",
                           "II.B|75.400.000|175.400.000", "II.A|75.400.000|175.400.000", "27.00|12.000.000|12.000.000",
                           "29.00|50.800.000|150.800.000", "31.00|12.600.000|12.600.000",
                           "48.00|249.100.000|249.100.000"}));
    // The year: every figure its own cumulative one; I-A is 511's
    // 51.500.000, II-A 661's 175.400.000, 48 = 424.500.000 - 175.400.000.
    EXPECT_EQ(b07(QStringLiteral("Cả năm")),
              (QStringList{"I.B|424.500.000|424.500.000", "I.A|51.500.000|51.500.000", "23.00|40.000.000|40.000.000",
                           "24.00|11.500.000|11.500.000", "24.02|11.500.000|11.500.000", "26.00|373.000.000|373.000.000",
                           "II.B|175.400.000|175.400.000", "II.A|175.400.000|175.400.000", "27.00|12.000.000|12.000.000",
                           "29.00|150.800.000|150.800.000", "31.00|12.600.000|12.600.000",
                           "48.00|249.100.000|249.100.000"}));

    // The books of the year, each row's figures as the book holds them.
    EXPECT_EQ(book(3, QString(), {"NGAYCT", "sohieuctno", "sohieuctco", "sotienvndno", "sotienvndco", "soduvnd"}, 1),
              (QStringList{// the cash book: 50.000.000 brought forward
                           "15/01/2015|PT 1||40000000|0|90000000", "10/03/2015||PN 1|0|7000000|83000000",
                           "30/04/2015||PC 1|0|12000000|71000000", "10/05/2015||PK 4|0|18000000|53000000",
                           "15/06/2015||PC 3|0|8000000|45000000"}));
    EXPECT_EQ(book(29, QString(), {"NGAYCT", "sohieuct", "mucnscd", "tieumucnscd", "mucnsnn", "tongsovnd"}),
              (QStringList{// the grassroots book: 1 receipts, 2 payments, in thousandths of a dong;
                           // the fund brought forward (461's 373.000.000) on item 26
                           "||26|00|1|373000000000", "15/01/2015|PT 1|23|00|1|40000000000",
                           "12/04/2015|PT 2|24|02|1|11500000000", "15/02/2015|PK 1|29|00|2|60000000000",
                           "20/03/2015|PK 2|29|00|2|40000000000", "05/04/2015|PK 3|29|00|2|30000000000",
                           "15/04/2015|PX 1|29|00|2|2100000000", "30/04/2015|PC 1|27|00|2|12000000000",
                           "10/05/2015|PK 4|29|00|2|18000000000", "20/05/2015|PX 2|29|00|2|700000000",
                           "25/05/2015|PC 2|31|00|2|4600000000", "15/06/2015|PC 3|31|00|2|8000000000"}));
    EXPECT_EQ(book(32, QStringLiteral("152"), {"NGAYCT", "sohieuctno", "sohieuctco", "sotienvndno", "sotienvndco",
                                                "sotienngoaiteno", "sotienngoaiteco", "soduvnd"}),
              (QStringList{// the store card of 152: amounts and quantities in and out, the value held
                           "10/03/2015|PN 1||7000000|0|100|0|7000000", "12/03/2015|PN 2||3500000|0|50|0|10500000",
                           "15/04/2015||PX 1|0|2100000|0|30|8400000", "20/05/2015||PX 2|0|700000|0|10|7700000"}));
    EXPECT_EQ(book(34, QStringLiteral("152"), {"tenvtts", "sumsoluongnhap", "sumsotienvndnhap", "sumsoluongxuat",
                                                "sumsotienvndxuat", "soluongton", "sotienvndton"}),
              QStringList{"Giấy A4|150000|10500000000|40000|2800000000|110000|7700000000"});
    EXPECT_EQ(book(35, QString(), {"SohieuTS", "TenloaiTS", "Nguyengia", "Sotienhaomonluyke", "Giatriconlai",
                                   "Sohieucttang", "Ngaycttang", "sohieuctgiam", "ngayctgiam"}),
              (QStringList{"202-0001|Vật kiến trúc khác|40000000000|4000000000|36000000000|PK 2|20/03/2015||",
                           "301-0001|Loại 301|0|0|0|PK 3|05/04/2015|PK 5|20/06/2015",
                           "402-0001|Loại 402|60000000000|7500000000|52500000000|PK 1|15/02/2015||",
                           "403-0001|Loại 403|18000000000|2250000000|15750000000|PK 4|10/05/2015||"}));

    // The carry: the next year opens on the closing balances (under the
    // chart's four-digit codes where it has them) and stock.
    rec.answers = {QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes")};
    ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext());
    ChuyenVatTuTon(testsupport::sharedWriteContext());
    EXPECT_EQ(nextRows(QStringLiteral("SELECT matk, loaitien, coalesce(strsodudaunamvndno, ''), coalesce(strsodudaunamvndco, ''),"
                                      " coalesce(strsodudaunamngoaiteno, '') FROM n.sodudaunam ORDER BY matk, loaitien")),
              (QStringList{"1111|Đồng Việt Nam|45.000.000||", "1121|Đồng Việt Nam|166.500.000||",
                           "1122|" + kDollar + "|29.900.000||1.300", "152|Đồng Việt Nam|7.700.000||",
                           "211|Đồng Việt Nam|118.000.000||", "2141|Đồng Việt Nam||13.750.000|",
                           "461|Đồng Việt Nam||373.000.000|", "466|Đồng Việt Nam||104.250.000|",
                           "511|Đồng Việt Nam||51.500.000|", "661|Đồng Việt Nam|175.400.000||"}))
        << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(nextRows(QStringLiteral("SELECT tenkho, tenvtts, strsoluongton, strsotienvndton FROM n.vattuHHdaunam"
                                      " ORDER BY tenkho")),
              (QStringList{"Kho A|Giấy A4|70|4.900.000", "Kho B|Giấy A4|40|2.800.000"}));
    // The assets the next year depreciates, each from its residual value.
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2016")));
    EXPECT_EQ(rows(QStringLiteral("SELECT sohieuts, strgiatriconlai, strtylehaomon, strsohaomonnam FROM work.haomontscdtemp"
                                  " ORDER BY sohieuts")),
              (QStringList{"202-0001|36.000.000|10|4.000.000", "402-0001|52.500.000|12,5|7.500.000",
                           "403-0001|15.750.000|12,5|2.250.000"}));
}
