/*
 * Works out where the dock areas and the windows inside them lie on screen, and holds the table
 * through which the areas are found by dock state. Each rectangle starts from a client origin,
 * which is either asked of the toolkit or summed up through the parents from their positions. The
 * scope depth decides between the two for a shown child window, and while a scope is open the
 * origins of shown top-level windows are kept in a list that all nested scopes share.
 */
#include "wxVPanel.h"

#include "PaletteOwner.h"

#include <wx/toplevel.h>

#include <algorithm>
#include <utility>
#include <vector>

DockAreaWindows DockAreas;

namespace
{
constexpr long AreaStyle = wxCLIP_CHILDREN | wxBORDER_NONE | wxTRANSPARENT_WINDOW;
}

wxVPanel::wxVPanel(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, AreaStyle, "panel")
{
    SetThemeEnabled(true);
}

wxToolPanel::wxToolPanel(wxWindow* parent, wxWindowID id, int orientation_, const wxPoint& position,
                         const wxSize& size)
    : wxVPanel(parent, id, position, size), orientation(orientation_)
{
}

wxSize wxToolPanel::DoGetBestSize() const
{
    // A component of -1 means that no minimum was set, so the current size stands in for it. A
    // horizontal dock with minimum (-1, 30) ends up as (1, 30).
    wxSize best = GetMinSize();
    const wxSize current = GetSize();
    if (best.x == -1)
        best.x = current.x;
    if (best.y == -1)
        best.y = current.y;
    if (orientation == wxHORIZONTAL)
        best.x = 1;
    else
        best.y = 1;
    return best;
}

namespace
{
bool IsOnScreen(const wxWindow* window)
{
    // Only the top-level window's shown flag counts: a hidden child of a shown frame still passes
    // as on screen.
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    return top && top->IsShown();
}

// Within a screen-geometry scope the client origins of shown top-level
// windows asked so far; outside every scope it is empty.
int g_scopeDepth = 0;
std::vector<std::pair<const wxWindow*, wxPoint>> g_topOrigins;

wxPoint ShownTopLevelOrigin(const wxWindow* top)
{
    // With no scope open the window may move between two calls, so nothing is remembered.
    if (g_scopeDepth == 0)
        return top->ClientToScreen(wxPoint(0, 0));
    for (const auto& entry : g_topOrigins)
        if (entry.first == top)
            return entry.second;
    const wxPoint origin = top->ClientToScreen(wxPoint(0, 0));
    g_topOrigins.emplace_back(top, origin);
    return origin;
}

// The screen origin of a window's client area. The toolkit can ask the
// window system only for a shown window; for one not shown yet the origin
// follows from the positions the windows were given. Within a scope a
// shown child's origin follows the same way from its top-level window's,
// so that only the top-level window is asked.
wxPoint ClientOriginOnScreen(const wxWindow* window)
{
    const bool shown = IsOnScreen(window);
    if (shown && (window->IsTopLevel() || !window->GetParent()))
        return ShownTopLevelOrigin(window);
    if (shown && g_scopeDepth == 0)
        return window->ClientToScreen(wxPoint(0, 0));
    if (window->IsTopLevel() || !window->GetParent())
        return window->GetPosition() + window->GetClientAreaOrigin();
    // A position counts from the parent's client origin, so the sum climbs until a top-level
    // window ends it. Parent origin (100, 50), position (10, 20) and client offset (2, 2) give
    // (112, 72).
    return ClientOriginOnScreen(window->GetParent()) + window->GetPosition() + window->GetClientAreaOrigin();
}

wxPoint ScreenPosition(const wxWindow* window)
{
    if (window->IsTopLevel() || !window->GetParent())
        return window->GetScreenPosition();
    if (IsOnScreen(window) && g_scopeDepth == 0)
        return window->GetScreenPosition();
    // The window's own client offset is left out here, because the outer corner is wanted.
    return ClientOriginOnScreen(window->GetParent()) + window->GetPosition();
}
} // namespace

ScreenGeometryScope::ScreenGeometryScope()
{
    ++g_scopeDepth;
}

ScreenGeometryScope::~ScreenGeometryScope()
{
    // Only the outermost scope empties the list; an inner one going from depth 2 to 1 leaves it
    // for the outer.
    if (--g_scopeDepth == 0)
        g_topOrigins.clear();
}

wxRect GetVisibleScreenRect(const wxWindow* window)
{
    if (!window)
        return wxRect();
    wxRect rect(ScreenPosition(window), window->GetSize());
    const wxWindow* parent = window->GetParent();
    if (!parent || window->IsTopLevel())
        return rect;
    const wxRect client(ClientOriginOnScreen(parent), parent->GetClientSize());
    const int left = std::max(rect.GetLeft(), client.GetLeft());
    const int top = std::max(rect.GetTop(), client.GetTop());
    // Right and bottom are exclusive edges, one past the last pixel. A window 10 wide at x 95 in a
    // client area from 0 to 100 gives min(105, 100) - 95 = 5; one wholly outside would come out
    // negative and is held at 0.
    const int right = std::min(rect.GetLeft() + rect.width, client.GetLeft() + client.width);
    const int bottom = std::min(rect.GetTop() + rect.height, client.GetTop() + client.height);
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

wxVPanel* GetDockAreaPanel(int dockState)
{
    switch (dockState)
    {
    case DockState::AboveCanvas:
        return DockAreas.aboveCanvas;
    case DockState::LeftColumn:
        return DockAreas.leftColumn;
    case DockState::TopStrip:
        return DockAreas.topStrip;
    case DockState::TopToolbar:
        return DockAreas.topToolbar;
    case DockState::RightColumn:
        return DockAreas.rightColumn;
    case DockState::LeftToolbar:
        return DockAreas.leftToolbar;
    default:
        return nullptr;
    }
}

wxRect GetMainClientScreenRect()
{
    if (!DockAreas.mainWindow)
        return wxRect();
    return wxRect(ClientOriginOnScreen(DockAreas.mainWindow), DockAreas.mainWindow->GetClientSize());
}
