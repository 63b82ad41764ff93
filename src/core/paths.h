#pragma once
// The program's paths, all under the program folder P with "/" as separator
// and one spelling per file: P/data/HT-<machine>-<process id>.MDB (the work
// database of each running copy), P/data/HT<year>.MDB, P/data/VTTS.MDB,
// P/data/TCCD<year>.MDB, the templates in P/data. The paths of the run, which
// the start-up sets in the shared state, are startup/programpaths.h.
#include <QtCore/QString>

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
