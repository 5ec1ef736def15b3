#pragma once
// What the scan remembers between two scan cycles: the files a job has
// taken, the control files that wait for their inputs, and the files of a
// multi-file job collected so far. The lists have no lock of their own: the
// scan touches them only under the scan lock (HotFolderState.h).
//
// Marking and ageing: a scan cycle clears every "seen" mark first
// (ClearSeen), marks again every file it meets, and, when no folder step took
// effect in the cycle, drops the entries whose file it did not meet
// (DropUnseen): entries of vanished files disappear.

#include "InputFile.h"
#include "OwningArray.h"
#include "ScanClock.h"
#include "wxVDateTime.h"

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/string.h>

// A file that a job has taken.
class InProgress
{
public:
    InProgress(const wxString& path, bool seen) : path(path), seen(seen) {}
    virtual ~InProgress() = default;
    InProgress(const InProgress&) = default;
    InProgress& operator=(const InProgress&) = default;

    wxString path;
    bool seen = false; // met during the current scan cycle
};

class InProgressContainer
{
public:
    // Marks the entry of the same file as seen, or appends one.
    void MarkInProgress(const wxString& path);
    // True when an entry names the same file (IsSameFile); that entry is
    // then seen. A scan asks this of every file of a folder, whose kept
    // inputs stay in the list: an entry of the same spelling answers without
    // a look at the disk, and the entries' files are looked at once a scan
    // cycle (from ClearSeen on), the asked file once a question.
    bool IsInProgress(const wxString& path);
    // Deletes every entry naming the same file, by the looks of this cycle.
    void RemoveInProgress(const wxString& path);
    void ClearSeen();
    void DropUnseenInProgress();

    std::size_t GetCount() const { return m_entries.size(); }
    const InProgress& GetAt(std::size_t i) const { return m_entries[i]; }

private:
    // What lies at an entry's path: a file (device and inode) or nothing.
    struct Identity
    {
        bool exists = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    static Identity IdentityOf(const wxString& path);
    // The first entry naming the same file as the path, whose identity is
    // given; NoEntry when none.
    std::size_t FindSameFile(const wxString& path, const Identity& wanted);
    // Looks at the entries' files unless looked at this cycle.
    void LookAtEntries();
    // The indexes below, from the entries (and their looks, when taken).
    void Reindex();
    // Adds entry i to the indexes.
    void Index(std::size_t i);
    // The entry's path normalised, worked out once.
    const wxString& NormalisedAt(std::size_t i);
    // Keeps the entries `keep` says yes to, and what is known of them.
    template <typename Keep> void KeepEntries(Keep keep);

    std::vector<InProgress> m_entries;
    // The entries' normalised paths, in their order; empty until needed.
    std::vector<wxString> m_normalised;
    // The entries' identities, in their order; valid while m_looked.
    std::vector<Identity> m_identities;
    bool m_looked = false;
    // The first entry of each spelling.
    std::unordered_map<wxString, std::size_t> m_bySpelling;
    // While m_looked: the first entry of each file there, and the entries
    // whose file is not there (they are known by their normalised path).
    std::map<std::pair<unsigned long long, unsigned long long>, std::size_t> m_byIdentity;
    std::vector<std::size_t> m_absent;
};

// A control file that waits for the input files it names.
class WaitXML
{
public:
    WaitXML(const wxString& path, const ScanTime& firstSeen) : path(path), firstSeen(firstSeen) {}
    virtual ~WaitXML() = default;
    WaitXML(const WaitXML&) = default;
    WaitXML& operator=(const WaitXML&) = default;

    wxString path;
    ScanTime firstSeen; // when the scan first met it, on the scan's clock
    bool seen = true;
};

class WaitXmlFile
{
public:
    // Marks the entry of the same file as seen and returns its index; else
    // appends (path, now) and returns -1. firstSeen never changes later.
    int MarkWaitXml(const wxString& path, const ScanClock& clock);
    // firstSeen of the entry naming the same file; invalid when none.
    ScanTime GetWaitXmlTime(const wxString& path) const;
    void RemoveWaitXml(const wxString& path);
    void ClearSeen();
    void DropUnseenWaitXml();

    std::size_t GetCount() const { return m_entries.size(); }
    const WaitXML& GetAt(std::size_t i) const { return m_entries[i]; }

private:
    std::vector<WaitXML> m_entries;
};

// One candidate of the time-ordered scan, or one file found in a folder.
class Cas
{
public:
    // kind of a candidate
    static constexpr int FolderItself = 0;
    static constexpr int MultiInputFolder = 1;

    Cas(const wxVDateTime& time, int folderIndex, int kind)
        : time(time), folderIndex(folderIndex), kind(kind)
    {
    }
    virtual ~Cas() = default;
    Cas(const Cas&) = default;
    Cas& operator=(const Cas&) = default;
    Cas(Cas&&) = default;
    Cas& operator=(Cas&&) = default;

    wxVDateTime time;
    int folderIndex = -1; // index in the folder list
    int kind = FolderItself;
    wxString path; // the file; empty for a folder candidate
};

using CasList = OwningArray<Cas>;

// Negative when a comes before b: the older first.
int CompareCasTime(const Cas& a, const Cas& b);
// Orders a candidate list, older first; candidates of equal time by path,
// so that the order never depends on the order a folder was listed in.
void SortCandidates(CasList& list);
void InsertCasCopiesAtFront(CasList& list, const Cas& candidate, std::size_t count);

// The files of a multi-file job of one folder, collected in its multi-input
// folder until none was added for a while.
class MultHot
{
public:
    // A collection counts as complete once this long has passed since its
    // last addition.
    static constexpr int64_t SettleMilliseconds = 5000;

    MultHot() = default;
    virtual ~MultHot() = default;
    MultHot(const MultHot&) = default;
    MultHot& operator=(const MultHot&) = default;

    // False, adding nothing, when a listed file is the same file. Sorted:
    // inserts before the first file whose name (without folder) sorts after
    // the new one's, letter case ignored; else appended as the input list
    // adds (PoleInputFile::AddUnique).
    bool AddFile(const InputFile& file, bool sorted);
    // AddFile of the path as a plain input, sorted.
    bool AddPath(const wxString& path);
    // The first listed control file (".xml"); empty when none.
    wxString GetXmlFile() const;

    std::size_t GetFileCount() const { return files.GetCount(); }
    bool IsEmpty() const { return files.IsEmpty(); }
    // Empty when out of range.
    wxString GetFilePath(std::size_t index) const;
    // Nothing when out of range.
    void RemoveFile(std::size_t index);
    const PoleInputFile& GetFiles() const { return files; }

    // Empties the list and the names; the time becomes invalid.
    void Reset();
    void SetTimeNow(const ScanClock& clock) { time = clock.Now(); }
    ScanTime GetTime() const { return time; }
    // More than SettleMilliseconds since the last addition; false while no
    // time is set.
    bool IsSettled(const ScanClock& clock) const;

    wxString outputFolder; // with a trailing separator
    wxString outputFile;
    wxString logFile;
    ScanTime time;       // last addition, on the scan's clock
    PoleInputFile files; // the control file included
};

// One collection per entry of the folder list, at the same index.
using MultHotList = OwningArray<MultHot>;
