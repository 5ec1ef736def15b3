#include "CanvasFlash.h"

#include <wx/dcclient.h>
#include <wx/window.h>

CanvasFlash::CanvasFlash(wxWindow& window) : canvas(window), flash(*this) {}

CanvasFlash::~CanvasFlash()
{
    // No tick may reach a flash that is gone; the window is left as it is,
    // being closed itself.
    wxTimer::Stop();
}

void CanvasFlash::Light(const wxRect& pixels)
{
    wxClientDC dc(&canvas);
    DrawFlash(dc, pixels);
}

void CanvasFlash::Restore(const wxRect& pixels)
{
    canvas.RefreshRect(pixels, false);
}

void CanvasFlash::StartTimer(int milliseconds)
{
    StartOnce(milliseconds);
}

void CanvasFlash::StopTimer()
{
    wxTimer::Stop();
}

void CanvasFlash::Notify()
{
    flash.Tick();
}
