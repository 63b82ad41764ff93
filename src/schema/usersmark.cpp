// The mark that users were set for a body's data: kept in the finance file
// and in the reference files (the active one and the machine's own), so that
// a user list lost with its file is told apart from one that never held a
// user. Written by the users' writes; read by the login.
#include "schema/tables.h"

namespace schemadef {

db::TableDef usersMark()
{
    // One row per body's data folder that has users ("" in the data files
    // themselves, the folder in the machine's own reference file).
    return T(QStringLiteral("dauhieunguoidung")).id().txt("thumuc", 255).txt("ngaydat", 10);
}

} // namespace schemadef
