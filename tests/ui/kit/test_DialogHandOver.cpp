// The hand-over of worker requests on its own: a request whose event cannot
// be posted does not wait, an event that outlives its request is not
// followed, and the end of the GUI thread releases every waiting worker.

#include "DialogHandOver.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace
{

// Keeps the posted events instead of delivering them.
struct KeptEvents
{
    std::mutex lock;
    std::vector<WorkerRequestEvent> events;
    std::condition_variable posted;
};

} // namespace

TEST(DialogHandOver, WithoutAnApplicationTheRequestDoesNotWait)
{
    WorkerRequest request;
    SetWorkerRequestPoster(nullptr);
    EXPECT_FALSE(HandOverAndWait(request, WorkerRequestId::Message));
    SetWorkerRequestPoster([](const wxThreadEvent&) { return false; });
    EXPECT_FALSE(HandOverAndWait(request, WorkerRequestId::FileDialog));
    SetWorkerRequestPoster(nullptr);
}

TEST(DialogHandOver, OnlyAWaitingRequestIsFoundAndTheEndReleasesEveryWorker)
{
    KeptEvents kept;
    SetWorkerRequestPoster(
        [&kept](const wxThreadEvent& event)
        {
            std::lock_guard<std::mutex> lock(kept.lock);
            kept.events.push_back(dynamic_cast<const WorkerRequestEvent&>(event));
            kept.posted.notify_all();
            return true;
        });
    WorkerRequest first;
    WorkerRequest second;
    std::future<bool> one = std::async(std::launch::async, [&first] { return HandOverAndWait(first, 2241); });
    std::future<bool> two = std::async(std::launch::async, [&second] { return HandOverAndWait(second, 2249); });
    {
        std::unique_lock<std::mutex> lock(kept.lock);
        kept.posted.wait(lock, [&kept] { return kept.events.size() == 2; });
    }
    // Events of other kinds carry no request.
    EXPECT_EQ(GetPendingWorkerRequest(wxThreadEvent(wxEVT_THREAD, 2241)), nullptr);

    const WorkerRequestEvent& firstEvent = kept.events[0].GetRequest() == &first ? kept.events[0] : kept.events[1];
    WorkerRequestEvent copy(firstEvent);
    ASSERT_EQ(GetPendingWorkerRequest(copy), &first);
    FinishWorkerRequest(first);
    EXPECT_TRUE(one.get());
    // Its event may still be in a queue: it leads nowhere now.
    EXPECT_EQ(GetPendingWorkerRequest(copy), nullptr);

    // The GUI thread ends with the second request unanswered.
    ReleaseWorkerRequests();
    EXPECT_TRUE(two.get());
    SetWorkerRequestPoster(nullptr);
}
