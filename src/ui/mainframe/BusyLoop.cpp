/*
 * Keeps the GUI alive while other work runs: RunBusyLoop disables the top-level windows and runs a
 * nested event loop until ExitBusyLoop ends it. A one-shot timer opens the wait dialog after a
 * delay, and the dialog can stay up across several loops until EndBusy, called between loops,
 * takes it down. Dialogs that a worker asks for go through ShowWorkerRequest, which hides the wait
 * dialog and lets the same timer bring it back. The flags loopRunning, waitShown and reshowPending
 * and the count suspendCount tie these paths together.
 */
#include "BusyLoop.h"

#include "DialogHandOver.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxFDialog.h"
#include "wxInfo.h"
#include "wxVFileDialog.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

namespace
{
bool Ask(const std::function<bool()>& f, bool fallback)
{
    return f ? f() : fallback;
}

void Call(const std::function<void()>& f)
{
    if (f)
        f();
}
} // namespace

BusyLoop::BusyLoop(wxWindow* frame, MainTiming& timing, BusyLoopHooks hooks)
    : frame(frame), timing(timing), hooks(std::move(hooks))
{
    waitTimer = timing.MakeTimer(MainTimerId::WaitDialog, [this] { OnWaitTimer(); });
}

BusyLoop::~BusyLoop()
{
    *alive = false;
    // The timer's callback holds a bare this, so it stops before the rest is torn down.
    waitTimer->Stop();
    CloseSplash();
    if (wxMoment* dialog = FindWaitDialog())
        dialog->Dismiss();
}

bool BusyLoop::IsWaitTimerRunning() const
{
    return waitTimer->IsRunning();
}

void BusyLoop::StartWaitTimer()
{
    waitTimer->Start(WaitDelayMs, true);
}

wxMoment* BusyLoop::FindWaitDialog() const
{
    auto* dialog = dynamic_cast<wxMoment*>(LookupWindow(wxMoment::WindowId));
    // The splash is a wxMoment as well, so one found under this id does not count as the wait
    // dialog.
    return dialog && !dialog->IsSplash() ? dialog : nullptr;
}

bool BusyLoop::RunBusyLoop(const wxString& message)
{
    // Callers check first; a nested loop would take over the running one's
    // state, so it is refused rather than run.
    if (loopRunning)
        return false;
    exitRequested = false;
    reshowPending = false;
    loopRunning = true;
    const int64_t now = timing.NowMs();
    // Counts loops that follow each other closely. Three short gaps in a row give 3, which passes
    // the "> 2" test in OnWaitTimer, so the dialog can open even between two loops; one long gap
    // starts again at 0.
    if (lastLoopEnd != NoTime)
        quickLoopCount =
            MillisecondsSince(lastLoopEnd, now) < QuickLoopGapMs ? quickLoopCount + 1 : 0;
    // A running timer is left alone, so a chain of short loops shares one delay instead of
    // restarting it each time.
    if (!waitTimer->IsRunning() && !waitShown)
        StartWaitTimer();
    if (!message.empty() && message != busyMessage)
    {
        busyMessage = message;
        if (waitShown)
            if (wxMoment* dialog = FindWaitDialog())
                dialog->SetMessage(message);
    }
    DisableTopLevels();
    {
        wxGUIEventLoop nested;
        loop = &nested;
        // An exit asked for before the loop could start (by work done while
        // the windows were disabled) is not lost.
        if (!exitRequested)
            nested.Run();
        // Cleared while the nested loop still exists, so ExitBusyLoop cannot reach a destroyed
        // one.
        loop = nullptr;
    }
    if (!waitShown)
        busyMessage.clear();
    lastLoopEnd = timing.NowMs();
    EnableTopLevels();
    if (Ask(hooks.isProgressShown, false))
        Call(hooks.renewProgressDisabler);
    // Cleared before the deferred work, which may then start a busy loop of its own without being
    // refused.
    loopRunning = false;
    exitRequested = false;
    Call(hooks.runDeferredWork);
    return true;
}

void BusyLoop::ExitBusyLoop()
{
    if (std::this_thread::get_id() != guiThread)
    {
        // The GUI thread handles no event between queuing a command and
        // entering the loop that waits for it, so the exit arrives in that
        // loop; the frame's queued events go with the frame.
        frame->CallAfter(
            [this, alive = alive]
            {
                // The destructor sets this flag to false, so an exit still queued by then touches
                // no member.
                if (*alive)
                    ExitBusyLoop();
            });
        return;
    }
    if (!loopRunning || exitRequested)
        return;
    exitRequested = true;
    // Set only between the start and the end of the nested run.
    if (loop)
        loop->ScheduleExit(0);
    reshowPending = false;
}

void BusyLoop::DisableTopLevels()
{
    disabled.clear();
    if (!keptFocus)
        keptFocus = std::make_unique<KeptFocus>();
    for (wxWindow* window : wxTopLevelWindows)
    {
        // Windows that were already disabled are not recorded, so EnableTopLevels leaves them
        // disabled.
        if (!window->IsEnabled())
            continue;
        window->Disable();
        disabled.emplace_back(window);
    }
}

void BusyLoop::EnableTopLevels()
{
    // The references are weak: a window destroyed during the loop reads as null and is skipped.
    for (wxWeakRef<wxWindow>& window : disabled)
        if (window)
            window->Enable();
    disabled.clear();
    keptFocus.reset();
}

void BusyLoop::OnWaitTimer()
{
    // While the splash is up the wait dialog holds back, and the one-shot timer is armed again to
    // ask later.
    if (HasSplash())
    {
        StartWaitTimer();
        return;
    }
    wxMoment* dialog = FindWaitDialog();
    // A dialog hidden for another one comes back here, a full delay later, so several dialogs in a
    // row do not make it flicker.
    if (reshowPending && !exitRequested)
    {
        if (dialog)
        {
            dialog->Show();
            dialog->Raise();
            waitShownAt = timing.NowMs();
        }
        reshowPending = false;
        return;
    }
    if (lastLoopEnd != NoTime && !exitRequested &&
        MillisecondsSince(lastLoopEnd, timing.NowMs()) > QuickLoopGapMs)
        quickLoopCount = 0;
    if ((loopRunning || quickLoopCount > 2) && !waitShown && !dialog)
        OpenWaitDialog();
}

void BusyLoop::OpenWaitDialog()
{
    waitShown = true;
    Call(hooks.dropPalettesStayOnTop);
    const wxString text = busyMessage.empty() ? GetTextForKey("MSG/MOMENT") : busyMessage;
    auto* dialog = new wxMoment(frame, text, GetTextForKey("MSG/MOMENTTITLE"));
    // The dialog now exists but stays hidden, with waitShown already set; ResumeWaitDialog finds
    // it and has the timer show it.
    if (waitSuspended)
        return;
    reshowPending = false;
    dialog->Show();
    waitShownAt = timing.NowMs();
    if (Ask(hooks.isApplicationActive, true))
        dialog->Raise();
}

void BusyLoop::EndBusy(bool force)
{
    if (loopRunning)
        return;
    if (force && !waitShown && waitTimer->IsRunning())
        waitTimer->Stop();
    if (!waitShown)
        return;
    // Without force, a dialog shown for no longer than WaitDelayMs stays up, and a later call has
    // to close it.
    if (!force && waitShownAt != NoTime &&
        MillisecondsSince(waitShownAt, timing.NowMs()) <= WaitDelayMs)
        return;
    if (wxMoment* dialog = FindWaitDialog())
        dialog->Dismiss();
    busyMessage.clear();
    waitShown = false;
    if (raiseWhenWaitEnds)
        RaiseFrame();
    raiseWhenWaitEnds = false;
    reshowPending = false;
}

void BusyLoop::SuspendWaitDialog()
{
    ++suspendCount;
    reshowPending = false;
    waitSuspended = true;
    if (wxMoment* dialog = FindWaitDialog())
        if (dialog->IsShown())
            dialog->Hide();
}

void BusyLoop::ResumeWaitDialog(const wxString& message, bool raiseAfter)
{
    waitSuspended = false;
    wxMoment* dialog = FindWaitDialog();
    if (!dialog)
        return;
    if (!message.empty())
    {
        busyMessage = message;
        dialog->SetMessage(message);
    }
    // EndBusy reads this once the dialog is gone, then resets it.
    raiseWhenWaitEnds = raiseAfter;
    reshowPending = true;
    if (!waitTimer->IsRunning())
        StartWaitTimer();
}

void BusyLoop::ProgressDialogClosed(const wxString& message)
{
    // Pairs with SuspendWaitDialog: with two suspensions the first close leaves 1 and returns, the
    // second reaches 0 and resumes.
    if (--suspendCount > 0)
        return;
    suspendCount = 0;
    ResumeWaitDialog(message, true);
}

void BusyLoop::SetBusyMessage(const wxString& message)
{
    busyMessage = message;
    // Unlike in RunBusyLoop, an empty message is not ignored: it puts the standard text back.
    if (wxMoment* dialog = FindWaitDialog())
        dialog->UpdateMessage(message.empty() ? GetTextForKey("MSG/MOMENT") : message);
}

void BusyLoop::RunWorkerDialog(const std::function<void()>& run)
{
    reshowPending = false;
    waitSuspended = true;
    ++suspendCount;
    if (wxMoment* dialog = FindWaitDialog())
        if (dialog->IsShown())
            dialog->Hide();
    wxWindow* canvas = hooks.canvas ? hooks.canvas() : nullptr;
    // A frozen canvas would not repaint behind the dialog, so it is thawed for the run and frozen
    // again afterwards.
    const bool frozen = canvas && canvas->IsFrozen();
    if (frozen)
        canvas->Thaw();
    run();
    if (frozen)
        canvas->Freeze();
    // Only the outermost of nested dialogs resumes the wait dialog; the empty message keeps its
    // text.
    if (--suspendCount <= 0)
    {
        suspendCount = 0;
        ResumeWaitDialog(wxString(), false);
    }
    RaiseFrame();
}

void BusyLoop::ShowWorkerRequest(wxThreadEvent& event)
{
    switch (event.GetId())
    {
    case WorkerRequestId::Message:
        if (auto* request = GetPendingRequest<wxInfo>(event))
            RunWorkerDialog([request] { request->RunOnGuiThread(); });
        break;
    case WorkerRequestId::FileDialog:
        if (auto* request = GetPendingRequest<wxVFileDialog>(event))
            RunWorkerDialog(
                [request]
                {
                    RunFileDialog(request);
                    // Comes after the dialog has closed but inside the run, so the wait dialog is
                    // still suspended.
                    FinishWorkerRequest(*request);
                });
        break;
    case WorkerRequestId::FontDialog:
        if (auto* request = GetPendingRequest<wxFontDialArr>(event))
            RunWorkerDialog([request] { request->RunOnGuiThread(); });
        break;
    default:
        // Not a dialog request: whoever waits for it goes on as without a
        // window.
        WakeWorkerRequest(event);
        break;
    }
}

bool BusyLoop::VetoCloseWhileBusy(wxCloseEvent& event)
{
    // waitShown counts too, since the dialog can be up between two loops. The result is true even
    // when the event cannot be vetoed.
    if (!loopRunning && !waitShown)
        return false;
    if (event.CanVeto())
        event.Veto();
    return true;
}

void BusyLoop::SetSplash(wxMoment* newSplash)
{
    splash = newSplash;
}

bool BusyLoop::HasSplash() const
{
    return splash.get() != nullptr;
}

void BusyLoop::CloseSplash()
{
    if (splash)
        splash->Dismiss();
    splash = nullptr;
}

void BusyLoop::RaiseFrame()
{
    if (frame)
        frame->Raise();
}
