#include "platform/db/packedrows.h"
#include "platform/db/recordset.h"

#include <QtCore/QDate>
#include <sqlite3.h>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace db;

namespace {
// Every cell reads back with the value and the type the engine handed over.
void expectSame(const QVariant& got, const QVariant& want, const char* what)
{
    EXPECT_EQ(got.typeId(), want.typeId()) << what;
    EXPECT_EQ(got.isNull(), want.isNull()) << what;
    EXPECT_EQ(got, want) << what;
}
} // namespace

TEST(PackedRows, EveryKindOfValueReadsBackAsTheEngineGaveIt)
{
    Session s;
    struct Case {
        const char* what;
        const char* sql;
        QVariant want;
    } cases[] = {
        {"null", "NULL", QVariant()},
        {"zero", "0", QVariant(qlonglong(0))},
        {"negative", "-5", QVariant(qlonglong(-5))},
        {"largest integer", "9223372036854775807", QVariant(std::numeric_limits<qlonglong>::max())},
        {"smallest integer", "-9223372036854775808", QVariant(std::numeric_limits<qlonglong>::min())},
        {"real", "1234.5", QVariant(1234.5)},
        {"negative real", "-0.001", QVariant(-0.001)},
        {"integral real", "5000.0", QVariant(5000.0)},
        {"negative integral real", "-5000.0", QVariant(-5000.0)},
        {"negative zero", "-0.0", QVariant(-0.0)},
        {"zero real", "0.0", QVariant(0.0)},
        {"zero real after a zero real", "0.0", QVariant(0.0)},
        {"zero real after two", "0.0", QVariant(0.0)},
        {"real beyond exact integers", "1e300", QVariant(1e300)},
        {"empty text", "''", QVariant(QString(""))},
        {"Vietnamese text", "'Chi nước uống – Đồng'", QVariant(QStringLiteral("Chi nước uống – Đồng"))},
        {"text with a zero byte", "'a' || char(0) || 'b'", QVariant(QString::fromUtf8("a\0b", 3))},
        {"blob", "x'00ff10'", QVariant(QByteArray::fromHex("00ff10"))},
        {"empty blob", "x''", QVariant(QByteArray())},
    };
    QStringList cols;
    for (const Case& c : cases)
        cols << QString::fromUtf8(c.sql);
    const Recordset rs = s.query(QStringLiteral("SELECT ") + cols.join(u',') + QStringLiteral(" UNION ALL SELECT ") +
                                 cols.join(u','));
    ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
    ASSERT_EQ(rs.recordCount(), 2);
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < int(std::size(cases)); ++c)
            expectSame(rs.valueAt(row, c), cases[c].want, cases[c].what);
    // Several cells of a row at once, in any order, a column asked twice,
    // and columns that are not there (null); a row that is not there reads
    // null throughout.
    const int n = int(std::size(cases));
    const QList<int> asked{n - 1, 3, 0, -1, 11, 3, n, 12, 1000};
    for (int row : {0, 1}) {
        QVariantList got(asked.size(), QVariant(QStringLiteral("unset")));
        rs.valuesAt(row, asked, got.data());
        for (qsizetype i = 0; i < asked.size(); ++i) {
            const int c = asked.at(i);
            expectSame(got.at(i), c >= 0 && c < n ? cases[c].want : QVariant(), c >= 0 && c < n ? cases[c].what : "past");
        }
    }
    for (int row : {-1, 2}) {
        QVariantList got(asked.size(), QVariant(QStringLiteral("unset")));
        rs.valuesAt(row, asked, got.data());
        for (const QVariant& v : got)
            expectSame(v, QVariant(), "no such row");
    }
    // The same cells read in place: their value is the value, and a number
    // is there without its value made.
    for (int row : {-1, 0, 1, 2}) {
        QList<PackedCell> got(asked.size());
        rs.cellsAt(row, asked, got.data());
        for (qsizetype i = 0; i < asked.size(); ++i) {
            const int c = asked.at(i);
            const bool there = row >= 0 && row < 2 && c >= 0 && c < n;
            const QVariant want = there ? cases[c].want : QVariant();
            expectSame(got.at(i).toVariant(), want, there ? cases[c].what : "not there");
            if (want.typeId() == QMetaType::LongLong) {
                EXPECT_EQ(got.at(i).kind, PackedCell::Integer) << cases[c].what;
                EXPECT_EQ(got.at(i).integer, want.toLongLong()) << cases[c].what;
            } else if (want.typeId() == QMetaType::Double) {
                EXPECT_EQ(got.at(i).kind, PackedCell::Real) << cases[c].what;
                EXPECT_EQ(std::signbit(got.at(i).real), std::signbit(want.toDouble())) << cases[c].what;
                EXPECT_EQ(got.at(i).real, want.toDouble()) << cases[c].what;
            } else if (!there) {
                EXPECT_EQ(got.at(i).kind, PackedCell::Null);
            }
        }
    }
}

TEST(PackedRows, EditsReplaceAndRemoveRowsAndKeepOtherValuesAsTheyWent)
{
    PackedRows p;
    p.reset(3);
    p.append({qlonglong(1), QStringLiteral("một"), 1.5});
    p.append({qlonglong(2)}); // short: the rest null
    p.append({qlonglong(3), QDate(2015, 3, 20), QVariant(QString())});
    ASSERT_EQ(p.size(), 3);
    expectSame(p.value(1, 1), QVariant(), "padded");
    expectSame(p.value(2, 1), QVariant(QDate(2015, 3, 20)), "a date of an edit buffer");
    expectSame(p.value(2, 2), QVariant(QString()), "a null text");
    {
        PackedCell cells[2];
        p.cells(2, {1, 2}, cells);
        expectSame(cells[0].toVariant(), QVariant(QDate(2015, 3, 20)), "a date read in place");
        expectSame(cells[1].toVariant(), QVariant(QString()), "a null text read in place");
    }
    p.replace(0, {qlonglong(10), QStringLiteral("mười"), QVariant()});
    EXPECT_EQ(p.row(0), (QVariantList{qlonglong(10), QStringLiteral("mười"), QVariant()}));
    p.remove(1);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p.value(1, 0), QVariant(qlonglong(3)));
    // Out of range reads are null.
    EXPECT_TRUE(p.value(2, 0).isNull());
    EXPECT_TRUE(p.value(0, 3).isNull());
    EXPECT_TRUE(p.value(-1, 0).isNull());
}

// Real zeros one after another, more than a run holds (cells 301-598),
// between other values: each cell reads back in its place, read one by one, several at
// once, in place or as the whole row, and an edit keeps them so.
TEST(PackedRows, RunsOfZerosKeepEveryCellInItsPlace)
{
    Session s;
    QStringList cols;
    QList<QVariant> want;
    for (int c = 0; c < 600; ++c) {
        const bool other = c == 0 || c == 1 || c == 255 || c == 256 || c == 300 || c == 599;
        cols << (other ? QStringLiteral("%1.5").arg(c) : (c == 50 || c == 147) ? QStringLiteral("'t%1'").arg(c) : QStringLiteral("0.0"));
        want << (other ? QVariant(c + 0.5) : (c == 50 || c == 147) ? QVariant(QStringLiteral("t%1").arg(c)) : QVariant(0.0));
    }
    Recordset rs = s.query(QStringLiteral("SELECT ") + cols.join(u',') + QStringLiteral(" UNION ALL SELECT ") +
                           cols.join(u','));
    ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
    QList<int> asked;
    for (int c = 599; c >= 0; c -= 7)
        asked << c;
    for (int row : {0, 1}) {
        for (int c = 0; c < 600; ++c)
            expectSame(rs.valueAt(row, c), want.at(c), qPrintable(QString::number(c)));
        QVariantList got(asked.size());
        rs.valuesAt(row, asked, got.data());
        QList<PackedCell> cells(asked.size());
        rs.cellsAt(row, asked, cells.data());
        for (qsizetype i = 0; i < asked.size(); ++i) {
            expectSame(got.at(i), want.at(asked.at(i)), qPrintable(QString::number(asked.at(i))));
            expectSame(cells.at(i).toVariant(), want.at(asked.at(i)), qPrintable(QString::number(asked.at(i))));
        }
    }
    PackedRows p;
    p.reset(600);
    p.append(want);
    EXPECT_EQ(p.row(0), QVariantList(want));
    QVariantList edited = want;
    edited[2] = QStringLiteral("giữa");
    edited[598] = 0.0;
    edited[599] = 0.0;
    p.replace(0, edited);
    EXPECT_EQ(p.row(0), edited);
    expectSame(p.value(0, 3), QVariant(0.0), "after the edit");
    expectSame(p.value(0, 599), QVariant(0.0), "the last cell");
}

TEST(PackedRows, AResultLargerThanOneChunkAndACellLargerThanOneChunk)
{
    Session s;
    const Recordset rs = s.query(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
        " SELECT i, 'dòng ' || i, i * 0.5, CASE WHEN i = 30000 THEN zeroblob(3000000) END FROM n"));
    ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
    ASSERT_EQ(rs.recordCount(), 60000);
    for (int i : {0, 1, 29999, 30000, 59999}) {
        EXPECT_EQ(rs.valueAt(i, 0).toLongLong(), i + 1);
        EXPECT_EQ(rs.valueAt(i, 1).toString(), QStringLiteral("dòng %1").arg(i + 1));
        EXPECT_EQ(rs.valueAt(i, 2).toDouble(), (i + 1) * 0.5);
    }
    EXPECT_EQ(rs.valueAt(29999, 3).toByteArray().size(), 3000000);
    EXPECT_TRUE(rs.valueAt(30000, 3).isNull());
}

// A text that the row before held in the same column (a date, a voucher's
// number over its lines) is kept once: every row reads it back, in every way
// a cell is read, across chunks, after the rows around it are replaced or
// removed, and in a column whose texts change every row.
TEST(PackedRows, ATextRepeatedFromTheRowBeforeReadsBackEverywhere)
{
    Session s;
    // Column 1 repeats for 40 rows, column 2 never, column 3 every other row
    // between nulls, column 4 a text too short to be referred to.
    const Recordset rs = s.query(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 79999)"
        " SELECT i, 'ngày ' || (i / 40), 'dòng ' || i, CASE WHEN i % 2 = 0 THEN 'Chi tiền điện' END, 'ab' FROM n"));
    ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
    ASSERT_EQ(rs.recordCount(), 80000);
    const auto want = [](int i) {
        return QVariantList{qlonglong(i), QStringLiteral("ngày %1").arg(i / 40), QStringLiteral("dòng %1").arg(i),
                            i % 2 == 0 ? QVariant(QStringLiteral("Chi tiền điện")) : QVariant(), QStringLiteral("ab")};
    };
    const QList<int> asked{4, 3, 1, 2};
    for (int i : {0, 1, 39, 40, 41, 20000, 79999}) {
        const QVariantList w = want(i);
        for (int c = 0; c < 5; ++c)
            expectSame(rs.valueAt(i, c), w.at(c), qPrintable(QStringLiteral("row %1 column %2").arg(i).arg(c)));
        QVariantList got(asked.size());
        rs.valuesAt(i, asked, got.data());
        QList<PackedCell> cells(asked.size());
        rs.cellsAt(i, asked, cells.data());
        for (qsizetype k = 0; k < asked.size(); ++k) {
            expectSame(got.at(k), w.at(asked.at(k)), "several at once");
            expectSame(cells.at(k).toVariant(), w.at(asked.at(k)), "in place");
        }
    }
    // The same rows packed one by one from the statement, then edited: a
    // replaced or removed row leaves the rows that referred to it whole.
    PackedRows p;
    p.reset(2);
    sqlite3_stmt* st = s.prepare(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 8)"
                                                " SELECT 'Thu đoàn phí', 'PT ' || (i / 3) FROM n"),
                                 {});
    ASSERT_NE(st, nullptr) << qPrintable(s.lastError());
    while (sqlite3_step(st) == SQLITE_ROW)
        p.appendStatementRow(st, 0, 2);
    sqlite3_finalize(st);
    ASSERT_EQ(p.size(), 9);
    p.replace(0, {QStringLiteral("đổi"), QStringLiteral("PT 9")});
    p.remove(3);
    EXPECT_EQ(p.row(0), (QVariantList{QStringLiteral("đổi"), QStringLiteral("PT 9")}));
    for (int r = 1; r < 8; ++r) {
        const int i = r < 3 ? r : r + 1;
        EXPECT_EQ(p.row(r), (QVariantList{QStringLiteral("Thu đoàn phí"), QStringLiteral("PT %1").arg(i / 3)})) << r;
    }
}
