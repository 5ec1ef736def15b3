// The tool palettes the controller refreshes after a selection changed on
// the canvas (a click, a band, a lost capture): the align palette learns how
// many items are selected and where, so that its buttons follow the
// selection the operator just made.

#include "wxMainFrm.h"

#include "LayoutPanelCalls.h"

void wxMainFrm::UpdateToolPalettes(Montaz& /*current*/)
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
    // may be the ones shown: the align palette counts them again.
    idleHooks.updateAlignPalette = [this](Montaz& current) { UpdateToolPalettes(current); };
}
