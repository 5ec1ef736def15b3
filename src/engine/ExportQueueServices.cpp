/*
 * Fills the engine's entries in the export service table with small functions that forward to the
 * engine queue or to the per-requestor generation records. The queue is looked up at each call, so
 * the table holds no queue pointer of its own. A requestor's record is first reset with its
 * expected total, then marked once a sheet is queued.
 */
#include "ExportQueueServices.h"

#include "CommandQueue.h"
#include "ExportCommands.h"
#include "InGener.h"

#include <mutex>

namespace
{
bool IsCancelled(int32_t requestor)
{
    return GetEngineQueue().IsRequestCancelled(requestor);
}

bool IsDropped(int32_t requestor)
{
    CommandQueue& queue = GetEngineQueue();
    // Asked through the full test while aborted, so that the job report is
    // closed as broken off.
    if (queue.IsJobAborted())
        return queue.IsRequestCancelled(requestor);
    return queue.IsCancelledRequestor(requestor);
}

size_t QueuedCount()
{
    return GetEngineQueue().Count();
}

bool ShuttingDown()
{
    return GetEngineQueue().IsShuttingDown();
}

void Stop(bool queueCleanup, int32_t requestor)
{
    GetEngineQueue().StopExport(queueCleanup, requestor);
}

bool IsStopped(int32_t requestor)
{
    return GetEngineQueue().IsExportStopped(requestor);
}

void ClearStop(int listIndex, int32_t requestor)
{
    GetEngineQueue().RemoveStoppedExport(listIndex, requestor);
}

void ResetRecord(int32_t requestor, int32_t total)
{
    // The lock spans registration, lookup and writing, because the index is only a position in the
    // shared array and another thread could change the array in between. A missing record is left
    // alone.
    InGenerArr& records = Generations();
    std::lock_guard<std::recursive_mutex> guard(records.Lock());
    records.RegisterGeneration(requestor);
    const int index = records.FindGeneration(requestor);
    if (index < 0)
        return;
    InGener& record = records.At(index);
    record.sheetsQueued = false;
    record.expectedTotal = total;
}

void MarkSheetQueued(int32_t requestor)
{
    InGenerArr& records = Generations();
    std::lock_guard<std::recursive_mutex> guard(records.Lock());
    // Marks only an existing record. An unknown requestor is ignored, not registered as
    // ResetRecord would do.
    const int index = records.FindGeneration(requestor);
    if (index >= 0)
        records.At(index).sheetsQueued = true;
}

void CountPlacement(int32_t requestor)
{
    Generations().AddGenerationPlacement(requestor);
}
} // namespace

void InstallExportQueueServices()
{
    // Only the engine's entries: the interface installs the others.
    UpdateExportQueueServices(
        [](ExportQueueServices& services)
        {
            // Entries not assigned here keep their values. Installing again just stores the same
            // function pointers, so repeated calls do no harm.
            services.isRequestCancelled = &IsCancelled;
            services.stopExport = &Stop;
            services.isExportStopped = &IsStopped;
            services.clearExportStop = &ClearStop;
            services.resetExportRecord = &ResetRecord;
            services.markSheetQueued = &MarkSheetQueued;
            services.countPlacement = &CountPlacement;
            services.isRequestorDropped = &IsDropped;
            services.queuedCount = &QueuedCount;
            services.isShuttingDown = &ShuttingDown;
        });
}
