#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

// Replaces a file so that a crash or a kill at any moment leaves either the
// old file or the new one at the target, never a part of either.
//
// The new contents go into a temporary file beside the target (created with
// O_CREAT|O_EXCL|O_NOFOLLOW under a unique name, so nothing planted there is
// ever written through), which the caller writes through Write() or Fd().
// Commit() syncs it, gives it its permissions, renames it over the target and
// syncs the folder so that the rename itself survives a power loss. The
// destructor removes a temporary file that was not committed.
//
// The writer holds an exclusive lock (flock) on its temporary file from its
// creation until it is renamed or removed, and registers it for removal when
// the process is interrupted (InterruptCleanup.h): a temporary file that
// nobody locks was left by a run that was killed.
//
// Permissions: with keepTargetMode an existing target's permissions carry
// over unchanged (a 0600 file stays 0600); otherwise, and for a new target,
// the file gets newFileMode narrowed by the process's file mode creation mask.
class AtomicFile
{
public:
    explicit AtomicFile(const std::string& target, mode_t newFileMode = 0644,
                        bool keepTargetMode = true);
    // For callers whose temporary file has a fixed name (other programs look
    // for it, or a later save clears a leftover): the name must be free, it is
    // never taken over.
    AtomicFile(const std::string& target, const std::string& tempPath, mode_t newFileMode,
               bool keepTargetMode);
    // The target `name` (no folders) in the open folder `folderFd`, for a
    // caller that reached the folder without following links; the paths
    // this object answers are then relative to that folder. The descriptor
    // is duplicated, the caller keeps its own.
    AtomicFile(int folderFd, const std::string& name, mode_t newFileMode = 0644,
               bool keepTargetMode = true);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor of the temporary file while it is being written, or -1.
    int Fd() const { return m_fd; }
    const std::string& TempPath() const { return m_tempPath; }
    const std::string& TargetPath() const { return m_target; }
    // The reason of the last failure, for the log; empty when none.
    const std::string& Error() const { return m_error; }

    // Writes everything (partial writes and interruptions are resumed). A
    // failed write spoils the file: Commit() then refuses to put it in place.
    bool Write(const void* data, size_t size);
    // Syncs, sets the permissions, renames over the target and syncs the
    // folder. A failed rename may be retried by calling Commit() again (the
    // contents are synced once); any other failure is final. False after the
    // rename only when the folder could not be synced: IsCommitted() is then
    // true and the new file is in place but may not survive a power loss.
    // Without replaceTarget whatever lies at the target stays: the commit
    // then fails with TargetTaken() true.
    bool Commit(bool replaceTarget = true);
    // The last commit without replacement found the target taken.
    bool TargetTaken() const { return m_targetTaken; }
    // The system's error number of the last failure, 0 when none.
    int ErrorNumber() const { return m_errno; }
    // The commit neither syncs the file nor its folder. A kill still leaves
    // the old file or the new one whole at the target; a power loss may
    // bring the old one back. For contents whose loss a later synced commit
    // point of the caller makes good (a step of a journal between its commit
    // points, a report that shows a job under way).
    void SkipSyncs() { m_skipSyncs = true; }
    // The first half of Commit() on its own: sets the permissions, syncs and
    // closes the temporary file, for a caller that must know the contents are
    // safe before it starts waiting for its turn to rename.
    bool Finish();
    bool IsCommitted() const { return m_committed; }
    // Leaves the temporary file on disk when this object goes (for a caller
    // that keeps completed contents for a later attempt); closes it first.
    void KeepTemporaryFile();

    // Removes the temporary files that writers of this target left behind
    // when they were killed: only names this class gives (a dot, the
    // target's name, a dot, eight letters or digits, ".tmp") that are
    // regular files, never a link, and that no live writer holds locked.
    // The number removed.
    static int RemoveStaleTemporaries(const std::string& target);
    // The same for several targets, reading each of their folders once: a
    // folder that keeps every job's output grows long.
    static int RemoveStaleTemporaries(const std::vector<std::string>& targets);

    // Called with the temporary file's path once it is created, locked and
    // registered, before anything is written; null for none. For tests that
    // must act while a temporary file exists.
    using CreatedHook = void (*)(const std::string& tempPath);
    static void SetCreatedHook(CreatedHook hook);

private:
    void Open(mode_t newFileMode);
    // Locks the temporary file just created at path; false when a remover
    // of stale files got to it first (it is gone or about to go).
    bool LockNewTemporary(const std::string& path);
    // Registers the open temporary file for removal on an interruption and
    // tells the hook.
    void Announce();
    bool Fail(const std::string& what, int err);
    void CloseFd();

    int m_folderFd = -1; // AT_FDCWD with paths, else an owned folder
    std::string m_target;
    std::string m_tempPath;
    std::string m_error;
    int m_fd = -1;
    // A second descriptor of the temporary file that holds its lock while
    // the file exists under its temporary name, also after m_fd is closed.
    int m_lockFd = -1;
    int m_cleanupToken = -1;
    mode_t m_newFileMode = 0644;
    bool m_keepTargetMode = true;
    bool m_spoiled = false; // a write or a sync failed: never commit
    bool m_synced = false;  // contents synced and descriptor closed
    bool m_skipSyncs = false;
    bool m_committed = false;
    bool m_keepTemp = false;
    bool m_targetTaken = false;
    int m_errno = 0;
};

// Renames from to to unless something lies at to; errno is EEXIST then. On
// a file system that cannot refuse a replacement in the rename itself, a
// hard link and a removal do it; true when the file is at to.
bool RenameNoReplace(int fromFolderFd, const char* from, int toFolderFd, const char* to);

// Replaces `target` with `size` bytes at `data` in one go. On failure the
// old file stays, no temporary file is left and `error` (when given) tells why.
bool WriteFileAtomically(const std::string& target, const void* data, size_t size,
                         mode_t newFileMode = 0644, bool keepTargetMode = true,
                         std::string* error = nullptr);
