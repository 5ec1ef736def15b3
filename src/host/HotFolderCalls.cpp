/*
 * Holds the hot folder state of the process, an atomic mode flag and one table of calls, which the
 * functions here set and hand out.
 */
#include "HotFolderCalls.h"

#include "HostTables.h"

#include <atomic>
#include <utility>

#include <wx/string.h>

namespace host {

namespace {

std::atomic<bool> serviceMode{false};

HotFolderCalls& Calls()
{
    static HotFolderCalls calls;
    return calls;
}

} // namespace

void ReadHotFolderMode()
{
    char value[64] = {};
    Core().getConfig(HotFolderModeProperty, value, sizeof value);
    SetHotFolderServiceMode(wxString::FromUTF8(value) == HotFolderModeNoWindow);
}

void SetHotFolderServiceMode(bool on)
{
    serviceMode = on;
}

bool IsHotFolderServiceMode()
{
    return serviceMode.load();
}

void SetHotFolderCalls(HotFolderCalls calls)
{
    Calls() = std::move(calls);
}

// The reference is to the stored table itself, so a later SetHotFolderCalls changes what it shows.
const HotFolderCalls& GetHotFolderCalls()
{
    return Calls();
}

} // namespace host
