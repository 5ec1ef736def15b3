#pragma once

#include "PolePdf.h"
#include "SourceFileInfo.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// One element of the table's key index: where the entry stands among the
// files and the key of its path.
struct SourceFileKey
{
    uint32_t entryIndex = 0;
    uint32_t key = 0;
};

// The source files of a document: every PDF or image whose pages feed the
// impositions and every PDF that marks use, each with its page count and the
// stamps that tell whether it changed since it was read.
//
// Entries keep their insertion order; an entry's position is its file index,
// which callers hold on to. Lookups by path are frequent, so an index sorted
// by a CRC-32 key of the path stands beside the entries: a binary search
// over the keys, then a comparison of the few paths with that key.
//
// Paths are compared exactly, as the file system tells them apart: two paths
// that differ only in letter case are two files.
//
// One thread uses a table at a time; copies share nothing.
class PdfSoubory
{
public:
    // The engine's part in AddMarkPageFile: reads the mark page's file,
    // recording it in the table with UpdateFile when it can, and answers
    // whether the page is available now.
    using ReadMarkPage = std::function<bool(PdfSoubory& table)>;

    PdfSoubory() = default;
    PdfSoubory(const PdfSoubory&) = default;
    PdfSoubory& operator=(const PdfSoubory&) = default;
    virtual ~PdfSoubory() = default;

    // CRC-32 of the path's UTF-8 bytes; 0 for a path that has no UTF-8 form.
    static uint32_t PathKey(const wxString& path);

    int GetCount() const { return static_cast<int>(files.GetCount()); }
    // The entry at a file index, which must be in range.
    const SourceFileInfo& GetAt(int index) const { return files[static_cast<std::size_t>(index)]; }
    const PolePdf& GetFiles() const { return files; }
    const std::vector<SourceFileKey>& GetKeyIndex() const { return keyIndex; }

    // Lookup. byName false: the file index of the path, -1 when absent.
    // byName true: the first entry whose file name without folder and
    // extension equals the text.
    int FindFile(const wxString& path, bool byName = false) const;
    // The entry's path; empty out of range.
    wxString GetFileName(int index) const;
    // -1 when the path is not in the table.
    int32_t GetPageCount(const wxString& path) const;
    // 0 out of range.
    int32_t GetPageCountAt(int index) const;
    // A copy of the entry; for an absent path an entry with an empty path,
    // no pages and no stamps.
    SourceFileInfo GetFileInfo(const wxString& path) const;
    // The file exists and its size and time equal the recorded ones. An entry
    // without a recorded time is never current.
    bool IsFileCurrent(const wxString& path) const;
    // Every entry is current, has both stamps and is not held in the host
    // with unsaved changes. An empty table is current.
    bool AreFilesCurrent() const;
    // The linked-file check's verdict: 1 nothing to do (current, temporary,
    // or tracked by the host), 2 changed but with the recorded page count,
    // 4 changed beyond mapping page by page, unknown or not listed.
    int GetFileState(const wxString& path) const;
    // Appends copies of the entries marked changed or with a failed re-read.
    void CollectChangedFiles(PolePdf& out) const;

    // Appends a copy without looking for an entry of the same path (callers
    // look first). A path the host holds modified loses its stamps.
    void AddFile(const SourceFileInfo& entry);
    // Puts every field of the entry into the one at the index, the key index
    // following a new path. Nothing out of range.
    void SetEntry(int index, const SourceFileInfo& entry);
    // SetEntry on the entry of that path, else AddFile; nothing for an empty
    // path.
    void AddOrReplaceFile(const SourceFileInfo& entry);
    // AddOrReplaceFile of an entry built from the values.
    void SetFile(const wxString& path, int32_t pageCount, uint64_t size, int64_t time,
                 int32_t type);
    // Records a file that has just been read or counted: takes its stamps
    // from the file system and marks it changed when they differ from the
    // recorded ones. A file that does not exist is neither added nor changed.
    void UpdateFile(const wxString& path, int32_t pageCount, bool reread);
    // Takes over every entry of another table, replacing entries of the same
    // path.
    void MergeFrom(const PdfSoubory& other);
    // Takes back an entry from a checked copy of the table: the whole entry
    // when it changed, else only its failed re-read time.
    void ApplyCheckedFile(const SourceFileInfo& entry);
    // Lists a PDF used by a printer's mark (one page, no stamps) unless it is
    // listed already.
    void AddMarkFile(const wxString& path);
    // Lists the file of a mark's PDF page: when it exists the engine reads
    // it (readPage); when that fails or the file is missing the file is
    // listed with one page and no stamps.
    void AddMarkPageFile(const wxString& pagePath, const ReadMarkPage& readPage);

    // Changes in place; all do nothing out of range.
    // The entry moves to a new path and keeps its page count and stamps.
    void RenameFile(const wxString& path, int index);
    // The entry moves to a new path with a new page count and stamps taken
    // from the file (time 0 when it is missing).
    void ReplaceFile(const wxString& path, int32_t pageCount, int index);
    void SetPageCountAt(int32_t pageCount, int index);
    // Sets the page count and takes the stamps from the file again.
    void SetPageCountAndRefresh(int32_t pageCount, int index);
    void ClearStampsAt(int index);
    void SetUsedAt(int index, bool used);
    void ClearUsedFlags();

    // Later entries move down by one.
    void RemoveFileAt(int index);
    // Removes every entry not marked used.
    void RemoveUnusedFiles();
    // Removes the later of two entries with the same path that stand next
    // to each other in key order.
    void RemoveDuplicateFiles();
    void Clear();

    // Looks for the entry's file (by its name with extension) in the folders,
    // in order, empty ones skipped: first a file with the recorded size,
    // then any file of that name. same tells that the file found is the one
    // recorded (same time too, and not held modified in the host).
    bool FindInFolders(int index, const wxArrayString& folders, bool& same,
                       wxString& foundPath) const;
    // FindInFolders, then, unless the file found is the same, a file of the
    // recorded size in the job's folder is preferred; it counts as the same
    // file when the entry was recorded by name alone.
    bool FindMovedFile(int index, const wxArrayString& folders, bool& same, wxString& foundPath,
                       const wxString& jobFolder) const;

private:
    bool IsValidIndex(int index) const { return index >= 0 && index < GetCount(); }
    SourceFileInfo& EntryAt(int index) { return files[static_cast<std::size_t>(index)]; }
    // Position in keyIndex of the first element whose key is not below key.
    std::size_t LowerBound(uint32_t key) const;
    // Position in keyIndex of the element of that entry, or -1.
    int FindKeyElementOf(int index) const;
    void InsertKey(uint32_t entryIndex, uint32_t key);
    // Moves the entry's key element to the key of a new path; false (nothing
    // changed) when the entry has no key element.
    bool Rekey(int index, const wxString& newPath);
    void ClearStampsWhenHostModified(SourceFileInfo& entry) const;
    // Stamps from the file system, failed re-read forgotten; false (entry
    // untouched) when the file is missing.
    static bool RefreshStamps(SourceFileInfo& entry);

    PolePdf files;
    // Sorted by key, ascending; one element per entry.
    std::vector<SourceFileKey> keyIndex;
};
