/*
 * Deletes a file with unlink. When that fails on a regular file whose owner-write bit is off, the
 * bit is turned on through an open descriptor and unlink is tried once more. One call makes at
 * most two attempts and leaves further retries to its caller.
 */
#include "ForceRemoveFile.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/log.h>

namespace
{

class FdGuard
{
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool IsOwnerReadOnlyFile(const char* path)
{
    struct stat st = {};
    if (::lstat(path, &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

void PauseAfterFailure()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace

bool MakeFileOwnerWritable(const wxString& path)
{
    const wxScopedCharBuffer name = path.fn_str();
    // O_NOFOLLOW: a link planted in place of the file must not lend its
    // target's rights to us. O_NONBLOCK keeps a FIFO from stalling the open.
    FdGuard fd(::open(name.data(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    struct stat st = {};
    // Type and mode come from the open descriptor, so this test and the fchmod below concern the
    // same file even if the path is renamed in between.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if ((st.st_mode & S_IWUSR) != 0)
        return true;
    // Mode 0464 becomes 0644: group write goes, owner read and write come.
    const mode_t mode =
        (st.st_mode & 07777 & ~static_cast<mode_t>(S_IWGRP | S_IWOTH)) | S_IRUSR | S_IWUSR;
    return ::fchmod(fd.Get(), mode) == 0;
}

bool ForceRemoveFile(const wxString& path)
{
    wxLogNull noLog;
    const wxScopedCharBuffer name = path.fn_str();
    if (::unlink(name.data()) == 0)
        return true;
    // A missing file skips the pause, as waiting cannot help.
    if (errno == ENOENT)
        return false;
    if (IsOwnerReadOnlyFile(name.data()) && MakeFileOwnerWritable(path) &&
        ::unlink(name.data()) == 0)
        return true;
    PauseAfterFailure();
    return false;
}
