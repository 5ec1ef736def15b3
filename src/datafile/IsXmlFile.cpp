#include "IsXmlFile.h"

#include <wx/filename.h>

bool IsXmlFile(const wxString& path)
{
    // Only the last path component counts: "jobs.xml/ticket" has no extension.
    const size_t separator = path.find_last_of(wxFileName::GetPathSeparators());
    const wxString name = separator == wxString::npos ? path : path.Mid(separator + 1);
    const size_t dot = name.rfind(wxT('.'));
    if (dot == wxString::npos)
        return false;
    return name.Mid(dot + 1).Upper() == wxT("XML");
}
