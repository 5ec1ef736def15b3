#pragma once
// The pause of the scan thread between two scan cycles: about three seconds,
// cut short by a request for a scan at once (the end of a job, a file that
// arrived) and ended by a stop. It is a wait on a condition, so a stop never
// waits for a sleep to run out; tests replace the three seconds by ticks
// that they give themselves.

#include <condition_variable>
#include <cstdint>
#include <mutex>

class ScanWake
{
public:
    static constexpr int64_t PollMilliseconds = 3000;

    // ticked: the poll's time passes only by Tick (tests).
    explicit ScanWake(bool ticked = false) : m_ticked(ticked) {}

    void RequestStop();
    void RequestScanNow();
    void ClearScanNow();
    // Ticked form: the poll's time has passed once more.
    void Tick();
    bool StopRequested() const;

    // Waits until the poll's time passed, a scan was asked for or a stop;
    // clears the scan request. False when the thread is to stop. A shorter
    // time may be given (a file's quiet time that ends sooner); the ticked
    // form waits for a tick all the same.
    bool WaitForNextCycle(int64_t untilMs = PollMilliseconds);

    // How many waits the thread has begun; a test waits until the thread
    // sleeps in its n-th wait (a cycle has run in between and nothing asks
    // for the next one), false when that did not happen within boundMs (a
    // fault, not a measure).
    uint64_t WaitCount() const;
    bool WaitUntilWaiting(uint64_t count, int64_t boundMs = 60000) const;

private:
    const bool m_ticked;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    // Tells WaitUntilWaiting that a wait began.
    mutable std::condition_variable m_waiting;
    bool m_stop = false;
    bool m_scanNow = false;
    uint64_t m_pendingTicks = 0;
    uint64_t m_waits = 0;
    bool m_blocked = false; // the thread sleeps in a wait
};
