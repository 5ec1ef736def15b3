/*
 * Keeps one position of a sheet: its rectangle, bleeds, rotation, alignment, the page shown on
 * each side and the selection of each side. The geometry is shared by front and back, while page,
 * from-end flag and selection exist once per side and are chosen by a back argument. Bleeds are
 * signed, positive growing out of the position and negative reaching into it, and most rectangle
 * methods differ in how they treat the sign and which set of bleeds they read. The stored
 * bleedrect is derived from the geometry and is refreshed by UpdateBleedRect, not by the plain
 * setters. The pick tolerance is shared by the whole process.
 */
#include "Pozice.h"

#include "LengthUnit.h"
#include "QuarterTurns.h"

#include <algorithm>
#include <atomic>

namespace
{
// Set by Pozice::SetUnits on the GUI thread, read by any thread that hit
// tests a copy of the document.
std::atomic<double> pickTolerance{0.24694444444444444};

double PositivePart(double value)
{
    return value > 0 ? value : 0.0;
}

// The depth of an inward bleed as a positive number: -3 gives 3, while 5 gives 0.
double InwardPart(double value)
{
    return value < 0 ? -value : 0.0;
}

// 0 left/top, 1 centre, 2 right/bottom read the other way round.
int ReversedAlignment(int value)
{
    return value == 0 ? 2 : (value == 2 ? 0 : value);
}

bool IsAlignment(int value)
{
    return value >= 0 && value <= 2;
}

// Negative amounts shrink the rectangle: left -3 on x 0 and width 100 gives x 3 and width 97.
FRect GrownBy(const FRect& r, double left, double right, double top, double bottom)
{
    FRect out;
    out.x = r.x - left;
    out.y = r.y - top;
    out.width = r.width + left + right;
    out.height = r.height + top + bottom;
    return out;
}
} // namespace

// The same distance in each unit, 0.7 point: 0.7 / 72 is 0.00972 inch, and times 25.4 that is
// 0.2469 mm, the default branch. The start value of pickTolerance is the millimetre one.
double PickToleranceForUnit(int unit)
{
    switch (unit)
    {
    case UnitNone:
    case UnitPoint:
    case UnitPointB:
        return 0.7;
    case UnitCentimetre:
        return 0.024694444444444442;
    case UnitInchShort:
    case UnitInch:
        return 0.009722222222222222;
    default:
        return 0.24694444444444444;
    }
}

double GetPickTolerance()
{
    return pickTolerance.load();
}

// Starts with page 0 of group 0 on the front, nothing on the back (-1), automatic bleeds and
// centred alignment (1) both ways.
void Pozice::Init()
{
    autobleedleft = autobleedright = autobleedtop = autobleedbottom = 0.0;
    setbleedactive = false;
    blank = false;
    posrotback180 = false;
    bleedrect = FRect();
    posautobleed = true;
    iscurrent = iscurrentback = false;
    pospagefront = 0;
    pospagefrontgrouppages = 0;
    pospageback = -1;
    pospagebackgrouppages = -1;
    posfrontfromend = false;
    posbackfromend = false;
    posleft = postop = poswidth = posheight = 0.0;
    posbleedleft = posbleedright = posbleedtop = posbleedbottom = 0.0;
    setbleedleft = setbleedright = setbleedtop = setbleedbottom = 0.0;
    posrotation = 0;
    posshift = 0;
    posalignhoriz = 1;
    posalignvert = 1;
    selectedfront = selectedback = false;
    droptarget = droptargetback = false;
}

// A blank position reports -1 for both sides, but the stored pages stay and show again once blank
// is cleared.
int Pozice::GetPage(bool back) const
{
    if (blank)
        return -1;
    return back ? pospageback : pospagefront;
}

int Pozice::GetPageGroup(bool back) const
{
    if (blank)
        return -1;
    return back ? pospagebackgrouppages : pospagefrontgrouppages;
}

void Pozice::SetPage(int page, bool back)
{
    (back ? pospageback : pospagefront) = page;
}

// Returns the value just set, not whether it changed as SetAutoBleed and SetLeft do.
bool Pozice::SetFromEnd(bool fromEnd, bool back)
{
    (back ? posbackfromend : posfrontfromend) = fromEnd;
    return fromEnd;
}

// Copies page, group, from-end flag and selection; geometry and bleeds stay with the destination.
// Two calls do not swap two sides, since the first has already overwritten one of them.
void Pozice::CopyPageSide(Pozice& destination, const Pozice& source, bool fromBack, bool toBack)
{
    // Read everything first: source and destination may be one record.
    const int32_t page = fromBack ? source.pospageback : source.pospagefront;
    const int32_t group = fromBack ? source.pospagebackgrouppages : source.pospagefrontgrouppages;
    const bool fromEnd = fromBack ? source.posbackfromend : source.posfrontfromend;
    const bool selected = fromBack ? source.selectedback : source.selectedfront;
    (toBack ? destination.pospageback : destination.pospagefront) = page;
    (toBack ? destination.pospagebackgrouppages : destination.pospagefrontgrouppages) = group;
    (toBack ? destination.posbackfromend : destination.posfrontfromend) = fromEnd;
    (toBack ? destination.selectedback : destination.selectedfront) = selected;
}

FRect Pozice::GetRect() const
{
    FRect r;
    r.x = posleft;
    r.y = postop;
    r.width = poswidth;
    r.height = posheight;
    return r;
}

bool Pozice::SetAutoBleed(bool on)
{
    const bool changed = posautobleed != on;
    posautobleed = on;
    return changed;
}

bool Pozice::SetLeft(double value)
{
    const bool changed = posleft != value;
    posleft = value;
    return changed;
}

bool Pozice::SetTop(double value)
{
    const bool changed = postop != value;
    postop = value;
    return changed;
}

// Leaves bleedrect as it was; MoveSelected shows the pairing with UpdateBleedRect.
void Pozice::Move(const FPoint& offset)
{
    if (offset.x != 0)
        posleft += offset.x;
    if (offset.y != 0)
        postop += offset.y;
}

void Pozice::SetSize(const FPoint& size)
{
    SetWidth(size.x);
    SetHeight(size.y);
}

void Pozice::SetWidth(double value)
{
    // Inward bleeds must still fit inside the position.
    const double inward = InwardPart(posbleedleft) + InwardPart(posbleedright);
    // With bleeds of -3 and -2 a requested width of 4 becomes 5, and a negative width without
    // inward bleeds becomes 0. The limit is taken from the bleeds as they are now, so set the
    // bleeds before the size.
    poswidth = std::max({value, inward, 0.0});
}

void Pozice::SetHeight(double value)
{
    const double inward = InwardPart(posbleedtop) + InwardPart(posbleedbottom);
    posheight = std::max({value, inward, 0.0});
}

// What is left inside the inward bleeds; outward ones do not count. Width 100 with left -3 and
// right 5 gives 97. SetWidth and SetHeight keep the result from going negative for the bleeds they
// saw.
FPoint Pozice::GetInnerSize() const
{
    return FPoint(poswidth - InwardPart(posbleedleft) - InwardPart(posbleedright),
                  posheight - InwardPart(posbleedtop) - InwardPart(posbleedbottom));
}

// The FRect is only a carrier for four numbers here, not a rectangle: x is the left bleed, y the
// right, width the top and height the bottom.
FRect Pozice::GetBleeds() const
{
    FRect b;
    b.x = posbleedleft;
    b.y = posbleedright;
    b.width = posbleedtop;
    b.height = posbleedbottom;
    return b;
}

// Automatic mode reads the posbleed values, manual mode the setbleed values, packed in the same
// order as GetBleeds.
FRect Pozice::GetActiveBleeds() const
{
    if (posautobleed)
        return GetBleeds();
    FRect b;
    b.x = setbleedleft;
    b.y = setbleedright;
    b.width = setbleedtop;
    b.height = setbleedbottom;
    return b;
}

bool Pozice::SetBleedSide(int side, double value, int unit)
{
    setbleedactive = true;
    double* current = nullptr;
    double* set = nullptr;
    // Sides count clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. Another number writes
    // no bleed and returns false.
    switch (side)
    {
    case 0:
        current = &posbleedtop;
        set = &setbleedtop;
        break;
    case 1:
        current = &posbleedright;
        set = &setbleedright;
        break;
    case 2:
        current = &posbleedbottom;
        set = &setbleedbottom;
        break;
    case 3:
        current = &posbleedleft;
        set = &setbleedleft;
        break;
    default:
        return false;
    }
    // Compared before the writes below and within the unit's tolerance, so a tiny difference is
    // stored but not reported as a change.
    const bool changed = !IsEqualInUnit(*current, value, unit);
    *current = value;
    *set = value;
    return changed;
}

// Each side can only get larger: 3 stays 3 when 2 is asked, and an inward -2 becomes 0 when 0 is
// asked.
void Pozice::GrowBleeds(double left, double right, double top, double bottom)
{
    posbleedleft = std::max(posbleedleft, left);
    posbleedright = std::max(posbleedright, right);
    posbleedtop = std::max(posbleedtop, top);
    posbleedbottom = std::max(posbleedbottom, bottom);
    // Mirrored in automatic mode so that switching to manual bleeds starts from the values in use.
    // In manual mode the set values are left alone.
    if (posautobleed)
    {
        setbleedleft = posbleedleft;
        setbleedright = posbleedright;
        setbleedtop = posbleedtop;
        setbleedbottom = posbleedbottom;
    }
}

// Inward bleeds are ignored, so the result is never smaller than the position. The hit tests use
// this rectangle.
FRect Pozice::GetBleedRect() const
{
    return GrownBy(GetRect(), PositivePart(posbleedleft), PositivePart(posbleedright),
                   PositivePart(posbleedtop), PositivePart(posbleedbottom));
}

// Here inward bleeds do count and pull the edge into the position; this is the form stored in
// bleedrect.
FRect Pozice::GetBleedRectSigned() const
{
    return GrownBy(GetRect(), posbleedleft, posbleedright, posbleedtop, posbleedbottom);
}

FRect Pozice::GetActiveBleedRect() const
{
    const FRect b = GetActiveBleeds();
    return GrownBy(GetRect(), PositivePart(b.x), PositivePart(b.y), PositivePart(b.width),
                   PositivePart(b.height));
}

// In automatic mode this reads the autobleed values, not the posbleed ones that GetActiveBleedRect
// uses, so the two rectangles can differ.
FRect Pozice::GetCanvasBleedRect() const
{
    if (posautobleed)
        return GrownBy(GetRect(), PositivePart(autobleedleft), PositivePart(autobleedright),
                       PositivePart(autobleedtop), PositivePart(autobleedbottom));
    return GrownBy(GetRect(), PositivePart(setbleedleft), PositivePart(setbleedright),
                   PositivePart(setbleedtop), PositivePart(setbleedbottom));
}

// The bleed counts as at least the minimum: posleft 10 with bleed 3 and minimum 5 gives 5. With
// minimum 0 an inward bleed has no effect; a negative minimum lets the edge move inside the
// position.
double Pozice::GetBleedEdgeLeft(double minimum) const
{
    return posleft - std::max(minimum, GetActiveBleeds().x);
}

double Pozice::GetBleedEdgeRight(double minimum) const
{
    // y carries the right bleed, as packed by GetBleeds.
    return posleft + poswidth + std::max(minimum, GetActiveBleeds().y);
}

double Pozice::GetBleedEdgeBottom(double minimum) const
{
    // height carries the bottom bleed, not a height.
    return postop + posheight + std::max(minimum, GetActiveBleeds().height);
}

// Call this after changing the position's place, size or bleeds when bleedrect is to be read; the
// setters and the rotations do not do it.
void Pozice::UpdateBleedRect()
{
    bleedrect = GetBleedRectSigned();
}

// Selection of either side is enough, because both sides share one rectangle.
void Pozice::MoveSelected(const FPoint& offset)
{
    if (!selectedfront && !selectedback)
        return;
    Move(offset);
    UpdateBleedRect();
}

// Turns the position a quarter clockwise, with alignment and posshift following. The left-top
// corner stays in place. Without swapSize the size and bleeds stay too, so only the content turns.
void Pozice::RotateQuarter(bool swapSize)
{
    // Normalised first: a damaged file may store any number, and the sum
    // must neither overflow nor keep a negative remainder.
    posrotation = (NormalizeQuarterTurns(posrotation) + 1) % 4;
    if (swapSize)
    {
        std::swap(poswidth, posheight);
        // The bleeds turn with the page: top takes left, right takes top,
        // bottom takes right, left takes bottom.
        auto turn = [](double& left, double& right, double& top, double& bottom)
        {
            const double oldLeft = left;
            left = bottom;
            bottom = right;
            right = top;
            top = oldLeft;
        };
        // Both sets turn, so manual bleeds stay on the right sides as well. Left 1, right 2, top
        // 3, bottom 4 become left 4, right 3, top 1, bottom 2.
        turn(posbleedleft, posbleedright, posbleedtop, posbleedbottom);
        turn(setbleedleft, setbleedright, setbleedtop, setbleedbottom);
    }
    // Both are saved first, since each new value comes from the other's old one. Left and top (0,
    // 0) become right and top: the old left edge is now the top, the old top edge the right.
    const int oldHoriz = posalignhoriz;
    const int oldVert = posalignvert;
    posalignvert = IsAlignment(oldHoriz) ? oldHoriz : 0;
    if (IsAlignment(oldVert))
        posalignhoriz = ReversedAlignment(oldVert);
    // Runs through the cycle 1, 3, 2, 4 and back to 1; other values, 0 among them, have no
    // direction to turn and stay.
    switch (posshift)
    {
    case 1:
        posshift = 3;
        break;
    case 3:
        posshift = 2;
        break;
    case 2:
        posshift = 4;
        break;
    case 4:
        posshift = 1;
        break;
    default:
        break;
    }
}

// The exact inverse of RotateQuarter for values in range; the two must be changed together.
void Pozice::RotateQuarterBack(bool swapSize)
{
    // Adding 3 is one step back modulo 4 and never goes negative: 0 becomes 3.
    posrotation = (NormalizeQuarterTurns(posrotation) + 3) % 4;
    if (swapSize)
    {
        std::swap(poswidth, posheight);
        auto turn = [](double& left, double& right, double& top, double& bottom)
        {
            const double oldLeft = left;
            left = top;
            top = right;
            right = bottom;
            bottom = oldLeft;
        };
        turn(posbleedleft, posbleedright, posbleedtop, posbleedbottom);
        turn(setbleedleft, setbleedright, setbleedtop, setbleedbottom);
    }
    const int oldHoriz = posalignhoriz;
    const int oldVert = posalignvert;
    // Here the horizontal value is the one reversed: left (0) becomes bottom (2), while top (0)
    // stays 0 and now means left.
    posalignvert = (oldHoriz == 0) ? 2 : (oldHoriz == 1 ? 1 : 0);
    if (IsAlignment(oldVert))
        posalignhoriz = oldVert;
    // The cycle of RotateQuarter run backwards: 1, 4, 2, 3 and back to 1.
    switch (posshift)
    {
    case 1:
        posshift = 4;
        break;
    case 4:
        posshift = 2;
        break;
    case 2:
        posshift = 3;
        break;
    case 3:
        posshift = 1;
        break;
    default:
        break;
    }
}

// Goes through the quarter steps instead of assigning posrotation, so that alignment and posshift
// turn along. Size and bleeds are kept.
void Pozice::SetRotation(int rotation)
{
    const int target = NormalizeQuarterTurns(rotation);
    // A stored rotation outside 0..3 (a damaged file) is first brought into
    // range by the steps themselves; four steps always arrive.
    for (int step = 0; step < 8 && posrotation != target; ++step)
    {
        // Takes the shorter way: from 0 to 3 is one step back, from 0 to 2 two steps forward. A
        // stored 5 with target 1 steps forward to 2, then back to 1.
        const int ahead = NormalizeQuarterTurns(target - NormalizeQuarterTurns(posrotation));
        if (ahead == 3 && posrotation >= 0 && posrotation <= 3)
            RotateQuarterBack(false);
        else
            RotateQuarter(false);
    }
}

int Pozice::GetSideRotation(bool back) const
{
    // The back shows an extra half turn when posrotback180 is set: 3 gives 1. In the other cases
    // the stored value is returned as it is, not normalised.
    if (back && posrotback180)
        return (NormalizeQuarterTurns(posrotation) + 2) % 4;
    return posrotation;
}

void Pozice::SetUnits(int fromUnit, int toUnit)
{
    for (double* v :
         {&posleft, &postop, &poswidth, &posheight, &posbleedleft, &posbleedright, &posbleedtop,
          &posbleedbottom, &setbleedleft, &setbleedright, &setbleedtop, &setbleedbottom})
        ConvertUnitInPlace(v, fromUnit, toUnit);
    // A side effect beyond this position: the tolerance changes for every hit test in the process,
    // and the last conversion decides it.
    pickTolerance.store(PickToleranceForUnit(toUnit));
}

// Applies a hit to the selection flags. keep wins over toggle: with both set the side is selected,
// never switched off.
void Pozice::SelectOnHit(bool keep, bool toggle, bool back, bool bothSides, bool keepOtherSide,
                         bool clearOther)
{
    if (toggle && !keep)
    {
        if (!bothSides)
        {
            bool& flag = back ? selectedback : selectedfront;
            flag = !flag;
        }
        else
        {
            // With only the back selected, keepOtherSide decides: set, both sides become selected;
            // not set, both are cleared. A selected front always clears both.
            const bool clear = selectedfront || (selectedback && !keepOtherSide);
            selectedfront = selectedback = !clear;
        }
        return;
    }
    if (bothSides)
    {
        selectedfront = selectedback = true;
        return;
    }
    (back ? selectedback : selectedfront) = true;
    // A click on one side drops the selection of the other, while HitTestRect passes clearOther as
    // false and leaves it alone.
    if (!keep && clearOther)
        (back ? selectedfront : selectedback) = false;
}

bool Pozice::HitTestPoint(const FPoint& point, bool select, bool keep, bool toggle, bool back,
                          bool bothSides, bool keepOtherSide)
{
    // Points on the outward bleed count as hits, and so do points exactly on the edge.
    const FRect r = GetBleedRect();
    const bool hit =
        point.x >= r.x && point.x <= r.x + r.width && point.y >= r.y && point.y <= r.y + r.height;
    // Without select this is a pure question that changes no flag.
    if (!select)
        return hit;
    if (hit)
        SelectOnHit(keep, toggle, back, bothSides, keepOtherSide, true);
    else if (!keep && !toggle)
        selectedfront = selectedback = false;
    return hit;
}

bool Pozice::HitTestRect(const FRect& rect, bool keep, bool toggle, bool back, bool bothSides,
                         bool keepOtherSide)
{
    const FRect r = GetBleedRect();
    // The rectangle may come from a drag in any direction.
    const double left = std::min(rect.x, rect.x + rect.width);
    // A rectangle with x 50 and width -20 covers 30 to 50.
    const double right = std::max(rect.x, rect.x + rect.width);
    const double top = std::min(rect.y, rect.y + rect.height);
    const double bottom = std::max(rect.y, rect.y + rect.height);
    // Overlap is enough, the position need not lie wholly inside; touching edges count too.
    const bool hit =
        left <= r.x + r.width && right >= r.x && top <= r.y + r.height && bottom >= r.y;
    if (hit)
        SelectOnHit(keep, toggle, back, bothSides, keepOtherSide, false);
    else if (!keep && !toggle)
        selectedfront = selectedback = false;
    return hit;
}

// Compares page assignment and geometry. Selection and drop-target flags are left out, so
// selecting a position does not make it differ. The bleeds are compared exactly, the rectangle
// through FRect::IsEqual.
bool Pozice::IsSameAs(const Pozice& other) const
{
    return posrotback180 == other.posrotback180 && posautobleed == other.posautobleed &&
           pospagefront == other.pospagefront &&
           pospagefrontgrouppages == other.pospagefrontgrouppages &&
           pospageback == other.pospageback &&
           pospagebackgrouppages == other.pospagebackgrouppages &&
           posfrontfromend == other.posfrontfromend && posbackfromend == other.posbackfromend &&
           GetRect().IsEqual(other.GetRect()) && posbleedleft == other.posbleedleft &&
           posbleedright == other.posbleedright && posbleedtop == other.posbleedtop &&
           posbleedbottom == other.posbleedbottom && posrotation == other.posrotation &&
           posshift == other.posshift && posalignhoriz == other.posalignhoriz &&
           posalignvert == other.posalignvert;
}

void PoziceArray::Append(const PoziceArray& other)
{
    // The copy allows an array to be appended to itself: otherwise Add would change the array
    // while the loop walks over it.
    const PoziceArray copy = other;
    for (const Pozice& p : copy)
        Add(p);
}
