/*
 * Takes and remembers one lock for each watched folder, keyed by its path in UTF-8. Acquire makes
 * the hidden folder and the lock file when needed, tries the lock and stores the outcome; MayScan
 * and StateOf read that stored outcome without touching the disk.
 */
#include "FolderLocks.h"

#include "HotJobJournal.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsDirectory(const wxString& path)
{
    // lstat does not follow links, so a link to a folder counts as no folder, and Acquire reports
    // such a path as Missing.
    struct stat st
    {
    };
    return ::lstat(path.utf8_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The lock file, made when it is missing; never through a link.
bool EnsureLockFile(const wxString& folderPath)
{
    const wxString privateFolder = HotFolderPrivateFolder(folderPath);
    if (::mkdir(privateFolder.utf8_str(), 0755) != 0 && errno != EEXIST)
        return false;
    // EEXIST may also mean a file or a link of that name, so the kind is tested as well.
    if (!IsDirectory(privateFolder))
        return false;
    const int fd = ::open(HotFolderLockFile(folderPath).utf8_str(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
} // namespace

wxString HotFolderLockFile(const wxString& folderPath)
{
    return HotFolderPrivateFolder(folderPath) + "lock";
}

FolderLockState FolderLocks::Acquire(const wxString& folderPath, bool& taken)
{
    taken = false;
    Entry& entry = m_locks[folderPath.utf8_string()];
    // Busy and Missing are tried again at each call, while Held and NotLockable are settled; taken
    // stays false for those two, so a caller sees the change just once.
    if (entry.state == FolderLockState::Held || entry.state == FolderLockState::NotLockable)
        return entry.state;
    if (!IsDirectory(folderPath) || !EnsureLockFile(folderPath))
        return entry.state = FolderLockState::Missing;
    entry.lock = FileLock::TryExclusive(HotFolderLockFile(folderPath));
    switch (entry.lock.GetStatus())
    {
    case FileLock::Status::Locked:
        taken = true;
        return entry.state = FolderLockState::Held;
    case FileLock::Status::Busy:
        return entry.state = FolderLockState::Busy;
    case FileLock::Status::NotLockable:
        taken = true;
        return entry.state = FolderLockState::NotLockable;
    case FileLock::Status::NoFile:
        break;
    }
    return entry.state = FolderLockState::Missing;
}

bool FolderLocks::MayScan(const wxString& folderPath) const
{
    const FolderLockState state = StateOf(folderPath);
    return state == FolderLockState::Held || state == FolderLockState::NotLockable;
}

FolderLockState FolderLocks::StateOf(const wxString& folderPath) const
{
    const auto it = m_locks.find(folderPath.utf8_string());
    return it == m_locks.end() ? FolderLockState::Missing : it->second.state;
}
