// Measures two steps of the palette table over a main window as the
// plug-in's assembly makes it, in the expert mode:
// - opening the marks-details palette with every printer's-mark kind on, so
//   that every group box is built, until GTK has drawn the palette for the
//   first time (at most 300 ms); the marks palette it belongs to is open
//   already, and the details palette is closed again between runs;
// - the used-palettes pass after a recompute when every palette of a used
//   feature is open already, so that it opens nothing (at most 1 ms). One
//   pass takes microseconds, so a single run that the shared machine
//   preempts would decide the maximum: that limit is judged on the 99th
//   percentile, and the maximum is printed beside it.
// The program exits with 1 when a step is over its limit, or when a run
// built fewer boxes or the pass opened a window. Needs a display.
//
//     GDK_SCALE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_markpalettes [--runs N]

#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "CProstredi.h"
#include "DataProstredi.h"
#include "GtkScreen.h"
#include "KitDialogSeams.h"
#include "KitState.h"
#include "MarkPaletteBuilders.h"
#include "MarksServices.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "SheetPanelUpdates.h"
#include "WindowRegistry.h"
#include "wxCMYKColorSelect.h"
#include "wxGPanel.h"
#include "wxMainFrm.h"

#include <algorithm>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace
{

constexpr int MarksCommand = 3102;
constexpr int MarksWindow = 3602;
constexpr int DetailsCommand = 3119;
constexpr int DetailsWindow = 3619;
// The master switch of the printer's marks and every kind's switch.
constexpr int FirstMarkSwitch = 3820;
constexpr int LastMarkSwitch = 3833;

bool benchFailed = false;

bool ReportPercentile(const char* what, std::vector<double> times, double limit)
{
    if (times.empty())
        return false;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    const bool within = p99 <= limit;
    std::printf("%-44s %zu runs: median %.4f ms  99%% %.4f ms  max %.3f ms  limit %.0f ms  %s\n", what, times.size(),
                median, p99, times.back(), limit, within ? "within" : "OVER");
    return within;
}

int CountTopLevelWindows()
{
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (!window->IsBeingDeleted())
            ++count;
    return count;
}

// The group boxes of a window that have their content.
void CountBoxes(wxWindow* window, int& boxes, int& built)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* box = dynamic_cast<wxGPanel*>(child))
        {
            ++boxes;
            if (box->built)
                ++built;
        }
        CountBoxes(child, boxes, built);
    }
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 2);
        folder = std::filesystem::temp_directory_path() / ("vlx-bench-markpalettes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        if (!StartKitForBench(wxString::FromUTF8(folder.string())))
            return false;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        SetGuiThreadId(std::this_thread::get_id());
        // The palettes and their services as the plug-in's assembly hands
        // them over.
        InstallLayoutPanelCalls();
        InstallMarkPaletteCalls();
        InstallMarkColourDialog();
        InstallKitDialogSeams();
        InstallMarksServices();
        // No dialog may wait for an answer: any that opens is cancelled.
        ModalRunner runner;
        runner.runDialog = [](wxDialog&) { return static_cast<int>(wxID_CANCEL); };
        runner.runFileDialog = [](FileDialogRun&) { return static_cast<int>(wxID_CANCEL); };
        SetModalRunner(runner);
        CallAfter([this] { Run(); });
        return true;
    }
    int OnExit() override
    {
        benchFailed = failed;
        SetModalRunner(ModalRunner());
        std::filesystem::remove_all(folder);
        return 0;
    }

private:
    // Runs the toolkit until the flag is set or about ten seconds passed.
    static bool WaitFor(const bool& flag)
    {
        for (int i = 0; i < 2000 && !flag; ++i)
        {
            wxTheApp->Yield(true);
            if (!flag)
                wxMilliSleep(5);
        }
        return flag;
    }

    // Closes the details palette and lets the toolkit delete it: the
    // palette leaves the registry before it is deleted, and a deletion left
    // pending would be done, and timed, in the next opening.
    static bool CloseDetails()
    {
        wxWindow* details = LookupWindow(DetailsWindow);
        if (!details)
            return true;
        wxWeakRef<wxWindow> alive(details);
        details->Close(true);
        for (int i = 0; i < 400 && (alive || LookupWindow(DetailsWindow)); ++i)
        {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            wxMilliSleep(1);
        }
        return !alive && LookupWindow(DetailsWindow) == nullptr;
    }

    std::vector<double> TimeDetailsOpening(wxMainFrm& frame)
    {
        std::vector<double> times;
        for (int run = 0; run < runs && !failed; ++run)
        {
            if (!CloseDetails())
            {
                std::printf("the details palette did not close\n");
                failed = true;
                break;
            }
            bool drawn = false;
            Clock::time_point end;
            const Clock::time_point start = Clock::now();
            frame.ShowPalette(DetailsCommand, true, 7, true, wxPoint(-1, -1), false);
            wxWindow* details = LookupWindow(DetailsWindow);
            if (!details || !CallAfterFirstDraw(details, [&] {
                    end = Clock::now();
                    drawn = true;
                }))
            {
                std::printf("the details palette did not open\n");
                failed = true;
                break;
            }
            if (!WaitFor(drawn))
            {
                std::printf("the details palette was never drawn\n");
                failed = true;
                break;
            }
            times.push_back(Milliseconds(end - start));
            int boxes = 0;
            int built = 0;
            CountBoxes(details, boxes, built);
            if (run == 0)
                std::printf("details palette: %d group boxes, %d built\n", boxes, built);
            if (boxes == 0 || built < boxes)
            {
                std::printf("run %d: %d of %d group boxes built\n", run, built, boxes);
                failed = true;
            }
        }
        return times;
    }

    std::vector<double> TimeUsedPalettesPass(wxMainFrm& frame, CProstredi& controller)
    {
        // The recompute the pass follows; it opens what is used, once.
        controller.InvalidateLayout(false);
        controller.RefreshViews(true, true, false, false, true);
        frame.ShowUsedPalettes();
        for (int i = 0; i < 20; ++i)
        {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        const int windows = CountTopLevelWindows();
        std::vector<double> times;
        const int passes = runs * 50;
        for (int run = 0; run < passes; ++run)
        {
            const Clock::time_point start = Clock::now();
            frame.ShowUsedPalettes();
            times.push_back(Milliseconds(Clock::now() - start));
        }
        if (CountTopLevelWindows() != windows)
        {
            std::printf("the used-palettes pass opened a window\n");
            failed = true;
        }
        // The pass measured is the live one: with the marks palette gone
        // (the marks stay on) it opens it again.
        if (wxWindow* marks = LookupWindow(MarksWindow))
        {
            marks->Close(true);
            for (int i = 0; i < 400 && LookupWindow(MarksWindow); ++i)
            {
                wxTheApp->ProcessPendingEvents();
                wxTheApp->ProcessIdle();
                wxMilliSleep(1);
            }
        }
        frame.ShowUsedPalettes();
        if (!LookupWindow(MarksWindow))
        {
            std::printf("the used-palettes pass did not reopen the marks palette\n");
            failed = true;
        }
        return times;
    }

    void Run()
    {
        auto* frame = new wxMainFrm(wxString());
        frame->PrepareFirstShow();
        frame->SetShown();
        frame->Raise();
        frame->FinishStartup();
        frame->UpdateAfterFirstShow();
        frame->Show();
        CProstredi& controller = *frame->GetController();
        controller.SetMode(DataProstredi::ModeExpert, false, false, 0);
        Montaz& current = *controller.GetCurrentMontaz();
        int on = 0;
        for (int id = FirstMarkSwitch; id <= LastMarkSwitch; ++id)
        {
            controller.DoImpositionCommand(id, 1, false, false);
            bool checked = false;
            if (current.GetCommandCheck(id, checked) && checked)
                ++on;
        }
        std::printf("mark switches on: %d of %d\n", on, LastMarkSwitch - FirstMarkSwitch + 1);
        frame->ShowPalette(MarksCommand, true, 7, true, wxPoint(-1, -1), false);

        const std::vector<double> opening = TimeDetailsOpening(*frame);
        // The details palette stays open for the pass: every used palette
        // is there already.
        if (!failed && !LookupWindow(DetailsWindow))
            frame->ShowPalette(DetailsCommand, true, 7, true, wxPoint(-1, -1), false);
        const std::vector<double> passes = TimeUsedPalettesPass(*frame, controller);

        failed = !Report("open the marks details (every kind on)", opening, 300.0) || failed;
        failed = !ReportPercentile("used-palettes pass that opens nothing", passes, 1.0) || failed;
        Finish(frame);
    }

    void Finish(wxMainFrm* frame)
    {
        wxWeakRef<wxMainFrm> gone(frame);
        frame->Close(true);
        for (int i = 0; i < 200 && gone; ++i)
        {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            wxMilliSleep(5);
        }
        ExitMainLoop();
    }

    std::filesystem::path folder;
    int runs = 20;
    bool failed = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    wxEntry(argc, argv);
    return benchFailed ? 1 : 0;
}
