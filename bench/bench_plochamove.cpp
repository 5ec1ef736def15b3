// Measures one motion step of a position drag on the sheet canvas with every
// snap option on: a free layout of 500 positions (25 columns of 20) with 20
// guides, the first position pressed and dragged in small steps along a
// circle. Each step is one motion event through the canvas's mouse handler:
// the snapping against every guide, position, the sheet and the trim box,
// the move of the selected position, and the canvas's refresh with its
// immediate update. The snapping and the move alone are timed apart. Needs
// a display (run under xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_plochamove [--runs N]

#include "BenchRuns.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DisplayScale.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "Guidelines.h"
#include "Montaz.h"
#include "PlochaMove.h"
#include "PredvolbyData.h"
#include "SheetFixture.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxPlocha.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double LimitMs = 10.0;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

class Window : public ControllerMainWindow
{
public:
    explicit Window(wxFrame* frame) : frame(frame) {}
    wxWindow* GetWindow() const override { return frame; }
    void RefreshViews(bool, bool, bool, bool, bool) override {}
    void UpdateImpositionTabs() override {}
    void UpdateUnitControls() override {}
    int GetToolState() const override { return 0; }
    void SetToolState(int) override {}
    wxFrame* frame;
};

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
        InitWindowRegistry();
        BuildScaledSizes();
        BuildTextTable();
        return true;
    }

    int OnRun() override
    {
        auto* frame = new wxFrame(nullptr, EditMode::FrameWindowId, "bench_plochamove",
                                  wxPoint(0, 0), wxSize(1000, 700));
        Window window(frame);
        CProstredi controller(&window, UnitPoint, UnitPoint);
        controller.GetDocument().mode = DataProstredi::ModeExpert;
        PredvolbyData& settings = *controller.GetSettings();
        settings.GuidesShown = true;
        settings.GuidesLocked = false;
        settings.SnapTo = 1 | 2 | 4 | 8;
        InstallEditingServices();
        InstallPlochaServices();
        EditMode mode;
        auto* canvas =
            new wxPlocha(frame, wxPoint(0, 0), wxSize(960, 660), &controller, &mode, nullptr);
        canvas->UsePointerOutside([] { return false; });

        std::vector<double> lefts;
        std::vector<double> tops;
        for (int i = 0; i < 25; ++i)
            lefts.push_back(12 + 11.0 * i);
        for (int i = 0; i < 20; ++i)
            tops.push_back(12 + 8.8 * i);
        auto made = sheet_test::MakeGrid(&controller.GetDocument(), lefts, tops, 10, 8);
        made->freemode = true;
        made->view.scale = 3;
        for (int i = 0; i < 10; ++i)
        {
            made->guidelines.guides.Add(Guideline(20 + 27.0 * i, true));
            made->guidelines.guides.Add(Guideline(15 + 29.0 * i, false));
        }
        made->layoutvalid = true;
        made->fittowindow = false;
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
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        // Until the window is on the screen and painted once: the first
        // exposure of a window is no step of a drag.
        while ((!canvas->IsShownOnScreen() || canvas->GetFullPaintCount() == 0) &&
               Clock::now() < giveUp)
            Yield(true);

        // The first position's middle: sheet (17, 16).
        const MontazView& view = m.GetView();
        const wxPoint press(static_cast<int>(17 * view.scale + view.originX),
                            static_cast<int>(16 * view.scale + view.originY));
        const auto send = [&](wxEventType type, const wxPoint& at, bool left)
        {
            wxMouseEvent event(type);
            event.m_x = at.x;
            event.m_y = at.y;
            event.m_leftDown = left;
            event.SetEventObject(canvas);
            canvas->OnMouseEvent(event);
        };
        send(wxEVT_LEFT_DOWN, press, true);
        bool failed = canvas->GetDragState() != 7;

        std::vector<double> steps;
        std::vector<double> withPaint;
        int snapped = 0;
        const int paintsBefore = canvas->GetFullPaintCount();
        for (int run = 0; run < runs; ++run)
        {
            const double angle = run * 0.05;
            const wxPoint at(press.x + static_cast<int>(120 * std::cos(angle)) + 40,
                             press.y + static_cast<int>(90 * std::sin(angle)) + 40);
            const int before = canvas->GetFullPaintCount();
            const auto start = Clock::now();
            send(wxEVT_MOTION, at, true);
            steps.push_back(Milliseconds(Clock::now() - start));
            snapped += canvas->IsSnappedX() || canvas->IsSnappedY() ? 1 : 0;
            // Until the repaint the step asked for has been drawn.
            const auto end = Clock::now() + std::chrono::seconds(5);
            while (canvas->GetFullPaintCount() == before && Clock::now() < end)
                Yield(true);
            withPaint.push_back(Milliseconds(Clock::now() - start));
            failed = failed || canvas->GetFullPaintCount() == before;
        }
        const int paints = canvas->GetFullPaintCount() - paintsBefore;
        send(wxEVT_LEFT_UP, press, false);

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
                    "paints)\n",
                    runs, snapped, paints);
        Report("snapping and moving alone", alone);
        Report("one motion step through the canvas's handler", steps);
        Report("the step with the repaint of the sheet", withPaint);
        std::sort(steps.begin(), steps.end());
        const bool within = steps.back() <= LimitMs;
        std::printf("%s\n", within ? "every step within 10 ms" : "a step OVER 10 ms");
        // The canvas goes before the controller it points at.
        delete frame;
        SetEditingServices(EditingServices());
        return failed || !within ? 1 : 0;
    }

private:
    int runs = 200;
};
} // namespace

wxIMPLEMENT_APP(BenchApp);
