#pragma once
// The carrier of long job operations (export, reading and writing job
// files, reading and linking variable data): one operation on a thread of
// its own while the main window waits in its busy loop. Operations are
// serialised by WorkerLock; the end of each is signalled by thread event
// 2242, which ends the busy loop.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <wx/string.h>
#include <wx/thread.h>

class CProstredi;
class ControllerMainWindow;

// Operation codes; 1, 5, 6 and 7 run nothing.
enum WorkThreadType : int
{
    WorkExportJob = 0,
    WorkReadJob = 2,
    WorkLoadImpositions = 3,
    WorkWriteJob = 4,
    WorkReadDataFile = 8,
    WorkCheckMarkLinks = 9,
};

inline constexpr int EndWorkerWaitEventId = 2242;

// Held by a worker body from its first step to its last: one operation at
// a time, and the application's exit and the main window's destruction
// take it to wait for a running one.
std::mutex& WorkerLock();
// Bodies that have started and whose operation has not yet returned. The
// background check and the variable-data search do not start while it is
// non-zero.
std::atomic<int>& WorkerRunningCount();

// The result of one operation, shared by the starter and the thread: the
// thread owns its share, so a starter that stops waiting leaves nothing
// dangling.
class WorkResult
{
public:
    void Set(bool value);
    bool IsReady() const;
    // Waits until the operation has returned (at most the time given;
    // a negative time waits without limit); true when it has.
    bool Wait(int milliseconds = -1) const;
    bool Get() const;

private:
    mutable std::mutex lock;
    mutable std::condition_variable ready;
    bool done = false;
    bool result = false;
};

// What the worker asks of the application above the controller. Each may
// be left empty.
struct WorkerServices
{
    // Queues thread event 2242 to the application object (any thread).
    // Empty: the end is delivered by calling EndWorkerWait directly.
    std::function<void()> postEndWait;
    // Starts the thread; false when it could not be started. Empty: the
    // thread library's create and run.
    std::function<bool(wxThread& thread)> startThread;
    // Tells the user that a long operation could not be started. Empty:
    // the error goes to the log.
    std::function<void(const wxString& text)> reportStartFailure;
};
void SetWorkerServices(const WorkerServices& services);
WorkerServices GetWorkerServices();

// GUI thread, on event 2242: the main window that waits for a worker
// leaves its busy loop once that worker's result is there, unless it was
// already told to.
void EndWorkerWait();

// One operation on a joinable thread: the starter waits for its result and
// then joins it, so no worker outlives the operation (a detached thread could
// still be ending while the program exits). The operation owns its
// arguments.
class WorkThread : public wxThread
{
public:
    WorkThread(CProstredi* controller, int type, std::function<bool()> operation,
               std::shared_ptr<WorkResult> result);

    int GetType() const { return type; }

protected:
    ExitCode Entry() override;

private:
    CProstredi* controller;
    int type;
    std::function<bool()> operation;
    std::shared_ptr<WorkResult> result;
};

// For RunWorkThread: the window whose busy loop waits for the worker with
// that result; the loop is left only once the result is there.
void SetWorkerWaitWindow(ControllerMainWindow* window, std::shared_ptr<const WorkResult> result);
