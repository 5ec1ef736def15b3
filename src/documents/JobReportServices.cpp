/*
 * Keeps one process-wide output file handler behind a mutex and passes saved files' paths on to
 * it.
 */
#include "JobReportServices.h"

#include <mutex>

namespace {

std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

JobOutputFileHandler& Handler()
{
    static JobOutputFileHandler handler;
    return handler;
}

} // namespace

void SetJobOutputFileHandler(JobOutputFileHandler handler)
{
    std::lock_guard<std::mutex> lock(HandlerLock());
    Handler() = std::move(handler);
}

void AddJobOutputFile(int32_t requestor, const wxString& path)
{
    // The copy is called outside the lock, so the handler may itself install or remove a handler
    // without deadlock.
    JobOutputFileHandler handler;
    {
        std::lock_guard<std::mutex> lock(HandlerLock());
        handler = Handler();
    }
    if (handler)
        handler(requestor, path);
}
