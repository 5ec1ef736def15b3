/*
 * Takes the one job the scan has prepared from its claim to the runner, with the scan lock held
 * throughout. A single ClaimedJob is filled on the way, so the order of calls matters: the
 * expansion builds the input list, the control file is then taken off its front, and the list of
 * end actions reads what both left behind. Names are chosen before the journal and the report are
 * written, because both use the final paths. A job that stops on the way is either failed into the
 * output folder or held back for another try. Every way out after a successful claim calls
 * EndJobListDeferral.
 */
#include "JobQueueStep.h"

#include "ErrorJobs.h"
#include "FileCompleteness.h"
#include "HotFolderLayout.h"
#include "HotJobEnd.h"
#include "InputFiles.h"
#include "JobReport.h"
#include "MessageText.h"
#include "OutputFolderGuard.h"
#include "OutputNames.h"
#include "ScanClock.h"
#include "TicketProgram.h"
#include "TextTable.h"
#include "XDataFile.h"

#include <memory>

#include <wx/filename.h>

namespace
{
bool SamePath(const wxString& a, const wxString& b)
{
    // GetAbsolutePath gives an empty text for an empty path, so without the first test two missing
    // paths would count as the same file.
    return !a.empty() && GetAbsolutePath(a) == GetAbsolutePath(b);
}

// Whether a move or copy target of a ticket's action may be written to: the
// hot folder's tree or a trusted folder. The target is a folder: a name in
// it is what must lie there.
bool TargetAllowed(const wxString& target, const HotFolderData& folder,
                   const wxArrayString& trusted)
{
    // The name "probe" only completes the path for the test; no such file is created here.
    return LiesInsideTreeOrTrusted(HotFolderLayout::FolderPath(target) + "probe", folder.path,
                                   trusted);
}
} // namespace

// The state, the report, the job end and the clock are held by reference, so a clock passed in
// must outlive the step.
JobQueueStep::JobQueueStep(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
                           JobRunner runner, std::function<void()> reload,
                           const ScanClock* clock)
    : m_state(state), m_report(report), m_end(end), m_threadId(threadId),
      m_runner(std::move(runner)), m_reload(std::move(reload)),
      m_clock(clock ? *clock : GetSteadyScanClock())
{
}

// The scan lock is taken before the claim and kept until the step returns, through the runner's
// call and a reload that waited. The mutex is recursive, so either may lock it again on this
// thread.
bool JobQueueStep::RunPendingHotFolderJob()
{
    ClaimedJob claimed;
    std::lock_guard<std::recursive_mutex> lock(m_state.scanLock);
    // A claim that fails has not set queueStepRunning, so this is the one early return that needs
    // no EndJobListDeferral.
    if (!Claim(claimed))
        return false;
    // Must come before ReadControlFile, which takes the control file from the front of the
    // expanded list and starts from the template's split setting read here.
    ExpandInputs(claimed);
    ReadControlFile(claimed);
    const wxArrayString keys = Keys(claimed);
    // The first input's path stands for the whole job in this question. It is asked after the
    // control file was read because EndList, used below, depends on what that file says.
    if (!keys.empty() && m_state.heldBack.IsGivingUp(keys[0], m_clock.Now()))
    {
        // The tries are used up: the job fails instead of being tried again.
        const int tries = BackOff::GiveUpAfterTries;
        const wxString reason = m_state.heldBack.StartReasonOf(keys[0]);
        wxArrayString moved;
        // Inputs to be deleted are collected along with those to be moved: a failed job puts both
        // into the output folder, and only the kept ones stay.
        for (const InputFile& input : EndList(claimed))
            if (input.endAction != InputFile::KeepAction)
                moved.Add(input.path);
        // The waiting time is given in whole minutes, rounded down: 90000 ms would be told as 1.
        const wxString text = FormatMsgStr3(
            GetText(TXT_HOT_JOBHELDGIVENUP), wxString::Format("%d", tries),
            wxString::Format("%lld", static_cast<long long>(GivingUpAfterMs() / 60000)), reason);
        wxString why;
        if (!FailAtOnce(claimed, moved, ReportCode::GeneralError, text, why,
                        wxString::Format("it could not start in %d tries (%s)", tries, reason),
                        keys[0]))
            HoldBack(claimed,
                     "it could not start and cannot be ended either: " + why +
                         "; its input files stay where they are",
                     false);
        EndJobListDeferral();
        return false;
    }
    // Tested before anything asks for the end list: ReadControlFile returned early, so the control
    // file's list of inputs, its keep setting and its action were never read and still hold their
    // defaults.
    if (claimed.controlFileUnreadable)
    {
        // The reader's reason (a document type declaration, nesting, size)
        // follows the general text. Only the control file goes into the
        // output folder: the inputs wait for a later ticket.
        wxString text = GetTextForKey("MSG/XMLPARSINGERROR");
        if (!claimed.controlFileError.empty())
            text += " " + claimed.controlFileError;
        wxString why;
        if (!FailAtOnce(claimed, wxArrayString(1, &claimed.controlFile), ReportCode::GeneralError,
                        text, why, wxString(), claimed.controlFile))
            HoldBack(claimed, why);
        EndJobListDeferral();
        return false;
    }
    // A file its permissions keep closed was taken once it stood still:
    // its job fails with the system's reason, and the file goes into the
    // output folder beside the report.
    for (const InputFile& input : claimed.expanded)
    {
        // An empty reason means the file can be read. The first file that cannot ends the whole
        // job. The control file is no longer in this list, and page files it names were added to
        // the report's list only.
        const wxString reason = UnreadableReason(input.path);
        if (reason.empty())
            continue;
        wxArrayString moved;
        for (const InputFile& entry : EndList(claimed))
            if (entry.endAction != InputFile::KeepAction)
                moved.Add(entry.path);
        wxString why;
        if (!FailAtOnce(claimed, moved, ReportCode::GeneralError,
                        wxString::Format("The file %s cannot be read (%s): the job was not "
                                         "run. Give the service's user the right to read it "
                                         "and drop it again.",
                                         input.path, reason),
                        why, "the file cannot be read (" + reason + ")", input.path))
            HoldBack(claimed, why);
        EndJobListDeferral();
        return false;
    }
    // Fixed before ChooseNames runs, because EndActionFor compares a moved input with the output's
    // path, and ChooseNames replaces that path by the one for the chosen number.
    const PoleInputFile endList = EndList(claimed);
    // Goes before the choice of names, so that names taken by a broken-off run of this job are
    // free again. It also loads the earlier journal, which RecordClaim and Unclaim rely on.
    ClearEarlierRun(claimed);
    FreeNumber chosen;
    // ChooseNames has already failed the job or held it back, so only the step's flag is left to
    // clear.
    if (!ChooseNames(claimed, endList, chosen))
    {
        EndJobListDeferral();
        return false;
    }
    wxString why;
    // The journal comes first, so a report is never opened for a job that is not recorded. If the
    // report then fails to open, HoldBack puts the journal back as it was.
    if (!RecordClaim(claimed, why) || !OpenReport(claimed, why))
    {
        HoldBack(claimed, why);
        EndJobListDeferral();
        return false;
    }
    // The job counts as started only now that its journal and report are written; releasing its
    // keys earlier would drop the hold of a job that may still be held back.
    for (const wxString& key : keys)
        m_state.heldBack.Release(key);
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
        // The names are joined with commas between them: a.csv and b.csv become "a.csv, b.csv".
        wxString files;
        for (const wxString& file : claimed.job.missingDataFiles)
            files += (files.empty() ? wxString() : wxString(", ")) + file;
        m_report.AddJobReportEntry(
            ReportCode::ImportError, m_threadId,
            FormatMsgStr2(GetTextForKey("HOT/DATAFILESMISSING"), files,
                          wxString::Format("%lld", static_cast<long long>(claimed.job.dataFileWaitSeconds))));
    }
    // These are the names as finally given. The output and report paths already carry the chosen
    // number, while the name of a moved input is worked out here from the same number. Inputs to
    // be deleted are not listed.
    wxArrayString given;
    given.Add(claimed.job.outputFile);
    given.Add(claimed.job.logFile);
    for (const InputFile& input : endList)
        if (input.endAction == InputFile::MoveAfterJob)
            given.Add(MovedInputName(claimed.job.outputFolder, input.path, chosen.number));
    NoteNumberedNames(m_report, chosen, given);
    // No pause before the job: completeness was decided before the files
    // were taken.
    m_report.SetJobInputFiles(endList, claimed.job.outputFolder);
    m_report.SetJobNumber(claimed.job.number);
    // The runner gets the files found inside folders, not the folders, and no control file. It
    // receives the list by reference and may change it without touching the claimed job.
    wxArrayString jobInputNames;
    for (const InputFile& input : claimed.expanded)
        jobInputNames.Add(input.path);
    if (m_runner)
        m_runner(claimed, jobInputNames);
    // A reload asked for during the job runs here, after the runner has returned.
    EndJobListDeferral();
    return true;
}

// Adds up the delays after each try, from the first to the last. Two tries with delays of 60000
// and 120000 ms, for example, would give 180000, which the message tells as 3 minutes.
int64_t JobQueueStep::GivingUpAfterMs()
{
    int64_t total = 0;
    for (int tries = 1; tries <= BackOff::GiveUpAfterTries; ++tries)
        total += BackOff::DelayAfterTry(tries);
    return total;
}

// Uses the inputs as the job was prepared with them, not the expanded files: a folder named as an
// input is one key. These are the same paths that Claim marks as in progress.
wxArrayString JobQueueStep::Keys(const ClaimedJob& claimed) const
{
    wxArrayString keys;
    for (const InputFile& input : claimed.job.inputs)
        keys.Add(input.path);
    return keys;
}

// The journal is touched only when this claim wrote it. Before that point the file still holds the
// earlier record, and removing it would lose a job that waits to be redone.
void JobQueueStep::Unclaim(const ClaimedJob& claimed)
{
    for (const InputFile& input : claimed.job.inputs)
        m_state.inProgress.RemoveInProgress(input.path);
    if (!claimed.journalled)
        return;
    HotJobJournal journal(claimed.job.folder.path);
    if (claimed.hadJournal)
        journal.Save(claimed.previousJournal);
    else
        journal.Remove();
}

// The claim is undone first, so the inputs are no longer in progress when their keys are held.
void JobQueueStep::HoldBack(ClaimedJob& claimed, const wxString& reason, bool startReason)
{
    Unclaim(claimed);
    HoldJob(m_state, m_end, m_clock, Keys(claimed), reason, startReason);
}

// On false the inputs are still in progress and their keys unchanged, so the caller must follow
// with HoldBack, as each caller here does; `why` then holds the reason.
bool JobQueueStep::FailAtOnce(ClaimedJob& claimed, const wxArrayString& moved, int code,
                              const wxString& text, wxString& why, const wxString& cause,
                              const wxString& lineFile)
{
    ErrorJob error;
    error.cause = cause;
    error.lineFile = lineFile;
    error.job = claimed.job;
    error.reportInputs = claimed.reportInputs;
    error.controlFile = claimed.controlFile;
    error.moved = moved;
    error.code = code;
    error.text = text;
    if (!EndErrorJob(m_state, m_report, m_end, m_threadId, error, why))
        return false;
    // The inputs it did not move (those it leaves) are no longer taken.
    for (const InputFile& input : claimed.job.inputs)
        m_state.inProgress.RemoveInProgress(input.path);
    // The job has ended, so no further try may be counted against these paths.
    for (const wxString& key : Keys(claimed))
        m_state.heldBack.Release(key);
    return true;
}

// Finds one number under which all names of the job are free together, so that output, report and
// moved inputs can be recognised as belonging to one job.
bool JobQueueStep::ChooseNames(ClaimedJob& claimed, const PoleInputFile& endList,
                               FreeNumber& chosen)
{
    PendingJob& job = claimed.job;
    std::vector<JobName> names;
    // The output must stay first and the report second, since their paths are read back by index
    // below. The split settings are passed only for a split job, whose parts need free names too.
    names.push_back(JobName{job.outputFile,
                            job.outputEnding.empty() ? ExtensionEnding(job.outputFile)
                                                     : job.outputEnding,
                            claimed.split ? &claimed.splitSettings : nullptr, false});
    names.push_back(JobName{
        job.logFile, job.logEnding.empty() ? ExtensionEnding(job.logFile) : job.logEnding,
        nullptr, false});
    wxArrayString moved;
    // A failed job moves even the inputs it would delete: their names count.
    for (const InputFile& input : endList)
    {
        if (input.endAction == InputFile::KeepAction)
            continue;
        moved.Add(input.path);
        const JobName name = MovedInputJobName(job.outputFolder, input.path);
        // An input that would land on the output's own path is already covered by the first entry;
        // a second one would ask for the same name twice.
        if (name.path != job.outputFile)
            names.push_back(name);
    }
    chosen = FreeNumberFor(names);
    // Tested before the general failure because the endings differ: waiting does not shorten a
    // name, so the job fails now, while a name that could not be examined may be examinable at the
    // next try.
    if (!chosen.tooLong.empty())
    {
        const wxString text = FormatMsgStr2(GetText(TXT_HOT_NAMETOOLONG), chosen.tooLong,
                                            wxString::Format("%zu", chosen.limit));
        wxString why;
        if (!FailAtOnce(claimed, moved, ReportCode::GeneralError, text, why,
                        wxString::Format("the name %s is longer than the %zu bytes its file "
                                         "system allows",
                                         chosen.tooLong, chosen.limit),
                        Keys(claimed).empty() ? wxString() : Keys(claimed)[0]))
            HoldBack(claimed, "a name of the job is too long, and " + why);
        return false;
    }
    if (!chosen.Chosen())
    {
        HoldBack(claimed, wxString::Format("the name %s cannot be examined (%s)",
                                           chosen.unexaminable, chosen.reason));
        return false;
    }
    // From here on the job carries its final paths, which the journal and the report are written
    // with. Both are built from the same number.
    job.number = chosen.number;
    job.outputFile = names[0].PathFor(chosen.number);
    job.logFile = names[1].PathFor(chosen.number);
    return true;
}

// A record at OutputsFinal is left alone: its outputs are finished, and RecordClaim refuses the
// new job because of it. Outputs of a different job are not removed either.
void JobQueueStep::ClearEarlierRun(ClaimedJob& claimed)
{
    HotJobJournal journal(claimed.job.folder.path);
    claimed.hadJournal = journal.Load(claimed.previousJournal);
    if (!claimed.hadJournal || claimed.previousJournal.step == JobJournalRecord::Step::OutputsFinal)
        return;
    // The same job broken off or killed before: what it wrote under the
    // names it took is its own, and the job is redone under them.
    if (IsSameJobAs(claimed.previousJournal, claimed.job))
        RemoveInterruptedOutputs(claimed.previousJournal, true);
}

// Needs ClearEarlierRun to have loaded the earlier record. When it returns false, `journalled`
// stays false and Unclaim leaves the journal file untouched.
bool JobQueueStep::RecordClaim(ClaimedJob& claimed, wxString& why)
{
    HotJobJournal journal(claimed.job.folder.path);
    if (claimed.hadJournal &&
        claimed.previousJournal.step == JobJournalRecord::Step::OutputsFinal)
    {
        // Never written over: the end it records is not finished yet.
        why = "the end of an earlier job of the folder is not finished";
        return false;
    }
    // The number of earlier interruptions is an argument, so it is worked out from the journal
    // before this call writes the new record over it.
    if (!journal.Claimed(claimed.record, claimed.job, InterruptionsBefore(journal, claimed.job),
                         m_state.settings.xmlLog, claimed.split))
    {
        why = wxString::Format("its job journal cannot be written in %s (%s)",
                               HotFolderPrivateFolder(claimed.job.folder.path),
                               journal.GetLastError());
        return false;
    }
    claimed.journalled = true;
    return true;
}

bool JobQueueStep::Claim(ClaimedJob& claimed)
{
    // When one of these stops the claim, jobPending is left as it is, so a waiting job can be
    // taken by a later call.
    if (!m_state.jobPending || AreHotFoldersSuspended() || !m_runner || m_report.IsRunning())
        return false;
    m_state.queueStepRunning = true;
    m_state.jobPending = false;
    // Starts from an empty record so that nothing of an earlier job remains, then copies the
    // pending job, which leaves the shared one free to be filled again.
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
    // The position lies past the end on purpose, so that a file is appended instead of replacing
    // an entry. With a control file the list holds 1 entry and the position is 2; after one file
    // it holds 2 and the position is 3, still outside.
    int position = static_cast<int>(claimed.expanded.GetCount()) + 1;
    for (std::size_t i = first; i < claimed.job.inputs.GetCount(); ++i)
        ExpandInputEntry(claimed.job.inputs[i], claimed.expanded, position);
    // This is the template's own setting; a control file may still change it in ReadControlFile.
    claimed.split = ReadTemplateSplitSettings(claimed.job.templateFile, claimed.splitSettings);
}

void JobQueueStep::ReadControlFile(ClaimedJob& claimed) const
{
    // Both lists are filled in the same order, so index 0 is the control file in each, and the two
    // removals below keep them in step.
    for (const InputFile& input : claimed.expanded)
        claimed.reportInputs.Add(input.path);
    if (!claimed.job.folder.xmlControl || claimed.expanded.IsEmpty())
        return;
    claimed.controlFile = claimed.expanded[0].path;
    claimed.expanded.RemoveAt(0);
    claimed.reportInputs.RemoveAt(0);
    const std::unique_ptr<XDataFile> opened = m_state.tickets.Open(claimed.controlFile);
    XDataFile& control = *opened;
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
    // Page files join the report's list alone, without repeats. They are not added to the expanded
    // inputs, so EndList plans no move or deletion for them.
    for (const InputFile& file : pageFiles)
        if (claimed.reportInputs.Index(file.path) == wxNOT_FOUND)
            claimed.reportInputs.Add(file.path);

    control.Rewind();
    // Starts as a copy of the folder's settings, so a difference afterwards is what the control
    // file asks for. One that repeats the folder's own action, target and parameters asks for
    // nothing and brings no warning, even where such actions are not allowed.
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
            // The three values belong together and are taken over together. In the refused and
            // ignored cases the folder's own action stays in force.
            claimed.job.folder.outputAction = asked.outputAction;
            claimed.job.folder.actionTarget = asked.actionTarget;
            claimed.job.folder.actionParams = asked.actionParams;
        }
    }

    control.Rewind();
    // The template's values are read again as starting values for the control file's settings.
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
    // A split that divides nothing is no split: with the setting on but neither sheets nor front
    // and back chosen, the result is false. With the setting off, both parts are cleared too,
    // whatever the template says.
    claimed.split = split && (splitSheets || splitFrontBack);
    claimed.splitSettings.splitSheets = split && splitSheets;
    claimed.splitSettings.splitFrontBack = split && splitFrontBack;
    claimed.splitSettings.frontSuffix = front;
    claimed.splitSettings.backSuffix = back;
    claimed.splitSettings.numberWidth = number;
    claimed.keepControlFile = control.PreserveXmlCheck();
}

// Needs the report path from ChooseNames; the reason names that same path.
bool JobQueueStep::OpenReport(ClaimedJob& claimed, wxString& why)
{
    if (m_report.StartJobReport(claimed.reportInputs, claimed.controlFile, claimed.job,
                                claimed.split, m_threadId, m_state.settings.xmlLog))
        return true;
    why = ReportNotWrittenReason(claimed.job.logFile, m_report.GetWriteError());
    return false;
}

int JobQueueStep::EndActionFor(const ClaimedJob& claimed, const wxString& path, int action) const
{
    if (action == InputFile::KeepAction)
        return action;
    // A file a ticket named below a trusted folder is read, never moved or
    // deleted: a job moves or deletes only what it takes from its own
    // folder, never another's files.
    if (!LiesInsideFolder(path, claimed.job.folder.path))
        return InputFile::KeepAction;
    // Moving /hot/in/a.pdf into /hot/out/ would give /hot/out/a.pdf. If that is the job's output,
    // the move would put the input over the result, so the input is deleted instead. The output
    // folder must end with a separator, as the name is simply appended.
    if (action == InputFile::MoveAfterJob &&
        SamePath(claimed.job.outputFolder + wxFileName(path).GetFullName(), claimed.job.outputFile))
        return InputFile::DeleteAfterJob;
    return action;
}

PoleInputFile JobQueueStep::EndList(const ClaimedJob& claimed) const
{
    // Inputs are deleted when the folder says so, and also whenever the renameOutput setting is
    // off; otherwise they are moved.
    const bool remove = claimed.job.folder.inputAction == HotFolderData::InputDelete ||
                        !m_state.settings.renameOutput;
    const int inputAction = remove ? InputFile::DeleteAfterJob : InputFile::MoveAfterJob;
    PoleInputFile list;
    if (claimed.controlFileListsInputs)
    {
        const int controlAction = claimed.keepControlFile ? InputFile::KeepAction : inputAction;
        list.AddUnique(InputFile(claimed.controlFile, controlAction, InputFile::NoPageGroup));
        // Here each input's own end action decides. Inputs marked to be kept are left out, while
        // one that EndActionFor turns into a kept file is still listed.
        for (const InputFile& input : claimed.expanded)
            if (input.endAction != InputFile::KeepAction)
                list.AddUnique(InputFile(input.path,
                                         EndActionFor(claimed, input.path, input.endAction),
                                         input.pageGroup));
        return list;
    }
    // Goes over the inputs as prepared, so the control file is met here among them and is
    // recognised by its path when it is to be kept.
    for (const InputFile& input : claimed.job.inputs)
    {
        int action = EndActionFor(claimed, input.path, inputAction);
        if (claimed.keepControlFile && SamePath(input.path, claimed.controlFile))
            action = InputFile::KeepAction;
        list.AddUnique(InputFile(input.path, action, InputFile::NoPageGroup));
    }
    return list;
}

// The flag is cleared first, so the reload finds the step finished. The exchange reads and clears
// the request in one operation, so it is served once, and a request made during the reload stays
// set for the next call.
void JobQueueStep::EndJobListDeferral()
{
    m_state.queueStepRunning = false;
    if (m_state.reloadPending.exchange(false) && m_reload)
        m_reload();
}
