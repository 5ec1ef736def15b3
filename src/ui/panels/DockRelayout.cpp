/*
 * Computes the target place of the docked palettes, the thickness of the dock areas and the place
 * of the drop indicator, then starts or finishes the move. RelayoutPanels is the entry: it rejects
 * nested or untimely calls, looks for a drop target if asked, has a RelayoutPass lay the areas,
 * and passes the outcome to FinishRelayout. The areas are laid in a fixed order, because the
 * growth of the upper and left ones shifts the origins of those after them. Both walks close their
 * lines through FinishDockLine. Results are left in the palettes' targetPos and slotRect, in
 * DockLayout.extent and in the areas' layoutRect, where the animation and the drop search find
 * them.
 */
#include "DockLists.h"

#include "CProstredi.h"
#include "Casovac.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "EditingServices.h"
#include "KitHost.h"
#include "PaletteGlobals.h"
#include "PointerSource.h"
#include "TFrame.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVPanel.h"

#include <algorithm>

// The dock layout decides where everything goes: the slot and target
// position of every docked palette, the thickness of every dock area and
// the place of the drop indicator. Moving there is the dock animation's
// work; nothing is moved here except the indicator while it is invisible
// and the palette a caller asks to fit.

DockLayoutState DockLayout;

void ResetDockLayout()
{
    // The extents return to 0 as well, so the next pass that stores a non-zero extent reports a
    // change.
    DockLayout = DockLayoutState{};
}

namespace
{
// A full-row info bar takes this much of its row, so that whatever follows
// it starts a new row; a full-row indicator advances a row further still.
constexpr int FullRowWidth = 10000;
// Both values only need to exceed the width of a real row. After a full-row bar at x 4, the next
// palette starts beyond 10004, fails the test against a limit such as 1919 and closes the row.
constexpr int FullRowIndicator = 20000;
constexpr int CustomMarkTool = 4;
constexpr int HotFolderPaletteId = 7515;

// The dock metrics at the display's scale.
struct DockMetrics
{
    // These initialisers run whenever a RelayoutPass is built, so a changed display scale takes
    // effect with the next relayout.
    int rowExtra = GetHiDpiScaled(2);
    int columnExtra = GetHiDpiScaled(2);
    int gap = ScaleForFont(3, 0.7f);
    int canvasMargin = ScaleForFont(2, 0.7f);
    int inset = PaletteFrame.inset;
    int insetRest = PaletteFrame.insetRest;
};

wxRect VisibleRect(const wxWindow* area)
{
    // A missing area gives an empty rectangle at 0,0.
    return area ? GetVisibleScreenRect(area) : wxRect();
}

// The top strip is not among the row kinds. LayAllAreas lays it with the kind AboveCanvas, which
// is how its lines get the indicator's rowSize instead of its columnSize.
bool IsRowKind(int kind)
{
    return kind == DockState::AboveCanvas || kind == DockState::TopToolbar;
}

bool IsColumnKind(int kind)
{
    return kind == DockState::LeftColumn || kind == DockState::RightColumn ||
           kind == DockState::LeftToolbar;
}

void StopAnimationTimer()
{
    if (Casovac* timer = GetAnimationTimer())
    {
        // The counters are cleared together with the stop, so that no steps appear to be left on a
        // stopped timer.
        timer->Stop();
        timer->stepsLeft = 0;
        timer->currentStep = 0;
    }
}

bool AnimationPreferred()
{
    return Palettes.controller && Palettes.controller->GetSettings()->Anim;
}

bool DockAnimationSuppressed()
{
    const KitHost* host = GetKitHost();
    return host && host->IsDockAnimationSuppressed();
}

// The palette has the focus, or was activated last (activation stands in
// where the focus cannot be read).
bool IsPaletteActive(wxFrPanel* palette)
{
    if (Palettes.activePanel == palette)
        return true;
    wxWindow* focus = wxWindow::FindFocus();
    return focus && wxGetTopLevelParent(focus) == palette;
}

// Keeps the relayout from running inside itself (size and move events it
// raises call it again) and clears the guard on every way out.
class RelayoutGuard
{
public:
    // The flag is a plain bool, not a counter: the end of an inner guard would clear it while the
    // outer relayout still runs. RelayoutPanels therefore tests relayoutRunning before it builds
    // one.
    RelayoutGuard() { Palettes.relayoutRunning = true; }
    ~RelayoutGuard() { Palettes.relayoutRunning = false; }
    RelayoutGuard(const RelayoutGuard&) = delete;
    RelayoutGuard& operator=(const RelayoutGuard&) = delete;
};

// How tall a palette stands in its row.
enum class RowHeightRule
{
    DockingHeight,       // the top toolbar dock
    LargerHeight,        // the top strip
    InfoBarLargerHeight, // the strip above the canvas
};

// One row or column area as the walk sees it.
struct LineArea
{
    int state = 0;
    wxPoint origin;    // where the first line starts
    // An item stays in its line while its start plus its size is at most this value. With limit
    // 899, a palette at x 700 stays when it is 199 wide and wraps when it is 200.
    int limit = 0;     // last pixel a palette may reach: right (rows) or bottom (columns)
    int gap = 0;       // between palettes, and between rows
    int baseWidth = 0; // a column area's width before its columns
    // Passed to FinishDockLine, where the kind selects the indicator's size and the area it is
    // clipped to. LayColumns does not read it and closes its columns with kind.
    int innerKind = 0; // the kind of rows closed inside the walk
    int kind = 0;      // the kind of the indicator and of the last line
    RowHeightRule rowHeight = RowHeightRule::DockingHeight;
};

// One relayout of the six areas.
class RelayoutPass
{
public:
    RelayoutPass(int dropIndex, int dropState, bool showIndicator)
        : dropIndex(dropIndex), dropState(dropState), showIndicator(showIndicator),
          indicator(GetDropIndicator()), leftDown(IsLeftButtonDown())
    {
    }

    void LayAllAreas();

    bool changed = false;

private:
    int LayRows(const LineArea& area);
    int LayColumns(const LineArea& area);
    int LayRightColumn(int leftGrowth);
    void StoreExtent(int state, int extent);
    bool DropsAt(int state, int index) const
    {
        // The indicator test is part of the condition, so insertIndicator can use the pointer
        // without checking it.
        return dropState == state && dropIndex == index && indicator;
    }

    const int dropIndex;
    const int dropState;
    const bool showIndicator;
    TFrame* const indicator;
    // Read once per pass, so that all palettes of the pass see the same button state even if the
    // user lets go midway.
    const bool leftDown;
    const DockMetrics metrics;
};

void RelayoutPass::StoreExtent(int state, int extent)
{
    // Without a sizer no extent is stored. With one, a stored 30 and a new 30 count as no change,
    // while a new 54 is kept and makes the relayout move things.
    if (DockAreas.sizer && DockLayout.extent[state] != extent)
    {
        DockLayout.extent[state] = extent;
        changed = true;
    }
}

// For a palette with dockHeight 24 and minHeight 30, DockingHeight gives 24 and LargerHeight gives
// 30; InfoBarLargerHeight gives 30 for an info bar and 24 for other palettes.
int RowHeightOf(wxFrPanel* palette, RowHeightRule rule)
{
    switch (rule)
    {
    case RowHeightRule::DockingHeight:
        return palette->dockHeight;
    case RowHeightRule::LargerHeight:
        return std::max(palette->minHeight, palette->dockHeight);
    case RowHeightRule::InfoBarLargerHeight:
        return palette->IsInfoBar() ? std::max(palette->minHeight, palette->dockHeight)
                                    : palette->dockHeight;
    }
    return palette->dockHeight;
}

// Walks the list once with two cursors: x counts the indicator and gives the target positions,
// slotX leaves it out and gives the slots. Returns the height of all rows with the gaps between
// them, plus rowExtra unless the sum is 0. Rows of 30 and 24 with gap 3 and rowExtra 2 give 30 + 3
// + 24 + 2 = 59.
int RelayoutPass::LayRows(const LineArea& area)
{
    DockList& list = GetDockList(area.state);
    const int count = int(list.size());
    const int x0 = area.origin.x;
    int x = x0;
    int y = area.origin.y;
    int rowHeight = 0;
    int total = 0;
    int rowStart = 0;
    int slotX = x;
    bool indicatorInLine = false;

    // Ends the row before the palette with index end and puts both cursors back to the left edge.
    // It has to run before that palette is placed, since it changes the x and y the palette will
    // get.
    auto closeRow = [&](int end, int kind)
    {
        changed |= FinishDockLine(list, 0, rowHeight + metrics.rowExtra, rowStart, end,
                                  &indicatorInLine, kind);
        // The height is 0 when the very first palette is already too wide for the area. Such an
        // empty row takes no space, so the palette still stands at the top.
        if (rowHeight > 0)
        {
            y += rowHeight + area.gap;
            total += rowHeight + area.gap;
        }
        x = x0;
        rowStart = end;
        slotX = x;
        rowHeight = 0;
    };
    // The indicator pushes the palettes after it aside, but not their
    // slots: the drop search reads the slots and must not jump while the
    // indicator moves.
    auto insertIndicator = [&](int index)
    {
        // The indicator's present width, which an animation may still be changing, decides whether
        // it wraps; its target width decides how far the palettes after it are pushed.
        if (x + indicator->GetSize().x > area.limit)
            closeRow(index, area.innerKind);
        rowHeight = std::max(rowHeight, indicator->rowHeight);
        // With showIndicator false the indicator is switched off, yet its space in the row is
        // still kept.
        changed |= PlaceDropIndicator(wxPoint(x, y), showIndicator, true, area.kind);
        indicatorInLine = true;
        x += (indicator->fullRow ? FullRowIndicator : indicator->targetSize.x) + area.gap;
    };

    for (int i = 0; i < count; ++i)
    {
        wxFrPanel* palette = list[i];
        // Comes before the palette with the same index is placed, so a drop at index 0 opens the
        // space in front of the first palette.
        if (DropsAt(area.state, i))
            insertIndicator(i);
        if (x + palette->minWidth > area.limit)
            closeRow(i, area.innerKind);
        rowHeight = std::max(rowHeight, RowHeightOf(palette, area.rowHeight));
        changed |= palette->SetTargetPosition(wxPoint(x, y));
        // With origin 10, gap 3 and an indicator 50 wide at index 0, the first palette's target is
        // x 63 while its slot still starts at x 10.
        palette->slotRect = wxRect(slotX, y, palette->minWidth, palette->minHeight);
        // A palette's moved mark survives as long as passes run with the left button down; the
        // first pass with the button up clears it.
        if (area.state == DockState::AboveCanvas)
        {
            // A palette the user is resizing shows the indicator in its own
            // slot.
            if (leftDown && palette->moved && indicator)
            {
                const wxSize minimum = palette->GetMinContentSize();
                indicator->rowHeight = palette->dockHeight;
                // The 2 taken off each dimension and the 1 added to the position leave a one-pixel
                // border: a slot of 120 by 40 at (10, 20) shows an indicator of 118 by 38 at (11,
                // 21).
                indicator->rowSize = wxSize(minimum.x - 2, palette->minHeight - 2);
                indicator->fullRow = palette->IsFullRowInfoBar();
                // Tells RelayoutPanels not to switch the indicator off although there is no drop
                // index, and FinishDockLine not to widen it.
                indicator->ownSlot = true;
                changed |=
                    PlaceDropIndicator(wxPoint(x + 1, y + 1), true, true, DockState::AboveCanvas);
                indicatorInLine = true;
            }
            else if (!leftDown)
                palette->moved = false;
        }
        const int advance = palette->GetDockRowWidth() + area.gap;
        slotX += advance;
        x += advance;
    }
    // In a row, an index beyond the count also means after the last palette.
    if (dropState == area.state && dropIndex >= count && indicator)
        insertIndicator(count);
    changed |= FinishDockLine(list, 0, rowHeight + metrics.rowExtra, rowStart, count,
                              &indicatorInLine, area.kind);
    total += rowHeight;
    // An area without rows must come out as 0, so the extra is added only when there is something
    // to frame.
    if (total != 0)
        total += metrics.rowExtra;
    return total;
}

// The same walk turned by a quarter: y runs down a column and a full column continues to its
// right. Returns the total width including baseWidth, so an empty area keeps that much. With
// baseWidth 5, columns of 200 and 180 and a metrics gap of 3 the result is 5 + 203 + 180 = 388.
// Columns are set apart by metrics.gap even where area.gap, the space between palettes, is 0.
int RelayoutPass::LayColumns(const LineArea& area)
{
    DockList& list = GetDockList(area.state);
    const int count = int(list.size());
    const int y0 = area.origin.y;
    int x = area.origin.x;
    int y = y0;
    int colWidth = 0;
    int width = area.baseWidth;
    int colStart = 0;
    int slotY = y;
    bool indicatorInLine = false;

    auto closeColumn = [&](int end)
    {
        // For a column the line extent is the x coordinate just past its right side, whereas
        // LayRows passes a height.
        changed |= FinishDockLine(list, colWidth, x + colWidth + metrics.columnExtra, colStart, end,
                                  &indicatorInLine, area.kind);
        if (colWidth > 0)
        {
            x += colWidth + metrics.gap;
            width += colWidth + metrics.gap;
        }
        y = y0;
        colStart = end;
        colWidth = 0;
        slotY = y0;
    };
    auto insertIndicator = [&](int index)
    {
        if (y + indicator->columnSize.y > area.limit)
            closeColumn(index);
        colWidth = std::max(colWidth, indicator->columnSize.x);
        changed |= PlaceDropIndicator(wxPoint(x, y), showIndicator, true, area.kind);
        indicatorInLine = true;
        y += indicator->targetSize.y + area.gap;
    };

    for (int i = 0; i < count; ++i)
    {
        wxFrPanel* palette = list[i];
        const wxSize minimum = palette->GetMinContentSize();
        if (DropsAt(area.state, i))
            insertIndicator(i);
        if (y + minimum.y > area.limit)
            closeColumn(i);
        colWidth = std::max(colWidth, minimum.x);
        changed |= palette->SetTargetPosition(wxPoint(x, y));
        // Only the vertical position leaves the indicator out. It pushes palettes down within a
        // column, so slotY and y part after it while x serves both.
        palette->slotRect =
            wxRect(x, slotY, palette->minWidth + metrics.columnExtra, palette->minHeight);
        slotY += minimum.y + area.gap;
        if (leftDown && palette->moved && indicator)
        {
            indicator->columnSize = wxSize(minimum.x - 2, minimum.y - 2);
            indicator->fullRow = false;
            indicator->ownSlot = true;
            changed |= PlaceDropIndicator(wxPoint(x + 1, y + 1), true, true, area.kind);
            indicatorInLine = true;
        }
        else if (!leftDown)
            palette->moved = false;
        y += minimum.y + area.gap;
    }
    // Only an index equal to the count stands for "after the last palette"
    // in a column.
    if (DropsAt(area.state, count))
        insertIndicator(count);
    changed |= FinishDockLine(list, colWidth, x + colWidth + metrics.columnExtra, colStart, count,
                              &indicatorInLine, area.kind);
    width += colWidth;
    return width;
}

// The right column hangs from the right edge of the main window: its left
// edge depends on its own new width, so the layout repeats until the width
// stops changing (at most four passes).
int RelayoutPass::LayRightColumn(int leftGrowth)
{
    // Used without a null test, as are the left column and the strip above the canvas:
    // RelayoutPanels returns early unless all three exist.
    wxVPanel* column = DockAreas.rightColumn;
    const wxRect client = GetMainClientScreenRect();
    const int clientRight = client.x + client.width - 1;
    const wxRect visible = VisibleRect(column);
    const DockList& list = GetDockList(DockState::RightColumn);
    int barRight = 0;
    int barBottom = 0;
    FindInfoBarObstacle(leftGrowth, &barRight, &barBottom);

    // The first pass assumes the width the column has on screen; each later pass uses the width
    // the one before it arrived at.
    int width = visible.width;
    int newWidth = width;
    for (int pass = 0; pass < 4; ++pass)
    {
        const int left = clientRight - width + 1;
        int top = visible.y;
        int available = visible.height;
        column->layoutTop = visible.y;
        // The column starts below the info bar when the two would overlap or come closer than the
        // gap. With barRight 900, barBottom 60, left 850, visible.y 40 and gap 3, both tests hold
        // (850 < 900, 37 < 60), so the top becomes 63 and 23 pixels of height are lost.
        if (left < barRight && visible.y - metrics.gap < barBottom)
        {
            top = barBottom + metrics.gap;
            available -= top - visible.y;
            column->layoutTop = top;
        }
        LineArea area;
        area.state = DockState::RightColumn;
        area.origin = wxPoint(left + metrics.gap, top);
        area.limit = top + available - 1;
        area.gap = metrics.gap;
        area.baseWidth = metrics.gap;
        area.kind = DockState::RightColumn;
        newWidth = LayColumns(area);
        // An empty column comes back as just the gap and gets no extra.
        if (newWidth > metrics.gap)
            newWidth += metrics.columnExtra;
        // The right edge stays fixed while the left one moves. With clientRight 999, an assumed
        // width of 200 and a new width of 250, left is 800 and the rectangle runs from 750 to 999.
        column->layoutRect = wxRect(left + (width - newWidth), visible.y, newWidth, visible.height);

        bool stable;
        if (list.empty())
            stable = newWidth == visible.width;
        else
        {
            // With the first palette in the first column, its target x less the gap is left, so
            // this holds exactly when the assumed and the new width agree. An assumed 200 against
            // a new 250 compares 800 with 750 and leads to another pass.
            stable = list.front()->targetPos.x - metrics.gap == left + width - newWidth;
            if (list.front()->targetPos != list.front()->GetPosition())
                changed = true;
        }
        if (stable)
            break;
        width = newWidth;
    }
    StoreExtent(DockState::RightColumn, newWidth);
    return newWidth;
}

void RelayoutPass::LayAllAreas()
{
    // The windows still have their old sizes here, so each value is the new extent less the
    // present size, and later origins are corrected by it. A top toolbar dock 30 tall that needs
    // 58 grows by 28, and the top strip is laid 28 lower. An absent toolbar dock or top strip
    // leaves its value at 0.
    int growTopToolbar = 0;
    int growTopStrip = 0;
    int growLeftToolbar = 0;
    int growLeftColumn = 0;

    if (wxToolPanel* dock = DockAreas.topToolbar)
    {
        const wxRect visible = VisibleRect(dock);
        LineArea area;
        area.state = DockState::TopToolbar;
        area.origin = wxPoint(visible.x + metrics.insetRest, visible.y);
        area.limit = visible.x + visible.width - 1;
        area.gap = 0;
        // Both kinds use the indicator's rowSize. They differ in clipping: rows closed during the
        // walk clip it to the space of the strip above the canvas, while the last row leaves it
        // unclipped.
        area.innerKind = DockState::AboveCanvas;
        area.kind = DockState::TopToolbar;
        area.rowHeight = RowHeightRule::DockingHeight;
        const int extent = LayRows(area);
        StoreExtent(DockState::TopToolbar, extent);
        growTopToolbar = extent - dock->GetSize().y;
    }
    if (wxVPanel* strip = DockAreas.topStrip)
    {
        const wxRect visible = VisibleRect(strip);
        LineArea area;
        area.state = DockState::TopStrip;
        area.origin = wxPoint(visible.x + metrics.gap, visible.y + growTopToolbar);
        area.limit = visible.x + visible.width - 1;
        area.gap = metrics.gap;
        area.innerKind = DockState::AboveCanvas;
        area.kind = DockState::AboveCanvas;
        area.rowHeight = RowHeightRule::LargerHeight;
        const int extent = LayRows(area);
        StoreExtent(DockState::TopStrip, extent);
        growTopStrip = extent - strip->GetSize().y;
    }
    const int growTop = growTopToolbar + growTopStrip;
    if (wxToolPanel* dock = DockAreas.leftToolbar)
    {
        const wxRect visible = VisibleRect(dock);
        LineArea area;
        area.state = DockState::LeftToolbar;
        area.origin = wxPoint(visible.x + metrics.insetRest, visible.y - metrics.inset + growTop);
        area.limit = visible.y - metrics.inset + visible.height - 1;
        area.gap = 0;
        area.baseWidth = 0;
        area.kind = DockState::LeftToolbar;
        const int extent = LayColumns(area);
        StoreExtent(DockState::LeftToolbar, extent);
        growLeftToolbar = extent - dock->GetSize().x;
    }
    const wxRect leftVisible = VisibleRect(DockAreas.leftColumn);
    {
        LineArea area;
        area.state = DockState::LeftColumn;
        area.origin =
            wxPoint(leftVisible.x + growLeftToolbar + metrics.gap, leftVisible.y + growTop);
        area.limit = leftVisible.y + leftVisible.height - 1;
        area.gap = metrics.gap;
        // The base width already holds the extra and the left gap, so an empty left column still
        // gets this extent.
        area.baseWidth = metrics.columnExtra + metrics.gap;
        area.kind = DockState::LeftColumn;
        const int extent = LayColumns(area);
        StoreExtent(DockState::LeftColumn, extent);
        growLeftColumn = extent - DockAreas.leftColumn->GetSize().x;
    }
    const int growLeft = growLeftToolbar + growLeftColumn;
    const int rightWidthBefore = DockAreas.rightColumn->GetSize().x;
    // Laid after both left areas, because their growth moves the info bar it may have to avoid,
    // and before the strip above the canvas, which needs its new width.
    const int rightWidth = LayRightColumn(growLeft);

    // The strip above the canvas as it will stand once the areas around it
    // have their new sizes.
    wxVPanel* strip = DockAreas.aboveCanvas;
    const wxRect visible = VisibleRect(strip);
    // What the sides gain the strip loses. With x 100, width 800, a left growth of 20 and a right
    // column going from 200 to 230, the strip is laid at x 120 with width 800 - 20 - 30 = 750.
    strip->layoutRect =
        wxRect(visible.x + growLeft, leftVisible.y + growTop,
               visible.width - growLeft + (rightWidthBefore - rightWidth), visible.height);
    const wxRect& layout = strip->layoutRect;
    LineArea area;
    area.state = DockState::AboveCanvas;
    area.origin = wxPoint(layout.x + metrics.canvasMargin, layout.y);
    area.limit = layout.x + layout.width - 1;
    area.gap = metrics.gap;
    area.innerKind = DockState::AboveCanvas;
    area.kind = DockState::AboveCanvas;
    area.rowHeight = RowHeightRule::InfoBarLargerHeight;
    StoreExtent(DockState::AboveCanvas, LayRows(area));
}

// The palettes whose drag is under way look for their drop target.
void FindDraggedTarget(int& dropState, int& dropIndex, bool& showIndicator)
{
    // The three references change only when a target is found, so the caller's values otherwise
    // stand. If more than one palette qualifies, the one later in the floating list decides.
    const wxPoint cursor = GetPointerPosition();
    const DockList floating = GetDockList(DockState::Floating);
    for (wxFrPanel* palette : floating)
    {
        if (!palette->dockFlag || !palette->dockingAllowed || !IsPaletteActive(palette))
            continue;
        int state = DockState::Floating;
        int index = -1;
        if (FindDropTarget(cursor, &state, &index, palette))
        {
            dropState = state;
            dropIndex = index;
            showIndicator = index >= 0;
        }
    }
}

// Moves and sizes the palette a caller asked to fit to its target.
void FitPaletteToTarget(wxFrPanel* palette)
{
    const wxSize docked(palette->minWidth, palette->minHeight);
    if (palette->GetSize() == docked)
        palette->Move(palette->targetPos);
    else
        palette->SetSize(palette->targetPos.x, palette->targetPos.y, docked.x, docked.y,
                         wxSIZE_AUTO);
}

// Starts the animation, or finishes the move at once.
void FinishRelayout(bool changed, bool finishAtOnce, wxFrPanel* fitPalette)
{
    // Takes one of three ways. With nothing changed and no size pending it only fits palettes that
    // need it; otherwise it hands the move to the animation timer, or, if told to or if animation
    // is suppressed, completes it at once. A pending size forces one of the moving ways even
    // without a change, and both clear it. The contents are refreshed in each case.
    Casovac* timer = GetAnimationTimer();
    const bool noAnimation = DockAnimationSuppressed();
    if (!changed && !Palettes.sizePending)
    {
        const bool animating = timer && timer->IsRunning() && timer->stepsLeft > 1;
        // While an animation has more than one step left, FitDockedPanels is not even called, so
        // the running move is not cut short.
        if (!animating && FitDockedPanels())
        {
            StopAnimationTimer();
            AnimateDockStep(true);
        }
    }
    else if (!finishAtOnce && !noAnimation)
    {
        FitDockedPanels();
        // Without a timer that runs, the move is finished at once.
        if (!(AnimationPreferred() && timer && timer->StartAnimation(true)))
        {
            // Fading palettes are brought to full opacity first, because the timer that would
            // carry their fade on is stopped next.
            EndPanelFades();
            StopAnimationTimer();
            AnimateDockStep(true);
        }
        if (fitPalette)
            FitPaletteToTarget(fitPalette);
        Palettes.sizePending = false;
    }
    else
    {
        EndPanelFades();
        StopAnimationTimer();
        FitDockedPanels();
        AnimateDockStep(true);
        if (DockLayout.canvasPaintedAnimating)
        {
            // Cleared before the redraw is requested, so that a paint which sets it again is not
            // overwritten.
            DockLayout.canvasPaintedAnimating = false;
            if (KitHost* host = GetKitHost())
                host->RedrawCanvas(false);
        }
        Palettes.sizePending = false;
    }
    RefreshDockedContents();
}
} // namespace

bool RelayoutPanels(int dropIndex, int dropState, bool finishAtOnce, bool showIndicator,
                    bool forceChanged, bool floatingOnly, wxFrPanel* fitPalette)
{
    const ScreenGeometryScope geometry;
    // These tests come before any state is touched, so a call rejected here leaves the flags of
    // DockLayout as they were.
    if (DockLayout.arrangingFloating || !DockAreas.leftColumn || !DockAreas.rightColumn ||
        !DockAreas.aboveCanvas || Palettes.relayoutRunning)
        return false;
    DockLayout.ghostOnly = false;
    if (dropIndex == -2)
    {
        // The request value is replaced before the search, so a search without result ends as no
        // drop target.
        dropIndex = -1;
        FindDraggedTarget(dropState, dropIndex, showIndicator);
    }
    DockLayout.relayoutDone = true;
    TFrame* indicator = GetDropIndicator();
    // A mark left by an earlier resize would keep the indicator switched on below; the pass sets
    // it anew if a palette is still being resized.
    if (indicator)
        indicator->ownSlot = false;
    // Lives until the function returns, so it also covers FinishRelayout, which moves and sizes
    // palettes.
    RelayoutGuard guard;
    // By now relayoutDone is set and a requested drop search has run, so the main window sees a
    // relayout as done even when it stops here.
    if (Palettes.closing || Palettes.showingPanel || mainWindowStarting)
        return false;

    bool changed = forceChanged;
    if (!floatingOnly)
    {
        // Must precede the pass, so that minimum widths imposed by the columns of the last layout
        // do not enter the measurements of this one.
        ResetColumnMinWidths();
        RelayoutPass pass(dropIndex, dropState, showIndicator);
        pass.LayAllAreas();
        changed |= pass.changed;
        if (indicator)
        {
            // PlaceDropIndicator does not report a mere change of size, so a width that still has
            // to be reached is noticed here.
            if (indicator->targetSize.x != indicator->GetSize().x)
                changed = true;
            // Switching the indicator off is a change the animation must
            // carry out (it fades the indicator away).
            if (dropIndex < 0 && !indicator->ownSlot)
                changed |= PlaceDropIndicator(wxDefaultPosition, showIndicator, false,
                                              DockState::AboveCanvas);
        }
    }
    FinishRelayout(changed, finishAtOnce, fitPalette);
    return changed;
}

// The range excludes end and may be empty. Rows pass a uniformWidth of 0 and keep their palettes'
// widths; in a column the narrower palettes are widened. With widths 180 and 200 the column is 200
// wide, so the first palette is resized and the result is true. Info bars keep their own width.
bool FinishDockLine(DockList& list, int uniformWidth, int lineExtent, int first, int end,
                    bool* indicatorInLine, int kind)
{
    bool resized = false;
    for (int i = first; i < end; ++i)
    {
        wxFrPanel* palette = list[i];
        palette->lastInLine = false;
        palette->lineExtent = lineExtent;
        if (uniformWidth > 0 && palette->minWidth != uniformWidth && !palette->IsInfoBar())
        {
            palette->SetDockedSize(uniformWidth, palette->minHeight);
            resized = true;
        }
    }
    if (IsColumnKind(kind))
        ApplyColumnMinWidths(list, first, end);
    // An empty line at the start of the list has end 0 and no palette to mark. An empty line
    // further on marks the last palette of the line before it, which has the mark already.
    if (end > 0)
        list[end - 1]->lastInLine = true;
    TFrame* indicator = GetDropIndicator();
    // The caller's flag is cleared at the end of this block, so that later lines of the same walk
    // leave the indicator's size alone.
    if (indicatorInLine && *indicatorInLine && indicator)
    {
        wxSize size = IsRowKind(kind) ? indicator->rowSize : indicator->columnSize;
        ClipToDockArea(indicator->targetPos, &size, kind, indicator->fullRow);
        // In a column 200 wide a drop indicator becomes 200 wide, while one showing a palette's
        // own slot at 178 stays at 178.
        if (uniformWidth != 0)
            size.x = indicator->ownSlot ? std::min(size.x, uniformWidth) : uniformWidth;
        indicator->targetSize = size;
        if (indicator->alpha == 0)
            indicator->SetSize(wxSize(std::max(size.x, 1), std::max(size.y, 1)));
        *indicatorInLine = false;
    }
    return resized;
}

bool PlaceDropIndicator(const wxPoint& position, bool show, bool inLine, int kind)
{
    TFrame* indicator = GetDropIndicator();
    if (!indicator)
        return false;
    wxSize size = IsRowKind(kind) ? indicator->rowSize : indicator->columnSize;
    const bool given = position != wxDefaultPosition;
    const wxPoint at = given ? position : indicator->targetPos;
    ClipToDockArea(at, &size, kind, indicator->fullRow);
    // Target position and size are left as they are, so the indicator fades out where it was
    // going. The result is true only if it was still on.
    if (!show)
    {
        const bool wasOn = !indicator->offFlag;
        indicator->offFlag = true;
        return wasOn;
    }
    // Compared before the target is overwritten below. The default position means keep the present
    // target, which counts as no move.
    const bool moved = given && at != indicator->targetPos;
    indicator->targetPos = at;
    indicator->targetSize = size;
    // An invisible indicator goes to its place at once; a visible one is
    // moved there by the animation.
    if (indicator->alpha == 0)
        indicator->SetSize(at.x, at.y, std::max(size.x, 1), std::max(size.y, 1));
    const bool wasOff = indicator->offFlag;
    // With inLine false the indicator goes off even when show is true; this is how RelayoutPanels
    // ends it when there is no drop target.
    indicator->offFlag = !inLine;
    return moved || wasOff != indicator->offFlag;
}

// Cuts a size at the right and bottom of the area's space and leaves the position alone. An area
// that does not exist leaves the size unchanged.
void ClipToDockArea(const wxPoint& position, wxSize* size, int kind, bool fullRow)
{
    const wxRect client = GetMainClientScreenRect();
    const int clientRight = client.x + client.width - 1;
    const int clientBottom = client.y + client.height - 1;
    const int margin = GetHiDpiScaled(2);
    wxPoint space;
    int availableWidth = 0;
    int availableHeight = 0;
    switch (kind)
    {
    case DockState::AboveCanvas:
    {
        if (!DockAreas.aboveCanvas)
            return;
        const wxRect& layout = DockAreas.aboveCanvas->layoutRect;
        space = layout.GetPosition();
        // Reaches down to the bottom of the main window instead of the strip's present height, so
        // that a row which makes the strip taller is not cut.
        availableHeight = clientBottom - layout.y;
        // A full-row indicator may run on over the right column up to the window's edge; others
        // end with the strip.
        const int right =
            fullRow ? clientRight : std::min(clientRight, layout.x + layout.width - 1);
        availableWidth = right - layout.x - margin + 1;
        break;
    }
    case DockState::LeftColumn:
    {
        if (!DockAreas.leftColumn)
            return;
        const wxRect visible = VisibleRect(DockAreas.leftColumn);
        space = visible.GetPosition();
        availableWidth = visible.width;
        availableHeight = clientBottom - visible.y;
        break;
    }
    case DockState::TopStrip:
    {
        if (!DockAreas.topStrip)
            return;
        const wxRect visible = VisibleRect(DockAreas.topStrip);
        space = visible.GetPosition();
        availableHeight = visible.height;
        availableWidth = clientRight - visible.x - margin + 1;
        break;
    }
    case DockState::RightColumn:
    {
        if (!DockAreas.rightColumn)
            return;
        const wxRect visible = VisibleRect(DockAreas.rightColumn);
        // LayRightColumn sets this top in each of its passes, so the space already begins below an
        // info bar in the way.
        const int top = DockAreas.rightColumn->layoutTop;
        space = wxPoint(visible.x, top);
        availableWidth = visible.width;
        availableHeight = clientBottom - top;
        break;
    }
    default:
        // The toolbar docks and the floating state do not clip.
        return;
    }
    // With space.x 100, an available width of 300 and a position of 350, a width of 80 is cut to
    // 50, since 400 is less than 430. A position beyond the space gives 0, which is why callers
    // use at least 1 when they size the window.
    if (space.x + availableWidth < position.x + size->x)
        size->x = std::max(0, space.x + availableWidth - position.x);
    if (space.y + availableHeight < position.y + size->y)
        size->y = std::max(0, space.y + availableHeight - position.y);
}

void FindInfoBarObstacle(int leftGrowth, int* barRight, int* barBottom)
{
    *barRight = 0;
    *barBottom = 0;
    const DockList& topStrip = GetDockList(DockState::TopStrip);
    if (!topStrip.empty() && topStrip.front()->IsInfoBar())
    {
        const wxRect bar = topStrip.front()->GetRect();
        *barRight = bar.x + bar.width;
        *barBottom = bar.y + bar.height;
    }
    const DockList& aboveCanvas = GetDockList(DockState::AboveCanvas);
    if (!aboveCanvas.empty() && aboveCanvas.front()->IsInfoBar() && DockAreas.aboveCanvas)
    {
        // The right edge is where the bar will end once the left areas have grown: a strip at x
        // 100, a growth of 20 and an info width of 400 give 520. The bottom is the bar's present
        // one.
        wxFrPanel* bar = aboveCanvas.front();
        const wxRect rect = bar->GetRect();
        *barBottom = rect.y + rect.height;
        *barRight = VisibleRect(DockAreas.aboveCanvas).x + leftGrowth + bar->GetInfoWidth();
    }
}

void ResetColumnMinWidths()
{
    for (int state = 0; state < DockState::Count; ++state)
        for (wxFrPanel* palette : GetDockList(state))
        {
            palette->layoutInt = 0;
            palette->ApplyColumnMinWidth(0);
        }
}

void RefreshDockedContents()
{
    for (int state = 0; state < DockState::Count; ++state)
        for (wxFrPanel* palette : GetDockList(state))
        {
            if (palette->dragging || !palette->contentPanel)
                continue;
            // This palette is passed over only while it floats; docked, it is treated like the
            // others.
            if (state == DockState::Floating && palette->GetId() == HotFolderPaletteId)
                continue;
            wxTPanel* content = palette->contentPanel;
            switch (content->GetSizeState())
            {
            case SizeState::Normal:
                palette->SetMinClientSize(content->GetStateSize(SizeState::Normal));
                break;
            case SizeState::Minimised:
                // A minimised palette gets a fixed size, whereas the normal and expanded states
                // only set a lower bound and can be larger.
                palette->FixClientSize(content->GetStateSize(SizeState::Minimised));
                break;
            case SizeState::Expanded:
                palette->SetMinClientSize(content->GetStateSize(SizeState::Expanded));
                break;
            }
        }
}

bool wxFrPanel::SetTargetPosition(const wxPoint& position)
{
    // A palette that stands elsewhere than its unchanged target (dropped
    // back where it came from) must still be moved there.
    const bool changed = targetPos != position || GetPosition() != position;
    targetPos = position;
    return changed;
}

// Only the advance to the next palette uses the large value. The bar's own slot and the test
// whether it fits the row still use minWidth.
int wxFrPanel::GetDockRowWidth()
{
    return IsFullRowInfoBar() ? FullRowWidth : minWidth;
}

// Without a controller or outside ModeQuick an info bar takes the full row. In ModeQuick it does
// so only while the document's edit mode is CustomMarkTool; if no getEditMode call is installed
// the answer is false.
bool wxFrPanel::IsFullRowInfoBar()
{
    if (!IsInfoBar())
        return false;
    CProstredi* controller = Palettes.controller;
    if (!controller)
        return true;
    const DataProstredi& document = controller->GetDocument();
    if (document.GetMode() != DataProstredi::ModeQuick)
        return true;
    const EditingServices& services = GetEditingServices();
    return services.getEditMode && services.getEditMode(&document) == CustomMarkTool;
}
