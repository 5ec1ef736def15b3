/*
 * Takes flock locks on a file through a descriptor that the object owns from then on. Both
 * factories open the path the same way: the shared one polls until a deadline and keeps the file
 * open even without the lock, the exclusive one tries once and keeps nothing on failure. Moving
 * hands over descriptor and status together, so a single object releases them.
 */
#include "FileLock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

int OpenForLock(const wxString& path)
{
    // O_NONBLOCK keeps a FIFO at the path from stalling us; it has no effect
    // on reading a regular file.
    return ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

FileLock::~FileLock()
{
    Release();
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd), m_status(other.m_status)
{
    other.m_fd = -1;
    other.m_status = Status::NoFile;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_fd = other.m_fd;
        m_status = other.m_status;
        other.m_fd = -1;
        other.m_status = Status::NoFile;
    }
    return *this;
}

FileLock FileLock::OpenShared(const wxString& path, int timeoutMs, int retryPauseMs)
{
    const int fd = OpenForLock(path);
    if (fd < 0)
        return FileLock();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            return FileLock(fd, Status::Locked);
        if (errno != EWOULDBLOCK)
            return FileLock(fd, Status::NotLockable);
        // The deadline is checked after an attempt, so a timeout of 0 still tries once. With 50 ms
        // and pauses of 20, attempts fall at about 0, 20, 40 and 60 ms before Busy.
        if (std::chrono::steady_clock::now() >= deadline)
            return FileLock(fd, Status::Busy);
        std::this_thread::sleep_for(std::chrono::milliseconds(retryPauseMs));
    }
}

FileLock FileLock::TryExclusive(const wxString& path)
{
    const int fd = OpenForLock(path);
    if (fd < 0)
        return FileLock();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Read errno before close(), which may change it.
        const Status status = errno == EWOULDBLOCK ? Status::Busy : Status::NotLockable;
        ::close(fd);
        FileLock failed;
        failed.m_status = status;
        return failed;
    }
    return FileLock(fd, Status::Locked);
}

void FileLock::Release()
{
    if (m_fd >= 0)
    {
        // A flock belongs to the open file description, so closing alone would leave it held by a
        // descriptor inherited across a fork.
        if (m_status == Status::Locked)
            ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    m_fd = -1;
    m_status = Status::NoFile;
}
