/*
 * Draws one mark command onto the current page as host page-content elements. DrawMark picks a
 * branch by the command's kind; the branch builds a path, or passes the work to a helper, and
 * PlaceMarkElement then gives the element its clip and layer and appends it to currentContent.
 * Commands measure y downwards from the top of the page while paths need y upwards, so
 * PageHeightFixed is used to flip positions on the way. The builders hand back a path whose
 * reference the caller must release, which ElementHold does. Underlays are placed before the marks
 * they back, because later elements paint over earlier ones.
 */
#include "AcroFunc.h"

#include "HostTables.h"
#include "SheetPlacement.h"

#include "BarcodeCommand.h"
#include "CustomMark.h"
#include "EngineReply.h"
#include "LengthUnit.h"
#include "MarkCommands.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace hostsdk;

namespace
{

// The shapes drawn here, as the marks code sends them.
enum : int
{
    // The order of the values matters: DrawMark takes kinds up to ShapeEllipseFill as ellipses
    // within its shape case, and BuildMarkRectangle takes kinds from ShapeRectBoth upwards as
    // rectangles. Renumbering one of these groups would break those range tests.
    ShapeHorizontalLine = 0,
    ShapeVerticalLine = 1,
    ShapeEllipseBoth = 4,
    ShapeEllipseOutline = 5,
    ShapeEllipseFill = 6,
    ShapeRectBoth = 7,
    ShapeRectOutline = 8,
    ShapeRectFill = 9,
    ShapeRegistrationCircle = 12,
    ShapeRegistrationTarget = 13,
    ShapeRegistrationCross = 14,
    ShapeSideMark = 15,
    ShapeCornerMark = 16,
    ShapeTriangleUp = 22,
    ShapeTriangleLeft = 23,
    ShapeTriangleRight = 24,
    ShapeTriangleDown = 25,
    ShapeAngledLine = 26,
};

// 4/3 (sqrt(2) - 1): the control distance of a quarter circle of radius 1.
constexpr Fixed EllipseKappa = 36195;

// One reference of a page-content object, released on every path out.
class ElementHold
{
public:
    // Takes over the caller's reference without adding one, so a borrowed object must be acquired
    // before it is put in here. Null is allowed and releases nothing.
    explicit ElementHold(PDEObject object = nullptr) : object(object) {}
    // A copy would hold the same single reference and release it a second time.
    ElementHold(const ElementHold&) = delete;
    ElementHold& operator=(const ElementHold&) = delete;
    ~ElementHold()
    {
        if (object)
            host::InHostFrame([&] { host::EditWrite().ObjectRelease(object); });
    }
    // Setting this to null hands the reference on to someone else, as the builders do before they
    // return. Assigning over an object that is still held does not release it.
    PDEObject& ref() { return object; }
    PDEObject get() const { return object; }

private:
    PDEObject object;
};

Fixed F(double value, int unit)
{
    return ToFixedPoints(value, unit);
}

double Points(double value, int unit)
{
    // Going through the fixed value first puts the result on the same 1/65536 point grid as the
    // coordinates made by F.
    return ToFixedPoints(value, unit) / 65536.0;
}

Fixed FixedMul(Fixed a, Fixed b)
{
    // The product needs 64 bits, since two 16.16 values can overflow 32 long before the shift.
    // Adding 0x8000, half of the last place kept, rounds to nearest. For a radius of 10 points,
    // 655360 times EllipseKappa gives 361950, which is about 5.523 points.
    return static_cast<Fixed>((static_cast<int64_t>(a) * b + 0x8000) >> 16);
}

// Half a point in the unit: the least margin a white underlay adds on each
// side of a line.
double HalfPoint(int unit)
{
    // Half a point is 0.5/72 inch, which is 0.00694 inch, 0.01764 cm or 0.17639 mm. A unit without
    // a case of its own is taken as millimetres.
    switch (unit)
    {
    case UnitNone:
    case UnitPoint:
    case 6:
        return 0.5;
    case UnitCentimetre:
        return 0.01763888888888889;
    case 3:
    case UnitInch:
        return 0.006944444444444445;
    default:
        return 0.1763888888888889;
    }
}

double UnderlayWidth(double width, int widthUnit)
{
    const double half = HalfPoint(widthUnit);
    // Each side gains the larger of half a point and the line's own width. In points, a 0.25 line
    // gets 0.25 + 2 * 0.5 = 1.25, and a 1 point line gets 3. Both formulas give 1.5 at a width of
    // 0.5, so there is no jump where they meet.
    return half > width ? width + 2 * half : 3 * width;
}

// A missing colour and a colour set to none both count as nothing to paint.
bool Present(const Barva* colour)
{
    return colour != nullptr && !colour->IsNone();
}

// The pieces of the clip box left when the areas are cut out of it: the
// cells of the grid made by all the rectangles' edges that lie in the box
// and in none of the areas. Clips of the host are unions, so a hole has to
// be spelled out this way.
std::vector<CommandRect> BoxWithoutAreas(const std::vector<CommandRect>& rects)
{
    std::vector<CommandRect> pieces;
    if (rects.empty())
        return pieces;
    // The first rectangle is the box and the rest are the areas cut out of it, so the order of the
    // list carries meaning. For a box of 10 by 10 at the origin and an area of 2 by 2 at (4, 4),
    // the edges are 0, 4, 6 and 10 on both axes. The result is four pieces: a 10 by 4 strip, two 4
    // by 2 pieces beside the hole, and another 10 by 4 strip.
    const CommandRect& box = rects.front();
    std::vector<double> xs, ys;
    for (const CommandRect& r : rects)
    {
        xs.push_back(r.x);
        xs.push_back(r.x + r.width);
        ys.push_back(r.y);
        ys.push_back(r.y + r.height);
    }
    // std::unique drops equal neighbours, not equal values further apart, so the sort has to come
    // first. Edges that differ by a rounding error stay separate and yield a very thin cell, which
    // is judged like the others.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // No edge runs through the interior of a cell, so testing its centre settles the whole cell.
    // The strict comparisons also mean that a rectangle of zero width or height contains nothing.
    auto inside = [](const CommandRect& r, double x, double y)
    { return x > r.x && x < r.x + r.width && y > r.y && y < r.y + r.height; };
    // Writing j + 1 < size() rather than size() - 1 keeps the unsigned arithmetic from wrapping.
    for (size_t j = 0; j + 1 < ys.size(); ++j)
    {
        // Cells of one row that touch are joined into one rectangle.
        bool open = false;
        CommandRect run;
        for (size_t i = 0; i + 1 < xs.size(); ++i)
        {
            const double cx = (xs[i] + xs[i + 1]) / 2;
            const double cy = (ys[j] + ys[j + 1]) / 2;
            bool keep = inside(box, cx, cy);
            for (size_t k = 1; keep && k < rects.size(); ++k)
                keep = !inside(rects[k], cx, cy);
            if (keep && open)
                run.width = xs[i + 1] - run.x;
            else if (keep)
            {
                run = CommandRect{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                open = true;
            }
            else if (open)
            {
                pieces.push_back(run);
                open = false;
            }
        }
        // A run that reaches the last column meets no dropped cell to close it, so it is stored
        // here.
        if (open)
            pieces.push_back(run);
    }
    return pieces;
}

PlaceMatrix RotationAbout(double px, double py, double degrees)
{
    // The pivot is moved to the origin, the turn is made there, and the pivot is moved back, so
    // (px, py) itself stays where it is.
    return Then(Then(PlaceMatrix::Translation(-px, -py), PlaceMatrix::Rotation(degrees)),
                PlaceMatrix::Translation(px, py));
}

// Takes the centre and the full width and height, not the radii. The outline starts at the
// leftmost point and runs through the bottom, right and top, counter-clockwise with y upwards.
// Each quarter is a Bezier curve whose control points lie kx or ky from the axis, so for a width
// of 20 points rx is 10 and kx about 5.523.
void AddEllipse(PDEPath path, Fixed cx, Fixed cy, Fixed w, Fixed h)
{
    const PDFEditWriteTable& edit = host::EditWrite();
    const Fixed rx = w / 2;
    const Fixed ry = h / 2;
    const Fixed kx = FixedMul(EllipseKappa, rx);
    const Fixed ky = FixedMul(EllipseKappa, ry);
    edit.PathAddSegment(path, PDEMoveTo, cx - rx, cy, 0, 0, 0, 0);
    edit.PathAddSegment(path, PDECurveTo, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    edit.PathAddSegment(path, PDECurveTo, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    edit.PathAddSegment(path, PDECurveTo, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    edit.PathAddSegment(path, PDECurveTo, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    edit.PathAddSegment(path, PDEClosePath, 0, 0, 0, 0, 0, 0);
}

} // namespace

// Also used for the frames of barcodes: four Bezier quarters of the ellipse
// of w by h about the centre (points).
void AddEllipseCurves(PDEPath path, double cx, double cy, double w, double h, int unit)
{
    // The centre and the size go through the same unit, so a caller must not mix units between
    // them.
    AddEllipse(path, F(cx, unit), F(cy, unit), F(w, unit), F(h, unit));
}

// Clip and layer are set before the element joins the content. The index passed is that of the
// last element, and the host adds after it, so the new element ends up on top; with empty content
// the index is -1, which means before the first. A null clip leaves the element's clip alone, and
// the caller keeps its own references to both element and clip.
void AcroFunc::PlaceMarkElement(PDEElement& element, PDEClip clip, const wxString& layerName)
{
    const PDFEditWriteTable& edit = host::EditWrite();
    if (clip)
        edit.ElementSetClip(element, clip);
    PutInLayer(element, layerName);
    edit.ContentAddElem(currentContent, host::EditRead().ContentGetNumElems(currentContent) - 1,
                        element);
}

// Returns null when there is no colour to paint with; otherwise the caller owns the path and still
// has to place it. The point (x, y) is the middle of a horizontal or vertical line but the
// starting end of an angled one. Positions and length are in unit, the line width in widthUnit.
PDEPath AcroFunc::BuildMarkLine(CSkupMont* colourContext, int kind, double x, double y,
                                double length, double width, double angle, const Barva* colour,
                                int unit, int widthUnit, bool mirrored)
{
    if (!Present(colour))
        return nullptr;
    const PDFEditWriteTable& edit = host::EditWrite();
    ElementHold path(edit.PathCreate());
    const Fixed fixedWidth = F(width, widthUnit);
    PDEGraphicState gs;
    bool ok = true;
    BuildGraphicState(gs, colourContext, ok, fixedWidth, colour, colour);
    // The width is written after BuildGraphicState has filled the state, and its flag is added
    // with |= so that the flags already set there survive.
    gs.lineWidth = fixedWidth;
    gs.flags |= PDEGSLineWidth;
    edit.ElementSetGState(path.get(), &gs);

    const Fixed px = F(x, unit);
    // Flips y: the command counts down from the top edge, PDF space counts up from the bottom.
    const Fixed py = PageHeightFixed - F(y, unit);
    const Fixed half = F(length / 2, unit);
    Fixed x0 = px, y0 = py, x1 = px, y1 = py;
    if (kind == ShapeHorizontalLine)
    {
        x0 = px - half;
        x1 = px + half;
        if (mirrored)
            std::swap(x0, x1);
    }
    else if (kind == ShapeVerticalLine)
    {
        y0 = py - half;
        y1 = py + half;
    }
    else
    {
        // Counter-clockwise in PDF space; a mirrored line turns the other way.
        const double turn = (mirrored ? -angle : angle) * M_PI / 180.0;
        // Negating both the length and the angle reflects the line about the vertical through its
        // start. With length 10 and angle 30 the end lies at (+8.66, +5) from the start; mirrored,
        // cos stays positive and sin turns negative, so the negative length gives (-8.66, +5).
        const double reach = Points(mirrored ? -length : length, unit);
        x1 = px + F(reach * std::cos(turn), UnitPoint);
        y1 = py + F(reach * std::sin(turn), UnitPoint);
    }
    edit.PathAddSegment(path.get(), PDEMoveTo, x0, y0, 0, 0, 0, 0);
    edit.PathAddSegment(path.get(), PDELineTo, x1, y1, 0, 0, 0, 0);
    edit.PathSetPaintOp(path.get(), PDEStroke);
    if (sheetCorrectionOn)
        edit.ElementSetMatrix(path.get(), &SheetCorrectionMatrix);
    // The holder is emptied before returning, or its destructor would release the path the caller
    // is about to use.
    PDEPath built = path.get();
    path.ref() = nullptr;
    return built;
}

namespace
{

// The paint operation of a rectangle or ellipse kind; 0 when nothing shows.
uint32_t ShapePaint(int kind, const Barva* stroke, const Barva* fill)
{
    const bool outline = Present(stroke);
    const bool filled = Present(fill);
    // An outline kind ignores the fill colour and a fill kind ignores the stroke colour. The kinds
    // with both paint whichever of the two colours is present.
    switch (kind)
    {
    case ShapeEllipseOutline:
    case ShapeRectOutline:
        return outline ? PDEStroke : 0;
    case ShapeEllipseFill:
    case ShapeRectFill:
        return filled ? PDEFill : 0;
    default:
        return (outline ? PDEStroke : 0) | (filled ? PDEFill : 0);
    }
}

} // namespace

// Also builds ellipses, inscribed in the same box. It returns null when ShapePaint finds nothing
// to show; otherwise the caller owns the path. The path keeps its plain, unturned coordinates, and
// the hanging, mirroring and turning are all in the element's matrix.
PDEPath AcroFunc::BuildMarkRectangle(CSkupMont* colourContext, int kind, double x, double y,
                                     double w, double h, double lineWidth, double angle,
                                     const Barva* stroke, const Barva* fill, int unit,
                                     int widthUnit, bool mirrored)
{
    const uint32_t paint = ShapePaint(kind, stroke, fill);
    if (paint == 0)
        return nullptr;
    const PDFEditWriteTable& edit = host::EditWrite();
    ElementHold path(edit.PathCreate());
    const double px = Points(x, unit);
    const double py = PageHeightFixed / 65536.0 - Points(y, unit);
    const double pw = Points(w, unit);
    const double ph = Points(h, unit);

    // The piece hangs below and, mirrored, to the left of its anchor, and
    // turns about it.
    const PlaceMatrix local = PlaceMatrix::Translation(mirrored ? -pw : 0.0, -ph);
    // The order matters: first the shift to the hanging position, then the turn about the anchor,
    // then the sheet correction in page space. On a page 800 points high, a piece with y 100 and
    // height 20 has its path at 700 to 720, and the shift brings it to 680 to 700, which is 100 to
    // 120 from the top.
    PlaceMatrix matrix = Then(local, RotationAbout(px, py, mirrored ? -angle : angle));
    if (sheetCorrectionOn)
        matrix = Then(matrix, PlaceMatrix::FromFixed(SheetCorrectionMatrix));
    const FixedMatrix fixed = matrix.ToFixed();
    edit.ElementSetMatrix(path.get(), &fixed);

    const Fixed fixedWidth = F(lineWidth, widthUnit);
    PDEGraphicState gs;
    bool ok = true;
    // A colour set to none is passed on as null, just like a missing one.
    BuildGraphicState(gs, colourContext, ok, fixedWidth, Present(stroke) ? stroke : nullptr,
                      Present(fill) ? fill : nullptr);
    gs.lineWidth = fixedWidth;
    gs.flags |= PDEGSLineWidth;
    edit.ElementSetGState(path.get(), &gs);

    const Fixed fx = F(px, UnitPoint);
    const Fixed fy = F(py, UnitPoint);
    const Fixed fw = F(pw, UnitPoint);
    const Fixed fh = F(ph, UnitPoint);
    // The ellipse is centred in the box the rectangle would fill, which is why one matrix serves
    // both shapes.
    if (kind >= ShapeRectBoth)
        edit.PathAddSegment(path.get(), PDERect, fx, fy, fw, fh, 0, 0);
    else
        AddEllipse(path.get(), fx + fw / 2, fy + fh / 2, fw, fh);
    edit.PathSetPaintOp(path.get(), paint);
    PDEPath built = path.get();
    path.ref() = nullptr;
    return built;
}

PDEPath AcroFunc::BuildMarkEllipse(CSkupMont* colourContext, int kind, double x, double y, double w,
                                   double h, double lineWidth, double angle, const Barva* stroke,
                                   const Barva* fill, int unit, int widthUnit, bool mirrored)
{
    // The rectangle builder tells the two apart by the kind.
    return BuildMarkRectangle(colourContext, kind, x, y, w, h, lineWidth, angle, stroke, fill, unit,
                              widthUnit, mirrored);
}

// Here (x, y) is the centre of the mark and w by h its full extent. A list of clip rectangles
// takes precedence over the sheet clip. The margin colour acts as a switch: if it is present, a
// wider white copy of the mark is drawn first, whatever that colour is.
void AcroFunc::DrawRegistrationMark(CSkupMont* colourContext, int kind, double x, double y,
                                    double w, double h, double width, const Barva* colour,
                                    const Barva* margin, int unit, int widthUnit, bool clipToSheet,
                                    const std::vector<CommandRect>* clipRects,
                                    const wxString& layerName)
{
    const PDFEditWriteTable& edit = host::EditWrite();
    const Barva white(ColourKindWhite);

    // With a clip box, the parts of it outside the cut-out areas.
    ElementHold clip;
    if (clipRects && !clipRects->empty())
    {
        const std::vector<CommandRect> pieces = BoxWithoutAreas(*clipRects);
        // The areas cover the whole box, so no part of the mark could show.
        if (pieces.empty())
            return;
        clip.ref() = edit.ClipCreate();
        ElementHold path(edit.PathCreate());
        for (const CommandRect& r : pieces)
        {
            // A rectangle's lower edge is its y plus height, flipped. The width is the difference
            // of two converted edges rather than a converted width, so neighbouring pieces share
            // exactly the same edge and no rounding gap opens between them.
            const Fixed left = F(r.x, unit);
            const Fixed bottom = PageHeightFixed - F(r.y + r.height, unit);
            edit.PathAddSegment(path.get(), PDERect, left, bottom, F(r.x + r.width, unit) - left,
                                F(r.y + r.height, unit) - F(r.y, unit), 0, 0);
        }
        // The pieces form one path and thus one clip element, which lets the mark show through
        // their union.
        edit.ClipAddElem(clip.get(), host::EditRead().ClipGetNumElems(clip.get()) - 1, path.get());
    }
    else if (clipToSheet && sheetClip)
    {
        // The holder releases what it holds at the end, so it needs a reference of its own;
        // without this the member's reference would be given up.
        edit.ObjectAcquire(sheetClip);
        clip.ref() = sheetClip;
    }

    const Fixed px = F(x, unit);
    const Fixed py = PageHeightFixed - F(y, unit);
    const Fixed fw = F(w, unit);
    const Fixed fh = F(h, unit);

    auto place = [&](ElementHold& element)
    {
        if (sheetCorrectionOn)
            edit.ElementSetMatrix(element.get(), &SheetCorrectionMatrix);
        PlaceMarkElement(element.ref(), clip.get(), layerName);
    };
    // Two separate subpaths through the centre. The arguments are half lengths, so the full cross
    // is twice as long.
    auto cross = [&](PDEPath path, Fixed halfW, Fixed halfH)
    {
        edit.PathAddSegment(path, PDEMoveTo, px - halfW, py, 0, 0, 0, 0);
        edit.PathAddSegment(path, PDELineTo, px + halfW, py, 0, 0, 0, 0);
        edit.PathAddSegment(path, PDEMoveTo, px, py - halfH, 0, 0, 0, 0);
        edit.PathAddSegment(path, PDELineTo, px, py + halfH, 0, 0, 0, 0);
    };
    // Makes an empty path that already has its colour, width and stroke operation; the caller adds
    // the segments and owns the result.
    auto stroked = [&](const Barva& c, Fixed lineWidth)
    {
        ElementHold path(edit.PathCreate());
        PDEGraphicState gs;
        bool ok = true;
        BuildGraphicState(gs, colourContext, ok, lineWidth, &c, &c);
        gs.lineWidth = lineWidth;
        gs.flags |= PDEGSLineWidth;
        edit.ElementSetGState(path.get(), &gs);
        edit.PathSetPaintOp(path.get(), PDEStroke);
        PDEPath made = path.get();
        path.ref() = nullptr;
        return made;
    };

    // One pass draws the whole mark in one colour and width: the underlay
    // in white paper, then the mark itself.
    auto pass = [&](const Barva& c, double passWidth)
    {
        const Fixed lineWidth = F(passWidth, widthUnit);
        {
            ElementHold path(stroked(c, lineWidth));
            cross(path.get(), fw / 2, fh / 2);
            if (kind != ShapeRegistrationCross)
            {
                // For a mark 10 wide, the cross spans 10, the ring of the circle kind 6 and the
                // ring of the target kind 8.6. The target's wider ring leaves room for its disc,
                // which is 6 across.
                const double share = kind == ShapeRegistrationCircle ? 0.6 : 0.86;
                AddEllipse(path.get(), px, py, F(share * w, unit), F(share * h, unit));
            }
            place(path);
        }
        if (kind != ShapeRegistrationTarget)
            return;
        {
            // The disc; a white one gets an outline, so that the underlay's
            // disc stands out around the mark's.
            const bool whiteDisc = c.IsSameColour(white);
            ElementHold disc(edit.PathCreate());
            PDEGraphicState gs;
            bool ok = true;
            // Half of the outline falls outside the disc. A 1 point mark has a 3 point underlay,
            // so the outline is 2 points and the white disc stands out 1 point all round.
            const Fixed discWidth = whiteDisc ? F(passWidth * 2 / 3, widthUnit) : lineWidth;
            BuildGraphicState(gs, colourContext, ok, discWidth, whiteDisc ? &c : nullptr, &c);
            gs.lineWidth = discWidth;
            gs.flags |= PDEGSLineWidth;
            edit.ElementSetGState(disc.get(), &gs);
            AddEllipse(disc.get(), px, py, F(0.6 * w, unit), F(0.6 * h, unit));
            edit.PathSetPaintOp(disc.get(), whiteDisc ? (PDEStroke | PDEFill) : PDEFill);
            place(disc);
        }
        {
            // Drawn after the disc so that the cross stays visible where the disc has covered it.
            // Its arms of 0.3 reach exactly to the rim of the disc, whose diameter is 0.6 of the
            // mark.
            ElementHold whiteCross(stroked(white, lineWidth));
            cross(whiteCross.get(), F(0.3 * w, unit), F(0.3 * h, unit));
            place(whiteCross);
        }
    };

    // The underlay must come before the mark, or it would cover it. Without a mark colour there is
    // no underlay either.
    if (Present(margin) && Present(colour))
        host::InHostFrame([&] { pass(white, UnderlayWidth(width, widthUnit)); });
    if (Present(colour))
        host::InHostFrame([&] { pass(*colour, width); });
}

// Expects x, y pairs already in PDF space with y upwards; unlike the line and rectangle builders
// it does not flip them. The outline is closed, filled without a stroke and placed without a clip.
void AcroFunc::AddFilledPath(CSkupMont* colourContext, const std::vector<double>& points, int unit,
                             const Barva* colour, const wxString& layerName)
{
    if (!Present(colour))
        return;
    const PDFEditWriteTable& edit = host::EditWrite();
    ElementHold path(edit.PathCreate());
    PDEGraphicState gs;
    bool ok = true;
    BuildGraphicState(gs, colourContext, ok, 0, colour, colour);
    gs.lineWidth = 0;
    gs.flags |= PDEGSLineWidth;
    edit.ElementSetGState(path.get(), &gs);
    if (points.size() > 2)
    {
        edit.PathAddSegment(path.get(), PDEMoveTo, F(points[0], unit), F(points[1], unit), 0, 0, 0,
                            0);
        // Stepping by pairs and testing k + 1 leaves out a last number that has no partner.
        for (size_t k = 2; k + 1 < points.size(); k += 2)
            edit.PathAddSegment(path.get(), PDELineTo, F(points[k], unit), F(points[k + 1], unit),
                                0, 0, 0, 0);
        edit.PathAddSegment(path.get(), PDEClosePath, 0, 0, 0, 0, 0, 0);
    }
    edit.PathSetPaintOp(path.get(), PDEFill);
    if (sheetCorrectionOn)
        edit.ElementSetMatrix(path.get(), &SheetCorrectionMatrix);
    PlaceMarkElement(path.ref(), nullptr, layerName);
}

// Does nothing without a current page and content. The general fields of the command change
// meaning with the kind: for a line, values holds length and width, while for rectangles, ellipses
// and registration marks it holds width, height and line width.
void AcroFunc::DrawMark(CommandData& command)
{
    if (!currentPage || !currentContent)
        return;
    const PDFEditWriteTable& edit = host::EditWrite();
    auto* colourContext = static_cast<CSkupMont*>(command.data1);
    // These point into the command itself, null meaning that no colour was sent. That differs from
    // a colour that was sent but is none, and the cases below treat the two differently.
    const Barva* line = command.colour1 ? &*command.colour1 : nullptr;
    const Barva* fill = command.colour2 ? &*command.colour2 : nullptr;
    const int kind = command.kind;
    const int unit = command.unit;
    // The style field carries the unit of the line widths, which may differ from the unit of
    // positions and sizes.
    const int widthUnit = command.style;
    const bool mirrored = command.byteA != 0;
    // Marks ask for the sheet clip always. flagA keeps a piece in its
    // layer; a side mark uses it otherwise and carries its name, no layer.
    const bool clipToSheet = true;
    const bool sideMark = kind == ShapeSideMark || kind == MarkShapeSideMark;
    const wxString layerName = command.flagA && !sideMark ? command.text3 : wxString();
    const double x = command.point.x;
    const double y = command.point.y;
    // The page height in the command's own unit, for the cases that flip y before converting. A
    // page of 841.89 points gives 297 when the unit is millimetres or none.
    const double pageHeight =
        ConvertUnit(PageHeightFixed / 65536.0, UnitPoint, unit == UnitNone ? UnitMillimetre : unit);

    // The clip of the command's box; null when the box is empty.
    auto boxClip = [&](bool corrected) -> PDEClip
    {
        // The box counts as empty when both its width and height are zero; with one of them set a
        // clip is still made. The caller owns the clip that is returned.
        const CommandRect& box = command.rect2;
        if (box.width == 0.0 && box.height == 0.0)
            return nullptr;
        ElementHold clip(edit.ClipCreate());
        ElementHold path(edit.PathCreate());
        const Fixed left = F(box.x, unit);
        edit.PathAddSegment(
            path.get(), PDERect, left, PageHeightFixed - F(box.y + box.height, unit),
            F(box.x + box.width, unit) - left, F(box.y + box.height, unit) - F(box.y, unit), 0, 0);
        if (corrected && sheetCorrectionOn)
            edit.ElementSetMatrix(path.get(), &SheetCorrectionMatrix);
        edit.ClipAddElem(clip.get(), host::EditRead().ClipGetNumElems(clip.get()) - 1, path.get());
        PDEClip made = clip.get();
        clip.ref() = nullptr;
        return made;
    };
    auto placeWith = [&](ElementHold& element, PDEClip clip)
    {
        // Takes over the clip and releases it once the element is placed. The sheet clip must not
        // come this way, since it belongs to the object and is used again for other marks.
        ElementHold owned(clip);
        PlaceMarkElement(element.ref(), clip, layerName);
    };
    PDEClip sheet = clipToSheet ? sheetClip : nullptr;

    host::InHostFrame(
        [&]
        {
            // A return inside the switch leaves just this lambda, and the holders release their
            // objects on the way out.
            switch (kind)
            {
            case ShapeHorizontalLine:
            case ShapeVerticalLine:
            case ShapeAngledLine:
            {
                // Both colours must have been sent, even if one is none. A fill of none merely
                // drops the underlay, and a line of none yields no piece.
                if (!line || !fill)
                    return;
                const double length = command.values[0];
                const double width = command.values[1];
                if (Present(fill))
                {
                    // The fill colour paints the underlay, the same line made wider, and it is
                    // placed first so that the line lies on top.
                    ElementHold underlay(BuildMarkLine(
                        colourContext, kind, x, y, length, UnderlayWidth(width, widthUnit),
                        command.angle, fill, unit, widthUnit, mirrored));
                    if (underlay.get())
                    {
                        // The command's own box takes the place of the sheet clip when there is
                        // one.
                        PDEClip clip = boxClip(true);
                        if (clip)
                            placeWith(underlay, clip);
                        else
                            PlaceMarkElement(underlay.ref(), sheet, layerName);
                    }
                }
                ElementHold piece(BuildMarkLine(colourContext, kind, x, y, length, width,
                                                command.angle, line, unit, widthUnit, mirrored));
                if (!piece.get())
                    return;
                PDEClip clip = kind == ShapeAngledLine ? nullptr : boxClip(false);
                if (clip)
                    placeWith(piece, clip);
                else
                    PlaceMarkElement(piece.ref(), sheet, layerName);
                return;
            }
            case ShapeEllipseBoth:
            case ShapeEllipseOutline:
            case ShapeEllipseFill:
            case ShapeRectBoth:
            case ShapeRectOutline:
            case ShapeRectFill:
            {
                if (!line || !fill)
                    return;
                const bool ellipse = kind <= ShapeEllipseFill;
                ElementHold piece(
                    ellipse
                        ? BuildMarkEllipse(colourContext, kind, x, y, command.values[0],
                                           command.values[1], command.values[2], command.angle,
                                           line, fill, unit, widthUnit, mirrored)
                        : BuildMarkRectangle(colourContext, kind, x, y, command.values[0],
                                             command.values[1], command.values[2], command.angle,
                                             line, fill, unit, widthUnit, mirrored));
                if (piece.get())
                    PlaceMarkElement(piece.ref(), sheet, layerName);
                return;
            }
            case ShapeRegistrationCircle:
            case ShapeRegistrationTarget:
            case ShapeRegistrationCross:
            {
                if (!line || !fill)
                    return;
                std::vector<CommandRect> rects;
                // The cast gives null for missing or different draw data, and then the mark falls
                // back to the sheet clip. The nodes are copied in order because the first one is
                // taken as the box and the others as holes.
                if (const auto* chain = dynamic_cast<const MarkClipChain*>(command.drawData.get()))
                    for (const MarkClipNode& node : chain->nodes)
                        rects.push_back(node.rect);
                DrawRegistrationMark(colourContext, kind, x, y, command.values[0],
                                     command.values[1], command.values[2], line, fill, unit,
                                     widthUnit, clipToSheet, rects.empty() ? nullptr : &rects,
                                     layerName);
                return;
            }
            case ShapeCornerMark:
            {
                // The marks code sends the corner's colour as the line colour.
                const Barva* colour = fill ? fill : line;
                // The choice goes by whether a fill was sent, not by whether it shows: a fill set
                // to none draws nothing and does not fall back to the line colour.
                if (!Present(colour))
                    return;
                const double arm = command.values[0];
                std::vector<double> points;
                // The outline is asked for in PDF space, so the y passed is the lower edge of a
                // square as high as the arm. With a page height of 297, y 10 and arm 5 it is 282.
                GetCornerOutline(points, x, pageHeight - y - arm, command.intA, arm,
                                 command.values[1], mirrored, true);
                AddFilledPath(colourContext, points, unit, colour, layerName);
                return;
            }
            case ShapeSideMark:
            case MarkShapeSideMark:
            {
                if (!Present(fill))
                    return;
                // The outline is worked out as the front side sees it; on the
                // back it is mirrored about its anchor, which the sender has
                // already mirrored.
                const CommandRect& box = command.rect2;
                std::vector<double> points;
                // The outline is made around x = 0 so that mirroring is a mere change of sign in
                // the loop below. Its y still counts down from the top.
                GetSideMarkOutline(points, 0.0, box.y, command.intA, box.width, box.height,
                                   command.quarterTurns, command.flagB, command.flagA, mirrored,
                                   command.boolA);
                for (size_t k = 0; k + 1 < points.size(); k += 2)
                {
                    // With box.x 50, an outline x of 3 becomes 53, or 47 when mirrored; with a
                    // page height of 297, a y of 20 becomes 277.
                    points[k] = box.x + (mirrored ? -points[k] : points[k]);
                    points[k + 1] = pageHeight - points[k + 1];
                }
                AddFilledPath(colourContext, points, unit, fill, layerName);
                return;
            }
            case ShapeTriangleUp:
            case ShapeTriangleLeft:
            case ShapeTriangleRight:
            case ShapeTriangleDown:
            {
                if (!fill)
                    return;
                const double tw = command.rect3.width;
                const double th = command.rect3.height;
                // The apex and the base corners in PDF space (y upwards).
                const double ax = x;
                const double ay = pageHeight - y;
                double bx[2], by[2];
                switch (kind)
                {
                case ShapeTriangleUp:
                    // The command's point is the tip, and the base lies on the side away from
                    // where the triangle points. With the tip at (50, 100), width 6 and height 4,
                    // the base corners are (53, 96) and (47, 96).
                    bx[0] = ax + tw / 2, by[0] = ay - th, bx[1] = ax - tw / 2, by[1] = ay - th;
                    break;
                case ShapeTriangleLeft:
                    // For the sideways triangles the width runs from tip to base and the height
                    // along the base.
                    bx[0] = ax + tw, by[0] = ay + th / 2, bx[1] = ax + tw, by[1] = ay - th / 2;
                    break;
                case ShapeTriangleRight:
                    bx[0] = ax - tw, by[0] = ay + th / 2, bx[1] = ax - tw, by[1] = ay - th / 2;
                    break;
                // Just ShapeTriangleDown can get here, since the outer case admits four kinds and
                // three are handled above.
                default:
                    bx[0] = ax + tw / 2, by[0] = ay + th, bx[1] = ax - tw / 2, by[1] = ay + th;
                    break;
                }
                ElementHold path(edit.PathCreate());
                PDEGraphicState gs;
                bool ok = true;
                BuildGraphicState(gs, nullptr, ok, 0, fill, fill);
                gs.lineWidth = 0;
                gs.flags |= PDEGSLineWidth;
                edit.ElementSetGState(path.get(), &gs);
                edit.PathAddSegment(path.get(), PDEMoveTo, F(ax, unit), F(ay, unit), 0, 0, 0, 0);
                edit.PathAddSegment(path.get(), PDELineTo, F(bx[0], unit), F(by[0], unit), 0, 0, 0,
                                    0);
                edit.PathAddSegment(path.get(), PDELineTo, F(bx[1], unit), F(by[1], unit), 0, 0, 0,
                                    0);
                edit.PathAddSegment(path.get(), PDELineTo, F(ax, unit), F(ay, unit), 0, 0, 0, 0);
                edit.PathAddSegment(path.get(), PDEClosePath, 0, 0, 0, 0, 0, 0);
                edit.PathSetPaintOp(path.get(), PDEFill);
                PlaceMarkElement(path.ref(), nullptr, layerName);
                return;
            }
            case MarkShapeText:
                DrawMarkText(command);
                return;
            case BarcodeShapeSymbol:
                // The point is passed on with y already flipped but still in the command's unit.
                // The symbol is drawn when both colours were sent.
                if (line && fill)
                    DrawBarcodeMark(colourContext, CommandPoint{x, pageHeight - y}, line, fill,
                                    unit, command);
                return;
            default:
                // Other kinds draw nothing.
                return;
            }
        },
        [&](const HostError& error)
        {
            const wxString text = host::HostErrorText(error);
            // The error is recorded with its prefix, and the result of that call decides whether
            // the requestor is told as well. The message goes out without the prefix, and an empty
            // host text is replaced by the general PDF error text.
            if (RecordEngineError(wxS("DRAW: ") + text, true))
                PostEngineMessage(command.requestor,
                                  text.empty() ? GetTextForKey("MSG/PDFERROR") : text, true, true);
        });
}
