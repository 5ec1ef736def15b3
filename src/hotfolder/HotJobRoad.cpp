#include "HotJobRoad.h"

#include "CommandQueue.h"
#include "RequestorRoutes.h"

namespace host {

HotJobRunServices MakeHotJobRunServices(std::function<bool()> stopRequested,
                                        const ScanClock* clock)
{
    InstallRequestorRoutes();
    HotJobRunServices services;
    services.routeRequestor = [](int32_t requestor, HotJobRoute job) -> std::shared_ptr<void>
    {
        RequestorRoute route;
        route.reportEntry = std::move(job.reportEntry);
        route.outputFile = std::move(job.outputFile);
        route.exportEnded = std::move(job.exportEnded);
        route.producedNothing = std::move(job.producedNothing);
        route.anyOutputExists = std::move(job.anyOutputExists);
        return std::make_shared<ScopedRequestorRoute>(requestor, std::move(route));
    };
    services.stopExport = [](int32_t requestor) { GetEngineQueue().StopExport(true, requestor); };
    services.stopRequested = std::move(stopRequested);
    // The queue's shut-down or a cancel of the requestor. Not a stopped
    // export: its notice stays until the requestor's next export starts, so
    // after a job stopped at its time limit it would refuse every later job.
    services.isRequestCancelled = [](int32_t requestor)
    {
        CommandQueue& queue = GetEngineQueue();
        return queue.IsJobAborted() || queue.IsCancelledRequestor(requestor);
    };
    services.clock = clock;
    return services;
}

} // namespace host
