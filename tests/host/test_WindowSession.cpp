// The plug-in in a session with its main window, under a display (run under
// Xvfb; skipped without one): closing the window of a viewer that has no
// windows of its own ends the viewer; a PDF opened in the viewer becomes the
// window's host document; a job file handed over while the window is open
// goes to the window instead of an export without a user. The window
// command refuses to run without a display.

#include "EngineEvents.h"
#include "EngineSenders.h"
#include "GuiThread.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "RunCommand.h"
#include "PdfTables.h"
#include "PluginApp.h"
#include "ThreadEvents.h"
#include "WindowSession.h"

#include "CommandQueue.h"
#include "ControllerQuestions.h"

#include "hostsdk/HostCoreTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

using namespace host;
using namespace hostsdk;

namespace {

constexpr int64_t Bound = 20000;

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

vlxviewer::Viewer& Viewer()
{
    return HostTestViewer::viewer();
}

// A one-page PDF written by the viewer's model.
void WritePdf(const std::string& path)
{
    const PDModelTable& model = viewerpdf::ModelTable();
    Document document = model.DocCreate();
    FixedRect box;
    box.top = 300 << 16;
    box.right = 200 << 16;
    model.PageRelease(model.DocCreatePage(document, -1, box));
    PathName name = viewerpdf::FileSysTable().pathFromText(path.c_str());
    PDDocSaveParams params;
    params.path = name;
    model.DocSave(document, &params);
    viewerpdf::FileSysTable().releasePath(name);
    model.DocClose(document);
}

// The index of the first log line that begins with the text; -1 for none.
long FirstLine(const std::vector<std::string>& log, const std::string& prefix)
{
    const auto found = std::find_if(log.begin(), log.end(),
                                    [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return found == log.end() ? -1 : static_cast<long>(found - log.begin());
}

// Ends its session as the main window does when it goes: the engine's
// shut-down (2052) and, when the viewer has no windows, the host's quit
// (2076). These tests are about the viewer's side of a session, so they do
// without the real window and its start-up load.
class SessionWindow : public MainWindowBase
{
public:
    SessionWindow() : MainWindowBase("main window") {}
    ~SessionWindow() override
    {
        QueueEngineShutdown();
        if (ViewerHasNoWindows())
            QueueQuitHost();
    }
};

class WindowSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
    void TearDown() override
    {
        if (Viewer().IsLoaded())
        {
            EXPECT_TRUE(Viewer().Unload());
        }
        SetControllerQuestionHandler(nullptr);
        SetApplicationServices(ApplicationServices());
        SetMainWindowFactory(nullptr);
    }

    // Loads the plug-in into a viewer that has, or has not, windows of its
    // own, with the services given.
    void Load(bool viewerWithoutWindows, const ApplicationServices& services = ApplicationServices())
    {
        if (viewerWithoutWindows)
            Viewer().SetProperty(ConfigViewerWindows, ConfigViewerWindowsNone);
        SetApplicationServices(services);
        SetMainWindowFactory([] { return new SessionWindow; });
        ASSERT_EQ(Viewer().LoadEntry(&PlugInMain), vlxviewer::LoadResult::Loaded);
        ASSERT_TRUE(IsGuiRunning()) << GetGuiFailure();
        EXPECT_EQ(ViewerHasNoWindows(), viewerWithoutWindows);
        // The window's greeting is answered at once (set after the start,
        // which puts the kit's message box there).
        SetControllerQuestionHandler([](ControllerQuestion&) { return QuestionOk; });
    }
    void OpenWindow()
    {
        ASSERT_TRUE(Viewer().ChooseMenuItem("FELK:Vorlex"));
        ASSERT_TRUE(Viewer().RunIdleUntil([] { return MainWindowExists.load() && !MainWindowOpening.load(); }, Bound));
    }
    // As the user closes it: through the window system's close request.
    static void CloseWindowAsUser()
    {
        wxTheApp->CallAfter(
            []
            {
                auto* app = dynamic_cast<PluginApp*>(wxTheApp);
                if (app && app->GetMainWindow())
                    app->GetMainWindow()->Close();
            });
    }

    TempFolder folder{"vlxsession"};
};

} // namespace

TEST_F(WindowSessionTest, ClosingTheWindowEndsTheViewerOnlyWhenTheViewerHasNoWindowsOfItsOwn)
{
    for (const bool withoutWindows : {true, false})
    {
        SCOPED_TRACE(withoutWindows ? "viewer without windows" : "viewer with windows");
        HostTestViewer fixture(false);
        Load(withoutWindows);
        OpenWindow();
        Viewer().ClearLog();
        CloseWindowAsUser();
        // The engine's shut-down (2052) unregisters the window's
        // notifications; once the window is gone and the queue is empty,
        // whatever it queued has run.
        ASSERT_TRUE(Viewer().RunIdleUntil(
            []
            {
                return !MainWindowExists.load() && GetEngineQueue().IsEmpty() &&
                       Viewer().CountLog("AcroView.unregisterNotification") > 0;
            },
            Bound));
        const std::vector<std::string> log = Viewer().Log();
        const long shutDown = FirstLine(log, "AcroView.unregisterNotification");
        const long quit = FirstLine(log, "AcroView.executeMenuItem Quit");
        EXPECT_EQ(Viewer().QuitRequested(), withoutWindows);
        if (withoutWindows)
        {
            // 2052, then 2076: the viewer's own exit item.
            EXPECT_GT(quit, shutDown);
            EXPECT_TRUE(Viewer().Unload());
            EXPECT_EQ(Viewer().ExitStatus(), 0);
        }
        else
        {
            EXPECT_EQ(quit, -1);
            EXPECT_TRUE(Viewer().Unload());
        }
        SetControllerQuestionHandler(nullptr);
    }
}

TEST_F(WindowSessionTest, APdfOpenedInTheViewerBecomesTheWindowsHostDocumentWhicheverComesFirst)
{
    for (const bool fileFirst : {true, false})
    {
        SCOPED_TRACE(fileFirst ? "file first" : "window first");
        HostTestViewer fixture(false);
        // A name of its own per case: the stored path outlives a session.
        const std::string pdf =
            (std::filesystem::path(folder.Path().utf8_string()) / (fileFirst ? "first.pdf" : "second.pdf")).string();
        WritePdf(pdf);
        Load(true);
        if (fileFirst)
        {
            ASSERT_NE(Viewer().OpenView(pdf), nullptr);
        }
        OpenWindow();
        if (!fileFirst)
        {
            ASSERT_NE(Viewer().OpenView(pdf), nullptr);
        }
        EXPECT_TRUE(Viewer().RunIdleUntil([&] { return GetActiveHostDocument() == wxString::FromUTF8(pdf); }, Bound))
            << GetActiveHostDocument();
        EXPECT_TRUE(MainWindowExists.load());
        EXPECT_TRUE(Viewer().Unload());
        SetControllerQuestionHandler(nullptr);
    }
}

TEST_F(WindowSessionTest, AJobGivenWhileTheWindowIsOpenGoesToTheWindowNotToAnExport)
{
    const std::string job = (std::filesystem::path(folder.Path().utf8_string()) / "booklet.vlx").string();
    for (const bool hook : {true, false})
    {
        SCOPED_TRACE(hook ? "the window opens jobs" : "no hook yet");
        HostTestViewer fixture(false);
        std::mutex lock;
        std::vector<std::string> opened;
        std::atomic<bool> sentinel{false};
        ApplicationServices services;
        if (hook)
            services.openJobInMainWindow = [&](const wxString& path)
            {
                std::lock_guard<std::mutex> guard(lock);
                opened.push_back(path.utf8_string());
            };
        services.redrawToolbarDocks = [&] { sentinel.store(true); };
        Load(true, services);
        OpenWindow();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Viewer().OpenFile(job), vlxviewer::Viewer::FileOpening::Handled);
        // Events reach the window in order: the sentinel comes after the job.
        PostToApplication(ThreadEventId::RedrawToolbars);
        const bool arrived = Viewer().RunIdleUntil([&] { return sentinel.load(); }, Bound);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(arrived);
        {
            std::lock_guard<std::mutex> guard(lock);
            EXPECT_EQ(opened, hook ? std::vector<std::string>{job} : std::vector<std::string>());
        }
        EXPECT_EQ(errors.find(job + ": the main window cannot open jobs yet") != std::string::npos, !hook) << errors;
        // No export without a user started: it would register its idle
        // procedure and end the viewer.
        EXPECT_EQ(Viewer().CountLog("AcroView.registerIdle 1"), 0u);
        EXPECT_FALSE(Viewer().QuitRequested());
        EXPECT_TRUE(Viewer().Unload());
        SetControllerQuestionHandler(nullptr);
    }
}

TEST(WindowCommand, WithoutADisplayItSaysSoInOneLineAndFails)
{
    // Unset, and set to a display that nobody serves. The refusal comes
    // before the setup and the build.
    const char* const environments[] = {"env -u DISPLAY -u WAYLAND_DISPLAY", "env DISPLAY=:9999"};
    for (const char* environment : environments)
    {
        SCOPED_TRACE(environment);
        int status = 0;
        const std::string output =
            RunOutput(std::string(environment) + " " + ShellQuote(VLX_RUN_SCRIPT) + " --window", &status);
        EXPECT_NE(status, 0);
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_NE(output.find("the window needs a display"), std::string::npos) << output;
    }
}
