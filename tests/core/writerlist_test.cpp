// Every writer's declaration defined in the sources is on the one list the
// rights and busy-file tables are checked against: a writer declared and
// not listed would pass every table unseen.
#include "allwriters.h"
#include "support/barewrites.h"
#include "support/testsupport.h"

#include "platform/db/session.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <algorithm>

namespace {

// The declarations' names defined in the files under `root` (by the file
// that defines it, whatever the name), the places that write under one, and
// the files scanned.
struct WriteSite {
    QString file, function, spelt;
    bool operator==(const WriteSite&) const = default;
};
struct Scan {
    QMultiMap<QString, QString> defined; // name -> file
    QList<WriteSite> sites;
    int files = 0;
};

// The expression from `from` to the bracket that closes the one before it.
QString argumentAt(const QString& text, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'{')
            ++depth;
        else if ((c == u')' || c == u'}') && depth-- == 0)
            return text.mid(from, i - from).trimmed();
    }
    return QString();
}

Scan scan(const QString& root)
{
    // "WriterDecl kName{", "WriterDecl name =", "WriterDecl kName(" and
    // "kName = WriterDecl{": every way a declaration is defined.
    static const QRegularExpression typed(QStringLiteral("\\bWriterDecl\\s+(\\w+)\\s*[{=(]"));
    static const QRegularExpression deduced(QStringLiteral("\\b(\\w+)\\s*=\\s*WriterDecl\\s*[{(]"));
    // "Write<R> w(ctx, decl)", "Write<> w{c, decl}": the declaration after the context.
    static const QRegularExpression site(QStringLiteral("\\bWrite\\s*<[^>]*>\\s*\\w+\\s*[({]\\s*[\\w.]+\\s*,\\s*"));
    // A definition at the start of a line: its name before the parameters.
    static const QRegularExpression function(QStringLiteral("^[A-Za-z][\\w:<>,\\s*&]*?\\b([A-Za-z_]\\w*)\\s*\\("),
                                             QRegularExpression::MultilineOption);
    Scan out;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        ++out.files;
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpression* re : {&typed, &deduced}) {
            auto m = re->globalMatch(text);
            while (m.hasNext())
                out.defined.insert(m.next().captured(1), rel);
        }
        if (rel == QLatin1String("core/writer.h"))
            continue; // the template itself
        for (auto m = site.globalMatch(text); m.hasNext();) {
            const auto found = m.next();
            QString name;
            for (auto d = function.globalMatch(text.left(found.capturedStart())); d.hasNext();)
                name = d.next().captured(1);
            out.sites << WriteSite{rel, name, argumentAt(text, found.capturedEnd())};
        }
    }
    return out;
}

// The sites of `found` that have no row of the table, each row taken once.
QList<WriteSite> offTheTable(QList<WriteSite> found)
{
    for (const writerlist::Site& row : writerlist::kSites)
        found.removeOne(WriteSite{QLatin1String(row.file), QLatin1String(row.function), QLatin1String(row.spelt)});
    return found;
}

std::string shown(const QList<WriteSite>& sites)
{
    QStringList out;
    for (const WriteSite& s : sites)
        out << s.file + u' ' + s.function + u' ' + s.spelt;
    return out.join(QStringLiteral("; ")).toStdString();
}

QString shortName(const char* listed)
{
    return QString::fromUtf8(listed).section(QStringLiteral("::"), -1);
}

bool write(const QString& dir, const char* name, const char* text)
{
    QDir().mkpath(QFileInfo(dir + u'/' + QLatin1String(name)).path());
    QFile f(dir + u'/' + QLatin1String(name));
    return f.open(QIODevice::WriteOnly) && f.write(text) > 0;
}

} // namespace

TEST(WriterList, EveryDeclarationInTheSourcesIsListedOnce)
{
    const Scan found = scan(testsupport::sourceDir() + QStringLiteral("/src"));
    ASSERT_GT(found.files, 100) << "the sources were not found";
    // What the scan reads as a declaration, tried on the forms it must know.
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(write(dir.path(), "forms.h",
                          "inline constexpr WriterDecl kOne{\"one\", WriteRight::Budget, nullptr};\n"
                          "static const WriterDecl kTwo = {\"two\", WriteRight::Assets, nullptr};\n"
                          "constexpr auto kThree = WriterDecl{\"three\", WriteRight::Admin, nullptr};\n"
                          "static const WriterDecl myWriter{\"mine\", WriteRight::Accounting, nullptr};\n"
                          "bool run(const WriterDecl& kNotOne, const WriterDecl &decl);\n"
                          "const WriterDecl& writerOf(int file);\n"
                          "Write<> w(ctx, kOne);\n"));
        const Scan forms = scan(dir.path());
        EXPECT_EQ(forms.defined.keys(), (QStringList{"kOne", "kThree", "kTwo", "myWriter"}));
    }

    QStringList listed;
    for (const writerlist::Listed& l : writerlist::kAll) {
        SCOPED_TRACE(l.name);
        const QString name = shortName(l.name);
        EXPECT_FALSE(listed.contains(name)) << "listed twice";
        listed << name;
        // Defined once in the sources: a list entry that names no declaration
        // of ours, or a name two declarations share, is a slip.
        EXPECT_EQ(found.defined.count(name), 1) << found.defined.values(name).join(u' ').toStdString();
    }
    for (auto it = found.defined.cbegin(); it != found.defined.cend(); ++it)
        EXPECT_TRUE(listed.contains(it.key())) << it.key().toStdString() << " (" << it.value().toStdString()
                                               << ") is not on the list of tests/core/allwriters.h";
}

// Each place that writes is a row of the writers' table, however its
// declaration is named or shared: a new writer reusing a listed declaration
// is found as surely as one with a declaration of its own.
TEST(WriterList, EveryWriteSiteIsARowOfTheTable)
{
    const Scan found = scan(testsupport::sourceDir() + QStringLiteral("/src"));
    ASSERT_GT(found.files, 100) << "the sources were not found";
    EXPECT_TRUE(offTheTable(found.sites).isEmpty())
        << shown(offTheTable(found.sites)) << ": a write not on the table of tests/core/allwriters.h (kSites)";
    QList<WriteSite> gone;
    for (const writerlist::Site& row : writerlist::kSites) {
        const WriteSite s{QLatin1String(row.file), QLatin1String(row.function), QLatin1String(row.spelt)};
        if (!found.sites.contains(s))
            gone << s;
        // Each declaration a site writes under is on the list.
        for (const WriterDecl* d : row.decls)
            EXPECT_NE(writerlist::find(*d), nullptr) << row.file << " " << row.function;
    }
    EXPECT_TRUE(gone.isEmpty()) << shown(gone) << ": no such write any more, take its row out";
    // And each listed declaration is written under somewhere.
    for (const writerlist::Listed& l : writerlist::kAll) {
        bool used = false;
        for (const writerlist::Site& row : writerlist::kSites)
            for (const WriterDecl* d : row.decls)
                used = used || d == &l.decl;
        EXPECT_TRUE(used) << l.name << " has no write on the table";
    }
}

// Writers added off the table: one reusing the catalogue's declaration in a
// new function (naming a file the catalogues never write), one under a
// declaration not named as the others are. Both are found; the listed site
// beside them is not.
TEST(WriterList, WritersAddedOffTheTableAreFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(write(dir.path(), "catalogs/counterparties.cpp",
                      "WriteResult save(const WriteContext& ctx, const Row& r)\n"
                      "{\n"
                      "    Write<> w(ctx, catalogwrite::kCatalogWriter);\n"
                      "    return w.commit({ctx.reference});\n"
                      "}\n"
                      "\n"
                      "WriteResult renameAll(const WriteContext& ctx)\n"
                      "{\n"
                      "    Write<> w(ctx, catalogwrite::kCatalogWriter);\n"
                      "    if (!w.begin({ctx.finance}))\n"
                      "        return w.fail(QString());\n"
                      "    return w.commit();\n"
                      "}\n"));
    ASSERT_TRUE(write(dir.path(), "vouchers/notes.cpp",
                      "static const WriterDecl noteWriter{\"notes\", WriteRight::Accounting, nullptr};\n"
                      "WriteResult saveNote(const WriteContext& c,\n"
                      "                     const QString& text)\n"
                      "{\n"
                      "    Write<WriteResult> note{c, noteWriter};\n"
                      "    return note.commit();\n"
                      "}\n"));
    const Scan probes = scan(dir.path());
    QList<WriteSite> off = offTheTable(probes.sites);
    std::sort(off.begin(), off.end(), [](const WriteSite& a, const WriteSite& b) { return a.file < b.file; });
    EXPECT_EQ(off, (QList<WriteSite>{{"catalogs/counterparties.cpp", "renameAll", "catalogwrite::kCatalogWriter"},
                                     {"vouchers/notes.cpp", "saveNote", "noteWriter"}}))
        << shown(off);
    EXPECT_EQ(probes.defined.keys(), QStringList{"noteWriter"});
}

// A write with no writer and no transaction at all is refused by the session
// as it runs, wherever it is: nothing of it reaches the file.
TEST(WriterList, AWriteWithNoWriterAndNoTransactionIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Session s;
    ASSERT_TRUE(s.attach(db::schema::Finance, dir.filePath(QStringLiteral("f.db")), true));
    {
        db::WriteTransaction tx(s, {db::schema::Finance});
        ASSERT_TRUE(tx.ok() && s.exec(QStringLiteral("CREATE TABLE finance.notes (t)")) && tx.commit());
    }
    testsupport::RefuseBareWrites refused;
    const auto bareWriter = [&s](const QString& text) {
        return s.exec(QStringLiteral("INSERT INTO finance.notes VALUES (?)"), {text});
    };
    {
        // Told to the watcher even when the caller drops the failure: the
        // test mains fail any test where that happens unexpected.
        testsupport::ExpectRefusedWrites expected;
        (void)bareWriter(QStringLiteral("dropped"));
        EXPECT_FALSE(bareWriter(QStringLiteral("bare")));
        EXPECT_EQ(expected.refused(), 2);
    }
    EXPECT_NONFATAL_FAILURE((void)bareWriter(QStringLiteral("unseen")), "outside a transaction, or in a read, was refused");
    EXPECT_TRUE(s.lastError().contains(db::schema::Finance)) << qPrintable(s.lastError());
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.notes")).toInt(), 0);
    {
        db::WriteTransaction tx(s, {db::schema::Finance});
        EXPECT_TRUE(bareWriter(QStringLiteral("declared")));
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.notes")).toInt(), 1);
}

// A write of the program goes through Write<> under its declaration. The few
// steps below the writers that open a transaction themselves (marks of a
// search, settings of the machine, start-up mends, scratch rows) are named
// here with why: a new one found in the sources fails until it is either a
// declared writer or listed with its reason.
TEST(WriterList, OnlyTheStepsNamedHereOpenATransactionOutsideAWriter)
{
    const struct {
        const char* file;
        int transactions;
        const char* why;
    } allowed[] = {
        {"core/writer.h", 1, "the writers' own"},
        {"core/worktransaction.h", 1, "scratch rows of the work database"},
        {"schema/schema.cpp", 1, "a new file's tables"},
        {"startup/datafiles.cpp", 4,
         "a file's upgrade at opening, a column of a later edition; rows saved from a damaged file; the indexes of a"
         " damaged file's copy rebuilt"},
        {"startup/userlogin.cpp", 1, "a password stored again under its hash at login"},
        {"startup/databases.cpp", 1, "the lock table of an older finance file"},
        {"startup/startermend.cpp", 5, "the start-up mends of files from earlier charts"},
        {"startup/unitinfo.cpp", 1, "the machine's own print setting"},
        {"catalogs/accounts.cpp", 1, "the detail marks of a chart"},
        {"assets/assetsearch.cpp", 2, "the marks of an asset search"},
        {"vouchers/voucherlines.cpp", 1, "payment-order lines reserved for the voucher being typed"},
        {"search/vouchersearch.cpp", 3, "the marks and kept statements of a voucher search"},
        {"budget/budgetexchange.cpp", 1, "the exchange file being made"},
        {"budget/consolidate.cpp", 4, "the consolidation's rows in the work database"},
        {"core/renumber.cpp", 1, "the order of a list's rows"},
        {"core/stock.cpp", 2, "the stock summary and running balances"},
        {"core/assetcalc.cpp", 2, "an asset's movements recomputed, inside its writer's save"},
        {"core/carrymark.cpp", 1, "the carry's mark in the finance file, inside the carry's save"},
        {"core/changestamp.cpp", 2, "a table made after another's pattern, in the file named; a file's change counter"},
        {"books/assetbooks.cpp", 1, "the cost books' marks"},
        {"lookup/lookuplists.cpp", 1, "the payment-order lines' marks cleared"},
        {"lookup/frmthamkhao.cpp", 1, "a payment-order line marked for the voucher being typed"},
        {"datafiles/exitwork.cpp", 1, "the sizes recorded at exit"},
    };
    // A transaction made, held or declared, however it is spelt outside the
    // engine's own code.
    static const QRegularExpression opened(
        QStringLiteral("\\bdb::(?:WriteTransaction|Savepoint)\\s*(?:>|\\{|\\w+\\s*[({])|"
                       "\\b(?:WriteTransaction|Savepoint)\\s+\\w+\\s*\\(\\s*\\*?\\w+\\s*,"));
    const QString root = testsupport::sourceDir() + QStringLiteral("/src");
    QMap<QString, int> found;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
        if (rel.startsWith(QLatin1String("platform/")))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
        int n = 0;
        for (auto m = opened.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext(); m.next())
            ++n;
        if (n > 0)
            found.insert(rel, n);
    }
    ASSERT_FALSE(found.isEmpty()) << "the sources were not found";
    QMap<QString, int> expected;
    for (const auto& a : allowed)
        expected.insert(QLatin1String(a.file), a.transactions);
    for (auto i = found.cbegin(); i != found.cend(); ++i)
        EXPECT_EQ(i.value(), expected.value(i.key())) << i.key().toStdString()
                                                      << ": a write that is not a declared writer (README: A new writer)";
    for (auto i = expected.cbegin(); i != expected.cend(); ++i)
        EXPECT_TRUE(found.contains(i.key())) << i.key().toStdString() << " opens no transaction any more: take its row out";
}
