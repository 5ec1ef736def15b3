#include "TemplateThreadHooks.h"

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
        installed.requestStop();
}

void StopTemplateThreadAndWait()
{
    AskTemplateThreadToStop();
    if (installed.waitOutOfCriticalStep)
        installed.waitOutOfCriticalStep();
}
