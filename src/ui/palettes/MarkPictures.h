#pragma once

// The pictures of the mark palettes, drawn in code: the colour bar's
// buttons "IDB_CMCOLNO" (no colour), "IDB_CMCOLBLACK", "IDB_CMCOLREGIS"
// (the registration target), "IDB_CMCMYK" (a process or spot colour) and
// "IDB_CMOVER" (overprint), each with its pressed form (the name with "D"
// appended) and, for the small bars, both with "M" appended. Entered once;
// later calls change nothing. GUI thread only.
void RegisterMarkPictures();

// The custom-mark kind buttons' pictures, each kind drawn as its marks look
// on the sheet: "IDB_CMNUMBER", "IDB_CMTEXT", "IDB_CMPDF", "IDB_CMMARK",
// "IDB_CMSTRIP", "IDB_CMBARCODE", "IDB_CMCROSS", "IDB_CMRECT",
// "IDB_CMLINEH", "IDB_CMLINEV" and "IDB_CMCIRCLE", each with its pressed
// form ("D" appended). Entered once. GUI thread only.
void RegisterKindPictures();
