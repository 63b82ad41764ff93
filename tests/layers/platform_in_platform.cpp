// Compiled as the platform kit is: its own headers are found.
#include "platform/text/vntext.h"
