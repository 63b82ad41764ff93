// The journal-ledger's rows in book order: the opening row first and the
// lines numbered 2, 3 ... after it, whatever kind id ("STT CT") the vouchers
// of the first day carry: none, a negative one, zero or a text.
#include "books/books_fixture.h"
#include "support/runcontexts.h"
#include "books/bookbuilder.h"
#include "books/printjob_ui.h"
#include "platform/report/reportrunner.h"
#include "support/printedtable.h"
#include "support/seed.h"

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
        r.accountHeads = books::accountHeadsInUse(testsupport::sharedBookContext());
        r.volumes = {1};
        Capture c;
        EXPECT_EQ(books::LapVaInSo(testsupport::sharedBookContext(), 1, r, c), books::BuildResult::Printed);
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

TEST_F(LedgerOrder, OpeningRowFirstWhateverTheFirstDaysKindIds)
{
    fillYear();
    const qint64 first = voucher(QStringLiteral("01/01/2015"), QStringLiteral("PT0"),
                                 {{"1111", "4611", 1000000, QStringLiteral("Thu đầu năm"), {}},
                                  {"1111", "4611", 500000, QStringLiteral("Thu đầu năm bổ sung"), {}}});
    const QStringList book = {QStringLiteral("1 Số dư đầu kỳ"),       QStringLiteral("2 Thu đầu năm"),
                              QStringLiteral("3 Thu đầu năm bổ sung"), QStringLiteral("4 Thu kinh phí"),
                              QStringLiteral("5 Chi hội nghị"),        QStringLiteral("6 Rút tiền gửi"),
                              QStringLiteral("7 Chi thăm hỏi"),        QStringLiteral("8 Chi nước uống"),
                              QStringLiteral("9 Chuyển khoản chi"),    QStringLiteral("10 Kết chuyển chi")};
    EXPECT_EQ(rows(), book);
    // The first day's voucher with its kind id emptied, below the others, or
    // typed as a text: the opening row still prints first, numbered 1.
    const struct {
        const char* kind;
        QVariant id;
    } cases[] = {{"none", QVariant()}, {"negative", -5}, {"zero", 0}, {"text", QStringLiteral("a")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chungtu SET idloaict = ? WHERE id = ?"), {c.id, first}));
        EXPECT_EQ(rows(), book);
    }
    // A kind id of a later day's voucher does not move the opening row.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chungtu SET idloaict = -5 WHERE sohieuct = 'PC1'")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chungtu SET idloaict = id WHERE id = ?"), {first}));
    EXPECT_EQ(rows(), book);
}

// Printed, a first-day voucher of any kind id counts in the period's
// movement, never in the opening: volume 1 (head 111) over the year.
TEST_F(LedgerOrder, AFirstDayVoucherOfAnyKindIdCountsInTheMovement)
{
    fillYear();
    const qint64 first = voucher(QStringLiteral("01/01/2015"), QStringLiteral("PT0"),
                                 {{"1111", "4611", 1000000, QStringLiteral("Thu đầu năm"), {}},
                                  {"1111", "4611", 500000, QStringLiteral("Thu đầu năm bổ sung"), {}}});
    const struct {
        const char* kind;
        QVariant id;
    } cases[] = {{"its own", first}, {"none", QVariant()}, {"negative", -5}, {"zero", 0}, {"text", QStringLiteral("a")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chungtu SET idloaict = ? WHERE id = ?"), {c.id, first}));
        open();
        choose(QStringLiteral("Nhật ký - Sổ cái"));
        for (int v = 1; v <= 8; ++v)
            if (win->controls().Check[v]->isVisible() && win->controls().Check[v]->isChecked() != (v == 1))
                click(win->controls().Check[v]);
        enter(win->controls().Txtthang, QStringLiteral("cn"));
        click(win->controls().cmdin);
        ASSERT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
        const testsupport::PrintedTable t = testsupport::printedTable(*win->lastRunners().at(0));
        // The voucher's two lines as one posting (the book's default).
        testsupport::expectRow(t, QStringLiteral("PT0"),
                               {{"STT", "2"}, {QStringLiteral("Tài khoản 111/Nợ"), "1.500.000"}});
        testsupport::expectRow(t, QStringLiteral("Số dư đầu kỳ"),
                               {{"STT", "1"}, {QStringLiteral("Tài khoản 111/Nợ"), "10.000.000"}});
        // 111: in 5.000.000 + 3.000.000 + 1.500.000, out 2.000.000 +
        // 1.500.000 + 500.000; every line 25.500.000.
        testsupport::expectRow(t, QStringLiteral("Cộng phát sinh"),
                               {{QStringLiteral("Số tiền phát sinh"), "25.500.000"},
                                {QStringLiteral("Tài khoản 111/Nợ"), "9.500.000"},
                                {QStringLiteral("Tài khoản 111/Có"), "4.000.000"}});
        testsupport::expectRow(t, QStringLiteral("Số dư cuối kỳ"), {{QStringLiteral("Tài khoản 111/Nợ"), "15.500.000"}});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("report::ReportPreview"))
                delete w;
    }
}

// The eight volumes built together share one set of rows; each prints the
// very pages it prints alone, whichever order the first day's kind ids put
// the opening row in (its own numbering, or numbered with the lines).
TEST_F(LedgerOrder, EachVolumePrintsTheSamePagesWithTheOthersAsAlone)
{
    fillYear();
    const qint64 first = voucher(QStringLiteral("01/01/2015"), QStringLiteral("PT0"),
                                 {{"1111", "4611", 1000000, QStringLiteral("Thu đầu năm"), {}},
                                  {"1121", "1111", 500000, QStringLiteral("Số dư đầu kỳ"), {}}});
    books::BookRequest r;
    r.startKey = QStringLiteral("20150101");
    r.endKey = QStringLiteral("20151231");
    r.periodTitle = QStringLiteral("Năm 2015");
    r.accountHeads = books::accountHeadsInUse(testsupport::sharedBookContext());
    ASSERT_GE(r.accountHeads.size(), 3) << r.accountHeads.join(u',').toStdString();
    const auto pages = [&](const QList<int>& volumes) {
        r.volumes = volumes;
        Capture c;
        EXPECT_EQ(books::LapVaInSo(testsupport::sharedBookContext(), 1, r, c), books::BuildResult::Printed);
        QList<QStringList> out;
        for (const books::PrintJob& j : c.jobs) {
            report::ReportRunner runner;
            books::prepareRunner(j, runner);
            out << runner.renderText();
        }
        return out;
    };
    const struct {
        const char* kind;
        QVariant id;
    } cases[] = {{"its own", first}, {"none", QVariant()}, {"text", QStringLiteral("a")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chungtu SET idloaict = ? WHERE id = ?"), {c.id, first}));
        const QList<QStringList> together = pages({1, 2, 3, 4, 5, 6, 7, 8});
        ASSERT_EQ(together.size(), 8);
        for (int v = 1; v <= 8; ++v) {
            SCOPED_TRACE(v);
            const QList<QStringList> alone = pages({v});
            ASSERT_EQ(alone.size(), 1);
            EXPECT_FALSE(alone.first().isEmpty());
            EXPECT_EQ(together.at(v - 1), alone.first());
        }
        // Volume 1's pages carry the figures: the opening row first, the
        // line described as the opening row without a column figure.
        const QString page = together.first().join(u'\n');
        EXPECT_TRUE(page.contains(QStringLiteral("Thu đầu năm"))) << page.toStdString();
    }
}
