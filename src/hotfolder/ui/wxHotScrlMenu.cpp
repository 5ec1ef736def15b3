// The list's context menu: the settings of the clicked folder merged with
// those of the other selected folders, and the folder commands. Choosing an
// entry changes no folder here: the command goes to the palette.

#include "wxHotScrl.h"

#include "CommandData.h"
#include "HotFolderData.h"
#include "MenuPopup.h"
#include "TextTable.h"
#include "wxHot.h"
#include "wxInfo.h"
#include "wxVMenu.h"

#include <algorithm>

wxDEFINE_EVENT(EVT_HOTFOLDER_COMMAND, wxCommandEvent);
wxDEFINE_EVENT(EVT_EDIT_TEMPLATE, wxCommandEvent);

namespace
{

// The message boxes of the template edit.
constexpr int EditInfoMessageId = 29;
// The template edit ends in one of these two boxes: 29 when the palette reports success, 3 when it
// answers 0.
constexpr int TemplateErrorMessageId = 3;

// Values that stand for "the folders differ".
constexpr int MixedOutputAction = 5;
// Both marks work only while no folder uses them as a real action. Output actions run from 0 to 4,
// so 5 is free there.
constexpr int MixedInputAction = 2;
// An en dash and a blank.
constexpr const char* MixedMark = "\xE2\x80\x93 ";

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// A log that is always created covers imposition errors too, so createLog on gives true whatever
// logOnImpositionError holds. The switch is passed separately so that the caller can use the
// merged value instead of the record's own.
bool EffectiveLogOnError(const HotFolderData& data, bool createLog)
{
    return createLog ? true : data.logOnImpositionError;
}

} // namespace

// With no anchor, a selection of {4} gives 4 and {2, 4} gives -1; with anchor 2 both give 2,
// because the anchor wins even over a larger selection. OnMenuUpdateUI repeats this condition for
// the template entries, so change the two together.
int wxHotScrl::TargetRow() const
{
    if (m_anchor != -1)
        return m_anchor;
    return m_selection.size() == 1 ? m_selection.front() : -1;
}

void wxHotScrl::ShowContextMenu(int row, const wxPoint& position)
{
    // Row -1 passes this test on purpose: the menu then opens without a target, the anchor becomes
    // -1 and the entries that need an anchor are disabled.
    if (row >= GetRowCount())
        return;
    m_anchor = row;
    HotFolderData record;
    AskFolderData(row, record);
    std::unique_ptr<wxMenu> menu = BuildContextMenu(record);
    // m_menu must be set before UpdateUI, since the rule for the log on imposition errors looks up
    // the create-log entry through it and disables its own entry when the pointer is null.
    m_menu = menu.get();
    menu->UpdateUI();
    // The palette's frame must not take the menu's mouse work for its own
    // (moving or resizing the palette) while the menu is up.
    wxHot* palette = nullptr;
    // The palette may sit several parents up. When no wxHot is among them the pointer stays null
    // and the menu opens without the flag.
    for (wxWindow* up = GetParent(); up && !palette; up = up->GetParent())
        palette = dynamic_cast<wxHot*>(up);
    if (palette)
        palette->menuOpen = true;
    RunMenuPopup(*this, *menu, position);
    if (palette)
        palette->menuOpen = false;
    // The menu is destroyed when this function returns, so the pointer has to be cleared before a
    // later update event could follow it.
    m_menu = nullptr;
}

// Each selected folder is compared with the clicked record, not with the others: if none differs
// from the record, none differs from another. With an empty selection nothing is mixed and the
// menu shows the record alone. The list of mixed entries is rebuilt on every call.
std::unique_ptr<wxMenu> wxHotScrl::BuildContextMenu(const HotFolderData& record)
{
    HotFolderData merged = record;
    m_mixedEntries.clear();
    bool mixedActive = false;
    bool mixedCopyLog = false;
    bool mixedXml = false;
    bool mixedCreateLog = false;
    bool mixedLogOnError = false;
    bool mixedPreflight = false;
    // Keeps the answers for the second pass below, so the palette is asked only once per selected
    // row.
    std::vector<HotFolderData> selected;
    for (int row : m_selection)
    {
        HotFolderData data;
        AskFolderData(row, data);
        selected.push_back(data);
        mixedActive = mixedActive || data.active != record.active;
        if (data.outputAction != record.outputAction)
            merged.outputAction = MixedOutputAction;
        if (data.inputAction != record.inputAction)
            merged.inputAction = MixedInputAction;
        mixedCopyLog = mixedCopyLog || data.copyLog != record.copyLog;
        mixedXml = mixedXml || data.xmlControl != record.xmlControl;
        mixedCreateLog = mixedCreateLog || data.createLog != record.createLog;
        mixedPreflight = mixedPreflight || data.preflightErrorsFatal != record.preflightErrorsFatal;
    }
    // These resets must come before the second pass, which reads merged.createLog. When the log
    // switch is mixed it is false by then, and the record is compared by its stored
    // logOnImpositionError.
    if (mixedActive)
        merged.active = false;
    if (mixedCopyLog)
        merged.copyLog = false;
    if (mixedXml)
        merged.xmlControl = false;
    if (mixedCreateLog)
        merged.createLog = false;
    if (mixedPreflight)
        merged.preflightErrorsFatal = false;
    // Whether a log is written on an imposition error follows from the log
    // switch: it is compared as it takes effect.
    for (const HotFolderData& data : selected)
        mixedLogOnError = mixedLogOnError || EffectiveLogOnError(data, data.createLog) !=
                                                 EffectiveLogOnError(record, merged.createLog);
    if (mixedLogOnError)
        merged.logOnImpositionError = false;

    const bool renameOutput = m_owner.RenameOutput();
    auto menu = std::make_unique<wxVMenu>();
    const auto check = [&](int id, const char* key, bool checked, bool mixed)
    {
        // GTK shows no picture on a check entry: a setting on which the
        // folders differ is unchecked with a dash before its label.
        wxMenuItem* item = menu->AppendCheckItem(id, mixed ? wxString::FromUTF8(MixedMark) + Text(key) : Text(key));
        // A mixed entry starts unchecked, so the first click on it sends true.
        item->Check(checked && !mixed);
        if (mixed)
            m_mixedEntries.push_back(id);
        return item;
    };

    menu->Append(HotMenu::EditTemplate, Text("HOT/EDITTMPL"));
    menu->Append(HotMenu::ReplaceWithActual, Text("HOT/REPLWITHACTUAL"));
    menu->Append(HotMenu::ReplaceWithSaved, Text("HOT/REPLWITHSAVED"));
    menu->AppendSeparator();
    check(HotMenu::Active, "HOT/ACTIVE", merged.active, mixedActive);
    menu->AppendSeparator();

    menu->Append(HotMenu::OutputCaption, Text("HOT/OUTPUTFILES"));
    // For a mixed group only its first id is recorded, standing for all five output entries.
    const bool outputMixed = merged.outputAction == MixedOutputAction;
    if (outputMixed)
        m_mixedEntries.push_back(HotMenu::NoAction);
    const char* const outputKeys[] = {"HOT/NOACTION", "HOT/OPENACRO", "HOT/OPENOTHER",
                                      "HOT/MOVEOUTPUT", "HOT/COPYOUTPUT"};
    // A radio group always shows one entry as chosen, so plain entries are used when the folders
    // differ. The position in outputKeys is the action number and gives the id: action 3 is 7472 +
    // 3 = 7475.
    for (int action = 0; action < 5; ++action)
    {
        const int id = HotMenu::NoAction + action;
        if (outputMixed)
            menu->Append(id, Text(outputKeys[action]));
        else
            menu->AppendRadioItem(id, Text(outputKeys[action]));
    }
    // The guard matters: the mixed value 5 would give 7477, which is MoveInput and not an output
    // action.
    if (!outputMixed)
        menu->Check(HotMenu::NoAction + merged.outputAction, true);
    // The mixed value matches neither action, so folders with different output actions leave the
    // copy-log entry unchecked and disabled.
    const bool movesOrCopies = merged.outputAction == HotFolderData::ActionMove ||
                               merged.outputAction == HotFolderData::ActionCopy;
    wxMenuItem* copyLog =
        check(HotMenu::CopyLog, "HOT/COPYLOG", movesOrCopies && merged.copyLog, mixedCopyLog);
    copyLog->Enable(movesOrCopies);
    menu->AppendSeparator();

    menu->Append(HotMenu::InputCaption, Text("HOT/INPUTFILES"));
    // The mixed display needs renaming to be on. Without it the choice is fixed for every folder,
    // so differing stored values do not count and the radio pair below is built.
    const bool inputPlain = merged.inputAction == MixedInputAction && renameOutput;
    if (inputPlain)
    {
        m_mixedEntries.push_back(HotMenu::MoveInput);
        menu->Append(HotMenu::MoveInput, Text("HOT/MOVEINPUT"));
        menu->Append(HotMenu::DeleteInput, Text("HOT/DELETEINPUT"));
    }
    else
    {
        menu->AppendRadioItem(HotMenu::MoveInput, Text("HOT/MOVEINPUT"));
        menu->AppendRadioItem(HotMenu::DeleteInput, Text("HOT/DELETEINPUT"));
        // With renaming off, DeleteInput is checked even for a record that stores InputMove.
        const bool moves = renameOutput && merged.inputAction == HotFolderData::InputMove;
        menu->Check(moves ? HotMenu::MoveInput : HotMenu::DeleteInput, true);
    }
    menu->Enable(HotMenu::MoveInput, renameOutput || merged.xmlControl);
    check(HotMenu::InputXml, "HOT/INPUTXML", merged.xmlControl, mixedXml);
    menu->AppendSeparator();

    check(HotMenu::PreflightFatal, "HOT/PREFLIGHTERRORASFATAL", merged.preflightErrorsFatal,
          mixedPreflight);
    check(HotMenu::CreateLog, "HOT/CREATELOG", merged.createLog, mixedCreateLog);
    // While the log is always created this entry shows checked and cannot be changed, matching
    // EffectiveLogOnError; the stored value shows again once createLog is off.
    wxMenuItem* logOnError =
        check(HotMenu::LogOnImpositionError, "HOT/CREATELOGONIMPOERR",
              merged.createLog || merged.logOnImpositionError, mixedLogOnError);
    logOnError->Enable(!merged.createLog);
    menu->AppendSeparator();

    // The palette's own keys for these two.
    menu->Append(HotMenu::SelectAll, Text("HOT/SELECTALL") + wxS("\tCtrl-A"));
    menu->Append(HotMenu::Deselect, Text("HOT/DESELECT") + wxS("\tCtrl-D"));
    menu->AppendSeparator();
    menu->Append(HotMenu::DeleteFolders, Text("HOT/DELETEFOLDERS"));
    menu->Append(HotMenu::MoveFolder, Text("HOT/MOVEFOLDER"));
    menu->Append(HotMenu::ImportFolder, Text("HOT/IMPORTFOLDER"));

    // The commands and the enable rules are the list's, whoever pops the
    // menu up.
    menu->Bind(wxEVT_MENU, &wxHotScrl::OnMenu, this);
    menu->Bind(wxEVT_UPDATE_UI, &wxHotScrl::OnMenuUpdateUI, this);
    return menu;
}

// Runs for each entry when the menu updates, after BuildContextMenu has set its own states, so an
// Enable here replaces the one given there. Entries that act on the selection need one, and the
// single-folder ones need a row.
void wxHotScrl::OnMenuUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    const bool anySelected = !m_selection.empty();
    switch (id)
    {
    case HotMenu::EditTemplate:
    case HotMenu::ReplaceWithActual:
    case HotMenu::ReplaceWithSaved:
        event.Enable(m_anchor != -1 || m_selection.size() == 1);
        break;
    case HotMenu::DeleteFolders:
    case HotMenu::MoveFolder:
    case HotMenu::NoAction:
    case HotMenu::NoAction + 1:
    case HotMenu::NoAction + 2:
    case HotMenu::NoAction + 3:
    case HotMenu::CopyOutput:
    case HotMenu::DeleteInput:
    case HotMenu::CreateLog:
    case HotMenu::Active:
    case HotMenu::InputXml:
    case HotMenu::PreflightFatal:
    case HotMenu::Deselect:
        event.Enable(anySelected);
        break;
    case HotMenu::ImportFolder:
        event.Enable(true);
        break;
    case HotMenu::SelectAll:
        // Disabled once all rows are selected, and also for an empty list, where 0 < 0 is false.
        event.Enable(static_cast<int>(m_selection.size()) < GetRowCount());
        break;
    case HotMenu::MoveInput:
        event.Enable(m_anchor != -1 && m_owner.RenameOutput());
        break;
    case HotMenu::LogOnImpositionError:
    {
        // A mixed create-log entry is unchecked, so it leaves this one enabled.
        const wxMenuItem* createLog = m_menu ? m_menu->FindItem(HotMenu::CreateLog) : nullptr;
        event.Enable(m_anchor != -1 && createLog && !createLog->IsChecked());
        break;
    }
    // This rule may only disable. Enabling here would undo the state built for output actions that
    // neither move nor copy, which is not known at this point.
    case HotMenu::CopyLog:
        // Otherwise as built.
        if (m_anchor == -1)
            event.Enable(false);
        break;
    default:
        event.Skip();
        break;
    }
}

// The event is handled before ProcessWindowEvent returns, so the data can live on the stack. The
// pointer is to the list's own selection, not a copy: a handler that changes the selection while
// walking it changes the vector under its loop.
void wxHotScrl::SendFolderCommand(int id, int row, bool checked, bool withSelection)
{
    DataString data;
    data.number = row;
    data.flag = checked;
    data.pointer = withSelection ? &m_selection : nullptr;
    wxCommandEvent event(EVT_HOTFOLDER_COMMAND, id);
    event.SetEventObject(this);
    event.SetClientObject(&data);
    ProcessWindowEvent(event);
    // Drops the pointer to the local data before that goes out of scope.
    event.SetClientObject(nullptr);
}

void wxHotScrl::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    switch (id)
    {
    case HotMenu::EditTemplate:
    {
        const int row = TargetRow();
        if (row == -1)
            return;
        DataString data;
        // The number carries the row out and the answer back, so the palette must overwrite it: a
        // row 4 left in place would read as an opened template.
        data.number = row;
        wxCommandEvent edit(EVT_EDIT_TEMPLATE, HotMenu::EditTemplate);
        edit.SetEventObject(this);
        edit.SetClientObject(&data);
        ProcessWindowEvent(edit);
        edit.SetClientObject(nullptr);
        // Below 0: the user kept the current job at the save question and
        // needs no message.
        if (data.number < 0)
            return;
        const bool opened = data.number != 0;
        wxInfo box(this, opened ? EditInfoMessageId : TemplateErrorMessageId, opened, InfoOk,
                   Text(opened ? "HOT/EDITINFO" : "HOT/TEMPLATENOTFOUND"),
                   Text(opened ? "MSG/INFO" : "MSG/ERROR"));
        box.ShowModal();
        return;
    }
    // Import needs no target, so the row may be -1, and the selection is left out.
    case HotMenu::ImportFolder:
        SendFolderCommand(id, m_anchor, false, false);
        return;
    case HotMenu::SelectAll:
        SelectAll();
        return;
    case HotMenu::Deselect:
        DeselectAll();
        return;
    case HotMenu::CreateLog:
    case HotMenu::Active:
    case HotMenu::LogOnImpositionError:
    case HotMenu::CopyLog:
    case HotMenu::InputXml:
    case HotMenu::PreflightFatal:
        // IsChecked gives the state after the click. The row is the anchor alone, without
        // TargetRow's fallback to a single selected row.
        SendFolderCommand(id, m_anchor, event.IsChecked(), true);
        return;
    default:
        break;
    }
    // The ranges rely on consecutive ids: 5606 to 5608 are the two replace commands and the
    // delete, 7472 to 7478 the five output and two input actions. A new id placed inside them is
    // sent to the palette too. Anything else, such as the captions, is skipped.
    if ((id >= HotMenu::ReplaceWithActual && id <= HotMenu::DeleteFolders) ||
        id == HotMenu::MoveFolder || (id >= HotMenu::NoAction && id <= HotMenu::DeleteInput))
        SendFolderCommand(id, TargetRow(), false, true);
    else
        event.Skip();
}
