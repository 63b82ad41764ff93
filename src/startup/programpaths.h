#pragma once
// The paths of the run, as the start-up sets them in the shared state, and the
// fixed paths under the program folder it reads them from. The names of the
// files are core/paths.h.
#include "core/paths.h"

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

// Fixed paths under the program folder.
QString reportFolder();   // P/report
QString sysmemPath();  // P/data/sysmem
QString sysmem2Path(); // P/data/sysmem2
// Template of a file kind ("TC", "VTTS", "HT", "HTTK", letter case ignored):
// P/data/TCCDgoc.MDB, VTTSgoc.mdb, HTgoc.MDB, HTTKgoc.MDB; empty for another word.
QString templateFilePath(const QString& kind);
