#include "startup/sysmem.h"
#include "startup/programpaths.h"
#include "startup/datafiles.h"
#include "core/fileutil.h"
#include "core/globals.h"
#include "core/paths.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include "platform/db/filecopy.h"
#include "platform/files/files.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

QStringList parseFields(const QString& s)
{
    QStringList fields;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (s[i] == u' ' || s[i] == u'\t'))
            ++i;
        if (i >= n)
            break;
        if (isLineEnd(s[i])) {
            ++i;
            continue;
        }
        QString field;
        if (s[i] == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += s[i++];
            }
            while (i < n && s[i] != u',' && !isLineEnd(s[i]))
                ++i;
        } else {
            while (i < n && s[i] != u',' && !isLineEnd(s[i]))
                field += s[i++];
            field = field.trimmed();
        }
        if (i < n && s[i] == u',')
            ++i;
        fields << field;
    }
    return fields;
}

QString quoted(const QString& field)
{
    QString f = field;
    f.replace(u'"', QStringLiteral("\"\""));
    return u'"' + f + u'"';
}

} // namespace

QStringList readFields(const QString& path, bool* opened)
{
    // The good-check record beside the shared files is read at every start:
    // on a share each look at the file is a round trip.
    QByteArray content;
    const bool read = files::readWhole(path, &content);
    if (opened)
        *opened = read;
    return read ? parseFields(QString::fromUtf8(content)) : QStringList();
}

bool writeRecords(const QString& path, const QList<QStringList>& records)
{
    QByteArray out;
    for (const QStringList& r : records) {
        QStringList q;
        for (const QString& f : r)
            q << quoted(f);
        out += q.join(u',').toUtf8() + "\r\n";
    }
    // Written whole or not at all: a failed write (a full disk) keeps the old
    // content, and the new one's name reaches the disk with it.
    return db::writeWholeFile(path, out);
}

QString currentYear()
{
    return QString::number(QDate::currentDate().year()).rightJustified(4, u'0');
}

bool isPlausibleYear(const QString& t)
{
    if (t.size() != 4)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    const int v = t.toInt();
    const int thisYear = QDate::currentDate().year();
    return v >= 1990 && v <= 2100 && qAbs(v - thisYear) <= 15;
}

bool readSysmem()
{
    SharedState& g = G();
    const QString path = sysmemPath();
    if (TonTaiFile(path).isEmpty())
        return false;
    bool opened = false;
    const QStringList fields = readFields(path, &opened);
    bool defaults = false;
    if (fields.isEmpty()) {
        useLocalPaths();
        defaults = true;
    } else {
        g.gDuongDanTCCD = fields.at(0);
        deriveDataPaths(g.gDuongDanTCCD);
    }
    if (fields.size() < 2) {
        g.gDanhSachBackup = QStringLiteral(" ");
        defaults = true;
    } else {
        g.gDanhSachBackup = fields.at(1);
    }
    if (fields.size() < 3) {
        g.gNamLamViec = currentYear();
        defaults = true;
    } else {
        g.gNamLamViec = fields.at(2);
        // A year that is not 4 digits cannot name a finance file; it would
        // also end up inside every local path. One the year dialog refuses
        // (1899, a year far from today) would make and open empty files of
        // that year.
        if (!isPlausibleYear(g.gNamLamViec)) {
            g.gNamLamViec = currentYear();
            defaults = true;
        } else {
            buildLocalYearPaths(g.gNamLamViec);
            const QString suffix = QStringLiteral("tccd") + g.gNamLamViec + QStringLiteral(".mdb");
            if (!g.gDuongDanTCCD.toLower().endsWith(suffix)) {
                g.gNamLamViec = currentYear();
                defaults = true;
            }
        }
    }
    return !defaults;
}

void writeDefaultSysmem()
{
    SharedState& g = G();
    g.gNamLamViec = currentYear();
    // The local paths follow the year written beside them, or the next start
    // would refuse the memory again.
    buildLocalYearPaths(g.gNamLamViec);
    useLocalPaths();
    g.gDanhSachBackup = QStringLiteral(" ");
    writeSysmem();
}

QString sysmemNotSavedMessage()
{
    return QStringLiteral("Không ghi được file ghi nhớ của chương trình (") + sysmemPath() +
           QStringLiteral(") do ổ đĩa đầy, hỏng hoặc không có quyền ghi: lần chạy sau chương trình sẽ mở lại"
                          " file dữ liệu đã dùng trước đó.");
}

bool writeSysmem()
{
    const SharedState& g = G();
    const QString path = sysmemPath();
    BoChiDoc(path);
    return writeRecords(path, {{g.gDuongDanTCCD, g.gDanhSachBackup, g.gNamLamViec}});
}

void updateSysmem2()
{
    const QString path = sysmem2Path();
    const QString active = G().gDuongDanTCCD;
    if (TonTaiFile(path).isEmpty()) {
        BoChiDoc(path);
        writeRecords(path, {{active}});
        return;
    }
    const QStringList fields = readFields(path);
    QStringList entries;
    for (int i = 0; i < 21; ++i)
        entries << fields.value(i);
    if (entries.at(0).compare(active, Qt::CaseInsensitive) == 0)
        return;
    BoChiDoc(path);
    QList<QStringList> lines{{active}};
    for (int i = 0; i <= 20; ++i) {
        const QString& e = entries.at(i);
        if (!e.isEmpty() && e.compare(active, Qt::CaseInsensitive) != 0)
            lines << QStringList{e};
        if (e.isEmpty())
            break;
    }
    writeRecords(path, lines);
}

QStringList readSysmem2()
{
    return readFields(sysmem2Path());
}

bool writeSysmem2Choice(const QString& chosenPath)
{
    const QString path = sysmem2Path();
    const QStringList earlier = readFields(path);
    QList<QStringList> lines{{chosenPath}};
    for (const QString& e : earlier) {
        if (lines.size() > 21)
            break;
        if (e.trimmed().isEmpty() || e.compare(chosenPath, Qt::CaseInsensitive) == 0)
            continue;
        lines << QStringList{e};
    }
    BoChiDoc(path);
    return writeRecords(path, lines);
}

namespace {

// A path inside an entry: "%", ";" and every "-" that could join a "--"
// (one beside another, or the last character) are written as %25, %3B and
// %2D, so that no path splits its entry or reads as the separator. Paths
// without these characters are stored as they are.
QString encodePath(const QString& path)
{
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar ch = path[i];
        if (ch == u'%')
            out += QStringLiteral("%25");
        else if (ch == u';')
            out += QStringLiteral("%3B");
        else if (ch == u'-' && (i + 1 == path.size() || path[i + 1] == u'-' || (i > 0 && path[i - 1] == u'-')))
            out += QStringLiteral("%2D");
        else
            out += ch;
    }
    return out;
}

QString decodePath(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size()) {
            const QString code = text.mid(i + 1, 2).toUpper();
            const QChar ch = code == QLatin1String("25")   ? u'%'
                             : code == QLatin1String("3B") ? u';'
                             : code == QLatin1String("2D") ? u'-'
                                                           : QChar();
            if (!ch.isNull()) {
                out += ch;
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Where the backup path of the entry at `at` starts, for `dataPath`; -1 when
// the entry is not that file's. Entries written before paths were escaped
// are still found by their plain path.
qsizetype backupPathStart(const QString& map, qsizetype at, const QString& dataPath)
{
    const qsizetype semi = map.indexOf(u';', at);
    const QStringView entry = QStringView(map).mid(at, semi < 0 ? -1 : semi - at);
    const qsizetype dash = entry.indexOf(QStringLiteral("--"));
    if (dash >= 0 && decodePath(entry.left(dash).toString()).compare(dataPath, Qt::CaseInsensitive) == 0)
        return at + dash + 2;
    if (entry.startsWith(QString(dataPath + QStringLiteral("--")), Qt::CaseInsensitive))
        return at + dataPath.size() + 2;
    return -1;
}

} // namespace

int backupEntryIndex(const QString& map, const QString& dataPath)
{
    if (dataPath.isEmpty())
        return -1;
    qsizetype start = 0;
    while (start < map.size()) {
        qsizetype s = start;
        while (s < map.size() && map[s] == u' ')
            ++s;
        if (backupPathStart(map, s, dataPath) >= 0)
            return int(s);
        const qsizetype semi = map.indexOf(u';', start);
        if (semi < 0)
            break;
        start = semi + 1;
    }
    return -1;
}

QString copyInEntry(const QString& map, const QString& dataPath)
{
    const int at = backupEntryIndex(map, dataPath);
    if (at < 0)
        return QString();
    const qsizetype from = backupPathStart(map, at, dataPath);
    const qsizetype semi = map.indexOf(u';', from);
    return decodePath(map.mid(from, semi < 0 ? -1 : semi - from));
}

QString recordBackupCopy(const QString& map, const QString& dataPath, const QString& backupPath)
{
    const QString entry = encodePath(dataPath) + QStringLiteral("--") + encodePath(backupPath);
    const int at = backupEntryIndex(map, dataPath);
    if (at < 0)
        return map.trimmed() + entry + u';';
    const qsizetype semi = map.indexOf(u';', at);
    if (semi < 0)
        return map.left(at) + entry + u';';
    return map.left(at) + entry + map.mid(semi);
}
