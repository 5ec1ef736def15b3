/*
 * Checks the small value records of the imposition code: gaps and their arrays, a sorted integer
 * list, page keys in a hash set, per-group counters and fit gaps. Each test builds its own objects
 * and shares no state, so the order of the tests does not matter. Among other things they pin down
 * what a caller relies on silently: what a return value reports, that a copy stays independent of
 * its source, and what an index out of range does.
 */
#include "FitMezera.h"
#include "LengthUnit.h"
#include "Mezery.h"
#include "PagePdf.h"
#include "PromPosPar.h"
#include "SortedIntArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{

std::vector<int32_t> Values(const SortedIntArray& a)
{
    return std::vector<int32_t>(a.begin(), a.end());
}

TEST(Mezery, SetValueReportsChangesBeyondTheUnitTolerance)
{
    struct Case
    {
        int unit;
        double from, to;
        bool changed;
    };
    // The steps lie just below and just above 0.0001 mm expressed in each unit: 0.00001 cm, about
    // 0.0000039 in and about 0.00028 pt.
    const Case cases[] = {
        {UnitMillimetre, 5, 5.00005, false},
        {UnitMillimetre, 5, 5.0002, true},
        {UnitMillimetre, 5, 4.9998, true},
        {UnitCentimetre, 5, 5.000005, false},
        {UnitCentimetre, 5, 5.00002, true},
        {UnitInch, 1, 1.000003, false},
        {UnitInch, 1, 1.000005, true},
        {UnitPoint, 5, 5.0002, false},
        {UnitPoint, 5, 5.0003, true},
        {UnitPercent, 5, 5.00005, false}, // other codes use the millimetre value
        {UnitPercent, 5, 5.0002, true},
    };
    for (const Case& c : cases)
    {
        Mezery gap(c.from);
        EXPECT_EQ(gap.SetValue(c.to, c.unit), c.changed)
            << c.unit << ": " << c.from << " -> " << c.to;
        EXPECT_DOUBLE_EQ(gap.value, c.to); // stored either way
    }
}

TEST(Mezery, SetLockMakesItTheUsersLock)
{
    Mezery gap(0.0, true, true);
    EXPECT_FALSE(gap.IsUserLocked());
    // The result follows the state asked for, not whether the lock changed: it is true on a gap
    // already locked, and false below although the lock is then removed.
    EXPECT_TRUE(gap.SetLock(true));
    EXPECT_FALSE(gap.autoLocked);
    EXPECT_TRUE(gap.IsUserLocked());
    EXPECT_FALSE(gap.SetLock(false));
    EXPECT_FALSE(gap.locked);
}

TEST(MezeryArray, AddInsertRemoveAndCopy)
{
    MezeryArray gaps;
    gaps.Add(Mezery(1.0), 2);
    // Two gaps of 1 with two of 7 put in at index 1 give 1, 7, 7, 1.
    gaps.Insert(Mezery(7.0, true, true), 1, 2);
    ASSERT_EQ(gaps.GetCount(), 4u);
    EXPECT_DOUBLE_EQ(gaps[1].value, 7.0);
    EXPECT_DOUBLE_EQ(gaps[3].value, 1.0);

    gaps.RemoveAt(4, 1); // at the count: nothing
    EXPECT_EQ(gaps.GetCount(), 4u);
    gaps.RemoveAt(1, 2);
    ASSERT_EQ(gaps.GetCount(), 2u);
    EXPECT_DOUBLE_EQ(gaps[1].value, 1.0);

    MezeryArray copy;
    copy.Append(gaps);
    // Appending an array to itself must double it once, from 2 to 4, without chasing its own
    // growing end.
    copy.Append(copy);
    ASSERT_EQ(copy.GetCount(), 4u);
    copy[0].SetLock(true);
    EXPECT_FALSE(gaps[0].locked);

    MezeryArray flags;
    flags.Add(Mezery(2.0, true, true));
    MezeryArray flagsCopy;
    flagsCopy.Append(flags);
    EXPECT_TRUE(flagsCopy[0].locked);
    EXPECT_TRUE(flagsCopy[0].autoLocked);
}

TEST(SortedIntArray, AddKeepsOrderAndIndexFindsOrAnswersMinusOne)
{
    SortedIntArray a;
    for (int32_t v : {5, -3, 9, 5, 0, INT_MAX, INT_MIN})
        a.Add(v);
    EXPECT_EQ(Values(a), (std::vector<int32_t>{INT_MIN, -3, 0, 5, 5, 9, INT_MAX}));
    EXPECT_EQ(a.Index(9), 5);
    // Either of the two equal entries, at 3 or 4, is a valid answer, so the value found is checked
    // and not its index.
    EXPECT_EQ(a[static_cast<std::size_t>(a.Index(5))], 5);
    EXPECT_EQ(a.Index(INT_MIN), 0);
    for (int32_t missing : {4, 10, -4, 1})
        EXPECT_EQ(a.Index(missing), -1) << missing;

    SortedIntArray empty;
    EXPECT_EQ(empty.Index(0), -1);
}

TEST(SortedIntArray, OwnComparison)
{
    // The swapped arguments reverse the order. Index has to search with the same comparison, or it
    // would miss entries in a descending list.
    SortedIntArray descending([](int32_t a, int32_t b) { return SortedIntArray::Ascending(b, a); });
    for (int32_t v : {2, 8, 5})
        descending.Add(v);
    EXPECT_EQ(Values(descending), (std::vector<int32_t>{8, 5, 2}));
    EXPECT_EQ(descending.Index(2), 2);
    EXPECT_EQ(descending.Index(1), -1);
}

TEST(PagePdf, DuplicatesAreFoundByPageAndFile)
{
    const PagePdf keys[] = {{1, 0}, {0, 1}, {1, 1}, {65537, 0}, {1, 0}, {-1, -1}, {0, 1}};
    PagePdfSet seen;
    int duplicates = 0;
    for (const PagePdf& key : keys)
        if (!seen.insert(key).second)
            ++duplicates;
    EXPECT_EQ(duplicates, 2);
    // Page 65537 of file 0 and page 0 of file 1 share a hash but stay apart.
    EXPECT_EQ(PagePdfHash()(PagePdf{65537, 0}), PagePdfHash()(PagePdf{0, 1}));
    // With equal hashes only the equality test keeps the two keys apart.
    EXPECT_EQ(seen.count(PagePdf{65537, 0}), 1u);
    EXPECT_EQ(seen.size(), 5u);
}

TEST(PromPosPar, ResizeKeepsExistingRecordsAndAddsZeros)
{
    PromPosPar counters;
    counters.SetGroupCount(2);
    counters.entries[0].chainvalue = 3;
    counters.entries[1].offset = 1.5;
    counters.SetGroupCount(3);
    ASSERT_EQ(counters.GetCount(), 3u);
    EXPECT_EQ(counters.entries[0].chainvalue, 3);
    EXPECT_DOUBLE_EQ(counters.entries[1].offset, 1.5);
    EXPECT_EQ(counters.entries[2].chainvalue, 0);
    EXPECT_EQ(counters.entries[2].paircount, 0);
    EXPECT_DOUBLE_EQ(counters.entries[2].offset, 0);

    counters.ResetCounter(0);
    // Group 7 is beyond the three entries; the call must leave them alone.
    counters.ResetCounter(7);
    EXPECT_EQ(counters.entries[0].chainvalue, 0);

    counters.SetGroupCount(1);
    EXPECT_EQ(counters.GetCount(), 1u);
    PromPosPar copy = counters;
    copy.entries[0].paircount = 4;
    EXPECT_EQ(counters.entries[0].paircount, 0);
}

TEST(FitMezera, CarriesNoValueUntilGivenOne)
{
    EXPECT_FALSE(FitMezera().HasValue());
    const FitMezera fixed(2.5, 2.5, 0, true);
    EXPECT_TRUE(fixed.HasValue());
    const FitMezera copy = fixed;
    EXPECT_DOUBLE_EQ(copy.fixedwidth, 2.5);
    EXPECT_TRUE(copy.outer);
}

} // namespace
