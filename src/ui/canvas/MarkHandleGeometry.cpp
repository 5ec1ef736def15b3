#include "MarkHandleGeometry.h"

#include "CanvasTools.h"
#include "CustomMarkGeometry.h"

#include <cmath>

namespace
{
// How far a position may lie from the handle and still attract it, beyond
// the snap distance: rounding of the document unit.
constexpr double NearSlack = 0.0005;
constexpr double NoCandidate = -1000.0;
constexpr double Pi = 3.14159265358979323846;

// The sheet anchor of a screen handle code: on the back left and right swap.
FPoint AnchorOnSheet(const FRect& r, int code, bool back)
{
    return r.GetOppositeAnchorPoint(FRect::OppositeAnchor(code), back);
}

// Turned by the mark's angle about origin, and back.
FPoint TurnAbout(const FPoint& p, const FPoint& origin, double degrees)
{
    return origin + TurnPoint(p - origin, degrees);
}

bool IsEdge(int code)
{
    return (code & 0xAA) != 0;
}

bool Near(const FRect& r, const FPoint& p, double tolerance)
{
    const double d = tolerance + NearSlack;
    return p.x >= r.x - d && p.x <= r.x + r.width + d && p.y >= r.y - d &&
           p.y <= r.y + r.height + d;
}

// The rectangle the outline is measured from: the placed rectangle thinned
// by the outline width, a line only across its thickness.
FRect Thinned(const HandleSnapMark& mark)
{
    const double w = mark.lineWidth;
    switch (mark.line)
    {
    case HandleSnapMark::HorizontalLine:
        return mark.rect.Deflated(0.0, w);
    case HandleSnapMark::VerticalLine:
        return mark.rect.Deflated(w, 0.0);
    default:
        return mark.rect.Deflated(w);
    }
}

// One axis's search: every target of the axis in order, through the
// canvas's point test.
class AxisSearch
{
public:
    AxisSearch(const HandleSnapTargets& targets, const FPoint& point, bool sloped, double slope,
               const FPoint& base)
        : targets(targets), point(point), sloped(sloped), slope(slope), base(base)
    {
    }

    bool Run(bool axisY, FPoint& delta, double& best, double& line)
    {
        bool taken = false;
        const auto test = [&](double target) {
            if (TakePointSnap(axisY, target, point, sloped, slope, 0.0, delta, base,
                              targets.tolerance, best, line))
                taken = true;
        };
        for (double guide : axisY ? targets.guidesY : targets.guidesX)
            test(guide);
        const auto edges = [&](const FRect& r) {
            test(axisY ? r.y : r.x);
            test(axisY ? r.y + r.height : r.x + r.width);
        };
        for (const HandleSnapTargets::Position& p : targets.positions)
        {
            if (targets.everyPosition || Near(p.rect, point, targets.tolerance))
                edges(p.rect);
            if (targets.everyPosition || Near(p.bleed, point, targets.tolerance))
                edges(p.bleed);
        }
        if (targets.sheet)
        {
            edges(targets.sheetRect);
            edges(targets.trimRect);
        }
        return taken;
    }

private:
    const HandleSnapTargets& targets;
    FPoint point;
    bool sloped;
    double slope;
    FPoint base;
};
} // namespace

FPoint RotationPivot(const FRect& startRect, double startAngle, int handleCode, bool back)
{
    const FPoint origin(startRect.x, startRect.y);
    return TurnAbout(startRect.GetOppositeAnchorPoint(handleCode, back), origin, startAngle);
}

double SweptAngle(const FPoint& pivot, const FPoint& a, const FPoint& b)
{
    const auto angleOf = [&pivot](const FPoint& p, double& out) {
        const double length = std::hypot(p.x - pivot.x, p.y - pivot.y);
        if (!(length > 0.0))
            return false;
        // acos keeps the rounding of a nearly level pointer inside its range.
        const double c = std::fmax(-1.0, std::fmin(1.0, (p.x - pivot.x) / length));
        out = std::acos(c);
        if (pivot.y > p.y)
            out = -out;
        return true;
    };
    double a0 = 0.0;
    double a1 = 0.0;
    if (!angleOf(a, a0) || !angleOf(b, a1))
        return 0.0;
    // Across the pivot's left the two angles lie on either side of the
    // half turn: the way round the pointer went is the shorter one.
    double swept = a1 - a0;
    if (swept > Pi)
        swept -= 2 * Pi;
    else if (swept <= -Pi)
        swept += 2 * Pi;
    return swept;
}

HandleSnap SnapResizeHandle(const HandleSnapMark& mark, const FPoint& handlePoint,
                            const HandleSnapTargets& targets)
{
    HandleSnap out;
    out.point = handlePoint;
    const FRect r = Thinned(mark);
    const FPoint origin(mark.rect.x, mark.rect.y);
    const bool along = IsEdge(mark.handle) || mark.keepsAspect;

    FPoint point = handlePoint;
    FPoint shift(0.0, 0.0);
    FPoint lineFrom;
    FPoint lineTo;
    if (IsEdge(mark.handle))
    {
        // The handle slides on the line through the middles of the edge and
        // of the edge across from it.
        FPoint own = TurnAbout(handlePoint, origin, -mark.angle);
        const bool acrossX = (mark.handle & (2 | 32)) != 0;
        if (acrossX)
            own.x = r.x + r.width / 2;
        else
            own.y = r.y + r.height / 2;
        point = TurnAbout(own, origin, mark.angle);
        lineFrom = TurnAbout(AnchorOnSheet(r, mark.handle, mark.back), origin, mark.angle);
        lineTo = TurnAbout(r.GetOppositeAnchorPoint(mark.handle, mark.back), origin, mark.angle);
    }
    else
    {
        // A corner: the outline's outer corner is what meets a target.
        const FPoint corner = AnchorOnSheet(r, mark.handle, mark.back);
        const FPoint across = r.GetOppositeAnchorPoint(mark.handle, mark.back);
        const double h = mark.lineWidth / 2;
        const FPoint outward(corner.x < across.x ? -h : h, corner.y < across.y ? -h : h);
        shift = TurnPoint(outward, mark.angle);
        point = handlePoint + shift;
        lineFrom = TurnAbout(corner, origin, mark.angle) + shift;
        lineTo = TurnAbout(across, origin, mark.angle) + shift;
    }

    FPoint delta(0.0, 0.0);
    if (along)
    {
        const double run = lineTo.x - lineFrom.x;
        const double rise = lineTo.y - lineFrom.y;
        const bool level = std::fabs(rise) < 1e-12;
        const bool upright = std::fabs(run) < 1e-12;
        if (level && upright)
            return out;
        const double slope = upright || level ? 0.0 : rise / run;
        const bool sloped = !upright && !level;
        AxisSearch search(targets, point, sloped, slope, lineFrom);
        double best = NoCandidate;
        if (!level && search.Run(true, delta, best, out.lineY))
            out.snappedY = true;
        if (!upright && search.Run(false, delta, best, out.lineX))
        {
            out.snappedX = true;
            // Along a line the nearer axis wins, and only its line is drawn.
            out.snappedY = false;
        }
    }
    else
    {
        AxisSearch search(targets, point, false, 0.0, point);
        double best = NoCandidate;
        out.snappedY = search.Run(true, delta, best, out.lineY);
        best = NoCandidate;
        out.snappedX = search.Run(false, delta, best, out.lineX);
    }
    if (out.snappedX || out.snappedY)
        out.point = point + delta - shift;
    return out;
}
