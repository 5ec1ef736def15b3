#pragma once
// Where palettes and dialogs are placed on the displays, how the open
// palettes are remembered at close, and the arrangement of the floating
// palettes. The display areas come from the display cache, refreshed when
// stale. GUI thread only.

#include "DockLists.h"

#include <wx/gdicmn.h>

#include <functional>
#include <vector>

class wxWindow;

// ---- display areas (shared with dialogs) ----
// The work area of a display; a negative index, or one beyond the cached
// displays, gives the system work area.
wxRect GetDisplayClientArea(int index);
// The work area a rectangle belongs to: one display's, or the union of the
// displays its corners lie on, or the nearest when no corner lies on one.
wxRect GetDisplayAreaForRect(const wxRect& rect);
// The work area under a point, or the one nearest it horizontally.
wxRect GetNearestDisplayArea(const wxPoint& point);
wxRect GetDisplayAreaOfWindow(wxWindow* window);
// The cached work area sharing the most with the rectangle (touching counts
// as 1); the system work area when none does.
wxRect GetDisplayWithMostOverlap(const wxRect& rect);
// Moves a rectangle wholly into its display's work area (one pixel short of
// the right and bottom edges), unless it lies there already.
void ClampRectToDisplay(wxRect& rect);
// rect takes the window's size, is clamped and the window moves there.
void MoveWindowOntoScreen(wxWindow* window, wxRect& rect);
// The display reporting itself primary (0 when none does).
int FindPrimaryDisplay();
// The cached display whose full rectangle holds the point; -1 when none.
int FindDisplayAt(const wxPoint& point);

// ---- placements and the saved layout ----
// Stores the placement of every palette of the list that restores its
// placement, then tells each that the layout was saved.
void StorePanelPlacements(DockList& list);
// At the main window's close: with save, stores every placement and
// rewrites "/Panels" (unless the settings are read-only); then sets closing.
void SavePanelLayout(bool save);
// The main window's reopening: one entry of "/Panels" (the window id and its
// value) as read back; a negative value is a plain palette, another value
// the page group a page strip shows. Listed in writing order; an entry whose
// name is no window id is left out.
struct PanelReopenEntry
{
    int windowId = 0;
    long value = -1;
};
std::vector<PanelReopenEntry> ReadPanelLayout();
// The main window's start: reopens what "/Panels" lists, the impositions
// window first. A plain entry runs the palette's command (its window id less
// PaletteCommandOffset); a page strip's entry asks for the strip of its page
// group (the caller checks that the group still exists and that the
// document's mode allows the palette).
constexpr int PaletteCommandOffset = 500;
void ReopenSavedPanels(const std::function<void(int command)>& runCommand,
                       const std::function<void(int windowId, long pageGroup)>& openPageStrip);
// Every floating palette kept on a display at its present rectangle.
void RepositionFloatingPanels();

// ---- arrangement of the floating palettes ----
// Computes each floating palette's target position in the work area; false
// when something did not fit (it is then clamped to the area's top).
bool ArrangeFloatingPanels(const wxRect& area);
// The arrange command: arranges on the main window's display (retrying on a
// larger primary display) and starts the animation timer.
void ArrangePanels(wxWindow* mainWindow);
// One tick of the arrangement animation; true while it runs.
bool ArrangeAnimationStep();
// The arrangement animation is running.
bool IsArrangeAnimationRunning();
constexpr int ArrangeCommandId = 3785;
constexpr int ImpositionsWindowId = 3610;
