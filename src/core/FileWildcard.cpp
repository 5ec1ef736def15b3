/*
 * Turns lists of file patterns into the wildcard text of file dialogs, spelling each pattern in
 * lower and upper case and dropping repeats. Both public functions collect patterns through
 * AddBothCases in a local vector and join them with ";", so no state is kept between calls.
 */
#include "FileWildcard.h"

#include <vector>

#include <wx/arrstr.h>

namespace
{

// Keeps the first occurrence and its position. A pattern without letters, such as "*.*", is the
// same in both cases and is thus listed once.
void AddPattern(std::vector<wxString>& patterns, const wxString& pattern)
{
    for (const wxString& known : patterns)
        if (known == pattern)
            return;
    patterns.push_back(pattern);
}

void AddBothCases(std::vector<wxString>& patterns, const wxString& list)
{
    // The '\0' switches off wxSplit's escape character, so a backslash in a pattern stays as it
    // is.
    for (wxString pattern : wxSplit(list, ';', '\0'))
    {
        pattern.Trim(true).Trim(false);
        if (pattern.empty())
            continue;
        AddPattern(patterns, pattern.Lower());
        AddPattern(patterns, pattern.Upper());
    }
}

wxString Joined(const std::vector<wxString>& patterns)
{
    wxString joined;
    for (const wxString& pattern : patterns)
    {
        if (!joined.empty())
            joined += ';';
        joined += pattern;
    }
    return joined;
}

} // namespace

wxString PatternsInBothCases(const wxString& patterns)
{
    std::vector<wxString> out;
    AddBothCases(out, patterns);
    return Joined(out);
}

wxString MakeFileWildcard(std::initializer_list<FileFilter> filters)
{
    wxString wildcard;
    for (const FileFilter& filter : filters)
    {
        // Everything after the description counts as patterns, also a
        // second "|" a text should not have: it can never become a
        // description of its own.
        const int bar = filter.text.Find('|');
        wxString description = bar == wxNOT_FOUND ? filter.text : filter.text.Left(bar);
        description.Trim(true).Trim(false);
        std::vector<wxString> patterns;
        AddBothCases(patterns, filter.patterns);
        if (bar != wxNOT_FOUND)
        {
            wxString carried = filter.text.Mid(bar + 1);
            // Further bars become separators: "*.png|*.gif" is read as "*.png;*.gif".
            carried.Replace("|", ";");
            AddBothCases(patterns, carried);
        }
        if (patterns.empty())
            continue;
        const wxString list = Joined(patterns);
        if (!wildcard.empty())
            wildcard += '|';
        // Text "Scan|*.tif" with patterns "*.pdf" gives "Scan|*.pdf;*.PDF;*.tif;*.TIF".
        wildcard += (description.empty() ? list : description) + '|' + list;
    }
    return wildcard;
}
