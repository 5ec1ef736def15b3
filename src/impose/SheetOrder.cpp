#include "SheetOrder.h"

#include "DataProstredi.h"

#include <atomic>

namespace
{
// Set on the GUI thread at start; read by the layout pass of any thread.
std::atomic<bool (*)(const CProstredi*)> showAdvancedLookup{nullptr};
std::atomic<int (*)(const CProstredi*)> turnButtonLookup{nullptr};

// A worker's copy of the document must not reach its controller.
CProstredi* ReachableController(const DataProstredi* document)
{
    if (!document || document->detached)
        return nullptr;
    return document->GetController();
}
} // namespace

void SetSheetOrderServices(const SheetOrderServices& services)
{
    showAdvancedLookup.store(services.isShowAdvanced);
    turnButtonLookup.store(services.getTurnButtonState);
}

SheetOrderServices GetSheetOrderServices()
{
    SheetOrderServices services;
    services.isShowAdvanced = showAdvancedLookup.load();
    services.getTurnButtonState = turnButtonLookup.load();
    return services;
}

bool IsShowAdvancedLayout(const DataProstredi* document)
{
    CProstredi* const controller = ReachableController(document);
    const auto lookup = showAdvancedLookup.load();
    return controller && lookup && lookup(controller);
}

int GetMainTurnButtonState(const DataProstredi* document)
{
    CProstredi* const controller = ReachableController(document);
    const auto lookup = turnButtonLookup.load();
    return (controller && lookup) ? lookup(controller) : 0;
}
