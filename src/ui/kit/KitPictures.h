#pragma once

// Enters the pictures and cursors the kit draws itself: the hand of the move
// tool ("IDB_POSUN", and as an icon "IDI_POSUN"), the check mark ("CHECKED10"), the warning sign shown
// beside palette fields ("WARNING"), the resize cursors, and the pressed
// forms "IDB_SAVED" and "IDB_DELETED" of the file pictures "IDB_SAVE" and
// "IDB_DELETE" and the greyed "IDB_DELETEDIS", and the open and closed
// padlocks of the number rows' lock
// ("IDB_ZAMEKO", "IDB_ZAMEKZ") with their pressed forms ("IDB_ZAMEKOD",
// "IDB_ZAMEKZD"), and the palette title bar's buttons: "IDB_MINIM",
// "IDB_MAXIM", "IDB_CLOSE", "IDB_MENU", "IDB_EXPAND" and "IDB_INVEXPD", each
// with its pressed form (the name with "D" appended), and the disabled
// "IDB_INVEXPDIS".
void RegisterKitPictures();

// The up arrows of the spin buttons, drawn for an arrow height of a pixels
// (the picture is 2a by a): "SPINARROW" (normal), "SPINARROWHOVER" (under the
// pointer) and "SPINARROWDISABLED". Each fills its whole rectangle with the
// button face it sits on, so that it can be drawn opaque. The spin buttons
// enter them when the first of them is built, at the size the display needs.
void RegisterSpinArrowPictures(int a);

// The toolbar pictures of the program's own objects ("IDB_LASTIMPO" ...
// "IDB_ROT"), drawn at both sizes; RegisterKitPictures enters them.
#include <wx/string.h>
#include <vector>
void RegisterToolbarPictures();
std::vector<wxString> ToolbarPictureNames();
