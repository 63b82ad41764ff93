// A pick travels from the picking window to the one that asked as a value:
// the shared fields a lookup used to leave its answer in are written only
// where a copy is kept for the design's sake, and read by no code. A window
// or writer that read one back would take whatever the last lookup, period
// or unit choice left there.
#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The shared fields named in a source's code (comments left out).
QStringList fieldsNamed(const QString& source)
{
    static const QRegularExpression comment(QStringLiteral("//[^\\n]*|/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression field(
        QStringLiteral("\\b(gKetQuaTraCuu2?|gTuNgay(?:Chuan)?|gDenNgay(?:Chuan)?|gBanGhiDaChon)\\b"));
    QString code = source;
    code.remove(comment);
    QStringList out;
    for (auto m = field.globalMatch(code); m.hasNext();) {
        const QString f = m.next().captured(1);
        if (!out.contains(f))
            out << f;
    }
    out.sort();
    return out;
}

bool isWindowFile(const QString& rel)
{
    const QString name = rel.section(u'/', -1);
    return name.startsWith(QLatin1String("frm")) || name.endsWith(QLatin1String("_ui.cpp")) ||
           name.endsWith(QLatin1String("_ui.h"));
}

} // namespace

TEST(SharedPicks, TheScanFindsAFieldInCodeAndNotInAComment)
{
    const struct {
        const char* source;
        QStringList fields;
    } cases[] = {
        {"box->setText(G().gKetQuaTraCuu2);", {"gKetQuaTraCuu2"}},
        {"const QString kind = g.gTuNgay; // the unit's kind", {"gTuNgay"}},
        {"if (g.gKetQuaTraCuu != kNothingPicked) use(g.gDenNgayChuan);", {"gDenNgayChuan", "gKetQuaTraCuu"}},
        {"db::Recordset& r = g.gBanGhiDaChon;", {"gBanGhiDaChon"}},
        {"// the pick used to stand in gTuNgay and gDenNgay", {}},
        {"/* gTuNgayChuan\n   gDenNgayChuan */ int x = 0;", {}},
        {"QString gTuNgayKhac; periodOf(gDenNgayCu);", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldsNamed(QString::fromUtf8(c.source)), c.fields) << c.source;
}

// Every file of the program whose code names one of the fields a pick or a
// period used to travel through, and why.
TEST(SharedPicks, OnlyTheFilesNamedHereTouchThePickAndPeriodFields)
{
    const struct {
        const char* file;
        QStringList fields;
        const char* why;
    } allowed[] = {
        {"core/globals.h",
         {"gBanGhiDaChon", "gDenNgay", "gDenNgayChuan", "gKetQuaTraCuu", "gKetQuaTraCuu2", "gTuNgay", "gTuNgayChuan"},
         "declared"},
        {"lookup/pick.cpp",
         {"gBanGhiDaChon", "gDenNgay", "gDenNgayChuan", "gKetQuaTraCuu", "gKetQuaTraCuu2", "gTuNgay", "gTuNgayChuan"},
         "the copy of a pick kept in the shared state (written, never read)"},
        {"core/dates.cpp", {"gDenNgay", "gDenNgayChuan", "gTuNgay", "gTuNgayChuan"}, "a report period shared"},
        {"books/frminso.cpp", {"gDenNgay", "gTuNgay"}, "the book dialog's typed period shared"},
        // "A lookup waits": the windows' own state word, not a pick's value.
        {"catalogs/catalogframe_ui.cpp", {"gKetQuaTraCuu"}, "a hidden list answers only while a lookup waits"},
        {"vouchers/frmnap.cpp", {"gKetQuaTraCuu"}, "a key after an empty lookup"},
        {"vouchers/frmnap_keys.cpp", {"gKetQuaTraCuu"}, "Esc after an empty lookup"},
        {"vouchers/frmnap_lines.cpp", {"gKetQuaTraCuu"}, "no account message after an empty lookup"},
        {"balances/frmsodudaunam_keys.cpp", {"gKetQuaTraCuu"}, "Esc after an empty lookup"},
        {"budget/frmNSCD_keys.cpp", {"gKetQuaTraCuu"}, "Esc after an empty lookup"},
    };
    const QString root = testsupport::sourceDir() + QStringLiteral("/src");
    QMap<QString, QStringList> found;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList fields = fieldsNamed(QString::fromUtf8(f.readAll()));
        if (!fields.isEmpty())
            found.insert(path.mid(root.size() + 1), fields);
    }
    ASSERT_TRUE(found.contains(QStringLiteral("core/globals.h"))) << "the sources were not found";
    QMap<QString, QStringList> expected;
    for (const auto& a : allowed)
        expected.insert(QLatin1String(a.file), a.fields);
    for (auto i = found.cbegin(); i != found.cend(); ++i) {
        EXPECT_EQ(i.value(), expected.value(i.key()))
            << i.key().toStdString() << ": a pick is taken as the picker's answer (lookup::Pick), a period as a value"
            << (isWindowFile(i.key()) ? "" : "; windowless code reads none of these");
    }
    for (auto i = expected.cbegin(); i != expected.cend(); ++i)
        EXPECT_TRUE(found.contains(i.key())) << i.key().toStdString() << " names none of them any more: take its row out";
}

// No windowless file but the two that keep the shared copies names a field:
// the rule above, said for the files a later change is likeliest to add.
TEST(SharedPicks, NoWindowlessCodeReadsAPickOrAPeriodFromTheSharedState)
{
    const QStringList keepers = {QStringLiteral("core/globals.h"), QStringLiteral("lookup/pick.cpp"),
                                 QStringLiteral("core/dates.cpp")};
    const QString root = testsupport::sourceDir() + QStringLiteral("/src");
    int scanned = 0;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
        if (isWindowFile(rel) || keepers.contains(rel))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
        ++scanned;
        EXPECT_EQ(fieldsNamed(QString::fromUtf8(f.readAll())), QStringList()) << rel.toStdString();
    }
    EXPECT_GT(scanned, 100);
}
