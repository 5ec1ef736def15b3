// Measures one repaint of the horizontal ruler after the canvas scrolled:
// the scale drawn anew into its bitmap (ticks, labels, the dimension band of
// a grid of 10 columns with their gaps and two plate offsets, the mirrored
// back of a two-sided sheet) and copied onto the window, from the
// invalidation until the paint has finished. Each run scrolls the view by
// 7 pixels, so that every drawing is a new one. The fonts are measured once
// before the runs, as after a display change. Needs a display (run under
// xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_rulers [--runs N]

#include "BenchTiming.h"
#include "BenchRuns.h"
#include "DisplayScale.h"
#include "GtkScreen.h"
#include "KitPictures.h"
#include "Pravitko.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

namespace
{
constexpr double LimitMs = 5.0;

// A two-sided sheet of 10 columns at 0.1 units a tick, 12 pixels a tick.
class GridSource : public RulerSource
{
public:
    bool GetScaleInput(bool, RulerScaleInput& out) const override
    {
        out.origin = 1.0 - scroll / 120.0;
        out.scale = 120;
        out.mantissa = 1;
        out.exponent = -1;
        out.bothSides = true;
        out.boundary = 640 - scroll;
        out.axis = 640.0 - scroll;
        return true;
    }
    RulerBand GetBand(bool) const override
    {
        RulerBand band;
        band.valid = true;
        band.plateFrom = 110 - scroll;
        band.plateTo = 630 - scroll;
        int x = 120 - scroll;
        band.dimensions.push_back({band.plateFrom + 10, x, 0.083, false});
        for (int column = 0; column < 10; ++column)
        {
            band.dimensions.push_back({x, x + 40, 0.333, false});
            if (column < 9)
                band.dimensions.push_back({x + 40, x + 50, 0.083, false});
            x += 50;
        }
        band.dimensions.push_back({x - 10, band.plateTo, 0.1, false});
        band.offsets = {{band.plateFrom + 10, band.plateFrom, 0.083, true},
                        {band.plateTo - 5, band.plateTo, 0.04, true}};
        return band;
    }
    bool IsFreeLayout() const override { return false; }
    bool GetGapButton(bool, int index, int& centre, bool& locked) const override
    {
        if (index >= 9)
            return false;
        centre = 120 - scroll + 45 + 50 * index;
        locked = index % 2 == 0;
        return true;
    }
    void ToggleGapLock(int, bool) override {}
    bool HitTest(bool, int, RulerHit&) const override { return false; }

    int scroll = 0;
};

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 1);
        InitWindowRegistry();
        BuildScaledSizes();
        BuildTextTable();
        RegisterKitPictures();
        return true;
    }

    int OnRun() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_rulers", wxPoint(0, 0), wxSize(1240, 100));
        auto owned = std::make_unique<GridSource>();
        GridSource* source = owned.get();
        auto* ruler = new Pravitko(frame, Pravitko::HorizontalId, true, std::move(owned));
        ruler->SetSize(0, 0, 1200, 32);
        frame->Show();
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (ruler->GetPaintCount() == 0 && Clock::now() < giveUp)
            Yield(true);

        std::vector<double> times;
        bool failed = false;
        for (int run = 0; run < runs; ++run)
        {
            source->scroll = (run * 7) % 300;
            const int before = ruler->GetPaintCount();
            const auto start = Clock::now();
            ruler->InvalidateScale();
            ruler->Refresh();
            // Painted at once, as the canvas paints its steps, without the
            // wait for the display server to finish the run before.
            PaintPendingNow(ruler);
            const auto end = start + std::chrono::seconds(5);
            while (ruler->GetPaintCount() == before && Clock::now() < end)
                Yield(true);
            times.push_back(Milliseconds(Clock::now() - start));
            failed = failed || ruler->GetPaintCount() == before || !ruler->IsScaleValid();
        }
        // The drawing alone, without the toolkit's paint around it.
        std::vector<double> drawing;
        for (int run = 0; run < runs; ++run)
        {
            source->scroll = (run * 7) % 300;
            const auto start = Clock::now();
            ruler->DrawScale();
            drawing.push_back(Milliseconds(Clock::now() - start));
        }
        std::sort(drawing.begin(), drawing.end());
        std::printf("drawing the scale alone: median %.3f ms  max %.3f ms\n",
                    drawing[drawing.size() / 2], drawing.back());
        frame->Destroy();
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        const bool within = times.back() <= LimitMs;
        std::printf("one repaint of a 1200-pixel ruler after a scroll, %d runs\n", runs);
        std::printf("median %.3f ms  99%% %.3f ms  max %.3f ms  %s\n", median, p99, times.back(),
                    within ? "within 5 ms" : "OVER 5 ms");
        if (failed)
            std::printf("some runs did not repaint the ruler from a new scale\n");
        return failed || !within ? 1 : 0;
    }

private:
    int runs = 200;
};
} // namespace

wxIMPLEMENT_APP(BenchApp);
