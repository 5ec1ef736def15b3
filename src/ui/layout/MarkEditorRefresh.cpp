/*
 * Brings the mark editor's selector, text fields, barcode pages, labels and tips in line with the
 * imposition, and turns a choice in the selector back into a selection. Most functions look up
 * their control by number, work out the wanted content from the selected marks and pass over a
 * control that is missing. FillMarkSelector and ChooseSelectorEntry belong together: the first
 * writes row numbers into the heading keys, the second reads them against a freshly built list.
 * Functions that return a bool tell the caller that content or layout has changed.
 */
#include "MarkEditorRefresh.h"

#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "NumberText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxSmallText.h"
#include "wxVComboCtrl.h"
#include "Barcode.h"
#include "CProstredi.h"
#include "ControlState.h"
#include "ControlWrappers.h"
#include "MarkPaletteState.h"
#include "wxTextPanel.h"
#include "wxWarnBitmap.h"
#include "wxWrapText.h"
#include "wxEditorZnacek.h"
#include "wxTextCustom.h"
#include "wxStaticTextE.h"

#include <wx/filename.h>
#include <wx/notebook.h>

namespace
{
constexpr int GuideEditing = 6;
// The sign bit lies outside KindBits, so one tag can hold both: kind 1024 on a mark that does not
// print gives 0x80000400.
constexpr int NonPrinting = int(0x80000000u);
constexpr int KindBits = 0xFFF;
constexpr int BarcodeKindBits = 1024;
constexpr int StripKindBits = 512;
// Written by FillMarkSelector and recognised by ChooseSelectorEntry; it marks a row as a heading,
// since the value -1 alone would also fit the prompt in row 0.
const wxString HeadingKeyPrefix = "pages:";

wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// Whether the selector's entries are the ones wanted: same count, same
// values and tags.
bool SameEntries(const wxVComboCtrl& selector, const std::vector<SelectorEntry>& entries)
{
    const wxVComboPopup* popup = selector.GetPopup();
    // The equal count makes every index below valid for both lists.
    if (!popup || popup->GetCount() != entries.size())
        return false;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const int index = static_cast<int>(i);
        if (popup->GetItemId(index) != entries[i].value || popup->GetItemLabel(index) != entries[i].text)
            return false;
    }
    return true;
}
} // namespace

// Guide editing wins over any selection. Otherwise the result is the kind of the selected marks,
// and 1 both when nothing is selected and when no positive kind is reported.
int MarkEditorSubMode(const Montaz& imposition, int toolState)
{
    if (toolState == GuideEditing)
        return 0x20000000;
    const Krizky& marks = imposition.GetKrizky();
    if (!marks.GetCustomMarks().HasSelection())
        return 1;
    const int kind = marks.GetSelectedMarksKind();
    return kind > 0 ? kind : 1;
}

// Builds the rows in mark order behind a prompt. Marks carry their index as value, while the
// prompt and the page headings carry -1. Two marks behind the pages and one in front give: prompt,
// mark 0, mark 1, heading, mark 2. The first mark never gets a heading before it, so marks that
// are all on one side have none.
std::vector<SelectorEntry> MarkSelectorEntries(const Montaz& imposition)
{
    std::vector<SelectorEntry> entries;
    entries.push_back({T("CUSTOM/SELECTMARK"), -1, -1});
    const CustomMarks& marks = imposition.GetKrizky().GetCustomMarks();
    bool behind = false;
    for (int i = 0; i < marks.GetCount(); ++i)
    {
        const CustomMark* mark = marks.GetMark(i);
        if (!mark)
            continue;
        // The pages stand between the marks behind them and the others.
        if (i > 0 && mark->onBackground != behind)
            entries.push_back({T("CUSTOM/NAMEPAGES"), -1, -1});
        behind = mark->onBackground;
        int tag = mark->GetKind() & KindBits;
        if (!mark->IsPrintable())
            tag |= NonPrinting;
        // The text counts from 1 but the value from 0. A missing mark is skipped without closing
        // the gap, so the number shown always matches the index.
        entries.push_back({wxString::Format("%i%s%s", i + 1, wxString(" - "), mark->GetKindName(true)), i, tag});
    }
    return entries;
}

std::vector<SelectorEntry> GuideSelectorEntries(const Montaz& imposition, int unit)
{
    std::vector<SelectorEntry> entries;
    entries.push_back({T("CUSTOM/SELECTMARK"), -1, -1});
    const Guidelines& guides = imposition.guidelines;
    // The larger units get one more decimal: a hundredth of an inch is already 0.254 mm, a
    // thousandth 0.0254 mm.
    const int decimals = unit == UnitCentimetre || unit == UnitInch || unit == UnitInchShort ? 3 : 2;
    for (size_t i = 0; i < guides.GetCount(); ++i)
    {
        const Guideline& guide = guides.guides[i];
        wxString text = T(guide.horizontal ? "GUIDELINE/HORIZONTAL" : "GUIDELINE/VERTICAL");
        // The translated text places the position itself through %1, so the word order may differ
        // between languages.
        text.Replace("%1", FormatDoubleTrim(guide.position, decimals) + GetUnitSuffix(unit));
        entries.push_back({text, static_cast<int>(i), -1});
    }
    return entries;
}

// Fills the selector for guides or marks and sets the shown row. Returns true only when the rows
// were replaced; a mere change of selection returns false.
bool FillMarkSelector(wxVComboCtrl& selector, const Montaz& imposition, int toolState, int unit)
{
    const bool guides = toolState == GuideEditing;
    selector.SetWidthMode(guides ? 2 : 1);
    const std::vector<SelectorEntry> entries =
        guides ? GuideSelectorEntries(imposition, unit) : MarkSelectorEntries(imposition);
    const bool replace = !SameEntries(selector, entries);
    if (replace)
    {
        selector.RemoveAllItems();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            // A heading carries its place, for the step over it.
            const bool heading = i > 0 && entries[i].value < 0;
            // A heading in row 3 gets the key "pages:3". The prompt in row 0 also has a negative
            // value but keeps an empty key, so choosing it clears the selection instead of
            // stepping.
            selector.AddItem(entries[i].text, entries[i].value,
                             heading ? HeadingKeyPrefix + wxString::Format("%zu", i) : wxString(), entries[i].tag);
        }
        selector.RecalcListWidth();
    }
    // Stays -1 when no mark or several marks are selected, which leaves the prompt showing.
    int current = -1;
    if (guides)
        current = imposition.guidelines.GetSelected();
    else if (imposition.GetKrizky().GetCustomMarks().GetSingleSelected())
        current = imposition.GetKrizky().GetSelectedMarkIndex();
    // Rows and mark indexes differ because of the prompt and the headings, so the row is searched
    // by value. With the rows prompt, mark 0, mark 1, heading, mark 2, the index 2 is found in row
    // 4.
    int shown = 0;
    if (current >= 0)
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i].value == current)
                shown = static_cast<int>(i);
    selector.SetSelection(shown);
    return replace;
}

// Turns a landing on a heading into the mark on its far side, as seen from the mark selected
// before. With mark 1 above the heading and mark 2 below, coming from 1 gives 2 and coming from 2
// gives 1. Any other previous mark, or -1 for none, is returned unchanged.
int StepOverHeading(const std::vector<SelectorEntry>& entries, int headingIndex, int previousMark)
{
    const int count = static_cast<int>(entries.size());
    if (headingIndex <= 0 || headingIndex >= count)
        return previousMark;
    const int above = entries[size_t(headingIndex - 1)].value;
    // A heading in the last row has nothing below it; -1 then keeps the previous mark.
    const int below = headingIndex + 1 < count ? entries[size_t(headingIndex + 1)].value : -1;
    if (previousMark >= 0 && previousMark == above)
        return below >= 0 ? below : previousMark;
    if (previousMark >= 0 && previousMark == below)
        return above >= 0 ? above : previousMark;
    return previousMark;
}

// The same two buttons serve marks and guides, so their tips must be set again whenever the editor
// changes between the two.
void SetMarkEditorTips(bool guides)
{
    if (wxWindow* remove = LookupWindow(6747))
        SetTipAndHelp(remove, T(guides ? "CUSTOM/DELETEGUIDLINETIP" : "CUSTOM/DELETETIP"));
    if (wxWindow* confirm = LookupWindow(6713))
        SetTipAndHelp(confirm, T(guides ? "CUSTOM/OKGUIDLINETIP" : "CUSTOM/OKTIP"));
}

// Applies a chosen row and returns the guide or mark index now meant, or -1 for none. The key
// matters only for marks.
int ChooseSelectorEntry(Montaz& imposition, int toolState, int value, const wxString& key)
{
    if (toolState == GuideEditing)
    {
        const bool valid = value >= 0 && static_cast<size_t>(value) < imposition.guidelines.GetCount();
        // A value outside the list, such as the prompt's -1, clears the guide selection.
        imposition.guidelines.selected = valid ? value : -1;
        return imposition.guidelines.selected;
    }
    CustomMarks& marks = imposition.GetKrizky().GetCustomMarks();
    int mark = value;
    if (key.StartsWith(HeadingKeyPrefix))
    {
        long heading = -1;
        key.Mid(HeadingKeyPrefix.length()).ToLong(&heading);
        const int previous = marks.GetSingleSelected() ? imposition.GetKrizky().GetSelectedMarkIndex() : -1;
        // The row number in the key refers to the list as it was filled. The rebuilt list must
        // have the same order, so the selector has to be refilled after marks are added, removed
        // or reordered.
        mark = StepOverHeading(MarkSelectorEntries(imposition), static_cast<int>(heading), previous);
    }
    // Reached with a negative index by the prompt, and by a heading chosen while no single mark
    // was selected.
    if (mark < 0)
        marks.Deselect(-1);
    else
        marks.SelectMark(mark, false, false);
    // Runs after both branches, so the summary is brought up to date with the new selection.
    marks.UpdateSelectionSummary();
    return mark;
}

// Needs a current montage, as the pointer is used without a test. The mark handed to the editors
// is null unless exactly one is selected.
void UpdateTextEditors(CProstredi& controller)
{
    const Montaz& imposition = *controller.GetCurrentMontaz();
    const CustomMark* single = imposition.GetKrizky().GetCustomMarks().GetSingleSelected();
    for (int id : {wxTextCustom::TextEditorId, wxTextCustom::BarcodeEditorId})
    {
        auto* editor = dynamic_cast<wxTextCustom*>(LookupWindow(id));
        if (!editor || !IsShownWithParent(editor))
            continue;
        // A text being typed is the editor's own until its cycle ends.
        if (!editor->HasFocus())
            editor->SetValueIfChanged(editor->GetMarkText(single));
        // Enabling is updated even while the user types; only the text is held back.
        UpdateControlEnable(controller, editor, id);
    }
}

// Refreshes only the controls on the notebook page in front, so it must run again after a page
// change. Returns true only when the barcode's own option controls on page 1 report a changed
// layout. The controller must have a current montage.
bool UpdateBarcodePage(CProstredi& controller, wxEditorZnacek& page)
{
    const Montaz& imposition = *controller.GetCurrentMontaz();
    const CustomMark* single = imposition.GetKrizky().GetCustomMarks().GetSingleSelected();
    wxNotebook* notebook = page.barcodeNotebook;
    // The kind must equal the barcode value exactly; no other bits are masked away.
    if (!notebook || !single || single->GetKind() != BarcodeKindBits)
        return false;
    bool layoutChanged = false;
    switch (notebook->GetSelection())
    {
    case 0:
        UpdateTextEditors(controller);
        UpdateEnable(controller, 6735);
        UpdateCheckRange(controller, 6886, 6888, false);
        UpdateChoiceControl(controller, 6669);
        UpdateChoiceControl(controller, 6682);
        UpdateEnable(controller, 6994);
        UpdateEnable(controller, 7009);
        UpdateSpinControl(controller, 6843, false);
        UpdateSpinControl(controller, 6856, false);
        break;
    case 1:
        if (const Barcode* barcode = single->GetBarcode())
            layoutChanged = barcode->UpdateOptionControls(notebook, notebook->GetSize().x);
        // Reached even when the mark has no barcode object; just the option controls are left out
        // then.
        UpdateCheckRange(controller, 6889, 6891, false);
        UpdateCheckRange(controller, 6525, 6526, false);
        UpdateChoiceControl(controller, 6670);
        UpdateChoiceControl(controller, 6672);
        UpdateChoiceControl(controller, 6673);
        break;
    case 2:
        UpdateEnable(controller, 6734);
        UpdateCheckControl(controller, 6524, false);
        UpdateChoiceControl(controller, 6671);
        break;
    default:
        break;
    }
    return layoutChanged;
}

// Returns true when the message or the tip has changed or the montage asks for a new layout.
bool UpdateBarcodeMessage(CProstredi& controller, wxEditorZnacek& page)
{
    if (!page.barcodeMessage || !page.barcodeWarning)
        return false;
    // The state goes in filled with what is on screen and comes back with what should be there. A
    // field the montage leaves alone therefore compares equal below and causes no change.
    MarkPaletteState state;
    state.hasWarningLabel = true;
    state.warningLabel = page.barcodeMessage->GetLabel();
    state.hasWarningIcon = true;
    state.warningIconShown = !page.barcodeWarning->GetToolTipText().empty();
    state.warningTip = page.barcodeWarning->GetToolTipText();
    controller.GetCurrentMontaz()->UpdateMarkPaletteState(state);
    bool changed = false;
    if (page.barcodeMessage->GetLabel() != state.warningLabel)
    {
        page.barcodeMessage->SetLabel(state.warningLabel);
        changed = true;
    }
    // The icon's tip is the message; an empty tip hides the icon (the
    // controller's rule for 7550).
    const wxString tip = state.warningIconShown ? state.warningTip : wxString();
    if (page.barcodeWarning->GetToolTipText() != tip)
    {
        page.barcodeWarning->SetTip(tip);
        if (tip.empty())
            page.barcodeWarning->UnsetToolTip();
        changed = true;
    }
    // A layout request counts even if both texts stayed the same.
    return changed || state.relayout;
}

// The title and the first-sheet rows follow any selection, so they come first. The size labels
// after them need exactly one selected mark and are left as they are without one.
void UpdateMarkEditorLabels(const Montaz& imposition)
{
    const CustomMarks& marks = imposition.GetKrizky().GetCustomMarks();
    // The assignment title counts a multiple selection, in bold.
    if (auto* title = dynamic_cast<wxWrapText*>(LookupWindow(6987)))
    {
        const int count = marks.CountSelected();
        wxString text = T("CUSTOM/ASSIGNEDTO");
        if (count >= 2)
        {
            text = T("CUSTOM/SELECTEDMARKSCOUNT");
            text.Replace("%1", wxString::Format("%i", count));
        }
        // Comparing first spares the title a new font and text on every refresh. The weight
        // depends on the same count as the text, so the two change together.
        if (title->GetText() != text)
        {
            wxFont font = title->GetFont();
            font.SetWeight(count >= 2 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
            title->SetFont(font);
            title->SetText(text);
        }
    }
    // The first-sheet rows count pages for marks shown on pages.
    if (auto* steps = dynamic_cast<wxTextPanel*>(LookupWindow(7032)))
    {
        const bool pages =
            marks.HasSelection() && (marks.GetSelectionSheetRules() & CustomMark::ShowOnPages) != 0;
        // The row labels and tips depend on the same condition as the title, so they are rewritten
        // only when SetTitle reports true.
        if (steps->SetTitle(T(pages ? "CUSTOM/SHOWONPAGE" : "CUSTOM/SHOWONSHEET")))
        {
            steps->SetRowLabels(7010,
                                T(pages ? "CUSTOM/SHOWONPAGENUM" : "CUSTOM/SHOWONSHEETFIRST"));
            steps->SetToolTipAll(T(pages ? "CUSTOM/SHOWONPAGETIP" : "CUSTOM/SHOWONSHEETTIP"));
        }
    }
    const CustomMark* single = marks.GetSingleSelected();
    if (!single)
        return;
    const int kind = single->GetKind();
    const bool vertical = single->GetSubkind() == CustomMark::SubkindVertical;
    // The first size row: a line's length, a strip standing upright gives
    // its height, the rest their width.
    if (auto* size = dynamic_cast<wxTextPanel*>(LookupWindow(6773) ? LookupWindow(6773)->GetParent() : nullptr))
    {
        // The panel is reached through its child 6773; without the child the cast yields null and
        // the row is passed over. For strips, rotations 1 and 3 give the height and 0 and 2 the
        // width, as does any value from 128 up.
        const char* key = "CUSTOM/WIDTH";
        if (kind == CustomMark::KindLine)
            key = "CUSTOM/LENGTH";
        else if (kind == StripKindBits && single->rotation < 128 && single->rotation % 2 == 1)
            key = "CUSTOM/HEIGHT";
        size->SetRowLabels(7000, T(key));
    }
    // The follow-the-sheet label names what the size comes from.
    if (auto* follow = dynamic_cast<wxWrapText*>(LookupWindow(7013)))
    {
        const bool onSheet = single->GetAssignment() == -1;
        // Stays null for kinds other than rectangles and lines, and the label then keeps its
        // present text.
        const char* key = nullptr;
        if (kind == CustomMark::KindRectangle)
            key = onSheet ? "CUSTOM/RECTSIZESHEET" : "CUSTOM/RECTSIZETRIM";
        else if (kind == CustomMark::KindLine)
            key = onSheet ? (vertical ? "CUSTOM/LINEHEIGHTSHEET" : "CUSTOM/LINEWIDTHSHEET")
                          : (vertical ? "CUSTOM/LINEHEIGHTTRIM" : "CUSTOM/LINEWIDTHTRIM");
        if (key && follow->GetText() != T(key))
        {
            follow->SetText(T(key));
            follow->SetHelpToolTip(T(kind == CustomMark::KindLine ? "CUSTOM/LENGTHTRIMTIP" : "CUSTOM/SIZETRIMTIP"));
        }
    }
}

// Shows the text the marks report for 7006. Only when it equals the single mark's file path is it
// cut to the name: "jobs/logo.pdf" becomes "logo.pdf". Any other text is shown whole.
void UpdatePdfSourceLabel(const Montaz& imposition)
{
    auto* label = dynamic_cast<wxStaticTextE*>(LookupWindow(7006));
    if (!label || !IsShownWithParent(label))
        return;
    wxString text;
    imposition.GetKrizky().GetTextValue(7006, text, &imposition);
    const CustomMark* single = imposition.GetKrizky().GetCustomMarks().GetSingleSelected();
    // The folders would push the name out of the narrow palette.
    if (single && single->HasPdfPath() && text == single->GetPdfPage().GetFilePath())
        text = wxFileName(text).GetFullName();
    // The LabelText calls treat an ampersand as a plain character, so a file called "A&B.pdf"
    // keeps it and compares correctly.
    if (label->GetLabelText() != text)
        label->SetLabelText(text);
}

void UpdateAlignReference(const Montaz& imposition)
{
    auto* label = dynamic_cast<wxWrapText*>(LookupWindow(6983));
    if (!label)
        return;
    // Tested in this order: a selection wholly on positions, on the sheet,
    // on the trim box; anything else with a selection mixes them.
    int mode = 0;
    // Each test needs both a successful query and a set flag; if either is missing, the next
    // command is tried. Mode 0 is left only when nothing is selected.
    bool on = false;
    if (imposition.GetCommandCheck(6870, on) && on)
        mode = 3;
    else if (imposition.GetCommandCheck(6869, on) && on)
        mode = 1;
    else if (imposition.GetCommandCheck(6871, on) && on)
        mode = 2;
    else if (imposition.GetKrizky().GetCustomMarks().HasSelection())
        mode = 4;
    const wxWindow* booklet = LookupWindow(6512);
    // A booklet button that does not exist counts as hidden.
    label->SetAlignMode(mode, booklet && booklet->IsShown());
}
