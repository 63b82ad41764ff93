#pragma once
#include "platform/windowlayer.h"
// What the program gives the platform kits at start-up: its message routine
// for the forms and report kits and, for the report runner, where the
// program folder is read from.
void installPlatformHooks();
