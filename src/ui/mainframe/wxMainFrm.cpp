/*
 * Builds and runs the program's main frame: canvas, rulers, dock areas, toolbars and status bar
 * around one controller, with separate helper objects for menus, command dispatch, workspace
 * events, link checks, timers and the busy loop. The helpers get sets of callbacks that reach back
 * into the window, so most control flow enters through a bound event or a hook and ends in the
 * controller. Start-up goes from the constructor through PrepareFirstShow and FinishStartup to
 * UpdateAfterFirstShow, and the ready flags change on the way. Closing goes from OnCloseWindow
 * through Destroy to the destructor, which ends the worker threads before it drops the controller.
 * Application services, engine queue hooks and dock pointers live outside the window, so what is
 * installed there must be taken back before it goes.
 */
#include "wxMainFrm.h"

#include "BusyLoop.h"
#include "Casovac.h"
#include "CanvasContextMenus.h"
#include "CommandDispatch.h"
#include "CommandStates.h"
#include "EngineEventServices.h"
#include "ImportPaletteCalls.h"
#include "MainMenus.h"
#include "ShortcutDispatcher.h"
#include "EngineSenders.h"
#include "MainTimers.h"
#include "Splash.h"
#include "TemplateThreadHooks.h"
#include "Typography.h"
#include "WorkerDialogWait.h"
#include "EditingServices.h"
#include "KitEvents.h"
#include "LayoutPanelCalls.h"
#include "LinkChecks.h"
#include "MainToolbars.h"
#include "MainWindowServices.h"
#include "MainTiming.h"
#include "Nahledy.h"
#include "PagePreview.h"
#include "PdfSoubory.h"
#include "RecomputeServices.h"
#include "MontazView.h"
#include "wxNavigArch.h"

#include "ControlWrappers.h"
#include "MainWindowAssembly.h"
#include "PredvolbyData.h"

#include <wx/aui/auibar.h>
#include <wx/wupdlock.h>
#include "CommandData.h"
#include "CommandQueue.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DialogHandOver.h"
#include "DisplayCache.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "ApplicationServices.h"
#include "ApplicationState.h"
#include "HelpAddress.h"
#include "KitState.h"
#include "LinksThread.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "PanelPlacement.h"
#include "TFrame.h"
#include "TextTable.h"
#include "ThreadEvents.h"
#include "WindowRegistry.h"
#include "WorkThread.h"
#include "wxFrPanel.h"
#include "EditMode.h"
#include "wxVHelpController.h"
#include "wxVHelpProv.h"
#include "wxVMenu.h"
#include "wxVPanel.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/gbsizer.h>
#include <wx/imagpng.h>
#include <wx/imaggif.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/tooltip.h>
#include <wx/utils.h>
#include <wx/validate.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>

namespace {

// Both factories are read while a window is being constructed, in BuildLayout. Left empty, the
// canvas becomes a plain wxWindow and the navigator's grid cell stays unused.
CanvasFactory canvasFactory;
NavigatorFactory navigatorFactory;

// The minor version of the product, shown in the title.
constexpr int MajorVersion = 2;
constexpr int MinorVersion = 0;

// The sample whose width sizes the status bar's position field.
const char* const StatusSample = "x = 0000.000 mm, ";

// A palette opened without a place of its own: a toolbar docks at the top.
constexpr int AnyDockState = 7;

// How long closing waits for the check and search threads, as the host
// waits for the GUI thread.
constexpr std::chrono::milliseconds CloseWaitBound(host::GuiWaitSeconds * 1000);

} // namespace

// Has an effect on windows constructed afterwards; one that already exists keeps the canvas it was
// built with. The same holds for SetNavigatorFactory.
void SetCanvasFactory(CanvasFactory factory)
{
    canvasFactory = std::move(factory);
}

void SetNavigatorFactory(NavigatorFactory factory)
{
    navigatorFactory = std::move(factory);
}

wxString MainWindowTitle()
{
    // With the constants above, the format adds " 2.0" between the name and the bit width.
    return wxString("Vorlex Radozur Plugin") + wxString::Format(" %i.%i", MajorVersion, MinorVersion) + " 64 bit";
}

// Mode 1 refuses both groups of ids, mode 2 refuses just the advanced list, and other modes refuse
// nothing. For example 3010 is refused in mode 1 but allowed in mode 2, while 3104 is refused in
// both. The refused ids come in pairs 500 apart, such as 3104 and 3604, and both of a pair are
// treated alike.
bool IsPaletteAvailable(int mode, int id)
{
    static const int advanced[] = {3104, 3105, 3110, 3111, 3122, 3604, 3605, 3610, 3611, 3622};
    if ((mode == 1 || mode == 2) && std::find(std::begin(advanced), std::end(advanced), id) != std::end(advanced))
        return false;
    if (mode == 1 && ((id >= 3000 && id <= 3030) || (id >= 3500 && id <= 3530) || id == 3114 || id == 3614))
        return false;
    return true;
}

wxMainFrm::wxMainFrm(const wxString& title, const wxString& programFolder)
    : host::MainWindowBase(MainWindowId::Frame, title, wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN, "frame")
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    RegisterWindow(this);

    // A new window starts from a clean workspace state: the palettes are
    // not laid out until the start-up has finished.
    MarkDisplayCacheStale();
    ResetPaletteGlobals();
    ResetDockLayout();
    for (int state = 0; state < DockState::Count; ++state)
        GetDockList(state).clear();
    // Start-up is marked as running here and ends in FinishStartup, which turns these three flags
    // over. Code that runs during construction therefore sees a window that is not ready yet.
    mainWindowStarting = true;
    mainWindowReady = false;
    windowReady = false;
    // The flag outlives a window: OnCloseWindow and the destructor set it to true. A second window
    // in the same session has to clear it, or IsClosing would answer true for it from the
    // beginning.
    host::MainWindowClosing.store(false);
    // The close of an earlier window of this session cancelled its
    // interactive work; this window's own replies and notices are taken.
    GetEngineQueue().SetJobAborted(false, false);

    BusyLoopHooks busyHooks;
    busyHooks.isApplicationActive = [] { return wxTheApp && wxTheApp->IsActive(); };
    busyHooks.dropPalettesStayOnTop = [] { SetFloatingOnTop(false); };
    busyHooks.isProgressShown = [] { return GetBusyState().IsProgressShown(); };
    busyHooks.renewProgressDisabler = [] { GetBusyState().RenewProgressDisabler(); };
    busyHooks.runDeferredWork = [] { GetBusyState().RunDeferredWork(); };
    // Reads the member when called instead of capturing its value, because the canvas is created
    // later, in BuildLayout.
    busyHooks.canvas = [this] { return canvas; };
    busy = std::make_unique<BusyLoop>(this, GetSystemTiming(), std::move(busyHooks));
    MainTimerHooks timerHooks;
    // The delivering flag marks the handling of a delivered event (the
    // workspace's notification bridge sets it); the timer's own work is what
    // delivers, and would refuse itself if it set the flag.
    timerHooks.processPendingEvents = [] { GetBusyState().ProcessPendingEvents(); };
    timerHooks.redrawCanvas = [this](bool refreshStrips) { OnRedrawTimer(refreshStrips); };
    timerHooks.applyText = [this](int controlId, const wxString& text) { OnTextApplyTimer(controlId, text); };
    timers = std::make_unique<MainTimers>(GetMainTimersTiming(), std::move(timerHooks));
    RegisterMainWindowPictures();
    busy->SetSplash(ShowSplash(this));

    // The ids given to the timers must match the ids in the Bind calls below, since both timers
    // send the same event type to this window and nothing else tells them apart.
    housekeepingTimer.SetOwner(this, 1004);
    moveEndTimer.SetOwner(this, 1011);
    Bind(wxEVT_TIMER,
         [this](wxTimerEvent&) {
             OnHousekeeping();
             if (links)
                 links->OnHousekeepingTimer();
             RefreshCheckPalette();
         },
         1004);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnMoveEndTimer(); }, 1011);
    Bind(wxEVT_TIMER, [](wxTimerEvent&) { OnAnimationTimer(); }, AnimationTimerId);

    // The edit mode and the controller must exist before BuildLayout, which passes both by
    // reference to the canvas factory and by pointer to the toolbars.
    editMode = std::make_unique<EditMode>();
    controller = std::make_unique<CProstredi>(programFolder, this, false);

    ClearScreenDpiY();
    GetDisplayScale();
    BuildScaledSizes();

    wxFont font = GetFont();
    font.SetPointSize(GetInterfaceFontSize());
    SetFont(font);
    SetMenuFont(font);

    wxValidator::SuppressBellOnError(true);
    controller->SetMainWindowReady(false);

    SetKitHost(this);
    GetBusyState().SetMainWindow(this);

    RestorePlacement();
    // The order of these steps matters. BuildLayout creates the canvas, docks and toolbars;
    // CreateCommandHandling creates the dispatch on which CreateWorkspaceHandling registers its
    // route handlers; FillApplicationServices comes near the end, because from then on outside
    // callers can reach the helpers created in between.
    BuildLayout();
    BindDockRightButtons();
    CreateCommandHandling();
    CreateWorkspaceHandling();
    CreateCanvasHost();
    CreateHelpHandling();
    CreatePageGroupHandling();
    BindPaletteHandlers();
    BindListSelections();
    InstallSettingsDialogs();
    BindEditTools();
    BindToolPaletteUpdates();
    BindPaletteTable();
    CreateLinkChecks();
    BindEntryEvents(true);
    BindMarkPaletteEvents();
    SetIcons(MakeApplicationIcons());
    // A viewer without windows of its own ends with this window.
    if (host::ViewerHasNoWindows())
        SetQuitHostOnClose();
    SetHotFolderLight(GetBusyState().GetHotFolderState());
    FillApplicationServices();
    // One tick every five seconds, started once the link checks exist, which the handler above
    // uses.
    housekeepingTimer.Start(5000);

    // Bound after the building is done, so the moves and sizes that the steps above cause do not
    // arrive in these handlers.
    Bind(wxEVT_MOVE, &wxMainFrm::OnMove, this);
    Bind(wxEVT_SIZE, &wxMainFrm::OnSize, this);
    Bind(wxEVT_DPI_CHANGED, &wxMainFrm::OnDpiChanged, this);
    Bind(wxEVT_UPDATE_UI, &wxMainFrm::OnIdleUpdate, this, MainWindowId::Frame);
    Bind(wxEVT_CLOSE_WINDOW, &wxMainFrm::OnCloseWindow, this);
    // All ten mouse events share one handler. The loop variable holds a bare event type, so it is
    // wrapped in a typed tag again to let Bind accept a method taking a wxMouseEvent.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN,
                             wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &wxMainFrm::OnMouseEvent, this);
}

// Works in stages whose order must be kept: the event handlers are detached, the threads are
// ended, the layout and placement are saved while palettes and controller still exist, and the
// shared pointers are cleared under the worker lock. A window that was not shown stores no
// placement and no last state.
wxMainFrm::~wxMainFrm()
{
    // No command runs on a window that is going.
    dispatch->Detach(*this);
    BindWorkspaceEvents(false);
    BindEntryEvents(false);
    states->Detach(*this);
    UnregisterWindow(this);
    // This is just the request. The wait for the template thread comes further down, in
    // StopTemplateThreadAndWait, so the thread has the steps in between to wind down.
    AskTemplateThreadToStop();
    // The dock areas go with this window; the palette framework forgets them.
    DockAreas = DockAreaWindows{};

    // The linked-files thread uses the document: it ends first.
    StopLinksThread(linksThread);
    linksThread = nullptr;
    // OnCloseWindow has set this already on the usual way out. It is repeated here for a window
    // that is destroyed without a close event.
    host::MainWindowClosing.store(true);
    host::MainWindowExists.store(false);

    // The progress dialog goes with this window: nobody may update it.
    progressDisabler.reset();
    if (progressDialog)
        currentProgressDialog = nullptr;
    progressDialog = nullptr;
    busy->EndBusy(true);
    housekeepingTimer.Stop();
    moveEndTimer.Stop();
    // The cast fails when BuildLayout had to use a plain wxWindow as the canvas; such a canvas has
    // nothing to be told.
    if (auto* canvasWindow = dynamic_cast<PlochaWindow*>(canvas))
        canvasWindow->SetClosing();
    if (casovac && casovac->IsRunning())
        casovac->Stop();

    // The check and search threads may wait for a dialog of this thread:
    // they end before anything is locked for them.
    StopThreadsForClose();
    StopTemplateThreadAndWait();

    SavePanelLayout(shown && controller->IsSettingsSaveEnabled());
    if (shown)
    {
        if (controller->IsSettingsSaveEnabled())
            StorePlacement();
        controller->SaveLastState();
        for (int state = 0; state < DockState::Count; ++state)
            for (wxFrPanel* palette : GetDockList(state))
                palette->Disable();
    }

    {
        // Worker threads use the window until here.
        std::lock_guard<std::mutex> workers(WorkerLock());
        // The shared pointer is cleared before the timer object is deleted, so whoever takes the
        // lock afterwards finds null and not a dangling pointer.
        SetAnimationTimer(nullptr);
        delete casovac;
        casovac = nullptr;
        SetDropIndicator(nullptr);
        GetBusyState().SetMainWindow(nullptr);
        // The service callbacks capture this window and reach through it to the controller, so
        // they are withdrawn before the controller is reset.
        ClearApplicationServices();
        // The controller saves its settings when it ends, the placement of
        // this window among them.
        controller.reset();
        editMode.reset();

        mainWindowReady = false;
        windowReady = false;
        GetEngineQueue().SetMainWindowReady(false);
        QueueEngineShutdown();
        // The toolkit's global provider is cleared just when it is still the one of this window; a
        // provider installed by someone else stays. wxHelpProvider::Set does not delete the old
        // provider, so the unique_ptr remains its owner and frees it below.
        if (wxHelpProvider::Get() == helpProvider.get())
            wxHelpProvider::Set(nullptr);
        // The provider was built on a raw pointer to the help controller, so it goes first and the
        // controller after it.
        helpProvider.reset();
        if (helpController)
            helpController->Quit();
        helpController.reset();
        SetKitHost(nullptr);
        // The application forgets this window and the host thread waiting
        // for the close goes on.
        AnnounceGone();
        if (quitHost)
            QueueQuitHost();
    }
}

// Ends the background check and the search while this thread keeps answering dialogs. Stopping
// them directly from here could deadlock: the stop would wait for a thread that in turn waits for
// a dialog of this one.
void wxMainFrm::StopThreadsForClose()
{
    if (!controller)
        return;
    // The stop runs on a helper so that this thread can answer, with their
    // preset answers, the dialogs the threads ask for meanwhile.
    CProstredi* const owner = controller.get();
    // The async policy forces a real thread. A deferred future would not start until somebody
    // waited on it without a time limit, and the wait_for calls below would report it as deferred,
    // not ready.
    std::future<void> stopped = std::async(std::launch::async, [owner] {
        owner->StopBackgroundCheck();
        owner->StopSearch();
    });
    const bool inTime = WaitAnsweringWorkerDialogs(
        [&](std::chrono::milliseconds slice) { return stopped.wait_for(slice) == std::future_status::ready; },
        CloseWaitBound);
    if (!inTime)
        wxLogWarning("A background check or search did not end when the main window closed.");
    // The time bound decides about the warning and not about going on. The helper works on a raw
    // pointer to the controller, which the destructor resets soon after, so this waits without a
    // limit until both stops have returned. If they were in time it returns at once.
    stopped.wait();
}

// Restores the last state and reopens the palettes before the data change is announced, so that
// the notice finds the palettes already there. The window is not marked ready by this;
// FinishStartup does that.
void wxMainFrm::PrepareFirstShow()
{
    ChooseTypographicChars(*this);
    firstShowRunning = true;
    controller->PrepareDocument();
    bool olderFile = false;
    const bool saved = controller->RestoreLastState(olderFile);
    controller->NameStartedJob();
    palettesReopening = true;
    ReopenPalettes();
    controller->NotifyDataChanged(true);
    controller->GetJob()->InvalidateLayouts();
    controller->UpdateImpositionTabs();
    // The undo history starts from the restored document: whatever the loading steps recorded is
    // dropped, then the present state is pushed as the first entry, together with the result of
    // the restore.
    controller->ClearUndo();
    controller->PushUndo(wxString(), saved);
    if (canvas)
        canvas->SetFocus();
}

// Completes what PrepareFirstShow began, and firstShowRunning spans the two. The panels are laid
// out before the window counts as ready, and the views are refreshed after it.
void wxMainFrm::FinishStartup()
{
    menus->BuildMenuBar();
    menusDirty = false;
    mainWindowStarting = false;
    controller->SetMainWindowReady(true);
    RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
    // The rulers test this flag and the next one together through their ready callback, so both
    // have to be set before the refresh below.
    windowReady = true;
    mainWindowReady = true;
    controller->RefreshViews(true, false, false, false, false);
    if (Montaz* current = GetCurrentMontaz())
        current->ZoomToFit();
    RememberPanelPositions();
    ShowAllPanels();
    // Takes the stay-on-top bit off each palette in each dock list and leaves its other style bits
    // as they are.
    for (int state = 0; state < DockState::Count; ++state)
        for (wxFrPanel* palette : GetDockList(state))
            palette->SetWindowStyleFlag(palette->GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
    firstShowRunning = false;
}

void wxMainFrm::CloseSplash()
{
    busy->CloseSplash();
}

// Runs one update pass by hand, so that the title is set now and not at the next idle update. The
// started flag also opens the way for OnIdleLinks, which holds back finished link checks until
// then.
void wxMainFrm::UpdateAfterFirstShow()
{
    started = true;
    wxUpdateUIEvent event(MainWindowId::Frame);
    event.SetEventObject(this);
    OnIdleUpdate(event);
    if (event.GetSetText())
        SetTitle(event.GetText());
    starting = false;
}

// Shrinks the screen rectangle by the border on all four sides. With a border of 8, a width of 100
// becomes 84 and x moves by 8. A width of 10 is less than two borders, so the result collapses to
// width 0 at the middle, x plus 5, instead of turning negative. Height is handled in the same way,
// independently of the width.
wxRect wxMainFrm::GetInnerScreenRect() const
{
    wxRect rect = GetScreenRect();
    const int border = leftBorder;
    if (rect.width < 2 * border)
    {
        rect.x += rect.width / 2;
        rect.width = 0;
    }
    else
    {
        rect.x += border;
        rect.width -= 2 * border;
    }
    if (rect.height < 2 * border)
    {
        rect.y += rect.height / 2;
        rect.height = 0;
    }
    else
    {
        rect.y += border;
        rect.height -= 2 * border;
    }
    return rect;
}

Montaz* wxMainFrm::GetCurrentMontaz() const
{
    return controller ? controller->GetCurrentMontaz() : nullptr;
}

// ---- layout ----

void wxMainFrm::BuildLayout()
{
    // The owner gives the thread up to a raw member pointer, so nothing ends it automatically; the
    // destructor does so through StopLinksThread. If no thread was started, the member is not
    // touched.
    if (LinksThreadOwner links = StartLinksThread())
        linksThread = links.release();

    helpController = std::make_unique<wxVHelpController>(this);
    helpController->Initialize(GetHelpFilePath());
    helpProvider = std::make_unique<wxVHelpProv>(helpController.get(), this, this);
    wxHelpProvider::Set(helpProvider.get());

    wxToolTip::Enable(true);
    wxToolTip::SetDelay(1000);
    wxToolTip::SetAutoPop(10000);
    // The handler list is global to the process, so each format is looked up first to avoid a
    // second registration. wxImage takes ownership of the handler it is given.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
        wxImage::AddHandler(new wxGIFHandler);

    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // The toolkit draws the frame's colour itself. Left to erase, the frame
    // would be sent an erase event, with a device context built for it and
    // its default font and colours looked up, under every repaint of a child
    // (the canvas's at every drag step), and nothing here draws in it.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    normalRect = GetRect();

    casovac = new Casovac(this, AnimationTimerId);

    const wxSize canvasSize(GetHiDpiScaled(500), GetHiDpiScaled(500));
    if (canvasFactory)
        canvas = canvasFactory(this, MainWindowId::Canvas, wxPoint(5, 100), canvasSize, *controller, *editMode);
    // Covers both an empty factory and a factory that returned null, so the code below can use the
    // canvas without testing it.
    if (!canvas)
        canvas = new wxWindow(this, MainWindowId::Canvas, wxPoint(5, 100), canvasSize);
    // Asks the toolkit to disable scroll bars that are not needed instead of hiding them, so the
    // drawing area does not change its size when they come and go.
    canvas->SetWindowStyleFlag(canvas->GetWindowStyleFlag() | wxALWAYS_SHOW_SB);
    canvas->SetMinSize(wxSize(GetHiDpiScaled(400), GetHiDpiScaled(300)));

    CreateDockAreas();
    CreateStatusBar();

    const bool rulers = AreRulersShown();
    if (navigatorFactory)
        navigator = navigatorFactory(*this, controller->GetProgramPath(), rulers, navigatorCalls);

    // The canvas block: the corner and the two rulers frame the canvas;
    // they show while the rulers option is on.
    canvasBlock = new wxFlexGridSizer(2, 2, 0, 0);
    // Row and column 1 are the second ones, counted from zero. The spare room thus goes to the
    // canvas, while the rulers keep their thickness.
    canvasBlock->AddGrowableCol(1, 0);
    canvasBlock->AddGrowableRow(1, 0);
    CreateRulers();
    // A flex grid fills its cells row by row: corner and top ruler, then left ruler and canvas. A
    // ruler that does not exist is replaced by an empty spacer, since otherwise the canvas would
    // slide into the first cell, which does not grow.
    for (wxWindow* cell : {corner, rulerTop, rulerLeft})
    {
        if (cell)
            canvasBlock->Add(cell, 0, wxEXPAND);
        else
            canvasBlock->AddSpacer(0);
    }
    canvasBlock->Add(canvas, 0, wxEXPAND);
    // Has to follow the Add calls, because showing and hiding works on items that are already in
    // the sizer.
    ShowRulers(rulers);
    grid->Add(canvasBlock, wxGBPosition(3, 2), wxGBSpan(1, 1), wxEXPAND);
    if (navigator)
        grid->Add(navigator, wxGBPosition(4, 2), wxGBSpan(1, 1), wxEXPAND);
    // Column 2 and row 3 meet in the canvas block, so resizing the window enlarges the canvas and
    // not the docks around it.
    grid->AddGrowableCol(2, 0);
    grid->AddGrowableRow(3, 0);

    miniFrame = new TFrame(this);
    SetDropIndicator(miniFrame);
    SetAnimationTimer(casovac);
    // A global record of plain pointers to this window's docks and sizer. The destructor
    // overwrites it with an empty one, so both places belong together.
    DockAreas.mainWindow = this;
    DockAreas.sizer = grid;
    DockAreas.topToolbar = topToolbarDock;
    DockAreas.topStrip = topStrip;
    DockAreas.leftToolbar = leftToolbarDock;
    DockAreas.leftColumn = leftColumn;
    DockAreas.rightColumn = rightColumn;
    DockAreas.aboveCanvas = aboveCanvas;

    SetStatusBar(statusBar);
    // Makes the first UpdateMenus build the whole menu bar, unless FinishStartup has built it by
    // then and cleared the flag.
    menusDirty = true;

    // A first start docks the main, file and palettes toolbars at the top;
    // later starts reopen the saved ones.
    toolbars = std::make_unique<MainToolbars>(this, controller.get(), editMode.get());
    toolbars->BuildFirstStartToolbars();

    SetTitle(MainWindowTitle());
    // The controller's setting has the last word over the Enable call further up.
    wxToolTip::Enable(controller->GetToolTips());
    canvas->SetSize(100, 100);
    Layout();
}

void wxMainFrm::CreateCommandHandling()
{
    MainMenuHooks menuHooks;
    menuHooks.lastEditTool = [this] { return editMode ? editMode->m_lastEditTool : 3; };
    menus = std::make_unique<MainMenus>(*this, *controller, std::move(menuHooks));

    CommandWindowState window;
    window.currentEditMode = [this] { return GetToolState(); };
    window.hasCanvas = [this] { return canvas != nullptr; };
    states = std::make_unique<CommandStates>(*controller, *menus, std::move(window));
    states->Attach(*this);

    DispatchHooks hooks;
    hooks.busyLoopRunning = [this] { return IsInBusyLoop(); };
    // Gives the tool a command should work with. Tool 6 is reported as it is; for another tool the
    // last edit tool counts. With m_tool 0 and m_lastEditTool 2 the answer is 2, while m_tool 6
    // gives 6 whatever came before. Without an edit mode it is 3, the same fallback as in
    // GetToolState.
    hooks.workingEditMode = [this] {
        if (!editMode)
            return 3;
        return editMode->m_tool == 6 ? 6 : editMode->m_lastEditTool;
    };
    hooks.resetStatusCache = [this] { InvalidateStatusText(); };
    hooks.scheduleCanvasRedraw = [this] { ScheduleCanvasRedraw(false); };
    hooks.toggleRulers = [this] { ToggleRulers(); };
    hooks.clearLastClickedWindow = [this] { ClearLastClickedWindow(); };
    hooks.showPageStrip = [this](int groupId) { ShowPageStripOfGroup(groupId); };
    hooks.hotFolderSettings = [this] { OnHotFolderSettings(); };
    hooks.goToMarkOccurrence = [this] { GoToMarkOccurrence(); };
    hooks.exportOptions = [this] { OpenExportOptions(wxPoint(0, 0)); };
    // The dialog is supplied from outside as a function. If none is installed, or there is no
    // controller, the answer is false and nothing opens.
    hooks.limitBleedDialog = [this] {
        const auto& run = GetLayoutPanelCalls().runBleedLimitDialog;
        return controller && run && run(*this, *controller);
    };
    hooks.shortcutEditor = [this] { OpenShortcutEditor(); };
    hooks.backupDialog = [this] { ShowBackupDialog(); };
    hooks.searchPalette = [this] { ShowSearchPalette(); };
    hooks.openTemplateByMenuId = [this](int id) { ApplyTemplateShortcut(id); };
    dispatch = std::make_unique<CommandDispatch>(*this, *controller, *menus, *states, std::move(hooks));
    dispatch->Attach(*this);

    // Keys run their commands through the dispatch, never as toolkit
    // accelerators, so that a key fires once and toggles as the menu does.
    ShortcutDispatcher(
        [this]() -> const Accel* { return controller ? controller->GetAccel() : nullptr; },
        [this](int id) { return dispatch && dispatch->SendCommand(id); })
        .Attach(this);
}

// Chooses the cheapest sufficient update: a full rebuild when the menus are marked dirty or no bar
// exists, an adjustment when the bar was made for a different mode than the controller's, and
// otherwise nothing.
void wxMainFrm::UpdateMenus()
{
    if (!menus || !controller)
        return;
    if (menusDirty || !menus->GetMenuBar())
    {
        // Cleared before the build, so that a request raised while the bar is being built survives
        // until the next call.
        menusDirty = false;
        menus->BuildMenuBar();
    }
    else if (menus->GetMenuMode() != controller->GetMode())
        menus->UpdateMenusForMode();
}

void wxMainFrm::CreateDockAreas()
{
    const int s100 = GetHiDpiScaled(100);
    const int s20 = GetHiDpiScaled(20);
    const int s10 = GetHiDpiScaled(10);
    const int s40 = GetHiDpiScaled(40);
    grid = new wxGridBagSizer(0, 0);
    grid->SetEmptyCellSize(wxSize(10, 20));
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    topToolbarDock = new wxToolPanel(this, DockAreaId::TopToolbar, wxHORIZONTAL, wxPoint(0, 0), wxSize(s100, s20));
    topStrip = new wxVPanel(this, DockAreaId::TopStrip, wxPoint(0, 0), wxSize(s100, s20));
    topStrip->Disable();
    leftToolbarDock = new wxToolPanel(this, DockAreaId::LeftToolbar, wxVERTICAL, wxPoint(0, 0), wxSize(s10, 0));
    leftColumn = new wxVPanel(this, DockAreaId::LeftColumn, wxPoint(0, 0), wxSize(s10, 0));
    leftColumn->SetName("LPanel");
    leftColumn->Disable();
    rightColumn = new wxVPanel(this, DockAreaId::RightColumn, wxPoint(0, 0));
    rightColumn->SetName("RPanel");
    rightColumn->Disable();
    aboveCanvas = new wxVPanel(this, DockAreaId::AboveCanvas, wxDefaultPosition, wxSize(0, s40));
    aboveCanvas->Disable();
    SetSizer(grid);

    // The grid has four columns. Row 0 is the toolbar dock over the full width; row 1 is the top
    // strip over columns 0 to 2. The right column takes column 3 from row 1 to 5, the left toolbar
    // and left column take columns 0 and 1 from row 2 to 5. In column 2 the panel above the canvas
    // sits in row 2, and BuildLayout adds the canvas block in row 3 and the navigator in row 4.
    // Cells must not overlap, so a new item needs a free position.
    grid->Add(topToolbarDock, wxGBPosition(0, 0), wxGBSpan(1, 4), wxEXPAND | wxLEFT, 0);
    grid->Add(topStrip, wxGBPosition(1, 0), wxGBSpan(1, 3), wxEXPAND | wxLEFT, 0);
    grid->Add(rightColumn, wxGBPosition(1, 3), wxGBSpan(5, 1), wxEXPAND);
    grid->Add(leftToolbarDock, wxGBPosition(2, 0), wxGBSpan(4, 1), wxEXPAND);
    grid->Add(leftColumn, wxGBPosition(2, 1), wxGBSpan(4, 1), wxEXPAND);
    grid->Add(aboveCanvas, wxGBPosition(2, 2), wxGBSpan(1, 1), wxEXPAND | wxLEFT, 0);
}

void wxMainFrm::CreateStatusBar()
{
    statusBar = new wxStatusBar(this, wxID_ANY, wxSTB_SIZEGRIP, "statusBar");
    wxFont font = statusBar->GetFont();
    font.SetPointSize(GetInterfaceFontSize());
    statusBar->SetFont(font);
    // A memory device context is enough to measure text. It must have the same font as the status
    // bar, or the width would not fit what is shown.
    wxMemoryDC dc;
    dc.SetFont(font);
    const wxSize sample = dc.GetTextExtent(StatusSample);
    statusTextHeight = sample.y;
    // Room for two samples plus a margin, but at least 160 scaled units. At a scale of 1, a sample
    // 90 pixels wide gives 10 + 180 = 190, while one of 60 pixels gives 130 and is raised to 160.
    // The width -1 below lets the first field take the rest of the bar.
    positionFieldWidth = std::max(GetHiDpiScaled(10) + 2 * sample.x, GetHiDpiScaled(160));
    const int widths[2] = {-1, positionFieldWidth};
    statusBar->SetFieldsCount(2, widths);
}

// Holds two rulers or none, because CreateRulers drops both when one of them could not be made.
std::vector<wxWindow*> wxMainFrm::GetRulers() const
{
    std::vector<wxWindow*> rulers;
    for (wxWindow* ruler : {rulerTop, rulerLeft})
        if (ruler)
            rulers.push_back(ruler);
    return rulers;
}

void wxMainFrm::StartDeferredLayoutTimer(bool start)
{
    timers->StartDeferredLayoutTimer(start);
}

void wxMainFrm::StartHighlightTimer()
{
    timers->StartHighlightTimer();
}

void wxMainFrm::StopHighlightTimer()
{
    timers->StopHighlightTimer();
}

// ---- the controller's and the busy state's window ----

void wxMainFrm::RefreshViews(bool recompute, bool pageStrips, bool allPalettes, bool tools, bool busyCursor)
{
    if (recompute)
    {
        // The auto-fill figures come from the layout pass just made.
        if (auto* autoFill = dynamic_cast<wxFrPanel*>(LookupWindow(3611)))
            autoFill->UpdateContent(false, false);
        // The palettes show the recomputed imposition: the controller's
        // sweep pushes its values into every open control. The palettes it
        // needs were built just before (NotifyImpositionChanged).
        if (controller)
            controller->UpdateToolbars(tools ? 1 : 0);
    }
    // Drawn after the controls have taken the recomputed values above, followed by the navigator,
    // the page strips and the tool states.
    RedrawCanvas(allPalettes);
    if (navigatorCalls.updateFromController)
        navigatorCalls.updateFromController();
    if (pageStrips)
        UpdatePageStrips(false, true);
    if (tools)
        UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // With a recompute, the controller's sweep above has already been told to include the tools,
    // so the toolbars are updated here just for the other case.
    if (tools && !recompute)
        UpdateToolbars();
}

void wxMainFrm::NotifyImpositionChanged()
{
    // A recompute may have switched on a feature whose palette is closed.
    ShowUsedPalettes();
    UpdateUnitControls();
}

int wxMainFrm::GetToolState() const
{
    return editMode ? editMode->m_tool : 3;
}

void wxMainFrm::SetToolState(int state)
{
    if (editMode)
        editMode->m_tool = state;
}

void wxMainFrm::ToggleTemporaryMode(bool on, wxWindow* window)
{
    if (editMode)
        editMode->ToggleTemporaryMode(on, window);
}

void wxMainFrm::ShowHelpStartPage()
{
    if (helpController)
        helpController->DisplayContents();
}

void wxMainFrm::SetMainToolbarContentMode(int mode, int flags)
{
    SetMainToolbarMode(mode, flags);
}

void wxMainFrm::PostRefresh(int flags)
{
    // The refresh is not done in the call: the flags travel as the event's integer and are acted
    // on when the application delivers it.
    wxThreadEvent event(wxEVT_THREAD, host::ThreadEventId::RefreshViews);
    event.SetInt(flags);
    host::PostToApplication(event);
}

// A field past the end, or a status bar that does not exist yet, gives an empty string.
// SetStatusText quietly ignores the same two cases.
wxString wxMainFrm::GetStatusText(int field) const
{
    return statusBar && field < statusBar->GetFieldsCount() ? statusBar->GetStatusText(field) : wxString();
}

void wxMainFrm::SetStatusText(int field, const wxString& text)
{
    if (statusBar && field < statusBar->GetFieldsCount())
        statusBar->SetStatusText(text, field);
}

int wxMainFrm::ShowMessage(const wxString& title, const wxString& text, int buttons)
{
    ControllerQuestion question;
    question.parent = this;
    question.title = title;
    question.message = text;
    question.standardButtons = buttons;
    return AskControllerQuestion(question, 1);
}

void wxMainFrm::UpdateOnActivation()
{
    ScheduleCanvasRedraw(false);
}

bool wxMainFrm::IsInBusyLoop() const
{
    return busy && busy->IsLoopRunning();
}

// A call while the loop already runs returns at once, so loops of this window do not nest and a
// caller cannot rely on having waited.
void wxMainFrm::RunBusyLoop(const wxString& message)
{
    if (!busy || busy->IsLoopRunning())
        return;
    // The loop runs on this window's stack, and the toolkit deletes the
    // windows queued for deletion in any loop's idle time: a deletion queued
    // before this loop (the window was told to go after an earlier loop, and
    // its caller waits again) is held back until this loop has unwound.
    if (wxTheApp && wxTheApp->IsScheduledForDestruction(this))
    {
        // Takes the window off the toolkit's deletion list without deleting it. The flag remembers
        // the request, which is carried out after the loop below.
        wxPendingDelete.DeleteObject(this);
        destroyAfterLoop = true;
    }
    busy->RunBusyLoop(message);
    // The flag may come from the test above or from a Destroy call that arrived while the loop was
    // running. It is cleared first, and the base class is called directly, so that the deletion is
    // now really queued.
    if (destroyAfterLoop)
    {
        destroyAfterLoop = false;
        wxFrame::Destroy();
    }
}

// While the busy loop runs, the request is just noted and RunBusyLoop carries it out once it has
// unwound. True is returned in that case as well, so callers must treat the window as going
// although it still exists for a while.
bool wxMainFrm::Destroy()
{
    if (IsInBusyLoop())
    {
        destroyAfterLoop = true;
        return true;
    }
    return wxFrame::Destroy();
}

void wxMainFrm::ExitBusyLoop()
{
    if (busy)
        busy->ExitBusyLoop();
}

bool wxMainFrm::HasWaitDialog() const
{
    return busy && busy->IsWaitShown();
}

void wxMainFrm::EndWaitDialog(bool force)
{
    if (busy)
        busy->EndBusy(force);
}

bool wxMainFrm::IsDeliveryTimerRunning() const
{
    return timers && timers->IsDeliveryTimerRunning();
}

void wxMainFrm::StartDeliveryTimer(int milliseconds)
{
    if (timers)
        timers->StartDeliveryTimer(milliseconds);
}

// The close can be refused twice: by the busy loop, and by the answer to the question about
// saving. Past these two tests there is no way back, so everything that cannot be undone stands
// below them.
void wxMainFrm::OnCloseWindow(wxCloseEvent& event)
{
    if (busy->VetoCloseWhileBusy(event))
        return;
    // A changed job is offered for saving first. A close that cannot be
    // refused offers no Cancel: the window goes whatever is answered.
    if (controller && !controller->AskSaveChanges(event.CanVeto()) && event.CanVeto())
    {
        event.Veto();
        return;
    }
    // Set before the closing steps, so that code they trigger can already see through IsClosing
    // that the window is going. The next window's constructor resets it.
    host::MainWindowClosing.store(true);
    windowReady = false;
    PrepareClose();
    HideAllPanels();
    Destroy();
}

void wxMainFrm::FillApplicationServices()
{
    // Starts from the present set and replaces single entries, so that services filled in by
    // others are kept. The same is done with the queue's hooks below.
    host::ApplicationServices services = host::GetApplicationServices();
    // Bits 1, 2 and 4 become the first three arguments of the controller's refresh. A value of 5,
    // which is 4 + 1, switches on the first and the third.
    services.refreshViews = [this](int32_t bits) {
        if (controller)
            controller->RefreshViews((bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, false, false);
    };
    services.redrawToolbarDocks = [] { RedrawToolbarDocks(); };
    services.appActivated = [this] {
        UpdateOnActivation();
        if (links)
            links->StartLinksCheck();
    };
    services.linkedFileResults = [this](int32_t status, std::shared_ptr<PolePdf> list) {
        if (links)
            links->StoreResult(status, std::move(list));
    };
    // A held-back job goes through OpenHandedJob again, which tests once more whether the window
    // is free and queues it anew if not. The other events need the workspace and are dropped
    // without it.
    services.deliverDeferredEvent = [this](int32_t id, int32_t value, const wxString& text) {
        if (id == host::ThreadEventId::OpenJobInWindow)
            OpenHandedJob(text);
        else if (workspace)
            workspace->OnHostNotification(id, value, text);
    };
    // Without a controller the answer is -1, so callers must be ready for a value that is no mode.
    services.workspaceMode = [this] { return controller ? controller->GetMode() : -1; };
    services.showWorkerRequest = [this](wxThreadEvent& event) { busy->ShowWorkerRequest(event); };
    services.isBusy = [this] { return IsBusyOrWaiting(); };
    services.handleOtherEvent = [](wxThreadEvent& event) {
        // The host's active document is what the import of the host
        // document's pages reads.
        if (event.GetId() == host::ThreadEventId::HostActiveDocument)
            SetHostDocumentPath(event.GetString());
    };
    services.openJobInMainWindow = [this](const wxString& path) { OpenHandedJob(path); };
    host::SetApplicationServices(services);

    // The seams through which the libraries below reach this window.
    InstallMainWindowSeams(*this);
    InstallExportWaitTexts(true);

    // The engine queue's waits run in this window's busy loop.
    CommandQueue::Hooks hooks = GetEngineQueue().GetHooks();
    hooks.runBusyLoop = [this](const wxString& message) { RunBusyLoop(message); };
    hooks.isBusyLoopRunning = [this] { return IsInBusyLoop(); };
    hooks.exitBusyLoop = [this] { ExitBusyLoop(); };
    GetEngineQueue().SetHooks(std::move(hooks));
}

void wxMainFrm::OpenHandedJob(const wxString& path)
{
    if (!controller)
        return;
    // The job comes as a thread event, which a nested loop delivers too: the
    // first show's wait for the engine, a worker's read, a message box. It
    // must not open inside such a wait (the command gate refuses commands
    // there for the same reason): its reads would run on this thread at
    // once, and their engine waits return at once in a running busy loop,
    // leaving the engine to answer into records that are gone. It is held
    // back with the other events and opens once the window is free.
    if (IsBusyOrWaiting() || GetBusyState().IsInteractionBlocked())
    {
        // Goes back into the queue of deferred events and returns through deliverDeferredEvent,
        // carrying nothing but the path.
        GetBusyState().PostToMainWindow(Eventy(host::ThreadEventId::OpenJobInWindow, path, 0, false, false, false));
        return;
    }
    if (controller->OpenJobFile(path))
        controller->RefreshViews(true, true, true, true, false);
}

// The counterpart of FillApplicationServices. Its entries capture the window, so each one set
// there has to be emptied here; a new service or queue hook must be added in both places.
void wxMainFrm::ClearApplicationServices()
{
    host::ApplicationServices services = host::GetApplicationServices();
    services.refreshViews = nullptr;
    services.redrawToolbarDocks = nullptr;
    services.appActivated = nullptr;
    services.workspaceMode = nullptr;
    services.showWorkerRequest = nullptr;
    services.isBusy = nullptr;
    services.openJobInMainWindow = nullptr;
    services.handleOtherEvent = nullptr;
    services.linkedFileResults = nullptr;
    services.deliverDeferredEvent = nullptr;
    host::SetApplicationServices(services);
    ReleaseMarkPaletteServices();
    RemoveMainWindowSeams(*this);
    InstallExportWaitTexts(false);
    CommandQueue::Hooks hooks = GetEngineQueue().GetHooks();
    hooks.runBusyLoop = nullptr;
    hooks.isBusyLoopRunning = nullptr;
    hooks.exitBusyLoop = nullptr;
    GetEngineQueue().SetHooks(std::move(hooks));
}

// ---- toolbars, workspace events, link checks, rulers ----

void wxMainFrm::CreateWorkspaceHandling()
{
    workspace = std::make_unique<WorkspaceEvents>(*this);
    NotificationBridge bridge;
    bridge.isJobAborted = [] { return GetEngineQueue().IsJobAborted(); };
    bridge.breakJobReport = [] { GetEngineQueue().BreakJobReport(); };
    bridge.isRequestCancelled = [](int32_t requestor) { return GetEngineQueue().IsCancelledRequestor(requestor); };
    // Keeps track of whether a delivered event is being handled just now. It is switched from here
    // and not by the delivery timer, for the reason given at the timer's hook in the constructor.
    bridge.setHandling = [this](bool on) { delivering = on; };
    bridge.showSelectColours = [] { GetBusyState().ShowSelectColoursDialog(); };
    bridge.exportResult = [](int32_t failed) {
        if (const auto& show = host::GetEngineReplyCalls().showExportResult)
            show(failed != 0);
    };
    bridge.processNext = [] { GetBusyState().ScheduleEventDelivery(); };
    workspace->SetNotificationBridge(bridge);

    // The route handlers below keep this raw pointer, so the workspace object must not be replaced
    // while the dispatch can still call them. The destructor detaches the dispatch before anything
    // else.
    WorkspaceEvents* events = workspace.get();
    BindWorkspaceEvents(true);

    // The menu rows whose handlers live beside the dispatcher.
    dispatch->SetRouteHandler(CommandRoute::PaletteCommand, [this](wxCommandEvent& event) { OnPaletteCommand(event); });
    dispatch->SetRouteHandler(CommandRoute::ToolMode, [this](wxCommandEvent& event) { OnToolMode(event); });
    dispatch->SetRouteHandler(CommandRoute::ToggleRulers, [this](wxCommandEvent&) { ToggleRulers(); });
    dispatch->SetRouteHandler(CommandRoute::Navigate, [events](wxCommandEvent& event) { events->OnNavigate(event.GetId()); });
    dispatch->SetRouteHandler(CommandRoute::PageStripKey, [events](wxCommandEvent& event) { events->OnPageStripKey(event); });
    dispatch->SetRouteHandler(CommandRoute::DistributeSpacing,
                              [events](wxCommandEvent& event) { events->OnDistributeSpacing(event); });
    dispatch->SetRouteHandler(CommandRoute::NewPageGroup, [events](wxCommandEvent& event) { events->OnNewPageGroup(event); });
    dispatch->SetRouteHandler(CommandRoute::FocusCanvas, [this](wxCommandEvent&) { FocusCanvas(); });
    dispatch->SetRouteHandler(CommandRoute::ExportCommand,
                              [this](wxCommandEvent& event) { RunExportTool(event.GetId()); });

}

void wxMainFrm::RecordCommand(int id)
{
    if (controller)
        controller->SetLastActionId(id);
}

bool wxMainFrm::IsClosing() const
{
    return host::MainWindowClosing.load();
}

void wxMainFrm::RunCommand(int id)
{
    if (dispatch)
        dispatch->SendCommand(id);
}

void wxMainFrm::SetCanvasTool(int tool)
{
    if (!editMode)
        return;
    Montaz* current = GetCurrentMontaz();
    // Without a current montage the mode is set with no guidelines.
    editMode->SetMode(tool, current ? &current->guidelines : nullptr);
}

// Cancels the running tool of the montage in either case, and then stops if the event's integer is
// 0, which is what a tool being switched off sends. Otherwise the new tool is set and the toolbars
// follow.
void wxMainFrm::OnToolMode(wxCommandEvent& event)
{
    RecordCommand(event.GetId());
    if (Montaz* current = GetCurrentMontaz())
        current->CancelToolMode(event.GetId());
    if (event.GetInt() == 0)
        return;
    const int id = event.GetId();
    // Command 4002 selects tool 3, 4003 selects tool 0, and the remaining commands routed here
    // select tool 2.
    SetCanvasTool(id == 4002 ? 3 : id == 4003 ? 0 : 2);
    UpdateToolbars();
}

// Calls the dispatch's handler directly with a menu event made for the purpose, instead of going
// through SendCommand. RotateLayout works the same way with its own id.
void wxMainFrm::AddPdfTool()
{
    wxCommandEvent event(wxEVT_MENU, 4007);
    event.SetEventObject(this);
    dispatch->OnAddPdfTool(event);
}

void wxMainFrm::RotateLayout()
{
    wxCommandEvent event(wxEVT_MENU, 4010);
    event.SetEventObject(this);
    dispatch->OnRotateLayout(event);
}

void wxMainFrm::UpdateToolbars()
{
    if (toolbars)
        toolbars->UpdateToolbars();
}

void wxMainFrm::UpdateMenusForMode(int)
{
    if (menus && menus->GetMenuBar())
        menus->UpdateMenusForMode();
}

void wxMainFrm::FocusCanvas()
{
    if (!canvas)
        return;
    wxWindow* focused = wxWindow::FindFocus();
    // Setting the focus on a canvas that has it already would change nothing, so it is repainted
    // instead, without erasing the background.
    if (focused == canvas)
        canvas->Refresh(false);
    else
        canvas->SetFocus();
}

// May be called from any thread. On the main thread the palettes and the workspace are switched at
// once; from another thread the same two steps are queued to this window, because controls may be
// touched on the main thread alone.
void wxMainFrm::OnModeChanged(int mode, bool refresh, bool undo, int panelFlag)
{
    if (!workspace)
        return;
    if (wxIsMainThread())
    {
        // Every open palette shows the items of the new mode.
        SetContentModeOfAllPanels(mode, panelFlag);
        workspace->OnModeChanged(mode, refresh, undo);
        return;
    }
    CallAfter([mode, panelFlag] { SetContentModeOfAllPanels(mode, panelFlag); });
    // The mode travels as the event id, refresh as its integer and undo as its extra long;
    // OnWorkspaceEvent later hands it to the workspace. It is queued after the CallAfter above, so
    // the palettes change first here too. QueueEvent takes ownership of the event, which is why it
    // is not deleted.
    auto* event = new wxCommandEvent(wxEVT_MODE_CHANGED, mode);
    event->SetInt(refresh ? 1 : 0);
    event->SetExtraLong(undo ? 1 : 0);
    QueueEvent(event);
}

void wxMainFrm::CreateLinkChecks()
{
    LinkCheckHooks hooks;
    hooks.isApplicationActive = [] { return wxTheApp && wxTheApp->IsActive(); };
    hooks.isBusy = [this] { return IsBusyOrWaiting(); };
    hooks.areSourcesLoading = [] { return SourcePagesLoading.load(); };
    hooks.isCheckRunning = [] { return LinksCheckRunning.load(); };
    hooks.postRequest = [this](bool secondPass) {
        if (!controller)
            return;
        // The check works on copies of the tables: the document's sources,
        // the files the job's marks place and the variable-data files; the
        // second pass also re-reads the pages of files that kept their page
        // count.
        DataProstredi& document = controller->GetDocument();
        CSkupMont* job = controller->GetJob();
        VariableMarkSources sources;
        std::unique_ptr<PdfSoubory> markFiles;
        // Without a job the check still runs, with the document's own sources and empty lists for
        // the marks and the data files.
        if (job)
        {
            sources = CollectVariableMarkSources(*job);
            markFiles = job->CollectMarkFiles();
        }
        LinksThread::RequestCheck(document.GetPdfSoubory(), std::move(markFiles), {}, std::move(sources.dataFiles),
                                  document.GetLengthUnit(), secondPass ? document.GetPageGroups() : nullptr, nullptr,
                                  secondPass);
    };
    hooks.dropPreviewsOfFile = [](const SourceFileInfo& file) {
        GetEngineQueue().CancelPreviewRequestsForFile(file.path);
        GetThumbnailCache().RemoveFile(file.path);
    };
    hooks.updateFileRecord = [this](const SourceFileInfo& file) {
        if (PdfSoubory* table = controller ? controller->GetDocument().GetPdfSoubory() : nullptr)
            table->AddOrReplaceFile(file);
    };
    hooks.scheduleCanvasRedraw = [this](bool strips) { ScheduleCanvasRedraw(strips); };
    hooks.refreshPreviewWindows = [](bool stopPending) {
        return GetBusyState().RefreshThumbnailWindows(
            stopPending, [](int id) { return LookupWindow(id) != nullptr; }, nullptr,
            [] { UpdatePageStrips(false, true); });
    };
    hooks.setNavigatorLinkStatus = [this](int state, bool linksOk, bool dataOk) {
        // The navigator comes from a factory and may be absent or of another class. The cast then
        // gives null and the hook answers false.
        auto* shown = dynamic_cast<wxNavigArch*>(navigator);
        return shown && shown->SetLinkStatus(state, linksOk, dataOk);
    };
    hooks.hasPreviewDataProblem = [] { return HasCanvasPreviewFailure(); };
    hooks.areChecksHeldOff = [this] { return controller && controller->AreLinkChecksHeldOff(); };
    hooks.notifyDataChanged = [this] {
        if (controller)
            controller->NotifyDataChanged(true);
    };
    hooks.reloadInputDocuments = [this] {
        if (controller)
            controller->ReloadInputDocuments(true, true, true);
        GetEngineQueue().CancelAllPreviewRequests();
        if (controller && GetImportPaletteCalls().update)
            GetImportPaletteCalls().update(*controller, true);
    };
    // Reports whether the record really changed. A file that is not in the table, or one that
    // already has the wanted state, gives false. A missing table yields index -1, so the test
    // stops before the table is used.
    hooks.setSourceFileUsed = [this](const wxString& file, bool on) {
        PdfSoubory* table = controller ? controller->GetDocument().GetPdfSoubory() : nullptr;
        const int index = table ? table->FindFile(file) : -1;
        if (index < 0 || table->GetAt(index).used == on)
            return false;
        table->SetUsedAt(index, on);
        return true;
    };
    hooks.isJobAborted = [] { return GetEngineQueue().IsJobAborted(); };
    hooks.breakJobReport = [] { GetEngineQueue().BreakJobReport(); };
    hooks.isInteractiveCancelled = [] {
        return GetEngineQueue().IsCancelledRequestor(WorkspaceEvents::InteractiveRequestor);
    };
    links = std::make_unique<LinkChecks>(GetSystemTiming(), std::move(hooks));
}

void wxMainFrm::RequestLinksCheck(bool force)
{
    if (links)
        links->RequestLinksCheck(force);
}

// Creates both rulers and the corner, or nothing at all. Without a factory the pointers stay null,
// and BuildLayout fills their cells with spacers.
void wxMainFrm::CreateRulers()
{
    const RulerFactory& factory = GetRulerFactory();
    if (!factory || !controller)
        return;
    // Handed to the rulers before the window is ready and evaluated when they call it; it turns
    // true in FinishStartup.
    auto ready = [this] { return windowReady && mainWindowReady; };
    rulerTop = factory(this, MainWindowId::HorizontalRuler, true, *controller, ready);
    rulerLeft = factory(this, MainWindowId::VerticalRuler, false, *controller, ready);
    if (!rulerTop || !rulerLeft)
    {
        // Half a frame of rulers is no frame: neither is shown.
        delete rulerTop;
        delete rulerLeft;
        rulerTop = rulerLeft = nullptr;
        return;
    }
    corner = new wxNFPanel(this, MainWindowId::RulerCorner, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                           "panel");
    corner->SetBackgroundColour(*wxWHITE);

    const RulerCalls& calls = GetRulerCalls();
    if (calls.setClickNotifier)
        for (wxWindow* ruler : {rulerTop, rulerLeft})
            calls.setClickNotifier(ruler, [this](wxWindow* clicked) { NoteLastClicked(clicked); });
    // The function is copied into the idle hook, so the hook does not depend on the record it was
    // read from. Hidden rulers are skipped.
    if (calls.syncOrigin)
        idleHooks.syncRulerOrigins = [this, sync = calls.syncOrigin] {
            for (wxWindow* ruler : {rulerTop, rulerLeft})
                if (ruler && ruler->IsShown())
                    sync(ruler);
        };
}

bool wxMainFrm::AreRulersShown() const
{
    return controller && controller->GetSettings()->Rulers;
}

// Changes the visibility of the sizer items without laying the window out again. The caller must
// call Layout afterwards, as ToggleRulers and BuildLayout both do.
void wxMainFrm::ShowRulers(bool show)
{
    if (!canvasBlock)
        return;
    for (wxWindow* cell : {corner, rulerTop, rulerLeft})
        if (cell)
            canvasBlock->Show(cell, show);
}

void wxMainFrm::ToggleRulers()
{
    if (!controller)
        return;
    RecordCommand(4005);
    const bool show = !AreRulersShown();
    {
        // Holds back painting of the canvas until the end of the block, so that the steps of the
        // change do not show one by one. The toolbars are updated after the block, when the new
        // setting is stored and the canvas paints again.
        std::unique_ptr<wxWindowUpdateLocker> freeze;
        if (canvas)
            freeze = std::make_unique<wxWindowUpdateLocker>(canvas);
        ShowRulers(show);
        controller->GetSettings()->Rulers = show;
        if (auto* shown = dynamic_cast<wxNavigArch*>(navigator))
            shown->ShowLinesBox(show);
        Layout();
    }
    UpdateToolbars();
}

namespace
{
// The own events of the workspace, handled by WorkspaceEvents.
std::vector<wxEventTypeTag<wxCommandEvent>> WorkspaceEventTypes()
{
    // A single list serves binding and unbinding, so the two cannot drift apart. A type added here
    // also needs a branch in OnWorkspaceEvent, or its events are skipped there.
    return {wxEVT_PAGESTRIP_ACTIVATED, wxEVT_PAGESTRIP_CLOSED, wxEVT_PAGELIST_CHANGED,
            wxEVT_OPEN_FILE_REQUEST,   wxEVT_MENUS_INVALID,    wxEVT_SHOW_CHECK,
            wxEVT_SELECT_IMPOSITION,   wxEVT_IMPOSITIONS_CHANGED, wxEVT_MODE_CHANGED,
            wxEVT_EDIT_CANCELLED};
}
} // namespace

// Called with true once the workspace object exists and with false from the destructor. Unbind
// finds a handler just when type, method and object match those given to Bind, so each line here
// needs its exact twin.
void wxMainFrm::BindWorkspaceEvents(bool bind)
{
    for (const auto& type : WorkspaceEventTypes())
    {
        if (bind)
            Bind(type, &wxMainFrm::OnWorkspaceEvent, this);
        else
            Unbind(type, &wxMainFrm::OnWorkspaceEvent, this);
    }
    if (bind)
    {
        Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &wxMainFrm::OnToolDropDown, this);
        Bind(wxEVT_AUITOOLBAR_RIGHT_CLICK, &wxMainFrm::OnExportToolRightClick, this);
        // A finished linked-files check is applied once the window is idle.
        Bind(wxEVT_IDLE, &wxMainFrm::OnIdleLinks, this);
    }
    else
    {
        Unbind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &wxMainFrm::OnToolDropDown, this);
        Unbind(wxEVT_AUITOOLBAR_RIGHT_CLICK, &wxMainFrm::OnExportToolRightClick, this);
        Unbind(wxEVT_IDLE, &wxMainFrm::OnIdleLinks, this);
    }
}

void wxMainFrm::OnWorkspaceEvent(wxCommandEvent& event)
{
    WorkspaceEvents* events = workspace.get();
    // Without a workspace the event is passed on to other handlers instead of being swallowed.
    if (!events)
    {
        event.Skip();
        return;
    }
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_PAGESTRIP_ACTIVATED || type == wxEVT_PAGESTRIP_CLOSED)
        events->OnPageStripNotify(event);
    else if (type == wxEVT_PAGELIST_CHANGED)
        events->OnPageListChanged(event);
    else if (type == wxEVT_OPEN_FILE_REQUEST)
        events->OnOpenFileRequest(event);
    else if (type == wxEVT_MENUS_INVALID)
        events->OnMenusInvalid(event);
    else if (type == wxEVT_SHOW_CHECK)
        events->OnShowCheckPalette(event);
    else if (type == wxEVT_SELECT_IMPOSITION)
        events->OnSelectImposition(event);
    else if (type == wxEVT_IMPOSITIONS_CHANGED)
        events->OnImpositionListChanged(event);
    else if (type == wxEVT_MODE_CHANGED)
        events->OnModeChanged(event);
    else if (type == wxEVT_EDIT_CANCELLED)
        events->OnEscapePressed(event);
    else
        event.Skip();
}

void wxMainFrm::OnToolDropDown(wxAuiToolBarEvent& event)
{
    if (workspace)
        workspace->OnToolDropDown(event);
}

// Finished checks wait until the first show is over. The event is skipped in each case, because
// the toolkit's own idle work depends on it going on.
void wxMainFrm::OnIdleLinks(wxIdleEvent& event)
{
    if (links && started)
        links->ApplyLinksResult();
    event.Skip();
}

// Command 4021 opens a popup with the exports; another id is itself an export and goes straight to
// the controller.
void wxMainFrm::RunExportTool(int id)
{
    if (!controller)
        return;
    RecordCommand(id);
    if (id != 4021)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        controller->OnMenuCommand(event, false, wxPoint());
        return;
    }
    // The menu belongs to this function and is freed on return, after the popup has closed.
    std::unique_ptr<wxMenu> menu(BuildExportMenu());
    // The command gate takes no item of this popup (the menu bar carries
    // none of them), so the chosen export goes to the controller from here.
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // Tested again because the choice is made later, inside the popup's own loop, when the
        // window may have become busy.
        if (!controller || IsInBusyLoop())
            return;
        // Replaces the 4021 recorded above, so that the chosen export and not the popup counts as
        // the last action.
        RecordCommand(event.GetId());
        controller->OnMenuCommand(event, false, wxPoint());
    });
    PopupMenuAtMouse(*menu);
}
