#pragma once

#include "SkupStranMontaz.h"
#include "SourcePage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DataFile;
class PageAssignmentJob;
class PoleInputFile;
class TrimFormulaList;

// What the page readers of a job data file are given besides the file: the
// binary reader uses the id maps, the XML reader the input files and the
// formula list; both the units and the job's impositions.
struct PageGroupLoadArgs
{
    // The group's number in the file.
    int groupNumber = 0;
    int documentUnit = 1;
    int fileUnit = 1;
    const PageAssignmentJob* impositions = nullptr;
    // Binary form: the imposition ids as the file has them and the ids the
    // same impositions carry in the job, position by position.
    std::vector<int32_t> fileIds;
    std::vector<int32_t> jobIds;
    // XML form.
    int jobThreadId = 0;
    const PoleInputFile* inputFiles = nullptr;
    TrimFormulaList* formulas = nullptr;
    // Where the XML reader puts why a group could not be read (it names the
    // file to blame); without it the job (jobThreadId) is told.
    wxString* refusal = nullptr;
};

// One page group: an ordered list of source pages, shown as one tab of the
// pages panel. The positions of an imposition name the group by its id and
// take its pages in order; the sheet filling reads them through the filtered
// list of the pages that carry the imposition's tag.
//
// Lookups never fail: a page index out of range answers the placeholder page
// (isDefault set), 0 or false. Every change of the pages, their selection,
// rotation, tags or units sets changeStamp to -1, which tells the page strip
// to rebuild its view.
//
// A plain value: copies share nothing.
class PageGroup
{
public:
    // The highest number of groups, and one above the highest id.
    static constexpr int32_t MaxGroups = 30;
    // The most pages a group read from a data file or control file holds.
    static constexpr int32_t MaxListedPages = 500000;

    explicit PageGroup(bool isDefault = false);

    // Pages.
    // The page at the index, or the placeholder.
    const SourcePage& GetPage(int index) const;
    // The page at the index for editing; null out of range.
    SourcePage* GetPageAt(int index);
    int GetPageCount() const { return static_cast<int>(pages.GetCount()); }
    // 0 out of range.
    int32_t GetPageNumberAt(int index) const;
    // False out of range.
    bool IsBlankPage(int index) const;
    // Inserts a copy of the page, given the tag, before the index (a negative
    // index counts as 0, one past the pages appends); the filter follows.
    void InsertPage(int32_t tag, SourcePage page, int index);
    // Deletes every page; the filter is invalidated.
    void RemoveAllPages();

    // Selection and the current page.
    // Selects or deselects a page (toggle inverts it); exclusive clears the
    // others first. Deselecting a page also ends it being current.
    bool SelectPage(int index, bool value, bool exclusive, bool toggle);
    // Only that page is current; an index out of range clears all.
    bool SetCurrentPage(int index);
    // Returns whether a page was current.
    bool ClearCurrentPage();
    // -1 when no page is current.
    int GetCurrentPageIndex() const;
    int CountSelectedPages() const;

    // The filter: the pages that carry one tag.
    // Rebuilds the list of the pages that carry the tag, leaving out the
    // page at excludeIndex; a tag of -1 keeps the current one.
    void FilterByTag(int32_t tag, int32_t excludeIndex);
    void InvalidateFilter() { filterTag = -1; }
    // The page index at a position of the filtered list, -1 beyond it.
    int GetFilteredIndex(int32_t tag, int position, int32_t excludeIndex);
    // The page at a position of the filtered list, or the placeholder with
    // index -1.
    const SourcePage& GetFilteredPage(int32_t tag, int position, int& index, int32_t excludeIndex);
    // How many placements the filtered pages ask for: each page's repeat
    // count, or the default when the page has none (at least 1); at most
    // INT32_MAX.
    int32_t CountFilteredRepeats(int32_t tag, int32_t defaultRepeat);
    // Among the pages that carry the tag, the 0-based rank of the page at
    // the index counted from the first page (or from the last); -1 for an
    // empty group.
    int32_t GetTaggedRank(int32_t tag, int index, bool fromEnd) const;

    // Tags.
    void AddTag(int32_t tag);
    // The filter is left as it is.
    void RemoveTag(int32_t tag);
    // The filter is left as it is.
    void ClearAllTags();
    // SourcePage::AssignTagUnlessClaimed on every page.
    void AssignTagUnlessClaimed(int32_t tag, const SkupStranMontazArray& claims);
    bool AnyPageHasTag(int32_t tag) const;
    bool PageHasTag(int32_t tag, int index) const;
    // The page is assigned to an imposition other than the tag's (the
    // whole-job tag does not count).
    bool IsPageUsedElsewhere(int32_t tag, int index) const;

    // Job data files.
    // Writes the group's block: its id, orientation mode and pages.
    void Save(DataFile& file, const PageAssignmentJob& impositions) const;
    // Reads the pages of the group numbered groupNumber in the file, the
    // binary or the XML reader by the file's kind; unless keep is set the
    // group's pages are deleted first. False when the group could not be
    // read; pages read before a failure stay.
    bool LoadPages(DataFile& file, const PageGroupLoadArgs& args, bool keep);
    // The binary reader.
    bool LoadBinary(DataFile& file, int groupNumber, bool keepPages,
                    const std::vector<int32_t>& fileIds, const std::vector<int32_t>& jobIds,
                    int documentUnit, int fileUnit, const PageAssignmentJob* impositions);
    // The XML reader: the group's page list, or when the control file has
    // none, every page of the group's input files. A source file named by
    // the list that cannot be opened, or a list beyond the reader's bounds,
    // fails the load; why goes into refusal, or without it to the job
    // (jobThreadId).
    bool LoadXml(DataFile& file, int jobThreadId, int groupNumber, bool keepPages, int documentUnit,
                 int fileUnit, const PoleInputFile* inputFiles,
                 const PageAssignmentJob* impositions, TrimFormulaList* formulas,
                 wxString* refusal = nullptr);
    // A page number within the input file at index count turned into the
    // number counted over all input files of the group: base plus the pages
    // of the group's files before that index. base itself when skip is set
    // or there is no list.
    int32_t CountInputPagesBefore(int32_t base, bool skip, const PoleInputFile* inputFiles,
                                  std::size_t count) const;
    // Deletes the last page with its formulas (when a list is given) and
    // sets endReached.
    void RemoveLastPage(bool& endReached, TrimFormulaList* formulas);
    // The same without touching endReached.
    void DropLastPage(TrimFormulaList* formulas);

    // Page properties.
    // Turns the pages to portrait (1), landscape (2) or the orientation of
    // the first page that is not square (3); 0 does nothing. Blank pages
    // are never turned.
    void AutoOrientPages(int32_t mode);
    // The selected pages (or all) back to rotation 0; true when one was turned.
    bool ResetRotation(bool selectedOnly);
    // The selected pages (or all) back to the boxes of their files; true
    // when one had other boxes.
    bool ResetPageBoxes(bool selectedOnly);
    // Rotation, repeat count, boxes and scaling of the selected pages (or
    // all) back to their defaults; true when anything was set.
    bool ResetPages(bool selectedOnly);
    void ConvertUnits(int fromUnit, int toUnit);
    // Reverses the order of the selected pages among their places when more
    // than one is selected, else of every page; false (nothing touched) when
    // there are fewer than two pages to reverse.
    bool ReversePages();

    // Set to -1 by every change; the page strip writes its own stamp here.
    int32_t changeStamp = -1;
    bool isDefault = false;
    // Page index left out of the current filter.
    int32_t excludeIndex = -1;
    // 0 none, 1 portrait, 2 landscape, 3 automatic.
    int32_t autoOrientMode = 0;
    SourcePageArray pages;
    // Indexes of the pages that carry filterTag, ascending, without excludeIndex.
    std::vector<int32_t> filtered;
    // 0 to 29; -1 for a group without id.
    int32_t groupId = -1;
    // Pages that carry filterTag, the excluded one included.
    int32_t taggedCount = 0;
    // Window id of the page strip that shows the group; 0 none.
    int32_t panelId = 0;
    // Command id of the group's tab: 3000 + its rank among the groups by id.
    int32_t commandId = 0;
    // Answered for page indexes out of range.
    SourcePage defaultPage{true};
    // The tag of the current filter; -1 = no valid filter.
    int32_t filterTag = -1;

private:
    bool IsValidIndex(int index) const { return index >= 0 && index < GetPageCount(); }
    static bool HasTag(const SourcePage& page, int32_t tag);
    // Runs the action on the selected pages, or on all of them.
    template <typename Action> bool ForPages(bool selectedOnly, Action action);
};
