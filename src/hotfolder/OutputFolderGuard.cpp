#include "OutputFolderGuard.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The path with every link resolved; empty when it cannot be resolved.
std::string Resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    if (path.empty() || ::realpath(path.c_str(), buffer) == nullptr)
        return std::string();
    return buffer;
}

std::string ParentOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string LastName(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Whether the resolved folder `dir` is `root` or lies below it.
bool IsAtOrBelow(const std::string& dir, const std::string& root)
{
    if (dir.empty() || root.empty())
        return false;
    if (dir == root)
        return true;
    const std::string prefix = root == "/" ? root : root + "/";
    return dir.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

bool LiesInsideFolder(const wxString& path, const wxString& folder)
{
    const std::string name = LastName(path.utf8_string());
    if (name.empty() || name == "." || name == "..")
        return false;
    return IsAtOrBelow(Resolved(ParentOf(path.utf8_string())), Resolved(folder.utf8_string()));
}

bool LiesInsideTreeOrTrusted(const wxString& path, const wxString& tree,
                             const wxArrayString& trustedFolders)
{
    if (!tree.empty() && LiesInsideFolder(path, tree))
        return true;
    for (const wxString& trusted : trustedFolders)
        if (LiesInsideFolder(path, trusted))
            return true;
    return false;
}

bool RemoveFileInsideFolder(const wxString& path, const wxString& folder)
{
    const std::string file = path.utf8_string();
    const std::string name = LastName(file);
    if (name.empty() || name == "." || name == "..")
        return false;
    // The folder that holds the file is opened first and checked where it
    // really is, so that a folder swapped for a link after a check of its
    // path cannot lead the removal elsewhere.
    const int dirFd = ::open(ParentOf(file).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    bool gone = false;
    const std::string opened = Resolved("/proc/self/fd/" + std::to_string(dirFd));
    if (IsAtOrBelow(opened, Resolved(folder.utf8_string())))
    {
        struct stat st
        {
        };
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            gone = errno == ENOENT;
        else if (!S_ISDIR(st.st_mode))
        {
            // Removing a link removes the link itself; a read-only file needs
            // no write permission to be removed.
            if (::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT)
                gone = ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
        }
    }
    ::close(dirFd);
    return gone;
}
