/*
 * Draws a single-selection list on a scrolled window and turns keys and clicks into selection
 * events. The row texts, their ids and the cache of shortened texts are parallel vectors, so rows
 * are added and cleared in all of them together. Layout then stacks the rows and sets the
 * scrollable height, which has to happen after rows are added and before they are painted or
 * scrolled to. Input changes the selection, repaints and sends the event, and painting reads the
 * rows through the cache. All rows have the same height, so a click finds its row by division.
 */
#include "wxAccScrl.h"

#include "DataInt.h"
#include "DisplayScale.h"
#include "WindowRegistry.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

wxDEFINE_EVENT(wxEVT_ACCSCRL_SELECTED, wxCommandEvent);

namespace
{
const wxColour SelectedFill(200, 215, 245);
const wxColour SelectedHeaderFill(170, 185, 205);
const wxColour FocusFrame(0, 120, 215);
} // namespace

wxAccScrl::wxAccScrl(wxWindow* parent, int id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxSUNKEN_BORDER | wxWANTS_CHARS,
                       wxS("panel"))
{
    RegisterWindow(this);
    // Draw fills the whole visible area itself, so the paint style and the empty erase handler
    // below keep the system from clearing the window first, which would flicker.
    SetBackgroundColour(wxColour(255, 255, 255));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    EnableScrolling(false, true);
    SetScrollRate(0, 1);
    {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        // The 6 extra pixels are the 3 above and 3 below the text that Draw counts on.
        rowHeight = dc.GetCharHeight() + 6;
    }
    Clear();

    // A scroll unit is one pixel, so the default line scroll would move a single pixel; these
    // handlers move by lineStep instead.
    Bind(wxEVT_SCROLLWIN_LINEUP, [this](wxScrollWinEvent&) { ScrollByStep(-1); });
    Bind(wxEVT_SCROLLWIN_LINEDOWN, [this](wxScrollWinEvent&) { ScrollByStep(1); });
    Bind(wxEVT_KEY_DOWN, &wxAccScrl::OnKeyDown, this);
    Bind(wxEVT_LEFT_DOWN, &wxAccScrl::OnLeftDown, this);
    Bind(wxEVT_PAINT, &wxAccScrl::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // The selection's frame is drawn only with the focus, so gaining and losing it both need a
    // repaint.
    const auto refresh = [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    };
    Bind(wxEVT_SET_FOCUS, refresh);
    Bind(wxEVT_KILL_FOCUS, refresh);
}

wxAccScrl::~wxAccScrl()
{
    UnregisterWindow(this);
}

void wxAccScrl::AddRow(const wxString& text, int id)
{
    ids.push_back(id);
    RadkyAcc row;
    row.text = wxControl::RemoveMnemonics(text);
    row.rect = wxRect(0, 0, 0, rowHeight);
    rows.push_back(row);
    shownTexts.emplace_back();
}

// An index outside the rows is ignored. The width is measured here in the list's font because Draw
// aligns by it and GetShownText subtracts it. Nothing is repainted; that is left to the caller.
void wxAccScrl::SetRowShortcut(int index, const wxString& text)
{
    if (index < 0 || index >= GetRowCount())
        return;
    RadkyAcc& row = rows[static_cast<size_t>(index)];
    row.shortcut = text;
    if (text.empty())
        row.shortcutWidth = 0;
    else
    {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        row.shortcutWidth = dc.GetTextExtent(text).x;
    }
}

// Drops the selection without sending an event.
void wxAccScrl::Clear()
{
    selection = -1;
    Refresh();
    ids.clear();
    rows.clear();
    shownTexts.clear();
    Layout();
}

bool wxAccScrl::Layout()
{
    // With a row height of 20, three rows lie at 0, 20 and 40 and the virtual height is 60.
    int y = 0;
    for (RadkyAcc& row : rows)
    {
        row.rect.x = 0;
        row.rect.y = y;
        y += row.rect.height;
    }
    SetVirtualSize(GetClientSize().x, rowHeight * GetRowCount());
    return true;
}

void wxAccScrl::PaintBackground(wxDC& dc)
{
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(wxPen(GetBackgroundColour()));
    // The DC is shifted by the scroll offset, so the fill starts at the unscrolled corner:
    // scrolled down by 40, it starts at y 40.
    dc.DrawRectangle(CalcUnscrolledPosition(wxPoint(0, 0)), GetClientSize());
}

wxString wxAccScrl::GetShownText(wxDC& dc, int index) const
{
    const RadkyAcc& row = rows[static_cast<size_t>(index)];
    // The 6 pixels are the margins of 3 at either side: a client width of 200 and a shortcut of 50
    // leave 144 for the text.
    const int free = GetClientSize().x - row.shortcutWidth - 6;
    if (!(dc.GetFont() == shownFont))
    {
        shownFont = dc.GetFont();
        for (ShownText& shown : shownTexts)
            shown.freeWidth = -1;
    }
    ShownText& shown = shownTexts[static_cast<size_t>(index)];
    if (shown.freeWidth != free)
    {
        shown.text = wxControl::Ellipsize(row.text, dc, wxELLIPSIZE_END, free);
        shown.freeWidth = free;
    }
    return shown.text;
}

void wxAccScrl::Draw(wxDC& dc)
{
    dc.SetFont(GetFont());
    PaintBackground(dc);
    const int width = GetClientSize().x;
    const bool bigScale = GetDisplayScale() > 1.6;
    if (selection >= 0 && selection < GetRowCount())
    {
        const RadkyAcc& row = rows[static_cast<size_t>(selection)];
        dc.SetBrush(wxBrush(ids[static_cast<size_t>(selection)] != 0 ? SelectedFill : SelectedHeaderFill));
        if (HasFocus())
            dc.SetPen(wxPen(FocusFrame, bigScale ? 2 : 1));
        else
            dc.SetPen(*wxTRANSPARENT_PEN);
        const int x = bigScale ? 1 : 0;
        dc.DrawRectangle(x, row.rect.y, width - x, row.rect.height);
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    const wxColour grey(wxS("LIGHT GREY"));
    for (int i = 0; i < GetRowCount(); ++i)
    {
        const RadkyAcc& row = rows[static_cast<size_t>(i)];
        // A selected header keeps the selection fill drawn above; grey here would cover it.
        if (ids[static_cast<size_t>(i)] == 0 && i != selection)
        {
            dc.SetBrush(wxBrush(grey));
            dc.SetPen(wxPen(grey));
            dc.DrawRectangle(0, row.rect.y, width, row.rect.height);
        }
        dc.DrawText(GetShownText(dc, i), 3, row.rect.y + 3);
        if (!row.shortcut.empty())
            dc.DrawText(row.shortcut, row.rect.x + width - row.shortcutWidth - 3, row.rect.y + 3);
    }
}

void wxAccScrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DoPrepareDC(dc);
    Draw(dc);
}

void wxAccScrl::SendSelection()
{
    wxCommandEvent event(wxEVT_ACCSCRL_SELECTED, GetId());
    event.SetEventObject(this);
    event.SetClientObject(new DataInt(selection));
    event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    GetEventHandler()->ProcessEvent(event);
}

void wxAccScrl::MakeRowVisible(int index)
{
    const RadkyAcc& row = rows[static_cast<size_t>(index)];
    const int offset = GetViewStart().y; // one scroll unit is one pixel
    const int clientHeight = GetClientSize().y;
    const int bottom = row.rect.y + row.rect.height - 1 - offset;
    // The bottom edge goes first and the top is then tested against the new offset, so a row
    // taller than the window ends with its top visible. A row at 100, 20 high, in a window of 80
    // scrolls to 40.
    if (bottom >= clientHeight)
        Scroll(0, row.rect.y + row.rect.height - clientHeight);
    const int top = row.rect.y - GetViewStart().y;
    if (top < 0)
        Scroll(0, row.rect.y);
}

void wxAccScrl::OnKeyDown(wxKeyEvent& event)
{
    if (selection < 0 || event.ControlDown() || event.ShiftDown() || event.AltDown() || event.MetaDown())
    {
        event.Skip();
        return;
    }
    const int code = event.GetKeyCode();
    const int last = GetRowCount() - 1;
    if (code == WXK_UP || code == WXK_NUMPAD_UP)
    {
        if (selection == 0)
            return;
        --selection;
        // With ids 0, 5, 0, 7, Up from row 3 passes the header and lands on row 1. The search ends
        // at row 0 even if that is a header, and Down likewise ends at the last row.
        while (ids[static_cast<size_t>(selection)] == 0 && selection != 0)
            --selection;
    }
    else if (code == WXK_DOWN || code == WXK_NUMPAD_DOWN)
    {
        if (selection >= last)
            return;
        ++selection;
        while (ids[static_cast<size_t>(selection)] == 0 && selection != last)
            ++selection;
    }
    else
    {
        event.Skip();
        return;
    }
    Refresh();
    SendSelection();
    Refresh();
    MakeRowVisible(selection);
}

void wxAccScrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    // A click below the last row leaves nothing selected and sends no event. Scrolled by 40 with
    // rows of 20, a click at 25 gives 65 / 20, row 3.
    selection = -1;
    Refresh();
    const int y = GetViewStart().y + event.GetY();
    if (y >= 0 && y < rowHeight * GetRowCount())
    {
        selection = y / rowHeight;
        SendSelection();
    }
}

void wxAccScrl::ScrollByStep(int delta)
{
    const int y = GetViewStart().y + delta * lineStep;
    // Scroll takes -1 as "leave unchanged", so a position above the top has to become 0.
    Scroll(0, y < 0 ? 0 : y);
}

void wxAccScrl::ScrollPixels(int delta)
{
    const int y = GetViewStart().y + delta;
    Scroll(0, y < 0 ? 0 : y);
}
