#pragma once

#include <chrono>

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

} // namespace vlxviewer
