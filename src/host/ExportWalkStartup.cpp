#include "ExportWalkStartup.h"

#include "CProstredi.h"
#include "ExportCommands.h"
#include "ExportServices.h"
#include "ExportWalk.h"
#include "Montaz.h"

namespace host {

void InstallExportWalkServices()
{
    // No drawing context: the export runs on a worker thread, where no
    // window device may be touched; mark texts are measured from their
    // fonts instead.
    SetSheetSideWriter(
        [](const SheetSideRequest& request)
        {
            return request.imposition != nullptr &&
                   request.imposition->ExportSheetSide(nullptr, request.sheet, request.back, request.kind,
                                                       request.frontPart, request.backPart, request.setting);
        });

    // The export of a job runs the engine's export sequence and this walk.
    ExportServices services = GetExportServices();
    services.beginExport = [](int32_t requestor, int32_t total) { BeginExport(requestor, total); };
    services.queueFinishExport = [](int32_t requestor) { QueueFinishExport(requestor); };
    services.exportImpositions = [](CProstredi& controller, DataProstredi& document, Montaz* start,
                                    const wxString& suffix, int mode, bool& exported, int32_t total, int kind,
                                    const wxString& outputPath, bool rotateBack)
    {
        return ExportImpositions(controller, document, controller.GetExportSetting(), controller.GetBatchThreadId(),
                                 start, suffix, mode, exported, total, kind, outputPath, rotateBack);
    };
    SetExportServices(services);
}

} // namespace host
