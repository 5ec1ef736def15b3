#pragma once

// The point size of the palettes' fonts. It is the interface font size
// setting unless the palette framework has set a size of its own; the
// labels that write into palettes size their larger runs from it.
int GetPaletteFontSize();
// A size above 0 is kept; 0 or less follows the setting again.
void SetPaletteFontSize(int size);
