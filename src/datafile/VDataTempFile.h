#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <wx/string.h>

class AtomicFile;

// The temporary file ("<path>~") that receives a data file's new contents,
// and its replacement of the file at the path. The new contents reach the
// path only through a rename of the complete, synced temporary file, so the
// path holds either the old file or the new one, never a part.
class VDataTempFile
{
public:
    explicit VDataTempFile(const wxString& targetPath);
    ~VDataTempFile();
    VDataTempFile(const VDataTempFile&) = delete;
    VDataTempFile& operator=(const VDataTempFile&) = delete;

    static wxString TempPathOf(const wxString& targetPath) { return targetPath + "~"; }
    const wxString& GetTempPath() const { return m_tempPath; }

    // Removes a leftover temporary file (one that is read-only is first made
    // writable for its owner) and creates a new one. Never follows a symbolic
    // link at the temporary path.
    bool Create();
    bool IsOpen() const;
    // Writes everything or fails.
    bool Write(const uint8_t* data, size_t size);
    // Syncs the contents to disk and closes the file; the permissions are
    // those of the file it replaces (new files: the usual ones).
    bool Finish();
    // Closes the file if open and removes it.
    void Discard();

    // One attempt to put the finished temporary file in place of the target.
    // Fails while a reader holds its lock on the target.
    bool TryReplace();
    // Attempts every pauseMs until one succeeds or more than limitMs passed.
    bool ReplaceWithin(int limitMs, int pauseMs);

private:
    wxString m_targetPath;
    wxString m_tempPath;
    std::unique_ptr<AtomicFile> m_file;
};

// Copies the file at source over the file at target through the temporary
// file beside the target, which replaces the target in one rename once it is
// whole: a copy that fails on the way leaves the target as it was and no
// temporary file behind. False on any failure.
bool CopyFileOver(const wxString& source, const wxString& target);
