#pragma once
// The one test behind the preflight's bleed message and the info bar's
// bleed warning, read from the geometry as the last layout pass left it.

class Montaz;

// Some bleed reaches beyond the margins (in a free layout: a position's
// bleed out of the positions' trim box widened by the margins) while the
// sheet holds the area the layout needs; a sheet too small for that area
// has its own message instead.
bool BleedWarningInGeometry(const Montaz& m);
// The area the layout needs does not fit on the sheet within the
// non-printable margins of the back and the pick allowance.
bool SheetTooSmallForArea(const Montaz& m);
