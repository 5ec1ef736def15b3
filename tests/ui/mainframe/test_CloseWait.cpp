// The close's wait for threads that wait for a GUI dialog themselves: real
// threads, no toolkit (nobody handles the requests, as while the GUI thread
// closes). Every wait is on a condition.

#include "DialogHandOver.h"
#include "WorkerDialogWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int PresetAnswer = 5101;

struct FileRequest : WorkerRequest
{
    int answer = PresetAnswer;
};

// A worker that asks for dialogs one after the other, then ends.
class AskingWorker
{
public:
    explicit AskingWorker(int requests)
    {
        thread = std::thread(
            [this, requests]
            {
                for (int i = 0; i < requests; ++i)
                {
                    FileRequest request;
                    HandOverAndWait(request, WorkerRequestId::FileDialog);
                    std::lock_guard<std::mutex> guard(lock);
                    answers.push_back(request.answer);
                }
                std::lock_guard<std::mutex> guard(lock);
                done = true;
                ended.notify_all();
            });
    }
    ~AskingWorker()
    {
        if (thread.joinable())
        {
            ReleaseWorkerRequests();
            thread.join();
        }
    }
    bool WaitFor(std::chrono::milliseconds time)
    {
        std::unique_lock<std::mutex> guard(lock);
        return ended.wait_for(guard, time, [this] { return done; });
    }
    std::vector<int> Join()
    {
        thread.join();
        return answers;
    }

private:
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::vector<int> answers;
    std::thread thread;
};

class CloseWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken but never handled: the GUI thread is busy closing.
        SetWorkerRequestPoster(
            [this](const wxThreadEvent&)
            {
                ++posted;
                return true;
            });
    }
    void TearDown() override { SetWorkerRequestPoster(nullptr); }

    std::atomic<int> posted{0};
};

TEST_F(CloseWaitTest, PendingWorkerDialogsAreAnsweredWhileTheCloseWaits)
{
    // Two workers, several requests each, some asked only after the wait
    // began.
    AskingWorker first(3);
    AskingWorker second(2);
    EXPECT_TRUE(WaitAnsweringWorkerDialogs([&](std::chrono::milliseconds t)
                                           { return first.WaitFor(t) && second.WaitFor(t); },
                                           std::chrono::seconds(60)));
    EXPECT_EQ((std::vector<int>(3, PresetAnswer)), first.Join())
        << "each request keeps its preset answer";
    EXPECT_EQ((std::vector<int>(2, PresetAnswer)), second.Join());
    EXPECT_EQ(5, posted.load());
}

TEST_F(CloseWaitTest, AThreadThatDoesNotEndIsReportedAfterTheBound)
{
    int slices = 0;
    EXPECT_FALSE(WaitAnsweringWorkerDialogs(
        [&slices](std::chrono::milliseconds)
        {
            ++slices;
            return false;
        },
        std::chrono::milliseconds(100), std::chrono::milliseconds(20)));
    EXPECT_EQ(6, slices) << "slices until the bound, then the report";
}

} // namespace
