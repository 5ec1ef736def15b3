#include "WorkThread.h"

#include "CProstredi.h"

#include <chrono>
#include <exception>

#include <wx/app.h>
#include <wx/log.h>

namespace
{
std::mutex servicesLock;
WorkerServices installedServices;

// The window whose busy loop waits for the running worker, and whether it
// was told to leave the loop. Both are the GUI thread's.
ControllerMainWindow* waitWindow = nullptr;
std::shared_ptr<const WorkResult> waitResult;
bool waitWindowTold = false;
} // namespace

std::mutex& WorkerLock()
{
    static std::mutex lock;
    return lock;
}

std::atomic<int>& WorkerRunningCount()
{
    static std::atomic<int> count{0};
    return count;
}

void WorkResult::Set(bool value)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        result = value;
        done = true;
    }
    ready.notify_all();
}

bool WorkResult::IsReady() const
{
    std::lock_guard<std::mutex> guard(lock);
    return done;
}

bool WorkResult::Wait(int milliseconds) const
{
    std::unique_lock<std::mutex> guard(lock);
    if (milliseconds < 0)
    {
        ready.wait(guard, [this] { return done; });
        return true;
    }
    return ready.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return done; });
}

bool WorkResult::Get() const
{
    std::lock_guard<std::mutex> guard(lock);
    return done && result;
}

void SetWorkerServices(const WorkerServices& services)
{
    std::lock_guard<std::mutex> guard(servicesLock);
    installedServices = services;
}

WorkerServices GetWorkerServices()
{
    std::lock_guard<std::mutex> guard(servicesLock);
    return installedServices;
}

void SetWorkerWaitWindow(ControllerMainWindow* window, std::shared_ptr<const WorkResult> result)
{
    waitWindow = window;
    waitResult = std::move(result);
    waitWindowTold = false;
}

void EndWorkerWait()
{
    // An end event of an operation that nobody waited for in the loop
    // (one run without a window) must not end the wait for this one.
    if (waitWindow && waitResult && waitResult->IsReady() && !waitWindowTold && waitWindow->IsInBusyLoop())
    {
        waitWindowTold = true;
        waitWindow->ExitBusyLoop();
    }
}

WorkThread::WorkThread(CProstredi* controller, int type, std::function<bool()> operation,
                       std::shared_ptr<WorkResult> result)
    : wxThread(wxTHREAD_JOINABLE), controller(controller), type(type),
      operation(std::move(operation)), result(std::move(result))
{
}

wxThread::ExitCode WorkThread::Entry()
{
    ++WorkerRunningCount();
    std::lock_guard<std::mutex> serial(WorkerLock());
    // An edit that is cloning the document or taking an undo step finishes
    // before the operation looks at the document.
    if (controller)
    {
        std::lock_guard<std::mutex> pass(controller->GetDocumentLock());
    }
    bool value = false;
    if (operation)
    {
        try
        {
            value = operation();
        }
        catch (const std::exception& e)
        {
            wxLogError("A background operation failed: %s", e.what());
        }
        catch (...)
        {
            wxLogError("A background operation failed.");
        }
    }
    // Counted down first, so that whoever sees the result also sees the
    // operation gone.
    --WorkerRunningCount();
    result->Set(value);

    const WorkerServices services = GetWorkerServices();
    if (services.postEndWait)
        services.postEndWait();
    else if (wxTheApp)
        wxTheApp->CallAfter(&EndWorkerWait);
    return nullptr;
}
