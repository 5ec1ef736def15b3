// Whether a sender of a requestor may still queue, asked through the
// interface the lower libraries use: keyed by the requestor, and every
// requestor once the running automatic job is broken off.

#include "CommandQueue.h"
#include "ExportCommands.h"
#include "ExportQueueServices.h"

#include <gtest/gtest.h>

namespace
{

TEST(RequestCancelled, AnswersForTheRequestorAsked)
{
    CommandQueue queue;
    InstallEngineQueue(queue);
    InstallExportQueueServices();
    int reportsBroken = 0;
    CommandQueue::Hooks hooks;
    hooks.breakJobReport = [&] { ++reportsBroken; };
    queue.SetHooks(hooks);

    const struct
    {
        const char* name;
        std::function<void()> setup;
        bool interactive;
        bool automatic;
        bool other;
    } cases[] = {
        {"nothing", [] {}, false, false, false},
        // The interactive user cancelled: its senders stop, a job's go on.
        {"user cancelled", [&] { queue.SetJobAborted(false, true); }, true, false, false},
        // An export of one job stopped: only that job.
        {"export stopped", [&] { queue.AddStoppedExport(7); }, false, true, false},
        // The running job broken off: everyone.
        {"job aborted", [&] { queue.SetJobAborted(true, true); }, true, true, true},
    };
    for (const auto& c : cases)
    {
        queue.SetJobAborted(true, false);
        queue.RemoveStoppedExport(0, 7);
        queue.RemoveStoppedExport(1, 7);
        c.setup();
        EXPECT_EQ(IsRequestCancelled(0), c.interactive) << c.name;
        EXPECT_EQ(IsRequestCancelled(7), c.automatic) << c.name;
        EXPECT_EQ(IsRequestCancelled(8), c.other) << c.name;
    }
    EXPECT_GT(reportsBroken, 0);
    queue.SetJobAborted(true, false);
    queue.RemoveStoppedExport(0, 7);
    queue.RemoveStoppedExport(1, 7);
}

} // namespace
