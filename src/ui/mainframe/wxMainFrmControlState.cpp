#include "InterfaceUpdates.h"
#include "UpperWindowCalls.h"
#include "wxMainFrm.h"

// The window's side of the controller's sweep: its own toolbars' tool
// states first, then every palette control that is registered.
void wxMainFrm::UpdateInterfaceState(bool force)
{
    UpdateToolbars();
    if (CProstredi* owner = GetController())
    {
        UpdateInterfaceControls(*owner, force);
        if (const auto& rows = GetMarkPaletteCalls().updateMarkSetRows)
            rows(*owner);
    }
}

void wxMainFrm::UpdateUnitControls()
{
    if (CProstredi* owner = GetController())
        ::UpdateUnitControls(*owner, nullptr);
}
