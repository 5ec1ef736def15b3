#include "HoldBack.h"

#include "ManualScanClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The tries of a file whose job never starts, on the scan clock's ticks:
// 5 s after the first failure, then 10, 20, 40 ... never more than 5
// minutes apart; the tenth failure makes the next due time the give-up,
// 25 minutes and 15 seconds after the first try.
TEST(HeldBack, TriesBackOffAndGiveUpAtTheTenth)
{
    struct Try
    {
        int64_t atSeconds; // since the first try
        int64_t nextInSeconds;
        bool givingUp;
    };
    const Try table[] = {
        {0, 5, false},      {5, 10, false},     {15, 20, false},   {35, 40, false},
        {75, 80, false},    {155, 160, false},  {315, 300, false}, {615, 300, false},
        {915, 300, false},  {1215, 300, true},
    };
    ManualScanClock clock;
    const int64_t start = clock.Now().GetValue();
    HeldBack held;
    const wxString file = "/hot/a.pdf";
    EXPECT_FALSE(held.IsHeld(file, clock.Now()));
    for (const Try& t : table)
    {
        SCOPED_TRACE(t.atSeconds);
        ASSERT_EQ(clock.Now().GetValue() - start, t.atSeconds * 1000);
        EXPECT_FALSE(held.IsHeld(file, clock.Now()));
        EXPECT_FALSE(held.IsGivingUp(file, clock.Now()));
        const HoldVerdict verdict = held.Failed(file, "its report cannot be written", clock.Now());
        EXPECT_EQ(verdict.nextTryInMs, t.nextInSeconds * 1000);
        EXPECT_EQ(verdict.givingUp, t.givingUp);
        // Told once: the reason stays the same.
        EXPECT_EQ(verdict.tell, t.atSeconds == 0);
        // Held until the very tick of its next try.
        clock.Advance(t.nextInSeconds * 1000 - 1);
        EXPECT_TRUE(held.IsHeld(file, clock.Now()));
        EXPECT_FALSE(held.IsGivingUp(file, clock.Now()));
        clock.Advance(1);
    }
    EXPECT_EQ(clock.Now().GetValue() - start, 1515 * 1000);
    EXPECT_FALSE(held.IsHeld(file, clock.Now()));
    EXPECT_TRUE(held.IsGivingUp(file, clock.Now()));
    EXPECT_EQ(held.TriesOf(file), 10);
}

TEST(HeldBack, ANewReasonIsToldAndAReleasedFileStartsAgain)
{
    ManualScanClock clock;
    HeldBack held;
    EXPECT_TRUE(held.Failed("a", "no space", clock.Now()).tell);
    EXPECT_FALSE(held.Failed("a", "no space", clock.Now()).tell);
    EXPECT_TRUE(held.Failed("a", "permission denied", clock.Now()).tell);
    EXPECT_EQ(held.ReasonOf("a"), "permission denied");
    // Another file has tries of its own.
    EXPECT_EQ(held.Failed("b", "no space", clock.Now()).tries, 1);
    held.Release("a");
    EXPECT_FALSE(held.IsKnown("a"));
    EXPECT_EQ(held.Failed("a", "no space", clock.Now()).nextTryInMs, BackOff::FirstDelayMs);

    // A file no complete cycle met any more is forgotten.
    held.ClearSeen();
    EXPECT_TRUE(held.IsHeld("a", clock.Now()));
    held.DropUnseen();
    EXPECT_TRUE(held.IsKnown("a"));
    EXPECT_FALSE(held.IsKnown("b"));
}
} // namespace
