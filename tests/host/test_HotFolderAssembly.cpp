// The hot folders in the assembled plug-in under a display (run under Xvfb):
// every thread event the application's dispatcher handles is posted
// somewhere in the sources, and every hot-folder hook it calls, like every
// other hook that only the hot folders fill, is filled once the plug-in has
// started; the run of a job file (no main window, no hot-folder property)
// does not start them; the viewer's "hot folders, no main window" property
// starts the scan, which holds its folder's lock until the unload joins it.
// Without a display the tests are skipped.

#include "GuiThread.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "HotFolderService.h"
#include "PluginApp.h"
#include "ThreadEvents.h"

#include "BusyState.h"
#include "CommandQueue.h"
#include "EngineEvents.h"
#include "FileLock.h"
#include "FolderLocks.h"
#include "HotFolderOptions.h"
#include "HotFolderState.h"
#include "JobReport.h"
#include "ModalRunner.h"
#include "RegConfig.h"
#include "UConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>

using namespace host;

namespace {

namespace fs = std::filesystem;

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// A settings folder of the test's own with one hot folder in it, for as
// long as the object lives.
class OwnSettings
{
public:
    OwnSettings()
    {
        const std::string config = (home.Path() + "/config").utf8_string();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ForgetConfigStoreDecision();
        // Written as the command that adds a folder writes it, without the
        // toolkit's application, which the plug-in makes.
        const fs::path hot = home.FsPath() / "Hot";
        fs::create_directories(hot / "template");
        fs::create_directories(hot / "out-Hot");
        fs::create_directories(hot / "m-in-Hot");
        std::ofstream(hot / "template" / "Hot.vlx") << "a template";
        folder = wxString::FromUTF8(hot.string()) + "/";
        RegConfig store(GetRegistryFileName(ConfigAppName, ConfigVendorName));
        HotFolderLine line;
        line.active = true;
        added = store.Write("/Hotfolder/" + HotFolderKeyFromPath(folder), FormatHotFolderLine(line, 0)) &&
                store.Flush();
    }
    ~OwnSettings()
    {
        ::unsetenv("XDG_CONFIG_HOME");
        ForgetConfigStoreDecision();
    }

    TempFolder home{"vlxhotassembly"};
    wxString folder;
    bool added = false;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text without its comments, so that an id named only in a comment
// does not count.
std::string WithoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare(i, 2, "//") == 0)
            i = std::min(text.find('\n', i), text.size()) - 1;
        else if (text.compare(i, 2, "/*") == 0)
        {
            const std::size_t close = text.find("*/", i + 2);
            i = close == std::string::npos ? text.size() - 1 : close + 1;
            out += ' ';
        }
        else
            out += text[i];
    }
    return out;
}

// Whether the number stands in the code as a value: after "=", "(" or ","
// (blanks between allowed) and not followed by another digit or letter.
bool UsedAsValue(const std::string& code, const std::string& number)
{
    for (std::size_t at = code.find(number); at != std::string::npos; at = code.find(number, at + 1))
    {
        const std::size_t after = at + number.size();
        if (after < code.size() && (std::isalnum(static_cast<unsigned char>(code[after])) || code[after] == '_'))
            continue;
        std::size_t before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1])))
            --before;
        if (before > 0 && (code[before - 1] == '=' || code[before - 1] == '(' || code[before - 1] == ','))
            return true;
    }
    return false;
}

// The body of the application's dispatcher, and the rest of its file.
struct Dispatcher
{
    std::string body;
    std::string rest;
};

Dispatcher ReadDispatcher()
{
    const std::string file = WithoutComments(ReadText(fs::path(VLX_SOURCE_DIR) / "src/host/PluginApp.cpp"));
    Dispatcher dispatcher;
    const std::size_t start = file.find("void PluginApp::DispatchThreadEvent(");
    if (start == std::string::npos)
        return dispatcher;
    // The body runs to the brace that closes its first one.
    std::size_t at = file.find('{', start);
    int depth = 0;
    std::size_t end = at;
    for (; end < file.size(); ++end)
    {
        if (file[end] == '{')
            ++depth;
        else if (file[end] == '}' && --depth == 0)
            break;
    }
    dispatcher.body = file.substr(start, end + 1 - start);
    dispatcher.rest = file.substr(0, start) + file.substr(end + 1);
    return dispatcher;
}

// The ids of the thread events by name, as the header numbers them.
std::map<std::string, int> ThreadEventNumbers()
{
    const std::string header = WithoutComments(ReadText(fs::path(VLX_SOURCE_DIR) / "src/ui/panels/ThreadEvents.h"));
    static const std::regex entry(R"((\w+) = (\d+),)");
    std::map<std::string, int> numbers;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), entry); it != std::sregex_iterator(); ++it)
        numbers[(*it)[1]] = std::stoi((*it)[2]);
    return numbers;
}

template <typename T> T OnGuiThread(std::function<T()> call)
{
    T result{};
    EXPECT_TRUE(RunOnGuiThread<T>(std::move(call), result));
    return result;
}

} // namespace

// Every thread event the application's dispatcher handles has a sender:
// its name is used outside the dispatcher, or its number is the value of a
// constant or an argument in code under src/ (the lower libraries post by
// number). An event nothing posts is a dead road.
TEST(HotFolderAssembly, EveryThreadEventTheDispatcherHandlesIsPosted)
{
    const Dispatcher dispatcher = ReadDispatcher();
    ASSERT_FALSE(dispatcher.body.empty()) << "the dispatcher was not found in its source";
    const std::map<std::string, int> numbers = ThreadEventNumbers();
    ASSERT_FALSE(numbers.empty());

    std::set<std::string> handled;
    static const std::regex label(R"(case ThreadEventId::(\w+):)");
    for (auto it = std::sregex_iterator(dispatcher.body.begin(), dispatcher.body.end(), label);
         it != std::sregex_iterator(); ++it)
        handled.insert((*it)[1]);
    ASSERT_GT(handled.size(), 10u);

    std::string sources = dispatcher.rest;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(VLX_SOURCE_DIR) / "src"))
    {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string name = entry.path().filename().string();
        // The dispatcher's own file is in `rest` already; the header only
        // numbers the events.
        if (name == "PluginApp.cpp" || name == "ThreadEvents.h")
            continue;
        sources += "\n" + WithoutComments(ReadText(entry.path()));
    }
    for (const std::string& name : handled)
    {
        const auto number = numbers.find(name);
        ASSERT_NE(number, numbers.end()) << name << " has no number in the header";
        const bool byName = sources.find("ThreadEventId::" + name) != std::string::npos;
        const bool byNumber = UsedAsValue(sources, std::to_string(number->second));
        EXPECT_TRUE(byName || byNumber) << "thread event " << name << " (" << number->second
                                        << ") is handled but posted nowhere";
    }
}

TEST(HotFolderAssembly, EveryHotFolderHookIsFilledAndAJobFileRunStartsNoScan)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    OwnSettings settings;
    ASSERT_TRUE(settings.added);
    SetApplicationServices(ApplicationServices());
    // As the plug-in's assembly does before the entry.
    InstallHotFolderCalls();
    HostTestViewer viewer(false);
    ASSERT_EQ(viewer.viewer().LoadEntry(&PlugInMain), vlxviewer::LoadResult::Loaded);
    ASSERT_TRUE(IsGuiRunning()) << GetGuiFailure();

    struct Hook
    {
        const char* name;
        bool filled;
    };
    const ApplicationServices app = GetApplicationServices();
    const EngineEventServices events = GetEngineEventServices();
    const CommandQueue::Hooks queue = GetEngineQueue().GetHooks();

    // The hot-folder hooks the application's dispatcher calls, read from
    // its source: each must be one of these, and filled.
    const std::map<std::string, bool> applicationHooks = {
        {"startHotFolders", bool(app.startHotFolders)},
        {"stopHotFolders", bool(app.stopHotFolders)},
        {"hotFolderStatus", bool(app.hotFolderStatus)},
    };
    const Dispatcher dispatcher = ReadDispatcher();
    ASSERT_FALSE(dispatcher.body.empty()) << "the dispatcher was not found in its source";
    std::set<std::string> called;
    static const std::regex hookCall(R"(services\.(\w+))");
    for (auto it = std::sregex_iterator(dispatcher.body.begin(), dispatcher.body.end(), hookCall);
         it != std::sregex_iterator(); ++it)
    {
        std::string name = (*it)[1];
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        if (lower.find("hot") != std::string::npos)
            called.insert(name);
    }
    EXPECT_FALSE(called.empty());
    for (const std::string& name : called)
    {
        const auto found = applicationHooks.find(name);
        if (found == applicationHooks.end())
            ADD_FAILURE() << "the dispatcher calls the hot-folder hook " << name << ", which this test does not know";
        else
            EXPECT_TRUE(found->second) << "application: " << name << " is empty";
    }

    const Hook hooks[] = {
        {"engine events: finishHotFolderJob", bool(events.finishHotFolderJob)},
        {"engine events: breakJobReport", bool(events.breakJobReport)},
        {"engine events: isRunningJobReport", bool(events.isRunningJobReport)},
        {"engine events: forwardedMessageReportKind", bool(events.forwardedMessageReportKind)},
        {"engine events: markProducedNothing", bool(events.markProducedNothing)},
        {"engine events: anyOutputFileExists", bool(events.anyOutputFileExists)},
        {"command queue: breakJobReport", bool(queue.breakJobReport)},
        {"command queue: isRunningHotFolderJob", bool(queue.isRunningHotFolderJob)},
        {"unload: waitForHotScanPass", bool(GetUnloadServices().waitForHotScanPass)},
    };
    for (const Hook& hook : hooks)
        EXPECT_TRUE(hook.filled) << hook.name << " is empty";

    // The busy state and the queue ask the one job report: open one for a
    // requestor, without the report's own status hooks, and both see it.
    ASSERT_TRUE(OnGuiThread<bool>(
        []
        {
            GetJobReport().SetHooks(JobReportHooks());
            GetBusyState().SetHotFolderState(1);
            return true;
        }));
    const fs::path out = settings.home.FsPath() / "Hot" / "out-Hot";
    PendingJob job;
    job.outputFolder = wxString::FromUTF8(out.string()) + "/";
    job.logFile = job.outputFolder + "probe.log";
    job.folder.path = settings.folder;
    job.folder.name = "Hot";
    ASSERT_TRUE(GetJobReport().StartJobReport(wxArrayString(), wxString(), job, false, 77, false));
    EXPECT_EQ(GetBusyState().GetHotFolderState(), 2);
    EXPECT_TRUE(queue.isRunningHotFolderJob(77));
    EXPECT_FALSE(queue.isRunningHotFolderJob(78));
    queue.breakJobReport();
    EXPECT_FALSE(GetJobReport().IsRunning());
    EXPECT_EQ(GetBusyState().GetHotFolderState(), 1);
    // Back to the plug-in's own hooks.
    ASSERT_TRUE(OnGuiThread<bool>(
        []
        {
            InstallHotFolderServices();
            return true;
        }));

    // No main window and no hot-folder property: the start event (posted at
    // the start and again here) leaves the folders alone.
    ASSERT_TRUE(PostToApplication(ThreadEventId::StartHotFolders));
    EXPECT_FALSE(OnGuiThread<bool>([] { return IsHotScanRunning(); }));
    EXPECT_TRUE(FileLock::TryExclusive(HotFolderLockFile(settings.folder)).IsLocked() ||
                !fs::exists(HotFolderLockFile(settings.folder).utf8_string()));

    EXPECT_TRUE(viewer.viewer().Unload());
}

TEST(HotFolderAssembly, TheHotFolderPropertyStartsTheScanAndTheUnloadJoinsIt)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    OwnSettings settings;
    ASSERT_TRUE(settings.added);
    SetApplicationServices(ApplicationServices());
    // As the plug-in's assembly does before the entry.
    InstallHotFolderCalls();
    HostTestViewer viewer(false);
    viewer.viewer().SetProperty(HotFolderModeProperty, HotFolderModeNoWindow);
    ASSERT_EQ(viewer.viewer().LoadEntry(&PlugInMain), vlxviewer::LoadResult::Loaded);
    ASSERT_TRUE(IsHotFolderServiceMode());
    // The start makes the controller, whose reload posts the start again,
    // which starts the scan; the scan takes the folder's lock first.
    ASSERT_TRUE(viewer.viewer().RunIdleUntil(
        [&]
        {
            return IsHotScanRunning() &&
                   FileLock::TryExclusive(HotFolderLockFile(settings.folder)).GetStatus() ==
                       FileLock::Status::Busy;
        },
        30000));
    EXPECT_EQ(GetHotFolderState().folders.GetCount(), 1u);

    // The stop event does not end the service's scan.
    ASSERT_TRUE(PostToApplication(ThreadEventId::StopHotFolders));
    EXPECT_TRUE(OnGuiThread<bool>([] { return IsHotScanRunning(); }));

    EXPECT_TRUE(viewer.viewer().Unload());
    EXPECT_FALSE(IsHotScanRunning());
    EXPECT_TRUE(FileLock::TryExclusive(HotFolderLockFile(settings.folder)).IsLocked());
    SetHotFolderServiceMode(false);
}

// A session with a main window watches the hot folders without the
// property: opening the window starts the scan.
TEST(HotFolderAssembly, OpeningTheMainWindowStartsTheScan)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    OwnSettings settings;
    ASSERT_TRUE(settings.added);
    SetApplicationServices(ApplicationServices());
    // The introduction the window shows is answered at once.
    ModalRunner runner;
    runner.runDialog = [](wxDialog& dialog) { return PressDialogButton(dialog, 5100); };
    SetModalRunner(runner);
    // The plug-in's assembly installs the real window; a plain one stands
    // in for it here.
    SetMainWindowFactory([] { return new MainWindowBase("main window"); });
    // As the plug-in's assembly does before the entry.
    InstallHotFolderCalls();
    HostTestViewer viewer(false);
    ASSERT_EQ(viewer.viewer().LoadEntry(&PlugInMain), vlxviewer::LoadResult::Loaded);
    ASSERT_FALSE(IsHotFolderServiceMode());
    EXPECT_FALSE(OnGuiThread<bool>([] { return IsHotScanRunning(); }));
    ASSERT_TRUE(PostToApplication(ThreadEventId::CreateMainWindow));
    EXPECT_TRUE(viewer.viewer().RunIdleUntil([] { return IsHotScanRunning(); }, 30000));
    EXPECT_TRUE(viewer.viewer().Unload());
    EXPECT_FALSE(IsHotScanRunning());
    EXPECT_TRUE(FileLock::TryExclusive(HotFolderLockFile(settings.folder)).IsLocked());
    SetModalRunner(ModalRunner());
    SetMainWindowFactory(nullptr);
}
