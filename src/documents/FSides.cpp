/*
 * Arithmetic on four side values, with comparing and rounding for rectangles too: turning,
 * mirroring, scaling, combining and converting from the host's fixed-point boxes. Each function
 * returns a new value and leaves its arguments alone. The FSides constructor takes left, right,
 * top, bottom, so the position of an argument in a call decides the side on which the value lands.
 */
#include "FSides.h"

#include "LengthUnit.h"

#include <algorithm>
#include <cmath>

FSides RotateSideValues(const FSides& s, int code, bool mirror)
{
    // Codes 1 and 3 trade places before the turn, and left and right trade after it. Sides (1, 2,
    // 3, 4) with code 1 become (4, 3, 1, 2) plain and (4, 3, 2, 1) mirrored.
    if (mirror)
    {
        if (code == 1)
            code = 3;
        else if (code == 3)
            code = 1;
    }
    FSides r = s;
    switch (code)
    {
    case 1:
        r = FSides(s.bottom, s.top, s.left, s.right);
        break;
    case 2:
        r = FSides(s.right, s.left, s.bottom, s.top);
        break;
    case 3:
        r = FSides(s.top, s.bottom, s.right, s.left);
        break;
    default:
        break;
    }
    if (mirror)
        std::swap(r.left, r.right);
    return r;
}

FSides UnrotateSideValues(const FSides& s, int code)
{
    // Codes 1 and 3 use each other's formula from RotateSideValues, and code 2 undoes itself: (4,
    // 3, 1, 2) with code 1 gives back (1, 2, 3, 4).
    switch (code)
    {
    case 1:
        return FSides(s.top, s.bottom, s.right, s.left);
    case 2:
        return FSides(s.right, s.left, s.bottom, s.top);
    case 3:
        return FSides(s.bottom, s.top, s.left, s.right);
    default:
        return s;
    }
}

FSides SwapLeftRight(const FSides& s)
{
    return FSides(s.right, s.left, s.top, s.bottom);
}

FSides ClampSidesNonNegative(const FSides& s)
{
    // A NaN passes through unchanged, because it does not compare as less than 0.
    return FSides(s.left < 0 ? 0.0 : s.left, s.right < 0 ? 0.0 : s.right, s.top < 0 ? 0.0 : s.top,
                  s.bottom < 0 ? 0.0 : s.bottom);
}

FSides ScaleSides(const FSides& s, double f)
{
    return FSides(s.left * f, s.right * f, s.top * f, s.bottom * f);
}

FSides ScaleSidesXY(const FSides& s, double fx, double fy)
{
    return FSides(s.left * fx, s.right * fx, s.top * fy, s.bottom * fy);
}

double GetTrailingSide(const FSides& s, bool horizontal)
{
    return horizontal ? s.right : s.bottom;
}

FSides AddSides(const FSides& a, const FSides& b)
{
    return FSides(a.left + b.left, a.right + b.right, a.top + b.top, a.bottom + b.bottom);
}

FSides MaxWithOpposite(const FSides& a, const FSides& b)
{
    // For a = (1, 2, 3, 4) and b = (5, 6, 7, 8) the result is (6, 5, 8, 7). Clamping last gives 0
    // where both compared values are negative.
    return ClampSidesNonNegative(FSides(std::max(a.left, b.right), std::max(a.right, b.left),
                                        std::max(a.top, b.bottom), std::max(a.bottom, b.top)));
}

namespace
{

double FixedSideToUnit(int32_t fixed, int unit)
{
    // 98304 gives 1.5 points. The float cast keeps 24 significant bits, so 16777217 comes out as
    // exactly 256.
    const double points = static_cast<float>(static_cast<double>(fixed) / 65536.0);
    if (unit == UnitNone || unit == UnitPoint)
        return points;
    const double mm = points * PointInMillimetres;
    switch (unit)
    {
    case UnitCentimetre:
        return mm / 10.0;
    case UnitInchShort:
    case UnitInch:
        return mm / 25.4;
    case UnitPointB:
        return mm / PointInMillimetres;
    // Millimetres, and also any code without a case of its own.
    default:
        return mm;
    }
}

} // namespace

FSides SidesFromFixedRect(const ARect& box, int unit)
{
    return FSides(FixedSideToUnit(box.left, unit), FixedSideToUnit(box.right, unit), FixedSideToUnit(box.top, unit),
                  FixedSideToUnit(box.bottom, unit));
}

bool SidesEqualInUnit(const FSides& a, const FSides& b, int unit)
{
    return IsEqualInUnit(a.left, b.left, unit) && IsEqualInUnit(a.right, b.right, unit) &&
           IsEqualInUnit(a.top, b.top, unit) && IsEqualInUnit(a.bottom, b.bottom, unit);
}

bool SidesEqualInUnit(const FRect& a, const FRect& b, int unit)
{
    return IsEqualInUnit(a.x, b.x, unit) && IsEqualInUnit(a.y, b.y, unit) && IsEqualInUnit(a.width, b.width, unit) &&
           IsEqualInUnit(a.height, b.height, unit);
}

bool DiffersExactly(const FSides& a, const FSides& b)
{
    return !(a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom);
}

bool DiffersExactly(const FRect& a, const FRect& b)
{
    return !(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height);
}

double RoundToUnitPrecision(double value, int unit)
{
    const double k = (unit == UnitMillimetre || unit == UnitPoint || unit == UnitPointB) ? 1000.0 : 10000.0;
    // Halves go up, towards positive infinity: with k = 1000, 0.0625 becomes 0.063 but -0.0625
    // becomes -0.062.
    return std::floor(value * k + 0.5) / k;
}

FSides RoundToUnitPrecision(const FSides& s, int unit)
{
    return FSides(RoundToUnitPrecision(s.left, unit), RoundToUnitPrecision(s.right, unit),
                  RoundToUnitPrecision(s.top, unit), RoundToUnitPrecision(s.bottom, unit));
}

FRect RoundToUnitPrecision(const FRect& r, int unit)
{
    // Position and size are rounded separately, so the far edge can shift: in millimetres, x and
    // width of 0.0004 both become 0, while their sum would round to 0.001.
    FRect out;
    out.x = RoundToUnitPrecision(r.x, unit);
    out.y = RoundToUnitPrecision(r.y, unit);
    out.width = RoundToUnitPrecision(r.width, unit);
    out.height = RoundToUnitPrecision(r.height, unit);
    return out;
}
