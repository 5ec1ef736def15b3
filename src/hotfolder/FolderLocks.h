#pragma once
// The locks of the watched folders. Each watched folder holds a hidden
// folder of ours, ".vlx-hotfolder", with a lock file (and the folder's job
// journal). A scan thread takes the lock of each folder it watches with
// flock and keeps it for its whole life, so two processes never work on one
// folder: a folder whose lock another process holds is skipped until that
// process lets it go. A file system that refuses locks (some network
// shares) cannot keep a second process off; such a folder is scanned all
// the same, with a warning line.
//
// Owned by the scan thread; no lock of its own.

#include "FileLock.h"

#include <map>
#include <string>

#include <wx/string.h>

// The lock file in the hidden folder of ours inside a watched folder
// (HotFolderPrivateFolder).
wxString HotFolderLockFile(const wxString& folderPath);

enum class FolderLockState
{
    Held,        // ours for the thread's life
    Busy,        // another process holds it: the folder is skipped
    NotLockable, // the file system refuses locks: scanned with a warning
    Missing,     // the folder is not there (or ours cannot be made in it)
};

class FolderLocks
{
public:
    // The folder's lock: taken now when it is not held yet (a folder busy
    // before is tried again). `taken` is set when this call took it.
    FolderLockState Acquire(const wxString& folderPath, bool& taken);
    // Whether the scan may look at the folder.
    bool MayScan(const wxString& folderPath) const;
    FolderLockState StateOf(const wxString& folderPath) const;
    // Lets go of every folder not in `keep` (paths as given to Acquire).
    template <typename Paths> void KeepOnly(const Paths& keep);
    void ReleaseAll() { m_locks.clear(); }

private:
    struct Entry
    {
        FolderLockState state = FolderLockState::Missing;
        FileLock lock;
    };
    std::map<std::string, Entry> m_locks;
};

template <typename Paths> void FolderLocks::KeepOnly(const Paths& keep)
{
    for (auto it = m_locks.begin(); it != m_locks.end();)
    {
        bool kept = false;
        for (const wxString& path : keep)
            kept = kept || path.utf8_string() == it->first;
        it = kept ? std::next(it) : m_locks.erase(it);
    }
}
