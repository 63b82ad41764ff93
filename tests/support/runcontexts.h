#pragma once
// The contexts of the run a test set up in the shared state, built as the
// window layer builds the program's (ui/runcontext_ui.h), for the tests that
// drive windowless routines: they hand these to what they call.
#include "books/bookbuilder.h"
#include "core/globals.h"
#include "core/runcontext.h"
#include "platform/db/session.h"

namespace testsupport {

inline WriteContext sharedWriteContext()
{
    return writeContextOf(G(), &db::Session::instance());
}

inline RunContext sharedRunContext()
{
    return RunContext::of(G(), &db::Session::instance());
}

inline books::BookContext sharedBookContext()
{
    return books::bookContext(sharedRunContext(), G());
}

inline void refreshKeptFromShared()
{
    if (KeptRunContext::alive() > 0)
        KeptRunContext::refreshAll(sharedRunContext());
}

} // namespace testsupport
