/*
 * Runs the preflight checks on a joinable thread and publishes their messages. The thread holds
 * runLock for the whole run: it resets the result, finds the imposition, runs either the installed
 * check function or RunImpositionChecks, and marks the result valid at the end. Then it signs off
 * from its control under the control's mutex. A restart request is a flag that the checks poll, so
 * a run ends at its next test, not at once.
 */
#include "CheckThr.h"

#include "CheckResult.h"
#include "DataProstredi.h"
#include "ErrorMessages.h"
#include "Montaz.h"
#include "PageGroups.h"

namespace
{

std::mutex servicesMutex;
CheckThrServices services;

bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

} // namespace

void SetCheckThrServices(const CheckThrServices& value)
{
    std::lock_guard<std::mutex> guard(servicesMutex);
    services = value;
}

CheckThrServices GetCheckThrServices()
{
    std::lock_guard<std::mutex> guard(servicesMutex);
    return services;
}

bool RunImpositionChecks(Montaz& m, PageGroups& groups, const Messages* table,
                         const std::atomic<bool>* cancel, CheckResult& result)
{
    // Messages gather in this local list and reach the result only after the last cancel test, so
    // a cancelled run files none.
    ErrorMessages list(table);
    m.CheckSheets(list, groups, cancel);
    if (Cancelled(cancel))
        return false;
    m.CheckPagesAndLayout(list, groups, cancel);
    if (Cancelled(cancel))
        return false;
    // Takes no cancel flag, so a request made meanwhile is noticed only after it returns.
    m.CheckSheetGeometry(list);
    if (Cancelled(cancel))
        return false;
    m.CheckPageSizes(list, groups, cancel);
    if (Cancelled(cancel))
        return false;
    m.CheckMarks(list, cancel);
    if (Cancelled(cancel))
        return false;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        result.AddMessage(list.Item(i).severity, list.GetText(i));
    return true;
}

CheckControl::~CheckControl()
{
    // The thread uses runLock and the other fields until its end, so it must be joined before they
    // are destroyed.
    WaitForCheck(true);
}

bool CheckControl::Start(std::unique_ptr<CheckThr> thread)
{
    return ExclusiveThread::Start(std::move(thread));
}

void CheckControl::NotifyDataChanged()
{
    result.SetValid(false);
    std::lock_guard<std::recursive_mutex> guard(mutex);
    if (running && current != nullptr)
        current->RequestRestart();
}

void CheckControl::WaitForCheck(bool stop)
{
    WaitForEnd(
        [stop](CheckThr& thread)
        {
            if (stop)
                thread.RequestRestart();
        });
}

// m_document is initialised from m_copy, which works because m_copy is declared first.
CheckThr::CheckThr(std::unique_ptr<DataProstredi> copy, const ExportSetting& setting,
                   CheckControl& control)
    : wxThread(wxTHREAD_JOINABLE), m_copy(std::move(copy)), m_document(m_copy.get()),
      m_imposition(nullptr), m_setting(setting), m_control(control), m_background(true)
{
}

// m_copy stays empty, so the run frees nothing; the caller must keep the document alive until the
// run has ended.
CheckThr::CheckThr(DataProstredi* document, Montaz* imposition, const ExportSetting& setting,
                   CheckControl& control)
    : wxThread(wxTHREAD_JOINABLE), m_document(document), m_imposition(imposition),
      m_setting(setting), m_control(control), m_background(false)
{
}

CheckThr::~CheckThr() = default;

wxThread::ExitCode CheckThr::Entry()
{
    {
        // Runs never overlap: one check at a time reads the severities and
        // writes the result.
        std::lock_guard<std::mutex> runGuard(m_control.runLock);
        const CheckThrServices s = GetCheckThrServices();
        Montaz* imposition = m_imposition;
        if (m_background && m_document != nullptr)
        {
            m_document->detached = true;
            imposition = s.findImposition ? s.findImposition(*m_document) : nullptr;
        }
        // Done even when there is nothing to check: the previous result is then gone and the new
        // one stays not valid.
        m_control.result.Reset();

        bool completed = false;
        if (imposition != nullptr && m_document != nullptr)
        {
            if (s.runChecks)
                completed =
                    s.runChecks(*m_document, *imposition, m_restart, m_setting, m_control.result);
            else if (PageGroups* groups = m_document->GetPageGroups())
                completed = RunImpositionChecks(*imposition, *groups,
                                                s.checkTable ? s.checkTable() : nullptr, &m_restart,
                                                m_control.result);
        }
        // A restart seen only here leaves the filed messages in place but the result not valid.
        if (completed && !m_restart.load())
            m_control.result.SetValid(true);
        if (!m_restart.load() && m_background && s.checkDone)
            s.checkDone();
        // Frees a background copy while runLock is still held; m_document must not be used after
        // this.
        m_copy.reset();
    }

    std::lock_guard<std::recursive_mutex> guard(m_control.mutex);
    // Comparing with this keeps a thread that is neither awaited nor current from clearing the
    // running flag.
    if (m_control.awaited == this)
    {
        m_control.running = false;
        m_control.awaited = nullptr;
        m_control.ended.notify_all();
    }
    if (m_control.current == this)
    {
        m_control.running = false;
        m_control.current = nullptr;
    }
    return nullptr;
}
