#include "MontazFileServices.h"

#include "DataProstredi.h"

#include <atomic>

namespace
{
// Set on the GUI thread at start; read by loads on any thread.
std::atomic<bool (*)(const CProstredi*)> crossLookup{nullptr};
std::atomic<void (*)(CProstredi*)> advancedSwitch{nullptr};
std::atomic<void (*)(CProstredi*)> positionError{nullptr};

// A worker's copy of the document must not reach its controller.
CProstredi* ReachableController(const DataProstredi* document)
{
    if (!document || document->detached)
        return nullptr;
    return document->GetController();
}
} // namespace

void SetMontazFileServices(const MontazFileServices& services)
{
    crossLookup.store(services.getCrossPreference);
    advancedSwitch.store(services.showAdvancedLayout);
    positionError.store(services.showPositionError);
}

bool GetCrossPreference(const DataProstredi* document, bool fallback)
{
    CProstredi* const controller = ReachableController(document);
    const auto lookup = crossLookup.load();
    return (controller && lookup) ? lookup(controller) : fallback;
}

bool ShowAdvancedLayout(DataProstredi* document)
{
    CProstredi* const controller = ReachableController(document);
    const auto action = advancedSwitch.load();
    if (!controller || !action)
        return false;
    action(controller);
    return true;
}

bool ShowPositionError(DataProstredi* document)
{
    CProstredi* const controller = ReachableController(document);
    const auto action = positionError.load();
    // A headless job has nobody to read the message.
    if (!controller || !action || !document->HasControllerWindow())
        return false;
    action(controller);
    return true;
}
