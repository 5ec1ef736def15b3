#pragma once
// Files held back: a job that cannot start (its report or its journal
// cannot be written, a name cannot be examined), or whose end cannot finish,
// is tried again after a pause that doubles from 5 seconds up to 5 minutes,
// while the scan goes on with the other files and folders. After the tenth
// failed try the job is failed instead of tried again.
//
// The times are those of the scan's clock. Scan thread only, under the scan
// lock, like the other work records.

#include "ScanClock.h"

#include <cstdint>
#include <map>
#include <string>

#include <wx/string.h>

namespace BackOff
{
constexpr int64_t FirstDelayMs = 5 * 1000;
constexpr int64_t LongestDelayMs = 5 * 60 * 1000;
// The failed tries after which the job is given up.
constexpr int GiveUpAfterTries = 10;
// The pause after the nth failed try (from 1): 5 s, 10 s, 20 s, 40 s ...
// never more than 5 minutes.
int64_t DelayAfterTry(int tries);
} // namespace BackOff

// What a failed try changes.
struct HoldVerdict
{
    int tries = 0;
    int64_t nextTryInMs = 0;
    // The first failure, or a reason other than the last: worth a line.
    bool tell = false;
    // The tries are used up: at the next due time the job is failed (or, for
    // an end, tried on at the longest pause).
    bool givingUp = false;
};

class HeldBack
{
public:
    // A try of the job of `key` failed for `reason` (in words for the
    // operator, with the system's reason). Not startReason: the try was to
    // fail the job after its tries, and the reason why it could not start
    // stays as it was.
    HoldVerdict Failed(const wxString& key, const wxString& reason, const ScanTime& now,
                       bool startReason = true);
    // The key waits for its next try; marks it met in this cycle.
    bool IsHeld(const wxString& key, const ScanTime& now);
    // The key's tries are used up and its next try is due.
    bool IsGivingUp(const wxString& key, const ScanTime& now);
    // The key is due for a try (known and no longer waiting).
    bool IsDue(const wxString& key, const ScanTime& now) const;
    bool IsKnown(const wxString& key) const;
    int TriesOf(const wxString& key) const;
    // The reason of the last failure, and the last reason why the job
    // could not start.
    wxString ReasonOf(const wxString& key) const;
    wxString StartReasonOf(const wxString& key) const;
    // The job started or the end finished: the key is forgotten.
    void Release(const wxString& key);
    std::size_t GetCount() const { return m_held.size(); }

    // Marking between scan cycles, as for the files in progress: keys not
    // met during a whole cycle (their files went away) are forgotten.
    void ClearSeen();
    void DropUnseen();

private:
    struct Record
    {
        int tries = 0;
        ScanTime nextTry;
        wxString reason;
        wxString startReason;
        bool seen = true;
    };
    std::map<std::string, Record> m_held;
};
