/*
 * Builds the pages of a page group from the page list of an XML control file, or from all pages of
 * the group's input files when the file has no block for the group. PageGroup::LoadXml hands the
 * list to XmlPageListReader, which first counts the input files and then walks pages, repeats and
 * reversed blocks recursively. Each list is scanned ahead to learn which way its pages run, then
 * rewound and read. The nested calls share the offset, span, next number and end flags, so their
 * order matters. Formula records are keyed by page index and must follow each page that is dropped
 * or moved.
 */
#include "XmlPageList.h"

#include "DataFile.h"
#include "FilePath.h"
#include "HostServices.h"
#include "InputFile.h"
#include "MessageText.h"
#include "PageAssignment.h"
#include "PageAssignmentJob.h"
#include "PageGroup.h"
#include "SourceCheckEngine.h"
#include "SourcePage.h"
#include "TextTable.h"
#include "TrimFormula.h"
#include "XDataFile.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <wx/filename.h>

namespace
{

// Page-list entry kinds as the data file reports them.
enum PageListEntry : int
{
    EntryNone = 0,
    EntryPage = 1,
    EntryRepeat = 2,
    EntryReverse = 3,
    EntryRestart = 4,
    EntrySetPageNumber = 5,
    EntryRepeatKeepOffset = 6,
};

// The number that stands for "last" in the pre-scan, where no page count is
// known: beyond every page, so that such a page is never taken as fixed by
// its number alone.
constexpr int ScanLastNumber = 500001;

// Saturates instead of wrapping, so an oversized number stays oversized and still fails the range
// checks that follow, rather than coming back as a small valid page.
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

wxString FolderOf(const wxString& path)
{
    return wxFileName(path).GetPath();
}

} // namespace

// A file without a group counts as one of group 0, and a file for all groups belongs to whichever
// group asks.
bool InputFileBelongsToGroup(const InputFile& file, int32_t groupId)
{
    return file.pageGroup == groupId ||
           (file.pageGroup == InputFile::NoPageGroup && groupId == 0) ||
           file.pageGroup == InputFile::AllPageGroups;
}

// Turns a number counted across the group's input files into a page of one file. With files of 3
// and 5 pages, page 5 passes the first file (total 3) and becomes page 2 of the second (5 - 3).
// Past the last file the outputs stay untouched; a number below 1 stops at the group's first file,
// writes the outputs and still returns false.
bool FindInputFileForPage(int32_t& pageNumber, wxString& fileName, int32_t& fileCount,
                          const PoleInputFile* inputFiles, unsigned& fileIndex, int32_t groupId)
{
    if (!inputFiles)
        return false;
    int64_t total = 0;
    for (std::size_t i = 0; i < inputFiles->GetCount(); ++i)
    {
        const InputFile& entry = inputFiles->GetAt(i);
        if (!InputFileBelongsToGroup(entry, groupId))
            continue;
        const int64_t before = total;
        // A file not counted yet may carry a negative count; taken as 0, it cannot shift the pages
        // of the files behind it.
        total += std::max(0, entry.pageCount);
        if (total < pageNumber)
            continue;
        pageNumber = ClampToInt32(pageNumber - before);
        fileName = entry.path;
        fileCount = entry.pageCount;
        // The index is the position in the whole list, files of other groups included, as
        // CountInputPagesBefore expects it.
        fileIndex = static_cast<unsigned>(i);
        return pageNumber > 0 && pageNumber <= fileCount;
    }
    return false;
}

wxString SourcePagesProblem(const wxString& path, int32_t pageCount)
{
    return pageCount == 0
               ? wxString::Format("The file %s has no pages.", path)
               : wxString::Format("No pages could be read from the file %s: it is no PDF or "
                                  "image that can be read, or it is damaged.",
                                  path);
}

// Looks for the count in the cheapest place first: the input list entry, if its path matches and
// its count is positive, then the table, and only then the file itself. The caller should keep one
// table for a whole load, so that a file named by many entries is counted once. The result is -1
// when the file does not get into the table.
int32_t GetInputFilePageCount(int jobThreadId, const wxString& fileName, PdfSoubory& table,
                              const PoleInputFile* inputFiles, unsigned fileIndex)
{
    if (inputFiles && fileIndex < inputFiles->GetCount())
    {
        const InputFile& entry = inputFiles->GetAt(fileIndex);
        if (entry.path == fileName && entry.pageCount > 0)
            return entry.pageCount;
    }
    int index = table.FindFile(fileName);
    if (index < 0)
    {
        // Only the new file is counted; those in the table already are.
        PdfSoubory named;
        named.UpdateFile(fileName, 0, false);
        if (named.FindFile(fileName) < 0)
            return -1;
        QueueCountSourcePages(jobThreadId, named);
        table.MergeFrom(named);
        index = table.FindFile(fileName);
    }
    return index < 0 ? -1 : table.GetPageCountAt(index);
}

// ---------------------------------------------------------------------------
// The group's side of the reader

int32_t PageGroup::CountInputPagesBefore(int32_t base, bool skip, const PoleInputFile* inputFiles,
                                         std::size_t count) const
{
    // The reverse of FindInputFileForPage: page 2 of the second file, behind one of 3 pages, gives
    // 2 + 3 = 5. Pages of a file of their own skip this and keep their number within that file.
    if (skip || !inputFiles)
        return base;
    int64_t total = base;
    // The file at index count is itself left out, since base already is the page's number within
    // it.
    const std::size_t end = std::min(count, inputFiles->GetCount());
    for (std::size_t i = 0; i < end; ++i)
        if (InputFileBelongsToGroup(inputFiles->GetAt(i), groupId))
            total += std::max(0, inputFiles->GetAt(i).pageCount);
    return ClampToInt32(total);
}

// Takes back the last page without ending the repeat around it, which is what ignored pages and
// pages that fail to load need; RemoveLastPage is for those that ran past the end.
void PageGroup::DropLastPage(TrimFormulaList* formulas)
{
    if (pages.IsEmpty())
        return;
    const int last = GetPageCount() - 1;
    // The record goes before the page does, while the index still names this page. Left behind, it
    // would apply to the next page added at the same index.
    if (formulas)
        formulas->Remove(groupId, last);
    pages.RemoveAt(static_cast<std::size_t>(last));
    filterTag = -1;
    changeStamp = -1;
}

// Sets the flag even if the group is empty: ReadRepeat looks at it after each pass and stops
// there.
void PageGroup::RemoveLastPage(bool& endReached, TrimFormulaList* formulas)
{
    endReached = true;
    DropLastPage(formulas);
}

bool PageGroup::LoadXml(DataFile& file, int jobThreadId, int groupNumber, bool keepPages,
                        int documentUnit, int fileUnit, const PoleInputFile* inputFiles,
                        const PageAssignmentJob* impositions, TrimFormulaList* formulas,
                        wxString* refusal)
{
    // Why the group could not be read goes to the caller when it asks,
    // else to the job.
    const auto refuse = [&](const wxString& reason)
    {
        if (refusal)
            *refusal = reason;
        else
            PostRequestorError(jobThreadId, reason);
    };
    if (!keepPages)
        RemoveAllPages();
    changeStamp = -1;
    // Kept pages stay in front of the new ones; this index separates the two for the unit
    // conversion at the end.
    const int firstNew = GetPageCount();
    bool ok = true;

    if (file.FindValueAnywhere(static_cast<unsigned>(groupNumber), PageTags::GroupBlock, true))
    {
        autoOrientMode = file.GetIntOr(autoOrientMode, PageTags::AutoOrientation);
        unsigned listed = 0;
        int32_t pageLimit = MaxListedPages;
        if (file.FindUInt(listed, PageTags::PageCount))
        {
            // Compared while still unsigned: a huge listed value turned into int32_t first could
            // become negative and slip under the maximum.
            if (listed > static_cast<unsigned>(MaxListedPages))
            {
                refuse(FormatMsgStr3(GetText(TXT_MSG_PAGELISTTOOLONG), file.GetFileName(),
                                     wxString::Format("%u", listed),
                                     wxString::Format("%d", MaxListedPages)));
                file.LeaveBlock();
                return false;
            }
            // The listed count becomes the upper bound for page numbers in the reader, not a
            // number of pages that must be reached.
            pageLimit = static_cast<int32_t>(listed);
        }
        // The list is read from the block's first entry, wherever the values
        // above stood among them.
        file.ResetChild();
        XmlPageListReader reader(file, *this, jobThreadId, pageLimit, fileUnit, inputFiles,
                                 impositions, formulas);
        reader.TellRefusalTo(refusal);
        ok = reader.Read();
        file.LeaveBlock();
    }
    else
    {
        // With neither a list nor input files there is nothing to take pages from; this returns
        // false without a reason, and the old pages are gone already unless they were to be kept.
        if (!inputFiles)
            return false;
        // Without a list the group takes every page of its input files, for
        // every imposition of the job.
        PdfSoubory table;
        for (std::size_t i = 0; i < inputFiles->GetCount() && ok; ++i)
        {
            const InputFile& entry = inputFiles->GetAt(i);
            if (!InputFileBelongsToGroup(entry, groupId))
                continue;
            const int32_t count = entry.pageCount > 0
                                      ? entry.pageCount
                                      : GetInputFilePageCount(jobThreadId, entry.path, table,
                                                              inputFiles, static_cast<unsigned>(i));
            // Only a negative count is a failure. A count of 0 passes and adds no pages.
            if (count < 0)
            {
                refuse(FormatMsgStr(GetText(TXT_MSG_FILEREADERROR), entry.path));
                ok = false;
                break;
            }
            // Checked before the file's pages are added and in 64 bits, so the sum cannot
            // overflow. Pages of the files before it stay in the group even though the load
            // reports failure.
            if (static_cast<int64_t>(GetPageCount()) + count > MaxListedPages)
            {
                refuse(FormatMsgStr2(GetText(TXT_MSG_PAGEGROUPPAGES), entry.path,
                                     wxString::Format("%d", MaxListedPages)));
                ok = false;
                break;
            }
            for (int32_t number = 1; number <= count; ++number)
            {
                SourcePage page(entry.path, number);
                page.SetTag(true, TagAllImpositions);
                // The pages get the tag of each single imposition besides the common one; without
                // a job the loop does not run.
                for (int k = 0; impositions && k < impositions->GetImpositionCount(); ++k)
                    page.SetTag(true, impositions->GetImpositionId(k));
                pages.Add(page);
            }
        }
    }

    // Only the pages read here are in the file's unit; kept pages are not.
    for (int i = firstNew; i < GetPageCount(); ++i)
        pages[static_cast<std::size_t>(i)].ConvertUnit(fileUnit, documentUnit);
    filterTag = -1;
    return ok;
}

// Clears the group here if asked to, and then tells either loader to keep the pages, so the choice
// between binary and XML does not affect what is kept.
bool PageGroup::LoadPages(DataFile& file, const PageGroupLoadArgs& args, bool keep)
{
    if (!keep)
        RemoveAllPages();
    changeStamp = -1;
    if (file.IsBinary())
        return LoadBinary(file, args.groupNumber, true, args.fileIds, args.jobIds,
                          args.documentUnit, args.fileUnit, args.impositions);
    return LoadXml(file, args.jobThreadId, args.groupNumber, true, args.documentUnit, args.fileUnit,
                   args.inputFiles, args.impositions, args.formulas, args.refusal);
}

// ---------------------------------------------------------------------------
// One page entry

bool SourcePage::ReadPageEntry(DataFile& file, int jobThreadId, bool& fixed, int64_t offset,
                               int32_t& increment, bool& hasFile, int32_t& fileCount,
                               int32_t available, int32_t pageLimit, bool& fromBack,
                               const PoleInputFile* inputFiles, unsigned& fileIndex,
                               int32_t groupId, PdfSoubory& table,
                               const PageNumberLookup& pageNumberOf)
{
    // The page number comes in as the number the page takes if its entry gives none, and leaves as
    // the number within the file found. False means that the page cannot be placed; the caller
    // then tells an unreadable file from a number past the end by hasFile and fileCount.
    wxString name;
    file.FindStringQuiet(name, PageTags::FileName, true);
    name.Trim(true).Trim(false);
    hasFile = !name.empty();
    if (hasFile)
    {
        // A relative name is meant from the folder of the control file, not from the current
        // directory.
        fileName = MakeAbsolutePath(name, FolderOf(file.GetFileName()));
        fileCount = GetInputFilePageCount(jobThreadId, fileName, table, inputFiles, fileIndex);
        // The count is left in fileCount for the caller: negative for a file that could not be
        // counted, 0 for one without pages.
        if (fileCount < 1)
            return false;
        fileCount = std::min(fileCount, pageLimit);
    }

    fixed = false;
    // What "last" refers to: the pages of the named file, or else the input pages available to the
    // group.
    const int32_t count = hasFile ? fileCount : available;
    const int32_t n =
        pageNumberOf ? pageNumberOf(count, fromBack) : file.GetPageNumber(count, fromBack);
    if (n < 1)
    {
        // No number: the page takes the next one.
        increment = ClampToInt32(pageNumber - offset);
        if (hasFile)
            return pageNumber > 0 && pageNumber <= fileCount;
        return FindInputFileForPage(pageNumber, fileName, fileCount, inputFiles, fileIndex,
                                    groupId);
    }

    bool isStatic = true;
    // An explicit switch in the entry decides. Without one, a page with its own file stays put in
    // every repetition, and a page of the input files moves.
    fixed = file.GetStatic(isStatic) ? isStatic : hasFile;
    if (fixed)
    {
        increment = 0;
        pageNumber = n;
        if (hasFile)
            return n <= fileCount;
        // A fixed page without a file of its own is a page of the input
        // files, found by its number like any other; left without a file it
        // could never be placed.
        return FindInputFileForPage(pageNumber, fileName, fileCount, inputFiles, fileIndex,
                                    groupId);
    }

    // Forward pages move up with the offset, pages counted from the end move down. At offset 2,
    // page 1 becomes 3, and "last" of 10 becomes 8.
    const int64_t number = fromBack ? n - offset : n + offset;
    if (number < 1)
        return false;
    // ReadPage passes a fileCount of 0 for a page without its own file, so such a page always
    // comes through here and is looked up in the input files.
    if (number > fileCount)
    {
        if (number > pageLimit || hasFile || number > available)
            return false;
        pageNumber = ClampToInt32(number);
        if (!FindInputFileForPage(pageNumber, fileName, fileCount, inputFiles, fileIndex, groupId))
            return false;
        fileCount = std::min(fileCount, pageLimit);
    }
    else
        pageNumber = ClampToInt32(number);
    // The distance from the end the page starts at, counting from 1: forward page 3 gives 3,
    // "last" of 10 gives 10 - 10 + 1 = 1, and "last-1" gives 2. The reader derives the length of a
    // repetition from these values.
    increment = fromBack ? (hasFile ? fileCount : available) - n + 1 : n;
    return true;
}

// ---------------------------------------------------------------------------
// The reader

XmlPageListReader::XmlPageListReader(DataFile& file, PageGroup& group, int jobThreadId,
                                     int32_t pageLimit, int fileUnit,
                                     const PoleInputFile* inputFiles,
                                     const PageAssignmentJob* impositions,
                                     TrimFormulaList* formulas, const PageListBounds& bounds)
    : m_file(file), m_group(group), m_jobThreadId(jobThreadId), m_pageLimit(pageLimit),
      m_fileUnit(fileUnit), m_inputFiles(inputFiles), m_impositions(impositions),
      m_formulas(formulas), m_bounds(bounds)
{
}

// The input files must be counted first: the available total decides what "last" means and how far
// the repeats run. False means the reader gave up; pages read until then remain in the group.
bool XmlPageListReader::Read()
{
    if (!CountInputFiles())
        return false;
    int64_t total = 0;
    if (m_inputFiles)
        for (std::size_t i = 0; i < m_inputFiles->GetCount(); ++i)
            if (InputFileBelongsToGroup(m_inputFiles->GetAt(i), m_group.groupId))
                total += std::max(0, m_inputFiles->GetAt(i).pageCount);
    // Capped by the list's page limit, so "last" never points beyond it.
    m_available = ClampToInt32(std::min<int64_t>(total, m_pageLimit));

    ReadPageList(false, false, m_pageLimit, 0);
    return !m_stopped;
}

bool XmlPageListReader::CountInputFiles()
{
    if (!m_inputFiles)
        return true;
    for (std::size_t i = 0; i < m_inputFiles->GetCount(); ++i)
    {
        const InputFile& entry = m_inputFiles->GetAt(i);
        if (!InputFileBelongsToGroup(entry, m_group.groupId) || entry.pageCount > 0)
            continue;
        const int32_t count = GetInputFilePageCount(m_jobThreadId, entry.path, m_table,
                                                    m_inputFiles, static_cast<unsigned>(i));
        if (count < 0)
        {
            GiveUp(FormatMsgStr(GetText(TXT_MSG_FILEREADERROR), entry.path));
            return false;
        }
        // The caller's list is read only, so the first file that needs counting switches the
        // reader to a copy of its own. Later counts go into the same copy.
        if (m_inputFiles != &m_countedInputs)
        {
            m_countedInputs = *m_inputFiles;
            m_inputFiles = &m_countedInputs;
        }
        m_countedInputs.GetAt(i).pageCount = count;
    }
    return true;
}

// One budget for scanned entries, read entries and repetitions together. It bounds nested repeats,
// whose work multiplies, whatever their counts say.
bool XmlPageListReader::Step()
{
    if (!m_stopped && ++m_steps > m_bounds.maxSteps)
        GiveUp(FormatMsgStr2(GetText(TXT_MSG_PAGELISTSTEPS), m_file.GetFileName(),
                             wxString::Format("%lld", static_cast<long long>(m_bounds.maxSteps))));
    return !m_stopped;
}

// Only the first reason is reported; the calls unwinding afterwards may come here again without
// effect. Setting both flags makes the loops of all levels end.
void XmlPageListReader::GiveUp(const wxString& reason)
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_endReached = true;
    if (m_refusal)
        *m_refusal = reason;
    else
        PostRequestorError(m_jobThreadId, reason);
}

void XmlPageListReader::GiveUpDeeperThan(int depth)
{
    GiveUp(FormatMsgStr2(GetText(TXT_MSG_PAGELISTDEPTH), m_file.GetFileName(),
                         wxString::Format("%d", depth)));
}

int32_t XmlPageListReader::EvaluateBlockNumber(const wxString& text)
{
    if (text.empty())
        return -1;
    int value = -1;
    bool usesLast = false;
    if (!XDataFile::EvaluatePageNumber(value, usesLast, text, m_available))
    {
        // A count the ticket gives but that means nothing would otherwise
        // read as no count at all, which repeats until the input runs out.
        GiveUp(FormatMsgStr2(GetText(TXT_MSG_PAGELISTCOUNT), m_file.GetFileName(), text));
        return -1;
    }
    // A count relative to "last" has no meaning without input pages, so the block is treated as
    // one without a count.
    if (usesLast && m_available == 0)
        return -1;
    // -1 stands for a block without a count; a count that comes out below
    // zero ("last-4" of three pages) repeats nothing, as 0 does.
    return std::max(value, 0);
}

// Remembers the number per element and page count, because a repeated entry is scanned and read
// many times. One element can need two results: a page with its own file is scanned with
// ScanLastNumber and read with the file's real count. Without an element there is no key, and the
// file is asked each time.
int32_t XmlPageListReader::PageNumberOf(const wxXmlNode* element, int32_t pageCount, bool& fromBack)
{
    if (element == nullptr)
        return m_file.GetPageNumber(pageCount, fromBack);
    RememberedNumbers& remembered = m_pageNumbers[element];
    for (const auto& [count, n] : remembered.numbers)
    {
        if (count == pageCount)
        {
            fromBack = remembered.fromBack;
            return n;
        }
    }
    const int32_t n = m_file.GetPageNumber(pageCount, fromBack);
    remembered.fromBack = fromBack;
    remembered.numbers.emplace_back(pageCount, n);
    return n;
}

// Looks ahead without creating pages. The flags are only ever set, so the caller must start them
// as false, and the caller must also put the file position back. Pages inside nested repeats are
// reported in the second pair of flags, since they move with their own block.
void XmlPageListReader::ScanPageList(bool& hasFront, bool& hasBack, bool& repeatHasFront,
                                     bool& repeatHasBack, int depth)
{
    if (depth > m_bounds.maxDepth)
    {
        GiveUpDeeperThan(m_bounds.maxDepth);
        return;
    }
    for (;;)
    {
        wxString number;
        wxString maxNumber;
        const int kind = m_file.NextPageNumberEntry(number, maxNumber);
        if (kind == EntryNone || !Step())
            return;
        switch (kind)
        {
        case EntryPage:
        {
            wxXmlNode* page = nullptr;
            wxXmlNode* child = nullptr;
            m_file.GetXmlPosition(page, child);
            wxString name;
            m_file.FindStringQuiet(name, PageTags::FileName, true);
            const bool named = !name.Strip(wxString::both).empty();
            // Only a page of its own file needs its number here, and its
            // count is not known yet. Of any other page only the direction
            // matters, which is the same for every count: it is evaluated
            // for the count its reading will use, and then only once.
            bool fromBack = false;
            const int n = PageNumberOf(page, named ? ScanLastNumber : m_available, fromBack);
            bool isStatic = true;
            const bool hasStatic = m_file.GetStatic(isStatic);
            // Counts as fixed only with a valid number, a file of its own and no switch that says
            // otherwise. Such a page does not keep a repeat going.
            const bool fixed = n >= 1 && named && (!hasStatic || isStatic);
            if (!fixed)
                (fromBack ? hasBack : hasFront) = true;
            break;
        }
        case EntryReverse:
            // A reversed block is no repetition of its own, so its pages count for the level
            // around it.
            ScanPageList(hasFront, hasBack, repeatHasFront, repeatHasBack, depth + 1);
            break;
        case EntryRepeat:
        case EntryRepeatKeepOffset:
            ScanPageList(repeatHasFront, repeatHasBack, repeatHasFront, repeatHasBack, depth + 1);
            break;
        default:
            break;
        }
        if (m_stopped)
            return;
        // Steps out of the entry just looked at, so that the next call goes on with the one behind
        // it.
        m_file.LeaveBlock();
    }
}

void XmlPageListReader::ReadPageList(bool inRepeat, bool counted, int32_t limit, int depth)
{
    if (m_stopped)
        return;
    if (depth > m_bounds.maxDepth)
    {
        GiveUpDeeperThan(m_bounds.maxDepth);
        return;
    }
    Level level;
    // Without input pages only pages with files of their own (and blank
    // pages) can be read; they are tried one by one.
    if (m_available < 1)
        m_endReached = true;

    wxXmlNode* element = nullptr;
    wxXmlNode* child = nullptr;
    // The scan below uses up the entries of this level, so the position is kept and restored
    // before the real reading.
    m_file.GetXmlPosition(element, child);
    // Pages in nested repeats are of no interest here: each ReadRepeat scans its own block.
    bool ignoredFront = false;
    bool ignoredBack = false;
    ScanPageList(level.hasFront, level.hasBack, ignoredFront, ignoredBack, depth);
    m_file.SetXmlPosition(element, child);

    while (!m_stopped)
    {
        wxString number;
        wxString maxNumber;
        const int kind = m_file.NextPageNumberEntry(number, maxNumber);
        if (kind == EntryNone || !Step())
            return;
        switch (kind)
        {
        case EntryPage:
            ReadPage(level, inRepeat, limit);
            break;
        case EntryRepeat:
        case EntryRepeatKeepOffset:
            ReadRepeat(kind == EntryRepeatKeepOffset, number, maxNumber, inRepeat, counted, limit,
                       depth);
            break;
        case EntryReverse:
            ReadReverse(inRepeat, counted, limit, depth);
            break;
        case EntryRestart:
            // Obeyed outside repeats and where all the repeats around it have a count. In an
            // open-ended repeat it would reset the offset in every pass, and the same pages would
            // come again until the step budget ran out.
            if (counted || !inRepeat)
            {
                m_nextNumber = 1;
                m_endReached = false;
                m_offset = 0;
            }
            m_file.LeaveBlock();
            break;
        default:
            // "setpagenumber" means nothing yet; the entries after it on the
            // same level are still read.
            m_file.LeaveBlock();
            break;
        }
    }
}

void XmlPageListReader::ReadPage(Level& level, bool inRepeat, int32_t limit)
{
    wxXmlNode* element = nullptr;
    wxXmlNode* child = nullptr;
    m_file.GetXmlPosition(element, child);
    // The page is added before it is read, because its index is the key of its formulas. Every way
    // out that rejects it must therefore take it off again.
    m_group.pages.Add(SourcePage(wxString(), ClampToInt32(m_nextNumber)));
    const int index = m_group.GetPageCount() - 1;
    SourcePage& page = m_group.pages[static_cast<std::size_t>(index)];

    bool fixed = false;
    bool hasFile = false;
    bool fromBack = false;
    int32_t increment = 0;
    int32_t fileCount = 0;
    unsigned fileIndex = 0;
    m_file.GetBool(page.blank, PageTags::Blank);
    if (page.blank)
    {
        // A blank page needs no source: it neither moves with repetitions nor advances the
        // numbering.
        fixed = true;
        page.pageNumber = 1;
        page.fileName.clear();
    }
    else if (!page.ReadPageEntry(m_file, m_jobThreadId, fixed, m_offset, increment, hasFile,
                                 fileCount, m_available, m_pageLimit, fromBack, m_inputFiles,
                                 fileIndex, m_group.groupId, m_table,
                                 [this, element](int32_t count, bool& fromBack)
                                 { return PageNumberOf(element, count, fromBack); }))
    {
        // Copied because the page, and its file name with it, is gone after the next line.
        const wxString name = page.fileName;
        m_group.RemoveLastPage(m_endReached, m_formulas);
        // A file the list names that cannot give its pages gives the list
        // up: its pages left out in silence would make another job.
        if (hasFile && fileCount < 0)
            GiveUp(FormatMsgStr(GetText(TXT_MSG_FILEREADERROR), name));
        else if (hasFile && fileCount == 0 && m_pageLimit > 0)
            GiveUp(SourcePagesProblem(name, 0));
        m_file.LeaveBlock();
        return;
    }

    // The page's number across all input files of the group, the scale on which the limit and the
    // middle are compared. With files of 3 and 5 pages, page 2 of the second is 5.
    const int64_t g = m_group.CountInputPagesBefore(page.pageNumber, hasFile || !m_inputFiles,
                                                    m_inputFiles, fileIndex);
    // Whether the page moves the numbering on. That is the page's own
    // switch, never a value of the increment: after a restart the computed
    // increment of a page can be any number, -1 included.
    bool counting = !fixed;
    if (!fixed)
    {
        // The outermost pages seen in this repeat, 0 meaning none yet. They fix the range from
        // which the meeting point below is worked out.
        if (fromBack)
        {
            if (m_highestBackPage == 0 || g > m_highestBackPage)
                m_highestBackPage = g;
        }
        else if (m_firstFrontPage == 0 || g < m_firstFrontPage)
            m_firstFrontPage = g;
        if (!m_file.IsNotIncrement())
            counting = false;
    }

    if (!page.Load(m_file, nullptr, nullptr, m_fileUnit, m_impositions, m_formulas, m_group.groupId,
                   index))
    {
        // The numbering goes on behind the lost page, and the repeat is not ended by it.
        m_nextNumber = g + 1;
        // The page goes, and with it the formulas it brought: they would
        // otherwise land on the next page read at this index.
        m_group.DropLastPage(m_formulas);
        m_file.LeaveBlock();
        return;
    }

    // Asked while the file still stands on this entry. An ignored page takes part in the numbering
    // first and is dropped only afterwards, so it leaves a gap.
    const bool ignore = m_file.HasIgnorePage();
    if (fixed || !m_inputFiles)
    {
        if (ignore)
            m_group.DropLastPage(m_formulas);
    }
    else
    {
        // The span is how far the next repetition moves on. Pages 1 and 4 give 4 - 1 + 1 = 4, so
        // the second pass takes 5 and 8. A negative lowest increment means that no positive one
        // was seen yet.
        if (counting)
        {
            m_nextNumber = g + 1;
            level.highestIncrement = std::max(level.highestIncrement, increment);
            if (increment > 0 && (level.lowestIncrement < 0 || increment < level.lowestIncrement))
                level.lowestIncrement = increment;
            m_span = level.lowestIncrement < 0 ? level.highestIncrement + 1
                                               : level.highestIncrement - level.lowestIncrement + 1;
        }
        if (level.hasBack && inRepeat)
        {
            // Where the pages walking forward meet those walking back.
            const int64_t n = hasFile ? fileCount : m_available;
            int64_t total = n;
            if (m_highestBackPage != 0)
                total += n - m_highestBackPage;
            if (m_firstFrontPage != 0)
                total += 1 - m_firstFrontPage;
            // Rounded up, so the odd page goes to the forward side. Of 10 pages, starting at 1 and
            // "last", the total is 10 and the forward pages take 1 to 5, the others 10 to 6; of 9
            // pages they take 1 to 5 and 9 to 6. Without forward pages the others run down to page
            // 1.
            level.middle = total / 2 + (total % 2 != 0 ? 1 : 0);
            level.middleOfBack = level.hasFront ? level.middle + 1 : 1;
        }
        if (fromBack)
        {
            // Past the middle the other direction already has this page, so it is taken back and
            // the repeat ends with this pass.
            if (g > limit || g < level.middleOfBack)
            {
                m_group.RemoveLastPage(m_endReached, m_formulas);
                m_backDone = true;
            }
            else
            {
                if (ignore)
                    m_group.DropLastPage(m_formulas);
                // Set on the last page this direction may take, so that ReadRepeat need not start
                // another pass just to have its page rejected.
                m_backDone = g == level.middleOfBack || (hasFile && g == 1);
            }
        }
        else
        {
            // A middle of 0 means that no pages run backwards here, and only the limit stops the
            // forward ones.
            if (g > limit || (level.middle > 0 && g > level.middle))
            {
                m_group.RemoveLastPage(m_endReached, m_formulas);
                m_frontDone = true;
            }
            else
            {
                if (ignore)
                    m_group.DropLastPage(m_formulas);
                m_frontDone = (level.middle > 0 && g == level.middle) ||
                              (hasFile && g == fileCount) || g == limit;
            }
        }
    }
    m_file.LeaveBlock();

    // Checked after adding, so exactly maxPages pages are allowed and the one too many is dropped.
    if (m_group.GetPageCount() > m_bounds.maxPages)
    {
        m_group.DropLastPage(m_formulas);
        GiveUp(FormatMsgStr2(GetText(TXT_MSG_PAGELISTPAGES), m_file.GetFileName(),
                             wxString::Format("%d", m_bounds.maxPages)));
    }
}

void XmlPageListReader::ReadRepeat(bool keepOffset, const wxString& number,
                                   const wxString& maxNumber, bool inRepeat, bool counted,
                                   int32_t limit, int depth)
{
    wxXmlNode* block = nullptr;
    wxXmlNode* child = nullptr;
    m_file.GetXmlPosition(block, child);
    bool hasFront = false;
    bool hasBack = false;
    // The same two flags stand for both levels: pages of nested repeats also keep this block
    // going.
    ScanPageList(hasFront, hasBack, hasFront, hasBack, depth + 1);
    if (m_stopped)
        return;

    // A nested block runs again in every repetition around it; its numbers
    // stay the same throughout the load.
    auto known = m_blockNumbers.find(block);
    // A missing block element cannot serve as a key, so its numbers are evaluated anew each time.
    if (known == m_blockNumbers.end() || block == nullptr)
        known = m_blockNumbers
                    .insert_or_assign(block, std::make_pair(EvaluateBlockNumber(number),
                                                            EvaluateBlockNumber(maxNumber)))
                    .first;
    if (m_stopped)
        return;
    const int32_t count = known->second.first;
    const int32_t maximum = known->second.second;
    // A positive maximum replaces the limit from outside; 0 or none leaves that limit in force.
    const int32_t blockLimit = maximum > 0 ? maximum : limit;

    // The passes below work on the shared members, so the values of the surrounding level are set
    // aside. They are not put back when the reader gives up, as nothing is read after that.
    const int64_t outerSpan = m_span;
    const int64_t outerOffset = m_offset;
    const int64_t outerNext = m_nextNumber;
    const int64_t outerFirstFront = m_firstFrontPage;
    const int64_t outerHighestBack = m_highestBackPage;
    m_span = 0;
    m_endReached = false;
    // Stays true only if this repeat and all those around it have a count above 0; it decides
    // whether a restart entry inside is obeyed.
    const bool blockCounted = count > 0 && (!inRepeat || counted);
    m_firstFrontPage = 0;
    m_highestBackPage = 0;

    // The first pass adds a span of 0 and so starts at the offset it came with; each later pass
    // adds the span of the one before, for a span of 4 giving 0, 4, 8. A count of 0 runs no pass,
    // but the state below is still restored.
    for (int64_t i = 0; count == -1 || i < count; ++i)
    {
        m_offset += m_span;
        m_file.SetXmlPosition(block, nullptr);
        ReadPageList(true, blockCounted, blockLimit, depth + 1);
        if (m_stopped)
            return;
        // Without a count, a pass that moved nothing would bring the same pages forever.
        if ((m_span <= 0 && count == -1) || m_endReached)
            break;
        // Only pages that move with the repetitions can still be placed.
        if (!((!m_frontDone && hasFront) || (!m_backDone && hasBack)))
            break;
        if (!Step())
            return;
    }

    // The numbering never falls back behind where it stood before the block, even if the block
    // placed nothing.
    m_nextNumber = std::max(m_nextNumber, outerNext);
    m_span += outerSpan;
    // Entries after the block then count from where it began; otherwise they are shifted by its
    // repetitions as well.
    if (keepOffset)
        m_offset = outerOffset;
    // Only the outermost repeat clears these: inside another one, the flags tell the outer loop
    // whether a further pass can still place pages.
    if (!inRepeat)
    {
        m_frontDone = false;
        m_backDone = false;
        m_offset = 0;
    }
    m_firstFrontPage = outerFirstFront;
    m_highestBackPage = outerHighestBack;
    // The passes leave the position somewhere inside the block, and leaving must start from the
    // block itself.
    m_file.SetXmlPosition(block, nullptr);
    m_file.LeaveBlock();
}

// Reads the block forwards with the settings of the level around it, then mirrors the pages it
// added. Numbering and limits thus work as in an unreversed list, and only the order in the group
// changes.
void XmlPageListReader::ReadReverse(bool inRepeat, bool counted, int32_t limit, int depth)
{
    wxXmlNode* block = nullptr;
    wxXmlNode* child = nullptr;
    m_file.GetXmlPosition(block, child);
    const int first = m_group.GetPageCount();
    ReadPageList(inRepeat, counted, limit, depth + 1);
    if (m_stopped)
        return;

    const int count = m_group.GetPageCount();
    if (count - first > 1)
    {
        for (int i = first, j = count - 1; i < j; ++i, --j)
            std::swap(m_group.pages[static_cast<std::size_t>(i)],
                      m_group.pages[static_cast<std::size_t>(j)]);
        if (m_formulas)
        {
            // The formulas move with their pages: take the block's records
            // out and put them back at the mirrored indexes.
            std::vector<StranaTrim> moved;
            // Copies, not pointers, are collected, since the list deletes its records in the next
            // step.
            for (int i = first; i < count; ++i)
                if (const StranaTrim* record = m_formulas->Find(m_group.groupId, i))
                    moved.push_back(*record);
            m_formulas->RemoveFrom(m_group.groupId, first);
            // Last record first: the mirrored indexes then rise, and each
            // record goes in behind the one before it instead of in front of
            // all of them, which made long reversed blocks quadratic.
            for (auto record = moved.rbegin(); record != moved.rend(); ++record)
            {
                // For a block at indexes 4 to 6 (first 4, count 7), index 4 becomes 4 + (6 - 4) =
                // 6, index 6 becomes 4, and 5 stays.
                record->pageIndex = first + (count - 1 - record->pageIndex);
                m_formulas->Insert(*record);
            }
        }
        m_group.filterTag = -1;
        m_group.changeStamp = -1;
    }
    m_file.SetXmlPosition(block, nullptr);
    m_file.LeaveBlock();
}
