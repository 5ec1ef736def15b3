// The align palette's speed in the main window, in-process under a display
// (run under Xvfb at 96 dpi, GDK_SCALE=1, GDK_BACKEND=x11): the viewer
// stand-in loads the plug-in through its entry, the example's two-sided
// 8-up job opens in the expert mode with its grid made 20 columns by 10
// rows, the layout is made free and its 200 positions selected, and the
// align palette is opened from the Window menu. Each run presses its
// align-left button on the interface thread and lets the event loop go on
// until the canvas has painted the sheet again; an undo (not timed) puts
// the positions back for the next run.
//
//   bench_alignpress [--runs N]
//
// Prints the median, the 99th percentile and the slowest run against the
// target (100 ms) and exits with 1 when the slowest run misses it or a
// press left the canvas unpainted.

#include "HostTestViewer.h"
#include "RunCommand.h"
#include "TempFolder.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "FSides.h"
#include "GuiThread.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PdfiumLibrary.h"
#include "PluginApp.h"
#include "WindowRegistry.h"
#include "wxMainFrm.h"
#include "wxPlocha.h"

#include "hostsdk/HostCoreTables.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

extern "C" bool PlugInMain(uint32_t hostHandshakeVersion, uint32_t* agreedVersion, hostsdk::SetupProc* setup,
                           const hostsdk::WindowData* window);

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int Bound = 60000;
constexpr double LimitMs = 100.0;
constexpr int AlignLeftButton = 7640;
constexpr int AlignPalette = 3626;

vlxviewer::Viewer& Viewer()
{
    return HostTestViewer::viewer();
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

bool Do(std::function<bool()> step)
{
    bool done = false;
    return RunOnGuiThread(std::move(step), done, Bound) && done;
}

wxMainFrm* MainFrame()
{
    auto* app = dynamic_cast<host::PluginApp*>(wxTheApp);
    return app ? dynamic_cast<wxMainFrm*>(app->GetMainWindow()) : nullptr;
}

wxPlocha* Canvas()
{
    wxMainFrm* frame = MainFrame();
    return frame ? dynamic_cast<wxPlocha*>(frame->GetCanvas()) : nullptr;
}

bool SendCommand(int id, int value)
{
    return Do(
        [id, value]
        {
            wxMainFrm* frame = MainFrame();
            if (!frame)
                return false;
            wxCommandEvent event(wxEVT_MENU, id);
            event.SetInt(value);
            event.SetEventObject(frame);
            frame->ProcessWindowEvent(event);
            return true;
        });
}

// One press timed on the interface thread: the button's click, then the
// event loop's own rounds (each a queued call) until the canvas's count of
// full paints has gone up. The answer arrives through the promise.
struct PressTiming
{
    Clock::time_point start;
    // The button's handler alone: the move, its undo step and the layout
    // pass with the palettes' refresh.
    double handledMs = 0;
    int paintsBefore = 0;
    std::shared_ptr<std::promise<double>> result;
};

void WaitForPaint(std::shared_ptr<PressTiming> timing)
{
    wxPlocha* canvas = Canvas();
    if (!canvas)
    {
        timing->result->set_value(-1);
        return;
    }
    if (canvas->GetFullPaintCount() != timing->paintsBefore)
    {
        timing->result->set_value(Ms(Clock::now() - timing->start));
        return;
    }
    if (Clock::now() - timing->start > std::chrono::seconds(5))
    {
        std::fprintf(stderr, "bench_alignpress: no repaint within 5 s of the press\n");
        timing->result->set_value(-1);
        return;
    }
    wxTheApp->CallAfter([timing] { WaitForPaint(timing); });
}

double TimePress(double& handledMs)
{
    auto timing = std::make_shared<PressTiming>();
    timing->result = std::make_shared<std::promise<double>>();
    std::future<double> answer = timing->result->get_future();
    wxTheApp->CallAfter(
        [timing]
        {
            wxWindow* button = LookupWindow(AlignLeftButton);
            wxPlocha* canvas = Canvas();
            if (!button || !button->IsEnabled() || !canvas)
            {
                std::fprintf(stderr, "bench_alignpress: the align-left button is not there to press\n");
                timing->result->set_value(-1);
                return;
            }
            timing->paintsBefore = canvas->GetFullPaintCount();
            timing->start = Clock::now();
            wxCommandEvent press(wxEVT_BUTTON, AlignLeftButton);
            press.SetEventObject(button);
            button->ProcessWindowEvent(press);
            timing->handledMs = Ms(Clock::now() - timing->start);
            WaitForPaint(timing);
        });
    if (!Viewer().RunIdleUntil(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, Bound))
        return -1;
    const double ms = answer.get();
    handledMs = timing->handledMs;
    return ms;
}

// The 200 positions laid out, made free and selected; the align palette
// shows them selected. False when the grid or the palette is not there.
bool PrepareLayout()
{
    if (!Do(
            []
            {
                Montaz* current = MainFrame() ? MainFrame()->GetCurrentMontaz() : nullptr;
                if (!current || !current->SetGridSize(10, 20, false, nullptr))
                    return false;
                // Pages of 100 x 70 mm with 3 mm bleeds, butted at the bleeds.
                current->SetSheetSize(20 * 106 + 20, 10 * 76 + 20, FSides(0, 0, 0, 0), 0, 0, false);
                current->SetLayoutValid(false);
                current->Recompute(true, false);
                return current->GetPositionCount() == 200;
            }) ||
        !SendCommand(3795, 1) || !SendCommand(3126, 1))
        return false;
    return Do(
        []
        {
            CProstredi* controller = MainFrame()->GetController();
            Montaz* current = controller->GetCurrentMontaz();
            if (!current->IsFreeLayout() || !LookupWindow(AlignPalette))
                return false;
            current->SetAllPositionsSelected(true, false, false);
            current->currentposition = -1;
            controller->UpdateToolPalettes();
            return current->CountSelectedPositions() == 200 && LookupWindow(AlignLeftButton)->IsEnabled();
        });
}

// Undoes the press and selects every position again (the undo step holds
// the positions as they were), untimed.
bool PutBack()
{
    return Do(
        []
        {
            CProstredi* controller = MainFrame()->GetController();
            controller->Undo();
            Montaz* current = controller->GetCurrentMontaz();
            current->SetAllPositionsSelected(true, false, false);
            current->currentposition = -1;
            controller->UpdateToolPalettes();
            return current->CountSelectedPositions() == 200;
        });
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 50;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        std::fprintf(stderr, "bench_alignpress: needs a display (run under xvfb-run)\n");
        return 2;
    }

    TempFolder folder("vlxbenchalign");
    const fs::path work = fs::path(folder.Path().utf8_string());
    ::setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    ::setenv("XDG_DATA_HOME", work.c_str(), 1);
    ::setenv("HOME", work.c_str(), 1);
    SetPdfiumFolder(VLX_PDFIUM_DIR);
    ModalRunner runner;
    runner.runDialog = [](wxDialog& dialog) { return dialog.GetAffirmativeId(); };
    SetModalRunner(runner);
    const fs::path example = work / "example";
    const fs::path output = work / "out";
    fs::create_directories(output);
    if (RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(example.string()) + " nup8").status != 0)
    {
        std::fprintf(stderr, "bench_alignpress: the example job could not be made\n");
        return 1;
    }

    int status = 0;
    {
        HostTestViewer viewer(false);
        const fs::path plugin = fs::path(viewer.FolderPath().utf8_string()) / "Vorlex";
        fs::copy_file(fs::path(VLX_RESOURCES_DIR) / "lng" / "VorlexEN.lng", plugin / "VorlexEN.lng",
                      fs::copy_options::overwrite_existing);
        Viewer().SetProperty(hostsdk::ConfigViewerWindows, hostsdk::ConfigViewerWindowsNone);
        Viewer().SetOutputFolder(output.string());
        SetControllerQuestionHandler(
            [](ControllerQuestion& question)
            {
                if (!question.buttons.empty())
                    return question.buttons.front().first;
                return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
            });
        const bool open =
            Viewer().LoadEntry(&::PlugInMain) == vlxviewer::LoadResult::Loaded && host::IsGuiRunning() &&
            Viewer().ChooseMenuItem("FELK:Vorlex") &&
            Viewer().RunIdleUntil([] { return host::MainWindowExists.load() && !host::MainWindowOpening.load(); },
                                  Bound) &&
            Do(
                []
                {
                    MainFrame()->GetController()->GetDocument().SetMode(DataProstredi::ModeExpert, true);
                    return true;
                }) &&
            Viewer().OpenFile((example / "nup8.vlx").string()) == vlxviewer::Viewer::FileOpening::Handled &&
            Viewer().RunIdleUntil(
                []
                {
                    return Do(
                        []
                        {
                            wxMainFrm* frame = MainFrame();
                            return frame && frame->GetCurrentMontaz() && !frame->IsBusyOrWaiting();
                        });
                },
                Bound);
        if (!open || !PrepareLayout())
        {
            std::fprintf(stderr, "bench_alignpress: the free layout of 200 positions did not open\n");
            status = 1;
        }
        std::vector<double> times;
        std::vector<double> handled;
        bool unpainted = false;
        for (int run = 0; status == 0 && run < runs; ++run)
        {
            // The previews and the paints of the last undo settle first.
            Viewer().RunIdle();
            double handledMs = 0;
            const double ms = TimePress(handledMs);
            if (ms < 0)
            {
                unpainted = true;
                break;
            }
            times.push_back(ms);
            handled.push_back(handledMs);
            if (!PutBack())
            {
                std::fprintf(stderr, "bench_alignpress: the undo did not put the positions back\n");
                status = 1;
            }
        }
        if (unpainted)
        {
            std::fprintf(stderr, "bench_alignpress: a press left the canvas unpainted\n");
            status = 1;
        }
        if (status == 0 && !times.empty())
        {
            std::sort(times.begin(), times.end());
            std::sort(handled.begin(), handled.end());
            const double slowest = times.back();
            std::printf("align-left press to the repainted canvas, 200 selected positions of a free layout, "
                        "%zu runs\n",
                        times.size());
            std::printf("median %.1f ms  99%% %.1f ms  slowest %.1f ms  (target %.0f ms) %s\n",
                        times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)],
                        slowest, LimitMs, slowest <= LimitMs ? "ok" : "MISSED");
            std::printf("of which the button's handler: median %.1f ms  slowest %.1f ms\n",
                        handled[handled.size() / 2], handled.back());
            if (slowest > LimitMs)
                status = 1;
        }
        if (Viewer().IsLoaded())
            Viewer().Unload();
        SetControllerQuestionHandler(nullptr);
    }
    SetModalRunner(ModalRunner());
    return status;
}
