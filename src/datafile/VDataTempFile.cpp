#include "VDataTempFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include "FileLock.h"
#include "ForceRemoveFile.h"

namespace
{

bool PathExists(const wxString& path)
{
    struct stat st = {};
    return ::lstat(path.fn_str(), &st) == 0;
}

// A rename replaces a read-only target too, so the old file is never removed
// ahead of the rename: if the rename then kept failing there would be no file.
bool IsReadOnlyFile(const wxString& path)
{
    struct stat st = {};
    return ::lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// Makes the rename itself durable; a file system that cannot sync folders
// (EINVAL) has nothing to do here.
void SyncFolderOf(const wxString& path)
{
    wxString folder = wxFileName(path).GetPath();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

VDataTempFile::VDataTempFile(const wxString& targetPath)
    : m_targetPath(targetPath), m_tempPath(TempPathOf(targetPath))
{
}

VDataTempFile::~VDataTempFile()
{
    CloseFd();
}

void VDataTempFile::CloseFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool VDataTempFile::Create()
{
    CloseFd();
    if (PathExists(m_tempPath))
    {
        if (IsReadOnlyFile(m_tempPath))
            MakeFileOwnerWritable(m_tempPath);
        ForceRemoveFile(m_tempPath);
    }
    // O_EXCL with O_CREAT refuses any existing name, links included: what we
    // write goes only into a file we made ourselves.
    m_fd = ::open(m_tempPath.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return m_fd >= 0;
}

bool VDataTempFile::Write(const uint8_t* data, size_t size)
{
    if (m_fd < 0)
        return false;
    while (size > 0)
    {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool VDataTempFile::Finish()
{
    if (m_fd < 0)
        return false;
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    return synced && closed;
}

void VDataTempFile::Discard()
{
    CloseFd();
    ForceRemoveFile(m_tempPath);
}

bool VDataTempFile::TryReplace()
{
    // Held across the rename: a reader that opened the old file finishes
    // loading it first, and one that comes later opens the new file.
    const FileLock lock = FileLock::TryExclusive(m_targetPath);
    if (lock.GetStatus() == FileLock::Status::Busy)
        return false;
    if (::rename(m_tempPath.fn_str(), m_targetPath.fn_str()) != 0)
        return false;
    SyncFolderOf(m_targetPath);
    return true;
}

bool VDataTempFile::ReplaceWithin(int limitMs, int pauseMs)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        if (TryReplace())
            return true;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}
