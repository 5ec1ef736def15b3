// The idle update of the main window: the title, the status bar, the
// display cache, the window's minimum size, the dock areas and the menus
// kept in step with the document and the screen, a redraw while previews
// are still coming, the dialog of a nested loop kept in front and the offer
// to switch slow automatic layouts off. Every step compares with what it
// did last and does nothing when that is unchanged.

#include "wxMainFrm.h"

#include "BusyState.h"
#include "DataProstredi.h"
#include "FontCache.h"
#include "IdleSteps.h"
#include "LabelBaseline.h"
#include "MainMenus.h"
#include "MenuDocumentSync.h"
#include "PagePreview.h"
#include "PageGroups.h"
#include "wxVMenu.h"
#include "CommandStates.h"
#include "CommandQueue.h"
#include "DisplayCache.h"
#include "DockLists.h"
#include "BusyLoop.h"
#include "MainTimers.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "PanelPlacement.h"
#include "WindowRegistry.h"
#include "wxVPanel.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/evtloop.h>
#include <wx/statusbr.h>
#include <wx/time.h>

namespace {

// A display cache older than this is rebuilt by its next reader.
constexpr long long DisplayCacheMaxAgeMs = 1500;

} // namespace

// The steps run from general housekeeping to those that need more of the window. Each early return
// cuts off the steps whose objects may not exist yet: first the start of the window, then
// navigator and canvas, last the controller. A new step belongs below the return that guards what
// it uses.
void wxMainFrm::OnIdleUpdate(wxUpdateUIEvent& event)
{
    TrimFontCache();
    // Zero means no focus request is waiting. The request is cleared even when no window is found,
    // so it gets one try and cannot take the focus later.
    if (pendingFocusId != 0)
    {
        if (wxWindow* window = LookupWindowOrSearch(pendingFocusId))
            window->SetFocus();
        pendingFocusId = 0;
    }
    if (GetEngineQueue().IsShuttingDown() || IsClosing() || !started)
        return;
    if (!bordersMeasured && IsShownOnScreen())
    {
        // The window system gives screen positions only once the window
        // is on screen.
        leftBorder = ClientToScreen(wxPoint(0, 0)).x - GetScreenPosition().x;
        // Measured once: a window whose outer edge is at x 100 and whose client area starts at 108
        // gives a left border of 8.
        bordersMeasured = true;
    }
    maximized = IsMaximized();
    if (!wxGetMouseState().LeftIsDown())
        resizingByMouse = false;
    // Linked files wait while a busy loop or a wait dialog runs; a later idle update applies them.
    if (!IsInBusyLoop() && !HasWaitDialog() && idleHooks.applyLinkedFiles)
        idleHooks.applyLinkedFiles();
    if (wxTheApp && wxTheApp->IsActive())
        GetBusyState().RunDeferredWork();
    busy->EndBusy(false);
    if (!navigator || !canvas)
        return;
    SyncMenusWithDocument();

    // A negative time skips the age check. A cache exactly 1500 ms old still counts as fresh, one
    // of 1501 ms is marked stale.
    const long long cacheTime = GetDisplayCacheTime();
    if (cacheTime >= 0 && wxGetUTCTimeMillis().GetValue() - cacheTime > DisplayCacheMaxAgeMs)
        MarkDisplayCacheStale();
    if (displayChanged)
    {
        MarkDisplayCacheStale();
        if (RefreshDisplayCache())
        {
            RepositionFloatingPanels();
            if (navigatorCalls.rebuildScreenMap)
                navigatorCalls.rebuildScreenMap();
            // Cleared only after the refresh has succeeded. While it fails the flag stays set, and
            // the next idle update tries again before any panel is moved by old screen data.
            displayChanged = false;
        }
    }

    // The sizes of a minimised window say nothing about its layout, so rulers, docks and minimum
    // size wait until it is restored.
    if (!IsIconized())
    {
        if (idleHooks.syncRulerOrigins)
            idleHooks.syncRulerOrigins();
        if (EnsureMinimumSize())
            RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
        SyncDockSizes();
        timers->DeferredLayout();
        UpdateExportVariantsItem();
    }

    if (controller)
        event.SetText(MainWindowTitle() + " - " + controller->GetJobTitle(false, false, false));
    // Asked a second time because hooks and layouts have run since the first test. The code below
    // uses the controller without further checks.
    if (GetEngineQueue().IsShuttingDown() || !controller)
        return;

    controller->StartBackgroundCheck(nullptr, controller->GetExportSetting());
    // UpdateMenus may put up another menu bar or change the menu mode. The items made then have
    // missed the sync above, so it runs once more. The old bar's pointer is only compared, never
    // followed, as the bar may be gone.
    const wxMenuBar* barBefore = GetMenuBar();
    const int modeBefore = menus->GetMenuMode();
    UpdateMenus();
    if (GetMenuBar() != barBefore || menus->GetMenuMode() != modeBefore)
        SyncMenusWithDocument();
    states->UpdateImportMenuItems();

    if (UpdateMissingPreviewMark(missingPreviewMark, GetMissingPreviewCount(), AnyPaletteDragged()))
        ScheduleCanvasRedraw(false);

    // The floating palettes must not cover other programs' windows.
    if (!(wxTheApp && wxTheApp->IsActive()) || GetBusyState().IsBusy())
        SetFloatingOnTop(false);

    RaiseDialogOfNestedLoop();
    AdviseAutoLayoutOff(*controller, IsInBusyLoop() || HasWaitDialog() || IsStartUpRunning(), this);
    UpdateMarkEditingAfterPaint();
    CalibrateLabelBaseline();

    UpdateStatusText();
}

void wxMainFrm::RaiseDialogOfNestedLoop()
{
    // Outside a modal dialog and the busy loop nothing needs raising.
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (!wxTheApp || active == wxTheApp->GetMainLoop())
    {
        // Forgetting the window here lets the next nested loop start without a leftover from the
        // last one.
        raisedWindow = nullptr;
        return;
    }
    // The choice rests on the focused window, the one raised last and this frame; a null result
    // leaves the window order alone.
    if (wxWindow* window = FindWindowToRaise(wxWindow::FindFocus(), raisedWindow.get(), this))
    {
        window->Raise();
        raisedWindow = window;
    }
}

// The paint check stands last in the condition, so it is asked only when canvas and imposition
// exist and the tool state is 4.
void wxMainFrm::UpdateMarkEditingAfterPaint()
{
    auto* canvasWindow = dynamic_cast<PlochaWindow*>(canvas);
    Montaz* current = GetCurrentMontaz();
    if (!canvasWindow || !current || GetToolState() != 4 || !canvasWindow->TakePaintedSinceCheck())
        return;
    // The sheet is held between 1 and the sheet count: sheet 7 of 5 gives 5, and sheet 0, or a
    // count of 0, gives 1.
    const int sheet = std::max(1, std::min(current->currentsheet, current->sheetcount));
    if (sheet != current->alignmode.sheet && idleHooks.updateAlignPalette)
        idleHooks.updateAlignPalette(*current);
    if (idleHooks.fillInfoPalette)
        idleHooks.fillInfoPalette(*current);
}

void wxMainFrm::UpdateExportVariantsItem()
{
    if (!menus || !controller)
        return;
    if (wxVMenu* file = menus->GetFileMenu())
        SyncExportVariantsItem(*file, controller->HasVariableMarks(), idleHooks.buildExportMenu);
}

void wxMainFrm::SyncMenusWithDocument()
{
    // The leading :: picks the free function of the same name; without it the call would find this
    // method, which takes no arguments.
    if (menus && controller)
        ::SyncMenusWithDocument(*menus, *controller);
}

wxString wxMainFrm::GetPageGroupMenuLabel(int groupId) const
{
    const PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (!groups)
        return wxString();
    return PageGroupMenuLabel(GetCurrentMontaz(), *groups, groupId);
}

// The three dock windows must exist, as they are used unchecked here; SyncDockSizes tests them
// before it calls.
void wxMainFrm::RecordDockSizes()
{
    dockSizes[0] = aboveCanvas->GetSize();
    dockSizes[1] = leftColumn->GetSize();
    dockSizes[2] = rightColumn->GetSize();
    dockSizesRecorded = true;
}

void wxMainFrm::SyncDockSizes()
{
    if (!aboveCanvas || !leftColumn || !rightColumn)
        return;
    // The first call has nothing to compare with, so it records the sizes and lays nothing out.
    if (!dockSizesRecorded)
    {
        RecordDockSizes();
        return;
    }
    const bool changed = dockSizes[0] != aboveCanvas->GetSize() || dockSizes[1] != leftColumn->GetSize() ||
                         dockSizes[2] != rightColumn->GetSize();
    // A layout owed by the palettes waits until the left button is up, so it does not run in the
    // middle of a drag.
    const bool owed = Palettes.sizePending && !wxGetMouseState().LeftIsDown();
    if ((changed || owed) && RelayoutPanelsIfIdle(true))
    {
        // Recorded after the layout, so sizes the layout itself changed do not count as a new
        // change. When the layout was refused nothing is recorded, and the next idle update finds
        // the same difference again.
        RecordDockSizes();
        Palettes.sizePending = false;
    }
}

bool wxMainFrm::IsPageGroupInViewRotating() const
{
    const PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (!groups)
        return false;
    // The page strip in front shows the group in view; without one the
    // document's current group is.
    int groupId = GetPageStripGroup(GetCurrentPageStrip());
    if (groupId < 0 || !groups->HasGroup(groupId))
        groupId = groups->GetCurrentGroupId();
    // HasGroup is asked before FindGroup because the result is used at once, with no test for a
    // missing group.
    return groupId >= 0 && groups->HasGroup(groupId) && groups->FindGroup(groupId).autoOrientMode != 0;
}

void wxMainFrm::UpdateStatusText()
{
    Montaz* current = GetCurrentMontaz();
    if (!controller || !current || !statusBar)
        return;
    StatusInputs inputs;
    inputs.mode = controller->GetMode();
    inputs.autoRotate = IsPageGroupInViewRotating();
    inputs.freeLayout = current->IsFreeLayout();
    inputs.unit = controller->GetUnits();
    inputs.twoSided = !current->IsOneSided();
    inputs.positions = static_cast<int>(current->GetPositionCount());
    inputs.sheetWidth = current->GetSheetRect().width;
    inputs.sheetHeight = current->GetSheetRect().height;
    inputs.modeTip = current->GetModeTip();
    inputs.hasNavigator = navigator != nullptr;
    if (navigatorCalls.linkStatusText)
        inputs.linkText = navigatorCalls.linkStatusText();
    inputs.hotFolderText = hotFolderLight.GetText();
    wxString text;
    // The status bar is written only when Update reports a new text, which spares a repaint on
    // every idle update.
    if (statusLine.Update(inputs, text))
        statusBar->SetStatusText(text, 0);
}
