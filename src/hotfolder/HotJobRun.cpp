#include "HotJobRun.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ErrorJobs.h"
#include "EngineSenders.h"
#include "ExportServices.h"
#include "FolderStep.h"
#include "HotFolderLayout.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "HotJobJournal.h"
#include "ImportFile.h"
#include "InputFiles.h"
#include "JobFileFormat.h"
#include "JobReport.h"
#include "Krizky.h"
#include "MessageText.h"
#include "Montaz.h"
#include "OutputFolderGuard.h"
#include "PageGroups.h"
#include "PdfSoubory.h"
#include "ScanClock.h"
#include "TextTable.h"
#include "TicketWaits.h"
#include "VDataFile.h"
#include "VariableDataLinks.h"
#include "XDataFile.h"
#include "XmlPageList.h"

#include <memory>

#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/log.h>

namespace
{
// The first version whose layouts come out unchanged under today's rules.
constexpr int FirstCurrentVersion = 12;
// How long an export stopped at its time limit may take to let go of its
// files. At a stop of the service the wait is shorter: the service must end
// well within its unit's stop time-out, and the journal makes the next start
// remove whatever a late write leaves.
constexpr int64_t StoppedExportGraceMs = 30 * 1000;
constexpr int64_t ServiceStopGraceMs = 5 * 1000;

bool IsPlainFile(const wxString& path)
{
    struct stat st
    {
    };
    return ::lstat(path.utf8_str(), &st) == 0 && S_ISREG(st.st_mode);
}

wxString BaseNameOf(const wxString& path)
{
    return path.empty() ? wxString() : wxFileName(path).GetName();
}

// The variable-data files the impositions' settings find now.
wxArrayString DataFilesFound(CProstredi& controller, const wxString& sourceFolder,
                             const wxString& baseName)
{
    wxArrayString files;
    CSkupMont* impositions = controller.GetJob();
    if (!impositions)
        return files;
    for (Montaz* imposition : impositions->GetJobOrder())
    {
        if (!imposition->GetKrizky().HasVariableMarks(false, true))
            continue;
        wxString found;
        FindDataFile(found, imposition->GetImportFile(), sourceFolder, baseName, false);
        if (!found.empty())
            files.Add(found);
    }
    return files;
}

} // namespace

struct HotJobRun::Job
{
    explicit Job(const ClaimedJob& claimed)
        : claimed(claimed), journal(claimed.job.folder.path), record(claimed.record)
    {
    }
    const ClaimedJob& claimed;
    HotJobJournal journal;
    JobJournalRecord record;
    CProstredi* controller = nullptr;
    std::shared_ptr<void> route;
    // The data files the template's own settings find, before a ticket's
    // settings can move where they are looked for.
    wxArrayString templateDataFiles;
};

HotJobRun::HotJobRun(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
                     HotJobRunServices services)
    : m_state(state), m_report(report), m_end(end), m_threadId(threadId),
      m_services(std::move(services))
{
    if (!m_services.importFiles)
        m_services.importFiles = [](CProstredi& controller, const wxString& folder,
                                    const wxArrayString& names, int group)
        {
            // The group takes the inputs alone: pages a template kept in it
            // go first.
            PageGroups* groups = controller.GetDocument().GetPageGroups();
            if (group >= 0 && groups && groups->HasGroup(group))
                groups->ClearGroup(group);
            bool imported = false;
            const bool done = controller.ImportFiles(
                controller.GetDocument().GetRequestorId(), true, folder, names, true, group < 0,
                nullptr, &imported, true, group, -1, true, group >= 0);
            return done && imported;
        };
    if (!m_services.assignPagesFromTicket)
        m_services.assignPagesFromTicket =
            [this](CProstredi& controller, const wxString& ticket, const PoleInputFile& sources,
                   wxString& refusal)
        {
            const std::unique_ptr<XDataFile> file = m_state.tickets.Open(ticket);
            return file->IsUsable() && controller.AssignPagesFromTicket(*file, sources, &refusal);
        };
    if (!m_services.countSourcePages)
        m_services.countSourcePages = [](int32_t requestor, PdfSoubory& table)
        { QueueCountSourcePages(requestor, table); };
    if (!m_services.startExport)
        m_services.startExport = [](CProstredi& controller, const wxString& output,
                                    const wxString& sourceFolder, const wxString& baseName)
        { return controller.ExportJob(output, ExportWholeSheets, sourceFolder, baseName); };
}

JobQueueStep::JobRunner HotJobRun::Runner()
{
    return [this](const ClaimedJob& claimed, wxArrayString& jobInputNames)
    { RunHotFolderJob(claimed, jobInputNames); };
}

void HotJobRun::Taken(const char* step) const
{
    if (m_services.stepTaken)
        m_services.stepTaken(step);
}

void HotJobRun::End(Job& job, bool failed)
{
    // A report broken off before the end could begin (the engine's
    // shut-down breaks it as the service stops, at any moment) leaves the
    // job broken off, not done: its inputs stay, its outputs go and its
    // journal stays, so the next start redoes it. From here on a break no
    // longer cuts the end short.
    if (!m_report.BeginJobEnd())
    {
        job.route.reset();
        RemoveInterruptedOutputs(job.record);
        m_report.ForgetJobOutputFiles();
        job.journal.Stopped(job.record);
        return;
    }
    // The end may begin: the report as it stands is on disk, for an end
    // completed after a restart; what the end treats is in the journal
    // first, and each of its steps is recorded before it is taken.
    m_report.WriteReportAsItStands();
    const JobReport::Flags flags = m_report.GetFlags();
    job.record.jobErrors = flags.jobErrors;
    job.record.fatalErrors = flags.jobFatalErrors;
    job.record.noOutputReported = flags.noOutputReported;
    job.record.firstError = m_report.GetFirstErrorText();
    job.journal.OutputsFinal(job.record, m_report.GetJobOutputFiles(), failed,
                             m_report.GetJobInputs(), m_report.GetJobMoveFolder());
    Taken("outputs-final");
    m_end.SetStepRecorder(
        [&](EndStep step, const wxString& key)
        {
            switch (step)
            {
            case EndStep::Input:
                job.journal.InputTreated(job.record, key);
                Taken("input");
                break;
            case EndStep::Output:
                job.journal.OutputTreated(job.record, key);
                Taken("output");
                break;
            case EndStep::ReportClose:
                job.journal.ReportClosed(job.record);
                Taken("report-closing");
                break;
            case EndStep::ReportWritten:
                job.journal.ReportWritten(job.record, key == "error");
                Taken("report-written");
                break;
            case EndStep::Program:
                job.journal.ProgramStarted(job.record, key);
                Taken("program");
                break;
            }
            return true;
        });
    // The engine's news stop here: the report is closed by the end.
    job.route.reset();
    const JobEndOutcome outcome = m_end.FinishHotFolderJob(m_threadId, failed);
    m_end.SetStepRecorder(EndStepRecorder());
    if (outcome.Finished())
    {
        job.journal.Remove();
        return;
    }
    // What is left of the end is tried again later; the journal keeps it as
    // under way meanwhile.
    UnfinishedEnd unfinished;
    unfinished.folder = job.claimed.job.folder;
    unfinished.record = job.record;
    unfinished.reportIsXml = m_report.IsXml();
    unfinished.reportBytes = m_report.TakeUnwrittenReport();
    unfinished.reason =
        !outcome.reportWritten
            ? ReportNotWrittenReason(outcome.reportPath, m_report.GetWriteError())
            : wxString::Format("the file %s could not be moved to %s", outcome.untreated,
                               job.record.moveFolder.empty() ? job.record.outputFolder
                                                             : job.record.moveFolder);
    const ScanClock& clock = m_services.clock ? *m_services.clock : GetSteadyScanClock();
    m_state.unfinishedEnds.Add(std::move(unfinished), clock.Now(), m_end);
}

void HotJobRun::Fail(Job& job, int code, const wxString& text)
{
    if (code != 0)
        m_report.AddJobReportEntry(code, m_threadId, text);
    End(job, true);
}

bool HotJobRun::LoadTemplate(Job& job)
{
    const wxString& path = job.claimed.job.templateFile;
    // The controller keeps nothing of the job before: the template's job
    // file replaces the whole document.
    if (!IsPlainFile(path) || !job.controller->OpenJobFile(path))
    {
        Fail(job, ReportCode::TemplateError, GetTextForKey("HOT/TEMPLATERROR"));
        return false;
    }
    return true;
}

bool HotJobRun::ApplyTicket(Job& job, wxArrayString& jobInputNames, bool& importNormally,
                            bool& loaded)
{
    const ClaimedJob& claimed = job.claimed;
    const HotFolderData& folder = claimed.job.folder;
    const std::unique_ptr<XDataFile> opened = m_state.tickets.Open(claimed.controlFile);
    XDataFile& ticket = *opened;
    if (!ticket.IsUsable())
    {
        Fail(job, ReportCode::GeneralError,
             GetTextForKey("MSG/XMLPARSINGERROR") + " " + ticket.ErrorText());
        return false;
    }
    // The folder step refused tickets that name files outside the hot
    // folder and the trusted folders; the ticket may have changed since.
    if (const wxString refusal = TicketRefusal(ticket, folder, m_state.settings.trustedFolders);
        !refusal.empty())
    {
        Fail(job, ReportCode::GeneralError,
             FormatMsgStr(GetTextForKey("HOT/TICKETREFUSED"), refusal));
        return false;
    }
    ticket.Rewind();
    if (ticket.HasImpositionSettings())
    {
        // Settings the ticket asks for and that cannot be loaded would give
        // an imposition nobody asked for: the job fails.
        bool changed = false;
        if (!job.controller->OpenJob(ticket, wxFileName(claimed.controlFile).GetFullName(), false,
                                     &changed, false, true))
        {
            Fail(job, ReportCode::ImportError, GetTextForKey("MSG/XMLFILEERROR"));
            return false;
        }
        ticket.Rewind();
    }
    PoleInputFile listed;
    ticket.Rewind();
    ticket.ReadInputFiles(listed);
    for (const wxString& refusal : ticket.DeletionRefusals())
        m_report.AddJobReportEntry(ReportCode::Warning, m_threadId, refusal);
    const bool listsInputs = ticket.HasInputFiles();
    PoleInputFile pageFiles;
    ticket.Rewind();
    const bool namesPageFiles = ticket.ApplyInputFiles(pageFiles);
    if (!listsInputs && !namesPageFiles && !ticket.PageListFound())
        return true;
    importNormally = false;

    PoleInputFile sources;
    if (listsInputs)
    {
        jobInputNames.Clear();
        for (const InputFile& input : listed)
        {
            jobInputNames.Add(input.path);
            sources.Add(input);
        }
    }
    else
    {
        // The folder's inputs feed the ticket's first group; a single input
        // feeds every group.
        const int group = jobInputNames.size() == 1 ? -2 : 0;
        for (const wxString& name : jobInputNames)
            sources.Add(InputFile(name, InputFile::KeepAction, group));
    }
    for (const InputFile& file : pageFiles)
        if (sources.FindByFileName(file.path) < 0)
            sources.Add(InputFile(file.path, InputFile::KeepAction, InputFile::NoPageGroup));

    // Sources that are missing, unreadable or without pages fail the job
    // before anything is imported; the others carry their page counts.
    PdfSoubory table;
    for (const InputFile& source : sources)
        if (IsPlainFile(source.path))
            table.UpdateFile(source.path, -1, false);
    if (table.GetCount() > 0)
        m_services.countSourcePages(job.controller->GetDocument().GetRequestorId(), table);
    wxArrayString missing;
    wxString unusable;
    for (InputFile& source : sources)
    {
        source.pageCount = table.FindFile(source.path) < 0 ? -1 : table.GetPageCount(source.path);
        if (source.pageCount >= 1)
            continue;
        // A file that is there is not "not found": it says what is wrong.
        if (!IsPlainFile(source.path))
            missing.Add(source.path);
        else if (unusable.empty())
            unusable = SourcePagesProblem(source.path, source.pageCount);
    }
    if (!missing.empty())
    {
        Fail(job, ReportCode::ImportError, MakeMissingFilesText(&missing));
        return false;
    }
    if (!unusable.empty())
    {
        Fail(job, ReportCode::ImportError, unusable);
        return false;
    }
    wxString refusal;
    loaded = m_services.assignPagesFromTicket(*job.controller, claimed.controlFile, sources, refusal);
    // Why the page groups could not be read stands once in the report,
    // before the line that nothing was produced.
    if (!loaded && !refusal.empty())
        m_report.AddJobReportEntry(ReportCode::ImportError, m_threadId, refusal);
    return true;
}

bool HotJobRun::LinkVariableData(Job& job, const wxString& baseName)
{
    const HotFolderData& folder = job.claimed.job.folder;
    const wxString& sourceFolder = folder.sourceFolder;
    CSkupMont* impositions = job.controller->GetJob();
    for (Montaz* imposition : impositions->GetJobOrder())
    {
        if (!imposition->GetKrizky().HasVariableMarks(false, true))
            continue;
        ImportFile& data = imposition->GetImportFile();
        wxString found;
        FindDataFile(found, data, sourceFolder, baseName, false);
        if (found.empty() || !IsPlainFile(found))
            continue;
        // The ticket's settings may name a data file anywhere: one they
        // moved outside the hot folder's tree and the trusted folders is
        // not read. One the template itself names there is the operator's
        // choice.
        const bool inTree = LiesInsideFolder(found, folder.path);
        if (!LiesInsideTreeOrTrusted(found, folder.path, m_state.settings.trustedFolders) &&
            job.templateDataFiles.Index(found) == wxNOT_FOUND)
        {
            Fail(job, ReportCode::ImportError,
                 FormatMsgStr(GetTextForKey("HOT/TICKETDATAFILEREFUSED"), found));
            return false;
        }
        data.SetFileName(found);
        // A data file outside the tree is read, never deleted; nor is one
        // among other jobs' files in the output folder.
        const bool ownFile =
            inTree && !LiesInsideFolder(found, HotFolderLayout::FolderPath(HotFolderLayout::OutputFolder(
                                                   folder.path, folder.name))) &&
            !LiesInsideFolder(found, HotFolderPrivateFolder(folder.path));
        if (data.GetDeleteFlag() && ownFile)
            m_report.AddJobInputFile(
                InputFile(found, InputFile::DeleteAfterJob, InputFile::NoPageGroup));
        else if (GetAbsolutePath(wxFileName(found).GetPath()).IsSameAs(
                     GetAbsolutePath(wxFileName(sourceFolder + "/").GetPath()), false))
            m_report.AddJobInputPath(found);
    }
    return true;
}

bool HotJobRun::Export(Job& job, const wxString& baseName)
{
    const PendingJob& pending = job.claimed.job;
    job.journal.Exporting(job.record, wxArrayString(1, &pending.outputFile), job.claimed.split);
    Taken("exporting");
    m_wait.Reset();
    const ScanClock& clock = m_services.clock ? *m_services.clock : GetSteadyScanClock();
    if (!m_services.startExport(*job.controller, pending.outputFile, pending.folder.sourceFolder,
                                baseName))
    {
        // The engine refuses new exports once the service is being
        // stopped, and has broken off the job's report: the job is broken
        // off, not failed.
        if (m_services.stopRequested && m_services.stopRequested())
        {
            BreakOff(job, clock);
            return false;
        }
        Fail(job, ReportCode::ExportNotStarted, GetTextForKey("HOT/IMPOSITIONERROR"));
        return false;
    }
    int minutes = m_state.settings.exportTimeLimitMinutes;
    if (minutes <= 0)
        minutes = 60;
    bool failed = false;
    switch (m_wait.Wait(clock, static_cast<int64_t>(minutes) * 60 * 1000, m_services.stopRequested,
                        failed))
    {
    case ExportEndWait::Outcome::Ended:
        End(job, failed);
        return true;
    case ExportEndWait::Outcome::TimedOut:
    {
        if (m_services.stopExport)
            m_services.stopExport(m_threadId);
        // A stopped export lets go of its files before they are removed.
        bool ignored = false;
        m_wait.Wait(clock, StoppedExportGraceMs, std::function<bool()>(), ignored);
        RemoveInterruptedOutputs(job.record);
        m_report.ForgetJobOutputFiles();
        m_report.AddJobReportEntry(
            ReportCode::ExportError, m_threadId,
            FormatMsgStr(GetTextForKey("HOT/TIMELIMIT"), wxString::Format("%d", minutes)));
        // Nothing of the export is kept, so the end moves no output.
        Fail(job, 0, wxString());
        return false;
    }
    case ExportEndWait::Outcome::Stopped:
        break;
    }
    BreakOff(job, clock);
    return false;
}

void HotJobRun::BreakOff(Job& job, const ScanClock& clock)
{
    if (m_services.stopExport)
        m_services.stopExport(m_threadId);
    bool ignored = false;
    m_wait.Wait(clock, ServiceStopGraceMs, std::function<bool()>(), ignored);
    job.route.reset();
    RemoveInterruptedOutputs(job.record);
    m_report.ForgetJobOutputFiles();
    job.journal.Stopped(job.record);
    m_report.BreakJobReport();
    for (const InputFile& input : job.claimed.job.inputs)
        m_state.RemoveInProgressLocked(input.path);
}

void HotJobRun::RunHotFolderJob(const ClaimedJob& claimed, wxArrayString& jobInputNames)
{
    wxLogNull noLog;
    // A stop or a cancel that came before the job started: it is not
    // started. Its inputs stay as they are, and its report says it was
    // broken off.
    if ((m_services.stopRequested && m_services.stopRequested()) ||
        (m_services.isRequestCancelled && m_services.isRequestCancelled(m_threadId)))
    {
        // Broken off, not failed: the journal says so, and the next claim of
        // the job (or the next start's recovery) clears the broken-off
        // report and redoes it under the same names without counting.
        if (claimed.journalled)
        {
            JobJournalRecord record = claimed.record;
            HotJobJournal(claimed.job.folder.path).Stopped(record);
        }
        m_report.BreakJobReport();
        return;
    }
    Job job(claimed);
    const PendingJob& pending = claimed.job;
    // The claim is in the journal already (the queue step wrote it before
    // the report opened).
    Taken("claimed");
    job.controller = m_state.controller.load();
    if (!job.controller)
    {
        Fail(job, ReportCode::GeneralError, GetTextForKey("HOT/TEMPLATERROR"));
        return;
    }
    if (jobInputNames.empty() && !pending.folder.xmlControl)
    {
        Fail(job, 0, wxString());
        return;
    }

    // The engine's news about this thread's work go into the job's report.
    if (m_services.routeRequestor)
    {
        HotJobRoute route;
        route.reportEntry = [this](int32_t code, const wxString& text, const wxString& detail)
        { m_report.AddJobReportEntry(code, m_threadId, text, detail); };
        route.outputFile = [this](const wxString& path) { m_report.AddJobOutputFile(path); };
        route.exportEnded = [this](bool failed) { m_wait.Ended(failed); };
        route.producedNothing = [this] { m_report.MarkNoOutputReported(); };
        route.anyOutputExists = [this]
        {
            for (const wxString& file : m_report.GetJobOutputFiles())
                if (wxFileName::FileExists(file))
                    return true;
            return false;
        };
        job.route = m_services.routeRequestor(m_threadId, std::move(route));
    }
    // Errors the engine meets from now on are import errors.
    SetForwardedMessageReportKind(ReportCode::ImportError);
    if (!LoadTemplate(job))
        return;

    bool importNormally = true;
    bool loaded = false;
    if (pending.folder.xmlControl)
        job.templateDataFiles = DataFilesFound(*job.controller, pending.folder.sourceFolder,
                                               BaseNameOf(claimed.controlFile));
    if (pending.folder.xmlControl && !claimed.controlFile.empty() &&
        !ApplyTicket(job, jobInputNames, importNormally, loaded))
        return;
    const wxString baseName =
        pending.folder.xmlControl ? BaseNameOf(claimed.controlFile)
                                  : (jobInputNames.empty() ? wxString() : BaseNameOf(jobInputNames[0]));
    if (pending.folder.xmlControl && !LinkVariableData(job, BaseNameOf(claimed.controlFile)))
        return;
    if (importNormally)
        loaded = !jobInputNames.empty() &&
                 m_services.importFiles(*job.controller, pending.folder.sourceFolder, jobInputNames,
                                        job.controller->GetJob()->GetFirstPageGroup());
    if (!loaded)
    {
        // Where the import said nothing, the report names the input that
        // gave no pages and what is wrong with it.
        if (m_report.GetFirstErrorText().empty() && !jobInputNames.empty())
        {
            PdfSoubory table;
            for (const wxString& name : jobInputNames)
                if (IsPlainFile(name))
                    table.UpdateFile(name, -1, false);
            if (table.GetCount() > 0)
                m_services.countSourcePages(job.controller->GetDocument().GetRequestorId(), table);
            for (const wxString& name : jobInputNames)
                if (IsPlainFile(name) && table.GetPageCount(name) < 1)
                    m_report.AddJobReportEntry(ReportCode::ImportError, m_threadId,
                                               SourcePagesProblem(name, table.GetPageCount(name)));
        }
        m_report.AddJobReportEntry(ReportCode::NoOutput, m_threadId, GetTextForKey("HOT/NOPRODUCED"));
        m_report.MarkNoOutputReported();
        Fail(job, 0, wxString());
        return;
    }
    if (!job.controller->GetCurrentMontaz())
    {
        Fail(job, ReportCode::ExportErrorNoImposition, "Unknown error");
        return;
    }
    {
        VDataFile templateFile(pending.templateFile, false);
        if (JobFile::VersionNumber(templateFile) < FirstCurrentVersion &&
            !job.controller->VerifyOldLayout())
        {
            Fail(job, ReportCode::TemplateError, GetTextForKey("HOT/OLDFILE"));
            return;
        }
    }
    job.controller->InvalidateLayout(true);
    // Errors the engine meets from now on are export errors.
    SetForwardedMessageReportKind(ReportCode::ExportError);
    Export(job, baseName);
}
