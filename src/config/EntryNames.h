#pragma once

#include <vector>

#include <wx/string.h>

// The entry names of a settings handle's current group, taken before
// anything is read, so that reading (which in copy mode also writes) never
// disturbs the enumeration. Handle is any settings handle with wx's
// GetFirstEntry/GetNextEntry.
template <typename Handle> std::vector<wxString> EntryNames(const Handle& handle)
{
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    for (bool more = handle.GetFirstEntry(name, cookie); more;
         more = handle.GetNextEntry(name, cookie))
        names.push_back(name);
    return names;
}
