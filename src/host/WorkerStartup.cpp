#include "CommandQueue.h"
#include "ControllerChecks.h"
#include "EngineEvents.h"
#include "ExportServices.h"
#include "ThreadEvents.h"
#include "WorkThread.h"

namespace host {

void InstallWorkerAndExportServices()
{
    WorkerServices worker = GetWorkerServices();
    worker.postEndWait = [] { PostToApplication(ThreadEventId::EndWorkerWait); };
    SetWorkerServices(worker);

    // The engine's export sequence is reached directly; these are the
    // interface's parts. Entries installed before are kept.
    ExportServices exportServices = GetExportServices();
    if (!exportServices.cancelAllPreviewRequests)
        exportServices.cancelAllPreviewRequests = [] { GetEngineQueue().CancelAllPreviewRequests(); };
    if (!exportServices.requestCloseAfterExport)
        exportServices.requestCloseAfterExport = []
        {
            CloseAfterExportRequest().store(true);
            return true;
        };
    SetExportServices(exportServices);

    // The source check, the preflight and the check report of an export,
    // and the controller's check run on the check thread.
    InstallControllerExportChecks();
    InstallControllerCheckServices();

    // The main window shows an interactive export's end through the reply
    // handler. Kept when installed before.
    EngineReplyCalls replies = GetEngineReplyCalls();
    if (!replies.showExportResult)
        replies.showExportResult = &ShowExportResult;
    SetEngineReplyCalls(replies);
}

} // namespace host
