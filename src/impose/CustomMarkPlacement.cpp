// Where a custom mark shows and stands: the show-on rules, the sizes in a
// frame, the anchors after page and booklet turns, the drawn rotation and
// the rectangle it covers.

#include "CustomMark.h"

#include "CArchy.h"
#include "CustomMarkGeometry.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <algorithm>
#include <cmath>

namespace
{

// Swaps the outer anchors 0 and 2 and keeps the centre anchor 1 where it is.
int Mirror(int anchor)
{
    return anchor == 1 ? 1 : 2 - anchor;
}

// The C++ remainder keeps the sign of the dividend, so -1 % 4 is -1; adding 4 and reducing again
// gives 3. Callers can thus pass negative turns and still get 0 to 3.
int Modulo4(int value)
{
    return ((value % 4) + 4) % 4;
}

// 0.1 mm in the unit: the least width of a strip.
double StripMinimum(int unit)
{
    // The cases are one length in different units: 0.01 cm, 0.1 / 25.4 inch and 0.1 * 72 / 25.4
    // points. Units without a case of their own get the plain 0.1.
    switch (unit)
    {
    case 2:
        return 0.01;
    case 3:
    case 4:
        return 0.003937007874015749;
    case 5:
    case 6:
        return 0.28346456692913385;
    default:
        return 0.1;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Show-on rules

bool CustomMark::RotatesWithPage() const
{
    // Either rotate flag is enough, and the direction makes no difference here. A mark on the
    // sheet or the trim never turns with a page, whatever its flags say.
    return (rotateFlags & (RotateRight | RotateLeft)) != 0 && positions.IsOnPositions();
}

// Codes the place as a number: -2 for the trim, -1 for the sheet, 0 for page positions. The trim
// is asked first and wins if both tests hold.
int CustomMark::GetAssignment() const
{
    if (positions.IsOnTrim())
        return -2;
    if (positions.IsOnSheet())
        return -1;
    return 0;
}

// Derives the rules in force from the stored flags and leaves showOn itself unchanged. Decisions
// about showing must start from this result, because showOn may hold combinations that do not
// apply to the mark.
uint32_t CustomMark::GetShowOn() const
{
    uint32_t f = showOn;
    // Counting pages needs a position to look at, so a mark off the positions shows on every sheet
    // instead.
    if (!positions.IsOnPositions() && (f & ShowOnPages) != 0)
        f = (f & ~ShowOnPages) | ShowEverySheet;
    // Varying content cannot be limited to the first or last sheet.
    if (IsVariable() && (showOn & (ShowFirstSheet | ShowLastSheet)) != 0)
        f = (showOn & (ShowFront | ShowBack)) | ShowEverySheet;
    // This comes last so that it also corrects the result of the steps above: a one-sided mark set
    // to the back only ends up on the front.
    if (oneSided)
        f = (f & ~ShowBack) | ShowFront;
    return f;
}

// Result 0 means that there is no repeat, which IsShownOn reads as the single sheet or page given
// by showFrom. An explicit showStep overrides everything else.
int CustomMark::GetSheetStep() const
{
    if (showStep != 0)
        return showStep;
    const uint32_t f = GetShowOn();
    if ((f & (ShowFirstSheet | ShowLastSheet)) != 0)
        return 0;
    // A number mark varies from sheet to sheet only if it counts per sheet by a step other than
    // zero; the other kinds rely on IsVariable.
    const bool varies = kind == KindNumber ? numberPerSheet && numberStep != 0 : IsVariable();
    if (!varies || (f & ShowOnPages) != 0)
        return 0;
    return 1;
}

// Tries the rules in turn: whole sheets, every nth sheet, then counted pages. A rule that does not
// match lets the next one try, so a mark with several rules shows where one of them holds. A
// negative position asks about the sheet as a whole.
bool CustomMark::IsShownOn(uint32_t sheetMask, int position, int sheet, bool hasGroups,
                           int pageRef) const
{
    uint32_t f = GetShowOn();
    // Without groups no sheet is the first or last of one, so a mark limited to those sheets would
    // vanish; it is shown on every sheet instead.
    if (!hasGroups && (f & (ShowFirstOfGroup | ShowLastOfGroup)) != 0)
        f |= ShowEverySheet;
    // Nonzero only when the mark and the mask share a side. Each rule below requires it, so a
    // front-only mark stays off a mask that has just the back.
    const uint32_t side = f & sheetMask & (ShowFront | ShowBack);
    auto here = [&]() { return position < 0 || positions.IsOnPosition(position); };

    const uint32_t sheetBits = ShowFirstSheet | ShowLastSheet | ShowFirstOfGroup | ShowLastOfGroup;
    if ((f & ShowEverySheet) != 0 || (f & sheetMask & sheetBits) != 0)
    {
        if (side != 0)
            return here();
    }
    const int first = showFrom;
    const int step = GetSheetStep();
    if ((f & ShowEveryNth) != 0)
    {
        if (sheet < first && first > 0)
            return false;
        // With first 2 and step 3 this matches sheets 2, 5 and 8; with step 0 it matches sheet 2
        // alone, and nothing if first is not positive.
        if ((step < 1 && sheet == first && first > 0) || (step > 0 && (sheet - first) % step == 0))
            return side != 0 && here();
    }
    if ((f & ShowOnPages) != 0)
    {
        // A position that holds no page is never one of the counted pages.
        if (side == 0 || pageRef < 0)
            return false;
        // References count from 0 and showFrom is compared with pages counted from 1, so reference
        // 0 is page 1.
        const int page = pageRef + 1;
        if (page < first)
            return false;
        // With first 3 and step 2 the pages 3, 5 and 7 pass; with step 0 only page 3 does. Pages
        // before first are already gone, so the difference is never negative.
        if (step < 1 ? page != first : (page - first) % step != 0)
            return false;
        return positions.IsOnPosition(position);
    }
    return false;
}

// Sheet rules give one answer for the whole sheet, so they are asked once without a position. The
// page rule depends on what each position holds, so positions are tried until one of them shows
// the mark.
bool CustomMark::IsShownOnSheet(uint32_t sheetMask, int sheet, bool hasGroups,
                                const CArchy& sheets) const
{
    if ((GetShowOn() & ShowOnPages) == 0)
        return IsShownOn(sheetMask, -1, sheet, hasGroups, -1);
    // Clears bit 30 in page numbers and sets it in negative values. The sign survives both ways,
    // so IsShownOn still rejects a negative reference.
    auto reference = [](int page) { return page < 0 ? (page | (1 << 30)) : (page & ~(1 << 30)); };
    for (int i = 0; i < sheets.GetPositionCount(); ++i)
    {
        if ((sheetMask & ShowFront) != 0 &&
            IsShownOn(sheetMask, i, sheet, hasGroups, reference(sheets.GetPage(sheet, i, false))))
            return true;
        if ((sheetMask & ShowBack) != 0 &&
            IsShownOn(sheetMask, i, sheet, hasGroups, reference(sheets.GetPage(sheet, i, true))))
            return true;
    }
    return false;
}

// Checks the side and the position only. The sheet and page rules are not applied, so true does
// not mean that the mark shows on a particular sheet.
bool CustomMark::IsShownOnSideAt(uint32_t sideMask, int position) const
{
    if ((GetShowOn() & sideMask & (ShowFront | ShowBack)) == 0)
        return false;
    if (position < 0 || positions.allPositions)
        return true;
    return positions.IsOnPosition(position);
}

// ---------------------------------------------------------------------------
// Sizes

double CustomMark::GetLineWidthInLengthUnit() const
{
    // The conversion works in place, so it is given a copy; lineWidth must stay in lineUnit.
    double value = lineWidth;
    ConvertUnitInPlace(&value, lineUnit, lengthUnit);
    return value;
}

// The nominal sizes count a line's thickness as its short side, where GetWidth and GetHeight
// return 0 for it. Numbers and texts take the size stored for position -1, not for a single page
// position.
double CustomMark::GetNominalWidth(bool back) const
{
    if (IsVerticalLine())
        return GetLineWidthInLengthUnit();
    if (kind == KindNumber || kind == KindText)
        return positions.GetWidth(-1, back);
    return width;
}

double CustomMark::GetNominalHeight(bool back) const
{
    // A line keeps its length in width for both directions, so with subkind 1 that field becomes
    // the height.
    if (kind == KindLine)
        return subkind == 1 ? width : GetLineWidthInLengthUnit();
    if (kind == KindNumber || kind == KindText)
        return positions.GetHeight(-1, back);
    return height;
}

// The order of the tests sets the priority: the size stored for the position, then the size of the
// content, then the width field. A barcode uses its stored size only if that is above zero, and
// otherwise the size of its symbol.
double CustomMark::GetWidth(int position, bool back) const
{
    if (kind == KindNumber || kind == KindText)
        return positions.GetWidth(position, back);
    if (kind == KindBarcode && positions.GetWidth(position, back) > 0)
        return positions.GetWidth(position, back);
    if (IsVerticalLine())
        return 0.0;
    // A strip filled from a PDF skips the minimum width. If no file is set, neither branch returns
    // and the width field is used.
    if (!HasStaticPdfContent())
    {
        if (kind == KindBarcode && barcode)
            return PointsToUnit(GetBarcodeSymbolSize(0, position).x, lengthUnit);
        if (kind == KindStrip)
            return std::max(width, StripMinimum(lengthUnit));
    }
    else if (HasStaticPdf())
        return pdfPage.GetScaledRect().width;
    return width;
}

// Follows the order of GetWidth, but a strip gets no minimum here. A line with subkind 1 returns
// its length from width, and other lines return 0.
double CustomMark::GetHeight(int position, bool back) const
{
    if (kind == KindNumber || kind == KindText)
        return positions.GetHeight(position, back);
    if (kind == KindBarcode && positions.GetHeight(position, back) > 0)
        return positions.GetHeight(position, back);
    if (kind == KindLine)
        return subkind == 1 ? width : 0.0;
    if (HasStaticPdf())
        return pdfPage.GetScaledRect().height;
    if (kind == KindBarcode && barcode)
        return PointsToUnit(GetBarcodeSymbolSize(0, position).y, lengthUnit);
    return height;
}

// For a line sized to the frame, width is a correction added to the frame: in a frame 200 wide, a
// width of -20 gives 180. The result is negative if the correction exceeds the frame, and
// PlaceInFrame deals with that.
double CustomMark::GetWidthInFrame(int position, bool back, const FRect& frame) const
{
    if (sizedToFrame && kind == KindRectangle)
        return frame.width;
    if (sizedToFrame && kind == KindLine)
        return subkind == 1 ? 0.0 : frame.width + width;
    return GetWidth(position, back);
}

double CustomMark::GetHeightInFrame(int position, bool back, const FRect& frame) const
{
    if (sizedToFrame && kind == KindRectangle)
        return frame.height;
    if (sizedToFrame && kind == KindLine)
        return subkind == 1 ? frame.height + width : 0.0;
    return GetHeight(position, back);
}

// True when the mark cannot supply a size for this position. A barcode also fails if the position
// does not fit its place: on page positions it needs an index from 0, elsewhere a negative one.
bool CustomMark::HasNoOwnSize(int position, bool back) const
{
    if (kind == KindRectangle)
        return sizedToFrame;
    if (kind != KindBarcode)
        return false;
    if (!barcode || GetWidth(position, back) == 0.0 || GetHeight(position, back) == 0.0)
        return true;
    // The same pairing of place and position decides in GetPlacedOrigin whether a strip is placed
    // at all.
    const bool matches = positions.IsOnPositions() ? position >= 0 : position < 0;
    return !matches;
}

// ---------------------------------------------------------------------------
// Anchors and offsets

int CustomMark::GetEffectiveAnchorH(int turn) const
{
    // Quarter turns exchange the two axes, so this method and GetEffectiveAnchorV must change
    // together. Anchors 0, 0 become 2, 0 after one turn, 2, 2 after two and 0, 2 after three,
    // which walks round the corners of the frame.
    if (!RotatesWithPage() || turn == 0)
        return anchorH;
    switch (Modulo4(turn))
    {
    case 1:
        return 2 - anchorV;
    case 2:
        return 2 - anchorH;
    case 3:
        return anchorV;
    default:
        return anchorH;
    }
}

int CustomMark::GetEffectiveAnchorV(int turn) const
{
    if (!RotatesWithPage() || turn == 0)
        return anchorV;
    switch (Modulo4(turn))
    {
    case 1:
        return anchorH;
    case 2:
        return 2 - anchorV;
    case 3:
        return 2 - anchorH;
    default:
        return anchorV;
    }
}

// Mirroring flips one axis only: the horizontal anchor for even turns, the vertical one for odd
// turns, when the page lies on its side. The parity test here must stay the opposite of the one in
// GetBookletAnchorV.
int CustomMark::GetBookletAnchorH(int turn, bool mirrored) const
{
    const int anchor = GetEffectiveAnchorH(turn);
    return mirrored && turn % 2 == 0 ? Mirror(anchor) : anchor;
}

int CustomMark::GetBookletAnchorV(int turn, bool mirrored) const
{
    const int anchor = GetEffectiveAnchorV(turn);
    return mirrored && turn % 2 != 0 ? Mirror(anchor) : anchor;
}

namespace
{

// The sheet or the trim box a strip is measured against; null when the
// strip is on neither.
bool StripFrame(const CustomMark& mark, const Montaz* imposition, FRect& frame)
{
    // The imposition must not be null; both callers test it first. On false, frame is left as it
    // was.
    if (mark.positions.IsOnSheet())
        frame = imposition->GetSheetRect();
    else if (mark.positions.IsOnTrim())
        frame = imposition->GetTrimBoxRect(false);
    else
        return false;
    return true;
}

} // namespace

// Keeps a strip from being pushed past the middle of its sheet or trim box: with a frame 100 wide,
// an offset of 70 becomes 50. Only the offset along the strip's own direction is limited, which is
// X for rotations 0 and 2 and Y for 1 and 3. Without an imposition the stored value is returned.
double CustomMark::GetOffsetX(const Montaz* imposition) const
{
    if (kind == KindStrip && subkind != 2 && imposition && (rotation == 0 || rotation == 2))
    {
        FRect frame;
        if (!StripFrame(*this, imposition, frame))
            return 0.0;
        return std::min(offsetX, frame.width / 2.0);
    }
    return offsetX;
}

double CustomMark::GetOffsetY(const Montaz* imposition) const
{
    if (kind == KindStrip && subkind != 2 && imposition && (rotation == 1 || rotation == 3))
    {
        FRect frame;
        if (!StripFrame(*this, imposition, frame))
            return 0.0;
        return std::min(offsetY, frame.height / 2.0);
    }
    return offsetY;
}

// An odd turn exchanges the offsets of a mark that turns with its page, in step with the exchange
// of its anchors. The signs are not changed here; GetPlacedOrigin chooses them.
double CustomMark::GetTurnedOffsetX(int frameTurn, const Montaz* imposition) const
{
    return frameTurn % 2 != 0 && RotatesWithPage() ? GetOffsetY(imposition)
                                                   : GetOffsetX(imposition);
}

double CustomMark::GetTurnedOffsetY(int frameTurn, const Montaz* imposition) const
{
    return frameTurn % 2 != 0 && RotatesWithPage() ? GetOffsetX(imposition)
                                                   : GetOffsetY(imposition);
}

// ---------------------------------------------------------------------------
// Rotation

int CustomMark::ComposeRotationStep(int step, int frameTurn, int instanceTurn, bool mirrored) const
{
    // Mirroring is applied first and the page turn is subtracted afterwards; with the order
    // reversed, steps 1 and 3 would come out differently. RotationFree passes through both parts
    // untouched, as it is not a number of quarter turns.
    const bool turnsWithPage = RotatesWithPage();
    if (mirrored && step != RotationFree && (kind != KindCross || turnsWithPage))
    {
        // A mark that turns with the page only swaps steps 1 and 3. One that does not gets a half
        // turn when its step and the page turn differ in parity: step 1 on an upright page becomes
        // 3, while on a page turned once it stays 1.
        if (turnsWithPage)
        {
            if (step == 1 || step == 3)
                step = 4 - step;
        }
        else if (instanceTurn % 2 != step % 2)
            step = (step + 2) % 4;
    }
    // Step 0 with frame turn 1 gives -1, which Modulo4 brings to 3.
    if (turnsWithPage && step != RotationFree && frameTurn != 0)
        return Modulo4(step - frameTurn);
    return step;
}

int CustomMark::GetRotationStep(int frameTurn, int instanceTurn, bool mirrored) const
{
    // A cross and a rectangle sized to its frame ignore their stored rotation; they turn only
    // through the page or through mirroring.
    int base = rotation;
    if (kind == KindCross || (kind == KindRectangle && sizedToFrame))
        base = 0;
    return ComposeRotationStep(base, frameTurn, instanceTurn, mirrored);
}

// Gives the drawn angle in degrees: whole steps as multiples of 90, free angles with mirroring and
// page turn worked in. Strips other than subkind 2 return 0, because GetPlacedOrigin uses their
// step to pick an edge instead.
double CustomMark::GetRotationAngle(int frameTurn, int instanceTurn, bool mirrored) const
{
    if (kind == KindStrip && subkind != 2)
        return 0.0;
    const int step = GetRotationStep(frameTurn, instanceTurn, mirrored);
    if (step != RotationFree)
        return 90.0 * step;
    // Takes off the page's quarter turns and brings the angle back above -360: -100 with three
    // turns is -370 and becomes -10.
    auto turned = [](double x, int t) {
        x -= 90.0 * Modulo4(t);
        while (x <= -360.0)
            x += 360.0;
        return x;
    };
    const double a = freeAngle;
    if (mirrored)
    {
        if (RotatesWithPage())
            return turned(-a, frameTurn);
        // Mirroring negates the angle, and on a page lying on its side it adds a half turn: 30
        // becomes -30, or 150 for an odd turn.
        return instanceTurn % 2 != 0 ? 180.0 - a : -a;
    }
    if (RotatesWithPage() && frameTurn != 0)
        return turned(a, frameTurn);
    return a;
}

// Treats a free angle within 0.01 degrees of a quarter turn as that step, so 89.995 counts as step
// 1 and -90 as step 3. Other free angles stay RotationFree.
int CustomMark::GetSnappedRotationStep(int frameTurn, int instanceTurn, bool mirrored) const
{
    const int step = GetRotationStep(frameTurn, instanceTurn, mirrored);
    if (step != RotationFree)
        return step;
    const double a = freeAngle;
    double e = a;
    while (e < 0)
        e += 360.0;
    int quarter = RotationFree;
    // Zero is tested on the angle as stored, because a value such as -0.005 has become 359.995 in
    // e.
    if (std::fabs(a) < 0.01)
        quarter = 0;
    else if (std::fabs(e - 90.0) < 0.01)
        quarter = 1;
    else if (std::fabs(e - 180.0) < 0.01)
        quarter = 2;
    else if (std::fabs(e - 270.0) < 0.01)
        quarter = 3;
    if (quarter == RotationFree)
        return RotationFree;
    // The snapped step still lacks mirroring and page turn, so it takes the same path as a stored
    // step.
    return ComposeRotationStep(quarter, frameTurn, instanceTurn, mirrored);
}

// ---------------------------------------------------------------------------
// Rectangles

namespace
{

// Prefers the rotation of the position on the given side and falls back to the frame's turn if
// there is no imposition or the index is out of range. The test for negatives must precede the
// cast, which would turn them into huge indexes.
int InstanceTurn(const Montaz* imposition, int position, bool back, int frameTurn)
{
    if (imposition && position >= 0 && static_cast<unsigned>(position) < imposition->GetPositionCount())
        return imposition->GetPosition(static_cast<unsigned>(position)).GetSideRotation(back);
    return frameTurn;
}

bool IsMirroredAt(const CustomMark& mark, const Montaz* imposition, int position, bool back)
{
    return mark.alignOnBooklet && imposition && position >= 0 &&
           imposition->IsOddPageAt(position, back);
}

} // namespace

// Returns the point about which the unturned rectangle is rotated, not the corner of what is seen.
// It places the turned bounds by anchor and offset first and then works back to that point. Strips
// other than subkind 2 take a path of their own, since their step selects an edge of the frame.
FPoint CustomMark::GetPlacedOrigin(int position, bool back, const FRect& frame, int frameTurn,
                                   const Montaz* imposition) const
{
    const bool mirrored = IsMirroredAt(*this, imposition, position, back);
    const int turn = InstanceTurn(imposition, position, back, frameTurn);
    const bool turnsWithPage = RotatesWithPage();

    if (kind == KindStrip && subkind != 2)
    {
        const bool matches = positions.IsOnPositions() ? position >= 0 : position < 0;
        if (!matches)
            return FPoint(0, 0);
        double offX = GetTurnedOffsetX(frameTurn, imposition);
        double offY = GetTurnedOffsetY(frameTurn, imposition);
        const double w = GetWidth(position, back);
        const double h = GetHeight(position, back);
        const int s = GetRotationStep(frameTurn, turn, mirrored);
        FPoint origin;
        if (s == 0 || s == 2)
        {
            // Limits the offset against the frame passed in, which also covers a call without an
            // imposition, where GetOffsetX sets no limit.
            offX = std::min(offX, frame.width / 2.0);
            // Step 0 lies along the frame.x edge and step 2 along the opposite one. In a frame
            // from 0 to 100 with offset 5 and width 10, x is 5 or 85.
            origin.x = s == 0 ? frame.x + offX : frame.x + frame.width - offX - width;
            switch (GetBookletAnchorV(turn, mirrored))
            {
            case 0:
                origin.y = frame.y + offY;
                break;
            case 1:
                origin.y = (2 * frame.y + frame.height - h) / 2 + offY;
                break;
            default:
                origin.y = frame.y + frame.height - offY - h;
                break;
            }
        }
        else
        {
            offY = std::min(offY, frame.height / 2.0);
            // Here the strip's width runs along y. Step 3 takes the edge at frame.y, and the other
            // steps in this branch the opposite edge.
            origin.y = s == 3 ? frame.y + offY : frame.y + frame.height - offY - width;
            switch (GetBookletAnchorH(turn, mirrored))
            {
            case 0:
                origin.x = frame.x + offX;
                break;
            case 1:
                origin.x = (2 * frame.x + frame.width - w) / 2 + offX;
                break;
            default:
                origin.x = frame.x + frame.width - offX - w;
                break;
            }
        }
        return origin;
    }

    double w = 0;
    double h = 0;
    if (kind == KindNumber || kind == KindText)
    {
        const FPoint size = GetInstanceSize(position, back);
        w = size.x;
        h = size.y;
    }
    else
    {
        w = GetWidthInFrame(position, back, frame);
        h = GetHeightInFrame(position, back, frame);
    }
    // A line sized to the frame can come out negative, for example frame 10 with width -15. It
    // counts as zero for anchoring, and PlaceInFrame flips the real extent afterwards.
    w = std::max(w, 0.0);
    h = std::max(h, 0.0);

    const double angle = GetRotationAngle(frameTurn, turn, mirrored);
    const bool freeEllipse = kind == KindEllipse && GetRotationStep(frameTurn, turn, mirrored) == RotationFree;
    const FRect turned = TurnedBounds(FRect(0, 0, w, h), angle);
    double U = turned.width;
    double V = turned.height;
    // The box of a turned ellipse is tighter than that of its turned rectangle, so anchoring by
    // the rectangle would leave a gap at the frame's edge.
    if (freeEllipse)
    {
        const FPoint size = TurnedEllipseSize(width, height, angle);
        U = size.x;
        V = size.y;
    }

    const bool oddFrame = frameTurn % 2 != 0 && turnsWithPage;

    // Horizontal.
    int anchor = GetEffectiveAnchorH(turn);
    if (mirrored && turn % 2 == 0)
        anchor = Mirror(anchor);
    double offset = oddFrame ? GetOffsetY(imposition) : GetOffsetX(imposition);
    double along = GetTurnedOffsetX(frameTurn, imposition);
    // Offsets from an edge point inwards, but a centred mark's offset has a direction that must
    // follow the page. Without mirroring, centred offsets 3, 5 become -5, 3 after one turn, -3, -5
    // after two and 5, -3 after three. The signs for x here and for y below belong together.
    const double cx = (2 * frame.x + frame.width - U) / 2;
    double x = 0;
    if (anchor == 0)
        x = frame.x + offset;
    else if (anchor == 2)
        x = frame.x + frame.width - offset - U;
    else if (!mirrored)
        x = (frameTurn == 1 || frameTurn == 2) && turnsWithPage ? cx - along : cx + along;
    else if (turnsWithPage)
        x = turn == 2 || turn == 3 ? cx + along : cx - along;
    else
        x = turn % 2 != 0 ? cx + along : cx - along;

    // Vertical.
    anchor = GetEffectiveAnchorV(turn);
    if (mirrored && turn % 2 != 0)
        anchor = Mirror(anchor);
    offset = oddFrame ? GetOffsetX(imposition) : GetOffsetY(imposition);
    along = GetTurnedOffsetY(frameTurn, imposition);
    // For a mirrored mark that does not turn with its page, just one centred offset changes sign:
    // x for even turns, y for odd ones, matching the axis whose anchor is mirrored.
    const double cy = (2 * frame.y + frame.height - V) / 2;
    double y = 0;
    if (anchor == 0)
        y = frame.y + offset;
    else if (anchor == 2)
        y = frame.y + frame.height - offset - V;
    else if (!mirrored)
        y = frameTurn == 0 || frameTurn == 1 || !turnsWithPage ? cy + along : cy - along;
    else if (turnsWithPage)
        y = turn == 0 || turn == 3 ? cy + along : cy - along;
    else
        y = turn % 2 == 0 ? cy + along : cy - along;

    if (freeEllipse)
    {
        // The centre of the box is also the centre of the ellipse. Stepping back from it by the
        // turned half diagonal gives the rotation origin, the reverse of what GetBoundingRect
        // does.
        const FPoint half = TurnPoint(FPoint(width / 2, height / 2), angle);
        return FPoint(x + U / 2 - half.x, y + V / 2 - half.y);
    }
    if (kind == KindCross && !turnsWithPage)
        return FPoint(x, y);
    // The turned bounds may start away from zero: with x 50 and turned.x -10 the origin must be
    // 60, so that the visible box starts at 50.
    return FPoint(x - turned.x, y - turned.y);
}

// Numbers, texts and strips already have a stored rectangle, which is returned with absolute set.
// The other kinds are computed from the frame, and absolute tells the caller which of the two it
// received.
void CustomMark::PlaceInFrame(FRect& out, int position, bool back, const FRect& frame,
                              int frameTurn, const Montaz* imposition, bool& absolute) const
{
    if (kind == KindNumber || kind == KindText || kind == KindStrip)
    {
        out = GetInstanceRect(position, back);
        absolute = true;
        return;
    }
    absolute = false;
    out.width = GetWidthInFrame(position, back, frame);
    out.height = GetHeightInFrame(position, back, frame);
    const FPoint origin = GetPlacedOrigin(position, back, frame, frameTurn, imposition);
    out.x = origin.x;
    out.y = origin.y;
    // Turns a negative extent into a normal rectangle covering the same span: x 50 with width -20
    // becomes x 30 with width 20.
    if (out.width < 0)
    {
        out.x += out.width;
        out.width = -out.width;
    }
    if (out.height < 0)
    {
        out.y += out.height;
        out.height = -out.height;
    }
}

FRect CustomMark::GetInstanceRect(int position, bool back) const
{
    return positions.GetRect(position, back);
}

FPoint CustomMark::GetInstanceSize(int position, bool back) const
{
    const FRect rect = positions.GetRect(position, back);
    return FPoint(rect.width, rect.height);
}

// Widens the stored rectangle of an outlined number or text by half the stroke allowance on each
// side, so it can be larger than GetInstanceRect.
FRect CustomMark::GetPlacedRect(int position, bool back) const
{
    FRect rect = GetInstanceRect(position, back);
    if ((kind == KindNumber || kind == KindText) && HasVisibleOutline())
    {
        FPoint allowance;
        GetStrokeAllowance(allowance.x, allowance.y);
        rect.x -= allowance.x / 2;
        rect.y -= allowance.y / 2;
        rect.width += allowance.x;
        rect.height += allowance.y;
    }
    return rect;
}

// Gives the upright box around a rectangle that is turned by the angle about its own origin, with
// room for the stroke if asked. A cross that does not turn with its page returns its rectangle as
// it is, stroke or not.
FRect CustomMark::GetBoundingRect(const FRect& rect, int position, double angle, bool withStroke,
                                  bool plainEllipse, int instanceTurn, bool mirrored) const
{
    (void)position;
    (void)instanceTurn;
    (void)mirrored;
    if (kind == KindCross && !RotatesWithPage())
        return rect;
    FPoint allowance;
    if (withStroke)
        GetStrokeAllowance(allowance.x, allowance.y);
    // Only a freely rotated ellipse gets the tight box. With plainEllipse set, or at whole steps,
    // it is treated like a rectangle.
    if (kind == KindEllipse && !plainEllipse && rotation == RotationFree)
    {
        const FPoint size = TurnedEllipseSize(rect.width, rect.height, angle);
        const FPoint centre =
            FPoint(rect.x, rect.y) + TurnPoint(FPoint(rect.width / 2, rect.height / 2), angle);
        FRect out;
        out.x = centre.x - size.x / 2 - allowance.x / 2;
        out.y = centre.y - size.y / 2 - allowance.y / 2;
        out.width = size.x + allowance.x;
        out.height = size.y + allowance.y;
        return out;
    }
    FRect grown = rect;
    const bool outlined = (kind == KindRectangle || kind == KindEllipse || kind == KindLine ||
                           kind == KindNumber || kind == KindText) &&
                          HasVisibleOutline();
    if (withStroke && outlined)
    {
        // Half the allowance goes on each side, or all of it for a line with fullStrokeExtent: an
        // allowance of 4 adds 4 to the width in the first case and 8 in the second.
        const double share = kind == KindLine && fullStrokeExtent ? 1.0 : 0.5;
        grown.x -= allowance.x * share;
        grown.y -= allowance.y * share;
        grown.width += 2 * allowance.x * share;
        grown.height += 2 * allowance.y * share;
    }
    // Turned about the (grown) rectangle's own origin.
    return TurnedBounds(grown, angle);
}

// Works out the angle from the turns and mirroring, so that the bounds agree with the rotation
// GetPlacedOrigin assumes.
FRect CustomMark::GetRotatedBounds(const FRect& rect, int frameTurn, bool withStroke,
                                   bool plainEllipse, int instanceTurn, bool mirrored) const
{
    return GetBoundingRect(rect, -1, GetRotationAngle(frameTurn, instanceTurn, mirrored), withStroke,
                           plainEllipse, instanceTurn, mirrored);
}
