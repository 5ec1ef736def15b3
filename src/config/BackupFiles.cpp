/*
 * Checks paths as text first, then walks them on disk through folder descriptors, to keep a
 * restore inside the folder its caller allows. RelativeComponents turns an accepted path into
 * names below that folder, OpenFolderChain opens or creates them one at a time, and a file is then
 * written relative to the descriptor that walk returned. The textual check has to come first
 * because the walk itself does not look for "..".
 */
#include "BackupFiles.h"

#include "UniqueFd.h"

#include "AtomicFile.h"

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
std::vector<wxString> Components(const wxString& path)
{
    std::vector<wxString> parts;
    // Keeps empty tokens, so that "a//b" yields "a", "" and "b" and IsPlainAbsolutePath can refuse
    // the doubled separator.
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
    // Stops at length one, so that "/" stays the root instead of becoming empty.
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
    // For "/a" and "/a/b/c" the cut is at 3, which leaves "b/c"; the root folder has no separator
    // beyond its own, so it cuts at 1.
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
    // A duplicate lets the walk move on from its starting folder while the caller keeps its root;
    // with a count of 0 the duplicate is the result.
    UniqueFd current(::dup(rootFd));
    if (current.Get() < 0)
        return -1;
    for (size_t i = 0; i < count; ++i)
    {
        const std::string name = Native(names[i]);
        // An existing name is accepted here whatever it is; the openat below then refuses it
        // unless it is a real folder.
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
    // "/database/x" is not below "/data", as the prefix ends in a separator, and "/data/" is not
    // either: length 5 is not more than 6.
    return path.StartsWith(prefix) && Normalised(path).length() > prefix.length();
}

bool WriteFileBelow(const wxString& allowedFolder, const wxString& target, const void* data,
                    size_t size, const wxDateTime& time)
{
    // RelativeComponents drops trailing separators, so "/d/a/" would otherwise be written as a
    // file named a.
    if (target.EndsWith("/"))
        return false;
    const std::vector<wxString> names = RelativeComponents(allowedFolder, target);
    if (names.empty())
        return false;
    UniqueFd root(OpenAllowedFolder(allowedFolder, true));
    if (root.Get() < 0)
        return false;
    UniqueFd folder(OpenFolderChain(root.Get(), names, names.size() - 1, true));
    if (folder.Get() < 0)
        return false;

    const std::string name = Native(names.back());
    struct stat existing
    {
    };
    if (::fstatat(folder.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode))
        return false; // a link, a folder or a device: never written through

    // A restored file replaces the one there whole and durably: a restore cut
    // short by a crash leaves each file either as it was or as restored.
    AtomicFile file(folder.Get(), name, 0666, true);
    if (!file.IsOpen() || !file.Write(data, size))
        return false;
    // Set before Commit, so that the file appears under its final name with its time already in
    // place; whole seconds only.
    if (time.IsValid())
    {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = time.GetTicks();
        times[0].tv_nsec = times[1].tv_nsec = 0;
        if (::futimens(file.Fd(), times) != 0)
            return false;
    }
    return file.Commit();
}

bool MakeFolderBelow(const wxString& allowedFolder, const wxString& folder)
{
    const std::vector<wxString> names = RelativeComponents(allowedFolder, folder);
    if (names.empty())
        return false;
    UniqueFd root(OpenAllowedFolder(allowedFolder, false));
    if (root.Get() < 0)
        return false;
    UniqueFd made(OpenFolderChain(root.Get(), names, names.size(), true));
    return made.Get() >= 0;
}
