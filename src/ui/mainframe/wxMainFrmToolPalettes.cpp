// The tool palettes the controller refreshes after a selection changed on
// the canvas (a click, a band, a lost capture), and those the idle update
// refreshes after a paint in the custom-mark tool: the info palette shows
// the page and the texts of what is selected now, and the align palette
// learns how many items are selected and where, so that its buttons follow
// the selection the operator just made.

#include "wxMainFrm.h"

#include "DockLists.h"
#include "InterfaceUpdates.h"
#include "LayoutPanelCalls.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"

namespace
{
constexpr int InfoPaletteId = 3613;
} // namespace

void wxMainFrm::UpdateToolPalettes(Montaz& /*current*/)
{
    FillInfoPalette();
    UpdateAlignPalette();
}

void wxMainFrm::FillInfoPalette()
{
    // Only the palette itself; another window under its id is not it.
    if (!controller || !dynamic_cast<wxFrPanel*>(LookupWindow(InfoPaletteId)))
        return;
    // A page of another size moves the palettes docked beside and below it.
    if (UpdateInfoPanel(*controller, false))
        RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
}

void wxMainFrm::UpdateAlignPalette()
{
    // The palette reads the current imposition and its own to-sheet box;
    // closed, it is not there to update.
    const LayoutPanelCalls& layout = GetLayoutPanelCalls();
    if (layout.updateAlignPalette && controller)
        layout.updateAlignPalette(*controller);
}

void wxMainFrm::BindToolPaletteUpdates()
{
    // After a repaint in the custom-mark tool the marks of another sheet
    // may be the ones shown: the align palette counts them again, and the
    // info palette shows what is selected on the sheet in view.
    idleHooks.updateAlignPalette = [this](Montaz&) { UpdateAlignPalette(); };
    idleHooks.fillInfoPalette = [this](Montaz&) { FillInfoPalette(); };
    // A guide pulled from a ruler in another tool, and a layer chosen for
    // the custom marks: the info palette shows the page that belongs to
    // the new state, drawn again.
    canvasHooks.refreshInfoPalette = [this]
    {
        FillInfoPalette();
        if (wxWindow* palette = LookupWindow(InfoPaletteId))
            palette->Refresh();
    };
}
