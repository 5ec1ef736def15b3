/*
 * Answers questions about a rectangle turned by a transform, held as four points numbered from 1.
 * The extreme-corner searches, the bounds and the inside counts read those points directly.
 * ClipRect does the long work: if r contains all four corners it takes their box, otherwise it
 * visits the top, left, right and bottom corners in turn, sends their edges through EdgeCrossing
 * and collects the sides in one Target. Later steps read the found flags left by earlier ones, so
 * the order of the steps matters. r changes only in the final ClipTo.
 */
#include "FRotRect.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double CornerTie = 0.000001;

// In C++ the remainder of a negative number is negative, hence the added 4. Index 0 goes through
// -1 and 3 to corner 4; index 5 goes through 0 to corner 1.
int WrapCorner(int index)
{
    return ((index - 1) % 4 + 4) % 4 + 1;
}

// The bounds may come in either order and both ends count, so an edge can be tested whichever way
// it runs.
bool Between(double value, double a, double b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

FPoint FRotRect::GetCorner(int index) const
{
    if (index < 1 || index > 4)
        return FPoint(0, 0);
    return corners[index - 1];
}

void FRotRect::SetCorner(int index, const FPoint& point)
{
    // An index out of range is ignored without a sign to the caller.
    if (index >= 1 && index <= 4)
        corners[index - 1] = point;
}

int FRotRect::GetLeftmostCorner() const
{
    int best = 0;
    for (int i = 1; i < 4; ++i)
    {
        const FPoint& c = corners[i];
        const FPoint& b = corners[best];
        // With (0,0), (10,0), (10,5), (0,5), corner 4 ties with corner 1 on x but has the larger
        // y, so the result is 1.
        if (std::fabs(c.x - b.x) < CornerTie ? c.y < b.y : c.x < b.x)
            best = i;
    }
    return best + 1;
}

int FRotRect::GetRightmostCorner() const
{
    int best = 0;
    for (int i = 1; i < 4; ++i)
    {
        const FPoint& c = corners[i];
        const FPoint& b = corners[best];
        // The larger x wins, yet a tie still goes to the smaller y: in (0,0), (10,0), (10,5),
        // (0,5) corner 2 beats corner 1 and then holds against corner 3.
        if (std::fabs(c.x - b.x) < CornerTie ? c.y < b.y : c.x > b.x)
            best = i;
    }
    return best + 1;
}

int FRotRect::GetTopmostCorner(bool preferLeft) const
{
    int best = 0;
    for (int i = 1; i < 4; ++i)
    {
        const FPoint& c = corners[i];
        const FPoint& b = corners[best];
        // For an upright rectangle (0,0), (10,0), (10,5), (0,5), corners 1 and 2 tie on y;
        // preferLeft gives 1, otherwise 2.
        const bool better = std::fabs(c.y - b.y) < CornerTie ? (preferLeft ? c.x < b.x : c.x >= b.x) : c.y < b.y;
        if (better)
            best = i;
    }
    return best + 1;
}

int FRotRect::GetBottommostCorner(bool preferLeft) const
{
    int best = 0;
    for (int i = 1; i < 4; ++i)
    {
        const FPoint& c = corners[i];
        const FPoint& b = corners[best];
        // The same upright rectangle gives 4 with preferLeft and 3 without.
        const bool better = std::fabs(c.y - b.y) < CornerTie ? (preferLeft ? c.x < b.x : c.x >= b.x) : c.y > b.y;
        if (better)
            best = i;
    }
    return best + 1;
}

double FRotRect::GetMaxX() const
{
    // Starting from a corner instead of 0 keeps the result right when all x values are negative.
    double v = corners[0].x;
    for (const FPoint& c : corners)
        v = std::max(v, c.x);
    return v;
}

double FRotRect::GetMinY() const
{
    double v = corners[0].y;
    for (const FPoint& c : corners)
        v = std::min(v, c.y);
    return v;
}

double FRotRect::GetMaxY() const
{
    double v = corners[0].y;
    for (const FPoint& c : corners)
        v = std::max(v, c.y);
    return v;
}

bool FRotRect::MostCornersInside(const wxRect& r) const
{
    int inside = 0;
    for (const FPoint& c : corners)
    {
        const int x = RoundToPixel(c.x);
        const int y = RoundToPixel(c.y);
        // The right and bottom limits are exclusive: with r.x 0 and width 10, pixel 9 counts and
        // pixel 10 does not.
        if (x >= r.x && y >= r.y && x - r.x < r.width && y - r.y < r.height)
            ++inside;
    }
    return inside >= 3;
}

bool FRotRect::MostCornersInside(const FRect& r) const
{
    int inside = 0;
    for (const FPoint& c : corners)
        if (r.Contains(c))
            ++inside;
    return inside >= 3;
}

bool FRotRect::EdgeCrossing(const FRect& r, bool horizontal, const FPoint& start, const FPoint& end, int a, int b,
                            double* crossing) const
{
    const FPoint A = corners[WrapCorner(a) - 1];
    const FPoint B = corners[WrapCorner(b) - 1];
    double value;
    if (horizontal)
    {
        // A parallel edge has to leave here, before the division by A.y - B.y.
        if (A.y == B.y)
            return false;
        // The x at which the line through A and B reaches start.y. For A (0,0), B (10,20) and
        // start.y 5 this is 5 * -10 / -20 + 0 = 2.5. The line is endless, so the next test keeps
        // just the stretch between A and B.
        value = (start.y - A.y) * (A.x - B.x) / (A.y - B.y) + A.x;
        if (!Between(value, A.x, B.x) || !Between(start.y, A.y, B.y))
            return false;
        // A crossing beyond r is moved to r's limit, where the strict test below rejects it if
        // start and end are r's own corners, as in ClipRect. std::clamp needs r's width, and below
        // its height, not to be negative.
        value = std::clamp(value, r.x, r.x + r.width);
        if (!(start.x < value && value < end.x))
            return false;
    }
    else
    {
        if (A.x == B.x)
            return false;
        value = (A.y - B.y) * (start.x - A.x) / (A.x - B.x) + A.y;
        if (!Between(value, A.y, B.y) || !Between(start.x, A.x, B.x))
            return false;
        value = std::clamp(value, r.y, r.y + r.height);
        if (!(start.y < value && value < end.y))
            return false;
    }
    // The caller may pass null to learn just whether there is a crossing; on false the target
    // stays unwritten.
    if (crossing)
        *crossing = value;
    return true;
}

namespace
{

// The clipping target: the four sides of the covered part as they are found.
struct Target
{
    double top, left, right, bottom;
    // A flag tells a side that was found from one that still has its starting value: the first
    // find replaces that value, later finds can only widen the covered part.
    bool topFound = false, leftFound = false, rightFound = false, bottomFound = false;
};

// Names the side of r being crossed. The value handed on with it is an x for Top and Bottom, and a
// y for Left and Right.
enum class Edge
{
    Top,
    Left,
    Right,
    Bottom
};

} // namespace

bool FRotRect::ClipRect(FRect& r) const
{
    // Worked case for the steps below: r runs from 0 to 100 both ways and the corners are
    // (120,10), (200,90), (120,170) and (40,90).
    const double rLeft = r.x;
    const double rTop = r.y;
    const double rRight = r.x + r.width;
    const double rBottom = r.y + r.height;

    // Starts as r itself, so a side that no step finds stays where r has it.
    Target t{rTop, rLeft, rRight, rBottom};

    bool allInside = true;
    for (const FPoint& c : corners)
        allInside = allInside && r.Contains(c);

    // Crosses the two edges at corner k with each edge of r in turn and
    // hands every crossing to the step's rule.
    auto crossEdges = [&](int k, auto&& onCrossing) {
        const Edge edges[] = {Edge::Top, Edge::Left, Edge::Right, Edge::Bottom};
        for (Edge edge : edges)
        {
            FPoint start, end;
            bool horizontal = true;
            switch (edge)
            {
            case Edge::Top:
                start = FPoint(rLeft, rTop);
                end = FPoint(rRight, rTop);
                break;
            case Edge::Left:
                start = FPoint(rLeft, rTop);
                end = FPoint(rLeft, rBottom);
                horizontal = false;
                break;
            case Edge::Right:
                start = FPoint(rRight, rTop);
                end = FPoint(rRight, rBottom);
                horizontal = false;
                break;
            case Edge::Bottom:
                start = FPoint(rLeft, rBottom);
                end = FPoint(rRight, rBottom);
                break;
            }
            // k + 1 and k - 1 can be 5 or 0; EdgeCrossing wraps them to the neighbouring corner.
            for (int other : {k + 1, k - 1})
            {
                double value = 0;
                if (EdgeCrossing(r, horizontal, start, end, k, other, &value))
                    onCrossing(edge, value);
            }
        }
    };

    if (allInside)
    {
        const FRect box(*this);
        t.left = box.x;
        t.top = box.y;
        t.right = box.x + box.width;
        t.bottom = box.y + box.height;
    }
    else
    {
        // Top: the corner with the smallest y, the first among equals.
        int k = 1;
        for (int i = 2; i <= 4; ++i)
            if (GetCorner(i).y < GetCorner(k).y)
                k = i;
        // Even the topmost corner lies below r, so nothing is covered. The Left, Right and Bottom
        // steps have the same early exit for their own direction.
        if (GetCorner(k).y > rBottom)
            return false;
        if (r.Contains(GetCorner(k)))
        {
            t.top = GetCorner(k).y;
            t.topFound = true;
        }
        // An edge through r's top puts the top there; one through a vertical side offers the y of
        // that crossing, and the smallest offer wins. In the worked case corner 1 is outside r,
        // but its edge to corner 4 meets the right side at y 30, so top becomes 30.
        crossEdges(k, [&](Edge edge, double v) {
            if (edge == Edge::Top)
            {
                if (!t.topFound || rTop < t.top)
                    t.top = rTop;
                t.topFound = true;
            }
            else if (edge == Edge::Bottom)
            {
                // r's bottom is the furthest this side can go, so it is set without a comparison.
                t.bottom = rBottom;
                t.bottomFound = true;
            }
            else
            {
                if (!t.topFound || v < t.top)
                    t.top = v;
                t.topFound = true;
            }
        });

        // Left.
        k = GetLeftmostCorner();
        if (GetCorner(k).x > rRight)
            return false;
        if (r.Contains(GetCorner(k)))
        {
            // The Top step sets just top and bottom, so there is no earlier left value to compare
            // with. In the worked case corner 4 gives 40.
            t.left = GetCorner(k).x;
            t.leftFound = true;
        }
        crossEdges(k, [&](Edge edge, double v) {
            if (edge == Edge::Left)
            {
                if (!t.leftFound || rLeft < t.left)
                    t.left = rLeft;
                t.leftFound = true;
            }
            else if (edge == Edge::Right)
            {
                t.right = rRight;
                t.rightFound = true;
            }
            else
            {
                if (!t.leftFound || v < t.left)
                    t.left = v;
                t.leftFound = true;
            }
        });

        // Right.
        k = GetRightmostCorner();
        if (GetCorner(k).x < rLeft)
            return false;
        if (r.Contains(GetCorner(k)))
        {
            // The Left step may already have set right, so this corner may only move it outwards.
            if (!t.rightFound || GetCorner(k).x > t.right)
                t.right = GetCorner(k).x;
            t.rightFound = true;
        }
        crossEdges(k, [&](Edge edge, double v) {
            if (edge == Edge::Left)
            {
                if (!t.leftFound || rLeft < t.left)
                    t.left = rLeft;
                t.leftFound = true;
            }
            else if (edge == Edge::Right)
            {
                if (!t.rightFound || rRight > t.right)
                    t.right = rRight;
                t.rightFound = true;
            }
            else
            {
                if (!t.rightFound || v > t.right)
                    t.right = v;
                t.rightFound = true;
            }
        });

        // Bottom: the corner with the largest y, the first among equals.
        k = 1;
        for (int i = 2; i <= 4; ++i)
            if (GetCorner(i).y > GetCorner(k).y)
                k = i;
        if (GetCorner(k).y < rTop)
            return false;
        if (r.Contains(GetCorner(k)))
        {
            if (!t.bottomFound || GetCorner(k).y > t.bottom)
                t.bottom = GetCorner(k).y;
            t.bottomFound = true;
        }
        // In the worked case the edge from corner 3 to corner 4 meets r's bottom at x 50, which
        // sets bottom to 100.
        crossEdges(k, [&](Edge edge, double v) {
            if (edge == Edge::Top)
            {
                if (!t.topFound || rTop < t.top)
                    t.top = rTop;
                t.topFound = true;
            }
            else if (edge == Edge::Bottom)
            {
                if (!t.bottomFound || rBottom > t.bottom)
                    t.bottom = rBottom;
                t.bottomFound = true;
            }
            else
            {
                if (!t.bottomFound || v > t.bottom)
                    t.bottom = v;
                t.bottomFound = true;
            }
        });

        // None of the extreme corners is in r and none of their edges crosses it.
        if (!t.topFound && !t.leftFound && !t.rightFound && !t.bottomFound)
            return false;
    }

    // The worked case ends with x 40, y 30, width 60 and height 70.
    FRect target;
    target.x = t.left;
    target.y = t.top;
    target.width = t.right - t.left;
    target.height = t.bottom - t.top;
    r.ClipTo(target, 0);
    return r.width > 0 && r.height > 0;
}
