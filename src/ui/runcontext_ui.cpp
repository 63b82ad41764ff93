/*
 * Builds the write and run contexts from the shared state and the one database session, and renews
 * the kept ones.
 */
#include "ui/runcontext_ui.h"

#include "core/globals.h"
#include "platform/db/session.h"

WriteContext fromSharedState()
{
    return writeContextOf(G(), &db::Session::instance());
}

RunContext theRunContext()
{
    return RunContext::of(G(), &db::Session::instance());
}

void refreshKeptContexts()
{
    // With no kept context alive, none is built.
    if (KeptRunContext::alive() > 0)
        KeptRunContext::refreshAll(theRunContext());
}
