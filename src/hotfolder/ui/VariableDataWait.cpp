/*
 * Keeps its caller in a nested event loop, whose two end conditions are tested again after each
 * dispatched event.
 */
#include "VariableDataWait.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

void VariableDataWait::Run(const std::function<bool()>& threadEnded)
{
    if (m_ended)
        return;
    wxWindowDisabler disabler;
    wxBusyCursor busy;
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    m_running = true;
    while (!m_ended && !(threadEnded && threadEnded()))
        loop.Dispatch();
    m_running = false;
}

void VariableDataWait::End()
{
    // Set before the wake-up, so the loop finds it.
    m_ended = true;
    WakeUp();
}

void VariableDataWait::WakeUp()
{
    wxWakeUpIdle();
}
