#pragma once
// The two small files in which the program remembers, from one run to the
// next, which data files it works with:
//  - the start-up memory data/sysmem: one record of three quoted fields, the
//    active finance path, the backup map and the working year;
//  - the files used data/sysmem2: one quoted path a line, newest first, at
//    most 22 lines.
// Both are written as quoted records ("a","b"CR LF); a double quote inside a
// field is written twice, so that every path reads back as it was written.
#include <QtCore/QString>
#include <QtCore/QStringList>

// Quoted-field read of a whole file: double quotes removed, commas outside
// quotes and line ends separate fields. `opened` tells whether the file could
// be read at all.
QStringList readFields(const QString& path, bool* opened = nullptr);
// Replaces the file's content with the records, each a list of fields.
bool writeRecords(const QString& path, const QList<QStringList>& records);

// The current calendar year as 4 digits.
QString currentYear();
// A year that may name the files of a year: four digits, within the years
// the program keeps books for and not far from today. The year dialog and
// the start-up memory refuse any other.
bool isPlausibleYear(const QString& year);

// Reads the start-up memory into the shared state (start-up step 4):
// gDuongDanTCCD with the paths derived from it, gDanhSachBackup, gNamLamViec
// and the machine's own finance and reference paths of that year. Returns
// true when the memory is accepted; false when it is missing, unreadable,
// holds fewer than three fields, names a year the year dialog refuses, or
// names a finance file that does not match its year: the caller then writes
// the defaults with writeDefaultSysmem.
bool readSysmem();
// Default memory (start-up step 5): the machine's own files of the current
// calendar year, the backup map " " and that year, in the shared state and in
// the file.
void writeDefaultSysmem();
// Writes the three fields from the shared state (clearing the file's
// read-only attribute first). A file that cannot be written is left as it was.
bool writeSysmem();
// What the user is told when the start-up memory could not be written (a
// full or failing disk, a folder without write permission): the work done
// stands, but the next start opens the files remembered before.
QString sysmemNotSavedMessage();

// Start-up update of the files used with gDuongDanTCCD: a path used again
// moves to the top, a new one pushes the others down; at most 22 lines.
void updateSysmem2();
// Every path of the files used, in order (the data-file window lists them).
QStringList readSysmem2();
// After another data file is chosen: the chosen path first, then the earlier
// paths in order without it and without blanks, at most 21 of them.
bool writeSysmem2Choice(const QString& chosenPath);

// Backup map: records `backupPath` as the last backup copy of `dataPath`.
// An entry "data--backup;" is appended to the map (without its surrounding
// blanks, so " " gives just the entry), or, when the map already holds an
// entry for that data file, its text up to the next ";" is replaced in place.
QString recordBackupCopy(const QString& map, const QString& dataPath, const QString& backupPath);
// Paths in an entry are escaped so that none of their characters ("--",
// ";") can split it; entries of paths without such characters read as plain
// text.
// Position in the backup map where the entry of `dataPath` begins (its path,
// letter case ignored, then "--"), or -1.
int backupEntryIndex(const QString& map, const QString& dataPath);
// The backup path recorded for `dataPath` in the map, or "".
QString copyInEntry(const QString& map, const QString& dataPath);
