#pragma once
// Writing the bank account list (nganhang of the reference file) without its
// window: a row with the rename of its name and account number carried into
// the opening balances and both sides of the voucher lines.
#include "catalogs/catalogrow.h"
#include "catalogs/catalogwrite.h"
#include "core/writeresult.h"

#include <QtCore/QString>

struct WriteContext;

namespace banks {

// The columns of the list a user types (catalogrow.h): the bank, the
// account's name and number, its payment-order layout, its abbreviation.
enum Col { Name, Account, Number, Layout, Abbreviation, ColumnCount };
// The stored column of each.
const char* fieldName(Col c);
using Row = catalogrow::Row<Col, ColumnCount>;

// The stored name and number whose rename goes into the data.
struct Rename {
    QString oldName;
    QString oldNumber;
};

// The row as the writer writes it (id 0: a new one), with the rule that an
// abbreviation names one account only.
catalogwrite::RowSave rowOf(qint64 id, const Row& v);

// Writes the row (id 0 adds one) with its sort key and stamps the reference
// file; with `carry`, the data that named the old pair takes the new one. One
// transaction. `id`: the row's.
catalogwrite::RowSaved save(const WriteContext& ctx, qint64 id, const Row& v, const Rename* carry);

} // namespace banks
