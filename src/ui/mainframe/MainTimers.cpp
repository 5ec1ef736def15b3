/*
 * Holds six one-shot timers and passes their ticks to the hooks or to the palette framework.
 * Redraw and text requests restart their wait, so a burst ends in one call with the latest values,
 * while a layout request leaves a running wait alone. The highlight methods share the palette
 * globals: a temporary highlight covers the persistent one, and its timer brings that back.
 */
#include "MainTimers.h"

#include "Casovac.h"
#include "DockLists.h"
#include "KitHost.h"
#include "PaletteGlobals.h"
#include "TFrame.h"

MainTimers::MainTimers(MainTiming& timing, MainTimerHooks newHooks) : hooks(std::move(newHooks))
{
    // The callbacks capture this, so the object must stay at the address where it was built.
    delivery = timing.MakeTimer(MainTimerId::EventDelivery,
                                [this]
                                {
                                    if (hooks.processPendingEvents)
                                        hooks.processPendingEvents();
                                });
    redraw = timing.MakeTimer(MainTimerId::CanvasRedraw,
                              [this]
                              {
                                  if (hooks.redrawCanvas)
                                      hooks.redrawCanvas(refreshStripsRequest);
                              });
    text = timing.MakeTimer(MainTimerId::TextApply,
                            [this]
                            {
                                if (hooks.applyText)
                                    hooks.applyText(textControl, pendingText);
                            });
    layout = timing.MakeTimer(MainTimerId::DeferredLayout, [this] { OnDeferredLayoutTimer(); });
    highlight = timing.MakeTimer(MainTimerId::Highlight, [this] { OnHighlightTimer(); });
    persistent = timing.MakeTimer(MainTimerId::PersistentHighlight,
                                  [this] { OnPersistentHighlightTimer(); });
}

bool MainTimers::IsDeliveryTimerRunning() const
{
    return delivery->IsRunning();
}

void MainTimers::StartDeliveryTimer(int milliseconds)
{
    delivery->Start(milliseconds, true);
}

void MainTimers::ScheduleCanvasRedraw(bool refreshStrips)
{
    // Requests at 0, 4 and 8 ms give one redraw at about 18 ms, with the flag of the last.
    redraw->Stop();
    refreshStripsRequest = refreshStrips;
    redraw->Start(RedrawDelayMs, true);
}

bool MainTimers::IsRedrawScheduled() const
{
    return redraw->IsRunning();
}

void MainTimers::ScheduleTextApply(int controlId, const wxString& newText, bool cancel)
{
    // Stopping comes before the cancel test, so a cancel also drops a text that is already
    // waiting.
    text->Stop();
    if (cancel)
        return;
    pendingText = newText;
    textControl = controlId;
    text->Start(TextDelayMs, true);
}

void MainTimers::FlushTextApply()
{
    // A running timer is the sign that a text waits; after its tick the same text is not handed
    // over again.
    if (!text->IsRunning())
        return;
    text->Stop();
    if (hooks.applyText)
        hooks.applyText(textControl, pendingText);
}

void MainTimers::StartDeferredLayoutTimer(bool start)
{
    if (!start)
        layout->Stop();
    else if (!layout->IsRunning())
        layout->Start(LayoutDelayMs, true);
}

bool MainTimers::IsLayoutBlocked() const
{
    // The hook replaces all the checks below rather than adding to them.
    if (hooks.isLayoutBlocked)
        return hooks.isLayoutBlocked();
    if (Palettes.relayoutRunning)
        return true;
    const TFrame* indicator = GetDropIndicator();
    if (indicator && indicator->alpha > 0 && !indicator->ownSlot)
        return true;
    const Casovac* fade = GetAnimationTimer();
    return fade && fade->IsRunning();
}

void MainTimers::OnDeferredLayoutTimer()
{
    // While the docks move this asks again every 200 ms. It relies on a one-shot timer counting as
    // stopped during its tick; otherwise the restart would be ignored.
    if (IsLayoutBlocked())
        StartDeferredLayoutTimer(true);
    else
        DeferredLayout();
}

void MainTimers::DeferredLayout()
{
    // The idle update also comes here directly, so a waiting tick is stopped first and cannot lay
    // out a second time.
    layout->Stop();
    if (IsLayoutBlocked())
        return;
    if (hooks.runDeferredLayout)
        hooks.runDeferredLayout();
    else
        RunDeferredLayout();
}

void MainTimers::ShowTemporaryHighlight(int id, bool focusFloating, int milliseconds)
{
    // Clearing the old highlight forgets the persistent one; the temporary
    // highlight only covers it for a while, so it is kept to come back.
    const int persistentId = Palettes.lastHighlightId;
    mainHighlightId = id;
    HighlightPanel(true, id, focusFloating);
    Palettes.lastHighlightId = persistentId;
    highlight->Start(milliseconds, true);
}

void MainTimers::HighlightWindowBriefly(int windowId)
{
    ShowTemporaryHighlight(windowId, true, BriefHighlightMs);
}

void MainTimers::HighlightPaletteOfCommand(int windowId)
{
    const int id = hooks.mapPaletteWindow ? hooks.mapPaletteWindow(windowId) : windowId;
    ShowTemporaryHighlight(id, false, CommandHighlightMs);
}

void MainTimers::OnHighlightTimer()
{
    if (hooks.isHighlightSuspended && hooks.isHighlightSuspended())
        return;
    const int saved = Palettes.lastHighlightId;
    // Takes the temporary id and leaves -1, meaning none, in one step. When it equals the
    // persistent id, the panel is the same one and needs no clearing.
    const int temporary = mainHighlightId.exchange(-1);
    if (saved != temporary)
        ClearPanelHighlight(true);
    // Clearing forgets the persistent id, so it is written back before that panel is highlighted
    // again; 0 or less means there was none.
    Palettes.lastHighlightId = saved;
    if (saved > 0)
        HighlightPanel(false, saved, true);
}

void MainTimers::StartHighlightTimer()
{
    persistent->Start(PersistentHighlightMs, true);
}

void MainTimers::StopHighlightTimer()
{
    persistent->Stop();
}

void MainTimers::OnPersistentHighlightTimer()
{
    // The id is read at the tick, so a change during the 200 ms wait still counts.
    HighlightPanel(true, Palettes.lastHighlightId, true);
}
