#pragma once

#include "OwningArray.h"

#include <cstdint>
#include <vector>

class DataProstredi;
class Montaz;
class SkupArchu;

// One run of sheets that a fill treats together. A place is (imposition,
// sheet from 1); a run may go on over several impositions of a job whose
// pages run across it. Two kinds exist: sheet groups (formed by
// groupssheet, or the sheets of a cut stack in a job) and folded groups
// (the sheets of a booklet folded together).
class ArchSkup
{
public:
    ArchSkup() = default;
    ArchSkup(const ArchSkup&) = default;
    ArchSkup& operator=(const ArchSkup&) = default;
    virtual ~ArchSkup() = default;

    // This group's start lies inside other.
    bool StartsWithin(const ArchSkup& other, const SkupArchu& cursor) const;
    // Whether the place still lies before the group's end: in the end
    // imposition by the sheet; in an earlier one when its first position
    // group (from the start for the front, else from the end) covers fewer
    // sheets than the sheet, or a later imposition up to the end one has
    // sheets.
    bool IsBeforeEnd(const SkupArchu& cursor, const Montaz* imposition, int sheet,
                     bool front) const;
    // Moves to the last sheet of the previous imposition with sheets
    // without leaving the group; true when it moved or count is above 1.
    bool StepBackInto(const SkupArchu& cursor, Montaz*& imposition, int& count) const;

    Montaz* startMontaz = nullptr;
    Montaz* endMontaz = nullptr;
    int32_t startSheet = 1;
    int32_t endSheet = 1;
    // The fill reached this group last on a back side.
    bool startsOnBack = false;
    // Sheet group: formed by groupssheet or a cut stack, a fill may not
    // overrun it. Folded group: the sheets are folded together.
    bool closed = false;
    int32_t ordinal = 0;
    // A sheet of the group was filled by the from-end pass.
    bool visited = false;
    // A sheet of the group was filled.
    bool touched = false;
    int32_t currentSheet = 0;
    Montaz* currentMontaz = nullptr;
    // Pages counted while the fill was inside the group.
    int32_t pageCount = 0;
    // Begins a cut stack right after a group that was not one.
    bool startsCutStack = false;
};

// The fill's place among the sheets of one page group: the sheet groups
// and folded groups of the imposition (or of the whole job), the half mark
// where a repeat from the beginning starts its later passes, and the page
// counts the fill keeps while it walks them. Created per page-group fill
// and used on one thread.
//
// Step results are bit sets: 0 moved; 1 the end of the current sheet
// group, further groups follow; 2 the end of all sheets; 4 the end of a
// closed folded group; 16 the half mark was just set, or the walk came back
// to the start of the current pass while the total of pages is known.
class SkupArchu
{
public:
    enum StepCode
    {
        StepMoved = 0,
        StepGroupEnd = 1,
        StepAllEnd = 2,
        StepFoldedEnd = 4,
        StepHalfMark = 16,
    };

    SkupArchu() = default;
    SkupArchu(const SkupArchu&) = delete;
    SkupArchu& operator=(const SkupArchu&) = delete;
    virtual ~SkupArchu() = default;

    // Builds the groups over the sheet counts (one per imposition in job
    // order while pages run across the job, else one); nothing when one of
    // the three is missing. The counts stay the caller's.
    void Init(DataProstredi* document, Montaz* imposition, std::vector<int32_t>* counts);
    // Before every pass of the fill: marks, indices and per-group state.
    void Reset();

    // foldedtogethercount under the folded-together rule, else the sheets.
    int GetGroupSize(const Montaz* imposition) const;
    // Makes current the sheet group and folded group that hold the place;
    // leaving a closed sheet group drops its pages from the counter.
    void MoveTo(const Montaz* imposition, int sheet, int& pageCounter);
    void MoveTo(const Montaz* imposition, int sheet);
    void DropGroupPages(int& pageCounter);
    void SetPassStart(Montaz* imposition, int sheet, int positionGroup);
    // Sets the half mark when half the pages of a repeat from the
    // beginning are laid; true when it was set now.
    bool CheckHalfMark(int pageCounter, int sheet, int positionGroup, Montaz* imposition,
                       bool frontPass);
    bool HasHalfMark() const { return pagesTotal > 0 && halfMarkSheet > 0; }
    bool IsLastGroupDone() const;

    int StepForward(Montaz*& imposition, int& sheet, int& positionGroup, int& pageCounter,
                    bool skipHalfMark, bool front, bool skipFoldedTest, bool skipSheetGroup);
    int StepBackward(Montaz*& imposition, int& sheet, int positionGroup, int& pageCounter,
                     bool skipHalfMark, bool front);
    // Where the next pass of the fill starts; 0 with the place set.
    int NextStart(Montaz*& imposition, int& sheet, int& positionGroup, int& pageCounter,
                  bool& restart, int positionGroupCount, bool& restarted);
    // For the from-end pass: the previous folded group becomes current.
    int StepBackGroup(Montaz*& imposition, int& sheet, bool& back, int& pageCounter);
    void GetGroupStart(Montaz*& imposition, int& sheet) const;
    void GetGroupEnd(Montaz*& imposition, int& sheet) const;
    bool MoveToNextImposition(Montaz*& imposition, int& sheet, int& pageCounter);
    void MarkVisited(const Montaz* imposition, int sheet);
    bool IsVisited(const Montaz* imposition, int sheet, int sheetGroup, int foldedGroup) const;

    // 32 on the first sheet of the sheet group that holds the place, 64 on
    // its last; 0 when no group holds it.
    int GetSheetGroupFlags(int sheet, const Montaz* imposition) const;
    // The current sheet group counted without the groups that only begin
    // a cut stack; -1 without one.
    int GetSheetGroupNumber() const;
    bool FindFoldedGroup(const Montaz* imposition, int sheet, int& index) const;
    void SyncFoldedIndex(const Montaz* imposition, int sheet, bool forwardFirst);
    void SyncSheetGroupIndex(int& pageCounter);
    int AlignFoldedStart(Montaz*& imposition, int& sheet);
    bool FindSheetGroupForFolded(int& sheetGroup, int foldedGroup) const;

    const ArchSkup* GetCurrentGroup() const;
    ArchSkup* GetCurrentGroup();
    ArchSkup* GetCurrentFolded();
    const ArchSkup* GetCurrentFolded() const;
    int GetGroupCount() const { return static_cast<int>(sheetGroups.GetCount()); }
    const ArchSkup& GetGroup(int index) const
    {
        return sheetGroups[static_cast<std::size_t>(index)];
    }
    int GetFoldedCount() const { return static_cast<int>(foldedGroups.GetCount()); }
    const ArchSkup& GetFolded(int index) const
    {
        return foldedGroups[static_cast<std::size_t>(index)];
    }
    // The imposition's sheet count in the counts handed to Init; 0 when
    // unknown.
    int GetSheetCount(const Montaz* imposition) const;
    // Sheets the first position group of the imposition covers (from the
    // start or the end); its sheet count without occupied positions.
    int GetFirstGroupSheets(const Montaz* imposition, bool fromStart) const;
    // Place order in the job; -1 for an imposition outside it.
    int IndexOf(const Montaz* imposition) const;
    bool Contains(const ArchSkup& group, const Montaz* imposition, int sheet) const;
    long long PlaceKey(const Montaz* imposition, int sheet) const;
    const std::vector<Montaz*>& GetOrder() const { return order; }
    bool IsJobWide() const { return order.size() > 1; }

    int32_t halfMarkSheet = 0;
    int32_t passStartSheet = 0;
    int32_t pagesLeft = -1;
    int32_t pagesTotal = -1;
    Montaz* passStartMontaz = nullptr;
    Montaz* halfMarkMontaz = nullptr;
    int32_t halfMarkGroup = -1;
    int32_t passStartGroup = -1;
    DataProstredi* doc = nullptr;
    // Borrowed from the caller.
    std::vector<int32_t>* sheetCounts = nullptr;
    // Per imposition one flag per sheet: 1 when the from-end pass filled it.
    std::vector<std::vector<int32_t>> sheetFlags;
    OwningArray<ArchSkup> sheetGroups;
    OwningArray<ArchSkup> foldedGroups;
    int32_t sheetGroupIndex = -1;
    int32_t foldedGroupIndex = -1;

private:
    void BuildGroups(Montaz* imposition, OwningArray<ArchSkup>& target, int kind);
    bool IsPassStartReached(const Montaz* imposition, int sheet, int positionGroup) const;
    // Tries the folded groups after the current one for a pass start.
    int StartInNextFolded(Montaz*& imposition, int& sheet, int& positionGroup);
    Montaz* NextWithSheets(const Montaz* imposition) const;
    Montaz* PreviousWithSheets(const Montaz* imposition) const;
    void MarkCutStackStart(int index);

    std::vector<Montaz*> order;
};
