#include "CommandQueue.h"
#include "EngineRequests.h"
#include "EngineSenders.h"
#include "ExportCommands.h"
#include "PdfSoubory.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>


namespace
{
struct Taken
{
    int32_t code = 0;
    int32_t requestor = 0;
    int32_t priority = 0;
    bool wait = false;
    wxString path;
    int32_t page = 0;
};

// Stands in for the engine's thread: takes each command, answers what a
// waiting sender reads (result byte 1, page count 12) and releases it.
class FakeEngine
{
public:
    explicit FakeEngine(CommandQueue& queue) : queue(queue), thread([this] { Run(); }) {}
    ~FakeEngine()
    {
        stopping.store(true);
        queue.WakeReader();
        thread.join();
    }
    std::vector<Taken> Seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

private:
    void Run()
    {
        while (!stopping.load())
        {
            queue.WaitForWork(std::chrono::milliseconds(50));
            CommandQueue::Taken next = queue.TakeOldest();
            if (next.code < 0)
                continue;
            CommandData& r = *next.record;
            {
                std::lock_guard<std::mutex> lock(mutex);
                seen.push_back(Taken{next.code, r.requestor, r.priority, r.wait, r.path, r.page});
            }
            if (r.result)
                *r.result = 1;
            if (next.code == CmdCountPages && r.data1)
                *static_cast<int32_t*>(r.data1) = 12;
            r.done = true;
            if (r.wait)
                queue.WakeWaitingSender(r);
        }
    }

    CommandQueue& queue;
    std::mutex mutex;
    std::vector<Taken> seen;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

class EngineSendersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallEngineQueue(queue);
        // No main window: every waiting sender waits on the condition.
        queue.SetMainWindowReady(false);
        SetStopPreviewJobsHandler(
            [this](bool, bool)
            {
                ++previewStops;
                return true;
            });
    }
    void TearDown() override
    {
        SetStopPreviewJobsHandler(nullptr);
        SetEmptyQueueWaitLimit(std::chrono::milliseconds(10000));
    }

    CommandQueue queue;
    std::atomic<int> previewStops{0};
};
} // namespace

TEST_F(EngineSendersTest, SendersQueueTheirCodeWithPriorityAndWait)
{
    struct Case
    {
        const char* name;
        std::function<void()> send;
        int32_t code;
        int32_t priority;
        bool wait;
    };
    PdfSoubory table;
    int32_t count = 0;
    const Case cases[] = {
        {"page boxes", [] { QueueReadPageBoxes(4, wxS("a.pdf"), 3); }, CmdReadPageBoxes, 10, false},
        {"page boxes of files", [] { QueueReadPageBoxesOfFiles(4, nullptr, nullptr); }, CmdReadPageBoxesOfFiles,
         10, true},
        {"re-read source pages", [&] { QueueRereadSourcePages(4, nullptr, &table, 1); }, CmdRereadSourcePages, 8,
         true},
        {"check source pages", [&] { QueueCheckSourcePages(4, nullptr, &table, 1); }, CmdCheckSourcePages, 10,
         true},
        {"check page list", [] { QueueCheckPageList(4, nullptr, nullptr, 1); }, CmdCheckPageList, 10, true},
        {"count pages", [&] { QueueCountPages(4, wxS("a.pdf"), &count); }, CmdCountPages, 10, true},
        {"show in host", [] { ShowFileInViewer(4, wxS("a.pdf"), 2); }, CmdShowFileInHost, 2, false},
        {"shut-down", [] { QueueEngineShutdown(); }, CmdEngineShutdown, 20, false},
        {"quit host", [] { QueueQuitHost(); }, CmdQuitHost, 1, false},
        {"idle", [] { QueueIdleCommand(); }, CmdIdle, 100, false},
    };
    for (const Case& c : cases)
    {
        {
            FakeEngine engine(queue);
            c.send();
            if (!c.wait)
                while (!queue.IsEmpty())
                    std::this_thread::yield();
            // The engine has taken the command: a waiting sender returned
            // only after it ran, a non-waiting one left it in the queue.
            std::vector<Taken> seen;
            do
                seen = engine.Seen();
            while (seen.empty());
            ASSERT_EQ(seen.size(), 1u) << c.name;
            EXPECT_EQ(seen[0].code, c.code) << c.name;
            EXPECT_EQ(seen[0].priority, c.priority) << c.name;
            EXPECT_EQ(seen[0].wait, c.wait) << c.name;
        }
    }
    // The count reached the sender's variable before it returned.
    EXPECT_EQ(count, 12);
}

TEST_F(EngineSendersTest, ResultSendersReturnTheEngineAnswerAndFalseWhenDropped)
{
    PdfSoubory table;
    {
        FakeEngine engine(queue);
        EXPECT_TRUE(QueueCheckSourcePages(4, nullptr, &table, 1));
        EXPECT_TRUE(QueueCheckPageList(4, nullptr, nullptr, 1));
    }
    EXPECT_EQ(previewStops.load(), 1);

    // A cancelled requestor queues nothing and gets false, without waiting
    // for an engine that is not there.
    queue.SetJobAborted(false, true);
    EXPECT_FALSE(QueueCheckSourcePages(InteractiveRequestor, nullptr, &table, 1));
    EXPECT_FALSE(QueueCheckPageList(InteractiveRequestor, nullptr, nullptr, 1));
    ShowFileInViewer(InteractiveRequestor, wxS("a.pdf"), 0);
    QueueReadPageBoxes(InteractiveRequestor, wxS("a.pdf"), 1);
    EXPECT_TRUE(queue.IsEmpty());
    // The engine can still be shut down and the host quit.
    QueueEngineShutdown();
    QueueQuitHost();
    EXPECT_EQ(queue.Count(), 2u);
    queue.SetJobAborted(false, false);
}

TEST_F(EngineSendersTest, PageBoxesCarryPathAndPageCountedFromOne)
{
    QueueReadPageBoxes(4, wxS("a.pdf"), 3);
    CommandQueue::Taken taken = queue.TakeOldest();
    ASSERT_EQ(taken.code, CmdReadPageBoxes);
    EXPECT_EQ(taken.record->path, wxS("a.pdf"));
    EXPECT_EQ(taken.record->page, 3);
}

TEST_F(EngineSendersTest, ImagesAndDataFilesAreCountedWithoutTheEngine)
{
    TempFolder folder;
    const wxString image = folder.Write("here.png", "x");
    const wxString data = folder.Write("list.csv", "x");
    PdfSoubory table;
    table.AddFile(SourceFileInfo(image, 0, 0, 0, SourceFileInfo::UnknownType));
    table.AddFile(SourceFileInfo(folder.File(wxS("gone.jpg")), 0, 0, 0, SourceFileInfo::UnknownType));
    table.AddFile(SourceFileInfo(data, 0, 0, 0, SourceFileInfo::UnknownType));
    QueueCountSourcePages(4, table);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(table.GetPageCount(image), 1);
    EXPECT_EQ(table.GetPageCount(folder.File(wxS("gone.jpg"))), -1);
    EXPECT_EQ(table.GetPageCount(data), 1);

    // One PDF among them: one waiting command counts for the whole table.
    table.AddFile(SourceFileInfo(folder.File(wxS("doc.pdf")), 0, 0, 0, SourceFileInfo::UnknownType));
    FakeEngine engine(queue);
    QueueCountSourcePages(4, table);
    std::vector<Taken> seen = engine.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, CmdCountPages);
}

TEST_F(EngineSendersTest, ShutdownIsNotQueuedOnceShutdownBegan)
{
    queue.CancelQueuedCommands(true);
    QueueEngineShutdown();
    EXPECT_TRUE(queue.IsEmpty());
}

// Previews that keep arriving must not hold a page-list check back for
// ever: after the limit the check is queued behind them.
TEST_F(EngineSendersTest, WaitForAnEmptyQueueIsBounded)
{
    SetEmptyQueueWaitLimit(std::chrono::milliseconds(300));
    queue.QueueCommand(5, CmdRenderPreview, std::make_unique<CommandData>(), false, false, wxString());
    // Nobody takes the preview; the check is sent after the limit, and then
    // the engine answers it.
    std::atomic<bool> answered{false};
    std::thread engine(
        [&]
        {
            // Answer the check once it is queued (behind the preview).
            while (queue.Count() < 2)
                std::this_thread::yield();
            queue.TakeOldest();
            CommandQueue::Taken check = queue.TakeOldest();
            EXPECT_EQ(check.code, CmdCheckPageList);
            *check.record->result = 1;
            answered.store(true);
            queue.WakeWaitingSender(*check.record);
        });
    EXPECT_TRUE(QueueCheckPageList(4, nullptr, nullptr, 1));
    engine.join();
    EXPECT_TRUE(answered.load());
}

TEST_F(EngineSendersTest, WaitForAnEmptyQueueEndsWhenTheRequestorIsCancelled)
{
    // The queue never empties; the requestor is cancelled while the sender
    // waits, at its third look at the queue.
    const ExportQueueServices saved = GetExportQueueServices();
    static std::atomic<int> looks{0};
    static std::atomic<bool> cancelled{false};
    looks.store(0);
    cancelled.store(false);
    ExportQueueServices services = saved;
    services.queuedCount = []() -> size_t
    {
        if (++looks == 3)
            cancelled.store(true);
        return 1;
    };
    services.isRequestorDropped = [](int32_t) { return cancelled.load(); };
    SetExportQueueServices(services);
    EXPECT_FALSE(QueueCheckPageList(4, nullptr, nullptr, 1));
    EXPECT_TRUE(queue.IsEmpty());
    SetExportQueueServices(saved);
}
