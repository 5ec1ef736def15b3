/*
 * Draws the basic shapes of the marks either as queued output commands or straight onto a device
 * context. MarkDrawContext picks the path: with pdf set a command is queued in sheet coordinates,
 * otherwise the view converts to window pixels, and nothing is drawn unless OnScreen() holds.
 * Positions and lengths are in units, line widths in lineUnits, and back with mirrorWidth turns
 * the sheet over. On screen the order of calls is the stacking order, so white margins come before
 * the mark itself. Apart from the drawing, SubtractRectFromList and its helpers cut overlapping
 * rectangles in a list back to pieces that no longer overlap.
 */
#include "MarkPrimitives.h"

#include "DataProstredi.h"
#include "DrawPrimitives.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/dc.h>
#include <wx/region.h>
#include "ThreadStock.h"

namespace
{
// Halves go upwards below zero too: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
int RoundPixels(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

// Sets only the pen; the fill members keep their defaults. The width is used as given, so callers
// pass results of LinePixels or WhiteMarginPixels, which are at least 1.
ShapeStyle LineStyleOf(const Barva& colour, int pixels)
{
    ShapeStyle style;
    style.penColour = colour.GetScreenColour();
    style.penWidth = pixels;
    style.lineStyle = colour.lineStyle;
    return style;
}

// The window point of a sheet point on this side.
wxPoint Window(const MarkDrawContext& context, double x, double y)
{
    wxPoint out;
    context.view->ToScreenPoint(out, FPoint(x, y), context.back, context.mirrorWidth);
    return out;
}

// From the window point of x rightwards; on the back side the caller has
// moved x to the far end, which the mirror puts on the left.
void ScreenHLine(const MarkDrawContext& context, double x, double y, double length,
                 const ShapeStyle& style)
{
    DrawStyledHLine(*context.dc, style, Window(context, x, y), context.LengthPixels(length));
}

// The sheet span from x to x + length, on either side.
void ScreenHSpan(const MarkDrawContext& context, double x, double y, double length,
                 const ShapeStyle& style)
{
    ScreenHLine(context, context.back ? x + length : x, y, length, style);
}

// Needs no counterpart to ScreenHSpan: a vertical line has no extent across the sheet, so the
// mirror moves it without swapping its ends.
void ScreenVLine(const MarkDrawContext& context, double x, double y, double length,
                 const ShapeStyle& style)
{
    DrawStyledVLine(*context.dc, style, Window(context, x, y), context.LengthPixels(length));
}

// 0.5 pt in the unit.
double HalfPoint(int unit)
{
    return ConvertUnit(0.5, UnitPoint, unit);
}

// Used for clipping regions, which need the true left edge. On the back the converted corner is
// the right edge of the mirrored rectangle, so the width is taken off.
wxRect WindowRect(const MarkDrawContext& context, const FRect& r)
{
    wxRect out;
    context.view->ToScreenRect(out, r, context.back, context.mirrorWidth);
    if (context.back)
        out.x -= out.width;
    return out;
}
} // namespace

// Gathers what every queued command shares, so that the draw functions add only their own geometry
// and colours.
MarkCommandBase MarkDrawContext::CommandBase(bool inLayer) const
{
    MarkCommandBase base;
    base.requestor = requestor;
    // Without an imposition or its document the job keeps its default and the command is still
    // built.
    if (imposition != nullptr && imposition->document != nullptr)
        base.job = imposition->document->GetSkupMont();
    base.unit = units;
    base.lineUnit = lineUnits;
    base.origin = CommandPoint{origin.x, origin.y};
    base.inLayer = inLayer;
    base.back = back;
    base.layer = layer;
    return base;
}

// Converts a clip rectangle of the sheet to output coordinates, mirrored on the back.
CommandRect MarkDrawContext::OutputClip(const FRect& clip) const
{
    // An all-zero size means no clip. It must leave before the mirroring, which would otherwise
    // give it an x of mirrorWidth. A clip with only one zero side goes on as a real one.
    if (clip.width == 0.0 && clip.height == 0.0)
        return CommandRect{};
    // The mirror swaps the edges, so the new left edge comes from the old right one: with
    // mirrorWidth 1000, x 100 and width 50 the clip starts at 1000 - 150 = 850.
    const double x = back ? mirrorWidth - (clip.x + clip.width) : clip.x;
    return CommandRect{x, clip.y, clip.width, clip.height};
}

// May return 0 for a short length, or a negative value for a negative one; unlike LinePixels it
// sets no minimum.
int MarkDrawContext::LengthPixels(double length) const
{
    return RoundPixels(view->scale * length);
}

// The width is in lineUnits but the scale applies to units, so it is converted before scaling.
int MarkDrawContext::LinePixels(double lineWidth) const
{
    const double inUnit = ConvertUnit(lineWidth, lineUnits, units);
    // At least one pixel, so that a thin line stays visible when zoomed far out.
    return std::max(1, RoundPixels(inUnit * view->scale));
}

// Returns the full width of the white line under a mark, not the margin alone. Each side gets the
// mark's own width, but no less than half a point: if half a point is 2 pixels, a mark of 1 pixel
// gives 1 + 4 = 5 and one of 3 gives 9.
int MarkDrawContext::WhiteMarginPixels(int markPixels) const
{
    const int half = RoundPixels(HalfPoint(units) * view->scale);
    const int width = markPixels >= half ? 3 * markPixels : markPixels + 2 * half;
    return std::max(1, width);
}

// One constant object for all callers, so the returned reference stays valid after the call.
const Barva& GetWhiteMarginColour()
{
    static const Barva white(ColourKindWhite);
    return white;
}

const Barva& MarginColour(bool whiteMargin)
{
    // Shared and never changed, as the white margin's colour: a mark's
    // command takes its own copy.
    static const Barva none(ColourKindNone);
    return whiteMargin ? GetWhiteMarginColour() : none;
}

// start is the end that lies on the left in the result; on the back the caller passes the far end
// of the span. The clip goes into the output command only.
void DrawHorizontalMarkLine(const MarkDrawContext& context, const FPoint& start, double length,
                            double lineWidth, const Barva& colour, bool whiteMargin,
                            const FRect& clip)
{
    if (colour.IsNone())
        return;
    if (context.pdf)
    {
        const double x = context.OutputX(start.x);
        // The command takes the middle of the line, hence half the length is added, after the
        // conversion of x, because the line runs rightwards in output on both sides.
        QueueDrawColourStrip(context.CommandBase(), x + length / 2, start.y, length, lineWidth,
                             colour, MarginColour(whiteMargin), context.OutputClip(clip));
        return;
    }
    if (!context.OnScreen())
        return;
    const int pixels = context.LinePixels(lineWidth);
    if (whiteMargin)
        ScreenHLine(context, start.x, start.y, length,
                    LineStyleOf(GetWhiteMarginColour(), context.WhiteMarginPixels(pixels)));
    ScreenHLine(context, start.x, start.y, length, LineStyleOf(colour, pixels));
}

// Works as DrawHorizontalMarkLine does, but the line runs along y, which the mirror leaves alone.
void DrawVerticalMarkLine(const MarkDrawContext& context, const FPoint& start, double length,
                          double lineWidth, const Barva& colour, bool whiteMargin,
                          const FRect& clip)
{
    if (colour.IsNone())
        return;
    if (context.pdf)
    {
        // Here too the command wants the middle: a start.y of 10 and a length of 6 give 13.
        QueueDrawColourStripRotated(context.CommandBase(), context.OutputX(start.x),
                                    start.y + length / 2, length, lineWidth, colour,
                                    MarginColour(whiteMargin), context.OutputClip(clip));
        return;
    }
    if (!context.OnScreen())
        return;
    const int pixels = context.LinePixels(lineWidth);
    if (whiteMargin)
        ScreenVLine(context, start.x, start.y, length,
                    LineStyleOf(GetWhiteMarginColour(), context.WhiteMarginPixels(pixels)));
    ScreenVLine(context, start.x, start.y, length, LineStyleOf(colour, pixels));
}

// Both paths take the start point and the angle, not the middle as the straight lines do.
void DrawAngledLineMark(const MarkDrawContext& context, const FPoint& start, double angle,
                        double length, double lineWidth, const Barva& colour, bool whiteMargin,
                        bool visible, const FRect& clip)
{
    if (colour.IsNone() || !visible)
        return;
    if (context.pdf)
    {
        QueueDrawLineAtAngle(context.CommandBase(), context.OutputX(start.x), start.y, length,
                             lineWidth, angle, colour, MarginColour(whiteMargin),
                             context.OutputClip(clip));
        return;
    }
    if (!context.OnScreen())
        return;
    // The exact window point is kept in fractions, since rounding it before the rotation would
    // shift the line.
    FPoint window;
    context.view->ToScreenPointExact(window, start, context.back, context.mirrorWidth);
    const double pixelLength = length * context.view->scale;
    const int pixels = context.LinePixels(lineWidth);
    if (whiteMargin)
        DrawRotatedLine(*context.dc,
                        LineStyleOf(GetWhiteMarginColour(), context.WhiteMarginPixels(pixels)),
                        window, pixelLength, angle, context.back);
    DrawRotatedLine(*context.dc, LineStyleOf(colour, pixels), window, pixelLength, angle,
                    context.back);
}

// Screen only, with no check of context.pdf: DrawEllipseMark and DrawRegistrationMark call it once
// their output path has returned. It takes the centre, while DrawEllipseMark takes a corner.
void DrawEllipseOnDC(const MarkDrawContext& context, const FPoint& centre, double width,
                     double height, double lineWidth, bool fill, const Barva& outline,
                     const Barva& fillColour)
{
    if (!context.OnScreen())
        return;
    ShapeStyle style;
    style.penColour = outline.GetScreenColour();
    style.lineStyle = outline.lineStyle;
    // LinePixels never gives 0, so an absent outline has to be set to 0 here.
    style.penWidth = outline.IsNone() ? 0 : context.LinePixels(lineWidth);
    style.filled = fill && !fillColour.IsNone();
    style.fillColour = fillColour.GetScreenColour();
    // Width and height are compared with the unit's tolerance, because computed sizes that should
    // match may differ in the last digits.
    if (std::fabs(width - height) < GetEqualityTolerance(context.units))
    {
        const int radius = RoundPixels(context.view->scale * width / 2);
        DrawStyledCircle(*context.dc, style, Window(context, centre.x, centre.y), radius);
        return;
    }
    const double w = std::fabs(width);
    const double h = std::fabs(height);
    FPoint window;
    context.view->ToScreenPointExact(window, centre, context.back, context.mirrorWidth);
    const double pw = w * context.view->scale;
    const double ph = h * context.view->scale;
    // The box is built in window pixels around the converted centre: a centre of (100, 100) with
    // pw 40 and ph 24 gives the corner (80, 88).
    const FRect box(window.x - pw / 2, window.y - ph / 2, pw, ph);
    DrawRotatedEllipse(*context.dc, style, box, box.GetPosition(), pw, ph, false, 0.0);
}

// With split, outline and fill go out as two commands. quarterTurns shapes the screen box only.
void DrawEllipseMark(const MarkDrawContext& context, const FPoint& corner, double width,
                     double height, double lineWidth, bool fill, const Barva& outline,
                     const Barva& fillColour, int quarterTurns, bool split)
{
    if (outline.IsNone() && fillColour.IsNone())
        return;
    if (context.pdf)
    {
        const MarkCommandBase base = context.CommandBase();
        const double x = context.OutputX(corner.x);
        const bool outlined = !outline.IsNone();
        // Splitting needs both parts to be present; otherwise one command carries everything. The
        // outline is queued first and the fill second, each with no colour for the other part.
        if (split && fill && outlined && !fillColour.IsNone())
        {
            QueueDrawEllipse(base, x, corner.y, width, height, lineWidth, 0.0, outline,
                             Barva(ColourKindNone), false, true);
            QueueDrawEllipse(base, x, corner.y, width, height, lineWidth, 0.0,
                             Barva(ColourKindNone), fillColour, true, false);
            return;
        }
        QueueDrawEllipse(base, x, corner.y, width, height, lineWidth, 0.0, outline, fillColour,
                         fill, outlined);
        return;
    }
    if (!context.OnScreen())
        return;
    // The box turns about its corner with the quarter turns.
    FRect box(corner.x, corner.y, width, height);
    // Brings any number of turns into 0 to 3, negative ones too: -1 % 4 is -1 in C++, and adding 4
    // makes it 3.
    switch (((quarterTurns % 4) + 4) % 4)
    {
    case 1:
        // Odd turns swap the sides. For the corner (100, 100), width 30 and height 10, one turn
        // gives x 90, y 100, size 10 by 30; two give 70, 90, 30 by 10; three give 100, 70, 10 by
        // 30.
        box = FRect(corner.x - height, corner.y, height, width);
        break;
    case 2:
        box = FRect(corner.x - width, corner.y - height, width, height);
        break;
    case 3:
        box = FRect(corner.x, corner.y - width, height, width);
        break;
    default:
        break;
    }
    const FPoint centre(box.x + box.width / 2, box.y + box.height / 2);
    DrawEllipseOnDC(context, centre, box.width, box.height, lineWidth, fill, outline, fillColour);
}

// Draws a cross in a box of p by q: shape 1 adds a circle, shape 2 a filled disc and an outer
// ring, and other values leave the cross alone on screen. orientation is expected as 0 to 3; it is
// not wrapped as in DrawEllipseMark.
void DrawRegistrationMark(const MarkDrawContext& context, int shape, const FPoint& corner, double p,
                          double q, int orientation, double lineWidth, const Barva& colour,
                          bool whiteMargin, bool draw, const FRect* clipBox,
                          const std::vector<FRect>* masked)
{
    if (colour.IsNone() || !draw)
        return;
    // The swap must come before left and top, which use the turned sizes. Corner (100, 100), p 20,
    // q 10 and orientation 1 give p 10, q 20, left 90, top 100 and the centre (95, 110).
    if (orientation % 2 != 0)
        std::swap(p, q);
    const double left = (orientation == 1 || orientation == 2) ? corner.x - p : corner.x;
    const double top = (orientation == 2 || orientation == 3) ? corner.y - q : corner.y;
    const FPoint centre(left + p / 2, top + q / 2);
    // The mask needs both pointers; with just one of them the mark is drawn unmasked.
    const bool withMask = clipBox != nullptr && masked != nullptr;

    if (context.pdf)
    {
        std::unique_ptr<MarkClipChain> chain;
        // The chain stays null without a mask. With one, the command takes ownership of it.
        if (withMask)
        {
            chain = std::make_unique<MarkClipChain>();
            auto add = [&](const FRect& r)
            {
                MarkClipNode node;
                // Same mirroring as in OutputClip, but without its exception for an empty
                // rectangle.
                const double x = context.back ? context.mirrorWidth - r.x - r.width : r.x;
                node.rect = CommandRect{x, r.y, r.width, r.height};
                chain->nodes.push_back(node);
            };
            add(*clipBox);
            // The box is first, then each area followed by its overlaps with later ones. For areas
            // A, B and C that all overlap, the nodes are box, A, A with B, A with C, B, B with C,
            // C.
            for (size_t i = 0; i < masked->size(); ++i)
            {
                add((*masked)[i]);
                for (size_t j = i + 1; j < masked->size(); ++j)
                {
                    const FRect both = (*masked)[i].Intersection((*masked)[j]);
                    if (both.width != 0.0 || both.height != 0.0)
                        add(both);
                }
            }
        }
        QueueDrawRegistrationMark(context.CommandBase(), context.OutputX(centre.x), centre.y, p, q,
                                  lineWidth, colour, shape, MarginColour(whiteMargin),
                                  std::move(chain));
        return;
    }
    if (!context.OnScreen())
        return;

    wxDC& dc = *context.dc;
    if (withMask)
    {
        // On screen the mask is a single region: the box less each masked area. Overlapping areas
        // need no extra step, as subtracting a spot twice changes nothing.
        wxRegion region(WindowRect(context, *clipBox));
        for (const FRect& area : *masked)
            region.Subtract(WindowRect(context, area));
        // A new clipping region is combined with the one in force, so the old one is dropped
        // first.
        dc.DestroyClippingRegion();
        dc.SetDeviceClippingRegion(region);
    }

    const Barva& white = GetWhiteMarginColour();
    const int pixels = context.LinePixels(lineWidth);
    if (whiteMargin)
    {
        // The white under a target follows the mark's width in its own unit.
        const double halfPoint = ConvertUnit(0.5, UnitPoint, context.lineUnits);
        // Same rule as WhiteMarginPixels, but kept in lineUnits, since DrawEllipseOnDC does its
        // own conversion to pixels. In points, a line of 0.25 gives 1.25 and one of 1 gives 3.
        const double whiteWidth =
            lineWidth >= halfPoint ? 3 * lineWidth : lineWidth + 2 * halfPoint;
        const ShapeStyle whiteLine = LineStyleOf(white, context.LinePixels(whiteWidth));
        ScreenHSpan(context, left, centre.y, p, whiteLine);
        ScreenVLine(context, centre.x, top, q, whiteLine);
        if (shape == 1)
            DrawEllipseOnDC(context, centre, 0.6 * p, 0.6 * q, whiteWidth, false, white,
                            Barva(ColourKindNone));
        else if (shape == 2)
        {
            DrawEllipseOnDC(context, centre, 0.6 * p, 0.6 * q, 0.0, true, Barva(ColourKindNone),
                            white);
            DrawEllipseOnDC(context, centre, 0.86 * p, 0.86 * q, whiteWidth, false, white,
                            Barva(ColourKindNone));
        }
    }

    // The mark repeats the shapes of the white pass at its own line width, so an even white rim
    // remains around them.
    const ShapeStyle line = LineStyleOf(colour, pixels);
    ScreenHSpan(context, left, centre.y, p, line);
    ScreenVLine(context, centre.x, top, q, line);
    if (shape == 1)
        DrawEllipseOnDC(context, centre, 0.6 * p, 0.6 * q, lineWidth, false, colour,
                        Barva(ColourKindNone));
    else if (shape == 2)
    {
        DrawEllipseOnDC(context, centre, 0.6 * p, 0.6 * q, 0.0, true, Barva(ColourKindNone),
                        colour);
        const ShapeStyle whiteLine = LineStyleOf(white, pixels);
        // The disc has covered the middle of the cross, so that part is drawn again in white,
        // whether or not a white margin is wanted. Starting at 0.2 and running for 0.6 of the
        // size, it spans exactly the disc.
        ScreenHSpan(context, left + 0.2 * p, centre.y, 0.6 * p, whiteLine);
        ScreenVLine(context, centre.x, top + 0.2 * q, 0.6 * q, whiteLine);
        DrawEllipseOnDC(context, centre, 0.86 * p, 0.86 * q, lineWidth, false, colour,
                        Barva(ColourKindNone));
    }

    // Must match the condition above. This clears clipping altogether; a region the caller had set
    // before is not put back.
    if (withMask)
        dc.DestroyClippingRegion();
}

// Unlike DrawMarkRect, it hands the sheet's x to output unconverted and marks the back by a turn
// of 180 degrees; on screen ToScreenRectBeside places it.
void DrawMarkPatch(const MarkDrawContext& context, const FRect& rect, const Barva& outline,
                   const Barva& fill, double outlineWidth, bool withOutline)
{
    if (context.pdf)
    {
        QueueDrawRect(context.CommandBase(), rect.x, rect.y, rect.width, rect.height, outlineWidth,
                      context.back ? 180.0 : 0.0, outline, fill, withOutline);
        return;
    }
    if (!context.OnScreen())
        return;
    wxRect window;
    context.view->ToScreenRectBeside(window, rect, context.back, context.mirrorWidth);
    wxDC& dc = *context.dc;
    if (withOutline)
    {
        ShapeStyle style;
        style.penColour = outline.GetScreenColour();
        style.lineStyle = outline.lineStyle;
        style.penWidth = outline.IsNone() ? 0 : context.LinePixels(outlineWidth);
        style.filled = !fill.IsNone();
        style.fillColour = fill.GetScreenColour();
        DrawStyledRect(dc, style, window, false, false, 0.0, FRect());
        return;
    }
    // Without an outline the pen is transparent, so only the fill shows; a fill without colour
    // gets a transparent brush.
    wxPen pen(ThreadStock::Black(), 1, wxPENSTYLE_TRANSPARENT);
    pen.SetJoin(wxJOIN_MITER);
    dc.SetPen(pen);
    dc.SetBrush(fill.IsNone() ? ThreadStock::TransparentBrush() : wxBrush(fill.GetScreenColour()));
    dc.DrawRectangle(window);
}

// withOutline switches the outline off even when it has a colour; the fill is drawn either way.
void DrawMarkRect(const MarkDrawContext& context, const FRect& rect, const Barva& outline,
                  const Barva& fill, double outlineWidth, bool withOutline, bool split)
{
    if (outline.IsNone() && fill.IsNone())
        return;
    if (context.pdf)
    {
        const MarkCommandBase base = context.CommandBase();
        const double x = context.OutputX(rect.x);
        // As for ellipses, splitting needs both colours, and the outline is queued before the
        // fill.
        if (split && !outline.IsNone() && !fill.IsNone())
        {
            QueueDrawRect(base, x, rect.y, rect.width, rect.height, outlineWidth, 0.0, outline,
                          Barva(ColourKindNone), withOutline);
            QueueDrawRect(base, x, rect.y, rect.width, rect.height, outlineWidth, 0.0,
                          Barva(ColourKindNone), fill, withOutline);
            return;
        }
        QueueDrawRect(base, x, rect.y, rect.width, rect.height, outlineWidth, 0.0, outline, fill,
                      withOutline);
        return;
    }
    if (!context.OnScreen())
        return;
    wxRect window;
    context.view->ToScreenRect(window, rect, context.back, context.mirrorWidth);
    // A side that rounds to nothing still gets one pixel, so a narrow rectangle does not vanish at
    // a small scale.
    if (window.width == 0)
        window.width = 1;
    if (window.height == 0)
        window.height = 1;
    ShapeStyle style;
    style.penColour = outline.GetScreenColour();
    style.lineStyle = outline.lineStyle;
    style.penWidth = (!withOutline || outline.IsNone()) ? 0 : context.LinePixels(outlineWidth);
    style.filled = !fill.IsNone();
    style.fillColour = fill.GetScreenColour();
    // The converted rectangle is passed on without the shift that WindowRect makes; the back flag
    // goes along with it instead.
    DrawStyledRect(*context.dc, style, window, context.back, false, 0.0, FRect());
}

namespace
{
// Allowance for rounding errors, so that edges meant to coincide count as touching.
constexpr double Slack = 1e-9;

// The border belongs to the rectangle, widened by Slack on each side.
bool Within(const FRect2& r, const FPoint& p)
{
    return r.x1 <= p.x + Slack && p.x <= r.x2 + Slack && r.y1 <= p.y + Slack && p.y <= r.y2 + Slack;
}

// Cuts u back to its part outside c; pieces of u that the cut leaves over
// come back in pieces, in order.
void CutBack(const FRect2& c, FRect2& u, std::vector<FRect2>& pieces)
{
    // The pieces need the original edges, while u is changed in the branches below.
    const FRect2 old = u;
    const bool tl = Within(c, u.GetTopLeft());
    const bool tr = Within(c, u.GetTopRight());
    const bool bl = Within(c, u.GetBottomLeft());
    const bool br = Within(c, u.GetBottomRight());
    if (tl && bl)
        u.x1 = c.x2;
    else if (tl && tr)
        u.y1 = c.y2;
    else if (tl)
    {
        // One corner covered: u keeps the full width below c, and the rest beside c becomes a
        // piece. With c (0, 0, 5, 5) and u (3, 3, 10, 10), u becomes (3, 5, 10, 10) and the piece
        // is (5, 3, 10, 5).
        u.y1 = c.y2;
        pieces.emplace_back(c.x2, old.y1, old.x2, c.y2);
    }
    else if (tr && br)
        u.x2 = c.x1;
    else if (tr)
    {
        u.y1 = c.y2;
        pieces.emplace_back(old.x1, old.y1, c.x1, c.y2);
    }
    else if (bl && br)
        u.y2 = c.y1;
    else if (bl)
    {
        u.y2 = c.y1;
        pieces.emplace_back(c.x2, c.y1, old.x2, old.y2);
    }
    else if (br)
    {
        u.y2 = c.y1;
        pieces.emplace_back(old.x1, c.y1, c.x1, old.y2);
    }
    else if (c.x1 > old.x1 && c.x2 < old.x2)
    {
        // No corner of u is covered and c is narrower than u. Here c cuts in from the top: u keeps
        // the part below, and the strips left and right of c become pieces.
        if (c.y1 <= old.y1 + Slack && c.y2 + Slack < old.y2)
        {
            u.y1 = c.y2;
            pieces.emplace_back(old.x1, old.y1, c.x1, c.y2);
            pieces.emplace_back(c.x2, old.y1, old.x2, c.y2);
        }
        else if (c.y1 <= old.y1 + Slack)
        {
            // c runs through from top to bottom and parts u into a left and a right column.
            u.x2 = c.x1;
            pieces.emplace_back(c.x2, old.y1, old.x2, old.y2);
        }
        else if (c.y2 > old.y2)
        {
            u.y2 = c.y1;
            pieces.emplace_back(old.x1, c.y1, c.x1, old.y2);
            pieces.emplace_back(c.x2, c.y1, old.x2, old.y2);
        }
    }
    else if (c.y1 + Slack > old.y1 && c.y2 < old.y2 + Slack)
    {
        // c lies within the height of u. If it also spans the width, u keeps the band above and
        // the band below becomes a piece.
        if (c.x1 < old.x1 + Slack && c.x2 + Slack >= old.x2)
        {
            u.y2 = c.y1;
            pieces.emplace_back(old.x1, c.y2, old.x2, old.y2);
        }
        else if (c.x1 < old.x1 + Slack)
        {
            // c cuts in from the left: u keeps what lies to its right, and the parts above and
            // below c become pieces.
            u.x1 = c.x2;
            pieces.emplace_back(old.x1, old.y1, c.x2, c.y1);
            pieces.emplace_back(old.x1, c.y2, c.x2, old.y2);
        }
        else if (c.x2 > old.x2)
        {
            u.x2 = c.x1;
            pieces.emplace_back(c.x1, old.y1, old.x2, c.y1);
            pieces.emplace_back(c.x1, c.y2, old.x2, old.y2);
        }
    }
}
} // namespace

// Removes the area of current from the entries after it; earlier ones are not looked at. True
// means current stays and the caller may move on. False means current was erased and already
// points to the next entry, so advancing it would skip one.
bool SubtractRectFromList(std::list<FRect2>& list, std::list<FRect2>::iterator& current)
{
    if (current == list.end())
        return true;
    const FRect2 c = *current;
    auto it = std::next(current);
    while (it != list.end())
    {
        FRect2& u = *it;
        // Two opposite corners prove full cover for upright rectangles. This test comes first, so
        // of two equal rectangles the earlier one stays.
        if (Within(c, u.GetTopLeft()) && Within(c, u.GetBottomRight()))
        {
            it = list.erase(it);
            continue;
        }
        if (Within(u, c.GetTopLeft()) && Within(u, c.GetBottomRight()))
        {
            // Cuts that c has already made in entries before u lose no area, because u covers all
            // of c.
            current = list.erase(current);
            return false;
        }
        // Strict comparisons: rectangles that merely share an edge are left as they are.
        if (c.x2 > u.x1 && c.x1 < u.x2 && c.y1 < u.y2 && c.y2 > u.y1)
        {
            std::vector<FRect2> pieces;
            CutBack(c, u, pieces);
            // Pieces go in before it, so this walk does not visit them; they lie outside c
            // already. They still come after current and get their own turn when the caller
            // reaches them. Inserting into a std::list keeps it and u valid.
            for (const FRect2& piece : pieces)
                list.insert(it, piece);
        }
        ++it;
    }
    return true;
}
