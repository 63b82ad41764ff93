// The journal-ledger's rows in book order: the opening row first and the
// lines numbered 2, 3 ... after it; a line of the first day whose voucher has
// no kind id sorts before the opening row and keeps the number of its place
// among the lines.
#include "books/books_fixture.h"
#include "books/bookbuilder.h"

namespace {

struct Capture : books::BookPrinter {
    QList<books::PrintJob> jobs;
    void print(const books::PrintJob& j) override { jobs << j; }
};

class LedgerOrder : public bookstest::Fixture {
protected:
    // "number text" of each row of volume 1 for the whole year.
    QStringList rows()
    {
        books::BookRequest r;
        r.startKey = QStringLiteral("20150101");
        r.endKey = QStringLiteral("20151231");
        r.periodTitle = QStringLiteral("Năm 2015");
        r.accountHeads = books::accountHeadsInUse(books::bookContext());
        r.volumes = {1};
        Capture c;
        EXPECT_EQ(books::LapVaInSo(books::bookContext(), 1, r, c), books::BuildResult::Printed);
        QStringList out;
        if (c.jobs.size() != 1)
            return out;
        const db::Recordset& rs = c.jobs.first().rows;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << QStringLiteral("%1 %2").arg(rs.valueAt(i, QStringLiteral("chitietctid")).toDouble())
                       .arg(rs.valueAt(i, QStringLiteral("DIENGIAI")).toString());
        return out;
    }
};

} // namespace

TEST_F(LedgerOrder, OpeningRowFirstUnlessAFirstDayVoucherHasNoKind)
{
    fillYear();
    const qint64 first = voucher(QStringLiteral("01/01/2015"), QStringLiteral("PT0"),
                                 {{"1111", "4611", 1000000, QStringLiteral("Thu đầu năm"), {}},
                                  {"1111", "4611", 500000, QStringLiteral("Thu đầu năm bổ sung"), {}}});
    const QStringList after = {QStringLiteral("3 Thu đầu năm bổ sung"), QStringLiteral("4 Thu kinh phí"),
                               QStringLiteral("5 Chi hội nghị"),        QStringLiteral("6 Rút tiền gửi"),
                               QStringLiteral("7 Chi thăm hỏi"),        QStringLiteral("8 Chi nước uống"),
                               QStringLiteral("9 Chuyển khoản chi"),    QStringLiteral("10 Kết chuyển chi")};
    EXPECT_EQ(rows(), QStringList({QStringLiteral("1 Số dư đầu kỳ"), QStringLiteral("2 Thu đầu năm")}) + after);
    // Its kind id gone, the first day's voucher sorts before the opening row.
    ASSERT_TRUE(s.exec(QStringLiteral("UPDATE finance.chungtu SET idloaict = NULL WHERE id = ?"), {first}));
    const QStringList moved = rows();
    ASSERT_EQ(moved.size(), 10);
    EXPECT_EQ(moved.mid(0, 3), QStringList({QStringLiteral("2 Thu đầu năm"), QStringLiteral("3 Thu đầu năm bổ sung"),
                                            QStringLiteral("1 Số dư đầu kỳ")}));
    EXPECT_EQ(moved.mid(3), after.mid(1));
    // A kind id of a later day's voucher does not move the opening row.
    ASSERT_TRUE(s.exec(QStringLiteral("UPDATE finance.chungtu SET idloaict = -5 WHERE sohieuct = 'PC1'")));
    ASSERT_TRUE(s.exec(QStringLiteral("UPDATE finance.chungtu SET idloaict = id WHERE id = ?"), {first}));
    EXPECT_EQ(rows(), QStringList({QStringLiteral("1 Số dư đầu kỳ"), QStringLiteral("2 Thu đầu năm")}) + after);
}
