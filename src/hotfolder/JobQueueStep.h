#pragma once
// The queue step: after each scan cycle the scan thread runs the one job
// the folder step prepared. It claims the job, expands its inputs, reads
// what its control file changes, opens the job report, fixes what becomes
// of each input when the job ends, and hands the job to the job run.
//
// Each part is a call of its own (Claim, ExpandInputs, ReadControlFile,
// OpenReport, EndList), so that a job journal can record each step before
// it happens: "claimed" before Claim returns the job, "exporting" before the
// runner starts the export (the output names are in the claimed job).

#include "HotFolderState.h"
#include "InputFile.h"

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class HotJobEnd;
class JobReport;

// One claimed job as the queue step works on it.
struct ClaimedJob
{
    PendingJob job;
    PoleInputFile expanded;     // the inputs, folders replaced by their files
    wxArrayString reportInputs; // what the report lists as inputs
    wxString controlFile;       // empty in a folder without control files
    bool controlFileUnreadable = false;
    wxString controlFileError; // why it was refused, for the report
    bool controlFileListsInputs = false;
    bool keepControlFile = false;
    bool split = false;
    // The control file asked for an output action that the settings do not
    // allow; the report says so once it is open.
    bool ticketActionIgnored = false;
    wxString ticketActionRefusal; // why an allowed ticket action was refused
};

class JobQueueStep
{
public:
    // Runs a claimed job: loads the template, imports the inputs and
    // starts the export. Its failures end the job through the job end.
    using JobRunner = std::function<void(const ClaimedJob& claimed, wxArrayString& jobInputNames)>;

    JobQueueStep(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
                 JobRunner runner, std::function<void()> reload = std::function<void()>());

    // The whole step: true when a job was handed to the runner; false when
    // nothing was pending, the report did not open, or the control file was
    // unreadable (that job ended at once, failed).
    bool RunPendingHotFolderJob();

    // The parts, in the order the step calls them.
    // Takes the pending job when there is one and nothing stops it: its
    // inputs become in progress. Sets queueStepRunning.
    bool Claim(ClaimedJob& claimed);
    void ExpandInputs(ClaimedJob& claimed) const;
    // The control file's overrides: its page files join the report's list,
    // its split setting, its "preservexml", its action (only where the
    // settings allow ticket actions).
    void ReadControlFile(ClaimedJob& claimed) const;
    // False, with the claim undone, when the report does not open.
    bool OpenReport(ClaimedJob& claimed);
    // What becomes of each input once the job ends.
    PoleInputFile EndList(const ClaimedJob& claimed) const;
    // Clears queueStepRunning, then runs a reload that waited for the step.
    void EndJobListDeferral();
    // A line for the service's output (an action of a control file that was
    // refused); none without it.
    void SetNotice(std::function<void(const wxString& line)> notice) { m_notice = std::move(notice); }

private:
    // The end action of a plain input: delete turns into leave-alone for a
    // file outside the hot folder's tree, and a move that would land on the
    // job's output becomes a deletion.
    int EndActionFor(const ClaimedJob& claimed, const wxString& path, int action) const;

    HotFolderState& m_state;
    JobReport& m_report;
    HotJobEnd& m_end;
    int m_threadId;
    JobRunner m_runner;
    std::function<void()> m_reload;
    std::function<void(const wxString& line)> m_notice;
};
