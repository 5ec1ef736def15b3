#pragma once
// The checks the hot-folder settings palette keeps current while it is open:
// whether each folder is ready (template present, output folder writable)
// and whether its template uses variable data, so that every job needs a
// data file. Both run on threads of their own so that the palette never
// blocks on the disk or on a template load.

#include "HotFolderList.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <wx/string.h>

class CProstredi;

// What an evaluation needs besides the list. Each may be left empty.
struct VariableDataServices
{
    // The application is going down: the evaluation stops.
    std::function<bool()> isShuttingDown;
    // The controller that loads the templates; by default a window-less one
    // made with the program path, which stores no settings when it goes.
    std::function<std::unique_ptr<CProstredi>(const wxString& programPath)> makeController;
};

// Works out variableData and templateTime of every folder whose template
// changed since its flag was worked out or whose flag is still unknown (2),
// by loading the template into one temporary controller. A template that is
// gone gives 2 and time 0; one that does not load stays 2. Holds `lock` for
// the whole run. True when a template evaluated in this call uses variable
// data; false also when the run stopped for the shutdown.
bool UpdateVariableDataFlags(HotFolderList& folders, std::recursive_mutex& lock,
                             const wxString& programPath,
                             const VariableDataServices& services = VariableDataServices());

// The pause between two readiness passes, taken in steps of about 100 ms.
class ReadinessPause
{
public:
    virtual ~ReadinessPause() = default;
    // Waits one step, or less when Wake was called.
    virtual void Step() = 0;
    // Ends the step that runs and every later one at once.
    virtual void Wake() = 0;
};

// The pause of the program: a step is 100 ms of the steady clock.
class SteadyReadinessPause : public ReadinessPause
{
public:
    void Step() override;
    void Wake() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_awake = false;
};

// Re-tests the readiness of every folder of the palette's list about once a
// second, from its construction until Stop (the destructor stops too). The
// list is taken under `lock` once per folder, so the palette can change it
// between two folders.
class VerHotFolderThr
{
public:
    static constexpr int StepsPerPass = 10;

    VerHotFolderThr(HotFolderList& folders, std::recursive_mutex& lock,
                    std::unique_ptr<ReadinessPause> pause = nullptr);
    ~VerHotFolderThr();
    VerHotFolderThr(const VerHotFolderThr&) = delete;
    VerHotFolderThr& operator=(const VerHotFolderThr&) = delete;

    // Sets the stop flag, ends the pause and waits for the thread to leave
    // its loop. Safe to call more than once.
    void Stop();

private:
    void Entry();

    HotFolderList& m_folders;
    std::recursive_mutex& m_lock;
    std::unique_ptr<ReadinessPause> m_pause;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// One variable-data evaluation of the list on a thread of its own, which
// then hands its result on (`found`: true when some template was found to
// use variable data). `ended` is called last on the thread, also when the
// evaluation threw, so that a waiter learns of the end even when no result
// was handed on.
class HotUpdateThr
{
public:
    struct Hooks
    {
        std::function<void(bool found)> result;
        std::function<void()> ended;
    };

    HotUpdateThr(HotFolderList& folders, std::recursive_mutex& lock, const wxString& programPath,
                 Hooks hooks, VariableDataServices services = VariableDataServices());
    ~HotUpdateThr();
    HotUpdateThr(const HotUpdateThr&) = delete;
    HotUpdateThr& operator=(const HotUpdateThr&) = delete;

    bool HasEnded() const { return m_ended.load(); }
    // Waits for the thread; safe to call more than once.
    void Join();

private:
    void Entry();

    HotFolderList& m_folders;
    std::recursive_mutex& m_lock;
    const wxString m_programPath;
    Hooks m_hooks;
    VariableDataServices m_services;
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};
