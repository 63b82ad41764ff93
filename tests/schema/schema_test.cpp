/*
 * Checks the database files of four kinds from three sides: the template files on disk, the table
 * declarations in schemadef, and files freshly made by createFile. Tests attach a file to a
 * db::Session under a short alias, and that alias is the prefix of the tables in their SQL.
 * Templates are only queried; a test that inserts rows first creates a file of its own in a
 * temporary folder. The sides meet where two fresh files and the template of the same kind must
 * yield identical structure lists. No test depends on another having run.
 */
#include "schema/schema.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "support/testsupport.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include "support/seed.h"

using schemadef::FileKind;

namespace {

// The kinds walked by the tests that cover every file. A new kind has to be added here, since a
// missing one is passed over without a failure.
const FileKind kKinds[] = {FileKind::Finance, FileKind::Reference, FileKind::Assets, FileKind::Work};

QString templatePath(FileKind k) { return testsupport::templateDir() + u'/' + schemadef::templateName(k); }

// Everything that makes up a file's structure, one sorted line per item.
QStringList structure(const QString& path)
{
    db::Session s;
    // A failed attach yields one marker line instead of an empty list, so it shows up as a
    // difference when compared with a file that did open.
    if (!s.attach(QStringLiteral("f"), path))
        return {QStringLiteral("cannot open")};
    QStringList out;
    // Sorting by type and name makes the list independent of the order in which the objects were
    // created. The sql column holds the whole CREATE text, so a changed type, size or default in a
    // table shows up as well.
    db::Recordset r = s.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM f.sqlite_master ORDER BY type, name"));
    for (int i = 0; i < r.recordCount(); ++i)
        out << QStringList{r.valueAt(i, 0).toString(), r.valueAt(i, 1).toString(), r.valueAt(i, 2).toString(),
                           r.valueAt(i, 3).toString()}
                   .join(u'|');
    // Row counts are added so that starter rows take part in the comparison. Only their number is
    // listed, not their content.
    for (const QString& t : s.tables(QStringLiteral("f")))
        out << t + QStringLiteral(" rows ") +
                   s.scalar(QStringLiteral("SELECT count(*) FROM f.") + db::quoteIdent(t)).toString();
    return out;
}

// One expected column. The kind picks which template is opened, and sqlType is compared as exact
// text, size included.
struct Decl {
    FileKind kind;
    const char* table;
    // Looked up ignoring letter case, so the spelling here need not follow the declaration.
    const char* column;
    const char* sqlType;
};

} // namespace

// Attaches each template on its own, runs the integrity check, then looks for a chosen set of
// tables. Tables beyond the listed ones do not fail the test.
TEST(SchemaTemplates, EachTemplateOpensAndHoldsItsKeyTables)
{
    const struct {
        FileKind kind;
        QStringList keys;
    } cases[] = {
        {FileKind::Finance, {"TonghopchitietTHNSCD", "chungtu", "khoa", "chitietct", "UNC", "chitietUNC", "tonghopchitietct",
                             "sodudaunam", "sodudaunamluu", "vattuHH", "vattuHHdaunam", "tonghopvattuHH", "nghiepvu"}},
        {FileKind::Assets, {"TSCD", "ChitietNGHM", "khoa", "SuachuaTSCD", "ChuyengiaoTSCD", "haomontscd"}},
        {FileKind::Work, {"chitietcttemp", "TonghopchitietTHNSCDtemp", "chungtutemp", "tonghopchitietcttemp",
                          "tempchitietct", "ChitietNGHMtemp", "haomontscdtemp", "tonghoptaikhoan", "tonghoptaikhoantemp"}},
        {FileKind::Reference, {"thongtinchung", "size", "chutat", "taikhoan", "nguoidung", "phongban", "doituong",
                               "loaidoituong", "nguonkp", "loaict", "loaidonvi", "khoidonvi", "loaitien", "nganhang",
                               "MLNSCD", "MLNSNN", "loaikhoan", "loaits", "loaivattu", "donvidutoancap2"}},
    };
    for (const auto& c : cases) {
        const QString path = templatePath(c.kind);
        SCOPED_TRACE(path.toStdString());
        // Checked before attaching, so that an absent template is reported as absent. An ASSERT
        // ends the whole test, so the kinds after it are not examined in that run.
        ASSERT_TRUE(QFile::exists(path));
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("t"), path)) << qPrintable(s.lastError());
        QString report;
        // The report is filled during the check and printed only when it fails.
        EXPECT_TRUE(s.integrityCheck(QStringLiteral("t"), &report)) << qPrintable(report);
        // Names are asked for in lower case, so a table stored as TSCD is found only if hasTable
        // ignores case.
        for (const QString& k : c.keys)
            EXPECT_TRUE(s.hasTable(QStringLiteral("t"), k.toLower())) << qPrintable(k);
    }
}

// Reads the templates with the separate sqlite3 program instead of db::Session, which shows that
// they are ordinary SQLite files and not just readable by this program's own code.
TEST(SchemaTemplates, CommandLineToolListsTheTables)
{
    // A machine without the tool skips the test instead of failing it.
    if (!QFile::exists(QStringLiteral("/usr/bin/sqlite3")))
        GTEST_SKIP() << "no sqlite3 tool on this machine";
    for (FileKind k : kKinds) {
        QProcess p;
        // The -readonly switch keeps the tool from changing the template that the other tests also
        // read.
        p.start(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-readonly"), templatePath(k), QStringLiteral(".tables")});
        // The exit code and the full output are there only once the process has ended; after 30
        // seconds the test gives up.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The .tables command prints several names per line, padded with spaces, so the output is
        // split on runs of whitespace. Whole names are then compared: a longer name such as
        // chungtutemp does not count as chungtu.
        for (const db::TableDef& t : schemadef::tables(k))
            EXPECT_TRUE(out.split(QRegularExpression(QStringLiteral("\\s+"))).contains(t.name))
                << qPrintable(schemadef::templateName(k) + u' ' + t.name);
    }
}

// The lock table khoa must hold exactly one row in the open state, with its update counter at 0.
TEST(SchemaTemplates, LockTablesStartOpenWithOneRow)
{
    for (FileKind k : {FileKind::Finance, FileKind::Assets}) {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("t"), templatePath(k)));
        // ngaycapnhatchuan is named in the query, but its value is not compared.
        db::Recordset r = s.query(QStringLiteral("SELECT khoa, solanupdate, ngaycapnhatchuan FROM t.khoa"));
        ASSERT_EQ(r.recordCount(), 1);
        // The open state is a single space. An empty string or Null would not equal it.
        EXPECT_EQ(r.valueAt(0, 0).toString(), QStringLiteral(" "));
        EXPECT_EQ(r.valueAt(0, 1).toInt(), 0);
    }
}

// Looks each listed column up in the template's own table information, so what is tested is the
// file on disk and not the declaration in schemadef.
TEST(SchemaTemplates, SampleColumnsAreDeclaredAsStated)
{
    const Decl cases[] = {
        // amount pairs: value ×1000 and display text
        {FileKind::Finance, "chitietct", "Sotienvnd", "DOUBLE"},
        {FileKind::Finance, "chitietct", "Strsotienvnd", "TEXT(50)"},
        {FileKind::Finance, "chungtu", "tsovnd", "DOUBLE"},
        {FileKind::Finance, "chungtu", "Strtsovnd", "TEXT(50)"},
        {FileKind::Assets, "TSCD", "Nguyengia", "DOUBLE"},
        {FileKind::Assets, "ChitietNGHM", "Strgiatriconlai", "TEXT(50)"},
        // date pairs
        {FileKind::Finance, "chungtu", "Ngayct", "TEXT(10)"},
        {FileKind::Finance, "chungtu", "ngayctchuan", "TEXT(8)"},
        {FileKind::Assets, "ChitietNGHM", "ngayctchuan", "TEXT(8)"},
        {FileKind::Assets, "ChuyengiaoTSCD", "ngaygiaochuan", "TEXT(8)"},
        // stated sizes
        {FileKind::Finance, "chungtu", "SoCTgoc", "TEXT(150)"},
        {FileKind::Finance, "chungtu", "noidunggiaodich", "TEXT(255)"},
        {FileKind::Finance, "chitietct", "Matkno", "TEXT(10)"},
        {FileKind::Finance, "chitietct", "MasoVTTS", "TEXT(20)"},
        {FileKind::Finance, "khoa", "khoa", "TEXT(10)"},
        {FileKind::Finance, "khoa", "ngaycapnhatchuan", "TEXT(8)"},
        {FileKind::Reference, "nguoidung", "matkhau", "TEXT(200)"},
        {FileKind::Reference, "thongtinchung", "Diachidienthoai", "TEXT(255)"},
        {FileKind::Reference, "thongtinchung", "ngaycapnhatchuan", "TEXT(8)"},
        {FileKind::Reference, "thongtinchung", "Codungtaikhoan", "BOOLEAN"},
        {FileKind::Assets, "TSCD", "Namsudung", "TEXT(10)"},
        // counters and link numbers
        {FileKind::Finance, "chungtu", "id", "INTEGER"},
        {FileKind::Finance, "chitietct", "idct", "INTEGER"},
        {FileKind::Assets, "TSCD", "IDCTtang", "INTEGER"},
    };
    for (const Decl& d : cases) {
        SCOPED_TRACE(std::string(d.table) + "." + d.column);
        // A new session for each row lets the alias t stand for a different file each time.
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("t"), templatePath(d.kind)));
        // The second argument limits the lookup to the attached file t. An unknown table gives no
        // rows, just as an unknown column does, so the row count check below catches both.
        db::Recordset r = s.query(QStringLiteral("SELECT type FROM pragma_table_info(?, 't') WHERE name = ? COLLATE NOCASE"),
                                  {QString::fromLatin1(d.table), QString::fromLatin1(d.column)});
        ASSERT_EQ(r.recordCount(), 1);
        // SQLite keeps the declared type as written, so the size in TEXT(50) can be compared even
        // though SQLite itself does not enforce it.
        EXPECT_EQ(r.valueAt(0, 0).toString(), QString::fromLatin1(d.sqlType));
    }
}

// Neither insert below gives an id, so the file itself has to number the rows 1 and 2.
TEST(SchemaTemplates, CountersNumberNewRows)
{
    // Declared before the session, so it is destroyed after it and the folder outlives the
    // attached file's use.
    QTemporaryDir dir;
    const QString path = dir.filePath("TCCD2015.MDB");
    ASSERT_TRUE(schemadef::createFile(FileKind::Finance, path));
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO f.chungtu(Loaict, SOCT) VALUES (?, ?)"), {QStringLiteral("Phiếu thu"), 1}));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO f.chungtu(Loaict, SOCT) VALUES (?, ?)"), {QStringLiteral("Phiếu chi"), 1}));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT max(id) FROM f.chungtu")).toInt(), 2);
    // Text compares ignore Vietnamese letter case.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM f.chungtu WHERE Loaict = ?"), {QStringLiteral("PHIẾU THU")}).toInt(), 1);
}

// Rows move between a data file's table and its scratch copy by
// insert-select over all columns, so both must have the same columns in the
// same order.
TEST(SchemaDeclarations, ScratchCopiesMatchTheirDataFileTables)
{
    // The stored table comes from the kind given here, the scratch table from the Work file in
    // each case. chitietct is listed twice because it has two scratch copies, chitietcttemp and
    // tempchitietct.
    const struct {
        FileKind kind;
        const char* table;
        const char* scratch;
    } pairs[] = {
        {FileKind::Finance, "chungtu", "chungtutemp"},
        {FileKind::Finance, "chitietct", "chitietcttemp"},
        {FileKind::Finance, "tonghopchitietct", "tonghopchitietcttemp"},
        {FileKind::Finance, "chitietct", "tempchitietct"},
        {FileKind::Finance, "TonghopchitietTHNSCD", "TonghopchitietTHNSCDtemp"},
        {FileKind::Assets, "TSCD", "TSCDtemp"},
        {FileKind::Assets, "ChitietNGHM", "ChitietNGHMtemp"},
        {FileKind::Assets, "SuachuaTSCD", "suachuaTSCDtemp"},
        {FileKind::Assets, "ChuyengiaoTSCD", "ChuyengiaoTSCDtemp"},
        {FileKind::Assets, "haomontscd", "haomontscdtemp"},
        {FileKind::Finance, "chitietTHSNCT", "chitietTHSNCTtemp"},
        {FileKind::Finance, "chitieuNSCD", "chitieuNSCDtemp"},
        {FileKind::Finance, "baocaoNSCD", "baocaoNSCDtemp"},
        {FileKind::Finance, "TonghopbaocaoNSCD", "TonghopbaocaoNSCDtemp"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.scratch);
        // The lookups return pointers, which are asserted before use because the lines below read
        // their columns.
        const db::TableDef* a = schemadef::table(p.kind, QString::fromLatin1(p.table));
        const db::TableDef* b = schemadef::table(FileKind::Work, QString::fromLatin1(p.scratch));
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        // A scratch copy may carry columns of its own after the stored ones
        // (the line text of the report lines being entered, the unit-kind
        // band of the printed S83/S84 rows).
        ASSERT_GE(b->columns.size(), a->columns.size());
        // Only these two scratch tables may be longer than their stored table; the others must
        // match in number of columns too.
        if (QString::fromLatin1(p.scratch) != QLatin1String("chitieuNSCDtemp") &&
            QString::fromLatin1(p.scratch) != QLatin1String("TonghopchitietTHNSCDtemp")) {
            ASSERT_EQ(a->columns.size(), b->columns.size());
        }
        // Runs over the stored table's columns only. If it had 10 and the scratch table 12,
        // positions 0 to 9 would be compared and the last two left alone. The size check above
        // keeps the index within both lists.
        for (int i = 0; i < a->columns.size(); ++i) {
            EXPECT_EQ(a->columns[i].name, b->columns[i].name);
            EXPECT_EQ(db::sqlType(a->columns[i]), db::sqlType(b->columns[i]));
        }
    }
}

// SQLite ignores the case of ASCII letters in table and column names, so two declarations
// differing only in case would clash when the file is created.
TEST(SchemaDeclarations, NamesAreUniqueIgnoringCase)
{
    for (FileKind k : kKinds) {
        // Started anew for each kind, because the same name may occur in different files: khoa is
        // in both Finance and Assets. The column set is likewise renewed for each table.
        QSet<QString> tables;
        for (const db::TableDef& t : schemadef::tables(k)) {
            EXPECT_FALSE(tables.contains(t.name.toLower())) << qPrintable(t.name);
            tables << t.name.toLower();
            QSet<QString> cols;
            for (const db::ColumnDef& c : t.columns) {
                EXPECT_FALSE(cols.contains(c.name.toLower())) << qPrintable(t.name + u'.' + c.name);
                cols << c.name.toLower();
            }
        }
    }
}

// Compares three files of each kind: one created once, one created twice over itself, and the
// template.
TEST(SchemaFiles, CreatingTwiceGivesTheSameStructureAsTheTemplate)
{
    QTemporaryDir dir;
    for (FileKind k : kKinds) {
        SCOPED_TRACE(schemadef::templateName(k).toStdString());
        // The prefixes keep the two files apart in one folder while the rest of the name stays
        // that of the template.
        const QString a = dir.filePath(QStringLiteral("a-") + schemadef::templateName(k));
        const QString b = dir.filePath(QStringLiteral("b-") + schemadef::templateName(k));
        QString err;
        ASSERT_TRUE(schemadef::createFile(k, a, &err)) << qPrintable(err);
        ASSERT_TRUE(schemadef::createFile(k, b, &err)) << qPrintable(err);
        // Creating over an existing file starts afresh.
        ASSERT_TRUE(schemadef::createFile(k, b, &err)) << qPrintable(err);
        const QStringList sa = structure(a);
        // Two empty lists would compare equal, so an empty one is ruled out first.
        EXPECT_FALSE(sa.isEmpty());
        // The row counts matter here. If the second creation kept the old rows and added the
        // starter set again, the 8 rows of loaidonvi would become 16 and the lists would differ.
        EXPECT_EQ(sa, structure(b));
        // Ties the templates to the code: a change in the declarations that is not carried into
        // the template files fails here.
        EXPECT_EQ(sa, structure(templatePath(k)));
    }
}

// Reads the built-in voucher kinds in place order, then matches each pattern against all of their
// names.
TEST(SchemaTemplates, VoucherKindsCarryTheNamesTheProgramTestsFor)
{
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("t"), templatePath(FileKind::Reference)));
    // The column order is relied on by the valueAt indexes below, and the sorting by matt lets row
    // i be compared with place i + 1.
    db::Recordset r = s.query(QStringLiteral("SELECT loaict, chutat, matt, cothesua FROM t.loaict ORDER BY matt"));
    ASSERT_TRUE(r.ok());
    QStringList names;
    for (int i = 0; i < r.recordCount(); ++i) {
        // names keeps the same index as the recordset, which the prefix check further down relies
        // on.
        names << r.valueAt(i, 0).toString();
        // Gaps and duplicates both fail: places 1, 2, 4 would give 4 at i = 2, where 3 is
        // expected.
        EXPECT_EQ(r.valueAt(i, 2).toInt(), i + 1) << "places run 1..n";
        EXPECT_EQ(r.valueAt(i, 3).toString(), QStringLiteral("K"));
        EXPECT_FALSE(r.valueAt(i, 1).toString().isEmpty()) << "a voucher code needs its prefix";
    }
    // Each pattern the program matches kinds with finds exactly one built-in kind.
    const struct {
        // A question mark stands for one character, here mostly an accented letter, and an
        // asterisk for any run of characters. So "Phi?u thu" matches "Phiếu thu" but not "Phiếu
        // chi".
        const char* pattern;
        // Null where only the number of matches is tested and not the prefix.
        const char* prefix;
    } cases[] = {
        {"Phi?u thu", "PT"},
        {"Phi?u chi", "PC"},
        {"Phi?u nh?p", "PN"},
        {"Phi?u xu?t", "PX"},
        {"L?p phi?u UNC", "UNC"},
        {"Ch?ng t? k?t chuy?n", "KC"},
        {"Ch?ng t? t?nh hao m?n TSC?", "HM"},
        {"gi?y r?t ti?n *", nullptr},
        {"gi?y n?p ti?n v?o *", nullptr},
        {"U? nhi?m chi", "UC"},
        {"Gi?y b?o C?", "BC"},
    };
    for (const auto& c : cases) {
        // Counted over all names without stopping at the first match, so a pattern that fits two
        // kinds fails just like one that fits none.
        int hits = 0;
        for (int i = 0; i < names.size(); ++i)
            if (vntext::jetLikeMatch(QString::fromUtf8(c.pattern), names[i])) {
                ++hits;
                if (c.prefix) {
                    EXPECT_EQ(r.valueAt(i, 1).toString(), QString::fromLatin1(c.prefix));
                }
            }
        EXPECT_EQ(hits, 1) << c.pattern;
    }
}

// Checks that loaidonvi holds exactly the kinds listed, and that the patterns separate the
// grassroots kinds from the rest.
TEST(SchemaTemplates, UnitKindsFallIntoTheirGroups)
{
    // Grassroots kinds are recognised by these patterns; agencies by none.
    const QString grassroots[] = {QStringLiteral("Doanh nghi?p *"), QStringLiteral("C? s? HCSN*"),
                                  QStringLiteral("Nghi?p ?o?n*")};
    const struct {
        const char* kind;
        bool isGrassroots;
    } cases[] = {
        {"Cơ sở HCSN TW", true},
        {"Cơ sở HCSN địa phương", true},
        {"Doanh nghiệp Nhà nước", true},
        {"Doanh nghiệp khác", true},
        {"Nghiệp đoàn", true},
        {"Đơn vị trực thuộc", false},
        {"Cơ quan LĐLĐ quận, huyện", false},
        {"Cơ quan LĐLĐ tỉnh, thành phố", false},
    };
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("t"), templatePath(FileKind::Reference)));
    // The total must be 8. Together with one row found for each of the 8 different names below,
    // this leaves no room for an unlisted kind.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM t.loaidonvi")).toInt(), int(std::size(cases)));
    for (const auto& c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        // Asks for the name and the K mark together, so a kind that is present without the mark
        // also counts as 0.
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM t.loaidonvi WHERE loaidonvi = ? AND cothesua = 'K'"), {kind}).toInt(), 1)
            << c.kind;
        // True once one of the patterns matches. "Cơ sở HCSN TW" fits "C? s? HCSN*", while "Cơ
        // quan LĐLĐ quận, huyện" fails at the q, where the pattern wants an s.
        bool matched = false;
        for (const QString& p : grassroots)
            matched = matched || vntext::jetLikeMatch(p, kind);
        EXPECT_EQ(matched, c.isGrassroots) << c.kind;
    }
}

// The home currency must be present once, with rate 1 in both of its forms and the K mark.
TEST(SchemaTemplates, HomeCurrencyIsBuiltIn)
{
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("t"), templatePath(FileKind::Reference)));
    db::Recordset r = s.query(QStringLiteral("SELECT Tygia, Stygia, cothesua FROM t.loaitien WHERE loaitien = ?"),
                              {QStringLiteral("ĐỒNG VIỆT NAM")});
    ASSERT_EQ(r.recordCount(), 1);
    // Tygia holds the rate times 1000 and Stygia its display text, so a rate of 1 is stored as
    // 1000.0 and "1".
    EXPECT_DOUBLE_EQ(r.valueAt(0, 0).toDouble(), 1000.0);
    EXPECT_EQ(r.valueAt(0, 1).toString(), QStringLiteral("1"));
    EXPECT_EQ(r.valueAt(0, 2).toString(), QStringLiteral("K"));
}

// Users, units, counterparties and banks start empty; the chart of accounts,
// the union budget items, the counterparty kinds and the funding sources
// start with the starter set, as the unit's own editable rows.
TEST(SchemaTemplates, CataloguesAndUsersStartEmptyButTheStarterSet)
{
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("t"), templatePath(FileKind::Reference)));
    // These tables must exist and hold no rows in the template.
    for (const char* t : {"thongtinchung", "size", "nguoidung", "phongban", "doituong", "nganhang"})
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM t.") + QString::fromLatin1(t)).toInt(), 0) << t;
    for (const char* t : {"taikhoan", "MLNSCD", "loaidoituong", "nguonkp"}) {
        // Needed before the next check, which an empty table would pass without proving anything.
        EXPECT_GT(s.scalar(QStringLiteral("SELECT count(*) FROM t.") + QString::fromLatin1(t)).toInt(), 0) << t;
        // Counts rows that carry a mark in cothesua and expects none. Null and the empty string
        // both mean unmarked, unlike the K on the built-in kinds.
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM t.") + QString::fromLatin1(t) +
                           QStringLiteral(" WHERE coalesce(cothesua, '') <> ''"))
                      .toInt(),
                  0)
            << t;
    }
}

// The account summary inserts rows naming only some amount columns and then
// sums and nets them: the others must read 0, not Null.
TEST(SchemaFiles, AccountSummaryAmountsDefaultToZero)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("HT.MDB");
    ASSERT_TRUE(schemadef::createFile(FileKind::Work, path));
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("w"), path));
    // Names a single amount column, so the other amounts in the row come from the column defaults.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO w.tonghoptaikhoantemp(matktmp, sophatsinhvndnotmp) VALUES ('111', 5000)")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO w.tonghoptaikhoan(matk) VALUES ('111')")));
    // With zero defaults this is 0 + 0 + 5000 = 5000. In SQL one Null term makes the whole sum
    // Null, which would read as 0.0 here and fail.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT sodudaunamvndcotmp + sophatsinhdaukyngoaitenotmp + sophatsinhvndnotmp "
                                      "FROM w.tonghoptaikhoantemp")).toDouble(), 5000.0);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT sodudaunamvndno + sophatsinhdaukyvndco + sophatsinhngoaiteno + sodudaukyvndno "
                                      "+ soluykevndco + soducuoikyngoaiteco FROM w.tonghoptaikhoan")).toDouble(), 0.0);
}

// Statements the shared computations and the used-name lists run over these
// tables; each must find every column it names in fresh files.
TEST(SchemaFiles, SharedStatementsFindTheirColumns)
{
    // Provides the folder with the four data files and is declared before the session that
    // attaches them, so it is destroyed after it.
    testsupport::ProgramFolder pf;
    db::Session s;
    // All four files share one session, each under its db::schema name. The statements below use
    // those names as table prefixes: finance, reference, assets and work.
    ASSERT_TRUE(s.attach(db::schema::Finance, pf.data() + QStringLiteral("/TCCDgoc.MDB")));
    ASSERT_TRUE(s.attach(db::schema::Reference, pf.data() + QStringLiteral("/HTTKgoc.MDB")));
    ASSERT_TRUE(s.attach(db::schema::Assets, pf.data() + QStringLiteral("/VTTSgoc.mdb")));
    ASSERT_TRUE(s.attach(db::schema::Work, pf.data() + QStringLiteral("/HTgoc.MDB")));
    // None of these takes bound values, so each can be run just as it stands.
    const char* statements[] = {
        "select distinct tendoituongno as Tendoituong, tenphongbanno as Tenphongban from finance.chitietct "
        "where iddoituongno = 0 and tendoituongno <> '' union select distinct tendoituongco, tenphongbanco "
        "from finance.chitietct where iddoituongco = 0",
        "select distinct tenphongbanno from finance.chitietct where idphongbanno > 0 union "
        "select tenphongbanco from finance.chitietct where idphongbanco > 0",
        "select Tenphongban, Loaidonvi, Khoidonvi, matt, chutat, Maphongban from reference.phongban",
        "select Tendoituong, Tenphongban, Loaidoituong, matt, chutat from reference.doituong",
        "select distinct Tendonvi as Tenphongban, Loaidonvi, Khoidonvi, matt, '' as chutat, madonvi as Maphongban "
        "from finance.baocaonscd where IDphongban > 0 and Tendonvi <> ''",
        "select * from reference.MLNSCD where ketoansnct > 0 or ketoan > 0 order by muc, tieumuc",
        "select * from reference.MLNSNN order by nhom, tieunhom, muc, tieumuc",
        "select * from reference.loaikhoan order by loai, khoan",
        "select chutat || ' - ' || tenvt as nguonmoi, * from reference.loaivattu order by mavt",
        "select chutat || ' - ' || tenloaits as nguonmoi, * from reference.loaits order by maloaits",
        "select chutat || ' - ' || tennganhang as nguonmoi, * from reference.nganhang order by matt",
        "select chudu, chutat, matt from reference.chutat order by matt",
        "select nam, sizeTClocal, sizeVTTSlocal, sizeHTTkhaolocal from reference.size",
        "select codungtaikhoan, LadonviSNCT, Ladonvichung, loaidonvi, NguonKPmacdinh, DungnhieunguonKP, capdutoan, "
        "inphieutonghop, Chucdanhthutruong, PIN, InchungtuA5ngang, nguoilapphieu, solanupdate, ngaycapnhatchuan "
        "from reference.thongtinchung",
        "select c.ngayctchuan, l.matkno, l.matkco, l.sotienvnd, l.sotienngoaite, l.IDNSCD, l.IDNSNN, l.loai, l.khoan, "
        "l.IDnganhangno from finance.chungtu c join finance.chitietct l on c.id = l.idct",
        "select matk, tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, SHtaikhoannganhang, "
        "sodudaunamvndno, sodudaunamngoaiteco from finance.sodudaunam",
        "select tenkho, tenvtts, masovtts, dongia, strdongia, donvitinh, matk, ngayctchuan, idct, idchitietct, "
        "diengiai, soluongnhap, SotienVNDnhap, soluongxuat, SotienVNDxuat, soluongton, SotienVNDton, "
        "strsoluongton, strsotienVNDton from finance.vattuHH",
        "select soluongtondauky, sumsoluongnhap, sumsotienvndxuat, strsotienvndtondauky from finance.tonghopvattuHH",
        "select manv, TenNV, tkno, tkco, loaict, stt, mucNSCD, tieumucNSCD from finance.nghiepvu order by stt",
        "select * from assets.ChitietNGHM where IDTSCD = 1 order by ngayctchuan, id",
        "select ID, nam1, nam8, nam10, quycach, phukien from work.tscdtemp",
        "select matktmp, sophatsinhngoaitenotmp from work.tonghoptaikhoantemp",
    };
    // Only success is checked, not the rows returned. SQLite resolves column names when it
    // prepares a statement, so a missing column is an error even on an empty table. EXPECT lets
    // the loop go on, so one run reports all failing statements.
    for (const char* sql : statements) {
        db::Recordset r = s.query(QString::fromUtf8(sql));
        EXPECT_TRUE(r.ok()) << sql << "\n" << s.lastError().toStdString();
    }
}
