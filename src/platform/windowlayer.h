#pragma once
// The first include of every header of the window layer: the windows (frm*.h,
// *_ui.h) and the platform's widget kits (platform/forms, platform/report).
// Only the libraries that link the widget kit define DORVANEL_WINDOW_LAYER
// (CMakeLists.txt), so a window header reached from windowless code, or from
// the platform kit, stops the build here. scripts/check_layers.sh fails for a
// window header that does not start with this include.
#ifndef DORVANEL_WINDOW_LAYER
#error "A window header (frm*.h, *_ui.h, platform/forms, platform/report) is included from windowless code: windowless code takes what a window knows as values or a context, and the window layer links it from above."
#endif
