/*
 * Looks for an imposition's data file and checks the links of its variable PDF marks. FindDataFile
 * works through ever looser guesses and gives up rather than choose between several files.
 * LinkMarksOfMontaz decides on which thread to check, then CheckMarkLinks goes through the marks
 * and calls CheckMarkFieldLinks for the file field and the page field. These calls share one list,
 * needed, of files with the highest page used; it is filled and corrected while the fields are
 * read and compared with the page counts only at the end.
 */
#include "VariableDataLinks.h"

#include "CArchy.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "EngineSenders.h"
#include "FFArrayString.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "Montaz.h"
#include "PdfSoubory.h"
#include "TextTable.h"
#include "WorkThread.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/thread.h>

#include <algorithm>

namespace
{

// Only the first records of a field are looked at: the check runs before
// every open and export and must stay quick on long data files.
constexpr int CheckedRecords = 20;

// Failures of a mark with this flag go to the first three counters and can block export; those of
// other marks go to the other three.
bool IsRequiredMark(const CustomMark& mark)
{
    return (mark.outputFlags & CustomMark::OutputPrintable) != 0;
}

wxString WithoutTrailingSeparator(const wxString& folder)
{
    wxString out = folder;
    while (out.length() > 1 && wxFileName::IsPathSeparator(out.Last()))
        out.RemoveLast();
    return out;
}

bool IsVariablePdfMark(const CustomMark& mark)
{
    return mark.GetKind() == CustomMark::KindPdf && mark.IsVariable();
}

int FindNeeded(const FFArrayFiles& needed, const wxString& path)
{
    for (std::size_t i = 0; i < needed.GetCount(); ++i)
    {
        if (needed.Item(i) == path)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

bool FileRecords::Add(const wxString& name, int recordIndex, bool required, bool fieldMissing,
                      int limit)
{
    // Names are compared in their shown form, so the replacement has to come before the search.
    wxString shown = name;
    shown.Replace(wxS("\t"), wxS("[TAB]"));
    for (FileRecord& entry : entries)
    {
        if (entry.name != shown)
            continue;
        if (required)
            entry.required = true;
        // Record 0 of the data is shown as 1; the index -1, passed for a missing field, gives 0.
        const int32_t number = recordIndex + 1;
        if (std::find(entry.records.begin(), entry.records.end(), number) == entry.records.end() &&
            static_cast<int>(entry.records.size()) < limit)
            entry.records.push_back(number);
        return false;
    }
    FileRecord entry;
    entry.name = shown;
    entry.records.push_back(recordIndex + 1);
    entry.required = required;
    entry.fieldmissing = fieldMissing;
    entries.push_back(entry);
    return true;
}

int GetRecordListLimit(bool report)
{
    return report ? 100 : 20;
}

int GetWrapWidth(int length)
{
    return std::max(90, length);
}

int FindFirstFileMatching(wxString& out, const wxString& folder, const wxString& pattern)
{
    out.clear();
    if (folder.empty() || !wxDir::Exists(folder))
        return 0;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return 0;
    wxArrayString found;
    wxString name;
    // The folder is listed to its end, since only the full count shows whether a match is the only
    // one.
    for (bool more = dir.GetFirst(&name, pattern, wxDIR_FILES); more; more = dir.GetNext(&name))
        found.Add(name);
    if (found.size() == 1)
    {
        wxFileName path(WithoutTrailingSeparator(folder), wxEmptyString);
        path.SetFullName(found[0]);
        out = path.GetFullPath();
    }
    return static_cast<int>(found.size());
}

bool ResolveDataFileInFolder(wxString& out, const wxString& folder, const wxString& storedPath)
{
    if (folder.empty() || storedPath.empty())
        return false;
    const wxFileName stored(storedPath);
    wxFileName candidate(WithoutTrailingSeparator(folder), wxEmptyString);
    // Only a relative path keeps its folders. Under /jobs, data/list.csv becomes
    // /jobs/data/list.csv, while /old/list.csv becomes /jobs/list.csv.
    if (stored.IsRelative())
    {
        for (const wxString& dir : stored.GetDirs())
            candidate.AppendDir(dir);
    }
    candidate.SetName(stored.GetName());
    if (candidate.GetName().empty())
        return false;
    if (stored.HasExt())
    {
        candidate.SetExt(stored.GetExt());
        if (!candidate.FileExists())
            return false;
        out = candidate.GetFullPath();
        return true;
    }
    // A stored name without an extension, such as list, is tried as list.csv and then as list.txt,
    // never as the bare name.
    for (const wxString ext : {wxS("csv"), wxS("txt")})
    {
        candidate.SetExt(ext);
        if (candidate.FileExists())
        {
            out = candidate.GetFullPath();
            return true;
        }
    }
    return false;
}

wxString& FindDataFile(wxString& out, const ImportFile& data, const wxString& folder,
                       const wxString& extraPath, bool exactOnly, wxArrayString* ambiguous)
{
    out.clear();
    const wxString stored = data.GetFileName();
    const wxString defaultFolder = data.GetDefaultDir();
    const wxFileName storedName(stored);
    const bool hasName = !storedName.GetFullName().empty();

    if (!stored.empty() && wxFileName::FileExists(stored))
    {
        out = stored;
        return out;
    }
    // With exactOnly an absolute path is not moved to another folder. ResolveDataFileInFolder sets
    // out only on success, so out is still empty when both calls fail.
    if (hasName && !(exactOnly && storedName.IsAbsolute()))
    {
        if (ResolveDataFileInFolder(out, folder, stored) ||
            ResolveDataFileInFolder(out, defaultFolder, stored))
            return out;
    }
    if (!extraPath.empty())
    {
        // With exactOnly, extraPath stands in only for a missing stored name, never for a stored
        // file that was not found.
        if (exactOnly && hasName)
            return out;
        if (ResolveDataFileInFolder(out, folder, extraPath) ||
            ResolveDataFileInFolder(out, defaultFolder, extraPath))
            return out;
    }
    if (exactOnly)
        return out;

    if (hasName)
    {
        // This pass drops the stored folders: for data/list.csv it tries list.csv directly in each
        // folder, the default folder first.
        for (const wxString& dir : {defaultFolder, folder})
        {
            if (dir.empty())
                continue;
            wxFileName candidate(WithoutTrailingSeparator(dir), wxEmptyString);
            candidate.SetFullName(storedName.GetFullName());
            if (candidate.FileExists())
            {
                out = candidate.GetFullPath();
                return out;
            }
        }
    }

    // A folder's only data file is taken for it; where there are several,
    // picking one would print a job with data nobody chose.
    for (const wxString& dir : {defaultFolder, folder})
    {
        for (const wxString pattern : {wxS("*.csv"), wxS("*.txt")})
        {
            const int count = FindFirstFileMatching(out, dir, pattern);
            if (count == 1)
                return out;
            // Several matches end the whole search, so later patterns and folders are not tried:
            // two CSV files hide a single TXT file beside them.
            if (count > 1)
            {
                if (ambiguous)
                {
                    wxDir listing(dir);
                    wxString name;
                    for (bool more = listing.GetFirst(&name, pattern, wxDIR_FILES); more;
                         more = listing.GetNext(&name))
                        ambiguous->Add(name);
                    ambiguous->Sort();
                }
                out.clear();
                return out;
            }
        }
    }
    return out;
}

bool CheckMarkFieldLinks(Krizky& marks, PoctyError* counts, FileRecords* records, int field,
                         bool fileField, FFArrayFiles* needed, CustomMark* mark, bool automatic)
{
    if (field < 0 || !mark)
        return true;
    const ImportFile& data = marks.GetImportFile();
    const bool required = IsRequiredMark(*mark);
    const int limit = GetRecordListLimit(automatic);
    int32_t scratch = 0;
    // Gives the counter for the kind of failure and the mark's class. Without counts it hands out
    // scratch, so the code below can increment without testing for null.
    const auto count = [&](int which) -> int32_t&
    {
        if (!counts)
            return scratch;
        switch (which)
        {
        case 0:
            return required ? counts->notfound : counts->othernotfound;
        case 1:
            return required ? counts->pageerrors : counts->otherpageerrors;
        default:
            return required ? counts->emptylinks : counts->otheremptylinks;
        }
    };

    // Fields count from 1: with five fields, 5 is valid while 0 and 6 are missing. This failure
    // raises no counter and shows only in the result and the record entry.
    if (data.GetFieldCount() < field || field == 0)
    {
        const wxString name =
            wxString::Format(wxS("%s %i"), GetTextForKey(wxS("CUSTOM/TEXTDETFIELD")), field);
        if (records)
            records->Add(name, -1, required, true, limit);
        return false;
    }

    bool ok = true;
    // Of 5000 records the first 20 are checked; with no records the loop is skipped and the field
    // passes.
    const int recordCount = std::min(CheckedRecords, data.GetRecordCount());
    for (int record = 0; record < recordCount; ++record)
    {
        if (fileField)
        {
            if (data.IsValueBlank(record, field))
            {
                ++count(2);
                ok = false;
                continue;
            }
            const wxString value = data.GetValue(record, field);
            wxString found = value;
            const int entry = needed ? FindNeeded(*needed, value) : -1;
            if (LocateDataFile(found, data))
            {
                // The file was found under another path: its entry moves to that path with the
                // same page, so that the page count is later taken for the path actually found.
                if (entry >= 0 && found != value)
                {
                    const int page = needed->GetValue(static_cast<unsigned>(entry));
                    needed->RemoveAt(static_cast<unsigned>(entry));
                    needed->AddOrRaise(found, page);
                }
                continue;
            }
            ok = false;
            // A file that is not found leaves needed, else the page check in CheckMarkLinks could
            // count it a second time.
            if (entry >= 0)
                needed->RemoveAt(static_cast<unsigned>(entry));
            // While the list has fewer than limit names, a file counts once: missing in records 1,
            // 2 and 3 it adds 1. Once the list is full, or without a list, each of these records
            // adds 1, so 3 in all, even for a name already listed.
            if (records && static_cast<int>(records->size()) < limit)
            {
                if (records->Add(value, record, required, false, limit))
                    ++count(0);
            }
            else
            {
                ++count(0);
            }
        }
        else
        {
            int page = 0;
            if (data.GetIntValue(record, field, page))
            {
                // Only a mark whose file does not come from the data is noted here. With the
                // values 2, 7 and 5 its entry ends at page 7, so one page count answers for all
                // records checked.
                if (needed && mark->pdfSource == 0 && !mark->GetPdfPage().GetFilePath().empty())
                    needed->AddOrRaise(mark->GetPdfPage().GetFilePath(), page);
                continue;
            }
            ++count(1);
            ok = false;
        }
    }
    return ok;
}

bool CheckMarkLinks(Krizky& marks, PoctyError* counts, FileRecords* records, FFArrayFiles* needed,
                    PdfSoubory* markFiles, bool* exportPossible, bool automatic)
{
    bool ok = true;
    // exportPossible is only ever cleared, so the caller must set it to true first.
    const auto failed = [&](const CustomMark& mark)
    {
        ok = false;
        if (exportPossible && IsRequiredMark(mark))
            *exportPossible = false;
    };

    CustomMarks& list = marks.GetCustomMarks();
    const ImportFile& data = marks.GetImportFile();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CustomMark* mark = list.GetMark(i);
        if (!mark || mark->GetKind() != CustomMark::KindPdf)
            continue;
        // A variable mark without records has nothing to take its links from, and the field checks
        // would pass over an empty loop; hence the failure here.
        if (mark->IsVariable() && data.GetRecordCount() <= 0)
        {
            failed(*mark);
            continue;
        }
        if (mark->pdfSource > 0 || mark->pdfSource == CustomMark::PdfSourceByName)
        {
            if (!CheckMarkFieldLinks(marks, counts, records, mark->GetDataFieldIndex(false, data),
                                     true, needed, mark, automatic))
                failed(*mark);
        }
        if (mark->GetPdfPage().GetPageNumber() <= 0)
        {
            if (!CheckMarkFieldLinks(marks, counts, records, mark->GetDataFieldIndex(true, data),
                                     false, needed, mark, automatic))
                failed(*mark);
        }
    }

    if (needed)
    {
        for (unsigned i = 0; i < needed->GetCount(); ++i)
        {
            const wxString path = needed->Item(i);
            const int wanted = needed->GetValue(i);
            int32_t pages = markFiles ? markFiles->GetPageCount(path) : 0;
            if (pages <= 0)
            {
                if (!counts)
                    continue;
                // For the first page it is enough that the file exists, which spares counting its
                // pages. A missing file gets -1 and so falls short of the wanted page.
                if (wanted <= 1)
                    pages = wxFileName::FileExists(path) ? 1 : -1;
                else
                    QueueCountPages(0, path, &pages);
            }
            if (pages < wanted)
            {
                // The list does not tell which mark needs the file: the
                // shortfall counts as a failure of a printed mark.
                if (counts)
                    ++counts->pageerrors;
                else
                    ok = false;
                if (exportPossible)
                    *exportPossible = false;
            }
        }
    }
    // ok is needed besides the counters because a missing field or an empty data file fails
    // without raising one.
    if (counts)
        return !counts->Any() && ok;
    return ok;
}

void CollectCurrentSheetPdfNeeds(Montaz& current, FFArrayFiles& needed)
{
    const int sheetCount = current.GetSheetCount();
    if (sheetCount < 1)
        return;
    int sheet = current.currentsheet;
    // The clamped number is written back to the imposition: with 4 sheets, 9 becomes 4 and 0
    // becomes 1.
    sheet = std::max(1, std::min(sheet, sheetCount));
    current.currentsheet = sheet;

    Krizky& marks = current.GetKrizky();
    const ImportFile& data = marks.GetImportFile();
    CustomMarks& list = marks.GetCustomMarks();
    const bool groups = current.IsGroupsSheet();
    const int positions = current.sheets.GetPositionCount();
    // A sheet can be first and last at once: a job of one sheet gives 8 + 16 = 24, and for its
    // back side a mask of 26, before any group bits.
    uint32_t sheetBits = 0;
    if (sheet == 1)
        sheetBits |= 8;
    if (sheet == sheetCount)
        sheetBits |= 16;
    if (groups)
    {
        const PoziceStrany* side = current.sheets.GetSheet(sheet);
        if (side)
            sheetBits |= static_cast<uint32_t>(side->flags) & 0x60;
    }

    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CustomMark* mark = list.GetMark(i);
        if (!mark || !IsVariablePdfMark(*mark))
            continue;
        for (int side = 0; side < (current.IsOneSided() ? 1 : 2); ++side)
        {
            const bool back = side == 1;
            const uint32_t mask = sheetBits | (back ? 2u : 1u);
            const auto note = [&](int position)
            {
                bool fromData = false;
                const wxString file = mark->GetPdfFileName(fromData, data, sheet, position, back);
                const int page = mark->GetPdfPageNumber(fromData, data, sheet, position, back);
                if (!file.empty() && page > 0)
                    needed.AddOrRaise(file, page);
            };
            // A mark that is not on positions is noted at most once per side, with -1 in place of
            // a position; the others are asked about each position in turn.
            if (!mark->IsOnPositions())
            {
                if (mark->IsShownOn(mask, mark->GetAssignment(), sheet, groups, 1 << 30))
                    note(-1);
                continue;
            }
            for (int p = 0; p < positions; ++p)
            {
                if (mark->IsShownOn(mask, p, sheet, groups, current.sheets.GetPage(sheet, p, back)))
                    note(p);
            }
        }
    }
}

bool LinkMarksOfMontaz(CSkupMont& job, Montaz* imposition, Krizky& marks, PoctyError* counts,
                       FileRecords* records, bool* exportPossible)
{
    CProstredi* controller = job.GetOwner() ? job.GetOwner()->GetController() : nullptr;
    ControllerMainWindow* window = controller ? controller->GetMainFrame() : nullptr;
    const bool automatic = controller && !window;
    FFArrayFiles needed;
    // A worker is started only from the GUI thread and with a window; otherwise the check runs
    // right here.
    if (!wxIsMainThread() || !window)
        return CheckMarkLinks(marks, counts, records, &needed, &job.markfiles, exportPossible,
                              automatic);

    const ImportFile& data = marks.GetImportFile();
    CustomMarks& list = marks.GetCustomMarks();
    const CustomMark* first = nullptr;
    for (int i = 0; i < list.GetCount() && !first; ++i)
    {
        const CustomMark* mark = list.GetMark(i);
        if (mark && IsVariablePdfMark(*mark))
            first = mark;
    }
    if (!first)
        return true;
    if (data.GetRecordCount() <= 0)
        return false;
    // Done on the GUI thread before any worker starts, as it may change the imposition's current
    // sheet.
    if (counts && imposition && imposition == job.FindCurrentMontaz())
        CollectCurrentSheetPdfNeeds(*imposition, needed);

    // With a busy loop already running, the check is done in place instead of starting a worker.
    if (window->IsInBusyLoop())
        return CheckMarkLinks(marks, counts, records, &needed, &job.markfiles, exportPossible,
                              false);
    bool result = false;
    // The lambda uses this function's locals by reference, so RunWorkThread must not return before
    // the work has ended; result is read right after it.
    controller->RunWorkThread(WorkCheckMarkLinks, GetTextForKey(wxS("MSG/VERIFYPAGES")),
                              [&]
                              {
                                  result = CheckMarkLinks(marks, counts, records, &needed,
                                                          &job.markfiles, exportPossible, false);
                                  return result;
                              });
    return result;
}
