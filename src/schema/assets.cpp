#include "schema/tables.h"

using namespace db;

namespace schemadef {

QList<TableDef> assetsTables()
{
    QList<TableDef> t;
    return t;
}

} // namespace schemadef
