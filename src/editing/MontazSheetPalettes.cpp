// The sheet-size and plate palettes of the main window: their values taken
// into the imposition when the user changes them.

#include "Montaz.h"

#include "DataProstredi.h"
#include "EditingSupport.h"
#include "MontazCommandGroups.h"
#include "PaletteServices.h"

using namespace editing_support;

namespace
{

// The palettes belong to the main window: a job whose controller has none
// (an automatic job) reads nothing.
bool ControllerWithoutWindow(const Montaz& m)
{
    if (!m.document)
        return false;
    const bool controller = m.document->GetController() || m.document->GetControllerServices();
    return controller && !m.document->GetMainWindow();
}

} // namespace

bool ApplySheetSizePalette(Montaz& m)
{
    const PaletteServices s = GetPaletteServices();
    SheetSizePaletteValues palette;
    if (ControllerWithoutWindow(m) || !s.readSheetSizePalette ||
        !s.readSheetSizePalette(m.document, palette))
        return false;
    bool changed = false;
    if (palette.widthValid && palette.heightValid)
    {
        // SetSheetSize ends the automatic sheet size even for the same
        // size: that is a change too.
        const bool wasAutomatic = m.autosheetsize;
        changed |= Store(m.sheetname, palette.presetName);
        changed |= m.SetSheetSize(palette.width, palette.height, palette.margins, palette.rotation,
                                  palette.originalRotation, palette.nonPrint);
        changed |= wasAutomatic != m.autosheetsize;
    }
    changed |= Store(m.autosheetorientation, palette.autoOrientation);
    if (changed)
        m.SetLayoutValid(false);
    return changed;
}

bool ApplyPlatePalette(Montaz& m)
{
    const PaletteServices s = GetPaletteServices();
    PlatePaletteValues palette;
    if (ControllerWithoutWindow(m) || !s.readPlatePalette ||
        !s.readPlatePalette(m.document, palette))
        return false;
    bool changed = Store(m.platewidth, palette.width);
    changed |= Store(m.plateheight, palette.height);
    changed |= Store(m.platemarginleft, palette.margins.left);
    changed |= Store(m.platemarginright, palette.margins.right);
    changed |= Store(m.platemargintop, palette.margins.top);
    changed |= Store(m.platemarginbottom, palette.margins.bottom);
    changed |= Store(m.platex, palette.x);
    changed |= Store(m.platey, palette.y);
    changed |= Store(m.plateidentshift, palette.identShift);
    changed |= Store(m.platename, palette.name);
    changed |= Store(m.plateassheet, palette.asSheet);
    if (!changed)
        return false;
    m.SetLayoutValid(false);
    // In the expert mode the plate shows as soon as it is set up.
    if (m.document && (m.document->GetMode() & DataProstredi::ModeExpert) != 0)
        m.plate = true;
    return true;
}
