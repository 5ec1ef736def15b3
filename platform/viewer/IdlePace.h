#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vlxviewer {

// When the next round of idle procedures is due. A procedure's period is the
// least time from the start of one call to the start of the next: a round
// that took longer than the period (a plug-in working through its queue) is
// followed by the next at once, a round that found nothing to do waits out the
// rest of the period, so an idle viewer does not spin.
class IdlePace
{
public:
    using Clock = std::chrono::steady_clock;

    explicit IdlePace(Clock::duration period) : period(period) {}

    // The pause after a round that started at `roundStart`, asked at `now`.
    Clock::duration PauseAfter(Clock::time_point roundStart, Clock::time_point now) const
    {
        const Clock::time_point due = roundStart + period;
        return due > now ? due - now : Clock::duration::zero();
    }

private:
    Clock::duration period;
};

// The pause between two rounds, cut short when a plug-in asks for a round:
// work handed to an idle procedure from another thread then runs at once
// instead of at the end of the period. A request counts for the round that
// starts after it; a round that starts clears the requests made before it,
// since it answers them.
class IdleWake
{
public:
    using Clock = std::chrono::steady_clock;

    // From any thread.
    void Request()
    {
        std::lock_guard<std::mutex> lock(mutex);
        requested = true;
        changed.notify_all();
    }

    // On the idle thread, just before a round runs.
    void RoundStarts()
    {
        std::lock_guard<std::mutex> lock(mutex);
        requested = false;
    }

    // Waits up to `pause`, less when a round is asked for (also one asked
    // for while the last round ran); true when the pause was cut short.
    bool Pause(Clock::duration pause)
    {
        std::unique_lock<std::mutex> lock(mutex);
        pausesBegun.fetch_add(1);
        return changed.wait_for(lock, pause, [this] { return requested; });
    }

    // How many pauses have begun (a test's hand-over point: a request made
    // after it falls into a pause or before it, never into a round).
    uint64_t PausesBegun() const { return pausesBegun.load(); }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool requested = false;
    std::atomic<uint64_t> pausesBegun{0};
};

} // namespace vlxviewer
