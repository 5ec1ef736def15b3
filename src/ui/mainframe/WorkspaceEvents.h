#pragma once
// The main window's handlers that are no menu commands of the dispatcher:
// the drop-down arrows of the toolbar tools with the interface-mode menu of
// the mode tool, the events the controller and the workspace windows send
// to the main window, the host notifications the application hands over,
// and the spacing menu of the layout palette.
//
// How the frame uses it: the frame implements WorkspaceFrame (every member
// but the first two has a do-nothing default, so it overrides what it has)
// and owns one WorkspaceEvents made with itself. It binds
//   wxEVT_AUITOOLBAR_TOOL_DROPDOWN (any id)   -> OnToolDropDown,
//   wxEVT_PAGESTRIP_ACTIVATED and _CLOSED      -> OnPageStripNotify,
//   wxEVT_PAGELIST_CHANGED                     -> OnPageListChanged,
//   wxEVT_OPEN_FILE_REQUEST                    -> OnOpenFileRequest,
//   wxEVT_MENUS_INVALID                        -> OnMenusInvalid,
//   wxEVT_SHOW_CHECK                           -> OnShowCheckPalette,
//   wxEVT_SELECT_IMPOSITION                    -> OnSelectImposition,
//   wxEVT_IMPOSITIONS_CHANGED                  -> OnImpositionListChanged,
//   wxEVT_MODE_CHANGED                         -> OnModeChanged,
//   wxEVT_EDIT_CANCELLED (the kit's Escape)    -> OnEscapePressed,
//   the navigator's wxEVT_NAVIGATE             -> OnNavigate(event.GetId()),
//   menu ids 9165 to 9167                      -> OnDistributeSpacing,
//   menu ids 9201 to 9204                      -> OnPageStripKey,
//   menu id 5634                               -> OnNewPageGroup.
// ControllerMainWindow::OnModeChanged (called by the controller on the GUI
// thread) calls OnModeChanged(mode, refresh, undo) or posts
// wxEVT_MODE_CHANGED; ApplicationServices::deliverDeferredEvent calls
// OnHostNotification(id, value, text), with the bridge set once
// (SetNotificationBridge) from the engine queue (IsJobAborted,
// BreakJobReport, IsRequestCancelled), the frame's delivering flag, the
// engine bridge's colour dialog and export result, and the busy state's
// next delivery. Timer 1001 is the busy state's delivery timer
// (ProcessPendingEvents), not handled here.
// The kit's value-commit event (wxEVT_VALUE_CHANGED) is the one the
// custom-mark editor's controls are forwarded as (ForwardCommandToMainFrame).

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/clntdata.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CProstredi;
class PageGroup;
class wxAuiToolBarEvent;
class wxMenu;
class wxWindow;

// Own event types sent to the main window (command events).
// Event object: the page-strip palette that became active / is destroyed.
wxDECLARE_EVENT(wxEVT_PAGESTRIP_ACTIVATED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_PAGESTRIP_CLOSED, wxCommandEvent);
// The page thumbnail list changed its pages.
wxDECLARE_EVENT(wxEVT_PAGELIST_CHANGED, wxCommandEvent);
// Sent synchronously, id 5605; the client object is an OpenFileRequest.
wxDECLARE_EVENT(wxEVT_OPEN_FILE_REQUEST, wxCommandEvent);
// From the controller: the menus must be built again.
wxDECLARE_EVENT(wxEVT_MENUS_INVALID, wxCommandEvent);
// From the controller: show the check palette.
wxDECLARE_EVENT(wxEVT_SHOW_CHECK, wxCommandEvent);
// From the controller: int = the index of the imposition to select.
wxDECLARE_EVENT(wxEVT_SELECT_IMPOSITION, wxCommandEvent);
// From the controller off the GUI thread: the list of impositions changed.
wxDECLARE_EVENT(wxEVT_IMPOSITIONS_CHANGED, wxCommandEvent);
// From the controller after a mode change: id = the new interface mode (1,
// 2 or 4), int = refresh the tools, extra long = push an undo step.
wxDECLARE_EVENT(wxEVT_MODE_CHANGED, wxCommandEvent);

// The record of an open-file request of the hot-folder list: the handler
// writes the result, which the sender reads after the synchronous send.
class OpenFileRequest : public wxClientData
{
public:
    uint8_t result = 0;
    wxString path;
    wxString secondPath;
    uint8_t flag = 0;
};

// A page-strip palette as the keyboard moves of the main window use it; the
// page strip implements it.
class PageStripKeys
{
public:
    virtual ~PageStripKeys() = default;
    virtual int ThumbnailsPerRow() const = 0;
    virtual void ScrollToPage(int index) = 0;
    virtual void RefreshStrip() = 0;
    virtual void RestoreIfMinimised() = 0;
};

// A keyboard move in a page strip (9201 left, 9202 up, 9203 right, 9204
// down) on the group: with a current page the page beside or a row away
// (within the group) becomes current and, unless selected already,
// selected, the others deselected unless shift is held; without one the
// first (left, up) or last (right, down) selected page becomes current, or
// with none selected the first or last page becomes current and selected.
// Returns the page made current, -1 when nothing changed.
int MovePageStripCursor(PageGroup& group, int key, int perRow, bool shift);

// What the handlers ask of the main window.
class WorkspaceFrame
{
public:
    virtual ~WorkspaceFrame() = default;

    virtual wxWindow* GetFrameWindow() = 0;
    // Null while the window has no controller.
    virtual CProstredi* GetWorkspaceController() = 0;
    virtual bool IsInBusyLoop() const { return false; }
    // Stores the id as the controller's last command id.
    virtual void RecordCommand(int /*id*/) {}

    // ---- palettes ----
    // Opens (open) or closes the palette of a command at a dock state; with
    // atPoint it opens with its top-left corner at the screen point. True
    // when it opened.
    virtual bool ShowPalette(int /*commandId*/, bool /*open*/, int /*dockState*/, bool /*show*/,
                             const wxPoint& /*point*/, bool /*atPoint*/)
    {
        return false;
    }
    // Highlights a palette window for a while.
    virtual void HighlightPalette(int /*windowId*/, int /*milliseconds*/) {}
    virtual bool IsRebuildingPalettes() const { return false; }
    virtual bool IsClosing() const { return false; }
    virtual void BuildCheckPalette(int /*dockState*/) {}

    // ---- what the tools run ----
    virtual void RunCommand(int /*id*/) {}            // the dispatcher's OnCommand
    virtual void SetCanvasTool(int /*tool*/) {}       // EditMode::SetMode
    virtual void ToggleRulers() {}
    virtual void AddPdfTool() {}
    virtual void RunExportTool(int /*id*/) {}
    virtual void ShowContextHelp() {}
    virtual void RotateLayout() {}
    virtual void RunPositionEditTool(int /*id*/) {}
    virtual void ShowRecentListMenu(int /*id*/) {}
    virtual void RunPagesTool() {}
    // The help tool's pressed look lasts while context help runs.
    virtual void SetContextHelpFlag(bool /*on*/) {}

    // ---- the window's own state ----
    // The frame's part of CProstredi::UpdateToolbars.
    virtual void UpdateToolbars() {}
    virtual void UpdateMenusForMode(int /*mode*/) {}
    virtual void SetMenusDirty() {}
    virtual void UpdatePagesMenuTitle() {}
    // The impositions notebook follows the job again (when it exists).
    virtual void SyncImpositionNotebook() {}
    // Selects an imposition's tab and schedules a redraw (the notebook's).
    virtual void SelectImpositionTab(int /*index*/) {}
    // The page-strip palette the frame treats as current (null: none).
    virtual void SetCurrentPageStrip(wxWindow* /*strip*/) {}
    virtual wxWindow* GetCurrentPageStrip() const { return nullptr; }
    // The page group a page-strip palette's list shows, -1 when none.
    virtual int GetPageStripGroup(wxWindow* /*strip*/) const { return -1; }
    // A new page group with its page-strip palette.
    virtual void CreatePageGroupWithStrip() {}
    virtual void FocusCanvas() {}
    // Pops a menu up at the mouse; tests replace the popup.
    virtual void PopupMenuAtMouse(wxMenu& menu);
};

// The engine and busy-state side of a host notification; each may be left
// empty (the default answer beside it).
struct NotificationBridge
{
    std::function<bool()> isJobAborted;                 // false
    std::function<void()> breakJobReport;               // nothing
    std::function<bool(int32_t requestor)> isRequestCancelled; // false
    // Marks the bridge as handling a notification (on) and clears it.
    std::function<void(bool on)> setHandling;
    // A source document of the job changed, was saved or closed in the host.
    std::function<void(const wxString& path, int32_t code)> sourceFileEvent;
    std::function<void()> showSelectColours;            // 2224
    std::function<void(int32_t flag)> exportResult;     // 2240
    // The next queued notification may go.
    std::function<void()> processNext;
};

class WorkspaceEvents
{
public:
    static constexpr int InteractiveRequestor = 0;

    explicit WorkspaceEvents(WorkspaceFrame& frame);

    void SetNotificationBridge(const NotificationBridge& bridge) { this->bridge = bridge; }

    // ---- toolbar drop-downs ----
    void OnToolDropDown(wxAuiToolBarEvent& event);
    // The same, by tool id; point is the arrow's click point in screen
    // coordinates.
    void RunToolDropDown(int toolId, const wxPoint& screenPoint, wxWindow* toolbar);
    // The interface-mode menu of the mode tool, built and popped up.
    void ShowModeMenu();
    static wxMenu* BuildModeMenu(CProstredi* controller);

    // ---- own events ----
    void OnModeChanged(wxCommandEvent& event);
    void OnModeChanged(int mode, bool refreshTools, bool pushUndo);
    void OnEscapePressed(wxCommandEvent& event);
    void OnOpenFileRequest(wxCommandEvent& event);
    void OnMenusInvalid(wxCommandEvent& event);
    void OnShowCheckPalette(wxCommandEvent& event);
    void OnSelectImposition(wxCommandEvent& event);
    void OnImpositionListChanged(wxCommandEvent& event);
    void OnPageListChanged(wxCommandEvent& event);
    void OnPageStripNotify(wxCommandEvent& event);
    void OnNavigate(int id);
    // Commands 9201 to 9204; the Shift key is read from the keyboard.
    void OnPageStripKey(wxCommandEvent& event);
    void OnPageStripKey(int key, bool shift);
    // Command 5634.
    void OnNewPageGroup(wxCommandEvent& event);

    // ---- host notifications (thread event 2225) ----
    void OnHostNotification(int32_t code, int32_t value, const wxString& text);

    // ---- spacing menu of the layout palette ----
    void OnSpacingRightClick(wxMouseEvent& event);
    void ShowSpacingMenu(int sourceId);
    static wxMenu* BuildSpacingMenu(int sourceId);
    void OnDistributeSpacing(wxCommandEvent& event);

    // The palettes an interface mode does not offer, closed on a change to
    // it (page strips 3500 to 3530 included for mode 1).
    static std::vector<int> PalettesClosedForMode(int mode);

private:
    CProstredi* Controller() { return frame.GetWorkspaceController(); }

    WorkspaceFrame& frame;
    NotificationBridge bridge;
};

// Bound by the custom-mark editor palette to its controls: a control of a
// window under the main window has its id recorded and a value-commit event
// of the same id sent synchronously through the main window.
void ForwardCommandToMainFrame(wxCommandEvent& event);
