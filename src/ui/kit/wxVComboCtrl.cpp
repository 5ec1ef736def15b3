/*
 * Implements a read-only combo box with a custom-drawn list that cuts its shown text to fit. The
 * popup owns the entries and three pieces of state: the highlighted row, the chosen index and the
 * chosen id; the combo reads and sets the last two directly. Keys and the mouse move the
 * highlight, and Enter or a mouse release turns it into the choice and sends wxEVT_VCOMBO_CHOSEN.
 * The combo then closes and shows either the chosen label or its initial text, depending on its
 * list mode. After entries change, the list width has to be calculated again before the next
 * opening.
 */
#include "wxVComboCtrl.h"

#include "DisplayCache.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "WindowRegistry.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace
{

const wxString Ellipsis = wxS("...");

// The keys the open list takes before anything else sees them.
bool IsListKey(int code)
{
    switch (code)
    {
    case WXK_END:
    case WXK_HOME:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_RETURN:
    case WXK_ESCAPE:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_ENTER:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_NUMPAD_END:
    case WXK_NUMPAD_BEGIN:
        return true;
    default:
        return false;
    }
}

bool IsUpKey(int code)
{
    return code == WXK_UP || code == WXK_NUMPAD_UP;
}

bool IsDownKey(int code)
{
    return code == WXK_DOWN || code == WXK_NUMPAD_DOWN;
}

int TextWidth(const wxWindow& window, const wxString& text)
{
    return window.GetTextExtent(text).GetWidth();
}

// The work area of the display that shows the point, from the display
// cache; the primary display's when the point lies on none.
PopupRoom RoomAt(const wxPoint& point)
{
    // The rectangles below come from the cache, so a stale one is renewed first.
    if (IsDisplayCacheStale())
        RefreshDisplayCache();
    PopupRoom room;
    const std::vector<wxRect>& displays = GetDisplayRectList();
    for (size_t i = 0; i < displays.size(); ++i)
    {
        if (displays[i].Contains(point))
        {
            room.workArea = GetDisplayWorkArea(static_cast<int>(i));
            // GetBottom is the last row inside the display, so one is added to get the first row
            // below it: 1079 becomes 1080. The caller still has to fill in the control's position
            // and height.
            room.screenBottom = displays[i].GetBottom() + 1;
            return room;
        }
    }
    room.workArea = GetSystemWorkArea();
    room.screenBottom = wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
    return room;
}

} // namespace

// Cuts characters from the end until the text with dots fits. It stops early once a shorter cut
// could be taken for another label. With "Arial Black" and "Arial Narrow", the cut at "Arial Bl"
// is the last one: without its final two characters it is "Arial ", which also starts the other
// label.
ShortenedText ShortenComboText(const wxString& text, const std::vector<wxString>& labels,
                               const std::function<bool(const wxString&)>& fitsWhole,
                               const std::function<bool(const wxString&)>& fits)
{
    if (fitsWhole(text))
        return ShortenedText{text, false};

    wxString s = text;
    wxString e = Ellipsis;
    for (;;)
    {
        // A cut text that still reads like the start of another entry would
        // not tell the two apart.
        const wxString prefix = s.length() > 2 ? s.Left(s.length() - 2) : s;
        const bool ambiguous = std::any_of(labels.begin(), labels.end(),
                                           [&](const wxString& label)
                                           { return label.StartsWith(prefix) && label != text; });
        if (fits(s + e))
            break;
        if (ambiguous)
        {
            // Two dots are tried before giving up. If even they do not fit, the whole text comes
            // back without dots, still reported as shortened.
            e = wxS("..");
            if (!fits(s + e))
            {
                e.clear();
                s = text;
            }
            break;
        }
        // Below five characters the cutting ends, and the return leaves the dots out: "Helv" is
        // shown rather than "Helv...".
        if (s.length() < 5)
            break;
        s.RemoveLast();
    }
    return ShortenedText{s.length() < 5 ? s : s + e, true};
}

// Chooses only a height. If the wanted height fits below the control, it is used. If the room
// above is more than twice the room below, the list is sized for above: with 80 below, 900 above,
// 300 wanted and a margin of 10, the result is 300. Otherwise it is cut to the room below less the
// margin.
int ComboPopupHeight(const PopupRoom& room, int wanted, int itemHeight, int margin)
{
    const int top = room.workArea.GetY();
    const int below = top + room.workArea.GetHeight() - room.controlTop - room.controlHeight;
    const int above = room.controlTop - top;
    if (below >= wanted)
        return wanted;
    if (2 * below < above)
        return std::min(wanted, above - margin);
    int height = below - margin;
    // Takes the room above when the screen's bottom edge leaves less than the height just found
    // and more than three rows fit above.
    if (room.screenBottom - room.controlHeight - room.controlTop + 1 < height && 3 * itemHeight < above - 2)
        height = above - 2;
    return height;
}

// ---------------------------------------------------------------------------
// The list window

wxNFScrolledWindow::wxNFScrolledWindow(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxFULL_REPAINT_ON_RESIZE,
                       wxS("panel"))
{
}

// ---------------------------------------------------------------------------
// The popup's content

wxVComboPopup::wxVComboPopup(int ownerId, int textX) : ownerId(ownerId), textX(textX)
{
    // The window itself does not exist yet, as Create makes it later; handlers can be bound before
    // that.
    Bind(wxEVT_CHAR_HOOK, &wxVComboPopup::OnCharHook, this);
    Bind(wxEVT_PAINT, &wxVComboPopup::OnPaint, this);
    Bind(wxEVT_KEY_DOWN, &wxVComboPopup::OnKeyDown, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_MOUSEWHEEL, &wxVComboPopup::OnMouseWheel, this);
}

// wxComboCtrl calls this when it takes the popup over, before Create. -1 stands for no entry in
// these fields.
void wxVComboPopup::Init()
{
    selection = -1;
    hot = -1;
    selectedId = -1;
}

bool wxVComboPopup::Create(wxWindow* parent)
{
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxS("panel")))
        return false;
    wxFont font = GetFont();
    font.SetPointSize(GetInterfaceFontSize());
    SetFont(font);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    list = new wxNFScrolledWindow(this);
    list->SetFont(font);
    // The panel's frame shows in the pixel left round the list.
    sizer->Add(list, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);

    list->Bind(wxEVT_PAINT, &wxVComboPopup::OnListPaint, this);
    list->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    list->Bind(wxEVT_MOTION, &wxVComboPopup::OnListMotion, this);
    list->Bind(wxEVT_LEFT_UP, &wxVComboPopup::OnListLeftUp, this);
    list->Bind(wxEVT_MOUSEWHEEL, &wxVComboPopup::OnMouseWheel, this);
    list->Bind(wxEVT_SCROLLWIN_LINEUP, &wxVComboPopup::OnListLineUp, this);
    list->Bind(wxEVT_SCROLLWIN_LINEDOWN, &wxVComboPopup::OnListLineDown, this);
    // One scroll unit is one pixel, so GetViewTop and ScrollTo work in pixels. Line scrolling
    // would then move a single pixel, which is why the line events have handlers of their own.
    list->SetScrollRate(0, 1);
    list->EnableScrolling(false, true);

    // Read after the font is set, since rows are as high as its characters.
    itemHeight = GetCharHeight();
    return true;
}

// Appends without looking for duplicates and without updating listWidth; CalcWidth does that.
void wxVComboPopup::AddItem(const wxString& label, int id, const wxString& key, int tag)
{
    items.emplace_back(label, key, id, tag);
}

// An index past the end is ignored. Later entries move up by one place, while the highlight, the
// chosen index and the chosen id keep their values.
void wxVComboPopup::RemoveItem(size_t index)
{
    if (index < items.size())
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

// The chosen index and id stay, so after a refill the entry can be found again by its id.
void wxVComboPopup::RemoveAll()
{
    items.clear();
    hot = -1;
}

int wxVComboPopup::GetItemId(int index) const
{
    return IsItem(index) ? items[static_cast<size_t>(index)].id : -1;
}

wxString wxVComboPopup::GetItemLabel(int index) const
{
    return IsItem(index) ? items[static_cast<size_t>(index)].label : wxString();
}

wxString wxVComboPopup::GetItemKey(int index) const
{
    return IsItem(index) ? items[static_cast<size_t>(index)].key : wxString();
}

// Returns the first entry with the id, or -1 when there is none.
int wxVComboPopup::FindId(int id) const
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<wxString> wxVComboPopup::Labels() const
{
    std::vector<wxString> labels;
    labels.reserve(items.size());
    for (const VComboItem& item : items)
        labels.push_back(item.label);
    return labels;
}

// Returns the widest label plus the text margin on both sides and stores it for GetAdjustedSize: a
// widest label of 120 with a margin of 4 gives 128.
int wxVComboPopup::CalcWidth()
{
    int widest = 0;
    for (const VComboItem& item : items)
        widest = std::max(widest, TextWidth(*this, item.label));
    listWidth = widest + 2 * textX;
    return listWidth;
}

// Finds a width at which labels with a common start can still be told apart once cut. Each pair is
// compared: "Arial Black" and "Arial Narrow" share six characters, so "Arial Bl" and "Arial Na",
// each with dots, have to fit. This matches the point where ShortenComboText stops cutting.
int wxVComboPopup::CalcShortWidth() const
{
    const int ellipsis = TextWidth(*this, Ellipsis);
    int width = GetHiDpiScaled(10) + ellipsis;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const wxString& a = items[i].label;
        for (size_t j = i + 1; j < items.size(); ++j)
        {
            const wxString& b = items[j].label;
            // Equal labels cannot be told apart at any width, so they ask for none.
            if (a == b)
                continue;
            size_t common = 0;
            while (common < a.length() && common < b.length() && a[common] == b[common])
                ++common;
            if (common == 0)
                continue;
            // Two characters past the shared start tell the two apart.
            width = std::max(width, TextWidth(*this, a.Left(common + 2)) + ellipsis);
            width = std::max(width, TextWidth(*this, b.Left(common + 2)) + ellipsis);
        }
    }
    return width + 2 * textX;
}

int wxVComboPopup::GetViewTop() const
{
    return list ? list->CalcUnscrolledPosition(wxPoint(0, 0)).y : 0;
}

// Negative positions become 0, so callers may subtract from the current position without checking.
void wxVComboPopup::ScrollTo(int top)
{
    if (list)
        list->Scroll(0, std::max(0, top));
}

// Gives the row in the list's client coordinates, so it is valid only until the next scroll: row 2
// at height 20 with 15 pixels scrolled away starts at 25. The last row is one pixel higher.
wxRect wxVComboPopup::RowRect(int index) const
{
    const int width = list ? list->GetClientSize().GetWidth() : 0;
    const bool last = static_cast<size_t>(index) + 1 == items.size();
    return wxRect(0, index * itemHeight - GetViewTop(), width, itemHeight + (last ? 1 : 0));
}

// Scrolls no further than needed. With rows of 20 and a view of 100 at the top, row 5 ends at 120,
// so the list scrolls to 20 and the row sits at the bottom edge.
void wxVComboPopup::EnsureVisible(int index)
{
    if (!IsItem(index) || !list)
        return;
    const int top = index * itemHeight;
    const int bottom = top + itemHeight;
    const int viewTop = GetViewTop();
    const int viewHeight = list->GetClientSize().GetHeight();
    if (top < viewTop)
        ScrollTo(top);
    else if (bottom > viewTop + viewHeight)
        ScrollTo(bottom - viewHeight);
}

// Moves the highlight without touching the choice; an index that is no entry, such as -1, clears
// it.
void wxVComboPopup::Highlight(int index)
{
    // Scrolling comes first, because RowRect depends on the scroll position.
    EnsureVisible(index);
    if (!list)
    {
        hot = index;
        return;
    }
    // Only the two rows concerned are painted again.
    if (index != hot && IsItem(hot))
        list->RefreshRect(RowRect(hot), false);
    hot = index;
    if (IsItem(hot))
        list->RefreshRect(RowRect(hot), false);
    // Painted at once, so the highlight keeps up with fast pointer moves and repeated keys.
    if (list->IsShownOnScreen())
        list->Update();
}

// Reports the entry under the combo's id, with the entry's id as the event's int and its key as
// the string, then closes the list. An index that is no entry still sends the event, without those
// two values set from an entry. Callers set the choice first, so handlers can read it.
void wxVComboPopup::SendSelection(int index)
{
    wxCommandEvent event(wxEVT_VCOMBO_CHOSEN, ownerId);
    if (IsItem(index))
    {
        event.SetInt(items[static_cast<size_t>(index)].id);
        event.SetString(items[static_cast<size_t>(index)].key);
    }
    event.SetEventObject(this);
    // The popup window is a top-level window of its own here, so the event
    // would end there; unhandled, it goes on from the combo to its owners.
    wxComboCtrl* combo = GetComboCtrl();
    if (!GetEventHandler()->ProcessEvent(event) && combo)
    {
        wxCommandEvent copy(event);
        combo->GetEventHandler()->ProcessEvent(copy);
    }
    if (combo)
        combo->HidePopup(true);
}

bool wxVComboPopup::IsListOpen() const
{
    const wxComboCtrl* combo = GetComboCtrl();
    return combo && combo->IsPopupShown();
}

// Handles keys for the open list and passes them on while it is closed. The arrows and paging move
// only the highlight; the choice changes on Enter, so Escape leaves it as it was.
void wxVComboPopup::OnKeyDown(wxKeyEvent& event)
{
    if (!IsListOpen())
    {
        event.Skip();
        return;
    }
    const int count = static_cast<int>(items.size());
    // A page is the number of whole rows in the view. With 20 entries and a page of 8, paging down
    // from row 3 goes to 11, then to 19 where the end stops it.
    const int page = itemHeight > 0 && list ? list->GetClientSize().GetHeight() / itemHeight : 1;
    switch (event.GetKeyCode())
    {
    case WXK_END:
    case WXK_NUMPAD_END:
        Highlight(count - 1);
        break;
    case WXK_HOME:
    case WXK_NUMPAD_BEGIN:
        Highlight(0);
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        if (hot > 0)
            Highlight(hot - 1);
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        // Without a highlight hot is -1, so the first press goes to entry 0; in an empty list
        // nothing happens.
        if (hot < count - 1)
            Highlight(hot + 1);
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        if (hot >= 1)
            Highlight(std::max(0, hot - page));
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        if (hot < count - 1)
            Highlight(std::min(count - 1, hot + page));
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        selection = hot;
        if (IsItem(hot))
            selectedId = items[static_cast<size_t>(hot)].id;
        SendSelection(hot);
        break;
    case WXK_ESCAPE:
        if (wxComboCtrl* combo = GetComboCtrl())
            combo->HidePopup(true);
        break;
    default:
        TypeAhead(event);
        break;
    }
}

// Highlights the next entry whose label starts with the typed character, ignoring case. From row 3
// of 6 entries it looks at 4, 5, 1, 2 and then 3 itself. A key that finds nothing is passed on.
void wxVComboPopup::TypeAhead(wxKeyEvent& event)
{
    const wxChar typed = event.GetUnicodeKey();
    // Shortcuts with Ctrl or Alt and keys that produce no character are left to others.
    if (event.ControlDown() || event.AltDown() || typed == WXK_NONE)
    {
        event.Skip();
        return;
    }
    const wxString wanted = wxString(typed).Upper();
    const int count = static_cast<int>(items.size());
    // Past the last entry the walk goes on from 1: entry 0 of these lists
    // is mostly a header or a none entry, visited only from the top.
    const bool wraps = hot > 0;
    int index = wraps ? hot + 1 : 0;
    // Also covers the empty list, so the loop below starts on an existing entry.
    if (index >= count)
    {
        event.Skip();
        return;
    }
    for (;;)
    {
        const wxString& label = items[static_cast<size_t>(index)].label;
        if (!label.empty() && wxString(label[0]).Upper() == wanted)
        {
            Highlight(index);
            return;
        }
        // The highlighted entry is tested last, which ends the walk after one round.
        if (wraps && index == hot)
            break;
        ++index;
        if (index >= count)
        {
            if (!wraps)
                break;
            index = 1;
        }
    }
    event.Skip();
}

// The hook runs before the focused window gets the key and before a dialog can use Enter or Escape
// for itself. Other keys are skipped and can arrive later as ordinary key events, where type-ahead
// handles them.
void wxVComboPopup::OnCharHook(wxKeyEvent& event)
{
    if (IsListKey(event.GetKeyCode()))
        OnKeyDown(event);
    else
        event.Skip();
}

// Highlights the first entry with this label and leaves the choice alone. A text that is no label,
// such as a shortened one, changes nothing.
void wxVComboPopup::SetStringValue(const wxString& value)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].label == value)
        {
            Highlight(static_cast<int>(i));
            return;
        }
    }
}

// wxComboCtrl takes the popup's value from here. It is the full label of the chosen entry, or
// empty when none is chosen.
wxString wxVComboPopup::GetStringValue() const
{
    return GetItemLabel(selection);
}

void wxVComboPopup::PaintComboControl(wxDC& dc, const wxRect& rect)
{
    wxComboCtrl* combo = GetComboCtrl();
    // A disabled parent counts as well, so the text turns grey along with the rest of its group.
    const bool disabled =
        combo && (!combo->IsThisEnabled() || (combo->GetParent() && !combo->GetParent()->IsEnabled()));
    if (!disabled)
    {
        wxComboPopup::PaintComboControl(dc, rect);
        return;
    }
    // The combo is not null here, as disabled can be true only with one.
    dc.SetFont(combo->GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    const int margin = std::max(0, combo->GetMargins().x);
    dc.DrawText(combo->GetValue(), rect.x + margin, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

// wxComboCtrl asks for the size before it shows the list. The suggested sizes are ignored; the
// size comes from the entries, the control and the room on its display.
wxSize wxVComboPopup::GetAdjustedSize(int, int, int)
{
    wxComboCtrl* combo = GetComboCtrl();
    if (!combo || !list)
        return wxSize(0, 0);
    const wxSize control = combo->GetSize();
    PopupRoom room = RoomAt(combo->ClientToScreen(wxPoint(0, 0)));
    room.controlTop = combo->ClientToScreen(wxPoint(0, 0)).y;
    room.controlHeight = control.GetHeight();
    const int count = static_cast<int>(items.size());
    // The 3 extra pixels are the frame above and below the list and the additional pixel of the
    // last row: 10 rows of 20 want 203.
    const int height = ComboPopupHeight(room, count * itemHeight + 3, itemHeight, GetHiDpiScaled(10));

    list->SetVirtualSize(std::max(listWidth, control.GetWidth() - 2), count * itemHeight);
    SetSize(std::max(listWidth + 2, control.GetWidth()), height);
    // The layout has to be done before scrolling and before the scroll bar is measured, since both
    // depend on the list's new client size.
    Layout();
    ScrollTo(0);
    EnsureVisible(selection);
    const int scrollBar = list->GetSize().GetWidth() - list->GetClientSize().GetWidth();
    // The scroll bar's width is added so that it does not cover labels: 15 + 2 + 128 gives 145,
    // unless the control itself is wider.
    return wxSize(std::max(scrollBar + 2 + listWidth, control.GetWidth()), height);
}

void wxVComboPopup::DrawList(wxDC& dc) const
{
    if (!list)
        return;
    const int width = list->GetClientSize().GetWidth();
    const int viewTop = GetViewTop();
    const int viewHeight = list->GetClientSize().GetHeight();
    dc.SetFont(GetFont());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // The list's erase handler does nothing, so the background is filled here.
    dc.DrawRectangle(0, 0, width, list->GetSize().GetHeight());
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // Rows outside the view would be clipped away; they are passed over.
    const int first = itemHeight > 0 ? std::max(0, viewTop / itemHeight) : 0;
    for (size_t i = static_cast<size_t>(first); i < items.size(); ++i)
    {
        const int y = static_cast<int>(i) * itemHeight - viewTop;
        if (y > viewHeight)
            break;
        if (static_cast<int>(i) == hot)
        {
            dc.SetBrush(wxBrush(highlight));
            dc.DrawRectangle(RowRect(hot));
            dc.SetTextForeground(*wxWHITE);
        }
        else
        {
            dc.SetTextForeground(*wxBLACK);
        }
        dc.DrawText(items[i].label, textX, y);
    }
}

void wxVComboPopup::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Draws just the outline; the list covers everything inside the one pixel border.
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
}

void wxVComboPopup::OnListPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(list);
    DrawList(dc);
}

// The highlight follows the pointer. With 40 pixels scrolled and rows of 20, a pointer at 25 is on
// row 65 / 20 = 3. Below the last row the last one is taken, and an empty list gives -1, which
// clears the highlight.
void wxVComboPopup::OnListMotion(wxMouseEvent& event)
{
    const int y = GetViewTop() + event.GetY();
    if (y < 0 || itemHeight <= 0)
        Highlight(-1);
    else
        Highlight(std::min(y / itemHeight, static_cast<int>(items.size()) - 1));
    event.Skip();
}

// The choice is made on release and takes the highlighted row, as Enter does.
void wxVComboPopup::OnListLeftUp(wxMouseEvent&)
{
    selection = hot;
    if (IsItem(hot))
        selectedId = items[static_cast<size_t>(hot)].id;
    SendSelection(hot);
}

void wxVComboPopup::OnMouseWheel(wxMouseEvent& event)
{
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() == 0)
        return;
    const int lines = std::abs(event.GetLinesPerAction());
    // Multiplying before dividing keeps partial wheel turns: 3 lines of 20 pixels move 60 for a
    // full step of 120 and 20 for a rotation of 40. The event is not skipped, so the window's own
    // wheel scrolling does not add to it.
    ScrollTo(GetViewTop() - lines * itemHeight * event.GetWheelRotation() / event.GetWheelDelta());
}

// Moves by one row in place of the single pixel of the scroll rate; horizontal events are passed
// on.
void wxVComboPopup::OnListLineUp(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxVERTICAL)
    {
        event.Skip();
        return;
    }
    ScrollTo(GetViewTop() - itemHeight);
    list->Refresh();
}

void wxVComboPopup::OnListLineDown(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxVERTICAL)
    {
        event.Skip();
        return;
    }
    ScrollTo(GetViewTop() + itemHeight);
    list->Refresh();
}

// ---------------------------------------------------------------------------
// The combo

wxBEGIN_EVENT_TABLE(wxVComboCtrl, wxComboCtrl)
    EVT_COMBOBOX_DROPDOWN(wxID_ANY, wxVComboCtrl::OnDropDown)
    EVT_COMBOBOX_CLOSEUP(wxID_ANY, wxVComboCtrl::OnCloseUp)
    EVT_SIZE(wxVComboCtrl::OnSize)
    EVT_CHAR_HOOK(wxVComboCtrl::OnCharHook)
wxEND_EVENT_TABLE()

wxVComboCtrl::wxVComboCtrl(wxWindow* parent, int id, const wxString& value, bool listMode)
    : wxComboCtrl(parent, id, value, wxDefaultPosition, wxDefaultSize, wxCB_READONLY, wxDefaultValidator,
                  wxS("comboBox")),
      initialText(value), listMode(listMode)
{
    RegisterWindow(this);
    // SetPopupControl hands the popup over to the combo, which deletes it. The pointer kept here
    // is for access only.
    popup = new wxVComboPopup(id, GetLeftMargin());
    SetPopupControl(popup);
    const int valueWidth = parent->GetTextExtent(value).GetWidth();
    // The minimum width fits the initial text, the drop button and both margins: 60 + 1 + 17 + 2 *
    // 3 gives 84. The text is measured in the parent's font.
    SetMinSize(wxSize(valueWidth + 1 + GetButtonSize().GetWidth() + 2 * GetLeftMargin(), -1));
}

wxVComboCtrl::~wxVComboCtrl()
{
    // Closed here without its event: the toolkit's combo would otherwise
    // report the closing to handlers of this class, already gone.
    if (IsPopupShown())
        HidePopup(false);
    UnregisterWindow(this);
}

// GetMargins gives -1 when no margin is set, which must not reduce the widths calculated from it.
int wxVComboCtrl::GetLeftMargin() const
{
    return std::max(0, GetMargins().x);
}

void wxVComboCtrl::AddItem(const wxString& label, int id, const wxString& key, int tag)
{
    popup->AddItem(label, id, key, tag);
}

int wxVComboCtrl::GetCount() const
{
    return static_cast<int>(popup->GetCount());
}

// Sets the choice and the shown text without sending an event. An index that is no entry gives the
// id -1 and an empty text.
void wxVComboCtrl::SetSelection(int index)
{
    popup->selection = index;
    popup->selectedId = popup->GetItemId(index);
    SetDisplayText(popup->GetItemLabel(index));
}

int wxVComboCtrl::GetSelection() const
{
    return popup->selection;
}

int wxVComboCtrl::GetSelectedId() const
{
    return popup->selectedId;
}

wxString wxVComboCtrl::GetItemKey(int index) const
{
    return popup->GetItemKey(index);
}

// Does nothing with fewer than three entries; index 2 is the third.
void wxVComboCtrl::RemoveThirdItem()
{
    if (popup->GetCount() > 2)
        popup->RemoveItem(2);
}

void wxVComboCtrl::RemoveAllItems()
{
    popup->RemoveAll();
}

void wxVComboCtrl::RecalcListWidth()
{
    popup->CalcWidth();
}

int wxVComboCtrl::GetMinWidth(bool compact)
{
    // Also refreshes the stored list width. For 300 the share is 120 when compact and 180
    // otherwise, and the result is never less than the button plus the width that keeps labels
    // distinct.
    const int full = popup->CalcWidth();
    return std::max(GetButtonSize().GetWidth() + popup->CalcShortWidth(), full * (compact ? 2 : 3) / 5);
}

// Returns whether the mode changed. Only the minimum size is set, so the caller has to lay out the
// parent when it gets true.
bool wxVComboCtrl::SetWidthMode(int mode)
{
    if (mode == widthMode)
        return false;
    widthMode = mode;
    SetMinSize(wxSize(mode == 2 ? width2 : width1, GetMinSize().GetHeight()));
    return true;
}

void wxVComboCtrl::SetDisplayText(const wxString& text)
{
    const int width = GetSize().GetWidth();
    lastWidth = width;
    const int frame = 2 * GetLeftMargin() + GetButtonSize().GetWidth();
    // A cut text gets one scaled pixel more than a whole one: at width 100 with a frame of 23 and
    // a slack of 1, whole text may take 77 and cut text 78.
    const int slack = GetHiDpiScaled(1);
    const ShortenedText result = ShortenComboText(
        text, popup->Labels(), [&](const wxString& s) { return width >= TextWidth(*this, s) + frame; },
        [&](const wxString& s) { return width + slack >= TextWidth(*this, s) + frame; });
    shortened = result.shortened;
    // The uncut text is kept so OnSize can cut it afresh. OnSize passes fullText itself as the
    // argument, so the text parameter must not be read after this assignment.
    fullText = shortened ? text : wxString();
    // SetText leaves the list's highlight alone: the shown text need not be
    // an entry's label.
    SetText(result.shown);
    Refresh();
}

// A hidden combo does not open, nor does any while Ctrl is held.
void wxVComboCtrl::Popup()
{
    if (!IsShown() || wxGetKeyState(WXK_CONTROL))
        return;
    wxComboCtrl::Popup();
}

// Claims the keys this control uses itself: the navigation keys while the list is open, and only
// Up and Down while it is closed, where they step through the entries. With a modifier it claims
// none.
bool wxVComboCtrl::KeepsKey(const wxKeyEvent& event) const
{
    if (event.ControlDown() || event.ShiftDown() || event.AltDown())
        return false;
    const int code = event.GetKeyCode();
    if (popupOpen && IsPopupShown())
    {
        switch (code)
        {
        case WXK_RETURN:
        case WXK_ESCAPE:
        case WXK_PAGEUP:
        case WXK_PAGEDOWN:
        case WXK_END:
        case WXK_HOME:
        case WXK_UP:
        case WXK_DOWN:
            return true;
        default:
            return false;
        }
    }
    return code == WXK_UP || code == WXK_DOWN;
}

void wxVComboCtrl::OnDropDown(wxCommandEvent& event)
{
    popupOpen = true;
    if (listMode)
    {
        // The entry is looked up by id, as its index may have changed since it was chosen.
        const int index = popup->FindId(popup->selectedId);
        if (index >= 0)
            popup->Highlight(index);
    }
    else
    {
        // Outside list mode the list acts like a menu: it announces its opening and starts at the
        // first entry, whatever was chosen before.
        SendControlEvent(this, wxEVT_VCOMBO_OPENING);
        popup->Highlight(0);
    }
    event.Skip();
}

void wxVComboCtrl::OnCloseUp(wxCommandEvent& event)
{
    popupOpen = false;
    // Cleared first, so a later resize does not bring back the old text; SetDisplayText sets it
    // again if the label has to be cut.
    shortened = false;
    if (listMode)
    {
        const int index = popup->FindId(popup->selectedId);
        if (index >= 0)
            SetDisplayText(popup->GetItemLabel(index));
    }
    else
    {
        // The initial text serves as a fixed caption here, so a choice does not stay visible in
        // the control.
        SetText(initialText);
    }
    if (focusTarget)
        focusTarget->SetFocus();
    event.Skip();
}

void wxVComboCtrl::OnSize(wxSizeEvent& event)
{
    // A text shown in full is left alone: only a shortened one may now fit
    // better or need more cutting.
    if (shortened && event.GetSize().GetWidth() != lastWidth)
        SetDisplayText(fullText);
    event.Skip();
}

void wxVComboCtrl::OnCharHook(wxKeyEvent& event)
{
    if (popupOpen && IsPopupShown())
    {
        // The open list gets the keys here as well, including characters for type-ahead, whichever
        // of the two windows has the focus.
        popup->OnKeyDown(event);
        return;
    }
    const int code = event.GetKeyCode();
    const int selection = popup->selection;
    // With the list closed, Up and Down choose the neighbouring entry at once and report it like a
    // choice from the list. At either end the key is still used up, so it does not move on to
    // other controls.
    if (IsUpKey(code))
    {
        if (selection > 0)
        {
            SetSelection(selection - 1);
            popup->SendSelection(popup->selection);
        }
        return;
    }
    if (IsDownKey(code))
    {
        if (selection < GetCount() - 1)
        {
            SetSelection(selection + 1);
            popup->SendSelection(popup->selection);
        }
        return;
    }
    event.Skip();
}
