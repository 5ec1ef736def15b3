#include "DockLists.h"

#include "CProstredi.h"
#include "Casovac.h"
#include "PaletteGlobals.h"
#include "PointerSource.h"
#include "TFrame.h"
#include "wxFrPanel.h"
#include "wxVPanel.h"

#include <wx/sizer.h>

#include <algorithm>

// A first form of the dock animation: every step is the last one. The
// areas take their thickness, the docked palettes stand at their targets
// in their docked size and the drop indicator at its place, all at once.
// The stepped animation and the fades replace it.

namespace
{
// Gives the sizer items of the areas the thickness the relayout decided;
// true when one changed.
bool ApplyAreaExtents()
{
    wxSizer* sizer = DockAreas.sizer;
    if (!sizer)
        return false;
    struct AreaExtent
    {
        wxWindow* area;
        int state;
        bool height;
    };
    const AreaExtent areas[] = {
        {DockAreas.aboveCanvas, DockState::AboveCanvas, true},
        {DockAreas.topStrip, DockState::TopStrip, true},
        {DockAreas.topToolbar, DockState::TopToolbar, true},
        {DockAreas.leftColumn, DockState::LeftColumn, false},
        {DockAreas.leftToolbar, DockState::LeftToolbar, false},
        {DockAreas.rightColumn, DockState::RightColumn, false},
    };
    bool changed = false;
    for (const AreaExtent& entry : areas)
    {
        if (!entry.area)
            continue;
        wxSizerItem* item = sizer->GetItem(entry.area, true);
        if (!item)
            continue;
        const wxSize minimum = item->GetMinSize();
        const int extent = DockLayout.extent[entry.state];
        if ((entry.height ? minimum.y : minimum.x) == extent)
            continue;
        item->SetMinSize(entry.height ? wxSize(-1, extent) : wxSize(extent, -1));
        changed = true;
    }
    if (changed)
    {
        if (DockAreas.mainWindow)
            DockAreas.mainWindow->Layout();
        else
            sizer->Layout();
    }
    return changed;
}

void PlaceIndicator()
{
    TFrame* indicator = GetDropIndicator();
    if (!indicator)
        return;
    if (indicator->offFlag)
    {
        indicator->SetTransparent(0);
        return;
    }
    wxSize size = indicator->targetSize;
    if (DockAreas.rightColumn)
    {
        // The indicator never reaches past the main window's client area.
        const wxRect client = GetMainClientScreenRect();
        size.x = std::max(0, std::min(size.x, client.x + client.width - indicator->targetPos.x));
    }
    indicator->SetSize(indicator->targetPos.x, indicator->targetPos.y, std::max(size.x, 1),
                       std::max(size.y, 1));
    indicator->SetTransparent(255);
}

void PlaceDockedPalettes(bool leftDown)
{
    for (int state : {DockState::AboveCanvas, DockState::LeftColumn, DockState::RightColumn,
                      DockState::TopStrip, DockState::TopToolbar, DockState::LeftToolbar})
        for (wxFrPanel* palette : GetDockList(state))
        {
            // The palette the user resizes keeps the size under the mouse.
            if (palette->moved)
            {
                if (leftDown)
                    continue;
                palette->moved = false;
            }
            const wxRect target(palette->targetPos, wxSize(palette->minWidth, palette->minHeight));
            if (palette->GetRect() == target)
                continue;
            palette->sizingGuard = true;
            palette->SetRectKeepingMinHeight(target);
            palette->sizingGuard = false;
        }
}
} // namespace

void AnimateDockStep(bool /*finish*/)
{
    if (Casovac* timer = GetAnimationTimer())
    {
        timer->Stop();
        timer->stepsLeft = 0;
        timer->currentStep = 0;
    }
    DockLayout.ghostOnly = false;
    DockLayout.canvasAnimating = false;
    ApplyAreaExtents();
    PlaceIndicator();
    PlaceDockedPalettes(IsLeftButtonDown());
    for (int state : {DockState::AboveCanvas, DockState::LeftColumn, DockState::RightColumn,
                      DockState::TopStrip})
        for (wxFrPanel* palette : GetDockList(state))
            palette->dockSlotValid = true;
    EndPanelFades();
    if (Palettes.controller)
        Palettes.controller->RedrawAfterDockAnimation();
}

// No palette fades in before the fades are written.
void EndPanelFades() {}
