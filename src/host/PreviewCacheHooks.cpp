/*
 * Ties the page-preview cache and the engine's command queue together through callbacks that hold
 * references to both, and takes the queue's side apart again before the cache goes.
 */
#include "PreviewCacheHooks.h"

#include "EngineIdle.h"

namespace host {

void ConnectPreviewCache(Nahledy& cache, Nahledy::Hooks cacheHooks, CommandQueue& queue,
                         CommandQueue::Hooks queueHooks, const EngineIdle& idle)
{
    cacheHooks.isEngineExecuting = [&idle] { return idle.IsExecuting(); };
    cacheHooks.cancelQueuedRenders =
        [&queue](const std::function<bool(const CommandData& record)>& match)
    { queue.CancelPreviewRequestsWhere(match); };
    cache.SetHooks(std::move(cacheHooks));

    queueHooks.previewDropped = [&cache](CommandData& record) { cache.DropRequestEntries(record); };
    queueHooks.recountPreviews = [&cache] { cache.RecountPending(); };
    queue.SetHooks(std::move(queueHooks));
}

void DisconnectPreviewCache(Nahledy& cache, CommandQueue& queue, CommandQueue::Hooks queueHooks)
{
    // Only this record changes here; the queue keeps its old hooks until SetHooks below, so the
    // cancellation can still reach the cache.
    queueHooks.previewDropped = nullptr;
    queueHooks.recountPreviews = nullptr;
    // The renders still queued point into the cache's entries: they go
    // first, while the cache can still forget them.
    queue.CancelPreviewRequestsWhere([](const CommandData&) { return true; });
    // From here on the queue holds no callback into the cache.
    queue.SetHooks(std::move(queueHooks));
}

} // namespace host
