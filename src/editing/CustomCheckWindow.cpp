/*
 * Shows the check codes with their severities in a tool window and lets the user change or reset
 * them. The frame holds a header and a scrolled list that paints its own rows; one shared choice
 * control is moved over the clicked row. A header click travels as a command event to the frame,
 * which works out the sort flags and hands them to both parts. A chosen severity goes through the
 * list into the message table, and the frame's hooks are called around each such change. The
 * edited row is kept as an index, so it holds only while the row order stays the same.
 */
#include "CustomCheckWindow.h"

#include "CustomMsgCont.h"
#include "DisplayScale.h"
#include "Messages.h"
#include "TextTable.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include "ThreadStock.h"

wxDEFINE_EVENT(VLX_EVT_CHECK_SORT, wxCommandEvent);

namespace
{

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

const wxColour RowGrey(245, 245, 245);
const wxColour EditedRow(215, 230, 255);
const wxColour LineGrey(160, 160, 160);

void DrawSortMarker(wxDC& dc, int x, int height, int textHeight, int direction)
{
    // The size is made even so that the tip sits in the middle. With a text height of 15 it is 10,
    // so the triangle is 10 wide and 5 high; in a header 20 high it starts at 7.
    int size = std::max(textHeight - 4, 2);
    size -= size % 2;
    const int top = (height - size / 2) / 2;
    const bool down = direction == CheckSortDescending;
    wxPoint points[3];
    if (down)
    {
        points[0] = wxPoint(x, top);
        points[1] = wxPoint(x + size, top);
        points[2] = wxPoint(x + size / 2, top + size / 2);
    }
    else
    {
        points[0] = wxPoint(x, top + size / 2);
        points[1] = wxPoint(x + size, top + size / 2);
        points[2] = wxPoint(x + size / 2, top);
    }
    if (direction == 0)
    {
        // Unsorted: an inactive look, a light shape with a shadow.
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
        dc.SetBrush(ThreadStock::TransparentBrush());
        // The light outline goes down first, shifted by one pixel, so that the shadow outline lies
        // on top of it.
        dc.DrawPolygon(3, points, 1, 1);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawPolygon(3, points);
        return;
    }
    dc.SetPen(ThreadStock::BlackPen());
    dc.SetBrush(ThreadStock::BlackBrush());
    dc.DrawPolygon(3, points);
}

} // namespace

wxCustomScrl::wxCustomScrl(wxWindow* parent, Messages& table)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, wxS("panel")),
      m_table(table)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(ThreadStock::White());
    // One pixel per scroll unit, so GetViewStart gives pixels; the row arithmetic in this class
    // counts on that.
    SetScrollRate(0, 1);
    // A provisional height, replaced by MeasureRows.
    m_rowHeight = GetHiDpiScaled(10);
    m_choice = new wxChoice(this, wxID_ANY);
    m_choice->Hide();
    m_choice->Bind(wxEVT_KILL_FOCUS, &wxCustomScrl::OnChoiceKillFocus, this);
    Bind(wxEVT_PAINT, &wxCustomScrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &wxCustomScrl::OnLeftDown, this);
    Bind(wxEVT_SIZE, &wxCustomScrl::OnSize, this);
    Bind(wxEVT_MOUSEWHEEL, &wxCustomScrl::OnMouseWheel, this);
}

void wxCustomScrl::BuildRows(int sortFlags)
{
    // Leaves the edited index alone, so a caller that changes the order must also hide the choice,
    // as SortClick does.
    MakeCheckRows(m_table, sortFlags, m_rows);
    SetVirtualSize(-1, static_cast<int>(m_rows.size()) * m_rowHeight);
}

// Fills the choice for a moment with every severity name plus the default mark, takes its best
// size and empties it again. Rows get the height of the choice so that it covers exactly one of
// them.
void wxCustomScrl::MeasureRows()
{
    // The widest item decides the choice's width.
    wxArrayString names;
    for (const int severity : {4, 2, 1, 16})
        names.Add(GetSeverityName(severity) + Text("CUSTOMCHECK/DEFAULTVALUE"));
    m_choice->Set(names);
    const wxSize best = m_choice->GetBestSize();
    m_choice->SetSize(best);
    m_choice->Clear();
    // At least 1, because ClickAt divides by the row height.
    m_rowHeight = std::max(best.y, 1);
    m_severityWidth = best.x;
    SetVirtualSize(-1, static_cast<int>(m_rows.size()) * m_rowHeight);
}

void wxCustomScrl::HideChoice()
{
    m_choice->Hide();
    m_edited = -1;
    Refresh();
}

// Takes y relative to the visible area. With rows 24 high and the view scrolled by 30, y = 50
// gives (30 + 50) / 24 = row 3, and the choice moves to 3 * 24 - 30 = 42. A click below the last
// row ends the editing.
void wxCustomScrl::ClickAt(int y)
{
    int viewX = 0;
    int viewY = 0;
    GetViewStart(&viewX, &viewY);
    const int row = (viewY + y) / m_rowHeight;
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
    {
        HideChoice();
        return;
    }
    m_edited = row;
    const CustomCont& cont = m_rows[static_cast<std::size_t>(row)];
    m_choice->Move(GetClientSize().x - m_severityWidth, row * m_rowHeight - viewY);
    // The choice takes over the row's id, which is CheckRowBaseId plus the check code.
    m_choice->SetId(cont.id);
    int selection = -1;
    m_choice->Clear();
    // For an unknown code the choice stays empty and the selection is -1, which selects nothing.
    if (GetSeverityChoice(m_table, cont.id - CheckRowBaseId, m_items, selection))
        for (const SeverityChoiceItem& item : m_items)
            m_choice->Append(item.name);
    m_choice->SetSelection(selection);
    m_choice->Show();
    Refresh();
}

void wxCustomScrl::Wheel(int rotation, int delta)
{
    if (delta == 0)
        return;
    int viewX = 0;
    int viewY = 0;
    GetViewStart(&viewX, &viewY);
    // Multiplying before dividing keeps partial notches: with rows 24 high and a delta of 120, a
    // rotation of 120 scrolls up by 24 pixels and one of 60 by 12.
    const int y = std::max(0, viewY - m_rowHeight * rotation / delta);
    Scroll(-1, y);
    Refresh();
}

// The item is an index into m_items, which ClickAt filled in the same order as the choice. The
// result is true for a valid item even when the severity stays the same.
bool wxCustomScrl::ChooseEdited(int item)
{
    if (m_edited < 0 || item < 0 || item >= static_cast<int>(m_items.size()))
        return false;
    CustomCont& row = m_rows[static_cast<std::size_t>(m_edited)];
    const int code = row.id - CheckRowBaseId;
    const int value = m_items[static_cast<std::size_t>(item)].value;
    if (value == CustomMsgCont::UseDefaultSeverity)
        m_table.SetUserSeverity(code, CustomMsgCont::UseDefaultSeverity);
    else
        ChooseSeverity(m_table, code, value);
    // Read back from the table rather than taken from the item, so the row shows the effective
    // severity with its default mark.
    row.severityText = GetSeverityTextByCode(m_table, code);
    Refresh();
    return true;
}

void wxCustomScrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Moves the origin by the scroll position, so rows are drawn at their place in the whole list.
    DoPrepareDC(dc);
    dc.SetBackground(ThreadStock::WhiteBrush());
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(ThreadStock::Black());
    const wxSize client = GetClientSize();
    int viewX = 0;
    int viewY = 0;
    GetViewStart(&viewX, &viewY);
    const int textWidth = client.x - m_severityWidth - 5;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        const int top = static_cast<int>(i) * m_rowHeight;
        // Rows entirely outside the visible strip are skipped.
        if (top + m_rowHeight < viewY || top > viewY + client.y)
            continue;
        const bool edited = static_cast<int>(i) == m_edited;
        if (edited || i % 2 == 0)
        {
            dc.SetPen(ThreadStock::TransparentPen());
            dc.SetBrush(wxBrush(edited ? EditedRow : RowGrey));
            dc.DrawRectangle(0, top, client.x, m_rowHeight);
        }
        const int textY = top + (m_rowHeight - dc.GetCharHeight()) / 2;
        // The choice stands in this place on the edited row, so its text is left out.
        if (!edited)
            dc.DrawText(m_rows[i].severityText, client.x - m_severityWidth + 4, textY);
        // Created after the severity text is drawn, so it cuts only the message text, and lifted
        // at the end of each pass. A client width of 300 and a severity width of 90 leave 205 for
        // the message.
        wxDCClipper clip(dc, wxRect(0, top, std::max(textWidth, 0), m_rowHeight));
        dc.DrawText(m_rows[i].text, 3, textY);
    }
}

void wxCustomScrl::OnLeftDown(wxMouseEvent& event)
{
    ClickAt(event.GetY());
    event.Skip();
}

void wxCustomScrl::OnSize(wxSizeEvent& event)
{
    // Only x follows the new width; y still matches the edited row.
    if (m_choice->IsShown())
        m_choice->Move(GetClientSize().x - m_severityWidth, m_choice->GetPosition().y);
    event.Skip();
}

void wxCustomScrl::OnMouseWheel(wxMouseEvent& event)
{
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
        return;
    // The event is not skipped, so the base class does not scroll a second time.
    Wheel(event.GetWheelRotation(), event.GetWheelDelta());
}

void wxCustomScrl::OnChoiceKillFocus(wxFocusEvent& event)
{
    if (event.GetEventObject() == m_choice && m_choice->GetParent() == this)
        HideChoice();
    event.Skip();
}

wxCustomNadpis::wxCustomNadpis(wxWindow* parent, wxCustomScrl* rows)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("panel")),
      m_rows(rows)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Reads the row height once, so MeasureRows must have run before the header is created.
    SetMinSize(wxSize(-1, rows->GetRowHeight()));
    Bind(wxEVT_PAINT, &wxCustomNadpis::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &wxCustomNadpis::OnLeftDown, this);
}

// Measures by the client width of the rows, not of the header, because their scroll bar takes
// space. With 300 and a severity width of 90, column 1 starts at x = 209, where OnPaint draws the
// dividing line.
int wxCustomNadpis::ColumnAt(int x) const
{
    return x >= m_rows->GetClientSize().x - m_rows->GetSeverityWidth() - 1 ? 1 : 0;
}

void wxCustomNadpis::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetFont(GetFont());
    const wxSize size = GetClientSize();
    const int severityX = m_rows->GetClientSize().x - m_rows->GetSeverityWidth();
    const wxString first = Text("CUSTOMCHECK/MESSAGETITLE");
    const wxString second = Text("CUSTOMCHECK/RESULTMEANING");
    const int textHeight = dc.GetCharHeight();
    const int y = (size.y - textHeight) / 2;
    dc.DrawText(first, 3, y);
    dc.DrawText(second, severityX + 4, y);
    // Keeps the direction bits 0x40 and 0x80 and drops the column bits 0x100 and 0x200.
    const int direction = m_flags & 0xF0;
    // With no column chosen yet, the text column carries the inactive marker.
    if ((m_flags & CheckSortByText) != 0 ||
        (m_flags & (CheckSortByText | CheckSortBySeverity)) == 0)
        DrawSortMarker(dc, 3 + dc.GetTextExtent(first).x + 6, size.y, textHeight, direction);
    if ((m_flags & CheckSortBySeverity) != 0)
        DrawSortMarker(dc, severityX + 4 + dc.GetTextExtent(second).x + 3, size.y, textHeight,
                       direction);
    dc.SetPen(wxPen(LineGrey));
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    dc.DrawLine(severityX - 1, 0, severityX - 1, size.y);
}

void wxCustomNadpis::OnLeftDown(wxMouseEvent& event)
{
    wxCommandEvent sort(VLX_EVT_CHECK_SORT, GetId());
    sort.SetEventObject(this);
    sort.SetInt(ColumnAt(event.GetX()));
    // A command event propagates to the parents, which is how it reaches the frame's handler.
    ProcessWindowEvent(sort);
    event.Skip();
}

wxCustomCheck::wxCustomCheck(wxWindow* parent, Messages& table, Hooks hooks)
    : wxFrame(parent, PaletteId, Text("CUSTOMCHECK/TITLE"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW, wxS("customcheck")),
      m_table(table), m_hooks(std::move(hooks))
{
    auto* content = new wxPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int border = GetHiDpiScaled(4);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_infoPanel = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              wxS("panel"));
    m_infoPanel->SetMinSize(wxSize(50, -1));
    m_info = new wxStaticText(m_infoPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              0, wxS("staticText"));
    m_info->SetMinSize(wxSize(50, -1));
    top->Add(m_infoPanel, 1, wxEXPAND);
    auto* button = new wxButton(content, wxID_ANY, Text("CUSTOMCHECK/DEFAULT"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    top->Add(button, 0, wxLEFT, 4);
    column->Add(top, 0, wxEXPAND | wxALL, border);
    m_infoPanel->Bind(wxEVT_SIZE, &wxCustomCheck::OnInfoSize, this);

    auto* list = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN,
                             wxS("panel"));
    auto* listSizer = new wxBoxSizer(wxVERTICAL);
    m_rows = new wxCustomScrl(list, m_table);
    // Comes before BuildRows and the header, which both use the measured row height.
    m_rows->MeasureRows();
    m_rows->BuildRows(0);
    m_rows->SetMinSize(wxSize(300, 200));
    m_header = new wxCustomNadpis(list, m_rows);
    listSizer->Add(m_header, 0, wxEXPAND);
    listSizer->Add(m_rows, 1, wxEXPAND);
    list->SetSizer(listSizer);
    column->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    content->SetSizer(column);
    m_info->SetLabel(Text("CUSTOMCHECK/INFO"));
    column->SetSizeHints(this);

    Bind(VLX_EVT_CHECK_SORT, &wxCustomCheck::OnSortEvent, this);
    m_rows->GetChoice()->Bind(wxEVT_CHOICE, &wxCustomCheck::OnChoice, this);
    button->Bind(wxEVT_BUTTON, &wxCustomCheck::OnButton, this);
}

// Each click on the same column moves on one step: for the text column 0x140 ascending, 0x180
// descending, then 0x100, which has no direction and restores table order. A click on the other
// column starts again at ascending.
void wxCustomCheck::SortClick(int column)
{
    const int bit = column == 1 ? CheckSortBySeverity : CheckSortByText;
    const int direction = m_flags & 0xF0;
    if ((m_flags & bit) == 0 || direction == 0)
        m_flags = bit | CheckSortAscending;
    else if (direction == CheckSortAscending)
        m_flags = bit | CheckSortDescending;
    else
        m_flags = bit;
    m_header->SetSortFlags(m_flags);
    m_rows->BuildRows(m_flags);
    // The edited index would now point at another row.
    m_rows->HideChoice();
    m_header->Refresh();
}

// The two checksAllowed calls bracket the change, so do not return early between them. dataChanged
// is called before the table is touched, even if the item is then refused; saving happens only for
// an accepted item.
void wxCustomCheck::SeverityChosen(int item)
{
    if (m_hooks.checksAllowed)
        m_hooks.checksAllowed(false);
    if (m_hooks.dataChanged)
        m_hooks.dataChanged();
    if (m_rows->ChooseEdited(item) && m_hooks.save)
        m_hooks.save();
    if (m_hooks.checksAllowed)
        m_hooks.checksAllowed(true);
}

void wxCustomCheck::ResetDefaults()
{
    if (m_hooks.checksAllowed)
        m_hooks.checksAllowed(false);
    if (m_hooks.dataChanged)
        m_hooks.dataChanged();
    m_table.ResetUserSeverities();
    UpdateRowTexts(m_table, m_rows->Rows());
    m_rows->Refresh();
    // Clicks the edited row again so that the open choice is refilled. ClickAt adds the scroll
    // position back: row 5 with height 24 and a view start of 30 gives y = 90, and (30 + 90) / 24
    // is 5 again.
    if (m_rows->GetChoice()->IsShown() && m_rows->GetEditedRow() >= 0)
        m_rows->ClickAt(m_rows->GetEditedRow() * m_rows->GetRowHeight() - m_rows->GetViewStart().y);
    if (m_hooks.save)
        m_hooks.save();
    if (m_hooks.checksAllowed)
        m_hooks.checksAllowed(true);
}

void wxCustomCheck::OnSortEvent(wxCommandEvent& event)
{
    SortClick(event.GetInt());
}

void wxCustomCheck::OnChoice(wxCommandEvent& event)
{
    SeverityChosen(event.GetSelection());
}

void wxCustomCheck::OnButton(wxCommandEvent&)
{
    ResetDefaults();
}

void wxCustomCheck::OnInfoSize(wxSizeEvent& event)
{
    const wxSize before = m_info->GetSize();
    m_info->Freeze();
    // Wrap puts line breaks into the label, so the full text is set anew before each wrapping;
    // otherwise old breaks would remain when the window widens.
    m_info->SetLabel(Text("CUSTOMCHECK/INFO"));
    m_info->Wrap(std::max(event.GetSize().x - 9, 10));
    m_info->Thaw();
    // Only a changed height affects the surrounding layout. The first child is the content panel
    // made at the start of the constructor.
    if (m_info->GetSize().y != before.y)
        GetChildren().front()->Layout();
    m_infoPanel->Refresh();
    event.Skip();
}
