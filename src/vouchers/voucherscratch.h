#pragma once
// The work database's scratch copies a new voucher is typed into.
#include <QtCore/QString>

struct WriteContext;

namespace vouchers {

// Empties `chungtutemp` (made from the finance file's `chungtu` when the work
// database lacks it) and `chitietcttemp`. False with the engine's error in
// `error` when either cannot be prepared.
bool prepareVoucherScratch(const WriteContext& ctx, QString* error);

} // namespace vouchers
