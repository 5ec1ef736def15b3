#pragma once
// The state that every part of the hot folders shares: the global options,
// the list of watched folders, the work records of the scan, the one job
// the folder step has prepared, and the locks that guard them. One instance
// lives for the whole run (GetHotFolderState); tests make their own.
//
// Locks: scanLock is held by a whole scan cycle, a whole queue step and a
// reload of the folder list; folderListLock while the list is filled from
// the settings or written to them. scanLock is always taken before the job
// report's lock.

#include "HotFolderData.h"
#include "HotFolderList.h"
#include "HotFolderOptions.h"
#include "HoldBack.h"
#include "InputFile.h"
#include "TicketCache.h"
#include "UnfinishedEnds.h"
#include "WorkRecords.h"

#include <atomic>
#include <mutex>

class CProstredi;

// The job the folder step has prepared for the queue step.
struct PendingJob
{
    wxString outputFolder; // with a trailing separator; failed inputs go there too
    wxString templateFile;
    wxString outputFile;
    wxString logFile; // the text log or the XML report
    // Where a number goes in the two names when they are taken
    // (OutputNames), and the number they carry once the job is claimed
    // (FreeNames.h); 1 for the names as made.
    wxString outputEnding;
    wxString logEnding;
    int number = 1;
    PoleInputFile inputs;
    // A copy of the folder's record with the job's run-time fields set.
    HotFolderData folder;
    // The variable-data files the job was waited for in vain (the folder
    // step's wait), and how long it waited in whole seconds; the report
    // names them.
    wxArrayString missingDataFiles;
    int64_t dataFileWaitSeconds = 0;
};

class HotFolderState
{
public:
    // Status of the folders, as the status light shows it.
    static constexpr int StatusReady = 1;
    static constexpr int StatusWorking = 2;
    static constexpr int StatusWaiting = 3;
    static constexpr int StatusError = 4;
    static constexpr int StatusExportError = 5;
    static constexpr int StatusSettings = 6;

    // The hot folders' own copy of the global options, read by every reload
    // (under scanLock); the settings dialogs keep theirs.
    HotFolderOptions settings;
    HotFolderList folders;
    MultHotList multHots; // one per entry of folders, at the same index
    InProgressContainer inProgress;
    WaitXmlFile waitXml;
    PendingJob pendingJob;
    bool jobPending = false;
    // The tickets, parsed once per change; scan thread only.
    TicketCache tickets;
    // Files whose jobs could not start, each key an input's path, waiting
    // for their next try; under scanLock.
    HeldBack heldBack;
    // Ends of jobs that could not finish at once; scan thread only.
    UnfinishedEnds unfinishedEnds;

    std::atomic<bool> queueStepRunning{false};
    std::atomic<bool> reloadPending{false};
    std::atomic<bool> anyFolderActive{false};
    std::atomic<int> folderStatus{StatusReady};
    // The controller that runs the jobs, owned by HotFolder; null without.
    std::atomic<CProstredi*> controller{nullptr};

    std::recursive_mutex scanLock;
    std::recursive_mutex folderListLock;
    // Held by a scan thread for its whole life: a thread started while an
    // earlier one is still finishing waits here, so one loop runs at most.
    std::mutex scanThreadLock;

    // RemoveInProgress under scanLock, for the end of a job.
    void RemoveInProgressLocked(const wxString& path);
};

HotFolderState& GetHotFolderState();
