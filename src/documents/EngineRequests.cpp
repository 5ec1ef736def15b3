/*
 * Keeps the two handlers the engine installs and forwards requests to them, answering false while
 * a handler is empty.
 */
#include "EngineRequests.h"

#include <utility>

namespace
{
// Installed once at start on the GUI thread, before any request is sent.
LoadSourceFilesHandler& LoadHandler()
{
    // Created on the first call, so it exists whichever function is called first, even during
    // static initialisation.
    static LoadSourceFilesHandler handler;
    return handler;
}

StopPreviewJobsHandler& StopHandler()
{
    static StopPreviewJobsHandler handler;
    return handler;
}
} // namespace

void SetLoadSourceFilesHandler(LoadSourceFilesHandler handler)
{
    LoadHandler() = std::move(handler);
}

void SetStopPreviewJobsHandler(StopPreviewJobsHandler handler)
{
    StopHandler() = std::move(handler);
}

bool QueueLoadSourceFiles(const LoadSourceFilesRequest& request)
{
    if (!LoadHandler())
        return false;
    LoadHandler()(request);
    return true;
}

// The handler's own answer is passed on unchanged.
bool StopPreviewJobs(bool skipHostModified, bool force)
{
    return StopHandler() ? StopHandler()(skipHostModified, force) : false;
}
