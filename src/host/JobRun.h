#pragma once
// A job file handed to the plug-in by the viewer (a ".vlx" or XML job on its
// command line) is exported without a user, as a hot folder exports a job:
// a controller without a main window opens the job on a thread of its own
// and exports all its impositions into one output (mode 6402), next to the
// job file or where the job's export setting says. The host's thread carries
// out the engine commands in its idle procedure; once the export has ended
// the run prints its warnings and the output files, or one line saying why
// there are none, and asks the viewer to quit with the run's status.
//
// In a window session (the main window open or asked for) a job file goes
// to the main window instead (WindowSession.h).

#include <cstdint>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace host {

// Exit statuses of a job run.
enum JobRunStatus : int32_t
{
    JobRunDone = 0,
    JobRunFailed = 1,
};

// Registers the job-file kinds with the viewer. Host thread, at plug-in
// start, after the GUI thread was started.
void RegisterJobFileHandlers();

// Starts the export of the job at path; false (with the reason in error)
// when no run can start: the job file, the path of its imposed PDF or one of
// its source files is unusable (see JobRunChecks.h), another run is going
// on, or the interface did not start. Host thread.
bool StartJobRun(const wxString& path, wxString& error);

// Ends a running job at unload: asks its export to stop and waits for its
// thread. Host thread.
void StopJobRun();

// The output files a job run wrote, and the error line of a failed run
// (tests read them after the run ended).
struct JobRunResult
{
    bool finished = false;
    bool failed = false;
    wxArrayString outputFiles;
    wxString error;
    // What the job's report warned of (fewer pages than before, ...) and
    // what the check found ("check error: ..." and "check warning: ..."):
    // each printed as a line of its own when the run succeeds.
    wxArrayString warnings;
};
JobRunResult LastJobRunResult();

// Whether a job run has started and not yet been reported; takes no lock,
// for a handler that runs while the process ends.
bool IsJobRunUnderWay();

// The output path a job run hands to the export: the job's folder and name
// with ".pdf" in place of its extension.
wxString JobRunOutputPath(const wxString& jobPath);

} // namespace host
