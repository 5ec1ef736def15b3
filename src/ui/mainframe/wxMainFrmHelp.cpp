// The window's help: the page of the window the help is asked for (the
// palette it came from, else the window clicked last), the what-is-this
// mode, the About box, and the bleed-box menu of the info palette's
// indicator.

#include "wxMainFrm.h"

#include "BusyState.h"
#include "CommandDispatch.h"
#include "CustomMark.h"
#include "HelpTopics.h"
#include "Krizky.h"
#include "MainToolbars.h"
#include "ModalRunner.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "TextTable.h"
#include "wxAbout.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVAuiToolBar.h"
#include "wxVHelpController.h"
#include "wxVHelpProv.h"
#include "wxVMenu.h"

namespace {

constexpr int CanvasId = 7359;
constexpr int InfoPaletteId = 3613;
// The info palette's content mode that shows the custom mark being edited.
constexpr int InfoMarkMode = 2;
constexpr int AboutWindowId = 7503;
constexpr int ContextHelpCommand = 4009;
constexpr int AboutCommand = 5014;
constexpr int BleedBoxIndicatorId = 6697;

// The custom marks' page, when custom marks are shown and some are
// selected; no page otherwise.
HelpTopic SelectedMarksTopic(const Montaz* current)
{
    if (!current || !current->GetKrizky().HasSelectedCustomMark())
        return HelpTopic();
    return CustomMarkHelpTopic(current->GetKrizky().GetSelectedMarksKind() == CustomMark::KindBarcode);
}

void ResetToolbarLooks()
{
    for (const ToolbarSpec& spec : ToolbarSpecs())
        if (wxVAuiToolBar* toolbar = MainToolbars::FindToolbar(spec.paletteId))
            toolbar->ResetToolStates();
}

} // namespace

void wxMainFrm::CreateHelpHandling()
{
    dispatch->SetRouteHandler(CommandRoute::Help, [this](wxCommandEvent& event) { OnHelp(event); });
    dispatch->SetRouteHandler(CommandRoute::ContextHelp, [this](wxCommandEvent& event) { OnContextHelp(event); });
    dispatch->SetRouteHandler(CommandRoute::About, [this](wxCommandEvent& event) { OnAbout(event); });
}

HelpTopic wxMainFrm::GetHelpTopic(wxWindow* window) const
{
    if (!window)
        return HelpTopic();
    const int id = window->GetId();
    if (id == CanvasId)
    {
        const HelpTopic marks = SelectedMarksTopic(GetCurrentMontaz());
        if (marks.HasPage())
            return marks;
    }
    else if (id == InfoPaletteId)
    {
        const auto* palette = dynamic_cast<const wxFrPanel*>(window);
        if (palette && palette->GetTPanel() && palette->GetTPanel()->GetDisplayMode() == InfoMarkMode)
        {
            const Montaz* current = GetCurrentMontaz();
            return CustomMarkHelpTopic(current &&
                                       current->GetKrizky().GetSelectedMarksKind() == CustomMark::KindBarcode);
        }
    }
    return HelpTopicOfWindowId(id);
}

void wxMainFrm::GetPaletteHelpTopic(wxWindow* palette, wxString& page, int& topicId) const
{
    const HelpTopic topic = GetHelpTopic(palette);
    page = topic.page;
    topicId = topic.topicId;
}

wxString wxMainFrm::GetHelpTopicPage(int topicId) const
{
    return HelpPageOfTopic(topicId);
}

void wxMainFrm::ShowHelpTopic(const HelpTopic& topic)
{
    if (!helpController)
        return;
    if (!topic.HasPage())
        helpController->DisplayContents();
    else if (topic.topicId < 1)
        helpController->DisplayPage(topic.page);
    else
        helpController->DisplaySection(topic.topicId);
}

void wxMainFrm::OnHelp(wxCommandEvent& event)
{
    RecordCommand(event.GetId());
    SetFocus();
    // A menu item's event names its menu, no window: then the window
    // clicked last is the one in question.
    wxWindow* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    wxWindow* window = nullptr;
    for (wxWindow* up = from; up && !window; up = up->GetParent())
        if (dynamic_cast<wxFrPanel*>(up))
            window = up;
    wxWindow* clicked = GetLastClickedWindow();
    if (!window)
        window = clicked;
    if (!window)
        window = from;

    HelpTopic topic;
    if (window)
    {
        topic = GetHelpTopic(window);
        if (window == clicked)
            window->SetFocus();
    }
    else
        topic = SelectedMarksTopic(GetCurrentMontaz());
    ShowHelpTopic(topic);
}

void wxMainFrm::OnContextHelp(wxCommandEvent&)
{
    RecordCommand(ContextHelpCommand);
    if (wxWindow* captured = wxWindow::GetCapture())
        captured->ReleaseMouse();
    // The click that follows asks for help as the help button does.
    if (helpProvider)
    {
        helpProvider->SetArmed(true);
        helpProvider->SetRequestOrigin(wxHelpEvent::Origin_HelpButton);
    }
    // The help mode takes the mouse: no tool keeps the pressed or hot look
    // the click on the help tool left, while it runs or after it.
    ResetToolbarLooks();
    RunContextHelp(*this);
    ResetToolbarLooks();
}

void wxMainFrm::OnAbout(wxCommandEvent&)
{
    RecordCommand(AboutCommand);
    BusyState& busy = GetBusyState();
    if (!busy.BeginBusy(1))
        return;
    ClearLastClickedWindow();
    wxAbout about(this, AboutWindowId);
    about.FillTexts();
    RunModalDialog(about);
    busy.EndBusy();
}

bool wxMainFrm::ShowBleedBoxMenu(wxMouseEvent& event)
{
    const auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!from || from->GetId() != BleedBoxIndicatorId || !controller)
        return false;
    // An imposition that cannot say counts as using the bleed box.
    bool used = true;
    if (const Montaz* current = GetCurrentMontaz())
    {
        bool checked = false;
        if (current->GetCommandCheck(BleedBoxIndicatorId, checked))
            used = checked;
    }
    wxVMenu menu(controller->GetAccel(), true);
    menu.SetHideShortcuts(true);
    menu.AppendCheckItem(9169, GetTextForKey("INFO/MNU/BLEEDBOXENABLED"))->Check(used);
    menu.AppendCheckItem(9170, GetTextForKey("INFO/MNU/BLEEDBOXDISABLED"))->Check(!used);
    RunMenuPopup(*this, menu, ScreenToClient(wxGetMousePosition()));
    return true;
}
