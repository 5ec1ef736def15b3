/*
 * Finds a folder where the program can write its data files and carries those files there.
 * EnsureUserDataFolder tries the configured folder first, then the three standard candidates;
 * PrepareDataFolder creates or tests one and copies the files in, and CheckDataFiles then looks at
 * the files themselves. Copying and replacing may settle on a numbered name and store it through
 * m_names, which refers to the caller's names, so folder and names belong together when they are
 * written back.
 */
#include "UserDataFolder.h"

#include "ForceRemoveFile.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxNumberedNames = 999;

wxString WithSeparator(const wxString& folder)
{
    if (folder.empty() || wxFileName::IsPathSeparator(folder.Last()))
        return folder;
    return folder + wxFileName::GetPathSeparator();
}

// Both sides get a trailing separator first, so "/a/b" and "/a/b/" compare equal.
bool SameFolder(const wxString& a, const wxString& b)
{
    return WithSeparator(a).CmpNoCase(WithSeparator(b)) == 0;
}

// Writable by its permission bits, as a read-only mark on a file means: the
// bits bind an administrator too, where access() would let root pass.
bool IsWritable(const wxString& path)
{
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0)
        return false;
    // Only the first class that fits decides, as in the kernel's own check: an owner without the
    // write bit is refused even when group or others may write.
    if (st.st_uid == ::geteuid())
        return (st.st_mode & S_IWUSR) != 0;
    if (::geteuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (st.st_gid == ::getegid())
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

bool IsFolderWritable(const wxString& folder)
{
    return ::access(folder.fn_str(), W_OK | X_OK) == 0;
}

// Gives the owner full rights on a folder without touching group or others.
bool MakeFolderOwnerWritable(const wxString& folder)
{
    struct stat st;
    // lstat does not follow a symbolic link, so a link to a folder is refused here and its
    // target's mode stays as it is.
    if (::lstat(folder.fn_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // The mask drops the file type and keeps the permission and special bits: 0550 becomes 0750.
    if (::chmod(folder.fn_str(), (st.st_mode & 07777) | S_IRWXU) != 0)
        return false;
    return IsFolderWritable(folder);
}

bool WritableAfterOwnerFix(const wxString& path)
{
    return IsWritable(path) || MakeFileOwnerWritable(path);
}

wxString EnvFolder(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    // A relative or empty value is ignored, since it would make the data folder depend on the
    // current directory.
    if (value && value[0] == '/')
        return wxString::FromUTF8(value);
    const char* home = std::getenv("HOME");
    return wxString::FromUTF8(home ? home : "") + "/" + fallbackUnderHome;
}

wxString NumberedName(const wxString& name, int number)
{
    // Last.vlx with 2 becomes Last2.vlx. The result is built from name and extension alone, so a
    // folder part of name is dropped.
    wxFileName fn(name);
    if (fn.GetExt().empty())
        return wxString::Format("%s%i", fn.GetName(), number);
    return wxString::Format("%s%i.%s", fn.GetName(), number, fn.GetExt());
}

} // namespace

DataFileNames& CurrentDataFileNames()
{
    static DataFileNames names;
    return names;
}

wxString GetCommonDataFolder()
{
    return EnvFolder("XDG_DATA_HOME", ".local/share");
}

// The folders end with a separator, and an index outside 0 to 2 gives an empty string, which
// PrepareDataFolder refuses. With XDG_DATA_HOME unset and HOME as /home/u, index 0 gives
// /home/u/.local/share/Vorlex/.
wxString UserDataFolder::StandardCandidate(int index)
{
    const wxString sep = wxFileName::GetPathSeparator();
    switch (index)
    {
    case 0:
        return WithSeparator(GetCommonDataFolder()) + "Vorlex" + sep;
    case 1:
        return WithSeparator(EnvFolder("XDG_CONFIG_HOME", ".config")) + "Vorlex" + sep;
    case 2:
        return WithSeparator(EnvFolder("XDG_DOCUMENTS_DIR", "Documents")) + "Vorlex" + sep + "Data" + sep;
    default:
        return wxString();
    }
}

bool UserDataFolder::EnsureUserDataFolder(bool includePageSizes, wxString& folder)
{
    // Probing folders may well fail; wxWidgets shows no log messages for it while this object
    // lives.
    wxLogNull noLog;
    const wxString configured = folder;
    bool changed = false;
    if (!PrepareDataFolder(folder, wxString(), includePageSizes))
    {
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i)
        {
            const wxString candidate = StandardCandidate(i);
            // Passing configured as the previous folder brings its files along and skips a
            // candidate that is the same folder.
            if (PrepareDataFolder(candidate, configured, includePageSizes))
            {
                folder = candidate;
                found = true;
            }
        }
        if (!found)
        {
            folder = configured;
            return false;
        }
        changed = true;
    }

    if (!CheckDataFiles(includePageSizes, folder, false))
    {
        for (int i = 0; i < 3; ++i)
        {
            if (i > 0 && CheckDataFiles(includePageSizes, folder, false))
                break;
            const wxString candidate = StandardCandidate(i);
            if (PrepareDataFolder(candidate, configured, includePageSizes))
            {
                folder = candidate;
                if (CheckDataFiles(includePageSizes, folder, true))
                    return true;
            }
        }
        // True even if no candidate passed: folder or names may have been changed on the way.
        return true;
    }
    return changed;
}

bool UserDataFolder::PrepareDataFolder(const wxString& folder, const wxString& previous,
                                       bool includePageSizes)
{
    if (folder.empty() || (!previous.empty() && SameFolder(folder, previous)))
        return false;
    bool usable;
    if (wxDirExists(folder))
        usable = IsFolderWritable(folder);
    else
    {
        // Created with the normal rights under the user's umask.
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // A folder just created can still lack owner rights under a strict umask such as 0300,
        // hence the repair; an existing folder's mode is left alone.
        usable = wxDirExists(folder) && (IsFolderWritable(folder) || MakeFolderOwnerWritable(folder));
    }
    // The copy's result is ignored: a usable folder is accepted even when some files did not come
    // along.
    if (usable && !previous.empty())
        CopyDataFiles(includePageSizes, folder, previous);
    return usable;
}

bool UserDataFolder::CheckDataFiles(bool includePageSizes, const wxString& folder, bool allowReplace)
{
    if (folder.empty())
        return false;
    if (includePageSizes && !CheckDataFile(m_names.pageSizes, folder, allowReplace))
        return false;
    return CheckDataFile(m_names.marks, folder, allowReplace)
        && CheckDataFile(m_names.customMarks, folder, allowReplace)
        && CheckDataFile(m_names.lastState, folder, allowReplace)
        && CheckDataFile(m_names.newTemplate, folder, allowReplace);
}

bool UserDataFolder::CheckDataFile(wxString& name, const wxString& folder, bool allowReplace)
{
    const wxString path = WithSeparator(folder) + name;
    // A missing file passes, since it can be created later in a writable folder.
    if (!wxFileExists(path))
        return true;
    if (WritableAfterOwnerFix(path))
        return true;
    return allowReplace && ReplaceReadOnlyFile(name, folder);
}

bool UserDataFolder::ReplaceReadOnlyFile(wxString& name, const wxString& folder)
{
    const wxString base = WithSeparator(folder);
    const wxString existing = base + name;
    // Numbers are added to the current name: Marks.vlx leads to Marks1.vlx, and Marks1.vlx to
    // Marks11.vlx. A numbered file already there is reused when it is at least as new as the
    // source.
    for (int i = 1; i <= MaxNumberedNames; ++i)
    {
        const wxString candidate = NumberedName(name, i);
        // The copy keeps the source's read-only bits; it is ours to open up.
        if (CopyFileIfNewer(existing, base + candidate) && WritableAfterOwnerFix(base + candidate))
        {
            name = candidate;
            return true;
        }
    }
    return false;
}

bool UserDataFolder::CopyDataFiles(bool includePageSizes, const wxString& newFolder,
                                   const wxString& oldFolder)
{
    if (SameFolder(newFolder, oldFolder))
        return false;
    if (!wxDirExists(newFolder) && !wxFileName::Mkdir(newFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    if (!IsFolderWritable(newFolder) && !MakeFolderOwnerWritable(newFolder))
        return false;
    // Targets start again from the default names, so Marks3.vlx arrives as Marks.vlx when that
    // name is free or writable.
    const DataFileNames defaults;
    if (includePageSizes)
        CopyDataFile(oldFolder, newFolder, m_names.pageSizes, defaults.pageSizes);
    bool all = CopyDataFile(oldFolder, newFolder, m_names.lastState, defaults.lastState);
    // The call stands left of && so that a file is still copied after an earlier one failed.
    all = CopyDataFile(oldFolder, newFolder, m_names.customMarks, defaults.customMarks) && all;
    all = CopyDataFile(oldFolder, newFolder, m_names.newTemplate, defaults.newTemplate) && all;
    all = CopyDataFile(oldFolder, newFolder, m_names.marks, defaults.marks) && all;
    return all;
}

bool UserDataFolder::CopyDataFile(const wxString& oldFolder, const wxString& newFolder, wxString& name,
                                  const wxString& defaultName)
{
    const wxString source = WithSeparator(oldFolder) + name;
    const wxString target = WithSeparator(newFolder);
    wxString freeName;
    if (!MakeFreeFileName(newFolder, freeName, defaultName))
        return false;
    if (wxFileExists(source) && ::access(source.fn_str(), R_OK) == 0)
    {
        // name changes only after the copy succeeded, so a failure leaves the old file name in
        // place.
        if (!CopyFileIfNewer(source, target + freeName))
            return false;
        name = freeName;
        return true;
    }
    // Nothing to carry over: make sure the name can be created there.
    const wxString probe = target + freeName;
    if (wxFileExists(probe))
        return false;
    {
        wxFile file;
        if (!file.Create(probe, false, wxS_DEFAULT))
            return false;
    }
    ForceRemoveFile(probe);
    name = freeName;
    return true;
}

bool UserDataFolder::MakeFreeFileName(const wxString& folder, wxString& name, const wxString& defaultName)
{
    const wxString base = WithSeparator(folder);
    for (int i = 0; i < MaxNumberedNames; ++i)
    {
        const wxString candidate = i == 0 ? defaultName : NumberedName(defaultName, i);
        const wxString path = base + candidate;
        // A writable existing file counts as free; CopyFileIfNewer later decides whether its
        // content stays.
        if (!wxFileExists(path) || WritableAfterOwnerFix(path))
        {
            name = candidate;
            return true;
        }
    }
    return false;
}

bool CopyFileIfNewer(const wxString& source, const wxString& target)
{
    wxLogNull noLog;
    if (!wxFileExists(source))
        return false;
    if (wxFileExists(target))
    {
        const time_t sourceTime = wxFileModificationTime(source);
        const time_t targetTime = wxFileModificationTime(target);
        // A target of the same age or newer is kept and still counts as success.
        if (targetTime >= sourceTime)
            return true;
    }
    return wxCopyFile(source, target, true);
}
