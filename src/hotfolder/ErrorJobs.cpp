/*
 * Ends jobs that cannot run and holds back those that may be tried again. EndErrorJob picks one
 * free number for the report and the moved inputs, starts the report, adds its entry and hands
 * over to the job end. HoldJob starts no report: it notes the failure under the job's keys and
 * gives at most one notice.
 */
#include "ErrorJobs.h"

#include "HotJobEnd.h"
#include "JobReport.h"
#include "MessageText.h"
#include "ScanClock.h"
#include "TextTable.h"

#include <wx/filename.h>

namespace
{
// Joins the names without their folders: /in/a.pdf and /in/b.pdf give "a.pdf, b.pdf".
wxString FileNames(const wxArrayString& paths)
{
    wxString joined;
    for (const wxString& path : paths)
        joined += (joined.empty() ? wxString() : wxString(", ")) + wxFileName(path).GetFullName();
    return joined;
}
} // namespace

wxString ReportNotWrittenReason(const wxString& logFile, const wxString& systemReason)
{
    return wxString::Format("its report cannot be written in %s (%s)",
                            wxFileName(logFile).GetPath(),
                            systemReason.empty() ? wxString("its name lies outside the output "
                                                            "folder")
                                                 : systemReason);
}

void NoteNumberedNames(JobReport& report, const FreeNumber& chosen, const wxArrayString& names)
{
    // A number of 1 or less means that the names are not numbered, so there is nothing to explain.
    if (chosen.number <= 1)
        return;
    report.AddInfo(FormatMsgStr3(GetText(TXT_HOT_NAMESNUMBERED), FileNames(chosen.taken),
                                 wxString::Format("%d", chosen.number), FileNames(names)));
}

// On false, why is set and the job has not been finished, so the caller has to tell the reason
// itself; on true, why is left untouched.
bool EndErrorJob(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
                 ErrorJob& errorJob, wxString& why)
{
    PendingJob& job = errorJob.job;
    // Its report is shortened to fit rather than refused: it says why the
    // job did not run, a name too long among the reasons.
    std::vector<JobName> names;
    // The report's name must stay first, as names[0] is read back for the log file below.
    names.push_back(JobName{job.logFile,
                            job.logEnding.empty() ? ExtensionEnding(job.logFile) : job.logEnding,
                            nullptr, true});
    for (const wxString& path : errorJob.moved)
        names.push_back(MovedInputJobName(job.outputFolder, path));
    // One number is chosen for all the names together, so that the report and the moved inputs can
    // be recognised as one job's.
    const FreeNumber chosen = FreeNumberFor(names);
    if (!chosen.Chosen())
    {
        why = wxString::Format("the name %s cannot be examined (%s)", chosen.unexaminable,
                               chosen.reason);
        return false;
    }
    job.number = chosen.number;
    job.logFile = names[0].PathFor(chosen.number);
    if (!job.outputFile.empty())
        job.outputFile = NumberedName(job.outputFile, job.outputEnding, chosen.number);
    // Needs the numbered names set above. A failure returns before any inputs are handed over for
    // moving.
    if (!report.StartJobReport(errorJob.reportInputs, errorJob.controlFile, job, false, threadId,
                               state.settings.xmlLog))
    {
        why = ReportNotWrittenReason(job.logFile, report.GetWriteError());
        return false;
    }
    report.AddJobReportEntry(errorJob.code, threadId, errorJob.text);
    wxArrayString given;
    for (const JobName& name : names)
        given.Add(name.PathFor(chosen.number));
    NoteNumberedNames(report, chosen, given);
    PoleInputFile moved;
    for (const wxString& path : errorJob.moved)
        moved.Add(InputFile(path, InputFile::MoveAfterJob, InputFile::NoPageGroup));
    // The inputs, the number and the end line have to be set before FinishHotFolderJob, which ends
    // the job.
    report.SetJobInputFiles(moved, job.outputFolder);
    report.SetJobNumber(chosen.number);
    end.SetNextEndLine(EndLine{errorJob.kind, errorJob.lineFile, errorJob.cause});
    end.FinishHotFolderJob(threadId, true);
    return true;
}

// The first key's verdict is returned and decides the notice, so a job with three inputs gives one
// line, not three. Without keys the default verdict comes back and nothing is noted.
HoldVerdict HoldJob(HotFolderState& state, HotJobEnd& end, const ScanClock& clock,
                    const wxArrayString& keys, const wxString& reason, bool startReason)
{
    HoldVerdict verdict;
    if (keys.empty())
        return verdict;
    const ScanTime now = clock.Now();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        const HoldVerdict one = state.heldBack.Failed(keys[i], reason, now, startReason);
        if (i == 0)
            verdict = one;
    }
    // The wait is cut to whole seconds: 2500 ms is told as 2 s.
    if (verdict.tell)
        end.Notice(wxString::Format("job held back: %s: %s; next try in %lld s", keys[0], reason,
                                    static_cast<long long>(verdict.nextTryInMs / 1000)));
    return verdict;
}
