// The assembled plug-in under a display (run under Xvfb): once its GUI
// thread has started, every dialog seam of the libraries below asks through
// the kit's message box, file dialog and font dialog (the scripted modal
// runner sees each one), and a worker's request reaches the application and
// is answered without a main window. Without a display the test is skipped.

#include "GuiThread.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "PluginApp.h"

#include "ControllerQuestions.h"
#include "JobFileFormat.h"
#include "MarkPdfSources.h"
#include "ModalRunner.h"
#include "MontazStateServices.h"
#include "PaletteServices.h"
#include "PdfOutputFonts.h"
#include "RememberedAnswers.h"
#include "SourceCheckDialogs.h"
#include "WindowRegistry.h"
#include "wxFDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>

using namespace host;

namespace
{

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// What the runner was asked to show, in order.
class Shown
{
public:
    void Add(const wxString& what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        items.push_back(what.ToStdString());
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(items, {});
    }

private:
    std::mutex mutex;
    std::vector<std::string> items;
};

} // namespace

TEST(KitAssembly, EveryDialogSeamAsksThroughTheKit)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    SetApplicationServices(ApplicationServices());
    Shown shown;
    ModalRunner runner;
    runner.runDialog = [&shown](wxDialog& dialog)
    {
        // The font dialog is cancelled: the engine is then not asked
        // whether it can use the face.
        if (dynamic_cast<wxFDialog*>(&dialog))
        {
            const bool registered = LookupWindow(7491) == &dialog;
            shown.Add(wxString("font ") + dialog.GetTitle() + (registered ? "" : " (unregistered)"));
            return PressDialogButton(dialog, 5101);
        }
        shown.Add("box " + dialog.GetTitle());
        return PressDialogButton(dialog, 5100);
    };
    runner.runFileDialog = [&shown](FileDialogRun& run)
    {
        shown.Add("file " + run.message);
        run.path = "/jobs/chosen.pdf";
        run.filename = "chosen.pdf";
        run.paths = wxArrayString(1, &run.path);
        return 5100;
    };
    SetModalRunner(runner);

    // The palette services hold the main window's entries too: installing
    // the font dialog keeps them.
    PaletteServices palettes;
    palettes.getCurrentTextEditorId = [] { return 7; };
    SetPaletteServices(palettes);

    HostTestViewer viewer(false);
    ASSERT_EQ(viewer.viewer().LoadEntry(&PlugInMain), vlxviewer::LoadResult::Loaded);
    ASSERT_TRUE(IsGuiRunning()) << GetGuiFailure();
    EXPECT_TRUE(GetApplicationServices().wakeWorkerRequest);
    // The number fields flash and sound the limited-value warning.
    EXPECT_TRUE(GetLimitedValueWarningServices().playSound);
    EXPECT_TRUE(GetLimitedValueWarningServices().setSpinTextBackground);

    // On the plug-in's GUI thread each seam shows its box or dialog.
    std::promise<std::vector<int>> answers;
    wxTheApp->CallAfter(
        [&answers]
        {
            std::vector<int> got;
            ControllerQuestion question;
            question.title = "controller";
            question.standardButtons = QuestionOk | QuestionCancel;
            got.push_back(AskControllerQuestion(question, 99));

            SourceCheckMessage message;
            message.title = "source check";
            message.buttons = SourceCheckOk;
            got.push_back(ShowSourceCheckMessage(message));
            wxString path;
            got.push_back(ChooseSourceFile("source file", "/jobs", "a.pdf", "*.pdf", path) ? 1 : 0);

            MissingFileDialog markDialog;
            markDialog.message = "mark file";
            markDialog.style = wxFD_OPEN;
            got.push_back(ShowMarkFileDialog(markDialog, path));

            const JobFileDialogs& jobs = GetJobFileDialogs();
            got.push_back(jobs.showMessage ? jobs.showMessage(3, "text", "job file", wxOK) : -1);
            wxArrayString paths;
            got.push_back(jobs.chooseFiles && jobs.chooseFiles(false, true, "job files", "*.vlx", "/jobs", "", paths)
                              ? static_cast<int>(paths.size())
                              : -1);

            // The engine's replacement loop and the mark font commands.
            wxFont font(wxFontInfo(10).FaceName("DejaVu Sans"));
            double size = 10.0;
            got.push_back(ChooseReplacementFont(0, font, "Missing Face", size, 90, 90, true, "replacement") ? 1 : 0);
            const PaletteServices services = GetPaletteServices();
            wxString face = "DejaVu Sans";
            int style = 90;
            int weight = 90;
            got.push_back(services.chooseFont && services.chooseFont(nullptr, "marks", face, size, style, weight)
                              ? 1
                              : 0);
            got.push_back(services.getCurrentTextEditorId ? services.getCurrentTextEditorId() : -1);
            answers.set_value(got);
        });
    std::future<std::vector<int>> gui = answers.get_future();
    ASSERT_TRUE(viewer.viewer().RunIdleUntil(
        [&gui] { return gui.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    EXPECT_EQ(gui.get(), (std::vector<int>{QuestionOk, SourceCheckOk, 1, 5100, wxID_OK, 1, 0, 0, 7}));
    EXPECT_EQ(shown.Take(), (std::vector<std::string>{"box controller", "box source check", "file source file",
                                                     "file mark file", "box job file", "file job files",
                                                     "font replacement", "font marks"}));

    // The remembered answers are the kit's.
    SetRememberedAnswer(61, 4);
    EXPECT_EQ(GetRememberedAnswer(61), 4);
    ClearRememberedAnswers();

    // This thread is a worker: its file dialog goes to the application,
    // which has no main window and lets it go on with Cancel.
    wxArrayString paths;
    std::future<bool> worker = std::async(std::launch::async, [&paths]
                                          { return GetJobFileDialogs().chooseFiles(true, false, "save", "*.vlx",
                                                                                   "/jobs", "job.vlx", paths); });
    ASSERT_TRUE(viewer.viewer().RunIdleUntil(
        [&worker] { return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    EXPECT_FALSE(worker.get());
    // So does its font dialog.
    std::future<int> fontWorker = std::async(std::launch::async, []
                                             {
                                                 wxFontDialArr request(wxArrayString(1, "DejaVu Sans"), "DejaVu Sans",
                                                                       10.0, 90, 90, true, "worker font", "");
                                                 return request.ShowModal();
                                             });
    ASSERT_TRUE(viewer.viewer().RunIdleUntil(
        [&fontWorker] { return fontWorker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    EXPECT_EQ(fontWorker.get(), 5101);
    EXPECT_TRUE(shown.Take().empty());

    EXPECT_TRUE(viewer.viewer().Unload());
    SetModalRunner(ModalRunner());
    SetPaletteServices(PaletteServices());
    SetReplacementFontDialog(nullptr);
}
