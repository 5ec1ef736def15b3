#include "RulerTicks.h"

#include "LocaleLock.h"

#include <cmath>

namespace
{
// Closest pixel, halves upwards, as the canvas rounds.
int Pixel(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

int MediumPeriod(int mantissa)
{
    if (mantissa == 1 || mantissa == 2 || mantissa == 10)
        return 5;
    if (mantissa == 5)
        return 2;
    return 0;
}

// One run of ticks away from (or towards) the origin. The counter of an
// outward run starts at 10 so that the origin is labelled; a run that starts
// one step off the origin starts at 1.
class TickRun
{
public:
    TickRun(const RulerScaleInput& input, RulerScale& out, int direction)
        : input(input), out(out), direction(direction), counter(direction > 0 ? 10 : 1),
          index(direction > 0 ? 0 : -1), medium(MediumPeriod(input.mantissa))
    {
    }

    double Value() const { return index * out.step; }
    int FrontPixel() const { return Pixel((input.origin + Value()) * input.scale); }
    int BackPixel() const
    {
        return Pixel(2 * input.axis - (input.origin + Value()) * input.scale);
    }

    void Add(int pixel, bool labelAllowed, bool back)
    {
        RulerTick tick;
        tick.pixel = pixel;
        tick.back = back;
        if (counter == 10)
        {
            tick.longTick = true;
            if (labelAllowed)
                tick.label = FormatDoubleLocked(
                    wxString::Format(wxS("%%.%df"), out.decimals), Value());
            counter = 0;
        }
        else
            tick.longTick = medium > 0 && counter % medium == 0;
        out.ticks.push_back(tick);
        ++counter;
        index += direction;
    }

private:
    const RulerScaleInput& input;
    RulerScale& out;
    int direction;
    int counter;
    long index;
    int medium;
};
} // namespace

RulerScale ComputeRulerScale(const RulerScaleInput& input)
{
    RulerScale out;
    out.step = input.mantissa * std::pow(10.0, input.exponent);
    if (!(out.step > 0))
        out.step = 1;
    out.decimals = input.exponent < 0 ? -input.exponent - 1 : 0;
    // A step below one pixel would give a tick on every pixel, or never end.
    if (!(out.step * input.scale >= 1.0) || input.length <= 0)
        return out;

    const int stop = input.boundary - 4;
    const int labelStop = input.boundary - input.labelMargin;
    if (input.bothSides)
    {
        for (TickRun run(input, out, 1); run.FrontPixel() <= stop;)
            run.Add(run.BackPixel(), run.FrontPixel() < labelStop, true);
        for (TickRun run(input, out, -1); run.BackPixel() < input.length;)
            run.Add(run.BackPixel(), true, true);
    }
    for (TickRun run(input, out, 1); run.FrontPixel() < input.length;)
    {
        const int pixel = run.FrontPixel();
        if (input.bothSides && pixel > stop)
            break;
        run.Add(pixel, !input.bothSides || pixel < labelStop, false);
    }
    for (TickRun run(input, out, -1); run.FrontPixel() > 0;)
        run.Add(run.FrontPixel(), true, false);
    return out;
}
