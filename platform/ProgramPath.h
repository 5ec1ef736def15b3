#pragma once

#include <wx/string.h>

// The folder the running program was installed in, with a trailing path
// separator. On the original platform this came from the installer's
// local-machine settings; here the executable's own location tells it.
wxString GetProgramFolder();
