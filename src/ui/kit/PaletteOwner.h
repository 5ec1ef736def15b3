#pragma once
// A palette window as the kit's content panel, title bar and timers see it.
// The palette framework's window class implements it; the kit only ever
// holds a palette through this interface, so that the kit does not depend
// on the framework built on top of it. The fields are the palette's own
// state, shared by the framework's parts (docking, sizing, relayout,
// dragging, highlight); they keep the order and meaning of the palette's
// record. Everything here belongs to the GUI thread.

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxFrame;
class wxWindow;
class wxTPanel;
class wxSizeEvent;
class wxActivateEvent;
class wxMouseEvent;
class wxUpdateUIEvent;

// Dock states: where a palette stands.
namespace DockState
{
constexpr int AboveCanvas = 0;  // strip above the sheet canvas (area 7355)
constexpr int LeftColumn = 1;   // left palette column (area 7353, "LPanel")
constexpr int TopStrip = 2;     // top palette strip (area 7356)
constexpr int Floating = 3;     // floating: no area
constexpr int TopToolbar = 4;   // top toolbar dock (area 7358, horizontal)
constexpr int RightColumn = 5;  // right palette column (area 7354, "RPanel")
constexpr int LeftToolbar = 6;  // left toolbar dock (area 7357, vertical)
constexpr int Count = 7;
// A saved or requested state of 7 or more reads as floating.
inline int Normalise(int state) { return state >= Count ? Floating : state; }
}

// Window ids of the dock areas.
namespace DockAreaId
{
constexpr int LeftColumn = 7353;
constexpr int RightColumn = 7354;
constexpr int AboveCanvas = 7355;
constexpr int TopStrip = 7356;
constexpr int LeftToolbar = 7357;
constexpr int TopToolbar = 7358;
}

class PaletteOwner
{
public:
    virtual ~PaletteOwner() = default;

    // The palette's frame.
    virtual wxFrame* GetFrame() = 0;

    // ---- virtual operations of a palette (base behaviour in the frame) ----
    virtual void ShowPanel(bool recompute, bool oneSize, const wxPoint& pos) = 0;
    virtual bool GetReopenValue(int& value) = 0;
    virtual bool IsPageStrip() const = 0;
    virtual void ShowOptionsMenu(const wxPoint& position) = 0;
    virtual void UpdateContent(bool first, bool second) = 0;
    virtual bool IsInfoBar() const = 0;
    virtual void StoreContentHeight() = 0;
    virtual wxSize GetMinContentSize() = 0;
    // state: 0 normal, 1 minimised, 2 expanded, 3 the content's present state.
    virtual wxSize GetMinFrameSize(int state) = 0;
    virtual wxString GetPanelName() const = 0;
    virtual bool SelectPage(int page, int subMode, bool keepSize, bool* frozen) = 0;
    virtual void FocusContent() = 0;
    virtual void SetContentMode(int mode, int flags) = 0;
    virtual void BeginContentRebuild() = 0;
    virtual void EndContentRebuild() = 0;
    virtual bool IsRebuildingContent() const = 0;
    virtual void EndDrag() = 0;
    virtual void RecomputeSizes() = 0;
    virtual bool IsResizable() const = 0;
    virtual void OnAcceleratorsApplied() = 0;
    virtual void OnUpdateUI(wxUpdateUIEvent& event) = 0;
    virtual void ApplyAccelerators() = 0;
    virtual void OnLayoutSaved() = 0;
    virtual void OnSize(wxSizeEvent& event) = 0;
    virtual void OnActivate(wxActivateEvent& event) = 0;
    virtual void RestoreState(bool recompute, const wxPoint& pos) = 0;

    // ---- what the content panel and the title bar ask of their palette ----
    // The stored minimum height as a content height.
    virtual int GetMinContentHeight() = 0;
    // The size the palette takes in its dock, from its content's size.
    virtual void SetDockedSizeFromContent(const wxSize& contentSize) = 0;
    // The docked size; -1 keeps a dimension.
    virtual void SetDockedSize(int width, int height) = 0;
    // Fixes (minimum and maximum) or bounds from below the client size.
    virtual void FixClientSize(const wxSize& clientSize) = 0;
    virtual void SetMinClientSize(const wxSize& clientSize) = 0;
    // Cuts a docked palette to its area's space; true when it changed.
    virtual bool FitToDockArea() = 0;
    // Takes a docked palette out of its dock and lets it float.
    virtual void MakeFloating() = 0;
    // A resizable palette remembers a content size; others ignore it.
    virtual void SetSavedContentSize(const wxSize& /*contentSize*/) {}
    // ---- the page strip's own operations (base behaviour: nothing) ----
    // Fits the palette's minimum height to its thumbnail list (only while
    // expanded); with grow the docked size grows to it.
    virtual void FitToList(bool /*grow*/) {}
    // Switches the thumbnail list between one and two columns for a width;
    // true when it switched.
    virtual bool AdaptColumnsToWidth(int /*width*/) { return false; }
    // The current page group rotates its pages automatically.
    virtual bool IsCurrentPageGroupAutoRotated() const { return false; }
    // The height of the thumbnail list, which keeps its height when the
    // content panel changes its size state.
    virtual int GetPageListHeight() const { return 0; }
    // A resizable palette's edge resizer takes a mouse event of its content
    // first; true when it handled it.
    virtual bool RouteMouseToResizer(wxMouseEvent& /*event*/) { return false; }
    // Index in the list of the palette's dock state, -1 when absent.
    virtual int GetDockIndex() const = 0;
    // The palette's size as the frame paints it: frame size less the
    // painted frame (and less a status bar where there is one).
    virtual wxSize GetPaletteClientSize() const = 0;

    // ---- the palette's state, shared by the framework's parts ----
    bool idsDetached = false;
    bool alternativeLabels = false;
    bool menuOpen = false;
    wxRect highlightOverlap;          // screen coordinates; empty: w or h <= 0
    int highlightCountdown = 0;       // bit 2048 forces drawing
    wxPoint dockedScreenPos;
    bool dockSlotValid = false;
    wxWindow* toolbar = nullptr;      // a toolbar palette's toolbar
    bool moved = false;
    bool noPlacementSave = false;
    int storedMinHeight = -1;
    unsigned char alpha = 255;
    wxString title;
    wxSize clientOffset;
    bool autoHidden = false;
    int dockState = DockState::Floating;
    bool hasToolbar = false;
    int placementValue = 0;
    int floatingOnly = 0;
    bool dockingAllowed = true;
    bool restorePlacement = false;
    int layoutInt = 0;
    int ownMinWidth = 0;
    wxTPanel* contentPanel = nullptr;
    int minWidth = 20;
    int minHeight = 20;
    int dockHeight = 0;
    bool dockFlag = false;
    int lineExtent = 0;
    bool lastInLine = false;
    bool dragging = false;
    wxPoint targetPos;
    wxRect slotRect;
    bool sizingGuard = true;
    int userWidth = 0;
    wxSize shownMinSize;
    bool pageStrip = false;
    wxSize rememberedSizes[3];
    wxString name;
};
