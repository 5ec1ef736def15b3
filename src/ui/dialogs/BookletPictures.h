#pragma once
// The pictures of the booklet-numbering buttons of the preferences: an
// n-up booklet ("IDB_ABOOKNUP") and a cross-folded one ("IDB_ABOOKCROS"),
// each with its selected-and-hot ("...S"), selected ("...SH"), hot ("...H")
// and disabled ("...DIS") forms, drawn in code at both sizes. Entering them
// twice is harmless.
void RegisterBookletPictures();
