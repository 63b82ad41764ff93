#include "schema/tables.h"

using namespace db;

namespace schemadef {

QList<TableDef> workTables()
{
    QList<TableDef> t;
    return t;
}

QList<QPair<QString, QString>> workQueries()
{
    return {};
}
} // namespace schemadef
