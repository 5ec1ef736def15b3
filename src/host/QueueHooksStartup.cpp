// The command queue's hooks whose owners exist: the engine progress dialog
// of the busy state, the idle procedure's executing state and the hot
// folders' job report; the page-preview cache joined to the engine.

#include "GuiThread.h"
#include "HotFolderCalls.h"
#include "ThreadEvents.h"

#include "BusyState.h"
#include "CommandQueue.h"
#include "EngineEvents.h"
#include "EngineIdle.h"
#include "Nahledy.h"
#include "PluginApp.h"
#include "PreviewCacheHooks.h"

namespace host {

namespace {
constexpr int32_t ThumbnailRenderedEvent = 2223;
}

void InstallQueueHooks(CommandQueue& queue, EngineIdle& idle)
{
    CommandQueue::Hooks hooks;
    hooks.isProgressShown = [] { return GetBusyState().IsProgressShown(); };
    // The dialog lives on the interface thread: without one running a
    // request would never be answered, so none is made.
    hooks.showProgress = []
    {
        if (HasApplicationSink())
            GetBusyState().RequestProgressDialog();
    };
    hooks.closeProgress = []
    {
        if (HasApplicationSink())
            GetBusyState().CloseProgressDialog();
    };
    hooks.shutDown = [&idle] { idle.ClearExecuting(); };
    // A hot-folder job's report is the one job report of the process.
    hooks.breakJobReport = []
    {
        if (const auto& breakReport = GetHotFolderCalls().breakJobReport)
            breakReport();
    };
    hooks.isRunningHotFolderJob = [](int32_t requestor)
    {
        const auto& running = GetHotFolderCalls().isRunningJob;
        return running && running(requestor);
    };
    // Senders on the interface thread and the workers (a hot-folder job
    // hands the engine each step) would otherwise wait for the viewer's
    // next idle round.
    hooks.workQueued = [] { RequestIdleRound(); };
    queue.SetHooks(std::move(hooks));

    // The page previews: the engine's renders reach the cache (reply 2222),
    // and the cache's "rendered" notice (2223) redraws the main window.
    Nahledy::Hooks previews;
    previews.postRedraw = [] { PostToApplication(ThumbnailRenderedEvent); };
    ConnectPreviewCache(GetThumbnailCache(), std::move(previews), queue, queue.GetHooks(), idle);
    EngineEventServices events = GetEngineEventServices();
    events.previewReply = [](int32_t requestId, bool rendered)
    { GetThumbnailCache().OnRenderDone(requestId, rendered); };
    events.requestRedraw = []
    {
        const ApplicationServices services = GetApplicationServices();
        if (services.refreshViews)
            services.refreshViews(0);
    };
    SetEngineEventServices(events);
}

void DisconnectQueueHooks(CommandQueue& queue)
{
    DisconnectPreviewCache(GetThumbnailCache(), queue, queue.GetHooks());
    GetThumbnailCache().SetHooks(Nahledy::Hooks());
}

} // namespace host
