#include "CProstredi.h"

#include "WorkThread.h"

#include <memory>

#include <wx/log.h>

namespace
{
bool StartThread(const WorkerServices& services, wxThread& thread)
{
    if (services.startThread)
        return services.startThread(thread);
    return thread.Create() == wxTHREAD_NO_ERROR && thread.Run() == wxTHREAD_NO_ERROR;
}
} // namespace

bool CProstredi::RunWorkThread(int type, const wxString& waitMessage, std::function<bool()> operation)
{
    auto result = std::make_shared<WorkResult>();
    const WorkerServices services = GetWorkerServices();
    auto thread = std::make_unique<WorkThread>(this, type, std::move(operation), result);
    if (!StartThread(services, *thread))
    {
        const wxString text = wxS("The operation could not be started: no thread is available.");
        if (services.reportStartFailure)
            services.reportStartFailure(text);
        else
            wxLogError("%s", text);
        return false;
    }
    // Joined on every way out of this call, an exception from the busy loop
    // included: the thread never outlives its starter.
    struct Joiner
    {
        WorkThread& thread;
        ~Joiner() { thread.Wait(); }
    } joiner{*thread};

    if (mainwindow && !mainwindow->IsInBusyLoop())
    {
        // The loop ends on event 2242, which comes after the result; when
        // something else ends it earlier it is entered again, and the
        // event, still queued, ends the new one.
        while (!result->IsReady())
        {
            SetWorkerWaitWindow(mainwindow, result);
            mainwindow->RunBusyLoop(waitMessage);
            SetWorkerWaitWindow(nullptr, nullptr);
        }
    }
    else
    {
        result->Wait();
    }
    // The result is set as the body's last step: the thread is ending, and
    // the joiner waits for it.
    return result->Get();
}
