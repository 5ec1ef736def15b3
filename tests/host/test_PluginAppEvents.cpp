// The application object's own events under a display (run under Xvfb):
// the main window's share goes to it only while it exists, a worker's
// request wakes the worker without one, lists carried by events are freed
// when nobody takes them, the progress dialog's requests from other threads
// are answered, and the About box and help open as they should. Without a
// display these tests are skipped.

#include "GuiThread.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "PluginApp.h"
#include "ThreadEvents.h"

#include "BusyState.h"
#include "CheckThr.h"
#include "FindThr.h"
#include "CommandExecutor.h"
#include "CommandQueue.h"
#include "ControllerQuestions.h"
#include "HelpAddress.h"
#include "LinksThread.h"
#include "PolePdf.h"
#include "MessageText.h"
#include "TemplateCheckers.h"
#include "TextTable.h"
#include "CommandData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>

using namespace host;

namespace {

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// What the services saw, in order; filled on the GUI thread.
class Recorder
{
public:
    void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
        changed.notify_all();
    }
    bool WaitFor(const std::string& call)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20),
                                [&] { return std::find(calls.begin(), calls.end(), call) != calls.end(); });
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(calls, {});
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
};

class PluginAppEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // Installed before the start: the GUI thread reads them from then on.
        ApplicationServices s;
        s.deliverDeferredEvent = [this](int32_t id, int32_t value, const wxString& text)
        { record.Add("deliver " + std::to_string(id) + " " + std::to_string(value) + " " + text.ToStdString()); };
        s.showWorkerRequest = [this](wxThreadEvent& e) { record.Add("show " + std::to_string(e.GetId())); };
        s.wakeWorkerRequest = [this](wxThreadEvent& e) { record.Add("wake " + std::to_string(e.GetId())); };
        s.refreshViews = [this](int32_t bits) { record.Add("refresh " + std::to_string(bits)); };
        s.linkedFileResults = [this](int32_t status, std::shared_ptr<PolePdf> list)
        { record.Add("links " + std::to_string(status) + " " + std::to_string(list ? list->GetCount() : -1)); };
        s.redrawToolbarDocks = [this] { record.Add("sentinel"); };
        s.buildOneMarkPalette = [this](const OneMarkInfo& i)
        {
            record.Add("palette " + std::to_string(i.x) + " " + std::to_string(i.y) + " " + i.text.ToStdString() +
                       " " + std::to_string(i.value));
        };
        s.checkDone = [this] { record.Add("check"); };
        s.findEvent = [this](int32_t id, int32_t value)
        { record.Add("find " + std::to_string(id) + " " + std::to_string(value)); };
        s.showHelp = [this](const wxString& path) { record.Add("help [" + path.ToStdString() + "]"); };
        SetApplicationServices(s);
        // The plug-in's assembly installs the real window; a plain one
        // stands in for it here.
        SetMainWindowFactory([] { return new MainWindowBase("main window"); });
        ASSERT_EQ(viewer.viewer().LoadEntry(&PlugInMain), vlxviewer::LoadResult::Loaded);
        ASSERT_TRUE(IsGuiRunning()) << GetGuiFailure();
        // After the start, which puts the kit's message box there.
        SetControllerQuestionHandler(
            [this](ControllerQuestion& q)
            {
                record.Add("question " + std::to_string(q.messageId) + " " + q.message.ToStdString());
                return QuestionOk;
            });
    }
    void TearDown() override
    {
        if (viewer.viewer().IsLoaded())
        {
            EXPECT_TRUE(viewer.viewer().Unload());
        }
        SetControllerQuestionHandler(nullptr);
        SetApplicationServices(ApplicationServices());
        SetMainWindowFactory(nullptr);
    }

    // The events of the main window's share, then a sentinel that every
    // state handles; returns what the services saw up to it. The linked
    // files' list is watched to see that it is freed.
    std::vector<std::string> PostWindowEventsAndWait(std::weak_ptr<PolePdf>& listSeen)
    {
        wxThreadEvent deferred(wxEVT_THREAD, ThreadEventId::DeferredEvent);
        deferred.SetInt(2214);
        deferred.SetExtraLong(3);
        deferred.SetString("held back");
        PostToApplication(deferred);
        PostToApplication(ThreadEventId::RefreshViews, wxString(), 5);
        PostToApplication(ThreadEventId::WorkerMessage);
        wxThreadEvent links(wxEVT_THREAD, ThreadEventId::LinkedFileResults);
        links.SetInt(32);
        auto list = std::make_shared<PolePdf>();
        list->Add(SourceFileInfo());
        listSeen = list;
        links.SetPayload(std::move(list));
        PostToApplication(links);
        wxThreadEvent palette(wxEVT_THREAD, ThreadEventId::OneMarkPalette);
        palette.SetPayload(OneMarkInfo{10, 20, "mark", 4});
        PostToApplication(palette);
        PostToApplication(ThreadEventId::RedrawToolbars);
        EXPECT_TRUE(record.WaitFor("sentinel"));
        return record.Take();
    }

    HostTestViewer viewer{false};
    Recorder record;
};


// The about box may be built while events are still handled before its own
// loop starts, so a look that comes too early asks again on the interface
// thread, up to a deadline; only a modal box is ended. The box closes itself
// when it stops being the active window, so the case that shows it runs with
// the display to itself.
void EndAboutBoxWhenModal(Recorder* record, std::chrono::steady_clock::time_point giveUp)
{
    wxTheApp->CallAfter(
        [record, giveUp]
        {
            auto* box = dynamic_cast<wxDialog*>(wxWindow::FindWindowById(7504));
            if (box && box->IsModal())
            {
                record->Add("about " + box->GetTitle().ToStdString());
                box->EndModal(wxID_OK);
            }
            else if (std::chrono::steady_clock::now() < giveUp)
                EndAboutBoxWhenModal(record, giveUp);
            else
                record->Add("no box");
        });
}

} // namespace

TEST_F(PluginAppEventsTest, TheMainWindowsShareReachesItOnlyWhileItExists)
{
    std::weak_ptr<PolePdf> list;
    const std::vector<std::string> without = PostWindowEventsAndWait(list);
    EXPECT_EQ(without, (std::vector<std::string>{"wake 2241", "sentinel"}));
    // Nobody took the list: it went with the event.
    EXPECT_TRUE(list.expired());

    ASSERT_TRUE(viewer.viewer().ChooseMenuItem("FELK:Vorlex"));
    ASSERT_TRUE(viewer.viewer().RunIdleUntil([] { return MainWindowExists.load(); }, 20000));
    // No controller yet: the standard mode's introduction, under its id.
    const std::string intro = "question 22 " + GetTextForKey("INTRO/STANDARDMODE").ToStdString();
    ASSERT_TRUE(record.WaitFor(intro));
    record.Take();

    const std::vector<std::string> with = PostWindowEventsAndWait(list);
    EXPECT_EQ(with, (std::vector<std::string>{"deliver 2214 3 held back", "refresh 5", "show 2241", "links 32 1",
                                             "palette 10 20 mark 4", "sentinel"}));
    EXPECT_TRUE(list.expired());

    // The background check's completion and the search's reports come as
    // event types of their own.
    GetCheckThrServices().checkDone();
    EXPECT_TRUE(record.WaitFor("check"));
    GetFindThrServices().postSearchEvent(7, 9);
    EXPECT_TRUE(record.WaitFor("find 7 9"));
}

// The system's language is looked up when first asked, not at the start,
// which does not need it: the environment at that ask gives it, and it is
// kept from then on.
TEST_F(PluginAppEventsTest, TheSystemLanguageComesFromTheFirstAskAndIsKept)
{
    auto* app = dynamic_cast<PluginApp*>(wxApp::GetInstance());
    ASSERT_NE(app, nullptr);
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const wxLanguage first = app->GetSystemLanguage();
    setenv("LC_ALL", "cs_CZ.UTF-8", 1);
    const wxLanguage second = app->GetSystemLanguage();
    if (saved)
        setenv("LC_ALL", before.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(first, wxLANGUAGE_GERMAN_GERMANY);
    EXPECT_EQ(second, wxLANGUAGE_GERMAN_GERMANY);
}

TEST_F(PluginAppEventsTest, TheIntroductionFollowsTheWorkspaceMode)
{
    const struct
    {
        int mode;
        const char* key;
    } cases[] = {{-1, "INTRO/STANDARDMODE"}, {1, "INTRO/AUTOMODE"}, {2, "INTRO/STANDARDMODE"}, {0, ""}, {3, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(IntroductionTextKey(c.mode), wxString(c.key)) << c.mode;
}

TEST_F(PluginAppEventsTest, TheProgressDialogIsOpenedAndClosedForAnotherThread)
{
    // A sender off the GUI thread waits until the GUI thread has closed the
    // dialog; nothing answered it before the events were handled.
    auto run = std::async(std::launch::async,
                          []
                          {
                              BusyState& busy = GetBusyState();
                              const bool opened = busy.RequestProgressDialog();
                              busy.CloseProgressDialog();
                              return opened && !busy.IsProgressShown();
                          });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(run.get());
}

TEST_F(PluginAppEventsTest, HelpOpensOnlyTheInstalledHelpFile)
{
    // Whatever the event names, the installed file (none here) is asked for.
    PostToApplication(ThreadEventId::ShowHelp, "/etc/passwd");
    const std::string expected = "help [" + GetHelpFilePath().ToStdString() + "]";
    EXPECT_TRUE(record.WaitFor(expected));
    EXPECT_EQ(record.Take(), std::vector<std::string>{expected});
}

TEST_F(PluginAppEventsTest, TheAboutBoxShowsModallyAndLetsTheEngineCloseItsDocumentsAfter)
{
    PostToApplication(ThreadEventId::ShowAbout);
    // Runs inside the box's own loop: the box is there, found by its id.
    EndAboutBoxWhenModal(&record, std::chrono::steady_clock::now() + std::chrono::seconds(15));
    const std::string expected =
        "about " + FormatMsgStr(GetTextForKey("ABOUT/TITLE"), "Vorlex Radozur").ToStdString();
    EXPECT_TRUE(record.WaitFor(expected)) << ::testing::PrintToString(record.Take());
    // After the box: the empty command that restarts the engine's idle
    // count is queued, and the busy state is left.
    const auto idleQueued = []
    {
        bool found = false;
        GetEngineQueue().ForEach([&](int32_t code, const CommandData&) { found = found || code == CmdIdle; });
        return found && GetBusyState().GetBusyDepth() == 0;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!idleQueued() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(idleQueued());
}

TEST_F(PluginAppEventsTest, AnInteractiveCommandWithProgressOpensTheDialogAndTheUnloadClosesIt)
{
    GetEngineQueue().QueueCommand(InteractiveRequestor, CmdIdle, std::make_unique<CommandData>(), false, true,
                                  wxString());
    EXPECT_TRUE(GetBusyState().IsProgressShown());
    // The shut-down's cancel closes it through the interface thread, which
    // is still there.
    EXPECT_TRUE(viewer.viewer().Unload());
    EXPECT_FALSE(GetBusyState().IsProgressShown());
}

// The host unloads the plug-in with the window open: the window gets its
// say (a changed job offered for saving) before the application closes it.
class UnloadedWindow : public MainWindowBase
{
public:
    explicit UnloadedWindow(Recorder& record) : MainWindowBase("main window"), record(record) {}
    void OnHostShutdown() override { record.Add("host shutdown"); }
    ~UnloadedWindow() override { record.Add("window gone"); }

private:
    Recorder& record;
};

TEST_F(PluginAppEventsTest, TheUnloadLetsTheOpenWindowPrepareItsClose)
{
    SetMainWindowFactory([this] { return new UnloadedWindow(record); });
    ASSERT_TRUE(viewer.viewer().ChooseMenuItem("FELK:Vorlex"));
    ASSERT_TRUE(viewer.viewer().RunIdleUntil([] { return MainWindowExists.load(); }, 20000));
    ASSERT_TRUE(record.WaitFor("question 22 " + GetTextForKey("INTRO/STANDARDMODE").ToStdString()));
    record.Take();

    EXPECT_TRUE(viewer.viewer().Unload());
    EXPECT_EQ(record.Take(), (std::vector<std::string>{"host shutdown", "window gone"}));
}

TEST_F(PluginAppEventsTest, TheUnloadsStopEndsTheLinkedFileCheck)
{
    // The check thread waits for requests; only a stop ends it. The unload
    // stops it before the interface thread goes (its window joins it).
    LinksThreadOwner links = StartLinksThread();
    ASSERT_NE(links, nullptr);
    ASSERT_TRUE(GetUnloadServices().stopLinkedFileThread);
    GetUnloadServices().stopLinkedFileThread();
    LinksThread* thread = links.get();
    auto ended = std::async(std::launch::async, [thread] { thread->Wait(wxTHREAD_WAIT_BLOCK); });
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ended.wait();
    links.reset();
}

TEST_F(PluginAppEventsTest, TheUnloadWaitsUntilATemplateCheckerInTheMiddleOfALoadHasEnded)
{
    // A checker that, once told to stop, still finishes the load it is in:
    // the load ends only when the test lets it.
    std::promise<void> stopSeen;
    std::promise<void> release;
    std::atomic<bool> loadDone{false};
    TemplatesStop.store(false);
    TemplateCheckerStarted();
    std::thread checker(
        [&]
        {
            {
                std::unique_lock<std::mutex> lock(TemplatesWakeLock);
                TemplatesCondition.wait(lock, [] { return TemplatesStop.load(); });
            }
            stopSeen.set_value();
            release.get_future().wait();
            loadDone.store(true);
            TemplateCheckerEnded();
        });
    ASSERT_TRUE(GetUnloadServices().stopTemplateThread);
    bool doneWhenTheUnloadWentOn = false;
    std::thread unload(
        [&]
        {
            GetUnloadServices().stopTemplateThread();
            doneWhenTheUnloadWentOn = loadDone.load();
        });
    // The unload has asked the checker to stop and waits for it.
    stopSeen.get_future().wait();
    release.set_value();
    unload.join();
    checker.join();
    EXPECT_TRUE(doneWhenTheUnloadWentOn);
    EXPECT_EQ(RunningTemplateCheckers(), 0);
    TemplatesStop.store(false);
}
