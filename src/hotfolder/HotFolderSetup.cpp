/*
 * Makes the folders of a hot folder, puts its template in place, enters the folder into the stored
 * list and reports the state of the listed folders. AddHotFolder makes the layout first and writes
 * the list only when that succeeded, so a refused path or template leaves the settings as they
 * were. What can be refused returns false with the reason in "error". Nothing is rolled back on
 * disk: folders made before a later step fails stay there, and another call accepts them.
 */
#include "HotFolderSetup.h"

#include "FileLock.h"
#include "FolderLocks.h"
#include "HotFolderLayout.h"
#include "HotFolderList.h"
#include "HotFolderOptions.h"
#include "HotFolderReload.h"
#include "HotFolderSettingsMutex.h"
#include "InputFiles.h"
#include "NamedMutex.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{
// Whether both files hold the same bytes; false when either cannot be read.
bool SameBytes(const wxString& a, const wxString& b)
{
    std::ifstream first(a.utf8_string(), std::ios::binary);
    std::ifstream second(b.utf8_string(), std::ios::binary);
    if (!first || !second)
        return false;
    std::istreambuf_iterator<char> end;
    // The end of both files is part of the comparison, so a file that is only the beginning of the
    // other differs; two empty files are equal. Reading stops at the first difference.
    return std::equal(std::istreambuf_iterator<char>(first), end,
                      std::istreambuf_iterator<char>(second), end);
}

bool IsDirectory(const wxString& path)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a folder counts as a folder; a path that cannot be looked
    // up does not.
    return ::stat(path.utf8_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegular(const wxString& path)
{
    struct stat st
    {
    };
    return ::stat(path.utf8_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeFolder(const wxString& path, wxString& error)
{
    // A folder that exists is accepted, which lets the layout be made again over an old one;
    // missing parents are made too.
    if (IsDirectory(path) || wxFileName::Mkdir(path, 0777, wxPATH_MKDIR_FULL))
        return true;
    error = "cannot make the folder " + path;
    return false;
}

// The template is written beside its place and renamed into it, so a
// running scan never reads half a template.
bool CopyTemplate(const wxString& source, const wxString& target, wxString& error)
{
    if (GetAbsolutePath(source) == GetAbsolutePath(target))
        return true;
    // The temporary file lies in the target's own folder, because a rename replaces a file in one
    // step only within one file system.
    const wxString temporary = target + ".new";
    if (!wxCopyFile(source, temporary, true) ||
        ::rename(temporary.utf8_str(), target.utf8_str()) != 0)
    {
        // The message is built before the unlink, which could change errno.
        error = wxString::Format("cannot copy the template to %s: %s", target,
                                 wxString::FromUTF8(std::strerror(errno)));
        ::unlink(temporary.utf8_str());
        return false;
    }
    return true;
}
} // namespace

namespace
{
bool IsHotFolderPath(const wxString& folder, const wxString& path, const wxString& name,
                     wxString& error)
{
    if (wxFileName(path).IsAbsolute() && !name.empty())
        return true;
    error = "a hot folder must be an absolute path with a name: " + folder;
    return false;
}
} // namespace

bool MakeHotFolderFolders(const wxString& folder, wxString& error)
{
    const wxString path = HotFolderLayout::FolderPath(folder);
    const wxString name = HotFolderLayout::FolderName(path);
    if (!IsHotFolderPath(folder, path, name, error))
        return false;
    // The chain stops at the first folder that cannot be made, so "error" names that one.
    return MakeFolder(path, error) &&
           MakeFolder(wxFileName(HotFolderLayout::TemplateFile(path, name)).GetPath(), error) &&
           MakeFolder(HotFolderLayout::OutputFolder(path, name), error) &&
           MakeFolder(HotFolderLayout::MultiInputFolder(path, name), error);
}

bool CopyHotFolderTemplate(const wxString& source, const wxString& target, wxString& error)
{
    return CopyTemplate(source, target, error);
}

bool MakeHotFolderLayout(const wxString& folder, const wxString& templateFile, wxString& error)
{
    const wxString path = HotFolderLayout::FolderPath(folder);
    const wxString name = HotFolderLayout::FolderName(path);
    if (!IsHotFolderPath(folder, path, name, error))
        return false;
    struct stat st
    {
    };
    // The template is checked before any folder is made. The extension counts in either case, so
    // "JOB.VLX" passes.
    if (wxFileName(templateFile).GetExt().Lower() != "vlx" ||
        ::stat(templateFile.utf8_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(templateFile.utf8_str(), R_OK) != 0)
    {
        error = "the template must be a readable job file (.vlx): " + templateFile;
        return false;
    }
    // A folder that is a hot folder already keeps its template: another
    // user's or a running service's jobs are imposed with it. The same
    // template again changes nothing.
    const wxString target = HotFolderLayout::TemplateFile(path, name);
    struct stat existing
    {
    };
    // lstat sees a link itself, so a dangling link at the template's place counts as a template;
    // SameBytes cannot read it, and the call is refused.
    if (::lstat(target.utf8_str(), &existing) == 0 &&
        GetAbsolutePath(target) != GetAbsolutePath(templateFile) &&
        !SameBytes(target, templateFile))
    {
        error = "the folder " + path + " is a hot folder already, with another template: " +
                target + " is left as it is; remove it first to use " + templateFile;
        return false;
    }
    return MakeHotFolderFolders(path, error) && CopyTemplate(templateFile, target, error);
}

bool AddHotFolder(UConfig& store, const wxString& folder, const wxString& templateFile,
                  wxString& entered, wxString& error)
{
    // Held while the list is written, so a palette opened meanwhile waits
    // for this list rather than the other way round.
    NamedMutex settings(HotFolderSettingsMutexName);
    if (!settings.TryLock())
    {
        error = "the hot-folder settings are open in a window; close them and try again";
        return false;
    }
    const wxString absolute = GetAbsolutePath(folder);
    if (!MakeHotFolderLayout(absolute, templateFile, error))
        return false;
    const wxString path = HotFolderLayout::FolderPath(absolute);
    HotFolderOptions options;
    HotFolderList list;
    // Loaded only after the mutex is taken, so the list written below does not undo what a palette
    // saved just before it closed.
    LoadHotFolderList(store, options, list);
    bool listed = false;
    // The loop goes on after a match, so a folder listed twice is made active in both entries;
    // their other settings stay.
    for (HotFolderData& entry : list)
        if (HotFolderLayout::FolderPath(entry.path) == path)
        {
            entry.active = true;
            listed = true;
        }
    if (!listed)
    {
        HotFolderData entry;
        entry.path = path;
        entry.name = HotFolderLayout::FolderName(path);
        entry.active = true;
        list.Add(entry);
    }
    if (!WriteHotFolderList(store, options, list, false, false))
    {
        error = "the settings could not be written";
        return false;
    }
    // Set only on success; after a refusal the caller's value is untouched.
    entered = path;
    return true;
}

std::vector<ListedHotFolder> ListHotFolders(UConfig& store)
{
    HotFolderOptions options;
    HotFolderList list;
    LoadHotFolderList(store, options, list);
    std::vector<ListedHotFolder> folders;
    for (const HotFolderData& entry : list)
    {
        ListedHotFolder folder;
        folder.path = entry.path;
        folder.active = entry.active;
        folder.ready = IsHotFolderReady(entry.path, entry.name);
        folder.tickets = entry.xmlControl;
        folder.notReady = HotFolderNotReadyReason(entry.path, entry.name);
        // Only a test of the lock: it is let go at once, so a service that
        // starts meanwhile takes it at its next cycle.
        const wxString lockFile = HotFolderLockFile(entry.path);
        // The lock is tried only on a lock file that is there. A try that fails for another reason
        // than Busy does not count as watched.
        folder.watched = IsRegular(lockFile) &&
                         FileLock::TryExclusive(lockFile).GetStatus() == FileLock::Status::Busy;
        folders.push_back(folder);
    }
    return folders;
}

wxString ListedHotFolderLine(const ListedHotFolder& folder)
{
    // An active, ready folder "/hot/a/" whose lock is held gives "/hot/a/: active, ready, watched
    // by another process".
    return folder.path + ": " + (folder.active ? "active" : "inactive") + ", " +
           (folder.ready ? wxString("ready")
                         : "not ready" + (folder.notReady.empty() ? wxString()
                                                                  : ": " + folder.notReady)) +
           (folder.watched ? ", watched by another process" : "") +
           (folder.tickets ? ", tickets" : "");
}
