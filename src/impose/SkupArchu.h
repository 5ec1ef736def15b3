#pragma once

#include "OwningArray.h"

#include <cstdint>
#include <vector>

class DataProstredi;
class Montaz;

// One run of sheets that a fill treats together: a sheet group that the
// user formed with groupssheet, or the sheets of a cut stack in a job whose
// pages run across impositions. A place is (imposition, sheet from 1).
class ArchSkup
{
public:
    ArchSkup() = default;
    ArchSkup(const ArchSkup&) = default;
    ArchSkup& operator=(const ArchSkup&) = default;
    virtual ~ArchSkup() = default;

    Montaz* startMontaz = nullptr;
    Montaz* endMontaz = nullptr;
    int32_t startSheet = 1;
    int32_t endSheet = 1;
    bool startsOnBack = false;
    // Formed by groupssheet or a cut stack: a fill may not overrun it.
    bool closed = false;
    int32_t ordinal = 0;
    bool visited = false;
    bool touched = false;
    int32_t currentSheet = 0;
    Montaz* currentMontaz = nullptr;
    int32_t pageCount = 0;
    bool startsCutStack = false;
};

// The fill's place among the sheets of one page group: the sheet groups of
// the imposition (or of the whole job) and the page counts the fill keeps
// while it walks them. Created per page-group fill on one thread.
class SkupArchu
{
public:
    SkupArchu() = default;
    SkupArchu(const SkupArchu&) = delete;
    SkupArchu& operator=(const SkupArchu&) = delete;
    virtual ~SkupArchu() = default;

    // Builds the sheet groups over the sheet counts (one per imposition in
    // job order, or one for the imposition alone); nothing when one of the
    // three is missing.
    void Init(DataProstredi* document, Montaz* imposition, std::vector<int32_t>* counts);
    void Reset();
    // Makes current the sheet group that holds the place.
    void MoveTo(const Montaz* imposition, int sheet);
    // 32 on the first sheet of the group that holds the place, 64 on its
    // last; 0 when no group holds it.
    int GetSheetGroupFlags(int sheet, const Montaz* imposition) const;
    // The current sheet group counted without the cut-stack groups that
    // only begin a cut stack; -1 without one.
    int GetSheetGroupNumber() const;
    const ArchSkup* GetCurrentGroup() const;
    ArchSkup* GetCurrentGroup();
    int GetGroupCount() const { return static_cast<int>(sheetGroups.GetCount()); }
    const ArchSkup& GetGroup(int index) const
    {
        return sheetGroups[static_cast<std::size_t>(index)];
    }
    // The imposition's sheet count in the counts handed to Init; 0 when
    // unknown.
    int GetSheetCount(const Montaz* imposition) const;

    int32_t pagesLeft = -1;
    int32_t pagesTotal = -1;
    DataProstredi* doc = nullptr;
    // Borrowed from the caller.
    std::vector<int32_t>* sheetCounts = nullptr;
    OwningArray<ArchSkup> sheetGroups;
    int32_t sheetGroupIndex = -1;

private:
    // The place of a sheet in job order, for comparisons.
    long long PlaceKey(const Montaz* imposition, int sheet) const;
    bool Contains(const ArchSkup& group, const Montaz* imposition, int sheet) const;
    std::vector<Montaz*> order;
};
