#pragma once
// The main window: the application window of the GUI thread. It owns the
// controller of its document, the canvas tool record, the help objects, the
// workspace timers and every window of its layout (dock areas, the canvas
// block, the navigator, the status bar). The application makes it through
// the main-window factory, then runs PrepareFirstShow, the raise,
// FinishStartup, one idle update and the show, in this order.
//
// The canvas and the navigator are made through factories (SetCanvasFactory,
// SetNavigatorFactory), so that this library does not link the canvas above
// it; the plug-in's assembly installs them.

#include "CProstredi.h"
#include "GtkScreen.h"
#include "BusyState.h"
#include "HelpTopics.h"
#include "KitHost.h"
#include "MainStatusText.h"
#include "PlochaSeam.h"
#include "MainWindowBase.h"
#include "StatusIcons.h"
#include "WorkspaceEvents.h"

#include <functional>
#include <memory>

#include <wx/timer.h>
#include <wx/weakref.h>

class Casovac;
class wxProgrDial;
class wxWindowDisabler;
class TFrame;
class wxGridBagSizer;
class wxFlexGridSizer;
class wxStatusBar;
class wxToolPanel;
class wxVHelpController;
class wxVHelpProv;
class wxVPanel;
class wxVTipWindow;
class wxFrPanel;
class wxAuiToolBarEvent;
class wxActivateEvent;
class CanvasContextMenus;
class wxMenu;
class wxPaintEvent;
class wxBookCtrlEvent;
class wxMenuEvent;
class LinksThread;
class BusyLoop;
class CommandDispatch;
class CommandStates;
class MainMenus;
class MainTimers;
class MainToolbars;
class LinkChecks;
struct EditMode;

// Window ids of the workspace.
namespace MainWindowId
{
constexpr int Frame = 7360;
constexpr int Canvas = 7359;
constexpr int HorizontalRuler = 7390;
constexpr int VerticalRuler = 7391;
constexpr int RulerCorner = 7444;
constexpr int Navigator = 7389;
constexpr int HotFolderLight = 7485;
constexpr int LeftColumn = 7353;
constexpr int RightColumn = 7354;
constexpr int AboveCanvas = 7355;
constexpr int TopStrip = 7356;
constexpr int LeftToolbarDock = 7357;
constexpr int TopToolbarDock = 7358;
constexpr int ImpositionsPalette = 3610;
}

// The canvas of the window: parent, id 7359, position and size as the
// layout gives them, the controller and the tool record. Without a factory
// the cell holds a plain window of that id.
using CanvasFactory = std::function<wxWindow*(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                              const wxSize& size, CProstredi& controller, EditMode& editMode)>;
void SetCanvasFactory(CanvasFactory factory);

// The navigator under the canvas (window 7389) and what the frame asks of
// it; the factory fills the calls it can answer.
struct NavigatorCalls
{
    std::function<wxString()> linkStatusText;
    std::function<void(const wxRect& mainWindow, const wxRect& canvas)> setViewRects;
    std::function<void()> rebuildScreenMap;
    // The colours button, whose height bounds palette controls.
    std::function<wxWindow*()> coloursButton;
    // The sheet numbers and buttons again from the controller.
    std::function<void()> updateFromController;
};
class wxMainFrm;
using NavigatorFactory = std::function<wxWindow*(wxMainFrm& frame, const wxString& programFolder, bool showRulers,
                                                 NavigatorCalls& calls)>;
void SetNavigatorFactory(NavigatorFactory factory);

// The product's title: plug-in name, version and " 64 bit".
wxString MainWindowTitle();

class PosPreset;
// The position-size editor (list kind 2): the window and the point to open
// at. The dialog's library installs it; until then its commands open
// nothing.
using PositionSizeEditor = std::function<void(wxMainFrm& frame, const wxPoint& at)>;
void SetPositionSizeEditor(PositionSizeEditor editor);

// Whether an interface mode offers a palette (by its command or window id).
bool IsPaletteAvailable(int mode, int id);
// The placement name of a palette command's row; empty without one.
wxString GetPalettePlacementName(int command);
// The sheet groups palette puts its folded-group check box above the grid
// (not into the grid's first row) when it is wider than the text and the
// field beside it.
bool IsFoldedCheckAboveGrid(int checkBoxWidth, int textWidth, int fieldWidth);
// The quick presets palette's dock: a dock asked for, else (7) the left
// column when the window was placed higher than 649 pixels, else the strip
// above the canvas.
int QuickPaletteDock(int dock, int placedHeight);

class wxMainFrm : public host::MainWindowBase,
                  public ControllerMainWindow,
                  public BusyWindow,
                  public KitHost,
                  public PlochaHost,
                  public WorkspaceFrame
{
public:
    // The program folder is where the controller finds its data.
    explicit wxMainFrm(const wxString& title, const wxString& programFolder = wxString());
    ~wxMainFrm() override;

    // ---- start-up, in the application's order ----
    void PrepareFirstShow() override;
    void SetShown() override { shown = true; }
    void FinishStartup() override;
    void UpdateAfterFirstShow() override;
    void CloseSplash() override;

    // ---- lifetime ----
    // A window asked to go while it waits in its busy loop goes once the
    // loop has ended: the wait's caller still runs on this window.
    bool Destroy() override;
    void SetQuitHostOnClose() { quitHost = true; }
    wxRect GetInnerScreenRect() const;
    Montaz* GetCurrentMontaz() const;
    CProstredi* GetController() const { return controller.get(); }
    EditMode* GetEditMode() const { return editMode.get(); }

    // ---- layout ----
    bool EnsureMinimumSize();
    wxWindow* GetCanvas() const { return canvas; }
    wxWindow* GetNavigator() const { return navigator; }
    wxGridBagSizer* GetGridSizer() const { return grid; }
    wxFlexGridSizer* GetCanvasBlock() const { return canvasBlock; }
    int GetStatusTextHeight() const { return statusTextHeight; }
    int GetTextLineHeight() const { return statusTextHeight; }
    // The second status field's width: the sample text twice plus s10, at
    // least s160.
    int GetPositionFieldWidth() const { return positionFieldWidth; }

    // ---- placement ----
    void RestorePlacement();
    void PlaceDefault();
    void ApplyPlacement(const wxRect& rect, bool notMaximised);
    const wxRect& GetNormalRect() const { return normalRect; }
    // What the destructor stores as placement "main" (also when asked).
    void StorePlacement();

    // ---- redraw, window events, status light ----
    void RedrawCanvas(bool allPalettes) override;
    void ScheduleCanvasRedraw(bool refreshPageStrips);
    void OnRedrawTimer(bool refreshPageStrips);
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    void PlaceNavigator() override;
    void OnMoveStart();
    void OnMoveEnd();
    void OnDisplayChanged();
    bool RelayoutPanelsIfIdle(bool repaint);
    void SetHotFolderLight(int state) override;
    void OnHotFolderLightClick();
    int GetLightState() const { return hotFolderLight.GetState(); }
    const wxString& GetHotFolderText() const { return hotFolderLight.GetText(); }
    void LimitMinHeight(wxWindow* control);
    // The housekeeping tick (timer 1004): a changed display list counts as
    // a display change.
    void OnHousekeeping();
    // The move-end timer of a window manager without move events of its own.
    void OnMoveEndTimer();

    // ---- idle update ----
    void OnIdleUpdate(wxUpdateUIEvent& event);
    // The idle update's status-bar step on its own (also after a command).
    void UpdateStatusText();
    // The page group of the page strip in front, else the document's
    // current group, turns its pages by itself.
    bool IsPageGroupInViewRotating() const;
    void InvalidateStatusText() { statusLine.Invalidate(); }
    bool IsStarted() const { return started; }
    bool IsWindowReady() const override { return windowReady; }
    BusyLoop& GetBusyLoop() const { return *busy; }
    // The menus, the command states and the dispatch of the commands.
    MainMenus& GetMenus() const { return *menus; }
    CommandDispatch& GetDispatch() const { return *dispatch; }
    // The menu bar again when a rebuild was asked for, or rearranged when
    // the interface mode changed since it was built.
    void UpdateMenus();

    // ---- ControllerMainWindow ----
    wxWindow* GetWindow() const override { return const_cast<wxMainFrm*>(this); }
    void RefreshViews(bool recompute, bool pageStrips, bool allPalettes, bool toolbars, bool busyCursor) override;
    // Builds the palettes the current imposition needs.
    void NotifyImpositionChanged() override;
    // ---- interface state updates (wxMainFrmControlState.cpp) ----
    void UpdateUnitControls() override;
    void UpdateInterfaceState(bool force) override;
    void UpdateMarkControls(bool force) override;
    int GetToolState() const override;
    void SetToolState(int state) override;
    void PostRefresh(int flags) override;
    void RequestMenuRebuild() override { menusDirty = true; }
    void ToggleTemporaryMode(bool on, wxWindow* window) override;
    void ShowHelpStartPage() override;
    void SetMainToolbarContentMode(int mode, int flags) override;
    wxString GetStatusText(int field) const override;
    void SetStatusText(int field, const wxString& text) override;

    int GetToolStateForCanvas() const { return GetToolState(); }
    bool IsInBusyLoop() const override;
    void RunBusyLoop(const wxString& message) override;
    void ExitBusyLoop() override;

    // ---- BusyWindow ----
    bool HasWaitDialog() const override;
    bool RunsBusyLoop() const override { return IsInBusyLoop(); }
    void EndWaitDialog(bool force) override;
    bool IsDeliveryTimerRunning() const override;
    void StartDeliveryTimer(int milliseconds) override;
    bool IsDelivering() const override { return delivering; }
    void RequestRedraw() override { ScheduleCanvasRedraw(false); }
    int ShowMessage(const wxString& title, const wxString& text, int buttons) override;
    void Close() override { wxFrame::Close(); }
    using wxFrame::Close;
    void UpdateOnActivation() override;
    // ---- the engine's progress dialog (wxMainFrmProgress.cpp) ----
    // Opens the dialog over this window with the wait dialog out of the way
    // and every other window disabled; it is the process's current one.
    void OpenProgressDialog() override;
    bool HasProgressDialog() const override { return progressDialog != nullptr; }
    int GetProgressValue() const override;
    // The gauge moved on; false once Cancel or the close box was pressed.
    bool UpdateProgress(int value) override;
    // After a busy loop gave the windows back: disabled again but the dialog.
    void RenewProgressDisabler() override;
    // The windows come back and the wait dialog returns when one is up.
    void CloseProgressDialog() override;
    // The wait dialog's text, also while it is hidden or not yet shown.
    void SetBusyMessage(const wxString& message);
    // ---- colours: the display colours dialog (wxMainFrmColours.cpp) ----
    void ShowDisplayColours() override;
    // ---- end colours ----

    // ---- PlochaHost ----
    bool IsBusyOrWaiting() const override { return IsInBusyLoop() || HasWaitDialog(); }

    // ---- KitHost ----
    void GetPaletteHelpTopic(wxWindow* palette, wxString& page, int& topicId) const override;
    void StartDeferredLayoutTimer(bool start) override;
    void StartHighlightTimer() override;
    void StopHighlightTimer() override;
    void SetPendingFocusId(int id) override { pendingFocusId = id; }
    int GetPendingFocusId() const override { return pendingFocusId; }
    wxVHelpController* GetHelpController() const override { return helpController.get(); }
    wxVHelpProv* GetHelpProvider() const override { return helpProvider.get(); }
    wxVTipWindow* GetOpenTipWindow() const override { return tipWindow; }
    void SetOpenTipWindow(wxVTipWindow* tip) override { tipWindow = tip; }
    std::vector<wxWindow*> GetRulers() const override;

private:
    void BuildLayout();
    void CreateDockAreas();
    void CreateStatusBar();
    void CreateCommandHandling();
    void FillApplicationServices();
    void ClearApplicationServices();
    // A job the viewer hands over: opened as File > Open does, or held
    // back while the window is busy.
    void OpenHandedJob(const wxString& path);
    void StopThreadsForClose();
    void OnMove(wxMoveEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    // Disables every window but the progress dialog and raises it.
    void DisableForProgress();
    // The export's wait texts reach this window from any thread.
    void InstallExportWaitTexts(bool install);
    void SyncDockSizes();
    void RecordDockSizes();

    std::unique_ptr<EditMode> editMode;
    std::unique_ptr<CProstredi> controller;
    std::unique_ptr<wxVHelpController> helpController;
    std::unique_ptr<wxVHelpProv> helpProvider;
    LinksThread* linksThread = nullptr;
    // The menus go before the menu bar they keep menus of; the states and
    // the dispatch use the menus.
    std::unique_ptr<MainMenus> menus;
    std::unique_ptr<CommandStates> states;
    std::unique_ptr<CommandDispatch> dispatch;

    // The busy loop and the one-shot timers come first and go last of the
    // members that windows use.
    std::unique_ptr<BusyLoop> busy;
    std::unique_ptr<MainTimers> timers;
    wxTimer housekeepingTimer;
    wxTimer moveEndTimer;
    Casovac* casovac = nullptr;
    // The engine's progress dialog while it is up, and the disabler that
    // keeps the other windows from input meanwhile; the windows' focus as it
    // was before, given back when the dialog closes.
    wxProgrDial* progressDialog = nullptr;
    std::unique_ptr<wxWindowDisabler> progressDisabler;
    std::unique_ptr<KeptFocus> progressFocus;

    wxGridBagSizer* grid = nullptr;
    wxFlexGridSizer* canvasBlock = nullptr;
    wxToolPanel* topToolbarDock = nullptr;
    wxVPanel* topStrip = nullptr;
    wxToolPanel* leftToolbarDock = nullptr;
    wxVPanel* leftColumn = nullptr;
    wxVPanel* rightColumn = nullptr;
    wxVPanel* aboveCanvas = nullptr;
    wxWindow* corner = nullptr;
    wxWindow* canvas = nullptr;
    wxWindow* navigator = nullptr;
    NavigatorCalls navigatorCalls;
    wxStatusBar* statusBar = nullptr;
    TFrame* miniFrame = nullptr;
    wxVTipWindow* tipWindow = nullptr;

    int leftBorder = 0;
    bool bordersMeasured = false;
    int statusTextHeight = 0;
    int positionFieldWidth = 0;
    wxRect normalRect;
    wxRect lastRect;
    wxPoint moveStart;
    bool moving = false;

    bool shown = false;
    bool started = false;
    bool starting = true;
    bool firstShowRunning = false;
    // Set just before the saved palettes reopen at start: from then on a
    // recompute opens the palettes of the features in use, so that those
    // built during start-up are shown with the rest.
    bool palettesReopening = false;
    // Set while the sweep after a palette opening runs: the toolbars then
    // only take their tool states again instead of being rebuilt.
    bool toolStatesOnly = false;
    bool windowReady = false;
    bool quitHost = false;
    bool menusDirty = false;
    bool maximized = false;
    bool resizingByMouse = false;
    bool displayChanged = false;
    bool delivering = false;
    bool destroyAfterLoop = false;
    bool dockSizesRecorded = false;
    wxSize dockSizes[3];
    int missingPreviewMark = 0;
    int pendingFocusId = 0;
    // The one record of the hot-folder light; the navigator's light shows it.
    HotFolderLight hotFolderLight;
    StatusLine statusLine;
    std::vector<wxRect> knownDisplays;

    // toolbars, link checks, rulers
public:
    // ---- WorkspaceFrame ----
    wxWindow* GetFrameWindow() override { return this; }
    CProstredi* GetWorkspaceController() override { return controller.get(); }
    void RecordCommand(int id) override;
    // The toolbar palettes (3114 to 3117) and the impositions notebook
    // (3110); the other palettes come with their own windows.
    bool ShowPalette(int commandId, bool open, int dockState, bool show, const wxPoint& point,
                     bool atPoint) override;
    bool IsClosing() const override;
    void RunCommand(int id) override;
    void SetCanvasTool(int tool) override;
    void ToggleRulers() override;
    void AddPdfTool() override;
    void RotateLayout() override;
    // The export tools: 4021 pops up the export menu, the others export.
    void RunExportTool(int id) override;
    void UpdateToolbars() override;
    void UpdateMenusForMode(int mode) override;
    void SetMenusDirty() override { menusDirty = true; }
    void FocusCanvas() override;
    // ---- ControllerMainWindow, the mode and the link check ----
    void OnModeChanged(int mode, bool refresh, bool undo, int panelFlag) override;
    void RequestLinksCheck(bool force) override;
    MainToolbars& GetToolbars() const { return *toolbars; }
    WorkspaceEvents& GetWorkspaceEvents() const { return *workspace; }
    LinkChecks& GetLinkChecks() const { return *links; }
    // The two rulers and their corner; null while the canvas has none.
    wxWindow* GetRuler(bool horizontal) const { return horizontal ? rulerTop : rulerLeft; }
    wxWindow* GetRulerCorner() const { return corner; }
    bool AreRulersShown() const;

private:
    void CreateWorkspaceHandling();
    void CreateLinkChecks();
    void CreateRulers();
    void ShowRulers(bool show);
    void OnToolMode(wxCommandEvent& event);
    void OnPaletteCommand(wxCommandEvent& event);
    // The workspace's own events and idle step; bound as members so that
    // the destructor unbinds them before the children go.
    void BindWorkspaceEvents(bool bind);
    void OnWorkspaceEvent(wxCommandEvent& event);
    void OnToolDropDown(wxAuiToolBarEvent& event);
    void OnIdleLinks(wxIdleEvent& event);

public:
    // ---- export options dialog (wxMainFrmExportOptions.cpp) ----
    // Opens the dialog through the installed opener (nothing without one);
    // position (0, 0) is none.
    void OpenExportOptions(const wxPoint& position);
    // A right click on an export tool opens it at the pointer.
    void OnExportToolRightClick(wxAuiToolBarEvent& event);

private:
    std::unique_ptr<MainToolbars> toolbars;
    std::unique_ptr<WorkspaceEvents> workspace;
    std::unique_ptr<LinkChecks> links;
    wxWindow* rulerTop = nullptr;
    wxWindow* rulerLeft = nullptr;
    // end of toolbars, link checks, rulers
    // idle and window-event steps
public:
    // What the idle update asks of parts that are wired from elsewhere or
    // come later; each empty entry skips its step.
    struct IdleStepHooks
    {
        // Applies a finished linked-files check (LinkChecks::ApplyLinksResult);
        // not while the busy loop runs or the wait dialog is up.
        std::function<void()> applyLinkedFiles;
        // The align palette (3626) from the imposition's align mode, when
        // the sheet in view is not the one the align mode was made for.
        std::function<void(Montaz& current)> updateAlignPalette;
        // The info palette from the current imposition.
        std::function<void(Montaz& current)> fillInfoPalette;
        // The export-variants submenu (3765); an empty menu when unset.
        std::function<wxMenu*()> buildExportMenu;
        // The rulers whose drawn origin lags behind the view's are drawn
        // again (the assembly that makes the rulers fills it).
        std::function<void()> syncRulerOrigins;
    };
    IdleStepHooks& GetIdleStepHooks() { return idleHooks; }
    // The page-group items of the Window menu and the layout-dependent
    // Edit items in step with the document (also after a page-group
    // command).
    void SyncMenusWithDocument();
    wxString GetPageGroupMenuLabel(int groupId) const;
    // A text-mark editor's text, applied 500 ms after the last change
    // (cancel: the pending one is dropped).
    void ScheduleTextApply(int controlId, const wxString& text, bool cancel) override;
    void FlushTextApply() override;
    void OnTextApplyTimer(int controlId, const wxString& text);
    // The host unloads the plug-in while this window is open: a changed job
    // is offered for saving, then the window gets ready to close.
    void OnHostShutdown() override;
    // Before the window closes: the interface's queued engine work goes and
    // the check and search threads end.
    void PrepareClose();
    int GetMissingPreviewMark() const { return missingPreviewMark; }
    // Appends one item per toolbar and palette that is not open (the
    // impositions notebook while it is hidden), by the Toolbars and Window
    // menus of the bar.
    void AddClosedPaletteItems(wxMenu& menu) const;
    // The dock area a right click on a toolbar dock offered palettes for,
    // while its menu is up; 0 otherwise.
    int GetDockAreaWindowId() const { return dockAreaId; }
    // The right button on the two toolbar docks offers the closed palettes.
    void BindDockRightButtons();
    void OnDockRightDown(wxMouseEvent& event);

private:
    void RaiseDialogOfNestedLoop();
    void UpdateMarkEditingAfterPaint();
    void UpdateExportVariantsItem();
    bool IsStartUpRunning() const { return starting || firstShowRunning || !started; }

    IdleStepHooks idleHooks;
    wxWeakRef<wxWindow> raisedWindow;
    int dockAreaId = 0;
    // end of idle and window-event steps
    // canvas host
public:
    // ---- PlochaHost: what the canvas's gestures ask of the window ----
    bool IsPaletteDragged() const override;
    // The context menus the frame owns (mark menu or Edit popup).
    void OnCanvasContextMenu(wxMouseEvent& event) override;
    // The middle button fits the sheet into the window (command 5234).
    void OnCanvasMiddleDown(wxMouseEvent& event) override;
    // The canvas's page-number editor and the open in-place editor (7362)
    // close, handing their text over.
    void EndInPlaceEdits() override;
    void NoteLastClicked(wxWindow* window) override { lastClicked = window; }
    void RelayoutPanelsAfterMove() override;
    void RefreshInfoPalette() override;
    void ShowTextDetails(bool barcode) override;
    // The window that took the last left click (the canvas, the navigator,
    // a ruler, a palette): the help command's topic. Null once forgotten or
    // once that window is gone.
    wxWindow* GetLastClickedWindow() const { return lastClicked.get(); }
    void ClearLastClickedWindow() { lastClicked = nullptr; }
    // What the canvas asks of palettes that come with later windows; an
    // empty entry does nothing.
    struct CanvasHostHooks
    {
        // The info palette shows the view again (a guide pulled from a
        // ruler while another tool is in force).
        std::function<void()> refreshInfoPalette;
        // The text details palette of a text mark (false) or barcode (true).
        std::function<void(bool barcode)> showTextDetails;
    };
    CanvasHostHooks& GetCanvasHostHooks() { return canvasHooks; }
    CanvasContextMenus& GetCanvasMenus() const { return *canvasMenus; }
    // ---- WorkspaceFrame: the page strip in front ----
    void SetCurrentPageStrip(wxWindow* strip) override { currentPageStrip = strip; }
    wxWindow* GetCurrentPageStrip() const override { return currentPageStrip.get(); }
    int GetPageStripGroup(wxWindow* strip) const override;
    void CreatePageGroupWithStrip() override;
    // Opens (show) or closes the page-strip palette of the page group with
    // that page-list key (3000 to 3030); the window id of a strip newly
    // opened, else -1. Dock state 7 opens it floating.
    int ShowPagesPalette(int key, bool show, int dockState);

private:
    void CreateCanvasHost();
    // 3000-3030: the strip of that group opened or closed as the item's
    // check says.
    void OnPageListItem(wxCommandEvent& event);
    // 5697: the strip in front closed, or the current group's opened.
    void OnShowPagesPalette(wxCommandEvent& event);
    // 3799: the group's strip opened when none is.
    void ShowPageStripOfGroup(int groupId);
    void OnZoomFit();
    void OnActivateFrame(wxActivateEvent& event);
    // A wheel turned over the window itself turns the canvas's view.
    void ForwardWheelToCanvas(wxMouseEvent& event);
    std::unique_ptr<CanvasContextMenus> canvasMenus;
    CanvasHostHooks canvasHooks;
    wxWeakRef<wxWindow> lastClicked;
    wxWeakRef<wxWindow> currentPageStrip;
    // end of canvas host
    // impositions notebook
public:
    // ---- ControllerMainWindow: the notebook follows the job and selects
    // the current imposition's tab ----
    void UpdateImpositionTabs() override;
    // ---- WorkspaceFrame ----
    void SyncImpositionNotebook() override;
    // The tab of the imposition at that storage index of the job.
    void SelectImpositionTab(int index) override;
    // Command 3110: shows the notebook, making it the first time (expert
    // mode only), or closes it (which asks before deleting impositions).
    // True when it is shown.
    bool ShowImpositionsNotebook(bool open);
    bool IsImpositionsNotebookShown() const;

private:
    void BuildMoreImpoPalette();
    // end of impositions notebook
    // page groups, position sizes and help
public:
    // The help page of a window: by its id, with the custom marks' page for
    // the canvas or the info palette while they show selected marks.
    HelpTopic GetHelpTopic(wxWindow* window) const;
    wxString GetHelpTopicPage(int topicId) const override;
    // 5009, 5604: the page of the palette the command came from, else of
    // the window clicked last, else of the command's window.
    void OnHelp(wxCommandEvent& event);
    // 4009: the what-is-this mode.
    void OnContextHelp(wxCommandEvent& event);
    // 5014: the About box, unless another action holds the busy state.
    void OnAbout(wxCommandEvent& event);
    // A left press on the info palette's bleed-box indicator (6697), handed
    // to the window's mouse handler: the menu that switches the bleed box
    // on or off. False for a press on any other window.
    bool ShowBleedBoxMenu(wxMouseEvent& event);
    // The page items of the positions (9111-9160) on the pages the selected
    // positions show; the Pages menu's commands through the page strip in
    // front, else on the current page group.
    void OnPageCommand(wxCommandEvent& event);
    void OnUpdatePageCommand(wxUpdateUIEvent& event);
    // 6691, 6692: store the selection's size; 6695, 6696: choose a size.
    void OnPresetButton(wxCommandEvent& event);
    // 9000 add, 9001 edit, 9002 + i apply preset i to the selected positions.
    void OnPresetMenu(wxCommandEvent& event);
    // The custom-mark editor's sheet choice (6661) with its questions, and
    // the data fields of a mark's PDF and barcode (6681-6683), which open
    // the variable-data palette while the marks have no data file
    // (wxMainFrmListChoices.cpp).
    void OnListSelection(wxCommandEvent& event);
    // The size of the first selected position (of the first position when
    // none is selected), named by its size.
    PosPreset MakePresetFromSelection() const;

private:
    void CreateHelpHandling();
    void CreatePageGroupHandling();
    void BindListSelections();
    void ShowHelpTopic(const HelpTopic& topic);
    wxWindow* GetPageStripList() const;
    bool AskPageValue(const char* titleKey, wxString& value, const std::function<bool(const wxString&)>& valid);
    void RunPositionPageCommand(int id);
    void RunPageCommandInStrip(wxCommandEvent& event);
    void RunPageGroupCommand(wxCommandEvent& event);
    void OpenPositionSizeEditor();
    // end of page groups, position sizes and help
    // palette, tool and edit handlers
public:
    // What the handlers ask of palettes and dialogs that come with later
    // windows; an empty entry does nothing.
    struct PaletteHandlerHooks
    {
        // 6888 checked without a variable-data file: the import palette.
        std::function<void()> openVariableDataImport;
        // 6702-6710: the show-on dialog over the pressed button; true with
        // the chosen value on OK.
        std::function<bool(int id, int& value, bool allChoices, wxWindow* button)> showOnDialog;
        // 4016: the preferences dialog (modal).
        std::function<void()> preferences;
        // 9107: the custom check palette.
        std::function<void()> customCheckPalette;
        // The custom-mark editor's notebook turned from oldPage to newPage:
        // the editor is brought in step with the selected mark.
        std::function<void(wxWindow* editor, int oldPage, int newPage)> markEditorPageChanged;
        // The one-mark details palette (7821) holds (true) or resumes its
        // own updates while the new-layer question is up.
        std::function<void(bool hold)> holdMarkDetails;
        // A marks palette's controls again from the current imposition.
        std::function<void(wxWindow* palette)> updatePanelControls;
    };
    PaletteHandlerHooks& GetPaletteHandlerHooks() { return paletteHooks; }
    // Before the first show: the palettes and page strips of the last
    // session, or the three toolbars at the first start.
    void ReopenPalettes();
    // A PDF or image for a mark (tag 17 the marks PDF, 12 the strip PDF):
    // the chosen path goes to the frame as an in-place edit record. False
    // when cancelled or another action is busy.
    bool ChooseMarkFile(const wxString& prompt, int tag);
    // 3749: the hot-folder settings, refused while another instance has
    // them open.
    void OnHotFolderSettings();
    // The export variants (3766 to 3768) for the drop-down and the File
    // menu; the caller owns it.
    wxMenu* BuildExportMenu();
    // The layer menu of the selected custom marks (kind 0) or of the
    // printer's marks (kind 1); null for kind 1 without any layer name.
    wxMenu* BuildLayerMenu(int kind);
    void AskNewLayer(int kind);
    void UpdateAfterLayerChange(int kind, wxWindow* palette);
    // Bound by the marks palette on its layer radio button.
    void OnLayerRadioClick(wxMouseEvent& event);
    // The names the layer menu listed last, by item (9208 + index).
    const std::vector<wxString>& GetLayerMenuNames() const { return layerMenuNames; }

private:
    void BindPaletteHandlers();
    // The preferences and the other settings dialogs
    // (wxMainFrmSettingsDialogs.cpp).
    void InstallSettingsDialogs();
    // Command 3750: the shortcut editor; after OK the keys, tables and menu
    // texts follow the new set.
    void OpenShortcutEditor();
    // Command 3780: the settings backup, inside the busy state; nothing when
    // another action holds it.
    void ShowBackupDialog();
    void BindEditTools();
    // ---- tool palettes after a selection (wxMainFrmToolPalettes.cpp) ----
    // The controller's refresh of its tool palettes after a selection on the
    // canvas: the info palette is filled from the current imposition (the
    // docked palettes laid out again when its size changed), then the open
    // align palette learns the current align mode. The idle step's align
    // and info hooks are filled with the two halves, the canvas's info
    // palette hook with the info half.
    void UpdateToolPalettes(Montaz& current) override;
    void FillInfoPalette();
    void UpdateAlignPalette();
    void BindToolPaletteUpdates();
    // ---- end of tool palettes after a selection ----
    void OnMenuHighlight(wxMenuEvent& event);
    void OnPaletteCheck(wxCommandEvent& event);
    void OnPaletteButton(wxCommandEvent& event);
    void OnImageButton(wxCommandEvent& event);
    void OnTurnOrFillButton(wxCommandEvent& event);
    void OnZoomStep(bool in);
    void OnUpdatePaletteItem(wxUpdateUIEvent& event);
    void OnPagesTool(wxCommandEvent& event);
    void OnFrameKey(wxKeyEvent& event);
    void OnMarkPageChanging(wxBookCtrlEvent& event);
    void OnMarkPageChanged(wxBookCtrlEvent& event);
    void LockMarkEditorRadios(bool lock);
    // Edit tools, value events and mark menus.
    void OnEditTool(wxCommandEvent& event);
    void OnCommandCheckBox(wxCommandEvent& event);
    void OnSpacingCheckBox(wxCommandEvent& event);
    void OnCommandToggle(wxCommandEvent& event);
    void ShowBleedBoxMenu(wxWindow* toggle);
    void OnRotateWithSheetToggle(wxCommandEvent& event);
    void OnRotateWithSheetMenu(wxCommandEvent& event);
    // Button 7576 of the number marks: the repeat-mode menu (3777, 3778).
    void OnNumberRepeatButton(wxCommandEvent& event);
    void OnLayerButton(wxCommandEvent& event);
    void OnLayerMenu(wxCommandEvent& event);
    void OnTextValueCommit(wxCommandEvent& event);
    void OnIntRecord(wxCommandEvent& event);
    void OnNumberRecord(wxCommandEvent& event);
    void OnSwitchRecord(wxCommandEvent& event);
    PaletteHandlerHooks paletteHooks;
    int layerMenuKind = 0;
    std::vector<wxString> layerMenuNames;
    // end of palette, tool and edit handlers
    // typed entries, text variables and mark search
public:
    // What the search palette shows of a running search; each empty entry
    // is skipped (the palette comes with a later window).
    struct SearchPaletteHooks
    {
        std::function<bool()> isOpen;
        std::function<void(int value)> setProgress;
        std::function<void(bool running)> setRunning;
    };
    SearchPaletteHooks& GetSearchPaletteHooks() { return searchHooks; }
    // The search thread's reports: 0 progress (0 to 200), 1 the end, 2 the
    // results are stale, 3 the results are no longer complete.
    void OnSearchProgress(int type, int value);
    // 3782: the variable-data search palette, in the expert mode only;
    // an open one comes forward and searches again when the selection
    // changed (wxMainFrmSearch.cpp).
    void ShowSearchPalette();
    // 3783: the next sheet that shows the selected custom mark, from the
    // first sheet when the current one shows it, else from the current one
    // on and then back; a message when none does.
    void GoToMarkOccurrence();
    // Scrolls the first occurrence of the mark on the current sheet into
    // view; false when the mark does not show there or none came into view
    // (a missing mark: true).
    bool ShowMarkOnCurrentSheet(const CustomMark* mark);
    // An in-place box handed over its text (a page number, a ruler value, a
    // tab's name).
    void OnInPlaceEdit(wxCommandEvent& event);
    // A kit combo is about to open: its text variables or field names.
    void OnComboDropDown(wxCommandEvent& event);

private:
    void BindEntryEvents(bool bind);
    SearchPaletteHooks searchHooks;
    // end of typed entries, text variables and mark search
    // palette table and layout palettes (wxMainFrmPaletteTable.cpp,
    // wxMainFrmLayoutPalettes.cpp)
public:
    // The builders of palettes that come with other windows' work; an
    // empty entry opens nothing.
    struct PaletteTableHooks
    {
        // The creep correction (3104), auto-fill (3111) and align (3126)
        // palettes.
        std::function<void(int dock)> buildOffset;
        std::function<void(int dock)> buildAutoFill;
        std::function<void(int dock)> buildAlign;
    };
    PaletteTableHooks& GetPaletteTableHooks() { return paletteTableHooks; }
    // Builds the palette of a table row with the dock (7: the builder's
    // default); the palette's window, or null when the row opens nothing.
    wxWindow* BuildTablePalette(int command, int dock);
    // Writes the dock in which the palette of the command opens from the
    // dock area of the open context menu, and rewrites its placement.
    void GetPaletteDockForArea(int command, int* dock);
    // The dock area (7353 to 7359, 0 none) and its click point while its
    // palettes menu is up.
    void SetDockAreaForMenu(int areaId, const wxPoint& point);
    // After a recompute: the palettes of the features the current
    // imposition uses, each opened once.
    void ShowUsedPalettes();
    // The periodic refresh: an open check window shows the latest result
    // of the background check.
    void RefreshCheckPalette();
    void OnMarksDetailsButton(wxCommandEvent& event);
    void BuildSidesPalette();
    void BuildQuickPalette(int dock);
    // 4128: the quick presets palette turns to its other page.
    void OnDisplaySwitch(int id, int value) override;
    // The height the window took when it was placed at its creation.
    int GetPlacedHeight() const { return placedHeight; }
    void BuildGroupPalette(int dock);
    void BuildRepeatPalette(int dock);
    void BuildScalePalette(int dock);
    void BuildBackSidePalette(int dock);
    void BuildCheckPalette(int dock);
    // The variable-data palette (row 3121), unless it is open; dock 7 is
    // floating.
    void BuildImportPalette(int dock);
    void BuildOffsetPalette(int dock);
    // ---- templates palette (wxMainFrmTemplates.cpp) ----
    // Row 3125: the templates palette, dock 7 taken as floating, its
    // content built while frozen; an open one stays as it is.
    void BuildTemplatesPalette(int dock);
    // A template shortcut (8465 to 8564) applies the template of that tile.
    void ApplyTemplateShortcut(int tileId);
    // ---- end templates palette ----
    // A left click on the automatic cutter's picture or text.
    void OnAutoCutClick(wxMouseEvent& event);
    // The focus leaving the columns field or the automatic-layout box for
    // the one-side button's radio goes to the button itself.
    void OnLayoutFieldKillFocus(wxFocusEvent& event);

private:
    // The details button of the marks palette (bound after the palette
    // buttons' range, so that it answers first).
    void BindPaletteTable();
    PaletteTableHooks paletteTableHooks;
    wxPoint dockAreaPoint;
    int placedHeight = 0;
    // end of palette table and layout palettes

    // ---- mark palettes (wxMainFrmMarkPalettes.cpp) ----
public:
    // A group box's on/off command (its lock) and a marks value a palette
    // hands over, both for the controller.
    void OnPaletteBool(wxCommandEvent& event);
    void OnPaletteValue(wxCommandEvent& event);

    // The marks palette (3602) and the marks-details palette (3619) with
    // the dock (7: above the canvas, respectively floating); each returns
    // the palette it made.
    wxFrPanel* BuildMarksPalette(int dock);
    wxFrPanel* BuildMarksDetailsPalette(int dock);
    // The one-mark details palette (7821) of a marks command id (7050: the
    // common sizes) at the place's position; an open one goes first. Thread
    // event 2270 asks for it.
    void BuildOneMarkPalette(const wxRect& place, const wxString& title, int markId);

private:
    void BindMarkPaletteEvents();
    // The window's mark-palette services emptied as it goes.
    void ReleaseMarkPaletteServices();
    // end of mark palettes
};
