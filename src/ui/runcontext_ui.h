#pragma once
#include "platform/windowlayer.h"
// The contexts of the run as the windows build them: from the process's
// shared state, which the start-up fills. Windowless code never reaches that
// state; it is handed one of these contexts (or the state itself, where it
// builds a context of its own: writeContextOf, RunContext::of).
#include "core/runcontext.h"

// The writers' context of this moment of the run.
WriteContext fromSharedState();
// The run's context of this moment of the run.
RunContext theRunContext();
// Hands the context of this moment of the run to every kept context: what the
// main window and the start-up windows do once they changed the run (the lock
// date, the year, the data files, the user, the unit's information).
void refreshKeptContexts();
