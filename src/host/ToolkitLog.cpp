/*
 * Writes the toolkit's assertions, and in a verbose run its log, to the standard error stream.
 * RouteToolkitLog replaces the active log target with one that prints or drops each text, as
 * decided once from the environment. InstallToolkitAssertHandler puts OnToolkitAssertion in front
 * of the toolkit's handler and keeps the earlier one, so that a debug build can still pass
 * interface-thread assertions on to it.
 */
#include "ToolkitLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/thread.h>

namespace host
{

namespace
{

class ToolkitLogTarget : public wxLog
{
public:
    explicit ToolkitLogTarget(bool verbose) : verbose(verbose) {}

protected:
    void DoLogText(const wxString& text) override
    {
        if (verbose)
            std::fprintf(stderr, "%s\n", text.utf8_str().data());
    }

private:
    const bool verbose;
};

// The handler that was active before ours; null until installation, and then still null if the
// toolkit had none.
wxAssertHandler_t toolkitHandler = nullptr;

void OnToolkitAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                        const wxString& message)
{
    const bool interfaceThread = wxIsMainThread();
    const wxString text =
        ToolkitAssertionLine(file, line, function, condition, message, interfaceThread, static_cast<long>(gettid()));
    std::fprintf(stderr, "%s\n", text.utf8_str().data());
    // Flushed before the toolkit's handler gets its turn, since that one may not return.
    std::fflush(stderr);
#ifndef NDEBUG
    if (interfaceThread && toolkitHandler != nullptr)
        toolkitHandler(file, line, function, condition, message);
#endif
}

} // namespace

wxString ToolkitAssertionLine(const wxString& file, int line, const wxString& function,
                              const wxString& condition, const wxString& message,
                              bool interfaceThread, long threadId)
{
    // For example: toolkit assertion: a.cpp(12): "p" failed in f(): no data [worker thread 7].
    // With an empty message the ": no data" part is left out.
    wxString text = wxString::Format("toolkit assertion: %s(%d): \"%s\" failed in %s()", file, line, condition,
                                     function);
    if (!message.empty())
        text << ": " << message;
    if (interfaceThread)
        text << wxString::Format(" [interface thread %ld]", threadId);
    else
        text << wxString::Format(" [worker thread %ld]", threadId);
    return text;
}

void InstallToolkitAssertHandler()
{
    // Keeping our own handler as the previous one would make OnToolkitAssertion call itself
    // without end in a debug build.
    const wxAssertHandler_t previous = wxSetAssertHandler(&OnToolkitAssertion);
    // A second start of the toolkit finds this handler in place already.
    if (previous != &OnToolkitAssertion)
        toolkitHandler = previous;
}

bool IsVerboseRun()
{
    const char* value = std::getenv("VLX_VERBOSE");
    return value && *value && std::strcmp(value, "0") != 0;
}

void RouteToolkitLog()
{
    // SetActiveTarget hands back the old target, which then belongs to the caller; deleting a null
    // one does nothing.
    delete wxLog::SetActiveTarget(new ToolkitLogTarget(IsVerboseRun()));
}

} // namespace host
