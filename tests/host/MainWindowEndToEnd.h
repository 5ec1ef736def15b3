#pragma once
// The main window's end-to-end fixture and its steps, shared by the test
// programs that drive the window under Xvfb: the viewer loads the plug-in
// through its real entry, dialogs and questions are answered by script, and
// the exported PDFs are read back with qpdf. The only waits are bounded idle
// loops.

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "GuiThread.h"
#include "HelpAddress.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "JobFileFormat.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PdfiumLibrary.h"
#include "ScreenCapture.h"
#include "PluginApp.h"
#include "WindowSession.h"
#include "RunCommand.h"
#include "SaveQuestion.h"
#include "TextTable.h"
#include "ToolkitAssertions.h"
#include "wxAcc.h"
#include "wxAccScrl.h"
#include "GtkScreen.h"
#include "wxInfo.h"
#include "wxMainFrm.h"
#include "wxPlocha.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "DockLists.h"
#include "ControlWrappers.h"
#include "SpinText.h"
#include "wxExpOptionsDial.h"
#include "wxShowOn.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "SearchPaletteSeam.h"
#include "VyskytyCM.h"
#include "WindowRegistry.h"
#include "NamedExportSettings.h"
#include "UConfig.h"
#include "wxComboSave.h"
#include "wxTemplScroll.h"
#include "wxTemplates.h"

#include "CommandQueue.h"
#include "CommandStates.h"

#include "hostsdk/HostCoreTables.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pl_Buffer.hh>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/dialog.h>
#include <wx/image.h>

// The plug-in module's entry, compiled into this test from the module's
// own source, so that the windows come in as the viewer gets them.
extern "C" bool PlugInMain(uint32_t hostHandshakeVersion, uint32_t* agreedVersion, hostsdk::SetupProc* setup,
                           const hostsdk::WindowData* window);

namespace main_window_e2e
{


namespace fs = std::filesystem;
constexpr int64_t Bound = 30000;

inline bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

inline vlxviewer::Viewer& Viewer()
{
    return HostTestViewer::viewer();
}

// Runs the call on the GUI thread and waits for its result while the
// viewer's idle rounds go on (the GUI thread asks the host thread for some
// of its work). False when the GUI did not run it in time.
template <typename Result>
inline bool OnGui(std::function<Result()> call, Result& result)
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

inline wxMainFrm* MainFrame()
{
    auto* app = dynamic_cast<host::PluginApp*>(wxTheApp);
    return app ? dynamic_cast<wxMainFrm*>(app->GetMainWindow()) : nullptr;
}

// The thread ids of this process.
inline std::set<long> Tasks()
{
    std::set<long> tasks;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/task"))
        tasks.insert(std::stol(entry.path().filename().string()));
    return tasks;
}

inline std::string TaskName(long tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The index of the first log line that begins with the text; -1 for none.
inline long FirstLine(const std::vector<std::string>& log, const std::string& prefix)
{
    const auto found = std::find_if(log.begin(), log.end(),
                                    [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return found == log.end() ? -1 : static_cast<long>(found - log.begin());
}

// The canvas as painted, with where the front of the current sheet lies on
// it and the sheet's size in the document's unit.
struct CanvasShot
{
    wxImage image;
    wxRect front;
    double sheetWidth = 0;
    double sheetHeight = 0;
    int sheets = 0;
    int currentSheet = 0;
    bool oneSided = true;
    int fullPaints = 0;
    // The shown palettes that stood over the canvas when it was read.
    std::vector<int> covering;
    // The info bar heads the strip above the canvas, shown.
    bool infoBarShown = false;

    // The pixel at a sheet point given in millimetres from the front's
    // upper left corner (the sheet's unit is millimetres in these jobs).
    wxColour At(double xMm, double yMm) const
    {
        const int x = front.x + static_cast<int>(std::lround(xMm / sheetWidth * front.width));
        const int y = front.y + static_cast<int>(std::lround(yMm / sheetHeight * front.height));
        if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
            return wxColour();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
};

// Reads back what the canvas shows now, without asking it to paint (the
// window repaints by itself when the previews arrive); an empty image when
// there is no canvas or no imposition on it.
inline CanvasShot ShootCanvas()
{
    CanvasShot shot;
    std::function<bool()> paint = [&shot]
    {
        wxMainFrm* frame = MainFrame();
        auto* canvas = frame ? dynamic_cast<wxPlocha*>(frame->GetCanvas()) : nullptr;
        Montaz* imposition = canvas ? canvas->GetShownImposition() : nullptr;
        if (!imposition)
            return false;
        const FRect& sheet = imposition->GetSheetRect();
        wxRect front;
        imposition->GetView().ToScreenRect(front, sheet, false, imposition->GetExtentRight());
        front.Offset(-canvas->GetViewStartPixels());
        shot.sheetWidth = sheet.width;
        shot.sheetHeight = sheet.height;
        shot.sheets = imposition->GetSheetCount();
        shot.currentSheet = imposition->GetCurrentSheetClamped();
        shot.oneSided = imposition->IsOneSided();
        shot.fullPaints = canvas->GetFullPaintCount();
        const wxRect screen(canvas->ClientToScreen(wxPoint(0, 0)), canvas->GetClientSize());
        // The shot reads the screen. A palette docked above the canvas keeps
        // its title row in the strip there and hangs over the sheet below
        // it (the marks and sheet palettes the job's features open): the
        // shot minimises it, as the operator does to see the sheet, and
        // notes every shown palette that still stands over the canvas.
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* palette = dynamic_cast<wxFrPanel*>(window);
            if (!palette || !palette->IsShown())
                continue;
            if (palette->IsInfoBar())
                shot.infoBarShown = palette->dockState == DockState::AboveCanvas &&
                                    GetDockList(DockState::AboveCanvas).front() == palette;
            if (!palette->GetScreenRect().Intersects(screen))
                continue;
            shot.covering.push_back(palette->GetId());
            wxTPanel* content = palette->GetTPanel();
            const bool hanging = palette->dockState == DockState::AboveCanvas && !palette->IsInfoBar() &&
                                 palette->GetScreenRect().GetTop() < screen.GetTop();
            if (hanging && content && content->GetSizeState() != SizeState::Minimised)
            {
                wxCommandEvent press(wxEVT_BUTTON, TitleButtonId::Minimise);
                press.SetEventObject(content->FindWindow(TitleButtonId::Minimise));
                content->ProcessWindowEvent(press);
            }
        }
        shot.image = CaptureScreen(screen);
        shot.front = front;
        return true;
    };
    bool painted = false;
    if (!OnGui(paint, painted) || !painted)
        return CanvasShot();
    return shot;
}

// Sends a command to the main window as its menu does (the Window menu's
// palette items come ticked: checked 1). The window refuses commands while
// a busy loop of its own runs (a check of the linked files, a reading of
// pages a timer started), as it refuses the user's clicks then: the command
// goes once no loop runs, checked and sent in one call on the interface
// thread; after the bound it goes as it is.
inline bool SendCommand(int id, int checked = 0)
{
    const auto sendWhen = [id, checked](bool evenIfBusy)
    {
        std::function<bool()> send = [id, checked, evenIfBusy]
        {
            wxMainFrm* frame = MainFrame();
            if (!frame || (!evenIfBusy && frame->IsInBusyLoop()))
                return false;
            wxCommandEvent event(wxEVT_MENU, id);
            event.SetInt(checked);
            event.SetEventObject(frame);
            frame->ProcessWindowEvent(event);
            return true;
        };
        bool sent = false;
        return OnGui(send, sent) && sent;
    };
    return Viewer().RunIdleUntil([&] { return sendWhen(false); }, Bound) || sendWhen(true);
}

// Where a palette stands, against the canvas, both in screen pixels.
struct PaletteOnScreen
{
    bool shown = false;
    int dock = -1;
    wxRect rect;
    wxRect canvas;
};

inline PaletteOnScreen ReadPalette(int id)
{
    std::function<PaletteOnScreen()> read = [id]
    {
        PaletteOnScreen result;
        wxMainFrm* frame = MainFrame();
        auto* palette = frame ? dynamic_cast<wxFrPanel*>(wxWindow::FindWindowById(id)) : nullptr;
        if (!palette || !frame->GetCanvas())
            return result;
        result.shown = palette->IsShown();
        result.dock = palette->dockState;
        result.rect = palette->GetScreenRect();
        result.canvas = wxRect(frame->GetCanvas()->ClientToScreen(wxPoint(0, 0)), frame->GetCanvas()->GetClientSize());
        return result;
    };
    PaletteOnScreen result;
    OnGui(read, result);
    return result;
}

inline bool IsDark(const wxColour& colour)
{
    return colour.Red() < 110 && colour.Green() < 110 && colour.Blue() < 110;
}

// The colours of the example pages (ExamplePages.cpp): an odd page's tint
// (C 15 %, Y 5 %) is a light cyan, an even page's (M 12 %, Y 15 %) a light
// peach; the corner tab (M 90 %, Y 90 %) is red; the frame and the page
// number are black strokes.
inline bool IsOddTint(const wxColour& c)
{
    return c.Red() > 170 && c.Green() > 200 && c.Blue() > 190 && c.Green() - c.Red() > 15;
}

inline bool IsEvenTint(const wxColour& c)
{
    return c.Red() > 200 && c.Green() > 170 && c.Blue() > 160 && c.Red() - c.Blue() > 15;
}

inline bool IsTabRed(const wxColour& c)
{
    return c.Red() > 180 && c.Green() < 120 && c.Blue() < 120;
}

// A dark pixel within two pixels of the point (hairlines at fit zoom are
// one pixel wide, and the millimetre rounds to a pixel either way).
inline bool DarkNear(const CanvasShot& shot, double xMm, double yMm)
{
    const int x = shot.front.x + static_cast<int>(std::lround(xMm / shot.sheetWidth * shot.front.width));
    const int y = shot.front.y + static_cast<int>(std::lround(yMm / shot.sheetHeight * shot.front.height));
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const int px = x + dx;
            const int py = y + dy;
            if (px < 0 || py < 0 || px >= shot.image.GetWidth() || py >= shot.image.GetHeight())
                continue;
            if (IsDark(wxColour(shot.image.GetRed(px, py), shot.image.GetGreen(px, py), shot.image.GetBlue(px, py))))
                return true;
        }
    return false;
}

class MainWindowEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // Settings of the session's own.
        ::setenv("XDG_CONFIG_HOME", folder.Path().utf8_str().data(), 1);
        ::setenv("XDG_DATA_HOME", folder.Path().utf8_str().data(), 1);
        ::setenv("HOME", folder.Path().utf8_str().data(), 1);
        // The named locks of this test program are its own: another test
        // program running beside it (ctest -j) holding the hot-folder
        // settings or the running instance's lock is no second instance of
        // this one. One folder for the program's life: the toolkit keeps
        // the first runtime folder it was given.
        static TempFolder runtime{"vlxe2erun"};
        ASSERT_EQ(::chmod(runtime.Path().utf8_str().data(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().utf8_str().data(), 1);
        work = fs::path(folder.Path().utf8_string()) / "example";
        const CommandResult made =
            RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()));
        ASSERT_EQ(made.status, 0) << made.output;
        pdf = (work / "pages.pdf").string();
        job = (work / "booklet.vlx").string();
        ASSERT_TRUE(fs::exists(pdf));
        ASSERT_TRUE(fs::exists(job));
        output = work / "out";
        fs::create_directories(output);

        // The renderer beside the program, as the viewer's build puts it.
        SetPdfiumFolder(VLX_PDFIUM_DIR);
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog)
        {
            std::function<int(wxDialog&)> script;
            {
                std::lock_guard<std::mutex> guard(lock);
                script = dialogScript;
                dialogs.push_back(dialog.GetTitle().utf8_string());
                // The toolkit may be called from the interface thread only.
                if (static_cast<long>(gettid()) != host::GetLastGuiThreadId())
                    offGuiDialogs.push_back(dialog.GetTitle().utf8_string());
            }
            if (script)
                if (const int answer = script(dialog))
                    return answer;
            // The close's offer to save the changed job is declined, so
            // that the job files stay as the test made them; a test that
            // wants to save scripts its answer.
            if (dynamic_cast<wxIDialog*>(&dialog) && save_question::IsSaveQuestion(dialog))
                return PressDialogButton(dialog, wxID_NO);
            // A message box is answered with its button, Yes where it asks,
            // else OK, as the user clicks it: the box's answer is that of
            // the button, not the dialog's affirmative id.
            if (dynamic_cast<wxIDialog*>(&dialog))
                for (const int button : {int(wxID_YES), int(wxID_OK)})
                    if (dialog.FindWindow(button))
                        return PressDialogButton(dialog, button);
            return dialog.GetAffirmativeId();
        };
        // The desktop's file chooser never opens: a file dialog goes to the
        // script, and without one it is cancelled. Every run is kept.
        runner.runFileDialog = [this](FileDialogRun& run)
        {
            std::function<int(FileDialogRun&)> script;
            {
                std::lock_guard<std::mutex> guard(lock);
                fileDialogRuns.push_back(run);
                script = fileScript;
            }
            return script ? script(run) : int(wxID_CANCEL);
        };
        SetModalRunner(runner);
        tasksBefore = Tasks();
        assertions = std::make_unique<ToolkitAssertions>();
    }

    void TearDown() override
    {
        if (Viewer().IsLoaded())
            Viewer().Unload();
        for (const std::string& assertion : ToolkitAssertions::Seen())
            ADD_FAILURE() << "toolkit assertion: " << assertion;
        SetControllerQuestionHandler(nullptr);
        SetModalRunner(ModalRunner());
        host::SetApplicationServices(host::ApplicationServices());
        host::SetMainWindowFactory(nullptr);
    }

    // The viewer with no windows of its own loads the plug-in through its
    // entry; exported documents are saved into the output folder.
    void Load(vlxviewer::Viewer& viewer)
    {
        // The plug-in's folder as installed: the language file beside it.
        const fs::path plugin = fs::path(fixture->FolderPath().utf8_string()) / "Vorlex";
        fs::copy_file(fs::path(VLX_RESOURCES_DIR) / "lng" / "VorlexEN.lng", plugin / "VorlexEN.lng",
                      fs::copy_options::overwrite_existing);
        fs::copy(fs::path(VLX_RESOURCES_DIR) / "help", plugin / "help",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(plugin / "icons");
        fs::copy(fs::path(VLX_RESOURCES_DIR) / "icons" / "tango", plugin / "icons",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The named sizes a new user starts with, as the build stages them
        // beside the module.
        const fs::path sizes = fs::path(VLX_PLUGINS_DIR) / "Vorlex" / "PageSize.ini";
        ASSERT_TRUE(fs::exists(sizes)) << sizes;
        fs::copy_file(sizes, plugin / "PageSize.ini", fs::copy_options::overwrite_existing);
        viewer.SetProperty(hostsdk::ConfigViewerWindows, hostsdk::ConfigViewerWindowsNone);
        viewer.SetOutputFolder(output.string());
        viewer.SetOutputReport(
            [this](const std::string& path, const std::string& error)
            {
                std::lock_guard<std::mutex> guard(lock);
                saved.push_back(path);
                saveErrors += error;
            });
        ASSERT_EQ(viewer.LoadEntry(&::PlugInMain), vlxviewer::LoadResult::Loaded);
        ASSERT_TRUE(host::IsGuiRunning()) << host::GetGuiFailure();
        // Questions get their first custom answer, else OK or Yes.
        SetControllerQuestionHandler(
            [this](ControllerQuestion& question)
            {
                std::lock_guard<std::mutex> guard(lock);
                questions.push_back(question.title.utf8_string() + ": " + question.message.utf8_string());
                if (!question.buttons.empty())
                    return question.buttons.front().first;
                return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
            });
        guiThread = host::GetLastGuiThreadId();
    }

    // Dialogs go to the script first (an answer of 0 passes them on to the
    // usual answers). Runs on the interface thread.
    void Answer(std::function<int(wxDialog&)> script)
    {
        std::lock_guard<std::mutex> guard(lock);
        dialogScript = std::move(script);
    }

    // File dialogs go to the script, which fills in the choice and gives
    // the end code (5100 OK, 5101 Cancel). Runs on the interface thread.
    void AnswerFiles(std::function<int(FileDialogRun&)> script)
    {
        std::lock_guard<std::mutex> guard(lock);
        fileScript = std::move(script);
    }

    // The file dialogs run so far, and no more from now on.
    std::vector<FileDialogRun> TakeFileDialogRuns()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<FileDialogRun> runs;
        runs.swap(fileDialogRuns);
        return runs;
    }

    void OpenWindow()
    {
        ASSERT_TRUE(Viewer().ChooseMenuItem("FELK:Vorlex"));
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [] { return host::MainWindowExists.load() && !host::MainWindowOpening.load(); }, Bound));
        ASSERT_NE(MainFrame(), nullptr);
    }

    // Opens the PDF in the viewer, then the window, and waits until the
    // window takes the viewer's document as its host document and has
    // settled: the window's first showing reads the viewer's document in a
    // busy loop, which refuses the commands sent meanwhile.
    void OpenWindowOver(const std::string& pdfPath)
    {
        ASSERT_NE(Viewer().OpenView(pdfPath), nullptr);
        OpenWindow();
        std::function<bool()> ready = [pdfPath]
        {
            wxMainFrm* frame = MainFrame();
            return frame && !frame->IsBusyOrWaiting() && GetHostDocumentPath() == wxString::FromUTF8(pdfPath);
        };
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [&]
            {
                bool done = false;
                return OnGui(ready, done) && done;
            },
            Bound));
    }

    // The expert interface, as the user chooses it from the mode menu.
    // Hands the example job to the viewer while the window is open and waits
    // until the window shows its two sheets and has settled.
    void OpenExampleJob()
    {
        ASSERT_EQ(Viewer().OpenFile(job), vlxviewer::Viewer::FileOpening::Handled);
        ASSERT_NO_FATAL_FAILURE(WaitForSheets(2));
    }

    // Waits until the window shows an imposition of this many sheets and
    // has settled.
    void WaitForSheets(int sheets)
    {
        std::function<bool()> shown = [sheets]
        {
            wxMainFrm* frame = MainFrame();
            return frame && frame->GetCurrentMontaz() && frame->GetCurrentMontaz()->GetSheetCount() == sheets &&
                   !frame->IsBusyOrWaiting();
        };
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [&]
            {
                bool done = false;
                return OnGui(shown, done) && done;
            },
            Bound))
            << Diagnostics();
    }

    void ChooseExpertInterface()
    {
        std::function<bool()> expert = []
        {
            wxMainFrm* frame = MainFrame();
            if (!frame)
                return false;
            frame->GetController()->GetDocument().SetMode(DataProstredi::ModeExpert, true);
            return true;
        };
        bool expertSet = false;
        ASSERT_TRUE(OnGui(expert, expertSet) && expertSet);
    }

    // Reads the canvas until it shows what is asked (the rendered previews
    // arrive a while after the first paint asked for them), bounded.
    CanvasShot ShootWhen(const std::function<bool(const CanvasShot&)>& shown)
    {
        CanvasShot shot;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Bound);
        do
        {
            Viewer().RunIdle();
            shot = ShootCanvas();
            if (shot.image.IsOk() && shot.covering.empty() && shown(shot))
                return shot;
        } while (std::chrono::steady_clock::now() < end);
        if (!shot.covering.empty())
        {
            std::string ids;
            for (const int id : shot.covering)
                ids += " " + std::to_string(id);
            ADD_FAILURE() << "palettes over the canvas:" << ids;
        }
        return shot;
    }

    // Exports with the menu's command and waits for the viewer's save.
    std::string Export()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            saved.clear();
        }
        if (!SendCommand(3718))
            return std::string();
        Viewer().RunIdleUntil(
            [this]
            {
                std::lock_guard<std::mutex> guard(lock);
                return !saved.empty();
            },
            Bound);
        std::lock_guard<std::mutex> guard(lock);
        return saved.empty() ? std::string() : saved.front();
    }

    // Closes the window as the user does; the session ends: the engine's
    // shut-down (2052, which unregisters the notifications) before the
    // host's quit (2076), status 0, and no thread of the plug-in left.
    void CloseAndEnd()
    {
        Viewer().ClearLog();
        // The window refuses to close while it is busy (an export's end
        // still waits for the engine after the viewer saved the output), as
        // for the user, who would click again: the close is asked for once
        // the window is free.
        std::function<bool()> closeWhenFree = []
        {
            wxMainFrm* frame = MainFrame();
            if (frame && frame->IsBusyOrWaiting())
                return false;
            if (frame)
                frame->Close();
            return true;
        };
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [&]
            {
                bool asked = false;
                return OnGui(closeWhenFree, asked) && asked;
            },
            Bound))
            << Diagnostics();
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [] { return !host::MainWindowExists.load() && Viewer().QuitRequested(); }, Bound))
            << "window " << host::MainWindowExists.load() << " quit " << Viewer().QuitRequested() << " "
            << Diagnostics() << " no windows " << host::ViewerHasNoWindows() << " log tail: " << LogTail();
        ASSERT_TRUE(Viewer().RunIdleUntil([] { return GetEngineQueue().IsEmpty(); }, Bound));
        const std::vector<std::string> log = Viewer().Log();
        const long shutDown = FirstLine(log, "AcroView.unregisterNotification");
        const long quit = FirstLine(log, "AcroView.executeMenuItem Quit");
        EXPECT_GE(shutDown, 0);
        EXPECT_GT(quit, shutDown);
        EXPECT_TRUE(Viewer().Unload());
        EXPECT_EQ(Viewer().ExitStatus(), 0);
        EXPECT_FALSE(host::IsGuiRunning());
        // Joined, not merely told to go: the kernel drops a joined thread's
        // entry a moment after the join returns.
        std::set<long> left;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Bound);
        do
        {
            left.clear();
            for (long tid : Tasks())
                if (!tasksBefore.count(tid) && !IsToolkitThread(tid))
                    left.insert(tid);
            if (left.empty())
                break;
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < end);
        std::string names;
        for (long tid : left)
            names += TaskName(tid) + " ";
        EXPECT_TRUE(left.empty()) << names;
        EXPECT_FALSE(fs::exists("/proc/self/task/" + std::to_string(guiThread)));
    }

    // GLib keeps its own helper threads for the life of the process once
    // the toolkit started; they are not the plug-in's.
    static bool IsToolkitThread(long tid)
    {
        const std::string name = TaskName(tid);
        return name == "gmain" || name == "gdbus" || name.rfind("pool-", 0) == 0 || name == "dconf worker";
    }

    static std::string LogTail()
    {
        const std::vector<std::string> log = Viewer().Log();
        std::string text;
        for (size_t i = log.size() > 30 ? log.size() - 30 : 0; i < log.size(); ++i)
            text += log[i] + "\n";
        return text;
    }

    std::string Diagnostics()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::string text = "dialogs:";
        for (const std::string& d : dialogs)
            text += " [" + d + "]";
        text += " questions:";
        for (const std::string& q : questions)
            text += " [" + q + "]";
        text += " save errors: " + saveErrors;
        return text;
    }

    TempFolder folder{"vlxe2e"};
    fs::path work;
    fs::path output;
    std::string pdf;
    std::string job;
    std::set<long> tasksBefore;
    std::unique_ptr<ToolkitAssertions> assertions;
    long guiThread = 0;
    std::unique_ptr<HostTestViewer> fixture = std::make_unique<HostTestViewer>(false);

    std::mutex lock;
    std::function<int(wxDialog&)> dialogScript;
    std::function<int(FileDialogRun&)> fileScript;
    std::vector<FileDialogRun> fileDialogRuns;
    std::vector<std::string> dialogs;
    std::vector<std::string> offGuiDialogs;
    std::vector<std::string> questions;
    std::vector<std::string> saved;
    std::string saveErrors;
};

// The pages and their sizes in points of an exported PDF, after qpdf's own
// check.
struct ExportedPdf
{
    bool checked = false;
    std::string checkOutput;
    std::vector<std::pair<double, double>> pageSizes;
};

inline ExportedPdf ReadExport(const std::string& path)
{
    ExportedPdf result;
    int status = -1;
    result.checkOutput = RunOutput("qpdf --check " + ShellQuote(path), &status);
    result.checked = status == 0;
    QPDF pdf;
    pdf.processFile(path.c_str());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
    {
        QPDFObjectHandle box = page.getMediaBox();
        const double width = box.getArrayItem(2).getNumericValue() - box.getArrayItem(0).getNumericValue();
        const double height = box.getArrayItem(3).getNumericValue() - box.getArrayItem(1).getNumericValue();
        result.pageSizes.emplace_back(width, height);
    }
    return result;
}


// Each page of an exported PDF: its content stream and its /Rotate.
struct ExportedPage
{
    std::string content;
    int rotate = 0;
    bool operator==(const ExportedPage& o) const { return content == o.content && rotate == o.rotate; }
};

inline std::vector<ExportedPage> ReadPages(const std::string& path)
{
    std::vector<ExportedPage> pages;
    QPDF pdf;
    pdf.processFile(path.c_str());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
    {
        ExportedPage out;
        Pl_Buffer buffer("content");
        page.pipeContents(&buffer);
        buffer.finish();
        std::unique_ptr<Buffer> data(buffer.getBuffer());
        out.content.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        QPDFObjectHandle rotate = page.getObjectHandle().getKey("/Rotate");
        out.rotate = rotate.isInteger() ? static_cast<int>(rotate.getIntValue()) : 0;
        pages.push_back(out);
    }
    return pages;
}

// Ticks or clears a palette's check box as the user clicks it: the box's
// own event, which the palette passes on to the main window.
inline bool TickPaletteBox(int id, bool on)
{
    std::function<bool()> tick = [id, on]
    {
        auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(id));
        if (!box || !box->IsEnabled())
            return false;
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
        return true;
    };
    bool done = false;
    return OnGui(tick, done) && done;
}

// Types a number into a palette's field and commits it, as Enter does.
inline bool TypeIntoPalette(int id, const char* text)
{
    std::function<bool()> type = [id, text]
    {
        auto* field = dynamic_cast<SpinText*>(LookupWindow(id));
        if (!field || !field->IsEnabled())
            return false;
        field->GetTextCtrl()->ChangeValue(wxString::FromUTF8(text));
        return field->Commit();
    };
    bool done = false;
    return OnGui(type, done) && done;
}

// Ticks a palette's item of the Window menu, as the menu sends it.
inline bool OpenFromWindowMenu(int command)
{
    std::function<bool()> send = [command]
    {
        wxMainFrm* frame = MainFrame();
        if (!frame)
            return false;
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetInt(1);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return true;
    };
    bool sent = false;
    return OnGui(send, sent) && sent;
}

// Each placed page of an exported sheet, in points: the clip rectangle of
// its bleeds and where the page's form is put.
struct PlacedPage
{
    double clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    double x = 0, y = 0;
};

inline std::vector<PlacedPage> PlacedPages(const std::string& content)
{
    static const std::regex placed(
        R"(([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) re\s+W n\s+1 0 0 1 ([-0-9.]+) ([-0-9.]+) cm\s+/VxFm\d+ Do)");
    std::vector<PlacedPage> pages;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), placed); it != std::sregex_iterator(); ++it)
    {
        const std::smatch& m = *it;
        pages.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]),
                         std::stod(m[6])});
    }
    return pages;
}

constexpr double PointsPerMm = 72 / 25.4;

inline double Middle(const PlacedPage& page)
{
    return page.clipX + page.clipWidth / 2;
}

inline bool PaletteOpen(int id)
{
    std::function<bool()> open = [id]
    {
        wxWindow* palette = LookupWindow(id);
        return palette && palette->IsShown();
    };
    bool shown = false;
    return OnGui(open, shown) && shown;
}

// Waits until the window offers the menu command: its first show waits
// for the engine and builds the menu bar afterwards, and until then the
// window refuses commands.
inline bool WaitForCommand(int id)
{
    std::function<bool()> offered = [id]
    {
        wxMainFrm* frame = MainFrame();
        if (!frame || frame->IsBusyOrWaiting() || !frame->GetMenuBar())
            return false;
        const wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
        return item && item->IsEnabled();
    };
    return Viewer().RunIdleUntil(
        [&]
        {
            bool ready = false;
            return OnGui(offered, ready) && ready;
        },
        Bound);
}

// Waits until the palette is shown (a command opens it once the window is
// free).
inline bool WaitForPalette(int id)
{
    return Viewer().RunIdleUntil([id] { return PaletteOpen(id); }, Bound);
}

} // namespace main_window_e2e
