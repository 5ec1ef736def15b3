/*
 * Paints shapes, guides, ruler labels, check boxes, arrows and selection frames on a wxDC. Upright
 * shapes go straight to the device context in whole pixels; turned or translucent ones go through
 * DcGraphics, which lends or creates a graphics context, and a wxMatrix carries their rotation and
 * mirroring. Pixel sizes come from the scaled size table, so BuildScaledSizes has to run before
 * drawing if they are to follow the screen. Selection handles are named by single bits in a mask,
 * and drawing, stepping, turning and mirroring share that numbering. Methods leave their last pen
 * and brush set on the device context.
 */
#include "DrawPrimitives.h"

#include "DisplayScale.h"
#include "FRotRect.h"
#include "LineStyle.h"
#include "ZobrBarvy.h"
#include "wxMatrix.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>
#include "ThreadStock.h"

namespace
{

const wxColour DarkGrey(51, 51, 51);

// Pen style codes of the display colours that need a pen of their own.
constexpr int ShortDashStyle = ZBarva::PenShortDash;
// A wxPen keeps a pointer to its dash array instead of a copy, so the array has to outlive every
// pen that uses it. Static storage ensures that.
const wxDash UiShortDash[] = {6, 6};

// The display colour entry an interface element of a kind is drawn in.
int EntryOfKind(int kind)
{
    // Kind 30 borrows only the colour entry of 6. DrawUiBox still picks width and opacity by the
    // kind itself, so 30 does not get the translucent fill of 6.
    return kind == 30 ? 6 : kind;
}

int ThinUiLine()
{
    return ScaledSize(Fx1_70);
}

int ThickUiLine()
{
    return ScaledSize(Fx2_70);
}

int HiDpiWidth()
{
    return IsHighDensityDisplay() ? 2 : 1;
}

// Puts a wxMatrix on a graphics context, after whatever the context already
// carries from its device context.
void ApplyMatrix(wxGraphicsContext& gc, const wxMatrix& m)
{
    wxMatrix2D linear;
    wxPoint2DDouble shift;
    m.Get(&linear, &shift);
    gc.ConcatTransform(
        gc.CreateMatrix(linear.m_11, linear.m_12, linear.m_21, linear.m_22, shift.m_x, shift.m_y));
}

// A graphics context uses the pen only when it draws something.
void SetContextPen(wxGraphicsContext& gc, const wxPen& pen)
{
    if (pen.IsOk() && pen.GetStyle() != wxPENSTYLE_TRANSPARENT)
        gc.SetPen(pen);
    else
        gc.SetPen(wxNullGraphicsPen);
}

// The two passes of a styled shape. The first draws the outline, filled at
// once unless the line goes behind the fill; the second paints the fill over
// the inner half of the line.
template <typename DrawFn>
void PaintShape(wxDC& dc, const ShapeStyle& style, const wxPen& pen, DrawFn draw)
{
    const bool fillFirst = style.filled && !style.lineBehind;
    dc.SetPen(pen);
    dc.SetBrush(fillFirst ? wxBrush(style.fillColour) : ThreadStock::TransparentBrush());
    draw();
    if (style.filled && style.lineBehind)
    {
        dc.SetPen(ThreadStock::TransparentPen());
        dc.SetBrush(wxBrush(style.fillColour));
        draw();
    }
}

// The same two passes on a graphics context. Here a missing outline or fill is a null graphics pen
// or brush, not a transparent stock object.
template <typename DrawFn>
void PaintShapeInContext(wxGraphicsContext& gc, const ShapeStyle& style, const wxPen& pen,
                         DrawFn draw)
{
    const bool fillFirst = style.filled && !style.lineBehind;
    SetContextPen(gc, pen);
    if (fillFirst)
        gc.SetBrush(wxBrush(style.fillColour));
    else
        gc.SetBrush(wxNullGraphicsBrush);
    draw();
    if (style.filled && style.lineBehind)
    {
        gc.SetPen(wxNullGraphicsPen);
        gc.SetBrush(wxBrush(style.fillColour));
        draw();
    }
}

// Handle positions 0 to 7 clockwise from the top-left corner: which column
// (0 left, 1 centre, 2 right) and which row (0 top, 1 middle, 2 bottom).
constexpr int HandleColumn[8] = {0, 1, 2, 2, 2, 1, 0, 0};
// Read together with HandleColumn: position 3 has column 2 and row 1, the middle of the right
// side. A change to one table needs the matching change in the other.
constexpr int HandleRow[8] = {0, 0, 0, 1, 2, 2, 2, 1};

// The position (0 to 7) that a flag bit names, or -1: bits 0 to 7 are the
// first ring, bits 9 to 16 the second; bit 8 names none.
int HandlePositionOfBit(int bit)
{
    if (bit >= 0 && bit <= 7)
        return bit;
    if (bit >= 9 && bit <= 16)
        return bit - 9;
    return -1;
}

// The next bit from cursor on that is set in mask and names a handle.
bool NextHandleBit(int mask, int& cursor, int& bit)
{
    // The cursor is left one past the bit found, so repeated calls walk the mask in rising order.
    // With mask 5 the calls yield bits 0 and 2, then false. The caller sets the cursor once before
    // the first call and leaves it alone afterwards.
    for (; cursor <= 16; ++cursor)
    {
        if ((mask & (1 << cursor)) != 0 && HandlePositionOfBit(cursor) >= 0)
        {
            bit = cursor;
            ++cursor;
            return true;
        }
    }
    return false;
}

int SelectionHandleSize()
{
    return ScaledSize(Fx4_80);
}

// The direction (-1, 0 or 1 on each axis) in which a handle position points
// out of the frame.
wxPoint OutwardOf(int position)
{
    // Shifting the column and row indices by one turns them into a direction: position 0 gives
    // (-1, -1) and position 3 gives (1, 0).
    return wxPoint(HandleColumn[position] - 1, HandleRow[position] - 1);
}

// The rotation handles of mask as circles, through the centre of the resize
// handle at each place (centreOf) moved outwards.
template <typename Drawer, typename CentreOf>
void DrawRotationHandles(int mask, const CentreOf& centreOf, const Drawer& circle)
{
    // The offset is applied to each axis on its own, so a corner circle lies about 1.41 times as
    // far from its resize handle as a circle at the middle of a side.
    const double distance = RotationHandleDistance();
    const double radius = RotationHandleSide() / 2.0;
    int cursor = 9;
    int bit = 0;
    while (NextHandleBit(mask & HandleSecondRing, cursor, bit))
    {
        const int position = HandlePositionOfBit(bit);
        const FPoint centre = centreOf(position);
        const wxPoint out = OutwardOf(position);
        circle(centre.x + out.x * distance, centre.y + out.y * distance, radius);
    }
}

int SelectionGap()
{
    return ScaledSize(Fx2_80);
}

wxBitmap Checkerboard(const wxColour& first, const wxColour& second, int cell)
{
    // Two cells each way hold one full period of the pattern, so the bitmap repeats without a seam
    // when used as a brush. A cell of 2 gives a 4 by 4 tile.
    const int size = 2 * cell;
    wxImage image(size, size);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const bool firstColour = ((x / cell) + (y / cell)) % 2 == 0;
            const wxColour& c = firstColour ? first : second;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    }
    return wxBitmap(image);
}

// The label box and text position along the ruler's cross axis. span is the
// tick's extent across the ruler, start its first pixel.
struct CrossPlacement
{
    int boxSize;
    int textPos;
};

// The box keeps its own height if that fits into span; otherwise it takes the whole span and only
// the text position varies. For start 0, span 20 and boxHeight 12 the text goes to 7, next to the
// far end.
CrossPlacement PlaceAcross(int start, int span, int boxHeight, int textHeight, int b, int c,
                           bool plain)
{
    const int one = ScaledSize(Px1);
    if (boxHeight <= span)
        return {boxHeight, start + span - boxHeight - 1};
    // This amounts to centring a height of b + c in span: span 10, b 3 and c 2 give 11 / 2 - 3 =
    // 2. A negative b or c passes the choice on to the cases below.
    if (b >= 0 && c >= 0)
        return {span, start + (b + span - c) / 2 - b};
    if (plain)
    {
        if (textHeight + one < span)
            return {span, start};
        return {span, start + span - 1 - textHeight - one};
    }
    int pos = start + (span - boxHeight) / 2;
    // Centring a box taller than span can push the text over the far end, so it is pulled back to
    // leave a gap. With start 0, span 10, boxHeight 14, textHeight 12 and one = 1, pos moves from
    // -2 to -4.
    if (pos + textHeight + one > start + span - 1)
        pos = start + span - 1 - textHeight - one;
    return {span, pos};
}

// Draws with the font, pen, brush and text colour already set on the device context, so the
// callers prepare these first. The label is centred on the tick along the ruler: text 21 wide with
// pad 2 gives a box 25 long that starts 12 before the tick.
void DrawRulerLabelBody(wxDC& dc, const wxString& text, const wxRect& tick, bool horizontal,
                        int boxHeight, int textHeight, int b, int c, bool plain, bool shrinkBox)
{
    const int pad = ScaledSize(Px2);
    const int textWidth = dc.GetTextExtent(text).x;
    const int half = textWidth / 2;
    const int length = textWidth + 2 * pad;

    wxRect box;
    wxPoint textAt;
    if (horizontal)
    {
        const CrossPlacement across =
            PlaceAcross(tick.y, tick.height, boxHeight, textHeight, b, c, plain);
        box = wxRect(tick.x - half - pad, tick.y, length, across.boxSize);
        textAt = wxPoint(tick.x - half, across.textPos);
    }
    else
    {
        const CrossPlacement across =
            PlaceAcross(tick.x, tick.width, boxHeight, textHeight, b, c, plain);
        box = wxRect(tick.x, tick.y - half - pad, across.boxSize, length);
        // Text rotated by 90 degrees runs upwards from its origin, so it starts at the lower end
        // of the box, half its length below the tick.
        textAt = wxPoint(across.textPos, tick.y + half + 1);
    }
    // Only the left and top edges move in; the right and bottom ones stay, because the size
    // shrinks by the same pixel.
    if (shrinkBox)
    {
        box.x += 1;
        box.y += 1;
        box.width -= 1;
        box.height -= 1;
    }
    dc.DrawRectangle(box);
    if (horizontal)
        dc.DrawText(text, textAt);
    else
        dc.DrawRotatedText(text, textAt, 90.0);
}

} // namespace

ZBarva GetScreenColourEntry(int index)
{
    return GetDisplayColours().GetDrawEntry(index);
}

// A wxGCDC already has a graphics context, which is borrowed with its state pushed; a memory or
// window context gets a new one owned by this object. Any other kind of device context leaves the
// pointer null, so callers test the object before drawing.
DcGraphics::DcGraphics(wxDC& dc)
{
    if (auto* gcdc = wxDynamicCast(&dc, wxGCDC))
    {
        m_context = gcdc->GetGraphicsContext();
        if (m_context != nullptr)
            m_context->PushState();
        return;
    }
    if (auto* memory = wxDynamicCast(&dc, wxMemoryDC))
        m_owned.reset(wxGraphicsContext::Create(*memory));
    else if (auto* window = wxDynamicCast(&dc, wxWindowDC))
        m_owned.reset(wxGraphicsContext::Create(*window));
    m_context = m_owned.get();
}

DcGraphics::~DcGraphics()
{
    // An empty m_owned next to a context means a borrowed one, whose transform, pen and brush go
    // back to what they were. An owned context is released with the object instead.
    if (m_owned == nullptr && m_context != nullptr)
        m_context->PopState();
}

wxPen MakeShapePen(const ShapeStyle& style)
{
    // A width of zero or less still gives a valid pen, one pixel wide but transparent, so that no
    // toolkit turns zero width into a hairline. The line style is skipped in that case, since
    // setting it would make the pen visible again.
    wxPen pen(style.penColour, std::max(style.penWidth, 1), wxPENSTYLE_SOLID);
    if (style.penWidth > 0)
        SetLineStyle(pen, style.lineStyle);
    else
        pen.SetStyle(wxPENSTYLE_TRANSPARENT);
    return pen;
}

// The upright path uses rect and the turned path uses realRect, so the caller supplies both in
// agreement. When mirrored, rect.x is the right edge: x = 100 with width 30 covers 70 to 100. On
// the turned path the matrix does the mirroring, and moving the rectangle as well would mirror it
// twice.
void DrawStyledRect(wxDC& dc, const ShapeStyle& style, const wxRect& rect, bool mirror,
                    bool rotated, double angle, const FRect& realRect)
{
    wxPen pen = MakeShapePen(style);
    pen.SetJoin(wxJOIN_MITER);
    if (!rotated)
    {
        wxRect r = rect;
        if (mirror)
            r.x -= r.width;
        PaintShape(dc, style, pen, [&] { dc.DrawRectangle(r); });
        return;
    }
    DcGraphics gc(dc);
    if (!gc)
        return;
    ApplyMatrix(*gc.Get(), wxMatrix(FPoint(realRect.x, realRect.y), angle, mirror, realRect.width));
    PaintShapeInContext(
        *gc.Get(), style, pen,
        [&] { gc->DrawRectangle(realRect.x, realRect.y, realRect.width, realRect.height); });
}

void DrawStyledCircle(wxDC& dc, const ShapeStyle& style, const wxPoint& centre, int radius)
{
    const wxPen pen = MakeShapePen(style);
    PaintShape(dc, style, pen,
               [&]
               { dc.DrawEllipse(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius); });
}

void DrawRotatedEllipse(wxDC& dc, const ShapeStyle& style, const FRect& markRect,
                        const FPoint& topLeft, double width, double height, bool mirror,
                        double angle)
{
    const wxPen pen = MakeShapePen(style);
    DcGraphics gc(dc);
    if (!gc)
        return;
    // The pivot and the mirror width come from the whole mark, not from the ellipse, so an ellipse
    // that is one part of a mark keeps its place in it when the mark turns.
    ApplyMatrix(*gc.Get(), wxMatrix(FPoint(markRect.x, markRect.y), angle, mirror, markRect.width));
    PaintShapeInContext(*gc.Get(), style, pen,
                        [&] { gc->DrawEllipse(topLeft.x, topLeft.y, width, height); });
}

void DrawStyledVLine(wxDC& dc, const ShapeStyle& style, const wxPoint& start, int length)
{
    dc.SetPen(MakeShapePen(style));
    dc.DrawLine(start.x, start.y, start.x, start.y + length);
}

void DrawStyledHLine(wxDC& dc, const ShapeStyle& style, const wxPoint& start, int length)
{
    dc.SetPen(MakeShapePen(style));
    dc.DrawLine(start.x, start.y, start.x + length, start.y);
}

void DrawRotatedLine(wxDC& dc, const ShapeStyle& style, const FPoint& start, double length,
                     double angle, bool mirror)
{
    const wxPen pen = MakeShapePen(style);
    DcGraphics gc(dc);
    if (!gc)
        return;
    // The line is drawn level from start and the matrix turns it about that point. Its length also
    // serves as the width for mirroring.
    ApplyMatrix(*gc.Get(), wxMatrix(start, angle, mirror, length));
    SetContextPen(*gc.Get(), pen);
    gc->StrokeLine(start.x, start.y, start.x + length, start.y);
}

void DrawStyledPolyline(wxDC& dc, const wxColour& colour, int width, int count,
                        const wxPoint* points)
{
    if (count < 2 || points == nullptr)
        return;
    dc.SetPen(wxPen(colour, width, wxPENSTYLE_SOLID));
    dc.SetBrush(ThreadStock::TransparentBrush());
    dc.DrawLines(count, points);
}

void FillPolygon(wxDC& dc, const wxColour& fillColour, int count, const wxPoint* points)
{
    if (count < 3 || points == nullptr)
        return;
    dc.SetPen(ThreadStock::TransparentPen());
    dc.SetBrush(wxBrush(fillColour));
    dc.DrawPolygon(count, points);
}

// Half of the wider line, rounded up, plus one pixel: line widths up to 2 give 2, a width of 3
// gives 3.
int UiBoxReach()
{
    return (std::max(ThickUiLine(), ThinUiLine()) + 1) / 2 + 1;
}

// Draws one interface element in its display colours; an invalid kind, or one with neither line
// nor fill left to draw, paints nothing. The kind sets the line width, where 0 means no outline,
// and the opacity in percent, where 0 means the ordinary device context path. With shiftLeft,
// rect.x is the right edge.
void DrawUiBox(wxDC& dc, const wxRect& rect, int kind, bool shiftLeft, bool noFill, bool noOutline,
               bool translucent)
{
    if (!ZobrBarvy::IsValidIndex(kind))
        return;
    wxRect r = rect;
    if (shiftLeft)
        r.x -= r.width;

    const ZBarva entry = GetScreenColourEntry(EntryOfKind(kind));
    if (!((entry.lineMode != 0 && !noOutline) || (entry.fillMode != 0 && !noFill)))
        return;

    int width = ThinUiLine();
    int opacity = 0;
    wxColour fill = entry.fillColour;
    switch (kind)
    {
    case 2:
    case 9:
    case 10:
    case 12:
    case 15:
    case 16:
    case 17:
    case 19:
        width = ThickUiLine();
        break;
    case 3:
        width = 0;
        fill = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        break;
    case 4:
        opacity = 50;
        break;
    case 6:
        opacity = 70;
        break;
    case 7:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 31:
        width = 0;
        break;
    case 14:
    case 33:
    case 34:
        // For these kinds the user's own entry decides the line width, while the colours still
        // come from the drawing entry read above.
        width = GetDisplayColours().GetUserEntry(kind).lineMode != 0 ? ThickUiLine() : ThinUiLine();
        break;
    case 32:
        opacity = translucent ? 70 : 0;
        break;
    default:
        break;
    }

    wxPen pen(entry.lineColour, std::max(width, 1), static_cast<wxPenStyle>(entry.penStyle));
    if (entry.lineMode < 1 || noOutline || width == 0)
        pen.SetStyle(wxPENSTYLE_TRANSPARENT);
    else if (entry.penStyle == ShortDashStyle && width <= 2)
    {
        pen.SetStyle(wxPENSTYLE_USER_DASH);
        pen.SetDashes(2, UiShortDash);
    }

    // Opacity concerns the fill alone, so without a fill even a translucent kind takes this path.
    // A fill mode of 255 or more is solid and 1 to 254 is a diagonal cross hatch.
    if (opacity == 0 || entry.fillMode == 0 || noFill)
    {
        dc.SetPen(pen);
        if (entry.fillMode < 1 || noFill)
            dc.SetBrush(ThreadStock::TransparentBrush());
        else if (entry.fillMode >= 255)
            dc.SetBrush(wxBrush(fill));
        else
            dc.SetBrush(wxBrush(fill, wxBRUSHSTYLE_CROSSDIAG_HATCH));
        dc.DrawRectangle(r);
        return;
    }

    DcGraphics gc(dc);
    if (!gc)
        return;
    SetContextPen(*gc.Get(), pen);
    // Percent becomes an alpha value with the fraction cut off: 50 gives 127 and 70 gives 178.
    gc->SetBrush(wxBrush(wxColour(fill.Red(), fill.Green(), fill.Blue(),
                                  static_cast<unsigned char>(static_cast<int>(opacity * 2.55)))));
    // A graphics context strokes along the path itself, so one pixel less puts the right and
    // bottom lines where wxDC's DrawRectangle has them, on the last column and row of r.
    gc->DrawRectangle(r.x, r.y, r.width - 1, r.height - 1);
}

void DrawColourVLine(wxDC& dc, int x, int y, int length, const wxColour& colour)
{
    wxPen pen(colour, 1, wxPENSTYLE_SOLID);
    // wxDC leaves out the end point of a line and the flat cap adds nothing beyond it, so the line
    // covers length pixels. A round cap could add one.
    pen.SetCap(wxCAP_BUTT);
    dc.SetPen(pen);
    dc.DrawLine(x, y, x, y + length);
}

void DrawColourHLine(wxDC& dc, int x, int y, int length, const wxColour& colour)
{
    wxPen pen(colour, 1, wxPENSTYLE_SOLID);
    pen.SetCap(wxCAP_BUTT);
    dc.SetPen(pen);
    dc.DrawLine(x, y, x + length, y);
}

void DrawVLine(wxDC& dc, int x, int y, int length, int kind)
{
    // Only the line colour of the entry counts here; its line mode, width and pen style are
    // ignored and the line is a solid single pixel.
    DrawColourVLine(dc, x, y, length, GetScreenColourEntry(EntryOfKind(kind)).lineColour);
}

void DrawHLine(wxDC& dc, int x, int y, int length, int kind)
{
    DrawColourHLine(dc, x, y, length, GetScreenColourEntry(EntryOfKind(kind)).lineColour);
}

void DrawTranslucentRect(wxDC& dc, const wxRect& rect, const wxColour& colour, bool shiftLeft)
{
    wxRect r = rect;
    if (shiftLeft)
        r.x -= r.width;
    // An opaque colour needs no blending and goes through the plain device context. A translucent
    // one needs a graphics context, as ordinary wxDC brushes do not blend on every platform.
    if (colour.Alpha() == wxALPHA_OPAQUE)
    {
        dc.SetPen(ThreadStock::TransparentPen());
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(r);
        return;
    }
    DcGraphics gc(dc);
    if (!gc)
        return;
    gc->SetPen(wxNullGraphicsPen);
    gc->SetBrush(wxBrush(colour));
    gc->DrawRectangle(r.x, r.y, r.width, r.height);
}

void DrawGuideLine(wxDC& dc, int position, int from, int to, bool horizontal, bool selected)
{
    const ZBarva entry = GetScreenColourEntry(selected ? 25 : 24);
    wxPen pen(entry.lineColour, HiDpiWidth(), wxPENSTYLE_SOLID);
    pen.SetCap(wxCAP_BUTT);
    dc.SetPen(pen);
    if (horizontal)
        dc.DrawLine(from, position, to, position);
    else
        dc.DrawLine(position, from, position, to);
}

namespace
{

// Insets along one axis by t on each side; a span below 2t collapses to its
// middle.
void InsetSpan(int& pos, int& size, int t)
{
    // A span of 10 with t = 2 moves in by 2 and keeps 6; a span of 3 moves to its middle at 1 and
    // becomes 0. The size therefore never turns negative for a span that was not.
    if (size < 2 * t)
    {
        pos += size / 2;
        size = 0;
    }
    else
    {
        pos += t;
        size -= 2 * t;
    }
}

} // namespace

// The border is what stays visible of a dark square once a white one, inset by t, is painted over
// it. A state that is neither checked nor partly checked leaves the box empty.
void DrawCheckBox(wxDC& dc, const wxRect& rect, int state)
{
    const int t = std::min(ScaledSize(Px1), 2);
    dc.SetPen(ThreadStock::TransparentPen());
    dc.SetBrush(wxBrush(DarkGrey));
    dc.DrawRectangle(rect);

    wxRect inner = rect;
    InsetSpan(inner.x, inner.width, t);
    InsetSpan(inner.y, inner.height, t);
    // Too small a box for a white inside shows the dark square alone.
    if (inner.width <= 0 || inner.height <= 0)
        return;
    dc.SetBrush(ThreadStock::WhiteBrush());
    dc.DrawRectangle(inner);

    if (state == CheckBoxChecked)
    {
        // The tick's proportions follow the inner width alone.
        const int w = inner.width;
        // Multiplying before dividing keeps the fractions in whole-number arithmetic, where 2 / 14
        // alone would be 0. With w = 14 the tick runs from (3, 6) through (7, 10) to (11, 2),
        // counted from the inner corner.
        const wxPoint p1(inner.x + 1 + 2 * w / 14, inner.y + 6 * w / 14);
        const wxPoint p2(inner.x + 1 + 6 * w / 14, inner.y + 10 * w / 14);
        const wxPoint p3(inner.x + 1 + 10 * w / 14, inner.y + 2 * w / 14);
        dc.SetPen(wxPen(DarkGrey, t, wxPENSTYLE_SOLID));
        dc.DrawLine(p1, p2);
        dc.DrawLine(p2, p3);
    }
    else if (state == CheckBoxPartly)
    {
        // The partial mark is inset once more from the white area, and a box too small for it
        // stays white inside.
        const int inset = ScaledSize(Px2);
        wxRect square = inner;
        InsetSpan(square.x, square.width, inset);
        InsetSpan(square.y, square.height, inset);
        dc.SetPen(ThreadStock::TransparentPen());
        dc.SetBrush(wxBrush(DarkGrey));
        if (square.width > 0 && square.height > 0)
            dc.DrawRectangle(square);
    }
}

namespace
{

int SelectCheckPen()
{
    return std::min(ThickUiLine(), 3);
}

// The square of a tick box centred in rect, before its outline.
wxRect SelectCheckSquare(const wxRect& rect)
{
    // The side is made even, so the spare space splits evenly in a rectangle of even width. In an
    // odd one the extra pixel goes to the left: width 21 and side 14 leave 4 on the left and 3 on
    // the right.
    int c = ScaledSize(Px14);
    if (c % 2 != 0)
        c -= 1;
    int x = rect.x + (rect.width - c) / 2;
    if (rect.width % 2 != 0)
        x += 1;
    return wxRect(x, rect.y + (rect.height - c) / 2, c, c);
}

} // namespace

// Takes square and pen from the same helpers as DrawSelectCheck, so the bounds follow what is
// painted. A pen of 2 adds 1 pixel on each side, a pen of 3 adds 2.
wxRect SelectCheckBounds(const wxRect& rect)
{
    // The outline is centred on the square's edges (one pixel in from the
    // right and bottom ones), half a pixel off them when it is odd.
    return SelectCheckSquare(rect).Inflate((SelectCheckPen() + 1) / 2);
}

void DrawSelectCheck(wxDC& dc, const wxRect& rect, bool checked)
{
    const int penWidth = SelectCheckPen();
    dc.SetPen(wxPen(DarkGrey, penWidth, wxPENSTYLE_SOLID));
    dc.SetBrush(ThreadStock::WhiteBrush());

    const wxRect square = SelectCheckSquare(rect);
    const int c = square.width;
    const int x = square.x;
    const int y = square.y;
    dc.DrawRectangle(x, y, c, c);

    if (checked)
    {
        // The tick moves one pixel left when the room inside the outline is narrower than its
        // reach. At 72 dpi and font size 8, c is 10 and the pen 2, so 7 is below the scaled 8 and
        // k is -1; at 96 dpi 11 against 10 gives 0.
        const int k = (c - penWidth - 1 < ScaledSize(Px10)) ? -1 : 0;
        const int h2 = ScaledSize(Px2);
        const int h6 = ScaledSize(Px6);
        const int h10 = ScaledSize(Px10);
        dc.DrawLine(x + h2 + k, y + h6, x + h6 + k, y + h10);
        dc.DrawLine(x + h6 + k, y + h10, x + h10 + k, y + h2);
    }
}

// The point is the tip: 1 points left, 2 right, 3 up and 4 down, with the base a pixels behind it.
// Pen and brush are the caller's, and another direction draws nothing.
void DrawTriangleMarker(wxDC& dc, int direction, const wxPoint& point)
{
    const int a = ScaledSize(Fx5_80);
    const int x = point.x;
    const int y = point.y;
    wxPoint p[3] = {point, point, point};
    switch (direction)
    {
    case 1:
        p[1] = wxPoint(x + a, y - a);
        p[2] = wxPoint(x + a, y + a);
        break;
    case 2:
        p[1] = wxPoint(x - a, y + a);
        p[2] = wxPoint(x - a, y - a);
        break;
    case 3:
        p[1] = wxPoint(x + a, y + a);
        p[2] = wxPoint(x - a, y + a);
        break;
    case 4:
        p[1] = wxPoint(x - a, y - a);
        p[2] = wxPoint(x + a, y - a);
        break;
    default:
        return;
    }
    dc.DrawPolygon(3, p, 0, 0, wxWINDING_RULE);
}

// Draws an arrow with its tip next to (x, y) and its shaft running back into rect. Direction 1
// points left, 2 right, 3 up and 4 down.
void DrawArrowShape(wxDC& dc, int direction, int x, int y, const wxRect& rect)
{
    if (direction < 1 || direction > 4)
        return;
    int L = ScaledSize(Px7);
    int h = ScaledSize(Px7);
    int D = ScaledSize(Px7);
    int W = ScaledSize(Px3);
    const auto scaleAll = [&](double f)
    {
        L = static_cast<int>(L * f);
        h = static_cast<int>(h * f);
        D = static_cast<int>(D * f);
        W = static_cast<int>(W * f);
    };
    const bool across = direction <= 2;
    const int along = across ? rect.width : rect.height;
    const int side = across ? rect.height : rect.width;
    // The arrow shrinks as a whole when rect is short: with L = 7 and 21 pixels along, the factor
    // is 21 / 42, so the three sevens become 3 and W goes from 3 to 1. The second test works on
    // the sizes already reduced. The checks against zero keep the divisors valid.
    if (L > 0 && along < 6 * L)
        scaleAll(static_cast<double>(along) / (6 * L));
    if (D > 0 && side < 4 * D)
        scaleAll(static_cast<double>(side) / (4 * D));

    const bool forward = direction == 1 || direction == 3;
    // A is the tail end, B the base of the head and T the tip, as offsets from the anchor along
    // the arrow. At base size they are 15, 8 and 1; the signs flip for arrows that point right or
    // down.
    const int A = forward ? 2 * L + 1 : -(2 * L + 1);
    const int B = forward ? h + 1 : -(h + 1);
    const int T = forward ? 1 : -1;

    wxPoint p[7];
    if (across)
    {
        p[0] = wxPoint(A, -W);
        p[1] = wxPoint(B, -W);
        p[2] = wxPoint(B, -D);
        p[3] = wxPoint(T, 0);
        p[4] = wxPoint(B, D);
        p[5] = wxPoint(B, W);
        p[6] = wxPoint(A, W);
    }
    else
    {
        p[0] = wxPoint(-W, A);
        p[1] = wxPoint(-W, B);
        p[2] = wxPoint(-D, B);
        p[3] = wxPoint(0, T);
        p[4] = wxPoint(D, B);
        p[5] = wxPoint(W, B);
        p[6] = wxPoint(W, A);
    }
    dc.SetPen(ThreadStock::BlackPen());
    dc.SetBrush(ThreadStock::WhiteBrush());
    dc.DrawPolygon(7, p, x, y, wxWINDING_RULE);
}

// The arrow points from inside rect at the middle of one of its edges. Mirroring moves the
// rectangle to the left of its x and swaps left and right: x = 100, width 40 and direction 1
// become direction 2 with the tip's anchor at 99.
void DrawEdgeArrow(wxDC& dc, int direction, const wxRect& rect, bool mirror)
{
    wxRect r = rect;
    if (mirror)
    {
        r.x -= r.width;
        if (direction == 1)
            direction = 2;
        else if (direction == 2)
            direction = 1;
    }
    wxPoint anchor;
    switch (direction)
    {
    case 1:
        anchor = wxPoint(r.x, r.y + r.height / 2);
        break;
    case 2:
        anchor = wxPoint(r.x + r.width - 1, r.y + r.height / 2);
        break;
    case 3:
        anchor = wxPoint(r.x + r.width / 2, r.y);
        break;
    case 4:
        anchor = wxPoint(r.x + r.width / 2, r.y + r.height - 1);
        break;
    default:
        return;
    }
    DrawArrowShape(dc, direction, anchor.x, anchor.y, r);
}

void DrawRulerLabel(wxDC& dc, const wxString& text, const wxRect& tick, bool horizontal,
                    int boxHeight, int textHeight, int b, int c, const wxColour& colour,
                    bool highlight)
{
    if (highlight)
    {
        // ChangeLightness goes from 100, no change, to 200, white, so both highlight colours are
        // faint tints of the text colour, the border slightly darker than the inside. Without
        // highlight the brush is left alone and the box is filled with the caller's.
        dc.SetPen(wxPen(colour.ChangeLightness(190), HiDpiWidth(), wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(colour.ChangeLightness(197)));
    }
    else
        dc.SetPen(ThreadStock::TransparentPen());
    dc.SetTextForeground(colour);
    DrawRulerLabelBody(dc, text, tick, horizontal, boxHeight, textHeight, b, c, false,
                       highlight && IsHighDensityDisplay());
}

void DrawRulerLabelPlain(wxDC& dc, const wxString& text, const wxRect& tick, bool horizontal,
                         int boxHeight, int textHeight, int b, int c)
{
    dc.SetPen(ThreadStock::TransparentPen());
    DrawRulerLabelBody(dc, text, tick, horizontal, boxHeight, textHeight, b, c, true, false);
}

// Yields the next handle of mask with its flag and the top-left corner of its square, for a square
// two wider than the handle size. With handle size 4 the corner is 3 before the frame line, which
// centres a square of 6 on it.
bool NextHandlePoint(int& flag, FPoint& point, const FRect& frame, int mask, int& cursor)
{
    int bit = 0;
    if (!NextHandleBit(mask, cursor, bit))
        return false;
    const int position = HandlePositionOfBit(bit);
    const double d = SelectionHandleSize() / 2;
    const double column[3] = {frame.x - d - 1, (2 * frame.x + frame.width) / 2 - d - 1,
                              frame.x + frame.width - d - 1};
    const double row[3] = {frame.y - d - 1, (2 * frame.y + frame.height) / 2 - d - 1,
                           frame.y + frame.height - d - 1};
    flag = 1 << bit;
    point = FPoint(column[HandleColumn[position]], row[HandleRow[position]]);
    return true;
}

bool NextHandlePixel(int& flag, wxPoint& point, const wxRect& frame, int mask, int& cursor)
{
    int bit = 0;
    if (!NextHandleBit(mask, cursor, bit))
        return false;
    const int position = HandlePositionOfBit(bit);
    const int d = SelectionHandleSize() / 2;
    // The last pixel of the frame is x + width - 1, hence one less than in NextHandlePoint at the
    // far side. A frame at 0 with width 100 and d = 2 gives -3, 46 and 96.
    const int column[3] = {frame.x - d - 1, (frame.width + 2 * frame.x - 1) / 2 - d - 1,
                           frame.x + frame.width - d - 2};
    const int row[3] = {frame.y - d - 1, (frame.height + 2 * frame.y - 1) / 2 - d - 1,
                        frame.y + frame.height - d - 2};
    flag = 1 << bit;
    point = wxPoint(column[HandleColumn[position]], row[HandleRow[position]]);
    return true;
}

int RotationHandleSide()
{
    return ScaleForFont(6, 0.8f);
}

double RotationHandleDistance()
{
    const int resizeSquare = ScaleForFont(4, 0.8f) + GetHiDpiScaled(2);
    // Half of each side added together sets the circle right against the resize square on a
    // straight side. At 96 dpi and font size 8 this is (6 + 6) / 2 = 6.
    return (resizeSquare + RotationHandleSide()) / 2.0;
}

// Moves a handle flag round its ring by the nearest multiple of 45 degrees, so that it names the
// place where the handle appears after turning. Angle -90 makes two steps, from 2 to 8; angle 90
// makes six, from 2 to 128. An angle that is not finite leaves the flag unchanged.
void RotateHandleFlag(int& flag, double angle)
{
    double a = -angle;
    if (!std::isfinite(a))
        return;
    a = std::fmod(a, 360.0);
    while (a < 0)
        a += 360.0;
    const int steps = static_cast<int>((a + 22.5) / 45.0);
    for (int i = 0; i < steps; ++i)
    {
        // The second half of the test accepts a single bit only. Each ring wraps within itself,
        // 128 to 1 and 65536 to 512; combined flags and bit 8 stay as they are.
        if (flag >= 1 && flag <= 128 && (flag & (flag - 1)) == 0)
            flag = flag == 128 ? 1 : flag * 2;
        else if (flag >= 512 && flag <= 65536 && (flag & (flag - 1)) == 0)
            flag = flag == 65536 ? 512 : flag * 2;
    }
}

// Applying the mapping twice gives back the original flag. It works on one flag at a time; a
// combination of bits matches no case and comes back unchanged.
int MirrorSideFlags(int flag, bool mirror)
{
    if (!mirror)
        return flag;
    switch (flag)
    {
    case 1:
        return 4;
    case 4:
        return 1;
    case 2:
        return 32;
    case 32:
        return 2;
    case 8:
        return 128;
    case 128:
        return 8;
    case 16:
        return 64;
    case 64:
        return 16;
    case 512:
        return 2048;
    case 2048:
        return 512;
    case 4096:
        return 65536;
    case 65536:
        return 4096;
    case 8192:
        return 32768;
    case 32768:
        return 8192;
    default:
        return flag;
    }
}

wxBitmap GetSelectionStipple(bool main)
{
    const int cell = IsHighDensityDisplay() ? 4 : 2;
    if (main)
        return Checkerboard(wxColour(255, 0, 0), wxColour(255, 255, 255), cell);
    return Checkerboard(wxColour(185, 93, 93), wxColour(201, 201, 201), cell);
}

// Gives the pixel rectangle that encloses what DrawSelectionFrame paints for the same mark,
// mirroring and angle. It shares the sizes used there, so a handle or gap that grows in one has to
// be counted in the other.
wxRect SelectionFrameReach(const FPoint& origin, const FRect& mark, bool mirror, bool turned,
                           double angle)
{
    const bool rotated = turned || angle != 0.0;
    // The frame stands a gap and half a handle off the mark; the rotation
    // handles stand beyond it, a pixel of outline around each; one more for
    // rounding, one for smoothing.
    const double reach = SelectionGap() + SelectionHandleSize() / 2 + RotationHandleDistance() +
                         RotationHandleSide() / 2.0 + 3;
    // At base size the reach is 2 + 2 + 6 + 3 + 3 = 16, so an upright mark at 100 with width 50
    // gives a box from 84 to 166.
    FRect box = mark;
    if (mirror && !rotated)
        box.x -= box.width;
    box.x -= reach;
    box.y -= reach;
    box.width = std::max(0.0, box.width) + 2 * reach;
    box.height = std::max(0.0, box.height) + 2 * reach;
    // The enlarged box is turned as a whole, and the lowest and highest corner coordinates then
    // enclose it. Mirroring is part of the matrix here, which is why the box was not moved left
    // above.
    if (rotated)
    {
        FRotRect corners;
        wxMatrix(origin, angle, mirror, mark.width).TransformRect(corners, box);
        FPoint low = corners.GetCorner(1);
        FPoint high = low;
        for (int i = 2; i <= 4; ++i)
        {
            const FPoint c = corners.GetCorner(i);
            low = FPoint(std::min(low.x, c.x), std::min(low.y, c.y));
            high = FPoint(std::max(high.x, c.x), std::max(high.y, c.y));
        }
        box = FRect(low.x - 1, low.y - 1, high.x - low.x + 2, high.y - low.y + 2);
    }
    // Rounding goes outwards on all sides, so a partly covered pixel is included.
    const int left = static_cast<int>(std::floor(box.x));
    const int top = static_cast<int>(std::floor(box.y));
    return wxRect(left, top, static_cast<int>(std::ceil(box.x + box.width)) - left + 1,
                  static_cast<int>(std::ceil(box.y + box.height)) - top + 1);
}

// Paints the striped frame and its handles around a mark and returns the frame's top-left pixel,
// or its leftmost corner when turned. An out rectangle receives the matching position of the mark
// itself, taken from in when given and otherwise from its own previous content. The mark is
// pivoted at origin and mirrored over its width only on the turned path.
wxPoint DrawSelectionFrame(wxDC& dc, const FPoint& origin, const FRect& mark, int mask, bool mirror,
                           bool main, bool turned, double angle, FRect* out, const FRect* in,
                           double mirrorWidth)
{
    const bool rotated = turned || angle != 0.0;
    const int s = SelectionHandleSize();
    const int g = SelectionGap();

    FRect frame = mark;
    if (mirror && !rotated)
        frame.x -= frame.width;
    // With s = 4 and g = 2 the frame starts 4 before the mark and is 8 wider, which leaves the gap
    // free inside the frame line.
    frame.x -= g + s / 2;
    frame.y -= g + s / 2;
    frame.width = std::max(0.0, frame.width + s + 2 * g);
    frame.height = std::max(0.0, frame.height + s + 2 * g);

    // The frame line is s wide and centred on the frame. Not every toolkit
    // port draws stipple pens, so the line is painted as four bands in a
    // stipple brush.
    const wxBrush stipple(GetSelectionStipple(main));
    const double lead = s / 2;
    const double trail = s - lead;
    const auto bands = [&](const FRect& f)
    {
        // The side bands fill only the space between the top and bottom ones, so nothing is
        // painted twice at the corners. For s = 5, lead is 2 and trail 3: the top band ends at f.y
        // + 3, just where the side bands begin.
        const double innerHeight = std::max(0.0, f.height - s);
        return std::array<FRect, 4>{FRect(f.x - lead, f.y - lead, f.width + s, s),
                                    FRect(f.x - lead, f.y + f.height - lead, f.width + s, s),
                                    FRect(f.x - lead, f.y + trail, s, innerHeight),
                                    FRect(f.x + f.width - lead, f.y + trail, s, innerHeight)};
    };
    const int handleMask = mask & HandleFirstRing;
    // Bits 0 to 8 switch the handles on, the rotation handles included. Bit 8 names no handle of
    // its own but is enough for the circles of the second ring to appear.
    const bool anyHandle = (mask & 0x1FF) != 0;

    if (rotated)
    {
        const wxMatrix matrix(origin, angle, mirror, mark.width);
        {
            // The inner block ends the graphics context before the method goes on, which finishes
            // its drawing or restores the borrowed state.
            DcGraphics gc(dc);
            if (gc)
            {
                ApplyMatrix(*gc.Get(), matrix);
                gc->SetPen(wxNullGraphicsPen);
                gc->SetBrush(stipple);
                for (const FRect& band : bands(frame))
                    if (band.width > 0 && band.height > 0)
                        gc->DrawRectangle(band.x, band.y, band.width, band.height);
                if (anyHandle)
                {
                    gc->SetPen(wxNullGraphicsPen);
                    gc->SetBrush(wxBrush(DarkGrey));
                    int cursor = 0;
                    int flag = 0;
                    FPoint at;
                    while (NextHandlePoint(flag, at, frame, handleMask, cursor))
                        gc->DrawRectangle(at.x, at.y, s + 2, s + 2);
                    gc->SetPen(wxPen(DarkGrey, 1));
                    gc->SetBrush(wxBrush(wxColour(255, 255, 255)));
                    DrawRotationHandles(
                        mask,
                        [&frame](int position)
                        {
                            const double column[3] = {frame.x, (2 * frame.x + frame.width) / 2,
                                                      frame.x + frame.width};
                            const double row[3] = {frame.y, (2 * frame.y + frame.height) / 2,
                                                   frame.y + frame.height};
                            return FPoint(column[HandleColumn[position]], row[HandleRow[position]]);
                        },
                        [&gc](double x, double y, double radius)
                        { gc->DrawEllipse(x - radius, y - radius, 2 * radius, 2 * radius); });
                }
            }
        }

        FRotRect corners;
        matrix.TransformRect(corners, frame);
        // The corner is chosen on the turned frame and its number reused for the turned mark
        // below, so the point returned and the position in out belong to the same corner.
        const int leftmost = corners.GetLeftmostCorner();
        const FPoint corner = corners.GetCorner(leftmost);
        if (out != nullptr)
        {
            // Copied before out is written, so in and out may be the same rectangle.
            const FRect source = in != nullptr ? *in : *out;
            FRotRect turnedMark;
            if (mirror)
            {
                // In a mirrored view x is counted from the other side: with mirrorWidth 500, a
                // source at 120 is placed at 380. A corner that then lands at 350 is converted
                // back to 150.
                const FPoint anchor(mirrorWidth - source.x, source.y);
                const FRect placed(anchor.x, anchor.y, source.width, source.height);
                wxMatrix(anchor, angle, true, source.width).TransformRect(turnedMark, placed);
                const FPoint at = turnedMark.GetCorner(leftmost);
                out->x = mirrorWidth - at.x;
                out->y = at.y;
            }
            else
            {
                wxMatrix(FPoint(source.x, source.y), angle, false, source.width)
                    .TransformRect(turnedMark, source);
                const FPoint at = turnedMark.GetCorner(leftmost);
                out->x = at.x;
                out->y = at.y;
            }
            out->width = source.width;
            out->height = source.height;
        }
        return wxPoint(RoundToPixel(corner.x), RoundToPixel(corner.y));
    }

    // The frame is rounded once, and bands and handles both start from these pixels. Rounding them
    // separately could shift them against each other by a pixel.
    const wxRect pixels(RoundToPixel(frame.x), RoundToPixel(frame.y), RoundToPixel(frame.width),
                        RoundToPixel(frame.height));
    dc.SetPen(ThreadStock::TransparentPen());
    dc.SetBrush(stipple);
    for (const FRect& band : bands(FRect(pixels)))
        if (band.width > 0 && band.height > 0)
            dc.DrawRectangle(RoundToPixel(band.x), RoundToPixel(band.y), RoundToPixel(band.width),
                             RoundToPixel(band.height));
    if (anyHandle)
    {
        dc.SetPen(ThreadStock::TransparentPen());
        dc.SetBrush(wxBrush(DarkGrey));
        int cursor = 0;
        int flag = 0;
        wxPoint at;
        while (NextHandlePixel(flag, at, pixels, handleMask, cursor))
            dc.DrawRectangle(at.x, at.y, s + 2, s + 2);
        dc.SetPen(wxPen(DarkGrey, 1));
        dc.SetBrush(ThreadStock::WhiteBrush());
        DrawRotationHandles(
            mask,
            [&pixels](int position)
            {
                // The right and bottom centres are the last pixel inside the frame, as in
                // NextHandlePixel, so each circle lines up with its square.
                const int column[3] = {pixels.x, (pixels.width + 2 * pixels.x - 1) / 2,
                                       pixels.x + pixels.width - 1};
                const int row[3] = {pixels.y, (pixels.height + 2 * pixels.y - 1) / 2,
                                    pixels.y + pixels.height - 1};
                return FPoint(column[HandleColumn[position]], row[HandleRow[position]]);
            },
            [&dc](double x, double y, double radius)
            {
                const int side = static_cast<int>(std::lround(2 * radius));
                dc.DrawEllipse(static_cast<int>(std::lround(x - radius)),
                               static_cast<int>(std::lround(y - radius)), side, side);
            });
    }

    if (out != nullptr)
    {
        if (in != nullptr)
            *out = *in;
        // On the upright path a mirrored mark is anchored at its right edge, so x moves by the
        // width: 100 with width 30 becomes 130.
        if (mirror)
            out->x += out->width;
    }
    return pixels.GetTopLeft();
}
