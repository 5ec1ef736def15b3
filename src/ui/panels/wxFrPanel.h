#pragma once
// The palette window: a frame without decorations that floats above the
// main window or stands docked in one of the main window's six dock areas.
// It holds one content panel, which carries the title bar and the
// controls. Every tool palette derives from it.

#include "PaletteOwner.h"

#include "ShortcutDispatcher.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

class CProstredi;
class wxTPanel;
class wxDC;
class wxPen;

// One entry of the label switch list: the two texts and tooltips a control
// shows in the two label sets.
struct LabelChange
{
    wxString label;
    wxString alternativeLabel;
    wxString tooltip;
    wxString alternativeTooltip;
    wxWindow* control = nullptr;
};
using ArrayLabelChange = std::vector<LabelChange>;

// Menu commands a palette handles itself.
namespace PaletteCommand
{
constexpr int DockingSwitch = 9106; // the options menu's docking switch
constexpr int FocusCanvas = 5251;   // gives the keyboard focus to the sheet canvas
}

// Window ids of palettes that the framework treats on their own.
namespace PaletteId
{
constexpr int Marks = 3602;
constexpr int Appearance = 3608;
constexpr int MainToolbar = 3615;
constexpr int MarksDetails = 3619;
}

// ---- the painted frame ----
// The pen of the frame's outer top and left edge, shared by all palettes:
// black until the first palette sets it from its content's background.
const wxPen& GetPaletteEdgePen();
// The first palette's colour rule: only while the pen is still black, it
// becomes a light grey, or a grey a little darker than a light background
// so that the edge still shows on it.
void ApplyFrameColourRule(const wxColour& contentBackground);
// The pen back to black, so that the next palette sets it again (tests).
void ResetPaletteEdgePen();
// Draws the frame's rings, from the outside in, on a DC covering a whole
// frame of the size; border is the frame width (3 or 4).
void PaintPaletteFrame(wxDC& dc, const wxSize& size, int border);

// ---- the highlight frame ----
// The stroke of the highlight frame at the screen's resolution.
int HighlightStroke();
// The highlight frame's rectangle in the coordinates of a window at
// windowOrigin (screen), for a highlighted screen rectangle; a dimension
// too small for the stroke collapses to 0 at its centre.
wxRect HighlightFrameRect(const wxRect& screenRect, const wxPoint& windowOrigin, int stroke);
// Draws the highlight frame for a screen rectangle on a DC of a window whose
// screen position is windowOrigin: a wide light stroke, then a narrow
// darker one inside it.
void PaintHighlightFrame(wxDC& dc, const wxRect& screenRect, const wxPoint& windowOrigin);

// Where palettes read the shortcut table: by default the controller's.
// Null restores that.
void SetPaletteShortcutSource(ShortcutDispatcher::AccelSource source);

class wxFrPanel : public wxFrame, public PaletteOwner
{
public:
    // A plain frame without content panel, for two-step construction.
    wxFrPanel();
    wxFrPanel(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& name,
              const wxString& checkBoxLabel, int checkBoxId, int dockState, CProstredi* controller,
              int contentFlags, bool pageStrip, void* unused, bool edgeResize, int columns, int bottomBorder,
              bool restorePlacement);
    ~wxFrPanel() override;

    wxFrame* GetFrame() override { return this; }
    bool Destroy() override;

    // ---- virtual operations ----
    void ShowPanel(bool recompute, bool oneSize, const wxPoint& pos) override;
    bool GetReopenValue(int& value) override;
    bool IsPageStrip() const override;
    void ShowOptionsMenu(const wxPoint& position) override;
    void UpdateContent(bool first, bool second) override;
    bool IsInfoBar() const override;
    void StoreContentHeight() override;
    wxSize GetMinContentSize() override;
    wxSize GetMinFrameSize(int state) override;
    wxString GetPanelName() const override;
    bool SelectPage(int page, int subMode, bool keepSize, bool* frozen) override;
    void FocusContent() override;
    void SetContentMode(int mode, int flags) override;
    void BeginContentRebuild() override;
    void EndContentRebuild() override;
    bool IsRebuildingContent() const override;
    void EndDrag() override;
    void RecomputeSizes() override;
    bool IsResizable() const override;
    void OnAcceleratorsApplied() override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void ApplyAccelerators() override;
    void OnLayoutSaved() override;
    void OnSize(wxSizeEvent& event) override;
    void OnActivate(wxActivateEvent& event) override;
    void RestoreState(bool recompute, const wxPoint& pos) override;

    // The width the info bar takes in a row (the info palette overrides).
    virtual int GetInfoWidth();
    // Gives the palette's own menus their texts and shortcut keys again,
    // after the shortcuts or the language changed (the page strip's list
    // menu; nothing for the others).
    virtual void RelabelContent();

    // ---- content forwarders ----
    wxTPanel* GetTPanel() const { return contentPanel; }
    int GetCurrentPage() const;
    // The builders' ways into the content panel: borders and spacer sizes
    // are given at 96 dpi and scaled with the text.
    void AddItem(wxWindow* window, int border, int sizerFlags, bool showWhenMinimised, bool expandedOnly,
                 int modeMask, int column, int subModeMask, bool expand, bool track);
    void AddSpacer(const wxSize& size);
    void AddSizer(wxSizer* sizer, int border, int sizerFlags, bool showWhenMinimised, bool expandedOnly,
                  int modeMask, int subModeMask, bool expand);
    // Starts the content's next page.
    void AddPage();
    // Re-lays out the content (unless a palette is being shown) and
    // refreshes the palette.
    void RefreshContent();

    // ---- options menus (OptionsMenu.cpp) ----
    // The marks and appearance palettes' menu commands: the hidden mark
    // controls, the advanced items and the mark details requests.
    void OnPaletteMenuCommand(wxCommandEvent& event);
    // The right-click menu of a mark control on the palette's content.
    void OnMarkControlContextMenu(wxMouseEvent& event);

    // ---- dock lists, state and group work ----
    int GetDockIndex() const override;
    void MakeFloating() override;
    void SyncDockHeight();
    void OnDockingMenu(wxCommandEvent& event);
    wxSize GetPaletteClientSize() const override;
    // Sets or clears the palette's own stay-on-top style.
    void SetStayOnTop(bool on);
    bool IsStayOnTop() const;

    // ---- event handlers ----
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnClose(wxCloseEvent& event);
    // The character hook: the palette's shortcuts first, then the
    // navigation keys that reach the frame itself.
    void OnNavigationKey(wxKeyEvent& event);
    void OnFocusCanvas(wxCommandEvent& event);
    void ForwardWheelToCanvas(wxMouseEvent& event);
    // The shortcut lists the palette uses: the page strip's or the main.
    bool UsesPageShortcuts() const { return pageShortcuts; }

    // ---- docked sizing ----
    int GetMinContentHeight() override;
    void SetDockedSizeFromContent(const wxSize& contentSize) override;
    void SetDockedSize(int width, int height) override;
    void SetDockedSize(const wxSize& size) { SetDockedSize(size.x, size.y); }
    void FixClientSize(const wxSize& clientSize) override;
    void SetMinClientSize(const wxSize& clientSize) override;
    bool FitToDockArea() override;
    bool FitToDockAreaOnSize(wxRect* rect, bool* shrunk);
    bool FitSizeToScreenSpace(wxSize* size);
    void SetPanelRect(const wxRect& rect);
    void SetRectKeepingMinHeight(const wxRect& rect);
    void RepaintContentEdges();
    // One animation step's rectangle on a docked palette (nothing while the
    // user resizes it), and one step's size on a floating palette.
    void ApplyAnimatedRect(const wxRect& rect);
    void ApplyAnimatedSize(const wxSize& size);
    // The requested width becomes the palette's own minimum width; the
    // frame gets at least its column's minimum width.
    void SetMinSize(const wxSize& size) override;
    // The palette's minimum width: its own, or its column's when larger.
    void ApplyColumnMinWidth(int columnMinWidth);
    // The docked size cut to the space at a screen position; true when the
    // frame must take it. shrunk: a palette that cannot be resized came out
    // smaller than its docked size.
    bool FitSizeAtPosition(const wxPoint& position, wxSize* size, bool* shrunk);
    // A rectangle (by default the target position with the docked size)
    // cut to the space of the palette's own area; true when the cut size
    // differs from the frame's.
    bool ClipPanelRectToArea(wxRect* rect, bool* shrunk);
    bool ClipPanelRectToArea(const wxRect& given, wxRect* rect, bool* shrunk);
    // Palette code's size request: the docked size, cut to the space.
    void SetPanelSize(const wxSize& size);
    // The frame size less the client size: what the painted frame takes.
    wxSize GetFrameDecoration() const;
    // Tracks a window that lies outside the content's sizers (null: none).
    void TrackItem(wxWindow* window, bool showWhenMinimised, bool expandedOnly, int modeMask, int subModeMask);

    // ---- dock layout ----
    // Records where the palette must stand; false when it already stands
    // there and that was its target.
    bool SetTargetPosition(const wxPoint& position);
    // The width the palette takes in a row: a full-row info bar takes the
    // whole row.
    int GetDockRowWidth();
    // An info bar fills its row unless the document shows the automatic
    // mode with a tool other than custom marks.
    bool IsFullRowInfoBar();

    // ---- drag docking ----
    void OnMove(wxMoveEvent& event);

    // ---- highlight ----
    void DrawHighlight();
    // Shows the highlight frame (or this palette's part of another's) as
    // the highlight state now asks: repaints when that differs from what
    // was painted last.
    void ShowHighlightLook();
    // One request of the highlight throttle: true when this one may draw.
    bool TakeHighlightTurn();
    // The screen rectangle the highlight frame is painted on now: the own
    // rectangle when highlighted, the overlap, or empty.
    wxRect HighlightLookWanted() const;

    // ---- placement ----
    // Moves the palette to the rectangle's position kept on a display (at
    // least its title part visible) and takes that as its target.
    void PlaceFloating(wxRect& rect);
    // A floating palette whose title (or toolbar gripper) left every
    // display comes back onto one.
    void EnsureOnScreen();

    // ---- labels ----
    void AddLabelChange(wxWindow* control, const wxString& label, const wxString& alternativeLabel,
                        const wxString& tooltip, const wxString& alternativeTooltip);
    bool SwitchLabels(bool alternative, bool force, bool relayout);

protected:
    ArrayLabelChange labelChanges;

private:
    void PlaceContent();
    // Keeps the control inside the palette that took the focus last.
    void OnChildFocus(wxChildFocusEvent& event);
    // The control that gets the focus when the palette is activated: the
    // one focused last, with the replacements some palettes make; null for
    // the content panel.
    wxWindow* ControlToFocus() const;

    // The shortcut dispatcher ApplyAccelerators chose, and its lists.
    std::unique_ptr<ShortcutDispatcher> shortcuts;
    bool pageShortcuts = false;
    // The highlight frame's rectangle at the last paint (empty: none).
    wxRect paintedHighlight;
    // The control focused last; cleared by the toolkit when it goes.
    wxWeakRef<wxWindow> lastFocus;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxFrPanel);
    wxDECLARE_EVENT_TABLE();
};

