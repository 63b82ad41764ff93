#pragma once
// Posting check of one voucher line against the fixed accounting rules keyed
// on its accounts. It only reports: the text naming every problem found is
// left in G().gThongBao (empty when the line is sound).
namespace db {
class Recordset;
}

// rs: positioned on the line (layout of chitietct or chitietcttemp). Does
// nothing in the simple mode (gCoDungTaiKhoan false) or on an empty recordset.
// A field the line lacks ends the check with the texts found so far.
void KiemTraDinhKhoan(db::Recordset& rs);
