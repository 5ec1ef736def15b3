// Measures one motion step of a position drag on the sheet canvas with every
// snap option on: a free layout of 500 positions (25 columns of 20) with 20
// guides, the first position pressed and dragged in small steps along a
// circle. Each step is one motion event through the canvas's mouse handler:
// the snapping against every guide, position, the sheet and the trim box,
// the move of the selected position, and the canvas's refresh with its
// immediate update. The snapping and the move alone are timed apart. The
// slowest steps are listed with their processor time and what their paint
// drew: the parts of the sheet drawn anew and the parts where only a snap
// line came or went. Needs a display (run under xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_plochamove [--runs N]

#include "BenchRuns.h"
#include "BenchSheetCanvas.h"
#include "BenchTiming.h"
#include "CProstredi.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "Montaz.h"
#include "PlochaMove.h"
#include "PredvolbyData.h"
#include "wxPlocha.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <wx/app.h>

namespace
{
constexpr double LimitMs = 10.0;

void Report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.3f ms  99%% %.3f ms  max %.3f ms\n", what, times[times.size() / 2],
                times[std::min(times.size() - 1, times.size() * 99 / 100)], times.back());
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 1);
        StartCanvasForBench();
        return true;
    }

    int OnRun() override
    {
        auto sheet = std::make_unique<BenchSheetCanvas>("bench_plochamove", EditMode::Select);
        wxPlocha* canvas = sheet->canvas;
        const PredvolbyData& settings = *sheet->controller.GetSettings();
        Montaz& m = sheet->Show(sheet->MakeGrid({25, 20, 11.0, 8.8, 10, 8, true}));

        // The first position's middle: sheet (17, 16).
        const MontazView& view = m.GetView();
        const wxPoint press(static_cast<int>(17 * view.scale + view.originX),
                            static_cast<int>(16 * view.scale + view.originY));
        sheet->Send(wxEVT_LEFT_DOWN, press, true);
        bool failed = canvas->GetDragState() != 7;
        // The press selected the position: its repaint is no step's.
        {
            const auto end = Clock::now() + std::chrono::seconds(5);
            while (canvas->IsRedrawPending() && Clock::now() < end)
                Yield(true);
        }

        std::vector<double> steps;
        std::vector<double> withPaint;
        std::vector<BenchStep> record;
        int snapped = 0;
        // A step repaints the parts of the sheet it changed.
        const auto drawn = [&]
        { return canvas->GetFullPaintCount() + canvas->GetPartPaintCount(); };
        const int paintsBefore = drawn();
        const int fullBefore = canvas->GetFullPaintCount();
        for (int run = 0; run < runs; ++run)
        {
            const double angle = run * 0.05;
            const wxPoint at(press.x + static_cast<int>(120 * std::cos(angle)) + 40,
                             press.y + static_cast<int>(90 * std::sin(angle)) + 40);
            const int before = drawn();
            const double cpuStart = ThreadCpuMilliseconds();
            const auto start = Clock::now();
            sheet->Send(wxEVT_MOTION, at, true);
            steps.push_back(Milliseconds(Clock::now() - start));
            const double cpu = ThreadCpuMilliseconds() - cpuStart;
            snapped += canvas->IsSnappedX() || canvas->IsSnappedY() ? 1 : 0;
            // Until the repaint the step asked for has been drawn.
            const auto end = Clock::now() + std::chrono::seconds(5);
            while (drawn() == before && Clock::now() < end)
                Yield(true);
            withPaint.push_back(Milliseconds(Clock::now() - start));
            record.push_back(BenchStep::After(*canvas, steps.back(), cpu));
            failed = failed || drawn() == before;
        }
        const int paints = drawn() - paintsBefore;
        const int fullPaints = canvas->GetFullPaintCount() - fullBefore;
        sheet->Send(wxEVT_LEFT_UP, press, false);

        // The snapping and the move alone.
        MoveSnapSubject subject;
        subject.rect = m.GetPosition(0).GetRect();
        subject.bleedRect = m.GetPosition(0).GetActiveBleedRect();
        MoveSnapOptions options;
        options.flags = settings.SnapTo.load();
        options.tolerance = MoveSnapTolerance(view.scale);
        options.slack = MoveOverlapSlack(UnitPoint);
        m.positions[0].selectedfront = true;
        m.RememberSelectedPositionOrigins();
        std::vector<double> alone;
        for (int run = 0; run < runs; ++run)
        {
            const double angle = run * 0.05;
            const auto start = Clock::now();
            const MoveSnapResult r = SnapMove(m, subject, options, 40 * std::cos(angle) + 13,
                                              30 * std::sin(angle) + 13, true, true);
            m.MoveSelectedPositions(FPoint(r.dx, r.dy));
            alone.push_back(Milliseconds(Clock::now() - start));
        }

        std::printf("500 positions, 20 guides, every snap option, %d steps (%d snapped, %d "
                    "paints, %d of the whole sheet)\n",
                    runs, snapped, paints, fullPaints);
        Report("snapping and moving alone", alone);
        Report("one motion step through the canvas's handler", steps);
        Report("the step with the repaint of the sheet", withPaint);
        ReportSlowest(record, 8);
        std::sort(steps.begin(), steps.end());
        const bool within = steps.back() <= LimitMs;
        std::printf("%s\n", within ? "every step within 10 ms" : "a step OVER 10 ms");
        sheet.reset();
        SetEditingServices(EditingServices());
        return failed || !within ? 1 : 0;
    }

private:
    int runs = 200;
};
} // namespace

wxIMPLEMENT_APP(BenchApp);
