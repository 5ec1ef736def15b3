#pragma once

#include "InputFile.h"
#include "PageGroup.h"
#include "PdfSoubory.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/string.h>

class DataFile;
class InputFile;
class PageAssignmentJob;
class TrimFormulaList;
class wxXmlNode;

// Page lists of XML control files. A hot-folder job names its input files
// and may say, per page group, which of their pages go into the group and in
// which order: single pages counted from the front or from the back of the
// input, pages of a named file, blank pages, blocks that repeat (walking
// forward and backward until they meet, as a booklet needs), reversed blocks
// and restarts of the numbering. The input files of a group form one run of
// pages; a page's global number counts through them in list order.
//
// Control files come from outside, so the reader is bounded: blocks nest at
// most MaxPageListDepth deep, a group holds at most
// PageGroup::MaxListedPages pages, and at most MaxPageListSteps entries are
// visited, however the repetitions are written (PageListBounds).

// The input file feeds the group: its group reference is the group's id, -1
// while the group id is 0, or -2 (every group).
bool InputFileBelongsToGroup(const InputFile& file, int32_t groupId);

// Finds the input file of the group that holds the page with the global
// number pageNumber: pageNumber becomes the number within that file,
// fileName, fileCount and fileIndex (its place in the list) describe it.
// False without a list, when the numbers of the group's files never reach
// the page, and for a number outside the file found.
bool FindInputFileForPage(int32_t& pageNumber, wxString& fileName, int32_t& fileCount,
                          const PoleInputFile* inputFiles, unsigned& fileIndex, int32_t groupId);

// The page count of a file named by a page list: the count of the input file
// at fileIndex when that entry is the file (exact path) and has one, else
// the count in the job's temporary table, which counts the file through the
// engine (QueueCountSourcePages) the first time it is named. -1 when the file
// cannot be read.
int32_t GetInputFilePageCount(int jobThreadId, const wxString& fileName, PdfSoubory& table,
                              const PoleInputFile* inputFiles, unsigned fileIndex);

// What is wrong with a source file whose count gave no pages (0: a file
// without pages, -1: one that cannot be read), naming it.
wxString SourcePagesProblem(const wxString& path, int32_t pageCount);

// How deep repeat and reverse blocks may nest.
inline constexpr int MaxPageListDepth = 64;
// How many entries (pages and blocks, repetitions and pre-scans included)
// one group's page list may visit.
inline constexpr int64_t MaxPageListSteps = 5000000;

// The bounds a page-list reader keeps to; PageGroup::LoadXml reads with the
// defaults.
struct PageListBounds
{
    int maxDepth = MaxPageListDepth;
    int64_t maxSteps = MaxPageListSteps;
    // Pages the group may hold at the end.
    int32_t maxPages = PageGroup::MaxListedPages;
};

// Reads one group's page list: the state of one PageGroup::LoadXml call.
class XmlPageListReader
{
public:
    // The data file stands in the group's "pages" block.
    XmlPageListReader(DataFile& file, PageGroup& group, int jobThreadId, int32_t pageLimit,
                      int fileUnit, const PoleInputFile* inputFiles,
                      const PageAssignmentJob* impositions, TrimFormulaList* formulas,
                      const PageListBounds& bounds = PageListBounds());
    XmlPageListReader(const XmlPageListReader&) = delete;
    XmlPageListReader& operator=(const XmlPageListReader&) = delete;

    // Appends the pages of the block's list to the group. False when the
    // list had to be given up: an input file of the group or a file the list
    // names cannot be read, or the list goes beyond the bounds above. The job
    // has then been told why, or the reason is in the text TellRefusalTo
    // named.
    bool Read();
    // The reason a list is given up goes into the text instead of to the
    // job (null: to the job).
    void TellRefusalTo(wxString* refusal) { m_refusal = refusal; }

    // One level of the list: the entries of the current element.
    void ReadPageList(bool inRepeat, bool counted, int32_t limit, int depth);
    // The pre-scan of a level: whether it holds pages counted from the front
    // or the back that move with the repetitions; those inside repeat blocks
    // go to the repeat flags.
    void ScanPageList(bool& hasFront, bool& hasBack, bool& repeatHasFront, bool& repeatHasBack,
                      int depth);

private:
    // What one call of ReadPageList keeps for itself.
    struct Level
    {
        bool hasFront = false;
        bool hasBack = false;
        int32_t highestIncrement = 0;
        int32_t lowestIncrement = -1;
        int64_t middle = 0;
        int64_t middleOfBack = 0;
    };

    void ReadPage(Level& level, bool inRepeat, int32_t limit);
    void ReadRepeat(bool keepOffset, const wxString& number, const wxString& maxNumber,
                    bool inRepeat, bool counted, int32_t limit, int depth);
    void ReadReverse(bool inRepeat, bool counted, int32_t limit, int depth);
    // A repetition count or maximum: -1 when absent, and when it counts from
    // the end of an input without pages; 0 for one below 0. A text that does
    // not evaluate gives the list up.
    int32_t EvaluateBlockNumber(const wxString& text);
    // The number of the page entry element for that page count, evaluated
    // once per load: a control file may give long expressions and repeat
    // them thousands of times.
    int32_t PageNumberOf(const wxXmlNode* element, int32_t pageCount, bool& fromBack);
    // Counts the group's input files that are not counted yet, as the load
    // without a list does; false, the job told, when one cannot be read.
    bool CountInputFiles();
    // Counts one visited entry; false once the list has to be given up.
    bool Step();
    // Gives the list up and tells the job (or the refusal text) why; the
    // reason names the file to blame.
    void GiveUp(const wxString& reason);
    void GiveUpDeeperThan(int depth);

    DataFile& m_file;
    PageGroup& m_group;
    int m_jobThreadId;
    int32_t m_pageLimit;
    int m_fileUnit;
    const PoleInputFile* m_inputFiles;
    const PageAssignmentJob* m_impositions;
    TrimFormulaList* m_formulas;
    PageListBounds m_bounds;
    wxString* m_refusal = nullptr;
    // The input files with their counts when some had to be counted here;
    // m_inputFiles then points to it.
    PoleInputFile m_countedInputs;
    // The files named by pages, counted once each.
    PdfSoubory m_table;
    int32_t m_available = 0;
    int64_t m_steps = 0;
    bool m_stopped = false;

    // Page numbers and repetition counts already evaluated, by element.
    struct RememberedNumbers
    {
        bool fromBack = false;
        // (page count, number)
        std::vector<std::pair<int32_t, int32_t>> numbers;
    };
    std::unordered_map<const wxXmlNode*, RememberedNumbers> m_pageNumbers;
    std::unordered_map<const wxXmlNode*, std::pair<int32_t, int32_t>> m_blockNumbers;

    // The state shared by every level.
    int64_t m_nextNumber = 1;
    int64_t m_offset = 0;
    int64_t m_span = 0;
    bool m_endReached = false;
    bool m_frontDone = false;
    bool m_backDone = false;
    int64_t m_firstFrontPage = 0;
    int64_t m_highestBackPage = 0;
};
