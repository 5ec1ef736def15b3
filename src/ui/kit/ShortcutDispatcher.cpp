/*
 * Turns a key press in a window into a menu command, unless the focused window claims the key. The
 * bound key hook calls Dispatch, which asks the focused window first, then looks the key up and
 * hands the command to the sink. A key that ran nothing is skipped and travels on.
 */
#include "ShortcutDispatcher.h"

#include "Accel.h"
#include "GtkScreen.h"
#include "KeyKeeper.h"

#include <wx/event.h>
#include <wx/window.h>

ShortcutDispatcher::ShortcutDispatcher(AccelSource accel, CommandSink runCommand, bool mainList,
                                       bool pageList)
    : m_accel(std::move(accel)), m_runCommand(std::move(runCommand)), m_mainList(mainList),
      m_pageList(pageList)
{
}

int ShortcutDispatcher::FindCommand(const wxKeyEvent& event) const
{
    // Asked for at each key press and not kept, so a rebuilt table counts from the next key on.
    const Accel* accel = m_accel ? m_accel() : nullptr;
    if (accel == nullptr)
        return -1;
    int flags = 0;
    if (event.AltDown())
        flags |= wxACCEL_ALT;
    if (event.ControlDown())
        flags |= wxACCEL_CTRL;
    if (event.ShiftDown())
        flags |= wxACCEL_SHIFT;
    return accel->FindCommand(m_mainList, m_pageList, flags, event.GetKeyCode());
}

bool ShortcutDispatcher::Dispatch(wxKeyEvent& event, wxWindow* focused) const
{
    if (!FocusedWindowKeepsKey(event, focused))
    {
        const int command = FindCommand(event);
        if (command >= 0 && m_runCommand && m_runCommand(command))
            return true;
    }
    event.Skip();
    return false;
}

void ShortcutDispatcher::Attach(wxWindow* topLevel) const
{
    // The hook owns its copy, so this dispatcher may go away after attaching; whatever the two
    // callbacks refer to must last as long as the binding.
    const ShortcutDispatcher copy = *this;
    topLevel->Bind(wxEVT_CHAR_HOOK,
                   [copy](wxKeyEvent& event) { copy.Dispatch(event, wxWindow::FindFocus()); });
    // The hook hears the keys pressed while no control of the window has
    // the focus, too.
    if (topLevel->IsTopLevel())
        RouteKeysWithoutFocus(topLevel);
}

bool FocusedWindowKeepsKey(const wxKeyEvent& event, const wxWindow* focused)
{
    // The cast of a null pointer gives null, so without a focused window no key is kept.
    const auto* keeper = dynamic_cast<const KeyKeeper*>(focused);
    return keeper != nullptr && keeper->KeepsKey(event);
}

bool SendMenuCommand(wxWindow* target, int command)
{
    if (target == nullptr)
        return false;
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(target);
    return target->GetEventHandler()->ProcessEvent(event);
}
