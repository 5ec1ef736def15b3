/*
 * Wraps malloc and free for blocks handed to the host, and passes error texts to one replaceable
 * handler guarded by a mutex.
 */
#include "HostServices.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include <wx/log.h>

void* HostAlloc(std::size_t byteCount)
{
    // malloc(0) may return null, so one byte is requested and null means failure only.
    return std::malloc(byteCount == 0 ? 1 : byteCount);
}

void HostFree(void* block)
{
    std::free(block);
}

namespace
{

std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

RequestorErrorHandler& Handler()
{
    static RequestorErrorHandler handler;
    return handler;
}

} // namespace

void SetRequestorErrorHandler(RequestorErrorHandler handler)
{
    const std::lock_guard<std::mutex> guard(HandlerLock());
    Handler() = std::move(handler);
}

void PostRequestorError(int32_t requestor, const wxString& text)
{
    RequestorErrorHandler handler;
    {
        // Copied under the lock but called outside it, so a handler may itself post or install
        // another without deadlock.
        const std::lock_guard<std::mutex> guard(HandlerLock());
        handler = Handler();
    }
    if (handler)
        handler(requestor, text);
    else
        wxLogDebug(wxT("requestor %d: %s"), static_cast<int>(requestor), text);
}
