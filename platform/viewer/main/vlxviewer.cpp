// The viewer stand-in as a program: loads a plug-in, chooses menu items by
// name, opens files and runs the idle loop, then unloads the plug-in.
//
//   vlxviewer --plugin MODULE [--plugins-folder DIR] [--product NAME] [--choose ITEM]...
//             [--run MS] [--log] [--verbose] [--stats OUT] [--thread-stats OUT] [--keep-running]
//             [--hot-folders] [--output-folder DIR] [FILE]...
//
// The menu items are chosen first, so that a plug-in whose window the item
// opens takes the files into that window. A PDF file then opens in a view,
// which becomes the active one; a file whose kind a plug-in registered goes
// to that plug-in, and the viewer then runs until the plug-in asks it to
// quit (--run MS caps the wait).
//
// The viewer has no windows of its own and tells the plug-in so (its
// property "ViewerWindows" is "None"): a plug-in's window that closes then
// asks the viewer to quit. A document that the plug-in shows in a new view
// without a file of its own (an interactive export's output) is saved at
// once under the view's title into the output folder: DIR, else the folder
// of the first FILE, else the current folder. It never replaces a file that
// the viewer holds open (the name gets a number instead); its path is
// printed on the standard output. A document that cannot be saved is one
// line on the standard error and makes the exit status 1.
//
// --verbose lets the plug-in's toolkit write its own log (start-up errors,
// debug messages) to the standard error stream, which otherwise carries only
// the plug-in's lines (VLX_VERBOSE=1 for the plug-in).
//
// --stats OUT writes what the run cost apart from the viewer's start-up: a
// line of start-up seconds, seconds from the handover of the files to the
// end of the run, the start-up's peak, the resident memory at the handover
// and the peak from then on (KiB), 1 when the peak could be measured from
// the handover (0: the whole run's peak), and the processor seconds (user
// and system, every thread) of the start-up and of the rest of the run.
//
// --thread-stats OUT writes the job's processor time thread by thread: a
// line a thread alive at the end (its id, milliseconds since the handover,
// its name), the busiest first, then "ended" and the milliseconds of the
// threads that ended in the meantime.
//
// --keep-running keeps the viewer running until SIGTERM or SIGINT (or the
// plug-in asks it to quit); the signal then unloads the plug-in, which
// stops its work cleanly, and the viewer ends with status 0.
//
// --hot-folders tells the plug-in, by the viewer's property "HotFolders"
// set to "NoMainWindow", to watch its hot folders without opening its main
// window. With --keep-running this is the hot-folder service.
//
// Exit status: the status the plug-in quit with (0 when it did not set one)
// once the plug-in loaded and unloaded; 2 when it refused to load, 1 for a
// usage error, a file that could not be opened or a shown document that
// could not be saved, 3 when the wait for a handed-over file ran out.
// Without --keep-running, Ctrl-C and SIGTERM end the run at once, killed by
// that signal, after removing the temporary file of a save in progress. A
// display that closes under the plug-in's interface ends the run with
// status 1 and the plug-in's one line, after removing the same files.

#include "DisplayLoss.h"
#include "InterruptCleanup.h"
#include "ProcessSetup.h"
#include "RunMeasure.h"
#include "ThreadTimes.h"
#include "ViewerHost.h"

#include "hostsdk/HostCoreTables.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only use lock-free atomics");

void OnStopSignal(int)
{
    stopRequested.store(true);
}

// SIGTERM and SIGINT only ask the run to end; the main loop then unloads
// the plug-in. False when a handler could not be installed.
bool InstallStopHandlers()
{
    struct sigaction action
    {
    };
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    vlxviewer::PrepareViewerProcess();
    // Refused only for a signal the system does not have.
    (void)InstallInterruptCleanup();
    vlxviewer::RunMeasure measure;
    std::string statsPath;
    std::string threadStatsPath;
    std::vector<vlxviewer::ThreadTime> threadsAtHandover;
    std::vector<vlxviewer::ThreadTime> threadsAtEnd;
    std::string plugin;
    // The viewer's plug-ins folder; a plug-in keeps its files in a folder of
    // its own inside. By default the folder the module is in.
    std::string pluginsFolder;
    std::vector<std::string> choose;
    std::vector<std::string> files;
    std::string outputFolder;
    long runMs = 0;
    bool printLog = false;
    bool keepRunning = false;
    vlxviewer::Viewer& viewer = vlxviewer::Viewer::Get();
    viewer.SetProperty(hostsdk::ConfigViewerWindows, hostsdk::ConfigViewerWindowsNone);
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--plugin" && hasValue)
            plugin = argv[++i];
        else if (arg == "--plugins-folder" && hasValue)
            pluginsFolder = argv[++i];
        else if (arg == "--product" && hasValue)
            viewer.SetProduct(argv[++i]);
        else if (arg == "--choose" && hasValue)
            choose.push_back(argv[++i]);
        else if (arg == "--run" && hasValue)
            runMs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--stats" && hasValue)
            statsPath = argv[++i];
        else if (arg == "--thread-stats" && hasValue)
            threadStatsPath = argv[++i];
        else if (arg == "--output-folder" && hasValue)
            outputFolder = argv[++i];
        else if (arg == "--keep-running")
            keepRunning = true;
        else if (arg == "--hot-folders")
            viewer.SetProperty("HotFolders", "NoMainWindow");
        else if (arg == "--verbose")
            ::setenv("VLX_VERBOSE", "1", 1);
        else if (arg == "--log")
        {
            printLog = true;
            viewer.SetPdfCallLogging(true);
        }
        else if (!arg.empty() && arg[0] != '-')
            files.push_back(arg);
        else
        {
            std::fprintf(stderr,
                         "usage: %s --plugin MODULE [--plugins-folder DIR] [--product NAME] "
                         "[--choose ITEM]... [--run MS] "
                         "[--log] [--verbose] [--stats OUT] [--thread-stats OUT] [--keep-running] [--hot-folders] "
                         "[--output-folder DIR] [FILE]...\n",
                         argv[0]);
            return 1;
        }
    }
    // The host calls are kept only to be printed.
    viewer.SetCallLogging(printLog);
    if (plugin.empty())
        if (const char* fromEnvironment = std::getenv("VLX_PLUGIN"))
            plugin = fromEnvironment;
    if (plugin.empty())
    {
        std::fprintf(stderr, "%s: no plug-in given (--plugin or VLX_PLUGIN)\n", argv[0]);
        return 1;
    }

    // Only a chosen menu item opens a window of the plug-in.
    if (choose.empty())
    {
        const std::string programFolder = vlxviewer::ProgramFolder();
        vlxviewer::PrepareWindowlessRun(programFolder.empty() ? std::string()
                                                              : programFolder + "/" + vlxviewer::ThemeDataFolder);
    }

    if (keepRunning && !InstallStopHandlers())
    {
        std::fprintf(stderr, "%s: cannot install the handlers of SIGTERM and SIGINT\n", argv[0]);
        return 1;
    }

    if (pluginsFolder.empty())
    {
        const size_t slash = plugin.find_last_of('/');
        pluginsFolder = slash == std::string::npos ? std::string(".") : plugin.substr(0, slash);
    }
    viewer.SetPlugInsFolder(pluginsFolder);

    if (outputFolder.empty() && !files.empty())
    {
        const size_t slash = files.front().find_last_of('/');
        outputFolder = slash == std::string::npos ? std::string(".") : files.front().substr(0, slash + 1);
    }
    viewer.SetOutputFolder(outputFolder.empty() ? std::string(".") : outputFolder);
    bool outputLost = false;
    viewer.SetOutputReport(
        [&outputLost, program = argv[0]](const std::string& path, const std::string& error)
        {
            if (path.empty())
            {
                std::fprintf(stderr, "%s: %s\n", program, error.c_str());
                outputLost = true;
                return;
            }
            std::printf("%s\n", path.c_str());
            std::fflush(stdout);
        });

    int status = 0;
    const vlxviewer::LoadResult result = viewer.Load(plugin);
    if (result != vlxviewer::LoadResult::Loaded)
    {
        std::fprintf(stderr, "%s: the plug-in was not loaded: %s\n", argv[0], vlxviewer::LoadResultName(result));
        status = 2;
    }
    else
    {
        // The plug-in's interface has opened the display by now.
        vlxviewer::CleanUpOnDisplayLoss();
        bool handedOver = false;
        if (!threadStatsPath.empty())
            threadsAtHandover = vlxviewer::ReadThreadTimes();
        measure.StartJob();
        for (const std::string& item : choose)
            if (!viewer.ChooseMenuItem(item))
                std::fprintf(stderr, "%s: no menu item %s\n", argv[0], item.c_str());
        for (const std::string& file : files)
            switch (viewer.OpenFile(file))
            {
            case vlxviewer::Viewer::FileOpening::Viewed:
                break;
            case vlxviewer::Viewer::FileOpening::Handled:
                handedOver = true;
                break;
            case vlxviewer::Viewer::FileOpening::Refused:
                if (viewer.OpenError().empty())
                    std::fprintf(stderr, "%s: cannot open %s\n", argv[0], file.c_str());
                else
                    std::fprintf(stderr, "%s: cannot open %s: %s\n", argv[0], file.c_str(),
                                 viewer.OpenError().c_str());
                status = 1;
                break;
            }
        const auto quit = [&viewer] { return viewer.QuitRequested(); };
        if (keepRunning)
        {
            constexpr int64_t NoCap = int64_t(1) << 40;
            viewer.RunIdleUntil([&viewer] { return viewer.QuitRequested() || stopRequested.load(); },
                                runMs > 0 ? runMs : NoCap);
        }
        else if (handedOver)
        {
            // The plug-in works through the idle procedure and asks to quit
            // when the file is done.
            constexpr int64_t NoCap = int64_t(1) << 40;
            if (!viewer.RunIdleUntil(quit, runMs > 0 ? runMs : NoCap))
            {
                std::fprintf(stderr, "%s: the plug-in did not finish within %ld ms\n", argv[0], runMs);
                status = 3;
            }
        }
        else
            viewer.RunIdleUntil(quit, runMs);
        measure.EndJob();
        if (!threadStatsPath.empty())
            threadsAtEnd = vlxviewer::ReadThreadTimes();
        viewer.Unload();
        if (status == 0 && viewer.QuitRequested())
            status = viewer.ExitStatus();
        if (status == 0 && outputLost)
            status = 1;
    }
    if (!statsPath.empty() && !measure.WriteTo(statsPath))
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], statsPath.c_str());
        if (status == 0)
            status = 1;
    }
    if (!threadStatsPath.empty())
    {
        std::FILE* out = std::fopen(threadStatsPath.c_str(), "w");
        const std::string split =
            vlxviewer::ThreadSplit(threadsAtHandover, threadsAtEnd, measure.JobCpuSeconds() * 1000.0);
        bool written = out && std::fputs(split.c_str(), out) >= 0;
        if (out)
            written = std::fclose(out) == 0 && written;
        if (!written)
        {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], threadStatsPath.c_str());
            if (status == 0)
                status = 1;
        }
    }
    for (const vlxviewer::AlertInfo& alert : viewer.Alerts())
        std::printf("alert: %s\n", alert.message.c_str());
    if (printLog)
        for (const std::string& line : viewer.Log())
            std::printf("%s\n", line.c_str());
    return status;
}
