/*
 * Runs an occurrence search on a worker thread and reports it through one process-wide callback.
 * Entry scans the document copy under runLock, then takes the control's mutex to settle the
 * results, post the end event and clear its place as current or awaited thread. Other threads ask
 * for a stop through two atomic flags, which that last visit reads to decide what becomes of the
 * results. SearchControl adds the search's stop requests to the start and join logic of
 * ExclusiveThread.
 */
#include "FindThr.h"

#include "DataProstredi.h"
#include "Montaz.h"
#include "VyskytyCM.h"

#include <algorithm>

namespace
{

std::mutex servicesMutex;
FindThrServices services;

void Post(int id, int value)
{
    // The services are copied under servicesMutex and called after it is released, so a callback
    // that itself gets or sets the services cannot deadlock.
    const FindThrServices s = GetFindThrServices();
    if (s.postSearchEvent)
        s.postSearchEvent(id, value);
}

} // namespace

void SetFindThrServices(const FindThrServices& value)
{
    std::lock_guard<std::mutex> guard(servicesMutex);
    services = value;
}

FindThrServices GetFindThrServices()
{
    std::lock_guard<std::mutex> guard(servicesMutex);
    return services;
}

SearchControl::~SearchControl()
{
    WaitForSearch(true);
}

bool SearchControl::Start(std::unique_ptr<FindThr> thread)
{
    return ExclusiveThread::Start(std::move(thread));
}

void SearchControl::Invalidate(bool clear)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    if (running && current != nullptr)
        current->RequestStop(clear);
    if (clear)
        results.Clear();
}

void SearchControl::WaitForSearch(bool stop)
{
    WaitForEnd(
        [stop](FindThr& thread)
        {
            if (stop)
                thread.RequestStop(false);
        });
}

void SearchControl::OnSearchEnded()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    running = false;
    awaited = nullptr;
    ended.notify_all();
}

FindThr::FindThr(std::unique_ptr<DataProstredi> copy, Montaz* copyImposition,
                 SearchControl& control, int total, Montaz* liveImposition, int unit)
    : wxThread(wxTHREAD_JOINABLE), m_copy(std::move(copy)), m_imposition(copyImposition),
      m_live(liveImposition), m_control(control), m_unit(unit), m_total(total < 1 ? 1 : total)
{
}

FindThr::~FindThr() = default;

void FindThr::ReportProgress()
{
    // With m_total 50 the third placement gives 3 * 200 / 50 = 12. The product is formed in long
    // long so that a large count cannot overflow int.
    ++m_count;
    // More placements than counted (sheet 1 of an imposition without
    // sheets) stay at the end.
    const int value =
        static_cast<int>(std::min<long long>(200, static_cast<long long>(m_count) * 200 / m_total));
    if (value == m_lastSent)
        return;
    m_lastSent = value;
    Post(SearchEventProgress, value);
}

void FindThr::RequestStop(bool clear)
{
    if (clear)
        m_stopAndClear.store(true);
    else
        m_stop.store(true);
}

wxThread::ExitCode FindThr::Entry()
{
    bool scanned = false;
    {
        // One search at a time fills the results.
        std::lock_guard<std::mutex> runGuard(m_control.runLock);
        if (m_copy)
            m_copy->detached = true;
        if (m_imposition != nullptr)
            scanned = m_imposition->ScanMarkOccurrences(this, &m_control.results, m_live, m_unit);
        // The copy goes while runLock is still held. m_imposition points into it and must not be
        // used from here on.
        m_copy.reset();
    }

    std::lock_guard<std::recursive_mutex> guard(m_control.mutex);
    // A clearing stop wins over everything else. After a plain stop the results stay but are
    // marked unfinished.
    if (m_stopAndClear.load())
        m_control.results.Clear();
    else if (scanned)
        m_control.results.SetFinished(!m_stop.load());
    Post(SearchEventEnded, 0);
    // A waiter has moved this thread from current to awaited, so at most one of the two tests
    // holds. OnSearchEnded locks mutex again, which works because it is recursive.
    if (m_control.awaited == this)
        m_control.OnSearchEnded();
    if (m_control.current == this)
    {
        m_control.running = false;
        m_control.current = nullptr;
    }
    return nullptr;
}
