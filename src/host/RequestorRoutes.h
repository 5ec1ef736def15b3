#pragma once
// The one road by which the engine's news about an automatic job reaches
// whoever runs it. Each running job (the run command's job, a hot-folder
// job) registers a route under its requestor id (the gettid() of the thread
// that runs it); report entries, saved output files and the end of the
// export are delivered to the route that owns the requestor. Entries of a
// requestor without a route go to the interactive controller's report, as
// they do without any job running.
//
// Install() puts the registry's handlers into the report-entry and
// output-file handlers and the engine-event services once; every job
// shares them.

#include <cstdint>
#include <functional>

#include <wx/string.h>

namespace host {

struct RequestorRoute
{
    // A report entry of the job (code, text, detail).
    std::function<void(int32_t code, const wxString& text, const wxString& detail)> reportEntry;
    // An output PDF the engine saved for the job.
    std::function<void(const wxString& path)> outputFile;
    // The export has ended; failed when it produced nothing usable.
    std::function<void(bool failed)> exportEnded;
    // The job produced nothing (the engine's end tells it before exportEnded).
    std::function<void()> producedNothing;
    // Some output the job listed exists on disk.
    std::function<bool()> anyOutputExists;
    // The report kind of the engine's messages forwarded to the job (0 when
    // empty: the kind the controller was told).
    std::function<int32_t()> forwardedMessageKind;
    // The running report of the job is broken off (the whole engine queue
    // was aborted).
    std::function<void()> breakReport;
};

// Installs the registry's handlers; idempotent. Any thread, before the
// first route is added.
void InstallRequestorRoutes();

// Adds the route of a requestor; false when the requestor has one already.
bool AddRequestorRoute(int32_t requestor, RequestorRoute route);
// Removes it; nothing is delivered to it once this returned.
void RemoveRequestorRoute(int32_t requestor);
bool HasRequestorRoute(int32_t requestor);

// The deliveries, as the handlers make them (tests call them directly).
// Each answers whether a route took it.
bool DeliverReportEntry(int32_t code, int32_t requestor, const wxString& text,
                        const wxString& detail);
bool DeliverOutputFile(int32_t requestor, const wxString& path);
bool DeliverExportEnded(int32_t requestor, bool failed);

// While it lives, the requestor has the route.
class ScopedRequestorRoute
{
public:
    ScopedRequestorRoute(int32_t requestor, RequestorRoute route);
    ~ScopedRequestorRoute();
    ScopedRequestorRoute(const ScopedRequestorRoute&) = delete;
    ScopedRequestorRoute& operator=(const ScopedRequestorRoute&) = delete;
    bool IsAdded() const { return m_added; }

private:
    int32_t m_requestor;
    bool m_added;
};

} // namespace host
