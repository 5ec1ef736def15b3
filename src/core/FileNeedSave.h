#pragma once

#include <mutex>

#include <wx/arrstr.h>
#include <wx/string.h>

// The paths of the documents open in the host that have unsaved changes.
// There is one list for the process (Get); the host notifications, the
// engine, the source-file table, the thumbnail cache, the controller and the
// job all reach it, so every access, including a read, holds GetLock().
// Paths compare without regard to letter case.
class FileNeedSave
{
public:
    FileNeedSave() = default;
    FileNeedSave(const FileNeedSave&) = delete;
    FileNeedSave& operator=(const FileNeedSave&) = delete;
    virtual ~FileNeedSave() = default;

    // The process-wide list and the one lock that guards it.
    static FileNeedSave& Get();
    static std::mutex& GetLock();

    // Index of the path, or -1.
    int Find(const wxString& path) const;
    bool Contains(const wxString& path) const { return Find(path) >= 0; }
    // Lists the path unless it is listed; true when it was added.
    bool AddPath(const wxString& path);
    // Drops the path; true when it was listed.
    bool RemovePath(const wxString& path);
    void Clear() { paths.Clear(); }

    const wxArrayString& GetPaths() const { return paths; }

private:
    wxArrayString paths;
};
