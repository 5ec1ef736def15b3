/*
 * Holds the process-wide table of palettes by dock state and runs the work that touches many
 * palettes at once. Filing and removal change the table, and the group functions walk it, copying
 * a list first where the work may refile palettes. The installer hands the kit a set of function
 * pointers whose adapters convert between PaletteOwner and wxFrPanel and forward to the layout and
 * docking code. Content refreshes are skipped until the interface is active and the main window
 * ready.
 */
#include "DockLists.h"

#include "KitHost.h"
#include "KitJobInstall.h"
#include "KitState.h"
#include "OptionsMenu.h"
#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxVAuiToolBar.h"
#include "wxTPanel.h"
#include "wxInfo.h"
#include "wxVPanel.h"

#include <algorithm>

const int DockWalkOrder[7] = {0, 1, 5, 3, 2, 4, 6};

namespace
{
DockList g_lists[DockState::Count];
// Returned for a state outside 0 to 6, so that a caller still gets a valid reference. GetDockList
// empties it at each such request, so nothing put there carries over.
DockList g_none;

// The lists whose palettes show content that follows the job (not the
// toolbar docks), in the order the refreshes walk them.
constexpr int ContentLists[] = {DockState::LeftColumn, DockState::RightColumn, DockState::AboveCanvas,
                                DockState::Floating, DockState::TopStrip};

bool RemoveFrom(DockList& list, wxFrPanel* palette)
{
    auto found = std::find(list.begin(), list.end(), palette);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// Calls work(palette, state) along DockWalkOrder. Each list is copied when its turn comes, so a
// palette that the work moves to a list later in the walk is visited again. The copy holds plain
// pointers: the work must not destroy a palette still to come in it.
template <typename Work> void ForEachPalette(Work work)
{
    for (int state : DockWalkOrder)
    {
        // A copy: the work may move palettes between lists.
        const DockList palettes = g_lists[state];
        for (wxFrPanel* palette : palettes)
            work(palette, state);
    }
}

bool InterfaceReadyForRefresh()
{
    return interfaceActive && mainWindowReady;
}

// The kit's calls into the framework hold palettes as the kit sees them.
bool RelayoutForKit(int dropIndex, int dropState, bool finishAtOnce, bool showIndicator, bool forceChanged,
                    bool floatingOnly, PaletteOwner* fitPalette)
{
    // A null or foreign PaletteOwner becomes null here, and the relayout then runs without a
    // palette to fit.
    return RelayoutPanels(dropIndex, dropState, finishAtOnce, showIndicator, forceChanged, floatingOnly,
                          dynamic_cast<wxFrPanel*>(fitPalette));
}

std::vector<PaletteOwner*> FloatingPalettesForKit()
{
    return std::vector<PaletteOwner*>(g_lists[DockState::Floating].begin(), g_lists[DockState::Floating].end());
}

// The content panel's questions (closing with guards) go to the program's
// message box, placed at the point when one is given.
int AskWithMessageBox(wxWindow* parent, const wxString& message, const wxString& title, int buttons,
                      const wxPoint* position)
{
    wxInfo box(parent, NeverRememberedMessageId, false, buttons, message, title);
    if (position)
    {
        box.position = *position;
        box.usePosition = true;
    }
    return box.ShowModal();
}

bool DockAtCursorForKit(PaletteOwner* palette, const wxPoint& point, bool probeOnly, int* state, int* previewState,
                        int* index)
{
    auto* frame = dynamic_cast<wxFrPanel*>(palette);
    // When the cast fails, the result is false and state, previewState and index stay as the
    // caller left them.
    return frame != nullptr && DockAtCursor(frame, point, probeOnly, state, previewState, index);
}
} // namespace

DockList& GetDockList(int state)
{
    if (state < 0 || state >= DockState::Count)
    {
        g_none.clear();
        return g_none;
    }
    return g_lists[state];
}

void InsertPanelAt(wxFrPanel* palette, DockList& list, int index)
{
    // With three palettes in the list, index 1 puts the new one second, while -1, 3 and 8 all
    // append it.
    if (index < 0 || index >= int(list.size()))
        list.push_back(palette);
    else
        list.insert(list.begin() + index, palette);
}

// The caller must read state back, since a refused docking rewrites it. The palette is not taken
// out of a list it is already in, so it has to be removed first to stay in a single list. An
// unknown state files nothing.
void FilePanelInDockList(wxFrPanel* palette, int& state, int index)
{
    switch (state)
    {
    case DockState::AboveCanvas:
    {
        DockList& list = g_lists[DockState::AboveCanvas];
        // The info bar always stands first.
        if (palette->IsInfoBar())
            index = 0;
        else if (index == 0 && !list.empty() && list.front()->IsInfoBar())
            index = 1;
        // With an info bar in front, another palette's index 0 has become 1 by now; a negative
        // index still appends.
        InsertPanelAt(palette, list, index);
        break;
    }
    case DockState::LeftColumn:
    case DockState::RightColumn:
        InsertPanelAt(palette, g_lists[state], index);
        break;
    case DockState::TopStrip:
        // The index is ignored for the top strip: a palette filed here goes to the end.
        g_lists[state].push_back(palette);
        break;
    case DockState::TopToolbar:
    case DockState::LeftToolbar:
        if (palette->dockingAllowed)
        {
            InsertPanelAt(palette, g_lists[state], index);
            break;
        }
        // Rewritten before falling through, so that the caller's state agrees with the list used.
        state = DockState::Floating;
        [[fallthrough]];
    case DockState::Floating:
        g_lists[DockState::Floating].push_back(palette);
        SetFloatingOnTop(false);
        break;
    default:
        break;
    }
}

void RemovePanelFromDockLists(wxFrPanel* palette)
{
    DockList& floating = g_lists[DockState::Floating];
    // Tested before the erasure, because afterwards the list no longer tells whether the palette
    // was floating.
    if (std::find(floating.begin(), floating.end(), palette) != floating.end())
        SetFloatingOnTop(false);
    RemoveFrom(floating, palette);
    // The remaining lists are all tried, so the caller need not know where the palette is filed; a
    // palette in none of them changes nothing.
    for (int state : {DockState::AboveCanvas, DockState::LeftColumn, DockState::RightColumn, DockState::TopStrip,
                      DockState::TopToolbar, DockState::LeftToolbar})
        RemoveFrom(g_lists[state], palette);
}

void InstallPaletteFramework()
{
    static bool installed = false;
    if (installed)
        return;
    // Set before the work, so that a nested call during the installation returns at once.
    installed = true;
    // Starts from the calls already in place, so that entries not assigned below keep their value.
    PaletteFrameworkCalls calls = GetPaletteFrameworkCalls();
    calls.relayoutPanels = &RelayoutForKit;
    calls.scheduleDeferredLayout = &ScheduleDeferredLayout;
    calls.dockAtCursor = &DockAtCursorForKit;
    calls.askQuestion = &AskWithMessageBox;
    calls.floatingPalettes = &FloatingPalettesForKit;
    calls.releaseFromToolbarDock = [](PaletteOwner* palette) {
        ReleaseFromToolbarDock(dynamic_cast<wxFrPanel*>(palette));
    };
    SetPaletteFrameworkCalls(calls);
    InstallKitJobCalls();
    InstallOptionsMenuHooks();
    SetToolbarDocksRedrawer(&RedrawToolbarDocks);
    ToolbarHighlightCalls highlight;
    highlight.request = &RequestHighlight;
    highlight.clear = &ClearPanelHighlight;
    SetToolbarHighlightCalls(highlight, nullptr);
}

// ---- group work ----

void ShowAllPanels()
{
    ForEachPalette([](wxFrPanel* palette, int state) {
        // An auto-hidden palette stays hidden only in the two toolbar docks; elsewhere autoHidden
        // is not looked at.
        const bool toolbarDock = state == DockState::TopToolbar || state == DockState::LeftToolbar;
        if (!toolbarDock || !palette->autoHidden)
            palette->Show(true);
    });
}

void HideAllPanels()
{
    ForEachPalette([](wxFrPanel* palette, int) { palette->Show(false); });
}

void SetContentModeOfAllPanels(int mode, int flags)
{
    ForEachPalette([mode, flags](wxFrPanel* palette, int) { palette->SetContentMode(mode, flags); });
}

void SetMainToolbarMode(int mode, int flags)
{
    for (int state : {DockState::Floating, DockState::TopToolbar, DockState::LeftToolbar})
        for (wxFrPanel* palette : g_lists[state])
            if (palette->GetId() == PaletteId::MainToolbar)
            {
                // The walk uses the live list without a copy. That holds because the function
                // returns right after this call, before the iterator is used again.
                palette->SetContentMode(mode, flags);
                return;
            }
}

void UpdatePageStrips(bool first, bool second)
{
    if (!InterfaceReadyForRefresh())
        return;
    for (int state : ContentLists)
    {
        const DockList palettes = g_lists[state];
        for (wxFrPanel* palette : palettes)
            if (palette->IsPageStrip())
                palette->UpdateContent(first, second);
    }
}

void RefreshAllPanels()
{
    if (!InterfaceReadyForRefresh())
        return;
    for (int state : ContentLists)
    {
        const DockList palettes = g_lists[state];
        for (wxFrPanel* palette : palettes)
            palette->UpdateContent(true, false);
    }
    if (wxWindow* navigator = LookupWindow(KitWindowId::SheetNavigator))
        navigator->Refresh();
}

void RelabelAllPanels()
{
    ForEachPalette([](wxFrPanel* palette, int) { palette->RelabelContent(); });
}

void RememberPanelPositions()
{
    // Floating palettes are left out: the positions serve MoveDockedPanelsBy, which adds the main
    // window's offset to them.
    for (int state : DockWalkOrder)
        if (state != DockState::Floating)
            for (wxFrPanel* palette : g_lists[state])
                palette->dockedScreenPos = palette->GetScreenPosition();
    Palettes.positionsRecorded = true;
}

bool IsPointOverPanel(const wxPoint& screenPoint)
{
    // Only these two lists are searched, so a point over a palette in a column, the top strip or a
    // toolbar dock gives false.
    for (int state : {DockState::AboveCanvas, DockState::Floating})
        for (wxFrPanel* palette : g_lists[state])
            if (palette->GetScreenRect().Contains(screenPoint))
                return true;
    return false;
}
