#include "TemplateThreadHooks.h"

#include "TemplateCheckers.h"

#include <wx/log.h>

namespace {

TemplateThreadHooks installed;

// As long as the host waits for the interface thread: a checker that is
// still reading a template then is left to end on its own.
constexpr std::chrono::seconds CheckerWait(30);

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
    TemplatesStop = true;
    WakeTemplateCheckers();
}

void StopTemplateThreadAndWait()
{
    AskTemplateThreadToStop();
    if (installed.waitOutOfCriticalStep)
        installed.waitOutOfCriticalStep();
    else if (!StopTemplateCheckers(CheckerWait, false))
        wxLogWarning("A template check was still running when the main window closed.");
}
