#include "BackupFiles.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

namespace
{
// Owns one file descriptor.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

std::vector<wxString> Components(const wxString& path)
{
    std::vector<wxString> parts;
    wxStringTokenizer tokens(path, "/", wxTOKEN_RET_EMPTY_ALL);
    while (tokens.HasMoreTokens())
        parts.push_back(tokens.GetNextToken());
    return parts;
}

std::string Native(const wxString& path)
{
    const wxCharBuffer buffer = path.fn_str();
    return buffer.data() ? std::string(buffer.data()) : std::string();
}

wxString Normalised(wxString folder)
{
    while (folder.length() > 1 && folder.Last() == '/')
        folder.RemoveLast();
    return folder;
}

// The components of path below folder; empty when path is not below it.
std::vector<wxString> RelativeComponents(const wxString& folder, const wxString& path)
{
    if (!IsBelowFolder(folder, path))
        return {};
    const wxString root = Normalised(folder);
    const wxString rest = path.Mid(root == "/" ? 1 : root.length() + 1);
    std::vector<wxString> parts = Components(rest);
    while (!parts.empty() && parts.back().empty())
        parts.pop_back(); // a trailing separator
    return parts;
}

// Opens the folder named by the components below the root descriptor,
// creating missing ones when create is set; never follows a link.
int OpenFolderChain(int rootFd, const std::vector<wxString>& names, size_t count, bool create)
{
    Fd current(::dup(rootFd));
    if (current.Get() < 0)
        return -1;
    for (size_t i = 0; i < count; ++i)
    {
        const std::string name = Native(names[i]);
        if (create && ::mkdirat(current.Get(), name.c_str(), 0777) != 0 && errno != EEXIST)
            return -1;
        const int next =
            ::openat(current.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return -1;
        current.Reset(next);
    }
    return current.Release();
}

int OpenAllowedFolder(const wxString& folder, bool create)
{
    if (create && !wxFileName::DirExists(folder))
    {
        wxLogNull noLog;
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    return ::open(Native(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string TemporaryName(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    return "." + name + ".restore-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}
} // namespace

bool IsPlainAbsolutePath(const wxString& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    const std::vector<wxString> parts = Components(Normalised(path).Mid(1));
    if (path == "/")
        return true;
    for (const wxString& part : parts)
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}

bool IsBelowFolder(const wxString& folder, const wxString& path)
{
    if (!IsPlainAbsolutePath(folder) || !IsPlainAbsolutePath(path))
        return false;
    const wxString root = Normalised(folder);
    const wxString prefix = root == "/" ? root : root + "/";
    return path.StartsWith(prefix) && Normalised(path).length() > prefix.length();
}

bool WriteFileBelow(const wxString& allowedFolder, const wxString& target, const void* data,
                    size_t size, const wxDateTime& time)
{
    if (target.EndsWith("/"))
        return false;
    const std::vector<wxString> names = RelativeComponents(allowedFolder, target);
    if (names.empty())
        return false;
    Fd root(OpenAllowedFolder(allowedFolder, true));
    if (root.Get() < 0)
        return false;
    Fd folder(OpenFolderChain(root.Get(), names, names.size() - 1, true));
    if (folder.Get() < 0)
        return false;

    const std::string name = Native(names.back());
    struct stat existing
    {
    };
    if (::fstatat(folder.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode))
        return false; // a link, a folder or a device: never written through

    const std::string temporary = TemporaryName(name);
    Fd file(::openat(folder.Get(), temporary.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.Get() < 0)
        return false;
    bool ok = WriteAll(file.Get(), data, size);
    if (ok && time.IsValid())
    {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = time.GetTicks();
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ok = ::futimens(file.Get(), times) == 0;
    }
    if (::close(file.Release()) != 0)
        ok = false;
    if (ok)
        ok = ::renameat(folder.Get(), temporary.c_str(), folder.Get(), name.c_str()) == 0;
    if (!ok)
        ::unlinkat(folder.Get(), temporary.c_str(), 0);
    return ok;
}

bool MakeFolderBelow(const wxString& allowedFolder, const wxString& folder)
{
    const std::vector<wxString> names = RelativeComponents(allowedFolder, folder);
    if (names.empty())
        return false;
    Fd root(OpenAllowedFolder(allowedFolder, false));
    if (root.Get() < 0)
        return false;
    Fd made(OpenFolderChain(root.Get(), names, names.size(), true));
    return made.Get() >= 0;
}
