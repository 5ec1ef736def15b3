#pragma once
// Where the main window's timing comes from: one steady clock in
// milliseconds and the window's timers by id. The window's classes take a
// MainTiming in their constructors; the frame passes GetSystemTiming(),
// tests pass one whose clock they set and whose timers they fire by hand,
// so that no test waits for real time.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

// "No time recorded yet".
constexpr int64_t NoTime = std::numeric_limits<int64_t>::min();

// Milliseconds elapsed between a recorded time and now; a very large value
// when nothing was recorded.
inline int64_t MillisecondsSince(int64_t then, int64_t now)
{
    return then == NoTime ? std::numeric_limits<int64_t>::max() : now - then;
}

// A timer of the main window. A one-shot timer is no longer running once
// it has fired. GUI thread only.
class MainTimer
{
public:
    virtual ~MainTimer() = default;
    virtual void Start(int milliseconds, bool oneShot) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

class MainTiming
{
public:
    virtual ~MainTiming() = default;
    // Milliseconds of a steady clock (not the wall clock: a change of the
    // system time must not stretch or skip a wait).
    virtual int64_t NowMs() const = 0;
    // A timer with the window's id for it, calling tick on the GUI thread
    // each time it fires.
    virtual std::unique_ptr<MainTimer> MakeTimer(int id, std::function<void()> tick) = 0;
};

// The system's steady clock and the toolkit's timers.
MainTiming& GetSystemTiming();

// The timing a new main window gives its one-shot timers (MainTimers): the
// system's unless one was set; nullptr sets the system's again. A test that
// fires the highlight timer by hand sets its own before the window is made
// and keeps it until the window is gone.
MainTiming& GetMainTimersTiming();
void SetMainTimersTiming(MainTiming* timing);

// The main window's timer ids.
namespace MainTimerId
{
constexpr int PaletteFade = 1000;
constexpr int EventDelivery = 1001;
constexpr int WaitDialog = 1002;
constexpr int CanvasRedraw = 1003;
constexpr int Housekeeping = 1004;
constexpr int TextApply = 1006;
constexpr int Highlight = 1007;
constexpr int PersistentHighlight = 1008;
constexpr int DeferredLayout = 1009;
} // namespace MainTimerId
