/*
 * Carries engine commands from any sending thread to one reader through a list whose front runs
 * next. QueueCommand tests the sender's requestor against the abort flag and the cancelled and
 * stopped lists, inserts the record, wakes the reader and then blocks the sender if it asked to
 * wait. The cancel and stop calls mark the requestor first and then take its records out of the
 * list, so commands that arrive meanwhile are dropped too. Waiting senders are tracked by tickets
 * in a separate wait list, which whoever finishes or removes a command marks as released. Hooks
 * run after the list's locks are let go.
 */
#include "CommandQueue.h"

#include "ExportQueueServices.h"
#include "FileType.h"
#include "prewBMP.h"

#include <algorithm>

namespace
{
std::atomic<CommandQueue*> installedQueue{nullptr};

// Narrower than the range StopExport removes: a CmdFinishExport already queued is taken out by the
// stop, while one sent afterwards still gets in.
bool IsExportStep(int32_t code)
{
    return code == CmdStartExport || code == CmdAddSheetPage || code == CmdPlacePage || code == CmdSaveOutput ||
           code == CmdDrawMark;
}

// Codes that pass a cancelled requestor: the engine must still be able to
// shut down and the host to quit.
bool PassesCancel(int32_t code)
{
    return code == CmdEngineShutdown || code == CmdQuitHost;
}
} // namespace

CommandQueue& GetEngineQueue()
{
    static CommandQueue processQueue;
    CommandQueue* queue = installedQueue.load();
    return queue ? *queue : processQueue;
}

// The queue stays the caller's; only its address is kept, until another queue is installed or its
// own destructor takes it out again.
void InstallEngineQueue(CommandQueue& queue)
{
    installedQueue.store(&queue);
    SetCommandQueue(&queue);
    InstallExportQueueServices();
}

CommandQueue::~CommandQueue()
{
    // The exchange clears the pointer only if this queue is still the installed one, so a queue
    // installed later stays in place. It needs a local variable because a failed exchange writes
    // the current value into it.
    CommandQueue* self = this;
    installedQueue.compare_exchange_strong(self, nullptr);
    if (GetCommandQueue() == this)
        SetCommandQueue(nullptr);
    ReleaseWaitingSenders();
}

void CommandQueue::SetHooks(Hooks newHooks)
{
    // The new set is built before the lock is taken. Threads that still hold the old set go on
    // using it until they let go of their pointer.
    auto installed = std::make_shared<const Hooks>(std::move(newHooks));
    std::lock_guard<std::mutex> lock(hooksMutex);
    hooks = std::move(installed);
}

CommandQueue::Hooks CommandQueue::GetHooks() const
{
    return *CurrentHooks();
}

// Hands out the pointer under the lock and lets the caller use the hooks without it, so a hook may
// itself call SetHooks. The pointer is never null: it starts as an empty set and SetHooks always
// stores a new one.
std::shared_ptr<const CommandQueue::Hooks> CommandQueue::CurrentHooks() const
{
    std::lock_guard<std::mutex> lock(hooksMutex);
    return hooks;
}

void CommandQueue::BreakJobReport() const
{
    const std::shared_ptr<const Hooks> installed = CurrentHooks();
    const Hooks& h = *installed;
    if (h.breakJobReport)
        h.breakJobReport();
}

void CommandQueue::QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record, bool wait,
                                bool showProgress, const wxString& message)
{
    // Without a record nothing is queued, and the sender returns at once even if it asked to wait.
    if (!record)
        return;
    const std::shared_ptr<const Hooks> installed = CurrentHooks();
    const Hooks& h = *installed;
    // A default id means that no GUI thread has been named yet; then no sender counts as being off
    // it.
    const std::thread::id gui = guiThread.load();
    const bool offGuiThread = gui != std::thread::id() && std::this_thread::get_id() != gui;
    // Without a busy loop to wait in, the GUI thread waits on the condition
    // like any other sender.
    const bool syncWait = wait && (mainWindowNotReady.load() || offGuiThread || !h.runBusyLoop);
    // Kept in the record so that a later cancel knows how to let the sender go: through the wait
    // list or by ending the busy loop.
    record->syncWait = syncWait;

    // The progress dialog opens before the command can run, and outside the
    // queue's locks, since opening it may itself send engine work. A command
    // that is dropped on arrival opens nothing.
    bool breakReport = false;
    if (showProgress && requestor == InteractiveRequestor && h.showProgress && !IsDropped(requestor, code, breakReport) &&
        !(h.isProgressShown && h.isProgressShown()))
        h.showProgress();
    // The first test only decided about the dialog. Its answer is thrown away and the test
    // repeated under the locks, since the requestor may have been cancelled in between.
    breakReport = false;

    uint64_t ticket = 0;
    bool dropped = false;
    {
        std::lock_guard<std::mutex> sender(senderMutex);
        std::lock_guard<std::mutex> queueLock(queueMutex);
        dropped = IsDropped(requestor, code, breakReport);
        if (!dropped)
        {
            record->wait = wait;
            // An interactive command without a priority gets 1, which sends it through the
            // priority walk of Insert. With two automatic commands queued it passes both and runs
            // next; behind an earlier interactive command of priority 1 it stops.
            if (record->priority == 0 && requestor == InteractiveRequestor)
                record->priority = 1;
            // Must be set before Insert, which reads the requestor to choose the place.
            record->requestor = requestor;
            if (syncWait)
            {
                // The entry is added while the queue lock still keeps the reader out. Were it
                // added later, the command could be over before its entry exists, and the release
                // would be lost. Tickets start at 1, so 0 can mean that nobody waits by ticket.
                std::lock_guard<std::mutex> waitLock(waitMutex);
                ticket = ++nextTicket;
                record->waitTicket = ticket;
                waitList.push_back(WaitEntry{requestor, ticket, false});
            }
            Insert(code, std::move(record));
        }
    }
    if (breakReport && h.breakJobReport)
        h.breakJobReport();
    if (dropped)
    {
        // A dropped render never reaches the engine: its preview record is
        // handed back as by a cancel. A waiting sender returns at once.
        if (code == CmdRenderPreview)
        {
            // The record was not moved, because it was dropped, so it is still owned here and
            // lives until the return.
            ClearPreviewBusy(*record);
            if (h.previewDropped)
                h.previewDropped(*record);
        }
        return;
    }
    workAvailable.notify_all();
    if (h.workQueued)
        h.workQueued();

    if (!wait)
        return;
    // The command may already be over by now; the released mark in its entry makes this wait
    // return at once.
    if (syncWait)
        WaitSynchronously(ticket);
    else
        RunGuiWait(message);
}

// Takes the cancelled-list and stop locks one after the other, which is allowed under the queue
// lock because they are leaves. Shut-down and quit pass an abort or a cancel, and since they are
// no export steps they pass the last test too.
bool CommandQueue::IsDropped(int32_t requestor, int32_t code, bool& breakReport) const
{
    // The requestor's cancel is looked up once: every command of a job asks.
    bool cancelledLooked = false;
    bool cancelledNow = false;
    auto isCancelled = [&] {
        if (!cancelledLooked)
        {
            cancelledNow = IsCancelledRequestor(requestor);
            cancelledLooked = true;
        }
        return cancelledNow;
    };
    if (aborted.load())
    {
        // Whoever sees the abort closes the job's report; the caller does,
        // once no lock of the queue is held.
        breakReport = true;
        if (!PassesCancel(code))
            return true;
    }
    else if (isCancelled())
    {
        if (!PassesCancel(code))
            return true;
    }
    // A stopped export lets its finish (2058) and every other code through.
    if (IsExportStep(code) && (aborted.load() || isCancelled() || IsExportStopped(requestor)))
        return true;
    return false;
}

// The caller holds the queue lock. Automatic commands, and those without a positive priority, go
// to the newest end in order of arrival.
void CommandQueue::Insert(int32_t code, std::unique_ptr<CommandData> record)
{
    const int32_t priority = record->priority;
    const bool byPriority = priority > 0 && record->requestor == InteractiveRequestor && !nodes.empty();
    Node node{code, std::move(record)};
    if (!byPriority)
    {
        nodes.push_back(std::move(node));
        return;
    }
    // Walk from the newest towards the oldest; stop behind an interactive
    // command of at least this priority, and keep an export start behind an
    // automatic job's queued finish.
    auto it = nodes.end();
    // With 5, automatic, 1 queued from oldest to newest, a new interactive 3 passes the 1 and the
    // automatic command and stops behind the 5, giving 5, 3, automatic, 1. Equal priorities keep
    // their order of arrival.
    while (it != nodes.begin())
    {
        --it;
        const CommandData* other = it->record.get();
        if (!other)
            continue;
        const bool interactive = other->requestor == InteractiveRequestor;
        if ((interactive && other->priority >= priority) ||
            (code == CmdStartExport && !interactive && it->code == CmdFinishExport))
        {
            nodes.insert(std::next(it), std::move(node));
            return;
        }
    }
    // Nothing stopped the walk, so the command runs next.
    nodes.push_front(std::move(node));
}

// Passes the record to the caller but releases nobody: the sender's entry stays in the wait list
// until the command is reported over by its ticket.
CommandQueue::Taken CommandQueue::TakeOldest()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    Taken taken;
    if (nodes.empty())
        return taken;
    taken.code = nodes.front().code;
    taken.record = std::move(nodes.front().record);
    nodes.pop_front();
    return taken;
}

// Only a snapshot: another thread may queue or take a command as soon as the lock is gone.
bool CommandQueue::IsEmpty() const
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return nodes.empty();
}

size_t CommandQueue::Count() const
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return nodes.size();
}

bool CommandQueue::WaitForWork(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(queueMutex);
    // The list is tested before the wait begins, so a command queued earlier ends it at once.
    workAvailable.wait_for(lock, timeout, [this] { return !nodes.empty(); });
    return !nodes.empty();
}

void CommandQueue::WakeReader()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    workAvailable.notify_all();
}

// The visitor runs under the queue lock, which is not re-entrant, so it must not call back into
// methods that take it, such as Count or QueueCommand.
void CommandQueue::ForEach(const std::function<void(int32_t code, const CommandData& record)>& visitor) const
{
    std::lock_guard<std::mutex> lock(queueMutex);
    for (const Node& node : nodes)
        if (node.record)
            visitor(node.code, *node.record);
}

// Neither sets the requestor nor registers a wait entry; the record is used as the caller filled
// it.
void CommandQueue::InsertAtOldest(int32_t code, std::unique_ptr<CommandData> record)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        nodes.push_front(Node{code, std::move(record)});
    }
    workAvailable.notify_all();
    TellWorkQueued();
}

void CommandQueue::TellWorkQueued() const
{
    const std::shared_ptr<const Hooks> installed = CurrentHooks();
    if (installed->workQueued)
        installed->workQueued();
}

// The match runs under the queue lock and must not call back into the queue. Senders that wait for
// the removed commands are not released here; that is left to the caller, who now owns the
// records.
std::vector<CommandQueue::Taken>
CommandQueue::RemoveIf(const std::function<bool(int32_t code, const CommandData& record)>& match)
{
    std::vector<Taken> removed;
    std::lock_guard<std::mutex> lock(queueMutex);
    for (auto it = nodes.begin(); it != nodes.end();)
    {
        if (it->record && match(it->code, *it->record))
        {
            removed.push_back(Taken{it->code, std::move(it->record)});
            it = nodes.erase(it);
        }
        else
            ++it;
    }
    return removed;
}

// An abort counts for every requestor and calls the report hook each time it is seen here, so call
// this without holding the queue's locks.
bool CommandQueue::IsRequestCancelled(int32_t requestor)
{
    if (aborted.load())
    {
        const std::shared_ptr<const Hooks> installed = CurrentHooks();
        const Hooks& h = *installed;
        if (h.breakJobReport)
            h.breakJobReport();
        return true;
    }
    return IsCancelledRequestor(requestor) || IsExportStopped(requestor);
}

// The flag setAborted decides whether the abort flag is touched at all, and cancel is the value
// for both marks: false, true cancels only the interactive requestor; true, true also aborts
// everything; true, false lifts both.
void CommandQueue::SetJobAborted(bool setAborted, bool cancel)
{
    if (setAborted)
        aborted.store(cancel);
    std::lock_guard<std::mutex> lock(cancelledMutex);
    // Looking first keeps the requestor in the list at most once, so a single erase lifts the
    // cancel.
    auto it = std::find(cancelled.begin(), cancelled.end(), InteractiveRequestor);
    if (cancel && it == cancelled.end())
        cancelled.push_back(InteractiveRequestor);
    else if (!cancel && it != cancelled.end())
        cancelled.erase(it);
}

// SetJobAborted puts only the interactive requestor on this list; automatic jobs are ended by the
// abort flag or the stopped lists.
bool CommandQueue::IsCancelledRequestor(int32_t requestor) const
{
    std::lock_guard<std::mutex> lock(cancelledMutex);
    return std::find(cancelled.begin(), cancelled.end(), requestor) != cancelled.end();
}

void CommandQueue::RemoveCancelledRequestor(int32_t requestor)
{
    std::lock_guard<std::mutex> lock(cancelledMutex);
    auto it = std::find(cancelled.begin(), cancelled.end(), requestor);
    if (it != cancelled.end())
        cancelled.erase(it);
}

// Goes on both lists, once each. The export counts as stopped until RemoveStoppedExport has
// cleared both.
void CommandQueue::AddStoppedExport(int32_t requestor)
{
    std::lock_guard<std::mutex> lock(stopMutex);
    for (auto& list : stoppedExports)
        if (std::find(list.begin(), list.end(), requestor) == list.end())
            list.push_back(requestor);
}

void CommandQueue::StopExport(bool queueCleanup, int32_t requestor)
{
    {
        // Stopped before and not started again: the clean-up is queued
        // already, a second one would run against the next export.
        std::lock_guard<std::mutex> lock(stopMutex);
        // Only the first list decides: once it is cleared, a new stop queues a clean-up again,
        // even if the second list still holds the requestor.
        auto& first = stoppedExports[0];
        if (std::find(first.begin(), first.end(), requestor) != first.end())
            queueCleanup = false;
    }
    // Marked before the queue is walked, so that a step sent during the walk is dropped on arrival
    // instead of slipping in behind it.
    AddStoppedExport(requestor);
    std::vector<Taken> removed;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // The clean-up takes the place of the removed commands: just before
        // the command that followed the last of them.
        auto anchor = nodes.end();
        for (auto it = nodes.begin(); it != nodes.end();)
        {
            const CommandData* record = it->record.get();
            const bool exportStep =
                (it->code >= CmdStartExport && it->code <= CmdDrawMark) || it->code == CmdReadPageColours;
            if (record && record->requestor == requestor && exportStep)
            {
                removed.push_back(Taken{it->code, std::move(it->record)});
                it = nodes.erase(it);
                // With A, step, B, step, C queued, the anchor ends at C and the clean-up goes
                // between B and C. If the command at the anchor is taken out as well, the anchor
                // moves on with it.
                anchor = it;
            }
            else
                ++it;
        }
        if (queueCleanup)
        {
            auto cleanup = std::make_unique<CommandData>();
            cleanup->requestor = requestor;
            cleanup->priority = 30;
            nodes.insert(anchor, Node{CmdCleanupStoppedExport, std::move(cleanup)});
        }
    }
    if (queueCleanup)
    {
        workAvailable.notify_all();
        TellWorkQueued();
    }
    // The test for a wait matters: a record without a ticket is released by requestor, which would
    // let go a sender waiting for some other command.
    for (Taken& taken : removed)
        if (taken.record->wait)
            ReleaseSenderOf(*taken.record);
}

void CommandQueue::RemoveStoppedExport(int listIndex, int32_t requestor)
{
    // There are two lists, 0 and 1; any other index is ignored.
    if (listIndex < 0 || listIndex > 1)
        return;
    std::lock_guard<std::mutex> lock(stopMutex);
    auto& list = stoppedExports[listIndex];
    list.erase(std::remove(list.begin(), list.end(), requestor), list.end());
}

bool CommandQueue::IsExportStopped(int32_t requestor) const
{
    std::lock_guard<std::mutex> lock(stopMutex);
    for (const auto& list : stoppedExports)
        if (std::find(list.begin(), list.end(), requestor) != list.end())
            return true;
    return false;
}

void CommandQueue::ClearCommandQueue()
{
    std::list<Node> dropped;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // Swapped out so that the records are deleted at the end of the method, after the queue
        // lock is released.
        dropped.swap(nodes);
        // From here on waiting senders use the wait condition, and ExitGuiWait does nothing until
        // the main window is reported ready.
        mainWindowNotReady.store(true);
    }
    // Nobody queues before start, but a sender left waiting would wait for
    // ever.
    for (const Node& node : dropped)
    {
        if (!node.record)
            continue;
        if (node.code == CmdRenderPreview)
            ClearPreviewBusy(*node.record);
        if (node.record->wait && node.record->syncWait)
            ReleaseSenderOf(*node.record);
    }
}

// The object is cast without a check, so call this only for records of CmdRenderPreview. A null
// object is skipped.
void CommandQueue::ClearPreviewBusy(CommandData& record)
{
    // Nobody will render into the record any more: let its owner stop
    // waiting for it.
    if (auto* preview = static_cast<prewBMP*>(record.object))
        preview->ClearBusy();
}

void CommandQueue::CancelQueuedCommands(bool shutdown)
{
    const std::shared_ptr<const Hooks> installed = CurrentHooks();
    const Hooks& h = *installed;
    if (h.markInterfaceNotReady)
        h.markInterfaceNotReady();
    if (shutdown)
    {
        shuttingDown.store(true);
        // Notified under the wait lock: a sender that has just tested the flag is then either
        // asleep and gets the call, or has yet to test it and sees it set.
        std::lock_guard<std::mutex> waitLock(waitMutex);
        waitCondition.notify_all();
    }
    // Done before the walk, so that interactive commands arriving from now on are dropped. Without
    // shut-down the abort flag keeps its value and automatic jobs go on.
    SetJobAborted(shutdown, true);

    // What the walk decides is told to the hooks once the queue lock is
    // released: a hook may queue work of its own.
    std::vector<Node> removed;
    std::vector<int32_t> automaticRequestors;
    int guiWaitsEnded = 0;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        for (auto it = nodes.begin(); it != nodes.end();)
        {
            CommandData* record = it->record.get();
            const int32_t code = it->code;
            if (!record || code == CmdEngineShutdown || code == CmdQuitHost || code == CmdIdle ||
                (record->requestor != InteractiveRequestor && !shutdown))
            {
                ++it;
                continue;
            }
            // Reached only at shut-down, since otherwise automatic commands were skipped above.
            if (record->requestor != InteractiveRequestor)
                automaticRequestors.push_back(record->requestor);
            if (code == CmdRenderPreview)
                ClearPreviewBusy(*record);
            if (record->wait)
            {
                // Releasing by ticket takes only the wait lock, which may follow the queue lock.
                // Ending a busy loop calls a hook, so those waits are just counted and ended after
                // the walk.
                if (record->syncWait)
                    ReleaseSenderOf(*record);
                else
                    ++guiWaitsEnded;
            }
            // Tested after the release, so a sender waiting for the clean-up is let go although
            // the command stays queued.
            if (code == CmdCleanupStoppedExport)
            {
                ++it;
                continue;
            }
            removed.push_back(std::move(*it));
            it = nodes.erase(it);
        }
    }

    if (h.isRunningHotFolderJob && h.breakJobReport)
        for (int32_t requestor : automaticRequestors)
            if (h.isRunningHotFolderJob(requestor))
            {
                h.breakJobReport();
                break;
            }
    for (int i = 0; i < guiWaitsEnded; ++i)
        ExitGuiWait();
    bool previewDropped = false;
    for (Node& node : removed)
        if (node.code == CmdRenderPreview)
        {
            if (h.previewDropped)
                h.previewDropped(*node.record);
            previewDropped = true;
        }
    if (previewDropped && h.recountPreviews)
        h.recountPreviews();
    // The records must live through the previewDropped calls above; they are deleted before the
    // shut-down hook runs.
    removed.clear();

    if (shutdown && h.shutDown)
        h.shutDown();
    if (h.continuePreviews)
        h.continuePreviews();
    if (h.isProgressShown && h.isProgressShown() && h.closeProgress)
        h.closeProgress();
}

// The match runs under the queue lock and must not call back into the queue. The busy marks are
// cleared there too, while the hooks get the records afterwards, just before these are deleted on
// return.
size_t CommandQueue::CancelPreviews(const std::function<bool(const CommandData& record)>& match)
{
    std::vector<Node> removed;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        for (auto it = nodes.begin(); it != nodes.end();)
        {
            if (it->code == CmdRenderPreview && it->record && match(*it->record))
            {
                ClearPreviewBusy(*it->record);
                removed.push_back(std::move(*it));
                it = nodes.erase(it);
            }
            else
                ++it;
        }
    }
    const std::shared_ptr<const Hooks> installed = CurrentHooks();
    const Hooks& h = *installed;
    for (Node& node : removed)
        if (h.previewDropped)
            h.previewDropped(*node.record);
    if (!removed.empty() && h.recountPreviews)
        h.recountPreviews();
    return removed.size();
}
void CommandQueue::CancelPreviewRequestsForFile(const wxString& path)
{
    // An empty path matches every queued render.
    CancelPreviews([&path](const CommandData& record) { return path.empty() || record.path == path; });
}

void CommandQueue::CancelPreviewRequestsOf(int32_t windowId)
{
    // Window id 0 matches every queued render.
    CancelPreviews([windowId](const CommandData& record) { return windowId == 0 || record.tag == windowId; });
}

void CommandQueue::CancelAllPreviewRequests()
{
    CancelPreviewRequestsForFile(wxString());
    const std::shared_ptr<const Hooks> installed = CurrentHooks();
    const Hooks& h = *installed;
    // Called even when no render was queued, unlike the recount in CancelPreviews.
    if (h.continuePreviews)
        h.continuePreviews();
}

void CommandQueue::CancelCanvasPreviewRequests(uint8_t viewByte)
{
    CancelPreviews(
        [viewByte](const CommandData& record)
        {
            return record.tag == CanvasWindowId && record.byteA == viewByte && record.intC == 0 &&
                   GetInputFileType(record.path) == InputFilePdf;
        });
}

void CommandQueue::ReleaseSenderOf(const CommandData& record)
{
    // The ticket finds the exact sender. If tickets 4 and 5 wait for the same requestor and the
    // command of 5 is over first, only 5 is released; going by requestor would release 4.
    if (record.waitTicket != 0)
    {
        std::lock_guard<std::mutex> lock(waitMutex);
        for (WaitEntry& entry : waitList)
            if (entry.ticket == record.waitTicket)
                entry.released = true;
        // All senders share one condition, so all are woken, and each goes back to sleep unless
        // its own entry is released.
        waitCondition.notify_all();
        return;
    }
    WakeWaitingSender(record.requestor);
}

void CommandQueue::WakeWaitingSender(const CommandData& command)
{
    ReleaseSenderOf(command);
}

void CommandQueue::WakeWaitingSender(int32_t requestor)
{
    std::lock_guard<std::mutex> lock(waitMutex);
    // Entries are appended in ticket order, so the first match is the oldest. Released ones stay
    // listed until their sender wakes and are skipped, so two calls release two senders.
    for (WaitEntry& entry : waitList)
        if (entry.requestor == requestor && !entry.released)
        {
            entry.released = true;
            break;
        }
    waitCondition.notify_all();
}

void CommandQueue::ReleaseWaitingSenders()
{
    std::lock_guard<std::mutex> lock(waitMutex);
    for (WaitEntry& entry : waitList)
        entry.released = true;
    waitCondition.notify_all();
}

size_t CommandQueue::WaitingSenderCount() const
{
    std::lock_guard<std::mutex> lock(waitMutex);
    return static_cast<size_t>(
        std::count_if(waitList.begin(), waitList.end(), [](const WaitEntry& e) { return !e.released; }));
}

void CommandQueue::WaitSynchronously(uint64_t ticket)
{
    std::unique_lock<std::mutex> lock(waitMutex);
    // Looked up afresh each time, because other senders add and erase entries while this one
    // sleeps, which moves the elements of the vector.
    auto entry = [this, ticket]
    { return std::find_if(waitList.begin(), waitList.end(), [ticket](const WaitEntry& e) { return e.ticket == ticket; }); };
    waitCondition.wait(lock,
                       [&]
                       {
                           auto it = entry();
                           return shuttingDown.load() || it == waitList.end() || it->released;
                       });
    // A release only marks the entry; the sender takes it out itself, also when the shut-down
    // ended the wait.
    auto it = entry();
    if (it != waitList.end())
        waitList.erase(it);
}

void CommandQueue::RunGuiWait(const wxString& message)
{
    const std::shared_ptr<const Hooks> installed = CurrentHooks();
    const Hooks& h = *installed;
    // Held for as long as the busy loop runs, which is what PassGuiWaitLock relies on.
    std::lock_guard<std::recursive_mutex> lock(guiWaitMutex);
    // A waiting command sent from an event inside the loop does not start a second loop; its
    // sender returns at once.
    if (h.isBusyLoopRunning && h.isBusyLoopRunning())
        return;
    if (h.runBusyLoop)
        h.runBusyLoop(message);
}

void CommandQueue::PassGuiWaitLock()
{
    // Taking the lock and letting it go is the whole work: another thread blocks here until the
    // loop has ended, while the thread running the loop passes straight through.
    std::lock_guard<std::recursive_mutex> lock(guiWaitMutex);
}

void CommandQueue::ExitGuiWait()
{
    if (mainWindowNotReady.load())
        return;
    const std::shared_ptr<const Hooks> installed = CurrentHooks();
    const Hooks& h = *installed;
    if (h.exitBusyLoop)
        h.exitBusyLoop();
}
