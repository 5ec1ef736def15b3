#pragma once
// The palette the user resizes with the mouse: every edge and corner of the
// frame can be dragged, and a status bar along the bottom carries a grip in
// its right corner. The palette remembers the sizes the user gave it, one
// for floating, one for the strip above the canvas and one for the side
// columns, and it stores and restores its own placement.

#include "wxFrPanel.h"

#include <wx/timer.h>

class wxPanel;
class wxStatusBar;
class wxMouseCaptureLostEvent;

// Which of the palette's remembered sizes (rememberedSizes) is which.
namespace RememberedSize
{
constexpr int General = 0; // floating
constexpr int Strip = 1;   // the strip above the canvas
constexpr int Column = 2;  // the side columns
} // namespace RememberedSize

// The edges a mouse resize moves: bits that combine into the corners.
namespace ResizeZone
{
constexpr int Top = 1;
constexpr int Bottom = 2;
constexpr int Left = 4;
constexpr int Right = 8;
} // namespace ResizeZone

// The side of the square in the frame's bottom-right corner that resizes
// both the bottom and the right edge: four fifths of the status bar's
// height, set by every resizable palette built.
int GetGripZone();
// The band along the edges that resizes (the top band is two pixels
// narrower) and the length along an edge that counts as its corner.
int GetEdgeBand();
int GetCornerLength();
// The grip's colours: the lighter one while the palette is minimised.
const wxColour& GripColour(bool minimised);

class wxResPanel : public wxFrPanel
{
public:
    // Dynamic creation only: no status bar or grip.
    wxResPanel();
    wxResPanel(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& name,
               const wxString& contentText, void* unused, int dockState, CProstredi* controller,
               int contentFlags, bool pageStrip, int contentId, bool dockingAllowed);
    ~wxResPanel() override;

    // ---- the palette's operations this class answers itself ----
    void StoreContentHeight() override;
    // The minimum content size for the palette's own dock kind and its
    // content's present size state.
    wxSize GetMinContentSize() override;
    // The remembered size of the dock kind (the minimised frame size for
    // state 1), at least what the content needs in that state; state 3 is
    // the content's present state.
    wxSize GetMinContentSize(int dockKind, int sizeState);
    wxSize GetMinFrameSize(int sizeState) override;
    void EndDrag() override;
    bool IsResizable() const override { return true; }
    void OnSize(wxSizeEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void RestoreState(bool recompute, const wxPoint& pos) override;
    // Sizes, places and shows the built palette from its saved placement
    // (in place of ShowPanel).
    virtual void RestorePlacement(bool recompute);
    void SetSavedContentSize(const wxSize& contentSize) override;
    bool RouteMouseToResizer(wxMouseEvent& event) override;
    // The content panel's area: inside the painted frame, above the status
    // bar.
    wxSize GetPaletteClientSize() const override;

    // ---- the edge resizer ----
    // The mouse events of a child (the status bar, the grip) go to the
    // resizer too.
    void BindChildEvents(wxWindow* window);
    // The edge or corner (ResizeZone bits) at a point in frame coordinates.
    int HitTestEdge(const wxPoint& point) const;
    // One mouse event in frame coordinates; true when the resizer used it.
    bool ResizeByMouse(wxMouseEvent& event);
    // The frame takes a rectangle (-1 keeps a dimension) with the content
    // frozen meanwhile.
    void ApplyResizeRect(const wxRect& rect);
    // The pacing timer ran out: the rectangle left pending is applied.
    void OnResizeTimer(wxTimerEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnGripPaint(wxPaintEvent& event);
    // Mouse events of the frame and of the bound children.
    void OnResizeMouse(wxMouseEvent& event);
    // The name of the resize cursor shown now; empty for the default one.
    const wxString& GetResizeCursorName() const { return cursorName; }

    wxPanel* gripPanel = nullptr;
    // Upper bound of the frame height while resizing, of the minimum sizes
    // and of the size RestorePlacement gives; 0 or less: none.
    int maxHeight = -1;
    // Paces the frame changes of a mouse resize (one shot of 20 ms).
    wxTimer resizeTimer;
    // The last rectangle computed and not yet applied; width and height -1:
    // nothing is pending.
    wxRect pendingRect;
    wxWindow* enteredWindow = nullptr;
    int resizeZone = 0;
    wxPoint dragStartPoint;
    wxRect dragStartRect;
    // The frame size for the minimised state.
    wxSize savedFrameSize;
    wxStatusBar* bottomBar = nullptr;
    // Kept for derived palettes (the page strip keeps its page group here).
    int contentId = 0;

    static constexpr int ResizePacingMs = 20;

protected:
    // The window frozen while a resize step is applied: the content panel
    // (a palette whose content must keep drawing freezes less).
    virtual wxWindow* GetResizeFreezeWindow();

private:
    void SetResizeCursor(const wxString& name);
    // Places the status bar and the content panel inside the painted frame.
    void PlaceChildren();

    wxString cursorName;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxResPanel);
    wxDECLARE_EVENT_TABLE();
};
