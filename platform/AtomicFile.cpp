#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include <fcntl.h>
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
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, 6, "Umask:") == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    }
    return 022;
}

std::string RandomSuffix()
{
    static std::atomic<unsigned> counter{0};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::mt19937 engine(device() ^ (static_cast<unsigned>(::getpid()) << 8) ^ counter.fetch_add(1));
    std::uniform_int_distribution<int> pick(0, sizeof(letters) - 2);
    std::string suffix(8, 'x');
    for (char& c : suffix)
        c = letters[pick(engine)];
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
    if (!m_committed && !m_keepTemp && !m_tempPath.empty())
        ::unlinkat(m_folderFd, m_tempPath.c_str(), 0);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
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
        }
        return;
    }
    const std::string folder = m_folderFd == AT_FDCWD ? FolderOf(m_target) + "/" : std::string();
    // A target whose name is near the length limit still gets a temporary
    // name that fits: only the start of its name goes into it.
    const std::string prefix = folder + "." + NameOf(m_target).substr(0, 200) + ".";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string path = prefix + RandomSuffix() + ".tmp";
        m_fd = OpenExclusive(m_folderFd, path, mode);
        if (m_fd >= 0)
        {
            m_tempPath = path;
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
    return false;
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
    mode_t mode = m_newFileMode & ~CurrentUmask();
    if (m_keepTargetMode)
        TargetMode(m_folderFd, m_target, mode);
    // A file system without permissions refuses the change; the file keeps
    // the permissions it was created with then.
    if (::fchmod(m_fd, mode) != 0 && errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
    {
        m_spoiled = true;
        return Fail("cannot set the permissions of " + m_tempPath, errno);
    }
    if (::fsync(m_fd) != 0)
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

bool AtomicFile::Commit()
{
    if (m_committed)
        return true;
    if (!Finish())
        return false;
    if (::renameat(m_folderFd, m_tempPath.c_str(), m_folderFd, m_target.c_str()) != 0)
        return Fail("cannot rename " + m_tempPath + " to " + m_target, errno);
    m_committed = true;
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
