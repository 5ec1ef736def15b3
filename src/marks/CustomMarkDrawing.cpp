// The custom marks of one sheet side: every placement of every mark that
// shows there, its rectangle, and the drawer of its kind on the canvas, in
// output commands, or only its rectangle stored.

#include "BarcodeDrawing.h"
#include "CArchy.h"
#include "CustomMark.h"
#include "CustomMarkGeometry.h"
#include "CustomMarkPdf.h"
#include "CustomMarkRects.h"
#include "CustomMarkText.h"
#include "DisplayScale.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MarkCommands.h"
#include "MarkGroups.h"
#include "MarkPrimitives.h"
#include "Montaz.h"
#include "MontazView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <wx/dc.h>
#include <wx/graphics.h>
#include "ThreadStock.h"

namespace
{

constexpr double Pi = 3.14159265358979323846;

// Gathers what the drawers need for one mark on one side. The canvas and the view are kept as
// plain pointers, and DrawCustomMarks itself allows for either being null, so a drawer has to ask
// OnScreen or pdf before it uses them. Two units travel together: units for positions and sizes,
// unitslinewidth for strokes.
MarkDrawContext ContextOf(const Krizky& marks, int32_t requester, Montaz* montaz, wxDC* dc,
                          const MontazView* view, bool back, double sheetWidth, bool output,
                          const CustomMark& mark)
{
    MarkDrawContext context;
    context.requestor = requester;
    context.imposition = montaz;
    context.dc = dc;
    context.view = view;
    context.back = back;
    context.mirrorWidth = sheetWidth;
    context.pdf = output;
    context.units = marks.units;
    context.lineUnits = marks.unitslinewidth;
    context.origin = FPoint(marks.draworiginx, marks.draworiginy);
    context.layer = mark.GetLayerName();
    return context;
}

// Sheet y grows downwards, so the minus before the sine makes a positive angle turn
// counter-clockwise as seen. With 90 degrees, dx = 10 and dy = 0 the point lands 10 above the
// origin; with dx = 0 and dy = 10 it lands 10 to the right.
FPoint TurnAbout(const FPoint& origin, double dx, double dy, double degrees)
{
    const double a = degrees * Pi / 180.0;
    return FPoint(origin.x + dx * std::cos(a) + dy * std::sin(a),
                  origin.y - dx * std::sin(a) + dy * std::cos(a));
}

// A polygon of sheet points filled and outlined on the canvas.
void ScreenPolygon(const MarkDrawContext& context, const std::vector<FPoint>& points,
                   const Barva& outline, const Barva& fill, double lineWidth)
{
    // The view and the canvas are used without further checks below, so nothing may go on unless
    // the context is on screen. An empty list leaves no polygon to draw.
    if (!context.OnScreen() || points.empty())
        return;
    std::vector<wxPoint> window(points.size());
    // The points arrive already turned in sheet coordinates and the back's mirroring is left to
    // this conversion. That is why the callers pass the angle unchanged for the canvas, while for
    // output they reverse it on the back.
    for (std::size_t i = 0; i < points.size(); ++i)
        context.view->ToScreenPoint(window[i], points[i], context.back, context.mirrorWidth);
    wxDC& dc = *context.dc;
    // The canvas keeps the pen and brush of whatever was drawn before, so a missing colour has to
    // set a transparent one; skipping the call would outline or fill with a stranger's colour.
    if (outline.IsNone())
        dc.SetPen(ThreadStock::TransparentPen());
    else
        dc.SetPen(wxPen(outline.GetScreenColour(), context.LinePixels(lineWidth)));
    if (fill.IsNone())
        dc.SetBrush(ThreadStock::TransparentBrush());
    else
        dc.SetBrush(wxBrush(fill.GetScreenColour()));
    dc.DrawPolygon(static_cast<int>(window.size()), window.data());
}

// A rectangle turned by the angle about its top-left corner.
void DrawTurnedRect(const MarkDrawContext& context, const FRect& rect, double angle,
                    const Barva& outline, const Barva& fill, double lineWidth, bool split)
{
    // An unturned rectangle goes to the plain drawer for canvas and output alike. The branches
    // below handle a real angle, and the two kinds of target need it in different forms: a number
    // in a command, or four turned corners.
    if (angle == 0.0)
    {
        DrawMarkRect(context, rect, outline, fill, lineWidth, !outline.IsNone(), split);
        return;
    }
    if (outline.IsNone() && fill.IsNone())
        return;
    if (context.pdf)
    {
        const MarkCommandBase base = context.CommandBase();
        const double x = context.OutputX(rect.x);
        // A mirrored image turns the other way, so on the back 30 degrees is sent as -30 to go
        // with the x from OutputX.
        const double sent = context.back ? -angle : angle;
        // A separate outline needs two commands, the outline without fill and then the fill
        // without outline. With just one of the two colours present there is nothing to separate,
        // and the single command below does.
        if (split && !outline.IsNone() && !fill.IsNone())
        {
            QueueDrawRect(base, x, rect.y, rect.width, rect.height, lineWidth, sent, outline,
                          Barva(ColourKindNone), true);
            QueueDrawRect(base, x, rect.y, rect.width, rect.height, lineWidth, sent,
                          Barva(ColourKindNone), fill, true);
            return;
        }
        QueueDrawRect(base, x, rect.y, rect.width, rect.height, lineWidth, sent, outline, fill,
                      !outline.IsNone());
        return;
    }
    const FPoint o(rect.x, rect.y);
    // The corners go round the rectangle in order: top left, top right, bottom right, bottom left.
    // DrawPolygon joins neighbours and closes the shape, so swapping two of them would give a bow
    // tie.
    ScreenPolygon(context,
                  {o, TurnAbout(o, rect.width, 0, angle),
                   TurnAbout(o, rect.width, rect.height, angle),
                   TurnAbout(o, 0, rect.height, angle)},
                  outline, fill, lineWidth);
}

// An ellipse in the rectangle turned by the angle about its top-left
// corner.
void DrawTurnedEllipse(const MarkDrawContext& context, const FRect& rect, double angle,
                       const Barva& outline, const Barva& fill, double lineWidth, bool split)
{
    // Angle 0 has no shortcut here as it has for rectangles: in output it is sent as it is, and on
    // the canvas it falls under the quarter turns below.
    if (outline.IsNone() && fill.IsNone())
        return;
    if (context.pdf)
    {
        const MarkCommandBase base = context.CommandBase();
        const double x = context.OutputX(rect.x);
        const double sent = context.back ? -angle : angle;
        const bool filled = !fill.IsNone();
        const bool outlined = !outline.IsNone();
        if (split && filled && outlined)
        {
            QueueDrawEllipse(base, x, rect.y, rect.width, rect.height, lineWidth, sent, outline,
                             Barva(ColourKindNone), false, true);
            QueueDrawEllipse(base, x, rect.y, rect.width, rect.height, lineWidth, sent,
                             Barva(ColourKindNone), fill, true, false);
            return;
        }
        QueueDrawEllipse(base, x, rect.y, rect.width, rect.height, lineWidth, sent, outline, fill,
                         filled, outlined);
        return;
    }
    if (!context.OnScreen())
        return;
    // The remainder shows whether the angle is a multiple of 90, whatever its sign: -180 gives 0.
    // An angle that rounding left a hair under 90 gives almost 90 instead, hence the second test.
    // An angle of 30 passes neither and is drawn as a polygon.
    const double quarter = std::fmod(std::fabs(angle), 90.0);
    if (quarter < 1e-9 || 90.0 - quarter < 1e-9)
    {
        // Quarter turns keep the ellipse upright in its turned box.
        const FRect box = TurnedBounds(rect, angle);
        DrawEllipseOnDC(context, FPoint(box.x + box.width / 2, box.y + box.height / 2), box.width,
                        box.height, lineWidth, !fill.IsNone(), outline, fill);
        return;
    }
    std::vector<FPoint> points;
    const FPoint o(rect.x, rect.y);
    // The canvas has no turned ellipse, so 72 points, one every 5 degrees, stand in for it.
    // Offsets are measured from the top-left corner, about which the mark turns: i = 0 gives the
    // middle of the right edge, i = 18 the middle of the bottom edge.
    for (int i = 0; i < 72; ++i)
    {
        const double t = i * 2 * Pi / 72;
        points.push_back(TurnAbout(o, rect.width / 2 * (1 + std::cos(t)),
                                   rect.height / 2 * (1 + std::sin(t)), angle));
    }
    ScreenPolygon(context, points, outline, fill, lineWidth);
}

// Adds dx and dy on both sides, so a width of 10 grown by 1 becomes 12 and the left edge moves 1
// to the left.
FRect Grown(const FRect& r, double dx, double dy)
{
    return FRect(r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy);
}

// The smallest rectangle around both. The result does not depend on which of the two comes first,
// which the colour strip relies on when it runs leftwards or upwards.
FRect UnionOf(const FRect& a, const FRect& b)
{
    const double x1 = std::min(a.x, b.x);
    const double y1 = std::min(a.y, b.y);
    const double x2 = std::max(a.x + a.width, b.x + b.width);
    const double y2 = std::max(a.y + a.height, b.y + b.height);
    return FRect(x1, y1, x2 - x1, y2 - y1);
}

// The kind has to be tested along with the subkind, because subkind numbers mean something
// different for each kind: a line uses them for its direction, a cross for its shape.
bool HasPdfContent(const CustomMark& mark)
{
    return mark.kind == CustomMark::KindPdf ||
           ((mark.kind == CustomMark::KindStrip || mark.kind == CustomMark::KindSide) &&
            mark.subkind == CustomMark::SubkindPdf);
}

} // namespace

// The colour strip: patches of the sheet side's colours along the frame.
static void DrawColourStrip(Krizky& marks, const MarkDrawContext& context, Montaz& montaz,
                            CustomMark& mark, const CustomMarkPlace& place, bool draw, FRect& rect)
{
    std::vector<Barva> colours;
    GetStripColours(montaz, place.sheet, place.back, mark.subkind == 1, mark.subkind == 3,
                    mark.subkind == 4, colours, place.output, true);
    // One colourless patch stands in for an empty list. Without it the loops below would place
    // nothing and the strip's rectangle would come from two patches that were never set.
    if (colours.empty())
        colours.push_back(Barva(ColourKindNone));
    // The patches are squares of this side, taken from the mark's width; a negative width counts
    // as zero.
    const double s = std::max(0.0, mark.GetWidth(place.placement, place.back));
    const int r = mark.GetRotationStep(place.inheritedTurn, place.positionTurn, place.facingFlip);
    const FRect& f = place.frame;
    // These values hold when the mark stands at a free angle and no case below matches: a length
    // of 5 units, laid to the right.
    double length = 5.0;
    double dx = 1.0;
    double dy = 0.0;
    // The quarter step picks the direction of the run: 0 right, 1 up, 2 left, 3 down. The length
    // is the frame's extent in that direction less the offset at both ends, so a frame 700 wide
    // with an offset of 10 leaves 680.
    switch (r)
    {
    case 0:
        length = f.width - 2 * mark.offsetX;
        break;
    case 1:
        length = f.height - 2 * mark.offsetY;
        dx = 0.0;
        dy = -1.0;
        break;
    case 2:
        length = f.width - 2 * mark.offsetX;
        dx = -1.0;
        break;
    case 3:
        length = f.height - 2 * mark.offsetY;
        dx = 0.0;
        dy = 1.0;
        break;
    default:
        break;
    }
    length = std::max(0.0, length);
    const int count = static_cast<int>(colours.size());
    // Repeats are counted in whole groups: four patches for subkind 0, otherwise as many as there
    // are colours. A length of 680 with patches of 5 holds 34 groups of four. A strip too long for
    // its frame is still laid once, and a zero side skips the division.
    const int group = mark.subkind == 0 ? 4 : count;
    int repeats = 1;
    if (s * group > 0.0)
        repeats = std::max(1, static_cast<int>(std::fabs(length / (s * group))));

    FPoint at(rect.x, rect.y);
    const bool evenTurn = r == 0 || r == 2;
    // On the back a horizontal strip is mirrored inside its frame, and the patch's own side comes
    // off because at.x is its left edge. In a frame from 0 to 700, a patch of 5 at 10 moves to
    // 685, and the run below then goes the other way.
    if (place.back && evenTurn)
        at.x = f.x + f.width - (at.x - f.x) - s;
    if (place.back && evenTurn)
        dx = -dx;
    // Starts at the last patch and walks back, so the same places are covered with the colours in
    // reverse order. Three repeats of four patches of 5 give a run of 55: from 10 the start moves
    // to 65 and the twelfth patch ends up at 10. This is done on both sides.
    if (mark.turnOnBack)
    {
        const double run = (repeats * count - 1) * s;
        at.x += dx * run;
        at.y += dy * run;
        dx = -dx;
        dy = -dy;
    }

    const Barva black(0.0, 0.0, 0.0, 1.0);
    // The inset is half of the 0.5 mm dash width, so the dashed line stays inside its patch. The
    // two values are converted to different units because one is geometry and the other a stroke.
    const double inset = CustomMark::FromMillimetres(0.25, marks.units);
    double dashWidth = 0.5;
    ConvertUnitInPlace(&dashWidth, UnitMillimetre, marks.unitslinewidth);
    FRect first;
    FRect last;
    for (int n = 0; n < repeats; ++n)
    {
        for (int c = 0; c < count; ++c)
        {
            const FRect patch(at.x, at.y, s, s);
            // The patches lie in one straight line, so the first and the last are enough to know
            // the whole extent.
            if (n == 0 && c == 0)
                first = patch;
            last = patch;
            if (draw)
            {
                const Barva& colour = colours[static_cast<std::size_t>(c)];
                // A colourless patch would be invisible on the canvas, so it gets a dashed black
                // frame there. In output it takes the ordinary path, without an outline, so the
                // aid does not get into the result.
                if (!colour.IsNone() || context.pdf)
                    DrawMarkRect(context, patch, Barva(ColourKindNone), colour, 0.0, false, false);
                else
                {
                    Barva dashed = black;
                    dashed.lineStyle = 5;
                    DrawMarkRect(context,
                                 FRect(patch.x + inset, patch.y + inset, patch.width - 2 * inset,
                                       patch.height - 2 * inset),
                                 dashed, Barva(ColourKindNone), dashWidth, true, false);
                }
            }
            // The walk goes on even when nothing is drawn, because the strip's rectangle is
            // measured by it.
            at.x += dx * s;
            at.y += dy * s;
        }
    }
    // Replaces the placed rectangle of a single patch by that of the whole strip; the caller
    // stores this one for the hit tests.
    rect = UnionOf(first, last);
}

// Draws a side mark that is a plain shape, in output as one command and on the canvas as a filled
// polygon. Without an imposition the mark's own fill colour is used, and without a fill there is
// nothing to draw, as these shapes have no outline.
void Krizky::DrawSideMark(int32_t requester, Montaz* montaz, wxDC* dc, const MontazView* view,
                          CustomMark& mark, bool output, bool back, double sheetWidth,
                          const FRect& rect, bool facingFlip, int inheritedTurn, int positionTurn)
{
    const Barva fill = montaz != nullptr ? mark.GetOutputFillColour(montaz) : mark.GetFillColour();
    if (fill.IsNone())
        return;
    // The shape is built in quarter turns, so a free angle is drawn unturned.
    int m = mark.GetRotationStep(inheritedTurn, positionTurn, facingFlip);
    if (m == CustomMark::RotationFree)
        m = 0;
    // On the back an odd quarter turn swaps the meaning of the mirror flag, and a mirror that
    // remains is made up by a half turn. With turnOnBack set, step 0 becomes 2 while step 1 stays
    // 1; without it step 0 stays 0 and step 1 becomes 3. The flag must be settled before the half
    // turn is decided.
    bool mirror = mark.turnOnBack;
    if (back && m % 2 != 0)
        mirror = !mirror;
    if (back && mirror)
        m = (m + 2) % 4;
    const double width = std::max(0.0, mark.width);
    const double height = std::max(0.0, mark.height);
    const MarkDrawContext context =
        ContextOf(*this, requester, montaz, dc, view, back, sheetWidth, output, mark);
    // Output is dealt with before the canvas and the view are checked, since it needs neither. The
    // corner's x is mirrored here by hand: on a sheet 1000 wide, 100 becomes 900.
    if (output)
    {
        const double x = back ? sheetWidth - rect.x : rect.x;
        QueueDrawSideMark(context.CommandBase(), mark.subkind, x, rect.y, width, height, m,
                          back && mark.mirrorOnBack, mirror, fill, mark.GetName(), mark.turnOnBack);
        return;
    }
    if (view == nullptr || dc == nullptr)
        return;
    // The outline stands at the mark's corner and turns about it like the
    // mark's rectangle; seen from the back it turns the other way when the
    // mark mirrors there.
    OutlinePoints points;
    GetSideMarkOutline(points, rect.x, rect.y, mark.subkind, width, height, m, mirror,
                       back && mark.mirrorOnBack, back, mark.turnOnBack);
    // The outline is a flat list of x and y in turn, so fewer than six numbers make no polygon.
    if (points.size() < 6)
        return;
    std::vector<wxPoint> window;
    const double s = view->scale;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
    {
        const double x = points[i];
        const double y = points[i + 1];
        // The back is shown mirrored to the right of the front, with a gap given in pixels and
        // therefore divided by the scale first. At scale 0.5, with a gap of 20, a sheet 1000 wide
        // and the origin at 0, x = 100 lands on pixel 970; on the front it lands on 50.
        const double px =
            back ? std::floor((view->gap / s + 2 * sheetWidth - x) * s + view->originX + 0.5)
                 : std::floor(x * s + view->originX + 0.5);
        window.emplace_back(static_cast<int>(px),
                            static_cast<int>(std::floor(y * s + view->originY + 0.5)));
    }
    dc->SetPen(ThreadStock::TransparentPen());
    dc->SetBrush(wxBrush(fill.GetScreenColour()));
    dc->DrawPolygon(static_cast<int>(window.size()), window.data());
}

// Goes through the marks in list order, so later ones lie on top, and through each mark's
// placements. For each it works out the frame, the place and the turn, leaves out what cannot be
// seen, draws by kind, stores the rectangle and records a frame if the mark is selected. Records
// are appended to selectionframes, which is not emptied here.
void Krizky::DrawCustomMarks(int32_t requester, wxDC* dc, const MontazView* view, int sideFlags,
                             bool back, bool oneSided, double sheetWidth, bool paint, bool output,
                             int sheetNumber, Montaz* montaz, bool backgroundLayer,
                             const FRect* clip, bool allLayers)
{
    if (!markson || !custmarkson || montaz == nullptr)
        return;
    const bool groups = montaz->IsGroupsSheet();
    const int positionCount = static_cast<int>(montaz->GetPositionCount());
    const bool onScreen = paint && !output;
    const double handle = ScaleForFont(4, 0.8f);
    // Bit 1 stands for the front and bit 2 for the back; the caller's flags are added to the side
    // being drawn. ForEachPlacement builds the same mask for the hit tests.
    const uint32_t sideMask = static_cast<uint32_t>(sideFlags) | (back ? 2u : 1u);

    for (int index = 0; index < custommarks.GetCount(); ++index)
    {
        CustomMark& mark = *custommarks.GetMark(index);
        if (output && !mark.IsPrintable())
            continue;
        // Marks behind and in front of the pages are drawn in separate calls. In output a mark of
        // the other layer is skipped; on the canvas it goes on with draw off.
        const bool inLayer = mark.onBackground == backgroundLayer || allLayers;
        if (output && !inLayer)
            continue;
        const bool draw = paint && inLayer;
        const MarkDrawContext context =
            ContextOf(*this, requester, montaz, dc, view, back, sheetWidth, output, mark);

        lastfont.Forget();
        std::unique_ptr<wxGraphicsContext> graphics;
        const bool textual =
            mark.kind == CustomMark::KindText || mark.kind == CustomMark::KindNumber;
        // One graphics context serves all placements of a text or number mark and is released with
        // the mark. The remembered font is forgotten before and after, so that it does not pass
        // from one mark's context to the next.
        if (textual && dc != nullptr)
            graphics.reset(CreateMarkGraphicsContext(requester, dc, mark, mark.formats));

        const int start = mark.IsOnSheet() ? -1 : (mark.IsOnTrim() ? -2 : 0);
        // Negative numbers are not positions: -1 is the whole sheet and -2 the trim box. They run
        // once even if the sheet has no positions, and each way out of the body must break for
        // them, or -2 would go on to -1 and then to the positions.
        for (int p = start; p < 0 || p < positionCount; ++p)
        {
            const bool single = p < 0;
            CustomMarkPlace place;
            place.sheet = sheetNumber;
            place.placement = p;
            place.back = back;
            place.sheetWidth = sheetWidth;
            place.output = output;
            place.paint = paint;
            place.facingFlip = p >= 0 && mark.alignOnBooklet && montaz->IsOddPageAt(p, back);
            place.positionTurn = p >= 0 ? montaz->GetPositionRotation(p, back) : 0;
            // The position's turn is passed on in two forms: positionTurn is its plain value,
            // while inheritedTurn is zero unless the mark turns with the page.
            place.inheritedTurn = mark.RotatesWithPage() ? place.positionTurn : 0;
            int pageRef = -1;
            if (p >= 0 && sheetNumber >= 1 && sheetNumber <= montaz->sheets.GetSheetCount())
            {
                pageRef = montaz->sheets.GetPage(sheetNumber, p, back);
                // Makes bit 30 agree with the sign, which removes a flag kept in that bit:
                // 1073741831 becomes 7, 7 stays 7 and -1 stays -1.
                pageRef = pageRef < 0 ? (pageRef | (1 << 30)) : (pageRef & ~(1 << 30));
            }
            // A hidden placement keeps the rectangle stored earlier, as SetRect is not reached.
            // That does no harm to the hit tests, which ask IsShownOn the same question before
            // they use it.
            if (!mark.IsShownOn(sideMask, p, sheetNumber, groups, pageRef))
            {
                if (single)
                    break;
                continue;
            }
            if (p == -1)
                place.frame = montaz->GetSheetRect();
            else if (p == -2)
                place.frame = montaz->GetTrimBoxRect(false);
            else
                place.frame = montaz->GetPosition(static_cast<unsigned>(p)).GetRect();
            const FRect& frame = place.frame;

            FRect rect;
            const FPoint at =
                GetMarkPosition(mark, *montaz, sheetNumber, p, back, frame, place.inheritedTurn);
            rect.x = at.x;
            rect.y = at.y;
            // Marks sized to their frame take its current extent. For such a line, width holds
            // what is added to the frame's length, so a frame of 700 and a width of -20 give a
            // line of 680; across its direction the extent is zero.
            if (mark.kind == CustomMark::KindRectangle && mark.sizedToFrame)
            {
                rect.width = frame.width;
                rect.height = frame.height;
            }
            else if (mark.kind == CustomMark::KindLine && mark.sizedToFrame)
            {
                // For a line sized to its frame, width holds what is added to the frame's length:
                // 700 and -20 give a line of 680.
                const bool vertical = mark.subkind == CustomMark::SubkindVertical;
                rect.width = vertical ? 0.0 : frame.width + mark.width;
                rect.height = vertical ? frame.height + mark.width : 0.0;
            }
            else
            {
                rect.width = mark.GetWidth(p, back);
                rect.height = mark.GetHeight(p, back);
            }
            // The stroke is centred on the edge, so half of it lies outside. It is converted
            // because strokes have their own unit.
            const double halfStroke =
                0.5 * ConvertUnit(mark.GetStrokeWidth(), unitslinewidth, units);
            const double angle =
                mark.GetRotationAngle(place.inheritedTurn, place.positionTurn, place.facingFlip);
            const int step =
                mark.GetRotationStep(place.inheritedTurn, place.positionTurn, place.facingFlip);

            // The room for the selection handles, turned from pixels into sheet units, so that a
            // mark just outside the clip is still visited when its handles reach in. With a handle
            // of 4 pixels and a scale of 0.5 it is 22 units.
            const double cullMargin =
                view != nullptr && view->scale > 0.0 ? (2 * handle + 3) / view->scale : 0.0;
            bool barcodeDrawn = true;
            if (clip != nullptr && onScreen)
            {
                FRect bounds;
                GetMarkRectWithMargin(bounds, mark, rect, cullMargin, place.inheritedTurn, false,
                                      place.positionTurn, place.facingFlip);
                if (!bounds.Intersects(*clip, units))
                {
                    // A mark without any size cannot be judged by its bounds, so it is not
                    // skipped.
                    const bool empty = rect.width == 0.0 && rect.height == 0.0;
                    if (mark.kind == CustomMark::KindBarcode)
                    {
                        // A barcode is still measured when it is out of sight; here it is just
                        // decided whether to paint it. The test uses at least 20 mm each way and
                        // then 5 percent more on every side, so a box 10 mm wide is tested as 22
                        // mm.
                        const double least = CustomMark::FromMillimetres(20.0, units);
                        FRect near = bounds;
                        if (near.width < least)
                        {
                            near.x -= (least - near.width) / 2;
                            near.width = least;
                        }
                        if (near.height < least)
                        {
                            near.y -= (least - near.height) / 2;
                            near.height = least;
                        }
                        near = Grown(near, near.width * 0.05, near.height * 0.05);
                        barcodeDrawn = near.Intersects(*clip, units);
                    }
                    else if (!empty && mark.kind != CustomMark::KindStrip &&
                             mark.kind != CustomMark::KindText && !mark.sizedToFrame)
                    {
                        // Skips the placement without storing a rectangle or recording a selection
                        // frame. Strips are exempt because their rectangle here is a single patch,
                        // not the run along the frame.
                        if (single)
                            break;
                        continue;
                    }
                }
            }

            const FRect unturned = rect;
            // On the canvas a PDF page is drawn into an upright box, so a quarter turn about the
            // top-left corner is worked out here. A mark of 30 by 10 at (100, 200) becomes 10 by
            // 30 at (100, 170) for step 1, 30 by 10 at (70, 190) for step 2, and 10 by 30 at (90,
            // 200) for step 3.
            if (onScreen && HasPdfContent(mark) && step != CustomMark::RotationFree)
            {
                if (step == 1)
                {
                    std::swap(rect.width, rect.height);
                    rect.y -= rect.height;
                }
                else if (step == 2)
                {
                    rect.x -= rect.width;
                    rect.y -= rect.height;
                }
                else if (step == 3)
                {
                    std::swap(rect.width, rect.height);
                    rect.x -= rect.width;
                }
            }

            const Barva outline = mark.GetOutputOutlineColour(montaz);
            const Barva fill = mark.GetOutputFillColour(montaz);
            const double stroke = mark.GetStrokeWidth();
            const bool split = mark.DrawsSeparateOutline();
            // A mark of the other layer is not drawn, but where it stands is
            // still kept (output never walks it).
            const bool store = true;
            // What a PDF page shown by a side mark or a strip is drawn with.
            const auto pdfPageOf = [&](CustomMark& shown)
            {
                PdfPageDraw page;
                page.requester = requester;
                page.montaz = montaz;
                page.dc = dc;
                page.window = drawwindow;
                page.view = view;
                page.page = &shown.GetPdfPage();
                page.rect = rect;
                page.output = output;
                page.back = back;
                page.sheetWidth = sheetWidth;
                page.oneSided = oneSided;
                // The canvas gets the quarter step, whose box was turned above. Output gets the
                // unturned rectangle, so the step is set to free and the angle says it all.
                page.turn = output ? CustomMark::RotationFree : step;
                page.mirror = shown.turnOnBack;
                page.frame = frame;
                page.angle = angle;
                page.layer = shown.GetName();
                return page;
            };
            switch (mark.kind)
            {
            case CustomMark::KindRectangle:
                if (draw)
                    DrawTurnedRect(context, rect, angle, outline, fill, stroke, split);
                // The rectangle grows after drawing, so the drawer sees the true size and the
                // stored one takes in the outer half of the stroke.
                if (!outline.IsNone())
                    rect = Grown(rect, halfStroke, halfStroke);
                break;
            case CustomMark::KindEllipse:
                if (draw)
                    DrawTurnedEllipse(context, rect, angle, outline, fill, stroke, split);
                if (!outline.IsNone())
                    rect = Grown(rect, halfStroke, halfStroke);
                break;
            case CustomMark::KindLine:
            {
                const bool vertical = mark.subkind == CustomMark::SubkindVertical;
                // A vertical line is a horizontal one turned by -90 degrees, which points down
                // from its start. The function is called even when nothing is to be drawn and gets
                // draw as an argument.
                DrawAngledLineMark(context, FPoint(rect.x, rect.y), vertical ? angle - 90.0 : angle,
                                   vertical ? rect.height : rect.width, stroke, outline, false,
                                   draw);
                // The stroke adds thickness across the line, not at its ends.
                rect = vertical ? Grown(rect, halfStroke, 0.0) : Grown(rect, 0.0, halfStroke);
                break;
            }
            case CustomMark::KindCross:
                if (draw)
                    DrawRegistrationMark(context, mark.subkind + 1, FPoint(rect.x, rect.y),
                                         rect.width, rect.height, 0, stroke, outline, false, true);
                break;
            case CustomMark::KindSide:
                if (!draw)
                    break;
                if (mark.subkind == CustomMark::SubkindPdf)
                {
                    PdfPageDraw page = pdfPageOf(mark);
                    page.backMirror = mark.mirrorOnBack;
                    page.inheritedTurn = place.inheritedTurn;
                    page.positionTurn = place.positionTurn;
                    DrawPdfPage(page);
                }
                else
                    DrawSideMark(requester, montaz, dc, view, mark, output, back, sheetWidth, rect,
                                 place.facingFlip, place.inheritedTurn, place.positionTurn);
                break;
            case CustomMark::KindPdf:
            {
                if (!draw)
                    break;
                bool fromData = false;
                const ImportFile& data = GetImportFile();
                const int pageNumber = mark.GetPdfPageNumber(fromData, data, sheetNumber, p, back);
                bool fileFromData = false;
                const wxString path = mark.GetPdfFilePath(fileFromData, data, sheetNumber, p, back);
                // Page 0 or an empty path leaves nothing to show, so the page is marked as
                // unavailable and not drawn.
                if (pageNumber < 1 || path.empty())
                    mark.pdfPage.available = false;
                if (pageNumber != 0 && !path.empty())
                    DrawPdfMark(requester, dc, drawwindow, view, path, pageNumber, mark, rect,
                                output, back, sheetWidth, oneSided, frame, fromData || fileFromData,
                                place.facingFlip, place.inheritedTurn, place.positionTurn);
                break;
            }
            case CustomMark::KindNumber:
                // Text and number marks are handled even when paint is off, since their extent has
                // to be measured; place.paint tells their drawers which is wanted.
                if (!inLayer)
                    break;
                DrawNumberMarkAt(*this, requester, graphics.get(), dc, view, *montaz, mark, place,
                                 rect);
                break;
            case CustomMark::KindText:
                if (!inLayer)
                    break;
                // Text was not skipped by the clip test above, so it gets the clip and the margin
                // itself, though in output it gets no clip.
                DrawTextMarkAt(*this, requester, graphics.get(), dc, view, *montaz, mark, place,
                               onScreen ? clip : nullptr, cullMargin, rect);
                break;
            case CustomMark::KindStrip:
                // A PDF strip can be left out when nothing is drawn, but a colour strip cannot:
                // its rectangle comes out of the same walk that paints it.
                if (mark.subkind == CustomMark::SubkindPdf)
                {
                    if (!draw)
                        break;
                    DrawPdfPage(pdfPageOf(mark));
                }
                else
                    DrawColourStrip(*this, context, *montaz, mark, place, draw, rect);
                break;
            case CustomMark::KindBarcode:
            {
                if (!inLayer)
                    break;
                // Outside the visible area a barcode is only measured and
                // placed.
                BarcodePlacement placement;
                placement.sheet = sheetNumber;
                placement.position = p;
                placement.frame = frame;
                placement.inheritedTurn = place.inheritedTurn;
                placement.positionTurn = place.positionTurn;
                placement.facingFlip = place.facingFlip;
                DrawBarcodeMark(context, mark, *montaz, draw && barcodeDrawn, placement, rect);
                break;
            }
            default:
                break;
            }
            // The unturned rectangle is what must be stored: the hit tests apply the mark's angle
            // themselves and would otherwise turn it twice.
            if (onScreen && HasPdfContent(mark))
                rect = unturned;

            // Text and number marks are left out, so their rectangles are not stored here.
            if (store && mark.kind != CustomMark::KindNumber && mark.kind != CustomMark::KindText)
                mark.positions.SetRect(p, back, rect);

            if (mark.selected && inLayer && paint && !output)
            {
                SelectionFrame frameRecord;
                frameRecord.mark = index;
                frameRecord.placement = p;
                frameRecord.back = back;
                frameRecord.frame =
                    GetMarkRect(mark, *montaz, sheetNumber, p, back, frame, place.inheritedTurn);
                FRect drawn = rect;
                // Rectangles and ellipses already grew by half their outline above; text and
                // number marks get it here, for the record alone.
                if (textual && !outline.IsNone())
                    drawn = Grown(drawn, halfStroke, halfStroke);
                frameRecord.drawn = drawn;
                if (view != nullptr)
                {
                    // On the back sheet x runs to the left on the screen, so the converted x is
                    // the right edge; taking off the width gives the left one.
                    FRect window;
                    view->ToScreenRectExact(window, drawn, back, sheetWidth);
                    if (back)
                        window.x -= window.width;
                    frameRecord.rect = window;
                }
                // The frame is current when it belongs to the mark being edited, on the side it
                // was picked on and at the position being edited. Marks on the sheet or the trim
                // box have a single placement and need no match there.
                frameRecord.current = mark.selectedBack == back &&
                                      (mark.selectedAt < 0 || mark.selectedAt == editsheet) &&
                                      (editsheet == p || p < 0) && index == editmark;
                frameRecord.turn = mark.rotation;
                frameRecord.inheritedTurn = place.inheritedTurn;
                frameRecord.angle = angle;
                if (!custommarks.HasSeveralSelected() && custommarks.HasSelection())
                {
                    frameRecord.showCoordinates = true;
                    // Adding these turns the drawn corner into a distance from the sheet's corner:
                    // with the sheet at -20, a mark at 30 reads 50.
                    frameRecord.originX = -montaz->GetSheetRect().x;
                    frameRecord.originY = -montaz->GetSheetRect().y;
                    if (mark.IsStepping())
                    {
                        frameRecord.stepping = true;
                        // From a far anchor the step goes backwards, so a step of 5 with an offset
                        // of 3 is shown as -2 and not as 8.
                        const double sx =
                            mark.anchorH == CustomMark::AnchorFar ? -mark.stepX : mark.stepX;
                        const double sy =
                            mark.anchorV == CustomMark::AnchorFar ? -mark.stepY : mark.stepY;
                        frameRecord.offsetX = sx + mark.offsetX;
                        frameRecord.offsetY = sy + mark.offsetY;
                    }
                }
                selectionframes.push_back(frameRecord);
            }
            if (single)
                break;
        }
        lastfont.Forget();
    }
    // Removes any clipping set on the canvas, the caller's included. The early return at the top
    // does not come here and leaves it in place.
    if (dc != nullptr)
        dc->DestroyClippingRegion();
}
