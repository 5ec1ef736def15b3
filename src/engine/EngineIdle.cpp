/*
 * Spends each idle call on queued commands until the queue is empty, the budget is used up, or a
 * pause or skip stops it, then enters a tail that counts calls and later closes documents.
 * Commands go to the executor, except shut-down, which has its own handler. Pause, skip and
 * executing state are atomic, so setting them does not wait for a running command.
 */
#include "EngineIdle.h"

#include "CommandQueue.h"

#include <chrono>

int64_t EngineIdle::SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

EngineIdle::EngineIdle(CommandQueue& commandQueue, Executor commandExecutor, Clock idleClock)
    : queue(commandQueue), executor(std::move(commandExecutor)), clock(idleClock ? std::move(idleClock) : &SteadyMilliseconds)
{
}

void EngineIdle::SetShutdownHandler(std::function<void()> handler)
{
    shutdownHandler = std::move(handler);
}

void EngineIdle::SetCloseDocumentsHandler(std::function<void()> handler)
{
    closeDocumentsHandler = std::move(handler);
}

void EngineIdle::SetCloseFinishedHandler(std::function<void()> handler)
{
    closeFinishedHandler = std::move(handler);
}

void EngineIdle::SetFailureHandler(std::function<void()> handler)
{
    failureHandler = std::move(handler);
}

void EngineIdle::SetPaused(bool value)
{
    paused.store(value);
}

void EngineIdle::SetSkipCount(int count)
{
    skipCount.store(count);
}

void EngineIdle::ClearExecuting()
{
    executing.store(false);
}

bool EngineIdle::ConsumeSkip()
{
    int current = skipCount.load();
    // A failed exchange reloads current, so the loop tests the fresh value: the decrement cannot
    // go below zero or overwrite a concurrent SetSkipCount(0).
    while (current > 0)
        if (skipCount.compare_exchange_weak(current, current - 1))
            return true;
    return false;
}

void EngineIdle::RunIdle()
{
    const int64_t start = clock();
    int count = 0;
    if (!queue.IsEmpty())
    {
        for (;;)
        {
            // A RunIdle reached from inside a running command leaves here, before it would lock
            // the non-recursive executionMutex a second time.
            if (executing.load() || paused.load())
                break;
            if (ConsumeSkip())
                break;
            // The time is looked at only once a counted command has run, so
            // the first always runs.
            if (count >= MaxCountedCommands || (count > 0 && clock() - start > MaxMilliseconds))
                break;
            {
                std::lock_guard<std::mutex> lock(executionMutex);
                executing.store(true);
                CommandQueue::Taken taken = queue.TakeOldest();
                if (taken.code == CmdEngineShutdown)
                {
                    taken.record.reset();
                    if (shutdownHandler)
                        shutdownHandler();
                }
                else if (taken.code != -1)
                {
                    idleCalls.store(0);
                    // The failure handler runs with the mutex still held and executing still set,
                    // so it may not start another command through RunIdle.
                    if (executor && !executor(taken.code, std::move(taken.record), count) && failureHandler)
                        failureHandler();
                }
                executing.store(false);
                lastWorkEnd.store(clock());
            }
            if (queue.IsEmpty())
                break;
        }
    }

    // Idle tail: the engine's documents are closed after three calls
    // without work, and again at every further one.
    if (idleCalls.load() <= 2)
    {
        // A call that executes a command resets the counter to 0 and counts itself here as 1. The
        // next two calls raise it to 3, and the third gets past this test.
        ++idleCalls;
        return;
    }
    if (executing.load() || paused.load())
        return;
    if (ConsumeSkip())
        return;
    if (closeDocumentsHandler)
        closeDocumentsHandler();
    if (closeFinishedHandler && clock() - lastWorkEnd.load() >= FinishedDocumentsRestMilliseconds)
        closeFinishedHandler();
}
