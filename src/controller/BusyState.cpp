/*
 * Tracks running interface actions and uses that to decide when queued events and messages may
 * reach the main window. BeginBusy and EndBusy bracket an action on a stack, and EndBusy then
 * tries to deliver what PostToMainWindow had put into the pending and notification lists. The
 * unload claims the same busy flag through HoldBusyForUnload, and the progress dialog has its own
 * handshake between worker and GUI thread. One mutex guards the stack, the flags that are waited
 * for and the progress position; the condition variable released signals changes to those flags.
 * Services and window are called with the mutex let go, since they may call back into this class.
 */
#include "BusyState.h"

#include "MessageText.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <wx/thread.h>

namespace
{
// A service that is not set gives the fallback, so callers need no check of their own. The
// fallback is an ordinary argument and is evaluated even when the service is set.
template <typename F, typename... A>
bool Ask(const F& f, bool fallback, A... args)
{
    return f ? f(args...) : fallback;
}

// A record that was counted more than once is shown as one text with its count: a count of 3 gives
// one message naming 3, not three messages.
wxString RepeatedText(const Eventy& record)
{
    if (record.count <= 1)
        return record.text;
    return FormatMsgIntStr(GetTextForKey("MSG/ERRORREPETITION"), record.count, record.text);
}
} // namespace

BusyState::BusyState() : BusyState(PendingEvents(), IncomingEvents()) {}

BusyState::BusyState(PendingEvt& pendingList, PendingEvt& notificationList)
    : pending(pendingList), notifications(notificationList)
{
}

void BusyState::SetServices(const BusyServices& newServices) { services = newServices; }

// windowalive repeats the state of the pointer under the lock, because WaitForGuiToClose waits for
// it. Passing null here is what ends that wait.
void BusyState::SetMainWindow(BusyWindow* newWindow)
{
    window = newWindow;
    std::lock_guard<std::mutex> guard(lock);
    windowalive = newWindow != nullptr;
    released.notify_all();
}

bool BusyState::OnGuiThread() const { return Ask(services.isGuiThread, wxIsMainThread()); }

// Returns false when the unload holds the lock. Only a call that returned true may be paired with
// EndBusy, or the stack would lose another action's entry. A kind other than 0 also blocks
// interaction while it is on top of the stack.
bool BusyState::BeginBusy(uint8_t kind)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // The unload's hold refuses everything, also while an action that
        // outlived the unload's wait still runs.
        if ((busyheld && stack.empty()) || heldforunload)
            return false;
        // Nested actions, and actions begun while another runs, are counted
        // on the same stack; the first one takes the busy lock.
        busyheld = true;
        stack.push_back(kind);
    }
    if (!Ask(services.isRestoringPalettes, false) && services.dropStayOnTop)
        services.dropStayOnTop();
    // The window is touched on the GUI thread only; an action begun on a worker leaves the wait
    // dialog as it is.
    if (window && OnGuiThread())
        window->EndWaitDialog(true);
    return true;
}

void BusyState::EndBusy()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // A call on an empty stack removes nothing.
        if (!stack.empty())
            stack.pop_back();
        // The last action may end on another thread than the first began:
        // the flag allows that. The hold of the unload stays.
        if (stack.empty() && !heldforunload)
        {
            busyheld = false;
            released.notify_all();
        }
    }
    // While message boxes are being shown, their own loop goes through the list; delivering from
    // here would open another box on top.
    if (!showingmessages)
        RunDeferredWork();
}

// Waits at most bound for running actions to end, then takes the hold in either case. The result
// tells whether the actions had ended in time.
bool BusyState::HoldBusyForUnload(std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> guard(lock);
    bool freed = true;
    if (busyheld || !stack.empty())
    {
        // The mutex is not recursive, so it is let go while the service runs. An action that ends
        // in this gap is not missed, because wait_for tests the condition before it sleeps.
        guard.unlock();
        if (services.postThreadEvent)
            services.postThreadEvent(RaiseMainWindowEventId, 0, 0, wxString());
        guard.lock();
        freed = released.wait_for(guard, bound, [this] { return !busyheld && stack.empty(); });
    }
    // Even over a running action the hold is taken: when that action ends
    // the lock stays with the unload.
    busyheld = true;
    heldforunload = true;
    // Copied under the lock, for the report made after it is let go.
    const size_t running = stack.size();
    guard.unlock();
    if (!freed)
        ReportUnloadTimeout(wxString::Format(
            wxS("Vorlex Radozur: %zu interface action(s) still running after %lld ms at unload; "
                "unloading without them"),
            running, static_cast<long long>(bound.count())));
    return freed;
}

void BusyState::ReleaseUnloadHold()
{
    std::lock_guard<std::mutex> guard(lock);
    if (!heldforunload)
        return;
    heldforunload = false;
    // If an action still runs, the busy flag stays set and that action's EndBusy clears it.
    if (stack.empty())
    {
        busyheld = false;
        released.notify_all();
    }
}

// Takes the unload's hold first, so that no new action begins, and then asks the main window to
// close. SetMainWindow with null must come from another thread, as this one is blocked meanwhile.
// The two waits have a bound each: with 5000 ms they can take 10000 ms together, besides
// waitForGuiWait.
bool BusyState::WaitForGuiToClose(std::chrono::milliseconds bound)
{
    bool ended = HoldBusyForUnload(bound);
    if (services.waitForGuiWait)
        services.waitForGuiWait();
    std::unique_lock<std::mutex> guard(lock);
    if (!windowalive)
        return ended;
    guard.unlock();
    if (services.postThreadEvent)
        services.postThreadEvent(CloseMainWindowEventId, 0, 0, wxString());
    guard.lock();
    // The window has closed, but the result is still false when an action outlived the first wait.
    if (released.wait_for(guard, bound, [this] { return !windowalive; }))
        return ended;
    guard.unlock();
    ReportUnloadTimeout(wxString::Format(
        wxS("Vorlex Radozur: the main window did not close within %lld ms at unload"),
        static_cast<long long>(bound.count())));
    return false;
}

void BusyState::ReportUnloadTimeout(const wxString& text) const
{
    if (services.reportUnloadTimeout)
        services.reportUnloadTimeout(text);
    else
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
}

size_t BusyState::GetBusyDepth() const
{
    std::lock_guard<std::mutex> guard(lock);
    return stack.size();
}

// A wait dialog counts as busy even with an empty stack. GetBusyDepth takes the lock itself, so
// this must not be called with the lock held.
bool BusyState::IsBusy() const
{
    if (window && window->HasWaitDialog())
        return true;
    return GetBusyDepth() > 0;
}

bool BusyState::IsInteractionBlocked() const
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // Only the top entry decides: with kinds 1 and then 0 on the stack, the stack does not
        // block until the 0 is popped.
        if (!stack.empty() && stack.back() != 0)
            return true;
    }
    if (window && (window->HasProgressDialog() || window->RunsBusyLoop() || window->HasWaitDialog()))
        return true;
    return false;
}

bool BusyState::IsDroppingEvents() const
{
    return Ask(services.isAborted, false) || Ask(services.isInteractiveCancelled, false);
}

// The text of messages that stay queued while a document opens. The callers hand it to both
// HasOtherText and Take, so that the test and the removal agree on what can be delivered.
wxString BusyState::HeldBackText() const
{
    return Ask(services.isOpeningDocument, false) ? GetTextForKey("MSG/PREVIEWERROR") : wxString();
}

// A true result includes that window is set, so callers use the pointer without a check. Without
// the service the application counts as active.
bool BusyState::CanStartTimer() const
{
    return window && Ask(services.isApplicationActive, true) && !IsInteractionBlocked() &&
           !window->IsDeliveryTimerRunning();
}

void BusyState::PostToMainWindow(const Eventy& record)
{
    // Dropped records are not queued, so they do not turn up later.
    if (IsDroppingEvents() || !window)
        return;
    switch (record.id)
    {
    case 2209:
    case 2211:
    case 2213:
    case MessageId:
        notifications.AddOrCount(record);
        notifications.RemoveEqualTo(pending);
        if (CanStartTimer())
            window->StartDeliveryTimer(50);
        break;
    default:
        // No timer is started for these; they wait for the next EndBusy or ProcessPendingEvents.
        pending.AddOrCount(record);
        break;
    }
}

void BusyState::RunDeferredWork()
{
    if (showingmessages)
        return;
    // Delivers one record at once if the window is free for it; otherwise a longer timer of 500
    // tries again, against 50 elsewhere.
    if (pending.HasOtherText(HeldBackText()) && window && !window->IsDelivering())
        DeliverPendingEvent();
    else if (CanStartTimer())
        window->StartDeliveryTimer(500);
}

void BusyState::ProcessPendingEvents()
{
    if (!window || IsInteractionBlocked() || window->IsDelivering())
        return;
    // The redraw waits until both lists are empty and is then requested once, as the flag is
    // cleared with it.
    if (pending.IsEmpty() && notifications.IsEmpty() && redrawafternotice)
    {
        window->RequestRedraw();
        redrawafternotice = false;
    }
    // Notices wait in their own list only while something blocks; once the
    // window is free they join the pending list, or they would never be
    // delivered outside an export's end.
    notifications.MoveAllTo(pending);
    if (pending.HasOtherText(HeldBackText()))
        DeliverPendingEvent();
    // One call delivers at most one record and leaves the rest to the timer. The window is tested
    // again because the delivery may have shown a message that closes it.
    if (pending.HasOtherText(HeldBackText()) && window && !window->IsDeliveryTimerRunning())
        window->StartDeliveryTimer(50);
}

void BusyState::ScheduleEventDelivery()
{
    if (!window)
        return;
    window->UpdateOnActivation();
    // Unlike CanStartTimer this ignores the busy stack and the progress dialog;
    // ProcessPendingEvents tests both itself before it delivers.
    if (!window->RunsBusyLoop() && !window->HasWaitDialog() && !window->IsDeliveryTimerRunning())
        window->StartDeliveryTimer(50);
}

void BusyState::DeliverPendingEvent()
{
    if (IsDroppingEvents())
        return;
    // The oldest record that is not held back while a document opens.
    const Eventy record = pending.Take(0, HeldBackText());
    // An id of 0 means that nothing could be taken. A real record has left the list before it is
    // shown, so events handled while its box is open cannot deliver it again.
    if (record.id == 0)
        return;
    if (record.id == MessageId)
        ShowForwardedMessage(RepeatedText(record), record.flag1, record.flag2, record.flag3);
    else if (services.postThreadEvent)
        services.postThreadEvent(DeliverEventId, record.id, record.value, record.text);
}

void BusyState::ShowPendingMessages()
{
    if (IsDroppingEvents())
        return;
    notifications.MoveAllTo(pending);
    // Keeps EndBusy and RunDeferredWork from delivering while a box of this loop is open.
    showingmessages = true;
    const wxString heldback = HeldBackText();
    for (;;)
    {
        // Takes message records only; other events stay in the pending list for the normal
        // delivery.
        const Eventy record = pending.Take(MessageId, heldback);
        if (record.id != MessageId)
            break;
        ShowForwardedMessage(RepeatedText(record), record.flag1, record.flag2, record.flag3);
    }
    showingmessages = false;
}

// The message being shown has already been taken from the list, so a match here is a further one.
bool BusyState::HasOtherPlainMessage() const
{
    for (size_t i = 0; i < pending.GetCount(); ++i)
        if (pending[i].IsMessage())
            return true;
    return false;
}

void BusyState::ShowForwardedMessage(const wxString& text, bool warning, bool info, bool closeAfter)
{
    if (!window)
        return;
    // Info wins over warning when both flags are set.
    const wxString title = GetTextForKey(info ? "MSG/INFO" : warning ? "MSG/WARNING" : "MSG/ERROR");
    const bool plain = !warning && !info && !closeAfter;
    // The second choice is offered only for a plain error with more messages waiting. Its answer,
    // 32, empties the list of them below.
    const int buttons = plain && HasOtherPlainMessage() ? 33 : 1;
    // Restored rather than cleared: inside ShowPendingMessages the flag has to stay true for the
    // rest of the loop.
    const bool wasshowing = showingmessages;
    messageboxopen = true;
    showingmessages = true;
    const int answer = window->ShowMessage(title, text, buttons);
    messageboxopen = false;
    showingmessages = wasshowing;
    if (answer == 32)
        pending.RemoveAllMessages();
    if (closeAfter)
        window->Close();
}

// Such a message may be in either list, depending on whether the notices have been moved to
// pending yet.
void BusyState::DropPendingPreviewErrors()
{
    const wxString text = GetTextForKey("MSG/PREVIEWERROR");
    pending.RemoveMessages(text);
    notifications.RemoveMessages(text);
}

void BusyState::ShowSelectColoursDialog()
{
    if (!BeginBusy(1))
        return;
    if (window)
        window->ShowDisplayColours();
    EndBusy();
}

// Returns false when a dialog is already requested or shown, so only one caller owns it at a time.
// The owner then sets progresslocked, which CloseProgressDialog clears on the GUI thread.
bool BusyState::RequestProgressDialog()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (progressshown)
            return false;
        progressshown = true;
        baseposition = 0;
        share = 0;
    }
    if (OnGuiThread())
    {
        if (window)
            window->OpenProgressDialog();
    }
    else if (services.postThreadEvent)
        services.postThreadEvent(ProgressOpenEventId, 0, 0, wxString());
    std::unique_lock<std::mutex> guard(lock);
    released.wait(guard, [this] { return !progresslocked; });
    progresslocked = true;
    return true;
}

void BusyState::OpenProgressDialog()
{
    // The request may come from a posted event, and the dialog can have been closed again before
    // that event is handled.
    if (!IsProgressShown())
        return;
    maygoback = false;
    if (window && !window->HasProgressDialog())
        window->OpenProgressDialog();
}

void BusyState::RenewProgressDisabler()
{
    if (window && window->HasProgressDialog())
        window->RenewProgressDisabler();
}

// Gives a step's part of a tenth of the 1000 positions: step 1 of 4 gives 24, step 4 of 4 gives
// 99. The total must not be 0; UpdateEngineProgress calls this only for a total above 0.
int32_t BusyState::ProgressShare(int32_t step, int32_t total)
{
    // 1 - 0.9 is a hair below 0.1: the last step of a share ends at 99,
    // leaving the next base position to reach the hundred.
    const double tenth = 1.0 - 0.9;
    return static_cast<int32_t>(static_cast<double>(step) * 1000.0 * tenth / total);
}

int BusyState::GaugeValue(int32_t position)
{
    // Fast at first and slower towards the end, where the saving waits.
    const double p = position;
    // Position 100 gives 55, 500 gives 375 and 999 gives 998.
    return static_cast<int>(p * p * 0.0005 + p * 0.5);
}

// Returns false when the export should stop. On a worker thread the position is only stored and
// posted; the gauge itself is moved on the GUI thread.
bool BusyState::UpdateEngineProgress(int32_t newPosition, int32_t step, int32_t total)
{
    bool shown = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (total > 0)
        {
            share = ProgressShare(step, total);
            // With a total the passed position is replaced: base 300 and step 1 of 4 give 324. The
            // cap of 999 keeps a share from reaching the end of the scale.
            newPosition = std::min(baseposition + share, 999);
        }
        position = newPosition;
        shown = progressshown;
    }
    if (!OnGuiThread())
    {
        if (!shown)
            return true;
        if (Ask(services.isExportStopped, false))
            return false;
        if (services.postThreadEvent)
            services.postThreadEvent(ProgressUpdateEventId, newPosition, step, wxString());
        return true;
    }
    if (!window || !window->HasProgressDialog())
        return true;
    if (step > 0)
        laststep = step;
    int value = GaugeValue(newPosition);
    // Unless going back is allowed, the value shown is the lower limit, so a smaller position does
    // not pull the gauge back.
    if (!maygoback)
        value = std::max(value, window->GetProgressValue());
    const bool carryon = window->UpdateProgress(value);
    if (!carryon && services.stopExport)
        services.stopExport();
    return carryon;
}

// On a worker thread this posts the close and blocks until the GUI thread has run the part below.
void BusyState::CloseProgressDialog()
{
    if (!OnGuiThread())
    {
        if (services.postThreadEvent)
            services.postThreadEvent(ProgressCloseEventId, 0, 0, wxString());
        std::unique_lock<std::mutex> guard(lock);
        released.wait(guard, [this] { return !progresslocked; });
        return;
    }
    if (window && window->HasProgressDialog())
        window->CloseProgressDialog();
    // Taken after the dialog is closed, so a waiting worker goes on only when it is gone.
    std::lock_guard<std::mutex> guard(lock);
    if (progressshown)
    {
        progresslocked = false;
        released.notify_all();
    }
    progressshown = false;
}

bool BusyState::IsProgressShown() const
{
    std::lock_guard<std::mutex> guard(lock);
    return progressshown;
}

int32_t BusyState::GetProgressPosition() const
{
    std::lock_guard<std::mutex> guard(lock);
    return position;
}

void BusyState::SetProgressBase(int32_t base)
{
    std::lock_guard<std::mutex> guard(lock);
    baseposition = base;
}

void BusyState::ResetExportProgress()
{
    std::lock_guard<std::mutex> guard(lock);
    laststep = 0;
    maygoback = false;
}

void BusyState::SetHotFolderState(int32_t state)
{
    hotfolderstate = state;
    if (window)
        window->SetHotFolderLight(state);
}

int32_t BusyState::GetHotFolderState() const
{
    // An open job report is shown as state 2 without changing the stored state, which counts again
    // once the report is closed.
    return Ask(services.isJobReportOpen, false) ? 2 : hotfolderstate;
}

int BusyState::FindThumbnailWindow(int id) const
{
    const auto found = std::find(thumbnailwindows.begin(), thumbnailwindows.end(), id);
    return found == thumbnailwindows.end() ? -1 : static_cast<int>(found - thumbnailwindows.begin());
}

// Ids are not checked for duplicates; ForgetThumbnailWindow removes one entry per call, the first
// it finds.
void BusyState::AddThumbnailWindow(int id) { thumbnailwindows.push_back(id); }

void BusyState::ForgetThumbnailWindow(int id)
{
    const int index = FindThumbnailWindow(id);
    if (index >= 0)
        thumbnailwindows.erase(thumbnailwindows.begin() + index);
}

// Drops the ids of windows that no longer exist, refreshes what is left and returns true when the
// list is empty. With stopPending a redraw follows only if preview jobs were really stopped.
// Without it, a listed canvas gets the redraw, and the page strips are refreshed only when the
// canvas is not listed.
bool BusyState::RefreshThumbnailWindows(bool stopPending, const std::function<bool(int)>& exists,
                                        const std::function<bool()>& stopPreviewJobs,
                                        const std::function<void()>& refreshPageStrips)
{
    bool stopped = false;
    if (stopPending && stopPreviewJobs)
        stopped = stopPreviewJobs();
    if (exists)
        thumbnailwindows.erase(std::remove_if(thumbnailwindows.begin(), thumbnailwindows.end(),
                                              [&](int id) { return !exists(id); }),
                               thumbnailwindows.end());
    const bool canvas = FindThumbnailWindow(CanvasWindowId) >= 0;
    if (window && ((!stopPending && canvas) || (!thumbnailwindows.empty() && stopped)))
        window->RequestRedraw();
    if (!stopPending && !thumbnailwindows.empty() && !canvas && refreshPageStrips)
        refreshPageStrips();
    return thumbnailwindows.empty();
}

BusyState& GetBusyState()
{
    // Built on the first call and shared from then on.
    static BusyState state;
    return state;
}
