// The one road of the engine's news about automatic jobs: each running job
// gets what concerns its own requestor, nothing of another's, and nothing
// once its route is gone, also when the news arrive on another thread while
// the route is being removed.

#include "CommandQueue.h"
#include "EngineEvents.h"
#include "HotJobRoad.h"
#include "JobReportServices.h"
#include "RequestorRoutes.h"
#include "SourceCheckDialogs.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Seen
{
    std::vector<std::string> entries;
    std::vector<std::string> outputs;
    std::vector<bool> ends;
    int nothing = 0;
};

host::RequestorRoute RouteInto(Seen& seen, bool anyOutput = false)
{
    host::RequestorRoute route;
    route.reportEntry = [&seen](int32_t code, const wxString& text, const wxString& detail)
    { seen.entries.push_back(std::to_string(code) + " " + text.utf8_string() + detail.utf8_string()); };
    route.outputFile = [&seen](const wxString& path) { seen.outputs.push_back(path.utf8_string()); };
    route.exportEnded = [&seen](bool failed) { seen.ends.push_back(failed); };
    route.producedNothing = [&seen] { ++seen.nothing; };
    route.anyOutputExists = [anyOutput] { return anyOutput; };
    return route;
}
} // namespace

TEST(RequestorRoutes, EachJobGetsTheNewsOfItsOwnRequestorOnly)
{
    host::InstallRequestorRoutes();
    Seen first;
    Seen second;
    {
        const host::ScopedRequestorRoute one(101, RouteInto(first, true));
        const host::ScopedRequestorRoute two(202, RouteInto(second));
        ASSERT_TRUE(one.IsAdded());
        ASSERT_TRUE(two.IsAdded());
        // A requestor has one route at a time.
        EXPECT_FALSE(host::AddRequestorRoute(101, RouteInto(second)));

        // The installed handlers are the ones the engine and the export use.
        AddJobReportEntry(17, 101, "cannot read", " a.pdf");
        AddJobReportEntry(20, 202, "export error", "");
        AddJobOutputFile(202, "/out/b.pdf");
        const host::EngineEventServices events = host::GetEngineEventServices();
        ASSERT_TRUE(events.isRunningJobReport && events.finishHotFolderJob &&
                    events.markProducedNothing && events.anyOutputFileExists);
        EXPECT_TRUE(events.isRunningJobReport(101));
        EXPECT_FALSE(events.isRunningJobReport(303));
        EXPECT_TRUE(events.anyOutputFileExists(101));
        EXPECT_FALSE(events.anyOutputFileExists(202));
        EXPECT_FALSE(events.anyOutputFileExists(303));
        events.markProducedNothing(202);
        events.finishHotFolderJob(101, false);
        events.finishHotFolderJob(202, true);
        // News of a requestor without a route reach no job.
        EXPECT_FALSE(host::DeliverOutputFile(303, "/out/c.pdf"));
        EXPECT_FALSE(host::DeliverExportEnded(303, false));
    }
    EXPECT_EQ(first.entries, std::vector<std::string>{"17 cannot read a.pdf"});
    EXPECT_TRUE(first.outputs.empty());
    EXPECT_EQ(first.ends, std::vector<bool>{false});
    EXPECT_EQ(first.nothing, 0);
    EXPECT_EQ(second.entries, std::vector<std::string>{"20 export error"});
    EXPECT_EQ(second.outputs, std::vector<std::string>{"/out/b.pdf"});
    EXPECT_EQ(second.ends, std::vector<bool>{true});
    EXPECT_EQ(second.nothing, 1);

    // Gone with their scopes: nothing more is delivered.
    EXPECT_FALSE(host::HasRequestorRoute(101));
    EXPECT_FALSE(host::DeliverExportEnded(101, false));
    EXPECT_FALSE(host::GetEngineEventServices().isRunningJobReport(202));
    EXPECT_EQ(first.ends.size(), 1u);
}

// The owner of a route may go once the removal returned: a delivery that
// had begun has ended by then.
TEST(RequestorRoutes, ARemovalWaitsForADeliveryUnderWay)
{
    host::InstallRequestorRoutes();
    for (int round = 0; round < 200; ++round)
    {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        bool release = false;
        bool finished = false;
        host::RequestorRoute route;
        route.exportEnded = [&](bool)
        {
            std::unique_lock<std::mutex> guard(lock);
            entered = true;
            changed.notify_all();
            changed.wait(guard, [&] { return release; });
            finished = true;
        };
        ASSERT_TRUE(host::AddRequestorRoute(505, std::move(route)));
        std::thread gui([] { host::DeliverExportEnded(505, false); });
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return entered; });
        }
        bool finishedWhenRemoved = false;
        std::thread remover(
            [&]
            {
                host::RemoveRequestorRoute(505);
                std::lock_guard<std::mutex> guard(lock);
                finishedWhenRemoved = finished;
            });
        {
            std::lock_guard<std::mutex> guard(lock);
            release = true;
        }
        changed.notify_all();
        remover.join();
        gui.join();
        ASSERT_TRUE(finishedWhenRemoved) << "round " << round;
        ASSERT_FALSE(host::HasRequestorRoute(505));
    }
}

// A hot-folder job's route is one of the registry's: the engine's news of
// the scan thread's requestor reach the job while its route lives.
TEST(RequestorRoutes, AHotFolderJobTakesItsNewsThroughTheSameRoad)
{
    const HotJobRunServices services = host::MakeHotJobRunServices([] { return false; });
    ASSERT_TRUE(services.routeRequestor && services.stopExport);
    Seen seen;
    HotJobRoute job;
    job.reportEntry = [&seen](int32_t code, const wxString& text, const wxString&)
    { seen.entries.push_back(std::to_string(code) + " " + text.utf8_string()); };
    job.outputFile = [&seen](const wxString& path) { seen.outputs.push_back(path.utf8_string()); };
    job.exportEnded = [&seen](bool failed) { seen.ends.push_back(failed); };
    std::shared_ptr<void> routed = services.routeRequestor(606, std::move(job));
    AddJobReportEntry(20, 606, "export error", "");
    AddJobOutputFile(606, "/out/job.pdf");
    host::GetEngineEventServices().finishHotFolderJob(606, false);
    routed.reset();
    host::GetEngineEventServices().finishHotFolderJob(606, true);
    AddJobOutputFile(606, "/out/late.pdf");
    EXPECT_EQ(seen.entries, std::vector<std::string>{"20 export error"});
    EXPECT_EQ(seen.outputs, std::vector<std::string>{"/out/job.pdf"});
    EXPECT_EQ(seen.ends, std::vector<bool>{false});
}

// A job about to start asks whether its requestor's work was cancelled. A
// stopped export of the requestor (a job stopped at its time limit, whose
// notice stays until its next export starts) must not refuse every later
// job; the queue's shut-down, as the service stops, refuses it.
TEST(RequestorRoutes, AHotFolderJobIsCancelledByTheShutDownNotByAnEarlierStoppedExport)
{
    const HotJobRunServices services = host::MakeHotJobRunServices([] { return false; });
    ASSERT_TRUE(services.isRequestCancelled);
    CommandQueue& queue = GetEngineQueue();
    queue.StopExport(false, 707);
    ASSERT_TRUE(queue.IsExportStopped(707));
    EXPECT_FALSE(services.isRequestCancelled(707));
    queue.RemoveStoppedExport(0, 707);
    queue.RemoveStoppedExport(1, 707);
    // Last: the shut-down is for good.
    queue.CancelQueuedCommands(true);
    EXPECT_TRUE(services.isRequestCancelled(707));
}
