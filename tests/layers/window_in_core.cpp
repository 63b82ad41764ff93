// Compiled as the windowless program is (layers.* tests in CMakeLists.txt):
// the build must refuse a window header here.
#include "ui/numberbox_ui.h"
