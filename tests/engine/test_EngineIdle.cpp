/*
 * Tests how much one EngineIdle::RunIdle call does: it takes commands from a CommandQueue, passes
 * them to an executor, and stops after a number of counted commands or a span of time. The
 * fixture's clock is a plain number that the executor moves forward, so nothing depends on real
 * time. Calls without work drive the rest: they count towards closing cached documents, and the
 * time since the last command decides when a finished export's documents close.
 */
#include "CommandQueue.h"
#include "EngineIdle.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// An idle procedure over a fake clock: each command takes value4
// milliseconds of it and counts when flagB is set.
class IdleFixture : public ::testing::Test
{
protected:
    IdleFixture()
        : idle(queue,
               [this](int32_t code, std::unique_ptr<CommandData> command, int& count)
               {
                   executed.push_back(code);
                   now += static_cast<int64_t>(command->value4);
                   if (command->flagB)
                       ++count;
                   return true;
               },
               [this] { return now; })
    {
        idle.SetShutdownHandler([this] { ++shutDowns; });
        idle.SetCloseDocumentsHandler([this] { ++documentClosings; });
        idle.SetCloseFinishedHandler([this] { ++finishedClosings; });
    }

    // Requestor 5 makes the commands automatic, so they run in the order they are queued.
    void Queue(int32_t code, bool counted, double milliseconds = 0.0, int32_t requestor = 5)
    {
        auto record = std::make_unique<CommandData>();
        record->flagB = counted;
        record->value4 = milliseconds;
        queue.QueueCommand(requestor, code, std::move(record), false, false, wxString());
    }

    size_t RunAndCount()
    {
        const size_t before = executed.size();
        idle.RunIdle();
        return executed.size() - before;
    }

    CommandQueue queue;
    int64_t now = 1000;
    std::vector<int32_t> executed;
    int shutDowns = 0;
    int documentClosings = 0;
    int finishedClosings = 0;
    // Declared last, so that idle is built after the queue and clock it uses and destroyed before
    // them.
    EngineIdle idle;
};
} // namespace

TEST_F(IdleFixture, OneCallRunsAtMostAHundredCountedCommands)
{
    for (int i = 0; i < 150; ++i)
        Queue(CmdRenderPreview, true);
    EXPECT_EQ(RunAndCount(), 100u);
    EXPECT_EQ(RunAndCount(), 50u);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(IdleFixture, CommandsThatDoNotCountDoNotUseUpTheBudget)
{
    // 150 commands of 100 ms take 15 seconds of the fake clock, far past the two-second limit, and
    // still run in one call.
    for (int i = 0; i < 150; ++i)
        Queue(CmdCountPages, false, 100.0);
    // Nothing counted, so the time is never looked at either.
    EXPECT_EQ(RunAndCount(), 150u);
}

TEST_F(IdleFixture, ACallStopsOnceMoreThanTwoSecondsHavePassed)
{
    struct Case
    {
        const char* name;
        double milliseconds;
        int commands;
        std::vector<size_t> perCall;
    };
    // The limit is checked after a command: 3 x 700 = 2100 is past 2000 and leaves 2 of 5; 2 x
    // 1000 = 2000 is not, so a third runs and leaves 1 of 4; one of 5000 ends the call by itself.
    const Case cases[] = {
        {"three commands reach 2100 ms", 700.0, 5, {3, 2}},
        {"exactly 2000 ms is not yet past", 1000.0, 4, {3, 1}},
        {"a long command runs alone to its end", 5000.0, 2, {1, 1}},
    };
    for (const Case& c : cases)
    {
        for (int i = 0; i < c.commands; ++i)
            Queue(CmdRenderPreview, true, c.milliseconds);
        std::vector<size_t> perCall;
        while (!queue.IsEmpty())
            perCall.push_back(RunAndCount());
        EXPECT_EQ(perCall, c.perCall) << c.name;
    }
}

TEST_F(IdleFixture, ShutDownCommandIsHandledByTheIdleProcedureItself)
{
    Queue(CmdRenderPreview, true);
    Queue(CmdEngineShutdown, false);
    Queue(CmdRenderPreview, true);
    // The shut-down command sits between two renders: it goes to the handler and not to the
    // executor, and the call carries on with the second render.
    EXPECT_EQ(RunAndCount(), 2u);
    EXPECT_EQ(executed, (std::vector<int32_t>{CmdRenderPreview, CmdRenderPreview}));
    EXPECT_EQ(shutDowns, 1);
}

TEST_F(IdleFixture, PausedIdleRunsNothingAndClosesNothing)
{
    Queue(CmdRenderPreview, true);
    idle.SetPaused(true);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(RunAndCount(), 0u);
    EXPECT_EQ(documentClosings, 0);
    idle.SetPaused(false);
    EXPECT_EQ(RunAndCount(), 1u);
}

TEST_F(IdleFixture, DocumentsCloseAfterThreeCallsWithoutWork)
{
    for (int i = 0; i < 3; ++i)
        idle.RunIdle();
    EXPECT_EQ(documentClosings, 0);
    idle.RunIdle();
    idle.RunIdle();
    EXPECT_EQ(documentClosings, 2);

    // Executing a command starts the count again.
    Queue(CmdCountPages, false);
    // The call that executes the command is itself the first of three that close nothing, so a
    // fourth call would be the next to close documents.
    idle.RunIdle();
    idle.RunIdle();
    idle.RunIdle();
    EXPECT_EQ(documentClosings, 2);
}

// A finished export's documents wait for a rest of 100 ms after the last
// command, counted from its end, so that the job's report comes first.
TEST_F(IdleFixture, FinishedDocumentsCloseAfterARestFromTheLastCommand)
{
    Queue(CmdCountPages, false, 30.0);
    idle.RunIdle();
    const int64_t commandEnd = now;
    // The executing call was the first of the three quiet ones, so two of these five calls still
    // close nothing and three close. By then 50 ms have passed, short of the rest.
    for (int i = 0; i < 5; ++i)
    {
        now += 10;
        idle.RunIdle();
    }
    EXPECT_EQ(documentClosings, 3) << "the documents of the cache close as before";
    EXPECT_EQ(finishedClosings, 0);
    // The command ended at 1030: at 1129 the rest is one millisecond short, at 1130 it is
    // complete.
    now = commandEnd + EngineIdle::FinishedDocumentsRestMilliseconds - 1;
    idle.RunIdle();
    EXPECT_EQ(finishedClosings, 0);
    now = commandEnd + EngineIdle::FinishedDocumentsRestMilliseconds;
    idle.RunIdle();
    EXPECT_EQ(finishedClosings, 1);

    // A paused engine or a skipped call closes nothing, however long the rest.
    now += 1000;
    idle.SetPaused(true);
    idle.RunIdle();
    idle.SetPaused(false);
    idle.SetSkipCount(1);
    idle.RunIdle();
    EXPECT_EQ(finishedClosings, 1);
    idle.RunIdle();
    EXPECT_EQ(finishedClosings, 2);
}

TEST_F(IdleFixture, SkipCounterHoldsWorkBackAndDecidesTheTail)
{
    struct Case
    {
        int skip;
        int remainingSkip;
        int closings;
    };
    // With work and the idle counter above 2: the loop takes one skip, the
    // tail another, or closes documents when none is left.
    const Case cases[] = {{2, 0, 0}, {1, 0, 1}, {3, 1, 0}};
    for (const Case& c : cases)
    {
        for (int i = 0; i < 3; ++i)
            idle.RunIdle();
        // From the second round on, the call that ran the previous round's render already counts
        // as a quiet one, so the third call above closes documents; the reset keeps that out of
        // this round's result.
        documentClosings = 0;
        Queue(CmdRenderPreview, true);
        idle.SetSkipCount(c.skip);
        EXPECT_EQ(RunAndCount(), 0u) << c.skip;
        EXPECT_EQ(idle.GetSkipCount(), c.remainingSkip) << c.skip;
        EXPECT_EQ(documentClosings, c.closings) << c.skip;
        idle.SetSkipCount(0);
        EXPECT_EQ(RunAndCount(), 1u) << c.skip;
    }
}
