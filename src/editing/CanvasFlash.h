#pragma once

#include "PositionFlash.h"

#include <wx/timer.h>

class wxWindow;

// The flash of the first-page tool on a real canvas window: lit through a
// client device context, taken away by repainting the rectangle, its phases
// driven by a one-shot timer whose tick (Notify) moves the flash on. The
// canvas owns one and hands FlashPositionRect's rectangles to it.
class CanvasFlash : public PositionFlash::Target, public wxTimer
{
public:
    explicit CanvasFlash(wxWindow& canvas);
    ~CanvasFlash() override;
    CanvasFlash(const CanvasFlash&) = delete;
    CanvasFlash& operator=(const CanvasFlash&) = delete;

    PositionFlash& GetFlash() { return flash; }

    void Light(const wxRect& pixels) override;
    void Restore(const wxRect& pixels) override;
    void StartTimer(int milliseconds) override;
    void StopTimer() override;
    // The timer fired.
    void Notify() override;

private:
    wxWindow& canvas;
    PositionFlash flash;
};
