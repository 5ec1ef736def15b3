/*
 * Shows the pages of one group as a scrolling list, either as a grid of cells or, in Rows mode, as
 * the rows kept in listView. The document is reached through one controller pointer that the lists
 * share; without it the list works on its own noGroup. SetZoom picks the mode and cell size, and
 * the geometry methods derive columns, cell rectangles, hits and content height from these and the
 * client width. Code here that alters pages sets the group's changeStamp to -1, so that in Rows
 * mode the next OnUpdateUI finds the rows outdated and rebuilds them. The same handler brings the
 * virtual size in line with the content.
 */
#include "wxStrScroll.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "Casovac.h"
#include "CommandSink.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "DocumentData.h"
#include "ListWheel.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PageStripDrawing.h"
#include "PaletteGlobals.h"
#include "PointerSource.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxStrPanel.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include <algorithm>

namespace
{

// Shared by the lists: each full construction overwrites it, so the last list made decides which
// controller they all use. The default constructor leaves it alone.
CProstredi* stripController = nullptr;

// S(n) made odd.
int OddScaled(int n)
{
    const int s = GetHiDpiScaled(n);
    // An even result loses one pixel: 14 becomes 13, while 7 stays 7.
    return s % 2 == 0 ? s - 1 : s;
}

// The lists of the two message boxes have ids of their own and stay out of
// the window registry.
bool IsRegisteredId(int id)
{
    return id != 5100 && id != 5101;
}

} // namespace

CProstredi* GetStripController()
{
    return stripController;
}

// Sizes are before display scaling; SetZoom scales them. The default case serves Big and also any
// mode without a case of its own.
wxSize StripCellSize96(int mode)
{
    switch (mode)
    {
    case StripMode::Small:
        return wxSize(23, 31);
    case StripMode::Middle:
        return wxSize(37, 50);
    case StripMode::Preview:
        return wxSize(80, 80);
    case StripMode::BigPreview:
        return wxSize(200, 200);
    default:
        return wxSize(53, 60);
    }
}

// Page 5 gives "(5)".
wxString FormatSourcePageNumber(int n)
{
    return wxString::Format("%s%i%s", "(", n, ")");
}

// ---- construction ----

wxIMPLEMENT_DYNAMIC_CLASS(wxStrScroll, wxWindow);

// Entries are tried in order. The wheel has its own entry ahead of EVT_MOUSE_EVENTS, which would
// otherwise take it too. A right press reaches OnMouse first and gets to OnRightDown only if
// OnMouse skips it.
wxBEGIN_EVENT_TABLE(wxStrScroll, wxScrolled<wxWindow>)
    EVT_MOUSEWHEEL(wxStrScroll::OnMouseWheel)
    EVT_SIZE(wxStrScroll::OnSize)
    EVT_PAINT(wxStrScroll::OnPaint)
    EVT_ERASE_BACKGROUND(wxStrScroll::OnEraseBackground)
    EVT_SCROLLWIN_LINEUP(wxStrScroll::OnScrollLine)
    EVT_SCROLLWIN_LINEDOWN(wxStrScroll::OnScrollLine)
    EVT_MOUSE_EVENTS(wxStrScroll::OnMouse)
    EVT_RIGHT_DOWN(wxStrScroll::OnRightDown)
    EVT_TIMER(wxStrScroll::AutoScrollTimerId, wxStrScroll::OnAutoScrollTimer)
    EVT_TIMER(wxStrScroll::DragTickTimerId, wxStrScroll::OnDragTickTimer)
    EVT_MENU_RANGE(5597, 5800, wxStrScroll::OnPageCommand)
    EVT_MENU(9161, wxStrScroll::OnPageCommand)
    EVT_MENU_RANGE(9162, 9164, wxStrScroll::OnListRowMenu)
    EVT_UPDATE_UI_RANGE(5597, 5800, wxStrScroll::OnMenuUpdateUI)
    EVT_UPDATE_UI(9161, wxStrScroll::OnMenuUpdateUI)
wxEND_EVENT_TABLE()

StripList* wxStrScroll::MakeStripList(wxWindow* parent, int id, CProstredi* controller, int groupId,
                                      wxStrPanel* owner)
{
    // The signature is that of wxStrPanel::ListMaker, so the palette can make its list knowing
    // only StripList. The parent window owns the result and destroys it.
    return new wxStrScroll(parent, id, controller, groupId, owner);
}

// Makes no window, timers or drop target, so code that also runs for such an object, like the
// destructor, must test for them. listView and noGroup exist even here because they are
// dereferenced without a test.
wxStrScroll::wxStrScroll()
    : listView(std::make_unique<PalPagesList>(0)), noGroup(std::make_unique<PageGroup>(true))
{
}

wxStrScroll::wxStrScroll(wxWindow* parent, wxWindowID id, CProstredi* controller, int group,
                         wxStrPanel* owner)
    : noGroup(std::make_unique<PageGroup>(true)), palette(owner), groupId(group)
{
    // No erase: the buffered paint covers every pixel.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The window is made in a second step, after the base's default construction, so that the
    // background style is already set when it comes into being.
    Create(parent, id, wxDefaultPosition, wxDefaultSize,
           wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE, "panel");
    if (IsRegisteredId(id))
        RegisterWindow(this);
    stripController = controller;

    // Vertical steps of one pixel place a page exactly; GTK has no blitting
    // on scroll, so each step repaints the visible cells.
    SetScrollRate(0, 1);

    // SetDropTarget hands the target to the window, which deletes it; dropTarget must not be
    // deleted here.
    dropTarget = new wxStranaTarget(this);
    SetDropTarget(dropTarget);
    autoScrollTimer = std::make_unique<zpozdeni>(this, AutoScrollTimerId);
    dragTickTimer = std::make_unique<zpozdeni>(this, DragTickTimerId);

    // Bound at run time because the id is known only now, which the static event table cannot
    // express.
    Bind(wxEVT_UPDATE_UI, &wxStrScroll::OnUpdateUI, this, id);

    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // Text height plus a scaled pixel above and below and one more: a 15 pixel font on an unscaled
    // display gives 18. Above a scale of 1.6 the line gets one extra pixel.
    int lineHeight = dc.GetCharHeight() + 2 * GetHiDpiScaled(1) + 1;
    if (GetDisplayScale() > 1.6)
        ++lineHeight;
    listView = std::make_unique<PalPagesList>(lineHeight);
    InitPageListDrawing(dc, lineHeight);
    SetZoom(StripMode::Big);
}

// Timers are stopped first so that none fires into a half-destroyed list. The group is then
// released, but only while the application keeps running and a controller is set, since the page
// data is reached through it.
wxStrScroll::~wxStrScroll()
{
    if (autoScrollTimer)
        autoScrollTimer->Stop();
    if (dragTickTimer)
        dragTickTimer->Stop();
    autoScrollTimer.reset();
    dragTickTimer.reset();
    contextMenu.reset();
    // The empty object of the class information shows no group.
    if (GetId() > 0 && !Palettes.closing && stripController)
    {
        if (PageGroups* groups = Groups())
        {
            groups->SetGroupPanelId(0, groupId);
            // A closed strip leaves no page of its group selected or
            // current behind.
            PageGroup& group = GetShownGroup();
            bool changed = false;
            for (int i = 0; i < group.GetPageCount(); ++i)
            {
                SourcePage* page = group.GetPageAt(i);
                if (page->selected || page->current)
                    changed = true;
                page->selected = false;
                page->current = false;
            }
            // Only a real change outdates the rows; a group with nothing selected or current keeps
            // its stamp.
            if (changed)
                group.changeStamp = -1;
        }
        // Requests are filed under the window id, so they are dropped before that id goes out of
        // use.
        if (CommandSink* queue = GetCommandQueue())
            queue->CancelPreviewRequestsOf(GetId());
    }
    // The same id test as in the constructor, so a list that was never registered is not
    // unregistered.
    if (GetId() > 0 && IsRegisteredId(GetId()))
        UnregisterWindow(this);
    repeatChoices.clear();
    listView.reset();
}

// ---- the group and the imposition ----

DataProstredi* wxStrScroll::Document() const
{
    return stripController ? &stripController->GetDocument() : nullptr;
}

PageGroups* wxStrScroll::Groups() const
{
    DataProstredi* document = Document();
    return document ? document->GetPageGroups() : nullptr;
}

// Yields a usable group in every case, so callers need no null test: without a controller,
// document or groups it is noGroup.
PageGroup& wxStrScroll::GetShownGroup() const
{
    if (PageGroups* groups = Groups())
        return groups->FindGroup(groupId);
    return *noGroup;
}

// Compared with listView->lastKey to notice that another imposition became current; -1 stands for
// none.
int wxStrScroll::GetImpositionTag() const
{
    Montaz* imposition = stripController ? stripController->GetCurrentMontaz() : nullptr;
    return imposition ? imposition->GetPageAssignKey() : -1;
}

// Without a palette the id is worked back from the list's own: list id 4433 gives 4433 - 4333 =
// 100. RowsOutOfDate compares the group's stamp with this value.
int wxStrScroll::PaletteId() const
{
    return palette ? palette->GetId() : GetId() - StripId::ListOffset;
}

int wxStrScroll::DocumentUnit() const
{
    DataProstredi* document = Document();
    return document ? document->GetLengthUnit() : 1;
}

// False only when the document currently hands out groups other than its own; OnUpdateUI and
// ScrollToPage then leave the rows as they are. With no DocumentData to ask, the answer is true.
bool wxStrScroll::ShowsOwnGroups() const
{
    auto* document = dynamic_cast<DocumentData*>(Document());
    return !document || &document->GetOwnPageGroups() == document->GetPageGroups();
}

// ---- geometry ----

int wxStrScroll::GetLeftMargin() const
{
    return OddScaled(7);
}

int wxStrScroll::GetTopMargin() const
{
    return GetHiDpiScaled(5);
}

int wxStrScroll::GetVerticalGap() const
{
    return GetHiDpiScaled(10);
}

int wxStrScroll::GetColumnsPerRow() const
{
    if (displayMode == StripMode::Rows)
        return 1;
    const int gap = GetHorizontalGap();
    const int step = cellWidth + gap;
    if (step <= 0)
        return 1;
    // The last column needs no gap after it, so one gap is added before dividing. With cells of
    // 37, a gap of 10, margins of 7 and a width of 200: (200 + 10 - 14) / 47 = 4 columns. A window
    // too narrow for one cell still gets one, which also keeps callers from dividing by zero.
    const int columns = (GetClientSize().x + gap - 2 * GetLeftMargin()) / step;
    return std::max(1, columns);
}

// Content coordinates, not client ones: the scroll position is not taken off. The index is not
// checked against the page count.
wxRect wxStrScroll::GetCellRect(int index) const
{
    const int columns = GetColumnsPerRow();
    const int c = index % columns;
    const int r = index / columns;
    return wxRect(GetLeftMargin() + c * (cellWidth + GetHorizontalGap()),
                  GetTopMargin() + r * (cellHeight + GetVerticalGap()), cellWidth, cellHeight);
}

// Takes content coordinates and is the inverse of GetCellRect. Margins, gaps and places past the
// last page give -1, as does Rows mode, which has no cells.
int wxStrScroll::HitTestCell(const wxPoint& content) const
{
    if (displayMode == StripMode::Rows)
        return -1;
    const int left = GetLeftMargin();
    const int top = GetTopMargin();
    const int stepX = cellWidth + GetHorizontalGap();
    const int stepY = cellHeight + GetVerticalGap();
    if (content.x < left || content.y < top || stepX <= 0 || stepY <= 0)
        return -1;
    const int c = (content.x - left) / stepX;
    const int r = (content.y - top) / stepY;
    const int columns = GetColumnsPerRow();
    // The remainder within a step tells cell from gap. With cells 50 high, a gap of 10 and a top
    // margin of 5, y = 60 leaves 55 and falls in the gap, while y = 70 leaves 5 and hits row 1.
    if (c >= columns || (content.x - left) - c * stepX >= cellWidth ||
        (content.y - top) % stepY >= cellHeight)
        return -1;
    const int index = c + r * columns;
    return index < GetShownGroup().GetPageCount() ? index : -1;
}

wxSize wxStrScroll::GetContentSize() const
{
    const int width = GetClientSize().x;
    if (displayMode == StripMode::Rows)
        return wxSize(width, listView->GetHeight());
    const int count = GetShownGroup().GetPageCount();
    const int columns = GetColumnsPerRow();
    // Rounded up: 7 pages in 3 columns take 3 rows. The height then drops the gap after the last
    // row, so with cells 50 high, gaps of 10 and margins of 5 it is 10 + 180 - 10 = 180.
    const int rows = (count + columns - 1) / columns;
    return wxSize(width, 2 * GetTopMargin() + rows * (cellHeight + GetVerticalGap()) - GetVerticalGap());
}

// Steps outside 1 to 6 fall back to Big. Rows mode keeps the previous cell size and only marks the
// rows invalid; they are built by the next OnUpdateUI or ScrollToPage. The virtual size is not set
// here either.
void wxStrScroll::SetZoom(int step)
{
    const int mode = step >= 1 && step <= 6 ? step : StripMode::Big;
    displayMode = mode;
    if (mode != StripMode::Rows)
    {
        const wxSize cell = StripCellSize96(mode);
        cellWidth = GetHiDpiScaled(cell.x);
        cellHeight = GetHiDpiScaled(cell.y);
    }
    if (mode <= StripMode::Big)
        if (CommandSink* queue = GetCommandQueue())
            queue->CancelPreviewRequestsOf(GetId());
    if (mode == StripMode::Rows)
    {
        listView->enabled = true;
        listView->valid = false;
    }
}

// Takes pixels as they are, without display scaling, and holds until SetZoom next picks a grid
// mode.
void wxStrScroll::SetCellSize(const wxSize& cell)
{
    cellWidth = cell.x;
    cellHeight = cell.y;
}

// ---- list mode ----

bool wxStrScroll::RowsOutOfDate() const
{
    // Three things outdate the rows: the group's stamp is not this palette's id, another
    // imposition is current, or SetZoom marked them invalid.
    return GetShownGroup().changeStamp != PaletteId() || listView->lastKey != GetImpositionTag() ||
           !listView->valid;
}

void wxStrScroll::BuildRows()
{
    PageGroups* groups = Groups();
    if (!groups)
        return;
    listView->Refresh(GetShownGroup(), groups->GetSourceFiles(), GetImpositionTag(), PaletteId(), this,
                      DocumentUnit());
}

void wxStrScroll::RebuildListRows()
{
    if (displayMode != StripMode::Rows)
        return;
    if (listView->enabled)
        BuildRows();
    SetVirtualSize(GetContentSize());
}

void wxStrScroll::OnUpdateUI(wxUpdateUIEvent& event)
{
    // The palette holds this one list: its cell size is ours already.
    if (displayMode == StripMode::Rows && ShowsOwnGroups() && RowsOutOfDate())
    {
        BuildRows();
        Refresh();
    }
    // Pages may have been added or removed without a size event, so the content size is compared
    // on each update.
    const wxSize content = GetContentSize();
    if (GetVirtualSize() != content)
        SetVirtualSize(content);
    event.Skip();
}

// ---- scrolling ----

void wxStrScroll::ScrollToBand(int top, int height)
{
    // The vertical scroll rate is one pixel, so the view start can be used as a pixel position. A
    // band already wholly visible does not move the list; otherwise its top goes to the top of the
    // window. The -1 keeps the horizontal position.
    const wxPoint start = GetViewStart();
    const wxRect visible(start, GetClientSize());
    if (top >= visible.y && top + height <= visible.y + visible.height)
        return;
    Scroll(-1, std::max(0, top));
}

void wxStrScroll::ScrollToPage(int index)
{
    PageGroup& group = GetShownGroup();
    if (index < 0 || index >= group.GetPageCount())
        return;
    if (displayMode == StripMode::Rows)
    {
        if (ShowsOwnGroups() && RowsOutOfDate())
            BuildRows();
        // Expanding adds rows, so the virtual size must grow before scrolling; the scroll range
        // would otherwise stop short of them.
        if (listView->ExpandWhereSelected(group, GetImpositionTag()))
            SetVirtualSize(GetContentSize());
        int position = 0;
        for (const auto& row : listView->GetRows())
        {
            // A collapsed header stands for its hidden pages, with pageNumber as their count:
            // index 4 and pageNumber 3 cover pages 4 to 6. An expanded header is passed over in
            // favour of the page's own row.
            const bool shows = row->isHeader
                                   ? !row->expanded && index >= row->index &&
                                         index < row->index + row->pageNumber
                                   : row->index == index;
            if (shows)
            {
                ScrollToBand(position * listView->rowHeight, listView->rowHeight);
                return;
            }
            ++position;
        }
        return;
    }
    const int r = index / GetColumnsPerRow();
    const int gap = GetVerticalGap();
    // Aims half a gap above the row. With cells 50 high, gaps of 10 and a top margin of 5, row 1
    // starts at 65 and the target is 60; row 0 gives 0.
    ScrollToBand(r * cellHeight + GetTopMargin() + (r - 1) * gap + gap / 2, cellHeight);
}

void wxStrScroll::ShowPage(bool current)
{
    const PageGroup& group = GetShownGroup();
    const int count = group.GetPageCount();
    for (int i = 0; i < count; ++i)
    {
        const SourcePage& page = group.GetPage(i);
        if (current ? page.current : page.selected)
        {
            ScrollToPage(i);
            return;
        }
    }
    // With no selection the list returns to its first page, but with no current page it stays
    // where it is. ScrollToPage ignores the 0 of an empty group.
    if (!current)
        ScrollToPage(0);
}

bool wxStrScroll::OnPaletteWheel(wxMouseEvent& event)
{
    // The pointer is tested against the whole palette, so the wheel also scrolls the list from
    // over the controls around it. True means the wheel was used up.
    wxWindow* frame = palette ? static_cast<wxWindow*>(palette) : GetParent();
    if (!frame || !frame->GetScreenRect().Contains(GetPointerPosition()))
        return false;
    ScrollListByWheel(*this, event, GetHiDpiScaled(10));
    return true;
}

void wxStrScroll::OnMouseWheel(wxMouseEvent& event)
{
    if (OnPaletteWheel(event) || !palette)
        return;
    // Not over the palette: the sheet canvas may take the wheel.
    wxMouseEvent forwarded(event);
    // The position is relative to the list, so it goes through screen coordinates to become
    // relative to the palette, the new event object.
    forwarded.SetPosition(palette->ScreenToClient(ClientToScreen(event.GetPosition())));
    forwarded.SetEventObject(palette);
    palette->ForwardWheelToCanvas(forwarded);
}

void wxStrScroll::OnScrollLine(wxScrollWinEvent& event)
{
    // With a scroll rate of one pixel a plain line step would hardly move the list. The event is
    // not skipped, so the default one-pixel step does not follow.
    const int step = GetHiDpiScaled(10);
    const int sign = event.GetEventType() == wxEVT_SCROLLWIN_LINEUP ? -1 : 1;
    wxPoint start = GetViewStart();
    if (event.GetOrientation() == wxHORIZONTAL)
        start.x = std::max(0, start.x + sign * step);
    else
        start.y = std::max(0, start.y + sign * step);
    Scroll(start);
    Refresh();
}

void wxStrScroll::OnSize(wxSizeEvent& event)
{
    // The width decides the number of columns and with it the content height.
    SetVirtualSize(GetContentSize());
    event.Skip();
}

// ---- drawing state ----

void wxStrScroll::SetBusyVeil(bool on)
{
    // Switching off only clears the flag; the veil disappears with the next repaint.
    if ((veilShown != 0) == on)
        return;
    veilShown = on ? 1 : 0;
    if (on)
    {
        // GTK keeps nothing drawn outside the paint handler: the veil is
        // painted by it, at once, while the long rebuild goes on.
        Refresh();
        Update();
    }
}

// The marker is in content coordinates, so the scroll offset comes off before repainting; x = -1
// means no marker. Old and new places are both repainted, one pixel larger on each side, and at
// once so that the marker keeps up with the pointer.
void wxStrScroll::SetDropMarker(const wxRect& marker)
{
    if (marker == dropMarker)
        return;
    const wxPoint start = GetViewStart();
    auto refreshAt = [&](const wxRect& content)
    {
        if (content.x != -1)
            RefreshRect(wxRect(content.GetPosition() - start, content.GetSize()).Inflate(1));
    };
    refreshAt(dropMarker);
    dropMarker = marker;
    refreshAt(dropMarker);
    Update();
}

// Does not repaint; true tells the caller that a marker was there and may still be on screen.
bool wxStrScroll::ClearDropMarker()
{
    if (dropMarker.x == -1)
        return false;
    dropMarker = wxRect(-1, 0, 0, 0);
    return true;
}

// ---- values of the selected pages ----

void wxStrScroll::SetRepeatOfSelection(int count)
{
    PageGroup& group = GetShownGroup();
    bool changed = false;
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        SourcePage* page = group.GetPageAt(i);
        if (page->selected && page->repeatCount != count)
        {
            page->repeatCount = count;
            changed = true;
        }
    }
    // An undo step is recorded only if some selected page really had another count, so entering
    // the same value again leaves no empty step.
    if (!changed || !stripController)
        return;
    group.changeStamp = -1;
    stripController->PushUndo(GetText(TXT_UNDO_PAGESREPEAT), false);
    stripController->RefreshWithLayouts();
}


void wxStrScroll::DeleteContextMenu()
{
    // Both pointers are cleared along with the menu, so later code finds null rather than a menu
    // that may have gone with contextMenu.
    groupLetterMenu = nullptr;
    repeatMenu = nullptr;
    contextMenu.reset();
}
