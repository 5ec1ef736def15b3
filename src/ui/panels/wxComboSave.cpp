/*
 * Joins a combo box of named presets with a Save and a Delete button, and decides when a click on
 * them may go on to the parent windows; the saving and deleting themselves are not done here. A
 * trailing "*" in the text marks a preset edited since it was chosen. currentName holds the last
 * accepted text: picking, SetSelection and MarkModified update it, and RestoreName puts it back
 * when typed text is dropped. The key and focus handlers decide between taking a typed name as a
 * pick and restoring the old one.
 */
#include "wxComboSave.h"

#include "ControlWrappers.h"
#include "DataCombo.h"
#include "DisplayScale.h"
#include "TextTable.h"
#include "wxInfo.h"
#include "wxRBitmap.h"

#include <wx/sizer.h>

namespace
{

bool IsSaveId(int id)
{
    return id == PresetSaveId || id == PresetSaveAltId;
}

} // namespace

// The constructor gives the buttons one of two id pairs, so both lead to the same handlers.
// Command events climb from the buttons through this panel, which lets OnSave and OnDelete stop a
// click before a parent sees it.
wxBEGIN_EVENT_TABLE(wxComboSave, wxPanel)
    EVT_BUTTON(PresetSaveId, wxComboSave::OnSave)
    EVT_BUTTON(PresetSaveAltId, wxComboSave::OnSave)
    EVT_BUTTON(PresetDeleteId, wxComboSave::OnDelete)
    EVT_BUTTON(PresetDeleteAltId, wxComboSave::OnDelete)
    EVT_UPDATE_UI(PresetSaveId, wxComboSave::OnUpdateSave)
    EVT_UPDATE_UI(PresetSaveAltId, wxComboSave::OnUpdateSave)
    EVT_UPDATE_UI(PresetDeleteId, wxComboSave::OnUpdateDelete)
    EVT_UPDATE_UI(PresetDeleteAltId, wxComboSave::OnUpdateDelete)
wxEND_EVENT_TABLE()

wxComboSave::wxComboSave(wxWindow* parent, int comboId, wxWindow* messageParent, bool buttonsFirst,
                         bool alternativeIds, bool registerCombo)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS("panel")),
      messageParent(messageParent)
{
    SetThemeEnabled(true);
    // The empty handler does not skip the event, so a right click on the panel has no further
    // effect.
    Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});

    combo = new wxVComboBox(this, comboId, wxString(), wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                            registerCombo);
    // Key and focus events do not climb to the parent, so these are bound on the combo itself.
    // They run before the combo's own handling, which continues only because the handlers skip the
    // event.
    combo->Bind(wxEVT_COMBOBOX, &wxComboSave::OnComboSelected, this);
    combo->Bind(wxEVT_KEY_DOWN, &wxComboSave::OnComboKey, this);
    combo->Bind(wxEVT_KILL_FOCUS, &wxComboSave::OnComboFocusLost, this);

    const int metric = GetHiDpiScaled(2);
    buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // Pushes the buttons to the right edge. It is item 0 of the row, which counts for the index
    // given to AddControl.
    buttonRow->AddStretchSpacer(1);
    saveButton = new wxVBitmapButton(this, alternativeIds ? PresetSaveAltId : PresetSaveId,
                                     wxRBitmap(wxS("IDB_SAVE")), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                                     false, true);
    saveButton->SetBitmapPressed(wxRBitmap(wxS("IDB_SAVED")));
    deleteButton = new wxVBitmapButton(this, alternativeIds ? PresetDeleteAltId : PresetDeleteId,
                                       wxRBitmap(wxS("IDB_DELETE")), wxDefaultPosition, wxDefaultSize,
                                       wxBORDER_NONE, false, true);
    deleteButton->SetBitmapPressed(wxRBitmap(wxS("IDB_DELETED")));
    // The combo was created first, so the tab order is combo, Save, Delete even when the buttons
    // stand above it.
    deleteButton->MoveAfterInTabOrder(saveButton);
    buttonRow->Add(saveButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, metric);
    buttonRow->Add(deleteButton, 0, wxALIGN_CENTER_VERTICAL, metric);

    mainSizer = new wxBoxSizer(wxVERTICAL);
    if (buttonsFirst)
    {
        mainSizer->Add(buttonRow, 0, wxEXPAND);
        // The sizer item is kept so that SetSpacing can change the gap later.
        spacer = mainSizer->Add(0, metric, 0, wxEXPAND);
        mainSizer->Add(combo, 0, wxEXPAND);
    }
    else
    {
        mainSizer->Add(combo, 0, wxEXPAND);
        spacer = mainSizer->Add(0, metric, 0, wxEXPAND);
        mainSizer->Add(buttonRow, 0, wxEXPAND);
    }
    SetSizer(mainSizer);

    saveButton->SetToolTip(GetText(TXT_SETSAVE_SAVETIP));
    saveButton->SetHelpText(GetText(TXT_SETSAVE_SAVETIP));
    deleteButton->SetToolTip(GetText(TXT_SETSAVE_DELETIP));
    deleteButton->SetHelpText(GetText(TXT_SETSAVE_DELETIP));
}

// Clears the remembered name too; otherwise Escape or a loss of focus would bring the old text
// back.
void wxComboSave::ClearValue()
{
    combo->ChangeValue(wxString());
    currentName.clear();
}

void wxComboSave::SetTipAndHelp(const wxString& text)
{
    SetToolTip(text);
    SetHelpText(text);
    combo->SetToolTip(text);
    combo->SetHelpText(text);
}

// The control must be a child of this panel, as the sizer and the tab order require. Index 0 puts
// it at the left edge, before the stretch spacer, and index 1 next to the Save button as first
// built. The tab order follows the order of the calls, not the index.
void wxComboSave::AddControl(wxWindow* control, size_t index, int border)
{
    buttonRow->Insert(index, control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    control->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    control->MoveBeforeInTabOrder(saveButton);
}

// Returns by how much the panel's needed height shrinks: going from 4 to 1 gives 3, and a larger
// gap gives a negative result. Nothing is laid out here; that is left to the caller.
int wxComboSave::SetSpacing(int gap)
{
    const int old = spacer->GetSpacer().GetHeight();
    spacer->AssignSpacer(wxSize(0, gap));
    return old - gap;
}

// False also for a negative index and for an entry without preset data.
bool wxComboSave::IsReadOnly(int n) const
{
    const DataCombo* data = GetClientObject(n);
    return data && data->readOnly;
}

// Adds or removes the "*" and remembers the result: "A4" becomes "A4*", a second call with true
// changes nothing, and false gives "A4" again. Empty text stays empty, and currentName with it.
void wxComboSave::MarkModified(bool modified)
{
    currentName.clear();
    const wxString old = combo->GetValue();
    if (old.empty())
        return;
    wxString text = old;
    if (!text.EndsWith(wxS("*")))
    {
        if (modified)
        {
            // An edited built-in preset is no longer that preset.
            const int selection = combo->GetSelection();
            if (selection != wxNOT_FOUND && IsReadOnly(selection))
            {
                ClearValue();
                return;
            }
            text += wxS("*");
        }
    }
    else if (!modified)
    {
        text.RemoveLast();
    }
    if (text != old)
    {
        combo->ChangeValue(text);
        combo->Refresh();
    }
    currentName = combo->GetValue();
}

// A selected entry counts as unmodified even if its own name ends in "*"; the mark only has
// meaning for text that is not a selected entry.
bool wxComboSave::IsModified() const
{
    const wxString text = combo->GetValue();
    if (combo->GetSelection() != wxNOT_FOUND || text.empty())
        return false;
    return text.EndsWith(wxS("*"));
}

wxString wxComboSave::GetPresetName() const
{
    wxString name = combo->GetValue();
    // Strips all trailing marks, so "A4*" and "A4**" both give "A4", and a lone "*" gives an empty
    // name.
    while (name.EndsWith(wxS("*")))
        name.RemoveLast();
    return name;
}

// Compares exactly, including case, and returns the first of several equal names.
int wxComboSave::FindString(const wxString& text) const
{
    const unsigned count = combo->GetCount();
    for (unsigned i = 0; i < count; ++i)
    {
        if (combo->GetString(i) == text)
            return static_cast<int>(i);
    }
    return -1;
}

void wxComboSave::Append(const wxString& text, DataCombo* data)
{
    combo->Append(text, data);
}

// The negative test covers wxNOT_FOUND, so a selection can be passed in unchecked. The cast gives
// null for an object of another type.
DataCombo* wxComboSave::GetClientObject(int n) const
{
    return n < 0 ? nullptr : dynamic_cast<DataCombo*>(combo->EntryObject(static_cast<unsigned>(n)));
}

wxString wxComboSave::GetString(int n) const
{
    if (n < 0 || static_cast<unsigned>(n) >= combo->EntryCount())
        return wxString();
    return combo->GetString(static_cast<unsigned>(n));
}

wxString wxComboSave::GetStringSelection() const
{
    return combo->GetStringSelection();
}

wxString wxComboSave::GetValue() const
{
    return combo->GetValue();
}

void wxComboSave::SetSelection(int n)
{
    combo->SetSelection(n);
    currentName = combo->GetValue();
}

// Treats typed text as a pick when it names an entry. True means the text is settled, either
// unchanged from name or now selected; false means it is empty or unknown, and the caller decides
// what becomes of it.
bool wxComboSave::CommitTypedName(const wxString& name)
{
    const wxString text = combo->GetValue();
    if (text.empty())
        return false;
    if (text == name)
        return true;
    const int index = FindString(text);
    if (index < 0)
        return false;
    // The callers pass currentName by reference and this call overwrites it, so name must not be
    // read from here on.
    SetSelection(index);
    // Selecting from code sends no event, so the pick is announced by hand. It goes through the
    // combo's handlers, reaching OnComboSelected first and then the parents.
    wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
    picked.SetEventObject(this);
    picked.SetInt(index);
    picked.SetString(text);
    combo->GetEventHandler()->ProcessEvent(picked);
    return true;
}

void wxComboSave::RestoreName()
{
    // The toolkit's list forgets its selection when its text is set; the
    // name of an entry selects that entry again.
    const int index = FindString(currentName);
    if (index >= 0)
        combo->SetSelection(index);
    else
        combo->ChangeValue(currentName);
}

void wxComboSave::OnComboKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == WXK_ESCAPE)
    {
        RestoreName();
    }
    else if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER || (code == WXK_TAB && commitOnTab))
    {
        // committed tells OnComboFocusLost that a key has already settled the name.
        if (CommitTypedName(currentName))
            committed = true;
        else if (!keepTypedText)
            RestoreName();
        // Enter moves on to the next control here; Tab does that by itself once the event is
        // skipped.
        if (keepTypedText && code != WXK_TAB)
            combo->Navigate();
    }
    else if (code == WXK_TAB && !keepTypedText)
    {
        RestoreName();
    }
    event.Skip();
}

void wxComboSave::OnComboSelected(wxCommandEvent& event)
{
    currentName = combo->GetValue();
    event.Skip();
}

void wxComboSave::OnComboFocusLost(wxFocusEvent& event)
{
    // Skipped before the returns below, so that the combo's own focus handling runs in each case.
    event.Skip();
    if (combo->GetSelection() != wxNOT_FOUND)
        return;
    // A typed name survives on its way to the Save button only.
    const wxWindow* next = event.GetWindow();
    // The window may be null, for instance when the focus goes to another program; that counts as
    // leaving. Restoring the old name on the way to Save would make OnSave read the wrong one.
    if (next && IsSaveId(next->GetId()))
        return;
    // The name is committed here only with commitOnTab and if no key has done so before; in the
    // other cases, and when the text names no entry, the old name returns.
    if (!commitOnTab || committed || !CommitTypedName(currentName))
    {
        committed = false;
        RestoreName();
    }
}

void wxComboSave::ShowReadOnlyMessage()
{
    wxInfo info(messageParent, NeverRememberedMessageId, false, InfoOk, GetText(TXT_SETSAVE_READONLY),
                GetText(TXT_SETSAVE_ERROR));
    info.ShowModal();
}

void wxComboSave::OnSave(wxCommandEvent& event)
{
    // The mark is stripped, so saving "A4*" is checked against, and meant for, the entry "A4".
    const wxString name = GetPresetName();
    if (name.empty())
        return;
    const int index = FindString(name);
    if (index >= 0 && IsReadOnly(index))
    {
        ShowReadOnlyMessage();
        // A typed or edited name that belongs to a read-only preset is dropped, while a selected
        // read-only entry stays as it is.
        if (combo->GetSelection() == wxNOT_FOUND)
            ClearValue();
        return;
    }
    event.Skip();
}

void wxComboSave::OnDelete(wxCommandEvent& event)
{
    // Deleting by name needs no selection, so the click passes on before the selection and
    // read-only tests.
    if (deleteByName)
    {
        event.Skip();
        return;
    }
    const int selection = combo->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    if (IsReadOnly(selection))
    {
        ShowReadOnlyMessage();
        return;
    }
    event.Skip();
}

bool wxComboSave::CanSave() const
{
    return !combo->GetValue().empty() && saveAllowed && combo->IsEnabled();
}

bool wxComboSave::CanDelete() const
{
    if (!combo->IsEnabled())
        return false;
    const bool selected = combo->GetSelection() != wxNOT_FOUND;
    // With deleteByName, text that is not selected will do if it names an entry without its mark:
    // "A4*" can be deleted while "A4" is listed.
    if (!deleteByName || selected)
        return selected;
    const wxString name = GetPresetName();
    return !name.empty() && FindString(name) >= 0;
}

// The toolkit sends update events repeatedly, mostly when idle, so the buttons follow the combo's
// state without being told of each change.
void wxComboSave::OnUpdateSave(wxUpdateUIEvent& event)
{
    event.Enable(CanSave());
}

void wxComboSave::OnUpdateDelete(wxUpdateUIEvent& event)
{
    event.Enable(CanDelete());
}
