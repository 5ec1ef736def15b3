// The page list's mouse: selection by click, Shift and Ctrl, the use marks,
// the right click, page drags with their drop marker and automatic
// scrolling, and the pages and files dropped on the list.

#include "wxStrScroll.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "Casovac.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "Montaz.h"
#include "PageDrag.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PageStripDrawing.h"
#include "PaletteOwner.h"
#include "PointerSource.h"
#include "TextTable.h"
#include "ZobrBarvy.h"
#include "wxStrPanel.h"

#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{

// A page drag started by a strip runs.
bool pageDragRunning = false;

// While this is empty, StartDrag falls back to RunToolkitDrag.
wxStrScroll::DragRunner dragRunner;

constexpr int AnswerInsert = 6400;
constexpr int AnswerReplace = 6401;
constexpr int AnswerCancel = 6402;
// Lies outside the ids 0 to 25 that SetGroupLetter hands out, so the working copy in DropPages
// does not carry the id of a lettered group.
constexpr int GroupScratchId = 27;

// Rounds an even size down, 4 to 3, and leaves 5 as it is, so that a marker has a middle pixel to
// centre on its line. Meant for positive sizes.
int OddOf(int n)
{
    return n % 2 == 0 ? n - 1 : n;
}

// The toolkit's drag: a drop source of the page record, moving allowed;
// returns when the pages were dropped or the drag was cancelled. GTK drop
// sources take icons, not cursors: the toolkit's own show.
void RunToolkitDrag(wxStrScroll& list, wxStranaObject& data)
{
    wxDropSource source(data, &list);
    source.DoDragDrop(wxDrag_AllowMove);
}

} // namespace

bool wxStrScroll::IsPageDragRunning()
{
    // The flag is shared by the lists, so the answer is about a drag from whichever list started
    // it, not just the one asking.
    return pageDragRunning;
}

void wxStrScroll::UseDragRunner(DragRunner runner)
{
    // A runner has to return after the drag has ended, not before: StartDrag stops the timers and
    // clears the marks as soon as it is back.
    dragRunner = std::move(runner);
}

bool wxStrScroll::IsAutoScrolling() const
{
    return autoScrollTimer && autoScrollTimer->IsRunning();
}

// ---- hit tests ----

bool wxStrScroll::HitTestUseMark(const wxPoint& content, int& first, int& last, bool& mixed,
                                 bool& fileRow, bool& rowSelected)
{
    // The outputs are reset before the test, so a miss leaves -1 and false. In the cell modes a
    // hit sets first and last to the same page and the three flags stay false.
    first = last = -1;
    mixed = fileRow = rowSelected = false;
    if (displayMode == StripMode::Rows)
    {
        int32_t a = -1;
        int32_t b = -1;
        // More than a test in the row mode: the hit also changes the box, so this must run once
        // per press.
        if (!listView->HitCheckBox(content, a, b, mixed, fileRow, rowSelected))
            return false;
        first = a;
        last = b;
        // The row's box changed at once.
        Refresh();
        return true;
    }
    const int index = HitTestCell(content);
    if (index < 0)
        return false;
    const wxRect cell = GetCellRect(index);
    const int side = GetHiDpiScaled(15);
    // The small mode centres the mark in the lower half of the cell. With a cell at y 100, 41
    // high, and a side of 15, the area starts at 120 and is 21 high, so the mark starts at 123.
    wxRect area = displayMode == StripMode::Small
                      ? wxRect(cell.x, cell.y + cell.height / 2, cell.width, cell.height - cell.height / 2)
                      : cell;
    const wxRect mark(area.x + (area.width - side) / 2, area.y + (area.height - side) / 2, side, side);
    if (!mark.Contains(content))
        return false;
    first = last = index;
    return true;
}

// The ends may come in either order: 7 and 3 select pages 3 to 7, cut off at the last page. The
// result tells whether a page was newly selected; pages selected before do not count.
bool wxStrScroll::SelectRange(int a, int b)
{
    PageGroup& group = GetShownGroup();
    bool changed = false;
    for (int i = std::min(a, b); i <= std::max(a, b) && i < group.GetPageCount(); ++i)
    {
        SourcePage* page = group.GetPageAt(i);
        if (!page || page->selected)
            continue;
        page->selected = true;
        group.changeStamp = -1;
        changed = true;
    }
    return changed;
}

// Finds the run of pages under a point: one page for a cell or page row, the file's pages for a
// header row. A press on the fold toggle returns false with toggled set, so a caller must look at
// toggled before it treats false as a press on empty space.
bool wxStrScroll::PagesAt(const wxPoint& content, int& first, int& last, bool& fileRow, bool& toggled)
{
    first = last = -1;
    fileRow = toggled = false;
    if (displayMode != StripMode::Rows)
    {
        first = last = HitTestCell(content);
        return first >= 0;
    }
    const int position = listView->rowHeight > 0 ? content.y / listView->rowHeight : -1;
    // The sign is tested apart from the division, because division rounds towards zero: -5 / 20
    // would give row 0 for a point above the list.
    PageList* row = content.y >= 0 ? listView->GetRow(position) : nullptr;
    if (!row)
        return false;
    if (!row->isHeader)
    {
        first = last = row->index;
        return true;
    }
    fileRow = true;
    // The fold toggle: from the row's left edge to its triangle's end.
    if (content.x < GetPageListFoldEnd() + GetHiDpiScaled(2))
    {
        toggled = listView->ToggleAt(content, GetShownGroup(), GetImpositionTag());
        return false;
    }
    first = row->index;
    // In a header row pageNumber serves as the number of pages: index 4 with 3 pages gives 4 to 6.
    last = row->index + row->pageNumber - 1;
    return true;
}

// ---- mouse events ----

bool wxStrScroll::RouteToPaletteEdge(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MOTION && type != wxEVT_ENTER_WINDOW && type != wxEVT_LEAVE_WINDOW &&
        type != wxEVT_LEFT_DOWN && type != wxEVT_LEFT_UP)
        return false;
    // The cast gives null when there is no grandparent or it is no palette owner, and the list
    // then handles the event itself. True means the edge has taken it.
    auto* owner = dynamic_cast<PaletteOwner*>(GetGrandParent());
    return owner && owner->IsResizable() && owner->RouteMouseToResizer(event);
}

void wxStrScroll::OnMouse(wxMouseEvent& event)
{
    // Skipped before anything else, so the toolkit's default handling goes on whichever return is
    // taken below.
    event.Skip();
    // Where the list covers the palette's edge, the edge still resizes the
    // palette.
    if (RouteToPaletteEdge(event))
        return;
    if (!HasDocument())
        return;
    if (event.LeftIsDown() && dragArmed && (event.Dragging() || event.Moving()))
    {
        // GTK may report a motion at the press's own place: only a move
        // away starts the drag.
        if (event.GetPosition() != pressPoint)
        {
            // Disarmed before the drag, which runs its own event loop, so that a motion arriving
            // meanwhile cannot start a second one. The return matters too: by then the drag is
            // over and this event is out of date.
            dragArmed = false;
            StartDrag(pressIndex);
            return;
        }
    }
    if (!event.LeftDown())
    {
        // Events other than a press keep an armed drag alive just as long as the left button is
        // held. An event with the button up also clears a drag flag left set.
        if (!(event.LeftIsDown() && dragArmed))
            dragArmed = false;
        if (!event.LeftIsDown())
            pageDragRunning = false;
        return;
    }
    dragArmed = false;
    const wxPoint content = CalcUnscrolledPosition(event.GetPosition());
    int first = -1;
    int last = -1;
    bool mixed = false;
    bool fileRow = false;
    bool rowSelected = false;
    // The use mark is tried first: a press on it changes the mark but neither selects the page nor
    // arms a drag.
    if (HitTestUseMark(content, first, last, mixed, fileRow, rowSelected))
        OnMarkClick(first, last, mixed, fileRow, rowSelected);
    else
    {
        pressPoint = event.GetPosition();
        OnSelectClick(content, event.ShiftDown(), event.ControlDown() || event.CmdDown());
    }
    if (!event.LeftIsDown())
        pageDragRunning = false;
}

void wxStrScroll::OnMarkClick(int first, int last, bool mixed, bool fileRow,
                              bool rowSelected)
{
    PageGroup& group = GetShownGroup();
    const int tag = GetImpositionTag();
    // The list view is switched off while the pages change and on again before RebuildListRows, so
    // the rows are rebuilt once from the final state.
    listView->enabled = false;
    // The closing steps for marks set directly in this method; the branches that call
    // MarkSelectedPages leave them out.
    auto markedOnce = [&]
    {
        group.FilterByTag(tag, -1);
        group.changeStamp = -1;
        PushUndoStep(GetText(TXT_UNDO_PAGESMARK));
        RefreshWithLayouts();
    };
    if (fileRow)
    {
        // A partly marked file becomes fully marked. Otherwise each page's mark is flipped: a file
        // of three marked pages ends with none.
        for (int i = first; i <= last; ++i)
            if (SourcePage* page = group.GetPageAt(i))
                page->SetTag(mixed ? true : !group.PageHasTag(tag, i), tag);
        // The loop has already changed the first page, so its present mark is the wanted one for
        // the selection. In the branch below nothing has changed yet, hence the negation there.
        if (rowSelected)
            MarkSelectedPages(group.PageHasTag(tag, first));
        else
            markedOnce();
    }
    else if (group.GetPage(first).selected)
        MarkSelectedPages(!group.PageHasTag(tag, first));
    else if (SourcePage* page = group.GetPageAt(first))
    {
        page->SetTag(!group.PageHasTag(tag, first), tag);
        markedOnce();
    }
    listView->enabled = true;
    RebuildListRows();
    Refresh();
}

// Plain, Shift and Ctrl presses share one loop over the pages PagesAt found. A fold press changes
// the rows and not the selection, and a press on empty space clears the selection even with a key
// held.
void wxStrScroll::OnSelectClick(const wxPoint& content, bool shift, bool ctrl)
{
    PageGroup& group = GetShownGroup();
    int first = -1;
    int last = -1;
    bool fileRow = false;
    bool toggled = false;
    const bool hit = PagesAt(content, first, last, fileRow, toggled);
    if (toggled)
    {
        // Folding stamps the group with this palette's id, where changes to the pages stamp it
        // with -1. The virtual size follows because the number of rows has changed.
        group.changeStamp = PaletteId();
        SetVirtualSize(GetContentSize());
    }
    else if (!hit)
    {
        listView->enabled = false;
        bool changed = group.ClearCurrentPage();
        for (int i = 0; i < group.GetPageCount(); ++i)
        {
            SourcePage* page = group.GetPageAt(i);
            // The old flags are read before the next line clears them; the other way round no
            // change would be noticed.
            changed |= page->selected || page->current;
            page->selected = page->current = false;
        }
        if (changed)
        {
            group.changeStamp = -1;
            listView->valid = false;
        }
        listView->enabled = true;
    }
    else
    {
        listView->enabled = false;
        bool changed = false;
        // A plain press on a file row deselects the pages outside that file; those inside are left
        // to the loop below.
        if (fileRow && !shift && !ctrl)
            for (int i = 0; i < group.GetPageCount(); ++i)
                if (i < first || i > last)
                {
                    SourcePage* page = group.GetPageAt(i);
                    changed |= page->selected || page->current;
                    page->selected = page->current = false;
                }
        // Read once before the loop, as the fixed end of a Shift run.
        const int currentBefore = group.GetCurrentPageIndex();
        for (int j = first; j <= last; ++j)
        {
            SourcePage* page = group.GetPageAt(j);
            if (!page)
                break;
            if (shift)
            {
                // With no current page to reach from, Shift adds just the pressed pages to the
                // selection.
                if (currentBefore < 0)
                {
                    changed |= !page->selected;
                    page->selected = true;
                }
                else
                {
                    // j joins the run from the current page.
                    page->selected = false;
                    // Page j was deselected just before, so SelectRange counts it and changed is
                    // set even if the whole run was selected. With current page 2 and a press on
                    // 5, pages 2 to 5 end selected, and other selected pages stay so.
                    changed |= SelectRange(j, currentBefore);
                    changed |= !page->selected;
                    page->selected = true;
                }
            }
            else if (ctrl)
            {
                // On a file row each page is flipped by itself, so a mixed file stays mixed. A
                // page that loses its selection cannot remain current.
                page->selected = !page->selected;
                if (!page->selected)
                    page->current = false;
                changed = true;
            }
            else
            {
                // A press on a page already selected leaves the others selected, so that a drag
                // can take them all along.
                if (!page->selected)
                {
                    // A single page is selected alone.
                    if (first == last)
                        group.SelectPage(j, true, true, false);
                    page->selected = true;
                    changed = true;
                }
                // Only plain presses arm a drag; OnMouse starts it once the pointer leaves the
                // press point. A file row is dragged by its first page.
                dragArmed = true;
                pressIndex = first;
                dropMarker.x = -1;
            }
        }
        // The first pressed page becomes current if it ended up selected. After a Ctrl press that
        // deselected it, the group has no current page.
        const int current = group.GetPageAt(first) && group.GetPage(first).selected ? first : -1;
        if (current != group.GetCurrentPageIndex())
        {
            changed = true;
            if (current >= 0)
                group.SetCurrentPage(current);
            else
                group.ClearCurrentPage();
        }
        if (changed)
            group.changeStamp = -1;
        listView->enabled = true;
        if (changed)
            RebuildListRows();
    }
    UpdatePanelFromSelection();
    Refresh();
}

void wxStrScroll::OnRightDown(wxMouseEvent& event)
{
    if (!HasDocument())
        return;
    const wxPoint content = CalcUnscrolledPosition(event.GetPosition());
    PageGroup& group = GetShownGroup();
    int first = -1;
    int last = -1;
    bool hit = false;
    if (displayMode == StripMode::Rows)
    {
        const int position = listView->rowHeight > 0 ? content.y / listView->rowHeight : -1;
        PageList* row = content.y >= 0 ? listView->GetRow(position) : nullptr;
        // The fold area has its own menu, and returning here leaves the selection untouched.
        if (row && row->isHeader && content.x < GetPageListFoldEnd() + GetHiDpiScaled(2))
        {
            ShowListRowMenu(event.GetPosition(), content, row->expanded);
            return;
        }
        if (row)
        {
            hit = true;
            first = row->index;
            last = row->isHeader ? row->index + row->pageNumber - 1 : row->index;
        }
    }
    else
    {
        first = last = HitTestCell(content);
        hit = first >= 0;
    }
    if (hit)
    {
        // A right click on a selected page keeps the selection, so the menu can act on all of it.
        // A file row is always reselected as exactly its own pages, and an unselected page is
        // selected alone.
        if (first != last || !group.GetPage(first).selected)
        {
            listView->enabled = false;
            for (int i = 0; i < group.GetPageCount(); ++i)
            {
                SourcePage* page = group.GetPageAt(i);
                page->selected = i >= first && i <= last;
                page->current = false;
            }
            group.SetCurrentPage(first);
            group.changeStamp = -1;
            listView->enabled = true;
            RebuildListRows();
            UpdatePanelFromSelection();
            Refresh();
        }
        else if (!group.GetPage(first).current)
        {
            group.SetCurrentPage(first);
            group.changeStamp = -1;
            Refresh();
        }
    }
    // Shown after a miss as well, with the selection as it was.
    if (contextMenu)
        ShowContextMenu(event.GetPosition());
}

// ---- dragging ----

void wxStrScroll::StartDrag(int pageIndex)
{
    // Raises the shared flag, packs the pressed page and the group id into the drag data and waits
    // until the drag is over. The drop itself runs inside that wait, through DropPages of the list
    // it lands on.
    pageDragRunning = true;
    dragArmed = false;
    wxStranaObject data(this);
    const wxStranaObject::Record record =
        wxStranaObject::MakeRecord(pageIndex, GetShownGroup().groupId, false);
    data.SetData(record.size(), record.data());
    // Ticks every 50 ms during the drag, and OnDragTickTimer clears the strips' drop marks at each
    // tick.
    dragTickTimer->Start(50);
    if (dragRunner)
        dragRunner(*this, data);
    else
        RunToolkitDrag(*this, data);
    // A drag can end inside a scroll zone with this timer still running, which would keep the list
    // scrolling.
    autoScrollTimer->Stop();
    dragTickTimer->Stop();
    pageDragRunning = false;
    ClearPageStripDropMarks(GetStripController());
    if (ClearDropMarker())
        Refresh();
}

void wxStrScroll::OnDragTickTimer(wxTimerEvent&)
{
    ClearPageStripDropMarks(GetStripController());
    // The flag can also be cleared by OnMouse, so the timer checks it and stops itself.
    if (!pageDragRunning)
        dragTickTimer->Stop();
}

// Gives 1 for scrolling up, 2 for down and 0 for neither. A zone counts only while there is
// something left to scroll to: at the very top its upper strip is an ordinary drop place. The view
// start is compared with pixel heights, which relies on a scroll unit of one pixel.
int wxStrScroll::ScrollZoneAt(const wxPoint& client) const
{
    const int zone = GetHiDpiScaled(13);
    const int start = GetViewStart().y;
    const int height = GetClientSize().y;
    if (client.y < zone && start > 0)
        return 1;
    if (client.y > height - zone && start + height < GetVirtualSize().y)
        return 2;
    return 0;
}

// Turns a point into the index before which pages go in, from 0 to the page count. It is false in
// a scroll zone, so a drop there does nothing. DropMarkerAt repeats this arithmetic and must
// change with it, or the marker would show another place than the drop uses.
bool wxStrScroll::GetDropIndex(const wxPoint& client, int& index) const
{
    if (ScrollZoneAt(client) != 0)
        return false;
    const PageGroup& group = GetShownGroup();
    const int count = group.GetPageCount();
    const wxPoint content = CalcUnscrolledPosition(client);
    if (displayMode == StripMode::Rows)
    {
        const int rowHeight = listView->rowHeight;
        const int position = rowHeight > 0 && content.y >= 0 ? content.y / rowHeight : -1;
        const auto& rows = listView->GetRows();
        if (position < 0 || position >= static_cast<int>(rows.size()))
            index = count;
        else
        {
            const PageList* row = std::next(rows.begin(), position)->get();
            // A header row means the place before the file's first page, whichever half is hit.
            if (row->isHeader)
                index = row->index;
            else
            {
                // With rows 20 high, y 47 lies 7 into row 2, so the drop goes before that page; y
                // 53 would go after it.
                const int within = content.y - position * rowHeight;
                index = within < rowHeight / 2 ? row->index : std::min(count, row->index + 1);
            }
        }
    }
    else
    {
        const int left = GetLeftMargin();
        const int gap = GetHorizontalGap();
        const int columns = std::max(1, GetColumnsPerRow());
        const int stepX = cellWidth + gap;
        const int stepY = cellHeight + GetVerticalGap();
        // A column's slot starts at the gap before its cell. With a margin of 10, a gap of 8 and
        // cells 92 wide, x 215 gives 213 / 100, column 2.
        const int c = stepX > 0 ? std::max(0, content.x + gap - left) / stepX : 0;
        const int r = stepY > 0 ? std::max(0, content.y - GetTopMargin()) / stepY : 0;
        // The column may equal the number of columns, which means after the row's last cell: with
        // 3 columns, column 3 of row 1 gives index 6, the same as the start of row 2.
        index = std::min(columns, c) + r * columns;
    }
    index = std::max(0, std::min(index, count));
    return true;
}

// The rectangle is in content coordinates, not in those of the client area, so it is drawn
// correctly while the list is scrolled.
wxRect wxStrScroll::DropMarkerAt(const wxPoint& client) const
{
    const wxPoint content = CalcUnscrolledPosition(client);
    const int count = GetShownGroup().GetPageCount();
    if (displayMode == StripMode::Rows)
    {
        const int scale = GetDisplayScale() > 1.6 ? 2 : 1;
        int o = GetHiDpiScaled(5);
        // The thickness is made even at double scale and odd otherwise: 9 becomes 10 in the first
        // case, 6 becomes 5 in the second.
        o = scale == 2 ? (o % 2 ? o + 1 : o) : OddOf(o);
        const int width = GetClientSize().x;
        const int rowHeight = listView->rowHeight;
        const int rowCount = listView->GetRowCount();
        if (rowCount == 0)
            return wxRect(0, 0, width, o);
        // A point above the rows counts as the end of the list, as it does in GetDropIndex.
        const int position = rowHeight > 0 && content.y >= 0 ? content.y / rowHeight : rowCount;
        if (position >= rowCount)
            return wxRect(0, rowCount * rowHeight - o / 2, width, o);
        const auto& rows = listView->GetRows();
        const PageList* row = std::next(rows.begin(), position)->get();
        const int top = position * rowHeight;
        const bool upper = row->isHeader || content.y - top < rowHeight / 2;
        // The bar is centred on the row's edge: 5 thick at an edge of 60, it covers 58 to 62.
        return wxRect(0, (upper ? top : top + rowHeight) - o / 2, width, o);
    }
    const int left = GetLeftMargin();
    const int gap = GetHorizontalGap();
    const int columns = std::max(1, GetColumnsPerRow());
    const int stepX = cellWidth + gap;
    const int stepY = cellHeight + GetVerticalGap();
    const int width = OddOf(GetHiDpiScaled(3));
    const int c = std::min(columns, stepX > 0 ? std::max(0, content.x + gap - left) / stepX : 0);
    const int r = stepY > 0 ? std::max(0, content.y - GetTopMargin()) / stepY : 0;
    // Beyond the last page the marker stands where the next page would go: 7 pages in 3 columns
    // put it in column 1 of row 2.
    if (c + r * columns > count)
        return wxRect(left + (count % columns) * stepX + (gap - width) / 2 - gap + 1,
                      (count / columns) * stepY + GetTopMargin(), width, cellHeight);
    // Centred in the gap left of the column: a gap of 8 and a width of 3 put it 5 pixels before
    // the cell.
    return wxRect(left + stepX * c - (gap + width) / 2, GetTopMargin() + r * stepY, width, cellHeight);
}

wxDragResult wxStrScroll::PageDragOver(const wxPoint& client, bool draw)
{
    if (GetStripController())
    {
        // The views are refreshed only when a highlight was really removed, since this runs again
        // at each move of the drag.
        if (Montaz* imposition = GetStripController()->GetCurrentMontaz())
            if (imposition->ClearDropHighlights())
                GetStripController()->RefreshViews(false, false, false, false, false);
        ClearPageStripDropMarks(GetStripController());
    }
    // Kept in a member because OnAutoScrollTimer scrolls by it. Within a zone the timer runs and
    // no marker is set; outside it the timer stops and the marker follows the pointer.
    autoScrollDirection = ScrollZoneAt(client);
    if (autoScrollDirection != 0)
    {
        if (!autoScrollTimer->IsRunning())
            autoScrollTimer->Start(50);
        return wxDragMove;
    }
    autoScrollTimer->Stop();
    const wxRect marker = DropMarkerAt(client);
    if (!draw)
        return wxDragCopy;
    // The paint handler draws the marker: a new place repaints the old and
    // the new one at once.
    SetDropMarker(marker);
    return wxDragCopy;
}

void wxStrScroll::OnAutoScrollTimer(wxTimerEvent&)
{
    const wxPoint pointer = GetPointerPosition();
    const wxRect screen = GetScreenRect();
    if (!screen.Contains(pointer))
    {
        // Scrolling goes on when the pointer slips just below the list. With the bottom at 499 and
        // a scaled 10 of 10, it may go down to 508; on the other sides it stops at once.
        const bool keeps = pointer.x >= screen.x && pointer.x < screen.GetRight() + 1 &&
                           pointer.y >= screen.GetBottom() - 1 &&
                           pointer.y <= screen.GetBottom() + GetHiDpiScaled(10) - 1;
        if (!keeps)
        {
            autoScrollTimer->Stop();
            autoScrollDirection = 0;
            return;
        }
    }
    const wxPoint start = GetViewStart();
    const int step = GetHiDpiScaled(10);
    // Held at 0 because the toolkit reads -1 as "leave unchanged": from 9 with a step of 10 the
    // list would never reach its top.
    if (autoScrollDirection == 1)
        Scroll(start.x, std::max(0, start.y - step));
    else if (autoScrollDirection == 2)
        Scroll(start.x, start.y + step);
    Refresh();
}

// ---- drops ----

void wxStrScroll::MoveDroppedPages(PageGroup& target, PageGroup& source, int b, int d, int tag)
{
    // From here b is an offset, the pressed index less the drop index, and page j goes to j - b.
    // Pressed and current 4 dropped at 1 gives 3, so page 4 goes to 1. Target and source must be
    // separate groups, since the source shrinks while the target grows.
    b -= d;
    const int f = source.GetCurrentPageIndex();
    const int b0 = b;
    // Forward from the current page: the current page lands at the drop
    // index and each later page keeps its distance to it.
    for (int j = f < 0 ? 0 : f; j < source.GetPageCount();)
    {
        if (source.GetPage(j).selected)
        {
            // Inserted before it is removed, because the page is read from the source. The removal
            // moves the next page to index j, so j stays and b drops by one: after page 4 went to
            // 1, the next page goes to 4 - 2 = 2.
            target.InsertPage(tag, source.GetPage(j), j - b);
            source.pages.RemoveAt(static_cast<std::size_t>(j));
            source.FilterByTag(-1, -1);
            source.changeStamp = -1;
            --b;
        }
        else
            ++j;
    }
    if (f < 0)
        return;
    // Backward from the page before the current one: each earlier page
    // goes in before the pages already moved, keeping its distance.
    b = b0 - 1;
    // The start is limited because the first pass may have shortened the source. With b0 at 3, b
    // starts at 2: page 3 goes to 1 and pushes the current page to 2.
    for (int i = std::min(f, source.GetPageCount() - 1); i >= 0; --i)
    {
        if (!source.GetPage(i).selected)
            continue;
        target.InsertPage(tag, source.GetPage(i), i - b);
        source.pages.RemoveAt(static_cast<std::size_t>(i));
        source.FilterByTag(-1, -1);
        source.changeStamp = -1;
        --b;
    }
}

void wxStrScroll::DropPages(const wxPoint& point, wxStranaObject& data)
{
    int d = 0;
    if (!HasDocument() || !GetDropIndex(point, d))
        return;
    // True when this call turns the busy cursor on, and then both ways out turn it off again; a
    // cursor already busy is left to whoever set it.
    const bool busy = !wxIsBusy();
    if (busy)
        wxBeginBusyCursor();
    listView->enabled = false;
    PageGroup& group = GetShownGroup();
    Montaz* imposition = GetStripController() ? GetStripController()->GetCurrentMontaz() : nullptr;
    const int tag = GetImpositionTag();
    const int b = data.GetPage();
    const int countBefore = group.GetPageCount();
    bool inserted = false;
    if (data.GetGroup() == group.groupId)
    {
        // The dragged page was dropped on its own place: the order stays, and no undo step is
        // made.
        if (b == d)
        {
            if (imposition)
                imposition->ClearDropHighlights();
            listView->enabled = true;
            if (GetStripController())
                GetStripController()->RefreshViews(true, true, false, false, true);
            if (busy)
                wxEndBusyCursor();
            return;
        }
        // Copied before the selected pages are taken out, so the pressed index still fits the copy
        // the pages are moved from.
        PageGroup scratch = group;
        scratch.groupId = GroupScratchId;
        // Runs backward so that a removal does not shift pages still to be visited. Each page
        // removed ahead of the drop index lowers it: with pages 1 and 2 selected, 5 becomes 3.
        for (int i = group.GetPageCount() - 1; i >= 0; --i)
            if (group.GetPage(i).selected)
            {
                group.pages.RemoveAt(static_cast<std::size_t>(i));
                if (i < d)
                    --d;
            }
        group.FilterByTag(-1, -1);
        group.changeStamp = -1;
        // Counted after the removal, since countBefore would hide the pages coming back into the
        // same group.
        const int before = group.GetPageCount();
        MoveDroppedPages(group, scratch, b, d, tag);
        inserted = group.GetPageCount() > before;
    }
    else
    {
        PageGroups* groups = Groups();
        if (groups && groups->HasGroup(data.GetGroup()))
        {
            // The target's own selection is cleared first, because the pages about to arrive were
            // chosen in the other group.
            for (int i = 0; i < group.GetPageCount(); ++i)
            {
                SourcePage* page = group.GetPageAt(i);
                page->selected = page->current = false;
            }
            group.ClearCurrentPage();
            PageGroup& source = groups->FindGroup(data.GetGroup());
            MoveDroppedPages(group, source, b, d, tag);
            inserted = group.GetPageCount() > countBefore;
        }
    }
    group.changeStamp = -1;
    if (imposition)
        imposition->ClearDropHighlights();
    listView->enabled = true;
    RebuildListRows();
    // The undo step is pushed after the move and left out when no page went in, for instance when
    // the source group no longer exists.
    if (inserted)
        PushUndoStep(GetText(TXT_UNDO_PAGESCHANGEORDER));
    if (busy)
        wxEndBusyCursor();
    RefreshWithLayouts();
}

void wxStrScroll::DropFiles(const wxPoint& point, const wxArrayString& files)
{
    int index = 0;
    if (!HasDocument() || !GetDropIndex(point, index))
        return;
    bool replace = false;
    // An empty group has nothing to replace, so the files go in without a question.
    if (GetShownGroup().GetPageCount() > 0)
    {
        ControllerQuestion box;
        box.parent = GetParent();
        box.messageId = 31;
        box.message = GetTextForKey(wxS("MSG/DROPDELETEPAGES"));
        box.title = GetTextForKey(wxS("MSG/QUERY"));
        box.buttons = {{AnswerInsert, GetTextForKey(wxS("MSG/DROPINSERT"))},
                       {AnswerReplace, GetTextForKey(wxS("MSG/DROPREPLACE"))},
                       {AnswerCancel, GetTextForKey(wxS("CANCEL"))}};
        box.escapeAnswer = AnswerCancel;
        // A remembered "replace" would wipe the group at every later drop
        // without a word: only "insert" may be kept.
        box.neverRemembered = {AnswerCancel, AnswerReplace};
        box.offerDontShowAgain = true;
        const int answer = AskControllerQuestion(box, AnswerInsert);
        if (answer == AnswerCancel)
            return;
        if (answer == AnswerReplace)
        {
            replace = true;
            // Replacing has no insert position; -1 goes to the import and also skips the scrolling
            // at the end.
            index = -1;
        }
    }
    const int group = GetShownGroup().groupId;
    bool imported = false;
    if (fileImporter)
        imported = fileImporter(files, replace, group, index);
    else if (GetStripController())
    {
        // The controller's import gets a copy, so the caller's const list stays as it is.
        wxArrayString names = files;
        imported = GetStripController()->ImportInputFiles(false, wxString(), names, replace, false,
                                                     false, nullptr, group, index, false, true);
    }
    if (!imported || !GetStripController())
        return;
    // The layouts are invalidated before the views are refreshed, so that these do not show the
    // layout from before the import.
    GetStripController()->InvalidateLayout(true);
    GetStripController()->NotifyDataChanged(false);
    if (CSkupMont* job = GetStripController()->GetJob())
        job->InvalidateLayouts();
    GetStripController()->UpdateImpositionTabs();
    PushUndoStep(GetText(TXT_UNDO_LOADPAGES));
    GetStripController()->RefreshViews(true, true, false, false, true);
    if (index != -1)
        ScrollToPage(index);
}

// ---- the menu of a file row's fold toggle ----

void wxStrScroll::ShowListRowMenu(const wxPoint& client, const wxPoint& content, bool expanded)
{
    wxMenu menu;
    menu.Append(9162, GetText(expanded ? TXT_PAGES_LISTCOLLAPSE : TXT_PAGES_LISTEXPAND));
    menu.Append(9163, GetText(TXT_PAGES_LISTEXPANDALL));
    menu.Append(9164, GetText(TXT_PAGES_LISTCOLLAPSEALL));
    // The menu keeps just the address of this local copy. It stays valid because PopupMenu returns
    // after the menu has closed, so OnListRowMenu must read it during that call and not keep it.
    wxPoint clicked = content;
    menu.SetClientData(&clicked);
    PopupMenu(&menu, client);
}

void wxStrScroll::OnListRowMenu(wxCommandEvent& event)
{
    PageGroup& group = GetShownGroup();
    const int tag = GetImpositionTag();
    if (event.GetId() == 9162)
    {
        auto* menu = wxDynamicCast(event.GetEventObject(), wxMenu);
        const auto* clicked = menu ? static_cast<const wxPoint*>(menu->GetClientData()) : nullptr;
        // Toggles the row at the stored point, so the one command serves for both expanding and
        // collapsing. An event that does not come from a menu toggles nothing.
        if (clicked)
            listView->ToggleAt(*clicked, group, tag);
    }
    else
        listView->SetAllExpanded(event.GetId() == 9163, group, tag);
    // Stamped with the palette's id, as for a press on the fold toggle, and the virtual size is
    // set from the new rows before the repaint.
    group.changeStamp = PaletteId();
    SetVirtualSize(GetContentSize());
    Refresh();
}
