#include "JobRun.h"

#include "CProstredi.h"
#include "DataProstredi.h"
#include "EngineEvents.h"
#include "ExportServices.h"
#include "GuiThread.h"
#include "HostTables.h"
#include "IsXmlFile.h"
#include "JobReportServices.h"
#include "JobRunChecks.h"
#include "LengthUnit.h"
#include "PageGroups.h"
#include "PredvolbyData.h"
#include "RequestorRoutes.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"
#include "ThreadName.h"
#include "UConfig.h"
#include "UFConfig.h"
#include "VDataFile.h"
#include "WindowSession.h"
#include "XDataFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>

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
    // The interface thread has handled what was queued to it before the
    // run's last look (RepliesDelivered).
    bool repliesDelivered = false;
    int32_t requestor = -1;
    wxString jobPath;
    JobRunResult result;
    // The texts of the run's report, each once, in the order they came:
    // errors, the export's own summary of its end, and warnings.
    wxArrayString errors;
    wxArrayString outcomes;
    wxArrayString warnings;
    hostsdk::Callback idle = nullptr;
};

RunState& State()
{
    static RunState state;
    return state;
}

// The run's active flag as a handler that may take no lock reads it.
std::atomic<bool> runUnderWay{false};

// What a report entry is to the run's lines, by its kind.
enum class EntryRole
{
    Ignored, // headings, check details, progress
    Error,
    Outcome, // the export's summary of its end
    Warning,
    // The check's findings, as the window's check before an export: the
    // run goes on, and says each of them.
    CheckError,
    CheckWarning,
};

EntryRole RoleOfEntry(int32_t code, const wxString& text)
{
    switch (code)
    {
    case 17: // an input, control or data file could not be read
    case 21: // the export failed: no imposition, not started
    case 22:
    case 23: // the template
    case 24: // an error of the job
    case 25: // a file version
    case 26: // a general error
        return EntryRole::Error;
    case 20:
        // Export errors; the export's own end uses the same kind for its
        // summary.
        return text == GetTextForKey("MSG/EXPORTERROR") ? EntryRole::Outcome : EntryRole::Error;
    case 18: // no output produced
    case 31:
        return EntryRole::Outcome;
    case 13: // the check's warnings and errors, which do not stop the export
        return EntryRole::CheckWarning;
    case 14:
        return EntryRole::CheckError;
    case 47: // a warning
    case 49: // an engine warning
        return EntryRole::Warning;
    default: // headings, check details, progress and the end's outcome
        return EntryRole::Ignored;
    }
}

void AddOnce(wxArrayString& list, const wxString& text)
{
    if (list.Index(text) == wxNOT_FOUND)
        list.Add(text);
}

void OnReportEntry(int32_t code, const wxString& text, const wxString& detail)
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    wxString line = text;
    if (!detail.empty())
        line += (line.empty() ? wxString() : wxString(": ")) + detail;
    line.Replace("\r", " ");
    line.Replace("\n", " ");
    line.Trim().Trim(false);
    if (line.empty())
        return;
    switch (RoleOfEntry(code, text))
    {
    case EntryRole::Error:
        AddOnce(s.errors, line);
        break;
    case EntryRole::Outcome:
        AddOnce(s.outcomes, line);
        break;
    case EntryRole::Warning:
        AddOnce(s.warnings, line);
        break;
    case EntryRole::CheckError:
        AddOnce(s.warnings, "check error: " + line);
        break;
    case EntryRole::CheckWarning:
        AddOnce(s.warnings, "check warning: " + line);
        break;
    case EntryRole::Ignored:
        break;
    }
}

// Texts that only say that something failed: they are left out when a
// text that says why is there.
bool IsGenericError(const wxString& text)
{
    return text == GetTextForKey("MSG/PDFERROR") || text == GetTextForKey("MSG/SAVEERROR") ||
           text == GetTextForKey("MSG/FILENOTOPEN") || text == GetTextForKey("MSG/EXPORTERROR") ||
           text.StartsWith("Error creating PDF: ") || text == "Unknown error";
}

// Why the run failed: the errors that say why, each once; else the generic
// ones; else the export's summary.
wxString FailureReason(const wxArrayString& errors, const wxArrayString& outcomes)
{
    wxArrayString specific;
    for (const wxString& text : errors)
        if (!IsGenericError(text))
            specific.Add(text);
    const wxArrayString& chosen = !specific.empty() ? specific
                                  : !errors.empty() ? errors
                                                    : outcomes;
    wxString reason;
    for (const wxString& text : chosen)
        reason += (reason.empty() ? wxString() : wxString("; ")) + text;
    return reason;
}

void OnOutputFile(const wxString& path)
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.result.outputFiles.Index(path) == wxNOT_FOUND)
        s.result.outputFiles.Add(path);
}

void OnExportEnded(bool failed)
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    s.exportEnded = true;
    s.result.failed = s.result.failed || failed;
    s.changed.notify_all();
}

bool AnyOutputExists()
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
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

// The check severities the user chose in the window's preferences; with
// none stored the table keeps the built-in ones. Only the check table is
// read: the run's units, bleed and the rest stay those of the job.
void ReadCheckSeverities(CProstredi& controller)
{
    wxLogNull quiet;
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    UFConfig reader(&store);
    controller.GetSettings()->LoadCustomCheck(reader);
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

// The engine's messages about the run (a source page it could not read, and
// why) reach the run on the interface thread, after the command that posted
// them has ended: an export refused before it began waits for them, so that
// the reason it tells is the one the engine gave. Events queued to the
// application are handled in order, so one queued now comes after them.
void WaitForRepliesDelivered()
{
    RunState& s = State();
    if (!IsGuiRunning() || !wxTheApp)
        return;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.repliesDelivered = false;
    }
    wxTheApp->CallAfter(
        []
        {
            RunState& state = State();
            std::lock_guard<std::mutex> lock(state.lock);
            state.repliesDelivered = true;
            state.changed.notify_all();
        });
    std::unique_lock<std::mutex> lock(s.lock);
    s.changed.wait(lock, [&] { return s.repliesDelivered || s.stopRequested; });
}

void Work(wxString path, wxString outputPath)
{
    NameThisThread("vlx-job");
    RunState& s = State();
    const int32_t requestor = static_cast<int32_t>(::gettid());
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.requestor = requestor;
    }
    wxString failure;
    bool started = false;
    {
        // The engine's news about this thread's requests come to the run
        // for as long as the controller lives.
        RequestorRoute route;
        route.reportEntry = &OnReportEntry;
        route.outputFile = &OnOutputFile;
        route.exportEnded = &OnExportEnded;
        route.anyOutputExists = &AnyOutputExists;
        // The engine's messages during the run go into its report as
        // export errors.
        route.forwardedMessageKind = [] { return int32_t(20); };
        const ScopedRequestorRoute routed(requestor, std::move(route));
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        ReadCheckSeverities(controller);
        if (!OpenJob(controller, path))
            failure = "the job file cannot be opened";
        else if (const wxString source = SourceAt(controller, outputPath); !source.empty())
            failure = "the imposed PDF would replace its source file " + source;
        else
        {
            controller.InvalidateLayout(true);
            started = controller.ExportJob(outputPath, ExportWholeSheets, wxString(), wxString());
            if (!started)
            {
                failure = "the export did not start";
                WaitForRepliesDelivered();
            }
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
        const wxString reason = FailureReason(s.errors, s.outcomes);
        if (failure.empty())
            s.result.error = reason.empty() ? wxString("no imposed PDF was written") : reason;
        else
            s.result.error = reason.empty() ? failure : failure + ": " + reason;
    }
    s.result.warnings = s.warnings;
    s.workerDone = true;
}

// The run's one error line: the job, then what failed with the file it
// names and why.
void PrintErrorLine(const wxString& job, const wxString& error)
{
    std::fprintf(stderr, "Vorlex Radozur: %s: %s\n", job.utf8_str().data(),
                 error.utf8_str().data());
    std::fflush(stderr);
}

// Why the job cannot run at all, found before anything of it is opened:
// the job file, the path of the imposed PDF and the job's source files (an
// image's header included: a page whose image cannot be read would drop out
// of the output unnoticed). What a source PDF holds is looked at only once
// the run has failed: reading every source twice would slow every run down.
wxString ProblemBeforeRun(const wxString& job, const wxString& output)
{
    if (const wxString problem = JobFileProblem(job); !problem.empty())
        return problem;
    if (const wxString problem = OutputPathProblem(output); !problem.empty())
        return problem;
    for (const wxString& source : JobSourceFiles(job))
        if (const wxString problem = SourceFileProblem(source, false); !problem.empty())
            return problem;
    return wxString();
}

// After a failed run: the first source whose content is at fault (damaged,
// encrypted, without pages) says why better than the messages of the
// reading that failed on it. Host thread.
wxString SourceProblemAfterFailure(const wxString& job)
{
    for (const wxString& source : JobSourceFiles(job))
        if (const wxString problem = SourceFileProblem(source, true); !problem.empty())
            return problem;
    return wxString();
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
        runUnderWay.store(false);
        result = s.result;
        job = s.jobPath;
    }
    if (result.failed)
    {
        wxFileName absolute(job);
        absolute.MakeAbsolute();
        if (const wxString problem = SourceProblemAfterFailure(absolute.GetFullPath()); !problem.empty())
            result.error = problem;
        PrintErrorLine(job, result.error);
    }
    else
    {
        for (const wxString& warning : result.warnings)
        {
            // The check's findings say so themselves; the rest are
            // warnings.
            const bool ownKind = warning.StartsWith("check error: ") || warning.StartsWith("check warning: ");
            std::fprintf(stderr, "Vorlex Radozur: %s: %s%s\n", job.utf8_str().data(), ownKind ? "" : "warning: ",
                         warning.utf8_str().data());
        }
        for (const wxString& file : result.outputFiles)
            std::printf("%s\n", file.utf8_str().data());
    }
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
    // With the main window open the job is the user's: it opens there.
    if (IsWindowSession())
    {
        HandJobToMainWindow(file);
        return true;
    }
    if (StartJobRun(file, error))
        return true;
    PrintErrorLine(file, error);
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
    wxString absolute = path;
    {
        wxFileName name(path);
        name.MakeAbsolute();
        absolute = name.GetFullPath();
    }
    const wxString output = JobRunOutputPath(absolute);
    error = ProblemBeforeRun(absolute, output);
    if (!error.empty())
        return false;
    if (!IsGuiRunning())
    {
        // The interface thread's own reason, when it gave one: a display
        // that refused the connection and one that did not answer in time
        // call for different remedies.
        const wxString reason = GetGuiFailure();
        error = "the interface thread did not start: " +
                (reason.empty() ? wxString("there is no display to run on") : reason) +
                "; scripts/run.sh starts a virtual display when there is none";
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
        runUnderWay.store(true);
        s.exportEnded = false;
        s.workerDone = false;
        s.stopRequested = false;
        s.requestor = -1;
        s.jobPath = path;
        s.result = JobRunResult();
        s.errors.Clear();
        s.outcomes.Clear();
        s.warnings.Clear();
    }
    InstallRequestorRoutes();
    InHostFrame(
        [&]
        {
            s.idle = NewHostCallback(&OnIdle);
            View().registerIdle(s.idle, nullptr, 1);
        });
    s.worker = std::thread(&Work, absolute, output);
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
    runUnderWay.store(false);
}

bool IsJobRunUnderWay()
{
    return runUnderWay.load();
}

JobRunResult LastJobRunResult()
{
    RunState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.result;
}

} // namespace host
