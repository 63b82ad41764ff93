#include "schema/tables.h"

using namespace db;

namespace schemadef {

QList<TableDef> financeTables()
{
    QList<TableDef> t;
    return t;
}

} // namespace schemadef
