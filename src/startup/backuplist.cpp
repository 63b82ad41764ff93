/*
 * Builds the table of restorable copies in the shared gBangFileLuu, a row of paths and a row of
 * dates for each kind of data file. LapDanhSachFileLuu takes candidate paths from the recorded
 * backup and from the automatic folder and hands each to ThemFileLuu, which drops missing files
 * and inserts the rest by date. Copies of the same day keep the order in which they were offered,
 * so the order of the calls decides their rank. The table is not cleared first, and the working
 * year and folders are read from the shared state at the time of the call.
 */
#include "startup/backuplist.h"
#include "core/fileutil.h"
#include "core/globals.h"
#include "startup/sysmem.h"
#include "startup/backupset.h"
#include "platform/files/files.h"
#include "platform/text/vntext.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>

namespace {

// "dd/mm/yyyy" -> "yyyymmdd"; "" stays "".
QString dateKey(const QString& ddmmyyyy)
{
    if (ddmmyyyy.isEmpty())
        return QString();
    // The key makes text order equal date order: "17/09/2015" gives "2015" + "09" + "17" =
    // "20150917".
    return ddmmyyyy.right(4) + ddmmyyyy.mid(3, 2) + ddmmyyyy.left(2);
}

} // namespace

void ThemFileLuu(const QString& path, int kind)
{
    if (kind != 0 && kind != 2 && kind != 4)
        return;
    if (TonTaiFile(path).isEmpty())
        return;
    const QDateTime when = files::modified(path);
    if (!when.isValid())
        return;
    const QString date = when.date().toString(QStringLiteral("dd/MM/yyyy"));
    auto& paths = G().gBangFileLuu[kind];
    auto& dates = G().gBangFileLuu[kind + 1];
    if (paths[1].isEmpty()) {
        paths[1] = path;
        dates[1] = date;
        return;
    }
    const QString key = dateKey(date);
    for (int pos = 1; pos <= 7; ++pos) {
        if (paths[pos].compare(path, Qt::CaseInsensitive) == 0)
            return;
        // Strictly older, so a copy of the same day stays ahead of the new one. An empty position
        // has the key "", which sorts before every date, and so takes the file.
        if (dateKey(dates[pos]) < key) {
            // Runs from the end down so that each entry is moved before it is overwritten; what
            // stood at position 7 drops out.
            for (int j = 7; j > pos; --j) {
                paths[j] = paths[j - 1];
                dates[j] = dates[j - 1];
            }
            paths[pos] = path;
            dates[pos] = date;
            return;
        }
    }
}

QString findBackupCopy(const QString& map, const QString& path)
{
    if (map.trimmed().isEmpty())
        return QString();
    const QString backup = copyInEntry(map, path);
    const qsizetype slash = backup.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    // "/x.MDB" lies in the root folder.
    const QString folder = slash == 0 ? QStringLiteral("/") : backup.left(slash);
    // Only the folder is tested here; whether the copy itself exists is left to ThemFileLuu.
    return TonTaiFile(folder).isEmpty() ? QString() : backup;
}

QString TimFileLuu(const QString& path)
{
    return findBackupCopy(G().gDanhSachBackup, path);
}

QString backupFolderKey(const QString& folder)
{
    QString k = vntext::stripDiacritics(folder);
    k.remove(u':');
    k.replace(u'/', u'-');
    k.replace(u'\\', u'-');
    // Runs after the slashes have become "-", so a doubled slash vanishes whole: "//srv/data"
    // gives "--srv-data", then "srv-data".
    k.replace(QStringLiteral("--"), QString());
    k.remove(u' ');
    return k;
}

QString autoBackupFolder()
{
    const QString key = backupFolderKey(G().gThuMucDuLieu);
    // "", "." or ".." would point outside the copies' folder.
    if (key.isEmpty() || key == QLatin1String(".") || key == QLatin1String(".."))
        return QString();
    return G().gThuMucChuongTrinh + QStringLiteral("/Luudulieu/") + key;
}

void LapDanhSachFileLuu()
{
    SharedState& g = G();
    const QString year = g.gNamLamViec;
    const QString tc = QStringLiteral("TCCD") + year + QStringLiteral(".MDB");
    const QString vt = QStringLiteral("VTTS.MDB");
    const QString ht = QStringLiteral("HT") + year + QStringLiteral(".MDB");

    // The recorded backup is offered only as a whole set: one cut short, mixed
    // or made before sets had a record is not.
    const QString finance = TimFileLuu(g.gDuongDanTCCD);
    if (!finance.isEmpty() &&
        backupset::checkSet(backupset::setRecordIn(QFileInfo(finance).absolutePath(), year), {tc, ht, vt},
                            false)
                .verdict == backupset::SetVerdict::Whole) {
        // The three files of a set share one folder, so the other two paths come from the finance
        // path by swapping the name: TCCD2015.MDB becomes VTTS.MDB, then HT2015.MDB.
        QString assets = finance;
        assets.replace(tc, vt, Qt::CaseInsensitive);
        QString reference = assets;
        reference.replace(vt, ht, Qt::CaseInsensitive);
        ThemFileLuu(finance, 0);
        ThemFileLuu(assets, 2);
        ThemFileLuu(reference, 4);
    }
    const QString folder = autoBackupFolder();
    if (folder.isEmpty())
        return;
    for (int i = 1; i <= 5; ++i) {
        // The number is appended after the extension, as in "TCCD2015.MDB01" to "TCCD2015.MDB05".
        const QString n = QStringLiteral("0") + QString::number(i);
        ThemFileLuu(folder + u'/' + tc + n, 0);
        ThemFileLuu(folder + u'/' + vt + n, 2);
        ThemFileLuu(folder + u'/' + ht + n, 4);
    }
    ThemFileLuu(folder + u'/' + tc + QStringLiteral("CU"), 0);
    ThemFileLuu(folder + u'/' + vt + QStringLiteral("CU"), 2);
    ThemFileLuu(folder + u'/' + ht + QStringLiteral("CU"), 4);
    ThemFileLuu(folder + u'/' + tc, 0);
    ThemFileLuu(folder + u'/' + vt, 2);
    ThemFileLuu(folder + u'/' + ht, 4);
}
