#pragma once
// The scan thread's wait for the end of a hot-folder job's export. The
// engine tells the end on the GUI thread (Ended); the scan thread waits for
// it within the export time limit, measured on the scan clock, and gives up
// early when the service is being stopped. The GUI thread never waits for
// the scan thread.

#include "ScanClock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class ExportEndWait
{
public:
    enum class Outcome
    {
        Ended,    // the engine told the end
        TimedOut, // the time limit passed first
        Stopped,  // the service is being stopped
    };

    // Forgets a previous export's end; before the export starts.
    void Reset();
    // The export ended; any thread.
    void Ended(bool failed);
    // Wakes the wait to look at the clock and the stop flag again (a test
    // clock's tick, a stop request).
    void Wake();

    // Waits until the end, the limit (milliseconds on the clock from the
    // call) or the stop; `failed` is the end's failure flag.
    Outcome Wait(const ScanClock& clock, int64_t limitMs,
                 const std::function<bool()>& stopRequested, bool& failed);

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_ended = false;
    bool m_failed = false;
};
