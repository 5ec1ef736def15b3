#include "ExportWalkStartup.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "EngineEvents.h"
#include "ExportCommands.h"
#include "ExportServices.h"
#include "ExportWalk.h"
#include "Montaz.h"
#include "Nahledy.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace host {

namespace
{
// A context to measure on: a memory context on a bitmap of its own.
struct MeasuringContext
{
    wxBitmap bitmap{1, 1};
    wxMemoryDC dc{bitmap};
};

// The measuring context of the export walk running on this thread, null
// outside one. Making a context and its bitmap for every side cost as much
// as a light side's marks; the drawing sets the font it measures with and
// clips only on screen, so a side finds nothing of the one before.
thread_local wxDC* walkMeasuring = nullptr;

// Gives this thread's walk a context for its duration; it is dropped with
// the walk, on the walk's thread.
class WalkMeasuring
{
public:
    WalkMeasuring() : previous(walkMeasuring) { walkMeasuring = &context.dc; }
    ~WalkMeasuring() { walkMeasuring = previous; }
    WalkMeasuring(const WalkMeasuring&) = delete;
    WalkMeasuring& operator=(const WalkMeasuring&) = delete;

private:
    MeasuringContext context;
    wxDC* previous;
};
} // namespace

void InstallExportWalkServices()
{
    // The marks of a sheet side go out as engine commands; their drawing
    // code still wants a device context to measure on (without one it only
    // measures margins). A memory context on a bitmap of its own touches no
    // window, so the export's worker thread may hold one. A walk's sides
    // share the walk's context (see exportImpositions below); a side written
    // outside a walk makes its own.
    SetSheetSideWriter(
        [](const SheetSideRequest& request)
        {
            if (request.imposition == nullptr)
                return false;
            if (walkMeasuring != nullptr)
                return request.imposition->ExportSheetSide(walkMeasuring, request.sheet, request.back, request.kind,
                                                           request.frontPart, request.backPart, request.setting);
            MeasuringContext measuring;
            return request.imposition->ExportSheetSide(&measuring.dc, request.sheet, request.back, request.kind,
                                                       request.frontPart, request.backPart, request.setting);
        });

    // The interface's part of an export's start: progress from step 0, no
    // close request left over from the interactive user's last export, and
    // room in the thumbnail cache for the renders of the output.
    UpdateExportQueueServices(
        [](ExportQueueServices& services)
        {
            services.exportStarting = [](int32_t requestor)
            {
                GetBusyState().ResetExportProgress();
                if (requestor == InteractiveRequestor)
                    CloseAfterExportRequest().store(false);
                Nahledy& cache = GetThumbnailCache();
                cache.DropUnusedBitmaps();
                cache.TrimImages(200000000);
            };
        });

    // The export of a job runs the engine's export sequence and this walk.
    ExportServices services = GetExportServices();
    services.beginExport = [](int32_t requestor, int32_t total) { BeginExport(requestor, total); };
    services.queueFinishExport = [](int32_t requestor) { QueueFinishExport(requestor); };
    services.exportImpositions = [](CProstredi& controller, DataProstredi& document, Montaz* start,
                                    const wxString& suffix, int mode, bool& exported, int32_t total, int kind,
                                    const wxString& outputPath, bool rotateBack)
    {
        WalkMeasuring measuring;
        return ExportImpositions(controller, document, controller.GetExportSetting(), controller.GetBatchThreadId(),
                                 start, suffix, mode, exported, total, kind, outputPath, rotateBack);
    };
    SetExportServices(services);
}

} // namespace host
