#include "ExportWalkStartup.h"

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
}

} // namespace host
