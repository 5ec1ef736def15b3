#pragma once

#include "ExclusiveThread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <wx/thread.h>

class DataProstredi;
class FindThr;
class Montaz;
class VyskytyCM;

// Search events of the occurrence search: id 0 carries the progress (0 to
// 200), id 1 the end of a search.
enum SearchEventId
{
    SearchEventProgress = 0,
    SearchEventEnded = 1,
};

// What the search thread needs above it: the way its events reach the GUI
// thread. Installed at start; without it nothing is posted.
struct FindThrServices
{
    void (*postSearchEvent)(int id, int value) = nullptr;
};

void SetFindThrServices(const FindThrServices& services);
FindThrServices GetFindThrServices();

// The controller's side of the search: the lock that keeps searches apart,
// the running thread (see ExclusiveThread) and the results.
//
// Lock order: runLock, then mutex, then the results' own lock. The thread
// leaves runLock before its last visit to the fields; the running flag
// keeps a second search out until that visit.
class SearchControl : public ExclusiveThread<FindThr>
{
public:
    explicit SearchControl(VyskytyCM& results) : results(results) {}
    // Stops a running search and joins it.
    ~SearchControl();

    // Runs the thread as the current one; false (the thread deleted) when
    // another search runs or the thread cannot start.
    bool Start(std::unique_ptr<FindThr> thread);
    // The document changed: a running search is asked to stop, with clear
    // to empty the results as well; with clear the results are emptied now.
    void Invalidate(bool clear);
    // Waits until the running search ended and its thread is joined, asking
    // it to stop first when stop is set.
    void WaitForSearch(bool stop);
    // The awaited search ended: waiters may go on.
    void OnSearchEnded();

    VyskytyCM& results;

    std::mutex runLock;
};

// The search of the selected custom mark's occurrences on its own joinable
// thread, owned by its control, over a copy of the document that the thread
// owns.
class FindThr : public wxThread
{
public:
    // copyImposition: the imposition of the copy to scan; liveImposition:
    // the same imposition of the live document, kept with the results.
    // total: the placements to examine (below 1 counts as 1).
    FindThr(std::unique_ptr<DataProstredi> copy, Montaz* copyImposition, SearchControl& control,
            int total, Montaz* liveImposition, int unit);

    ~FindThr() override;

    // One placement examined: posts the progress when its 0-200 value
    // changed.
    void ReportProgress();
    // The search is to end at its next placement.
    bool IsCancelled() const { return m_stop.load() || m_stopAndClear.load(); }
    // Stops the search; clear: the results are emptied at its end.
    void RequestStop(bool clear);
    bool IsStopRequested() const { return m_stop.load(); }
    bool IsClearRequested() const { return m_stopAndClear.load(); }

protected:
    ExitCode Entry() override;

private:
    std::unique_ptr<DataProstredi> m_copy;
    Montaz* m_imposition;
    Montaz* m_live;
    SearchControl& m_control;
    int m_unit;
    // Only the search thread counts.
    int m_count = 0;
    int m_total;
    int m_lastSent = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopAndClear{false};
};
