/*
 * Reads the steady clock in whole milliseconds; only the difference between two readings means
 * anything.
 */
#include "ScanClock.h"

#include <chrono>

ScanTime SteadyScanClock::Now() const
{
    using namespace std::chrono;
    return ScanTime(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const ScanClock& GetSteadyScanClock()
{
    static const SteadyScanClock clock;
    return clock;
}
