// Measures one refresh of the auto-fill palette when nothing changed since
// the last one (at most 0.5 ms): the palette compares its labels with the
// imposition's figures and writes none. Each sample is the mean of a batch
// of refreshes, so that one preemption of a shared machine does not stand
// for the palette. Needs a display.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_autofill [--runs N]

#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DockTestHost.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "wxAutoFill.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stattext.h>

namespace
{

constexpr double RefreshLimitMs = 0.5;
constexpr int Batch = 100;

bool benchFailed = false;
wxString settingsFolder;

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 2);
        return StartKitForBench(settingsFolder);
    }

    int OnRun() override
    {
        auto* host = new dock_test::DockTestHost;
        host->ShowAndPlace();
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        // A job of two impositions whose last layout pass left figures.
        CSkupMont& job = *controller.GetJob();
        job.AddMontaz(-1);
        Montaz& current = *controller.GetCurrentMontaz();
        current.uniquepositions = 8;
        current.pagesum = 16;
        current.losspages = 3;
        wxAutoFill* palette = BuildAutoFillPalette(host, &controller, 7);
        palette->UpdateContent(false, false);
        const wxString shown = palette->GetFullValue()->GetLabel();
        while (Pending())
            Dispatch();

        std::vector<double> samples;
        for (int run = 0; run < runs; ++run)
        {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < Batch; ++i)
                palette->UpdateContent(false, false);
            samples.push_back(Milliseconds(Clock::now() - start) / Batch);
        }
        bool within = palette->GetFullValue()->GetLabel() == shown && shown == "16";
        if (!within)
            std::printf("the palette shows \"%s\" pages placed, not 16\n", static_cast<const char*>(shown.utf8_str()));
        std::printf("auto-fill palette, %d samples of %d refreshes each, two impositions\n", runs, Batch);
        within = Report("refresh with nothing changed", samples, RefreshLimitMs) && within;
        benchFailed = !within;
        palette->Destroy();
        delete host;
        return 0;
    }

private:
    int runs = 200;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    // The palette writes its placement when it goes: into a settings folder
    // of the benchmark's own, never the user's.
    settingsFolder = wxFileName::CreateTempFileName("vlxbench");
    wxRemoveFile(settingsFolder);
    wxMkdir(settingsFolder);
    setenv("HOME", settingsFolder.utf8_str(), 1);
    const int code = wxEntry(argc, argv);
    wxFileName::Rmdir(settingsFolder, wxPATH_RMDIR_RECURSIVE);
    return code != 0 || benchFailed ? 1 : 0;
}
