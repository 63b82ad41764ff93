#pragma once
// The failure log data/log.txt under the program folder.
#include <QtCore/QString>

// Appends one entry: two blanks and a line break, twice, then "- ", the date,
// " (", the time, ") : " and the message without diacritics; no line break
// follows. Failures to write are ignored.
void GhiLog(const QString& message);
// Path of the log file of the run.
QString DuongDanLog();
