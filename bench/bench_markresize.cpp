// Measures one motion step of a custom mark's resize on the sheet canvas
// with every snap option on: a rectangle mark on the sheet of a grid of 32
// positions (8 columns of 4) with 20 guides, selected in the mark tool, its
// lower right corner handle pressed and dragged in small steps along a
// circle. Each step is one motion event through the canvas's mouse handler:
// the handle snapped against every guide, position, the sheet and the trim
// box, the mark's new size, and the canvas's refresh with its immediate
// update. The same step over the free layout of 500 positions of the move's
// benchmark is measured after it, for comparison. The slowest steps of each
// are listed with what their paint drew. Needs a display (run under
// xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_markresize [--runs N]

#include "BenchRuns.h"
#include "BenchSheetCanvas.h"
#include "BenchTiming.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DisplayScale.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "Krizky.h"
#include "Montaz.h"
#include "wxPlocha.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include <wx/app.h>

namespace
{
constexpr double LimitMs = 5.0;

// The steps of one resize over the layout, in milliseconds; empty when the
// handle could not be grabbed or a step did not resize the mark.
std::vector<double> ResizeSteps(const BenchGrid& layout, int runs, std::vector<BenchStep>& record)
{
    BenchSheetCanvas sheet("bench_markresize", EditMode::Marks);
    wxPlocha* canvas = sheet.canvas;
    auto made = sheet.MakeGrid(layout);
    Krizky& marks = made->GetKrizky();
    marks.markson = marks.custmarkson = true;
    // 40 by 10 below the grid of 32, within the canvas's window: centred on
    // the sheet's middle (150, 100) and moved from there.
    CustomMark mark(CustomMark::KindRectangle, UnitPoint, UnitPoint);
    mark.positions.SetOnSheet();
    mark.width = 40;
    mark.height = 10;
    mark.offsetX = -30;
    mark.offsetY = 65;
    CustomMark& added = marks.GetCustomMarks().AddMark(mark);
    marks.GetCustomMarks().SelectMark(marks.GetCustomMarks().GetCount() - 1, false, false);

    Montaz& m = sheet.Show(std::move(made));

    // The lower right corner handle stands out from the corner of the mark
    // as drawn by the handles' reach.
    const MontazView& view = m.GetView();
    const FRect box = added.GetPlacedRect(marks.GetEditSheet(), false);
    const double reach = (ScaleForFont(4, 0.8f) / 2 + ScaleForFont(2, 0.8f)) / view.scale;
    const wxPoint press(
        static_cast<int>(std::lround((box.x + box.width + reach) * view.scale + view.originX)),
        static_cast<int>(std::lround((box.y + box.height + reach) * view.scale + view.originY)));
    const double widthBefore = added.width;
    sheet.Send(wxEVT_LEFT_DOWN, press, true);
    std::vector<double> steps;
    if (canvas->GetDragState() == 14 && canvas->GetHandleCode() == 16)
    {
        for (int run = 0; run < runs; ++run)
        {
            const double angle = run * 0.05;
            const wxPoint at(press.x + static_cast<int>(30 * std::cos(angle)) + 30,
                             press.y + static_cast<int>(8 * std::sin(angle)));
            // A step repaints the parts of the sheet it changed.
            const auto paints = [&]
            { return canvas->GetFullPaintCount() + canvas->GetPartPaintCount(); };
            const int before = paints();
            const double cpuStart = ThreadCpuMilliseconds();
            const auto start = Clock::now();
            sheet.Send(wxEVT_MOTION, at, true);
            // Until the repaint the step asked for has been drawn.
            const auto end = Clock::now() + std::chrono::seconds(5);
            while (paints() == before && Clock::now() < end)
                wxTheApp->Yield(true);
            steps.push_back(Milliseconds(Clock::now() - start));
            record.push_back(
                BenchStep::After(*canvas, steps.back(), ThreadCpuMilliseconds() - cpuStart));
            if (paints() == before)
            {
                steps.clear();
                break;
            }
        }
        sheet.Send(wxEVT_LEFT_UP, press, false);
        if (added.width <= widthBefore)
            steps.clear();
    }
    return steps;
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
        const BenchGrid grid{8, 4, 35, 36, 30, 32, false};
        const BenchGrid free{25, 20, 11, 8.8, 10, 8, true};
        std::printf("a rectangle mark's corner resized, 20 guides, every snap option, %d steps\n",
                    runs);
        std::vector<BenchStep> gridRecord;
        std::vector<BenchStep> freeRecord;
        const std::vector<double> onGrid = ResizeSteps(grid, runs, gridRecord);
        const std::vector<double> onFree = ResizeSteps(free, runs, freeRecord);
        const bool within = Report("one step, sheet of 32 positions", onGrid, LimitMs);
        Report("one step, free layout of 500 positions", onFree, 10.0);
        std::printf("sheet of 32 positions: ");
        ReportSlowest(gridRecord, 6);
        std::printf("free layout of 500 positions: ");
        ReportSlowest(freeRecord, 6);
        SetEditingServices(EditingServices());
        if (onGrid.empty() || onFree.empty())
            std::printf("a resize did not grab its handle, repaint or resize the mark\n");
        return onGrid.empty() || onFree.empty() || !within ? 1 : 0;
    }

private:
    int runs = 200;
};
} // namespace

wxIMPLEMENT_APP(BenchApp);
