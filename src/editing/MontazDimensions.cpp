/*
 * Draws size labels and extension lines around the selection on the sheet canvas. The overlay
 * entry sets the font, then for each shown side measures either every selected custom mark on its
 * own or all selected positions as one group. Both routes end in a pair drawer that takes a
 * bounding rectangle in sheet units and four extreme points in window pixels, and puts the width
 * above and the height to the left. Text is measured with the font of the device context, so that
 * font has to be set before labels are built.
 */
#include "CanvasToolCommands.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "EditingServices.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "Montaz.h"
#include "NumberText.h"
#include "RecomputeServices.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>
#include "ThreadStock.h"

namespace
{
// Entry of the screen colours that gives the dimension lines and arrow heads their colour.
constexpr int LineEntry = 26;

// The pixel sizes of the overlay, scaled for the display.
struct DimensionSizes
{
    int pen = GetHiDpiScaled(1);
    // Distance from the measured edge back to the dimension line.
    int offset = GetHiDpiScaled(9);
    // How far the extension lines run on past the dimension line, up to where the label box
    // begins.
    int gap = GetHiDpiScaled(3);
    int padding = GetHiDpiScaled(2);
    // How far the dimension line runs past both extension lines; slightly more than the arrow, so
    // the line still shows behind the head.
    int overshoot = GetHiDpiScaled(6);
    // Serves both as the length of an arrow head and as half its width.
    int arrow = GetHiDpiScaled(5);
    // Pixels by which a label may exceed the measured length before it is shortened.
    int longLabel = GetHiDpiScaled(6);
    int font = GetHiDpiScaled(8);
};

// The four extreme window points of a selection: leftmost, rightmost,
// topmost and bottommost.
struct ExtremePoints
{
    wxPoint left;
    wxPoint right;
    wxPoint top;
    wxPoint bottom;
};

// An active edit mode wins; only a negative mode falls back to the tool of the canvas.
int ToolOf(const Montaz& m)
{
    const int mode = GetEditMode(m);
    return mode >= 0 ? mode : GetCanvasToolCode(m);
}

// The window rectangle of a side's rectangle, first to last pixel.
wxRect WindowSpan(const Montaz& m, const FRect& r, bool back)
{
    wxRect out;
    m.view.ToScreenRectEdges(out, r, back, m.onesided, m.GetExtentRight());
    // The back of a two-sided sheet is shown mirrored, so the x found is that of the right end;
    // taking off the width gives the left end the callers count from.
    if (back && !m.onesided)
        out.x -= out.width;
    return out;
}

// Millimetres and points are written with one decimal, the other units with two.
wxString LengthLabel(const Montaz& m, double value, bool withSuffix)
{
    const int decimals = m.unit == UnitMillimetre || m.unit == UnitPoint ? 1 : 2;
    wxString text = FormatDoubleTrim(value, decimals);
    if (withSuffix)
        text += GetUnitSuffix(m.unit);
    return text;
}

// The label of one dimension, with the bleed size when the bleeds change it.
wxString DimensionLabel(wxDC& dc, const Montaz& m, double size, double bleedSize, int pixels,
                        const DimensionSizes& s)
{
    const wxString plain = LengthLabel(m, size, true);
    // The tolerance goes by the unit, so rounding noise between the two sizes does not bring up a
    // second number.
    if (std::fabs(bleedSize - size) < GetEqualityTolerance(m.unit))
        return plain;
    const wxString format = GetText(TXT_DRAW_BLEEDINFO);
    wxString text = FormatMsgStr2(format, plain, LengthLabel(m, bleedSize, true));
    // A label that is too long loses the unit of its second number and is not measured again. With
    // 100 pixels and a leeway of 6, a text of 106 pixels keeps both units and one of 107 is
    // shortened.
    if (dc.GetTextExtent(text).x > pixels + s.longLabel)
        text = FormatMsgStr2(format, plain, LengthLabel(m, bleedSize, false));
    return text;
}

// One of dx and dy is -1 or 1 and names the direction from the tip to the base. A tip at (100, 91)
// with dx -1 and an arrow of 5 gives base corners (95, 86) and (95, 96).
void DrawArrow(wxDC& dc, const wxPoint& tip, int dx, int dy, const DimensionSizes& s,
               const wxColour& fill)
{
    // The head lies outside the extension line and points back at it.
    wxPoint points[3];
    points[0] = tip;
    if (dx != 0)
    {
        points[1] = wxPoint(tip.x + dx * s.arrow, tip.y - s.arrow);
        points[2] = wxPoint(tip.x + dx * s.arrow, tip.y + s.arrow);
    }
    else
    {
        points[1] = wxPoint(tip.x - s.arrow, tip.y + dy * s.arrow);
        points[2] = wxPoint(tip.x + s.arrow, tip.y + dy * s.arrow);
    }
    dc.SetPen(wxPen(ThreadStock::White(), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(fill));
    dc.DrawPolygon(3, points);
}
} // namespace

// One dimension with its extension lines, turned a quarter for the height.
void DrawDimensionLine(wxDC& dc, const wxPoint& corner, const wxRect& rect, const wxString& text,
                       int start, int end, bool horizontal, bool halo)
{
    const DimensionSizes s;
    wxCoord textWidth = 0;
    wxCoord textHeight = 0;
    dc.GetTextExtent(text, &textWidth, &textHeight);
    // Space needed before the measured edge for the label box, the gap and the dimension line: a
    // text height of 10 with unscaled sizes gives 10 + 4 + 3 + 9 = 26.
    const int room = textHeight + 2 * s.padding + s.gap + s.offset;
    // The dimension follows the edge but never leaves the visible corner. With room 26 and the
    // corner at 0, an edge at 100 puts the line at 91; an edge at 5 is raised to 26, the line goes
    // to 17 and the label box starts exactly at 0.
    const int level = horizontal ? std::max(rect.y, corner.y + room)
                                 : std::max(rect.x, corner.x + room);
    const int lineAt = level - s.offset;
    const int extensionEnd = level - s.gap - s.offset;
    const int low = horizontal ? rect.x : rect.y;
    const int high = horizontal ? rect.x + rect.width - 1 : rect.y + rect.height - 1;
    const auto line = [&](int a1, int b1, int a2, int b2) {
        // a runs along the dimension, b across it.
        if (horizontal)
            dc.DrawLine(a1, b1, a2, b2);
        else
            dc.DrawLine(b1, a1, b2, a2);
    };

    const wxColour colour = GetScreenColourEntry(LineEntry).lineColour;
    if (halo)
    {
        // The halo pass draws the same three lines in white, two pixels wider, and leaves before
        // the label and arrows, so its text may be empty.
        dc.SetPen(wxPen(ThreadStock::White(), s.pen + 2, wxPENSTYLE_SOLID));
        line(low, start, low, extensionEnd);
        line(high, end, high, extensionEnd);
        line(low - s.overshoot, lineAt, high + s.overshoot, lineAt);
        return;
    }

    const int boxLength = (horizontal ? textWidth : textWidth) + 2 * s.padding;
    const int boxDepth = textHeight + 2 * s.padding;
    // Centres the box on the measured length: ends at 100 and 199 and a box of 34 give a start of
    // 133. A box longer than the dimension hangs over at both ends.
    const int boxStart = low + (high - low + 1 - boxLength) / 2;
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
    dc.SetTextForeground(ThreadStock::White());
    if (horizontal)
    {
        dc.DrawRectangle(boxStart, extensionEnd - boxDepth, boxLength, boxDepth);
        dc.DrawText(text, boxStart + s.padding, extensionEnd - boxDepth + s.padding);
    }
    else
    {
        dc.DrawRectangle(extensionEnd - boxDepth, boxStart, boxDepth, boxLength);
        // Text turned by 90 degrees reads upwards, so it is anchored at the lower end of the box.
        dc.DrawRotatedText(text, extensionEnd - boxDepth + s.padding,
                           boxStart + boxLength - s.padding, 90);
    }
    if (horizontal)
    {
        DrawArrow(dc, wxPoint(low, lineAt), -1, 0, s, colour);
        DrawArrow(dc, wxPoint(high, lineAt), 1, 0, s, colour);
    }
    else
    {
        DrawArrow(dc, wxPoint(lineAt, low), 0, -1, s, colour);
        DrawArrow(dc, wxPoint(lineAt, high), 0, 1, s, colour);
    }
    // The extension lines take a lighter shade than the dimension line, which is drawn last and so
    // crosses over them.
    dc.SetPen(wxPen(colour.ChangeLightness(160), s.pen, wxPENSTYLE_SOLID));
    line(low, start, low, extensionEnd);
    line(high, end, high, extensionEnd);
    dc.SetPen(wxPen(colour, s.pen, wxPENSTYLE_SOLID));
    line(low - s.overshoot, lineAt, high + s.overshoot, lineAt);
}

namespace
{
// The rectangles carry the sizes for the labels, in sheet units; the points only say where the
// extension lines begin. A caller without bleeds passes the same rectangle twice, and the label
// then stays plain.
void DrawDimensionPair(Montaz& m, wxDC& dc, const FRect& rect, const FRect& bleedRect,
                       const wxPoint& corner, const FRect& visible, bool back,
                       const ExtremePoints& points)
{
    const DimensionSizes s;
    // A size that is not finite could not be turned into pixels or a label, so nothing is drawn
    // for it.
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height))
        return;
    if (!rect.Intersects(visible, m.unit))
        return;
    const wxRect window = WindowSpan(m, rect, back);
    const wxRect view = WindowSpan(m, visible, back);
    const auto within = [](int value, int low, int length) {
        return value >= low && value < low + length;
    };
    // A dimension shows when at least one of its two ends lies in view. If the rectangle spans the
    // whole view and both ends are outside, that dimension is left out, while the other direction
    // is decided separately.
    const bool widthShown = within(window.x, view.x, view.width) ||
                            within(window.x + window.width - 1, view.x, view.width);
    const bool heightShown = within(window.y, view.y, view.height) ||
                             within(window.y + window.height - 1, view.y, view.height);
    // Both halos come before both coloured dimensions; otherwise the white of the height would cut
    // through the finished lines of the width where they cross.
    if (widthShown)
        DrawDimensionLine(dc, corner, window, wxString(), points.left.y, points.right.y, true,
                          true);
    if (heightShown)
        DrawDimensionLine(dc, corner, window, wxString(), points.top.x, points.bottom.x, false,
                          true);
    if (widthShown)
        DrawDimensionLine(dc, corner, window,
                          DimensionLabel(dc, m, rect.width, bleedRect.width, window.width, s),
                          points.left.y, points.right.y, true, false);
    if (heightShown)
        DrawDimensionLine(dc, corner, window,
                          DimensionLabel(dc, m, rect.height, bleedRect.height, window.height, s),
                          points.top.x, points.bottom.x, false, false);
}

void DrawSelectionDimensions(Montaz& m, wxDC& dc, const wxPoint& corner, const FRect& visible,
                             bool back)
{
    // Stays true until a selected position is found, so an empty selection draws nothing and the
    // unset rectangles are not used.
    bool first = true;
    FRect all;
    FRect allBleeds;
    ExtremePoints points;
    wxRect far;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        const Pozice& p = m.GetPosition(i);
        if (!(back ? p.selectedback : p.selectedfront))
            continue;
        const wxRect w = WindowSpan(m, p.GetRect(), back);
        FRect bleeds = p.GetBleedRectSigned();
        // Negative bleeds can outweigh the size of a position; a size below zero is held at zero
        // before it enters the union.
        bleeds.width = std::max(bleeds.width, 0.0);
        bleeds.height = std::max(bleeds.height, 0.0);
        const int right = w.x + w.width - 1;
        const int bottom = w.y + w.height - 1;
        if (first)
        {
            all = p.GetRect();
            allBleeds = bleeds;
            points.left = wxPoint(w.x, w.y);
            points.right = wxPoint(right, w.y);
            points.top = wxPoint(w.x, w.y);
            points.bottom = wxPoint(w.x, bottom);
            first = false;
            continue;
        }
        all.Union(p.GetRect());
        allBleeds.Union(bleeds);
        // On equal extremes the upper point wins for left and right, and the further left one for
        // top and bottom. Two positions at x 50 with tops at 100 and 300 start the left extension
        // line at 100, the end nearer to the dimension line, whatever their order.
        if (w.x < points.left.x || (w.x == points.left.x && w.y < points.left.y))
            points.left = wxPoint(w.x, w.y);
        if (right > points.right.x || (right == points.right.x && w.y < points.right.y))
            points.right = wxPoint(right, w.y);
        if (w.y < points.top.y || (w.y == points.top.y && w.x < points.top.x))
            points.top = wxPoint(w.x, w.y);
        if (bottom > points.bottom.y || (bottom == points.bottom.y && w.x < points.bottom.x))
            points.bottom = wxPoint(w.x, bottom);
    }
    (void)far;
    if (!first)
        DrawDimensionPair(m, dc, all, allBleeds, corner, visible, back, points);
}

// The marks tool: each selected custom mark at every place it shows.
void DrawMarkDimensions(Montaz& m, wxDC& dc, const wxPoint& corner, const FRect& visible,
                        bool back)
{
    // Holds the sheet number between 1 and the sheet count, and at 1 when there are no sheets.
    const int sheet = std::max(1, std::min(m.currentsheet, std::max(1, m.sheetcount)));
    CustomMarks& list = m.GetKrizky().GetCustomMarks();
    const bool withLines = (GetViewOption(m, ViewOption::ShowCoords) & 2) != 0;
    for (int k = 0; k < list.GetCount(); ++k)
    {
        const CustomMark* mark = list.GetMark(k);
        if (!mark || !mark->selected)
            continue;
        // A mark on positions is measured once for each position it is assigned to; other marks
        // have a single place, their assignment.
        std::vector<int> places;
        if (mark->IsOnPositions())
        {
            for (unsigned i = 0; i < m.GetPositionCount(); ++i)
                if (mark->positions.IsOnPosition(static_cast<int>(i)))
                    places.push_back(static_cast<int>(i));
        }
        else
            places.push_back(mark->GetAssignment());
        for (const int place : places)
        {
            if (!IsMarkShownAt(m, *mark, sheet, back, place))
                continue;
            int rotation = 0;
            FRect reference;
            if (place >= 0)
            {
                const Pozice& p = m.GetPosition(static_cast<unsigned>(place));
                reference = p.GetRect();
                rotation = p.GetSideRotation(back);
            }
            else
                reference = place == -1 ? m.sheetrect : m.trimbox;
            FRect r;
            bool absolute = false;
            mark->PlaceInFrame(r, place, back, reference, rotation, &m, absolute);
            // A placement reported as absolute is final; otherwise the offset for this sheet and
            // place is still to be added.
            if (!absolute)
            {
                double dx = 0.0;
                double dy = 0.0;
                const int at = place;
                m.GetMarkStepOffset(sheet, &at, &back, &rotation, nullptr, *mark, dx, dy);
                r = r.Offset(dx, dy);
            }
            const int kind = mark->GetKind();
            if (withLines && mark->lineWidth > 0 && kind != CustomMark::KindSide &&
                kind != CustomMark::KindPdf && kind != CustomMark::KindStrip &&
                kind != CustomMark::KindBarcode)
            {
                // The stroke is centred on the outline, so half its width is added on each side: a
                // width of 100 with a line of 2 in the same unit measures 102. The line has its
                // own unit and is converted first.
                const double half = ConvertUnit(mark->lineWidth / 2, mark->lineUnit, m.unit);
                r = FRect(r.x - half, r.y - half, r.width + 2 * half, r.height + 2 * half);
            }
            const bool odd = place >= 0 && m.impotype == 1 && mark->alignOnBooklet &&
                             m.IsOddPageAt(place, back);
            const double angle = mark->GetRotationAngle(rotation, 0, odd) * M_PI / 180.0;
            // Counter-clockwise on the sheet about the top-left corner.
            const double c = std::cos(angle);
            const double sn = std::sin(angle);
            FPoint corners[4];
            const double xs[4] = {0, r.width, r.width, 0};
            const double ys[4] = {0, 0, r.height, r.height};
            // At 90 degrees a mark 10 wide and 4 high at (20, 20) gets the corners (20, 20), (20,
            // 10), (24, 10) and (24, 20), so its box is 4 wide and 10 high and lies above the old
            // corner.
            for (int i = 0; i < 4; ++i)
                corners[i] = FPoint(r.x + xs[i] * c + ys[i] * sn, r.y - xs[i] * sn + ys[i] * c);
            double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y,
                   maxY = corners[0].y;
            for (const FPoint& p : corners)
            {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            const FRect box(minX, minY, maxX - minX, maxY - minY);
            // Skipped only when both sizes vanish; a plain horizontal or vertical line still has
            // one length to show.
            if (box.width <= 0.001 && box.height <= 0.001)
                continue;
            ExtremePoints points;
            const auto window = [&](const FPoint& p) {
                wxPoint out;
                m.view.ToScreenPointSide(out, p, back, m.onesided, m.GetExtentRight());
                return out;
            };
            // The extremes are sought among the turned corners in sheet coordinates, not in the
            // box, so the extension lines touch the mark itself. The comparisons are strict, and
            // the first corner found keeps its place on a tie.
            const FPoint* leftmost = &corners[0];
            const FPoint* rightmost = &corners[0];
            const FPoint* topmost = &corners[0];
            const FPoint* bottommost = &corners[0];
            for (const FPoint& p : corners)
            {
                if (p.x < leftmost->x)
                    leftmost = &p;
                if (p.x > rightmost->x)
                    rightmost = &p;
                if (p.y < topmost->y)
                    topmost = &p;
                if (p.y > bottommost->y)
                    bottommost = &p;
            }
            // The back is mirrored: its leftmost corner shows at the right.
            points.left = window(back && !m.onesided ? *rightmost : *leftmost);
            points.right = window(back && !m.onesided ? *leftmost : *rightmost);
            points.top = window(*topmost);
            points.bottom = window(*bottommost);
            DrawDimensionPair(m, dc, box, box, corner, visible, back, points);
        }
    }
}
} // namespace

void Montaz::DrawDimensionOverlay(wxDC& dc, const wxPoint& corner, const FRect& frontVisible,
                                  const FRect& backVisible)
{
    // The guides tool has no dimensions; the custom marks tool measures marks, and all other tools
    // measure the selected positions.
    const int tool = ToolOf(*this);
    if (tool == EditModeGuides)
        return;
    const DimensionSizes s;
    wxFont font(wxFontInfo().Family(wxFONTFAMILY_SWISS));
    // A height in pixels, so the text keeps step with the scaled padding and arrows.
    font.SetPixelSize(wxSize(0, s.font));
    dc.SetFont(font);
    for (const bool back : {false, true})
    {
        if (back && onesided)
            break;
        const FRect& visible = back ? backVisible : frontVisible;
        if (tool == EditModeCustomMarks)
            DrawMarkDimensions(*this, dc, corner, visible, back);
        else
            DrawSelectionDimensions(*this, dc, corner, visible, back);
    }
}
