#pragma once

#include "FRect.h"
#include "FRectIndex.h"

#include <vector>

// The steps of moving the positions of a free layout apart when one of them
// grows or shrinks. Each works on one axis at a time (horizontal: x and
// widths, else y and heights) over a list of working records, and expresses
// its tolerances in the length unit given: the overlap tolerance for
// touching and overlap, the equality tolerance for ordering.
namespace free_shift
{

using Records = std::vector<FRectIndex>;

// Stable orders of the records: by left edge then top, by top edge then
// left, by right edge descending then top; bleed rectangles, ties within
// the equality tolerance.
void SortByLeft(Records& records, int unit);
void SortByTop(Records& records, int unit);
void SortByRight(Records& records, int unit);

// Fills the below list of every record with the positions that follow it
// downwards and share its horizontal extent.
void LinkRecordsBelow(Records& records, int unit);

// The union of every bleed rectangle once the records from place on have
// moved by shift along the axis; all zero for an empty list or a negative
// place. The records themselves do not move.
FRect GetShiftedBounds(bool horizontal, int place, double shift, const Records& records);

// The part of shift that the records from split on may move, the record at
// place resized to newRect (newBleed with its bleeds). split becomes -1
// when nothing should move.
double GetAllowedShift(bool horizontal, int place, int& split, double shift, const FRect& newBleed,
                       const FRect& newRect, const FRect& oldBleed, const Records& records,
                       int unit);

// Sorts the records along the axis and finds where the tail that moves
// starts (split, -1 when none) and by how much it moves (shift, the change
// of size on entry). A position without a record answers a shift of 0.
void FindShiftSplit(bool horizontal, int index, int& split, double& shift, const FRect& newBleed,
                    const FRect& newRect, const FRect& oldBleed, const FRect& oldRect,
                    Records& records, int unit);

} // namespace free_shift
