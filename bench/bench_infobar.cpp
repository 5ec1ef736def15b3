// Measures the sheet-size and info palettes as the user meets them, each
// step timed until it returns:
// - matching a sheet size against 1000 size presets: the sheet panel takes a
//   size pushed by the controller and finds its preset (the match lies at
//   the end of the list, so every preset is compared); at most 2 ms;
// - one controller refresh of the info bar after a margin change on a
//   16-up imposition (a 4 x 4 grid); at most 5 ms;
// - switching the info bar between its pages 0 and 1; at most 30 ms.
// The palettes are built as the main window builds them, over the palette
// framework's test host; the settings live in a folder of the benchmark's
// own. The toolkit's events are handled between runs, outside the
// measurement. Exits with 1 when a step is over its limit. Needs a display.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_infobar [--runs N]

#include "BenchKitStart.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "DockTestHost.h"
#include "StubMainWindow.h"

#include "CProstredi.h"
#include "SizePresets.h"
#include "DocumentData.h"
#include "InterfaceUpdates.h"
#include "LayoutPanelCalls.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SheetPanelUpdates.h"
#include "WindowRegistry.h"
#include "wxArch.h"
#include "wxComboSave.h"
#include "wxIPanel.h"
#include "wxTPanel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>

namespace
{

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 2);
        return StartKitForBench(settings.path);
    }

    int OnRun() override
    {
        auto* host = new dock_test::DockTestHost;
        host->ShowAndPlace();
        StubMainWindow window(host);
        auto controller = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        controller->SetUserDataPath(settings.path + "/");
        PageGroups& groups = static_cast<DocumentData&>(controller->GetDocument()).GetOwnPageGroups();
        groups.AddGroup(0);
        groups.SetCurrentGroupId(0);
        controller->GetDocument().SetMode(2, true);
        Montaz& m = *controller->GetCurrentMontaz();
        m.SetGridSize(4, 4, false, nullptr);
        m.Recompute(false, false);
        InstallLayoutPanelCalls();

        wxFrPanel* sheetPalette = BuildSheetSizePalette(host, controller.get(), 0);
        auto* sheet = dynamic_cast<wxArch*>(sheetPalette->FindWindow(7352));
        wxIPanel* bar = BuildInfoPalette(host, controller.get());
        // 1000 presets; the two sizes pushed below match the last two.
        for (int i = 0; i < 1000; ++i)
            sheet->GetCombo()->Append(wxString::Format("Sheet %04d", i),
                                      new DataComboSize(200 + i * 0.5, 300 + i * 0.5, UnitMillimetre));
        Yield(true);

        std::vector<double> matching, refreshing, switching;
        for (int run = 0; run < runs; ++run)
        {
            const double w = run % 2 ? 699 : 699.5;
            Clock::time_point start = Clock::now();
            sheet->SetSheetSize(w, w + 100, wxString());
            matching.push_back(Milliseconds(Clock::now() - start));

            m.impomarginleft = run % 2 ? 5.0 : 7.5;
            start = Clock::now();
            UpdateInfoPanel(*controller, false);
            refreshing.push_back(Milliseconds(Clock::now() - start));

            const int page = bar->GetTPanel()->GetCurrentPage() == 0 ? 1 : 0;
            start = Clock::now();
            bar->SelectPage(page, 0, false, nullptr);
            switching.push_back(Milliseconds(Clock::now() - start));
            for (int i = 0; i < 3; ++i)
                Yield(true);
        }
        std::printf("sheet and info palettes, %d runs, 1000 sheet presets, 16-up imposition\n", runs);
        bool within = Report("match a sheet size against 1000 presets", matching, 2.0);
        within = Report("info bar refresh after a margin change", refreshing, 5.0) && within;
        within = Report("switch the info bar between pages 0 and 1", switching, 30.0) && within;
        const bool matched = sheet->GetCombo()->GetStringSelection().StartsWith("Sheet 099");
        if (!matched)
            std::printf("the pushed size found no preset\n");

        bar->Destroy();
        sheetPalette->Destroy();
        SetLayoutPanelCalls(LayoutPanelCalls());
        controller.reset();
        host->Destroy();
        Yield(true);
        return within && matched ? 0 : 1;
    }

private:
    BenchSettingsFolder settings{"vlxbenchinfobar"};
    int runs = 200;
};

} // namespace

wxIMPLEMENT_APP(BenchApp);

