#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include <wx/string.h>

// What the input documents need of the host side, which sits far above this
// library: the host's memory functions and the way an error text reaches the
// application's thread-event handler.

// The host's memory functions. Pixel data and alpha masks are made with them
// because the page placement hands them on to the host; whoever receives
// such a block releases it with HostFree.
void* HostAlloc(std::size_t byteCount);
void HostFree(void* block);

struct HostFreeDeleter
{
    void operator()(uint8_t* block) const { HostFree(block); }
};
using HostBuffer = std::unique_ptr<uint8_t, HostFreeDeleter>;

// The thread event that carries an error text of a requestor.
inline constexpr int RequestorErrorEventId = 2217;

// Receives an error text with the id of the requestor it belongs to. The
// application installs one at start that queues the thread event to its
// handler, which writes the text into an automatic job's report or shows it
// to the user; it must be safe to call from any thread.
using RequestorErrorHandler = std::function<void(int32_t requestor, const wxString& text)>;
void SetRequestorErrorHandler(RequestorErrorHandler handler);

// Hands the text to the installed handler; without one the text goes to the
// debug log only.
void PostRequestorError(int32_t requestor, const wxString& text);
