#include "DockLists.h"
#include "InterfaceUpdates.h"
#include "MainToolbars.h"
#include "UpperWindowCalls.h"
#include "wxMainFrm.h"

// The window's side of the controller's sweep: its own toolbars' tool
// states first, then every palette control that is registered.
void wxMainFrm::UpdateInterfaceState(bool force)
{
    if (toolStatesOnly && toolbars)
        toolbars->UpdateToolStates();
    else
        UpdateToolbars();
    if (CProstredi* owner = GetController())
    {
        UpdateInterfaceControls(*owner, force);
        if (const auto& rows = GetMarkPaletteCalls().updateMarkSetRows)
            rows(*owner);
    }
}

// Only the info palette's mark page: a drag step must not pay for the
// whole sweep.
void wxMainFrm::UpdateMarkControls(bool force)
{
    CProstredi* owner = GetController();
    if (owner && UpdateInfoPanel(*owner, force))
        RelayoutPanels(-1, 0, true, false, false, false, nullptr);
}

void wxMainFrm::UpdateUnitControls()
{
    if (CProstredi* owner = GetController())
        ::UpdateUnitControls(*owner, nullptr);
}
