/*
 * Keeps named sets of printer's marks in a file in the user's data folder and offers them in a
 * combo for saving, deleting and applying to the current imposition. Each combo item carries a
 * DataComboIndex, which points into the row's own sets array, so the items and the array are
 * cleared and filled together. The file is written whole from the combo. The marks palette and the
 * details palette each have a row with its own copy, and SyncOther makes the other row read the
 * file again, so a change has to be written before that call.
 */
#include "wxKrizkySave.h"

#include "BarcodeOptions.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "CustomMarkServices.h"
#include "DataProstredi.h"
#include "JobFileFormat.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "Montaz.h"
#include "PdfSoubory.h"
#include "TextTable.h"
#include "UserDataFolder.h"
#include "SetsFile.h"
#include "VDataFile.h"
#include "WindowRegistry.h"
#include "wxComboSave.h"
#include "wxInfo.h"

#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

// What a mark that follows a mark of another imposition is kept as: a mark
// of its own, moving the way the mark at the head of its chain moves.
void StoreUnlinked(CustomMark& stored, const CustomMark& live, CSkupMont& job, int impositionId)
{
    // A mark without a link stays exactly as it was copied.
    if (live.linkImposition < 0)
        return;
    // The search starts at the mark itself and works on the live one, whose link is still intact;
    // only the stored copy loses its link. If no head comes back, the copy keeps its own step
    // mode.
    CustomMark* head = const_cast<CustomMark*>(&live);
    job.ResolveLinkedMark(head, const_cast<CustomMark*>(&live), impositionId);
    stored.linkImposition = -1;
    stored.linkMark = -1;
    if (head)
        stored.stepMode = head->stepMode;
}

// Cuts the links without looking up the head of a chain, unlike StoreUnlinked, so each mark keeps
// the step mode it has.
void UnlinkAll(CustomMarks& marks)
{
    for (int i = 0; i < marks.GetCount(); ++i)
    {
        CustomMark* mark = marks.GetMark(i);
        mark->linkImposition = -1;
        mark->linkMark = -1;
    }
}
} // namespace

// Both rows use the same combo id, yet each handles only its own combo, because command events
// travel up from a control through its parents.
wxBEGIN_EVENT_TABLE(wxKrizkySave, wxPanel)
    EVT_COMBOBOX(wxKrizkySave::ComboId, wxKrizkySave::OnApply)
    EVT_BUTTON(PresetSaveId, wxKrizkySave::OnSave)
    EVT_BUTTON(PresetDeleteId, wxKrizkySave::OnDelete)
wxEND_EVENT_TABLE()

wxKrizkySave::wxKrizkySave(wxWindow* parent, int id, CProstredi* controller)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, wxS("panel")),
      controller(controller)
{
    // SyncOther and UpdateMarkSetRows find the rows by window id through this registration; the
    // destructor withdraws it so that a closed row is no longer found.
    RegisterWindow(this);
    // Two rows live at once: the combo is reached through its row, never by
    // its id, which both share.
    combo = new wxComboSave(this, ComboId, controller ? controller->GetMainWindow() : nullptr, false, false,
                            false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(combo, 0, wxEXPAND);
    SetSizer(sizer);
    auto* label = new wxStaticText(combo, wxID_ANY, GetTextForKey(wxS("MARKS/SETTINGS")), wxDefaultPosition,
                                   wxDefaultSize, 0, wxS("staticText"));
    combo->AddControl(label, 0, 0);
}

wxKrizkySave::~wxKrizkySave() { UnregisterWindow(this); }

wxString wxKrizkySave::GetFilePath() const
{
    // The folder ends with its separator: the two are joined as they are.
    return controller->GetUserDataPath() + CurrentDataFileNames().marks;
}

Krizky* wxKrizkySave::GetItemSet(int item)
{
    return const_cast<Krizky*>(static_cast<const wxKrizkySave*>(this)->GetItemSet(item));
}

// Goes from the combo item through its DataComboIndex to the array. Null stands for an item out of
// range, wxNOT_FOUND included, for an item without data and for an index outside the array. The
// pointer is good only until the sets are cleared, as LoadSets and CopyFrom do.
const Krizky* wxKrizkySave::GetItemSet(int item) const
{
    if (item < 0 || item >= static_cast<int>(combo->GetCombo()->GetCount()))
        return nullptr;
    const auto* data = dynamic_cast<const DataComboIndex*>(combo->GetClientObject(item));
    if (!data || data->index < 0 || static_cast<size_t>(data->index) >= sets.GetCount())
        return nullptr;
    return &sets[static_cast<size_t>(data->index)];
}

void wxKrizkySave::ShowMessage(const char* key, const wxString& value) const
{
    wxInfo box(controller->GetMainWindow(), NeverRememberedMessageId, false, InfoOk,
               FormatMsgStr(GetTextForKey(wxString::FromUTF8(key)), value), GetTextForKey(wxS("MSG/ERROR")));
    box.ShowModal();
}

// Replaces the list with what the file holds. The selection is not restored, so SyncOther follows
// this call with FindMatchingSet.
void wxKrizkySave::LoadSets()
{
    sets.Clear();
    combo->GetCombo()->Clear();
    combo->ClearValue();

    int reply = 3;
    ReadPrinterMarkSets(GetFilePath(), controller->GetDocument(), reply,
                        [this](const wxString& name, Krizky& set)
                        {
                            CustomMarks& marks = set.GetCustomMarks();
                            for (int i = 0; i < marks.GetCount(); ++i)
                                marks.GetMark(i)->changed = 1;
                            sets.Add(set);
                            // The index is taken after the set was added: the first set gives a
                            // count of 1 and index 0.
                            combo->Append(name, new DataComboIndex(static_cast<int>(sets.GetCount() - 1)));
                        });
    // The rewrite has to wait until reading is finished, because WriteSets takes its content from
    // the combo just filled.
    if (reply == ReplyRewrite)
        WriteSets(-1);
    ClearFontReplacements();
}

// Writes the items in combo order under their combo names, leaving out skipItem and items without
// a set. With five items, skipItem 2 writes 0, 1, 3 and 4, while -1 matches no item and writes
// them all. A failure is reported to the user here, so callers need not do it.
bool wxKrizkySave::WriteSets(int skipItem)
{
    const wxString path = GetFilePath();
    const int positions = static_cast<int>(controller->GetCurrentMontaz()->GetPositionCount());
    const bool written = WriteSetsFile(path, controller->GetDocument(), [&](VDataFile& file) {
        const int count = static_cast<int>(combo->GetCombo()->GetCount());
        for (int item = 0; item < count; ++item)
        {
            if (item == skipItem)
                continue;
            if (Krizky* set = GetItemSet(item))
                set->Save(file, combo->GetString(item), positions, false);
        }
    });
    if (!written)
        ShowMessage("MSG/SAVEERRORFILENAME", path);
    return written;
}

// Takes over the list and the shown name without reading the file. The other row must not be this
// one, which is emptied first.
void wxKrizkySave::CopyFrom(const wxKrizkySave& other)
{
    sets.Clear();
    combo->GetCombo()->Clear();
    combo->ClearValue();
    const int count = static_cast<int>(other.combo->GetCombo()->GetCount());
    for (int item = 0; item < count; ++item)
    {
        const Krizky* set = other.GetItemSet(item);
        if (!set)
            continue;
        sets.Add(*set);
        // Skipped items make the numbers move up, so the index is counted anew: if the other row's
        // item 1 has no set, its item 2 becomes item 1 here.
        combo->Append(other.combo->GetString(item), new DataComboIndex(static_cast<int>(sets.GetCount() - 1)));
    }
    const wxString name = other.combo->GetPresetName();
    const int index = combo->FindString(name);
    if (index >= 0)
        combo->SetSelection(index);
    else
        combo->GetCombo()->ChangeValue(name);
    if (other.combo->IsModified())
        combo->MarkModified(true);
}

// Selects the set that matches the current marks and returns its item, or the item count when none
// does: 5 for a list of five, with the selection left alone. Each pass covers the whole list
// before a looser one starts, so an equal set at the end wins over a merely equivalent one at the
// top.
unsigned wxKrizkySave::FindMatchingSet()
{
    const Krizky& current = controller->GetCurrentMontaz()->GetKrizky();
    const int count = static_cast<int>(combo->GetCombo()->GetCount());
    const auto find = [&](auto&& matches) {
        for (int item = 0; item < count; ++item)
        {
            const Krizky* set = GetItemSet(item);
            if (set && matches(*set, item))
            {
                combo->SetSelection(item);
                return item;
            }
        }
        return -1;
    };
    int found = -1;
    // The name decides between equal sets stored under different names; OnApply records it in the
    // marks.
    const wxString name = current.GetMarkSetName();
    if (!name.empty())
        found = find([&](const Krizky& set, int item) { return combo->GetString(item) == name && set.IsEqual(current); });
    if (found < 0)
        found = find([&](const Krizky& set, int) { return set.IsEqual(current); });
    if (found < 0)
        found = find([&](const Krizky& set, int) { return set.IsEquivalent(current); });
    return found < 0 ? static_cast<unsigned>(count) : static_cast<unsigned>(found);
}

void wxKrizkySave::UpdateSelection(bool clear)
{
    // Clearing comes before the search, so a set that matches marks with nothing active is still
    // selected afterwards.
    if (clear)
        combo->ClearValue();
    const bool matched = FindMatchingSet() < combo->GetCombo()->GetCount();
    combo->MarkModified(!matched);
}

void wxKrizkySave::SyncOther()
{
    const int otherId = GetId() == MarksPaletteRowId ? DetailsPaletteRowId : MarksPaletteRowId;
    // The result is null when the other palette is closed, and there is then nothing to bring up
    // to date.
    auto* other = dynamic_cast<wxKrizkySave*>(LookupWindow(otherId));
    if (!other || other == this)
        return;
    other->LoadSets();
    other->FindMatchingSet();
}

void wxKrizkySave::OnSave(wxCommandEvent& event)
{
    const wxString name = combo->GetPresetName();
    if (name.empty())
        return;
    Montaz& imposition = *controller->GetCurrentMontaz();
    Krizky& current = imposition.GetKrizky();
    // A name already in the list is overwritten without the search for equal sets below, which
    // guards new names only.
    int item = combo->FindString(name);
    if (item < 0)
    {
        // One set of settings is kept under one name only.
        const int count = static_cast<int>(combo->GetCombo()->GetCount());
        for (int other = 0; other < count; ++other)
        {
            const Krizky* set = GetItemSet(other);
            if (set && set->IsEqual(current))
            {
                ShowMessage("MSG/MARKSSETTINGEXIST", combo->GetString(other));
                SyncOther();
                controller->RefreshViews(false, false, false, false, false);
                return;
            }
        }
        sets.Add(Krizky());
        combo->Append(name, new DataComboIndex(static_cast<int>(sets.GetCount() - 1)));
        // The combo is asked where the new item went instead of assuming the end of the list.
        item = combo->FindString(name);
    }
    Krizky* set = GetItemSet(item);
    if (!set)
    {
        // An item without a set of its own gets a new one.
        sets.Add(Krizky());
        set = &sets.Last();
        if (auto* data = dynamic_cast<DataComboIndex*>(combo->GetClientObject(item)))
            data->index = static_cast<int>(sets.GetCount() - 1);
    }
    *set = current;
    CustomMarks& stored = set->GetCustomMarks();
    CustomMarks& live = current.GetCustomMarks();
    // The stored marks were just copied from the live ones, so equal indexes mean the same mark.
    // The imposition's own marks keep their links.
    for (int i = 0; i < stored.GetCount() && i < live.GetCount(); ++i)
        StoreUnlinked(*stored.GetMark(i), *live.GetMark(i), *controller->GetJob(), imposition.GetId());

    WriteSets(-1);
    combo->SetSelection(item);
    SyncOther();
    controller->RefreshViews(false, false, false, false, false);
}

void wxKrizkySave::OnDelete(wxCommandEvent& event)
{
    const int item = combo->GetCombo()->GetSelection();
    if (item == wxNOT_FOUND)
        return;
    // The item is left out of the file first and the list is then rebuilt from it, so the combo
    // shows what was really stored.
    WriteSets(item);
    LoadSets();
    SyncOther();
}

void wxKrizkySave::OnApply(wxCommandEvent& event)
{
    const int item = combo->GetCombo()->GetSelection();
    const Krizky* chosen = GetItemSet(item);
    if (!chosen)
        return;
    DataProstredi& document = controller->GetDocument();
    // Relinking and unlinking work on a copy, which leaves the set in the list as it was loaded or
    // saved.
    Krizky copy(*chosen);
    PdfSoubory files;
    if (!copy.RelinkPdfFiles(document.GetRequestorId(), controller->GetMainWindow(), files))
    {
        // When relinking does not succeed the imposition is untouched, so the combo returns to the
        // set that matches it, which FindMatchingSet selects itself, or to an empty value.
        if (FindMatchingSet() >= combo->GetCombo()->GetCount())
            combo->ClearValue();
        SyncOther();
        return;
    }
    CSkupMont& job = *controller->GetJob();
    job.markfiles.MergeFrom(files);
    UnlinkAll(copy.GetCustomMarks());

    Krizky& marks = controller->GetCurrentMontaz()->GetKrizky();
    // The marks keep the window that parents their messages.
    wxWindow* const owner = marks.owner;
    marks = copy;
    marks.owner = owner;
    // Set after the assignment, which would otherwise overwrite it.
    marks.marksetname = combo->GetString(item);

    controller->InvalidateLayout(false);
    job.RebuildColourList(false);
    controller->RefreshViews(true, false, false, false, true);
    // The undo step comes last, when the marks, their files and the colour list are all in their
    // new state.
    controller->PushUndo(GetTextForKey(wxS("UNDO/MARKS")), false);
}

void UpdateMarkSetRows(CProstredi& controller)
{
    // The rows are emptied only when no marks are active; otherwise a name that matches no set
    // stays visible and is flagged as modified.
    const bool clear = !controller.GetCurrentMontaz()->GetKrizky().HasActiveMarks();
    for (int id : {wxKrizkySave::MarksPaletteRowId, wxKrizkySave::DetailsPaletteRowId})
        if (auto* row = dynamic_cast<wxKrizkySave*>(LookupWindow(id)))
            row->UpdateSelection(clear);
}
