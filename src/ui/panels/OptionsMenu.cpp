/*
 * Builds the palettes' popup menus from the current preferences and carries out the chosen items.
 * A choice comes back as a command event on the palette, which changes a preference or the
 * controller, runs an imposition command or asks the application for the mark details. Where a
 * choice can change which items are offered, the content is laid out again afterwards, and the
 * docks follow if its layout changed. Marks commands that ran elsewhere enter through the
 * installed hooks and end in the same relayout.
 */
#include "OptionsMenu.h"

#include "CProstredi.h"
#include "CanvasToolCommands.h"
#include "ControlWrappers.h"
#include "DialogHandOver.h"
#include "DockLists.h"
#include "EditingServices.h"
#include "Montaz.h"
#include "OneMarkInfo.h"
#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVMenu.h"

#include <wx/app.h>
#include <wx/event.h>

namespace
{

// The mark-kind controls of the marks palette, in menu order.
struct MarkRow
{
    // The id that marks commands carry; MarkControlIdFor turns it into controlId, under which the
    // preferences and the menu items know the control.
    int checkBoxId;
    int controlId;
    const char* textKey;
};

constexpr MarkRow MarkRows[] = {
    {6566, 3821, "MARKS/TRIM"},    {6570, 3825, "MARKS/CENTRE"},     {6567, 3822, "MARKS/BLEED"},
    {6568, 3823, "MARKS/REG"},     {6574, 3826, "MARKS/IN"},         {6578, 3827, "MARKS/COLOR"},
    {6579, 3828, "MARKS/GRAY"},    {6580, 3829, "MARKS/STRIP"},      {6589, 3830, "MARKS/CENTRELINE"},
    {6569, 3824, "MARKS/INFO"},    {6593, 3831, "MARKS/CUTMARK"},    {6594, 3832, "MARKSDET/CUSTPDF"},
    {6641, 3833, "MARKS/CUSTMARKSVAR"},
};

// The register marks around positions take the place of the inner marks in
// a free layout.
constexpr int InnerMarksControl = 3826;

// Palettes whose only item is the docking switch.
bool OffersDockingOnly(int id) { return id == 3621 || id == 3624 || id == 7515; }
constexpr int CheckPaletteId = 3612;

// While empty, RunImpositionCommand goes to the controller instead.
ImpositionCommandRunner commandRunner;

CProstredi* Controller() { return Palettes.controller; }

// Null while there is no controller, so callers have to test the result.
PredvolbyData* Preferences()
{
    CProstredi* controller = Controller();
    return controller ? controller->GetSettings() : nullptr;
}

bool HasHiddenControls()
{
    const PredvolbyData* preferences = Preferences();
    return preferences && !preferences->GetHiddenControls().empty();
}

// Without preferences a control counts as shown, so its menu item comes up ticked.
bool IsShown(int controlId)
{
    const PredvolbyData* preferences = Preferences();
    return !preferences || preferences->IsControlShown(controlId);
}

bool CurrentImpositionIsFree()
{
    CProstredi* controller = Controller();
    const Montaz* imposition = controller ? controller->FindCurrentMontaz() : nullptr;
    return imposition && imposition->IsFreeLayout();
}

// An installed runner replaces the controller completely, and its result is returned as it is.
// With neither a runner nor a controller the answer is false.
bool RunImpositionCommand(int id, int value)
{
    if (commandRunner)
        return commandRunner(id, value);
    CProstredi* controller = Controller();
    return controller && controller->DoImpositionCommand(id, value, true, true);
}

wxFrPanel* FindPalette(int id) { return dynamic_cast<wxFrPanel*>(wxWindow::FindWindowById(id)); }

// The content re-evaluates its items; the docks follow when its layout
// changed.
void RelayoutContent(wxFrPanel& palette)
{
    // UpdateLayout must run first: its result decides whether the docks are touched at all.
    wxTPanel* content = palette.GetTPanel();
    if (content && content->UpdateLayout(true))
        RelayoutPanels(-1, DockState::Floating, false, false, false, palette.dockState == DockState::Floating,
                       nullptr);
}

// Pops the menu up with the palette's menu-open flag set around it.
void PopUpOnPalette(wxFrPanel& palette, wxWindow& window, wxMenu& menu, const wxPoint& position)
{
    palette.menuOpen = true;
    RunMenuPopup(window, menu, position);
    palette.menuOpen = false;
}

void FillMarksMenu(wxVMenu& menu, const wxTPanel* content)
{
    menu.Append(wxID_ANY, GetTextForKey(wxS("MARKS/SHOWMARKS")));
    menu.Append(OptionsMenuId::ShowAllControls, GetTextForKey(wxS("MARKS/SHOWALL")))
        ->Enable(HasHiddenControls());
    menu.AppendSeparator();
    const bool freeLayout = CurrentImpositionIsFree();
    for (const MarkRow& row : MarkRows)
    {
        // A palette without content gets the full list, since nothing can then say which controls
        // are on offer.
        if (content && !content->IsItemOffered(row.controlId))
            continue;
        // Only the label changes in a free layout. The item keeps id 3826, so both labels tick and
        // store the same preference.
        const wxString key = row.controlId == InnerMarksControl && freeLayout
                                 ? wxString(wxS("MARKSDET/REGISAROUNDPOSITIONS"))
                                 : wxString::FromUTF8(row.textKey);
        menu.AppendCheckItem(row.controlId, GetTextForKey(key))->Check(IsShown(row.controlId));
    }
}

// The one-mark details palette is built by the application from the
// request; an open marks-details palette gives way to it.
void RequestMarkDetails(wxWindow& control, int commandId)
{
    // Destroyed before the request goes out, so the old palette is already on its way when the
    // application builds the new one.
    if (wxFrPanel* details = FindPalette(PaletteId::MarksDetails))
        details->Destroy();
    OneMarkInfo info;
    const wxPoint at = control.GetScreenPosition();
    info.x = at.x;
    info.y = at.y;
    // The two commands differ only in what the request names: the clicked control by its label and
    // id, or a fixed text and value that are the same for every control.
    if (commandId == OptionsMenuId::MarkDetails)
    {
        info.text = control.GetLabel();
        info.value = control.GetId();
    }
    else
    {
        info.text = GetTextForKey(wxS("MARKSDET/SIZE"));
        info.value = 7050;
    }
    wxThreadEvent event(wxEVT_THREAD, OneMarkPaletteEventId);
    event.SetPayload(info);
    // The application builds the palette; the kit's events reach it by one road.
    PostKitThreadEvent(event);
}

bool IsCustomMarkToolOn()
{
    CProstredi* controller = Controller();
    const EditingServices& services = GetEditingServices();
    // The edit-mode service may not be installed; the tool then counts as off.
    if (!controller || !services.getEditMode)
        return false;
    return services.getEditMode(&controller->GetDocument()) == EditModeCustomMarks;
}

void RevealMarkInPalette(DataProstredi*, int command) { OnMarkCommandApplied(command, true); }

} // namespace

int MarkControlIdFor(int checkBoxId)
{
    // For example, 6567 gives 3822. An id that is already a control id matches no row and falls
    // through unchanged, so callers may pass either kind.
    for (const MarkRow& row : MarkRows)
        if (row.checkBoxId == checkBoxId)
            return row.controlId;
    return checkBoxId;
}

void ShowMarkControl(int checkBoxId)
{
    if (PredvolbyData* preferences = Preferences())
        preferences->SetControlShown(MarkControlIdFor(checkBoxId), true);
}

void CheckAdvancedLayout()
{
    // This only ever switches the advanced items on. An imposition that does not need them leaves
    // the user's setting alone.
    CProstredi* controller = Controller();
    wxFrPanel* palette = FindPalette(PaletteId::Appearance);
    if (!controller || !palette || controller->IsShowAdvancedLayout())
        return;
    Montaz* imposition = controller->FindCurrentMontaz();
    if (!imposition || !imposition->NeedsAdvancedOrder())
        return;
    controller->SetShowAdvancedLayout(true);
    RelayoutContent(*palette);
}

void OnMarkCommandApplied(int commandId, bool switchedOn)
{
    // The preference is stored before the palette is looked up, so the control is shown later even
    // if the palette is closed or minimised now. It also has to precede the relayout, which
    // re-evaluates the items.
    if (switchedOn)
        ShowMarkControl(commandId);
    wxFrPanel* palette = FindPalette(PaletteId::Marks);
    if (!palette || !palette->GetTPanel() || palette->GetTPanel()->GetSizeState() == SizeState::Minimised)
        return;
    RelayoutContent(*palette);
}

void InstallOptionsMenuHooks()
{
    // The current tables are read, changed and written back, so that calls installed by others
    // stay in place.
    PaletteFrameworkCalls calls = GetPaletteFrameworkCalls();
    calls.checkAdvancedLayout = &CheckAdvancedLayout;
    calls.showMarkControl = &ShowMarkControl;
    SetPaletteFrameworkCalls(calls);
    EditingServices services = GetEditingServices();
    services.revealMarkInPalette = &RevealMarkInPalette;
    SetEditingServices(services);
}

void SetImpositionCommandRunner(ImpositionCommandRunner runner) { commandRunner = std::move(runner); }

// ---- the palette's side ----

void wxFrPanel::ShowOptionsMenu(const wxPoint& position)
{
    const int id = GetId();
    wxVMenu menu;
    if (id == PaletteId::Marks)
        FillMarksMenu(menu, contentPanel);
    else if (id == PaletteId::Appearance)
    {
        CProstredi* controller = Controller();
        menu.AppendCheckItem(OptionsMenuId::ShowAdvanced, GetTextForKey(wxS("LAYOUT/SHOWADVANCED")))
            ->Check(controller && controller->IsShowAdvancedLayout());
    }
    else if (id == CheckPaletteId || OffersDockingOnly(id))
    {
        if (id == CheckPaletteId)
            menu.Append(OptionsMenuId::CustomiseCheck, GetTextForKey(wxS("MNU/CUSTOMIZECHECK")));
        menu.AppendCheckItem(PaletteCommand::DockingSwitch, GetTextForKey(wxS("MNU/PALETTEDOCKING")))
            ->Check(dockingAllowed);
    }
    else
        return;
    // The menu lives on this stack frame, so it must not be used once this method returns. The
    // relayout below follows whether or not an item was chosen.
    PopUpOnPalette(*this, *this, menu, position);
    RelayoutPanels(-1, DockState::Floating, false, false, false, dockState == DockState::Floating, nullptr);
}

void wxFrPanel::OnPaletteMenuCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // A plain item (the control menu's hide item) comes with -1, which
    // IsChecked would take for a tick: only a check item's 1 is one.
    const bool ticked = event.GetInt() == 1;
    if (id == OptionsMenuId::ShowAdvanced)
    {
        if (CProstredi* controller = Controller())
            controller->SetAdvancedLayout(ticked);
    }
    else if (id >= OptionsMenuId::MarksOwnControl && id <= OptionsMenuId::LastMarkControl)
    {
        // The range 3820 to 3833 takes in both the ticks of the marks menu and the control menu's
        // hide item, whose id is that of the control itself. Hiding 3822 thus stores it as not
        // shown and then runs command 3822 with value 0.
        if (PredvolbyData* preferences = Preferences())
            preferences->SetControlShown(id, ticked);
        if (!ticked)
            RunImpositionCommand(id, 0);
    }
    else if (id == OptionsMenuId::ShowAllControls)
    {
        if (PredvolbyData* preferences = Preferences())
            preferences->ShowAllControls();
    }
    else if (id == OptionsMenuId::MarkDetails || id == OptionsMenuId::MarkDetailsDefault)
    {
        // The details commands learn their control from the menu's invoking window. That works
        // only because the context menu is popped up on the check box and not on the palette.
        auto* menu = wxDynamicCast(event.GetEventObject(), wxMenu);
        auto* control = menu ? dynamic_cast<wxVCheckBox*>(menu->GetInvokingWindow()) : nullptr;
        if (!control)
            return;
        // For custom marks the details command switches the editing tool on instead of opening a
        // palette, and does nothing when the tool is on already.
        if (id == OptionsMenuId::MarkDetails && control->GetId() == OptionsMenuId::CustomMarksControl)
        {
            if (!IsCustomMarkToolOn())
                RunImpositionCommand(OptionsMenuId::CustomMarksCheckBox, 1);
            return;
        }
        RequestMarkDetails(*control, id);
        return;
    }
    else
        return;
    // Reached only by the choices that can change the set of shown items; the others have returned
    // above.
    RelayoutContent(*this);
}

void wxFrPanel::OnMarkControlContextMenu(wxMouseEvent& event)
{
    // The palette is expected two levels up, with the content panel between it and the control.
    // For anything else the event is passed on and no menu opens.
    auto* control = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxWindow* parent = control ? control->GetParent() : nullptr;
    if (!parent || !dynamic_cast<wxFrPanel*>(parent->GetParent()))
    {
        event.Skip();
        return;
    }
    const int id = control->GetId();
    wxVMenu menu;
    // The palette's own control gets neither details of its own nor a hide item, so its menu holds
    // just the default details.
    if (id != OptionsMenuId::MarksOwnControl)
        menu.Append(OptionsMenuId::MarkDetails, GetTextForKey(wxS("MARKS/DETAILS")));
    menu.Append(OptionsMenuId::MarkDetailsDefault, GetTextForKey(wxS("MARKS/DETAILSDEFAULT")));
    if (id != OptionsMenuId::MarksOwnControl)
        menu.Append(id, GetTextForKey(wxS("MARKS/HIDECONTROL")));
    // The static cast relies on the dynamic cast at the top having succeeded for the same window.
    // The position is relative to the control, which is why the control is the window the menu
    // pops up on.
    PopUpOnPalette(*static_cast<wxFrPanel*>(parent->GetParent()), *control, menu, event.GetPosition());
    event.Skip();
}
