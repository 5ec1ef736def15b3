#pragma once

#include "FRect.h"

#include <wx/gdicmn.h>

class MontazView;
class wxDC;

// The feedback of the first-page tool: the position it set blinks in green
// on the canvas, drawn straight onto the window outside the paint cycle and
// taken away again by repainting that rectangle. A timer drives the blinks:
// the flash is lit at the start, and every tick of the timer turns it off or
// on again until the last phase ends with the canvas restored.
class PositionFlash
{
public:
    // What the flash asks of the canvas and of its timer. The canvas
    // implements it; tests record the calls and tick by hand.
    class Target
    {
    public:
        virtual ~Target() = default;
        // Fills the window rectangle in the flash colour (DrawFlash).
        virtual void Light(const wxRect& pixels) = 0;
        // Repaints the window rectangle from the sheet drawing.
        virtual void Restore(const wxRect& pixels) = 0;
        // One tick after so many milliseconds, then Tick is called.
        virtual void StartTimer(int milliseconds) = 0;
        virtual void StopTimer() = 0;
    };

    static constexpr int PhaseMilliseconds = 120;
    // Lit, dark, lit, dark.
    static constexpr int Phases = 4;

    explicit PositionFlash(Target& target) : target(target) {}
    PositionFlash(const PositionFlash&) = delete;
    PositionFlash& operator=(const PositionFlash&) = delete;

    // Flashes a sheet rectangle of the front: converted with the view's
    // scale and origin and taken relative to the window's view start. A
    // flash still running is ended first (its rectangle restored). An empty
    // rectangle shows nothing.
    void Start(const FRect& sheetRect, const MontazView& view, const wxPoint& viewStart);
    // The timer's tick: the next phase.
    void Tick();
    // Ends a running flash at once, leaving the canvas restored.
    void Stop();

    bool IsRunning() const { return phase > 0; }
    bool IsLit() const { return phase > 0 && phase % 2 == 1; }
    wxRect GetPixels() const { return pixels; }

private:
    Target& target;
    wxRect pixels;
    // 0 idle; 1 .. Phases the phase shown now, odd ones lit.
    int phase = 0;
};

// The window rectangle of a front sheet rectangle: edges rounded as the
// canvas rounds them, less the view start.
wxRect FlashPixels(const FRect& sheetRect, const MontazView& view, const wxPoint& viewStart);

// Fills the rectangle in the flash colour, pure green.
void DrawFlash(wxDC& dc, const wxRect& pixels);
