// A union's fund carried over two year-ends: the lines typed on the unit's
// default fund, the settlement's closing voucher and the depreciation voucher
// the program writes, and an older file's closing and depreciation lines that
// spelled the fund otherwise or not at all. Each account opens each new year
// as one row of its fund.
#include "yearend/yearend_fixture.h"
#include "support/runcontexts.h"
#include "budget/closingvoucher.h"
#include "core/writecontext.h"
#include "yearend/carryforward.h"

using namespace yearendtest;
using budget::ClosingLine;
using budget::ClosingVoucher;
using budget::ClosingVoucherResult;
using budget::replaceClosingVoucher;

namespace {

const QString kFund = QStringLiteral("Kinh phí công đoàn");

class FundCarry : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        G().gNguonKPMacDinh = kFund;
        for (const char* a : {"461", "466", "661"})
            account(QLatin1String(a), 0, QStringLiteral("nguonkinhphi"));
        for (const char* a : {"111", "2141", "353"})
            account(QLatin1String(a));
    }
    // A line as the voucher window saves it: the default fund on both sides.
    QVariantMap typed(const char* no, const char* co, double shown) const
    {
        return {{"Matkno", no}, {"Matkco", co}, {"Sotienvnd", shown * 1000}, {"Loaitien", kDong},
                {"Tennguonkinhphino", kFund}, {"Tennguonkinhphico", kFund}};
    }
    // The settlement's closing voucher, through its writer.
    void closing(const QString& year, double spent, double due)
    {
        ClosingVoucher v;
        v.tag = QStringLiteral("(k/cB07-CN)");
        v.date = QStringLiteral("31/12/") + year;
        v.description = v.tag + QStringLiteral(" Kết chuyển chi và nộp cấp trên của đơn vị năm ") + year;
        v.lines << ClosingLine{QStringLiteral("Kết chuyển chi"), QStringLiteral("461"), QStringLiteral("661"), spent * 1000};
        v.lines << ClosingLine{QStringLiteral("Kết chuyển nộp cấp trên"), QStringLiteral("461"), QStringLiteral("353"),
                               due * 1000};
        const ClosingVoucherResult r = replaceClosingVoucher(testsupport::sharedWriteContext(), v, false);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    // Fund rows of the next year: account|fund|debit|credit.
    QStringList opening()
    {
        return nextRows(QStringLiteral("SELECT matk, tennguonkinhphi, strsodudaunamvndno, strsodudaunamvndco,"
                                       " coalesce(strsodudaunamngoaiteno, '') || coalesce(strsodudaunamngoaiteco, '')"
                                       " FROM n.sodudaunam ORDER BY matk, id"));
    }
    void carry()
    {
        rec->texts.clear();
        ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext());
        ASSERT_FALSE(rec->texts.isEmpty());
        EXPECT_TRUE(rec->last().startsWith(QStringLiteral("Đã chuyển xong số dư năm "))) << rec->last().toStdString();
    }
};

TEST_F(FundCarry, EachAccountOpensAsOneRowOfItsFundTwoYearsRunning)
{
    // 2015: the fund's opening, a receipt and spending typed, a payment in
    // dollars on the fund that leaves a foreign amount on the dong row, the
    // depreciation written as an older file has it (no fund), the closing
    // voucher through its writer.
    balance(QStringLiteral("461"), 0, 100000, kDong, 0, 0, {{"tennguonkinhphi", kFund}});
    balance(QStringLiteral("466"), 0, 50000, kDong, 0, 0, {{"tennguonkinhphi", kFund}});
    voucher(QStringLiteral("10/02/2015"), {typed("111", "461", 30000)});
    voucher(QStringLiteral("12/03/2015"), {typed("661", "111", 20000)});
    QVariantMap dollars = typed("111", "461", 4600);
    dollars[QStringLiteral("Sotienngoaite")] = 200 * 1000;
    voucher(QStringLiteral("15/03/2015"), {dollars});
    voucher(QStringLiteral("31/12/2015"),
            {{{"Matkno", "466"}, {"Matkco", "2141"}, {"Sotienvnd", 5000 * 1000}, {"Loaitien", kDong}}});
    closing(QStringLiteral("2015"), 20000, 1000);
    if (HasFatalFailure())
        return;
    // The closing voucher's lines name the year's fund.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT Tennguonkinhphino || '|' || Tennguonkinhphico FROM finance.chitietct"
                                  " WHERE IDnganhangno = 9999")),
              QStringList{kFund + u'|' + kFund});
    carry();
    // 461: 100.000 + 30.000 + 4.600 - 20.000 - 1.000; 466: 50.000 - 5.000;
    // 661: spent and closed, nothing left.
    EXPECT_EQ(opening(), (QStringList{QStringLiteral("111||14.600||"), QStringLiteral("214|||5.000|"),
                                      QStringLiteral("353|||1.000|"), QStringLiteral("461|%1||113.600|").arg(kFund),
                                      QStringLiteral("466|%1||45.000|").arg(kFund)}));

    // 2016 is the working year; an older closing voucher spelled the fund
    // "Kinh phí CĐ" and the carry reads it as the same fund.
    const QString y2016 = next;
    s.detach(db::schema::Finance);
    G().gNamLamViec = QStringLiteral("2016");
    G().gDuongDanTCCD = y2016;
    attach(db::schema::Finance, y2016, &SharedState::gDbTaiChinh);
    next = copyTemplate("TCCDgoc.MDB", pf.file(QStringLiteral("dulieu/TCCD2017.MDB")));
    voucher(QStringLiteral("05/05/2016"), {typed("661", "111", 8000)});
    voucher(QStringLiteral("31/12/2016"),
            {{{"Matkno", "461"}, {"Matkco", "661"}, {"Sotienvnd", 8000 * 1000}, {"Loaitien", kDong},
              {"Tennguonkinhphino", "Kinh phí CĐ"}, {"Tennguonkinhphico", "Kinh phí CĐ"}}});
    voucher(QStringLiteral("31/12/2016"),
            {{{"Matkno", "466"}, {"Matkco", "2141"}, {"Sotienvnd", 5000 * 1000}, {"Loaitien", kDong}}});
    // The fund typed in other letters, with a blank after it.
    voucher(QStringLiteral("06/05/2016"),
            {{{"Matkno", "111"}, {"Matkco", "461"}, {"Sotienvnd", 1000 * 1000}, {"Loaitien", kDong},
              {"Tennguonkinhphino", "KINH PHÍ CÔNG ĐOÀN "}, {"Tennguonkinhphico", "KINH PHÍ CÔNG ĐOÀN "}}});
    carry();
    EXPECT_EQ(opening(), (QStringList{QStringLiteral("111||7.600||"), QStringLiteral("214|||10.000|"),
                                      QStringLiteral("353|||1.000|"), QStringLiteral("461|%1||106.600|").arg(kFund),
                                      QStringLiteral("466|%1||40.000|").arg(kFund)}));
}

// A state-funded unit keeps the union's "Kinh phí CĐ" apart from its default
// fund; a line with no fund still counts as the default one.
TEST_F(FundCarry, AStateDefaultKeepsTheUnionsFundApart)
{
    const QString state = QStringLiteral("Kinh phí Nhà nước");
    G().gNguonKPMacDinh = state;
    balance(QStringLiteral("461"), 0, 100000, kDong, 0, 0, {{"tennguonkinhphi", state}});
    voucher(QStringLiteral("10/02/2015"),
            {{{"Matkno", "111"}, {"Matkco", "461"}, {"Sotienvnd", 30000 * 1000}, {"Loaitien", kDong},
              {"Tennguonkinhphino", "Kinh phí CĐ"}, {"Tennguonkinhphico", "Kinh phí CĐ"}}});
    voucher(QStringLiteral("11/02/2015"),
            {{{"Matkno", "111"}, {"Matkco", "461"}, {"Sotienvnd", 7000 * 1000}, {"Loaitien", kDong}}});
    carry();
    EXPECT_EQ(opening(), (QStringList{QStringLiteral("111||37.000||"), QStringLiteral("461|%1||107.000|").arg(state),
                                      QStringLiteral("461|Kinh phí CĐ||30.000|")}));
}

// An account kept by fund and state budget item: each sub-item of an item
// opens the next year on a row of its own, on its side; a line whose item
// boxes were cleared is one balance with the lines that never had an item
// (the opening, the closing voucher).
TEST_F(FundCarry, StateSubItemsOpenApartAndAClearedItemIsNone)
{
    exec(QStringLiteral("UPDATE reference.taikhoan SET MLNSNN = 1 WHERE mataikhoan = '461'"));
    const QString state = QStringLiteral("Kinh phí Nhà nước");
    const auto onItem = [&](const char* no, const char* co, double shown, const char* item, const char* sub) {
        QVariantMap l = typed(no, co, shown);
        l[QStringLiteral("Tennguonkinhphino")] = l[QStringLiteral("Tennguonkinhphico")] = state;
        l[QStringLiteral("MucNSNN")] = QString::fromLatin1(item);
        l[QStringLiteral("TieumucNSNN")] = QString::fromLatin1(sub);
        return l;
    };
    balance(QStringLiteral("461"), 0, 100000, kDong, 0, 0, {{"tennguonkinhphi", kFund}});
    voucher(QStringLiteral("10/02/2015"), {onItem("111", "461", 30000, "6000", "6001")});
    voucher(QStringLiteral("11/02/2015"), {onItem("111", "461", 20000, "6000", "6003")});
    voucher(QStringLiteral("12/02/2015"), {onItem("461", "111", 25000, "6000", "6003")});
    voucher(QStringLiteral("13/02/2015"), {onItem("111", "461", 7000, "6100", "6101")});
    QVariantMap cleared = typed("111", "461", 5000);
    cleared[QStringLiteral("MucNSNN")] = cleared[QStringLiteral("TieumucNSNN")] = QStringLiteral("");
    voucher(QStringLiteral("14/02/2015"), {cleared});
    voucher(QStringLiteral("15/02/2015"), {typed("661", "111", 2000)});
    closing(QStringLiteral("2015"), 2000, 0);
    if (HasFatalFailure())
        return;
    carry();
    QStringList got = nextRows(QStringLiteral("SELECT tennguonkinhphi, coalesce(mucNSNN, '-'), coalesce(tieumucNSNN, '-'),"
                                              " strsodudaunamvndno, strsodudaunamvndco FROM n.sodudaunam WHERE matk = '461'"));
    QStringList want{QStringLiteral("%1|-|-||103.000").arg(kFund), QStringLiteral("%1|6000|6001||30.000").arg(state),
                     QStringLiteral("%1|6000|6003|5.000|").arg(state), QStringLiteral("%1|6100|6101||7.000").arg(state)};
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
}

} // namespace
