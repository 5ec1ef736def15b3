#pragma once
// The pictures of the imposition appearance palette, drawn in code at both
// sizes. Each family is one drawing, 32 x 24, shown in the states of the
// palette's picture buttons: plain, hot (a light tint behind it), selected
// (a stronger tint and a frame), selected and hot (the strongest tint and
// the frame) and disabled (the plain picture faded as the toolkit fades a
// disabled control's picture):
// - one side "IDB_ONESIDE1", "IDB_ONESIDES", "IDB_ONESIDSH", "IDB_ONESIDEH";
// - two sides "IDB_TWOSIDES1", "IDB_TWOSIDESS", "IDB_TWOSIDSH",
//   "IDB_TWOSIDESH";
// - n-up "IDB_NUP1", "IDB_NUPS", "IDB_NUPSH", "IDB_NUPH";
// - booklet "IDB_BOOKLET1", "IDB_BOOKLETS", "IDB_BOOKLETSH", "IDB_BOOKLETH"
//   and its two error forms, selected with a stop sign ("IDB_BOOKLETE") or
//   a warning sign ("IDB_BOOKLETF");
// - calendar "IDB_CALEND", "IDB_CALENDS", "IDB_CALENDSH", "IDB_CALENDH";
// - cut stack "IDB_CUTSTACK1", "IDB_CUTSTACKS", "IDB_CUTSTACKSH",
//   "IDB_CUTSTACKH";
// - automatic position size "IDB_AUTO1", "IDB_AUTO1S", "IDB_AUTO1H";
// - automatic filling "IDB_AUTOFIL1", "IDB_AUTOFILS", "IDB_AUTOFILH",
//   "IDB_AUTOFILD";
// - front and back bound "IDB_LOCK1", "IDB_LOCKS", "IDB_LOCKH", "IDB_LOCKD";
// - further sheets "IDB_VICEARCHU1", "IDB_VICEARCHUS", "IDB_VICEARCHUH";
// - crop pages "IDB_CROPPAGEOFF" and, selected, "IDB_CROPPAGEON".
// At 16 x 16: the automatic cutter inside the cut-stack button
// ("IDB_AUTOCUT", "IDB_AUTOCUTSEL", "IDB_AUTOCUTHOV", "IDB_AUTOCUTDIS") and
// the add-a-position button ("IDB_CMNEW", disabled "IDB_CMNEWD").
// Entering them twice is harmless. GUI thread only.
void RegisterAppearancePictures();

// The sheet-groups palette's two pictures, 37 x 31: sheets gathered in
// groups ("IDC_SIGNATURES", two numbered stacks) and sheets folded together
// ("IDC_TOGETHER", three sheets folded one inside the other).
void RegisterSheetGroupPictures();
