#include "ThreadEvents.h"

#include <mutex>

#include <wx/event.h>

namespace host {

namespace {

// Held while posting, so that the sink cannot go away under a poster.
std::mutex sinkMutex;
wxEvtHandler* sink = nullptr;

} // namespace

void SetApplicationSink(wxEvtHandler* handler)
{
    std::lock_guard<std::mutex> lock(sinkMutex);
    sink = handler;
}

bool HasApplicationSink()
{
    std::lock_guard<std::mutex> lock(sinkMutex);
    return sink != nullptr;
}

bool PostToApplication(const wxThreadEvent& event)
{
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (!sink)
        return false;
    wxQueueEvent(sink, event.Clone());
    return true;
}

bool PostToApplication(int32_t id, const wxString& text, int32_t value)
{
    wxThreadEvent event(wxEVT_THREAD, id);
    event.SetString(text);
    event.SetInt(value);
    return PostToApplication(event);
}

} // namespace host
