#pragma once
#include "platform/windowlayer.h"
// The main window's command "Nhập dữ liệu từ máy khác": the choice and the
// checks of the source file, the offer to import every year of its folder,
// the calls of the imports and the reopening of the data files in use.
struct RunContext;

namespace datafiles {

// The main window has made the busy and the administrator check; `run` is
// the context it handed the command.
void NhapDuLieuMayKhac(const RunContext& run);

} // namespace datafiles
