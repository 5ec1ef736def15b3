// The command queue's hooks whose owners exist: the engine progress dialog
// of the busy state, the idle procedure's executing state and the hot
// folders' job report.

#include "GuiThread.h"
#include "ThreadEvents.h"

#include "BusyState.h"
#include "CommandQueue.h"
#include "EngineIdle.h"
#include "JobReport.h"

namespace host {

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
    hooks.breakJobReport = [] { GetJobReport().BreakJobReport(); };
    hooks.isRunningHotFolderJob = [](int32_t requestor)
    { return GetJobReport().IsRunning() && GetJobReport().GetOwnerThread() == requestor; };
    queue.SetHooks(std::move(hooks));
}

} // namespace host
