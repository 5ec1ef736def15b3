/*
 * Turns one job input entry, a file or a folder, into full paths inside the caller's list.
 * ResolveInputEntry makes the path absolute, takes either the file itself or the folder's accepted
 * files, and places them at the caller's position. A folder's raw names are filtered and sorted
 * first and tested as inputs afterwards.
 */
#include "InputEntries.h"

#include "FilePath.h"
#include "IsAcceptedInputFile.h"
#include "IsXmlFile.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{

bool IsFolder(const wxString& path)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a folder counts as a folder here, unlike a link found
    // inside a listed folder.
    return !path.empty() && ::stat(path.utf8_string().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

wxString WithSeparator(const wxString& folder)
{
    return folder.EndsWith(wxS("/")) ? folder : folder + wxS("/");
}

// Absolute against the current folder, "." and ".." resolved in the text,
// no trailing separator.
wxString FullPath(const wxString& path)
{
    if (path.empty())
        return wxString();
    wxString full = NormalizePathText(path, wxGetCwd());
    // Stops at one character so that the root "/" survives.
    while (full.size() > 1 && full.Last() == '/')
        full.RemoveLast();
    return full;
}

} // namespace

bool ListVisibleRegularFiles(const wxString& folder, std::vector<std::string>& names)
{
    const std::string dirPath = folder.utf8_string();
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        // The leading dot also rules out the "." and ".." that readdir returns.
        if (name.empty() || name[0] == '.')
            continue;
        struct stat st
        {
        };
        // Without following links, a link reports itself and fails S_ISREG; an entry that has
        // vanished meanwhile is skipped too.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

wxArrayString ListAcceptedInputs(const wxString& folder, bool acceptTmp)
{
    std::vector<std::string> names;
    wxArrayString files;
    if (!ListVisibleRegularFiles(folder, names))
        return files;
    for (const std::string& raw : names)
    {
        const wxString path = WithSeparator(folder) + wxString::FromUTF8(raw.c_str(), raw.size());
        if (IsAcceptedInputFile(wxFileName(path), acceptTmp))
            files.Add(path);
    }
    return files;
}

void ResolveInputEntry(const wxString& path, bool acceptTmp, bool acceptXml, wxArrayString& list,
                       int& position)
{
    const wxString absolute = FullPath(path);
    if (absolute.empty())
        return;
    const bool folder = IsFolder(absolute);
    const bool file = !folder && (IsAcceptedInputFile(wxFileName(absolute), acceptTmp) ||
                                  (acceptXml && IsXmlFile(absolute)));
    const wxArrayString files = folder ? ListAcceptedInputs(absolute, acceptTmp)
                                : file ? wxArrayString(1, &absolute)
                                       : wxArrayString();
    if (files.empty())
        return;
    if (!folder && !(position >= 0 && static_cast<std::size_t>(position) < list.size()))
    {
        // A file outside the list is appended and the position moves on.
        list.Add(absolute);
        ++position;
        return;
    }
    // With three entries, position 1 and two files, the first replaces entry 1, the second is
    // inserted at 2 and position ends at 2. From position 2 the second file is appended as entry
    // 3.
    PlaceExpandedFiles(
        files, list.size(), position, [&](std::size_t i, const wxString& f) { list[i] = f; },
        [&](std::size_t i, const wxString& f) { list.Insert(f, i); },
        [&](const wxString& f) { list.Add(f); });
}
