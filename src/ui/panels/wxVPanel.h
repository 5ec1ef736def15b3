#pragma once
// The main window's dock areas: plain panels over which docked palettes
// stand, and the toolbar docks, which ask only for their thickness. The
// palette framework reaches them (and the main window that holds them)
// through the pointers below, which the main window sets while it lives.
// GUI thread only.

#include <wx/panel.h>

class wxSizer;

class wxVPanel : public wxPanel
{
public:
    wxVPanel(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);

    // The area as it will be after the running dock relayout (kept for the
    // strip above the canvas and the right column), and the right column's
    // top below an info-bar obstacle.
    wxRect layoutRect{0, 0, 0, 0};
    int layoutTop = 0;
};

// A toolbar dock: its best size is its thickness across its orientation
// and 1 along it, so that the sizer gives it only the thickness it needs.
class wxToolPanel : public wxVPanel
{
public:
    wxToolPanel(wxWindow* parent, wxWindowID id, int orientation, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    int orientation = wxHORIZONTAL;

protected:
    wxSize DoGetBestSize() const override;
};

// A window's screen rectangle clipped to its parent's client area on
// screen (width and height at least 0). A top-level window is not clipped.
// Before the window is shown it follows from the positions given.
wxRect GetVisibleScreenRect(const wxWindow* window);

// Asking the window system where a window lies costs a round trip to the X
// server, and a dock relayout asks for every docked palette. While a scope
// lives (one relayout, one drop search) the main window does not move: its
// origin is asked once and its children's rectangles follow from the
// positions the toolkit keeps. Scopes nest.
class ScreenGeometryScope
{
public:
    ScreenGeometryScope();
    ~ScreenGeometryScope();
    ScreenGeometryScope(const ScreenGeometryScope&) = delete;
    ScreenGeometryScope& operator=(const ScreenGeometryScope&) = delete;
};

// The windows the palette framework docks palettes over. Every pointer is
// null while no main window holds dock areas.
struct DockAreaWindows
{
    wxWindow* mainWindow = nullptr;
    // The sizer that holds the areas: the dock animation changes their
    // items' sizes.
    wxSizer* sizer = nullptr;
    wxToolPanel* topToolbar = nullptr; // 7358, dock state 4
    wxVPanel* topStrip = nullptr;      // 7356, dock state 2
    wxToolPanel* leftToolbar = nullptr; // 7357, dock state 6
    wxVPanel* leftColumn = nullptr;    // 7353, dock state 1
    wxVPanel* rightColumn = nullptr;   // 7354, dock state 5
    wxVPanel* aboveCanvas = nullptr;   // 7355, dock state 0
};
extern DockAreaWindows DockAreas;

// The area panel of a dock state; null for the floating state, an unknown
// state, or while there is no main window.
wxVPanel* GetDockAreaPanel(int dockState);
// The main window's client area in screen coordinates; empty without one.
wxRect GetMainClientScreenRect();
