// Every writer's declaration defined in the sources is on the one list the
// rights and busy-file tables are checked against: a writer declared and
// not listed would pass every table unseen.
#include "allwriters.h"
#include "support/testsupport.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The declarations' names defined in the files under `root` ("kName", by the
// file that defines it), and the files scanned.
struct Scan {
    QMultiMap<QString, QString> defined; // name -> file
    int files = 0;
};

Scan scan(const QString& root)
{
    // "WriterDecl kName{", "WriterDecl kName =", "WriterDecl kName(" and
    // "kName = WriterDecl{": every way a declaration is defined.
    static const QRegularExpression typed(QStringLiteral("\\bWriterDecl\\s+(k\\w+)\\s*[{=(]"));
    static const QRegularExpression deduced(QStringLiteral("\\b(k\\w+)\\s*=\\s*WriterDecl\\s*[{(]"));
    Scan out;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        ++out.files;
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpression* re : {&typed, &deduced}) {
            auto m = re->globalMatch(text);
            while (m.hasNext())
                out.defined.insert(m.next().captured(1), path.mid(root.size() + 1));
        }
    }
    return out;
}

QString shortName(const char* listed)
{
    return QString::fromUtf8(listed).section(QStringLiteral("::"), -1);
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
        QFile f(dir.filePath(QStringLiteral("forms.h")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("inline constexpr WriterDecl kOne{\"one\", WriteRight::Budget, nullptr};\n"
                "static const WriterDecl kTwo = {\"two\", WriteRight::Assets, nullptr};\n"
                "constexpr auto kThree = WriterDecl{\"three\", WriteRight::Admin, nullptr};\n"
                "bool run(const WriterDecl& kNotOne, const WriterDecl &decl);\n"
                "Write<> w(ctx, kOne);\n");
        f.close();
        const Scan forms = scan(dir.path());
        EXPECT_EQ(forms.defined.keys(), (QStringList{"kOne", "kThree", "kTwo"}));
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
        {"startup/datafiles.cpp", 2, "a file's upgrade at opening; rows saved from a damaged file"},
        {"startup/userlogin.cpp", 1, "a password stored again under its hash at login"},
        {"startup/databases.cpp", 1, "the lock table of an older finance file"},
        {"startup/startermend.cpp", 3, "the start-up mends of files from earlier charts"},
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
        {"core/changestamp.cpp", 1, "a table made after another's pattern, in the file named"},
        {"books/assetbooks.cpp", 1, "the cost books' marks"},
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
