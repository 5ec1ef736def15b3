/*
 * Measures how far two neighbouring positions may approach each other and how far one must move
 * when the other changes size, and orders the working records for that. The measures read the
 * records and change nothing; the caller applies the resulting shifts. Each handles one axis per
 * call, and comparisons of lengths depend on the global CurrentLengthUnit.
 */
#include "FRectIndex.h"

#include "LengthUnit.h"

#include <algorithm>

FRectIndex::FRectIndex(const FRect& rect, const FRect& bleedrect, const FRect& bleeds,
                       const FPoint& size, bool widthset, bool heightset, int index)
    : bleedrect(bleedrect), rect(rect), startbleedrect(bleedrect), startrect(rect),
      bleedleft(bleeds.x), bleedright(bleeds.y), bleedtop(bleeds.width), bleedbottom(bleeds.height),
      size(size), widthset(widthset), heightset(heightset), index(index)
{
    // The parameter size is constant and hides the member, so the replacement goes through
    // this->size.
    if (this->size.x < 0 && rect.width >= 0)
        this->size.x = rect.width;
    if (this->size.y < 0 && rect.height >= 0)
        this->size.y = rect.height;
}

double FRectIndex::GetClearanceDistance(bool horizontal, const FRectIndex& next) const
{
    const int unit = CurrentLengthUnit;
    if (horizontal)
    {
        const double farEdge = rect.x + rect.width;
        double overhang = bleedrect.x + bleedrect.width - farEdge;
        if (widthset && IsEqualInUnit(size.x, rect.width, unit))
            overhang = bleedright;
        // With a far edge at 100, an overhang of 3, a next left bleed of 2 and the next edge at
        // 110, the room is 110 - 100 - 6 = 4. A negative result means the two are too close.
        return next.rect.x - farEdge - 2 * std::max(overhang, next.bleedleft);
    }
    const double farEdge = rect.y + rect.height;
    double overhang = bleedrect.y + bleedrect.height - farEdge;
    if (heightset && IsEqualInUnit(size.y, rect.height, unit))
        overhang = bleedbottom;
    return next.rect.y - farEdge - 2 * std::max(overhang, next.bleedtop);
}

bool FRectIndex::GetRequiredPush(bool horizontal, const FRect& r, const FRectIndex& next,
                                 double* push) const
{
    const double m =
        horizontal ? std::max(bleedright, next.bleedleft) : std::max(bleedbottom, next.bleedtop);
    // A new far edge of 100 and a larger bleed of 3 give a limit of 106; a next edge at 104 needs
    // a push of 2, one at exactly 106 none.
    const double limit = (horizontal ? r.x + r.width : r.y + r.height) + 2 * m;
    const double nearEdge = horizontal ? next.rect.x : next.rect.y;
    if (!(nearEdge < limit))
        return false;
    if (push)
        *push = limit - nearEdge;
    return true;
}

double FRectIndex::GetRestoreDistance(bool horizontal, const FRectIndex& next) const
{
    const double nearEdge = horizontal ? rect.x : rect.y;
    const double nextNear = horizontal ? next.rect.x : next.rect.y;
    const double newSize = horizontal ? size.x : size.y;
    const double startFar =
        horizontal ? startrect.x + startrect.width : startrect.y + startrect.height;
    const double nextStartNear = horizontal ? next.startrect.x : next.startrect.y;
    // With a start gap of 10, a new size of 80 from 0 and the next edge at 110, this gives (110 -
    // 0 - 80) - 10 = 20.
    const double h = (nextNear - nearEdge - newSize) - (nextStartNear - startFar);
    if (nearEdge > nextNear - h)
        return nextNear - nearEdge;
    return h;
}

namespace
{
// Ascending order of two values, equal within the tolerance of the unit.
int CompareInUnit(double a, double b)
{
    if (IsEqualInUnit(a, b, CurrentLengthUnit))
        return 0;
    return a < b ? -1 : 1;
}
} // namespace

int FRectIndex::CompareByLeft(const FRectIndex& a, const FRectIndex& b)
{
    const int byX = CompareInUnit(a.bleedrect.x, b.bleedrect.x);
    return byX != 0 ? byX : CompareInUnit(a.bleedrect.y, b.bleedrect.y);
}

int FRectIndex::CompareByRight(const FRectIndex& a, const FRectIndex& b)
{
    // The operands are swapped to put the larger right edge first.
    const int byRight =
        CompareInUnit(b.bleedrect.x + b.bleedrect.width, a.bleedrect.x + a.bleedrect.width);
    return byRight != 0 ? byRight : CompareInUnit(a.bleedrect.y, b.bleedrect.y);
}

int FRectIndex::CompareByTop(const FRectIndex& a, const FRectIndex& b)
{
    const int byY = CompareInUnit(a.bleedrect.y, b.bleedrect.y);
    return byY != 0 ? byY : CompareInUnit(a.bleedrect.x, b.bleedrect.x);
}
