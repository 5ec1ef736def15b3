#include "FileEnumCos.h"

#include "Crc32.h"

int FileEnumCos::FindFile(const wxString& path) const
{
    // The engine asks with the path it listed, letter for letter, once for
    // every page placed: the exact spelling spares the case folding.
    const auto exact = bySpelling.find(path);
    if (exact != bySpelling.end())
        return exact->second;
    const auto folded = byUpperCase.find(UpperCaseText(path));
    return folded != byUpperCase.end() ? folded->second : -1;
}

void FileEnumCos::Add(const wxString& path, int page)
{
    int found = FindFile(path);
    if (found < 0)
    {
        files.Add(path);
        pages.emplace_back();
        known.emplace_back();
        found = static_cast<int>(files.GetCount()) - 1;
        bySpelling.emplace(path, found);
        byUpperCase.emplace(UpperCaseText(path), found);
    }
    const auto index = static_cast<std::size_t>(found);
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
