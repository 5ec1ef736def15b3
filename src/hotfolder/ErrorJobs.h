#pragma once
// Jobs that end as soon as they are met: a ticket that is refused or timed
// out, a name too long for its file system, a job given up after its tries.
// Each gets a report with one entry in the output folder, its inputs go
// there beside it, and it ends failed, as every job does, through the job
// end. Like every job it takes free names (FreeNames.h): its report and the
// inputs it moves never replace an earlier job's files, and a report name
// too long for its file system is shortened to fit.

#include "FreeNames.h"
#include "HotJobEnd.h"
#include "HotFolderState.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class HotJobEnd;
class JobReport;
class ScanClock;

struct ErrorJob
{
    // The output folder, the report's name and ending, the template and the
    // folder's record; the output is never written.
    PendingJob job;
    wxArrayString reportInputs;
    wxString controlFile;
    // The files moved into the output folder (whatever their end action).
    wxArrayString moved;
    int code = 0;
    wxString text;
    // The service's line: the file it names (empty: the first report input,
    // else the control file) and the cause in a few words (empty: the
    // text).
    wxString lineFile;
    wxString cause;
    EndLineKind kind = EndLineKind::Ended;
};

// Ends the error job. False when its report cannot be written (nothing is
// moved then); why tells the reason in words for the operator, with the
// system's own ("its report cannot be written in DIR (No space left on
// device)").
bool EndErrorJob(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
                 ErrorJob& errorJob, wxString& why);

// Why a job's report could not be written at its start, for the operator.
wxString ReportNotWrittenReason(const wxString& logFile, const wxString& systemReason);

// A line of the report when the job's names carry a number: the names that
// were taken and what the job's files are called instead.
void NoteNumberedNames(JobReport& report, const FreeNumber& chosen, const wxArrayString& names);

// A job that cannot start now is held back: every key (the paths of its
// inputs) waits for its next try (HoldBack.h), and the first failure and
// each change of reason get one line: "job held back: FILE: REASON; next
// try in N s".
// startReason as for HeldBack::Failed.
HoldVerdict HoldJob(HotFolderState& state, HotJobEnd& end, const ScanClock& clock,
                    const wxArrayString& keys, const wxString& reason, bool startReason = true);
