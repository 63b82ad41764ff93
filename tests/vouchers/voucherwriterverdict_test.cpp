// The voucher writer's verdict is the one a window shows: its header and code
// checks come before the window's review of the lines, a withdrawn review
// writes nothing, and the total it stores is exact.
#include "vouchers/voucherwriter_fixture.h"

using namespace vouchers;
using vouchertest::line;
using vouchertest::makeVoucher;

namespace {

class VoucherWriterVerdict : public vouchertest::Fixture {};

} // namespace

TEST_F(VoucherWriterVerdict, TheHeaderAndTheCodeAreToldBeforeTheReviewIsAsked)
{
    const Voucher first = makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 1"), QStringLiteral("05/03/2015"),
                                      {line("1111", "4611", "1.000")});
    ASSERT_TRUE(save(first).ok);
    const int vouchers0 = count(QStringLiteral("finance.chungtu"));

    const struct {
        const char* name;
        const char* code;
        const char* date;
        bool reviewed;
        bool withdraw;
        bool saved;
        bool told; // a message of the writer
    } cases[] = {
        {"a code another voucher holds", "pt 1", "06/03/2015", false, false, false, true},
        {"no date", "PT 2", "", false, false, false, true},
        {"withdrawn by the review", "PT 2", "06/03/2015", true, true, false, false},
        {"passed and reviewed", "PT 2", "06/03/2015", true, false, true, false},
    };
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Voucher v = makeVoucher(QStringLiteral("Phiếu thu"), QString::fromUtf8(c.code), QString::fromUtf8(c.date),
                                {line("1111", "4611", "2.000")});
        bool reviewed = false;
        SaveOptions o;
        o.review = [&](QList<Row>&) {
            reviewed = true;
            return !c.withdraw;
        };
        const SaveResult r = saveVoucher(ctx, v, o);
        EXPECT_EQ(reviewed, c.reviewed);
        EXPECT_EQ(r.ok, c.saved);
        EXPECT_EQ(!r.message.isEmpty(), c.told) << r.message.toStdString();
        saved += c.saved ? 1 : 0;
        EXPECT_EQ(count(QStringLiteral("finance.chungtu")), vouchers0 + saved);
    }
}

TEST_F(VoucherWriterVerdict, WhatTheReviewFillsIntoTheLinesIsSaved)
{
    SaveOptions o;
    o.review = [](QList<Row>& lines) {
        for (Row& l : lines)
            l.set(QStringLiteral("tennguonkinhphino"), QStringLiteral("Kinh phí CĐ"));
        return true;
    };
    const SaveResult r = saveVoucher(ctx,
                                     makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT 5"), QStringLiteral("05/03/2015"),
                                                 {line("1111", "4611", "1.000"), line("1111", "4611", "2.000")}),
                                     o);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("finance.chitietct"), QStringLiteral("idct = ? AND tennguonkinhphino = 'Kinh phí CĐ'"), {r.id}), 2);
}

TEST_F(VoucherWriterVerdict, TheStoredTotalIsExactWhateverTheLines)
{
    const struct {
        const char* name;
        QList<const char*> amounts;
        qint64 total;
        const char* shown;
    } cases[] = {
        {"tenths of a đồng", {"0,1", "0,2"}, 300, ""},
        {"a half đồng rounded to even", {"1,5", "1"}, 2500, "2"},
        {"ten lines at the largest amount", QList<const char*>(10, "999.999.999.999"), 9999999999990000LL,
         "9.999.999.999.990"},
        {"amounts cancelling", {"1.000.000", "-1.000.000", "0,001"}, 1, ""},
    };
    int n = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Row> lines;
        for (const char* a : c.amounts)
            lines << line("1111", "4611", QString::fromUtf8(a));
        const SaveResult r = save(makeVoucher(QStringLiteral("Phiếu thu"), QStringLiteral("PT %1").arg(++n),
                                              QStringLiteral("05/03/2015"), lines));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(one("SELECT CAST(tsovnd AS INTEGER) FROM finance.chungtu WHERE id = ?", {r.id}).toLongLong(), c.total);
        EXPECT_EQ(one("SELECT Strtsovnd FROM finance.chungtu WHERE id = ?", {r.id}).toString(), QString::fromUtf8(c.shown));
    }
}
