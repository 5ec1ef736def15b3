/*
 * Decides which positions a click or a dragged band selects, on the front, the back or both sides.
 * A click goes through the positions from the last index, the topmost, down to the first and stops
 * at the first hit, while a band tests them all. Both paths share one hit area and one set of
 * Shift and Ctrl rules. The result is kept in the selection flags of each position, and a click
 * also records the current position and its side. The queries at the end read those flags and
 * ignore the back on one-sided impositions.
 */
#include "Montaz.h"
#include "PositionHitTest.h"

#include <algorithm>

namespace
{
// Returns a reference, so callers can set or toggle the flag through it.
bool& SideFlag(Pozice& p, bool back)
{
    return back ? p.selectedback : p.selectedfront;
}

// The click rules once the point (or band) counts for the position.
void ApplyHit(Pozice& p, bool shift, bool ctrl, bool back, bool bothSides, bool oneSided,
              bool clearOther)
{
    // Ctrl alone toggles. With Shift held as well, the code falls through to the adding rules
    // below.
    if (ctrl && !shift)
    {
        if (!bothSides)
            SideFlag(p, back) = !SideFlag(p, back);
        else
        {
            // A selected back counts only when the imposition has one. If either side counts, both
            // go off; otherwise both go on.
            const bool any = p.selectedfront || (p.selectedback && !oneSided);
            p.selectedfront = p.selectedback = !any;
        }
        return;
    }
    if (bothSides)
    {
        p.selectedfront = p.selectedback = true;
        return;
    }
    SideFlag(p, back) = true;
    // A plain click drops the other side, while a band passes clearOther as false and leaves it.
    if (!shift && clearOther)
        SideFlag(p, !back) = false;
}

void SelectOnly(PoziceArray& positions, unsigned index, bool back)
{
    for (Pozice& p : positions)
        p.selectedfront = p.selectedback = false;
    SideFlag(positions[index], back) = true;
}
} // namespace

FRect GetPositionHitArea(const Pozice& p)
{
    // A bleed widens the area, but a negative one does not shrink it. With posleft 10, poswidth
    // 50, left bleed 3 and right bleed -2 the area runs from 7 to 60.
    const double left = p.posleft - std::max(0.0, p.posbleedleft);
    const double right = p.posleft + p.poswidth + std::max(0.0, p.posbleedright);
    const double top = p.postop - std::max(0.0, p.posbleedtop);
    const double bottom = p.postop + p.posheight + std::max(0.0, p.posbleedbottom);
    FRect r;
    r.x = left;
    r.y = top;
    r.width = right - left;
    r.height = bottom - top;
    return r;
}

bool IsInHitArea(const Pozice& position, const FPoint& point)
{
    const FRect r = GetPositionHitArea(position);
    return point.x >= r.x && point.x <= r.x + r.width && point.y >= r.y &&
           point.y <= r.y + r.height;
}

bool HitTestPositionPoint(Pozice& position, const FPoint& point, bool select, bool shift,
                          bool ctrl, bool back, bool bothSides, bool oneSided)
{
    if (!IsInHitArea(position, point))
    {
        // A miss clears the position only without modifier keys, so Shift and Ctrl keep what was
        // selected.
        if (select && !shift && !ctrl)
            position.selectedfront = position.selectedback = false;
        return false;
    }
    if (select)
        ApplyHit(position, shift, ctrl, back, bothSides, oneSided, true);
    return true;
}

bool HitTestPositionRect(Pozice& position, const FRect& rect, bool shift, bool ctrl, bool back,
                         bool bothSides, bool oneSided)
{
    const FRect r = GetPositionHitArea(position);
    // The band may be dragged in any direction: x 100 with width -40 becomes 60 to 100.
    const double left = std::min(rect.x, rect.x + rect.width);
    const double right = std::max(rect.x, rect.x + rect.width);
    const double top = std::min(rect.y, rect.y + rect.height);
    const double bottom = std::max(rect.y, rect.y + rect.height);
    // Touching is enough; the position need not lie inside the band.
    const bool counts =
        left <= r.x + r.width && right >= r.x && top <= r.y + r.height && bottom >= r.y;
    if (!counts)
    {
        if (!shift && !ctrl)
            position.selectedfront = position.selectedback = false;
        return false;
    }
    ApplyHit(position, shift, ctrl, back, bothSides, oneSided, false);
    return true;
}

bool Montaz::HitTestPosition(double x, double y, bool select, bool shift, bool ctrl,
                             Pozice** out, int side, int* index, bool bothSides)
{
    // The outputs are reset first, so each path that finds nothing leaves -1 and null behind.
    currentposition = -1;
    if (out)
        *out = nullptr;
    if (index)
        *index = -1;
    const bool back = side == 1;
    const FPoint point(x, y);
    const int count = static_cast<int>(GetPositionCount());
    const auto take = [&](int i, bool anchor) {
        if (out)
            *out = &positions[i];
        if (index)
            *index = i;
        if (anchor)
        {
            currentposition = i;
            currentpositionback = back;
        }
    };

    if (freemode && select && !bothSides && !shift && !ctrl)
    {
        // A press on a selected position keeps a multiple selection together
        // for moving it.
        for (int i = count - 1; i >= 0; --i)
            if (SideFlag(positions[i], back) && IsInHitArea(positions[i], point))
            {
                take(i, true);
                return true;
            }
    }
    else if (freemode && select && !bothSides && shift && ctrl)
    {
        // Cycling down through stacked positions.
        int selected = -1;
        // With positions 0, 1 and 2 stacked and 2 selected, successive clicks select 1, then 0.
        // From 0 nothing lies lower, so the next loop starts again at 2.
        for (int i = 0; i < count && selected < 0; ++i)
            if (SideFlag(positions[i], back) && IsInHitArea(positions[i], point))
                selected = i;
        for (int i = selected - 1; selected >= 0 && i >= 0; --i)
            if (IsInHitArea(positions[i], point))
            {
                SelectOnly(positions, i, back);
                take(i, true);
                return true;
            }
        for (int i = count - 1; i >= 0; --i)
            if (!SideFlag(positions[i], back) && IsInHitArea(positions[i], point))
            {
                SelectOnly(positions, i, back);
                take(i, true);
                return true;
            }
        for (Pozice& p : positions)
            p.selectedfront = p.selectedback = false;
        return false;
    }

    for (int i = count - 1; i >= 0; --i)
    {
        if (!HitTestPositionPoint(positions[i], point, select, shift, ctrl, back, bothSides,
                                  onesided))
            continue;
        // A Ctrl click can deselect the position it hits. The position is then still reported to
        // the caller, but does not become the current one.
        take(i, SideFlag(positions[i], back));
        // Positions above the hit were cleared when they were tested. Those below were never
        // reached, so they are cleared here.
        if (select && !shift && !ctrl)
            for (int j = 0; j < i; ++j)
                positions[j].selectedfront = positions[j].selectedback = false;
        return true;
    }
    return false;
}

bool Montaz::SelectInRect(const FRect& rect, bool shift, bool ctrl, int side, bool bothSides)
{
    currentposition = -1;
    bool any = false;
    // The test stands before "|| any" so that it runs for each position even after a hit.
    for (Pozice& p : positions)
        any = HitTestPositionRect(p, rect, shift, ctrl, side == 1, bothSides, onesided) || any;
    return any;
}

bool Montaz::HasSelectedPositions() const
{
    for (const Pozice& p : positions)
        if (p.selectedfront || (!onesided && p.selectedback))
            return true;
    return false;
}

namespace
{
bool IsSelectedOrNone(const Montaz& m, unsigned index)
{
    if (m.GetPositionCount() == 0 || !m.HasSelectedPositions())
        return true;
    const Pozice& p = m.GetPosition(index);
    return p.selectedfront || (!m.IsOneSided() && p.selectedback);
}
} // namespace

bool Montaz::IsTopPositionSelectedOrNone() const
{
    // An empty imposition passes index 0, since count minus one would wrap around in unsigned
    // arithmetic.
    return IsSelectedOrNone(*this, GetPositionCount() == 0 ? 0 : GetPositionCount() - 1);
}

bool Montaz::IsBottomPositionSelectedOrNone() const
{
    return IsSelectedOrNone(*this, 0);
}
