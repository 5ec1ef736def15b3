#include "ProgramPath.h"

#include <atomic>
#include <vector>

#include <unistd.h>

#include <wx/filename.h>

namespace
{
std::atomic<MachineProgramPathSource> g_machineProgramPathSource{nullptr};
}

wxString GetProgramFolder()
{
    // Read from the process, not through the toolkit's standard paths: those
    // ask the application object for its traits and make them on first use.
    // Another thread asking while the interface thread is still constructing
    // that object would get it console traits, and the interface would then
    // run a loop without windows.
    std::vector<char> buffer(4096);
    for (;;)
    {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return wxString();
        if (static_cast<std::size_t>(length) < buffer.size())
            return wxFileName(wxString::FromUTF8(buffer.data(), static_cast<std::size_t>(length))).GetPathWithSep();
        buffer.resize(buffer.size() * 2);
    }
}

wxString GetMachineProgramPath(const wxString& appName, const wxString& vendorName)
{
    if (const MachineProgramPathSource source = g_machineProgramPathSource.load())
        return source(appName, vendorName);
    return GetProgramFolder();
}

void SetMachineProgramPathSource(MachineProgramPathSource source)
{
    g_machineProgramPathSource.store(source);
}
