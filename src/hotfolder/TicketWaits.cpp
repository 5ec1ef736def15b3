/*
 * Decides whether a job must go on waiting for its files, may start, or has waited too long. The
 * collectors gather the paths that are not usable yet; a ticket that has outstayed its time-out is
 * turned into an error job and ended at once. For templates with variable data, the job is loaded
 * into the shared controller, its data files are worked out, and a verdict is drawn from the time
 * waited. Both waits take their start from outside and compare it with the scan clock, while
 * folder records, collections and the waiting list live in the shared state.
 */
#include "TicketWaits.h"

#include "CProstredi.h"
#include "ErrorJobs.h"
#include "CSkupMont.h"
#include "FileCompleteness.h"
#include "HotFolderLayout.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "InputFiles.h"
#include "IsXmlFile.h"
#include "JobReport.h"
#include "Krizky.h"
#include "MessageText.h"
#include "Montaz.h"
#include "OutputNames.h"
#include "TextTable.h"
#include "VDataFile.h"
#include "VariableDataLinks.h"
#include "XDataFile.h"

#include <wx/filename.h>

namespace
{
// Adds the path once; letter case counts.
void AddOnce(wxArrayString& list, const wxString& path)
{
    if (list.Index(path, true) == wxNOT_FOUND)
        list.Add(path);
}

bool IsUnusable(const wxString& path, FileCompleteness& completeness)
{
    return !IsUsableInputFile(path, completeness);
}

constexpr int DefaultWaitSeconds = 30;
} // namespace

wxString MakeMissingFilesText(const wxArrayString* missing)
{
    wxString text = GetText(TXT_MSG_INPUTNOTFOUND);
    wxString joined;
    if (missing)
        for (const wxString& path : *missing)
            joined += (joined.empty() ? "" : ", ") + path;
    if (!joined.empty())
        return FormatMsgStr(text, joined);
    text.Replace("%1", wxString());
    // One pass turns each pair of blanks into one, so longer runs need more passes: four blanks
    // become two, then one, and the next pass replaces nothing and ends the loop.
    while (text.Replace("  ", " ") > 0)
    {
    }
    return text;
}

bool CollectUnreadyInputFiles(XDataFile& ticket, PoleInputFile& list,
                              FileCompleteness& completeness, wxArrayString* missing)
{
    if (!ticket.HasInputFiles())
        return false;
    ticket.ReadInputFiles(list);
    bool any = false;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        if (!IsUnusable(list[i].path, completeness))
            continue;
        if (!missing)
            return true;
        AddOnce(*missing, list[i].path);
        any = true;
    }
    // With a list the answer covers what the caller had put in it before as well, so one list can
    // be passed through several collectors.
    return missing ? !missing->empty() : any;
}

bool CollectUnreadyPageFiles(XDataFile& ticket, FileCompleteness& completeness,
                             wxArrayString* missing)
{
    // A ticket without page entries still answers for the paths already collected in the list.
    if (!ticket.HasPageFileNames())
        return missing && !missing->empty();
    PoleInputFile pages;
    ticket.ApplyInputFiles(pages);
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
    {
        if (!IsUnusable(pages[i].path, completeness))
            continue;
        if (!missing)
            return true;
        AddOnce(*missing, pages[i].path);
    }
    return missing && !missing->empty();
}

wxString GetJobBaseName(const HotFolderData& folder, const PoleInputFile& inputs)
{
    // In a folder with control files the other inputs are passed over: "/in/a.pdf" and
    // "/in/job.xml" give "job" there and "a" elsewhere. The name is empty when no input fits.
    for (std::size_t i = 0; i < inputs.GetCount(); ++i)
        if (!folder.xmlControl || IsXmlFile(inputs[i].path))
            return wxFileName(inputs[i].path).GetName();
    return wxString();
}

// A start that is not valid never counts as waited too long.
bool WaitedLongerThan(const ScanClock& clock, const ScanTime& start, int seconds)
{
    // Whole seconds, rounded toward zero: with 30 the wait ends at the first
    // look 31 seconds or more after the start.
    return start.IsValid() && clock.Now().Since(start) / 1000 > seconds;
}

TicketWaits::TicketWaits(HotFolderState& state, JobReport& report, HotJobEnd& end,
                         FileCompleteness& completeness, const ScanClock& clock, int threadId)
    : m_state(state), m_report(report), m_end(end), m_completeness(completeness), m_clock(clock),
      m_threadId(threadId)
{
}

bool TicketWaits::CheckTicketInputs(int folderIndex, XDataFile& ticket, const wxString& ticketPath,
                                    int kind)
{
    if (!ticket.IsUsable())
        return false;
    PoleInputFile listed;
    wxArrayString missing;
    CollectUnreadyInputFiles(ticket, listed, m_completeness, &missing);
    CollectUnreadyPageFiles(ticket, m_completeness, &missing);
    // Nothing is missing and the folder's collection holds at least two files, so the ticket is
    // left alone however long it has waited. In other cases the time-out decides, even with an
    // empty list of missing files.
    if (missing.empty() && kind == JobOfMultiInput && folderIndex >= 0 &&
        static_cast<std::size_t>(folderIndex) < m_state.multHots.GetCount() &&
        m_state.multHots[folderIndex].GetFileCount() >= 2)
        return false;
    return FailTimedOutTicket(folderIndex, ticket, ticketPath, missing, kind);
}

bool TicketWaits::FailTimedOutTicket(int folderIndex, XDataFile& ticket, const wxString& ticketPath,
                                     const wxArrayString& missing, int kind)
{
    // The wait is counted from the ticket's entry in the waiting list; a ticket without one gives
    // an invalid time and is not failed.
    const ScanTime start = m_state.waitXml.GetWaitXmlTime(ticketPath);
    if (!start.IsValid() || !ticket.IsUsable() || ticket.PreserveXmlCheck())
        return false;
    if (!WaitedLongerThan(m_clock, start, ticket.GetInputTimeout()))
        return false;
    if (folderIndex < 0 || static_cast<std::size_t>(folderIndex) >= m_state.folders.GetCount())
        return false;

    ErrorJob error;
    PendingJob& job = error.job;
    job.folder = m_state.folders[static_cast<std::size_t>(folderIndex)];
    // The job works on a copy of the folder's record, so setting the source folder to the ticket's
    // own place leaves the shared record unchanged.
    job.folder.sourceFolder = HotFolderLayout::FolderPath(wxFileName(ticketPath).GetPath());
    job.inputs.Add(InputFile(ticketPath, InputFile::KeepAction, InputFile::NoPageGroup));
    // Marked before the end is tried; the mark is taken back below when the error job could not be
    // ended.
    m_state.inProgress.MarkInProgress(ticketPath);
    PoleInputFile listed;
    ticket.ReadInputFiles(listed);
    ticket.ApplyInputFiles(listed);
    job.templateFile = HotFolderLayout::TemplateFile(job.folder.path, job.folder.name);
    for (std::size_t i = 0; i < listed.GetCount(); ++i)
        error.reportInputs.Add(listed[i].path);
    // The folder's collection is emptied with the failed ticket, so its files and output names do
    // not carry over into the next job.
    if (folderIndex < static_cast<int>(m_state.multHots.GetCount()))
        m_state.multHots[folderIndex].Reset();

    OutputNames names;
    // The output names come from the first file the ticket lists, or from the ticket itself when
    // it lists none.
    MakeOutputNames(error.reportInputs.empty() ? ticketPath : error.reportInputs[0], names,
                    job.folder, kind, &ticket, nullptr, ticketPath, m_state.settings);
    job.outputFolder = names.outputFolder;
    job.outputFile = names.outputFile;
    job.logFile = names.logFile;
    job.outputEnding = names.outputEnding;
    job.logEnding = names.logEnding;
    error.controlFile = ticketPath;
    error.moved.Add(ticketPath);
    error.code = ReportCode::ImportError;
    error.text = MakeMissingFilesText(&missing);
    error.lineFile = ticketPath;
    error.cause = "the files it lists did not come within its time-out";

    wxString why;
    if (EndErrorJob(m_state, m_report, m_end, m_threadId, error, why))
        m_state.heldBack.Release(ticketPath);
    else
    {
        // Nothing could be written: the ticket stays, held back, and its
        // wait starts anew when it is met again.
        m_state.inProgress.RemoveInProgress(ticketPath);
        HoldJob(m_state, m_end, m_clock, wxArrayString(1, &ticketPath), why);
    }
    // The entry goes in both cases. After a failed end this is what makes the ticket wait its full
    // time-out again, and the caller is told true either way.
    m_state.waitXml.RemoveWaitXml(ticketPath);
    return true;
}

DataFileVerdict CheckDataFiles(const wxArrayString& dataFiles, bool ticketFolder, XDataFile* ticket,
                               const ScanTime& waitStart, const ScanClock& clock,
                               FileCompleteness& completeness, wxArrayString& missing,
                               const wxArrayString* shownNames)
{
    missing.clear();
    for (std::size_t i = 0; i < dataFiles.size(); ++i)
    {
        const wxString& file = dataFiles[i];
        // An empty path stands for a data file that was not found. The shown names go by the same
        // index as the data files, so the report can name even such a file.
        if (file.empty() || !completeness.IsComplete(file))
            AddOnce(missing, shownNames && i < shownNames->size() ? (*shownNames)[i] : file);
    }
    if (missing.empty())
        return DataFileVerdict::Ready;
    if (ticketFolder)
    {
        if (!waitStart.IsValid() || !ticket || !ticket->IsUsable())
            return DataFileVerdict::GoAhead;
        // Whole seconds again, but the wait ends on reaching the limit: with a time-out of 30,
        // 29,999 ms counts as 29 and waits, 30,000 ms counts as 30 and goes ahead. A time-out of 0
        // does not wait at all.
        return clock.Now().Since(waitStart) / 1000 < ticket->GetInputTimeout()
                   ? DataFileVerdict::Waiting
                   : DataFileVerdict::GoAhead;
    }
    if (!waitStart.IsValid())
        return DataFileVerdict::GoAhead;
    return clock.Now().Since(waitStart) / 1000 < DefaultWaitSeconds ? DataFileVerdict::Waiting
                                                                    : DataFileVerdict::GoAhead;
}

bool CollectTemplateDataFiles(CSkupMont& job, const wxString& dataFolder, const wxString& baseName,
                              const wxString& folderPath, wxArrayString& files,
                              wxArrayString* lookedFor)
{
    bool uses = false;
    for (unsigned i = 0; i < job.GetCount(); ++i)
    {
        Montaz* imposition = job.GetMontaz(static_cast<int>(i));
        if (!imposition || !UsesVariableData(*imposition))
            continue;
        // Set before the search, so the answer is true even when the data file is not found.
        uses = true;
        const ImportFile& data = imposition->GetKrizky().GetImportFile();
        wxString found;
        FindDataFile(found, data, dataFolder, baseName, true);
        if (!found.empty() && !found.StartsWith("/"))
            found = HotFolderLayout::FolderPath(folderPath) + found;
        // A file not found still adds an empty entry. That keeps the list in step with the
        // looked-for names and lets the later check count it as missing.
        files.Add(found.empty() ? wxString() : GetAbsolutePath(found));
        if (!lookedFor)
            continue;
        if (!found.empty())
        {
            lookedFor->Add(files.Last());
            continue;
        }
        // Where the job looks for it: what a report can name.
        const wxString stored = data.GetFileName();
        const wxString name = stored.empty() ? baseName : stored;
        // With the folder path "/hot/a", the data folder "data" and the stored name "list.csv"
        // this leads to "/hot/a/data/list.csv"; an absolute data folder replaces the hot folder's
        // path, and an absolute name replaces both.
        const wxString folder = dataFolder.StartsWith("/")
                                    ? dataFolder
                                    : HotFolderLayout::FolderPath(folderPath) + dataFolder;
        lookedFor->Add(name.StartsWith("/")
                           ? name
                           : GetAbsolutePath(HotFolderLayout::FolderPath(folder) + name));
    }
    return uses;
}

bool TicketWaits::CheckDataFilesReady(int folderIndex, XDataFile* ticket, const ScanTime& waitStart,
                                      const wxString& templatePath, const wxString& baseName,
                                      const wxString& dataFolder, wxArrayString& missing)
{
    missing.clear();
    if (folderIndex < 0 || static_cast<std::size_t>(folderIndex) >= m_state.folders.GetCount())
        return true;
    // A reference, because the finding about variable data is written back into the shared record
    // at the end.
    HotFolderData& folder = m_state.folders[static_cast<std::size_t>(folderIndex)];
    CProstredi* controller = m_state.controller.load();
    // A folder already recorded as using no variable data is answered here, without loading its
    // template again.
    if (folder.variableData == HotFolderData::VariableDataNo || !controller)
        return true;
    VDataFile file(templatePath, false);
    bool changed = false;
    // A template that cannot be loaded proves nothing about variable data, so the folder's record
    // stays as it was.
    if (!file.IsUsable() ||
        !controller->OpenJob(file, wxFileName(templatePath).GetFullName(), false, &changed, false,
                             true) ||
        !controller->GetJob())
        return true;
    wxArrayString files;
    wxArrayString lookedFor;
    const bool uses = CollectTemplateDataFiles(*controller->GetJob(), dataFolder, baseName,
                                               folder.path, files, &lookedFor);
    if (uses)
    {
        // The verdict also fills the list of missing files; it stays filled when the job goes
        // ahead, so the caller can report them.
        const DataFileVerdict verdict = CheckDataFiles(files, folder.xmlControl, ticket, waitStart,
                                                       m_clock, m_completeness, missing, &lookedFor);
        if (verdict == DataFileVerdict::Waiting)
            return false;
        // A ticket that cannot say how long to wait ends the wait at once
        // and leaves the folder's record as it was.
        if (folder.xmlControl && (!waitStart.IsValid() || !ticket || !ticket->IsUsable()))
            return true;
    }
    // Reached when the template uses no variable data or its wait is over. A "no" recorded here
    // makes later calls return before the template is opened.
    folder.variableData = uses ? HotFolderData::VariableDataYes : HotFolderData::VariableDataNo;
    return true;
}
