#pragma once
// The lists of the custom-mark palettes that depend on the job: the
// show-on choices of the selected marks and the fields of the imposition's
// variable-data file. GUI thread only.

#include <vector>

#include <wx/string.h>

class ImportFile;
class Montaz;
class wxVComboCtrl;
class wxWindow;

// One entry: its text, its value (-1 for a separator or a header that
// stands for nothing) and, for a field, its name.
struct FieldItem
{
    wxString text;
    int value = -1;
    wxString name;
};

// Ids of the field lists.
namespace FieldComboId
{
constexpr int ShowOn = 6661;
constexpr int TextField = 6678;
constexpr int DetailsField = 6679;
constexpr int PdfField = 6681;
constexpr int ShortField = 6682;
constexpr int PdfPageField = 6683;
}

// The show-on choices: every sheet, then (unless the marks are variable)
// the first and the last sheet, the first and the last sheet of each group,
// selected sheets and selected pages; the combo made wide enough for them.
void FillShowOnCombo(wxVComboCtrl& combo, bool variableMarks);
// The fields of the file (read when needed), then the numbered fields, with
// the combo's head item and hide-if-empty entries.
std::vector<FieldItem> BuildImportFieldItems(const ImportFile& import, int comboId);
// The hide-if-empty entries of the text field lists (6678, 6679).
void AddHideIfEmptyItems(std::vector<FieldItem>& items, int comboId);
// The variable-data file changed: the field lists are filled again when
// they next open.
void ClearImportFieldCombos();
// Just before a field list opens: filled for the imposition's selected
// marks or its variable-data settings, unless it shows them already.
void FillImportFieldCombo(wxWindow* combo, Montaz& imposition);
