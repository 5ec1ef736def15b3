// The idle update of the main window: the title, the status bar, the
// display cache, the window's minimum size and the dock areas kept in step
// with the document and the screen. Every step compares with what it did
// last and does nothing when that is unchanged.

#include "wxMainFrm.h"

#include "BusyState.h"
#include "CommandStates.h"
#include "CommandQueue.h"
#include "DisplayCache.h"
#include "DockLists.h"
#include "BusyLoop.h"
#include "GuiThread.h"
#include "MainTimers.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "PanelPlacement.h"
#include "WindowRegistry.h"
#include "wxVPanel.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/statusbr.h>
#include <wx/time.h>

namespace {

// A display cache older than this is rebuilt by its next reader.
constexpr long long DisplayCacheMaxAgeMs = 1500;

} // namespace

void wxMainFrm::OnIdleUpdate(wxUpdateUIEvent& event)
{
    if (pendingFocusId != 0)
    {
        if (wxWindow* window = LookupWindowOrSearch(pendingFocusId))
            window->SetFocus();
        pendingFocusId = 0;
    }
    if (GetEngineQueue().IsShuttingDown() || host::MainWindowClosing.load() || !started)
        return;
    if (!bordersMeasured && IsShownOnScreen())
    {
        // The window system gives screen positions only once the window
        // is on screen.
        leftBorder = ClientToScreen(wxPoint(0, 0)).x - GetScreenPosition().x;
        bordersMeasured = true;
    }
    maximized = IsMaximized();
    if (!wxGetMouseState().LeftIsDown())
        resizingByMouse = false;
    if (wxTheApp && wxTheApp->IsActive())
        GetBusyState().RunDeferredWork();
    busy->EndBusy(false);
    UpdateMenus();
    states->UpdateImportMenuItems();
    if (!navigator || !canvas)
        return;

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
            displayChanged = false;
        }
    }

    if (!IsIconized())
    {
        if (EnsureMinimumSize())
            RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
        SyncDockSizes();
        timers->DeferredLayout();
    }

    if (controller)
        event.SetText(MainWindowTitle() + " - " + controller->GetJobTitle(false, false, false));
    if (GetEngineQueue().IsShuttingDown())
        return;

    // The floating palettes must not cover other programs' windows.
    if (!(wxTheApp && wxTheApp->IsActive()) || GetBusyState().IsBusy())
        SetFloatingOnTop(false);

    UpdateStatusText();
}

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
    if (!dockSizesRecorded)
    {
        RecordDockSizes();
        return;
    }
    const bool changed = dockSizes[0] != aboveCanvas->GetSize() || dockSizes[1] != leftColumn->GetSize() ||
                         dockSizes[2] != rightColumn->GetSize();
    const bool owed = Palettes.sizePending && !wxGetMouseState().LeftIsDown();
    if ((changed || owed) && RelayoutPanelsIfIdle(true))
    {
        RecordDockSizes();
        Palettes.sizePending = false;
    }
}

void wxMainFrm::UpdateStatusText()
{
    Montaz* current = GetCurrentMontaz();
    if (!controller || !current || !statusBar)
        return;
    StatusInputs inputs;
    inputs.mode = controller->GetMode();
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
    if (statusLine.Update(inputs, text))
        statusBar->SetStatusText(text, 0);
}
