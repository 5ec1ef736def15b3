// The calibration sheet's speed, in-process under a display (run under Xvfb
// at 96 dpi, GDK_SCALE=1, GDK_BACKEND=x11): the viewer stand-in loads the
// plug-in through its entry, the example's booklet opens in the expert
// mode, the export options open the measuring tool, and each run presses
// its Generate button. Measured: from Generate until the tool's completion
// message, which comes once the viewer has saved "Measure.pdf" in the
// user's data folder (at most 1 s). Each run checks that the file was
// written anew.
//
//   bench_measure [--runs N]
//
// Exits with 1 when the slowest run misses the target.

#include "HostTestViewer.h"
#include "RunCommand.h"
#include "TempFolder.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "GuiThread.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PdfiumLibrary.h"
#include "PluginApp.h"
#include "wxExpOptionsDial.h"
#include "wxMainFrm.h"

#include "hostsdk/HostCoreTables.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" bool PlugInMain(uint32_t hostHandshakeVersion, uint32_t* agreedVersion, hostsdk::SetupProc* setup,
                           const hostsdk::WindowData* window);

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// One limit for every RunIdleUntil wait, including those OnGui makes while an outer wait is
// polling.
constexpr int64_t Bound = 60000;
// The tool's completion message, and its Continue button (not the offer
// to show the file).
constexpr int CompletionMessageId = 39;
constexpr int ContinueButton = 6401;
constexpr int MeasureButton = 7720;
constexpr int GenerateButton = 7730;

vlxviewer::Viewer& Viewer()
{
    return HostTestViewer::viewer();
}

// Queues the call on the interface thread and keeps the viewer's idle work going until the value
// arrives. On false the limit passed and result is untouched; the queued call may still run later.
template <typename Result>
bool OnGui(std::function<Result()> call, Result& result)
{
    auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> future = done->get_future();
    // The closure is copied, and a promise cannot be, hence the shared pointer. It also keeps the
    // promise alive if the wait gives up before the call runs.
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

// True means the event reached a main frame, not that a handler took it. Handlers run inside
// ProcessWindowEvent, on the interface thread.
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

// A missing button is passed over silently; in a run this shows up as no completion message
// arriving.
void Press(wxDialog& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    if (!button)
        return;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// What the runs share with the interface thread.
std::mutex lock;
Clock::time_point generated;
Clock::time_point completed;
// A count rather than a flag, so a run can tell its own completion from earlier ones.
int completions = 0;
// This count and the collected question texts serve only the failure message.
int toolsRun = 0;
std::string askedTexts;

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    // Stops one short of argc so that a value always follows; a trailing "--runs" is ignored. Text
    // that is not a number becomes 0 and is raised to 1 run.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        std::fprintf(stderr, "bench_measure: needs a display (run under xvfb-run)\n");
        return 2;
    }

    TempFolder folder("vlxbenchmeasure");
    // The variables are set before the plug-in loads, so its start already sees the temporary
    // folder instead of the user's own settings.
    const fs::path work = fs::path(folder.Path().utf8_string());
    ::setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    ::setenv("XDG_DATA_HOME", work.c_str(), 1);
    ::setenv("HOME", work.c_str(), 1);
    SetPdfiumFolder(VLX_PDFIUM_DIR);

    const fs::path example = work / "example";
    const fs::path output = work / "out";
    fs::create_directories(output);
    if (RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(example.string())).status != 0)
    {
        std::fprintf(stderr, "bench_measure: the example jobs could not be made\n");
        return 1;
    }

    // The export options press Measure; the measuring tool presses
    // Generate once and is cancelled; every other dialog is confirmed.
    ModalRunner runner;
    // Calls nest: pressing Measure in the export options brings the measuring tool through this
    // same function, and only afterwards are the options cancelled. The tool is recognised by its
    // Generate button, not by its class.
    runner.runDialog = [](wxDialog& dialog) -> int
    {
        if (dynamic_cast<wxExpOptionsDial*>(&dialog))
        {
            Press(dialog, MeasureButton);
            return PressDialogButton(dialog, wxID_CANCEL);
        }
        if (dialog.FindWindow(GenerateButton))
        {
            {
                // The lock must be released before Generate is pressed, because the question
                // handler takes the same non-recursive mutex and could otherwise deadlock.
                std::lock_guard<std::mutex> guard(lock);
                ++toolsRun;
                generated = Clock::now();
            }
            Press(dialog, GenerateButton);
            return PressDialogButton(dialog, wxID_CANCEL);
        }
        return dialog.GetAffirmativeId();
    };
    SetModalRunner(runner);

    int code = 0;
    {
        HostTestViewer viewer{false};
        const fs::path plugin = fs::path(viewer.FolderPath().utf8_string()) / "Vorlex";
        fs::copy_file(fs::path(VLX_RESOURCES_DIR) / "lng" / "VorlexEN.lng", plugin / "VorlexEN.lng",
                      fs::copy_options::overwrite_existing);
        Viewer().SetProperty(hostsdk::ConfigViewerWindows, hostsdk::ConfigViewerWindowsNone);
        Viewer().SetOutputFolder(output.string());
        std::function<bool()> expert = []
        {
            wxMainFrm* frame = MainFrame();
            if (!frame)
                return false;
            frame->GetController()->GetDocument().SetMode(DataProstredi::ModeExpert, true);
            return true;
        };
        std::function<bool()> loaded = []
        {
            wxMainFrm* frame = MainFrame();
            return frame && frame->GetCurrentMontaz() && frame->GetCurrentMontaz()->GetSheetCount() > 0 &&
                   !frame->IsBusyOrWaiting();
        };
        // Uses the frame without a null check, so it must stay behind the loaded wait in the chain
        // below.
        std::function<wxString()> dataFolder = [] { return MainFrame()->GetController()->GetUserDataPath(); };
        bool done = false;
        wxString folderPath;
        // Short-circuiting keeps these steps in order, and the first failure skips the rest.
        // OnGui's return says whether the call ran; done says whether a frame was found.
        if (Viewer().LoadEntry(&::PlugInMain) != vlxviewer::LoadResult::Loaded || !host::IsGuiRunning() ||
            !Viewer().ChooseMenuItem("FELK:Vorlex") ||
            !Viewer().RunIdleUntil([] { return host::MainWindowExists.load() && !host::MainWindowOpening.load(); },
                                   Bound) ||
            !OnGui(expert, done) || !done ||
            Viewer().OpenFile((example / "booklet.vlx").string()) != vlxviewer::Viewer::FileOpening::Handled ||
            !Viewer().RunIdleUntil(
                [&]
                {
                    bool ready = false;
                    return OnGui(loaded, ready) && ready;
                },
                Bound) ||
            !OnGui(dataFolder, folderPath))
        {
            std::fprintf(stderr, "bench_measure: the example job did not open in the window\n");
            // Skips the runs but still reaches the unloading at the end of the block.
            code = 1;
        }
        // Set once the plug-in runs: its start installs a handler of its own.
        SetControllerQuestionHandler(
            [](ControllerQuestion& question)
            {
                if (question.messageId == CompletionMessageId)
                {
                    std::lock_guard<std::mutex> guard(lock);
                    completed = Clock::now();
                    ++completions;
                    return ContinueButton;
                }
                {
                    std::lock_guard<std::mutex> guard(lock);
                    askedTexts += "[" + question.title.utf8_string() + ": " + question.message.utf8_string() + "] ";
                }
                // Other questions get their first custom button, or else Yes if offered, or else
                // OK, so that none waits for a user.
                if (!question.buttons.empty())
                    return question.buttons.front().first;
                return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
            });
        // The name is appended directly, so the data path has to end with a separator.
        const fs::path sheet = fs::path((folderPath + wxS("Measure.pdf")).utf8_string());
        std::vector<double> times;
        for (int run = 0; run < runs && code == 0; ++run)
        {
            std::error_code ignored;
            // Without the removal, a sheet left by the previous run would pass the existence
            // check. On the first run there may be nothing to remove, so the error is dropped.
            fs::remove(sheet, ignored);
            // Read before the command is sent: with 3 completions so far, the run waits for the
            // fourth.
            int before = 0;
            {
                std::lock_guard<std::mutex> guard(lock);
                before = completions;
            }
            if (!SendCommand(3775) || !Viewer().RunIdleUntil(
                                          [&]
                                          {
                                              std::lock_guard<std::mutex> guard(lock);
                                              return completions > before;
                                          },
                                          Bound))
            {
                // The interface thread may still be adding to these texts.
                std::lock_guard<std::mutex> guard(lock);
                std::fprintf(stderr, "bench_measure: no completion message came (measuring tools run: %d; "
                             "questions: %s)\n", toolsRun, askedTexts.c_str());
                code = 1;
                break;
            }
            if (!fs::exists(sheet) || fs::file_size(sheet) == 0)
            {
                std::fprintf(stderr, "bench_measure: the sheet was not written\n");
                code = 1;
                break;
            }
            std::lock_guard<std::mutex> guard(lock);
            times.push_back(std::chrono::duration<double, std::milli>(completed - generated).count());
        }
        // If a later run fails, the earlier times are still printed, and code stays 1.
        if (!times.empty())
        {
            std::sort(times.begin(), times.end());
            const bool met = times.back() <= 1000.0;
            // For an even count the median is the upper middle value: with 10 runs, index 5, the
            // sixth smallest.
            std::printf("Generate until Measure.pdf saved, %zu runs: median %.1f ms  max %.1f ms  (target 1000 ms) "
                        "%s\n",
                        times.size(), times[times.size() / 2], times.back(), met ? "ok" : "MISSED");
            if (!met)
                code = 1;
        }
        Viewer().RunIdleUntil([] { return true; }, Bound);
        if (Viewer().IsLoaded())
            Viewer().Unload();
    }
    // Removed only after the viewer's block has ended, so questions and dialogs raised during
    // unloading still get answers.
    SetControllerQuestionHandler(nullptr);
    SetModalRunner(ModalRunner());
    return code;
}
