#pragma once
// The GUI side's busy state: the stack of running actions that must not
// overlap, the events held back until the main window is free, the engine
// progress share and gauge, the hot-folder light and the windows that drew
// an unavailable preview.
//
// Locks: the busy lock is a flag with an owner under `lock`, not a mutex,
// because the thread that ends the last action need not be the one that
// began the first; likewise the progress lock is a flag under `lock`, taken
// by the thread that asked for the dialog and released by the GUI thread.
// `lock` itself is never held while calling out.

#include "PendingEvt.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include <wx/string.h>

// The main window as the busy state drives it. GUI thread only.
class BusyWindow
{
public:
    virtual ~BusyWindow() = default;
    virtual bool HasWaitDialog() const = 0;
    virtual bool RunsBusyLoop() const = 0;
    // Ends the wait-dialog state (force: at once).
    virtual void EndWaitDialog(bool force) = 0;
    virtual bool IsDeliveryTimerRunning() const = 0;
    // Starts the one-shot timer whose work is ProcessPendingEvents.
    virtual void StartDeliveryTimer(int milliseconds) = 0;
    virtual bool IsDelivering() const = 0;
    virtual void RequestRedraw() = 0;
    virtual void SetHotFolderLight(int state) = 0;
    // A message box of kind 3 with the main window as parent; returns the
    // answer (1 OK, 32 skip the rest). buttons: 1 OK, 33 OK and skip.
    virtual int ShowMessage(const wxString& title, const wxString& text, int buttons) = 0;
    virtual void Close() = 0;
    // Brings the window's state up to date when the application becomes
    // active.
    virtual void UpdateOnActivation() = 0;
    // The progress dialog with its window disabler; the window counts the
    // open dialogs and re-arms its wait dialog when the last one closes.
    virtual void OpenProgressDialog() = 0;
    virtual bool HasProgressDialog() const = 0;
    virtual int GetProgressValue() const = 0;
    // False when the user pressed stop.
    virtual bool UpdateProgress(int value) = 0;
    virtual void RenewProgressDisabler() = 0;
    virtual void CloseProgressDialog() = 0;
    // The display colours dialog, modal, over this window (the busy state
    // brackets it). A window without one opens nothing.
    virtual void ShowDisplayColours() {}
};

// What the busy state asks of the rest of the application. Every member may
// be left empty; the default answer is given beside it.
struct BusyServices
{
    std::function<bool()> isGuiThread;             // wxIsMainThread
    std::function<bool()> isApplicationActive;     // true
    std::function<bool()> isAborted;               // false
    std::function<bool()> isInteractiveCancelled;  // false
    std::function<bool()> isOpeningDocument;       // false
    std::function<bool()> isRestoringPalettes;     // false
    std::function<void()> dropStayOnTop;           // nothing
    std::function<bool()> isExportStopped;         // false
    std::function<void()> stopExport;              // nothing
    std::function<bool()> isJobReportOpen;         // false
    // Returns once no GUI-thread wait for the engine is running.
    std::function<void()> waitForGuiWait;          // nothing
    // An unload wait ran out of its bound: the line to report (a line on
    // the standard error stream).
    std::function<void(const wxString&)> reportUnloadTimeout;
    // A thread event to the application: id, integer, extra number, text.
    std::function<void(int, int, int, const wxString&)> postThreadEvent;
};

class BusyState
{
public:
    static constexpr int32_t MessageId = PendingEvt::MessageId;
    static constexpr int32_t DeliverEventId = 2225;
    static constexpr int32_t ProgressUpdateEventId = 2243;
    static constexpr int32_t ProgressOpenEventId = 2244;
    static constexpr int32_t ProgressCloseEventId = 2256;
    static constexpr int32_t RaiseMainWindowEventId = 2215;
    static constexpr int32_t CloseMainWindowEventId = 2203;
    static constexpr int CanvasWindowId = 7359;

    // The lists default to the application's two lists.
    BusyState();
    BusyState(PendingEvt& pendingList, PendingEvt& notificationList);
    BusyState(const BusyState&) = delete;
    BusyState& operator=(const BusyState&) = delete;

    void SetServices(const BusyServices& services);
    // GUI thread. null: no main window (also when it is destroyed, which
    // wakes WaitForGuiToClose).
    void SetMainWindow(BusyWindow* window);

    // Any thread. False: another action runs and this one must not start.
    bool BeginBusy(uint8_t kind);
    void EndBusy();
    bool IsBusy() const;
    bool IsInteractionBlocked() const;
    size_t GetBusyDepth() const;
    // How long the unload waits for the GUI: the host's GUI wait bound.
    static constexpr std::chrono::milliseconds UnloadWaitBound{30000};

    // At unload: waits (within the bound) until no action runs and keeps
    // the busy lock for good, so that no action starts while the windows
    // close. False, reported, when an action was still running at the end
    // of the bound; the hold is taken all the same.
    bool HoldBusyForUnload(std::chrono::milliseconds bound = UnloadWaitBound);
    // The unload is over: the hold ends, so that a later load starts free.
    void ReleaseUnloadHold();
    // The host thread at unload: holds the busy lock, lets a running
    // engine wait end, then asks the main window to close and waits until
    // it is gone. Each wait has the bound; false, reported, when an action
    // or the main window outlived it (the unload goes on rather than hang
    // the host).
    bool WaitForGuiToClose(std::chrono::milliseconds bound = UnloadWaitBound);

    // GUI thread only from here on, unless said otherwise.
    void PostToMainWindow(const Eventy& record);
    void RunDeferredWork();
    void ProcessPendingEvents();
    void ScheduleEventDelivery();
    void DeliverPendingEvent();
    void ShowPendingMessages();
    void ShowForwardedMessage(const wxString& text, bool warning, bool info, bool closeAfter);
    void DropPendingPreviewErrors();
    void ShowSelectColoursDialog();
    void SetRedrawAfterNotification() { redrawafternotice = true; }
    bool IsShowingMessages() const { return showingmessages; }
    bool IsMessageBoxOpen() const { return messageboxopen; }

    // Any thread: the sender asks for the dialog once and takes the
    // progress lock. False when one is already shown.
    bool RequestProgressDialog();
    // The GUI thread's work for thread event 2244.
    void OpenProgressDialog();
    void RenewProgressDisabler();
    // Any thread; see the source for the share and gauge arithmetic.
    bool UpdateEngineProgress(int32_t position, int32_t step, int32_t total);
    // Any thread; off the GUI thread it waits until the GUI has closed it.
    void CloseProgressDialog();
    bool IsProgressShown() const;
    int32_t GetProgressPosition() const;
    int32_t GetLastStep() const { return laststep; }
    void SetProgressBase(int32_t position);
    // An export starts: its steps count from 0 again and the gauge may not
    // move back.
    void ResetExportProgress();

    static int32_t ProgressShare(int32_t step, int32_t total);
    static int GaugeValue(int32_t position);

    void SetHotFolderState(int32_t state);
    int32_t GetHotFolderState() const;

    int FindThumbnailWindow(int id) const;
    void AddThumbnailWindow(int id);
    void ForgetThumbnailWindow(int id);
    // exists: whether a window id still names a window; stopPreviewJobs
    // stops the thumbnail cache's pending jobs and answers whether it did;
    // refreshPageStrips refreshes the main window's page strips.
    bool RefreshThumbnailWindows(bool stopPending, const std::function<bool(int)>& exists,
                                 const std::function<bool()>& stopPreviewJobs,
                                 const std::function<void()>& refreshPageStrips);

private:
    bool OnGuiThread() const;
    bool IsDroppingEvents() const;
    wxString HeldBackText() const;
    bool CanStartTimer() const;
    bool HasOtherPlainMessage() const;
    void ReportUnloadTimeout(const wxString& text) const;

    PendingEvt& pending;
    PendingEvt& notifications;
    BusyServices services;
    BusyWindow* window = nullptr;
    // Whether a main window exists, for threads that must not touch it.
    bool windowalive = false;

    mutable std::mutex lock;
    std::condition_variable released;
    std::vector<int32_t> stack;
    bool busyheld = false;
    bool heldforunload = false;

    bool progressshown = false;
    bool progresslocked = false;
    bool maygoback = false;
    int32_t baseposition = 0;
    int32_t share = 0;
    int32_t position = 0;
    int32_t laststep = 0;

    bool showingmessages = false;
    bool messageboxopen = false;
    bool redrawafternotice = false;
    int32_t hotfolderstate = 1;
    std::vector<int> thumbnailwindows;
};

// The application's one busy state.
BusyState& GetBusyState();
