/*
 * Turns a placement command into the matrices that put a page or image on a sheet measured upwards
 * from its bottom edge. FromCommand fills a SheetPlacement, PlacementMatrix and OffsetMatrix
 * derive the matrices from it, and FitImage or FitPage take a placement matrix already made, scale
 * it to the target and overwrite the offset and box. Points map as x' = a x + c y + h and y' = b x
 * + d y + v, so Then(m, n) applies m first. The placement's own lengths stay in its unit until P
 * turns them into points.
 */
#include "SheetPlacement.h"

#include "LayerContainers.h"
#include "LengthUnit.h"

#include <algorithm>
#include <cmath>

using hostsdk::Fixed;
using hostsdk::FixedMatrix;

namespace
{

constexpr double FixedOne = 65536.0;

double FromFixed(Fixed value)
{
    return value / FixedOne;
}

// A factor on the host's fixed grid: v x 65536 + 0.5, truncated.
double FixedFactor(double value)
{
    return std::trunc(value * FixedOne + 0.5) / FixedOne;
}

// Takes an odd turn as a code or in degrees; 0, 2 and 180 answer false, since they leave width and
// height on their axes.
bool IsQuarterTurn(int32_t rotation)
{
    return rotation == 1 || rotation == 3 || rotation == 90 || rotation == 270 || rotation == -90;
}

} // namespace

PlaceMatrix PlaceMatrix::Translation(double h, double v)
{
    PlaceMatrix m;
    m.h = h;
    m.v = v;
    return m;
}

PlaceMatrix PlaceMatrix::Scaling(double sx, double sy)
{
    PlaceMatrix m;
    m.a = sx;
    m.d = sy;
    return m;
}

PlaceMatrix PlaceMatrix::Rotation(double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    PlaceMatrix m;
    m.a = std::cos(radians);
    m.b = std::sin(radians);
    m.c = -m.b;
    m.d = m.a;
    return m;
}

// Codes 1 and 3 are Rotation(-90) and Rotation(90) with exact zeros: 1 sends (x, y) to (y, -x).
// Any code but 1 to 3 leaves the default matrix.
PlaceMatrix PlaceMatrix::QuarterTurn(int32_t code)
{
    PlaceMatrix m;
    switch (code)
    {
    case 1:
        m.a = 0.0, m.b = -1.0, m.c = 1.0, m.d = 0.0;
        break;
    case 2:
        m.a = -1.0, m.d = -1.0;
        break;
    case 3:
        m.a = 0.0, m.b = 1.0, m.c = -1.0, m.d = 0.0;
        break;
    default:
        break;
    }
    return m;
}

// Maps x to -(x + shift): with a shift of -100, 30 becomes 70, so the span 0 to 100 flips onto
// itself.
PlaceMatrix PlaceMatrix::MirrorAfterShift(double shift)
{
    return Then(Translation(shift, 0.0), Scaling(-1.0, 1.0));
}

PlaceMatrix PlaceMatrix::FromFixed(const FixedMatrix& f)
{
    PlaceMatrix m;
    // The leading :: is needed, because the member of the same name hides the number helper.
    m.a = ::FromFixed(f.a);
    m.b = ::FromFixed(f.b);
    m.c = ::FromFixed(f.c);
    m.d = ::FromFixed(f.d);
    m.h = ::FromFixed(f.h);
    m.v = ::FromFixed(f.v);
    return m;
}

FixedMatrix PlaceMatrix::ToFixed() const
{
    return ToHostMatrix(a, b, c, d, h, v);
}

PlaceMatrix PlaceMatrix::Inverted() const
{
    const double det = a * d - b * c;
    // A matrix that flattens the plane has no inverse; the caller gets the default matrix and no
    // sign of failure.
    if (det == 0.0 || !std::isfinite(det))
        return PlaceMatrix();
    PlaceMatrix m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    m.h = -(h * m.a + v * m.c);
    m.v = -(h * m.b + v * m.d);
    return m;
}

void PlaceMatrix::MapBox(double& left, double& bottom, double& right, double& top) const
{
    const double xs[4] = {left, right, left, right};
    const double ys[4] = {bottom, bottom, top, top};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // All four corners are mapped because a turn changes which of them is outermost.
    // QuarterTurn(1) takes the box 0, 0, 200, 100 to 0, -200, 100, 0; the first corner seeds the
    // limits.
    for (int i = 0; i < 4; ++i)
    {
        const double x = a * xs[i] + c * ys[i] + h;
        const double y = b * xs[i] + d * ys[i] + v;
        if (i == 0 || x < minX)
            minX = x;
        if (i == 0 || x > maxX)
            maxX = x;
        if (i == 0 || y < minY)
            minY = y;
        if (i == 0 || y > maxY)
            maxY = y;
    }
    left = minX;
    bottom = minY;
    right = maxX;
    top = maxY;
}

PlaceMatrix Then(const PlaceMatrix& m, const PlaceMatrix& n)
{
    PlaceMatrix r;
    r.a = m.a * n.a + m.b * n.c;
    r.b = m.a * n.b + m.b * n.d;
    r.c = m.c * n.a + m.d * n.c;
    r.d = m.c * n.b + m.d * n.d;
    r.h = m.h * n.a + m.v * n.c + n.h;
    r.v = m.h * n.b + m.v * n.d + n.v;
    return r;
}

// 72 points give 25.4 by default, 2.54 for unit 2 and 1 for units 3 and 4.
double PointsToFitUnit(double points, int unit)
{
    const double mm = points * 0.3527777777777778;
    switch (unit)
    {
    case UnitNone:
    case 5:
    case 6:
        return points;
    case 2:
        return mm / 10.0;
    case 3:
    case 4:
        return mm / 25.4;
    default:
        return mm;
    }
}

SheetPlacement SheetPlacement::FromCommand(const CommandData& command)
{
    SheetPlacement p;
    p.path = command.path;
    p.page = command.page;
    p.pageOffsetX = command.rect1.x;
    p.pageOffsetY = command.rect1.y;
    p.target = FRect(command.rect2.x, command.rect2.y, command.rect2.width, command.rect2.height);
    p.originX = command.point.x;
    p.originY = command.point.y;
    p.scaleX = command.values[0];
    // A mark page may carry one scale for both axes.
    p.scaleY = command.values[1] != 0.0 ? command.values[1] : command.values[0];
    // Done after the fallback above, so a single scale is unaffected. PlacementMatrix exchanges
    // the factors again for an odd turns value.
    if (IsQuarterTurn(command.pageBox))
        std::swap(p.scaleX, p.scaleY);
    p.turns = command.quarterTurns;
    p.angle = command.angle;
    p.unit = command.unit;
    p.requestor = command.requestor;
    p.cacheBox = FRect(command.rect3.x, command.rect3.y, command.rect3.width, command.rect3.height);
    p.turnClockwise = command.byteA != 0;
    p.shiftUp = false;
    p.mirror = command.flagB;
    p.clip = command.byteB == 0;
    p.fitToTarget = command.boolA;
    p.layerName = command.text3;
    return p;
}

double SheetPlacement::P(double length) const
{
    return FromFixed(ToFixedPoints(length, unit));
}

PlaceMatrix SheetPlacement::PlacementMatrix(double sheetHeight) const
{
    if (turns == FreeAngleTurns)
    {
        const double x = P(originX);
        const double y = P(sheetHeight - originY);
        PlaceMatrix turn;
        if (turnClockwise)
        {
            // The shift follows the scaling but precedes the turn, so it moves the pivot by the
            // target's full size on the sheet.
            const PlaceMatrix shift = shiftUp ? PlaceMatrix::Translation(0.0, P(target.height))
                                              : PlaceMatrix::Translation(-P(target.width), 0.0);
            turn = Then(shift, PlaceMatrix::Rotation(-angle));
        }
        else
            turn = PlaceMatrix::Rotation(angle);
        return Then(Then(PlaceMatrix::Scaling(scaleX, scaleY), turn),
                    PlaceMatrix::Translation(x, y));
    }
    const bool odd = turns == 1 || turns == 3;
    // The scaling follows the turn here, so an odd turn exchanges the factors to keep scaleX on
    // the page's own width.
    const double sA = FixedFactor(odd ? scaleY : scaleX);
    const double sD = FixedFactor(odd ? scaleX : scaleY);
    return Then(Then(PlaceMatrix::QuarterTurn(turns), PlaceMatrix::Scaling(sA, sD)),
                PlaceMatrix::Translation(P(originX), P(sheetHeight - originY)));
}

PlaceMatrix SheetPlacement::OffsetMatrix() const
{
    return PlaceMatrix::Translation(-P(pageOffsetX), -P(pageOffsetY));
}

hostsdk::FixedRect SheetPlacement::TargetOnSheet(double sheetHeight) const
{
    FixedRect box;
    target.ToFixedRectFlipped(box, sheetHeight, unit);
    // The two rectangle types are distinct, hence the copy field by field.
    hostsdk::FixedRect out;
    out.left = box.left;
    out.top = box.top;
    out.right = box.right;
    out.bottom = box.bottom;
    return out;
}

void SheetPlacement::FitImage(double width, double height, PlaceMatrix& placement,
                              PlaceMatrix& offset, FRect& box) const
{
    const bool odd = turns == 1 || turns == 3;
    const double fitW = odd ? height : width;
    const double fitH = odd ? width : height;
    // The smaller ratio keeps the whole image inside: 200 x 100 unturned in a 100 x 100 target
    // gives 0.5. Below, tw and th are the target's size before that scaling, here 200 x 200.
    const double scale = std::min(target.width / fitW, target.height / fitH);
    placement = Then(PlaceMatrix::Scaling(scale, scale), placement);
    const double tw = target.width / scale;
    const double th = target.height / scale;
    double h = 0.0;
    double v = 0.0;
    // Each turn pins the image's own top edge and its edge at x = 0, or at x = width when
    // mirrored, to the matching sides of the target.
    switch (turns)
    {
    case 1:
        h = mirror ? P(th - width) : 0.0;
        v = -P(height - tw);
        break;
    case 2:
        h = mirror ? -P(width) : -P(tw);
        v = -P(height - th);
        break;
    case 3:
        h = mirror ? -P(width) : -P(th);
        v = -P(height);
        break;
    default:
        h = mirror ? -P(width - tw) : 0.0;
        v = -P(height);
        break;
    }
    offset = PlaceMatrix::Translation(h, v);
    box = FRect(0.0, 0.0, std::max(width, 0.0), std::max(height, 0.0));
}

void SheetPlacement::FitPage(const hostsdk::FixedRect& trim, const hostsdk::FixedRect& media,
                             PlaceMatrix& placement, PlaceMatrix& offset, FRect& box) const
{
    // The host's boxes pass through single precision on their way to the unit.
    const double tw =
        PointsToFitUnit(static_cast<float>(FromFixed(trim.right) - FromFixed(trim.left)), unit);
    const double th =
        PointsToFitUnit(static_cast<float>(FromFixed(trim.top) - FromFixed(trim.bottom)), unit);
    const bool odd = turns == 1 || turns == 3;
    const double scale = std::min(target.width / (odd ? th : tw), target.height / (odd ? tw : th));
    placement = Then(PlaceMatrix::Scaling(scale, scale), placement);
    const double L = FromFixed(trim.left);
    const double Tt = FromFixed(trim.top);
    const double MR = FromFixed(media.right);
    const double w = target.width / scale;
    const double hh = target.height / scale;
    double h = 0.0;
    double v = 0.0;
    // As in FitImage, but from the trim box within the page. The mirrored cases suit a page
    // flipped as MR - x: with L = 10, MR = 620 and P(w) = 600, the trim's left edge stands at 610
    // and the offset of -10 brings it to 600.
    switch (turns)
    {
    case 1:
        h = mirror ? P(hh) + L - MR : -L;
        v = P(w) - Tt;
        break;
    case 2:
        h = mirror ? L - MR : -P(w) - L;
        v = P(hh) - Tt;
        break;
    case 3:
        h = mirror ? L - MR : -P(hh) - L;
        v = -Tt;
        break;
    default:
        h = mirror ? P(w) + L - MR : -L;
        v = -Tt;
        break;
    }
    offset = PlaceMatrix::Translation(h, v);
    FixedRect fixed;
    fixed.left = trim.left;
    fixed.top = trim.top;
    fixed.right = trim.right;
    fixed.bottom = trim.bottom;
    FRect::FromFixedRect(box, fixed, unit);
}
