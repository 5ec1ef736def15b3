/*
 * Swaps coordinates for quarter turns and compares points within a raw tolerance, whatever the
 * unit.
 */
#include "FPoint.h"

FPoint FPoint::Rotated(int rotation) const
{
    if (rotation == 1 || rotation == 3)
        return FPoint(y, x);
    return *this;
}

bool FPoint::IsEqual(const FPoint& other) const
{
    return std::fabs(x - other.x) <= 0.0005 && std::fabs(y - other.y) <= 0.0005;
}
