#include "schema/tables.h"

using namespace db;

namespace schemadef {

QList<TableDef> referenceTables()
{
    QList<TableDef> t;
    return t;
}

} // namespace schemadef
