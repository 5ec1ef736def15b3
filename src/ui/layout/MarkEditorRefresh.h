#pragma once
// What the controller's refresh does for the custom-mark editor page that
// is particular to the page: the sub-mode of the selection, the selector's
// list of marks or guides, and the step over the pages heading.

#include <vector>

#include <wx/string.h>

class CProstredi;
class Montaz;
class wxEditorZnacek;
class wxVComboCtrl;

// The page's sub-mode: 0x20000000 with the guide tool (state 6); else the
// kind shared by the selected marks, 1 when none is selected or kinds mix.
int MarkEditorSubMode(const Montaz& imposition, int toolState);

// One entry of the selector: its text, its value (the mark or guide index,
// -1 for the first entry and the pages heading) and its tag (the kind bits,
// bit 31 for a non-printing mark; -1 for the others).
struct SelectorEntry
{
    wxString text;
    int value = -1;
    int tag = -1;
};

// The entries for the marks in drawing order, with the pages heading where
// the marks drawn behind the pages end (or begin again).
std::vector<SelectorEntry> MarkSelectorEntries(const Montaz& imposition);
// The entries for the guides, positions in the unit given.
std::vector<SelectorEntry> GuideSelectorEntries(const Montaz& imposition, int unit);

// Fills the selector (width mode, entries, choice) for the tool; the marks'
// list is replaced only when their count or tags changed. True when the
// entries were replaced.
bool FillMarkSelector(wxVComboCtrl& selector, const Montaz& imposition, int toolState, int unit);

// The mark that becomes current when the heading at entry headingIndex is
// chosen: the one past the heading on the side away from the previously
// current mark when that mark stands next to the heading, else the previous
// one. Indexes are entry indexes; the answer is a mark index (-1 for none).
int StepOverHeading(const std::vector<SelectorEntry>& entries, int headingIndex, int previousMark);

// Carries out the choice of a selector entry (its value and key): with the
// guide tool the guide becomes current (none out of range); else the mark
// becomes the only selected mark, the first entry selects none and a pages
// heading steps over itself. Answers the index now current, -1 for none.
int ChooseSelectorEntry(Montaz& imposition, int toolState, int value, const wxString& key);

// Sets the delete and confirm tooltips for the tool.
void SetMarkEditorTips(bool guides);

// The text-mark editors 7401 and 7403 that show take the selected mark's
// text (not while focused: the typing is theirs until its cycle ends) and
// their enabled state.
void UpdateTextEditors(CProstredi& controller);

// Refreshes only the barcode notebook's page on top for a single barcode
// mark: the value page's editor, sources and fields, the type page's
// options (through the barcode's settings) or the appearance page's
// controls. True when the type page's option rows changed the layout.
bool UpdateBarcodePage(CProstredi& controller, wxEditorZnacek& page);

// The barcode block's message 7551 and warning 7550 from the imposition's
// barcode check (Montaz::UpdateMarkPaletteState); true when either changed
// and the page is to be laid out again.
bool UpdateBarcodeMessage(CProstredi& controller, wxEditorZnacek& page);

// The labels that follow the selection: the assignment title counting a
// multiple selection, the first size row (length, height or width by kind
// and direction) and what a rectangle's or line's size follows.
void UpdateMarkEditorLabels(const Montaz& imposition);

// The PDF source label 7006 (when shown): the selected marks' PDF text; a
// single mark with a PDF path shows only the file's name, without folders.
void UpdatePdfSourceLabel(const Montaz& imposition);

// The alignment reference label 6983: what the selected marks are aligned
// to (positions, sheet, trim box in that order; mixed references; nothing
// without a selection), shortened beside the booklet toggle when it shows.
void UpdateAlignReference(const Montaz& imposition);
