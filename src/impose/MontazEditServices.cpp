#include "MontazEditServices.h"

#include "DataProstredi.h"

#include <atomic>

namespace
{
// Set on the GUI thread at start; read wherever an imposition is edited.
std::atomic<bool (*)(DataProstredi*)> autoFillQuestion{nullptr};
} // namespace

void SetMontazEditServices(const MontazEditServices& services)
{
    autoFillQuestion.store(services.askAutoFillOff);
}

bool AskAutoFillOff(DataProstredi* document)
{
    const auto ask = autoFillQuestion.load();
    if (!ask || !document || document->detached || !document->GetController())
        return false;
    return ask(document);
}
