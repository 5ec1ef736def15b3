#pragma once

#include "TemplCont.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class TemplThread;

// What a checker needs of the templates list it serves. Both calls come from
// the checker's thread, under the checker's lock, while the list is its
// owner; the list answers under its own locks and never calls the checker
// back from them.
class TemplCheckOwner
{
public:
    virtual ~TemplCheckOwner() = default;
    // A copy of the entries the list published for the checker.
    virtual void CopyPublishedEntries(TemplContArray& out) = 0;
    // Takes a changed entry and has it applied on the interface thread.
    virtual void PostTemplateUpdate(const TemplCont& entry) = 0;
};

// Where the checker looks: a file's time and size, and a template read into
// a summary. Tests put fakes here; the defaults read the file system and
// load the job with a scratch controller.
struct TemplCheckSource
{
    // False when the path names no readable regular file.
    std::function<bool(const wxString& path, int64_t& time, int64_t& size)> stamp;
    // Loads the template and fills the entry's summary, time and size;
    // false when the file does not load.
    std::function<bool(const wxString& programFolder, TemplCont& entry)> load;

    static TemplCheckSource Default();
};

// The background checker of one templates list: it watches the template
// files by time and size, reloads a changed file, and hands entries whose
// summary changed back to the list. It never touches a window.
//
// The checker owns its thread: Stop asks it to end, Join waits for it, and
// the destructor does both, so the thread never outlives the checker. Locks:
// the checker's own lock first, then any of the list's; the queue lock
// alone. The list must not hold a lock the checker's calls take while it
// joins.
class TemplThread
{
public:
    TemplThread(TemplCheckOwner* owner, const wxString& programFolder,
                TemplCheckSource source = TemplCheckSource::Default());
    TemplThread(const TemplThread&) = delete;
    TemplThread& operator=(const TemplThread&) = delete;
    ~TemplThread();

    // Starts the thread that runs Entry; nothing when it runs already.
    void Run();
    // Waits until the thread has ended (after Stop, or after the templates'
    // stop flag); at once when it never ran.
    void Join();
    // The thread body: passes until the checker is stopped or loses its
    // owner, sleeping between passes on the templates condition.
    void Entry();
    // One pass: reloads the snapshot when asked, then checks the first
    // queued file or else every entry. True when the thread should sleep
    // before the next pass; false when it should go on at once or stop.
    bool RunPass();

    // Checks the file of the path first; wakes the thread.
    void RequestCheck(const wxString& path);
    // The list's restart after it published its entries: the queue is
    // emptied and the snapshot copied again. Wakes the thread when asked.
    void RequestReload(bool clearQueue, bool wake);
    // The list goes away: nothing more is posted to it; the thread ends
    // (Join waits for that).
    void Stop();

    bool IsStopping() const;
    bool HasOwner() const;
    size_t GetSnapshotCount() const { return m_snapshot.GetCount(); }

private:
    bool CopyList();
    void CheckPath(const wxString& path);
    void CheckEntry(size_t index);
    void RefreshSummary(TemplCont& entry);
    void PostUpdate(const TemplCont& entry);

    mutable std::recursive_mutex m_threadLock; // guards m_owner
    const wxString m_programFolder;
    TemplCheckOwner* m_owner;
    TemplCheckSource m_source;
    std::atomic<bool> m_reload{false};
    std::atomic<bool> m_interrupt{false};
    std::atomic<bool> m_stopped{false};
    TemplContArray m_snapshot; // the thread's own
    std::mutex m_queueLock;
    wxArrayString m_queue;
    std::thread m_thread;
};
