#pragma once
// The program's paths, all under the program folder P with "/" as separator
// and one spelling per file: P/data/HT-<machine>-<process id>.MDB (the work
// database of each running copy), P/data/HT<year>.MDB, P/data/VTTS.MDB,
// P/data/TCCD<year>.MDB, the templates in P/data.
#include <QtCore/QString>

// Sets gThuMucChuongTrinh (without a trailing "/") and every local path for
// the year: gThuMucDataLocal, gDuongDanHTLocal, gDuongDanHTNamLocal,
// gDuongDanVTTSLocal, gDuongDanTCCDLocal, gDuongDanTCCDGoc.
void buildProgramPaths(const QString& programFolder, const QString& year);
// Rebuilds gDuongDanTCCDLocal and gDuongDanHTNamLocal for another year.
void buildLocalYearPaths(const QString& year);
// Points the active files at the machine's own ones: gDuongDanTCCD,
// gDuongDanHT, gDuongDanVTTS, gThuMucDuLieu.
void useLocalPaths();
// From the active finance path T (ending in "TCCD<year>.MDB", 12 characters):
// gThuMucDuLieu = T without "/" and its file name, gDuongDanHT = that folder,
// "/" and the file name with "TCCD" turned into "HT", gDuongDanVTTS = the
// folder and "/VTTS.MDB".
void deriveDataPaths(const QString& financePath);

// The work database of this running copy: "HT-<machine>-<process id>.MDB".
// Each copy started from one program folder (twice on one machine, or from a
// shared installation) keeps its scratch tables apart from the others'.
QString workFileName();
// The wildcard that lists every copy's work database ("HT-*.MDB"), and
// whether the one named `name` belongs to a copy on this machine that ended.
QString workFilePattern();
bool workFileOfEndedCopy(const QString& name);

// File names of one year.
QString financeFileName(const QString& year); // TCCD<year>.MDB
QString referenceFileName(const QString& year); // HT<year>.MDB
QString TenFileVTTS();                        // VTTS.MDB

// Fixed paths under the program folder.
QString reportFolder();   // P/report
QString sysmemPath();  // P/data/sysmem
QString sysmem2Path(); // P/data/sysmem2
// Template of a file kind ("TC", "VTTS", "HT", "HTTK", letter case ignored):
// P/data/TCCDgoc.MDB, VTTSgoc.mdb, HTgoc.MDB, HTTKgoc.MDB; empty for another word.
QString templateFilePath(const QString& kind);
