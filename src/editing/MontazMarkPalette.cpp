// The custom-mark palette's feedback that depends on the imposition, and
// whether a mark shows on a sheet.

#include "Montaz.h"

#include "Barcode.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ImportFile.h"
#include "MarkPaletteState.h"
#include "MarkSide.h"
#include "MessageText.h"
#include "TextTable.h"

#include <vector>

namespace
{

// The barcode takes its data from a field of the variable-data file.
bool ReadsVariableData(const Barcode& barcode)
{
    return barcode.dataSource == Barcode::SourceField ||
           (barcode.dataSource == Barcode::SourceText && !barcode.dataFieldName.empty());
}

// Without a data file the field counts as missing for every barcode, before its number or name is
// looked at.
bool FieldMissing(const Barcode& barcode, const ImportFile& data)
{
    if (data.GetFileName().empty())
        return true;
    // The field is looked up by name when dataField is -2, or when the number is below 1 and a
    // name is set. A negative index from FindField means the file has no such field.
    if (barcode.dataField == -2 || (barcode.dataField < 1 && !barcode.dataFieldName.empty()))
        return data.FindField(barcode.dataFieldName) < 0;
    // Field numbers count from 1: with five fields in the file, 5 is found, while 0 and 6 are
    // missing.
    return barcode.dataField < 1 || barcode.dataField > data.GetFieldCount();
}

// A line break goes in only once there is text before it, so empty lines at the start vanish while
// those further on stay: "", "a" gives just "a", but "a", "", "b" keeps the blank line.
wxString JoinLines(const std::vector<wxString>& lines)
{
    wxString text;
    for (const wxString& line : lines)
    {
        if (!text.empty())
            text << wxS("\n");
        text << line;
    }
    return text;
}

// The second text on a line of its own after the first.
wxString Followed(const wxString& first, const wxString& second)
{
    // With one text empty the sum is simply the other one, without a stray line break.
    if (first.empty() || second.empty())
        return first + second;
    return first + wxS("\n") + second;
}

// The encoding errors, then the changes the encoder had to make to the
// data (characters replaced, data cut) and the library's warnings: the
// symbol is made, but not of the data given.
void ShowBarcodeState(MarkPaletteState& p, const Barcode& barcode, const ImportFile& data)
{
    const bool errors = barcode.HasErrors();
    const bool shown = errors || barcode.HasWarnings();
    // Set only when the icon goes from hidden to shown, so a warning that persists over several
    // updates does not reveal it again. Nothing here clears the flag.
    if (shown && !p.warningIconShown)
        p.iconRevealed = true;
    p.warningIconShown = shown;
    const wxString changes = JoinLines(barcode.warnings);
    if (p.hasWarningLabel)
        p.warningLabel =
            Followed(errors ? GetText(TXT_CUSTOM_BARCODEWARNING) : wxString(), changes);
    wxString tip;
    if (errors)
    {
        // A missing data field replaces the encoder's own errors in the tip, since it is the cause
        // the user can act on.
        const wxString detail = ReadsVariableData(barcode) && FieldMissing(barcode, data)
                                    ? GetText(TXT_CUSTOM_BARCODEERRNODATADEFINED)
                                    : JoinLines(barcode.errors);
        tip = FormatMsgStr(GetText(TXT_CUSTOM_BARCODEERROR), detail);
    }
    // Assigned even when there is nothing to report, so that the tip of an earlier state is
    // emptied.
    p.warningTip = Followed(tip, changes);
}

// Leaves the field untouched when the palette lacks it or no value can be read. The updated flag
// is only ever set here, so clearing it is up to the owner of the state.
void ReadField(const Montaz& m, int id, MarkPaletteState::Field& field)
{
    if (!field.present)
        return;
    double value = 0.0;
    bool uniform = true;
    if (!m.GetParameterValue(id, value, uniform, nullptr, id))
        return;
    field.updated = true;
    field.value = value;
    field.uniform = uniform;
}

} // namespace

bool Montaz::IsMarkShownOnSheet(const CustomMark& mark, int sheet) const
{
    const auto shownOn = [&](bool back)
    {
        const uint32_t mask = static_cast<uint32_t>(GetSheetSideFlags(*this, sheet, back));
        return mark.IsShownOnSheet(mask, sheet, IsGroupsSheet(), sheets);
    };
    // One side is enough. The back is asked only in a two-sided layout and only when the front
    // does not show the mark.
    return shownOn(false) || (!IsOneSided() && shownOn(true));
}

bool Montaz::IsMarkOnCurrentSheet(const CustomMark& mark)
{
    return IsMarkShownOnSheet(mark, GetCurrentSheet());
}

void Montaz::UpdateMarkPaletteState(MarkPaletteState& p)
{
    if (!p.isCustomMarkPalette)
        return;
    CustomMarks& list = marks.GetCustomMarks();
    std::vector<CustomMark*> selected;
    list.GetSelected(selected);

    // Kept for comparison at the end, because a switched toggle calls for a new layout just as an
    // indicator does.
    const bool toggleBefore = p.pdfToggle;
    if (selected.size() == 1)
    {
        const CustomMark& mark = *selected.front();
        const Barcode* barcode = mark.GetBarcode();
        const bool isBarcode = mark.kind == CustomMark::KindBarcode;
        if (isBarcode && barcode && p.hasWarningIcon)
            ShowBarcodeState(p, *barcode, marks.GetImportFile());
        ReadField(*this, 6773, p.width);
        ReadField(*this, 6774, p.height);
        if (!isBarcode)
            p.warningLabel.clear();
        if (p.hasPdfToggle)
            p.pdfToggle = mark.kind == CustomMark::KindPdf && mark.IsVariable();
    }
    else
        p.warningLabel.clear();

    // A single selected mark off the current sheet is enough; an empty selection leaves this
    // false.
    bool offSheet = false;
    for (const CustomMark* mark : selected)
        if (!IsMarkOnCurrentSheet(*mark))
        {
            offSheet = true;
            break;
        }
    bool changed = p.pdfToggle != toggleBefore;
    // Sets an indicator and remembers whether that altered anything, so that several calls add up
    // to one relayout request.
    const auto show = [&changed](bool& shown, bool wanted)
    {
        changed = changed || shown != wanted;
        shown = wanted;
    };
    // The first indicator reports the off-sheet state while its host is shown, and the second is
    // then switched off so that the two do not repeat each other. Otherwise the second takes over.
    if (p.hasFirstIndicator && p.firstIndicatorHostShown)
    {
        show(p.firstIndicatorShown, offSheet);
        if (p.hasSecondIndicator)
            show(p.secondIndicatorShown, false);
    }
    else if (p.hasSecondIndicator)
        show(p.secondIndicatorShown, offSheet);
    if (changed)
        p.relayout = true;
}
