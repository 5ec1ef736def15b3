#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include <wx/thread.h>

// The fields a control (the check's, the search's) shares with its worker
// thread, and the thread it started. One thread runs at a time, and every
// thread started is joined: when the next one starts, when a waiter has seen
// it end, at the latest when the owner waits for it before going. So no
// thread outlives its control, nor the toolkit that runs it.
//
// The thread's last visit to the fields (under mutex) clears running and,
// when it is the awaited thread, wakes the waiters; a waiter therefore moves
// the current thread to awaited before it waits.
//
// No lock is held while a thread is joined. mutex is recursive because the
// thread's end wakes waiters from code that already holds it.
template <class Thread>
class ExclusiveThread
{
public:
    ExclusiveThread() = default;
    ExclusiveThread(const ExclusiveThread&) = delete;
    ExclusiveThread& operator=(const ExclusiveThread&) = delete;

    // Runs the thread as the current one: false (the thread deleted) when
    // another one runs or the thread cannot start. A thread that ended
    // before is joined first.
    bool Start(std::unique_ptr<Thread> thread)
    {
        Thread* const starting = thread.get();
        std::unique_ptr<Thread> previous;
        {
            std::unique_lock<std::recursive_mutex> guard(mutex);
            ended.wait(guard, [this] { return !joining; });
            if (running)
                return false;
            previous = std::move(started);
            started = std::move(thread);
            // Set before the thread runs, so that a thread that ends at once
            // finds itself current and clears it.
            running = true;
            current = starting;
            joining = previous != nullptr;
        }
        // Not running: it has made its last visit and is ending.
        if (previous)
            Join(std::move(previous));
        if (starting->Run() == wxTHREAD_NO_ERROR)
            return true;
        const std::lock_guard<std::recursive_mutex> guard(mutex);
        running = false;
        current = nullptr;
        awaited = nullptr;
        started.reset();
        ended.notify_all();
        return false;
    }

    // Waits until no thread runs and the last one is joined; ask(thread) is
    // called, under mutex, for a thread still running (to ask it to stop).
    template <class Ask>
    void WaitForEnd(Ask ask)
    {
        {
            std::unique_lock<std::recursive_mutex> guard(mutex);
            if (current != nullptr)
            {
                awaited = current;
                current = nullptr;
            }
            if (running && awaited != nullptr)
                ask(*awaited);
            ended.wait(guard, [this] { return !running; });
        }
        JoinEnded();
    }

    bool IsRunning()
    {
        const std::lock_guard<std::recursive_mutex> guard(mutex);
        return running;
    }

    // A thread told its end: once it has made its last visit (its end is
    // told under mutex), it is joined and forgotten when it is still the
    // one last started. A newer thread that runs is left alone: the start
    // of that one has joined the ended one already.
    void ReleaseEnded() { JoinEnded(); }

    // A thread is held: it runs, or it ended and is not yet joined.
    bool HoldsThread()
    {
        const std::lock_guard<std::recursive_mutex> guard(mutex);
        return started != nullptr;
    }

    std::recursive_mutex mutex;
    std::condition_variable_any ended;
    bool running = false;
    Thread* current = nullptr;
    Thread* awaited = nullptr;

protected:
    // The owner waits for the thread before it goes (its own destructor
    // knows how to ask the thread to stop).
    ~ExclusiveThread() = default;

private:
    // Joins and deletes the last thread once it is no longer running; a
    // newer one that runs is left to its own waiter. A second caller waits
    // until the first has joined, so that neither returns before.
    void JoinEnded()
    {
        std::unique_ptr<Thread> done;
        {
            std::unique_lock<std::recursive_mutex> guard(mutex);
            ended.wait(guard, [this] { return !joining; });
            if (running || !started)
                return;
            done = std::move(started);
            joining = true;
        }
        Join(std::move(done));
    }

    // Joins outside every lock: the toolkit's join on the GUI thread lets go
    // of and takes back its own GUI lock.
    void Join(std::unique_ptr<Thread> thread)
    {
        thread->Wait();
        thread.reset();
        const std::lock_guard<std::recursive_mutex> guard(mutex);
        joining = false;
        ended.notify_all();
    }

    // A thread taken from started is being joined.
    bool joining = false;
    // The thread last started, until it is joined.
    std::unique_ptr<Thread> started;
};
