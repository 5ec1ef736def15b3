/*
 * Adapts the toolkit's timer to the canvas interface. Overriding Notify makes a tick call the
 * stored function, if one is set, instead of sending the owner window a timer event.
 */
#include "CanvasTimer.h"

#include <utility>

#include <wx/window.h>

WxCanvasTimer::WxCanvasTimer(wxWindow* owner, int id, std::function<void()> onTick)
    : wxTimer(owner, id), tick(std::move(onTick))
{
}

WxCanvasTimer::~WxCanvasTimer()
{
    wxTimer::Stop();
}

void WxCanvasTimer::StartOnce(int milliseconds)
{
    wxTimer::StartOnce(milliseconds);
}

void WxCanvasTimer::Stop()
{
    wxTimer::Stop();
}

bool WxCanvasTimer::IsRunning() const
{
    return wxTimer::IsRunning();
}

void WxCanvasTimer::Notify()
{
    if (tick)
        tick();
}
