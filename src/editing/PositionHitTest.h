#pragma once

#include "FPoint.h"
#include "FRect.h"

class Pozice;

// The area in which a click hits a position on the canvas: its rectangle
// grown by the positive parts of the left, right and top bleeds, and by the
// bottom bleed as it stands (an inward bottom bleed pulls the bottom edge
// in). Not normalised.
FRect GetPositionHitArea(const Pozice& position);
// Edges included.
bool IsInHitArea(const Pozice& position, const FPoint& point);

// One position under a click: whether the point hits it, and with select
// the click's rules for its selection bytes. Shift adds to the selection,
// Ctrl (without Shift) toggles; bothSides acts on front and back at once;
// oneSided makes the back not count when a toggle asks whether the
// position is selected. A miss with select and neither key deselects it.
bool HitTestPositionPoint(Pozice& position, const FPoint& point, bool select, bool shift,
                          bool ctrl, bool back, bool bothSides, bool oneSided);
// The same for a rubber band: the position counts when the rectangle (in
// any direction) touches its hit area; a counted position never loses the
// other side's selection unless a toggle clears both.
bool HitTestPositionRect(Pozice& position, const FRect& rect, bool shift, bool ctrl, bool back,
                         bool bothSides, bool oneSided);
