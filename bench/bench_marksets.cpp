// Measures two operations of the mark palettes as the user meets them:
// applying a saved set of printer's-mark settings to the current imposition
// (one set among twenty, the recompute of its layout included, at most
// 50 ms), and opening the CMYK and spot colour dialog over a job colour list
// of 300 spot colours until its controls are built and filled (at most
// 200 ms). Needs a display.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_marksets [--runs N]

#include "Barvy.h"
#include "BenchHome.h"
#include "BenchRuns.h"
#include "BenchTiming.h"
#include "CProstredi.h"
#include "ControlWrappers.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "StubMainWindow.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxCMYKColorSelect.h"
#include "wxComboSave.h"
#include "wxKrizkySave.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/frame.h>

namespace
{


bool benchFailed = false;

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 2);
        BuildTextTable();
        InitWindowRegistry();
        SetGuiThreadId(std::this_thread::get_id());
        frame = new wxFrame(nullptr, wxID_ANY, "bench_marksets", wxPoint(100, 100), wxSize(400, 300));
        frame->Show();
        CallAfter([this] { Run(); });
        return true;
    }
    int OnExit() override
    {
        benchFailed = failed;
        return 0;
    }

private:
    void Run()
    {
        // The sets file lives in a folder of the benchmark's own.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("vlx-bench-marksets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.WriteString(wxS("/Path/User Data Path"), wxString::FromUTF8(folder.string()));
        }
        StubMainWindow window(frame);
        auto controller = std::make_unique<CProstredi>(wxString(), &window, true);
        controller->PushUndo(wxString(), true);
        auto* row = new wxKrizkySave(frame, wxKrizkySave::MarksPaletteRowId, controller.get());
        Krizky& marks = controller->GetCurrentMontaz()->GetKrizky();
        marks.markson = true;
        marks.trimon = true;
        marks.regon = true;
        marks.infoon = true;
        for (int i = 0; i < 20; ++i)
        {
            marks.trimdist = 1.0 + i;
            row->GetCombo()->GetCombo()->ChangeValue(wxString::Format("Set %d", i));
            wxCommandEvent save(wxEVT_BUTTON, PresetSaveId);
            row->OnSave(save);
        }
        std::vector<double> applying;
        for (int run = 0; run < runs; ++run)
        {
            const int item = run % 20;
            row->GetCombo()->SetSelection(item);
            wxCommandEvent picked(wxEVT_COMBOBOX, wxKrizkySave::ComboId);
            const Clock::time_point start = Clock::now();
            row->OnApply(picked);
            applying.push_back(Milliseconds(Clock::now() - start));
            if (marks.trimdist != 1.0 + item)
                failed = true;
        }

        Barvy colours;
        for (int i = 0; i < 300; ++i)
            colours.AddOrUpdate(Barva(wxString::Format("Spot %03d", i), 0.01 * (i % 100), 0.5, 0.2, 0.1, 1.0), false,
                                true);
        ModalRunner runner;
        runner.runDialog = [](wxDialog&) { return static_cast<int>(wxID_CANCEL); };
        SetModalRunner(runner);
        std::vector<double> opening;
        for (int run = 0; run < runs; ++run)
        {
            Barva colour(wxS("Spot 150"), 0.5, 0.5, 0.2, 0.1, 0.5);
            const Clock::time_point start = Clock::now();
            ChooseMarkColour(frame, wxS("Fill colour"), colour, colours);
            opening.push_back(Milliseconds(Clock::now() - start));
        }
        SetModalRunner(ModalRunner());

        failed = !Report("apply a saved mark set (20 sets)", applying, 50.0) || failed;
        failed = !Report("open the colour dialog (300 colours)", opening, 200.0) || failed;
        row->Destroy();
        controller.reset();
        std::filesystem::remove_all(folder);
        frame->Destroy();
        ExitMainLoop();
    }

    wxFrame* frame = nullptr;
    int runs = 20;
    bool failed = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    return RunWithOwnHome(argc, argv, "vlx-bench-marksets-home") != 0 || benchFailed ? 1 : 0;
}
