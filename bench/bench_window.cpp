// The main window's speed, in-process under a display (run under Xvfb at
// 96 dpi, GDK_SCALE=1, GDK_BACKEND=x11): the viewer stand-in loads the
// plug-in through its entry as the window command does, and
//
//   1. from choosing the menu item until the window is shown with its first
//      sheet painted (a fresh session each run);
//   2. one full paint of the canvas with every preview of the sheet ready,
//      for the example's 2-up booklet, its two-sided 8-up job and a
//      one-sided 16-up job (16 pages on one side of a sheet), at fit zoom
//      and at 400 % (the slowest of the repeated paints, with their
//      median);
//   3. from the import of a light 500-page PDF (the viewer's document,
//      command 3725) until every preview of the first sheet is drawn.
//
//   bench_window [--runs N]
//
// Prints each figure beside its target (1.5 s, 50 ms and 2 s) and exits
// with 1 when one is missed. Paints measure the paint handler as the toolkit runs it (Refresh
// then Update on the interface thread).

#include "ExamplePages.h"
#include "HostTestViewer.h"
#include "RunCommand.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "GuiThread.h"
#include "HostTables.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "Nahledy.h"
#include "PdfiumLibrary.h"
#include "PluginApp.h"
#include "CommandStates.h"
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

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int64_t Bound = 60000;

vlxviewer::Viewer& Viewer()
{
    return HostTestViewer::viewer();
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template <typename Result>
bool OnGui(std::function<Result()> call, Result& result)
{
    auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> future = done->get_future();
    wxTheApp->CallAfter([call, done] { done->set_value(call()); });
    if (!Viewer().RunIdleUntil(
            [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, Bound))
        return false;
    result = future.get();
    return true;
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

// The state of the canvas as the interface thread sees it.
struct CanvasState
{
    bool shown = false;
    int fullPaints = 0;
    int sheets = 0;
    int32_t pendingPreviews = 0;
};

CanvasState ReadCanvas()
{
    std::function<CanvasState()> read = []
    {
        CanvasState state;
        wxPlocha* canvas = Canvas();
        if (!canvas)
            return state;
        state.shown = canvas->IsShownOnScreen();
        state.fullPaints = canvas->GetFullPaintCount();
        Montaz* imposition = canvas->GetShownImposition();
        state.sheets = imposition ? imposition->GetSheetCount() : 0;
        state.pendingPreviews = GetThumbnailCache().PendingCount();
        return state;
    };
    CanvasState state;
    OnGui(read, state);
    return state;
}

// One session: a fresh viewer with the plug-in loaded, the dialogs and
// questions answered at once.
class Session
{
public:
    explicit Session(const fs::path& output)
    {
        const fs::path plugin = fs::path(viewer.FolderPath().utf8_string()) / "Vorlex";
        fs::copy_file(fs::path(VLX_RESOURCES_DIR) / "lng" / "VorlexEN.lng", plugin / "VorlexEN.lng",
                      fs::copy_options::overwrite_existing);
        Viewer().SetProperty(hostsdk::ConfigViewerWindows, hostsdk::ConfigViewerWindowsNone);
        Viewer().SetOutputFolder(output.string());
        loaded = Viewer().LoadEntry(&::PlugInMain) == vlxviewer::LoadResult::Loaded && host::IsGuiRunning();
        SetControllerQuestionHandler(
            [](ControllerQuestion& question)
            {
                if (!question.buttons.empty())
                    return question.buttons.back().first;
                return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
            });
    }
    ~Session()
    {
        if (Viewer().IsLoaded())
            Viewer().Unload();
        SetControllerQuestionHandler(nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Open()
    {
        return loaded && Viewer().ChooseMenuItem("FELK:Vorlex") &&
               Viewer().RunIdleUntil([] { return host::MainWindowExists.load() && !host::MainWindowOpening.load(); },
                                     Bound);
    }
    bool loaded = false;

private:
    HostTestViewer viewer{false};
};

bool SendCommand(int id)
{
    std::function<bool()> send = [id]
    {
        wxMainFrm* frame = MainFrame();
        if (!frame)
            return false;
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return true;
    };
    bool sent = false;
    return OnGui(send, sent) && sent;
}

bool SetExpertMode()
{
    std::function<bool()> expert = []
    {
        wxMainFrm* frame = MainFrame();
        if (!frame)
            return false;
        frame->GetController()->GetDocument().SetMode(4, true);
        return true;
    };
    bool done = false;
    return OnGui(expert, done) && done;
}

// Paints until no preview of the sheet is pending and a paint ran after
// that; false when the previews did not come in time.
bool WaitForPreviews()
{
    const auto end = Clock::now() + std::chrono::milliseconds(Bound);
    while (Clock::now() < end)
    {
        Viewer().RunIdle();
        std::function<bool()> paint = []
        {
            wxPlocha* canvas = Canvas();
            if (!canvas || !canvas->GetShownImposition())
                return false;
            canvas->Refresh();
            canvas->Update();
            return GetThumbnailCache().PendingCount() == 0;
        };
        bool ready = false;
        if (OnGui(paint, ready) && ready && ReadCanvas().pendingPreviews == 0)
            return true;
    }
    return false;
}

// The median of repeated full paints, in milliseconds.
struct PaintTimes
{
    double median = -1;
    double max = -1;
};

PaintTimes RepeatedPaintMs(int runs)
{
    std::function<PaintTimes()> paint = [runs]
    {
        wxPlocha* canvas = Canvas();
        if (!canvas)
            return PaintTimes();
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
        {
            const auto start = Clock::now();
            canvas->Refresh();
            canvas->Update();
            times.push_back(Ms(Clock::now() - start));
        }
        std::sort(times.begin(), times.end());
        return PaintTimes{times[times.size() / 2], times.back()};
    };
    PaintTimes result;
    OnGui(paint, result);
    return result;
}

// Zooms the shown imposition: fit, or a fixed scale (percent of the actual
// size at 96 dpi).
bool Zoom(int percent)
{
    std::function<bool()> zoom = [percent]
    {
        wxPlocha* canvas = Canvas();
        Montaz* imposition = canvas ? canvas->GetShownImposition() : nullptr;
        if (!imposition)
            return false;
        imposition->fittowindow = percent == 0;
        if (percent != 0)
            imposition->GetView().scale = percent / 100.0 * 96.0 / 25.4;
        imposition->ZoomToFit();
        canvas->Refresh();
        canvas->Update();
        return true;
    };
    bool done = false;
    return OnGui(zoom, done) && done;
}

bool anyMissed = false;

void Report(const char* what, double value, double target, const char* unit)
{
    const bool met = value >= 0 && value <= target;
    anyMissed = anyMissed || !met;
    std::printf("%-72s %8.1f %s  (target %.0f %s) %s\n", what, value, unit, target, unit, met ? "ok" : "MISSED");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        std::fprintf(stderr, "bench_window: needs a display (run under xvfb-run)\n");
        return 2;
    }

    TempFolder folder("vlxbenchwindow");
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
    if (RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(example.string())).status != 0 ||
        RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(example.string()) + " nup8").status != 0 ||
        RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(example.string()) + " nup16").status != 0)
    {
        std::fprintf(stderr, "bench_window: the example jobs could not be made\n");
        return 1;
    }
    const std::string light = (work / "light500.pdf").string();
    std::string error;
    if (!WriteExamplePages(light, 500, error))
    {
        std::fprintf(stderr, "bench_window: %s\n", error.c_str());
        return 1;
    }
    std::printf("bench_window: %d runs\n", runs);

    // 1. The menu item to the first sheet painted.
    {
        double best = -1;
        for (int run = 0; run < runs; ++run)
        {
            Session session(output);
            if (!session.loaded)
                return 1;
            const auto start = Clock::now();
            if (!session.Open() || !Viewer().RunIdleUntil(
                                       []
                                       {
                                           const CanvasState s = ReadCanvas();
                                           return s.shown && s.fullPaints > 0;
                                       },
                                       Bound))
            {
                std::fprintf(stderr, "bench_window: the window did not paint its sheet\n");
                return 1;
            }
            const double ms = Ms(Clock::now() - start);
            best = best < 0 ? ms : std::min(best, ms);
        }
        Report("menu item to the first sheet painted (best)", best, 1500, "ms");
    }

    // 2. Full paints with the previews ready.
    struct Job
    {
        const char* name;
        fs::path job;
    };
    const Job jobs[] = {{"2-up booklet", example / "booklet.vlx"},
                        {"two-sided 8-up", example / "nup8.vlx"},
                        {"one-sided 16-up", example / "nup16.vlx"}};
    for (const auto& j : jobs)
    {
        Session session(output);
        if (!session.Open() || !SetExpertMode() ||
            Viewer().OpenFile(j.job.string()) != vlxviewer::Viewer::FileOpening::Handled ||
            !Viewer().RunIdleUntil([] { return ReadCanvas().sheets > 0; }, Bound))
        {
            std::fprintf(stderr, "bench_window: %s did not open\n", j.name);
            return 1;
        }
        for (const int percent : {0, 400})
        {
            if (!Zoom(percent) || !WaitForPreviews())
            {
                std::fprintf(stderr, "bench_window: the previews of %s did not come\n", j.name);
                return 1;
            }
            // Judged on the slowest paint, printed beside the median.
            const PaintTimes times = RepeatedPaintMs(std::max(5, runs * 4));
            char what[120];
            std::snprintf(what, sizeof what, "one full paint, %s, %s (slowest; median %.1f ms)", j.name,
                          percent ? "400 %" : "fit", times.median);
            Report(what, times.max, 50, "ms");
        }
    }

    // 3. The import of the light 500-page file until the first sheet's
    // previews are drawn.
    {
        double best = -1;
        for (int run = 0; run < runs; ++run)
        {
            Session session(output);
            if (!session.loaded || !Viewer().OpenView(light) || !session.Open())
                return 1;
            std::function<bool()> hostDocument = [] { return !GetHostDocumentPath().empty(); };
            if (!Viewer().RunIdleUntil(
                    [&]
                    {
                        bool known = false;
                        return OnGui(hostDocument, known) && known;
                    },
                    Bound))
                return 1;
            const auto start = Clock::now();
            if (!SendCommand(3725) || !Viewer().RunIdleUntil([] { return ReadCanvas().sheets > 0; }, Bound) ||
                !WaitForPreviews())
            {
                std::fprintf(stderr, "bench_window: the light file's first sheet did not show\n");
                return 1;
            }
            const double ms = Ms(Clock::now() - start);
            best = best < 0 ? ms : std::min(best, ms);
        }
        Report("import of the light 500-page file to its first sheet's previews (best)", best, 2000, "ms");
    }
    SetModalRunner(ModalRunner());
    return anyMissed ? 1 : 0;
}
