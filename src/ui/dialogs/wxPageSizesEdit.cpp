// The editing of the presets editor: the entry check, the name, the numbers
// and boxes, the edit mode, Add and Delete, and the enabled states.

#include "wxPageSizes.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "FRect.h"
#include "LengthUnit.h"
#include "NumberText.h"
#include "Montaz.h"
#include "PosPreset.h"
#include "PredvolbyData.h"
#include "SizePresets.h"
#include "SpinText.h"
#include "TextTable.h"
#include "wxInfo.h"

#include <algorithm>
#include <mutex>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/tglbtn.h>

namespace
{
// MarkField paints this on a refused field. OnUpdateUI puts the normal colour back by comparing
// the field's colour with the stored normal one.
const wxColour WarningBackground(255, 150, 150);
constexpr unsigned MaxPositionPresets = 100;

// The checks for emptiness trim the right end only, which is enough to empty a text of blanks. The
// paths that store a name trim both ends.
wxString Trimmed(wxString text, bool bothEnds)
{
    text.Trim(true);
    if (bothEnds)
        text.Trim(false);
    return text;
}

// 148 × 210 mm in the unit.
void FallbackPositionSize(int unit, double& width, double& height)
{
    switch (unit)
    {
    // 148 / 10 and 210 / 10.
    case 2:
        width = 14.8, height = 21;
        break;
    // 148 / 25.4 = 5.8268 and 210 / 25.4 = 8.2677, the size in inches.
    case 3:
    case 4:
        width = 5.826771653543307, height = 8.267716535433072;
        break;
    // The inch values times 72: 5.8268 * 72 = 419.53 and 8.2677 * 72 = 595.28, the size in points.
    case 5:
    case 6:
        width = 419.5275590551181, height = 595.275590551181;
        break;
    default:
        width = 148, height = 210;
        break;
    }
}
} // namespace

// A SpinText is a compound control: its colour goes through its own setter, and the focus and
// repaint go to the text control inside it, so the pointer is switched to that before the common
// tail.
void wxPageSizes::MarkField(wxWindow* window)
{
    if (auto* field = dynamic_cast<SpinText*>(window))
    {
        field->SetTextBackground(WarningBackground);
        window = field->GetTextCtrl();
    }
    else
        window->SetBackgroundColour(WarningBackground);
    window->SetFocus();
    window->Refresh();
}

SpinText* wxPageSizes::FieldBeyondRange() const
{
    // A length the store could not hold in every unit: it would be written
    // as "inf" and read back as something else.
    for (SpinText* field : {widthField, heightField, margins[0], margins[1], margins[2], margins[3], plateX, plateY})
        if (HasValue(field) && !IsFiniteLength(field->GetValue(), field->GetUnit()))
            return field;
    return nullptr;
}

// Stops at the first failure, in the order name, range, width, height, and marks and focuses that
// field. Because of this side effect it suits user actions, not idle checks; CanConfirm makes the
// same tests silently. An empty list passes, as there is no entry to check.
bool wxPageSizes::ValidateEntry()
{
    if (list->IsEmpty())
        return true;
    if (Trimmed(nameField->GetValue(), false).empty())
    {
        MarkField(nameField);
        return false;
    }
    if (SpinText* field = FieldBeyondRange())
    {
        MarkField(field);
        return false;
    }
    if (mode == PositionSizes)
        return true;
    // The margins must leave something over: width 100 with margins 60 and 40 fails, since 100 is
    // not greater than 100. The test is skipped while one of the three has no value.
    if (HasValue(margins[0]) && HasValue(margins[1]) && HasValue(widthField) &&
        !(widthField->GetValue() > margins[0]->GetValue() + margins[1]->GetValue()))
    {
        MarkField(widthField);
        return false;
    }
    if (HasValue(margins[2]) && HasValue(margins[3]) && HasValue(heightField) &&
        !(heightField->GetValue() > margins[2]->GetValue() + margins[3]->GetValue()))
    {
        MarkField(heightField);
        return false;
    }
    return true;
}

// Repeats the conditions of ValidateEntry without marking anything. OnUpdateUI calls it again and
// again for the OK button, and moving the focus there would pull it away from the user. A rule
// changed in one of the two must be changed in the other.
bool wxPageSizes::CanConfirm() const
{
    if (list->IsEmpty())
        return true;
    if (Trimmed(nameField->GetValue(), false).empty() || FieldBeyondRange())
        return false;
    if (mode == PositionSizes)
        return true;
    if (HasValue(margins[0]) && HasValue(margins[1]) && HasValue(widthField) &&
        !(widthField->GetValue() > margins[0]->GetValue() + margins[1]->GetValue()))
        return false;
    if (HasValue(margins[2]) && HasValue(margins[3]) && HasValue(heightField) &&
        !(heightField->GetValue() > margins[2]->GetValue() + margins[3]->GetValue()))
        return false;
    return true;
}

// True means the change was refused: the user has been told and Update has put the record's values
// back into the form, so the caller must stop without writing. An entry being added is exempt, and
// so are position sizes.
bool wxPageSizes::RefuseReadOnlyChange()
{
    if (adding || mode == PositionSizes)
        return false;
    const DataComboSize* record = RecordAt(list->GetSelection());
    if (!record || !record->readOnly)
        return false;
    Ask(InfoOk, "SHEETDET/NOCHANGE", "MSG/WARNING");
    Update();
    return true;
}

// Looks for another entry with exactly this name, case included. The entry at index is skipped, so
// an unchanged name does not clash with itself.
int wxPageSizes::FindName(int index, const wxString& name) const
{
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (static_cast<int>(i) != index && list->GetString(i) == name)
            return static_cast<int>(i);
    return -1;
}

// Renames the entry holding the record and deletes the other entry; the
// entry keeps its selection (and its remembered place) wherever the list
// now puts it.
static void RenameAndDelete(wxListBox* list, DataComboSize* record, const wxString& name, int other,
                            int& remembered)
{
    // The entry renamed is the selected one, so the record passed in must belong to the selection.
    const int index = list->GetSelection();
    const bool wasRemembered = remembered == index;
    list->SetString(static_cast<unsigned>(index), name);
    if (other < 0)
        return;
    list->Delete(static_cast<unsigned>(other));
    // Deleting shifts the entries behind it: with entry 1 gone, entry 3 becomes entry 2. The
    // record pointer stays the same, so the entry is found again by it and not by the old index.
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetClientObject(i) == record)
        {
            list->SetSelection(static_cast<int>(i));
            if (wasRemembered)
                remembered = static_cast<int>(i);
            break;
        }
}

// Takes the whole form into the record, not just the field that changed. Every refusal comes
// before the first write, so a refused change leaves the record as it was.
void wxPageSizes::ApplyForm(int index)
{
    DataComboSize* record = RecordAt(index);
    if (!record)
        return;
    // Refused as it is entered, before the record takes it.
    if (SpinText* field = FieldBeyondRange())
    {
        MarkField(field);
        return;
    }
    if (mode == PositionSizes)
    {
        // A name that is still the text of the old size follows the new size; a name the user
        // typed is kept. This has to come before the record's width and height are overwritten
        // below, because the old size is what the name is compared with.
        if (HasValue(widthField) && HasValue(heightField) &&
            nameField->GetValue() == FormatPosPreset(record->width, record->height))
            nameField->ChangeValue(FormatPosPreset(widthField->GetValue(), heightField->GetValue()));
    }
    else
    {
        if (RefuseReadOnlyChange())
            return;
        // Looser than ValidateEntry, so that a number can be entered step by step: a side of 0
        // passes, and so does 100 with margins 60 and 40. ValidateEntry still refuses both with
        // those margins when the entry is left.
        auto tooSmall = [this](SpinText* side, SpinText* a, SpinText* b) {
            return HasValue(a) && HasValue(b) && HasValue(side) && side->GetValue() > 0 &&
                   side->GetValue() < a->GetValue() + b->GetValue();
        };
        if (tooSmall(widthField, margins[0], margins[1]) || tooSmall(heightField, margins[2], margins[3]))
        {
            Update();
            return;
        }
    }
    const wxString name = Trimmed(nameField->GetValue(), true);
    // An empty name is not looked up, so an entry not yet named raises no question about
    // duplicates.
    const int other = name.empty() ? -1 : FindName(index, name);
    // OK here means that the other entry of this name is replaced: RenameAndDelete removes it.
    if (other >= 0 && Ask(InfoOk | InfoCancel, "SHEETDET/EXIST", "MSG/QUERY") != InfoOk)
        return;
    RenameAndDelete(list, record, name, other, remembered);
    if (name != nameField->GetValue())
        nameField->ChangeValue(name);
    // A field without a value leaves the record's old number in place.
    if (HasValue(widthField))
        record->width = widthField->GetValue();
    if (HasValue(heightField))
        record->height = heightField->GetValue();
    if (mode == PositionSizes)
        return;
    for (int i = 0; i < 4; ++i)
        if (HasValue(margins[i]))
            record->margins[i] = margins[i]->GetValue();
    record->readOnly = readOnlyBox->GetValue();
    if (mode == SheetSizes)
    {
        // Two flags in one number: 2 is added when the box is not ticked, 1 when the left button
        // is not chosen. Ticked with left gives 0, ticked without left 1, not ticked with left 2.
        // OnCheckBox and OnRadio change the same bits one at a time.
        record->rotation = (rotationBox->GetValue() ? 0 : 2) + (leftButton->GetValue() ? 0 : 1);
        record->option = takeBox->GetValue();
    }
    else
    {
        if (HasValue(plateX))
            record->plateDistX = plateX->GetValue();
        if (HasValue(plateY))
            record->plateDistY = plateY->GetValue();
        // The same record field that takeBox fills for sheets; its meaning depends on the mode.
        record->option = backBox->GetValue();
    }
}

void wxPageSizes::OnNumberChanged(wxCommandEvent&)
{
    const int index = list->GetSelection();
    if (index >= 0)
        ApplyForm(index);
}

// ---- the name ----

void wxPageSizes::CommitNameFor(wxWindow* taking)
{
    // ProcessEvent runs the handler before it returns, so the window pointer in the client data is
    // used while the focus change is still being dealt with.
    wxCommandEvent commit(wxEVT_PRESET_NAME_COMMITTED, nameField->GetId());
    commit.SetEventObject(nameField);
    commit.SetClientData(taking);
    GetEventHandler()->ProcessEvent(commit);
}

void wxPageSizes::OnNameKillFocus(wxFocusEvent& event)
{
    // The native control needs to see its own loss of focus, so the event is passed on in every
    // case.
    event.Skip();
    wxWindow* taking = event.GetWindow();
    if (taking)
    {
        // Leaving for Cancel commits nothing, so no question about a duplicate name comes up while
        // the changes are being dropped.
        if (taking->GetId() != wxID_CANCEL)
            CommitNameFor(taking);
        return;
    }
    // GTK often tells no window even when the focus moves within the
    // dialog: once the change is done the focused window is asked for, and
    // a focus that has left the dialog commits nothing.
    CallAfter([this] {
        wxWindow* focused = wxWindow::FindFocus();
        if (focused && focused != nameField && wxGetTopLevelParent(focused) == this &&
            focused->GetId() != wxID_CANCEL)
            CommitNameFor(focused);
    });
}

void wxPageSizes::OnNameCommitted(wxCommandEvent& event)
{
    const int index = list->GetSelection();
    if (index < 0)
        return;
    const wxString name = Trimmed(nameField->GetValue(), true);
    const int other = FindName(index, name);
    if (other >= 0 && Ask(InfoOk | InfoCancel, "SHEETDET/EXIST", "MSG/QUERY") != InfoOk)
    {
        // The list still holds the name from before the edit, so it serves as the undo value.
        nameField->ChangeValue(list->GetString(static_cast<unsigned>(index)));
        auto* taking = static_cast<wxWindow*>(event.GetClientData());
        // When the focus goes to the list, the click may also move the selection. The index is
        // kept so that OnRefocusName can select this entry again.
        if (wxWindow::FindFocus() == list || taking == list)
        {
            pendingReselection = index;
            // A set refocusWindow means a handler is still bound; a second Bind would make it run
            // twice.
            if (taking && !refocusWindow)
            {
                taking->Bind(wxEVT_SET_FOCUS, &wxPageSizes::OnRefocusName, this);
                refocusWindow = taking;
            }
        }
        return;
    }
    RenameAndDelete(list, RecordAt(index), name, other, remembered);
    if (name != nameField->GetValue())
        nameField->ChangeValue(name);
}

// Runs once for the window bound in OnNameCommitted: it brings the selection and the focus back to
// the refused name, then unbinds itself.
void wxPageSizes::OnRefocusName(wxFocusEvent& event)
{
    event.Skip();
    wxWindow* window = refocusWindow;
    if (!window)
        return;
    if (dynamic_cast<wxDialog*>(window->GetParent()) && pendingReselection >= 0)
    {
        // Selecting from code sends no list event, so OnListSelect does not run and the edit mode
        // stays as it is.
        list->SetSelection(pendingReselection);
        pendingReselection = -1;
        if (nameField->IsEnabled())
        {
            nameField->SetFocus();
            nameField->SelectAll();
        }
    }
    window->Unbind(wxEVT_SET_FOCUS, &wxPageSizes::OnRefocusName, this);
    refocusWindow = nullptr;
}

// Enter moves on to the next control as Tab does, and the loss of focus then commits the name. If
// there is nowhere to go, the key gets its normal handling.
void wxPageSizes::OnNameChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && nameField->Navigate(wxNavigationKeyEvent::IsForward))
        return;
    event.Skip();
}

// ---- boxes ----

void wxPageSizes::OnCheckBox(wxCommandEvent& event)
{
    DataComboSize* record = RecordAt(list->GetSelection());
    if (!record)
        return;
    const bool on = event.IsChecked();
    // Handled before the read-only refusal; otherwise the box that locks an entry could not unlock
    // it again.
    if (event.GetId() == 7541)
    {
        record->readOnly = on;
        return;
    }
    if (RefuseReadOnlyChange())
        return;
    switch (event.GetId())
    {
    case 7540:
    case 7382:
        record->option = on;
        break;
    case 7537:
        // The bit is inverted, as in ApplyForm: ticking clears it, so 3 becomes 1, and unticking
        // sets it again.
        record->rotation = on ? (record->rotation & ~2) : (record->rotation | 2);
        break;
    default:
        break;
    }
}

void wxPageSizes::OnRadio(wxCommandEvent& event)
{
    DataComboSize* record = RecordAt(list->GetSelection());
    if (!record || RefuseReadOnlyChange())
        return;
    // Only bit 0 changes here; the bit of the rotation box is kept.
    if (event.GetId() == 7538)
        record->rotation &= ~1;
    else if (event.GetId() == 7539)
        record->rotation |= 1;
}

// ---- edit mode, selection, Add, Delete ----

void wxPageSizes::OnEditToggle(wxCommandEvent&)
{
    // The edit mode can be entered with a failing entry, so that it can be put right, but not left
    // with one. Without a selection it is switched off.
    if (list->GetSelection() < 0)
        editMode = false;
    else if (ValidateEntry())
    {
        editMode = !editMode;
        adding = false;
    }
    else if (!editMode)
    {
        editMode = true;
        adding = false;
    }
    // A toggle button flips itself when clicked, so it is set back to the real state, above all
    // after a refusal.
    editButton->SetValue(editMode);
}

void wxPageSizes::OnListDoubleClick(wxCommandEvent& event)
{
    OnEditToggle(event);
}

// The list has already moved when this runs, but the form still shows the entry being left, so
// ValidateEntry checks that one. If it fails, the selection goes back to the remembered entry and
// the edit mode goes on.
void wxPageSizes::OnListSelect(wxCommandEvent&)
{
    const int now = list->GetSelection();
    if (!editMode || ValidateEntry())
    {
        adding = false;
        editMode = false;
        remembered = now;
        Update();
    }
    else if (remembered >= 0)
        list->SetSelection(remembered);
    editButton->SetValue(editMode);
}

void wxPageSizes::OnAdd(wxCommandEvent&)
{
    // Adding and the edit mode go on with the new entry: an Add that adds
    // nothing leaves the editor as it was.
    const auto startAdding = [this]
    {
        adding = true;
        editMode = true;
        editButton->SetValue(true);
    };
    // The stored position sizes hold at most 100: an entry beyond them would
    // be dropped unseen on saving.
    if (mode == PositionSizes && list->GetCount() >= MaxPositionPresets)
    {
        Ask(InfoOk, "POSITIONSIZE/TOOMANY", "MSG/WARNING");
        return;
    }
    const int index = list->GetSelection();
    DataComboSize* record = nullptr;
    wxString name;
    if (index >= 0)
    {
        // The shown entry fails its check: it stays open to be put right.
        if (!ValidateEntry())
        {
            startAdding();
            return;
        }
        // A new entry starts as a copy of the selected one, but unlocked. For sheets and plates
        // the name stays empty, and ValidateEntry holds the user there until one is typed.
        record = new DataComboSize(*RecordAt(index));
        record->readOnly = false;
        if (mode == PositionSizes)
            name = FormatPosPreset(record->width, record->height);
    }
    else if (mode == PositionSizes)
    {
        PosPreset current;
        int stored = 0;
        // With nothing selected, the limit is also checked against the positions already in the
        // preferences. The lock is held just for the reading and is released before the position
        // source is called.
        if (controller)
        {
            std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
            stored = controller->GetSettings()->GetPosPresetCount();
        }
        if (stored >= static_cast<int>(MaxPositionPresets) || !GetPositionSource() || !GetPositionSource()(GetParent(), current))
        {
            list->SetSelection(wxNOT_FOUND);
            return;
        }
        // If the current position's name is already among the stored ones, the fixed fallback size
        // and its name are used instead.
        bool known = false;
        if (controller)
        {
            std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
            const PredvolbyData& settings = *controller->GetSettings();
            for (int i = 0; i < settings.GetPosPresetCount() && !known; ++i)
                known = settings.GetPosPreset(i).name == current.name;
        }
        double width = current.width;
        double height = current.height;
        name = current.name;
        if (known)
        {
            FallbackPositionSize(unit, width, height);
            name = FormatPosPreset(width, height);
        }
        record = new DataComboSize(width, height, unit);
    }
    else
    {
        // Without a current imposition the entry starts at 0 by 0.
        double width = 0, height = 0;
        if (const Montaz* imposition = controller ? controller->FindCurrentMontaz() : nullptr)
        {
            width = imposition->GetSheetRect().width;
            height = imposition->GetSheetRect().height;
        }
        record = new DataComboSize(width, height, unit);
    }
    startAdding();
    // The list takes ownership of the record. The index it returns is used because the list
    // decides where the entry goes.
    SelectEntry(list->Append(name, record));
    // OnUpdateUI would enable the field only at a later update, and a disabled control cannot take
    // the focus.
    nameField->Enable();
    nameField->SetFocus();
}

// A read-only entry is refused, except while adding, so a new entry can be thrown away even after
// its read-only box was ticked.
void wxPageSizes::OnDelete(wxCommandEvent&)
{
    const int index = list->GetSelection();
    const DataComboSize* record = RecordAt(index);
    if (record && record->readOnly && !adding)
    {
        Ask(InfoOk, "SHEETDET/NODELETE", "MSG/WARNING");
        Update();
        return;
    }
    if (record)
    {
        // This frees the record too, so it must not be touched afterwards.
        list->Delete(static_cast<unsigned>(index));
        const int count = static_cast<int>(list->GetCount());
        // The entry that moves up is selected, or the last one: deleting index 4 of five leaves
        // four, and min(4, 3) selects 3.
        if (count > 0)
            SelectEntry(std::min(index, count - 1));
        else
            Update();
        adding = false;
    }
    editMode = false;
    editButton->SetValue(false);
}

// ---- enabled states ----

void wxPageSizes::OnUpdateUI(wxUpdateUIEvent& event)
{
    const bool selected = list->GetSelection() >= 0;
    const bool editing = selected && editMode;
    bool marginsEqual = true;
    bool someMargin = false;
    // The margin fields can be absent; the flags then keep their starting values.
    if (margins[0])
        for (int i = 0; i < 4; ++i)
        {
            marginsEqual = marginsEqual && margins[i]->GetValue() == margins[0]->GetValue();
            someMargin = someMargin || margins[i]->GetValue() != 0;
        }
    switch (event.GetId())
    {
    case 7521:
        event.Enable(editing);
        if (!Trimmed(nameField->GetValue(), false).empty() && nameField->GetBackgroundColour() != normalBackground)
        {
            nameField->SetBackgroundColour(normalBackground);
            nameField->Refresh();
        }
        break;
    case 7522:
    case 7523:
    {
        event.Enable(editing);
        SpinText* side = event.GetId() == 7522 ? widthField : heightField;
        SpinText* a = margins[event.GetId() == 7522 ? 0 : 2];
        SpinText* b = margins[event.GetId() == 7522 ? 1 : 3];
        // The colour goes only when the side is greater than its two margins together, the same
        // strict rule by which ValidateEntry set it.
        if (side->GetTextBackground() != normalFieldBackground &&
            (!a || (HasValue(a) && HasValue(b) && HasValue(side) && side->GetValue() > a->GetValue() + b->GetValue())))
            side->SetTextBackground(normalFieldBackground);
        break;
    }
    case 7524:
    case 7525:
    case 7526:
    case 7527:
    case 7528:
    case 7529:
    case 7382:
    case 7541:
        event.Enable(editing);
        break;
    case 7537:
        // The rotation controls are of use only when the margins differ: 5, 5, 5, 5 disables them,
        // 5, 5, 5, 10 enables them.
        event.Enable(editing && !marginsEqual);
        break;
    case 7538:
    case 7539:
        event.Enable(editing && !marginsEqual && rotationBox && rotationBox->GetValue());
        break;
    case 7540:
        event.Enable(editing && someMargin);
        break;
    case 7532:
        event.Enable(selected);
        if (editButton->GetValue() != editMode)
            editButton->SetValue(editMode);
        break;
    case 7414:
        // One new entry at a time: Add stays disabled until the current one is finished or
        // deleted.
        event.Enable(!adding);
        break;
    case 7415:
        event.Enable(selected);
        break;
    case wxID_OK:
        event.Enable(CanConfirm());
        break;
    default:
        event.Skip();
        break;
    }
}
