#pragma once
// The start of the sheet canvas benchmarks: a canvas in a frame of its own
// over a controller with the guides shown and every snap option on, showing a
// grid of positions with 20 guides as the job's only imposition.

#include "BenchTiming.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DisplayScale.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "Guidelines.h"
#include "Montaz.h"
#include "PredvolbyData.h"
#include "SheetFixture.h"
#include "StubMainWindow.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxPlocha.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

// What the canvas needs before its first window: the window register, the
// scaled sizes, the texts and the editing services.
inline void StartCanvasForBench()
{
    InitWindowRegistry();
    BuildScaledSizes();
    BuildTextTable();
    InstallEditingServices();
    InstallPlochaServices();
}

// Columns by rows of positions, width by height each, pitchX and pitchY
// apart from a first one at (12, 12); a free layout or a fixed one.
struct BenchGrid
{
    int columns;
    int rows;
    double pitchX;
    double pitchY;
    double width;
    double height;
    bool free;
};

class BenchSheetCanvas
{
public:
    // The canvas with the given tool chosen (EditMode's tools).
    BenchSheetCanvas(const char* title, int tool)
        : frame(new wxFrame(nullptr, EditMode::FrameWindowId, title, wxPoint(0, 0),
                            wxSize(1000, 700))),
          window(frame), controller(&window, UnitPoint, UnitPoint)
    {
        controller.GetDocument().mode = DataProstredi::ModeExpert;
        PredvolbyData& settings = *controller.GetSettings();
        settings.GuidesShown = true;
        settings.GuidesLocked = false;
        settings.SnapTo = 1 | 2 | 4 | 8;
        mode.m_tool = mode.m_baseTool = mode.m_lastEditTool = tool;
        // As the main window's frame: its colour is left to the toolkit,
        // without an erase under every repaint of the canvas.
        frame->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
        canvas = new wxPlocha(frame, wxPoint(0, 0), wxSize(960, 660), &controller, &mode, nullptr);
    }
    // The canvas goes before the controller it points at.
    ~BenchSheetCanvas() { delete frame; }
    BenchSheetCanvas(const BenchSheetCanvas&) = delete;
    BenchSheetCanvas& operator=(const BenchSheetCanvas&) = delete;

    // The grid at scale 3, laid out, with 10 upright guides and 10 level
    // ones; not in the job yet, so that marks can be added first.
    std::unique_ptr<Montaz> MakeGrid(const BenchGrid& grid)
    {
        std::vector<double> lefts;
        std::vector<double> tops;
        for (int i = 0; i < grid.columns; ++i)
            lefts.push_back(12 + grid.pitchX * i);
        for (int i = 0; i < grid.rows; ++i)
            tops.push_back(12 + grid.pitchY * i);
        auto made =
            sheet_test::MakeGrid(&controller.GetDocument(), lefts, tops, grid.width, grid.height);
        made->freemode = grid.free;
        made->view.scale = 3;
        for (int i = 0; i < 10; ++i)
        {
            made->guidelines.guides.Add(Guideline(20 + 27.0 * i, true));
            made->guidelines.guides.Add(Guideline(15 + 29.0 * i, false));
        }
        made->layoutvalid = true;
        made->fittowindow = false;
        return made;
    }

    // Makes the imposition the job's only one, shows the frame and waits up
    // to 10 s until the canvas is on the screen and painted once.
    Montaz& Show(std::unique_ptr<Montaz> made)
    {
        Montaz& m = *made;
        CSkupMont& job = *controller.GetJob();
        job.RemoveAllMontaz();
        job.AppendMontaz(std::move(made));
        job.RebuildOrder();
        job.currentid = m.GetId();
        job.currenttab = 0;
        canvas->AttachToJob();
        canvas->SetCanvasVirtualSize(wxSize(2200, 1200));
        frame->Show();
        using Clock = std::chrono::steady_clock;
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while ((!canvas->IsShownOnScreen() || canvas->GetFullPaintCount() == 0) &&
               Clock::now() < giveUp)
            wxTheApp->Yield(true);
        return m;
    }

    // One mouse event through the canvas's handler, as the toolkit sends it.
    void Send(wxEventType type, const wxPoint& at, bool left)
    {
        wxMouseEvent event(type);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = left;
        event.SetEventObject(canvas);
        canvas->OnMouseEvent(event);
    }

    wxFrame* frame;
    StubMainWindow window;
    CProstredi controller;
    EditMode mode;
    wxPlocha* canvas = nullptr;
};

// What one measured step repainted, to tell why the slowest steps were slow.
struct BenchStep
{
    double ms = 0.0;
    // The processor time of the step: beside ms it tells work from waiting.
    double cpuMs = 0.0;
    bool whole = false;
    // The parts of the sheet drawn anew, and those where only lines were.
    int parts = 0;
    long long area = 0;
    int lineParts = 0;
    long long lineArea = 0;
    // The box around every part: the toolkit paints through one buffer of
    // this size.
    wxRect extent;

    // The last paint of the canvas after a step of ms milliseconds.
    static BenchStep After(const wxPlocha& canvas, double ms, double cpuMs)
    {
        BenchStep step;
        step.ms = ms;
        step.cpuMs = cpuMs;
        step.whole = canvas.WasLastPaintWhole();
        const auto add = [&step](const std::vector<wxRect>& parts, int& count, long long& area)
        {
            count = static_cast<int>(parts.size());
            for (const wxRect& part : parts)
            {
                area += static_cast<long long>(part.width) * part.height;
                step.extent = step.extent.IsEmpty() ? part : step.extent.Union(part);
            }
        };
        add(canvas.GetLastPaintedParts(), step.parts, step.area);
        add(canvas.GetLastPaintedLineParts(), step.lineParts, step.lineArea);
        if (step.whole)
        {
            step.extent = wxRect(wxPoint(0, 0), canvas.GetClientSize());
            step.area = static_cast<long long>(step.extent.width) * step.extent.height;
        }
        return step;
    }
};

// The slowest few steps with what they repainted, and the median area of the
// sheet drawn anew.
inline void ReportSlowest(std::vector<BenchStep> steps, std::size_t count)
{
    if (steps.empty())
        return;
    std::vector<long long> areas;
    for (const BenchStep& step : steps)
        areas.push_back(step.area);
    std::sort(areas.begin(), areas.end());
    std::printf("sheet drawn anew a step: median %lld px, max %lld px\n", areas[areas.size() / 2],
                areas.back());
    std::sort(steps.begin(), steps.end(),
              [](const BenchStep& a, const BenchStep& b) { return a.ms > b.ms; });
    std::printf("slowest steps:\n");
    for (std::size_t i = 0; i < std::min(count, steps.size()); ++i)
    {
        const BenchStep& s = steps[i];
        std::printf("  %7.3f ms (processor %7.3f ms)  %s: sheet %d part(s) %lld px, lines %d "
                    "part(s) %lld px, around %dx%d\n",
                    s.ms, s.cpuMs, s.whole ? "whole" : "parts", s.parts, s.area, s.lineParts,
                    s.lineArea, s.extent.width, s.extent.height);
    }
}
