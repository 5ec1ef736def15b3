// Measures the dock layout over a main window with 20 docked palettes (8 in
// the left column, 6 in the right column, 6 in the strip above the canvas)
// and 5 floating ones: one RelayoutPanels call, and one move step of a
// palette dragged by its title over the left column (the move handler with
// its drop search and the relayout that shows the drop indicator). Each is
// measured with the dock animation on (the relayout decides and starts the
// animation timer) and off (the relayout also moves the palettes and the
// areas at once). The toolkit's own events are handled between the
// measured calls, outside the measurement. Needs a display (run under
// xvfb-run). The fit of the docked palettes to their areas, which every
// relayout ends with, is also measured alone, and so is one step of the
// dock animation that a change starts.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_docks [--runs N]

#include "BenchTiming.h"
#include "DockTestHost.h"

#include "CProstredi.h"
#include "Casovac.h"
#include "DockLists.h"
#include "LengthUnit.h"
#include "PaletteGlobals.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <wx/app.h>

namespace
{

using dock_test::DockTestHost;

constexpr double RelayoutLimitMs = 2.0;
constexpr double MoveStepLimitMs = 5.0;
constexpr double AnimationStepLimitMs = 10.0;

struct Figures
{
    double median = 0;
    double p99 = 0;
    double max = 0;
    // The processor time of the slowest call: the rest of it was waiting,
    // for the X server or for a processor.
    double maxCpu = 0;
};

// Wall and processor milliseconds of each call.
Figures Summarise(const std::vector<std::pair<double, double>>& calls)
{
    std::vector<double> values;
    for (const auto& call : calls)
        values.push_back(call.first);
    std::sort(values.begin(), values.end());
    Figures f;
    f.median = values[values.size() / 2];
    f.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    f.max = values.back();
    f.maxCpu = std::max_element(calls.begin(), calls.end())->second;
    return f;
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        for (int i = 1; i + 1 < argc; ++i)
            if (std::strcmp(argv[i].utf8_str(), "--runs") == 0)
                runs = std::max(1, std::atoi(argv[i + 1].utf8_str()));
        InitWindowRegistry();
        return true;
    }

    int OnRun() override
    {
        auto* host = new DockTestHost;
        host->ShowAndPlace();
        ResetDockLayout();
        BuildPalettes(host);
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        Palettes.controller = &controller;
        controller.GetSettings()->Anim = false;
        RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
        Settle();

        bool within = true;
        std::printf("%d runs each; 20 docked and 5 floating palettes\n", runs);
        for (bool animate : {true, false})
        {
            controller.GetSettings()->Anim = animate;
            const char* mode = animate ? "animation on " : "animation off";

            // The layout that changes: one palette of the left column
            // alternates its docked height, so that every palette below it
            // and the drop search's slots move.
            wxFrPanel* changing = GetDockList(DockState::LeftColumn).front();
            const Figures relayout = Measure(
                [&](int run)
                {
                    changing->minHeight = run % 2 ? 90 : 80;
                    changing->dockHeight = changing->minHeight;
                },
                []
                { RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr); },
                host);
            Report("RelayoutPanels, one palette changed", mode, relayout, RelayoutLimitMs);
            within = within && relayout.max <= RelayoutLimitMs;
            changing->minHeight = changing->dockHeight = 80;

            // The first step of the animation such a change starts: the
            // areas laid out again and every docked palette moved and sized
            // (with the animation off the relayout finishes at once, so
            // this step is the finishing one).
            if (animate)
            {
                const Figures step = Measure(
                    [&](int run)
                    {
                        changing->minHeight = run % 2 ? 90 : 80;
                        changing->dockHeight = changing->minHeight;
                        RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
                    },
                    [] { AnimateDockStep(false); }, host);
                Report("one animation step", mode, step, AnimationStepLimitMs);
                within = within && step.max <= AnimationStepLimitMs;
                AnimateDockStep(true);
                changing->minHeight = changing->dockHeight = 80;
                RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
                Settle();
            }

            const Figures steady = Measure(
                [](int) {},
                []
                { RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr); },
                host);
            Report("RelayoutPanels, nothing changed", mode, steady, RelayoutLimitMs);
            within = within && steady.max <= RelayoutLimitMs;

            // The part of a relayout that fits every docked palette to its
            // area, measured alone.
            const Figures fit = Measure([](int) {}, [] { FitDockedPanels(); }, host);
            Report("  of which FitDockedPanels", mode, fit, 0);

            // A floating palette dragged down the left column and back.
            wxFrPanel* dragged = GetDockList(DockState::Floating).back();
            dragged->dockFlag = true;
            const Figures move = Measure(
                [&](int run)
                {
                    const int step = run % 40;
                    const int y = 40 + 15 * (step < 20 ? step : 40 - step);
                    dragged->Move(60, y);
                    DockTestHost::SetPointer(wxPoint(100, y + 10), true);
                },
                [&]
                {
                    wxMoveEvent event(dragged->GetPosition(), dragged->GetId());
                    event.SetEventObject(dragged);
                    dragged->OnMove(event);
                },
                host);
            Report("move step with its drop search", mode, move, MoveStepLimitMs);
            within = within && move.max <= MoveStepLimitMs;

            // The drag ends away from every area: the palette floats again.
            DockTestHost::SetPointer(wxPoint(600, 500), false);
            dragged->dockFlag = false;
            dragged->dragging = false;
            dragged->Move(600, 480);
            RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
            Settle();
        }

        Palettes.controller = nullptr;
        delete host;
        return within ? 0 : 1;
    }

private:
    static void BuildPalettes(DockTestHost* host)
    {
        int id = 3601;
        auto add = [&](int state, int width, int height, const wxPoint& at)
        {
            auto* palette = new wxFrPanel(host, id++, "Palette", "bench", wxString(), 0, state,
                                          nullptr, 0, false, nullptr, false, 1, 0, false);
            palette->minWidth = palette->userWidth = width;
            palette->minHeight = palette->dockHeight = height;
            palette->SetSize(wxRect(at, wxSize(width, height)));
            palette->Show();
        };
        for (int i = 0; i < 8; ++i)
            add(DockState::LeftColumn, 150, 80, wxPoint(0, 0));
        for (int i = 0; i < 6; ++i)
            add(DockState::RightColumn, 160, 100, wxPoint(0, 0));
        for (int i = 0; i < 6; ++i)
            add(DockState::AboveCanvas, 140, 40, wxPoint(0, 0));
        for (int i = 0; i < 5; ++i)
            add(DockState::Floating, 180, 120, wxPoint(400 + 40 * i, 300 + 30 * i));
    }

    // prepare runs before each call, unmeasured; the toolkit's events are
    // handled after it. The animation timer is stopped between calls, so
    // that each starts from a finished layout as far as the timer goes.
    Figures Measure(const std::function<void(int)>& prepare, const std::function<void()>& call,
                    DockTestHost* host)
    {
        std::vector<std::pair<double, double>> times;
        for (int run = 0; run < runs + 5; ++run)
        {
            prepare(run);
            const double cpuStart = ThreadCpuMilliseconds();
            const auto start = Clock::now();
            call();
            const double ms = Milliseconds(Clock::now() - start);
            const double cpu = ThreadCpuMilliseconds() - cpuStart;
            // The first few calls warm the caches up.
            if (run >= 5)
                times.emplace_back(ms, cpu);
            host->Timer()->Stop();
            Settle();
        }
        return Summarise(times);
    }

    // A limit of 0: a part of a measured call, reported without a target.
    // A target is a most: the slowest call is judged.
    static void Report(const char* what, const char* mode, const Figures& f, double limit)
    {
        std::printf("%-36s %s  median %6.3f ms  99%% %6.3f ms  max %6.3f ms", what, mode, f.median,
                    f.p99, f.max);
        std::printf(" (processor %6.3f ms)", f.maxCpu);
        if (limit > 0)
            std::printf("  max %s %.0f ms", f.max <= limit ? "within" : "OVER", limit);
        std::printf("\n");
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            Yield(true);
    }

    int runs = 200;
};

} // namespace

wxIMPLEMENT_APP(BenchApp);
