#pragma once
// The run of one claimed hot-folder job on the scan thread: the folder's
// template is loaded into the hot folders' controller, the ticket's
// imposition settings and page lists are applied, the inputs imported, the
// variable-data files linked, and the export started. The scan thread then
// waits for the export's end within the time limit of the settings and
// ends the job itself (HotJobEnd): the GUI thread only hands the end over.
// Every step is recorded in the folder's job journal before it is taken.

#include "ExportEndWait.h"
#include "JobQueueStep.h"

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/arrstr.h>
#include <wx/string.h>

class CProstredi;
class HotFolderState;
class HotJobEnd;
class JobReport;
class PdfSoubory;
class PoleInputFile;
class ScanClock;

// What the engine tells a running job, delivered to the job for as long as
// it runs (the host's route of the requestor).
struct HotJobRoute
{
    std::function<void(int32_t code, const wxString& text, const wxString& detail)> reportEntry;
    std::function<void(const wxString& path)> outputFile;
    std::function<void(bool failed)> exportEnded;
    std::function<void()> producedNothing;
    std::function<bool()> anyOutputExists;
};

// The engine side of a job run. Empty members take the controller's own
// operation where it has one; the route and the stop do nothing without
// theirs.
struct HotJobRunServices
{
    // Routes the engine's news about the requestor's work to the route; the
    // routing ends when the returned object goes. Without it the end of an
    // export never arrives and every export runs into the time limit.
    std::function<std::shared_ptr<void>(int32_t requestor, HotJobRoute route)> routeRequestor;
    // Imports the inputs into the page group (mode 1: the files are given).
    std::function<bool(CProstredi& controller, const wxString& folder, const wxArrayString& names,
                       int group)>
        importFiles;
    // Counts the pages of every file of the table (-1: cannot be read); the
    // engine's count, which waits.
    std::function<void(int32_t requestor, PdfSoubory& table)> countSourcePages;
    // The ticket's page groups over the sources; when they cannot be read,
    // refusal says why (it names the file to blame) or stays empty.
    std::function<bool(CProstredi& controller, const wxString& ticket, const PoleInputFile& sources,
                       wxString& refusal)>
        assignPagesFromTicket;
    // Starts the export of the whole job into the output.
    std::function<bool(CProstredi& controller, const wxString& output, const wxString& sourceFolder,
                       const wxString& baseName)>
        startExport;
    // Breaks off the requestor's export (the time limit, a stop).
    std::function<void(int32_t requestor)> stopExport;
    // The service is being stopped (SIGTERM): the job is broken off and
    // redone at the next start.
    std::function<bool()> stopRequested;
    // The requestor's work was cancelled (the engine's queue shut down or
    // the job was aborted): a job not started yet is not started.
    std::function<bool(int32_t requestor)> isRequestCancelled;
    // The clock of the time limit; the steady clock when null.
    const ScanClock* clock = nullptr;
    // Told once each step is in the journal, before it is taken: "claimed",
    // "exporting", "outputs-final", "input", "output", "report-closing",
    // "report-written", "program". For tests that kill the job at a step.
    std::function<void(const char* step)> stepTaken;
};

class HotJobRun
{
public:
    HotJobRun(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
              HotJobRunServices services);

    // The queue step's runner.
    JobQueueStep::JobRunner Runner();
    void RunHotFolderJob(const ClaimedJob& claimed, wxArrayString& jobInputNames);

    // The wait for the export's end, for whoever must wake it (a test
    // clock's tick, a stop request).
    ExportEndWait& GetExportWait() { return m_wait; }

private:
    struct Job;
    // The job fails: the entry (when code is not 0), then the end.
    void Fail(Job& job, int code, const wxString& text);
    void End(Job& job, bool failed);
    void Taken(const char* step) const;
    bool LoadTemplate(Job& job);
    bool ApplyTicket(Job& job, wxArrayString& jobInputNames, bool& importNormally,
                     bool& loaded);
    // False when the job failed on a data file it may not read.
    bool LinkVariableData(Job& job, const wxString& baseName);
    bool Export(Job& job, const wxString& baseName);
    // The service is being stopped: the export is broken off, what it wrote
    // goes, the inputs stay and the journal stays, so that the next start
    // redoes the job without counting the stop.
    void BreakOff(Job& job, const ScanClock& clock);

    HotFolderState& m_state;
    JobReport& m_report;
    HotJobEnd& m_end;
    int m_threadId;
    HotJobRunServices m_services;
    ExportEndWait m_wait;
};
