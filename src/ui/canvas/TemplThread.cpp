/*
 * Runs a background thread that compares template files with a private copy of their list entries
 * and posts the entries that changed to an owner. Requests come from outside: they raise the
 * reload and interrupt flags and can queue a path, and the thread then copies the list anew and
 * takes a queued file ahead of the full sweep. Passes hold a mutex that is no member of the
 * checker and release it for the sleep between them. Stop must come before Join, since Join waits
 * for the loop to end by itself.
 */
#include "TemplThread.h"

#include "TemplateCheckers.h"

#include <chrono>
#include <system_error>
#include <thread>

#include <wx/filename.h>

namespace
{

constexpr std::chrono::milliseconds PassInterval(5000);

} // namespace

TemplThread::TemplThread(TemplCheckOwner* owner, const wxString& programFolder,
                         TemplCheckSource source)
    : m_programFolder(programFolder), m_owner(owner), m_source(std::move(source))
{
    // The stop flag is no member, so one left raised by an earlier Stop would end this thread
    // before its first pass.
    TemplatesStop = false;
}

TemplThread::~TemplThread()
{
    Stop();
    Join();
}

void TemplThread::Run()
{
    if (m_thread.joinable())
        return;
    // Reported before the thread exists, so that each start is matched by one end: from the thread
    // after Entry, or from the catch when no thread could be made.
    TemplateCheckerStarted();
    try
    {
        m_thread = std::thread([this] {
            Entry();
            TemplateCheckerEnded();
        });
    }
    catch (const std::system_error&)
    {
        TemplateCheckerEnded();
    }
}

void TemplThread::Join()
{
    // The thread itself cannot wait for its own end; its owner does.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool TemplThread::IsStopping() const
{
    // m_stopped keeps this checker stopped even after the constructor of another has lowered the
    // common flag.
    return TemplatesStop || m_stopped;
}

bool TemplThread::HasOwner() const
{
    std::lock_guard<std::recursive_mutex> lock(m_threadLock);
    return m_owner != nullptr;
}

void TemplThread::Entry()
{
    std::unique_lock<std::timed_mutex> working(TemplatesMutex);
    while (!IsStopping() && HasOwner())
    {
        const bool sleep = RunPass();
        if (IsStopping())
            break;
        if (!sleep)
            continue;
        working.unlock();
        {
            std::unique_lock<std::mutex> wake(TemplatesWakeLock);
            // The predicate is tested before waiting, so a reload asked for during the last pass
            // starts the next one without the 5 seconds of sleep.
            TemplatesCondition.wait_for(wake, PassInterval, [this] {
                return IsStopping() || m_interrupt || m_reload;
            });
        }
        working.lock();
    }
}

bool TemplThread::RunPass()
{
    // Cleared before the copy: a request arriving meanwhile raises the flag again and gets a copy
    // of its own.
    if (m_reload.exchange(false) && !CopyList())
        return false;
    if (IsStopping())
        return false;
    wxString path;
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (!m_queue.IsEmpty())
        {
            path = m_queue[0];
            m_queue.RemoveAt(0);
            queued = true;
        }
    }
    if (queued)
        CheckPath(path);
    else
    {
        for (size_t i = 0; i < m_snapshot.GetCount(); ++i)
        {
            if (IsStopping())
                return false;
            // A request breaks off the sweep; the next pass looks at the queue first and otherwise
            // starts again at the first entry.
            if (m_interrupt.exchange(false))
                return false;
            CheckEntry(i);
        }
    }
    if (IsStopping())
        return false;
    return !m_interrupt.exchange(false);
}

void TemplThread::RequestCheck(const wxString& path)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.Add(path);
        m_interrupt = true;
        m_reload = true;
    }
    WakeTemplateCheckers();
}

void TemplThread::RequestReload(bool clearQueue, bool wake)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (clearQueue)
            m_queue.Clear();
        m_interrupt = true;
        m_reload = true;
    }
    if (wake)
        WakeTemplateCheckers();
}

void TemplThread::Stop()
{
    {
        // Once this returns no post is running or will start.
        std::lock_guard<std::recursive_mutex> lock(m_threadLock);
        m_owner = nullptr;
        m_stopped = true;
        TemplatesStop = true;
        m_interrupt = true;
    }
    WakeTemplateCheckers();
}

bool TemplThread::CopyList()
{
    std::lock_guard<std::recursive_mutex> lock(m_threadLock);
    if (!m_owner)
        return false;
    m_snapshot.Clear();
    m_owner->CopyPublishedEntries(m_snapshot);
    return true;
}

void TemplThread::CheckPath(const wxString& path)
{
    const wxFileName wanted(path);
    for (size_t i = 0; i < m_snapshot.GetCount(); ++i)
    {
        if (wxFileName(m_snapshot[i].path).SameAs(wanted))
        {
            CheckEntry(i);
            return;
        }
    }
}

void TemplThread::CheckEntry(size_t index)
{
    if (index >= m_snapshot.GetCount())
        return;
    TemplCont& entry = m_snapshot[index];
    if (entry.tileId == TemplNotAssignedId)
        return;
    int64_t time = 0;
    int64_t size = 0;
    if (m_source.stamp(entry.path, time, size))
    {
        // An entry marked missing is loaded even when its stamp is unchanged, so a file that comes
        // back is noticed.
        if (time == entry.fileTime && size == entry.fileSize && !(entry.state & TemplMissing))
            return;
        TemplCont before = entry;
        RefreshSummary(entry);
        // A file touched without a change of its job is no news for the list.
        before.fileTime = entry.fileTime;
        before.fileSize = entry.fileSize;
        if (entry.SameSummary(before))
            return;
    }
    else
    {
        if (entry.state & TemplMissing)
            return;
        entry.state |= TemplMissing;
    }
    if (!IsStopping())
        PostUpdate(entry);
}

void TemplThread::RefreshSummary(TemplCont& entry)
{
    if (IsStopping())
        return;
    if (!m_source.load(m_programFolder, entry))
        entry.state |= TemplMissing;
}

void TemplThread::PostUpdate(const TemplCont& entry)
{
    // Held through the post, so that Stop waits for a running post before it clears the owner.
    std::lock_guard<std::recursive_mutex> lock(m_threadLock);
    if (m_owner)
        m_owner->PostTemplateUpdate(entry);
}
