// Compiled as the platform kit is: a header of the program is not found.
#include "core/dates.h"
