#pragma once
// Joins the page-preview cache of a window to the engine: the cache learns
// whether the engine is executing (so that a busy entry whose render will
// never come is released rather than waited on for ever) and takes its own
// queued renders back out of the engine queue; the queue hands the renders
// it drops back to the cache and has it recount what is still pending.

#include "CommandQueue.h"
#include "Nahledy.h"

class EngineIdle;

namespace host {

// Installs the window's own hooks of the cache and of the queue together
// with the engine's: the engine-executing and cancel-of-queued-renders hooks
// of the cache and the dropped-preview and recount hooks of the queue are
// always set here, whatever the given records hold. The cache, the queue
// and the idle procedure must outlive the connection; DisconnectPreviewCache
// undoes it before the cache goes.
void ConnectPreviewCache(Nahledy& cache, Nahledy::Hooks cacheHooks, CommandQueue& queue,
                         CommandQueue::Hooks queueHooks, const EngineIdle& idle);

// Takes the cache's hooks off the queue (the queue keeps queueHooks
// otherwise) and cancels the cache's queued renders.
void DisconnectPreviewCache(Nahledy& cache, CommandQueue& queue, CommandQueue::Hooks queueHooks);

} // namespace host
