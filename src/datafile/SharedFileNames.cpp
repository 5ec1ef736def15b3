/*
 * Keeps one set of names for the whole process behind a mutex: Get hands out a copy and Set
 * replaces all five names under the same lock, so no reader sees a half-replaced set.
 */
#include "SharedFileNames.h"

#include <mutex>

namespace
{

std::mutex& NamesLock()
{
    static std::mutex lock;
    return lock;
}

SharedFileNames& CurrentNames()
{
    static SharedFileNames names;
    return names;
}

} // namespace

SharedFileNames SharedFileNames::Get()
{
    const std::lock_guard<std::mutex> guard(NamesLock());
    return CurrentNames();
}

void SharedFileNames::Set(const SharedFileNames& names)
{
    const std::lock_guard<std::mutex> guard(NamesLock());
    CurrentNames() = names;
}

bool SharedFileNames::IsShortWaitName(const wxString& fileName) const
{
    return fileName == pageSizes || fileName == marks || fileName == custMarks ||
           fileName == newTemplate;
}
