/*
 * Lays out a palette as a content area above a status bar with a grip, lets the user resize it by
 * dragging its edges, and keeps its place and size between uses. Mouse events pass from
 * OnResizeMouse through RouteMouseToResizer to ResizeByMouse, which turns a drag into rectangles
 * applied at a timed pace. The resulting size events reach OnSize, which remembers a size for each
 * kind of dock and asks for a new dock layout. RestorePlacement measures the content and then
 * calls RestoreState, and Palettes.showingPanel stays set between them so that OnSize records no
 * intermediate size. The destructor writes the placement back.
 */
#include "wxResPanel.h"

#include "CProstredi.h"
#include "DisplayCache.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "KitHost.h"
#include "PaletteFontSize.h"
#include "PaletteGlobals.h"
#include "PanelPlacement.h"
#include "PointerSource.h"
#include "VersionText.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxVSpin.h"

#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <algorithm>

namespace
{
// Side of the square at the bottom-right corner that HitTestEdge treats as the grip. It is shared
// by all palettes: zero until the first one is constructed, then the value from the latest
// constructor call.
int gripZone = 0;

// The text details palette, whose expanded flag older settings did not keep.
constexpr int TextDetailsId = 3620;
const wxString ExpandedFlagVersion = "2.0.0.0";

// A null panel counts as not minimised, so callers that test the negation, such as OnSize, treat a
// palette without content like an open one.
bool IsMinimised(const wxTPanel* panel)
{
    return panel && panel->GetSizeState() == SizeState::Minimised;
}

// Normal and expanded content: the states whose size the user chose.
bool IsOpen(const wxTPanel* panel)
{
    return panel && (panel->GetSizeState() == SizeState::Normal ||
                     panel->GetSizeState() == SizeState::Expanded);
}

// Searches the floating list itself instead of reading dockState, so OnSize decides on a relayout
// by where the palette is really filed.
bool InFloatingList(const wxFrPanel* palette)
{
    const DockList& floating = GetDockList(DockState::Floating);
    return std::find(floating.begin(), floating.end(), palette) != floating.end();
}

// Opposite corners share one diagonal cursor. Zone 0 and any other combination give nullptr, which
// ResizeByMouse takes to mean that a press there would resize nothing.
const char* CursorOfZone(int zone)
{
    switch (zone)
    {
    case ResizeZone::Top:
    case ResizeZone::Bottom:
        return "IDC_RESIZEVERT";
    case ResizeZone::Left:
    case ResizeZone::Right:
        return "IDC_RESIZEHORIZ";
    case ResizeZone::Top | ResizeZone::Left:
    case ResizeZone::Bottom | ResizeZone::Right:
        return "IDC_RESIZEDOWN";
    case ResizeZone::Bottom | ResizeZone::Left:
    case ResizeZone::Top | ResizeZone::Right:
        return "IDC_RESIZEUP";
    default:
        return nullptr;
    }
}
} // namespace

int GetGripZone()
{
    return gripZone;
}

// Thickness of the sensitive strip along the edges. It is computed on the first call and kept for
// the life of the program, so a later change of display scale does not alter it.
int GetEdgeBand()
{
    static const int band = ScaleSpinPixels(7, 0.6);
    return band;
}

// Distance from a corner within which an edge hit also takes in the neighbouring side. Like the
// edge band, it is fixed by the first call.
int GetCornerLength()
{
    static const int length = ScaleSpinPixels(20, 0.7);
    return length;
}

// Returns a reference to a function static, so the caller may keep it. The colours are built on
// the first call, not during static initialisation.
const wxColour& GripColour(bool minimised)
{
    static const wxColour light(220, 220, 220);
    static const wxColour grey(175, 175, 175);
    return minimised ? light : grey;
}

// ---- construction and destruction ----

wxIMPLEMENT_DYNAMIC_CLASS(wxResPanel, wxFrPanel);

// The size event reaches OnSize through the palette's own table (a virtual
// handler); a second entry here would run it twice.
wxBEGIN_EVENT_TABLE(wxResPanel, wxFrPanel) EVT_MOUSE_EVENTS(wxResPanel::OnResizeMouse)
    EVT_MOUSE_CAPTURE_LOST(wxResPanel::OnCaptureLost) EVT_TIMER(wxID_ANY, wxResPanel::OnResizeTimer)
        wxEND_EVENT_TABLE()

            wxResPanel::wxResPanel()
    : pendingRect(0, 0, 0, 0)
{
}

wxResPanel::wxResPanel(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& name,
                       const wxString& contentText, void* unused, int dockState_,
                       CProstredi* controller, int contentFlags, bool pageStrip_, int contentId_,
                       bool dockingAllowed_)
    : wxFrPanel(parent, id, title, name, contentText, 0, dockState_, controller, contentFlags,
                pageStrip_, unused, true, 1, 0, true),
      contentId(contentId_)
{
    // The timer sends its event to its owner. The table entry uses wxID_ANY, so any other timer
    // owned by this window would end up in OnResizeTimer as well.
    resizeTimer.SetOwner(this);
    dockingAllowed = dockingAllowed_;
    // This class stores its own placement, while it is still itself.
    noPlacementSave = true;

    bottomBar = new wxStatusBar(this, wxID_ANY, wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END, "statusBar");
    BindChildEvents(bottomBar);
    wxFont font = bottomBar->GetFont();
    font.SetPointSize(GetPaletteFontSize());
    bottomBar->SetFont(font);
    // The bar is sized after its font is set because its best height depends on the font, and the
    // grip size and gripZone below are derived from the bar's height.
    bottomBar->SetSize(bottomBar->GetBestSize());

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    const int barHeight = bottomBar->GetClientSize().y;
    const wxSize gripSize(std::max(0, barHeight - 4), std::max(0, barHeight - 4));
    // The grip is a child of the bar, 4 pixels smaller than the bar's height, which leaves room
    // for the 2 pixel sizer border on both sides. A bar 25 high gives a 21 by 21 grip.
    gripPanel = new wxPanel(bottomBar, wxID_ANY, wxDefaultPosition, gripSize,
                            wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    gripPanel->SetMinSize(gripSize);
    // Four fifths of the bar height in integer arithmetic: 25 gives 20, so the last 20 pixels in
    // both directions act as the grip.
    gripZone = 4 * barHeight / 5;

    const int widths[2] = {-1, gripSize.x};
    // The field of width -1 takes whatever space is left; the second has the grip's width, so that
    // text in the first field does not run under the grip.
    bottomBar->SetFieldsCount(2, widths);
    BindChildEvents(gripPanel);
    gripPanel->Bind(wxEVT_PAINT, &wxResPanel::OnGripPaint, this);

    // The spacer pushes the grip to the right end.
    sizer->AddStretchSpacer(1);
    sizer->Add(gripPanel, 0, wxALL, 2);
    bottomBar->SetSizer(sizer);

    if (contentPanel)
    {
        // The content's own layout on size events is held back during this first placement, then
        // put back to whatever setting it had.
        const bool layoutOnSize = contentPanel->GetLayoutOnSize();
        contentPanel->SetLayoutOnSize(false);
        PlaceChildren();
        contentPanel->SetLayoutOnSize(layoutOnSize);
    }
}

// The content panel can still be asked for its state here, because child windows are destroyed
// later by the base destructor. Nothing is stored while the program is closing, for a page strip,
// or without a controller or content.
wxResPanel::~wxResPanel()
{
    CProstredi* controller = Palettes.controller;
    if (!Palettes.closing && !pageStrip && controller && contentPanel)
    {
        controller->panelplacements.SetPanelPlacement(
            GetPanelName(), wxRect(GetPosition(), GetSize()), dockState,
            contentPanel->GetSizeState(), placementValue, contentPanel->IsExpanded(), floatingOnly,
            GetDockIndex(), contentPanel->GetOwnerSize());
    }
    resizeTimer.Stop();
    // wxWidgets requires a window to give up the mouse capture before it is destroyed, which
    // matters if the palette goes away in the middle of a drag.
    if (HasCapture())
        ReleaseMouse();
}

// Mouse events do not propagate from a child to its parent, so a child that covers part of the
// edge has to pass them on explicitly. Call this once per window: a second call would run the
// handler twice for each event.
void wxResPanel::BindChildEvents(wxWindow* window)
{
    if (!window)
        return;
    window->Bind(wxEVT_MOTION, &wxResPanel::OnResizeMouse, this);
    window->Bind(wxEVT_ENTER_WINDOW, &wxResPanel::OnResizeMouse, this);
    window->Bind(wxEVT_LEAVE_WINDOW, &wxResPanel::OnResizeMouse, this);
    window->Bind(wxEVT_LEFT_DOWN, &wxResPanel::OnResizeMouse, this);
    window->Bind(wxEVT_LEFT_UP, &wxResPanel::OnResizeMouse, this);
}

// Splits the frame into border, content and bar. With a border of 4, a frame of 200 by 300 and a
// bar 22 high, the client size is 192 by 270, the content ends at y 274 and the bar starts there.
void wxResPanel::PlaceChildren()
{
    const int border = Palettes.frameBorder;
    const wxSize frame = GetSize();
    const wxSize client = GetPaletteClientSize();
    if (bottomBar)
    {
        const int barHeight = bottomBar->GetSize().y;
        // In a frame too short for the bar, the maximum keeps the bar's top at the border instead
        // of letting it go negative.
        bottomBar->SetSize(border, std::max(border, frame.y - border - barHeight), client.x,
                           barHeight);
        bottomBar->Layout();
    }
    // Content that has been moved to another parent is left alone, since these coordinates hold
    // only inside this palette.
    if (contentPanel && contentPanel->GetParent() == this)
        contentPanel->SetSize(border, border, client.x, client.y);
}

// The area left for the content: the frame less two borders and the bar's height. It is clamped at
// zero, so in a tiny frame the difference between frame and client size is smaller than the real
// decoration.
wxSize wxResPanel::GetPaletteClientSize() const
{
    const int border = Palettes.frameBorder;
    const wxSize frame = GetSize();
    const int barHeight = bottomBar ? bottomBar->GetSize().y : 0;
    return wxSize(std::max(0, frame.x - 2 * border), std::max(0, frame.y - 2 * border - barHeight));
}

// ---- sizes ----

void wxResPanel::StoreContentHeight()
{
    if (!contentPanel)
        return;
    // The size reductions of newer Windows versions have no counterpart here.
    const wxSize frame = GetSize();
    const wxSize client = GetPaletteClientSize();
    const wxSize content = contentPanel->GetSize();
    // Works from the content's size, not the frame's, because the two can differ. A frame 220 high
    // with a client height of 190 and content 400 high gives 400 + 30 = 430. GetMinContentSize
    // uses the stored size as its base for a minimised palette.
    dockHeight = content.y + frame.y - client.y;
    savedFrameSize = wxSize(content.x + frame.x - client.x, dockHeight);
}

wxSize wxResPanel::GetMinContentSize()
{
    // The value 3 asks the overload to use the content's present size state.
    return GetMinContentSize(dockState, 3);
}

// Despite the name, the result includes the frame decoration. It is the larger, per direction, of
// the remembered size and what the content needs. A remembered 200 by 300, a state size of 180 by
// 310 and a decoration of 8 by 30 give 200 by 340.
wxSize wxResPanel::GetMinContentSize(int dockKind, int sizeState)
{
    if (!contentPanel)
        return wxSize(userWidth, minHeight);
    if (sizeState == 3)
        sizeState = contentPanel->GetSizeState();
    wxSize base;
    if (sizeState == SizeState::Minimised)
        base = savedFrameSize;
    else if (dockKind == DockState::AboveCanvas)
        base = rememberedSizes[RememberedSize::Strip];
    else if (dockKind == DockState::LeftColumn || dockKind == DockState::RightColumn)
        base = rememberedSizes[RememberedSize::Column];
    else if (dockKind == DockState::Floating)
        base = rememberedSizes[RememberedSize::General];
    const wxSize need =
        contentPanel->GetStateSize(sizeState) + (GetSize() - GetPaletteClientSize());
    wxSize result(std::max(base.x, need.x), std::max(base.y, need.y));
    // The height bound is applied last, so it wins even over the height the content needs.
    if (maxHeight > 0)
        result.y = std::min(result.y, maxHeight);
    return result;
}

// Takes the decoration off again, so the result is the size available to the content: 200 by 340
// with a decoration of 8 by 30 becomes 192 by 310.
wxSize wxResPanel::GetMinFrameSize(int sizeState)
{
    const wxSize content = GetMinContentSize(dockState, sizeState);
    const wxSize decoration = GetSize() - GetPaletteClientSize();
    return wxSize(std::max(0, content.x - decoration.x), std::max(0, content.y - decoration.y));
}

// Width and height are judged separately, so one may be stored while the other is rejected for
// being below the minimum. An accepted value goes to the general size and, when docked, to the
// slot of that dock.
void wxResPanel::SetSavedContentSize(const wxSize& contentSize)
{
    const wxSize decoration = GetSize() - GetPaletteClientSize();
    const wxSize minimum = GetMinContentSize(dockState, 3);
    // A floating palette has no slot of its own, hence -1. The tests for a slot above zero rely on
    // the strip and column indices being positive.
    const int slot = dockState == DockState::AboveCanvas ? RememberedSize::Strip
                     : (dockState == DockState::LeftColumn || dockState == DockState::RightColumn)
                         ? RememberedSize::Column
                         : -1;
    const int w = contentSize.x + decoration.x;
    if (w >= minimum.x)
    {
        rememberedSizes[RememberedSize::General].x = w;
        if (slot > 0)
            rememberedSizes[slot].x = w;
    }
    const int h = contentSize.y + decoration.y;
    if (h < minimum.y)
        return;
    if (slot > 0)
        rememberedSizes[slot].y = h;
    rememberedSizes[RememberedSize::General].y = h;
}

// ---- size events and the end of a resize ----

void wxResPanel::OnSize(wxSizeEvent&)
{
    Palettes.layoutDirty = true;
    // The user is resizing: the dock relayout keeps the palette's own slot.
    if (IsLeftButtonDown() && (IsActive() || resizeZone != 0))
        moved = true;

    // Sizes set while the guard is on or a palette is being restored are not the user's choice, so
    // they are neither remembered nor passed on to the docks.
    if (!sizingGuard && !Palettes.showingPanel)
    {
        const wxSize frame = GetSize();
        minWidth = frame.x;
        minHeight = frame.y;
        // A minimised frame must not replace the general size, or the size to return to on
        // reopening would be lost.
        if (!IsMinimised(contentPanel))
            rememberedSizes[RememberedSize::General] = frame;
        switch (dockState)
        {
        case DockState::AboveCanvas:
            if (IsOpen(contentPanel))
                rememberedSizes[RememberedSize::Strip] = rememberedSizes[RememberedSize::General];
            break;
        case DockState::LeftColumn:
        case DockState::RightColumn:
            userWidth = minWidth;
            if (IsOpen(contentPanel))
                rememberedSizes[RememberedSize::Column] = rememberedSizes[RememberedSize::General];
            break;
        default:
            break;
        }
        // A floating palette takes no room from the docks, so resizing it needs no relayout.
        if (!InFloatingList(this) && !Palettes.closing)
            RelayoutPanels(-1, DockState::Floating, false, false, true, false, nullptr);
    }

    // The content panel takes the area left inside the painted frame above
    // the status bar.
    PlaceChildren();
    Refresh(false);
}

void wxResPanel::EndDrag()
{
    if (moved && !Palettes.closing)
        RelayoutPanels(-1, DockState::Floating, false, false, true, false, nullptr);
    moved = false;
}

// Catches a resize whose end did not go through EndDrag: if moved is still set once the button is
// up, the relayout is done here. The flag is cleared first, so it happens once per resize.
void wxResPanel::OnUpdateUI(wxUpdateUIEvent&)
{
    if (!IsLeftButtonDown())
    {
        dragging = false;
        if (moved)
        {
            moved = false;
            if (!Palettes.closing)
                RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
        }
    }
    DrawHighlight();
}

// ---- the edge resizer ----

int wxResPanel::HitTestEdge(const wxPoint& p) const
{
    const int band = GetEdgeBand();
    const int corner = GetCornerLength();
    const wxSize size = GetSize();
    const int w = size.x;
    const int h = size.y;
    int zone = 0;
    // The base value is 4 for the left side and 8 for the right; 1 is added near the top end and 2
    // near the bottom. With a band of 7 and a corner of 20, the point (3, 10) gives 5, the
    // top-left corner.
    if (p.x < band)
        zone = p.y < corner ? 5 : (p.y > h - corner ? 6 : 4);
    else if (p.x > w - band)
        zone = p.y < corner ? 9 : (p.y > h - corner ? 10 : 8);
    // The top strip is 2 pixels thinner than the others. In a frame so low that both strips
    // overlap, the top wins.
    const bool top = p.y < band - 2;
    const bool bottom = !top && p.y > h - band;
    if (top || bottom)
    {
        zone |= top ? ResizeZone::Top : ResizeZone::Bottom;
        if (p.x < corner)
            zone |= ResizeZone::Left;
        else if (p.x > w - corner)
            zone |= ResizeZone::Right;
    }
    // The grip square overrides the edge result, so a press anywhere in it resizes from the
    // bottom-right corner even away from the thin edge strips.
    if (p.x > w - gripZone && p.y > h - gripZone)
        zone = ResizeZone::Bottom | ResizeZone::Right;
    return zone;
}

bool wxResPanel::RouteMouseToResizer(wxMouseEvent& event)
{
    event.Skip();
    wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window)
        return false;
    wxMouseEvent inFrame(event);
    wxPoint position = event.GetPosition();
    // Climbs to the nearest wxResPanel, adding each child's offset so that the position ends up
    // relative to the palette. The copied event keeps its original event object, which
    // ResizeByMouse needs to match enter and leave events.
    while (!wxDynamicCast(window, wxResPanel))
    {
        position += window->GetPosition();
        window = window->GetParent();
        if (!window)
            return false;
    }
    // The painted frame lies inside the client area here: its origin is the
    // frame's own.
    auto* palette = static_cast<wxResPanel*>(window);
    position += palette->GetClientAreaOrigin();
    inFrame.SetPosition(position);
    return palette->ResizeByMouse(inFrame);
}

void wxResPanel::SetResizeCursor(const wxString& name)
{
    cursorName = name;
    wxCursor cursor;
    if (!name.empty())
        LoadScaledCursor(cursor, name);
    // An empty name or a cursor that failed to load both lead to wxNullCursor, which brings back
    // the default cursor.
    SetCursor(cursor.IsOk() ? cursor : wxNullCursor);
}

bool wxResPanel::ResizeByMouse(wxMouseEvent& event)
{
    // A minimised palette cannot be resized.
    if (IsMinimised(contentPanel))
        return false;
    wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    const wxEventType type = event.GetEventType();
    // When the pointer crosses between children, the leave event of the old one may arrive after
    // the enter event of the new one. Remembering the last window entered lets the leave step
    // below ignore such a late event.
    if (type == wxEVT_ENTER_WINDOW)
        enteredWindow = window;

    if ((type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW) && !event.LeftIsDown())
    {
        // Hovering only shows what a press would resize.
        const char* cursor = CursorOfZone(HitTestEdge(event.GetPosition()));
        if (cursor)
        {
            SetResizeCursor(cursor);
            return true;
        }
        SetResizeCursor(wxString());
        resizeZone = 0;
        return false;
    }

    if (type == wxEVT_LEAVE_WINDOW && !event.LeftIsDown())
    {
        if (window == enteredWindow)
        {
            resizeZone = 0;
            SetResizeCursor(wxString());
            if (HasCapture() && !menuOpen)
                ReleaseMouse();
        }
        return false;
    }

    if (type == wxEVT_LEFT_DOWN)
    {
        resizeZone = HitTestEdge(event.GetPosition());
        if (resizeZone == 0)
            return false;
        const wxPoint frameAt = GetPosition();
        // The start point is stored in the coordinates of GetPosition, because the motion step
        // combines it with GetPointerPosition. Both must share the same origin, or the frame would
        // jump at the first move.
        dragStartPoint = event.GetPosition() + frameAt;
        dragStartRect = wxRect(frameAt, GetSize());
        // Captures nest in wxWidgets, so another holder is released first, and this window does
        // not capture twice: each CaptureMouse needs its own ReleaseMouse.
        wxWindow* holder = wxWindow::GetCapture();
        if (holder && holder != this)
            holder->ReleaseMouse();
        if (!HasCapture())
            CaptureMouse();
        return true;
    }

    if (type == wxEVT_MOTION && event.ButtonIsDown(wxMOUSE_BTN_ANY) && resizeZone != 0)
    {
        // The pointer is read afresh because dragging the top or left edge moves the palette,
        // which shifts positions measured relative to it.
        const wxPoint cursor = GetPointerPosition();
        const int cx = cursor.x;
        const int cy = cursor.y;
        const wxRect current(GetPosition(), GetSize());
        const wxSize minimum = GetMinSize();
        const int minW = std::max(0, minimum.x);
        const int minH = std::max(0, minimum.y);
        const int px = dragStartPoint.x;
        const int py = dragStartPoint.y;
        const int rx = dragStartRect.x;
        const int ry = dragStartRect.y;
        const int rw = dragStartRect.width;
        const int rh = dragStartRect.height;
        // Starting from the present rectangle leaves the sides that are not being dragged as they
        // are.
        wxRect next = current;
        if (resizeZone & ResizeZone::Top)
        {
            // Dragging the top moves y and height together so the bottom stays put. From y 100 and
            // height 200, pressed at 105 and now at 85, the height becomes 220 and y becomes 80:
            // the bottom is still at 300.
            const int n = rh - cy + py;
            if (n < minH)
            {
                next.y = current.y + current.height - minH;
                next.height = minH;
            }
            else if (maxHeight > 0 && n > maxHeight)
            {
                // The bottom edge stays where the resize found it.
                next.height = maxHeight;
                next.y = ry + rh - maxHeight;
            }
            else
            {
                next.height = n;
                next.y = ry - py + cy;
            }
        }
        if (resizeZone & ResizeZone::Bottom)
            next.height = std::max(rh - py + cy, minH);
        if (resizeZone & ResizeZone::Right)
            next.width = std::max(rw - px + cx, minW);
        if (resizeZone & ResizeZone::Left)
        {
            const int n = rw - cx + px;
            if (n < minW)
            {
                // At the minimum width, x is worked out from the present right edge, so that edge
                // holds still while the pointer goes on moving inwards.
                next.x = current.x + current.width - minW;
                next.width = minW;
            }
            else
            {
                next.width = n;
                next.x = rx - px + cx;
            }
        }
        if (maxHeight > 0)
            next.height = std::min(next.height, maxHeight);

        // While the timer runs, each move just overwrites this rectangle, so intermediate
        // positions are dropped and the tick applies the latest one. A width and height of -1 mean
        // that nothing is waiting.
        pendingRect = next;
        if (!resizeTimer.IsRunning())
        {
            // One change at once, then at most one per pacing interval.
            pendingRect.width = -1;
            pendingRect.height = -1;
            resizeTimer.StartOnce(ResizePacingMs);
            ApplyResizeRect(next);
        }
        return true;
    }

    // A rectangle still waiting at release is not discarded: the running timer applies it, so the
    // frame ends at the last position handled.
    if (type == wxEVT_LEFT_UP)
    {
        SetResizeCursor(wxString());
        if (HasCapture())
            ReleaseMouse();
        resizeZone = 0;
        return false;
    }
    return false;
}

wxWindow* wxResPanel::GetResizeFreezeWindow()
{
    return contentPanel;
}

void wxResPanel::ApplyResizeRect(const wxRect& rect)
{
    // The window is fetched once so that Freeze and Thaw are called on the same one and stay
    // balanced.
    wxWindow* frozen = GetResizeFreezeWindow();
    if (frozen)
        frozen->Freeze();
    SetPanelRect(rect);
    if (frozen)
        frozen->Thaw();
}

void wxResPanel::OnResizeTimer(wxTimerEvent&)
{
    // A tick delivered by hand (tests) ends the interval just as the
    // timer's own does.
    resizeTimer.Stop();
    if (pendingRect.width == -1 && pendingRect.height == -1)
        return;
    const wxRect rect = pendingRect;
    // The waiting mark is set before the rectangle is applied, so the same one is not applied
    // again by a later tick.
    pendingRect.width = -1;
    pendingRect.height = -1;
    ApplyResizeRect(rect);
}

// Ends the drag when the system takes the capture away. Without clearing the zone, later motion
// with a button down would go on resizing.
void wxResPanel::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    resizeZone = 0;
    SetResizeCursor(wxString());
    if (HasCapture())
        ReleaseMouse();
}

void wxResPanel::OnResizeMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_MOUSEWHEEL)
    {
        ForwardWheelToCanvas(event);
        return;
    }
    event.Skip();
    RouteMouseToResizer(event);
}

void wxResPanel::OnGripPaint(wxPaintEvent& event)
{
    wxWindow* grip = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!grip)
        grip = gripPanel;
    wxPaintDC dc(grip);
    wxResPanel* owner = nullptr;
    for (wxWindow* window = grip; window && !owner; window = window->GetParent())
        owner = wxDynamicCast(window, wxResPanel);
    const bool minimised = owner && IsMinimised(owner->contentPanel);
    dc.SetBrush(wxBrush(GripColour(minimised), wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int s = ScaleForDpi(2);
    const int m = ScaleSpinPixels(2, 0.8);
    const int g = ScaleSpinPixels(1, 0.8);
    const wxSize size = grip->GetSize();
    // The first square sits near the bottom-right corner and the others step left and up by d.
    // With a 21 pixel grip, s and m at 2 and g at 1, x0 is 19 and the bottom row stands at 19, 16,
    // 13 and 10.
    const int x0 = size.x - s - m + 2;
    const int y0 = size.y - m - s + 2;
    const int d = s + g;
    // Ten squares in a triangle standing on the bottom-right corner.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4 - row; ++column)
            dc.DrawRectangle(x0 - column * d, y0 - row * d, s, s);
}

// ---- placement ----

void wxResPanel::RestorePlacement(bool recompute)
{
    if (!contentPanel)
        return;
    // Set before anything can change the frame's size, and cleared near the end of RestoreState,
    // so this method relies on that call being made.
    Palettes.showingPanel = true;
    contentPanel->SetSizeState(SizeState::Minimised);
    dockHeight = savedFrameSize.y;
    contentPanel->SetBuilding(true);

    CProstredi* controller = Palettes.controller;
    const int found =
        controller ? controller->panelplacements.FindPanelPlacement(GetPanelName()) : -1;
    int state = SizeState::Minimised;
    bool expanded = false;
    wxSize owner(0, 0);
    wxSize size;
    const wxSize decoration = GetSize() - GetPaletteClientSize();
    // The content is measured within the display area; within the height
    // bound too, less the frame, where the palette has one.
    const auto contentLimit = [this, &decoration](const wxRect& area)
    {
        wxSize limit = area.GetSize();
        if (maxHeight > 0)
            limit.y = std::max(1, std::min(limit.y, maxHeight - decoration.y));
        return limit;
    };
    if (found >= 0)
    {
        const PozicePanelu& record = controller->panelplacements.At(size_t(found));
        const wxRect rect = record.rect;
        dockState =
            record.dockState < 0 ? DockState::Floating : DockState::Normalise(record.dockState);
        state = record.sizeState;
        expanded = record.flag;
        owner = record.ownerSize;
        contentPanel->SetSizeState(state);
        const wxRect area = GetDisplayAreaForRect(rect);
        contentPanel->MeasureSizes(contentLimit(area), recompute, false);
        const wxSize stateSize = contentPanel->GetStateSize(state);
        // The stored size is first cut to the display area, then raised to what the content needs.
        // A stored width of 500, a state width of 520 and a border of 4 give 528.
        size = wxSize(
            std::max(std::min(rect.width, area.width), stateSize.x + 2 * Palettes.frameBorder),
            std::max(std::min(rect.height, area.height), stateSize.y + decoration.y));
    }
    else
    {
        const wxRect area = GetDisplayAreaOfWindow(this);
        contentPanel->SetSizeState(SizeState::Normal);
        contentPanel->SetExpanded(false, nullptr);
        contentPanel->UpdateExpandButtonBitmaps();
        contentPanel->MeasureSizes(contentLimit(area), recompute, false);
        size = wxSize(minWidth, minHeight);
    }
    // A palette bounded in height is no taller than its bound, whatever its
    // content asks for.
    if (maxHeight > 0)
    {
        size.y = std::min(size.y, maxHeight);
        minHeight = std::min(minHeight, maxHeight);
    }
    shownMinSize = size;
    contentPanel->SetBuilding(false);

    // A palette stored as minimised remembers its open size for the docks, taken from the owner
    // size plus the frame, while the minimum size set below still comes from the measured state.
    if (state == SizeState::Minimised && owner.x > 0 && owner.y > 0)
        size = wxSize(owner.x + 2 * Palettes.frameBorder, owner.y + decoration.y);
    else
        size = shownMinSize;

    rememberedSizes[RememberedSize::Strip] = size;
    rememberedSizes[RememberedSize::Column] = size;
    userWidth = minWidth;
    SetMinSize(shownMinSize);
    rememberedSizes[RememberedSize::General] = shownMinSize;

    // The content goes back to normal and unexpanded here, so RestoreState applies the stored
    // state from a known starting point.
    contentPanel->SetSizeState(SizeState::Normal);
    contentPanel->SetExpanded(false, nullptr);
    contentPanel->UpdateExpandButtonBitmaps();
    RestoreState(recompute, wxDefaultPosition);

    // Settings of older versions did not keep the text details' flag.
    if (GetId() == TextDetailsId && controller &&
        IsVersionOlder(controller->GetSettings()->GetVersion(), ExpandedFlagVersion))
        expanded = true;
    if (IsMinimised(contentPanel))
        contentPanel->SetExpanded(expanded, &owner);

    contentPanel->UpdateMinimiseButtonBitmaps();
    contentPanel->UpdateExpandButtonBitmaps();
    ApplyAccelerators();
    SetFocus();
    highlightCountdown = 2051;
}

void wxResPanel::RestoreState(bool recompute, const wxPoint&)
{
    floatingOnly = 0;
    CProstredi* controller = Palettes.controller;
    const int found =
        controller ? controller->panelplacements.FindPanelPlacement(GetPanelName()) : -1;
    bool expanded = false;
    wxSize owner(0, 0);

    if (found >= 0 && contentPanel)
    {
        // Taken by value, so the record stays the same even if the placement list changes during
        // the calls below.
        const PozicePanelu record = controller->panelplacements.At(size_t(found));
        wxRect rect = record.rect;
        dockState =
            record.dockState < 0 ? DockState::Floating : DockState::Normalise(record.dockState);
        const int state = record.sizeState;
        floatingOnly = record.floatingOnly;
        expanded = record.flag;
        owner = record.ownerSize;

        contentPanel->SetSizeState(state);
        const wxRect area = GetDisplayAreaForRect(rect);
        if (IsDisplayCacheStale())
            RefreshDisplayCache();
        // A rectangle larger than all displays together is cut to them.
        const wxRect bounds = GetDisplayRectList().empty() ? wxRect() : GetDisplayBounds();
        rect.width = std::min(rect.width, bounds.width);
        rect.height = std::min(rect.height, bounds.height);
        if (maxHeight > 0)
            rect.height = std::min(rect.height, maxHeight);

        // Order matters here: dockingAllowed is tested after this call, the old list entry is
        // removed before the new one is filed, and dockState must be final by the time of filing.
        SetDockingAllowed(this, floatingOnly == 0);
        RemovePanelFromDockLists(this);
        if (!dockingAllowed)
            dockState = DockState::Floating;
        FilePanelInDockList(this, dockState, record.dockIndex);
        placementValue = record.windowValue;

        // A restored size below the minimum is not applied: the frame keeps
        // its own.
        const auto dropBelowMinimum = [this](wxRect& r)
        {
            // Each direction is dropped on its own: with a minimum of 200 by 150, a stored 180 by
            // 400 becomes -1 by 400.
            const wxSize minimum = GetMinSize();
            if (r.width < minimum.x)
                r.width = -1;
            if (r.height < minimum.y)
                r.height = -1;
        };
        switch (state)
        {
        case SizeState::Normal:
            // The stored rectangle is set after Restore, and likewise after Maximize below, so it
            // has the last word on the size. The minimised case applies no rectangle; its position
            // comes from the Move further down.
            contentPanel->Restore(recompute);
            dropBelowMinimum(rect);
            SetPanelRect(rect);
            break;
        case SizeState::Minimised:
            contentPanel->Minimise(recompute);
            break;
        case SizeState::Expanded:
            dropBelowMinimum(rect);
            if (pageStrip)
                SetPanelRect(rect);
            contentPanel->Maximize(recompute, false);
            SetPanelRect(rect);
            break;
        default:
            break;
        }

        // At least the title part must stay visible. A width that was not
        // applied is tested as the frame's present one.
        wxRect title = rect;
        if (title.width < 0)
            title.width = GetSize().x;
        title.height = contentPanel->GetStateSize(SizeState::Minimised).y +
                       (GetSize() - GetPaletteClientSize()).y;
        if (!KeepRectOnScreen(title, false))
        {
            // Pulls the title back inside the area: at x 1900 with width 200 in an area from 0 to
            // 1919, x becomes 1719. The maximum with the area's left and top comes last, so a
            // title wider than the area keeps its left end visible.
            if (title.x + title.width - 1 > area.x + area.width - 1)
                title.x = area.x + area.width - 1 - title.width;
            if (title.y + title.height - 1 > area.y + area.height - 1)
                title.y = area.y + area.height - 1 - title.height;
            title.x = std::max(title.x, area.x);
            title.y = std::max(title.y, area.y);
        }
        Move(title.GetPosition());
        if (dockState == DockState::Floating)
        {
            wxRect placed(title.GetPosition(), GetSize());
            PlaceFloating(placed);
        }
    }
    else
    {
        // Without a record the palette opens centred at its minimum size, raised to
        // storedMinHeight if that is larger and then cut to the height bound.
        int height = minHeight;
        if (storedMinHeight > height && !IsMinimised(contentPanel))
            height = storedMinHeight;
        if (maxHeight > 0)
            height = std::min(height, maxHeight);
        SetSize(minWidth, height);
        CentreOnScreen(wxBOTH);
        floatingOnly = IsFloatingByDefault(GetPanelName()) ? 1 : 0;
        SetDockingAllowed(this, floatingOnly == 0);
        if (dockState == DockState::Floating)
        {
            wxRect placed(GetPosition(), GetSize());
            PlaceFloating(placed);
        }
    }

    // From here on size events count again, so a change of size made by the calls below is
    // remembered by OnSize.
    Palettes.showingPanel = false;
    if (IsMinimised(contentPanel))
        contentPanel->SetExpanded(expanded, &owner);
    EnsureOnScreen();
    SyncDockHeight();

    if (!mainWindowStarting)
    {
        StartPanelFade(this);
        RelayoutPanels(-1, DockState::Floating, false, false, false, false, this);
    }
    // During program start the palette is left hidden here; otherwise it is shown once its place,
    // state and dock are settled.
    if (!(controller && controller->IsStartingUp()))
        Show();
}
