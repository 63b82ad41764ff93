// Compiled as the windows are: the window layer's guard lets them through.
#include "platform/windowlayer.h"
