/*
 * Lets the scan thread pause between cycles and other threads cut the pause short. Requests set
 * their flag under the mutex and then notify; the wait tests the flags before it sleeps, so a
 * request made earlier is not lost. A second condition runs the other way and tells a waiting test
 * that the thread has gone to sleep.
 */
#include "ScanWake.h"

#include <algorithm>
#include <chrono>

void ScanWake::RequestStop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
}

void ScanWake::RequestScanNow()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_scanNow = true;
    }
    m_wake.notify_all();
}

void ScanWake::ClearScanNow()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scanNow = false;
}

void ScanWake::Tick()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pendingTicks;
    }
    m_wake.notify_all();
}

bool ScanWake::StopRequested() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

bool ScanWake::WaitForNextCycle(int64_t untilMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_waits;
    const auto ended = [this] { return m_stop || m_scanNow || (m_ticked && m_pendingTicks > 0); };
    // The time is held between 0 and 3000 ms, so 5000 waits 3000 and -1 not at all. The deadline
    // is fixed before the loop, so waking early does not lengthen the pause.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::clamp<int64_t>(untilMs, 0, PollMilliseconds));
    while (!ended())
    {
        m_blocked = true;
        m_waiting.notify_all();
        if (m_ticked)
            m_wake.wait(lock);
        else if (m_wake.wait_until(lock, deadline) == std::cv_status::timeout)
            break;
    }
    m_blocked = false;
    // A wait that a scan request ended leaves its pending tick for the next wait.
    if (m_ticked && m_pendingTicks > 0 && !m_scanNow)
        --m_pendingTicks;
    m_scanNow = false;
    return !m_stop;
}

uint64_t ScanWake::WaitCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waits;
}

bool ScanWake::WaitUntilWaiting(uint64_t count, int64_t boundMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_waiting.wait_for(lock, std::chrono::milliseconds(boundMs),
                              [&] { return m_waits >= count && m_blocked; });
}
