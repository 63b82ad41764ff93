/*
 * Builds bare file names without folders; one shared prefix and suffix serve naming, listing and
 * the ended-copy test, so these three agree on which files are work databases.
 */
#include "core/paths.h"
#include "platform/files/files.h"

namespace {
const QString kWorkPrefix = QStringLiteral("HT-");
const QString kWorkSuffix = QStringLiteral(".MDB");
} // namespace


QString workFileName()
{
    return files::processFileName(kWorkPrefix, kWorkSuffix);
}

QString workFilePattern()
{
    // The dash in the prefix keeps year files such as HT2024.MDB out of the match.
    return kWorkPrefix + u'*' + kWorkSuffix;
}

bool workFileOfEndedCopy(const QString& name)
{
    return files::processFileEnded(name, kWorkPrefix, kWorkSuffix);
}

QString financeFileName(const QString& year)
{
    return QStringLiteral("TCCD") + year + QStringLiteral(".MDB");
}

QString referenceFileName(const QString& year)
{
    return QStringLiteral("HT") + year + QStringLiteral(".MDB");
}

QString TenFileVTTS()
{
    return QStringLiteral("VTTS.MDB");
}
