#pragma once

#include <wx/string.h>

// An advisory lock (flock) on a data file itself, standing in for the
// original platform's sharing modes: readers hold a shared lock while they
// load a file, and a writer replaces the file only while it holds the
// exclusive lock, so a replacement never happens while a reader loads.
// The object owns the file descriptor; destroying it unlocks and closes.
class FileLock
{
public:
    enum class Status
    {
        Locked, // the lock is held
        NoFile, // the file does not exist or cannot be opened
        Busy,   // another holder keeps the lock
        // The file system refuses locks (some network shares): nobody can
        // hold one, so there is nothing to wait for.
        NotLockable,
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;

    // Opens the file for reading and takes a shared lock, waiting up to
    // timeoutMs for a writer to finish. When the lock cannot be had in that
    // time the file stays open without it (Status Busy) so the caller can
    // still read it: replacements are atomic renames, so what it reads is a
    // whole file either way.
    static FileLock OpenShared(const wxString& path, int timeoutMs, int retryPauseMs = 20);
    // Takes the exclusive lock on an existing file without waiting. Symbolic
    // links are followed, as a reader opening the same path would.
    static FileLock TryExclusive(const wxString& path);

    Status GetStatus() const { return m_status; }
    bool IsOpen() const { return m_fd >= 0; }
    bool IsLocked() const { return m_status == Status::Locked; }
    // The open descriptor (for reading the file under the lock), or -1.
    int GetFd() const { return m_fd; }
    void Release();

private:
    FileLock(int fd, Status status) : m_fd(fd), m_status(status) {}

    int m_fd = -1;
    Status m_status = Status::NoFile;
};
