#include "SpareFile.h"

#include "UniqueFd.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>


SpareWrite WriteThroughSpare(const std::string& spare, const std::string& target, const std::string& bytes,
                             bool durable, mode_t mode, int& error)
{
    const UniqueFd fd(::open(spare.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode));
    struct stat st
    {
    };
    // Never written through a second name, nor shared with another writer:
    // the lock is held until the names have changed.
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        st.st_uid != ::geteuid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return SpareWrite::NotDone;
    // A failure before the names change leaves the target as it was.
    if (::ftruncate(fd.Get(), 0) != 0)
        return SpareWrite::NotDone;
    for (std::size_t written = 0; written < bytes.size();)
    {
        const ssize_t n = ::pwrite(fd.Get(), bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return SpareWrite::NotDone;
        written += static_cast<std::size_t>(n);
    }
    // The contents are on disk before a name points at them.
    if (durable && ::fdatasync(fd.Get()) != 0)
        return SpareWrite::NotDone;
    if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0 &&
        (errno != ENOENT || ::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0))
        return SpareWrite::NotDone;
    if (durable)
    {
        const std::filesystem::path parent = std::filesystem::path(target).parent_path();
        const UniqueFd folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() < 0 || (::fsync(folder.Get()) != 0 && errno != EINVAL))
        {
            error = errno;
            return SpareWrite::NotSynced;
        }
    }
    return SpareWrite::Done;
}
