/*
 * Keeps process-wide state readable from several threads: the flags are atomics, while the path, a
 * string, is guarded by a mutex.
 */
#include "ApplicationState.h"

#include <mutex>

namespace host {

std::atomic<bool> MainWindowOpening{false};
std::atomic<bool> MainWindowClosing{false};
std::atomic<bool> MainWindowExists{false};

namespace {

std::mutex programPathMutex;
wxString programPath;
std::atomic<bool> viewerWithoutWindows{false};

} // namespace

wxString GetPluginProgramPath()
{
    std::lock_guard<std::mutex> lock(programPathMutex);
    // The copy is made while the lock is held, so a later change cannot affect the caller's
    // string.
    return programPath;
}

void SetPluginProgramPath(const wxString& path)
{
    std::lock_guard<std::mutex> lock(programPathMutex);
    programPath = path;
}

void SetViewerHasNoWindows(bool none)
{
    viewerWithoutWindows.store(none);
}

bool ViewerHasNoWindows()
{
    return viewerWithoutWindows.load();
}

} // namespace host
