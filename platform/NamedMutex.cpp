/*
 * Builds a lock between processes on flock, with the lock files in a folder private to the user.
 * The mutex name is hashed into a file name, TryLock opens that file and asks for the lock without
 * waiting, and LockWithin repeats this until a deadline. The descriptor is the whole lock state:
 * m_fd is negative while the mutex is not held, and Unlock and both moves restore that.
 */
#include "NamedMutex.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool IsPrivateFolderOfUser(const char* path, bool repairMode)
{
    // lstat does not follow a symbolic link, so a link at this path fails the folder test whatever
    // it points to.
    struct stat st = {};
    if (::lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    // Our own folder with too wide rights (an old umask): close it, but only
    // for the folder we create ourselves, never for $XDG_RUNTIME_DIR.
    return repairMode && ::chmod(path, 0700) == 0;
}

uint64_t HashName(const wxScopedCharBuffer& utf8)
{
    // FNV-1a: stable across runs and builds, which std::hash is not.
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < utf8.length(); ++i)
    {
        // The cast keeps bytes above 127 from being sign-extended, which would flip the upper bits
        // of the hash.
        h ^= static_cast<unsigned char>(utf8.data()[i]);
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

wxString GetUserRuntimeFolder()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && xdg[0] == '/' && IsPrivateFolderOfUser(xdg, false))
        return wxString::FromUTF8(xdg);

    const std::string fallback = "/tmp/vlx-" + std::to_string(::getuid());
    // EEXIST is let through because the folder usually remains from an earlier run; the next check
    // decides whether it may be used.
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        return wxString();
    if (!IsPrivateFolderOfUser(fallback.c_str(), true))
        return wxString();
    return wxString::FromUTF8(fallback.c_str());
}

wxString NamedMutex::LockFilePath(const wxString& name)
{
    const wxString folder = GetUserRuntimeFolder();
    if (folder.empty())
        return wxString();
    return folder + wxString::Format("/vlx-mutex-%016llx.lock",
                                     static_cast<unsigned long long>(HashName(name.utf8_str())));
}

NamedMutex::NamedMutex(const wxString& name) : m_name(name) {}

NamedMutex::~NamedMutex()
{
    Unlock();
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept : m_fd(other.m_fd)
{
    m_name.swap(other.m_name);
    other.m_fd = -1;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept
{
    if (this != &other)
    {
        // The lock held so far is given up first. The names are swapped, so other is left with
        // this object's old name and no lock.
        Unlock();
        m_name.swap(other.m_name);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool NamedMutex::TryLock()
{
    // Repeated calls are not counted: one Unlock releases the mutex however often TryLock
    // succeeded.
    if (m_fd >= 0)
        return true;
    const wxString path = LockFilePath(m_name);
    if (path.empty())
        return false;
    // The lock file is never deleted: removing it while another process waits
    // on the old inode would let two holders in at once.
    const int fd = ::open(path.fn_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool NamedMutex::LockWithin(int timeoutMs, int retryPauseMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (TryLock())
            return true;
        // Checked after the attempt, so a timeout of 0 still tries once. With 50 ms and a pause of
        // 20 ms the tries come at about 0, 20, 40 and 60 ms.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(retryPauseMs));
    }
}

void NamedMutex::Unlock()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
