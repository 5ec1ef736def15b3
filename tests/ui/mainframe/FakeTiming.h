#pragma once
// A clock the test sets and timers that fire only when the test moves that
// clock on: Advance fires, in order of their due times, every timer that
// has come due, so a test states "200 ms pass" and never waits.

#include "MainTiming.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace mainframe_test
{

class FakeTiming : public MainTiming
{
public:
    struct Timer : MainTimer
    {
        Timer(FakeTiming& owner, int id, std::function<void()> tick)
            : owner(owner), id(id), tick(std::move(tick))
        {
        }
        ~Timer() override { owner.timers.erase(id); }
        void Start(int milliseconds, bool shot) override
        {
            period = milliseconds;
            oneShot = shot;
            due = owner.now + milliseconds;
            running = true;
            ++starts;
        }
        void Stop() override { running = false; }
        bool IsRunning() const override { return running; }

        FakeTiming& owner;
        int id;
        std::function<void()> tick;
        int period = 0;
        bool oneShot = true;
        bool running = false;
        int64_t due = 0;
        int starts = 0;
    };

    int64_t NowMs() const override { return now; }
    std::unique_ptr<MainTimer> MakeTimer(int id, std::function<void()> tick) override
    {
        auto timer = std::make_unique<Timer>(*this, id, std::move(tick));
        timers[id] = timer.get();
        return timer;
    }

    // Moves the clock on, firing the timers that come due on the way.
    void Advance(int64_t ms)
    {
        const int64_t end = now + ms;
        for (;;)
        {
            Timer* next = nullptr;
            for (auto& entry : timers)
                if (entry.second->running && entry.second->due <= end &&
                    (!next || entry.second->due < next->due))
                    next = entry.second;
            if (!next)
                break;
            now = std::max(now, next->due);
            if (next->oneShot)
                next->running = false;
            else
                next->due += std::max(1, next->period);
            next->tick();
        }
        now = end;
    }

    Timer* Find(int id) const
    {
        auto it = timers.find(id);
        return it == timers.end() ? nullptr : it->second;
    }
    bool IsRunning(int id) const
    {
        Timer* timer = Find(id);
        return timer && timer->running;
    }

    int64_t now = 1000000;
    std::map<int, Timer*> timers;
};

} // namespace mainframe_test
