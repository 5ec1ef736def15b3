/*
 * Fills the drop-down lists of the mark palettes only when one is about to open.
 * FillImportFieldCombo is the way in: by window id it takes either the show-on path, which goes by
 * the selected marks, or the field path, which copies the result of BuildImportFieldItems into a
 * combo or a choice. Field controls keep a copy of the import settings and a loaded flag, and are
 * left alone while both still hold. ClearImportFieldCombos only spoils that state.
 */
#include "MarkFieldLists.h"

#include "BarcodeOptions.h"
#include "ControlWrappers.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "Montaz.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxVComboCtrl.h"

#include <algorithm>

namespace
{

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

const wxString Separator = wxS("----------");

// The first variable-data field's value; the hide-if-empty values lie
// below it.
constexpr int FirstFieldValue = 205;

} // namespace

void FillShowOnCombo(wxVComboCtrl& combo, bool variableMarks)
{
    combo.RemoveAllItems();
    combo.AddItem(Text("CUSTOM/SHOWALLSHEETS"), 4, wxString());
    // The list ends up with five entries for variable marks and seven otherwise.
    // FillImportFieldCombo tells the two forms apart by these counts, so an entry added or dropped
    // here needs the numbers there changed too, or the list is rebuilt at every opening.
    if (!variableMarks)
    {
        combo.AddItem(Text("CUSTOM/SHOWFIRSTSHEET"), 8, wxString());
        combo.AddItem(Text("CUSTOM/SHOWLASTSHEET"), 16, wxString());
    }
    combo.AddItem(Text("CUSTOM/SHOWFIRSTSHEETGROUP"), 32, wxString());
    combo.AddItem(Text("CUSTOM/SHOWLASTSHEETGROUP"), 64, wxString());
    combo.AddItem(Text("CUSTOM/SHOWCUSTOM"), 128, wxString());
    combo.AddItem(Text("CUSTOM/SHOWPAGE"), 512, wxString());
    combo.RecalcListWidth();
    const int listWidth = combo.GetPopup() ? combo.GetPopup()->listWidth : 0;
    // The wider of two measures wins: with a best width of 120, a button of 20 and a list of 300,
    // 140 loses to 180. Without a popup the list counts as 0.
    const int width = std::max(combo.GetBestSize().GetWidth() + combo.GetButtonSize().GetWidth(),
                               listWidth * 3 / 5);
    combo.SetMinSize(wxSize(width, combo.GetMinSize().GetHeight()));
}

void AddHideIfEmptyItems(std::vector<FieldItem>& items, int comboId)
{
    if (comboId != FieldComboId::TextField && comboId != FieldComboId::DetailsField)
        return;
    items.push_back({Separator, -1, wxString()});
    // Shown in the order 201, 203, 202, 204, so a value can't be worked out from an entry's
    // position.
    items.push_back({Text("CUSTOM/HIDEIFEMPTYNEXT"), 201, wxString()});
    items.push_back({Text("CUSTOM/HIDEIFEMPTYNEXT2"), 203, wxString()});
    items.push_back({Text("CUSTOM/HIDEIFEMPTYPREV"), 202, wxString()});
    items.push_back({Text("CUSTOM/HIDEIFEMPTYPREV2"), 204, wxString()});
}

std::vector<FieldItem> BuildImportFieldItems(const ImportFile& import, int comboId)
{
    std::vector<FieldItem> items;
    if (comboId == FieldComboId::PdfField || comboId == FieldComboId::PdfPageField)
        items.push_back({Text("CUSTOM/PDFFIELDINSERT"), -1, wxString()});
    else if (comboId == FieldComboId::ShortField)
        items.push_back({Text("CUSTOM/FIELDINSERTSHORT"), -1, wxString()});
    const bool textList = comboId == FieldComboId::TextField || comboId == FieldComboId::DetailsField;
    const int numbered = textList ? 20 : 50;

    const int fields = import.GetFileName().empty() ? 0 : import.GetFieldCount();
    if (fields > 0)
    {
        for (int i = 0; i < fields; ++i)
        {
            const wxString name = import.GetFieldName(i);
            // Field 0 gets 205 and field 2 gets 207. The numbered fields below run from 1 to 50 at
            // most, so they stay clear of these and of 201 to 204.
            items.push_back({name, FirstFieldValue + i, name});
        }
        AddHideIfEmptyItems(items, comboId);
        items.push_back({Separator, -1, wxString()});
        items.push_back({Text("CUSTOM/FIELDBYNUMBER"), -1, wxString()});
    }
    const wxString field = Text("CUSTOM/TEXTDETFIELD");
    for (int i = 1; i <= numbered; ++i)
        items.push_back({wxString::Format(wxS("%s %i"), field, i), i, wxString()});
    // With named fields these entries already went in ahead of the numbered ones; here they close
    // the list instead, so they are added once either way.
    if (fields <= 0)
        AddHideIfEmptyItems(items, comboId);
    return items;
}

void ClearImportFieldCombos()
{
    if (auto* text = dynamic_cast<wxVComboCtrl*>(LookupWindow(FieldComboId::TextField)))
    {
        // The text list keeps its items and loses only its flag; the other lists are emptied, and
        // a count of 0 is enough to make FillImportFieldCombo refill them.
        text->SetDisplayText(wxString());
        text->importSettingLoaded = false;
    }
    for (const int id : {FieldComboId::DetailsField, FieldComboId::PdfField, FieldComboId::PdfPageField,
                         FieldComboId::ShortField})
        if (auto* combo = dynamic_cast<wxVComboCtrl*>(LookupWindow(id)))
            combo->RemoveAllItems();
}

void FillImportFieldCombo(wxWindow* window, Montaz& imposition)
{
    if (window == nullptr)
        return;
    const int id = window->GetId();
    if (id == FieldComboId::ShowOn)
    {
        auto* combo = dynamic_cast<wxVComboCtrl*>(window);
        if (combo == nullptr)
            return;
        std::vector<CustomMark*> selected;
        imposition.GetKrizky().GetCustomMarks().GetSelected(selected);
        bool variable = !selected.empty() && selected.front()->IsVariable();
        // Becomes true when at least one selected mark is variable: for fixed, fixed, variable the
        // third differs from the first. With nothing selected the loop doesn't run and the long
        // list is used.
        for (const CustomMark* mark : selected)
            variable = variable || mark->IsVariable() != selected.front()->IsVariable();
        if (combo->GetCount() != (variable ? 5 : 7))
            FillShowOnCombo(*combo, variable);
        return;
    }

    const ImportFile& import = imposition.GetImportFile();
    const ImportFileSetting& settings = import.GetSettings();
    // An emptied list is filled again whatever it showed before.
    if (auto* combo = dynamic_cast<wxVComboCtrl*>(window))
    {
        if (combo->importSettingLoaded && combo->GetCount() > 0 && combo->importSetting.SameAs(settings))
            return;
        combo->RemoveAllItems();
        for (const FieldItem& item : BuildImportFieldItems(import, id))
            combo->AddItem(item.text, item.value, item.name);
        combo->RecalcListWidth();
        combo->importSetting = settings;
        combo->importSettingLoaded = true;
    }
    else if (auto* choice = dynamic_cast<wxVChoice*>(window))
    {
        if (choice->importSettingLoaded && choice->GetCount() > 0 &&
            choice->importSetting.SameAs(settings))
            return;
        choice->Clear();
        // A choice entry carries its value in a DataComboIndex; the field name is not handed over,
        // unlike in the combo.
        for (const FieldItem& item : BuildImportFieldItems(import, id))
            choice->Append(item.text, new DataComboIndex(item.value));
        choice->importSetting = settings;
        choice->importSettingLoaded = true;
    }
}
