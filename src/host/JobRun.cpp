#include "JobRun.h"

#include "CProstredi.h"
#include "EngineEvents.h"
#include "ExportServices.h"
#include "GuiThread.h"
#include "HostTables.h"
#include "IsXmlFile.h"
#include "JobReportServices.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "PageGroups.h"
#include "SourceCheckDialogs.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <wx/filename.h>

namespace host {

namespace {

// How long the unload waits for a job thread that was told to stop.
constexpr auto StopWait = std::chrono::seconds(30);

struct RunState
{
    std::mutex lock;
    std::condition_variable changed;
    std::thread worker;
    bool active = false;     // a run started and was not yet reported
    bool exportEnded = false;
    bool workerDone = false;
    bool stopRequested = false;
    int32_t requestor = -1;
    wxString jobPath;
    JobRunResult result;
    // Texts the run's report received, in order.
    wxArrayString reportTexts;
    hostsdk::Callback idle = nullptr;
};

RunState& State()
{
    static RunState state;
    return state;
}

bool IsRunRequestor(int32_t requestor)
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.active && requestor == s.requestor;
}

void OnReportEntry(int32_t, int32_t requestor, const wxString& text, const wxString& detail)
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    if (!s.active || requestor != s.requestor)
        return;
    wxString line = text;
    if (!detail.empty())
        line += (line.empty() ? wxString() : wxString(": ")) + detail;
    line.Replace("\r", " ");
    line.Replace("\n", " ");
    line.Trim().Trim(false);
    if (!line.empty())
        s.reportTexts.Add(line);
}

void OnOutputFile(int32_t requestor, const wxString& path)
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.active && requestor == s.requestor && s.result.outputFiles.Index(path) == wxNOT_FOUND)
        s.result.outputFiles.Add(path);
}

void OnExportEnded(int32_t requestor, bool failed)
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    if (!s.active || requestor != s.requestor)
        return;
    s.exportEnded = true;
    s.result.failed = s.result.failed || failed;
    s.changed.notify_all();
}

bool AnyOutputExists(int32_t requestor)
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    if (requestor != s.requestor)
        return false;
    for (const wxString& file : s.result.outputFiles)
        if (wxFileName::FileExists(file))
            return true;
    return false;
}

// The job's impositions, opened by a controller without a main window.
bool OpenJob(CProstredi& controller, const wxString& path)
{
    if (!IsXmlFile(path))
        return controller.OpenJobFile(path);
    XDataFile file(path, false);
    bool changed = false;
    return controller.OpenJob(file, wxFileName(path).GetFullName(), true, &changed, false, true);
}

// The job's source file that the path names, or empty: an export there
// would replace a file it is being made from.
wxString SourceAt(CProstredi& controller, const wxString& path)
{
    struct stat target;
    PageGroups* groups = controller.GetDocument().GetPageGroups();
    if (!groups || ::stat(path.utf8_str(), &target) != 0)
        return wxString();
    for (const SourceFileInfo& file : groups->sourceFiles.GetFiles())
    {
        struct stat info;
        if (::stat(file.path.utf8_str(), &info) == 0 && info.st_dev == target.st_dev && info.st_ino == target.st_ino)
            return file.path;
    }
    return wxString();
}

void Work(wxString path, wxString outputPath)
{
    RunState& s = State();
    const int32_t requestor = static_cast<int32_t>(::gettid());
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.requestor = requestor;
    }
    wxString failure;
    bool started = false;
    {
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        if (!wxFileName::FileExists(path))
            failure = "the job file does not exist";
        else if (!OpenJob(controller, path))
            failure = "the job file cannot be opened";
        else if (const wxString source = SourceAt(controller, outputPath); !source.empty())
            failure = "the imposed PDF would replace its source file " + source;
        else
        {
            controller.InvalidateLayout(true);
            started = controller.ExportJob(outputPath, ExportWholeSheets, wxString(), wxString());
            if (!started)
                failure = "the export did not start";
            else
            {
                // The engine carries the export out on the host's thread and
                // tells the end on the interface thread.
                std::unique_lock<std::mutex> lock(s.lock);
                s.changed.wait(lock, [&] { return s.exportEnded || s.stopRequested; });
                if (!s.exportEnded)
                    failure = "the export was stopped";
            }
        }
    }
    std::lock_guard<std::mutex> lock(s.lock);
    s.result.finished = s.exportEnded;
    if (!failure.empty() || !s.exportEnded)
        s.result.failed = true;
    if (s.result.failed)
    {
        wxString line = failure.empty() ? wxString("no imposed PDF was written") : failure;
        for (const wxString& text : s.reportTexts)
            line += ": " + text;
        s.result.error = line;
    }
    s.workerDone = true;
}

// The host's idle procedure while a run is active: once the job thread has
// ended, report the run and ask the viewer to quit.
void OnIdle(void*)
{
    RunState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.lock);
        if (!s.active || !s.workerDone)
            return;
    }
    if (s.worker.joinable())
        s.worker.join();
    JobRunResult result;
    wxString job;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.active = false;
        result = s.result;
        job = s.jobPath;
    }
    SetJobReportEntryHandler(nullptr);
    SetJobOutputFileHandler(nullptr);
    if (result.failed)
        std::fprintf(stderr, "Vorlex Radozur: %s: %s\n", job.utf8_str().data(), result.error.utf8_str().data());
    else
        for (const wxString& file : result.outputFiles)
            std::printf("%s\n", file.utf8_str().data());
    std::fflush(stdout);
    InHostFrame(
        [&]
        {
            if (s.idle)
                View().unregisterIdle(s.idle, nullptr);
            View().quitApp(result.failed ? JobRunFailed : JobRunDone);
        });
    s.idle = nullptr;
}

bool OnJobFile(const char* path, void*)
{
    wxString error;
    const wxString file = wxString::FromUTF8(path ? path : "");
    if (StartJobRun(file, error))
        return true;
    std::fprintf(stderr, "Vorlex Radozur: %s: %s\n", file.utf8_str().data(), error.utf8_str().data());
    InHostFrame([] { View().quitApp(JobRunFailed); });
    // Taken all the same: the viewer must not try to open a job as a PDF.
    return true;
}

} // namespace

wxString JobRunOutputPath(const wxString& jobPath)
{
    wxFileName name(jobPath);
    name.SetExt("pdf");
    return name.GetFullPath();
}

void RegisterJobFileHandlers()
{
    InHostFrame(
        []
        {
            for (const char* extension : {"vlx", "xml"})
                View().registerFileHandler(extension, NewHostCallback(&OnJobFile), nullptr);
        });
}

bool StartJobRun(const wxString& path, wxString& error)
{
    RunState& s = State();
    if (!IsGuiRunning())
    {
        error = "the interface thread did not start (a job runs with a display; without one, run it under "
                "xvfb-run)";
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(s.lock);
        if (s.active)
        {
            error = "another job is running";
            return false;
        }
        s.active = true;
        s.exportEnded = false;
        s.workerDone = false;
        s.stopRequested = false;
        s.requestor = -1;
        s.jobPath = path;
        s.result = JobRunResult();
        s.reportTexts.Clear();
    }
    SetJobReportEntryHandler(&OnReportEntry);
    SetJobOutputFileHandler(&OnOutputFile);
    EngineEventServices events = GetEngineEventServices();
    events.isRunningJobReport = &IsRunRequestor;
    events.finishHotFolderJob = &OnExportEnded;
    events.anyOutputFileExists = &AnyOutputExists;
    // The engine's messages during the run go into its report as hot-folder
    // messages.
    SetForwardedMessageReportKind(20);
    events.forwardedMessageReportKind = [] { return GetForwardedMessageReportKind(); };
    SetEngineEventServices(events);

    InHostFrame(
        [&]
        {
            s.idle = NewHostCallback(&OnIdle);
            View().registerIdle(s.idle, nullptr, 1);
        });
    wxString absolute = path;
    {
        wxFileName name(path);
        name.MakeAbsolute();
        absolute = name.GetFullPath();
    }
    s.worker = std::thread(&Work, absolute, JobRunOutputPath(absolute));
    return true;
}

void StopJobRun()
{
    RunState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.lock);
        if (!s.active)
            return;
        s.stopRequested = true;
        s.changed.notify_all();
    }
    if (!s.worker.joinable())
        return;
    // The queue was told to cancel everything before: a waiting sender
    // returns, and the export walk sees the cancelled request.
    const auto end = std::chrono::steady_clock::now() + StopWait;
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(s.lock);
            if (s.workerDone)
                break;
        }
        if (std::chrono::steady_clock::now() > end)
        {
            // The thread runs this module's code: the unload goes on only
            // once it has ended, however late.
            std::fprintf(stderr, "Vorlex Radozur: the job thread did not end within %d s; waiting for it\n",
                         static_cast<int>(StopWait.count()));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    s.worker.join();
    std::lock_guard<std::mutex> lock(s.lock);
    s.active = false;
}

JobRunResult LastJobRunResult()
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.result;
}

} // namespace host
