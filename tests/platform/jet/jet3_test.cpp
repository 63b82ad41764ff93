// Jet 3 files: our writer's files as mdbtools' own programs read them, and
// our reader against mdbtools' export (text through TCVN3, numbers exact,
// stored column order, rows over many pages, long rows with jump tables),
// the refusal of other files, and the conversion into a SQLite file.
#include "platform/jet/jet3reader.h"
#include "support/jet3writer.h"
#include "platform/text/tcvn3.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <gtest/gtest.h>
#include <sqlite3.h>

using jet3::ColumnDef;
using jet3::TableData;
using jet3::Type;

namespace {

// Runs a program to its end and gives back its standard output, decoded from UTF-8. With the
// charset set below, a stored byte comes out as the code point of the same number: byte 0xB5
// arrives as U+00B5, and toLatin1() on it gives 0xB5 again. The first test relies on this to get
// the stored TCVN3 bytes back from the export.
QString run(const QString& program, const QStringList& args, int* code = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keep every byte as it is stored: TCVN3 bytes are not CP1252 text.
    env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("ISO-8859-1"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // The limit is in milliseconds, so one minute. The exit code and the output are read after
    // this wait.
    p.waitForFinished(60000);
    if (code)
        *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// mdb-export's CSV: fields separated by commas, quoted texts with "" inside.
QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // One pass with a single state: while this is set, commas and line feeds belong to the field,
    // so a memo with line breaks stays one field.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote stands for one quote, so "a""b" gives a"b. This has to be tested
            // before the closing quote below, which would otherwise end the text at the first of
            // the two; the extra step of i skips the second.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            // A row is added only at its line feed, so text after the last line feed is not
            // returned. An empty line gives a row with one empty field.
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// The voucher table used by the mdbtools test and the conversion test. The values follow from the
// row number alone, so a test can work out what to expect: row 7 has PC0007, 08/03/2015 and
// 7003500.0, and rows whose number divides by 3 have a Null Ghichu.
TableData chungtu(int rows) {
    TableData t;
    t.name = QStringLiteral("chungtu");
    t.columns = {{QStringLiteral("ID"), Type::Long},
                 {QStringLiteral("Sohieuct"), Type::Text, 20},
                 {QStringLiteral("Ngayct"), Type::Text, 10},
                 {QStringLiteral("Diengiai"), Type::Text, 255},
                 {QStringLiteral("Sotienvnd"), Type::Double},
                 {QStringLiteral("Strsotienvnd"), Type::Text, 30},
                 {QStringLiteral("Ghichu"), Type::Memo},
                 {QStringLiteral("Sodong"), Type::Int}};
    // Numbering starts at 1, so the row with ID i is rows[i - 1]. The description is repeated 1 to
    // 6 times: for row 5 that is 6 times 32 characters, or 192. The cut at 255 keeps it within the
    // column's declared size.
    for (int i = 1; i <= rows; ++i) {
        // Long texts make rows pass the 256- and 512-byte marks of the
        // one-byte offsets.
        const QString dien = QStringLiteral("Chi hỗ trợ công đoàn cơ sở số %1 ").arg(i).repeated(1 + i % 6).left(255);
        // The order of these values must match the order of t.columns above. The comma in the
        // Strsotienvnd text, as in "12,5", would split the field in the export if parseCsv did not
        // honour the quotes.
        t.rows.push_back({qint64(i), QStringLiteral("PC%1").arg(i, 4, 10, QLatin1Char('0')),
                          QStringLiteral("%1/03/2015").arg(1 + i % 28, 2, 10, QLatin1Char('0')), dien,
                          double(i) * 1000.5 * 1000, QStringLiteral("%1,5").arg(i), 
                          i % 3 ? QVariant(QStringLiteral("Ghi chú dòng %1").arg(i)) : QVariant(),
                          qint64(i % 7)});
    }
    return t;
}

class Jet3Files : public ::testing::Test {
protected:
    // A path inside the temporary directory. googletest makes a new fixture for each test, so the
    // same file name in two tests does not clash, and the directory is removed with the fixture.
    QString p(const QString& name) const { return dir.path() + u'/' + name; }
    QTemporaryDir dir;
};

TEST_F(Jet3Files, MdbtoolsReadOurFilesAsWeDo) {
    // Without mdbtools there is nothing to compare with, so the test is skipped and not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
        GTEST_SKIP() << "mdbtools is not installed (scripts/deps.sh)";
    TableData small;
    small.name = QStringLiteral("loaitien");
    small.columns = {{QStringLiteral("loaitien"), Type::Text, 50}, {QStringLiteral("tygia"), Type::Double}};
    small.rows = {{QStringLiteral("Đồng Việt Nam"), 1.0}, {QStringLiteral("Đô la Mỹ"), 23500.0}};
    // 600 rows, so that the table spreads over many pages and the descriptions take all their
    // lengths. The table is kept, as the loop below compares against it too.
    const TableData ct = chungtu(600);
    QString err;
    ASSERT_TRUE(jet3::writeFile(p(QStringLiteral("TCCD2015.MDB")), {ct, small}, {QStringLiteral("matkhau")}, &err))
        << err.toStdString();
    const QString file = p(QStringLiteral("TCCD2015.MDB"));
    EXPECT_EQ(run(QStringLiteral("mdb-ver"), {file}).trimmed(), QStringLiteral("JET3"));
    // With -1 mdb-tables prints one name to a line. The names are expected in the order in which
    // the tables were given to the writer.
    EXPECT_EQ(run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("chungtu"), QStringLiteral("loaitien")}));

    int code = 0;
    const QList<QStringList> csv =
        parseCsv(run(QStringLiteral("mdb-export"), {file, QStringLiteral("chungtu")}, &code));
    // Both checks stop the test, as the loop below indexes csv by row number. 601 is the header
    // line and the 600 rows.
    ASSERT_EQ(code, 0);
    ASSERT_EQ(csv.size(), 601);
    auto reader = jet3::Reader::open(file, &err);
    ASSERT_TRUE(reader) << err.toStdString();
    QStringList names;
    for (const jet3::ColumnInfo& c : reader->columns(QStringLiteral("chungtu")))
        names << c.name;
    EXPECT_EQ(csv[0], names); // stored column order, as mdbtools gives it
    int n = 0;
    ASSERT_TRUE(reader->readRows(QStringLiteral("chungtu"), [&](const QVariantList& row) {
        // The step comes before the use, so the header csv[0] is passed over: the first row read
        // is compared with csv[1] and, further down, with ct.rows[0].
        const QStringList& e = csv[++n];
        // EXPECT is used in here because the callback returns a bool, and googletest's ASSERT
        // macros only work in functions that return void.
        EXPECT_EQ(row.size(), e.size());
        // Bounded by both sizes, so a row of the wrong width is reported by the check above and
        // does not lead to an index past the end.
        for (int c = 0; c < row.size() && c < e.size(); ++c) {
            const int type = int(ct.columns[c].type);
            if (type == int(Type::Text) || type == int(Type::Memo)) {
                // Back from code points to the stored bytes, then through TCVN3 to Unicode. A Null
                // memo gives the empty text on both sides here; the comparison with the written
                // row below looks at the variants themselves.
                const QString viaExport = tcvn3::decode(e[c].toLatin1());
                EXPECT_EQ(row[c].toString(), viaExport) << "row " << n << " col " << c;
            } else {
                // Compared as numbers and not as text, since the export may write a number in
                // another form than Qt does.
                EXPECT_EQ(row[c].toDouble(), e[c].toDouble()) << "row " << n << " col " << c;
            }
            // And both are what was written.
            EXPECT_EQ(row[c], ct.rows[n - 1][c]) << "row " << n << " col " << c;
        }
        return true;
    }));
    // Proves that the callback ran for the rows at all; the comparisons inside it would pass
    // unseen if no row came.
    EXPECT_EQ(n, 600);
}

// Writes one row with a value in every column and one row of Nulls, and reads both back. The
// columns are addressed by position below, so a new type has to be added at the same place in
// t.columns, full and nulls.
TEST_F(Jet3Files, EveryTypeKeepsItsValue) {
    TableData t;
    t.name = QStringLiteral("kieu");
    t.columns = {{QStringLiteral("co"), Type::Bool},        {QStringLiteral("byte"), Type::Byte},
                 {QStringLiteral("so"), Type::Int},         {QStringLiteral("dai"), Type::Long},
                 {QStringLiteral("tien"), Type::Money},     {QStringLiteral("don"), Type::Float},
                 {QStringLiteral("Sotienvnd"), Type::Double}, {QStringLiteral("ngay"), Type::DateTime},
                 {QStringLiteral("nhiphan"), Type::Binary, 16}, {QStringLiteral("Strsotienvnd"), Type::Text, 30},
                 {QStringLiteral("ole"), Type::Ole},        {QStringLiteral("ghichu"), Type::Memo},
                 {QStringLiteral("guid"), Type::Guid}};
    const QUuid g = QUuid::fromString(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
    const QString longMemo = QStringLiteral("Biên bản kiểm kê tài sản cuối năm. ").repeated(40);
    // Values chosen to show a wrong width or sign: 200 in a byte would be -56 if read as signed,
    // and -2000000000 needs nearly the whole range of 32 bits. 1.5 is exact in a float, so it
    // survives the 4-byte form. The binary value is given with its length, 4, because its first
    // byte is NUL. The memo is 40 times 35 characters, or 1400.
    const QVariantList full = {true,
                               qint64(200),
                               qint64(-12345),
                               qint64(-2000000000),
                               922337203685.4775,
                               double(1.5f),
                               1234567890500.0,
                               QDateTime(QDate(2015, 12, 31), QTime(13, 45, 30), Qt::UTC),
                               QByteArray("\x00\x01\xfe\xff", 4),
                               QStringLiteral("1.234.567.890,5"),
                               QByteArray(300, '\x7f'),
                               longMemo,
                               g.toString()};
    // Bool is the one column here without a Null: it is written as false and expected back as
    // false. The other twelve are invalid variants.
    const QVariantList nulls = {false, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    t.rows = {full, nulls};
    QString err;
    const QString file = p(QStringLiteral("kieu.mdb"));
    ASSERT_TRUE(jet3::writeFile(file, {t}, {}, &err)) << err.toStdString();
    auto reader = jet3::Reader::open(file, &err);
    ASSERT_TRUE(reader) << err.toStdString();
    QList<QVariantList> got;
    // Asked for in capitals although the table was written as kieu: table names are found whatever
    // their case.
    ASSERT_TRUE(reader->readRows(QStringLiteral("KIEU"), [&](const QVariantList& r) {
        got << r;
        return true;
    }));
    ASSERT_EQ(got.size(), 2);
    for (int c = 0; c < full.size(); ++c) {
        // The date and the GUID are converted before they are compared, so the check does not
        // depend on the type of variant the reader hands back.
        if (c == 7) {
            EXPECT_EQ(got[0][c].toDateTime(), full[c].toDateTime());
        } else if (c == 12) {
            EXPECT_EQ(got[0][c].toString(), g.toString());
        } else {
            EXPECT_EQ(got[0][c], full[c]) << "column " << c;
        }
        // Column 0 is the Bool, which comes back as a valid false and is checked after the loop.
        if (c > 0) {
            EXPECT_FALSE(got[1][c].isValid()) << "column " << c << " should be Null";
        }
    }
    EXPECT_EQ(got[0][6].toDouble(), 1234567890500.0);
    EXPECT_EQ(got[1][0], QVariant(false));
    const QList<jet3::ColumnInfo> cols = reader->columns(QStringLiteral("kieu"));
    ASSERT_EQ(cols.size(), t.columns.size());
    for (int c = 0; c < cols.size(); ++c) {
        EXPECT_EQ(cols[c].name, t.columns[c].name);
        EXPECT_EQ(cols[c].type, int(t.columns[c].type));
    }
}

// Four files that must not be opened: another Jet version, plain junk, the right first bytes with
// nothing after them, and a file that is not there. Each must be classified, refused with a reason
// and leave no output.
TEST_F(Jet3Files, OtherFilesAreRefused) {
    TableData t;
    t.name = QStringLiteral("a");
    t.columns = {{QStringLiteral("x"), Type::Long}};
    t.rows = {{qint64(1)}};
    QString err;
    ASSERT_TRUE(jet3::writeFile(p(QStringLiteral("jet4.mdb")), {t}, {QString(), true}, &err));
    QFile random(p(QStringLiteral("random.mdb")));
    ASSERT_TRUE(random.open(QIODevice::WriteOnly));
    // Four pages of 2048 bytes from a fixed formula, so the junk is the same in every run. It
    // starts with 13 and then 252, since 7919 + 13 is 7932 and its low byte is 252.
    QByteArray junk(8192, 0);
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919 + 13) & 0xff);
    random.write(junk);
    random.close();
    QFile shortFile(p(QStringLiteral("short.mdb")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // The length is given because the text starts with a NUL: 4 bytes, 15 characters and a closing
    // NUL make 20. The signature alone must not be enough to pass as a Jet file.
    shortFile.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
    shortFile.close();

    struct Case {
        QString file;
        jet3::FileKind kind;
    };
    const Case cases[] = {{QStringLiteral("jet4.mdb"), jet3::FileKind::OtherJet},
                          {QStringLiteral("random.mdb"), jet3::FileKind::NotJet},
                          {QStringLiteral("short.mdb"), jet3::FileKind::NotJet},
                          {QStringLiteral("missing.mdb"), jet3::FileKind::NotJet}};
    for (const Case& c : cases) {
        EXPECT_EQ(jet3::fileKind(p(c.file)), c.kind) << c.file.toStdString();
        QString why;
        EXPECT_FALSE(jet3::Reader::open(p(c.file), &why)) << c.file.toStdString();
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(jet3::convertToSqlite(p(c.file), p(QStringLiteral("out.db")), &why));
        // The cases share this output path, so a file left behind by one of them would fail the
        // later ones too.
        EXPECT_FALSE(QFile::exists(p(QStringLiteral("out.db"))));
    }
}

TEST_F(Jet3Files, ConvertsIntoASqliteFileOfTheSameTables) {
    const TableData ct = chungtu(250);
    // A table without rows must still arrive in SQLite with its definition, hence the count of 0
    // for UNC below.
    TableData empty;
    empty.name = QStringLiteral("UNC");
    empty.columns = {{QStringLiteral("ID"), Type::Long}, {QStringLiteral("Noidung"), Type::Text, 100}};
    QString err;
    const QString file = p(QStringLiteral("TCCD2015.MDB"));
    ASSERT_TRUE(jet3::writeFile(file, {ct, empty}, {QStringLiteral("pw")}, &err)) << err.toStdString();
    const QString out = p(QStringLiteral("converted.db"));
    ASSERT_TRUE(jet3::convertToSqlite(file, out, &err)) << err.toStdString();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(out.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Gives the first column of the first result row as text, or a null string when there is no
    // row. The text is copied into v before the statement is finalized, because SQLite frees it
    // then.
    auto scalar = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        QString v;
        if (sqlite3_step(st) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return v;
    };
    // Ordered by rowid, which is the order of creation, so this also checks that the tables keep
    // their order.
    EXPECT_EQ(scalar("select group_concat(name, ',') from (select name from sqlite_master where type='table' order by rowid)"),
              QStringLiteral("chungtu,UNC"));
    EXPECT_EQ(scalar("select group_concat(name, ',') from pragma_table_info('chungtu')"),
              QStringLiteral("ID,Sohieuct,Ngayct,Diengiai,Sotienvnd,Strsotienvnd,Ghichu,Sodong"));
    EXPECT_EQ(scalar("select count(*) from chungtu"), QStringLiteral("250"));
    EXPECT_EQ(scalar("select count(*) from UNC"), QStringLiteral("0"));
    // ID 5 is rows[4], and column 3 is Diengiai. The text ends in a space, so this also shows that
    // it is not trimmed.
    EXPECT_EQ(scalar("select Diengiai from chungtu where ID=5"), ct.rows[4][3].toString());
    // Formatted by printf so that the result does not hang on how SQLite turns a double into text:
    // 7 * 1000.5 * 1000 is 7003500.0.
    EXPECT_EQ(scalar("select printf('%.1f', Sotienvnd) from chungtu where ID=7"), QStringLiteral("7003500.0"));
    // The Nulls are at the IDs 3, 6, up to 249, which makes 83 in 250 rows.
    EXPECT_EQ(scalar("select count(*) from chungtu where Ghichu is null"), QStringLiteral("83"));
    sqlite3_close(db);
}

} // namespace
