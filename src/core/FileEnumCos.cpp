/*
 * Records pages per file in parallel containers that share one index, which FindFile gets from the
 * last hit or from a map keyed by the folded path.
 */
#include "FileEnumCos.h"

#include "Crc32.h"

int FileEnumCos::FindFile(const wxString& path) const
{
    // The remembered index stays valid because files are only appended.
    if (lastFound >= 0 && files[static_cast<std::size_t>(lastFound)] == path)
        return lastFound;
    const auto found = byUpperCase.find(UpperCaseText(path));
    if (found == byUpperCase.end())
        return -1;
    lastFound = found->second;
    return lastFound;
}

void FileEnumCos::Add(const wxString& path, int page)
{
    int found = FindFile(path);
    if (found < 0)
    {
        // files, pages and known must grow together.
        files.Add(path);
        pages.emplace_back();
        known.emplace_back();
        found = static_cast<int>(files.GetCount()) - 1;
        byUpperCase.emplace(UpperCaseText(path), found);
    }
    const auto index = static_cast<std::size_t>(found);
    // insert reports false for a repeated page, which keeps the list free of duplicates.
    if (known[index].insert(page).second)
        pages[index].push_back(page);
}

bool FileEnumCos::Contains(const wxString& path, int page) const
{
    const int found = FindFile(path);
    if (found < 0)
        return false;
    return known[static_cast<std::size_t>(found)].count(page) != 0;
}
