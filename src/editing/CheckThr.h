#pragma once

#include "ExclusiveThread.h"
#include "ExportSetting.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <wx/thread.h>

class CheckResult;
class CheckThr;
class DataProstredi;
class Messages;
class Montaz;
class PageGroups;

// The preflight checks of one imposition in their fixed order, each
// message filed by its severity into the result. False when cancelled
// between or inside the checks; then nothing is filed.
bool RunImpositionChecks(Montaz& imposition, PageGroups& groups, const Messages* table,
                         const std::atomic<bool>* cancel, CheckResult& result);

// What the check thread needs of the controller above it. Installed at
// start; without runChecks the thread runs RunImpositionChecks with
// checkTable's table, without findImposition a background check finds
// nothing to check.
struct CheckThrServices
{
    // The controller's whole check run (export-option codes included);
    // false when cancelled.
    bool (*runChecks)(DataProstredi& document, Montaz& imposition, const std::atomic<bool>& cancel,
                      const ExportSetting& setting, CheckResult& result) = nullptr;
    // The job's current imposition of a document copy.
    Montaz* (*findImposition)(DataProstredi& document) = nullptr;
    // The check-message table with the user's severities.
    const Messages* (*checkTable)() = nullptr;
    // A background check completed unhindered: the GUI thread is told.
    void (*checkDone)() = nullptr;
};

void SetCheckThrServices(const CheckThrServices& services);
CheckThrServices GetCheckThrServices();

// The controller's side of the checks: the lock that keeps runs apart, the
// running thread (see ExclusiveThread) and the result.
//
// Lock order: runLock, then mutex, then the result's own lock. The thread
// leaves runLock before its last visit to the fields; the running flag
// still keeps a second run out until that visit.
class CheckControl : public ExclusiveThread<CheckThr>
{
public:
    explicit CheckControl(CheckResult& result) : result(result) {}
    // Stops a running check and joins it.
    ~CheckControl();

    // Runs the thread as the current one; false (the thread deleted) when
    // another check runs or the thread cannot start.
    bool Start(std::unique_ptr<CheckThr> thread);
    // The document changed: a valid result is no longer, a running check
    // is asked to stop early.
    void NotifyDataChanged();
    // Waits until the running check ended and its thread is joined, asking
    // it to stop first when stop is set.
    void WaitForCheck(bool stop);

    CheckResult& result;

    std::mutex runLock;
    // The check results window exists (GUI thread only): background
    // checks are worth running.
    bool windowOpen = false;
};

// A check run on its own joinable thread, owned by its control. A background
// check owns a copy of the document and checks the job's current imposition
// there; a check of one given imposition checks the live document while its
// caller waits.
class CheckThr : public wxThread
{
public:
    // Background check of a document copy, which the thread owns.
    CheckThr(std::unique_ptr<DataProstredi> copy, const ExportSetting& setting,
             CheckControl& control);
    // Check of one imposition of the caller's document.
    CheckThr(DataProstredi* document, Montaz* imposition, const ExportSetting& setting,
             CheckControl& control);

    ~CheckThr() override;

    // Asks the run to end at its next cancel test.
    void RequestRestart() { m_restart.store(true); }
    bool IsRestartRequested() const { return m_restart.load(); }

protected:
    ExitCode Entry() override;

private:
    std::unique_ptr<DataProstredi> m_copy;
    DataProstredi* m_document;
    Montaz* m_imposition;
    ExportSetting m_setting;
    CheckControl& m_control;
    bool m_background;
    std::atomic<bool> m_restart{false};
};
