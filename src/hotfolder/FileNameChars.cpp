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
