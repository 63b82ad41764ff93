#pragma once
#include "platform/windowlayer.h"
// The main window as the layers below it see it: a plain top-level widget
// that owns their windows. They name no class of the main window, which is
// found by its object name.
class QWidget;

namespace ui {

// The program's main window (object name "frmmain"), or nullptr while there
// is none.
QWidget* mainWindow();

} // namespace ui
