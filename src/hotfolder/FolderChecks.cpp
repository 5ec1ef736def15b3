/*
 * Works out two facts for the entries of a shared folder list on background threads: whether a
 * folder is ready, and whether its template uses variable data. The readiness thread loops until
 * Stop, while the evaluation thread runs UpdateVariableDataFlags once, hands on the result and
 * reports its end. Both write straight into the list under the caller's mutex, so list and mutex
 * must outlive the threads, which the destructors join.
 */
#include "FolderChecks.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ExportCommands.h"
#include "HotFolderLayout.h"
#include "HotFolderReload.h"
#include "Montaz.h"
#include "VDataFile.h"
#include "VariableDataLinks.h"

#include <chrono>

#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{

std::unique_ptr<CProstredi> MakeTemplateReader(const wxString& programPath)
{
    // Without a main window and marked headless the controller never writes
    // the user's settings back when it goes.
    auto controller = std::make_unique<CProstredi>(programPath, nullptr, true);
    controller->SetHeadless(true);
    return controller;
}

// 1 when some imposition of the loaded job shows its custom marks and one of
// them takes its content from the variable data, else 0.
int VariableDataOfJob(CProstredi& controller)
{
    // A controller without a job counts as no variable data: the folder gets a known flag and is
    // not loaded again until its template's time changes.
    CSkupMont* job = controller.GetJob();
    if (!job)
        return HotFolderData::VariableDataNo;
    for (unsigned i = 0; i < job->GetCount(); ++i)
    {
        Montaz* imposition = job->GetMontaz(static_cast<int>(i));
        if (imposition && UsesVariableData(*imposition))
            return HotFolderData::VariableDataYes;
    }
    return HotFolderData::VariableDataNo;
}

} // namespace

bool UpdateVariableDataFlags(HotFolderList& folders, std::recursive_mutex& lock,
                             const wxString& programPath, const VariableDataServices& services)
{
    const auto shuttingDown = [&services] {
        return services.isShuttingDown ? services.isShuttingDown()
                                       : IsEngineShuttingDown();
    };
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::unique_ptr<CProstredi> controller;
    bool found = false;
    for (HotFolderData& folder : folders)
    {
        // A shutdown gives false even when an earlier folder of this run was found to use variable
        // data; the flags already written stay in the list.
        if (shuttingDown())
            return false;
        const wxString templateFile = HotFolderLayout::TemplateFile(folder.path, folder.name);
        if (!wxFileExists(templateFile))
        {
            folder.variableData = HotFolderData::VariableDataUnknown;
            folder.templateTime = wxVDateTime(0);
            continue;
        }
        const wxVDateTime modified = wxVDateTime::FileModified(templateFile);
        if (modified != folder.templateTime)
        {
            folder.variableData = HotFolderData::VariableDataUnknown;
            folder.templateTime = modified;
        }
        // A known flag with an unchanged file time needs no load. A template that fails to load
        // below keeps the unknown flag, so the next call tries it again although its time is
        // already stored.
        if (folder.variableData != HotFolderData::VariableDataUnknown)
            continue;
        VDataFile file(templateFile, false);
        if (!file.IsUsable())
            continue;
        if (!controller)
            controller = services.makeController ? services.makeController(programPath)
                                                 : MakeTemplateReader(programPath);
        if (!controller)
            continue;
        bool changed = false;
        // Read straight into the job, replacing whatever the last template
        // left there; no question is asked and nothing is shown.
        if (!controller->OpenJob(file, wxFileName(templateFile).GetFullName(), false, &changed,
                                 false, true))
            continue;
        folder.variableData = VariableDataOfJob(*controller);
        found = found || folder.variableData == HotFolderData::VariableDataYes;
    }
    return found;
}

void SteadyReadinessPause::Step()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    // m_awake is never set back, so a Wake that comes before this call ends the wait at once, and
    // later steps end at once too. The predicate also covers spurious wake-ups.
    m_woken.wait_for(hold, std::chrono::milliseconds(100), [this] { return m_awake; });
}

void SteadyReadinessPause::Wake()
{
    {
        // Set under the mutex, so that the change cannot fall between a waiter's test of m_awake
        // and its going to sleep, where the notification would be lost.
        std::lock_guard<std::mutex> hold(m_mutex);
        m_awake = true;
    }
    m_woken.notify_all();
}

VerHotFolderThr::VerHotFolderThr(HotFolderList& folders, std::recursive_mutex& lock,
                                 std::unique_ptr<ReadinessPause> pause)
    : m_folders(folders), m_lock(lock),
      m_pause(pause ? std::move(pause) : std::make_unique<SteadyReadinessPause>())
{
    m_thread = std::thread([this] { Entry(); });
}

VerHotFolderThr::~VerHotFolderThr()
{
    Stop();
}

void VerHotFolderThr::Stop()
{
    // The flag goes up before the wake, so the loop finds it set when its step ends; the other way
    // round it could begin another step.
    m_stop = true;
    m_pause->Wake();
    if (m_thread.joinable())
        m_thread.join();
}

void VerHotFolderThr::Entry()
{
    while (!m_stop)
    {
        for (std::size_t i = 0; !m_stop; ++i)
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            // The count is read again under the lock for each folder, since the list may have
            // shrunk or grown between two turns.
            if (i >= m_folders.GetCount())
                break;
            HotFolderData& folder = m_folders[i];
            folder.ready = IsHotFolderReady(folder.path, folder.name);
        }
        for (int step = 0; step < StepsPerPass && !m_stop; ++step)
            m_pause->Step();
    }
}

HotUpdateThr::HotUpdateThr(HotFolderList& folders, std::recursive_mutex& lock,
                           const wxString& programPath, Hooks hooks,
                           VariableDataServices services)
    : m_folders(folders), m_lock(lock), m_programPath(programPath), m_hooks(std::move(hooks)),
      m_services(std::move(services))
{
    m_thread = std::thread([this] { Entry(); });
}

HotUpdateThr::~HotUpdateThr()
{
    Join();
}

void HotUpdateThr::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void HotUpdateThr::Entry()
{
    // Whatever happens in the evaluation, the waiter must learn that the
    // thread is over, or the program would stay disabled.
    struct EndNotice
    {
        HotUpdateThr& self;
        ~EndNotice()
        {
            // Runs as Entry is left, after the handler below. The flag is set before the hook, so
            // that a waiter roused by the hook already finds HasEnded true.
            self.m_ended = true;
            if (self.m_hooks.ended)
                self.m_hooks.ended();
        }
    } notice{*this};
    try
    {
        const bool found = UpdateVariableDataFlags(m_folders, m_lock, m_programPath, m_services);
        if (m_hooks.result)
            m_hooks.result(found);
    }
    catch (...)
    {
        // No result: the waiter ends on the thread's end instead.
    }
}
