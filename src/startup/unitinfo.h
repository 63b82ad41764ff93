#pragma once
// Writing the unit's information (the one row of thongtinchung of the
// reference file) and the voucher preparer of this machine (the same table of
// the machine's own file), without the window.
#include <QtCore/QString>
#include <QtCore/QVariantMap>

struct WriteContext;

namespace unitinfo {

struct Values {
    // The row of the reference file and the columns to write in it (none: the
    // row is left as it is).
    qint64 rowId = 0;
    QVariantMap fields;
    // The preparer's name, written into the machine's own file when it holds
    // the table.
    bool hasPreparer = false;
    QString preparer;
};

// Both writes in one transaction; false with the database's message, or with
// the rights message when the context holds no edit right ("s" of any area).
bool save(const WriteContext& ctx, const Values& v, QString* error);

// An empty table of the reference file gets its row, with a blank in the
// names, so that the window has a row to edit. False when it cannot be written
// or the context holds no edit right.
bool ensureRow(const WriteContext& ctx);

// The A5 voucher slips print across (or down) on this machine: kept in the
// first row of the machine's own unit table, when it has the column.
bool setSlipLandscape(const WriteContext& ctx, bool landscape);

} // namespace unitinfo
