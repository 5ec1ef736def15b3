#pragma once
// Names given as job inputs (chosen, dropped, or listed by a hot folder):
// a folder stands for the accepted input files inside it.

#include <cstddef>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// The visible regular files of a folder, as raw names sorted bytewise;
// links and subfolders left out. False when the folder cannot be opened.
bool ListVisibleRegularFiles(const wxString& folder, std::vector<std::string>& names);

// The regular, visible files of a folder that are accepted inputs, as full
// paths sorted by name; empty when the path is no folder.
wxArrayString ListAcceptedInputs(const wxString& folder, bool acceptTmp);

// Puts the files of an expanded entry into a list of count entries: the
// first replaces the entry at `position` when that lies inside the list,
// the others follow it (inserted, or appended past the end); `position`
// ends on the last one placed.
template <typename Replace, typename Insert, typename Append>
void PlaceExpandedFiles(const wxArrayString& files, std::size_t count, int& position,
                        Replace replace, Insert insert, Append append)
{
    bool first = true;
    for (const wxString& file : files)
    {
        const bool inside = position >= 0 && static_cast<std::size_t>(position) < count;
        if (first && inside)
            replace(static_cast<std::size_t>(position), file);
        else
        {
            ++position;
            if (position >= 0 && static_cast<std::size_t>(position) < count)
                insert(static_cast<std::size_t>(position), file);
            else
                append(file);
            ++count;
        }
        first = false;
    }
}

// Resolves the entry at `position` of the list, named by path: a folder is
// replaced by the accepted input files inside it (sorted by name); an
// accepted file, or with acceptXml an XML file, by its full path. A file
// outside the list is appended (the position moves on by one). Anything
// else, or a folder without accepted files, leaves the list unchanged.
// `position` ends on the last entry placed, so that a walk goes on after it.
void ResolveInputEntry(const wxString& path, bool acceptTmp, bool acceptXml, wxArrayString& list,
                       int& position);
