#pragma once

#include "FPoint.h"
#include "FRect.h"

#include <cstdint>
#include <vector>

// True when all four values are exactly 0 (a rectangle never set).
inline bool IsZero(const FRect& r)
{
    return r.x == 0.0 && r.y == 0.0 && r.width == 0.0 && r.height == 0.0;
}

// Working record of one position while the positions of a free layout are
// moved apart: its rectangles as they are now and as they were at the
// start, its bleeds, the size it is to get and the shift applied so far.
//
// The measures between two records A (this) and B come in a horizontal form
// (x, width, A's right and B's left bleed, A's width flag) and a vertical
// form (y, height, A's bottom and B's top bleed, A's height flag).
class FRectIndex
{
public:
    FRectIndex() = default;
    // bleeds holds left, right, top and bottom in x, y, width and height. A
    // negative size component is replaced by the rectangle's when that is
    // not negative.
    FRectIndex(const FRect& rect, const FRect& bleedrect, const FRect& bleeds, const FPoint& size,
               bool widthset, bool heightset, int index);
    FRectIndex(const FRectIndex&) = default;
    FRectIndex& operator=(const FRectIndex&) = default;
    virtual ~FRectIndex() = default;

    // Room between this record and a following one: B's near edge, less
    // this far edge, less twice the larger of this trailing overhang and B's
    // leading bleed. The trailing overhang is the part of the bleed
    // rectangle beyond the rectangle, or the trailing bleed itself when the
    // size along the axis is set and equals the rectangle's.
    double GetClearanceDistance(bool horizontal, const FRectIndex& next) const;
    // Whether the following record lies closer than the bleeds allow to the
    // rectangle r (this record's new rectangle), and by how much.
    bool GetRequiredPush(bool horizontal, const FRect& r, const FRectIndex& next,
                         double* push) const;
    // The pull-back that restores the distance the following record had
    // from this record at the start, measured from this record's far edge at
    // its new size; when that would take it before this record's near edge,
    // the distance between the two near edges.
    double GetRestoreDistance(bool horizontal, const FRectIndex& next) const;

    // Orderings, ties within the equality tolerance of CurrentLengthUnit:
    // left edge ascending then top; right edge descending then top; top
    // edge ascending then left. Negative, 0 or positive like strcmp.
    static int CompareByLeft(const FRectIndex& a, const FRectIndex& b);
    static int CompareByRight(const FRectIndex& a, const FRectIndex& b);
    static int CompareByTop(const FRectIndex& a, const FRectIndex& b);

    FRect bleedrect;
    FRect rect;
    FRect startbleedrect;
    FRect startrect;
    double bleedleft = 0.0;
    double bleedright = 0.0;
    double bleedtop = 0.0;
    double bleedbottom = 0.0;
    // The size the position is to get (x width, y height).
    FPoint size;
    bool widthset = false;
    bool heightset = false;
    double shiftx = 0.0;
    double shifty = 0.0;
    // The position's index; -1 for a probe or an inserted block.
    int32_t index = -1;
    // Indexes of the positions below this one.
    std::vector<int32_t> below;
};
