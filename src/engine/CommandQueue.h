#pragma once

#include "CommandData.h"
#include "CommandSink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/string.h>

// The one queue that carries engine commands from the GUI thread and the
// worker threads to the engine's thread. QueueCommand drops the commands of
// cancelled or stopped jobs, puts interactive commands ahead by priority and
// makes the sender wait when asked; the engine's idle procedure takes the
// oldest command, one at a time.
//
// Lock order: sender lock, queue lock, wait-list lock. The stop lock and the
// cancelled-list lock are leaves. No hook is called while the queue holds
// one of these, so a hook may queue commands; only the GUI wait lock stays
// held while the busy loop runs, and it is re-entrant.
class CommandQueue : public CommandSink
{
public:
    // What the queue needs of the windows, the job reports and the
    // thumbnail cache, which live above the engine. Each may be left empty.
    struct Hooks
    {
        // Close the running automatic job's report as broken off.
        std::function<void()> breakJobReport;
        // Whether a requestor is the one of the running hot-folder job.
        std::function<bool(int32_t requestor)> isRunningHotFolderJob;
        // The main window's busy loop: run it with the wait text until it is
        // told to end, whether one runs, and end it.
        std::function<void(const wxString& message)> runBusyLoop;
        std::function<bool()> isBusyLoopRunning;
        std::function<void()> exitBusyLoop;
        // The engine progress dialog.
        std::function<bool()> isProgressShown;
        std::function<void()> showProgress;
        std::function<void()> closeProgress;
        // The canvas should stop redrawing: the interface is going away.
        std::function<void()> markInterfaceNotReady;
        // A preview render was dropped, on arrival or from the queue (its
        // record is deleted after the call), the cache should recount its
        // pending requests, and it may go on with the requests it still has.
        std::function<void(CommandData& record)> previewDropped;
        std::function<void()> recountPreviews;
        std::function<void()> continuePreviews;
        // Called at the end of CancelQueuedCommands(true), so that the idle
        // procedure can drop its executing state.
        std::function<void()> shutDown;
        // A command was queued for the reader: the engine's thread may run
        // it before its next round would come (called on the sender's
        // thread, once the queue's locks are released).
        std::function<void()> workQueued;
    };

    // A command taken off the queue: code -1 and no record when it was
    // empty.
    struct Taken
    {
        int32_t code = -1;
        std::unique_ptr<CommandData> record;
    };

    CommandQueue() = default;
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;
    ~CommandQueue() override;

    void SetHooks(Hooks hooks);
    // A copy of the hooks installed now (the assembled plug-in's test reads
    // them).
    Hooks GetHooks() const;
    // Closes the running automatic job's report as broken off (the hook's
    // work; nothing without it).
    void BreakJobReport() const;

    // The sending side. The record passes to the queue. A dropped record is
    // deleted at once, and a sender that asked to wait returns at once. A
    // waiting sender returns once its own command has run, was cancelled, or
    // the engine shuts down.
    void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record, bool wait,
                      bool showProgress, const wxString& message) override;

    // The reading side.
    Taken TakeOldest();
    bool IsEmpty() const;
    size_t Count() const;
    // Waits until a command is queued or the time is up; true when the queue
    // holds work.
    bool WaitForWork(std::chrono::milliseconds timeout);
    // Wakes a reader that waits for work, without queuing anything.
    void WakeReader();
    // Calls the visitor for each queued command, oldest first.
    void ForEach(const std::function<void(int32_t code, const CommandData& record)>& visitor) const;

    // Links a command at the oldest end, so that it runs next; for the
    // clean-up after a stopped export, which bypasses the drop tests.
    void InsertAtOldest(int32_t code, std::unique_ptr<CommandData> record);
    // Takes every queued command that matches out of the queue, oldest first.
    std::vector<Taken> RemoveIf(const std::function<bool(int32_t code, const CommandData& record)>& match);

    // Cancelled and stopped requestors.
    bool IsRequestCancelled(int32_t requestor);
    void SetJobAborted(bool setAborted, bool cancel);
    bool IsJobAborted() const { return aborted.load(); }
    bool IsCancelledRequestor(int32_t requestor) const;
    // Takes one entry of the requestor off the cancelled list (a main window
    // opens for requestor 0).
    void RemoveCancelledRequestor(int32_t requestor);
    // The two stopped-export lists; each is cleared at its own moment.
    void AddStoppedExport(int32_t requestor);
    void RemoveStoppedExport(int listIndex, int32_t requestor);
    bool IsExportStopped(int32_t requestor) const;
    // Ends a requestor's export: it goes on the stopped lists and its queued
    // export commands (2054 to 2059, 2075) are taken out (their waiting
    // senders released); with queueCleanup the clean-up command takes their
    // place, or goes to the newest end when nothing was taken out. A
    // requestor already stopped gets no second clean-up.
    void StopExport(bool queueCleanup, int32_t requestor);

    // Start: deletes everything queued and marks the main window not ready.
    void ClearCommandQueue();
    // Drops queued commands (all but 2052, 2076, 2079 and, unless shut-down,
    // those of automatic jobs), releasing their senders; the clean-up of a
    // stopped export stays. Shut-down also sets the aborted and shut-down
    // flags.
    void CancelQueuedCommands(bool shutdown);
    // Preview cancels; each dropped render is handed to previewDropped.
    void CancelPreviewRequestsForFile(const wxString& path);
    void CancelPreviewRequestsOf(int32_t windowId);
    void CancelAllPreviewRequests();
    void CancelCanvasPreviewRequests(uint8_t viewByte);
    // The queued preview renders that match; the cache's own cancels.
    size_t CancelPreviewRequestsWhere(const std::function<bool(const CommandData& record)>& match)
    {
        return CancelPreviews(match);
    }

    // Releases the sender that waits for this command (by its wait ticket).
    void WakeWaitingSender(const CommandData& command);
    // Releases the oldest waiting sender of the requestor.
    void WakeWaitingSender(int32_t requestor);
    // Releases every waiting sender (unload).
    void ReleaseWaitingSenders();
    // Ends the main window's busy loop, unless the main window is not ready.
    void ExitGuiWait();
    // Returns once no GUI-thread sender waits in the busy loop.
    void PassGuiWaitLock();

    void SetMainWindowReady(bool ready) { mainWindowNotReady.store(!ready); }
    bool IsMainWindowReady() const { return !mainWindowNotReady.load(); }
    void SetGuiThread(std::thread::id id) { guiThread.store(id); }
    bool IsShuttingDown() const { return shuttingDown.load(); }
    // How many senders wait on the wait condition now.
    size_t WaitingSenderCount() const;

    // The window id of the sheet canvas.
    static constexpr int32_t CanvasWindowId = 7359;

private:
    struct Node
    {
        int32_t code = 0;
        std::unique_ptr<CommandData> record;
    };
    struct WaitEntry
    {
        int32_t requestor = 0;
        uint64_t ticket = 0;
        bool released = false;
    };

    // Whether the command is dropped on arrival; breakReport is set when the
    // running job's report is to be closed as broken off.
    bool IsDropped(int32_t requestor, int32_t code, bool& breakReport) const;
    void Insert(int32_t code, std::unique_ptr<CommandData> record);
    void ReleaseSenderOf(const CommandData& record);
    void WaitSynchronously(uint64_t ticket);
    void RunGuiWait(const wxString& message);
    size_t CancelPreviews(const std::function<bool(const CommandData& record)>& match);
    static void ClearPreviewBusy(CommandData& record);

    // The hooks installed now, shared with the senders using them: every
    // command asks for them, and a copy of the thirteen functions each
    // time cost more than queueing the command.
    std::shared_ptr<const Hooks> CurrentHooks() const;
    // Calls the work-queued hook; with no queue lock held.
    void TellWorkQueued() const;

    mutable std::mutex hooksMutex;
    std::shared_ptr<const Hooks> hooks = std::make_shared<const Hooks>();

    std::mutex senderMutex;
    mutable std::mutex queueMutex;
    std::condition_variable workAvailable;
    std::list<Node> nodes; // front: oldest, back: newest

    mutable std::mutex waitMutex;
    std::condition_variable waitCondition;
    std::vector<WaitEntry> waitList;
    uint64_t nextTicket = 0;

    // Re-entrant: the busy loop handles events, and one of them may send
    // another waiting command from the same thread.
    std::recursive_mutex guiWaitMutex;

    mutable std::mutex cancelledMutex;
    std::vector<int32_t> cancelled;
    mutable std::mutex stopMutex;
    std::vector<int32_t> stoppedExports[2];

    std::atomic<bool> aborted{false};
    std::atomic<bool> shuttingDown{false};
    std::atomic<bool> mainWindowNotReady{true};
    std::atomic<std::thread::id> guiThread{std::thread::id()};
};

// The queue the engine answers to: the one installed last, else a
// process-wide one. Installing a queue also makes QueueCommand of the
// command seam forward to it; a queue uninstalls itself when destroyed.
CommandQueue& GetEngineQueue();
void InstallEngineQueue(CommandQueue& queue);
