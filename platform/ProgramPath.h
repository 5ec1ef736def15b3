#pragma once

#include <wx/string.h>

// The folder the running program was installed in, with a trailing path
// separator. On the original platform this came from the installer's
// local-machine settings; here the executable's own location tells it.
wxString GetProgramFolder();

// The program folder registered for all users of the machine for that
// application of that vendor (the "Program Path" the installer left); empty
// when none is registered. Here it is the executable's folder unless a source
// has been set.
wxString GetMachineProgramPath(const wxString& appName, const wxString& vendorName);

// Replaces where GetMachineProgramPath looks, so tests can pretend an
// installation or its absence; null restores the executable's folder.
using MachineProgramPathSource = wxString (*)(const wxString& appName, const wxString& vendorName);
void SetMachineProgramPathSource(MachineProgramPathSource source);
