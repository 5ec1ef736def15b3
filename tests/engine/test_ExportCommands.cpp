/*
 * Checks the functions that put an export's commands into the queue and the lock that keeps two
 * exports apart. BeginExport takes the lock, the senders fill in and queue their records, and
 * QueueFinishExport gives the lock back, so a test that begins an export must also finish it. Most
 * tests run no engine and look at what is left in the queue; the full sequence uses a thread that
 * takes the commands and keeps them. The installed queue is shared by all senders, so a test that
 * installs its own puts the fixture's back.
 */
#include "CommandQueue.h"
#include "ExportCommands.h"
#include "InGener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Code and requestor are enough to tell the queued commands apart here; the defaulted comparison
// lets whole lists be compared in one check.
struct Seen
{
    int32_t code = 0;
    int32_t requestor = 0;
    bool operator==(const Seen& other) const = default;
};

// Reads the queue without taking anything, so a test can look again after the next step.
std::vector<Seen> Queued(const CommandQueue& queue)
{
    std::vector<Seen> seen;
    queue.ForEach([&seen](int32_t code, const CommandData& record) { seen.push_back({code, record.requestor}); });
    return seen;
}

// A stand-in for the engine's thread: takes the commands in queue order and
// keeps them, until told to stop.
class CommandsEngine
{
public:
    explicit CommandsEngine(CommandQueue& queue) : queue(queue), thread([this] { Run(); }) {}
    ~CommandsEngine()
    {
        // The flag is set before the wake-up, so the reader finds it when it returns from its
        // wait. The join keeps the members alive until Run has ended.
        stopping.store(true);
        queue.WakeReader();
        thread.join();
    }

    // Waits until the engine has taken a command with the code.
    void WaitFor(int32_t code, int32_t requestor)
    {
        // Looks at everything taken so far, so a command that arrived before the call is found at
        // once. The condition is checked again after each command taken.
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock,
                     [&]
                     {
                         for (const auto& t : taken)
                             if (t.code == code && t.record->requestor == requestor)
                                 return true;
                         return false;
                     });
    }

    std::vector<Seen> Codes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Seen> codes;
        for (const auto& t : taken)
            codes.push_back({t.code, t.record->requestor});
        return codes;
    }

    const CommandData* Find(int32_t code)
    {
        // Gives the first command with the code, whoever sent it, or null. The pointer is to the
        // record and not to the list's element, so it stays good while the list grows, for as long
        // as this object lives.
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& t : taken)
            if (t.code == code)
                return t.record.get();
        return nullptr;
    }

private:
    void Run()
    {
        while (!stopping.load())
        {
            // The wait is limited so that the stop flag is looked at again even when no command
            // comes.
            queue.WaitForWork(std::chrono::milliseconds(50));
            CommandQueue::Taken next = queue.TakeOldest();
            // A negative code means that the queue was empty.
            if (next.code < 0)
                continue;
            {
                std::lock_guard<std::mutex> lock(mutex);
                taken.push_back(std::move(next));
            }
            // Notified after the lock is released, so the woken thread can take it straight away.
            changed.notify_all();
        }
    }

    CommandQueue& queue;
    std::mutex mutex;
    std::condition_variable changed;
    // Owns the records, which is what keeps the pointers from Find usable.
    std::vector<CommandQueue::Taken> taken;
    std::atomic<bool> stopping{false};
    // Declared last: the thread starts in the constructor and uses all the members above, which
    // must exist by then.
    std::thread thread;
};

class ExportCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallEngineQueue(queue);
        queue.SetMainWindowReady(true);
        CommandQueue::Hooks hooks;
        hooks.showProgress = [this] { ++progressShown; };
        // Reports the dialog as not open, so that a start which wants it has to call showProgress
        // and is counted.
        hooks.isProgressShown = [] { return false; };
        queue.SetHooks(hooks);
    }
    // The lock is not part of the fixture's queue, so a lock left behind would block an export in
    // a later test.
    void TearDown() override
    {
        // No test may leave the export lock held for the next one.
        EXPECT_FALSE(IsExportRunning());
    }

    CommandQueue queue;
    std::atomic<int> progressShown{0};
};

const SheetExportSetting NoCorrection;
} // namespace

TEST_F(ExportCommandsTest, SequenceRunsStartToFinishWithTheRecordsFilled)
{
    constexpr int32_t Job = 41;
    CommandsEngine engine(queue);
    // Takes the export lock and must come before the job's commands. Job 41 is an automatic
    // requestor; the interactive user is 0.
    BeginExport(Job, 3);
    QueueStartExport(Job, 1, wxS("out.pdf"), 3, 7);
    SheetExportSetting turned;
    turned.SheetRotation = 2;
    // A sheet at (100, 50) given with a negative height: the rectangle is
    // turned positive; the boxes go relative to the origin.
    QueueAddSheetPage(Job, 1, CommandPoint{100.0, 50.0}, 300.0, -200.0, true,
                      CommandRect{110.0, 60.0, 280.0, 180.0}, CommandRect{105.0, 55.0, 290.0, 190.0},
                      CommandRect{100.0, 50.0, 300.0, 200.0}, turned, false);
    // Counts a placement in the export's record without queueing a command, which is why no
    // CmdPlacePage appears in the codes below.
    CountExportPlacement(Job);
    CountExportPlacement(Job);
    QueueSaveOutput(Job, wxS("out.pdf"));
    QueueFinishExport(Job);
    // The finish was queued last for this job, so once it is taken the earlier commands are in the
    // list as well.
    engine.WaitFor(CmdFinishExport, Job);

    EXPECT_EQ(engine.Codes(), (std::vector<Seen>{{CmdStartExport, Job},
                                                 {CmdAddSheetPage, Job},
                                                 {CmdSaveOutput, Job},
                                                 {CmdFinishExport, Job}}));
    const CommandData* start = engine.Find(CmdStartExport);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->path, wxS("out.pdf"));
    // The number of sheets travels as the tag and the last argument as the id.
    EXPECT_EQ(start->tag, 3);
    EXPECT_EQ(start->id, 7);
    EXPECT_EQ(start->unit, 1);
    EXPECT_FALSE(start->wait);

    const CommandData* sheet = engine.Find(CmdAddSheetPage);
    ASSERT_NE(sheet, nullptr);
    EXPECT_DOUBLE_EQ(sheet->rect1.x, 100.0);
    // The height of -200 from y = 50 reaches up to 50 - 200 = -150, and that becomes the corner of
    // the rectangle with height 200.
    EXPECT_DOUBLE_EQ(sheet->rect1.y, -150.0);
    EXPECT_DOUBLE_EQ(sheet->rect1.width, 300.0);
    EXPECT_DOUBLE_EQ(sheet->rect1.height, 200.0);
    // The boxes are measured from the origin passed in, (100, 50), and not from the turned corner:
    // 110 - 100 = 10 and 60 - 50 = 10. Measured from y = -150 the second would be 210.
    EXPECT_DOUBLE_EQ(sheet->rect4.x, 10.0);
    EXPECT_DOUBLE_EQ(sheet->rect4.y, 10.0);
    EXPECT_DOUBLE_EQ(sheet->rect4.width, 280.0);
    EXPECT_DOUBLE_EQ(sheet->rect3.x, 5.0);
    EXPECT_DOUBLE_EQ(sheet->rect3.height, 190.0);
    EXPECT_DOUBLE_EQ(sheet->rect2.x, 0.0);
    EXPECT_DOUBLE_EQ(sheet->rect2.width, 300.0);
    EXPECT_FALSE(sheet->flagA);
    ASSERT_NE(sheet->sheetSetting, nullptr);
    EXPECT_EQ(sheet->sheetSetting->SheetRotation, 2);

    EXPECT_EQ(engine.Find(CmdSaveOutput)->path, wxS("out.pdf"));

    // The export record of the requestor: the total, a sheet queued and two
    // placements.
    EXPECT_EQ(Generations().GetGenerationTotal(Job), 3);
    EXPECT_TRUE(Generations().AreGenerationSheetsQueued(Job));
    EXPECT_EQ(Generations().GetGenerationPlacementsQueued(Job), 2);
    // An automatic job opens no progress dialog.
    EXPECT_EQ(progressShown.load(), 0);
}

TEST_F(ExportCommandsTest, SheetWithoutBoxesUsesTheWholeSheetForBothBoxes)
{
    // The fifth argument, false, says that no boxes are given, so (1, 2, 3, 4) and (5, 6, 7, 8)
    // must leave no trace. The last rectangle is used in either case.
    QueueAddSheetPage(3, 1, CommandPoint{20.0, 30.0}, -100.0, 80.0, false, CommandRect{1, 2, 3, 4},
                      CommandRect{5, 6, 7, 8}, CommandRect{25.0, 35.0, 10.0, 10.0}, NoCorrection, true);
    CommandQueue::Taken taken = queue.TakeOldest();
    ASSERT_EQ(taken.code, CmdAddSheetPage);
    const CommandData& r = *taken.record;
    // (20, 30, -100, 80) turned positive: (-80, 30, 100, 80).
    EXPECT_DOUBLE_EQ(r.rect1.x, -80.0);
    EXPECT_DOUBLE_EQ(r.rect1.width, 100.0);
    // Both boxes become the whole sheet in its own coordinates, starting at (0, 0) with the
    // positive size 100 by 80.
    for (const CommandRect& box : {r.rect4, r.rect3})
    {
        EXPECT_DOUBLE_EQ(box.x, 0.0);
        EXPECT_DOUBLE_EQ(box.y, 0.0);
        EXPECT_DOUBLE_EQ(box.width, 100.0);
        EXPECT_DOUBLE_EQ(box.height, 80.0);
    }
    // Again relative to the given origin (20, 30): 25 - 20 = 5 and 35 - 30 = 5. From the turned
    // corner at x = -80 it would be 105.
    EXPECT_DOUBLE_EQ(r.rect2.x, 5.0);
    EXPECT_DOUBLE_EQ(r.rect2.y, 5.0);
    EXPECT_TRUE(r.flagA);
}

TEST_F(ExportCommandsTest, InteractiveStartShowsProgressAndReadColoursSendsPageIndex)
{
    QueueStartExport(InteractiveRequestor, 1, wxS("a.pdf"), 2, -1);
    EXPECT_EQ(progressShown.load(), 1);
    QueueReadPageColours(InteractiveRequestor, wxS("src.pdf"), 3, 1, CommandRect{1.0, 2.0, 3.0, 4.0});
    // Drops the start command, which is first in the queue, to reach the one under test.
    queue.TakeOldest();
    CommandQueue::Taken colours = queue.TakeOldest();
    ASSERT_EQ(colours.code, CmdReadPageColours);
    // The sender takes pages counted from 1 and the record holds an index from 0, so page 3
    // becomes 2.
    EXPECT_EQ(colours.record->page, 2);
    EXPECT_EQ(colours.record->path, wxS("src.pdf"));
    EXPECT_DOUBLE_EQ(colours.record->rect4.width, 3.0);
}

TEST_F(ExportCommandsTest, MeasureShapeIsDrawnForTheInteractiveUserWithItsExtentTurnedPositive)
{
    const Barva red(0.0, 1.0, 1.0, 0.0);
    QueueDrawMeasureShape(9, wxS("measure"), red, CommandPoint{4.0, 5.0}, CommandRect{10.0, 20.0, -6.0, -8.0}, 1);
    CommandQueue::Taken taken = queue.TakeOldest();
    ASSERT_EQ(taken.code, CmdDrawMark);
    const CommandData& r = *taken.record;
    // The function takes no requestor; it fills in the interactive user itself.
    EXPECT_EQ(r.requestor, InteractiveRequestor);
    EXPECT_EQ(r.kind, 9);
    EXPECT_EQ(r.text3, wxS("measure"));
    EXPECT_EQ(r.target, nullptr);
    // The colour is optional in the record, so its presence is checked before it is read.
    ASSERT_TRUE(r.colour2.has_value());
    EXPECT_DOUBLE_EQ(r.colour2->m, 1.0);
    EXPECT_DOUBLE_EQ(r.point.x, 4.0);
    // (10, 20, -6, -8) is the rectangle (4, 12, 6, 8).
    EXPECT_DOUBLE_EQ(r.rect4.x, 4.0);
    EXPECT_DOUBLE_EQ(r.rect4.y, 12.0);
    EXPECT_DOUBLE_EQ(r.rect4.width, 6.0);
    EXPECT_DOUBLE_EQ(r.rect4.height, 8.0);
}

// Interactive export commands get priority 1 and pass queued automatic
// work, except that an interactive export start stays behind an automatic
// job's finish.
TEST_F(ExportCommandsTest, InteractiveExportCommandsKeepTheQueueOrder)
{
    constexpr int32_t Job = 9;
    QueueAddSheetPage(Job, 1, CommandPoint{}, 10.0, 10.0, false, {}, {}, {}, NoCorrection, true);
    QueueSaveOutput(InteractiveRequestor, wxS("mine.pdf"));
    // The save was queued second but stands first, ahead of the automatic job's sheet.
    EXPECT_EQ(Queued(queue), (std::vector<Seen>{{CmdSaveOutput, 0}, {CmdAddSheetPage, Job}}));

    // A new queue, so that the commands above do not affect the second order.
    CommandQueue fresh;
    InstallEngineQueue(fresh);
    BeginExport(Job, 1);
    QueueFinishExport(Job);
    QueueStartExport(InteractiveRequestor, 1, wxS("mine.pdf"), 1, -1);
    // Here the interactive command does not pass: if the start went ahead of the finish, it would
    // run inside the job that is still open.
    EXPECT_EQ(Queued(fresh), (std::vector<Seen>{{CmdFinishExport, Job}, {CmdStartExport, 0}}));
    // Put back before the local queue is destroyed at the end of the test, so that the senders do
    // not keep using it.
    InstallEngineQueue(queue);
}

TEST_F(ExportCommandsTest, StopPutsOneCleanupWhereTheExportCommandsWere)
{
    constexpr int32_t Job = 7;
    struct Case
    {
        const char* name;
        std::vector<Seen> before;
        std::vector<Seen> after;
    };
    // Automatic requestors only, so that the queue keeps the order of
    // arrival.
    const Case cases[] = {
        {"removed commands before a preview",
         {{CmdAddSheetPage, Job}, {CmdPlacePage, Job}, {CmdDrawMark, Job}, {CmdRenderPreview, 3}},
         {{CmdCleanupStoppedExport, Job}, {CmdRenderPreview, 3}}},
        {"nothing of the job queued", {{CmdRenderPreview, 0}, {CmdCountPages, 3}},
         {{CmdRenderPreview, 0}, {CmdCountPages, 3}, {CmdCleanupStoppedExport, Job}}},
        {"removed commands at the newest end", {{CmdCountPages, 3}, {CmdReadPageColours, Job}, {CmdSaveOutput, Job}},
         {{CmdCountPages, 3}, {CmdCleanupStoppedExport, Job}}},
        {"other jobs' export commands and the job's other work stay",
         {{CmdPlacePage, 8}, {CmdPlacePage, Job}, {CmdFinishExport, Job}, {CmdCountPages, Job}},
         {{CmdPlacePage, 8}, {CmdCleanupStoppedExport, Job}, {CmdCountPages, Job}}},
    };
    for (const Case& c : cases)
    {
        CommandQueue local;
        InstallEngineQueue(local);
        // Put straight into the queue and not through the export senders, so no export has to be
        // begun and any order can be set up.
        for (const Seen& s : c.before)
            local.QueueCommand(s.requestor, s.code, std::make_unique<CommandData>(), false, false, wxString());
        StopExport(true, Job);
        EXPECT_EQ(Queued(local), c.after) << c.name;
        EXPECT_TRUE(IsExportStopped(Job)) << c.name;
        // Stopped again before the next start: no second clean-up.
        StopExport(true, Job);
        EXPECT_EQ(Queued(local), c.after) << c.name;
        // Beginning a new export of the same requestor lifts the stop. It also takes the lock,
        // which the finish below gives back before the next case.
        BeginExport(Job, 1);
        EXPECT_FALSE(IsExportStopped(Job)) << c.name;
        QueueFinishExport(Job);
    }
    InstallEngineQueue(queue);
}

TEST_F(ExportCommandsTest, StoppedRequestorQueuesNothingAndFinishOnlyReleasesTheLock)
{
    constexpr int32_t Job = 7;
    BeginExport(Job, 2);
    QueueStartExport(Job, 1, wxS("x.pdf"), 2, 0);
    // Replaces the start command already queued with the clean-up.
    StopExport(true, Job);
    // A stopped export counts as a cancelled request, and that is why the senders below queue
    // nothing.
    EXPECT_TRUE(IsRequestCancelled(Job));
    QueueStartExport(Job, 1, wxS("x.pdf"), 2, 0);
    QueueAddSheetPage(Job, 1, CommandPoint{}, 10.0, 10.0, false, {}, {}, {}, NoCorrection, true);
    QueueSaveOutput(Job, wxS("x.pdf"));
    QueueReadPageColours(Job, wxS("x.pdf"), 1, 1, {});
    QueueFinishExport(Job);
    // The finish queued no command either, but it still released the lock. Otherwise a stopped job
    // would keep every other export waiting.
    EXPECT_EQ(Queued(queue), (std::vector<Seen>{{CmdCleanupStoppedExport, Job}}));
    EXPECT_FALSE(IsExportRunning());

    // The end-of-export handling and the job take it off its lists one by
    // one; only then does it queue again.
    ClearExportStop(Job);
    // One of the two calls is not enough; the requestor stays stopped until both have been made.
    EXPECT_TRUE(IsExportStopped(Job));
    ClearExportStopNotice(Job);
    EXPECT_FALSE(IsExportStopped(Job));
    QueueSaveOutput(Job, wxS("x.pdf"));
    // The clean-up from the stop and the new save.
    EXPECT_EQ(queue.Count(), 2u);
}

TEST_F(ExportCommandsTest, CancelledInteractiveUserGetsNoFinish)
{
    BeginExport(InteractiveRequestor, 1);
    // Cancels the interactive user after the lock was taken, so the finish has a lock to release
    // but must not queue a command.
    queue.SetJobAborted(false, true);
    QueueStartExport(InteractiveRequestor, 1, wxS("x.pdf"), 1, 0);
    QueueFinishExport(InteractiveRequestor);
    EXPECT_TRUE(queue.IsEmpty());
    // The start is dropped before it gets as far as opening the progress dialog.
    EXPECT_EQ(progressShown.load(), 0);
    queue.SetJobAborted(false, false);
}

// A second export waits in BeginExport until the first one has finished,
// so that the commands of the two never mix.
TEST_F(ExportCommandsTest, ExportsOfDifferentRequestorsRunOneAfterAnother)
{
    constexpr int32_t First = 5;
    constexpr int32_t Second = 6;
    // Taken before the second thread exists, so the first export is certain to hold the lock when
    // the second one asks for it.
    BeginExport(First, 1);
    std::promise<void> aboutToBegin;
    std::thread second(
        [&]
        {
            // Tells that the thread is running, not that it is already blocked in BeginExport. The
            // expected order holds in either case, because the lock is held until the first
            // finish.
            aboutToBegin.set_value();
            BeginExport(Second, 1);
            QueueStartExport(Second, 1, wxS("b.pdf"), 1, 0);
            QueueFinishExport(Second);
        });
    aboutToBegin.get_future().wait();
    QueueStartExport(First, 1, wxS("a.pdf"), 1, 0);
    QueueSaveOutput(First, wxS("a.pdf"));
    QueueFinishExport(First);
    // The second export can end only after the finish above; once joined, its commands are all in
    // the queue.
    second.join();
    EXPECT_EQ(Queued(queue), (std::vector<Seen>{{CmdStartExport, First},
                                                {CmdSaveOutput, First},
                                                {CmdFinishExport, First},
                                                {CmdStartExport, Second},
                                                {CmdFinishExport, Second}}));
}

// A finish from a requestor that does not hold the lock leaves the running
// export alone.
TEST_F(ExportCommandsTest, StrayFinishDoesNotReleaseAnotherExport)
{
    BeginExport(5, 1);
    // Requestor 6 never began an export. If its finish gave the lock back, a third export could
    // start between the commands of 5.
    QueueFinishExport(6);
    EXPECT_TRUE(IsExportRunning());
    QueueFinishExport(5);
    EXPECT_FALSE(IsExportRunning());
}

TEST(ExportCommandsWithoutEngine, SendersWorkWithoutInstalledServices)
{
    // The services are shared by all tests, so the installed ones are kept and put back at the
    // end.
    const ExportQueueServices saved = GetExportQueueServices();
    // With every service empty, nothing counts as cancelled or stopped and the senders must do
    // without a queue. The export lock still works, so it does not depend on these services.
    SetExportQueueServices(ExportQueueServices{});
    EXPECT_FALSE(IsRequestCancelled(3));
    EXPECT_FALSE(IsExportStopped(3));
    StopExport(true, 3);
    BeginExport(3, 1);
    EXPECT_TRUE(IsExportRunning());
    QueueFinishExport(3);
    EXPECT_FALSE(IsExportRunning());
    SetExportQueueServices(saved);
}
