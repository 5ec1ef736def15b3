#pragma once
// The pictures of the small layout buttons, drawn in code at both sizes:
// - the fill-order button (19 x 19): rows or columns from each corner
//   ("IDB_FILLHORIZLT" ... "IDB_FILLVERTLB"), their greyed copies
//   ("IDB_FILLDHORIZLT" ...), the greyed cross "IDB_FILLDISABLEDC" and the
//   lettered crosses "IDB_FILLA" ... "IDB_FILLG";
// - the work-and-turn button (19 x 19): "IDB_TURN", "IDB_TURNONLY",
//   "IDB_TURNOFF", "IDB_NOTURNONLY", "IDB_TUMBLE", "IDB_TUMBLEONLY";
// - the rotation toggles (19 x 19): "IDB_ROTA", "IDB_ROTD0" ...
//   "IDB_ROTD270", each with its pressed "D" form;
// - the rotate-with-sheet toggle (19 x 19): "IDB_CMSHEETROTP" ...
//   "IDB_CMSHEETROTLDIF" and "IDB_CMSHEETROTDIS";
// - the printing button (17 x 13): "PRINTABLE", "NOPRINTABLE", "LAYER",
//   "PRINTABLEDIF", each with its pressed "D" form, and "PRINTABLEDIS".
// Entering them twice is harmless. GUI thread only.
void RegisterLayoutButtonPictures();
