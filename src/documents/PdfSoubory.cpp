/*
 * Keeps a document's source files in insertion order beside a vector of path keys sorted for
 * binary search, and compares recorded sizes and times with the disk to tell which files changed.
 * A lookup hashes the path, walks the run of equal keys and lets the full path decide. Changes to
 * a path or to the set of entries must keep both containers in step: additions go through AddFile,
 * path changes through Rekey before the new path is stored, and removals through RemoveFileAt.
 * Where stamps are recorded, a path the host reports as modified has them cleared afterwards.
 */
#include "PdfSoubory.h"

#include "Crc32.h"
#include "FileStamp.h"
#include "FileType.h"
#include "HostModifiedList.h"

#include <algorithm>

#include <wx/filename.h>

namespace
{
// The candidate for a file in a folder: the folder, a separator unless it
// ends with one, and the file's name with extension.
wxString CandidateIn(const wxString& folder, const wxString& fullName)
{
    wxString candidate = folder;
    if (!candidate.EndsWith(wxString(wxFILE_SEP_PATH)))
        candidate += wxFILE_SEP_PATH;
    return candidate + fullName;
}

// Tells an entry recorded by bare name from one recorded with a folder: "a.pdf" gives false,
// "in/a.pdf" gives true. FindMovedFile uses this to decide whether a hit in the job's folder is
// the recorded file.
bool HasFolderPart(const wxString& path)
{
    return path.find_first_of(wxFileName::GetPathSeparators()) != wxString::npos;
}
} // namespace

uint32_t PdfSoubory::PathKey(const wxString& path)
{
    // The buffer is a named local so that the bytes stay alive while the checksum reads them. Its
    // length is also 0 for an empty path, which therefore gets key 0 as well.
    const wxScopedCharBuffer bytes = path.utf8_str();
    if (bytes.length() == 0)
        return 0;
    return Crc32::Compute(bytes.data(), bytes.length());
}

// With keys 5, 9, 9, 12 the result for 9 is 1 and for 20 it is 4, the size. Callers must therefore
// test the position against the size before they read the element, and stop at the first different
// key.
std::size_t PdfSoubory::LowerBound(uint32_t key) const
{
    const auto at =
        std::lower_bound(keyIndex.begin(), keyIndex.end(), key,
                         [](const SourceFileKey& element, uint32_t k) { return element.key < k; });
    return static_cast<std::size_t>(at - keyIndex.begin());
}

// Hashes the path stored in the entry now, so it has to run before that path is overwritten or the
// entry removed; afterwards it would search under the wrong key. Entries that share a key are told
// apart by their index.
int PdfSoubory::FindKeyElementOf(int index) const
{
    if (!IsValidIndex(index))
        return -1;
    const uint32_t key = PathKey(GetAt(index).path);
    for (std::size_t i = LowerBound(key); i < keyIndex.size() && keyIndex[i].key == key; ++i)
    {
        if (keyIndex[i].entryIndex == static_cast<uint32_t>(index))
            return static_cast<int>(i);
    }
    return -1;
}

void PdfSoubory::InsertKey(uint32_t entryIndex, uint32_t key)
{
    // Behind the elements of an equal key, so that among paths with one key
    // the older entries stand first.
    const auto at =
        std::upper_bound(keyIndex.begin(), keyIndex.end(), key,
                         [](uint32_t k, const SourceFileKey& element) { return k < element.key; });
    keyIndex.insert(at, SourceFileKey{entryIndex, key});
}

// Call this while the entry still holds its old path, because the old element is found through it.
// The entry's file index stays the same; only its element moves within the key order.
bool PdfSoubory::Rekey(int index, const wxString& newPath)
{
    const int position = FindKeyElementOf(index);
    if (position < 0)
        return false;
    keyIndex.erase(keyIndex.begin() + position);
    InsertKey(static_cast<uint32_t>(index), PathKey(newPath));
    return true;
}

void PdfSoubory::ClearStampsWhenHostModified(SourceFileInfo& entry) const
{
    if (IsModifiedInHost(entry.path))
        entry.ClearStamps();
}

bool PdfSoubory::RefreshStamps(SourceFileInfo& entry)
{
    // The stamps are read into locals first, so a failed read leaves the entry as it was.
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = SourceFileInfo::UnknownType;
    if (!GetFileStamp(entry.path, size, time, type))
        return false;
    entry.fileSize = size;
    entry.modificationTime = time;
    entry.fileType = type;
    entry.failedTime = 0;
    return true;
}

int PdfSoubory::FindFile(const wxString& path, bool byName) const
{
    if (byName)
    {
        // A name has no index of its own, so this walks the entries in file order and the earliest
        // match wins. "/in/cover.pdf" matches the text "cover".
        for (int i = 0; i < GetCount(); ++i)
        {
            if (wxFileName(GetAt(i).path).GetName() == path)
                return i;
        }
        return -1;
    }

    const uint32_t key = PathKey(path);
    for (std::size_t i = LowerBound(key); i < keyIndex.size() && keyIndex[i].key == key; ++i)
    {
        const int entry = static_cast<int>(keyIndex[i].entryIndex);
        // Different paths can share a CRC-32 value, so an equal key only nominates an entry and
        // the exact path comparison decides.
        if (IsValidIndex(entry) && GetAt(entry).path == path)
            return entry;
    }
    return -1;
}

wxString PdfSoubory::GetFileName(int index) const
{
    return IsValidIndex(index) ? GetAt(index).path : wxString();
}

int32_t PdfSoubory::GetPageCount(const wxString& path) const
{
    const int index = FindFile(path);
    return index >= 0 ? GetAt(index).pageCount : -1;
}

int32_t PdfSoubory::GetPageCountAt(int index) const
{
    return IsValidIndex(index) ? GetAt(index).pageCount : 0;
}

SourceFileInfo PdfSoubory::GetFileInfo(const wxString& path) const
{
    const int index = FindFile(path);
    return index >= 0 ? GetAt(index) : SourceFileInfo();
}

bool PdfSoubory::IsFileCurrent(const wxString& path) const
{
    const int index = FindFile(path);
    if (index < 0)
        return false;
    const SourceFileInfo& entry = GetAt(index);
    // Time 0 stands for no recorded time, as for entries listed by AddMarkFile, so the file system
    // need not be asked.
    if (entry.modificationTime == 0)
        return false;
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (!GetFileStamp(path, size, time, type))
        return false;
    return size == entry.fileSize && time == entry.modificationTime;
}

// Stricter than asking IsFileCurrent for each path: a recorded size of 0 or a file modified in the
// host also fails the whole table. The first entry that fails ends the check.
bool PdfSoubory::AreFilesCurrent() const
{
    for (const SourceFileInfo& entry : files)
    {
        if (IsModifiedInHost(entry.path) || entry.fileSize == 0 || entry.modificationTime == 0)
            return false;
        uint64_t size = 0;
        int64_t time = 0;
        int32_t type = 0;
        if (!GetFileStamp(entry.path, size, time, type))
            return false;
        if (size != entry.fileSize || time != entry.modificationTime)
            return false;
    }
    return true;
}

int PdfSoubory::GetFileState(const wxString& path) const
{
    // A temporary file is not checked.
    if (GetFileExtension(path).Upper() == wxS("TMP"))
        return 1;
    if (IsModifiedInHost(path))
        return 1;
    if (IsFileCurrent(path))
        return 1;
    const int index = FindFile(path);
    // An absent path also fails IsFileCurrent and arrives here, so the index must be tested before
    // the entry is read. Counting the pages comes last and runs only for a listed file of a
    // recognised type: 8 pages recorded and 8 counted give 2, 9 counted give 4.
    if (GetInputFileType(path) == InputFileOther || index < 0)
        return 4;
    return CountPagesWithPoDoFo(path) == GetAt(index).pageCount ? 2 : 4;
}

void PdfSoubory::CollectChangedFiles(PolePdf& out) const
{
    for (const SourceFileInfo& entry : files)
    {
        // These are the same two conditions that ApplyCheckedFile acts on when an entry is brought
        // back.
        if (entry.changed || entry.failedTime != 0)
            out.Add(entry);
    }
}

void PdfSoubory::AddFile(const SourceFileInfo& entry)
{
    files.Add(entry);
    // Stamps are cleared on the stored copy, so the caller's entry stays untouched. The key
    // element comes after the append because it needs the new last index.
    SourceFileInfo& added = files.Last();
    ClearStampsWhenHostModified(added);
    InsertKey(static_cast<uint32_t>(files.GetCount() - 1), PathKey(added.path));
}

void PdfSoubory::SetEntry(int index, const SourceFileInfo& entry)
{
    // Rekey runs before the assignment because it finds the old element through the path still
    // stored in the entry.
    if (!IsValidIndex(index) || !Rekey(index, entry.path))
        return;
    SourceFileInfo& target = EntryAt(index);
    target = entry;
    ClearStampsWhenHostModified(target);
}

void PdfSoubory::AddOrReplaceFile(const SourceFileInfo& entry)
{
    if (entry.path.empty())
        return;
    const int index = FindFile(entry.path);
    if (index >= 0)
        SetEntry(index, entry);
    else
        AddFile(entry);
}

void PdfSoubory::SetFile(const wxString& path, int32_t pageCount, uint64_t size, int64_t time,
                         int32_t type)
{
    if (path.empty())
        return;
    // The constructor takes the time before the size, the reverse of this method's parameters.
    // Both are integers, so a swap would compile unnoticed.
    AddOrReplaceFile(SourceFileInfo(path, pageCount, time, size, type));
}

void PdfSoubory::UpdateFile(const wxString& path, int32_t pageCount, bool reread)
{
    if (path.empty())
        return;
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = SourceFileInfo::UnknownType;
    if (!GetFileStamp(path, size, time, type))
        return;

    const int index = FindFile(path);
    if (index < 0)
    {
        SourceFileInfo entry(path, pageCount, time, size, type);
        entry.changed = true;
        entry.reread = reread;
        AddFile(entry);
        return;
    }

    SourceFileInfo& entry = EntryAt(index);
    // The comparison must come before the new stamps are stored: a recorded size of 500 against
    // 620 on disk sets the flag, and then 620 is recorded. The flag is only ever set here, so an
    // earlier change survives an update that finds equal stamps.
    if (size != entry.fileSize || time != entry.modificationTime)
        entry.changed = true;
    entry.fileSize = size;
    entry.modificationTime = time;
    entry.fileType = type;
    entry.failedTime = 0;
    entry.reread = reread;
    entry.pageCount = pageCount;
    ClearStampsWhenHostModified(entry);
}

void PdfSoubory::MergeFrom(const PdfSoubory& other)
{
    if (&other == this)
        return;
    for (const SourceFileInfo& entry : other.files)
    {
        // The lookup sees entries added earlier in this loop, so a path listed twice in the other
        // table and absent here is added once and then overwritten by the later entry.
        const int index = FindFile(entry.path);
        if (index >= 0)
            SetEntry(index, entry);
        else
            AddFile(entry);
    }
}

void PdfSoubory::ApplyCheckedFile(const SourceFileInfo& entry)
{
    const int index = FindFile(entry.path);
    // A file that left the table while its copy was being checked is not added again.
    if (index < 0)
        return;
    if (entry.changed)
        SetEntry(index, entry);
    else if (entry.failedTime != 0)
        EntryAt(index).failedTime = entry.failedTime;
}

void PdfSoubory::AddMarkFile(const wxString& path)
{
    if (path.empty() || FindFile(path) >= 0)
        return;
    AddFile(SourceFileInfo(path, 1, 0, 0, InputFilePdf));
}

void PdfSoubory::AddMarkPageFile(const wxString& pagePath, const ReadMarkPage& readPage)
{
    if (pagePath.empty() || FindFile(pagePath) >= 0)
        return;
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    // The callback gets this table and may add entries, so no index or reference may be kept
    // across the call. An empty callback counts as a failed read.
    if (GetFileStamp(pagePath, size, time, type) && readPage && readPage(*this))
        return;
    // The engine may have listed the file before it failed on the page.
    if (FindFile(pagePath) >= 0)
        return;
    AddFile(SourceFileInfo(pagePath, 1, 0, 0, GetInputFileType(pagePath)));
}

void PdfSoubory::RenameFile(const wxString& path, int index)
{
    if (!IsValidIndex(index) || !Rekey(index, path))
        return;
    SourceFileInfo& entry = EntryAt(index);
    entry.path = path;
    ClearStampsWhenHostModified(entry);
}

void PdfSoubory::ReplaceFile(const wxString& path, int32_t pageCount, int index)
{
    if (!IsValidIndex(index) || !Rekey(index, path))
        return;
    SourceFileInfo& entry = EntryAt(index);
    entry.path = path;
    entry.pageCount = pageCount;
    // Zeroed first so that a missing file leaves no recorded time and cannot pass as current with
    // the old file's stamps. RefreshStamps fills it in again when the file exists.
    entry.modificationTime = 0;
    if (IsModifiedInHost(path))
        entry.ClearStamps();
    else
        RefreshStamps(entry);
}

void PdfSoubory::SetPageCountAt(int32_t pageCount, int index)
{
    if (IsValidIndex(index))
        EntryAt(index).pageCount = pageCount;
}

void PdfSoubory::SetPageCountAndRefresh(int32_t pageCount, int index)
{
    if (!IsValidIndex(index))
        return;
    SourceFileInfo& entry = EntryAt(index);
    entry.pageCount = pageCount;
    if (IsModifiedInHost(entry.path))
        entry.ClearStamps();
    else
        RefreshStamps(entry);
}

void PdfSoubory::ClearStampsAt(int index)
{
    if (IsValidIndex(index))
        EntryAt(index).ClearStamps();
}

void PdfSoubory::SetUsedAt(int index, bool used)
{
    if (IsValidIndex(index))
        EntryAt(index).used = used;
}

void PdfSoubory::ClearUsedFlags()
{
    for (SourceFileInfo& entry : files)
        entry.used = false;
}

void PdfSoubory::RemoveFileAt(int index)
{
    if (!IsValidIndex(index))
        return;
    // The key element goes first, since finding it needs the entry that is removed at the end.
    const int position = FindKeyElementOf(index);
    if (position >= 0)
        keyIndex.erase(keyIndex.begin() + position);
    for (SourceFileKey& element : keyIndex)
    {
        // Elements behind the gap follow their entries: removing index 1 of four leaves elements
        // for 0, 2 and 3, which become 0, 1 and 2. File indexes that callers hold above the
        // removed one shift in the same way.
        if (element.entryIndex > static_cast<uint32_t>(index))
            --element.entryIndex;
    }
    files.RemoveAt(static_cast<std::size_t>(index));
}

// Depends on the used flags: clear them with ClearUsedFlags and mark the files still needed with
// SetUsedAt beforehand, or needed entries are dropped. After a removal the position stays, because
// the next entry has moved into it.
void PdfSoubory::RemoveUnusedFiles()
{
    int i = 0;
    while (i < GetCount())
    {
        if (GetAt(i).used)
            ++i;
        else
            RemoveFileAt(i);
    }
}

void PdfSoubory::RemoveDuplicateFiles()
{
    std::size_t j = 0;
    while (j + 1 < keyIndex.size())
    {
        const SourceFileKey& a = keyIndex[j];
        const SourceFileKey& b = keyIndex[j + 1];
        if (a.key == b.key && GetAt(static_cast<int>(a.entryIndex)).path ==
                                  GetAt(static_cast<int>(b.entryIndex)).path)
        {
            // The entry added later goes; the older one keeps its index.
            RemoveFileAt(static_cast<int>(std::max(a.entryIndex, b.entryIndex)));
            // The position is kept so that the remaining element is compared with its new
            // neighbour; three equal paths in a row shrink to one this way. The references a and b
            // must not be used after the removal.
            continue;
        }
        ++j;
    }
}

void PdfSoubory::Clear()
{
    files.Clear();
    keyIndex.clear();
}

bool PdfSoubory::FindInFolders(int index, const wxArrayString& folders, bool& same,
                               wxString& foundPath) const
{
    same = false;
    if (!IsValidIndex(index))
        return false;
    const SourceFileInfo& entry = GetAt(index);
    const wxString fullName = wxFileName(entry.path).GetFullName();
    const bool hostModified = IsModifiedInHost(entry.path);

    // The first pass takes only a file of the recorded size, the second any file of that name.
    // With 500 recorded, a 300-byte file in the first folder loses to a 500-byte one in the
    // second, and is found in the second pass only if no folder has the 500-byte file.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const wxString& folder : folders)
        {
            if (folder.empty())
                continue;
            const wxString candidate = CandidateIn(folder, fullName);
            uint64_t size = 0;
            int64_t time = 0;
            int32_t type = 0;
            if (!GetFileStamp(candidate, size, time, type))
                continue;
            const bool sameSize = size == entry.fileSize;
            if (pass == 0 && !sameSize)
                continue;
            foundPath = candidate;
            same = !hostModified && sameSize && time == entry.modificationTime;
            return true;
        }
    }
    return false;
}

bool PdfSoubory::FindMovedFile(int index, const wxArrayString& folders, bool& same,
                               wxString& foundPath, const wxString& jobFolder) const
{
    // The job's folder is consulted only after the other folders have given a hit that is not the
    // recorded file.
    if (!FindInFolders(index, folders, same, foundPath))
        return false;
    if (same || jobFolder.empty())
        return true;

    const SourceFileInfo& entry = GetAt(index);
    const wxString candidate = CandidateIn(jobFolder, wxFileName(entry.path).GetFullName());
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (GetFileStamp(candidate, size, time, type) && size == entry.fileSize)
    {
        foundPath = candidate;
        // The time is not compared here: size and name suffice when the entry was recorded without
        // a folder. An entry with a folder part gets the new path but does not count as the same
        // file.
        same = !IsModifiedInHost(entry.path) && !HasFolderPart(entry.path);
    }
    return true;
}
