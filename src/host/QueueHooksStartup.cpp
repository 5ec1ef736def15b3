// The command queue's hooks whose owners exist: the engine progress dialog
// of the busy state and the idle procedure's executing state.

#include "GuiThread.h"
#include "ThreadEvents.h"

#include "BusyState.h"
#include "CommandQueue.h"
#include "EngineIdle.h"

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
    queue.SetHooks(std::move(hooks));
}

} // namespace host
