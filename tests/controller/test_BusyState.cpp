/*
 * Drives the busy state through a fake main window, a table of service callbacks and a queue in
 * place of the application's event loop. The thread running a test body plays the GUI thread; host
 * and export workers are real threads. A worker's request arrives in the queue as a thread event,
 * and the test waits for it and then makes the call the GUI thread would make. Messages held back
 * while actions run sit in two lists owned by the fixture, so tests can inspect them beside the
 * boxes and timers the window recorded.
 */
#include "BusyState.h"

#include "TextTable.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
struct Box
{
    wxString title;
    wxString text;
    int buttons;
};

// Records what the busy state asks of the main window.
class RecordingWindow : public BusyWindow
{
public:
    // With no wait dialog, busy loop or delivery reported, a busy answer in these tests can come
    // only from the actions on the stack.
    bool HasWaitDialog() const override { return false; }
    bool RunsBusyLoop() const override { return false; }
    void EndWaitDialog(bool) override { ++waitends; }
    bool IsDeliveryTimerRunning() const override { return false; }
    // The timer is only recorded and never fires, so a test calls ProcessPendingEvents itself when
    // a delivery is due.
    void StartDeliveryTimer(int ms) override { timers.push_back(ms); }
    bool IsDelivering() const override { return false; }
    void RequestRedraw() override { ++redraws; }
    void SetHotFolderLight(int state) override { light = state; }
    int ShowMessage(const wxString& title, const wxString& text, int buttons) override
    {
        boxes.push_back({title, text, buttons});
        return answer;
    }
    void Close() override { ++closes; }
    void UpdateOnActivation() override { ++activations; }
    void OpenProgressDialog() override
    {
        dialog = true;
        ++opened;
    }
    bool HasProgressDialog() const override { return dialog; }
    int GetProgressValue() const override { return gauge; }
    bool UpdateProgress(int value) override
    {
        // The value is stored before the reply, so the gauge moves even on the update that reports
        // the stop. A false reply means the user wants to stop.
        gauge = value;
        return !stopPressed;
    }
    void RenewProgressDisabler() override {}
    void CloseProgressDialog() override
    {
        dialog = false;
        ++closed;
    }
    void ShowDisplayColours() override
    {
        // Runs while the colour dialog would be open, which lets a test look at the state from
        // inside that call.
        if (onColours)
            onColours();
    }

    std::vector<int> timers;
    std::vector<Box> boxes;
    // Returned for each box until a test changes it; 32 is the answer that skips the messages
    // still waiting.
    int answer = 1;
    int waitends = 0;
    int redraws = 0;
    int light = 0;
    int closes = 0;
    int activations = 0;
    bool dialog = false;
    int opened = 0;
    int closed = 0;
    int gauge = 0;
    bool stopPressed = false;
    std::function<void()> onColours;
};

// Thread events posted to the application, waited for explicitly.
class PostedEvents
{
public:
    void Post(int id, int integer, int extra, const wxString& text)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.emplace_back(id, integer, extra, text);
        arrived.notify_all();
    }
    // Blocks until an event with this id is in the queue, then removes and returns the oldest such
    // event. Events with other ids stay for later waits, so tests may collect them in an order of
    // their own. There is no time limit: an event that is never posted hangs the test.
    std::tuple<int, int, int, wxString> WaitFor(int id)
    {
        std::unique_lock<std::mutex> guard(lock);
        // The whole queue is searched again after each wake-up, because the wake-up may be
        // spurious or belong to an event with another id. The first search also finds events
        // posted before the wait began.
        for (;;)
        {
            for (auto it = events.begin(); it != events.end(); ++it)
                if (std::get<0>(*it) == id)
                {
                    // Copied out first, since erasing the element ends the iterator's validity.
                    auto found = *it;
                    events.erase(it);
                    return found;
                }
            arrived.wait(guard);
        }
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events.size();
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<std::tuple<int, int, int, wxString>> events;
};

class BusyStateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void SetUp() override
    {
        // The id is captured by value here, on the thread that also runs the test body. Calls from
        // the body therefore count as GUI calls, and calls from a std::thread as worker calls.
        const std::thread::id gui = std::this_thread::get_id();
        services.isGuiThread = [gui] { return std::this_thread::get_id() == gui; };
        // The callbacks read the fixture's flags when they are called, so a test can flip opening,
        // aborted or exportStopped at any point. A test that replaces a callback itself hands the
        // table over again with SetServices.
        services.isOpeningDocument = [this] { return opening; };
        services.isAborted = [this] { return aborted; };
        services.isExportStopped = [this] { return exportStopped; };
        services.stopExport = [this] { ++stops; };
        services.postThreadEvent = [this](int id, int integer, int extra, const wxString& text)
        { posted.Post(id, integer, extra, text); };
        state.SetServices(services);
        state.SetMainWindow(&window);
    }

    // An error message: with the first of the three flags true instead, the box is titled
    // "Warning".
    Eventy Message(const wxString& text) { return Eventy(BusyState::MessageId, text, 0, false, false, false); }
    wxString PreviewError() { return GetTextForKey("MSG/PREVIEWERROR"); }

    // Both lists must stay declared before state, which is constructed from them; members are
    // initialised in the order of their declaration.
    PendingEvt pending;
    PendingEvt notices;
    BusyState state{pending, notices};
    BusyServices services;
    RecordingWindow window;
    PostedEvents posted;
    bool opening = false;
    bool aborted = false;
    bool exportStopped = false;
    int stops = 0;
};

// Joins before it returns, so work may capture locals by reference and the test can read its
// results without a lock. The work must not wait for anything the calling thread does later, or
// both would hang.
template <typename F>
void OnOtherThread(F work)
{
    std::thread thread(work);
    thread.join();
}

TEST_F(BusyStateTest, ASecondThreadJoinsARunningActionAndTheLastEndFreesTheLock)
{
    bool worker = false;
    // The worker thread has finished when this returns, but its action stays on the stack: an
    // action belongs to no living thread and any thread can end it.
    OnOtherThread([&] { worker = state.BeginBusy(0); });
    ASSERT_TRUE(worker);

    // Another action begun while one runs is counted on the same stack.
    EXPECT_TRUE(state.BeginBusy(1));
    EXPECT_EQ(state.GetBusyDepth(), 2u);
    EXPECT_TRUE(state.IsBusy()); // no wait dialog, but actions run
    EXPECT_TRUE(state.IsInteractionBlocked());

    // The worker that took the lock ends first; the GUI thread ends the
    // last action and frees a lock it did not take.
    OnOtherThread([&] { state.EndBusy(); });
    EXPECT_EQ(state.GetBusyDepth(), 1u);
    state.EndBusy();
    EXPECT_EQ(state.GetBusyDepth(), 0u);
    EXPECT_FALSE(state.IsBusy());

    // A fresh thread must be able to start an action, which shows that the last end really gave
    // the lock back.
    bool third = false;
    OnOtherThread(
        [&]
        {
            third = state.BeginBusy(1);
            state.EndBusy();
        });
    EXPECT_TRUE(third);
}

TEST_F(BusyStateTest, EndingWithAnEmptyStackStillRunsTheDeferredWork)
{
    // The depth is unsigned, so a stray end must leave it at 0 rather than wrap. The end still
    // starts the 500 ms delivery timer, and the lock remains usable for the next action.
    state.EndBusy();
    EXPECT_EQ(state.GetBusyDepth(), 0u);
    EXPECT_EQ(window.timers, std::vector<int>{500});
    ASSERT_TRUE(state.BeginBusy(1));
    state.EndBusy();
}

TEST_F(BusyStateTest, TheUnloadHoldRefusesEveryNewActionForGood)
{
    ASSERT_TRUE(state.BeginBusy(1));
    // The hold waits for the running action, so it needs a thread of its own. The action must not
    // end before the raise event has arrived, or the host might find nothing running and post no
    // event, leaving WaitFor blocked.
    std::thread host([&] { state.HoldBusyForUnload(); });
    // The host finds an action running, raises the main window and waits.
    posted.WaitFor(BusyState::RaiseMainWindowEventId);
    state.EndBusy();
    host.join();

    // Held by the host with an empty stack: every thread is refused, and a
    // stray end does not free the hold.
    bool worker = true;
    OnOtherThread([&] { worker = state.BeginBusy(1); });
    EXPECT_FALSE(worker);
    state.EndBusy();
    EXPECT_FALSE(state.BeginBusy(0));
    EXPECT_EQ(state.GetBusyDepth(), 0u);
}

TEST_F(BusyStateTest, AtUnloadTheHostClosesTheMainWindowAndWaitsForIt)
{
    size_t depthInDialog = 0;
    // The hook notes the depth while the dialog is open: 1 shows that the dialog itself runs as an
    // action. Reset to 0 later, it stays 0 if the dialog is refused.
    window.onColours = [&] { depthInDialog = state.GetBusyDepth(); };
    bool guiWaitEnded = false;
    services.waitForGuiWait = [&] { guiWaitEnded = true; };
    state.SetServices(services);
    state.ShowSelectColoursDialog();
    EXPECT_EQ(depthInDialog, 1u);

    // The host blocks until the state has no main window, so the order below matters: take the
    // close event, clear the window, and only then join.
    std::thread host([&] { state.WaitForGuiToClose(); });
    posted.WaitFor(BusyState::CloseMainWindowEventId);
    state.SetMainWindow(nullptr); // the main window is destroyed
    host.join();
    EXPECT_TRUE(guiWaitEnded);

    // No action starts any more, not even the colour dialog.
    depthInDialog = 0;
    state.ShowSelectColoursDialog();
    EXPECT_EQ(depthInDialog, 0u);
    EXPECT_FALSE(state.BeginBusy(1));
}

// A main window that never closes, or an action that never ends, must not
// hang the host's unload: each wait ends at its bound, says what is left
// and still leaves the busy lock held for the unload.
TEST_F(BusyStateTest, UnloadWaitsEndAtTheirBoundAndReportWhatIsLeft)
{
    std::vector<wxString> reports;
    services.reportUnloadTimeout = [&](const wxString& text) { reports.push_back(text); };
    state.SetServices(services);
    // Short, because the two cases that time out wait for it in full.
    constexpr std::chrono::milliseconds bound(30);

    // One state of the interface at unload: ended is the expected reply of the wait, and reported
    // a part of the one expected report, or null where nothing may be reported.
    struct Case
    {
        const char* name;
        bool actionRuns;
        bool windowStays;
        bool ended;
        const char* reported;
    };
    const Case cases[] = {
        {"all gone", false, false, true, nullptr},
        {"window stays", false, true, false, "main window did not close"},
        {"action runs", true, false, false, "1 interface action(s) still running"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        reports.clear();
        // The case before left the hold taken. Without this release the action of the third case
        // would be refused.
        state.ReleaseUnloadHold();
        state.SetMainWindow(c.windowStays ? &window : nullptr);
        if (c.actionRuns)
        {
            ASSERT_TRUE(state.BeginBusy(1));
        }
        // Starts as the opposite of the expected reply, so the check fails if the host thread
        // never writes it.
        bool ended = !c.ended;
        // The host thread; the GUI thread (this one) answers nothing.
        std::thread host([&] { ended = state.WaitForGuiToClose(bound); });
        host.join();
        EXPECT_EQ(ended, c.ended);
        if (c.reported)
        {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_TRUE(reports[0].Contains(c.reported)) << reports[0];
        }
        else
            EXPECT_TRUE(reports.empty());
        // The hold is taken in every case: nothing new starts.
        bool worker = true;
        OnOtherThread([&] { worker = state.BeginBusy(1); });
        EXPECT_FALSE(worker);
        if (c.actionRuns)
        {
            // The late action ends; the lock stays with the unload.
            state.EndBusy();
            EXPECT_FALSE(state.BeginBusy(0));
        }
    }
    state.ReleaseUnloadHold();
    state.SetMainWindow(&window);
    EXPECT_TRUE(state.BeginBusy(1));
    state.EndBusy();
}

TEST_F(BusyStateTest, ActivationSchedulesTheDelivery)
{
    // Activation uses a 50 ms timer, shorter than the 500 ms started when an action ends.
    state.ScheduleEventDelivery();
    EXPECT_EQ(window.activations, 1);
    EXPECT_EQ(window.timers, std::vector<int>{50});
}

TEST_F(BusyStateTest, ProgressShareAndGauge)
{
    struct Case
    {
        // The position is the base plus the whole part of 99 * step / total, at most 999. Base 0
        // with 5 of 10 steps gives 49.5, so 49; base 950 with 1 of 1 gives 1049, which becomes
        // 999.
        int32_t base, step, total, position, gauge;
    };
    // Gauge = floor(p * p / 2000 + p / 2), worked by hand.
    const Case cases[] = {
        {0, 1, 1, 99, 54},       // 9.801/2 + 49.5 = 54.4005
        {0, 5, 10, 49, 25},      // 1.2005 + 24.5
        {0, 0, 10, 0, 0},
        {500, 10, 10, 599, 478}, // 179.4005 + 299.5
        {950, 1, 1, 999, 998},   // capped; 499.0005 + 499.5
    };
    window.dialog = true;
    for (const Case& c : cases)
    {
        // The gauge does not move backwards, so without this reset the second case, 25, would be
        // hidden by the 54 of the first.
        window.gauge = 0;
        state.SetProgressBase(c.base);
        EXPECT_TRUE(state.UpdateEngineProgress(0, c.step, c.total));
        EXPECT_EQ(state.GetProgressPosition(), c.position) << c.base << " " << c.step << "/" << c.total;
        EXPECT_EQ(window.gauge, c.gauge) << c.base << " " << c.step << "/" << c.total;
    }
    const std::pair<int32_t, int> gauges[] = {{0, 0}, {100, 55}, {500, 375}, {999, 998}};
    for (const auto& g : gauges)
        EXPECT_EQ(BusyState::GaugeValue(g.first), g.second) << g.first;
}

TEST_F(BusyStateTest, TheGaugeKeepsItsPlaceAndAStopEndsTheExport)
{
    window.dialog = true;
    window.gauge = 400;
    // With a total of 0 the first argument is the finished position. Position 100 gives gauge 5 +
    // 50 = 55, which is behind 400, so the gauge stays; the step is still noted.
    EXPECT_TRUE(state.UpdateEngineProgress(100, 3, 0));
    EXPECT_EQ(window.gauge, 400);
    EXPECT_EQ(state.GetLastStep(), 3);

    window.stopPressed = true;
    // Position 800 gives gauge 320 + 400 = 720, which is ahead of 400, so the window is updated.
    // Its false reply makes the state call stopExport once and answer false itself.
    EXPECT_FALSE(state.UpdateEngineProgress(800, 0, 0));
    EXPECT_EQ(stops, 1);
}

TEST_F(BusyStateTest, AWorkerTakesTheProgressLockAndTheGuiThreadReleasesIt)
{
    std::promise<void> updated;
    std::thread worker(
        [&]
        {
            EXPECT_TRUE(state.RequestProgressDialog());
            EXPECT_TRUE(state.UpdateEngineProgress(0, 1, 2));
            updated.set_value();
            // Called on the worker, this leads to a close event; the window is closed by the GUI
            // thread's own call below, so closed ends at 1 and not 2.
            state.CloseProgressDialog();
        });

    posted.WaitFor(BusyState::ProgressOpenEventId);
    state.OpenProgressDialog();
    EXPECT_EQ(window.opened, 1);
    // A second request while one is shown opens nothing new.
    EXPECT_FALSE(state.RequestProgressDialog());

    updated.get_future().wait();
    const auto update = posted.WaitFor(BusyState::ProgressUpdateEventId);
    EXPECT_EQ(std::get<1>(update), 49); // 1 of 2 steps
    EXPECT_EQ(std::get<2>(update), 1);
    // The event carries the finished position and the step, so the GUI thread passes them on with
    // a total of 0. Position 49 gives 1.2005 + 24.5, hence gauge 25.
    state.UpdateEngineProgress(std::get<1>(update), std::get<2>(update), 0);
    EXPECT_EQ(window.gauge, 25);

    posted.WaitFor(BusyState::ProgressCloseEventId);
    state.CloseProgressDialog();
    worker.join();
    EXPECT_EQ(window.closed, 1);
    EXPECT_FALSE(state.IsProgressShown());

    // The lock is free again for the next export.
    ASSERT_TRUE(state.RequestProgressDialog());
    state.CloseProgressDialog();
    EXPECT_EQ(window.opened, 2);
}

TEST_F(BusyStateTest, AWorkerStopsWhenTheExportWasStopped)
{
    // Both replies start as the opposite of what is expected. The worker learns of the stop
    // through isExportStopped; the stop button of the fake window is never pressed here.
    bool shownReply = false, stoppedReply = true;
    state.RequestProgressDialog();
    OnOtherThread([&] { shownReply = state.UpdateEngineProgress(0, 1, 4); });
    exportStopped = true;
    OnOtherThread([&] { stoppedReply = state.UpdateEngineProgress(0, 2, 4); });
    EXPECT_TRUE(shownReply);
    EXPECT_FALSE(stoppedReply);
    state.CloseProgressDialog();
}

TEST_F(BusyStateTest, EqualMessagesWhileBusyShowOneBoxWithTheirCount)
{
    ASSERT_TRUE(state.BeginBusy(1));
    for (int i = 0; i < 3; ++i)
        state.PostToMainWindow(Message("Disk full"));
    EXPECT_TRUE(window.timers.empty()); // held back while busy
    state.EndBusy();
    // Ending the action only starts the timer. The box appears when the delivery runs.
    EXPECT_TRUE(window.boxes.empty());
    ASSERT_EQ(window.timers, std::vector<int>{500});

    state.ProcessPendingEvents();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].title, "Error");
    EXPECT_EQ(window.boxes[0].text, "(3x) Disk full");
    EXPECT_EQ(window.boxes[0].buttons, 1);
    EXPECT_TRUE(pending.IsEmpty());
    EXPECT_TRUE(notices.IsEmpty());

    // The end of an export shows them all at once.
    for (int i = 0; i < 3; ++i)
        state.PostToMainWindow(Message("Disk full"));
    state.PostToMainWindow(Eventy(BusyState::MessageId, "Low ink", 0, true, false, false));
    state.ShowPendingMessages();
    ASSERT_EQ(window.boxes.size(), 3u);
    EXPECT_EQ(window.boxes[1].text, "(3x) Disk full");
    EXPECT_EQ(window.boxes[2].title, "Warning");
    EXPECT_EQ(window.boxes[2].text, "Low ink");
    EXPECT_FALSE(state.IsShowingMessages());
}

TEST_F(BusyStateTest, PreviewErrorsWaitWhileADocumentOpens)
{
    opening = true;
    ASSERT_TRUE(state.BeginBusy(1));
    state.PostToMainWindow(Message(PreviewError()));
    state.PostToMainWindow(Message("Font missing"));
    state.EndBusy();
    // The font message overtakes the preview error posted before it. The second call shows that
    // the error is still held back and not merely next in line.
    state.ProcessPendingEvents();
    state.ProcessPendingEvents();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Font missing");

    // Only the preview error is left: no delivery, only the timer.
    window.timers.clear();
    state.RunDeferredWork();
    EXPECT_EQ(window.timers, std::vector<int>{500});
    // Showing everything at once respects the open document too: the preview error stays in the
    // pending list.
    state.ShowPendingMessages();
    EXPECT_EQ(window.boxes.size(), 1u);
    ASSERT_EQ(pending.GetCount(), 1u);

    opening = false;
    state.ProcessPendingEvents();
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[1].text, PreviewError());

    // The main menu drops the ones still waiting.
    state.PostToMainWindow(Message(PreviewError()));
    state.PostToMainWindow(Message("Kept"));
    // Only the preview error is removed; other messages keep waiting for their delivery.
    state.DropPendingPreviewErrors();
    ASSERT_EQ(notices.GetCount(), 1u);
    EXPECT_EQ(notices[0].text, "Kept");
}

TEST_F(BusyStateTest, SkipTheRestAndOtherEvents)
{
    ASSERT_TRUE(state.BeginBusy(1));
    state.PostToMainWindow(Message("A"));
    state.PostToMainWindow(Message("B"));
    // An event whose id is not MessageId gets no box; its id, number and text are passed on
    // unchanged.
    state.PostToMainWindow(Eventy(2240, "/out/job.pdf", 1, false, false, false));
    state.EndBusy();

    // The export result waits in the pending list and goes to the
    // application as soon as the action ends.
    const auto delivered = posted.WaitFor(BusyState::DeliverEventId);
    EXPECT_EQ(std::get<1>(delivered), 2240);
    EXPECT_EQ(std::get<2>(delivered), 1);
    EXPECT_EQ(std::get<3>(delivered), "/out/job.pdf");
    EXPECT_TRUE(window.boxes.empty());

    window.answer = 32;
    state.ProcessPendingEvents();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "A");
    // 33 is the 1 of a lone box plus 32, the answer that skips the rest; it is offered because B
    // is still waiting.
    EXPECT_EQ(window.boxes[0].buttons, 33);
    // B went with the skip.
    EXPECT_TRUE(pending.IsEmpty());
    EXPECT_TRUE(notices.IsEmpty());
    // Nothing comes up later, so the skip removed B rather than postponing it.
    state.ProcessPendingEvents();
    EXPECT_EQ(window.boxes.size(), 1u);

    // Aborted, or without a main window: dropped.
    aborted = true;
    state.PostToMainWindow(Message("C"));
    aborted = false;
    state.SetMainWindow(nullptr);
    state.PostToMainWindow(Message("D"));
    EXPECT_TRUE(pending.IsEmpty());
    EXPECT_TRUE(notices.IsEmpty());
}

TEST_F(BusyStateTest, HotFolderLightAndThumbnailWindows)
{
    state.SetHotFolderState(3);
    EXPECT_EQ(window.light, 3);
    EXPECT_EQ(state.GetHotFolderState(), 3);
    // While a job report is open the answer is 2, whatever state was set; the 3 stored above is
    // hidden.
    services.isJobReportOpen = [] { return true; };
    state.SetServices(services);
    EXPECT_EQ(state.GetHotFolderState(), 2);

    for (int id : {120, BusyState::CanvasWindowId, 9000, 120})
        state.AddThumbnailWindow(id);
    // Only the first entry of an id is forgotten. The list 120, canvas, 9000, 120 becomes canvas,
    // 9000, 120, so the remaining 120 is found at index 2.
    state.ForgetThumbnailWindow(120);
    EXPECT_EQ(state.FindThumbnailWindow(120), 2);
    int strips = 0;
    // 9000 is gone; the canvas is in the list: a redraw, no strip refresh.
    EXPECT_FALSE(state.RefreshThumbnailWindows(
        false, [](int id) { return id != 9000; }, nullptr, [&] { ++strips; }));
    EXPECT_EQ(state.FindThumbnailWindow(9000), -1);
    EXPECT_EQ(window.redraws, 1);
    EXPECT_EQ(strips, 0);

    // With the canvas gone from the list, only 120 is left and the refresh calls the strip
    // callback instead of asking for a redraw.
    state.ForgetThumbnailWindow(BusyState::CanvasWindowId);
    EXPECT_FALSE(state.RefreshThumbnailWindows(false, [](int) { return true; }, nullptr, [&] { ++strips; }));
    EXPECT_EQ(strips, 1);
    // No window exists any more and the third argument answers true: the reply turns true and no
    // further redraw is asked for.
    EXPECT_TRUE(state.RefreshThumbnailWindows(true, [](int) { return false; }, [] { return true; }, nullptr));
    EXPECT_EQ(window.redraws, 1);
}
} // namespace
