/*
 * Moves and copies files so that the destination receives a whole file, either replacing what lies
 * there or refusing a taken name. A move tries a rename first and falls back to copying only on
 * EXDEV, choosing between link and regular file by lstat; the source is unlinked after the copy is
 * in place. Regular contents go through AtomicFile, links through a temporary link and a rename.
 * Failures pause the calling thread, while a taken name is answered at once.
 */
#include "ForceMoveFile.h"

#include "UniqueFd.h"

#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<unsigned> s_linkCounter{0};

void PauseAfterFailure()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/a" gives "/", "x/a" gives "x", and a bare "a" gives ".", so the result can always be
    // opened or prefixed to a name.
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& path)
{
    UniqueFd dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

// The copy is put in place over the destination, or with replace false
// only while nothing lies there (taken tells that something did).
bool CopyContents(const std::string& from, const std::string& to, bool replace = true,
                  bool* taken = nullptr)
{
    // O_NOFOLLOW makes a link fail here, and O_NONBLOCK keeps a FIFO from stalling the open. The
    // type is checked on the open descriptor, so the file checked is the file read.
    UniqueFd source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st
    {
    };
    if (source.Get() < 0 || ::fstat(source.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    AtomicFile target(to, st.st_mode & 07777, false);
    if (!target.IsOpen())
        return false;
    std::vector<char> buffer(1 << 16);
    for (;;)
    {
        const ssize_t got = ::read(source.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!target.Write(buffer.data(), static_cast<size_t>(got)))
            return false;
    }
    // Commit() also answers false when the rename went through but the folder could not be synced.
    // The new file is at the destination then, so IsCommitted() counts it as done.
    const bool done = target.Commit(replace) || target.IsCommitted();
    if (taken)
        *taken = target.TargetTaken();
    return done;
}

// A link recreated beside the destination under a temporary name, then
// renamed into place.
bool CopyLink(const std::string& from, const std::string& to, bool replace = true,
              bool* taken = nullptr)
{
    std::vector<char> text(4096);
    const ssize_t length = ::readlink(from.c_str(), text.data(), text.size() - 1);
    // readlink cuts a long text without an error, so a result that fills the 4095 bytes offered
    // may be incomplete and is refused; 4094 bytes is the longest text accepted.
    if (length < 0 || static_cast<size_t>(length) >= text.size() - 1)
        return false;
    text[static_cast<size_t>(length)] = '\0';
    // The process id separates processes and the atomic counter separates threads and successive
    // calls. A leftover of the same name makes symlink() fail rather than be overwritten.
    const std::string temp = FolderOf(to) + "/.vlx-link-" + std::to_string(::getpid()) + "-" +
                             std::to_string(++s_linkCounter) + ".tmp";
    if (::symlink(text.data(), temp.c_str()) != 0)
        return false;
    const bool renamed = replace ? ::rename(temp.c_str(), to.c_str()) == 0
                                 : RenameNoReplace(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str());
    if (!renamed)
    {
        // Must come before the unlink, which may overwrite the errno of the failed rename.
        if (taken)
            *taken = !replace && errno == EEXIST;
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(to);
    return true;
}
} // namespace

bool ForceMoveFile(const wxString& from, const wxString& to)
{
    const std::string source = from.utf8_string();
    const std::string target = to.utf8_string();
    if (::rename(source.c_str(), target.c_str()) == 0)
    {
        SyncFolder(target);
        return true;
    }
    if (errno == EXDEV)
    {
        struct stat st
        {
        };
        bool copied = false;
        // lstat looks at the link itself; stat would report its target and send a link down the
        // contents path.
        if (::lstat(source.c_str(), &st) == 0)
            copied = S_ISLNK(st.st_mode) ? CopyLink(source, target) : CopyContents(source, target);
        // The source goes only once the whole copy is in place.
        if (copied && ::unlink(source.c_str()) == 0)
        {
            SyncFolder(source);
            return true;
        }
    }
    // Also reached when the copy is in place but the source could not be removed: both exist then,
    // and a repeated call copies over the destination again.
    PauseAfterFailure();
    return false;
}

bool ForceCopyFile(const wxString& from, const wxString& to)
{
    if (CopyContents(from.utf8_string(), to.utf8_string()))
        return true;
    PauseAfterFailure();
    return false;
}

FreeNameResult MoveFileToFreeName(const wxString& from, const wxString& to, bool syncRename)
{
    const std::string source = from.utf8_string();
    const std::string target = to.utf8_string();
    if (RenameNoReplace(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str()))
    {
        if (syncRename)
            SyncFolder(target);
        return FreeNameResult::Done;
    }
    if (errno == EEXIST)
        return FreeNameResult::Taken;
    if (errno == EXDEV)
    {
        struct stat st
        {
        };
        bool copied = false;
        bool taken = false;
        if (::lstat(source.c_str(), &st) == 0)
            copied = S_ISLNK(st.st_mode) ? CopyLink(source, target, false, &taken)
                                         : CopyContents(source, target, false, &taken);
        // Someone took the name between the first rename attempt and the end of the copy. The
        // source has not been touched.
        if (taken)
            return FreeNameResult::Taken;
        // The source goes only once the whole copy is in place.
        if (copied && ::unlink(source.c_str()) == 0)
        {
            SyncFolder(source);
            return FreeNameResult::Done;
        }
    }
    PauseAfterFailure();
    return FreeNameResult::Failed;
}

FreeNameResult CopyFileToFreeName(const wxString& from, const wxString& to)
{
    bool taken = false;
    if (CopyContents(from.utf8_string(), to.utf8_string(), false, &taken))
        return FreeNameResult::Done;
    // Set only once the copy reached its commit: a source that is a link or cannot be read gives
    // Failed, even when the destination is taken.
    if (taken)
        return FreeNameResult::Taken;
    PauseAfterFailure();
    return FreeNameResult::Failed;
}
