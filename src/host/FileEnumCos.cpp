/*
 * Looks up and records path and page pairs in two parallel lists, a path's index in one selecting
 * its pages in the other.
 */
#include "FileEnumCos.h"

#include <algorithm>

bool FileEnumCos::Contains(const wxString& path, int32_t page) const
{
    const int index = paths.Index(path, false);
    if (index == wxNOT_FOUND)
        return false;
    const std::vector<int32_t>& list = pages[static_cast<size_t>(index)];
    return std::find(list.begin(), list.end(), page) != list.end();
}

void FileEnumCos::Add(const wxString& path, int32_t page)
{
    int index = paths.Index(path, false);
    if (index == wxNOT_FOUND)
    {
        // Both lists must grow together, or a later index would miss its page list.
        paths.Add(path);
        pages.emplace_back();
        index = static_cast<int>(paths.size()) - 1;
    }
    std::vector<int32_t>& list = pages[static_cast<size_t>(index)];
    // A repeated page is stored once.
    if (std::find(list.begin(), list.end(), page) == list.end())
        list.push_back(page);
}
