#pragma once
// The job journal of a watched folder: a small file in the folder's private
// folder (".vlx-hotfolder/") that tells, after a kill, how far the folder's
// running job had come. Before each step of the job a whole record of the
// job is appended to it (the first, at the claim, makes the file whole
// before its name appears), each record at a block boundary and sealed with
// a checksum; the last whole record is the journal, so that after a kill it
// holds the last step begun of those a restart reads:
//
//   claimed        the inputs, each with device, inode, size and time
//   exporting      the output names the export may write
//   outputs final  the outputs the export saved; the job's end may begin
//   report written
//   each program started
//
// The end's other steps (each input moved or deleted, each output moved or
// copied, the report closed) go into the record and reach the file with
// the next of these: the completion of an end finds them done or does them
// again, as it does after a power loss.
//
// Only the steps a restart after a power loss relies on are synced to disk
// (its commit points): the claim, before anything is written under the
// job's names; outputs final, before any input is moved; the report
// written; each program started; a stop. The steps between them may be lost
// to a power loss (never to a kill), which takes the job back to the commit
// point before: the redo or the end taken from there does the steps again,
// and each of them finds what it has done already (an input moved is no
// longer at its place, an output's removal or a report's start is done
// again).
//
// At the start of the scan thread each folder's journal is read once
// (RecoverInterruptedJobs): a job that had not reached "outputs final" is
// redone from its inputs, with its outputs and temporaries removed; a job
// whose end had begun is completed from the journal; a job interrupted twice
// is given up, its inputs moved into the output folder beside a report that
// says so. A stop by SIGTERM is recorded and does not count as an
// interruption.

#include "HotJobEnd.h"
#include "InputFile.h"

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class HotFolderState;
class HotJobEnd;
class JobReport;
class ScanClock;
struct HotFolderData;
struct PendingJob;

// The folder of our own files inside a watched folder (lock, journal), with
// a trailing separator.
wxString HotFolderPrivateFolder(const wxString& watchedFolder);

// One input as it was claimed: enough to know it again after a restart.
struct JournalInput
{
    wxString path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedMs = 0;
    int endAction = 0; // what the job's end does with it (0 leave, 1 move, 2 delete)
    int pageGroup = -1;
};

// Everything the journal of one job holds.
struct JobJournalRecord
{
    enum class Step
    {
        Claimed,
        Exporting,
        OutputsFinal,
    };
    Step step = Step::Claimed;
    // Runs interrupted by a kill or a crash; a SIGTERM stop is not counted.
    int interruptions = 0;
    // The run was broken off by a stop (SIGTERM): redone without counting.
    bool stopped = false;
    // Recovery set the job up to be redone; no run has taken it since, so a
    // stop before that run is no interruption of it.
    bool redoPending = false;

    // The job, as the folder step prepared it.
    wxString outputFolder;
    wxString templateFile;
    wxString outputFile;
    wxString logFile;
    wxString controlFile;
    // The number the job's names carry (FreeNames.h): its output and report
    // are named above, its inputs move into the output folder under it.
    int number = 1;
    bool reportIsXml = false;
    // The ticket's action parameters, which the folder's record lacks.
    wxString actionParams;
    // The system time of the claim, in milliseconds since 1970: files the
    // export may have written are no older.
    std::int64_t claimedAtMs = 0;
    std::vector<JournalInput> inputs;

    // Exporting: every name the export may write. A split output writes
    // parts whose names begin with the output's name (without extension)
    // and end with its extension.
    wxArrayString mayWrite;
    bool split = false;

    // Outputs final: the saved outputs, whether the job failed, and what its
    // end treats.
    wxArrayString outputs;
    bool failed = false;
    // What the report knew of the job's errors, which an end completed
    // after a restart reads back (JobReport::RestoreErrors): errors, fatal
    // ones, the first error's text, and that the report said no output was
    // made.
    bool jobErrors = false;
    bool fatalErrors = false;
    bool noOutputReported = false;
    wxString firstError;
    wxString moveFolder;
    std::vector<JournalInput> endList;

    // The end, step by step (paths as recorded before each step).
    wxArrayString inputsTreated;
    wxArrayString outputsTreated;
    // The report's close began; it was written (and whether the
    // error-notification program follows).
    bool reportClosed = false;
    bool reportWritten = false;
    bool errorProgramDue = false;
    wxArrayString programsStarted;
};

// The journal file of one watched folder.
class HotJobJournal
{
public:
    explicit HotJobJournal(const wxString& watchedFolder);

    const wxString& GetPath() const { return m_path; }
    bool Exists() const;
    // False when there is no journal or it cannot be read.
    bool Load(JobJournalRecord& record) const;
    // Replaces the journal whole; false when it could not be written
    // (GetLastError tells the system's reason). Says nothing: the callers
    // that care tell the operator. Without durable the file is not synced
    // (a step between commit points).
    bool Save(const JobJournalRecord& record, bool durable = true) const;
    const wxString& GetLastError() const { return m_lastError; }
    // The job is over: the journal goes.
    bool Remove() const;

    // The steps, each written before the step is taken. Each keeps the
    // record given and saves it.
    // split: the output is split into parts (recorded here already, so
    // that a redo after a power loss that took "exporting" back still
    // removes the parts).
    bool Claimed(JobJournalRecord& record, const PendingJob& job, int interruptions,
                 bool reportIsXml = false, bool split = false);
    bool Exporting(JobJournalRecord& record, const wxArrayString& mayWrite, bool split);
    bool OutputsFinal(JobJournalRecord& record, const wxArrayString& outputs, bool failed,
                      const PoleInputFile& endList, const wxString& moveFolder);
    // Steps of the end that a completion finds done or does again without
    // being told (an input moved is no longer at its place, the report is
    // continued from the one written at "outputs final"): kept in the
    // record, which the next save writes, and not saved on their own.
    bool InputTreated(JobJournalRecord& record, const wxString& path);
    bool OutputTreated(JobJournalRecord& record, const wxString& path);
    bool ReportClosed(JobJournalRecord& record);
    bool ReportWritten(JobJournalRecord& record, bool errorProgramDue);
    bool ProgramStarted(JobJournalRecord& record, const wxString& key);
    bool Stopped(JobJournalRecord& record);

private:
    // A step of a running job: a failure is told on the service's output.
    bool SaveStep(const JobJournalRecord& record, bool durable) const;
    // Appends the record to the journal, synced when durable. False
    // (nothing changed) where it cannot: no journal yet, another writer
    // holds it, it is no plain file of ours, it has grown large, or the
    // write failed; the record is then written whole into a new file.
    bool Append(const std::string& text, bool durable) const;

    wxString m_path;
    mutable wxString m_lastError;
};

// What recovery did with a folder's journal.
enum class JournalRecovery
{
    None,      // no journal
    Redone,    // the job's outputs and temporaries removed; its inputs wait again
    Completed, // the job's end finished from the journal
    GivenUp,   // interrupted twice: inputs moved into the output folder with a report
    Unreadable // a journal that could not be read was set aside
};

// Called by the scan thread once for each watched folder when it starts,
// before the folder's first scan, with the folder's lock held and no job
// running. `end` and `report` finish or give up a job; `threadId` is the
// scan thread's id; `clock` the scan's clock for an end that cannot finish
// now and is tried again (the steady clock when null).
// `file` gets the file the recovery is about: the job's first input (else
// its control file), or for an unreadable journal the place it was set
// aside to. A completed end and a job given up have their line from the
// job's end; the caller tells the others.
JournalRecovery RecoverInterruptedJobs(const HotFolderData& folder, HotFolderState& state,
                                       JobReport& report, HotJobEnd& end, int threadId,
                                       const ScanClock* clock = nullptr,
                                       wxString* file = nullptr);

// Finishes the end of the job the folder's journal holds at "outputs
// final": the steps it does not show as taken are taken (the report
// written afresh when it was not written, else what is left added to it).
// True when the end is finished (the caller removes the journal); false
// when something is left, which is then kept in the state's unfinished
// ends for a later try, `why` being the reason the end stopped before.
// The service's line reads as `kind` says (EndLineText).
bool CompleteJobEnd(const HotFolderData& folder, HotFolderState& state, JobReport& report,
                    HotJobEnd& end, int threadId, const ScanClock& clock, const wxString& why,
                    EndLineKind kind = EndLineKind::CompletedAfterRestart);
// The file a record's job is known by on the service's output: its
// ticket, else its first input, else its report.
wxString JobFileOf(const JobJournalRecord& record);

// Removes what an interrupted job of the record may have left: its output
// (a name that was free when it was claimed), the parts of a split output
// written since the claim, the temporary files of its output and report
// names, and withReport its report; only regular files inside the output
// folder, never through a link.
void RemoveInterruptedOutputs(const JobJournalRecord& record, bool withReport = false);

// The record is of the job: its first input is the same file as the job's.
bool IsSameJobAs(const JobJournalRecord& record, const PendingJob& job);

// The interruptions the folder's journal counts for the job about to run:
// those of the job recorded there when it is the same job (its first input
// the same file), else 0.
int InterruptionsBefore(const HotJobJournal& journal, const PendingJob& job);

// The input as it is on disk now (device, inode, size, time); false when
// nothing is there or it is a link.
bool ReadJournalInput(const wxString& path, JournalInput& input);
// The input is still the file that was claimed (same device and inode).
bool IsSameClaimedFile(const JournalInput& claimed);
