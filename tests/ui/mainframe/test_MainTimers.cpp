// The main window's one-shot timers: bursts of requests give one run, and
// the temporary highlight gives way to the persistent one. Time passes only
// when the test says so.

#include "KitTestApp.h"
#include "FakeTiming.h"

#include "KitHost.h"
#include "MainTimers.h"
#include "PaletteGlobals.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>

using mainframe_test::FakeTiming;

namespace
{

// Drives MainTimers with a fake clock and hooks that only record what they are asked to do. A test
// schedules work, moves the clock with Advance to just before and then onto the due time, and
// compares the recorded calls. The highlight test also uses real windows and the global palette
// state, which it resets before and after.
class MainTimersTest : public ::testing::Test
{
protected:
    MainTimersTest()
    {
        hooks.redrawCanvas = [this](bool strips) { redraws.push_back(strips); };
        hooks.applyText = [this](int id, const wxString& t) { texts.emplace_back(id, t); };
        hooks.processPendingEvents = [this] { ++deliveries; };
        // Reads the field at each call, so a test can block or free the layout between two
        // expiries of a running timer.
        hooks.isLayoutBlocked = [this] { return blocked; };
        hooks.runDeferredLayout = [this] { ++layouts; };
    }

    FakeTiming timing;
    MainTimerHooks hooks;
    std::vector<bool> redraws;
    std::vector<std::pair<int, wxString>> texts;
    int deliveries = 0;
    bool blocked = false;
    int layouts = 0;
};

TEST_F(MainTimersTest, BurstsGiveOneRunWithTheLastRequest)
{
    MainTimers timers(timing, hooks);
    timers.ScheduleCanvasRedraw(true);
    timing.Advance(4);
    timers.ScheduleCanvasRedraw(true);
    timing.Advance(4);
    // Requests at 0, 4 and 8 ms: the last moves the due time to 18, so nothing has run at 17.
    timers.ScheduleCanvasRedraw(false);
    timing.Advance(9);
    EXPECT_TRUE(redraws.empty()) << "each request restarts the 10 ms";
    timing.Advance(1);
    // The single run carries false although two earlier requests asked for true: flags are
    // replaced, not combined.
    EXPECT_EQ(std::vector<bool>{false}, redraws);
    timing.Advance(100);
    EXPECT_EQ(1u, redraws.size());

    // Typing: five characters within 500 ms apply once, the last text.
    const wxString typed = wxS("Hello");
    for (size_t i = 1; i <= typed.length(); ++i)
    {
        // Each request restarts the 500 ms. The last comes at 400, so the text is due at 900,
        // which is 400 ms after the loop ends.
        timers.ScheduleTextApply(6100, typed.Left(i), false);
        timing.Advance(100);
    }
    timing.Advance(399);
    EXPECT_TRUE(texts.empty());
    timing.Advance(1);
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(6100, texts[0].first);
    EXPECT_EQ(typed, texts[0].second);

    // A cancel in between applies nothing.
    timers.ScheduleTextApply(6100, wxS("abc"), false);
    timing.Advance(200);
    // The true argument cancels the pending text; the empty string passed with it is not applied
    // either.
    timers.ScheduleTextApply(6100, wxString(), true);
    timing.Advance(1000);
    EXPECT_EQ(1u, texts.size());

    // The delivery timer runs with the period the busy state gives.
    timers.StartDeliveryTimer(50);
    EXPECT_TRUE(timers.IsDeliveryTimerRunning());
    timing.Advance(49);
    EXPECT_EQ(0, deliveries);
    timing.Advance(1);
    EXPECT_EQ(1, deliveries);
    EXPECT_FALSE(timers.IsDeliveryTimerRunning());
}

TEST_F(MainTimersTest, DeferredLayoutWaitsWhileTheDocksMove)
{
    MainTimers timers(timing, hooks);
    timers.StartDeferredLayoutTimer(true);
    timing.Advance(150);
    // Unlike the redraw, this start at 150 ms is ignored: the layout runs at 200, not at 350.
    timers.StartDeferredLayoutTimer(true);
    timing.Advance(50);
    EXPECT_EQ(1, layouts) << "a second start does not push the first back";

    blocked = true;
    timers.StartDeferredLayoutTimer(true);
    timing.Advance(1000);
    EXPECT_EQ(1, layouts);
    EXPECT_TRUE(timing.IsRunning(MainTimerId::DeferredLayout)) << "still waiting in 200 ms steps";
    // One start for the first layout (the repeated request adds none), one for the blocked
    // request, and five restarts at 200, 400, 600, 800 and 1000 ms.
    EXPECT_EQ(1 + 1 + 5, timing.Find(MainTimerId::DeferredLayout)->starts);
    blocked = false;
    // Freeing the docks runs nothing at once; the layout comes with the next 200 ms expiry.
    timing.Advance(200);
    EXPECT_EQ(2, layouts);
    EXPECT_FALSE(timing.IsRunning(MainTimerId::DeferredLayout));

    timers.StartDeferredLayoutTimer(true);
    timers.StartDeferredLayoutTimer(false);
    timing.Advance(1000);
    EXPECT_EQ(2, layouts) << "stopped";
}

TEST_F(MainTimersTest, TemporaryHighlightEndsAndThePersistentOneComesBack)
{
    ResetPaletteGlobals();
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("main"));
    auto* persistentWindow = new wxPanel(frame, 3605);
    auto* briefWindow = new wxPanel(frame, 3606);
    auto* listWindow = new wxPanel(frame, 4205);
    // The highlight works with window ids, so the windows are registered under them first.
    for (wxWindow* w : {static_cast<wxWindow*>(persistentWindow),
                        static_cast<wxWindow*>(briefWindow), static_cast<wxWindow*>(listWindow)})
        RegisterWindow(w);
    frame->Show();

    // Command 3505 stands for window 4205; other ids map to themselves.
    hooks.mapPaletteWindow = [](int id) { return id == 3505 ? 4205 : id; };
    MainTimers timers(timing, hooks);
    // The highlight to come back to when a temporary one ends. It must stay 3605 through both
    // cases.
    Palettes.lastHighlightId = 3605;

    struct Case
    {
        int asked;
        int shown;
        int ms;
        bool command;
    };
    // A window asked for directly stays lit for 1500 ms; one reached through its command is mapped
    // first and stays for 2500 ms.
    for (const Case c : {Case{3606, 3606, 1500, false}, Case{3505, 4205, 2500, true}})
    {
        SCOPED_TRACE(c.asked);
        if (c.command)
            timers.HighlightPaletteOfCommand(c.asked);
        else
            timers.HighlightWindowBriefly(c.asked);
        EXPECT_EQ(c.shown, Palettes.highlightedId);
        EXPECT_EQ(c.shown, mainHighlightId.load());
        timing.Advance(c.ms - 1);
        EXPECT_EQ(c.shown, Palettes.highlightedId);
        timing.Advance(1);
        // -1 means that no temporary highlight is active.
        EXPECT_EQ(-1, mainHighlightId.load());
        EXPECT_EQ(3605, Palettes.highlightedId) << "the persistent highlight is back";
        EXPECT_EQ(3605, Palettes.lastHighlightId);
    }

    // Suspended: the end waits.
    bool suspended = true;
    hooks.isHighlightSuspended = [&suspended] { return suspended; };
    MainTimers held(timing, hooks);
    held.HighlightWindowBriefly(3606);
    // The full 1500 ms have passed, yet the highlight stays because the hook reports a suspension.
    timing.Advance(1500);
    EXPECT_EQ(3606, mainHighlightId.load());

    // Taken out of the registry while the windows still exist, as the frame deletes its child
    // panels.
    for (wxWindow* w : {static_cast<wxWindow*>(persistentWindow),
                        static_cast<wxWindow*>(briefWindow), static_cast<wxWindow*>(listWindow)})
        UnregisterWindow(w);
    // The suspended highlight never ended, so the global still holds 3606 and would leak into
    // later tests.
    mainHighlightId = -1;
    frame->Destroy();
    // Destroy only queues a top-level window for deletion; the idle pass deletes it before the
    // test ends.
    wxTheApp->ProcessIdle();
    ResetPaletteGlobals();
}

} // namespace
