/*
 * Keeps the record of entry points that the commands call in the layers above, and the fallbacks
 * used while an entry is missing. Readers get a copy under the lock and call through it after the
 * lock is released, so an open message box does not block other readers.
 */
#include "CommandServices.h"

#include "Montaz.h"
#include "MontazStateServices.h"

#include <mutex>

namespace
{
// Set on the GUI thread at start; the lock keeps a reader from seeing half
// a record.
std::mutex servicesLock;
CommandServices commandServices;

bool SetPositionBleed(Montaz& imposition, int position, int side, double value)
{
    return imposition.ApplyPositionBleed(position, side, value);
}
} // namespace

void SetCommandServices(const CommandServices& services)
{
    std::lock_guard<std::mutex> guard(servicesLock);
    commandServices = services;
}

CommandServices GetCommandServices()
{
    std::lock_guard<std::mutex> guard(servicesLock);
    return commandServices;
}

int ShowCommandMessage(DataProstredi* document, const wxString& message, const wxString& title,
                       const wxString& secondText, int buttons, int rememberId)
{
    const CommandServices s = GetCommandServices();
    if (s.showMessage)
        return s.showMessage(document, message, title, secondText, buttons, rememberId);
    // Nobody to ask: nothing is changed on anyone's behalf.
    if (buttons == MessageYesNo)
        return AnswerNo;
    return buttons == MessageOkCancel ? AnswerCancel : AnswerOk;
}

// Without an entry point the result is false, and on and value keep what the caller put there.
bool GetJobBleedLimitSettings(const DataProstredi* document, bool& on, double& value)
{
    const CommandServices s = GetCommandServices();
    return s.getJobBleedLimit && s.getJobBleedLimit(document, on, value);
}

void InstallCommandServices()
{
    // Starts from the installed record and replaces one entry, so that the others survive.
    MontazStateServices services = GetMontazStateServices();
    services.setPositionBleed = &SetPositionBleed;
    SetMontazStateServices(services);
}
