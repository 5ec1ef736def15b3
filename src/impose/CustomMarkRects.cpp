/*
 * Places a mark on a given sheet by combining the placement CustomMark works out inside a frame
 * with the step offset Montaz gives for that sheet. GetMarkPosition and GetMarkRect give the
 * unturned result, and the bounds functions pass a rectangle on to GetRotatedBounds.
 * GetMarkOutputAnchor takes its own path, shifting the whole frame according to the alignment
 * code. GetMarkRectForCurrentSheet picks the frame itself and may change the imposition's current
 * sheet.
 */
#include "CustomMarkRects.h"

#include "CustomMark.h"
#include "Montaz.h"
#include "QuarterTurns.h"

#include <algorithm>

namespace
{

bool IsPosition(const Montaz& montaz, int placement)
{
    return placement >= 0 && static_cast<unsigned>(placement) < montaz.GetPositionCount();
}

FPoint StepOffset(const CustomMark& mark, const Montaz& montaz, int sheet, int placement, bool back)
{
    double dx = 0.0;
    double dy = 0.0;
    // A sheet or trim box placement has no position, so null is passed. The turn and flip pointers
    // stay null here, while GetMarkOutputAnchor passes those and no position.
    const int* position = placement >= 0 ? &placement : nullptr;
    montaz.GetMarkStepOffset(sheet, position, &back, nullptr, nullptr, mark, dx, dy);
    return FPoint(dx, dy);
}

// A frame of the mark's size: a rectangle sized to its frame takes the
// frame, a line sized to its frame the frame's length plus its own.
void SizeInFrame(const CustomMark& mark, int placement, bool back, const FRect& frame, FRect& out)
{
    out.width = mark.GetWidthInFrame(placement, back, frame);
    out.height = mark.GetHeightInFrame(placement, back, frame);
}

} // namespace

// Numbers outside the positions, such as the negative placement codes, give 0.
int Montaz::GetPositionRotation(int position, bool back) const
{
    if (position < 0 || static_cast<unsigned>(position) >= GetPositionCount())
        return 0;
    return NormalizeQuarterTurns(
        GetPosition(static_cast<unsigned>(position)).GetSideRotation(back));
}

FPoint GetMarkPosition(const CustomMark& mark, const Montaz& montaz, int sheet, int placement,
                       bool back, const FRect& frame, int inheritedTurn)
{
    const FPoint anchor = mark.GetPlacedOrigin(placement, back, frame, inheritedTurn, &montaz);
    const FPoint step = StepOffset(mark, montaz, sheet, placement, back);
    return FPoint(anchor.x + step.x, anchor.y + step.y);
}

FRect GetMarkRect(const CustomMark& mark, const Montaz& montaz, int sheet, int placement, bool back,
                  const FRect& frame, int inheritedTurn)
{
    FRect out;
    bool stored = false;
    mark.PlaceInFrame(out, placement, back, frame, inheritedTurn, &montaz, stored);
    // A stored rectangle is returned as it is; adding the step offset would shift it a second
    // time.
    if (stored)
        return out;
    const FPoint step = StepOffset(mark, montaz, sheet, placement, back);
    out.x += step.x;
    out.y += step.y;
    return out;
}

FRect GetMarkOutputAnchor(const FRect& frame, const CustomMark& mark, int sheet,
                          const Montaz& montaz, int inheritedTurn, int positionTurn,
                          bool facingFlip)
{
    const int code = mark.GetAnchorCode(positionTurn, facingFlip);
    // The code counts the nine anchors row by row from 1, so 6 gives column 2 and row 1, the
    // middle of the right edge.
    const int column = (code - 1) % 3;
    const int row = (code - 1) / 3;
    const bool rotates = mark.RotatesWithPage();

    const double ox = mark.offsetX;
    const double oy = mark.offsetY;
    // On an odd quarter turn the mark's horizontal offset runs vertically on the sheet, so the two
    // change places.
    const bool oddTurn = inheritedTurn % 2 != 0;
    const double gx = oddTurn ? oy : ox;
    const double gy = oddTurn ? ox : oy;

    FRect out = frame;
    // An offset from the far edge counts inwards and is subtracted. A centred mark has no edge to
    // count from, so its sign follows the turn: offsets 4 and 7 with inheritedTurn 1 and no flip
    // move the centre anchor by -7 across and 4 down.
    bool left = column == 2;
    if (column == 1)
    {
        if (!facingFlip)
            left = inheritedTurn == 1 || inheritedTurn == 2;
        else
            left = (positionTurn % 2 == 0 && !rotates) || (positionTurn <= 1 && rotates);
    }
    out.x += left ? -gx : gx;

    bool up = row == 2;
    if (row == 1)
    {
        if (!facingFlip)
            up = inheritedTurn > 1;
        else
            up = (positionTurn % 2 != 0 && !rotates) ||
                 ((positionTurn == 1 || positionTurn == 2) && rotates);
    }
    out.y += up ? -gy : gy;

    // The step offset is that of the position the frame belongs to; the
    // caller's turns stand for the position's.
    double dx = 0.0;
    double dy = 0.0;
    montaz.GetMarkStepOffset(sheet, nullptr, nullptr, &positionTurn, &facingFlip, mark, dx, dy);
    out.x += dx;
    out.y += dy;
    return out;
}

void GetMarkRectAtPositionEx(FRect& out, const CustomMark* mark, const Montaz* montaz, int sheet,
                             int position, bool back, const FRect& frame, int inheritedTurn,
                             bool includeStroke)
{
    // The result is cleared before the frame is read, so out and frame must not be the same
    // object.
    out = FRect();
    if (mark == nullptr || montaz == nullptr)
        return;
    const bool facingFlip = mark->alignOnBooklet && montaz->IsOddPageAt(position, back);
    // A real position supplies its own turn; the sheet and trim box use the turn handed in.
    const int quarterTurns =
        IsPosition(*montaz, position) ? montaz->GetPositionRotation(position, back) : inheritedTurn;
    const FRect rect = GetMarkRect(*mark, *montaz, sheet, position, back, frame, inheritedTurn);
    out =
        mark->GetRotatedBounds(rect, inheritedTurn, includeStroke, false, quarterTurns, facingFlip);
}

void GetMarkRectAtPosition(FRect& out, const CustomMark& mark, const Montaz& montaz, int sheet,
                           int position, bool back, const FRect& frame, int inheritedTurn)
{
    GetMarkRectAtPositionEx(out, &mark, &montaz, sheet, position, back, frame, inheritedTurn, true);
}

void GetMarkRectWithMargin(FRect& out, const CustomMark& mark, const FRect& rect, double margin,
                           int inheritedTurn, bool rectangleBounds, int quarterTurns,
                           bool facingFlip)
{
    out =
        mark.GetRotatedBounds(rect, inheritedTurn, true, rectangleBounds, quarterTurns, facingFlip);
    // A zero or negative margin leaves the bounds alone. A margin of 2 turns a 10 by 5 box at 3, 3
    // into 14 by 9 at 1, 1.
    if (margin > 0.0)
    {
        out.x -= margin;
        out.y -= margin;
        out.width += 2 * margin;
        out.height += 2 * margin;
    }
}

void GetMarkRectForCurrentSheet(FRect& out, const CustomMark* mark, Montaz& montaz,
                                int inheritedTurn)
{
    out = FRect();
    if (mark == nullptr)
        return;
    const int position = mark->selectedAt;
    const bool back = mark->selectedBack;
    FRect reference;
    if (mark->IsOnSheet())
        reference = montaz.GetSheetRect();
    else if (mark->IsOnTrim())
        reference = montaz.GetTrimBoxRect(false);
    else if (IsPosition(montaz, position))
        reference = montaz.GetPosition(static_cast<unsigned>(position)).GetRect();
    else
        reference = montaz.defaultposition.GetRect();

    // The lower limit is applied last, so an imposition without sheets still gives 1. The clamped
    // number is written back because the step offset below depends on it.
    montaz.currentsheet = std::max(1, std::min(montaz.currentsheet, montaz.GetSheetCount()));
    const FPoint at = GetMarkPosition(*mark, montaz, montaz.currentsheet, position, back, reference,
                                      inheritedTurn);
    out.x = at.x;
    out.y = at.y;
    SizeInFrame(*mark, position, back, reference, out);
}
