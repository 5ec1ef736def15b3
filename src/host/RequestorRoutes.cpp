#include "RequestorRoutes.h"

#include "CProstredi.h"
#include "EngineEvents.h"
#include "JobReportServices.h"
#include "SourceCheckDialogs.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace host {

namespace {

// A route is shared while it is being called: a removal takes it out of the
// map, so that no delivery starts, and then waits until the deliveries under
// way have let go of it, so that its owner may go away once it returned.
using RoutePtr = std::shared_ptr<const RequestorRoute>;

struct Registry
{
    std::mutex lock;
    std::condition_variable released;
    std::map<int32_t, RoutePtr> routes;
};

Registry& Routes()
{
    static Registry registry;
    return registry;
}

// A delivery's hold on a route; letting go wakes a waiting removal.
class Held
{
public:
    explicit Held(RoutePtr route) : m_route(std::move(route)) {}
    ~Held()
    {
        if (!m_route)
            return;
        Registry& r = Routes();
        {
            std::lock_guard<std::mutex> guard(r.lock);
            m_route.reset();
        }
        r.released.notify_all();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    const RequestorRoute* operator->() const { return m_route.get(); }
    explicit operator bool() const { return static_cast<bool>(m_route); }

private:
    RoutePtr m_route;
};

RoutePtr Find(int32_t requestor)
{
    Registry& r = Routes();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto found = r.routes.find(requestor);
    return found == r.routes.end() ? RoutePtr() : found->second;
}

// Every route, held for the life of the object.
class HeldAll
{
public:
    HeldAll()
    {
        Registry& r = Routes();
        std::lock_guard<std::mutex> guard(r.lock);
        for (const auto& entry : r.routes)
            m_routes.push_back(entry.second);
    }
    ~HeldAll()
    {
        Registry& r = Routes();
        {
            std::lock_guard<std::mutex> guard(r.lock);
            m_routes.clear();
        }
        r.released.notify_all();
    }
    HeldAll(const HeldAll&) = delete;
    HeldAll& operator=(const HeldAll&) = delete;
    const std::vector<RoutePtr>& List() const { return m_routes; }

private:
    std::vector<RoutePtr> m_routes;
};

void OnReportEntry(int32_t code, int32_t requestor, const wxString& text, const wxString& detail)
{
    if (!DeliverReportEntry(code, requestor, text, detail))
        ReportToInteractiveController(code, requestor, text, detail);
}

void OnOutputFile(int32_t requestor, const wxString& path)
{
    DeliverOutputFile(requestor, path);
}

} // namespace

void InstallRequestorRoutes()
{
    SetJobReportEntryHandler(&OnReportEntry);
    SetJobOutputFileHandler(&OnOutputFile);
    EngineEventServices events = GetEngineEventServices();
    events.isRunningJobReport = [](int32_t requestor) { return HasRequestorRoute(requestor); };
    events.finishHotFolderJob = [](int32_t requestor, bool failed) { DeliverExportEnded(requestor, failed); };
    events.markProducedNothing = [](int32_t requestor)
    {
        if (const Held route(Find(requestor)); route && route->producedNothing)
            route->producedNothing();
    };
    events.anyOutputFileExists = [](int32_t requestor)
    {
        const Held route(Find(requestor));
        return route && route->anyOutputExists && route->anyOutputExists();
    };
    // The engine's messages reach a job's report with the kind the job
    // asked for; the question carries no requestor, so the first route that
    // has a kind of its own decides, else the kind the controller was told.
    events.forwardedMessageReportKind = []() -> int32_t
    {
        const HeldAll all;
        for (const RoutePtr& route : all.List())
            if (route->forwardedMessageKind)
                return route->forwardedMessageKind();
        return GetForwardedMessageReportKind();
    };
    events.breakJobReport = []
    {
        const HeldAll all;
        for (const RoutePtr& route : all.List())
            if (route->breakReport)
                route->breakReport();
    };
    SetEngineEventServices(events);
}

bool AddRequestorRoute(int32_t requestor, RequestorRoute route)
{
    Registry& r = Routes();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.routes.emplace(requestor, std::make_shared<const RequestorRoute>(std::move(route))).second;
}

void RemoveRequestorRoute(int32_t requestor)
{
    Registry& r = Routes();
    std::unique_lock<std::mutex> guard(r.lock);
    const auto found = r.routes.find(requestor);
    if (found == r.routes.end())
        return;
    RoutePtr route = std::move(found->second);
    r.routes.erase(found);
    r.released.wait(guard, [&] { return route.use_count() == 1; });
}

bool HasRequestorRoute(int32_t requestor)
{
    return static_cast<bool>(Find(requestor));
}

bool DeliverReportEntry(int32_t code, int32_t requestor, const wxString& text,
                        const wxString& detail)
{
    const Held route(Find(requestor));
    if (!route)
        return false;
    if (route->reportEntry)
        route->reportEntry(code, text, detail);
    return true;
}

bool DeliverOutputFile(int32_t requestor, const wxString& path)
{
    const Held route(Find(requestor));
    if (!route)
        return false;
    if (route->outputFile)
        route->outputFile(path);
    return true;
}

bool DeliverExportEnded(int32_t requestor, bool failed)
{
    const Held route(Find(requestor));
    if (!route)
        return false;
    if (route->exportEnded)
        route->exportEnded(failed);
    return true;
}

ScopedRequestorRoute::ScopedRequestorRoute(int32_t requestor, RequestorRoute route)
    : m_requestor(requestor), m_added(AddRequestorRoute(requestor, std::move(route)))
{
}

ScopedRequestorRoute::~ScopedRequestorRoute()
{
    if (m_added)
        RemoveRequestorRoute(m_requestor);
}

} // namespace host
