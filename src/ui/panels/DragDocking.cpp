/*
 * Turns the place of a dragged palette and of the pointer into a dock state and an index in that
 * state's list. wxFrPanel::OnMove takes the palette out of the docked lists, sizes the indicator
 * and calls DockAtCursor as a probe; a call with probeOnly false does the insertion. Both go
 * through FindDropTarget, which fills a DropProbe and tests the areas in a fixed order, so the
 * first hit wins. The lists behind GetDockList are the shared state. The functions at the end
 * decide by name and class which palettes may dock at all.
 */
#include "DockLists.h"

#include "DisplayScale.h"
#include "PaletteGlobals.h"
#include "PointerSource.h"
#include "TFrame.h"
#include "wxFrPanel.h"
#include "wxVPanel.h"

#include <algorithm>

// Docking by dragging: while a palette is dragged by its title bar (or a
// toolbar by its gripper), each move looks for the dock area and the place
// in it under the pointer and shows the drop indicator there; the release
// files the palette into that area's list.

namespace
{
// Palettes of these classes float always, whatever their name.
const char* const NeverDockingClasses[] = {"wxTextDetFrame", "wxHot", "wxKrizky", "wxFindLong"};

// Walks up the class chain, so a class derived from a listed one counts too. The walk follows the
// first base only.
bool IsNeverDockingClass(const wxFrPanel* palette)
{
    for (const wxClassInfo* info = palette->GetClassInfo(); info; info = info->GetBaseClass1())
        for (const char* name : NeverDockingClasses)
            if (wxString(info->GetClassName()) == name)
                return true;
    return false;
}

// A screen rectangle of a dock area as the drop search sees it.
class DropArea
{
public:
    explicit DropArea(const wxRect& rect) : r(rect) {}

    // Widens a thin area across its direction into a band the pointer can
    // hit; the other direction never stays negative.
    void WidenHorizontally()
    {
        Widen(r.x, r.width);
        FixNegative(r.y, r.height);
    }
    void WidenVertically()
    {
        Widen(r.y, r.height);
        FixNegative(r.x, r.width);
    }
    void FixWidth() { FixNegative(r.x, r.width); }
    void FixHeight() { FixNegative(r.y, r.height); }

    wxRect r;

private:
    // A length of -6 or more grows by 3 at each end: start 100, length 0 becomes 97 and 6. A
    // shorter one would still be negative after that, so it collapses to its middle: start 100,
    // length -20 becomes 90 and 0.
    static void Widen(int& start, int& length)
    {
        if (length < -6)
        {
            start += length / 2;
            length = 0;
        }
        else
        {
            start -= 3;
            length += 6;
        }
    }
    // A negative length becomes an empty one at its middle: start 50, length -10 gives 45 and 0.
    // Zero and positive lengths pass unchanged.
    static void FixNegative(int& start, int& length)
    {
        if (length < 0)
        {
            start += length / 2;
            length = 0;
        }
    }
};

// What the hit tests compare with an area. Either the pointer or the palette's own position is
// enough for a hit.
struct DropProbe
{
    wxPoint cursor;
    bool cursorValid = false;
    wxPoint position;  // the palette's own position
    int reference = 0; // an info bar's bottom, another palette's centre x

    // Half-open on both axes, so an area without width or height never holds the pointer; thin
    // areas have to be widened before this is asked.
    bool CursorInside(const wxRect& r) const
    {
        return cursorValid && r.x <= cursor.x && cursor.x < r.x + r.width && r.y <= cursor.y &&
               cursor.y < r.y + r.height;
    }
};

// Selects the lower edge a slot is tested against. For a slot at y 100 with height 40 and
// lineExtent 50 the edge is 139 for Slot, 156 for RowBelow and 144 for RowAbove.
enum class IndexTest
{
    Slot,     // columns and the top strip: the slot's own bottom
    RowBelow, // the strip above the canvas: the row's extent and a margin below
    RowAbove, // the top toolbar dock: the row's extent less a margin
};

// The index at which a palette dropped into a list would go.
int FindDropIndex(const DropProbe& probe, int state, IndexTest test)
{
    const DockList& list = GetDockList(state);
    const bool skipInfoBars = state == DockState::AboveCanvas;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const wxFrPanel* docked = list[i];
        // Skipped info bars still count in i, because the result is a position in the whole list,
        // the one InsertPanelAt later receives.
        if (skipInfoBars && docked->IsInfoBar())
            continue;
        const wxRect& s = docked->slotRect;
        int bottom = s.y + s.height - 1;
        if (test == IndexTest::RowBelow)
            bottom = s.y + docked->lineExtent + 6;
        else if (test == IndexTest::RowAbove)
            bottom = s.y + docked->lineExtent - 6;
        const int right = s.x + s.width - 1;
        if (probe.position.y < bottom && probe.position.x < right)
            return int(i);
        if (probe.cursorValid && probe.cursor.y < bottom && probe.cursor.x < right)
            return int(i);
        if (docked->lastInLine &&
            (probe.position.x < right || (probe.cursorValid && probe.cursor.x < right)))
            return int(i) + 1;
    }
    // An empty list, or one where no slot matched, means appending at the end.
    return int(list.size());
}

// Tries the left dock before the top one and writes state and index only on a hit. A left dock of
// zero width at x 100 takes the pointer from 97 to 102 and the palette's left edge from 97 to 105.
bool FindToolbarTarget(const DropProbe& probe, int* state, int* index)
{
    const int px = probe.position.x;
    const int py = probe.position.y;
    if (DockAreas.leftToolbar)
    {
        DropArea area(GetVisibleScreenRect(DockAreas.leftToolbar));
        area.WidenHorizontally();
        const wxRect& r = area.r;
        if (probe.CursorInside(r) ||
            (r.x <= px && px <= r.x + r.width + 2 && r.y <= py && py <= r.y + r.height - 1))
        {
            *state = DockState::LeftToolbar;
            *index = FindDropIndex(probe, *state, IndexTest::Slot);
            return true;
        }
    }
    if (DockAreas.topToolbar)
    {
        DropArea area(GetVisibleScreenRect(DockAreas.topToolbar));
        area.WidenVertically();
        const wxRect& r = area.r;
        if (probe.CursorInside(r) ||
            (r.x <= px && px <= r.x + r.width - 1 && r.y <= py && py <= r.y + r.height + 2))
        {
            *state = DockState::TopToolbar;
            *index = FindDropIndex(probe, *state, IndexTest::RowAbove);
            return true;
        }
    }
    return false;
}

// The strip above the canvas is tried first. After it an info bar has only the top strip left,
// while other palettes go on to the left and then the right column. An area whose window is null
// is passed over, and on false state and index keep the caller's values.
bool FindPaletteTarget(const DropProbe& probe, bool infoBar, int* state, int* index)
{
    const int px = probe.position.x;
    const int py = probe.position.y;
    const int ref = probe.reference;
    if (DockAreas.aboveCanvas)
    {
        DropArea area(GetVisibleScreenRect(DockAreas.aboveCanvas));
        const DockList& list = GetDockList(DockState::AboveCanvas);
        if (!infoBar && !list.empty() && list.front()->IsFullRowInfoBar())
        {
            // Below a full-row info bar only the part of the strip under
            // the bar takes palettes.
            const wxRect bar = list.front()->GetRect();
            // With the strip at y 100, height 80, and the bar at y 100, height 30, the remainder
            // starts at 129 and is 51 high, so its lower end stays at 180.
            const wxRect strip = area.r;
            area.r = wxRect(strip.x, bar.y + bar.height - 1, strip.width,
                            strip.y + strip.height - bar.y - bar.height + 1);
            // With the bar alone in the list, the remainder may be tiny or negative. Down to a
            // height of -10 it grows by 5 at both ends; below that it becomes a band 10 high
            // around its middle, so y 200, height -20 gives y 185, height 10.
            if (list.size() == 1)
            {
                area.FixWidth();
                if (area.r.height >= -10)
                {
                    area.r.y -= 5;
                    area.r.height += 10;
                }
                else
                {
                    area.r.y += area.r.height / 2 - 5;
                    area.r.height = 10;
                }
            }
        }
        // A strip without height could not be hit by the pointer, so it becomes a band 10 high
        // centred on its line. This also catches a height of exactly -10 from the case above,
        // which has just grown to 0.
        if (area.r.height == 0)
        {
            area.FixWidth();
            area.r.y -= 5;
            area.r.height = 10;
        }
        const wxRect& r = area.r;
        // The reference point is held against the area's near edge and the palette's corner
        // against its far edge. So a palette sticking out on the left is taken once its centre has
        // passed the left edge, and an info bar coming from above once its bottom has passed the
        // top.
        const int across = infoBar ? px : ref;
        const int down = infoBar ? ref : py;
        if (probe.CursorInside(r) ||
            (r.x <= across && px <= r.x + r.width - 1 && r.y <= down && py <= r.y + r.height + 2))
        {
            *state = DockState::AboveCanvas;
            *index = FindDropIndex(probe, *state, IndexTest::RowBelow);
            return true;
        }
    }
    // Info bars leave the function inside this block on either result, so the columns below never
    // see one.
    if (infoBar)
    {
        if (!DockAreas.topStrip)
            return false;
        DropArea area(GetVisibleScreenRect(DockAreas.topStrip));
        if (area.r.height == 0)
        {
            area.FixWidth();
            area.r.y -= 3;
            area.r.height = 6;
        }
        const wxRect& r = area.r;
        if (probe.CursorInside(r) ||
            (r.x <= px && px <= r.x + r.width - 1 && r.y <= ref && py <= r.y + r.height - 1))
        {
            *state = DockState::TopStrip;
            *index = FindDropIndex(probe, *state, IndexTest::Slot);
            return true;
        }
        return false;
    }
    // The area comes by value, so the changes here stay local. Zero width becomes a band 6 wide,
    // and FixHeight is needed because moving the right column's start down can make its height
    // negative.
    auto columnTarget = [&](DropArea area, int columnState)
    {
        if (area.r.width == 0)
        {
            area.r.x -= 3;
            area.r.width = 6;
        }
        area.FixHeight();
        const wxRect& r = area.r;
        if (probe.CursorInside(r) ||
            (r.x <= ref && px <= r.x + r.width + 2 && r.y <= py && py <= r.y + r.height - 1))
        {
            *state = columnState;
            *index = FindDropIndex(probe, columnState, IndexTest::Slot);
            return true;
        }
        return false;
    };
    if (DockAreas.leftColumn &&
        columnTarget(DropArea(GetVisibleScreenRect(DockAreas.leftColumn)), DockState::LeftColumn))
        return true;
    if (DockAreas.rightColumn)
    {
        DropArea area(GetVisibleScreenRect(DockAreas.rightColumn));
        // The column starts below an info bar that reaches over it, as the
        // dock layout places it.
        int growth = 0;
        // growth sums how far the left docks' laid-out extents exceed their windows' present
        // widths: an extent of 60 on a window 40 wide adds 20.
        if (DockAreas.leftToolbar)
            growth +=
                DockLayout.extent[DockState::LeftToolbar] - DockAreas.leftToolbar->GetSize().x;
        if (DockAreas.leftColumn)
            growth += DockLayout.extent[DockState::LeftColumn] - DockAreas.leftColumn->GetSize().x;
        int barRight = 0;
        int barBottom = 0;
        FindInfoBarObstacle(growth, &barRight, &barBottom);
        const int gap = ScaleForFont(3, 0.7f);
        // Only the start moves, the lower end stays: y 100, height 400 with barBottom 120 and gap
        // 3 becomes y 123, height 377.
        if (area.r.x < barRight && area.r.y - gap < barBottom)
        {
            const int top = barBottom + gap;
            area.r.height -= top - area.r.y;
            area.r.y = top;
        }
        if (columnTarget(area, DockState::RightColumn))
            return true;
    }
    return false;
}

// Sizes the drop indicator for the palette being dragged.
void PrepareIndicator(wxFrPanel* palette)
{
    // The indicator needs sizes for both directions, since the same drag may pass over rows and
    // columns. Without an indicator there is nothing to prepare.
    TFrame* indicator = GetDropIndicator();
    if (!indicator)
        return;
    const wxSize minimum = palette->GetMinContentSize();
    if (palette->hasToolbar && palette->toolbar)
    {
        // The toolbar's size in its present orientation stands for both of
        // its cached sizes until the toolbar keeps them itself.
        const wxSize docked(palette->minWidth, palette->minHeight);
        // This is what the frame adds around the toolbar. A bar of 300 by 30 with 6 by 20 extra
        // gives a rowSize of 306 by 50 and a rowHeight of 50, while columnSize takes the minimum
        // size.
        const wxSize frameExtra = docked - palette->GetPaletteClientSize();
        const wxSize bar = palette->toolbar->GetBestSize();
        if (bar.x >= bar.y)
        {
            indicator->rowSize = bar + frameExtra;
            indicator->rowHeight = bar.y + frameExtra.y;
            indicator->columnSize = minimum;
        }
        else
        {
            indicator->rowSize = minimum;
            indicator->rowHeight = minimum.y;
            indicator->columnSize = bar + frameExtra;
        }
    }
    else
    {
        indicator->rowHeight = palette->dockHeight;
        indicator->rowSize = minimum;
        indicator->columnSize = minimum;
    }
    indicator->fullRow = palette->IsFullRowInfoBar();
}
} // namespace

// Only a move with the left button down and docking permitted is treated as a drag. Other moves
// just mark the layout dirty and are passed on.
void wxFrPanel::OnMove(wxMoveEvent& event)
{
    const ScreenGeometryScope geometry;
    Palettes.layoutDirty = true;
    const PointerState pointer = GetPointerState();
    if (dockFlag && dockingAllowed && pointer.leftDown)
    {
        dragging = true;
        // From the first move of a drag on, the palette floats.
        for (int state : {DockState::LeftColumn, DockState::RightColumn, DockState::AboveCanvas,
                          DockState::TopStrip, DockState::TopToolbar, DockState::LeftToolbar})
        {
            // The palette must leave its list before the search below, or FindDropIndex would
            // measure it against its own slot.
            DockList& list = GetDockList(state);
            auto found = std::find(list.begin(), list.end(), this);
            if (found != list.end())
                list.erase(found);
        }
        DockList& floating = GetDockList(DockState::Floating);
        // One drag brings many moves, so the palette is added only when it is not in the list yet.
        if (std::find(floating.begin(), floating.end(), this) == floating.end())
            floating.push_back(this);
        SetFloatingOnTop(false);
        dockState = DockState::Floating;
        Raise();
        PrepareIndicator(this);
        int state = DockState::Floating;
        int previewState = DockState::Floating;
        int index = -1;
        // Only an accepted place is laid out here; on false DockAtCursor has already run
        // RelayoutPanels with index -1.
        if (DockAtCursor(this, pointer.position, true, &state, &previewState, &index))
            RelayoutPanels(index, previewState, false, true, false, false, nullptr);
    }
    event.Skip();
}

// With probeOnly the lists stay untouched and the place found is handed back for a preview.
// Otherwise the palette is moved into the list at once. A miss or a refused area runs a layout
// without a drop place and returns false in both modes.
bool DockAtCursor(wxFrPanel* palette, const wxPoint& point, bool probeOnly, int* state,
                  int* previewState, int* index)
{
    const ScreenGeometryScope geometry;
    if (FindDropTarget(point, state, index, palette))
    {
        bool accepted;
        if (palette->hasToolbar)
            accepted = *state == DockState::TopToolbar || *state == DockState::LeftToolbar;
        else if (palette->IsInfoBar())
        {
            accepted = *state == DockState::AboveCanvas || *state == DockState::TopStrip;
            // An info bar goes to the front of its list, whatever index the search found.
            if (accepted)
                *index = 0;
        }
        else
            accepted = *state != DockState::TopStrip;

        if (probeOnly)
        {
            *previewState = *state;
            if (accepted)
                return true;
        }
        else if (accepted)
        {
            DockList& floating = GetDockList(DockState::Floating);
            auto found = std::find(floating.begin(), floating.end(), palette);
            if (found != floating.end())
            {
                // This runs before the erase because SetFloatingOnTop reaches only palettes still
                // in the floating list; afterwards this one would keep its old setting.
                SetFloatingOnTop(false);
                floating.erase(found);
            }
            InsertPanelAt(palette, GetDockList(*state), *index);
            const wxSize minimum = palette->GetMinContentSize();
            palette->SetDockedSize(minimum.x, minimum.y);
            palette->dockState = *state;
            *index = -1;
            *previewState = DockState::Floating;
            return true;
        }
    }
    RelayoutPanels(-1, DockState::Floating, false, probeOnly, false, false, nullptr);
    return false;
}

// The reference for an info bar at y 200 with minHeight 30 is 230; for another palette at x 500
// with minWidth 200 it is 600. Passing wxDefaultPosition as the point leaves the palette's
// position as the sole criterion.
bool FindDropTarget(const wxPoint& point, int* state, int* index, wxFrPanel* palette)
{
    const ScreenGeometryScope geometry;
    DropProbe probe;
    probe.cursor = point;
    probe.cursorValid = point != wxDefaultPosition;
    probe.position = palette->GetPosition();
    const bool infoBar = palette->IsInfoBar();
    probe.reference =
        infoBar ? probe.position.y + palette->minHeight : probe.position.x + palette->minWidth / 2;
    if (palette->hasToolbar)
        return FindToolbarTarget(probe, state, index);
    return FindPaletteTarget(probe, infoBar, state, index);
}

// The name and class rules outrank the argument: allowed cannot make an excluded palette dockable.
// dockingAllowed and floatingOnly are set together and must stay opposites.
void SetDockingAllowed(wxFrPanel* palette, bool allowed)
{
    if (IsDockablePanelName(palette->name) && !IsNeverDockingClass(palette))
    {
        palette->dockingAllowed = allowed;
        palette->floatingOnly = allowed ? 0 : 1;
    }
    else
    {
        palette->dockingAllowed = false;
        palette->floatingOnly = 1;
    }
}

void SetFloatingOnTop(bool on)
{
    if (Palettes.closing)
        return;
    for (wxFrPanel* palette : GetDockList(DockState::Floating))
        palette->SetStayOnTop(on);
}

// The first test wants the whole name, the second a prefix: "hotset1" is refused, while "textdet2"
// may dock.
bool IsDockablePanelName(const wxString& name)
{
    if (name == "marksdetone" || name == "textdetb" || name == "textdet")
        return false;
    for (const char* prefix : {"hotset", "marksdet", "search", "customcheck", "moreimpo"})
        if (name.StartsWith(prefix))
            return false;
    return true;
}

// "import" is the one name that may dock and still starts out floating.
bool IsFloatingByDefault(const wxString& name)
{
    return name == "import" || !IsDockablePanelName(name);
}
