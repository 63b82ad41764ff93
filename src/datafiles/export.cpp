// Export of the data files in use into a folder named after the unit.
#include "datafiles/export.h"

#include "platform/text/vntext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <sqlite3.h>

namespace datafiles {

namespace {

// Reads the first row by rowid through its own read-only handle. A failed open or query, a missing
// row or a NULL all give an empty name, which exportData reports as NoUnitName.
QString unitName(const QString& referencePath)
{
    sqlite3* h = nullptr;
    QString name;
    if (sqlite3_open_v2(QFile::encodeName(referencePath).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT tendonvi FROM thongtinchung ORDER BY rowid LIMIT 1", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // Stands outside the test because sqlite3_open_v2 can hand back a handle even when it fails,
    // and that handle must be closed too.
    sqlite3_close(h);
    return name;
}

} // namespace

QString unitFileKey(const QString& unitName, const QString& year)
{
    const QString plain = vntext::stripDiacritics(unitName);
    QString key = QString(plain).remove(u' ');
    // A long name shrinks to the first two letters of each word: "Cong ty Thuong mai Hoa Binh" has
    // 22 letters without spaces, so it becomes "CotyThmaHoBi".
    if (key.size() > 20) {
        key = plain.left(2);
        for (qsizetype i = 0; i < plain.size(); ++i)
            if (plain[i] == u' ')
                key += plain.mid(i + 1, 2);
        key = key.left(20);
    }
    // Added after the cut to 20, so the year is never shortened, and before the replacement below,
    // which covers it too.
    key += year;
    for (QChar& ch : key)
        if (ch < QChar(32) || QStringView(u"/\\:*?\"<>|").contains(ch))
            ch = u'_';
    // "." and ".." would name no folder of their own.
    if (key == QLatin1String(".") || key == QLatin1String(".."))
        key.replace(u'.', u'_');
    return key;
}

ExportResult exportData(const DataContext& c)
{
    ExportResult r;
    const QString name = unitName(c.referencePath);
    if (name.trimmed().isEmpty()) {
        r.outcome = ExportOutcome::NoUnitName;
        return r;
    }
    r.folder = c.programFolder + QStringLiteral("/XuatDL/") + unitFileKey(name, c.year);
    bool ok = QDir().mkpath(r.folder);
    for (const QString& source : {c.referencePath, c.financePath, c.assetsPath}) {
        // The first failure stops the later copies; files already copied stay in the folder.
        ok = ok && copyDatabaseFile(c.session, source, r.folder + u'/' + QFileInfo(source).fileName(),
                               QStringLiteral("Xuat du lieu cho may khac"));
    }
    if (!ok)
        r.outcome = ExportOutcome::CopyFailed;
    return r;
}

} // namespace datafiles
