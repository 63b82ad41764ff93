#pragma once
// The failure log data/log.txt under the program folder: file and database
// failures that the program survives. Entries are only ever appended.
#include <QtCore/QString>

#include <functional>

// Where the program folder is: the start-up installs it (the program's top
// hands the run's); until it does, nothing is logged.
void setLogFolder(std::function<QString()> programFolder);

// Appends one entry: two blanks and CR LF, twice, then "- ", the date
// "dd/mm/yyyy", " (", the time "hh:mm", ") : " and the message without its
// diacritics; no line end follows. The log is created empty when missing, also
// for an empty message, which writes nothing. Every failure is ignored.
void GhiLog(const QString& message);
// <program folder>/data/log.txt
QString logPath();
