// Measures how long a worker thread's question takes to reach the GUI
// thread and how long its answer takes to reach the worker again: from the
// worker's call of wxInfo::ShowModal until the box is shown on the GUI
// thread, and from the answer until the worker runs on. The box is answered
// at once by a scripted modal runner; the GUI thread runs the toolkit's own
// event loop and shows the request as the main window does, through its
// busy loop. Needs a display (run under xvfb-run).
//
//     xvfb-run -a build/bench/bench_kit [--runs N]

#include "BenchRuns.h"
#include "BusyLoop.h"
#include "DialogHandOver.h"
#include "KitState.h"
#include "MainTiming.h"
#include "ModalRunner.h"
#include "TextTable.h"
#include "wxInfo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr double LimitMs = 50.0;

struct Sample
{
    Clock::time_point asked;
    Clock::time_point shown;
    Clock::time_point answered;
    Clock::time_point resumed;
};

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void Report(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    const double p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    std::printf("%-34s median %7.3f ms  99%% %7.3f ms  max %7.3f ms  %s\n", what, median, p99, values.back(),
                values.back() <= LimitMs ? "within 50 ms" : "OVER 50 ms");
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 1);
        BuildTextTable();
        frame = new wxFrame(nullptr, wxID_ANY, "bench_kit", wxPoint(100, 100), wxSize(400, 300));
        frame->Show();
        samples.resize(static_cast<size_t>(runs));

        SetGuiThreadId(std::this_thread::get_id());
        SetWorkerRequestPoster(
            [this](const wxThreadEvent& event)
            {
                wxQueueEvent(this, event.Clone());
                return true;
            });
        busy = std::make_unique<BusyLoop>(frame, GetSystemTiming(), BusyLoopHooks());
        Bind(wxEVT_THREAD, [this](wxThreadEvent& event) { busy->ShowWorkerRequest(event); });
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog)
        {
            if (current.load() < 0)
                return PressDialogButton(dialog, 5103);
            Sample& sample = samples[static_cast<size_t>(current.load())];
            sample.shown = Clock::now();
            const int answer = PressDialogButton(dialog, 5103);
            sample.answered = Clock::now();
            return answer;
        };
        SetModalRunner(runner);

        // The first box makes the toolkit load what every later one reuses
        // (theme, fonts); the program has shown its main window before any
        // worker asks, so one box is shown here first, unmeasured.
        const auto warmUp = Clock::now();
        wxInfo first(frame, 3, false, 12, "Replace the file?", "Question");
        first.ShowModal();
        std::printf("first box on the GUI thread (toolkit warm-up): %.3f ms\n", Milliseconds(Clock::now() - warmUp));

        worker = std::thread(
            [this]
            {
                for (int i = 0; i < runs; ++i)
                {
                    current = i;
                    Sample& sample = samples[static_cast<size_t>(i)];
                    wxInfo box(frame, 3, false, 12, "Replace the file?", "Question");
                    sample.asked = Clock::now();
                    const int answer = box.ShowModal();
                    sample.resumed = Clock::now();
                    if (answer != 4)
                        failed = true;
                }
                CallAfter([this] { ExitMainLoop(); });
            });
        return true;
    }

    int OnRun() override
    {
        wxApp::OnRun();
        return Finish();
    }

private:
    int Finish()
    {
        worker.join();
        busy.reset();
        SetModalRunner(ModalRunner());
        SetWorkerRequestPoster(nullptr);
        std::vector<double> toShown;
        std::vector<double> toResumed;
        for (const Sample& s : samples)
        {
            toShown.push_back(Milliseconds(s.shown - s.asked));
            toResumed.push_back(Milliseconds(s.resumed - s.answered));
        }
        std::printf("%d questions from a worker thread, answered at once\n", runs);
        Report("ShowModal until the box is shown", toShown);
        Report("answer until the worker runs on", toResumed);
        if (failed)
            std::printf("some answers did not come back\n");
        const bool within = *std::max_element(toShown.begin(), toShown.end()) <= LimitMs &&
                            *std::max_element(toResumed.begin(), toResumed.end()) <= LimitMs;
        return failed || !within ? 1 : 0;
    }

    int runs = 500;
    wxFrame* frame = nullptr;
    std::unique_ptr<BusyLoop> busy;
    std::thread worker;
    std::vector<Sample> samples;
    std::atomic<int> current{-1};
    std::atomic<bool> failed{false};
};

} // namespace

wxIMPLEMENT_APP(BenchApp);
