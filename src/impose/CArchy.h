#pragma once

#include "ARect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The page that one position receives on one sheet, for both sides, as the
// layout pass leaves it. Bit 30 of a stored page number or page reference
// is a flag, not part of the value: it marks a reference assigned in the
// current layout pass. Readers strip it.
class PCstrany
{
public:
    static constexpr uint32_t FlagBit = 0x40000000u;

    PCstrany() = default;
    PCstrany(const PCstrany&) = default;
    PCstrany& operator=(const PCstrany&) = default;
    virtual ~PCstrany() = default;

    // The page's sequence number in its page stream, or -1.
    int GetPageNumber(bool back) const;
    // The page placed on the side, or -1 (whatever the flag).
    int GetPageReference(bool back) const;
    // Whether the side received its reference in this layout pass.
    bool IsAssigned(bool back) const;

    // Stores both values keeping each word's flag, then flags the reference.
    void SetPage(bool back, int number, int reference);
    // No page on either side; the numbers keep their flags, the references
    // lose theirs. The shift stays.
    void Reset();

    // Stored words, flag included.
    int32_t frontpagenumber = -1;
    int32_t backpagenumber = -1;
    int32_t frontextra = -1;
    int32_t backextra = -1;
    int32_t frontpagereference = static_cast<int32_t>(0xFFFFFFFFu & ~FlagBit);
    int32_t backpagereference = static_cast<int32_t>(0xFFFFFFFFu & ~FlagBit);
    // Thickness shift of the position on this sheet, document unit.
    double shift = 0.0;
};

// One sheet: an entry per position, in position order.
class PoziceStrany
{
public:
    // Bit 0 of flags: pages were assigned since the last reset.
    static constexpr int32_t FlagAssigned = 1;

    explicit PoziceStrany(std::size_t positionCount = 0) : entries(positionCount) {}
    PoziceStrany(const PoziceStrany&) = default;
    PoziceStrany& operator=(const PoziceStrany&) = default;
    virtual ~PoziceStrany() = default;

    // Nothing when the position does not exist.
    void SetPage(int position, bool back, int number, int reference);
    // Empties the entries below count, resizes to count and clears bit 0.
    void Reset(std::size_t count);
    // The larger of the two sheet-group indexes.
    int GetGroupIndex() const { return frontgroup > backgroup ? frontgroup : backgroup; }

    std::vector<PCstrany> entries;
    int32_t flags = 0;
    // 0-based sheet-group indexes of the front and the back, -1 none.
    int32_t frontgroup = -1;
    int32_t backgroup = -1;
};

// The sheets of an imposition, sheet 1 first. Sheets are numbered from 1,
// positions from 0; a sheet or position that does not exist reads as empty
// and ignores writes.
class CArchy
{
public:
    CArchy() = default;
    CArchy(const CArchy&) = default;
    CArchy& operator=(const CArchy&) = default;
    virtual ~CArchy() = default;

    // Stores the position count and resets every sheet to it.
    void ResetAll(int positionCount);
    // Appends empty sheets of the current position count or drops sheets
    // from the end.
    void SetSheetCount(int count);
    void Shrink();
    void SetPage(int sheet, int position, bool back, int number, int reference);
    // A negative position sets the shift of every position of the sheet.
    void SetShift(int sheet, int position, double value);
    // Sets the two sheet-group indexes of a sheet.
    void SetGroupIndexes(int sheet, int front, int back);

    // A copy of the entry, or an empty entry.
    PCstrany GetEntry(int sheet, int position) const;
    // The page reference, -1 when none or out of range.
    int GetPage(int sheet, int position, bool back) const;
    int GetPageNumber(int sheet, int position, bool back) const;
    double GetShift(int sheet, int position) const;
    // 1 + the sheet-group index of the sheet or of the nearest earlier sheet
    // that has one (else of the first sheet, giving 0 for -1); -1 when the
    // sheet does not exist.
    int GetGroupNumber(int sheet) const;
    // The same from the last sheet; 0 when there are no sheets.
    int GetLastGroupNumber() const;

    int GetSheetCount() const { return static_cast<int>(sheets.size()); }
    int GetPositionCount() const { return positioncount; }
    // The sheet, or null when it does not exist.
    PoziceStrany* GetSheet(int sheet);
    const PoziceStrany* GetSheet(int sheet) const;

    std::vector<PoziceStrany> sheets;
    int32_t positioncount = 0;
};
