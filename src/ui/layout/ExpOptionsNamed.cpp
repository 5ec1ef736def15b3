// The named settings of the export options dialog: the preset row's list
// read from and written to the settings store, saving, deleting and choosing
// an entry, and the "*" mark of an edited one.

#include "wxExpOptionsDial.h"

#include "BusyState.h"
#include "ControlWrappers.h"
#include "MessageText.h"
#include "NamedExportSettings.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxComboSave.h"
#include "wxInfo.h"

namespace
{
constexpr uint8_t DialogBusyKind = 0;
// Unlike the save questions, which use NeverRememberedMessageId, the delete question has an id of
// its own and is shown with remember set.
constexpr int DeleteMessageId = 40;
} // namespace

// The pointer leads into the entry's own data, so writing through it changes the stored entry, as
// OnSaveCorrection does. It must not be kept once the entry is deleted or the list cleared. Null
// when the entry carries no setting.
ExportSetting* wxExpOptionsDial::EntrySetting(int n) const
{
    auto* data = dynamic_cast<DataComboExport*>(combo->GetClientObject(n));
    return data ? &data->setting : nullptr;
}

int wxExpOptionsDial::FindEntry(const wxString& name) const
{
    return combo->FindString(name);
}

// Rebuilds the whole list from the store. Entries that came back as damaged are kept aside, not
// listed, so that SaveNamedCorrections can hand them back when it writes.
void wxExpOptionsDial::LoadNamedCorrections()
{
    combo->GetCombo()->Clear();
    combo->ClearValue();
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    NamedExportSettings named = ReadNamedExportSettings(store, unit);
    for (ExportSetting& setting : named.entries)
    {
        // The name is copied first because the setting is moved away on the next line.
        const wxString name = setting.CorName;
        combo->Append(name, new DataComboExport(std::move(setting)));
    }
    damagedEntries = std::move(named.damaged);
}

// Writes the complete list, so adding, changing and deleting an entry all end here. An entry
// without a name is passed as null to keep its place, and the pointers hold because the list isn't
// changed before the write.
void wxExpOptionsDial::SaveNamedCorrections()
{
    std::vector<const ExportSetting*> settings;
    const int count = static_cast<int>(combo->GetCombo()->GetCount());
    for (int i = 0; i < count; ++i)
        settings.push_back(combo->GetString(i).empty() ? nullptr : EntrySetting(i));
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        WriteNamedExportSettings(store, settings, damagedEntries, unit);
        RefreshAll();
    }
}

// Saves the edited setting under the name in the combo. Each refusal or early return comes before
// the list is touched, so a save that is given up leaves the stored entries as they were.
void wxExpOptionsDial::OnSaveCorrection(wxCommandEvent&)
{
    ExportSetting& s = *edited;
    const wxString name = combo->GetPresetName();
    if (name.empty())
        return;
    BusyState& busy = GetBusyState();
    if (s.IsRotationMismatch(false))
    {
        if (!busy.BeginBusy(DialogBusyKind))
            return;
        wxInfo info(this, NeverRememberedMessageId, false, InfoOk | InfoCancel,
                    GetTextForKey(wxS("EXPORTOPTIONS/CHANGEROTATION")), GetTextForKey(wxS("MSG/WARNING")),
                    wxString());
        const int answer = info.ShowModal();
        busy.EndBusy();
        // Anything but OK empties the name and saves nothing; OK brings the rotations up to date
        // first.
        if (answer != InfoOk)
        {
            combo->ClearValue();
            return;
        }
        s.UpdateAutoRotation();
    }

    const int selection = combo->GetCombo()->GetSelection();
    wxString text = combo->GetValue();
    bool markRemoved = false;
    // The star is only the mark of an edited entry, not part of its name: "Plain*" is stored as
    // "Plain". Having found one also tells that the user was working on that entry.
    while (text.EndsWith(wxS("*")))
    {
        text.RemoveLast();
        markRemoved = true;
    }
    s.CorName = text;
    const int n = FindEntry(name);
    if (n != -1)
    {
        // Saving over the chosen or marked entry needs no question. The controls are read first so
        // that the comparison sees what was typed last; if nothing differs, nothing is written.
        if (markRemoved || selection != wxNOT_FOUND)
        {
            ReadAllControls();
            const ExportSetting* stored = EntrySetting(n);
            if (stored && stored->IsEquivalent(s))
                return;
        }
        else
        {
            // A stored entry is overwritten only when the user said so; when
            // nobody can be asked, nothing is saved.
            if (!busy.BeginBusy(DialogBusyKind))
                return;
            wxInfo info(this, NeverRememberedMessageId, false, InfoYes | InfoNo,
                        FormatMsgStr(GetTextForKey(wxS("EXPORTOPTIONS/OVERWRITE")), name),
                        GetTextForKey(wxS("MSG/INFO")), wxString());
            const int answer = info.ShowModal();
            busy.EndBusy();
            if (answer != InfoYes)
                return;
        }
    }
    // Needed here too, since a new name and a confirmed overwrite haven't read the controls yet.
    ReadAllControls();
    s.Normalize();
    // A new name gets an entry with its own copy; an existing one is overwritten in place and
    // keeps its position in the list.
    if (n == -1)
        combo->Append(name, new DataComboExport(s));
    else if (ExportSetting* stored = EntrySetting(n))
        *stored = s;
    editMode = false;
    SaveNamedCorrections();
    // The store has already been written, so a refusal here loses only the confirmation.
    if (busy.BeginBusy(DialogBusyKind))
    {
        wxInfo info(this, NeverRememberedMessageId, false, InfoOk,
                    GetTextForKey(wxS("EXPORTOPTIONS/CORRECTIONSAVED")), GetTextForKey(wxS("MSG/INFO")),
                    wxString());
        info.ShowModal();
        busy.EndBusy();
    }
}

void wxExpOptionsDial::OnDeleteCorrection(wxCommandEvent&)
{
    int n = combo->GetCombo()->GetSelection();
    // With nothing selected, the typed name is looked up instead. An empty or unknown name ends
    // quietly, before any question.
    if (n == wxNOT_FOUND)
    {
        const wxString name = combo->GetPresetName();
        if (name.empty())
            return;
        n = FindEntry(name);
        if (n < 0)
            return;
    }
    BusyState& busy = GetBusyState();
    if (!busy.BeginBusy(DialogBusyKind))
        return;
    wxInfo info(this, DeleteMessageId, true, InfoOk | InfoCancel, GetTextForKey(wxS("EXPORTOPTIONS/DELETE")),
                GetTextForKey(wxS("MSG/WARNING")), wxString());
    const int answer = info.ShowModal();
    busy.EndBusy();
    if (answer != InfoOk)
        return;
    // Only the list entry goes; the edited setting keeps its values. Saving then rewrites the
    // store without the entry.
    combo->GetCombo()->Delete(static_cast<unsigned>(n));
    combo->ClearValue();
    SaveNamedCorrections();
}

// Copies the chosen entry into the edited setting, so later edits don't reach the stored one until
// it is saved. The name is taken from the list even if the entry carries no setting.
void wxExpOptionsDial::OnCorrectionSelected(wxCommandEvent& event)
{
    event.Skip();
    const int n = combo->GetCombo()->GetSelection();
    if (n != wxNOT_FOUND)
    {
        if (const ExportSetting* stored = EntrySetting(n))
            *edited = *stored;
        edited->CorName = combo->GetString(n);
    }
    editMode = false;
    SyncSheetRotationCheck();
    RefreshAll();
}

void wxExpOptionsDial::UpdatePresetMark()
{
    const ExportSetting& s = *edited;
    if (s.CorName.empty())
    {
        combo->ClearValue();
        return;
    }
    const int n = FindEntry(s.CorName);
    const ExportSetting* stored = n >= 0 ? EntrySetting(n) : nullptr;
    // A name with no stored entry counts as modified, just like one whose stored values differ.
    combo->MarkModified(!stored || !stored->IsEquivalent(s));
}
