#pragma once
// Whether a file in a watched folder is complete, so that a job may take it.
// A file still being copied, written slowly or held open by its writer, or a
// PDF cut short, must never be imposed early. A file counts as complete when
// all of these hold:
// - it is a regular file, not a link, not hidden (a dot-file), and it opens
//   for reading;
// - no process holds it open for writing: a read lease on it is granted
//   (and released at once). Where the lease cannot answer (another owner's
//   file, a network file system), the other rules decide alone;
// - its size and modification time are those of the previous look, and
//   they have not changed for StableMilliseconds on the scan's clock;
// - a PDF has its end-of-file marker within its last 1024 bytes; one
//   without it is taken only after UnterminatedMilliseconds without change,
//   so that a stalled copy is not taken early while a damaged but complete
//   file still goes on to its job.
// A regular file that does not open for reading (its permissions forbid
// it) counts as complete once it has not changed for
// UnterminatedMilliseconds: its job then fails with the system's reason
// (UnreadableReason), rather than the file lying there unseen for ever.
//
// The tracker remembers each file's last look. Owned by the scan; no lock
// of its own.

#include "ScanClock.h"

#include <cstdint>
#include <map>
#include <string>

#include <wx/string.h>

struct stat;

// What the lease probe found.
enum class WriterProbe
{
    NoWriter,
    Writer,     // some process holds the file open for writing
    CannotTell, // leases are refused here
};
WriterProbe ProbeForWriter(const wxString& path);

// True when the file's last 1024 bytes hold "%%EOF".
bool HasPdfEndMarker(const wxString& path);

// The system's reason why a regular file does not open for reading ("Permission
// denied"); empty when it opens, or is no regular file.
wxString UnreadableReason(const wxString& path);

class FileCompleteness
{
public:
    static constexpr int64_t StableMilliseconds = 2000;
    static constexpr int64_t UnterminatedMilliseconds = 30000;

    explicit FileCompleteness(const ScanClock& clock = GetSteadyScanClock()) : m_clock(&clock) {}
    void SetClock(const ScanClock& clock) { m_clock = &clock; }

    // One look at the file; true when it is complete by the rules above.
    bool IsComplete(const wxString& path);
    // A look that keeps the file's quiet time without judging the file: its
    // status alone (identity, size, time) is compared with the last look,
    // and a change starts the quiet time again; nothing is opened. For the
    // files of a folder that do not lead yet, so that their quiet time runs
    // while the jobs before them work; the rules are asked (IsComplete)
    // once a file leads.
    void Refresh(const wxString& path);
    // The same with the file's status as a look just taken found it (lstat's
    // answer, as a folder listing gives it).
    void Refresh(const wxString& path, const struct stat& status);
    // The same with the path as its UTF-8 bytes.
    void Refresh(const std::string& path, const struct stat& status);
    // When the earliest quiet time still running ends (a file looked at
    // whose size and time stood still for less than StableMilliseconds at
    // `now`); invalid when none runs. The scan looks again then rather than
    // at its next poll.
    ScanTime NextQuietEnd(const ScanTime& now) const;
    // Forgets the file (taken by a job, or gone).
    void Forget(const wxString& path);
    // Marking between scan cycles: looks of files not met since ClearSeen
    // are dropped.
    void ClearSeen();
    void DropUnseen();
    std::size_t GetCount() const { return m_looks.size(); }

private:
    struct Look
    {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = -1;
        int64_t modifiedNs = 0;
        ScanTime unchangedSince;
        bool seen = true;
    };

    // Notes the file's status in its look; true when it is that of the last
    // look, which then keeps its quiet time.
    bool Note(const std::string& name, const struct stat& st, Look*& look);

    const ScanClock* m_clock;
    std::map<std::string, Look> m_looks;
};
