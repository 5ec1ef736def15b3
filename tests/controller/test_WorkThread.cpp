// The worker that carries long operations: it runs off the GUI thread while
// the main window waits in its busy loop, one operation at a time, after
// any edit holding the document, and a failed start is reported instead of
// leaving the window waiting for ever.

#include "RecordingMainWindow.h"
#include "WorkThread.h"

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <wx/evtloop.h>
#include <wx/log.h>

namespace
{
// A main window whose busy loop is a real event loop, so that the end
// event reaches it as it reaches the real window.
class BusyLoopWindow : public RecordingMainWindow
{
public:
    bool IsInBusyLoop() const override { return loop != nullptr; }
    void RunBusyLoop(const wxString& message) override
    {
        ++loops;
        lastmessage = message;
        wxGUIEventLoop busy;
        loop = &busy;
        if (loops == 1)
            entered.set_value();
        busy.Run();
        loop = nullptr;
    }
    // Ready once the starter waits in the busy loop: an operation that
    // waits for it ends only then, however the threads are scheduled.
    std::shared_future<void> Entered() { return enteredFuture; }
    void ExitBusyLoop() override
    {
        if (loop)
            loop->Exit();
    }

    wxGUIEventLoop* loop = nullptr;
    int loops = 0;
    wxString lastmessage;

private:
    std::promise<void> entered;
    std::shared_future<void> enteredFuture = entered.get_future().share();
};

class WorkThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetWorkerServices(WorkerServices());
        // A logged failure must not open a modal box in a busy loop.
        delete wxLog::SetActiveTarget(new wxLogStderr);
    }
    void TearDown() override;
};

// The threads started by Launch, joined at the end of each test as their
// starters join them.
std::vector<std::unique_ptr<WorkThread>> launched;

void WorkThreadTest::TearDown()
{
    for (const std::unique_ptr<WorkThread>& thread : launched)
        thread->Wait();
    launched.clear();
    SetWorkerServices(WorkerServices());
}

// Starts a WorkThread directly, as the starters of other operations do.
std::shared_ptr<WorkResult> Launch(CProstredi* controller, std::function<bool()> operation)
{
    auto result = std::make_shared<WorkResult>();
    auto thread = std::make_unique<WorkThread>(controller, WorkExportJob, std::move(operation), result);
    if (thread->Create() != wxTHREAD_NO_ERROR || thread->Run() != wxTHREAD_NO_ERROR)
        return nullptr;
    launched.push_back(std::move(thread));
    return result;
}

void WaitForRunningCount(int count)
{
    while (WorkerRunningCount().load() != count)
        std::this_thread::yield();
}
} // namespace

TEST_F(WorkThreadTest, OperationRunsOffTheGuiThreadWhileTheMainWindowWaits)
{
    BusyLoopWindow window;
    CProstredi controller(&window, 0, 0);
    const std::thread::id gui = std::this_thread::get_id();
    std::thread::id ranOn;
    std::string seen;
    {
        // The argument lives only in this scope; the operation owns a copy.
        std::string argument = "job.pdf";
        const bool result = controller.RunWorkThread(WorkExportJob, wxS("MSG/PREPAREFOREXPORT"),
                                                     [&ranOn, &seen, argument, waiting = window.Entered()]
                                                     {
                                                         waiting.wait();
                                                         ranOn = std::this_thread::get_id();
                                                         seen = argument;
                                                         return true;
                                                     });
        EXPECT_TRUE(result);
    }
    EXPECT_NE(ranOn, gui);
    EXPECT_EQ(seen, "job.pdf");
    EXPECT_EQ(window.loops, 1);
    EXPECT_EQ(window.lastmessage, wxS("MSG/PREPAREFOREXPORT"));
    EXPECT_FALSE(window.IsInBusyLoop());
    EXPECT_EQ(WorkerRunningCount().load(), 0);
}

TEST_F(WorkThreadTest, ResultsComeBackBothWaysAndWithoutAMainWindowTheStarterStillWaits)
{
    for (const bool withWindow : {true, false})
    {
        for (const bool value : {true, false})
        {
            BusyLoopWindow window;
            CProstredi controller(withWindow ? &window : nullptr, 0, 0);
            std::atomic<bool> finished{false};
            const bool result = controller.RunWorkThread(WorkReadJob, wxS("MSG/LOADIMPOSITION"),
                                                         [&finished, value, withWindow,
                                                          waiting = window.Entered()]
                                                         {
                                                             if (withWindow)
                                                                 waiting.wait();
                                                             finished = true;
                                                             return value;
                                                         });
            // The starter returned only after the operation had ended.
            EXPECT_TRUE(finished.load()) << withWindow;
            EXPECT_EQ(result, value) << withWindow;
            EXPECT_EQ(window.loops > 0, withWindow);
        }
    }
}

TEST_F(WorkThreadTest, AFailedStartIsReportedAndEntersNoBusyLoop)
{
    WorkerServices services;
    services.startThread = [](wxThread&) { return false; };
    wxString reported;
    services.reportStartFailure = [&reported](const wxString& text) { reported = text; };
    SetWorkerServices(services);

    BusyLoopWindow window;
    CProstredi controller(&window, 0, 0);
    bool ran = false;
    const bool result = controller.RunWorkThread(WorkWriteJob, wxS("MSG/SAVEIMPOSITION"), [&ran]
                                                 {
                                                     ran = true;
                                                     return true;
                                                 });
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(reported.empty());
    EXPECT_EQ(window.loops, 0);
    EXPECT_EQ(WorkerRunningCount().load(), 0);
}

TEST_F(WorkThreadTest, OneOperationRunsAtATime)
{
    WorkerServices services;
    services.postEndWait = [] {};
    SetWorkerServices(services);

    std::promise<void> firstStarted;
    std::promise<void> releaseFirst;
    std::shared_future<void> release = releaseFirst.get_future().share();
    std::atomic<bool> secondRan{false};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> firstRunning{false};

    auto first = Launch(nullptr,
                        [&]
                        {
                            firstRunning = true;
                            firstStarted.set_value();
                            release.wait();
                            firstRunning = false;
                            return true;
                        });
    ASSERT_TRUE(first);
    firstStarted.get_future().wait();
    auto second = Launch(nullptr,
                         [&]
                         {
                             overlapped = firstRunning.load();
                             secondRan = true;
                             return true;
                         });
    ASSERT_TRUE(second);
    // Both bodies have started; the second waits for the first one's lock.
    WaitForRunningCount(2);
    EXPECT_FALSE(secondRan.load());
    releaseFirst.set_value();
    ASSERT_TRUE(first->Wait());
    ASSERT_TRUE(second->Wait());
    EXPECT_TRUE(secondRan.load());
    EXPECT_FALSE(overlapped.load());
    EXPECT_TRUE(second->Get());
    // The count drops before the end event is sent; the lock is left last.
    { std::lock_guard<std::mutex> idle(WorkerLock()); }
    EXPECT_EQ(WorkerRunningCount().load(), 0);
}

TEST_F(WorkThreadTest, TheOperationWaitsForAnEditHoldingTheDocument)
{
    WorkerServices services;
    services.postEndWait = [] {};
    SetWorkerServices(services);

    CProstredi controller(nullptr, 0, 0);
    std::atomic<bool> ran{false};
    std::shared_ptr<WorkResult> result;
    {
        std::lock_guard<std::mutex> editing(controller.GetDocumentLock());
        result = Launch(&controller, [&ran]
                        {
                            ran = true;
                            return true;
                        });
        ASSERT_TRUE(result);
        WaitForRunningCount(1);
        EXPECT_FALSE(ran.load());
    }
    ASSERT_TRUE(result->Wait());
    EXPECT_TRUE(ran.load());
    { std::lock_guard<std::mutex> idle(WorkerLock()); }
}

TEST_F(WorkThreadTest, AnExceptionInTheOperationEndsItAsFailed)
{
    CProstredi controller(nullptr, 0, 0);
    const bool result = controller.RunWorkThread(WorkExportJob, wxString(), []() -> bool
                                                 { throw std::runtime_error("damaged file"); });
    EXPECT_FALSE(result);
    EXPECT_EQ(WorkerRunningCount().load(), 0);
}

// A busy loop that fails before the worker has ended.
class FailingBusyLoopWindow : public RecordingMainWindow
{
public:
    bool IsInBusyLoop() const override { return false; }
    void RunBusyLoop(const wxString&) override
    {
        failed.set_value();
        throw std::runtime_error("the busy loop failed");
    }

    std::promise<void> failed;
};

TEST_F(WorkThreadTest, AStarterLeftByAnExceptionStillJoinsItsWorker)
{
    WorkerServices services;
    services.postEndWait = [] {};
    SetWorkerServices(services);
    FailingBusyLoopWindow window;
    CProstredi controller(&window, 0, 0);
    std::shared_future<void> loopFailed = window.failed.get_future().share();
    std::atomic<bool> finished{false};
    EXPECT_THROW(controller.RunWorkThread(WorkExportJob, wxString(),
                                          [loopFailed, &finished]
                                          {
                                              // Still running when the exception leaves the loop.
                                              loopFailed.wait();
                                              finished = true;
                                              return true;
                                          }),
                 std::runtime_error);
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(WorkerRunningCount().load(), 0);
}
