/*
 * Checks how the positions showing pages of one group are indexed by page number, so that all
 * positions of a number can be looked up. Grid makes the positions, Build sorts them into groups
 * on a from-start and a from-end side, and PositionsOf flattens a lookup into plain integers.
 * Build has to run before any lookup and before the later group is shrunk or grown.
 */
#include "ObsazenePozice.h"
#include "Pozice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Positions with (front number, back number) in group 0; -1 for none.
PoziceArray Grid(const std::vector<std::pair<int, int>>& numbers)
{
    PoziceArray positions;
    for (const auto& [front, back] : numbers)
    {
        Pozice p;
        p.pospagefront = front;
        p.pospageback = back;
        // An unused side gets group -1 as well, because 0 is a real group.
        p.pospagefrontgrouppages = front >= 0 ? 0 : -1;
        p.pospagebackgrouppages = back >= 0 ? 0 : -1;
        positions.Add(p);
    }
    return positions;
}

// Each entry becomes twice the position index, plus 1 for a back, so the back of position 3 reads
// 7. A number without an entry gives an empty vector.
std::vector<int> PositionsOf(const SkupinaPozic1Montaz& group, int number)
{
    std::vector<int> out;
    if (const PoziceJedneStrany* entry = group.Find(number))
        for (const JednaPozice& j : entry->positions)
            out.push_back(j.position * 2 + (j.back ? 1 : 0));
    return out;
}

TEST(ObsazenePozice, OneGroupWithoutCutStack)
{
    PoziceArray positions = Grid({{0, 1}, {2, 3}, {0, -1}, {5, 4}});
    positions[3].pospagefrontgrouppages = 1; // another group
    ObsazenePozice occupied;
    occupied.Build(positions, 0, false, 0, 1, false, false, 3);
    ASSERT_EQ(occupied.GetGroupCount(true), 1);
    EXPECT_EQ(occupied.GetGroupCount(false), 0);
    const SkupinaPozic1Montaz& group = *occupied.GetGroup(0, true);
    EXPECT_EQ(group.sheetCount, 3);
    EXPECT_EQ(PositionsOf(group, 0), (std::vector<int>{0, 4}));
    EXPECT_EQ(PositionsOf(group, 4), (std::vector<int>{7}));
    // Number 5 does occur, on the front of position 3, but that side belongs to group 1.
    EXPECT_TRUE(PositionsOf(group, 5).empty());

    ObsazenePozice none;
    none.Build(positions, 9, false, 1, 1, false, false, 3);
    EXPECT_EQ(none.GetGroupCount(true), 0);
    EXPECT_EQ(none.GetGroupCount(false), 0);
}

TEST(ObsazenePozice, BookletKeepsItsFromEndSidesApart)
{
    PoziceArray positions = Grid({{0, 1}, {0, 1}});
    positions[0].posfrontfromend = positions[0].posbackfromend = true;
    ObsazenePozice occupied;
    occupied.Build(positions, 0, false, 1, 1, false, false, 2);
    ASSERT_EQ(occupied.GetGroupCount(true), 1);
    ASSERT_EQ(occupied.GetGroupCount(false), 1);
    EXPECT_EQ(PositionsOf(*occupied.GetGroup(0, true), 1), (std::vector<int>{3}));
    EXPECT_EQ(PositionsOf(*occupied.GetGroup(0, false), 1), (std::vector<int>{1}));
}

TEST(ObsazenePozice, CutStackRunsSpanTheirStacks)
{
    // Two-sided: a front and the back behind it fill one slot.
    const PoziceArray positions = Grid({{0, 1}, {2, 3}, {4, 5}, {6, 7}});
    ObsazenePozice occupied;
    occupied.Build(positions, 0, false, 0, 2, true, false, 2);
    ASSERT_EQ(occupied.GetGroupCount(true), 2);
    const SkupinaPozic1Montaz& second = *occupied.GetGroup(1, true);
    // Eight numbers over two stacks give four to each, so the second run starts at 4 and number 5
    // is the back of position 2.
    EXPECT_EQ(second.firstNumber, 4);
    EXPECT_EQ(second.startNumber, 4);
    EXPECT_EQ(PositionsOf(second, 5), (std::vector<int>{5}));

    // Shrinking takes a sheet from the later group, growing gives it back.
    EXPECT_TRUE(occupied.ShrinkLaterGroup());
    EXPECT_EQ(occupied.GetGroup(1, true)->sheetCount, 1);
    EXPECT_TRUE(occupied.GrowLaterGroup());
    EXPECT_EQ(occupied.GetGroup(1, true)->sheetCount, 2);
    // Growth stops at the two sheets given to Build.
    EXPECT_FALSE(occupied.GrowLaterGroup());

    ObsazenePozice single;
    single.Build(positions, 0, false, 0, 1, false, false, 2);
    EXPECT_FALSE(single.GrowLaterGroup());
    EXPECT_FALSE(single.ShrinkLaterGroup());
}

} // namespace
