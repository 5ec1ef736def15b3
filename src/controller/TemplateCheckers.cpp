#include "TemplateCheckers.h"

std::atomic<bool> TemplatesStop{false};
std::timed_mutex TemplatesMutex;
std::mutex TemplatesWakeLock;
std::condition_variable TemplatesCondition;

namespace
{
std::mutex CountLock;
std::condition_variable CountChanged;
int Running = 0;
} // namespace

void WakeTemplateCheckers()
{
    {
        // Taken so that a checker between its last look at the flags and its
        // sleep cannot miss the broadcast.
        std::lock_guard<std::mutex> wake(TemplatesWakeLock);
    }
    TemplatesCondition.notify_all();
}

void TemplateCheckerStarted()
{
    std::lock_guard<std::mutex> lock(CountLock);
    ++Running;
}

void TemplateCheckerEnded()
{
    // Notified under the lock: a waiter that sees no checker may let the
    // process end, and must not find the condition still in use.
    std::lock_guard<std::mutex> lock(CountLock);
    --Running;
    CountChanged.notify_all();
}

int RunningTemplateCheckers()
{
    std::lock_guard<std::mutex> lock(CountLock);
    return Running;
}

bool StopTemplateCheckers(std::chrono::milliseconds bound, bool untilNoneRuns)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    TemplatesStop = true;
    WakeTemplateCheckers();
    if (untilNoneRuns)
    {
        std::unique_lock<std::mutex> lock(CountLock);
        return CountChanged.wait_until(lock, deadline, [] { return Running == 0; });
    }
    if (!TemplatesMutex.try_lock_until(deadline))
        return false;
    TemplatesMutex.unlock();
    return true;
}
