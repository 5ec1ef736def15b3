#pragma once
// One scan cycle of the hot folders: the folder whose oldest waiting job
// arrived first is stepped first, then every active folder once more in
// list order; the cycle ends at the first folder step that takes effect.
// The candidate times come from the same file rules as the folder step
// (complete, accepted, named within what Windows names allow).
//
// Runs on the scan thread; the cycle holds scanLock.

#include "WorkRecords.h"
#include "wxVDateTime.h"

#include <functional>

#include <wx/string.h>

class FileCompleteness;
class FolderLister;
class FolderStep;
class HotFolderState;
class JobReport;
class TicketCache;

// The arrival time of the oldest usable input in the folder that matches
// the pattern; false when the folder cannot be listed or none is usable.
bool FindOldestInputFile(wxVDateTime& time, const wxString& folder, const wxString& pattern,
                         FolderLister& lister, FileCompleteness& completeness);
// The candidate time of a folder that works with control files: only its
// oldest control file is looked at. One that lists its inputs counts at its
// own arrival, and so does one too large to be read, which the folder step
// then refuses; otherwise the oldest input it would take counts. False for a
// control file that cannot be read, and when there is none.
bool FindControlFileCandidate(wxVDateTime& time, const wxString& folder, FolderLister& lister,
                              FileCompleteness& completeness, TicketCache& tickets);

// What a cycle asks of the rest of the program. Each may be left empty.
struct ScanCycleHooks
{
    // The hot folders' controller exists (empty: the shared state's).
    std::function<bool()> hasController;
    // Whether the folder at that path may be scanned now (its lock);
    // empty: every folder.
    std::function<bool(const wxString& folderPath)> mayScan;
    // The aggregate status at the start of each cycle that runs (the
    // status light, or a line of the service's output on a change).
    std::function<void(int status)> setStatus;
    // The status last shown (empty: the shared state's).
    std::function<int()> shownStatus;
};

class HotScanCycle
{
public:
    HotScanCycle(HotFolderState& state, FolderStep& step, FileCompleteness& completeness,
                 FolderLister& lister, JobReport& report, ScanCycleHooks hooks = ScanCycleHooks());

    // One cycle; true when a folder step took effect. Does nothing while
    // the folders are suspended, without the controller, while a job
    // report runs or a prepared job waits for the queue step.
    bool RunScanCycle();
    // The time pass: true when a step took effect.
    bool ScanByTime();
    void CollectCandidate(int folderIndex, int kind, CasList& candidates);

private:
    bool MayScan(int folderIndex) const;
    // One folder step; the folder reads kept for it are dropped after it.
    bool StepFolder(int folderIndex, int kind);

    HotFolderState& m_state;
    FolderStep& m_step;
    FileCompleteness& m_completeness;
    FolderLister& m_lister;
    JobReport& m_report;
    ScanCycleHooks m_hooks;
};
