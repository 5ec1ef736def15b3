/*
 * Writes and reads custom marks in two layouts: the marks block of an imposition's list, with its
 * two units ahead of the marks, and a named set of marks without units. The list is read into a
 * temporary list that replaces the current one only at the end, while a set is cleared first and
 * filled directly. Both loaders leave out a mark whose kind is 0 after reading and report it. A
 * set can also be read from a lone mark block, and it can be compared with marks by name and
 * content.
 */
#include "CustomMarks.h"

#include "DataFile.h"
#include "DataFileFields.h"
#include "MessageText.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"

#include <algorithm>
#include <utility>

namespace
{
// The block ids lie above the largest int, so the casts make them negative; writer and reader have
// to use the same converted value.
constexpr int MarksBlock = static_cast<int>(0x8000000Fu);
constexpr int MarkBlock = static_cast<int>(0x80000010u);
constexpr int MarkSetBlock = static_cast<int>(0x80000012u);
constexpr int32_t DamagedMarkReportKind = 24;

// A lookup that answers the key itself counts as having no text, and the fallback is used.
wxString TextOr(const wxString& key, const wxString& fallback)
{
    const wxString text = GetTextForKey(key);
    return text == key ? fallback : text;
}

// A mark block that holds no mark of a known kind is left out; the user
// learns which one.
void ReportInvalidMark(int32_t requestor, const wxString& markName, const wxString& fileName)
{
    const wxString text = FormatMsgStr(
        TextOr(wxS("MSG/CUSTOMMARKINVALID"),
               wxS("The custom mark \"%1\" in the file has no valid kind and was left out.")),
        markName);
    AddJobReportEntry(DamagedMarkReportKind, requestor, text, fileName);
}

void ReportDamagedMarks(int32_t requestor, const wxString& fileName)
{
    AddJobReportEntry(
        DamagedMarkReportKind, requestor,
        TextOr(wxS("MSG/CUSTOMMARKSDAMAGED"),
               wxS("The custom marks in the file are damaged; the marks were not read.")),
        fileName);
}

} // namespace

void CustomMarks::Save(DataFile& file, const wxString& section, int positionCount,
                       bool legacyColours) const
{
    if (marks.IsEmpty())
        return;
    // This comes after the empty test, so a list without marks puts no version demand on the file.
    file.RequireFileVersion(5);
    file.PutString2(section, MarksBlock);
    // The units precede the marks because Load needs them to construct and read each mark.
    file.PutUInt(static_cast<unsigned>(lengthUnit), 309);
    file.PutUInt(static_cast<unsigned>(lineUnit), 310);
    for (const CustomMark& mark : marks)
        mark.Save(file, wxString(), positionCount, legacyColours);
    file.EndBlock();
}

bool CustomMarks::Load(const CustomMarkFontArgs& fonts, DataFile& file, wxString& section,
                       int toLengthUnit, int toLineUnit, bool keepFonts, bool& fontsOk)
{
    fontsOk = true;
    // A file already found broken answers no search: reading on would take
    // that for a job without marks.
    if (!file.IsUsable())
    {
        ReportDamagedMarks(fonts.requestor, file.GetFileName());
        return false;
    }
    // The marks are read into a list of their own: a damaged block leaves
    // the imposition's marks as they were.
    CustomMarks loaded(lengthUnit, lineUnit);
    bool result = true;
    if (file.FindStringQuiet(section, MarksBlock, true))
    {
        datafile_fields::ReadNumber(file, loaded.lengthUnit, 309);
        datafile_fields::ReadNumber(file, loaded.lineUnit, 310);
        // Blocks that are left out count too: if the second of three marks is invalid, the third
        // is still read as number 3.
        for (int number = 1;; ++number)
        {
            CustomMark mark(fonts.requestor, 0, loaded.lengthUnit, loaded.lineUnit, keepFonts);
            wxString markName;
            // A failing read can end the loop just as the last mark does; HasError below tells the
            // two apart.
            if (!file.FindStringQuiet(markName, MarkBlock, true))
                break;
            bool fontCheckFailed = false;
            mark.Load(fonts, file, markName, loaded.lengthUnit, loaded.lineUnit, keepFonts,
                      fontCheckFailed, number);
            if (fontCheckFailed)
            {
                // Breaking here still runs the conversion and the replacement below, so the marks
                // read before this one become the new list.
                fontsOk = false;
                result = false;
                break;
            }
            if (mark.kind == 0)
            {
                ReportInvalidMark(fonts.requestor, markName, file.GetFileName());
                continue;
            }
            loaded.AddLoadedMark(mark);
        }
        file.LeaveBlock();
        if (file.HasError())
        {
            ReportDamagedMarks(fonts.requestor, file.GetFileName());
            return false;
        }
        // The marks are converted together, from the units the block named to the caller's.
        // Without a block this is skipped, and the list keeps its present units.
        loaded.SetUnits(toLengthUnit);
        loaded.SetLineUnits(toLineUnit);
    }
    marks = std::move(loaded.marks);
    lengthUnit = loaded.lengthUnit;
    lineUnit = loaded.lineUnit;
    // The old extent belonged to marks that are gone.
    extent = FRect();
    UpdateSelectionSummary();
    NoteMarksChanged();
    return result;
}

// Unlike the list's Save, this writes a block even for an empty set, stores each mark under its
// own name and always asks for legacy colours.
void CustomMarksGroup::Save(DataFile& file, const wxString& setName, int positionCount) const
{
    file.PutString2(setName, MarkSetBlock);
    for (const CustomMark& mark : marks)
        mark.Save(file, mark.name, positionCount, true);
    file.EndBlock();
}

bool CustomMarksGroup::Load(const CustomMarkFontArgs& fonts, DataFile& file, wxString& setName,
                            int lengthUnit, int lineUnit)
{
    marks.Clear();
    setName.clear();
    // A set checks only the first and the last of the font arguments.
    CustomMarkFontArgs setFonts;
    setFonts.requestor = fonts.requestor;
    setFonts.replaceAll = fonts.replaceAll;

    // Reads the next mark block; false when there is none. A block of no
    // valid kind is skipped and reported.
    const auto readMark = [&](wxString& markName, bool& read)
    {
        CustomMark mark(setFonts.requestor, 0, 1, 1, false);
        read = false;
        if (!file.FindStringQuiet(markName, MarkBlock, true))
            return false;
        bool fontCheckFailed = false;
        mark.Load(setFonts, file, markName, lengthUnit, lineUnit, false, fontCheckFailed, -1);
        if (mark.kind == 0)
        {
            ReportInvalidMark(setFonts.requestor, markName, file.GetFileName());
            // True with read false means that a block was passed over: the loop over a set goes
            // on, while the lone-mark path below treats it as failure.
            return true;
        }
        mark.changed = 1;
        marks.Add(mark);
        read = true;
        return true;
    };

    wxString blockName;
    if (file.FindStringQuiet(blockName, MarkSetBlock, true))
    {
        setName = blockName;
        name = blockName;
        wxString markName;
        bool read = false;
        while (readMark(markName, read))
        {
        }
        file.LeaveBlock();
        // The set's name stays assigned even when no valid mark was found in it.
        return !marks.IsEmpty();
    }
    wxString markName;
    bool read = false;
    if (!readMark(markName, read) || !read)
        return false;
    setName = markName;
    name = markName;
    return true;
}

// An empty list answers true; a mark without a name answers false even when the set has no name
// either.
bool CustomMarksGroup::AllNamed(const std::vector<const CustomMark*>& list) const
{
    return std::all_of(list.begin(), list.end(), [this](const CustomMark* mark)
                       { return !mark->name.empty() && mark->name == name; });
}

// Uses up the caller's list: each match is erased, so two equal marks need two partners. The list
// is empty after true and may be partly emptied after false.
bool CustomMarksGroup::Matches(std::vector<const CustomMark*>& list) const
{
    if (list.size() != marks.GetCount())
        return false;
    for (const CustomMark& wanted : marks)
    {
        const auto partner = std::find_if(
            list.begin(), list.end(),
            [&](const CustomMark* mark)
            {
                return mark->IsEqual(wanted) && (mark->name == wanted.name || mark->name == name);
            });
        if (partner == list.end())
            return false;
        list.erase(partner);
    }
    return true;
}
