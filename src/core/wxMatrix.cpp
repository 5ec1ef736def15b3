/*
 * Builds turning matrices for sheet coordinates and maps points and rectangles through them. The
 * toolkit's Translate and Rotate put each new step before those already in the matrix, so a chain
 * of calls acts on a point from the last call to the first. The constructors start from the
 * identity and either chain such steps or set the matrix outright for page boxes.
 */
#include "wxMatrix.h"

#include "FRotRect.h"
#include "QuarterTurns.h"

#include <algorithm>
#include <cmath>

double DegreesToRadians(double degrees)
{
    return degrees * 3.141592653589793 / 180.0;
}

wxMatrix::wxMatrix(const wxPoint& centre, double angle, bool clockwise)
{
    TurnAbout(centre.x, centre.y, clockwise ? angle : -angle);
}

wxMatrix::wxMatrix(const FPoint& centre, double angle, bool clockwise)
{
    TurnAbout(centre.x, centre.y, clockwise ? angle : -angle);
}

wxMatrix::wxMatrix(const FPoint& centre, double angle)
{
    TurnAbout(centre.x, centre.y, -angle);
}

// Moves the point by the origin and the shift, turns it, then moves it back by the origin alone.
// With origin (0, 0), 90 degrees clockwise and offset 10, the point (20, 0) becomes (10, 0) and
// then (0, 10).
wxMatrix::wxMatrix(const FPoint& origin, double angle, bool clockwise, double offset)
{
    const double shift = clockwise ? offset : 0.0;
    Translate(origin.x, origin.y);
    Rotate(DegreesToRadians(clockwise ? angle : -angle));
    Translate(-origin.x - shift, -origin.y);
}

wxMatrix::wxMatrix(int rotationDegrees, const FRect& box)
{
    // A page may carry 360, 450 or -90; they name the same quarter turns.
    int quarterTurns = -1;
    // 45 fails this test and keeps -1, which SetPageRotation answers with the identity.
    if (rotationDegrees % 90 == 0)
        quarterTurns = NormalizeQuarterTurns(rotationDegrees / 90);
    SetPageRotation(quarterTurns, box);
}

void wxMatrix::TurnAbout(double cx, double cy, double angle)
{
    Translate(cx, cy);
    Rotate(DegreesToRadians(angle));
    Translate(-cx, -cy);
}

// Writes exact 0 and 1 factors, free of the rounding that sine and cosine would bring. For one
// turn of the box at (10, 20) sized 100 by 50, the corner (110, 20) lands on (0, 0) and (10, 70)
// on (50, 100): width and height change places.
void wxMatrix::SetPageRotation(int quarterTurns, const FRect& box)
{
    const double bx = box.x, by = box.y, bw = box.width, bh = box.height;
    switch (quarterTurns)
    {
    case 0: // (x - bx, y - by)
        Set(wxMatrix2D(1, 0, 0, 1), wxPoint2DDouble(-bx, -by));
        break;
    case 1: // (y - by, bx + bw - x)
        Set(wxMatrix2D(0, -1, 1, 0), wxPoint2DDouble(-by, bx + bw));
        break;
    case 2: // (bx + bw - x, by + bh - y)
        Set(wxMatrix2D(-1, 0, 0, -1), wxPoint2DDouble(bx + bw, by + bh));
        break;
    case 3: // (by + bh - y, x - bx)
        Set(wxMatrix2D(0, 1, -1, 0), wxPoint2DDouble(by + bh, -bx));
        break;
    default:
        Set(wxMatrix2D(), wxPoint2DDouble(0, 0));
        break;
    }
}

FPoint wxMatrix::TransformPoint(const FPoint& point) const
{
    const wxPoint2DDouble p = wxAffineMatrix2DBase::TransformPoint(wxPoint2DDouble(point.x, point.y));
    return FPoint(p.m_x, p.m_y);
}

// Corner numbers stay with the source corners: after a half turn, corner 1 lies at the bottom
// right.
void wxMatrix::TransformRect(FRotRect& out, const FRect& r) const
{
    out.SetCorner(1, TransformPoint(FPoint(r.x, r.y)));
    out.SetCorner(2, TransformPoint(FPoint(r.x + r.width, r.y)));
    out.SetCorner(3, TransformPoint(FPoint(r.x + r.width, r.y + r.height)));
    out.SetCorner(4, TransformPoint(FPoint(r.x, r.y + r.height)));
}

void wxMatrix::TransformBoundingBox(FRect& out, const FRect& r) const
{
    const FPoint p = TransformPoint(FPoint(r.x, r.y + r.height));
    const FPoint q = TransformPoint(FPoint(r.x + r.width, r.y));
    // A turn can swap which corner is left or upper, hence the minimum and the absolute
    // difference. At 45 degrees a square's two corners land level with each other, giving height
    // 0. Both images are computed before out is written, so out and r may be the same rectangle.
    out.x = std::min(p.x, q.x);
    out.y = std::min(p.y, q.y);
    out.width = std::fabs(p.x - q.x);
    out.height = std::fabs(p.y - q.y);
}
