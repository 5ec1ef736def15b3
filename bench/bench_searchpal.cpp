// Measures the variable-data search palette's update-UI pass when nothing
// changed (at most 1 ms): the palette open in the expert mode over a main
// window whose job prints one record of a 200-record data file on each of
// its 200 sheets, the search finished and its results shown, first with no
// hit chosen and then with a hit of the widest list current. Each run hands
// the palette one update-UI event as the toolkit's idle sweep does; the
// limit is judged on the 99th percentile. Needs a display.
//
//     GDK_SCALE=1 GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_searchpal [--runs N]

#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "CProstredi.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "ImportFile.h"
#include "KitState.h"
#include "Krizky.h"
#include "Montaz.h"
#include "PredvolbyData.h"
#include "SearchPaletteSeam.h"
#include "VyskytyCM.h"
#include "WindowRegistry.h"
#include "wxFindLong.h"
#include "wxMainFrm.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace
{

constexpr int Sheets = 200;

bool benchFailed = false;

// One pass takes microseconds, so a single run that the shared machine
// preempts would decide the maximum: the limit is judged on the 99th
// percentile, and the maximum is printed beside it.
bool ReportPercentile(const char* what, std::vector<double> times)
{
    constexpr double LimitMs = 1.0;
    if (times.empty())
        return false;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    const bool within = p99 <= LimitMs;
    std::printf("%-40s %zu runs: median %.4f ms  99%% %.4f ms  max %.3f ms  limit %.0f ms  %s\n", what,
                times.size(), median, p99, times.back(), LimitMs, within ? "within" : "OVER");
    return within;
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 10);
        folder = std::filesystem::temp_directory_path() / ("vlx-bench-searchpal-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        if (!StartKitForBench(wxString::FromUTF8(folder.string())))
            return false;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        SetGuiThreadId(std::this_thread::get_id());
        InstallSearchPalette();
        CallAfter([this] { Run(); });
        return true;
    }
    int OnExit() override
    {
        benchFailed = failed;
        std::filesystem::remove_all(folder);
        return 0;
    }

private:
    // A one-sided imposition of 200 sheets; its text mark on the sheet
    // shows the name of one record per sheet, of lengths that differ.
    void MakeJob(CProstredi& controller)
    {
        const std::filesystem::path data = folder / "names.csv";
        {
            std::ofstream out(data);
            out << "Name\n";
            for (int i = 0; i < Sheets; ++i)
                out << "Name " << std::string(1 + (i * 37) % 41, 'x') << ' ' << i << '\n';
        }
        Montaz& m = *controller.GetCurrentMontaz();
        m.SetGridSize(1, 1, false, nullptr);
        m.onesided = true;
        m.sheetcount = Sheets;
        m.sheets.SetSheetCount(Sheets);
        m.currentsheet = 1;
        m.GetKrizky().markson = true;
        m.GetKrizky().custmarkson = true;
        ImportFile& file = m.GetImportFile();
        file.SetFileName(wxString::FromUTF8(data.string()));
        file.GetSettings().namesinfirstrow = true;
        file.GetSettings().ignorefirstrow = true;
        if (!file.Load())
        {
            std::printf("the data file did not load\n");
            failed = true;
        }
        CustomMarks& marks = m.GetKrizky().GetCustomMarks();
        CustomMark& mark = marks.AddNewMark(CustomMark::KindText);
        mark.SetText(wxS("[FIELD1]"));
        mark.positions.SetOnSheet();
        mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
        for (int s = 1; s <= Sheets; ++s)
            mark.recordTable.SetValue(s - 1, s, -1, false);
        marks.UpdateSelectionSummary();
    }

    // Hands the palette update passes until the 100 ms quiet start and the
    // status row's 500 ms have passed on the real clock and a pass shows
    // nothing new.
    void Settle(wxFindLong& palette)
    {
        for (int i = 0; i < 20; ++i)
        {
            wxMilliSleep(50);
            wxUpdateUIEvent event(wxFindLong::PaletteId);
            palette.OnUpdateUI(event);
            wxTheApp->ProcessPendingEvents();
        }
    }

    std::vector<double> TimePasses(wxFindLong& palette)
    {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
        {
            wxUpdateUIEvent event(wxFindLong::PaletteId);
            const Clock::time_point start = Clock::now();
            palette.OnUpdateUI(event);
            times.push_back(Milliseconds(Clock::now() - start));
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
        controller.GetDocument().SetMode(DataProstredi::ModeExpert, false);
        controller.GetSettings()->Autosearch = false;
        MakeJob(controller);

        // The palette starts the first search; its end reaches the palette
        // through the main window as the application's event would.
        frame->ShowSearchPalette();
        auto* palette = dynamic_cast<wxFindLong*>(LookupWindow(wxFindLong::PaletteId));
        if (palette == nullptr)
        {
            std::printf("the search palette did not open\n");
            failed = true;
            Finish(frame);
            return;
        }
        controller.GetSearchControl().WaitForSearch(false);
        frame->OnSearchProgress(1, 0);
        Settle(*palette);
        if (!controller.GetSearchResults().IsFinished() || !palette->GetNextButton(1)->IsShown())
        {
            std::printf("the search found no widest entry\n");
            failed = true;
        }
        const std::vector<double> idle = TimePasses(*palette);

        // A hit of the widest list made current (its sheet shown).
        wxCommandEvent click(wxEVT_BUTTON, palette->GetNextButton(1)->GetId());
        palette->OnButton(click);
        Settle(*palette);
        if (palette->GetCurrentList() != VyskytyCM::LargestMeasure)
        {
            std::printf("no hit became current\n");
            failed = true;
        }
        const std::vector<double> stepped = TimePasses(*palette);

        failed = !ReportPercentile("search palette update, no hit current", idle) || failed;
        failed = !ReportPercentile("search palette update, a hit current", stepped) || failed;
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
        SetSearchPaletteOpener(nullptr);
        ExitMainLoop();
    }

    std::filesystem::path folder;
    int runs = 1000;
    bool failed = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    wxEntry(argc, argv);
    return benchFailed ? 1 : 0;
}
