#pragma once
// Declarations per file kind; each lives in its own source file.
#include "platform/db/tabledef.h"

namespace schemadef {
QList<db::TableDef> financeTables();
QList<db::TableDef> referenceTables();
QList<db::TableDef> assetsTables();
QList<db::TableDef> workTables();
QList<QPair<QString, QString>> workQueries();
} // namespace schemadef
