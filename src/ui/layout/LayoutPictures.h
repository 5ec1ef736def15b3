#pragma once
// The pictures of the sheet and plate palettes and the layout info bar,
// drawn in code at both sizes: the orientation toggles ("IDB_PORTRAIT",
// "IDB_LANDSCAPE", "IDB_AUTOORIENT" with their pressed "D", hint "S" and
// disabled forms), the preset editor button ("IDB_EDITPAGE"), the
// position-size preset buttons ("IDB_POS", "IDB_POSE" ...), the bleed-box
// toggle ("BLEEDBOX" ...) and the shift direction buttons ("IDB_POSNONE"
// ... "IDB_POSDOWN" with their "D" forms). Entering them twice is harmless.
void RegisterLayoutPictures();
