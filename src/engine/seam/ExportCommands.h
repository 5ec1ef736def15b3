#pragma once

// The senders of an export: start an output document (2054), add a sheet
// page (2055), save (2057), finish (2058) and read the colours of a page
// region (2075), the export lock that runs the exports of different
// requestors one after another, and the stop of an export. Source pages are
// placed with QueuePlaceOnSheet of the imposition code and marks drawn with
// the senders of MarkCommands.h; both count their placements here.
//
// An export calls, for one requestor: BeginExport; QueueStartExport when an
// output file is to be opened; per sheet side QueueAddSheetPage, then the
// placements and mark parts; QueueSaveOutput when a file is complete (the
// next file starts again with QueueStartExport); at the end
// QueueFinishExport.
//
// The stop lists, the cancelled list and the per-requestor export record
// belong to the engine's queue, above every caller of this header; the
// engine installs ExportQueueServices at start. Without them nothing is
// cancelled or stopped and no record is kept.

#include "CommandSink.h"
#include "SheetExportSetting.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include <utility>

#include <wx/string.h>

// What the export senders need of the engine's queue and of the windows.
// Every entry may be left null.
struct ExportQueueServices
{
    // The requestor's commands are to be dropped: the job was aborted, the
    // requestor cancelled or its export stopped.
    bool (*isRequestCancelled)(int32_t requestor) = nullptr;
    // Puts the requestor on both stopped lists and takes its queued export
    // commands out; with queueCleanup (and not stopped before) the clean-up
    // command takes their place.
    void (*stopExport)(bool queueCleanup, int32_t requestor) = nullptr;
    bool (*isExportStopped)(int32_t requestor) = nullptr;
    // Takes the requestor off the first (0) or second (1) stopped list.
    void (*clearExportStop)(int listIndex, int32_t requestor) = nullptr;
    // The per-requestor export record: reset (created when missing) with the
    // progress total, a sheet page queued, one placement queued.
    void (*resetExportRecord)(int32_t requestor, int32_t total) = nullptr;
    void (*markSheetQueued)(int32_t requestor) = nullptr;
    void (*countPlacement)(int32_t requestor) = nullptr;
    // Shows a text key as the main window's wait text; false when there is
    // no main window.
    bool (*setWaitMessage)(const wxString& key) = nullptr;
    // The rest of an export's start on the interface side: the progress
    // steps start again, the close-after-export request of the interactive
    // user is cleared and the thumbnail cache trimmed.
    void (*exportStarting)(int32_t requestor) = nullptr;
    // For the other senders: the job was aborted (the running job report is
    // then closed as broken off) or the requestor is cancelled; the stopped
    // exports do not count here.
    bool (*isRequestorDropped)(int32_t requestor) = nullptr;
    // Commands waiting in the queue.
    size_t (*queuedCount)() = nullptr;
    // The engine is shutting down (the module unloads).
    bool (*isShuttingDown)() = nullptr;
};

namespace vlx_export_commands
{
inline std::mutex& ServicesMutex()
{
    static std::mutex mutex;
    return mutex;
}

inline ExportQueueServices& Services()
{
    static ExportQueueServices services;
    return services;
}

// Held from BeginExport to QueueFinishExport. It is released by whichever
// thread finishes the export, so it is a flag under a mutex rather than a
// mutex owned by a thread.
struct ExportLock
{
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    // The requestor whose export holds the lock: a finish from anybody else
    // must not let a third export run over the one in progress.
    int32_t holder = 0;
    std::atomic<bool> running{false};
};

inline ExportLock& Lock()
{
    static ExportLock lock;
    return lock;
}

struct KeptObjects
{
    std::mutex mutex;
    std::vector<std::pair<int32_t, std::shared_ptr<void>>> objects;
};

inline KeptObjects& Kept()
{
    static KeptObjects kept;
    return kept;
}
} // namespace vlx_export_commands

// The queued commands of an export point into the document they were made
// from (the export's own copy: its job holds the colours the marks name).
// The copy is kept here until the export has ended, when the engine has
// carried out the last of them.
inline void KeepUntilExportEnds(int32_t requestor, std::shared_ptr<void> object)
{
    auto& kept = vlx_export_commands::Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.objects.emplace_back(requestor, std::move(object));
}

// Called once the requestor's export has ended; frees its kept objects
// outside the lock.
inline void ReleaseExportObjects(int32_t requestor)
{
    std::vector<std::shared_ptr<void>> released;
    {
        auto& kept = vlx_export_commands::Kept();
        std::lock_guard<std::mutex> lock(kept.mutex);
        auto& objects = kept.objects;
        for (auto it = objects.begin(); it != objects.end();)
            if (it->first == requestor)
            {
                released.push_back(std::move(it->second));
                it = objects.erase(it);
            }
            else
                ++it;
    }
}

// Replaces every entry point at once; a default-constructed record removes
// them.
inline void SetExportQueueServices(const ExportQueueServices& services)
{
    std::lock_guard<std::mutex> lock(vlx_export_commands::ServicesMutex());
    vlx_export_commands::Services() = services;
}

// Changes some entries in one step, so that the engine and the interface
// can each install their own at start without losing the other's.
template <typename Change>
inline void UpdateExportQueueServices(Change change)
{
    std::lock_guard<std::mutex> lock(vlx_export_commands::ServicesMutex());
    change(vlx_export_commands::Services());
}

inline ExportQueueServices GetExportQueueServices()
{
    std::lock_guard<std::mutex> lock(vlx_export_commands::ServicesMutex());
    return vlx_export_commands::Services();
}

inline bool IsRequestCancelled(int32_t requestor)
{
    const ExportQueueServices services = GetExportQueueServices();
    return services.isRequestCancelled && services.isRequestCancelled(requestor);
}

inline bool IsRequestorDropped(int32_t requestor)
{
    const ExportQueueServices services = GetExportQueueServices();
    return services.isRequestorDropped && services.isRequestorDropped(requestor);
}

// Commands waiting in the engine's queue; 0 without an engine.
inline size_t GetQueuedCommandCount()
{
    const ExportQueueServices services = GetExportQueueServices();
    return services.queuedCount ? services.queuedCount() : 0;
}

inline bool IsEngineShuttingDown()
{
    const ExportQueueServices services = GetExportQueueServices();
    return services.isShuttingDown && services.isShuttingDown();
}

inline bool IsExportStopped(int32_t requestor)
{
    const ExportQueueServices services = GetExportQueueServices();
    return services.isExportStopped && services.isExportStopped(requestor);
}

// Stops the requestor's export: its queued export commands go, later ones
// are dropped, and with queueCleanup a clean-up command runs in their place
// (only once until the requestor's next BeginExport).
inline void StopExport(bool queueCleanup, int32_t requestor)
{
    const ExportQueueServices services = GetExportQueueServices();
    if (services.stopExport)
        services.stopExport(queueCleanup, requestor);
}

// Takes the requestor off the first stopped list (the end of an export's
// handling) or off the second (the export job itself, when it starts and
// ends).
inline void ClearExportStop(int32_t requestor)
{
    const ExportQueueServices services = GetExportQueueServices();
    if (services.clearExportStop)
        services.clearExportStop(0, requestor);
}

inline void ClearExportStopNotice(int32_t requestor)
{
    const ExportQueueServices services = GetExportQueueServices();
    if (services.clearExportStop)
        services.clearExportStop(1, requestor);
}

// Counts one queued placement of a source page or a mark page in the
// requestor's export record.
inline void CountExportPlacement(int32_t requestor)
{
    const ExportQueueServices services = GetExportQueueServices();
    if (services.countPlacement)
        services.countPlacement(requestor);
}

// An export holds the export lock from BeginExport to QueueFinishExport.
inline bool IsExportRunning()
{
    return vlx_export_commands::Lock().running.load();
}

// Starts the requestor's export: waits until no other export runs (for the
// whole length of it), takes the requestor off both stopped lists and
// resets its export record with the progress total.
inline void BeginExport(int32_t requestor, int32_t total)
{
    const ExportQueueServices services = GetExportQueueServices();
    vlx_export_commands::ExportLock& lock = vlx_export_commands::Lock();
    bool waited = false;
    if (requestor == InteractiveRequestor && lock.running.load() && services.setWaitMessage)
        waited = services.setWaitMessage(wxS("MSG/GENERINPROGRESS"));
    lock.running.store(true);
    {
        std::unique_lock<std::mutex> guard(lock.mutex);
        lock.released.wait(guard, [&lock] { return !lock.held; });
        lock.held = true;
        lock.holder = requestor;
        // A finish of the export before us may have cleared the flag while
        // we waited.
        lock.running.store(true);
    }
    if (services.clearExportStop)
    {
        services.clearExportStop(0, requestor);
        services.clearExportStop(1, requestor);
    }
    if (services.resetExportRecord)
        services.resetExportRecord(requestor, total);
    if (waited && services.setWaitMessage)
        services.setWaitMessage(wxS("MSG/PREPAREFOREXPORT"));
    if (services.exportStarting)
        services.exportStarting(requestor);
}

// Opens an output document: path = the output file name, tag = the progress
// total, id = the count (the variable-data records). The interactive user
// sees the progress dialog.
inline void QueueStartExport(int32_t requestor, int32_t unit, const wxString& fileName, int32_t total,
                             int32_t count)
{
    if (IsRequestCancelled(requestor))
        return;
    auto command = std::make_unique<CommandData>();
    command->unit = unit;
    command->path = fileName;
    command->tag = total;
    command->id = count;
    QueueCommand(requestor, CmdStartExport, std::move(command), false, true, wxString());
}

// Adds a sheet page. The sheet rectangle (origin, size) goes to rect1 with a
// negative size turned positive; the boxes go relative to the origin: box1
// to rect4 and box2 to rect3 with hasBoxes, else both the whole sheet
// (0, 0, width, height); box3 to rect2. The sheet's export options travel
// as a copy.
inline void QueueAddSheetPage(int32_t requestor, int32_t unit, const CommandPoint& origin, double width,
                              double height, bool hasBoxes, const CommandRect& box1, const CommandRect& box2,
                              const CommandRect& box3, const SheetExportSetting& sheetSetting, bool flag)
{
    if (IsRequestCancelled(requestor))
        return;
    const ExportQueueServices services = GetExportQueueServices();
    if (services.markSheetQueued)
        services.markSheetQueued(requestor);
    auto command = std::make_unique<CommandData>();
    command->rect1 = RectRelativeTo(CommandRect{origin.x, origin.y, width, height}, CommandPoint{});
    if (hasBoxes)
    {
        command->rect4 = RectRelativeTo(box1, origin);
        command->rect3 = RectRelativeTo(box2, origin);
    }
    else
    {
        const CommandRect whole{0.0, 0.0, command->rect1.width, command->rect1.height};
        command->rect4 = whole;
        command->rect3 = whole;
    }
    command->rect2 = RectRelativeTo(box3, origin);
    command->unit = unit;
    command->flagA = flag;
    command->sheetSetting = std::make_unique<SheetExportSetting>(sheetSetting);
    QueueCommand(requestor, CmdAddSheetPage, std::move(command), false, false, wxString());
}

// Collects the colours used in a region of a page (page counted from 1).
inline void QueueReadPageColours(int32_t requestor, const wxString& path, int32_t pageNumber, int32_t unit,
                                 const CommandRect& region)
{
    if (IsRequestCancelled(requestor))
        return;
    auto command = std::make_unique<CommandData>();
    command->page = pageNumber - 1;
    command->path = path;
    command->rect4 = region;
    command->unit = unit;
    QueueCommand(requestor, CmdReadPageColours, std::move(command), false, false, wxString());
}

// One shape of the measuring tool's output (the interactive user): kind the
// drawing kind, text3 the name, colour2 the colour, point the start point,
// rect4 the shape's extent turned positive; no drawing target.
inline void QueueDrawMeasureShape(int32_t kind, const wxString& name, const Barva& colour, const CommandPoint& start,
                                  const CommandRect& extent, int32_t unit)
{
    if (IsRequestCancelled(InteractiveRequestor))
        return;
    auto command = std::make_unique<CommandData>();
    command->kind = kind;
    command->text3 = name;
    command->colour2.emplace(colour);
    command->point = start;
    command->rect4 = RectRelativeTo(extent, CommandPoint{});
    command->unit = unit;
    QueueCommand(InteractiveRequestor, CmdDrawMark, std::move(command), false, false, wxString());
}

// The interactive user's output is shown in a new viewer window under the
// name; with toFile it is written to the named file instead (a tool's
// document that its completion message names and offers to show).
inline void QueueSaveOutput(int32_t requestor, const wxString& fileName, bool toFile = false)
{
    if (IsRequestCancelled(requestor))
        return;
    auto command = std::make_unique<CommandData>();
    command->path = fileName;
    command->flagB = toFile;
    QueueCommand(requestor, CmdSaveOutput, std::move(command), false, false, wxString());
}

// Ends the requestor's export: queues the finish command, unless the
// requestor is cancelled or stopped, and releases the export lock (also
// then). The finish goes in before the lock is released: released first, the
// next export's start could reach the engine ahead of this finish, which
// would then end the wrong output document.
inline void QueueFinishExport(int32_t requestor)
{
    if (!IsRequestCancelled(requestor))
        QueueCommand(requestor, CmdFinishExport, std::make_unique<CommandData>(), false, false, wxString());
    vlx_export_commands::ExportLock& lock = vlx_export_commands::Lock();
    {
        std::lock_guard<std::mutex> guard(lock.mutex);
        if (lock.held && lock.holder == requestor)
        {
            lock.running.store(false);
            lock.held = false;
        }
    }
    lock.released.notify_one();
}
