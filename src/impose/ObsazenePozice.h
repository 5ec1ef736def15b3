#pragma once

#include "OwningArray.h"

#include <cstdint>

class PoziceArray;

// Which positions of an imposition show which page numbers of the page
// group being laid out; the fill builds it before it fills a group.

// One position side carrying a page number.
class JednaPozice
{
public:
    JednaPozice() = default;
    JednaPozice(const JednaPozice&) = default;
    JednaPozice& operator=(const JednaPozice&) = default;
    virtual ~JednaPozice() = default;

    int32_t position = 0;
    bool back = false;
    bool fromEnd = false;
};

// The positions of one page number.
class PoziceJedneStrany
{
public:
    PoziceJedneStrany() = default;
    PoziceJedneStrany(const PoziceJedneStrany&) = default;
    PoziceJedneStrany& operator=(const PoziceJedneStrany&) = default;
    virtual ~PoziceJedneStrany() = default;

    OwningArray<JednaPozice> positions;
};

// A run of page numbers laid down the sheets together: one per layout, one
// per stack of a cut stack.
class SkupinaPozic1Montaz
{
public:
    SkupinaPozic1Montaz() = default;
    SkupinaPozic1Montaz(const SkupinaPozic1Montaz&) = default;
    SkupinaPozic1Montaz& operator=(const SkupinaPozic1Montaz&) = default;
    virtual ~SkupinaPozic1Montaz() = default;

    // Appends empty entries up to the number, then the position side to
    // the number's entry.
    void AddPosition(int position, int number, bool back, bool fromEnd);
    // The entry of the number, or null.
    const PoziceJedneStrany* Find(int number) const;

    // Indexed by page number less firstNumber.
    OwningArray<PoziceJedneStrany> numbers;
    int32_t firstNumber = 0;
    int32_t startNumber = 0;
    int32_t sheetCount = 0;
    int32_t sheetLimit = 0;
};

class ObsazenePozice
{
public:
    ObsazenePozice() = default;
    ObsazenePozice(const ObsazenePozice&) = default;
    ObsazenePozice& operator=(const ObsazenePozice&) = default;
    virtual ~ObsazenePozice() = default;

    // Records the sides of the positions that show the page group: one
    // position group per run of stacks (one in all when not a cut stack),
    // and for booklets and calendars (kind 1) the from-end sides apart.
    // Every position group then covers sheetCount sheets.
    void Build(const PoziceArray& positions, int group, bool oneSided, int kind, int stackCount,
               bool cutStack, bool folded, int sheetCount);
    void SetSheetCounts(int count);
    int GetGroupCount(bool fromStart) const;
    // Moves one sheet to a later position group (back from where a shrink
    // took it); true when something changed.
    bool GrowLaterGroup();
    // Takes one sheet from the last position group that has one; true when
    // something changed.
    bool ShrinkLaterGroup();
    // Adds the side to run runIndex of the list, appending empty runs.
    void AddPosition(int position, int number, bool back, bool fromEnd, int runIndex);
    // The position group, or null.
    const SkupinaPozic1Montaz* GetGroup(int index, bool fromStart) const;
    SkupinaPozic1Montaz* GetGroup(int index, bool fromStart);

    OwningArray<SkupinaPozic1Montaz> fromStart;
    // The from-end positions of a booklet; empty for other kinds.
    OwningArray<SkupinaPozic1Montaz> fromEndGroups;
    int32_t stacks = 1;

private:
    void BuildList(const PoziceArray& positions, int group, bool oneSided, int kind, bool cutStack,
                   bool fromEnd);
};
