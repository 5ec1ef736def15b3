#pragma once

#include <functional>
#include <memory>

#include <wx/timer.h>

class wxWindow;

// A one-shot timer of the canvas behind an interface, so that tests start
// nothing real and fire the tick themselves.
class CanvasTimer
{
public:
    virtual ~CanvasTimer() = default;
    // A new start replaces a running one.
    virtual void StartOnce(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

// The toolkit's timer, owned by a window under an id; its tick calls the
// given function.
class WxCanvasTimer : public CanvasTimer, private wxTimer
{
public:
    WxCanvasTimer(wxWindow* owner, int id, std::function<void()> onTick);
    ~WxCanvasTimer() override;

    void StartOnce(int milliseconds) override;
    void Stop() override;
    bool IsRunning() const override;

private:
    void Notify() override;

    std::function<void()> tick;
};
