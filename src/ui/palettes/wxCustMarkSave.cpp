/*
 * Keeps named sets of custom marks in a file of the user data folder and offers them in a combo
 * box. LoadSets fills the sets and the combo from the file, and SaveSets writes the whole file
 * again from the combo. OnSave stores the selected marks of the current imposition as a set,
 * OnApply adds copies of a stored set to the imposition, and UpdateSelection finds the set that
 * the present selection matches. Combo items refer to their sets by index, so both are emptied and
 * filled together.
 */
#include "wxCustMarkSave.h"

#include "BarcodeOptions.h"
#include "CPdfPage.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "CustomMarkServices.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MarkPdfSources.h"
#include "MessageText.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "PdfSoubory.h"
#include "TextTable.h"
#include "UserDataFolder.h"
#include "SetsFile.h"
#include "VDataFile.h"
#include "WindowRegistry.h"
#include "wxComboSave.h"
#include "wxInfo.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>

namespace
{
constexpr int SetBlock = static_cast<int>(0x80000012u);
// The font question's first status, and the one after the operator chose a
// replacement for all objects (the file is then written again).
constexpr int FontStatusAsk = 3;
constexpr int FontStatusReplacedAll = 6;
// The selection came from a set but was changed since.
constexpr unsigned ChangedFromSet = 99999;
} // namespace

wxCustMarkSave::wxCustMarkSave(wxWindow* parent, CProstredi* owner)
    : wxPanel(parent, RowId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      controller(owner ? owner : Palettes.controller)
{
    // Paired with UnregisterWindow in the destructor, so the registry does not keep a destroyed
    // window.
    RegisterWindow(this);
    combo = new wxComboSave(this, wxID_ANY, controller ? controller->GetMainWindow() : nullptr, true, false,
                            false);
    combo->SetSpacing(GetHiDpiScaled(2));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(combo, 0, wxEXPAND);
    label = new wxStaticText(combo, wxID_ANY, GetTextForKey(wxS("CUSTOM/SAVEDMARKS")), wxDefaultPosition,
                             wxDefaultSize, 0, wxS("staticText"));
    combo->AddControl(label, 0, 2);
    SetSizer(sizer);
    // The events come from controls inside the combo and travel up to this panel.
    Bind(wxEVT_COMBOBOX, &wxCustMarkSave::OnApply, this);
    Bind(wxEVT_BUTTON, &wxCustMarkSave::OnSave, this, PresetSaveId);
    Bind(wxEVT_BUTTON, &wxCustMarkSave::OnDelete, this, PresetDeleteId);
    // Comes last because it fills the combo created above.
    LoadSets();
}

wxCustMarkSave::~wxCustMarkSave()
{
    UnregisterWindow(this);
}

wxString wxCustMarkSave::GetFilePath() const
{
    // The folder ends with its separator.
    return controller->GetUserDataPath() + CurrentDataFileNames().customMarks;
}

// Goes from a combo position to the set through the index attached to the item. The result points
// into sets and is dead once LoadSets clears them; a position or index out of range gives null.
CustomMarksGroup* wxCustMarkSave::GetItemSet(int item)
{
    if (item < 0 || item >= static_cast<int>(combo->GetCombo()->GetCount()))
        return nullptr;
    const auto* data = dynamic_cast<const DataComboIndex*>(combo->GetClientObject(item));
    if (!data || data->index < 0 || static_cast<size_t>(data->index) >= sets.GetCount())
        return nullptr;
    return &sets[static_cast<size_t>(data->index)];
}

void wxCustMarkSave::ShowError(const char* key, const wxString& value) const
{
    wxInfo box(controller->GetMainWindow(), NeverRememberedMessageId, false, InfoOk,
               FormatMsgStr(GetTextForKey(wxString::FromUTF8(key)), value), GetTextForKey(wxS("MSG/ERROR")));
    box.ShowModal();
}

// A tooltip belongs to the single window under the pointer, so the panel, the combo and the label
// each get the text.
void wxCustMarkSave::SetTip(const wxString& text)
{
    SetToolTip(text);
    SetHelpText(text);
    combo->SetTipAndHelp(text);
    label->SetToolTip(text);
    label->SetHelpText(text);
}

void wxCustMarkSave::SetComboMinSize(const wxSize& size)
{
    combo->GetCombo()->SetMinSize(size);
}

void wxCustMarkSave::SetComboMaxSize(const wxSize& size)
{
    combo->GetCombo()->SetMaxSize(size);
}

int wxCustMarkSave::ShrinkTopGap()
{
    return combo->SetSpacing(GetHiDpiScaled(1));
}

void wxCustMarkSave::SetSaveAllowed(bool allowed)
{
    combo->saveAllowed = allowed;
}

// Discards what is in memory and reads the file again. Each set is added to sets first, so its
// index is the new count minus one when the combo item is made.
void wxCustMarkSave::LoadSets()
{
    sets.Clear();
    combo->GetCombo()->Clear();
    combo->ClearValue();

    int status = FontStatusAsk;
    CustomMarkFontArgs fonts;
    fonts.requestor = controller->GetBatchThreadId();
    fonts.parent = controller->GetMainWindow();
    // The reader gets the address of status, and its value after the reading decides whether the
    // file is written again.
    fonts.replaceAll = &status;
    ReadCustomMarkSets(GetFilePath(), controller->GetDocument(), fonts,
                       [this](const wxString& name, CustomMarksGroup& set)
                       {
                           sets.Add(set);
                           combo->Append(name, new DataComboIndex(static_cast<int>(sets.GetCount() - 1)));
                       });
    if (status == FontStatusReplacedAll)
        SaveSets(-1);
    ClearFontReplacements();
}

// Writes all sets in combo order under the names shown there, except skipItem: with three items
// and skipItem 1, items 0 and 2 are written. -1 matches no item and so leaves nothing out. A
// failure is shown to the user and returned.
bool wxCustMarkSave::SaveSets(int skipItem)
{
    const wxString path = GetFilePath();
    const int positions = static_cast<int>(controller->GetCurrentMontaz()->GetPositionCount());
    const bool written = WriteSetsFile(path, controller->GetDocument(), [&](VDataFile& file) {
        const int count = static_cast<int>(combo->GetCombo()->GetCount());
        for (int item = 0; item < count; ++item)
        {
            if (item == skipItem)
                continue;
            if (const CustomMarksGroup* set = GetItemSet(item))
                set->Save(file, combo->GetString(item), positions);
        }
    });
    if (!written)
        ShowError("MSG/SAVEERRORFILENAME", path);
    return written;
}

// Marks in general and custom marks must both be switched on, and at least one custom mark
// selected.
bool wxCustMarkSave::MarksReady() const
{
    const Krizky& marks = controller->GetCurrentMontaz()->GetKrizky();
    return marks.markson && marks.custmarkson && marks.HasSelectedCustomMark();
}

// The pointers refer to marks owned by the current imposition, so they are good only until its
// list changes.
std::vector<const CustomMark*> wxCustMarkSave::SelectedMarks() const
{
    std::vector<const CustomMark*> selected;
    const CustomMarks& list = controller->GetCurrentMontaz()->GetKrizky().GetCustomMarks();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetMark(i)->selected)
            selected.push_back(list.GetMark(i));
    return selected;
}

namespace
{
// The set holds exactly the given marks, names aside.
bool SameMarks(const CustomMarksGroup& set, std::vector<const CustomMark*> list)
{
    if (list.size() != set.marks.GetCount())
        return false;
    // Each mark found is taken out of the list, so duplicates are counted: a set of A, A against a
    // selection of A, B has the right size, but its second A finds no partner.
    for (const CustomMark& wanted : set.marks)
    {
        const auto partner = std::find_if(list.begin(), list.end(),
                                          [&](const CustomMark* mark) { return mark->IsEqual(wanted); });
        if (partner == list.end())
            return false;
        list.erase(partner);
    }
    return true;
}

// Every mark carries a name.
bool AllNamed(const std::vector<const CustomMark*>& list)
{
    return std::all_of(list.begin(), list.end(), [](const CustomMark* mark) { return !mark->name.empty(); });
}
} // namespace

// Selects the set that fits the selected marks and returns its position, ChangedFromSet, or the
// number of sets when none fits; with no marks ready it returns 0. With three sets a match on the
// second gives 1 and no match gives 3.
unsigned wxCustMarkSave::UpdateSelection(bool clearName)
{
    if (clearName)
        combo->ClearValue();
    const unsigned count = combo->GetCombo()->GetCount();
    unsigned result = 0;
    if (MarksReady())
    {
        combo->GetCombo()->SetSelection(wxNOT_FOUND);
        const std::vector<const CustomMark*> selected = SelectedMarks();
        // Besides returning the position, a hit selects that item in the combo. The last search
        // below thus leaves the originating set selected even though its marks were changed.
        const auto find = [&](auto&& matches) -> int {
            for (unsigned item = 0; item < count; ++item)
            {
                CustomMarksGroup* set = GetItemSet(static_cast<int>(item));
                if (set && matches(*set))
                {
                    combo->SetSelection(static_cast<int>(item));
                    return static_cast<int>(item);
                }
            }
            return -1;
        };
        int found = -1;
        if (AllNamed(selected))
            found = find([&](const CustomMarksGroup& set) {
                // Every set is tried with a fresh copy, so whatever Matches does to the list
                // cannot affect the next set.
                std::vector<const CustomMark*> list = selected;
                return set.Matches(list);
            });
        // The second attempt compares the marks alone, so a selection without names, or with other
        // names, can still find its set.
        if (found < 0)
            found = find([&](const CustomMarksGroup& set) { return SameMarks(set, selected); });
        if (found >= 0)
            result = static_cast<unsigned>(found);
        else if (find([&](const CustomMarksGroup& set) { return set.AllNamed(selected); }) >= 0)
            result = ChangedFromSet;
        else
            result = count;
    }
    // Both ChangedFromSet and the plain count reach this limit; a real position is below it.
    combo->MarkModified(result >= count);
    return result;
}

// Stores the selected marks under the typed name, replacing the contents of a set that already has
// it. Nothing happens without a name or without selected marks.
void wxCustMarkSave::OnSave(wxCommandEvent&)
{
    if (!MarksReady())
        return;
    const wxString name = combo->GetPresetName();
    if (name.empty())
        return;
    const std::vector<const CustomMark*> selected = SelectedMarks();
    int item = combo->FindString(name);
    if (item < 0)
    {
        // One set of marks is kept under one name only.
        const int count = static_cast<int>(combo->GetCombo()->GetCount());
        for (int other = 0; other < count; ++other)
        {
            const CustomMarksGroup* set = GetItemSet(other);
            if (set && SameMarks(*set, selected))
            {
                ShowError("MSG/MARKSSETTINGEXIST", combo->GetString(other));
                controller->RefreshViews(false, false, false, false, false);
                return;
            }
        }
        sets.Add(CustomMarksGroup());
        combo->Append(name, new DataComboIndex(static_cast<int>(sets.GetCount() - 1)));
        // The position is asked for again by name instead of being taken to be the last one.
        item = combo->FindString(name);
    }
    CustomMarksGroup* set = GetItemSet(item);
    if (!set)
        return;
    // The old contents go only after all checks have passed, so a refused save leaves the existing
    // sets alone.
    set->marks.Clear();
    Montaz& imposition = *controller->GetCurrentMontaz();
    for (const CustomMark* mark : selected)
    {
        set->marks.Add(*mark);
        // Changes from here on are made to the stored copy.
        CustomMark& copy = set->marks.Last();
        // A mark following a mark of another imposition is stored as a mark
        // of its own that moves the way the head of its chain moves; the
        // imposition's own mark keeps its link.
        if (mark->linkImposition >= 0)
        {
            CustomMark* head = const_cast<CustomMark*>(mark);
            controller->GetJob()->ResolveLinkedMark(head, const_cast<CustomMark*>(mark), imposition.GetId());
            if (head)
                copy.stepMode = head->stepMode;
            copy.linkImposition = -1;
            copy.linkMark = -1;
        }
        // Stored marks take the set's name, the same one OnApply gives to the marks it adds.
        copy.name = name;
    }
    set->name = name;
    SaveSets(-1);
    combo->SetSelection(item);
    controller->RefreshViews(false, false, false, false, false);
}

void wxCustMarkSave::OnDelete(wxCommandEvent&)
{
    const int item = combo->GetCombo()->GetSelection();
    if (item == wxNOT_FOUND)
        return;
    // The file is written without the item and then read back, so the combo shows what the file
    // really holds, also when writing failed.
    SaveSets(item);
    LoadSets();
}

// Adds copies of the chosen set's marks to the current imposition. Marks with a PDF also need
// their file: it is located first, and its data is then reused or loaded.
void wxCustMarkSave::OnApply(wxCommandEvent& event)
{
    // Lets other handlers see the choice as well.
    event.Skip();
    const int item = combo->GetCombo()->GetSelection();
    const CustomMarksGroup* set = GetItemSet(item);
    if (!set)
        return;
    Montaz& imposition = *controller->GetCurrentMontaz();
    Krizky& marks = imposition.GetKrizky();
    const DataProstredi& document = controller->GetDocument();
    CSkupMont& job = *controller->GetJob();
    marks.ClearMarkSelection();
    int added = 0;
    for (const CustomMark& stored : set->marks)
    {
        // The stored set must stay as it is, so links, units and path are changed on a copy. The
        // link is cut because it would point to a mark of another imposition.
        CustomMark copy(stored);
        copy.linkImposition = -1;
        copy.linkMark = -1;
        copy.SetUnit(document.GetLengthUnit());
        copy.SetLineUnit(document.GetWidthUnit());
        if (!copy.HasPdfPath())
        {
            if (CustomMark* mark = marks.AddCustomMark(copy, true))
            {
                mark->name = set->name;
                ++added;
            }
            continue;
        }
        CPdfPage& page = copy.GetPdfPage();
        const wxString storedPath = page.GetFilePath();
        wxString path = storedPath;
        // A file the operator does not locate ends the set here; the marks
        // added so far stay and are completed below.
        if (!LocateMissingFile(controller->GetMainWindow(), path))
            break;
        // Only a file found in a new place changes the path; the comparison further down then
        // leads to loading it afresh.
        if (path != storedPath)
            page.SetFilePath(path);
        CustomMark* mark = marks.AddCustomMark(copy, true);
        if (!mark)
            continue;
        mark->name = set->name;
        ++added;
        bool current = false;
        // File data stored with the set is merged into the job only if the path is unchanged and
        // the file is still current. In the other cases the page is loaded from disk.
        if (path == storedPath)
        {
            PdfSoubory files;
            files.AddOrReplaceFile(mark->GetPdfPage().GetFileInfo());
            if (files.IsFileCurrent(path))
            {
                job.markfiles.MergeFrom(files);
                current = true;
            }
        }
        if (!current)
        {
            CustomMark* single = marks.GetSelectedMark();
            // A page that cannot be loaded ends the set, but its mark is already counted, so the
            // steps below still run.
            if (single && !job.LoadPdfPage(&single->GetPdfPage(), path))
                break;
        }
    }
    // Without a single added mark there is nothing to redraw and no undo step is recorded.
    if (added == 0)
        return;
    job.RebuildColourList(false);
    controller->InvalidateLayout(false);
    controller->RefreshViews(true, false, false, false, true);
    // Called once after the loop, so the whole set is one undo step.
    controller->PushUndo(GetTextForKey(wxS("UNDO/CUSTOMMARKADD")), false);
}
