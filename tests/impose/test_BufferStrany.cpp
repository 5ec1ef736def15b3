/*
 * Exercises a page buffer with one queue per sheet side: pages of a four-page group are added, and
 * the head of the queue serving the asked side is read, counted and taken. One-sided, swapped and
 * identical-back modes change which queue serves a side, so the tests look into the queues as well
 * as at the answers. The count set on a head decides how many takes it lasts, and the last page
 * read is remembered for reuse.
 */
#include "BufferStrany.h"
#include "LengthUnit.h"
#include "PageGroups.h"

#include <gtest/gtest.h>

namespace
{

constexpr int Key = 7;

class BufferTest : public ::testing::Test
{
protected:
    BufferTest()
    {
        groups.AddGroup(0);
        for (int i = 0; i < 4; ++i)
            groups.FindGroup(0).InsertPage(Key, SourcePage(wxS("a.pdf"), i + 1), i);
    }

    // AddPage takes the side by reference and may change it; the return value is the side it
    // settled on.
    bool Add(int number, bool back, bool oneSided)
    {
        buffer.AddPage(groups, Key, number, back, oneSided);
        return back;
    }

    PageGroups groups{nullptr, UnitMillimetre};
    BufferStrany buffer{0};
};

TEST_F(BufferTest, IdenticalBackKeepsEveryPageInTheFrontQueue)
{
    buffer.SetIdentBack(1, 4, -1);
    ASSERT_TRUE(buffer.IsIdentBackOn());
    // Page 0 is counted apart: sequence 0 is the group's second page.
    EXPECT_FALSE(Add(0, true, false));
    EXPECT_TRUE(buffer.backQueue.empty());
    ASSERT_EQ(buffer.frontQueue.size(), 1u);
    EXPECT_EQ(buffer.frontQueue.front().page, 1);
    bool reused = false;
    // The back is answered with page 0, although the only queued entry holds page 1, and taking it
    // leaves the front queue untouched.
    EXPECT_EQ(buffer.GetHeadPage(true, false, false, reused), 0);
    EXPECT_TRUE(buffer.HasNoPage(true, false));
    buffer.TakeHead(true, false);
    EXPECT_EQ(buffer.frontQueue.size(), 1u);
}

TEST_F(BufferTest, OneSidedLayoutsRefuseTheBack)
{
    // Nothing is added and the side flag stays as asked.
    EXPECT_TRUE(Add(0, true, true));
    EXPECT_TRUE(buffer.frontQueue.empty());
    EXPECT_EQ(buffer.stamp, 0);
    // A real page now waits on the front, so the refusals below come from the one-sided rule and
    // not from an empty buffer.
    EXPECT_FALSE(Add(0, false, true));
    bool reused = false;
    EXPECT_FALSE(buffer.IsHeadReal(true, true));
    EXPECT_FALSE(buffer.IsHeadBlank(true, true));
    EXPECT_EQ(buffer.GetHeadNumber(true, true, false), -1);
    EXPECT_EQ(buffer.GetHeadPage(true, true, false, reused), -1);
    EXPECT_TRUE(buffer.HasNoPage(true, true));
    EXPECT_TRUE(buffer.HasHeadCount(true, true));
    EXPECT_FALSE(buffer.IsPageAvailable(groups, Key, 0, true, true));
}

TEST_F(BufferTest, OneSidedQueriesTakeTheOldestEntryWhicheverQueueHoldsIt)
{
    // A two-sided imposition earlier in the job left a page on the back.
    Add(0, true, false);
    Add(1, false, true);
    // Number 0 waits in the back queue and number 1 in the front one; the older entry is served
    // first.
    EXPECT_EQ(buffer.PeekHeadNumber(false, true), 0);
    buffer.SetHeadCount(1, false, true);
    buffer.TakeHead(false, true);
    EXPECT_TRUE(buffer.backQueue.empty());
    EXPECT_EQ(buffer.PeekHeadNumber(false, true), 1);
}

TEST_F(BufferTest, RepeatCountsAreTakenCopyByCopy)
{
    Add(0, false, true);
    // Three copies: the entry survives two takes and leaves with the third.
    buffer.SetHeadCount(3, false, true);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(buffer.frontQueue.size(), 1u) << i;
        buffer.TakeHead(false, true);
    }
    EXPECT_TRUE(buffer.frontQueue.empty());
    EXPECT_EQ(buffer.takenCount, 3);

    // A count never set leaves at once and is not counted.
    Add(1, false, true);
    buffer.TakeHead(false, true);
    EXPECT_TRUE(buffer.frontQueue.empty());
    EXPECT_EQ(buffer.takenCount, 3);
}

TEST_F(BufferTest, PastTheEndComesABlankPlaceholder)
{
    Add(3, false, true);
    EXPECT_EQ(buffer.maxNumber, 3);
    // The group ends at number 3, so 4 queues a placeholder and does not raise maxNumber.
    Add(4, false, true);
    EXPECT_EQ(buffer.maxNumber, 3);
    EXPECT_EQ(buffer.frontQueue.back().page, -1);
    EXPECT_EQ(buffer.frontQueue.back().count, 0);
    buffer.SetHeadCount(1, false, true);
    buffer.TakeHead(false, true);
    EXPECT_TRUE(buffer.IsHeadBlank(false, true));
    EXPECT_TRUE(buffer.IsExhausted(true));
    buffer.SkipBlanks(false, true);
    EXPECT_TRUE(buffer.frontQueue.empty());
}

TEST_F(BufferTest, KeepLastReadsTheLastPageAgain)
{
    bool reused = false;
    // With nothing read so far there is no page to repeat: the answer is -1, yet reused is set.
    EXPECT_EQ(buffer.GetHeadPage(false, false, true, reused), -1);
    EXPECT_TRUE(reused);

    Add(1, true, false);
    reused = false;
    EXPECT_EQ(buffer.GetHeadPage(true, false, false, reused), 1);
    buffer.TakeHead(true, false);
    // Nothing read on the front yet: the back's last page answers.
    EXPECT_EQ(buffer.GetHeadPage(false, false, true, reused), 1);
    EXPECT_TRUE(reused);

    Add(2, false, false);
    EXPECT_EQ(buffer.GetHeadPage(false, false, false, reused), 2);
    buffer.TakeHead(false, false);
    reused = false;
    EXPECT_EQ(buffer.GetHeadPage(false, false, true, reused), 2);
    EXPECT_TRUE(reused);
}

TEST_F(BufferTest, SwappedSidesTradeQueues)
{
    buffer.swapSides = true;
    // The back page lands in the front queue and the side comes back as false; queries are swapped
    // too, so asking for the back finds it.
    EXPECT_FALSE(Add(0, true, false));
    EXPECT_EQ(buffer.frontQueue.size(), 1u);
    EXPECT_TRUE(buffer.IsHeadReal(true, false));
    EXPECT_FALSE(buffer.IsHeadReal(false, false));
    buffer.Restart(0);
    EXPECT_FALSE(buffer.swapSides);
    EXPECT_TRUE(buffer.frontQueue.empty());
    EXPECT_EQ(buffer.maxNumber, -1);
}

} // namespace
