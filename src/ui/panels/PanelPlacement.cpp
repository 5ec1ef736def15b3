// Placing palettes on the displays, the saved layout and the arrangement of
// the floating palettes.

#include "PanelPlacement.h"

#include <climits>

#include "CProstredi.h"
#include "Casovac.h"
#include "DisplayCache.h"
#include "KitHost.h"
#include "PaletteGlobals.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxTitlePanel.h"
#include "wxVAuiToolBar.h"

#include <wx/app.h>

#include <algorithm>

namespace
{

// Refreshes the display list if it has gone stale. Code that reads the list directly must come
// through here first.
void EnsureDisplayCache()
{
    if (IsDisplayCacheStale())
        RefreshDisplayCache();
}

// Valid display indices run from 0 to this count less one; the count may be 0.
int CachedDisplayCount()
{
    EnsureDisplayCache();
    return int(GetDisplayRectList().size());
}

// The right (or bottom) edge of R reaches that of A.
void ExtendRight(wxRect& r, const wxRect& a)
{
    // Only the width grows; the left edge, top and height stay. With r from 0, 1920 wide, and a
    // from 1920, 1280 wide, r becomes 3200 wide. An area that ends further left changes nothing.
    if (a.x + a.width - 1 > r.x + r.width - 1)
        r.width = a.x + a.width - r.x;
}

void ExtendDown(wxRect& r, const wxRect& a)
{
    if (a.y + a.height - 1 > r.y + r.height - 1)
        r.height = a.y + a.height - r.y;
}

// Keeps a size inside an area, one pixel short of its right and bottom edges.
wxPoint ClampIntoArea(wxPoint position, const wxSize& size, const wxRect& area)
{
    // In an area from 0, 1920 wide, a 300 wide window at 1800 would end at 2100, past 1919, so it
    // moves to 1619.
    if (position.x + size.x > area.x + area.width - 1)
        position.x = area.x + area.width - size.x - 1;
    if (position.y + size.y > area.y + area.height - 1)
        position.y = area.y + area.height - size.y - 1;
    // Left and top are applied last and therefore win: a window larger than the area starts at its
    // corner and sticks out to the right or below.
    position.x = std::max(position.x, area.x);
    position.y = std::max(position.y, area.y);
    return position;
}

// A top-level window's own position is current at once (the X server
// reports a moved window's place only later); a child's is read.
wxPoint ScreenPositionOf(wxWindow* window)
{
    return window->IsTopLevel() ? window->GetPosition() : window->GetScreenPosition();
}

} // namespace

// ---- display areas ----

int FindDisplayAt(const wxPoint& point)
{
    // Searches the display rectangles, not the work areas, so a point on a taskbar still finds its
    // display. The first match wins where displays overlap, and -1 means that the point lies on
    // none.
    EnsureDisplayCache();
    const std::vector<wxRect>& displays = GetDisplayRectList();
    for (size_t i = 0; i < displays.size(); ++i)
        if (displays[i].Contains(point))
            return int(i);
    return -1;
}

int FindPrimaryDisplay()
{
    // The cache keeps no primary flag: the primary display is the one whose
    // work area is the system work area.
    const int count = CachedDisplayCount();
    const wxRect system = GetSystemWorkArea();
    for (int i = 0; i < count; ++i)
        if (GetDisplayWorkArea(i) == system)
            return i;
    // Index 0 is returned even when the display list is empty; GetDisplayClientArea then answers
    // with the system work area.
    return 0;
}

wxRect GetDisplayClientArea(int index)
{
    // Any index out of range, the -1 of FindDisplayAt included, is answered with the system work
    // area, so callers need not test it first.
    if (index < 0 || index >= CachedDisplayCount())
        return GetSystemWorkArea();
    return GetDisplayWorkArea(index);
}

// Tries the display under the point, then the first one whose horizontal span holds the point,
// then the outermost display on the side where the point lies. Vertical distance plays no part: a
// point above or below a display belongs to it if its x fits.
wxRect GetNearestDisplayArea(const wxPoint& point)
{
    const int under = FindDisplayAt(point);
    if (under >= 0)
        return GetDisplayClientArea(under);
    const int count = CachedDisplayCount();
    if (count == 0)
        return GetSystemWorkArea();
    // These remember the outermost displays in case no span matches; -1 stands for none seen yet.
    int leftmost = -1;
    int rightmost = -1;
    for (int i = 0; i < count; ++i)
    {
        const wxRect area = GetDisplayClientArea(i);
        if (point.x >= area.x && point.x <= area.x + area.width - 1)
            return area;
        if (leftmost < 0 || area.x < GetDisplayClientArea(leftmost).x)
            leftmost = i;
        const wxRect right = rightmost < 0 ? wxRect() : GetDisplayClientArea(rightmost);
        if (rightmost < 0 || area.x + area.width > right.x + right.width)
            rightmost = i;
    }
    const wxRect left = GetDisplayClientArea(leftmost);
    if (point.x < left.x)
        return left;
    const wxRect right = GetDisplayClientArea(rightmost);
    if (point.x > right.x + right.width - 1)
        return right;
    // Reached when x falls into a horizontal gap between two displays.
    return GetSystemWorkArea();
}

// The area a rectangle may use when it reaches over several displays, judged by its four corners.
// One display holding all four gives its own work area; otherwise the areas of the corners'
// displays are joined.
wxRect GetDisplayAreaForRect(const wxRect& rect)
{
    if (CachedDisplayCount() <= 1)
        return GetSystemWorkArea();
    // The corners are the last pixels inside the rectangle. Without the -1, a window flush with a
    // display's right edge would count as reaching onto the next one.
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    const int tl = FindDisplayAt(wxPoint(rect.x, rect.y));
    const int tr = FindDisplayAt(wxPoint(right, rect.y));
    const int bl = FindDisplayAt(wxPoint(rect.x, bottom));
    const int br = FindDisplayAt(wxPoint(right, bottom));
    if (tl >= 0 && tl == tr && tl == bl && tl == br)
        return GetDisplayClientArea(tl);

    wxRect r;
    if (tl >= 0)
    {
        // The top-left display fixes the origin, and the others only push the right and bottom
        // edges out. With it 1920 by 1080 and the top-right corner on a neighbour 1280 wide, both
        // bottom corners being off screen, the area becomes 3200 by 1080. The bottom-right corner
        // counts here only when the other three are on displays too.
        r = GetDisplayClientArea(tl);
        if (bl < 0)
        {
            if (tr >= 0)
                ExtendRight(r, GetDisplayClientArea(tr));
        }
        else if (tr < 0)
            ExtendDown(r, GetDisplayClientArea(bl));
        else if (br < 0)
            ExtendRight(r, GetDisplayClientArea(tr));
        else
        {
            ExtendRight(r, GetDisplayClientArea(tr));
            ExtendDown(r, GetDisplayClientArea(bl));
            ExtendRight(r, GetDisplayClientArea(br));
            ExtendDown(r, GetDisplayClientArea(br));
        }
        return r;
    }
    if (tr >= 0)
    {
        r = GetDisplayClientArea(tr);
        if (br >= 0)
            ExtendDown(r, GetDisplayClientArea(br));
        return r;
    }
    if (bl >= 0)
    {
        r = GetDisplayClientArea(bl);
        if (br >= 0)
            ExtendRight(r, GetDisplayClientArea(br));
        return r;
    }
    if (br >= 0)
        return GetDisplayClientArea(br);
    // No corner is on a display, so the display nearest to the top-left corner is taken.
    return GetNearestDisplayArea(wxPoint(rect.x, rect.y));
}

wxRect GetDisplayAreaOfWindow(wxWindow* window)
{
    if (!window)
        return GetSystemWorkArea();
    const wxRect frame(ScreenPositionOf(window), window->GetSize());
    // The window belongs to the display under its centre, so one that hangs over an edge by less
    // than half stays with its display.
    const int index = FindDisplayAt(frame.GetPosition() + wxPoint(frame.width / 2, frame.height / 2));
    return index >= 0 ? GetDisplayClientArea(index) : GetSystemWorkArea();
}

// Compares the shared surface with each work area. A 400 by 300 rectangle with 100 columns on one
// display and 300 on the next scores 30000 against 90000, so the second wins. On a tie the earlier
// display is kept, and with no contact the system work area is returned.
wxRect GetDisplayWithMostOverlap(const wxRect& rect)
{
    const int count = CachedDisplayCount();
    long long best = 0;
    int bestIndex = -1;
    for (int i = 0; i < count; ++i)
    {
        const wxRect area = GetDisplayWorkArea(i);
        const int left = std::max(area.x, rect.x);
        const int top = std::max(area.y, rect.y);
        const int width = std::min(area.x + area.width, rect.x + rect.width) - left;
        const int height = std::min(area.y + area.height, rect.y + rect.height) - top;
        // Zero is let through: a rectangle that merely touches the area, or has no size itself,
        // still counts.
        if (width < 0 || height < 0)
            continue;
        // The minimum of 1 lets a contact without surface beat the starting value of 0. The cast
        // comes before the product, so large sizes do not overflow int.
        const long long size = std::max(1LL, (long long)width * height);
        if (size > best)
        {
            best = size;
            bestIndex = i;
        }
    }
    return bestIndex >= 0 ? GetDisplayWorkArea(bestIndex) : GetSystemWorkArea();
}

void ClampRectToDisplay(wxRect& rect)
{
    const wxRect area = GetDisplayWithMostOverlap(rect);
    // A rectangle wholly inside is left alone, even flush with the edge. One that sticks out ends
    // a pixel short of it: 200 wide at 1721 in a 1920 wide area goes to 1719, while at 1720 it
    // stays.
    if (area.Contains(rect))
        return;
    rect.SetPosition(ClampIntoArea(rect.GetPosition(), rect.GetSize(), area));
}

void MoveWindowOntoScreen(wxWindow* window, wxRect& rect)
{
    if (!window)
        return;
    // The caller's size is replaced by the window's real one, and rect goes back holding the place
    // the window was moved to.
    rect.SetSize(window->GetSize());
    ClampRectToDisplay(rect);
    window->Move(rect.GetPosition());
}

// ---- placing one palette ----

void wxFrPanel::PlaceFloating(wxRect& rect)
{
    // At least the title part must be visible: the minimised height.
    const int titleHeight = contentPanel ? contentPanel->GetStateSize(SizeState::Minimised).y : 0;
    // Tests a strip as wide as the palette and as high as its title, not the whole palette, so the
    // lower part may hang off the display. With minWidth 240, a title of 20 and a border of 2 the
    // strip is 240 by 24.
    wxRect tested(rect.GetPosition(), wxSize(minWidth, titleHeight + 2 * Palettes.frameBorder));
    if (!KeepRectOnScreen(tested, false))
    {
        const wxRect area = GetDisplayAreaForRect(tested);
        tested.SetPosition(ClampIntoArea(tested.GetPosition(), tested.GetSize(), area));
    }
    // Only the position goes back to the caller; the size in rect is not used or changed.
    rect.SetPosition(tested.GetPosition());
    Move(tested.GetPosition());
    // Kept equal to the real position, since the arrangement's animation moves palettes towards
    // targetPos.
    targetPos = tested.GetPosition();
}

// Makes sure the part by which the user can drag a floating palette is on a display: the toolbar's
// gripper end or the title panel. If that part has to move, the whole frame moves by the same
// distance.
void wxFrPanel::EnsureOnScreen()
{
    if (dockState != DockState::Floating)
        return;
    // The frame's own position is current at once, while the X server
    // reports screen positions only once it has moved the window: children
    // are placed by their offsets in the (undecorated) frame.
    auto inFrame = [this](wxWindow* child)
    {
        // Adds up the offsets from the child to its ancestors and stops at this frame, whose own
        // position the sum starts from.
        wxPoint position = GetPosition();
        for (wxWindow* window = child; window && window != this; window = window->GetParent())
            position += window->GetPosition();
        return wxRect(position, child->GetSize());
    };
    wxRect tested;
    if (hasToolbar && toolbar)
    {
        // Only the gripper end counts: the user drags the toolbar by it.
        tested = inFrame(toolbar);
        if (auto* bar = dynamic_cast<wxVAuiToolBar*>(toolbar))
        {
            // The gripper sits at the top of a vertical bar and at the left of a horizontal one,
            // so the tested rectangle is cut to that end.
            const int gripper = bar->GetArtProvider()->GetElementSize(wxAUI_TBART_GRIPPER_SIZE);
            if (bar->IsVertical())
                tested.height = gripper;
            else
                tested.width = gripper;
        }
        else if (tested.height > tested.width)
            tested.height = tested.width;
        else
            tested.width = tested.height;
    }
    else if (contentPanel && contentPanel->GetTitlePanel())
        tested = inFrame(contentPanel->GetTitlePanel());
    // There is nothing to drag by, so nothing has to be kept visible.
    if (tested.IsEmpty())
        return;
    const wxPoint before = tested.GetPosition();
    if (KeepRectOnScreen(tested, false))
        return;
    // The check failed without proposing another position, so one is worked out here in the
    // display under the frame's corner, or in the primary display if that corner is on none.
    if (tested.GetPosition() == before)
    {
        int index = FindDisplayAt(GetPosition());
        if (index < 0)
            index = FindPrimaryDisplay();
        const wxRect area = GetDisplayClientArea(index);
        tested.y = std::max(tested.y, area.y);
        if (tested.y + tested.height - 1 > area.y + area.height - 1)
            tested.y = area.y + area.height - 1 - tested.height;
        tested.x = std::max(tested.x, area.x);
        if (tested.x + tested.width - 1 > area.x + area.width - 1)
            tested.x = area.x + area.width - 1 - tested.width;
    }
    // The correction is applied as a difference. If the title has to go from x -30 to 0, the frame
    // moves 30 to the right and the title keeps its place in it.
    Move(GetPosition() + (tested.GetPosition() - before));
}

// Opens the palette: looks up its saved placement, measures the content for the display it will
// stand on, and leaves the size state, docking and position to RestoreState.
void wxFrPanel::ShowPanel(bool recompute, bool oneSize, const wxPoint& pos)
{
    // Stays set across the measuring and most of RestoreState, which clears it.
    Palettes.showingPanel = true;
    int sizeState = contentPanel ? contentPanel->GetSizeState() : SizeState::Normal;
    const PozicePanelu* record = nullptr;
    CProstredi* controller = Palettes.controller;
    if (restorePlacement && controller)
    {
        const int found = controller->panelplacements.FindPanelPlacement(GetPanelName());
        if (found >= 0)
            record = &controller->panelplacements.At(size_t(found));
    }
    if (record)
    {
        // The saved dock state is taken over already here because the choice of display below
        // depends on it.
        dockState = DockState::Normalise(record->dockState);
        sizeState = record->sizeState;
    }

    // A saved floating palette is measured for the display its saved rectangle lies on, a saved
    // docked one for the display of its parent window, and one without a record for the display it
    // is on now.
    wxRect area;
    if (record && dockState == DockState::Floating)
        area = GetDisplayAreaForRect(record->rect);
    else if (record)
        area = GetParent() ? GetDisplayAreaOfWindow(GetParent()) : GetSystemWorkArea();
    else
        area = GetDisplayAreaOfWindow(this);

    if (contentPanel)
    {
        // The measuring has to come before RestoreState, which puts the content into one of the
        // measured states.
        contentPanel->MeasureSizes(area.GetSize(), recompute, oneSize);
        (void)sizeState; // the content enters the state in RestoreState
    }
    shownMinSize = wxSize(minWidth, minHeight);
    RestoreState(recompute, pos);

    if (contentPanel)
    {
        contentPanel->UpdateMinimiseButtonBitmaps();
        contentPanel->UpdateExpandButtonBitmaps();
    }
    ApplyAccelerators();
    SetFocus();
    // 2051 is 2048 plus 3. While the 2048 bit is set, each call of TakeHighlightTurn draws, so the
    // first four do, counting 2051, 2050, 2049 and 2048. After that one call in sixteen draws.
    highlightCountdown = 2051;
}

// Brings the palette into its saved state, or into its defaults when there is no record. The order
// matters: dock state and lists first, then the content's size state, then the position, and the
// final size and showing last.
void wxFrPanel::RestoreState(bool recompute, const wxPoint& pos)
{
    const int stateAtStart = dockState;
    const bool layoutOnSize = contentPanel ? contentPanel->GetLayoutOnSize() : true;
    // Layout on size is off for this first resize, because the content has not entered its size
    // state yet. The former setting is put back right after.
    if (contentPanel)
        contentPanel->SetLayoutOnSize(false);
    SetSize(minWidth, minHeight);
    if (contentPanel)
        contentPanel->SetLayoutOnSize(layoutOnSize);

    // A given position is a starting value only: a saved record replaces the whole rectangle.
    wxRect rect = pos == wxDefaultPosition ? wxRect() : wxRect(pos, wxSize(0, 0));
    int sizeState = contentPanel ? contentPanel->GetSizeState() : SizeState::Normal;
    bool expanded = contentPanel ? contentPanel->IsExpanded() : false;
    int dockIndex = -1;
    bool found = false;
    CProstredi* controller = Palettes.controller;
    if (restorePlacement)
    {
        floatingOnly = 0;
        const int index = controller ? controller->panelplacements.FindPanelPlacement(GetPanelName()) : -1;
        if (index >= 0)
        {
            const PozicePanelu& record = controller->panelplacements.At(size_t(index));
            found = true;
            rect = record.rect;
            dockState = DockState::Normalise(record.dockState);
            sizeState = record.sizeState;
            floatingOnly = record.floatingOnly;
            expanded = record.flag;
            dockIndex = record.dockIndex;
        }
    }
    if (found)
    {
        SetDockingAllowed(this, floatingOnly == 0);
        if (!dockingAllowed)
            dockState = stateAtStart;
        // Taken out of the lists before it is filed again, so that the palette does not stand in
        // two docks or twice in one.
        RemovePanelFromDockLists(this);
        FilePanelInDockList(this, dockState, dockIndex);
    }
    else
    {
        // Without a record the palette's name decides whether it may dock.
        floatingOnly = IsFloatingByDefault(GetPanelName()) ? 1 : 0;
        SetDockingAllowed(this, floatingOnly == 0);
    }

    placementValue = 0;
    if (contentPanel)
    {
        // An unknown saved size state matches no case and leaves the content as it is.
        switch (sizeState)
        {
        case SizeState::Normal:
            contentPanel->Restore(recompute);
            break;
        case SizeState::Minimised:
            contentPanel->Minimise(recompute);
            break;
        case SizeState::Expanded:
            contentPanel->Maximize(recompute, false);
            break;
        default:
            break;
        }
    }

    // Only floating palettes have a position of their own; docked ones get theirs from the
    // relayout.
    if (dockState == DockState::Floating)
        PlaceFloating(rect);
    // The first time a palette that remembers its place is opened, it goes to the middle of the
    // screen, whatever position was placed just above.
    if (!found && restorePlacement)
    {
        CentreOnScreen(wxBOTH);
        targetPos = GetPosition();
    }

    Palettes.showingPanel = false;
    // Minimising does not bring back the expanded flag of a minimised palette, so the saved one is
    // handed over separately.
    if (contentPanel && contentPanel->GetSizeState() == SizeState::Minimised)
        contentPanel->SetExpanded(expanded, nullptr);
    EnsureOnScreen();
    SyncDockHeight();

    // The size is set once more because minWidth and minHeight are read here after the content has
    // entered its state.
    SetSize(minWidth, minHeight);
    // The limit is meant for the content, so the frame is taken off. With a frame 300 high, a
    // client area of 270 and a minHeight of 300, the content gets 270.
    if (contentPanel)
        contentPanel->SetSizeLimited(
            wxSize(minWidth - 2 * Palettes.frameBorder, minHeight + GetClientSize().y - GetSize().y), true);

    if (!mainWindowStarting)
    {
        // A new palette fades in, except the marks details, which stand
        // over their palette at once.
        if (GetId() != PaletteId::MarksDetails)
            StartPanelFade(this);
        // During the main window's start this is skipped for each single palette.
        RelayoutPanels(-1, DockState::Floating, false, false, false, false, this);
    }
    // While the controller starts up the main window shows all palettes
    // at the end.
    const bool startingUp = controller && controller->IsStartingUp();
    // A toolbar palette that was hidden automatically stays hidden; everything above has still
    // been prepared for when it appears.
    if (!startingUp && !(hasToolbar && autoHidden))
        Show();
}

// ---- the saved layout ----

namespace
{
// Palettes that never reopen at start: the marks details and two windows
// that their owners open themselves.
bool IsExcludedFromLayout(int id) { return id == 3619 || id == 3621 || id == 7821; }
} // namespace

// Writes the placements into the controller's list in memory, keyed by panel name. Palettes that
// do not restore their placement are passed over, OnLayoutSaved included.
void StorePanelPlacements(DockList& list)
{
    CProstredi* controller = Palettes.controller;
    // A copy is walked, so that a change to the dock list during the calls does not break the
    // loop.
    const DockList palettes = list;
    for (wxFrPanel* palette : palettes)
    {
        if (!palette->restorePlacement || !controller)
            continue;
        wxTPanel* content = palette->GetTPanel();
        controller->panelplacements.SetPanelPlacement(
            palette->GetPanelName(), wxRect(palette->GetPosition(), palette->GetSize()), palette->dockState,
            content ? content->GetSizeState() : 0, palette->placementValue, content && content->IsExpanded(),
            palette->floatingOnly, palette->GetDockIndex(), content ? content->GetOwnerSize() : wxSize());
        palette->OnLayoutSaved();
    }
}

// Stores the placements, then writes which palettes are to reopen, and marks the palettes as
// closing in either case. Calling it with false only does the last.
void SavePanelLayout(bool save)
{
    if (save)
    {
        static const int storeOrder[] = {1, 5, 0, 3, 2, 4, 6};
        for (int state : storeOrder)
            StorePanelPlacements(GetDockList(state));

        // Read once, so that a change of the flag halfway cannot leave the group deleted but not
        // rewritten.
        const bool readOnly = settingsReadOnly.load();
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.SetPath("/");
        // The group is emptied first; otherwise palettes that are closed by now would keep their
        // old entries and reopen.
        if (!readOnly)
            config.DeleteGroup("Panels");
        config.SetPath("/Panels");
        for (int state : DockWalkOrder)
        {
            for (wxFrPanel* palette : GetDockList(state))
            {
                if (IsExcludedFromLayout(palette->GetId()))
                    continue;
                int value = 0;
                const bool reopen = palette->GetReopenValue(value);
                // The window id is the key. A value of -1 means reopening by command; a value from
                // 0 up is handed to the page strip opener by ReopenSavedPanels.
                if (!readOnly)
                    config.WriteLong(wxString::Format("%i", palette->GetId()), reopen ? value : -1);
            }
        }
        wxWindow* impositions = LookupWindow(ImpositionsWindowId);
        if (impositions && impositions->IsShown() && !readOnly)
            config.WriteLong(wxString::Format("%i", ImpositionsWindowId), -1);
    }
    // Set last, after the sizes and states have been read. From here on the highlight functions
    // return early and ArrangeFloatingPanels gives info bars a size of zero.
    Palettes.closing = true;
}

std::vector<PanelReopenEntry> ReadPanelLayout()
{
    std::vector<PanelReopenEntry> entries;
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.SetPath("/Panels");
    wxString key;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie))
    {
        // A long can be wider than int, so the range is checked below before the id is narrowed.
        long id = 0;
        long value = -1;
        // A damaged name would reopen some other palette: it is skipped.
        if (!key.ToLong(&id) || id < INT_MIN || id > INT_MAX || !config.ReadLong(key, &value))
            continue;
        entries.push_back({int(id), value});
    }
    return entries;
}

void ReopenSavedPanels(const std::function<void(int command)>& runCommand,
                       const std::function<void(int windowId, long pageGroup)>& openPageStrip)
{
    // The whole list is read before anything is opened, so commands that touch the settings cannot
    // disturb the reading.
    std::vector<PanelReopenEntry> entries = ReadPanelLayout();
    // The impositions window comes first, whatever the store's order.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const PanelReopenEntry& entry) { return entry.windowId == ImpositionsWindowId; });
    for (const PanelReopenEntry& entry : entries)
    {
        // A negative value reopens through the palette's menu command, whose id is the window id
        // less the offset. Other values carry the page group. A callback that was not given skips
        // its entries.
        if (entry.value < 0)
        {
            if (runCommand)
                runCommand(entry.windowId - PaletteCommandOffset);
        }
        else if (openPageStrip)
            openPageStrip(entry.windowId, entry.value);
    }
}

void RepositionFloatingPanels()
{
    const DockList floating = GetDockList(DockState::Floating);
    for (wxFrPanel* palette : floating)
    {
        // PlaceFloating uses only the position, so a palette whose title is still visible stays
        // where it is.
        wxRect rect(palette->GetPosition(), palette->GetSize());
        palette->PlaceFloating(rect);
    }
}

// ---- arrangement of the floating palettes ----

namespace
{
// True from ArrangePanels until the last animation step; ArrangeAnimationStep does nothing while
// it is false.
bool arrangeRunning = false;
// Palettes stand this far apart in a row, between rows and in the column.
constexpr int ArrangeGap = 2;

bool IsColumnPalette(wxFrPanel* palette) { return palette->IsInfoBar() || palette->hasToolbar; }
bool IsResizablePalette(wxFrPanel* palette) { return palette->noPlacementSave; }

// The palette takes its content's size for the size state; the size it
// needs then, at least its docked size.
wxSize MeasureForArrange(wxFrPanel* palette)
{
    // Measuring also sets the palette's size limits, so it has to be repeated after each change of
    // the docked size.
    if (wxTPanel* content = palette->GetTPanel())
    {
        const int state = content->GetSizeState();
        const wxSize size = content->GetStateSize(state);
        if (state == SizeState::Minimised)
            palette->FixClientSize(size);
        else
            palette->SetMinClientSize(size);
    }
    const wxSize minimum = palette->GetMinSize();
    return wxSize(std::max(minimum.x, palette->minWidth), std::max(minimum.y, palette->minHeight));
}

struct Arranged
{
    // The palette is not owned. The size is the one measured when the entry was made and does not
    // follow later changes.
    wxFrPanel* palette;
    wxSize size;
};

// The top of the column's space: the bottom, or above the row palettes that
// stand where the column goes.
int ColumnBottom(const std::vector<Arranged>& rows, const wxRect& area, int bottom, int columnWidth)
{
    // With the column 60 wide and a row palette at x 0 with its top at 800, the result is 798.
    // Palettes that start right of the column do not count.
    int f = bottom;
    for (const Arranged& row : rows)
        if (row.palette->targetPos.x < area.x + columnWidth)
            f = std::min(f, row.palette->targetPos.y - ArrangeGap);
    return f;
}
} // namespace

// Works out a target position for every floating palette: ordinary ones in rows from the bottom
// up, info bars and toolbars in one column. Sizes are changed at once, positions only written to
// targetPos for the animation. False means that something did not fit; targets are set all the
// same.
bool ArrangeFloatingPanels(const wxRect& area)
{
    bool ok = true;
    const DockList floating = GetDockList(DockState::Floating);
    std::vector<Arranged> rows;
    std::vector<Arranged> resizable;
    int totalResizable = 0;
    int minimumResizable = 0;
    int fixedWidth = 0;

    for (wxFrPanel* palette : floating)
    {
        wxTPanel* content = palette->GetTPanel();
        // Minimised palettes are opened first, so that their full size is the one arranged.
        if (content && content->GetSizeState() == SizeState::Minimised)
            content->RestoreWithoutDocking();
        wxSize size = MeasureForArrange(palette);
        if (IsResizablePalette(palette))
        {
            if (size.y > area.height - 2)
            {
                // Too tall for the area: the height is cut to leave two pixels, and the new size
                // without the frame is remembered as the content's size.
                palette->SetDockedSize(-1, area.height - 2);
                size = MeasureForArrange(palette);
                palette->SetSavedContentSize(size - palette->GetFrameDecoration());
            }
            totalResizable += size.x;
            minimumResizable += palette->GetMinSize().x;
            resizable.push_back({palette, size});
        }
        else if (!IsColumnPalette(palette))
            fixedWidth += size.x + ArrangeGap;
    }

    // Even at their minimum widths the palettes do not fit side by side, so the resizable ones are
    // capped at a sixth of the width and a quarter of the height. For 1920 by 1080 that is 320 by
    // 270.
    if (area.width < minimumResizable + fixedWidth)
    {
        for (Arranged& entry : resizable)
        {
            if (entry.size.x > area.width / 6)
                entry.palette->SetDockedSize(area.width / 6, -1);
            if (entry.size.y > area.height / 4)
                entry.palette->SetDockedSize(-1, area.height / 4);
        }
    }
    else if (area.width < totalResizable + fixedWidth && totalResizable > minimumResizable)
    {
        for (Arranged& entry : resizable)
        {
            const int minimum = entry.palette->GetMinSize().x;
            // The room above the minimums is shared in proportion. With an area of 1000, 200 of it
            // fixed, and palettes 500 and 700 wide with minimums of 200, the factor is 400 / 800,
            // giving 350 and 450, together exactly the free 800.
            const int width = int(minimum + double(entry.size.x - minimum) *
                                                double(area.width - minimumResizable - fixedWidth) /
                                                double(totalResizable - minimumResizable));
            if (entry.size.x > width)
                entry.palette->SetDockedSize(width, -1);
        }
    }

    for (wxFrPanel* palette : floating)
    {
        if (IsColumnPalette(palette))
            continue;
        // Measured afresh, because the shrinking above may have changed the sizes.
        const wxSize size = MeasureForArrange(palette);
        if (size.x > area.width || size.y > area.height)
            ok = false;
        rows.push_back({palette, size});
    }
    // The lowest palettes come first and so fill the bottom rows, which keeps palettes of similar
    // height together. Equal heights keep their order in the dock list.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Arranged& a, const Arranged& b) { return a.size.y < b.size.y; });

    // Rows from the bottom up, each palette bottom-aligned in its row.
    int x = area.x;
    int bottom = area.y + area.height - 1;
    int rowHeight = 0;
    for (const Arranged& entry : rows)
    {
        const int gap = IsResizablePalette(entry.palette) ? 0 : ArrangeGap;
        // A row breaks only once it holds something. A palette wider than the area therefore gets
        // a row to itself and does not leave an empty one behind.
        if (rowHeight > 0 && entry.size.x + gap + x > area.x + area.width - 1)
        {
            bottom -= rowHeight + ArrangeGap;
            // The rows have run out of height: the remaining ones are held at the top edge, where
            // they overlap, and the result becomes false.
            if (bottom < area.y)
            {
                bottom = area.y;
                ok = false;
            }
            x = area.x;
            rowHeight = 0;
        }
        // With the bottom at 1079, a palette 200 high gets its top at 879 and one 150 high at 929,
        // so both end on the same line.
        int top = bottom - entry.size.y;
        if (top < area.y)
        {
            top = area.y;
            ok = false;
        }
        entry.palette->targetPos = wxPoint(x, top);
        x += entry.size.x + gap;
        rowHeight = std::max(rowHeight, entry.size.y);
    }

    // The info bars and toolbar palettes make one column.
    std::vector<Arranged> column;
    int columnWidth = 0;
    int columnHeight = 0;
    for (wxFrPanel* palette : floating)
    {
        if (!IsColumnPalette(palette))
            continue;
        if (palette->IsInfoBar())
        {
            // The height starts again from the docked height, so that a value left by an earlier
            // arrangement does not carry over.
            palette->minHeight = palette->dockHeight;
            wxTPanel* content = palette->GetTPanel();
            if (IsResizablePalette(palette) && palette->dockHeight >= 0 && content)
                palette->minHeight =
                    std::max(palette->dockHeight, content->GetStateSize(content->GetSizeState()).y +
                                                      palette->GetFrameDecoration().y);
            wxSize size(palette->minWidth, palette->minHeight);
            if (content && content->GetSizeState() != SizeState::Minimised)
                size.y = std::max(size.y, palette->storedMinHeight);
            palette->SetSize(Palettes.closing ? wxSize(0, 0) : size);
        }
        // The column stacks its bars one above the other: a vertical toolbar
        // lies down in it.
        auto* bar = palette->hasToolbar ? dynamic_cast<wxVAuiToolBar*>(palette->toolbar) : nullptr;
        // Turned before it is measured, as the column's width and height are added up from the
        // measured sizes.
        if (bar && bar->IsVertical())
            bar->OrientForDock(DockState::TopToolbar);
        const wxSize size = MeasureForArrange(palette);
        if (palette->hasToolbar)
            palette->SetDockedSize(size.x, size.y);
        column.push_back({palette, size});
        columnWidth = std::max(columnWidth, size.x);
        // Includes a gap for every bar, the last one too.
        columnHeight += size.y + ArrangeGap;
    }

    // The first choice is the free space to the right of the topmost row, standing on that row's
    // bottom line.
    int columnX = x;
    int f = bottom;
    if (x + columnWidth + ArrangeGap > area.x + area.width - 1)
    {
        // No room there, so the column goes to the left edge, above whatever row palettes start
        // within its width.
        columnX = area.x;
        f = ColumnBottom(rows, area, bottom, columnWidth);
        if (f - columnHeight < area.y)
        {
            // The row palettes in the column's way move right.
            std::vector<wxFrPanel*> inWay;
            int sum = 0;
            int last = area.x;
            int first = area.x + area.width - 1;
            for (const Arranged& row : rows)
            {
                const wxPoint& target = row.palette->targetPos;
                // In the way is a palette that starts within the column's width and whose top lies
                // higher than the column would reach down from the top of the area.
                if (target.x < area.x + columnWidth && target.y - ArrangeGap < area.y + columnHeight)
                {
                    inWay.push_back(row.palette);
                    sum += row.size.x + ArrangeGap;
                    last = std::max(last, target.x + row.size.x + ArrangeGap);
                    first = std::min(first, target.x);
                }
            }
            // If the moved palettes and the column fit side by side, the leftmost palette lands
            // directly beside the column: with first at 0 and a column 60 wide, all move by 60.
            // Otherwise they move just until the furthest one reaches the area's right edge.
            const int shift = sum + columnWidth > area.width ? area.x + area.width - 1 - last : area.x + columnWidth - first;
            for (wxFrPanel* palette : inWay)
                palette->targetPos.x += shift;
            // The targets have moved, so the space above the rows is worked out again.
            f = ColumnBottom(rows, area, bottom, columnWidth);
        }
    }
    // Still too high: the column hangs from the top of the area and covers what is below, and the
    // caller learns that it did not fit.
    if (f - columnHeight < area.y)
    {
        ok = false;
        f = area.y + columnHeight;
    }
    // Stacked from the bottom up, so the first bar in dock order ends up lowest.
    for (const Arranged& entry : column)
    {
        f -= entry.size.y;
        entry.palette->targetPos = wxPoint(columnX, f);
        f -= ArrangeGap;
    }
    return ok;
}

// Arranges on the display under the main window's centre, or on the primary one if there is none,
// and then starts the animation that carries the palettes to their targets.
void ArrangePanels(wxWindow* mainWindow)
{
    int index = -1;
    if (mainWindow)
    {
        const wxRect frame(ScreenPositionOf(mainWindow), mainWindow->GetSize());
        index = FindDisplayAt(frame.GetPosition() + wxPoint(frame.width / 2, frame.height / 2));
    }
    const int primary = FindPrimaryDisplay();
    if (index < 0)
        index = primary;
    const wxRect area = GetDisplayClientArea(index);
    // A second attempt is worth it only on a primary display that is larger in at least one
    // direction. It overwrites the targets of the first, even if it does not fit either.
    if (!ArrangeFloatingPanels(area) && index != primary)
    {
        const wxRect primaryArea = GetDisplayClientArea(primary);
        if (primaryArea.width > area.width || primaryArea.height > area.height)
            ArrangeFloatingPanels(primaryArea);
    }

    // The animation timer's handler runs the arrangement's steps.
    SetArrangeAnimationStep(&ArrangeAnimationStep);
    // Set before the timer starts, since a step that finds it false ends at once.
    arrangeRunning = true;
    DockLayout.arrangingFloating = true;
    const bool animate = Palettes.controller && Palettes.controller->GetSettings()->Anim;
    if (Casovac* timer = GetAnimationTimer())
        timer->StartAnimation(animate);
}

bool IsArrangeAnimationRunning() { return arrangeRunning; }

// Moves every floating palette one step nearer to its target. Returns true while steps remain; the
// last one finishes the arrangement and returns false.
bool ArrangeAnimationStep()
{
    if (!arrangeRunning)
        return false;
    Casovac* timer = GetAnimationTimer();
    int stepsLeft = 0;
    if (timer)
    {
        // Counted down before the positions are worked out, so the step that reaches 0 is the one
        // that lands on the target.
        timer->stepsLeft = std::max(0, timer->stepsLeft - 1);
        timer->currentStep = timer->stepsLeft;
        stepsLeft = timer->stepsLeft;
    }
    // Gives the part of a distance that is still left to go. With a palette at 300, a target of
    // 100 and 50 left of the 200, it is placed at 150. On the last step, or without a timer,
    // nothing is left and the target is hit exactly.
    auto progress = [timer, stepsLeft](int d) { return timer && stepsLeft > 0 ? timer->Progress(d) : 0; };
    const DockList floating = GetDockList(DockState::Floating);
    for (wxFrPanel* palette : floating)
    {
        const wxPoint real = palette->GetPosition();
        const wxSize size = palette->GetSize();
        const wxSize docked(palette->minWidth, palette->minHeight);
        const wxRect step(palette->targetPos.x + progress(real.x - palette->targetPos.x),
                          palette->targetPos.y + progress(real.y - palette->targetPos.y),
                          docked.x + progress(size.x - docked.x), docked.y + progress(size.y - docked.y));
        palette->ApplyAnimatedRect(step);
        if (stepsLeft == 0)
            palette->Refresh();
    }
    if (stepsLeft > 0)
        return true;
    EndPanelFades();
    if (timer)
        timer->Stop();
    // Both flags are cleared before the event is queued, so that its handler finds the arrangement
    // finished. The event object passes to wxWidgets, which deletes it.
    arrangeRunning = false;
    DockLayout.arrangingFloating = false;
    if (wxTheApp)
        wxQueueEvent(wxTheApp, new wxThreadEvent(wxEVT_THREAD, DockLayoutSettledEvent));
    return false;
}
