/*
 * Checks a store of placed pages: sheets count from 1, their positions from 0, and an entry holds
 * a number and a reference for front and back plus one shift. The page words carry a flag in bit
 * 30, which the readers strip, so some tests look at the raw words too. ResetAll sets the position
 * count that sheets added later by SetSheetCount also get. The last test covers the tolerance in
 * comparing rectangles.
 */
#include "CArchy.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

constexpr uint32_t Flag = 0x40000000u;

// Goes through unsigned so that the bit test does not depend on the sign of the word.
bool HasFlag(int32_t word)
{
    return (static_cast<uint32_t>(word) & Flag) != 0;
}

// ResetAll comes first, while there are no sheets, because it fixes the number of positions that
// SetSheetCount gives the new ones.
CArchy MakeSheets(int sheetCount, int positionCount)
{
    CArchy sheets;
    sheets.ResetAll(positionCount);
    sheets.SetSheetCount(sheetCount);
    return sheets;
}

TEST(PCstrany, NewEntryIsEmptyWithNumbersFlaggedAndReferencesNot)
{
    const PCstrany entry;
    for (bool back : {false, true})
    {
        EXPECT_EQ(entry.GetPageNumber(back), -1);
        EXPECT_EQ(entry.GetPageReference(back), -1);
        EXPECT_FALSE(entry.IsAssigned(back));
    }
    // All bits of -1 are set, so an empty number carries the flag; the empty reference is stored
    // with that bit cleared and still reads as -1.
    EXPECT_TRUE(HasFlag(entry.frontpagenumber));
    EXPECT_FALSE(HasFlag(entry.frontpagereference));
    EXPECT_EQ(entry.frontextra, -1);
    EXPECT_EQ(entry.shift, 0.0);
}

TEST(PCstrany, ReadersStripTheFlagAndMinusOneStaysMinusOne)
{
    struct Case
    {
        uint32_t word;
        int reference;
        int number;
    };
    // Clearing bit 30 of 0xFFFFFFFF gives 0xBFFFFFFF. Both words have to read as -1, so the
    // readers cannot simply mask the flag away.
    const Case cases[] = {
        {12u, 12, 12},
        {12u | Flag, 12, 12},
        {0xFFFFFFFFu, -1, -1},         // -1 with the flag
        {0xFFFFFFFFu & ~Flag, -1, -1}, // -1 without it
        {0u | Flag, 0, 0},
    };
    for (const Case& c : cases)
    {
        PCstrany entry;
        entry.backpagereference = static_cast<int32_t>(c.word);
        entry.backpagenumber = static_cast<int32_t>(c.word);
        EXPECT_EQ(entry.GetPageReference(true), c.reference) << std::hex << c.word;
        EXPECT_EQ(entry.GetPageNumber(true), c.number) << std::hex << c.word;
    }
}

TEST(PCstrany, SetPageKeepsTheNumberFlagAndFlagsTheReference)
{
    PCstrany entry;
    // Leftover from an earlier page; SetPage has to put it back to -1.
    entry.frontextra = 5;
    entry.SetPage(false, 7, 12);
    EXPECT_EQ(entry.GetPageNumber(false), 7);
    EXPECT_EQ(entry.GetPageReference(false), 12);
    EXPECT_TRUE(HasFlag(entry.frontpagenumber)); // kept from the new entry's -1
    EXPECT_TRUE(HasFlag(entry.frontpagereference));
    EXPECT_TRUE(entry.IsAssigned(false));
    EXPECT_EQ(entry.frontextra, -1);
    EXPECT_FALSE(entry.IsAssigned(true));

    // A number word without the flag keeps it off.
    entry.backpagenumber = 0;
    // The reference is missing, but a number of 3 alone is enough for the side to count as
    // assigned.
    entry.SetPage(true, 3, -1);
    EXPECT_FALSE(HasFlag(entry.backpagenumber));
    EXPECT_EQ(entry.GetPageNumber(true), 3);
    EXPECT_EQ(entry.GetPageReference(true), -1);
    EXPECT_TRUE(entry.IsAssigned(true));
}

TEST(CArchy, StoresAndReturnsPagesOfEverySide)
{
    CArchy sheets = MakeSheets(2, 3);
    sheets.SetPage(1, 0, false, 7, 12);
    sheets.SetPage(1, 0, true, 8, 13);
    sheets.SetPage(2, 2, true, 20, 40);

    EXPECT_EQ(sheets.GetPage(1, 0, false), 12);
    EXPECT_EQ(sheets.GetPage(1, 0, true), 13);
    EXPECT_EQ(sheets.GetPageNumber(1, 0, false), 7);
    EXPECT_EQ(sheets.GetPageNumber(2, 2, true), 20);
    EXPECT_EQ(sheets.GetPage(2, 2, true), 40);
    EXPECT_EQ(sheets.GetPage(2, 2, false), -1);
    EXPECT_EQ(sheets.GetPage(1, 1, false), -1);
    EXPECT_TRUE(HasFlag(sheets.GetEntry(1, 0).frontpagereference));
    // Storing a page also marks its sheet as assigned.
    EXPECT_EQ(sheets.GetSheet(1)->flags & PoziceStrany::FlagAssigned, PoziceStrany::FlagAssigned);
}

TEST(CArchy, OutOfRangeReadsAreEmptyAndWritesIgnored)
{
    CArchy sheets = MakeSheets(2, 3);
    // Each of these misses by one: sheet 0 lies before the first, sheet 3 after the last, and
    // positions 3 and -1 are just outside 0 to 2.
    sheets.SetPage(0, 0, false, 1, 1);
    sheets.SetPage(3, 0, false, 1, 1);
    sheets.SetPage(1, 3, false, 1, 1);
    sheets.SetPage(1, -1, false, 1, 1);
    sheets.SetShift(3, 0, 5);
    sheets.SetShift(1, 3, 5);

    // The last two pairs are valid places, included to show that the ignored writes did not land
    // in a neighbour.
    const struct
    {
        int sheet, position;
    } cases[] = {{0, 0}, {3, 0}, {-1, 0}, {1, 3}, {1, -1}, {1, 0}, {2, 2}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(sheets.GetPage(c.sheet, c.position, false), -1) << c.sheet << "/" << c.position;
        EXPECT_EQ(sheets.GetPage(c.sheet, c.position, true), -1) << c.sheet << "/" << c.position;
        EXPECT_EQ(sheets.GetShift(c.sheet, c.position), 0.0);
    }
    EXPECT_EQ(sheets.GetSheet(1)->flags, 0);
}

TEST(CArchy, ResetAllEmptiesPagesButKeepsShifts)
{
    CArchy sheets = MakeSheets(1, 2);
    sheets.SetPage(1, 0, false, 7, 12);
    // Shifts outlive a reset of the pages, so 0.25 must still be there afterwards.
    sheets.SetShift(1, 0, 0.25);
    sheets.GetSheet(1)->frontgroup = 3;
    sheets.ResetAll(2);

    EXPECT_EQ(sheets.GetPage(1, 0, false), -1);
    EXPECT_EQ(sheets.GetPageNumber(1, 0, false), -1);
    const PCstrany entry = sheets.GetEntry(1, 0);
    EXPECT_FALSE(HasFlag(entry.frontpagereference));
    EXPECT_TRUE(HasFlag(entry.frontpagenumber));
    EXPECT_DOUBLE_EQ(entry.shift, 0.25);
    EXPECT_EQ(sheets.GetSheet(1)->flags & PoziceStrany::FlagAssigned, 0);

    // A new position count resizes every sheet, including ones added later.
    sheets.ResetAll(4);
    sheets.SetSheetCount(2);
    for (int sheet : {1, 2})
    {
        EXPECT_EQ(sheets.GetSheet(sheet)->entries.size(), 4u);
        sheets.SetPage(sheet, 3, true, 1, 2);
        EXPECT_EQ(sheets.GetPage(sheet, 3, true), 2);
    }
}

TEST(CArchy, ShiftOfOnePositionOrOfTheWholeSheet)
{
    CArchy sheets = MakeSheets(2, 3);
    sheets.SetShift(1, 1, 0.5);
    EXPECT_DOUBLE_EQ(sheets.GetShift(1, 1), 0.5);
    EXPECT_DOUBLE_EQ(sheets.GetShift(1, 0), 0.0);
    // Position -1 means the whole sheet here, unlike SetPage, which ignores it.
    sheets.SetShift(2, -1, -0.75);
    for (int position = 0; position < 3; ++position)
        EXPECT_DOUBLE_EQ(sheets.GetShift(2, position), -0.75);
    EXPECT_DOUBLE_EQ(sheets.GetShift(1, 2), 0.0);
}

TEST(CArchy, SheetCountDropsFromTheEndAndAddsEmptySheets)
{
    CArchy sheets = MakeSheets(3, 2);
    sheets.SetPage(1, 0, false, 1, 10);
    sheets.SetPage(3, 0, false, 3, 30);
    sheets.SetSheetCount(1);
    EXPECT_EQ(sheets.GetSheetCount(), 1);
    EXPECT_EQ(sheets.GetPage(1, 0, false), 10);
    EXPECT_EQ(sheets.GetPage(3, 0, false), -1);

    // Sheet 3 existed before with page 30; added again, it must come back empty and not with its
    // old content.
    sheets.SetSheetCount(3);
    ASSERT_EQ(sheets.GetSheetCount(), 3);
    EXPECT_EQ(sheets.GetPage(3, 0, false), -1);
    EXPECT_EQ(sheets.GetSheet(3)->entries.size(), 2u);
    EXPECT_EQ(sheets.GetSheet(3)->frontgroup, -1);
    EXPECT_EQ(sheets.GetSheet(3)->backgroup, -1);
    EXPECT_EQ(sheets.GetSheet(3)->flags, 0);
    // Giving back spare memory must not change the stored pages.
    sheets.Shrink();
    EXPECT_EQ(sheets.GetPage(1, 0, false), 10);
}

TEST(CArchy, GroupNumbersSearchBackToAnIndexedSheet)
{
    struct Case
    {
        const char* name;
        // Indexes count from 0 and -1 means none; the group numbers returned count from 1.
        std::vector<std::pair<int, int>> groups; // front, back per sheet
        int sheet;
        int expected;
    };
    // Sheet 2 holds 4 and 9, so its number is 9 + 1 = 10, and sheet 3, with none of its own, takes
    // the same by searching back. The search never looks ahead: sheet 1 gives 0 although sheet 2
    // has an index. A sheet outside the list gives -1.
    const Case cases[] = {
        {"the larger index of the sheet", {{-1, -1}, {4, 9}, {-1, -1}}, 2, 10},
        {"from the nearest earlier sheet", {{-1, -1}, {4, 9}, {-1, -1}}, 3, 10},
        {"no sheet indexed", {{-1, -1}, {-1, -1}}, 2, 0},
        {"only later sheets indexed", {{-1, -1}, {2, 0}}, 1, 0},
        {"first sheet", {{0, -1}, {1, 1}}, 1, 1},
        {"sheet 0 does not exist", {{0, 0}}, 0, -1},
        {"past the end", {{0, 0}}, 2, -1},
    };
    for (const Case& c : cases)
    {
        CArchy sheets = MakeSheets(static_cast<int>(c.groups.size()), 1);
        for (std::size_t i = 0; i < c.groups.size(); ++i)
            sheets.SetGroupIndexes(static_cast<int>(i) + 1, c.groups[i].first, c.groups[i].second);
        EXPECT_EQ(sheets.GetGroupNumber(c.sheet), c.expected) << c.name;
    }
}

TEST(CArchy, LastGroupNumber)
{
    CArchy sheets;
    EXPECT_EQ(sheets.GetLastGroupNumber(), 0);
    sheets = MakeSheets(3, 1);
    EXPECT_EQ(sheets.GetLastGroupNumber(), 0);
    // The higher of the two sides counts: 5 + 1 = 6. Sheet 3 then raises it to 7 + 1 = 8.
    sheets.SetGroupIndexes(2, 1, 5);
    EXPECT_EQ(sheets.GetLastGroupNumber(), 6);
    sheets.SetGroupIndexes(3, 7, -1);
    EXPECT_EQ(sheets.GetLastGroupNumber(), 8);
}

TEST(CArchy, CopyIsDeep)
{
    CArchy original = MakeSheets(2, 2);
    original.SetPage(2, 1, true, 4, 8);
    original.SetShift(2, 1, 0.3);
    CArchy copy = original;
    // Page, shift and sheet count are all changed in the copy, so that sharing at any of these
    // levels would show in the original.
    copy.SetPage(2, 1, true, 5, 9);
    copy.SetShift(2, 1, 0.6);
    copy.SetSheetCount(1);
    EXPECT_EQ(original.GetSheetCount(), 2);
    EXPECT_EQ(original.GetPage(2, 1, true), 8);
    EXPECT_DOUBLE_EQ(original.GetShift(2, 1), 0.3);
}

TEST(ARect, NearWithinTenFixedPointUnits)
{
    const ARect base(100, 2000, 600, -50);
    struct Case
    {
        ARect other;
        bool near;
    };
    // Each edge has to differ by less than 10: 9 units on all four edges are still near, 10 on one
    // edge is not. In the last case INT32_MIN - 100 does not fit 32 bits, so the difference needs
    // a wider type.
    const Case cases[] = {
        {ARect(100, 2000, 600, -50), true},
        {ARect(109, 1991, 609, -41), true},
        {ARect(110, 2000, 600, -50), false},
        {ARect(100, 2000, 620, -50), false}, // right edge 20 units more
        {ARect(100, 2000, 580, -50), false}, // and 20 units less
        {ARect(100, 2000, 600, -60), false},
        {ARect(INT32_MIN, 2000, 600, -50), false}, // far apart without overflow
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(base.IsNear(c.other), c.near) << c.other.left << " " << c.other.right;
        // Nearness must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.IsNear(base), c.near);
    }
}

} // namespace
