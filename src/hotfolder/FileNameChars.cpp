#include "FileNameChars.h"

namespace
{
const wxString Forbidden = "*?\\/:\"<>|";
}

bool IsValidFileName(const wxString& name)
{
    for (const wxUniChar c : name)
        if (Forbidden.Find(c) != wxNOT_FOUND)
            return false;
    return true;
}

wxString ReplaceForbiddenChars(const wxString& name)
{
    if (name.empty())
        return " ";
    wxString result;
    result.reserve(name.length());
    for (const wxUniChar c : name)
        result += Forbidden.Find(c) != wxNOT_FOUND ? wxUniChar(' ') : c;
    return result;
}
