#include "schema/schema.h"
#include "platform/db/recordset.h"
#include "support/testsupport.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using schemadef::FileKind;

namespace {

const FileKind kKinds[] = {FileKind::Finance, FileKind::Reference, FileKind::Assets, FileKind::Work};

QString templatePath(FileKind k) { return testsupport::templateDir() + u'/' + schemadef::templateName(k); }

// Everything that makes up a file's structure, one sorted line per item.
QStringList structure(const QString& path)
{
    db::Session s;
    if (!s.attach(QStringLiteral("f"), path))
        return {QStringLiteral("cannot open")};
    QStringList out;
    db::Recordset r = s.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM f.sqlite_master ORDER BY type, name"));
    for (int i = 0; i < r.recordCount(); ++i)
        out << QStringList{r.valueAt(i, 0).toString(), r.valueAt(i, 1).toString(), r.valueAt(i, 2).toString(),
                           r.valueAt(i, 3).toString()}
                   .join(u'|');
    for (const QString& t : s.tables(QStringLiteral("f")))
        out << t + QStringLiteral(" rows ") +
                   s.scalar(QStringLiteral("SELECT count(*) FROM f.") + db::quoteIdent(t)).toString();
    return out;
}

struct Decl {
    FileKind kind;
    const char* table;
    const char* column;
    const char* sqlType;
};

} // namespace

TEST(SchemaTemplates, EachTemplateOpensAndHoldsItsKeyTables)
{
    const struct {
        FileKind kind;
        QStringList keys;
    } cases[] = {
        {FileKind::Finance, {"TonghopchitietTHNSCD", "chungtu", "khoa", "chitietct", "UNC", "chitietUNC", "tonghopchitietct"}},
        {FileKind::Assets, {"TSCD", "ChitietNGHM", "khoa", "SuachuaTSCD", "ChuyengiaoTSCD", "haomontscd"}},
        {FileKind::Work, {"chitietcttemp", "TonghopchitietTHNSCDtemp", "chungtutemp", "tonghopchitietcttemp",
                          "tempchitietct", "ChitietNGHMtemp", "haomontscdtemp"}},
        {FileKind::Reference, {"thongtinchung", "size", "chutat", "taikhoan", "nguoidung"}},
    };
    for (const auto& c : cases) {
        const QString path = templatePath(c.kind);
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::exists(path));
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("t"), path)) << qPrintable(s.lastError());
        QString report;
        EXPECT_TRUE(s.integrityCheck(QStringLiteral("t"), &report)) << qPrintable(report);
        for (const QString& k : c.keys)
            EXPECT_TRUE(s.hasTable(QStringLiteral("t"), k.toLower())) << qPrintable(k);
    }
}

TEST(SchemaTemplates, CommandLineToolListsTheTables)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/sqlite3")))
        GTEST_SKIP() << "no sqlite3 tool on this machine";
    for (FileKind k : kKinds) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-readonly"), templatePath(k), QStringLiteral(".tables")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        for (const db::TableDef& t : schemadef::tables(k))
            EXPECT_TRUE(out.split(QRegularExpression(QStringLiteral("\\s+"))).contains(t.name))
                << qPrintable(schemadef::templateName(k) + u' ' + t.name);
    }
}

TEST(SchemaTemplates, LockTablesStartOpenWithOneRow)
{
    for (FileKind k : {FileKind::Finance, FileKind::Assets}) {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("t"), templatePath(k)));
        db::Recordset r = s.query(QStringLiteral("SELECT khoa, solanupdate, ngaycapnhatchuan FROM t.khoa"));
        ASSERT_EQ(r.recordCount(), 1);
        EXPECT_EQ(r.valueAt(0, 0).toString(), QStringLiteral(" "));
        EXPECT_EQ(r.valueAt(0, 1).toInt(), 0);
    }
}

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
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("t"), templatePath(d.kind)));
        db::Recordset r = s.query(QStringLiteral("SELECT type FROM pragma_table_info(?, 't') WHERE name = ? COLLATE NOCASE"),
                                  {QString::fromLatin1(d.table), QString::fromLatin1(d.column)});
        ASSERT_EQ(r.recordCount(), 1);
        EXPECT_EQ(r.valueAt(0, 0).toString(), QString::fromLatin1(d.sqlType));
    }
}

TEST(SchemaTemplates, CountersNumberNewRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TCCD2015.MDB");
    ASSERT_TRUE(schemadef::createFile(FileKind::Finance, path));
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO f.chungtu(Loaict, SOCT) VALUES (?, ?)"), {QStringLiteral("Phiếu thu"), 1}));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO f.chungtu(Loaict, SOCT) VALUES (?, ?)"), {QStringLiteral("Phiếu chi"), 1}));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT max(id) FROM f.chungtu")).toInt(), 2);
    // Text compares ignore Vietnamese letter case.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM f.chungtu WHERE Loaict = ?"), {QStringLiteral("PHIẾU THU")}).toInt(), 1);
}

// Rows move between a data file's table and its scratch copy by
// insert-select over all columns, so both must have the same columns in the
// same order.
TEST(SchemaDeclarations, ScratchCopiesMatchTheirDataFileTables)
{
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
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.scratch);
        const db::TableDef* a = schemadef::table(p.kind, QString::fromLatin1(p.table));
        const db::TableDef* b = schemadef::table(FileKind::Work, QString::fromLatin1(p.scratch));
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        ASSERT_EQ(a->columns.size(), b->columns.size());
        for (int i = 0; i < a->columns.size(); ++i) {
            EXPECT_EQ(a->columns[i].name, b->columns[i].name);
            EXPECT_EQ(db::sqlType(a->columns[i]), db::sqlType(b->columns[i]));
        }
    }
}

TEST(SchemaDeclarations, NamesAreUniqueIgnoringCase)
{
    for (FileKind k : kKinds) {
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

TEST(SchemaFiles, CreatingTwiceGivesTheSameStructureAsTheTemplate)
{
    QTemporaryDir dir;
    for (FileKind k : kKinds) {
        SCOPED_TRACE(schemadef::templateName(k).toStdString());
        const QString a = dir.filePath(QStringLiteral("a-") + schemadef::templateName(k));
        const QString b = dir.filePath(QStringLiteral("b-") + schemadef::templateName(k));
        QString err;
        ASSERT_TRUE(schemadef::createFile(k, a, &err)) << qPrintable(err);
        ASSERT_TRUE(schemadef::createFile(k, b, &err)) << qPrintable(err);
        // Creating over an existing file starts afresh.
        ASSERT_TRUE(schemadef::createFile(k, b, &err)) << qPrintable(err);
        const QStringList sa = structure(a);
        EXPECT_FALSE(sa.isEmpty());
        EXPECT_EQ(sa, structure(b));
        EXPECT_EQ(sa, structure(templatePath(k)));
    }
}
