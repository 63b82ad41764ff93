#pragma once
#include "platform/windowlayer.h"
// The year-end tools and the data checks behind their menu items, with the
// windows they open.
#include <QtCore/QString>

struct RunContext;

namespace yearend {

// Runs the command of a menu key ("mnuchuyensodu", "mnuchuyenvattu",
// "mnukhoiphucsodu", "mnukiemtra", "mnuktraTS"; letter case ignored), unless
// a task window is open for work (KiemTraDangLam tells it); false when the
// key is none of them.
bool runMenuCommand(const QString& key, const RunContext& run);
// Registers runMenuCommand as the main window's command of each of those
// keys.
void registerMenuCommands();
// Lets the commands reach their windows: the notice's running count, the
// asset window and the results window of the accounting check.
void installWindowHooks(const RunContext& run);

} // namespace yearend
