// Reordering templates by drag and drop: the tile's id travels under the
// private format "wxTemplate"; the list shows an insertion marker where the
// tile would land and scrolls by itself near its top and bottom edges. The
// marker is list state that the list, the tiles beside it and the list's
// parent draw in their own paint handlers (GTK keeps nothing drawn outside
// them).

#include "wxTemplScroll.h"

#include "Casovac.h"
#include "DisplayScale.h"
#include "KitPictures.h"
#include "PointerSource.h"
#include "ZBarva.h"
#include "ZobrBarvy.h"
#include "wxRBitmap.h"
#include "wxTemplates.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

namespace
{

// Index of the draw entry whose fill colour paints the insertion marker; OnDragOver takes black
// when that colour is not valid.
constexpr int DropColourEntry = 12;
// While this is empty, DragTile runs the toolkit's own drag.
wxTemplScroll::DragRunner g_dragRunner;

// A picture that cannot be loaded gives an empty icon, not an error, so the drag still starts.
wxIcon DragIcon(const char* name)
{
    wxIcon icon;
    const wxBitmap bitmap = wxRBitmap(name);
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}

void RunToolkitDrag(wxTemplScroll& list, wxTemplObject& data)
{
    // GTK's drop sources take icons where other systems take cursors; the
    // no-drop state names no picture, so the system's own shows.
    wxDropSource source(data, &list, DragIcon("IDC_TEMPLDROP"), DragIcon("IDC_SCROLL"), wxIcon());
    // Blocks until the drop or the cancel, which lets DragTile put its clean-up right after the
    // call. The result is not needed: the move itself is done by the target's OnData.
    source.DoDragDrop(wxDrag_AllowMove);
}

} // namespace

// ---- the data and the target ----

const wxDataFormat& wxTemplObject::Format()
{
    static const wxDataFormat format(wxS("wxTemplate"));
    return format;
}

wxTemplObject::wxTemplObject(wxTemplScroll* list, int32_t tileId)
    : wxDataObjectSimple(Format()), m_list(list), m_tileId(tileId)
{
}

bool wxTemplObject::GetDataHere(void* buffer) const
{
    // The id travels as its raw four bytes in the machine's own byte order. The buffer must hold
    // GetDataSize() bytes, and memcpy asks no alignment of it.
    std::memcpy(buffer, &m_tileId, sizeof m_tileId);
    return true;
}

bool wxTemplObject::SetData(size_t length, const void* buffer)
{
    // Shorter data is refused and leaves the id as it was; of longer data only the first four
    // bytes count.
    if (length < sizeof m_tileId)
        return false;
    std::memcpy(&m_tileId, buffer, sizeof m_tileId);
    return true;
}

// The composite owns the object and the target owns the composite, so m_object stays valid as long
// as the target keeps this data object. Its id is 0 until GetData() fills it from a drop.
wxTemplTarget::wxTemplTarget(wxTemplScroll* list) : m_list(list), m_object(new wxTemplObject(list))
{
    auto* composite = new wxDataObjectComposite();
    composite->Add(m_object, true);
    SetDataObject(composite);
}

wxDragResult wxTemplTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    const wxDragResult result = m_list->OnDragOver(wxPoint(x, y));
    // Every drag-over raises the nearest palette above the list in the parent chain; a list
    // outside a palette raises nothing.
    for (wxWindow* window = m_list->GetParent(); window; window = window->GetParent())
        if (dynamic_cast<wxTemplates*>(window))
        {
            window->Raise();
            break;
        }
    return result;
}

void wxTemplTarget::OnLeave()
{
    // Only the marker goes. A running auto-scroll is left to OnAutoScroll, which stops it once it
    // finds the pointer outside the list.
    m_list->ClearMarker();
}

wxDragResult wxTemplTarget::OnData(wxCoord, wxCoord y, wxDragResult suggested)
{
    // GetData() copies the dropped bytes into m_object, so it must come before MoveEntry reads the
    // id there.
    if (!GetData())
        return wxDragNone;
    auto* composite = static_cast<wxDataObjectComposite*>(GetDataObject());
    if (composite->GetReceivedFormat() == wxTemplObject::Format())
        m_list->MoveEntry(y, *m_object);
    return suggested;
}

// ---- the list's side ----

void wxTemplScroll::UseDragRunner(DragRunner runner)
{
    g_dragRunner = std::move(runner);
}

int wxTemplScroll::GetMarkerHeight() const
{
    return GetHiDpiScaled(3);
}

int wxTemplScroll::GetEdgeZone() const
{
    return GetHiDpiScaled(13);
}

bool wxTemplScroll::IsAutoScrollRunning() const
{
    return m_autoScrollTimer && m_autoScrollTimer->IsRunning();
}

bool wxTemplScroll::IsDragTickRunning() const
{
    return m_dragTickTimer && m_dragTickTimer->IsRunning();
}

// Runs a whole drag, from the press to the clean-up. The dragged index must be set before the
// runner starts, because OnDragOver compares drop places with it while the runner blocks.
void wxTemplScroll::DragTile(wxTemplPanel* tile)
{
    if (!tile)
        return;
    m_dragging = true;
    m_dragIndex = FindEntryIndex(tile->GetId());
    wxTemplObject data(this, tile->GetId());
    m_dragTickTimer->Start(DragTickMs, wxTIMER_CONTINUOUS);
    Refresh();
    Update();
    if (g_dragRunner)
        g_dragRunner(*this, data);
    else
        RunToolkitDrag(*this, data);
    // The drag may end with the pointer still in an edge zone, so the scrolling is stopped here.
    // The tick timer is not: its next tick sees m_dragging false and stops it.
    m_autoScrollTimer->Stop();
    m_autoScroll = 0;
    m_dragging = false;
    ClearMarker();
}

void wxTemplScroll::OnDragTick(wxTimerEvent&)
{
    if (!m_dragging)
        m_dragTickTimer->Stop();
}

// Returns the index before which a drop would insert, from 0 to the entry count, with the dragged
// tile still counted in its old place. The upper half of a tile means before it, the lower half
// after it. With 40 high tiles at 0, 44 and 88, a margin of 4 and a marker of 3, y = 60 lies above
// the second tile's middle at 64: the index is 1 and the marker starts at 44 - 7 / 2 = 41, inside
// the gap. The marker is in virtual coordinates.
int wxTemplScroll::GetDropIndex(const wxPoint& point, wxRect* marker) const
{
    const int markerHeight = GetMarkerHeight();
    const int margin = GetTileMargin();
    if (marker)
        *marker = wxRect(0, 0, GetClientSize().GetWidth(), markerHeight);
    int x = 0, y = 0;
    CalcUnscrolledPosition(point.x, point.y, &x, &y);
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
    {
        const wxTemplPanel* tile = m_entries[i].tile;
        // An entry without a tile has no place on screen and is passed over, yet it still counts
        // in the returned index.
        if (!tile)
            continue;
        const int top = TileTop(tile);
        const int h = tile->GetSize().GetHeight();
        if (y < top + h / 2)
        {
            if (marker)
                marker->y = top - (markerHeight + margin) / 2;
            return static_cast<int>(i);
        }
    }
    if (marker && !m_entries.IsEmpty())
        if (const wxTemplPanel* last = m_entries[m_entries.GetCount() - 1].tile)
            marker->y = TileTop(last) + last->GetSize().GetHeight() + (margin - markerHeight) / 2;
    return static_cast<int>(m_entries.GetCount());
}

// The result picks the drag's icon: wxDragMove shows the scroll picture while the list scrolls by
// itself, wxDragCopy the drop picture. Neither says what the drop does with the data.
wxDragResult wxTemplScroll::OnDragOver(const wxPoint& point)
{
    const int edge = GetEdgeZone();
    int viewX = 0, viewY = 0;
    GetViewStart(&viewX, &viewY);
    const int clientHeight = GetClientSize().GetHeight();
    // 1 scrolls up, 2 down, 0 not at all. The view start is added to pixel heights, so the test
    // relies on a vertical scroll unit of one pixel: with 300 of 500 pixels visible, scrolling
    // down ends at a view start of 200.
    int direction = 0;
    if (point.y < edge && viewY > 0)
        direction = 1;
    if (point.y > clientHeight - edge && viewY + clientHeight < GetVirtualSize().GetHeight())
        direction = 2;
    if (direction != 0)
    {
        // While the list scrolls, the marker is not worked out anew; it keeps its last place until
        // the pointer leaves the edge zone or no scrolling is left.
        m_autoScroll = direction;
        if (!m_autoScrollTimer->IsRunning())
            m_autoScrollTimer->Start(AutoScrollMs, wxTIMER_CONTINUOUS);
        return wxDragMove;
    }
    m_autoScroll = 0;
    m_autoScrollTimer->Stop();

    wxRect marker;
    const int index = GetDropIndex(point, &marker);
    wxColour colour = GetDisplayColours().GetDrawEntry(DropColourEntry).fillColour;
    if (!colour.IsOk())
        colour = *wxBLACK;
    // Dropping right above or below the dragged tile moves nothing: the
    // marker says so in the lightened colour.
    if (m_dragIndex >= 0 && (index == m_dragIndex || index == m_dragIndex + 1))
        colour = colour.ChangeLightness(160);
    // Before the first tile and after the last one the marker may lie
    // outside the list, scrolled away or clipped by the list's edge: the
    // parent shows it there. The end position is where the list shows it
    // now; the first one where it stands unscrolled, at the list's top.
    wxRect onParent;
    const int count = static_cast<int>(m_entries.GetCount());
    if (GetParent() && (index == 0 || index == count))
    {
        onParent = marker;
        if (index != 0)
        {
            int x = 0, y = 0;
            CalcScrolledPosition(marker.x, marker.y, &x, &y);
            onParent.SetPosition(wxPoint(x, y));
        }
        // Adding the list's position in its parent turns the list's client coordinates into the
        // parent's.
        onParent.Offset(GetPosition());
    }
    // Drag-over events keep coming while the pointer rests, so only a change repaints. Both the
    // old and the new place are invalidated, and the Update calls paint at once without waiting
    // for the event loop.
    if (marker != m_markerRect || colour != m_markerColour || onParent != m_parentMarkerRect)
    {
        const wxRect old = m_markerRect;
        const wxRect oldOnParent = m_parentMarkerRect;
        m_markerRect = marker;
        m_parentMarkerRect = onParent;
        m_markerColour = colour;
        RefreshMarker(old);
        RefreshMarker(m_markerRect);
        RefreshParentMarker(oldOnParent);
        RefreshParentMarker(m_parentMarkerRect);
        if (GetParent())
            GetParent()->Update();
        Update();
    }
    return wxDragCopy;
}

void wxTemplScroll::RefreshParentMarker(const wxRect& rect)
{
    if (!rect.IsEmpty() && GetParent())
        GetParent()->RefreshRect(rect);
}

void wxTemplScroll::HookParentPaint(wxWindow* parent)
{
    if (!parent)
        return;
    // Bound once and never unbound: an unbind leaves a hole in the
    // parent's handler table that a nested dispatch trips over. A weak
    // reference tells a gone parent from a new window at its address.
    static std::vector<wxWeakRef<wxWindow>> hooked;
    // Gone parents are dropped before the search, which keeps the vector from growing with every
    // parent that ever lived.
    hooked.erase(std::remove_if(hooked.begin(), hooked.end(), [](const wxWeakRef<wxWindow>& w) { return !w; }),
                 hooked.end());
    for (const wxWeakRef<wxWindow>& window : hooked)
        if (window.get() == parent)
            return;
    hooked.emplace_back(parent);
    // The handler lives in the parent and dies with it, so the captured pointer cannot outlast its
    // window. The lists are looked up at each paint, which covers those added or destroyed since
    // the binding.
    parent->Bind(wxEVT_PAINT, [parent](wxPaintEvent& event) {
        {
            // The inner block destroys this DC before the event goes on, so that the next paint
            // handler can create its own.
            wxPaintDC dc(parent);
            for (wxWindow* child : parent->GetChildren())
                if (auto* list = dynamic_cast<wxTemplScroll*>(child))
                    list->DrawDropMarker(dc, parent);
        }
        // The parent's own painting, where it has one, still runs.
        event.Skip();
    });
}

// Takes virtual coordinates. The tiles are windows of their own, so refreshing the list alone
// would leave the marker's part over them stale; each tile touched gets the rectangle in its own
// coordinates. A marker at 98 to 100 over a tile at 100 becomes -2 to 0 there.
void wxTemplScroll::RefreshMarker(const wxRect& rect)
{
    if (rect.IsEmpty())
        return;
    int x = 0, y = 0;
    CalcScrolledPosition(rect.x, rect.y, &x, &y);
    const wxRect client(x, y, rect.width, rect.height);
    RefreshRect(client);
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        if (wxTemplPanel* tile = m_entries[i].tile)
            if (tile->GetRect().Intersects(client))
                tile->RefreshRect(wxRect(client.GetPosition() - tile->GetPosition(), client.GetSize()));
}

void wxTemplScroll::ClearMarker()
{
    // The members are emptied first and the copies refreshed, so the repaint finds no marker to
    // draw.
    const wxRect old = m_markerRect;
    const wxRect oldOnParent = m_parentMarkerRect;
    m_markerRect = wxRect();
    m_parentMarkerRect = wxRect();
    RefreshMarker(old);
    RefreshParentMarker(oldOnParent);
}

void wxTemplScroll::DrawDropMarker(wxDC& dc, wxWindow* on)
{
    if (!on)
        return;
    // The parent has a rectangle of its own, already in its client coordinates. The list and its
    // tiles share the virtual one, which is unscrolled here and, for a tile, shifted by the tile's
    // position.
    if (on != this && on == GetParent())
    {
        if (!m_parentMarkerRect.IsEmpty())
        {
            dc.SetBrush(wxBrush(m_markerColour));
            dc.SetPen(wxPen(m_markerColour, 1));
            dc.DrawRectangle(m_parentMarkerRect);
        }
        return;
    }
    if (m_markerRect.IsEmpty())
        return;
    int x = 0, y = 0;
    CalcScrolledPosition(m_markerRect.x, m_markerRect.y, &x, &y);
    wxRect rect(x, y, m_markerRect.width, m_markerRect.height);
    if (on != this)
        rect.Offset(-on->GetPosition());
    dc.SetBrush(wxBrush(m_markerColour));
    dc.SetPen(wxPen(m_markerColour, 1));
    dc.DrawRectangle(rect);
}

void wxTemplScroll::OnAutoScroll(wxTimerEvent&)
{
    const wxPoint pointer = GetPointerPosition();
    // No drag-over comes from outside the list to stop the timer, so it stops itself; the next
    // drag-over in an edge zone starts it again.
    if (!GetScreenRect().Contains(pointer))
    {
        m_autoScrollTimer->Stop();
        return;
    }
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // -1 leaves the horizontal position alone. The top is clamped here, the bottom by Scroll
    // itself.
    if (m_autoScroll == 1)
        Scroll(-1, std::max(0, y - GetScrollStep()));
    else if (m_autoScroll == 2)
        Scroll(-1, y + GetScrollStep());
    Refresh();
}

// Takes y in client coordinates and finds the drop place by GetDropIndex, as the marker did. An id
// with no entry moves nothing and only lays the list out again.
void wxTemplScroll::MoveEntry(int y, const wxTemplObject& data)
{
    const int from = FindEntryIndex(data.GetTileId());
    if (from >= 0)
    {
        const size_t i = static_cast<size_t>(from);
        int j = GetDropIndex(wxPoint(0, y), nullptr);
        wxTemplPanel* tile = m_entries[i].tile;
        if (j != from && j != from + 1 && tile)
        {
            // Detach takes the tile out of the sizer without destroying the window.
            m_sizer->Detach(tile);
            // A copy, because RemoveAt takes the element away.
            const TemplCont moved = m_entries[i];
            m_entries.RemoveAt(i);
            // The drop index counted the moved entry; with it gone, later places shift down by
            // one. Moving B in A B C D E with drop index 3 gives 2, and the result is A C B D E.
            if (from < j)
                --j;
            const size_t to = static_cast<size_t>(j);
            InsertTile(tile, to);
            // The entry now at this index is the one that will follow the moved tile, so the
            // keyboard order is set from it before the insertion shifts it.
            if (to < m_entries.GetCount())
            {
                if (m_entries[to].tile)
                    tile->MoveBeforeInTabOrder(m_entries[to].tile);
                m_entries.Insert(moved, to);
            }
            else
            {
                if (!m_entries.IsEmpty() && m_entries[m_entries.GetCount() - 1].tile)
                    tile->MoveAfterInTabOrder(m_entries[m_entries.GetCount() - 1].tile);
                m_entries.Add(moved);
            }
            // Published only when the moved entry is back in the array, so that the list is
            // complete.
            PublishEntries();
            RequestCheck(moved.path);
        }
        if (tile)
            tile->ResetPressed();
    }
    Layout();
    FitInside();
    if (GetParent())
        GetParent()->Refresh();
}
