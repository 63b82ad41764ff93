#pragma once
// Writing the catalogue of member units and departments (phongban of the
// reference file) without its window: the unit-code rules, saving a row with
// the rename it carries into the finance and assets files, deleting, and
// relinking the unit ids of voucher lines and the unit codes of budget reports.
#include "catalogs/catalogrow.h"
#include "catalogs/catalogwrite.h"
#include "core/writeresult.h"

#include <QtCore/QString>

struct WriteContext;

namespace units {

// The columns of the list a user types (catalogrow.h): the unit's name and
// code, address, bank and account, state budget and treasury codes, kind and
// sector.
enum Col { Name, Code, Address, Bank, Account, Budget, Treasury, Kind, Sector, ColumnCount };
// The stored column of each.
const char* fieldName(Col c);
using Row = catalogrow::Row<Col, ColumnCount>;

// Rules of the code box (its text already cleaned): one word, and not a whole
// word of the unit's name. The lines of the rules broken, "" when it passes.
QString codeError(const QString& maphongban, const QString& tenphongban);

// The row as the writer writes it (id 0: a new one), its texts cleaned, with
// the rule that a code names one unit only (letter case ignored).
catalogwrite::RowSave rowOf(qint64 id, const Row& v);

// Writes the row (id 0 adds one) with its sort key and stamps the reference
// file; with a non-empty `oldName` the new name, kind, sector and code go into
// the opening balances, voucher lines and budget reports of the finance file
// and the asset register of the assets file that named the old name, and both
// files are stamped. One transaction. `id`: the row's.
catalogwrite::RowSaved save(const WriteContext& ctx, qint64 id, const Row& v, const QString& oldName = QString());

// Deletes a row and stamps the reference file, in one transaction.
WriteResult remove(const WriteContext& ctx, qint64 id);

// Text of the stored query qrphongbanTK of the finance file.
QString yearQuerySql();
void ensureYearQuery(const WriteContext& ctx);
// Every voucher line's unit ids from the catalogue, by name; 0 for a name the
// catalogue lacks.
WriteResult relinkVoucherLines(const WriteContext& ctx);
// Every budget report whose unit name is in the catalogue takes the unit's
// code. The reports' IDphongban is left alone: it also carries the period
// codes of temporary reports, and any value there marks a report temporary.
WriteResult relinkReportCodes(const WriteContext& ctx);

} // namespace units
