#pragma once

#include <climits>
#include <cmath>

// A sheet or screen coordinate turned into a whole pixel: floor(value + 0.5),
// held inside the int range (NaN gives 0) so that a wild value cannot wrap.
inline int RoundToPixel(double value)
{
    const double rounded = std::floor(value + 0.5);
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

// A position: in the document unit, in points or in pixels, as the caller
// states it.
class FPoint
{
public:
    FPoint() = default;
    FPoint(double x, double y) : x(x), y(y) {}

    FPoint operator+(const FPoint& other) const { return FPoint(x + other.x, y + other.y); }
    FPoint operator-(const FPoint& other) const { return FPoint(x - other.x, y - other.y); }
    FPoint operator*(double f) const { return FPoint(x * f, y * f); }
    FPoint operator/(const double& f) const { return FPoint(x / f, y / f); }

    FPoint Scale(double sx, double sy) const { return FPoint(x * sx, y * sy); }

    // A quarter turn either way (rotation codes 1 and 3) swaps the two
    // coordinates; any other code leaves the point as it is.
    FPoint Rotated(int rotation) const;

    // Both coordinates within 0.0005 of the other point's.
    bool IsEqual(const FPoint& other) const;

    double x = 0.0;
    double y = 0.0;
};
