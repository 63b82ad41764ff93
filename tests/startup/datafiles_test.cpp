/*
 * Runs data files through checking, repair, compaction and replacement, and reads the results back
 * from disk. KiemtraMDB judges a file and brings an older one up to date, Khoiphuctudbgoc sets a
 * damaged one aside under a dated name and builds a new one from its template, and compactMDB and
 * Thaydulieu put different contents in its place. The tests prepare a file in the fixture's
 * folders, call one of these, then compare bytes, log.txt entries and the notices gathered in rec.
 * The log, the notices, the busy state and the kept copies outlast a call, so tests that loop over
 * cases clear what would mix one case with the next.
 */
#include "startup/datafiles.h"
#include "startup/datafiles_fixture.h"
#include "platform/db/recordset.h"
#include "platform/files/files.h"
#include "schema/schema.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <sys/stat.h>
#include <functional>
#include "support/seed.h"

using namespace datafilestest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Ends the notice of a rebuild. The notices are compared whole, so the space after the last full
// stop counts too.
const QString kAdvice = QStringLiteral("Cần sử dụng chức năng 'Khôi phục file ...' trong thực đơn 'Quản lý các file "
                                       "dữ liệu tài chính' để khôi phục lại dữ liệu. ");

// Adds to the shared fixture a counter in place of the program's exit, and helpers that make files
// and spell out the names and texts the code under test must produce.
class DataFileCheck : public Fixture {
protected:
    void SetUp() override
    {
        // The base comes first, as the handler is set on top of what it prepares. The handler only
        // counts, so a call that would end the program returns and the test can look at what it
        // left.
        Fixture::SetUp();
        datafiles::setExitHandler([this] { ++exits; });
    }
    void TearDown() override
    {
        // The handler captures this object, so it has to go before the fixture is destroyed.
        datafiles::setExitHandler({});
        Fixture::TearDown();
    }
    // The name under which a rebuild keeps a damaged file: the full path with day, month and
    // two-digit year appended after the extension. On 5 March 2015 TCCD2015.MDB would be kept as
    // TCCD2015.MDB050315.
    static QString keptName(const QString& path)
    {
        return path + QDate::currentDate().toString(QStringLiteral("ddMMyy"));
    }
    // A data file made from the template of its kind, marked with `mark` in a
    // table every kind has.
    QString fromTemplate(const QString& tpl, const QString& path)
    {
        // QFile::copy makes no folders, and several callers pass a path in a folder that is not
        // there yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QFile::copy refuses to write over an existing file, so one left by an earlier case has
        // to go first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(data(tpl), path));
        // The copy takes over the template's permissions. Clearing the attributes lets the tests
        // write to it even when the template is read-only.
        files::setAttributes(path, 0);
        return path;
    }
    // Lists the columns of a table in their declared order, each as "name type default". The
    // default is its SQL text, so an empty string shows as two quotes, and a column without one
    // shows as null.
    static QStringList columnsOf(const QString& path, const QString& table)
    {
        db::Session s;
        EXPECT_TRUE(s.attach(QStringLiteral("x"), path));
        QStringList out;
        const db::Recordset rs = s.query(QStringLiteral("SELECT name || ' ' || type || ' ' || ifnull(dflt_value, 'null') "
                                                        "FROM pragma_table_info(?, 'x') ORDER BY cid"),
                                         {s.tableName(QStringLiteral("x"), table)});
        for (int r = 0; r < rs.recordCount(); ++r)
            out << rs.valueAt(r, 0).toString();
        return out;
    }
    // The log entry KiemtraMDB writes when it cannot use a file it opened. Two spaces follow the
    // dash, and the context is the caller's own text unchanged.
    static QString openMessage(const QString& path, const QString& ctx)
    {
        return QStringLiteral("Sub KiemtraMDB : Gap loi khi dang mo file ") + path + QStringLiteral(" -  ") + ctx;
    }
    // Times the exit handler ran in this test.
    int exits = 0;
};

// Three ways to name no file: a null path, a missing file in an existing folder, and a missing
// folder. None may log or give a notice, since telling the user is left to the rebuild.
TEST_F(DataFileCheck, MissingFileOrEmptyPathFailsSilently)
{
    for (const QString& p : {QString(), data(QStringLiteral("TCCD2015.MDB")), pf.file(QStringLiteral("no/VTTS.MDB"))}) {
        EXPECT_FALSE(KiemtraMDB(p, QStringLiteral("TC"), QStringLiteral("ctx")));
    }
    EXPECT_TRUE(logMessages().isEmpty());
    EXPECT_TRUE(rec.texts.isEmpty());
}

// Every kind must accept its own untouched template, or a file just rebuilt would fail its next
// check. HT and HTTK are separate kinds with separate templates.
TEST_F(DataFileCheck, TemplatesPassTheirOwnKind)
{
    for (const auto& [tpl, kind] : QList<QPair<QString, QString>>{{QStringLiteral("TCCDgoc.MDB"), QStringLiteral("TC")},
                                                                 {QStringLiteral("VTTSgoc.mdb"), QStringLiteral("VTTS")},
                                                                 {QStringLiteral("HTgoc.MDB"), QStringLiteral("HT")},
                                                                 {QStringLiteral("HTTKgoc.MDB"), QStringLiteral("HTTK")}})
        EXPECT_TRUE(KiemtraMDB(data(tpl), kind, QStringLiteral("ctx"))) << qPrintable(tpl);
    EXPECT_TRUE(logMessages().isEmpty());
}

// Takes each case through the order used at startup: check, rebuild, check again. The check must
// only report, the rebuild must keep the old bytes and say what happened, and the second check
// must accept the result.
TEST_F(DataFileCheck, UnusableFilesAreRebuiltFromTheirTemplate)
{
    // Quotes, spaces, a percent sign and dots in a folder name: the path must come through
    // attaching, copying and message building unchanged.
    const QString odd = pf.file(QStringLiteral("a \"b\" c's 50% ..x"));
    struct Case {
        QString path, kind, tpl;
        std::function<void(const QString&)> damage; // null: the file is missing
        // True when the check itself logs that the file could not be opened. A missing file, or a
        // readable one without its key tables, fails without an entry.
        bool checkLogged;
    };
    // Plain bytes with no SQLite header, so the file is not a database at all.
    auto garbage = [](const QString& p) { writeFile(p, QByteArray(5000, 'g')); };
    // Half of a real database: the header at the start is still good, so the damage only shows
    // against the pages that are gone.
    auto truncated = [this](const QString& p) {
        fromTemplate(QStringLiteral("TCCDgoc.MDB"), p);
        QFile f(p);
        // A failed assertion here returns from the lambda only; the case itself goes on.
        ASSERT_TRUE(f.resize(f.size() / 2));
    };
    // A sound database that opens without error but holds only two tables, which is too few for
    // the VTTS kind.
    auto withoutKeyTables = [](const QString& p) {
        makeFile(p, {QStringLiteral("CREATE TABLE x.khoa(khoa TEXT, solanupdate INTEGER, ngaycapnhatchuan TEXT(8))"),
                     QStringLiteral("CREATE TABLE x.TSCD(id INTEGER)")});
    };
    // The kind, not the file name, picks the template: HT.MDB with HT uses HTgoc.MDB, while
    // HT2015.MDB with HTTK uses HTTKgoc.MDB. The last case gives the kind in lower case, which
    // must work as well.
    const QList<Case> cases{
        {data(QStringLiteral("TCCD2015.MDB")), QStringLiteral("TC"), QStringLiteral("TCCDgoc.MDB"), nullptr, false},
        {data(QStringLiteral("TCCD2015.MDB")), QStringLiteral("TC"), QStringLiteral("TCCDgoc.MDB"), garbage, true},
        {data(QStringLiteral("TCCD2015.MDB")), QStringLiteral("TC"), QStringLiteral("TCCDgoc.MDB"), truncated, true},
        {data(QStringLiteral("VTTS.MDB")), QStringLiteral("VTTS"), QStringLiteral("VTTSgoc.mdb"), withoutKeyTables, false},
        {data(QStringLiteral("HT.MDB")), QStringLiteral("HT"), QStringLiteral("HTgoc.MDB"), garbage, true},
        {odd + QStringLiteral("/HT2015.MDB"), QStringLiteral("HTTK"), QStringLiteral("HTTKgoc.MDB"), garbage, true},
        {odd + QStringLiteral("/TCCD2015.MDB"), QStringLiteral("tc"), QStringLiteral("TCCDgoc.MDB"), truncated, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.path + u' ' + c.kind));
        QDir().mkpath(QFileInfo(c.path).absolutePath());
        QFile::remove(c.path);
        // Several cases share a path and run on the same day. A copy kept by the case before would
        // push the new one to a numbered name and would itself be taken for the new one below.
        QFile::remove(keptName(c.path));
        QFile::remove(data(QStringLiteral("log.txt")));
        rec.texts.clear();
        rec.kinds.clear();
        if (c.damage)
            c.damage(c.path);
        // Taken before the check, so that it can prove both that the check changed nothing and
        // that the kept copy is the damaged file byte for byte.
        const QByteArray damaged = readFile(c.path);

        EXPECT_FALSE(KiemtraMDB(c.path, c.kind, QStringLiteral("SubMain, kiem tra")));
        EXPECT_EQ(logMessages(), c.checkLogged ? QStringList{openMessage(c.path, QStringLiteral("SubMain, kiem tra"))}
                                               : QStringList{});
        // The check leaves a damaged file as it found it.
        EXPECT_EQ(readFile(c.path), damaged);

        // Drops the check's entry, so that the rebuild's own entry can be compared as the whole
        // log.
        QFile::remove(data(QStringLiteral("log.txt")));
        // The empty third argument is the ordinary rebuild, which logs and tells the user.
        Khoiphuctudbgoc(c.path, c.kind, QString(), QStringLiteral("SubMain,hong"));
        // The notice tells a damaged file from a missing one, and both forms end with the same
        // advice.
        const QString first = c.damage ? QStringLiteral("File dữ liệu đang dùng ") + c.path + QStringLiteral(" đã bị lỗi.")
                                       : QStringLiteral("Không tìm thấy file dữ liệu đang dùng ") + c.path + u'.';
        EXPECT_EQ(rec.texts, QStringList{first + QStringLiteral("\r\n") + kAdvice});
        EXPECT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::Ok});
        EXPECT_EQ(logMessages(), QStringList{QStringLiteral("Thong bao mat du lieu file ") + c.path +
                                             QStringLiteral(" -  SubMain,hong")});
        // With no file there before, there is nothing to keep, and no empty copy may appear in its
        // place.
        EXPECT_EQ(QFileInfo::exists(keptName(c.path)), bool(c.damage));
        if (c.damage) {
            EXPECT_EQ(readFile(keptName(c.path)), damaged);
        }
        EXPECT_EQ(pagesOf(readFile(c.path)), pagesOf(readFile(data(c.tpl))));
        // The user has to be able to write to the rebuilt file, whatever the template's attributes
        // are.
        EXPECT_FALSE(files::isReadOnly(c.path));
        EXPECT_TRUE(KiemtraMDB(c.path, c.kind, QStringLiteral("again")));
    }
    // The templates were good in all the cases, so none of them had a reason to end the program.
    EXPECT_EQ(exits, 0);
}

// With "landau" as third argument the rebuild works as usual but gives no notice and no log entry.
// It still keeps the old file, and later copies of the same day must not overwrite earlier ones.
TEST_F(DataFileCheck, FirstRunRebuildsWithoutTellingAndSameDayCopiesAreAllKept)
{
    const QString p = data(QStringLiteral("TCCD2015.MDB"));
    writeFile(p, "first damage");
    Khoiphuctudbgoc(p, QStringLiteral("TC"), QStringLiteral("landau"), QStringLiteral("ctx"));
    EXPECT_TRUE(rec.texts.isEmpty());
    EXPECT_TRUE(logMessages().isEmpty());
    EXPECT_TRUE(KiemtraMDB(p, QStringLiteral("TC"), QStringLiteral("ctx")));

    // The file is damaged again after a good rebuild, so each round has different bytes to keep
    // and the copies can be told apart.
    writeFile(p, "second damage");
    Khoiphuctudbgoc(p, QStringLiteral("TC"), QStringLiteral("landau"), QStringLiteral("ctx"));
    writeFile(p, "third damage");
    Khoiphuctudbgoc(p, QStringLiteral("TC"), QStringLiteral("landau"), QStringLiteral("ctx"));
    // The first copy of the day has the bare dated name and counts as number one, so numbering
    // starts at _2 for the second and goes on with _3.
    EXPECT_EQ(readFile(keptName(p)), QByteArray("first damage"));
    EXPECT_EQ(readFile(keptName(p) + QStringLiteral("_2")), QByteArray("second damage"));
    EXPECT_EQ(readFile(keptName(p) + QStringLiteral("_3")), QByteArray("third damage"));
}

// A data file made at the first start gets what the user's file-creation
// mask gives any new file, whatever the template's own mode: the others of
// the group read it on a shared folder when the mask lets them.
TEST_F(DataFileCheck, AFirstStartsFilesTakeTheUsersMask)
{
    // A new data file asks for read and write for all, less the mask: 0666 without 027 leaves
    // 0640, so the group may read and others get nothing. With 002 it is 0664, with 077 it is
    // 0600.
    struct Case {
        mode_t mask;
        QFileDevice::Permissions others; // group and other bits expected
    };
    const Case cases[] = {
        {022, QFileDevice::ReadGroup | QFileDevice::ReadOther},
        {027, QFileDevice::ReadGroup},
        {002, QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther},
        {077, {}},
    };
    // Limits the comparison to group and other bits. Qt also reports the owner's rights and those
    // of the current user, which would make a comparison of the whole value fail.
    const QFileDevice::Permissions groupOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The template installed owner-only and read-only.
    QFile::setPermissions(data(QStringLiteral("TCCDgoc.MDB")), QFileDevice::ReadOwner);
    // The mask belongs to the whole process and can only be read by setting it, so the old value
    // is saved here and put back after the loop for the tests that follow.
    const mode_t before = ::umask(022);
    for (const Case& c : cases) {
        ::umask(c.mask);
        const QString p = data(QStringLiteral("TCCD2015.MDB"));
        // The file must be absent, so that the rebuild creates it under the mask of this case.
        QFile::remove(p);
        Khoiphuctudbgoc(p, QStringLiteral("TC"), QStringLiteral("landau"), QStringLiteral("ctx"));
        const QFileDevice::Permissions got = QFileInfo(p).permissions();
        EXPECT_EQ(got & groupOther, c.others) << std::oct << c.mask;
        // The owner gets write access although the template is read-only for its owner: the
        // template's mode must not carry over.
        EXPECT_TRUE(got.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) << std::oct << c.mask;
        EXPECT_TRUE(KiemtraMDB(p, QStringLiteral("TC"), QStringLiteral("ctx")));
    }
    ::umask(before);
}

// When the template is broken too there is nothing to rebuild from. The user is told which
// template to copy again, the exit handler runs once, and the damaged data stays where it was.
TEST_F(DataFileCheck, DamagedTemplateEndsTheProgramAndKeepsTheDataFile)
{
    const QString tpl = data(QStringLiteral("VTTSgoc.mdb"));
    writeFile(tpl, "broken template");
    const QString p = data(QStringLiteral("VTTS.MDB"));
    writeFile(p, "damaged data");
    Khoiphuctudbgoc(p, QStringLiteral("VTTS"), QString(), QStringLiteral("SubMain,Hong DB VTTS local"));
    EXPECT_EQ(exits, 1);
    // The only notice is the one about the template; the usual one about the data file must not
    // come as well.
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("file gốc ") + tpl + QStringLiteral(" đã bị hỏng.\r\n") +
                                     QStringLiteral("Cần copy lại file này từ đĩa gốc !")});
    // Only the last entry is compared, as others may come before it.
    EXPECT_EQ(logMessages().last(), QStringLiteral("Hong file goc ") + tpl + QStringLiteral(" -  SubMain,Hong DB VTTS local"));
    // The damaged file is both kept under its dated name and still in place, so a failed rebuild
    // loses nothing.
    EXPECT_EQ(readFile(p), QByteArray("damaged data"));
    EXPECT_EQ(readFile(keptName(p)), QByteArray("damaged data"));
}

// A successful check also upgrades: missing columns and tables are added while the rows stay. One
// finance file and one HTTK file are made with a few old tables and checked once.
TEST_F(DataFileCheck, OlderFilesGetTheColumnsAndTablesOfLaterEditions)
{
    const QString fin = data(QStringLiteral("TCCD2015.MDB"));
    // The khoa table lacks ngaycapnhatchuan, and its row with solanupdate 3 serves later to show
    // that the table was extended and not made anew.
    makeFile(fin, {QStringLiteral("CREATE TABLE x.khoa(khoa TEXT(10), solanupdate INTEGER)"),
                   QStringLiteral("INSERT INTO x.khoa VALUES (' ', 3)"),
                   // The columns a voucher is found by were there from the first
                   // edition on: a file without them is damaged, not older.
                   QStringLiteral("CREATE TABLE x.chungtu(id INTEGER PRIMARY KEY AUTOINCREMENT, ngayctchuan TEXT(8),"
                                  " Loaict TEXT(50), SOCT INTEGER, sohieuct TEXT(50))"),
                   QStringLiteral("INSERT INTO x.chungtu DEFAULT VALUES"),
                   QStringLiteral("CREATE TABLE x.TonghopchitietTHNSCD(id INTEGER PRIMARY KEY AUTOINCREMENT, IDdonvi INTEGER)")});
    ASSERT_TRUE(KiemtraMDB(fin, QStringLiteral("TC"), QStringLiteral("ctx")));
    // The added column must have the declared type and an empty string as default, not null, so
    // that old rows read as empty text.
    EXPECT_TRUE(columnsOf(fin, QStringLiteral("khoa")).contains(QStringLiteral("ngaycapnhatchuan TEXT(8) ''")));
    QStringList declared;
    // The expected columns come from the schema itself, so a column declared later is covered
    // without a change here. Both sides are lowered because SQLite ignores case in column names.
    for (const db::ColumnDef& c : schemadef::table(schemadef::FileKind::Finance, QStringLiteral("chungtu"))->columns)
        declared << c.name.toLower();
    QStringList have;
    // columnsOf gives "name type default", so the part before the first space is the name.
    for (const QString& c : columnsOf(fin, QStringLiteral("chungtu")))
        have << c.section(u' ', 0, 0).toLower();
    for (const QString& c : declared)
        EXPECT_TRUE(have.contains(c)) << qPrintable(c);
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("x"), fin));
        for (const db::TableDef& t : schemadef::tables(schemadef::FileKind::Finance))
            EXPECT_TRUE(s.hasTable(QStringLiteral("x"), t.name)) << qPrintable(t.name);
        // The old counter and the single voucher are still there, so the upgrade added to the
        // tables and did not replace them.
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT solanupdate FROM x.khoa")).toInt(), 3);
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 1);
    }

    // Here the file is of the HTTK kind, and its two tables each lack a column that the check must
    // add.
    const QString ref = data(QStringLiteral("HT2015.MDB"));
    makeFile(ref, {QStringLiteral("CREATE TABLE x.Thongtinchung(id INTEGER PRIMARY KEY, tendonvi TEXT(100))"),
                   QStringLiteral("CREATE TABLE x.phongban(id INTEGER PRIMARY KEY, tenphongban TEXT(100))")});
    ASSERT_TRUE(KiemtraMDB(ref, QStringLiteral("HTTK"), QStringLiteral("ctx")));
    EXPECT_TRUE(columnsOf(ref, QStringLiteral("Phongban")).contains(QStringLiteral("masonsnn TEXT(50) ''")));
    EXPECT_TRUE(columnsOf(ref, QStringLiteral("thongtinchung")).contains(QStringLiteral("ngaycapnhatchuan TEXT(8) ''")));
    EXPECT_TRUE(logMessages().isEmpty());
}

// A file of an edition before an index was declared gets it at its check,
// partial ones with their condition, loses the narrower ones a wider index
// replaced, and keeps its rows.
TEST_F(DataFileCheck, OlderFilesGetTheIndexesOfLaterEditions)
{
    const QString fin = data(QStringLiteral("TCCD2015.MDB"));
    fromTemplate(QStringLiteral("TCCDgoc.MDB"), fin);
    const db::TableDef* lines = schemadef::table(schemadef::FileKind::Finance, QStringLiteral("chitietct"));
    ASSERT_NE(lines, nullptr);
    // Only indexes with a condition are collected, because these are the ones dropped below to
    // imitate a file from before they were declared.
    QStringList partial;
    for (const db::IndexDef& ix : lines->indexes)
        if (!ix.where.isEmpty())
            partial << ix.name;
    // Without this the loops over partial indexes would have nothing to check and the test would
    // pass for no reason.
    ASSERT_FALSE(partial.isEmpty());
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("x"), fin));
        // The drops, the row and the old indexes are committed together, so the check meets one
        // finished older file.
        db::WriteTransaction tx(s, {QStringLiteral("x")});
        for (const QString& n : partial)
            ASSERT_TRUE(s.exec(QStringLiteral("DROP INDEX x.") + db::quoteIdent(n)));
        // A row in foreign currency with an amount other than zero, used by the last query to show
        // that the restored index covers rows that were there before it.
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO x.chitietct (idct, Loaitien, Sotienngoaite) VALUES (1, 'USD', 5)")));
        // The narrower ledger indexes of an earlier edition, which wider ones replace.
        ASSERT_TRUE(s.exec(QStringLiteral("CREATE INDEX x.vattuHH_tenkho_tenvtts_masovtts_dongia ON vattuHH(tenkho,"
                                          " tenvtts, masovtts, dongia)")));
        ASSERT_TRUE(s.exec(QStringLiteral("CREATE INDEX x.vattuHH_tenkho_tenvtts_masovtts_strdongia_dongia ON"
                                          " vattuHH(tenkho, tenvtts, masovtts, strdongia, dongia)")));
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_TRUE(KiemtraMDB(fin, QStringLiteral("TC"), QStringLiteral("ctx")));
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("x"), fin));
    for (const db::IndexDef& ix : lines->indexes) {
        if (ix.where.isEmpty())
            continue;
        // SQLite keeps the text of the CREATE statement, so a partial index can be recognised by
        // the condition at its end. An index made again without its condition would have the right
        // name but fail here.
        const QString sql =
            s.scalar(QStringLiteral("SELECT sql FROM x.sqlite_master WHERE type='index' AND name=?"), {ix.name}).toString();
        EXPECT_TRUE(sql.endsWith(QStringLiteral(" WHERE ") + ix.where)) << qPrintable(ix.name) << ": " << qPrintable(sql);
    }
    // Both narrower indexes made above, and any other name on the replaced list, must be gone.
    for (const QString& n : schemadef::replacedIndexes(schemadef::FileKind::Finance))
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM x.sqlite_master WHERE name=?"), {n}).toInt(), 0)
            << qPrintable(n);
    // The name of an index here is the table and its columns joined by underscores: tenkho and
    // tenvtts would give vattuHH_tenkho_tenvtts. A count of one shows that the wider index exists.
    for (const db::IndexDef& ix : schemadef::table(schemadef::FileKind::Finance, QStringLiteral("vattuHH"))->indexes)
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM x.sqlite_master WHERE name=?"),
                           {QStringLiteral("vattuHH_") + ix.columns.join(u'_')})
                      .toInt(),
                  1)
            << qPrintable(ix.columns.join(u','));
    // INDEXED BY makes SQLite refuse the statement when it cannot use that index. The result 1
    // therefore proves that the index fits this condition and that the old row is in it.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM x.chitietct INDEXED BY chitietct_Loaitien_foreign"
                                      " WHERE Sotienngoaite<>0 AND Loaitien='USD'"))
                  .toInt(),
              1);
    EXPECT_TRUE(logMessages().isEmpty());
}

// Two kinds of failure: a table that the upgrade needs is missing, which is logged as an open
// error, or a key table is missing, which only returns false.
TEST_F(DataFileCheck, MissingUpgradeOrKeyTablesFailAsTheKindDemands)
{
    struct Case {
        QString name;
        QStringList tables;
        QString kind;
        bool logged;
    };
    // The last case has khoa, chungtu and TonghopchitietTHNSCD, but a kind that is not known,
    // which also fails without an entry.
    const QList<Case> cases{
        // The upgrade table decides for files whose names match an upgrade pattern.
        {QStringLiteral("HT2015.MDB"), {QStringLiteral("thongtinchung")}, QStringLiteral("HTTK"), true},
        {QStringLiteral("HT2015.MDB"), {QStringLiteral("size"), QStringLiteral("phongban")}, QStringLiteral("HTTK"), true},
        {QStringLiteral("TCCD2015.MDB"), {QStringLiteral("chungtu"), QStringLiteral("TonghopchitietTHNSCD")}, QStringLiteral("TC"), true},
        // Missing key tables: false without repair or log entry.
        {QStringLiteral("TCCD2015.MDB"), {QStringLiteral("khoa"), QStringLiteral("chungtu")}, QStringLiteral("TC"), false},
        {QStringLiteral("VTTS.MDB"), {QStringLiteral("khoa"), QStringLiteral("TSCD")}, QStringLiteral("VTTS"), false},
        {QStringLiteral("HT.MDB"), {QStringLiteral("chungtutemp")}, QStringLiteral("HT"), false},
        {QStringLiteral("TCCD2015.MDB"), {QStringLiteral("khoa"), QStringLiteral("chungtu"), QStringLiteral("TonghopchitietTHNSCD")},
         QStringLiteral("xyz"), false},
    };
    for (const Case& c : cases) {
        const QString p = data(c.name);
        // The tables all get the same columns, so the cases differ in which tables exist and not
        // in what the tables hold.
        QStringList sql;
        for (const QString& t : c.tables)
            sql << QStringLiteral("CREATE TABLE x.\"%1\"(id INTEGER PRIMARY KEY, khoa TEXT, solanupdate INTEGER, "
                                  "ngaycapnhatchuan TEXT(8), masonsnn TEXT(50))")
                       .arg(t);
        makeFile(p, sql);
        QFile::remove(data(QStringLiteral("log.txt")));
        EXPECT_FALSE(KiemtraMDB(p, c.kind, QStringLiteral("ctx"))) << qPrintable(c.name + u' ' + c.tables.join(u','));
        EXPECT_EQ(logMessages(), c.logged ? QStringList{openMessage(p, QStringLiteral("ctx"))} : QStringList{})
            << qPrintable(c.name + u' ' + c.tables.join(u','));
    }
    // Either table is enough for a work database.
    makeFile(data(QStringLiteral("HT.MDB")), {QStringLiteral("CREATE TABLE x.TonghopchitietTHNSCDtemp(id INTEGER)")});
    // The other of the two tables, without chungtutemp, and the kind in lower case.
    EXPECT_TRUE(KiemtraMDB(data(QStringLiteral("HT.MDB")), QStringLiteral("ht"), QStringLiteral("ctx")));
}

// A check makes a data file writable, but leaves a template read-only so that it stays protected
// from changes.
TEST_F(DataFileCheck, ReadOnlyIsClearedExceptOnTemplates)
{
    const QString p = fromTemplate(QStringLiteral("TCCDgoc.MDB"), data(QStringLiteral("TCCD2015.MDB")));
    // Another folder and another mix of capitals: a template is recognised by its file name
    // without regard to case or place.
    const QString tpl = fromTemplate(QStringLiteral("TCCDgoc.MDB"), pf.file(QStringLiteral("cd/TCCDGOC.mdb")));
    files::setAttributes(p, files::ReadOnly);
    files::setAttributes(tpl, files::ReadOnly);
    EXPECT_TRUE(KiemtraMDB(p, QStringLiteral("TC"), QStringLiteral("ctx")));
    EXPECT_TRUE(KiemtraMDB(tpl, QStringLiteral("TC"), QStringLiteral("ctx")));
    EXPECT_FALSE(files::isReadOnly(p));
    EXPECT_TRUE(files::isReadOnly(tpl));
    // A missing file is no error for this call and gives no notice.
    BoChiDoc(pf.file(QStringLiteral("missing")));
    EXPECT_TRUE(rec.texts.isEmpty());
    // A link whose file is gone is listed but its attributes cannot be read.
    const QString link = pf.file(QStringLiteral("link.MDB"));
    ASSERT_TRUE(QFile::link(pf.file(QStringLiteral("gone.MDB")), link));
    // The spaces count as part of the name, so this names no file and stays silent like the
    // missing one. Only the next call gives the notice expected below.
    BoChiDoc(QStringLiteral(" ") + link + QStringLiteral(" "));
    BoChiDoc(link);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Gặp lỗi khi đang sửa tính chất Readonly của file ") + link});
    EXPECT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::Ok});
}

// Compaction must shrink the file, keep its rows, get past a leftover temporary copy, and leave a
// file it cannot read as it was.
TEST_F(DataFileCheck, CompactionReplacesTheFileThroughItsTemporaryCopy)
{
    const QString p = fromTemplate(QStringLiteral("TCCDgoc.MDB"), data(QStringLiteral("TCCD2015.MDB")));
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("x"), p));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TABLE x.big(b)")));
        // One blob of 100000 bytes for each row of khoa. Deleting them afterwards leaves free
        // pages that SQLite keeps in the file, which gives the compaction something to remove.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO x.big SELECT zeroblob(100000) FROM x.khoa")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM x.big")));
        // A row to look for afterwards, so that a smaller file is not taken for success when data
        // was lost.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO x.khoa(khoa) VALUES ('mark')")));
    }
    const qint64 before = QFileInfo(p).size();
    // An earlier temporary file under the same name must neither stop the compaction nor end up as
    // the result.
    writeFile(p + QStringLiteral("TMP"), "left from an earlier failure");
    const QString other = fromTemplate(QStringLiteral("VTTSgoc.mdb"), data(QStringLiteral("VTTS.MDB")));
    // Another file is attached to the shared session on purpose: the compaction is expected to
    // detach it, so callers have to attach their files again afterwards.
    ASSERT_TRUE(db::Session::instance().attach(db::schema::Assets, other));

    EXPECT_TRUE(compactMDB(p, QString()));
    EXPECT_FALSE(QFileInfo::exists(p + QStringLiteral("TMP")));
    EXPECT_LT(QFileInfo(p).size(), before);
    EXPECT_FALSE(db::Session::instance().isAttached(db::schema::Assets));
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("x"), p));
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM x.khoa WHERE khoa = 'mark'")).toInt(), 1);
    }
    // The same file again with the other mode, here in capitals and below in small letters.
    EXPECT_TRUE(compactMDB(p, QStringLiteral("COSUA")));

    const QString bad = data(QStringLiteral("bad.MDB"));
    writeFile(bad, "not a database at all");
    EXPECT_FALSE(compactMDB(bad, QStringLiteral("cosua")));
    // On failure the original bytes stay and no temporary copy is left beside them.
    EXPECT_EQ(readFile(bad), QByteArray("not a database at all"));
    EXPECT_FALSE(QFileInfo::exists(bad + QStringLiteral("TMP")));
}

// The order under test: first the chosen file is checked, then the old one is kept, and only then
// is it replaced. A failure at either earlier step leaves the file in use unchanged.
TEST_F(DataFileCheck, ReplacementOnlyByACheckedFileAndOnlyOnceTheOldOneIsKept)
{
    const QString inUse = data(QStringLiteral("TCCD2015.MDB"));
    const QString chosen = pf.file(QStringLiteral("chon file/TCCD2015.MDB"));
    const QString keep = data(QStringLiteral("TCCD2015.MDBTMP"));
    // An empty keepPath asks for no kept copy, and the replacement goes ahead. A path in a folder
    // that does not exist asks for one that cannot be made, and that stops the replacement.
    struct Case {
        bool chosenGood;
        QString keepPath;
        bool replaced;
    };
    const QList<Case> cases{
        {false, keep, false},
        {true, keep, true},
        {true, QString(), true},
        {true, pf.file(QStringLiteral("no folder/x.MDB")), false},
    };
    for (const Case& c : cases) {
        // A fresh file for each case, as an earlier one may have replaced it, and the next line
        // removes the copy that case kept.
        fromTemplate(QStringLiteral("TCCDgoc.MDB"), inUse);
        QFile::remove(keep);
        if (c.chosenGood) {
            fromTemplate(QStringLiteral("TCCDgoc.MDB"), chosen);
            db::Session s;
            ASSERT_TRUE(s.attach(QStringLiteral("x"), chosen));
            // Makes the chosen file differ from the one in use, which comes from the same
            // template. Otherwise the comparison could not tell a replacement from none.
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE x.khoa SET khoa = 'chosen'")));
        } else {
            writeFile(chosen, "garbage");
        }
        const QByteArray oldBytes = readFile(inUse), chosenBytes = readFile(chosen);
        // Cleared first, so that a value left from elsewhere cannot be taken for one set by
        // Thaydulieu.
        G().gDaThayDoi = false;
        const bool replaced = Thaydulieu(inUse, chosen, QStringLiteral("TC"), c.keepPath);
        SCOPED_TRACE(qPrintable(c.keepPath));
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_FALSE(G().gDaThayDoi); // the windows' flag is theirs to set
        // After a refusal the file in use must match its own earlier contents, not merely differ
        // from the chosen one.
        EXPECT_EQ(pagesOf(readFile(inUse)), pagesOf(c.replaced ? readFile(chosen) : oldBytes));
        if (!c.chosenGood) {
            EXPECT_EQ(readFile(chosen), chosenBytes);
        }
        // A rejected chosen file leaves no kept copy either, since the check comes before the
        // keeping.
        EXPECT_EQ(QFileInfo::exists(keep), c.chosenGood && c.keepPath == keep);
        if (QFileInfo::exists(keep)) {
            EXPECT_EQ(readFile(keep), oldBytes);
        }
    }
}

} // namespace

namespace {

// The voucher numbers of the finance file, read by a connection of its own.
QStringList voucherCodes(const QString& path)
{
    db::Session s;
    // A marker instead of an empty list, so that a file that cannot be attached is not mistaken
    // for one without vouchers.
    if (!s.attach(QStringLiteral("f"), path))
        return {QStringLiteral("<unreadable>")};
    const db::Recordset rs = s.query(QStringLiteral("SELECT sohieuct FROM f.chungtu ORDER BY id"));
    QStringList out;
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.valueAt(i, 0).toString();
    // Lets go of the file, so that the reading does not get in the way of later steps.
    s.detachAll();
    return out;
}

// Finds what was put beside the file under its name plus a suffix. The pattern asks for at least
// one more character, so the file itself is not listed.
QStringList keptCopies(const QString& path)
{
    const QFileInfo fi(path);
    QStringList out = QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("?*")}, QDir::Files);
    // SQLite's rollback journal belongs to an open transaction, here that of the lock holder, and
    // is not a kept copy.
    out.removeAll(fi.fileName() + QStringLiteral("-journal"));
    return out;
}

} // namespace

// A file that another process holds in a transaction is in use, not damaged:
// no check, repair, compaction, rebuild or replacement touches it, the user is
// told which file it is, and the other process's work is all there after it
// commits.
TEST_F(DataFileCheck, BusyFileIsNeverRepairedRebuiltOrReplaced)
{
    const QString path = data(QStringLiteral("TCCD2015.MDB"));
    const QString other = data(QStringLiteral("khac.MDB"));
    ASSERT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), path));
    // The copy has the template's mode, which may be read-only, and a row is about to be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO f.chungtu (sohieuct) VALUES ('PT01')")));
        s.detachAll();
    }
    // The replacement offered is a good file with a voucher in it, so only the lock can be the
    // reason for refusing it.
    ASSERT_TRUE(QFile::copy(path, other));
    testsupport::LockHolder holder;
    // From here on PT02 is written in the holder's open transaction and is not yet committed.
    ASSERT_TRUE(holder.start(path, QStringLiteral("chungtu"), QStringLiteral("sohieuct"), QStringLiteral("PT02")));
    const QByteArray before = readFile(path);
    const QString busy = datafiles::busyMessage(path);

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The four steps run against the same held lock, and all have to end in the same way: one
    // notice, one log entry, no change on disk.
    const Step steps[] = {
        {"check", [&] { EXPECT_FALSE(KiemtraMDB(path, QStringLiteral("TC"), QStringLiteral("SubMain, kiem tra"))); }},
        {"rebuild", [&] { Khoiphuctudbgoc(path, QStringLiteral("TC"), QString(), QStringLiteral("SubMain,hong")); }},
        {"compaction", [&] {
             EXPECT_FALSE(compactMDB(path, QStringLiteral("cosua")));
         }},
        {"replacement", [&] {
             EXPECT_FALSE(Thaydulieu(path, other, QStringLiteral("TC"), data(QStringLiteral("giu.MDB"))));
         }},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        // The busy file is remembered between calls. Without the reset, a step that failed to
        // report it would pass on what the step before had left.
        datafiles::resetBusy();
        rec.texts.clear();
        QFile::remove(data(QStringLiteral("log.txt")));
        st.run();
        EXPECT_EQ(datafiles::busyFile(), path);
        EXPECT_EQ(rec.texts, QStringList{busy});
        // An assertion that stops the test, because the next line reads the first entry.
        ASSERT_EQ(logMessages().size(), 1);
        EXPECT_TRUE(logMessages()[0].startsWith(QStringLiteral("File dang duoc chuong trinh khac su dung ") + path));
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(keptCopies(path), QStringList());
        EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("giu.MDB"))));
    }

    ASSERT_TRUE(holder.commit());
    // PT02 appears after the commit, so none of the steps had swapped the file from under the
    // other process.
    EXPECT_EQ(voucherCodes(path), (QStringList{QStringLiteral("PT01"), QStringLiteral("PT02")}));
    datafiles::resetBusy();
    // With the lock gone the same file passes, and nothing is marked as busy any more.
    EXPECT_TRUE(KiemtraMDB(path, QStringLiteral("TC"), QStringLiteral("again")));
    EXPECT_TRUE(datafiles::busyFile().isEmpty());
}

// A zeroed page inside a table: the check finds it, the file is rebuilt by
// the usual steps (kept copy, message, template), and every row that can
// still be read is in the rebuilt file.
TEST_F(DataFileCheck, ZeroedPageIsFoundAndReadableRowsAreSalvaged)
{
    const QString path = data(QStringLiteral("TCCD2015.MDB"));
    ASSERT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Enough rows, each with 40 characters of filler, to spread the table over many pages, so that
    // there is a middle leaf to destroy with rows on both sides of it.
    const int rows = 600;
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
        db::WriteTransaction tx(s, {QStringLiteral("f")});
        // The number is padded to four digits, so row 1 is PT0001 and row 600 is PT0600, the two
        // ends looked for after the salvage.
        for (int i = 1; i <= rows; ++i)
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO f.chungtu (sohieuct, Loaict) VALUES (?, ?)"),
                               {QStringLiteral("PT%1").arg(i, 4, 10, QLatin1Char('0')), QString(40, u'x')}));
        ASSERT_TRUE(tx.commit());
        s.detachAll();
    }
    // The page is found through SQLite's dbstat table, which not every build has. Without it no
    // page was zeroed and there is nothing to test.
    if (!zeroMiddleLeafPage(path, QStringLiteral("chungtu")))
        GTEST_SKIP() << "the engine lists no leaf pages (dbstat missing)";

    EXPECT_FALSE(KiemtraMDB(path, QStringLiteral("TC"), QStringLiteral("SubMain, kiem tra DB tai chinh local")));
    // Damage must not be reported as a file in use, or the rebuild would leave it alone.
    EXPECT_TRUE(datafiles::busyFile().isEmpty());
    Khoiphuctudbgoc(path, QStringLiteral("TC"), QString(), QStringLiteral("Submain,Hong DB tai chinh local"));
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(rec.texts[0].startsWith(QStringLiteral("File dữ liệu đang dùng ") + path + QStringLiteral(" đã bị lỗi.")));
    EXPECT_EQ(keptCopies(path).size(), 1);

    const QStringList codes = voucherCodes(path);
    // One lost leaf costs some rows but not most: more than 300 and fewer than 600 must be left.
    EXPECT_GT(codes.size(), rows / 2);
    EXPECT_LT(codes.size(), rows);
    EXPECT_EQ(codes.first(), QStringLiteral("PT0001"));
    // The last voucher lies beyond the zeroed page, so the salvage has to go on after the gap and
    // not stop at the first read error.
    EXPECT_EQ(codes.last(), QStringLiteral("PT0600"));
    EXPECT_TRUE(KiemtraMDB(path, QStringLiteral("TC"), QStringLiteral("again")));
    // Looks through the whole log, as the entry about the salvaged rows is not the only one and
    // its place is not fixed.
    bool salvageLogged = false;
    for (const QString& m : logMessages())
        salvageLogged = salvageLogged || (m.startsWith(QStringLiteral("Cuu duoc ")) && m.contains(QStringLiteral(" vao file ") + path));
    EXPECT_TRUE(salvageLogged) << logMessages().join(u'|').toStdString();
}
