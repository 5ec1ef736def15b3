#include "HotScan.h"

#include "FileCompleteness.h"
#include "FolderStep.h"
#include "HotFolderLayout.h"
#include "HotFolderOptions.h"
#include "HotFolderReload.h"
#include "HotFolderState.h"
#include "InputFiles.h"
#include "JobReport.h"
#include "TicketCache.h"
#include "XDataFile.h"

#include <memory>

#include <mutex>

#include <wx/filename.h>
#include <wx/log.h>

bool FindOldestInputFile(wxVDateTime& time, const wxString& folder, const wxString& pattern,
                         FolderLister& lister, FileCompleteness& completeness)
{
    CasList files;
    if (!lister.CollectFiles(folder, pattern, files))
        return false;
    // The list is oldest first: the first usable file is the oldest.
    for (std::size_t i = 0; i < files.GetCount(); ++i)
    {
        if (IsUsableInputFile(files[i].path, completeness))
        {
            time = files[i].time;
            return true;
        }
    }
    return false;
}

bool FindControlFileCandidate(wxVDateTime& time, const wxString& folder, FolderLister& lister,
                              FileCompleteness& completeness, TicketCache& cache)
{
    // A cycle of a ticket folder stops at its leading ticket, and the looks
    // of files a cycle did not meet are dropped: the tickets behind it and
    // their inputs would each start their quiet time only once they lead,
    // two polls a job. Every file is looked at in every cycle instead.
    // (The inputs' listing leaves the tickets out.)
    CasList tickets;
    const bool anyTicket = lister.CollectFiles(folder, "*.xml", tickets, &completeness);
    CasList files;
    lister.CollectFiles(folder, "*.*", files, &completeness);
    if (!anyTicket)
        return false;
    const wxString path = tickets[0].path;
    if (cache.SizeOverBound(path) > 0)
    {
        time = GetArrivalTime(path);
        return time.IsValid();
    }
    const std::unique_ptr<XDataFile> opened = cache.Open(path);
    XDataFile& ticket = *opened;
    if (!ticket.IsUsable() || !ticket.ErrorText().empty())
        return false;
    if (ticket.HasInputFiles())
    {
        time = GetArrivalTime(path);
        return time.IsValid();
    }
    if (ticket.AcceptsAnyInputName())
        return FindOldestInputFile(time, folder, "*.*", lister, completeness);
    return FindOldestInputFile(time, folder, wxFileName(path).GetName() + ".*", lister,
                               completeness);
}

HotScanCycle::HotScanCycle(HotFolderState& state, FolderStep& step, FileCompleteness& completeness,
                           FolderLister& lister, JobReport& report, ScanCycleHooks hooks)
    : m_state(state), m_step(step), m_completeness(completeness), m_lister(lister),
      m_report(report), m_hooks(std::move(hooks))
{
}

bool HotScanCycle::MayScan(int folderIndex) const
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(folderIndex)];
    // A folder whose journal holds an end not finished yet takes no new job.
    return folder.active && !m_state.unfinishedEnds.Blocks(folder.path) &&
           (!m_hooks.mayScan || m_hooks.mayScan(folder.path));
}

bool HotScanCycle::RunScanCycle()
{
    const bool hasController =
        m_hooks.hasController ? m_hooks.hasController() : m_state.controller.load() != nullptr;
    if (AreHotFoldersSuspended() || !hasController || m_report.IsRunning() || m_state.jobPending)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_state.scanLock);
    const int shown = m_hooks.shownStatus ? m_hooks.shownStatus() : m_state.folderStatus.load();
    if (m_hooks.setStatus && (m_report.IsRunning() || shown != HotFolderState::StatusWaiting))
        m_hooks.setStatus(UpdateHotFolderStatus(m_state));
    // The file probes of a cycle may fail by the hundred; none of them is
    // news for a log.
    wxLogNull noLog;
    m_state.inProgress.ClearSeen();
    m_state.waitXml.ClearSeen();
    m_completeness.ClearSeen();
    m_state.tickets.ClearSeen();
    m_state.heldBack.ClearSeen();
    if (ScanByTime())
        return true;
    for (std::size_t i = 0; i < m_state.folders.GetCount() && !AreHotFoldersSuspended(); ++i)
    {
        const int index = static_cast<int>(i);
        if (!MayScan(index))
            continue;
        if (StepFolder(index, JobOfFolder) || StepFolder(index, JobOfMultiInput))
            return true;
    }
    m_state.waitXml.DropUnseenWaitXml();
    m_state.inProgress.DropUnseenInProgress();
    m_completeness.DropUnseen();
    m_state.tickets.DropUnseen();
    m_state.heldBack.DropUnseen();
    return false;
}

bool HotScanCycle::ScanByTime()
{
    // Each folder is read once for the candidates, and the first folder
    // step reads it no more: nothing was moved in between. A step may move
    // files, so the steps after it read again.
    m_lister.DropReads();
    m_lister.KeepReads();
    CasList candidates;
    for (std::size_t i = 0; i < m_state.folders.GetCount() && !AreHotFoldersSuspended(); ++i)
    {
        const int index = static_cast<int>(i);
        if (!MayScan(index))
            continue;
        CollectCandidate(index, JobOfFolder, candidates);
        CollectCandidate(index, JobOfMultiInput, candidates);
    }
    m_lister.StopKeeping();
    SortCandidates(candidates);
    for (std::size_t i = 0; i < candidates.GetCount(); ++i)
        if (StepFolder(candidates[i].folderIndex, candidates[i].kind))
            return true;
    m_lister.DropReads();
    return false;
}

bool HotScanCycle::StepFolder(int folderIndex, int kind)
{
    const bool tookEffect = m_step.ProcessHotFolder(folderIndex, kind);
    m_lister.DropReads();
    return tookEffect;
}

void HotScanCycle::CollectCandidate(int folderIndex, int kind, CasList& candidates)
{
    const HotFolderData& folder = m_state.folders[static_cast<std::size_t>(folderIndex)];
    const wxString folderPath =
        kind == JobOfFolder
            ? folder.path
            : HotFolderLayout::FolderPath(HotFolderLayout::MultiInputFolder(folder.path, folder.name));
    wxVDateTime time;
    const bool found =
        folder.xmlControl
            ? FindControlFileCandidate(time, folderPath, m_lister, m_completeness, m_state.tickets)
            : FindOldestInputFile(time, folderPath, "*.*", m_lister, m_completeness);
    if (found && time.IsValid())
        candidates.Add(Cas(time, folderIndex, kind));
}
