// Measures the export options dialog as the user meets it: from the request
// with 50 named corrections in the settings until the dialog's first paint
// (at most 300 ms), and one full refresh after a change, from the click
// until the dialog has painted (at most 30 ms). The settings live in a
// folder of the benchmark's own. Needs a display.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/bench_expoptions [--runs N]

#include "BenchTiming.h"
#include "BenchRuns.h"
#include "CProstredi.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "NamedExportSettings.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxExpOptionsDial.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>

namespace
{


// Carries the result out to main: the application object is gone once wxEntry returns, so OnExit
// copies its flag here.
bool benchFailed = false;

// Handles events until done() holds, or gives up with false after about 5 seconds. The condition
// is tested first, so one that already holds returns without handling an event.
bool LoopUntil(const std::function<bool()>& done)
{
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        wxTheApp->Yield(true);
    }
    return true;
}

void StoreCorrections(int count)
{
    // Sized once and not grown afterwards, because list keeps pointers to the elements until they
    // are written.
    std::vector<ExportSetting> settings(static_cast<size_t>(count));
    std::vector<const ExportSetting*> list;
    for (int i = 0; i < count; ++i)
    {
        ExportSetting& s = settings[static_cast<size_t>(i)];
        // Gives "Press 00" to "Press 49" for 50 corrections, which includes the "Press 07" that
        // Run selects.
        s.CorName = wxString::Format("Press %02d", i);
        s.Cor = true;
        s.CorValidBack = true;
        s.CorShiftXFront = 0.1 * i;
        s.CorSheetWidth = 320;
        s.CorSheetHeight = 450;
        list.push_back(&s);
    }
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    WriteNamedExportSettings(store, list, {}, 1);
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        runs = RunsFromArgs(argv, argc, runs, 2);
        BuildTextTable();
        InitWindowRegistry();
        SetGuiThreadId(std::this_thread::get_id());
        StoreCorrections(50);
        frame = new wxFrame(nullptr, wxID_ANY, "bench_expoptions", wxPoint(100, 100), wxSize(400, 300));
        frame->Show();
        controller = new CProstredi(nullptr, 1, 1);
        // Puts Run off until the main loop is running, which ExitMainLoop needs in order to end
        // it.
        CallAfter([this] { Run(); });
        return true;
    }
    int OnExit() override
    {
        delete controller;
        benchFailed = failed;
        return 0;
    }

private:
    void Run()
    {
        std::vector<double> opening;
        std::vector<double> refreshing;
        const double sheet[2] = {320, 450};
        for (int run = 0; run < runs && !failed; ++run)
        {
            ExportSetting setting;
            setting.CorName = "Press 07";
            setting.Cor = true;
            setting.CorValidBack = true;
            bool useJob = false;
            // The clock starts before the constructor, so building the dialog counts as part of
            // opening it.
            const Clock::time_point asked = Clock::now();
            auto* dialog = new wxExpOptionsDial(frame, "Export options", &setting, controller, wxPoint(0, 0), 1, 1,
                                                sheet, &useJob);
            int paints = 0;
            // Skip lets the dialog's own painting go on. The handler holds a reference to paints,
            // so the dialog has to be deleted before this run's scope ends.
            dialog->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
                ++paints;
                event.Skip();
            });
            dialog->Show();
            if (!LoopUntil([&] { return paints > 0; }))
                failed = true;
            opening.push_back(Milliseconds(Clock::now() - asked));
            // Works off what the opening left queued, so that it does not count in the first
            // click's time. Running out of time here is not a failure.
            LoopUntil([] { return !wxTheApp->Pending(); });

            for (int click = 0; click < 10; ++click)
            {
                auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(7723));
                const int before = paints;
                const Clock::time_point clicked = Clock::now();
                // SetValue sends no event, so the click's event is built and sent by hand, after
                // the box has its new value.
                box->SetValue(!box->GetValue());
                wxCommandEvent event(wxEVT_CHECKBOX, 7723);
                event.SetInt(box->GetValue() ? 1 : 0);
                event.SetEventObject(box);
                box->ProcessWindowEvent(event);
                dialog->Update();
                // Ends at once if Update has already painted. After a timeout the time is still
                // recorded, and at 5 seconds or more it is far over the limit.
                if (!LoopUntil([&] { return paints > before; }))
                    failed = true;
                refreshing.push_back(Milliseconds(Clock::now() - clicked));
            }
            dialog->Hide();
            delete dialog;
        }
        std::printf("export options dialog, %d runs, 50 named corrections\n", runs);
        bool within = Report("open until first paint", opening, 300.0);
        // Report stands before the && so that the second line is printed even when the first
        // target was missed.
        within = Report("full refresh after a change until painted", refreshing, 30.0) && within;
        if (!within)
            failed = true;
        frame->Destroy();
        ExitMainLoop();
    }

    int runs = 10;
    wxFrame* frame = nullptr;
    CProstredi* controller = nullptr;
    bool failed = false;
};

} // namespace

// The program has its own main, because the environment must be set before the toolkit starts.
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    // The named corrections go into a settings folder of the benchmark's
    // own, never into the user's.
    const wxString home = wxFileName::CreateTempFileName("vlxbench");
    // CreateTempFileName creates an empty file; it makes way for a folder of the same name.
    wxRemoveFile(home);
    wxMkdir(home);
    setenv("XDG_CONFIG_HOME", home.utf8_str(), 1);
    setenv("HOME", home.utf8_str(), 1);
    const int code = wxEntry(argc, argv);
    // Removed only after wxEntry has returned, when OnExit has already deleted the controller.
    wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    // A missed target shows only in benchFailed, while code covers a failed start of the toolkit.
    return code != 0 || benchFailed ? 1 : 0;
}
