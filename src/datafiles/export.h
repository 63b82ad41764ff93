#pragma once
// Export for another computer: copies of the three data files in use under
// <program>/XuatDL/<unit key>/, the key made from the unit's name and the year.
#include "datafiles/datacopy.h"

#include <QtCore/QString>

namespace datafiles {

// The unit key: the name without diacritics and blanks when that has at most
// 20 characters, otherwise the first two characters of the name and of the
// text after each blank, cut to 20; then the year. Characters a file name
// cannot hold become "_".
QString unitFileKey(const QString& unitName, const QString& year);

enum class ExportOutcome { Exported, NoUnitName, CopyFailed };
struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Exported;
    QString folder; // <program>/XuatDL/<unit key>
};
// Copies the reference, finance and assets file in use into the export
// folder (made when missing), each consistent, over earlier exports.
ExportResult exportData(const DataContext& c);

} // namespace datafiles
