#include "AtomicFile.h"

#include "InterruptCleanup.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's file mode creation mask, read without changing it: umask()
// can only be queried by setting it, which races with other threads creating
// files.
mode_t CurrentUmask()
{
    // One read: the line comes near the start of the file, which the
    // kernel writes out whole for each read from its start.
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 022;
    char text[4096];
    ssize_t n;
    do
        n = ::read(fd, text, sizeof text - 1);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0)
        return 022;
    text[n] = '\0';
    const char* line = std::strstr(text, "\nUmask:");
    if (!line)
        return 022;
    return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8)) & 0777;
}

constexpr size_t TempNameLengthLimit = 200;
constexpr size_t SuffixLength = 8;
const char SuffixLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

std::atomic<AtomicFile::CreatedHook> createdHook{nullptr};

// The name of the temporary files of a target starts with this.
std::string TempNamePrefix(const std::string& target)
{
    return "." + NameOf(target).substr(0, TempNameLengthLimit) + ".";
}

bool IsTempNameOf(const std::string& name, const std::string& prefix)
{
    static const std::string ending = ".tmp";
    if (name.size() != prefix.size() + SuffixLength + ending.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    for (size_t i = prefix.size(); i < prefix.size() + SuffixLength; ++i)
        if (std::strchr(SuffixLetters, name[i]) == nullptr || name[i] == '\0')
            return false;
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes one temporary file when it is a regular file that nobody locks.
bool RemoveIfStale(int folderFd, const std::string& name)
{
    // Looked at before it is opened: opening a device or a FIFO may do
    // things of its own.
    struct stat named = {};
    if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
        return false;
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened = {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && SameFile(opened, named) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    {
        // Still the file locked here under that name: the lock keeps any
        // writer from taking it now.
        struct stat again = {};
        if (::fstatat(folderFd, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(again, opened))
            removed = ::unlinkat(folderFd, name.c_str(), 0) == 0;
    }
    ::close(fd);
    return removed;
}

std::string RandomSuffix()
{
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    std::mt19937 engine(device() ^ (static_cast<unsigned>(::getpid()) << 8) ^ counter.fetch_add(1));
    std::uniform_int_distribution<int> pick(0, sizeof(SuffixLetters) - 2);
    std::string suffix(SuffixLength, 'x');
    for (char& c : suffix)
        c = SuffixLetters[pick(engine)];
    return suffix;
}

// The permissions the target has now, when it is a regular file to keep them
// from (a link counts by what it points at).
bool TargetMode(int folderFd, const std::string& target, mode_t& mode)
{
    struct stat st = {};
    if (::fstatat(folderFd, target.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode))
        return false;
    mode = st.st_mode & 0777;
    return true;
}

int OpenExclusive(int folderFd, const std::string& path, mode_t mode)
{
    int fd;
    do
        fd = ::openat(folderFd, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

AtomicFile::AtomicFile(const std::string& target, mode_t newFileMode, bool keepTargetMode)
    : m_folderFd(AT_FDCWD), m_target(target), m_keepTargetMode(keepTargetMode)
{
    Open(newFileMode);
}

AtomicFile::AtomicFile(const std::string& target, const std::string& tempPath, mode_t newFileMode,
                       bool keepTargetMode)
    : m_folderFd(AT_FDCWD), m_target(target), m_tempPath(tempPath), m_keepTargetMode(keepTargetMode)
{
    Open(newFileMode);
}

AtomicFile::AtomicFile(int folderFd, const std::string& name, mode_t newFileMode,
                       bool keepTargetMode)
    : m_target(name), m_keepTargetMode(keepTargetMode)
{
    m_folderFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (m_folderFd < 0)
    {
        Fail("cannot use the folder of " + name, errno);
        return;
    }
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    {
        Fail("not a name within a folder: " + name, EINVAL);
        return;
    }
    Open(newFileMode);
}

AtomicFile::~AtomicFile()
{
    CloseFd();
    UnregisterTemporaryFile(m_cleanupToken);
    if (!m_committed && !m_keepTemp && !m_tempPath.empty())
        ::unlinkat(m_folderFd, m_tempPath.c_str(), 0);
    // Unlocked only once the file is gone from its temporary name: a remover
    // of stale files never sees a live writer's file unlocked.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

int AtomicFile::RemoveStaleTemporaries(const std::string& target)
{
    return RemoveStaleTemporaries(std::vector<std::string>{target});
}

int AtomicFile::RemoveStaleTemporaries(const std::vector<std::string>& targets)
{
    int removed = 0;
    std::vector<bool> done(targets.size(), false);
    for (std::size_t first = 0; first < targets.size(); ++first)
    {
        if (done[first])
            continue;
        // The targets that share this folder, by their temporaries' prefix.
        const std::string folderPath = FolderOf(targets[first]);
        std::vector<std::string> prefixes;
        for (std::size_t i = first; i < targets.size(); ++i)
            if (!done[i] && FolderOf(targets[i]) == folderPath)
            {
                done[i] = true;
                prefixes.push_back(TempNamePrefix(targets[i]));
            }
        const int folderFd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0)
            continue;
        DIR* folder = ::fdopendir(folderFd);
        if (folder == nullptr)
        {
            ::close(folderFd);
            continue;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(folder))
            for (const std::string& prefix : prefixes)
                if (IsTempNameOf(entry->d_name, prefix))
                {
                    names.emplace_back(entry->d_name);
                    break;
                }
        for (const std::string& name : names)
            if (RemoveIfStale(::dirfd(folder), name))
                ++removed;
        ::closedir(folder);
    }
    return removed;
}

void AtomicFile::SetCreatedHook(CreatedHook hook)
{
    createdHook.store(hook);
}

bool AtomicFile::LockNewTemporary(const std::string& path)
{
    m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_lockFd < 0)
        return true; // written unlocked, as on a file system without locks
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        const bool takenByRemover = errno == EWOULDBLOCK;
        ::close(m_lockFd);
        m_lockFd = -1;
        return !takenByRemover;
    }
    // A remover that locked and removed the file before us leaves us a lock
    // on a file without a name.
    struct stat mine = {};
    struct stat named = {};
    if (::fstat(m_fd, &mine) != 0 ||
        ::fstatat(m_folderFd, path.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(mine, named))
    {
        ::close(m_lockFd);
        m_lockFd = -1;
        return false;
    }
    return true;
}

void AtomicFile::Announce()
{
    m_cleanupToken = RegisterTemporaryFile(m_folderFd, m_tempPath.c_str());
    if (const CreatedHook hook = createdHook.load())
        hook(m_tempPath);
}

void AtomicFile::Open(mode_t newFileMode)
{
    // Created with the permissions it will end with (the mask narrows them
    // further), so that contents meant for the owner alone are never readable
    // by others while they are written.
    mode_t mode = newFileMode & 0777;
    mode_t kept = 0;
    if (m_keepTargetMode && TargetMode(m_folderFd, m_target, kept))
        mode = kept;
    m_newFileMode = newFileMode & 0777;

    if (!m_tempPath.empty())
    {
        m_fd = OpenExclusive(m_folderFd, m_tempPath, mode);
        if (m_fd < 0)
        {
            const int err = errno;
            const std::string path = m_tempPath;
            m_tempPath.clear(); // not ours: never remove it
            Fail("cannot create the temporary file " + path, err);
            return;
        }
        // A fixed name is not one a remover of stale files looks for.
        LockNewTemporary(m_tempPath);
        Announce();
        return;
    }
    const std::string folder = m_folderFd == AT_FDCWD ? FolderOf(m_target) + "/" : std::string();
    // A target whose name is near the length limit still gets a temporary
    // name that fits: only the start of its name goes into it.
    const std::string prefix = folder + TempNamePrefix(m_target);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string path = prefix + RandomSuffix() + ".tmp";
        m_fd = OpenExclusive(m_folderFd, path, mode);
        if (m_fd >= 0)
        {
            if (!LockNewTemporary(path))
            {
                // Another run's remover of stale files took it in the moment
                // before the lock; it removes it.
                CloseFd();
                continue;
            }
            m_tempPath = path;
            Announce();
            return;
        }
        if (errno != EEXIST)
        {
            Fail("cannot create a temporary file beside " + m_target, errno);
            return;
        }
    }
    Fail("cannot find a free temporary name beside " + m_target, EEXIST);
}

bool AtomicFile::Fail(const std::string& what, int err)
{
    m_error = what + ": " + std::strerror(err);
    m_errno = err;
    return false;
}

bool RenameNoReplace(int fromFolderFd, const char* from, int toFolderFd, const char* to)
{
    if (::renameat2(fromFolderFd, from, toFolderFd, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A link fails on a taken name as the rename should; the old name goes
    // once the new one holds the file.
    if (::linkat(fromFolderFd, from, toFolderFd, to, 0) == 0)
    {
        ::unlinkat(fromFolderFd, from, 0);
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Neither: a file system without links. Looked at just before; the
    // window is as small as this file system allows.
    struct stat st = {};
    if (::fstatat(toFolderFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0)
    {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromFolderFd, from, toFolderFd, to) == 0;
}

void AtomicFile::CloseFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool AtomicFile::Write(const void* data, size_t size)
{
    if (m_fd < 0 || m_spoiled)
    {
        // The first failure is the one worth telling.
        m_spoiled = true;
        return m_error.empty() ? Fail("cannot write " + m_target, EBADF) : false;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_spoiled = true;
            return Fail("cannot write " + m_tempPath, n < 0 ? errno : EIO);
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::Finish()
{
    if (m_synced)
        return true;
    if (m_fd < 0 || m_spoiled)
    {
        m_spoiled = true;
        return m_error.empty() ? Fail("nothing to commit for " + m_target, EBADF) : false;
    }
    // The mask is looked up only for a file that does not take its
    // target's permissions.
    mode_t mode = 0;
    if (!m_keepTargetMode || !TargetMode(m_folderFd, m_target, mode))
        mode = m_newFileMode & ~CurrentUmask();
    // A file system without permissions refuses the change; the file keeps
    // the permissions it was created with then.
    if (::fchmod(m_fd, mode) != 0 && errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
    {
        m_spoiled = true;
        return Fail("cannot set the permissions of " + m_tempPath, errno);
    }
    if (!m_skipSyncs && ::fsync(m_fd) != 0)
    {
        m_spoiled = true;
        return Fail("cannot sync " + m_tempPath, errno);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
    {
        m_spoiled = true;
        return Fail("cannot close " + m_tempPath, errno);
    }
    m_synced = true;
    return true;
}

bool AtomicFile::Commit(bool replaceTarget)
{
    if (m_committed)
        return true;
    m_targetTaken = false;
    if (!Finish())
        return false;
    // Given up before the rename: once the rename may have happened, the
    // temporary name is free for another writer, and an interruption must
    // not remove that writer's file. An interruption in between leaves the
    // finished file to the next writer's removal of stale files.
    UnregisterTemporaryFile(m_cleanupToken);
    m_cleanupToken = -1;
    const bool renamed =
        replaceTarget
            ? ::renameat(m_folderFd, m_tempPath.c_str(), m_folderFd, m_target.c_str()) == 0
            : RenameNoReplace(m_folderFd, m_tempPath.c_str(), m_folderFd, m_target.c_str());
    if (!renamed)
    {
        const int err = errno;
        m_targetTaken = !replaceTarget && err == EEXIST;
        m_cleanupToken = RegisterTemporaryFile(m_folderFd, m_tempPath.c_str());
        return Fail("cannot rename " + m_tempPath + " to " + m_target, err);
    }
    m_committed = true;
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    if (m_skipSyncs)
        return true;
    if (m_folderFd != AT_FDCWD)
        return ::fsync(m_folderFd) == 0 || errno == EINVAL ||
               Fail("cannot sync the folder of " + m_target, errno);

    // The new file is in place now; without this sync a power loss could
    // still bring the old name back. A file system that cannot sync folders
    // (EINVAL) gives no more durability than it has.
    const std::string folder = FolderOf(m_target);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return Fail("cannot open the folder " + folder + " to sync it", errno);
    const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(dirFd);
    return synced || Fail("cannot sync the folder " + folder, err);
}

void AtomicFile::KeepTemporaryFile()
{
    CloseFd();
    UnregisterTemporaryFile(m_cleanupToken);
    m_cleanupToken = -1;
    m_keepTemp = true;
}

bool WriteFileAtomically(const std::string& target, const void* data, size_t size,
                         mode_t newFileMode, bool keepTargetMode, std::string* error)
{
    AtomicFile file(target, newFileMode, keepTargetMode);
    const bool done = file.IsOpen() && file.Write(data, size) && file.Commit();
    if (!done && error)
        *error = file.Error();
    return done;
}
