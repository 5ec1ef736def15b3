/*
 * Keeps a process-wide list of paths; adding and removing both go through Find, so a path is
 * listed once.
 */
#include "FileNeedSave.h"

#include "Crc32.h"

FileNeedSave& FileNeedSave::Get()
{
    static FileNeedSave list;
    return list;
}

std::mutex& FileNeedSave::GetLock()
{
    static std::mutex lock;
    return lock;
}

// The index holds until the list next changes, since a removal moves later paths down.
int FileNeedSave::Find(const wxString& path) const
{
    for (std::size_t i = 0; i < paths.GetCount(); ++i)
    {
        if (IsSameTextNoCase(paths[i], path))
            return static_cast<int>(i);
    }
    return -1;
}

bool FileNeedSave::AddPath(const wxString& path)
{
    if (Find(path) >= 0)
        return false;
    paths.Add(path);
    return true;
}

bool FileNeedSave::RemovePath(const wxString& path)
{
    const int found = Find(path);
    if (found < 0)
        return false;
    paths.RemoveAt(static_cast<std::size_t>(found));
    return true;
}
