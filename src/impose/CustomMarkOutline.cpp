#include "CustomMark.h"

#include "LengthUnit.h"

#include <cmath>
#include <initializer_list>

namespace
{

// The two side-mark outlines of the process, in the marks' length unit.
struct SideOutline
{
    OutlinePoints points;
    double width = 0.0;
    double height = 0.0;
};

// Millimetre definitions: closed polygons, the last point repeating the
// first.
constexpr double ShortPoints[] = {0, 0, 0, 15, 1.9, 15, 1.9, 40, 2.1, 40,
                                  2.1, 25, 4, 25, 4, 0, 0, 0};
constexpr double LongPoints[] = {1.5, 0,  2,   40, 0,   40, 0,  41, 2,   41, 2,  45,
                                 1.9, 45, 1.9, 60, 2.1, 60, 2.1, 45, 2, 45, 2,   41,
                                 4,   41, 4,   40, 2,   40, 2.5, 0,  1.5, 0};

struct SharedOutlines
{
    SharedOutlines();
    SideOutline shortOutline;
    SideOutline longOutline;
};

void Build(SharedOutlines& outlines, int unit);

// The outlines exist from the start, in millimetres.
SharedOutlines::SharedOutlines()
{
    Build(*this, UnitMillimetre);
}

SharedOutlines& Shared()
{
    static SharedOutlines outlines;
    return outlines;
}

template <std::size_t N>
void BuildCentred(SideOutline& outline, const double (&mm)[N], double w, double h)
{
    outline.points.assign(mm, mm + N);
    for (std::size_t i = 0; i + 1 < N; i += 2)
    {
        outline.points[i] -= w / 2.0;
        outline.points[i + 1] -= h / 2.0;
    }
    outline.width = w;
    outline.height = h;
}

void ConvertOutline(SideOutline& outline, int fromUnit, int toUnit)
{
    for (double& value : outline.points)
        ConvertUnitInPlace(&value, fromUnit, toUnit);
    ConvertUnitInPlace(&outline.width, fromUnit, toUnit);
    ConvertUnitInPlace(&outline.height, fromUnit, toUnit);
}

void Build(SharedOutlines& outlines, int unit)
{
    BuildCentred(outlines.shortOutline, ShortPoints, 4.0, 40.0);
    BuildCentred(outlines.longOutline, LongPoints, 4.0, 60.0);
    if (unit != UnitMillimetre)
    {
        ConvertOutline(outlines.shortOutline, UnitMillimetre, unit);
        ConvertOutline(outlines.longOutline, UnitMillimetre, unit);
    }
}

const SideOutline& Outline(int shape)
{
    return shape == 0 ? Shared().shortOutline : Shared().longOutline;
}

void MoveBy(OutlinePoints& points, double x, double y)
{
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
    {
        points[i] += x;
        points[i + 1] += y;
    }
}

void Append(OutlinePoints& points, std::initializer_list<double> values)
{
    points.insert(points.end(), values.begin(), values.end());
}

} // namespace

bool BuildSideMarkOutlines(int unit)
{
    Build(Shared(), unit);
    return true;
}

void ConvertSideMarkOutlines(int fromUnit, int toUnit)
{
    if (fromUnit == toUnit)
        return;
    ConvertOutline(Shared().shortOutline, fromUnit, toUnit);
    ConvertOutline(Shared().longOutline, fromUnit, toUnit);
}

void GetSideMarkOutlineSize(int shape, double& width, double& height)
{
    const SideOutline& outline = Outline(shape);
    width = outline.width;
    height = outline.height;
}

void GetSideMarkOutline(OutlinePoints& points, double originX, double originY, int shape,
                        double width, double height, int step, bool mirror, bool reverseTurn,
                        bool back, bool turned)
{
    const SideOutline& outline = Outline(shape);
    const double W = outline.width;
    const double H = outline.height;
    if (W == 0.0 || H == 0.0)
        return;
    step &= 3;
    const bool odd = (step & 1) != 0;
    const double sx = width / W;
    const double sy = height / H;
    const double l = odd ? sy : sx;
    const double h = odd ? sx : sy;

    const double pi = std::acos(-1.0);
    double a = 0.0;
    if (step == 1)
        a = reverseTurn ? -pi / 2.0 : pi / 2.0;
    else if (step == 2)
        a = pi;
    else if (step == 3)
        a = reverseTurn ? pi / 2.0 : -pi / 2.0;
    const double t = -a;
    // Exact values at the quarter turns keep the corners where they belong.
    const double c = std::round(std::cos(t));
    const double s = std::round(std::sin(t));

    double b = W / 2.0;
    double d = H / 2.0;
    bool flipX = false;
    bool flipY = false;
    if (!back)
    {
        if (reverseTurn)
            d = -H / 2.0;
        else
            flipY = true;
    }
    else if (reverseTurn)
    {
        if (turned != !odd)
        {
            b = -W / 2.0;
            d = -H / 2.0;
        }
        if (mirror)
        {
            flipX = !odd;
            flipY = odd;
        }
    }
    else
    {
        if (turned)
        {
            b = -W / 2.0;
            d = -H / 2.0;
        }
        if (!odd)
        {
            flipY = true;
            flipX = !mirror;
        }
        else
        {
            flipY = mirror;
        }
    }

    for (std::size_t i = 0; i + 1 < outline.points.size(); i += 2)
    {
        const double px = b + (flipX ? -outline.points[i] : outline.points[i]);
        const double py = d + (flipY ? -outline.points[i + 1] : outline.points[i + 1]);
        points.push_back(originX + l * (px * c - py * s));
        points.push_back(originY + h * (px * s + py * c));
    }
}

void GetCornerTriangle(OutlinePoints& points, double originX, double originY, int type,
                       double size, double width)
{
    const double h = width / 2.0;
    switch (type)
    {
    case 0:
        Append(points, {h, size, h, h, size, h});
        break;
    case 1:
        Append(points, {0.0, h, size - h, h, size - h, size});
        break;
    case 2:
        Append(points, {h, 0.0, h, size - h, size, size - h});
        break;
    case 3:
        Append(points, {size - h, 0.0, size - h, size - h, 0.0, size - h});
        break;
    default:
        break;
    }
    MoveBy(points, originX, originY);
}

void GetCornerOutline(OutlinePoints& points, double originX, double originY, int type, double size,
                      double width, bool mirrorX, bool mirrorY)
{
    if (mirrorX && type >= 0 && type <= 3)
        type ^= 1;
    if (mirrorY && type >= 0 && type <= 3)
        type ^= 2;
    const double S = size;
    const double W = width;
    const double D = S - W;
    switch (type)
    {
    case 0:
        Append(points, {0, 0, S, 0, S, W, W, W, W, S, 0, S, 0, 0});
        break;
    case 1:
        Append(points, {0, 0, S, 0, S, S, D, S, D, W, 0, W, 0, 0});
        break;
    case 2:
        Append(points, {0, 0, W, 0, W, D, S, D, S, S, 0, S, 0, 0});
        break;
    case 3:
        Append(points, {D, 0, S, 0, S, S, 0, S, 0, D, D, D, D, 0});
        break;
    default:
        break;
    }
    MoveBy(points, originX, originY);
}
