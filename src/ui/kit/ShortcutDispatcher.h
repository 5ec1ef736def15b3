#pragma once

#include <functional>

class Accel;
class wxKeyEvent;
class wxWindow;

// Keyboard shortcuts of the program's top-level windows (the main window and
// every palette). A key press first goes to the focused window's question
// whether it keeps the key (a field keeps what is typed into it); a key it
// does not keep is looked up in the user's shortcut table and its command is
// handed to the main window's command dispatcher. A key that runs no command
// continues to the focused window as usual.
class ShortcutDispatcher
{
public:
    // The shortcut table as it is now (the controller rebuilds it when the
    // user edits the shortcuts); null when there is none.
    using AccelSource = std::function<const Accel*()>;
    // Runs a menu command; true when some handler ran it.
    using CommandSink = std::function<bool(int command)>;

    // mainList and pageList choose the lists of the table the window uses.
    ShortcutDispatcher(AccelSource accel, CommandSink runCommand, bool mainList = true,
                       bool pageList = false);

    // Handles one key press, with the window that has the keyboard focus
    // (may be null). True when a command ran; otherwise the event is
    // skipped, so that the key goes on to the focused window.
    bool Dispatch(wxKeyEvent& event, wxWindow* focused) const;

    // The command bound to the key press, -1 when none.
    int FindCommand(const wxKeyEvent& event) const;

    // Binds a copy of the dispatcher to the window's key hook; the focused
    // window is the toolkit's at each key press.
    void Attach(wxWindow* topLevel) const;

private:
    AccelSource m_accel;
    CommandSink m_runCommand;
    bool m_mainList;
    bool m_pageList;
};

// The focused window keeps the key: it is a KeyKeeper that answers so.
bool FocusedWindowKeepsKey(const wxKeyEvent& event, const wxWindow* focused);

// Sends the command as a menu event to the window; true when a handler took
// it. For the command sink of a dispatcher whose commands go to a frame.
bool SendMenuCommand(wxWindow* target, int command);
