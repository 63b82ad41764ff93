// Asset lines through the voucher writer on the asset kinds a fresh install
// ships: the kind's rate kept to its decimals in the asset and its yearly
// depreciation, lines of a payment order taken into a voucher each making its
// own asset, and a kind typed by its code making the asset a pick would.
#include "vouchers/voucherwriter_fixture.h"

#include "assets/depreciation.h"
#include "core/writeresult.h"
#include "vouchers/voucherlines.h"
#include "support/seed.h"

using namespace vouchers;
using vouchertest::line;
using vouchertest::makeVoucher;

namespace {

class AssetLines : public vouchertest::Fixture {
protected:
    void SetUp() override
    {
        vouchertest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        attach(db::schema::Reference, copyTemplate("HTTKgoc.MDB", pf.data() + QStringLiteral("/HTTK2015.MDB")),
               &SharedState::gDbThamKhao);
        ctx.reference = G().gDbThamKhao;
    }
    SaveOptions at(int h, int m, int sec)
    {
        SaveOptions o;
        o.clock = [=] { return QTime(h, m, sec); };
        o.ask = [this](const QString& q) {
            questions << q;
            return false;
        };
        return o;
    }
    QStringList rows(const QString& sql) { return testsupport::joinedRows(s.query(sql)); }
    QStringList questions;
};

// An increase line on the kind `kind`, picked from the list (the mark 6666)
// with its rate in thousandths.
Row bought(const QString& name, const QString& kind, double rate, const QString& amount, const QString& unit = "cái")
{
    return line("2113", "4661", amount, QStringLiteral("Mua ") + name,
                {{"LoaibuttoanTS", "Ghi tăng TS"}, {"masovtts", kind}, {"tenvtts", name}, {"IDloaitien", 6666},
                 {"StrSoluong", "1"}, {"tenloaivtts", "Máy"}, {"donvitinh", unit}, {"tenphongbanno", "Văn phòng"},
                 {"tylehaomon", rate}});
}

} // namespace

TEST_F(AssetLines, KindsRateKeptToItsDecimalsInTheAssetAndTheYearsDepreciation)
{
    struct Case {
        const char* kind;
        double rate;       // thousandths, as the kind list holds it
        const char* cost;
        const char* shown; // the asset's "Mức HM"
        const char* year;  // cost x rate / 100, worked by hand
    };
    const Case cases[] = {
        {"202", 10000, "60.000.000", "10", "6.000.000"},
        {"402", 12500, "60.000.000", "12,5", "7.500.000"},   // not 7.200.000 (12 %)
        {"403", 12500, "18.000.000", "12,5", "2.250.000"},   // not 2.160.000
        {"103", 6670, "30.000.000", "6,67", "2.001.000"},    // not 2.100.000 (7 %)
    };
    for (const Case& c : cases) {
        for (const char* t : {"assets.TSCD", "assets.ChitietNGHM", "finance.chungtu", "finance.chitietct"})
            testsupport::seed(s, QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        save(makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 1"), QStringLiteral("05/03/2015"),
                         {bought(QStringLiteral("Máy"), QLatin1String(c.kind), c.rate, QLatin1String(c.cost))}),
             at(9, 0, 0));
        EXPECT_EQ(rows(QStringLiteral("SELECT StrTylehaomon, Tylehaomon FROM assets.TSCD")),
                  QStringList{QLatin1String(c.shown) + u'|' + QString::number(c.rate)})
            << c.kind;
        ASSERT_TRUE(assets::TinhHaoMonNam(ctx, QStringLiteral("2015")));
        EXPECT_EQ(rows(QStringLiteral("SELECT strtylehaomon, strsohaomonnam FROM work.haomontscdtemp")),
                  QStringList{QLatin1String(c.shown) + u'|' + QLatin1String(c.year)})
            << c.kind;
    }
}

TEST_F(AssetLines, PaymentOrderLinesTakenIntoAVoucherEachMakeTheirOwnAsset)
{
    // The order: two assets typed on it, named, with their units and kinds.
    Row copier = bought(QStringLiteral("Máy photocopy Canon"), QStringLiteral("402"), 12500, QStringLiteral("60.000.000"));
    Row cooler = bought(QStringLiteral("Điều hoà Daikin"), QStringLiteral("403"), 12500, QStringLiteral("18.000.000"), "bộ");
    copier.set("tenloaivtts", QStringLiteral("Máy photocopy, máy fax, máy chiếu"));
    cooler.set("tenloaivtts", QStringLiteral("Máy điều hoà, tủ lạnh, thiết bị điện văn phòng"));
    for (Row* r : {&copier, &cooler})
        r->set("matkco", QStringLiteral("1121"));
    save(makeVoucher(QStringLiteral("Lập phiếu UNC"), QStringLiteral("UNC 1"), QStringLiteral("10/02/2015"), {copier, cooler}),
         at(9, 0, 0));
    // The list of the order lines opens (every mark emptied) and both are marked.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietUNC SET tenvtts = ''")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietUNC SET tenvtts = 'x'")));
    // The order shown again still names its assets.
    const qint64 orderId = s.scalar(QStringLiteral("SELECT id FROM finance.UNC")).toLongLong();
    ASSERT_EQ(copyLinesToScratch(ctx, orderId, QStringLiteral("Lập phiếu UNC")), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT tenvtts, donvitinh FROM work.chitietcttemp ORDER BY chitietctid")),
              (QStringList{QStringLiteral("Máy photocopy Canon|cái"), QStringLiteral("Điều hoà Daikin|bộ")}));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM work.chitietcttemp")));
    QList<qint64> reserved;
    ASSERT_TRUE(lines::takePaymentOrderLines(ctx, &reserved));
    EXPECT_EQ(reserved.size(), 2);
    // Each line back with its name, unit and kind name, and no link of its own yet.
    EXPECT_EQ(rows(QStringLiteral("SELECT tenvtts, donvitinh, tenloaivtts, coalesce(linkCTTS, '') FROM work.chitietcttemp"
                                  " ORDER BY chitietctid")),
              (QStringList{QStringLiteral("Máy photocopy Canon|cái|Máy photocopy, máy fax, máy chiếu|"),
                           QStringLiteral("Điều hoà Daikin|bộ|Máy điều hoà, tủ lạnh, thiết bị điện văn phòng|")}));

    Voucher v = makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 2"), QStringLiteral("15/02/2015"),
                            readRows(s, QStringLiteral("SELECT * FROM work.chitietcttemp ORDER BY chitietctid")));
    SaveOptions o = at(10, 0, 0);
    o.reservedPaymentLines = reserved;
    save(v, o);
    // Two assets, each its name, cost and movement row: the books count 78.000.000.
    EXPECT_EQ(rows(QStringLiteral("SELECT SohieuTS, TenTS, Donvitinh, StrNguyengia, StrGiatriconlai, StrTylehaomon"
                                  " FROM assets.TSCD ORDER BY SohieuTS")),
              (QStringList{QStringLiteral("402-0001|Máy photocopy Canon|cái|60.000.000|60.000.000|12,5"),
                           QStringLiteral("403-0001|Điều hoà Daikin|bộ|18.000.000|18.000.000|12,5")}));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(DISTINCT LinkCTTS) FROM assets.ChitietNGHM")).toInt(), 2);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT sum(Nguyengia) FROM assets.TSCD")).toDouble(), 78000000.0 * 1000);
    // The order's lines are taken.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT donvitinh FROM finance.chitietUNC")), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

TEST_F(AssetLines, KindTypedByItsCodeMakesTheAssetOrRefusesTheSave)
{
    struct Case {
        const char* code;
        const char* unit;   // typed on the line
        const char* refusal; // "" when the asset is made
        const char* asset;   // code|kind name|unit|rate text
    };
    const Case cases[] = {
        {"402", "", "", "402-0001|Máy photocopy, máy fax, máy chiếu|cái|12,5"},
        {"301", "xe", "", "301-0001|Xe ô tô|xe|10"},
        // Not in the list, or a group of kinds: no asset could be made.
        {"999", "", "(căn trái)Dòng 2 :\r\n- Không có loại tài sản '999' trong danh mục: phải dùng F5 để chọn loại tài sản. ", ""},
        {"4", "", "(căn trái)Dòng 2 :\r\n- Không có loại tài sản '4' trong danh mục: phải dùng F5 để chọn loại tài sản. ", ""},
    };
    for (const Case& c : cases) {
        for (const char* t : {"assets.TSCD", "assets.ChitietNGHM", "finance.chungtu", "finance.chitietct"})
            testsupport::seed(s, QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        questions.clear();
        // The kind's code typed into its column: no pick mark, no kind name, no rate.
        const Row typed = line("2113", "4661", "60.000.000", QStringLiteral("Mua tài sản"),
                               {{"LoaibuttoanTS", "Ghi tăng TS"}, {"masovtts", QLatin1String(c.code)},
                                {"tenvtts", "Tài sản mua"}, {"StrSoluong", "1"}, {"donvitinh", QLatin1String(c.unit)},
                                {"IDloaitien", 0}, {"tylehaomon", 0}});
        const SaveResult r = vouchers::saveVoucher(
            ctx, makeVoucher(QStringLiteral("Phiếu kế toán"), QStringLiteral("PK 1"), QStringLiteral("05/03/2015"),
                             {line("6612", "1111", "100", "Chi"), typed}),
            at(9, 0, 0));
        if (*c.refusal) {
            EXPECT_FALSE(r.ok) << c.code;
            EXPECT_EQ(r.message, QString::fromUtf8(c.refusal)) << c.code;
            EXPECT_EQ(count("finance.chungtu"), 0) << c.code;
            EXPECT_EQ(count("finance.chitietct"), 0) << c.code;
            EXPECT_EQ(count("assets.TSCD"), 0) << c.code;
            continue;
        }
        ASSERT_TRUE(r.ok) << c.code << r.message.toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT SohieuTS, TenloaiTS, Donvitinh, StrTylehaomon FROM assets.TSCD")),
                  QStringList{QString::fromUtf8(c.asset)})
            << c.code;
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT StrNguyengia FROM assets.TSCD")).toString(), QStringLiteral("60.000.000"));
        EXPECT_EQ(count("assets.ChitietNGHM"), 1) << c.code;
        EXPECT_TRUE(questions.isEmpty()) << c.code << questions.join(u'\n').toStdString();
        // The stored line names its asset.
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT IDTSCD FROM finance.chitietct WHERE chitietctid = 2")).toLongLong(),
                  s.scalar(QStringLiteral("SELECT IDCTtang FROM assets.TSCD")).toLongLong());
    }
}
