#pragma once
// The main window's waiting: the busy loop in which the GUI thread waits for
// the engine or a worker thread without blocking, the wait dialog that
// appears when the wait lasts, the dialogs that worker threads have the GUI
// thread show, and the close refused while busy.
//
// How the frame uses it (one member `BusyLoop busy{this, GetSystemTiming(),
// hooks}` made in the constructor, destroyed before the frame's windows):
// - BusyWindow: HasWaitDialog -> IsWaitShown, RunsBusyLoop -> IsLoopRunning,
//   EndWaitDialog(force) -> EndBusy(force); OpenProgressDialog calls
//   SuspendWaitDialog first, CloseProgressDialog ProgressDialogClosed(its
//   last text) after.
// - ControllerMainWindow: IsInBusyLoop, RunBusyLoop(message), ExitBusyLoop.
// - CommandQueue::Hooks: runBusyLoop, isBusyLoopRunning, exitBusyLoop.
// - ApplicationServices.showWorkerRequest -> ShowWorkerRequest; isBusy ->
//   !IsLoopRunning() && !IsWaitShown().
// - The idle update calls EndBusy(false); the destructor EndBusy(true).
// - OnClose: `if (busy.VetoCloseWhileBusy(event)) return;` first.
// - The splash: SetSplash(ShowSplash(this)) after creating the frame,
//   CloseSplash() once the frame is shown (see Splash.h).
// - Closing: wait for the check and search threads with
//   WaitAnsweringWorkerDialogs (WorkerDialogWait.h), never under the
//   worker lock.
// - hooks: isApplicationActive (the application's active flag),
//   dropPalettesStayOnTop, isProgressShown / renewProgressDisabler (the
//   busy state's progress dialog), runDeferredWork
//   (GetBusyState().RunDeferredWork), canvas (window 7359).

#include "GtkScreen.h"
#include "MainTiming.h"
#include "wxMoment.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <wx/string.h>
#include <wx/weakref.h>

class wxCloseEvent;
class wxGUIEventLoop;
class wxThreadEvent;
class wxWindow;

struct BusyLoopHooks
{
    std::function<bool()> isApplicationActive;   // true
    std::function<void()> dropPalettesStayOnTop; // nothing
    std::function<bool()> isProgressShown;       // false
    // Disables every window but the progress dialog and raises it.
    std::function<void()> renewProgressDisabler; // nothing
    // The busy state's work held back while the loop ran.
    std::function<void()> runDeferredWork; // nothing
    std::function<wxWindow*()> canvas;     // none
};

class BusyLoop
{
public:
    static constexpr int WaitDelayMs = 200;
    static constexpr int QuickLoopGapMs = 50;

    BusyLoop(wxWindow* frame, MainTiming& timing, BusyLoopHooks hooks);
    ~BusyLoop();
    BusyLoop(const BusyLoop&) = delete;
    BusyLoop& operator=(const BusyLoop&) = delete;

    // Runs the nested loop with every top-level window disabled until
    // ExitBusyLoop; never nested (a caller checks IsLoopRunning first; a
    // call while one runs returns false at once).
    bool RunBusyLoop(const wxString& message);
    // Ends the running loop, once; nothing when none runs. Called from
    // another thread (the unload drops the engine command a wait is for),
    // the exit is handed to the GUI thread and ends the loop there, also when
    // that thread has queued the command but not yet entered the loop.
    void ExitBusyLoop();
    // Closes the wait dialog; without force not before it was up 200 ms.
    void EndBusy(bool force);
    void SuspendWaitDialog();
    void ResumeWaitDialog(const wxString& message, bool raiseAfter);
    // The engine's progress dialog closed: once no such dialog is left the
    // wait dialog comes back with the dialog's last text.
    void ProgressDialogClosed(const wxString& message);
    void SetBusyMessage(const wxString& message);
    // Timer 1002.
    void OnWaitTimer();

    // A worker's message box, file or font dialog (2241, 2246, 2249), shown
    // with the wait dialog out of the way; a request already answered is
    // left alone.
    void ShowWorkerRequest(wxThreadEvent& event);
    // The bracket around one such dialog; run shows it and answers.
    void RunWorkerDialog(const std::function<void()>& run);

    // The close of the window is refused while the loop runs or the wait
    // dialog is up: vetoed when the event allows it, ignored otherwise.
    // True when the close must not go on.
    bool VetoCloseWhileBusy(wxCloseEvent& event);

    void SetSplash(wxMoment* splash);
    bool HasSplash() const;
    void CloseSplash();

    bool IsLoopRunning() const { return loopRunning; }
    bool IsExitRequested() const { return exitRequested; }
    bool IsWaitShown() const { return waitShown; }
    bool IsWaitSuspended() const { return waitSuspended; }
    bool IsReshowPending() const { return reshowPending; }
    int GetSuspendCount() const { return suspendCount; }
    int GetQuickLoopCount() const { return quickLoopCount; }
    bool IsWaitTimerRunning() const;
    const wxString& GetBusyMessage() const { return busyMessage; }
    // The open wait dialog (window 7536 unless it is the splash), or null.
    wxMoment* FindWaitDialog() const;

private:
    void StartWaitTimer();
    void DisableTopLevels();
    void EnableTopLevels();
    void OpenWaitDialog();
    void RaiseFrame();

    wxWindow* frame;
    // The loop's state is this thread's (the one that made the loop).
    std::thread::id guiThread = std::this_thread::get_id();
    // False once this object is gone: an exit handed over by another
    // thread may still wait in the frame's queue.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    MainTiming& timing;
    BusyLoopHooks hooks;
    std::unique_ptr<MainTimer> waitTimer;
    wxGUIEventLoop* loop = nullptr;
    std::vector<wxWeakRef<wxWindow>> disabled;
    // The windows' focus before they were disabled (GTK leaves a disabled
    // window's focus nowhere), given back once they are enabled again.
    std::unique_ptr<KeptFocus> keptFocus;
    wxWeakRef<wxMoment> splash;

    wxString busyMessage;
    bool loopRunning = false;
    bool exitRequested = false;
    bool reshowPending = false;
    bool waitShown = false;
    bool waitSuspended = false;
    int suspendCount = 0;
    int quickLoopCount = 0;
    bool raiseWhenWaitEnds = false;
    int64_t waitShownAt = NoTime;
    int64_t lastLoopEnd = NoTime;
};
