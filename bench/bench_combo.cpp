// Measures how long an owner-drawn combo of 500 entries takes to open: from
// the call that opens the list until the list has been painted, with the
// chosen entry in the middle of the list (so that the list opens scrolled).
// The list is closed again between runs. The target is a most, so every
// opening is judged, the process's first among them: another combo of 300
// entries opens first, as the first list a session opens, while the
// toolkit still loads what a popup needs; then the measured combo's first
// opening (its own popup made and mapped) and its later ones. Needs a
// display (run under xvfb-run).
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_combo [--runs N]

#include "BenchTiming.h"
#include "BenchRuns.h"
#include "wxVComboCtrl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

namespace
{


constexpr double LimitMs = 50.0;
constexpr int Entries = 500;

wxVComboCtrl* MakeCombo(wxWindow* parent, int id, int entries)
{
    auto* combo = new wxVComboCtrl(parent, id, wxString(), true);
    for (int i = 0; i < entries; ++i)
        combo->AddItem(wxString::Format("Field %d of the variable data file", i), i, wxString::Format("f%d", i));
    combo->RecalcListWidth();
    combo->SetSize(200, -1);
    combo->SetSelection(entries / 2);
    return combo;
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 1);
        return true;
    }

    // Measures instead of running the main loop; the exit code says whether
    // every measured opening was within the target.
    int OnRun() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_combo", wxPoint(100, 100), wxSize(400, 300));
        wxVComboCtrl* sessionFirst = MakeCombo(frame, 7601, 300);
        wxVComboCtrl* combo = MakeCombo(frame, 7600, Entries);
        combo->Move(0, 40);
        frame->Show();
        Settle();

        double processFirst = 0;
        const double cpuBefore = ThreadCpuMilliseconds();
        bool failed = !Open(sessionFirst, processFirst);
        // The processor time of that opening, beside its wall time: the
        // rest is waiting, for the X server or for a processor.
        const double processFirstCpu = ThreadCpuMilliseconds() - cpuBefore;
        double ms = 0;

        double first = 0;
        failed = !Open(combo, first) || failed;
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
        {
            failed = !Open(combo, ms) || failed;
            times.push_back(ms);
        }
        frame->Destroy();

        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        const double slowest = std::max({processFirst, first, times.back()});
        const bool within = slowest <= LimitMs;
        std::printf("the process's first list (another combo, 300 entries): %.3f ms (processor %.3f ms, with "
                    "its closing)\n",
                    processFirst, processFirstCpu);
        std::printf("opening a combo of %d entries until its list is painted\n", Entries);
        std::printf("first opening %.3f ms; %d more: median %.3f ms  99%% %.3f ms  max %.3f ms\n", first, runs,
                    median, p99, times.back());
        std::printf("slowest opening %.3f ms  %s\n", slowest, within ? "within 50 ms" : "OVER 50 ms");
        if (failed)
            std::printf("some openings did not show the list with the chosen entry\n");
        return failed || !within ? 1 : 0;
    }

private:
    // Opens the list, waits for its paint, and closes it again; false when
    // the list did not show with the chosen entry highlighted.
    bool Open(wxVComboCtrl* combo, double& ms)
    {
        bool painted = false;
        wxWindow* list = combo->GetPopup()->GetList();
        const auto mark = [&painted](wxPaintEvent& event)
        {
            painted = true;
            event.Skip();
        };
        list->Bind(wxEVT_PAINT, mark);
        const auto start = Clock::now();
        combo->Popup();
        const auto giveUp = start + std::chrono::seconds(5);
        while (!painted && Clock::now() < giveUp)
            Yield(true);
        ms = Milliseconds(Clock::now() - start);
        list->Unbind(wxEVT_PAINT, mark);
        const bool ok = painted && combo->IsPopupShown() && combo->GetPopup()->hot == combo->GetSelection();
        combo->HidePopup(true);
        Settle();
        return ok;
    }

    // Lets the toolkit finish mapping and painting what is on screen.
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            Yield(true);
    }

    int runs = 100;
};

} // namespace

wxIMPLEMENT_APP(BenchApp);
