/*
 * Does the geometry of rectangles: anchor points, resizing, clipping, tolerant comparison and
 * conversion to and from fixed-point boxes and pixels. Both clipping methods run through
 * ClipSteps, and the unflipped box conversions through FromBox and ToBox. Results built with the
 * four-number constructor are normalised, while those filled field by field keep a negative size.
 * Tests without a unit argument use either CurrentLengthUnit or a fixed raw tolerance.
 */
#include "FRect.h"

#include "FRotRect.h"
#include "LengthUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

std::atomic<int> CurrentLengthUnit{UnitMillimetre};

namespace
{

// Raw tolerances, not scaled by any unit.
constexpr double IntersectionTolerance = 0.0001;
constexpr double ContainTolerance = 0.0005;

// Holds a 64-bit result at the nearest 32-bit limit: 2147483648 becomes 2147483647, where a plain
// cast would turn it negative.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A fixed-point value in points as the host's own code reads it: through
// single precision, then into the unit.
double FixedToUnit(int64_t fixed, int unit)
{
    // One point is 65536 steps, so 4718592 reads as 72 points. A float keeps 24 significant bits,
    // so larger values lose their lowest steps here.
    const float points = static_cast<float>(static_cast<double>(fixed) / 65536.0);
    return ConvertUnit(static_cast<double>(points), UnitPoint, unit);
}

template <typename Box>
void FromBox(FRect& out, const Box& box, int unit)
{
    out.x = FixedToUnit(box.left, unit);
    out.y = FixedToUnit(box.top, unit);
    // The differences are taken in 64 bits because the distance between two 32-bit edges may not
    // fit in 32. The height is top minus bottom, since the box is read bottom-up.
    out.width = FixedToUnit(static_cast<int64_t>(box.right) - box.left, unit);
    out.height = FixedToUnit(static_cast<int64_t>(box.top) - box.bottom, unit);
}

template <typename Box>
void ToBox(const FRect& r, Box& out, int unit)
{
    out.left = ToFixedPoints(r.x, unit);
    out.top = ToFixedPoints(r.y, unit);
    // The far edges are the converted corner plus or minus the converted size, so equal sizes give
    // equal boxes wherever they lie, unless the sum has to be held at a 32-bit limit.
    out.right = Saturate(static_cast<int64_t>(out.left) + ToFixedPoints(r.width, unit));
    out.bottom = Saturate(static_cast<int64_t>(out.top) - ToFixedPoints(r.height, unit));
}

// The five clipping steps shared by ClipTo and Intersection.
bool ClipSteps(FRect& r, const FRect& other, double t)
{
    bool changed = false;
    // The near edges go first, because the far-edge steps measure from the x and y set here. With
    // r from 0 to 10 and other from 2 to 7, the width becomes 8 and x 2; then 10 exceeds 7 and the
    // width becomes 5. The size must be adjusted before the position it is computed from is
    // overwritten.
    if (r.x < other.x - t)
    {
        r.width += r.x - other.x;
        r.x = other.x;
        changed = true;
    }
    if (r.y < other.y - t)
    {
        r.height += r.y - other.y;
        r.y = other.y;
        changed = true;
    }
    if (r.x + r.width > other.x + other.width + t)
    {
        r.width = other.x + other.width - r.x;
        changed = true;
    }
    if (r.y + r.height > other.y + other.height + t)
    {
        r.height = other.y + other.height - r.y;
        changed = true;
    }
    // Disjoint rectangles arrive here with a negative size: r from 0 to 10 against other from 20
    // to 25 gives x 20 and width -10, which becomes an empty width.
    if (r.width < 0)
        r.width = 0;
    if (r.height < 0)
        r.height = 0;
    return changed;
}

} // namespace

double GetClearOverlapTolerance(int unit)
{
    return ConvertUnit(0.4, UnitMillimetre, unit);
}

FRect::FRect(double x, double y, double width, double height) : x(x), y(y), width(width), height(height)
{
    // The parameters hide the members of the same name, hence this->. An x of 10 with width -4
    // becomes x 6 with width 4, so the same area is covered.
    if (this->width < 0)
    {
        this->x += this->width;
        this->width = -this->width;
    }
    if (this->height < 0)
    {
        this->y += this->height;
        this->height = -this->height;
    }
}

// Copies the four numbers as they are; a negative size is not normalised here.
FRect::FRect(const wxRect& rect) : x(rect.x), y(rect.y), width(rect.width), height(rect.height) {}

FRect::FRect(const FRotRect& rotated)
{
    // Corners are numbered from 1 to 4. Starting from the first corner instead of from 0 keeps the
    // origin out of the bounds.
    double minX = rotated.GetCorner(1).x;
    double maxX = minX;
    double minY = rotated.GetCorner(1).y;
    double maxY = minY;
    for (int i = 2; i <= 4; ++i)
    {
        const FPoint c = rotated.GetCorner(i);
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    x = minX;
    y = minY;
    width = maxX - minX;
    height = maxY - minY;
}

void FRect::SetPosition(const FPoint& position)
{
    x = position.x;
    y = position.y;
}

double FRect::SetWidth(double value)
{
    width = value < 0 ? 0.0 : value;
    return width;
}

double FRect::SetHeight(double value)
{
    height = value < 0 ? 0.0 : value;
    return height;
}

FPoint FRect::GetRightTop() const { return FPoint(x + width, y); }
FPoint FRect::GetLeftBottom() const { return FPoint(x, y + height); }
FPoint FRect::GetRightBottom() const { return FPoint(x + width, y + height); }
FPoint FRect::GetCentreTop() const { return FPoint(x + width / 2, y); }
FPoint FRect::GetCentreBottom() const { return FPoint(x + width / 2, y + height); }
FPoint FRect::GetLeftCentre() const { return FPoint(x, y + height / 2); }
FPoint FRect::GetRightCentre() const { return FPoint(x + width, y + height / 2); }

double FRect::GetStart(bool horizontal) const { return horizontal ? x : y; }
double FRect::GetEnd(bool horizontal) const { return horizontal ? x + width : y + height; }

FPoint FRect::GetAnchorPoint(int code) const
{
    // Codes are matched whole and not as bit flags, so a combination such as 1 | 2 falls to the
    // default.
    switch (code)
    {
    case AnchorTopLeft:
    case AnchorTopLeft2:
        return FPoint(x, y);
    case AnchorTopCentre:
    case AnchorTopCentre2:
        return GetCentreTop();
    case AnchorTopRight:
    case AnchorTopRight2:
        return GetRightTop();
    case AnchorRightCentre:
    case AnchorRightCentre2:
        return GetRightCentre();
    case AnchorBottomRight:
    case AnchorBottomRight2:
        return GetRightBottom();
    case AnchorBottomCentre:
    case AnchorBottomCentre2:
        return GetCentreBottom();
    case AnchorBottomLeft:
    case AnchorBottomLeft2:
        return GetLeftBottom();
    case AnchorLeftCentre:
    case AnchorLeftCentre2:
        return GetLeftCentre();
    default:
        return FPoint(0, 0);
    }
}

int FRect::OppositeAnchor(int code)
{
    // Within a set the opposite code lies four doublings away: 1 pairs with 16, 2 with 32, 4 with
    // 64 and 8 with 128.
    switch (code)
    {
    case AnchorTopLeft: return AnchorBottomRight;
    case AnchorBottomRight: return AnchorTopLeft;
    case AnchorTopCentre: return AnchorBottomCentre;
    case AnchorBottomCentre: return AnchorTopCentre;
    case AnchorTopRight: return AnchorBottomLeft;
    case AnchorBottomLeft: return AnchorTopRight;
    case AnchorRightCentre: return AnchorLeftCentre;
    case AnchorLeftCentre: return AnchorRightCentre;
    case AnchorTopLeft2: return AnchorBottomRight2;
    case AnchorBottomRight2: return AnchorTopLeft2;
    case AnchorTopCentre2: return AnchorBottomCentre2;
    case AnchorBottomCentre2: return AnchorTopCentre2;
    case AnchorTopRight2: return AnchorBottomLeft2;
    case AnchorBottomLeft2: return AnchorTopRight2;
    case AnchorRightCentre2: return AnchorLeftCentre2;
    case AnchorLeftCentre2: return AnchorRightCentre2;
    default: return 0;
    }
}

FPoint FRect::GetOppositeAnchorPoint(int code, bool mirror) const
{
    // Mirroring comes before the opposite is taken: code 1 becomes 4, whose opposite is 64, the
    // bottom-left corner. Without mirroring, code 1 leads to 16, the bottom-right one.
    if (mirror)
    {
        switch (code)
        {
        case AnchorTopLeft: code = AnchorTopRight; break;
        case AnchorTopRight: code = AnchorTopLeft; break;
        case AnchorRightCentre: code = AnchorLeftCentre; break;
        case AnchorLeftCentre: code = AnchorRightCentre; break;
        case AnchorBottomRight: code = AnchorBottomLeft; break;
        case AnchorBottomLeft: code = AnchorBottomRight; break;
        default: break;
        }
    }
    // An unknown code becomes 0 in OppositeAnchor and so ends as the point (0, 0).
    return GetAnchorPoint(OppositeAnchor(code));
}

// The constructor normalises the result, so a factor of -1 turns x 1, width 2 into x -3, width 2.
FRect FRect::Scaled(double f) const { return FRect(x * f, y * f, width * f, height * f); }

FRect FRect::ScaledXY(double sx, double sy) const { return FRect(x * sx, y * sy, width * sx, height * sy); }

FRect FRect::Offset(double dx, double dy) const { return FRect(x + dx, y + dy, width, height); }

FRect FRect::Deflated(double d) const { return Deflated(d, d); }

FRect FRect::Deflated(double dx, double dy) const
{
    // Each edge moves in by half of dx or dy, so the size shrinks by the full amount. Filling the
    // fields directly skips normalising: a width of 3 deflated by 5 stays -2 and does not turn
    // into a positive width at another place.
    FRect r;
    r.x = x + dx / 2;
    r.y = y + dy / 2;
    r.width = width - dx;
    r.height = height - dy;
    return r;
}

FRect FRect::Rotated(int rotation) const
{
    // The top-left corner stays where it is; only the size is swapped, so this is not a turn about
    // the centre.
    if (rotation == 1 || rotation == 3)
        return FRect(x, y, height, width);
    return *this;
}

FRect FRect::InflatedByMargins(const FRect& margins) const
{
    // The four fields are margins here, not a rectangle. A negative top or bottom margin must be
    // set through the fields, because the four-number constructor would normalise it and alter the
    // left or right margin as well.
    const double left = margins.x;
    const double right = margins.y;
    const double top = margins.width;
    const double bottom = margins.height;
    FRect r;
    r.x = x - left;
    r.y = y - top;
    r.width = width + left + right;
    r.height = height + top + bottom;
    return r;
}

FRect FRect::ExpandedByBleeds(const FRect& bleeds) const
{
    // Negative bleeds count as 0, so the result is never moved inwards on a side.
    FRect positive;
    positive.x = bleeds.x > 0 ? bleeds.x : 0.0;
    positive.y = bleeds.y > 0 ? bleeds.y : 0.0;
    positive.width = bleeds.width > 0 ? bleeds.width : 0.0;
    positive.height = bleeds.height > 0 ? bleeds.height : 0.0;
    return InflatedByMargins(positive);
}

FRect FRect::EnsureMinSize(double minWidth, double minHeight, double growFraction) const
{
    double nx = x, ny = y, nw = width, nh = height;
    if (minWidth > nw)
    {
        nx -= (minWidth - nw) / 2;
        nw = minWidth;
    }
    if (minHeight > nh)
    {
        ny -= (minHeight - nh) / 2;
        nh = minHeight;
    }
    // The growth is measured on the size already raised to the minimum. A width of 10 with minimum
    // 20 and fraction 0.1 becomes 20, then 22, and x moves left by 5 and then 1.
    if (growFraction > 0)
    {
        const double growX = nw * growFraction;
        const double growY = nh * growFraction;
        nx -= growX / 2;
        ny -= growY / 2;
        nw += growX;
        nh += growY;
    }
    return FRect(nx, ny, nw, nh);
}

FRect FRect::United(const FRect& other) const
{
    FRect r;
    // An empty rectangle still counts: uniting with a default one stretches the result to the
    // origin. The far edges need the new r.x and r.y, so these are set first.
    r.x = std::min(x, other.x);
    r.y = std::min(y, other.y);
    r.width = std::max(x + width, other.x + other.width) - r.x;
    r.height = std::max(y + height, other.y + other.height) - r.y;
    return r;
}

void FRect::Union(const FRect& other) { *this = United(other); }

FRect FRect::Intersection(const FRect& other) const
{
    FRect r = *this;
    ClipSteps(r, other, IntersectionTolerance);
    return r;
}

bool FRect::ClipTo(const FRect& other, int unit)
{
    // UnitNone takes the raw tolerance, which makes the clipping the same as in Intersection.
    const double t = unit == UnitNone ? IntersectionTolerance : GetOverlapTolerance(unit);
    return ClipSteps(*this, other, t);
}

bool FRect::IsEqual(const FRect& other) const
{
    // The shared unit is read once, so a change by another thread cannot mix two units within one
    // comparison.
    const int unit = CurrentLengthUnit;
    const double t = GetEqualityTolerance(unit);
    return std::fabs(x - other.x) < t && std::fabs(y - other.y) < t && IsEqualInUnit(width, other.width, unit) &&
           IsEqualInUnit(height, other.height, unit);
}

bool FRect::OverlapsHorizontally(const FRect& other) const
{
    const double t = GetOverlapTolerance(CurrentLengthUnit);
    // The overlap must be deeper than the tolerance, so spans from 0 to 10 and from 10 to 20 do
    // not overlap.
    return x + width > other.x + t && other.x + other.width > x + t;
}

bool FRect::OverlapsVertically(const FRect& other) const
{
    const double t = GetOverlapTolerance(CurrentLengthUnit);
    return y + height > other.y + t && other.y + other.height > y + t;
}

bool FRect::Intersects(const FRect& other, int unit) const
{
    // The tolerance is taken off the overlap here, whereas IntersectsOrTouches adds it to the
    // reach; there a gap smaller than the tolerance still counts as touching.
    const double t = GetOverlapTolerance(unit);
    return x + width > other.x + t && other.x + other.width - t > x && y + height > other.y + t &&
           other.y + other.height - t > y;
}

bool FRect::IntersectsOrTouches(const FRect& other, int unit) const
{
    const double t = GetOverlapTolerance(unit);
    return other.x < x + width + t && x < other.x + other.width + t && other.y < y + height + t &&
           y < other.y + other.height + t;
}

bool FRect::OverlapsClearly(const FRect& other, int unit) const
{
    // Same test as Intersects but with the wider 0.4 mm limit, so a shallow overlap that
    // Intersects accepts can fail here.
    const double t = GetClearOverlapTolerance(unit);
    return x + width > other.x + t && other.x + other.width > x + t && y + height > other.y + t &&
           other.y + other.height > y + t;
}

bool FRect::Contains(const FRect& other) const
{
    // Each edge of the other rectangle may stick out by the raw tolerance, whatever the unit.
    const double t = ContainTolerance;
    return x <= other.x + t && y <= other.y + t && x + width + t >= other.x + other.width &&
           y + height + t >= other.y + other.height;
}

bool FRect::Contains(const FPoint& point) const
{
    const double t = ContainTolerance;
    return x <= point.x + t && y <= point.y + t && point.x <= x + width + t && point.y <= y + height + t;
}

bool FRect::ContainsWithMargin(const FRect& other, double margin) const
{
    const double t = ContainTolerance;
    // Here y is the top edge. With y 100, height 100 and margin 5, the allowed range runs from 105
    // down to -5, so another rectangle at y 105 with height 110 just fits.
    return other.x >= x - margin - t && other.y <= y + margin + t &&
           other.y - other.height >= y - height - margin - t && other.x + other.width <= x + width + margin + t;
}

bool FRect::GetCoverage(const FRect& other, double* area, double margin) const
{
    const double t = ContainTolerance;
    // The other's edge counts when it lies within the margin, otherwise this rectangle's own edge
    // does. With x 0 and margin 3, another x of -2 gives left -2, but -10 gives 0, not -3.
    const double left = other.x - t > x - margin ? other.x : x;
    const double right = x + width + margin > other.x + other.width + t ? other.x + other.width : x + width;
    const double top = y + margin > other.y + t ? other.y : y;
    const double bottom = other.y - other.height - t > y - height - margin ? other.y - other.height : y - height;
    // Disjoint spans give a negative difference, held at 0 so that two negatives cannot multiply
    // into a positive area.
    const double overlapWidth = std::max(0.0, right - left);
    const double overlapHeight = std::max(0.0, top - bottom);
    if (area)
        *area = overlapWidth * overlapHeight;
    return ContainsWithMargin(other, margin);
}

void FRect::FromFixedRect(FRect& out, const ARect& box, int unit) { FromBox(out, box, unit); }

void FRect::FromFixedRect(FRect& out, const FixedRect& box, int unit) { FromBox(out, box, unit); }

void FRect::ToFixedRect(FixedRect& out, int unit) const { ToBox(*this, out, unit); }

void FRect::ToFixedRect(ARect& out, int unit) const { ToBox(*this, out, unit); }

void FRect::ToFixedRectFlipped(FixedRect& out, double sheetHeight, int unit) const
{
    // Subtracting from the sheet height turns the y axis over: on a height of 100, y 10 with
    // height 20 gives top 90 and bottom 70. Converting edges instead of sizes gives two rectangles
    // with the same edge value the same fixed edge.
    out.left = ToFixedPoints(x, unit);
    out.top = ToFixedPoints(sheetHeight - y, unit);
    out.right = ToFixedPoints(x + width, unit);
    out.bottom = ToFixedPoints(sheetHeight - y - height, unit);
}

FRect FRect::InPoints(int unit) const
{
    // The conversion writes through pointers, so it works on a copy and this rectangle keeps its
    // unit.
    FRect r = *this;
    ConvertUnitInPlace(&r.x, unit, UnitPoint);
    ConvertUnitInPlace(&r.y, unit, UnitPoint);
    ConvertUnitInPlace(&r.width, unit, UnitPoint);
    ConvertUnitInPlace(&r.height, unit, UnitPoint);
    return r;
}

wxRect FRect::ToWxRect() const
{
    // The right edge can differ by a pixel from its own rounding: x 10.4 and width 5.4 give 10 + 5
    // = 15, while 15.8 would round to 16.
    return wxRect(RoundToPixel(x), RoundToPixel(y), RoundToPixel(width), RoundToPixel(height));
}
