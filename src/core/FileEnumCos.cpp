#include "FileEnumCos.h"

#include "Crc32.h"

#include <algorithm>

int FileEnumCos::FindFile(const wxString& path) const
{
    for (std::size_t i = 0; i < files.GetCount(); ++i)
    {
        if (IsSameTextNoCase(files[i], path))
            return static_cast<int>(i);
    }
    return -1;
}

void FileEnumCos::Add(const wxString& path, int page)
{
    int found = FindFile(path);
    if (found < 0)
    {
        files.Add(path);
        pages.emplace_back();
        found = static_cast<int>(files.GetCount()) - 1;
    }
    std::vector<int>& list = pages[static_cast<std::size_t>(found)];
    if (std::find(list.begin(), list.end(), page) == list.end())
        list.push_back(page);
}

bool FileEnumCos::Contains(const wxString& path, int page) const
{
    const int found = FindFile(path);
    if (found < 0)
        return false;
    const std::vector<int>& list = pages[static_cast<std::size_t>(found)];
    return std::find(list.begin(), list.end(), page) != list.end();
}
