/*
 * Composes the run's paths as text, most of them stored in the shared state. buildProgramPaths has
 * to run first, because the year, report, sysmem and template paths all start from the program
 * folder it stores. The active paths then come either from useLocalPaths, which copies the local
 * set, or from deriveDataPaths, which works from a finance path.
 */
#include "startup/programpaths.h"
#include "core/globals.h"
#include "schema/schema.h"

void buildProgramPaths(const QString& programFolder, const QString& year)
{
    SharedState& g = G();
    QString p = programFolder;
    // The size test keeps a bare "/" from being cut to an empty string.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    g.gThuMucChuongTrinh = p;
    g.gThuMucDataLocal = p + QStringLiteral("/data");
    g.gDuongDanHTLocal = g.gThuMucDataLocal + u'/' + workFileName();
    g.gDuongDanVTTSLocal = g.gThuMucDataLocal + u'/' + TenFileVTTS();
    g.gDuongDanTCCDGoc = g.gThuMucDataLocal + u'/' + schemadef::templateName(schemadef::FileKind::Finance);
    // Must follow the assignment of gThuMucChuongTrinh, which it reads back.
    buildLocalYearPaths(year);
}

void buildLocalYearPaths(const QString& year)
{
    SharedState& g = G();
    const QString data = g.gThuMucChuongTrinh + QStringLiteral("/data");
    g.gDuongDanHTNamLocal = data + u'/' + referenceFileName(year);
    g.gDuongDanTCCDLocal = data + u'/' + financeFileName(year);
}

void useLocalPaths()
{
    SharedState& g = G();
    g.gDuongDanTCCD = g.gDuongDanTCCDLocal;
    // The active HT path is the year's reference file, not the work file in gDuongDanHTLocal.
    g.gDuongDanHT = g.gDuongDanHTNamLocal;
    g.gDuongDanVTTS = g.gDuongDanVTTSLocal;
    g.gThuMucDuLieu = g.gThuMucDataLocal;
}

void deriveDataPaths(const QString& financePath)
{
    SharedState& g = G();
    const QString t = financePath.trimmed();
    // 13 is the 12-character name plus its "/": "/srv/kt/TCCD2024.MDB" gives "/srv/kt", then
    // "HT2024.MDB" below. Shorter text gives an empty folder.
    const QString folder = t.left(qMax(0, int(t.size()) - 13));
    QString name = t.right(12);
    // Done on the name alone, so a folder containing "TCCD" keeps its spelling.
    name.replace(QStringLiteral("TCCD"), QStringLiteral("HT"), Qt::CaseInsensitive);
    g.gThuMucDuLieu = folder;
    g.gDuongDanHT = folder + u'/' + name;
    g.gDuongDanVTTS = folder + u'/' + TenFileVTTS();
}

QString reportFolder()
{
    return G().gThuMucChuongTrinh + QStringLiteral("/report");
}

QString sysmemPath()
{
    return G().gThuMucChuongTrinh + QStringLiteral("/data/sysmem");
}

QString sysmem2Path()
{
    return G().gThuMucChuongTrinh + QStringLiteral("/data/sysmem2");
}

QString templateFilePath(const QString& kind)
{
    using schemadef::FileKind;
    FileKind k;
    if (kind.compare(QLatin1String("TC"), Qt::CaseInsensitive) == 0)
        k = FileKind::Finance;
    else if (kind.compare(QLatin1String("VTTS"), Qt::CaseInsensitive) == 0)
        k = FileKind::Assets;
    else if (kind.compare(QLatin1String("HT"), Qt::CaseInsensitive) == 0)
        k = FileKind::Work;
    else if (kind.compare(QLatin1String("HTTK"), Qt::CaseInsensitive) == 0)
        k = FileKind::Reference;
    else
        return QString();
    return G().gThuMucChuongTrinh + QStringLiteral("/data/") + schemadef::templateName(k);
}
