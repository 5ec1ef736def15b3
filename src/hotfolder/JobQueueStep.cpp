#include "JobQueueStep.h"

#include "HotFolderLayout.h"
#include "HotJobEnd.h"
#include "InputFiles.h"
#include "JobReport.h"
#include "MessageText.h"
#include "OutputFolderGuard.h"
#include "OutputNames.h"
#include "TicketProgram.h"
#include "TextTable.h"
#include "XDataFile.h"

#include <wx/filename.h>

namespace
{
bool SamePath(const wxString& a, const wxString& b)
{
    return !a.empty() && GetAbsolutePath(a) == GetAbsolutePath(b);
}

// Whether a move or copy target of a ticket's action may be written to: the
// hot folder's tree or a trusted folder. The target is a folder: a name in
// it is what must lie there.
bool TargetAllowed(const wxString& target, const HotFolderData& folder,
                   const wxArrayString& trusted)
{
    return LiesInsideTreeOrTrusted(HotFolderLayout::FolderPath(target) + "probe", folder.path,
                                   trusted);
}
} // namespace

JobQueueStep::JobQueueStep(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
                           JobRunner runner, std::function<void()> reload)
    : m_state(state), m_report(report), m_end(end), m_threadId(threadId),
      m_runner(std::move(runner)), m_reload(std::move(reload))
{
}

bool JobQueueStep::RunPendingHotFolderJob()
{
    ClaimedJob claimed;
    std::lock_guard<std::recursive_mutex> lock(m_state.scanLock);
    if (!Claim(claimed))
        return false;
    ExpandInputs(claimed);
    ReadControlFile(claimed);
    if (!OpenReport(claimed))
    {
        EndJobListDeferral();
        return false;
    }
    if (claimed.controlFileUnreadable)
    {
        // The reader's reason (a document type declaration, nesting, size)
        // follows the general text.
        wxString text = GetTextForKey("MSG/XMLPARSINGERROR");
        if (!claimed.controlFileError.empty())
            text += " " + claimed.controlFileError;
        m_report.AddJobReportEntry(ReportCode::GeneralError, m_threadId, text);
        PoleInputFile controlOnly;
        controlOnly.Add(
            InputFile(claimed.controlFile, InputFile::MoveAfterJob, InputFile::NoPageGroup));
        m_report.SetJobInputFiles(controlOnly, claimed.job.outputFolder);
        m_end.FinishHotFolderJob(m_threadId, true);
        EndJobListDeferral();
        return false;
    }
    if (claimed.ticketActionIgnored)
        m_report.AddJobReportEntry(ReportCode::Warning, m_threadId,
                                   GetTextForKey("HOT/TICKETACTIONIGNORED"));
    if (!claimed.ticketActionRefusal.empty())
    {
        m_report.AddJobReportEntry(ReportCode::Warning, m_threadId, claimed.ticketActionRefusal);
        if (m_notice)
            m_notice("control file action refused: " + claimed.controlFile + ": " +
                     claimed.ticketActionRefusal);
    }
    // The variable-data files the folder step waited for in vain: the job
    // goes on without them, and its report says which and for how long.
    if (!claimed.job.missingDataFiles.empty())
    {
        wxString files;
        for (const wxString& file : claimed.job.missingDataFiles)
            files += (files.empty() ? wxString() : wxString(", ")) + file;
        m_report.AddJobReportEntry(
            ReportCode::ImportError, m_threadId,
            FormatMsgStr2(GetTextForKey("HOT/DATAFILESMISSING"), files,
                          wxString::Format("%lld", static_cast<long long>(claimed.job.dataFileWaitSeconds))));
    }
    // No pause before the job: completeness was decided before the files
    // were taken.
    m_report.SetJobInputFiles(EndList(claimed), claimed.job.outputFolder);
    wxArrayString jobInputNames;
    for (const InputFile& input : claimed.expanded)
        jobInputNames.Add(input.path);
    if (m_runner)
        m_runner(claimed, jobInputNames);
    EndJobListDeferral();
    return true;
}

bool JobQueueStep::Claim(ClaimedJob& claimed)
{
    if (!m_state.jobPending || AreHotFoldersSuspended() || !m_runner || m_report.IsRunning())
        return false;
    m_state.queueStepRunning = true;
    m_state.jobPending = false;
    claimed = ClaimedJob();
    claimed.job = m_state.pendingJob;
    for (const InputFile& input : claimed.job.inputs)
        m_state.inProgress.MarkInProgress(input.path);
    return true;
}

void JobQueueStep::ExpandInputs(ClaimedJob& claimed) const
{
    // The control file leads the list as it is: the expansion keeps only
    // accepted input files, and a ticket is none.
    std::size_t first = 0;
    if (claimed.job.folder.xmlControl && !claimed.job.inputs.IsEmpty())
    {
        claimed.expanded.Add(claimed.job.inputs[0]);
        first = 1;
    }
    int position = static_cast<int>(claimed.expanded.GetCount()) + 1;
    for (std::size_t i = first; i < claimed.job.inputs.GetCount(); ++i)
        ExpandInputEntry(claimed.job.inputs[i], claimed.expanded, position);
    TemplateSplit split;
    claimed.split = ReadTemplateSplitSettings(claimed.job.templateFile, split);
}

void JobQueueStep::ReadControlFile(ClaimedJob& claimed) const
{
    for (const InputFile& input : claimed.expanded)
        claimed.reportInputs.Add(input.path);
    if (!claimed.job.folder.xmlControl || claimed.expanded.IsEmpty())
        return;
    claimed.controlFile = claimed.expanded[0].path;
    claimed.expanded.RemoveAt(0);
    claimed.reportInputs.RemoveAt(0);
    XDataFile control(claimed.controlFile, false);
    if (!control.IsUsable())
    {
        claimed.controlFileUnreadable = true;
        claimed.controlFileError = control.ErrorText();
        return;
    }
    claimed.controlFileListsInputs = control.HasInputFiles();
    PoleInputFile pageFiles;
    control.Rewind();
    control.ApplyInputFiles(pageFiles);
    for (const InputFile& file : pageFiles)
        if (claimed.reportInputs.Index(file.path) == wxNOT_FOUND)
            claimed.reportInputs.Add(file.path);

    control.Rewind();
    HotFolderData asked = claimed.job.folder;
    control.GetAction(asked);
    const bool asksAction = asked.outputAction != claimed.job.folder.outputAction ||
                            asked.actionTarget != claimed.job.folder.actionTarget ||
                            asked.actionParams != claimed.job.folder.actionParams;
    if (asksAction && !m_state.settings.allowTicketActions)
        claimed.ticketActionIgnored = true;
    else if (asksAction)
    {
        const bool movesOrCopies = asked.outputAction == HotFolderData::ActionMove ||
                                   asked.outputAction == HotFolderData::ActionCopy;
        const wxString programRefusal =
            asked.outputAction == HotFolderData::ActionOpenProgram
                ? TicketProgramRefusal(asked.actionTarget, m_state.settings.trustedFolders)
                : wxString();
        if (movesOrCopies &&
            !TargetAllowed(asked.actionTarget, claimed.job.folder, m_state.settings.trustedFolders))
            claimed.ticketActionRefusal =
                FormatMsgStr(GetTextForKey("HOT/TICKETREFUSED"),
                             "the action's folder lies outside the hot folder and the trusted "
                             "folders: " +
                                 asked.actionTarget);
        else if (!programRefusal.empty())
            claimed.ticketActionRefusal =
                FormatMsgStr(GetTextForKey("HOT/TICKETPROGRAMREFUSED"), programRefusal);
        else
        {
            claimed.job.folder.outputAction = asked.outputAction;
            claimed.job.folder.actionTarget = asked.actionTarget;
            claimed.job.folder.actionParams = asked.actionParams;
        }
    }

    control.Rewind();
    TemplateSplit templateSplit;
    ReadTemplateSplitSettings(claimed.job.templateFile, templateSplit);
    bool split = claimed.split;
    bool splitSheets = templateSplit.splitSheets;
    bool splitFrontBack = templateSplit.splitFrontBack;
    wxString front = templateSplit.frontSuffix;
    wxString back = templateSplit.backSuffix;
    int number = templateSplit.numberWidth;
    // The ticket's "split" decides when it has one; it counts only as "1".
    control.ReadSplitSettings(split, splitSheets, splitFrontBack, front, back, number);
    claimed.split = split && (splitSheets || splitFrontBack);
    claimed.keepControlFile = control.PreserveXmlCheck();
}

bool JobQueueStep::OpenReport(ClaimedJob& claimed)
{
    if (m_report.StartJobReport(claimed.reportInputs, claimed.controlFile, claimed.job,
                                claimed.split, m_threadId, m_state.settings.xmlLog))
        return true;
    for (const InputFile& input : claimed.job.inputs)
        m_state.inProgress.RemoveInProgress(input.path);
    return false;
}

int JobQueueStep::EndActionFor(const ClaimedJob& claimed, const wxString& path, int action) const
{
    if (action == InputFile::KeepAction)
        return action;
    // A file a ticket named below a trusted folder is read, never moved or
    // deleted, unless the settings allow tickets to act.
    if (!LiesInsideFolder(path, claimed.job.folder.path) && !m_state.settings.allowTicketActions)
        return InputFile::KeepAction;
    if (action == InputFile::MoveAfterJob &&
        SamePath(claimed.job.outputFolder + wxFileName(path).GetFullName(), claimed.job.outputFile))
        return InputFile::DeleteAfterJob;
    return action;
}

PoleInputFile JobQueueStep::EndList(const ClaimedJob& claimed) const
{
    const bool remove = claimed.job.folder.inputAction == HotFolderData::InputDelete ||
                        !m_state.settings.renameOutput;
    const int inputAction = remove ? InputFile::DeleteAfterJob : InputFile::MoveAfterJob;
    PoleInputFile list;
    if (claimed.controlFileListsInputs)
    {
        const int controlAction = claimed.keepControlFile ? InputFile::KeepAction : inputAction;
        list.AddUnique(InputFile(claimed.controlFile, controlAction, InputFile::NoPageGroup));
        for (const InputFile& input : claimed.expanded)
            if (input.endAction != InputFile::KeepAction)
                list.AddUnique(InputFile(input.path,
                                         EndActionFor(claimed, input.path, input.endAction),
                                         input.pageGroup));
        return list;
    }
    for (const InputFile& input : claimed.job.inputs)
    {
        int action = EndActionFor(claimed, input.path, inputAction);
        if (claimed.keepControlFile && SamePath(input.path, claimed.controlFile))
            action = InputFile::KeepAction;
        list.AddUnique(InputFile(input.path, action, InputFile::NoPageGroup));
    }
    return list;
}

void JobQueueStep::EndJobListDeferral()
{
    m_state.queueStepRunning = false;
    if (m_state.reloadPending.exchange(false) && m_reload)
        m_reload();
}
