#pragma once
// How a worker thread has a dialog shown on the GUI thread: the message box,
// the file dialog and the font dialog all hand their request over the same
// way. The worker posts a thread event carrying the request and waits; the
// GUI thread runs the dialog, stores the answer in the request and marks it
// finished. One mutex and one condition serve every kind of request.
//
// Every request has a finished flag of its own, read and written under the
// dialog mutex: a wake-up given before the worker waits is not lost (the
// worker holds the mutex from before it posts until it waits, and then
// waits for its flag), and a wake-up meant for one request never releases
// the worker of another. The GUI side never holds the dialog mutex while a
// dialog is shown.
//
// Lock order: dialogMutex, then whatever the poster locks.

#include <condition_variable>
#include <functional>
#include <mutex>

#include <wx/event.h>

extern std::mutex dialogMutex;
extern std::condition_variable dialogCondition;

// The thread events that carry worker requests to the application.
namespace WorkerRequestId
{
constexpr int Message = 2241;
constexpr int FileDialog = 2246;
constexpr int FontDialog = 2249;
}

// The part every request shares: its finished flag. A request lives on the
// worker's stack or heap for the whole hand-over.
class WorkerRequest
{
public:
    WorkerRequest() = default;
    WorkerRequest(const WorkerRequest&) : WorkerRequest() {}
    WorkerRequest& operator=(const WorkerRequest&) { return *this; }
    virtual ~WorkerRequest() = default;

private:
    friend bool HandOverAndWait(WorkerRequest& request, int eventId);
    friend void FinishWorkerRequest(WorkerRequest& request);
    friend void ReleaseWorkerRequests();
    bool finished = false;
};

// The thread event of a worker request: it carries the request's address.
class WorkerRequestEvent : public wxThreadEvent
{
public:
    WorkerRequestEvent(int id, WorkerRequest* request) : wxThreadEvent(wxEVT_THREAD, id), request(request) {}
    wxEvent* Clone() const override { return new WorkerRequestEvent(*this); }
    WorkerRequest* GetRequest() const { return request; }

private:
    WorkerRequest* request;
};

// Posts a thread event to the application object; false when there is none
// to take it. The application installs it at its start.
using WorkerRequestPoster = std::function<bool(const wxThreadEvent& event)>;
void SetWorkerRequestPoster(WorkerRequestPoster poster);
// Posts a thread event of the kit's own (no worker waits for it) the same
// way; false when nobody takes it.
bool PostKitThreadEvent(const wxThreadEvent& event);

// Worker side: posts the request as the thread event and waits until the GUI
// side has finished it. False, at once, when the event could not be posted:
// the request then keeps its preset answer.
bool HandOverAndWait(WorkerRequest& request, int eventId);

// GUI side: the request is answered. Marks it finished and wakes the
// waiting workers; the request must not be used afterwards.
void FinishWorkerRequest(WorkerRequest& request);

// The request an event carries while its worker still waits for it; null
// for any other event or a request already finished.
WorkerRequest* GetPendingWorkerRequest(const wxThreadEvent& event);
template <class Request> Request* GetPendingRequest(const wxThreadEvent& event)
{
    return dynamic_cast<Request*>(GetPendingWorkerRequest(event));
}

// The application's answer to a worker request when no main window can show
// it: the worker goes on with its preset answer.
void WakeWorkerRequest(wxThreadEvent& event);

// The GUI thread ends: every request still waiting is released with its
// preset answer (its event will never be handled).
void ReleaseWorkerRequests();
