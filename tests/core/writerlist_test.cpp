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
