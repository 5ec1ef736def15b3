// The busy loop and its wait dialog, with the clock and the wait timer
// replaced: each test says how much time passes, inside the nested loop or
// between loops, and the timer fires when its time has come.

#include "KitTestApp.h"
#include "FakeTiming.h"

#include "BusyLoop.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxMoment.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/frame.h>

using mainframe_test::FakeTiming;

namespace
{

class BusyLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        frame = new wxFrame(nullptr, wxID_ANY, wxS("main"));
        frame->Show();
        hooks.runDeferredWork = [this] { ++deferredRuns; };
        hooks.dropPalettesStayOnTop = [this] { ++stayOnTopDrops; };
        busy = std::make_unique<BusyLoop>(frame, timing, hooks);
    }
    void TearDown() override
    {
        busy.reset();
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Runs the busy loop; each step runs as an event inside it, in order,
    // and the loop is told to end after the last.
    void RunLoop(std::vector<std::function<void()>> steps, const wxString& message = wxString())
    {
        auto queue =
            std::make_shared<std::deque<std::function<void()>>>(steps.begin(), steps.end());
        ScheduleNext(queue);
        ASSERT_TRUE(busy->RunBusyLoop(message));
    }
    void ScheduleNext(std::shared_ptr<std::deque<std::function<void()>>> queue)
    {
        wxTheApp->CallAfter(
            [this, queue]
            {
                if (queue->empty())
                {
                    busy->ExitBusyLoop();
                    return;
                }
                auto step = queue->front();
                queue->pop_front();
                step();
                ScheduleNext(queue);
            });
    }

    std::function<void()> Pass(int ms)
    {
        return [this, ms] { timing.Advance(ms); };
    }

    wxMoment* Dialog() const { return busy->FindWaitDialog(); }
    bool DialogVisible() const { return Dialog() && Dialog()->IsShown(); }

    FakeTiming timing;
    BusyLoopHooks hooks;
    wxFrame* frame = nullptr;
    std::unique_ptr<BusyLoop> busy;
    int deferredRuns = 0;
    int stayOnTopDrops = 0;
};

TEST_F(BusyLoopTest, ShortWaitShowsNoDialogAndTheWindowsComeBack)
{
    auto* other = new wxFrame(nullptr, wxID_ANY, wxS("already off"));
    other->Show();
    other->Disable();
    bool frameEnabledInside = true;
    RunLoop({Pass(150), [&] { frameEnabledInside = frame->IsEnabled(); }});
    EXPECT_FALSE(frameEnabledInside);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(other->IsEnabled()) << "a window disabled before the loop stays disabled";
    EXPECT_EQ(1, deferredRuns);
    EXPECT_FALSE(busy->IsLoopRunning());

    // The timer started by the loop still comes due, but with no loop and no
    // burst it opens nothing.
    EXPECT_TRUE(busy->IsWaitTimerRunning());
    timing.Advance(60);
    EXPECT_EQ(nullptr, Dialog());
    EXPECT_FALSE(busy->IsWaitShown());
    other->Destroy();
}

TEST_F(BusyLoopTest, WindowsMadeOrDestroyedInsideTheLoopAndTheProgressDialog)
{
    // A window that goes away while the loop runs is not touched after it;
    // one made inside stays as it was made.
    auto* doomed = new wxFrame(nullptr, wxID_ANY, wxS("closed inside"));
    doomed->Show();
    wxFrame* madeInside = nullptr;
    RunLoop({[&] { delete doomed; },
             [&]
             {
                 madeInside = new wxFrame(nullptr, wxID_ANY, wxS("made inside"));
                 madeInside->Show();
             }});
    ASSERT_NE(nullptr, madeInside);
    EXPECT_TRUE(madeInside->IsEnabled());
    EXPECT_TRUE(frame->IsEnabled());
    madeInside->Destroy();

    // An engine progress dialog still open when the loop ends keeps the
    // other windows disabled.
    int renewed = 0;
    hooks.isProgressShown = [] { return true; };
    hooks.renewProgressDisabler = [&renewed] { ++renewed; };
    busy = std::make_unique<BusyLoop>(frame, timing, hooks);
    RunLoop({Pass(10)});
    EXPECT_EQ(1, renewed);
}

TEST_F(BusyLoopTest, AnExitFromAnotherThreadBeforeTheLoopStartsEndsTheLoop)
{
    // The unload's thread drops the engine command the GUI thread has just
    // queued and ends its wait before the GUI thread has entered the loop.
    std::thread other([this] { busy->ExitBusyLoop(); });
    other.join();
    EXPECT_FALSE(busy->IsExitRequested()) << "the other thread must not touch the loop's state";
    // Should the exit have been lost, this ends the loop instead; it is
    // queued on the same window after the handed-over exit and so runs only
    // after it.
    bool fellBack = false;
    frame->CallAfter(
        [this, &fellBack]
        {
            if (busy->IsExitRequested())
                return;
            fellBack = true;
            busy->ExitBusyLoop();
        });
    ASSERT_TRUE(busy->RunBusyLoop(wxString()));
    EXPECT_FALSE(fellBack);
}

TEST_F(BusyLoopTest, LongWaitShowsTheDialogWithTheDefaultOrGivenText)
{
    struct Case
    {
        wxString message;
        wxString expected;
    };
    const Case cases[] = {{wxString(), wxS("One moment, please...")},
                          {wxS("Exporting the job"), wxS("Exporting the job")}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        wxString shownText;
        wxString title;
        bool visibleAt199 = true;
        RunLoop({Pass(199), [&] { visibleAt199 = DialogVisible(); }, Pass(1),
                 [&]
                 {
                     ASSERT_TRUE(DialogVisible());
                     shownText = Dialog()->GetMessage();
                     title = Dialog()->GetTitle();
                 }},
                c.message);
        EXPECT_FALSE(visibleAt199);
        EXPECT_EQ(c.expected, shownText);
        EXPECT_EQ(wxS("Please wait"), title);
        EXPECT_EQ(wxMoment::WindowId, Dialog()->GetId());
        EXPECT_EQ(Dialog(), LookupWindow(wxMoment::WindowId));
        EXPECT_GE(stayOnTopDrops, 1);
        // The dialog outlives the loop until EndBusy closes it.
        EXPECT_TRUE(busy->IsWaitShown());
        busy->EndBusy(true);
        EXPECT_EQ(nullptr, Dialog());
        EXPECT_FALSE(busy->IsWaitShown());
        EXPECT_TRUE(busy->GetBusyMessage().empty());
    }
}

TEST_F(BusyLoopTest, BurstsOfShortWaitsShowTheDialogAndAPauseResetsThem)
{
    // Loops of 10 ms each, gaps between them; the wait timer comes due
    // while the burst goes on.
    struct Case
    {
        int gapMs;
        bool shown;
    };
    for (const Case c : {Case{20, true}, Case{60, false}})
    {
        SCOPED_TRACE(c.gapMs);
        for (int i = 0; i < 12 && !busy->IsWaitShown(); ++i)
        {
            RunLoop({Pass(10)});
            timing.Advance(c.gapMs);
        }
        EXPECT_EQ(c.shown, busy->IsWaitShown());
        EXPECT_EQ(c.shown, DialogVisible());
        busy->EndBusy(true);
        timing.Advance(1000);
    }
}

TEST_F(BusyLoopTest, EndBusyKeepsTheDialogForItsMinimumTimeUnlessForced)
{
    RunLoop({Pass(200)});
    ASSERT_TRUE(DialogVisible());
    busy->EndBusy(false);
    EXPECT_TRUE(DialogVisible()) << "just shown";
    timing.Advance(200);
    busy->EndBusy(false);
    EXPECT_TRUE(DialogVisible()) << "up for exactly 200 ms";
    timing.Advance(1);
    busy->EndBusy(false);
    EXPECT_EQ(nullptr, Dialog());

    RunLoop({Pass(200)});
    ASSERT_TRUE(DialogVisible());
    busy->EndBusy(true);
    EXPECT_EQ(nullptr, Dialog()) << "forced: at once";

    // While the loop runs, not even a forced end closes it.
    bool keptInside = false;
    RunLoop({Pass(300), [&]
             {
                 busy->EndBusy(true);
                 keptInside = DialogVisible();
             }});
    EXPECT_TRUE(keptInside);
    busy->EndBusy(true);

    // A forced end before the dialog came stops its timer.
    RunLoop({Pass(20)});
    EXPECT_TRUE(busy->IsWaitTimerRunning());
    busy->EndBusy(true);
    EXPECT_FALSE(busy->IsWaitTimerRunning());
}

TEST_F(BusyLoopTest, WorkerDialogsHideTheWaitDialogUntilTheLastCloses)
{
    bool hiddenInFirst = false;
    bool hiddenInSecond = false;
    bool hiddenAfterSecond = false;
    bool backBeforeTick = true;
    bool backAfterTick = false;
    wxString textAfter;
    RunLoop({Pass(250),
             [&]
             {
                 ASSERT_TRUE(DialogVisible());
                 busy->RunWorkerDialog(
                     [&]
                     {
                         hiddenInFirst = !DialogVisible();
                         busy->RunWorkerDialog([&] { hiddenInSecond = !DialogVisible(); });
                         // One dialog is still open: no tick brings it back.
                         timing.Advance(500);
                         hiddenAfterSecond = !DialogVisible();
                     });
                 timing.Advance(199);
                 backBeforeTick = DialogVisible();
                 timing.Advance(1);
                 backAfterTick = DialogVisible();
                 textAfter = Dialog() ? Dialog()->GetMessage() : wxString();
             }},
            wxS("Reading the data file"));
    EXPECT_TRUE(hiddenInFirst);
    EXPECT_TRUE(hiddenInSecond);
    EXPECT_TRUE(hiddenAfterSecond);
    EXPECT_FALSE(backBeforeTick);
    EXPECT_TRUE(backAfterTick);
    EXPECT_EQ(wxS("Reading the data file"), textAfter);
    EXPECT_EQ(0, busy->GetSuspendCount());
    busy->EndBusy(true);
}

TEST_F(BusyLoopTest, ProgressDialogAndWorkerDialogCountTogether)
{
    RunLoop({Pass(250), [&]
             {
                 busy->SuspendWaitDialog();
                 EXPECT_FALSE(DialogVisible());
                 busy->RunWorkerDialog([] {});
                 timing.Advance(400);
                 EXPECT_FALSE(DialogVisible()) << "the progress dialog is still open";
                 busy->ProgressDialogClosed(wxS("Writing page 3"));
                 timing.Advance(200);
                 EXPECT_TRUE(DialogVisible());
                 EXPECT_EQ(wxS("Writing page 3"), Dialog()->GetMessage());
             }});
    busy->EndBusy(true);
}

TEST_F(BusyLoopTest, ExitBusyLoopActsOnceAndOnlyOnARunningLoop)
{
    // No loop: the request is not kept for the next one.
    busy->ExitBusyLoop();
    bool ranOn = false;
    RunLoop({Pass(10), [&] { ranOn = true; }});
    EXPECT_TRUE(ranOn);

    // A loop is never nested in another.
    bool nestedRan = true;
    wxString messageAfter;
    RunLoop({[&]
             {
                 nestedRan = busy->RunBusyLoop(wxS("nested"));
                 messageAfter = busy->GetBusyMessage();
             }},
            wxS("outer"));
    EXPECT_FALSE(nestedRan);
    EXPECT_EQ(wxS("outer"), messageAfter) << "the refused call changed nothing";

    bool reshowKept = false;
    RunLoop({Pass(250), [&]
             {
                 busy->SuspendWaitDialog();
                 busy->ExitBusyLoop();
                 EXPECT_TRUE(busy->IsExitRequested());
                 busy->ResumeWaitDialog(wxString(), false);
                 // The second request finds the exit already asked for and
                 // leaves the rest alone.
                 busy->ExitBusyLoop();
                 reshowKept = busy->IsReshowPending();
             }});
    EXPECT_TRUE(reshowKept);
    EXPECT_FALSE(busy->IsLoopRunning());
    EXPECT_FALSE(busy->IsExitRequested());
    busy->EndBusy(true);
}

TEST_F(BusyLoopTest, CloseIsVetoedWhileBusy)
{
    auto closeVetoed = [this](bool canVeto, bool& vetoed)
    {
        wxCloseEvent event(wxEVT_CLOSE_WINDOW, frame->GetId());
        event.SetCanVeto(canVeto);
        const bool refused = busy->VetoCloseWhileBusy(event);
        vetoed = event.GetVeto();
        return refused;
    };
    bool vetoed = false;
    EXPECT_FALSE(closeVetoed(true, vetoed));
    EXPECT_FALSE(vetoed);

    bool refusedInLoop = false;
    bool vetoedInLoop = false;
    bool refusedUnvetoable = false;
    bool vetoedUnvetoable = true;
    RunLoop({Pass(250), [&]
             {
                 refusedInLoop = closeVetoed(true, vetoedInLoop);
                 refusedUnvetoable = closeVetoed(false, vetoedUnvetoable);
             }});
    EXPECT_TRUE(refusedInLoop);
    EXPECT_TRUE(vetoedInLoop);
    EXPECT_TRUE(refusedUnvetoable) << "ignored when it cannot be vetoed";
    EXPECT_FALSE(vetoedUnvetoable);

    // The wait dialog still up after the loop: still refused.
    EXPECT_TRUE(closeVetoed(true, vetoed));
    EXPECT_TRUE(vetoed);
    busy->EndBusy(true);
    EXPECT_FALSE(closeVetoed(true, vetoed));
}

TEST_F(BusyLoopTest, NoWaitDialogWhileTheSplashIsUp)
{
    auto* splash = new wxMoment(frame, wxBitmap(40, 20));
    busy->SetSplash(splash);
    bool openedUnderSplash = true;
    RunLoop({Pass(600), [&] { openedUnderSplash = Dialog() != nullptr; }});
    EXPECT_FALSE(openedUnderSplash);
    EXPECT_TRUE(busy->IsWaitTimerRunning()) << "it tries again";
    busy->CloseSplash();
    EXPECT_FALSE(busy->HasSplash());
    EXPECT_EQ(nullptr, LookupWindow(wxMoment::WindowId));
    busy->EndBusy(true);
}

} // namespace
