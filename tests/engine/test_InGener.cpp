/*
 * Exercises the registry that holds a progress record per generation id: placements queued and
 * done, sheets done, errors, an expected total and some flags. Each test builds its own
 * InGenerArr, so no counts carry over from one test to the next. Most changes go through
 * operations that take an id; where a test needs a field itself, it takes the registry's lock,
 * turns the id into an index with FindGeneration and reaches the record through At.
 */
#include "InGener.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(InGenerTest, RegisteringAgainZeroesTheCountersButKeepsTheFlags)
{
    InGenerArr registry;
    registry.RegisterGeneration(4);
    registry.AddGenerationPlacement(4);
    registry.AddGenerationPlacement(4);
    registry.SetGenerationProgress(4, 2, 1);
    // The count comes first and the id second, the reverse of SetGenerationProgress: 3 errors for
    // id 4.
    registry.RestoreGenerationErrors(3, 4);
    {
        std::lock_guard<std::recursive_mutex> lock(registry.Lock());
        InGener& record = registry.At(registry.FindGeneration(4));
        record.sheetsQueued = true;
        record.saved = true;
        record.expectedTotal = 9;
    }
    EXPECT_EQ(registry.GetGenerationPlacementsQueued(4), 2);
    EXPECT_EQ(registry.GetGenerationPlacementsDone(4), 2);
    EXPECT_EQ(registry.GetGenerationSheetsDone(4), 1);
    EXPECT_EQ(registry.GetGenerationErrors(4), 3);
    EXPECT_EQ(registry.GetGenerationTotal(4), 9);

    registry.RegisterGeneration(4);
    // Registering a known id reuses its record; a second one would make this 2.
    EXPECT_EQ(registry.Count(), 1u);
    EXPECT_EQ(registry.GetGenerationPlacementsQueued(4), 0);
    EXPECT_EQ(registry.GetGenerationPlacementsDone(4), 0);
    EXPECT_EQ(registry.GetGenerationSheetsDone(4), 0);
    EXPECT_EQ(registry.GetGenerationErrors(4), 0);
    EXPECT_EQ(registry.GetGenerationTotal(4), 0);
    EXPECT_TRUE(registry.AreGenerationSheetsQueued(4));
    EXPECT_TRUE(registry.IsGenerationSaved(4));
    std::lock_guard<std::recursive_mutex> lock(registry.Lock());
    // The flag was set by RestoreGenerationErrors above and outlives the new registration, as the
    // two flags before it do.
    EXPECT_TRUE(registry.At(registry.FindGeneration(4)).restored);
}

TEST(InGenerTest, AnIdWithoutARecordReadsAsZeroAndIgnoresChanges)
{
    InGenerArr registry;
    registry.RegisterGeneration(1);
    registry.AddGenerationPlacement(2);
    registry.SetGenerationProgress(2, 5, 6);
    registry.RestoreGenerationErrors(7, 2);
    registry.RemoveGeneration(2);
    EXPECT_EQ(registry.FindGeneration(2), -1);
    EXPECT_EQ(registry.GetGenerationErrors(2), 0);
    EXPECT_EQ(registry.GetGenerationPlacementsQueued(2), 0);
    EXPECT_EQ(registry.GetGenerationTotal(2), 0);
    EXPECT_EQ(registry.GetGenerationPlacementsDone(2), 0);
    EXPECT_EQ(registry.GetGenerationSheetsDone(2), 0);
    EXPECT_FALSE(registry.IsGenerationSaved(2));
    EXPECT_FALSE(registry.AreGenerationSheetsQueued(2));
    // The other record was not touched.
    EXPECT_EQ(registry.Count(), 1u);
    EXPECT_EQ(registry.GetGenerationPlacementsQueued(1), 0);

    registry.RemoveGeneration(1);
    EXPECT_EQ(registry.Count(), 0u);
}

TEST(InGenerTest, RestoringErrorsMarksTheRunAsRetriedEvenWithoutAChange)
{
    InGenerArr registry;
    registry.RegisterGeneration(3);
    // Zero equals the count already there, so only the flag can show that the call did something.
    registry.RestoreGenerationErrors(0, 3);
    EXPECT_EQ(registry.GetGenerationErrors(3), 0);
    std::lock_guard<std::recursive_mutex> lock(registry.Lock());
    EXPECT_TRUE(registry.At(registry.FindGeneration(3)).restored);
}

TEST(InGenerTest, RecordsAreFoundByIdInOrderAmongSeveral)
{
    InGenerArr registry;
    for (int32_t id : {10, 0, 25})
        registry.RegisterGeneration(id);
    EXPECT_EQ(registry.FindGeneration(10), 0);
    EXPECT_EQ(registry.FindGeneration(0), 1);
    EXPECT_EQ(registry.FindGeneration(25), 2);
    registry.RemoveGeneration(0);
    // Removing the middle record moved id 25 from index 2 to 1, so an index must not be kept
    // across a removal.
    EXPECT_EQ(registry.FindGeneration(25), 1);
    // Add does not look for an existing record, so id 25 now appears twice.
    registry.Add(InGener(25), 2);
    // The first record of an id is the one every operation uses.
    registry.AddGenerationPlacement(25);
    std::lock_guard<std::recursive_mutex> lock(registry.Lock());
    EXPECT_EQ(registry.At(1).placementsQueued, 1);
    EXPECT_EQ(registry.At(2).placementsQueued, 0);
}

// Senders on several threads count placements while a reader holds the
// lock for a direct change and calls the operations inside it.
TEST(InGenerTest, CountsFromManyThreadsAddUp)
{
    InGenerArr registry;
    registry.RegisterGeneration(0);
    registry.RegisterGeneration(9);
    constexpr int Threads = 6;
    constexpr int PerThread = 500;
    std::vector<std::thread> senders;
    for (int t = 0; t < Threads; ++t)
        senders.emplace_back(
            [&registry, t]
            {
                for (int i = 0; i < PerThread; ++i)
                {
                    // Even threads count for id 0 and odd ones for id 9, three each, so both end
                    // at 3 * 500 = 1500.
                    registry.AddGenerationPlacement(t % 2 == 0 ? 0 : 9);
                    // The lock must span the read and the write: otherwise two threads could both
                    // read 41 and both store 42, losing a count.
                    std::lock_guard<std::recursive_mutex> lock(registry.Lock());
                    const int index = registry.FindGeneration(9);
                    registry.At(index).placementsDone = registry.GetGenerationPlacementsDone(9) + 1;
                }
            });
    for (std::thread& sender : senders)
        sender.join();
    EXPECT_EQ(registry.GetGenerationPlacementsQueued(0), Threads / 2 * PerThread);
    EXPECT_EQ(registry.GetGenerationPlacementsQueued(9), Threads / 2 * PerThread);
    // Every thread raises this counter whichever id it queued for, hence 6 * 500 = 3000.
    EXPECT_EQ(registry.GetGenerationPlacementsDone(9), Threads * PerThread);
}
