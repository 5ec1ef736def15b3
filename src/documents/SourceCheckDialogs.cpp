/*
 * Keeps the handlers through which the source-file check reaches message boxes, the file dialog
 * and job reports, and forwards requests to them. The setters replace one handler at a time under
 * a lock; the request functions take a copy of the whole set and call out with the lock released.
 * With no handler installed a request still returns, with an answer that chooses nothing.
 */
#include "SourceCheckDialogs.h"

#include <mutex>
#include <utility>

namespace
{
struct Handlers
{
    SourceCheckMessageHandler message;
    SourceCheckFileHandler file;
    JobReportEntryHandler report;
};

std::mutex& HandlersLock()
{
    // Created on the first call, so a handler can be installed even while other static objects are
    // still being built.
    static std::mutex lock;
    return lock;
}

Handlers& InstalledHandlers()
{
    static Handlers handlers;
    return handlers;
}

// A copy, so that no lock is held while a dialog is open.
Handlers CurrentHandlers()
{
    const std::lock_guard<std::mutex> guard(HandlersLock());
    return InstalledHandlers();
}
} // namespace

void SetSourceCheckMessageHandler(SourceCheckMessageHandler handler)
{
    const std::lock_guard<std::mutex> guard(HandlersLock());
    InstalledHandlers().message = std::move(handler);
}

void SetSourceCheckFileHandler(SourceCheckFileHandler handler)
{
    const std::lock_guard<std::mutex> guard(HandlersLock());
    InstalledHandlers().file = std::move(handler);
}

void SetJobReportEntryHandler(JobReportEntryHandler handler)
{
    const std::lock_guard<std::mutex> guard(HandlersLock());
    InstalledHandlers().report = std::move(handler);
}

int ShowSourceCheckMessage(const SourceCheckMessage& message)
{
    const Handlers handlers = CurrentHandlers();
    // 0 matches no SourceCheckButton flag, so callers can tell it from a real answer.
    return handlers.message ? handlers.message(message) : 0;
}

bool ChooseSourceFile(const wxString& message, const wxString& folder, const wxString& fileName,
                      const wxString& wildcard, wxString& chosenPath)
{
    const Handlers handlers = CurrentHandlers();
    // Without a handler chosenPath keeps its old value, so use it only after a true result.
    return handlers.file ? handlers.file(message, folder, fileName, wildcard, chosenPath) : false;
}

void AddJobReportEntry(int32_t code, int32_t requestor, const wxString& text,
                       const wxString& detail)
{
    const Handlers handlers = CurrentHandlers();
    if (handlers.report)
        handlers.report(code, requestor, text, detail);
}
