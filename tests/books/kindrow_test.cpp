// A new book kind that shares a builder is its catalogue row alone: a row
// added to the table makes its book with no other change, its accounts,
// columns, layout, title and heading line all read from the row.
#include "books/newkind_fixture.h"
#include "support/runcontexts.h"
#include "support/testsupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

using bookstest::kNewKind;

namespace {

// Keeps what a book hands its printer: the rows, the layout, the title and
// the formulas by name.
struct KeepBook : books::BookPrinter {
    QList<QStringList> rows; // the named columns of each row
    QStringList columns;
    QString layout, title;
    QMap<QString, QString> formulas;
    void print(const books::PrintJob& j) override
    {
        layout = QFileInfo(j.reportFile).completeBaseName();
        title = j.windowTitle;
        for (const QString& f : j.formulas) {
            const qsizetype eq = f.indexOf(QStringLiteral(" = "));
            formulas.insert(f.left(eq), f.mid(eq + 3));
        }
        for (int i = 0; i < j.rows.recordCount(); ++i) {
            QStringList row;
            for (const QString& c : columns) {
                const QVariant v = j.rows.valueAt(i, c);
                row << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 0) : v.toString());
            }
            rows << row;
        }
    }
};

struct KindRow : bookstest::NewKindFixture {
    void layout(const char* name, const char* columns)
    {
        QFile f(pf.file(QStringLiteral("report/%1.rpt").arg(QLatin1String(name))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(columns);
    }
    QVariantMap line(const char* no, const char* co, double amount, const char* text)
    {
        return {{QStringLiteral("Matkno"), QLatin1String(no)}, {QStringLiteral("Matkco"), QLatin1String(co)},
                {QStringLiteral("Sotienvnd"), amount}, {QStringLiteral("Diengiai"), QString::fromUtf8(text)}};
    }
    // The deposits in đồng: an opening, a line before the quarter and three
    // within it (one on a sub-account), among lines of other accounts.
    void deposits()
    {
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{QStringLiteral("matk"), QStringLiteral("1121")}, {QStringLiteral("sodudaunamvndno"), 5000000}});
        voucher(QStringLiteral("20150110"), {line("1121", "4611", 2000000, "Nhận kinh phí")});
        voucher(QStringLiteral("20150405"), {line("6612", "1121", 1500000, "Chi NH"), line("6612", "1111", 500000, "Chi TM")});
        voucher(QStringLiteral("20150512"), {line("1111", "1121", 700000, "Rút tiền")});
        voucher(QStringLiteral("20150620"), {line("11212", "4611", 300000, "Thu lẻ")});
    }
    books::BuildResult build(int kind, const QString& account, KeepBook& p)
    {
        books::BookRequest r;
        r.startKey = QStringLiteral("20150401");
        r.endKey = QStringLiteral("20150630");
        r.periodTitle = QStringLiteral("Quý II");
        r.account = account;
        return books::LapVaInSo(testsupport::sharedBookContext(), kind, r, p);
    }
};

// A running book of every bank account's deposits in đồng, which no list
// offers: the cash book's way over another account, from one row.
TEST_F(KindRow, ARunningBookOfANewAccountIsItsRowAlone)
{
    layout("brtienguimoi", "NGAYCT DIENGIAI strtygia sotienvndno sotienvndco soduvnd");
    deposits();
    {
        const books::ExtraKind row(bookstest::depositsRunningKind(QStringLiteral("brtienguimoi"),
                                                                  QStringLiteral("So tien gui moi tai khoan")));
        KeepBook p;
        p.columns = QStringList{QStringLiteral("DIENGIAI"), QStringLiteral("strtygia"), QStringLiteral("sotienvndno"),
                                QStringLiteral("sotienvndco"), QStringLiteral("soduvnd")};
        ASSERT_EQ(build(kNewKind, QString(), p), books::BuildResult::Printed) << rec.last().toStdString();
        EXPECT_EQ(p.layout, QStringLiteral("brtienguimoi"));
        EXPECT_EQ(p.title, QStringLiteral("So tien gui moi tai khoan"));
        EXPECT_EQ(p.formulas.value(QStringLiteral("tieudedong3")), QStringLiteral("'Tài khoản : 1121 '"));
        // 5,000,000 opening + 2,000,000 in January, in thousands.
        EXPECT_EQ(p.formulas.value(QStringLiteral("sodudaukyvnd")), QStringLiteral("7000"));
        // The year's piece, then the quarter's lines of the account and its
        // sub-account only, the balance running from 7,000: -1,500 -700 +300.
        const QList<QStringList> want{
            {QString(), QString(), QString(), QString(), QString()},
            {QStringLiteral("Chi NH"), QStringLiteral("6612"), QStringLiteral("0"), QStringLiteral("1500"), QStringLiteral("5500")},
            {QStringLiteral("Rút tiền"), QStringLiteral("1111"), QStringLiteral("0"), QStringLiteral("700"), QStringLiteral("4800")},
            {QStringLiteral("Thu lẻ"), QStringLiteral("4611"), QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("5100")},
        };
        ASSERT_EQ(p.rows.size(), want.size());
        for (qsizetype i = 1; i < want.size(); ++i) // the piece's amounts are the layout's business
            EXPECT_EQ(p.rows.at(i), want.at(i)) << i;
    }
    // Gone with its row: a kind without one is refused, never skipped.
    EXPECT_EQ(books::bookKind(kNewKind), nullptr);
    KeepBook none;
    EXPECT_EQ(build(kNewKind, QString(), none), books::BuildResult::NotBuilt);
}

// An account detail book under its own layout and title, sharing the detail
// builder with the detail book of the accounts: the same rows.
TEST_F(KindRow, ADetailBookUnderItsOwnLayoutIsItsRowAlone)
{
    layout("brchitiettk1", "NGAYCT sohieuct DIENGIAI sohieuctco sotienvndno sotienvndco sotienvndduno sotienvndduco");
    layout("brchitiettiengui", "NGAYCT sohieuct DIENGIAI sohieuctco sotienvndno sotienvndco sotienvndduno sotienvndduco");
    deposits();
    books::BookKind own = *books::bookKind(8);
    own.kind = 108;
    own.layouts = QStringList(5, QStringLiteral("brchitiettiengui"));
    own.titles = {QStringLiteral("So chi tiet tien gui")};
    const books::ExtraKind row(own);
    KeepBook mine, theirs;
    mine.columns = theirs.columns = QStringList{QStringLiteral("DIENGIAI"), QStringLiteral("sohieuctco"),
                                                QStringLiteral("sotienvndno"), QStringLiteral("sotienvndco"),
                                                QStringLiteral("sotienvndduno")};
    ASSERT_EQ(build(108, QStringLiteral("1121"), mine), books::BuildResult::Printed) << rec.last().toStdString();
    ASSERT_EQ(build(8, QStringLiteral("1121"), theirs), books::BuildResult::Printed) << rec.last().toStdString();
    EXPECT_EQ(mine.layout, QStringLiteral("brchitiettiengui"));
    EXPECT_EQ(mine.title, QStringLiteral("So chi tiet tien gui"));
    EXPECT_EQ(theirs.layout, QStringLiteral("brchitiettk1"));
    // The opening of 7,000 (thousands), then the quarter's lines.
    const QList<QStringList> want{
        {QStringLiteral("Số dư đầu kỳ"), QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7000")},
        {QStringLiteral("Chi NH"), QStringLiteral("6612"), QStringLiteral("0"), QStringLiteral("1500"), QStringLiteral("0")},
        {QStringLiteral("Rút tiền"), QStringLiteral("1111"), QStringLiteral("0"), QStringLiteral("700"), QStringLiteral("0")},
        {QStringLiteral("Thu lẻ"), QStringLiteral("4611"), QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("0")},
    };
    EXPECT_EQ(mine.rows, want);
    EXPECT_EQ(mine.rows, theirs.rows);
    EXPECT_EQ(mine.formulas, theirs.formulas);
}

// The builders read their kind's row and the context they are handed: no
// test of the kind number, and no read of the shared state (the run's
// context is made in one place, books/bookcontext.cpp).
TEST(BookBuilders, ReadTheirRowAndTheirContextOnly)
{
    const char* const builders[] = {"books/bookbuilder.cpp",   "books/bookframe.cpp",     "books/bookextract.cpp",
                                    "books/moneybooks.cpp",    "books/detailbooks.cpp",   "books/itembooks.cpp",
                                    "books/materialbooks.cpp", "books/assetbooks.cpp",    "core/accountsummary.cpp",
                                    "core/assetregister.cpp"};
    const std::pair<const char*, const char*> banned[] = {
        {"\\bG\\(\\)", "reads the shared state"},
        {"fromSharedState\\(", "makes the run's context"},
        {"core/globals\\.h", "includes the shared state"},
        {"\\bkind\\s*[!=]=|[!=]=\\s*kind\\b", "tests the kind number"},
        {"\\bcase\\s+\\d+\\s*:", "branches on a number"},
    };
    for (const char* b : builders) {
        QFile f(testsupport::sourceDir() + QStringLiteral("/src/") + QLatin1String(b));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << b;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (const auto& [pattern, why] : banned) {
            const QRegularExpression re{QString::fromLatin1(pattern)};
            for (qsizetype i = 0; i < lines.size(); ++i)
                EXPECT_FALSE(lines.at(i).contains(re)) << b << ":" << i + 1 << " " << why << ": " << lines.at(i).toStdString();
        }
    }
}

} // namespace
