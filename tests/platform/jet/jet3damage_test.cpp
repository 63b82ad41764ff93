// Jet 3 files as untrusted input: damaged copies of a writer-made file are
// refused whole (no crash, no hang, the table named), the helper's limits
// hold, moved rows and long-value chains read back exactly, dates do not
// depend on the machine's zone and names pass through TCVN3.
#include "platform/jet/jet3reader.h"
#include "support/jet3writer.h"
#include "support/testsupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <functional>

using jet3::ColumnDef;
using jet3::TableData;
using jet3::Type;

namespace {

constexpr int kPage = 2048;
constexpr int kFirstTdef = 3; // the writer's first table definition

// Numbers in the file are little-endian. They are put together byte by byte, so the result does
// not depend on the machine; reading through unsigned char keeps a byte such as 0xff from being
// extended with its sign.
quint32 get32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
int get16(const QByteArray& b, qsizetype at) {
    return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8;
}
void set16(QByteArray& b, qsizetype at, int v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
void set32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// Data pages of a table (not long-value pages), in file order.
QList<int> dataPages(const QByteArray& f, int tdef) {
    QList<int> out;
    // Page 0 is passed over, and the division drops a page that is not whole.
    for (int pg = 1; pg < f.size() / kPage; ++pg) {
        const qsizetype at = qsizetype(pg) * kPage;
        // A data page has 1 as its first byte and the page number of its table's definition at
        // offset 4. Long-value pages also start with 1 but carry the letters LVAL in that place.
        if (f[at] == 0x01 && get32(f, at + 4) == quint32(tdef) && f.mid(at + 4, 4) != "LVAL")
            out << pg;
    }
    return out;
}

// The vouchers: 300 rows over many pages, every 7th row moved, every 50th
// with a memo long enough for a chain of long-value pages; and a small
// table whose name and columns need TCVN3.
QList<TableData> tables() {
    // The content is the same at each call, so SetUp can write it and a test can call this again
    // to get the values to expect.
    TableData ct;
    ct.name = QStringLiteral("chungtu");
    ct.columns = {{QStringLiteral("ID"), Type::Long},
                  {QStringLiteral("Diengiai"), Type::Text, 200},
                  {QStringLiteral("Sotien"), Type::Double},
                  {QStringLiteral("Ngay"), Type::DateTime},
                  {QStringLiteral("Ghichu"), Type::Memo},
                  {QStringLiteral("Anh"), Type::Ole}};
    for (int i = 1; i <= 300; ++i) {
        // For row 50 the memo is 300 times 20 characters, or 6000, which does not fit in a page of
        // 2048 bytes. Rows 100 to 300 have one digit more and come to 6300.
        const QVariant memo = i % 50 == 0 ? QVariant(QStringLiteral("Biên bản họp số %1. ").arg(i).repeated(300))
                                          : QVariant(QStringLiteral("Ghi chú %1").arg(i));
        // 5000 bytes are also more than two pages. The fill byte changes with the row, so a value
        // put together from another row's pages would show. Row 300 has both a long memo and a
        // long Ole value.
        const QVariant ole = i % 60 == 0 ? QVariant(QByteArray(5000, char(i))) : QVariant();
        ct.rows.push_back({qint64(i), QStringLiteral("Chi hỗ trợ công đoàn cơ sở số %1").arg(i), 1000.5 * i,
                           QDateTime(QDate(2015, 3, 1 + i % 28), QTime(8, 30), Qt::UTC), memo, ole});
    }
    TableData b;
    b.name = QStringLiteral("Bảng 3");
    b.columns = {{QStringLiteral("Số tiền"), Type::Double}, {QStringLiteral("Diễn giải"), Type::Text, 50}};
    for (int i = 1; i <= 5; ++i)
        b.rows.push_back({100.0 * i, QStringLiteral("Dòng %1").arg(i)});
    return {ct, b};
}

class Jet3Damage : public ::testing::Test {
protected:
    // Writes the file anew for each test and keeps its bytes in sound, from which the damaged
    // copies are made. A failed ASSERT in here makes googletest leave out the test's body.
    void SetUp() override {
        QString err;
        ASSERT_TRUE(jet3::writeFile(p("sound.mdb"), tables(), {QString(), false, 7}, &err)) << err.toStdString();
        QFile f(p("sound.mdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sound = f.readAll();
    }
    QString p(const char* name) const { return dir.path() + u'/' + QLatin1String(name); }
    // Replaces the file if it exists. The QFile closes on return, so the bytes are there for the
    // helper that reads them next. A failed ASSERT leaves this function only, not the test that
    // called it.
    void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Opens the database, reads one value and closes it again. A failure on the way gives a null
    // string, so the caller's comparison fails instead of the program. Finalizing or closing a
    // null pointer does nothing in SQLite.
    QString scalar(const QString& db, const QString& sql) {
        sqlite3* h = nullptr;
        QString v;
        if (sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        return v;
    }
    QTemporaryDir dir;
    QByteArray sound;
};

// The reference for the damage tests: the file they start from has to be readable in full, or a
// refusal would say nothing about the damage.
TEST_F(Jet3Damage, TheSoundFileReadsBackWholeWithMovedRowsAndChains) {
    const QList<TableData> want = tables();
    QString err;
    auto reader = jet3::Reader::open(p("sound.mdb"), &err);
    ASSERT_TRUE(reader) << err.toStdString();
    EXPECT_EQ(reader->tables(), (QStringList{QStringLiteral("chungtu"), QStringLiteral("Bảng 3")}));
    const QList<jet3::ColumnInfo> cols = reader->columns(QStringLiteral("Bảng 3"));
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[0].name, QStringLiteral("Số tiền"));
    EXPECT_EQ(cols[1].name, QStringLiteral("Diễn giải"));
    int n = 0;
    ASSERT_TRUE(reader->readRows(QStringLiteral("chungtu"), [&](const QVariantList& row) {
        // There is no header here, so n is raised after use: the first row read is compared with
        // rows[0]. Moved rows are thus expected in their written order as well.
        const QVariantList& w = want[0].rows[n++];
        for (int c = 0; c < row.size(); ++c)
            EXPECT_EQ(row[c], w[c]) << "row " << n << " column " << c;
        return true;
    }, &err)) << err.toStdString();
    EXPECT_EQ(n, 300);

    ASSERT_TRUE(jet3::convertToSqlite(p("sound.mdb"), p("sound.db"), &err)) << err.toStdString();
    EXPECT_EQ(scalar(p("sound.db"), QStringLiteral("SELECT count(*) FROM chungtu")), QStringLiteral("300"));
    // SQLite's length() counts characters and QString's size() counts UTF-16 units; these texts
    // give the same number for both. The six memos come to 6000 + 5 * 6300 = 37500, so a piece
    // lost from a chain or read twice would change the sum.
    EXPECT_EQ(scalar(p("sound.db"), QStringLiteral("SELECT sum(length(Ghichu)) FROM chungtu WHERE ID % 50 = 0")),
              QString::number([&] {
                  qint64 s = 0;
                  for (int i = 50; i <= 300; i += 50)
                      s += want[0].rows[i - 1][4].toString().size();
                  return s;
              }()));
    // The names hold a space and letters outside ASCII, so they have to be quoted in SQL.
    EXPECT_EQ(scalar(p("sound.db"), QStringLiteral("SELECT group_concat(\"Diễn giải\", ',') FROM \"Bảng 3\"")),
              QStringLiteral("Dòng 1,Dòng 2,Dòng 3,Dòng 4,Dòng 5"));
}

TEST_F(Jet3Damage, EveryDamageRefusesTheFileWithinTheLimits) {
    // The page numbers are looked up in the sound file and used by the lambdas below, which work
    // on copies with the same layout.
    const QList<int> pages = dataPages(sound, kFirstTdef);
    // Stops the test if the table is too small: the cases take the first page and the middle one
    // from this list.
    ASSERT_GE(pages.size(), 10);
    struct Case {
        const char* what;
        // A std::function, since some of the lambdas capture the page list and so cannot be plain
        // function pointers.
        std::function<void(QByteArray&)> damage;
        QString reason; // a part of the reason given
    };
    const Case cases[] = {
        {"truncated after the catalogue's definition", [](QByteArray& f) { f.truncate(3 * kPage); }, QString()},
        {"truncated in the middle", [](QByteArray& f) { f.truncate(f.size() / 2); }, QString()},
        {"truncated by a page", [](QByteArray& f) { f.truncate(f.size() - kPage); }, QString()},
        {"truncated within a page", [](QByteArray& f) { f.truncate(f.size() - 1000); }, QString()},
        {"a zeroed page in the table's data",
         [&](QByteArray& f) { f.replace(qsizetype(pages[pages.size() / 2]) * kPage, kPage, QByteArray(kPage, 0)); },
         QStringLiteral("table \"chungtu\"")},
        {"a definition of 0 columns", [](QByteArray& f) { set16(f, kFirstTdef * kPage + 25, 0); },
         QStringLiteral("table \"chungtu\": its definition cannot be read")},
        {"a usage map of size 0",
         [](QByteArray& f) {
             // The free map's row (row 1 of page 1) made empty, and named
             // as the table's usage map.
             set16(f, kPage + 12, get16(f, kPage + 10));
             // A row is named by its page shifted left by 8 bits, with the row number in the low
             // byte: page 1, row 1 is 0x101.
             set32(f, kFirstTdef * kPage + 35, (1u << 8) | 1u);
         },
         QStringLiteral("table \"chungtu\": its definition cannot be read")},
        {"a property record of length 0",
         [](QByteArray& f) {
             // The catalogue's rows lie from the page's end: its last
             // properties in the file are the first table's.
             const qsizetype at = f.lastIndexOf(QByteArray("KKD\0\x06\0\0\0", 8));
             // Without this a file that lacks the pattern would be written to at the wrong place.
             // It may be used here because the lambda returns void.
             ASSERT_GT(at, 0);
             // The length follows the four bytes of the mark and goes from 6 to 0. A loop that
             // steps forward by this length would never move on.
             set32(f, at + 4, 0);
         },
         QStringLiteral("table \"chungtu\": its properties")},
        {"a looping memo chain",
         [](QByteArray& f) {
             // Looks for the first long-value page whose row 0 starts with a pointer that is not
             // 0, that is, a piece with another one after it. The expected reason names Ghichu, so
             // that piece must belong to a memo; the first long memo is in row 50, the first Ole
             // value in row 60.
             for (int pg = 1; pg < f.size() / kPage; ++pg) {
                 const qsizetype at = qsizetype(pg) * kPage;
                 const int start = get16(f, at + 10);
                 if (f.mid(at + 4, 4) == "LVAL" && get32(f, at + start) != 0) {
                     // The pointer now names row 0 of its own page: on page 9 it would be 0x900.
                     // Followed blindly, the chain has no end.
                     set32(f, at + start, quint32(pg) << 8);
                     return;
                 }
             }
             // If the writer stopped making chains, the file would go on undamaged; this says so
             // plainly.
             FAIL() << "no chain";
         },
         QStringLiteral("column \"Ghichu\"")},
        {"a moved row pointing to itself",
         [&](QByteArray& f) {
             const qsizetype at = qsizetype(pages[0]) * kPage;
             // Byte 8 of the page holds the number of rows. The bit 0x4000 in an offset marks a
             // moved row, whose content is only a pointer to its new place, and 0x1fff masks off
             // the flags to leave the position.
             for (int r = 0; r < get16(f, at + 8); ++r) {
                 const int off = get16(f, at + 10 + 2 * r);
                 if (off & 0x4000) {
                     // The new pointer names the very page and row it stands in, so following it
                     // leads back here.
                     set32(f, at + (off & 0x1fff), (quint32(pages[0]) << 8) | quint32(r));
                     return;
                 }
             }
             FAIL() << "no moved row";
         },
         QStringLiteral("table \"chungtu\": moved row")},
        {"a row offset at the page end",
         [&](QByteArray& f) { set16(f, qsizetype(pages[0]) * kPage + 10, 0x4000 | (kPage - 2)); },
         QStringLiteral("table \"chungtu\": moved row 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one damage does not add to another.
        QByteArray bytes = sound;
        c.damage(bytes);
        write(p("damaged.mdb"), bytes);
        QString why;
        EXPECT_FALSE(jet3::convertToSqlite(p("damaged.mdb"), p("out.db"), &why));
        EXPECT_FALSE(why.isEmpty());
        // The truncated files may be refused for whatever the reader meets first; the other cases
        // must name the table or the column concerned.
        EXPECT_TRUE(c.reason.isEmpty() || why.contains(c.reason)) << why.toStdString();
        // The refusal has to come from what was found in the file, so this wording fails the case
        // even where the expected part is present.
        EXPECT_FALSE(why.contains(QLatin1String("stopped by"))) << why.toStdString();
        EXPECT_FALSE(QFile::exists(p("out.db")));
    }
}

TEST_F(Jet3Damage, ACrashATimeoutOrALimitMeansCannotBeRead) {
    struct Case {
        const char* what;
        jet3::ChildLimits limits;
        QString reason;
    };
    // The usual limits depend on the size of the file. Each case starts from them and tightens a
    // single one, so the others cannot be what ends the run.
    const jet3::ChildLimits normal = jet3::defaultLimits(sound.size());
    jet3::ChildLimits time = normal, memory = normal, output = normal;
    time.timeMs = 1;
    // 16 shifted by 20 bits is 16 MiB, or 16777216 bytes.
    memory.memoryBytes = 16LL << 20;
    // Far too little for this file, whose long memos alone hold 37500 characters.
    output.outputBytes = 4096;
    const Case cases[] = {{"time", time, QStringLiteral("time limit")},
                          {"memory", memory, QString()}, // at start or later: any reason
                          {"output", output, QStringLiteral("file size limit")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(jet3::convertToSqlite(p("sound.mdb"), p("out.db"), &why, &c.limits));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(why.contains(c.reason)) << why.toStdString();
        EXPECT_FALSE(QFile::exists(p("out.db")));
    }
    // Under its usual limits the same file converts.
    QString why;
    // Uses the same input and output path as the cases above, which shows that the tightened
    // limits, and not the file, made them fail.
    EXPECT_TRUE(jet3::convertToSqlite(p("sound.mdb"), p("out.db"), &why, &normal)) << why.toStdString();
}

// The helper's reason comes on its own channel: however much libmdb warns
// on stderr before or after it, the reason given back is the helper's whole
// line. A helper that dies without one is named with its last warnings.
TEST_F(Jet3Damage, TheReasonIsKeptWholeWhateverTheWarnings) {
    struct Case {
        const char* what;
        const char* script; // the helper's body: warnings on stderr, a reason on stdout
        QString whole;      // the reason given back, exactly ("" when not known whole)
        QStringList parts;  // or parts of it
    };
    // 3,000 warning lines (about 100 KB), more than any share of a pipe.
    const char* flood = "i=0; while [ $i -lt 3000 ]; do echo \"mdb warning: row $i of page 7 is odd\" >&2; i=$((i+1)); done\n";
    // Holds double quotes but no single quote and no percent sign, so it can stand inside the
    // single quotes of the scripts and in a printf format unchanged.
    const QString reason = QStringLiteral("table \"chungtu\": moved row 12 of page 9 points outside the file");
    const Case cases[] = {
        {"warnings, then the reason", "FLOOD echo 'REASON'; exit 1\n", reason, {}},
        {"the reason, then warnings", "echo 'REASON'; FLOOD exit 1\n", reason, {}},
        {"a long reason after warnings", "FLOOD printf 'REASON %.0s' $(seq 1 200); echo; exit 1\n", QString(),
         {reason, QStringLiteral("outside the file")}},
        {"a crash after warnings", "FLOOD echo 'mdb warning: the last one' >&2; kill -SEGV $$\n", QString(),
         {QStringLiteral("a crash (SIGSEGV)"), QStringLiteral("mdb warning: the last one")}},
    };
    // Each script takes the place of the real helper as the last argument of convertToSqlite, so
    // the input file is never parsed here; only the handling of the two channels and of the exit
    // is tested.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray body = QByteArray("#!/bin/sh\n") + c.script;
        // The order is free, as neither inserted text holds the other's mark. The flood ends in a
        // line feed, so the command after it starts on its own line.
        body.replace("FLOOD", flood);
        body.replace("REASON", reason.toUtf8());
        const QString helper = p("helper.sh");
        write(helper, body);
        // A newly written file is not executable, and the script has to be started as a program.
        QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QString why;
        // A helper blocks once a pipe that nobody empties is full. The flood is larger than the
        // usual 64 KiB of a Linux pipe, so the call returns in good time only if stderr is drained
        // while the helper runs.
        EXPECT_FALSE(jet3::convertToSqlite(p("sound.mdb"), p("out.db"), &why, nullptr, helper));
        if (!c.whole.isEmpty()) {
            EXPECT_EQ(why, c.whole);
        }
        for (const QString& part : c.parts)
            EXPECT_TRUE(why.contains(part)) << why.toStdString();
        // The format is reused for each of the 200 arguments, and %.0s prints none of their
        // characters, so the reason comes 200 times. With its space it has 64 bytes, which makes a
        // line of 12800 bytes; counting all 200 shows that nothing was cut off.
        if (QByteArray(c.what).startsWith("a long reason")) {
            EXPECT_EQ(why.count(reason), 200) << why.size();
        }
        EXPECT_FALSE(QFile::exists(p("out.db")));
    }
}

// Damaged files the fuzzer made from the writer's files, each refused for
// its own reason (a moved row, a long value, a value outside its row, a
// date out of range, the catalogue's count, a name with a NUL in it). Any
// crash it ever finds joins them.
TEST(Jet3Regressions, FilesTheFuzzerMadeAreRefusedWithAReason) {
    const QDir dir(testsupport::sourceDir() + QStringLiteral("/tests/platform/jet/regressions"));
    const QStringList files = dir.entryList({QStringLiteral("*.mdb")}, QDir::Files);
    // With an empty or misplaced directory the loop would run no times and the test would pass
    // without checking a file.
    ASSERT_FALSE(files.isEmpty());
    QTemporaryDir out;
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        QString why;
        EXPECT_FALSE(jet3::convertToSqlite(dir.filePath(f), out.filePath(QStringLiteral("out.db")), &why));
        EXPECT_FALSE(why.isEmpty());
        // A file in this directory must be turned down by the reader's own checks, so a reason
        // with this wording is a failure.
        EXPECT_FALSE(why.contains(QLatin1String("stopped by"))) << why.toStdString();
    }
}

// Writes a set of difficult dates once and converts the file under three time zones. The text in
// SQLite must be the same each time, so no step may pass through local time.
TEST(Jet3Dates, TheWritersDatesReadBackUnderEveryZone) {
    struct Date {
        QDate d;
        QTime t;
        const char* stored;
    };
    const Date dates[] = {
        {QDate(2006, 3, 26), QTime(8, 0), "2006-03-26 08:00:00"},   // Berlin's clocks go forward
        {QDate(2018, 11, 4), QTime(0, 0), "2018-11-04 00:00:00"},   // São Paulo has no midnight
        {QDate(1899, 12, 30), QTime(0, 0), "1899-12-30 00:00:00"},
        {QDate(1899, 12, 30), QTime(18, 0), "1899-12-30 18:00:00"},
        {QDate(1899, 12, 29), QTime(6, 0), "1899-12-29 06:00:00"},  // -1.25
        {QDate(1800, 1, 1), QTime(12, 30), "1800-01-01 12:30:00"},
        {QDate(2015, 12, 31), QTime(23, 59, 59), "2015-12-31 23:59:59"},
    };
    TableData t;
    t.name = QStringLiteral("ngay");
    t.columns = {{QStringLiteral("ID"), Type::Long}, {QStringLiteral("Ngay"), Type::DateTime}};
    // The IDs count up from 1 in the order of the dates array, which lets the query below sort by
    // ID and compare by index.
    for (const Date& d : dates)
        t.rows.push_back({qint64(t.rows.size() + 1), QDateTime(d.d, d.t, Qt::UTC)});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ngay.mdb"));
    QString err;
    ASSERT_TRUE(jet3::writeFile(file, {t}, {}, &err)) << err.toStdString();

    // The stored value of 29/12/1899 06:00 follows Access: -1.25.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Day 0 is 30/12/1899. The day before it is -1, and the time of day is added to the size of
    // the number and not to its value: 06:00 is a quarter of a day, so -1.25, where plain addition
    // would give -0.75.
    double minus = -1.25;
    EXPECT_TRUE(bytes.contains(QByteArray(reinterpret_cast<const char*>(&minus), 8)));

    // Kept so that the tests after this one run in the zone they started with.
    const QByteArray old = qgetenv("TZ");
    for (const char* zone : {"UTC", "Europe/Berlin", "America/Sao_Paulo"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone); // the helper inherits it
        // The path is the same for each zone, so from the second zone on the conversion meets the
        // file of the one before.
        const QString out = dir.filePath(QStringLiteral("ngay.db"));
        ASSERT_TRUE(jet3::convertToSqlite(file, out, &err)) << err.toStdString();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(out.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Ngay FROM ngay ORDER BY ID", -1, &st, nullptr);
        int i = 0;
        // The bound on i protects dates[i] if there are more rows than dates; too few rows are
        // caught by the count after the loop.
        while (sqlite3_step(st) == SQLITE_ROW && i < int(std::size(dates))) {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            EXPECT_STREQ(v ? v : "", dates[i].stored);
            ++i;
        }
        EXPECT_EQ(i, int(std::size(dates)));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // qgetenv gives a null array for a variable that was not set. Putting that back as an empty
    // value would not be the same as no TZ at all, so it is removed instead.
    if (old.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", old);
}

} // namespace
