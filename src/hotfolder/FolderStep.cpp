/*
 * Looks through one watched folder, or its multi-input folder, and prepares at most one job in the
 * state's pendingJob, with jobPending set. ProcessHotFolder refuses links first, then judges the
 * candidates one by one; a multi-input folder in ticket mode goes through ProcessTicketCollection
 * instead. Either way the job must pass the wait for its data files before it is left pending.
 * Tickets that cannot be used end in FailTicket, which writes an error job or holds the ticket
 * back. Waits, holds and collections live in the shared state, so they last from one scan to the
 * next, while a Walk lasts for one call.
 */
#include "FolderStep.h"

#include "ErrorJobs.h"
#include "FileCompleteness.h"
#include "FileNameChars.h"
#include "FilePath.h"
#include "HotFolderLayout.h"
#include "HotFolderState.h"
#include "HotJobJournal.h"
#include "HotJobEnd.h"
#include "IsAcceptedInputFile.h"
#include "JobReport.h"
#include "MessageText.h"
#include "OutputFolderGuard.h"
#include "SameFile.h"
#include "TextTable.h"
#include "TicketWaits.h"
#include "XDataFile.h"

#include <memory>

#include <sys/stat.h>

#include <wx/filename.h>

namespace
{
bool IsXmlName(const wxString& path)
{
    return FileExtension(path).Lower() == "xml";
}

// Whether the collection's ticket still lies there as a file of its own.
bool IsTicketStillThere(const wxString& path)
{
    struct stat st
    {
    };
    return ::lstat(path.utf8_string().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsAcceptedInput(const wxString& path)
{
    return IsAcceptedInputFile(wxFileName(path), false);
}

// The files a ticket's page entries name, for the guard below.
wxArrayString PageFilesOf(XDataFile& ticket)
{
    // The ticket is rewound before this read but not after it; TicketRefusal rewinds it once it
    // has all the paths.
    PoleInputFile files;
    ticket.Rewind();
    ticket.ApplyInputFiles(files);
    wxArrayString paths;
    for (const InputFile& file : files)
        paths.Add(file.path);
    return paths;
}
} // namespace

// Gives the reason for refusing a ticket, worded to be put into the refusal message, or an empty
// text when the ticket is accepted. The number of inputs is tested first, then the place of each
// listed file and page file.
wxString TicketRefusal(XDataFile& ticket, const HotFolderData& folder,
                       const wxArrayString& trustedFolders)
{
    PoleInputFile listed;
    ticket.Rewind();
    ticket.ReadInputFiles(listed);
    // The bound counts the listed inputs alone, before the page files join them, and exactly
    // MaxTicketInputs still pass. A longer list is refused before any of its paths is looked at.
    if (listed.GetCount() > MaxTicketInputs)
        return wxString::Format("it lists %zu input files, more than %zu", listed.GetCount(),
                                MaxTicketInputs);
    wxArrayString paths;
    for (const InputFile& file : listed)
        paths.Add(file.path);
    for (const wxString& path : PageFilesOf(ticket))
        paths.Add(path);
    // All offending paths are gathered, parted by commas, so that one report names them together
    // instead of the sender meeting them one at a time. A path goes into one of the two texts at
    // most, and files outside are reported first when both texts hold something.
    wxString outside;
    wxString ownPlaces;
    // A ticket's inputs are moved or deleted with its job: files of the
    // folder's own places (other jobs' outputs, reports and kept inputs, the
    // journal, a collection under way) are never a ticket's to name. A
    // ticket of the multi-input folder names the files collected there.
    const wxString outputFolder =
        HotFolderLayout::FolderPath(HotFolderLayout::OutputFolder(folder.path, folder.name));
    const wxString multiInput =
        HotFolderLayout::FolderPath(HotFolderLayout::MultiInputFolder(folder.path, folder.name));
    const bool collectionTicket = LiesInsideFolder(ticket.GetFileName(), multiInput);
    for (const wxString& path : paths)
    {
        if (!LiesInsideTreeOrTrusted(path, folder.path, trustedFolders))
            outside += (outside.empty() ? wxString() : wxString(", ")) + path;
        else if (LiesInsideFolder(path, outputFolder) ||
                 LiesInsideFolder(path, HotFolderPrivateFolder(folder.path)) ||
                 (!collectionTicket && LiesInsideFolder(path, multiInput)))
            ownPlaces += (ownPlaces.empty() ? wxString() : wxString(", ")) + path;
    }
    ticket.Rewind();
    if (!outside.empty())
        return "files outside the hot folder and the trusted folders: " + outside;
    if (!ownPlaces.empty())
        return "files in the output folder, the multi-input folder or the private folder of the "
               "hot folder, which hold other jobs' files: " +
               ownPlaces;
    return wxString();
}

FolderStep::FolderStep(HotFolderState& state, JobReport& report, HotJobEnd& end, TicketWaits& waits,
                       FileCompleteness& completeness, const ScanClock& clock, int threadId,
                       FolderLister& lister)
    : m_state(state), m_report(report), m_end(end), m_waits(waits), m_completeness(completeness),
      m_clock(clock), m_threadId(threadId), m_lister(lister)
{
}

bool FolderStep::ProcessHotFolder(int folderIndex, int kind)
{
    // The same index is used for the folders and for their collections all through the step, so it
    // must fit both lists.
    if (folderIndex < 0 || static_cast<std::size_t>(folderIndex) >= m_state.folders.GetCount() ||
        static_cast<std::size_t>(folderIndex) >= m_state.multHots.GetCount())
        return false;
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(folderIndex)];
    Walk walk;
    walk.folderIndex = folderIndex;
    walk.kind = kind;
    walk.scanned = kind == JobOfFolder
                       ? folder.path
                       : HotFolderLayout::FolderPath(
                             HotFolderLayout::MultiInputFolder(folder.path, folder.name));
    // In ticket mode the walk examines tickets and passes over other files, which are then found
    // through their ticket.
    walk.ticketPass = folder.xmlControl;

    // A ticket or input that is a link would let whoever drops it make a job
    // read, move or delete what it points to: the link itself goes into
    // the output folder with a report, its target is never touched.
    for (const wxString& link : m_lister.ListLinks(walk.scanned))
    {
        const wxString name = wxFileName(link).GetFullName();
        if (m_report.IsRunning())
            return false;
        // A link that could be taken neither for a ticket nor for an input stays where it is. A
        // link whose error job could not be written is held back by FailTicket, so it is left
        // alone here until that hold ends.
        if (!IsValidFileName(name) || m_state.inProgress.IsInProgress(link) ||
            m_state.heldBack.IsHeld(link, m_clock.Now()) ||
            !(IsXmlName(link) || IsAcceptedInput(link)))
            continue;
        const wxString why =
            "it is a symbolic link; the link was moved, its target was not touched: " + link;
        // An input is no control file: its refusal says so.
        FailTicket(walk, link, ReportCode::GeneralError,
                   IsXmlName(link) ? FormatMsgStr(GetTextForKey("HOT/TICKETREFUSED"), why)
                                   : "The input file was refused: " + why);
    }
    // From here on the code serves the folder itself, with or without tickets, and the multi-input
    // folder without tickets.
    if (kind == JobOfMultiInput && folder.xmlControl)
        return ProcessTicketCollection(walk);

    if (folder.xmlControl)
    {
        // A folder in ticket mode is never processed without a ticket: the
        // oldest one leads, unless it is held back or taken, when the next
        // one does.
        CasList tickets;
        if (!m_lister.CollectFiles(walk.scanned, "*.xml", tickets))
            return false;
        // Every ticket is looked at, so that the held ones stay known.
        const ScanTime now = m_clock.Now();
        // The test for a ticket already found stands last in the condition and there is no break,
        // so IsHeld is still asked of the tickets behind the leading one.
        for (std::size_t i = 0; i < tickets.GetCount(); ++i)
            if (!m_state.heldBack.IsHeld(tickets[i].path, now) &&
                !m_state.inProgress.IsInProgress(tickets[i].path) && walk.ticketPath.empty())
                walk.ticketPath = tickets[i].path;
        if (walk.ticketPath.empty())
            return false;
    }
    CasList candidates;
    m_lister.CollectFiles(walk.scanned, "*.*", candidates);
    // In ticket mode a leading ticket is known by now, so this ends the call for folders without
    // tickets. An empty multi-input folder ends here too, before its collection is asked.
    if (candidates.IsEmpty() && walk.ticketPath.empty())
        return false;
    if (!walk.ticketPath.empty())
    {
        // The leading ticket is put before the listed files so that it is judged first, whatever
        // place the listing gave it.
        Cas ticket(wxVDateTime::Now(), folderIndex, kind);
        ticket.path = walk.ticketPath;
        InsertCasCopiesAtFront(candidates, ticket, 1);
    }

    CandidateResult last = CandidateResult::Skip;
    for (std::size_t i = 0; i < candidates.GetCount(); ++i)
    {
        if (m_report.IsRunning())
            return false;
        const wxString candidate = candidates[i].path;
        // A file with a forbidden character in its name is passed over without a report and stays
        // in the folder; the result of the candidate before it is kept.
        if (!IsValidFileName(wxFileName(candidate).GetFullName()))
            continue;
        last = EvaluateCandidate(walk, candidate);
        if (last == CandidateResult::Ready)
            break;
        // FailTicket has already dealt with this ticket, so the walk goes on and a later ticket
        // can still lead in the same call.
        if (last == CandidateResult::Broken)
            continue;
        if ((last == CandidateResult::Wait || last == CandidateResult::Restart) &&
            kind == JobOfFolder && IsXmlName(candidate))
        {
            const bool waitingBefore = m_state.waitXml.MarkWaitXml(candidate, m_clock) >= 0;
            if (waitingBefore)
            {
                // The ticket that EvaluateCandidate opened ended with that call, so it is opened
                // again to ask about its time-out. A ticket that has become unusable since then
                // loses its wait mark.
                const std::unique_ptr<XDataFile> opened = m_state.tickets.Open(candidate);
                XDataFile& ticket = *opened;
                if (!ticket.IsUsable())
                    m_state.waitXml.RemoveWaitXml(candidate);
                else if (m_waits.CheckTicketInputs(folderIndex, ticket, candidate, kind))
                    return false;
            }
        }
        if (last == CandidateResult::Restart)
        {
            walk.ticketPass = false;
            i = static_cast<std::size_t>(-1);
        }
    }

    if (kind == JobOfFolder)
    {
        // The loop is left early at the first ready candidate, so this result speaks for the file
        // whose job now lies in pendingJob.
        if (last != CandidateResult::Ready)
            return false;
        // This must be the path that EvaluateInFolder marked at its first look: the ticket, or
        // without one the candidate, which FillPendingJob puts first among the inputs. With
        // another key the wait would have no start.
        const wxString waiting =
            walk.ticketPath.empty() ? m_state.pendingJob.inputs[0].path : walk.ticketPath;
        std::unique_ptr<XDataFile> ticket;
        if (!walk.ticketPath.empty())
            ticket = m_state.tickets.Open(walk.ticketPath);
        wxArrayString missing;
        const ScanTime waitStart = m_state.waitXml.GetWaitXmlTime(waiting);
        if (!m_waits.CheckDataFilesReady(
                folderIndex, ticket.get(), waitStart, m_state.pendingJob.templateFile,
                GetJobBaseName(m_state.pendingJob.folder, m_state.pendingJob.inputs), folder.path,
                missing))
        {
            // The prepared job is dropped, but the wait mark stays, so the next scan prepares the
            // job again and the wait still counts from the first look.
            m_state.jobPending = false;
            return false;
        }
        KeepMissingDataFiles(missing, waitStart);
        m_state.waitXml.RemoveWaitXml(waiting);
        return true;
    }

    // The multi-input folder of a folder without tickets: the job starts
    // once the collection has settled.
    MultHot& collection = m_state.multHots[static_cast<std::size_t>(folderIndex)];
    // An added file or one still being written sets the collection's time anew, so the collection
    // settles once both have stopped for long enough.
    if (collection.IsEmpty() || !collection.IsSettled(m_clock))
        return last == CandidateResult::Ready;
    return StartMultiInputJob(walk, nullptr);
}

// Opens a ticket and refuses it by size, then by parsing, then by the files it names. Each refusal
// has gone through FailTicket before null is returned, so a caller that gets null must leave the
// ticket alone and not fail it again.
std::unique_ptr<XDataFile> FolderStep::OpenAcceptedTicket(const Walk& walk, const wxString& path)
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(walk.folderIndex)];
    // Refused by its size alone: a ticket that large is never parsed.
    if (const int64_t size = m_state.tickets.SizeOverBound(path))
    {
        const wxString why = TicketCache::TooLargeText(size);
        FailTicket(walk, path, ReportCode::GeneralError,
                   FormatMsgStr(GetTextForKey("HOT/TICKETREFUSED"), why));
        return nullptr;
    }
    std::unique_ptr<XDataFile> ticket = m_state.tickets.Open(path);
    if (!ticket->IsUsable())
    {
        // The parser's own words follow the general message when it has any.
        wxString text = GetTextForKey("MSG/XMLPARSINGERROR");
        if (!ticket->ErrorText().empty())
            text += " " + ticket->ErrorText();
        FailTicket(walk, path, ReportCode::GeneralError, text);
        return nullptr;
    }
    const wxString refusal = TicketRefusal(*ticket, folder, m_state.settings.trustedFolders);
    if (!refusal.empty())
    {
        FailTicket(walk, path, ReportCode::GeneralError,
                   FormatMsgStr(GetTextForKey("HOT/TICKETREFUSED"), refusal));
        return nullptr;
    }
    return ticket;
}

// One look at the collection led by a ticket: settle on the ticket, judge the files beside it,
// then start the job, wait on, or let the time-out decide. The start is tested before the
// time-out.
bool FolderStep::ProcessTicketCollection(Walk& walk)
{
    MultHot& collection = m_state.multHots[static_cast<std::size_t>(walk.folderIndex)];
    if (TakeCollectionTicket(walk).empty())
        return false;
    std::unique_ptr<XDataFile> ticket = OpenAcceptedTicket(walk, walk.ticketPath);
    // FailTicket has also emptied the collection, so nothing gathered for the refused ticket
    // passes to the next one.
    if (!ticket)
        return false;
    // This keeps the same ticket leading at the next scan. The ticket counts as one file, hence
    // the 2 asked below: with one input beside it the count is 2 and the job may start, while the
    // ticket alone gives 1 and waits.
    collection.AddPath(walk.ticketPath);
    // Its first look starts the ticket's time-out and the wait for the
    // template's data files.
    m_state.waitXml.MarkWaitXml(walk.ticketPath, m_clock);

    CasList candidates;
    m_lister.CollectFiles(walk.scanned, "*.*", candidates);
    CandidateResult last = CandidateResult::Skip;
    for (std::size_t i = 0; i < candidates.GetCount(); ++i)
    {
        // A running report ends the look, but the collection and the wait mark stay for the next
        // scan.
        if (m_report.IsRunning())
            return false;
        const wxString candidate = candidates[i].path;
        if (!IsValidFileName(wxFileName(candidate).GetFullName()))
            continue;
        last = EvaluateCollected(walk, candidate, *ticket);
        if (last == CandidateResult::Ready)
            break;
    }
    // The ticket may have been taken away while the files were judged. Without this test a job
    // would be built on a path that no longer exists.
    if (!IsTicketStillThere(walk.ticketPath))
    {
        m_state.waitXml.RemoveWaitXml(walk.ticketPath);
        collection.Reset();
        return false;
    }
    // A ticket that lists its inputs starts once they are all there; one
    // that does not, once files besides it have settled in the folder.
    const bool startable = ticket->HasInputFiles()
                               ? TicketFilesReady(*ticket)
                               : collection.GetFileCount() >= 2 && collection.IsSettled(m_clock);
    if (startable)
        return StartMultiInputJob(walk, ticket.get());
    // The time-out is asked only of a job that cannot start: files that came
    // in the last moment are not failed by the clock.
    if (m_waits.CheckTicketInputs(walk.folderIndex, *ticket, walk.ticketPath, JobOfMultiInput))
        return false;
    return last == CandidateResult::Ready;
}

// Finds the ticket that leads the collection and notes it in the walk; the answer is empty when
// none can lead yet. A ticket already in the collection goes on leading, so one dropped later
// cannot take over files gathered for it.
wxString FolderStep::TakeCollectionTicket(Walk& walk)
{
    MultHot& collection = m_state.multHots[static_cast<std::size_t>(walk.folderIndex)];
    wxString path = collection.GetXmlFile();
    if (!path.empty() && !IsTicketStillThere(path))
    {
        // The ticket was taken away: its collection goes with it.
        m_state.waitXml.RemoveWaitXml(path);
        collection.Reset();
        path.clear();
    }
    // A ticket kept from an earlier scan skips this search, so the tests after it ask again
    // whether that ticket is held back or in progress.
    if (path.empty())
    {
        // The oldest ticket that is neither held back nor taken leads.
        CasList tickets;
        if (!m_lister.CollectFiles(walk.scanned, "*.xml", tickets))
            return wxString();
        const ScanTime now = m_clock.Now();
        for (const Cas& listed : tickets)
            if (!m_state.heldBack.IsHeld(listed.path, now) &&
                !m_state.inProgress.IsInProgress(listed.path))
            {
                path = listed.path;
                break;
            }
    }
    // A ticket still being written is not read yet.
    if (path.empty() || m_state.inProgress.IsInProgress(path) ||
        m_state.heldBack.IsHeld(path, m_clock.Now()) || !m_completeness.IsComplete(path))
        return wxString();
    // Set only once the ticket has passed every test, so an empty answer leaves the walk without a
    // ticket.
    walk.ticketPath = path;
    return path;
}

// True when both the listed inputs and the page files are ready; the page files are asked only
// once the inputs are. The ticket is rewound before and after, so the next reader starts at its
// beginning.
bool FolderStep::TicketFilesReady(XDataFile& ticket)
{
    PoleInputFile listed;
    ticket.Rewind();
    const bool unready = CollectUnreadyInputFiles(ticket, listed, m_completeness, nullptr) ||
                         CollectUnreadyPageFiles(ticket, m_completeness, nullptr);
    ticket.Rewind();
    return !unready;
}

CandidateResult FolderStep::EvaluateCollected(Walk& walk, const wxString& candidate,
                                              XDataFile& ticket)
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(walk.folderIndex)];
    if (!IsAcceptedInput(candidate) || m_state.inProgress.IsInProgress(candidate) ||
        m_state.heldBack.IsHeld(candidate, m_clock.Now()))
        return CandidateResult::Skip;
    if (!m_completeness.IsComplete(candidate))
    {
        // A file still being written keeps the collection from settling.
        m_state.multHots[static_cast<std::size_t>(walk.folderIndex)].SetTimeNow(m_clock);
        return CandidateResult::Skip;
    }
    if (ticket.HasInputFiles())
    {
        // The ticket names the job's files: nothing is collected.
        if (!TicketFilesReady(ticket))
            return CandidateResult::Wait;
        // The names made here show that the outputs can be prepared. StartMultiInputJob works out
        // the job's names again, from the first of its files.
        return PrepareJobOutputs(folder, candidate, walk.names, JobOfMultiInput, &ticket,
                                 &walk.namesPending, walk.ticketPath, m_state.settings)
                   ? CandidateResult::Ready
                   : CandidateResult::Skip;
    }
    // While a page file is missing the candidate is not added, so it does not touch the
    // collection's time; the next scan meets it again.
    ticket.Rewind();
    const bool pagesUnready = CollectUnreadyPageFiles(ticket, m_completeness, nullptr);
    ticket.Rewind();
    if (pagesUnready)
        return CandidateResult::Wait;
    return CollectMultiInput(walk, candidate, &ticket);
}

// Judges one candidate: the right kind for this pass, not taken or held, and complete, in that
// order, so that a file is examined for completeness only when it could be used. What passes goes
// to the collection or to EvaluateInFolder.
CandidateResult FolderStep::EvaluateCandidate(Walk& walk, const wxString& candidate)
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(walk.folderIndex)];
    const bool examined = walk.ticketPass ? IsXmlName(candidate) : IsAcceptedInput(candidate);
    if (!examined)
        return CandidateResult::Skip;
    if (m_state.inProgress.IsInProgress(candidate) ||
        m_state.heldBack.IsHeld(candidate, m_clock.Now()))
        return CandidateResult::Skip;
    if (!m_completeness.IsComplete(candidate))
    {
        // A file still being written keeps the collection from settling.
        if (walk.kind == JobOfMultiInput)
            m_state.multHots[static_cast<std::size_t>(walk.folderIndex)].SetTimeNow(m_clock);
        return CandidateResult::Skip;
    }
    // No ticket is passed because multi-input folders in ticket mode have gone to
    // ProcessTicketCollection before this point.
    if (walk.kind == JobOfMultiInput)
        return CollectMultiInput(walk, candidate, nullptr);

    if (!folder.xmlControl)
        return EvaluateInFolder(walk, candidate, nullptr);
    // A later ticket takes the place of the leading one when that one was broken or still waits,
    // so the job and its names follow the ticket being judged.
    if (IsXmlName(candidate))
        walk.ticketPath = candidate;
    const std::unique_ptr<XDataFile> ticket = OpenAcceptedTicket(walk, walk.ticketPath);
    if (!ticket)
        return CandidateResult::Broken;
    return EvaluateInFolder(walk, candidate, ticket.get());
}

// Gathers the job's inputs and picks the file that names its outputs. Without a ticket that is the
// candidate. When order.xml lists a.pdf and b.pdf it is a.pdf, and when order.xml lists nothing it
// is the input that FindTicketInput finds.
CandidateResult FolderStep::EvaluateInFolder(Walk& walk, const wxString& candidate,
                                             XDataFile* ticket)
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(walk.folderIndex)];
    // The first look at a ready candidate starts its waits (the ticket's
    // time-out, the variable-data files' wait).
    m_state.waitXml.MarkWaitXml(candidate, m_clock);
    PoleInputFile listed;
    wxString naming = candidate;
    if (ticket && ticket->HasInputFiles())
    {
        ticket->Rewind();
        if (CollectUnreadyInputFiles(*ticket, listed, m_completeness, nullptr) ||
            CollectUnreadyPageFiles(*ticket, m_completeness, nullptr))
            return CandidateResult::Wait;
        // A ticket may name its files in page entries alone; those then serve as the inputs. When
        // they give none either, there is nothing to make a job of.
        if (listed.IsEmpty())
            ticket->ApplyInputFiles(listed);
        if (listed.IsEmpty())
            return CandidateResult::Skip;
        naming = listed[0].path;
    }
    else if (ticket)
    {
        if (CollectUnreadyPageFiles(*ticket, m_completeness, nullptr))
            return CandidateResult::Wait;
        wxString input;
        // Wait passes on to ProcessHotFolder, which then asks for the ticket's time-out; Skip,
        // given when the listing failed or a report is running, does not.
        const CandidateResult found = FindTicketInput(walk, *ticket, input);
        if (found != CandidateResult::Ready)
            return found;
        naming = input;
        listed.Add(InputFile(input, InputFile::KeepAction, InputFile::NoPageGroup));
    }
    if (!PrepareJobOutputs(folder, naming, walk.names, JobOfFolder, ticket, &walk.namesPending,
                           walk.ticketPath, m_state.settings))
        return CandidateResult::Skip;
    if (ticket && !NamesInsideOutputFolder(walk.names))
    {
        // The report could never open at such names: the ticket is refused
        // at once instead of being met again at every scan.
        FailTicket(walk, walk.ticketPath, ReportCode::GeneralError,
                   FormatMsgStr(GetTextForKey("HOT/TICKETREFUSED"),
                                "output names outside the output folder: " + walk.names.outputFile +
                                    ", " + walk.names.logFile));
        return CandidateResult::Broken;
    }
    FillPendingJob(walk, candidate, listed);
    return CandidateResult::Ready;
}

// Looks for the input of a ticket that lists none. With order.xml the mask is order.*, so
// order.pdf fits and other.pdf does not, unless the ticket accepts any name. The first usable file
// in the order of the listing is taken, and input is set only then.
CandidateResult FolderStep::FindTicketInput(Walk& walk, XDataFile& ticket, wxString& input)
{
    const wxString mask = ticket.AcceptsAnyInputName()
                              ? wxString("*.*")
                              : wxFileName(walk.ticketPath).GetName() + ".*";
    CasList files;
    if (!m_lister.CollectFiles(walk.scanned, mask, files))
        return CandidateResult::Skip;
    for (const Cas& file : files)
    {
        if (m_report.IsRunning())
            return CandidateResult::Skip;
        if (m_state.inProgress.IsInProgress(file.path) ||
            m_state.heldBack.IsHeld(file.path, m_clock.Now()) || !IsAcceptedInput(file.path) ||
            !IsUsableInputFile(file.path, m_completeness))
            continue;
        input = file.path;
        return CandidateResult::Ready;
    }
    return CandidateResult::Wait;
}

void FolderStep::FillPendingJob(const Walk& walk, const wxString& first,
                                const PoleInputFile& listed)
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(walk.folderIndex)];
    PendingJob& job = m_state.pendingJob;
    // Starts from an empty job, so that nothing of the one before, such as its missing data files,
    // is carried over.
    job = PendingJob();
    job.outputFolder = walk.names.outputFolder;
    job.outputFile = walk.names.outputFile;
    job.logFile = walk.names.logFile;
    job.outputEnding = walk.names.outputEnding;
    job.logEnding = walk.names.logEnding;
    // The candidate goes first, ahead of the listed files: without a ticket it is the one input,
    // with a ticket it is the control file.
    job.inputs.Add(InputFile(first, InputFile::KeepAction, InputFile::NoPageGroup));
    for (const InputFile& file : listed)
        job.inputs.AddUnique(file);
    // The job gets its own copy of the folder's settings, so the source folder set next does not
    // change the entry in the list.
    job.folder = folder;
    job.folder.sourceFolder = walk.scanned;
    job.templateFile = HotFolderLayout::TemplateFile(folder.path, folder.name);
    // Raised last, when the whole job is filled in.
    m_state.jobPending = true;
}

// Adds one file to the folder's collection. The answer is Skip every time, since a single file
// does not start a job; the callers ask afterwards whether the collection has settled.
CandidateResult FolderStep::CollectMultiInput(Walk& walk, const wxString& candidate,
                                              XDataFile* ticket)
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(walk.folderIndex)];
    MultHot& collection = m_state.multHots[static_cast<std::size_t>(walk.folderIndex)];
    OutputNames names;
    MakeOutputNames(candidate, names, folder, JobOfMultiInput, ticket, nullptr, walk.ticketPath,
                    m_state.settings);
    // Names that came out empty do not overwrite those an earlier file of this walk gave.
    if (!names.outputFolder.empty())
        walk.names.outputFolder = names.outputFolder;
    if (!names.outputFile.empty())
        walk.names.outputFile = names.outputFile;
    if (!names.logFile.empty())
        walk.names.logFile = names.logFile;
    m_state.folderStatus = HotFolderState::StatusWaiting;
    // The time is set anew just when AddPath reports an addition. If each scan set it for files
    // already collected, the collection would never settle.
    if (collection.AddPath(candidate))
        collection.SetTimeNow(m_clock);
    return CandidateResult::Skip;
}

// Builds the pending job from the ticket's list or from the collection and leaves it pending if
// its data files are ready. Without a ticket the collection must hold at least one file, since the
// first input is read below; the caller tests that.
bool FolderStep::StartMultiInputJob(Walk& walk, XDataFile* ticket)
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(walk.folderIndex)];
    MultHot& collection = m_state.multHots[static_cast<std::size_t>(walk.folderIndex)];
    // The job's files besides its ticket: those the ticket lists, in its
    // order, else those collected.
    PoleInputFile files;
    if (ticket && ticket->HasInputFiles())
    {
        PoleInputFile listed;
        ticket->Rewind();
        ticket->ReadInputFiles(listed);
        ticket->Rewind();
        // The list runs through a collection of its own, which leaves the folder's collection as
        // it is.
        MultHot refill;
        for (const InputFile& file : listed)
            refill.AddFile(file, false);
        files = refill.GetFiles();
    }
    else
        for (const InputFile& file : collection.GetFiles())
            if (!ticket || !IsSameFile(file.path, walk.ticketPath))
                files.Add(file);
    // A ticket can come without other files here, for one when it names page files alone; its own
    // name then serves for the outputs.
    const wxString base = files.IsEmpty() ? walk.ticketPath : files[0].path;
    OutputNames names;
    if (!PrepareJobOutputs(folder, base, names, JobOfMultiInput, ticket, nullptr, walk.ticketPath,
                           m_state.settings))
        return false;
    if (ticket && !NamesInsideOutputFolder(names))
    {
        // The report could never open at such names: the ticket is refused
        // at once instead of being met again at every scan.
        FailTicket(walk, walk.ticketPath, ReportCode::GeneralError,
                   FormatMsgStr(GetTextForKey("HOT/TICKETREFUSED"),
                                "output names outside the output folder: " + names.outputFile +
                                    ", " + names.logFile));
        return false;
    }
    PendingJob& job = m_state.pendingJob;
    job = PendingJob();
    // The ticket goes in first, ahead of the files from which it was left out above. The source
    // folder taken from the first input is then the ticket's folder, even when the inputs lie
    // elsewhere.
    if (ticket)
        job.inputs.Add(InputFile(walk.ticketPath, InputFile::KeepAction, InputFile::NoPageGroup));
    for (const InputFile& file : files)
        job.inputs.AddUnique(file);
    job.folder = folder;
    job.folder.sourceFolder =
        HotFolderLayout::FolderPath(wxFileName(job.inputs[0].path).GetPath());
    job.templateFile = HotFolderLayout::TemplateFile(folder.path, folder.name);
    job.outputFolder = names.outputFolder;
    job.outputFile = names.outputFile;
    job.logFile = names.logFile;
    job.outputEnding = names.outputEnding;
    job.logEnding = names.logEnding;
    m_state.jobPending = true;
    // A ticket's wait for the data files counts from when it was first met,
    // a collection's from its last addition.
    const ScanTime waitStart =
        ticket ? m_state.waitXml.GetWaitXmlTime(walk.ticketPath) : collection.GetTime();
    wxArrayString missing;
    if (!m_waits.CheckDataFilesReady(walk.folderIndex, ticket, waitStart, job.templateFile,
                                     GetJobBaseName(job.folder, job.inputs), walk.scanned, missing))
    {
        // The collection and the wait mark are kept, so the next scan builds the job again and the
        // wait goes on from the same start.
        m_state.jobPending = false;
        return false;
    }
    KeepMissingDataFiles(missing, waitStart);
    if (ticket)
        m_state.waitXml.RemoveWaitXml(walk.ticketPath);
    // Emptied once the job is ready to go, so that files arriving from now on begin a new
    // collection.
    collection.Reset();
    return true;
}

void FolderStep::KeepMissingDataFiles(const wxArrayString& missing, const ScanTime& waitStart)
{
    PendingJob& job = m_state.pendingJob;
    job.missingDataFiles = missing;
    // The milliseconds waited become whole seconds, so 30000 gives 30. The value is 0 when no data
    // file is missing or when the wait has no known start.
    job.dataFileWaitSeconds =
        missing.empty() || !waitStart.IsValid() ? 0 : m_clock.Now().Since(waitStart) / 1000;
}

// Ends one file as an error job: a refused ticket, or a link that was met as ticket or input. The
// callers do not use the answer, since the file is out of the way in both cases, either moved with
// a report or held back.
bool FolderStep::FailTicket(const Walk& walk, const wxString& ticket, int code,
                            const wxString& text)
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(walk.folderIndex)];
    m_state.waitXml.RemoveWaitXml(ticket);
    OutputNames names;
    // The names come from the file's path and the folder's settings alone. No opened ticket is
    // handed over, because the file may be unreadable or refused for the very names it asks for.
    MakeOutputNames(ticket, names, folder, walk.kind, nullptr, nullptr, ticket, m_state.settings);
    ErrorJob error;
    PendingJob& job = error.job;
    job.outputFolder = names.outputFolder;
    job.outputFile = names.outputFile;
    job.logFile = names.logFile;
    job.outputEnding = names.outputEnding;
    job.logEnding = names.logEnding;
    job.inputs.Add(InputFile(ticket, InputFile::KeepAction, InputFile::NoPageGroup));
    job.templateFile = HotFolderLayout::TemplateFile(folder.path, folder.name);
    job.folder = folder;
    // The folder's collection is dropped whole, in either kind of walk, and files still lying
    // there are gathered afresh by later scans.
    m_state.multHots[static_cast<std::size_t>(walk.folderIndex)].Reset();
    error.controlFile = ticket;
    error.lineFile = ticket;
    error.moved.Add(ticket);
    error.code = code;
    error.text = text;
    // Marked before the error job runs, so that other looks pass the file over meanwhile; the mark
    // is taken off again below if the job cannot be written.
    m_state.inProgress.MarkInProgress(ticket);
    // The ticket leaves the folder: a listing after this reads it again.
    m_lister.DropReads();
    wxString why;
    if (EndErrorJob(m_state, m_report, m_end, m_threadId, error, why))
    {
        // An earlier attempt may have left the file held back; that hold ends now.
        m_state.heldBack.Release(ticket);
        return true;
    }
    // Nothing could be written: the ticket stays where it is and is tried
    // again after a pause, while the scan goes on.
    m_state.inProgress.RemoveInProgress(ticket);
    // The reason that EndErrorJob gave goes along with the hold. Without the hold the next scan
    // would meet the file at once and fail on it again.
    HoldJob(m_state, m_end, m_clock, wxArrayString(1, &ticket), why);
    return false;
}
