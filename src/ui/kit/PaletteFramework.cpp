#include "PaletteFramework.h"

#include "PaletteOwner.h"

namespace
{
PaletteFrameworkCalls g_calls;
}

void SetPaletteFrameworkCalls(const PaletteFrameworkCalls& calls)
{
    g_calls = calls;
}

const PaletteFrameworkCalls& GetPaletteFrameworkCalls()
{
    return g_calls;
}

bool RelayoutDocksFor(PaletteOwner* palette)
{
    if (!g_calls.relayoutPanels)
        return false;
    const bool floating = palette && palette->dockState == DockState::Floating;
    return g_calls.relayoutPanels(-1, DockState::Floating, false, false, false, floating, nullptr);
}
