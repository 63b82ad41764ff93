// The account detail book and the cash book read an account's lines from the
// account indexes when they are fewer than the period's, and the period's
// vouchers otherwise: the book is the same either way.
#include "books/bookbuilder.h"
#include "support/runcontexts.h"
#include "books/keeprows.h"
#include "core/computations_fixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

using computationstest::Fixture;

namespace {

using bookstest::KeepRows;

struct DetailRead : Fixture {
    void SetUp() override
    {
        Fixture::SetUp();
        G().gBangChungTu = QStringLiteral("chungtu");
        G().gBangChiTietCT = QStringLiteral("chitietct");
        QDir(pf.path()).mkpath(QStringLiteral("report"));
        QFile f(pf.file(QStringLiteral("report/brchitiettk1.rpt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("NGAYCT sohieuct DIENGIAI sohieuctco sotienvndno sotienvndco sotienvndduno sotienvndduco");
        QFile cash(pf.file(QStringLiteral("report/brsoquytienmatvnd.rpt")));
        ASSERT_TRUE(cash.open(QIODevice::WriteOnly));
        cash.write("NGAYCT sohieuctno sohieuctco DIENGIAI sotienvndno sotienvndco soduvnd");
    }
    QVariantMap line(const char* no, const char* co, double amount, const char* text)
    {
        return {{QStringLiteral("Matkno"), QLatin1String(no)}, {QStringLiteral("Matkco"), QLatin1String(co)},
                {QStringLiteral("Sotienvnd"), amount}, {QStringLiteral("Diengiai"), QString::fromUtf8(text)}};
    }
    KeepRows book(int kind = 8)
    {
        books::BookRequest r;
        r.startKey = QStringLiteral("20150401");
        r.endKey = QStringLiteral("20150630");
        r.periodTitle = QStringLiteral("Quý II");
        if (kind == 8)
            r.account = QStringLiteral("3311");
        KeepRows p;
        EXPECT_EQ(books::LapVaInSo(testsupport::sharedBookContext(), kind, r, p), books::BuildResult::Printed) << rec.last().toStdString();
        return p;
    }
};

TEST_F(DetailRead, SameRowsFromTheAccountIndexesAndFromThePeriod)
{
    // The quarter: the account on both sides, a sub-account, a neighbour
    // that is not it, and lines of other accounts.
    voucher(QStringLiteral("20150405"), {line("3311", "1121", 1000000, "Trả nợ"), line("6612", "1111", 500000, "Chi")});
    voucher(QStringLiteral("20150512"), {line("1521", "33111", 2000000, "Mua vật tư"), line("3312", "1111", 700000, "Khác")});
    voucher(QStringLiteral("20150620"), {line("6612", "1121", 300000, "Chi"), line("1111", "4611", 900000, "Thu")});
    voucher(QStringLiteral("20150301"), {line("3311", "1111", 400000, "Trước kỳ")});
    const KeepRows few = book();
    ASSERT_EQ(few.rows.size(), 3); // the opening, the debit line, the sub-account's credit line
    const int text = int(few.fields.indexOf(QStringLiteral("DIENGIAI")));
    ASSERT_GE(text, 0);
    EXPECT_EQ(few.rows.at(1).at(text).toString(), QStringLiteral("Trả nợ"));
    EXPECT_EQ(few.rows.at(2).at(text).toString(), QStringLiteral("Mua vật tư"));

    // The account's lines outnumber the quarter's: the quarter's vouchers
    // are walked instead, and the book stays the same.
    for (int d = 1; d <= 30; ++d)
        voucher(QStringLiteral("201510%1").arg(d, 2, 10, QLatin1Char('0')), {line("3311", "1111", 100000, "Sau kỳ")});
    const KeepRows many = book();
    EXPECT_EQ(many.fields, few.fields);
    EXPECT_EQ(many.rows, few.rows);
}

TEST_F(DetailRead, CashBookSameFromTheAccountIndexesAndFromThePeriod)
{
    // Cash on three of the year's nine lines, one before the quarter: fewer
    // than the quarter's lines, so they are read from the account indexes.
    voucher(QStringLiteral("20150301"), {line("1111", "4611", 400000, "Trước kỳ")});
    voucher(QStringLiteral("20150405"), {line("6612", "1111", 500000, "Chi"), line("6612", "1121", 100000, "Chi NH")});
    voucher(QStringLiteral("20150512"), {line("1521", "3311", 2000000, "Mua"), line("1111", "4611", 900000, "Thu"),
                                         line("6612", "3311", 300000, "Nợ")});
    voucher(QStringLiteral("20150620"), {line("6612", "1121", 300000, "Chi"), line("3311", "1121", 200000, "Trả"),
                                         line("11112", "4611", 50000, "Thu lẻ")});
    const KeepRows few = book(3);
    const int text = int(few.fields.indexOf(QStringLiteral("DIENGIAI")));
    const int balance = int(few.fields.indexOf(QStringLiteral("soduvnd")));
    ASSERT_GE(text, 0);
    ASSERT_GE(balance, 0);
    QStringList texts;
    for (const QVariantList& row : few.rows)
        texts << row.at(text).toString();
    EXPECT_EQ(texts, (QStringList{QString(), QStringLiteral("Chi"), QStringLiteral("Thu"), QStringLiteral("Thu lẻ")})); // the opening first
    EXPECT_EQ(few.rows.last().at(balance).toDouble(), 850.0); // 400 - 500 + 900 + 50, in thousands

    // Cash on most of the year's lines, after the quarter: the quarter's
    // vouchers are walked instead, and the book stays the same.
    for (int d = 1; d <= 30; ++d)
        voucher(QStringLiteral("201510%1").arg(d, 2, 10, QLatin1Char('0')), {line("1111", "4611", 100000, "Sau kỳ")});
    const KeepRows many = book(3);
    EXPECT_EQ(many.fields, few.fields);
    EXPECT_EQ(many.rows, few.rows);
}

} // namespace
