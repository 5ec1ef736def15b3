// The window's edit tools and the value events of the palettes: rows,
// columns and positions duplicated or deleted, pages cleared from
// positions, the export drop-down, command check boxes and toggles, the
// bleed-box and rotate-with-sheet menus, the layer menus of the marks, and
// the values the kit's controls commit.

#include "wxMainFrm.h"

#include "CommandDispatch.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataInt.h"
#include "DataProstredi.h"
#include "KitEvents.h"
#include "KitHost.h"
#include "Krizky.h"
#include "LayerMenu.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PaletteData.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "WorkspaceEvents.h"
#include "wxVMenu.h"
#include "wxVTextEntryDialog.h"

#include <wx/checkbox.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <wx/menu.h>
#include <wx/tglbtn.h>

namespace {

// These ids are shared by the handlers below, which bind to them, look windows up by them and pass
// them on as commands. BleedBoxToggle is also the id GetCommandCheck is asked about, and
// LayerButton is also the id under which the printable state is sent, so a changed number has to
// fit both uses.
constexpr int BleedBoxToggle = 6697;
constexpr int RotateWithSheetToggle = 6640;
constexpr int NumberRepeatButton = 7576;
constexpr int RepeatModeCommand = 6530;
constexpr int DontRotate = 9108;
constexpr int RotateRight = 9109;
constexpr int RotateLeft = 9110;
constexpr int LayerButton = 7825;
constexpr int PrinterMarksLayer = 6935;
constexpr int PrinterMarksNoLayer = 6936;
constexpr int MarkDetailsPalette = 7821;
constexpr int MarksDetailsPalette = 3619;
constexpr int RadioCommandPanel = 7490;
constexpr int SpacingPanel = 7790;
constexpr int ExportMenuCommand = 4021;

// Both ends belong to the range: 3735 is inside 3732 to 3735.
bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

// A command that GetCommandCheck can't answer counts as unticked. The call has to stand left of
// the &&, because it fills the flag that is read on the right.
bool CommandChecked(const Montaz& imposition, int id)
{
    bool checked = false;
    return imposition.GetCommandCheck(id, checked) && checked;
}

} // namespace

// Commands that come through the dispatcher get route handlers, while the palettes' own controls
// are bound straight to the window by id.
void wxMainFrm::BindEditTools()
{
    for (CommandRoute route : {CommandRoute::DuplicateRows, CommandRoute::DuplicateColumns, CommandRoute::DeleteRows,
                               CommandRoute::DeleteColumns, CommandRoute::ClearPages})
        dispatch->SetRouteHandler(route, [this](wxCommandEvent& event) { OnEditTool(event); });
    dispatch->SetRouteHandler(CommandRoute::RotateWithSheetMenu,
                              [this](wxCommandEvent& event) { OnRotateWithSheetMenu(event); });
    dispatch->SetRouteHandler(CommandRoute::LayerMenu, [this](wxCommandEvent& event) { OnLayerMenu(event); });
    // A builder that is already installed is kept.
    if (!idleHooks.buildExportMenu)
        idleHooks.buildExportMenu = [this] { return BuildExportMenu(); };

    // The two numbers are the first and last id, both included, so this covers 7442 and 7443.
    Bind(wxEVT_CHECKBOX, &wxMainFrm::OnCommandCheckBox, this, 7442, 7443);
    Bind(wxEVT_CHECKBOX, &wxMainFrm::OnSpacingCheckBox, this, 7416, 7416);
    Bind(wxEVT_CHECKBOX, &wxMainFrm::OnSpacingCheckBox, this, 7533, 7533);
    // Each pair is an inclusive id range. RotateWithSheetToggle (6640) stays out of the table
    // although its neighbour 6641 is in it, because it has a handler of its own.
    for (const auto& range : {std::pair<int, int>{7793, 7812}, {6505, 6505}, {6507, 6507}, {6512, 6512},
                              {6559, 6559}, {6641, 6641}, {6955, 6957}, {BleedBoxToggle, BleedBoxToggle}})
        Bind(wxEVT_TOGGLEBUTTON, &wxMainFrm::OnCommandToggle, this, range.first, range.second);
    Bind(wxEVT_TOGGLEBUTTON, &wxMainFrm::OnRotateWithSheetToggle, this, RotateWithSheetToggle);
    Bind(wxEVT_BUTTON, &wxMainFrm::OnLayerButton, this, LayerButton);
    Bind(wxEVT_BUTTON, &wxMainFrm::OnNumberRepeatButton, this, NumberRepeatButton);
    // Both event types end in one handler, which tells them apart by class when it reports a
    // result back.
    Bind(MarkCommandEvent, &wxMainFrm::OnTextValueCommit, this);
    Bind(wxEVT_VALUE_CHANGED, &wxMainFrm::OnTextValueCommit, this);
    Bind(wxEVT_RADIO_CHOSEN, &wxMainFrm::OnIntRecord, this);
    Bind(wxEVT_SPINTEXT_CHANGED, &wxMainFrm::OnNumberRecord, this);
    Bind(wxEVT_TEXTPANEL_CLICK, &wxMainFrm::OnSwitchRecord, this);
}

// ---- position edit tools ----

void wxMainFrm::OnEditTool(wxCommandEvent& event)
{
    // Five operations arrive under nine ids: 4011 to 4015, and the twins 3732 to 3735 for all but
    // clearing pages.
    const int id = event.GetId();
    // The menu twins (3732 to 3735) come by key too: they run only when
    // their item may.
    if (InRange(id, 3732, 3735) && !dispatch->CanRunCommand(event))
        return;
    // The command is recorded before the document and mode are tested, so it counts as the last
    // command even when nothing can be edited.
    RecordCommand(id);
    ClearLastClickedWindow();
    Montaz* current = GetCurrentMontaz();
    if (!current || controller->GetMode() == DataProstredi::ModeQuick)
        return;
    // This runs ahead of the edit, whether or not the edit then finds something to change.
    controller->NotifyDataChanged(true);
    // Each operation lays the imposition out again and records its own
    // undo step when it changed something.
    switch (id)
    {
    // The two id series don't run in parallel: 4013 and 4014 pair with 3732 and 3733, but 4011 and
    // 4012 pair with 3734 and 3735.
    case 4014:
    case 3733:
        current->DuplicateColumns();
        break;
    case 4013:
    case 3732:
        current->DuplicateRows();
        break;
    case 4012:
    case 3735:
        current->DeleteSelectedColumns();
        break;
    case 4011:
    case 3734:
        current->DeleteSelectedRows();
        break;
    case 4015:
        current->DeleteSelectedPages();
        break;
    default:
        break;
    }
}

// ---- export ----

wxMenu* wxMainFrm::BuildExportMenu()
{
    // The menu is created with new and passes to whoever called the builder. Without a controller
    // it is built with no accelerators.
    auto* menu = new wxVMenu(controller ? controller->GetAccel() : nullptr, true);
    menu->Append(3766, GetTextForKey("MNU/FILE/GENERSTATIC"), GetTextForKey("MNU/FILE/GENERSTATICTIP"));
    menu->Append(3767, GetTextForKey("MNU/FILE/GENERVARIABLEDATA"), GetTextForKey("MNU/FILE/GENERVARIABLETIP"));
    menu->Append(3768, GetTextForKey("MNU/FILE/GENERBOTH"), GetTextForKey("MNU/FILE/GENERBOTHTIP"));
    return menu;
}

// ---- check boxes and toggles ----

void wxMainFrm::OnCommandCheckBox(wxCommandEvent& event)
{
    RecordCommand(event.GetId());
    // The tick travels as the command's value, with any nonzero event value reduced to 1.
    if (GetCurrentMontaz())
        controller->DoImpositionCommand(event.GetId(), event.GetInt() != 0 ? 1 : 0, true, true);
}

void wxMainFrm::OnSpacingCheckBox(wxCommandEvent& event)
{
    RecordCommand(event.GetId());
    if (GetCurrentMontaz())
        controller->SetShiftOrSpacing(event.GetInt() != 0 ? 1 : 0);
}

void wxMainFrm::OnCommandToggle(wxCommandEvent& event)
{
    const int id = event.GetId();
    RecordCommand(id);
    if (!GetCurrentMontaz())
        return;
    // The bleed box leaves here because its new state comes from the menu choice and not from the
    // click.
    if (id == BleedBoxToggle)
    {
        ShowBleedBoxMenu(dynamic_cast<wxWindow*>(event.GetEventObject()));
        return;
    }
    controller->DoImpositionCommand(id, event.GetInt() != 0 ? 1 : 0, true, true);
}

// The toggle may be null, when the event didn't come from a window; the menu then opens without a
// button to correct.
void wxMainFrm::ShowBleedBoxMenu(wxWindow* toggle)
{
    const Montaz* current = GetCurrentMontaz();
    // With no current imposition the state stays true, and the menu shows the bleed box as
    // enabled.
    bool state = true;
    if (current)
        current->GetCommandCheck(BleedBoxToggle, state);
    // The click flipped the button; it shows the job's state until a choice
    // changes it.
    if (auto* button = dynamic_cast<wxToggleButtonBase*>(toggle))
        button->SetValue(state);
    wxVMenu menu(controller->GetAccel(), true);
    menu.SetHideShortcuts(true);
    // The two items are opposites of one state, so exactly one of them is ticked.
    if (wxMenuItem* on = menu.AppendCheckItem(9169, GetTextForKey("INFO/MNU/BLEEDBOXENABLED")))
        on->Check(state);
    if (wxMenuItem* off = menu.AppendCheckItem(9170, GetTextForKey("INFO/MNU/BLEEDBOXDISABLED")))
        off->Check(!state);
    // The menu is a local object, so nothing may use it after this function returns.
    PopupMenuAtMouse(menu);
}

// ---- rotate with the sheet ----

void wxMainFrm::OnRotateWithSheetToggle(wxCommandEvent& event)
{
    RecordCommand(RotateWithSheetToggle);
    Montaz* current = GetCurrentMontaz();
    if (!current)
        return;
    auto* toggle = dynamic_cast<wxToggleButtonBase*>(event.GetEventObject());
    // One selected mark that isn't placed per position is enough to offer the full menu. An empty
    // selection leaves anchored false and takes the short way without a menu, like a selection
    // made up of per-position marks only.
    std::vector<CustomMark*> selected;
    current->GetKrizky().GetCustomMarks().GetSelected(selected);
    bool anchored = false;
    for (const CustomMark* mark : selected)
        anchored = anchored || !mark->IsOnPositions();
    if (!anchored)
    {
        // Marks placed per position turn only with the sheet or not at all.
        const int id = CommandChecked(*current, DontRotate) ? RotateLeft : DontRotate;
        // The click swaps two states: with 9108 ticked it sends 9110, otherwise 9108. RotateRight
        // (9109) can't be reached on this path.
        DataInt record(0);
        record.flag = true;
        controller->DoMarksValueCommand(id, record);
        return;
    }
    wxVMenu menu(controller->GetAccel(), true);
    menu.SetHideShortcuts(true);
    // Remembers whether one of the three directions is ticked, which decides on the extra row
    // below.
    bool any = false;
    for (const auto& [id, key] : {std::pair<int, const char*>{DontRotate, "CUSTOM/DONTROTATE"},
                                  {RotateRight, "CUSTOM/ROTATERIGHT"},
                                  {RotateLeft, "CUSTOM/ROTATELEFT"}})
    {
        const bool ticked = CommandChecked(*current, id);
        any = any || ticked;
        if (wxMenuItem* item = menu.AppendCheckItem(id, GetTextForKey(key)))
            item->Check(ticked);
    }
    // No ticked direction means that none of them describes the whole selection. A ticked but
    // disabled row says so and can't be chosen.
    if (!any)
        if (wxMenuItem* different = menu.AppendCheckItem(wxID_ANY, GetTextForKey("CUSTOM/ROTATEDIFFERENT")))
        {
            different->Check(true);
            different->Enable(false);
        }
    // The button stays pressed while its menu is up, then shows the marks.
    if (toggle)
        toggle->SetValue(true);
    PopupMenuAtMouse(menu);
    // The imposition is fetched again, since the one from before the menu may be gone once it
    // closes. The button then ends up pressed unless "don't rotate" is ticked.
    if (toggle && (current = GetCurrentMontaz()) != nullptr)
        toggle->SetValue(!CommandChecked(*current, DontRotate));
}

void wxMainFrm::OnRotateWithSheetMenu(wxCommandEvent& event)
{
    int id = event.GetId();
    RecordCommand(id);
    const Montaz* current = GetCurrentMontaz();
    if (!current)
        return;
    const FRect& sheet = current->GetSheetRect();
    // The record carries the sheet's shape: 1000 by 700 gives 0x10000, 700 by 1000 gives 0, and a
    // square sheet keeps 0x20000.
    int orientation = 0x20000;
    if (sheet.width > sheet.height)
        orientation = 0x10000;
    else if (sheet.width < sheet.height)
        orientation = 0;
    // Unticking a direction means not turning.
    if ((id == RotateRight || id == RotateLeft) && event.GetInt() == 0)
        id = DontRotate;
    // Unlike the direct toggle, which sends 0 with the flag set, the menu choice sends the
    // orientation and leaves the flag as the constructor set it.
    DataInt record(orientation);
    controller->DoMarksValueCommand(id, record);
}

// ---- number marks' repeat mode ----

void wxMainFrm::OnNumberRepeatButton(wxCommandEvent& event)
{
    RecordCommand(event.GetId());
    const Montaz* current = GetCurrentMontaz();
    if (!current)
        return;
    // The two items are the two states of the imposition's repeat mode.
    const bool perPage = CommandChecked(*current, RepeatModeCommand);
    wxVMenu menu(controller->GetAccel(), true);
    // The first row is a title with no command id of its own.
    menu.Append(wxID_ANY, GetTextForKey("CUSTOM/NUMBERREPEATMENUTITLE"), wxString());
    // If the mode can't be read, perPage is false and this item is the ticked one.
    if (wxMenuItem* last = menu.AppendCheckItem(3777, GetTextForKey("CUSTOM/NUMBERREPEATMENULASTPAGE"), wxString()))
        last->Check(!perPage);
    if (wxMenuItem* all = menu.AppendCheckItem(3778, GetTextForKey("CUSTOM/NUMBERREPEATMENUALLPAGES"), wxString()))
        all->Check(perPage);
    PopupMenuAtMouse(menu);
}

// ---- layers ----

wxMenu* wxMainFrm::BuildLayerMenu(int kind)
{
    // The kind is stored because OnLayerMenu gets only an item id and has to know later whose menu
    // was open. Kind 1 stands for the printer marks.
    layerMenuKind = kind;
    const Montaz* current = GetCurrentMontaz();
    if (!current)
        return nullptr;
    const LayerMenuContent content = CollectLayerMenu(*current, kind);
    // The names outlive the local content so that OnLayerMenu can turn an id back into a name:
    // FirstLayer + 2 means layerMenuNames[2]. No more than MaxLayerItems are kept.
    layerMenuNames.assign(content.names.begin(),
                          content.names.begin() + std::min<size_t>(content.names.size(), MaxLayerItems));
    return MakeLayerMenu(content, kind, controller->GetAccel());
}

void wxMainFrm::OnLayerButton(wxCommandEvent& event)
{
    RecordCommand(event.GetId());
    // The pointer frees the menu at the end of the handler, after the popup call has returned.
    std::unique_ptr<wxMenu> menu(BuildLayerMenu(0));
    if (menu)
        PopupMenuAtMouse(*menu);
}

void wxMainFrm::OnLayerRadioClick(wxMouseEvent& event)
{
    // The click is the menu's; the radio button itself never takes it.
    auto* button = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The click counts only if this window is the registered main frame and the pointer is still
    // over the button. The rectangle starts at (0, 0), so on a button 80 wide x = 80 is already
    // outside.
    if (!button || dynamic_cast<wxMainFrm*>(LookupWindow(MainWindowId::Frame)) != this ||
        !wxRect(button->GetClientSize()).Contains(event.GetPosition()))
        return;
    // Kind 1 is what later makes OnLayerMenu apply the choice to the printer marks.
    std::unique_ptr<wxMenu> menu(BuildLayerMenu(1));
    if (menu)
        PopupMenuAtMouse(*menu);
    else
        AskNewLayer(1);
}

void wxMainFrm::OnLayerMenu(wxCommandEvent& event)
{
    // Skipping comes first so that other handlers see the event whichever branch returns below.
    event.Skip();
    const int id = event.GetId();
    RecordCommand(id);
    if (!GetCurrentMontaz())
        return;
    const bool printerMarks = layerMenuKind == 1;
    if (id == LayerMenuId::Printable)
    {
        // The printable state is coded as 1 for yes and 2 for no, never 0, and goes out under the
        // layer button's id.
        DataInt record(event.GetInt() != 0 ? 1 : 2);
        controller->DoMarksValueCommand(LayerButton, record);
        return;
    }
    if (id == LayerMenuId::NewLayer)
    {
        // AskNewLayer refreshes the palettes itself, hence the return.
        AskNewLayer(layerMenuKind);
        return;
    }
    // An empty name takes the marks off their layer.
    if (id == LayerMenuId::NoLayer)
        controller->SetMarksLayerText(printerMarks, wxString());
    else
    {
        // An id below FirstLayer wraps to a huge index, so the single test below rejects ids on
        // both sides of the list.
        const size_t index = static_cast<size_t>(id - LayerMenuId::FirstLayer);
        if (index >= layerMenuNames.size())
            return;
        controller->SetMarksLayerText(printerMarks, layerMenuNames[index]);
    }
    UpdateAfterLayerChange(layerMenuKind, LookupWindow(MarkDetailsPalette));
}

void wxMainFrm::AskNewLayer(int kind)
{
    // The flag is worked out once, before the dialog, so that the hold set here is released
    // further down even if the palette closes in the meantime.
    const bool details = kind == 1 && LookupWindow(MarkDetailsPalette) != nullptr;
    if (details && paletteHooks.holdMarkDetails)
        paletteHooks.holdMarkDetails(true);
    wxVTextEntryDialog dialog(this, wxString(), GetTextForKey("CUSTOM/NEWLAYERTITLE"), wxString(),
                              wxGetMousePosition());
    const bool accepted = RunModalDialog(dialog) == wxID_OK;
    const wxString name = dialog.GetValue();
    // Cancelling or entering nothing leaves the layer as it was, and the imposition must still be
    // there after the dialog. The focus and refresh steps below run in every case.
    if (accepted && !name.empty() && GetCurrentMontaz())
        controller->SetMarksLayerText(kind == 1, name);
    if (kind == 1)
    {
        // The focus follows the layer the marks have now, not the button that was clicked: after a
        // cancel on marks without a layer it goes to PrinterMarksNoLayer.
        const Montaz* current = GetCurrentMontaz();
        const bool onLayer = current && !current->GetMarksTextValue(PrinterMarksLayer).empty();
        if (wxWindow* focus = LookupWindow(onLayer ? PrinterMarksLayer : PrinterMarksNoLayer))
            focus->SetFocus();
        if (details && paletteHooks.holdMarkDetails)
            paletteHooks.holdMarkDetails(false);
    }
    // The palette is looked up again here, because it may have closed while the dialog was up.
    UpdateAfterLayerChange(kind, LookupWindow(MarkDetailsPalette));
}

// For kinds other than 1 the info palette is refreshed and the palette argument is ignored.
void wxMainFrm::UpdateAfterLayerChange(int kind, wxWindow* palette)
{
    if (kind != 1)
    {
        RefreshInfoPalette();
        return;
    }
    // With no details palette for the single mark, the one for several marks is tried. If neither
    // is open there is nothing to update.
    if (!palette)
        palette = LookupWindow(MarksDetailsPalette);
    if (palette && paletteHooks.updatePanelControls)
        paletteHooks.updatePanelControls(palette);
}

// ---- committed values ----

void wxMainFrm::OnTextValueCommit(wxCommandEvent& event)
{
    if (!GetCurrentMontaz())
        return;
    const int id = event.GetId();
    // The control that sent the value is passed along, or null if the sender is not a window.
    const bool taken =
        controller->DoMarkCommand(id, true, true, dynamic_cast<wxWindow*>(event.GetEventObject()));
    // Only this event class has a slot for the answer, and the sender may leave it null. Without
    // an imposition the handler has already returned and the slot keeps its old value.
    if (auto* commit = dynamic_cast<wxMarkCommandEvent*>(&event))
        if (commit->result)
            commit->result->value = taken;
}

void wxMainFrm::OnIntRecord(wxCommandEvent& event)
{
    // The value rides on the event as its client object; a missing record or one of another type
    // gives null and the event is ignored.
    auto* record = dynamic_cast<DataInt*>(event.GetClientObject());
    if (!record || !GetCurrentMontaz())
        return;
    // The id recorded is the control's. For the command panel that is 7490, not the command named
    // by record->value.
    RecordCommand(event.GetId());
    // The command panel's buttons are commands of their own.
    if (event.GetId() == RadioCommandPanel)
        controller->DoImpositionCommand(record->value, 1, true, true);
    else
        controller->DoMarksValueCommand(event.GetId(), *record);
}

void wxMainFrm::OnNumberRecord(wxCommandEvent& event)
{
    auto* record = dynamic_cast<DataFloat*>(event.GetClientObject());
    if (!record || !GetCurrentMontaz())
        return;
    RecordCommand(event.GetId());
    controller->DoImpositionValueCommand(event.GetId(), *record, true);
}

void wxMainFrm::OnSwitchRecord(wxCommandEvent& event)
{
    // This panel is handled before the record is looked at, because its menu needs neither a
    // record nor an imposition.
    if (event.GetId() == SpacingPanel)
    {
        if (workspace)
            workspace->ShowSpacingMenu(SpacingPanel);
        return;
    }
    auto* record = dynamic_cast<DataBool*>(event.GetClientObject());
    if (!record || !GetCurrentMontaz())
        return;
    RecordCommand(event.GetId());
    // The sender decides through the record whether the change gets an undo step.
    controller->DoImpositionBoolCommand(event.GetId(), *record, record->pushUndo);
}
