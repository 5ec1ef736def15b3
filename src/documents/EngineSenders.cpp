/*
 * Turns calls from the documents into CommandData records and hands them, with their ownership, to
 * QueueCommand. Senders that work for a requestor first ask MayQueue and do nothing when it was
 * dropped. Where a command writes to an address or object of the caller, the sender waits, so that
 * memory stays valid until the engine is done. Some work never reaches the queue: images open in
 * an associated program, and files that are one page each are counted here.
 */
#include "EngineSenders.h"

#include "EngineRequests.h"
#include "ExportCommands.h"
#include "FileType.h"
#include "PdfSoubory.h"
#include "SourceCheckEngine.h"
#include "TextTable.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/thread.h>
#include <wx/utils.h>

namespace
{
// Atomic, because the limit may be changed while another thread waits in WaitForEmptyQueue.
std::atomic<long long> emptyQueueWaitLimitMs{10000};

// Guards associatedOpener, which is set and read on different threads.
std::mutex associatedOpenerLock;
AssociatedProgramOpener associatedOpener;

std::unique_ptr<CommandData> NewRecord(int32_t priority)
{
    auto record = std::make_unique<CommandData>();
    record->priority = priority;
    return record;
}

// The common sender: nothing for an aborted job or a cancelled requestor.
bool MayQueue(int32_t requestor)
{
    return !IsRequestorDropped(requestor);
}
} // namespace

void SetEmptyQueueWaitLimit(std::chrono::milliseconds limit)
{
    emptyQueueWaitLimitMs.store(limit.count());
}

std::chrono::milliseconds GetEmptyQueueWaitLimit()
{
    return std::chrono::milliseconds(emptyQueueWaitLimitMs.load());
}

bool WaitForEmptyQueue(int32_t requestor)
{
    const auto deadline = std::chrono::steady_clock::now() + GetEmptyQueueWaitLimit();
    // Polls every 100 ms and goes ahead with true once the limit has passed, even if commands
    // remain; false means the requestor was dropped. With a limit of 250 ms a busy queue is looked
    // at after 0, 100, 200 and 300 ms. An empty queue returns at once, without the drop test.
    while (GetQueuedCommandCount() != 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (IsRequestorDropped(requestor))
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return true;
}

void QueueReadPageBoxes(int32_t requestor, const wxString& path, int32_t pageNumber)
{
    if (!MayQueue(requestor))
        return;
    auto record = NewRecord(10);
    record->path = path;
    record->page = pageNumber;
    QueueCommand(requestor, CmdReadPageBoxes, std::move(record), false, false);
}

void QueueReadPageBoxesOfFiles(int32_t requestor, void* list, void* data)
{
    if (!MayQueue(requestor))
        return;
    auto record = NewRecord(10);
    record->list = list;
    record->data1 = data;
    QueueCommand(requestor, CmdReadPageBoxesOfFiles, std::move(record), true, false);
}

void QueueRereadSourcePages(int32_t requestor, PageGroups* pageGroups, PdfSoubory* sourceFiles, int32_t unit)
{
    if (!MayQueue(requestor))
        return;
    auto record = NewRecord(8);
    record->resultRecord = pageGroups;
    record->sourceFiles = sourceFiles;
    record->unit = unit;
    QueueCommand(requestor, CmdRereadSourcePages, std::move(record), true, false, GetText(TXT_MSG_VERIFYPAGES));
    // Previews still queued may refer to files or page indexes from before the reread.
    StopPreviewJobs(false, true);
}

bool QueueCheckSourcePages(int32_t requestor, PageGroups* pageGroups, PdfSoubory* sourceFiles, int32_t unit)
{
    if (!MayQueue(requestor))
        return false;
    // Starts at 0, so a command that ends without writing its answer reads as "not passed". The
    // engine writes to this local variable, which is valid only because the sender waits.
    uint8_t result = 0;
    auto record = NewRecord(10);
    record->resultRecord = pageGroups;
    record->sourceFiles = sourceFiles;
    record->unit = unit;
    record->result = &result;
    QueueCommand(requestor, CmdCheckSourcePages, std::move(record), true, false, GetText(TXT_MSG_VERIFYPAGES));
    StopPreviewJobs(false, true);
    return result != 0;
}

bool QueueCheckPageList(int32_t requestor, PageGroups* pageGroups, void* pages, int32_t unit)
{
    // The drop test comes first, so a cancelled requestor does not sit through the wait for the
    // queue.
    if (!MayQueue(requestor) || !WaitForEmptyQueue(requestor))
        return false;
    uint8_t result = 0;
    auto record = NewRecord(10);
    record->resultRecord = pageGroups;
    record->list = pages;
    record->unit = unit;
    record->result = &result;
    QueueCommand(requestor, CmdCheckPageList, std::move(record), true, false);
    return result != 0;
}

void QueueCountPages(int32_t requestor, const wxString& path, int32_t* count)
{
    if (!MayQueue(requestor))
        return;
    auto record = NewRecord(10);
    record->path = path;
    // The engine writes the count through this pointer. If the requestor was dropped, the caller's
    // value stays untouched, so it should be set beforehand.
    record->data1 = count;
    QueueCommand(requestor, CmdCountPages, std::move(record), true, false, GetText(TXT_MSG_VERIFYPAGES));
}

void QueueCountSourcePages(int32_t requestor, PdfSoubory& sourceFiles)
{
    // When this answers true the counting is already done and no command is needed.
    if (CountSourcePagesLocally(requestor, sourceFiles))
        return;
    if (!MayQueue(requestor))
        return;
    // One command covers the whole table, however many files need the engine: with an image and
    // two PDFs, the image is settled in the loop and a single command follows.
    bool engineCounts = false;
    for (int i = 0; i < sourceFiles.GetCount(); ++i)
    {
        const wxString path = sourceFiles.GetAt(i).path;
        const int32_t type = GetInputFileType(path);
        // Images and text data files are one page each; only the engine
        // can count a PDF (or a file of any other type).
        if ((type & 1) != 0 || (type & 4) != 0)
            sourceFiles.SetPageCountAt(wxFileName::FileExists(path) ? 1 : -1, i);
        else
            engineCounts = true;
    }
    if (!engineCounts)
        return;
    auto record = NewRecord(10);
    record->sourceFiles = &sourceFiles;
    QueueCommand(requestor, CmdCountPages, std::move(record), true, false, GetText(TXT_MSG_VERIFYPAGES));
}

void SetAssociatedProgramOpener(AssociatedProgramOpener opener)
{
    std::lock_guard<std::mutex> lock(associatedOpenerLock);
    associatedOpener = std::move(opener);
}

void ShowFileInViewer(int32_t requestor, const wxString& path, int32_t value)
{
    if (!MayQueue(requestor))
        return;
    if (IsImageFile(path))
    {
        // The toolkit starts programs on the interface thread only; a hot
        // folder's scan thread hands the start over to it.
        const auto open = [path] {
            AssociatedProgramOpener opener;
            {
                // The opener is copied under the lock and called outside it, so a slow opener
                // blocks nobody and may itself call SetAssociatedProgramOpener without a deadlock.
                std::lock_guard<std::mutex> lock(associatedOpenerLock);
                opener = associatedOpener;
            }
            if (opener)
                opener(path);
            else
                wxLaunchDefaultApplication(path);
        };
        // Off the interface thread and without an application object, nothing is opened.
        if (wxIsMainThread())
            open();
        else if (wxTheApp)
            wxTheApp->CallAfter(open);
        return;
    }
    auto record = NewRecord(2);
    record->page = value;
    record->path = path;
    QueueCommand(requestor, CmdShowFileInHost, std::move(record), false, false);
}

void QueueEngineShutdown()
{
    // Repeated calls during a shutdown queue no second command.
    if (IsEngineShuttingDown())
        return;
    QueueCommand(InteractiveRequestor, CmdEngineShutdown, NewRecord(20), false, false);
}

void QueueQuitHost()
{
    QueueCommand(InteractiveRequestor, CmdQuitHost, NewRecord(0), false, false);
}

void QueueIdleCommand()
{
    QueueCommand(InteractiveRequestor, CmdIdle, NewRecord(100), false, false);
}
