#include "ExportEndWait.h"

#include <chrono>

namespace
{
// How often the wait looks at the clock without being woken: the scan
// clock may be a clock of its own that no one wakes us for.
constexpr auto LookAgain = std::chrono::milliseconds(200);
} // namespace

void ExportEndWait::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ended = false;
    m_failed = false;
}

void ExportEndWait::Ended(bool failed)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ended = true;
        m_failed = m_failed || failed;
    }
    m_changed.notify_all();
}

void ExportEndWait::Wake()
{
    {
        // Taken so that a waiter between its test and its wait sees the
        // change.
        std::lock_guard<std::mutex> lock(m_lock);
    }
    m_changed.notify_all();
}

ExportEndWait::Outcome ExportEndWait::Wait(const ScanClock& clock, int64_t limitMs,
                                           const std::function<bool()>& stopRequested,
                                           bool& failed)
{
    const ScanTime start = clock.Now();
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        if (m_ended)
        {
            failed = m_failed;
            return Outcome::Ended;
        }
        if (stopRequested && stopRequested())
            return Outcome::Stopped;
        if (clock.Now().Since(start) >= limitMs)
            return Outcome::TimedOut;
        m_changed.wait_for(lock, LookAgain);
    }
}
