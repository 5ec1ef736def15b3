// Preflight check of the custom marks: the variable-data file and the
// values the marks use on every sheet, numbering and variable marks
// combined with repeat and sheet assignment, visibility and printability,
// and barcodes that cannot be encoded.

#include "Barcode.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "ErrorMessages.h"
#include "ImportFile.h"
#include "JobNavigation.h"
#include "MarkSide.h"
#include "MarkTextEval.h"
#include "MarkTextToken.h"
#include "MessageText.h"
#include "Montaz.h"
#include "TextTable.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/filename.h>

namespace
{

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

void AddPlain(ErrorMessages& list, int code, const char* key)
{
    list.Add(code, Text(key), nullptr, 0, nullptr, false);
}

// A message naming one mark: each mark keeps a message of its own.
void AddForMark(ErrorMessages& list, int code, const char* key, const wxString& name)
{
    list.Add(code, FormatMsgStr(Text(key), name), nullptr, 0, nullptr, true);
}

// A null pointer means that the run cannot be cancelled.
bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

// The page number a data value gives: a whole base-10 number above 0, with
// leading white space and a sign allowed and nothing after it; 0 otherwise.
int ParsePageNumber(const wxString& value)
{
    const std::string text = value.ToStdString();
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would make a good number look out of range.
    errno = 0;
    const long number = std::strtol(begin, &end, 10);
    // Examples: "12" gives 12 and " +7" gives 7, while "1.5", "3 " and "0" give 0. The INT_MAX
    // test must come before the cast, because long is wider than int on some platforms.
    if (end == begin || *end != '\0' || errno == ERANGE || number > INT_MAX || number < 1)
        return 0;
    return static_cast<int>(number);
}

// Sheets, marks and records where the variable data fails one way.
struct DataProblem
{
    // Sheet numbers count from 1. An empty array means that no problem was recorded, which is how
    // Report knows to stay silent.
    SortedIntArray sheets;
    // Indexes into the mark list, counted from 0. They become names only in Report.
    SortedIntArray marks;
    // Record numbers as shown to the user, counted from 1. It can stay empty while the sheets are
    // filled, when the records concerned were not loaded.
    SortedIntArray records;

    void Add(ErrorMessages& list, int sheet, int mark, int record, int loadedRecords)
    {
        ErrorMessages::AddNumber(sheets, sheet);
        ErrorMessages::AddNumber(marks, mark);
        // The record comes in counted from 0. With 5 records loaded, record 4 is stored as 5,
        // while record 5 is past the end and gives message 91 at once. The sheet and the mark are
        // recorded in both cases.
        if (record < loadedRecords)
            ErrorMessages::AddNumber(records, record + 1);
        else
            AddPlain(list, 91, "CHECKMESS/VARDATAFEWRECORDS");
    }

    void Report(ErrorMessages& list, int code, const char* key, const CustomMarks& marksList)
    {
        if (sheets.IsEmpty())
            return;
        wxString names;
        for (const int index : marks)
        {
            const CustomMark* mark = marksList.GetMark(index);
            if (mark == nullptr)
                continue;
            // The separator depends on the names gathered so far, not on the loop position, so a
            // skipped null mark leaves no stray comma.
            if (!names.empty())
                names += wxS(", ");
            names += mark->GetListName(index, true);
        }
        // Gives the whole list of sheets and 0 for the single sheet, whereas barcode errors pass
        // one sheet number and no list.
        list.Add(code, FormatMsgStr(Text(key), names), &sheets, 0, &records, false);
    }
};

// The fields a text or barcode mark reads: its field tokens, or for a
// barcode without them the field its data comes from.
std::vector<int> UsedFields(CustomMark& mark, const ImportFile& data)
{
    // The fields are counted from 1. A 0 in the result stands for a field that could not be
    // resolved, and ValueEmpty treats it as empty, so the mark is reported instead of passed over.
    // A field used by two tokens is listed twice.
    std::vector<int> fields;
    bool anyToken = false;
    if (const TextItemArray* tokens = mark.GetTokens())
        for (const TextItem& item : *tokens)
        {
            if (item.kind != MarkTokenField)
                continue;
            // Set before the token is resolved. A barcode with a field token that is skipped below
            // therefore still does not fall back to its data field.
            anyToken = true;
            int field = 0;
            if (item.value > 0)
                field = item.value;
            else if (item.argument.length() >= 2 && item.argument[0] == ':')
            {
                // A name after the colon can be looked up only when the first row holds names.
                // Otherwise the field stays 0 and counts as empty.
                if (data.GetSettings().namesinfirstrow)
                    field = data.FindField(item.argument.Mid(1)) + 1;
            }
            else
                continue;
            fields.push_back(field);
        }
    if (!anyToken && mark.GetKind() == CustomMark::KindBarcode)
    {
        const int field = mark.GetDataFieldIndex(false, data);
        if (field >= 0)
            fields.push_back(field);
    }
    return fields;
}

bool ValueEmpty(const ImportFile& data, int record, int field)
{
    // The field test must come first, as it keeps an unresolved 0 from being used to read a
    // record.
    return field < 1 || data.GetLoadedValue(record, field, true).empty();
}

// Placements of a mark as the checks walk them: every position for a mark
// on positions, else once.
std::vector<int> Placements(const CustomMark& mark, unsigned positionCount, bool splitSheetTrim)
{
    // The index of a position is 0 or more, and -1 stands for a mark outside the positions. The
    // barcode scan asks for the split, which replaces -1 by the selection for trim or sheet. With
    // no positions, a mark on positions gets an empty result and is not checked at all.
    std::vector<int> out;
    if (mark.IsOnPositions())
        for (unsigned i = 0; i < positionCount; ++i)
            out.push_back(static_cast<int>(i));
    else if (splitSheetTrim)
        out.push_back(mark.IsOnTrim() ? CustomMark::SelectedOnTrim : CustomMark::SelectedOnSheet);
    else
        out.push_back(-1);
    return out;
}

// A message of the barcode library on one line, as check messages are.
wxString OneLine(wxString text)
{
    // The two-character line end must go first. Replacing the newline alone would leave the
    // carriage return in the text.
    text.Replace(wxS("\r\n"), wxS(" "));
    text.Replace(wxS("\n"), wxS(" "));
    return text;
}

// Merges a value into a common value: the first value, 0 once two differ.
void MergeCommon(int& common, bool& seen, int value)
{
    // The flag is needed because 0 can also be a real first value. Values 2 and 2 keep 2, then a 3
    // makes it 0, and a further 2 leaves it at 0, so the order of the marks does not matter for
    // detecting a difference.
    if (!seen)
    {
        common = value;
        seen = true;
    }
    else if (common != value)
        common = 0;
}

} // namespace

// Runs in stages: the variable data on every sheet, the settings of each mark, the marks across
// the job, the messages drawn from the gathered flags, and last the barcodes. It is not const
// because validating a barcode changes the error state kept in the mark. Cancelling leaves the
// messages added so far in the list.
bool Montaz::CheckMarks(ErrorMessages& list, const std::atomic<bool>* cancel)
{
    if (!marks.IsCustomMarksOn())
        return false;
    CustomMarks& marksList = marks.GetCustomMarks();
    const ImportFile& data = GetImportFile();
    const int markCount = marksList.GetCount();
    const int sides = onesided ? 1 : 2;
    const unsigned positionCount = GetPositionCount();

    // One variable mark is enough to need the data file, and the messages do not name a mark, so
    // the loop ends at the first one found.
    for (int k = 0; k < markCount; ++k)
        if (marksList.GetMark(k)->IsVariable())
        {
            const wxString& path = data.GetSettings().filename;
            // A missing name and a missing file are told apart: the first gives 59, and a path
            // that is empty or leads to no file gives 60.
            if (data.GetFileName().empty())
                AddPlain(list, 59, "CHECKMESS/VARIABLEDATAFILENOTDEFINED");
            else if (path.empty() || !wxFileName::FileExists(path))
                AddPlain(list, 60, "CHECKMESS/VARIABLEDATAFILEERROR");
            break;
        }

    if (marksdataleft)
        AddPlain(list, 61, "CHECKMESS/NUMBERINGNOTEXHAUSTED");

    const int loadedRecords = data.GetLoadedRecordCount();
    DataProblem emptyFields;
    DataProblem emptyPdf;
    DataProblem pageError;
    // Sheets count from 1, while marks, positions and records count from 0. The three collectors
    // above are filled over all sheets and reported after the loop, so each kind of problem gives
    // one message with its sheets, marks and records.
    for (int s = 1; s <= sheetcount; ++s)
    {
        if (Cancelled(cancel))
            return false;
        for (int k = 0; k < markCount; ++k)
        {
            CustomMark& mark = *marksList.GetMark(k);
            const int kind = mark.GetKind();
            // Comes before the test for variable marks, because a PDF mark with fixed content can
            // lack its file too.
            if (kind == CustomMark::KindPdf && mark.pdfSource == 0 &&
                mark.GetPdfPage().GetFilePath().empty())
                AddForMark(list, 96, "CHECKMESS/CUSTOMPDFNOTDEFINED", mark.GetListName(k, true));
            if (!mark.IsVariable())
                continue;
            for (int side = 0; side < sides; ++side)
                for (const int place : Placements(mark, positionCount, false))
                {
                    const int r = mark.GetRecordNumber(s, place, side == 1);
                    // A negative number means that this placement uses no record, so there is
                    // nothing to check.
                    if (r < 0)
                        continue;
                    if (kind == CustomMark::KindPdf)
                    {
                        // A fixed page number of 1 or more makes the page field irrelevant.
                        // Otherwise the page has to come from the data, and a field index below 1
                        // ends as a page error just like text that is not a number.
                        if (mark.GetPdfPage().GetPageNumber() < 1)
                        {
                            const int field = mark.GetDataFieldIndex(true, data);
                            const wxString value =
                                field >= 1 ? data.GetLoadedValue(r, field, true) : wxString();
                            if (ParsePageNumber(value) < 1)
                                pageError.Add(list, s, k, r, loadedRecords);
                        }
                        const int fileField = mark.GetDataFieldIndex(false, data);
                        // A negative index skips the test. Index 0 passes this condition and is
                        // then counted as empty by ValueEmpty.
                        if (fileField >= 0 && ValueEmpty(data, r, fileField))
                            emptyPdf.Add(list, s, k, r, loadedRecords);
                    }
                    else if (kind == CustomMark::KindText || kind == CustomMark::KindBarcode)
                    {
                        for (const int field : UsedFields(mark, data))
                            if (ValueEmpty(data, r, field))
                                emptyFields.Add(list, s, k, r, loadedRecords);
                    }
                }
        }
    }
    // Reached only when all sheets were scanned, since a cancelled run returns from inside the
    // loop with its collected data problems unreported.
    emptyFields.Report(list, 92, "CHECKMESS/VARDATAEMPTYFIELDS", marksList);
    emptyPdf.Report(list, 93, "CHECKMESS/VARDATAEMPTYPDF", marksList);
    pageError.Report(list, 95, "CHECKMESS/VARDATAPDFPAGEERROR", marksList);

    bool onPagesWithoutRepeat = false;
    bool perSheetMark = false;
    int numberingCount = 0;
    bool numberingOnPositions = false;
    bool numberingElsewhere = false;
    int numberingRepeat = 0;
    bool numberingSeen = false;
    int variableCount = 0;
    int variableRepeat = 0;
    bool variableSeen = false;
    int sideValue = 0;
    bool sideValuesDiffer = false;
    bool variableOnPositions = false;
    bool variableElsewhere = false;
    for (int i = 0; i < markCount; ++i)
    {
        CustomMark& mark = *marksList.GetMark(i);
        const wxString name = mark.GetListName(i, true);
        // Text gets a further chance: a text mark without an outline or fill of its own is still
        // visible when one of its spans has a colour or an outline. Other kinds have no spans to
        // save them.
        if (mark.GetOutlineColour().IsNone() && mark.GetFillColour().IsNone() &&
            !mark.HasPdfContent() &&
            (mark.GetKind() != CustomMark::KindText ||
             (!mark.HasSpanColour() && !mark.HasSpanOutline())))
            AddForMark(list, 62, "CHECKMESS/INVISIBLEOBJECT", name);
        if (!mark.IsPrintable())
            AddForMark(list, 90, "CHECKMESS/NONPRINTABLEOBJECT", mark.GetListName(i, false));
        if (mark.IsOnPositions() && mark.IsStepping())
            AddForMark(list, 88, "CHECKMESS/VARIABLEMOVINGPOSITIONASSIGNMENT", name);
        // The tests above apply to every mark. The rest of the loop concerns only marks whose
        // content changes from sheet to sheet.
        if (!mark.VariesPerSheet())
            continue;

        // With no sheets the search below would not run and every such mark would look unused, so
        // the test is left out.
        if (sheetcount >= 1)
        {
            bool shown = false;
            for (int s = 1; s <= sheetcount && !shown; ++s)
                shown = IsMarkShownOnSheet(mark, s);
            if (!shown)
                list.Add(
                    63,
                    FormatMsgStr2(Text("CHECKMESS/NUMBERINGNOTUSED"), Text("CUSTOM/SHOWON"), name),
                    nullptr, 0, nullptr, true);
        }
        if (Cancelled(cancel))
            return false;
        if (GetRepeatMode() == 0 && (mark.GetShowOn() & CustomMark::ShowOnPages) != 0)
            onPagesWithoutRepeat = true;
        // The two kinds are counted apart, because the summary compares repeats and placement
        // within each kind and also reports when both are present.
        if (!mark.IsVariable())
        {
            // Only numbering with content per sheet sets this flag, while a variable mark sets it
            // in any case. It feeds message 69 about repeated copies.
            if (mark.HasPerSheetContent(false))
                perSheetMark = true;
            MergeCommon(numberingRepeat, numberingSeen, mark.GetNumberRepeat());
            ++numberingCount;
            if (mark.IsOnPositions())
                numberingOnPositions = true;
            else
                numberingElsewhere = true;
        }
        else
        {
            perSheetMark = true;
            MergeCommon(variableRepeat, variableSeen, mark.GetNumberRepeat());
            ++variableCount;
            if (!onesided)
            {
                const uint32_t both = CustomMark::ShowFront | CustomMark::ShowBack;
                const bool bothSides = (mark.GetShowOn() & both) == both;
                // A mark on both sides gives 1 when the back takes the same number and 2 when it
                // takes its own. A mark on one side counts as 1, so it agrees with the first case
                // and clashes with the second.
                const int value = bothSides ? (mark.GetSameNumberOnBack() ? 1 : 2) : 1;
                // The count was raised just above, so 1 means the first variable mark, which has
                // nothing to be compared with. Comparing neighbours is enough: if all neighbours
                // are equal, all values are equal.
                if (variableCount > 1 && value != sideValue)
                    sideValuesDiffer = true;
                sideValue = value;
            }
            if (mark.IsOnPositions())
                variableOnPositions = true;
            else
                variableElsewhere = true;
        }
    }

    const std::vector<Montaz*> job = document != nullptr && document->IsAutoFill()
                                         ? GetJobOrder(document)
                                         : std::vector<Montaz*>();
    // A job of one imposition has no neighbours to share its data with, so these messages need at
    // least two.
    if (job.size() > 1)
        for (Montaz* other : job)
        {
            const CustomMarks& otherMarks = other->marks.GetCustomMarks();
            for (int k = 0; k < otherMarks.GetCount(); ++k)
            {
                const CustomMark& mark = *otherMarks.GetMark(k);
                if (!mark.VariesPerSheet())
                    continue;
                const wxString name = mark.GetListName(k, true);
                // Repeat mode 1 is reported for a cut-stack imposition with impotype 1, and for
                // any imposition where repeating is not available.
                if (other->GetRepeatMode() == 1 &&
                    ((other->impocutstack && other->impotype == 1) || !other->IsRepeatAvailable()))
                    AddForMark(list, 64, "CHECKMESS/UNSUPPORTED", name);
                if (other->groupssheet || other->IsFoldedTogetherActive())
                {
                    // Message 66 takes the place of the messages with code 65 added up to this
                    // point.
                    list.RemoveByCode(65);
                    AddForMark(list, 66, "CHECKMESS/AUTOASSIGNVARDATAGROUPS", name);
                }
                else
                    AddForMark(list, 65, "CHECKMESS/AUTOASSIGNANDVARDATA", name);
            }
        }

    if (onPagesWithoutRepeat)
        AddPlain(list, 67, "CHECKMESS/VARIABLEDATASHOWONPAGE");
    // The count has to be tested too, because the common repeat starts at 0 and would otherwise be
    // reported when there is no numbering. A 0 after merging usually means that two marks differ.
    if (numberingCount > 0 && numberingRepeat == 0)
        AddPlain(list, 68, "CHECKMESS/NUMBERINGBADREPEAT");
    if (perSheetMark && GetRepeatCopies() > 1)
        AddPlain(list, 69, "CHECKMESS/REPEATANDNUMBERING");
    if (variableCount > 0 && variableRepeat == 0)
        AddPlain(list, 70, "CHECKMESS/VARIABLEDATABADREPEAT");
    if (sideValuesDiffer)
        AddPlain(list, 71, "CHECKMESS/VARIABLEDATABADASSIGNBACK");
    if (variableOnPositions && variableElsewhere)
        AddPlain(list, 72, "CHECKMESS/VARIABLEDATABADASSIGN");
    if (variableCount > 0 && numberingCount > 0)
        AddPlain(list, 73, "CHECKMESS/VARIABLEDATAANDNUMBERING");
    // Mixed placement takes precedence over the plain count. One mark on positions and one on the
    // sheet give 74, while two on the sheet give 75.
    if (numberingOnPositions && numberingElsewhere)
        AddPlain(list, 74, "CHECKMESS/NUMBERINGBADASSIGN");
    else if (numberingCount >= 2)
        AddPlain(list, 75, "CHECKMESS/MORENUMBERINGUSED");

    for (int i = 0; i < markCount; ++i)
    {
        CustomMark& mark = *marksList.GetMark(i);
        if (mark.GetKind() != CustomMark::KindBarcode || mark.GetBarcode() == nullptr)
            continue;
        Barcode& barcode = *mark.GetBarcode();
        // Only what this scan records is reported.
        barcode.ClearErrors();
        const wxString name = mark.GetListName(i, true);
        SortedIntArray sheetsList;
        SortedIntArray records;
        // These two flags choose the message after the scan: missing data on some sheets only, or
        // no valid symbol anywhere.
        bool validSomewhere = false;
        bool noData = false;
        for (int k = 1; k <= sheetcount; ++k)
        {
            if (Cancelled(cancel))
                return false;
            for (const int place : Placements(mark, positionCount, true))
                for (int side = 0; side < sides; ++side)
                {
                    const bool back = side == 1;
                    const uint32_t mask = static_cast<uint32_t>(GetSheetSideFlags(*this, k, back));
                    // Only a mark on a position has a page behind it. For the others -1 is passed
                    // on to the visibility test.
                    const int pageRef = place >= 0 ? sheets.GetPage(k, place, back) : -1;
                    // Placements that are not shown are left out, so a barcode is not blamed for
                    // data on a sheet or side where it does not appear.
                    if (!mark.IsShownOn(mask, place, k, groupssheet, pageRef))
                        continue;
                    wxString libraryText;
                    // Validation comes before the warnings are read, since it is what records
                    // them. A result of 0 can still come with warnings, and the symbol then counts
                    // as valid as well.
                    const int result = mark.ValidateBarcode(*this, k, place, back, libraryText);
                    // A symbol that carries other data than the mark was
                    // given is as wrong as one that cannot be made.
                    for (const wxString& change : barcode.TakeWarnings())
                        list.Add(
                            76,
                            FormatMsgStr2(Text("CHECKMESS/BARCODEERROR"), name, OneLine(change)),
                            nullptr, k, nullptr, true);
                    if (result == 0)
                        validSomewhere = true;
                    else if (result == Barcode::ResultNoData)
                    {
                        // Missing data is gathered over all sheets instead of being added here,
                        // because its wording depends on whether the barcode is valid somewhere
                        // else.
                        noData = true;
                        ErrorMessages::AddNumber(sheetsList, k);
                        const int record = mark.GetRecordNumber(k, place, back);
                        // Shifts the record to counting from 1, as in the data checks above. A
                        // placement without a record still leaves its sheet in the list.
                        if (record >= 0)
                            ErrorMessages::AddNumber(records, record + 1);
                    }
                    else
                    {
                        // Most warnings of the library have no text of
                        // ours: the library's own says what happened.
                        wxString reason = GetBarcodeErrorText(result);
                        if (reason.empty())
                            reason = OneLine(libraryText);
                        // Added for each failing placement with its own sheet number, as the
                        // reason can differ from one sheet to the next.
                        list.Add(76, FormatMsgStr2(Text("CHECKMESS/BARCODEERROR"), name, reason),
                                 nullptr, k, nullptr, true);
                    }
                }
        }
        // Clears what the scan itself recorded, so the barcode does not keep errors from the check
        // after it ends.
        barcode.ClearErrors();
        if (noData)
        {
            // If the barcode was valid on some placement, the sheets and records without data are
            // listed. If it never was, a list would not help and message 78 names only the mark.
            if (validSomewhere)
                list.Add(77, FormatMsgStr(Text("CHECKMESS/BARCODENODATA"), name), &sheetsList, 0,
                         &records, true);
            else
                AddForMark(list, 78, "CHECKMESS/BARCODEERRNODATA", name);
        }
    }
    return false;
}
