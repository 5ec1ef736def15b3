/*
 * Keeps one process-wide set of paths behind a mutex; each function holds the lock for its whole
 * access.
 */
#include "HostModifiedList.h"

#include <mutex>
#include <set>

namespace
{
struct ModifiedList
{
    std::mutex lock;
    std::set<wxString> paths;
};

ModifiedList& List()
{
    static ModifiedList list;
    return list;
}
} // namespace

bool IsModifiedInHost(const wxString& path)
{
    ModifiedList& list = List();
    const std::lock_guard<std::mutex> guard(list.lock);
    return list.paths.count(path) != 0;
}

void SetModifiedInHost(const wxString& path, bool modified)
{
    ModifiedList& list = List();
    const std::lock_guard<std::mutex> guard(list.lock);
    // A path is held once however often it is added, so a single removal takes it off; removing an
    // absent path does nothing.
    if (modified)
        list.paths.insert(path);
    else
        list.paths.erase(path);
}

void ClearModifiedInHost()
{
    ModifiedList& list = List();
    const std::lock_guard<std::mutex> guard(list.lock);
    list.paths.clear();
}
