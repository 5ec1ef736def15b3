/*
 * Builds a small panel with a page field and two direction buttons, and carries values between
 * them and the controller. Values arrive through UpdatePage and UpdateFromEnd, and both of these
 * also show the direction buttons for booklets and hide them otherwise. Input leaves as new events
 * sent through the panel's own event handler: a typed page as an edit event that carries the text,
 * a chosen direction as a button command.
 */
#include "wxPoradiStrany.h"

#include "DataInt.h"
#include "DataVstup.h"
#include "KitEvents.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxRBPanel.h"

#include <wx/cshelp.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int PageOrderId = 7367;
constexpr int FromBeginCommand = 6736;
constexpr int FromEndCommand = 6737;
// The typed page of the selected positions.
constexpr int PageSelectionEntry = 9;
} // namespace

// Command events rise from a child window to its parent, so the wxID_ANY entries catch what the
// field and the radio panel send. The last two handlers do not call Skip: those events end here
// and a different event goes out in their place.
wxBEGIN_EVENT_TABLE(wxPoradiStrany, wxPanel)
    EVT_RADIOBUTTON(wxID_ANY, wxPoradiStrany::OnRadioButton)
    EVT_COMMAND(wxID_ANY, wxEVT_SPINTEXT_CHANGED, wxPoradiStrany::OnPageEntered)
    EVT_COMMAND(wxID_ANY, wxEVT_RADIO_CHOSEN, wxPoradiStrany::OnSelectDirection)
wxEND_EVENT_TABLE()

wxPoradiStrany::wxPoradiStrany(wxWindow* parent)
    : wxPanel(parent, PageOrderId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    RegisterWindow(this);
    const wxString tip = GetTextForKey("INFO/ORDERTIP");
    auto* grid = new wxFlexGridSizer(1);
    auto* label = new wxStaticText(this, wxID_ANY, GetTextForKey("INFO/ORDER"));
    grid->Add(label, 0, wxBOTTOM, 2);
    pageField = new SpinText(this, wxID_ANY, 0, 0, 30, true, false);
    pageField->letterPrefix = true;
    grid->Add(pageField, 1, wxEXPAND | wxBOTTOM, 1);
    radioPanel = new wxRBPanel(this, wxID_ANY);
    auto* box = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts the group on this hidden button and the next two join it, so setting any
    // of the three clears the others. It goes into neither the sizer nor the radio panel's button
    // list.
    noDirection = new wxXRadioButton(radioPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                                     false);
    noDirection->Hide();
    // Ids 1 and 2 are the same numbers that UpdateFromEnd selects and OnSelectDirection accepts;
    // change them together.
    fromBegin = new wxXRadioButton(radioPanel, 1, GetTextForKey("INFO/FROMBEGIN"), wxDefaultPosition, wxDefaultSize, 0,
                                   false);
    fromEnd = new wxXRadioButton(radioPanel, 2, GetTextForKey("INFO/FROMEND"), wxDefaultPosition, wxDefaultSize, 0,
                                 false);
    radioPanel->AddButton(fromBegin);
    radioPanel->AddButton(fromEnd);
    // The panel's size is fixed once at the end of this constructor, so hidden buttons must keep
    // their space or the layout would shift between booklets and other jobs.
    box->Add(fromBegin, 0, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    box->Add(fromEnd, 0, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    radioPanel->SetSizer(box);
    const int height = fromBegin->GetBestSize().y;
    // A best height of 22 limits both buttons to 20; at 19 or less they stay as they are.
    if (height > 19)
        for (wxXRadioButton* button : {fromBegin, fromEnd})
            button->SetMaxSize(wxSize(-1, height - 2));
    grid->Add(radioPanel);
    wxHelpProvider* provider = wxHelpProvider::Get();
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(label),
                             static_cast<wxWindow*>(fromBegin), static_cast<wxWindow*>(fromEnd)})
    {
        window->SetToolTip(tip);
        if (provider)
            provider->AddHelp(window, tip);
    }
    pageField->ApplyToolTip(tip);
    SetSizer(grid);
    SetSize(grid->GetMinSize());
    SetMinSize(grid->GetMinSize());
}

wxPoradiStrany::~wxPoradiStrany() { UnregisterWindow(this); }

void wxPoradiStrany::UpdatePage(int newGroup, int newPage, bool needLetter, bool booklet, bool assigned)
{
    fromBegin->Show(booklet);
    fromEnd->Show(booklet);
    // An assigned group counts as a value even where the page is -1. A page of 0 or more counts
    // whatever the group is.
    hasValue = (assigned && newGroup >= 0) || newPage >= 0;
    if (hasValue)
    {
        group = newGroup;
        // Stored from 1, so newPage 0 gives 1 and -1 gives 0. Without a value, group and page keep
        // their old numbers, so ask HasValue before reading them.
        page = newPage + 1;
        // Group 0 gives A and group 25 gives Z; from 26 on there is no letter.
        const wxString letter =
            needLetter && newGroup >= 0 && newGroup < 26 ? wxString(wxUniChar('A' + newGroup)) : wxString();
        if (pageField->prefixLetter != letter)
        {
            pageField->prefixLetter = letter;
            pageField->UpdateDisplay();
        }
        pageField->SetValue(newPage + 1, newPage >= 0);
    }
    else
    {
        if (!pageField->prefixLetter.empty())
        {
            pageField->prefixLetter.clear();
            pageField->UpdateDisplay();
        }
        pageField->SetValue(0, false);
    }
}

void wxPoradiStrany::UpdateFromEnd(bool isFromEnd, bool booklet, bool uniform)
{
    fromBegin->Show(booklet);
    fromEnd->Show(booklet);
    // 1 and 2 are the button ids, -2 stands for no common direction.
    const int wanted = uniform ? (isFromEnd ? 2 : 1) : -2;
    if (radioPanel->GetSelection() == wanted)
        return;
    // Events are off while the buttons are set, so that a refresh is not reported as a choice of
    // the user. The earlier setting is put back at the end rather than simply switched on.
    const bool send = radioPanel->GetSendEvents();
    radioPanel->SetSendEvents(false);
    if (wanted > 0)
    {
        (wanted == 1 ? fromBegin : fromEnd)->SetValue(true);
        // The button's own value and the panel's selection number are set separately. The early
        // return above compares the number, so the two have to stay in step.
        radioPanel->SetSelectionNumber(wanted);
        radioPanel->Enable(true);
    }
    else
    {
        noDirection->SetValue(true);
        radioPanel->SetSelectionNumber(wanted);
    }
    radioPanel->SetSendEvents(send);
}

void wxPoradiStrany::OnRadioButton(wxCommandEvent& event)
{
    auto* button = dynamic_cast<wxXRadioButton*>(FindWindow(event.GetId()));
    // A button that reports GetUndoSelection has its event stopped here; otherwise Skip lets the
    // event travel on.
    if (button && button->GetUndoSelection())
        return;
    event.Skip();
}

void wxPoradiStrany::OnPageEntered(wxCommandEvent&)
{
    // The number the field read is not used: the controller reads the
    // whole text, letter and all.
    DataVstup entry(pageField->GetText(), PageSelectionEntry, 0, false);
    wxCommandEvent typed(wxEVT_INPLACE_EDIT_DONE, PageOrderId);
    typed.SetClientObject(&entry);
    GetEventHandler()->ProcessEvent(typed);
    // ProcessEvent runs the handlers before it returns, so a local entry is enough to carry the
    // text. The pointer is taken out again because entry ends with this method.
    typed.SetClientObject(nullptr);
}

void wxPoradiStrany::OnSelectDirection(wxCommandEvent& event)
{
    const auto* chosen = dynamic_cast<DataInt*>(event.GetClientObject());
    // Missing client data, or data of another type, gives 0 and is ignored by the next check.
    const int value = chosen ? chosen->value : 0;
    if (value != 1 && value != 2)
        return;
    wxCommandEvent command(wxEVT_BUTTON, value == 1 ? FromBeginCommand : FromEndCommand);
    command.SetEventObject(this);
    GetEventHandler()->ProcessEvent(command);
}
