#pragma once
// Writing the bank account list (nganhang of the reference file) without its
// window: a row with the rename of its name and account number carried into
// the opening balances and both sides of the voucher lines.
#include "catalogs/catalogwrite.h"
#include "core/writeresult.h"

#include <QtCore/QString>

struct WriteContext;

namespace banks {

struct Row {
    QString tennganhang;
    QString tentaikhoannganhang;
    QString Sohieutaikhoannganhang;
    QString MauUNC;
    QString chutat;
};

// The stored name and number whose rename goes into the data.
struct Rename {
    QString oldName;
    QString oldNumber;
};

// Writes the row (id 0 adds one) with its sort key and stamps the reference
// file; with `carry`, the data that named the old pair takes the new one. One
// transaction. `id`: the row's.
catalogwrite::RowSaved save(const WriteContext& ctx, qint64 id, const Row& v, const Rename* carry);

} // namespace banks
