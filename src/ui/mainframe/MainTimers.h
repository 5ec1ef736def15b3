#pragma once
// The main window's one-shot timers that turn bursts of requests into one
// run of the work, and the two timers of the palette highlight:
// 1001 pending-event delivery, 1003 canvas redraw (10 ms), 1006 text
// hand-over (500 ms), 1007 temporary highlight (1500 / 2500 ms), 1008
// persistent highlight (200 ms), 1009 deferred palette layout (200 ms).
// Timer 1004 (housekeeping) is the frame's, which also checks the displays
// on it; its link-check part is LinkChecks::OnHousekeepingTimer.
//
// How the frame uses it (member `MainTimers timers{GetSystemTiming(),
// hooks}`):
// - BusyWindow: IsDeliveryTimerRunning, StartDeliveryTimer(ms) (the busy
//   state gives the periods); hooks.processPendingEvents =
//   GetBusyState().ProcessPendingEvents;
// - ScheduleCanvasRedraw(refreshStrips) wherever the canvas must be drawn
//   once soon; hooks.redrawCanvas is the frame's redraw handler;
// - ScheduleTextApply from the text-mark editor; hooks.applyText hands the
//   text to the control;
// - KitHost: StartDeferredLayoutTimer(start), StartHighlightTimer,
//   StopHighlightTimer; the idle update calls DeferredLayout();
// - HighlightWindowBriefly / HighlightPaletteOfCommand after a command
//   that opened or showed a window; hooks.mapPaletteWindow maps page-list
//   and toolbar palette ids (see below).

#include "MainTiming.h"

#include <functional>
#include <memory>

#include <wx/string.h>

struct MainTimerHooks
{
    std::function<void()> processPendingEvents;
    std::function<void(bool refreshStrips)> redrawCanvas;
    std::function<void(int controlId, const wxString& text)> applyText;
    // The docks are moving (a relayout, a drag's drop indicator, a fade):
    // the deferred layout waits. Empty: the palette framework's state.
    std::function<bool()> isLayoutBlocked;
    // Lays out the waiting palettes' contents. Empty: RunDeferredLayout.
    std::function<void()> runDeferredLayout;
    // HighlightPaletteOfCommand's mapping: a page-list palette id (3500 to
    // 3599) becomes the window of that list in the current imposition's
    // page-group table (0 when none); a docked toolbar palette (3614 to
    // 3617) its content window. Empty: ids stay as they are.
    std::function<int(int windowId)> mapPaletteWindow;
    // The highlight is suspended (a palette drag).
    std::function<bool()> isHighlightSuspended; // false
};

class MainTimers
{
public:
    static constexpr int RedrawDelayMs = 10;
    static constexpr int TextDelayMs = 500;
    static constexpr int LayoutDelayMs = 200;
    static constexpr int BriefHighlightMs = 1500;
    static constexpr int CommandHighlightMs = 2500;
    static constexpr int PersistentHighlightMs = 200;

    MainTimers(MainTiming& timing, MainTimerHooks hooks);

    bool IsDeliveryTimerRunning() const;
    void StartDeliveryTimer(int milliseconds);

    void ScheduleCanvasRedraw(bool refreshStrips);
    bool IsRedrawScheduled() const;
    void ScheduleTextApply(int controlId, const wxString& text, bool cancel);
    // A text still waiting is applied now (a command settles the edit).
    void FlushTextApply();

    void StartDeferredLayoutTimer(bool start);
    void OnDeferredLayoutTimer();
    void DeferredLayout();

    void HighlightWindowBriefly(int windowId);
    void HighlightPaletteOfCommand(int windowId);
    void OnHighlightTimer();
    void StartHighlightTimer();
    void StopHighlightTimer();
    void OnPersistentHighlightTimer();

private:
    bool IsLayoutBlocked() const;
    void ShowTemporaryHighlight(int id, bool focusFloating, int milliseconds);

    MainTimerHooks hooks;
    std::unique_ptr<MainTimer> delivery;
    std::unique_ptr<MainTimer> redraw;
    std::unique_ptr<MainTimer> text;
    std::unique_ptr<MainTimer> layout;
    std::unique_ptr<MainTimer> highlight;
    std::unique_ptr<MainTimer> persistent;
    bool refreshStripsRequest = false;
    int textControl = 0;
    wxString pendingText;
};
