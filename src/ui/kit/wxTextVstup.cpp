#include "wxTextVstup.h"

#include "DataVstup.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "WindowRegistry.h"

#include <algorithm>

#include <wx/app.h>

wxIMPLEMENT_CLASS(wxTextVstup, wxTextCtrl);

wxTextVstup::wxTextVstup(wxWindow* parent, wxPoint centre, const wxString& text, int valueA,
                         int valueB, bool flagC, wxSize size)
    : wxVTextCtrl(parent, GrowingId, text, wxDefaultPosition, size,
                  wxBORDER_NONE | wxTE_CENTRE | wxTE_PROCESS_TAB, true),
      m_valueA(valueA), m_valueB(valueB), m_autoSize(true), m_centre(centre), m_flagC(flagC)
{
    BindEvents();
    FitBox(true, true);
    SelectAll();
}

wxTextVstup::wxTextVstup(wxWindow* parent, const wxRect& rect, const wxString& text, int valueB)
    : wxVTextCtrl(parent, RectangleId, text, rect.GetPosition(), rect.GetSize(),
                  wxTE_CENTRE | wxTE_PROCESS_TAB, true),
      m_valueA(RectangleValueA), m_valueB(valueB),
      m_measuredLength(static_cast<int>(text.length())), m_minWidth(rect.width)
{
    BindEvents();
    FitBox(false, true);
    SelectAll();
}

void wxTextVstup::BindEvents()
{
    Bind(wxEVT_CLOSE_WINDOW, &wxTextVstup::OnClose, this);
    Bind(wxEVT_KILL_FOCUS, &wxTextVstup::OnKillFocus, this);
    Bind(wxEVT_CHAR, &wxTextVstup::OnChar, this);
    Bind(wxEVT_TEXT, &wxTextVstup::OnText, this);
}

void wxTextVstup::Commit()
{
    if (m_committed)
        return;
    m_committed = true;
    DataVstup input(GetValue(), m_valueA, m_valueB, m_flagC, 0, 0);
    wxCommandEvent event(wxEVT_INPLACE_EDIT_DONE, GetId());
    event.SetClientObject(&input);
    GetEventHandler()->ProcessEvent(event);
    // The record lives on this stack only; no handler may keep it.
    event.SetClientObject(nullptr);
}

void wxTextVstup::OnClose(wxCloseEvent&)
{
    // After the hand-over a close request changes nothing: the box stays
    // until its owner removes it.
    if (m_committed)
        return;
    Commit();
    RemoveLater();
}

void wxTextVstup::OnKillFocus(wxFocusEvent& event)
{
    Close();
    event.Skip();
}

void wxTextVstup::OnChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Close();
        break;
    case WXK_ESCAPE:
        // Cancelled: the focus loss that the removal causes hands nothing
        // over either.
        m_committed = true;
        RemoveLater();
        break;
    default:
        event.Skip();
        break;
    }
}

void wxTextVstup::OnText(wxCommandEvent& event)
{
    if (m_autoSize)
        FitBox(true, false);
    event.Skip();
}

void wxTextVstup::RemoveLater()
{
    // Deleting a GTK widget inside its own key or focus signal leaves the
    // toolkit working on a freed widget, so the box goes after the current
    // event. Its register entry goes now: a box the owner opens next under
    // the same id keeps its own entry when this one is finally deleted.
    DetachWindowIds(this);
    Hide();
    wxTheApp->ScheduleForDestruction(this);
}

void wxTextVstup::FitBox(bool centre, bool initial)
{
    if (m_autoSize)
        FitGrowing(centre, initial);
    else
        FitRectangle();
}

void wxTextVstup::FitRectangle()
{
    // Positions are in the parent's client coordinates, so the client area
    // is what the box has to stay inside.
    const int parentWidth = GetParent()->GetClientSize().x;
    wxRect box = GetRect();
    box.width = std::min(box.width, parentWidth);
    if (box.x + box.width > parentWidth)
        box.x = parentWidth - box.width;
    if (box.x < 0)
        box.x = 0;
    if (box.y < 0)
        box.y = 0;
    SetSize(box);
}

int wxTextVstup::MeasureText(const wxString& text) const
{
    // A label of the parent shows the text in the parent's font, which the
    // box inherits; the parent is frozen meanwhile, so it is never drawn.
    auto* probe = new wxStaticText(GetParent(), wxID_ANY, text.empty() ? wxString("0") : text);
    const int width = probe->GetBestSize().x;
    probe->Destroy();
    return width;
}

void wxTextVstup::FitGrowing(bool centre, bool initial)
{
    const wxString text = GetValue();
    const int length = static_cast<int>(text.length());
    // The box never shrinks while characters are deleted: it only follows
    // a text that grew past the length last measured.
    if (length <= m_measuredLength)
        return;

    wxWindow* parent = GetParent();
    const bool freeze = !parent->IsFrozen();
    if (freeze)
        parent->Freeze();

    m_minWidth = MeasureText(text) + GetHiDpiScaled(15);
    m_measuredLength = length;

    // The box's borderless edges may stand out of the parent by two
    // pixels on either side: its text still shows whole.
    const int parentWidth = parent->GetClientSize().x;
    wxRect box = GetRect();
    box.width = std::max(box.width, m_minWidth);
    box.width = std::min(box.width, parentWidth + 4);
    if (centre)
    {
        box.x = m_centre.x - box.width / 2;
        box.y = m_centre.y - box.height / 2;
    }
    if (box.x + box.width - 1 > parentWidth + 2)
        box.x = parentWidth - box.width;
    if (box.x < -2)
    {
        // Narrowed on both sides to keep its centre, but never below what
        // the text needs.
        if (box.width > m_minWidth)
            box.width = std::max(m_minWidth, box.width - 2 * (-box.x - 2));
        box.x = -2;
    }
    if (box.y < 0)
        box.y = 0;
    box.width = std::min(box.width, parentWidth + 4);
    SetSize(box);

    if (!initial)
    {
        // Setting the text again scrolls it back into the widened box.
        long from = 0;
        long to = 0;
        GetSelection(&from, &to);
        ChangeValue(wxString());
        ChangeValue(text);
        SetSelection(from, to);
    }

    if (freeze)
        parent->Thaw();
}
