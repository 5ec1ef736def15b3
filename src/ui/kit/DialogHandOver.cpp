/*
 * Lets a worker thread hand a request to the GUI thread and sleep until it is answered.
 * HandOverAndWait lists the request and posts its event; the GUI side finds it with
 * GetPendingWorkerRequest and wakes the worker through FinishWorkerRequest. dialogMutex guards the
 * list and the finished flags, posterLock only the poster.
 */
#include "DialogHandOver.h"

#include <algorithm>
#include <vector>

std::mutex dialogMutex;
std::condition_variable dialogCondition;

namespace
{
std::mutex posterLock;
WorkerRequestPoster requestPoster;

// The requests whose workers wait, under dialogMutex. The GUI side looks a
// payload up here before it touches it, so an event that outlives its
// request is never followed.
std::vector<WorkerRequest*> pendingRequests;

void ForgetPending(WorkerRequest* request)
{
    pendingRequests.erase(std::remove(pendingRequests.begin(), pendingRequests.end(), request),
                          pendingRequests.end());
}
} // namespace

void SetWorkerRequestPoster(WorkerRequestPoster poster)
{
    std::lock_guard<std::mutex> guard(posterLock);
    requestPoster = std::move(poster);
}

bool PostKitThreadEvent(const wxThreadEvent& event)
{
    WorkerRequestPoster poster;
    {
        std::lock_guard<std::mutex> guard(posterLock);
        // The copy is called after posterLock is released, so a poster may itself call
        // SetWorkerRequestPoster without deadlock.
        poster = requestPoster;
    }
    return poster && poster(event);
}

bool HandOverAndWait(WorkerRequest& request, int eventId)
{
    WorkerRequestPoster poster;
    {
        std::lock_guard<std::mutex> guard(posterLock);
        poster = requestPoster;
    }
    std::unique_lock<std::mutex> lock(dialogMutex);
    request.finished = false;
    pendingRequests.push_back(&request);
    const WorkerRequestEvent event(eventId, &request);
    // Posting happens under dialogMutex, so the request cannot be finished before the wait begins.
    // The poster must only queue the event: handling it at once on this thread would lock the
    // mutex twice.
    if (!poster || !poster(event))
    {
        ForgetPending(&request);
        return false;
    }
    dialogCondition.wait(lock, [&request] { return request.finished; });
    return true;
}

void FinishWorkerRequest(WorkerRequest& request)
{
    {
        // Both changes share one lock, because the worker may destroy the request once it wakes.
        std::lock_guard<std::mutex> lock(dialogMutex);
        request.finished = true;
        ForgetPending(&request);
    }
    dialogCondition.notify_all();
}

WorkerRequest* GetPendingWorkerRequest(const wxThreadEvent& event)
{
    const auto* carrier = dynamic_cast<const WorkerRequestEvent*>(&event);
    if (!carrier)
        return nullptr;
    WorkerRequest* request = carrier->GetRequest();
    std::lock_guard<std::mutex> lock(dialogMutex);
    return std::find(pendingRequests.begin(), pendingRequests.end(), request) != pendingRequests.end()
               ? request
               : nullptr;
}

void WakeWorkerRequest(wxThreadEvent& event)
{
    if (WorkerRequest* request = GetPendingWorkerRequest(event))
        FinishWorkerRequest(*request);
}

void ReleaseWorkerRequests()
{
    {
        std::lock_guard<std::mutex> lock(dialogMutex);
        // Released workers also get true from HandOverAndWait, just as answered ones do.
        for (WorkerRequest* request : pendingRequests)
            request->finished = true;
        pendingRequests.clear();
    }
    dialogCondition.notify_all();
}
