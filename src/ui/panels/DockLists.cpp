#include "DockLists.h"

#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "wxFrPanel.h"

#include <algorithm>

// A first form of the dock lists: filing and removal; the group work comes
// with the full palette window.

const int DockWalkOrder[7] = {0, 1, 5, 3, 2, 4, 6};

namespace
{
DockList g_lists[DockState::Count];
DockList g_none;
}

DockList& GetDockList(int state)
{
    if (state < 0 || state >= DockState::Count)
    {
        g_none.clear();
        return g_none;
    }
    return g_lists[state];
}

void InsertPanelAt(wxFrPanel* palette, DockList& list, int index)
{
    if (index < 0 || index >= int(list.size()))
        list.push_back(palette);
    else
        list.insert(list.begin() + index, palette);
}

void FilePanelInDockList(wxFrPanel* palette, int& state, int index)
{
    if (state >= 0 && state < DockState::Count)
        InsertPanelAt(palette, g_lists[state], index);
}

void RemovePanelFromDockLists(wxFrPanel* palette)
{
    for (DockList& list : g_lists)
    {
        auto found = std::find(list.begin(), list.end(), palette);
        if (found != list.end())
            list.erase(found);
    }
}

void InstallPaletteFramework() {}

void ShowAllPanels() {}
void HideAllPanels() {}
void ApplyAcceleratorsToAllPanels() {}
void SetContentModeOfAllPanels(int, int) {}
void SetMainToolbarMode(int, int) {}
void UpdatePageStrips(bool, bool) {}
void RefreshAllPanels() {}
void RememberPanelPositions() {}
void FreezeAllPanels(std::vector<wxWindow*>&) {}
void ThawFrozenPanels(std::vector<wxWindow*>&) {}
bool IsPointOverPanel(const wxPoint&) { return false; }

bool RequestHighlight(int) { return false; }
void HighlightPanel(bool, int, bool) {}
void ClearPanelHighlight(bool) {}
void DrawHighlightIfCurrent(wxWindow*) {}
