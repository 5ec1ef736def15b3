/*
 * Blinks a rectangle on the canvas by stepping a phase counter. Start turns the sheet rectangle
 * into window pixels, lights it and arms the timer; Tick moves on one phase, lights or restores
 * the same stored pixels and arms the next tick. Stop and the last Tick bring the counter back to
 * 0, where nothing is lit and no tick is awaited.
 */
#include "PositionFlash.h"

#include "MontazView.h"

#include <cmath>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include "ThreadStock.h"

namespace
{
int Pixel(double value, double scale, double origin)
{
    // Floor after adding 0.5 rounds halves upwards below zero too: -2.5 gives -2.
    return static_cast<int>(std::floor(value * scale + origin + 0.5));
}
} // namespace

wxRect FlashPixels(const FRect& sheetRect, const MontazView& view, const wxPoint& viewStart)
{
    const int left = Pixel(sheetRect.x, view.scale, view.originX);
    const int top = Pixel(sheetRect.y, view.scale, view.originY);
    // The far edge is rounded from its own position, not from a rounded width: x 0.4 and width 1.2
    // at scale 1, origin 0, give edges 0 and 2.
    const int right = Pixel(sheetRect.x + sheetRect.width, view.scale, view.originX);
    const int bottom = Pixel(sheetRect.y + sheetRect.height, view.scale, view.originY);
    return wxRect(left - viewStart.x, top - viewStart.y, std::max(0, right - left),
                  std::max(0, bottom - top));
}

void DrawFlash(wxDC& dc, const wxRect& pixels)
{
    static const wxColour green(0, 255, 0);
    dc.SetPen(ThreadStock::TransparentPen());
    dc.SetBrush(wxBrush(green));
    dc.DrawRectangle(pixels);
}

void PositionFlash::Start(const FRect& sheetRect, const MontazView& view, const wxPoint& viewStart)
{
    Stop();
    const wxRect next = FlashPixels(sheetRect, view, viewStart);
    if (next.width <= 0 || next.height <= 0)
        return;
    pixels = next;
    phase = 1;
    target.Light(pixels);
    target.StartTimer(PhaseMilliseconds);
}

void PositionFlash::Tick()
{
    if (phase == 0)
        return;
    ++phase;
    if (IsLit())
        target.Light(pixels);
    else
        target.Restore(pixels);
    if (phase < Phases)
        target.StartTimer(PhaseMilliseconds);
    else
        phase = 0;
}

void PositionFlash::Stop()
{
    if (phase == 0)
        return;
    target.StopTimer();
    if (IsLit())
        target.Restore(pixels);
    phase = 0;
}
