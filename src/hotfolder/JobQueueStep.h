#pragma once
// The queue step: after each scan cycle the scan thread runs the one job
// the folder step prepared. It claims the job, expands its inputs, reads
// what its control file changes, opens the job report, fixes what becomes
// of each input when the job ends, and hands the job to the job run.
//
// Each part is a call of its own (Claim, ExpandInputs, ReadControlFile,
// ChooseNames, RecordClaim, OpenReport, EndList). The job takes free names
// for all its files (FreeNames.h) and is recorded in its folder's job
// journal before its report opens; the runner records each later step.
//
// A job that cannot start (a name that cannot be examined, a journal or a
// report that cannot be written) is held back (HoldBack.h): its inputs wait
// for their next try while the scan goes on with other files, and after the
// last try the job is failed into the output folder. A name too long for
// its file system fails the job at once.

#include "FreeNames.h"
#include "HotFolderState.h"
#include "HotJobJournal.h"
#include "InputFile.h"
#include "OutputNames.h"

#include <cstdint>
#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class HotJobEnd;
class JobReport;
class ScanClock;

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
    TemplateSplit splitSettings; // the parts' names when split
    // The job's journal as the claim recorded it, and what the folder's
    // journal held before (a job recovery set up to be redone), so that a
    // job that is not started after all leaves it as it was.
    JobJournalRecord record;
    bool journalled = false;
    bool hadJournal = false;
    JobJournalRecord previousJournal;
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

    // clock: the scan's clock of the back-off (the steady clock when null).
    JobQueueStep(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
                 JobRunner runner, std::function<void()> reload = std::function<void()>(),
                 const ScanClock* clock = nullptr);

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
    // What becomes of each input once the job ends.
    PoleInputFile EndList(const ClaimedJob& claimed) const;
    // Free names for the output (its parts), the report and every input
    // the end may move; false when the job cannot start now (held back) or
    // ended at once (a name too long).
    bool ChooseNames(ClaimedJob& claimed, const PoleInputFile& endList, FreeNumber& chosen);
    // When the folder's journal holds an earlier run of the same job (broken
    // off, or killed and set up to be redone), what that run wrote under its
    // names goes: the job is redone under them.
    void ClearEarlierRun(ClaimedJob& claimed);
    // The job in its folder's journal; false, with the reason, when it
    // cannot be recorded.
    bool RecordClaim(ClaimedJob& claimed, wxString& why);
    // False, with the reason, when the report does not open.
    bool OpenReport(ClaimedJob& claimed, wxString& why);
    // Clears queueStepRunning, then runs a reload that waited for the step.
    void EndJobListDeferral();
    // A line for the service's output (an action of a control file that was
    // refused); none without it.
    void SetNotice(std::function<void(const wxString& line)> notice) { m_notice = std::move(notice); }

private:
    // The end action of a plain input: a file outside the hot folder's tree
    // is left where it is (a job moves or deletes only files it takes from
    // its own folder), and a move that would land on the job's output
    // becomes a deletion.
    int EndActionFor(const ClaimedJob& claimed, const wxString& path, int action) const;
    // The claim is undone: the inputs are no longer taken and the journal
    // is as it was.
    void Unclaim(const ClaimedJob& claimed);
    // Holds the job back for the reason (with a line), or, once its tries
    // are used up, fails it into the output folder.
    void HoldBack(ClaimedJob& claimed, const wxString& reason, bool startReason = true);
    // Fails a job that cannot run: its inputs go into the output folder
    // beside a report with the entry. False when even that cannot be done.
    // The service's line names lineFile and the cause (ErrorJob's).
    bool FailAtOnce(ClaimedJob& claimed, const wxArrayString& moved, int code,
                    const wxString& text, wxString& why, const wxString& cause = wxString(),
                    const wxString& lineFile = wxString());
    // The keys the job is held back by: the paths of its inputs.
    wxArrayString Keys(const ClaimedJob& claimed) const;
    // How long the tries of a job held back last.
    static int64_t GivingUpAfterMs();

    HotFolderState& m_state;
    JobReport& m_report;
    HotJobEnd& m_end;
    int m_threadId;
    JobRunner m_runner;
    std::function<void()> m_reload;
    const ScanClock& m_clock;
    std::function<void(const wxString& line)> m_notice;
};
