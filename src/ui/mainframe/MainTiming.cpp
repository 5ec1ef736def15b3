/*
 * Supplies the clock and the timers behind the timing interface, using the toolkit's timer and the
 * standard steady clock. A replacement timing can be set for the main window's timers; without
 * one, the system timing serves.
 */
#include "MainTiming.h"

#include <chrono>

#include <wx/timer.h>

namespace
{
class NotifyingTimer : public wxTimer
{
public:
    // No owner window is needed, because Notify is overridden and calls the function instead of
    // sending a timer event.
    NotifyingTimer(int id, std::function<void()> tick) : wxTimer(nullptr, id), tick(std::move(tick))
    {
    }

private:
    void Notify() override
    {
        if (tick)
            tick();
    }

    std::function<void()> tick;
};

class ToolkitTimer : public MainTimer
{
public:
    ToolkitTimer(int id, std::function<void()> tick) : timer(id, std::move(tick)) {}
    ~ToolkitTimer() override { timer.Stop(); }

    void Start(int milliseconds, bool oneShot) override { timer.Start(milliseconds, oneShot); }
    void Stop() override { timer.Stop(); }
    bool IsRunning() const override { return timer.IsRunning(); }

private:
    NotifyingTimer timer;
};

class SystemTiming : public MainTiming
{
public:
    int64_t NowMs() const override
    {
        using namespace std::chrono;
        // The steady clock ignores changes of the system time; only differences between two
        // readings mean anything.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::unique_ptr<MainTimer> MakeTimer(int id, std::function<void()> tick) override
    {
        return std::make_unique<ToolkitTimer>(id, std::move(tick));
    }
};
} // namespace

MainTiming& GetSystemTiming()
{
    static SystemTiming timing;
    return timing;
}

namespace
{
MainTiming* mainTimersTiming = nullptr;
} // namespace

MainTiming& GetMainTimersTiming()
{
    return mainTimersTiming ? *mainTimersTiming : GetSystemTiming();
}

void SetMainTimersTiming(MainTiming* timing)
{
    // The pointer is not owned, so the object must outlive its use here; null returns to the
    // system timing.
    mainTimersTiming = timing;
}
