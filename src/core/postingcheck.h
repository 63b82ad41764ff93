#pragma once
// Posting check of one voucher line against the fixed accounting rules keyed
// on its accounts. It only reports: it gives the text naming every problem
// found (empty when the line is sound) and leaves the shared state alone.
#include <QtCore/QString>

namespace db {
class Recordset;
}

// rs: positioned on the line (layout of chitietct or chitietcttemp). Does
// nothing in the simple mode (fullStyle false: accounts not typed in the
// line grid) or on an empty recordset. A field the line lacks ends the check
// with the texts found so far.
QString KiemTraDinhKhoan(db::Recordset& rs, bool fullStyle);
