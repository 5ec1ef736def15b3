/*
 * Holds the palettes' shared state and restores its starting values.
 */
#include "PaletteGlobals.h"

PaletteGlobalState Palettes;
bool textFocusTracking = true;

void ResetPaletteGlobals()
{
    Palettes = PaletteGlobalState();
    textFocusTracking = true;
}
