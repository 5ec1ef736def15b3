/*
 * Drives CommandQueue through its public calls and reads the outcome back with ForEach, oldest
 * command first. The tests cover where a new command is linked in, which commands are dropped on
 * arrival or by a cancel, how waiting senders are blocked and released, and which hooks run.
 * Requestor 0 stands for interactive work and other numbers for automatic jobs; that split decides
 * priority and what a cancel removes. Where a sender has to block, the test starts it on a second
 * thread, waits until the queue shows it, then releases and joins it.
 */
#include "CommandQueue.h"
#include "prewBMP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Queued
{
    int32_t code;
    int32_t requestor;
    int32_t tag;
    bool operator==(const Queued& other) const = default;
};

// Priority 0 means none given: the queue raises it to 1 for an interactive sender and leaves it at
// 0 for an automatic one, as QueueStoresRequestorAndWaitFlags checks.
std::unique_ptr<CommandData> Record(int32_t tag, int32_t priority = 0)
{
    auto record = std::make_unique<CommandData>();
    record->tag = tag;
    record->priority = priority;
    return record;
}

// Lists tags from the oldest end, the end TakeOldest serves, so the expected vectors read in the
// order a reader would take the commands.
std::vector<int32_t> Tags(const CommandQueue& queue)
{
    std::vector<int32_t> tags;
    queue.ForEach([&tags](int32_t, const CommandData& record) { tags.push_back(record.tag); });
    return tags;
}

std::vector<int32_t> Codes(const CommandQueue& queue)
{
    std::vector<int32_t> codes;
    queue.ForEach([&codes](int32_t code, const CommandData&) { codes.push_back(code); });
    return codes;
}

// Waits (without a time limit of its own) until the condition holds, for a
// sender thread that has to reach the queue first.
void WaitUntil(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::yield();
}

// Queues without waiting or progress, so the test's own thread can call it. Requestor 0 makes the
// command interactive; another number makes it automatic, and then the priority does not move it.
void Send(CommandQueue& queue, int32_t requestor, int32_t code, int32_t tag, int32_t priority = 0)
{
    queue.QueueCommand(requestor, code, Record(tag, priority), false, false, wxString());
}

// Runs the call on a thread of its own. A call that deadlocks cannot be
// joined or failed from here: after a generous limit the program stops with
// the case named. A call that completes is not timed.
void RunGuarded(const std::string& name, const std::function<void()>& call)
{
    // The lambda captures locals of this function by reference. That holds because the function is
    // left in just two ways: after join, when the worker is done with them, or by abort, which
    // ends the process. Returning with a failure instead would destroy a joinable std::thread,
    // which calls std::terminate.
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread worker(
        [&]
        {
            call();
            finished.set_value();
        });
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    {
        std::fprintf(stderr, "deadlock: %s\n", name.c_str());
        std::abort();
    }
    worker.join();
}
} // namespace

TEST(CommandQueueTest, InteractiveCommandsPassByPriority)
{
    struct Case
    {
        const char* name;
        int32_t priority;
        std::vector<int32_t> expected;
    };
    // Queue A1 (automatic), G1 (interactive, priority 10), A2 (automatic);
    // the new interactive command has tag 9. A1 is linked at the oldest end
    // last, since G1 would have passed it.
    const Case cases[] = {
        {"equal priority lands right after G1", 10, {1, 2, 9, 3}},
        {"higher priority passes G1 and every automatic command", 11, {9, 1, 2, 3}},
        {"no priority counts as 1 and stays behind G1", 0, {1, 2, 9, 3}},
    };
    for (const Case& c : cases)
    {
        CommandQueue queue;
        Send(queue, 0, CmdCountPages, 2, 10);
        Send(queue, 5, CmdCountPages, 3);
        auto a1 = Record(1);
        a1->requestor = 5;
        queue.InsertAtOldest(CmdCountPages, std::move(a1));
        ASSERT_EQ(Tags(queue), (std::vector<int32_t>{1, 2, 3}));
        // Start from tags 1, 2, 3, where 2 has priority 10 and the others are automatic. Priority
        // 11 beats 10, so tag 9 gets past 3, 2 and 1 to the front. Priority 10 gets past 3 and
        // stops behind the equal 2. Priority 0 counts as 1, still enough to pass the automatic 3
        // but not 2.
        Send(queue, 0, CmdCountPages, 9, c.priority);
        EXPECT_EQ(Tags(queue), c.expected) << c.name;
    }
}

TEST(CommandQueueTest, EqualPrioritiesKeepTheirOrderAndAutomaticCommandsNeverMove)
{
    CommandQueue queue;
    Send(queue, 0, CmdCountPages, 1, 10);
    Send(queue, 0, CmdCountPages, 2, 10);
    Send(queue, 0, CmdCountPages, 3, 10);
    // An automatic command goes to the newest end whatever its priority.
    Send(queue, 5, CmdCountPages, 4, 100);
    Send(queue, 6, CmdCountPages, 5);
    EXPECT_EQ(Tags(queue), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST(CommandQueueTest, InteractiveExportStartStaysBehindAnAutomaticFinish)
{
    CommandQueue queue;
    Send(queue, 5, CmdPlacePage, 1);
    Send(queue, 5, CmdFinishExport, 2);
    Send(queue, 5, CmdPlacePage, 3);
    // Priority 50 gets tag 9 past the automatic step 3, but the automatic finish 2 holds a start
    // command back, giving 1, 2, 9, 3.
    Send(queue, 0, CmdStartExport, 9, 50);
    // Any other interactive command passes the same finish.
    Send(queue, 0, CmdCountPages, 10, 51);
    // Tag 10 was sent with 51 because an equal 50 would leave it behind tag 9; with 51 it passes
    // 9, the finish and both steps.
    EXPECT_EQ(Tags(queue), (std::vector<int32_t>{10, 1, 2, 9, 3}));
}

TEST(CommandQueueTest, QueueStoresRequestorAndWaitFlags)
{
    CommandQueue queue;
    Send(queue, 0, CmdCountPages, 1);
    Send(queue, 12, CmdCountPages, 2);
    std::vector<Queued> seen;
    std::vector<int32_t> priorities;
    queue.ForEach(
        [&](int32_t code, const CommandData& r)
        {
            seen.push_back({code, r.requestor, r.tag});
            priorities.push_back(r.priority);
            EXPECT_FALSE(r.wait);
            EXPECT_FALSE(r.syncWait);
        });
    EXPECT_EQ(seen, (std::vector<Queued>{{CmdCountPages, 0, 1}, {CmdCountPages, 12, 2}}));
    // Both were sent with priority 0: the interactive one is stored as 1, the automatic one
    // unchanged.
    EXPECT_EQ(priorities, (std::vector<int32_t>{1, 0}));
}

TEST(CommandQueueTest, CancelledInteractiveRequestorOnlyShutsDownOrQuits)
{
    CommandQueue queue;
    // With false as the first argument, requestor 0 goes on the cancelled list while automatic
    // work still gets in.
    queue.SetJobAborted(false, true);
    ASSERT_TRUE(queue.IsCancelledRequestor(0));

    // A waiting sender whose command is dropped returns at once.
    queue.QueueCommand(0, CmdDrawMark, Record(1), true, false, wxString());
    Send(queue, 0, CmdCountPages, 2);
    Send(queue, 0, CmdQuitHost, 3);
    Send(queue, 0, CmdEngineShutdown, 4);
    Send(queue, 5, CmdDrawMark, 5);
    // Tags 1 and 2 are refused. Quit and shut-down pass even for a cancelled requestor and keep
    // their order at equal priority; tag 5 passes because requestor 5 is not cancelled.
    EXPECT_EQ(Tags(queue), (std::vector<int32_t>{3, 4, 5}));

    // The main window opens again.
    queue.RemoveCancelledRequestor(0);
    Send(queue, 0, CmdCountPages, 6);
    EXPECT_EQ(queue.Count(), 4u);
}

TEST(CommandQueueTest, StoppedExportDropsItsStepsButNotItsFinish)
{
    CommandQueue queue;
    queue.AddStoppedExport(7);
    for (int32_t code : {CmdStartExport, CmdAddSheetPage, CmdPlacePage, CmdSaveOutput, CmdFinishExport, CmdDrawMark,
                         CmdCountPages})
        Send(queue, 7, code, code);
    Send(queue, 8, CmdPlacePage, 1);
    // Of requestor 7's seven commands five are dropped: start, sheet page, place page, save and
    // draw mark. Its finish and its page count pass. The one CmdPlacePage left is requestor 8's,
    // which shows that a stop concerns a single requestor.
    EXPECT_EQ(Codes(queue), (std::vector<int32_t>{CmdFinishExport, CmdCountPages, CmdPlacePage}));
    EXPECT_TRUE(queue.IsRequestCancelled(7));
    EXPECT_FALSE(queue.IsRequestCancelled(8));

    // Clearing one list is not enough: the requestor is on both.
    queue.RemoveStoppedExport(0, 7);
    EXPECT_TRUE(queue.IsExportStopped(7));
    // The first argument selects the list, 0 or 1; IsExportStopped stays true until requestor 7
    // has gone from both.
    queue.RemoveStoppedExport(1, 7);
    EXPECT_FALSE(queue.IsRequestCancelled(7));
}

// The reader is told of work it can take, once the command is in the queue
// and no lock is held: a queued command, a command put first, and the
// clean-up a stopped export leaves; never a command dropped on arrival.
TEST(CommandQueueTest, TheReaderIsToldOfEachCommandItCanTakeAndOfNoneDropped)
{
    CommandQueue queue;
    std::vector<size_t> countsSeen;
    CommandQueue::Hooks hooks;
    // Looking at the queue here would wait for ever if a lock were held.
    hooks.workQueued = [&] { countsSeen.push_back(queue.Count()); };
    queue.SetHooks(hooks);

    Send(queue, 7, CmdCountPages, 1);
    queue.InsertAtOldest(CmdCountPages, Record(2));
    queue.AddStoppedExport(8);
    Send(queue, 8, CmdPlacePage, 3); // a stopped export's step: dropped
    queue.StopExport(false, 9);       // no clean-up asked for
    queue.StopExport(true, 7);        // the clean-up takes the place of nothing
    // Hook calls in order: the first send sees 1 command, InsertAtOldest sees 2, and the clean-up
    // for requestor 7 sees 3. The dropped step and StopExport(false, 9) add no entry.
    EXPECT_EQ(countsSeen, (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(Codes(queue), (std::vector<int32_t>{CmdCountPages, CmdCountPages, CmdCleanupStoppedExport}));
}

TEST(CommandQueueTest, AbortedJobBreaksItsReportAndLetsOnlyShutDownAndQuitThrough)
{
    CommandQueue queue;
    int reportsBroken = 0;
    CommandQueue::Hooks hooks;
    hooks.breakJobReport = [&] { ++reportsBroken; };
    queue.SetHooks(hooks);

    queue.SetJobAborted(true, true);
    Send(queue, 9, CmdCountPages, 1);
    Send(queue, 9, CmdFinishExport, 2);
    Send(queue, 9, CmdQuitHost, 3);
    Send(queue, 9, CmdEngineShutdown, 4);
    EXPECT_EQ(Tags(queue), (std::vector<int32_t>{3, 4}));
    EXPECT_GE(reportsBroken, 4);
    // Requestor 1234 has sent nothing: while the job is aborted, even an unknown requestor counts
    // as cancelled.
    EXPECT_TRUE(queue.IsRequestCancelled(1234));

    queue.SetJobAborted(true, false);
    EXPECT_FALSE(queue.IsJobAborted());
    EXPECT_FALSE(queue.IsCancelledRequestor(0));
}

TEST(CommandQueueTest, GuiThreadSenderWaitsInTheBusyLoopUnlessOneRuns)
{
    for (bool loopRunning : {false, true})
    {
        CommandQueue queue;
        // A sender uses the busy loop when it runs on the GUI thread and the main window is ready,
        // so both are set here; otherwise it would block on the condition with nobody to wake it.
        queue.SetGuiThread(std::this_thread::get_id());
        queue.SetMainWindowReady(true);
        std::vector<wxString> loops;
        CommandQueue::Hooks hooks;
        // The stub returns at once, so the sender gets back while its command is still queued, and
        // the ForEach below can look at the record.
        hooks.runBusyLoop = [&](const wxString& message) { loops.push_back(message); };
        hooks.isBusyLoopRunning = [&] { return loopRunning; };
        queue.SetHooks(hooks);

        queue.QueueCommand(0, CmdCountPages, Record(1), true, false, "MSG/VERIFYPAGES");

        EXPECT_EQ(loops.size(), loopRunning ? 0u : 1u);
        if (!loopRunning)
        {
            EXPECT_EQ(loops[0], "MSG/VERIFYPAGES");
        }
        queue.ForEach(
            [](int32_t, const CommandData& r)
            {
                EXPECT_TRUE(r.wait);
                EXPECT_FALSE(r.syncWait);
            });
        EXPECT_EQ(queue.WaitingSenderCount(), 0u);
    }
}

TEST(CommandQueueTest, EachSynchronousSenderIsReleasedByItsOwnCommand)
{
    CommandQueue queue; // main window not ready: every waiting sender waits on the condition
    std::atomic<bool> firstReturned{false};
    std::atomic<bool> secondReturned{false};
    std::thread first(
        [&]
        {
            queue.QueueCommand(0, CmdCountPages, Record(1), true, false, wxString());
            firstReturned = true;
        });
    // The second sender starts after tag 1 is queued; otherwise TakeOldest could return either
    // record first.
    WaitUntil([&] { return queue.Count() == 1; });
    std::thread second(
        [&]
        {
            queue.QueueCommand(0, CmdCountPages, Record(2), true, false, wxString());
            secondReturned = true;
        });
    WaitUntil([&] { return queue.Count() == 2; });

    CommandQueue::Taken taken = queue.TakeOldest();
    ASSERT_EQ(taken.record->tag, 1);
    EXPECT_TRUE(taken.record->syncWait);
    // Both senders use requestor 0, so it is the record that tells them apart. It has to stay
    // alive until this call, and Taken holds it until then.
    queue.WakeWaitingSender(*taken.record);
    first.join();
    EXPECT_TRUE(firstReturned);
    // One completion does not release the other sender.
    EXPECT_FALSE(secondReturned);

    taken = queue.TakeOldest();
    ASSERT_EQ(taken.record->tag, 2);
    queue.WakeWaitingSender(*taken.record);
    second.join();
    EXPECT_TRUE(secondReturned);
    EXPECT_EQ(queue.WaitingSenderCount(), 0u);
}

TEST(CommandQueueTest, WakeByRequestorReleasesThatRequestorsSender)
{
    CommandQueue queue;
    std::thread sender([&] { queue.QueueCommand(31, CmdCountPages, Record(1), true, false, wxString()); });
    // Count would show just that the command is queued; the wake calls below need the sender
    // itself to be registered as waiting.
    WaitUntil([&] { return queue.WaitingSenderCount() == 1; });
    queue.WakeWaitingSender(30); // someone else's
    EXPECT_EQ(queue.WaitingSenderCount(), 1u);
    queue.WakeWaitingSender(31);
    sender.join();
    EXPECT_EQ(queue.WaitingSenderCount(), 0u);
}

TEST(CommandQueueTest, CancelLeavesAutomaticWorkAndCleanupAndReleasesInteractiveSenders)
{
    CommandQueue queue;
    int previewsDropped = 0;
    int recounts = 0;
    CommandQueue::Hooks hooks;
    hooks.previewDropped = [&](CommandData&) { ++previewsDropped; };
    hooks.recountPreviews = [&] { ++recounts; };
    queue.SetHooks(hooks);

    prewBMP preview;
    preview.MarkBusy();
    Send(queue, 5, CmdCountPages, 1);
    Send(queue, 0, CmdCleanupStoppedExport, 2, 30);
    auto render = Record(3);
    render->object = &preview;
    queue.QueueCommand(0, CmdRenderPreview, std::move(render), false, false, wxString());
    Send(queue, 0, CmdIdle, 4, 100);
    std::thread waiting([&] { queue.QueueCommand(0, CmdCountPages, Record(5), true, false, wxString()); });
    WaitUntil([&] { return queue.Count() == 5; });

    queue.CancelQueuedCommands(false);
    waiting.join(); // released by the cancel

    // Priorities have reordered the interactive commands, so the codes are sorted before
    // comparing, and the expected list is in ascending code order. Kept are the automatic page
    // count, the clean-up and the idle command; the render and the waiting page count are gone.
    std::vector<int32_t> codes = Codes(queue);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int32_t>{CmdCountPages, CmdCleanupStoppedExport, CmdIdle}));
    EXPECT_EQ(Tags(queue).size(), 3u);
    EXPECT_FALSE(preview.IsBusy());
    EXPECT_EQ(previewsDropped, 1);
    EXPECT_EQ(recounts, 1);
    // The cancel also leaves requestor 0 on the cancelled list, so later interactive work such as
    // a page count is refused until RemoveCancelledRequestor(0).
    EXPECT_TRUE(queue.IsCancelledRequestor(0));
    EXPECT_FALSE(queue.IsShuttingDown());
}

TEST(CommandQueueTest, ShutDownCancelsAutomaticWorkAndReleasesItsSenders)
{
    CommandQueue queue;
    int shutDowns = 0;
    int reportsBroken = 0;
    CommandQueue::Hooks hooks;
    hooks.shutDown = [&] { ++shutDowns; };
    hooks.isRunningHotFolderJob = [](int32_t requestor) { return requestor == 44; };
    hooks.breakJobReport = [&] { ++reportsBroken; };
    queue.SetHooks(hooks);

    Send(queue, 44, CmdPlacePage, 1);
    Send(queue, 44, CmdEngineShutdown, 2);
    std::thread waiting([&] { queue.QueueCommand(44, CmdCountPages, Record(3), true, false, wxString()); });
    WaitUntil([&] { return queue.Count() == 3; });

    queue.CancelQueuedCommands(true);
    waiting.join();
    EXPECT_EQ(Codes(queue), (std::vector<int32_t>{CmdEngineShutdown}));
    EXPECT_TRUE(queue.IsShuttingDown());
    EXPECT_TRUE(queue.IsJobAborted());
    EXPECT_EQ(shutDowns, 1);
    // Two commands of job 44 are dropped, the placed page and the waiting count, but its report is
    // broken once.
    EXPECT_EQ(reportsBroken, 1);

    // After shut-down a waiting sender never blocks.
    queue.QueueCommand(44, CmdQuitHost, Record(4), true, false, wxString());
    // The count covers the shut-down command and this quit. A quit is sent because the aborted job
    // would refuse a code such as CmdCountPages.
    EXPECT_EQ(queue.Count(), 2u);
}

TEST(CommandQueueTest, PreviewCancelsDropMatchingRendersOnly)
{
    struct Render
    {
        int32_t tag;
        const char* path;
        int32_t window;
        uint8_t view;
        int32_t intC;
    };
    const Render renders[] = {
        {1, "a.pdf", 12, 0, 0},
        {2, "b.pdf", 12, 0, 0},
        {3, "a.pdf", CommandQueue::CanvasWindowId, 2, 0},
        {4, "a.pdf", CommandQueue::CanvasWindowId, 2, 1},
        {5, "c.png", CommandQueue::CanvasWindowId, 2, 0},
        {6, "a.pdf", CommandQueue::CanvasWindowId, 3, 0},
    };
    struct Case
    {
        const char* name;
        std::function<void(CommandQueue&)> cancel;
        std::vector<int32_t> kept; // besides the non-preview command 100
    };
    // The survivors follow from the table: a.pdf is the path of 1, 3, 4 and 6, which leaves 2 and
    // 5. Window 12 has 1 and 2. An empty path or window 0 matches every render. For canvas view 2,
    // render 3 goes, while 4 stays for its intC of 1, 5 because its path is no PDF, 6 for its view
    // 3, and 1 and 2 because they belong to window 12.
    const Case cases[] = {
        {"by file", [](CommandQueue& q) { q.CancelPreviewRequestsForFile("a.pdf"); }, {2, 5}},
        {"by file compares paths exactly", [](CommandQueue& q) { q.CancelPreviewRequestsForFile("A.pdf"); },
         {1, 2, 3, 4, 5, 6}},
        {"every file", [](CommandQueue& q) { q.CancelPreviewRequestsForFile(wxString()); }, {}},
        {"by window", [](CommandQueue& q) { q.CancelPreviewRequestsOf(12); }, {3, 4, 5, 6}},
        {"every window", [](CommandQueue& q) { q.CancelPreviewRequestsOf(0); }, {}},
        {"canvas view 2, PDF source pages", [](CommandQueue& q) { q.CancelCanvasPreviewRequests(2); },
         {1, 2, 4, 5, 6}},
        {"all", [](CommandQueue& q) { q.CancelAllPreviewRequests(); }, {}},
    };
    for (const Case& c : cases)
    {
        CommandQueue queue;
        // Raw pointers to the previews go into the records, so each preview is allocated on its
        // own: the vector may move its elements as it grows without moving the objects.
        std::vector<std::unique_ptr<prewBMP>> previews;
        for (const Render& r : renders)
        {
            previews.push_back(std::make_unique<prewBMP>());
            previews.back()->MarkBusy();
            auto record = Record(r.tag);
            record->path = r.path;
            // For a render the window is carried in tag, which overwrites the number set by
            // Record; that number moves to id and is read back from there.
            record->tag = r.window;
            record->id = r.tag;
            record->byteA = r.view;
            record->intC = r.intC;
            record->object = previews.back().get();
            queue.QueueCommand(0, CmdRenderPreview, std::move(record), false, false, wxString());
        }
        auto other = Record(100);
        other->id = 100;
        // Same path as four of the renders: a cancel by file must leave this command alone because
        // its code is not CmdRenderPreview.
        other->path = "a.pdf";
        queue.QueueCommand(0, CmdCountPages, std::move(other), false, false, wxString());

        c.cancel(queue);

        std::vector<int32_t> kept;
        queue.ForEach(
            [&kept](int32_t code, const CommandData& r)
            {
                if (code == CmdRenderPreview)
                    kept.push_back(r.id);
            });
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(queue.Count(), c.kept.size() + 1) << c.name;
        for (size_t i = 0; i < previews.size(); ++i)
        {
            const bool isKept = std::find(c.kept.begin(), c.kept.end(), renders[i].tag) != c.kept.end();
            // A dropped render must leave its preview not busy and a kept one must leave it busy,
            // so releasing too many fails as well as releasing too few.
            EXPECT_EQ(previews[i]->IsBusy(), isKept) << c.name << " render " << renders[i].tag;
        }
    }
}

TEST(CommandQueueTest, ClearDeletesEverythingAndMarksTheMainWindowNotReady)
{
    CommandQueue queue;
    queue.SetMainWindowReady(true);
    Send(queue, 0, CmdCountPages, 1);
    Send(queue, 5, CmdEngineShutdown, 2);
    queue.ClearCommandQueue();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.IsMainWindowReady());
    // Taking from an empty queue does not block; code -1 marks that there was nothing.
    EXPECT_EQ(queue.TakeOldest().code, -1);
}

TEST(CommandQueueTest, InstalledQueueReceivesSeamCommands)
{
    {
        CommandQueue queue;
        InstallEngineQueue(queue);
        EXPECT_EQ(&GetEngineQueue(), &queue);
        QueueCommand(3, CmdCountPages, Record(1), false, false);
        EXPECT_EQ(queue.Count(), 1u);
    }
    // A destroyed queue takes itself out of the seam.
    EXPECT_EQ(GetCommandQueue(), nullptr);
    QueueCommand(3, CmdCountPages, Record(1), false, false);
}

// The windows and the job reports may send engine work from inside a hook
// (a progress dialog that asks for a page count, a cache that re-requests a
// dropped preview): no hook runs while the queue holds a lock of its own.
TEST(CommandQueueTest, HooksMayQueueCommands)
{
    constexpr int32_t FollowUp = 900;
    struct Case
    {
        const char* name;
        // The hook member ties the follow-up to one hook, and trigger makes the queue calls that
        // run it. If the queue held its lock around that hook, the nested Send would hang and
        // RunGuarded would stop the program.
        std::function<void(CommandQueue::Hooks& hooks, const std::function<void()>& queueFollowUp)> hook;
        std::function<void(CommandQueue& queue, prewBMP& preview)> trigger;
    };
    auto queueRender = [](CommandQueue& queue, prewBMP& preview)
    {
        auto record = Record(3);
        record->object = &preview;
        queue.QueueCommand(0, CmdRenderPreview, std::move(record), false, false, wxString());
    };
    const Case cases[] = {
        {"progress dialog opens",
         [](CommandQueue::Hooks& h, const std::function<void()>& f)
         {
             h.isProgressShown = [] { return false; };
             h.showProgress = f;
         },
         [](CommandQueue& q, prewBMP&) { q.QueueCommand(0, CmdLoadSourceFiles, Record(1), false, true, wxString()); }},
        {"aborted job's report breaks",
         [](CommandQueue::Hooks& h, const std::function<void()>& f) { h.breakJobReport = f; },
         [](CommandQueue& q, prewBMP&)
         {
             q.SetJobAborted(true, true);
             Send(q, 9, CmdCountPages, 1);
         }},
        {"preview cancel hands back a render",
         [](CommandQueue::Hooks& h, const std::function<void()>& f) { h.previewDropped = [f](CommandData&) { f(); }; },
         [queueRender](CommandQueue& q, prewBMP& p)
         {
             queueRender(q, p);
             q.CancelPreviewRequestsForFile(wxString());
         }},
        {"preview cancel recounts",
         [](CommandQueue::Hooks& h, const std::function<void()>& f) { h.recountPreviews = f; },
         [queueRender](CommandQueue& q, prewBMP& p)
         {
             queueRender(q, p);
             q.CancelPreviewRequestsOf(0);
         }},
        {"queue cancel hands back a render",
         [](CommandQueue::Hooks& h, const std::function<void()>& f) { h.previewDropped = [f](CommandData&) { f(); }; },
         [queueRender](CommandQueue& q, prewBMP& p)
         {
             queueRender(q, p);
             q.CancelQueuedCommands(false);
         }},
        {"queue cancel recounts",
         [](CommandQueue::Hooks& h, const std::function<void()>& f) { h.recountPreviews = f; },
         [queueRender](CommandQueue& q, prewBMP& p)
         {
             queueRender(q, p);
             q.CancelQueuedCommands(false);
         }},
        {"shut-down breaks the hot-folder job's report",
         [](CommandQueue::Hooks& h, const std::function<void()>& f)
         {
             h.isRunningHotFolderJob = [](int32_t requestor) { return requestor == 44; };
             h.breakJobReport = f;
         },
         [](CommandQueue& q, prewBMP&)
         {
             Send(q, 44, CmdPlacePage, 1);
             q.CancelQueuedCommands(true);
         }},
        {"queue cancel ends the GUI wait",
         [](CommandQueue::Hooks& h, const std::function<void()>& f)
         {
             // The busy loop stub returns at once, so the command is still queued with its GUI
             // wait open when the cancel comes.
             h.runBusyLoop = [](const wxString&) {};
             h.exitBusyLoop = f;
         },
         [](CommandQueue& q, prewBMP&)
         {
             // RunGuarded runs the trigger on its worker, so that thread, not the test's own, is
             // registered as the GUI thread.
             q.SetGuiThread(std::this_thread::get_id());
             q.SetMainWindowReady(true);
             q.QueueCommand(0, CmdCountPages, Record(1), true, false, wxString());
             q.CancelQueuedCommands(false);
         }},
    };
    for (const Case& c : cases)
    {
        CommandQueue queue;
        prewBMP preview;
        preview.MarkBusy();
        int followUps = 0;
        // An automatic job's quit passes every cancel, so the follow-up
        // stays queued whatever the trigger cancelled; queued once only,
        // as the hook may be called again from its own command.
        auto queueFollowUp = [&]
        {
            // The counter is raised before Send runs, so a nested call from within this Send finds
            // 1 and queues nothing.
            if (followUps++ == 0)
                Send(queue, 5, CmdQuitHost, FollowUp);
        };
        CommandQueue::Hooks hooks;
        c.hook(hooks, queueFollowUp);
        queue.SetHooks(hooks);

        RunGuarded(c.name, [&] { c.trigger(queue, preview); });
        const std::vector<int32_t> tags = Tags(queue);
        EXPECT_NE(std::find(tags.begin(), tags.end(), FollowUp), tags.end()) << c.name;
        EXPECT_GE(followUps, 1) << c.name;
    }
}

// A render that the queue drops on arrival (its requestor was cancelled)
// never reaches the engine: its entry is released as by a cancel, or the
// cache would wait for it for ever.
TEST(CommandQueueTest, DroppedPreviewIsHandedBack)
{
    CommandQueue queue;
    int dropped = 0;
    CommandQueue::Hooks hooks;
    hooks.previewDropped = [&](CommandData& record)
    {
        // The hook must receive the dropped record with its fields still intact; id 31 identifies
        // it.
        EXPECT_EQ(record.id, 31);
        ++dropped;
    };
    queue.SetHooks(hooks);
    // Requestor 0 is cancelled before the render is sent, so the record is refused on arrival
    // instead of being removed from the queue later.
    queue.SetJobAborted(false, true);

    prewBMP preview;
    preview.MarkBusy();
    auto record = Record(1);
    record->id = 31;
    record->object = &preview;
    queue.QueueCommand(0, CmdRenderPreview, std::move(record), false, false, wxString());
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(preview.IsBusy());
    EXPECT_EQ(dropped, 1);
}
