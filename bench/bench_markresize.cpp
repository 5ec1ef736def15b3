// Measures one motion step of a custom mark's resize on the sheet canvas
// with every snap option on: a rectangle mark on the sheet of a grid of 32
// positions (8 columns of 4) with 20 guides, selected in the mark tool, its
// lower right corner handle pressed and dragged in small steps along a
// circle. Each step is one motion event through the canvas's mouse handler:
// the handle snapped against every guide, position, the sheet and the trim
// box, the mark's new size, and the canvas's refresh with its immediate
// update. The same step over the free layout of 500 positions of the move's
// benchmark is measured after it, for comparison. Needs a display (run under
// xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_markresize [--runs N]

#include "BenchRuns.h"
#include "BenchTiming.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DisplayScale.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "Guidelines.h"
#include "Krizky.h"
#include "Montaz.h"
#include "PredvolbyData.h"
#include "SheetFixture.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxPlocha.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

namespace
{
constexpr double LimitMs = 5.0;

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

struct Layout
{
    const char* what;
    int columns;
    int rows;
    double pitchX;
    double pitchY;
    double width;
    double height;
    bool free;
};

// The steps of one resize over the layout, in milliseconds; empty when the
// handle could not be grabbed or a step did not resize the mark.
std::vector<double> ResizeSteps(const Layout& layout, int runs)
{
    auto* frame = new wxFrame(nullptr, EditMode::FrameWindowId, "bench_markresize", wxPoint(0, 0),
                              wxSize(1000, 700));
    Window window(frame);
    CProstredi controller(&window, UnitPoint, UnitPoint);
    controller.GetDocument().mode = DataProstredi::ModeExpert;
    PredvolbyData& settings = *controller.GetSettings();
    settings.GuidesShown = true;
    settings.GuidesLocked = false;
    settings.SnapTo = 1 | 2 | 4 | 8;
    EditMode mode;
    mode.m_tool = mode.m_baseTool = mode.m_lastEditTool = EditMode::Marks;
    auto* canvas =
        new wxPlocha(frame, wxPoint(0, 0), wxSize(960, 660), &controller, &mode, nullptr);
    canvas->UsePointerOutside([] { return false; });

    std::vector<double> lefts;
    std::vector<double> tops;
    for (int i = 0; i < layout.columns; ++i)
        lefts.push_back(12 + layout.pitchX * i);
    for (int i = 0; i < layout.rows; ++i)
        tops.push_back(12 + layout.pitchY * i);
    auto made = sheet_test::MakeGrid(&controller.GetDocument(), lefts, tops, layout.width,
                                     layout.height);
    made->freemode = layout.free;
    made->view.scale = 3;
    for (int i = 0; i < 10; ++i)
    {
        made->guidelines.guides.Add(Guideline(20 + 27.0 * i, true));
        made->guidelines.guides.Add(Guideline(15 + 29.0 * i, false));
    }
    made->layoutvalid = true;
    made->fittowindow = false;
    Montaz& m = *made;
    Krizky& marks = m.GetKrizky();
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
    while ((!canvas->IsShownOnScreen() || canvas->GetFullPaintCount() == 0) &&
           Clock::now() < giveUp)
        wxTheApp->Yield(true);

    // The lower right corner handle stands out from the corner of the mark
    // as drawn by the handles' reach.
    const MontazView& view = m.GetView();
    const FRect box = added.GetPlacedRect(marks.GetEditSheet(), false);
    const double reach = (ScaleForFont(4, 0.8f) / 2 + ScaleForFont(2, 0.8f)) / view.scale;
    const wxPoint press(
        static_cast<int>(std::lround((box.x + box.width + reach) * view.scale + view.originX)),
        static_cast<int>(std::lround((box.y + box.height + reach) * view.scale + view.originY)));
    const double widthBefore = added.width;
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
            const auto start = Clock::now();
            send(wxEVT_MOTION, at, true);
            // Until the repaint the step asked for has been drawn.
            const auto end = Clock::now() + std::chrono::seconds(5);
            while (paints() == before && Clock::now() < end)
                wxTheApp->Yield(true);
            steps.push_back(Milliseconds(Clock::now() - start));
            if (paints() == before)
            {
                steps.clear();
                break;
            }
        }
        send(wxEVT_LEFT_UP, press, false);
        if (added.width <= widthBefore)
            steps.clear();
    }
    // The canvas goes before the controller it points at.
    delete frame;
    return steps;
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
        InstallEditingServices();
        InstallPlochaServices();
        return true;
    }

    int OnRun() override
    {
        const Layout grid{"grid of 32", 8, 4, 35, 36, 30, 32, false};
        const Layout free{"free layout of 500", 25, 20, 11, 8.8, 10, 8, true};
        std::printf("a rectangle mark's corner resized, 20 guides, every snap option, %d steps\n",
                    runs);
        const std::vector<double> onGrid = ResizeSteps(grid, runs);
        const bool within = Report("one step, sheet of 32 positions", onGrid, LimitMs);
        const std::vector<double> onFree = ResizeSteps(free, runs);
        Report("one step, free layout of 500 positions", onFree, 10.0);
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
