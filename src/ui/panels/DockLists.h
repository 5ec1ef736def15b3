#pragma once
// The seven dock lists, one per dock state, and the work done over all
// palettes. The lists hold the palettes front to back: for the strips and
// toolbar docks left to right, for the columns top to bottom, for the
// floating list bottom to top of the z-order (the last is the topmost).
// A palette is in at most one list; the lists own nothing. GUI thread only.

#include "PaletteOwner.h"

#include <wx/gdicmn.h>

#include <vector>

class wxDC;
class wxFrPanel;
class wxWindow;

using DockList = std::vector<wxFrPanel*>;

// The list of a dock state (0 to 6).
DockList& GetDockList(int state);
// The order in which group work walks the lists: 0, 1, 5, 3, 2, 4, 6.
extern const int DockWalkOrder[7];

// Files a palette into the list of its state at index (a negative index or
// one past the end appends); state may become floating when docking is
// refused.
void FilePanelInDockList(wxFrPanel* palette, int& state, int index);
void InsertPanelAt(wxFrPanel* palette, DockList& list, int index);
void RemovePanelFromDockLists(wxFrPanel* palette);

// Installs the framework's operations behind the kit's calls (done by the
// first palette; more calls change nothing).
void InstallPaletteFramework();

// ---- group work ----
void ShowAllPanels();
void HideAllPanels();
void SetContentModeOfAllPanels(int mode, int flags);
void SetMainToolbarMode(int mode, int flags);
void UpdatePageStrips(bool first, bool second);
void RefreshAllPanels();
// Every palette's own menus take the present texts and shortcut keys.
void RelabelAllPanels();
void RememberPanelPositions();
bool IsPointOverPanel(const wxPoint& screenPoint);

// ---- highlight ----
bool RequestHighlight(int id);
void HighlightPanel(bool clearOld, int id, bool focusFloating);
void ClearPanelHighlight(bool forgetLast);
// For a window that is no palette (a toolbar) and carries the highlight:
// its paint handler calls this to draw the frame on itself while it is the
// highlighted window; a hidden one ends the highlight.
void DrawHighlightIfCurrent(wxWindow* window);
void DrawHighlightIfCurrent(wxWindow* window, wxDC& paintDc);
// A highlight was asked for and has not been shown yet, and the main
// window holds none of its own: the frame waits.
bool IsHighlightPending();
// Empties the overlap rectangles of the floating palettes and of those
// above the canvas, repainting each that had one.
void ClearHighlightOverlaps();

// ---- the dock layout ----
// Computes the slot of every docked palette and the thickness of every dock
// area, places the drop indicator, and animates or finishes the move; true
// when anything changed. dropIndex -1: no drop target; -2: find the target
// of the palette being dragged.
bool RelayoutPanels(int dropIndex, int dropState, bool finishAtOnce, bool showIndicator, bool forceChanged,
                    bool floatingOnly, wxFrPanel* fitPalette);
// Closes the line of palettes first..end-1 of a list: line data, a
// column's uniform width and minimum widths, and the drop indicator's size
// when it stands in the line; true when a palette was resized.
bool FinishDockLine(DockList& list, int uniformWidth, int lineExtent, int first, int end, bool* indicatorInLine,
                    int kind);
// Places the drop indicator (wxDefaultPosition: where it is going); true
// when it moved or was switched on or off.
bool PlaceDropIndicator(const wxPoint& position, bool show, bool inLine, int kind);
// Shrinks a size so that a rectangle at position stays inside the space of
// the area of that kind (a dock state).
void ClipToDockArea(const wxPoint& position, wxSize* size, int kind, bool fullRow);
// Every palette's column minimum width back to 0, its own minimum applied.
void ResetColumnMinWidths();
// Re-applies every docked or floating palette's content size for its size
// state.
void RefreshDockedContents();
// The info bar that the right column must start below: the right and
// bottom edges of the info bar first in the top strip or (winning) in the
// strip above the canvas; both 0 when there is none. leftGrowth is how much
// the left toolbar dock and the left column are about to grow.
void FindInfoBarObstacle(int leftGrowth, int* barRight, int* barBottom);

// The dock layout's state, one per process.
struct DockLayoutState
{
    // The thickness each area must get, by dock state (the floating entry
    // stays 0): heights of the row areas, widths of the column areas.
    int extent[DockState::Count] = {};
    // Set by every relayout; the main window reads it.
    bool relayoutDone = false;
    // Only the drop indicator's transparency is animated.
    bool ghostOnly = false;
    // The floating palettes are being rearranged: no relayout meanwhile.
    bool arrangingFloating = false;
    // An animation step changed the areas (the canvas notes it when it
    // paints).
    bool canvasAnimating = false;
    // The canvas was last painted while an animation ran: it is repainted
    // once the layout is finished at once.
    bool canvasPaintedAnimating = false;
};
extern DockLayoutState DockLayout;
// Back to the state at start (tests, and a new main window).
void ResetDockLayout();

// ---- dock animation ----
// One step of the dock animation and the fades: the areas, the docked
// palettes and the drop indicator a part of the remaining way towards their
// targets; finish makes it the last step, which puts everything there.
void AnimateDockStep(bool finish);
// The animation timer's handler: the floating arrangement's step while
// that runs, else a dock animation step.
void OnAnimationTimer();
// The arrangement of floating palettes installs its step here (null: none).
using ArrangeStep = bool (*)();
void SetArrangeAnimationStep(ArrangeStep step);
// Every fading palette at full opacity; the fade list emptied.
void EndPanelFades();
// Puts a palette on the fade list at alpha 0 (fully transparent) unless it
// is there; true when it joined.
bool StartPanelFade(wxFrPanel* palette);
bool IsPanelFading(const wxFrPanel* palette);
// A palette going away leaves the fade list.
void RemovePanelFade(wxFrPanel* palette);
const std::vector<wxFrPanel*>& GetFadingPanels();
// True when there is no timer at all, or it runs with 2 or more steps left.
bool IsDockAnimationRunning();
// Ends the content rebuild of the palettes of the strip above the canvas,
// the two columns and the floating list.
void EndContentBatches();
// Lets the palettes of the strip above the canvas, the columns and the top
// strip be fitted to their areas.
void MarkPanelsFittable();
// The main window moves: every docked palette (or those of the two toolbar
// docks) goes to its recorded screen position plus the offset, which
// becomes its target; a running animation is finished first.
void MoveDockedPanelsBy(const wxPoint& offset);
// The main window's width changed: the right column's palettes move by dx.
void ShiftRightColumnPanels(int dx);
// The toolbars of the palettes in the two toolbar docks repaint with their
// children (the handler of the settled-layout thread event).
void RedrawToolbarDocks();
// A toolbar palette leaving its toolbar dock takes its content back into
// its frame and shows the frame again.
void ReleaseFromToolbarDock(wxFrPanel* palette);
// The thread event posted to the application when the dock layout has
// settled.
constexpr int DockLayoutSettledEvent = 2265;
// ---- docked sizing ----
void ScheduleDeferredLayout(int paletteId, bool add);
bool FitDockedPanels();
// The main window's deferred-layout timer ran out: lays out the contents
// of the palettes on the deferred list once the docks are quiet.
void RunDeferredLayout();
// The ids on the deferred list, in order.
const std::vector<int>& GetDeferredLayoutList();
// Fits one docked palette to its area; true when anything changed.
bool FitPanelToDock(wxFrPanel* palette);
// Gives each palette of list[first, end) (one column) the widest own
// minimum width of the others as its column minimum width.
void ApplyColumnMinWidths(DockList& list, int first, int end);
// ---- drag docking ----
bool DockAtCursor(wxFrPanel* palette, const wxPoint& point, bool probeOnly, int* state, int* previewState,
                  int* index);
bool FindDropTarget(const wxPoint& point, int* state, int* index, wxFrPanel* palette);
void SetDockingAllowed(wxFrPanel* palette, bool allowed);
void SetFloatingOnTop(bool on);
bool IsFloatingByDefault(const wxString& name);
// Whether a palette of that name may ever dock.
bool IsDockablePanelName(const wxString& name);
