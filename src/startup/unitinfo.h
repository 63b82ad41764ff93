#pragma once
// Writing the unit's information (the one row of thongtinchung of the
// reference file) and the voucher preparer of this machine (the same table of
// the machine's own file), without the window.
#include "core/writefailure.h"
#include "core/writeresult.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

struct WriteContext;

namespace unitinfo {

// The unit's information takes an edit right of any area, as its window.
inline constexpr WriterDecl kUnitInfoWriter{"Thông tin chung", WriteRight::AnyEdit, &accessFailedMessage};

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

// Both writes in one transaction over the files they write (the reference
// file, the machine's own); refused with the rights message when the context
// holds no edit right ("s" of any area).
WriteResult save(const WriteContext& ctx, const Values& v);

// An empty table of the reference file gets its row, with a blank in the
// names, so that the window has a row to edit. Refused when the context
// holds no edit right.
WriteResult ensureRow(const WriteContext& ctx);

// The A5 voucher slips print across (or down) on this machine: kept in the
// first row of the machine's own unit table, when it has the column. A
// setting of the machine, not data: any user changes it.
bool setSlipLandscape(const WriteContext& ctx, bool landscape);

} // namespace unitinfo
