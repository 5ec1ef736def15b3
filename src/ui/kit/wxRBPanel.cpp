/*
 * Runs radio buttons as one group with a 1-based selection number. Buttons hand their keys to the
 * panel, which moves the focus, sets the new button and sends that button's radio event; OnRadio
 * then reports the choice as wxEVT_RADIO_CHOSEN, or passes the event on when sendEvents is off. A
 * button must be entered with AddButton to be counted. The focusing and undoSelection flags carry
 * a keyboard move between the button and the focus handler.
 */
#include "wxRBPanel.h"

#include "DataInt.h"
#include "KitEvents.h"
#include "WindowRegistry.h"

#include <algorithm>

#include <wx/cshelp.h>

wxXRadioButton::wxXRadioButton(wxWindow* parent, wxWindowID id, const wxString& label,
                               const wxPoint&, const wxSize&, long style, bool registerId)
    : wxVRadioButton(parent, id, label, wxDefaultPosition, wxDefaultSize, style, registerId)
{
    if (dynamic_cast<wxRBPanel*>(parent))
    {
        Bind(wxEVT_CHAR_HOOK, &wxXRadioButton::OnCharHook, this);
        Bind(wxEVT_KILL_FOCUS, &wxXRadioButton::OnKillFocus, this);
    }
}

wxRBPanel* wxXRadioButton::Panel() const
{
    return dynamic_cast<wxRBPanel*>(GetParent());
}

void wxXRadioButton::OnCharHook(wxKeyEvent& event)
{
    wxRBPanel* panel = Panel();
    if (panel && panel->HandleArrowKey(event))
        return;
    event.Skip();
}

void wxXRadioButton::OnKillFocus(wxFocusEvent& event)
{
    // Takes back what Tab did in HandleArrowKey, so the group can be reached by keyboard again.
    if (wxRBPanel* panel = Panel())
        for (wxXRadioButton* button : panel->GetButtons())
            button->AllowKeyboardFocus(true);
    event.Skip();
}

bool wxXRadioButton::TryBefore(wxEvent& event)
{
    // Runs ahead of the handlers and notes that the toolkit delivered the focus event during
    // SetFocusFromKbd, which then need not send its own.
    if (event.GetEventType() == wxEVT_SET_FOCUS && focusing)
        focusEventSeen = true;
    return wxVRadioButton::TryBefore(event);
}

void wxXRadioButton::SetFocusFromKbd()
{
    wxWindow* before = wxWindow::FindFocus();
    focusing = true;
    focusEventSeen = false;
    wxVRadioButton::SetFocus();
    // GTK reports the focus of a window that is not active only once the
    // window becomes active, long after this step; the owners' focus
    // handlers are to see the step while it is a keyboard move.
    if (!focusEventSeen && before != this)
    {
        wxFocusEvent arrived(wxEVT_SET_FOCUS, GetId());
        arrived.SetEventObject(this);
        // OnFocusToButton reads this window to tell a move inside the group from an arrival from
        // outside.
        arrived.SetWindow(before);
        GetEventHandler()->ProcessEvent(arrived);
    }
    // Cleared only after the handlers have run, since OnFocusToButton acts only while it is set. A
    // handler may have asked for the selection to be undone; that request lasts for this one step.
    focusing = false;
    if (undoSelection)
        SetValue(false);
    undoSelection = false;
}

void wxXRadioButton::SetValue(bool value)
{
    if (value)
        if (wxRBPanel* panel = Panel())
            panel->SetSelectionNumber(panel->GetSendEvents() ? panel->NumberOf(this) : -1);
    wxVRadioButton::SetValue(value);
}

wxBEGIN_EVENT_TABLE(wxRBPanel, wxPanel) EVT_RADIOBUTTON(wxID_ANY, wxRBPanel::OnRadio)
    wxEND_EVENT_TABLE()

        wxRBPanel::wxRBPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    // Automatically assigned ids are negative, so only panels with a fixed id are registered; the
    // destructor tests the same way.
    if (id > 0)
        RegisterWindow(this);
}

wxRBPanel::~wxRBPanel()
{
    if (GetId() > 0)
        UnregisterWindow(this);
}

void wxRBPanel::AddButton(wxXRadioButton* button)
{
    buttons.push_back(button);
}

int wxRBPanel::NumberOf(const wxXRadioButton* button) const
{
    const auto it = std::find(buttons.begin(), buttons.end(), button);
    return it == buttons.end() ? 0 : static_cast<int>(it - buttons.begin()) + 1;
}

void wxRBPanel::SetSelection(int n)
{
    // -5 selects the fifth button and disables the panel; other negative numbers clear all buttons
    // and disable it, while 0 clears them and leaves it enabled.
    const int k = n == -5 ? 5 : n;
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->SetValue(k >= 0 && static_cast<int>(i) == k - 1);
    // Set after the loop, because switching a button on records a number of its own, -1 when
    // sendEvents is off.
    selection = k;
    Enable(n >= 0);
}

void wxRBPanel::SetTip(const wxString& text)
{
    SetToolTip(text);
    wxHelpProvider* provider = wxHelpProvider::Get();
    if (provider)
        provider->AddHelp(this, text);
    for (wxXRadioButton* button : buttons)
    {
        button->SetToolTip(text);
        if (provider)
            provider->AddHelp(button, text);
    }
}

bool wxRBPanel::HandleArrowKey(wxKeyEvent& event)
{
    auto* from = dynamic_cast<wxXRadioButton*>(event.GetEventObject());
    switch (event.GetKeyCode())
    {
    case WXK_TAB:
        // With every button refusing keyboard focus, Tab leaves the group instead of stepping to
        // the next button. Returning false lets the toolkit carry out the move.
        if (!event.AltDown())
            for (wxXRadioButton* button : buttons)
                button->AllowKeyboardFocus(false);
        return false;
    case WXK_LEFT:
    case WXK_UP:
        MoveFocus(from, -1);
        return true;
    case WXK_RIGHT:
    case WXK_DOWN:
        MoveFocus(from, 1);
        return true;
    default:
        return false;
    }
}

void wxRBPanel::MoveFocus(wxXRadioButton* from, int step)
{
    const int count = static_cast<int>(buttons.size());
    const int at = NumberOf(from) - 1;
    if (count == 0 || at < 0)
        return;
    // Adding count keeps the sum from going negative: with three buttons, back from the first is
    // (0 - 1 + 3) % 3 = 2, the last.
    wxXRadioButton* to = buttons[(at + step + count) % count];
    to->SetFocusFromKbd();
    // If gaining the focus already selected the button, no second radio event is sent.
    if (to->GetValue())
        return;
    // What the toolkit would do when a click selects the button: set it and
    // report it through the button's own radio event.
    to->SetValue(true);
    wxCommandEvent radio(wxEVT_RADIOBUTTON, to->GetId());
    radio.SetEventObject(to);
    radio.SetInt(1);
    to->GetEventHandler()->ProcessEvent(radio);
}

void wxRBPanel::SetFocus()
{
    if (selection >= 1 && selection <= static_cast<int>(buttons.size()))
        buttons[selection - 1]->SetFocus();
}

void wxRBPanel::OnRadio(wxCommandEvent& event)
{
    // GTK sets a clicked button on without asking the button, so the number
    // follows here as the button's own setter would keep it.
    auto* member = dynamic_cast<wxXRadioButton*>(event.GetEventObject());
    if (member && NumberOf(member) > 0 && member->GetValue())
        selection = sendEvents ? NumberOf(member) : -1;
    if (!sendEvents)
    {
        event.Skip();
        return;
    }
    // This selection is about to be undone by SetFocusFromKbd, so it is not reported.
    if (member && member->GetUndoSelection())
        return;
    // Carries the button's id, not its number. It lives on the stack, so handlers must not keep
    // the pointer after the event.
    DataInt chosen(event.GetId());
    wxCommandEvent out(wxEVT_RADIO_CHOSEN, GetId());
    out.SetEventObject(this);
    out.SetClientObject(&chosen);
    GetEventHandler()->ProcessEvent(out);
    out.SetClientObject(nullptr);
}

// Steps in only when a keyboard move reaches an unselected button. From a sibling, the event goes
// on only if that sibling was selected. From elsewhere, the focus is sent to the selected button,
// or, with none selected, the arrival is marked so that it leaves the button off.
void wxRBPanel::OnFocusToButton(wxFocusEvent& event)
{
    auto* button = dynamic_cast<wxXRadioButton*>(event.GetEventObject());
    if (!button || button->GetValue() || !button->IsFocusing() ||
        !dynamic_cast<wxRBPanel*>(button->GetParent()))
    {
        event.Skip();
        return;
    }
    auto* from = dynamic_cast<wxXRadioButton*>(event.GetWindow());
    if (from && from->GetParent() == button->GetParent())
    {
        if (from->GetValue())
            event.Skip();
        return;
    }
    if (selection >= 1 && selection <= static_cast<int>(buttons.size()))
        buttons[selection - 1]->SetFocus();
    else
        button->SetUndoSelection(true);
}
