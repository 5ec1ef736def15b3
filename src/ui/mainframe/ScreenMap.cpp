/*
 * Draws a small map of the displays with the main window, its canvas and a line to the mouse
 * pointer. ScreenMapGeometry does the arithmetic: SetDisplays fixes origin and scale, MapViewRects
 * turns the window rectangles into panel pixels, and FitViewRects pulls them inside the outlines
 * and marks the geometry as mapped. SetViewRects just stores new raw rectangles and clears that
 * mark, leaving the mapping to the next poll or paint. wxMousePanel repaints when the pointer has
 * moved, driven by a one-shot timer that each paint starts again and by UI update events.
 */
#include "ScreenMap.h"

#include "DisplayScale.h"
#include "PointerSource.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <cmath>

namespace
{

// Rounds halves upwards on both sides of zero (2.5 to 3, -2.5 to -2), where a plain cast would cut
// towards zero.
int Round(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

// The last pixel column inside the rectangle: x = 0 with width 100 gives 99. The comparisons below
// count on this inclusive edge.
int Right(const wxRect& r)
{
    return r.x + r.width - 1;
}

int Bottom(const wxRect& r)
{
    return r.y + r.height - 1;
}

// Adjacent displays share their border line, and the picture reaches its
// far edge despite rounding: along one axis, a rectangle ending one short
// of the next one's start (or of the bounds' end) grows by one.
void CloseGaps(std::vector<ScreenMapGeometry::Display>& list, int boundsEnd, int wxRect::*start,
               int wxRect::*length)
{
    // Sorts the caller's list in place, so positions no longer match the raw list and displays
    // must be found by their index field.
    std::stable_sort(list.begin(), list.end(),
                     [&](const ScreenMapGeometry::Display& a, const ScreenMapGeometry::Display& b)
                     { return a.rect.*start < b.rect.*start; });
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        wxRect& r = list[i].rect;
        // The end passed in is inclusive: with boundsEnd 99, a rectangle from 0 of length 99 ends
        // at 98 and grows to 100.
        if (r.*start + r.*length == boundsEnd)
            ++(r.*length);
        // A rectangle from 0 of length 50 before one starting at 50 becomes 51 long, so both draw
        // their outline on column 50.
        if (i + 1 < list.size() && r.*start + r.*length == list[i + 1].rect.*start)
            ++(r.*length);
    }
}

const wxColour DisplayOutline(100, 100, 100);
const wxColour MainFill(210, 210, 210);
const wxColour MainOutline(100, 200, 200);
const wxColour CanvasFill(240, 240, 240);
const wxColour MarkerColour(100, 100, 100);
const wxColour PointerColour(200, 100, 0);

constexpr int PollMilliseconds = 250;

} // namespace

// Returns the panel width that suits the given height. With margins of 3 and 1, a height of 100
// and bounds of 1960 x 980, the scale is 98 / 980 = 0.1 and the width 196 + 6 = 202.
int ScreenMapGeometry::Layout(int height, const wxRect& boundsIn)
{
    origin = boundsIn.GetTopLeft();
    marginX = std::min(ScaleForFont(3, 0.7f), height / 7);
    marginY = marginX - 2;
    // No display known: no scale, nothing drawn (and no division by zero).
    if (boundsIn.height <= 0 || boundsIn.width <= 0)
    {
        scale = 0;
        bounds = wxRect();
        return 2 * marginX;
    }
    scale = static_cast<double>(height - 2 * marginY) / boundsIn.height;
    const int width = static_cast<int>(Round(boundsIn.width * scale) + 2 * marginX);
    // Map reads origin, margins and scale, so this has to come after all of them are set.
    bounds = Map(boundsIn);
    return width;
}

// Subtracting the origin brings displays with negative coordinates, such as one left of the
// primary display, into the panel.
wxRect ScreenMapGeometry::Map(const wxRect& r) const
{
    return wxRect(Round((r.x - origin.x) * scale) + marginX, Round((r.y - origin.y) * scale) + marginY,
                  Round(r.width * scale), Round(r.height * scale));
}

int ScreenMapGeometry::SetDisplays(const std::vector<wxRect>& displays, int height)
{
    // A new scale or origin makes the mapped window rectangles stale.
    mapped = false;
    displaysRaw.clear();
    displaysMapped.clear();
    wxRect all;
    for (std::size_t i = 0; i < displays.size(); ++i)
    {
        // The index is taken before any sorting and ties a mapped display to its raw one.
        displaysRaw.push_back({displays[i], static_cast<int>(i)});
        all = i == 0 ? displays[i] : all.Union(displays[i]);
    }
    const int width = Layout(height, all);
    if (!HasScale())
        return width;
    displaysMapped = displaysRaw;
    for (Display& d : displaysMapped)
        d.rect = Map(d.rect);
    CloseGaps(displaysMapped, Right(bounds), &wxRect::x, &wxRect::width);
    CloseGaps(displaysMapped, Bottom(bounds), &wxRect::y, &wxRect::height);
    return width;
}

// Does not set the mapped mark; FitViewRects has to follow. On false, for a main window of zero
// width or without a scale, the stored rectangles stay as they were.
bool ScreenMapGeometry::MapViewRects(const wxRect& mainWindow, const wxRect& canvas)
{
    if (mainWindow.width == 0 || !HasScale())
        return false;
    rawMain = mainWindow;
    mainRect = Map(mainWindow);
    rawCanvas = canvas;
    canvasRect = Map(canvas);
    return true;
}

// Rounding can put a window edge on or over a display's outline. An edge is moved only if the raw
// rectangles show it lying within that display, so a window that really reaches beyond keeps its
// overhang.
void ScreenMapGeometry::FitViewRects()
{
    if (rawMain.width == 0)
        return;
    wxRect& m = mainRect;
    for (const Display& raw : displaysRaw)
    {
        const auto found = std::find_if(displaysMapped.begin(), displaysMapped.end(),
                                        [&](const Display& d) { return d.index == raw.index; });
        if (found == displaysMapped.end())
            continue;
        const wxRect& M = found->rect;
        if (raw.rect.x <= rawMain.x && m.x <= M.x)
        {
            // Width shrinks by as much as x moves, so the right edge stays: M.x = 3, m.x = 3 and
            // width 50 become x = 4 and width 49, both ending at 52.
            m.width -= M.x - m.x + 1;
            m.x = M.x + 1;
        }
        if (raw.rect.y <= rawMain.y && m.y <= M.y)
        {
            m.height -= M.y - m.y + 1;
            m.y = M.y + 1;
        }
        // The last column becomes the one before the display's right outline: an outline at 102
        // with m.x = 4 gives width 98, ending at 101.
        if (Right(rawMain) <= Right(raw.rect) && Right(M) <= Right(m))
            m.width = Right(M) - 1 - m.x + 1;
        if (Bottom(rawMain) <= Bottom(raw.rect) && Bottom(M) <= Bottom(m))
            m.height = Bottom(M) - 1 - m.y + 1;
    }
    // The canvas is held one pixel inside the main window on all four sides, without looking at
    // the raw values. It needs the main rectangle's final edges, so it comes second.
    wxRect& c = canvasRect;
    if (c.x <= m.x)
    {
        c.width -= m.x - c.x + 1;
        c.x = m.x + 1;
    }
    if (c.y <= m.y)
    {
        c.height -= m.y - c.y + 1;
        c.y = m.y + 1;
    }
    if (Right(m) <= Right(c))
        c.width = Right(m) - 1 - c.x + 1;
    if (Bottom(m) <= Bottom(c))
        c.height = Bottom(m) - 1 - c.y + 1;
    mapped = true;
}

// Unchanged rectangles return false and keep the present mapping, so frequent calls cost little.
bool ScreenMapGeometry::SetViewRects(const wxRect& mainWindow, const wxRect& canvas)
{
    if (mainWindow == rawMain && canvas == rawCanvas)
        return false;
    rawMain = mainWindow;
    rawCanvas = canvas;
    mapped = false;
    return true;
}

wxPoint ScreenMapGeometry::MapPointer(const wxPoint& p, int panelHeight) const
{
    const int px = Round((p.x - origin.x) * scale) + marginX;
    int py = Round((p.y - origin.y) * scale) + marginY;
    // Limits the dot's height in the panel: with a margin of 3 and a height of 100, y stays within
    // 2 to 98. The x value has no such limit.
    py = std::max(marginX - 1, std::min(py, panelHeight - marginX + 1));
    return wxPoint(px, py);
}

wxMousePanel::wxMousePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel"),
      timer(this)
{
    // wxAutoBufferedPaintDC needs this style. The empty erase handler avoids flicker, as DrawMap
    // fills the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &wxMousePanel::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_TIMER, &wxMousePanel::OnTimer, this, timer.GetId());
    Bind(wxEVT_UPDATE_UI, &wxMousePanel::OnUpdateUI, this);
}

wxMousePanel::~wxMousePanel()
{
    if (timer.IsRunning())
        timer.Stop();
}

void wxMousePanel::LayoutMap(int height, const wxRect& bounds)
{
    const int width = geometry.Layout(height, bounds);
    SetMinSize(wxSize(width, height));
    SetSize(wxSize(width, height));
}

void wxMousePanel::SetDisplayRects(const std::vector<wxRect>& displays, const wxRect& mainWindow,
                                   const wxRect& canvas)
{
    // The height is given and the width follows from it. A minimum height set earlier, as by
    // LayoutMap, goes before the current size.
    const int height = GetMinSize().y > 0 ? GetMinSize().y : GetSize().y;
    const int width = geometry.SetDisplays(displays, height);
    SetMinSize(wxSize(width, height));
    SetSize(wxSize(width, height));
    if (geometry.MapViewRects(mainWindow, canvas))
        geometry.FitViewRects();
    Refresh();
}

void wxMousePanel::SetViewRects(const wxRect& mainWindow, const wxRect& canvas)
{
    geometry.SetViewRects(mainWindow, canvas);
}

void wxMousePanel::EnsureMapped()
{
    if (!geometry.IsMapped() &&
        geometry.MapViewRects(geometry.GetRawMainRect(), geometry.GetRawCanvasRect()))
        geometry.FitViewRects();
}

// Returns true when it has asked for a repaint. In that case it leaves the timer alone, since the
// paint starts it again.
bool wxMousePanel::PollPointer()
{
    if (geometry.IsMapped())
    {
        // Hidden: the poll lapses until the next paint.
        if (!IsShownOnScreen())
            return false;
        // Compared with the position last drawn, not last polled, so a move is noticed until a
        // paint has shown it.
        if (GetPointerPosition() == lastPointer)
        {
            timer.StartOnce(PollMilliseconds);
            return false;
        }
        Refresh();
        return true;
    }
    EnsureMapped();
    if (!geometry.IsMapped())
        return false;
    Refresh();
    return true;
}

void wxMousePanel::DrawMap(wxDC& dc)
{
    // Rectangles stored by SetViewRects may still be unmapped when a paint comes first.
    EnsureMapped();
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (!geometry.HasScale())
        return;

    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(wxPen(DisplayOutline, 1));
    for (const ScreenMapGeometry::Display& d : geometry.GetMappedDisplays())
        dc.DrawRectangle(d.rect);

    const wxRect& main = geometry.GetMainRect();
    dc.SetBrush(wxBrush(MainFill));
    dc.SetPen(wxPen(MainOutline, 1));
    dc.DrawRectangle(main);

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(CanvasFill));
    dc.DrawRectangle(geometry.GetCanvasRect());

    const int marginX = geometry.GetMarginX();
    const int s2 = ScaleForFont(2, 0.7f);
    // A small mark in the main window's bottom right corner; the line to the pointer starts at its
    // middle.
    const wxRect marker(main.x + main.width - marginX, main.y + main.height - s2, marginX, s2);
    dc.SetBrush(wxBrush(MarkerColour));
    dc.DrawRectangle(marker);

    dc.SetPen(wxPen(PointerColour, IsHighDensityDisplay() ? 2 : 1));
    lastPointer = GetPointerPosition();
    const wxPoint p = geometry.MapPointer(lastPointer, size.y);
    dc.DrawLine(marker.x + marginX / 2, marker.y + s2 / 2, p.x, p.y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(PointerColour));
    dc.DrawEllipse(p.x - marginX, p.y - marginX, 2 * marginX, 2 * marginX);
}

void wxMousePanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DrawMap(dc);
    // Keeps the polling going: the timer fires once, and without this a still panel would depend
    // on UI updates alone.
    timer.StartOnce(PollMilliseconds);
}

void wxMousePanel::OnTimer(wxTimerEvent&)
{
    PollPointer();
}

void wxMousePanel::OnUpdateUI(wxUpdateUIEvent& event)
{
    // Lets other handlers see the event too. These events follow user activity, so the dot can
    // move sooner than the timer would allow.
    event.Skip();
    if (IsShown())
        PollPointer();
}
