/*
 * Sends the main window's stop and wait requests to the installed hooks, each falling back by
 * itself on the template checkers when its hook is empty.
 */
#include "TemplateThreadHooks.h"

#include "TemplateCheckers.h"

#include <wx/log.h>

namespace {

TemplateThreadHooks installed;

} // namespace

void SetTemplateThreadHooks(TemplateThreadHooks hooks)
{
    installed = std::move(hooks);
}

void AskTemplateThreadToStop()
{
    if (installed.requestStop)
    {
        installed.requestStop();
        return;
    }
    // Set before the wake, so that a woken checker finds it.
    TemplatesStop = true;
    WakeTemplateCheckers();
}

void StopTemplateThreadAndWait()
{
    AskTemplateThreadToStop();
    if (installed.waitOutOfCriticalStep)
        installed.waitOutOfCriticalStep();
    else if (!StopTemplateCheckers(installed.checkerWait, false))
        wxLogWarning("A template check was still running when the main window closed.");
}
