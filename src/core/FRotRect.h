#pragma once

#include "FPoint.h"
#include "FRect.h"

#include <array>

#include <wx/gdicmn.h>

// A rectangle after an affine transform: its four corners, numbered 1 to 4.
// Made by wxMatrix::TransformRect, corner 1 is the image of the top-left
// corner, then clockwise: top-right, bottom-right, bottom-left.
class FRotRect
{
public:
    FRotRect() = default;
    FRotRect(const FPoint& c1, const FPoint& c2, const FPoint& c3, const FPoint& c4) : corners{c1, c2, c3, c4} {}
    FRotRect(const FRotRect&) = default;
    FRotRect& operator=(const FRotRect&) = default;
    virtual ~FRotRect() = default;

    // Corner 1 to 4; (0, 0) for any other index.
    FPoint GetCorner(int index) const;
    void SetCorner(int index, const FPoint& point);

    // 1-based index of the extreme corner. Corners whose coordinate differs
    // by less than 0.000001 tie: the leftmost and rightmost then take the one
    // with the smaller y; the topmost and bottommost take the smaller x with
    // preferLeft (an equal x keeps the earlier corner), else the larger x (an
    // equal x takes the later corner).
    int GetLeftmostCorner() const;
    int GetRightmostCorner() const;
    int GetTopmostCorner(bool preferLeft) const;
    int GetBottommostCorner(bool preferLeft) const;

    double GetMaxX() const;
    double GetMinY() const;
    double GetMaxY() const;

    // At least three corners, rounded to whole pixels, inside the pixel
    // rectangle.
    bool MostCornersInside(const wxRect& r) const;
    // At least three corners inside the rectangle (within 0.0005).
    bool MostCornersInside(const FRect& r) const;

    // Clips r to the part of it that this rotated rectangle covers, judged by
    // the corners and by the edges at the four extreme corners. True when a
    // rectangle with a positive size is left. A rectangle lying wholly inside
    // the rotated one finds no edge and gives false; callers handle that case
    // first.
    bool ClipRect(FRect& r) const;

    // Where the edge from corner a to corner b (indices wrap: 0 is 4, 5 is
    // 1) crosses the edge of r running from start to end, horizontal or
    // vertical. The crossing is clamped to r and counts only strictly
    // between start and end; a parallel edge never crosses.
    bool EdgeCrossing(const FRect& r, bool horizontal, const FPoint& start, const FPoint& end, int a, int b,
                      double* crossing) const;

    std::array<FPoint, 4> corners;
};
