/*
 * Connects code that reports progress or results to the application object by handing it small
 * callbacks. Each posting callback packs its arguments into a wxThreadEvent and passes it to
 * PostToApplication, while the query callbacks ask the engine queue afresh whenever they are
 * called. InstallApplicationEventSources does all the wiring and has to run before those reports
 * are expected.
 */
#include "ApplicationEventsStartup.h"

#include "HotFolderCalls.h"
#include "PluginApp.h"
#include "ThreadEvents.h"

#include "BusyState.h"
#include "CheckThr.h"
#include "CommandData.h"
#include "CommandQueue.h"
#include "FindThr.h"
#include "LinksThread.h"
#include "PolePdf.h"

#include <memory>

#include <wx/event.h>
#include <wx/thread.h>

namespace host {

namespace {

void PostBusyEvent(int id, int value, int extra, const wxString& text)
{
    wxThreadEvent event(wxEVT_THREAD, id);
    event.SetInt(value);
    event.SetExtraLong(extra);
    event.SetString(text);
    PostToApplication(event);
}

void PostLinksResult(int32_t code, std::unique_ptr<PolePdf> list)
{
    wxThreadEvent event(wxEVT_THREAD, ThreadEventId::LinkedFileResults);
    event.SetInt(code);
    // The event's payload has to be copyable, which a unique_ptr is not; as a shared_ptr, copies
    // of the event share one list.
    event.SetPayload(std::shared_ptr<PolePdf>(std::move(list)));
    PostToApplication(event);
}

void PostCheckDone()
{
    PostToApplication(wxThreadEvent(VLX_EVT_CHECK_DONE));
}

// Progress (id 0) and the end (id 1) of the occurrence search.
void PostSearchEvent(int id, int value)
{
    wxThreadEvent event(VLX_EVT_FIND_THREAD, id);
    event.SetInt(value);
    PostToApplication(event);
}

} // namespace

void InstallApplicationEventSources()
{
    BusyServices busy;
    busy.isGuiThread = [] { return wxIsMainThread(); };
    busy.isAborted = [] { return GetEngineQueue().IsJobAborted(); };
    busy.isInteractiveCancelled = [] { return GetEngineQueue().IsCancelledRequestor(InteractiveRequestor); };
    busy.isExportStopped = [] { return GetEngineQueue().IsExportStopped(InteractiveRequestor); };
    busy.stopExport = [] { GetEngineQueue().StopExport(true, InteractiveRequestor); };
    busy.postThreadEvent = &PostBusyEvent;
    busy.isJobReportOpen = []
    {
        // The hook may be empty, which counts as no report being open.
        const auto& open = GetHotFolderCalls().isJobReportOpen;
        return open && open();
    };
    GetBusyState().SetServices(busy);

    LinksThreadHooks links;
    links.postResult = &PostLinksResult;
    links.isQueueShuttingDown = [] { return GetEngineQueue().IsShuttingDown(); };
    SetLinksThreadHooks(std::move(links));

    // The current record is read, changed in one member and written back, so its other services
    // survive.
    CheckThrServices check = GetCheckThrServices();
    check.checkDone = &PostCheckDone;
    SetCheckThrServices(check);

    FindThrServices search = GetFindThrServices();
    search.postSearchEvent = &PostSearchEvent;
    SetFindThrServices(search);
}

} // namespace host
