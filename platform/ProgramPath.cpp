#include "ProgramPath.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString GetProgramFolder()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return exe.GetPathWithSep();
}
