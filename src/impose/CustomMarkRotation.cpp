// The editing geometry of one custom mark: the anchor grid, the rotation
// command and quarter turns, moving, resizing and turning by dragging, the
// handles offered, the assignment to the sheet, trim box or positions, and
// the change of unit.

#include "CustomMark.h"

#include "CustomMarkGeometry.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double Pi = 3.14159265358979323846;

// Swaps the near and far anchors 0 and 2 and keeps the centre 1.
int Mirror(int anchor)
{
    return anchor == 1 ? 1 : 2 - anchor;
}

// One point in the unit.
double OnePoint(int unit)
{
    // A point is 1/72 inch, which is 25.4/72 or about 0.3528 in millimetres. Unlisted units are
    // taken as points.
    switch (unit)
    {
    case 1:
        return 0.3527777777777778;
    case 2:
        return 0.03527777777777778;
    case 3:
    case 4:
        return 1.0 / 72.0;
    default:
        return 1.0;
    }
}

bool IsFinitePositive(double value)
{
    // Infinity passes a plain comparison with zero, so finiteness is tested as well.
    return std::isfinite(value) && value > 0.0;
}

} // namespace

bool CustomMark::CanRotate() const
{
    if (kind == KindRectangle)
        return !sizedToFrame;
    return kind != KindCross;
}

bool CustomMark::IsHorizontal() const
{
    if (!CanRotate() || IsPlainStrip())
        return true;
    if (rotation == 0 || rotation == 2)
        return true;
    if (rotation != RotationFree)
        return false;
    // fmod keeps the sign, so negative angles are lifted by a full turn first: -2 becomes 358 and
    // counts as horizontal. The tolerance is three degrees around 0 and 180.
    double a = std::fmod(freeAngle, 360.0);
    if (a < 0)
        a += 360.0;
    return a < 3.0 || std::fabs(a - 180.0) < 3.0 || a > 357.0;
}

// Numbers the anchors 1 to 9, row by row. A plain strip lies along an edge, so its rotation fixes
// one coordinate and the anchor supplies the other: step 0 gives 1, 4 or 7 on the left, step 1
// gives 7, 8 or 9 at the bottom. These edges must agree with GetStripEdgeH and GetStripEdgeV.
int CustomMark::GetAnchorCode(int positionRotation, bool booklet) const
{
    if (IsPlainStrip())
    {
        const int h = GetBookletAnchorH(positionRotation, booklet);
        const int v = GetBookletAnchorV(positionRotation, booklet);
        switch (rotation)
        {
        case 0:
            return 1 + 3 * v;
        case 1:
            return 7 + h;
        case 2:
            return 3 + 3 * v;
        case 3:
            return 1 + h;
        default:
            break;
        }
    }
    const bool b = booklet && alignOnBooklet;
    return 1 + GetBookletAnchorH(positionRotation, b) + 3 * GetBookletAnchorV(positionRotation, b);
}

// Gives the anchor column the strip is bound to, or 15, which lies outside the anchor values 0 to
// 2, when no column is fixed.
int CustomMark::GetStripEdgeH() const
{
    if (IsPlainStrip() && rotation == 0)
        return 0;
    if (IsPlainStrip() && rotation == 2)
        return 2;
    return 15;
}

int CustomMark::GetStripEdgeV() const
{
    if (IsPlainStrip() && rotation == 1)
        return 2;
    if (IsPlainStrip() && rotation == 3)
        return 0;
    return 15;
}

bool CustomMark::CanMoveX() const
{
    // Even steps bind a plain strip to the left or right edge, so it slides vertically only;
    // CanMoveY is the counterpart for odd steps.
    return !(IsPlainStrip() && rotation % 2 == 0);
}

bool CustomMark::CanMoveY() const
{
    return !(IsPlainStrip() && rotation % 2 != 0);
}

// Acts on a selected mark only. The value may be a step 0 to 3, RotationFree or RotationSnap, and
// rotation keeps the old setting until the end because the branches compare the two.
void CustomMark::SetRotation(int value, const Montaz* imposition, int sheet, int position)
{
    (void)sheet;
    (void)position;
    if (!selected)
        return;
    changed = 1;
    if ((kind == KindRectangle && sizedToFrame) || kind == KindCross)
    {
        rotation = 0;
        return;
    }
    if (IsPlainStrip() && rotation % 2 != value % 2)
    {
        // Between lying horizontally and vertically the distances swap,
        // each as the strip showed it.
        const double shownX = GetOffsetX(imposition);
        const double shownY = GetOffsetY(imposition);
        // Both distances were read before either field is written, and while rotation still held
        // the old step.
        offsetY = shownX;
        offsetX = shownY;
        // The centring carries over to the new direction; otherwise the anchor is set to match the
        // edge of the new step. Going from step 1 to 2 with anchorH 0 sets anchorV to 2.
        if (rotation % 2 != 0 && anchorH != 1)
            anchorV = value != 0 ? 2 : 0;
        else if (rotation % 2 == 0 && anchorV != 1)
            anchorH = value == 3 ? 2 : 0;
    }
    // Snapping rounds the free angle to the nearest quarter turn. An angle of -100 is read as 260
    // and gives step 3, -30 gives step 0, and exactly 45 goes up to step 1.
    if (value == RotationSnap && rotation == RotationFree)
    {
        const double a = freeAngle;
        const double f = a < 0 ? a + 360.0 : a;
        if (std::fabs(a) < 45.0)
            value = 0;
        else if (f <= 135.0)
            value = 1;
        else if (f <= 225.0)
            value = 2;
        else if (f <= 315.0)
            value = 3;
        else
            value = 0;
    }
    // Free turning starts from the angle of the current step, so step 1 starts at 90 and the mark
    // does not jump. Snapping a mark that was not free resets it to step 0.
    if (rotation != RotationFree && value == RotationFree)
        freeAngle = 90.0 * rotation;
    else if (value == RotationSnap)
        value = 0;
    rotation = value;
    // These shapes look the same after half a turn, so steps 2 and 3 are reduced to 0 and 1.
    if (kind == KindRectangle || kind == KindEllipse || kind == KindLine)
    {
        if (rotation == 3)
            rotation = 1;
        else if (rotation == 2)
            rotation = 0;
    }
}

// Leaves rotation alone, so this does not by itself switch the mark to free turning.
void CustomMark::SetFreeAngle(double angle)
{
    freeAngle = WrapAngle(angle);
}

// Turns the mark along with its surroundings: rotation, anchor, offsets and steps all change
// together. Direction 1 is right and any other value left. Steps count anticlockwise, so a right
// turn from step 0 gives 3.
void CustomMark::RotateQuarter(int direction, uint32_t orientation)
{
    const bool right = direction == 1;
    if (rotation == RotationFree)
        freeAngle = WrapAngle(freeAngle + (right ? -90.0 : 90.0));
    else
        rotation = right ? (rotation + 3) % 4 : (rotation + 1) % 4;

    // Each new value comes from the other axis, so the old ones are saved before anything is
    // overwritten.
    const int oldH = anchorH;
    const int oldV = anchorV;
    const double oldX = offsetX;
    const double oldY = offsetY;
    const double oldStepX = stepX;
    const double oldStepY = stepY;
    if (right)
    {
        // A right turn carries the top left anchor to the top right. Offsets from an edge count
        // inwards and merely change axis, but those from a centre have a direction and may change
        // sign. Steps are directions as well: a step of 10 across becomes 10 down.
        anchorH = Mirror(oldV);
        anchorV = oldH;
        offsetX = oldV == 1 ? -oldY : oldY;
        offsetY = oldX;
        stepX = -oldStepY;
        stepY = oldStepX;
    }
    else
    {
        anchorH = oldV;
        anchorV = Mirror(oldH);
        offsetX = oldY;
        offsetY = oldH == 1 ? -oldX : oldX;
        stepX = oldStepY;
        stepY = -oldStepX;
    }

    if (kind == KindCross)
        std::swap(width, height);
    else if (kind == KindRectangle || kind == KindEllipse || kind == KindLine)
    {
        // These kinds keep only the steps 0 and 1 as steps.
        if (kind == KindRectangle && sizedToFrame)
            rotation = 0;
        else if (rotation == 2 || rotation == 3)
        {
            // Steps 2 and 3 are kept as the free angles 180 and 270, and a free angle of exactly 0
            // or 90 returns to a step below.
            freeAngle = 90.0 * rotation;
            rotation = RotationFree;
        }
        else if (rotation == RotationFree && freeAngle == 0.0)
            rotation = 0;
        else if (rotation == RotationFree && freeAngle == 90.0)
            rotation = 1;
    }
    // Replaces just the SeenOrientations bits and keeps the other flags.
    rotateFlags = (rotateFlags & ~SeenOrientations) | (orientation & SeenOrientations);
}

FPoint CustomMark::GetOffsets(const Montaz* imposition) const
{
    return FPoint(GetOffsetX(imposition), GetOffsetY(imposition));
}

// Records the offsets at the start of a drag. Later moves are added to this snapshot, so they must
// be given as totals from the start, not as increments.
void CustomMark::BeginDrag(const Montaz* imposition)
{
    dragOffsetX = GetOffsetX(imposition);
    dragOffsetY = GetOffsetY(imposition);
}

// Translates a movement on the sheet into a change of the offsets, whose direction depends on the
// anchor, the page turn and booklet mirroring. It needs the snapshot from BeginDrag or
// BeginResize.
void CustomMark::MoveFromSnapshot(double dx, double dy, int positionRotation, bool booklet)
{
    const bool b = booklet && alignOnBooklet;
    // Brings negative turns into 0 to 3 as well, so -1 becomes 3.
    const int p = ((positionRotation % 4) + 4) % 4;
    int signX = 1;
    int signY = 1;
    if (!RotatesWithPage())
    {
        int h = GetEffectiveAnchorH(p);
        if (b && p % 2 == 0)
            h = Mirror(h);
        // An offset from the far edge shrinks as the mark moves towards that edge: 10 with a
        // movement of 3 becomes 7.
        signX = h == 2 ? -1 : 1;
        if (b && p % 2 == 0 && GetBookletAnchorH(p, b) == 1)
            signX = -signX;
        int v = GetEffectiveAnchorV(p);
        if (b && p % 2 != 0)
            v = Mirror(v);
        signY = v == 2 ? -1 : 1;
        if (b && p % 2 != 0 && GetBookletAnchorV(p, b) == 1)
            signY = -signY;
        if (IsPlainStrip())
        {
            // Across its bound edge a strip takes the sign from the drag edge flag instead of the
            // anchor.
            if (rotation % 2 == 0)
                signX = dragEdgeH ? -1 : 1;
            else
                signY = dragEdgeV ? -1 : 1;
        }
    }
    else
    {
        // Offsets of a mark that turns with the page are measured along the page's own axes, so an
        // odd turn exchanges the components. With turn 1 and near anchors, a drag of 4 to the
        // right ends as -4 in offsetY.
        if (p % 2 != 0)
            std::swap(dx, dy);
        const bool farH = anchorH == 2;
        const bool farV = anchorV == 2;
        const bool invertX = p == 0 || p == 1 ? farH : !farH;
        const bool invertY = p == 0 || p == 3 ? farV : !farV;
        signX = invertX ? -1 : 1;
        signY = invertY ? -1 : 1;
        if (b)
            signX = -signX;
    }
    offsetX = dragOffsetX + signX * dx;
    offsetY = dragOffsetY + signY * dy;
}

void CustomMark::DragTo(double dx, double dy, int positionRotation, bool booklet)
{
    changed = 1;
    MoveFromSnapshot(dx, dy, positionRotation, booklet);
}

// Takes the snapshot that ResizeByDrag and RotateByDrag work from, so it has to run before either.
// Sizes come from the scaled PDF page or the measured barcode symbol where the mark has one.
// Returns the angle at which the mark is shown.
double CustomMark::BeginResize(const Montaz* imposition, int sheet, int position, bool back,
                               const FRect& reference, int frameTurn)
{
    if (HasStaticPdfContent())
    {
        const FRect page = pdfPage.GetScaledRect();
        dragWidth = page.width;
        dragHeight = page.height;
    }
    else if (kind == KindBarcode && barcode)
    {
        dragWidth = GetBarcodeWidth(sheet, position);
        dragHeight = GetBarcodeHeight(sheet, position);
    }
    else
    {
        dragWidth = width;
        dragHeight = height;
    }
    dragWidthLimit = widthLimit;
    dragOffsetX = GetOffsetX(imposition);
    dragOffsetY = GetOffsetY(imposition);
    bool absolute = false;
    PlaceInFrame(dragRect, position, back, reference, frameTurn, imposition, absolute);
    dragFormats = formats;
    const bool mirrored = alignOnBooklet && imposition && position >= 0 &&
                          imposition->IsOddPageAt(position, back);
    // An existing position uses the turn of its own side; otherwise the frame's turn stands.
    int turn = frameTurn;
    if (imposition && position >= 0 &&
        static_cast<unsigned>(position) < imposition->GetPositionCount())
        turn = imposition->GetPosition(static_cast<unsigned>(position)).GetSideRotation(back);
    dragAngle = GetRotationAngle(frameTurn, turn, mirrored);
    return dragAngle;
}

bool CustomMark::KeepsAspectOnResize(bool aspectKey, int handle) const
{
    if (kind == KindNumber || kind == KindText || kind == KindBarcode || HasStaticPdfContent())
        return true;
    // Handle bits run clockwise from 1 at the top left, so 1, 4, 16 and 64 are the corners and 2,
    // 8, 32 and 128 the sides.
    const bool corner = handle == 1 || handle == 4 || handle == 16 || handle == 64;
    if (!aspectKey || !corner)
        return false;
    return kind == KindRectangle || kind == KindEllipse || kind == KindCross || kind == KindSide ||
           kind == KindPdf || kind == KindStrip;
}

// Adjusts the offsets so that the mark stays with its box after a resize or turn.
void CustomMark::FollowBox(const FRect& before, const FRect& after, int positionRotation,
                           bool booklet)
{
    const bool b = booklet && alignOnBooklet;
    // The movement of the box edge that belongs to each anchor, in sheet
    // terms, applied as a move from the snapshot.
    auto movement = [](int anchor, double start, double size, double newStart, double newSize) {
        // When a box at 10 grows from width 20 to 30, the near anchor moves by 0, the centre by 5
        // and the far edge by 10.
        if (anchor == 0)
            return newStart - start;
        if (anchor == 2)
            return (newStart + newSize) - (start + size);
        return ((newStart + newSize / 2) - (start + size / 2));
    };
    const int h = GetBookletAnchorH(positionRotation, b);
    const int v = GetBookletAnchorV(positionRotation, b);
    double mx = movement(h, before.x, before.width, after.x, after.width);
    double my = movement(v, before.y, before.height, after.y, after.height);
    // MoveFromSnapshot exchanges the components again for such a mark, so the horizontal movement
    // ends up in offsetX.
    if (RotatesWithPage() && positionRotation % 2 != 0)
        std::swap(mx, my);
    MoveFromSnapshot(mx, my, positionRotation, booklet);
}

// Scales the mark from the BeginResize snapshot; dx and dy are the whole movement since then, so
// repeated calls do not accumulate.
void CustomMark::ResizeByDrag(double dx, double dy, double boxWidth, double boxHeight, int handle,
                              const FPoint& frameSize, bool aspectKey, Montaz* imposition,
                              int sheet, int position, bool back, int positionRotation)
{
    // Pulling a left or top handle outwards is a negative movement, so the sign is reversed to
    // make growth positive.
    if ((handle & (1 | 128 | 64)) != 0)
        dx = -dx;
    if ((handle & (1 | 2 | 4)) != 0)
        dy = -dy;
    // A box without extent counts as one point, since its size is a divisor below.
    double W = boxWidth == 0.0 ? OnePoint(lengthUnit) : boxWidth;
    double H = boxHeight == 0.0 ? OnePoint(lengthUnit) : boxHeight;
    dx = std::max(dx, -W);
    dy = std::max(dy, -H);

    double s = 0.0;
    if (kind != KindLine && kind != KindCross && kind != KindNumber && kind != KindText)
    {
        double allowanceY = 0.0;
        GetStrokeAllowance(s, allowanceY);
    }
    // A box no larger than its stroke has nothing to scale: the mark stays.
    if (!IsFinitePositive(W - s) || !IsFinitePositive(H - s))
        return;
    // The stroke keeps its thickness and is taken out of the scaling: width 102 with stroke 2
    // pulled by 50 gives 150 / 100, a factor of 1.5.
    double sx = (W + dx - s) / (W - s);
    double sy = (H + dy - s) / (H - s);
    changed = 1;

    if (KeepsAspectOnResize(aspectKey, handle))
    {
        // The larger factor wins, so the mark follows the direction pulled further.
        const double f = std::max(sx, sy);
        sx = sy = f;
        widthLimit = f * dragWidthLimit;
    }
    if (kind == KindText && sx != 1.0)
        formats.ScaleSizes(dragFormats, sx);
    if (kind == KindLine)
    {
        // A line has one length, so the factor along it is used for both axes.
        if (subkind == 1)
            sx = sy;
        else
            sy = sx;
    }
    else
    {
        if ((handle & (128 | 8)) != 0)
            sy = 1.0;
        if ((handle & (2 | 32)) != 0)
            sx = 1.0;
    }
    // Shrinking a stroked box to nothing makes the factor slightly negative, which would turn the
    // mark inside out.
    sx = std::max(sx, 0.0);
    sy = std::max(sy, 0.0);

    double newWidth = sx * dragWidth;
    double newHeight = sy * dragHeight;
    if (sizedToFrame && (kind == KindRectangle || kind == KindLine))
    {
        // A size tied to the frame is stored as the difference from the frame. With a frame of 200
        // and a stored -20 the shown length is 180; a factor of 1.5 makes it 270, stored as 70.
        const bool across = kind == KindLine && subkind == 1;
        const double f = across ? frameSize.y : frameSize.x;
        newWidth = (across ? sy : sx) * (f + dragWidth) - f;
        newHeight = height;
    }
    else if (kind == KindLine)
        newHeight = height;

    // The scaled box about the point opposite the handle, compared with the
    // box at the start.
    const FPoint fixed = dragRect.GetOppositeAnchorPoint(handle, back);
    FRect scaled;
    scaled.x = fixed.x + (dragRect.x - fixed.x) * sx;
    scaled.y = fixed.y + (dragRect.y - fixed.y) * sy;
    scaled.width = dragRect.width * sx;
    scaled.height = dragRect.height * sy;
    // The boxes are compared as turned, because the anchors refer to the mark as it appears on the
    // sheet.
    const FRect before = TurnedBounds(dragRect, dragAngle);
    const FRect after = TurnedBounds(scaled, dragAngle);
    FollowBox(before, after, positionRotation,
              imposition && position >= 0 && imposition->IsOddPageAt(position, back));

    SetHeight(newHeight, imposition, position, sheet, back);
    SetWidth(newWidth, imposition, position, sheet, back);
}

// Switches the mark to free turning and sets its angle from the pointer, given in radians while
// the mark's angles are in degrees. It reads the rectangle, angle and offsets stored by
// BeginResize.
void CustomMark::RotateByDrag(double pointerAngle, int handle, bool back, int positionRotation,
                              int position, const Montaz* imposition)
{
    changed = 1;
    rotation = RotationFree;
    const double a0 = dragAngle;
    const bool booklet = alignOnBooklet && imposition && position >= 0 &&
                         imposition->IsOddPageAt(position, back);
    int p = positionRotation;
    if (booklet && static_cast<unsigned>(position) < imposition->GetPositionCount())
        p = imposition->GetPosition(static_cast<unsigned>(position)).GetSideRotation(back);
    // On a mirrored page the starting angle is reflected to match what is seen there.
    const double e = booklet ? (p % 2 != 0 ? 180.0 - a0 : -a0) : a0;
    double r = pointerAngle;
    // Adds or takes off one full turn when the two angles lie more than 180 degrees apart. A start
    // of 170 against a pointer at -170 differs by 340, so the pointer is read as 190.
    if (e - r * 180.0 / Pi > 180.0)
        r += 2 * Pi;
    else if (e - r * 180.0 / Pi < -180.0)
        r -= 2 * Pi;
    double angle = (booklet ? r : -r) * 180.0 / Pi + a0;
    // A mark that turns with the page stores its angle relative to the page, so the page's turn is
    // added.
    if (RotatesWithPage())
        angle += 90.0 * p;
    freeAngle = WrapAngle(angle);

    // The box turned about the point opposite the handle.
    const FPoint fixed = dragRect.GetOppositeAnchorPoint(handle, back);
    const FRect before = TurnedBounds(dragRect, a0);
    const FPoint fixedBefore =
        FPoint(dragRect.x, dragRect.y) + TurnPoint(fixed - FPoint(dragRect.x, dragRect.y), a0);
    const FPoint fixedAfter = FPoint(dragRect.x, dragRect.y) +
                              TurnPoint(fixed - FPoint(dragRect.x, dragRect.y), freeAngle);
    FRect after = TurnedBounds(dragRect, freeAngle);
    // Turning happens about the rectangle's corner, so the new box is shifted back by however far
    // the fixed point travelled.
    after.x += fixedBefore.x - fixedAfter.x;
    after.y += fixedBefore.y - fixedAfter.y;
    FollowBox(before, after, p, booklet);
}

// The low eight bits match the handle values used by ResizeByDrag: 0x55 offers the four corners
// and 0xFF all eight handles. Kinds that keep their proportions get corners there, and a line just
// its two ends.
int CustomMark::GetHandleMask(int sheet, int position) const
{
    switch (kind)
    {
    case KindRectangle:
        return sizedToFrame ? 0 : 0x1FEFF;
    case KindEllipse:
        return 0x1FEFF;
    case KindLine:
        return subkind == 1 ? 0x4422 : 0x11088;
    case KindCross:
        return 0xFF;
    case KindSide:
        return subkind == 2 ? 0x55 : 0xFF;
    case KindPdf:
    case KindNumber:
    case KindText:
        return 0x1FE55;
    case KindStrip:
        return subkind == 2 ? 0x55 : 0;
    case KindBarcode:
        // A symbol without width or height leaves nothing to scale, so no handles are offered.
        return barcode && GetBarcodeWidth(sheet, position) != 0.0 &&
                       GetBarcodeHeight(sheet, position) != 0.0
                   ? 0x1FE55
                   : 0;
    default:
        return 0;
    }
}

void CustomMark::AssignToTrimBox()
{
    changed = 1;
    // The placement code -2 stands for the trim box and has to agree with the flag set in
    // positions.
    selectedAt = -2;
    positions.SetOnTrim();
    alignOnBooklet = false;
}

void CustomMark::AssignToAllPositions(bool all, int count)
{
    // Side and strip marks are not placed on positions, so the call leaves them unchanged.
    if (kind == KindSide || kind == KindStrip)
        return;
    changed = 1;
    positions.SetAllPositions(all, count);
    // A mark coming from the sheet or trim box has a negative placement and moves to the front of
    // position 0.
    if (selectedAt < 0)
    {
        selectedAt = 0;
        selectedBack = false;
    }
}

// The symbol is measured in points for this sheet and position, then converted to the mark's unit.
// Without a barcode object the stored width is used.
double CustomMark::GetBarcodeWidth(int sheet, int position) const
{
    if (!barcode)
        return width;
    return PointsToUnit(GetBarcodeSymbolSize(sheet, position).x, lengthUnit);
}

double CustomMark::GetBarcodeHeight(int sheet, int position) const
{
    if (!barcode)
        return height;
    return PointsToUnit(GetBarcodeSymbolSize(sheet, position).y, lengthUnit);
}
