/*
 * Keeps the guides of a sheet, lets them be selected, moved and hit, draws them on the front and
 * back views, and stores them in a data file. Positions are relative to an origin the caller
 * passes in, and become pixels only in Draw. Add and MoveSelected clear the sorted flag but leave
 * the order alone until Sort runs, while Load sorts by itself. Readers of the selection go through
 * GetSelected, which turns an index outside the list into -1.
 */
#include "Guidelines.h"

#include "DataFile.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "LengthUnit.h"
#include "MontazView.h"

#include <algorithm>
#include <cmath>

namespace
{

// Guides arrived in the data file with this version.
constexpr int GuidesFileVersion = 15;

} // namespace

void Guidelines::Add(double position, bool horizontal)
{
    guides.Add(Guideline(position, horizontal, 3));
    selected = static_cast<int>(guides.GetCount()) - 1;
    sorted = false;
}

void Guidelines::RemoveAt(int index)
{
    if (IsValidIndex(index))
        guides.RemoveAt(static_cast<std::size_t>(index));
    // Removal shifts the later guides down by one, so a kept index could name a different guide.
    selected = -1;
}

// The index loses its meaning once guides move, so the selected guide carries SortMark through the
// sort and is found again by it. Positions 30, 10, 20 with index 0 selected become 10, 20, 30 with
// index 2 selected.
void Guidelines::Sort()
{
    const int current = GetSelected();
    // Only the selected guide may carry the mark, whatever sides were set.
    for (Guideline& guide : guides)
        guide.sides &= ~Guideline::SortMark;
    if (current >= 0)
        guides[static_cast<std::size_t>(current)].sides |= Guideline::SortMark;
    // A position that is not a number (from a damaged file) sorts last, so
    // that the order stays well defined.
    std::stable_sort(guides.begin(), guides.end(),
                     [](const Guideline& a, const Guideline& b)
                     {
                         // Testing a first makes two such positions equal, so they keep their
                         // order.
                         if (std::isnan(a.position))
                             return false;
                         if (std::isnan(b.position))
                             return true;
                         return a.position < b.position;
                     });
    if (current >= 0)
    {
        for (std::size_t i = 0; i < guides.GetCount(); ++i)
        {
            if ((guides[i].sides & Guideline::SortMark) != 0)
            {
                // The mark is taken off at once, so it does not linger in the sides that Save
                // writes.
                guides[i].sides &= ~Guideline::SortMark;
                selected = static_cast<int>(i);
                break;
            }
        }
    }
    sorted = true;
}

int Guidelines::GetSelected() const
{
    return IsValidIndex(selected) ? selected : -1;
}

double Guidelines::GetSelectedPosition() const
{
    const int index = GetSelected();
    // 0.0 is also a real position; GetSelected tells the two cases apart.
    return index >= 0 ? guides[static_cast<std::size_t>(index)].position : 0.0;
}

bool Guidelines::IsSelectedHorizontal() const
{
    const int index = GetSelected();
    return index >= 0 && guides[static_cast<std::size_t>(index)].horizontal;
}

int Guidelines::GetKind(int index) const
{
    if (!IsValidIndex(index))
        return 0;
    return guides[static_cast<std::size_t>(index)].horizontal ? GuideKindHorizontal
                                                              : GuideKindVertical;
}

double Guidelines::GetAbsolutePosition(int index, const FPoint& origin) const
{
    if (!IsValidIndex(index))
        return 0.0;
    const Guideline& guide = guides[static_cast<std::size_t>(index)];
    return guide.horizontal ? origin.y + guide.position : origin.x + guide.position;
}

void Guidelines::SetSides(int index, int sides)
{
    if (IsValidIndex(index))
        guides[static_cast<std::size_t>(index)].sides = sides;
}

void Guidelines::MoveSelected(const FPoint& p, const FPoint& origin)
{
    const int index = GetSelected();
    if (index < 0)
        return;
    Guideline& guide = guides[static_cast<std::size_t>(index)];
    // The reverse of GetAbsolutePosition: p.y = 50 with origin.y = 20 stores 30. The coordinate
    // along the guide is ignored.
    guide.position = guide.horizontal ? p.y - origin.y : p.x - origin.x;
    sorted = false;
}

int Guidelines::HitTest(const FPoint& p, const MontazView& view, const FPoint& origin) const
{
    // A view without a scale shows nothing to hit.
    if (!(view.scale > 0.0))
        return -1;
    // The hit distance is in pixels and p in sheet units: 4 pixels at scale 2 reach 2 units.
    const double reach = ScaledSize(GuideHitDistance) / view.scale;
    for (std::size_t i = 0; i < guides.GetCount(); ++i)
    {
        const Guideline& guide = guides[i];
        // Only the distance across the guide counts, so it can be hit anywhere along its length.
        const double distance = guide.horizontal ? std::fabs(p.y - guide.position - origin.y)
                                                 : std::fabs(p.x - guide.position - origin.x);
        if (distance < reach)
            return static_cast<int>(i);
    }
    return -1;
}

void Guidelines::SetUnits(int fromUnit, int toUnit)
{
    for (Guideline& guide : guides)
        ConvertUnitInPlace(&guide.position, fromUnit, toUnit);
}

void Guidelines::Draw(wxDC& dc, const MontazView& view, bool back, double sheetWidth,
                      const FPoint& origin, const wxRect& frontArea, const wxRect& backArea) const
{
    const int mask = back ? Guideline::Back : Guideline::Front;
    const double s = view.scale;
    // A view that has not been laid out yet shows no sheet to draw on.
    if (!(s > 0.0))
        return;
    // The front area's top and bottom bound the guides of both views; of backArea only the
    // horizontal extent is used. The bottom is the last row inside: y 10 with height 100 gives
    // 109.
    const int frontTop = frontArea.y;
    const int frontBottom = frontArea.y + frontArea.height - 1;
    const wxRect& sideArea = back ? backArea : frontArea;
    const int current = GetSelected();

    // A guide in pixels: position is its y when horizontal and its x when vertical, and from and
    // to are its ends along the other axis.
    struct Line
    {
        int position;
        int from;
        int to;
        bool horizontal;
    };
    bool haveSelected = false;
    Line selectedLine{0, 0, 0, false};

    for (std::size_t i = 0; i < guides.GetCount(); ++i)
    {
        const Guideline& guide = guides[i];
        if ((guide.sides & mask) == 0)
            continue;
        Line line{0, 0, 0, guide.horizontal};
        if (guide.horizontal)
        {
            line.position = RoundToPixel((guide.position + origin.y) * s + view.originY);
            if (line.position < frontTop || line.position > frontBottom)
                continue;
            // Other bits are masked out so that they cannot upset the comparisons below.
            const int shown = guide.sides & (Guideline::Front | Guideline::Back);
            if (shown == (Guideline::Front | Guideline::Back))
            {
                // A guide on both sides runs from the front area's left edge to the back area's
                // right edge, whichever side is being drawn.
                line.from = frontArea.x;
                line.to = backArea.x + backArea.width - 1;
            }
            else if (shown == Guideline::Back)
            {
                line.from = backArea.x;
                line.to = backArea.x + backArea.width - 1;
            }
            else
            {
                line.from = frontArea.x;
                line.to = frontArea.x + frontArea.width - 1;
            }
        }
        else
        {
            const double x = guide.position + origin.x;
            // The back view lies to the right of the front, past the gap, and is mirrored, so x
            // counts from its right edge. With s = 2, gap 10, sheetWidth 100, originX 0 and x =
            // 30, the line falls at (5 + 200 - 30) * 2 = 350, which is 60 pixels left of the edge
            // at 410. The gap is in pixels, hence the division by s.
            line.position =
                back ? RoundToPixel((view.gap / s + 2 * sheetWidth - x) * s + view.originX)
                     : RoundToPixel(x * s + view.originX);
            if (line.position < sideArea.x || line.position > sideArea.x + sideArea.width - 1)
                continue;
            line.from = frontTop;
            line.to = frontBottom;
        }
        if (static_cast<int>(i) == current)
        {
            haveSelected = true;
            // Held back until the loop ends, so that no other guide is painted over it.
            selectedLine = line;
            continue;
        }
        DrawGuideLine(dc, line.position, line.from, line.to, line.horizontal, false);
    }
    if (haveSelected)
        DrawGuideLine(dc, selectedLine.position, selectedLine.from, selectedLine.to,
                      selectedLine.horizontal, true);
}

bool Guidelines::Save(DataFile& file) const
{
    // Leaving before RequireFileVersion keeps an empty list from raising the version the file
    // needs.
    if (guides.IsEmpty())
        return true;
    file.RequireFileVersion(GuidesFileVersion);
    file.BeginBlock(GuidesBlockTag);
    for (const Guideline& guide : guides)
    {
        // The kind goes first because Load takes each kind tag as the start of a guide.
        file.PutUInt(
            static_cast<unsigned>(guide.horizontal ? GuideKindHorizontal : GuideKindVertical),
            GuideKindTag);
        file.PutUInt(static_cast<unsigned>(guide.sides), GuideSidesTag);
        file.PutDouble(guide.position, GuidePositionTag);
    }
    file.EndBlock();
    return true;
}

bool Guidelines::Load(DataFile& file)
{
    guides.Clear();
    // A selection of the guides that were replaced would name a stranger.
    selected = -1;
    if (!file.EnterTag(GuidesBlockTag, true))
        return false;
    unsigned kind = 0;
    while (file.FindUInt(kind, GuideKindTag))
    {
        // Declared inside the loop, so no value carries over from the guide before.
        unsigned sides = 3;
        double position = 0.0;
        file.GetUInt(sides, GuideSidesTag);
        file.GetDouble(position, GuidePositionTag);
        // SortMark belongs to Sort alone, so a stored one is dropped.
        const int storedSides = static_cast<int>(sides) & ~Guideline::SortMark;
        // Any kind other than GuideKindHorizontal is read as vertical.
        guides.Add(Guideline(position, kind == GuideKindHorizontal, storedSides));
    }
    file.LeaveBlock();
    sorted = false;
    // With selected at -1, this only orders the guides and sets the flag.
    Sort();
    return true;
}
