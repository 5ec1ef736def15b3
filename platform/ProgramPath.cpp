#include "ProgramPath.h"

#include <atomic>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace
{
std::atomic<MachineProgramPathSource> g_machineProgramPathSource{nullptr};
}

wxString GetProgramFolder()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return exe.GetPathWithSep();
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
