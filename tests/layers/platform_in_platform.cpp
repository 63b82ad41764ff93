// Compiled as the platform kit is: its own headers are found. (The kit's
// sources have the precompiled Qt headers; the probe names what it needs.)
#include <QtCore/QList>

#include "platform/text/vntext.h"
