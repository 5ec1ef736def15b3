#pragma once

#include "CommandData.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CommandQueue;

// The engine's idle procedure: each call takes queued commands, oldest
// first, and executes them, within a budget so that the thread it runs on
// stays responsive. A call runs at most 100 counted commands and, once one
// has run, none after more than 2000 ms have passed since it began; a
// single long command always runs to its end. After three calls without
// work it closes the engine's documents; a finished export's documents, kept
// open past its report, once no command has run for a while.
class EngineIdle
{
public:
    static constexpr int MaxCountedCommands = 100;
    static constexpr int64_t MaxMilliseconds = 2000;
    // The rest after the last command before a finished export's documents
    // are closed: long enough for the job's report to be written first (the
    // run's report comes on this thread, a few rounds of a millisecond
    // after the save), short beside the gap between two jobs.
    static constexpr int64_t FinishedDocumentsRestMilliseconds = 100;

    // Milliseconds of a steady clock.
    using Clock = std::function<int64_t()>;
    // Executes and deletes a command, adding to count for counted ones;
    // false for a failed export command.
    using Executor = std::function<bool(int32_t code, std::unique_ptr<CommandData> command, int& count)>;

    EngineIdle(CommandQueue& queue, Executor executor, Clock clock = Clock());
    EngineIdle(const EngineIdle&) = delete;
    EngineIdle& operator=(const EngineIdle&) = delete;

    // The engine shut-down command (2052): close every document the engine
    // opened and stop listening to the host.
    void SetShutdownHandler(std::function<void()> handler);
    // The idle tail: close the documents the engine opened.
    void SetCloseDocumentsHandler(std::function<void()> handler);
    // The idle tail after the rest: close a finished export's documents.
    void SetCloseFinishedHandler(std::function<void()> handler);
    // An export command failed (the retry of the export).
    void SetFailureHandler(std::function<void()> handler);

    // One idle call.
    void RunIdle();

    // While paused no command runs and no document is closed.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused.load(); }
    // The number of coming idle calls that pass without work.
    void SetSkipCount(int count);
    int GetSkipCount() const { return skipCount.load(); }
    bool IsExecuting() const { return executing.load(); }
    // Shut-down: forget that a command was running.
    void ClearExecuting();
    int GetIdleCallCount() const { return idleCalls.load(); }

    static int64_t SteadyMilliseconds();

private:
    bool ConsumeSkip();

    CommandQueue& queue;
    Executor executor;
    Clock clock;
    std::function<void()> shutdownHandler;
    std::function<void()> closeDocumentsHandler;
    std::function<void()> closeFinishedHandler;
    std::function<void()> failureHandler;

    // Held while one command runs; the executing flag tells others so.
    std::mutex executionMutex;
    std::atomic<bool> executing{false};
    std::atomic<bool> paused{false};
    std::atomic<int> skipCount{0};
    std::atomic<int> idleCalls{0};
    // When the last command ended (the clock's milliseconds).
    std::atomic<int64_t> lastWorkEnd{0};
};
