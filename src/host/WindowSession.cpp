/*
 * Connects the viewer's session with the plug-in's main window. A job path is made absolute and
 * posted as an event by HandJobToMainWindow; OpenJobInMainWindow later passes it to the window's
 * hook or reports why it could not.
 */
#include "WindowSession.h"

#include "GuiThread.h"
#include "HostTables.h"
#include "PluginApp.h"
#include "ThreadEvents.h"

#include "hostsdk/HostCoreTables.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include <wx/filename.h>

namespace host {

void ReadViewerWindows()
{
    // Zeroed, so that strcmp gets a terminated string even when nothing is written into it.
    char value[64] = {};
    Core().getConfig(hostsdk::ConfigViewerWindows, value, sizeof value);
    SetViewerHasNoWindows(std::strcmp(value, hostsdk::ConfigViewerWindowsNone) == 0);
}

bool IsWindowSession()
{
    // A window still opening counts already, while a closing one does not, even though it still
    // exists.
    return (MainWindowOpening.load() || MainWindowExists.load()) && !MainWindowClosing.load();
}

void HandJobToMainWindow(const wxString& path)
{
    // Resolved before posting, because the working directory may have changed by the time the
    // event is handled.
    wxFileName absolute(path);
    absolute.MakeAbsolute();
    PostToApplication(ThreadEventId::OpenJobInWindow, absolute.GetFullPath());
}

void OpenJobInMainWindow(bool liveWindow, const wxString& path)
{
    const ApplicationServices& services = GetApplicationServices();
    if (liveWindow && services.openJobInMainWindow)
    {
        services.openJobInMainWindow(path);
        return;
    }
    const char* reason = liveWindow ? "the main window cannot open jobs yet"
                                    : "the main window closed before the job could open in it";
    std::fprintf(stderr, "Vorlex Radozur: %s: %s\n", path.utf8_string().c_str(), reason);
}

} // namespace host
