#include "CustomMarkGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double Pi = 3.14159265358979323846;
constexpr double PointMm = 0.3527777777777778;
} // namespace

FPoint TurnPoint(const FPoint& point, double degrees)
{
    const double a = degrees * Pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Counter-clockwise on a sheet whose y grows downwards.
    return FPoint(point.x * c + point.y * s, -point.x * s + point.y * c);
}

FRect TurnedBounds(const FRect& rect, double degrees)
{
    if (degrees == 0.0)
        return rect;
    const FPoint corners[] = {FPoint(0, 0), FPoint(rect.width, 0), FPoint(0, rect.height),
                              FPoint(rect.width, rect.height)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const FPoint& corner : corners)
    {
        const FPoint p = TurnPoint(corner, degrees);
        if (first)
        {
            minX = maxX = p.x;
            minY = maxY = p.y;
            first = false;
            continue;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    FRect out;
    out.x = rect.x + minX;
    out.y = rect.y + minY;
    out.width = maxX - minX;
    out.height = maxY - minY;
    return out;
}

FPoint TurnedEllipseSize(double width, double height, double degrees)
{
    const double t = degrees * Pi / 180.0;
    const double a = width / 2.0;
    const double b = height / 2.0;
    const double u = 2.0 * std::sqrt(std::pow(a * std::cos(t), 2) + std::pow(b * std::cos(t + Pi / 2), 2));
    const double v = 2.0 * std::sqrt(std::pow(a * std::sin(t), 2) + std::pow(b * std::sin(t + Pi / 2), 2));
    return FPoint(u, v);
}

double PointsToUnit(double points, int unit)
{
    switch (unit)
    {
    case 0:
    case 5:
    case 6:
        return points;
    case 2:
        return points * PointMm / 10.0;
    case 3:
    case 4:
        return points * PointMm / 25.4;
    default:
        return points * PointMm;
    }
}

double WrapAngle(double degrees)
{
    while (degrees >= 360.0)
        degrees -= 360.0;
    while (degrees <= -360.0)
        degrees += 360.0;
    return degrees;
}
