#pragma once

#include <wx/string.h>

// The per-user folder for lock files: $XDG_RUNTIME_DIR when it is a folder of
// this user closed to others, otherwise /tmp/vlx-<uid>, created with
// permissions 0700 and refused when another user owns it. Empty when no safe
// folder can be had.
wxString GetUserRuntimeFolder();

// A mutex known by name to every thread and process of the same user, as the
// original platform's named mutexes were. It is an exclusive flock on a lock
// file in the user's runtime folder; the file is named after a hash of the
// mutex name, so any name is allowed. Locks belong to the open file, so two
// NamedMutex objects of one name exclude each other even on one thread.
// The lock is released when the object is destroyed or the process ends.
class NamedMutex
{
public:
    explicit NamedMutex(const wxString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;

    // Takes the mutex when no other holder has it. True when it is now held.
    bool TryLock();
    // Tries every retryPauseMs until the mutex is taken or timeoutMs passed.
    bool LockWithin(int timeoutMs, int retryPauseMs = 20);
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }

    const wxString& GetName() const { return m_name; }
    // The lock file of a name; empty when there is no runtime folder.
    static wxString LockFilePath(const wxString& name);

private:
    wxString m_name;
    int m_fd = -1;
};
