/*
 * Runs the borderless tool windows that float over the main window or sit in a dock list. Such a
 * palette paints its own border inside its client area and puts one content panel within it, to
 * which page, item and size calls are passed on. The full constructor registers the palette,
 * builds the content, takes over a saved placement and files the palette in a dock list; the
 * destructor saves the placement while that list entry still exists, then undoes the rest.
 * Palettes share state through Palettes, PaletteFrame, the dock lists and one edge pen, so a
 * change made by one reaches the others. Size and activation events act at once, while the work
 * after a move waits for the next update event with the mouse button up.
 */
#include "wxFrPanel.h"

#include "Accel.h"
#include "CProstredi.h"
#include "Casovac.h"
#include "ChildIdPool.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "EditingServices.h"
#include "GtkScreen.h"
#include "KitHost.h"
#include "KitState.h"
#include "PaletteFontSize.h"
#include "PaletteGlobals.h"
#include "PointerSource.h"
#include "WindowRegistry.h"
#include "wxPCheckBox.h"
#include "wxStaticTextE.h"
#include "wxTPanel.h"
#include "wxTextPanel.h"
#include "wxVAuiToolBar.h"
#include "wxVButPanel.h"
#include "wxRBPanel.h"
#include "wxWrapText.h"

#include <wx/cshelp.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Without a native border or caption, the frame and client area are the same size. The border
// arithmetic below relies on this.
constexpr long PaletteStyle = wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR | wxBORDER_NONE;

// The content flag of toolbar palettes.
constexpr int ToolbarFlag = 0x40;

// The dock metric the content inset is taken from.
int DockMetric()
{
    return ScaleForFont(3, 0.7f);
}

// One pen serves all palettes. It is created on first use, so its construction does not depend on
// the order in which static objects are set up.
wxPen& EdgePen()
{
    static wxPen pen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID);
    return pen;
}

ShortcutDispatcher::AccelSource& ShortcutSource()
{
    static ShortcutDispatcher::AccelSource source;
    return source;
}

// A source that has been set has the last word: if it yields null, the controller is not asked
// instead.
const Accel* ControllerShortcuts()
{
    if (ShortcutSource())
        return ShortcutSource()();
    return Palettes.controller ? Palettes.controller->GetAccel() : nullptr;
}

// The last step no longer counts as running, so OnUpdateUI resumes its normal work while the timer
// may still be about to finish.
bool AnimationRunsOn()
{
    const Casovac* timer = GetAnimationTimer();
    return timer != nullptr && timer->IsRunning() && timer->stepsLeft > 1;
}

bool IsNavigationKey(int key)
{
    switch (key)
    {
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_TAB:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_END:
    case WXK_NUMPAD_TAB:
        return true;
    default:
        return false;
    }
}
} // namespace

// ---- the painted frame ----

const wxPen& GetPaletteEdgePen()
{
    return EdgePen();
}

// Black is also the mark that no colour has been chosen yet, so this lets ApplyFrameColourRule
// choose again.
void ResetPaletteEdgePen()
{
    EdgePen().SetColour(wxColour(0, 0, 0));
}

// Picks the edge colour once: after the first run the red part is no longer 0, and further calls
// return at once until ResetPaletteEdgePen. The darker grey is at least 201 - 50 = 151, so neither
// the cast nor the test for red 0 can go wrong.
void ApplyFrameColourRule(const wxColour& background)
{
    wxPen& pen = EdgePen();
    if (pen.GetColour().Red() != 0)
        return;
    pen.SetColour(wxColour(227, 227, 227));
    // The weights add up to 1024, so the shift by 10 brings the sum back to 0..255. A background
    // of 240, 240, 240 gives 240; that is 13 away from 227, below the threshold of 40, so the edge
    // becomes 200. A background of 128 keeps the edge at 227.
    const int luma = (306 * background.Red() + 601 * background.Green() + 117 * background.Blue()) >> 10;
    const int threshold = Palettes.frameBorder == 4 ? 50 : 40;
    if (luma > 200 && std::abs(227 - luma) < threshold)
    {
        const unsigned char grey = static_cast<unsigned char>(luma - threshold);
        pen.SetColour(wxColour(grey, grey, grey));
    }
}

// Draws nested one-pixel rings from the outside in. DrawLine leaves out its end point, so the top
// and left lines stop short of the far corners, and the right and bottom lines, drawn one pixel
// longer, fill them.
void PaintPaletteFrame(wxDC& dc, const wxSize& size, int border)
{
    static const wxPen darkGrey(wxColour(105, 105, 105), 1, wxPENSTYLE_SOLID);
    static const wxPen white(wxColour(255, 255, 255), 1, wxPENSTYLE_SOLID);
    static const wxPen grey(wxColour(160, 160, 160), 1, wxPENSTYLE_SOLID);
    const int w = size.x;
    const int h = size.y;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);

    dc.SetPen(EdgePen());
    dc.DrawLine(0, 0, w - 1, 0);
    dc.DrawLine(0, 0, 0, h - 1);
    dc.SetPen(darkGrey);
    dc.DrawLine(w - 1, 0, w - 1, h);
    dc.DrawLine(0, h - 1, w, h - 1);

    dc.SetPen(white);
    dc.DrawLine(1, 1, w - 2, 1);
    dc.DrawLine(1, 1, 1, h - 2);
    dc.SetPen(grey);
    dc.DrawLine(w - 2, 1, w - 2, h - 2);
    dc.DrawLine(1, h - 2, w - 1, h - 2);

    // Offset of the innermost ring. With a border of 3 the rings lie at 0, 1 and 2; from 4 on
    // there is one more light and grey ring, and the last ring moves to 3.
    int u = 2;
    if (border >= 4)
    {
        dc.SetPen(white);
        dc.DrawLine(2, 2, w - 3, 2);
        dc.DrawLine(2, 2, 2, h - 3);
        dc.SetPen(grey);
        dc.DrawLine(w - 3, 2, w - 3, h - 3);
        dc.DrawLine(2, h - 3, w - 2, h - 3);
        u = 3;
    }

    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), 1, wxPENSTYLE_SOLID));
    dc.DrawLine(u, u, w - u - 1, u);
    dc.DrawLine(u, u, u, h - u - 1);
    dc.DrawLine(w - u - 1, u, w - u - 1, h - u);
    dc.DrawLine(u, h - u - 1, w - u - 1, h - u - 1);
}

// ---- the highlight frame ----

int HighlightStroke()
{
    // The scaling changes with the screen resolution in three ranges: up to 140, 141 to 180, and
    // above.
    const int dpi = GetScreenDpiY();
    if (dpi <= 140)
        return GetHiDpiScaled(3);
    if (dpi <= 180)
        return ScaleForFont(3, 0.9f);
    return ScaleForFont(3, 0.8f);
}

// Turns a rectangle in screen coordinates into one to be drawn in the window. The pen is centred
// on the outline, so the rectangle shrinks by half a stroke on each side to keep the line inside.
// With stroke 3, a window at 100 of width 200 and an origin of 90, x is 11 and the width 198, so
// the line covers pixels 10 to 209.
wxRect HighlightFrameRect(const wxRect& screenRect, const wxPoint& windowOrigin, int stroke)
{
    const int half = stroke / 2;
    wxRect rect(screenRect.x - windowOrigin.x + half, screenRect.y - windowOrigin.y + half,
                screenRect.width - stroke + 1, screenRect.height - stroke + 1);
    // A window narrower than the stroke keeps a line at its centre.
    const int slack = stroke % 2 == 0 ? 1 : 2;
    // With a stroke of 3 this holds for windows up to 3 pixels wide: 3 pixels leave a width of 1,
    // and 0 > -1 collapses it to a line. At 4 pixels the width is 2 and the rectangle stays.
    if (2 * half - 2 > rect.width - slack)
    {
        rect.x += rect.width / 2;
        rect.width = 0;
    }
    if (2 * half - 2 > rect.height - slack)
    {
        rect.y += rect.height / 2;
        rect.height = 0;
    }
    return rect;
}

void PaintHighlightFrame(wxDC& dc, const wxRect& screenRect, const wxPoint& windowOrigin)
{
    const int stroke = HighlightStroke();
    const wxRect rect = HighlightFrameRect(screenRect, windowOrigin, stroke);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(100, 255, 255), stroke, wxPENSTYLE_SOLID));
    dc.DrawRectangle(rect);
    // The second, darker line runs along the middle of the first and leaves a third of the stroke
    // light on either side: a stroke of 3 gets a core of 1, a stroke of 6 a core of 2.
    dc.SetPen(wxPen(wxColour(0, 220, 220), stroke - 2 * (stroke / 3), wxPENSTYLE_SOLID));
    dc.DrawRectangle(rect);
}

// Replaces the source for all palettes. An empty source brings the controller's shortcuts back.
void SetPaletteShortcutSource(ShortcutDispatcher::AccelSource source)
{
    ShortcutSource() = std::move(source);
}

// ---- construction and destruction ----

wxIMPLEMENT_DYNAMIC_CLASS(wxFrPanel, wxFrame);

wxBEGIN_EVENT_TABLE(wxFrPanel, wxFrame)
    EVT_ERASE_BACKGROUND(wxFrPanel::OnEraseBackground)
    EVT_PAINT(wxFrPanel::OnPaint)
    EVT_MOUSEWHEEL(wxFrPanel::ForwardWheelToCanvas)
    EVT_SIZE(wxFrPanel::OnSize)
    EVT_MOVE(wxFrPanel::OnMove)
    EVT_ACTIVATE(wxFrPanel::OnActivate)
    EVT_CLOSE(wxFrPanel::OnClose)
    EVT_MENU(PaletteCommand::DockingSwitch, wxFrPanel::OnDockingMenu)
    EVT_MENU(PaletteCommand::FocusCanvas, wxFrPanel::OnFocusCanvas)
    EVT_CHAR_HOOK(wxFrPanel::OnNavigationKey)
wxEND_EVENT_TABLE()

wxFrPanel::wxFrPanel()
{
    // Needed for creation by class name. It makes a bare frame without content, registration or
    // dock list entry, which is one reason why the methods test contentPanel before using it.
    Create(nullptr, 0, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame");
}

// The order of the steps matters: the border width must be settled before the content is placed,
// the content must exist before its offset and background are read, and the dock state must be
// final before the palette is filed in a list. A controller passed here becomes the shared one for
// all palettes, also when it is null.
wxFrPanel::wxFrPanel(wxWindow* parent, wxWindowID id, const wxString& title_, const wxString& name_,
                     const wxString& checkBoxLabel, int checkBoxId, int dockState_, CProstredi* controller,
                     int contentFlags, bool pageStrip_, void* /*unused*/, bool edgeResize, int columns,
                     int bottomBorder, bool restorePlacement_)
{
    InstallPaletteFramework();
    Create(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, PaletteStyle, "frame");
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));

    // A negative state stands for floating, here and in saved placements; other values go through
    // Normalise.
    dockState = dockState_ < 0 ? DockState::Floating : DockState::Normalise(dockState_);
    title = title_;
    name = name_;
    pageStrip = pageStrip_;
    restorePlacement = restorePlacement_;

    RegisterWindow(this);
    Palettes.layoutDirty = true;

    wxFont font = GetFont();
    font.SetPointSize(GetPaletteFontSize());
    SetFont(font);

    Palettes.controller = controller;
    hasToolbar = (contentFlags & ToolbarFlag) != 0;

    // The border width is shared, so one palette created on such a screen widens the border in the
    // size calculations of all palettes.
    if (GetScreenDpiY() > 180)
        Palettes.frameBorder = 4;

    const int displayMode = controller ? controller->GetMode() : 4;
    contentPanel = new wxTPanel(this, title, checkBoxLabel, checkBoxId, contentFlags, edgeResize, displayMode,
                                columns, bottomBorder);
    PlaceContent();

    // The frame is undecorated: the content's place in the frame is its
    // place in the client area.
    const wxPoint offset = contentPanel->GetPosition();
    clientOffset = wxSize(offset.x, offset.y);
    // Splits the dock metric into the part the border already takes and the rest. If the metric
    // were 5 and the border 3, the inset would be 3 and the rest 2. Palettes with resize edges
    // leave these shared values alone.
    if (!edgeResize)
    {
        PaletteFrame.inset = clientOffset.x;
        PaletteFrame.insetRest = DockMetric() - clientOffset.x;
    }

    ApplyFrameColourRule(contentPanel->GetBackgroundColour());

    // Stays -1 unless a saved placement is found. A saved placement overrides the dock state
    // passed by the caller.
    int index = -1;
    if (restorePlacement && controller)
    {
        const int found = controller->panelplacements.FindPanelPlacement(name);
        if (found >= 0)
        {
            const PozicePanelu& record = controller->panelplacements.At(size_t(found));
            dockState = record.dockState < 0 ? DockState::Floating : DockState::Normalise(record.dockState);
            index = record.dockIndex;
        }
    }
    FilePanelInDockList(this, dockState, index);

    // These two are bound here and not in the event table, so a palette made by the default
    // constructor does not get them.
    Bind(wxEVT_UPDATE_UI, &wxFrPanel::OnUpdateUI, this, GetId());
    Bind(wxEVT_CHILD_FOCUS, &wxFrPanel::OnChildFocus, this);
    // The palette's shortcuts work while none of its controls has the
    // focus, too.
    RouteKeysWithoutFocus(this);
}

// The placement is saved first, because it needs the content panel and GetDockIndex, which
// searches the dock lists. The palette then leaves the lists before the others are laid out again,
// so that no room is planned for it.
wxFrPanel::~wxFrPanel()
{
    RemovePanelFade(this);
    Palettes.layoutDirty = true;
    if (Palettes.activePanel == this)
        Palettes.activePanel = nullptr;

    CProstredi* controller = Palettes.controller;
    // Nothing is saved while the whole interface closes, when saving was switched off for this
    // palette, or when it does not restore placements in the first place.
    if (!Palettes.closing && !noPlacementSave && restorePlacement && controller && contentPanel)
    {
        controller->panelplacements.SetPanelPlacement(
            name, wxRect(GetScreenPosition(), GetSize()), dockState, contentPanel->GetSizeState(), placementValue,
            contentPanel->IsExpanded(), floatingOnly, GetDockIndex(), contentPanel->GetOwnerSize());
    }

    RemovePanelFromDockLists(this);

    if (!Palettes.closing)
    {
        ClearPanelHighlight(false);
        if (GetId() == PaletteId::Marks)
        {
            // The custom-mark tool belongs to the marks palette: it ends
            // with it, and so does the marks-details palette.
            const EditingServices& services = GetEditingServices();
            DataProstredi* document = controller ? &controller->GetDocument() : nullptr;
            // The edit mode is changed back only if it is still 4, so a tool picked in the
            // meantime is kept. The services are optional callbacks and are tested before each
            // call.
            if (document && services.getEditMode && services.getEditMode(document) == 4)
            {
                if (services.setEditMode)
                    services.setEditMode(document, 3, nullptr);
                controller->RefreshViews(false, false, false, false, false);
            }
            if (wxWindow* details = LookupWindow(PaletteId::MarksDetails))
                details->Close();
        }
        RelayoutPanels(-1, DockState::Floating, false, false, false, dockState == DockState::Floating, nullptr);
    }

    UnregisterWindow(this);
    // The children go while the palette is still whole: their last events
    // must not reach a palette half destroyed.
    contentPanel = nullptr;
    DestroyChildren();
}

bool wxFrPanel::Destroy()
{
    // wxWidgets deletes a top-level window later, not within this call, so the ids are given up
    // now. The flag keeps a second Destroy call from detaching them again.
    if (!idsDetached)
        DetachWindowIds(this);
    idsDetached = true;
    return wxFrame::Destroy();
}

// Keeps the content clear of the painted border. It has to run again whenever the border width or
// the content's parent changes.
void wxFrPanel::PlaceContent()
{
    if (contentPanel)
        contentPanel->Move(Palettes.frameBorder, Palettes.frameBorder);
}

// ---- virtual operations ----

bool wxFrPanel::GetReopenValue(int& value)
{
    value = 0;
    return pageStrip;
}

bool wxFrPanel::IsPageStrip() const { return pageStrip; }

void wxFrPanel::UpdateContent(bool, bool) { Refresh(true); }

bool wxFrPanel::IsInfoBar() const { return false; }

void wxFrPanel::StoreContentHeight()
{
    if (!contentPanel)
        return;
    // The height kept for docking is the stored minimum height, if there is one and the palette is
    // not minimised. Otherwise it is the height of the current size state plus the border: a frame
    // of 206 with a border of 3 has a client height of 200, so a state height of 120 gives 126.
    const int state = contentPanel->GetSizeState();
    if (state != SizeState::Minimised && storedMinHeight != -1)
        dockHeight = storedMinHeight;
    else
        dockHeight = GetSize().y + contentPanel->GetStateSize(state).y - GetPaletteClientSize().y;
}

wxSize wxFrPanel::GetMinContentSize() { return wxSize(userWidth, minHeight); }

// The minimum content size as a frame size: what the painted frame takes
// is added back in each dimension.
wxSize wxFrPanel::GetMinFrameSize(int)
{
    const wxSize content = GetMinContentSize();
    const wxSize client = GetPaletteClientSize();
    const wxSize frame = GetSize();
    return wxSize(std::max(0, content.x + client.x - frame.x), std::max(0, content.y + client.y - frame.y));
}

wxString wxFrPanel::GetPanelName() const { return name; }

bool wxFrPanel::SelectPage(int page, int subMode, bool keepSize, bool* frozen)
{
    return contentPanel ? contentPanel->SelectPage(page, subMode, keepSize, frozen) : false;
}

// OnActivate calls this for page strips in place of its own focus handling; this version leaves
// the focus where it is.
void wxFrPanel::FocusContent() {}

// The mode goes to both the toolbar and the content, the flags to the toolbar alone. A missing
// toolbar or one of another class is passed over.
void wxFrPanel::SetContentMode(int mode, int flags)
{
    if (auto* bar = dynamic_cast<wxVAuiToolBar*>(toolbar))
        bar->SetToolMode(mode, flags);
    if (contentPanel)
        contentPanel->SetContentMode(mode);
}

void wxFrPanel::BeginContentRebuild() {}
void wxFrPanel::EndContentRebuild() {}
bool wxFrPanel::IsRebuildingContent() const { return false; }
// Drops the pending move, so that OnUpdateUI does not lay the palettes out for it.
void wxFrPanel::EndDrag() { moved = false; }
void wxFrPanel::RecomputeSizes() {}
bool wxFrPanel::IsResizable() const { return false; }
void wxFrPanel::OnAcceleratorsApplied() {}
void wxFrPanel::OnLayoutSaved() {}

int wxFrPanel::GetInfoWidth() { return minWidth; }
void wxFrPanel::RelabelContent() {}

// Serves as the palette's regular housekeeping: it ends stale fades, fits info bars to a changed
// width and notices the end of a move. While an animation runs, layout is left alone.
// DrawHighlight runs on each way out, so the highlight keeps up in all cases.
void wxFrPanel::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (event.GetId() != GetId())
    {
        DrawHighlight();
        return;
    }
    if (AnimationRunsOn())
    {
        DrawHighlight();
        return;
    }
    // Fades left behind by an animation that no longer runs end now.
    const Casovac* timer = GetAnimationTimer();
    // The timer is tested again because this point is also reached while it is on its last step;
    // those fades may still end by themselves.
    if (!GetFadingPanels().empty() && (!timer || !timer->IsRunning()))
        EndPanelFades();

    const wxSize client = GetPaletteClientSize();
    if (contentPanel && client.x != contentPanel->GetSize().x && IsInfoBar())
    {
        // Layout on resize is off while the limit and the size are set, so the content is not laid
        // out for sizes in between. It must be switched on again on every path.
        contentPanel->SetLayoutOnSize(false);
        wxRect cut;
        bool shrunk = false;
        if (!Palettes.closing && FitToDockAreaOnSize(&cut, &shrunk))
        {
            const wxSize frame = GetSize();
            // The cut is a frame size; adding client minus frame takes the border off. A cut of
            // 306 with a border of 3 gives a content width of 300.
            const wxSize target(cut.width + client.x - frame.x, cut.height + client.y - frame.y);
            contentPanel->SetMaxContentSize(target, shrunk);
            contentPanel->SetSizeLimited(target, false);
        }
        contentPanel->SetLayoutOnSize(true);
    }

    // The end of a move is found by polling the button. The flag is cleared before the relayout,
    // so that an update event arriving during it does not start another.
    if (!IsLeftButtonDown())
    {
        dragging = false;
        if (moved)
        {
            moved = false;
            RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
        }
    }

    DrawHighlight();
}

// Page strips use the page shortcuts unless they are minimised; all other palettes use the main
// list. The choice is fixed when this runs, so it must be called again after the size state
// changes.
void wxFrPanel::ApplyAccelerators()
{
    pageShortcuts = pageStrip && contentPanel && contentPanel->GetSizeState() != SizeState::Minimised;
    const bool mainList = !pageShortcuts;
    // The commands of the shortcuts go to the palette first (its own
    // commands), then to the main window.
    wxFrPanel* self = this;
    // The dispatcher belongs to this palette, so the plain pointer in the callback does not
    // outlive it. A command the palette handles does not reach the main window.
    shortcuts = std::make_unique<ShortcutDispatcher>(
        &ControllerShortcuts,
        [self](int command) {
            if (SendMenuCommand(self, command))
                return true;
            return SendMenuCommand(LookupWindow(KitWindowId::MainWindow), command);
        },
        mainList, pageShortcuts);
    OnAcceleratorsApplied();
}

// The event is not skipped on purpose: the default frame handler of wxWidgets stretches a lone
// child over the whole client area, which would cover the painted border.
void wxFrPanel::OnSize(wxSizeEvent&)
{
    Palettes.layoutDirty = true;
    if (contentPanel)
    {
        const wxSize client = GetPaletteClientSize();
        wxRect cut;
        bool shrunk = false;
        if (!Palettes.closing)
            FitToDockAreaOnSize(&cut, &shrunk);
        // If the dock area cut the palette down, the content is capped at the cut size less the
        // border. Otherwise the cap is set to the current size with the limit flag off. While the
        // interface closes no fitting is done, so the second case applies.
        if (shrunk)
        {
            const wxSize frame = GetSize();
            contentPanel->SetMaxContentSize(
                wxSize(cut.width + client.x - frame.x, cut.height + client.y - frame.y), true);
        }
        else
            contentPanel->SetMaxContentSize(contentPanel->GetSize(), false);
        PlaceContent();
        // Skipped while code that sizes the palette itself holds the guard or a panel is being
        // shown, as the content size is then set elsewhere.
        if (!sizingGuard && !Palettes.showingPanel)
            contentPanel->SetSizeLimited(client, false);
    }
    Refresh(false);
}

namespace
{

// The modal dialog shown last, if one is shown.
wxDialog* ShownModalDialog()
{
    // Later entries replace earlier ones, so with nested dialogs the innermost one is returned and
    // not the one it blocks.
    wxDialog* shown = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->IsShown())
            shown = dialog;
    return shown;
}

} // namespace

void wxFrPanel::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    // A click on a palette while a modal dialog waits makes the window
    // manager raise the palette, maybe over the dialog, which the user then
    // can no longer reach; the dialog comes back on top.
    if (event.GetActive())
        if (wxDialog* dialog = ShownModalDialog())
        {
            dialog->Raise();
            return;
        }
    // Activation also arrives while the interface is being built or torn down, when the lists and
    // the focus must not be touched.
    if (!interfaceActive || !mainWindowReady || Palettes.closing)
        return;

    if (contentPanel)
        contentPanel->SetTitleActive(event.GetActive());

    if (event.GetActive())
    {
        if (dockState == DockState::Floating)
        {
            // Moves the palette to the end, which keeps the floating list in order of activation:
            // from A, B, C, activating A gives B, C, A.
            DockList& floating = GetDockList(DockState::Floating);
            auto found = std::find(floating.begin(), floating.end(), this);
            if (found != floating.end())
            {
                floating.erase(found);
                floating.push_back(this);
            }
        }
        // Activating another palette ends the fades still running.
        if (!IsPanelFading(this))
            EndPanelFades();
        Palettes.layoutDirty = true;
        // The keep-above state is left alone here and below: each change of
        // it is a request to the window manager, which may answer it by
        // activating the palette changed (matchbox does, as the standard
        // allows). Two palettes then take the activation from each other
        // without end, and the window is never drawn again. The window
        // manager raises the palette it activates, and the palettes float
        // on the main window as its tool windows.
        if (IsPageStrip())
            FocusContent();
        else if (contentPanel)
        {
            // The text-mark editor must not take the focus for its own. The
            // toolkit delivers the focus after the call, before the queued
            // calls run: tracking resumes with them.
            textFocusTracking = false;
            if (wxWindow* remembered = ControlToFocus())
                remembered->SetFocus();
            else
                contentPanel->SetFocus();
            CallAfter([]() { textFocusTracking = true; });
        }
        // Not reset on deactivation, so it names the palette activated last, even when the main
        // window has the focus. The destructor clears it.
        Palettes.activePanel = this;
    }
}

namespace
{
constexpr int AppearancePaletteId = 3608;
constexpr int InfoPaletteId = 3613;
constexpr int SheetPaletteId = 3601;

// A null window gives false, since the cast yields null; ControlToFocus relies on this when
// nothing is remembered.
bool IsButtonPanelRadio(const wxWindow* window)
{
    return dynamic_cast<const wxXRadioButton*>(window) && window->GetId() >= ChildIdPool::FirstId &&
           window->GetId() < ChildIdPool::FirstId + ChildIdPool::Size;
}

// The picture button of the group whose radio button is on; null when
// none is.
wxWindow* SelectedOfGroup(const wxWindow& palette, int firstId, int lastId)
{
    // Ids without a picture button and buttons without a radio button are passed over; the first
    // one that is on wins.
    for (int id = firstId; id <= lastId; ++id)
        if (auto* button = dynamic_cast<wxVButPanel*>(palette.FindWindow(id)))
            if (button->GetRadio() && button->GetRadio()->GetValue())
                return button;
    return nullptr;
}
} // namespace

void wxFrPanel::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    // The event may carry a parent of the focused control, so the control itself is asked for. The
    // frame's own focus is not remembered, as there is nothing to go back to.
    wxWindow* focused = wxWindow::FindFocus();
    if (focused && focused != this && IsDescendant(focused))
        lastFocus = focused;
}

// Returns the control that should get the focus on activation, or null, in which case OnActivate
// focuses the content panel as a whole.
wxWindow* wxFrPanel::ControlToFocus() const
{
    wxWindow* remembered = lastFocus;
    if (GetId() == AppearancePaletteId)
    {
        // The radio buttons of the picture buttons take the focus for their
        // row: the row itself, as the selected one of its group, gets it
        // back, also when nothing had the focus yet.
        const wxWindow* parent = remembered ? remembered->GetParent() : nullptr;
        // The group is the id of the radio button's parent, or 0 for any other control, which then
        // stays as remembered. If the radio button inside 6645 had the focus but 6644 is now the
        // selected one, 6644 is returned.
        const int group = IsButtonPanelRadio(remembered) && parent ? parent->GetId() : 0;
        if (!remembered || group == 6644 || group == 6645)
            remembered = SelectedOfGroup(*this, 6644, 6645);
        else if (group >= 6646 && group <= 6648)
            remembered = SelectedOfGroup(*this, 6646, 6648);
    }
    else if ((GetId() == InfoPaletteId || GetId() == SheetPaletteId) &&
             dynamic_cast<wxXRadioButton*>(remembered))
        remembered = nullptr;
    // A control that was hidden or disabled since cannot take the focus. A group with no button on
    // also ends here.
    if (!remembered || !remembered->IsShownOnScreen() || !remembered->IsEnabled())
        return nullptr;
    return remembered;
}

// ---- content forwarders ----

int wxFrPanel::GetCurrentPage() const
{
    return contentPanel ? contentPanel->GetCurrentPage() : 0;
}

// The border is given unscaled and scaled here, as in AddSpacer and AddSizer; callers must not
// scale it beforehand. Note that the content panel takes the sizer flags after the mode mask, not
// after the border.
void wxFrPanel::AddItem(wxWindow* window, int border, int sizerFlags, bool showWhenMinimised, bool expandedOnly,
                        int modeMask, int column, int subModeMask, bool expand, bool track)
{
    if (contentPanel)
        contentPanel->AddItem(window, ScaleForFont(border, 0.8f), showWhenMinimised, expandedOnly, modeMask,
                              sizerFlags, column, subModeMask, expand, track);
}

void wxFrPanel::AddSpacer(const wxSize& size)
{
    if (contentPanel)
        contentPanel->AddSpacer(wxSize(ScaleForFont(size.x, 0.8f), ScaleForFont(size.y, 0.8f)), 0);
}

void wxFrPanel::AddSizer(wxSizer* sizer, int border, int sizerFlags, bool showWhenMinimised, bool expandedOnly,
                         int modeMask, int subModeMask, bool expand)
{
    if (contentPanel)
        contentPanel->AddSizer(sizer, ScaleForFont(border, 0.8f), showWhenMinimised, expandedOnly, modeMask,
                               sizerFlags, nullptr, subModeMask, expand);
}

void wxFrPanel::AddPage()
{
    if (contentPanel)
        contentPanel->AddPage(-1, true);
}

void wxFrPanel::RefreshContent()
{
    // While a panel is being shown the layout is left out and just a repaint is asked for.
    if (contentPanel && !Palettes.showingPanel)
        contentPanel->Layout();
    Refresh();
}

// ---- dock lists and state ----

int wxFrPanel::GetDockIndex() const
{
    // Gives -1 for a state outside the lists as well as for a palette that is not in the list of
    // its state.
    if (dockState < 0 || dockState >= DockState::Count)
        return -1;
    const DockList& list = GetDockList(dockState);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this)
            return int(i);
    return -1;
}

void wxFrPanel::MakeFloating()
{
    // The palette leaves its old list before the state changes and it joins the floating one, so
    // it is not listed twice. The relayout comes last and sees the final lists.
    RemovePanelFromDockLists(this);
    dockState = DockState::Floating;
    GetDockList(DockState::Floating).push_back(this);
    SetStayOnTop(true);
    RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
}

void wxFrPanel::SetStayOnTop(bool on)
{
    const long style = GetWindowStyleFlag();
    const long wanted = on ? (style | wxSTAY_ON_TOP) : (style & ~long(wxSTAY_ON_TOP));
    // Set only when it differs, because a style change can make the window manager act; OnActivate
    // describes what that may lead to.
    if (wanted != style)
        SetWindowStyleFlag(wanted);
}

bool wxFrPanel::IsStayOnTop() const
{
    return (GetWindowStyleFlag() & wxSTAY_ON_TOP) != 0;
}

// Keeps docked palettes at one height, led by those with a title check box. The others simply take
// over the common height, except info bars and toolbar palettes.
void wxFrPanel::SyncDockHeight()
{
    if (!contentPanel)
        return;
    if (!contentPanel->HasTitleCheckBox())
    {
        if (Palettes.commonDockHeight > 0 && !IsInfoBar() && !hasToolbar)
            dockHeight = Palettes.commonDockHeight;
        return;
    }
    const int offered = dockHeight;
    if (offered <= 0)
        return;
    // The common height can only go down here. With 120 in force an offer of 130 is ignored, while
    // 90 becomes the new height; a common height of 0 or less means none is set, and the first
    // offer is taken.
    if (Palettes.commonDockHeight > 0 && offered >= Palettes.commonDockHeight)
        return;
    Palettes.commonDockHeight = offered;
    for (int state : {DockState::AboveCanvas, DockState::LeftColumn, DockState::RightColumn, DockState::Floating})
        for (wxFrPanel* palette : GetDockList(state))
        {
            if (palette->IsInfoBar() || palette->hasToolbar)
                continue;
            // A palette with a title check box that is already lower keeps its height: after an
            // offer of 90, one at 80 stays and one at 100 goes down to 90. Palettes without the
            // box are set to 90 in either case.
            const bool titleBox = palette->contentPanel && palette->contentPanel->HasTitleCheckBox();
            if (titleBox && palette->dockHeight <= offered)
                continue;
            palette->dockHeight = offered;
        }
}

// The space inside the painted border, which GetClientSize cannot tell, as the border lies in the
// client area. A frame of 206 x 106 with a border of 3 gives 200 x 100; frames smaller than the
// border give 0, not a negative size.
wxSize wxFrPanel::GetPaletteClientSize() const
{
    const wxSize frame = GetSize();
    return wxSize(std::max(0, frame.x - 2 * Palettes.frameBorder), std::max(0, frame.y - 2 * Palettes.frameBorder));
}

// ---- event handlers ----

void wxFrPanel::OnEraseBackground(wxEraseEvent&)
{
    // The paint handler covers the frame; erasing would only flicker.
}

void wxFrPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    highlightCountdown = 2051;
    const wxRect wanted = HighlightLookWanted();
    // The highlighted palette shows the highlight in place of its normal frame; other palettes get
    // their frame first and the highlight over it.
    const bool own = !wanted.IsEmpty() && GetId() == Palettes.highlightedId;
    if (!own)
        PaintPaletteFrame(dc, GetSize(), Palettes.frameBorder);
    if (!wanted.IsEmpty())
        PaintHighlightFrame(dc, wanted, GetScreenPosition());
    // Records what is now on the screen, as the state to compare a later highlight with.
    paintedHighlight = wanted;
}

void wxFrPanel::OnClose(wxCloseEvent& event)
{
    // The content is asked even when the close cannot be refused, but its answer then has no
    // effect.
    if (contentPanel && !contentPanel->ConfirmClose(wxDefaultPosition, false) && event.CanVeto())
    {
        event.Veto();
        return;
    }
    // The content of an auto-hidden toolbar may sit in another window. It is taken back first, so
    // that it is destroyed with this palette and does not stay behind there.
    if (hasToolbar && autoHidden && contentPanel && contentPanel->GetParent() != this)
    {
        contentPanel->Reparent(this);
        PlaceContent();
    }
    event.Skip();
}

// Shortcuts come first and use up the key. A navigation key pressed while the frame itself has the
// focus then moves the focus into the content and is used up too; other keys go on to the normal
// handling.
void wxFrPanel::OnNavigationKey(wxKeyEvent& event)
{
    if (shortcuts && shortcuts->Dispatch(event, wxWindow::FindFocus()))
        return;
    event.Skip();
    if (contentPanel && wxWindow::FindFocus() == this && IsNavigationKey(event.GetKeyCode()))
    {
        event.Skip(false);
        contentPanel->SetFocus();
    }
}

void wxFrPanel::OnFocusCanvas(wxCommandEvent&)
{
    if (wxWindow* canvas = LookupWindow(KitWindowId::SheetCanvas))
        canvas->SetFocus();
}

// Lets the user scroll the canvas while the pointer is over a palette lying on it. The position is
// relative to the window that sent the event, so it goes through screen coordinates. Away from the
// canvas the wheel event ends here without effect.
void wxFrPanel::ForwardWheelToCanvas(wxMouseEvent& event)
{
    wxWindow* source = wxDynamicCast(event.GetEventObject(), wxWindow);
    const wxPoint screen = (source ? source : this)->ClientToScreen(event.GetPosition());
    wxWindow* canvas = LookupWindow(KitWindowId::SheetCanvas);
    if (!canvas || !canvas->GetScreenRect().Contains(screen))
        return;
    // A copy keeps the rotation and the modifier keys, while position, sender and id are changed
    // to make it look like the canvas's own event.
    wxMouseEvent forwarded(event);
    forwarded.SetPosition(canvas->ScreenToClient(screen));
    forwarded.SetEventObject(canvas);
    forwarded.SetId(canvas->GetId());
    canvas->GetEventHandler()->ProcessEvent(forwarded);
}

void wxFrPanel::OnDockingMenu(wxCommandEvent& event)
{
    const bool ticked = event.GetInt() != 0;
    // The permission is stored before any docking is tried. Taking it away floats the palette at
    // once; granting it matters further only for a floating palette, which docks if its present
    // position allows it.
    SetDockingAllowed(this, ticked);
    if (!ticked)
    {
        MakeFloating();
        return;
    }
    if (dockState != DockState::Floating)
        return;
    int state = DockState::Floating;
    int previewState = DockState::Floating;
    int index = -1;
    if (DockAtCursor(this, GetScreenPosition(), false, &state, &previewState, &index))
        RelayoutPanels(index, previewState, false, false, false, false, nullptr);
    // Cleared whether or not docking succeeded, so that no slot found by this attempt is used by a
    // later drag.
    dockFlag = false;
    dockSlotValid = false;
}

// ---- labels ----

void wxFrPanel::AddLabelChange(wxWindow* control, const wxString& label, const wxString& alternativeLabel,
                               const wxString& tooltip, const wxString& alternativeTooltip)
{
    // Only stores the texts; nothing changes on the control until SwitchLabels runs.
    labelChanges.push_back(LabelChange{label, alternativeLabel, tooltip, alternativeTooltip, control});
}

namespace
{
void SetControlLabel(wxWindow* control, const wxString& text)
{
    // Controls of other classes are left as they are.
    if (auto* label = dynamic_cast<wxStaticTextE*>(control))
        label->SetLabel(text);
    else if (auto* wrap = dynamic_cast<wxWrapText*>(control))
        wrap->SetText(text);
    else if (auto* paletteBox = dynamic_cast<wxPCheckBox*>(control))
        paletteBox->SetLabel(text);
    else if (auto* box = dynamic_cast<wxVCheckBox*>(control))
        box->SetLabel(text);
}

void SetControlTooltip(wxWindow* control, bool alternative, const LabelChange& change)
{
    const wxString& text = alternative ? change.alternativeTooltip : change.tooltip;
    if (auto* textPanel = dynamic_cast<wxTextPanel*>(control))
        textPanel->SetToolTipAll(text);
    else if (auto* group = dynamic_cast<ToolTipSwitcher*>(control))
        group->SwitchToolTips(alternative, change.alternativeTooltip, change.tooltip);
    else if (auto* paletteBox = dynamic_cast<wxPCheckBox*>(control))
        paletteBox->SetTip(text);
    else
    {
        control->SetToolTip(text);
        // The same text also serves as context help, if a help provider is installed.
        if (wxHelpProvider* help = wxHelpProvider::Get())
            help->AddHelp(control, text);
    }
}
} // namespace

bool wxFrPanel::SwitchLabels(bool alternative, bool force, bool relayout)
{
    // Repeating the current state costs nothing. Force applies it again, for instance after
    // further label changes were added.
    if (alternative == alternativeLabels && !force)
        return false;
    bool changed = false;
    for (const LabelChange& change : labelChanges)
    {
        if (!change.control)
            continue;
        // The normal text decides whether a part is switched at all: with an empty normal label
        // the control keeps its label, even if an alternative was given. The same goes for the
        // tooltip.
        if (!change.label.empty())
        {
            changed = true;
            SetControlLabel(change.control, alternative ? change.alternativeLabel : change.label);
        }
        if (!change.tooltip.empty())
            SetControlTooltip(change.control, alternative, change);
    }
    alternativeLabels = alternative;
    // New labels can change the space needed, tooltips cannot, so only labels lead to a layout. If
    // UpdateLayout reports false, a plain Layout call does the work.
    if (changed && relayout && contentPanel && !contentPanel->UpdateLayout(true))
        contentPanel->Layout();
    return true;
}
